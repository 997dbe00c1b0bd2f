// Extra header lines kept per profile (custom headers for mail, news or both),
// the dialogs that edit them and the question whether a message is a reply.
#ifndef GUI_CUSTOMHEADERS_H
#define GUI_CUSTOMHEADERS_H

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class Profile;
class wxWindow;

enum CustomHeaderType
{
   CustomHeader_News,
   CustomHeader_Mail,
   CustomHeader_Both,
   CustomHeader_Max     // all kinds when reading
};

/// The headers that apply to the kind, in the order News, Mail, Both, then
/// "Organization" from its option when no header has that exact name; their
/// number, or -1 for a missing argument.
int GetCustomHeaders(Profile *profile, CustomHeaderType kind, wxArrayString *names,
                     wxArrayString *values, wxArrayInt *kinds = nullptr);

/// Asks for one header: with the kind choice for CustomHeader_Max (the header
/// is then stored under the chosen kind), else with a "save" check box. False
/// when cancelled.
bool ConfigureCustomHeader(Profile *profile, wxWindow *parent, wxString *name,
                           wxString *value, bool *stored = nullptr,
                           CustomHeaderType kind = CustomHeader_Max);

/// The list of the profile's custom headers; true when saved.
bool ConfigureCustomHeaders(Profile *profile, wxWindow *parent);

/// The default To, Cc and Bcc; true when one of them was changed.
bool ConfigureComposeHeaders(Profile *profile, wxWindow *parent);

/// Asks for the id of the message this one replies to (empty: none); false
/// when cancelled.
bool ConfigureInReplyToHeader(wxString *messageId, wxWindow *parent);

/// Whether the name can stand before the colon of a header line: printable
/// ASCII without blanks and colons. The reason goes to *error when not.
bool ValidateHeaderName(const wxString& name, wxString *error);

#endif // GUI_CUSTOMHEADERS_H
