// An X-Face picture made from a file, for the header of outgoing messages.
#ifndef MAIL_XFACE_H
#define MAIL_XFACE_H

#include <wx/string.h>

class XFace
{
public:
   XFace() { }

   /// Reads a 48 by 48 PBM picture (P1 or P4), or a file that already holds the
   /// X-Face text (with or without the "X-Face:" name); false when it is neither.
   bool CreateFromFile(const wxString& filename);
   /// The picture compressed from a 48 by 48 bitmap, rows of 6 bytes, the most
   /// significant bit leftmost, a set bit black.
   bool CreateFromBitmap(const unsigned char *bits);

   /// The header value, empty when there is none.
   wxString GetHeaderLine() const { return m_header; }

private:
   wxString m_header;
};

#endif // MAIL_XFACE_H
