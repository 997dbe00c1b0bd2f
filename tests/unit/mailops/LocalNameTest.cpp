// Local mailbox files whose names c-client would otherwise take for something else.
#include "MailOpsFixture.h"

using namespace zmtest;

namespace
{

class LocalNameTest : public MailOpsTest { };

} // anonymous namespace

// a file called "inbox" in the home directory is that file, not the system INBOX
TEST_F(LocalNameTest, FileNamedInboxInTheHomeDirectory)
{
   for ( const char *file : { "inbox", "INBOX", "Inbox" } )
   {
      SCOPED_TRACE(file);
      WriteBox({ MSG_LUNCH, MSG_OTHER }, file);
      {
         ZFolder_obj f(ZFolder::Get("Box"));
         ASSERT_TRUE(f);
         Profile *p = f->GetProfile();
         p->writeEntry("Path", wxString(m_home + "/" + file));
         p->DecRef();
      }

      MailFolder *mf = Open("Box");
      ASSERT_NE(mf, nullptr);
      EXPECT_EQ(mf->GetMessageCount(), 2u);
      mf->DecRef();
      Close("Box");
      unlink((m_home + "/" + file).c_str());
   }
}
