// The choice of programs to import from and the import dialog, over importers
// registered in this program alone: "ZFakeA" applies, can import everything
// and fails to import its settings; "ZFakeB" can import folders and settings
// and is not on this computer; "ZFakeC" cannot be created. The dialogs are the
// real ones, driven by clicks and keys; the question of the folder step comes
// from the scripted services.
#include "../frames/FrameTestUtil.h"

#include "gui/import/ImportDialog.h"

#include "FakeImporter.h"
#include "Profile.h"
#include "ZFolder.h"
#include "ZImporter.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/regex.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>

#include "../options/OptionsTestUtil.h"

// last: it brings in Xlib, whose macros clash with names above
#include "../commonwin/CommonWinTest.h"

using namespace zmtest;

namespace
{

FakeBehaviour gs_fakeA, gs_fakeB;

class ZFakeA : public FakeImporterBase
{
public:
   explicit ZFakeA(ZInterface *zif) : FakeImporterBase(zif, gs_fakeA) { }
   ZIMPORTER_DECLARE();
};

class ZFakeB : public FakeImporterBase
{
public:
   explicit ZFakeB(ZInterface *zif) : FakeImporterBase(zif, gs_fakeB) { }
   ZIMPORTER_DECLARE();
};

ZIMPORTER_DEFINE(ZFakeA, "ZFakeA", "FakeA", "Import settings from FakeA");
ZIMPORTER_DEFINE(ZFakeB, "ZFakeB", "FakeB", "Import settings from FakeB");

ZModule *RefuseCreation(int, int, int, ZInterface *, int *errorCode)
{
   *errorCode = ZMODULE_ERR_INCOMPATIBLE_VERSIONS;
   return nullptr;
}

const char *const CHOICE_TITLE = "Zelmarin: Import Settings";
const char *const NONE_APPLIES = "None of Zelmarin's importers can be used, sorry.";
const char *const FOLDER_QUESTION =
   "Would you like to put FakeA folders under a subgroup\n"
   "(otherwise they will be created at the tree root level)?";
const char *const GROUP = "FakeA System Folders";

wxString DialogTitle(const wxString& prog)
{
   return "Zelmarin: Import Dialog for " + prog;
}

// the first window below the parent, at any depth, that the test accepts
template <class T, class F>
T *FindIn(wxWindow *parent, F accept)
{
   for ( wxWindow *child : parent->GetChildren() )
   {
      T *w = dynamic_cast<T *>(child);
      if ( w && accept(w) )
         return w;
      if ( T *below = FindIn<T>(child, accept) )
         return below;
   }
   return nullptr;
}

wxCheckBox *Box(wxWindow *dlg, const wxString& label)
{
   return FindIn<wxCheckBox>(dlg, [&](wxCheckBox *c) { return c->GetLabel() == label; });
}

const wxString BOXES[] = { "import &settings", "import &address books",
                           "import &folders", "import filter &rules" };

wxListBox *LogList(wxWindow *dlg)
{
   return FindIn<wxListBox>(dlg, [](wxListBox *) { return true; });
}

// Ticks or unticks the box as a person does: Space with the focus on it.
void Toggle(AppSession& s, wxCheckBox *box)
{
   const bool before = box->GetValue();
   ASSERT_TRUE(KeyInto(s, box, ' '));
   s.WaitUntil([&] { return box->GetValue() != before; }, 3000, true);
   ASSERT_NE(box->GetValue(), before);
}

// Clicks "&Start" and waits until the steps are done.
void Start(AppSession& s, wxDialog *dlg)
{
   wxWindow *ok = dlg->FindWindow(wxID_OK);
   ASSERT_TRUE(ok);
   ASSERT_EQ(ok->GetLabel(), "&Start");
   ASSERT_TRUE(ClickButton(s, dlg, wxID_OK));
   ASSERT_TRUE(s.WaitUntil([ok] { return ok->GetLabel() == "Ok"; }, 10000, true));
}

// Clicks the button and waits until the dialog has ended.
void EndWith(AppSession& s, wxDialog *dlg, int id)
{
   ASSERT_TRUE(ClickButton(s, dlg, id));
   EXPECT_TRUE(s.WaitUntil([dlg] { return !dlg->IsModal(); }, 5000, true));
}

std::vector<wxString> Lines(wxListBox *list)
{
   const wxArrayString strings = list->GetStrings();
   return std::vector<wxString>(strings.begin(), strings.end());
}

// The message part of a list line, after the time stamp and its tab.
wxString MessageOf(const wxString& line)
{
   return line.AfterFirst('\t');
}

bool HasMessage(const std::vector<wxString>& lines, const wxString& text)
{
   return std::any_of(lines.begin(), lines.end(),
                      [&](const wxString& l) { return MessageOf(l) == text; });
}

// Answers the folder chooser with a double click on the folder, or Cancel.
class ChooserScript
{
public:
   ChooserScript(AppSession& session, const wxString& fullName)
   {
      if ( fullName.empty() )
         m_cancel.reset(new DialogScript(session, "Zelmarin: Choose folder",
                                         [](AppSession& s, wxDialog *dlg) {
                                            EndWith(s, dlg, wxID_CANCEL);
                                         }));
      else
         m_choose.reset(new ChooseFolderWhenAsked(session, fullName));
   }
   bool Ran() const { return m_cancel ? m_cancel->Ran() : m_choose->Ran(); }

private:
   std::unique_ptr<DialogScript> m_cancel;
   std::unique_ptr<ChooseFolderWhenAsked> m_choose;
};

// Every record, in order, passed on to the target before it.
class Recorder : public wxLog
{
public:
   Recorder() : m_old(wxLog::SetActiveTarget(this)) { }
   ~Recorder() override { wxLog::SetActiveTarget(m_old); }

   bool Got(const wxString& text) const
   {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
   }

   std::vector<wxString> texts;

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
   {
      texts.push_back(msg);
      if ( m_old )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
};

class ImportDialog : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      // the time of day as "%X" writes it in this locale
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_TIME");
      if ( !ZModule_IsRegistered("ZFakeA") )
      {
         ZFakeA::Register();
         ZModule_Register("ZFakeC", "Importer", "", "1.00", &RefuseCreation);
         ZFakeB::Register();
      }
      StartSession([](AppSession& s)
      {
         ConfigFixture& c = s.Config();
         c.Inbox();
         // the shipped images
         c.SetGlobal("GlobalDir", std::string(ZM_SOURCE_DIR) + "/share");
         const std::string dir = s.File("home") + "/Mail";
         wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
         ASSERT_TRUE(WriteMbox(dir + "/Archive", {}));
         c.MboxFolder("Archive", dir + "/Archive");
      });
   }

   void SetUp() override
   {
      gs_fakeA = FakeBehaviour();
      gs_fakeA.settingsOk = false;
      gs_fakeA.failure = "FakeA settings are unreadable.";
      gs_fakeB = FakeBehaviour();
      gs_fakeB.applies = false;
      gs_fakeB.features = 6;
      ms_session->UI().ClearCalls();
   }

   void TearDown() override
   {
      // no answer left for the next test, no modal window left over
      EXPECT_EQ(ms_session->UI().PendingAnswers(), 0u);
      EXPECT_EQ(guard.Ended(), 0);
   }

   static wxFrame *Main() { return ms_session->MainFrame(); }
   static wxConfigBase *Config() { return zApp->GetProfile()->GetConfig(); }

   // Runs the dialog of the importer, the script acting in it; the result.
   static bool Run(const char *module, const wxString& prog, DialogScript::Script script)
   {
      ZModule *m = ZModule::LoadModule(module);
      auto *importer = dynamic_cast<ZImporter *>(m);
      EXPECT_TRUE(importer);
      if ( !importer )
         return false;
      DialogScript ds(*ms_session, DialogTitle(prog), std::move(script));
      const bool result = RunImportDialog(importer, Main());
      m->DecRef();
      EXPECT_TRUE(ds.Ran());
      return result;
   }

   // Runs the folder step alone with the answers given; the call it made.
   static std::string FolderStep(const wxString& chosen, const char *shot)
   {
      gs_fakeA.features = ImportFeature_Folders;
      std::unique_ptr<ChooserScript> chooser;
      if ( chosen != "-" )
         chooser.reset(new ChooserScript(*ms_session, chosen));
      std::vector<wxString> lines;
      EXPECT_TRUE(Run("ZFakeA", "FakeA", [&](AppSession& s, wxDialog *dlg) {
         Start(s, dlg);
         lines = Lines(LogList(dlg));
         if ( shot )
            Shot(s, shot, dlg);
         EndWith(s, dlg, wxID_OK);
      }));
      if ( chooser )
      {
         EXPECT_TRUE(chooser->Ran());
      }
      EXPECT_TRUE(HasMessage(lines, "FakeA configuration settings imported successfully."))
         << wxJoin(wxArrayString(lines.size(), lines.data()), '\n');
      EXPECT_EQ(gs_fakeA.calls.size(), 1u);
      const std::string call = gs_fakeA.calls.empty() ? std::string() : gs_fakeA.calls[0];
      gs_fakeA.calls.clear();
      return call;
   }

   Watchdog guard{60000};
};

} // anonymous namespace

TEST_F(ImportDialog, OnlyTheImporterThatAppliesIsOffered)
{
   std::vector<ZImporter *> importers;
   wxArrayString names;
   ASSERT_TRUE(FindAllImporters(&importers, &names));
   ASSERT_EQ(names.size(), 1u);
   EXPECT_EQ(names[0], "FakeA");
   ReleaseImporters(&importers);
   // the one that cannot be made is passed over, quietly for the user
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Debug, "Couldn't load importer module 'ZFakeC'."));

   // the choice offers it alone, nothing ticked, in the size given; cancelled,
   // nothing runs
   wxArrayString shown;
   wxString message;
   wxSize size, asked;
   int ticked = -1;
   DialogScript choice(*ms_session, CHOICE_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindIn<wxCheckListBox>(dlg, [](wxCheckListBox *) { return true; });
      ASSERT_TRUE(list);
      shown = list->GetStrings();
      wxArrayInt checked;
      ticked = int(list->GetCheckedItems(checked));
      // a text of one line per line
      FindIn<wxStaticText>(dlg, [&](wxStaticText *t) {
         message << (message.empty() ? "" : "\n") << t->GetLabel();
         return false;
      });
      // no smaller than its contents need
      const wxSize least = dlg->GetMinSize();
      size = dlg->GetSize();
      asked = wxSize(std::max(150, least.x), std::max(200, least.y));
      Shot(s, "import-choice", dlg);
      EndWith(s, dlg, wxID_CANCEL);
   });
   EXPECT_FALSE(ShowImportDialog(Main()));
   ASSERT_TRUE(choice.Ran());
   EXPECT_EQ(shown, wxArrayString(1, &names[0]));
   EXPECT_EQ(ticked, 0);
   EXPECT_EQ(message, "Please select the programs you want to\nimport the settings from.");
   EXPECT_EQ(size, asked);
   EXPECT_TRUE(gs_fakeA.calls.empty());
   EXPECT_EQ(FindTopLevelByTitle(DialogTitle("FakeA")), nullptr);
}

TEST_F(ImportDialog, NoneOfferedWhenTheUserSwitchedItOff)
{
   Profile *global = zApp->GetProfile();
   global->writeEntry("ModulesIgnore", wxString("ZFakeA"));
   const size_t windows = wxTopLevelWindows.size();
   const bool result = ShowImportDialog(Main());
   const bool any = AnyImporterApplies();
   global->DeleteEntry("ModulesIgnore");

   EXPECT_FALSE(result);
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Warning, NONE_APPLIES));
   EXPECT_EQ(wxTopLevelWindows.size(), windows);
   EXPECT_EQ(FindTopLevelByTitle(CHOICE_TITLE), nullptr);
   EXPECT_FALSE(any);
   EXPECT_TRUE(AnyImporterApplies());
}

TEST_F(ImportDialog, TwoProgramsTickedRunInListOrder)
{
   gs_fakeB.applies = true;
   Config()->DeleteGroup("/Frames/Importers");

   std::vector<wxString> order;
   DialogScript choice(*ms_session, CHOICE_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindIn<wxCheckListBox>(dlg, [](wxCheckListBox *) { return true; });
      ASSERT_TRUE(list);
      ASSERT_EQ(list->GetCount(), 2u);
      EXPECT_EQ(list->GetString(0), "FakeA");
      EXPECT_EQ(list->GetString(1), "FakeB");
      ASSERT_TRUE(FocusControl(s, list));
      wxUIActionSimulator sim;
      sim.Char(WXK_HOME);
      s.RunFor(100, true);
      sim.Char(' ');
      s.RunFor(100, true);
      sim.Char(WXK_DOWN);
      s.RunFor(100, true);
      sim.Char(' ');
      s.WaitUntil([list] { return list->IsChecked(0) && list->IsChecked(1); }, 3000, true);
      Shot(s, "import-choice-two-ticked", dlg);
      EndWith(s, dlg, wxID_OK);
   });
   // FakeA cancelled, FakeB run: the whole is true
   DialogScript a(*ms_session, DialogTitle("FakeA"), [&](AppSession& s, wxDialog *dlg) {
      order.push_back("FakeA");
      EndWith(s, dlg, wxID_CANCEL);
   });
   DialogScript b(*ms_session, DialogTitle("FakeB"), [&](AppSession& s, wxDialog *dlg) {
      order.push_back("FakeB");
      Toggle(s, Box(dlg, "import &folders"));
      Start(s, dlg);
      EndWith(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ShowImportDialog(Main()));
   EXPECT_TRUE(choice.Ran());
   EXPECT_EQ(order, (std::vector<wxString>{ "FakeA", "FakeB" }));
   EXPECT_TRUE(gs_fakeA.calls.empty());
   EXPECT_EQ(gs_fakeB.calls, std::vector<std::string>{ "settings" });
   // the list's place and size kept under its name
   EXPECT_TRUE(Config()->HasEntry("/Frames/Importers/Width"));
}

TEST_F(ImportDialog, DialogShowsWhatTheImporterCanDo)
{
   const struct
   {
      const char *module, *prog;
      int features;
      std::vector<wxString> tabOrder;
   } cases[] =
   {
      { "ZFakeA", "FakeA", 15, { BOXES[0], BOXES[1], BOXES[2], BOXES[3] } },
      { "ZFakeB", "FakeB", 6, { BOXES[0], BOXES[2] } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.prog);
      EXPECT_FALSE(Run(c.module, c.prog, [&](AppSession& s, wxDialog *dlg) {
         EXPECT_EQ(dlg->GetName(), "dialog");
         EXPECT_TRUE(dlg->HasFlag(wxRESIZE_BORDER));

         auto *bitmap = FindIn<wxStaticBitmap>(dlg, [](wxStaticBitmap *) { return true; });
         ASSERT_TRUE(bitmap);
         // the shipped picture, not the fallback: the arrow's green in its middle
         const wxImage picture = bitmap->GetBitmap().ConvertToImage();
         ASSERT_TRUE(picture.IsOk());
         EXPECT_EQ(picture.GetSize(), wxSize(32, 32));
         EXPECT_EQ(wxColour(picture.GetRed(16, 10), picture.GetGreen(16, 10),
                            picture.GetBlue(16, 10)), wxColour(0x2e, 0x7d, 0x32));
         EXPECT_TRUE(FindIn<wxStaticText>(dlg, [](wxStaticText *t) {
            return t->GetLabel() ==
               "Please choose the actions below you would like to perform\n"
               "and then click the [Start] button to start importing.";
         }));

         auto *what = FindIn<wxStaticBox>(dlg, [](wxStaticBox *b) {
            return b->GetLabel() == "&What to do:";
         });
         ASSERT_TRUE(what);
         // shown top to bottom in the order of the features
         std::vector<wxCheckBox *> shown;
         for ( wxWindow *w : what->GetChildren() )
            if ( auto *cb = dynamic_cast<wxCheckBox *>(w) )
               shown.push_back(cb);
         ASSERT_EQ(shown.size(), 4u);
         std::sort(shown.begin(), shown.end(), [](wxCheckBox *l, wxCheckBox *r) {
            return l->GetScreenPosition().y < r->GetScreenPosition().y;
         });
         const wxString visual[] = { BOXES[1], BOXES[2], BOXES[0], BOXES[3] };
         const int bits[] = { 1, 2, 4, 8 };
         for ( size_t n = 0; n < 4; n++ )
         {
            SCOPED_TRACE(visual[n].ToStdString());
            EXPECT_EQ(shown[n]->GetLabel(), visual[n]);
            const bool can = (c.features & bits[n]) != 0;
            EXPECT_EQ(shown[n]->IsEnabled(), can);
            EXPECT_EQ(shown[n]->GetValue(), can);
         }

         EXPECT_TRUE(FindIn<wxStaticBox>(dlg, [](wxStaticBox *b) {
            return b->GetLabel() == "Import log";
         }));
         wxListBox *log = LogList(dlg);
         ASSERT_TRUE(log);
         EXPECT_FALSE(log->IsEnabled());
         EXPECT_EQ(log->GetCount(), 0u);
         EXPECT_EQ(dlg->FindWindow(wxID_OK)->GetLabel(), "&Start");
         ASSERT_TRUE(dlg->FindWindow(wxID_CANCEL));
         EXPECT_TRUE(dlg->FindWindow(wxID_CANCEL)->IsEnabled());
         // at its first size: everything inside, the log a dozen lines tall
         // and as wide as a usual line, the dialog over the main frame
         EXPECT_EQ(zmtest::LayoutFaults(dlg, Main()), "");
         EXPECT_GE(log->GetSize().y, 12 * log->GetCharHeight());
         EXPECT_GE(log->GetSize().x, 70 * log->GetCharWidth());
         Shot(s, std::string("import-dialog-") + c.prog, dlg);

         // Tab goes through the boxes that can be ticked in the order they
         // were made
         ASSERT_TRUE(FocusControl(s, Box(dlg, c.tabOrder[0])));
         for ( size_t n = 1; n < c.tabOrder.size(); n++ )
         {
            wxUIActionSimulator sim;
            sim.Char(WXK_TAB);
            wxCheckBox *next = Box(dlg, c.tabOrder[n]);
            EXPECT_TRUE(s.WaitUntil([next] { return wxWindow::FindFocus() == next; },
                                    3000, true)) << c.tabOrder[n];
         }

         // Cancel before Start imports nothing
         EndWith(s, dlg, wxID_CANCEL);
      }));
   }
   EXPECT_TRUE(gs_fakeA.calls.empty());
   EXPECT_TRUE(gs_fakeB.calls.empty());
}

TEST_F(ImportDialog, StartRunsEveryStepAndShowsTheLog)
{
   ms_session->UI().AnswerNo();
   Recorder before;
   std::vector<wxString> lines;
   EXPECT_FALSE(Run("ZFakeA", "FakeA", [&](AppSession& s, wxDialog *dlg) {
      Start(s, dlg);
      wxListBox *log = LogList(dlg);
      lines = Lines(log);
      EXPECT_TRUE(log->IsEnabled());
      for ( const wxString& label : BOXES )
         EXPECT_FALSE(Box(dlg, label)->IsEnabled()) << label;
      EXPECT_FALSE(dlg->FindWindow(wxID_CANCEL)->IsEnabled());
      EXPECT_EQ(dlg->FindWindow(wxID_OK)->GetLabel(), "Ok");
      Shot(s, "import-dialog-FakeA-done", dlg);
      EndWith(s, dlg, wxID_OK);
   }));

   // a failed step does not stop the later ones
   EXPECT_EQ(gs_fakeA.calls, (std::vector<std::string>{
      "settings", "adb", "folders (none) 1", "filters" }));

   ASSERT_GE(lines.size(), 6u);
   wxRegEx first("^[0-9]{2}:[0-9]{2}:[0-9]{2}:\tImporting FakeA settings$");
   ASSERT_TRUE(first.IsValid());
   EXPECT_TRUE(first.Matches(lines[0])) << lines[0];
   EXPECT_EQ(MessageOf(lines[1]), "FakeA settings are unreadable.");
   const wxString headings[] = { "Importing FakeA address books",
                                 "Importing FakeA folders",
                                 "Importing FakeA filter rules" };
   for ( const wxString& h : headings )
      EXPECT_TRUE(HasMessage(lines, h)) << h;
   wxRegEx last("^[0-9]{2}:[0-9]{2}:[0-9]{2}:\tImporting from FakeA failed\\.$");
   EXPECT_TRUE(last.Matches(lines.back())) << lines.back();

   // while the steps ran nothing reached the target before, which is active
   // again once the dialog has gone, though the importer logged an error and
   // returned early
   EXPECT_FALSE(before.Got("FakeA settings are unreadable."));
   EXPECT_FALSE(before.Got("Importing FakeA settings"));
   EXPECT_EQ(wxLog::GetActiveTarget(), &before);
   wxLogMessage("after the import dialog");
   EXPECT_TRUE(before.Got("after the import dialog"));

   // the question of the folder step
   const auto& calls = ms_session->UI().Calls();
   ASSERT_EQ(calls.size(), 1u);
   EXPECT_EQ(calls[0].kind, "yesno");
   EXPECT_EQ(calls[0].text, FOLDER_QUESTION);
   EXPECT_EQ(calls[0].title, "Import Folders");
   EXPECT_EQ(calls[0].box, "ImportUnderRoot");
   EXPECT_EQ(calls[0].flags & ZDlg_NoDefault, 0);
}

TEST_F(ImportDialog, NothingTickedSucceeds)
{
   gs_fakeA.features = 15;
   std::vector<wxString> lines;
   EXPECT_TRUE(Run("ZFakeA", "FakeA", [&](AppSession& s, wxDialog *dlg) {
      for ( const wxString& label : BOXES )
         Toggle(s, Box(dlg, label));
      Start(s, dlg);
      lines = Lines(LogList(dlg));
      EndWith(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(gs_fakeA.calls.empty());
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(MessageOf(lines[0]), "FakeA configuration settings imported successfully.");
   EXPECT_TRUE(ms_session->UI().Calls().empty());
}

TEST_F(ImportDialog, FolderStepPutsTheFoldersWhereTheUserSaid)
{
   // "-": no chooser shown; "": the chooser cancelled
   const struct
   {
      bool yes;
      const char *chosen;
      std::string call;
      const char *shot;
   } cases[] =
   {
      // No: at the root of the tree, as the question says
      { false, "-", "folders (none) 1", "import-folders-no" },
      // Yes: all in a subgroup of their own, where the user picks
      { true, "Archive", std::string("folders Archive/") + GROUP + " 7", nullptr },
      { true, "", std::string("folders ") + GROUP + " 7", nullptr },
      // the group made by the run before is used again
      { true, "", std::string("folders ") + GROUP + " 7", nullptr },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.yes ? "yes " : "no ") + c.chosen);
      ms_session->UI().ClearCalls();
      if ( c.yes )
         ms_session->UI().AnswerYes();
      else
         ms_session->UI().AnswerNo();
      EXPECT_EQ(FolderStep(c.chosen, c.shot), c.call);
      ASSERT_EQ(ms_session->UI().Calls().size(), 1u);
      EXPECT_EQ(ms_session->UI().Calls()[0].box, "ImportUnderRoot");
   }

   // one group at the root of the tree
   ZFolder *group = ZFolder::Get(GROUP);
   ASSERT_TRUE(group);
   EXPECT_EQ(group->GetType(), ZF_GROUP);
   ZFolder *parent = group->GetParent();
   ASSERT_TRUE(parent);
   EXPECT_EQ(parent->GetFullName(), "");
   size_t groups = 0;
   for ( size_t n = 0; n < parent->GetSubfolderCount(); n++ )
   {
      ZFolder *sub = parent->GetSubfolder(n);
      if ( sub && sub->GetName() == GROUP )
         groups++;
      if ( sub )
         sub->DecRef();
   }
   EXPECT_EQ(groups, 1u);
   parent->DecRef();
   group->DecRef();
}

TEST_F(ImportDialog, RememberedAnswerIsUsedWithoutAsking)
{
   // the real boxes: the one switched off is not shown
   RealDialogs real;
   const wxString key = zApp->GetPersistentConfigRoot() + "MessageBox/ImportUnderRoot";
   Config()->Write(key, long(wxYES));
   const size_t windows = wxTopLevelWindows.size();
   EXPECT_EQ(FolderStep("Archive", nullptr), std::string("folders Archive/") + GROUP + " 7");
   Config()->DeleteEntry(key);
   EXPECT_EQ(wxTopLevelWindows.size(), windows);
}
