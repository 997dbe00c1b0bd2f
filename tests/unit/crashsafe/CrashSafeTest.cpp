// Local mailboxes killed in the middle of each operation that writes them: the
// operation runs in a child process, which is killed at random moments and at
// fixed points of the code that keeps the file safe; right after the kill,
// before anything opens it again, the file at the mailbox's name must be the
// old one or the new one byte for byte (appended files: the old messages
// unchanged), and then the folder must open at once and show every message
// whole, a half-written append cut off.
//
// ZM_CRASHSAFE_LONG=1 runs the long version: 20 000 messages and 40 random kills
// per operation (ZM_CRASHSAFE_KILLS and ZM_CRASHSAFE_MESSAGES change the figures).
#include "FolderTestText.h"
#include "TestSupport.h"

#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"
#include "mail/NetWait.h"
#include "mail/Sequence.h"

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace zmtest;

namespace
{

using Clock = std::chrono::steady_clock;

long EnvNumber(const char *name, long def)
{
   const char *v = getenv(name);
   return v && *v ? strtol(v, nullptr, 10) : def;
}

bool LongRun()
{
   return EnvNumber("ZM_CRASHSAFE_LONG", 0) != 0;
}

// The i-th message: about 2 KB, with a body line that starts with "From ".
std::string MessageText(int i, size_t bodyLines = 24)
{
   std::string m = "From: Sender " + std::to_string(i) + " <s" + std::to_string(i) +
                   "@example.org>\n"
                   "To: bob@example.org\n"
                   "Subject: Message number " + std::to_string(i) + "\n"
                   "Date: Thu, 01 Jan 2004 10:00:00 +0100\n"
                   "Message-ID: <" + std::to_string(i) + "@crash.example.org>\n"
                   "\n";
   for ( size_t line = 0; line < bodyLines; line++ )
   {
      m += "Line " + std::to_string(line) + " of message " + std::to_string(i) +
           ": the quick brown fox jumps over the lazy dog.\n";
      if ( line == 3 )
         m += "From here on the text goes on.\n";
   }
   return m;
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
   return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The formats of local mailbox files.
enum class Format { Mbox, Mbx, Mtx, Tenex, Mmdf };

// An MBX file with the fields blanked that c-client writes in place, each one
// fixed-width field at a time: the last UID in the header and the flags and
// UID of each message. MTX and Tenex files have no header of their own and
// the same flag field (without UIDs) after each message's ";".
std::string MaskFlagFields(std::string s, size_t header, const char *eol)
{
   // "*mbx*\r\n" and the UID validity stay; the last UID, the keywords and
   // the last writer's pid are written in place
   for ( size_t i = 15; i < header && i < s.size(); i++ )
      s[i] = '?';
   // each message starts with "date,size;FLAGS" and the line's end, and its
   // size in bytes follows
   const size_t eolLen = strlen(eol);
   size_t pos = header;
   while ( pos < s.size() )
   {
      const size_t end = s.find(eol, pos);
      const size_t semi = s.find(';', pos);
      const size_t comma = s.find(',', pos);
      if ( end == std::string::npos || semi == std::string::npos || semi > end ||
           comma == std::string::npos || comma > semi )
         break;
      const unsigned long size = strtoul(s.c_str() + comma + 1, nullptr, 10);
      for ( size_t i = semi + 1; i < end; i++ )
         s[i] = '?';
      pos = end + eolLen + size;
   }
   return s;
}

std::string MaskMbx(const std::string& s)
{
   return MaskFlagFields(s, 2048, "\r\n");
}

// A file as compared after appends: without what c-client writes again on
// each rewrite (the status headers of mbox, the fields of MBX) and without the
// times of arrival, which differ from one run to the next.
std::string WithoutVolatile(const std::string& s, bool mbx)
{
   if ( mbx )
   {
      std::string m = MaskMbx(s);
      size_t pos = 2048;
      while ( pos < m.size() )
      {
         const size_t comma = m.find(',', pos);
         const size_t eol = m.find("\r\n", pos);
         if ( comma == std::string::npos || eol == std::string::npos || comma > eol )
            break;
         const unsigned long size = strtoul(m.c_str() + comma + 1, nullptr, 10);
         for ( size_t i = pos; i < comma; i++ )
            m[i] = '?';
         pos = eol + 2 + size;
      }
      return m;
   }

   static const char *const status[] = {
      "Status:", "X-Status:", "X-Keywords:", "X-UID:", "X-IMAPbase:"
   };
   // c-client's first message of internal data carries times of its own
   size_t start = 0;
   const size_t next = s.find("\nFrom ");
   const size_t imap = s.find("\nX-IMAP: ");
   if ( imap != std::string::npos && (next == std::string::npos || imap < next) )
      start = next == std::string::npos ? s.size() : next + 1;

   // blank lines between messages come and go with the rewrites
   std::string out;
   for ( size_t pos = start; pos < s.size(); )
   {
      size_t eol = s.find('\n', pos);
      eol = eol == std::string::npos ? s.size() : eol + 1;
      const std::string line = s.substr(pos, eol - pos);
      pos = eol;
      bool drop = false;
      for ( const char *h : status )
         drop = drop || StartsWith(line, h);
      if ( drop || line == "\n" )
         continue;
      out += StartsWith(line, "From ") ? std::string("From\n") : line;
   }
   return out;
}

// What the mailbox files hold before and after an operation.
struct Snapshot
{
   std::string source, target;
};

// One operation on the folders, as run in the child process.
struct Operation
{
   const char *name;
   // the folder it copies into and its file, or none
   const char *targetFolder, *targetFile;
   // whether it appends to the source itself
   bool appendsToSource;
   std::function<void(MailFolder *source, const char *target)> run;
   // whether the target after a kill holds all of the copies or none
   bool wholeTarget = false;
};

// A message as a file of the format stores it (an MBX file is made through
// c-client: it has a header of its own).
std::string StoredMessage(Format format, const std::string& text)
{
   std::string crlf;
   for ( char c : text )
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
   switch ( format )
   {
      case Format::Mtx:
         return " 1-Jan-2004 10:00:00 +0000," + std::to_string(crlf.size()) +
                ";000000000000\r\n" + crlf;
      case Format::Tenex:
         return " 1-Jan-2004 10:00:00 +0000," + std::to_string(text.size()) +
                ";000000000000\n" + text;
      case Format::Mmdf:
         return "\1\1\1\1\nFrom sender@example.org Thu Jan  1 10:00:00 2004\n" + text +
                "\1\1\1\1\n";
      case Format::Mbx:
         return " 1-Jan-2004 10:00:00 +0000," + std::to_string(crlf.size()) +
                ";000000000000-00000000\r\n" + crlf;
      case Format::Mbox:
         break;
   }
   return "From sender@example.org Thu Jan  1 10:00:00 2004\n" + text + "\n";
}

const char *FormatName(Format f)
{
   switch ( f )
   {
      case Format::Mbox: return "mbox";
      case Format::Mbx: return "mbx";
      case Format::Mtx: return "mtx";
      case Format::Tenex: return "tenex";
      case Format::Mmdf: return "mmdf";
   }
   return "?";
}

class CrashSafeTest : public ::testing::TestWithParam<Format>
{
protected:
   void SetUp() override
   {
      ClearAsserts();
      m_home = wxGetHomeDir().ToStdString();
      m_format = GetParam();
      m_mbx = m_format == Format::Mbx;
      // the formats whose flags stand in fixed-width fields written in place
      m_fixedFlags = m_mbx || m_format == Format::Mtx || m_format == Format::Tenex;
      m_source = FormatName(m_format);
      m_source = m_format == Format::Mbox ? "box" : m_source;
      m_target = m_mbx ? "mbxcopy" : "copy";
      m_sourceFolder = m_mbx ? "Mbx" : m_format == Format::Mtx ? "Mtx"
                     : m_format == Format::Tenex ? "Tenex" : m_format == Format::Mmdf ? "Mmdf"
                     : "Box";
      m_targetFolder = m_mbx ? "MbxCopy" : "Copy";

      std::string config;
      struct { const char *name, *file; int format; } folders[] = {
         { "Box", "box", 1 }, { "Copy", "copy", 1 }, { "Trash", "trash", 1 },
         { "Mbx", "mbx", 0 }, { "MbxCopy", "mbxcopy", 0 },
         { "Mtx", "mtx", 0 }, { "Tenex", "tenex", 3 }, { "Mmdf", "mmdf", 2 },
      };
      for ( const auto& f : folders )
      {
         unlink((m_home + "/" + f.file).c_str());
         config += std::string("[Profiles/") + f.name + "]\nType=1\nTryCreate=1\nPath=" +
                   m_home + "/" + f.file + "\nMailboxFileFormat=" +
                   std::to_string(f.format) + "\n";
      }
      config += "[Profiles]\nTrashFolder=Trash\nShowNewMail=0\nNewMailPlaySound=0\n";
      m_file = m_dir.File("Z.conf");
      ASSERT_TRUE(WriteFile(m_file, config));
      m_root = StartTestConfig(m_file, &m_app);
      ASSERT_NE(m_root, nullptr);

      m_count = int(EnvNumber("ZM_CRASHSAFE_MESSAGES", LongRun() ? 20000 : 400));
      m_kills = int(EnvNumber("ZM_CRASHSAFE_KILLS", LongRun() ? 40 : 3));
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      MfStatusCache::CleanUp();
      EndTestConfig(&m_app, &m_root);
   }

   std::string Path(const std::string& file) const { return m_home + "/" + file; }

   MailFolder *Open(const char *name, MailFolder::OpenMode mode = MailFolder::Normal)
   {
      ZFolder_obj f(ZFolder::Get(name));
      EXPECT_TRUE(f) << name;
      return f ? MailFolder::OpenFolder(f.Get(), mode) : nullptr;
   }

   void Close(const char *name)
   {
      ZEventManager::DispatchPending();
      ZFolder_obj f(ZFolder::Get(name));
      MailFolder::CloseFolder(f.Get(), false);
      ZEventManager::DispatchPending();
   }

   // The texts of the folder's messages (opened read-only), or nothing when it
   // would not open.
   std::vector<std::string> ReadTexts(const char *folder, bool *opened = nullptr)
   {
      MailFolder *mf = Open(folder, MailFolder::ReadOnly);
      if ( opened )
         *opened = mf != nullptr;
      if ( !mf )
         return {};
      std::vector<std::string> texts = MessageTexts(mf, ListedUids(mf));
      mf->DecRef();
      Close(folder);
      return texts;
   }

   // Writes the source mailbox with m_count messages and lets c-client settle it
   // (UIDs and status written), so that every later run starts from the same bytes.
   void MakeSource()
   {
      if ( !m_mbx )
      {
         std::string text;
         for ( int i = 1; i <= m_count; i++ )
            text += StoredMessage(m_format, MessageText(i));
         ASSERT_TRUE(WriteFile(Path(m_source), text));
      }
      else
      {
         MailFolder *mf = Open(m_sourceFolder);
         ASSERT_TRUE(mf);
         for ( int i = 1; i <= m_count; i++ )
            ASSERT_TRUE(mf->AppendMessage(wxString(MessageText(i).c_str(), wxConvISO8859_1)));
         mf->DecRef();
         Close(m_sourceFolder);
      }
      for ( int round = 0; round < 2; round++ )
      {
         MailFolder *mf = Open(m_sourceFolder);
         ASSERT_TRUE(mf);
         mf->Ping();
         mf->DecRef();
         Close(m_sourceFolder);
      }
   }

   // Creates the target mailbox with two messages of its own.
   void MakeTarget(const char *folder)
   {
      MailFolder *mf = Open(folder);
      ASSERT_TRUE(mf);
      for ( int i = 0; i < 2; i++ )
         ASSERT_TRUE(mf->AppendMessage(wxString(MessageText(100000 + i).c_str(),
                                                wxConvISO8859_1)));
      mf->DecRef();
      Close(folder);
      mf = Open(folder);
      ASSERT_TRUE(mf);
      mf->DecRef();
      Close(folder);
   }

   // Runs the operation in a child process; with a crash point set the child
   // kills itself there, with a delay the parent kills it then (0: never).
   // Returns how the child ended and how long it ran.
   int RunChild(const Operation& op, const char *target, const std::string& crashPoint,
                double killAfterMs, double *tookMs = nullptr)
   {
      ZEventManager::DispatchPending();
      return zmtest::RunKilledChild(crashPoint, killAfterMs, tookMs, [&] {
         MailFolder *mf = Open(m_sourceFolder);
         if ( mf )
         {
            op.run(mf, target);
            mf->DecRef();
         }
         Close(m_sourceFolder);
         if ( target )
            Close(target);
         return mf ? 0 : 3;
      });
   }

   // What the directory holds of this code's and c-client's temporary files
   // and locks of the mailbox.
   std::vector<std::string> Leftovers(const std::string& file) const
   {
      std::vector<std::string> found;
      DIR *d = opendir(m_home.c_str());
      if ( !d )
         return found;
      while ( dirent *e = readdir(d) )
      {
         const std::string name = e->d_name;
         if ( StartsWith(name, "." + file + ".zm-") || name == file + ".lock" ||
              StartsWith(name, file + ".lock.") )
            found.push_back(name);
      }
      closedir(d);
      return found;
   }

   // The file as compared: MBX without the fields written in place.
   std::string Comparable(const std::string& bytes) const
   {
      if ( m_mbx )
         return MaskMbx(bytes);
      if ( m_fixedFlags )
         return MaskFlagFields(bytes, 0, m_format == Format::Mtx ? "\r\n" : "\n");
      return bytes;
   }

   // Checks the files after a run that may have been killed; "how" says which.
   // The source must be the old or the new file; a file appended to must start
   // with one of its states before an append, or be the new one.
   void CheckAfter(const Operation& op, const std::string& how, const Snapshot& before,
                   const Snapshot& after, const std::vector<std::string>& oldTexts,
                   const std::vector<std::string>& newTexts,
                   const std::vector<std::string>& oldTarget,
                   const std::vector<std::string>& newTarget)
   {
      SCOPED_TRACE(std::string(op.name) + " (" + FormatName(m_format) + "), " + how);

      // what another program finds at the names before this one opens them
      // again: a rewritten file whole, old or new; an appended one with its
      // old messages unchanged (a half-written append is cut at the next open)
      const std::string atName = ReadFile(Path(m_source));
      if ( op.appendsToSource )
      {
         EXPECT_TRUE(StartsWith(WithoutVolatile(atName, m_mbx),
                                WithoutVolatile(before.source, m_mbx)))
            << "the messages before the append changed at the name";
      }
      else
      {
         EXPECT_TRUE(Comparable(atName) == Comparable(before.source) ||
                     Comparable(atName) == Comparable(after.source))
            << "at the name, before any open: neither old nor new: " << atName.size()
            << " bytes, old " << before.source.size() << ", new " << after.source.size();
      }
      if ( op.targetFolder )
      {
         EXPECT_TRUE(StartsWith(WithoutVolatile(ReadFile(Path(op.targetFile)), m_mbx),
                                WithoutVolatile(before.target, m_mbx)))
            << "the target's old messages changed at the name";
      }

      // the next open puts things in order at once: a lock the killed run left
      // is taken over, not waited out
      const bool locked = access((Path(m_source) + ".lock").c_str(), F_OK) == 0;
      bool opened = false;
      std::vector<std::string> texts;
      {
         LogCapture log({ "mflocal" });
         texts = ReadTexts(m_sourceFolder, &opened);
         if ( locked )
         {
            EXPECT_TRUE(log.Contains("Removed the stale lock")) << log.All();
         }
      }
      ASSERT_TRUE(opened);

      const std::string bytes = ReadFile(Path(m_source));
      const std::string source = Comparable(bytes);
      if ( op.appendsToSource )
      {
         EXPECT_TRUE(StartsWith(WithoutVolatile(bytes, m_mbx),
                                WithoutVolatile(before.source, m_mbx)))
            << "the messages before the append changed";
         ASSERT_GE(texts.size(), oldTexts.size());
         ASSERT_LE(texts.size(), newTexts.size());
         for ( size_t i = 0; i < texts.size(); i++ )
            ASSERT_TRUE(texts[i] == newTexts[i]) << "message " << i + 1;
      }
      else
      {
         EXPECT_TRUE(source == Comparable(before.source) || source == Comparable(after.source))
            << "neither old nor new: " << source.size() << " bytes, old "
            << before.source.size() << ", new " << after.source.size();
         EXPECT_TRUE(texts == oldTexts || texts == newTexts)
            << texts.size() << " messages, old " << oldTexts.size() << ", new "
            << newTexts.size();
      }

      if ( op.targetFolder )
      {
         const std::vector<std::string> target = ReadTexts(op.targetFolder, &opened);
         ASSERT_TRUE(opened);
         EXPECT_TRUE(StartsWith(WithoutVolatile(ReadFile(Path(op.targetFile)), m_mbx),
                                WithoutVolatile(before.target, m_mbx)))
            << "the target's old messages changed";
         ASSERT_GE(target.size(), oldTarget.size());
         ASSERT_LE(target.size(), newTarget.size());
         for ( size_t i = 0; i < target.size(); i++ )
            ASSERT_TRUE(target[i] == newTarget[i]) << "target message " << i + 1;
         if ( op.wholeTarget )
         {
            EXPECT_TRUE(target.size() == oldTarget.size() || target.size() == newTarget.size())
               << "the target holds " << target.size() - oldTarget.size() << " of the "
               << newTarget.size() - oldTarget.size() << " copies";
         }
         EXPECT_EQ(Leftovers(op.targetFile), std::vector<std::string>());
      }

      EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
   }

   // Kills the operation at each crash point and at random moments and checks
   // every outcome; the files are put back between the runs.
   void KillRepeatedly(const Operation& op, const std::vector<std::string>& points)
   {
      MakeSource();
      const char *target = op.targetFolder;
      if ( target )
         MakeTarget(target);

      // the files' bytes and the messages the folders show
      auto take = [&](Snapshot& files, std::vector<std::string>& texts,
                      std::vector<std::string>& targetTexts)
      {
         files.source = ReadFile(Path(m_source));
         if ( target )
            files.target = ReadFile(Path(op.targetFile));
         texts = ReadTexts(m_sourceFolder);
         if ( target )
            targetTexts = ReadTexts(target);
      };

      Snapshot before;
      std::vector<std::string> oldTexts, oldTarget;
      take(before, oldTexts, oldTarget);
      ASSERT_TRUE(ReadFile(Path(m_source)) == before.source) << "reading changed the file";

      auto putBack = [&]()
      {
         ASSERT_TRUE(WriteFile(Path(m_source), before.source));
         if ( target )
         {
            ASSERT_TRUE(WriteFile(Path(op.targetFile), before.target));
         }
      };

      // the uninterrupted run gives the new state and the time the operation takes
      double took = 0;
      const int status = RunChild(op, target, std::string(), 0, &took);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      Snapshot after;
      std::vector<std::string> newTexts, newTarget;
      take(after, newTexts, newTarget);
      EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
      ASSERT_TRUE(after.source != before.source) << "the operation changed nothing";

      for ( const std::string& point : points )
      {
         putBack();
         const int st = RunChild(op, target, point, 0);
         EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL)
            << "the point " << point << " was not reached";
         CheckAfter(op, "killed at " + point, before, after, oldTexts,
                    newTexts, oldTarget, newTarget);
         if ( HasFatalFailure() )
            return;
      }

      // kills until as many came before the end; a run that ended first tells
      // how short the operation can be
      std::mt19937 random(unsigned(std::hash<std::string>()(op.name)) + int(m_format));
      std::uniform_real_distribution<double> when(0.02, 1.0);
      int killed = 0, runs = 0;
      for ( ; killed < m_kills && runs < 3 * m_kills; runs++ )
      {
         putBack();
         const double delay = when(random) * took;
         double ran = 0;
         const int st = RunChild(op, target, std::string(), delay, &ran);
         if ( WIFSIGNALED(st) )
            killed++;
         else
            took = std::min(took, ran);
         CheckAfter(op, "killed after " + std::to_string(delay) + " ms", before, after,
                    oldTexts, newTexts, oldTarget, newTarget);
         if ( HasFatalFailure() )
            return;
      }
      EXPECT_EQ(killed, m_kills) << "the operation ended before most kills";

      printf("[ crashsafe ] %s %s: %d messages, %.1f ms uninterrupted at the shortest, "
             "%zu kills at fixed points, %d at random moments (%d runs), all intact\n",
             op.name, FormatName(m_format), m_count, took, points.size(), killed, runs);
      putBack();
   }

   ScratchDir m_dir{"crashsafe"};
   std::string m_home, m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<TestApp> m_app;
   ScriptedUI m_ui;

   Format m_format = Format::Mbox;
   bool m_mbx = false, m_fixedFlags = false;
   std::string m_source, m_target;
   const char *m_sourceFolder = nullptr, *m_targetFolder = nullptr;
   int m_count = 0, m_kills = 0;
};

// every n-th message from the one given (counting from 0)
UIdArray EveryNth(MailFolder *mf, size_t n, size_t from = 0)
{
   return ListedUids(mf, n, from);
}

Sequence SequenceOf(const UIdArray& uids)
{
   Sequence seq;
   seq.AddArray(uids);
   return seq;
}


// The name of the lock c-client keeps in /tmp for a file (MBX parsing and
// appending, the unix driver's session of a stream that may write).
std::string TmpLockOf(const struct stat& st)
{
   char buf[64];
   snprintf(buf, sizeof(buf), "/tmp/.%lx.%lx", (unsigned long)st.st_dev,
            (unsigned long)st.st_ino);
   return buf;
}

// Delivers one message to the mailbox as another mail program would, and
// ends the process: for mbox the dot-lock first and then the file (as
// c-client and procmail do) or the file first (as some deliverers do); for
// MBX the file first and then c-client's lock of its inode.
[[noreturn]] void Deliver(const std::string& path, Format format, bool openFirst,
                          const std::string& text, int holdMs = 0)
{
   // the formats locked through the inode's lock in /tmp
   const bool mbx = format == Format::Mbx || format == Format::Mtx || format == Format::Tenex;
   const std::string dotLock = path + ".lock";
   int fd = -1;
   if ( openFirst )
      fd = open(path.c_str(), O_WRONLY | O_APPEND);
   int lockFd = -1;
   std::string tmpLock;
   if ( mbx )
   {
      struct stat st;
      if ( fd < 0 || fstat(fd, &st) != 0 )
         _exit(10);
      tmpLock = TmpLockOf(st);
      for ( ;; )
      {
         lockFd = open(tmpLock.c_str(), O_RDWR | O_CREAT, 0666);
         struct stat held, named;
         if ( lockFd < 0 || flock(lockFd, LOCK_EX) != 0 )
            _exit(11);
         if ( fstat(lockFd, &held) == 0 && stat(tmpLock.c_str(), &named) == 0 &&
              held.st_ino == named.st_ino )
            break;
         close(lockFd);
      }
   }
   else
   {
      for ( int i = 0; ; i++ )
      {
         const int l = open(dotLock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
         if ( l >= 0 )
         {
            close(l);
            break;
         }
         if ( i > 3000 )
            _exit(12);
         usleep(10000);
      }
      if ( !openFirst )
         fd = open(path.c_str(), O_WRONLY | O_APPEND);
      if ( fd < 0 || flock(fd, LOCK_EX) != 0 )
         _exit(13);
   }

   const std::string bytes = StoredMessage(format, text);
   // a slow deliverer holds the lock and the file a while before it writes
   if ( holdMs )
      usleep(useconds_t(holdMs) * 1000);
   const bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                   fsync(fd) == 0;
   if ( mbx )
   {
      unlink(tmpLock.c_str());
      flock(lockFd, LOCK_UN);
   }
   else
   {
      flock(fd, LOCK_UN);
      unlink(dotLock.c_str());
   }
   close(fd);
   _exit(ok ? 0 : 14);
}

// Waits until the process stopped itself; false when it ended instead.
bool WaitStopped(pid_t pid)
{
   int status = 0;
   return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

// Whether the process has the file open.
bool HoldsOpen(pid_t pid, const struct stat& file)
{
   const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
   DIR *d = opendir(dir.c_str());
   bool found = false;
   while ( d && !found )
   {
      dirent *e = readdir(d);
      if ( !e )
         break;
      struct stat st;
      found = e->d_name[0] != '.' && stat((dir + "/" + e->d_name).c_str(), &st) == 0 &&
              st.st_dev == file.st_dev && st.st_ino == file.st_ino;
   }
   if ( d )
      closedir(d);
   return found;
}

const std::vector<std::string> REWRITE_POINTS = {
   "copy-written", "rewrite-written", "renamed"
};

} // anonymous namespace

TEST_P(CrashSafeTest, ExpungeIsOldOrNew)
{
   Operation op{ "expunge", nullptr, nullptr, false, [](MailFolder *mf, const char *)
   {
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 3)), MailFolder::MSG_STAT_DELETED);
      mf->ExpungeMessages();
   } };
   KillRepeatedly(op, REWRITE_POINTS);
}

TEST_P(CrashSafeTest, FlagsOfManyMessagesThenCloseAreOldOrNew)
{
   Operation op{ "flags", nullptr, nullptr, false, [](MailFolder *mf, const char *)
   {
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 2)),
                          MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_FLAGGED);
   } };
   // MBX, MTX and Tenex write flags in place, one fixed-width field per
   // message: no copy
   KillRepeatedly(op, m_fixedFlags ? std::vector<std::string>() : REWRITE_POINTS);
}

TEST_P(CrashSafeTest, CopyAppendsWholeMessages)
{
   if ( !m_mbx && m_format != Format::Mbox )
      GTEST_SKIP() << "the older formats are rewritten on the same routes as these two";
   Operation op{ "copy", m_targetFolder, m_target.c_str(), false,
                 [](MailFolder *mf, const char *target)
   {
      const UIdArray uids = EveryNth(mf, 3);
      mf->SaveMessages(&uids, wxString(target));
      // answered marks make the close rewrite the source as well
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 5)), MailFolder::MSG_STAT_ANSWERED);
   } };
   // an MBX source keeps its flags in fixed fields: only mbox is rewritten
   std::vector<std::string> points = { "append-noted", "append-done@3" };
   if ( m_format == Format::Mbox )
      points.push_back("renamed");
   KillRepeatedly(op, points);
}

TEST_P(CrashSafeTest, CopyOfManyMessagesIsWholeOrNothing)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "the batch of appends is the same for every format";
   m_count = std::max(m_count, 1000);
   Operation op{ "copy all", m_targetFolder, m_target.c_str(), false,
                 [](MailFolder *mf, const char *target)
   {
      const UIdArray uids = EveryNth(mf, 1);
      mf->SaveMessages(&uids, wxString(target));
      // a flag change makes the close rewrite the source too
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 7)), MailFolder::MSG_STAT_ANSWERED);
   }, true };
   KillRepeatedly(op, { "append-noted", "append-done", "append-done@500", "append-done@1000",
                        "batch-done" });
}

TEST_P(CrashSafeTest, CopiesWithinABatchOfTheTargetGoWithIt)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "the batch of appends is the same for every format";
   m_count = std::min(m_count, 60);
   Operation op{ "copy one by one", m_targetFolder, m_target.c_str(), false,
                 [](MailFolder *mf, const char *target)
   {
      // the target held open in a batch of its own while each message is
      // copied by itself, as a folder is migrated: every copy's batch joins it
      ZFolder *folder = ZFolder::Get(target);
      MailFolder *open = folder ? MailFolder::OpenFolder(folder) : nullptr;
      auto *batch = dynamic_cast<MailFolderCmn *>(open);
      if ( !batch || !batch->BeginAppendBatch(std::string(), std::string()) )
         _exit(3);
      for ( UIdType uid : EveryNth(mf, 1) )
      {
         const UIdArray one(1, uid);
         if ( !mf->SaveMessages(&one, wxString(target)) )
            _exit(4);
      }
      batch->EndAppendBatch();
      open->DecRef();
      folder->DecRef();
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 7)), MailFolder::MSG_STAT_ANSWERED);
   }, true };
   KillRepeatedly(op, { "append-done", "append-done@2", "append-done@30", "append-done@60",
                        "batch-done" });
}

TEST_P(CrashSafeTest, MoveThroughTheTrashLosesNothing)
{
   if ( !m_mbx && m_format != Format::Mbox )
      GTEST_SKIP() << "the older formats are rewritten on the same routes as these two";
   Operation op{ "trash", "Trash", "trash", false, [](MailFolder *mf, const char *)
   {
      const UIdArray uids = EveryNth(mf, 4, 1);
      mf->DeleteOrTrashMessages(&uids);
   } };
   // the copies into the trash are one batch of appends: one note for them all
   KillRepeatedly(op, { "append-noted", "append-done@2", "append-done@5", "copy-written",
                        "rewrite-written", "renamed", "renamed@2" });
}

TEST_P(CrashSafeTest, AppendOfLargeMessagesAddsWholeOnes)
{
   if ( !m_mbx && m_format != Format::Mbox )
      GTEST_SKIP() << "the older formats are rewritten on the same routes as these two";
   Operation op{ "append", nullptr, nullptr, true, [](MailFolder *mf, const char *)
   {
      for ( int i = 0; i < 3; i++ )
         mf->AppendMessage(wxString(MessageText(200000 + i, 20000).c_str(), wxConvISO8859_1));
   } };
   KillRepeatedly(op, { "append-noted", "append-done", "append-noted@3" });
}

TEST_P(CrashSafeTest, StaleLockIsTakenOverLiveOneRespected)
{
   MakeSource();
   const std::string lock = Path(m_source) + ".lock";

   // an empty lock nobody holds the file for, as c-client leaves it when killed
   ASSERT_TRUE(WriteFile(lock, ""));
   bool opened = false;
   {
      LogCapture log({ "mflocal" });
      const std::vector<std::string> texts = ReadTexts(m_sourceFolder, &opened);
      EXPECT_TRUE(opened);
      EXPECT_EQ(texts.size(), size_t(m_count));
      // taken over at the open, not waited out
      EXPECT_TRUE(log.Contains("Removed the stale lock")) << log.All();
   }
   EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the stale lock stayed";

   // a lock naming a process that is gone
   ASSERT_TRUE(WriteFile(lock, "999999 " + wxGetHostName().ToStdString() + "\n"));
   EXPECT_EQ(ReadTexts(m_sourceFolder, &opened).size(), size_t(m_count));
   EXPECT_NE(access(lock.c_str(), F_OK), 0);

   if ( m_fixedFlags )
      return;   // MBX, MTX and Tenex files take no dot-lock

   // a live holder: its lock stays until it lets go, and the open waits for it;
   // one writes its pid and locks the file, one (as some deliverers do) only
   // holds the file open under an empty lock
   for ( const bool withPid : { true, false } )
   {
      SCOPED_TRACE(withPid ? "pid in the lock, file locked" : "empty lock, file open");
      int ready[2], released[2];
      ASSERT_EQ(pipe(ready), 0);
      ASSERT_EQ(pipe(released), 0);
      const pid_t holder = fork();
      if ( holder == 0 )
      {
         const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
         const int box = open(Path(m_source).c_str(), O_RDWR);
         if ( withPid )
            flock(box, LOCK_EX);
         const std::string pid = withPid ? std::to_string(getpid()) + "\n" : std::string();
         if ( fd < 0 || box < 0 || write(fd, pid.data(), pid.size()) < 0 ||
              write(ready[1], "x", 1) != 1 )
            _exit(1);
         sleep(3);
         // told before the lock goes: an open that waited for it finds this
         if ( write(released[1], "x", 1) != 1 )
            _exit(1);
         unlink(lock.c_str());
         _exit(0);
      }
      char c;
      ASSERT_EQ(read(ready[0], &c, 1), 1);
      EXPECT_EQ(ReadTexts(m_sourceFolder, &opened).size(), size_t(m_count));
      fcntl(released[0], F_SETFL, O_NONBLOCK);
      EXPECT_EQ(read(released[0], &c, 1), 1) << "a live lock was not respected";
      int status;
      waitpid(holder, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      for ( int fd : { ready[0], ready[1], released[0], released[1] } )
         close(fd);
   }
}

TEST_P(CrashSafeTest, FullDiskLeavesTheOldMailboxAndSaysSo)
{
   MakeSource();
   const std::string old = ReadFile(Path(m_source));

   MailFolder *mf = Open(m_sourceFolder);
   ASSERT_TRUE(mf);
   mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 3)), MailFolder::MSG_STAT_DELETED);
   {
      // the copy kept during the rewrite does not fit
      LogCapture log;
      FileSizeLimit limit(old.size() / 2);
      mf->ExpungeMessages();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "no copy of it could be made")) << log.All();
   }
   EXPECT_TRUE(Comparable(ReadFile(Path(m_source))) == Comparable(old));
   EXPECT_EQ(mf->GetMessageCount(), MsgnoType(m_count));
   mf->DecRef();
   Close(m_sourceFolder);
   EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
   bool opened = false;
   EXPECT_EQ(ReadTexts(m_sourceFolder, &opened).size(), size_t(m_count));
}


// The copy fits but what c-client writes into it does not: the UIDs and
// status headers a unix or MMDF file gets at its first open make it grow. The
// file at the name stays the old one, the error is told, and the folder
// opens whole once there is room.
TEST_P(CrashSafeTest, FullDiskDuringTheRewriteLeavesTheOldMailbox)
{
   if ( m_fixedFlags )
      GTEST_SKIP() << "flags are written in place in fields of fixed width; an expunge only shrinks the file";

   std::string old;
   for ( int i = 1; i <= m_count; i++ )
      old += StoredMessage(m_format, MessageText(i));
   ASSERT_TRUE(WriteFile(Path(m_source), old));
   {
      LogCapture log;
      FileSizeLimit limit(old.size() + 64);
      MailFolder *mf = Open(m_sourceFolder);
      if ( mf )
      {
         mf->Ping();
         mf->DecRef();
      }
      Close(m_sourceFolder);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "was left as it was")) << log.All();
   }
   const std::string now = ReadFile(Path(m_source));
   EXPECT_TRUE(now == old) << "the old file was not kept: " << now.size() << " bytes, was "
                           << old.size();
   EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
   EXPECT_EQ(ReadTexts(m_sourceFolder).size(), size_t(m_count));
}

// Mail that another program delivers while the file is being rewritten waits
// for the lock and is in the mailbox afterwards, once, whether that program
// opened the file before or after taking the lock; with the file opened first
// its mail goes to the old file, which is kept until the mail is carried over:
// also when the rewriting program is killed before or during the carry, and
// when the deliverer takes longer than that program waits for it.
TEST_P(CrashSafeTest, MailDeliveredDuringTheRewriteIsKept)
{
   MakeSource();
   const std::string old = ReadFile(Path(m_source));
   Operation op{ "expunge", nullptr, nullptr, false, [](MailFolder *mf, const char *)
   {
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 3)), MailFolder::MSG_STAT_DELETED);
      mf->ExpungeMessages();
   } };
   ASSERT_EQ(RunChild(op, nullptr, std::string(), 0), 0);
   const std::vector<std::string> expunged = ReadTexts(m_sourceFolder);
   ASSERT_LT(expunged.size(), size_t(m_count));

   const std::string delivered = MessageText(300000);
   // MBX is appended to by c-client only with the file opened first
   const std::vector<bool> orders = m_fixedFlags ? std::vector<bool>{ true }
                                                 : std::vector<bool>{ false, true };
   struct Case
   {
      bool openFirst;
      // where the rewriting program is killed, if it is
      const char *killAt;
      int holdMs;
   };
   std::vector<Case> cases;
   for ( const bool openFirst : orders )
      cases.push_back({ openFirst, nullptr, 0 });
   for ( const char *point : { "late-wait", "carry-noted", "carried" } )
      cases.push_back({ true, point, 0 });
   // slower than the rewrite waits for it
   cases.push_back({ true, nullptr, 3500 });
   for ( const Case& c : cases )
   {
      const bool openFirst = c.openFirst;
      SCOPED_TRACE(std::string(openFirst ? "file opened before the lock" : "lock before the file") +
                   ", killed at " + (c.killAt ? c.killAt : "no point") + ", deliverer takes " +
                   std::to_string(c.holdMs) + " ms");
      ASSERT_TRUE(WriteFile(Path(m_source), old));

      // the rewrite stops once the mailbox is locked and copied
      ZEventManager::DispatchPending();
      fflush(nullptr);
      const pid_t writer = fork();
      if ( writer == 0 )
      {
         const std::string points = std::string("stop:copy-written") +
                                    (c.killAt ? std::string(",") + c.killAt : std::string());
         setenv("ZM_CRASH_POINT", points.c_str(), 1);
         MailFolder *mf = Open(m_sourceFolder);
         if ( mf )
         {
            op.run(mf, nullptr);
            mf->DecRef();
         }
         Close(m_sourceFolder);
         _exit(mf ? 0 : 3);
      }
      ASSERT_TRUE(WaitStopped(writer));

      struct stat file;
      ASSERT_EQ(stat(Path(m_source).c_str(), &file), 0);
      const pid_t deliverer = fork();
      if ( deliverer == 0 )
         Deliver(Path(m_source), m_format, openFirst, delivered, c.holdMs);
      // the deliverer waits for the lock; with the file opened first, it has it
      const Clock::time_point t0 = Clock::now();
      while ( openFirst && !HoldsOpen(deliverer, file) &&
              Clock::now() - t0 < std::chrono::seconds(10) )
         usleep(5000);
      usleep(100000);
      int status = 0;
      EXPECT_EQ(waitpid(deliverer, &status, WNOHANG), 0) << "delivered despite the lock";

      kill(writer, SIGCONT);
      ASSERT_EQ(waitpid(writer, &status, 0), writer);
      if ( c.killAt )
         EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      else
         EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      ASSERT_EQ(waitpid(deliverer, &status, 0), deliverer);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

      const std::vector<std::string> texts = ReadTexts(m_sourceFolder);
      ASSERT_EQ(texts.size(), expunged.size() + 1);
      for ( size_t i = 0; i < expunged.size(); i++ )
         ASSERT_TRUE(texts[i] == expunged[i]) << "message " << i + 1;
      EXPECT_NE(texts.back().find("Subject: Message number 300000"), std::string::npos);
      EXPECT_NE(texts.back().find("Line 23 of message 300000"), std::string::npos);
      EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
   }
}

// While a stream may write the mailbox, another c-client program finds the
// mailbox in use by the lock it looks for: named after the file's inode, which
// a rewrite changes.
TEST_P(CrashSafeTest, SessionLockFollowsTheNewFile)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "MBX marks its use by a shared lock on the file itself, taken again on the new one";

   MakeSource();
   struct stat before;
   ASSERT_EQ(stat(Path(m_source).c_str(), &before), 0);

   ZEventManager::DispatchPending();
   fflush(nullptr);
   const pid_t writer = fork();
   if ( writer == 0 )
   {
      MailFolder *mf = Open(m_sourceFolder);
      if ( !mf )
         _exit(3);
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 3)), MailFolder::MSG_STAT_DELETED);
      mf->ExpungeMessages();
      raise(SIGSTOP);
      _exit(0);
   }
   ASSERT_TRUE(WaitStopped(writer));

   struct stat after;
   ASSERT_EQ(stat(Path(m_source).c_str(), &after), 0);
   EXPECT_NE(after.st_ino, before.st_ino) << "not rewritten into a new file";
   const int fd = open(TmpLockOf(after).c_str(), O_RDWR);
   EXPECT_GE(fd, 0) << "no session lock for the new file";
   if ( fd >= 0 )
   {
      EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the session lock is not held";
      close(fd);
   }
   EXPECT_NE(access(TmpLockOf(before).c_str(), F_OK), 0) << "the old inode's lock stayed";

   kill(writer, SIGKILL);
   int status;
   waitpid(writer, &status, 0);
   unlink(TmpLockOf(after).c_str());
}

// An MBX file that another program holds open keeps its inode: that program
// would go on reading the old file, so c-client only marks the messages
// expunged in it, as it does without this code. The space they take is not
// reclaimed in place by a later open or close, only by the next expunge, into
// a new file.
TEST_P(CrashSafeTest, MbxHeldByAnotherReaderIsNotReplaced)
{
   if ( !m_mbx )
      GTEST_SKIP() << "an mbox reader opens the file again by name for every look";

   MakeSource();
   struct stat before;
   ASSERT_EQ(stat(Path(m_source).c_str(), &before), 0);
   // the reader, as c-client's MBX driver holds the file for a session
   int ready[2], done[2];
   ASSERT_EQ(pipe(ready), 0);
   ASSERT_EQ(pipe(done), 0);
   fflush(nullptr);
   const pid_t reader = fork();
   if ( reader == 0 )
   {
      const int fd = open(Path(m_source).c_str(), O_RDONLY);
      char c = 'x';
      if ( fd < 0 || flock(fd, LOCK_SH) != 0 || write(ready[1], &c, 1) != 1 )
         _exit(1);
      _exit(read(done[0], &c, 1) == 1 ? 0 : 2);
   }
   char c;
   ASSERT_EQ(read(ready[0], &c, 1), 1);

   // opens the folder, lets it act and closes it; the file afterwards
   auto session = [&](const std::function<void(MailFolder *)>& act)
   {
      MailFolder *mf = Open(m_sourceFolder);
      EXPECT_TRUE(mf);
      if ( mf )
      {
         act(mf);
         mf->DecRef();
      }
      Close(m_sourceFolder);
      struct stat st {};
      EXPECT_EQ(stat(Path(m_source).c_str(), &st), 0);
      return st;
   };

   UIdArray gone;
   const struct stat after = session([&](MailFolder *mf)
   {
      gone = EveryNth(mf, 3);
      mf->SetSequenceFlag(SequenceOf(gone), MailFolder::MSG_STAT_DELETED);
      mf->ExpungeMessages();
   });
   EXPECT_EQ(after.st_ino, before.st_ino);
   ASSERT_EQ(write(done[1], "x", 1), 1);
   int status;
   waitpid(reader, &status, 0);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
   for ( int fd : { ready[0], ready[1], done[0], done[1] } )
      close(fd);
   const size_t left = size_t(m_count) - gone.size();
   EXPECT_EQ(ReadTexts(m_sourceFolder).size(), left);

   // alone with the file now
   const struct stat reopened = session([](MailFolder *) {});
   EXPECT_EQ(reopened.st_ino, before.st_ino);
   EXPECT_EQ(reopened.st_size, after.st_size) << "messages moved in place";

   const struct stat reclaimed = session([](MailFolder *mf) { mf->ExpungeMessages(); });
   EXPECT_NE(reclaimed.st_ino, before.st_ino);
   EXPECT_LT(reclaimed.st_size, after.st_size);
   EXPECT_EQ(ReadTexts(m_sourceFolder).size(), left);
   EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
}

// New mail in an open mbox gets its UIDs written at the next ping, through a
// new file like every rewrite.
TEST_P(CrashSafeTest, NewMailIsTakenUpThroughANewFile)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "MBX writes only fixed-width fields in place for new mail";

   MakeSource();
   MailFolder *mf = Open(m_sourceFolder);
   ASSERT_TRUE(mf);
   struct stat before;
   ASSERT_EQ(stat(Path(m_source).c_str(), &before), 0);

   fflush(nullptr);
   const pid_t deliverer = fork();
   if ( deliverer == 0 )
      Deliver(Path(m_source), Format::Mbox, false, MessageText(300001));
   int status;
   ASSERT_EQ(waitpid(deliverer, &status, 0), deliverer);
   ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

   EXPECT_TRUE(mf->Ping());
   ZEventManager::DispatchPending();
   EXPECT_EQ(mf->GetMessageCount(), MsgnoType(m_count + 1));
   struct stat after;
   ASSERT_EQ(stat(Path(m_source).c_str(), &after), 0);
   EXPECT_NE(after.st_ino, before.st_ino) << "new mail's UIDs written in place";
   EXPECT_NE(ReadFile(Path(m_source)).find("X-UID: " + std::to_string(m_count + 1)),
             std::string::npos);
   mf->DecRef();
   Close(m_sourceFolder);

   const std::vector<std::string> texts = ReadTexts(m_sourceFolder);
   ASSERT_EQ(texts.size(), size_t(m_count + 1));
   EXPECT_NE(texts.back().find("Line 23 of message 300001"), std::string::npos);
   EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
}

// A mailbox that another name links to keeps its inode: it is rewritten in
// place with a copy beside it, which the next open after a kill puts back
// into the same file, so that both names show the old or the new mailbox.
TEST_P(CrashSafeTest, LinkedMailboxIsWholeAtBothNamesAfterAKill)
{
   if ( m_format != Format::Mbox && !m_mbx )
      GTEST_SKIP() << "the older formats are rewritten on the same routes as these two";

   MakeSource();
   const std::string link = Path(m_source + ".link");
   unlink(link.c_str());
   ASSERT_EQ(::link(Path(m_source).c_str(), link.c_str()), 0);
   const std::string before = ReadFile(Path(m_source));
   const std::vector<std::string> oldTexts = ReadTexts(m_sourceFolder);

   Operation op{ "expunge", nullptr, nullptr, false, [](MailFolder *mf, const char *)
   {
      mf->SetSequenceFlag(SequenceOf(EveryNth(mf, 3)), MailFolder::MSG_STAT_DELETED);
      mf->ExpungeMessages();
   } };
   double took = 0;
   ASSERT_EQ(RunChild(op, nullptr, std::string(), 0, &took), 0);
   const std::vector<std::string> newTexts = ReadTexts(m_sourceFolder);
   ASSERT_LT(newTexts.size(), oldTexts.size());

   std::mt19937 random(7 + int(m_format));
   std::uniform_real_distribution<double> when(0.02, 1.0);
   int torn = 0;
   const int runs = m_kills + 2;
   for ( int run = 0; run < runs; run++ )
   {
      // the same inode back as it was
      ASSERT_TRUE(WriteFile(Path(m_source), before));
      // a kill at a fixed point first: the copy kept, the rewrite begun
      const std::string point = run == 0 ? "backup-committed" : run == 1 ? "rewrite-done" : "";
      RunChild(op, nullptr, point, point.empty() ? when(random) * took : 0);
      const std::vector<std::string> texts = ReadTexts(m_sourceFolder);
      const std::string atName = ReadFile(Path(m_source));
      if ( atName != ReadFile(link) || (texts != oldTexts && texts != newTexts) )
         torn++;
      EXPECT_EQ(Leftovers(m_source), std::vector<std::string>());
   }
   EXPECT_EQ(torn, 0) << "of " << runs << " kills";
   struct stat a, b;
   ASSERT_EQ(stat(Path(m_source).c_str(), &a), 0);
   ASSERT_EQ(stat(link.c_str(), &b), 0);
   EXPECT_EQ(a.st_ino, b.st_ino) << "the names no longer link";
   unlink(link.c_str());
}

namespace
{

// Appends one message to the mbox as a delivery agent would after its lock
// timeout: the stale dot-lock removed, then through Python's mailbox module
// (which locks the file itself) or by a plain locked append. The message's
// text as the folder shows it goes to text.
void DeliverAfterKill(const std::string& path, bool python, int n, const std::string& dir)
{
   unlink((path + ".lock").c_str());
   const std::string text = "From: deliverer@example.org\nTo: bob@example.org\n"
                            "Subject: Delivered " + std::to_string(n) + "\n"
                            "Message-ID: <delivered-" + std::to_string(n) +
                            "@example.org>\n\nDelivered after the kill.\n";
   if ( python )
   {
      const std::string script = dir + "/deliver.py";
      ASSERT_TRUE(WriteFile(script,
         "import mailbox, sys\n"
         "box = mailbox.mbox(sys.argv[1], create=False)\n"
         "box.lock()\n"
         "box.add(open(sys.argv[2], 'rb').read())\n"
         "box.flush()\n"
         "box.unlock()\n"));
      ASSERT_TRUE(WriteFile(dir + "/message", text));
      const std::string cmd = "python3 '" + script + "' '" + path + "' '" + dir + "/message'";
      ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
      return;
   }
   const pid_t pid = fork();
   if ( pid == 0 )
      Deliver(path, Format::Mbox, false, text);
   int status = 0;
   ASSERT_EQ(waitpid(pid, &status, 0), pid);
   ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

bool HasDelivered(const std::string& text, int n)
{
   return text.find("Message-ID: <delivered-" + std::to_string(n) + "@example.org>") !=
             std::string::npos &&
          text.find("Delivered after the kill.") != std::string::npos;
}

} // anonymous namespace

// A copy killed half-way, then a message delivered by another program before
// the next open: the copy goes whole or not at all, the delivery stays.
TEST_P(CrashSafeTest, MailDeliveredAfterAKilledCopyIsKept)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "other programs deliver to mbox files";
   m_count = std::max(m_count, 1000);
   Operation op{ "copy all", m_targetFolder, m_target.c_str(), false,
                 [](MailFolder *mf, const char *target)
   {
      const UIdArray uids = EveryNth(mf, 1);
      mf->SaveMessages(&uids, wxString(target));
   }, true };
   MakeSource();
   MakeTarget(m_targetFolder);
   const std::string sourceBytes = ReadFile(Path(m_source));
   const std::string before = ReadFile(Path(m_target));
   const std::vector<std::string> oldTexts = ReadTexts(m_targetFolder);

   double took = 0;
   ASSERT_EQ(RunChild(op, m_targetFolder, std::string(), 0, &took), 0);
   const std::string after = ReadFile(Path(m_target));
   const std::vector<std::string> newTexts = ReadTexts(m_targetFolder);
   ASSERT_EQ(newTexts.size(), oldTexts.size() + size_t(m_count));

   // the journal's steps, then random moments
   std::vector<std::string> points = { "append-noted", "append-next", "append-end",
                                       "append-next@500", "append-end@500",
                                       "append-end@1000", "batch-done" };
   std::mt19937 random(86);
   std::uniform_real_distribution<double> when(0.02, 1.0);
   const size_t runs = points.size() + size_t(m_kills);
   int killed = 0;
   for ( size_t run = 0; run < runs; run++ )
   {
      const std::string point = run < points.size() ? points[run] : std::string();
      const double delay = point.empty() ? when(random) * took : 0;
      SCOPED_TRACE(point.empty() ? "killed after " + std::to_string(delay) + " ms"
                                 : "killed at " + point);
      ASSERT_TRUE(WriteFile(Path(m_source), sourceBytes));
      ASSERT_TRUE(WriteFile(Path(m_target), before));
      const int st = RunChild(op, m_targetFolder, point, delay);
      killed += WIFSIGNALED(st);

      const size_t killedSize = ReadFile(Path(m_target)).size();
      DeliverAfterKill(Path(m_target), run % 2 == 0, int(run), m_dir.File(""));
      if ( HasFatalFailure() )
         return;
      const std::string delivered = ReadFile(Path(m_target)).substr(killedSize);

      bool opened = false;
      const std::vector<std::string> texts = ReadTexts(m_targetFolder, &opened);
      ASSERT_TRUE(opened);
      const std::string bytes = ReadFile(Path(m_target));
      const bool none = bytes == before + delivered;
      const bool all = StartsWith(bytes, after) ? bytes == after + delivered
                                                : WithoutVolatile(bytes, false) ==
                                                  WithoutVolatile(after + delivered, false);
      EXPECT_TRUE(none || all) << bytes.size() << " bytes, before " << before.size()
                               << ", after " << after.size() << ", delivered "
                               << delivered.size();

      ASSERT_FALSE(texts.empty());
      EXPECT_TRUE(HasDelivered(texts.back(), int(run))) << texts.back();
      const std::vector<std::string> copy(texts.begin(), texts.end() - 1);
      EXPECT_TRUE(copy == oldTexts || copy == newTexts)
         << copy.size() << " messages besides the delivered one, old " << oldTexts.size()
         << ", new " << newTexts.size();
      EXPECT_EQ(Leftovers(m_target), std::vector<std::string>());
   }
   EXPECT_GE(killed, int(points.size()));
}

// The copy's part ends in a message cut off in the middle of a line, the
// delivered message right after it: the cut goes, the delivery stays whole,
// also when the repair itself is killed at each of its steps.
TEST_P(CrashSafeTest, TornCopyThenDeliveryIsSplitAndTheRepairSurvivesAKill)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "other programs deliver to mbox files";
   m_count = 40;
   Operation op{ "copy all", m_targetFolder, m_target.c_str(), false,
                 [](MailFolder *mf, const char *target)
   {
      const UIdArray uids = EveryNth(mf, 1);
      mf->SaveMessages(&uids, wxString(target));
   }, true };
   MakeSource();
   MakeTarget(m_targetFolder);
   const std::string sourceBytes = ReadFile(Path(m_source));
   const std::string before = ReadFile(Path(m_target));
   // the 21st copy as c-client writes it: the file killed before it and after it
   ASSERT_TRUE(WriteFile(Path(m_source), sourceBytes));
   ASSERT_TRUE(WriteFile(Path(m_target), before));
   RunChild(op, m_targetFolder, "append-next@21", 0);
   const size_t start = ReadFile(Path(m_target)).size();
   ASSERT_TRUE(WriteFile(Path(m_source), sourceBytes));
   ASSERT_TRUE(WriteFile(Path(m_target), before));
   RunChild(op, m_targetFolder, "append-end@21", 0);
   const std::string message21 = ReadFile(Path(m_target)).substr(start);
   ASSERT_NE(message21.find("Message-ID: <21@"), std::string::npos);

   for ( const char *repairPoint : { "", "repair-kept", "repair-moved" } )
   {
      SCOPED_TRACE(std::string("repair killed at ") + repairPoint);
      ASSERT_TRUE(WriteFile(Path(m_source), sourceBytes));
      ASSERT_TRUE(WriteFile(Path(m_target), before));
      RunChild(op, m_targetFolder, "append-next@21", 0);
      // what c-client had written of it, cut in a line of the body
      const size_t cut = message21.find("quick brown", message21.find("Line 7 "));
      {
         std::string bytes = ReadFile(Path(m_target));
         ASSERT_EQ(bytes.size(), start);
         ASSERT_TRUE(WriteFile(Path(m_target), bytes + message21.substr(0, cut)));
      }
      const size_t killedSize = ReadFile(Path(m_target)).size();
      DeliverAfterKill(Path(m_target), true, 1, m_dir.File(""));
      const std::string delivered = ReadFile(Path(m_target)).substr(killedSize);
      ASSERT_EQ(delivered.compare(0, 5, "From "), 0);

      if ( *repairPoint )
      {
         const int st = zmtest::RunKilledChild(repairPoint, 0, nullptr, [&] {
            ReadTexts(m_targetFolder);
            return 0;
         });
         EXPECT_TRUE(WIFSIGNALED(st)) << "the repair did not reach " << repairPoint;
      }
      LogCapture log({ "mflocal" });
      const std::vector<std::string> texts = ReadTexts(m_targetFolder);
      const std::string bytes = ReadFile(Path(m_target));
      EXPECT_TRUE(bytes == before + delivered)
         << bytes.size() << " bytes, " << before.size() << " before, " << delivered.size()
         << " delivered; " << log.All();
      ASSERT_EQ(texts.size(), 3u);
      EXPECT_TRUE(HasDelivered(texts[2], 1)) << texts[2];
      EXPECT_EQ(Leftovers(m_target), std::vector<std::string>());
   }
}

// What follows the noted size is not what the note tells of: nothing is cut,
// and the user is told.
TEST_P(CrashSafeTest, BytesTheNoteCannotAccountForAreKept)
{
   if ( m_format != Format::Mbox )
      GTEST_SKIP() << "the note is the same for every format";
   m_count = 40;
   Operation op{ "copy all", m_targetFolder, m_target.c_str(), false,
                 [](MailFolder *mf, const char *target)
   {
      const UIdArray uids = EveryNth(mf, 1);
      mf->SaveMessages(&uids, wxString(target));
   }, true };
   MakeSource();
   MakeTarget(m_targetFolder);
   const std::string sourceBytes = ReadFile(Path(m_source));
   const std::string before = ReadFile(Path(m_target));
   const std::string foreign = StoredMessage(Format::Mbox, MessageText(777));

   struct Case
   {
      const char *what, *point;
      // the target's bytes after the kill, from those the kill left
      std::function<std::string(const std::string&)> change;
   } cases[] = {
      { "the copies replaced by another message", "append-end@3",
        [&](const std::string&) { return before + foreign; } },
      { "another message on the copy's messages", "append-end@3",
        [&](const std::string& b) { return b.substr(0, b.size() - 10) + foreign; } },
      { "no message after the copy's", "append-next@3",
        [&](const std::string& b) { return b + "garbage without a start\n"; } },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(WriteFile(Path(m_source), sourceBytes));
      ASSERT_TRUE(WriteFile(Path(m_target), before));
      RunChild(op, m_targetFolder, c.point, 0);
      const std::string changed = c.change(ReadFile(Path(m_target)));
      ASSERT_TRUE(WriteFile(Path(m_target), changed));
      unlink((Path(m_target) + ".lock").c_str());

      LogCapture log;
      ReadTexts(m_targetFolder);
      EXPECT_TRUE(ReadFile(Path(m_target)) == changed) << "the file changed";
      EXPECT_TRUE(log.Contains("the file was left as it is")) << log.All();
      EXPECT_EQ(Leftovers(m_target), std::vector<std::string>());
   }

   // a note as the program wrote it before it noted each message says no more
   // than the size: what follows is kept
   ASSERT_TRUE(WriteFile(Path(m_target), before + foreign));
   const pid_t gone = fork();
   if ( gone == 0 )
      _exit(0);
   waitpid(gone, nullptr, 0);
   char host[256] = "";
   gethostname(host, sizeof(host) - 1);
   ASSERT_TRUE(WriteFile(m_home + "/." + m_target + ".zm-append." + std::to_string(gone) +
                         ".0." + host, std::to_string(before.size()) + "\n"));
   LogCapture log;
   ReadTexts(m_targetFolder);
   EXPECT_TRUE(ReadFile(Path(m_target)) == before + foreign) << "the file changed";
   EXPECT_TRUE(log.Contains("the file was left as it is")) << log.All();
   EXPECT_EQ(Leftovers(m_target), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Formats, CrashSafeTest,
                         ::testing::Values(Format::Mbox, Format::Mbx, Format::Mtx,
                                           Format::Tenex, Format::Mmdf),
                         [](const ::testing::TestParamInfo<Format>& info)
                         {
                            std::string name = FormatName(info.param);
                            name[0] = char(toupper(name[0]));
                            return name;
                         });

namespace
{

// gives up at the first word, as the user's Cancel does
class GiveUp : public NetWaitWatcher
{
public:
   bool OnNetWait(const wxString&, long) override { told++; return false; }
   void OnNetTimeout(const wxString&, long) override { }

   int told = 0;
};

} // anonymous namespace

TEST_P(CrashSafeTest, OpenGivenUpWhileTheFileIsReadLeavesItAsItWas)
{
   if ( m_format == Format::Mtx || m_format == Format::Tenex )
      GTEST_SKIP() << "the library marks each message of these formats as seen by a "
                      "session in its fixed-width field while it reads it";
   // as found, messages without the UIDs and status that the reading gives
   // them and a close would write (MBX files are made by the library)
   if ( m_mbx )
   {
      MakeSource();
   }
   else
   {
      std::string text;
      for ( int i = 1; i <= m_count; i++ )
         text += StoredMessage(m_format, MessageText(i));
      ASSERT_TRUE(WriteFile(Path(m_source), text));
   }
   const std::string before = ReadFile(Path(m_source));

   // the watcher was last told a while ago: the reading tells it within its
   // first messages
   GiveUp watcher;
   MailFolder *mf;
   {
      LogCapture log;
      NetWaitWatcher *was = NetWait_SetWatcher(&watcher);
      wxMilliSleep(2 * NetWait_IntervalMs);
      mf = Open(m_sourceFolder);
      NetWait_SetWatcher(was);
      // cancelled, not failed: nothing to report
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();
   }

   EXPECT_FALSE(mf);
   if ( mf )
      mf->DecRef();
   EXPECT_GT(watcher.told, 0);
   EXPECT_EQ(m_app->GetLastError(), -1);
   Close(m_sourceFolder);
   EXPECT_TRUE(ReadFile(Path(m_source)) == before);

   // the next open reads every message
   EXPECT_EQ(ReadTexts(m_sourceFolder).size(), size_t(m_count));
}
