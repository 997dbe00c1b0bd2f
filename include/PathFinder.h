// Finding a file by name along an ordered list of directories, optionally with
// all the directories below them (icon files, the default X-Face picture).
#ifndef PATHFINDER_H
#define PATHFINDER_H

#include "ZObject.h"

#include <wx/string.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

class PathFinder : public ZObject
{
public:
   /// An empty list, then the paths added at the front (see AddPaths()).
   explicit PathFinder(const wxString& paths = wxString(), bool recursive = false);
   ~PathFinder() override;

   /// Adds the directories of the ";"-separated list (empty pieces skipped) at
   /// the end, or at the front when prepend is set (several pieces then end up
   /// in reverse order). With recursive, the subdirectories of each piece are
   /// added at the front afterwards, so they are searched before their parents.
   void AddPaths(const wxString& paths, bool recursive = false, bool prepend = false);

   /// The full path of the first directory's file of that name that passes the
   /// access check for mode (0 exists, 2 writable, 4 readable, 6 both) and is
   /// not a directory; empty when there is none. *found tells which, if given.
   wxString Find(const wxString& filename, bool *found = nullptr, int mode = 4) const;

private:
   // a directory's identity, so that a link loop is not descended forever
   typedef std::set<std::pair<unsigned long long, unsigned long long>> Visited;

   void AddDirs(const std::vector<std::string>& dirs, bool recursive, bool prepend,
                Visited& visited);

   // in the file system's own multibyte form
   std::vector<std::string> m_dirs;
};

#endif // PATHFINDER_H
