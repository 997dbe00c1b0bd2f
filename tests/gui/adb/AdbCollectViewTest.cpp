// A message shown in the program's message view puts its sender into the
// collection book, which the program writes when it ends.
#include "../msgview/MsgViewTestUtil.h"

#include "AdbManager.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

using namespace zmtest;

TEST(AdbCollectView, ShownSenderIsInTheFolderGroupAfterQuitting)
{
   AppSession session;
   const std::string home = session.Dir().Path() + "/home";
   const std::string mail = home + "/mail";
   ASSERT_TRUE(fixture::MakeDirs(mail, 0700));
   ASSERT_TRUE(WriteMbox(mail + "/Lists", {
      "From: Sam Sender <sam@example.test>\nTo: me@example.test\nSubject: Hello\n"
      "Date: 01 Dec 2026 10:00:00 +0000\n\nText.\n" }));
   session.Config().MboxFolder("Lists", mail + "/Lists");
   session.Config().Set("/Profiles/Lists", "MsgViewer", "TextViewer");
   session.Config().SetGlobal("NewMailPlaySound", 0L);
   AppOptions options;
   options.home = home;
   ASSERT_TRUE(session.Start(options)) << session.AllLogged();

   const std::string book = std::string(AdbGetUserDirectory().fn_str()) + "/autocollect.adb";
   {
      ViewHarness h(session, "Lists");
      ASSERT_TRUE(h.Ok());
      const UIdArray uids = h.Uids();
      ASSERT_EQ(uids.size(), 1u);
      ASSERT_TRUE(h.Show(uids[0]));
   }
   EXPECT_EQ(session.Close(), 0);

   const std::string text = ReadFile(book);
   EXPECT_NE(text.find("[ADB_Entries/Lists]\n"), std::string::npos) << text;
   // nickname and full name from the sender, the address as field 9
   // nickname and full name from the sender, the address as field 9; the
   // time's colons are the format's "\:" with the file's own doubling
   const std::regex entry(R"(Sam\\ Sender=Sam Sender:{7}This entry was automatically added on )"
                          R"([0-9]{2}/[A-Za-z]{3}/[0-9]{4} [0-9]{2}(\\\\:[0-9]{2}){2}\.:)"
                          R"(sam@example\.test\n)");
   EXPECT_TRUE(std::regex_search(text, entry)) << text;
   struct stat st;
   ASSERT_EQ(stat(book.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
}
