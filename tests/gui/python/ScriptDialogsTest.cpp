// The program with scripting on: a double click opens a folder whose open
// hook tells the user something through "_ZDialogs", in the real box and on
// the status bar; scripting switched off and on again from the options.
#include "../mainframe/MainFrameTestUtil.h"
#include "../options/OptionsTestUtil.h"

#include "FolderTestText.h"
#include "../../../src/modules/Filters/FilterRuleImpl.h"
#include "../../../src/modules/Filters/FilterTree.h"

#include "InitPython.h"
#include "Message.h"
#include "PythonFunction.h"

#include <wx/statusbr.h>

#include <memory>
#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Runs one program session with two local mailboxes, where opening Box calls hooks.opened, and
// follows the hook by three traces: the box on the screen, the status bar text and a line appended
// to the out file. OpenWithTheBoxAnswered double-clicks the folder and answers the box by key, and
// CloseBox closes the folder so that a later double click opens it anew. The last test has a
// session of its own whose start-up script raises, and checks that template and filter functions
// do not reach Python afterwards.
const char *const INFORMATION = "Zelmarin: Information";

class ScriptDialogs : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      // Created first because the paths, and Out() inside the script text, are asked from it;
      // started last, when the configuration is complete.
      ms_session = new AppSession;
      const std::string scripts = ms_session->File("scripts");
      ASSERT_EQ(mkdir(scripts.c_str(), 0700), 0);
      ASSERT_TRUE(WriteFile(scripts + "/hooks.py",
         "import _ZDialogs\n"
         "def opened(folder):\n"
         "    _ZDialogs.Status('Said by the script')\n"
         "    shown = _ZDialogs.Message(b'The box is open.')\n"
         "    open(" + Quoted(Out()) + ", 'a').write(str(shown) + '\\n')\n"
         "    return 0\n"));

      ConfigFixture& c = ms_session->Config();
      // local mailboxes open only below the home directory
      const std::string home = ms_session->File("home");
      mkdir(home.c_str(), 0700);
      ASSERT_TRUE(WriteMbox(home + "/box",
                            { MboxMessage("a@example.org", "One"),
                              MboxMessage("b@example.org", "Two") }));
      c.MboxFolder("Box", home + "/box");
      ASSERT_TRUE(WriteMbox(home + "/other", { MboxMessage("c@example.org", "Three") }));
      c.MboxFolder("Other", home + "/other");
      c.Set("/Profiles/Box", "FolderOpenHook", "hooks.opened");
      c.SetGlobal("UsePython", 1L);
      c.SetGlobal("PythonPath", scripts);
      c.SetGlobal("StartupScript", "");
      c.SetGlobal("NewMailPlaySound", 0L);
      c.SetGlobal("AutoShowFirstUnread", 0L);
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   static std::string Out() { return ms_session->File("out"); }

   static std::string Quoted(const std::string& path)
   {
      return "'" + path + "'";   // a scratch path: no quote in it
   }

   // a double click on the folder in the tree, the box the hook shows
   // answered by a key press; what the status bar held while the box was up
   static bool OpenWithTheBoxAnswered(const std::string& shot, bool *boxShown,
                                      wxString *statusText)
   {
      wxMainFrame *main = MainOf(*ms_session);
      if ( !main )
         return false;
      main->SetSize(0, 0, 1000, 700);
      // The new size has to be laid out before the item's position is taken for the mouse.
      ms_session->Settle();
      wxFolderTreeImpl *tree = TreeOf(*ms_session);
      if ( !tree || !PointAtItem(*ms_session, tree, tree->GetTreeItemFromName("Box")) )
         return false;

      RealDialogs real;
      // The hook sets the status text before it opens the box, so the text can be read here, while
      // the box is up and nothing later has replaced it.
      DialogScript box(*ms_session, INFORMATION, [&](AppSession& s, wxDialog *dlg) {
         if ( wxStatusBar *status = main->GetStatusBar() )
         {
            *statusText = status->GetStatusText(0);
            Shot(s, shot + "-status", status);
         }
         Shot(s, shot, dlg);
         KeyIn(s, dlg->FindWindow(wxID_OK), WXK_RETURN);
      });
      wxUIActionSimulator sim;
      // Clicks where PointAtItem left the pointer.
      sim.MouseDblClick();
      // The hook runs as part of opening, so an answered box alone does not mean the folder is
      // open: the box must also be gone and the frame must show Box.
      const bool opened = ms_session->WaitUntil([&] {
         return box.Ran() && !FindTopLevelByTitle(INFORMATION) &&
                main->GetShownFolderName() == "Box";
      }, 15000, true);
      *boxShown = box.Ran();
      return opened;
   }

   // shows another folder and closes this one, so that the next double
   // click opens it again
   static void CloseBox()
   {
      wxMainFrame *main = MainOf(*ms_session);
      ZFolder_obj other(ZFolder::Get("Other"));
      // The frame moves on to Other first, so that it no longer shows Box when Box is closed.
      main->OpenFolder(other.Get());
      Deliver(*ms_session);
      ZFolder_obj f(ZFolder::Get("Box"));
      MailFolder::CloseFolder(f.Get(), false);
      Deliver(*ms_session);
   }

   // Shared by the tests of this fixture, so what one leaves behind, such as an open folder or
   // lines in Out(), is met by the next.
   static inline AppSession *ms_session = nullptr;
   // A plain member: gtest makes a new fixture object for each test, so each gets its own time
   // limit and its own Ended() count.
   Watchdog guard{60000};
};

} // anonymous namespace

TEST_F(ScriptDialogs, AnOpenedFolderShowsTheScriptsBoxAndStatus)
{
   ASSERT_TRUE(IsPythonInitialized()) << ms_session->AllLogged();
   bool shown = false;
   wxString status;
   ASSERT_TRUE(OpenWithTheBoxAnswered("python-information-box", &shown, &status))
      << ms_session->AllLogged();
   EXPECT_TRUE(shown);
   EXPECT_EQ(guard.Ended(), 0);   // the key press closed it
   // The hook writes its line after Message has returned, which may be later than the box's
   // disappearance, hence the wait. "True" is str() of what Message returned for the OK button.
   ASSERT_TRUE(ms_session->WaitUntil([] { return ReadFile(Out()) == "True\n"; }))
      << ReadFile(Out()) << ms_session->AllLogged();
   EXPECT_EQ(status, "Said by the script");
   CloseBox();
}

TEST_F(ScriptDialogs, ScriptingOffAndOnAgainFromTheOptionsKeepsTheHook)
{
   // The hook appends, so a line left by an earlier test would make the file read "True\nTrue\n"
   // and fail the comparison at the end.
   ASSERT_TRUE(WriteFile(Out(), ""));
   // Two rounds of off and on make four passes, the last of which leaves scripting on for the
   // double click below.
   for ( int round = 0; round < 2; round++ )
   {
      SCOPED_TRACE(round);
      for ( bool on : { false, true } )
      {
         EXPECT_TRUE(RunProgramOptions(*ms_session, 12, [&](AppSession& s, wxDialog *dlg) {
            auto *use = dynamic_cast<wxCheckBox *>(PageOf(dlg, 12)->GetControl(ConfigField_UsePython));
            ASSERT_TRUE(use);
            ASSERT_TRUE(ClickCheck(s, use, on));
            ClickButton(s, dlg, wxID_OK);
         }));
         // The change has to be in force as soon as the dialog is confirmed, without a restart.
         EXPECT_EQ(IsPythonInitialized(), on);
      }
   }

   bool shown = false;
   wxString status;
   ASSERT_TRUE(OpenWithTheBoxAnswered("python-information-box-again", &shown, &status))
      << ms_session->AllLogged();
   EXPECT_TRUE(shown);
   EXPECT_EQ(guard.Ended(), 0);
   EXPECT_TRUE(ms_session->WaitUntil([] { return ReadFile(Out()) == "True\n"; }))
      << ReadFile(Out());
   CloseBox();
}

// A start-up script that fails, answered Yes to switching scripting off: the
// script functions of templates and filters are called no more, as after
// switching it off in the options.
TEST(ScriptingAfterAFailedStart, YesStopsTemplateAndFilterFunctions)
{
   AppSession session;
   Watchdog guard{60000};
   const std::string scripts = session.File("scripts");
   const std::string out = session.File("called");
   ASSERT_EQ(mkdir(scripts.c_str(), 0700), 0);
   ASSERT_TRUE(WriteFile(scripts + "/broken.py",
                         "def Init():\n    raise RuntimeError('no start today')\n"));
   ASSERT_TRUE(WriteFile(scripts + "/funcs.py",
      "def hello(*args):\n"
      "    open('" + out + "', 'a').write('template\\n')\n"
      "    return 'hi'\n"
      "def score(msg):\n"
      "    open('" + out + "', 'a').write('filter\\n')\n"
      "    return 5\n"));
   ConfigFixture& c = session.Config();
   const std::string home = session.File("home");
   mkdir(home.c_str(), 0700);
   ASSERT_TRUE(WriteMbox(home + "/box", { MboxMessage("a@example.org", "One") }));
   c.MboxFolder("Box", home + "/box");
   c.SetGlobal("UsePython", 1L);
   c.SetGlobal("PythonPath", scripts);
   c.SetGlobal("StartupScript", "broken");
   // Set before Start(), because the question comes up while the start-up script fails inside it.
   session.UI().AnswerYes();
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   bool asked = false;
   for ( const UICall& call : session.UI().Calls() )
      asked = asked || call.text.StartsWith("Detected a possible problem with your Python");
   EXPECT_TRUE(asked) << session.AllLogged();
   // The default of -1 tells a missing entry from a stored one: only a 0 really written to the
   // profile passes.
   EXPECT_EQ(zApp->GetProfile()->readEntry("UsePython", -1L), 0L);
   EXPECT_FALSE(IsPythonInitialized());

   // a template's "$(python:...)"
   wxString value;
   EXPECT_FALSE(PythonStringFunction("funcs.hello", wxArrayString(), &value));
   EXPECT_TRUE(value.empty()) << value;

   // a filter rule's python()
   ZFolder_obj box(ZFolder::Get("Box"));
   MailFolder *mf = MailFolder::OpenFolder(box.Get());
   ASSERT_TRUE(mf) << session.AllLogged();
   const UIdArray uids = ListedUids(mf);
   ASSERT_EQ(uids.size(), 1u);
   Message *msg = mf->GetMessage(uids[0]);
   ASSERT_TRUE(msg);
   // The rule is needed only to parse and evaluate the expression below; its own program plays no
   // part in the result.
   FilterRuleImpl *rule = new FilterRuleImpl("{nop();}", nullptr, nullptr);
   std::unique_ptr<SyntaxNode> node(rule->ParseExpression("python(\"funcs.score\")"));
   ASSERT_TRUE(node);
   // funcs.score returns 5, so any other number shows that the result did not come from the
   // script.
   EXPECT_NE(rule->Evaluate(node.get(), msg, nullptr, 7).GetNumber(), 5);
   // Frees the expression before the rule that parsed it; left to the unique_ptr, it would go at
   // the end of the test, after rule->DecRef().
   node.reset();
   rule->DecRef();
   msg->DecRef();
   mf->DecRef();

   EXPECT_TRUE(session.Logged("Python support is disabled, please enable it in the "
                              "\"Preferences\" dialog.")) << session.AllLogged();
   // Both functions write to this file before they return, so an empty text shows that neither was
   // even entered, which the return values alone would not prove.
   EXPECT_EQ(ReadFile(out), "");
   EXPECT_EQ(session.Close(), 0);
}
