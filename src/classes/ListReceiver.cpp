// The folder listing receiver (see ListReceiver.h).
#include "ListReceiver.h"

#include "ASMailFolder.h"

#include <wx/debug.h>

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
