// The ordered list of configuration sources behind every profile, and the
// toolkit configuration object that shows the same list to the toolkit's own
// configuration users.
#ifndef ALLCONFIGSOURCES_H
#define ALLCONFIGSOURCES_H

#include "ConfigSource.h"
#include "Profile.h"

#include <wx/arrstr.h>
#include <wx/confbase.h>

#include <set>
#include <vector>

/// The state of one group or entry enumeration over all sources.
class Profile::EnumData
{
public:
   wxString path;
   size_t current = 0;             // the source being enumerated
   size_t end = 0;
   ConfigSource::EnumState state;  // of that source
   bool started = false;           // whether its first name was asked for
   std::set<wxString> returned;    // names returned from the earlier sources
};

class wxConfigMultiplexer;

class AllConfigSources
{
public:
   /// Builds the process-wide list for the file (empty: the default source).
   static AllConfigSources *Init(const wxString& filename);
   static void Cleanup();
   static AllConfigSources *Get() { return ms_instance; }

   bool Read(const wxString& path, LookupData& data) const;
   /// Writes into config, or with none where the value was found (else into
   /// the last source).
   bool Write(const wxString& path, const LookupData& data,
              ConfigSource *config = nullptr);

   bool HasEntry(const wxString& path) const;
   bool HasGroup(const wxString& path) const;
   bool DeleteEntry(const wxString& path);
   bool DeleteGroup(const wxString& path);
   bool Rename(const wxString& path, const wxString& newName);
   /// Writes every source; false when one failed, and then *retry tells whether
   /// one that failed could succeed at another try.
   bool Flush(bool *retry = nullptr);
   bool CopyGroup(const wxString& from, const wxString& to);

   bool GetFirstEntry(const wxString& path, wxString& name, Profile::EnumData& cookie) const;
   bool GetNextEntry(wxString& name, Profile::EnumData& cookie) const;
   bool GetFirstGroup(const wxString& path, wxString& name, Profile::EnumData& cookie) const;
   bool GetNextGroup(wxString& name, Profile::EnumData& cookie) const;

   /// Rewrites the descriptions under "/Configs" (used from the next start).
   bool SetSources(const wxArrayString& names, const wxArrayString& types,
                   const wxArrayString& specs);

   size_t GetSourceCount() const { return m_sources.size(); }
   ConfigSource *GetSource(size_t n) const
      { return n < m_sources.size() ? m_sources[n] : nullptr; }
   /// The toolkit object of the first source, or null.
   wxConfigBase *GetDefaultConfig() const;

private:
   explicit AllConfigSources(const wxString& filename);
   ~AllConfigSources();

   bool NextName(wxString& name, Profile::EnumData& cookie, bool groups) const;
   bool SourceHas(const ConfigSource *source, const wxString& path, bool group) const;
   bool DeleteFromAll(const wxString& path, bool group);

   std::vector<ConfigSource *> m_sources;
   wxConfigMultiplexer *m_multiplexer = nullptr;

   static AllConfigSources *ms_instance;

   AllConfigSources(const AllConfigSources&) = delete;
   AllConfigSources& operator=(const AllConfigSources&) = delete;
};

/// The toolkit's global configuration object over all sources.
class wxConfigMultiplexer : public wxConfigBase
{
public:
   explicit wxConfigMultiplexer(AllConfigSources& sources);

   void SetPath(const wxString& path) override;
   const wxString& GetPath() const override { return m_path; }

   bool GetFirstGroup(wxString& str, long& index) const override;
   bool GetNextGroup(wxString& str, long& index) const override;
   bool GetFirstEntry(wxString& str, long& index) const override;
   bool GetNextEntry(wxString& str, long& index) const override;
   size_t GetNumberOfEntries(bool recursive = false) const override;
   size_t GetNumberOfGroups(bool recursive = false) const override;

   bool HasGroup(const wxString& name) const override;
   bool HasEntry(const wxString& name) const override;

   bool Flush(bool currentOnly = false) override;

   bool RenameEntry(const wxString& oldName, const wxString& newName) override;
   bool RenameGroup(const wxString& oldName, const wxString& newName) override;
   bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
   bool DeleteGroup(const wxString& key) override;
   bool DeleteAll() override;

protected:
   bool DoReadString(const wxString& key, wxString *str) const override;
   bool DoReadLong(const wxString& key, long *value) const override;
   bool DoReadBinary(const wxString& key, wxMemoryBuffer *buf) const override;
   bool DoWriteString(const wxString& key, const wxString& value) override;
   bool DoWriteLong(const wxString& key, long value) override;
   bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;

private:
   wxString MakeAbsolute(const wxString& name) const;
   /// The first source's object at the current path, or null.
   wxConfigBase *First() const;

   AllConfigSources& m_sources;
   wxString m_path;
};

#endif // ALLCONFIGSOURCES_H
