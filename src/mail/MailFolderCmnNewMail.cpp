// The new-mail road of every folder: the folder's filters, collection into the
// new-mail folder, and the announcement of what is left.
#include "mail/MailFolderCmn.h"

bool MailFolderCmn::ProcessNewMail(UIdArray&, const ZFolder *) { return false; }
bool MailFolderCmn::ProcessClosedFolderNewMail(const ZFolder *, unsigned long) { return false; }
bool MailFolderCmn::DoProcessNewMail(const ZFolder *, MailFolder *, UIdArray *, MsgnoType,
                                     MailFolder *) { return false; }
bool MailFolderCmn::FilterNewMail(FilterRule *, UIdArray&) { return false; }
bool MailFolderCmn::CollectNewMail(UIdArray&, const wxString&) { return false; }
void MailFolderCmn::ReportNewMail(const ZFolder *, const UIdArray *, MsgnoType, MailFolder *) { }
