// The start-up as a new user meets it, a second start after it, and a start
// whose standard folder cannot be made.
#include "../startup/StartupTestUtil.h"

#include "AllConfigSources.h"
#include "ConfigSource.h"
#include "ConfigSetup.h"
#include "MailFolder.h"
#include "Upgrade.h"

#include <sys/stat.h>

using startup::StartupTest;

namespace
{

typedef std::vector<std::string> Texts;

/// A file source that refuses every write into the group of "New Mail".
class RefusingSource : public ConfigSourceLocal
{
public:
   explicit RefusingSource(const wxString& name) : ConfigSourceLocal(name) { }

   // Both overloads need the check, since a folder's group holds numbers such as Type as well as
   // texts such as Path. A refused write returns false before the base class sees it, so nothing
   // reaches the file.
   bool Write(const wxString& key, long value) override
      { return !Refused(key) && ConfigSourceLocal::Write(key, value); }
   bool Write(const wxString& key, const wxString& value) override
      { return !Refused(key) && ConfigSourceLocal::Write(key, value); }

private:
   // The slash at the end limits the refusal to entries inside this one group; a folder whose name
   // merely begins the same way is still writable.
   static bool Refused(const wxString& key) { return key.StartsWith("/Profiles/New Mail/"); }
};

class RefusingFactory : public ConfigSourceFactory
{
public:
   // The same word stands in the Type line of the [Configs/Refusing] section which the failing
   // start below uses.
   const char *GetType() const override { return "refusing"; }

   // Takes the name of the backing file from the File entry below the given path. Without that
   // entry there is nothing to open and the result is null.
   ConfigSource *Create(const ConfigSource& config, const wxString& path) override
   {
      wxString file;
      if ( !config.Read(path + "/File", &file) )
         return nullptr;
      RefusingSource *source = new RefusingSource(path);
      source->InitFile(file);
      return source;
   }

   bool WriteSpec(ConfigSource&, const wxString&, const wxString&) override { return false; }
};

class RefusingModule : public ConfigSourceModule
{
public:
   explicit RefusingModule(ZInterface *zif) : ConfigSourceModule(zif) { }
   ConfigSourceFactory *GetFactory() override { return new RefusingFactory; }

   ZMODULE_DECLARE();
};

/// The start-up of a new user: IMAPSERVER and SMTPSERVER set, the others not.
class FreshStart : public StartupTest
{
protected:
   // All four variables are saved before any is changed, so TearDown can put back the environment
   // whatever a test does to them, as StoredServerStays does with NNTPSERVER.
   void SetUp() override
   {
      StartupTest::SetUp();
      for ( const char *name : { "IMAPSERVER", "SMTPSERVER", "NNTPSERVER", "POPSERVER" } )
      {
         wxString value;
         // The order inside the braces matters: initialisers in braces are evaluated from left to
         // right, so wxGetEnv has filled value by the time it is copied into the last member.
         m_env.push_back({ name, wxGetEnv(name, &value), value });
      }
      wxSetEnv("IMAPSERVER", "imap.test");
      wxSetEnv("SMTPSERVER", "smtp.test");
      wxUnsetEnv("NNTPSERVER");
      wxUnsetEnv("POPSERVER");
   }

   // The base class finishes first, still under the environment of the test, and only then do the
   // old values return. A variable that did not exist before is removed again, not left behind as
   // an empty one.
   void TearDown() override
   {
      StartupTest::TearDown();
      for ( const auto& e : m_env )
      {
         if ( e.had )
            wxSetEnv(e.name, e.value);
         else
            wxUnsetEnv(e.name);
      }
   }

   long Number(const wxString& key) const
   {
      LookupData ld(key, -12345L);
      Root()->readEntry(ld, 0);
      return ld.GetLong();
   }
   wxString Text(const wxString& key) const
   {
      LookupData ld(key, wxString("<none>"));
      Root()->readEntry(ld, 0);
      return ld.GetString();
   }

private:
   struct Env { const char *name; bool had; wxString value; };
   std::vector<Env> m_env;
};

} // anonymous namespace

ZMODULE_IMPLEMENT(RefusingModule, "RefusingConfig", "ConfigSource",
                  "Configuration that refuses some writes", "");

// Follows one start on an empty file through everything it stores: identity, servers and the three
// standard folders. The second start then has to find all of it in place.
TEST_F(FreshStart, NewUserGetsIdentityServersAndStandardFolders)
{
   // an empty configuration file
   ASSERT_TRUE(zmtest::WriteFile(m_file, "\n"));
   ASSERT_TRUE(Start()) << m_log.All();
   EXPECT_TRUE(Complaints().empty()) << m_log.All();

   EXPECT_EQ(Number("FirstRun"), 0);
   EXPECT_EQ(Text("Version"), "0.68.0");
   EXPECT_EQ(Text("UserName"), wxGetUserId());
   EXPECT_EQ(Text("PersonalName"), wxGetUserName());
   EXPECT_EQ(Text("HostName"), wxGetFullHostName());
   EXPECT_EQ(Text("FolderDir"), m_app.GetLocalDir());
   // Pins the directory itself; the comparison before it would also hold if both sides were wrong
   // in the same way.
   EXPECT_EQ(m_app.GetLocalDir(), m_dir.File("user"));

   EXPECT_EQ(Text("Imap4Host"), "imap.test");
   EXPECT_EQ(Text("MailHost"), "smtp.test");
   // NNTPSERVER is unset, so the news server falls back to "news", whereas the POP3 server has no
   // such fallback and stays absent.
   EXPECT_EQ(Text("NewsHost"), "news");
   EXPECT_EQ(Text("Pop3Host"), "<none>");

   EXPECT_EQ(Text("NewMailFolder"), "New Mail");
   EXPECT_EQ(Number("New Mail/Type"), 0x3001);
   EXPECT_EQ(Number("New Mail/Index"), 1);
   EXPECT_EQ(Number("New Mail/Icon"), 11);
   EXPECT_EQ(Text("New Mail/Comment"), "Folder where Zelmarin will collect all new mail.");
   EXPECT_EQ(Text("New Mail/Path"), "New Mail");

   EXPECT_EQ(Number("SentMail/Type"), 0x6001);
   EXPECT_EQ(Number("SentMail/Index"), 2);
   EXPECT_EQ(Number("SentMail/Icon"), 12);
   EXPECT_EQ(Number("SentMail/ReplaceFrom"), 1);
   EXPECT_EQ(Text("SentMail/Comment"),
             "Folder where Zelmarin will store copies of outgoing messages.");

   EXPECT_EQ(Number("Trash/Type"), 0x6001);
   EXPECT_EQ(Number("Trash/Index"), 3);
   EXPECT_EQ(Number("Trash/Icon"), 15);
   EXPECT_EQ(Number("Trash/NewMailPlaySound"), 0);
   EXPECT_EQ(Number("Trash/ShowNewMail"), 0);
   // Unlike SentMail, the trash folder gets no ReplaceFrom entry at all, which the absent marker
   // shows.
   EXPECT_EQ(Number("Trash/ReplaceFrom"), -12345);
   EXPECT_EQ(Text("Trash/Comment"), "Folder where Zelmarin will store deleted messages.");

   EXPECT_FALSE(Root()->HasGroup("Outbox"));

   // a second start writes nothing
   Stop();
   // The file is read after Stop, and again after the second Stop, so the two texts compare what
   // each complete run left on disk.
   const std::string first = zmtest::ReadFile(m_file);
   Restart();
   ASSERT_TRUE(Start());
   EXPECT_TRUE(Complaints().empty()) << m_log.All();
   Stop();
   EXPECT_EQ(zmtest::ReadFile(m_file), first);
}

// A stored name wins over the environment, but a name stored as empty counts as not set: NewsHost
// stays my.news although NNTPSERVER is given, while the empty MailHost takes smtp.test.
TEST_F(FreshStart, StoredServerStays)
{
   wxSetEnv("NNTPSERVER", "nntp.test");
   ASSERT_TRUE(zmtest::WriteFile(m_file, "[Profiles]\nNewsHost=my.news\nMailHost=\n"));
   ASSERT_TRUE(Start());
   EXPECT_EQ(Text("NewsHost"), "my.news");
   EXPECT_EQ(Text("MailHost"), "smtp.test");
}

// UseOutBox=1 is what brings in the fourth folder; the start on an empty file above makes none. It
// takes the position after the trash folder, 4.
TEST_F(FreshStart, OutboxWhenWanted)
{
   ASSERT_TRUE(zmtest::WriteFile(m_file, "[Profiles]\nUseOutBox=1\n"));
   ASSERT_TRUE(Start()) << m_log.All();

   EXPECT_EQ(Text("OutBoxName"), "Outbox");
   EXPECT_EQ(Number("Outbox/Type"), 0x2001);
   EXPECT_EQ(Number("Outbox/Index"), 4);
   EXPECT_EQ(Number("Outbox/Icon"), 14);
   EXPECT_EQ(Number("Outbox/ReplaceFrom"), 1);
   EXPECT_EQ(Text("Outbox/Comment"), "Folder where Zelmarin will queue messages to be sent");
}

TEST_F(FreshStart, StandardFolderThatCannotBeMadeEndsTheStartUp)
{
   const std::string other = m_dir.File("other.conf");
   ASSERT_TRUE(zmtest::WriteFile(other, "\n"));
   // The refusing source is added as a further source. New values go to the last source, so the
   // entries of the new folder end up there and are refused.
   Config("", "[Configs/Refusing]\nType=refusing\nFile=" + other + "\n");

   // Asserts raised by the failing start are collected between these two calls and not examined;
   // what the test checks is the reported messages.
   zmtest::ClearAsserts();
   EXPECT_FALSE(Start());
   zmtest::TakeAsserts();

   // The whole list is compared, so the order counts too: first the folder that failed, then its
   // consequence, then the end of the start-up.
   EXPECT_EQ(Complaints(), (Texts{
      "Failed to create system folder 'New Mail'",
      "Some of the standard folders are missing, the program won't function normally.",
      "Program execution aborted.",
   })) << m_log.All();
   // no later folder was looked at
   EXPECT_FALSE(Root()->HasGroup("SentMail"));
   EXPECT_FALSE(Root()->HasGroup("Trash"));
   // The start must stop before the main window is asked for.
   EXPECT_FALSE(m_app.Called("CreateTopLevelFrame"));
}

TEST_F(FreshStart, StandardFolderOpensAsAnEmptyMailboxInTheUserDirectory)
{
   // the user directory under the home directory, as for a real user
   const std::string userDir = std::string(wxGetHomeDir().fn_str()) + "/.zelmarin";
   Opts().userDir = userDir;
   ASSERT_TRUE(zmtest::WriteFile(m_file, "\n"));
   ASSERT_TRUE(Start()) << m_log.All();
   // The paths examined below are built from userDir, so the check of a missing file would mean
   // nothing if the folders lived elsewhere.
   ASSERT_EQ(Text("FolderDir"), userDir);

   for ( const char *name : { "New Mail", "Trash" } )
   {
      SCOPED_TRACE(name);
      const std::string file = userDir + "/" + name;
      struct stat st;
      // The start-up only records the folder in the configuration. The mailbox file must not exist
      // until the folder is opened, and the stat after the opening finds it.
      ASSERT_NE(stat(file.c_str(), &st), 0) << "made before it was opened";

      ZFolder_obj folder(ZFolder::Get(name));
      ASSERT_TRUE(folder);
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      ASSERT_NE(mf, nullptr) << m_log.All();
      EXPECT_EQ(mf->GetMessageCount(), 0u);
      // The test gives up its own reference before it asks for the folder to be closed.
      mf->DecRef();
      MailFolder::CloseFolder(folder.Get(), false);

      ASSERT_EQ(stat(file.c_str(), &st), 0);
      // The mask leaves the permission bits alone: only the owner may read and write the new
      // mailbox.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      // the mailbox format of the default setting
      EXPECT_EQ(zmtest::ReadFile(file).substr(0, 7), "*mbx*\r\n");
   }
}
