// What the address book editor window decides without a display: its settings
// under /Settings/AdbEditor, the book list it reopens, paths of tree elements,
// which commands are enabled, the item selected after a deletion and the
// branches remembered as expanded.
#ifndef ADB_ADBEDITORSTATE_H
#define ADB_ADBEDITORSTATE_H

#include <wx/arrstr.h>
#include <wx/string.h>

class wxConfigBase;

/// The configuration group of the editor.
extern const char AdbEditorConfigPath[];   // "/Settings/AdbEditor"

struct AdbEditorSettings
{
   wxString lastNewEntry, treeSelection;
   bool lastNewWasGroup = false;
   long findWhere = 1, findOptions = 0;
   wxArrayString books, providers, branches;
};

/// The opened books and their providers as stored (the manager reads the same).
void AdbReadEditorBooks(wxConfigBase& conf, wxArrayString& books, wxArrayString& providers);
/// Every setting; a stored field mask of 0 reads as 1.
void AdbReadEditorSettings(wxConfigBase& conf, AdbEditorSettings& settings);
void AdbWriteEditorSettings(wxConfigBase& conf, const AdbEditorSettings& settings);

/// The book list as the editor opens it: the collection book (made absolute in
/// the user directory) with the native provider when the list is empty, empty
/// provider names when the lists differ in length, and the books whose known
/// provider can neither open nor create them dropped, with the warnings.
void AdbCheckEditorBooks(wxArrayString& books, wxArrayString& providers,
                         const wxString& autoCollectBook);

/// The number of address book editor windows in existence; the window counts
/// itself in and out.
int AdbEditorWindowCount();
void AdbCountEditorWindow(int change);

/// Hands a book that was just made to the address book editor: an open editor
/// gets event 802 with the names, else the names are added to the stored lists
/// (unless the book is listed already), so that the next editor opens it.
void AddBookToAdbEditor(const wxString& adbname, const wxString& provname);

/// The index of the book file in the list (relative names are in the user
/// directory), -1 when it is not there.
int AdbFindBookInList(const wxArrayString& books, const wxString& fileName);

/// The components of a tree path: empty ones and "." skipped, ".." drops the
/// one before.
wxArrayString AdbSplitTreePath(const wxString& path);

/// The kind of a tree element.
enum AdbTreeKind
{
   AdbTree_Entry = 1,
   AdbTree_Group = 2,
   AdbTree_Book = 3,
   AdbTree_Root = 4
};

/// What the editor's commands are enabled by.
struct AdbEditorCommandState
{
   int selection = AdbTree_Root;   // AdbTreeKind
   bool clipboard = false;          // something was copied
   bool entryChanged = false;       // the shown entry has unsaved edits
   bool lookupText = true;          // the lookup field was not emptied
};

/// Whether the editor's command (a menu id 293 to 316) is enabled.
bool AdbEditorCommandEnabled(int id, const AdbEditorCommandState& state);

/// The item selected after the item is deleted: its next sibling, else the
/// next sibling of the nearest ancestor that has one; `none` when there is none.
template <class Item, class NextSibling, class Parent, class Valid>
Item AdbNextSelection(Item item, NextSibling next, Parent parent, Valid valid)
{
   while ( valid(item) )
   {
      const Item sibling = next(item);
      if ( valid(sibling) )
         return sibling;
      item = parent(item);
   }
   return item;
}

/// Adds the full names of the deepest expanded nodes below the node (the node
/// itself when none of its child nodes is expanded); false when the node is
/// not expanded.
template <class Node, class Expanded, class ChildNodes, class Add>
bool AdbCollectBranches(Node node, Expanded expanded, ChildNodes childNodes, Add add)
{
   if ( !expanded(node) )
      return false;
   bool any = false;
   for ( Node child : childNodes(node) )
      any = AdbCollectBranches(child, expanded, childNodes, add) || any;
   if ( !any )
      add(node);
   return true;
}

#endif // ADB_ADBEDITORSTATE_H
