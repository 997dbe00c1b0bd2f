// What the raw-text message tests share: fixtures as bytes and as Latin-1 text.
#ifndef ZMTEST_MESSAGESTESTUTIL_H
#define ZMTEST_MESSAGESTESTUTIL_H

#include "TestSupport.h"

#include <wx/buffer.h>
#include <wx/string.h>

#include <string>

namespace msgtest
{

inline std::string Fixture(const std::string& name)
{
   return zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) + "/messages/" + name);
}

// Each byte becomes the character with the same code, and the explicit length keeps NUL bytes.
// Bytes turns the result back without loss.
inline wxString Latin1(const std::string& bytes)
{
   return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// A null pointer gives an empty string whatever len says, so callers need no check of their own.
inline std::string Bytes(const void *data, unsigned long len)
{
   return data ? std::string(static_cast<const char *>(data), len) : std::string();
}

inline std::string Bytes(const wxString& latin1)
{
   const wxScopedCharBuffer buf = latin1.mb_str(wxConvISO8859_1);
   return std::string(buf.data(), buf.length());
}

inline wxMemoryBuffer Buffer(const std::string& bytes)
{
   wxMemoryBuffer buf;
   buf.AppendData(bytes.data(), bytes.size());
   return buf;
}

// Expects bare LF line ends: "a\nb" becomes "a\r\nb", but a CR LF already there would get a second
// CR.
inline std::string Crlf(const std::string& lf)
{
   std::string out;
   for ( char c : lf )
   {
      if ( c == '\n' )
         out += '\r';
      out += c;
   }
   return out;
}

} // namespace msgtest

#endif // ZMTEST_MESSAGESTESTUTIL_H
