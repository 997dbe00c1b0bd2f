/*
 * Gives access to the global configuration through reference-counted objects, each bound to one
 * path. A read tries the identity, then the pending changes, then the profile's own group and last
 * the groups above it. Between Suspend() and its matching Commit() or Discard(), writes go to a
 * subgroup that is later copied over the real group or dropped. A file-wide count of open
 * suspensions lets reads through other objects find those pending values too. CreateGlobalConfig()
 * has to come first, as the methods that need the sources assert and return early without them.
 */
#include "Profile.h"

#include "AllConfigSources.h"
#include "Options.h"
#include "ZAppBase.h"

#include <wx/config.h>
#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <set>
#include <utility>
#include <vector>

namespace
{

// Subgroup for pending writes: those of "/Profiles/A" are kept in "/Profiles/A/__suspended__"
// until they are committed or discarded.
const char *SUSPENDED = "__suspended__";

// incremented by every Suspend() and decremented as each level is left: while
// it is 0 no read looks at any pending group
int gs_suspendCount = 0;

// the paths of the temporary profiles alive, so that two never share a group
std::set<wxString> gs_tempPaths;

} // anonymous namespace

// reports the assertion in the name of the method and returns
#define CHECK_CONFIG(func, rc)                                                    \
   if ( !AllConfigSources::Get() )                                                \
   {                                                                              \
      wxOnAssert(__FILE__, __LINE__, func, "gs_allConfigSources",                 \
                 "can't call Profile methods before CreateGlobalConfig()");       \
      return rc;                                                                  \
   }

// ============================================================================
// the profile kinds
// ============================================================================

class ProfileImpl : public Profile
{
public:
   /// An ordinary profile at the path: expansion on, identity settled.
   static ProfileImpl *CreateAt(const wxString& path);

   // Used alone, this leaves the identity marked as chosen with none set, so the kinds derived
   // below read without one. For Identity that also ends the recursion: its own reads look for no
   // further identity. CreateAt() and TempProfile call InitOrdinary() on top of it.
   explicit ProfileImpl(const wxString& path) : m_path(path) { }

   long readEntry(const wxString& key, long def,
                  ReadResult *found = nullptr) const override;
   wxString readEntry(const wxString& key, const wxString& def,
                      ReadResult *found = nullptr) const override;
   long readOwnEntry(const wxString& key, long def) const override;
   bool writeEntry(const wxString& key, long value) override;
   bool writeEntry(const wxString& key, const wxString& value) override;
   bool writeEntryIfChanged(const wxString& key, long value, long def) override;
   bool HasEntry(const wxString& key) const override;
   bool HasGroup(const wxString& key) const override;
   bool DeleteEntry(const wxString& key) override;
   bool DeleteGroup(const wxString& key) override;
   bool Rename(const wxString& oldName, const wxString& newName) override;
   const wxString& GetName() const override { return m_path; }
   Profile *GetParent() const override;
   bool GetFirstGroup(wxString& name, EnumData& cookie) const override;
   bool GetNextGroup(wxString& name, EnumData& cookie) const override;
   bool GetFirstEntry(wxString& name, EnumData& cookie) const override;
   bool GetNextEntry(wxString& name, EnumData& cookie) const override;
   wxConfigBase *GetConfig() const override { return wxConfigBase::Get(); }
   void Suspend() override;
   void Commit() override;
   void Discard() override;
   bool IsSuspended() const override { return m_suspended > 0; }
   void SetIdentity(const wxString& idName) override;
   void ClearIdentity() override;
   wxString GetIdentity() const override;
   bool IsAncestorOf(const Profile *other) const override;
   wxString GetRelativeName() const override;
   bool readEntry(LookupData& ld, int flags = Lookup_All) const override;
   wxString GetRootPath() const override { return "/Profiles"; }

protected:
   // Protected because profiles are reference counted: holders release them with DecRef() and do
   // not delete them.
   ~ProfileImpl() override;

   /// The settings of an ordinary profile: expansion and identity.
   void InitOrdinary();
   /// The identity, chosen at the first read that needs it: most profiles are
   /// only written to (a bulk add makes thousands), and choosing reads
   /// "ProfileId" up the whole hierarchy.
   Profile *GetIdentityProfile() const;

   bool DoWriteEntry(const LookupData& data);

   /// Notes which groups on the way to the profile each source lacks, before
   /// the first pending write creates them.
   void NoteMissingGroups();
   /// Removes the groups noted that the discarded changes left empty.
   void RemoveEmptiedGroups();

   wxString m_path;
   // Number of Suspend() levels open on this object. Each change is mirrored in gs_suspendCount,
   // which is thus the sum over the live profiles.
   int m_suspended = 0;
   // True once something was written during the current suspension. It saves Commit() and
   // Discard() from touching groups when nothing is pending, and it is false whenever m_suspended
   // is 0.
   bool m_written = false;
   // groups that only the pending changes brought into being, deepest first
   std::vector<std::pair<ConfigSource *, wxString>> m_newGroups;
   // Owned reference, or null for no identity. Mutable, as is the flag below, because the choice
   // is made inside const reads.
   mutable Profile *m_identity = nullptr;
   mutable bool m_identityChosen = true;   // else chosen by GetIdentityProfile
};

class Identity : public ProfileImpl
{
public:
   explicit Identity(const wxString& name) : ProfileImpl(GetRoot() + "/" + name) { }
   static wxString GetRoot() { return "/Ids"; }
   wxString GetRootPath() const override { return GetRoot(); }
};

class FilterProfile : public ProfileImpl
{
public:
   explicit FilterProfile(const wxString& name) : ProfileImpl(GetRoot() + "/" + name) { }
   static wxString GetRoot() { return "/Filters"; }
   wxString GetRootPath() const override { return GetRoot(); }
};

class TemplateProfile : public ProfileImpl
{
public:
   explicit TemplateProfile(const wxString& name) : ProfileImpl(GetRoot() + "/" + name) { }
   static wxString GetRoot() { return "/Templates"; }
   wxString GetRootPath() const override { return GetRoot(); }
};

class ModuleProfile : public ProfileImpl
{
public:
   explicit ModuleProfile(const wxString& name) : ProfileImpl(GetRoot() + "/" + name) { }
   static wxString GetRoot() { return "/Modules"; }
   wxString GetRootPath() const override { return GetRoot(); }
};

// An ordinary profile in a group of its own below the parent, which exists until the last
// reference goes; the destructor then deletes that group with what was written to it.
class TempProfile : public ProfileImpl
{
public:
   explicit TempProfile(Profile *parent);

protected:
   ~TempProfile() override;

private:
   static wxString FreeName(Profile *parent);

   Profile *m_parent;
   wxString m_tempName;
};

// ============================================================================
// ProfileImpl
// ============================================================================

ProfileImpl *ProfileImpl::CreateAt(const wxString& path)
{
   ProfileImpl *profile = new ProfileImpl(path);
   profile->InitOrdinary();
   return profile;
}

void ProfileImpl::InitOrdinary()
{
   // Expansion is applied by the profile that is asked, in the string readEntry(), so text that
   // comes from an identity or a group above is expanded as well.
   m_expandEnvVars = true;
   m_identityChosen = false;
}

Profile *ProfileImpl::GetIdentityProfile() const
{
   if ( m_identityChosen )
      return m_identity;
   // first: the lookup below reads without an identity
   m_identityChosen = true;

   // "ProfileId" counts when set on any group above, so that it applies to every
   // folder below; the root profile's "Identity" is the fallback
   wxString id = readEntry(GetOptionName(ZOPT_ProfileId),
                           wxString(GetOptionDefault(ZOPT_ProfileId)));
   // An empty "ProfileId" counts as not set. zApp and its profile are tested because profiles can
   // be read before either exists.
   if ( id.empty() && zApp && zApp->GetProfile() )
      id = GetOptionValue(zApp->GetProfile(), ZOPT_Identity).GetText();

   // The choice is kept for the life of this object: a "ProfileId" changed later is seen by
   // profiles created afterwards, not by this one.
   if ( !id.empty() )
      m_identity = Profile::CreateIdentity(id);
   return m_identity;
}

ProfileImpl::~ProfileImpl()
{
   // every level still open goes, with its pending changes
   if ( AllConfigSources::Get() )
   {
      while ( m_suspended > 0 )
         Discard();
   }
   else
   {
      // Discard() returns at once when there are no sources, so a loop over it would never end
      // here. Only the shared count has to be put right, or later reads would go on looking for
      // pending groups.
      gs_suspendCount -= m_suspended;
   }

   SafeDecRef(m_identity);
}

bool ProfileImpl::readEntry(LookupData& ld, int flags) const
{
   CHECK_CONFIG("ProfileImpl::readEntry", false);

   const AllConfigSources *all = AllConfigSources::Get();

   bool here = false;
   // The identity overrides the profile's own values, pending ones included. It gets the remaining
   // flags, so with Lookup_Parent it also searches up to "/Ids" before the profile's own group is
   // tried.
   if ( flags & Lookup_Identity )
   {
      if ( Profile *identity = GetIdentityProfile() )
         here = identity->readEntry(ld, flags & ~Lookup_Identity);
   }

   // Tests the shared count and not m_suspended, because another object for the same path may be
   // the suspended one.
   if ( !here && gs_suspendCount != 0 && (flags & Lookup_Suspended) )
      here = all->Read(m_path + "/" + SUSPENDED, ld);

   if ( !here )
      here = all->Read(m_path, ld);

   bool found = here;
   if ( !found && (flags & Lookup_Parent) )
   {
      // up to and including the kind's root
      const size_t rootLen = GetRootPath().length();
      // With m_path "/Profiles/A/B" and a root length of 9, this tries "/Profiles/A" (length 11,
      // so it goes on) and then "/Profiles" (length 9, so it stops). At each step the pending
      // group comes before the saved one, as for the profile itself.
      wxString path = m_path;
      do
      {
         const size_t pos = path.rfind('/');
         path = pos == wxString::npos ? wxString() : path.substr(0, pos);

         if ( gs_suspendCount != 0 )
            found = all->Read(path + "/" + SUSPENDED, ld);
         if ( !found )
            found = all->Read(path, ld);
      }
      while ( !found && path.length() > rootLen );
   }

   if ( !found )
      return false;

   // A value from the identity is reported as found here, even if it was set on a group above the
   // identity: this replaces what the nested call stored in ld.
   ld.SetFound(here ? Profile_FoundHere : Profile_FoundAbove);
   return true;
}

long ProfileImpl::readEntry(const wxString& key, long def, ReadResult *found) const
{
   // ld starts out with the default, so the result of the lookup needs no test: when nothing is
   // found the default is what comes back.
   LookupData ld(key, def);
   readEntry(ld, Lookup_All);
   if ( found )
      *found = ld.GetFound();
   return ld.GetLong();
}

wxString ProfileImpl::readEntry(const wxString& key, const wxString& def,
                                ReadResult *found) const
{
   LookupData ld(key, def);
   readEntry(ld, Lookup_All);
   if ( found )
      *found = ld.GetFound();

   // The default goes through the expansion too if the key is not set.
   if ( m_expandEnvVars )
      return wxExpandEnvVars(ld.GetString());

   return ld.GetString();
}

long ProfileImpl::readOwnEntry(const wxString& key, long def) const
{
   LookupData ld(key, def);
   // Without Lookup_Parent neither the profile nor its identity climbs, so a value that is merely
   // inherited gives def.
   readEntry(ld, Lookup_Identity | Lookup_Suspended);
   return ld.GetLong();
}

bool ProfileImpl::DoWriteEntry(const LookupData& data)
{
   CHECK_CONFIG("ProfileImpl::DoWriteEntry", false);

   wxString path = m_path;
   // Depends on this object's own level: a second profile at the same path that is not suspended
   // still writes straight to the real group.
   if ( m_suspended > 0 )
   {
      path << "/" << SUSPENDED;
      if ( !m_written )
         NoteMissingGroups();
      m_written = true;
   }

   return AllConfigSources::Get()->Write(path, data, m_writeSource);
}

bool ProfileImpl::writeEntry(const wxString& key, long value)
{
   return DoWriteEntry(LookupData(key, value));
}

bool ProfileImpl::writeEntry(const wxString& key, const wxString& value)
{
   return DoWriteEntry(LookupData(key, value));
}

bool ProfileImpl::writeEntryIfChanged(const wxString& key, long value, long def)
{
   // The comparison is with the effective value, inherited or default. With def 5 and the key set
   // nowhere, writing 5 stores nothing, so the key stays unset here and keeps following the groups
   // above.
   if ( readEntry(key, def) == value )
      return true;

   return writeEntry(key, value);
}

bool ProfileImpl::HasEntry(const wxString& key) const
{
   CHECK_CONFIG("ProfileImpl::HasEntry", false);

   // Asks about the real group only: a key that is inherited, comes from the identity or is still
   // pending can be readable through readEntry() without being reported here.
   return AllConfigSources::Get()->HasEntry(m_path + "/" + key);
}

bool ProfileImpl::HasGroup(const wxString& key) const
{
   CHECK_CONFIG("ProfileImpl::HasGroup", false);

   return AllConfigSources::Get()->HasGroup(m_path + "/" + key);
}

bool ProfileImpl::DeleteEntry(const wxString& key)
{
   CHECK_CONFIG("ProfileImpl::DeleteEntry", false);

   // Works on the real group at once, even while the profile is suspended, so a later Discard()
   // does not bring the entry back. DeleteGroup() and Rename() act the same way.
   return AllConfigSources::Get()->DeleteEntry(m_path + "/" + key);
}

bool ProfileImpl::DeleteGroup(const wxString& key)
{
   CHECK_CONFIG("ProfileImpl::DeleteGroup", false);

   return AllConfigSources::Get()->DeleteGroup(m_path + "/" + key);
}

bool ProfileImpl::Rename(const wxString& oldName, const wxString& newName)
{
   CHECK_CONFIG("ProfileImpl::Rename", false);

   return AllConfigSources::Get()->Rename(m_path + "/" + oldName, newName);
}

Profile *ProfileImpl::GetParent() const
{
   // "/Profiles/A" gives "/Profiles", and "/Profiles" gives itself, since nothing is left before
   // its only slash. Code that walks up must therefore stop at the root by itself and not wait for
   // null.
   wxString path = m_path.BeforeLast('/');
   if ( path.empty() )
      path = "/Profiles";

   return CreateAt(path);
}

bool ProfileImpl::GetFirstGroup(wxString& name, EnumData& cookie) const
{
   CHECK_CONFIG("ProfileImpl::GetFirstGroup", false);

   return AllConfigSources::Get()->GetFirstGroup(m_path, name, cookie);
}

bool ProfileImpl::GetNextGroup(wxString& name, EnumData& cookie) const
{
   CHECK_CONFIG("ProfileImpl::GetNextGroup", false);

   return AllConfigSources::Get()->GetNextGroup(name, cookie);
}

bool ProfileImpl::GetFirstEntry(wxString& name, EnumData& cookie) const
{
   CHECK_CONFIG("ProfileImpl::GetFirstEntry", false);

   return AllConfigSources::Get()->GetFirstEntry(m_path, name, cookie);
}

bool ProfileImpl::GetNextEntry(wxString& name, EnumData& cookie) const
{
   CHECK_CONFIG("ProfileImpl::GetNextEntry", false);

   return AllConfigSources::Get()->GetNextEntry(name, cookie);
}

// ----------------------------------------------------------------------------
// suspension
// ----------------------------------------------------------------------------

void ProfileImpl::Suspend()
{
   // a nested level keeps the mark, so that the writes made before it are
   // committed or discarded with the outer level
   if ( m_suspended == 0 )
      m_written = false;

   m_suspended++;
   gs_suspendCount++;
}

void ProfileImpl::Commit()
{
   CHECK_CONFIG("ProfileImpl::Commit", );

   // Leaving an inner level only lowers the counts; its writes stay pending until the outermost
   // level ends. An inner Discard() does the same, so it does not undo the writes of its level.
   if ( m_suspended > 1 )
   {
      m_suspended--;
      gs_suspendCount--;
      return;
   }

   if ( m_written &&
        !AllConfigSources::Get()->CopyGroup(m_path + "/" + SUSPENDED, m_path) )
   {
      wxLogError(_("Saving previously applied settings failed."));
   }

   // The values are in the real group now, so what remains is to drop the pending copy and close
   // the level. This happens after a failed copy as well: the changes are then lost and the error
   // above is the only trace.
   Discard();
}

void ProfileImpl::Discard()
{
   CHECK_CONFIG("ProfileImpl::Discard", );

   // An unmatched call returns before either count is touched; otherwise m_suspended would go
   // negative and no longer agree with gs_suspendCount.
   wxCHECK_RET( m_suspended > 0, "calling Discard() without matching Suspend()" );

   if ( --m_suspended == 0 && m_written )
   {
      AllConfigSources::Get()->DeleteGroup(m_path + "/" + SUSPENDED);
      // Has to follow the deletion of the pending group, which would otherwise count as a subgroup
      // and keep the profile's group from being seen as empty. After a Commit() the copied entries
      // keep the groups alive.
      RemoveEmptiedGroups();
      m_written = false;
   }

   gs_suspendCount--;
}

void ProfileImpl::NoteMissingGroups()
{
   m_newGroups.clear();

   AllConfigSources *all = AllConfigSources::Get();
   for ( size_t n = 0; n < all->GetSourceCount(); n++ )
   {
      ConfigSource *source = all->GetSource(n);
      // Climbs until a group exists. If a source has only "/Profiles", then for "/Profiles/A/B" it
      // notes "/Profiles/A/B" and "/Profiles/A". This order matters on removal: "/Profiles/A" can
      // be empty only once "/Profiles/A/B" is gone.
      for ( wxString group = m_path; !group.empty(); group = group.BeforeLast('/') )
      {
         if ( source->HasGroup(group) )
            break;
         m_newGroups.emplace_back(source, group);
      }
   }
}

void ProfileImpl::RemoveEmptiedGroups()
{
   AllConfigSources *all = AllConfigSources::Get();
   for ( const auto& g : m_newGroups )
   {
      // the source may have gone since
      bool known = false;
      for ( size_t n = 0; n < all->GetSourceCount() && !known; n++ )
         known = all->GetSource(n) == g.first;
      // The stored pointer is merely compared until it is known to belong to a current source; the
      // order of the two tests keeps a stale one from being dereferenced.
      if ( !known || !g.first->HasGroup(g.second) )
         continue;

      ConfigSource::EnumState state;
      wxString name;
      if ( g.first->GetFirstEntry(g.second, name, state) )
         continue;
      // The group enumeration starts from a fresh state, not from where the entry enumeration left
      // off.
      state = ConfigSource::EnumState();
      if ( g.first->GetFirstGroup(g.second, name, state) )
         continue;

      // left behind empty, it would be written as an empty group
      g.first->DeleteGroup(g.second);
   }

   m_newGroups.clear();
}

// ----------------------------------------------------------------------------
// identity and names
// ----------------------------------------------------------------------------

void ProfileImpl::SetIdentity(const wxString& idName)
{
   // Releases the previous identity and marks the choice as made, so "ProfileId" is no longer
   // consulted. An empty idName thus means no identity at all, not a return to the automatic
   // choice.
   ClearIdentity();

   if ( !idName.empty() )
      m_identity = Profile::CreateIdentity(idName);
}

void ProfileImpl::ClearIdentity()
{
   SafeDecRef(m_identity);
   m_identity = nullptr;
   m_identityChosen = true;
}

wxString ProfileImpl::GetIdentity() const
{
   const Profile *identity = GetIdentityProfile();
   // This is the full path, such as "/Ids/Work", while SetIdentity() takes the bare name "Work";
   // the two cannot be passed to each other unchanged.
   return identity ? identity->GetName() : wxString();
}

bool ProfileImpl::IsAncestorOf(const Profile *other) const
{
   if ( !other )
      return false;

   // Compared by component, not as text, so "/Profiles/In" is no ancestor of "/Profiles/Inbox". A
   // profile counts as an ancestor of itself, because equal paths pass both tests.
   const wxArrayString mine = wxStringTokenize(m_path, "/", wxTOKEN_STRTOK);
   const wxArrayString theirs = wxStringTokenize(other->GetName(), "/", wxTOKEN_STRTOK);
   if ( theirs.size() < mine.size() )
      return false;

   for ( size_t n = 0; n < mine.size(); n++ )
      if ( mine[n] != theirs[n] )
         return false;

   return true;
}

wxString ProfileImpl::GetRelativeName() const
{
   wxString rest;
   if ( !m_path.StartsWith("/Profiles", &rest) )
      return wxString();

   // Drops the leading slash: "/Profiles/A/B" gives "A/B". The root itself gives an empty string,
   // the same as a path outside "/Profiles".
   return rest.Mid(1);
}

// ============================================================================
// TempProfile
// ============================================================================

wxString TempProfile::FreeName(Profile *parent)
{
   for ( int n = 0; ; n++ )
   {
      const wxString name = wxString::Format("__Temp%d__", n);
      // a live temporary profile may not have written anything yet
      if ( !parent->HasGroup(name) &&
           !gs_tempPaths.count(parent->GetName() + "/" + name) )
         return name;
   }
}

// The base starts with an empty path because the name is not yet known; m_path is filled in below,
// before anything is read or written. The parent must not be null, which CreateTempProfile()
// ensures.
TempProfile::TempProfile(Profile *parent)
   : ProfileImpl(wxString()),
     m_parent(parent),
     m_tempName(FreeName(parent))
{
   // The reference keeps the parent alive until the destructor has deleted the group through it.
   m_parent->IncRef();
   m_path = m_parent->GetName() + "/" + m_tempName;
   gs_tempPaths.insert(m_path);

   InitOrdinary();
}

TempProfile::~TempProfile()
{
   gs_tempPaths.erase(m_path);

   if ( m_parent->HasGroup(m_tempName) )
      m_parent->DeleteGroup(m_tempName);

   m_parent->DecRef();
}

// ============================================================================
// Profile statics
// ============================================================================

Profile *Profile::CreateProfile(const wxString& name, const Profile *parent)
{
   // An empty name gives another object at the parent's own path, and without a parent one at
   // "/Profiles", which is how CreateGlobalConfig() gets the root profile.
   wxString path = parent && !parent->GetName().empty() ? parent->GetName()
                                                        : wxString("/Profiles");
   if ( !name.empty() )
      path << "/" << name;

   return ProfileImpl::CreateAt(path);
}

Profile *Profile::CreateIdentity(const wxString& name)
{
   return new Identity(name);
}

Profile *Profile::CreateFilterProfile(const wxString& name)
{
   return new FilterProfile(name);
}

Profile *Profile::CreateTemplateProfile(const wxString& name)
{
   return new TemplateProfile(name);
}

Profile *Profile::CreateModuleProfile(const wxString& name)
{
   return new ModuleProfile(name);
}

Profile *Profile::CreateTempProfile(Profile *parent)
{
   if ( !parent && zApp )
      parent = zApp->GetProfile();

   wxCHECK_MSG( parent, nullptr, "no parent profile for the temporary profile" );

   return new TempProfile(parent);
}

Profile::EnumData *Profile::CreateEnumData()
{
   return new EnumData;
}

void Profile::DeleteEnumData(EnumData *cookie)
{
   delete cookie;
}

wxArrayString Profile::GetAllGroupsUnder(const wxString& path)
{
   wxArrayString names;
   CHECK_CONFIG("Profile::GetAllGroupsUnder", names);

   const AllConfigSources *all = AllConfigSources::Get();
   EnumData cookie;
   wxString name;
   for ( bool ok = all->GetFirstGroup(path, name, cookie); ok;
         ok = all->GetNextGroup(name, cookie) )
      names.Add(name);

   return names;
}

bool Profile::FlushAll(bool *retry)
{
   // Set before the sources are looked at, so the caller gets a defined value even when there are
   // none; that case counts as success.
   if ( retry )
      *retry = false;
   AllConfigSources *all = AllConfigSources::Get();
   return !all || all->Flush(retry);
}

// ============================================================================
// the global configuration and helpers
// ============================================================================

Profile *CreateGlobalConfig(const wxString& filename)
{
   // With the sources already set up the filename is ignored, and the call just returns a further
   // root profile.
   if ( !AllConfigSources::Get() )
      AllConfigSources::Init(filename);

   return Profile::CreateProfile(wxString());
}

void DestroyGlobalConfig()
{
   AllConfigSources::Cleanup();
}

// Replaces other characters, the path separator '/' among them, with '_'. Different texts can give
// the same key: "a/b" and "a b" both become "a_b".
wxString MakeValidConfigKey(const wxString& text)
{
   wxString key;
   key.reserve(text.length());
   for ( wxString::const_iterator p = text.begin(); p != text.end(); ++p )
   {
      const wxUniChar ch = *p;
      if ( wxIsalnum(ch) || ch == '_' || ch == '-' || ch == '.' )
         key += ch;
      else
         key += '_';
   }
   return key;
}

bool IsSingleConfigName(const wxString& name)
{
   return !name.empty() && name != "." && name != ".." &&
          name.find('/') == wxString::npos && name.find('\0') == wxString::npos;
}

// Protects text from the expansion done on reading: "costs $5" is stored as "costs \$5", and
// wxExpandEnvVars() turns "\$" back into a plain '$'.
wxString EscapeEnvVars(const wxString& text)
{
   wxString escaped;
   escaped.reserve(text.length());
   for ( wxString::const_iterator p = text.begin(); p != text.end(); ++p )
   {
      if ( *p == '$' )
         escaped += '\\';
      escaped += *p;
   }
   return escaped;
}

void SaveArray(wxConfigBase& conf, const wxArrayString& astr, const wxString& key)
{
   // RestoreArray() reads until the first missing index, so old elements have to go first: saving
   // one string over three would otherwise bring back the old elements 1 and 2. An empty array
   // leaves no group behind.
   if ( conf.HasGroup(key) )
      conf.DeleteGroup(key);

   for ( size_t n = 0; n < astr.size(); n++ )
      conf.Write(key + "/" + wxString::Format("%lu", static_cast<unsigned long>(n)),
                 astr[n]);
}

void RestoreArray(wxConfigBase& conf, wxArrayString& astr, const wxString& key)
{
   wxASSERT_MSG( astr.IsEmpty(), "astr.IsEmpty()" );

   // the elements come back as they were saved
   const bool expand = conf.IsExpandingEnvVars();
   conf.SetExpandEnvVars(false);

   for ( unsigned long n = 0; ; n++ )
   {
      const wxString entry = key + "/" + wxString::Format("%lu", n);
      // The first missing index ends the array, so the elements must be numbered from 0 without
      // gaps, as SaveArray() writes them.
      if ( !conf.HasEntry(entry) )
         break;

      wxString value;
      conf.Read(entry, &value, wxString());
      astr.Add(value);
   }

   // The config object belongs to the caller, so its expansion setting is put back as it was
   // found.
   conf.SetExpandEnvVars(expand);
}
