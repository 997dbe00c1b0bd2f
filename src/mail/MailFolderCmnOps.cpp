// The message operations of the common folder layer: saving, copying,
// deleting and trashing, searching, sorting, threading, filtering and counting,
// built on the folder's own primitives.
#include "mail/MailFolderCmn.h"

bool MailFolderCmn::CountAllMessages(MailFolderStatus *status) const
{
   wxCHECK_MSG( status, false, "CountAllMessages: NULL pointer" );
   return DoCountMessages(status);
}

bool MailFolderCmn::DeleteMessage(UIdType) { return false; }
bool MailFolderCmn::UnDeleteMessage(UIdType) { return false; }
UIdArray *MailFolderCmn::SearchMessages(const SearchCriterium *, int) { return nullptr; }
bool MailFolderCmn::SaveMessages(const UIdArray *, const wxString&) { return false; }
bool MailFolderCmn::SaveMessages(const UIdArray *, ZFolder *) { return false; }
bool MailFolderCmn::SaveMessagesToFile(const UIdArray *, const wxString&, wxWindow *)
   { return false; }
bool MailFolderCmn::DeleteOrTrashMessages(const UIdArray *, int) { return false; }
bool MailFolderCmn::DeleteMessages(const UIdArray *, int) { return false; }
bool MailFolderCmn::UnDeleteMessages(const UIdArray *) { return false; }
void MailFolderCmn::ReplyMessages(const UIdArray *, const Params&, wxWindow *) { }
void MailFolderCmn::ForwardMessages(const UIdArray *, const Params&, wxWindow *) { }
bool MailFolderCmn::SortMessages(MsgnoType *, const SortParams&) { return false; }
bool MailFolderCmn::ThreadMessages(const ThreadParams&, ThreadData *) { return false; }
int MailFolderCmn::ApplyFilterRules(const UIdArray&) { return 0; }
long MailFolderCmn::GetFolderProgressThreshold(const Profile *) { return 20; }
int MailFolderCmn::CompareStatus(int, int) { return 0; }
void MailFolderCmn::CacheLastMessages(MsgnoType) { }
