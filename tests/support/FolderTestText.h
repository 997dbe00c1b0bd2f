// The texts of a folder's messages as the tests compare them: bytes, one per
// message, in the order of the UIDs given.
#ifndef ZMTEST_FOLDERTESTTEXT_H
#define ZMTEST_FOLDERTESTTEXT_H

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

} // namespace zmtest

#endif // ZMTEST_FOLDERTESTTEXT_H
