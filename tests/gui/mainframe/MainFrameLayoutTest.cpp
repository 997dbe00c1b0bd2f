// The main frame's layout, menus and closing, on a session of its own whose
// tree goes on the right.
#include "MainFrameTestUtil.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "TestSupport.h"

#include "gui/dialogs/PersistentControls.h"

#include "Profile.h"
#include "ZAppBase.h"

#include <wx/filefn.h>
#include <wx/menu.h>

using namespace zmtest;

namespace
{

// The layout settings must be in the configuration before the program starts, so this suite builds
// its session itself. The last test closes that session, so tests that need the frame have to come
// before it.
class MainFrameLayout : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      ConfigFixture& c = ms_session->Config();
      c.SetGlobal("FTreeLeft", 0L);
      c.Set(GroupOf("G"), "Type", long(ZF_GROUP));
      c.MboxTree(MailDirOf(*ms_session), { "One", "Two", "G/Three" });
      // the program's own folders go where the mail library may open them
      AppOptions options;
      options.userDir = ms_session->File("home") + "/.zelmarin";
      ASSERT_TRUE(ms_session->Start(options)) << ms_session->AllLogged();
   }

   // The labels keep their & mnemonics, so the expected lists must spell them too.
   static std::vector<wxString> MenuLabels(wxMenuBar *bar)
   {
      std::vector<wxString> labels;
      for ( size_t n = 0; n < bar->GetMenuCount(); n++ )
         labels.push_back(bar->GetMenuLabel(n));
      return labels;
   }
};

} // anonymous namespace

TEST_F(MainFrameLayout, TreeGoesRightAndToolsComesBeforeHelp)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   wxSplitterWindow *splitter = FindByName<wxSplitterWindow>("MainSplitter", main);
   // Without a window of that name, the splitter is taken to be the parent of the tree's window.
   if ( !splitter )
      splitter = dynamic_cast<wxSplitterWindow *>(main->GetFolderTree()->GetWindow()->GetParent());
   ASSERT_TRUE(splitter);
   EXPECT_TRUE(splitter->IsSplit());
   // In a split side by side the second window is the right one.
   EXPECT_EQ(splitter->GetWindow2(), main->GetFolderTree()->GetWindow());
   ms_session->Screenshot("mainframe-tree-right", main);

   wxMenuBar *bar = main->GetMenuBar();
   // the migration module's command made the Tools menu at start
   EXPECT_EQ(MenuLabels(bar), Labels({ "&Mail", "&Folder", "&Edit", "Me&ssage", "&View",
                                       "&Language", "&Tools", "&Help" }));
   // Index 6, counted from 0, is Tools. Two more entries make 3 items there, and the unchanged
   // labels show that no second Tools menu appeared.
   EXPECT_EQ(bar->GetMenu(6)->GetMenuItemCount(), 1u);
   main->AddModulesMenu("Module entry", "what it does", 10000);
   main->AddModulesMenu("Another", "", 10001);
   EXPECT_EQ(MenuLabels(bar), Labels({ "&Mail", "&Folder", "&Edit", "Me&ssage", "&View",
                                       "&Language", "&Tools", "&Help" }));
   EXPECT_EQ(bar->GetMenu(6)->GetMenuItemCount(), 3u);

   {
      AssertCatcher asserts;
      // A null submenu must raise an assertion whose text names it; the catcher lives only in this
      // block.
      main->AddModulesMenu("Sub", "", nullptr, -1);
      EXPECT_TRUE(asserts.Caught("submenu"));
   }
}

TEST_F(MainFrameLayout, UpdateSubtreeWithoutSelectionUpdatesEveryOpenableFolder)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   ZFolder_obj none(main->GetFolderTree()->GetSelection());
   ASSERT_TRUE(!none || none->GetFullName().empty());

   // what can be opened: ours and those the program made for itself
   struct Openable : ZFolderTraversal
   {
      using ZFolderTraversal::ZFolderTraversal;
      bool OnVisitFolder(const wxString& name) override
      {
         ZFolder_obj f(ZFolder::Get(name));
         // Groups can't be opened and are not counted, but returning true lets the traversal go on
         // to the folders below them.
         if ( !f || !f->CanOpen() )
            return true;
         count++;
         // the program's folders are made on their first use: there they are
         wxString path = f->GetPath();
         // A relative path is taken from the program's local directory, so from here on the path
         // has a slash to cut the directory at.
         if ( !path.StartsWith("/") )
            path = zApp->GetLocalDir() + "/" + path;
         if ( !wxFileExists(path) )
         {
            const std::string file = path.ToStdString();
            fixture::MakeDirs(file.substr(0, file.rfind('/')), 0700);
            // An empty file is an mbox without messages, so the update can open the folder and
            // count it.
            fixture::WriteFileMode(file, std::string(), 0600);
         }
         return true;
      }
      int count = 0;
   };
   ZFolder_obj root(ZFolder::Get(wxString()));
   Openable openable(*root.Get());
   openable.Traverse(true);
   // One, Two and G/Three make three, so more than that shows that the program's own folders are
   // counted too.
   EXPECT_GT(openable.count, 3);

   wxCommandEvent update(wxEVT_MENU, 141);
   main->ProcessWindowEvent(update);
   Deliver(*ms_session);
   EXPECT_TRUE(ms_session->Logged(wxString::Format("Updated status of %d folders.",
                                                   openable.count)))
      << ms_session->AllLogged();
   EXPECT_TRUE(ms_session->UI().Calls().empty());
   wxFolderTreeImpl *tree = TreeOf(*ms_session);
   EXPECT_EQ(tree->GetItemText(tree->GetTreeItemFromName("One")), "One (0, 0)");
   EXPECT_EQ(tree->GetItemText(tree->GetTreeItemFromName("G/Three")), "Three (0, 0)");
}

TEST_F(MainFrameLayout, ClosingRemembersTheFolderShown)
{
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   ZFolder_obj one(ZFolder::Get("One"));
   ASSERT_TRUE(main->OpenFolder(one.Get()));
   ms_session->Settle();

   const std::string path = ms_session->File("z.conf");
   EXPECT_EQ(ms_session->Close(), 0);
   // The file is read after closing, when the remembered folder has been written. The newline in
   // the search keeps a longer name that starts with One from matching.
   const std::string saved = ReadFile(path);
   EXPECT_NE(saved.find("MainFolder=One\n"), std::string::npos) << saved;
}
