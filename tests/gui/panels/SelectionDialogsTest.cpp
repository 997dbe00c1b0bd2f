// Choosing from lists: ticked items of the multiple choice, the ordered list's
// moves, additions and its answer when nothing changed.
// before X11's macros
#include "Options.h"

#include "PanelTest.h"

#include "gui/dialogs/SelectionDialogs.h"

#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

using namespace zmtest;

namespace
{

// Runs the list dialogs with simulated keys and clicks, then compares the function's answer with
// what is left in the arrays passed in. Each script is set up before the modal call it serves. The
// multiple choice hands back ticked indices on OK and leaves the caller's array alone on Cancel.
// The ordered list keeps strings and tick states in parallel arrays and answers true when the
// order or a tick changed. Keys go to the focused window, so the scripts give the list the focus
// first. The adding test shows a derived dialog directly, to reach HasChanges().
class SelectionDialogs : public PanelSuite
{
};

wxCheckListBox *ListOf(wxDialog *dlg)
{
   return FindByName<wxCheckListBox>("listBox", dlg);
}

// presses the key in the list, which has the focus
void Key(AppSession& s, wxWindow *win, int key, int modifiers = 0)
{
   // The simulator types into whatever has the focus; the window passed in does not direct the
   // key. That is why calls that pass the dialog still reach the list.
   wxUIActionSimulator sim;
   sim.Char(key, modifiers);
   s.RunFor(150, true);
   (void)win;
}

const char *const MULTI_TITLE = "Pick some";
// The callers pass just "Order them"; the dialog is found under the prefixed title, while the
// multiple choice is found under the title as passed.
const char *const ORDER_TITLE = "Zelmarin: Order them";

} // anonymous namespace

TEST_F(SelectionDialogs, SingleChoiceStartsAtTheFirstAndCancelGivesMinusOne)
{
   const wxString items[] = { "one", "two", "three" };
   const wxArrayString choices(3, items);
   for ( bool ok : { true, false } )
   {
      SCOPED_TRACE(ok);
      // Neither a valid index nor the -1 of an empty selection, so a script that did not run
      // cannot look like a result.
      int first = -2;
      DialogScript run(Session(), "Pick one", [&](AppSession& s, wxDialog *dlg) {
         auto *list = FindChildOf<wxListBox>(dlg);
         ASSERT_TRUE(list);
         first = list->GetSelection();
         GiveFocus(s, list);
         // Two steps down from index 0 reach index 2. The same moves are made before Cancel, which
         // shows that -1 comes back in spite of a changed selection.
         Key(s, list, WXK_DOWN);
         Key(s, list, WXK_DOWN);
         ClickButton(s, dlg, ok ? wxID_OK : wxID_CANCEL);
      });
      EXPECT_EQ(ZDialog_GetSelection("Choose", "Pick one", choices, nullptr), ok ? 2 : -1);
      EXPECT_TRUE(run.Ran());
      EXPECT_EQ(first, 0);
   }
}

TEST_F(SelectionDialogs, NothingToChooseShowsNothing)
{
   wxArrayInt sel;
   sel.push_back(3);
   wxSize size = wxDefaultSize;
   // No script is set up, because an empty list must return without opening a dialog that would
   // wait for an answer.
   EXPECT_EQ(ZDialog_GetSelections("Choose", MULTI_TITLE, wxArrayString(), &sel, nullptr,
                                   "", size), 0u);
   EXPECT_EQ(guard.Ended(), 0);

   // Drops earlier reports, so that the single one counted below belongs to the call with the null
   // selections pointer.
   ClearAsserts();
   wxArrayString some;
   some.push_back("one");
   EXPECT_EQ(ZDialog_GetSelections("Choose", MULTI_TITLE, some, nullptr, nullptr, "", size),
             0u);
   const std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "selections pointer can't be NULL");
}

TEST_F(SelectionDialogs, TickedItemsComeBackAscendingAndTheRememberedSizeWins)
{
   wxConfigBase *config = Config();
   config->DeleteGroup("/Frames/PickTest");
   // The saved geometry is found through the name "PickTest" given to the call. It competes with
   // the 200 by 200 passed as size, and the dialog must come up as 420 by 380.
   config->Write("/Frames/PickTest/XPos", 30L);
   config->Write("/Frames/PickTest/YPos", 40L);
   config->Write("/Frames/PickTest/Width", 420L);
   config->Write("/Frames/PickTest/Height", 380L);

   const wxString items[] = { "one", "two", "three", "four" };
   wxArrayString choices(4, items);
   wxArrayInt sel;
   sel.push_back(2);
   wxSize size(200, 200);

   wxSize shown;
   DialogScript run(Session(), MULTI_TITLE, [&](AppSession& s, wxDialog *dlg) {
      shown = dlg->GetSize();
      wxCheckListBox *list = ListOf(dlg);
      ASSERT_TRUE(list);
      EXPECT_TRUE(list->IsChecked(2));
      GiveFocus(s, list);
      // the first item is selected: tick it, then the last one
      Key(s, list, WXK_SPACE);
      // Item 2 was ticked from the start and item 0 just now. Three steps down go from 0 to 3,
      // where Space ticks the last one: 0, 2 and 3, in list order and not in the order of ticking.
      Key(s, list, WXK_DOWN);
      Key(s, list, WXK_DOWN);
      Key(s, list, WXK_DOWN);
      Key(s, list, WXK_SPACE);
      Shot(s, "multiple-choice-ticked", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_EQ(ZDialog_GetSelections("Choose some", MULTI_TITLE, choices, &sel, nullptr,
                                   "PickTest", size), 3u);
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(std::vector<int>(sel.begin(), sel.end()), std::vector<int>({ 0, 2, 3 }));
   EXPECT_EQ(shown, wxSize(420, 380));

   // Cancel: 0, the indices as they were
   sel.clear();
   sel.push_back(1);
   DialogScript cancel(Session(), MULTI_TITLE, [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, ListOf(dlg));
      // Changes a tick before cancelling; otherwise an untouched array would prove nothing.
      Key(s, dlg, WXK_SPACE);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_EQ(ZDialog_GetSelections("Choose some", MULTI_TITLE, choices, &sel, nullptr,
                                   "PickTest", size), 0u);
   EXPECT_EQ(std::vector<int>(sel.begin(), sel.end()), std::vector<int>({ 1 }));
}

TEST_F(SelectionDialogs, MovesKeepCheckMarkAndSelectionAndStopAtTheEnds)
{
   const wxString items[] = { "alpha", "beta", "gamma" };
   wxArrayString choices(3, items);
   wxArrayInt status;
   // Only "alpha" starts ticked, so its tick can be followed as it moves.
   for ( int n : { 1, 0, 0 } )
      status.push_back(n);

   DialogScript run(Session(), ORDER_TITLE, [&](AppSession& s, wxDialog *dlg) {
      wxCheckListBox *list = ListOf(dlg);
      ASSERT_TRUE(list);
      wxWindow *up = dlg->FindWindow(1000), *down = dlg->FindWindow(1001);
      ASSERT_TRUE(up && down);
      // nothing selected: neither moves
      EXPECT_FALSE(up->IsEnabled());
      EXPECT_FALSE(down->IsEnabled());

      // select "alpha": the first cannot go up
      GiveFocus(s, list);
      Key(s, list, WXK_HOME);
      // The key takes effect through the event loop. A timeout is not checked here; the assertion
      // that follows reports it.
      s.WaitUntil([&] { return list->GetSelection() == 0; }, 2000, true);
      ASSERT_EQ(list->GetSelection(), 0);
      EXPECT_FALSE(up->IsEnabled());
      // Clicked although disabled, to show that the order stays as it is.
      ClickIn(s, up);
      EXPECT_EQ(list->GetString(0), "alpha");

      // From alpha, beta, gamma the first click gives beta, alpha, gamma and the second beta,
      // gamma, alpha. The third is refused at the end, and one click up leaves beta, alpha, gamma.
      // The selection has to follow the item, or the second click would move another one.
      ClickIn(s, down);
      EXPECT_EQ(list->GetString(1), "alpha");
      EXPECT_TRUE(list->IsChecked(1));
      EXPECT_FALSE(list->IsChecked(0));
      EXPECT_EQ(list->GetSelection(), 1);
      ClickIn(s, down);
      EXPECT_EQ(list->GetString(2), "alpha");
      EXPECT_EQ(list->GetSelection(), 2);
      // the last cannot go down
      EXPECT_FALSE(down->IsEnabled());
      ClickIn(s, down);
      EXPECT_EQ(list->GetString(2), "alpha");
      ClickIn(s, up);
      EXPECT_EQ(list->GetString(1), "alpha");
      EXPECT_TRUE(list->IsChecked(1));
      Shot(s, "order-dialog-moved", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   // Both arrays are rewritten together: the tick that was at index 0 is now at index 1, next to
   // "alpha".
   EXPECT_TRUE(ZDialog_GetSelectionsInOrder("The list", "Order them", &choices, &status,
                                            "OrderTest", nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(std::vector<wxString>(choices.begin(), choices.end()),
             std::vector<wxString>({ "beta", "alpha", "gamma" }));
   EXPECT_EQ(std::vector<int>(status.begin(), status.end()), std::vector<int>({ 0, 1, 0 }));
}

TEST_F(SelectionDialogs, OkWithoutChangeAnswersFalseAndLeavesTheArrays)
{
   const wxString items[] = { "alpha", "beta" };
   wxArrayString choices(2, items);
   wxArrayInt status;
   status.push_back(0);        // one state short: the missing one is unticked

   DialogScript run(Session(), ORDER_TITLE, [&](AppSession& s, wxDialog *dlg) {
      wxCheckListBox *list = ListOf(dlg);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->GetCount(), 2u);
      EXPECT_FALSE(list->IsChecked(1));
      // selecting alone is no change
      GiveFocus(s, list);
      Key(s, list, WXK_HOME);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_FALSE(ZDialog_GetSelectionsInOrder("The list", "Order them", &choices, &status,
                                             "OrderTest", nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(choices.size(), 2u);
   // Still a single state: the one assumed for "beta" is not written back when the answer is
   // false.
   EXPECT_EQ(std::vector<int>(status.begin(), status.end()), std::vector<int>({ 0 }));

   // ticking an item is a change
   DialogScript tick(Session(), ORDER_TITLE, [&](AppSession& s, wxDialog *dlg) {
      // Home selects "alpha" and Space ticks it. With a real change the states come back complete,
      // one for each string, so the array grows from { 0 } to { 1, 0 }.
      GiveFocus(s, ListOf(dlg));
      Key(s, dlg, WXK_HOME);
      Key(s, dlg, WXK_SPACE);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ZDialog_GetSelectionsInOrder("The list", "Order them", &choices, &status,
                                            "OrderTest", nullptr));
   EXPECT_EQ(std::vector<int>(status.begin(), status.end()), std::vector<int>({ 1, 0 }));
}

namespace
{

// an ordered list that lets the user add entries
class AddingDialog : public wxSelectionsOrderDialog
{
public:
   AddingDialog()
      : wxSelectionsOrderDialog(nullptr, "Entries", "Order them", "OrderAddTest",
                                wxSelectionsOrderDialog_AllowAdd) { }

   // wxWidgets calls this when the dialog is initialised for showing. It supplies the one unticked
   // entry that the test then tries to add again.
   bool TransferDataToWindow() override
   {
      m_checklstBox->Clear();
      m_checklstBox->Append("abc");
      return true;
   }
   // Returning true lets OK close the dialog; there is nothing to copy, as the test looks at the
   // controls themselves.
   bool TransferDataFromWindow() override { return true; }
};

} // anonymous namespace

TEST_F(SelectionDialogs, AddingRefusesTheSameTextButNotAnotherCase)
{
   ErrorRecorder log;
   DialogScript run(Session(), ORDER_TITLE, [&](AppSession& s, wxDialog *dlg) {
      wxCheckListBox *list = ListOf(dlg);
      auto *text = dynamic_cast<wxTextCtrl *>(dlg->FindWindow(1003));
      wxWindow *add = dlg->FindWindow(1002);
      ASSERT_TRUE(list && text && add);
      s.RunFor(200, true);
      EXPECT_FALSE(add->IsEnabled());

      TypeText(s, text, "abc", true);
      s.RunFor(200, true);
      EXPECT_TRUE(add->IsEnabled());
      // Return in the text field tries to add just as the button does. The entry exists already,
      // so the count stays at 1 and the refusal goes to the log.
      Key(s, text, WXK_RETURN);
      EXPECT_EQ(list->GetCount(), 1u);

      // Makes the new text replace what the field still holds instead of being added to it.
      text->SelectAll();
      TypeText(s, text, "ABC", true);
      ClickIn(s, add);
      // Stops here on failure, since the next checks read index 1. The new entry is expected at
      // the end and already ticked.
      ASSERT_EQ(list->GetCount(), 2u);
      EXPECT_EQ(list->GetString(1), "ABC");
      EXPECT_TRUE(list->IsChecked(1));
      Shot(s, "order-dialog-added", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   AddingDialog dlg;
   EXPECT_EQ(dlg.ShowModal(), wxID_OK);
   EXPECT_TRUE(run.Ran());
   // The whole log is compared, so this also shows that adding "ABC" raised no message.
   EXPECT_EQ(log.all, "The string \"abc\" is already present in the list.\n");
   // adding is no change of the order
   EXPECT_FALSE(dlg.HasChanges());
}
