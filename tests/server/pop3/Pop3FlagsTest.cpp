// Flags of POP3 messages kept across sessions against the real dovecot: what a
// close saves and the next open puts back, how messages are recognised again,
// the flags file, and what a broken file or connection does.
#include "../folders/FolderServerTest.h"

#include "mail/cclient/Pop3Flags.h"

#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"

#include "ZEvent.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

// The tests take a POP3 folder from open to close on a live server and compare the c-client
// message cache, the text file in the cache directory and the message cache of the following
// session. Open() and Close() also dispatch pending events, so what the opening or closing queued
// has been handled when they return. Messages are matched to lines of the file by a key, not by
// their number, and one without a line comes back as recent. One test feeds lines straight to the
// loader instead.
const int SEEN = MailFolder::MSG_STAT_SEEN;
const int DELETED = MailFolder::MSG_STAT_DELETED;
const int ANSWERED = MailFolder::MSG_STAT_ANSWERED;
const int RECENT = MailFolder::MSG_STAT_RECENT;
const int FLAGGED = MailFolder::MSG_STAT_FLAGGED;

// Compared in full with the first line a save writes. Because it takes up index 0 of the split
// file, the line of message n is lines[n].
const char *HEADER = "Zelmarin POP3 Flags Cache File (version 1.0)";

// getline yields nothing after a final newline, so a header and five lines give six entries, not
// seven. An empty text gives no entries at all.
std::vector<std::string> SplitLines(const std::string& text)
{
   std::vector<std::string> lines;
   std::istringstream in(text);
   for ( std::string line; std::getline(in, line); )
      lines.push_back(line);
   return lines;
}

class Pop3FlagsTest : public FolderServerTest
{
protected:
   // Pending events are handled before the base class takes its part down. The debug switch takes
   // no folder, so it is global and would stay on for the next test after one that set
   // "MailDebug".
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      CClient_SetMailDebug(false);
      FolderServerTest::TearDown();
      MfStatusCache::CleanUp();
   }

   // new mail is not what these tests look at: no sound for it
   ZFolder *PopFolder(const wxString& name, const std::string& user)
   {
      ZFolder *folder = Pop3Folder(name, user);
      if ( folder )
         Set(folder, "NewMailPlaySound", 0L);
      return folder;
   }

   static std::string CacheDir()
   {
      return std::string(CacheFile::GetCacheDirName().fn_str());
   }

   // Takes the name as it is on disk, which is not the folder's full name when that has a slash:
   // "Inbox/Work" is asked for as "Inbox_Work".
   static std::string FlagsFile(const std::string& name)
   {
      return CacheDir() + "/" + name;
   }

   static bool Exists(const std::string& path)
   {
      struct stat st;
      return stat(path.c_str(), &st) == 0;
   }

   // Hands its reference to the caller, who keeps it in a MailFolder_obj. A failed open is
   // recorded but not fatal, so null can come back and callers assert the handle first.
   // Dispatching the events announces new mail, which fetches the message headers.
   MailFolder *Open(ZFolder *folder)
   {
      zmtest::LogCapture log;
      MailFolder *mf = MailFolder::OpenFolder(folder);
      EXPECT_TRUE(mf) << log.All();
      ZEventManager::DispatchPending();
      return mf;
   }

   // Takes the handle by reference and leaves it empty, so the same variable can be attached to
   // the next session. The events are handled while the handle still keeps the folder alive.
   static void Close(MailFolder_obj& mf)
   {
      mf->Close(false);
      ZEventManager::DispatchPending();
      mf.Attach(nullptr);
   }

   // the status bits of message n, recent included
   static int StatusOf(MailFolder *mf, unsigned long msgno)
   {
      // msgno counts from 1 up to the stream's nmsgs. c-client treats a number outside that range
      // as a fatal error, not as a missing message.
      return GetMsgStatus(mail_elt(CC(mf)->GetStream(), msgno));
   }

   // flags may combine several bits, which are set in one call on a sequence holding just this
   // message.
   static void SetFlags(MailFolder *mf, unsigned long msgno, int flags)
   {
      Sequence seq;
      seq.Add(msgno);
      EXPECT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, seq, flags, true));
   }

   // the protocol commands c-client sent that begin with this word
   static size_t Sent(const zmtest::LogCapture& log, const wxString& command)
   {
      size_t n = 0;
      for ( const auto& r : log.Records() )
      {
         // The marker is 10 characters long, hence the Mid(at + 10). The blank after the command
         // keeps "TOP" from matching a longer word; a command sent without arguments is therefore
         // not counted.
         const int at = r.text.Find("Mail log: ");
         if ( at != wxNOT_FOUND && r.text.Mid(at + 10).StartsWith(command + " ") )
            n++;
      }
      return n;
   }

   // The text depends on nothing but the two arguments, so two calls with the same ones give
   // byte-identical messages.
   static std::string Message(const std::string& id, const std::string& subject)
   {
      return "From: a@example.invalid\nTo: b@example.invalid\nSubject: " + subject +
             "\nDate: Tue, 02 Jan 2024 10:00:00 +0000\nMessage-ID: <" + id +
             "@example.invalid>\n\nbody of " + subject + "\n";
   }
};

} // anonymous namespace

TEST_F(Pop3FlagsTest, FlagsSurviveCloseAndReopen)
{
   const std::string user = NewUser("keep", 5);
   ZFolder_obj folder(PopFolder("Keep", user));

   MailFolder_obj mf(Open(folder.Get()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 5u);
   // POP3 knows no flags: every message starts recent and unseen
   EXPECT_EQ(mf->CountRecentMessages(), 5u);
   // Message 5 is left untouched on purpose: it shows that an unflagged message gets a line too,
   // with status 0.
   SetFlags(mf.Get(), 1, SEEN);
   SetFlags(mf.Get(), 2, FLAGGED);
   SetFlags(mf.Get(), 3, SEEN | ANSWERED);
   SetFlags(mf.Get(), 4, DELETED);
   Close(mf);

   // one "key status" line per message, in message number order, 0600 in 0700
   const std::string file = FlagsFile("Keep");
   const std::vector<std::string> lines = SplitLines(zmtest::ReadFile(file));
   ASSERT_EQ(lines.size(), 6u);
   EXPECT_EQ(lines[0], HEADER);
   // As numbers in the file these are 1, 64, 5, 2 and 0; the 5 is seen (1) plus answered (4). The
   // recent bit is in none of them, although the messages were recent throughout the first
   // session.
   const int saved[] = { SEEN, FLAGGED, SEEN | ANSWERED, DELETED, 0 };
   for ( size_t n = 0; n < 5; n++ )
   {
      const std::string& line = lines[n + 1];
      const size_t blank = line.find(' ');
      // Without this stop a missing blank would make blank + 1 wrap to 0, and the whole line would
      // be compared as the status.
      ASSERT_NE(blank, std::string::npos) << line;
      EXPECT_GT(blank, 0u) << line;
      EXPECT_EQ(line.substr(blank + 1), std::to_string(saved[n])) << line;
   }
   struct stat st;
   ASSERT_EQ(stat(file.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
   ASSERT_EQ(stat(CacheDir().c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0700u);

   // mail that came meanwhile is the only news of the next session
   ASSERT_TRUE(Dovecot().Deliver(user, "INBOX", Message("late", "arrived later")));

   // Switched on just before the second open, so the protocol commands that Sent() counts come
   // from this session alone.
   Set(folder.Get(), "MailDebug", 1L);
   zmtest::LogCapture log({"cccback"});
   // Opened without Open(), which would put a log capture of its own around the call; the commands
   // have to land in this one.
   mf.Attach(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf) << log.All();
   ZEventManager::DispatchPending();
   ASSERT_EQ(mf->GetMessageCount(), 6u);   // the deleted one was not expunged
   for ( size_t n = 0; n < 5; n++ )
      EXPECT_EQ(StatusOf(mf.Get(), n + 1), saved[n]) << "message " << n + 1;
   // No line of the file has the key of the late message, so it keeps the plain recent state of a
   // new one.
   EXPECT_EQ(StatusOf(mf.Get(), 6), RECENT);
   // Message 5 was restored with status 0, which cleared its recent bit: a line with 0 is not the
   // same as no line.
   EXPECT_EQ(mf->CountRecentMessages(), 1u);
   EXPECT_EQ(mf->CountDeletedMessages(), 1u);
   // telling the messages apart cost one header fetch each
   EXPECT_EQ(Sent(log, "TOP"), 6u) << log.All();
   Close(mf);
   // The header and six messages, the late one now included.
   EXPECT_EQ(SplitLines(zmtest::ReadFile(file)).size(), 7u);
}

TEST_F(Pop3FlagsTest, MessagesAreKnownAgainAfterOthersWereRemoved)
{
   const std::string user = NewUser("renumber", 3);
   ZFolder_obj folder(PopFolder("Renumber", user));

   MailFolder_obj mf(Open(folder.Get()));
   ASSERT_TRUE(mf);
   // Message 1 keeps no flags, so its state turning up on another message would show as a wrong 0
   // below.
   SetFlags(mf.Get(), 2, SEEN);
   SetFlags(mf.Get(), 3, FLAGGED);
   Close(mf);

   // another client removes the first message: the others move up
   ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", user, "mailbox", "INBOX", "uid", "1" }), 0);

   mf.Attach(Open(folder.Get()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 2u);
   // The old message 2 is now number 1 and the old 3 is number 2. Matching by number would give 0
   // and SEEN here.
   EXPECT_EQ(StatusOf(mf.Get(), 1), SEEN);
   EXPECT_EQ(StatusOf(mf.Get(), 2), FLAGGED);
   Close(mf);

   // the key of the removed message is forgotten with the next save
   EXPECT_EQ(SplitLines(zmtest::ReadFile(FlagsFile("Renumber"))).size(), 3u);
}

TEST_F(Pop3FlagsTest, IdenticalCopiesKeepTheirOwnFlags)
{
   const std::string user = NewUser("copies", 0);
   const std::string twin = Message("twin", "twice delivered");
   // The two copies are identical byte for byte with another message between them, so a key made
   // from the header alone could not tell them apart.
   ASSERT_TRUE(Dovecot().SeedMbox(user, "INBOX", { twin, Message("single", "once"), twin }));
   ZFolder_obj folder(PopFolder("Copies", user));

   MailFolder_obj mf(Open(folder.Get()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 3u);
   SetFlags(mf.Get(), 3, SEEN | FLAGGED);
   Close(mf);

   const std::vector<std::string> lines = SplitLines(zmtest::ReadFile(FlagsFile("Copies")));
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_NE(lines[1].substr(0, lines[1].find(' ')), lines[3].substr(0, lines[3].find(' ')));

   mf.Attach(Open(folder.Get()));
   ASSERT_TRUE(mf);
   // 0 and not RECENT: the first copy found its own line, and did not take the flags of the third
   // message.
   EXPECT_EQ(StatusOf(mf.Get(), 1), 0);
   EXPECT_EQ(StatusOf(mf.Get(), 2), 0);
   EXPECT_EQ(StatusOf(mf.Get(), 3), SEEN | FLAGGED);
   Close(mf);
}

TEST_F(Pop3FlagsTest, NestedFolderFileIsRemovedWhenTheMailboxEmpties)
{
   const std::string user = NewUser("nested", 2);
   ZFolder_obj folder(PopFolder("Inbox/Work", user));
   ASSERT_EQ(folder->GetFullName(), "Inbox/Work");

   MailFolder_obj mf(Open(folder.Get()));
   ASSERT_TRUE(mf);
   SetFlags(mf.Get(), 1, SEEN);
   Close(mf);
   // The slash of the folder name becomes an underscore, so no subdirectory is made for the parent
   // folder.
   const std::string file = FlagsFile("Inbox_Work");
   ASSERT_TRUE(Exists(file));
   EXPECT_FALSE(Exists(CacheDir() + "/Inbox"));

   ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", user, "mailbox", "INBOX", "all" }), 0);
   // Set up before the reopening, so it spans both the load of a file whose messages are gone and
   // the close that removes that file.
   zmtest::LogCapture log;
   mf.Attach(Open(folder.Get()));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), 0u);
   Close(mf);
   EXPECT_FALSE(Exists(file));
   EXPECT_FALSE(log.ContainsAt(wxLOG_Warning, "Stale cache file")) << log.All();
}

TEST_F(Pop3FlagsTest, BadLineStopsTheRestoreThere)
{
   const std::string user = NewUser("badline", 3);
   ZFolder_obj folder(PopFolder("BadLine", user));

   MailFolder_obj mf(Open(folder.Get()));
   ASSERT_TRUE(mf);
   for ( unsigned long n = 1; n <= 3; n++ )
      SetFlags(mf.Get(), n, SEEN);
   Close(mf);

   const std::string file = FlagsFile("BadLine");
   std::vector<std::string> lines = SplitLines(zmtest::ReadFile(file));
   ASSERT_EQ(lines.size(), 4u);
   // The index is the message number too, as the header line is at 0.
   auto keyOf = [&](size_t n) { return lines[n].substr(0, lines[n].find(' ')); };
   // The real keys are kept, so just the statuses differ. Message 1 was saved as 1 and is
   // rewritten as 4, which proves that the new text is what gets read.
   ASSERT_TRUE(zmtest::WriteFile(file, lines[0] + "\n" + keyOf(1) + " 4\n" + keyOf(2) +
                                       " seen\n" + keyOf(3) + " 1\n"));

   zmtest::LogCapture log;
   mf.Attach(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Incorrect format at line 3.")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to load cache file '" + file + "'."))
      << log.All();
   // what came before the bad line was applied, nothing after it
   EXPECT_EQ(StatusOf(mf.Get(), 1), ANSWERED);
   EXPECT_EQ(StatusOf(mf.Get(), 2), RECENT);
   EXPECT_EQ(StatusOf(mf.Get(), 3), RECENT);
   Close(mf);
}

// Calls the loader directly with made-up keys, so a case needs neither a file nor a new session.
// The open folder lends its stream of three messages, and the pointer is good until Close().
TEST_F(Pop3FlagsTest, LinesOfTheFile)
{
   const std::string user = NewUser("lines", 3);
   ZFolder_obj folder(PopFolder("Lines", user));
   MailFolder_obj mf(Open(folder.Get()));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();

   // Entry i is the key of message i + 1.
   wxArrayString keys;
   keys.push_back("k1");
   keys.push_back("k2");
   keys.push_back("k3");

   struct Case
   {
      const char *text;
      const char *warning;      // null when the file loads
      int first, second;        // the status of messages 1 and 2 afterwards
   };
   // A line is a key, blanks and a number; 66 is flagged (64) plus deleted (2), and text after the
   // number is ignored. -1 has every bit set and so gives all five flags. A number too large for
   // an int is refused like a word. Line numbers in the warnings start at 2, since the header the
   // cases leave out is counted. Lines before a bad one stay applied.
   const Case cases[] = {
      { "k1 1", nullptr, SEEN, RECENT },
      { "k1\t4", nullptr, ANSWERED, RECENT },
      { "   k1    66", nullptr, FLAGGED | DELETED, RECENT },
      { "k1 +5 and more", nullptr, SEEN | ANSWERED, RECENT },
      { "k1 -1", nullptr, SEEN | DELETED | ANSWERED | RECENT | FLAGGED, RECENT },
      { "k2 0", nullptr, RECENT, 0 },
      { "K1 1\ngone 1", nullptr, RECENT, RECENT },   // exact keys only
      { "k1 1\nk1 64", nullptr, FLAGGED, RECENT },   // the later line wins
      { "k1 x", "Incorrect format at line 2.", RECENT, RECENT },
      { "k1", "Incorrect format at line 2.", RECENT, RECENT },
      { "", "Incorrect format at line 2.", RECENT, RECENT },
      { "k1 99999999999", "Incorrect format at line 2.", RECENT, RECENT },
      { "k1 -", "Incorrect format at line 2.", RECENT, RECENT },
      { "k1 1\n\nk2 1", "Incorrect format at line 3.", SEEN, RECENT },
   };

   for ( const Case& c : cases )
   {
      // Puts the messages back to new and unseen, or flags from the previous case would pass for
      // results of this one.
      for ( unsigned long n = 1; n <= stream->nmsgs; n++ )
      {
         MESSAGECACHE *elt = mail_elt(stream, n);
         elt->seen = elt->deleted = elt->flagged = elt->answered = 0;
         elt->recent = 1;
      }
      // c-client keeps this count apart from the bits of the messages, so it has to be reset along
      // with them.
      stream->recent = stream->nmsgs;

      std::vector<wxString> lines;
      std::istringstream in(c.text);
      for ( std::string line; std::getline(in, line); )
         lines.push_back(line);
      // getline gives no line at all for an empty text, but this case is about one empty line.
      if ( !*c.text )
         lines.push_back("");

      zmtest::LogCapture log;
      PopFlagsCacheFile cache("Lines", stream, &keys);
      EXPECT_EQ(cache.DoLoad(lines, CacheFile::BuildVersion(1, 0)), c.warning == nullptr)
         << c.text;
      if ( c.warning )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << c.text << "\n" << log.All();
      }
      EXPECT_EQ(StatusOf(mf.Get(), 1), c.first) << c.text;
      EXPECT_EQ(StatusOf(mf.Get(), 2), c.second) << c.text;
      EXPECT_EQ(StatusOf(mf.Get(), 3), RECENT) << c.text;

      // the stream's own count stays that of its recent messages
      unsigned long recent = 0;
      // Counted afresh from the messages: a load that clears a recent bit must lower the stream's
      // count as well. For "k1 1" both are 2.
      for ( unsigned long n = 1; n <= stream->nmsgs; n++ )
         recent += mail_elt(stream, n)->recent;
      EXPECT_EQ(stream->recent, recent) << c.text;
   }
   Close(mf);
}

TEST_F(Pop3FlagsTest, LostConnectionLeavesTheFileAlone)
{
   zmtest::Dovecot& dc = Dovecot();
   const std::string user = NewUser("lost", 3);
   ZFolder_obj folder(PopFolder("LostPop", user));
   const std::string file = FlagsFile("LostPop");

   // not yet told of its new mail, which would fetch the headers: they are
   // left to the close
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   SetFlags(mf.Get(), 1, SEEN);
   unsigned long len = 0;
   // Gets the header of message 1 while the connection lives. FT_PEEK keeps the fetch itself from
   // marking the message as seen.
   mail_fetchheader_full(CC(mf.Get())->GetStream(), 1, NIL, &len, FT_PEEK);
   ASSERT_GT(len, 0u);
   // what an earlier session saved
   const std::string earlier = std::string(HEADER) + "\nsomekey 1\n";
   // No session has been closed yet in this test, so the directory may be missing. With
   // wxPATH_MKDIR_FULL an existing one is no error.
   ASSERT_TRUE(wxFileName::Mkdir(CacheDir(), 0700, wxPATH_MKDIR_FULL));
   ASSERT_TRUE(zmtest::WriteFile(file, earlier));

   // the server process of this session goes away
   size_t killed = 0;
   if ( DIR *proc = opendir("/proc") )
   {
      while ( dirent *e = readdir(proc) )
      {
         // A stat line reads like "4711 (pop3) S 4700 ...": process, name, state, parent. Entries
         // of /proc that are not processes give no such text and are passed over.
         const std::string stat = zmtest::ReadFile(std::string("/proc/") + e->d_name + "/stat");
         // The last parenthesis is searched for because a process name may contain one itself.
         // Asking for "(pop3)" with both parentheses leaves "(pop3-login)" alone.
         const size_t close = stat.rfind(')');
         if ( close == std::string::npos || stat.find("(pop3)") == std::string::npos )
            continue;
         int ppid = 0;
         char state;
         // The parent must be the dovecot of this test, so POP3 processes of another server on the
         // machine are not touched.
         if ( sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
              ppid == dc.Pid() && kill(atoi(e->d_name), SIGKILL) == 0 )
            killed++;
      }
      closedir(proc);
   }
   // At least one, as more than one child may match. With none killed the close would simply
   // succeed and the test would prove nothing.
   ASSERT_GE(killed, 1u);

   zmtest::LogCapture log;
   Close(mf);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to save flags for POP3 folder 'LostPop'"))
      << log.All();
   // flags under keys of empty headers would be taken for other messages later
   EXPECT_EQ(zmtest::ReadFile(file), earlier);
}
