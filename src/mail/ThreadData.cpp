// Threading parameters, and the thread tree turned into the listing's tables.
#include "ThreadParams.h"
#include "Options.h"

#include <wx/debug.h>

#include <c-client/c-client.h>

#include <algorithm>
#include <unordered_map>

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
     m_tree(nullptr)
{
}

ThreadData::~ThreadData()
{
   KillTree();
}

void ThreadData::KillTree()
{
   // c-client's own free recurses through the siblings too, which a folder of
   // many unthreaded messages turns into a very deep recursion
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
      fs_give((void **)&node);
   }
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

// Sorts the sibling chain starting at first by rank and returns its new head.
THREADNODE *OrderSiblings(THREADNODE *first,
                          const std::unordered_map<THREADNODE *, MsgnoType>& rep)
{
   std::vector<THREADNODE *> kids;
   for ( THREADNODE *k = first; k; k = k->branch )
      kids.push_back(k);
   if ( kids.size() < 2 )
      return first;

   // every message has a rank of its own, so ties are only between nodes
   // without one; keep those as they came
   std::stable_sort(kids.begin(), kids.end(),
                    [&rep](THREADNODE *a, THREADNODE *b)
                    { return rep.at(a) < rep.at(b); });

   for ( size_t n = 0; n + 1 < kids.size(); n++ )
      kids[n]->branch = kids[n + 1];
   kids.back()->branch = nullptr;
   return kids[0];
}

} // anonymous namespace

void ThreadData::OrderAndFlatten(const std::vector<MsgnoType>& rank, bool indentIfDummy)
{
   const MsgnoType count = m_nMessages;
   m_msgnos.assign(count, 0);
   m_indents.assign(count, 0);
   m_children.assign(count, 0);

   auto isLine = [count](MsgnoType num) { return num >= 1 && num <= count; };

   // every node, each before its descendants and its later siblings
   std::vector<THREADNODE *> nodes;
   {
      std::vector<THREADNODE *> stack;
      if ( m_tree )
         stack.push_back(m_tree);
      while ( !stack.empty() )
      {
         THREADNODE *node = stack.back();
         stack.pop_back();
         nodes.push_back(node);
         if ( node->branch )
            stack.push_back(node->branch);
         if ( node->next )
            stack.push_back(node->next);
      }
   }

   // bottom up: order each node's children, then give the node the rank of its
   // own message or, for a dummy, that of its first child
   std::unordered_map<THREADNODE *, MsgnoType> rep;
   rep.reserve(nodes.size());
   for ( auto it = nodes.rbegin(); it != nodes.rend(); ++it )
   {
      THREADNODE *node = *it;
      node->next = OrderSiblings(node->next, rep);

      MsgnoType r = NO_RANK;
      if ( isLine(node->num) )
         r = node->num <= rank.size() ? rank[node->num - 1] : NO_RANK;
      else if ( node->next )
         r = rep.at(node->next);
      else
         wxFAIL_MSG( "No message number found in CompareThreadNodes" );
      rep[node] = r;
   }
   m_tree = OrderSiblings(m_tree, rep);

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
