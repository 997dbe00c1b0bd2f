// Searching several folders: two mailboxes on dovecot and one local mbox file,
// the matches gathered in a results folder opened in a frame of its own, the
// numbering of the results folders, a missing folder, and no match at all.
// before X11's macros
#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"

#include "../commonwin/CommonWinTest.h"
#include "FolderToolsTest.h"

#include "gui/folderview/MainFrameSearch.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/folderview/wxFolderViewFrame.h"
#include "gui/folderview/wxMessageSearchDialog.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>

#include <fstream>

using namespace zmtest;

namespace
{

std::string Msg(int n, const std::string& subject)
{
   return "From: sender" + std::to_string(n) + "@example.invalid\n"
          "To: tester@example.invalid\n"
          "Subject: " + subject + "\n"
          "Message-ID: <" + std::to_string(n) + ".search@example.invalid>\n"
          "Date: Mon, 1 Jan 2024 10:00:00 +0000\n\nbody " + std::to_string(n) + "\n";
}

class FolderSearch : public CommonWinSuite
{
protected:
   static void SetUpTestSuite()
   {
      CommonWinSuite::SetUpTestSuite();
      ms_dovecot.reset(new Dovecot());
      const std::string& user = ms_dovecot->User();
      ms_dovecot->SeedMbox(user, "s1", { Msg(1, "needle one"), Msg(2, "hay"),
                                         Msg(3, "needle two") });
      ms_dovecot->SeedMbox(user, "s2", { Msg(4, "needle three"), Msg(5, "hay") });
      // local mailboxes open only inside the home directory
      ms_mbox = std::string(wxGetHomeDir().utf8_str()) + "/search-local.mbox";
      std::ofstream out(ms_mbox);
      for ( int n : { 6, 7, 8 } )
         out << "From sender@example.invalid Mon Jan  1 10:00:00 2024\n"
             << Msg(n, n == 8 ? "hay" : "needle local") << "\n";
   }
   static void TearDownTestSuite()
   {
      ms_dovecot.reset();
      wxRemoveFile(wxString::FromUTF8(ms_mbox));
      CommonWinSuite::TearDownTestSuite();
   }

   void SetUp() override
   {
      ASSERT_TRUE(ms_dovecot->Ok()) << ms_dovecot->Error();
      Config()->DeleteGroup("/Profiles/Srch");
      for ( const char *box : { "s1", "s2" } )
      {
         ZFolder_obj f(MakeImapFolder(*ms_dovecot, wxString("Srch/") + box, box));
         ASSERT_TRUE(f);
      }
      ZFolder_obj local(ZFolder::Create("Srch/local", ZF_FILE, false));
      ASSERT_TRUE(local);
      local->SetPath(wxString::FromUTF8(ms_mbox));
      profile = Profile::CreateProfile("Srch");

      frame = new wxFrame(nullptr, wxID_ANY, "Search test");
      frame->CreateStatusBar();
      frame->Show();
      Session().WaitUntil([&] { return frame->IsShownOnScreen(); });
   }
   void TearDown() override
   {
      for ( wxWindow *w : wxTopLevelWindows )
         if ( dynamic_cast<wxFolderViewFrame *>(w) )
            w->Destroy();
      frame->Destroy();
      Session().Settle();
      if ( profile )
         profile->DecRef();
      MailFolder::CloseAll();
      Config()->DeleteGroup("/Profiles/Srch");
      Config()->DeleteEntry("/Settings/MessageBox/SearchAgainIfNoMatch");
   }

   // the search dialog: the text typed, the folders listed
   void Search(const wxString& text, const std::vector<wxString>& folders)
   {
      DialogScript run(Session(), "Zelmarin: Search for messages",
                       [&](AppSession& s, wxDialog *dlg) {
         auto *entry = FindChildOf<wxComboBox>(dlg);
         GiveFocus(s, entry);
         wxUIActionSimulator sim;
         sim.Char('a', wxMOD_CONTROL);
         sim.Text(text.utf8_str());
         // the folder chooser is tested elsewhere: the list as it fills it
         auto *list = FindByName<wxListBox>("folders", dlg);
         for ( const wxString& f : folders )
            list->Append("/" + f);
         s.RunFor(300, true);
         ClickButton(s, dlg, wxID_OK);
      });
      DoFolderSearch(frame, nullptr, profile);
      EXPECT_TRUE(run.Ran());
   }

   static std::vector<wxFolderViewFrame *> ResultFrames()
   {
      std::vector<wxFolderViewFrame *> found;
      for ( wxWindow *w : wxTopLevelWindows )
         if ( auto *f = dynamic_cast<wxFolderViewFrame *>(w) )
            found.push_back(f);
      return found;
   }

   static inline std::unique_ptr<Dovecot> ms_dovecot;
   static inline std::string ms_mbox;
   Profile *profile = nullptr;
   wxFrame *frame = nullptr;
};

// the results folder of that path, if it is the one the frame shows
bool ShowsResultsFolder(wxFolderViewFrame *f, const wxString& path)
{
   ZFolder_obj probe(ZFolder::CreateTemp(_("Search results"), ZF_VIRTUAL));
   probe->SetPath(path);
   MailFolder *open = MailFolder::GetOpenedFolderFor(probe.Get());
   MailFolder *shown = f->GetFolderView()->GetMailFolder();
   const bool same = open && open == shown;
   SafeDecRef(open);
   SafeDecRef(shown);
   return same;
}

size_t CountShown(wxFolderViewFrame *f)
{
   MailFolder *mf = f->GetFolderView()->GetMailFolder();
   if ( !mf )
      return 0;
   const size_t count = mf->GetMessageCount();
   mf->DecRef();
   return count;
}

} // anonymous namespace

TEST_F(FolderSearch, MatchesOfThreeFoldersOpenInNumberedResultFolders)
{
   LogCapture log;
   Search("needle", { "Srch/s1", "Srch/s2", "Srch/local", "Srch/missing" });
   EXPECT_TRUE(log.Contains("Can't search for messages in a non existent folder "
                            "'Srch/missing'.")) << log.All();
   Session().WaitUntil([&] { return ResultFrames().size() == 1; }, 15000);
   std::vector<wxFolderViewFrame *> shown = ResultFrames();
   ASSERT_EQ(shown.size(), 1u) << log.All();
   // the capture takes the status message the frame would show
   EXPECT_TRUE(log.Contains("Found 5 messages in 3 folders.")) << log.All();
   EXPECT_EQ(CountShown(shown[0]), 5u);
   EXPECT_TRUE(ShowsResultsFolder(shown[0], "(1)"));
   Shot(Session(), "search-results", shown[0]);
   wxFolderViewFrame *first = shown[0];

   // the next results folder has the next number
   Search("needle three", { "Srch/s2" });
   Session().WaitUntil([&] { return ResultFrames().size() == 2; }, 15000);
   shown = ResultFrames();
   ASSERT_EQ(shown.size(), 2u) << log.All();
   // a results folder of its own: the first keeps its five
   std::vector<size_t> counts;
   for ( wxFolderViewFrame *f : shown )
      counts.push_back(CountShown(f));
   std::sort(counts.begin(), counts.end());
   EXPECT_EQ(counts, std::vector<size_t>({ 1, 5 }));
   EXPECT_TRUE(log.Contains("Found 1 message in 1 folder.")) << log.All();
   wxFolderViewFrame *second = shown[0] == first ? shown[1] : shown[0];
   EXPECT_TRUE(ShowsResultsFolder(first, "(1)"));
   EXPECT_TRUE(ShowsResultsFolder(second, "(2)"));
}

TEST_F(FolderSearch, EarlyMatchesShowWhenTheLastFolderCannotBeOpened)
{
   // a folder whose login the server refuses, searched last: the answers of the
   // others come while it is being opened, before the last request is made
   {
      ZFolder_obj bad(MakeImapFolder(*ms_dovecot, "Srch/refused", "s2"));
      ASSERT_TRUE(bad);
      // an account of its own: no connection kept from earlier searches serves it
      bad->SetAuthInfo("nobody-here", "not the password");
   }
   LogCapture log;
   Search("needle", { "Srch/s1", "Srch/local", "Srch/refused" });
   EXPECT_TRUE(log.Contains("Can't search for messages in the folder 'Srch/refused'."))
      << log.All();
   // shown at once: nothing is left to wait for
   std::vector<wxFolderViewFrame *> shown = ResultFrames();
   ASSERT_EQ(shown.size(), 1u) << log.All();
   EXPECT_EQ(CountShown(shown[0]), 4u);
   EXPECT_TRUE(log.Contains("Found 4 messages in 2 folders.")) << log.All();
   // and its record went with it
   EXPECT_FALSE(MainFrameSearches::For(frame)->IsSearching());
}

TEST_F(FolderSearch, NoMatchOffersToSearchAgain)
{
   // the remembered answers: Yes asks the frame for the search again, No not
   int again = 0;
   frame->Bind(wxEVT_MENU, [&again](wxCommandEvent&) { again++; }, 152);
   for ( long answer : { 2L, 8L } )
   {
      SCOPED_TRACE(answer);
      Config()->Write("/Settings/MessageBox/SearchAgainIfNoMatch", answer);
      again = 0;
      Search("nowhere to be found", { "Srch/s1", "Srch/local" });
      // the answer is read when the last folder has answered: the next case
      // must not change it before
      MainFrameSearches *searches = MainFrameSearches::For(frame);
      ASSERT_TRUE(Session().WaitUntil([&] { return !searches->IsSearching(); }, 15000));
      Session().RunFor(200);
      EXPECT_TRUE(ResultFrames().empty());
      EXPECT_EQ(again, answer == 2L ? 1 : 0);
   }
   EXPECT_EQ(guard.Ended(), 0);
}
