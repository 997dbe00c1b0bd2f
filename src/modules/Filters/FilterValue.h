// The values of the filter language: a number, a text or nothing valid, with
// the stop mark that ends a program early.
#ifndef MODULES_FILTERS_FILTERVALUE_H
#define MODULES_FILTERS_FILTERVALUE_H

#include <wx/string.h>

#include <cstdint>
#include <utility>

class Value
{
public:
   enum Kind
   {
      Invalid = 0,
      Number = 1,
      String = 2
   };

   Value() : m_kind(Invalid), m_num(0), m_stop(false) { }
   explicit Value(int32_t num) : m_kind(Number), m_num(num), m_stop(false) { }
   explicit Value(const wxString& text) : m_kind(String), m_num(0), m_text(text),
                                          m_stop(false) { }
   explicit Value(wxString&& text) : m_kind(String), m_num(0), m_text(std::move(text)),
                                     m_stop(false) { }

   bool IsValid() const { return m_kind != Invalid; }
   bool IsNumber() const { return m_kind == Number; }
   bool IsString() const { return m_kind == String; }
   bool IsSameType(const Value& other) const { return m_kind == other.m_kind; }
   Kind GetKind() const { return m_kind; }

   int32_t GetNumber() const { return m_num; }
   const wxString& GetString() const { return m_text; }

   /// A text that reads wholly as a 32-bit decimal integer becomes that number
   /// (true); any other text stays (false). Numbers and invalid values: true.
   bool ToNumber();
   /// The truth of a condition: the number after ToNumber(), else the length.
   int32_t GetNumberOrLength();
   /// The text, or the number written in decimal (an invalid value gives "0").
   wxString ToString() const;
   /// ToString() of a value about to go away, without copying its text.
   wxString TakeString() { return m_kind == String ? std::move(m_text) : ToString(); }

   void SetStop() { m_stop = true; }
   bool HasStop() const { return m_stop; }
   void ClearStop() { m_stop = false; }

   /// Reads the whole text as a decimal integer in the 32-bit range, allowing
   /// leading white space and a sign.
   static bool ParseNumber(const wxString& text, int32_t *num);

private:
   Kind m_kind;
   int32_t m_num;
   wxString m_text;
   bool m_stop;
};

/// The binary operators of the language, as the parser codes them.
enum FilterOperator
{
   Op_Or = 0,
   Op_Plus,
   Op_Minus,
   Op_Times,
   Op_Divide,
   Op_Modulus,
   Op_And,
   Op_Less,
   Op_Leq,
   Op_Greater,
   Op_Geq,
   Op_Equal,
   Op_Neq
};

/// Combines two evaluated operands: invalid when either is invalid, when
/// mixed kinds don't both read as numbers, or on division by zero; number
/// arithmetic wraps to 32 bits.
Value CombineValues(FilterOperator op, Value& left, Value& right);

#endif // MODULES_FILTERS_FILTERVALUE_H
