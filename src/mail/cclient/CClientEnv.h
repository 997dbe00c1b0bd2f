// c-client's environment switches that the application core sets, for code that
// must not see c-client's headers.
#ifndef MAIL_CCLIENTENV_H
#define MAIL_CCLIENTENV_H

/// Whether c-client writes its hidden internal message into new mailboxes.
void CClient_SetCreateInternalMessage(bool create);
bool CClient_GetCreateInternalMessage();

#endif // MAIL_CCLIENTENV_H
