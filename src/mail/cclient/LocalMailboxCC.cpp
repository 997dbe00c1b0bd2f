// Local mailbox files that survive a kill (see LocalMailboxCC.h).
#include "LocalMailboxCC.h"

#include "AppendTail.h"
#include "CrashPoint.h"
#include "mail/cclient/CClientCallbacks.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <c-client/c-client.h>

// the system's own: c-client's stands in for it only where there is none
#undef flock

namespace LocalMailboxCC
{

namespace
{

const char *TRACE_LOCAL = "mflocal";

// what marks the files this code leaves beside a mailbox: ".NAME.zm-KIND.PID.START.HOST"
const char *JOURNAL_TAG = ".zm-";

wxString Text(const std::string& s)
{
   return wxString(s.c_str(), wxConvFile);
}

wxString Why(int err)
{
   return wxString(strerror(err), wxConvLibc);
}

const std::string& HostName()
{
   static std::string s_host;
   static std::once_flag s_once;
   std::call_once(s_once, []()
   {
      char buf[256] = "";
      if ( gethostname(buf, sizeof(buf) - 1) != 0 || !*buf )
         strcpy(buf, "localhost");
      s_host = buf;
      // the name is the last field of ours; nothing in it may end a file name
      for ( char& c : s_host )
      {
         if ( c == '/' )
            c = '_';
      }
   });
   return s_host;
}

// The start time of a process (clock ticks since boot), 0 when unknown: with the
// pid it tells a process from a later one that got the same pid.
unsigned long long ProcessStart(long pid)
{
   char name[64];
   snprintf(name, sizeof(name), "/proc/%ld/stat", pid);
   FILE *f = fopen(name, "re");
   if ( !f )
      return 0;
   char buf[1024];
   const size_t n = fread(buf, 1, sizeof(buf) - 1, f);
   fclose(f);
   buf[n] = '\0';
   // the command in parentheses may hold blanks: the fields follow its end
   const char *p = strrchr(buf, ')');
   if ( !p )
      return 0;
   p++;
   // field 3 (state) is the first after it; the start time is field 22
   for ( int field = 2; field < 22 && *p; )
   {
      if ( *p == ' ' )
      {
         field++;
         while ( *p == ' ' )
            p++;
      }
      else
      {
         p++;
      }
   }
   return strtoull(p, nullptr, 10);
}

unsigned long long MyStart()
{
   // a child process has a start of its own
   static unsigned long long s_start = 0;
   static pid_t s_pid = 0;
   if ( s_pid != getpid() )
   {
      s_pid = getpid();
      s_start = ProcessStart(s_pid);
   }
   return s_start;
}

// Whether the process of this host is still there; start 0 matches any.
bool IsAlive(long pid, unsigned long long start)
{
   if ( pid <= 0 )
      return false;
   if ( kill(pid_t(pid), 0) != 0 && errno == ESRCH )
      return false;
   if ( !start )
      return true;
   const unsigned long long now = ProcessStart(pid);
   // without /proc nothing tells it from another: take it for alive
   return !now || now == start;
}

void SplitPath(const std::string& path, std::string& dir, std::string& base)
{
   const size_t slash = path.rfind('/');
   if ( slash == std::string::npos )
   {
      dir = ".";
      base = path;
   }
   else
   {
      dir = slash ? path.substr(0, slash) : "/";
      base = path.substr(slash + 1);
   }
}

std::string JournalName(const std::string& path, const char *kind)
{
   std::string dir, base;
   SplitPath(path, dir, base);
   char tail[128];
   snprintf(tail, sizeof(tail), ".%ld.%llu.", (long)getpid(), MyStart());
   return dir + "/." + base + JOURNAL_TAG + kind + tail + HostName();
}

// One of our files beside a mailbox, taken apart.
struct Journal
{
   std::string file, kind, host;
   long pid = 0;
   unsigned long long start = 0;
};

// The journal files of the mailbox "base" in the directory's entries.
bool ParseJournal(const std::string& base, const char *entry, Journal& j)
{
   const std::string prefix = "." + base + JOURNAL_TAG;
   if ( strncmp(entry, prefix.c_str(), prefix.size()) != 0 )
      return false;
   const char *p = entry + prefix.size();
   const char *dot = strchr(p, '.');
   if ( !dot )
      return false;
   j.kind.assign(p, dot - p);
   char *end;
   j.pid = strtol(dot + 1, &end, 10);
   if ( *end != '.' )
      return false;
   j.start = strtoull(end + 1, &end, 10);
   if ( *end != '.' )
      return false;
   j.host = end + 1;
   return j.pid > 0 && !j.host.empty();
}

// A replaced file stays linked beside the mailbox as ".NAME.zm-late-R-COPIED..."
// for as long as a program that opened it before may still add mail to it (R:
// n for the formats locked by name, d for those locked by inode; COPIED: what
// the new file holds of it). While that mail is carried over the link is
// named ".NAME.zm-carry-R-COPIED-AT...", AT being where it goes in the mailbox.
struct LateLink
{
   bool carry = false, byName = false;
   long long copied = -1, at = -1;
};

std::string LateKind(const LateLink& l)
{
   std::string kind = l.carry ? "carry-" : "late-";
   kind += l.byName ? "n-" : "d-";
   kind += std::to_string(l.copied);
   if ( l.carry )
      kind += "-" + std::to_string(l.at);
   return kind;
}

bool ParseLateKind(const std::string& kind, LateLink& l)
{
   const char *p = kind.c_str();
   if ( strncmp(p, "late-", 5) == 0 )
      p += 5;
   else if ( strncmp(p, "carry-", 6) == 0 )
   {
      l.carry = true;
      p += 6;
   }
   else
      return false;
   if ( (*p != 'n' && *p != 'd') || p[1] != '-' )
      return false;
   l.byName = *p == 'n';
   char *end;
   l.copied = strtoll(p + 2, &end, 10);
   if ( l.carry )
   {
      if ( *end != '-' )
         return false;
      l.at = strtoll(end + 1, &end, 10);
   }
   return *end == '\0' && l.copied >= 0 && (!l.carry || l.at >= 0);
}

bool SyncDir(const std::string& path)
{
   std::string dir, base;
   SplitPath(path, dir, base);
   const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if ( fd < 0 )
      return false;
   const bool ok = fsync(fd) == 0;
   close(fd);
   return ok;
}

// Writes the bytes of one file from the offset on into another where it
// stands; an error number or 0.
int CopyRange(int from, long long offset, int to)
{
   std::vector<char> buf(1 << 20);
   for ( ;; )
   {
      const ssize_t n = pread(from, buf.data(), buf.size(), off_t(offset));
      if ( n == 0 )
         return 0;
      if ( n < 0 )
      {
         if ( errno == EINTR )
            continue;
         return errno;
      }
      for ( ssize_t done = 0; done < n; )
      {
         const ssize_t w = write(to, buf.data() + done, size_t(n - done));
         if ( w < 0 )
         {
            if ( errno == EINTR )
               continue;
            return errno;
         }
         done += w;
      }
      offset += n;
   }
}

// Copies the whole of one file into another; errno tells why not.
bool CopyAll(int from, int to)
{
   for ( ;; )
   {
      const ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 24, 0);
      if ( n > 0 )
         continue;
      if ( n == 0 )
         return true;
      if ( errno == EINTR )
         continue;
      if ( errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP )
         return false;
      break;
   }

   // a file system that copies nothing in the kernel: on from where it stopped
   const off_t at = lseek(from, 0, SEEK_CUR);
   errno = at < 0 ? errno : CopyRange(from, at, to);
   return errno == 0;
}

// Whether a process holds a lock on the mailbox file itself, as c-client and
// the mail delivery programs do while they hold its dot-lock.
bool FileIsLocked(const std::string& path)
{
   const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
   if ( fd < 0 )
      return false;

   bool locked = false;
   if ( flock(fd, LOCK_EX | LOCK_NB) != 0 )
      locked = errno == EWOULDBLOCK;
   else
      flock(fd, LOCK_UN);

   if ( !locked )
   {
      struct flock fl;
      memset(&fl, 0, sizeof(fl));
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      if ( fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK )
         locked = true;
   }

   close(fd);
   return locked;
}

// Whether the descriptor of a process was opened for writing.
bool OpenForWriting(const std::string& fdInfo)
{
   FILE *f = fopen(fdInfo.c_str(), "re");
   if ( !f )
      return false;
   char line[128];
   unsigned long flags = 0;
   bool found = false;
   while ( !found && fgets(line, sizeof(line), f) )
      found = sscanf(line, "flags: %lo", &flags) == 1;
   fclose(f);
   return !found || (flags & O_ACCMODE) != O_RDONLY;
}

// Whether another process of this host that can be looked at has the file
// open (for writing, when only writers count): a deliverer that takes only the
// dot-lock still holds the file.
bool FileIsOpenElsewhere(const struct stat& target, bool writersOnly = false)
{
   DIR *procs = opendir("/proc");
   if ( !procs )
      return false;
   const pid_t self = getpid();
   bool found = false;
   while ( !found )
   {
      dirent *p = readdir(procs);
      if ( !p )
         break;
      char *end;
      const long pid = strtol(p->d_name, &end, 10);
      if ( *end || pid <= 0 || pid == self )
         continue;
      const std::string proc = std::string("/proc/") + p->d_name;
      const std::string fdDir = proc + "/fd";
      DIR *fds = opendir(fdDir.c_str());
      if ( !fds )
         continue;
      while ( dirent *f = readdir(fds) )
      {
         struct stat st;
         if ( f->d_name[0] != '.' && stat((fdDir + "/" + f->d_name).c_str(), &st) == 0 &&
              st.st_dev == target.st_dev && st.st_ino == target.st_ino &&
              (!writersOnly || OpenForWriting(proc + "/fdinfo/" + f->d_name)) )
         {
            found = true;
            break;
         }
      }
      closedir(fds);
   }
   closedir(procs);
   return found;
}

bool FileIsOpenElsewhere(const std::string& path)
{
   struct stat target;
   return stat(path.c_str(), &target) == 0 && FileIsOpenElsewhere(target);
}

// The pid (and host, when one is given) written in a lock file; false when it
// holds none.
bool ReadLockOwner(const std::string& lock, long& pid, std::string& host)
{
   const int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
   if ( fd < 0 )
      return false;
   char buf[256];
   const ssize_t n = read(fd, buf, sizeof(buf) - 1);
   close(fd);
   if ( n <= 0 )
      return false;
   buf[n] = '\0';

   char *p = buf;
   while ( *p == ' ' || *p == '\n' )
      p++;
   char *end;
   pid = strtol(p, &end, 10);
   if ( end == p || pid <= 0 )
      return false;
   p = end;
   while ( *p == ' ' || *p == '\n' || *p == '\t' )
      p++;
   size_t len = strcspn(p, " \t\n\r");
   host.assign(p, len);
   return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
   return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // anonymous namespace

// The dot-lock this code takes for itself while it writes a mailbox, with its
// pid and host in it as other programs write theirs; it waits about as many
// tenths of a second as given for a live holder.
class OwnDotLock
{
public:
   explicit OwnDotLock(const std::string& path, int tenths = 50) : m_lock(path + ".lock")
   {
      for ( int attempt = 0; attempt < tenths; attempt++ )
      {
         const int fd = open(m_lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
         if ( fd >= 0 )
         {
            char buf[300];
            const int n = snprintf(buf, sizeof(buf), "%ld %s\n", (long)getpid(),
                                   HostName().c_str());
            if ( write(fd, buf, size_t(n)) != n )
               wxLogTrace(TRACE_LOCAL, "Writing the lock %s failed", Text(m_lock));
            close(fd);
            m_held = true;
            return;
         }
         m_err = errno;
         if ( errno != EEXIST )
            return;
         if ( !TakeOverStaleLock(path) )
            usleep(100000);
      }
   }

   ~OwnDotLock()
   {
      if ( m_held )
         unlink(m_lock.c_str());
   }

   bool IsHeld() const { return m_held; }
   int Error() const { return m_err; }

private:
   std::string m_lock;
   bool m_held = false;
   int m_err = 0;
};


// ----------------------------------------------------------------------------
// which files
// ----------------------------------------------------------------------------

namespace
{

bool IsLocalDriver(const char *name)
{
   static const char *const local[] = { "unix", "mmdf", "mbx", "mtx", "tenex" };
   if ( !name )
      return false;
   for ( const char *d : local )
   {
      if ( strcmp(name, d) == 0 )
         return true;
   }
   return false;
}

} // anonymous namespace

std::string FileOfStream(const MAILSTREAM *stream)
{
   if ( !stream || !stream->dtb || !stream->mailbox || !IsLocalDriver(stream->dtb->name) )
      return std::string();

   if ( stream->mailbox[0] == '/' )
      return stream->mailbox;

   // the system inbox as the unix driver opens it
   if ( strcasecmp(stream->mailbox, "INBOX") == 0 )
   {
      const char *inbox = sysinbox();
      return inbox ? inbox : std::string();
   }

   char buf[MAILTMPLEN];
   std::string name = stream->mailbox;
   return mailboxfile(buf, &name[0]) && *buf ? std::string(buf) : std::string();
}

std::string FileOfName(const std::string& name)
{
   if ( name.empty() || name[0] == '{' )
      return std::string();

   std::string copy = name;
   DRIVER *driver = mail_valid(NIL, &copy[0], NIL);
   if ( !driver || !IsLocalDriver(driver->name) )
      return std::string();

   return FileOfLocalName(name);
}

std::string FileOfLocalName(const std::string& name)
{
   if ( name.empty() || name[0] == '{' )
      return std::string();

   // "#driver.FORMAT/name" is the name itself in the home directory
   std::string plain = name;
   if ( plain.compare(0, 8, "#driver.") == 0 )
   {
      const size_t slash = plain.find('/');
      if ( slash == std::string::npos )
         return std::string();
      plain.erase(0, slash + 1);
   }

   else if ( plain[0] == '#' )
   {
      // "#mh/", "#news." and the like are no files of ours
      return std::string();
   }

   if ( strcasecmp(plain.c_str(), "INBOX") == 0 )
   {
      const char *inbox = sysinbox();
      return inbox ? inbox : std::string();
   }

   char buf[MAILTMPLEN];
   return mailboxfile(buf, &plain[0]) && *buf ? std::string(buf) : std::string();
}

bool WritesHeadersLater(const MAILSTREAM *stream)
{
   return stream && stream->dtb && stream->dtb->name &&
          (strcmp(stream->dtb->name, "unix") == 0 || strcmp(stream->dtb->name, "mmdf") == 0);
}

bool HasUnsavedChanges(MAILSTREAM *stream)
{
   if ( !stream || stream->rdonly )
      return false;
   for ( unsigned long i = 1; i <= stream->nmsgs; i++ )
   {
      if ( mail_elt(stream, i)->cclientPrivate.dirty )
         return true;
   }
   return false;
}

// ----------------------------------------------------------------------------
// locks and what a killed run left
// ----------------------------------------------------------------------------

bool TakeOverStaleLock(const std::string& path)
{
   const std::string lock = path + ".lock";
   struct stat before;
   if ( lstat(lock.c_str(), &before) != 0 )
      return true;

   long pid = 0;
   std::string host;
   if ( ReadLockOwner(lock, pid, host) )
   {
      // another host's process cannot be asked from here
      if ( !host.empty() && host != HostName() )
         return false;
      if ( IsAlive(pid, 0) && pid != getpid() )
         return false;
   }
   else
   {
      // c-client writes nothing into its dot-lock, but locks the mailbox file
      // itself for as long as it holds it, and so does mail delivery; the lock
      // file comes an instant before the file lock, so look twice
      for ( int look = 0; look < 2; look++ )
      {
         if ( look )
            usleep(100000);
         if ( FileIsLocked(path) )
            return false;
      }
      if ( FileIsOpenElsewhere(path) )
         return false;
   }

   struct stat now;
   if ( lstat(lock.c_str(), &now) != 0 )
      return true;
   // someone put a new lock in place meanwhile: it is not the one judged
   if ( !SameFile(before, now) || now.st_mtime != before.st_mtime )
      return false;

   if ( unlink(lock.c_str()) != 0 && errno != ENOENT )
   {
      wxLogWarning(_("The lock of the mailbox '%s' was left by a program that no "
                     "longer runs, but it could not be removed: %s"),
                   Text(path), Why(errno));
      return false;
   }

   wxLogTrace(TRACE_LOCAL, "Removed the stale lock %s", Text(lock));
   return true;
}

namespace
{
// Writes the copy's bytes back into the file itself and removes the copy;
// errno tells why not.
bool RestoreInPlace(const std::string& copy, const std::string& path)
{
   const int from = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
   const int to = open(path.c_str(), O_WRONLY | O_CLOEXEC);
   struct stat st;
   bool ok = from >= 0 && to >= 0 && fstat(from, &st) == 0;
   if ( ok )
   {
      errno = 0;
      ok = CopyAll(from, to) && ftruncate(to, st.st_size) == 0 && fsync(to) == 0;
      const struct timespec times[2] = { st.st_atim, st.st_mtim };
      if ( ok )
         futimens(to, times);
   }
   const int err = errno;
   if ( from >= 0 )
      close(from);
   if ( to >= 0 )
      close(to);
   if ( ok )
   {
      CrashPoint("restored");
      unlink(copy.c_str());
      SyncDir(path);
   }
   errno = err;
   return ok;
}

// A digest of mailbox bytes that stays the same while c-client writes in
// place what it may change there without a rewrite: the values of the status
// headers of mbox files, the flags after the ';' of the first line of an MBX,
// MTX or Tenex message. Fed a piece at a time.
class StableDigest
{
public:
   void Add(const char *p, size_t n)
   {
      for ( size_t i = 0; i < n; i++ )
      {
         const char c = p[i];
         if ( m_plain )
         {
            m_digest = AppendTail::Digest(&c, 1, m_digest);
            if ( c == '\n' )
               m_plain = false;
            continue;
         }
         m_line += c;
         if ( c == '\n' )
            EndLine();
         else if ( m_line.size() > 256 )
         {
            // too long for a line c-client writes in place
            m_digest = AppendTail::Digest(m_line.data(), m_line.size(), m_digest);
            m_line.clear();
            m_plain = true;
         }
      }
   }

   uint64_t Get()
   {
      EndLine();
      return m_digest;
   }

private:
   void EndLine()
   {
      static const char *const fields[] = {
         "Status:", "X-Status:", "X-Keywords:", "X-UID:", "X-IMAP:", "X-IMAPbase:"
      };
      // (c-client pads X-Keywords: so that the other fields can grow in place)
      size_t keep = m_line.size();
      bool status = false;
      for ( const char *f : fields )
      {
         if ( m_line.compare(0, strlen(f), f) == 0 )
         {
            keep = strlen(f);
            status = true;
         }
      }
      if ( !status && AppendTail::StartsMessage(m_line, 0) &&
           m_line.compare(0, 5, "From ") != 0 && m_line.compare(0, 4, "\1\1\1\1") != 0 )
      {
         // "DATE,SIZE;FLAGS": the flags are written in place
         keep = m_line.find(';') + 1;
      }
      m_digest = AppendTail::Digest(m_line.data(), keep, m_digest);
      if ( !status )
      {
         const unsigned long long size = m_line.size();
         m_digest = AppendTail::Digest(reinterpret_cast<const char *>(&size), sizeof(size),
                                       m_digest);
      }
      m_line.clear();
   }

   uint64_t m_digest = AppendTail::DIGEST_START;
   std::string m_line;
   bool m_plain = false;
};

// The digest of the file's bytes over the range; false when they can't be read.
bool DigestOfRange(int fd, long long from, long long to, uint64_t *digest)
{
   StableDigest d;
   char buf[1 << 16];
   while ( from < to )
   {
      const size_t want = to - from < (long long)sizeof(buf) ? size_t(to - from) : sizeof(buf);
      const ssize_t n = pread(fd, buf, want, off_t(from));
      if ( n <= 0 )
      {
         if ( n < 0 && errno == EINTR )
            continue;
         return false;
      }
      d.Add(buf, size_t(n));
      from += n;
   }
   *digest = d.Get();
   return true;
}

bool CarryOver(const std::string& path, const Journal& j, const LateLink& l);
} // anonymous namespace
void NoteRewriteToBatch(const std::string& path, const std::string& copy);
namespace
{
void NoteLatePending(const std::string& path, bool pending);
bool HasCommitLine(const std::string& file, const std::string& token);
std::string WithKind(const std::string& path, const Journal& j, const std::string& kind);

// What the note of a run's appends says. Its lines: the file's size before
// them; "commit FILE TOKEN" (the batch is whole once FILE says so); "track"
// (the lines below follow); "other FROM TO" (mail another program added
// between two of ours); "next LEN DIGEST" (a message on its way, copied
// beside the note); "end AT DIGEST" (the message before ends at AT).
struct AppendNote
{
   struct Piece
   {
      long long from, to;
      bool ours;
      uint64_t digest;
   };

   long long size = -1;
   bool committed = false, tracked = false, consistent = true;
   std::vector<Piece> pieces;
   // the end of the last piece, and the message on its way after it
   long long end = -1;
   bool pending = false;
   unsigned long long pendingLen = 0, pendingDigest = 0;
   // what the file holds from the size on if a rewrite's copy took its place
   // before the note could say so
   long long rewriting = -1;
   uint64_t rewritingDigest = 0;
};

bool ReadFileBytes(const std::string& file, std::string& bytes)
{
   const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
   if ( fd < 0 )
      return false;
   bytes.clear();
   char buf[1 << 16];
   ssize_t n;
   while ( (n = read(fd, buf, sizeof(buf))) != 0 )
   {
      if ( n < 0 )
      {
         if ( errno == EINTR )
            continue;
         close(fd);
         return false;
      }
      bytes.append(buf, size_t(n));
   }
   close(fd);
   return true;
}

bool ReadRange(int fd, long long from, long long to, std::string& bytes)
{
   bytes.assign(size_t(to - from), '\0');
   for ( size_t done = 0; done < bytes.size(); )
   {
      const ssize_t n = pread(fd, &bytes[done], bytes.size() - done, off_t(from + done));
      if ( n <= 0 )
      {
         if ( n < 0 && errno == EINTR )
            continue;
         return false;
      }
      done += size_t(n);
   }
   return true;
}

bool ReadAppendNote(const std::string& file, AppendNote& note)
{
   std::string text;
   if ( !ReadFileBytes(file, text) )
      return false;
   // a line cut off by the kill says nothing
   size_t pos = 0;
   for ( size_t eol; (eol = text.find('\n', pos)) != std::string::npos; pos = eol + 1 )
   {
      const std::string line = text.substr(pos, eol - pos);
      char a[4096], b[128];
      long long x, y;
      unsigned long long u, v;
      char extra;
      if ( note.size < 0 )
      {
         if ( sscanf(line.c_str(), "%lld%c", &x, &extra) != 1 || x < 0 )
            return false;
         note.size = note.end = x;
      }
      else if ( sscanf(line.c_str(), "commit %4095s %127s", a, b) == 2 )
         note.committed = HasCommitLine(a, b);
      else if ( line == "track" )
         note.tracked = true;
      else if ( sscanf(line.c_str(), "other %lld %lld", &x, &y) == 2 )
      {
         if ( x != note.end || y < x )
            note.consistent = false;
         note.pieces.push_back({ note.end, y, false, 0 });
         note.end = y;
      }
      else if ( sscanf(line.c_str(), "next %llu %llx", &u, &v) == 2 )
      {
         note.pending = true;
         note.pendingLen = u;
         note.pendingDigest = v;
      }
      else if ( sscanf(line.c_str(), "rewriting %lld %llx", &x, &v) == 2 )
      {
         note.rewriting = x;
         note.rewritingDigest = v;
      }
      else if ( sscanf(line.c_str(), "rewritten %lld %llx", &x, &v) == 2 )
      {
         note.rewriting = -1;
         // the batch's appends moved: all from the size on is theirs
         if ( x < note.size )
            note.consistent = false;
         note.pieces.clear();
         note.pieces.push_back({ note.size, x, true, v });
         note.end = x;
         note.pending = false;
      }
      else if ( sscanf(line.c_str(), "end %lld %llx", &x, &v) == 2 )
      {
         if ( x < note.end )
            note.consistent = false;
         note.pieces.push_back({ note.end, x, true, v });
         note.end = x;
         note.pending = false;
      }
      else
         note.consistent = false;
   }
   return note.size >= 0;
}

// ".NAME.zm-kept-AT-LEN-SIZE...": the mail of others that goes to AT in place
// of an interrupted run's appends, LEN bytes, while the file had SIZE.
bool ParseKeptKind(const std::string& kind, long long& at, long long& len, long long& size)
{
   char extra;
   return sscanf(kind.c_str(), "kept-%lld-%lld-%lld%c", &at, &len, &size, &extra) == 3 &&
          at >= 0 && len > 0 && size >= at + len;
}

std::string RunOf(const Journal& j)
{
   return std::to_string(j.pid) + "." + std::to_string(j.start) + "." + j.host;
}

void ReportKeptWhole(const std::string& path)
{
   wxLogWarning(_("Messages were being saved to the mailbox '%s' when the program was "
                  "interrupted, but what follows the messages that were there before is "
                  "not all theirs: the file was left as it is."), Text(path));
}

// Moves the mail of others in the kept file down to where the interrupted
// run's appends began and cuts the file after it; journal and next are that
// run's files, removed once it is done. Killed meanwhile, the kept file is
// still there for the next time. False when the file changed otherwise since.
bool FinishKept(const std::string& path, const std::string& kept, long long at, long long len,
                long long size, const std::string& journal, const std::string& next)
{
   std::string bytes;
   const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
   struct stat st;
   bool ok = fd >= 0 && fstat(fd, &st) == 0 && ReadFileBytes(kept, bytes) &&
             (long long)bytes.size() == len && (st.st_size == size || st.st_size == at + len);
   if ( ok )
   {
      ok = pwrite(fd, bytes.data(), bytes.size(), off_t(at)) == ssize_t(bytes.size()) &&
           fsync(fd) == 0;
      if ( ok )
         CrashPoint("repair-moved");
      ok = ok && ftruncate(fd, off_t(at + len)) == 0 && fsync(fd) == 0;
   }
   const int err = errno;
   if ( fd >= 0 )
      close(fd);
   if ( !ok )
   {
      // the mail of others stays where the user finds it
      const std::string rescued = path + ".rescued-" + std::to_string((long)getpid());
      if ( rename(kept.c_str(), rescued.c_str()) == 0 )
      {
         wxLogError(_("The mail added to the mailbox '%s' by another program after an "
                      "interrupted save could not be put back into it (%s); it was kept "
                      "in '%s'."), Text(path), Why(err), Text(rescued));
      }
   }
   if ( !journal.empty() )
      unlink(journal.c_str());
   if ( !next.empty() )
      unlink(next.c_str());
   if ( ok )
   {
      unlink(kept.c_str());
      wxLogWarning(_("Messages were being saved to the mailbox '%s' when the program was "
                     "interrupted; they were removed, and the mail another program added "
                     "after them was kept."), Text(path));
   }
   SyncDir(path);
   return ok;
}

// Puts a file right after a run of appends was killed: cuts off what that run
// appended and nothing else. The mailbox is locked.
void RepairAppends(const std::string& path, const Journal& j, const std::string& next)
{
   AppendNote note;
   auto done = [&]()
   {
      unlink(j.file.c_str());
      if ( !next.empty() )
         unlink(next.c_str());
   };
   if ( !ReadAppendNote(j.file, note) )
   {
      done();
      return;
   }
   if ( note.committed )
   {
      // a batch whose end its owner recorded elsewhere stays whole
      wxLogTrace(TRACE_LOCAL, "The appends to %s were finished", Text(path));
      done();
      return;
   }

   const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
   struct stat st;
   if ( fd < 0 || fstat(fd, &st) != 0 || st.st_size <= note.size )
   {
      if ( fd >= 0 )
         close(fd);
      done();
      return;
   }
   const long long fileSize = st.st_size;

   // an older note tells nothing of what follows its size
   bool whole = !note.tracked || !note.consistent || note.end > fileSize;
   for ( size_t i = 0; !whole && i < note.pieces.size(); i++ )
   {
      const AppendNote::Piece& p = note.pieces[i];
      uint64_t digest;
      whole = p.ours && (!DigestOfRange(fd, p.from, p.to, &digest) || digest != p.digest);
   }
   if ( whole && note.tracked && note.rewriting >= note.size && note.rewriting <= fileSize )
   {
      // killed as the rewritten copy took the file's place
      uint64_t digest;
      if ( DigestOfRange(fd, note.size, note.rewriting, &digest) &&
           digest == note.rewritingDigest )
      {
         note.pieces.assign(1, { note.size, note.rewriting, true, digest });
         note.end = note.rewriting;
         note.pending = false;
         whole = false;
      }
   }

   // the message on its way, and what follows it
   std::string tail;
   long long torn = 0;
   if ( !whole && !ReadRange(fd, note.end, fileSize, tail) )
      whole = true;
   if ( !whole && !tail.empty() && note.pending )
   {
      std::string expected;
      if ( next.empty() || !ReadFileBytes(next, expected) || expected.size() != note.pendingLen ||
           AppendTail::Digest(expected.data(), expected.size()) != note.pendingDigest )
         whole = true;
      else
         torn = AppendTail::TornLength(tail, expected);
   }
   if ( torn < 0 || (!whole && torn < (long long)tail.size() &&
                     !AppendTail::StartsMessage(tail, size_t(torn))) )
      whole = true;

   std::string kept;
   for ( size_t i = 0; !whole && i < note.pieces.size(); i++ )
   {
      const AppendNote::Piece& p = note.pieces[i];
      std::string bytes;
      if ( p.ours )
         continue;
      if ( !ReadRange(fd, p.from, p.to, bytes) )
         whole = true;
      kept += bytes;
   }
   close(fd);
   if ( whole )
   {
      wxLogTrace(TRACE_LOCAL, "%s: the note (%s, %lu pieces to %lld, %s) does not tell of "
                 "the %lld bytes from %lld (the message on its way: %lld)", Text(path),
                 note.tracked ? "tracked" : "old", (unsigned long)note.pieces.size(),
                 note.end, note.consistent ? "consistent" : "inconsistent",
                 fileSize - note.end, note.end, torn);
      ReportKeptWhole(path);
      done();
      return;
   }
   kept.append(tail, size_t(torn), std::string::npos);

   if ( kept.empty() )
   {
      if ( truncate(path.c_str(), off_t(note.size)) == 0 )
      {
         wxLogWarning(_("A message was being saved to the mailbox '%s' when the "
                        "program was interrupted; its incomplete part was removed."),
                      Text(path));
         done();
      }
      else
      {
         // the note stays for the next time
         wxLogError(_("The incomplete message at the end of the mailbox '%s' could "
                      "not be removed: %s"), Text(path), Why(errno));
      }
      return;
   }

   // the mail of others is kept aside, synced, before the file is touched
   const std::string keeping = WithKind(path, j, "keeping");
   const std::string keptFile = WithKind(path, j, "kept-" + std::to_string(note.size) + "-" +
                                                  std::to_string(kept.size()) + "-" +
                                                  std::to_string(fileSize));
   const int out = open(keeping.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
   bool ok = out >= 0 && write(out, &kept[0], kept.size()) == ssize_t(kept.size()) &&
             fsync(out) == 0;
   const int err = errno;
   if ( out >= 0 )
      close(out);
   ok = ok && rename(keeping.c_str(), keptFile.c_str()) == 0 && SyncDir(path);
   if ( !ok )
   {
      unlink(keeping.c_str());
      wxLogError(_("The incomplete message at the end of the mailbox '%s' could "
                   "not be removed: %s"), Text(path), Why(err));
      return;
   }
   CrashPoint("repair-kept");
   FinishKept(path, keptFile, note.size, (long long)kept.size(), fileSize, j.file, next);
}
} // anonymous namespace

void Recover(const std::string& path)
{
   if ( path.empty() )
      return;

   std::string dir, base;
   SplitPath(path, dir, base);

   DIR *d = opendir(dir.c_str());
   if ( !d )
      return;

   std::vector<Journal> backups, appends, lates, keeps;
   std::map<std::string, std::string> nexts;
   const std::string clientLock = base + ".lock.";
   while ( dirent *e = readdir(d) )
   {
      Journal j;
      LateLink late;
      if ( ParseJournal(base, e->d_name, j) && ParseLateKind(j.kind, late) )
      {
         // a replaced file kept for mail still added to it: carried over by
         // whoever comes first (the carry itself only by its own run, or once
         // that run is gone)
         j.file = dir + "/" + e->d_name;
         if ( j.host == HostName() &&
              (!late.carry || j.pid == getpid() || !IsAlive(j.pid, j.start)) )
            lates.push_back(j);
         continue;
      }
      if ( ParseJournal(base, e->d_name, j) )
      {
         // c-client's dot-lock of a new file, and the name it makes it under
         const std::string lockOfNew = HostName() + ".lock";
         if ( j.kind == "new" && j.host.compare(0, lockOfNew.size(), lockOfNew) == 0 )
            j.host = HostName();
         if ( j.host != HostName() || IsAlive(j.pid, j.start) )
            continue;
         j.file = dir + "/" + e->d_name;
         if ( j.kind == "backup" )
            backups.push_back(j);
         else if ( j.kind == "append" )
            appends.push_back(j);
         else if ( j.kind == "next" )
            nexts[RunOf(j)] = j.file;
         else if ( j.kind.compare(0, 5, "kept-") == 0 )
            keeps.push_back(j);
         else
         {
            // a new file that never took the mailbox's place, or a copy never
            // finished: the file at the name is whole
            wxLogTrace(TRACE_LOCAL, "Removing the unfinished copy %s", Text(j.file));
            unlink(j.file.c_str());
         }
         continue;
      }

      // c-client makes its dot-lock under the name "NAME.lock.TIME.PID.HOST"
      // first and links it: killed in between, that name stays
      if ( strncmp(e->d_name, clientLock.c_str(), clientLock.size()) == 0 )
      {
         const std::string rest = e->d_name + clientLock.size();
         const size_t dot1 = rest.find('.');
         const size_t dot2 = dot1 == std::string::npos ? dot1 : rest.find('.', dot1 + 1);
         if ( dot2 != std::string::npos )
         {
            const long pid = strtol(rest.c_str() + dot1 + 1, nullptr, 10);
            if ( rest.substr(dot2 + 1) == HostName() && !IsAlive(pid, 0) )
               unlink((dir + "/" + e->d_name).c_str());
         }
      }
   }
   closedir(d);

   bool pending = false;
   for ( const Journal& j : lates )
   {
      LateLink late;
      ParseLateKind(j.kind, late);
      if ( !CarryOver(path, j, late) )
         pending = true;
   }
   NoteLatePending(path, pending);

   if ( backups.empty() && appends.empty() && keeps.empty() )
   {
      for ( const auto& n : nexts )
         unlink(n.second.c_str());
      TakeOverStaleLock(path);
      return;
   }

   // a dot-lock of the killed run may still be there; nothing else may write
   // the file while it is put back
   OwnDotLock lock(path);
   if ( !lock.IsHeld() )
   {
      wxLogWarning(_("The mailbox '%s' was being written when the program was "
                     "interrupted, but another program holds its lock: it was not "
                     "checked now."), Text(path));
      return;
   }

   if ( !backups.empty() )
   {
      // the copy is the file as it was before the rewrite began; it goes back
      // into the same file, which other names link to (killed meanwhile, the
      // copy is still there for the next time)
      const Journal& j = backups.front();
      if ( RestoreInPlace(j.file, path) )
      {
         wxLogWarning(_("The mailbox '%s' was being rewritten when the program was "
                        "interrupted; it was put back as it was before."), Text(path));
      }
      else
      {
         wxLogError(_("The mailbox '%s' was being rewritten when the program was "
                      "interrupted, and its copy '%s' could not be put back: %s"),
                    Text(path), Text(j.file), Why(errno));
      }
      for ( size_t i = 1; i < backups.size(); i++ )
         unlink(backups[i].file.c_str());
   }

   // a repair killed half-way is finished first: its run's note is spent
   std::set<std::string> repaired;
   for ( const Journal& j : keeps )
   {
      long long at, len, size;
      const std::string run = RunOf(j);
      repaired.insert(run);
      const auto next = nexts.find(run);
      if ( ParseKeptKind(j.kind, at, len, size) )
         FinishKept(path, j.file, at, len, size, WithKind(path, j, "append"),
                    next == nexts.end() ? std::string() : next->second);
   }

   for ( const Journal& j : appends )
   {
      const std::string run = RunOf(j);
      const auto next = nexts.find(run);
      const std::string nextFile = next == nexts.end() ? std::string() : next->second;
      if ( !backups.empty() )
      {
         // the file is as it was before the rewrite, which came after these
         unlink(j.file.c_str());
         if ( !nextFile.empty() )
            unlink(nextFile.c_str());
      }
      else if ( !repaired.count(run) )
         RepairAppends(path, j, nextFile);
   }
   // the copies of messages of runs whose note is gone
   std::set<std::string> noted(repaired);
   for ( const Journal& j : appends )
      noted.insert(RunOf(j));
   for ( const auto& n : nexts )
   {
      if ( !noted.count(n.first) )
         unlink(n.second.c_str());
   }
   SyncDir(path);
}

// ----------------------------------------------------------------------------
// the guards
// ----------------------------------------------------------------------------

namespace
{

// What both guards do first: past the file size limit a write fails instead of
// ending the program, and c-client would wait minutes for a lock whose owner
// is gone. Whether the file is there, with its state.
bool PrepareWrite(const std::string& path, void (**oldXfsz)(int), struct stat *st)
{
   *oldXfsz = signal(SIGXFSZ, SIG_IGN);
   if ( path.empty() )
      return false;
   TakeOverStaleLock(path);
   return stat(path.c_str(), st) == 0;
}

// The lock file in /tmp that c-client's MBX, MTX and Tenex drivers take for a
// file while they parse or write it, and the unix driver for the session of a
// stream that may write: named after the file's device and inode.
std::string TmpLockName(const struct stat& st)
{
   char buf[64];
   snprintf(buf, sizeof(buf), "/tmp/.%lx.%lx", (unsigned long)st.st_dev,
            (unsigned long)st.st_ino);
   return buf;
}

// Takes that lock as c-client does; the holder that lets go removes the file,
// so the name must still be the file locked. -1 when it cannot be had.
int TakeTmpLock(const std::string& name)
{
   for ( int attempt = 0; attempt < 100; attempt++ )
   {
      const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
      if ( fd < 0 )
         return -1;
      // others must be able to take it after us, as c-client makes it
      if ( fchmod(fd, 0666) != 0 )
         wxLogTrace(TRACE_LOCAL, "The lock %s keeps its mode", Text(name));
      int rc;
      while ( (rc = flock(fd, LOCK_EX)) != 0 && errno == EINTR )
         ;
      struct stat held, named;
      if ( rc == 0 && fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 &&
           SameFile(held, named) )
         return fd;
      close(fd);
      if ( rc != 0 )
         return -1;
   }
   return -1;
}

// Lets go of it as c-client does: the file goes while it is still held.
void ReleaseTmpLock(int fd, const std::string& name)
{
   unlink(name.c_str());
   flock(fd, LOCK_UN);
   close(fd);
}

// This process's descriptors open on the file.
std::vector<int> OwnDescriptorsOf(const struct stat& target)
{
   std::vector<int> found;
   DIR *d = opendir("/proc/self/fd");
   if ( !d )
      return found;
   const int own = dirfd(d);
   while ( dirent *e = readdir(d) )
   {
      if ( e->d_name[0] == '.' )
         continue;
      const int fd = atoi(e->d_name);
      struct stat st;
      if ( fd != own && fstat(fd, &st) == 0 && SameFile(st, target) )
         found.push_back(fd);
   }
   closedir(d);
   return found;
}

// The unix driver's session lock tells other c-client programs that the
// mailbox is open for writing; it is found by the file's inode, so it moves
// with the file to the new one (c-client still holds it).
void MoveSessionLock(const struct stat& from, const struct stat& to)
{
   const std::string oldName = TmpLockName(from);
   struct stat lock;
   if ( lstat(oldName.c_str(), &lock) != 0 || !S_ISREG(lock.st_mode) ||
        OwnDescriptorsOf(lock).empty() )
      return;
   if ( rename(oldName.c_str(), TmpLockName(to).c_str()) != 0 )
      wxLogTrace(TRACE_LOCAL, "The session lock %s stays: %s", Text(oldName), Why(errno));
}

void ReportNoCopy(const std::string& path, const char *what, int err)
{
   wxLogError(_("The mailbox '%s' was left as it was: no copy of it could be made "
                "to keep it safe while it is rewritten (%s): %s"),
              Text(path), wxString(what), Why(err));
}

// The journal's file name with another kind.
std::string WithKind(const std::string& path, const Journal& j, const std::string& kind)
{
   std::string dir, base;
   SplitPath(path, dir, base);
   return dir + "/." + base + JOURNAL_TAG + kind + "." + std::to_string(j.pid) + "." +
          std::to_string(j.start) + "." + j.host;
}

// Whether two files hold the same bytes over the length from the offsets.
bool SameBytes(int a, long long atA, int b, long long atB, long long len)
{
   std::vector<char> x(1 << 16), y(1 << 16);
   while ( len > 0 )
   {
      const size_t n = len < (long long)x.size() ? size_t(len) : x.size();
      if ( pread(a, x.data(), n, off_t(atA)) != ssize_t(n) ||
           pread(b, y.data(), n, off_t(atB)) != ssize_t(n) || memcmp(x.data(), y.data(), n) != 0 )
         return false;
      atA += n;
      atB += n;
      len -= n;
   }
   return true;
}

// Adds what the carry link holds beyond the copied size at the mailbox's end,
// once: a run killed half-way left a part of it there, or all of it.
// The mailbox is locked; 0 or an error number.
int AppendCarried(int fd, const std::string& carry, const LateLink& l)
{
   const int from = open(carry.c_str(), O_RDONLY | O_CLOEXEC);
   struct stat st, src;
   if ( from < 0 || fstat(from, &src) != 0 || fstat(fd, &st) != 0 )
   {
      const int err = errno;
      if ( from >= 0 )
         close(from);
      return err;
   }
   const long long len = src.st_size - l.copied;
   const long long there = st.st_size - l.at < len ? st.st_size - l.at : len;
   int err = 0;
   if ( there < 0 || !SameBytes(fd, l.at, from, l.copied, there) )
   {
      // the mailbox changed otherwise since: the old file stays beside it
      err = EEXIST;
   }
   else if ( there < len )
   {
      if ( ftruncate(fd, off_t(l.at)) != 0 || lseek(fd, 0, SEEK_END) < 0 )
         err = errno;
      else
         err = CopyRange(from, l.copied, fd);
      if ( !err && fsync(fd) != 0 )
         err = errno;
      if ( !err )
         CrashPoint("carried");
   }
   close(from);
   return err;
}

// Carries the mail a program added to a replaced file over to the mailbox
// once it no longer has that file open, and removes the link; true when the
// link is gone (or nothing was added to the file), false while it must stay.
bool CarryOver(const std::string& path, const Journal& j, const LateLink& l)
{
   struct stat late, named;
   if ( stat(j.file.c_str(), &late) != 0 )
      return true;
   if ( stat(path.c_str(), &named) != 0 )
      return false;
   if ( !l.carry )
   {
      // the rename never happened, or nobody wrote to the old file (and
      // nobody still may)
      const bool replaced = !SameFile(late, named);
      if ( replaced && FileIsOpenElsewhere(late, true) )
         return false;
      if ( !replaced || late.st_size <= l.copied )
      {
         unlink(j.file.c_str());
         SyncDir(path);
         return true;
      }
   }

   // locked as the mailbox's writers lock it
   std::unique_ptr<OwnDotLock> dotLock;
   std::string tmpLock;
   int tmpLockFd = -1;
   if ( l.byName )
   {
      dotLock.reset(new OwnDotLock(path, 100));
      if ( !dotLock->IsHeld() )
         return false;
   }
   else
   {
      tmpLock = TmpLockName(named);
      tmpLockFd = TakeTmpLock(tmpLock);
      if ( tmpLockFd < 0 )
         return false;
   }

   int err = 0;
   const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
   struct stat st;
   if ( fd < 0 || (l.byName && flock(fd, LOCK_EX) != 0) || fstat(fd, &st) != 0 )
      err = errno;
   else if ( !SameFile(st, named) )
      err = ESTALE;

   std::string carry = j.file;
   LateLink c = l;
   if ( !err && !l.carry )
   {
      // from here on the mailbox's end tells how much of it is there
      c.carry = true;
      c.at = st.st_size;
      carry = WithKind(path, j, LateKind(c));
      if ( rename(j.file.c_str(), carry.c_str()) != 0 )
         err = errno;
      else
      {
         SyncDir(path);
         CrashPoint("carry-noted");
      }
   }
   if ( !err )
      err = AppendCarried(fd, carry, c);
   if ( !err )
   {
      unlink(carry.c_str());
      SyncDir(path);
   }
   if ( fd >= 0 )
      close(fd);
   if ( tmpLockFd >= 0 )
      ReleaseTmpLock(tmpLockFd, tmpLock);

   if ( err == ENOENT )
      return true;   // carried by another meanwhile
   if ( err )
   {
      wxLogError(_("Mail added to the mailbox '%s' while it was rewritten could not be "
                   "carried over; it is kept in '%s': %s"), Text(path), Text(carry), Why(err));
      return false;
   }
   wxLogTrace(TRACE_LOCAL, "%s: %lld bytes added while it was rewritten carried over",
              Text(path), (long long)(late.st_size - l.copied));
   return true;
}

// The mailboxes this process left a replaced file beside, to look at again.
std::mutex gs_lateLock;
std::set<std::string> gs_latePending;

void NoteLatePending(const std::string& path, bool pending)
{
   std::lock_guard<std::mutex> lock(gs_lateLock);
   if ( pending )
      gs_latePending.insert(path);
   else
      gs_latePending.erase(path);
}

} // anonymous namespace

RewriteGuard::RewriteGuard(MAILSTREAM *stream, const std::string& path, const char *what)
   : m_stream(stream), m_path(path)
{
   struct stat st;
   if ( !PrepareWrite(path, &m_oldXfsz, &st) )
   {
      // nothing there to keep
      m_ok = true;
      return;
   }

   struct stat link;
   if ( !stream || !stream->mailbox || !stream->local || lstat(path.c_str(), &link) != 0 ||
        !S_ISREG(link.st_mode) || link.st_nlink != 1 || link.st_uid != geteuid() )
   {
      // a new file would take the name away from what else it names, or be
      // another user's file no more
      MakeBackup(st, what);
      return;
   }

   int err = 0;
   if ( StartNewFile(st, err) )
   {
      m_ok = true;
      if ( !m_temp.empty() )
      {
         wxLogTrace(TRACE_LOCAL, "%s rewritten into %s (%s)", Text(path), Text(m_temp), what);
         CrashPoint("copy-written");
      }
      return;
   }

   if ( err == EEXIST )
   {
      wxLogError(_("The mailbox '%s' was left as it was: another program holds its "
                   "lock (%s)."), Text(path), wxString(what));
   }
   else if ( err == ENOTUNIQ )
   {
      // more than this stream has the file open: the old way
      MakeBackup(st, what);
      return;
   }
   else
   {
      ReportNoCopy(path, what, err);
   }
}

// Locks the mailbox, copies it and points the stream at the copy; true when
// this is done or not needed (m_temp then stays empty), else false with an
// error number (EEXIST: locked by another, ENOTUNIQ: not for this route).
bool RewriteGuard::StartNewFile(const struct stat& st, int& err)
{
   m_byName = WritesHeadersLater(m_stream);

   // the drivers that keep the file open write through their own descriptor
   int streamFd = -1;
   if ( !m_byName )
   {
      const std::vector<int> fds = OwnDescriptorsOf(st);
      if ( fds.size() != 1 )
      {
         err = ENOTUNIQ;
         return false;
      }
      streamFd = fds[0];
   }

   const std::string temp = JournalName(m_path, "new");
   const int copyFd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                           st.st_mode & 07777);
   if ( copyFd < 0 )
   {
      err = errno;
      if ( err != EACCES && err != EPERM && err != EROFS )
         return false;
      // a spool directory where only the delivery may create files: c-client
      // writes as it always did
      wxLogTrace(TRACE_LOCAL, "No new file beside %s (%s): rewritten in place",
                 Text(m_path), Why(err));
      err = 0;
      return true;
   }
   m_temp = temp;

   auto fail = [&](int e)
   {
      err = e ? e : EIO;
      close(copyFd);
      unlink(m_temp.c_str());
      m_temp.clear();
      Release();
      return false;
   };

   // nobody else writes the file from now on: deliverers wait for the lock
   // as they wait for c-client's
   if ( m_byName )
   {
      m_dotLock.reset(new OwnDotLock(m_path, 100));
      if ( !m_dotLock->IsHeld() )
         return fail(m_dotLock->Error());
      m_oldFd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
      if ( m_oldFd < 0 || flock(m_oldFd, LOCK_EX) != 0 )
         return fail(errno);
   }
   else
   {
      m_tmpLock = TmpLockName(st);
      m_tmpLockFd = TakeTmpLock(m_tmpLock);
      if ( m_tmpLockFd < 0 )
         return fail(errno);
      m_oldFd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
      if ( m_oldFd < 0 )
         return fail(errno);

      // c-client moves messages only when no other process has the file open,
      // and a reader elsewhere keeps the old file: then it only marks them
      struct stat now;
      const bool alone = fstat(m_oldFd, &now) == 0 && SameFile(now, st) &&
                         flock(streamFd, LOCK_EX | LOCK_NB) == 0;
      // back to c-client's shared lock, which a refused change may have dropped
      flock(streamFd, LOCK_SH);
      if ( !alone )
      {
         fail(0);
         err = 0;
         return true;
      }
   }

   struct stat now;
   if ( fstat(m_oldFd, &now) != 0 )
      return fail(errno);
   errno = 0;
   if ( !CopyAll(m_oldFd, copyFd) )
      return fail(errno);
   m_copied = now.st_size;
   m_oldStat = now;
   // the group of a spool file; refused for another's, which changes nothing
   if ( fchown(copyFd, uid_t(-1), now.st_gid) != 0 )
      wxLogTrace(TRACE_LOCAL, "The copy of %s keeps its group", Text(m_path));
   // c-client tells new mail and changes by the times of the file
   const struct timespec times[2] = { now.st_atim, now.st_mtim };
   if ( futimens(copyFd, times) != 0 )
      return fail(errno);

   if ( !m_byName )
   {
      // the flock c-client holds on its descriptor for the session, taken
      // again on the new file
      if ( dup2(copyFd, streamFd) < 0 )
         return fail(errno);
      flock(streamFd, LOCK_SH);
   }
   close(copyFd);

   // a write c-client gives up (a full disk) leaves the copy unfinished
   m_diskErrors = CClient_DiskErrorCount();
   // c-client sets the times of the file by its name
   m_savedName = m_stream->mailbox;
   m_stream->mailbox = cpystr(m_temp.c_str());
   return true;
}

void RewriteGuard::Commit()
{
   // the stream's name back, whatever came of the call
   if ( m_savedName )
   {
      fs_give(reinterpret_cast<void **>(&m_stream->mailbox));
      m_stream->mailbox = m_savedName;
      m_savedName = nullptr;
   }

   const std::string temp = m_temp;
   m_temp.clear();
   // c-client's dot-lock of the copy's name, which a failed write leaves: the
   // call is over and nobody else knows the name
   unlink((temp + ".lock").c_str());
   if ( !m_stream->local )
   {
      // c-client gave the stream up in the call: the old file is as it was
      wxLogTrace(TRACE_LOCAL, "%s: the stream ended, the new file is dropped", Text(m_path));
      unlink(temp.c_str());
      return;
   }
   if ( CClient_DiskErrorCount() != m_diskErrors )
   {
      unlink(temp.c_str());
      wxLogError(_("The mailbox '%s' was left as it was: its new file could not be "
                   "written."), Text(m_path));
      return;
   }

   // a unix stream opens the file again only when it parses it: a ping that
   // found nothing to do still reads the old file, and wrote nothing new
   struct stat copy;
   if ( m_byName && (stat(temp.c_str(), &copy) != 0 || OwnDescriptorsOf(copy).empty()) )
   {
      wxLogTrace(TRACE_LOCAL, "%s: not taken up by c-client, the new file is dropped",
                 Text(m_path));
      unlink(temp.c_str());
      return;
   }

   int err = 0;
   const int fd = open(temp.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
   if ( fd < 0 )
      err = errno;

   // mail that a program that locks nothing added to the old file meanwhile
   struct stat old;
   if ( !err && fstat(m_oldFd, &old) == 0 && old.st_size > m_copied )
   {
      err = CopyRange(m_oldFd, m_copied, fd);
      m_copied = old.st_size;
   }
   if ( !err && fsync(fd) != 0 )
      err = errno;
   if ( fd >= 0 && close(fd) != 0 && !err )
      err = errno;
   CrashPoint("rewrite-written");

   struct stat now;
   if ( !err && stat(temp.c_str(), &now) != 0 )
      err = errno;

   // a program that opened the old file before the lock was taken adds its
   // mail to the old file once it has the lock: that file stays linked until
   // its mail is carried over, whenever the rewrite ends
   std::string late;
   if ( !err )
   {
      LateLink l;
      l.byName = m_byName;
      l.copied = m_copied;
      late = JournalName(m_path, LateKind(l).c_str());
      if ( link(m_path.c_str(), late.c_str()) != 0 )
         err = errno;
   }
   if ( !err && rename(temp.c_str(), m_path.c_str()) != 0 )
      err = errno;
   if ( err )
   {
      if ( !late.empty() )
         unlink(late.c_str());
      unlink(temp.c_str());
      wxLogError(_("The rewritten mailbox '%s' could not take the place of the old "
                   "file, which was left as it was: %s"), Text(m_path), Why(err));
      return;
   }
   CrashPoint("renamed");
   SyncDir(m_path);
   m_newStat = now;
   m_late = late;
   if ( m_byName )
      MoveSessionLock(m_oldStat, now);
}

void RewriteGuard::Release()
{
   if ( m_tmpLockFd >= 0 )
   {
      ReleaseTmpLock(m_tmpLockFd, m_tmpLock);
      m_tmpLockFd = -1;
   }
   if ( m_oldFd >= 0 && m_byName )
      flock(m_oldFd, LOCK_UN);
   m_dotLock.reset();
}

// A program that opened the old file before it was replaced and then waited
// for the lock (as c-client's MBX append does) adds its mail to the old file:
// it is carried over to the new one once that program is done. One slower
// than the wait leaves the old file linked beside the mailbox, for the next
// look at it (a ping here, the next open anywhere) to carry over.
void RewriteGuard::CarryLateMail()
{
   if ( m_late.empty() )
      return;
   CrashPoint("late-wait");
   // about 2 s
   struct timespec t0, now;
   clock_gettime(CLOCK_MONOTONIC, &t0);
   while ( FileIsOpenElsewhere(m_oldStat, true) )
   {
      clock_gettime(CLOCK_MONOTONIC, &now);
      if ( now.tv_sec - t0.tv_sec >= 2 )
         break;
      usleep(10000);
   }

   Journal j;
   std::string dir, base;
   SplitPath(m_path, dir, base);
   LateLink l;
   const size_t slash = m_late.rfind('/');
   if ( !ParseJournal(base, m_late.c_str() + slash + 1, j) || !ParseLateKind(j.kind, l) )
      return;
   j.file = m_late;
   if ( !CarryOver(m_path, j, l) )
   {
      wxLogTrace(TRACE_LOCAL, "%s: the old file stays beside it for mail still added to it",
                 Text(m_path));
      NoteLatePending(m_path, true);
   }
}

// The old way, for a file that other names link to and a mailbox that more
// than one stream of this process holds: a copy kept beside the file while
// c-client rewrites it in place, which the next open after a kill puts back.
void RewriteGuard::MakeBackup(const struct stat& st, const char *what)
{
   const std::string part = JournalName(m_path, "part");
   int err = 0;
   const int to = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       st.st_mode & 07777);
   if ( to < 0 )
   {
      err = errno;
      if ( err == EACCES || err == EPERM || err == EROFS )
      {
         wxLogTrace(TRACE_LOCAL, "No copy of %s beside it (%s): rewritten unguarded",
                    Text(m_path), Why(err));
         m_ok = true;
         return;
      }
   }
   else
   {
      const int from = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
      errno = 0;
      if ( from < 0 || !CopyAll(from, to) )
         err = errno ? errno : EIO;
      if ( from >= 0 )
         close(from);

      const struct timespec times[2] = { st.st_atim, st.st_mtim };
      if ( !err )
         futimens(to, times);
      CrashPoint("backup-written");
      if ( !err && fsync(to) != 0 )
         err = errno;
      if ( close(to) != 0 && !err )
         err = errno;

      const std::string backup = JournalName(m_path, "backup");
      if ( !err && rename(part.c_str(), backup.c_str()) != 0 )
         err = errno;
      if ( !err )
      {
         SyncDir(m_path);
         m_backup = backup;
         m_ok = true;
         wxLogTrace(TRACE_LOCAL, "Copy of %s kept while it is rewritten (%s)",
                    Text(m_path), what);
         CrashPoint("backup-committed");
         return;
      }
      unlink(part.c_str());
   }

   ReportNoCopy(m_path, what, err);
}

RewriteGuard::~RewriteGuard()
{
   if ( !m_temp.empty() )
   {
      // a kill as the copy takes the file's place leaves either state
      NoteRewriteToBatch(m_path, m_temp);
      Commit();
   }
   // still locked: a batch of appends under way notes the file's new state
   if ( !m_path.empty() )
      NoteRewriteToBatch(m_path, std::string());
   Release();
   CarryLateMail();
   if ( m_oldFd >= 0 )
      close(m_oldFd);

   if ( !m_backup.empty() )
   {
      CrashPoint("rewrite-done");
      unlink(m_backup.c_str());
      SyncDir(m_path);
   }
   signal(SIGXFSZ, m_oldXfsz);
}

KeepInPlace::KeepInPlace(const std::string& path)
{
   if ( path.empty() )
      return;
   const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
   if ( fd < 0 )
      return;
   char magic[7];
   if ( pread(fd, magic, sizeof(magic), 0) != ssize_t(sizeof(magic)) ||
        memcmp(magic, "*mbx*\r\n", sizeof(magic)) != 0 || flock(fd, LOCK_SH) != 0 )
   {
      close(fd);
      return;
   }
   m_fd = fd;
}

KeepInPlace::~KeepInPlace()
{
   if ( m_fd >= 0 )
      close(m_fd);
}

RewriteGuard::RewriteGuard(KeepInPlace *hold)
   : m_hold(hold), m_ok(true)
{
   m_oldXfsz = signal(SIGXFSZ, SIG_IGN);
}

namespace
{

// the files a batch of appends is going to in this process, with its guard
std::mutex gs_batchLock;
std::map<std::string, AppendGuard *> gs_batches;

bool InBatch(const std::string& path)
{
   std::lock_guard<std::mutex> lock(gs_batchLock);
   return gs_batches.count(path) != 0;
}

// Whether the file names the token of a finished batch in a line of its own.
bool HasCommitLine(const std::string& file, const std::string& token)
{
   FILE *f = fopen(file.c_str(), "re");
   if ( !f )
      return false;
   const std::string wanted = "commit " + token;
   bool found = false;
   char buf[512];
   while ( !found && fgets(buf, sizeof(buf), f) )
   {
      const size_t len = strlen(buf);
      found = len && buf[len - 1] == '\n' && wanted.compare(0, std::string::npos, buf, len - 1) == 0;
   }
   fclose(f);
   return found;
}

} // anonymous namespace

AppendGuard::AppendGuard(const std::string& path)
   : m_path(path)
{
   struct stat st;
   if ( !PrepareWrite(path, &m_oldXfsz, &st) )
   {
      m_ok = true;
      return;
   }
   m_size = m_end = st.st_size;

   // the batch's note holds the size before all of them
   if ( InBatch(path) )
   {
      m_inBatch = true;
      m_ok = true;
      return;
   }
   Note(std::string());
}

AppendGuard::AppendGuard(const std::string& path, const std::string& commitFile,
                         const std::string& token)
   : m_path(path), m_batch(true)
{
   struct stat st;
   if ( !PrepareWrite(path, &m_oldXfsz, &st) )
   {
      m_ok = true;
      return;
   }
   m_size = m_end = st.st_size;
   Note(commitFile.empty() ? std::string() : "commit " + commitFile + " " + token + "\n");
   if ( !m_note.empty() )
   {
      std::lock_guard<std::mutex> lock(gs_batchLock);
      gs_batches[m_path] = this;
   }
}

void AppendGuard::Note(const std::string& commit)
{
   m_note = JournalName(m_path, "append");
   const int fd = open(m_note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
                       0600);
   if ( fd < 0 )
   {
      // nowhere to write the note (a spool directory): the append is as before
      wxLogTrace(TRACE_LOCAL, "No note beside %s (%s)", Text(m_path), Why(errno));
      m_note.clear();
      m_ok = true;
      return;
   }

   // a single message's note is not synced: what it guards against is the
   // program's end, and c-client syncs every append itself; a batch's note is
   // written once for all of them. What follows "track" says where each
   // message ends, and which one is on its way.
   char buf[32];
   const int n = snprintf(buf, sizeof(buf), "%lld\n", m_size);
   std::string text = std::string(buf, size_t(n)) + commit + "track\n";
   int err = 0;
   if ( write(fd, &text[0], text.size()) != ssize_t(text.size()) ||
        (m_batch && fsync(fd) != 0) )
      err = errno ? errno : EIO;

   if ( err )
   {
      close(fd);
      unlink(m_note.c_str());
      m_note.clear();
      wxLogError(_("The message was not saved to the mailbox '%s': %s"), Text(m_path), Why(err));
      return;
   }

   m_noteFd = fd;
   m_ok = true;
   CrashPoint("append-noted");
}

AppendGuard *AppendGuard::Active()
{
   if ( !m_inBatch )
      return m_noteFd >= 0 ? this : nullptr;
   std::lock_guard<std::mutex> lock(gs_batchLock);
   const auto i = gs_batches.find(m_path);
   return i != gs_batches.end() && i->second->m_noteFd >= 0 ? i->second : nullptr;
}

void AppendGuard::NoteLine(const char *text, int len)
{
   // unsynced as the note of a single message: the program's end is what it
   // is for, and the lines come after the bytes they tell of
   if ( len <= 0 || write(m_noteFd, const_cast<char *>(text), size_t(len)) != ssize_t(len) )
      wxLogTrace(TRACE_LOCAL, "The note beside %s lacks a line (%s)", Text(m_path), Why(errno));
}

void AppendGuard::Next(const std::string& bytes)
{
   AppendGuard *g = Active();
   if ( !g )
      return;

   char line[96];
   // mail another program added since the last message of ours is not ours
   struct stat st;
   if ( stat(g->m_path.c_str(), &st) == 0 && st.st_size != g->m_end )
   {
      g->NoteLine(line, snprintf(line, sizeof(line), "other %lld %lld\n", g->m_end,
                                 (long long)st.st_size));
      g->m_end = st.st_size;
   }

   // the message itself, to tell its part from what follows it after a kill
   if ( g->m_nextFd < 0 )
   {
      g->m_next = JournalName(g->m_path, "next");
      g->m_nextFd = open(g->m_next.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
   }
   bool written = g->m_nextFd >= 0 && ftruncate(g->m_nextFd, 0) == 0 &&
                  pwrite(g->m_nextFd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
   if ( !written )
   {
      // without it a kill keeps what follows the messages before
      wxLogTrace(TRACE_LOCAL, "No copy of the message beside %s (%s)", Text(g->m_path),
                 Why(errno));
      return;
   }
   g->NoteLine(line, snprintf(line, sizeof(line), "next %zu %016llx\n", bytes.size(),
                              (unsigned long long)AppendTail::Digest(bytes.data(),
                                                                     bytes.size())));
   CrashPoint("append-next");
}

void AppendGuard::Done()
{
   AppendGuard *g = Active();
   if ( !g )
      return;
   const int fd = open(g->m_path.c_str(), O_RDONLY | O_CLOEXEC);
   struct stat st;
   uint64_t digest = 0;
   if ( fd < 0 || fstat(fd, &st) != 0 ||
        (st.st_size > g->m_end && !DigestOfRange(fd, g->m_end, st.st_size, &digest)) )
   {
      if ( fd >= 0 )
         close(fd);
      wxLogTrace(TRACE_LOCAL, "The end of the message in %s was not noted", Text(g->m_path));
      return;
   }
   close(fd);
   if ( st.st_size <= g->m_end )
   {
      // a failed append, which c-client cut off again
      StableDigest none;
      digest = none.Get();
   }
   char line[96];
   g->NoteLine(line, snprintf(line, sizeof(line), "end %lld %016llx\n", (long long)st.st_size,
                              (unsigned long long)digest));
   g->m_end = st.st_size;
   CrashPoint("append-end");
}

void AppendGuard::Rewritten()
{
   // what the file holds from the size before on is the batch's, as far as
   // the note can tell: the rewrite moved the messages' bytes
   const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
   struct stat st;
   uint64_t digest = 0;
   long long end = -1;
   if ( fd >= 0 && fstat(fd, &st) == 0 && st.st_size >= m_size &&
        DigestOfRange(fd, m_size, st.st_size, &digest) )
      end = st.st_size;
   if ( fd >= 0 )
      close(fd);
   char line[96];
   NoteLine(line, snprintf(line, sizeof(line), "rewritten %lld %016llx\n", end,
                           (unsigned long long)digest));
   if ( end >= 0 )
      m_end = end;
}

void AppendGuard::Rewriting(const std::string& copy)
{
   const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
   struct stat st;
   uint64_t digest = 0;
   if ( fd >= 0 && fstat(fd, &st) == 0 && st.st_size >= m_size &&
        DigestOfRange(fd, m_size, st.st_size, &digest) )
   {
      char line[96];
      NoteLine(line, snprintf(line, sizeof(line), "rewriting %lld %016llx\n",
                              (long long)st.st_size, (unsigned long long)digest));
   }
   if ( fd >= 0 )
      close(fd);
}

void NoteRewriteToBatch(const std::string& path, const std::string& copy)
{
   std::lock_guard<std::mutex> lock(gs_batchLock);
   const auto i = gs_batches.find(path);
   if ( i == gs_batches.end() )
      return;
   if ( copy.empty() )
      i->second->Rewritten();
   else
      i->second->Rewriting(copy);
}

AppendGuard::~AppendGuard()
{
   if ( m_inBatch )
      CrashPoint("append-done");
   if ( !m_note.empty() )
   {
      if ( m_batch )
      {
         {
            std::lock_guard<std::mutex> lock(gs_batchLock);
            gs_batches.erase(m_path);
         }
         CrashPoint("batch-done");
      }
      else
      {
         CrashPoint("append-done");
      }
      close(m_noteFd);
      unlink(m_note.c_str());
      if ( m_nextFd >= 0 )
      {
         close(m_nextFd);
         unlink(m_next.c_str());
      }
   }
   signal(SIGXFSZ, m_oldXfsz);
}

namespace
{

// Whether an MBX file still holds messages expunged while another program had
// it open: c-client's MBX driver reclaims their space, when it has the file to
// itself, by moving the following messages down. The stream knows where each
// message it shows is; anything between them is such space.
bool HasReclaimableSpace(MAILSTREAM *stream, const std::string& path)
{
   if ( !stream->dtb || strcmp(stream->dtb->name, "mbx") != 0 )
      return false;
   struct stat st;
   if ( stat(path.c_str(), &st) != 0 )
      return false;
   // after the file's own header of 2048 bytes
   unsigned long long end = 2048;
   for ( unsigned long i = 1; i <= stream->nmsgs; i++ )
   {
      MESSAGECACHE *elt = mail_elt(stream, i);
      if ( elt->cclientPrivate.special.offset != end )
         return true;
      end += elt->cclientPrivate.special.text.size + elt->rfc822_size;
   }
   // (mail added since the last look counts too: a guard more, never one less)
   return end != (unsigned long long)st.st_size;
}

} // anonymous namespace

std::unique_ptr<RewriteGuard> GuardFor(MAILSTREAM *stream, const std::string& path,
                                       Rewrite op)
{
   if ( path.empty() || !stream || stream->rdonly )
      return nullptr;

   bool writes = WritesHeadersLater(stream) && HasUnsavedChanges(stream);
   const bool holes = HasReclaimableSpace(stream, path);
   const char *what = "close";
   switch ( op )
   {
      case Rewrite::Close:
         // c-client would move the messages over the space in place
         if ( holes )
            return std::unique_ptr<RewriteGuard>(new RewriteGuard(new KeepInPlace(path)));
         break;
      case Rewrite::Checkpoint:
         what = "checkpoint";
         break;
      case Rewrite::Expunge:
         what = "expunge";
         // the expunge reclaims the space, whatever it removes
         writes = writes || holes;
         for ( unsigned long i = 1; !writes && i <= stream->nmsgs; i++ )
         {
            if ( mail_elt(stream, i)->deleted )
               writes = true;
         }
         break;
   }
   if ( !writes )
      return nullptr;

   std::unique_ptr<RewriteGuard> guard(new RewriteGuard(stream, path, what));
   if ( op == Rewrite::Close && guard->IsOk() )
   {
      // the stream itself is gone after the close: its changes are written
      // by a checkpoint first, and the close finds nothing left to write
      mail_check(stream);
      guard.reset();
   }
   return guard;
}

void TakeUpLateMail(const std::string& path)
{
   {
      std::lock_guard<std::mutex> lock(gs_lateLock);
      if ( !gs_latePending.count(path) )
         return;
   }
   Recover(path);
}

void CrashPoint(const char *name)
{
   ZCrashPoint(name);
}

} // namespace LocalMailboxCC
