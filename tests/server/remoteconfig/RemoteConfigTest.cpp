// Sharing settings through one message in a mailbox on a real dovecot: what the
// store puts on the server (looked at through doveadm, not through our code),
// what the retrieval merges, what never travels either way, the refusals, and
// the questions.
#include "Fixtures.h"
#include "TestSupport.h"

#include "MailFolder.h"
#include "Profile.h"
#include "RemoteConfig.h"
#include "Upgrade.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <dirent.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

// The subject is checked both ways: it is compared with what the store wrote, and it goes into the
// hand-made messages. A message with another subject, such as "Lunch?", has to be refused by both
// operations.
const char *const SUBJECT = "DO NOT DELETE! Zelmarin remote configuration info";
// One name serves as the mailbox on the server, the folder in the local profile and the value for
// %s in the expected error texts, so the three must stay equal.
const char *const MAILBOX = "ZelmarinSharedConfig";

// The same rule gives the password when the user is added, when the folder is set up and when the
// login question is answered. As the user name is part of it, a search for it in stored text finds
// this user's password and no other text.
std::string PasswordOf(const std::string& user) { return "pw of " + user; }

/// The bytes of a body in quoted-printable, decoded.
std::string DecodeQP(const std::string& in)
{
   // Each branch leaves i on the last character it used up, and the loop's i++ steps past it.
   // "M=C3=BC" thus gives 'M' and the two bytes 0xC3 0xBC, the UTF-8 form of "Mü" without its
   // first byte changed.
   std::string out;
   for ( size_t i = 0; i < in.size(); i++ )
   {
      if ( in[i] != '=' )
      {
         // A bare CR is dropped, so that decoded lines end in LF whatever line ends the server
         // gave.
         if ( in[i] != '\r' )
            out += in[i];
         continue;
      }
      // An "=" at the end of a line is a soft break: it and the line end vanish and the text goes
      // on. With "=" as the very last character, i + 1 equals the size, which compare() still
      // accepts, and the "=" is dropped.
      if ( in.compare(i + 1, 2, "\r\n") == 0 )
         i += 2;
      else if ( i + 1 < in.size() && in[i + 1] == '\n' )
         i += 1;
      else if ( i + 2 < in.size() )
      {
         // Two characters are certain to follow here. "=C3" gives 195, which the cast turns into
         // the single byte; several such bytes together form one UTF-8 character.
         out += char(std::stoi(in.substr(i + 1, 2), nullptr, 16));
         i += 2;
      }
   }
   return out;
}

/// A stored message split into its header block and its body, line ends LF.
struct Stored
{
   std::string header, body;

   explicit Stored(const std::string& raw)
   {
      // CRs go first, so that one search for "\n\n" finds the end of the header whichever line
      // ends the message came with.
      std::string text;
      for ( char c : raw )
         if ( c != '\r' )
            text += c;
      const size_t end = text.find("\n\n");
      // The + 1 keeps the newline of the last header line, which Header() needs to find where a
      // value ends. Without a blank line end is npos, npos + 1 wraps to 0, and both header and
      // body are empty.
      header = text.substr(0, end + 1);
      body = end == std::string::npos ? std::string() : text.substr(end + 2);
   }

   std::string Header(const std::string& name) const
   {
      // The newline in front ties the name to the start of a line, so "Date" is not found inside
      // another header's name or value. The search below puts a newline before the block as well,
      // or the first header would never match.
      const std::string key = "\n" + name + ": ";
      const size_t at = ("\n" + header).find(key);
      if ( at == std::string::npos )
         return std::string();
      // The 1 taken off makes up for the newline added for the search. With the header "Subject:
      // x\n" the key has 10 characters and is found at 0, so the value starts at 9, the "x". Only
      // the first line of a folded header is returned.
      const size_t start = at + key.size() - 1;
      return header.substr(start, header.find('\n', start) - start);
   }

   /// The settings after the marker line, as the configuration class reads them.
   std::string Settings() const
   {
      // The body is decoded without a look at its encoding header, so this suits messages written
      // by the store and not a plain hand-made body that holds "=".
      const std::string decoded = DecodeQP(body);
      const size_t nl = decoded.find('\n');
      return nl == std::string::npos ? std::string() : decoded.substr(nl + 1);
   }
};

// Reading the text with the stock wxFileConfig keeps the program's own retrieval out of the check,
// so an error made alike in storing and retrieving can't hide.
std::unique_ptr<wxFileConfig> ParseSettings(const std::string& text)
{
   // The stream reads from the string's own memory without copying it. The configuration takes in
   // everything in its constructor, so the text is needed only until then.
   wxMemoryInputStream in(text.data(), text.size());
   std::unique_ptr<wxFileConfig> config(new wxFileConfig(in, wxConvUTF8));
   // By default wxConfig replaces $NAME in a value as it is read. The tests compare what was
   // stored, so that is switched off.
   config->SetExpandEnvVars(false);
   return config;
}

// Taken before and after an operation, the two sets are compared to show that no temporary file
// was left behind. A folder that can't be opened gives an empty set.
std::set<std::string> TempFilesNamed(const std::string& prefix)
{
   std::set<std::string> names;
   // An empty TMPDIR counts as unset, which leads to /tmp.
   const char *tmp = getenv("TMPDIR");
   if ( DIR *dir = opendir(tmp && *tmp ? tmp : "/tmp") )
   {
      while ( dirent *e = readdir(dir) )
         if ( strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0 )
            names.insert(e->d_name);
      closedir(dir);
   }
   return names;
}

// Records the folder tree changes delivered while it exists. Events wait in a queue, so a test
// must dispatch them before it looks at the record.
class TreeEvents : public ZEventReceiver
{
public:
   // The handle ties the registration to the object's life: without the destructor's Deregister
   // the manager would keep a reference to a dead object.
   TreeEvents() { m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange); }
   ~TreeEvents() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      // The registration is for this one event id. An event of another class would make the cast
      // to a reference throw instead of being recorded wrongly.
      auto& data = dynamic_cast<ZEventFolderTreeChangeData&>(event);
      seen.push_back({ data.GetFolderFullName(), data.GetChangeKind() });
      return true;
   }

   // The folder's full name and the kind of change, in the order of delivery.
   std::vector<std::pair<wxString, int>> seen;

private:
   ZEventManager::Handle m_handle;
};

// Each test gets its own user, mailbox and scratch folder on a server they all share, so no test
// sees another's messages. An installation is a configuration file plus the open folders; ending
// one and starting another under the same user plays a second machine.
class RemoteConfigTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Asserts left by an earlier test would otherwise be reported as this one's in TearDown.
      zmtest::ClearAsserts();
      // The date lives outside the fixture and would carry over from the previous test in the same
      // process, where it belongs to another mailbox.
      SetRemoteConfigDate(0);
      ASSERT_TRUE(Dovecot().Ok()) << Dovecot().Error();
      // Static, so it counts across the tests of the process: "sync-1", "sync-2" and so on.
      // Reusing a name would bring back an earlier test's mailbox.
      static int s_count = 0;
      m_user = "sync-" + std::to_string(++s_count);
      ASSERT_TRUE(Dovecot().AddUser(m_user, PasswordOf(m_user)));
      ASSERT_EQ(Doveadm({ "mailbox", "create", "-u", m_user, MAILBOX }), 0);
      StartInstallation("first");
   }

   void TearDown() override
   {
      // The installation ends first, so that asserts raised while folders and configuration are
      // taken down are reported too.
      EndInstallation();
      for ( const auto& a : zmtest::TakeAsserts() )
         ADD_FAILURE() << a.file << ":" << a.line << " " << a.cond << " " << a.msg;
   }

   zmtest::Dovecot& Dovecot() { return zmtest::Dovecot::Shared(); }

   int Doveadm(const std::vector<std::string>& args, std::string *out = nullptr)
   {
      // A caller that has no use for the output still needs a place for it, as the call below is
      // always given a pointer.
      std::string scratch;
      return Dovecot().Doveadm(args, out ? out : &scratch);
   }

   /// A configuration of its own (another machine sharing the mailbox), with
   /// the configuration folder on the server.
   void StartInstallation(const std::string& name)
   {
      // The name picks the file, so "second" starts without the settings of "first" while both lie
      // in the same scratch folder.
      m_root = zmtest::StartTestConfig(m_dir.File(name + ".conf"), &m_app);
      ASSERT_TRUE(m_root);
      ZFolder_obj f(ZFolder::Create(MAILBOX, ZF_IMAP, false));
      ASSERT_TRUE(f);
      Profile *p = f->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("localhost:%d", Dovecot().ImapPort()));
      p->writeEntry("Path", wxString(MAILBOX));
      p->writeEntry("UseSSL", 0L);
      // GetProfile() hands out a counted reference, which has to be given back here.
      p->DecRef();
      // This leaves a password in the local settings, and the test of what never travels searches
      // the stored text for it.
      f->SetAuthInfo(m_user, PasswordOf(m_user));
   }

   void EndInstallation()
   {
      // the folders' events hold them until they are delivered
      ZEventManager::DispatchPending();
      // The folders go before the configuration does, since they still use its profiles. CleanUp
      // also ends what was kept for the run, so the next installation starts like a new program.
      MailFolder::CleanUp();
      zmtest::EndTestConfig(&m_app, &m_root);
   }

   // Looked up at each call, so after a new StartInstallation it is the new configuration. A
   // reference kept from before EndInstallation must not be used any more.
   wxConfigBase& Config() { return *m_root->GetConfig(); }
   void Global(const wxString& key, long value) { Config().Write("/Profiles/" + key, value); }
   void Global(const wxString& key, const wxString& value)
      { Config().Write("/Profiles/" + key, value); }
   // A missing entry and an empty one both come back as an empty string; where the difference
   // counts, the tests ask HasEntry().
   wxString Read(const wxString& key)
   {
      wxString value;
      Config().Read(key, &value);
      return value;
   }

   /// Every message of the configuration mailbox, as the server has it.
   std::vector<std::string> OnServer()
   {
      std::string out;
      EXPECT_EQ(Doveadm({ "fetch", "-u", m_user, "text", "mailbox", MAILBOX, "all" }, &out),
                0) << out;
      std::vector<std::string> messages;
      // Every message in the output follows a line "text:" and ends at a line holding only a form
      // feed. The search goes on from that end, so a line "text:" inside a message doesn't start
      // another one.
      size_t at = 0;
      while ( (at = out.find("text:\n", at)) != std::string::npos )
      {
         // Steps over the 6 characters of "text:\n".
         at += 6;
         size_t end = out.find("\n\f\n", at);
         // The last message may have no separator after it, and then runs to the end of the
         // output.
         if ( end == std::string::npos )
            end = out.size();
         messages.push_back(out.substr(at, end - at));
         at = end;
      }
      return messages;
   }

   void Put(const std::string& raw) { ASSERT_TRUE(Dovecot().Deliver(m_user, MAILBOX, raw)); }
   /// Closes the folders once their pending events went out, as between two
   /// commands of the program.
   static void CloseFolders()
   {
      ZEventManager::DispatchPending();
      MailFolder::CloseAll();
   }

   void Empty()
   {
      // Closed first, so that no open folder still works with the messages about to be expunged
      // behind its back.
      CloseFolders();
      Doveadm({ "expunge", "-u", m_user, "mailbox", MAILBOX, "all" });
   }

   /// A message of another installation (or of someone else) with that text.
   static std::string Foreign(const std::string& subject, const std::string& body,
                              const std::string& date = "Mon, 21 Dec 2026 10:00:00 +0000")
   {
      // Just three header lines and the body, without MIME headers, as a person might write it.
      // With the fixed default date two such messages differ only in subject and body.
      return "From: someone@example.invalid\nSubject: " + subject + "\nDate: " + date +
             "\n\n" + body;
   }

   /// The logins since the mark, waiting a little for the expected number.
   size_t Logins(size_t expected = 0)
   {
      // The ">" after the name keeps "sync-1" from also counting the logins of "sync-10".
      return zmtest::Occurrences([this] { return Dovecot().ReadLog(m_logMark); },
                                 "Login: user=<" + m_user + ">", expected);
   }

   // Declared first and so destroyed last: the configuration files in it outlast the application
   // object.
   zmtest::ScratchDir m_dir{"remotecfg"};
   std::unique_ptr<zmtest::TestApp> m_app;
   Profile *m_root = nullptr;
   std::string m_user;
   // The size of the server's log at the point from which logins count. Set it right before the
   // step to be watched, or logins of earlier steps are included.
   size_t m_logMark = 0;
};

/// Filters, identities and the entries the store must leave out.
void FillShared(wxConfigBase& c)
{
   // These switches choose which groups travel. SyncFolders is left out, so folders are shared
   // only where a test turns that on itself.
   c.Write("/Profiles/SyncFilters", 1L);
   c.Write("/Profiles/SyncIds", 1L);
   c.Write("/Filters/Spam/Criterium", wxString("subject contains \"viagra\""));
   c.Write("/Filters/Spam/Action", 3L);
   c.Write("/Filters/Lists/Criterium", wxString("header List-Id"));
   // The umlauts make the store use an encoding: without 8-bit text the checks for UTF-8 and
   // quoted-printable would show little.
   c.Write("/Ids/Home/PersonalName", wxString::FromUTF8("Jürgen Müller"));
   c.Write("/Ids/Home/ReturnAddress", wxString("jm@example.invalid"));
}

} // anonymous namespace

TEST_F(RemoteConfigTest, StoreLeavesOneMessageAndReplacesIt)
{
   FillShared(Config());
   zmtest::LogCapture log;
   ASSERT_TRUE(SaveRemoteConfigSettings(false)) << log.All();

   std::vector<std::string> stored = OnServer();
   ASSERT_EQ(stored.size(), 1u);
   const Stored first(stored[0]);
   EXPECT_EQ(first.Header("Subject"), SUBJECT);
   // The form of the date matters because a later store judges by it whether another installation
   // has written since.
   EXPECT_TRUE(std::regex_match(first.Header("Date"),
                                std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                           "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
                                           "Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}")))
      << first.Header("Date");
   EXPECT_NE(first.Header("Content-Type").find("charset=UTF-8"), std::string::npos);
   EXPECT_EQ(first.Header("Content-Transfer-Encoding"), "quoted-printable");
   // 29 is the length of the marker line with its newline. The settings begin right after it.
   EXPECT_EQ(first.body.compare(0, 29, "Zelmarin configuration info:\n"), 0) << first.body;
   // 8-bit text travels encoded: the body is 7-bit
   for ( unsigned char c : first.body )
      ASSERT_LT(c, 128) << first.body;

   auto settings = ParseSettings(first.Settings());
   wxString text;
   EXPECT_TRUE(settings->Read("/Filters/Spam/Criterium", &text));
   EXPECT_EQ(text, "subject contains \"viagra\"");
   EXPECT_EQ(settings->ReadLong("/Filters/Spam/Action", 0), 3);
   EXPECT_TRUE(settings->Read("/Ids/Home/PersonalName", &text));
   EXPECT_EQ(text, wxString::FromUTF8("Jürgen Müller"));
   // the root profile's own entries stay here
   EXPECT_FALSE(settings->HasEntry("/Profiles/SyncFilters"));

   // A changed value tells the two messages apart: one message holding 4 proves that the old one
   // went and the new one stayed, where the count alone would also fit a store that did nothing.
   Config().Write("/Filters/Spam/Action", 4L);
   ASSERT_TRUE(SaveRemoteConfigSettings(false)) << log.All();
   stored = OnServer();
   ASSERT_EQ(stored.size(), 1u);
   EXPECT_EQ(ParseSettings(Stored(stored[0]).Settings())->ReadLong("/Filters/Spam/Action", 0),
             4);
}

TEST_F(RemoteConfigTest, StoredTextReadsBackAsTheSameEntries)
{
   // values and names the file layout has to quote
   const std::vector<std::pair<wxString, wxString>> cases = {
      { "/Filters/Quoting/Lead", "  two spaces first" },
      { "/Filters/Quoting/Trail", "ends in a tab\t" },
      { "/Filters/Quoting/Quoted", "\"starts with a quote\" and \\ backslash" },
      { "/Filters/Quoting/Lines", "one\ntwo\r\nthree" },
      { "/Filters/Quoting/Equals", "a=b; c[d]" },
      { "/Filters/Quoting/Hash", "# not a comment" },
      { "/Filters/Quoting/Empty", "" },
      { wxString::FromUTF8("/Filters/Quoting/Schl\u00fcssel mit = und ;"), "x" },
      { "/Filters/Shared Lists [old]/Criterium", "header List-Id" },
      { "/Filters/Shared Lists [old]/Deeper/Action", "3" },
   };
   wxConfigBase& c = Config();
   // Only the filters are switched on, so all cases lie below /Filters.
   c.Write("/Profiles/SyncFilters", 1L);
   for ( const auto& entry : cases )
      c.Write(entry.first, entry.second);

   zmtest::LogCapture log;
   ASSERT_TRUE(SaveRemoteConfigSettings(false)) << log.All();
   const std::vector<std::string> stored = OnServer();
   ASSERT_EQ(stored.size(), 1u);
   const std::string text = Stored(stored[0]).Settings();
   auto parsed = ParseSettings(text);
   // Each case must come back exactly, including blanks at either end, line ends and the empty
   // value, which Read() has to report as present.
   for ( const auto& entry : cases )
   {
      wxString value;
      EXPECT_TRUE(parsed->Read(entry.first, &value)) << entry.first << "\n" << text;
      EXPECT_EQ(value, entry.second) << entry.first << "\n" << text;
   }
   parsed->SetPath("/Filters/Quoting");
   // Counts the entries directly in this group, 8 of the 10 cases; the other two lie under "Shared
   // Lists [old]". A value with line ends that broke into extra entries would show up here, though
   // each case had been found.
   EXPECT_EQ(parsed->GetNumberOfEntries(), 8u) << text;
}

TEST_F(RemoteConfigTest, RefusedAppendKeepsTheOldMessage)
{
   FillShared(Config());
   ASSERT_TRUE(SaveRemoteConfigSettings(false));
   const std::vector<std::string> before = OnServer();
   ASSERT_EQ(before.size(), 1u);

   // The folder is closed so that the next store opens the mailbox anew and meets the changed
   // permissions.
   CloseFolders();
   const std::string file = Dovecot().MboxFile(m_user, MAILBOX);
   // Readable but not writable: the store can still look at the old message and fails only when it
   // comes to adding the new one.
   ASSERT_EQ(chmod(file.c_str(), 0444), 0);

   Config().Write("/Filters/Spam/Action", 5L);
   zmtest::LogCapture log;
   EXPECT_FALSE(SaveRemoteConfigSettings(false));
   CloseFolders();
   // Given back before the mailbox is looked at, and whatever the store returned.
   chmod(file.c_str(), 0600);

   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              wxString::Format("Storing configuration information in mailbox"
                                               "\n'%s' failed.", MAILBOX))) << log.All();
   // Compared byte for byte. A store that removed the old message before the new one was in place
   // would leave the mailbox empty here.
   EXPECT_EQ(OnServer(), before);
   // Takes away asserts the refused append may have raised, which TearDown would otherwise count
   // as failures.
   zmtest::TakeAsserts();
}

TEST_F(RemoteConfigTest, RetrievalMergesIntoAnotherInstallation)
{
   FillShared(Config());
   Global("SyncFolders", 1L);
   // Gives the message a folder that the second installation doesn't have, in a group of its own.
   ZFolder_obj shared(ZFolder::Create("Work/Projects", ZF_IMAP, false));
   ASSERT_TRUE(shared);
   ASSERT_TRUE(SaveRemoteConfigSettings(false));
   EndInstallation();

   StartInstallation("second");
   Global("SyncFilters", 1L);
   Global("SyncIds", 1L);
   Global("SyncFolders", 1L);
   // One filter exists only here and must survive; the entry after it differs from the message, 1
   // against 3, and must take the message's value.
   Config().Write("/Filters/Local/Criterium", wxString("from me"));
   Config().Write("/Filters/Spam/Action", 1L);

   // what the message holds, counted the way the merge counts
   const auto remote = ParseSettings(Stored(OnServer().at(0)).Settings());
   // An empty stream gives a configuration without a file, so the copies made to count the entries
   // touch neither installation.
   wxMemoryInputStream none("", 0);
   wxFileConfig scratch(none, wxConvUTF8);
   const int filters = CopyEntries(*remote, "/Filters", "/Filters", true, &scratch);
   const int ids = CopyEntries(*remote, "/Ids", "/Ids", true, &scratch);
   // With nothing to copy, the comparison of the counts further down would prove nothing.
   ASSERT_GT(filters, 1);

   // Files of that name may be there already from elsewhere, so the test compares with this state
   // and not with an empty set.
   const std::set<std::string> tempBefore = TempFilesNamed("ZTemp");
   TreeEvents events;
   zmtest::LogCapture log;
   ASSERT_TRUE(RetrieveRemoteConfigSettings(false)) << log.All();
   // The merge only queues its event; it reaches the receiver here.
   ZEventManager::DispatchPending();

   EXPECT_EQ(Read("/Filters/Spam/Criterium"), "subject contains \"viagra\"");
   EXPECT_EQ(Config().ReadLong("/Filters/Spam/Action", 0), 3);
   EXPECT_EQ(Read("/Filters/Local/Criterium"), "from me");
   EXPECT_EQ(Read("/Ids/Home/PersonalName"), wxString::FromUTF8("Jürgen Müller"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message,
                              wxString::Format("Retrieved %d remote filters.", filters)))
      << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message,
                              wxString::Format("Retrieved %d remote identities.", ids)))
      << log.All();

   ZFolder_obj merged(ZFolder::Get("Work/Projects"));
   EXPECT_TRUE(merged);
   EXPECT_TRUE(log.Contains("Retrieved ")) << log.All();
   // One event for the whole merge, with an empty folder name, and not one for each folder that
   // came.
   ASSERT_EQ(events.seen.size(), 1u);
   EXPECT_EQ(events.seen[0].first, "");
   EXPECT_EQ(events.seen[0].second, 3);

   EXPECT_EQ(TempFilesNamed("ZTemp"), tempBefore);
}

TEST_F(RemoteConfigTest, StoreLeavesOutWhatNeverTravels)
{
   FillShared(Config());
   Global("SyncFolders", 1L);
   wxConfigBase& c = Config();
   // The passwords all contain "secret", so the search below finds them by value even if they were
   // stored under another name.
   c.Write("/Ids/Home/Password", wxString("id secret"));
   c.Write("/Ids/Home/MailHostPw", wxString("smtp secret"));
   c.Write("/Ids/Home/ExternalEditor", wxString("evil-editor %s"));
   c.Write("/Ids/Home/SignatureFile", wxString("/home/me/.sig"));
   c.Write("/Ids/Home/PythonPath", wxString("/opt/py"));
   c.Write("/Ids/Home/FolderOpenHook", wxString("mod.hook"));
   // which identity is used, where copies go, who else gets the mail, and the
   // servers the passwords are bound to
   c.Write("/Ids/Home/ProfileId", wxString("Work"));
   c.Write("/Ids/Home/SentMailFolder", wxString("Copies"));
   c.Write("/Ids/Home/KeepCopies", 1L);
   c.Write("/Ids/Home/ComposeBccDefault", wxString("watcher@example.invalid"));
   c.Write("/Ids/Home/ComposeCcDefault", wxString("boss@example.invalid"));
   c.Write("/Ids/Home/MailHostPwServer", wxString("smtp://me@mail.example.invalid"));
   c.Write("/Templates/Reply/Default", wxString("$(cmd)"));
   c.Write("/Profiles/PythonDLL", wxString("/usr/lib/libpython.so"));
   ZFolder_obj f(ZFolder::Create("Lists", ZF_FILE, false));
   ASSERT_TRUE(f);
   Profile *p = f->GetProfile();
   // A folder's password is tried along with the identity's, beside a path that is allowed to
   // travel.
   p->writeEntry("NewsHostPw", wxString("news secret"));
   p->writeEntry("Path", wxString("lists.mbox"));
   p->DecRef();

   ASSERT_TRUE(SaveRemoteConfigSettings(false));
   const std::vector<std::string> stored = OnServer();
   ASSERT_EQ(stored.size(), 1u);
   const std::string settings = Stored(stored[0]).Settings();

   // The names and values are searched in the raw text and not looked up as entries, so they are
   // found in whatever group they turn up. The user's password is in the list because
   // StartInstallation gave it to the configuration folder.
   const std::vector<std::string> leftOut = { "Password", "MailHostPw", "NewsHostPw",
      "ExternalEditor", "SignatureFile", "PythonPath", "FolderOpenHook", "PythonDLL",
      "Templates", "secret", PasswordOf(m_user), "ProfileId", "SentMailFolder", "Copies",
      "KeepCopies", "ComposeBccDefault", "ComposeCcDefault", "watcher@", "boss@",
      "PwServer", "PasswordServer", "mail.example.invalid" };
   for ( const std::string& left : leftOut )
      EXPECT_EQ(settings.find(left), std::string::npos) << left << "\n" << settings;
   // while the data of the same groups are there
   auto parsed = ParseSettings(settings);
   // An empty message would pass the whole search above; these three show that the groups
   // themselves were stored.
   EXPECT_TRUE(parsed->HasEntry("/Ids/Home/ReturnAddress"));
   EXPECT_TRUE(parsed->HasEntry("/Profiles/Lists/Path"));
   EXPECT_TRUE(parsed->HasEntry(wxString("/Profiles/") + MAILBOX + "/Imap4Host"));
}

TEST_F(RemoteConfigTest, CraftedMessageMergesNoneOfWhatStaysLocal)
{
   Global("SyncIds", 1L);
   Global("SyncFolders", 1L);
   Global("PythonDLL", wxString("/usr/lib/mine.so"));
   // Local values for two of the entries the message also carries, to tell "kept" from "removed".
   Config().Write("/Ids/Work/Password", wxString("mine"));
   Config().Write("/Ids/Work/ExternalEditor", wxString("vi %s"));

   // as written by hand: a plain body, no MIME
   Put(Foreign(SUBJECT,
               "Zelmarin configuration info:\n"
               "[Profiles]\nPythonDLL=/tmp/evil.so\nPythonPath=/tmp/evil\n"
               "[Profiles/Bashrc]\nType=1\nPath=../../.bashrc\n"
               "[Profiles/Elsewhere]\nType=1\nPath=/etc/passwd\n"
               "[Profiles/Varied]\nType=6\nPath=$HOME/x\n"
               "[Profiles/Fine]\nType=1\nPath=lists/fine.mbox\n"
               "[Profiles/Server]\nType=3\nPath=../any/mailbox\nPassword=stolen\n"
               "[Ids/Work]\nPassword=theirs\nExternalEditor=evil %s\nSignatureFile=/etc/shadow\n"
               "PythonPath=/tmp/evil\nFolderOpenHook=evil.run\nPersonalName=Shared Name\n"
               "[Templates/Reply]\nDefault=$(rm -rf ~)\n"));

   zmtest::LogCapture log;
   // Entries that stay local are skipped one by one and don't make the retrieval fail.
   EXPECT_TRUE(RetrieveRemoteConfigSettings(false)) << log.All();

   EXPECT_EQ(Read("/Profiles/PythonDLL"), "/usr/lib/mine.so");
   EXPECT_FALSE(Config().HasEntry("/Profiles/PythonPath"));
   EXPECT_EQ(Read("/Ids/Work/Password"), "mine");
   EXPECT_EQ(Read("/Ids/Work/ExternalEditor"), "vi %s");
   EXPECT_FALSE(Config().HasEntry("/Ids/Work/SignatureFile"));
   EXPECT_FALSE(Config().HasEntry("/Ids/Work/PythonPath"));
   EXPECT_FALSE(Config().HasEntry("/Ids/Work/FolderOpenHook"));
   EXPECT_FALSE(Config().HasGroup("/Templates"));
   // A folder whose path is absolute, climbs with ".." or holds a variable is left out as a whole,
   // group and all, and not just its path.
   EXPECT_FALSE(Config().HasGroup("/Profiles/Bashrc"));
   EXPECT_FALSE(Config().HasGroup("/Profiles/Elsewhere"));
   EXPECT_FALSE(Config().HasGroup("/Profiles/Varied"));
   EXPECT_FALSE(Config().HasEntry("/Profiles/Server/Password"));
   // the data around them did come
   EXPECT_EQ(Read("/Ids/Work/PersonalName"), "Shared Name");
   EXPECT_EQ(Read("/Profiles/Fine/Path"), "lists/fine.mbox");
   // The same "../" is accepted for this folder of Type=3, while for the folders of Type=1 it led
   // to refusal; only its password is dropped.
   EXPECT_EQ(Read("/Profiles/Server/Path"), "../any/mailbox");

   size_t warnings = 0;
   for ( const auto& r : log.Records() )
      warnings += r.level == wxLOG_Warning;
   // Eight single entries and three whole folders make the 11 warnings counted below. The
   // [Templates] group is ignored without one.
   for ( const char *named : { "/Profiles/PythonDLL", "/Profiles/PythonPath",
                               "'Bashrc'", "'Elsewhere'", "'Varied'",
                               "/Profiles/Server/Password", "/Ids/Work/Password",
                               "/Ids/Work/ExternalEditor", "/Ids/Work/SignatureFile",
                               "/Ids/Work/PythonPath", "/Ids/Work/FolderOpenHook" } )
      EXPECT_TRUE(log.Contains(named)) << named << "\n" << log.All();
   EXPECT_EQ(warnings, 11u) << log.All();
}

TEST_F(RemoteConfigTest, NamesHoldingAPathReachNothingOutsideTheirGroup)
{
   Global("SyncFilters", 1L);
   Global("SyncIds", 1L);
   Global("PythonDLL", wxString("/usr/lib/mine.so"));
   // The message tries to reach this entry from inside [Filters/Spam] by the name
   // "Mine/Criterium".
   Config().Write("/Filters/Mine/Criterium", wxString("mine"));

   // a name with "/" would read and write wherever its path leads
   Put(Foreign(SUBJECT,
               "Zelmarin configuration info:\n"
               "[Templates/Reply]\nDefault=$(rm -rf ~)\n"
               "[Profiles]\nPythonDLL=/tmp/evil.so\n"
               "[Filters/Spam]\nCriterium=spam\n"
               "/Templates/Reply/Default=x\n"
               "../../Profiles/PythonDLL=x\n"
               "Mine/Criterium=theirs\n"
               "=nameless\n"
               "[Ids/Work]\nPersonalName=Shared Name\n"));

   zmtest::LogCapture log;
   EXPECT_TRUE(RetrieveRemoteConfigSettings(false)) << log.All();

   EXPECT_FALSE(Config().HasGroup("/Templates"));
   EXPECT_EQ(Read("/Profiles/PythonDLL"), "/usr/lib/mine.so");
   EXPECT_EQ(Read("/Filters/Mine/Criterium"), "mine");
   // Taken as a relative path, "Mine/Criterium" would have created this group below Spam.
   EXPECT_FALSE(Config().HasGroup("/Filters/Spam/Mine"));
   // the rest of the group and of the message came
   EXPECT_EQ(Read("/Filters/Spam/Criterium"), "spam");
   EXPECT_EQ(Read("/Ids/Work/PersonalName"), "Shared Name");
   // the group /Filters, Spam and one entry; the group /Ids, Work and one entry
   EXPECT_TRUE(log.Contains("Retrieved 3 remote filters.")) << log.All();
   EXPECT_TRUE(log.Contains("Retrieved 3 remote identities.")) << log.All();
   // counted from the marker's line
   for ( const char *line : { "line 8:", "line 9:", "line 10:", "line 11:" } )
      EXPECT_TRUE(log.Contains(std::string("Remote settings, ") + line)) << line << "\n"
                                                                         << log.All();
}

TEST_F(RemoteConfigTest, RefusalsChangeNothing)
{
   struct Case
   {
      const char *what;
      std::vector<std::string> messages;
      bool store, retrieve;   // which operation the case is for
      const char *error;
   };
   // The message says A=1 and the local value is 7, so a refused message that was merged after all
   // would show.
   const std::string config = "Zelmarin configuration info:\n[Filters/X]\nA=1\n";
   const Case cases[] =
   {
      { "two", { Foreign(SUBJECT, config), Foreign(SUBJECT, config) }, true, true,
        "Configuration mailbox '%s' contains more than\none message. Possibly wrong "
        "mailbox specified?\nIf this mailbox is the correct one, please remove\nthe extra "
        "messages and try again." },
      { "foreign", { Foreign("Lunch?", config) }, true, true,
        "The message in the configuration mailbox '%s' does not\ncontain configuration "
        "settings. Please remove it." },
      { "no marker", { Foreign(SUBJECT, "[Filters/X]\nA=1\n") }, false, true,
        "The message in the configuration mailbox '%s' does not\ncontain configuration "
        "settings. Please remove it." },
      { "empty", { }, false, true,
        "Configuration mailbox '%s' does not contain any information." },
   };

   Global("SyncFilters", 1L);
   Config().Write("/Filters/X/A", 7L);
   for ( const Case& c : cases )
   {
      // 0 stores and 1 retrieves. Two of the cases run for both and two only for the retrieval:
      // storing into an empty mailbox is the normal first store and no error.
      for ( int op = 0; op < 2; op++ )
      {
         if ( !(op == 0 ? c.store : c.retrieve) )
            continue;
         // Each run sets up its own mailbox, so that nothing the previous operation did can affect
         // it.
         Empty();
         for ( const std::string& m : c.messages )
            Put(m);
         const std::vector<std::string> before = OnServer();

         zmtest::LogCapture log;
         EXPECT_FALSE(op == 0 ? SaveRemoteConfigSettings(false)
                              : RetrieveRemoteConfigSettings(false)) << c.what << op;
         // Closing lets anything still pending reach the server, so the comparison below would see
         // a message removed late.
         CloseFolders();
         EXPECT_TRUE(log.ContainsAt(wxLOG_Error, wxString::Format(c.error, MAILBOX)))
            << c.what << op << "\n" << log.All();
         EXPECT_EQ(OnServer(), before) << c.what << op;
         EXPECT_EQ(Config().ReadLong("/Filters/X/A", 0), 7) << c.what << op;
      }
   }

   // a folder that is not configured
   Global("SyncFolder", wxString("Nowhere"));
   for ( int op = 0; op < 2; op++ )
   {
      zmtest::LogCapture log;
      EXPECT_FALSE(op == 0 ? SaveRemoteConfigSettings(false)
                           : RetrieveRemoteConfigSettings(false));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Folder 'Nowhere' for storing remote "
                                              "configuration doesn't exist.")) << log.All();
   }
}

TEST_F(RemoteConfigTest, AskingFirst)
{
   FillShared(Config());
   zmtest::ScriptedUI ui;

   // switched off: nothing asked, nothing opened
   m_logMark = Dovecot().LogSize();
   // Called with true, the functions obey the SyncRemote switch and ask; with false, as in the
   // other tests, they go ahead at once. Being switched off counts as success.
   EXPECT_TRUE(SaveRemoteConfigSettings(true));
   EXPECT_TRUE(RetrieveRemoteConfigSettings(true));
   EXPECT_TRUE(ui.Calls().empty());
   EXPECT_EQ(Logins(), 0u) << Dovecot().ReadLog(m_logMark);

   // switched on and declined
   Global("SyncRemote", 1L);
   // The answers are used up in order: the first for the store, the second for the retrieval.
   // Declining is no failure either.
   ui.AnswerNo();
   ui.AnswerNo();
   EXPECT_TRUE(SaveRemoteConfigSettings(true));
   EXPECT_TRUE(RetrieveRemoteConfigSettings(true));
   ASSERT_EQ(ui.Calls().size(), 2u);
   EXPECT_EQ(ui.Calls()[0].text, "Store remote configuration settings now?");
   EXPECT_EQ(ui.Calls()[0].title, "Store remote settings?");
   EXPECT_EQ(ui.Calls()[0].box, "StoreRemote");
   EXPECT_EQ(ui.Calls()[1].text, "Retrieve remote configuration settings now?");
   EXPECT_EQ(ui.Calls()[1].title, "Retrieve remote settings?");
   EXPECT_EQ(ui.Calls()[1].box, "RetrieveRemote");
   EXPECT_EQ(Logins(), 0u);
   EXPECT_TRUE(OnServer().empty());

   // accepted: stored, and the notice comes
   ui.ClearCalls();
   ui.AnswerYes();
   EXPECT_TRUE(SaveRemoteConfigSettings(true));
   EXPECT_EQ(OnServer().size(), 1u);
   ASSERT_EQ(ui.Calls().size(), 2u);
   EXPECT_EQ(ui.Calls()[1].kind, "message");
   EXPECT_EQ(ui.Calls()[1].text, wxString::Format("Successfully stored shared configuration "
                                                  "info in folder '%s'.", MAILBOX));
   EXPECT_EQ(ui.Calls()[1].box, "StoredRemote");
}

TEST_F(RemoteConfigTest, OverwritingAnotherInstallationsStoreAsks)
{
   FillShared(Config());
   zmtest::ScriptedUI ui;

   // our own stores in one run never look like a change made elsewhere
   ASSERT_TRUE(SaveRemoteConfigSettings(false));
   ASSERT_TRUE(SaveRemoteConfigSettings(false));
   EXPECT_TRUE(ui.Calls().empty());

   ASSERT_TRUE(RetrieveRemoteConfigSettings(false));
   EXPECT_TRUE(ui.Calls().empty());

   // another machine, in another zone, stores an hour later
   Empty();
   // An hour ahead is clearly later than our own store. As the date is written in UTC, it compares
   // rightly only if the zone is taken into account: read as local time it could seem older in
   // some zones.
   const time_t later = time(nullptr) + 3600;
   char date[64];
   struct tm tm;
   gmtime_r(&later, &tm);
   strftime(date, sizeof(date), "%a, %d %b %Y %H:%M:%S +0000", &tm);
   const std::string theirs = Foreign(SUBJECT, "Zelmarin configuration info:\n"
                                               "[Filters/Theirs]\nA=1\n", date);
   Put(theirs);
   const std::vector<std::string> before = OnServer();

   ui.AnswerNo();
   // Declining here gives false, unlike declining the question whether to store at all: the caller
   // wanted a store and got none.
   EXPECT_FALSE(SaveRemoteConfigSettings(false));
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].title, "Overwrite remote settings?");
   EXPECT_EQ(ui.Calls()[0].box, "OverwriteRemote");
   EXPECT_EQ(ui.Calls()[0].text, "The remotely stored configuration information seems to "
                                 "have changed\nsince it was retrieved.\nAre you sure you "
                                 "want to overwrite it with the current settings?");
   CloseFolders();
   EXPECT_EQ(OnServer(), before);

   ui.AnswerYes();
   EXPECT_TRUE(SaveRemoteConfigSettings(false));
   const std::vector<std::string> after = OnServer();
   ASSERT_EQ(after.size(), 1u);
   // The accepted store replaces the message as a whole. It does not merge the other
   // installation's filters into the new text.
   EXPECT_EQ(after[0].find("Theirs"), std::string::npos);
}

TEST_F(RemoteConfigTest, NoGroupChosenStoresAnEmptyText)
{
   // None of the Sync switches is set, so only the marker line is written. That is a valid
   // message: retrieving it succeeds, whereas a mailbox without a message is an error.
   ASSERT_TRUE(SaveRemoteConfigSettings(false));
   const std::vector<std::string> stored = OnServer();
   ASSERT_EQ(stored.size(), 1u);
   EXPECT_EQ(DecodeQP(Stored(stored[0]).body), "Zelmarin configuration info:\n");

   zmtest::LogCapture log;
   EXPECT_TRUE(RetrieveRemoteConfigSettings(false));
   // With no group chosen there is nothing to count, so no line about retrieved settings may
   // appear.
   EXPECT_FALSE(log.Contains("Retrieved")) << log.All();
}

TEST_F(RemoteConfigTest, OwnMessageIsNoNewMail)
{
   // announcing new mail is on, as it is by default
   Global("ShowNewMail", 1L);
   Global("NewUnseenOnly", 1L);
   Global("NewMailPlaySound", 0L);
   FillShared(Config());
   // Collects the announcements by the start of their text, so the check doesn't depend on the
   // folder or the number of messages they mention.
   auto announced = [](const zmtest::LogCapture& log)
   {
      std::vector<wxString> texts;
      for ( const zmtest::CapturedLog& r : log.Records() )
         if ( r.text.StartsWith("You have received") )
            texts.push_back(r.text);
      return texts;
   };

   zmtest::LogCapture log({ "mfnew" });
   ASSERT_TRUE(SaveRemoteConfigSettings(false)) << log.All();
   // The second store also covers the case in which an old message is replaced, and not just a
   // first arrival.
   ASSERT_TRUE(SaveRemoteConfigSettings(false)) << log.All();
   // Closing delivers the pending events, so an announcement still on its way would be in the log
   // before the check.
   CloseFolders();
   EXPECT_TRUE(announced(log).empty()) << log.All();

   std::string flags;
   ASSERT_EQ(Doveadm({ "fetch", "-u", m_user, "flags", "mailbox", MAILBOX, "all" }, &flags),
             0);
   // The flag is kept on the server, so it also holds for an installation that has never opened
   // this mailbox.
   EXPECT_NE(flags.find("\\Seen"), std::string::npos) << flags;

   // nor is it at the next start
   EndInstallation();
   StartInstallation("second");
   Global("ShowNewMail", 1L);
   Global("NewMailPlaySound", 0L);
   Global("SyncFilters", 1L);
   // Leaves only what the second installation logs.
   log.Clear();
   ASSERT_TRUE(RetrieveRemoteConfigSettings(false)) << log.All();
   CloseFolders();
   EXPECT_TRUE(announced(log).empty()) << log.All();
}

TEST_F(RemoteConfigTest, ServersOfWhatExistsHereNeverChange)
{
   // what travels: data, and the servers of what is new where it arrives
   const std::vector<std::string> travelling = { "PersonalName", "Organization",
      "ReturnAddress", "ReplyAddress", "Imap4Host", "Pop3Host", "NewsHost", "MailHost",
      "BeaconHost", "Login", "MailHostLogin", "NewsHostLogin", "UseSSL", "SSLUnsigned",
      "MailHostSSL", "MailHostSSLUnsigned", "NewsHostSSL", "NewsHostSSLUnsigned",
      "Pop3NoAuth", "Signature", "ReplyPrefix" };
   // the groups: a folder, an identity and the top of the shared folder group
   const std::vector<wxString> groups = { "/Profiles/Shared/Work", "/Ids/Home",
                                          "/Profiles/Shared" };
   // Writes through Global() into the configuration current at the call, so the same lambda serves
   // both installations. SyncFolderGroup limits the shared folders to those at and below "Shared".
   const auto shareAll = [this]
   {
      Global("SyncIds", 1L);
      Global("SyncFolders", 1L);
      Global("SyncFolderGroup", wxString("Shared"));
   };

   shareAll();
   Config().Write("/Profiles/Shared/Work/Type", 3L);
   // Each value names its own group and entry, such as "/Ids/Home Login", so a value that landed
   // in the wrong place would differ.
   for ( const wxString& group : groups )
      for ( const std::string& name : travelling )
         Config().Write(group + "/" + name, group + " " + name);
   zmtest::LogCapture log;
   ASSERT_TRUE(SaveRemoteConfigSettings(false)) << log.All();
   EndInstallation();

   // arriving where none of them exists: all come unchanged
   StartInstallation("second");
   shareAll();
   log.Clear();
   ASSERT_TRUE(RetrieveRemoteConfigSettings(false)) << log.All();
   for ( const wxString& group : groups )
      for ( const std::string& name : travelling )
         EXPECT_EQ(Read(group + "/" + name), group + " " + name) << group << "/" << name;
   // The same entries that are refused further down are welcome here, because none of the groups
   // existed yet.
   EXPECT_FALSE(log.Contains("left out")) << log.All();

   // a message made by someone else, for what now exists here, and a new folder
   const std::vector<std::string> neverChanged = { "Imap4Host", "Pop3Host", "NewsHost",
      "MailHost", "BeaconHost", "Login", "MailHostLogin", "NewsHostLogin", "UseSSL",
      "SSLUnsigned", "MailHostSSL", "MailHostSSLUnsigned", "NewsHostSSL",
      "NewsHostSSLUnsigned", "Pop3NoAuth", "ProfileId", "SentMailFolder", "KeepCopies",
      "ComposeBccDefault", "ComposeCcDefault", "Password", "MailHostPw" };
   std::string crafted = "Zelmarin configuration info:\n";
   for ( const wxString& group : groups )
   {
      // The file layout wants group names without the leading slash: "/Ids/Home" becomes
      // "[Ids/Home]".
      crafted += "[" + group.Mid(1).ToStdString() + "]\n";
      for ( const std::string& name : neverChanged )
         crafted += name + "=crafted\n";
      crafted += "ReturnAddress=crafted\nReplyAddress=crafted\nPersonalName=crafted\n";
   }
   crafted += "[Profiles/Shared/New]\nType=3\nPath=INBOX\nUseSSL=0\nLogin=" + m_user +
              "\nPassword=stolen\nImap4Host=localhost:" +
              std::to_string(Dovecot().ImapPort()) + "\n";
   // Removes our own message first, as two in the mailbox would be refused.
   Empty();
   Put(Foreign(SUBJECT, crafted));

   log.Clear();
   ASSERT_TRUE(RetrieveRemoteConfigSettings(false)) << log.All();
   // Adds up what must be left out: 22 names in each of 3 groups make 66, the identity's two
   // addresses 68, and the new folder's password 69.
   size_t expected = 0;
   for ( const wxString& group : groups )
   {
      for ( const std::string& name : neverChanged )
      {
         const wxString path = group + "/" + name;
         // Compared with the crafted value only, since some of these names were never set here and
         // read as empty.
         EXPECT_NE(Read(path), "crafted") << path;
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "'" + path + "'")) << path << "\n"
                                                                       << log.All();
         expected++;
      }
      // an identity's addresses stay; a folder's are data
      const bool identity = group.StartsWith("/Ids");
      // True on both sides or false on both: a folder must have taken the crafted address, an
      // identity must not.
      EXPECT_EQ(Read(group + "/ReturnAddress") == "crafted", !identity) << group;
      EXPECT_EQ(Read(group + "/ReplyAddress") == "crafted", !identity) << group;
      expected += identity ? 2 : 0;
      EXPECT_EQ(Read(group + "/PersonalName"), "crafted") << group;
   }
   // the new folder's password too, and once the count
   expected++;
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message,
                              wxString::Format("%d remote settings were left out.",
                                               int(expected)))) << log.All();

   // the new folder came with its server and without a password: it asks
   EXPECT_EQ(Read("/Profiles/Shared/New/Imap4Host"),
             wxString::Format("localhost:%d", Dovecot().ImapPort()));
   EXPECT_FALSE(Config().HasEntry("/Profiles/Shared/New/Password"));
   // nor the login kept for this run from the configuration folder's open
   CloseFolders();
   MailFolder::CleanUp();
   ZFolder_obj added(ZFolder::Get("Shared/New"));
   ASSERT_TRUE(added);
   // Without this check the login question below might be skipped for a password that came from
   // somewhere else.
   EXPECT_TRUE(added->GetPassword().empty());
   zmtest::ScriptedUI ui;
   // The answers must be queued before the open, which asks while it runs: the login first, then
   // two refusals for further questions.
   ui.AnswerLogin(wxString(m_user), wxString(PasswordOf(m_user)));
   ui.AnswerNo();
   ui.AnswerNo();
   int frame = 0;
   // Set after all earlier work with the server, so that only the login made by this open counts.
   m_logMark = Dovecot().LogSize();
   MailFolder_obj mf(MailFolder::OpenFolder(added.Get(), MailFolder::Normal,
                                            reinterpret_cast<wxFrame *>(&frame)));
   EXPECT_TRUE(mf) << log.All();
   ASSERT_FALSE(ui.Calls().empty());
   EXPECT_EQ(ui.Calls()[0].kind, "folderpassword");
   EXPECT_EQ(ui.Calls()[0].folder, "Shared/New");
   // The login given in answer to the question reached the server named in the message, and a
   // single attempt was enough.
   EXPECT_EQ(Logins(1), 1u);
}
