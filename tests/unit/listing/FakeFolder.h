// A scripted folder for listing tests: messages in a vector (msgno = index + 1),
// a sort by the local comparison, a thread tree the test supplies, and hooks
// that let the folder report changes from inside a fetch or a sort.
#ifndef ZMTEST_LISTING_FAKEFOLDER_H
#define ZMTEST_LISTING_FAKEFOLDER_H

#include "HeaderInfoList.h"
#include "mail/Sequence.h"

#include <functional>
#include <vector>

namespace zmtest
{

struct FakeMsg
{
   wxString subject;
   int64_t date = 0;
   wxString from = "someone@example.org";
   int status = MailFolder::MSG_STAT_SEEN;
   unsigned long size = 100;
   wxString to;
};

// A node of a thread tree the test describes: msgno (0 for a dummy) and children.
struct TreeSpec
{
   MsgnoType num;
   std::vector<TreeSpec> kids;
};

class FakeFolder : public HeaderInfoListFolder
{
public:
   explicit FakeFolder(const std::vector<FakeMsg>& msgs = {}) : m_msgs(msgs) { SyncViews(); }

   // the listing the folder reports changes to
   HeaderInfoList *listing = nullptr;

   MsgnoType GetMessageCount() const override { return m_msgs.size(); }

   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override
   {
      fetches.push_back(seq.GetString());
      if ( duringFetch )
      {
         auto hook = duringFetch;
         duringFetch = nullptr;
         hook();
      }
      if ( failFetch )
         return 0;

      size_t filled = 0;
      size_t cookie;
      for ( UIdType m = seq.GetFirst(cookie); m != UID_ILLEGAL; m = seq.GetNext(m, cookie) )
      {
         if ( m < 1 || m > headers.size() || !headers[m - 1] || m > m_fetchable.size() )
            continue;
         Fill(*headers[m - 1], m_fetchable[m - 1]);
         filled++;
      }
      return filled;
   }

   MsgnoType GetMsgnoFromUID(UIdType uid) const override
   {
      for ( size_t n = 0; n < m_msgs.size(); n++ )
         if ( UidOf(m_msgs[n]) == uid )
            return n + 1;
      return 0;
   }

   UIdArray *SearchByFlag(MailFolder::MessageStatus flag, int flags,
                          MsgnoType) const override
   {
      searches++;
      const bool wantSet = (flags & MailFolder::SEARCH_UNSET) == 0;
      UIdArray *found = new UIdArray;
      for ( size_t n = 0; n < m_msgs.size(); n++ )
      {
         const int st = m_msgs[n].status;
         if ( (flags & MailFolder::SEARCH_UNDELETED) && (st & MailFolder::MSG_STAT_DELETED) )
            continue;
         if ( ((st & flag) != 0) == wantSet )
            found->push_back(n + 1);
      }
      return found;
   }

   bool SortMessages(MsgnoType *result, const SortParams& params) override
   {
      sorts.push_back(params.sortOrder);

      // a server answers for the messages it had when asked
      const std::vector<FakeMsg> base = m_sortBase;
      if ( duringSort )
      {
         auto hook = duringSort;
         duringSort = nullptr;
         hook();
      }
      if ( failSort )
         return false;

      std::vector<HeaderInfo> entries(base.size());
      std::vector<const HeaderInfo *> ptrs;
      for ( size_t n = 0; n < base.size(); n++ )
      {
         Fill(entries[n], base[n]);
         ptrs.push_back(&entries[n]);
      }
      SortHeaderInfos(ptrs, params, result);
      return true;
   }

   bool ThreadMessages(const ThreadParams&, ThreadData *data) override
   {
      threads++;
      if ( failThread )
         return false;
      data->m_tree = Build(tree);
      return true;
   }

   MsgnoType GetFirstUnseenBound() const override { return firstUnseenBound; }

   wxFrame *GetInteractiveFrame() const override { return frame; }
   Profile *GetProfile() const override { return nullptr; }

   // the folder's own changes
   void Add(const FakeMsg& msg)
   {
      m_msgs.push_back(msg);
      SyncViews();
      if ( listing )
         listing->OnAdd(m_msgs.size());
   }

   void Remove(MsgnoType msgno)
   {
      m_msgs.erase(m_msgs.begin() + (msgno - 1));
      SyncViews();
      if ( listing )
         listing->OnRemove(msgno - 1);
   }

   // what sorts and fetches see: the messages as they are now
   void SyncViews() { m_fetchable = m_msgs; m_sortBase = m_msgs; }

   std::vector<FakeMsg>& Messages() { return m_msgs; }

   static UIdType UidOf(const FakeMsg& msg) { return 1000 + (UIdType)msg.date; }

   std::vector<TreeSpec> tree;          // top-level threads
   std::vector<wxString> fetches;
   std::vector<long> sorts;
   int threads = 0;
   mutable int searches = 0;
   MsgnoType firstUnseenBound = 0;      // as a server's select says it
   bool failFetch = false, failSort = false, failThread = false;
   std::function<void()> duringFetch, duringSort;
   wxFrame *frame = nullptr;

private:
   static void Fill(HeaderInfo& hi, const FakeMsg& msg)
   {
      hi.SetSubject(msg.subject);
      hi.SetFrom(msg.from);
      hi.SetTo(msg.to);
      hi.SetDate(msg.date);
      hi.SetStatus(msg.status);
      hi.SetSize(msg.size);
      hi.SetUId(UidOf(msg));
   }

   static thread_node *Build(const std::vector<TreeSpec>& specs)
   {
      thread_node *first = nullptr;
      for ( auto it = specs.rbegin(); it != specs.rend(); ++it )
         first = ThreadData::NewNode(it->num, Build(it->kids), first);
      return first;
   }

   std::vector<FakeMsg> m_msgs, m_fetchable, m_sortBase;
};

} // namespace zmtest

#endif // ZMTEST_LISTING_FAKEFOLDER_H
