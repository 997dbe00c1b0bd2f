// Threading parameters, and the thread tree turned into the listing's tables.
#include "ThreadParams.h"
#include "Options.h"
#include "mail/NetWait.h"

#include <wx/debug.h>

#include <c-client/c-client.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

// ----------------------------------------------------------------------------
// ThreadParams
// ----------------------------------------------------------------------------

void ThreadParams::Read(const Profile *profile)
{
   useThreading = GetNumericOptionValue(profile, ZOPT_ThreadMessages) != 0;
   useServer = GetNumericOptionValue(profile, ZOPT_ThreadOnServer) != 0;
   threadByRefOnly = GetNumericOptionValue(profile, ZOPT_ThreadByRefOnly) != 0;
   simplifyingRegex = GetOptionValue(profile, ZOPT_SimplifyingRegex).GetText();
   replacementString = GetOptionValue(profile, ZOPT_ReplacementString).GetText();
   gatherSubjects = GetNumericOptionValue(profile, ZOPT_GatherSubjectsWhenThreading) != 0;
   breakThreads = GetNumericOptionValue(profile, ZOPT_BreakThreadIfSubjectChanges) != 0;
   indentIfDummy = GetNumericOptionValue(profile, ZOPT_IndentIfDummy) != 0;
}

bool ThreadParams::operator==(const ThreadParams& o) const
{
   if ( useThreading != o.useThreading )
      return false;
   if ( !useThreading )
      return true;

   return useServer == o.useServer &&
          threadByRefOnly == o.threadByRefOnly &&
          simplifyingRegex == o.simplifyingRegex &&
          replacementString == o.replacementString &&
          gatherSubjects == o.gatherSubjects &&
          breakThreads == o.breakThreads &&
          indentIfDummy == o.indentIfDummy;
}

// ----------------------------------------------------------------------------
// ThreadData
// ----------------------------------------------------------------------------

ThreadData::ThreadData(MsgnoType count)
   : m_nMessages(count),
     m_msgnos(count), m_indents(count), m_children(count),
     m_tree(nullptr),
     m_block(nullptr), m_blockSize(0)
{
}

ThreadData::~ThreadData()
{
   KillTree();
}

void ThreadData::KillTree()
{
   // The nodes of the block go with it, the others are c-client's, freed one by
   // one: a tree may hold both. c-client's own free recurses through the
   // siblings too, which a folder of many unthreaded messages turns into a very
   // deep recursion.
   const std::less<const THREADNODE *> before;
   auto inBlock = [&](const THREADNODE *node)
      { return !before(node, m_block) && before(node, m_block + m_blockSize); };

   std::vector<THREADNODE *> stack;
   if ( m_tree )
      stack.push_back(m_tree);
   m_tree = nullptr;

   while ( !stack.empty() )
   {
      THREADNODE *node = stack.back();
      stack.pop_back();
      if ( node->next )
         stack.push_back(node->next);
      if ( node->branch )
         stack.push_back(node->branch);
      if ( !inBlock(node) )
         fs_give((void **)&node);
   }

   std::free(m_block);
   m_block = nullptr;
   m_blockSize = 0;
}

thread_node *ThreadData::NewNodeBlock(size_t count)
{
   KillTree();
   m_block = static_cast<THREADNODE *>(std::calloc(count ? count : 1, sizeof(THREADNODE)));
   wxCHECK_MSG( m_block, nullptr, "out of memory for the thread tree" );
   m_blockSize = count;
   return m_block;
}

thread_node *ThreadData::NewNode(MsgnoType num, thread_node *firstChild,
                                 thread_node *nextSibling)
{
   THREADNODE *node = mail_newthreadnode(NIL);
   node->num = num;
   node->next = firstChild;
   node->branch = nextSibling;
   return node;
}

namespace
{

// the rank of a node with no message anywhere below it: after everything else
const MsgnoType NO_RANK = (MsgnoType)-1;

} // anonymous namespace

void ThreadData::OrderAndFlatten(const std::vector<MsgnoType>& rank, bool indentIfDummy)
{
   const MsgnoType count = m_nMessages;
   m_msgnos.assign(count, 0);
   m_indents.assign(count, 0);
   m_children.assign(count, 0);

   auto isLine = [count](MsgnoType num) { return num >= 1 && num <= count; };

   // Bottom up: when all children of a node are done, they are ordered by rank
   // and relinked, and the node gets the rank of its own message or, for a
   // dummy, that of its first child. The children done so far wait in one list
   // with their ranks, those of each open node after those of its parent.
   struct Ranked
   {
      THREADNODE *node;
      MsgnoType rank;
   };
   struct Open
   {
      THREADNODE *node;          // null for the imaginary root of the threads
      THREADNODE *nextChild;     // the next child still to do
      size_t kidsStart;
   };
   std::vector<Ranked> done;
   std::vector<Open> open;
   open.push_back({ nullptr, m_tree, 0 });
   while ( !open.empty() )
   {
      // a folder open lets the window turn meanwhile
      NetWait_Busy();
      Open& o = open.back();
      if ( THREADNODE *child = o.nextChild )
      {
         o.nextChild = child->branch;
         open.push_back({ child, child->next, done.size() });
         continue;
      }

      // every message has a rank of its own, so ties are only between nodes
      // without one; keep those as they came
      const auto kids = done.begin() + o.kidsStart;
      auto byRank = [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; };
      if ( done.end() - kids > 16 )
      {
         std::stable_sort(kids, done.end(), byRank);
      }
      else
      {
         // most nodes have a child or two: no buffer for those
         for ( auto k = kids; k < done.end(); ++k )
         {
            const Ranked moved = *k;
            auto to = k;
            for ( ; to != kids && byRank(moved, *(to - 1)); --to )
               *to = *(to - 1);
            *to = moved;
         }
      }
      THREADNODE *first = nullptr;
      for ( auto k = done.end(); k != kids; )
      {
         --k;
         k->node->branch = first;
         first = k->node;
      }

      THREADNODE *node = o.node;
      if ( !node )
      {
         m_tree = first;
         open.pop_back();
         continue;
      }
      node->next = first;

      MsgnoType r = NO_RANK;
      if ( isLine(node->num) )
         r = node->num <= rank.size() ? rank[node->num - 1] : NO_RANK;
      else if ( first )
         r = kids->rank;
      else
         wxFAIL_MSG( "No message number found in CompareThreadNodes" );

      done.resize(o.kidsStart);
      open.pop_back();
      done.push_back({ node, r });
   }

   // depth first into the tables; only the chain of children makes the stack
   // deeper, siblings replace each other on it
   struct Frame
   {
      THREADNODE *node;
      MsgnoType indent;
      MsgnoType start;
      MsgnoType line;
      bool entered;
   };

   std::vector<bool> seen(count, false);
   MsgnoType pos = 0;
   std::vector<Frame> stack;
   if ( m_tree )
      stack.push_back({m_tree, 0, 0, 0, false});
   while ( !stack.empty() )
   {
      Frame& f = stack.back();
      if ( !f.entered )
      {
         f.entered = true;
         f.start = pos;
         const MsgnoType num = f.node->num;
         if ( isLine(num) && !seen[num - 1] )
         {
            seen[num - 1] = true;
            m_msgnos[pos++] = num;
            m_indents[num - 1] = f.indent;
            f.line = num;
         }

         if ( f.node->next )
         {
            const MsgnoType indent = f.line || indentIfDummy ? f.indent + 1 : f.indent;
            THREADNODE *child = f.node->next;
            stack.push_back({child, indent, 0, 0, false});
         }
      }
      else
      {
         if ( f.line )
            m_children[f.line - 1] = pos - f.start - 1;

         THREADNODE *sibling = f.node->branch;
         const MsgnoType indent = f.indent;
         stack.pop_back();
         if ( sibling )
            stack.push_back({sibling, indent, 0, 0, false});
      }
   }

   // a tree that lacks messages (a server's answer from before new mail came)
   // must not leave positions without a line
   for ( MsgnoType m = 1; m <= count; m++ )
   {
      if ( !seen[m - 1] )
         m_msgnos[pos++] = m;
   }
}
