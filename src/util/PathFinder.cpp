// The directory list of a PathFinder and the search along it.
#include "PathFinder.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string ToFileName(const wxString& path)
{
   const wxCharBuffer buf = path.fn_str();
   return buf.data() ? std::string(buf.data()) : std::string();
}

wxString FromFileName(const std::string& path)
{
   return wxString(path.c_str(), *wxConvFileName);
}

bool IsDirectory(const std::string& path, struct stat *st)
{
   return ::stat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

} // anonymous namespace

PathFinder::PathFinder(const wxString& paths, bool recursive)
{
   AddPaths(paths, recursive, true);
}

PathFinder::~PathFinder()
{
}

void PathFinder::AddPaths(const wxString& paths, bool recursive, bool prepend)
{
   std::vector<std::string> dirs;
   wxString piece;
   for ( size_t i = 0; i <= paths.length(); i++ )
   {
      if ( i < paths.length() && paths[i] != ';' )
      {
         piece += paths[i];
         continue;
      }
      if ( !piece.empty() )
      {
         const std::string dir = ToFileName(piece);
         if ( dir.empty() )
            wxLogDebug("Directory \"%s\" has no file system name, skipped.", piece);
         else
            dirs.push_back(dir);
      }
      piece.clear();
   }

   Visited visited;
   AddDirs(dirs, recursive, prepend, visited);
}

void PathFinder::AddDirs(const std::vector<std::string>& dirs, bool recursive,
                         bool prepend, Visited& visited)
{
   // the subdirectories found are handed on as a list of their own, never
   // joined into text, so a name with ";" in it stays one directory
   std::vector<std::string> subdirs;
   for ( const std::string& dir : dirs )
   {
      if ( prepend )
         m_dirs.insert(m_dirs.begin(), dir);
      else
         m_dirs.push_back(dir);

      struct stat st;
      if ( !recursive || !IsDirectory(dir, &st) )
         continue;

      // each directory is listed once: a link back up the tree must not loop
      if ( !visited.insert({ (unsigned long long)st.st_dev,
                             (unsigned long long)st.st_ino }).second )
         continue;

      wxDir lister(FromFileName(dir));
      if ( !lister.IsOpened() )
         continue;

      wxString name;
      for ( bool more = lister.GetFirst(&name, "*", wxDIR_DIRS); more;
            more = lister.GetNext(&name) )
      {
         // a link to a directory listed already would only repeat it
         const std::string sub = dir + "/" + ToFileName(name);
         struct stat subst;
         if ( IsDirectory(sub, &subst) &&
              !visited.count({ (unsigned long long)subst.st_dev,
                               (unsigned long long)subst.st_ino }) )
            subdirs.push_back(sub);
      }
   }

   if ( !subdirs.empty() )
      AddDirs(subdirs, recursive, true, visited);
}

wxString PathFinder::Find(const wxString& filename, bool *found, int mode) const
{
   const std::string name = ToFileName(filename);
   if ( !name.empty() )
   {
      for ( const std::string& dir : m_dirs )
      {
         const std::string candidate = dir + "/" + name;
         struct stat st;
         if ( ::access(candidate.c_str(), mode) == 0 &&
              ::stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) )
         {
            if ( found )
               *found = true;
            return FromFileName(candidate);
         }
      }
   }

   if ( found )
      *found = false;
   return wxString();
}
