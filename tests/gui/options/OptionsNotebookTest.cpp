// The options notebooks as a person sees them: the program options with its
// fourteen pages, each built when first shown, every row of a page as a control
// of its type with its label (or none where the dialog leaves it out); the
// identity dialog's three pages; the pages in a folder's properties; the page
// remembered between openings.
#include "AllConfigSources.h"
#include "ConfigSource.h"
#include "OptionsTestUtil.h"

#include <set>

using namespace zmtest;

namespace
{

// Names the dialog a page sits in. The tests pass it to CheckRows, and Expected turns it into the
// flags that keep a row out of that dialog.
enum class Host { Program, Identity, Folder };

// The flags only exclude, so a row with none of them is expected in all three dialogs. Row 38
// carries NotInFolderDialogs and NotForIdentity, so it is expected in the program options alone;
// row 52 carries FolderDialogOnly and is expected only in a folder.
bool Expected(int n, Host host)
{
   const std::uint32_t flags = GetOptionFieldFlags(gs_aOptionFields[n].flags);
   switch ( host )
   {
      case Host::Program:
         return !(flags & FolderDialogOnly);
      case Host::Identity:
         return !(flags & (FolderDialogOnly | NotForIdentity));
      case Host::Folder:
         return !(flags & NotInFolderDialogs);
   }
   // Each enumerator returns from the switch, so this line is reached only for a value outside the
   // enum.
   return false;
}

// every row of the page: a control of its type and label, or none
void CheckRows(wxOptionsPage *page, Host host)
{
   // Pages are built when first shown, so callers click to the page before calling this. A failed
   // ASSERT here ends only CheckRows, and the calling test goes on.
   ASSERT_TRUE(page->HasControls());
   for ( int n = page->GetFirst(); n < page->GetEnd(); n++ )
   {
      SCOPED_TRACE(testing::Message() << "row " << n);
      wxWindow *control = page->GetControl(n);
      // Compares presence both ways: a missing row and a surplus one both fail. The first mismatch
      // ends the check for the page, so the skip below is reached only by rows that are rightly
      // absent.
      ASSERT_EQ(control != nullptr, Expected(n, host));
      if ( !control )
         continue;
      const int type = GetOptionFieldType(gs_aOptionFields[n].flags);
      EXPECT_TRUE(IsControlOfType(control, type)) << "type " << type;
      if ( type != Field_XFace && type != Field_Message )
      {
         EXPECT_EQ(ShownLabel(control, type), ExpectedLabel(n));
      }
   }
}

class OptionsNotebookTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   AppSession session;
   // Declared after the session, so it is destroyed before the session is.
   Watchdog guard{120000};
};

} // anonymous namespace

TEST_F(OptionsNotebookTest, ProgramOptionsHasItsPagesBuiltWhenShown)
{
   static const char *const titles[] =
   {
      "Identity", "Network", "New Mail", "Compose", "Reply", "Folders", "Message View",
      "Folder View", "Folder Tree", "Addresses", "Helpers", "Synchronize", "Python",
      "Miscellaneous"
   };
   // These follow the order of the tabs, not of the rows: the Python tab comes thirteenth, yet its
   // rows start at 142, between those of Folders (113) and Message View (156).
   static const int firstRows[] =
      { 0, 17, 50, 75, 102, 113, 156, 197, 232, 248, 262, 299, 142, 275 };
   // Some pages share a help id: Compose and Reply both have 4100, Message View and Folder View
   // both 4101. Folder Tree has -1.
   static const int helpIds[] =
      { 4102, 4108, 4110, 4100, 4100, 4107, 4101, 4101, -1, 4104, 4106, 4109, 4103, 4105 };

   EXPECT_TRUE(RunProgramOptions(session, 3, [&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      ASSERT_EQ(book->GetPageCount(), 14u);
      EXPECT_EQ(book->GetSelection(), 3);
      ASSERT_TRUE(book->GetImageList());
      EXPECT_EQ(book->GetImageList()->GetImageCount(), 14);

      // A row claimed by two pages enters the set once, so reaching ConfigField_Max takes that
      // many distinct rows.
      std::set<int> rows;
      for ( int k = 0; k < 14; k++ )
      {
         SCOPED_TRACE(testing::Message() << "page " << titles[k]);
         EXPECT_EQ(book->GetPageText(k), titles[k]);
         EXPECT_EQ(book->GetPageImage(k), k);
         wxOptionsPage *page = PageOf(dlg, k);
         ASSERT_TRUE(page);
         EXPECT_EQ(page->GetFirst(), firstRows[k]);
         EXPECT_EQ(page->GetHelpId(), helpIds[k]);
         // only the first page (selected as the book was filled) and the
         // chosen one exist before they are shown
         EXPECT_EQ(page->HasControls(), k == 0 || k == 3);
         for ( int n = page->GetFirst(); n < page->GetEnd(); n++ )
            rows.insert(n);
      }
      EXPECT_EQ(rows.size(), (size_t)ConfigField_Max);

      // This has to be a second pass: clicking a page builds its controls, which would spoil the
      // HasControls check made above on the pages not yet visited.
      for ( int k = 0; k < 14; k++ )
      {
         SCOPED_TRACE(testing::Message() << "page " << titles[k]);
         ASSERT_TRUE(ShowPageByClick(s, book, k));
         CheckRows(PageOf(dlg, k), Host::Program);
         // every text ends inside the page: none has its last word cut
         wxWindow *pageWin = book->GetPage(size_t(k));
         // Walks the page's whole window tree with an explicit stack, so texts nested in inner
         // panels are measured too.
         std::vector<wxWindow *> todo(1, pageWin);
         while ( !todo.empty() )
         {
            wxWindow *w = todo.back();
            todo.pop_back();
            for ( wxWindow *child : w->GetChildren() )
               todo.push_back(child);
            auto *text = dynamic_cast<wxStaticText *>(w);
            if ( !text || !text->IsShown() )
               continue;
            // Uses the width the text needs rather than the width it was given, since a squeezed
            // control would still seem to fit. Screen coordinates make nested controls comparable
            // with the page. GetRight is the last pixel inside, hence the 1: a page whose last
            // pixel is 349 accepts a text ending at 350.
            const int right = text->GetScreenPosition().x + text->GetBestSize().x;
            EXPECT_LE(right, pageWin->GetScreenRect().GetRight() + 1)
               << text->GetLabel().BeforeFirst('\n');
         }
         Shot(s, "program-options-" + std::to_string(k) + "-" +
                 wxString(titles[k]).Lower().BeforeFirst(' ').ToStdString(), dlg);
      }
      ClickButton(s, dlg, wxID_CANCEL);
   }));
}

TEST_F(OptionsNotebookTest, IdentityDialogLeavesOutGlobalOnlyRows)
{
   // The script is set up before the dialog is opened below, and Ran is asked after that call
   // returns, so a dialog that never appeared fails the test.
   DialogScript run(session, "Settings for identity 'work'", Ending([&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      ASSERT_EQ(book->GetPageCount(), 3u);
      const char *const titles[] = { "Identity", "Network", "Compose" };
      for ( int k = 0; k < 3; k++ )
      {
         SCOPED_TRACE(titles[k]);
         EXPECT_EQ(book->GetPageText(k), titles[k]);
         ASSERT_TRUE(ShowPageByClick(s, book, k));
         CheckRows(PageOf(dlg, k), Host::Identity);
         Shot(s, std::string("identity-options-") + titles[k], dlg);
      }
      // the global password and the dial-up and composer rows stay global
      EXPECT_FALSE(PageOf(dlg, 0)->GetControl(ConfigField_GlobalPassword));
      // Row 75 is the first of the Compose page, so 37 to 40 are looked up on tab 1 (Network) and
      // 84, 90 and 98 on tab 2 (Compose).
      for ( int n : { 37, 38, 39, 40, 84, 90, 98 } )
         EXPECT_FALSE(PageOf(dlg, n < 75 ? 1 : 2)->GetControl(n)) << n;
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   ShowIdentityOptionsDialog("work", session.MainFrame());
   EXPECT_TRUE(run.Ran());
}

TEST_F(OptionsNotebookTest, FolderPropertiesHostTheirOwnRows)
{
   Profile *folder = Profile::CreateProfile("HostedFolder");
   ASSERT_TRUE(folder);
   // Python off globally: in a folder its hooks still stay editable
   zApp->GetProfile()->writeEntry("UsePython", 0L);

   DialogScript run(session, "Zelmarin: Folder pages", Ending([&](AppSession& s, wxDialog *dlg) {
      wxBookCtrlBase *book = BookOf(dlg);
      for ( int k = 0; k < 3; k++ )
      {
         ASSERT_TRUE(ShowPageByClick(s, book, k));
         CheckRows(PageOf(dlg, k), Host::Folder);
         Shot(s, "folder-hosted-options-" + std::to_string(k), dlg);
      }
      // Tab numbers here follow the creation order in the HostDialog callback below: 0 is Network,
      // 1 is New Mail and 2 is Python, unlike in the program options.
      for ( int n : { 51, 52, 53, 54, 55 } )
         EXPECT_TRUE(PageOf(dlg, 1)->GetControl(n)) << n;
      for ( int n : { 17, 18, 19 } )
         EXPECT_FALSE(PageOf(dlg, 0)->GetControl(n)) << n;
      EXPECT_FALSE(PageOf(dlg, 2)->GetControl(ConfigField_UsePython));
      for ( int n = ConfigField_FolderOpenHook; n <= ConfigField_FolderClearMessageFlagHook; n++ )
      {
         auto *text = dynamic_cast<wxTextCtrl *>(PageOf(dlg, 2)->GetControl(n));
         ASSERT_TRUE(text) << n;
         EXPECT_TRUE(text->IsEditable()) << n;
      }
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   {
      // One icon name for each page, in the order the pages are created, closed by a null pointer.
      static const char *const icons[] = { "network", "newmail", "python", nullptr };
      // The inner block destroys the dialog, whose pages were given this profile, before the
      // reference to the folder is released by DecRef.
      HostDialog dlg(session.MainFrame(), "Folder pages", folder, icons,
                     [](wxBookCtrlBase *book, Profile *profile) {
                        new wxOptionsPageNetwork(book, profile);
                        new wxOptionsPageNewMail(book, profile);
                        new wxOptionsPagePython(book, profile);
                     });
      dlg.ShowModal();
   }
   EXPECT_TRUE(run.Ran());
   folder->DecRef();
}

TEST_F(OptionsNotebookTest, ReopeningShowsTheLastPage)
{
   // This opening asks for no particular page and ends with Cancel, so the page must be remembered
   // even when the options are not accepted.
   EXPECT_TRUE(RunProgramOptions(session, -1, [&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 9));
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   // Starts at a value no page has, so the comparison with 9 also fails if the second script never
   // gets to read the selection.
   int shown = -1;
   bool builtOthers = false;
   EXPECT_TRUE(RunProgramOptions(session, -1, [&](AppSession& s, wxDialog *dlg) {
      shown = BookOf(dlg)->GetSelection();
      // Page 0 is left out because it is built while the book is filled, and page 9 because it is
      // the one shown.
      for ( int k = 1; k < 14; k++ )
         builtOthers |= k != 9 && PageOf(dlg, k)->HasControls();
      Shot(s, "program-options-reopened", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_EQ(shown, 9);
   EXPECT_FALSE(builtOthers);
}
