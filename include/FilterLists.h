// What the filter list dialogs do with the stored rules and the folders' rule
// lists: renaming a rule in every list, and finding the rules that file
// messages into a folder.
#ifndef FILTERLISTS_H
#define FILTERLISTS_H

#include "ZFolder.h"

#include <wx/arrstr.h>

/// Whether a rule of exactly that name is stored.
bool FilterExists(const wxString& name);

/// The simple rules whose action copies or moves into the folder of that full
/// name (compared exactly), in the order they are stored.
wxArrayString FindFilterNamesForFolder(const wxString& fullName);

/// Replaces one rule name by another in the rule list of every folder it
/// visits, in the same place.
class RenameAFilterTraversal : public ZFolderTraversal
{
public:
   RenameAFilterTraversal(const ZFolder& start, const wxString& oldName,
                          const wxString& newName)
      : ZFolderTraversal(start), m_oldName(oldName), m_newName(newName) { }

   bool OnVisitFolder(const wxString& fullName) override;

private:
   wxString m_oldName, m_newName;
};

/// Renames the rule in the lists of all folders, the root's included.
void RenameFilterInFolders(const wxString& oldName, const wxString& newName);

#endif // FILTERLISTS_H
