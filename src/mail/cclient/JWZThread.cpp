// The client side threader: the published message threading algorithm
// (containers by message id, links by references, root set, pruning, subject
// grouping) with made-up ids for duplicates, dummy records for missing parents
// and the optional cut where a reply's subject changes.
//
// Folders hold up to hundreds of thousands of messages, in chains as long as
// the folder: every walk here is a loop with its own stack, never a recursion,
// and no walk is cut short, so no message can drop out of the result.
//
// It runs over the whole folder each time the listing is threaded, and most of
// its time goes to fetching memory: ids and subjects are read in place from
// the listing's text, once, and turned into numbers while they are at hand;
// the containers are small, in blocks, and hold what the threader asks of
// their message; the tree is made in one block owned by the thread data.
#include "JWZThread.h"
#include "HeaderInfoList.h"
#include "ThreadParams.h"
#include "mail/NetWait.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#define TRACE_JWZ "jwz"

namespace
{

// the ids and subjects are read in place, as the UTF-8 the listing keeps:
// bytes are equal where the characters are, and every byte the threader looks
// at is ASCII, which the bytes of other characters never are
typedef std::string_view Text;

Text TextOf(const HeaderInfo *header, HeaderInfo::TextField which)
{
   return header->GetTextUTF8(which);
}

// the index of a container with no message anywhere down its first children
const MsgnoType NO_INDEX = 1000000000;

// ----------------------------------------------------------------------------
// ids, references and subjects
// ----------------------------------------------------------------------------

// A hash of the characters, four of them to a word (by their low 16 bits) in
// two lanes; equal hashes are still compared in full.
uint64_t HashText(Text s)
{
   const uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
   auto word = [](const char *p, size_t n)
   {
      uint64_t w = 0;
      for ( size_t i = 0; i < n; i++ )
         w |= (uint64_t)(unsigned char)p[i] << (16 * i);
      return w;
   };

   const char *p = s.data();
   size_t n = s.length();
   uint64_t a = n * k1, b = k2;
   for ( ; n >= 8; n -= 8, p += 8 )
   {
      a = (a ^ word(p, 4)) * k1;
      b = (b ^ word(p + 4, 4)) * k2;
   }
   if ( n >= 4 )
   {
      a = (a ^ word(p, 4)) * k1;
      n -= 4;
      p += 4;
   }
   b = (b ^ word(p, n)) * k2;

   uint64_t h = a ^ (b >> 32 | b << 32);
   h ^= h >> 33;
   h *= 0xFF51AFD7ED558CCDull;
   h ^= h >> 33;
   h *= 0xC4CEB9FE1A85EC53ull;
   h ^= h >> 33;
   return h;
}

// A part of the listing's text with its hash.
struct Key
{
   Text text;
   uint64_t hash;

   bool operator==(const Key& o) const { return hash == o.hash && text == o.text; }
};

Key MakeKey(Text s) { return Key{ s, HashText(s) }; }

typedef uint32_t Num;
const Num NO_NUM = UINT32_MAX;

// Numbers for texts, 0, 1, 2... in the order they are first seen: open
// addressing over a power of two, each slot holding the number and a part of
// the hash that tells most other texts apart without looking at them.
class TextNumbers
{
public:
   explicit TextNumbers(size_t expected)
   {
      size_t size = 16;
      while ( size < 2 * expected )
         size *= 2;
      m_slots.assign(size, 0);
      m_keys.reserve(expected);
   }

   /// The number of the text, a new one when it was not seen yet.
   Num Number(const Key& key, bool *added)
   {
      const uint64_t tag = key.hash >> 32;
      const size_t mask = m_slots.size() - 1;
      size_t i = key.hash & mask;
      for ( ; m_slots[i]; i = (i + 1) & mask )
      {
         const uint64_t slot = m_slots[i];
         Key& known = m_keys[(slot & 0xFFFFFFFF) - 1];
         if ( (slot >> 32) == tag && known == key )
         {
            // the same text where it was seen last: the next time the text
            // comes, that one is the more likely to be at hand
            known.text = key.text;
            *added = false;
            return (Num)(slot & 0xFFFFFFFF) - 1;
         }
      }

      *added = true;
      m_keys.push_back(key);
      m_slots[i] = (tag << 32) | m_keys.size();
      if ( 2 * m_keys.size() > m_slots.size() )
         Grow();
      return (Num)m_keys.size() - 1;
   }

   size_t Count() const { return m_keys.size(); }

   /// Asks the processor for the place of the text ahead of Number().
   void Prefetch(const Key& key) const
      { __builtin_prefetch(&m_slots[key.hash & (m_slots.size() - 1)]); }

private:
   void Grow()
   {
      m_slots.assign(2 * m_slots.size(), 0);
      const size_t mask = m_slots.size() - 1;
      for ( size_t n = 0; n < m_keys.size(); n++ )
      {
         size_t i = m_keys[n].hash & mask;
         while ( m_slots[i] )
            i = (i + 1) & mask;
         m_slots[i] = ((m_keys[n].hash >> 32) << 32) | (n + 1);
      }
   }

   std::vector<uint64_t> m_slots;          // 0 for a free one
   std::vector<Key> m_keys;
};

// The next token from a "<" over the first "@" after it to the first ">" after
// that, searched from *pos; *pos moves past it. False when there is none.
bool NextIdToken(Text text, size_t *pos, Text *token)
{
   // by hand: the spans are short, too short for the library's searches
   const char *p = text.data();
   const size_t len = text.length();
   size_t i = *pos;
   while ( i < len && p[i] != '<' )
      i++;
   const size_t lt = i;
   while ( i < len && p[i] != '@' )
      i++;
   while ( i < len && p[i] != '>' )
      i++;
   if ( i >= len )
      return false;

   *token = text.substr(lt, i - lt + 1);
   *pos = i + 1;
   return true;
}

template <typename Char>
bool IsBlank(Char c) { return c == ' ' || c == '\t'; }

// The simplified subject, a part of the subject given: reply prefixes and one
// list tag in front (in either order) are skipped. Putting the tag back in
// front of the rest and then removing a leading tag with the blanks after it,
// as list prefixes are always removed, leaves just the rest.
//
// Every character it looks at is ASCII, so it is the same over the bytes of
// the subject and over its characters.
// Over the wide characters of a string as over the bytes of the listing's
// texts.
template <typename Char>
std::basic_string_view<Char> SimplifySubject(std::basic_string_view<Char> subject,
                                             bool *reply)
{
   enum State { Start, InTag, AfterR, AfterRe, InCount, AfterCount, AfterColon };

   size_t start = 0;
   bool tagSeen = false, tagOpen = false;
   bool isReply = false;
   Char countEnd = 0;
   State state = Start;

   const size_t len = subject.length();
   bool stop = false;
   for ( size_t i = 0; i < len && !stop; i++ )
   {
      const Char ch = subject[i];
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
      return std::basic_string_view<Char>();

   // the rest never begins with "[" without a tag seen: that starts one
   std::basic_string_view<Char> rest = subject.substr(std::min(start, len));
   while ( tagSeen && !rest.empty() && IsBlank(rest[0]) )
      rest.remove_prefix(1);
   return rest;
}

// ----------------------------------------------------------------------------
// the records
// ----------------------------------------------------------------------------

// One message of the listing as read: its id and references as numbers of ids,
// its simplified subject as a number of subjects (0 for an empty one).
struct Threadable
{
   uint32_t index = 0;
   // NO_NUM for a message without usable id: it gets one of its own
   // ("<emptyId:%p>") that has no "@", so that no reference can name it
   Num id = NO_NUM;
   Num subject = 0;
   // the references are refs[refBegin, refEnd) of the list
   uint32_t refBegin = 0, refEnd = 0;
   bool reply = false;
};

// The threadables of a listing, the last index first, and their references.
class ThreadableList
{
public:
   /// Reads the listing's ids and references, and with subjects set its
   /// subjects too.
   ThreadableList(const HeaderInfoList *hilp, bool subjects);

   std::vector<Threadable> items;
   std::vector<Num> refs;
   size_t idCount = 0;

private:
   // The tables of numbers are too big to stay in the cache, and waiting for
   // each place in them in turn took most of the time: the texts of a batch of
   // messages are found first and their places fetched ahead, then numbered.
   struct Scanned
   {
      Threadable *t;
      bool hasId, hasSubject;
      // the id is keys[keysBegin] when there is one, the references follow
      size_t keysBegin, keysEnd;
      Key subject;
   };

   void Scan(Threadable& t, const HeaderInfo *header, bool subjects);
   void Number(const Scanned& s);

   TextNumbers m_ids, m_subjects;
   std::vector<Scanned> m_batch;
   std::vector<Key> m_keys;
   // per id, the last message that named it among its references
   std::vector<uint32_t> m_namedBy;
   std::vector<Num> m_kept;
};

ThreadableList::ThreadableList(const HeaderInfoList *hilp, bool subjects)
   : m_ids(hilp->Count()), m_subjects(subjects ? hilp->Count() / 2 : 0)
{
   wxLogTrace(TRACE_JWZ, "Entering BuildThreadableList");

   const MsgnoType count = hilp->Count();
   const MsgnoType BATCH = 16;
   items.resize(count);
   refs.reserve(2 * (size_t)count);
   m_namedBy.reserve(count + count / 4);
   for ( MsgnoType first = 0; first < count; first += BATCH )
   {
      m_batch.clear();
      m_keys.clear();
      const MsgnoType end = std::min(count, first + BATCH);
      // the window keeps turning meanwhile; a cancelled open closes the folder
      // once the threads are made
      NetWait_Busy();
      for ( MsgnoType n = first; n < end; n++ )
      {
         Threadable& t = items[count - 1 - n];
         t.index = (uint32_t)n;
         Scan(t, hilp->GetItemByIndex(n), subjects);
      }
      for ( const Scanned& s : m_batch )
         Number(s);
   }
   idCount = m_ids.Count();

   wxLogTrace(TRACE_JWZ, "Leaving BuildThreadableList");
}

void ThreadableList::Scan(Threadable& t, const HeaderInfo *header, bool subjects)
{
   Text idText, refsText, replyText, subject;
   if ( header )
   {
      idText = TextOf(header, HeaderInfo::Text_Id);
      refsText = TextOf(header, HeaderInfo::Text_References);
      replyText = TextOf(header, HeaderInfo::Text_InReplyTo);
      subject = TextOf(header, HeaderInfo::Text_Subject);
   }

   Scanned s;
   s.t = &t;
   s.keysBegin = m_keys.size();

   size_t pos = 0;
   Text token;
   s.hasId = NextIdToken(idText, &pos, &token);
   if ( s.hasId )
      m_keys.push_back(MakeKey(token));

   // The two headers are scanned apart, so that an unclosed id at the end of
   // one cannot swallow the other's. An id right after the same one (as the
   // in-reply-to of most replies is their last reference) would only take its
   // place: it is left out at once.
   Text last;
   for ( Text text : { refsText, replyText } )
   {
      pos = 0;
      while ( NextIdToken(text, &pos, &token) )
      {
         if ( token != last )
            m_keys.push_back(MakeKey(token));
         last = token;
      }
   }
   s.keysEnd = m_keys.size();
   for ( size_t n = s.keysBegin; n < s.keysEnd; n++ )
      m_ids.Prefetch(m_keys[n]);

   s.hasSubject = false;
   if ( subjects )
   {
      const Text simple = SimplifySubject(subject, &t.reply);
      s.hasSubject = !simple.empty();
      if ( s.hasSubject )
      {
         s.subject = MakeKey(simple);
         m_subjects.Prefetch(s.subject);
      }
   }

   m_batch.push_back(s);
}

void ThreadableList::Number(const Scanned& s)
{
   Threadable& t = *s.t;
   bool added;
   size_t k = s.keysBegin;
   if ( s.hasId )
   {
      t.id = m_ids.Number(m_keys[k++], &added);
      if ( added )
         m_namedBy.push_back(0);
   }

   // each id once, at its last place; the last one is the parent
   t.refBegin = (uint32_t)refs.size();
   for ( ; k < s.keysEnd; k++ )
   {
      refs.push_back(m_ids.Number(m_keys[k], &added));
      if ( added )
         m_namedBy.push_back(0);
   }
   if ( refs.size() - t.refBegin >= 2 )
   {
      // from the end: keep the first seen of each, then put them back in order
      const uint32_t self = t.index + 1;
      m_kept.clear();
      for ( size_t n = refs.size(); n-- > t.refBegin; )
      {
         if ( m_namedBy[refs[n]] != self )
         {
            m_namedBy[refs[n]] = self;
            m_kept.push_back(refs[n]);
         }
      }
      if ( m_kept.size() != refs.size() - t.refBegin )
      {
         refs.resize(t.refBegin);
         refs.insert(refs.end(), m_kept.rbegin(), m_kept.rend());
      }
   }
   t.refEnd = (uint32_t)refs.size();

   if ( s.hasSubject )
      t.subject = m_subjects.Number(s.subject, &added) + 1;
}

// A container holds a threadable's index, subject and reply flag (has set),
// or a dummy's, which are those of the message it was made from.
struct Container
{
   Container *parent = nullptr;        // null at the root level
   Container *child = nullptr, *last = nullptr;
   Container *next = nullptr, *prev = nullptr;
   uint32_t index = 0;
   Num subject = 0;
   // the order the containers were made in; NO_NUM until then
   uint32_t serial = NO_NUM;
   // when boundValid, no child has a bigger index
   uint32_t childBound = 0;
   bool has = false, dummy = false, reply = false;
   bool boundValid = false;
   bool pruned = false;
   // out of the tree for good (a dummy that was dropped)
   bool gone = false;

   bool HasMessage() const { return has && !dummy; }

   void Hold(const Threadable& t)
   {
      has = true;
      dummy = false;
      index = t.index;
      subject = t.subject;
      reply = t.reply;
   }

   void HoldDummyOf(const Container *from)
   {
      has = dummy = true;
      index = from->index;
      subject = from->subject;
      reply = from->reply;
   }
};

uint32_t GetIndex(const Container *c)
{
   for ( ; c; c = c->child )
   {
      if ( c->has )
         return c->index;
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
        m_break(params.breakThreads)
   {
   }

   /// Threads the list.
   void Thread(const ThreadableList& list);

   /// The threaded tree as c-client's nodes, in a block of thrData's.
   thread_node *MakeNodes(ThreadData *thrData);

private:
   bool HasRoom() const { return m_containers.size() < m_containers.capacity(); }

   // only with room left: the containers must stay where they are
   Container *NewContainer()
   {
      m_containers.emplace_back();
      Container *c = &m_containers.back();
      c->serial = m_serial++;
      return c;
   }

   // the container of an id, made on first use
   Container *Lookup(Num id)
   {
      Container *c = &m_containers[id];
      if ( c->serial == NO_NUM )
         c->serial = m_serial++;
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
   void TakeChildren(Container *owner, std::vector<Container *> *kids);

   /// Whether x lies anywhere below y: walks up from x and down from y in
   /// turns, so it costs the smaller of x's depth and y's subtree.
   bool IsBelow(const Container *x, const Container *y);

   bool AddAsChild(Container *owner, Container *c);

   void BuildContainer(const Threadable& t, const std::vector<Num>& refs);
   void FindRootSet();
   void PruneEmptyContainers();
   void PruneLevel(Container *owner);
   void BreakThreads();
   bool PruneDummy(Container *dummy);
   void GatherSubjects();
   void Place(Container *owner, Container *c);

   // the subject a container is gathered by: its own or its first child's;
   // 0 when there is none
   static Num KeyOf(const Container *c)
   {
      if ( c->has )
         return c->subject;
      if ( c->child && c->child->has )
         return c->child->subject;
      return 0;
   }

   // the containers of the ids by number, then the others as they are made
   std::vector<Container> m_containers;
   uint32_t m_serial = 0;
   size_t m_subjectCount = 0;
   Container *m_root = nullptr;

   const bool m_gather, m_break;

   // scratch lists, kept to save allocations
   std::vector<const Container *> m_walk;
   std::vector<Container *> m_pending, m_kept, m_kids;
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

// Moves the children of owner into *kids, unlinked.
void Threader::TakeChildren(Container *owner, std::vector<Container *> *kids)
{
   kids->clear();
   Container *next;
   for ( Container *k = owner->child; k; k = next )
   {
      next = k->next;
      kids->push_back(k);
      k->parent = nullptr;
      k->next = k->prev = nullptr;
   }
   owner->child = owner->last = nullptr;
   owner->boundValid = false;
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
   wxCHECK_MSG( c->has, false, "No threadable in ThreadContainer::addAsChild()" );
   if ( owner != m_root && IsBelow(owner, c) )
   {
      wxFAIL_MSG( "Adding our own parent as a child !" );
      return false;
   }

   // before the first child with a bigger index; when none can have one (the
   // usual case, children come in ascending order) that is the end
   const uint32_t index = c->index;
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

void Threader::BuildContainer(const Threadable& t, const std::vector<Num>& refs)
{
   Container *c;
   if ( t.id == NO_NUM )
   {
      c = NewContainer();
   }
   else
   {
      c = &m_containers[t.id];
      if ( c->serial == NO_NUM )
         c->serial = m_serial++;
      else if ( c->has )
      {
         // a duplicate id: the later message keeps it, this one gets a made-up
         // one ("<bogusId:N>") that has no "@" either
         c = NewContainer();
      }
   }
   c->Hold(t);

   // the references make a chain, each one the parent of the next, unless that
   // would move a container already placed or close a loop
   Container *prev = nullptr;
   for ( size_t n = t.refBegin; n < t.refEnd; n++ )
   {
      Container *rc = Lookup(refs[n]);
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

   m_root = NewContainer();

   struct Root
   {
      uint32_t index;
      uint32_t serial;
      Container *c;
   };
   std::vector<Root> roots;
   for ( Container& k : m_containers )
   {
      // the sweeps of a big folder's containers let the window turn
      NetWait_Busy();
      Container *c = &k;
      if ( c != m_root && !c->parent )
         roots.push_back({ GetIndex(c), c->serial, c });
   }

   // by ascending index; among equal ones the later made first (the ids are
   // numbered as the listing is read, so the roots mostly come in order)
   auto before = [](const Root& a, const Root& b)
      { return a.index != b.index ? a.index < b.index : a.serial > b.serial; };
   if ( !std::is_sorted(roots.begin(), roots.end(), before) )
      std::sort(roots.begin(), roots.end(), before);

   m_kids.clear();
   m_kids.reserve(roots.size());
   for ( const Root& r : roots )
      m_kids.push_back(r.c);
   SetChildren(m_root, m_kids);
}

// Prunes the list of children of owner; an empty root that stays gets a dummy.
void Threader::PruneLevel(Container *owner)
{
   const bool rootLevel = owner == m_root;

   m_pending.clear();
   for ( Container *k = owner->last; k; k = k->prev )
      m_pending.push_back(k);

   m_kept.clear();
   bool changed = false;
   while ( !m_pending.empty() )
   {
      Container *c = m_pending.back();
      m_pending.pop_back();

      if ( !c->HasMessage() && !c->child )
      {
         changed = true;                        // dropped
         continue;
      }

      if ( c->HasMessage() )
      {
         m_kept.push_back(c);
         continue;
      }

      if ( rootLevel && c->child != c->last )
      {
         // an empty root with two or more children, all of them messages
         // now: a dummy stands for the missing one
         c->HoldDummyOf(c->child);
         m_kept.push_back(c);
         continue;
      }

      // an empty container stands aside for its children, which are looked
      // at again in its place
      changed = true;
      for ( Container *k = c->last; k; k = k->prev )
         m_pending.push_back(k);
   }

   if ( changed )
      SetChildren(owner, m_kept);
}

// Pruning changes only the lists that hold empty containers, and only those
// are visited. Below the root level an empty container gives way to its
// children, and those that are empty to theirs: the list of the nearest
// ancestor with a message is expanded from the top down, which ends as pruning
// from the bottom up does. An empty root's own list is expanded likewise, and
// the root level, which keeps an empty root with two or more children, comes
// last.
void Threader::PruneEmptyContainers()
{
   std::vector<Container *> owners;
   bool emptyRoot = false;
   for ( Container& k : m_containers )
   {
      NetWait_Busy();
      Container *c = &k;
      if ( c->has || c == m_root )
         continue;
      Container *parent = c->parent;
      if ( !parent )
      {
         emptyRoot = true;
         if ( c->child )
            owners.push_back(c);
      }
      else if ( parent->has && !parent->pruned )
      {
         parent->pruned = true;
         owners.push_back(parent);
      }
   }

   for ( Container *owner : owners )
      PruneLevel(owner);
   if ( emptyRoot )
      PruneLevel(m_root);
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
      dummy->gone = true;
      return true;
   }
   if ( owner == m_root && dummy->child != dummy->last )
      return false;

   Container *after = dummy->next;
   TakeChildren(dummy, &m_kids);
   Detach(owner, dummy);
   dummy->gone = true;
   for ( Container *k : m_kids )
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
      if ( !c->has )
      {
         wxFAIL_MSG( "No threadable in Threader::breakThreads()" );
      }
      else if ( parent && !parent->has )
      {
         wxFAIL_MSG( "No parent's threadable in Threader::breakThreads()" );
      }
      else if ( parent && c->subject != parent->subject )
      {
         Detach(parent, c);
         cut.push_back(c);
         Container *after = parent->next;
         // the siblings still to visit took the dummy's place: the visit of
         // this level ends where the dummy's list ended
         if ( parent->dummy && PruneDummy(parent) )
            levels.back().end = after;
      }

      if ( c->child )
         levels.push_back({ c->child, nullptr });
   }

   std::stable_sort(cut.begin(), cut.end(), [](const Container *a, const Container *b)
                    { return a->index < b->index; });
   Container *pos = m_root->child;
   for ( Container *c : cut )
   {
      while ( pos && GetIndex(pos) <= c->index )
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
   if ( c->HasMessage() )
   {
      m_kids.clear();
      m_kids.push_back(c);
   }
   else
   {
      TakeChildren(c, &m_kids);
      c->gone = true;
   }

   for ( Container *k : m_kids )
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

   // A dummy counts as holding no message: it stands for a missing one, and
   // treating it as a message would nest a new dummy above it for every
   // further thread of the same subject.
   //
   // The subjects are numbers already: the table is a list by number.
   std::vector<Container *> table(m_subjectCount + 1);
   size_t entered = 0;

   wxLogTrace(TRACE_JWZ, "Entering collectSubjects");
   {
      std::vector<Container *>& stack = m_pending;
      stack.clear();
      if ( m_root->child )
         stack.push_back(m_root->child);
      while ( !stack.empty() )
      {
         NetWait_Busy();
         Container *c = stack.back();
         stack.pop_back();
         if ( c->next )
            stack.push_back(c->next);

         const Num key = KeyOf(c);
         if ( !key )
            continue;

         Container *&old = table[key];
         if ( !old )
         {
            old = c;
            entered++;
         }
         else if ( (!c->HasMessage() && old->HasMessage()) ||
                   (c->HasMessage() && old->HasMessage() && old->reply && !c->reply) )
         {
            old = c;
         }

         if ( c->child )
            stack.push_back(c->child);
      }
   }
   wxLogTrace(TRACE_JWZ, "Leaving collectSubjects");

   if ( !entered )
   {
      wxLogTrace(TRACE_JWZ, "Leaving GatherSubjects");
      return;
   }

   // The root of the thread a container is in: found by walking up once and
   // kept for every container on the way; a root that joined another thread
   // points to that one's root. Threads join whole, so the root found by a
   // walk made later leads to the same one.
   std::vector<uint32_t> top(m_serial, NO_NUM), joined(m_serial);
   for ( size_t n = 0; n < joined.size(); n++ )
      joined[n] = n;
   auto rootOf = [&joined](uint32_t n)
   {
      uint32_t r = n;
      while ( joined[r] != r )
         r = joined[r];
      while ( joined[n] != r )
      {
         const uint32_t up = joined[n];
         joined[n] = r;
         n = up;
      }
      return r;
   };
   auto threadOf = [&](Container *x)
   {
      Container *c = x;
      uint32_t root = NO_NUM;
      for ( ; ; c = c->parent )
      {
         if ( c->serial < top.size() && top[c->serial] != NO_NUM )
         {
            root = top[c->serial];
            break;
         }
         if ( !c->parent )
         {
            root = c->serial;
            break;
         }
      }
      for ( Container *k = x; k != c; k = k->parent )
      {
         if ( k->serial < top.size() )
            top[k->serial] = root;
      }
      if ( c->serial < top.size() )
         top[c->serial] = root;
      return rootOf(root);
   };

   Container *next;
   for ( Container *c = m_root->child; c; c = next )
   {
      next = c->next;

      const Num key = KeyOf(c);
      if ( !key )
         continue;
      Container *old = table[key];
      if ( !old || old == c )
         continue;
      const uint32_t oldRoot = threadOf(old);
      if ( oldRoot == c->serial )
         continue;                              // old lies below c

      // there is room for one container for each root
      wxCHECK_RET( HasRoom(), "No room for a dummy in Threader::gatherSubjects()" );

      Detach(m_root, c);
      joined[c->serial] = oldRoot;

      if ( !old->HasMessage() )
      {
         Place(old, c);
      }
      else if ( c->HasMessage() && c->reply && !old->reply )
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
         Container *n = NewContainer();
         n->has = true;
         n->dummy = old->dummy;
         n->index = old->index;
         n->subject = old->subject;
         n->reply = old->reply;
         TakeChildren(old, &m_kept);
         SetChildren(n, m_kept);
         old->has = false;

         m_kids.clear();
         m_kids.push_back(n);
         if ( c->HasMessage() )
            m_kids.insert(c->index < n->index ? m_kids.begin() : m_kids.end(), c);
         SetChildren(old, m_kids);
         if ( !c->HasMessage() )
            Place(old, c);
         old->HoldDummyOf(old->child);
      }
   }

   wxLogTrace(TRACE_JWZ, "Leaving GatherSubjects");
}

void Threader::Thread(const ThreadableList& list)
{
   const size_t count = list.items.size();
   for ( const Threadable& t : list.items )
   {
      if ( t.index >= count )
         wxFAIL_MSG( "Too big in Threader::thread()" );
   }

   // The containers stay where they are made, in one block with room for all:
   // first those of the ids, in the order of their numbers, then at most one
   // for each message (a duplicate id or none), the root, and while gathering
   // at most one for each root (each of which holds a message).
   m_containers.reserve(list.idCount + 2 * count + 1);
   m_containers.resize(list.idCount);
   for ( const Threadable& t : list.items )
   {
      m_subjectCount = std::max<size_t>(m_subjectCount, t.subject);
      BuildContainer(t, list.refs);
      NetWait_Busy();
   }

   FindRootSet();
   PruneEmptyContainers();

   if ( m_break )
      BreakThreads();
   if ( m_gather )
      GatherSubjects();
}

} // anonymous namespace

// last: c-client's macros clash with the code above
#include <c-client/c-client.h>

namespace
{

// Every container in the tree becomes a node (num 0 for a dummy), its first
// child the node's next and its next sibling the node's branch. The nodes are
// made in the order of the containers, which are in one block: a walk of the
// tree would wait for each container in turn.
thread_node *Threader::MakeNodes(ThreadData *thrData)
{
   Container *first = m_root ? m_root->child : nullptr;
   if ( !first )
      return nullptr;

   const Container *base = m_containers.data();
   std::vector<uint32_t> nodeOf(m_containers.size(), NO_NUM);
   uint32_t count = 0;
   for ( const Container& c : m_containers )
   {
      if ( c.has && !c.gone && &c != m_root )
         nodeOf[&c - base] = count++;
   }

   THREADNODE *nodes = thrData->NewNodeBlock(count);
   if ( !nodes )
      return nullptr;
   auto nodeFor = [&](const Container *c) -> THREADNODE *
   {
      if ( !c )
         return nullptr;
      const uint32_t n = nodeOf[c - base];
      // cannot happen after pruning: a container in the tree always holds a
      // message or a dummy
      wxCHECK_MSG( n != NO_NUM, nullptr, "No threadable in ThreadContainer::flush()" );
      return &nodes[n];
   };
   for ( const Container& c : m_containers )
   {
      NetWait_Busy();
      const uint32_t n = nodeOf[&c - base];
      if ( n == NO_NUM )
         continue;
      THREADNODE *node = &nodes[n];
      node->num = c.dummy ? 0 : c.index + 1;
      node->next = nodeFor(c.child);
      node->branch = nodeFor(c.next);
   }

   return nodeFor(first);
}

} // anonymous namespace

wxString JWZSimplifySubject(const wxString& subject, bool *reply)
{
   const std::basic_string_view<wxStringCharType> simple =
      SimplifySubject(std::basic_string_view<wxStringCharType>(subject.wx_str(),
                                                               subject.length()),
                      reply);
   return wxString(simple.data(), simple.length());
}

void JWZThreadMessages(const ThreadParams& params, const HeaderInfoList *hilp,
                       ThreadData *thrData)
{
   wxCHECK_RET( hilp && thrData, "JWZThreadMessages needs a listing and thread data" );
   // indices live in 32 bits here, and the index of no message is 10^9
   wxCHECK_RET( hilp->Count() < NO_INDEX, "JWZThreadMessages: too many messages" );

   wxLogTrace(TRACE_JWZ, "Entering JWZThreadMessages");

   thrData->KillTree();

   const ThreadableList list(hilp, params.breakThreads || params.gatherSubjects);
   if ( !list.items.empty() )
   {
      Threader threader(params);
      threader.Thread(list);
      thrData->m_tree = threader.MakeNodes(thrData);
   }

   wxLogTrace(TRACE_JWZ, "Leaving JWZThreadMessages");
}
