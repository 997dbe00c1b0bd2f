// The standard folders, the values taken from the environment, the wizard's
// answers and the server entries, each on a configuration of its own.
#include "UpgradeTestUtil.h"

#include "ConfigSetup.h"
#include "Options.h"

#include <wx/utils.h>

using namespace upgradetest;

// c-client's own setting, changed through the library itself
extern "C" void *mail_parameters(void *stream, long function, void *value);

namespace
{

/// Sets the environment variables for its lifetime (null: unset).
class EnvGuard
{
public:
   // Saves each variable just before changing it. List a variable only once: a second mention
   // would save the value set by the first, and the destructor, going through the list in the same
   // order, would restore that one last.
   EnvGuard(const std::vector<std::pair<const char *, const char *>>& vars)
   {
      for ( const auto& v : vars )
      {
         wxString old;
         // Braced initialisers run from left to right, so old is already filled by wxGetEnv when
         // it is copied as the third member.
         m_old.push_back({ v.first, wxGetEnv(v.first, &old), old });
         if ( v.second )
            wxSetEnv(v.first, v.second);
         else
            wxUnsetEnv(v.first);
      }
   }
   ~EnvGuard()
   {
      for ( const auto& o : m_old )
      {
         // An unset variable is different from an empty one, so one that was missing before is
         // removed rather than set to "".
         if ( o.had )
            wxSetEnv(o.name, o.value);
         else
            wxUnsetEnv(o.name);
      }
   }

private:
   struct Old { const char *name; bool had; wxString value; };
   std::vector<Old> m_old;
};

/// Points c-client's news spool elsewhere for its lifetime.
class NewsSpoolGuard
{
public:
   // The initialiser list runs before the body, so the old directory is asked for while it is
   // still in effect.
   explicit NewsSpoolGuard(const std::string& dir)
      : m_old(GetNewsSpoolDirectory().ToStdString())
   {
      mail_parameters(nullptr, 511 /* SET_NEWSSPOOL */, (void *)dir.c_str());
   }
   ~NewsSpoolGuard()
   {
      // If there was no directory before, null is passed instead of a pointer to an empty text.
      mail_parameters(nullptr, 511 /* SET_NEWSSPOOL */,
                      m_old.empty() ? nullptr : (void *)m_old.c_str());
   }

private:
   std::string m_old;
};

// In wxWidgets a lower level is a more serious one, so this comparison keeps warnings and errors
// and drops ordinary messages. Tests use it to show that a step reported no trouble, or which
// troubles in which order.
Texts Errors(const zmtest::LogCapture& log)
{
   Texts texts;
   for ( const zmtest::CapturedLog& r : log.Records() )
      if ( r.level <= wxLOG_Warning )
         texts.push_back(r.text.ToStdString());
   return texts;
}

// Converts to plain strings, which can be compared with a Texts list in one go.
Texts Names(const wxArrayString& names)
{
   Texts texts;
   for ( const wxString& n : names )
      texts.push_back(n.ToStdString());
   return texts;
}

const char *const NEWMAIL_COMMENT = "Folder where Zelmarin will collect all new mail.";

} // anonymous namespace

// Each host follows the same order: a stored name that is not empty stays, else the variable is
// taken if it is not empty, else a fallback is used where there is one. NewsHost and MailHost have
// fallbacks, Pop3Host and Imap4Host remain absent.
TEST_F(UpgradeTest, EnvironmentFillsWhatIsNotStored)
{
   struct Case
   {
      const char *what;
      const char *lines;
      std::vector<std::pair<const char *, const char *>> env;
      std::vector<std::pair<const char *, const char *>> expected;   // "<none>": absent
   };
   // The last case joins two kinds of empty: NewsHost is stored empty and NNTPSERVER is set to "",
   // so neither counts and the result is "news". Imap4Host is stored empty too, but its variable
   // has a value and is used.
   const Case cases[] =
   {
      { "nothing stored, nothing set", "",
        { { "NNTPSERVER", nullptr }, { "SMTPSERVER", nullptr },
          { "POPSERVER", nullptr }, { "IMAPSERVER", nullptr } },
        { { "NewsHost", "news" }, { "MailHost", "localhost" },
          { "Pop3Host", "<none>" }, { "Imap4Host", "<none>" } } },
      // an unset key counts as empty although its default is not
      { "all set", "",
        { { "NNTPSERVER", "nntp.test" }, { "SMTPSERVER", "smtp.test" },
          { "POPSERVER", "pop.test" }, { "IMAPSERVER", "imap.test" } },
        { { "NewsHost", "nntp.test" }, { "MailHost", "smtp.test" },
          { "Pop3Host", "pop.test" }, { "Imap4Host", "imap.test" } } },
      { "stored values stay",
        "NewsHost=mynews\nMailHost=mysmtp\nPop3Host=mypop\nImap4Host=myimap\n"
        "UserName=me\nPersonalName=Me Myself\nHostName=my.host\nFolderDir=/srv/mail\n",
        { { "NNTPSERVER", "nntp.test" }, { "SMTPSERVER", "smtp.test" },
          { "POPSERVER", "pop.test" }, { "IMAPSERVER", "imap.test" } },
        { { "NewsHost", "mynews" }, { "MailHost", "mysmtp" }, { "Pop3Host", "mypop" },
          { "Imap4Host", "myimap" }, { "UserName", "me" }, { "PersonalName", "Me Myself" },
          { "HostName", "my.host" }, { "FolderDir", "/srv/mail" } } },
      // read back as given, not as the value of a variable
      { "a dollar", "", { { "IMAPSERVER", "$HOME" }, { "NNTPSERVER", "news$1" } },
        { { "Imap4Host", "\\$HOME" }, { "NewsHost", "news\\$1" } } },
      { "stored as empty", "NewsHost=\nMailHost=\nImap4Host=\n",
        { { "NNTPSERVER", "" }, { "SMTPSERVER", "" }, { "IMAPSERVER", "imap.test" } },
        { { "NewsHost", "news" }, { "MailHost", "localhost" }, { "Imap4Host", "imap.test" } } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // UserDirectory is given in every case because the default for FolderDir is taken from it,
      // as the check at the end shows.
      Open(std::string("[Profiles]\nUserDirectory=/home/u/.zelmarin\n") + c.lines);
      // Lives for one round of the loop, so the variables are back before the next case. Variables
      // a case does not list keep the machine's own values, which is why the dollar case expects
      // nothing about the other two servers.
      EnvGuard env(c.env);

      SetupFromEnvironment();

      for ( const auto& e : c.expected )
         EXPECT_EQ(Text(e.first), e.second) << e.first;
      // Text shows the entry with the backslash that protects the dollar, whereas readEntry gives
      // the value the program works with: "$HOME" as a plain text, without the directory it would
      // otherwise stand for.
      if ( std::string(c.what) == "a dollar" )
      {
         EXPECT_EQ(m_root->readEntry("Imap4Host", wxString()), "$HOME");
         EXPECT_EQ(m_root->readEntry("NewsHost", wxString()), "news$1");
      }
      // Only the case with stored values names UserName, and it lists its identity entries itself.
      // In the others these four are not stored and must be filled from the system and the user
      // directory.
      if ( !strstr(c.lines, "UserName") )
      {
         EXPECT_EQ(Text("UserName"), wxGetUserId());
         EXPECT_EQ(Text("PersonalName"), wxGetUserName());
         EXPECT_EQ(Text("HostName"), wxGetFullHostName());
         EXPECT_EQ(Text("FolderDir"), "/home/u/.zelmarin");
      }
   }
}

TEST_F(UpgradeTest, ExistingNewMailFolderGetsOnlyItsTwoBitsSet)
{
   // collecting into itself, kept open, with subfolders
   const long stored = ZF_FILE | ZF_FLAG_COLLECT | ZF_FLAG_SYSTEM | ZF_FLAG_KEEP_ALIVE |
                       ZF_FLAG_HAS_CHILDREN;
   // NewMailFolder names a folder that exists already, so the check has to adapt this one and must
   // not make another under the default name.
   Open("[Profiles]\nNewMailFolder=Inbox Here\n"
        "[Profiles/Inbox Here]\nType=" + std::to_string(stored) + "\nPath=in\n"
        "[Profiles/SentMail]\nType=1\nPath=sent\n");

   EXPECT_TRUE(VerifyStdFolders()) << m_log.All();

   // The collecting bit goes and the new mail bit comes. The folder type and the system,
   // keep-alive and children bits must come through unchanged.
   EXPECT_EQ(Number("Inbox Here/Type"),
             (stored & ~ZF_FLAG_COLLECT) | ZF_FLAG_NEWMAIL);
   EXPECT_EQ(Text("Inbox Here/Path"), "in");
   // Positions are given to new folders only, so an existing folder without Index stays without
   // it.
   EXPECT_EQ(Number("Inbox Here/Index"), -12345);
   // an existing sent-mail folder keeps its flags and gets no "ReplaceFrom"
   EXPECT_EQ(Number("SentMail/Type"), 1);
   EXPECT_EQ(Number("SentMail/ReplaceFrom"), -12345);
   EXPECT_FALSE(m_root->HasGroup("New Mail"));
   EXPECT_TRUE(Errors(m_log).empty()) << m_log.All();
}

// Which folders are made depends on the switches, and what they are called on the name options.
// With UseTrash=0 even a stored name such as "Gone" makes no folder; with UseOutBox=1 the stored
// "Queue" is used instead of "Outbox".
TEST_F(UpgradeTest, StandardFoldersAsTheOptionsAskForThem)
{
   struct Case
   {
      const char *lines;
      std::vector<const char *> made, absent;
   };
   const Case cases[] =
   {
      { "", { "New Mail", "SentMail", "Trash" }, { "Outbox" } },
      { "UseTrash=0\nTrashFolder=Gone\nKeepCopies=0\n", { "New Mail" },
        { "Gone", "Trash", "SentMail", "Outbox" } },
      { "UseOutBox=1\nOutBoxName=Queue\nNewMailFolder=Incoming\n",
        { "Incoming", "SentMail", "Trash", "Queue" }, { "New Mail", "Outbox" } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.lines);
      Open(std::string("[Profiles]\n") + c.lines);

      EXPECT_TRUE(VerifyStdFolders()) << m_log.All();

      for ( const char *name : c.made )
         EXPECT_TRUE(m_root->HasGroup(name)) << name;
      for ( const char *name : c.absent )
         EXPECT_FALSE(m_root->HasGroup(name)) << name;
   }

   // the name option takes the default name
   Open("[Profiles]\n");
   ASSERT_TRUE(VerifyStdFolders());
   EXPECT_EQ(Text("NewMailFolder"), "New Mail");
   EXPECT_EQ(Text("SentMailFolder"), "SentMail");
   EXPECT_EQ(Text("TrashFolder"), "Trash");
   // No outbox was asked for, so its name is not stored either.
   EXPECT_EQ(Text("OutBoxName"), "<none>");
   EXPECT_EQ(Text("New Mail/Path"), "New Mail");
   EXPECT_EQ(Text("New Mail/Comment"), NEWMAIL_COMMENT);

   // and a second check finds them all
   const std::string saved = FlushedFile();
   // Comparing the flushed file before and after shows that checking complete folders writes
   // nothing.
   EXPECT_TRUE(VerifyStdFolders());
   EXPECT_EQ(FlushedFile(), saved);
}

TEST_F(UpgradeTest, DraftsFolderForTheComposer)
{
   Open("[Profiles]\n");
   // The result tells the two outcomes apart: -1 for a folder made by this call and 1 for one that
   // was there, as the next call shows. An icon of -1 means that no icon is stored. The system
   // flag is added even though the flags passed are 0.
   EXPECT_EQ(VerifyStdFolder(ZOPT_DraftsFolder, "Drafts", 0, "drafts", 5, -1), -1);
   EXPECT_EQ(Number("Drafts/Type"), ZF_FILE | ZF_FLAG_SYSTEM);
   EXPECT_EQ(Number("Drafts/Index"), 5);
   EXPECT_EQ(Number("Drafts/Icon"), -12345);
   EXPECT_EQ(Text("DraftsFolder"), "Drafts");

   // The folder exists now, so the position 9 and the icon 3 are ignored and Index stays 5.
   EXPECT_EQ(VerifyStdFolder(ZOPT_DraftsFolder, "Drafts", 0, "drafts", 9, 3), 1);
   EXPECT_EQ(Number("Drafts/Index"), 5);

   // position 9 leaves it unset
   Open("[Profiles]\n");
   EXPECT_EQ(VerifyStdFolder(ZOPT_DraftsFolder, "Drafts", 0, "drafts", 9, 7), -1);
   EXPECT_EQ(Number("Drafts/Index"), -12345);
   EXPECT_EQ(Number("Drafts/Icon"), 7);
}

// Applying the answers does more than store options: it also makes the standard folders and the
// server entries. The groups are therefore checked along with the numbers.
TEST_F(UpgradeTest, InstallChoicesAreStored)
{
   struct Case
   {
      InstallWizardAnswers answers;
      std::vector<std::pair<const char *, long>> numbers;   // -12345: absent
      const char *ras;
      bool outbox, trash;
   };
   // Differs from the default answers in each field set here, with the trash switched off while
   // the others are switched on, so a mix-up of two answers shows.
   InstallWizardAnswers all;
   all.useOutbox = true;
   all.useTrash = false;
   all.useDialUp = 1;
   all.dialUpConnection = "isp";
   all.mailboxFormat = 2;
   all.usePython = true;
   // With default answers the mailbox format is not stored at all, while the switches are written
   // even when they are 0.
   const Case cases[] =
   {
      { all, { { "KeepCopies", 1 }, { "UseTrash", 0 }, { "UseOutBox", 1 },
               { "DialUpNetSupport", 1 }, { "MailboxFileFormat", 2 }, { "UsePython", 1 } },
        "isp", true, false },
      { InstallWizardAnswers(),
        { { "KeepCopies", 1 }, { "UseTrash", 1 }, { "UseOutBox", 0 },
          { "DialUpNetSupport", 0 }, { "MailboxFileFormat", -12345 }, { "UsePython", 0 } },
        "<none>", false, true },
   };

   // Points at a directory that is never made, so the outcome does not depend on a news spool of
   // the machine.
   NewsSpoolGuard spool(m_dir.File("no-spool"));
   for ( const Case& c : cases )
   {
      // The POP3 name is stored as empty, which suppresses its entry. The other two are not
      // stored, and their defaults are enough for an entry each.
      Open("[Profiles]\nPop3Host=\n");
      ApplyInstallChoices(c.answers);

      for ( const auto& n : c.numbers )
         EXPECT_EQ(Number(n.first), n.second) << n.first;
      EXPECT_EQ(Text("RasConnection"), c.ras);
      EXPECT_EQ(m_root->HasGroup("Outbox"), c.outbox);
      EXPECT_EQ(m_root->HasGroup("Trash"), c.trash);
      // the servers of the defaults, the POP3 one stored empty
      EXPECT_TRUE(m_root->HasGroup("NNTP Server"));
      EXPECT_TRUE(m_root->HasGroup("IMAP Server"));
      EXPECT_FALSE(m_root->HasGroup("POP3 Server"));
   }
}

// With three hosts and a spool directory in place, every possible entry is made. The table holds
// the expected values and, through its order, the expected order in the saved file.
TEST_F(UpgradeTest, ServerEntries)
{
   struct Entry
   {
      const char *name;
      long type, icon, index;
      const char *comment;
   };
   const Entry table[] =
   {
      { "NNTP Server", ZF_NNTP | 0x40100, 5, 8, "" },
      { "IMAP Server", ZF_IMAP | 0x40000, 4, 6, "" },
      { "POP3 Server", ZF_POP | 0x200, 3, 7, "" },
      { "News spool", ZF_NEWS | 0x40000, 6, -12345,
        "Local news-spool found on your system during installation." },
   };

   const std::string spoolDir = m_dir.File("spool");
   // The directory must really exist, since the entry for the local spool is made only when there
   // is one.
   ASSERT_EQ(mkdir(spoolDir.c_str(), 0700), 0);
   NewsSpoolGuard spool(spoolDir);
   // Confirms that the change through c-client is seen by the program; otherwise a missing spool
   // entry later on would be hard to explain.
   ASSERT_EQ(GetNewsSpoolDirectory(), spoolDir);

   Open("[Profiles]\nNewsHost=news.test\nImap4Host=imap.test\nPop3Host=pop.test\n");
   SetupServers();

   EXPECT_TRUE(Errors(m_log).empty()) << m_log.All();
   for ( const Entry& e : table )
   {
      SCOPED_TRACE(e.name);
      ASSERT_TRUE(m_root->HasGroup(e.name));
      const wxString g = wxString(e.name) + "/";
      EXPECT_EQ(Number(g + "Type"), e.type);
      EXPECT_EQ(Number(g + "Icon"), e.icon);
      EXPECT_EQ(Number(g + "Index"), e.index);
      EXPECT_EQ(Text(g + "Path"), "");
      EXPECT_EQ(Text(g + "Comment"), *e.comment ? e.comment : "<none>");
      // the server comes from the global settings
      EXPECT_EQ(Text(g + "NewsHost"), "<none>");
      EXPECT_EQ(Text(g + "Imap4Host"), "<none>");
   }
   // at the top of the tree, made in the table's order
   EXPECT_EQ(Names(Profile::GetAllGroupsUnder("/Profiles")).size(), 4u);
   const std::string saved = FlushedFile();
   // The hosts under [Profiles] precede the folder groups, so the first header lies beyond 0 too.
   // Each header must then be found further on than the one before it.
   size_t last = 0;
   for ( const Entry& e : table )
   {
      // the file writes a space in a group name as "\ "
      wxString header = wxString("[Profiles/") + e.name + "]";
      header.Replace(" ", "\\ ");
      const size_t at = saved.find(header.ToStdString());
      ASSERT_NE(at, std::string::npos) << e.name << "\n" << saved;
      EXPECT_GT(at, last) << e.name;
      last = at;
   }

   // a second run: every entry exists already, each row says so
   m_log.Clear();
   SetupServers();
   Texts rows;
   // Each failed row logs the reason from the folder creation as well as its own message. Keeping
   // the texts which begin with this phrase leaves one for each row.
   for ( const std::string& text : Errors(m_log) )
      if ( text.find("Could not create an entry") == 0 )
         rows.push_back(text);
   // All four messages appear, so a row that fails does not keep the later rows from being tried.
   EXPECT_EQ(rows, (Texts{ "Could not create an entry for the NNTP server.",
                           "Could not create an entry for the IMAP server.",
                           "Could not create an entry for the POP3 server.",
                           "Could not create an entry for the local news spool." }))
      << m_log.All();
   EXPECT_TRUE(m_log.ContainsAt(wxLOG_Error, "Cannot create a folder 'NNTP Server'.\n"
                                "Maybe a folder of this name already exists?"));
}

TEST_F(UpgradeTest, NoEntriesForWhatIsNotThere)
{
   NewsSpoolGuard spool(m_dir.File("no-spool"));
   // News and POP3 are stored as empty and get no entry. The IMAP host is not stored, so its
   // default applies and its entry is the only group made.
   Open("[Profiles]\nNewsHost=\nPop3Host=\n");

   SetupServers();

   EXPECT_TRUE(Errors(m_log).empty()) << m_log.All();
   EXPECT_EQ(Names(Profile::GetAllGroupsUnder("/Profiles")), Texts{ "IMAP Server" });
}
