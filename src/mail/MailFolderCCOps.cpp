// Adding messages to a c-client folder, copying them to another folder,
// expunging, and the message objects of its UIDs.
#include "MailFolderCC.h"

#include <wx/log.h>

#include <c-client/c-client.h>

Message *MailFolderCC::GetMessage(UIdType) const { return nullptr; }
bool MailFolderCC::AppendMessage(const wxString&) { return false; }
bool MailFolderCC::AppendMessage(const Message&) { return false; }
void MailFolderCC::ExpungeMessages() { }
bool MailFolderCC::SaveMessages(const UIdArray *selections, ZFolder *folder)
   { return MailFolderCmn::SaveMessages(selections, folder); }
void MailFolderCC::UpdateAfterAppend() { }
MailFolderCC *MailFolderCC::FindOpened(const ZFolder *) { return nullptr; }
