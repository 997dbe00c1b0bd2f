// The columns, sorting and threading dialogs, driven by clicks and keys: what
// they hand back to the folder view and what they write into the profile.
// before X11's macros
#include "Options.h"
#include "Profile.h"

#include "../commonwin/CommonWinTest.h"

#include "gui/folderview/FolderSortThreadDialogs.h"
#include "gui/folderview/wxFolderViewColumnsDialog.h"

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>

using namespace zmtest;

namespace
{

// Every test gets a profile created empty for it and removed afterwards, so an entry found there
// once a dialog has closed was written by that dialog or by the test itself. The column tests keep
// their data in Columns instead and leave the profile alone.
class ViewDialogs : public CommonWinSuite
{
protected:
   void SetUp() override
   {
      Config()->DeleteGroup("/Profiles/ViewDlgTest");
      profile = Profile::CreateProfile("ViewDlgTest");
      ASSERT_TRUE(profile);
   }
   void TearDown() override
   {
      if ( profile )
         profile->DecRef();
      Config()->DeleteGroup("/Profiles/ViewDlgTest");
   }

   // Gives -99 when the profile has no entry of its own under the key. That keeps "not written"
   // apart from a stored 0, which is what an unticked box writes.
   long Own(const char *key) const { return profile->readOwnEntry(key, -99); }

   Profile *profile = nullptr;
};

const char *const COLUMNS_TITLE = "Zelmarin: Configure columns for 'INBOX'";
const char *const SORT_TITLE = "Zelmarin: Message sorting";
const char *const THREAD_TITLE = "Zelmarin: Message threading";

std::vector<int> Ints(const wxArrayInt& a) { return std::vector<int>(a.begin(), a.end()); }
std::vector<wxString> Strings(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

// Moves the keyboard focus within the shown dialog. GiveFocus() shows the
// dialog again, which fills it anew from its data: only for the first focus.
void FocusOn(AppSession& s, wxWindow *window)
{
   window->SetFocus();
   s.WaitUntil([window] { return wxWindow::FindFocus() == window; }, 3000, true);
}

// selects the list's item by keys, as a person steps through it
void SelectItem(AppSession& s, wxCheckListBox *list, int n)
{
   FocusOn(s, list);
   wxUIActionSimulator sim;
   // Home gives a known start, item 0, so n presses of Down end on item n whatever was selected
   // before: for n = 3, Home and three Downs. The pause after each key lets the list handle it
   // before the next.
   sim.Char(WXK_HOME);
   s.RunFor(100, true);
   for ( int i = 0; i < n; i++ )
   {
      sim.Char(WXK_DOWN);
      s.RunFor(100, true);
   }
   s.WaitUntil([&] { return list->GetSelection() == n; }, 2000, true);
}

// The arguments of the columns dialog. Entry i of names, status and widths speaks of the same
// column; the dialog edits the arrays in place, so one object serves one call of Show().
struct Columns
{
   Columns()
   {
      for ( const char *n : { "Status", "Date", "Subject", "From" } )
         names.push_back(n);
      // 1 is a shown column, 0 a hidden one. "From" is hidden and so has no width, -1 below.
      for ( int n : { 1, 1, 1, 0 } )
         status.push_back(n);
      for ( int w : { 30, 80, 250, -1 } )
         widths.push_back(w);
   }
   bool Show() { return ShowFolderViewColumnDialog("INBOX", &names, &status, &widths,
                                                   &asDefault, nullptr); }

   wxArrayString names;
   wxArrayInt status, widths;
   // Starts as true so that a false found after the call was put there by the dialog function.
   bool asDefault = true;
};

} // anonymous namespace

// OK without a change answers false, yet the widths do not come back as they went in: the hidden
// column's entry is dropped, { 30, 80, 250, -1 } becoming { 30, 80, 250 }. The names and status
// keep all four, so the widths then line up with the ticked columns only.
TEST_F(ViewDialogs, ColumnsOkUntouchedGivesCheckedWidthsInListOrderAndFalse)
{
   Columns cols;
   // Set up before Show(), which returns only when the dialog is closed: the lambda works the
   // dialog from inside that call. Ran() at the end catches a dialog that never came up.
   DialogScript run(Session(), COLUMNS_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *cd = dynamic_cast<wxFolderViewColumnsDialog *>(dlg);
      ASSERT_TRUE(cd);
      // the hidden column's row is disabled, the others are not
      EXPECT_TRUE(cd->GetSpinAt(0)->IsEnabled());
      EXPECT_FALSE(cd->GetSpinAt(3)->IsEnabled());
      // the list of columns lies whole in its box, above the widths' box
      std::vector<wxRect> boxes;
      wxRect list;
      // The children come in the order of their creation, which makes boxes[0] the columns' box
      // and boxes[1] the widths'. The rectangles can be compared because boxes and list are
      // children of the same parent.
      for ( wxWindow *child : dlg->GetChildren() )
      {
         if ( dynamic_cast<wxStaticBox *>(child) )
            boxes.push_back(child->GetRect());
         else if ( dynamic_cast<wxCheckListBox *>(child) )
            list = child->GetRect();
      }
      ASSERT_EQ(boxes.size(), 2u);
      ASSERT_FALSE(list.IsEmpty());
      EXPECT_TRUE(boxes[0].Contains(list)) << list.GetBottom() << " " << boxes[0].GetBottom();
      EXPECT_FALSE(boxes[1].Intersects(list));
      Shot(s, "columns-dialog", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_FALSE(cols.Show());
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(Ints(cols.widths), std::vector<int>({ 30, 80, 250 }));
   EXPECT_EQ(Strings(cols.names),
             std::vector<wxString>({ "Status", "Date", "Subject", "From" }));
   EXPECT_EQ(Ints(cols.status), std::vector<int>({ 1, 1, 1, 0 }));
   EXPECT_FALSE(cols.asDefault);
}

// Follows each width through the moves. Status Date Subject From becomes Date Subject Status From
// after two steps down, then Date Subject From Status; the widths 30, 80 and 250 go along, and
// "From" is ticked and set to 140, giving 80, 250, 140, 30.
TEST_F(ViewDialogs, ColumnsUpAndDownKeepEachWidthWithItsColumn)
{
   Columns cols;
   DialogScript run(Session(), COLUMNS_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindByName<wxCheckListBox>("listBox", dlg);
      wxWindow *up = dlg->FindWindow(1000), *down = dlg->FindWindow(1001);
      ASSERT_TRUE(list && up && down);
      GiveFocus(s, dlg);
      // "Status" down twice, then "From" up once: Date Subject From Status
      SelectItem(s, list, 0);
      ClickIn(s, down);
      // No new selection is needed: it moves with the column, so the second click takes "Status"
      // from row 1 to row 2.
      ClickIn(s, down);
      SelectItem(s, list, 3);
      ClickIn(s, up);
      ASSERT_EQ(list->GetString(2), "From");
      // tick "From" and give it a width of its own; the keys move GTK's
      // cursor, which Space ticks, to the item
      SelectItem(s, list, 2);
      wxUIActionSimulator sim;
      sim.Char(WXK_SPACE);
      s.RunFor(150, true);
      auto *cd = dynamic_cast<wxFolderViewColumnsDialog *>(dlg);
      wxSpinCtrl *spinFrom = cd->GetSpinAt(2);
      EXPECT_TRUE(spinFrom->IsEnabled());
      FocusOn(s, spinFrom);
      // Ctrl+A selects the old number so that typing replaces it. Tab leaves the field, upon which
      // the control takes over the typed text.
      sim.Char('a', wxMOD_CONTROL);
      sim.Text("140");
      sim.Char(WXK_TAB);
      s.RunFor(200, true);
      Shot(s, "columns-dialog-moved", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(cols.Show());
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(Strings(cols.names),
             std::vector<wxString>({ "Date", "Subject", "From", "Status" }));
   EXPECT_EQ(Ints(cols.status), std::vector<int>({ 1, 1, 1, 1 }));
   EXPECT_EQ(Ints(cols.widths), std::vector<int>({ 80, 250, 140, 30 }));
}

// Reset is answered with an empty widths array and true, while the ticks stay as they were. The
// box is clicked three times, on, off and on again, so it is ticked when OK is pressed.
TEST_F(ViewDialogs, ColumnsResetDisablesTheRowsAndReturnsNoWidths)
{
   Columns cols;
   DialogScript run(Session(), COLUMNS_TITLE, [&](AppSession& s, wxDialog *dlg) {
      auto *cd = dynamic_cast<wxFolderViewColumnsDialog *>(dlg);
      wxWindow *def = dlg->FindWindow(wxFolderViewColumnsDialog::Check_Default);
      wxWindow *reset = dlg->FindWindow(wxFolderViewColumnsDialog::Check_Reset);
      ASSERT_TRUE(cd && def && reset);
      ClickIn(s, reset);
      for ( size_t n = 0; n < 4; n++ )
         EXPECT_FALSE(cd->GetSpinAt(n)->IsEnabled()) << n;
      EXPECT_FALSE(def->IsEnabled());
      Shot(s, "columns-dialog-reset", dlg);
      // unticking gives both back
      ClickIn(s, reset);
      EXPECT_TRUE(def->IsEnabled());
      EXPECT_TRUE(cd->GetSpinAt(1)->IsEnabled());
      ClickIn(s, reset);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(cols.Show());
   EXPECT_TRUE(run.Ran());
   EXPECT_TRUE(cols.widths.empty());
   EXPECT_FALSE(cols.asDefault);
   EXPECT_EQ(Ints(cols.status), std::vector<int>({ 1, 1, 1, 0 }));
}

// Ticking the default box counts as a change by itself: the columns are untouched, but OK answers
// true. It also locks the reset box, just as the reset locks this one in the test above.
TEST_F(ViewDialogs, ColumnsSaveAsDefaultAloneAnswersTrueAndCancelFalse)
{
   for ( bool ok : { true, false } )
   {
      SCOPED_TRACE(ok);
      Columns cols;
      DialogScript run(Session(), COLUMNS_TITLE, [&](AppSession& s, wxDialog *dlg) {
         wxWindow *def = dlg->FindWindow(wxFolderViewColumnsDialog::Check_Default);
         wxWindow *reset = dlg->FindWindow(wxFolderViewColumnsDialog::Check_Reset);
         ASSERT_TRUE(def && reset);
         ClickIn(s, def);
         EXPECT_FALSE(reset->IsEnabled());
         ClickButton(s, dlg, ok ? wxID_OK : wxID_CANCEL);
      });
      EXPECT_EQ(cols.Show(), ok);
      EXPECT_TRUE(run.Ran());
      if ( ok )
      {
         EXPECT_TRUE(cols.asDefault);
         EXPECT_EQ(Ints(cols.widths), std::vector<int>({ 30, 80, 250 }));
      }
      else
         EXPECT_EQ(Ints(cols.widths), std::vector<int>({ 30, 80, 250, -1 }));
   }
}

// The missing pointer is asDefault. No DialogScript is set up, so the call has to return before it
// shows a dialog that nobody would close.
TEST_F(ViewDialogs, ColumnsRefuseNullArrays)
{
   ClearAsserts();
   wxArrayString names;
   wxArrayInt status, widths;
   EXPECT_FALSE(ShowFolderViewColumnDialog("INBOX", &names, &status, &widths, nullptr,
                                           nullptr));
   const std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL pointer in ShowFolderViewColumnDialog");
   EXPECT_EQ(guard.Ended(), 0);
}

namespace
{

// clicks the tick of a box whose label stands left of it, where a person clicks
void ClickTick(AppSession& s, wxCheckBox *box)
{
   const wxRect r = box->GetScreenRect();
   wxUIActionSimulator sim;
   // Six pixels in from the right edge at half height: a box at x 100 that is 200 wide ends at 299
   // and is clicked at 293.
   sim.MouseMove(r.GetRight() - 6, r.y + r.height / 2);
   s.RunFor(50, true);
   sim.MouseClick();
   s.RunFor(150, true);
}

struct SortCase
{
   const char *what;
   // 0 means that no entry is written beforehand, not that a 0 is stored.
   long stored;
   // per row: choice position, -1 to leave the row alone; reversed
   int rows[2];
   bool reverse[2];
   bool toggleServer;
   long expectOrder;       // -99: none
   long expectServer;      // -99: not written
   bool expectResult;
};

// picks the choice's item by keys from the top
void PickChoice(AppSession& s, wxChoice *choice, int pos)
{
   FocusOn(s, choice);
   wxUIActionSimulator sim;
   // a GTK combo opens its menu on space; Home and Down then walk it
   sim.Char(WXK_SPACE);
   s.RunFor(300, true);
   sim.Char(WXK_HOME);
   s.RunFor(100, true);
   for ( int i = 0; i < pos; i++ )
   {
      sim.Char(WXK_DOWN);
      s.RunFor(100, true);
   }
   sim.Char(WXK_RETURN);
   s.WaitUntil([&] { return choice->GetSelection() == pos; }, 2000, true);
}

} // anonymous namespace

TEST_F(ViewDialogs, SortingPacksTheRowsAndWritesOnlyWhatChanged)
{
   // Each row takes four bits, the first row the lowest: twice the choice's position, plus 1 if
   // reversed. Date reversed then subject is 1 * 2 + 1 = 3 and 2 * 2 = 4, so 3 + 4 * 16 = 67;
   // natural then size is 0 and 6 * 2 = 12, so 12 * 16 = 192.
   const SortCase cases[] =
   {
      { "nothing", 0, { -1, -1 }, { false, false }, false, -99, -99, false },
      { "date reversed then subject", 0, { 1, 2 }, { true, false }, false, 67, -99, true },
      { "natural then size", 0, { 0, 6 }, { false, false }, false, 192, -99, true },
      // the stored order stays as it was
      { "server box alone", 67, { -1, -1 }, { false, false }, true, 67, 0, true },
   };
   for ( const SortCase& t : cases )
   {
      SCOPED_TRACE(t.what);
      Config()->DeleteGroup("/Profiles/ViewDlgTest");
      if ( t.stored )
         profile->writeEntry(GetOptionName(ZOPT_SortMessagesBy), t.stored);
      std::vector<int> shown;
      DialogScript run(Session(), SORT_TITLE, [&](AppSession& s, wxDialog *dlg) {
         ASSERT_TRUE(FindChildOf<wxChoice>(dlg, 4));
         GiveFocus(s, dlg);
         for ( int n = 0; n < 5; n++ )
            shown.push_back(FindChildOf<wxChoice>(dlg, n)->GetSelection());
         for ( int n = 0; n < 2; n++ )
         {
            if ( t.rows[n] >= 0 )
               PickChoice(s, FindChildOf<wxChoice>(dlg, n), t.rows[n]);
            if ( t.reverse[n] )
               ClickIn(s, FindChildOf<wxCheckBox>(dlg, n));
         }
         if ( t.toggleServer )
            ClickIn(s, FindChildOf<wxCheckBox>(dlg, 5));
         Shot(s, std::string("sort-dialog-") + (t.expectResult ? "changed" : "unchanged"),
              dlg);
         ClickButton(s, dlg, wxID_OK);
      });
      EXPECT_EQ(ConfigureSortOrder(profile, nullptr), t.expectResult);
      EXPECT_TRUE(run.Ran());
      // a stored 67 shows Date, Subject, then natural order
      if ( t.stored == 67 )
         EXPECT_EQ(shown, std::vector<int>({ 1, 2, 0, 0, 0 }));
      else
         EXPECT_EQ(shown, std::vector<int>({ 0, 0, 0, 0, 0 }));
      // The server box is ticked while nothing is stored, so one click on it writes 0.
      EXPECT_EQ(Own("SortOnServer"), t.expectServer);
      EXPECT_EQ(Own("SortMessagesBy"), t.expectOrder);
   }
}

TEST_F(ViewDialogs, SortingCancelWritesNothing)
{
   DialogScript run(Session(), SORT_TITLE, [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, dlg);
      PickChoice(s, FindChildOf<wxChoice>(dlg, 0), 3);
      ClickIn(s, FindChildOf<wxCheckBox>(dlg, 5));
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_FALSE(ConfigureSortOrder(profile, nullptr));
   EXPECT_TRUE(run.Ran());
   EXPECT_EQ(Own("SortMessagesBy"), -99);
   EXPECT_EQ(Own("SortOnServer"), -99);
}

TEST_F(ViewDialogs, ThreadingServerBoxSwitchesTheOthersAndOnlyChangesAreWritten)
{
   // nothing changed: nothing written, false
   DialogScript unchanged(Session(), THREAD_TITLE, [&](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_FALSE(ConfigureThreading(profile, nullptr));
   EXPECT_TRUE(unchanged.Ran());
   for ( const char *key : { "ThreadOnServer", "ThreadByRefOnly",
                             "GatherSubjectsWhenThreading", "BreakThreadIfSubjectChanges" } )
      EXPECT_EQ(Own(key), -99) << key;

   // server off, a subject box changed, server on again: both written
   DialogScript changed(Session(), THREAD_TITLE, [&](AppSession& s, wxDialog *dlg) {
      // the panel holds the boxes, in the order they are shown
      std::vector<wxCheckBox *> boxes;
      // A std::function because the lambda calls itself. It goes depth first and so collects the
      // boxes in creation order: 0 is the server box, 1 references only, 2 gathering by subject,
      // which the entries written at the end bear out.
      std::function<void(wxWindow *)> walk = [&](wxWindow *w) {
         for ( wxWindow *child : w->GetChildren() )
         {
            if ( auto *cb = dynamic_cast<wxCheckBox *>(child) )
               boxes.push_back(cb);
            walk(child);
         }
      };
      walk(dlg);
      ASSERT_EQ(boxes.size(), 4u);
      EXPECT_TRUE(boxes[0]->GetValue());
      EXPECT_TRUE(boxes[1]->IsEnabled());
      EXPECT_FALSE(boxes[2]->IsEnabled());
      EXPECT_FALSE(boxes[3]->IsEnabled());
      Shot(s, "threading-dialog", dlg);
      ClickTick(s, boxes[0]);
      Shot(s, "threading-dialog-local", dlg);
      EXPECT_FALSE(boxes[1]->IsEnabled());
      EXPECT_TRUE(boxes[2]->IsEnabled());
      EXPECT_TRUE(boxes[3]->IsEnabled());
      ClickTick(s, boxes[2]);
      EXPECT_FALSE(boxes[2]->GetValue());
      // The second click brings the server box back to its first state, which is why
      // ThreadOnServer must stay unwritten below.
      ClickTick(s, boxes[0]);
      // disabled, but keeps its tick
      EXPECT_FALSE(boxes[2]->IsEnabled());
      EXPECT_FALSE(boxes[2]->GetValue());
      ClickTick(s, boxes[1]);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ConfigureThreading(profile, nullptr));
   EXPECT_TRUE(changed.Ran());
   EXPECT_EQ(Own("ThreadOnServer"), -99);
   EXPECT_EQ(Own("ThreadByRefOnly"), 1);
   // Written although its box is disabled when OK is pressed: the value counts, not whether the
   // box can be used.
   EXPECT_EQ(Own("GatherSubjectsWhenThreading"), 0);
   EXPECT_EQ(Own("BreakThreadIfSubjectChanges"), -99);
}


