// What the c-client callbacks need from the rest of the backend.
#ifndef MAIL_CCLIENTCALLBACKS_H
#define MAIL_CCLIENTCALLBACKS_H

#include <wx/string.h>

/// The login and password that c-client's next login callback on this thread hands
/// over; they are wiped once used.
void CClient_SetLoginData(const wxString& login, const wxString& password);

/// Wipes this thread's login data without using it.
void CClient_ClearLoginData();

#endif // MAIL_CCLIENTCALLBACKS_H
