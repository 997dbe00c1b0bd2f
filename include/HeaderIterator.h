// Splits a raw RFC 822 header block into names and values.
#ifndef HEADERITERATOR_H
#define HEADERITERATOR_H

#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/fontenc.h>

/// Walks a copy of a header block (lines ending in CR LF) once, one header at a
/// time. Malformed lines are skipped with a debug message, never fatal.
class HeaderIterator
{
public:
   enum
   {
      /// folded values become one line, repeated headers one value
      Collapse = 0,
      /// folded values keep a LF where each line break was
      MultiLineOk = 1,
      /// GetAll() and GetAllDecoded() list every occurrence separately
      DuplicatesOk = 2
   };

   explicit HeaderIterator(const wxString& header = wxString());

   /// Back to the first header.
   void Reset() { m_pcCurrent = 0; }

   /// The next header's name (as written) and value (when asked for); false
   /// when there are no more.
   bool GetNext(wxString *name, wxString *value, int flags = Collapse);

   /// GetNext() with the value's encoded words decoded ("Received" excepted);
   /// *encoding gets the charset found.
   bool GetNextDecoded(wxString *name, wxString *value,
                       wxFontEncoding *encoding = nullptr, int flags = Collapse);

   /// All the remaining headers; without DuplicatesOk the values of a repeated
   /// name (compared exactly) are joined by LF. Returns the number of names.
   size_t GetAll(wxArrayString *names, wxArrayString *values, int flags = Collapse);

   /// GetAll() with decoded values and, when asked, the encoding of each name's
   /// first value.
   size_t GetAllDecoded(wxArrayString *names, wxArrayString *values,
                        wxArrayInt *encodings = nullptr, int flags = Collapse);

private:
   size_t DoGetAll(wxArrayString *names, wxArrayString *values,
                   wxArrayInt *encodings, int flags, bool decode);

   wxString m_header;
   wxString m_str;
   size_t m_pcCurrent;
};

#endif // HEADERITERATOR_H
