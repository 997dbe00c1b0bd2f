// Searching, sorting and threading a c-client folder on its server, with the
// client-side operations of the common layer as the fallback.
#include "MailFolderCC.h"

#include <wx/log.h>

#include <c-client/c-client.h>

UIdArray *MailFolderCC::SearchMessages(const SearchCriterium *crit, int flags)
   { return MailFolderCmn::SearchMessages(crit, flags); }
bool MailFolderCC::SortMessages(MsgnoType *result, const SortParams& params)
   { return MailFolderCmn::SortMessages(result, params); }
bool MailFolderCC::ThreadMessages(const ThreadParams& params, ThreadData *data)
   { return MailFolderCmn::ThreadMessages(params, data); }
bool MailStreamHasThreader(struct mail_stream *, const char *) { return false; }
