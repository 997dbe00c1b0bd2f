// The menu table as data, and the menus built from it: every command id once,
// the two swapped pairs, submenu ids from their closing rows, the Language menu
// by the toolkit's encodings, and whole menus switched by their main-frame
// position.
#include "FrameTestUtil.h"

#include "gui/dialogs/IdentCombo.h"
#include "gui/frame/MenuDefs.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <map>
#include <set>

namespace
{

// Every range of the table, as the frames ask for them.
const int gs_ranges[][2] =
{
   { 99, 127 }, { 127, 158 }, { 158, 178 }, { 178, 226 }, { 226, 238 },
   { 238, 258 }, { 258, 292 }, { 292, 303 }, { 303, 312 }, { 312, 316 }, { 316, 325 },
};

// The fixture builds real menu bars from the table, so a test can compare what the toolkit shows
// with what LookupMenuItem returns for the same rows.
class MenuTable : public zmtest::SessionSuite
{
protected:

   // a frame holding every menu of the table
   wxFrame *MakeFrameWithAllMenus(wxWindow *parent = nullptr)
   {
      wxFrame *frame = new wxFrame(parent, wxID_ANY, "menus");
      wxMenuBar *bar = new wxMenuBar;
      // Menus are appended in the order of gs_ranges, so a menu's position in the bar is its index
      // there: GetMenu(1) holds the rows from 127 to 158 and GetMenu(5) those from 238 to 258.
      // Tests that pick a menu by position depend on this order.
      for ( const auto& r : gs_ranges )
         AppendMenuFromTable(bar, r[0], r[1], wxString::Format("m%d", r[0]));
      // From here the frame owns the bar with all its menus, so a test has just the frame to
      // destroy.
      frame->SetMenuBar(bar);
      return frame;
   }

   // labels of a menu's entries, separators as "-"
   static std::vector<wxString> Labels(wxMenu *menu)
   {
      // GetItemLabel keeps the "&" mnemonics and the tab with the accelerator, so expected labels
      // have to be written as they stand in the table.
      std::vector<wxString> labels;
      for ( wxMenuItem *item : menu->GetMenuItems() )
         labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
      return labels;
   }

};

} // anonymous namespace

// Walks the table row by row, where the row number and the command id are separate things.
// Separators and brackets have negative ids and are counted under their row number, so each row
// adds one number to the set.
TEST_F(MenuTable, EveryIdHasExactlyOneRow)
{
   std::set<int> ids;
   int opened = -1;
   for ( int p = MenuFirst; p <= MenuLast; p++ )
   {
      const MenuItemDef& def = LookupMenuItem(p);
      const int id = def.id >= 0 ? def.id : p;
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";

      // Outside the two swapped pairs a command's id equals its row number. A new row with another
      // id has to be added to this condition.
      if ( def.id >= 0 && p != 143 && p != 144 && p != 243 && p != 244 )
      {
         EXPECT_EQ(def.id, p);
      }

      if ( def.id < 0 )
      {
         EXPECT_STREQ(def.help, "") << p;
         if ( def.id == MenuSeparator )
         {
            EXPECT_STREQ(def.label, "") << p;
         }
      }

      // Brackets come in pairs, a labelled one to open a submenu and an unlabelled one to close
      // it, and opened holds the row of the open one or -1. The entries 116 to 119 of "&Identity",
      // for example, stand before the closing row 120.
      if ( def.id == MenuBracket )
      {
         if ( opened == -1 )
         {
            EXPECT_STRNE(def.label, "") << "opening bracket at " << p;
            opened = p;
         }
         else
         {
            // a bracket inside a submenu always closes it: nothing nests
            EXPECT_STREQ(def.label, "") << "bracket at " << p << " opens inside " << opened;
            opened = -1;
         }
      }
   }
   // A last submenu without its closing row would leave the opening row's number here.
   EXPECT_EQ(opened, -1);
   // 226 distinct numbers with 100 as the lowest and 325 as the highest leave no gap, since 325 -
   // 100 + 1 = 226. Adding a row changes the count and the upper end together.
   EXPECT_EQ(ids.size(), 226u);
   EXPECT_EQ(*ids.begin(), 100);
   EXPECT_EQ(*ids.rbegin(), 325);

   // the swapped pairs
   EXPECT_EQ(LookupMenuItem(143).id, 144);
   EXPECT_STREQ(LookupMenuItem(143).label, "&Import file folders...");
   EXPECT_EQ(LookupMenuItem(144).id, 143);
   EXPECT_STREQ(LookupMenuItem(144).label, "&Browse...");
   EXPECT_EQ(LookupMenuItem(243).id, 244);
   EXPECT_STREQ(LookupMenuItem(243).label, "Send right n&ow");
   EXPECT_EQ(LookupMenuItem(244).id, 243);
   EXPECT_STREQ(LookupMenuItem(244).label, "Close and save as &draft");

   // kinds
   EXPECT_EQ(LookupMenuItem(126).kind, wxITEM_CHECK);
   EXPECT_EQ(LookupMenuItem(257).kind, wxITEM_CHECK);
   // Rows 259 to 290 are the encodings of the Language menu, of which one at a time can be marked,
   // hence radio items throughout.
   for ( int p = 259; p <= 290; p++ )
      EXPECT_EQ(LookupMenuItem(p).kind, wxITEM_RADIO) << p;
}

// Help texts are looked up by command id and not by row, so row 143, which carries id 144, is
// compared with the text listed under 144. Each id falls into one of three groups: text quoted
// word for word, text known to be empty, or some text that must not be empty. Rows with negative
// ids match none of them and are passed over.
TEST_F(MenuTable, HelpTextsThatUsersSee)
{
   const std::map<int, const char *> quoted =
   {
      { 110, "Sends messages still in outgoing mailbox" },
      { 112, "Activate dial-up networking" },
      { 113, "Shutdown dial-up networking" },
      { 126, "Toggle unattended mode on/off" },
      { 141, "Update the status of all folders under the currently selected one in the folder tree" },
      { 143, "Show subfolders of the current folder" },
      { 144, "Create folders for all files in a directory" },
      { 155, "Find the filters which move messages to this folder" },
      { 205, "Delete messages(s) (mark it as deleted or move to trash)" },
      { 206, "Permanently and unrecoverably delete message(s)" },
      { 245, "Schedule the message to be send at a later time." },
      { 318, "Show a tip about using Zelmarin" },
      { 259, "Use the default encoding" },
   };
   for ( int p = MenuFirst; p <= MenuLast; p++ )
   {
      const MenuItemDef& def = LookupMenuItem(p);
      const auto it = quoted.find(def.id);
      if ( it != quoted.end() )
      {
         EXPECT_STREQ(def.help, it->second) << def.id;
      }
      else if ( (def.id >= 236 && def.id <= 238) || (def.id >= 260 && def.id <= 290) )
      {
         EXPECT_STREQ(def.help, "") << def.id;
      }
      else if ( def.id >= 0 )
      {
         EXPECT_STRNE(def.help, "") << def.id;
      }
   }
}

// A submenu has no command of its own, so its item gets the closing row's number plus MenuRows.
// With 226 rows, closing row 120 gives 120 + 226 = 346, which lies above the highest command id
// 325 and so cannot clash with one.
TEST_F(MenuTable, SubmenusTakeTheirClosingRowPlusTheRowCount)
{
   wxFrame *frame = MakeFrameWithAllMenus();
   wxMenuBar *bar = frame->GetMenuBar();

   // "&Viewer to use" and "&Filters" have no entries in the table, yet their submenus must exist,
   // as the check for a null submenu below applies to them too.
   const struct { int id; const char *label; std::vector<int> entries; } cases[] =
   {
      { 346, "&Identity", { 116, 117, 118, 119 } },
      { 377, "&Select", { 147, 148, 149, 150 } },
      { 422, "Rep&ly", { 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195 } },
      { 449, "&Spam", { 220, 221, 222 } },
      { 454, "&Viewer to use", { } },
      { 456, "&Filters", { } },
      { 527, "&vCard", { 299, 300 } },
   };
   for ( const auto& c : cases )
   {
      wxMenuItem *item = bar->FindItem(c.id);
      ASSERT_TRUE(item) << c.id;
      EXPECT_EQ(item->GetItemLabel(), c.label);
      wxMenu *sub = item->GetSubMenu();
      ASSERT_TRUE(sub) << c.id;
      std::vector<int> ids;
      for ( wxMenuItem *entry : sub->GetMenuItems() )
      {
         ids.push_back(entry->GetId());
         EXPECT_FALSE(entry->GetSubMenu()) << "submenu inside " << c.label;
      }
      EXPECT_EQ(ids, c.entries) << c.label;
      // FindSubmenu takes the closing row itself, without the offset: 346 - 226 = 120 for
      // "&Identity".
      EXPECT_EQ(FindSubmenu(frame, c.id - MenuRows), sub);
   }

   // found from a window inside the frame too
   wxPanel *panel = new wxPanel(frame);
   // Row 228 closes "&Viewer to use", as 228 + 226 = 454. Given a panel, the function has to find
   // the menu bar of the frame around it.
   EXPECT_EQ(FindSubmenu(panel, 228), bar->FindItem(454)->GetSubMenu());

   {
      // Row 227 is no closing row, and no item has the id 227 + 226 = 453. The lookup then raises
      // an assertion and returns null, and the catcher lets the test see both.
      zmtest::AssertCatcher asserts;
      EXPECT_EQ(FindSubmenu(frame, 227), nullptr);
      EXPECT_TRUE(asserts.Caught("no such menuitem in FindSubmenu"));
   }
   frame->Destroy();
}

// Position follows the row and the command follows the id. Row 143 stands first and shows the
// import entry, but choosing it sends 144; the entry below it sends 143. The composer's pair 243
// and 244 works the same way.
TEST_F(MenuTable, SwappedRowsShowAndSendTheirOwnEntries)
{
   wxFrame *frame = MakeFrameWithAllMenus();
   wxMenuBar *bar = frame->GetMenuBar();

   const std::vector<wxString> folder = Labels(bar->GetMenu(1));
   // Returns the label's index in the menu, or the number of entries when it is not there.
   const auto at = [&](const wxString& label)
      { return std::find(folder.begin(), folder.end(), label) - folder.begin(); };
   EXPECT_EQ(at("&Import file folders..."), at("&Browse...") - 1);
   EXPECT_EQ(bar->FindItem(144)->GetItemLabel(), "&Import file folders...");
   EXPECT_EQ(bar->FindItem(143)->GetItemLabel(), "&Browse...");

   const std::vector<wxString> composer = Labels(bar->GetMenu(5));
   const auto atc = [&](const wxString& label)
      { return std::find(composer.begin(), composer.end(), label) - composer.begin(); };
   EXPECT_EQ(atc("Send right n&ow"), atc("Close and save as &draft") - 1);
   EXPECT_EQ(bar->FindItem(244)->GetItemLabel(), "Send right n&ow");
   EXPECT_EQ(bar->FindItem(243)->GetItemLabel(), "Close and save as &draft");

   // the accelerator stays part of the label and becomes the key
   wxMenuItem *compose = bar->FindItem(100);
   EXPECT_EQ(compose->GetItemLabel(), "Compose &new message\tCtrl-N");
   // GetAccel creates a new object that the caller has to delete, hence the unique_ptr.
   std::unique_ptr<wxAcceleratorEntry> accel(compose->GetAccel());
   ASSERT_TRUE(accel);
   EXPECT_EQ(accel->GetKeyCode(), 'N');
   EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
   frame->Destroy();
}

TEST_F(MenuTable, LanguageEntriesByTheToolkitsEncodings)
{
   // Each row ties a menu id to the toolkit's encoding and to the number kept in the
   // configuration. The ids cannot all be computed from the encodings: 287 is CP950 and 288 is
   // CP949, while their stored numbers are 30 and 29.
   const struct { int id; wxFontEncoding enc; long stored; } cases[] =
   {
      { 259, wxFONTENCODING_DEFAULT, 0 },
      { 260, wxFONTENCODING_ISO8859_1, 1 },
      { 261, wxFONTENCODING_ISO8859_2, 2 },
      { 269, wxFONTENCODING_ISO8859_10, 10 },
      { 274, wxFONTENCODING_ISO8859_15, 15 },
      { 275, wxFONTENCODING_CP1250, 31 },
      { 277, wxFONTENCODING_CP1252, 33 },
      { 282, wxFONTENCODING_CP1257, 38 },
      { 283, wxFONTENCODING_KOI8, 17 },
      { 284, wxFONTENCODING_ISO2022_JP, 87 },
      { 285, wxFONTENCODING_CP932, 27 },
      { 286, wxFONTENCODING_CP936, 28 },
      { 287, wxFONTENCODING_CP950, 30 },
      { 288, wxFONTENCODING_CP949, 29 },
      { 289, wxFONTENCODING_UTF7, 40 },
      { 290, wxFONTENCODING_UTF8, 41 },
   };
   // Both mappings are checked in both directions, so an entry changed in one direction alone is
   // noticed.
   for ( const auto& c : cases )
   {
      EXPECT_EQ(GetEncodingFromMenuCommand(c.id), c.enc) << c.id;
      EXPECT_EQ(GetMenuCommandFromEncoding(c.enc), c.id) << c.id;
      // what older configurations stored maps through the same table
      EXPECT_EQ(GetEncodingFromStoredNumber(c.stored), c.enc) << c.stored;
      EXPECT_EQ(GetStoredNumberFromEncoding(c.enc), c.stored) << c.id;
   }
   // every entry of the two runs
   for ( int id = 260; id <= 274; id++ )
      EXPECT_EQ(GetEncodingFromMenuCommand(id), wxFontEncoding(wxFONTENCODING_ISO8859_1 + id - 260));
   // These ids follow the toolkit's consecutive code pages, so 282 is CP1250 + 7, which is CP1257.
   for ( int id = 275; id <= 282; id++ )
      EXPECT_EQ(GetEncodingFromMenuCommand(id), wxFontEncoding(wxFONTENCODING_CP1250 + id - 275));

   // the toolkit's own numbers for UTF-7 and UTF-8 are not what was stored
   EXPECT_NE(long(wxFONTENCODING_UTF8), 41L);
   // A number that is not in the table, such as 16, gives the default encoding instead of being
   // cast to whatever the toolkit has under it.
   EXPECT_EQ(GetEncodingFromStoredNumber(16), wxFONTENCODING_DEFAULT);
   EXPECT_EQ(GetEncodingFromStoredNumber(long(wxFONTENCODING_UTF8)), wxFONTENCODING_DEFAULT);

   // The ids just outside the entries: 258 lies below the first one, 259, and 291 and 292 lie
   // above the last one, 290.
   for ( int id : { 291, 292, 258 } )
   {
      // A new catcher for each id keeps the assertion of one round from satisfying the check of
      // the next.
      zmtest::AssertCatcher asserts;
      EXPECT_EQ(GetEncodingFromMenuCommand(id), wxFONTENCODING_DEFAULT) << id;
      EXPECT_TRUE(asserts.Caught("unexpected menu event id in GetEncodingFromMenuEvent"));
   }
}

TEST_F(MenuTable, CheckLanguageMarksTheEntryOrTheDefault)
{
   wxFrame *frame = MakeFrameWithAllMenus();
   wxMenuBar *bar = frame->GetMenuBar();

   CheckLanguageInMenu(frame, wxFONTENCODING_UTF8);
   EXPECT_TRUE(bar->IsChecked(290));
   EXPECT_FALSE(bar->IsChecked(259));

   // The entries form a radio group, so marking 276 also clears 290.
   CheckLanguageInMenu(frame, wxFONTENCODING_CP1251);
   EXPECT_TRUE(bar->IsChecked(276));
   EXPECT_FALSE(bar->IsChecked(290));

   {
      // the toolkit's encoding 16 is none of the menu's
      zmtest::AssertCatcher asserts;
      // Entry 276 is still marked from the step before, so the fallback shows as a real change:
      // 259 gets the mark and 276 loses it.
      CheckLanguageInMenu(frame, wxFontEncoding(16));
      EXPECT_TRUE(asserts.Caught("Unexpected encoding in CheckLanguageInMenu"));
      EXPECT_TRUE(bar->IsChecked(259));
      EXPECT_FALSE(bar->IsChecked(276));
   }
   frame->Destroy();
}

// Callers name a menu by its position in the main frame, and EnableZMenu translates it for a child
// frame, whose bar has one menu less before the later ones. What counts is the position; the rows
// the menus are filled with here make no difference.
TEST_F(MenuTable, EnableZMenuCountsPositionsOfTheMainFrame)
{
   // a frame without parent, of six menus
   wxFrame *main = new wxFrame(nullptr, wxID_ANY, "main");
   wxMenuBar *bar = new wxMenuBar;
   for ( int i = 0; i < 6; i++ )
      AppendMenuFromTable(bar, gs_ranges[i][0], gs_ranges[i][1], wxString::Format("m%d", i));
   main->SetMenuBar(bar);

   // Six menus take the positions 0 to 5, so 7 does not exist in this bar and the call must change
   // nothing.
   EnableZMenu(7, main, false);
   for ( size_t i = 0; i < bar->GetMenuCount(); i++ )
      EXPECT_TRUE(bar->IsEnabledTop(i)) << i;

   EnableZMenu(3, main, false);
   EXPECT_FALSE(bar->IsEnabledTop(3));
   EnableZMenu(3, main, true);
   EXPECT_TRUE(bar->IsEnabledTop(3));

   // a child frame lacks "Folder": position 3 is its third menu
   wxFrame *child = new wxFrame(main, wxID_ANY, "child");
   wxMenuBar *childBar = new wxMenuBar;
   for ( int i = 0; i < 8; i++ )
      AppendMenuFromTable(childBar, gs_ranges[i][0], gs_ranges[i][1], wxString::Format("c%d", i));
   child->SetMenuBar(childBar);
   wxPanel *inside = new wxPanel(child);

   // The window passed is a panel inside the child, so the frame has to be found from it. Position
   // 3 becomes index 2; checking that index 3 stays enabled shows that the shift took place.
   EnableZMenu(3, inside, false);
   EXPECT_FALSE(childBar->IsEnabledTop(2));
   EXPECT_TRUE(childBar->IsEnabledTop(3));
   // Position 1 is not shifted and stays index 1.
   EnableZMenu(1, inside, false);
   EXPECT_FALSE(childBar->IsEnabledTop(1));
   // "Help", the main frame's position 7, is the child's seventh menu
   EnableZMenu(7, inside, false);
   // The child has eight menus so that index 7 exists: without the shift that one would be
   // disabled instead of index 6.
   EXPECT_FALSE(childBar->IsEnabledTop(6));
   EXPECT_TRUE(childBar->IsEnabledTop(7));

   {
      zmtest::AssertCatcher asserts;
      wxFrame *bare = new wxFrame(nullptr, wxID_ANY, "bare");
      // A frame without a menu bar raises an assertion but must not crash, even for position 0.
      EnableZMenu(0, bare, false);
      EXPECT_TRUE(asserts.Caught("no menu bar in EnableZMenu"));
      bare->Destroy();
   }
   child->Destroy();
   main->Destroy();
}

TEST_F(MenuTable, NoIdentityChoiceWithoutIdentities)
{
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "ident");
   // Without identities the function returns null and not an empty control, so a caller has to
   // check the result before using it.
   EXPECT_EQ(CreateIdentCombo(frame), nullptr);
   frame->Destroy();
}
