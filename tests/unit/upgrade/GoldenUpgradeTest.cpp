// A configuration written by version 0.01 upgraded through all ten steps: the
// file that results, what is reported and in which order, and the upgrade of
// a configuration whose values keep their types.
#include "UpgradeTestUtil.h"

#include "Password.h"
#include "Upgrade.h"

using namespace upgradetest;

namespace
{

std::string DataFile(const std::string& name)
{
   return std::string(ZM_TEST_DATA_DIR) + "/upgrade/" + name;
}

} // anonymous namespace

TEST_F(UpgradeTest, GoldenUpgradeFrom001)
{
   const std::string fixture = zmtest::ReadFile(DataFile("from-0.01.conf"));
   ASSERT_FALSE(fixture.empty());
   Open(fixture);

   ASSERT_TRUE(Upgrade("0.01"));

   // the reports at message level and above, the box where it came
   Texts reports;
   const auto& records = m_log.Records();
   for ( size_t n = 0; n <= records.size(); n++ )
   {
      for ( size_t shown : m_ui.logsBefore )
         if ( shown == n )
            reports.push_back("[box]");
      if ( n < records.size() && records[n].level <= wxLOG_Message )
         reports.push_back(records[n].text.ToStdString());
   }
   EXPECT_EQ(reports, (Texts{
      "Deleted illegal folder profile: '/Profiles/Broken'",
      "[box]",
      "Removing invalid config settings group '/Profiles/Stray'.",
      "Configuration information and program files were successfully upgraded from "
      "the version '0.01'.",
   })) << m_log.All();

   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_EQ(m_ui.Calls()[0].kind, "message");
   EXPECT_EQ(m_ui.Calls()[0].title, "Information");
   EXPECT_EQ(m_ui.Calls()[0].box, "");
   EXPECT_EQ(m_ui.Calls()[0].text,
             "Since version 0.5 the use of the server settings has\n"
             "changed slightly. If you experience any problems in\n"
             "accessing remote servers, please check the correct\n"
             "settings for those mailboxes.\n"
             "You might have to re-set some of these server hosts.\n\n"
             "The filter handling has also changed significantly and the\n"
             "old filter rules won't work anymore, sorry.\n"
             "You will have to set up new filter rules and assign them\n"
             "to the folders.");

   // what the steps did, read back through the profiles
   EXPECT_EQ(Text("MainFolder"), "Work");
   EXPECT_EQ(Text("Work/Imap4Host"), "imap.example.org");
   EXPECT_EQ(Text("Work/Pop3Host"), "imap.example.org");
   EXPECT_EQ(Text("Work/HostName"), "<none>");
   EXPECT_EQ(strutil_decrypt(Text("Work/Password")), "plain-pw");
   EXPECT_NE(Text("Work/Password"), "plain-pw");
   EXPECT_EQ(Text("Work/Login"), "007");
   // the password of the group above stays there and goes into no folder
   EXPECT_EQ(Text("Password"), "shared-pw");
   EXPECT_EQ(Text("Trash/Password"), "<none>");
   EXPECT_EQ(Number("Trash/Index"), 3);
   EXPECT_EQ(Text("Drafts/Template_Reply"), "Templates/Reply/Drafts");
   EXPECT_EQ(Number("Lists/Type"), 0x400201);
   EXPECT_EQ(Number("Secure/Type"), 3);
   EXPECT_EQ(Number("Secure/UseSSL"), 3);
   EXPECT_EQ(Number("Secure/SSLUnsigned"), 1);
   EXPECT_EQ(Number("Secure/MailHostSSL"), 3);
   EXPECT_EQ(Number("Secure/NewsHostSSL"), 1);
   EXPECT_EQ(Text("CustomHeadersMail"), "X-Mailer-Note:X-Odd\\:Name");
   EXPECT_EQ(Text("CustomHeaders:X-Mailer-Note:Mail"), "sent with $EDITOR");
   EXPECT_FALSE(m_root->HasGroup("Broken"));
   EXPECT_FALSE(m_root->HasGroup("Stray"));
   EXPECT_FALSE(m_root->HasGroup("Folders"));

   const std::string saved = FlushedFile();
   const std::string golden = zmtest::ReadFile(DataFile("from-0.01.golden.conf"));
   if ( saved != golden )
      zmtest::WriteFile(std::string(ZM_TEST_OUTPUT_DIR) + "/from-0.01.upgraded.conf", saved);
   EXPECT_EQ(saved, golden);
}

TEST_F(UpgradeTest, GroupWhoseCopyFailedIsKept)
{
   Open("[Profiles]\n");

   // the typed values of the address book editor cannot be written
   TypedConfig typed;
   typed.Write("/Profiles/Folders/Work/Path", wxString("INBOX"));
   typed.Write("/AdbEditor/Width", 400L);
   typed.Write("/AdbEditor/Title", wxString("Books"));
   typed.failTypedWrites = true;
   wxConfigBase *old = wxConfigBase::Set(&typed);

   EXPECT_TRUE(Upgrade("0.02"));

   wxConfigBase::Set(old);

   EXPECT_TRUE(typed.HasEntry("/AdbEditor/Width"));
   EXPECT_TRUE(typed.HasEntry("/AdbEditor/Title"));
   // the copy that worked took its source with it
   EXPECT_FALSE(typed.HasGroup("/Profiles/Folders"));
   EXPECT_TRUE(m_log.ContainsAt(wxLOG_Error, "could not be upgraded from version '0.02'"))
      << m_log.All();
}
