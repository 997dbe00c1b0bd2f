// A node of the configuration tree: typed reads with inheritance and defaults,
// writes, enumeration, identities and suspended (uncommitted) changes.
#ifndef PROFILE_H
#define PROFILE_H

#include "ZObject.h"

#include <wx/string.h>
#include <wx/arrstr.h>

class wxConfigBase;
class ConfigSource;

/// Where a read found its value.
enum ReadResult
{
   Profile_NotFound = 0,   // the caller's default
   Profile_FoundHere = 1,  // the identity, pending changes or the own group
   Profile_FoundAbove = 2  // a group above
};

/// The request and answer of one read or write.
class LookupData
{
public:
   enum Kind { LD_LONG, LD_STRING };

   LookupData(const wxString& key, const wxString& def)
      : m_kind(LD_STRING), m_key(key), m_str(def) { }
   LookupData(const wxString& key, long def)
      : m_kind(LD_LONG), m_key(key), m_long(def) { }

   Kind GetType() const { return m_kind; }
   const wxString& GetKey() const { return m_key; }
   const wxString& GetString() const { return m_str; }
   long GetLong() const { return m_long; }
   ReadResult GetFound() const { return m_found; }

   void SetString(const wxString& s) { m_str = s; }
   void SetLong(long l) { m_long = l; }
   void SetFound(ReadResult found) { m_found = found; }

private:
   Kind m_kind;
   wxString m_key;
   wxString m_str;
   long m_long = 0;
   ReadResult m_found = Profile_NotFound;
};

class Profile : public ZObjectRC
{
public:
   /// Lookup flags of the lookup form of readEntry().
   enum
   {
      Lookup_Identity = 1,
      Lookup_Parent = 2,
      Lookup_Suspended = 4,
      Lookup_All = 7
   };

   /// Cookie of one group or entry enumeration.
   class EnumData;

   virtual long readEntry(const wxString& key, long def, ReadResult *found = nullptr) const = 0;
   virtual wxString readEntry(const wxString& key, const wxString& def,
                              ReadResult *found = nullptr) const = 0;
   virtual long readOwnEntry(const wxString& key, long def) const = 0;
   virtual bool writeEntry(const wxString& key, long value) = 0;
   virtual bool writeEntry(const wxString& key, const wxString& value) = 0;
   virtual bool writeEntryIfChanged(const wxString& key, long value, long def) = 0;
   /// Writes the number unless the value read with the default already equals it.
   bool writeEntryIfNeeded(const wxString& key, long value, long def)
      { return writeEntryIfChanged(key, value, def); }
   virtual bool HasEntry(const wxString& key) const = 0;
   virtual bool HasGroup(const wxString& key) const = 0;
   virtual bool DeleteEntry(const wxString& key) = 0;
   virtual bool DeleteGroup(const wxString& key) = 0;
   virtual bool Rename(const wxString& oldName, const wxString& newName) = 0;
   virtual const wxString& GetName() const = 0;
   virtual Profile *GetParent() const = 0;
   virtual bool GetFirstGroup(wxString& name, EnumData& cookie) const = 0;
   virtual bool GetNextGroup(wxString& name, EnumData& cookie) const = 0;
   virtual bool GetFirstEntry(wxString& name, EnumData& cookie) const = 0;
   virtual bool GetNextEntry(wxString& name, EnumData& cookie) const = 0;
   virtual wxConfigBase *GetConfig() const = 0;
   virtual void Suspend() = 0;
   virtual void Commit() = 0;
   virtual void Discard() = 0;
   virtual bool IsSuspended() const = 0;
   virtual void SetIdentity(const wxString& idName) = 0;
   virtual void ClearIdentity() = 0;
   virtual wxString GetIdentity() const = 0;
   virtual bool IsAncestorOf(const Profile *other) const = 0;
   virtual wxString GetRelativeName() const = 0;
   virtual bool readEntry(LookupData& ld, int flags = Lookup_All) const = 0;
   virtual wxString GetRootPath() const = 0;

   // typed reads with an 8-bit default
   wxString readEntryWithDefault(const wxString& key, const char *def,
                                 ReadResult *found = nullptr) const
      { return readEntry(key, wxString(def ? def : ""), found); }

   ConfigSource *SetWriteSource(ConfigSource *source)
      { ConfigSource *old = m_writeSource; m_writeSource = source; return old; }
   ConfigSource *GetWriteSource() const { return m_writeSource; }

   bool IsExpandingEnvVars() const { return m_expandEnvVars; }
   void SetExpandEnvVars(bool expand) { m_expandEnvVars = expand; }

   // creation: each returns a new profile with one reference
   static Profile *CreateProfile(const wxString& name, const Profile *parent = nullptr);
   static Profile *CreateIdentity(const wxString& name);
   static Profile *CreateFilterProfile(const wxString& name);
   static Profile *CreateTemplateProfile(const wxString& name);
   static Profile *CreateModuleProfile(const wxString& name);
   static Profile *CreateTempProfile(Profile *parent = nullptr);

   static EnumData *CreateEnumData();
   static void DeleteEnumData(EnumData *cookie);

   static wxArrayString GetAllGroupsUnder(const wxString& path);
   static wxArrayString GetIdentityNames() { return GetAllGroupsUnder("/Ids"); }
   static wxArrayString GetFilterNames() { return GetAllGroupsUnder("/Filters"); }

   /// Writes every configuration source; see AllConfigSources::Flush.
   static bool FlushAll(bool *retry = nullptr);

protected:
   Profile() { }

   ConfigSource *m_writeSource = nullptr;
   bool m_expandEnvVars = false;
};

/// Creates the process-wide configuration for the file (empty: the default one)
/// and returns the root profile.
Profile *CreateGlobalConfig(const wxString& filename);
void DestroyGlobalConfig();

/// A text turned into a valid configuration key of the same length.
wxString MakeValidConfigKey(const wxString& text);

/// Whether the name, used as an entry or group name, names exactly one below
/// its group: not empty, not "." or "..", without "/" or NUL.
bool IsSingleConfigName(const wxString& name);

/// The text that an expanding profile reads back unchanged: store names that
/// came from outside (servers, imported files) in this form, so that a "$" in
/// them never becomes the value of an environment variable.
wxString EscapeEnvVars(const wxString& text);

void SaveArray(wxConfigBase& conf, const wxArrayString& astr, const wxString& key);
void RestoreArray(wxConfigBase& conf, wxArrayString& astr, const wxString& key);

/// Puts a profile's write source back when it goes.
class WriteSourceGuard
{
public:
   WriteSourceGuard(Profile *profile, ConfigSource *source)
      : m_profile(source ? profile : nullptr), m_old(nullptr)
   {
      if ( m_profile )
         m_old = m_profile->SetWriteSource(source);
   }
   ~WriteSourceGuard() { if ( m_profile ) m_profile->SetWriteSource(m_old); }

private:
   Profile *m_profile;
   ConfigSource *m_old;
};

/// Puts a profile's expansion flag back when it goes.
class ExpandEnvVarsGuard
{
public:
   ExpandEnvVarsGuard(Profile *profile, bool expand)
      : m_profile(profile), m_old(profile->IsExpandingEnvVars())
   {
      m_profile->SetExpandEnvVars(expand);
   }
   ~ExpandEnvVarsGuard() { m_profile->SetExpandEnvVars(m_old); }

private:
   Profile *m_profile;
   bool m_old;
};

#endif // PROFILE_H
