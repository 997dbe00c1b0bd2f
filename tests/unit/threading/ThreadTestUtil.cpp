// The thread trees of the threading tests written out and walked. Also
// compiled into the server test of the same area, which includes this file.
#include "ThreadTestUtil.h"

#include <algorithm>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

namespace zmtest
{

std::string TreeText(const thread_node *node)
{
   std::string text;
   for ( ; node; node = node->branch )
   {
      if ( !text.empty() )
         text += ' ';
      text += node->num ? std::to_string(node->num) : std::string("*");
      if ( node->next )
         text += "(" + TreeText(node->next) + ")";
   }
   return text;
}

namespace
{

struct Sorted
{
   unsigned long key;
   std::string text;
};

Sorted SortedNode(const THREADNODE *node)
{
   std::vector<Sorted> kids;
   for ( const THREADNODE *k = node->next; k; k = k->branch )
      kids.push_back(SortedNode(k));
   std::sort(kids.begin(), kids.end(),
             [](const Sorted& a, const Sorted& b) { return a.key < b.key; });

   Sorted s;
   s.key = node->num ? node->num : (kids.empty() ? 0 : kids.front().key);
   s.text = node->num ? std::to_string(node->num) : std::string("*");
   if ( !kids.empty() )
   {
      s.text += "(";
      for ( size_t n = 0; n < kids.size(); n++ )
         s.text += (n ? " " : "") + kids[n].text;
      s.text += ")";
   }
   return s;
}

} // anonymous namespace

std::string SortedTreeText(const thread_node *node)
{
   THREADNODE root;
   root.num = 0;
   root.sc = nullptr;
   root.branch = nullptr;
   root.next = const_cast<THREADNODE *>(node);
   const std::string text = SortedNode(&root).text;
   // without the brackets of the made-up root
   return text.size() > 2 ? text.substr(2, text.size() - 3) : std::string();
}

TreeFacts WalkTree(const thread_node *tree, size_t count)
{
   TreeFacts f;
   f.seen.assign(count + 1, 0);
   struct Item
   {
      const THREADNODE *node;
      size_t level;
   };
   std::vector<Item> stack;
   if ( tree )
      stack.push_back({ tree, 1 });
   while ( !stack.empty() )
   {
      const Item item = stack.back();
      stack.pop_back();
      const THREADNODE *n = item.node;
      if ( item.level > f.depth )
         f.depth = item.level;
      if ( item.level == 1 )
         f.roots++;
      if ( n->num == 0 )
      {
         f.dummies++;
         if ( item.level != 1 || !n->next || !n->next->branch )
            f.badDummies++;
      }
      else if ( n->num > count )
         f.outOfRange++;
      else
         f.seen[n->num]++;
      if ( n->branch )
         stack.push_back({ n->branch, item.level });
      if ( n->next )
         stack.push_back({ n->next, item.level + 1 });
   }
   return f;
}

/// Whether every msgno 1..count occurs exactly once and nothing else does.
bool EachOnce(const TreeFacts& f)
{
   if ( f.outOfRange )
      return false;
   for ( size_t m = 1; m < f.seen.size(); m++ )
   {
      if ( f.seen[m] != 1 )
         return false;
   }
   return true;
}

} // namespace zmtest
