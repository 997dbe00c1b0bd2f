// The quick-move menu of thousands of configured folders: numbered from 439
// up its entries would run into the column header menu at 3000 and the drag
// and drop commands at 5000.
#include "AppSession.h"
#include "ConfigFixture.h"
#include "FolderViewTestUtil.h"

#include "ZFolder.h"
#include "gui/foldertree/wxFolderMenu.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <cstdio>
#include <set>
#include <string>

TEST(FolderMenuMany, FiveThousandFoldersTakeNoIdOfAnotherCommand)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& c = session.Config();
   const int groups = 5, perGroup = 1000;
   for ( int g = 0; g < groups; g++ )
   {
      const std::string group = "/Profiles/Many" + std::to_string(g);
      c.Set(group, "Type", 0L);
      for ( int n = 0; n < perGroup; n++ )
      {
         char leaf[16];
         snprintf(leaf, sizeof(leaf), "/F%04d", n);
         const std::string name = group + leaf;
         c.Set(name, "Type", 1L);
         c.Set(name, "Path", "/nonexistent/" + std::to_string(g) + "-" + std::to_string(n));
      }
   }
   // the mail library keeps the first home it sees for the whole program
   zmtest::AppOptions options;
   options.home = zmtest::SharedHome();
   ASSERT_TRUE(session.Start(options)) << session.AllLogged();

   wxFolderMenu menu;
   wxMenu *top = menu.GetMenu();
   ASSERT_TRUE(top);
   std::set<int> seen;
   size_t entries = 0;
   wxMenuItem *lastGroup = nullptr;
   for ( wxMenuItem *groupItem : top->GetMenuItems() )
   {
      EXPECT_TRUE(seen.insert(groupItem->GetId()).second);
      // the program's own folders stand beside them
      if ( !groupItem->GetItemLabelText().StartsWith("Many") )
         continue;
      ASSERT_TRUE(groupItem->GetSubMenu());
      lastGroup = groupItem;
      for ( wxMenuItem *item : groupItem->GetSubMenu()->GetMenuItems() )
      {
         if ( item->IsSeparator() )
            continue;
         entries++;
         const int id = item->GetId();
         // every fixed command of the program is below 11000
         EXPECT_TRUE(id < 0 || id > 11000) << id;
         EXPECT_TRUE(seen.insert(id).second) << id;
      }
   }
   EXPECT_EQ(entries, size_t(groups * (perGroup + 1)));

   // the last entry still names its folder
   ASSERT_TRUE(lastGroup);
   wxMenuItem *last = lastGroup->GetSubMenu()->GetMenuItems().GetLast()->GetData();
   ZFolder *folder = menu.GetFolder(last->GetId());
   ASSERT_TRUE(folder);
   EXPECT_EQ(folder->GetFullName(), wxString::Format("Many%d/F%04d", groups - 1, perGroup - 1));
   folder->DecRef();
}
