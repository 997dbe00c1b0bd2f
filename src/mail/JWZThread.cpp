// The client side threader: the published message threading algorithm
// (containers by message id, links by references, root set, pruning, subject
// grouping) with made-up ids for duplicates, dummy records for missing parents
// and the optional cut where a reply's subject changes.
//
// Folders hold up to hundreds of thousands of messages, in chains as long as
// the folder: every walk here is a loop with its own stack, never a recursion,
// and no walk is cut short, so no message can drop out of the result.
#include "JWZThread.h"
#include "HeaderInfoList.h"
#include "ThreadParams.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#define TRACE_JWZ "jwz"

namespace
{

// the index of a container with no message anywhere down its first children
const MsgnoType NO_INDEX = 1000000000;

// ----------------------------------------------------------------------------
// ids, references and subjects
// ----------------------------------------------------------------------------

// Keys are compared as UTF-8 bytes. Written here rather than through the
// toolkit's converter: it runs for every header of the folder.
void AppendUtf8(std::string& out, const wxString& s)
{
   const wchar_t *p = s.wc_str();
   const size_t len = s.length();
   for ( size_t n = 0; n < len; n++ )
   {
      const unsigned long c = (unsigned long)p[n];
      if ( c < 0x80 )
      {
         out += (char)c;
      }
      else if ( c < 0x800 )
      {
         out += (char)(0xC0 | (c >> 6));
         out += (char)(0x80 | (c & 0x3F));
      }
      else if ( c < 0x10000 )
      {
         out += (char)(0xE0 | (c >> 12));
         out += (char)(0x80 | ((c >> 6) & 0x3F));
         out += (char)(0x80 | (c & 0x3F));
      }
      else
      {
         out += (char)(0xF0 | ((c >> 18) & 0x07));
         out += (char)(0x80 | ((c >> 12) & 0x3F));
         out += (char)(0x80 | ((c >> 6) & 0x3F));
         out += (char)(0x80 | (c & 0x3F));
      }
   }
}

// The next token from a "<" over the first "@" after it to the first ">" after
// that, searched from *pos; *pos moves past it. False when there is none.
bool NextIdToken(std::string_view text, size_t *pos, std::string_view *token)
{
   const size_t lt = text.find('<', *pos);
   if ( lt == std::string_view::npos )
      return false;
   const size_t at = text.find('@', lt + 1);
   if ( at == std::string_view::npos )
      return false;
   const size_t gt = text.find('>', at + 1);
   if ( gt == std::string_view::npos )
      return false;

   *token = text.substr(lt, gt - lt + 1);
   *pos = gt + 1;
   return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The simplified subject, a part of the subject given: reply prefixes and one
// list tag in front (in either order) are skipped. Putting the tag back in
// front of the rest and then removing a leading tag with the blanks after it,
// as list prefixes are always removed, leaves just the rest.
//
// Works on the UTF-8 bytes: every character it looks at is ASCII, and no byte
// of a multibyte character is.
std::string_view SimplifySubject(std::string_view subject, bool *reply)
{
   enum State { Start, InTag, AfterR, AfterRe, InCount, AfterCount, AfterColon };

   size_t start = 0;
   bool tagSeen = false, tagOpen = false;
   bool isReply = false;
   char countEnd = 0;
   State state = Start;

   const size_t len = subject.length();
   bool stop = false;
   for ( size_t i = 0; i < len && !stop; i++ )
   {
      const char ch = subject[i];
      switch ( state )
      {
         case Start:
            if ( ch == 'r' || ch == 'R' )
            {
               state = AfterR;
               start = i;
            }
            else if ( tagSeen )
               stop = true;
            else if ( IsBlank(ch) )
               start = i + 1;
            else if ( ch == '[' )
            {
               start = i + 1;
               state = InTag;
               tagSeen = tagOpen = true;
            }
            else
               stop = true;
            break;

         case InTag:
            start = i + 1;
            if ( ch == ']' )
            {
               tagOpen = false;
               while ( i + 1 < len && IsBlank(subject[i + 1]) )
                  i++;
               start = i + 1;
               state = Start;
            }
            break;

         case AfterR:
            if ( ch == 'e' || ch == 'E' )
               state = AfterRe;
            else
               stop = true;
            break;

         case AfterRe:
            if ( ch == '(' || ch == '[' )
            {
               countEnd = ch == '(' ? ')' : ']';
               state = InCount;
            }
            else if ( ch == ':' )
               state = AfterColon;
            else
               stop = true;
            break;

         case InCount:
            if ( ch == countEnd )
               state = AfterCount;
            else if ( ch < '0' || ch > '9' )
               stop = true;
            break;

         case AfterCount:
            if ( ch == ':' )
               state = AfterColon;
            else
               stop = true;
            break;

         case AfterColon:
            if ( IsBlank(ch) )
            {
               isReply = true;
               start = i + 1;
               state = Start;
            }
            else
               stop = true;
            break;
      }
   }

   if ( reply )
      *reply = isReply;

   // a tag without its "]" is removed with everything after it
   if ( tagOpen )
      return std::string_view();

   // the rest never begins with "[" without a tag seen: that starts one
   std::string_view rest = subject.substr(std::min(start, len));
   while ( tagSeen && !rest.empty() && IsBlank(rest[0]) )
      rest.remove_prefix(1);
   return rest;
}

// ----------------------------------------------------------------------------
// the records
// ----------------------------------------------------------------------------

struct Threadable
{
   const HeaderInfo *header = nullptr;
   MsgnoType index = 0;
   MsgnoType order = 0, indent = 0;
   bool dummy = false;
   Threadable *next = nullptr;
   Threadable *child = nullptr;

   // made once, parts of text (or of a made-up id): the threader only reads them
   std::string_view id;
   std::vector<std::string_view> refs;

   thread_node *node = nullptr;

   /// Reads the header's fields: id, references and the subject.
   void Read();

   std::string_view Subject()
   {
      if ( !m_subjectMade )
      {
         m_subjectMade = true;
         m_subject = SimplifySubject(m_subjectText, &m_reply);
      }
      return m_subject;
   }

   bool IsReply()
   {
      Subject();
      return m_reply;
   }

   /// A dummy standing for the missing parent of this one.
   void MakeDummyOf(Threadable *from)
   {
      header = from->header;
      index = from->index;
      dummy = true;
      m_subject = from->Subject();
      m_reply = from->IsReply();
      m_subjectMade = true;
   }

private:
   // the UTF-8 of the header's id, references, in-reply-to and subject
   std::string m_text;
   std::string m_madeUpId;
   std::string_view m_subjectText, m_subject;
   bool m_subjectMade = false;
   bool m_reply = false;
};

void Threadable::Read()
{
   std::string_view idText, refsText, replyText;
   if ( header )
   {
      const wxString *fields[] = { &header->GetId(), &header->GetReferences(),
                                   &header->GetInReplyTo(), &header->GetSubject() };
      size_t ends[4];
      size_t total = 0;
      for ( const wxString *f : fields )
         total += f->length();
      m_text.reserve(total + total / 8);
      for ( size_t n = 0; n < 4; n++ )
      {
         AppendUtf8(m_text, *fields[n]);
         ends[n] = m_text.length();
      }
      const std::string_view all(m_text);
      idText = all.substr(0, ends[0]);
      refsText = all.substr(ends[0], ends[1] - ends[0]);
      replyText = all.substr(ends[1], ends[2] - ends[1]);
      m_subjectText = all.substr(ends[2]);
   }

   size_t pos = 0;
   if ( !NextIdToken(idText, &pos, &id) )
   {
      // an id of its own that no reference can name (it has no "@")
      char buf[64];
      std::snprintf(buf, sizeof(buf), "<emptyId:%p>", static_cast<void *>(this));
      m_madeUpId = buf;
      id = m_madeUpId;
   }

   // Each id once, at its last place; the last one is the parent. The two
   // headers are scanned apart, so that an unclosed id at the end of one
   // cannot swallow the other's.
   std::string_view token;
   for ( std::string_view text : { refsText, replyText } )
   {
      pos = 0;
      while ( NextIdToken(text, &pos, &token) )
         refs.push_back(token);
   }

   if ( refs.size() < 2 )
      return;

   // from the end: keep the first seen of each, then put them back in order
   std::vector<std::string_view> kept;
   kept.reserve(refs.size());
   if ( refs.size() <= 32 )
   {
      for ( auto it = refs.rbegin(); it != refs.rend(); ++it )
      {
         if ( std::find(kept.begin(), kept.end(), *it) == kept.end() )
            kept.push_back(*it);
      }
   }
   else
   {
      std::unordered_set<std::string_view> seen;
      seen.reserve(refs.size());
      for ( auto it = refs.rbegin(); it != refs.rend(); ++it )
      {
         if ( seen.insert(*it).second )
            kept.push_back(*it);
      }
   }
   refs.assign(kept.rbegin(), kept.rend());
}

struct Container
{
   Threadable *t = nullptr;
   Container *parent = nullptr;        // null at the root level
   Container *child = nullptr, *last = nullptr;
   Container *next = nullptr, *prev = nullptr;
   size_t serial = 0;
   // when boundValid, no child has a bigger index
   MsgnoType childBound = 0;
   bool boundValid = false;

   bool HasMessage() const { return t && !t->dummy; }
};

MsgnoType GetIndex(const Container *c)
{
   for ( ; c; c = c->child )
   {
      if ( c->t )
         return c->t->index;
   }
   return NO_INDEX;
}

// ----------------------------------------------------------------------------
// Threader
// ----------------------------------------------------------------------------

class Threader
{
public:
   explicit Threader(const ThreadParams& params)
      : m_gather(params.gatherSubjects),
        m_break(params.breakThreads),
        m_indentDummies(params.indentIfDummy)
   {
   }

   /// Threads the input list; the first root of the result, null for none.
   Threadable *Thread(Threadable *list);

private:
   Container *NewContainer(Threadable *t)
   {
      m_containers.emplace_back();
      Container *c = &m_containers.back();
      c->t = t;
      c->serial = m_containers.size() - 1;
      return c;
   }

   Threadable *NewDummy(Threadable *from)
   {
      m_dummies.emplace_back();
      Threadable *d = &m_dummies.back();
      d->MakeDummyOf(from);
      return d;
   }

   Container *Lookup(std::string_view id)
   {
      auto it = m_idTable.find(id);
      if ( it != m_idTable.end() )
         return it->second;
      Container *c = NewContainer(nullptr);
      m_idTable.emplace(id, c);
      return c;
   }

   // the container whose children the list of c is: its parent or the root
   Container *Owner(const Container *c) { return c->parent ? c->parent : m_root; }
   Container *ParentFor(Container *owner) { return owner == m_root ? nullptr : owner; }

   // list operations; every change of a list of children goes through them
   void LinkFront(Container *owner, Container *c);
   void InsertBefore(Container *owner, Container *before, Container *c);
   void Detach(Container *owner, Container *c);
   void SetChildren(Container *owner, const std::vector<Container *>& kids);
   std::vector<Container *> TakeChildren(Container *owner);

   /// Whether x lies anywhere below y: walks up from x and down from y in
   /// turns, so it costs the smaller of x's depth and y's subtree.
   bool IsBelow(const Container *x, const Container *y);

   bool AddAsChild(Container *owner, Container *c);

   void BuildContainer(Threadable *t);
   void FindRootSet();
   void PruneEmptyContainers();
   void PruneLevel(Container *owner);
   void BreakThreads();
   bool PruneDummy(Container *dummy);
   void GatherSubjects();
   void Place(Container *owner, Container *c);
   Threadable *Flush();

   std::string_view KeyOf(Container *c)
   {
      if ( c->t )
         return c->t->Subject();
      if ( c->child && c->child->t )
         return c->child->t->Subject();
      return std::string_view();
   }

   std::deque<Container> m_containers;
   std::deque<Threadable> m_dummies;
   Container *m_root = nullptr;
   std::unordered_map<std::string_view, Container *> m_idTable;
   unsigned long m_bogusIdCount = 0;
   // the made-up ids, kept where the table's keys can point at them
   std::deque<std::string> m_bogusIds;

   const bool m_gather, m_break, m_indentDummies;

   std::vector<const Container *> m_walk;
};

void Threader::LinkFront(Container *owner, Container *c)
{
   c->parent = ParentFor(owner);
   c->prev = nullptr;
   c->next = owner->child;
   if ( owner->child )
      owner->child->prev = c;
   else
      owner->last = c;
   owner->child = c;
   owner->boundValid = false;
}

void Threader::InsertBefore(Container *owner, Container *before, Container *c)
{
   if ( !before )
   {
      c->prev = owner->last;
      c->next = nullptr;
      if ( owner->last )
         owner->last->next = c;
      else
         owner->child = c;
      owner->last = c;
   }
   else
   {
      c->next = before;
      c->prev = before->prev;
      if ( before->prev )
         before->prev->next = c;
      else
         owner->child = c;
      before->prev = c;
   }
   c->parent = ParentFor(owner);
}

void Threader::Detach(Container *owner, Container *c)
{
   if ( c->prev )
      c->prev->next = c->next;
   else
      owner->child = c->next;
   if ( c->next )
      c->next->prev = c->prev;
   else
      owner->last = c->prev;
   c->next = c->prev = nullptr;
   c->parent = nullptr;
}

void Threader::SetChildren(Container *owner, const std::vector<Container *>& kids)
{
   Container *parent = ParentFor(owner);
   Container *prev = nullptr;
   for ( Container *k : kids )
   {
      k->parent = parent;
      k->prev = prev;
      if ( prev )
         prev->next = k;
      prev = k;
   }
   if ( prev )
      prev->next = nullptr;
   owner->child = kids.empty() ? nullptr : kids.front();
   owner->last = prev;
   owner->boundValid = false;
}

std::vector<Container *> Threader::TakeChildren(Container *owner)
{
   std::vector<Container *> kids;
   for ( Container *k = owner->child; k; k = k->next )
      kids.push_back(k);
   SetChildren(owner, {});
   for ( Container *k : kids )
   {
      k->parent = nullptr;
      k->next = k->prev = nullptr;
   }
   return kids;
}

bool Threader::IsBelow(const Container *x, const Container *y)
{
   if ( x == y )
      return false;

   const Container *up = x->parent;
   m_walk.clear();
   if ( y->child )
      m_walk.push_back(y->child);
   for ( ;; )
   {
      if ( !up )
         return false;
      if ( up == y )
         return true;
      up = up->parent;

      if ( m_walk.empty() )
         return false;
      const Container *d = m_walk.back();
      m_walk.pop_back();
      if ( d == x )
         return true;
      if ( d->next )
         m_walk.push_back(d->next);
      if ( d->child )
         m_walk.push_back(d->child);
   }
}

bool Threader::AddAsChild(Container *owner, Container *c)
{
   wxCHECK_MSG( c->t, false, "No threadable in ThreadContainer::addAsChild()" );
   if ( owner != m_root && IsBelow(owner, c) )
   {
      wxFAIL_MSG( "Adding our own parent as a child !" );
      return false;
   }

   // before the first child with a bigger index; when none can have one (the
   // usual case, children come in ascending order) that is the end
   const MsgnoType index = c->t->index;
   if ( !owner->boundValid )
   {
      owner->childBound = 0;
      for ( const Container *k = owner->child; k; k = k->next )
         owner->childBound = std::max(owner->childBound, GetIndex(k));
      owner->boundValid = true;
   }

   Container *before = nullptr;
   if ( owner->childBound > index )
   {
      before = owner->child;
      while ( before && GetIndex(before) <= index )
         before = before->next;
   }
   InsertBefore(owner, before, c);
   owner->childBound = std::max(owner->childBound, index);
   return true;
}

void Threader::BuildContainer(Threadable *t)
{
   Container *c;
   auto it = m_idTable.find(t->id);
   if ( it != m_idTable.end() && it->second->t )
   {
      // a duplicate id: the later message keeps it
      m_bogusIds.push_back("<bogusId:" + std::to_string(m_bogusIdCount++) + ">");
      t->id = m_bogusIds.back();
      c = NewContainer(t);
      m_idTable.emplace(m_bogusIds.back(), c);
   }
   else if ( it != m_idTable.end() )
   {
      c = it->second;
      c->t = t;
   }
   else
   {
      c = NewContainer(t);
      m_idTable.emplace(t->id, c);
   }

   // the references make a chain, each one the parent of the next, unless that
   // would move a container already placed or close a loop
   Container *prev = nullptr;
   for ( std::string_view ref : t->refs )
   {
      Container *rc = Lookup(ref);
      if ( prev && !rc->parent && prev != rc &&
           !IsBelow(prev, rc) && !IsBelow(rc, prev) )
         LinkFront(prev, rc);
      prev = rc;
   }

   Container *candidate = prev;
   if ( candidate && (candidate == c || IsBelow(candidate, c)) )
      candidate = nullptr;

   if ( c->parent )
   {
      if ( c->parent == candidate )
         return;
      Detach(c->parent, c);
   }

   if ( candidate )
      LinkFront(candidate, c);
}

void Threader::FindRootSet()
{
   wxLogTrace(TRACE_JWZ, "Entering Threader::findRootSet()");

   m_root = NewContainer(nullptr);

   struct Root
   {
      MsgnoType index;
      size_t serial;
      Container *c;
   };
   std::vector<Root> roots;
   for ( Container& c : m_containers )
   {
      if ( &c != m_root && !c.parent )
         roots.push_back({ GetIndex(&c), c.serial, &c });
   }

   // by ascending index; among equal ones the later found first
   std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b)
             { return a.index != b.index ? a.index < b.index : a.serial > b.serial; });

   std::vector<Container *> kids;
   kids.reserve(roots.size());
   for ( const Root& r : roots )
      kids.push_back(r.c);
   SetChildren(m_root, kids);
}

// Prunes the list of children of owner, whose own children are pruned already.
void Threader::PruneLevel(Container *owner)
{
   const bool rootLevel = owner == m_root;

   std::vector<Container *> pending;
   for ( Container *k = owner->last; k; k = k->prev )
      pending.push_back(k);

   std::vector<Container *> kept;
   while ( !pending.empty() )
   {
      Container *c = pending.back();
      pending.pop_back();

      if ( !c->HasMessage() && !c->child )
         continue;                              // dropped

      if ( c->HasMessage() || (rootLevel && c->child != c->last) )
      {
         kept.push_back(c);
         continue;
      }

      // an empty container stands aside for its children, which are looked
      // at again in its place
      for ( Container *k = c->last; k; k = k->prev )
         pending.push_back(k);
   }

   SetChildren(owner, kept);
}

void Threader::PruneEmptyContainers()
{
   // children before their parents: every container after its descendants
   std::vector<Container *> order;
   std::vector<Container *> stack;
   stack.push_back(m_root);
   while ( !stack.empty() )
   {
      Container *c = stack.back();
      stack.pop_back();
      order.push_back(c);
      for ( Container *k = c->child; k; k = k->next )
         stack.push_back(k);
   }

   for ( auto it = order.rbegin(); it != order.rend(); ++it )
   {
      if ( (*it)->child )
         PruneLevel(*it);
   }
}

// A dummy that lost a child: gone when it has none left, replaced by its child
// when one is left (and below the root level by its children in any case).
// True when it is gone.
bool Threader::PruneDummy(Container *dummy)
{
   Container *owner = Owner(dummy);
   if ( !dummy->child )
   {
      Detach(owner, dummy);
      return true;
   }
   if ( owner == m_root && dummy->child != dummy->last )
      return false;

   Container *after = dummy->next;
   std::vector<Container *> kids = TakeChildren(dummy);
   Detach(owner, dummy);
   for ( Container *k : kids )
      InsertBefore(owner, after, k);
   owner->boundValid = false;
   return true;
}

void Threader::BreakThreads()
{
   wxLogTrace(TRACE_JWZ, "Entering BreakThreads");

   // Those cut off join the root set at the end, in index order: among the
   // roots they would only be visited again, with nothing left to cut.
   std::vector<Container *> cut;

   // depth first; each level keeps the next sibling to visit, taken before the
   // visit of the one before it, and where its list ends
   struct Level
   {
      Container *next;
      Container *end;
   };
   std::vector<Level> levels;
   levels.push_back({ m_root->child, nullptr });
   while ( !levels.empty() )
   {
      Container *c = levels.back().next;
      if ( !c || c == levels.back().end )
      {
         levels.pop_back();
         continue;
      }
      levels.back().next = c->next;

      Container *parent = c->parent;
      if ( !c->t )
      {
         wxFAIL_MSG( "No threadable in Threader::breakThreads()" );
      }
      else if ( parent && !parent->t )
      {
         wxFAIL_MSG( "No parent's threadable in Threader::breakThreads()" );
      }
      else if ( parent && c->t->Subject() != parent->t->Subject() )
      {
         Detach(parent, c);
         cut.push_back(c);
         Container *after = parent->next;
         // the siblings still to visit took the dummy's place: the visit of
         // this level ends where the dummy's list ended
         if ( parent->t->dummy && PruneDummy(parent) )
            levels.back().end = after;
      }

      levels.push_back({ c->child, nullptr });
   }

   std::stable_sort(cut.begin(), cut.end(), [](const Container *a, const Container *b)
                    { return a->t->index < b->t->index; });
   Container *pos = m_root->child;
   for ( Container *c : cut )
   {
      while ( pos && GetIndex(pos) <= c->t->index )
         pos = pos->next;
      InsertBefore(m_root, pos, c);
   }
   m_root->boundValid = false;

   wxLogTrace(TRACE_JWZ, "Leaving BreakThreads");
}

// Puts c under owner; a dummy brings its children instead, so that no dummy
// ever stands below another container.
void Threader::Place(Container *owner, Container *c)
{
   std::vector<Container *> kids;
   if ( c->HasMessage() )
      kids.push_back(c);
   else
      kids = TakeChildren(c);

   for ( Container *k : kids )
   {
      // refused only when the links were already broken: keep the message
      // shown as a thread of its own rather than lose it
      if ( !AddAsChild(owner, k) )
         AddAsChild(m_root, k);
   }
}

void Threader::GatherSubjects()
{
   wxLogTrace(TRACE_JWZ, "Entering GatherSubjects");

   size_t rootCount = 0;
   for ( Container *c = m_root->child; c; c = c->next )
      rootCount++;

   // A dummy counts as holding no message: it stands for a missing one, and
   // treating it as a message would nest a new dummy above it for every
   // further thread of the same subject.
   std::unordered_map<std::string_view, Container *> table;
   table.reserve(2 * rootCount);

   wxLogTrace(TRACE_JWZ, "Entering collectSubjects");
   {
      std::vector<Container *> stack;
      if ( m_root->child )
         stack.push_back(m_root->child);
      while ( !stack.empty() )
      {
         Container *c = stack.back();
         stack.pop_back();
         if ( c->next )
            stack.push_back(c->next);

         const std::string_view key = KeyOf(c);
         if ( key.empty() )
            continue;

         auto it = table.find(key);
         if ( it == table.end() )
         {
            table.emplace(key, c);
         }
         else
         {
            Container *old = it->second;
            if ( (!c->HasMessage() && old->HasMessage()) ||
                 (c->HasMessage() && old->HasMessage() &&
                  old->t->IsReply() && !c->t->IsReply()) )
               it->second = c;
         }

         if ( c->child )
            stack.push_back(c->child);
      }
   }
   wxLogTrace(TRACE_JWZ, "Leaving collectSubjects");

   if ( table.empty() )
   {
      wxLogTrace(TRACE_JWZ, "Leaving GatherSubjects");
      return;
   }

   // the root each container's thread hangs from, kept current as threads join
   // (a root joined to another points to that one's root)
   const size_t known = m_containers.size();
   std::vector<size_t> top(known), joined(known);
   for ( size_t n = 0; n < known; n++ )
      joined[n] = n;
   {
      std::vector<Container *> stack;
      for ( Container *r = m_root->child; r; r = r->next )
      {
         stack.push_back(r);
         while ( !stack.empty() )
         {
            Container *c = stack.back();
            stack.pop_back();
            top[c->serial] = r->serial;
            for ( Container *k = c->child; k; k = k->next )
               stack.push_back(k);
         }
      }
   }
   auto rootOf = [&joined](size_t n)
   {
      size_t r = n;
      while ( joined[r] != r )
         r = joined[r];
      while ( joined[n] != r )
      {
         const size_t up = joined[n];
         joined[n] = r;
         n = up;
      }
      return r;
   };

   Container *next;
   for ( Container *c = m_root->child; c; c = next )
   {
      next = c->next;

      const std::string_view key = KeyOf(c);
      if ( key.empty() )
         continue;
      auto it = table.find(key);
      if ( it == table.end() )
         continue;
      Container *old = it->second;
      if ( old == c )
         continue;
      const size_t oldRoot = rootOf(top[old->serial]);
      if ( oldRoot == c->serial )
         continue;                              // old lies below c

      Detach(m_root, c);
      joined[c->serial] = oldRoot;

      if ( !old->HasMessage() )
      {
         Place(old, c);
      }
      else if ( c->HasMessage() && c->t->IsReply() && !old->t->IsReply() )
      {
         Place(old, c);
      }
      else if ( old->parent )
      {
         Place(old->parent, c);
      }
      else
      {
         // two real messages of the same subject at the root: a dummy above
         // both, taking the header of the earlier one
         Container *n = NewContainer(old->t);
         SetChildren(n, TakeChildren(old));
         old->t = nullptr;

         std::vector<Container *> kids;
         kids.push_back(n);
         if ( c->HasMessage() )
            kids.insert(c->t->index < n->t->index ? kids.begin() : kids.end(), c);
         SetChildren(old, kids);
         if ( !c->HasMessage() )
            Place(old, c);
         old->t = NewDummy(old->child->t);
      }
   }

   wxLogTrace(TRACE_JWZ, "Leaving GatherSubjects");
}

Threadable *Threader::Flush()
{
   Container *first = m_root->child;
   if ( !first )
      return nullptr;

   MsgnoType order = 0;
   struct Item
   {
      Container *c;
      MsgnoType indent;
   };
   std::vector<Item> stack;
   stack.push_back({ first, 0 });
   while ( !stack.empty() )
   {
      const Item item = stack.back();
      stack.pop_back();
      Container *c = item.c;
      Threadable *t = c->t;
      if ( !t )
      {
         // cannot happen after pruning; the messages below still go on
         wxFAIL_MSG( "No threadable in ThreadContainer::flush()" );
         continue;
      }

      t->child = c->child ? c->child->t : nullptr;
      t->next = c->next ? c->next->t : nullptr;
      if ( !t->dummy )
      {
         t->order = order++;
         t->indent = item.indent;
      }

      if ( c->next )
         stack.push_back({ c->next, item.indent });
      if ( c->child )
      {
         const bool deeper = !t->dummy || m_indentDummies;
         stack.push_back({ c->child, item.indent + (deeper ? 1 : 0) });
      }
   }

   return first->t;
}

Threadable *Threader::Thread(Threadable *list)
{
   size_t count = 0;
   for ( Threadable *t = list; t; t = t->next )
      count++;
   for ( Threadable *t = list; t; t = t->next )
   {
      if ( t->child )
         wxFAIL_MSG( "Bad input list in Threader::thread()" );
      if ( t->index >= count )
         wxFAIL_MSG( "Too big in Threader::thread()" );
      if ( t->dummy )
         wxFAIL_MSG( "Dummy message in Threader::thread()" );
   }

   m_idTable.reserve(2 * count);
   for ( Threadable *t = list; t; t = t->next )
      BuildContainer(t);

   FindRootSet();
   m_idTable = {};

   PruneEmptyContainers();

   for ( Container *c = m_root->child; c; c = c->next )
   {
      if ( !c->t && c->child && c->child->t )
         c->t = NewDummy(c->child->t);
   }

   if ( m_break )
      BreakThreads();
   if ( m_gather )
      GatherSubjects();

   return Flush();
}

// One record per index, the last index first.
std::vector<Threadable> BuildThreadableList(const HeaderInfoList *hilp)
{
   wxLogTrace(TRACE_JWZ, "Entering BuildThreadableList");

   const MsgnoType count = hilp->Count();
   std::vector<Threadable> list(count);
   for ( MsgnoType n = 0; n < count; n++ )
   {
      Threadable& t = list[n];
      t.header = hilp->GetItemByIndex(n);
      t.index = n;
      t.next = n ? &list[n - 1] : nullptr;
      t.Read();
   }

   wxLogTrace(TRACE_JWZ, "Leaving BuildThreadableList");
   return list;
}

// The tree of threadables as c-client's nodes: each node after the nodes of its
// first child and its next sibling.
thread_node *ConvertToNodes(Threadable *first)
{
   std::vector<Threadable *> order;
   std::vector<Threadable *> stack;
   if ( first )
      stack.push_back(first);
   while ( !stack.empty() )
   {
      Threadable *t = stack.back();
      stack.pop_back();
      order.push_back(t);
      if ( t->next )
         stack.push_back(t->next);
      if ( t->child )
         stack.push_back(t->child);
   }

   for ( auto it = order.rbegin(); it != order.rend(); ++it )
   {
      Threadable *t = *it;
      t->node = ThreadData::NewNode(t->dummy ? 0 : t->index + 1,
                                    t->child ? t->child->node : nullptr,
                                    t->next ? t->next->node : nullptr);
   }

   return first ? first->node : nullptr;
}

} // anonymous namespace

wxString JWZSimplifySubject(const wxString& subject, bool *reply)
{
   std::string text;
   AppendUtf8(text, subject);
   const std::string_view simple = SimplifySubject(text, reply);
   return wxString::FromUTF8(simple.data(), simple.length());
}

void JWZThreadMessages(const ThreadParams& params, const HeaderInfoList *hilp,
                       ThreadData *thrData)
{
   wxCHECK_RET( hilp && thrData, "JWZThreadMessages needs a listing and thread data" );

   wxLogTrace(TRACE_JWZ, "Entering JWZThreadMessages");

   thrData->KillTree();

   std::vector<Threadable> list = BuildThreadableList(hilp);
   if ( !list.empty() )
   {
      Threader threader(params);
      Threadable *first = threader.Thread(&list.back());
      thrData->m_tree = ConvertToNodes(first);
   }

   wxLogTrace(TRACE_JWZ, "Leaving JWZThreadMessages");
}
