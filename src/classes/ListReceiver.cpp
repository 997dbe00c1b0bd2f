// The folder listing receiver (see ListReceiver.h).
#include "ListReceiver.h"

#include "ASMailFolder.h"
#include "MailFolder.h"
#include "mail/FolderListing.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

bool ListEventReceiver_IsOpen(ASMailFolder *asmf)
{
   // the asynchronous folder always has its mail folder: whether that is still
   // open is what counts
   MailFolder *mf = asmf ? asmf->GetMailFolder() : nullptr;
   if ( !mf )
      return false;
   const bool opened = mf->IsOpened();
   mf->DecRef();
   return opened;
}

bool ListEventReceiver_DispatchUntil(ASMailFolder *asmf, const std::function<bool()>& done)
{
   const wxLongLong start = wxGetLocalTimeMillis();
   for ( ;; )
   {
      // what came before the folder closed (its end included) still counts
      ZEventManager::DispatchPending();
      if ( done() )
         return true;
      if ( !ListEventReceiver_IsOpen(asmf) )
      {
         wxLogError(_("The folder was closed before its list of subfolders arrived."));
         return false;
      }
      if ( wxGetLocalTimeMillis() - start > FolderListing_GetTimeLimit() )
      {
         wxLogError(_("The list of subfolders did not arrive in time."));
         return false;
      }
      wxMilliSleep(5);
   }
}

ListEventReceiver::ListEventReceiver()
{
   m_regCookie = ZEventManager::Register(*this, ZEventId_ASFolderResult);
}

ListEventReceiver::~ListEventReceiver()
{
   ZEventManager::Deregister(m_regCookie);
}

bool ListEventReceiver::List(ASMailFolder *asmf, const wxString& pattern,
                             const wxString& reference)
{
   wxCHECK_MSG( asmf, false, "NULL ASMailFolder in ListEventReceiver::ListAll (asmf)" );

   return asmf->ListFolders(pattern, false, reference, this) != ILLEGAL_TICKET;
}

bool ListEventReceiver::OnZEvent(ZEventData& event)
{
   wxCHECK_MSG( event.GetId() == ZEventId_ASFolderResult, false,
                "unexpected event type (event.GetId() == ZEventId_ASFolderResult)" );

   ZObjectRC_obj<ASMailFolderResult>
      result(static_cast<ZEventASFolderResultData&>(event).GetResult());
   if ( !result )
      return true;

   // another receiver's result goes on to it
   if ( result->GetUserData() != this )
      return true;

   if ( result->GetOperation() != ASMailFolder::Op_ListFolders )
      return false;

   const ASMailFolderResultFolderExists *found =
      dynamic_cast<const ASMailFolderResultFolderExists *>(result.Get());
   wxCHECK_MSG( found, false, "listing result of the wrong kind" );

   if ( found->NoMore() )
   {
      OnNoMoreFolders();
   }
   else
   {
      // the delimiter is a byte of the server's, as the name's characters are
      const wxChar delimiter = wxChar((unsigned char)found->GetDelimiter());
      wxString name = found->GetName();
      // an empty name starts with the character 0
      const wxChar first = name.empty() ? wxChar(0) : wxChar(name[0].GetValue());
      if ( first == delimiter && !name.empty() )
         name.erase(0, 1);

      OnListFolder(name, delimiter, found->GetAttributes());
   }

   // nobody else is meant to see our listing
   return false;
}
