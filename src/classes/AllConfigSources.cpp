/*
 * Presents several configuration sources as one: a read takes the first source that has the key, a
 * write goes to the one that already holds it. The single instance opens the default local source,
 * which is first in the list whenever the list isn't empty, and finds descriptions of the further
 * ones in its /Configs group. A multiplexer installed as the global wxConfigBase object passes
 * reads, writes and deletions on to the whole list, resolving relative names against its own path.
 * Enumerating through that object shows the default source only, while the enumeration methods of
 * AllConfigSources merge all sources.
 */
#include "AllConfigSources.h"

#include "Options.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <climits>

// Null before Init and again after Cleanup, which lets Init be called anew.
AllConfigSources *AllConfigSources::ms_instance = nullptr;

namespace
{

// The path component under which pending changes are kept. Write takes it out to find the value
// being replaced, and NextName hides it from enumerations.
const char *SUSPENDED = "__suspended__";

/// The key read at path: an absolute key unchanged, else joined with one "/".
wxString JoinKey(const wxString& path, const wxString& key)
{
   if ( key.StartsWith("/") )
      return key;
   // An empty path stands for the root: "Name" is read at "/Name".
   if ( path.empty() )
      return "/" + key;
   if ( path.EndsWith("/") )
      return path + key;
   return path + "/" + key;
}

// SourceHas takes what follows the last slash as the name, which would be empty for "/A/B/". A
// lone "/" stays, being the root.
wxString StripSlash(const wxString& path)
{
   wxString p = path;
   while ( p.length() > 1 && p.Last() == '/' )
      p.RemoveLast();
   return p;
}

} // anonymous namespace

// ============================================================================
// construction
// ============================================================================

AllConfigSources *AllConfigSources::Init(const wxString& filename)
{
   // A second call asserts, ignores its file name and returns the existing object.
   wxCHECK_MSG( !ms_instance, ms_instance, "configuration created twice" );

   ms_instance = new AllConfigSources(filename);
   return ms_instance;
}

void AllConfigSources::Cleanup()
{
   delete ms_instance;
   ms_instance = nullptr;
}

// If the default source can't be used, the list stays empty and no multiplexer is installed: reads
// then find nothing and writes are refused.
AllConfigSources::AllConfigSources(const wxString& filename)
{
   ConfigSourceLocal *def = ConfigSourceLocal::GetDefaultSource(filename);
   if ( def && !def->IsOk() )
   {
      // An unusable source is still a reference held here and has to be given back.
      def->DecRef();
      def = nullptr;
   }

   if ( !def )
      return;

   m_multiplexer = new wxConfigMultiplexer(*this);
   // Set returns the object installed before, which is deleted here. From now on wxConfigBase::Get
   // gives the multiplexer, which copes with the list still being empty.
   delete wxConfigBase::Set(m_multiplexer);

   // The list takes over the reference; the destructor gives it back. It must go in first, since
   // further sources are inserted from index 1 on.
   m_sources.push_back(def);

   // the further sources, after the default one in ascending priority
   std::vector<long> priorities;
   ConfigSource::EnumState state;
   wxString name;
   for ( bool ok = def->GetFirstGroup("/Configs", name, state); ok;
         ok = def->GetNextGroup(name, state) )
   {
      const wxString path = "/Configs/" + name;
      ConfigSource *source = ConfigSource::Create(*def, path);
      // A source that can't be created is left out of both lists, which must stay in step.
      if ( !source )
         continue;

      long priority;
      // A source without a stored priority goes after those with smaller or equal numbers, so
      // normally last.
      if ( !def->Read(path + "/" + GetOptionName(ZOPT_Priority), &priority) )
         priority = INT_MAX;

      // Finds the place behind all priorities not greater than this one, so equal ones keep the
      // order in which they were found. With 10 and 30 present, 20 gets pos 1 and becomes
      // m_sources[2], as index 0 is the default source.
      size_t pos = 0;
      while ( pos < priorities.size() && priorities[pos] <= priority )
         pos++;
      priorities.insert(priorities.begin() + pos, priority);
      m_sources.insert(m_sources.begin() + 1 + pos, source);
   }
}

AllConfigSources::~AllConfigSources()
{
   if ( m_multiplexer )
   {
      // The global object is reset only if it is still ours; something else may have been
      // installed since. Passing false keeps Get from creating a new one, and resetting before the
      // deletion leaves no dangling pointer.
      if ( wxConfigBase::Get(false) == m_multiplexer )
         wxConfigBase::Set(nullptr);
      delete m_multiplexer;
   }

   for ( ConfigSource *source : m_sources )
      source->DecRef();
}

wxConfigBase *AllConfigSources::GetDefaultConfig() const
{
   // The cast below relies on the constructor having put a ConfigSourceLocal first; with no
   // sources there is nothing to cast.
   if ( m_sources.empty() )
      return nullptr;

   // the first source is always the default local one
   return static_cast<ConfigSourceLocal *>(m_sources[0])->GetConfig();
}

// ============================================================================
// reading and writing
// ============================================================================

bool AllConfigSources::Read(const wxString& path, LookupData& data) const
{
   const wxString key = JoinKey(path, data.GetKey());

   // The order of the list decides: a value in the default source hides the same key in the
   // further ones. If none has it, data keeps what it held before.
   for ( const ConfigSource *source : m_sources )
   {
      if ( data.GetType() == LookupData::LD_LONG )
      {
         long value;
         if ( source->Read(key, &value) )
         {
            data.SetLong(value);
            return true;
         }
      }
      else
      {
         wxString value;
         if ( source->Read(key, &value) )
         {
            data.SetString(value);
            return true;
         }
      }
   }

   return false;
}

// A source given by the caller is used without any search; null lets the method choose one. The
// value must go where it already lives, since a copy in a later source would stay hidden behind
// the old one on reading.
bool AllConfigSources::Write(const wxString& path, const LookupData& data,
                             ConfigSource *config)
{
   wxCHECK_MSG( !m_sources.empty(), false,
                "can't write to profile if no config sources exist" );

   const wxString& key = data.GetKey();
   const wxString full = key.StartsWith("/") ? key : path + "/" + key;

   if ( !config )
   {
      // a pending change goes where the value it replaces lives
      wxString stripped;
      // For "/A/__suspended__/B" pos is 3 and 13 + 1 characters go, the slash included, leaving
      // "/A/B". For an ordinary key stripped stays empty, which the code below uses to tell the
      // two cases apart.
      const size_t pos = full.find(SUSPENDED);
      if ( pos != wxString::npos )
      {
         stripped = full;
         stripped.erase(pos, strlen(SUSPENDED) + 1);
      }

      // the last source takes what none has: asking it changes nothing, unless a
      // pending change may yet go to an earlier one below
      const size_t asked = stripped.empty() ? m_sources.size() - 1 : m_sources.size();
      // With three sources an ordinary key asks 0 and 1 and otherwise falls to 2; a pending one
      // asks all three, since not finding it leads to a second search.
      for ( size_t n = 0; n < asked; n++ )
      {
         if ( m_sources[n]->HasEntry(full) )
         {
            config = m_sources[n];
            break;
         }
      }

      // No source holds this pending change yet, so it is put beside the value it will replace, in
      // the first source that has one.
      if ( !config && !stripped.empty() )
      {
         for ( ConfigSource *source : m_sources )
         {
            if ( source->HasEntry(stripped) )
            {
               config = source;
               break;
            }
         }
      }

      // A key that is new everywhere goes to the last source, not to the default one, unless that
      // is the only one.
      if ( !config )
         config = m_sources.back();
   }

   if ( data.GetType() == LookupData::LD_LONG )
      return config->Write(full, data.GetLong());

   return config->Write(full, data.GetString());
}

bool AllConfigSources::HasEntry(const wxString& path) const
{
   for ( const ConfigSource *source : m_sources )
      if ( source->HasEntry(path) )
         return true;
   return false;
}

bool AllConfigSources::HasGroup(const wxString& path) const
{
   for ( const ConfigSource *source : m_sources )
      if ( source->HasGroup(path) )
         return true;
   return false;
}

// ============================================================================
// deleting, renaming, copying
// ============================================================================

bool AllConfigSources::SourceHas(const ConfigSource *source, const wxString& path,
                                 bool group) const
{
   // compared exactly: the store itself may ignore the case
   wxString parent = path.BeforeLast('/');
   // For "/A" there is nothing before the last slash, and the parent is the root. The path must
   // have no trailing slash, so callers use StripSlash first.
   if ( parent.empty() )
      parent = "/";
   const wxString last = path.AfterLast('/');

   ConfigSource::EnumState state;
   wxString name;
   // Walks the direct children of the parent, either groups or entries, until one has exactly this
   // name.
   for ( bool ok = group ? source->GetFirstGroup(parent, name, state)
                         : source->GetFirstEntry(parent, name, state);
         ok;
         ok = group ? source->GetNextGroup(name, state)
                    : source->GetNextEntry(name, state) )
   {
      if ( name == last )
         return true;
   }

   return false;
}

// A source without the path is passed over, so deleting what exists nowhere succeeds. A failure
// doesn't stop the loop: the remaining sources are still tried.
bool AllConfigSources::DeleteFromAll(const wxString& path, bool group)
{
   const wxString p = StripSlash(path);
   bool ok = true;

   for ( ConfigSource *source : m_sources )
   {
      if ( !SourceHas(source, p, group) )
         continue;

      if ( !(group ? source->DeleteGroup(p) : source->DeleteEntry(p)) )
         ok = false;
   }

   return ok;
}

bool AllConfigSources::DeleteEntry(const wxString& path)
{
   return DeleteFromAll(path, false);
}

bool AllConfigSources::DeleteGroup(const wxString& path)
{
   return DeleteFromAll(path, true);
}

// Works on groups only; newName is the bare last component, not a path. False also means that no
// source had the group, and sources renamed before another one failed stay renamed.
bool AllConfigSources::Rename(const wxString& path, const wxString& newName)
{
   const wxString p = StripSlash(path);
   bool renamed = false;
   bool ok = true;

   for ( ConfigSource *source : m_sources )
   {
      if ( !SourceHas(source, p, true) )
         continue;

      if ( source->Rename(p, newName) )
         renamed = true;
      else
         ok = false;
   }

   return renamed && ok;
}

// Every source is flushed even after one has failed. If retry is given, it becomes true only when
// a failed source is one that can save at all, so that trying again makes sense.
bool AllConfigSources::Flush(bool *retry)
{
   bool ok = true;
   if ( retry )
      *retry = false;
   for ( ConfigSource *source : m_sources )
   {
      if ( !source->Flush() )
      {
         ok = false;
         if ( retry && !source->NeverSaves() )
            *retry = true;
      }
   }
   return ok;
}

bool AllConfigSources::CopyGroup(const wxString& from, const wxString& to)
{
   bool ok = true;
   for ( ConfigSource *source : m_sources )
   {
      // within each source: a value stays in the source that holds it
      if ( !ConfigSource::Copy(*source, *source, to, from) )
         ok = false;
   }
   return ok;
}

// ============================================================================
// enumerating
// ============================================================================

bool AllConfigSources::NextName(wxString& name, Profile::EnumData& cookie,
                                bool groups) const
{
   // The cookie holds the whole progress: current is the source being listed, started tells
   // whether its first name was already asked for, and state is the position inside it. The second
   // test guards the index should the list be shorter than when the enumeration began.
   while ( cookie.current < cookie.end && cookie.current < m_sources.size() )
   {
      const ConfigSource *source = m_sources[cookie.current];

      bool ok;
      if ( cookie.started )
         ok = groups ? source->GetNextGroup(name, cookie.state)
                     : source->GetNextEntry(name, cookie.state);
      else
         ok = groups ? source->GetFirstGroup(cookie.path, name, cookie.state)
                     : source->GetFirstEntry(cookie.path, name, cookie.state);
      cookie.started = true;

      // This source has no more names: the next one begins with a GetFirst call, hence started is
      // cleared.
      if ( !ok )
      {
         cookie.current++;
         cookie.started = false;
         continue;
      }

      // Going round again with started set asks the same source for its next name. A name found in
      // two sources is therefore returned once, for the earlier one.
      if ( name == SUSPENDED || cookie.returned.count(name) )
         continue;

      // a name can only come again from a later source: the last one's names
      // need not be remembered (with one source, none are)
      if ( cookie.current + 1 < cookie.end && cookie.current + 1 < m_sources.size() )
         cookie.returned.insert(name);
      return true;
   }

   return false;
}

namespace
{

// Resets every field, so a cookie can be used again for another enumeration, even if the last one
// was left halfway.
void StartEnum(Profile::EnumData& cookie, const wxString& path, size_t count)
{
   cookie.path = path;
   cookie.current = 0;
   cookie.end = count;
   cookie.started = false;
   cookie.state = ConfigSource::EnumState();
   cookie.returned.clear();
}

} // anonymous namespace

bool AllConfigSources::GetFirstEntry(const wxString& path, wxString& name,
                                     Profile::EnumData& cookie) const
{
   StartEnum(cookie, path, m_sources.size());
   return NextName(name, cookie, false);
}

// Continue only what GetFirstEntry began: the cookie doesn't record whether it lists entries or
// groups.
bool AllConfigSources::GetNextEntry(wxString& name, Profile::EnumData& cookie) const
{
   return NextName(name, cookie, false);
}

bool AllConfigSources::GetFirstGroup(const wxString& path, wxString& name,
                                     Profile::EnumData& cookie) const
{
   StartEnum(cookie, path, m_sources.size());
   return NextName(name, cookie, true);
}

bool AllConfigSources::GetNextGroup(wxString& name, Profile::EnumData& cookie) const
{
   return NextName(name, cookie, true);
}

// ============================================================================
// the descriptions of the further sources
// ============================================================================

bool AllConfigSources::SetSources(const wxArrayString& names, const wxArrayString& types,
                                  const wxArrayString& specs)
{
   // The three arrays run in parallel: element n of each describes the same source.
   const size_t count = names.size();
   wxCHECK_MSG( types.size() == count && specs.size() == count, false,
                "array size mismatch" );
   wxCHECK_MSG( !m_sources.empty(), false,
                "can't write to profile if no config sources exist" );

   // All descriptions live in the default source. The list in memory isn't changed here; the
   // constructor is what reads them.
   ConfigSource *def = m_sources[0];

   // the old descriptions wait here until the new ones are all written
   def->Rename("/Configs", "Configs.Old");

   for ( size_t n = 0; n < count; n++ )
   {
      const wxString path = "/Configs/" + names[n];
      // The position becomes the priority, 10 for the first and 20 for the second, so the
      // constructor puts the sources back in the order of the arrays.
      const long priority = 10 * long(n + 1);

      ConfigSourceFactory *factory = ConfigSourceFactory::Find(types[n]);
      // The chain stops at the first step that fails; an unknown type gives a null factory, which
      // is then not called.
      const bool ok = factory &&
                      factory->WriteSpec(*def, path, specs[n]) &&
                      def->Write(path + "/" + GetOptionName(ZOPT_ConfigSourceType),
                                 types[n]) &&
                      def->Write(path + "/" + GetOptionName(ZOPT_Priority), priority);
      // The reference from Find is released before the result is looked at, so the error path
      // below can't miss it.
      if ( factory )
         factory->DecRef();

      if ( !ok )
      {
         if ( !factory )
            wxLogError(_("Unknown configuration source type \"%s\"."), types[n]);

         // The half-written group has to go before the old one can take its name back; the former
         // descriptions are then as they were.
         def->DeleteGroup("/Configs");
         def->Rename("/Configs.Old", "Configs");
         return false;
      }
   }

   def->DeleteGroup("/Configs.Old");
   return true;
}

// ============================================================================
// wxConfigMultiplexer
// ============================================================================

wxConfigMultiplexer::wxConfigMultiplexer(AllConfigSources& sources)
   : wxConfigBase("Z", "Zelmarin-Team"),
     m_sources(sources)
{
}

// Gives null when there are no sources, so each caller tests the result before using it.
wxConfigBase *wxConfigMultiplexer::First() const
{
   wxConfigBase *config = m_sources.GetDefaultConfig();
   // the sources move the object's path while they work: put ours back
   if ( config && config->GetPath() != m_path )
      config->SetPath(m_path.empty() ? wxString("/") : m_path);
   return config;
}

void wxConfigMultiplexer::SetPath(const wxString& path)
{
   wxConfigBase *config = m_sources.GetDefaultConfig();
   if ( !config )
      return;

   // The config object resolves the path, and its resolved form is remembered, since MakeAbsolute
   // merely puts m_path before a name. Without sources the path stays as it was.
   config->SetPath(path);
   m_path = config->GetPath();
}

// This and the other enumerating and counting methods see the default source only, because the
// long index has no room for a position in several sources.
bool wxConfigMultiplexer::GetFirstGroup(wxString& str, long& index) const
{
   wxConfigBase *config = First();
   return config && config->GetFirstGroup(str, index);
}

bool wxConfigMultiplexer::GetNextGroup(wxString& str, long& index) const
{
   wxConfigBase *config = First();
   return config && config->GetNextGroup(str, index);
}

bool wxConfigMultiplexer::GetFirstEntry(wxString& str, long& index) const
{
   wxConfigBase *config = First();
   return config && config->GetFirstEntry(str, index);
}

bool wxConfigMultiplexer::GetNextEntry(wxString& str, long& index) const
{
   wxConfigBase *config = First();
   return config && config->GetNextEntry(str, index);
}

size_t wxConfigMultiplexer::GetNumberOfEntries(bool recursive) const
{
   wxConfigBase *config = First();
   return config ? config->GetNumberOfEntries(recursive) : 0;
}

size_t wxConfigMultiplexer::GetNumberOfGroups(bool recursive) const
{
   wxConfigBase *config = First();
   return config ? config->GetNumberOfGroups(recursive) : 0;
}

// With m_path still empty, "Name" becomes "/Name", an entry of the root.
wxString wxConfigMultiplexer::MakeAbsolute(const wxString& name) const
{
   if ( name.StartsWith("/") )
      return name;
   return m_path + "/" + name;
}

bool wxConfigMultiplexer::HasGroup(const wxString& name) const
{
   return m_sources.HasGroup(MakeAbsolute(name));
}

bool wxConfigMultiplexer::HasEntry(const wxString& name) const
{
   return m_sources.HasEntry(MakeAbsolute(name));
}

// Flushes all sources whatever the argument says, and doesn't ask whether a retry would help.
bool wxConfigMultiplexer::Flush(bool WXUNUSED(currentOnly))
{
   return m_sources.Flush();
}

// Not supported here, nor are renaming a group, deleting everything and binary values: these
// methods do nothing and return false.
bool wxConfigMultiplexer::RenameEntry(const wxString&, const wxString&)
{
   return false;
}

bool wxConfigMultiplexer::RenameGroup(const wxString&, const wxString&)
{
   return false;
}

// Deletes the entry from every source that has it; otherwise the value of a later source would
// show up in place of the deleted one. Unlike AllConfigSources::DeleteEntry, it treats an entry
// found nowhere as a caller's error and asserts.
bool wxConfigMultiplexer::DeleteEntry(const wxString& key, bool WXUNUSED(groupIfEmptyAlso))
{
   const wxString name = MakeAbsolute(key);
   bool foundAny = false;
   bool ok = true;
   for ( size_t n = 0; n < m_sources.GetSourceCount(); n++ )
   {
      ConfigSource *source = m_sources.GetSource(n);
      if ( !source->HasEntry(name) )
         continue;
      foundAny = true;
      if ( !source->DeleteEntry(name) )
         ok = false;
   }

   wxCHECK_MSG( foundAny, false, "entry to delete doesn't exist" );
   return ok;
}

// Same rule as for entries: the group goes from all sources, and one that exists nowhere asserts.
bool wxConfigMultiplexer::DeleteGroup(const wxString& key)
{
   const wxString name = MakeAbsolute(key);
   bool foundAny = false;
   bool ok = true;
   for ( size_t n = 0; n < m_sources.GetSourceCount(); n++ )
   {
      ConfigSource *source = m_sources.GetSource(n);
      if ( !source->HasGroup(name) )
         continue;
      foundAny = true;
      if ( !source->DeleteGroup(name) )
         ok = false;
   }

   wxCHECK_MSG( foundAny, false, "group to delete doesn't exist" );
   return ok;
}

bool wxConfigMultiplexer::DeleteAll()
{
   return false;
}

// On false str is left untouched; the key is resolved against m_path by AllConfigSources::Read.
bool wxConfigMultiplexer::DoReadString(const wxString& key, wxString *str) const
{
   LookupData data(key, wxString());
   if ( !m_sources.Read(m_path, data) )
      return false;
   *str = data.GetString();
   return true;
}

bool wxConfigMultiplexer::DoReadLong(const wxString& key, long *value) const
{
   LookupData data(key, 0L);
   if ( !m_sources.Read(m_path, data) )
      return false;
   *value = data.GetLong();
   return true;
}

bool wxConfigMultiplexer::DoReadBinary(const wxString&, wxMemoryBuffer *) const
{
   return false;
}

namespace
{

/// Frame geometry and splitter positions stay in the user's own source.
bool StaysInFirstSource(const wxString& path)
{
   // Compares the beginning of the path only, so it needs the absolute form; callers use
   // MakeAbsolute first.
   return path.StartsWith("/Frames") || path.StartsWith("/Settings/SashPositions");
}

} // anonymous namespace

// A null target leaves the choice to AllConfigSources::Write. Naming the first source matters for
// a new key, which would otherwise go to the last one.
bool wxConfigMultiplexer::DoWriteString(const wxString& key, const wxString& value)
{
   ConfigSource *target = StaysInFirstSource(MakeAbsolute(key)) ? m_sources.GetSource(0)
                                                               : nullptr;
   return m_sources.Write(m_path, LookupData(key, value), target);
}

bool wxConfigMultiplexer::DoWriteLong(const wxString& key, long value)
{
   ConfigSource *target = StaysInFirstSource(MakeAbsolute(key)) ? m_sources.GetSource(0)
                                                               : nullptr;
   return m_sources.Write(m_path, LookupData(key, value), target);
}

bool wxConfigMultiplexer::DoWriteBinary(const wxString&, const wxMemoryBuffer&)
{
   return false;
}
