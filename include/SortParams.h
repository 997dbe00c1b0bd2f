// The sort order of a folder's message list: up to five packed criteria, the
// own addresses the author criterion needs, and the local comparison of two
// listing entries under that order.
#ifndef SORTPARAMS_H
#define SORTPARAMS_H

#include "mail/MailTypes.h"

#include <wx/string.h>
#include <wx/arrstr.h>

#include <vector>

class HeaderInfo;
class Profile;

/// One criterion of a sort order: bits 1-3 name it, bit 0 reverses it.
enum MessageSortOrder
{
   MSO_NONE = 0,        // natural order (message numbers)
   MSO_NONE_REV,
   MSO_DATE,
   MSO_DATE_REV,
   MSO_SUBJECT,
   MSO_SUBJECT_REV,
   MSO_AUTHOR,
   MSO_AUTHOR_REV,
   MSO_STATUS,
   MSO_STATUS_REV,
   MSO_SCORE,
   MSO_SCORE_REV,
   MSO_SIZE,
   MSO_SIZE_REV
};

/// The first criterion, with its reverse bit.
inline MessageSortOrder GetSortCritDirect(long sortOrder)
   { return (MessageSortOrder)((unsigned long)sortOrder & 0xF); }
/// The first criterion, without its reverse bit.
inline MessageSortOrder GetSortCrit(long sortOrder)
   { return (MessageSortOrder)((unsigned long)sortOrder & 0xE); }
inline bool IsSortCritReversed(long sortOrder) { return (sortOrder & 1) != 0; }
/// The order without its first criterion.
inline long SortOrderNext(long sortOrder) { return (long)((unsigned long)sortOrder >> 4); }

class SortParams
{
public:
   SortParams() : sortOrder(0), detectOwnAddresses(false) { }

   /// Fills the parameters from the options of the profile.
   void Read(const Profile *profile);

   bool operator==(const SortParams& other) const;
   bool operator!=(const SortParams& other) const { return !(*this == other); }

   /// Whether one of the criteria (reversed or not) is crit.
   bool Uses(MessageSortOrder crit) const;

   long sortOrder;
   bool detectOwnAddresses;
   wxArrayString ownAddresses;
};

/// The subject criterion's key: trimmed, one reply prefix ("Re:", "Re[2]:",
/// "re(3):" or the translated reply word) removed.
wxString NormalizeSubject(const wxString& subject);

/// The rank of a status under the status criterion: smaller comes first.
/// Deleted messages come before all others whatever their rank.
int GetStatusRank(int status);

/// Compares two entries under the order: < 0 when a comes first, > 0 when b
/// does, 0 when the order doesn't tell them apart. Missing or invalid entries
/// come first and are equal among themselves.
int CompareHeaderInfos(const HeaderInfo *a, const HeaderInfo *b, const SortParams& params);

/// Sorts msgnos 1 .. entries.size() locally: entries[i] is the entry of msgno
/// i + 1 (null when missing). The result gets all msgnos in order; messages the
/// order doesn't tell apart keep their msgno order, so a rebuild never moves them.
void SortHeaderInfos(const std::vector<const HeaderInfo *>& entries,
                     const SortParams& params, MsgnoType *result);

/// A key of a server-side sort.
struct ServerSortKey
{
   enum Kind { Date, Subject, From, Size };

   Kind kind;
   bool reverse;

   bool operator==(const ServerSortKey& o) const
      { return kind == o.kind && reverse == o.reverse; }
};

/// The server's keys for the order, natural-order criteria skipped; false when
/// the order needs a criterion the server cannot sort by (then sort locally).
bool GetServerSortKeys(const SortParams& params, std::vector<ServerSortKey> *keys);

#endif // SORTPARAMS_H
