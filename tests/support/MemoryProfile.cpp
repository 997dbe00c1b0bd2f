/*
 * Keeps entries in one sorted map from absolute path to value, with no separate record of groups:
 * a group exists while some entry lies below its path. Every key is first turned into a normalized
 * absolute path. Inherited reads go through Find(), which climbs from the profile's group towards
 * the root, while writes and deletions touch just the path named. Profiles made by CreateChild()
 * share the map, so a write through one is seen by the others.
 */
#include "MemoryProfile.h"

#include <wx/tokenzr.h>

namespace zmtest
{

namespace
{

// the path with empty components dropped, always absolute ("/" for the root)
wxString NormalizePath(const wxString& path)
{
   // Empty tokens are skipped, so "Profiles//a/" becomes "/Profiles/a". Map lookups compare
   // strings, so two spellings of a path must end up the same here.
   wxString result;
   wxStringTokenizer tok(path, "/", wxTOKEN_STRTOK);
   while ( tok.HasMoreTokens() )
      result << '/' << tok.GetNextToken();
   return result.empty() ? wxString("/") : result;
}

wxString JoinPath(const wxString& dir, const wxString& name)
{
   return NormalizePath(dir + "/" + name);
}

// the parent of a normalized path; the root has none
wxString ParentPath(const wxString& path)
{
   const size_t slash = path.rfind('/');
   return slash == 0 || slash == wxString::npos ? wxString("/") : path.substr(0, slash);
}

// number of components of a normalized path
size_t Depth(const wxString& path)
{
   // Each component brings one slash, so "/Profiles/a" has depth 2; the root has a slash but no
   // component.
   return path == "/" ? 0 : path.Freq('/');
}

} // anonymous namespace

MemoryProfile::MemoryProfile(const wxString& path)
   : m_path(NormalizePath(path)), m_store(std::make_shared<Store>()), m_parent(nullptr)
{
}

MemoryProfile::MemoryProfile(const wxString& path, const std::shared_ptr<Store>& store,
                             MemoryProfile *parent)
   : m_path(NormalizePath(path)), m_store(store), m_parent(parent)
{
   // The child keeps its parent alive until its own destructor releases it. The parent holds no
   // pointer to the child, so the references form no cycle.
   SafeIncRef(m_parent);
}

MemoryProfile::~MemoryProfile()
{
   SafeDecRef(m_parent);
}

MemoryProfile *MemoryProfile::CreateChild(const wxString& name)
{
   return new MemoryProfile(JoinPath(m_path, name), m_store, this);
}

wxString MemoryProfile::FullKey(const wxString& key) const
{
   // A key with a leading slash is taken as absolute and ignores the profile's own path.
   return key.StartsWith("/") ? NormalizePath(key) : JoinPath(m_path, key);
}

const MemoryProfile::Value *MemoryProfile::Find(const wxString& key, ReadResult *found) const
{
   // Counted before the lookup, so misses count too.
   m_reads++;
   if ( found )
      *found = Profile_NotFound;

   // An absolute key names one place, so there is no climb to the groups above.
   if ( key.StartsWith("/") )
   {
      Store::const_iterator it = m_store->find(NormalizePath(key));
      if ( it == m_store->end() )
         return nullptr;
      if ( found )
         *found = Profile_FoundHere;
      return &it->second;
   }

   // the own group, then each group above down to the root of the kind
   wxString dir = m_path;
   // For "k" in "/Profiles/a/b" this tries "/Profiles/a/b/k", "/Profiles/a/k" and "/Profiles/k".
   // Only the first counts as found here, the others as found above. The climb ends at depth 1, so
   // an entry "/k" is never reached from there.
   for ( bool here = true; ; here = false )
   {
      Store::const_iterator it = m_store->find(JoinPath(dir, key));
      if ( it != m_store->end() )
      {
         if ( found )
            *found = here ? Profile_FoundHere : Profile_FoundAbove;
         return &it->second;
      }

      if ( Depth(dir) <= 1 )
         return nullptr;
      dir = ParentPath(dir);
   }
}

long MemoryProfile::readEntry(const wxString& key, long def, ReadResult *found) const
{
   const Value *v = Find(key, found);
   if ( !v )
      return def;
   if ( v->numeric )
      return v->number;

   // Text that is not a number gives the default, although found still reports the entry as
   // present.
   long l;
   return v->text.ToLong(&l) ? l : def;
}

wxString MemoryProfile::readEntry(const wxString& key, const wxString& def,
                                  ReadResult *found) const
{
   const Value *v = Find(key, found);
   if ( !v )
      return def;
   return v->numeric ? wxString::Format("%ld", v->number) : v->text;
}

// The value already in ld serves as the default and stays if nothing is found. The flags are
// ignored.
bool MemoryProfile::readEntry(LookupData& ld, int) const
{
   ReadResult found;
   if ( ld.GetType() == LookupData::LD_LONG )
      ld.SetLong(readEntry(ld.GetKey(), ld.GetLong(), &found));
   else
      ld.SetString(readEntry(ld.GetKey(), ld.GetString(), &found));
   ld.SetFound(found);
   return found != Profile_NotFound;
}

// Looks at a single path and does not climb, so a value inherited from a group above gives the
// default here.
long MemoryProfile::readOwnEntry(const wxString& key, long def) const
{
   m_reads++;
   Store::const_iterator it = m_store->find(FullKey(key));
   if ( it == m_store->end() )
      return def;
   if ( it->second.numeric )
      return it->second.number;

   long l;
   return it->second.text.ToLong(&l) ? l : def;
}

// Replaces whatever is stored at the path, including a text value; both kinds share one slot.
bool MemoryProfile::writeEntry(const wxString& key, long value)
{
   (*m_store)[FullKey(key)] = Value{true, value, wxString()};
   return true;
}

bool MemoryProfile::writeEntry(const wxString& key, const wxString& value)
{
   (*m_store)[FullKey(key)] = Value{false, 0, value};
   return true;
}

bool MemoryProfile::writeEntryIfChanged(const wxString& key, long value, long def)
{
   if ( value != def )
      return writeEntry(key, value);

   // A value equal to the default is not stored and an older entry is removed. Later reads then
   // fall back to the groups above and after them to the caller's default.
   m_store->erase(FullKey(key));
   return true;
}

bool MemoryProfile::HasEntry(const wxString& key) const
{
   return m_store->count(FullKey(key)) != 0;
}

bool MemoryProfile::HasGroup(const wxString& key) const
{
   // The closing slash keeps "/Profiles/ab" from counting as part of "/Profiles/a". As the map is
   // sorted, the first path not below the prefix shows whether there is a match.
   const wxString prefix = FullKey(key) + "/";
   Store::const_iterator it = m_store->lower_bound(prefix);
   return it != m_store->end() && it->first.StartsWith(prefix);
}

bool MemoryProfile::DeleteEntry(const wxString& key)
{
   return m_store->erase(FullKey(key)) != 0;
}

bool MemoryProfile::DeleteGroup(const wxString& key)
{
   const wxString prefix = FullKey(key) + "/";
   bool any = false;
   for ( Store::iterator it = m_store->lower_bound(prefix);
         it != m_store->end() && it->first.StartsWith(prefix); )
   {
      // erase() returns the next entry; the erased iterator itself must not be used again.
      it = m_store->erase(it);
      any = true;
   }
   return any;
}

bool MemoryProfile::Rename(const wxString& oldName, const wxString& newName)
{
   const wxString from = FullKey(oldName) + "/";
   const wxString to = FullKey(newName) + "/";
   if ( from == to || !HasGroup(oldName) || HasGroup(newName) )
      return false;

   // The renamed entries are collected apart and inserted after the loop. Renaming "a" to "a/b"
   // would otherwise put new paths under the prefix being walked, and they would be moved again.
   // Since the target group must be empty, the insert meets no existing entry. Profiles already
   // open on the old path keep that path.
   Store moved;
   for ( Store::iterator it = m_store->lower_bound(from);
         it != m_store->end() && it->first.StartsWith(from); )
   {
      moved[to + it->first.substr(from.length())] = it->second;
      it = m_store->erase(it);
   }
   m_store->insert(moved.begin(), moved.end());
   return true;
}

wxString MemoryProfile::GetRelativeName() const
{
   if ( Depth(m_path) <= 1 )
      return wxString();
   // "/Profiles/a/b" gives "a/b": the search starts at 1 to pass the leading slash.
   return m_path.substr(m_path.find('/', 1) + 1);
}

wxString MemoryProfile::GetRootPath() const
{
   if ( Depth(m_path) == 0 )
      return m_path;
   const size_t second = m_path.find('/', 1);
   return second == wxString::npos ? m_path : m_path.substr(0, second);
}

bool MemoryProfile::IsAncestorOf(const Profile *other) const
{
   if ( !other )
      return false;
   const wxString& name = other->GetName();
   // Compares paths alone, not stores or parent pointers, and a profile is not its own ancestor.
   // The root needs its own case because appending a slash to it would give "//".
   return m_path == "/" ? name != "/" : name.StartsWith(m_path + "/");
}

} // namespace zmtest
