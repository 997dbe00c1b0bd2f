// What the threading tests share: a folder of header entries given as id,
// references, in-reply-to and subject, a listing over it, and the thread tree
// written out as text.
#ifndef ZMTEST_THREADING_THREADTESTUTIL_H
#define ZMTEST_THREADING_THREADTESTUTIL_H

#include "HeaderInfoList.h"
#include "JWZThread.h"
#include "mail/Sequence.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

struct ThreadMsg
{
   ThreadMsg(const std::string& id_ = std::string(), const std::string& references_ = std::string(),
             const std::string& subject_ = std::string(),
             const std::string& inReplyTo_ = std::string())
      : id(id_), references(references_), subject(subject_), inReplyTo(inReplyTo_) { }

   std::string id;
   std::string references;
   std::string subject;
   std::string inReplyTo;
};

class ThreadFolder : public HeaderInfoListFolder
{
public:
   explicit ThreadFolder(const std::vector<ThreadMsg>& msgs) : m_msgs(msgs) { }

   MsgnoType GetMessageCount() const override { return m_msgs.size(); }

   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override
   {
      size_t filled = 0, cookie;
      for ( UIdType m = seq.GetFirst(cookie); m != UID_ILLEGAL; m = seq.GetNext(m, cookie) )
      {
         if ( m < 1 || m > headers.size() || !headers[m - 1] )
            continue;
         HeaderInfo *hi = headers[m - 1];
         const ThreadMsg& msg = m_msgs[m - 1];
         hi->SetId(wxString::FromUTF8(msg.id.c_str()));
         hi->SetReferences(wxString::FromUTF8(msg.references.c_str()));
         hi->SetInReplyTo(wxString::FromUTF8(msg.inReplyTo.c_str()));
         hi->SetSubject(wxString::FromUTF8(msg.subject.c_str()));
         hi->SetDate(m);
         hi->SetUId(m);
         filled++;
      }
      return filled;
   }

   MsgnoType GetMsgnoFromUID(UIdType uid) const override
      { return uid >= 1 && uid <= m_msgs.size() ? uid : 0; }
   UIdArray *SearchByFlag(MailFolder::MessageStatus, int, MsgnoType) const override
      { return new UIdArray; }
   bool SortMessages(MsgnoType *, const SortParams&) override { return false; }
   bool ThreadMessages(const ThreadParams&, ThreadData *) override { return false; }
   wxFrame *GetInteractiveFrame() const override { return nullptr; }
   Profile *GetProfile() const override { return nullptr; }

private:
   std::vector<ThreadMsg> m_msgs;
};

/// Threads the messages locally; the tree is in the result's m_tree.
inline std::unique_ptr<ThreadData> ThreadLocally(const std::vector<ThreadMsg>& msgs,
                                                 const ThreadParams& params)
{
   ThreadFolder folder(msgs);
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   if ( !msgs.empty() )
      hil->CacheMsgnos(1, msgs.size());
   auto data = std::make_unique<ThreadData>(msgs.size());
   JWZThreadMessages(params, hil, data.get());
   hil->DecRef();
   return data;
}

/// "1(2(3)) 4": msgnos, "*" for a dummy, children in brackets, siblings apart
/// by blanks, in the order of the tree. Only for small trees: it recurses.
std::string TreeText(const thread_node *node);

/// The same with the siblings of every level ordered by their first msgno (a
/// dummy's is that of its first child), for trees that order siblings otherwise.
std::string SortedTreeText(const thread_node *node);

/// What a walk of a tree of any size finds.
struct TreeFacts
{
   std::vector<int> seen;          // times each msgno 1..count occurs
   size_t outOfRange = 0;          // msgnos above count
   size_t dummies = 0;
   size_t badDummies = 0;          // below the top level, or with fewer than two children
   size_t depth = 0;               // levels of the deepest node
   size_t roots = 0;
};

TreeFacts WalkTree(const thread_node *tree, size_t count);

/// Whether every msgno 1..count occurs exactly once and nothing else does.
bool EachOnce(const TreeFacts& f);

} // namespace zmtest

#endif // ZMTEST_THREADING_THREADTESTUTIL_H
