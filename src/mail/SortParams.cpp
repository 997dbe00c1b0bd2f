// Sort parameters, subject keys, status ranks and the local comparison.
#include "SortParams.h"
#include "HeaderInfo.h"
#include "MailFolder.h"
#include "Options.h"
#include "mail/NetWait.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <string>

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

namespace
{

// The strings of one criterion in UTF-8, one after the other: bytes compare in
// the order of the code points, as the wide strings do.
class StringPool
{
public:
   void Add(const wxString& s)
   {
      m_offsets.push_back(uint32_t(m_bytes.size()));
      for ( wxString::const_iterator i = s.begin(); i != s.end(); ++i )
      {
         const unsigned long c = (unsigned long)(wxUniChar(*i).GetValue());
         if ( c < 0x80 )
            m_bytes += char(c);
         else if ( c < 0x800 )
         {
            m_bytes += char(0xC0 | (c >> 6));
            m_bytes += char(0x80 | (c & 0x3F));
         }
         else if ( c < 0x10000 )
         {
            m_bytes += char(0xE0 | (c >> 12));
            m_bytes += char(0x80 | ((c >> 6) & 0x3F));
            m_bytes += char(0x80 | (c & 0x3F));
         }
         else
         {
            m_bytes += char(0xF0 | (c >> 18));
            m_bytes += char(0x80 | ((c >> 12) & 0x3F));
            m_bytes += char(0x80 | ((c >> 6) & 0x3F));
            m_bytes += char(0x80 | (c & 0x3F));
         }
      }
   }

   // The rank of each string among all of them: equal strings share one, a
   // smaller string has a smaller one.
   std::vector<uint32_t> Ranks() const
   {
      const size_t count = m_offsets.size();
      struct Ref { uint64_t high, low; uint32_t off, len, index; };
      std::vector<Ref> refs(count);
      for ( size_t n = 0; n < count; n++ )
      {
         const size_t off = m_offsets[n];
         const size_t len = (n + 1 < count ? m_offsets[n + 1] : m_bytes.size()) - off;
         // the first bytes decide most comparisons without a look at the pool
         uint64_t high = 0, low = 0;
         for ( size_t k = 0; k < 8; k++ )
         {
            high = (high << 8) | (k < len ? (unsigned char)m_bytes[off + k] : 0);
            low = (low << 8) | (k + 8 < len ? (unsigned char)m_bytes[off + k + 8] : 0);
         }
         refs[n] = { high, low, uint32_t(off), uint32_t(len), uint32_t(n) };
      }

      const char *bytes = m_bytes.data();
      auto cmp = [bytes](const Ref& a, const Ref& b)
      {
         if ( a.high != b.high )
            return a.high < b.high ? -1 : 1;
         if ( a.low != b.low )
            return a.low < b.low ? -1 : 1;
         const uint32_t len = std::min(a.len, b.len);
         const int rc = len > 16 ? memcmp(bytes + a.off + 16, bytes + b.off + 16, len - 16)
                                 : 0;
         if ( rc )
            return rc;
         return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
      };
      std::sort(refs.begin(), refs.end(),
                [&cmp](const Ref& a, const Ref& b) { return cmp(a, b) < 0; });

      std::vector<uint32_t> ranks(count);
      uint32_t rank = 0;
      for ( size_t n = 0; n < count; n++ )
      {
         if ( n && cmp(refs[n - 1], refs[n]) )
            rank++;
         ranks[refs[n].index] = rank;
      }
      return ranks;
   }

private:
   std::string m_bytes;
   std::vector<uint32_t> m_offsets;
};

// One message in the sort: 32 bits of the key sorted on now, beside the
// message's index. Eight bytes: the passes over a million of them move little.
struct SortRecord
{
   uint32_t key;
   uint32_t index;   // of the entry among the valid ones
};

// A stable sort on the keys, eleven bits at a time from the lowest: linear in
// the number of records, each pass a sweep over them; no pass for the bits
// above the largest key.
void RadixSort(std::vector<SortRecord>& records, std::vector<SortRecord>& spare)
{
   const int BITS = 11, BUCKETS = 1 << BITS;
   uint32_t all = 0;
   for ( const SortRecord& r : records )
      all |= r.key;

   spare.resize(records.size());
   std::vector<uint32_t> bucket(BUCKETS);
   for ( int shift = 0; shift < 32 && (all >> shift); shift += BITS )
   {
      std::fill(bucket.begin(), bucket.end(), 0);
      for ( const SortRecord& r : records )
         bucket[(r.key >> shift) & (BUCKETS - 1)]++;
      uint32_t at = 0;
      for ( uint32_t& b : bucket )
      {
         const uint32_t n = b;
         b = at;
         at += n;
      }
      for ( const SortRecord& r : records )
         spare[bucket[(r.key >> shift) & (BUCKETS - 1)]++] = r;
      records.swap(spare);
   }
}

// Sorts the records stably by the keys of a column (indexed by the records'
// indices): their distance from the smallest, the upper half of it first
// where it has one.
void SortByColumn(std::vector<SortRecord>& records, std::vector<SortRecord>& spare,
                  const std::vector<uint64_t>& column)
{
   if ( column.empty() )
      return;
   const uint64_t least = *std::min_element(column.begin(), column.end());
   const uint64_t span = *std::max_element(column.begin(), column.end()) - least;
   if ( span >> 32 )
   {
      for ( SortRecord& r : records )
         r.key = uint32_t(column[r.index] - least);
      RadixSort(records, spare);
      for ( SortRecord& r : records )
         r.key = uint32_t((column[r.index] - least) >> 32);
   }
   else
   {
      for ( SortRecord& r : records )
         r.key = uint32_t(column[r.index] - least);
   }
   RadixSort(records, spare);
}

} // anonymous namespace

void SortHeaderInfos(const std::vector<const HeaderInfo *>& entries,
                     const SortParams& params, MsgnoType *result)
{
   wxCHECK_RET( result || entries.empty(), "no table to sort into" );

   // the criteria that tell messages apart, each with its direction
   std::vector<long> criteria;
   for ( unsigned long so = (unsigned long)params.sortOrder; so; so >>= 4 )
   {
      switch ( GetSortCrit((long)so) )
      {
         case MSO_DATE:
         case MSO_SUBJECT:
         case MSO_AUTHOR:
         case MSO_STATUS:
         case MSO_SIZE:
            criteria.push_back(long(so & 0xF));
            break;

         default:
            break;
      }
   }

   // entries that could not be had go first, in msgno order; the others by
   // integer keys computed once per message (a text by its rank among the
   // texts), in passes that sweep contiguous arrays: the time stays linear
   // where comparisons fetching through the entries lost it to the cache.
   // The numbers come in one sweep over the entries, with their validity.
   const size_t ncrit = criteria.size();
   std::vector<std::vector<uint64_t>> columns(ncrit);
   std::vector<size_t> numeric;
   for ( size_t c = 0; c < ncrit; c++ )
   {
      const MessageSortOrder crit = GetSortCrit(criteria[c]);
      if ( crit != MSO_SUBJECT && crit != MSO_AUTHOR )
      {
         numeric.push_back(c);
         columns[c].reserve(entries.size());
      }
   }

   std::vector<MsgnoType> valid;
   valid.reserve(entries.size());
   MsgnoType *out = result;
   for ( size_t n = 0; n < entries.size(); n++ )
   {
      const HeaderInfo *hi = entries[n];
      if ( !hi || !hi->IsValid() )
      {
         *out++ = MsgnoType(n + 1);
         continue;
      }
      valid.push_back(MsgnoType(n + 1));
      // a folder open sorting a big folder lets the window turn meanwhile
      NetWait_Busy();
      for ( size_t c : numeric )
      {
         int64_t key = 0;
         switch ( GetSortCrit(criteria[c]) )
         {
            case MSO_DATE:
               key = hi->GetDate();
               break;

            case MSO_SIZE:
               key = int64_t(hi->GetSize());
               break;

            case MSO_STATUS:
               // deleted before all others, then by rank
               key = ((hi->GetStatus() & MailFolder::MSG_STAT_DELETED) ? 0 : 1) *
                        (int64_t(1) << 32) + GetStatusRank(hi->GetStatus());
               break;

            default:
               break;
         }
         // signed to unsigned in the same order
         columns[c].push_back(uint64_t(key) ^ (uint64_t(1) << 63));
      }
   }

   const size_t count = valid.size();
   for ( size_t c = 0; c < ncrit; c++ )
   {
      const MessageSortOrder crit = GetSortCrit(criteria[c]);
      if ( crit == MSO_SUBJECT || crit == MSO_AUTHOR )
      {
         StringPool pool;
         wxString text;
         for ( MsgnoType m : valid )
         {
            const HeaderInfo *hi = entries[m - 1];
            if ( crit == MSO_SUBJECT )
               text = NormalizeSubject(hi->GetSubject());
            else
               HeaderInfo::GetFromOrTo(hi, params.detectOwnAddresses, params.ownAddresses,
                                       &text);
            pool.Add(text.MakeLower());
            NetWait_Busy();
         }
         const std::vector<uint32_t> ranks = pool.Ranks();
         columns[c].assign(ranks.begin(), ranks.end());
      }
      if ( IsSortCritReversed(criteria[c]) )
      {
         for ( uint64_t& key : columns[c] )
            key = ~key;
      }
   }

   // the criteria from the last to the first, each sorted on stably: the
   // first decides, ties go to the next, and entries equal under all of them
   // stay in msgno order
   std::vector<SortRecord> records(count), spare;
   for ( size_t i = 0; i < count; i++ )
      records[i] = { 0, uint32_t(i) };
   for ( size_t c = ncrit; c-- > 0; )
   {
      SortByColumn(records, spare, columns[c]);
      NetWait_Busy();
   }

   for ( const SortRecord& r : records )
      *out++ = valid[r.index];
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
