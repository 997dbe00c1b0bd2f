#include "ZFile.h"

#include <wx/filename.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string NarrowPath(const wxString& path)
{
   return std::string(path.fn_str());
}

bool WriteAll(int fd, const char *p, size_t len)
{
   while ( len )
   {
      const ssize_t n = write(fd, p, len);
      if ( n < 0 )
      {
         if ( errno == EINTR )
            continue;
         return false;
      }
      p += n;
      len -= n;
   }
   return true;
}

// ----------------------------------------------------------------------------
// the temporaries of atomic writes
// ----------------------------------------------------------------------------

// "<dir>/.<name>.tmp-<pid>@<host>-XXXXXX": the writer's pid and host tell whether
// a temporary left behind still has a writer
const char *TMP_INFIX = ".tmp-";
const size_t TMP_RANDOM = 6;   // mkstemp's part, after a '-'

std::atomic<ZAtomicWriteHook> gs_atomicWriteHook{nullptr};

// the temporaries this process is writing now
std::mutex gs_writingLock;
std::set<std::string> gs_writing;

/// The file's directory part ("" or ending with '/') and its name.
void SplitPath(const std::string& path, std::string *dir, std::string *name)
{
   const size_t slash = path.rfind('/');
   *dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
   *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The name of the temporaries of the file start with this.
std::string TemporaryPrefix(const std::string& name)
{
   return "." + name + TMP_INFIX;
}

std::string BaseName(const std::string& path)
{
   std::string dir, name;
   SplitPath(path, &dir, &name);
   return name;
}

std::string HostName()
{
   char buf[256];
   if ( gethostname(buf, sizeof(buf)) != 0 )
      return "localhost";
   buf[sizeof(buf) - 1] = '\0';

   // a file name's part, whatever the host is called
   std::string host;
   for ( const char *p = buf; *p; p++ )
      host += isalnum(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '_' ? *p : '_';
   // short enough to leave room in the temporary's name for a long file name
   if ( host.size() > 32 )
      host.resize(32);
   return host.empty() ? std::string("localhost") : host;
}

const std::string& ThisHost()
{
   static const std::string s_host = HostName();
   return s_host;
}

std::string OwnTag()
{
   return std::to_string(getpid()) + "@" + ThisHost();
}

/// Whether the temporary (its name after the prefix) was left by a writer that
/// no longer runs; one of another host is never known to be dead.
bool IsStale(const std::string& tag, const std::string& name)
{
   // "<pid>@<host>-XXXXXX"
   const size_t at = tag.find('@');
   if ( at == std::string::npos || at == 0 || tag.size() < at + 2 + TMP_RANDOM ||
        tag[tag.size() - TMP_RANDOM - 1] != '-' )
      return false;

   const std::string pidText = tag.substr(0, at);
   if ( pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9 )
      return false;
   const std::string host = tag.substr(at + 1, tag.size() - TMP_RANDOM - 2 - at);
   if ( host != ThisHost() )
      return false;

   const pid_t pid = static_cast<pid_t>(atol(pidText.c_str()));
   if ( pid <= 0 )
      return false;

   if ( pid == getpid() )
   {
      // ours unless it was left by an earlier process with the same pid
      std::lock_guard<std::mutex> lock(gs_writingLock);
      return gs_writing.find(name) == gs_writing.end();
   }

   return kill(pid, 0) != 0 && errno == ESRCH;
}

/// Removes the temporaries of the file left by killed writers.
void RemoveStaleTemporaries(const std::string& target)
{
   std::string dir, base;
   SplitPath(target, &dir, &base);
   const std::string prefix = TemporaryPrefix(base);

   DIR *d = opendir(dir.empty() ? "." : dir.c_str());
   if ( !d )
      return;

   std::vector<std::string> stale;
   while ( const dirent *e = readdir(d) )
   {
      const std::string name = e->d_name;
      if ( name.compare(0, prefix.size(), prefix) == 0 &&
           IsStale(name.substr(prefix.size()), name) )
         stale.push_back(dir + name);
   }
   closedir(d);

   for ( const std::string& path : stale )
   {
      // only a file: whatever else has such a name isn't ours
      struct stat st;
      if ( lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) )
         (void)unlink(path.c_str());
   }
}

} // anonymous namespace

bool ZReadWholeFile(const wxString& path, std::string *data)
{
   const int fd = open(NarrowPath(path).c_str(), O_RDONLY | O_CLOEXEC);
   if ( fd == -1 )
      return false;

   data->clear();
   char buf[8192];
   for ( ;; )
   {
      const ssize_t n = read(fd, buf, sizeof(buf));
      if ( n == 0 )
         break;
      if ( n < 0 )
      {
         if ( errno == EINTR )
            continue;
         const int err = errno;
         close(fd);
         errno = err;
         return false;
      }
      data->append(buf, n);
   }

   close(fd);
   return true;
}

ZAtomicWriteHook ZSetAtomicWriteHook(ZAtomicWriteHook hook)
{
   return gs_atomicWriteHook.exchange(hook);
}

bool ZAppendAndSync(const wxString& path, const std::string& data)
{
   const wxString dir = wxFileName(path).GetPath();
   if ( !dir.empty() && !wxFileName::DirExists(dir) &&
        !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL) )
      return false;

   const int fd = open(NarrowPath(path).c_str(),
                       O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
   if ( fd == -1 )
      return false;
   bool ok = WriteAll(fd, data.data(), data.size()) && fsync(fd) == 0;
   const int err = errno;
   if ( close(fd) != 0 )
      ok = false;
   else
      errno = err;
   return ok;
}

ZAtomicWrite ZWriteFileAtomically(const wxString& path, const std::string& data)
{
   wxFileName fn(path);
   const wxString dir = fn.GetPath();
   if ( !dir.empty() && !wxFileName::DirExists(dir) &&
        !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL) )
      return ZAtomicWrite_NoDirectory;

   const std::string target = NarrowPath(path);
   RemoveStaleTemporaries(target);

   std::string targetDir, targetName;
   SplitPath(target, &targetDir, &targetName);
   std::string tmpl = targetDir + TemporaryPrefix(targetName) + OwnTag() + "-XXXXXX";
   int fd;
   {
      std::lock_guard<std::mutex> lock(gs_writingLock);
      fd = mkstemp(&tmpl[0]);   // created 0600
      if ( fd == -1 )
         return ZAtomicWrite_Failed;
      gs_writing.insert(BaseName(tmpl));
   }

   // the file is the user's alone; an existing one that was stricter stays so
   struct stat st;
   if ( stat(target.c_str(), &st) == 0 && (st.st_mode & 0600) != 0600 )
      (void)fchmod(fd, st.st_mode & 0600);

   bool ok = WriteAll(fd, data.data(), data.size()) && fsync(fd) == 0;
   int err = errno;
   if ( close(fd) != 0 && ok )
   {
      ok = false;
      err = errno;
   }

   if ( ok )
   {
      if ( ZAtomicWriteHook hook = gs_atomicWriteHook.load() )
         hook(tmpl.c_str());
   }

   if ( ok && rename(tmpl.c_str(), target.c_str()) != 0 )
   {
      ok = false;
      err = errno;
   }

   if ( !ok )
      unlink(tmpl.c_str());

   {
      std::lock_guard<std::mutex> lock(gs_writingLock);
      gs_writing.erase(BaseName(tmpl));
   }

   if ( !ok )
   {
      errno = err;
      return ZAtomicWrite_Failed;
   }

   // make the rename itself durable
   const int dirfd = open(dir.empty() ? "." : NarrowPath(dir).c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if ( dirfd != -1 )
   {
      (void)fsync(dirfd);
      close(dirfd);
   }

   return ZAtomicWrite_Ok;
}

int ZOpenLogFile(const wxString& path)
{
   const int fd = open(NarrowPath(path).c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
   if ( fd == -1 )
      return -1;

   // what is logged may be private, also in a file that was there before (a
   // device such as /dev/null keeps its mode)
   struct stat st;
   if ( fstat(fd, &st) != 0 ||
        (S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0) )
   {
      const int err = errno;
      close(fd);
      errno = err;
      return -1;
   }
   return fd;
}
