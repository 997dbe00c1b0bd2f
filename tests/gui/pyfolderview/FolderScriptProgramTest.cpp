// The program with a dovecot folder in its view: "R&un Python script..." chosen
// from the menu with key presses runs a script that marks every message read,
// and the message list shows them read.
#include "../commonwin/CommonWinTest.h"
#include "../folderview/FolderViewTestUtil.h"
#include "../mainframe/MainFrameTestUtil.h"

#include "InitPython.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/uiaction.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Seeds a dovecot INBOX with five messages, opens it as a folder in the main frame and has a
// Python script flag them through the menu. The suite setup writes the whole configuration before
// StartSession(), since scripting and the script path are part of it. The test then opens the
// folder, waits for five unread rows, sets up the answer to the file chooser and only then sends
// the keys. UnreadRows measures both ends: 5 before the script, 0 after it.
const char *const USER = "pyview";
const char *const PASSWORD = "pw of pyview";
const char *const FOLDER = "Scripted";

class FolderScript : public ViewSuite
{
protected:
   static void SetUpTestSuite()
   {
      std::string server;
      MakeDovecotSession(USER, PASSWORD, &server);
      // A fatal assertion leaves only the function it stands in, so a failure inside
      // MakeDovecotSession has to be looked for here, before ms_session is used.
      if ( HasFatalFailure() )
         return;
      ASSERT_TRUE(Dovecot::Shared().SeedMbox(USER, "INBOX", 5));
      ConfigFixture& c = ms_session->Config();
      c.ImapFolder(FOLDER, server, "INBOX", USER, PASSWORD);
      c.Set(std::string("/Profiles/") + FOLDER, "ThreadMessages", 0L);
      const std::string scripts = SharedHomeDir("pyscripts");
      ASSERT_TRUE(WriteFile(scripts + "/Zinit.py", ""));
      c.SetGlobal("UsePython", 1L);
      c.SetGlobal("PythonPath", scripts);
      c.SetGlobal("StartupScript", "");
      c.SetGlobal("NewMailPlaySound", 0L);
      StartSession();
   }
};

// the rows whose status reads unseen ("N" new, "U" unread)
long UnreadRows(wxFolderListCtrl *list)
{
   // The status column is found through the column order, not at a fixed index.
   const int *cols = list->GetColumnOrder();
   long unread = 0;
   for ( long n = 0; n < list->GetItemCount(); n++ )
   {
      const wxString status = list->GetItemText(n, cols[WXFLC_STATUS]);
      // A row still reading "..." counts as unread, so the final wait for 0 cannot end on rows
      // that have no status yet.
      if ( status == "..." || status.find_first_of("NU") != wxString::npos )
         unread++;
   }
   return unread;
}

} // anonymous namespace

TEST_F(FolderScript, AScriptFromTheMenuMarksEveryMessageRead)
{
   ASSERT_TRUE(IsPythonInitialized()) << Session().AllLogged();
   const std::string script = SharedHomeDir("pyscripts") + "/readall.py";
   ASSERT_TRUE(WriteFile(script,
      "import _MailFolder as M\n"
      "f = M.MailFolder_OpenFolder('" + std::string(FOLDER) + "')\n"
      "M.MailFolder_SetFlagForAll(f, M.MailFolder_MSG_STAT_SEEN)\n"
      "M.delete_MailFolder(f)\n"));

   wxMainFrame *main = MainOf(Session());
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   ZFolder_obj folder(ZFolder::Get(FOLDER));
   ASSERT_TRUE(folder.Get());
   main->OpenFolder(folder.Get());
   wxFolderView *view = nullptr;
   ASSERT_TRUE(Session().WaitUntil([&] {
      view = main->GetFolderView();
      return view && view->GetListCtrl() && view->GetListCtrl()->GetItemCount() == 5;
   }, 15000, true)) << Session().AllLogged();
   wxFolderListCtrl *list = view->GetListCtrl();
   ASSERT_TRUE(Session().WaitUntil([&] { return UnreadRows(list) == 5; }, 15000, true));

   // Must exist before the keys are sent, because the chooser opens as their result.
   GtkDialogScript chooser(Session(), [] {
      return gtk::FindToplevel([](void *w) { return gtk::IsA(w, "gtk_file_chooser_get_type"); });
   }, [&](AppSession& s, void *dlg) { TypePathAndReturn(s, dlg, wxString(script), false); });
   ASSERT_TRUE(GiveFocus(Session(), list));
   wxUIActionSimulator sim;
   sim.Char('m', wxMOD_ALT);
   // The menu needs time to open, or the mnemonic "u" would go to the list, which has the focus.
   Session().RunFor(300);
   sim.Char('u');

   ASSERT_TRUE(Session().WaitUntil([&] { return chooser.Ran(); }, 15000, true));
   EXPECT_TRUE(Session().WaitUntil([&] { return UnreadRows(list) == 0; }, 20000, true))
      << UnreadRows(list) << Session().AllLogged();
   Session().Screenshot("python-folder-script-all-read", main);
}
