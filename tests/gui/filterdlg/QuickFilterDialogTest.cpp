// The quick filter as a person uses it: nothing ticked until a field is typed
// in, the rule stored under its generated name first in the folder's list,
// the question for a missing target, the target's extra settings, and a name
// made safe from what the message said.
#include "FilterDlgTestUtil.h"

#include <wx/checkbox.h>

using namespace zmtest;

namespace
{

const char *const QUICK = "Zelmarin: Create quick filter";

// Each test fills and closes the dialog through RunQuick, then looks at what was stored. One
// program session serves the whole suite, so rules, the folder's list and recorded questions would
// carry over from test to test if SetUp did not reset them.
class QuickFilter : public SessionSuite
{
protected:
   // Work is configured here so that a rule aimed at it finds its target. The name Nowhere, used
   // by the missing-target test, must stay out of this setup.
   static void SetUpTestSuite()
   {
      StartSession([](AppSession& s) {
         s.Config().MboxFolder("Inbox2", s.File("home/Inbox2"));
         s.Config().MboxFolder("Work", s.File("home/Work"));
      });
   }

   void SetUp() override
   {
      for ( const wxString& name : Profile::GetFilterNames() )
         ZFilter::DeleteFromProfile(name);
      // Older is only an entry in the folder's list, with no stored rule behind it. It gives a new
      // rule something to be placed in front of, and it accounts for the second entry where a test
      // counts two in the list but one filter name.
      SetFolderFilters("Inbox2", "Older");
      ms_session->UI().ClearCalls();
   }

   // Returns what CreateQuickFilter returned. The three strings are the values offered for sender,
   // subject and recipient; the script acts on the dialog while that call is still running.
   bool RunQuick(const wxString& from, const wxString& subject, const wxString& to,
                 const DialogScript::Script& script)
   {
      ZFolder_obj folder(ZFolder::Get("Inbox2"));
      EXPECT_TRUE(folder);
      // Has to exist before CreateQuickFilter is called, because that call does not return until
      // the dialog is closed.
      DialogScript run(*ms_session, QUICK, Ending([script](AppSession& s, wxDialog *dlg) {
         // the first box takes the focus once the dialog is shown
         s.WaitUntil([&] { return wxWindow::FindFocus() == Checks(dlg)[0]; }, 3000, true);
         // The result of the wait is not looked at, so the script runs even if the focus never
         // arrives; the first test checks the focus itself.
         script(s, dlg);
      }));
      const bool ok = CreateQuickFilter(folder.Get(), from, subject, to,
                                        ms_session->MainFrame());
      // Without this, a dialog that never opened would skip every expectation inside the script
      // unnoticed.
      EXPECT_TRUE(run.Ran());
      return ok;
   }

   // the dialog's check boxes and text fields, top to bottom
   static std::vector<wxCheckBox *> Checks(wxWindow *dlg)
   {
      std::vector<wxCheckBox *> found;
      // Depth first, a parent's children in list order. The tests address controls by their index
      // in this walk, so a control added to the dialog shifts the numbers after it. The lambda
      // calls itself, which is why it needs a named std::function captured by reference.
      std::function<void(wxWindow *)> walk = [&](wxWindow *w) {
         for ( wxWindow *child : w->GetChildren() )
         {
            if ( auto *c = dynamic_cast<wxCheckBox *>(child) )
               found.push_back(c);
            walk(child);
         }
      };
      walk(dlg);
      return found;
   }

   static std::vector<wxTextCtrl *> Fields(wxWindow *dlg)
   {
      std::vector<wxTextCtrl *> found;
      std::function<void(wxWindow *)> walk = [&](wxWindow *w) {
         for ( wxWindow *child : w->GetChildren() )
         {
            if ( auto *t = dynamic_cast<wxTextCtrl *>(child) )
               found.push_back(t);
            walk(child);
         }
      };
      walk(dlg);
      return found;
   }

   // Takes the first wxChoice met in the walk, so the action list must stay ahead of any other
   // choice in the dialog.
   static wxChoice *ActionOf(wxWindow *dlg) { return FindChildOfDeep<wxChoice>(dlg); }

   template <class T>
   static T *FindChildOfDeep(wxWindow *w)
   {
      for ( wxWindow *child : w->GetChildren() )
      {
         if ( T *t = dynamic_cast<T *>(child) )
            return t;
         if ( T *t = FindChildOfDeep<T>(child) )
            return t;
      }
      return nullptr;
   }

   // googletest builds a new fixture object for each test, so the guard starts anew each time,
   // before SetUp.
   Watchdog guard{90000};
};

// fields: 0 from, 1 subject, 2 to, 3 action argument, 4 recipient, 5 return address
// checks: 0 from, 1 subject, 2 to, 3 recipient, 4 return address

} // anonymous namespace

TEST_F(QuickFilter, TypingTicksItsBoxAndTheRuleGoesFirstUnderItsName)
{
   const bool ok = RunQuick("alice@example.org", "special offer", "me@example.org",
                            [](AppSession& s, wxDialog *dlg) {
      std::vector<wxCheckBox *> checks = Checks(dlg);
      std::vector<wxTextCtrl *> fields = Fields(dlg);
      // A failed ASSERT in here returns from the script only; the test body carries on after
      // RunQuick. The sizes are checked first because the lines below index into both vectors.
      ASSERT_EQ(checks.size(), 5u);
      ASSERT_EQ(fields.size(), 6u);
      for ( int n = 0; n < 3; n++ )
         EXPECT_FALSE(checks[n]->GetValue()) << n;
      EXPECT_EQ(fields[0]->GetValue(), "alice@example.org");
      EXPECT_EQ(fields[1]->GetValue(), "special offer");
      EXPECT_EQ(fields[2]->GetValue(), "me@example.org");
      wxWindow *okButton = dlg->FindWindow(wxID_OK);
      // The fields are already filled, yet with no condition ticked there is no rule to make, so
      // OK stays off until the first box is ticked.
      EXPECT_FALSE(okButton->IsEnabled());
      EXPECT_EQ(wxWindow::FindFocus(), checks[0]);
      EXPECT_EQ(ActionOf(dlg)->GetCount(), 13u);
      // it fits what it holds: everything inside, no empty half, over its parent
      EXPECT_EQ(zmtest::LayoutFaults(dlg, dlg->GetParent()), "");
      // The gap from the last field down to the top of OK must be under three button heights: with
      // a button 30 pixels high, 89 passes and 90 fails.
      const int lastField = fields[5]->GetScreenRect().GetBottom();
      const int buttons = okButton->GetScreenPosition().y;
      EXPECT_LT(buttons - lastField, 3 * okButton->GetSize().y) << "empty between";
      Shot(s, "quick-filter-opened", dlg);

      ASSERT_TRUE(TypeInto(s, fields[0], "alice"));
      EXPECT_TRUE(checks[0]->GetValue());
      EXPECT_TRUE(okButton->IsEnabled());
      ASSERT_TRUE(TypeInto(s, fields[1], "offer"));
      EXPECT_TRUE(checks[1]->GetValue());
      EXPECT_FALSE(checks[2]->GetValue());
      // The action itself is left as the dialog offers it; the check for OAC_T_MoveTo further down
      // relies on that default.
      ASSERT_TRUE(TypeInto(s, fields[3], "Work"));
      Shot(s, "quick-filter-filled", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   const wxString name = "quick filter from alice and subject offer";
   EXPECT_TRUE(FilterExists(name));
   // Names in the list are joined by colons, newest first.
   EXPECT_EQ(FolderFilters("Inbox2"), name + ":Older");
   EXPECT_FALSE(GroupText(ms_session->Config().Path(), "Filters/" + name.ToStdString()).empty());
   ZFilter_obj rule(name);
   // GetSettings hands over a reference, which the test gives back with DecRef when done.
   ZFDialogSettings *settings = rule->GetDesc().GetSettings();
   ASSERT_TRUE(settings);
   ASSERT_EQ(settings->CountTests(), 2u);
   EXPECT_EQ(settings->GetTestTarget(0), ORC_W_From);
   EXPECT_EQ(settings->GetTestArgument(0), "alice");
   EXPECT_EQ(settings->GetTest(1), ORC_T_ContainsI);
   EXPECT_EQ(settings->GetLogical(1), 1);
   EXPECT_EQ(settings->GetTestTarget(1), ORC_W_Subject);
   EXPECT_EQ(settings->GetAction(), OAC_T_MoveTo);
   EXPECT_EQ(settings->GetActionArgument(), "Work");
   settings->DecRef();
   // a target that exists asks nothing
   EXPECT_TRUE(ms_session->UI().Calls().empty());

   // made again under its name: replaced, and listed once
   EXPECT_TRUE(RunQuick("alice", "offer", "", [](AppSession& s, wxDialog *dlg) {
      std::vector<wxCheckBox *> checks = Checks(dlg);
      // The offered values equal those typed in the first run, so ticking alone gives the same
      // generated name. Only the action differs, which is how the replacement shows.
      ASSERT_TRUE(ClickCheck(s, checks[0], true));
      ASSERT_TRUE(ClickCheck(s, checks[1], true));
      ASSERT_TRUE(Choose(s, ActionOf(dlg), "Delete"));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(FolderFilters("Inbox2"), name + ":Older");
   ZFilter_obj again(name);
   settings = again->GetDesc().GetSettings();
   ASSERT_TRUE(settings);
   EXPECT_EQ(settings->GetAction(), OAC_T_Delete);
   settings->DecRef();
}

TEST_F(QuickFilter, AMissingTargetIsAskedForCancelStaysNoStores)
{
   // The answers are queued in the order the questions will come: Cancel for the first OK, No for
   // the second.
   ms_session->UI().AnswerCancel();
   ms_session->UI().AnswerNo();
   const bool ok = RunQuick("bob", "", "", [](AppSession& s, wxDialog *dlg) {
      std::vector<wxCheckBox *> checks = Checks(dlg);
      std::vector<wxTextCtrl *> fields = Fields(dlg);
      ASSERT_TRUE(ClickCheck(s, checks[0], true));
      ASSERT_TRUE(TypeInto(s, fields[3], "Nowhere"));
      ClickButton(s, dlg, wxID_OK);
      // Cancel returns to the open dialog with nothing stored, so OK can be pressed again.
      EXPECT_TRUE(dlg->IsModal());
      EXPECT_FALSE(FilterExists("quick filter from bob"));
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   const std::vector<UICall>& calls = ms_session->UI().Calls();
   ASSERT_EQ(calls.size(), 2u);
   EXPECT_EQ(calls[0].kind, "yesnocancel");
   EXPECT_EQ(calls[0].box, "FilterCreateTarget");
   EXPECT_EQ(calls[0].text, "The folder \"Nowhere\" specified by the filter action doesn't "
                            "exist, would you like to create it now?");
   EXPECT_TRUE(FilterExists("quick filter from bob"));
   // No keeps the rule but does not create the folder.
   EXPECT_FALSE(ZFolder_obj(ZFolder::Get("Nowhere")));
}

TEST_F(QuickFilter, TheTargetGetsItsRecipientAndReturnAddressUnlessTheActionDeletes)
{
   const bool ok = RunQuick("carol@example.org", "", "list@example.org",
                            [](AppSession& s, wxDialog *dlg) {
      std::vector<wxCheckBox *> checks = Checks(dlg);
      std::vector<wxTextCtrl *> fields = Fields(dlg);
      ASSERT_TRUE(ClickCheck(s, checks[0], true));
      ASSERT_TRUE(Choose(s, ActionOf(dlg), "Delete"));
      // Delete has no target folder that could receive these settings.
      EXPECT_FALSE(checks[3]->IsEnabled());
      EXPECT_FALSE(checks[4]->IsEnabled());
      EXPECT_FALSE(fields[4]->IsEnabled());
      Shot(s, "quick-filter-delete", dlg);
      ASSERT_TRUE(Choose(s, ActionOf(dlg), "Copy to"));
      EXPECT_TRUE(checks[3]->IsEnabled());
      // The recipient's box is available again, but its field stays off until that box is ticked.
      EXPECT_FALSE(fields[4]->IsEnabled());
      ASSERT_TRUE(TypeInto(s, fields[3], "Work"));
      // ticking fills the empty fields from the sender and the recipient
      ASSERT_TRUE(ClickCheck(s, checks[3], true));
      EXPECT_TRUE(s.WaitUntil([&] { return fields[4]->IsEnabled(); }, 2000, true));
      EXPECT_EQ(fields[4]->GetValue(), "carol@example.org");
      ASSERT_TRUE(ClickCheck(s, checks[4], true));
      EXPECT_EQ(fields[5]->GetValue(), "list@example.org");
      Shot(s, "quick-filter-extras", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   const std::map<std::string, std::string> work =
      GroupEntries(ms_session->Config().Path(), "/Profiles/Work");
   // The count test turns a missing key into an empty string, where at() alone would throw.
   EXPECT_EQ(work.count("ComposeToDefault") ? work.at("ComposeToDefault") : "",
             "carol@example.org");
   EXPECT_EQ(work.count("ReturnAddress") ? work.at("ReturnAddress") : "", "list@example.org");

   // with Delete nothing goes to any folder but the list
   const std::map<std::string, std::string> before =
      GroupEntries(ms_session->Config().Path(), "/Profiles/Work");
   EXPECT_TRUE(RunQuick("dave@example.org", "", "", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ClickCheck(s, Checks(dlg)[0], true));
      ASSERT_TRUE(Choose(s, ActionOf(dlg), "Delete"));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(GroupEntries(ms_session->Config().Path(), "/Profiles/Work"), before);
   // Both runs belong to one test with no SetUp between them, so the list grows: dave before carol
   // before Older.
   EXPECT_EQ(FolderFilters("Inbox2"),
             "quick filter from dave@example.org:quick filter from carol@example.org:Older");
}

TEST_F(QuickFilter, ASubjectWithPathCharactersMakesOneRuleFoundThroughItsFolder)
{
   // The slash separates configuration groups and the colon separates names in the folder's list,
   // so neither may reach the rule's name.
   const bool ok = RunQuick("", "a/b:c/../d", "", [](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ClickCheck(s, Checks(dlg)[1], true));
      ASSERT_TRUE(Choose(s, ActionOf(dlg), "Delete"));
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   const wxArrayString names = Profile::GetFilterNames();
   ASSERT_EQ(names.size(), 1u) << strutil_joinArray(names, ',');
   const wxString name = names[0];
   EXPECT_FALSE(name.Contains("/"));
   EXPECT_FALSE(name.Contains(":"));
   EXPECT_TRUE(name.StartsWith("quick filter subject a"));
   // the folder's first entry is that rule, which tests the whole subject
   ZFolder_obj folder(ZFolder::Get("Inbox2"));
   const wxArrayString list = folder->GetFilters();
   // The new rule and Older. A colon left in the name would break it into further entries.
   ASSERT_EQ(list.size(), 2u);
   EXPECT_EQ(list[0], name);
   ZFilter_obj rule(list[0]);
   ZFDialogSettings *settings = rule->GetDesc().GetSettings();
   ASSERT_TRUE(settings);
   // Only the name is altered; the condition keeps the subject exactly as given, or it would no
   // longer match the message.
   EXPECT_EQ(settings->GetTestArgument(0), "a/b:c/../d");
   settings->DecRef();
   // nothing was written outside the rules' own group
   const std::string conf = GroupText(ms_session->Config().Path(), "Filters/a");
   EXPECT_TRUE(conf.empty());
}
