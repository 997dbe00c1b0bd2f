// The header listing of an opened folder and its translation tables.
//
// Expunges arrive one message at a time and are patched in batches: each
// OnRemove() marks its message dead in the numbering of the last batch and
// does the thread-table work that depends on the order of removals at once;
// the header array and the tables are compacted in one pass by the next call
// that reads them. A run of k expunges therefore costs O(n + k log n) plus the
// thread lines they touch, not k passes over the tables.
#include "HeaderInfoList.h"
#include "Options.h"
#include "mail/NetWait.h"
#include "mail/Sequence.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <memory>

namespace
{

const MsgnoType NO_POS = (MsgnoType)-1;

ZListingProgressFactory gs_progressFactory = nullptr;

// Status text in the frame's status bar: the windowed log sends a status
// record carrying the frame to that frame.
void ShowStatusText(wxFrame *frame, const wxString& text)
{
   if ( !frame )
      return;

   wxLogger(wxLOG_Status, __FILE__, __LINE__, __func__, wxLOG_COMPONENT)
      .MaybeStore("wx.frame", (wxUIntPtr)frame)
      .Log("%s", text);
}

// Reports one long step of the listing in the frame; says it is done (or what
// went wrong) when it goes.
class StatusIndicator
{
public:
   StatusIndicator(wxFrame *frame, const wxString& text)
      : m_frame(frame), m_text(text)
   {
      ShowStatusText(m_frame, m_text);
   }

   // the sorting and threading variant, with the progress window when asked for
   StatusIndicator(wxFrame *frame, const wxString& text, const Profile *profile)
      : StatusIndicator(frame, text)
   {
      if ( m_frame && gs_progressFactory &&
           GetNumericOptionValue(profile, ZOPT_BusyDuringSort) != 0 )
         m_progress.reset(gs_progressFactory(m_frame, m_text));
   }

   ~StatusIndicator()
   {
      m_progress.reset();
      if ( m_frame )
         ShowStatusText(m_frame, m_final.empty() ? m_text + _(" done.") : m_final);
   }

   void SetProgressLabel(const wxString& label)
   {
      if ( m_progress )
         m_progress->SetLabel(label);
   }

   void SetFinalText(const wxString& text) { m_final = text; }

private:
   wxFrame *m_frame;
   wxString m_text, m_final;
   std::unique_ptr<ZListingProgress> m_progress;
};

// The listing's calls on a real folder.
class MailFolderListing : public HeaderInfoListFolder
{
public:
   explicit MailFolderListing(MailFolder *mf) : m_mf(mf) { }

   MsgnoType GetMessageCount() const override { return m_mf->GetMessageCount(); }
   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override
      { return m_mf->GetHeaderInfo(headers, seq); }
   MsgnoType GetMsgnoFromUID(UIdType uid) const override
      { return m_mf->GetMsgnoFromUID(uid); }
   UIdArray *SearchByFlag(MailFolder::MessageStatus flag, int flags,
                          MsgnoType last) const override
      { return m_mf->SearchByFlag(flag, flags, last); }
   MsgnoType GetFirstUnseenBound() const override { return m_mf->GetFirstUnseenBound(); }
   bool SortMessages(MsgnoType *result, const SortParams& params) override
      { return m_mf->SortMessages(result, params); }
   bool ThreadMessages(const ThreadParams& params, ThreadData *data) override
      { return m_mf->ThreadMessages(params, data); }
   wxFrame *GetInteractiveFrame() const override { return m_mf->GetInteractiveFrame(); }
   Profile *GetProfile() const override { return m_mf->GetProfile(); }

private:
   MailFolder *m_mf;
};

// Which indices of a numbering are still alive: finds the original index of
// the k-th live one in O(log n).
class AliveIndex
{
public:
   void Init(size_t n)
   {
      m_n = n;
      m_tree.assign(n + 1, 0);
      for ( size_t i = 1; i <= n; i++ )
      {
         m_tree[i] += 1;
         const size_t j = i + (i & (0 - i));
         if ( j <= n )
            m_tree[j] += m_tree[i];
      }
      m_top = 1;
      while ( m_top * 2 <= n )
         m_top *= 2;
   }

   void Remove(size_t idx)
   {
      for ( size_t i = idx + 1; i <= m_n; i += i & (0 - i) )
         m_tree[i]--;
   }

   // the index of the live element with k live ones before it
   size_t Kth(size_t k) const
   {
      size_t pos = 0;
      size_t rem = k + 1;
      for ( size_t step = m_n ? m_top : 0; step; step >>= 1 )
      {
         if ( pos + step <= m_n && m_tree[pos + step] < rem )
         {
            pos += step;
            rem -= m_tree[pos];
         }
      }
      return pos;
   }

private:
   size_t m_n = 0;
   size_t m_top = 0;
   std::vector<size_t> m_tree;
};

// Skips dead positions in both directions, with path compression.
class LivePositions
{
public:
   void Init(size_t n)
   {
      m_next.resize(n + 1);
      m_prev.resize(n + 1);
      for ( size_t i = 0; i <= n; i++ )
         m_next[i] = m_prev[i] = i;
   }

   bool IsInitialized() const { return !m_next.empty(); }
   void Clear() { m_next.clear(); m_prev.clear(); }

   void Kill(size_t p)
   {
      m_next[p] = p + 1;
      m_prev[p + 1] = p;
   }

   // the first live position at or after p; n when none
   size_t Next(size_t p)
   {
      while ( m_next[p] != p )
      {
         m_next[p] = m_next[m_next[p]];
         p = m_next[p];
      }
      return p;
   }

   // the last live position at or before p (p may be -1); -1 when none
   long long Prev(long long p)
   {
      size_t q = (size_t)(p + 1);
      while ( m_prev[q] != q )
      {
         m_prev[q] = m_prev[m_prev[q]];
         q = m_prev[q];
      }
      return (long long)q - 1;
   }

private:
   std::vector<size_t> m_next, m_prev;
};

// Makes a folder's sort result a permutation of 1..count: what it left out
// comes at the end, what it named twice or out of range is dropped.
void MakePermutation(std::vector<MsgnoType>& table, MsgnoType count)
{
   std::vector<bool> seen(count, false);
   std::vector<MsgnoType> out;
   out.reserve(count);
   for ( MsgnoType m : table )
   {
      if ( m >= 1 && m <= count && !seen[m - 1] )
      {
         seen[m - 1] = true;
         out.push_back(m);
      }
   }
   for ( MsgnoType m = 1; m <= count; m++ )
   {
      if ( !seen[m - 1] )
         out.push_back(m);
   }
   table.swap(out);
}

// ----------------------------------------------------------------------------
// HeaderInfoListImpl
// ----------------------------------------------------------------------------

class HeaderInfoListImpl : public HeaderInfoList
{
public:
   HeaderInfoListImpl(HeaderInfoListFolder *mf, HeaderInfoListFolder *owned);

   MsgnoType Count() const override { return m_count; }
   HeaderInfo *GetItemByIndex(MsgnoType n) const override;
   MsgnoType GetIdxFromUId(UIdType uid) const override;
   HeaderInfo *GetEntryUId(UIdType uid) const override;
   MsgnoType GetIdxFromPos(MsgnoType pos) const override;
   MsgnoType GetPosFromIdx(MsgnoType n) const override;
   MsgnoType GetOldPosFromIdx(MsgnoType n) const override;
   MsgnoType GetIndentation(MsgnoType pos) const override;

   void OnRemove(MsgnoType n) override;
   void OnAdd(MsgnoType countNew) override;
   void OnClose() override;

   MsgnoType FindHeaderByFlag(MailFolder::MessageStatus flag, bool set,
                              long posStart) override;
   MsgnoType FindHeaderByFlagWrap(MailFolder::MessageStatus flag, bool set,
                                  long posStart) override;
   UIdArray *GetAllHeadersByFlag(MailFolder::MessageStatus flag, bool set) override;

   bool SetSortOrder(const SortParams& params) override;
   bool SetThreadParameters(const ThreadParams& params) override;

   LastMod GetLastMod() const override { return m_lastMod; }
   bool HasChanged(const LastMod since) const override { return since < m_lastMod; }

   void CachePositions(const Sequence& positions) override;
   bool CacheMsgnos(MsgnoType first, MsgnoType last) override;
   bool IsInCache(MsgnoType pos) const override;
   bool ReallyGet(MsgnoType pos) override;

protected:
   ~HeaderInfoListImpl() override;

private:
   // the derived conditions
   bool IsThreading() const { return m_thrParams.useThreading; }
   bool IsSortCritInEffect() const { return GetSortCrit(m_sortParams.sortOrder) != MSO_NONE; }
   bool IsSorting() const { return m_sortParams.sortOrder != 0 || m_reverseOrder; }
   bool IsTranslatingIndices() const
      { return NeedsRebuild() || m_tableMsgno || m_reverseOrder; }

   // the tables
   bool NeedsRebuild() const;
   bool EnsureTables() const;
   void BuildTables() const;
   bool SortStep() const;
   bool ThreadStep() const;
   void CombineSortAndThread() const;
   void BuildInverse() const;
   MsgnoType GetMsgnoFromPos(MsgnoType pos) const;

   void FreeSortTable() const;
   void FreeThreadData() const;
   void FreeMsgnoTables() const;
   void FreeAllTables() const;
   // m_countTables only means something while a table exists
   void ForgetCountIfNoTables() const;

   // the header array
   void ExtendTo(MsgnoType idx) const;
   size_t Fetch(const Sequence& seq) const;
   bool Cache(const Sequence& seq) const;
   void DeleteAllEntries() const;
   bool HoldsEntry(const HeaderInfo *hi) const;

   MsgnoType FindInArray(const UIdArray& msgnos, MsgnoType lo, MsgnoType hi) const;
   MsgnoType FindFirstUnseenFromBound();

   // the batch of expunges
   MsgnoType RecordRemoval(MsgnoType n) const;
   void PatchThreadRemove(MsgnoType orig) const;
   void ApplyRemovals() const;

   HeaderInfoListFolder *m_mf;
   std::unique_ptr<HeaderInfoListFolder> m_ownedFolder;

   mutable ArrayHeaderInfo m_headers;
   mutable MsgnoType m_count;
   mutable MsgnoType m_countTables = 0;
   mutable std::unique_ptr<std::vector<MsgnoType>> m_tableSort;
   mutable std::unique_ptr<ThreadData> m_thrData;
   // borrowed: the sort table or the thread data's order
   mutable const std::vector<MsgnoType> *m_tableMsgno = nullptr;
   mutable std::unique_ptr<std::vector<MsgnoType>> m_tablePos;
   SortParams m_sortParams;
   ThreadParams m_thrParams;
   mutable bool m_reverseOrder = false;
   mutable bool m_showProgress = true;
   mutable bool m_dirty = false;
   mutable LastMod m_lastMod = 0;

   // a build that failed is not retried until something changes
   mutable bool m_buildFailed = false;
   mutable bool m_building = false;

   // the folder fills m_headers in place: nothing moves or goes while it does
   mutable int m_fetchDepth = 0;
   mutable size_t m_removedDuringFetch = 0;
   mutable bool m_closePending = false;

   // the expunges not yet compacted, as indices of the numbering before them
   mutable MsgnoType m_remUniverse = 0;
   mutable MsgnoType m_remInUniverse = 0;
   mutable AliveIndex m_alive;
   mutable std::vector<MsgnoType> m_remBeyond;      // sorted, >= m_remUniverse
   mutable std::vector<MsgnoType> m_remAll;
   mutable std::vector<MsgnoType> m_remPatched;     // those patched into the tables
   mutable LivePositions m_livePos;
};

HeaderInfoListImpl::HeaderInfoListImpl(HeaderInfoListFolder *mf, HeaderInfoListFolder *owned)
   : m_mf(mf), m_ownedFolder(owned)
{
   // the array grows to the lines asked for: a first screen of a large
   // folder holds a pointer for each line of that screen only
   m_count = m_mf->GetMessageCount();
}

HeaderInfoListImpl::~HeaderInfoListImpl()
{
   DeleteAllEntries();
   FreeAllTables();
}

void HeaderInfoListImpl::DeleteAllEntries() const
{
   for ( HeaderInfo *hi : m_headers )
      delete hi;
   m_headers.clear();

   m_remAll.clear();
   m_remPatched.clear();
   m_remBeyond.clear();
   m_remUniverse = m_remInUniverse = 0;
   m_livePos.Clear();
}

// ----------------------------------------------------------------------------
// entries
// ----------------------------------------------------------------------------

void HeaderInfoListImpl::ExtendTo(MsgnoType idx) const
{
   if ( idx >= m_headers.size() )
   {
      m_headers.resize(idx + 1, nullptr);
      m_lastMod++;
   }
}

size_t HeaderInfoListImpl::Fetch(const Sequence& seq) const
{
   if ( !m_fetchDepth )
      m_removedDuringFetch = 0;

   m_fetchDepth++;
   const size_t filled = m_mf->GetHeaderInfo(m_headers, seq);
   m_fetchDepth--;

   if ( !m_fetchDepth )
   {
      if ( m_closePending )
      {
         m_closePending = false;
         DeleteAllEntries();
      }
      else
      {
         ApplyRemovals();
      }
   }

   return filled;
}

bool HeaderInfoListImpl::HoldsEntry(const HeaderInfo *hi) const
{
   return std::find(m_headers.begin(), m_headers.end(), hi) != m_headers.end();
}

HeaderInfo *HeaderInfoListImpl::GetItemByIndex(MsgnoType n) const
{
   wxCHECK_MSG( n < m_count, nullptr, "invalid index in HeaderInfoList::GetItemByIndex" );

   ApplyRemovals();

   if ( n < m_headers.size() && m_headers[n] )
      return m_headers[n];

   ExtendTo(n);
   HeaderInfo *hi = new HeaderInfo;
   m_headers[n] = hi;

   Sequence seq;
   seq.Add(n + 1);
   Fetch(seq);

   // the folder may have expunged messages while it fetched, this one included
   if ( m_removedDuringFetch && !HoldsEntry(hi) )
      return nullptr;

   return hi;
}

MsgnoType HeaderInfoListImpl::GetIdxFromUId(UIdType uid) const
{
   return m_mf->GetMsgnoFromUID(uid) - 1;
}

HeaderInfo *HeaderInfoListImpl::GetEntryUId(UIdType uid) const
{
   return GetItemByIndex(GetIdxFromUId(uid));
}

bool HeaderInfoListImpl::Cache(const Sequence& seq) const
{
   if ( !seq.GetCount() )
      return true;

   ApplyRemovals();

   UIdType smallest, largest;
   seq.GetBounds(&smallest, &largest);
   wxCHECK_MSG( smallest >= 1 && largest - 1 < m_count, false,
                "HeaderInfoListImpl::Cache(): invalid range" );

   ExtendTo(largest - 1);

   std::vector<const HeaderInfo *> created;
   size_t cookie;
   for ( UIdType m = seq.GetFirst(cookie); m != UID_ILLEGAL; m = seq.GetNext(m, cookie) )
   {
      if ( !m_headers[m - 1] )
      {
         // a million of them take a while: a folder open lets the window turn
         NetWait_Busy();
         m_headers[m - 1] = new HeaderInfo;
         created.push_back(m_headers[m - 1]);
      }
   }

   const unsigned missing = unsigned(created.size());
   if ( !missing )
      return true;

   StatusIndicator status(m_mf->GetInteractiveFrame(),
                          wxString::Format(wxPLURAL("Retrieving %u header...",
                                                    "Retrieving %u headers...", missing),
                                           missing));
   const size_t filled = Fetch(seq);
   if ( filled >= seq.GetCount() )
      return true;

   // entries a cancelled or broken fetch left empty go again, so that they are
   // asked for when next needed instead of being shown empty for good
   // (the folder may have expunged messages meanwhile: entries moved)
   std::sort(created.begin(), created.end());
   bool complete = true;
   for ( HeaderInfo *&hi : m_headers )
   {
      if ( hi && !hi->IsValid() && std::binary_search(created.begin(), created.end(), hi) )
      {
         delete hi;
         hi = nullptr;
         complete = false;
      }
   }
   return complete;
}

bool HeaderInfoListImpl::CacheMsgnos(MsgnoType first, MsgnoType last)
{
   Sequence seq;
   seq.AddRange(first, last);
   return Cache(seq);
}

void HeaderInfoListImpl::CachePositions(const Sequence& positions)
{
   if ( !EnsureTables() )
      return;

   Sequence msgnos;
   if ( IsTranslatingIndices() )
   {
      UIdArray array;
      array.reserve(positions.GetCount());
      size_t cookie;
      for ( UIdType pos = positions.GetFirst(cookie); pos != UID_ILLEGAL;
            pos = positions.GetNext(pos, cookie) )
      {
         const MsgnoType m = GetMsgnoFromPos(pos);
         if ( !m )
            return;
         array.push_back(m);
      }
      std::sort(array.begin(), array.end());
      msgnos.AddArray(array);
   }
   else
   {
      positions.Transform(msgnos, [](UIdType pos) { return pos + 1; });
   }

   Cache(msgnos);
}

bool HeaderInfoListImpl::IsInCache(MsgnoType pos) const
{
   ApplyRemovals();

   if ( NeedsRebuild() )
      return false;

   wxCHECK_MSG( pos < m_count, false, "HeaderInfoListImpl::IsInCache(): invalid position" );
   const MsgnoType idx = GetIdxFromPos(pos);
   wxCHECK_MSG( idx < m_count, false, "HeaderInfoListImpl::IsInCache(): invalid position" );

   return idx < m_headers.size() && m_headers[idx];
}

bool HeaderInfoListImpl::ReallyGet(MsgnoType pos)
{
   ApplyRemovals();

   // positions can be translated without a rebuild in natural order, reversed
   // or not; only tables that are due to be rebuilt can't be used here
   wxCHECK_MSG( !NeedsRebuild(), false, "can't be called now" );

   wxCHECK_MSG( pos < m_count, false, "HeaderInfoListImpl::IsInCache(): invalid position" );
   const MsgnoType idx = GetIdxFromPos(pos);
   wxCHECK_MSG( idx < m_count, false, "HeaderInfoListImpl::IsInCache(): invalid position" );

   ExtendTo(idx);
   if ( !m_headers[idx] )
      m_headers[idx] = new HeaderInfo;
   else if ( m_headers[idx]->IsValid() )
      return true;

   Sequence seq;
   seq.Add(idx + 1);
   return Fetch(seq) == 1;
}

// ----------------------------------------------------------------------------
// searching by flag
// ----------------------------------------------------------------------------

MsgnoType HeaderInfoListImpl::FindInArray(const UIdArray& msgnos,
                                          MsgnoType lo, MsgnoType hi) const
{
   // the array is ascending, and so are positions in natural order
   const bool natural = !IsSorting() && !IsThreading();

   MsgnoType best = NO_POS;
   for ( UIdType m : msgnos )
   {
      if ( m < 1 || m > m_count )
         continue;

      const MsgnoType pos = GetPosFromIdx(m - 1);
      if ( pos == NO_POS || pos < lo || pos > hi || pos >= best )
         continue;

      if ( natural )
         return pos;

      best = pos;
      if ( best == lo )
         break;
   }

   return best;
}

// The first unread line, found among the lines up to the first unseen message
// the folder knows of: any line before that one shows a message numbered
// below it (seen) or above it. Only those above are looked at, from their
// headers, which the screen around the line needs anyway. NO_POS when they are
// too many or none of them is unread: the whole folder's search decides then.
MsgnoType HeaderInfoListImpl::FindFirstUnseenFromBound()
{
   const MsgnoType bound = m_mf->GetFirstUnseenBound();
   if ( !bound || bound > m_count )
      return NO_POS;
   const MsgnoType last = GetPosFromIdx(bound - 1);
   if ( last == NO_POS )
      return NO_POS;

   // as many as a few screens of rows fetch
   const size_t most = 64;
   UIdArray candidates;
   for ( MsgnoType pos = 0; pos <= last; pos++ )
   {
      const MsgnoType idx = GetIdxFromPos(pos);
      if ( idx >= m_count )
         return NO_POS;
      if ( idx + 1 < bound )
         continue;
      if ( candidates.size() == most )
         return NO_POS;
      candidates.push_back(idx + 1);
   }
   std::sort(candidates.begin(), candidates.end());
   Sequence seq;
   seq.AddArray(candidates);
   Cache(seq);

   // the fetch may have seen messages go: positions are read afterwards
   MsgnoType best = NO_POS;
   for ( UIdType m : candidates )
   {
      if ( m > m_count || m > m_headers.size() )
         continue;
      const HeaderInfo *hi = m_headers[m - 1];
      if ( !hi || !hi->IsValid() ||
           (hi->GetStatus() & (MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_DELETED)) )
         continue;
      best = std::min(best, GetPosFromIdx(MsgnoType(m - 1)));
   }
   return best;
}

MsgnoType HeaderInfoListImpl::FindHeaderByFlag(MailFolder::MessageStatus flag, bool set,
                                               long posStart)
{
   ApplyRemovals();

   if ( flag == MailFolder::MSG_STAT_SEEN && !set && posStart < 0 )
   {
      const MsgnoType first = FindFirstUnseenFromBound();
      if ( first != NO_POS )
         return first;
   }

   std::unique_ptr<UIdArray> found(GetAllHeadersByFlag(flag, set));
   if ( !found )
      return NO_POS;

   const MsgnoType lo = posStart < 0 ? 0 : (MsgnoType)posStart + 1;
   return FindInArray(*found, lo, m_count);
}

MsgnoType HeaderInfoListImpl::FindHeaderByFlagWrap(MailFolder::MessageStatus flag, bool set,
                                                   long posStart)
{
   // from the top there is nothing to wrap to
   if ( posStart < 0 )
      return FindHeaderByFlag(flag, set, posStart);

   ApplyRemovals();

   std::unique_ptr<UIdArray> found(GetAllHeadersByFlag(flag, set));
   if ( !found )
      return NO_POS;

   MsgnoType pos = FindInArray(*found, (MsgnoType)posStart + 1, m_count);
   if ( pos == NO_POS )
      pos = FindInArray(*found, 0, (MsgnoType)posStart);

   return pos;
}

UIdArray *HeaderInfoListImpl::GetAllHeadersByFlag(MailFolder::MessageStatus flag, bool set)
{
   return m_mf->SearchByFlag(flag,
                             (set ? MailFolder::SEARCH_SET : MailFolder::SEARCH_UNSET) |
                             MailFolder::SEARCH_UNDELETED,
                             0);
}

// ----------------------------------------------------------------------------
// freeing the tables
// ----------------------------------------------------------------------------

void HeaderInfoListImpl::ForgetCountIfNoTables() const
{
   if ( !m_tableSort && !m_thrData && !m_tableMsgno )
      m_countTables = 0;
}

void HeaderInfoListImpl::FreeSortTable() const
{
   if ( m_tableSort && m_tableMsgno == m_tableSort.get() )
   {
      m_tableMsgno = nullptr;
      m_tablePos.reset();
   }
   m_tableSort.reset();
   ForgetCountIfNoTables();
}

void HeaderInfoListImpl::FreeThreadData() const
{
   if ( m_thrData && m_tableMsgno == &m_thrData->m_msgnos )
   {
      m_tableMsgno = nullptr;
      m_tablePos.reset();
   }
   m_thrData.reset();
   m_livePos.Clear();
   ForgetCountIfNoTables();
}

void HeaderInfoListImpl::FreeMsgnoTables() const
{
   m_tableMsgno = nullptr;
   m_tablePos.reset();
   ForgetCountIfNoTables();
}

void HeaderInfoListImpl::FreeAllTables() const
{
   m_tableMsgno = nullptr;
   m_tablePos.reset();
   m_tableSort.reset();
   m_thrData.reset();
   m_livePos.Clear();
   m_remPatched.clear();
   m_countTables = 0;
}

// ----------------------------------------------------------------------------
// building the tables
// ----------------------------------------------------------------------------

bool HeaderInfoListImpl::NeedsRebuild() const
{
   if ( !IsSortCritInEffect() && !IsThreading() )
      return false;

   if ( m_tableMsgno && !m_dirty )
      return false;

   if ( m_dirty )
   {
      // stale: nothing of them can be used
      FreeAllTables();
      m_dirty = false;
      m_buildFailed = false;
   }
   else if ( m_buildFailed )
   {
      // natural order until something changes
      return false;
   }

   return m_count >= 2;
}

bool HeaderInfoListImpl::EnsureTables() const
{
   ApplyRemovals();

   // a folder asking for positions while it sorts for us gets the tables as
   // they stand
   if ( !m_building )
   {
      while ( NeedsRebuild() )
         BuildTables();
   }

   return m_count != 0;
}

bool HeaderInfoListImpl::SortStep() const
{
   switch ( GetSortCritDirect(m_sortParams.sortOrder) )
   {
      case MSO_NONE:
         return true;

      case MSO_NONE_REV:
         m_reverseOrder = true;
         return true;

      default:
         break;
   }

   auto table = std::make_unique<std::vector<MsgnoType>>(m_countTables);

   // reading backwards must give the order asked for
   SortParams params = m_sortParams;
   if ( m_reverseOrder )
      params.sortOrder ^= 1;

   if ( !m_mf->SortMessages(table->data(), params) )
      return false;

   MakePermutation(*table, m_countTables);
   m_tableSort = std::move(table);
   return true;
}

bool HeaderInfoListImpl::ThreadStep() const
{
   // not FreeThreadData(): the count the tables are being built for stays
   m_livePos.Clear();
   m_thrData = std::make_unique<ThreadData>(m_countTables);
   if ( !m_mf->ThreadMessages(m_thrParams, m_thrData.get()) )
   {
      m_thrData.reset();
      return false;
   }
   return true;
}

void HeaderInfoListImpl::CombineSortAndThread() const
{
   wxCHECK_RET( m_thrData, "must be already threaded" );

   const MsgnoType count = m_thrData->m_nMessages;

   // the ranks apply the reverse reading; turn the sort table round with them
   // so that it still reads forwards once the flag is cleared
   if ( m_tableSort && m_reverseOrder )
      std::reverse(m_tableSort->begin(), m_tableSort->end());

   std::vector<MsgnoType> rank(count);
   if ( m_tableSort )
   {
      for ( MsgnoType m = 1; m <= count; m++ )
         rank[m - 1] = count + m;         // not sorted: after all that are
      for ( size_t i = 0; i < m_tableSort->size(); i++ )
      {
         const MsgnoType m = (*m_tableSort)[i];
         if ( m >= 1 && m <= count )
            rank[m - 1] = i;
      }
   }
   else
   {
      for ( MsgnoType m = 1; m <= count; m++ )
         rank[m - 1] = m_reverseOrder ? count - m : m - 1;
   }
   m_reverseOrder = false;

   m_thrData->OrderAndFlatten(rank, m_thrParams.indentIfDummy);

   m_tableMsgno = &m_thrData->m_msgnos;
   m_tablePos.reset();
   BuildInverse();
}

void HeaderInfoListImpl::BuildInverse() const
{
   wxCHECK_RET( m_tableMsgno, "can't build inverse table without direct one" );

   m_tablePos = std::make_unique<std::vector<MsgnoType>>(m_countTables, NO_POS);
   const MsgnoType n = std::min<MsgnoType>(m_countTables, m_tableMsgno->size());
   for ( MsgnoType p = 0; p < n; p++ )
   {
      const MsgnoType m = (*m_tableMsgno)[p];
      if ( m >= 1 && m <= m_countTables )
         (*m_tablePos)[m - 1] = p;
   }
}

void HeaderInfoListImpl::BuildTables() const
{
   if ( m_tableMsgno )
      return;

   m_building = true;
   m_countTables = m_count;
   m_dirty = false;

   wxFrame *frame = m_showProgress ? m_mf->GetInteractiveFrame() : nullptr;
   std::unique_ptr<StatusIndicator> status;
   bool stopped = false;

   if ( IsSorting() && !m_tableSort )
   {
      status = std::make_unique<StatusIndicator>(
                  frame,
                  wxString::Format(wxPLURAL("Sorting %lu message...", "Sorting %lu messages...",
                                            m_countTables),
                                   (unsigned long)m_countTables),
                  m_mf->GetProfile());
      if ( !SortStep() )
         status->SetFinalText(_("Sorting failed!"));

      // the folder reported changes while it sorted
      stopped = m_dirty;
   }

   if ( !stopped && IsThreading() )
   {
      if ( !m_thrData || !m_thrData->m_tree )
      {
         const wxString text = wxString::Format(wxPLURAL("Threading %lu message...",
                                                         "Threading %lu messages...",
                                                         m_countTables),
                                                (unsigned long)m_countTables);
         if ( status )
            status->SetProgressLabel(text);
         else
            status = std::make_unique<StatusIndicator>(frame, text, m_mf->GetProfile());

         if ( !ThreadStep() )
            status->SetFinalText(_("Threading failed!"));

         stopped = m_dirty;
      }

      if ( !stopped && m_thrData && m_thrData->m_tree )
         CombineSortAndThread();
   }

   // without threads (or when threading failed) the sort table is the order
   if ( !stopped && !m_tableMsgno && m_tableSort )
      m_tableMsgno = m_tableSort.get();

   if ( !stopped )
   {
      if ( m_tableMsgno && !m_tablePos )
         BuildInverse();

      if ( !m_tableMsgno )
         m_buildFailed = true;

      m_showProgress = false;
   }

   m_building = false;
}

MsgnoType HeaderInfoListImpl::GetMsgnoFromPos(MsgnoType pos) const
{
   if ( !EnsureTables() )
      return 0;

   wxCHECK_MSG( pos < m_count, 0, "invalid position in GetMsgnoFromPos" );

   if ( m_reverseOrder )
   {
      if ( m_tableMsgno && pos < m_countTables && m_countTables <= m_tableMsgno->size() )
         return (*m_tableMsgno)[m_countTables - 1 - pos];

      return m_count - pos;
   }

   if ( !m_tableMsgno )
   {
      // a build that failed leaves natural order
      wxCHECK_MSG( m_buildFailed, 0, "shouldn't be called at all in this case" );
      return pos + 1;
   }

   // lines the tables don't cover yet follow in natural order
   if ( pos >= m_tableMsgno->size() )
      return pos + 1;

   return (*m_tableMsgno)[pos];
}

MsgnoType HeaderInfoListImpl::GetIdxFromPos(MsgnoType pos) const
{
   wxCHECK_MSG( pos < m_count, NO_POS, "invalid position in GetIdxFromPos" );

   if ( IsTranslatingIndices() )
      return GetMsgnoFromPos(pos) - 1;

   return pos;
}

MsgnoType HeaderInfoListImpl::GetPosFromIdx(MsgnoType n) const
{
   wxCHECK_MSG( n < m_count, NO_POS, "invalid index in GetPosFromIdx" );

   if ( !EnsureTables() )
      return NO_POS;

   return GetOldPosFromIdx(n);
}

MsgnoType HeaderInfoListImpl::GetOldPosFromIdx(MsgnoType n) const
{
   ApplyRemovals();

   const bool inTable = m_tablePos && n < m_countTables && n < m_tablePos->size() &&
                        (*m_tablePos)[n] != NO_POS;
   if ( m_reverseOrder )
   {
      const MsgnoType x = inTable ? (*m_tablePos)[n] : n;
      return x < m_count ? m_count - 1 - x : NO_POS;
   }

   return inTable ? (*m_tablePos)[n] : n;
}

MsgnoType HeaderInfoListImpl::GetIndentation(MsgnoType pos) const
{
   // this makes the tables current
   const MsgnoType idx = GetIdxFromPos(pos);

   // only the threads that are shown have a say
   if ( !m_thrData || m_tableMsgno != &m_thrData->m_msgnos ||
        idx >= m_thrData->m_indents.size() )
      return 0;

   return m_thrData->m_indents[idx];
}

// ----------------------------------------------------------------------------
// parameters
// ----------------------------------------------------------------------------

bool HeaderInfoListImpl::SetSortOrder(const SortParams& params)
{
   ApplyRemovals();

   if ( params == m_sortParams )
      return false;

   const long orderOld = m_sortParams.sortOrder,
              orderNew = params.sortOrder;
   const bool sameOrder = orderOld == orderNew;

   // the author criterion depends on the own addresses: only re-sorting helps
   const bool usesAuthor = params.Uses(MSO_AUTHOR);
   if ( sameOrder && !usesAuthor )
      return false;

   const bool reverseOnly = !sameOrder && !usesAuthor && !IsThreading() &&
                            SortOrderNext(orderNew) == 0 &&
                            (orderNew ^ orderOld) == 1;

   m_sortParams = params;
   m_buildFailed = false;

   if ( reverseOnly )
   {
      m_reverseOrder = !m_reverseOrder;
   }
   else
   {
      m_reverseOrder = GetSortCritDirect(orderNew) == MSO_NONE_REV;

      // the threads don't depend on the order: keep them
      FreeSortTable();
      FreeMsgnoTables();
      m_showProgress = true;
   }

   if ( m_count < 2 )
      return false;

   m_lastMod++;
   return true;
}

bool HeaderInfoListImpl::SetThreadParameters(const ThreadParams& params)
{
   ApplyRemovals();

   if ( params == m_thrParams )
      return false;

   m_thrParams = params;
   m_buildFailed = false;

   // the sort table doesn't depend on the threads: keep it
   FreeThreadData();
   FreeMsgnoTables();
   m_showProgress = true;

   if ( m_count < 2 )
      return false;

   m_lastMod++;
   return true;
}

// ----------------------------------------------------------------------------
// changes of the folder
// ----------------------------------------------------------------------------

void HeaderInfoListImpl::OnAdd(MsgnoType countNew)
{
   ApplyRemovals();

   // a count that went down (should the folder ever report one) must not
   // leave entries beyond the end
   if ( countNew < m_headers.size() && !m_fetchDepth && m_remAll.empty() )
   {
      for ( size_t n = countNew; n < m_headers.size(); n++ )
         delete m_headers[n];
      m_headers.resize(countNew);
   }

   m_count = countNew;
   m_dirty = true;
   m_buildFailed = false;
}

void HeaderInfoListImpl::OnClose()
{
   FreeAllTables();
   m_count = 0;
   m_lastMod++;

   // the folder may close in the middle of filling the array
   if ( m_fetchDepth )
      m_closePending = true;
   else
      DeleteAllEntries();
}

MsgnoType HeaderInfoListImpl::RecordRemoval(MsgnoType n) const
{
   if ( m_remAll.empty() )
   {
      m_remUniverse = std::max<MsgnoType>({m_count, (MsgnoType)m_headers.size(),
                                           m_countTables});
      m_remInUniverse = 0;
      m_alive.Init(m_remUniverse);
      m_remBeyond.clear();
   }

   const MsgnoType alive = m_remUniverse - m_remInUniverse;
   MsgnoType orig;
   if ( n < alive )
   {
      orig = m_alive.Kth(n);
      m_alive.Remove(orig);
      m_remInUniverse++;
   }
   else
   {
      // a message that came after the batch began
      orig = m_remUniverse + (n - alive);
      auto it = m_remBeyond.begin();
      for ( ; it != m_remBeyond.end() && *it <= orig; ++it )
         orig++;
      m_remBeyond.insert(it, orig);
   }

   m_remAll.push_back(orig);
   return orig;
}

void HeaderInfoListImpl::PatchThreadRemove(MsgnoType orig) const
{
   ThreadData *thr = m_thrData.get();
   std::vector<MsgnoType>& msgnos = thr->m_msgnos;
   std::vector<MsgnoType>& indents = thr->m_indents;
   std::vector<MsgnoType>& children = thr->m_children;
   const size_t count = msgnos.size();
   if ( orig >= indents.size() || orig >= children.size() )
      return;

   thr->KillTree();

   if ( !m_livePos.IsInitialized() )
      m_livePos.Init(count);

   size_t i = m_tablePos && orig < m_tablePos->size() ? (*m_tablePos)[orig] : NO_POS;
   if ( i >= count || msgnos[i] != orig + 1 )
   {
      i = std::find(msgnos.begin(), msgnos.end(), orig + 1) - msgnos.begin();
      if ( i == count )
         return;
   }

   const MsgnoType indent = indents[orig];

   // its replies move up, unless it was a root whose replies keep their place
   // as under a missing message
   if ( !(indent == 0 && m_thrParams.indentIfDummy) )
   {
      size_t p = i + 1;
      for ( MsgnoType k = children[orig]; k > 0; k-- )
      {
         p = m_livePos.Next(p);
         if ( p >= count )
            break;
         const MsgnoType idx = msgnos[p] - 1;
         if ( idx < indents.size() && indents[idx] )
            indents[idx]--;
         p++;
      }
   }

   // each ancestor has one descendant less
   long long p = (long long)i;
   MsgnoType level = indent;
   while ( level > 0 )
   {
      long long q = m_livePos.Prev(p - 1);
      while ( q >= 0 && msgnos[q] - 1 < indents.size() && indents[msgnos[q] - 1] >= level )
         q = m_livePos.Prev(q - 1);
      if ( q < 0 )
         break;

      const MsgnoType anc = msgnos[q] - 1;
      if ( anc >= indents.size() )
         break;
      if ( children[anc] )
         children[anc]--;
      level = indents[anc];
      p = q;
   }

   m_livePos.Kill(i);
}

void HeaderInfoListImpl::OnRemove(MsgnoType n)
{
   wxCHECK_RET( n < m_count, "invalid index in HeaderInfoList::OnRemove" );

   const MsgnoType orig = RecordRemoval(n);
   if ( orig < m_headers.size() )
      m_lastMod++;

   if ( m_building )
   {
      // never patch tables that are half built: build them again
      m_dirty = true;
   }
   else if ( m_countTables == m_count && m_countTables && !m_dirty )
   {
      if ( m_thrData )
      {
         // threads that aren't shown are made again before they are, patching
         // them would be wasted work
         if ( m_tableMsgno == &m_thrData->m_msgnos )
            PatchThreadRemove(orig);
         else
            FreeThreadData();
      }

      if ( m_countTables )
      {
         m_remPatched.push_back(orig);
         m_countTables--;
      }
   }
   else if ( m_countTables && n <= m_countTables )
   {
      m_dirty = true;
   }

   m_count--;

   if ( m_fetchDepth )
      m_removedDuringFetch++;
}

void HeaderInfoListImpl::ApplyRemovals() const
{
   if ( m_remAll.empty() || m_fetchDepth )
      return;

   // the header array
   std::vector<MsgnoType> dead(m_remAll);
   std::sort(dead.begin(), dead.end());
   {
      size_t j = 0, d = 0;
      for ( size_t i = 0; i < m_headers.size(); i++ )
      {
         while ( d < dead.size() && dead[d] < i )
            d++;
         if ( d < dead.size() && dead[d] == i )
         {
            delete m_headers[i];
            continue;
         }
         m_headers[j++] = m_headers[i];
      }
      m_headers.resize(j);
   }

   // the tables, renumbered
   if ( !m_remPatched.empty() )
   {
      std::vector<MsgnoType> patched(m_remPatched);
      std::sort(patched.begin(), patched.end());
      const MsgnoType oldCount = m_countTables + patched.size();

      // new msgno of each old index, 0 for those that went
      std::vector<MsgnoType> renum(oldCount, 0);
      {
         size_t d = 0;
         MsgnoType next = 1;
         for ( MsgnoType i = 0; i < oldCount; i++ )
         {
            if ( d < patched.size() && patched[d] == i )
               d++;
            else
               renum[i] = next++;
         }
      }

      auto renumber = [&renum, oldCount](std::vector<MsgnoType>& table)
      {
         size_t j = 0;
         for ( MsgnoType m : table )
         {
            const MsgnoType mNew = m >= 1 && m <= oldCount ? renum[m - 1] : 0;
            if ( mNew )
               table[j++] = mNew;
         }
         table.resize(j);
      };

      auto dropIndices = [&renum, oldCount](std::vector<MsgnoType>& table)
      {
         size_t j = 0;
         for ( MsgnoType i = 0; i < table.size(); i++ )
         {
            if ( i < oldCount && renum[i] )
               table[j++] = table[i];
         }
         table.resize(j);
      };

      if ( m_tableSort )
         renumber(*m_tableSort);

      if ( m_thrData )
      {
         renumber(m_thrData->m_msgnos);
         dropIndices(m_thrData->m_indents);
         dropIndices(m_thrData->m_children);
         m_thrData->m_nMessages = m_thrData->m_msgnos.size();
      }

      // whatever doesn't fit the count now can't be trusted
      if ( (m_tableSort && m_tableSort->size() != m_countTables) ||
           (m_thrData && m_thrData->m_nMessages != m_countTables) )
      {
         FreeAllTables();
      }
      else if ( m_tableMsgno )
      {
         m_tablePos.reset();
         BuildInverse();
      }
   }

   m_remAll.clear();
   m_remPatched.clear();
   m_remBeyond.clear();
   m_remUniverse = m_remInUniverse = 0;
   m_livePos.Clear();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// creation
// ----------------------------------------------------------------------------

HeaderInfoList *HeaderInfoList::Create(MailFolder *mf)
{
   wxCHECK_MSG( mf, nullptr, "NULL mailfolder in HeaderInfoList::Create" );

   HeaderInfoListFolder *folder = new MailFolderListing(mf);
   return new HeaderInfoListImpl(folder, folder);
}

HeaderInfoList *HeaderInfoList::Create(HeaderInfoListFolder *folder)
{
   wxCHECK_MSG( folder, nullptr, "NULL mailfolder in HeaderInfoList::Create" );

   return new HeaderInfoListImpl(folder, nullptr);
}

ZListingProgressFactory ZListingProgress_SetFactory(ZListingProgressFactory factory)
{
   ZListingProgressFactory old = gs_progressFactory;
   gs_progressFactory = factory;
   return old;
}
