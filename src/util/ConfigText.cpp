// Settings text read into a tree of groups in one pass. Names are hashed and
// compared with their characters folded: ASCII through a table made once per
// text, the rest through the C library, as the file configuration's own
// case-blind comparison does (so both agree in every locale).
#include "ConfigText.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <utility>

// Parses settings text once into two flat vectors, groups and entries, which refer to each other
// by index, with group 0 as the top. Two hash tables find an item by its owner and folded name,
// while the lists of children in each group serve sorted listing. Paths are resolved by Walk,
// starting at the current group unless they begin with "/", and lookups, copying and pruning build
// on that. Removed items are only marked and taken off the lists, so that indices held elsewhere
// keep their meaning until DeleteAll empties everything.
#define TRACE_CONFIGTEXT "configtext"

// Real settings nest a few groups deep; a path of thousands of groups only
// makes every later step slow (the file configuration's own path handling
// grows with the square of the depth and more).
static const size_t MAX_DEPTH = 64;

namespace
{

// the blanks the file configuration trims after a name: ASCII only
bool IsAsciiSpace(wchar_t c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// the blanks skipped at the start of a line and of a value: any the locale knows
bool IsSpace(wchar_t c)
{
   return c < 128 ? IsAsciiSpace(c) : iswspace(wint_t(c)) != 0;
}

/// A name as written: a backslash takes the next character as it is; one
/// at the very end is dropped.
wxString UnescapeName(const wchar_t *p, size_t len)
{
   // Most names have no backslash and are copied in one go. Otherwise "a\=b" becomes "a=b", which
   // is how a name can contain the sign that ends it.
   if ( !wmemchr(p, '\\', len) )
      return wxString(p, len);
   wxString out;
   out.reserve(len);
   for ( size_t i = 0; i < len; i++ )
   {
      if ( p[i] == '\\' && ++i == len )
         break;
      out += p[i];
   }
   return out;
}

/// A value as written: within a leading '"' every unescaped '"' goes (the
/// closing one and any stray one); "\n", "\r", "\t", "\\" and "\"" stand for
/// their characters, any other escape for nothing.
wxString UnquoteValue(const wchar_t *p, size_t len)
{
   // Without a leading quote, quotes are ordinary characters, but escapes still count: C:\dir
   // loses both characters of the unknown "\d" and is read as "C:ir". Blanks inside quotes are
   // kept.
   const bool quoted = len && p[0] == '"';
   if ( !quoted && !wmemchr(p, '\\', len) )
      return wxString(p, len);
   wxString out;
   out.reserve(len);
   for ( size_t i = quoted ? 1 : 0; i < len; i++ )
   {
      const wchar_t c = p[i];
      if ( c == '\\' )
      {
         if ( ++i == len )
         {
            wxLogTrace(TRACE_CONFIGTEXT, "Trailing backslash dropped.");
            break;
         }
         switch ( p[i] )
         {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            default:
               wxLogTrace(TRACE_CONFIGTEXT, "Unknown escape dropped.");
         }
      }
      else if ( c == '"' && quoted )
      {
         if ( i + 1 != len )
            wxLogTrace(TRACE_CONFIGTEXT, "Stray quote dropped.");
      }
      else
      {
         out += c;
      }
   }
   return out;
}

/// The groups a path names, in the file configuration's reading: empty
/// names go, ".." goes up (never above the top), and a "." is no name of its
/// own but the start of the next one ("a/./b" is "a" and ".b").
std::vector<wxString> SplitPath(const wxString& path)
{
   std::vector<wxString> names;
   const wchar_t *p = path.wx_str();
   const size_t len = path.length();
   wxString carried;
   // The end of the path counts as a separator too, hence "<=". "a//b/../c" gives "a" and "c": the
   // empty name is dropped and ".." takes "b" away again. A "." at the very end is carried on to
   // nothing and disappears.
   for ( size_t i = 0; i <= len; )
   {
      size_t j = i;
      while ( j < len && p[j] != '/' )
         j++;
      wxString name = carried;
      name.append(p + i, j - i);
      i = j + 1;
      if ( name.length() == 1 && name[0] == '.' )
      {
         carried = name;
         continue;
      }
      carried.clear();
      if ( name.length() == 2 && name[0] == '.' && name[1] == '.' )
      {
         if ( names.empty() )
            wxLogTrace(TRACE_CONFIGTEXT, "'%s' goes above the top.", path);
         else
            names.pop_back();
      }
      else if ( !name.empty() )
      {
         names.push_back(name);
      }
   }
   return names;
}

/// The path of a subgroup of the group of the path.
wxString SubPath(const wxString& path, const wxString& name)
{
   wxString sub(path);
   if ( sub.empty() || sub.Last() != '/' )
      sub += '/';
   return sub += name;
}

} // anonymous namespace

// The order matters. The folding table must be ready before the first name is hashed, and the top
// group and the slots must exist before Parse adds to them. While m_sorted is still unset AddGroup
// just appends, so that one sort at the end does the work.
ConfigText::ConfigText(const wxString& text, const wxString& origin)
{
   // the case folding of this locale, ASCII looked up rather than asked for
   for ( int c = 0; c < 128; c++ )
      m_ascii[c] = wchar_t(towlower(wint_t(c)));

   m_groups.emplace_back();
   m_groupSlots.assign(64, Slot());
   m_entrySlots.assign(64, Slot());
   Parse(text, origin);
   SortChildren();
   m_sorted = true;
}

// ----------------------------------------------------------------------------
// names
// ----------------------------------------------------------------------------

wchar_t ConfigText::Fold(wchar_t c) const
{
   // The test for negative values is needed where wchar_t is signed; such a character would index
   // in front of the table.
   return c >= 0 && c < 128 ? m_ascii[c] : wchar_t(towlower(wint_t(c)));
}

// Hashes the folded characters, so that names which SameName takes as equal have equal hashes.
// Without that a lookup with other capitals would start at the wrong slot. The multiplication is
// meant to wrap at 32 bits.
uint32_t ConfigText::HashOf(const wchar_t *name, size_t len) const
{
   uint32_t h = 2166136261u;
   for ( size_t i = 0; i < len; i++ )
      h = (h ^ uint32_t(Fold(name[i]))) * 16777619u;
   return h;
}

// Equal characters are accepted without folding, which is the usual case and saves the calls to
// the C library.
bool ConfigText::SameName(const wxString& name, const wchar_t *other, size_t len) const
{
   if ( name.length() != len )
      return false;
   const wchar_t *p = name.wx_str();
   for ( size_t i = 0; i < len; i++ )
      if ( p[i] != other[i] && Fold(p[i]) != Fold(other[i]) )
         return false;
   return true;
}

// Orders by the first character that differs after folding, and a name that is the beginning of
// another comes first: "Ab" is before "abc" and equal to "AB".
int ConfigText::Compare(const wxString& a, const wxString& b) const
{
   const wchar_t *p = a.wx_str(), *q = b.wx_str();
   const size_t n = std::min(a.length(), b.length());
   for ( size_t i = 0; i < n; i++ )
   {
      if ( p[i] == q[i] )
         continue;
      const wchar_t x = Fold(p[i]), y = Fold(q[i]);
      if ( x != y )
         return x < y ? -1 : 1;
   }
   return a.length() == b.length() ? 0 : a.length() < b.length() ? -1 : 1;
}

// ----------------------------------------------------------------------------
// the index
// ----------------------------------------------------------------------------

uint32_t ConfigText::SlotKey(uint32_t hash, int owner)
{
   // Mixes the owner into the hash, so that a name used in many groups, as "Name" may be, does not
   // fill one long run of neighbouring slots.
   uint32_t h = hash ^ (uint32_t(owner) * 0x9E3779B9u);
   h ^= h >> 16;
   h *= 0x85EBCA6Bu;
   h ^= h >> 13;
   return h;
}

// Linear probing. The slot count has to be a power of two for the mask to work, which starting at
// 64 and doubling ensures, and one slot must be free or the loop would not end. IndexLast sees to
// that by keeping at least half of them empty.
void ConfigText::Insert(std::vector<Slot>& slots, uint32_t key, int item)
{
   const size_t mask = slots.size() - 1;
   size_t i = key & mask;
   while ( slots[i].item != -1 )
      i = (i + 1) & mask;
   slots[i] = Slot{ key, item };
}

// Looks from the key's own slot onward until an empty one ends the run. The slot key rejects most
// strangers cheaply; since two different names can share a key, hash, owner and name are then
// checked as well. Deleted items keep their slot and are stepped over, because emptying it would
// cut off items placed behind it.
template <class Item>
int ConfigText::FindIn(const std::vector<Slot>& slots, const std::vector<Item>& items,
                       int owner, const wchar_t *name, size_t len) const
{
   const uint32_t hash = HashOf(name, len);
   const uint32_t key = SlotKey(hash, owner);
   const size_t mask = slots.size() - 1;
   for ( size_t i = key & mask; slots[i].item != -1; i = (i + 1) & mask )
   {
      if ( slots[i].key != key )
         continue;
      const Item& item = items[slots[i].item];
      if ( item.hash == hash && OwnerOf(item) == owner && !item.deleted &&
           SameName(item.name, name, len) )
         return slots[i].item;
   }
   return -1;
}

// Indexes the item added last. With 64 slots the first 32 items go straight in; the 33rd makes 66
// > 64, so the table doubles to 128 and every item is placed anew, as its slot depends on the
// mask.
template <class Item>
void ConfigText::IndexLast(std::vector<Slot>& slots, const std::vector<Item>& items)
{
   if ( items.size() * 2 <= slots.size() )
   {
      Insert(slots, SlotKey(items.back().hash, OwnerOf(items.back())), int(items.size() - 1));
      return;
   }
   slots.assign(slots.size() * 2, Slot());
   for ( size_t i = 0; i < items.size(); i++ )
      Insert(slots, SlotKey(items[i].hash, OwnerOf(items[i])), int(i));
}

int ConfigText::FindGroup(int parent, const wchar_t *name, size_t len) const
{
   return FindIn(m_groupSlots, m_groups, parent, name, len);
}

int ConfigText::FindEntry(int group, const wchar_t *name, size_t len) const
{
   return FindIn(m_entrySlots, m_entries, group, name, len);
}

int ConfigText::AddGroup(int parent, wxString name)
{
   const int n = int(m_groups.size());
   m_groups.emplace_back();
   Group& g = m_groups.back();
   g.name.swap(name);
   g.hash = HashOf(g.name.wx_str(), g.name.length());
   g.parent = parent;
   // Taken after the new group has been appended: that may move the vector's elements, and a
   // reference from before would dangle.
   std::vector<int>& siblings = m_groups[parent].groups;
   // After construction the list must stay in order, since groups made by SetPath are listed with
   // the others; the new one is therefore inserted at its place.
   if ( m_sorted )
      siblings.insert(std::lower_bound(siblings.begin(), siblings.end(), n,
                                       [this](int a, int b)
                                       { return Compare(m_groups[a].name,
                                                        m_groups[b].name) < 0; }),
                      n);
   else
      siblings.push_back(n);
   IndexLast(m_groupSlots, m_groups);
   return n;
}

// Takes over the contents of name and value by swapping, which leaves the caller's strings empty.
// The entry goes to the end of the group's list without regard to order, so calls belong before
// SortChildren.
int ConfigText::AddEntry(int group, wxString& name, wxString& value, bool immutable)
{
   const int n = int(m_entries.size());
   m_entries.emplace_back();
   Entry& e = m_entries.back();
   e.name.swap(name);
   e.value.swap(value);
   e.hash = HashOf(e.name.wx_str(), e.name.length());
   e.group = group;
   e.immutable = immutable;
   m_groups[group].entries.push_back(n);
   IndexLast(m_entrySlots, m_entries);
   return n;
}

// ----------------------------------------------------------------------------
// reading the text
// ----------------------------------------------------------------------------

void ConfigText::Parse(const wxString& text, const wxString& origin)
{
   const wchar_t *p = text.wx_str();
   // the file configuration's reading ends at a NUL
   const size_t len = wcsnlen(p, text.length());

   // about one entry a line, one group a bracket
   const size_t lines = std::count(p, p + len, wchar_t('\n')) + 1;
   // This is an estimate and not a limit: "[a/b/c]" is one bracket but up to three groups. If
   // there are more than expected, the vectors and IndexLast still grow.
   const size_t headers = std::count(p, p + len, wchar_t('[')) + 1;
   m_entries.reserve(lines);
   m_groups.reserve(headers);
   // the index at about its final size at once: growing it on the way
   // places everything read before again
   size_t slots = m_entrySlots.size();
   // Doubling keeps the size a power of two: for 100 lines at least 200 slots are wanted, and 64
   // goes through 128 to 256.
   while ( slots < 2 * lines )
      slots *= 2;
   m_entrySlots.assign(slots, Slot());
   slots = m_groupSlots.size();
   while ( slots < 2 * headers )
      slots *= 2;
   m_groupSlots.assign(slots, Slot());

   // Settings in front of the first header belong to the top group.
   int group = 0;
   size_t lineNo = 0;
   for ( size_t start = 0; start < len; )
   {
      size_t end = start;
      while ( end < len && p[end] != '\n' && p[end] != '\r' )
         end++;
      // A line may end in "\n", "\r" or "\r\n"; the pair counts as one end, which keeps the line
      // numbers in the messages right.
      const size_t next = end < len && p[end] == '\r' && end + 1 < len && p[end + 1] == '\n'
                             ? end + 2 : end + 1;
      lineNo++;

      size_t b = start;
      while ( b < end && IsSpace(p[b]) )
         b++;
      const size_t e = end;
      start = next;
      if ( b == e || p[b] == ';' || p[b] == '#' )
         continue;

      if ( p[b] == '[' )
      {
         size_t close = b + 1;
         // A backslash takes the next character along, so the "]" in "[a\]b]" does not close the
         // name. The step of two can go past the end of the line, which is why the test below is
         // ">=".
         while ( close < e && p[close] != ']' )
            close += p[close] == '\\' ? 2 : 1;
         if ( close >= e )
         {
            wxLogWarning(_("%s, line %zu: the group name lacks \"]\", the line was "
                           "ignored."), origin, lineNo);
            continue;
         }
         size_t rest = close + 1;
         while ( rest < e && (p[rest] == ' ' || p[rest] == '\t') )
            rest++;
         if ( rest < e && p[rest] != ';' && p[rest] != '#' )
            wxLogWarning(_("%s, line %zu: '%s' after the group name was ignored."),
                         origin, lineNo, wxString(p + rest, e - rest));

         const wxString name = UnescapeName(p + b + 1, close - b - 1);
         if ( size_t(std::count(name.wx_str(), name.wx_str() + name.length(), '/')) >
              MAX_DEPTH )
         {
            wxLogWarning(_("%s, line %zu: the group is nested more than %zu deep, it "
                           "was ignored with its settings."), origin, lineNo, MAX_DEPTH);
            // With -1 the settings that follow are skipped until the next usable header; otherwise
            // they would land in the previous group.
            group = -1;
            continue;
         }
         // A header names its group from the top, whatever group came before. One that appears
         // again finds the existing group, and its settings are added there.
         group = Walk(0, name, true);
         continue;
      }

      if ( group == -1 )
         continue;

      size_t eq = b;
      // An escaped "=" belongs to the name, as with "]" above.
      while ( eq < e && p[eq] != '=' )
         eq += p[eq] == '\\' ? 2 : 1;
      if ( eq >= e )
      {
         wxLogWarning(_("%s, line %zu: \"=\" expected, the line was ignored."),
                      origin, lineNo);
         continue;
      }
      size_t keyEnd = eq;
      while ( keyEnd > b && IsAsciiSpace(p[keyEnd - 1]) )
         keyEnd--;
      wxString name = UnescapeName(p + b, keyEnd - b);
      // "!name" is looked for as written (an entry named "!name" can only
      // come from "!!name") and then as the name it makes
      const bool immutable = !name.empty() && name[0] == '!';
      // Finding an entry here means that "!!name" came earlier. That entry is itself immutable, so
      // the line ends in the warning below and the earlier value stays.
      int old = immutable ? FindEntry(group, name.wx_str(), name.length()) : -1;
      if ( old == -1 && immutable )
         name.erase(0, 1);
      // Locate splits a key at its last "/", so an entry with a slash in its name could not be
      // found again.
      if ( name.empty() || name.find('/') != wxString::npos )
      {
         wxLogWarning(_("%s, line %zu: a setting needs a name without \"/\", the line "
                        "was ignored."), origin, lineNo);
         continue;
      }

      // Only blanks in front of the value are skipped. Those behind it stay part of the text, and
      // DoReadLong trims them for itself.
      size_t v = eq + 1;
      while ( v < e && IsSpace(p[v]) )
         v++;
      wxString value = UnquoteValue(p + v, e - v);

      if ( old == -1 )
         old = FindEntry(group, name.wx_str(), name.length());
      if ( old == -1 )
      {
         AddEntry(group, name, value, immutable);
         continue;
      }
      // Only the value and the mark change. Name, hash and position stay, so neither the index nor
      // the group's list has to be touched.
      Entry& entry = m_entries[old];
      if ( entry.immutable )
      {
         wxLogWarning(_("%s, line %zu: the key '%s' appears again, the earlier value "
                        "marked with \"!\" is kept."), origin, lineNo, name);
         continue;
      }
      wxLogWarning(_("%s, line %zu: the key '%s' appears again, the later value is "
                     "used."), origin, lineNo, name);
      entry.value = value;
      entry.immutable = immutable;
   }
}

void ConfigText::SortChildren()
{
   for ( Group& g : m_groups )
   {
      std::sort(g.groups.begin(), g.groups.end(), [this](int a, int b)
                { return Compare(m_groups[a].name, m_groups[b].name) < 0; });
      std::sort(g.entries.begin(), g.entries.end(), [this](int a, int b)
                { return Compare(m_entries[a].name, m_entries[b].name) < 0; });
   }
}

// ----------------------------------------------------------------------------
// paths
// ----------------------------------------------------------------------------

wxString ConfigText::PathOf(int group) const
{
   int ids[64];
   size_t depth = 0, length = 0;
   // Collects the groups from the bottom up, adding up the length for a single allocation; the
   // loop further down writes them out in reverse. The top group has no name, so its path is empty
   // and not "/".
   for ( int g = group; g > 0 && depth < 64; g = m_groups[g].parent )
   {
      ids[depth++] = g;
      length += m_groups[g].name.length() + 1;
   }
   if ( depth == 64 )
   {
      // deeper than any real settings: the slow way
      wxString path;
      for ( ; group > 0; group = m_groups[group].parent )
         path.insert(0, wxUniChar('/') + m_groups[group].name);
      return path;
   }
   wxString path;
   path.reserve(length);
   while ( depth )
   {
      path += '/';
      path += m_groups[ids[--depth]].name;
   }
   return path;
}

// Follows the path from the given group, or from the top if it begins with "/", and returns the
// group reached. A missing group is made if create is set and gives -1 otherwise. Empty names are
// passed over, so "a//b/" is "a/b" and an empty path is the starting group itself.
int ConfigText::Walk(int from, const wxString& path, bool create)
{
   const wchar_t *p = path.wx_str();
   const size_t len = path.length();
   const bool absolute = len && p[0] == '/';

   // "." and ".." as the file configuration reads them: the whole path from the top
   for ( size_t i = 0; i < len; i++ )
   {
      // True only for a whole name that is "." or "..", not for ".b" or "..b". Such a path cannot
      // be followed name by name, since ".." may remove what stands before it, so it is joined to
      // the starting group's path and split afresh.
      if ( p[i] == '.' && (i == 0 || p[i - 1] == '/') &&
           (i + 1 == len || p[i + 1] == '/' ||
            (p[i + 1] == '.' && (i + 2 == len || p[i + 2] == '/'))) )
      {
         int group = 0;
         for ( const wxString& name : SplitPath(absolute ? path : PathOf(from) + wxUniChar('/') + path) )
         {
            const int sub = FindGroup(group, name.wx_str(), name.length());
            // Once a name is missing, the search has to end: -1 is no group to look in.
            group = sub != -1 || !create ? sub : AddGroup(group, name);
            if ( group == -1 )
               break;
         }
         return group;
      }
   }

   int group = absolute ? 0 : from;
   for ( size_t i = 0; i < len && group != -1; )
   {
      size_t j = i;
      while ( j < len && p[j] != '/' )
         j++;
      if ( j > i )
      {
         const int sub = FindGroup(group, p + i, j - i);
         group = sub != -1 || !create ? sub : AddGroup(group, wxString(p + i, j - i));
      }
      i = j + 1;
   }
   return group;
}

int ConfigText::GroupOfPath(const wxString& path) const
{
   // nothing is made: the walk changes nothing then
   return const_cast<ConfigText *>(this)->Walk(m_current, path, false);
}

// Splits a key into the group, which is returned, and the place where the entry's name begins:
// "a/b/x" gives the group "a/b" and 4. For "/x" the top is returned directly, because the part
// before the slash is empty and GroupOfPath would take that as the current group.
int ConfigText::Locate(const wxString& key, size_t *nameAt) const
{
   const size_t slash = key.rfind('/');
   if ( slash == wxString::npos )
   {
      *nameAt = 0;
      return m_current;
   }
   *nameAt = slash + 1;
   return slash == 0 ? 0 : GroupOfPath(key.substr(0, slash));
}

// The pointer leads into m_entries and is good only until that vector changes, so callers copy
// what they need at once.
const ConfigText::Entry *ConfigText::EntryOf(const wxString& key) const
{
   size_t at;
   const int group = Locate(key, &at);
   const int n = group == -1 ? -1 : FindEntry(group, key.wx_str() + at, key.length() - at);
   return n == -1 ? nullptr : &m_entries[n];
}

void ConfigText::SetPath(const wxString& path)
{
   // Spares the walk when the path is already the current one in its full form. Any other spelling
   // is resolved, and m_path then holds the result written from the top.
   if ( path == m_path )
      return;
   // a path is made when gone to, as with the file configuration
   m_current = Walk(m_current, path, true);
   m_path = PathOf(m_current);
}

// ----------------------------------------------------------------------------
// listing and reading
// ----------------------------------------------------------------------------

bool ConfigText::NextName(bool groups, wxString& name, long& index) const
{
   // The index is simply the position in the sorted list of the current group. Deleting an item
   // during a listing moves the later ones up, and the next call would miss one.
   const Group& g = m_groups[m_current];
   const std::vector<int>& items = groups ? g.groups : g.entries;
   if ( index < 0 || size_t(index) >= items.size() )
      return false;
   const int n = items[index++];
   name = groups ? m_groups[n].name : m_entries[n].name;
   return true;
}

bool ConfigText::GetFirstGroup(wxString& name, long& index) const
{
   index = 0;
   return NextName(true, name, index);
}

bool ConfigText::GetNextGroup(wxString& name, long& index) const
{
   return NextName(true, name, index);
}

bool ConfigText::GetFirstEntry(wxString& name, long& index) const
{
   index = 0;
   return NextName(false, name, index);
}

bool ConfigText::GetNextEntry(wxString& name, long& index) const
{
   return NextName(false, name, index);
}

// Counts below the current group, which is not counted itself. A list of groups still to visit
// takes the place of recursion.
size_t ConfigText::Count(bool entries, bool recursive) const
{
   size_t n = 0;
   std::vector<int> todo(1, m_current);
   while ( !todo.empty() )
   {
      const Group& g = m_groups[todo.back()];
      todo.pop_back();
      n += entries ? g.entries.size() : g.groups.size();
      if ( recursive )
         todo.insert(todo.end(), g.groups.begin(), g.groups.end());
   }
   return n;
}

size_t ConfigText::GetNumberOfEntries(bool recursive) const
{
   return Count(true, recursive);
}

size_t ConfigText::GetNumberOfGroups(bool recursive) const
{
   return Count(false, recursive);
}

bool ConfigText::HasGroup(const wxString& path) const
{
   // An empty path would lead to the current group, so it is turned down first.
   return !path.empty() && GroupOfPath(path) != -1;
}

bool ConfigText::HasEntry(const wxString& path) const
{
   return EntryOf(path) != nullptr;
}

// When the key is missing, the caller's value is left untouched.
bool ConfigText::DoReadString(const wxString& key, wxString *value) const
{
   const Entry *entry = EntryOf(key);
   if ( !entry )
      return false;
   *value = entry->value;
   return true;
}

bool ConfigText::DoReadLong(const wxString& key, long *value) const
{
   wxString text;
   if ( !DoReadString(key, &text) )
      return false;
   // trailing blanks are no part of a number, as in the file configuration
   return text.Trim().ToLong(value);
}

// Writes the group and everything below it to another configuration. The result counts each group
// visited and each entry that was written or already had the same value; an entry that could not
// be written is not counted.
int ConfigText::CopyTo(const wxString& path, wxConfigBase& dest) const
{
   const int top = GroupOfPath(path);
   if ( top == -1 )
      return 1;

   const wxString oldPath = dest.GetPath();
   const bool expand = dest.IsExpandingEnvVars();
   // Expansion would make Read return the replaced text, and the comparison with the raw value
   // below would fail for a value with a variable in it.
   dest.SetExpandEnvVars(false);

   int count = 0;
   wxString held;
   std::vector<std::pair<int, wxString>> todo(1, std::make_pair(top, path));
   while ( !todo.empty() )
   {
      const Group& g = m_groups[todo.back().first];
      // This has to be a copy: the element it comes from is removed on the next line.
      const wxString at = todo.back().second;
      todo.pop_back();
      count++;
      if ( !g.entries.empty() )
      {
         dest.SetPath(at);
         for ( int n : g.entries )
         {
            const Entry& e = m_entries[n];
            // Reading first avoids writing values that are already there.
            if ( (dest.Read(e.name, &held) && held == e.value) || dest.Write(e.name, e.value) )
               count++;
         }
      }
      // the first subgroup is to come out first
      for ( auto i = g.groups.rbegin(); i != g.groups.rend(); ++i )
         todo.emplace_back(*i, SubPath(at, m_groups[*i].name));
   }

   // An empty path given to SetPath does not lead back to the top, so the top is named by "/".
   dest.SetPath(oldPath.empty() ? wxString(wxUniChar('/')) : oldPath);
   dest.SetExpandEnvVars(expand);
   return count;
}

// ----------------------------------------------------------------------------
// pruning
// ----------------------------------------------------------------------------

void ConfigText::DropGroup(int group)
{
   // The top group has no parent to be taken from, so callers must not pass 0. The indices of the
   // dropped groups and entries stay occupied, because the slots still refer to them.
   std::vector<int>& siblings = m_groups[m_groups[group].parent].groups;
   siblings.erase(std::find(siblings.begin(), siblings.end(), group));

   std::vector<int> todo(1, group);
   while ( !todo.empty() )
   {
      Group& g = m_groups[todo.back()];
      todo.pop_back();
      g.deleted = true;
      for ( int e : g.entries )
         m_entries[e].deleted = true;
      g.entries.clear();
      todo.insert(todo.end(), g.groups.begin(), g.groups.end());
      g.groups.clear();
   }

   // the current group may have been inside
   for ( int g = m_current; g > 0; g = m_groups[g].parent )
   {
      if ( g == group )
      {
         m_current = m_groups[group].parent;
         m_path = PathOf(m_current);
         break;
      }
   }
}

bool ConfigText::Prune(const wxString& path,
                       const std::function<bool(const wxString&)>& keepGroup,
                       const std::function<bool(const wxString&, const wxString&)>& keepEntry)
{
   const int group = GroupOfPath(path);
   // A path that leads to no group has nothing to prune and counts as success.
   return group == -1 || PruneGroup(group, path, keepGroup, keepEntry);
}

bool ConfigText::PruneGroup(int group, const wxString& path,
                            const std::function<bool(const wxString&)>& keepGroup,
                            const std::function<bool(const wxString&, const wxString&)>& keepEntry)
{
   // The group is asked about before its contents: if it is refused, neither its entries nor its
   // subgroups are asked about. The top cannot be dropped, so refusing it returns false and
   // removes nothing.
   if ( !keepGroup(path) )
   {
      if ( group != 0 )
         DropGroup(group);
      return false;
   }

   std::vector<int>& entries = m_groups[group].entries;
   for ( size_t i = 0; i < entries.size(); )
   {
      // After an erase the next entry has moved to position i, so i advances only for those kept.
      Entry& e = m_entries[entries[i]];
      if ( keepEntry(path, e.name) )
      {
         i++;
         continue;
      }
      e.deleted = true;
      entries.erase(entries.begin() + i);
   }

   // the list changes as subgroups go
   const std::vector<int> groups = m_groups[group].groups;
   for ( int sub : groups )
      PruneGroup(sub, SubPath(path, m_groups[sub].name), keepGroup, keepEntry);
   return true;
}

// Returns false if there is no such entry. The group goes along only if it has neither entries nor
// subgroups left and is not the top; a parent emptied by that stays.
bool ConfigText::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
   size_t at;
   const int group = Locate(key, &at);
   const int n = group == -1 ? -1 : FindEntry(group, key.wx_str() + at, key.length() - at);
   if ( n == -1 )
      return false;
   m_entries[n].deleted = true;
   std::vector<int>& entries = m_groups[group].entries;
   entries.erase(std::find(entries.begin(), entries.end(), n));
   if ( deleteGroupIfEmpty && group != 0 && entries.empty() && m_groups[group].groups.empty() )
      DropGroup(group);
   return true;
}

bool ConfigText::DeleteGroup(const wxString& key)
{
   const int group = GroupOfPath(key);
   // Covers both the unknown path, -1, and the top group, 0, which is emptied by DeleteAll
   // instead.
   if ( group <= 0 )
      return false;
   DropGroup(group);
   return true;
}

bool ConfigText::DeleteAll()
{
   m_groups.resize(1);
   m_groups[0].groups.clear();
   m_groups[0].entries.clear();
   m_entries.clear();
   // Indices start again from the beginning after this, so the old slots must go: they would point
   // at items that no longer exist.
   m_groupSlots.assign(64, Slot());
   m_entrySlots.assign(64, Slot());
   m_current = 0;
   m_path.clear();
   return true;
}
