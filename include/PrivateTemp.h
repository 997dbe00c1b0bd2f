// Files this process hands to other programs or keeps for itself for a while:
// made inside one directory of its own (0700, in zelmarin/ under the
// user's cache directory, which must lie in the home directory), each created exclusively with mode 0600, so that
// nobody else can read them or plant a link in their place.
#ifndef PRIVATETEMP_H
#define PRIVATETEMP_H

#include <wx/string.h>

namespace PrivateTemp
{
   /// The directory, made on first use; empty (after an error) when it cannot be.
   wxString Dir();

   /// A new empty file "<prefix>XXXXXX[.ext]" in the directory; the extension
   /// is used only when it passes SafeExtension(). Empty after an error.
   wxString CreateFile(const wxString& prefix, const wxString& ext = wxString());

   /// The extension when it is 1 to 10 ASCII letters and digits, else empty.
   wxString SafeExtension(const wxString& ext);

   /// Removes the directory when it is empty (done at exit).
   void RemoveDir();
}

#endif // PRIVATETEMP_H
