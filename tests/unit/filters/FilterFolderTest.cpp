// The built-in functions on a message of a real local mailbox: its headers,
// size and flags, and the flag changes made at once through the folder.
#include "FilterTestSupport.h"

#include "../mailops/MailOpsFixture.h"

#include "MailFolder.h"

using namespace zmtest;

namespace
{

class FilterFolderTest : public MailOpsTest
{
protected:
   // the program's value for the first message of the box
   Value Run(const wxString& program, MailFolder *mf)
   {
      const UIdArray uids = Uids(mf);
      EXPECT_FALSE(uids.empty());
      Message *msg = mf->GetMessage(uids[0]);
      EXPECT_NE(msg, nullptr);
      RuleHolder holder(Compile(program));
      EXPECT_TRUE(holder->IsOk()) << program;
      const Value v = holder->Evaluate(msg, mf, uids[0]);
      SafeDecRef(msg);
      return v;
   }
};

} // anonymous namespace

TEST_F(FilterFolderTest, HeadersAndFlagsOfAFolderMessage)
{
   WriteBox({ MSG_LUNCH });
   MailFolder *mf = Open("Box");
   ASSERT_NE(mf, nullptr);
   const UIdType uid = Uids(mf)[0];

   LogCapture log;
   Run("{log(to(), \"|\", recipients(), \"|\", headerline(\"Message-ID\"), \"|\", "
       "size(), \"|\", hasflag(\"U\"), hasflag(\"*\"));}", mf);
   EXPECT_TRUE(log.Contains("Filters: bob@example.org|bob@example.org,carol@example.org"
                            ",,,,|<1@example.org>|0|10")) << log.All();

   // setting and clearing act on the folder at once
   struct Case
   {
      const char *program;
      int set, clear;     // bits that must now be set and clear
   } cases[] =
   {
      { "{log(setflag(\"*\"), clearflag(\"U\"));}",
        MailFolder::MSG_STAT_FLAGGED | MailFolder::MSG_STAT_SEEN, 0 },
      { "{log(setflag(\"U\"), clearflag(\"*\"));}", 0,
        MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_FLAGGED },
      { "{log(setflag(\"A\"), setflag(\"D\"));}",
        MailFolder::MSG_STAT_ANSWERED | MailFolder::MSG_STAT_DELETED, 0 },
      { "{log(clearflag(\"A\"), clearflag(\"D\"));}", 0,
        MailFolder::MSG_STAT_ANSWERED | MailFolder::MSG_STAT_DELETED },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      log.Clear();
      Run(c.program, mf);
      EXPECT_TRUE(log.Contains("Filters: 11")) << log.All();
      const int status = Status(mf, uid);
      EXPECT_EQ(status & c.set, c.set);
      EXPECT_EQ(status & c.clear, 0);
   }

   // "R" and anything longer than a letter change nothing
   const int before = Status(mf, uid);
   log.Clear();
   Run("{log(setflag(\"R\"), clearflag(\"R\"), setflag(\"**\"), setflag(\"x\"));}", mf);
   EXPECT_TRUE(log.Contains("Filters: 0000")) << log.All();
   EXPECT_EQ(Status(mf, uid), before);

   mf->DecRef();
}
