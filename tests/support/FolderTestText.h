// The texts of a folder's messages as the tests compare them: bytes, one per
// message, in the order of the UIDs given.
#ifndef ZMTEST_FOLDERTESTTEXT_H
#define ZMTEST_FOLDERTESTTEXT_H

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace zmtest
{

/// The whole text of each message as bytes; "<no message>" for one that cannot be had.
inline std::vector<std::string> MessageTexts(MailFolder *mf, const UIdArray& uids)
{
   std::vector<std::string> texts;
   for ( UIdType uid : uids )
   {
      Message *msg = mf->GetMessage(uid);
      wxString text;
      if ( msg && msg->WriteToString(text) )
      {
         const wxScopedCharBuffer buf = text.mb_str(wxConvISO8859_1);
         texts.push_back(std::string(buf.data(), buf.length()));
      }
      else
         texts.push_back("<no message>");
      if ( msg )
         msg->DecRef();
   }
   return texts;
}

/// The UIDs of the folder's listing in msgno order: every step-th from the
/// index given; UID_ILLEGAL where an entry cannot be had.
inline UIdArray ListedUids(MailFolder *mf, size_t step = 1, size_t from = 0)
{
   UIdArray uids;
   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return uids;
   for ( MsgnoType i = MsgnoType(from); i < mf->GetMessageCount(); i += MsgnoType(step) )
   {
      const HeaderInfo *hi = hil->GetItemByIndex(i);
      uids.push_back(hi ? hi->GetUId() : UID_ILLEGAL);
   }
   hil->DecRef();
   return uids;
}

} // namespace zmtest

#endif // ZMTEST_FOLDERTESTTEXT_H
