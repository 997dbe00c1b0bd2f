// One store of settings (the per-user "registry" file or a configuration file)
// and the factories that turn a description under "/Configs" into a store.
#ifndef CONFIGSOURCE_H
#define CONFIGSOURCE_H

#include "ZObject.h"

#include <wx/string.h>

#include "ZModule.h"

class wxConfigBase;
class ZFileConfig;
class ZModuleListing;

class ConfigSource : public ZObjectRC
{
public:
   /// The state of one enumeration in one source; the caller owns it.
   class EnumState
   {
   public:
      wxString path;
      long cookie = 0;
   };

   const wxString& GetName() const { return m_name; }
   const wxString& GetType() const { return m_type; }

   /// What the source reads from (a file name; empty for the registry).
   virtual wxString GetSpec() const = 0;
   virtual bool IsOk() const = 0;
   virtual bool IsLocal() const = 0;

   // every key below is an absolute path
   virtual bool Read(const wxString& key, long *value) const = 0;
   virtual bool Read(const wxString& key, wxString *value) const = 0;
   virtual bool Write(const wxString& key, long value) = 0;
   virtual bool Write(const wxString& key, const wxString& value) = 0;
   virtual bool Flush() = 0;
   /// Whether the source never writes its store (it could not be read whole),
   /// so that a failed Flush is final and asking to retry it is pointless.
   virtual bool NeverSaves() const { return false; }

   virtual bool GetFirstGroup(const wxString& key, wxString& group,
                              EnumState& state) const = 0;
   virtual bool GetNextGroup(wxString& group, EnumState& state) const = 0;
   virtual bool GetFirstEntry(const wxString& key, wxString& entry,
                              EnumState& state) const = 0;
   virtual bool GetNextEntry(wxString& entry, EnumState& state) const = 0;

   virtual bool HasGroup(const wxString& path) const = 0;
   virtual bool HasEntry(const wxString& path) const = 0;
   virtual bool DeleteEntry(const wxString& path) = 0;
   virtual bool DeleteGroup(const wxString& path) = 0;

   /// Copies one entry, keeping its stored type (null destination: this source).
   virtual bool CopyEntry(const wxString& from, const wxString& to,
                          ConfigSource *dst = nullptr) = 0;

   /// Renames the group at the absolute path to the bare new name.
   virtual bool Rename(const wxString& path, const wxString& newName) = 0;

   /// A new source from the description at the path (e.g. /Configs/Work) held
   /// in config, or null after an error message.
   static ConfigSource *Create(const ConfigSource& config, const wxString& path);

   /// Copies the whole tree under pathSrc of src to pathDst in dst; empty paths
   /// copy the whole store.
   static bool Copy(ConfigSource& dst, const ConfigSource& src,
                    const wxString& pathDst = wxString(),
                    const wxString& pathSrc = wxString());

protected:
   ConfigSource(const wxString& name, const wxString& type);

private:
   wxString m_name;
   wxString m_type;
};

/// A source over a configuration file of the toolkit's format.
class ConfigSourceLocal : public ConfigSource
{
public:
   /// The default source: the file given, else the registry or the file that
   /// the registry's "/Profiles/UseConfigFile" names; null on failure.
   static ConfigSourceLocal *CreateDefault(const wxString& filename = wxString());
   static ConfigSourceLocal *CreateFile(const wxString& filename,
                                        const wxString& name = wxString());
   static ConfigSourceLocal *CreateRegistry();

   /// The shared default source with one more reference, made on first use.
   static ConfigSourceLocal *GetDefaultSource(const wxString& filename = wxString());

   /// The directory of the first absolute configuration file used (empty until
   /// then); relative file names are resolved against it.
   static wxString GetConfigDirectory();

   bool InitDefault(const wxString& filename);
   bool InitFile(const wxString& filename, const wxString& globalFilename = wxString());
   bool InitRegistry();

   wxConfigBase *GetConfig() const;

   /// Whether the store is the per-user registry file.
   bool IsRegistry() const { return m_isRegistry; }

   wxString GetSpec() const override { return m_filename; }
   bool IsOk() const override { return m_config != nullptr; }
   bool IsLocal() const override { return true; }

   bool Read(const wxString& key, long *value) const override;
   bool Read(const wxString& key, wxString *value) const override;
   bool Write(const wxString& key, long value) override;
   bool Write(const wxString& key, const wxString& value) override;
   bool Flush() override;
   bool NeverSaves() const override;

   bool GetFirstGroup(const wxString& key, wxString& group,
                      EnumState& state) const override;
   bool GetNextGroup(wxString& group, EnumState& state) const override;
   bool GetFirstEntry(const wxString& key, wxString& entry,
                      EnumState& state) const override;
   bool GetNextEntry(wxString& entry, EnumState& state) const override;

   bool HasGroup(const wxString& path) const override;
   bool HasEntry(const wxString& path) const override;
   bool DeleteEntry(const wxString& path) override;
   bool DeleteGroup(const wxString& path) override;
   bool CopyEntry(const wxString& from, const wxString& to,
                  ConfigSource *dst = nullptr) override;
   bool Rename(const wxString& path, const wxString& newName) override;

protected:
   explicit ConfigSourceLocal(const wxString& name = wxString());
   ~ConfigSourceLocal() override;

private:
   ZFileConfig *m_config = nullptr;
   wxString m_filename;
   bool m_isRegistry = false;
};

/// Makes sources of one type from their descriptions.
class ConfigSourceFactory : public ZObjectRC
{
public:
   /// Iterates over the factories: the built-in "file" one, then the modules of
   /// interface "ConfigSource".
   class Cookie
   {
   public:
      Cookie() { }
      ~Cookie() { Reset(); }
      /// Back to the start, releasing the listing of the modules.
      void Reset();

   private:
      bool m_started = false;
      bool m_listed = false;
      ZModuleListing *m_listing = nullptr;
      size_t m_index = 0;

      Cookie(const Cookie&) = delete;
      Cookie& operator=(const Cookie&) = delete;

      friend class ConfigSourceFactory;
   };

   virtual const char *GetType() const = 0;
   virtual ConfigSource *Create(const ConfigSource& config, const wxString& path) = 0;
   virtual bool WriteSpec(ConfigSource& config, const wxString& path,
                          const wxString& spec) = 0;

   static ConfigSourceFactory *FindFirst(Cookie& cookie);
   static ConfigSourceFactory *FindNext(Cookie& cookie);
   static ConfigSourceFactory *Find(const wxString& type);
};

/// The base of the modules of interface "ConfigSource": each supplies a factory.
class ConfigSourceModule : public ZModule
{
public:
   explicit ConfigSourceModule(ZInterface *zif = nullptr) : ZModule(zif) { }

   /// A new factory with one reference.
   virtual ConfigSourceFactory *GetFactory() = 0;
};

/// The factory of the built-in type "file".
class ConfigSourceLocalFactory : public ConfigSourceFactory
{
public:
   const char *GetType() const override { return "file"; }
   ConfigSource *Create(const ConfigSource& config, const wxString& path) override;
   bool WriteSpec(ConfigSource& config, const wxString& path,
                  const wxString& spec) override;
};

/// A new toolkit configuration object over the per-user registry file, with the
/// machine-wide file behind it for reading.
wxConfigBase *CreateRegConfig();

/// The registry's "/Profiles/UseConfigFile".
wxString ReadConfigFileSetting();
wxString ReadConfigFileSetting(wxConfigBase& config);
/// Stores (or, for an empty name, removes) the registry's "/Profiles/UseConfigFile".
void WriteConfigFileSetting(const wxString& filename);

/// The per-user registry file and the machine-wide one behind it.
wxString GetRegistryFileName();
wxString GetGlobalRegistryFileName();

#endif // CONFIGSOURCE_H
