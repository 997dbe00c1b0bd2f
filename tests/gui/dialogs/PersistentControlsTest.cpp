// Controls that remember their state: changed by input, destroyed, made again and
// restored, with the stored forms read back from the configuration file and the
// configuration's current group never moved.
#include "AppSession.h"
#include "ConfigFixture.h"

#include "Profile.h"
#include "gui/dialogs/PersistentControls.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <memory>

namespace
{

// what the configuration file holds now
std::unique_ptr<wxFileConfig> Stored(zmtest::AppSession& session)
{
   Profile::FlushAll();
   return std::make_unique<wxFileConfig>(wxString(), wxString(),
                                         session.Config().Path(), wxString(),
                                         wxCONFIG_USE_LOCAL_FILE);
}

class ControlsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      // whatever the windows do, relative keys of others must keep their meaning
      wxConfigBase::Get()->SetPath("/Elsewhere");
   }

   void TearDown() override
   {
      if ( session.IsRunning() )
      {
         EXPECT_EQ(wxConfigBase::Get()->GetPath(), "/Elsewhere");
         wxConfigBase::Get()->SetPath("/");
      }
   }

   // a panel filling the main frame, for the controls of one test
   wxPanel *NewPanel()
   {
      wxFrame *frame = session.MainFrame();
      auto *panel = new wxPanel(frame, wxID_ANY);
      auto *sizer = new wxBoxSizer(wxVERTICAL);
      frame->SetSizer(sizer);
      sizer->Add(panel, 1, wxEXPAND);
      frame->Layout();
      return panel;
   }

   void Place(wxPanel *panel, wxWindow *control)
   {
      auto *sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(control, 1, wxEXPAND | wxALL, 5);
      panel->SetSizer(sizer);
      panel->Layout();
      session.Settle();
   }

   zmtest::AppSession session;
};

} // anonymous namespace

TEST_F(ControlsTest, ListCtrlKeepsColumnWidthsAddedAfterConstruction)
{
   wxPanel *panel = NewPanel();
   auto make = [&] {
      auto *list = new wxPListCtrl("TestColumns", panel, wxID_ANY, wxDefaultPosition,
                                   wxDefaultSize, wxLC_REPORT);
      Place(panel, list);
      // the owner adds its columns after the control got its size
      list->AppendColumn("Setting", wxLIST_FORMAT_LEFT, 50);
      list->AppendColumn("Value", wxLIST_FORMAT_LEFT, 50);
      list->AppendColumn("Folder", wxLIST_FORMAT_LEFT, 50);
      return list;
   };

   wxPListCtrl *list = make();
   list->SetColumnWidth(0, 120);
   list->SetColumnWidth(1, 80);
   list->SetColumnWidth(2, 200);
   session.Screenshot("pcontrols-listctrl", session.MainFrame());
   list->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/ListCtrlColumns/TestColumns", ""),
             "120:80:200");

   list = make();
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetColumnWidth(2) == 200; }));
   EXPECT_EQ(list->GetColumnWidth(0), 120);
   EXPECT_EQ(list->GetColumnWidth(1), 80);
   list->Destroy();

   // a stored form for another number of columns changes nothing
   wxConfigBase::Get()->Write("/Settings/ListCtrlColumns/TestColumns", "10:20");
   list = make();
   session.Settle();
   EXPECT_EQ(list->GetColumnWidth(0), 50);
   list->Destroy();
   session.Settle();
}

TEST_F(ControlsTest, TreeKeepsExpandedBranches)
{
   wxPanel *panel = NewPanel();
   wxTreeItemId third;
   auto make = [&] {
      auto *tree = new wxPTreeCtrl("TestTree", panel, wxID_ANY);
      Place(panel, tree);
      const wxTreeItemId root = tree->AddRoot("root");
      for ( int n = 0; n < 4; n++ )
      {
         const wxTreeItemId child = tree->AppendItem(root, wxString::Format("child %d", n));
         tree->AppendItem(child, "leaf");
         if ( n == 2 )
            third = child;
      }
      return tree;
   };

   wxPTreeCtrl *tree = make();
   // nothing stored: the root is expanded
   ASSERT_TRUE(session.WaitUntil([&] { return tree->IsExpanded(tree->GetRootItem()); }));
   EXPECT_FALSE(tree->IsExpanded(third));

   // the user opens the third child from the keyboard
   tree->SelectItem(third);
   ASSERT_TRUE(zmtest::PressKey(session, tree, WXK_RIGHT));
   ASSERT_TRUE(session.WaitUntil([&] { return tree->IsExpanded(third); }));
   session.Screenshot("pcontrols-tree", session.MainFrame());
   tree->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/TreeCtrlExp/TestTree", ""), "2,0");

   tree = make();
   ASSERT_TRUE(session.WaitUntil([&] { return tree->IsExpanded(third); }));
   EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
   tree->Destroy();
   session.Settle();

   // broken stored forms are skipped branch by branch
   wxConfigBase::Get()->Write("/Settings/TreeCtrlExp/TestTree", "x,0:9,0:1,0");
   tree = make();
   session.Settle();
   wxTreeItemIdValue cookie;
   wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
   item = tree->GetNextChild(tree->GetRootItem(), cookie);
   EXPECT_TRUE(tree->IsExpanded(item));
   EXPECT_FALSE(tree->IsExpanded(third));
   tree->Destroy();
   session.Settle();
}

TEST_F(ControlsTest, TextEntryHistoryHoldsTypedTextAndNothingStale)
{
   wxConfigBase *config = wxConfigBase::Get();
   // an earlier, longer history
   for ( int n = 0; n < 20; n++ )
      config->Write(wxString::Format("/Settings/TestFind/%d", n), wxString::Format("old%d", n));

   wxPanel *panel = NewPanel();
   auto *entry = new wxPTextEntry("TestFind", panel, wxID_ANY, "initial");
   Place(panel, entry);
   EXPECT_EQ(entry->GetValue(), "old0");
   EXPECT_EQ(entry->GetCount(), 20u);

   // the user replaces the text; the list keeps 30 items
   for ( int n = 0; n < 10; n++ )
      entry->Append(wxString::Format("new%d", n));
   entry->SetValue("");
   ASSERT_TRUE(zmtest::TypeText(session, entry, "typed"));
   ASSERT_TRUE(session.WaitUntil([&] { return entry->GetValue() == "typed"; }));
   session.Screenshot("pcontrols-textentry", session.MainFrame());
   entry->Destroy();
   session.Settle();

   auto stored = Stored(session);
   EXPECT_EQ(stored->Read("/Settings/TestFind/0", ""), "typed");
   // the first 16 items of the list, none equal to the text
   for ( int n = 1; n <= 16; n++ )
      EXPECT_EQ(stored->Read(wxString::Format("/Settings/TestFind/%d", n), ""),
                wxString::Format("old%d", n - 1)) << n;
   EXPECT_FALSE(stored->HasEntry("/Settings/TestFind/17"));
   EXPECT_FALSE(stored->HasEntry("/Settings/TestFind/19"));

   // an entry closed empty keeps its text; one ending in ":" also reads its parent
   config->Write("/Settings/TestFind/Sub/0", "child");
   config->Write("/Settings/TestFind/Sub/1", "OLD1");
   entry = new wxPTextEntry("TestFind/Sub:", panel, wxID_ANY);
   EXPECT_EQ(entry->GetValue(), "child");
   ASSERT_EQ(entry->GetCount(), 18u);        // "old1" came already as "OLD1"
   EXPECT_EQ(entry->GetString(2), "typed");
   entry->SetValue("");
   entry->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/TestFind/Sub/0", ""), "child");
}

TEST_F(ControlsTest, ChoiceListBoxAndCheckBoxRestoreTheirSelection)
{
   wxPanel *panel = NewPanel();
   const wxString items[] = { "zero", "one", "two" };

   // a choice with nothing stored selects its first item once the items exist,
   // and tells its owner once
   int choiceEvents = 0, lastChoice = -1;
   panel->Bind(wxEVT_CHOICE, [&](wxCommandEvent& event) {
      choiceEvents++;
      lastChoice = event.GetInt();
   });
   auto *choice = new wxPChoice("TestChoice", panel, wxID_ANY);
   Place(panel, choice);
   EXPECT_EQ(choiceEvents, 0);
   choice->Append(wxArrayString(3, items));
   ASSERT_TRUE(session.WaitUntil([&] { return choiceEvents > 0; }));
   session.Settle();
   EXPECT_EQ(choiceEvents, 1);
   EXPECT_EQ(lastChoice, 0);
   EXPECT_EQ(choice->GetSelection(), 0);
   choice->SetSelection(2);
   choice->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/ChoiceSelection/TestChoice", -5L), 2);

   choiceEvents = 0;
   choice = new wxPChoice("TestChoice", panel, wxID_ANY, wxDefaultPosition,
                          wxDefaultSize, 3, items);
   Place(panel, choice);
   ASSERT_TRUE(session.WaitUntil([&] { return choiceEvents > 0; }));
   EXPECT_EQ(lastChoice, 2);
   EXPECT_EQ(choice->GetSelection(), 2);
   choice->Destroy();
   session.Settle();

   // a list box changed by the keyboard
   auto *list = new wxPListBox("TestList", panel, wxID_ANY, wxDefaultPosition,
                               wxDefaultSize, 3, items);
   Place(panel, list);
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetSelection() == 0; }));
   ASSERT_TRUE(zmtest::PressKey(session, list, WXK_DOWN));
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetSelection() == 1; }));
   list->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/ListBoxSelection/TestList", -5L), 1);

   // a stored index beyond the items is ignored and announced to nobody
   wxConfigBase::Get()->Write("/Settings/ListBoxSelection/TestList", 7L);
   int listEvents = 0;
   panel->Bind(wxEVT_LISTBOX, [&](wxCommandEvent&) { listEvents++; });
   list = new wxPListBox("TestList", panel, wxID_ANY, wxDefaultPosition,
                         wxDefaultSize, 3, items);
   Place(panel, list);
   session.Settle();
   EXPECT_EQ(listEvents, 0);
   EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
   list->Destroy();

   // a check box ticked by a click
   auto *check = new wxPCheckBox("TestCheck", panel, wxID_ANY, "&Remember me");
   Place(panel, check);
   EXPECT_FALSE(check->GetValue());
   ASSERT_TRUE(zmtest::Click(session, check));
   ASSERT_TRUE(session.WaitUntil([&] { return check->GetValue(); }));
   check->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/Checkboxes/TestCheck", -5L), 1);
   check = new wxPCheckBox("TestCheck", panel, wxID_ANY, "&Remember me");
   EXPECT_TRUE(check->GetValue());
   check->Destroy();
   session.Settle();
}

TEST_F(ControlsTest, SplitterRestoresItsSashAtTheFirstSplitOnly)
{
   wxPanel *panel = NewPanel();
   auto *splitter = new wxPSplitterWindow("TestSash", panel, wxID_ANY);
   Place(panel, splitter);
   auto *left = new wxPanel(splitter), *right = new wxPanel(splitter);
   splitter->SplitVertically(left, right, 100);
   session.Settle();
   EXPECT_EQ(splitter->GetSashPosition(), 100);
   splitter->SetSashPosition(150);
   splitter->Destroy();
   session.Settle();
   EXPECT_EQ(Stored(session)->Read("/Settings/SashPositions/TestSash", -5L), 150);

   splitter = new wxPSplitterWindow("TestSash", panel, wxID_ANY);
   Place(panel, splitter);
   left = new wxPanel(splitter);
   right = new wxPanel(splitter);
   splitter->SplitVertically(left, right, 100);
   session.Settle();
   EXPECT_EQ(splitter->GetSashPosition(), 150);
   splitter->SetSashPosition(120);
   // unsplitting saves; the next split restores what was saved
   splitter->Unsplit();
   EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/SashPositions/TestSash", -5L), 120);
   splitter->SplitHorizontally(left, right, 60);
   session.Settle();
   EXPECT_EQ(splitter->GetSashPosition(), 120);
   splitter->Destroy();
   session.Settle();
}
