// The private directory of temporary files.
#include "PrivateTemp.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace
{

struct DirHolder
{
   ~DirHolder() { Remove(); }

   void Remove()
   {
      if ( !dir.empty() )
         rmdir(dir.utf8_str());
      dir.clear();
   }

   wxString dir;
};

DirHolder& TheDir()
{
   static DirHolder s_dir;
   return s_dir;
}

} // anonymous namespace

wxString PrivateTemp::Dir()
{
   DirHolder& holder = TheDir();
   if ( !holder.dir.empty() && wxFileName::DirExists(holder.dir) )
      return holder.dir;

   // under the user's cache rather than the shared temporary directory: the
   // mailbox library opens local files only below the home directory, and
   // attached messages are opened as temporary mailboxes (so a cache
   // directory elsewhere is not used either)
   const wxString home = wxFileName::GetHomeDir();
   wxString base;
   if ( !wxGetEnv("XDG_CACHE_HOME", &base) || !base.StartsWith(home + "/") )
      base = home + "/.cache";
   base += "/zelmarin";
   if ( !wxFileName::DirExists(base) && !wxFileName::Mkdir(base, 0700, wxPATH_MKDIR_FULL) )
      base = wxFileName::GetTempDir();
   std::string tmpl = (base + "/tmp-XXXXXX").utf8_string();
   if ( !mkdtemp(&tmpl[0]) )   // 0700
   {
      wxLogError(_("Cannot create a private directory for temporary files: %s"),
                 strerror(errno));
      holder.dir.clear();
      return wxString();
   }
   holder.dir = wxString::FromUTF8(tmpl.c_str());
   return holder.dir;
}

wxString PrivateTemp::SafeExtension(const wxString& ext)
{
   if ( ext.empty() || ext.length() > 10 )
      return wxString();
   for ( wxUniChar c : ext )
   {
      const wxUint32 v = c.GetValue();
      if ( !((v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9')) )
         return wxString();
   }
   return ext;
}

wxString PrivateTemp::CreateFile(const wxString& prefix, const wxString& ext)
{
   const wxString dir = Dir();
   if ( dir.empty() )
      return wxString();

   const wxString safeExt = SafeExtension(ext);
   const wxString suffix = safeExt.empty() ? wxString() : "." + safeExt;
   std::string tmpl = (dir + "/" + prefix + "XXXXXX" + suffix).utf8_string();
   // O_CREAT | O_EXCL, mode 0600
   const int fd = mkstemps(&tmpl[0], int(suffix.utf8_string().length()));
   if ( fd == -1 )
   {
      wxLogError(_("Cannot create a temporary file in \"%s\": %s"), dir, strerror(errno));
      return wxString();
   }
   close(fd);
   return wxString::FromUTF8(tmpl.c_str());
}

void PrivateTemp::RemoveDir()
{
   TheDir().Remove();
}
