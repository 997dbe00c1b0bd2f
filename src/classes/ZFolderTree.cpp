// Building the configured folder tree: one folder with its path and flags, a
// subtree from a directory of mbox files, and what a move does besides the
// folder itself (its entries copied, the filter rules pointed at its new name).
#include "ZFolderTree.h"

#include "FilterRule.h"
#include "Profile.h"
#include "Upgrade.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "strutil.h"

#include <wx/confbase.h>
#include <wx/debug.h>
#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>

namespace
{

// the action codes of simple filter rules whose argument is a folder
enum
{
   FilterAction_CopyTo = 1,
   FilterAction_MoveTo = 2
};

// An entry of the profile's own group as stored, neither inherited nor expanded.
wxString ReadOwnText(const Profile *profile, const wxString& key)
{
   LookupData ld(key, wxString());
   return profile->readEntry(ld, 0) ? ld.GetString() : wxString();
}

// the folders whose filter lists name one of the rules
class FilterUserTraversal : public ZFolderTraversal
{
public:
   FilterUserTraversal(const ZFolder& root, const std::set<wxString>& rules)
      : ZFolderTraversal(root), m_rules(rules) { }

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder *folder = ZFolder::Get(fullName);
      if ( !folder )
         return true;
      for ( const wxString& name : folder->GetFilters() )
      {
         if ( m_rules.count(name) )
         {
            InvalidateFilterForFolder(folder);
            break;
         }
      }
      folder->DecRef();
      return true;
   }

private:
   const std::set<wxString>& m_rules;
};

// The canonical path of a directory, to see a symbolic link loop coming.
wxString RealPath(const wxString& path)
{
   char *real = realpath(path.fn_str(), nullptr);
   if ( !real )
      return path;
   const wxString result = wxString(real, *wxConvFileName);
   free(real);
   return result;
}

bool CreateMboxSubtreeHelper(ZFolder *parent, const wxString& directory, int& count,
                             std::set<wxString>& visited)
{
   if ( !wxDir::Exists(directory) )
   {
      wxLogError(_("Directory doesn't exist - no MBOX folders found."));
      return false;
   }

   wxDir dir(directory);
   if ( !dir.IsOpened() )
      return false;

   // a directory reached again through a link adds nothing but endless groups
   if ( !visited.insert(RealPath(directory)).second )
      return true;

   wxString name;
   for ( bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES); more;
         more = dir.GetNext(&name) )
   {
      const wxString path = directory + "/" + name;
      // a "$" in a file name must stay a "$" in the folder's path
      ZFolder *folder = CreateFolderTreeEntry(parent, name, ZF_FILE, 0,
                                              EscapeEnvVars(path), false);
      if ( folder )
      {
         count++;
         folder->DecRef();
      }
      else
      {
         wxLogWarning(_("Failed to create folder '%s'"), path);
      }
   }

   for ( bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more;
         more = dir.GetNext(&name) )
   {
      const wxString path = directory + "/" + name;
      ZFolder *group = CreateFolderTreeEntry(parent, name, ZF_GROUP, 0,
                                             EscapeEnvVars(path), false);
      if ( group )
      {
         CreateMboxSubtreeHelper(group, path, count, visited);
         group->DecRef();
      }
      else
      {
         wxLogWarning(_("Failed to create folder group '%s'"), path);
      }
   }

   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the stored form of simple filter settings
// ----------------------------------------------------------------------------

bool FilterSettingsText::Read(const wxString& stored)
{
   tests.clear();
   action = -1;
   argument.clear();

   ZFDialogSettings *settings = ZFDialogSettings::Create();
   const bool ok = settings->ReadSettings(stored);
   if ( ok )
   {
      for ( size_t n = 0; n < settings->CountTests(); n++ )
      {
         tests.push_back({ settings->GetLogical(n), settings->IsInverted(n) ? 1L : 0L,
                           settings->GetTest(n), settings->GetTestArgument(n),
                           settings->GetTestTarget(n), settings->GetHeaderName(n) });
      }
      action = settings->GetAction();
      argument = settings->GetActionArgument();
   }
   settings->DecRef();
   return ok;
}

wxString FilterSettingsText::Write() const
{
   // the stored fields are ints: a number beyond them can't come back sensibly
   auto number = [](long v) { return v < INT_MIN || v > INT_MAX ? -1 : int(v); };

   ZFDialogSettings *settings = ZFDialogSettings::Create();
   for ( const Test& t : tests )
   {
      ZFDialogComponent c;
      c.logical = number(t.logical);
      c.negated = t.negated != 0;
      c.m_Test = number(t.test);
      c.m_Target = number(t.target);
      c.argument = t.argument;
      c.header = t.header;
      settings->AddComponent(c);
   }
   settings->SetAction(number(action), argument);
   wxString text = settings->WriteSettings();
   settings->DecRef();
   return text;
}

bool FilterSettingsText::ActionUsesFolder() const
{
   return action == FilterAction_CopyTo || action == FilterAction_MoveTo;
}

// ----------------------------------------------------------------------------
// moving
// ----------------------------------------------------------------------------

bool CopyFolderEntries(const wxString& fromFullName, const wxString& toFullName)
{
   Profile *root = zApp ? zApp->GetProfile() : nullptr;
   wxConfigBase *config = root ? root->GetConfig() : nullptr;
   wxCHECK_MSG( config, false, "no configuration to copy the folder in" );

   const wxString top = GetFolderTreeRootPath() + "/";
   if ( CopyEntries(*config, top + fromFullName, top + toFullName, false, config) == -1 )
      return false;

   // the configuration object lists the entries of the first source only: what
   // the further sources hold for the folder must not stay behind
   Profile *from = Profile::CreateProfile(fromFullName);
   Profile *to = Profile::CreateProfile(toFullName);
   bool ok = from && to;
   if ( ok )
   {
      wxArrayString names;
      Profile::EnumData *cookie = Profile::CreateEnumData();
      wxString name;
      for ( bool more = from->GetFirstEntry(name, *cookie); more;
            more = from->GetNextEntry(name, *cookie) )
         names.Add(name);
      Profile::DeleteEnumData(cookie);

      for ( const wxString& key : names )
      {
         if ( to->HasEntry(key) )
            continue;
         LookupData ld(key, wxString());
         if ( !from->readEntry(ld, 0) || !to->writeEntry(key, ld.GetString()) )
            ok = false;
      }
   }

   SafeDecRef(from);
   SafeDecRef(to);
   return ok;
}

void UpdateFilterTargets(const wxString& oldFullName, const wxString& newFullName)
{
   std::set<wxString> updated;

   for ( const wxString& name : Profile::GetFilterNames() )
   {
      Profile *profile = Profile::CreateFilterProfile(name);
      if ( !profile )
         continue;

      // a rule kept as program text wins over its settings when loaded
      FilterSettingsText settings;
      if ( !ReadOwnText(profile, "Rule").empty() ||
           !settings.Read(ReadOwnText(profile, "Settings")) )
      {
         wxLogError(_("Filter '%s' is not \"simple\" and has not been updated."), name);
         profile->DecRef();
         continue;
      }

      // only the folder itself and the folders below it: "Lists" is not
      // "Lists2", and a log text that happens to read "Lists" is no target
      wxString rest;
      if ( settings.ActionUsesFolder() &&
           (settings.argument == oldFullName ||
            settings.argument.StartsWith(oldFullName + "/", &rest)) )
      {
         settings.argument = rest.empty() ? newFullName : newFullName + "/" + rest;
         if ( profile->writeEntry("Settings", settings.Write()) )
         {
            updated.insert(name);
            wxLogGeneric(wxLOG_Status, _("Filter '%s' has been updated."), name);
         }
         else
         {
            wxLogError(_("Filter '%s' could not be updated."), name);
         }
      }

      profile->DecRef();
   }

   if ( updated.empty() )
      return;

   // the compiled programs of the folders using these rules are stale now
   ZFolder *root = ZFolder::Get(wxString());
   if ( root )
   {
      FilterUserTraversal walk(*root, updated);
      walk.Traverse(true);
      root->DecRef();
   }
}

// ----------------------------------------------------------------------------
// building the tree
// ----------------------------------------------------------------------------

ZFolder *CreateFolderTreeEntry(ZFolder *parent, const wxString& name, ZFolderType type,
                               int flags, const wxString& path, bool notify)
{
   wxString fullName = name;
   if ( parent && parent->GetType() != ZF_ROOT )
      fullName = parent->GetFullName() + "/" + name;

   ZFolder *folder = ZFolder::Create(fullName, type, true);
   if ( !folder )
   {
      wxLogError(_("Cannot create a folder '%s'.\nMaybe a folder of this name already exists?"),
                 fullName);
      return nullptr;
   }

   folder->SetPath(path);
   folder->SetFlags(flags);

   // an IMAP server entry holding its INBOX is a container and no mailbox
   if ( type == ZF_IMAP && (path.empty() || path.IsSameAs("INBOX", false)) )
   {
      ZFolder *above = folder->GetParent();
      if ( above && above->GetType() == ZF_IMAP && above->GetPath().empty() )
         above->AddFlags(ZF_FLAG_NOT_OPENABLE);
      SafeDecRef(above);
   }

   if ( notify )
      ZEventManager::Send(new ZEventFolderTreeChangeData(fullName,
                                                         ZEventFolderTreeChangeData::Create));

   return folder;
}

int CreateMboxSubtree(ZFolder *parent, const wxString& directory)
{
   wxCHECK_MSG( parent, 0, "CreateMboxSubtree(): NULL parent folder" );

   int count = 0;
   std::set<wxString> visited;
   if ( !CreateMboxSubtreeHelper(parent, directory, count, visited) )
   {
      wxLogError(_("Failed to import MBOX folders."));
      return 0;
   }

   ZEventManager::Send(new ZEventFolderTreeChangeData(parent->GetFullName(),
                                                      ZEventFolderTreeChangeData::CreateUnder));
   return count;
}
