/*
 * Implements the conversions and operators of the filter language's values. CombineValues()
 * settles the kinds of the operands first: numbers, and mixed pairs that both read as numbers, go
 * to CombineNumbers(), while two texts are compared or joined as texts or reduced to their
 * lengths. Conversion to a number changes the Value itself, so the order in which callers test and
 * combine operands matters.
 */
#include "FilterValue.h"

#include <cwctype>

namespace
{

// two's complement wrap: what a 32-bit machine word would hold
int32_t Wrap32(int64_t v)
{
   return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

bool IsBlank(wxUniChar ch)
{
   const wxUniChar::value_type c = ch.GetValue();
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// the arithmetic and comparisons once both sides are numbers (or lengths)
Value CombineNumbers(FilterOperator op, int64_t a, int64_t b)
{
   // The operands are 64 bits wide so that results of 32-bit numbers fit before they are wrapped:
   // 2147483647 + 1 becomes -2147483648, and -2147483648 / -1 wraps to -2147483648 instead of
   // overflowing. Division truncates towards zero, so -7 / 2 is -3 and -7 % 2 is -1.
   switch ( op )
   {
      case Op_Plus:     return Value(Wrap32(a + b));
      case Op_Minus:    return Value(Wrap32(a - b));
      case Op_Times:    return Value(Wrap32(a * b));
      case Op_Divide:
         if ( b == 0 )
            return Value();
         return Value(Wrap32(a / b));
      case Op_Modulus:
         if ( b == 0 )
            return Value();
         return Value(Wrap32(a % b));
      case Op_Less:     return Value(int32_t(a < b));
      case Op_Leq:      return Value(int32_t(a <= b));
      case Op_Greater:  return Value(int32_t(a > b));
      case Op_Geq:      return Value(int32_t(a >= b));
      case Op_Equal:    return Value(int32_t(a == b));
      case Op_Neq:      return Value(int32_t(a != b));
      case Op_And:      return Value(int32_t(a != 0 && b != 0));
      case Op_Or:       return Value(int32_t(a != 0 || b != 0));
   }
   return Value();
}

} // anonymous namespace

bool Value::ParseNumber(const wxString& text, int32_t *num)
{
   wxString::const_iterator i = text.begin();
   const wxString::const_iterator end = text.end();
   while ( i != end && IsBlank(*i) )
      ++i;

   bool negative = false;
   if ( i != end && (*i == '+' || *i == '-') )
   {
      negative = *i == '-';
      ++i;
   }

   if ( i == end )
      return false;

   int64_t value = 0;
   for ( ; i != end; ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      if ( c < '0' || c > '9' )
         return false;
      value = value * 10 + (c - '0');
      // Stopping just past the range keeps a long row of digits from overflowing the 64-bit value.
      // 2147483648 itself must pass here, since the sign decides below: "-2147483648" is accepted,
      // "2147483648" is not.
      if ( value > int64_t(INT32_MAX) + 1 )
         return false;
   }

   if ( negative )
      value = -value;
   if ( value > INT32_MAX || value < INT32_MIN )
      return false;

   *num = static_cast<int32_t>(value);
   return true;
}

bool Value::ToNumber()
{
   if ( m_kind != String )
      return true;

   int32_t num;
   if ( !ParseNumber(m_text, &num) )
      return false;

   // The stop mark is left alone, so a converted value still ends the program if it did before.
   m_kind = Number;
   m_num = num;
   m_text.clear();
   return true;
}

int32_t Value::GetNumberOrLength()
{
   // An invalid value counts as false. Otherwise "12" gives 12, "0" gives 0 although its length is
   // 1, and "abc" gives 3.
   if ( m_kind == Invalid )
      return 0;
   if ( ToNumber() )
      return m_num;
   return Wrap32(static_cast<int64_t>(m_text.length()));
}

wxString Value::ToString() const
{
   if ( m_kind == String )
      return m_text;
   return wxString::Format("%ld", static_cast<long>(m_num));
}

Value CombineValues(FilterOperator op, Value& a, Value& b)
{
   if ( !a.IsValid() || !b.IsValid() )
      return Value();

   // Texts are read as numbers just when the other side is a number: "10" > 9 compares 10 with 9,
   // but "10" > "9" compares characters and is false. Likewise "5" + "2" is "52".
   if ( !a.IsSameType(b) )
   {
      if ( !a.ToNumber() || !b.ToNumber() )
         return Value();
   }

   if ( a.IsNumber() )
      return CombineNumbers(op, a.GetNumber(), b.GetNumber());

   // two texts
   const wxString& sa = a.GetString();
   const wxString& sb = b.GetString();
   switch ( op )
   {
      case Op_Plus:
         return Value(sa + sb);

      case Op_Minus:
      case Op_Times:
      case Op_Divide:
      case Op_Modulus:
         // Two texts take part with their lengths, even if they look like numbers: "abcde" - "ab"
         // is 3, and "5" - "2" is 0.
         return CombineNumbers(op, static_cast<int64_t>(sa.length()),
                               static_cast<int64_t>(sb.length()));

      // code values, character by character
      case Op_Less:     return Value(int32_t(sa.compare(sb) < 0));
      case Op_Leq:      return Value(int32_t(sa.compare(sb) <= 0));
      case Op_Greater:  return Value(int32_t(sa.compare(sb) > 0));
      case Op_Geq:      return Value(int32_t(sa.compare(sb) >= 0));
      case Op_Equal:    return Value(int32_t(sa == sb));
      case Op_Neq:      return Value(int32_t(sa != sb));
      case Op_And:      return Value(int32_t(!sa.empty() && !sb.empty()));
      case Op_Or:       return Value(int32_t(!sa.empty() || !sb.empty()));
   }
   return Value();
}
