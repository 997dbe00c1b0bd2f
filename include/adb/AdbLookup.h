// Looking texts up in open address books.
#ifndef ADB_ADBLOOKUP_H
#define ADB_ADBLOOKUP_H

#include "adb/AdbModel.h"

#include <vector>

class AdbBook;

/// Entries matching the text (more, when given, takes those that matched on
/// another field than the nickname) and groups whose name starts with it, in
/// the given books or all open ones. Entries hidden from look-up, and every
/// entry with the same address form, are left out. Each element comes with a
/// reference for the caller; true when anything was found.
bool AdbLookupForEntriesOrGroups(std::vector<AdbEntry *>& entries,
                                 std::vector<AdbEntry *> *more, const wxString& text,
                                 int where, int how,
                                 const std::vector<AdbBook *> *books,
                                 std::vector<AdbEntryGroup *> *groups);

/// The entries of the group (and below it) or, without one, of all open books.
bool AdbLookup(std::vector<AdbEntry *>& entries, const wxString& text, int where,
               int how, AdbEntryGroup *group);

/// Releases every element and empties the array.
template <class T>
void AdbRelease(std::vector<T *>& elements)
{
   for ( T *e : elements )
      e->DecRef();
   elements.clear();
}

#endif // ADB_ADBLOOKUP_H
