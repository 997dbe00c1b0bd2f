#include "ConfigSource.h"

#include "ZFile.h"

#include "Options.h"
#include "ZModuleListing.h"

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ============================================================================
// files
// ============================================================================

namespace
{

/// Replaces the configuration file all at once (see ZWriteFileAtomically).
bool WriteFileAtomically(const wxString& path, const std::string& data)
{
   switch ( ZWriteFileAtomically(path, data) )
   {
      case ZAtomicWrite_Ok:
         return true;

      case ZAtomicWrite_NoDirectory:
         wxLogError(_("Failed to create the directory '%s' for the configuration file."),
                    wxFileName(path).GetPath());
         return false;

      case ZAtomicWrite_Failed:
         break;
   }

   wxLogSysError(_("Failed to save the configuration file '%s', it was left unchanged"),
                 path);
   return false;
}

/// Lines as the toolkit's text buffer counts them: CR LF, LF and CR each end one.
size_t CountLines(const std::string& data)
{
   size_t lines = 0;
   for ( size_t n = 0; n < data.size(); n++ )
   {
      if ( data[n] == '\n' )
         lines++;
      else if ( data[n] == '\r' )
      {
         lines++;
         if ( n + 1 < data.size() && data[n + 1] == '\n' )
            n++;
      }
   }

   if ( !data.empty() && data.back() != '\n' && data.back() != '\r' )
      lines++;

   return lines;
}

/// Counts the errors and warnings logged while it is installed and passes every
/// record on to the previous log target.
class LoadWatch : public wxLog
{
public:
   LoadWatch()
   {
      m_oldEnabled = wxLog::EnableLogging(true);
      m_oldLevel = wxLog::GetLogLevel();
      if ( m_oldLevel < wxLOG_Warning )
         wxLog::SetLogLevel(wxLOG_Warning);
      m_old = wxLog::GetActiveTarget();
      wxLog::SetActiveTarget(this);
   }

   ~LoadWatch() override
   {
      wxLog::SetActiveTarget(m_old);
      wxLog::SetLogLevel(m_oldLevel);
      wxLog::EnableLogging(m_oldEnabled);
   }

   int Problems() const { return m_problems; }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override
   {
      if ( level <= wxLOG_Warning )
         m_problems++;
      if ( m_old && m_oldEnabled && level <= m_oldLevel )
         m_old->LogRecord(level, msg, info);
   }

private:
   wxLog *m_old;
   wxLogLevel m_oldLevel;
   bool m_oldEnabled;
   int m_problems = 0;
};

} // anonymous namespace

// ============================================================================
// ZFileConfig: the toolkit's file configuration, saved safely
// ============================================================================

// Looks at the file before the toolkit parses it and watches the parse; a base
// so that it runs before the file configuration's own constructor.
class ZFileConfigProbe
{
protected:
   enum FileState
   {
      File_Missing,     // nothing to lose
      File_Read,        // read (maybe with lines the parser did not understand)
      File_Unreadable   // never written over
   };

   explicit ZFileConfigProbe(const wxString& path)
   {
      std::string data;
      if ( ZReadWholeFile(path, &data) )
      {
         m_state = File_Read;
         m_lines = CountLines(data);
      }
      else if ( errno == ENOENT )
      {
         m_state = File_Missing;
      }
      else
      {
         m_state = File_Unreadable;
         m_reason = wxSysErrorMsgStr(errno);
      }

      m_watch = new LoadWatch;
   }

   int EndWatch()
   {
      const int problems = m_watch->Problems();
      delete m_watch;
      m_watch = nullptr;
      return problems;
   }

   ~ZFileConfigProbe() { delete m_watch; }

   FileState m_state;
   wxString m_reason;
   size_t m_lines = 0;
   LoadWatch *m_watch;
};

class ZFileConfig : private ZFileConfigProbe, public wxFileConfig
{
public:
   ZFileConfig(const wxString& path, const wxString& globalPath)
      : ZFileConfigProbe(path),
        wxFileConfig("Z", "Zelmarin-Team", path, globalPath,
                     globalPath.empty() ? wxCONFIG_USE_LOCAL_FILE
                                        : wxCONFIG_USE_LOCAL_FILE |
                                          wxCONFIG_USE_GLOBAL_FILE),
        m_path(path)
   {
      const int problems = EndWatch();

      // writing is ours (Flush() below)
      DisableAutoSave();
      SetUmask(077);

      if ( m_state == File_Read && m_lines > SavedText(nullptr) )
      {
         // the toolkit could not take the text in at all (e.g. its encoding)
         m_state = File_Unreadable;
         m_reason = _("its text could not be decoded");
      }

      if ( m_state == File_Unreadable )
      {
         wxLogError(_("The configuration file '%s' could not be read (%s). "
                      "It will be left as it is and the settings changed in "
                      "this session will not be saved to it."), m_path, m_reason);
      }
      else if ( m_state == File_Read && problems )
      {
         m_hadErrors = true;
         wxLogWarning(_("Some lines of the configuration file '%s' could not be "
                        "understood and were ignored; the other settings were read."),
                      m_path);
      }
   }

   ~ZFileConfig() override
   {
      // destroying the object stores its changes, as the toolkit's does
      Flush();
   }

   const wxString& GetFileName() const { return m_path; }
   bool IsDirty() const { return m_dirty; }
   bool IsUnreadable() const { return m_state == File_Unreadable; }

   bool Flush(bool WXUNUSED(currentOnly) = false) override
   {
      if ( !m_dirty )
         return true;

      if ( m_state == File_Unreadable )
      {
         if ( !m_refusalReported )
         {
            m_refusalReported = true;
            wxLogError(_("The configuration file '%s' is not saved because it "
                         "could not be read completely: saving it would lose the "
                         "settings that could not be read."), m_path);
         }
         return false;
      }

      if ( m_hadErrors && !m_backedUp )
      {
         // keep the file as it was before its first rewrite
         const wxString backup = m_path + ".bak";
         std::string old;
         if ( !ZReadWholeFile(m_path, &old) || !WriteFileAtomically(backup, old) )
         {
            wxLogError(_("The configuration file '%s' is not saved because a "
                         "copy of it could not be kept in '%s'."), m_path, backup);
            return false;
         }
         m_backedUp = true;
         wxLogWarning(_("The configuration file '%s' had lines that could not "
                        "be understood; the file as it was is kept as '%s'."),
                      m_path, backup);
      }

      std::string text;
      SavedText(&text);
      if ( !WriteFileAtomically(m_path, text) )
         return false;

      m_dirty = false;
      return true;
   }

   bool DeleteAll() override
   {
      // the toolkit would remove the file at once
      wxCHECK_MSG( m_state != File_Unreadable, false,
                   "can't delete an unreadable configuration file" );
      return Mark(wxFileConfig::DeleteAll());
   }

   bool RenameEntry(const wxString& oldName, const wxString& newName) override
      { return Mark(wxFileConfig::RenameEntry(oldName, newName)); }
   bool RenameGroup(const wxString& oldName, const wxString& newName) override
      { return Mark(wxFileConfig::RenameGroup(oldName, newName)); }
   bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override
      { return Mark(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso)); }
   bool DeleteGroup(const wxString& key) override
      { return Mark(wxFileConfig::DeleteGroup(key)); }

protected:
   bool DoWriteString(const wxString& key, const wxString& value) override
      { return Mark(wxFileConfig::DoWriteString(key, value)); }
   bool DoWriteLong(const wxString& key, long value) override
      { return Mark(wxFileConfig::DoWriteLong(key, value)); }

private:
   bool Mark(bool ok)
   {
      if ( ok )
         m_dirty = true;
      return ok;
   }

   /// The text the file would get (UTF-8); returns its line count.
   size_t SavedText(std::string *text)
   {
      wxMemoryOutputStream out;
      Save(out, wxConvUTF8);
      std::string s(static_cast<const char *>(out.GetOutputStreamBuffer()->GetBufferStart()),
                    out.GetSize());
      const size_t lines = CountLines(s);
      if ( text )
         text->swap(s);
      return lines;
   }

   wxString m_path;
   bool m_dirty = false;
   bool m_hadErrors = false;
   bool m_backedUp = false;
   bool m_refusalReported = false;
};

// ============================================================================
// paths
// ============================================================================

namespace
{

ConfigSourceLocal *gs_defaultSource = nullptr;   // no reference held
wxString gs_configDir;

wxString GetUserConfigDir()
{
   wxString dir;
   if ( wxGetEnv("XDG_CONFIG_HOME", &dir) && wxIsAbsolutePath(dir) )
      return dir;
   return wxGetHomeDir() + "/.config";
}

/// The full path of a configuration file name as InitFile() resolves it.
wxString ResolveConfigFile(const wxString& filename)
{
   wxFileName fn(filename);
   fn.Normalize(wxPATH_NORM_TILDE);

   if ( fn.IsAbsolute() )
   {
      if ( gs_configDir.empty() )
         gs_configDir = fn.GetPath(wxPATH_GET_VOLUME);
   }
   else if ( !gs_configDir.empty() )
   {
      fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE,
                   gs_configDir);
   }
   else
   {
      // a name that stays relative goes to the user's own configuration directory
      fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, GetUserConfigDir());
   }

   return fn.GetFullPath();
}

wxString StripTrailingSlash(const wxString& path)
{
   wxString p = path;
   while ( p.length() > 1 && p.Last() == '/' )
      p.RemoveLast();
   return p;
}

} // anonymous namespace

wxString GetRegistryFileName()
{
   return GetUserConfigDir() + "/Z.conf";
}

wxString GetGlobalRegistryFileName()
{
   return "/etc/Z.conf";
}

wxConfigBase *CreateRegConfig()
{
   return new ZFileConfig(GetRegistryFileName(), GetGlobalRegistryFileName());
}

wxString ReadConfigFileSetting(wxConfigBase& config)
{
   wxString name;
   config.Read("/Profiles/UseConfigFile", &name);
   return name;
}

wxString ReadConfigFileSetting()
{
   // the live registry has the latest value, possibly not yet saved
   if ( gs_defaultSource && gs_defaultSource->IsRegistry() )
      return ReadConfigFileSetting(*gs_defaultSource->GetConfig());

   wxConfigBase *config = CreateRegConfig();
   const wxString name = ReadConfigFileSetting(*config);
   delete config;
   return name;
}

void WriteConfigFileSetting(const wxString& filename)
{
   // writing beside a live registry would be undone when that one is saved
   const bool live = gs_defaultSource && gs_defaultSource->IsRegistry();
   wxConfigBase *config = live ? gs_defaultSource->GetConfig() : CreateRegConfig();

   if ( filename.empty() )
   {
      if ( config->HasEntry("/Profiles/UseConfigFile") )
         config->DeleteEntry("/Profiles/UseConfigFile");
   }
   else
   {
      config->Write("/Profiles/UseConfigFile", filename);
   }

   if ( live )
      config->Flush();
   else
      delete config;   // which saves it
}

// ============================================================================
// ConfigSource
// ============================================================================

ConfigSource::ConfigSource(const wxString& name, const wxString& type)
   : m_name(name.empty() ? wxString(_("Local")) : name.AfterLast('/')),
     m_type(type)
{
}

ConfigSource *ConfigSource::Create(const ConfigSource& config, const wxString& path)
{
   wxString type;
   if ( !config.Read(path + "/" + GetOptionName(ZOPT_ConfigSourceType), &type) )
   {
      wxLogError(_("Invalid config source \"%s\" without type."), path);
      return nullptr;
   }

   ConfigSourceFactory *factory = ConfigSourceFactory::Find(type);
   if ( !factory )
   {
      wxLogError(_("Unknown type \"%s\" for config source \"%s\"."), type, path);
      return nullptr;
   }

   ConfigSource *source = factory->Create(config, path);
   if ( source && !source->IsOk() )
   {
      source->DecRef();
      source = nullptr;
   }

   factory->DecRef();
   return source;
}

bool ConfigSource::Copy(ConfigSource& dst, const ConfigSource& src,
                        const wxString& pathDst, const wxString& pathSrc)
{
   ConfigSource& from = const_cast<ConfigSource&>(src);
   EnumState state;
   wxString name;

   for ( bool ok = src.GetFirstEntry(pathSrc, name, state); ok;
         ok = src.GetNextEntry(name, state) )
   {
      if ( !from.CopyEntry(pathSrc + "/" + name, pathDst + "/" + name, &dst) )
         return false;
   }

   for ( bool ok = src.GetFirstGroup(pathSrc, name, state); ok;
         ok = src.GetNextGroup(name, state) )
   {
      if ( !Copy(dst, src, pathDst + "/" + name, pathSrc + "/" + name) )
         return false;
   }

   return true;
}

// ============================================================================
// ConfigSourceLocal
// ============================================================================

ConfigSourceLocal::ConfigSourceLocal(const wxString& name)
   : ConfigSource(name, "file")
{
}

ConfigSourceLocal::~ConfigSourceLocal()
{
   if ( gs_defaultSource == this )
      gs_defaultSource = nullptr;

   delete m_config;   // saves it
}

ConfigSourceLocal *ConfigSourceLocal::CreateDefault(const wxString& filename)
{
   ConfigSourceLocal *source = new ConfigSourceLocal;
   if ( !source->InitDefault(filename) )
   {
      source->DecRef();
      return nullptr;
   }
   return source;
}

ConfigSourceLocal *ConfigSourceLocal::CreateFile(const wxString& filename,
                                                 const wxString& name)
{
   ConfigSourceLocal *source = new ConfigSourceLocal(name);
   if ( !source->InitFile(filename) )
   {
      source->DecRef();
      return nullptr;
   }
   return source;
}

ConfigSourceLocal *ConfigSourceLocal::CreateRegistry()
{
   ConfigSourceLocal *source = new ConfigSourceLocal;
   if ( !source->InitRegistry() )
   {
      source->DecRef();
      return nullptr;
   }
   return source;
}

ConfigSourceLocal *ConfigSourceLocal::GetDefaultSource(const wxString& filename)
{
   if ( gs_defaultSource )
   {
      gs_defaultSource->IncRef();
      return gs_defaultSource;
   }

   gs_defaultSource = CreateDefault(filename);
   return gs_defaultSource;
}

wxString ConfigSourceLocal::GetConfigDirectory()
{
   return gs_configDir;
}

bool ConfigSourceLocal::InitRegistry()
{
   wxCHECK_MSG( !m_config, false, "config source initialised twice" );

   m_config = static_cast<ZFileConfig *>(CreateRegConfig());
   m_isRegistry = true;
   m_filename.clear();
   return true;
}

bool ConfigSourceLocal::InitDefault(const wxString& filename)
{
   wxString name = filename;
   if ( name.empty() )
   {
      if ( !InitRegistry() )
         return false;

      name = ReadConfigFileSetting(*m_config);
      if ( name.empty() )
      {
         m_config->SetExpandEnvVars(false);
         return true;
      }

      // the registry names the file to use instead of itself
      delete m_config;
      m_config = nullptr;
      m_isRegistry = false;
   }

   return InitFile(name);
}

bool ConfigSourceLocal::InitFile(const wxString& filename, const wxString& globalFilename)
{
   wxCHECK_MSG( !m_config, false, "config source initialised twice" );

   m_config = new ZFileConfig(ResolveConfigFile(filename), globalFilename);
   // expansion is the profiles' business
   m_config->SetExpandEnvVars(false);
   m_filename = filename;
   m_isRegistry = false;
   return true;
}

wxConfigBase *ConfigSourceLocal::GetConfig() const
{
   return m_config;
}

bool ConfigSourceLocal::Read(const wxString& key, long *value) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   // the toolkit would make the missing groups of a failed read
   return m_config->HasEntry(key) && m_config->Read(key, value);
}

bool ConfigSourceLocal::Read(const wxString& key, wxString *value) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->HasEntry(key) && m_config->Read(key, value);
}

bool ConfigSourceLocal::Write(const wxString& key, long value)
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->Write(key, value);
}

bool ConfigSourceLocal::Write(const wxString& key, const wxString& value)
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->Write(key, value);
}

bool ConfigSourceLocal::Flush()
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->Flush();
}

bool ConfigSourceLocal::NeverSaves() const
{
   return m_config && m_config->IsUnreadable();
}

namespace
{

// enumerates at a path and puts the object's current path back
template <typename F>
bool EnumAt(wxConfigBase *config, const wxString& path, F step)
{
   const wxString where = path.empty() ? wxString("/") : StripTrailingSlash(path);
   // setting the path of a missing group would make it
   if ( where != "/" && !config->HasGroup(where) )
      return false;

   const wxString old = config->GetPath();
   config->SetPath(where);
   const bool ok = step();
   config->SetPath(old);
   return ok;
}

} // anonymous namespace

bool ConfigSourceLocal::GetFirstGroup(const wxString& key, wxString& group,
                                      EnumState& state) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   state.path = key;
   return EnumAt(m_config, key, [&] { return m_config->GetFirstGroup(group, state.cookie); });
}

bool ConfigSourceLocal::GetNextGroup(wxString& group, EnumState& state) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return EnumAt(m_config, state.path,
                 [&] { return m_config->GetNextGroup(group, state.cookie); });
}

bool ConfigSourceLocal::GetFirstEntry(const wxString& key, wxString& entry,
                                      EnumState& state) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   state.path = key;
   return EnumAt(m_config, key, [&] { return m_config->GetFirstEntry(entry, state.cookie); });
}

bool ConfigSourceLocal::GetNextEntry(wxString& entry, EnumState& state) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return EnumAt(m_config, state.path,
                 [&] { return m_config->GetNextEntry(entry, state.cookie); });
}

bool ConfigSourceLocal::HasGroup(const wxString& path) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->HasGroup(StripTrailingSlash(path));
}

bool ConfigSourceLocal::HasEntry(const wxString& path) const
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->HasEntry(path);
}

bool ConfigSourceLocal::DeleteEntry(const wxString& path)
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   return m_config->HasEntry(path) && m_config->DeleteEntry(path, true);
}

bool ConfigSourceLocal::DeleteGroup(const wxString& path)
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   const wxString group = StripTrailingSlash(path);
   return m_config->HasGroup(group) && m_config->DeleteGroup(group);
}

bool ConfigSourceLocal::CopyEntry(const wxString& from, const wxString& to,
                                  ConfigSource *dst)
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   if ( !m_config->HasEntry(from) )
      return true;

   ConfigSource *target = dst ? dst : this;

   // the type the store recorded decides: digits stored as text stay text
   switch ( m_config->GetEntryType(from) )
   {
      case wxConfigBase::Type_Integer:
      {
         long value;
         if ( !m_config->Read(from, &value) )
            return false;
         return target->Write(to, value);
      }

      default:
         wxFAIL_MSG( "unexpected entry type" );
         wxFALLTHROUGH;

      case wxConfigBase::Type_String:
      {
         // the stored text, never its expansion
         const bool expand = m_config->IsExpandingEnvVars();
         m_config->SetExpandEnvVars(false);
         wxString value;
         const bool ok = m_config->Read(from, &value);
         m_config->SetExpandEnvVars(expand);
         if ( !ok )
            return true;
         return target->Write(to, value);
      }
   }
}

bool ConfigSourceLocal::Rename(const wxString& path, const wxString& newName)
{
   wxCHECK_MSG( m_config, false, "using uninitialised config source" );

   const wxString group = StripTrailingSlash(path);
   if ( group == "/" || !m_config->HasGroup(group) )
      return false;

   wxString parent = group.BeforeLast('/');
   if ( parent.empty() )
      parent = "/";

   const wxString old = m_config->GetPath();
   m_config->SetPath(parent);
   const bool ok = m_config->RenameGroup(group.AfterLast('/'), newName);
   m_config->SetPath(old);
   return ok;
}

// ============================================================================
// factories
// ============================================================================

void ConfigSourceFactory::Cookie::Reset()
{
   SafeDecRef(m_listing);
   m_listing = nullptr;
   m_listed = false;
   m_started = false;
   m_index = 0;
}

ConfigSourceFactory *ConfigSourceFactory::FindFirst(Cookie& cookie)
{
   cookie.Reset();
   cookie.m_started = true;
   return new ConfigSourceLocalFactory;
}

ConfigSourceFactory *ConfigSourceFactory::FindNext(Cookie& cookie)
{
   if ( !cookie.m_started )
      return FindFirst(cookie);

   if ( !cookie.m_listed )
   {
      cookie.m_listing = ZModule::ListAvailableModules("ConfigSource");
      cookie.m_listed = true;
   }

   if ( !cookie.m_listing || cookie.m_index >= cookie.m_listing->Count() )
      return nullptr;

   const wxString name = cookie.m_listing->GetEntry(cookie.m_index++)->GetName();
   ZModule *module = ZModule::LoadModule(name);
   if ( !module )
      return nullptr;

   ConfigSourceFactory *factory = nullptr;
   if ( ConfigSourceModule *csm = dynamic_cast<ConfigSourceModule *>(module) )
      factory = csm->GetFactory();
   else
      wxLogDebug("module \"%s\" of interface \"ConfigSource\" has no factory", name);

   module->DecRef();
   return factory;
}

ConfigSourceFactory *ConfigSourceFactory::Find(const wxString& type)
{
   Cookie cookie;
   for ( ConfigSourceFactory *factory = FindFirst(cookie); factory;
         factory = FindNext(cookie) )
   {
      if ( type == factory->GetType() )
         return factory;
      factory->DecRef();
   }

   return nullptr;
}

ConfigSource *ConfigSourceLocalFactory::Create(const ConfigSource& config,
                                               const wxString& path)
{
   wxString filename;
   if ( !config.Read(path + "/FileName", &filename) )
   {
      wxLogError(_("No filename for local config source \"%s\"."), path);
      return nullptr;
   }

   ConfigSourceLocal *source = ConfigSourceLocal::CreateFile(filename, path);
   if ( source && !source->IsOk() )
   {
      source->DecRef();
      return nullptr;
   }
   return source;
}

bool ConfigSourceLocalFactory::WriteSpec(ConfigSource& config, const wxString& path,
                                         const wxString& spec)
{
   return config.Write(path + "/FileName", spec);
}
