// Sort parameters, subject keys, status ranks and the local comparison.
#include "SortParams.h"
#include "HeaderInfo.h"
#include "MailFolder.h"
#include "Options.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

// ----------------------------------------------------------------------------
// SortParams
// ----------------------------------------------------------------------------

void SortParams::Read(const Profile *profile)
{
   sortOrder = GetNumericOptionValue(profile, ZOPT_SortMessagesBy);
   detectOwnAddresses = GetNumericOptionValue(profile, ZOPT_ReplaceFrom) != 0;
   if ( detectOwnAddresses )
   {
      wxString adr = GetOptionValue(profile, ZOPT_ReplaceFromAdr).GetText();
      if ( adr == GetOptionDefault(ZOPT_ReplaceFromAdr) )
         adr = GetOptionValue(profile, ZOPT_ReturnAddress).GetText();
      ownAddresses = strutil_splitArray(adr, ':');
   }
}

bool SortParams::operator==(const SortParams& other) const
{
   if ( sortOrder != other.sortOrder || detectOwnAddresses != other.detectOwnAddresses )
      return false;

   // the addresses only matter while they are used
   return !detectOwnAddresses || ownAddresses == other.ownAddresses;
}

bool SortParams::Uses(MessageSortOrder crit) const
{
   for ( unsigned long so = (unsigned long)sortOrder; so; so >>= 4 )
   {
      if ( GetSortCrit((long)so) == GetSortCrit(crit) )
         return true;
   }
   return false;
}

// ----------------------------------------------------------------------------
// subject key and status rank
// ----------------------------------------------------------------------------

wxString NormalizeSubject(const wxString& subjectOrig)
{
   wxString subject = subjectOrig;
   subject.Trim(true).Trim(false);

   size_t prefix = 0;
   if ( subject.length() > 2 && subject.Left(2).CmpNoCase("Re") == 0 )
   {
      prefix = 2;
   }
   else
   {
      const wxString re = _("Re");
      if ( !re.empty() && subject.length() > re.length() &&
           subject.Left(re.length()).CmpNoCase(re) == 0 )
         prefix = re.length();
   }

   if ( !prefix )
      return subject;

   wxChar pending = 0;
   for ( size_t n = prefix; n < subject.length(); n++ )
   {
      const wxChar ch = subject[n];
      if ( ch == '(' || ch == '[' )
      {
         if ( pending )
            return subject;
         pending = ch == '(' ? ')' : ']';
      }
      else if ( ch == ':' && !pending )
      {
         wxString rest = subject.Mid(n + 1);
         rest.Trim(true).Trim(false);
         return rest;
      }
      else if ( ch >= '0' && ch <= '9' )
      {
         // reply counts
      }
      else if ( pending && ch == pending )
      {
         pending = 0;
      }
      else
      {
         // not a reply prefix after all ("Reply", "Re x", a colon in brackets)
         return subject;
      }
   }

   // ran out before the colon
   return subject;
}

int GetStatusRank(int status)
{
   const bool seen = (status & MailFolder::MSG_STAT_SEEN) != 0;
   const bool recent = (status & MailFolder::MSG_STAT_RECENT) != 0;

   int rank;
   if ( seen )
      rank = recent ? 2 : 0;
   else
      rank = recent ? 5 : 3;

   if ( status & MailFolder::MSG_STAT_FLAGGED )
      rank += 4;
   if ( status & MailFolder::MSG_STAT_ANSWERED )
      rank -= 1;

   return rank;
}

// ----------------------------------------------------------------------------
// the comparison
// ----------------------------------------------------------------------------

namespace
{

// What the criteria compare, computed once per message.
struct SortKey
{
   bool valid = false;
   bool deleted = false;
   int rank = 0;
   int64_t date = 0;
   unsigned long size = 0;
   wxString subject, author;
};

// which of the costly keys the order needs
struct KeyNeeds
{
   explicit KeyNeeds(const SortParams& params)
      : subject(params.Uses(MSO_SUBJECT)), author(params.Uses(MSO_AUTHOR)) { }

   bool subject, author;
};

SortKey MakeKey(const HeaderInfo *hi, const SortParams& params, const KeyNeeds& needs)
{
   SortKey key;
   if ( !hi || !hi->IsValid() )
      return key;

   key.valid = true;
   key.deleted = (hi->GetStatus() & MailFolder::MSG_STAT_DELETED) != 0;
   key.rank = GetStatusRank(hi->GetStatus());
   key.date = hi->GetDate();
   key.size = hi->GetSize();
   if ( needs.subject )
      key.subject = NormalizeSubject(hi->GetSubject()).Lower();
   if ( needs.author )
   {
      HeaderInfo::GetFromOrTo(hi, params.detectOwnAddresses, params.ownAddresses,
                              &key.author);
      key.author.MakeLower();
   }
   return key;
}

template <typename T>
int Cmp3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

int CompareKeys(const SortKey& a, const SortKey& b, long sortOrder)
{
   // entries that could not be had go first, all equal among themselves: an
   // order that depended on which side they are on would not be an order
   if ( !a.valid || !b.valid )
      return Cmp3(a.valid, b.valid);

   for ( unsigned long so = (unsigned long)sortOrder; so; so >>= 4 )
   {
      int rc = 0;
      switch ( GetSortCrit((long)so) )
      {
         case MSO_DATE:
            rc = Cmp3(a.date, b.date);
            break;

         case MSO_SUBJECT:
            rc = a.subject.compare(b.subject);
            break;

         case MSO_AUTHOR:
            rc = a.author.compare(b.author);
            break;

         case MSO_STATUS:
            if ( a.deleted != b.deleted )
               rc = a.deleted ? -1 : 1;
            else
               rc = Cmp3(a.rank, b.rank);
            break;

         case MSO_SIZE:
            rc = Cmp3(a.size, b.size);
            break;

         default:
            // natural order, score (entries carry none) and unknown values
            // don't tell messages apart
            break;
      }

      if ( rc )
         return IsSortCritReversed((long)so) ? -rc : rc;
   }

   return 0;
}

} // anonymous namespace

int CompareHeaderInfos(const HeaderInfo *a, const HeaderInfo *b, const SortParams& params)
{
   const KeyNeeds needs(params);
   return CompareKeys(MakeKey(a, params, needs), MakeKey(b, params, needs),
                      params.sortOrder);
}

void SortHeaderInfos(const std::vector<const HeaderInfo *>& entries,
                     const SortParams& params, MsgnoType *result)
{
   wxCHECK_RET( result || entries.empty(), "no table to sort into" );

   const KeyNeeds needs(params);
   std::vector<SortKey> keys;
   keys.reserve(entries.size());
   for ( const HeaderInfo *hi : entries )
      keys.push_back(MakeKey(hi, params, needs));

   std::vector<MsgnoType> order(entries.size());
   for ( size_t n = 0; n < order.size(); n++ )
      order[n] = n + 1;

   const long sortOrder = params.sortOrder;
   std::sort(order.begin(), order.end(),
             [&keys, sortOrder](MsgnoType m1, MsgnoType m2)
             {
                const int rc = CompareKeys(keys[m1 - 1], keys[m2 - 1], sortOrder);
                return rc ? rc < 0 : m1 < m2;
             });

   std::copy(order.begin(), order.end(), result);
}

bool GetServerSortKeys(const SortParams& params, std::vector<ServerSortKey> *keys)
{
   wxCHECK_MSG( keys, false, "no key list" );

   keys->clear();
   for ( unsigned long so = (unsigned long)params.sortOrder; so; so >>= 4 )
   {
      const bool reverse = IsSortCritReversed((long)so);
      switch ( GetSortCrit((long)so) )
      {
         case MSO_NONE:
            wxLogDebug("Unexpected MSO_NONE in the sort order");
            break;

         case MSO_DATE:
            keys->push_back({ServerSortKey::Date, reverse});
            break;

         case MSO_SUBJECT:
            keys->push_back({ServerSortKey::Subject, reverse});
            break;

         case MSO_AUTHOR:
            // the server knows nothing of our own addresses
            if ( params.detectOwnAddresses )
               return false;
            keys->push_back({ServerSortKey::From, reverse});
            break;

         case MSO_SIZE:
            keys->push_back({ServerSortKey::Size, reverse});
            break;

         default:
            return false;
      }
   }

   return true;
}
