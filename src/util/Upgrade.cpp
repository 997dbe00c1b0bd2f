// The start-up check of the configuration and the upgrade of settings written by
// older versions: the stored version picks the first of ten steps, and that step
// and every later one run in order.
#include "Upgrade.h"

#include "AllConfigSources.h"
#include "ConfigSetup.h"
#include "Options.h"
#include "Password.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/confbase.h>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#define TRACE_UPGRADE "upgrade"

namespace
{

// what a stored version asks of Upgrade()
enum
{
   Version_Unknown = -2,   // refused: written by a newer program
   Version_Current = -1,
   Version_Fresh = 0       // never set up: the installation wizard
   // 1 .. 10: the first upgrade step
};

int ClassifyVersion(const wxString& stored)
{
   if ( stored.empty() )
      return Version_Fresh;

   wxString v = stored;
   if ( v.Last() == 'a' )
      v.RemoveLast();
   if ( v.EndsWith(".0") )
      v.RemoveLast(2);

   static const struct { const char *version; int step; } table[] =
   {
      { "0.01", 1 },
      { "0.02", 2 }, { "0.10", 2 },
      { "0.20", 3 },
      { "0.21", 4 }, { "0.22", 4 }, { "0.23", 4 }, { "0.50", 4 },
      { "0.60", 5 },
      { "0.61", 6 }, { "0.62", 6 }, { "0.63", 6 },
      { "0.64", 7 },
      { "0.64.1", 8 }, { "0.64.2", 8 },
      { "0.65", 9 },
      { "0.66", 10 }, { "0.67", 10 }, { "0.67.1", 10 }, { "0.67.2", 10 },
      { "0.68", Version_Current },
   };

   for ( const auto& row : table )
      if ( v == row.version )
         return row.step;

   return Version_Unknown;
}

Profile *GlobalProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

wxConfigBase *GlobalConfig()
{
   Profile *profile = GlobalProfile();
   return profile ? profile->GetConfig() : nullptr;
}

/// The text as a number when it is exactly the number's own form: "42" and
/// "-3" are numbers, "007", "+3", "0900" and a number too long for a long are
/// not, so that nothing is lost by writing it as one.
bool IsCanonicalNumber(const wxString& text, long *value)
{
   if ( text.empty() || text.length() > 20 )
      return false;

   const std::string s = text.ToStdString();
   errno = 0;
   char *end = nullptr;
   const long n = strtol(s.c_str(), &end, 10);
   if ( errno == ERANGE || !end || *end != '\0' )
      return false;

   if ( wxString::Format("%ld", n) != text )
      return false;

   *value = n;
   return true;
}

/// Switches the expansion of environment variables of a configuration object
/// for its lifetime.
class ConfigExpansionGuard
{
public:
   ConfigExpansionGuard(wxConfigBase& config, bool expand)
      : m_config(config), m_old(config.IsExpandingEnvVars())
   {
      m_config.SetExpandEnvVars(expand);
   }
   ~ConfigExpansionGuard() { m_config.SetExpandEnvVars(m_old); }

private:
   wxConfigBase& m_config;
   bool m_old;
};

/// Puts the configuration's current path back when it goes.
class ConfigPathGuard
{
public:
   explicit ConfigPathGuard(wxConfigBase& config)
      : m_config(config), m_old(config.GetPath()) { }
   ~ConfigPathGuard() { m_config.SetPath(m_old.empty() ? wxString("/") : m_old); }

private:
   wxConfigBase& m_config;
   wxString m_old;
};

wxString JoinPath(const wxString& path, const wxString& name)
{
   return path.EndsWith("/") ? path + name : path + "/" + name;
}

/// The names of the entries (or groups) of the current group.
wxArrayString ListNames(const wxConfigBase& config, bool groups)
{
   wxArrayString names;
   wxString name;
   long cookie = 0;
   for ( bool ok = groups ? config.GetFirstGroup(name, cookie)
                          : config.GetFirstEntry(name, cookie);
         ok;
         ok = groups ? config.GetNextGroup(name, cookie)
                     : config.GetNextEntry(name, cookie) )
      names.Add(name);
   return names;
}

/// The value of the profile's own entry, not inherited and not expanded.
bool ReadOwnText(const Profile *profile, const wxString& key, wxString *value)
{
   LookupData ld(key, wxString());
   if ( !profile->readEntry(ld, 0) )
      return false;
   *value = ld.GetString();
   return true;
}

bool ReadOwnNumber(const Profile *profile, const wxString& key, long *value)
{
   LookupData ld(key, 0L);
   if ( !profile->readEntry(ld, 0) )
      return false;
   *value = ld.GetLong();
   return true;
}

/// Copies the group of the configuration when it exists and removes it once
/// the copy worked; false only when the copy failed (the group then stays).
bool MoveGroup(wxConfigBase& config, const wxString& from, const wxString& to)
{
   if ( !config.HasGroup(from) )
      return true;

   if ( CopyEntries(config, from, to, true, &config) == -1 )
      return false;

   config.DeleteGroup(from);
   return true;
}

// ----------------------------------------------------------------------------
// the steps
// ----------------------------------------------------------------------------

bool UpgradeFrom001()
{
   return true;
}

bool UpgradeFrom010()
{
   Profile *global = GlobalProfile();
   wxConfigBase *config = GlobalConfig();
   wxCHECK_MSG( global && config, false, "no configuration to upgrade" );

   // the folders move up one level; each source goes only when its copy worked
   const bool foldersOk = MoveGroup(*config, "/Profiles/Folders", "/Profiles");
   const bool adbOk = MoveGroup(*config, "/AdbEditor", "/Profiles/AdbEditor");

   Profile *root = Profile::CreateProfile(wxString());
   wxCHECK_MSG( root, false, "no root profile" );

   wxString mainFolder;
   if ( ReadOwnText(root, GetOptionName(ZOPT_MainFolder), &mainFolder) &&
        mainFolder.StartsWith("/") )
      root->writeEntry(GetOptionName(ZOPT_MainFolder), mainFolder.Mid(1));

   wxArrayString folders;
   Profile::EnumData *cookie = Profile::CreateEnumData();
   wxString name;
   for ( bool ok = root->GetFirstGroup(name, *cookie); ok;
         ok = root->GetNextGroup(name, *cookie) )
   {
      if ( root->readOwnEntry(name + "/" + GetOptionName(ZOPT_ProfileType), 0L) == 1 )
         folders.Add(name);
   }
   Profile::DeleteEnumData(cookie);

   for ( const wxString& folder : folders )
   {
      Profile *profile = Profile::CreateProfile(folder);
      if ( !profile )
         continue;

      if ( GetNumericOptionValue(profile, ZOPT_FolderType) != ZF_ILLEGAL )
      {
         // only the folder's own password: an inherited one stays where it is
         wxString password;
         if ( ReadOwnText(profile, GetOptionName(ZOPT_Password), &password) &&
              !password.empty() )
         {
            wxString stored;
            if ( strutil_encrypt(password, &stored) )
               profile->writeEntry(GetOptionName(ZOPT_Password), stored);
            else
               wxLogWarning(_("The password of the folder '%s' could not be protected "
                              "and was left as it was."), folder);
         }
      }
      else
      {
         root->DeleteGroup(folder);
         wxLogMessage("%s", _("Deleted illegal folder profile: '") + root->GetName() +
                            "/" + folder + "'");
      }

      profile->DecRef();
   }

   root->DecRef();

   return foldersOk && adbOk;
}

/// The walks of the steps; a visit that finds a problem but lets the walk go on
/// clears the flag.
class UpgradeTraversal : public ZFolderTraversal
{
public:
   explicit UpgradeTraversal(const ZFolder& root) : ZFolderTraversal(root) { }

   bool m_ok = true;
};

/// Walks over every folder below the root: mode 1 visits a folder's subfolders
/// before it, 2 after it. The walk's flag goes to ok when asked for.
template <class Traversal>
bool WalkAllFolders(int mode, bool *ok = nullptr)
{
   ZFolder_obj root(ZFolder::Get(wxString()));
   wxCHECK_MSG( root, false, "no root folder" );

   Traversal walk(*root.Get());
   const bool result = walk.DoTraverse(wxString(), mode);
   if ( ok )
      *ok = walk.m_ok;
   return result;
}

class UpgradeFolderFrom020Traversal : public UpgradeTraversal
{
public:
   using UpgradeTraversal::UpgradeTraversal;

   bool OnVisitFolder(const wxString& fullName) override
   {
      Profile *profile = Profile::CreateProfile(fullName);
      if ( !profile )
         return true;

      const wxString key = GetOptionName(ZOPT_HostName);
      wxString host;
      if ( ReadOwnText(profile, key, &host) )
      {
         profile->DeleteEntry(key);
         wxLogTrace(TRACE_UPGRADE, "Successfully converted folder '%s'", fullName);
         profile->writeEntry(GetOptionName(ZOPT_Imap4Host), host);
         profile->writeEntry(GetOptionName(ZOPT_Pop3Host), host);
      }

      profile->DecRef();
      return true;
   }
};

bool UpgradeFrom020()
{
   WalkAllFolders<UpgradeFolderFrom020Traversal>(1);
   return true;
}

class TemplateFixFolderTraversal : public UpgradeTraversal
{
public:
   using UpgradeTraversal::UpgradeTraversal;

   bool OnVisitFolder(const wxString& fullName) override
   {
      Profile *profile = Profile::CreateProfile(fullName);
      Profile *global = GlobalProfile();
      if ( !profile || !global )
      {
         SafeDecRef(profile);
         return true;
      }

      if ( profile->HasGroup("Template") )
      {
         wxLogTrace(TRACE_UPGRADE, "Updating templates for the folder '%s'...", fullName);

         static const char *kinds[] =
            { "NewMessage", "NewArticle", "Reply", "Followup", "Forward" };
         for ( const char *kind : kinds )
         {
            const wxString oldKey = wxString("Template/") + kind;
            wxString text;
            if ( !profile->HasEntry(oldKey) || !ReadOwnText(profile, oldKey, &text) )
               continue;

            const wxString newKey = wxString("Templates/") + kind + "/" + fullName;
            if ( global->HasEntry(newKey) )
            {
               wxLogWarning(_("A profile entry '%s' already exists, impossible to "
                              "upgrade the existing template in '%s/%s/%s'"),
                            newKey, fullName, "Template", kind);
               m_ok = false;
               continue;
            }

            wxLogTrace(TRACE_UPGRADE, "\t%s/%s/%s upgraded to %s",
                       fullName, "Template", kind, newKey);
            global->writeEntry(newKey, text);
            profile->writeEntry(oldKey, newKey);
         }
      }

      profile->DecRef();
      return true;
   }
};

bool UpgradeFrom050()
{
   bool ok = true;
   WalkAllFolders<TemplateFixFolderTraversal>(1, &ok);
   if ( !ok )
      return false;

   ZDialog_Message(_("Since version 0.5 the use of the server settings has\n"
                     "changed slightly. If you experience any problems in\n"
                     "accessing remote servers, please check the correct\n"
                     "settings for those mailboxes.\n"
                     "You might have to re-set some of these server hosts.\n"
                     "\n"
                     "The filter handling has also changed significantly and the\n"
                     "old filter rules won't work anymore, sorry.\n"
                     "You will have to set up new filter rules and assign them\n"
                     "to the folders."),
                   nullptr, _("Information"));
   return true;
}

bool UpgradeFrom060()
{
   static const struct { const char *name; int index; } positions[] =
   {
      { "INBOX", 0 }, { "New Mail", 1 }, { "SentMail", 2 },
      { "Trash", 3 }, { "Outbox", 4 }, { "Draft", 5 },
   };

   for ( const auto& p : positions )
   {
      if ( ZFolder *folder = ZFolder::Get(p.name) )
      {
         folder->SetTreeIndex(p.index);
         folder->DecRef();
      }
   }
   return true;
}

bool UpgradeFrom061()
{
   Profile *global = GlobalProfile();
   wxConfigBase *config = GlobalConfig();
   wxCHECK_MSG( global && config, false, "no configuration to upgrade" );

   if ( !MoveGroup(*config, "/Profiles/AdbEditor", "/Settings/AdbEditor") )
   {
      wxLogWarning(_("Address book editor settings couldn't be updated."));
      return false;
   }

   // the values are moved as they are stored, variables and all
   ExpandEnvVarsGuard noExpansion(global, false);
   ConfigExpansionGuard noConfigExpansion(*config, false);

   if ( !MoveGroup(*config, "/Profiles/Templates", "/Templates") )
   {
      wxLogWarning(_("Template settings couldn't be updated."));
      return false;
   }

   ConfigPathGuard path(*config);
   config->SetPath("/Profiles");
   UpdateNonFolderProfiles(*config);
   return true;
}

/// The folder of a walk's visit; null (after the assertion) for a name without one.
ZFolder *VisitedFolder(const wxString& fullName)
{
   ZFolder *folder = ZFolder::Get(fullName);
   if ( !folder )
      wxFAIL_MSG( "traversed folder which doesn't exist?" );
   return folder;
}

class UpgradeFolderFrom064Traversal : public UpgradeTraversal
{
public:
   using UpgradeTraversal::UpgradeTraversal;

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder *folder = VisitedFolder(fullName);
      if ( !folder )
         return false;

      if ( folder->GetFlags() & ZF_FLAG_COLLECT )
         folder->AddFlags(ZF_FLAG_MONITOR);

      folder->DecRef();
      return true;
   }
};

bool UpgradeFrom064()
{
   return WalkAllFolders<UpgradeFolderFrom064Traversal>(1);
}

// the obsolete bits of a folder's flags that made it use SSL
enum
{
   ZF_FLAG_OLD_SSL = 0x80000,
   ZF_FLAG_OLD_SSL_UNSIGNED = 0x200000,
   ZF_FLAG_OLD_CLEARED = 0x8000
};

// the values of "UseSSL" and the other SSL settings
enum { SSL_None = 0, SSL_TLSIfAvailable = 1, SSL_TLSOnly = 2, SSL_SSLOnly = 3 };

class UpgradeFolderFrom0641Traversal : public UpgradeTraversal
{
public:
   using UpgradeTraversal::UpgradeTraversal;

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder *folder = VisitedFolder(fullName);
      if ( !folder )
         return false;

      Profile *profile = folder->GetProfile();
      const bool ok = profile && Convert(folder, profile);
      SafeDecRef(profile);
      folder->DecRef();
      return ok;
   }

private:
   static bool Convert(ZFolder *folder, Profile *profile)
   {
      int flags = folder->GetFlags();
      const int old = flags;

      if ( flags & ZF_FLAG_OLD_SSL )
      {
         if ( !profile->writeEntryIfNeeded(GetOptionName(ZOPT_UseSSL), SSL_SSLOnly,
                                           GetNumericOptionDefault(ZOPT_UseSSL)) )
            return false;

         // "SSLUnsigned" is a yes or no
         if ( (flags & ZF_FLAG_OLD_SSL_UNSIGNED) &&
              !profile->writeEntryIfNeeded(GetOptionName(ZOPT_SSLUnsigned), 1,
                                           GetNumericOptionDefault(ZOPT_SSLUnsigned)) )
            return false;

         flags &= ~(ZF_FLAG_OLD_SSL | ZF_FLAG_OLD_SSL_UNSIGNED);
      }

      flags &= ~ZF_FLAG_OLD_CLEARED;
      if ( flags != old )
         folder->SetFlags(flags);

      static const ZOption *serverSSL[] = { &ZOPT_MailHostSSL, &ZOPT_NewsHostSSL };
      for ( const ZOption *opt : serverSSL )
      {
         long value;
         if ( !ReadOwnNumber(profile, GetOptionName(*opt), &value) )
            continue;

         if ( !profile->writeEntryIfNeeded(GetOptionName(*opt),
                                           value ? SSL_SSLOnly : SSL_TLSIfAvailable,
                                           GetNumericOptionDefault(*opt)) )
            return false;
      }

      return true;
   }
};

bool UpgradeFrom0641()
{
   return WalkAllFolders<UpgradeFolderFrom0641Traversal>(2);
}

bool UpgradeFrom065()
{
   return true;
}

bool UpgradeFrom066()
{
   Profile *global = GlobalProfile();
   wxCHECK_MSG( global, false, "no configuration to upgrade" );

   if ( global->HasEntry("PGPGetPubKey") )
      global->DeleteEntry("PGPGetPubKey");

   // the remembered answer of the box, and its group when nothing else is left
   if ( wxConfigBase *config = GlobalConfig() )
   {
      const wxString boxes = "/Settings/MessageBox";
      if ( config->HasEntry(boxes + "/GetPGPPubKey") )
      {
         config->DeleteEntry(boxes + "/GetPGPPubKey");
         ConfigPathGuard path(*config);
         if ( config->HasGroup(boxes) )
         {
            config->SetPath(boxes);
            const bool empty = ListNames(*config, false).empty() &&
                               ListNames(*config, true).empty();
            config->SetPath("/");
            if ( empty )
               config->DeleteGroup(boxes);
         }
      }
   }

   if ( AllConfigSources *all = AllConfigSources::Get() )
   {
      if ( all->HasGroup("/Settings/ListbookPages") )
         all->DeleteGroup("/Settings/ListbookPages");
   }

   return true;
}

typedef bool (*UpgradeStep)();

const UpgradeStep gs_steps[] =
{
   UpgradeFrom001, UpgradeFrom010, UpgradeFrom020, UpgradeFrom050, UpgradeFrom060,
   UpgradeFrom061, UpgradeFrom064, UpgradeFrom0641, UpgradeFrom065, UpgradeFrom066,
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// copying and converting groups
// ----------------------------------------------------------------------------

namespace
{

/// The object a copy really reads or writes: the global configuration passes
/// every entry through all its sources, changing paths each time. Its names
/// and groups come from the first source, and the first source answers for a
/// name it has, so reading goes there directly; writing may only when it is
/// the only source (else a value goes to the source that already has it).
wxConfigBase *DirectConfig(wxConfigBase *config, bool forWriting)
{
   if ( !dynamic_cast<wxConfigMultiplexer *>(config) )
      return config;
   AllConfigSources *all = AllConfigSources::Get();
   if ( !all || (forWriting && all->GetSourceCount() != 1) )
      return config;
   wxConfigBase *first = all->GetDefaultConfig();
   return first ? first : config;
}

/// A value read from the source group, written once the group is read.
struct CopiedValue
{
   wxString name;
   wxConfigBase::EntryType type;
   wxString text;
   long number = 0;
   bool flag = false;
   double real = 0;
   bool isText = false;     // counted when written, never fails the copy
};

/// Puts a configuration at a path and back, with expansion off meanwhile.
class ConfigAt
{
public:
   ConfigAt(wxConfigBase& config, const wxString& path)
      : m_config(config), m_old(config.GetPath()), m_expand(config.IsExpandingEnvVars())
   {
      m_config.SetExpandEnvVars(false);
      m_config.SetPath(path);
   }
   ~ConfigAt()
   {
      m_config.SetPath(m_old.empty() ? wxString("/") : m_old);
      m_config.SetExpandEnvVars(m_expand);
   }

private:
   wxConfigBase& m_config;
   const wxString m_old;
   const bool m_expand;
};

int CopyGroup(wxConfigBase& source, const wxString& from, const wxString& to,
              bool recursive, wxConfigBase& dest)
{
   int count = 1;
   bool failed = false;

   // the whole group is read before anything is written: source and
   // destination may be one object, and writing may disturb an enumeration
   std::vector<CopiedValue> values;
   wxArrayString groups;
   {
      ConfigAt at(source, from);
      for ( const wxString& name : ListNames(source, false) )
      {
         CopiedValue value;
         value.name = name;
         value.type = source.GetEntryType(name);
         switch ( value.type )
         {
            default:
               wxFAIL_MSG( "unexpected entry type" );
               value.type = wxConfigBase::Type_String;
               wxFALLTHROUGH;

            case wxConfigBase::Type_String:
               if ( !source.Read(name, &value.text) )
                  continue;
               value.isText = true;
               if ( IsCanonicalNumber(value.text, &value.number) )
                  value.type = wxConfigBase::Type_Integer;
               break;

            case wxConfigBase::Type_Boolean:
               failed = !source.Read(name, &value.flag);
               break;

            case wxConfigBase::Type_Integer:
               failed = !source.Read(name, &value.number);
               break;

            case wxConfigBase::Type_Float:
               failed = !source.Read(name, &value.real);
               break;
         }
         if ( failed )
            break;
         values.push_back(value);
      }

      if ( !failed && recursive )
      {
         const size_t n = source.GetNumberOfGroups();
         for ( const wxString& name : ListNames(source, true) )
         {
            if ( groups.size() < n )
               groups.Add(name);
            else
               wxFAIL_MSG( "idx < n" );
         }
      }
   }

   if ( !values.empty() )
   {
      // a file configuration keeps every value as text, a number as its
      // canonical form: the text read is what writing the number would give
      const bool asText = dynamic_cast<wxFileConfig *>(&dest) != nullptr;

      // the destination moves to the group once, not for every entry
      ConfigAt at(dest, to);
      for ( const CopiedValue& value : values )
      {
         bool ok = false;
         switch ( value.type )
         {
            case wxConfigBase::Type_Boolean:
               ok = dest.Write(value.name, value.flag);
               break;
            case wxConfigBase::Type_Float:
               ok = dest.Write(value.name, value.real);
               break;
            case wxConfigBase::Type_Integer:
               ok = value.isText && asText ? dest.Write(value.name, value.text)
                                           : dest.Write(value.name, value.number);
               break;
            default:
               ok = dest.Write(value.name, value.text);
               break;
         }
         if ( value.isText )
         {
            if ( ok )
               count++;
         }
         else if ( !ok )
         {
            failed = true;
            break;
         }
      }
   }

   if ( !failed )
   {
      for ( const wxString& name : groups )
      {
         const int sub = CopyGroup(source, JoinPath(from, name), JoinPath(to, name),
                                   true, dest);
         if ( sub == -1 )
         {
            failed = true;
            break;
         }
         count += sub;
      }
   }

   return failed ? -1 : count;
}

} // anonymous namespace

int CopyEntries(wxConfigBase& source, const wxString& from, const wxString& to,
                bool recursive, wxConfigBase *dest)
{
   if ( !dest )
      dest = GlobalConfig();
   wxCHECK_MSG( dest, -1, "no configuration to copy into" );

   return CopyGroup(*DirectConfig(&source, false), from, to, recursive,
                    *DirectConfig(dest, true));
}

void UpdateTemplateGroup(wxConfigBase& config)
{
   const wxString base = config.GetPath();
   ConfigExpansionGuard noExpansion(config, false);

   config.SetPath(JoinPath(base, "Template"));
   wxArrayString names = ListNames(config, false), values;
   for ( const wxString& name : names )
   {
      wxString value;
      config.Read(name, &value);
      values.Add(value);
   }
   config.SetPath(base);

   for ( size_t n = 0; n < names.size(); n++ )
      config.Write("Template_" + names[n], values[n]);
}

void UpdateCustomHeaders(wxConfigBase& config)
{
   const wxString base = config.GetPath();
   ConfigExpansionGuard noExpansion(config, false);

   static const char *kinds[] = { "News", "Mail", "Both" };
   for ( const char *kind : kinds )
   {
      const wxString group = wxString("CustomHeaders/") + kind;
      if ( !config.HasGroup(group) )
         continue;

      config.SetPath(JoinPath(base, group));
      wxArrayString names = ListNames(config, false), values;
      for ( const wxString& name : names )
      {
         wxString value;
         config.Read(name, &value);
         values.Add(value);
      }
      config.SetPath(base);

      config.Write(wxString("CustomHeaders") + kind, strutil_joinArray(names, ':'));
      for ( size_t n = 0; n < names.size(); n++ )
         config.Write("CustomHeaders:" + names[n] + ":" + kind, values[n]);
   }
}

void UpdateNonFolderProfiles(wxConfigBase& config)
{
   const wxString base = config.GetPath();
   const wxString profileType = GetOptionName(ZOPT_ProfileType);

   wxArrayString removed;
   for ( const wxString& name : ListNames(config, true) )
   {
      if ( name == "CustomHeaders" )
      {
         UpdateCustomHeaders(config);
         removed.Add(name);
      }
      else if ( name == "Template" )
      {
         UpdateTemplateGroup(config);
         removed.Add(name);
      }
      else if ( config.ReadLong(name + "/" + profileType, 0L) != 1 )
      {
         wxLogWarning(_("Removing invalid config settings group '%s'."),
                      JoinPath(base, name));
         removed.Add(name);
      }
      else
      {
         config.DeleteEntry(name + "/" + profileType);
         if ( config.HasGroup(name) )
         {
            config.SetPath(JoinPath(base, name));
            UpdateNonFolderProfiles(config);
            config.SetPath(base);
         }
      }
   }

   for ( const wxString& name : removed )
      config.DeleteGroup(name);
}

// ----------------------------------------------------------------------------
// the upgrade and the check
// ----------------------------------------------------------------------------

namespace
{

InstallWizardRunner gs_installWizard = nullptr;

} // anonymous namespace

InstallWizardRunner RunInstallWizard_SetRunner(InstallWizardRunner runner)
{
   const InstallWizardRunner old = gs_installWizard;
   gs_installWizard = runner;
   return old;
}

bool RunInstallWizard()
{
   if ( gs_installWizard )
      return gs_installWizard();

   // the wizard comes with the windows
   wxLogTrace(TRACE_UPGRADE, "The installation wizard is not available.");
   return true;
}

bool Upgrade(const wxString& fromVersion)
{
   if ( fromVersion.empty() )
   {
      RunInstallWizard();
      return true;
   }

   const int first = ClassifyVersion(fromVersion);
   if ( first == Version_Current )
      return true;

   if ( first == Version_Unknown )
   {
      wxLogError(_("The previously installed version of Zelmarin (%s) was probably "
                   "newer than this one. Cannot upgrade."), fromVersion);
      return false;
   }

   // each step stands alone: one that fails leaves the later ones to do their
   // part, as the version is stamped afterwards and they would never run again
   bool ok = true;
   for ( size_t n = first - 1; n < WXSIZEOF(gs_steps); n++ )
   {
      wxLogTrace(TRACE_UPGRADE, "Upgrade step %lu", (unsigned long)(n + 1));
      if ( !gs_steps[n]() )
      {
         wxLogTrace(TRACE_UPGRADE, "Upgrade step %lu failed.", (unsigned long)(n + 1));
         ok = false;
      }
   }

   if ( ok )
      wxLogMessage(_("Configuration information and program files were successfully "
                     "upgraded from the version '%s'."), fromVersion);
   else
      wxLogError(_("Configuration information and program files could not be upgraded "
                   "from version '%s', some settings might be lost.\n\n"
                   "It is recommended that you uninstall and reinstall the program "
                   "before using it."), fromVersion);

   return true;
}

bool CheckConfiguration()
{
   Profile *profile = GlobalProfile();
   wxCHECK_MSG( profile, false, "CheckConfiguration() called without a configuration" );

   if ( GetNumericOptionValue(profile, ZOPT_FirstRun) )
   {
      SetupFromEnvironment();
      profile->writeEntry(GetOptionName(ZOPT_FirstRun), 0L);
   }

   const wxString version = profile->readEntry(GetOptionName(ZOPT_Version), wxString());
   if ( version != ZM_CONFIG_VERSION )
   {
      CloseSplash();
      if ( !Upgrade(version) )
         return false;

      profile->writeEntry(GetOptionName(ZOPT_Version), wxString(ZM_CONFIG_VERSION));
   }

   // before any shared settings come: a password goes where it went until now
   BindStoredPasswords();

   if ( !VerifyStdFolders() )
   {
      wxLogError(_("Some of the standard folders are missing, the program won't "
                   "function normally."));
      return false;
   }

   if ( !RetrieveRemoteConfigSettings(true) )
      wxLogError(_("Remote configuration information could not be retrieved."));

   return true;
}
