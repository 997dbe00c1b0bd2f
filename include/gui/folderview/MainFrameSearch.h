// Searching several folders at once from the main frame: the searches run
// as ticketed folder operations and their matches are gathered in one
// temporary virtual folder shown in a folder view frame of its own.
#ifndef GUI_MAINFRAMESEARCH_H
#define GUI_MAINFRAMESEARCH_H

#include "ASMailFolder.h"
#include "ZEvent.h"

#include <list>
#include <memory>

class MailFolder;
class Profile;
class ZFolder;
class wxFrame;

/// The searches of one command, from its first request to its last answer.
class AsyncSearchData
{
public:
   AsyncSearchData() { }
   ~AsyncSearchData();

   /// A search of the folder (a reference is taken) is pending under the ticket.
   bool AddSearchFolder(MailFolder *mf, Ticket t);
   /// Whether the ticket is one of ours, and forgets it.
   bool TakeTicket(Ticket t, MailFolder **mf);
   bool HasPending() const { return !m_pending.empty(); }

   /// The folder gathering the matches, made at the first call; null (logged)
   /// when it cannot be made.
   MailFolder *GetResultsVFolder();
   void AddFound(unsigned long messages) { m_found += messages; m_foldersFound++; }

   /// The results in a new frame, or the offer to search again.
   void ShowSearchResults(wxFrame *frame);

   void SetAllStarted() { m_allStarted = true; }
   bool AllStarted() const { return m_allStarted; }

private:
   struct Pending
   {
      Ticket ticket;
      MailFolder *folder;
   };
   std::list<Pending> m_pending;
   MailFolder *m_mfResults = nullptr;
   ZFolder *m_folderResults = nullptr;
   unsigned long m_found = 0, m_foldersFound = 0;
   bool m_allStarted = false;

   AsyncSearchData(const AsyncSearchData&) = delete;
   AsyncSearchData& operator=(const AsyncSearchData&) = delete;
};

/// The searches of one main frame, gone with it.
class MainFrameSearches : public ZEventReceiver
{
public:
   explicit MainFrameSearches(wxFrame *frame);
   ~MainFrameSearches() override;

   bool OnZEvent(ZEventData& event) override;

   AsyncSearchData *StartSearch();
   /// A search of the command ends: with no request pending it shows at once.
   void Started(AsyncSearchData *data);

   /// The frame's own, made when missing.
   static MainFrameSearches *For(wxFrame *frame);

   /// Whether a search started here has not shown its results yet.
   bool IsSearching() const { return !m_searches.empty(); }

private:
   void Finish(std::list<std::unique_ptr<AsyncSearchData>>::iterator it);

   wxFrame *m_frame;
   ZEventManager::Handle m_reg;
   std::list<std::unique_ptr<AsyncSearchData>> m_searches;
};

/// The main frame's "Sea&rch..." command: asks what to search for, then
/// searches every folder named.
void DoFolderSearch(wxFrame *frame, ZFolder *selected, Profile *profile);

#endif // GUI_MAINFRAMESEARCH_H
