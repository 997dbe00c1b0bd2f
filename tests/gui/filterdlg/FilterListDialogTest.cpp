// The lists of rules as a person uses them: all rules with add, copy, rename
// and delete and what each does to the folders' lists; one folder's rules
// checked in order and stored by OK; the rules filing into a folder.
#include "FilterDlgTestUtil.h"

#include "FilterRule.h"
#include "gui/frame/wxMainFrame.h"

#include <wx/menu.h>
#include <dlfcn.h>
#include <wx/statusbr.h>

using namespace zmtest;

namespace
{

// Drives the dialogs that list filter rules with real clicks and checks what they leave in the
// profile, in the folders' lists and in the log. Each test stores rules, queues the answers to the
// questions it expects, and sets up a script before the call that opens the modal dialog, because
// that call comes back only once the dialog is closed. The session is shared by the whole suite,
// so rules, folder lists and recorded questions are reset before each test.
const char *const ALL_FILTERS = "Zelmarin: Configure Filter Rules";

class FilterLists : public SessionSuite
{
protected:
   // The tests assume that these three folders exist: SetFolderFilters fails on a folder that
   // ZFolder::Get doesn't find, so a folder used by a new test has to be added here and to the
   // loop in SetUp.
   static void SetUpTestSuite()
   {
      StartSession([](AppSession& s) {
         s.Config().MboxFolder("One", s.File("home/One"));
         s.Config().MboxFolder("Two", s.File("home/Two"));
         s.Config().MboxFolder("Work", s.File("home/Work"));
      });
   }

   void SetUp() override
   {
      for ( const wxString& name : Profile::GetFilterNames() )
         ZFilter::DeleteFromProfile(name);
      // Deleting a rule in the dialog leaves its name in the folders' lists, so the lists are
      // emptied separately from the rules.
      for ( const char *folder : { "One", "Two", "Work" } )
         SetFolderFilters(folder, wxString());
      // Asked() counts every recorded question, so those of an earlier test would spoil the size
      // checks.
      ms_session->UI().ClearCalls();
   }

   // the all-rules dialog with the script inside; its result
   bool RunAll(const DialogScript::Script& script)
   {
      // Has to be in place before the next call, which runs the dialog's modal loop. Some scripts
      // return without pressing OK or Cancel, so they are wrapped in Ending.
      DialogScript run(*ms_session, ALL_FILTERS, Ending(script));
      const bool ok = ConfigureAllFilters(ms_session->MainFrame());
      EXPECT_TRUE(run.Ran());
      return ok;
   }

   // "listBox" is the name wxWidgets gives a list box by default; the lookup fails if the dialog
   // names its list otherwise.
   static wxListBox *ListOf(wxDialog *dlg) { return FindByName<wxListBox>("listBox", dlg); }

   // Keeps the order on screen, so comparing the joined names checks contents, order and
   // duplicates at once.
   static wxArrayString Shown(wxListBox *list)
   {
      wxArrayString names;
      for ( unsigned n = 0; n < list->GetCount(); n++ )
         names.Add(list->GetString(n));
      return names;
   }

   // the questions of that kind asked so far
   std::vector<UICall> Asked(const std::string& kind) const
   {
      // Filled in the order of asking, which lets a test use an index: with two questions from
      // Copy and two from Rename, inputs[2] is the first one from Rename.
      std::vector<UICall> calls;
      for ( const UICall& c : ms_session->UI().Calls() )
         if ( c.kind == kind )
            calls.push_back(c);
      return calls;
   }

   // Google Test makes a new fixture object for each test, so the guard starts anew every time
   // although the session is shared.
   Watchdog guard{90000};
};

} // anonymous namespace

// A rule just added is in no folder's list, so the program asks whether to use it; the yes leads
// on to the choice of a folder, where the script picks "Work".
TEST_F(FilterLists, AddAssignsTheNewRuleToTheChosenFolder)
{
   ASSERT_TRUE(StoreRule("Old"));
   SetFolderFilters("Work", "Old");
   ms_session->UI().AnswerYes();
   const bool changed = RunAll([](AppSession& s, wxDialog *dlg) {
      wxListBox *list = ListOf(dlg);
      ASSERT_TRUE(list);
      EXPECT_EQ(strutil_joinArray(Shown(list), ':'), "Old");
      Shot(s, "filter-list-all", dlg);

      // Both helpers must exist before the click on Add: the rule's dialog and the folder choice
      // come up as its consequence, while this script is still running.
      DialogScript rule(s, ONE_FILTER, NewRule("New", "x"));
      ChooseFolderWhenAsked choose(s, "Work");
      ASSERT_TRUE(ClickButton(s, dlg, 100));
      ASSERT_TRUE(s.WaitUntil([&] { return list->GetCount() == 2; }, 8000, true));
      EXPECT_TRUE(rule.Ran());
      EXPECT_TRUE(s.WaitUntil([&] { return choose.Ran(); }, 8000, true));
      s.RunFor(300, true);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(changed);
   ASSERT_EQ(Asked("yesno").size(), 1u);
   EXPECT_EQ(Asked("yesno")[0].box, "FilterNotUsedYet");
   EXPECT_TRUE(FilterExists("New"));
   // The new rule goes behind those already in the list, and no other folder gets it.
   EXPECT_EQ(FolderFilters("Work"), "Old:New");
   EXPECT_EQ(FolderFilters("One"), "");
}

TEST_F(FilterLists, CopyRefusesItselfAndAsksBeforeOverwriting)
{
   ASSERT_TRUE(StoreRule("A", "a"));
   ASSERT_TRUE(StoreRule("B", "b"));
   const std::string path = ms_session->Config().Path();
   // The stored text of B is the yardstick for the declined overwrite; comparing the whole group
   // would show even a partial write.
   const std::string b = GroupText(path, "Filters/B");

   // One press of Copy uses up all three answers: "A" is the rule itself and is refused with an
   // error, the question comes again and gets "B", which exists, and the overwrite is declined.
   ms_session->UI().AnswerText("A");
   ms_session->UI().AnswerText("B");
   ms_session->UI().AnswerNo();
   RunAll([](AppSession& s, wxDialog *dlg) {
      wxListBox *list = ListOf(dlg);
      ASSERT_TRUE(SelectListItem(s, list, 0));
      ASSERT_TRUE(ClickButton(s, dlg, 104));
      s.RunFor(300, true);
      EXPECT_EQ(list->GetCount(), 2u);
   });
   const std::vector<UICall> inputs = Asked("input");
   ASSERT_EQ(inputs.size(), 2u);
   EXPECT_EQ(inputs[0].title, "Copy filter rule");
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "Impossible to copy the filter to itself, "
                                    "please enter a different name."));
   ASSERT_EQ(Asked("yesno").size(), 1u);
   EXPECT_EQ(Asked("yesno")[0].box, "FilterOverwrite");
   EXPECT_EQ(Asked("yesno")[0].text,
             "Filter 'B' already exists, are you sure you want to overwrite it with the "
             "filter 'A'?");
   EXPECT_EQ(GroupText(path, "Filters/B"), b);

   // yes: one rule of that name, the copy
   ms_session->UI().ClearCalls();
   ms_session->UI().AnswerText("B");
   ms_session->UI().AnswerYes();
   RunAll([](AppSession& s, wxDialog *dlg) {
      wxListBox *list = ListOf(dlg);
      ASSERT_TRUE(SelectListItem(s, list, 0));
      ASSERT_TRUE(ClickButton(s, dlg, 104));
      s.RunFor(300, true);
      EXPECT_EQ(strutil_joinArray(Shown(list), ':'), "A:B");
   });
   // B was stored with the word "b", so finding "a" shows that the contents came from A. The
   // quotes are part of the search, as a bare letter could match elsewhere in the program text.
   ZFilter_obj copy("B");
   EXPECT_TRUE(copy->GetDesc().GetProgram().Contains("\"a\"")) << copy->GetDesc().GetProgram();
}

// The name becomes part of a group path such as Filters/A, and the folder lists are written here
// with ':' between names, so neither a path nor a name with a colon will do.
TEST_F(FilterLists, CopyAndRenameAskAgainForANameThatCantBeARule)
{
   ASSERT_TRUE(StoreRule("A", "a"));
   SetFolderFilters("One", "A");
   const std::string before = GroupText(ms_session->Config().Path(), "Filters/A");
   // Each button takes two answers, a bad name and then a cancel when the question returns.
   // Without the cancel the second question would have no answer queued for it.
   ms_session->UI().AnswerText("x/../y");
   ms_session->UI().AnswerCancel();
   ms_session->UI().AnswerText("a:b");
   ms_session->UI().AnswerCancel();
   // OK is pressed, yet the result is false because neither button changed anything.
   EXPECT_FALSE(RunAll([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(SelectListItem(s, ListOf(dlg), 0));
      ASSERT_TRUE(ClickButton(s, dlg, 104));
      s.RunFor(300, true);
      ASSERT_TRUE(ClickButton(s, dlg, 103));
      s.RunFor(300, true);
      ClickButton(s, dlg, wxID_OK);
   }));
   const std::vector<UICall> inputs = Asked("input");
   ASSERT_EQ(inputs.size(), 4u);
   EXPECT_EQ(inputs[2].title, "Rename filter rule");
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "'x/../y' can't be the name of a filter"));
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "'a:b' can't be the name of a filter"));
   EXPECT_EQ(strutil_joinArray(Profile::GetFilterNames(), ':'), "A");
   EXPECT_EQ(GroupText(ms_session->Config().Path(), "Filters/A"), before);
   EXPECT_EQ(FolderFilters("One"), "A");
}

TEST_F(FilterLists, RenameRewritesEveryListInPlaceUnlessTheOverwriteIsDeclined)
{
   ASSERT_TRUE(StoreRule("A", "a"));
   ASSERT_TRUE(StoreRule("C", "c"));
   // C stands on both sides of A, so the result "C:B:C" shows that the new name takes the old
   // one's place and that the repeated entry survives.
   SetFolderFilters("One", "C:A:C");
   SetFolderFilters("Two", "A");

   ms_session->UI().AnswerText("B");
   EXPECT_TRUE(RunAll([](AppSession& s, wxDialog *dlg) {
      wxListBox *list = ListOf(dlg);
      ASSERT_TRUE(SelectListItem(s, list, 0));
      ASSERT_TRUE(ClickButton(s, dlg, 103));
      // The search is case sensitive. Waiting for the old name to go makes sure the list has been
      // refreshed before its contents are compared.
      ASSERT_TRUE(s.WaitUntil([&] { return list->FindString("A", true) == wxNOT_FOUND; },
                              3000, true));
      EXPECT_EQ(strutil_joinArray(Shown(list), ':'), "B:C");
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_FALSE(FilterExists("A"));
   EXPECT_TRUE(FilterExists("B"));
   EXPECT_EQ(FolderFilters("One"), "C:B:C");
   EXPECT_EQ(FolderFilters("Two"), "B");

   // B exists now: declining to overwrite it leaves everything
   ASSERT_TRUE(StoreRule("A", "a2"));
   // Only Work refers to the new A; One and Two already name B, so a rename carried out despite
   // the no would show in Work.
   SetFolderFilters("Work", "A");
   const std::string path = ms_session->Config().Path();
   const std::string b = GroupText(path, "Filters/B");
   ms_session->UI().AnswerText("B");
   ms_session->UI().AnswerNo();
   // Even with OK the result is false, since a declined rename counts as no change.
   EXPECT_FALSE(RunAll([](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(SelectListItem(s, ListOf(dlg), 0));
      ASSERT_TRUE(ClickButton(s, dlg, 103));
      s.RunFor(300, true);
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(FilterExists("A"));
   EXPECT_EQ(GroupText(path, "Filters/B"), b);
   EXPECT_EQ(FolderFilters("Work"), "A");
   EXPECT_EQ(FolderFilters("One"), "C:B:C");
}

TEST_F(FilterLists, DeleteLeavesTheFoldersLists)
{
   ASSERT_TRUE(StoreRule("A"));
   ASSERT_TRUE(StoreRule("B"));
   SetFolderFilters("One", "A:B");
   EXPECT_TRUE(RunAll([](AppSession& s, wxDialog *dlg) {
      wxListBox *list = ListOf(dlg);
      ASSERT_TRUE(SelectListItem(s, list, 0));
      ASSERT_TRUE(ClickButton(s, dlg, 101));
      EXPECT_TRUE(s.WaitUntil([&] { return list->GetCount() == 1; }, 3000, true));
      // Delete acts at once and asks nothing.
      EXPECT_TRUE(ms_session->UI().Calls().empty());
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_FALSE(FilterExists("A"));
   // The deleted rule's name stays in the list: "A:B", not "B".
   EXPECT_EQ(FolderFilters("One"), "A:B");
}

TEST_F(FilterLists, AFoldersRulesComeFirstCheckedAndOkStoresTheCheckedOnes)
{
   for ( const char *name : { "R1", "R2", "R3", "R4" } )
      ASSERT_TRUE(StoreRule(name, name));
   // The folder's order is deliberately not the alphabetical one, so R3, R1, R2, R4 can only come
   // from putting the folder's own rules first in their order and the unused ones after them.
   SetFolderFilters("One", "R3:R1");
   ZFolder_obj one(ZFolder::Get("One"));
   ASSERT_TRUE(one);
   // The reference is held until after the comparison below. While this object lives, no new one
   // can have its address, so a different pointer really means a rule built anew.
   FilterRule *compiled = GetFilterForFolder(one.Get());
   ASSERT_TRUE(compiled);

   DialogScript run(*ms_session, "Zelmarin: Configure filters for 'One'",
                    Ending([](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxCheckListBox>(dlg);
      ASSERT_TRUE(list);
      ASSERT_EQ(list->GetCount(), 4u);
      const char *order[] = { "R3", "R1", "R2", "R4" };
      for ( unsigned n = 0; n < 4; n++ )
      {
         EXPECT_EQ(list->GetString(n), order[n]);
         EXPECT_EQ(list->IsChecked(n), n < 2) << n;
      }
      Shot(s, "filter-list-folder", dlg);
      // R3 unchecked by a click on its box, R4 checked
      ASSERT_TRUE(ClickListItem(s, list, 0, 12));
      ASSERT_TRUE(s.WaitUntil([&] { return !list->IsChecked(0); }, 2000, true));
      ASSERT_TRUE(ClickListItem(s, list, 3, 12));
      ASSERT_TRUE(s.WaitUntil([&] { return list->IsChecked(3); }, 2000, true));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(ConfigureFiltersForFolder(one.Get(), ms_session->MainFrame()));
   EXPECT_TRUE(run.Ran());
   // Checked entries are stored from top to bottom: of R3, R1, R2, R4 with R3 cleared and R4
   // ticked, R1 and R4 remain.
   EXPECT_EQ(FolderFilters("One"), "R1:R4");
   FilterRule *again = GetFilterForFolder(one.Get());
   EXPECT_NE(again, compiled);
   SafeDecRef(again);
   compiled->DecRef();

   // no change: false, the list as it was
   DialogScript same(*ms_session, "Zelmarin: Configure filters for 'One'",
                     Ending([](AppSession& s, wxDialog *dlg) { ClickButton(s, dlg, wxID_OK); }));
   EXPECT_FALSE(ConfigureFiltersForFolder(one.Get(), ms_session->MainFrame()));
   EXPECT_TRUE(same.Ran());
   EXPECT_EQ(FolderFilters("One"), "R1:R4");
}

TEST_F(FilterLists, InsertPutsTheNewRuleAtTheSelectionAndCancelLeavesItUnused)
{
   ASSERT_TRUE(StoreRule("R1"));
   ASSERT_TRUE(StoreRule("R2"));
   SetFolderFilters("Two", "R1:R2");
   ZFolder_obj two(ZFolder::Get("Two"));

   DialogScript run(*ms_session, "Zelmarin: Configure filters for 'Two'",
                    Ending([](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxCheckListBox>(dlg);
      ASSERT_TRUE(list);
      ASSERT_TRUE(SelectListItem(s, list, 1));
      // With an empty argument NewRule types only the name and leaves the first row as it is.
      DialogScript rule(s, ONE_FILTER, NewRule("Inserted", wxString()));
      ASSERT_TRUE(ClickButton(s, dlg, 100));
      ASSERT_TRUE(s.WaitUntil([&] { return list->GetCount() == 3; }, 8000, true));
      // R2 was selected at index 1, so the new rule takes index 1 and R2 moves to 2.
      EXPECT_EQ(list->GetString(1), "Inserted");
      EXPECT_TRUE(list->IsChecked(1));
      EXPECT_EQ(list->GetString(2), "R2");
      Shot(s, "filter-list-folder-inserted", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_FALSE(ConfigureFiltersForFolder(two.Get(), ms_session->MainFrame()));
   EXPECT_TRUE(run.Ran());
   // The rule was stored by OK in its own dialog; Cancel on the list drops only the change to the
   // folder's list.
   EXPECT_TRUE(FilterExists("Inserted"));
   EXPECT_EQ(FolderFilters("Two"), "R1:R2");
}

TEST_F(FilterLists, FindingRulesForAFolderListsOnlySimpleCopiesAndMovesToIt)
{
   ZFolder_obj work(ZFolder::Get("Work"));
   ASSERT_TRUE(work);
   auto *frame = dynamic_cast<wxFrame *>(ms_session->MainFrame());
   ASSERT_TRUE(frame && frame->GetStatusBar());

   // none yet: the status bar says so
   ASSERT_TRUE(StoreRule("Elsewhere", "x", OAC_T_MoveTo, "Work2"));
   EXPECT_FALSE(FindFiltersForFolder(work.Get(), frame));
   EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
             "No filters copying messages to folder \"Work\" found.");

   ASSERT_TRUE(StoreRule("Moves", "x", OAC_T_MoveTo, "Work"));
   ASSERT_TRUE(StoreRule("Copies", "x", OAC_T_CopyTo, "Work"));
   // This rule moves to Work as well, but it is given as program text rather than settings, and so
   // must be absent from the list.
   ZFilter_obj typed("Typed");
   ZFilterDesc desc;
   desc.SetName("Typed");
   desc.SetProgram("if(size()>1){move(\"Work\");}");
   ASSERT_TRUE(typed->Set(desc));

   // a copy over a rule this list doesn't show asks all the same
   const std::string elsewhere = GroupText(ms_session->Config().Path(), "Filters/Elsewhere");
   ms_session->UI().AnswerText("Elsewhere");
   ms_session->UI().AnswerNo();
   DialogScript run(*ms_session, "Zelmarin: Filters copying messages to \"Work\"",
                    Ending([](AppSession& s, wxDialog *dlg) {
      wxListBox *list = ListOf(dlg);
      ASSERT_TRUE(list);
      EXPECT_EQ(strutil_joinArray(Shown(list), ':'), "Copies:Moves");
      Shot(s, "filter-list-found", dlg);
      // Entry 1 is "Moves", whose copy is then aimed at "Elsewhere".
      ASSERT_TRUE(SelectListItem(s, list, 1));
      ASSERT_TRUE(ClickButton(s, dlg, 104));
      s.RunFor(300, true);
      EXPECT_EQ(list->GetCount(), 2u);
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_TRUE(FindFiltersForFolder(work.Get(), frame));
   EXPECT_TRUE(run.Ran());
   ASSERT_EQ(Asked("yesno").size(), 1u);
   EXPECT_EQ(Asked("yesno")[0].box, "FilterOverwrite");
   EXPECT_EQ(GroupText(ms_session->Config().Path(), "Filters/Elsewhere"), elsewhere);
}

// What the accessibility layer does for a screen reader's "click": GTK's own
// activation of the widget, which no modal grab holds back.
// (looked up at run time: the toolkit's library is the windows' own)
void gtk_widget_activate(void *widget)
{
   using Fn = int (*)(void *);
   // Looked up once and kept. The function around it has C++ linkage, so its symbol differs from
   // the plain C name searched for here and the lookup can't return the wrapper itself.
   static Fn fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "gtk_widget_activate"));
   ASSERT_TRUE(fn && widget);
   fn(widget);
}

TEST_F(FilterLists, CancelWithARuleOpenEndsTheRuleFirstAndTheProgramGoesOn)
{
   // Set inside the nested modal loops and checked after both have ended, so they belong to the
   // test and the scripts capture them by reference.
   bool ruleShown = false, ruleEnded = false, allEnded = false;
   DialogScript all(*ms_session, ALL_FILTERS, [&](AppSession& s, wxDialog *dlg) {
      DialogScript rule(s, ONE_FILTER, [&](AppSession& s2, wxDialog *one) {
         ruleShown = true;
         Shot(s2, "filter-rule-over-rules", one);
         // Add behind the rule's dialog: refused
         gtk_widget_activate(dlg->FindWindow(100)->GetHandle());
         s2.RunFor(400, true);
         // Cancel behind it: the rule's dialog goes first
         gtk_widget_activate(dlg->FindWindow(wxID_CANCEL)->GetHandle());
         // Waits inside the rule's own script, so it can see that dialog leave its modal state
         // before the script returns.
         ruleEnded = s2.WaitUntil([&] { return !one->IsModal(); }, 3000, true);
      });
      ClickButton(s, dlg, 100);
      EXPECT_TRUE(rule.Ran());
      // then the Cancel comes back to its own dialog
      allEnded = s.WaitUntil([&] { return !dlg->IsModal(); }, 3000, true);
      // A fallback: if the Cancel never arrives, the list is ended here, as otherwise the call
      // below would not return and the failed check would not be reported.
      if ( dlg->IsModal() )
         dlg->EndModal(wxID_CANCEL);
   });
   EXPECT_FALSE(ConfigureAllFilters(ms_session->MainFrame()));
   EXPECT_TRUE(all.Ran());
   EXPECT_TRUE(ruleShown);
   EXPECT_TRUE(ruleEnded);
   EXPECT_TRUE(allEnded);
   // Neither the Add behind the open dialog nor the rule that was cancelled left anything stored.
   EXPECT_TRUE(Profile::GetFilterNames().empty());

   // and the main frame's menu commands are answered: the same menu item
   // opens the rules again
   wxMenuItem *item = ms_session->MainFrame()->GetMenuBar()->FindItem(170);
   ASSERT_TRUE(item);
   DialogScript again(*ms_session, ALL_FILTERS, [](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_CANCEL);
   });
   gtk_widget_activate(item->GetMenuItem());
   // The script closes the reopened list by Cancel; the wait gives the menu command time to bring
   // it up.
   EXPECT_TRUE(ms_session->WaitUntil([&] { return again.Ran(); }, 8000));
   ms_session->RunFor(300);
   EXPECT_FALSE(FindTopLevelByTitle(ALL_FILTERS));
}
