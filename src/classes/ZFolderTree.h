// What moving a configured folder needs besides the folder itself: copying the
// entries of its group and pointing the simple filter rules at its new name.
// Private to src/classes (and the tests).
#ifndef ZFOLDERTREE_H
#define ZFOLDERTREE_H

#include <wx/string.h>

#include <vector>

/// The simple settings of a filter rule in the text form kept in its "Settings"
/// entry: the tests, then the action and its argument.
struct FilterSettingsText
{
   struct Test
   {
      long logical, negated, test;
      wxString argument;
      long target;
      wxString header;   // only for the "header line" target
   };

   /// Fills the settings from the stored text; false when it can't be read.
   bool Read(const wxString& text);
   /// The stored text of the settings.
   wxString Write() const;

   /// Whether the action's argument names a folder (copy or move).
   bool ActionUsesFolder() const;

   std::vector<Test> tests;
   long action = -1;
   wxString argument;
};

/// Copies the entries of the group of one configured folder into the group of
/// another, subgroups left out, every value as it is stored.
bool CopyFolderEntries(const wxString& fromFullName, const wxString& toFullName);

/// Makes the simple filter rules that copy or move into the old folder, or into
/// a folder below it, use the new name; other rules are reported.
void UpdateFilterTargets(const wxString& oldFullName, const wxString& newFullName);

#endif // ZFOLDERTREE_H
