#include "ZFile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

ZAtomicWrite ZWriteFileAtomically(const wxString& path, const std::string& data)
{
   wxFileName fn(path);
   const wxString dir = fn.GetPath();
   if ( !dir.empty() && !wxFileName::DirExists(dir) &&
        !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL) )
      return ZAtomicWrite_NoDirectory;

   const std::string target = NarrowPath(path);
   std::string tmpl = target + ".XXXXXX";
   const int fd = mkstemp(&tmpl[0]);   // created 0600
   if ( fd == -1 )
      return ZAtomicWrite_Failed;

   // an existing file keeps its permissions
   struct stat st;
   if ( stat(target.c_str(), &st) == 0 )
      (void)fchmod(fd, st.st_mode & 07777);

   bool ok = WriteAll(fd, data.data(), data.size()) && fsync(fd) == 0;
   int err = errno;
   if ( close(fd) != 0 && ok )
   {
      ok = false;
      err = errno;
   }

   if ( ok && rename(tmpl.c_str(), target.c_str()) != 0 )
   {
      ok = false;
      err = errno;
   }

   if ( !ok )
   {
      unlink(tmpl.c_str());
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
