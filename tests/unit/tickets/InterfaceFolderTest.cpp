// Modules reach configured folders through the program's interface: by full
// name, opened normally, and wrapped for ticketed operations.
#include "../mailops/MailOpsFixture.h"

#include "ASMailFolder.h"
#include "ZInterface.h"

using namespace zmtest;

TEST_F(MailOpsTest, InterfaceOpensConfiguredFoldersByName)
{
   WriteBox({ MSG_LUNCH, MSG_OTHER });
   ZInterface *zif = ZInterface_Get();

   ZFolder *folder = zif->GetFolder("Box");
   ASSERT_TRUE(folder);
   EXPECT_EQ(folder->GetFullName(), "Box");
   folder->DecRef();

   MailFolder *mf = zif->OpenMailFolder("Box");
   ASSERT_TRUE(mf);
   EXPECT_EQ(mf->GetMessageCount(), 2u);
   EXPECT_FALSE(mf->IsReadOnly());

   // the wrapper holds its own reference: the folder outlives ours
   ASMailFolder *asmf = zif->OpenASMailFolder("Box");
   ASSERT_TRUE(asmf);
   MailFolder_obj wrapped(asmf->GetMailFolder());
   EXPECT_EQ(wrapped.Get(), mf);
   mf->DecRef();
   EXPECT_EQ(wrapped->GetMessageCount(), 2u);
   asmf->DecRef();

   EXPECT_EQ(zif->OpenMailFolder("News/None"), nullptr);
}
