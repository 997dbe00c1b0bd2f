// The few calls into c-client's MH driver that finding the MH root needs; kept
// apart so that the import itself stays clear of c-client's headers.
#ifndef MAIL_MHIMPORTCC_H
#define MAIL_MHIMPORTCC_H

#include <wx/string.h>

/// Points c-client's MH driver at the directory.
void MHCClient_SetPath(const wxString& path);
/// The MH driver's directory as c-client has it; empty when it has none.
wxString MHCClient_GetPath();
/// Whether c-client takes "#MHINBOX" for a usable MH mailbox.
bool MHCClient_InboxIsValid();

/// Makes the MH driver leave out the subfolders that it takes for messages
/// (all-digit names); called once the drivers are linked.
void MHCClient_GuardDriver();

#endif // MAIL_MHIMPORTCC_H
