// Address expansion through the address books, as the composer asks for it.
#ifndef ADBEXPAND_H
#define ADBEXPAND_H

#include <wx/string.h>

class Profile;
class wxFrame;

/// Replaces the address by its expansion (a nickname's address, the address of
/// a "mailto:" URL) and gives the subject such a URL carries; false when nothing
/// was found, leaving the address as it was.
bool AdbExpandSingleAddress(wxString *address, wxString *subject, Profile *profile,
                            wxFrame *frame);

#endif // ADBEXPAND_H
