// The search in several folders.
#include "gui/folderview/MainFrameSearch.h"

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "SearchCriterium.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/folderview/wxMessageSearchDialog.h"

#include <wx/frame.h>
#include <wx/log.h>

#include <map>

namespace
{

// Numbers the results folders across all frames of the process: the first gets the path "(1)", the
// next "(2)". A number is used up even when the new folder then can't be opened.
unsigned gs_resultsCount = 0;

// one bookkeeping object per main frame, gone with the frame
std::map<wxFrame *, MainFrameSearches *>& Searches()
{
   static std::map<wxFrame *, MainFrameSearches *> s_searches;
   return s_searches;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// AsyncSearchData
// ----------------------------------------------------------------------------

AsyncSearchData::~AsyncSearchData()
{
   // Only searches still without an answer are left here, each with the reference taken in
   // AddSearchFolder. Those already answered passed theirs on through TakeTicket.
   for ( Pending& p : m_pending )
      p.folder->DecRef();
   SafeDecRef(m_mfResults);
   SafeDecRef(m_folderResults);
}

// Takes a reference of its own, so the caller can release its pointer right after the call, as
// DoFolderSearch does.
bool AsyncSearchData::AddSearchFolder(MailFolder *mf, Ticket t)
{
   wxCHECK_MSG(mf && t != -1, false, "invalid params in AsyncSearchData::AddSearchFolder");
   mf->IncRef();
   m_pending.push_back({ t, mf });
   return true;
}

// On true the entry is gone and its folder reference belongs to the caller, who must DecRef it. On
// false *mf is left as it was.
bool AsyncSearchData::TakeTicket(Ticket t, MailFolder **mf)
{
   for ( auto it = m_pending.begin(); it != m_pending.end(); ++it )
   {
      if ( it->ticket == t )
      {
         *mf = it->folder;
         m_pending.erase(it);
         return true;
      }
   }
   return false;
}

// Creates the folder at the first match, so a search that finds nothing never makes one. The
// returned pointer is borrowed: the destructor releases it. After a failure both members are null
// and the next call tries again.
MailFolder *AsyncSearchData::GetResultsVFolder()
{
   if ( m_mfResults )
      return m_mfResults;

   SafeDecRef(m_folderResults);
   m_folderResults = ZFolder::CreateTemp(_("Search results"), ZF_VIRTUAL,
                                         zApp ? zApp->GetProfile() : nullptr);
   if ( m_folderResults )
   {
      m_folderResults->SetPath(wxString::Format("(%u)", ++gs_resultsCount));
      m_mfResults = MailFolder::OpenFolder(m_folderResults, MailFolder::Normal);
      if ( !m_mfResults )
      {
         // The two members are either both set or both null afterwards, because ShowSearchResults
         // takes m_folderResults alone as proof that there is something to open.
         m_folderResults->DecRef();
         m_folderResults = nullptr;
      }
   }
   if ( !m_mfResults )
   {
      if ( ZUIServices *ui = ZUI_GetServices() )
         ui->CloseSplash();
      wxLogError(_("Failed to create the search results folder"));
   }
   return m_mfResults;
}

void AsyncSearchData::ShowSearchResults(wxFrame *frame)
{
   // The folder may exist while nothing could be appended to it, hence the test of the count as
   // well.
   if ( m_folderResults && m_found )
   {
      OpenFolderViewFrame(m_folderResults, frame, false);
      // The two halves choose their plurals separately: 3 messages from 1 folder give "Found 3
      // messages in 1 folder."
      wxLogStatus(frame, "%s",
                  wxString::Format(wxPLURAL("Found %lu message", "Found %lu messages", m_found),
                                   (unsigned long)m_found) +
                  wxString::Format(wxPLURAL(" in %lu folder.", " in %lu folders.",
                                            m_foldersFound),
                                   (unsigned long)m_foldersFound));
      return;
   }

   if ( ZDialog_YesNoDialog(_("No matching messages found.\n\nWould you like to search again?"),
                            frame, _("Please choose"), 0, ZMsgBoxName("SearchAgainIfNoMatch")) )
   {
      // Posted, not called, so that the new search starts from the event loop, after Finish has
      // let go of this object.
      wxCommandEvent again(wxEVT_MENU, 152);
      wxPostEvent(frame, again);
   }
}

// ----------------------------------------------------------------------------
// MainFrameSearches
// ----------------------------------------------------------------------------

MainFrameSearches::MainFrameSearches(wxFrame *frame)
   : m_frame(frame)
{
   m_reg = ZEventManager::Register(*this, ZEventId_ASFolderResult);
}

MainFrameSearches::~MainFrameSearches()
{
   ZEventManager::Deregister(m_reg);
}

// The map owns the object, and the destroy handler bound below deletes it with its frame. Callers
// only borrow the pointer.
MainFrameSearches *MainFrameSearches::For(wxFrame *frame)
{
   auto it = Searches().find(frame);
   if ( it != Searches().end() )
      return it->second;

   auto *searches = new MainFrameSearches(frame);
   Searches()[frame] = searches;
   frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
      event.Skip();
      // Destroy events of child windows travel up to the frame too. Without this test the first
      // child to go would take all running searches with it.
      if ( event.GetEventObject() != frame )
         return;
      auto found = Searches().find(frame);
      if ( found != Searches().end() )
      {
         delete found->second;
         Searches().erase(found);
      }
   });
   return searches;
}

// The list owns the search. The pointer is good until Finish removes it.
AsyncSearchData *MainFrameSearches::StartSearch()
{
   m_searches.push_back(std::make_unique<AsyncSearchData>());
   return m_searches.back().get();
}

// Must be called once after the last request. Until then OnZEvent never finishes the search, so
// one whose answers all came early is finished here.
void MainFrameSearches::Started(AsyncSearchData *data)
{
   data->SetAllStarted();
   // every answer may have come while the requests went out
   for ( auto it = m_searches.begin(); it != m_searches.end(); ++it )
   {
      if ( it->get() == data )
      {
         if ( !data->HasPending() )
            Finish(it);
         return;
      }
   }
}

// Takes the search off the list before showing anything: ShowSearchResults may run a dialog, and
// events handled meanwhile walk m_searches. The iterator is dead afterwards, so callers leave
// their loops at once.
void MainFrameSearches::Finish(std::list<std::unique_ptr<AsyncSearchData>>::iterator it)
{
   std::unique_ptr<AsyncSearchData> data = std::move(*it);
   m_searches.erase(it);
   data->ShowSearchResults(m_frame);
}

bool MainFrameSearches::OnZEvent(ZEventData& event)
{
   if ( event.GetId() != ZEventId_ASFolderResult )
      return true;

   ZObjectRC_obj<ASMailFolderResult>
      result(static_cast<ZEventASFolderResultData&>(event).GetResult());
   // DoFolderSearch passes the frame as user data, which is how the object of each frame picks out
   // its own answers.
   if ( !result || result->GetUserData() != m_frame ||
        result->GetOperation() != ASMailFolder::Op_SearchMessages )
      return true;

   for ( auto it = m_searches.begin(); it != m_searches.end(); ++it )
   {
      AsyncSearchData *data = it->get();
      MailFolder *mf = nullptr;
      if ( !data->TakeTicket(result->GetTicket(), &mf) )
         continue;

      auto *res = dynamic_cast<ASMailFolderResultInt *>(result.Get());
      const UIdArray *uids = result->GetSequence();
      // A failed or empty answer skips the copying but still counts as answered, so it can't keep
      // the search from ending.
      if ( res && res->GetValue() && uids && !uids->empty() )
      {
         MailFolder *results = data->GetResultsVFolder();
         HeaderInfoList *headers = results ? mf->GetHeaders() : nullptr;
         if ( headers )
         {
            // Counts what really arrived: of 5 matches with 1 unreadable and 1 refused by
            // AppendMessage, 3 are reported.
            unsigned long appended = 0;
            for ( UIdType uid : *uids )
            {
               Message *msg = mf->GetMessage(uid);
               if ( !msg )
                  continue;
               if ( results->AppendMessage(*msg) )
                  appended++;
               msg->DecRef();
            }
            if ( appended )
               data->AddFound(appended);
         }
         if ( headers )
            headers->DecRef();
      }
      mf->DecRef();

      // An empty pending list isn't enough: with folders A and B, the answer for A may come before
      // B has been asked.
      if ( data->AllStarted() && !data->HasPending() )
         Finish(it);
      break;
   }
   return true;
}

// ----------------------------------------------------------------------------
// the command
// ----------------------------------------------------------------------------

void DoFolderSearch(wxFrame *frame, ZFolder *selected, Profile *profile)
{
   wxCHECK_RET(frame && profile, "NULL frame or profile in DoFolderSearch");

   SearchCriterium crit;
   if ( !ShowMessageSearchDialog(&crit, profile, selected, frame) )
      return;

   MainFrameSearches *searches = nullptr;
   AsyncSearchData *data = nullptr;
   for ( const wxString& name : crit.m_Folders )
   {
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder )
      {
         wxLogError(_("Can't search for messages in a non existent folder '%s'."), name);
         continue;
      }
      if ( !folder->CanOpen() )
         continue;

      MailFolder *mf = MailFolder::OpenFolder(folder.Get(), MailFolder::Normal);
      ASMailFolder *asmf = mf ? ASMailFolder::Create(mf) : nullptr;
      // From here on asmf is what gives access to the folder, which is fetched from it again
      // below.
      SafeDecRef(mf);
      if ( !asmf )
      {
         wxLogError(_("Can't search for messages in the folder '%s'."), name);
         continue;
      }

      const Ticket t = asmf->SearchMessages(&crit, frame);
      if ( t != ILLEGAL_TICKET )
      {
         // The search object is made with the first valid ticket. If no folder could be searched,
         // there is none, and the user isn't asked about searching again.
         if ( !data )
         {
            searches = MainFrameSearches::For(frame);
            data = searches->StartSearch();
         }
         MailFolder *searched = asmf->GetMailFolder();
         if ( searched )
         {
            data->AddSearchFolder(searched, t);
            searched->DecRef();
         }
      }
      asmf->DecRef();
   }

   if ( data )
      searches->Started(data);
}
