// Bringing an MH folder hierarchy into the folder tree: finding the MH root,
// naming MH directories relative to it, and the "MH folders" group with the
// listing of what lies below it.
#include "MailFolder.h"
#include "mail/MHImport.h"
#include "mail/cclient/MHImportCC.h"

#include "ASMailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <vector>

namespace
{

// found once, then fixed for the rest of the run
wxString gs_mhRoot;

// c-client names the folders it lists relative to the MH prefix
const char *MH_PREFIX = "#mh/";

// A name for the log: a NUL would cut the message short.
wxString Printable(const wxString& name)
{
   wxString shown;
   for ( wxString::const_iterator p = name.begin(); p != name.end(); ++p )
   {
      if ( *p == wxUniChar(0) )
         shown += "\\0";
      else
         shown += *p;
   }
   return shown;
}

// Adds every folder below the directory of the root (rel: its name relative to
// the root, empty for the root) by its c-client name. c-client's own listing
// leaves out all-digit names, taking them for messages, but a folder may well
// be named so ("2026" for a year's archive). Hidden names are no folders.
bool ListMHFolders(const wxString& root, const wxString& rel, std::vector<wxString> *names,
                   int depth = 0)
{
   wxLogNull quiet;
   wxDir dir(root + rel);
   if ( !dir.IsOpened() )
      return false;
   wxString name;
   for ( bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more;
         more = dir.GetNext(&name) )
   {
      const wxString sub = rel.empty() ? name : rel + "/" + name;
      names->push_back(MH_PREFIX + sub);
      // links may loop
      if ( depth < 32 )
         ListMHFolders(root, sub, names, depth + 1);
   }
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the MH root
// ----------------------------------------------------------------------------

wxString MailFolder::InitializeMH()
{
   if ( !gs_mhRoot.empty() )
      return gs_mhRoot;

   if ( !Init() )
      return wxString();

   wxString dir;
   if ( zApp && zApp->GetProfile() )
      dir = GetOptionValue(zApp->GetProfile(), ZOPT_UserDirectory).GetText();
   MHCClient_SetPath(dir);

   // c-client takes the inbox for valid under an empty path too, but then
   // there is no root to find the folders in
   wxString root;
   if ( MHCClient_InboxIsValid() )
      root = MHCClient_GetPath();
   if ( root.empty() )
   {
      wxLogError(_("Sorry, support for MH folders is disabled."));
      return wxString();
   }

   if ( !root.EndsWith("/") )
      root += "/";
   gs_mhRoot = root;
   return gs_mhRoot;
}

bool MailFolder::ExistsMH()
{
   const wxString root = InitializeMH();
   if ( root.empty() )
      return false;

   wxLogNull quiet;
   wxDir dir(root);
   if ( !dir.IsOpened() )
      return false;
   wxString name;
   return dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}

bool MailFolder::GetMHFolderName(wxString *path)
{
   wxCHECK_MSG( path, false, "NULL path in GetMHFolderName" );

   if ( !strutil_isAbsolutePath(*path) )
      return true;

   const wxString root = InitializeMH();
   if ( root.empty() )
      return false;

   if ( !strutil_compareFilenames(path->Left(root.length()), root) )
   {
      wxLogError(_("Invalid MH folder name '%s' - all MH folders should be under '%s' directory."),
                 *path, root);
      return false;
   }

   path->erase(0, root.length());
   return true;
}

// ----------------------------------------------------------------------------
// the import
// ----------------------------------------------------------------------------

namespace
{

// The group and, for all levels, the folders found below the root, which
// c-client's MH path names.
bool ImportMHGroup(const wxString& root, bool allLevels)
{
   ZFolder *group = CreateFolderTreeEntry(nullptr, _("MH folders"), ZF_MH, 0, wxString(),
                                          true);
   if ( !group )
   {
      wxLogError(_("Failed to create root MH folder at '%s'."), root);
      return false;
   }

   bool ok = true;
   if ( allLevels )
   {
      // c-client cannot open the MH root ("#mh/") as a folder, so the group
      // has no stream to list through: walk the tree and give the importer,
      // at once, the results a listing would have given it
      MHFoldersImporter importer(group);
      std::vector<wxString> names;
      ok = ListMHFolders(root.EndsWith("/") ? root : root + "/", wxString(), &names);
      for ( const wxString& name : names )
      {
         ASMailFolderResult *r = ASMailFolderResultFolderExists::Create(nullptr, name, '/', 0,
                                                                        &importer, 0);
         ZEventASFolderResultData event(r);
         r->DecRef();
         importer.OnZEvent(event);
      }

      ASMailFolderResult *end = ASMailFolderResultFolderExists::CreateNoMore(nullptr, &importer,
                                                                             0);
      ZEventASFolderResultData event(end);
      end->DecRef();
      importer.OnZEvent(event);

      ok = ok && importer.IsDone();
      if ( !ok )
         wxLogError(_("Failed to import MH subfolders under '%s'."), root);
   }

   group->DecRef();
   return ok;
}

} // anonymous namespace

bool MailFolder::ImportFoldersMH(const wxString& root, bool allLevels)
{
   // c-client looks at another root only for this import: the folders of the
   // tree stay named relative to the remembered one
   const bool otherRoot = root != InitializeMH();
   const wxString previousPath = otherRoot ? MHCClient_GetPath() : wxString();
   if ( otherRoot )
      MHCClient_SetPath(root);

   const bool ok = ImportMHGroup(root, allLevels);

   if ( otherRoot )
      MHCClient_SetPath(previousPath);
   return ok;
}

// ----------------------------------------------------------------------------
// MHFoldersImporter
// ----------------------------------------------------------------------------

MHFoldersImporter::MHFoldersImporter(ZFolder *group)
   : m_group(group)
{
   if ( m_group )
      m_group->IncRef();
   m_regCookie = ZEventManager::Register(*this, ZEventId_ASFolderResult);
}

MHFoldersImporter::~MHFoldersImporter()
{
   ZEventManager::Deregister(m_regCookie);
   if ( m_group )
      m_group->DecRef();
}

bool MHFoldersImporter::OnZEvent(ZEventData& event)
{
   wxCHECK_MSG( event.GetId() == ZEventId_ASFolderResult, false, "unexpected event type" );

   ASMailFolderResult *result = static_cast<ZEventASFolderResultData&>(event).GetResult();
   if ( !result )
      return true;

   if ( result->GetUserData() != this )
   {
      result->DecRef();
      return true;
   }

   if ( result->GetOperation() != ASMailFolder::Op_ListFolders )
   {
      result->DecRef();
      return false;
   }

   const ASMailFolderResultFolderExists *found =
      static_cast<ASMailFolderResultFolderExists *>(result);
   if ( found->NoMore() )
   {
      m_done = true;
   }
   else
   {
      // the listing gives names relative to the group it listed, "#mh/"
      wxString spec = found->GetName();
      if ( !spec.StartsWith(MH_PREFIX) )
         spec = MH_PREFIX + spec;

      wxString name;
      if ( !MailFolder::SpecToFolderName(spec, ZF_MH, &name) )
      {
         wxLogDebug("Folder specification '%s' unexpected.", Printable(found->GetName()));
      }
      else if ( name.empty() || !ZFolder::IsValidFullName(name) )
      {
         // whoever takes the name up makes it a folder of the tree
         wxLogWarning(_("The MH folder '%s' was not imported: its name cannot be a folder name."),
                      Printable(name));
      }
      else
      {
         OnNewFolder(name);
      }
   }

   result->DecRef();
   return false;
}

void MHFoldersImporter::OnNewFolder(const wxString& name)
{
   wxLogMessage(_("Found MH folder %s"), name);
   if ( !m_group )
      return;

   // a stored path is read with its environment variables expanded: this one
   // would name another folder
   if ( name.find('$') != wxString::npos )
   {
      wxLogWarning(_("The MH folder '%s' was not imported: its name cannot be a folder name."),
                   Printable(name));
      return;
   }

   // an import that adds nothing imports nothing: each level becomes a folder
   // of the group, its path the MH name so far (the name was checked before)
   ZFolder *parent = m_group;
   parent->IncRef();
   wxString path;
   for ( const wxString& component : wxSplit(name, '/', '\0') )
   {
      path += (path.empty() ? wxString() : wxString("/")) + component;
      ZFolder *child = parent->GetSubfolder(component);
      if ( !child )
         child = CreateFolderTreeEntry(parent, component, ZF_MH, 0, path, true);
      parent->DecRef();
      parent = child;
      if ( !parent )
         return;
   }
   parent->DecRef();
}
