// The menu and tool bar commands that mean the same in every frame.
#include "gui/frame/wxZFrame.h"

#include "AllConfigSources.h"
#include "Composer.h"
#include "ConfigSource.h"
#include "FolderMonitor.h"
#include "MessageTemplate.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "PythonScript.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZUI.h"
#include "gui/adb/AdbFrame.h"
#include "gui/app/AppDialogs.h"
#include "gui/compose/TemplateDialogs.h"
#include "gui/frame/MenuDefs.h"
#include "gui/import/ImportDialog.h"
#include "gui/app/ModulesDialog.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/options/OptionsDialogs.h"
#include "gui/options/OptionsDialogsExtra.h"
#include "gui/dialogs/SelectionDialogs.h"
#include "gui/app/Splash.h"
#include "gui/filters/FilterDialogs.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/fontmap.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <sys/stat.h>

namespace
{


// the encodings offered as the default one, after "Default 7 bit (US ASCII)"
const wxFontEncoding gs_defaultEncodings[] =
{
   wxFONTENCODING_ISO8859_1, wxFONTENCODING_ISO8859_2, wxFONTENCODING_ISO8859_3,
   wxFONTENCODING_ISO8859_4, wxFONTENCODING_ISO8859_5, wxFONTENCODING_ISO8859_6,
   wxFONTENCODING_ISO8859_7, wxFONTENCODING_ISO8859_8, wxFONTENCODING_ISO8859_9,
   wxFONTENCODING_ISO8859_10, wxFONTENCODING_ISO8859_11, wxFONTENCODING_ISO8859_12,
   wxFONTENCODING_ISO8859_13, wxFONTENCODING_ISO8859_14, wxFONTENCODING_ISO8859_15,
   wxFONTENCODING_CP1250, wxFONTENCODING_CP1251, wxFONTENCODING_CP1252,
   wxFONTENCODING_CP1253, wxFONTENCODING_CP1254, wxFONTENCODING_CP1255,
   wxFONTENCODING_CP1256, wxFONTENCODING_CP1257,
   wxFONTENCODING_KOI8, wxFONTENCODING_UTF7, wxFONTENCODING_UTF8
};

// the stored passwords, which an exported file never carries, nor the server
// each is bound to (kept under its name followed by "Server")
const char *const gs_passwordEntries[] = { "Password", "MailHostPw", "NewsHostPw" };

// Compares whole names with case: "MailHostPw" and "MailHostPwServer" match, "MailHost" does not.
bool IsPasswordEntry(const wxString& name)
{
   for ( const char *pw : gs_passwordEntries )
      if ( name == pw || name == wxString(pw) + "Server" )
         return true;
   return false;
}

// Removes the password entries from the group at the path and all below it.
void RemovePasswords(wxConfigBase *config, const wxString& path)
{
   // The configuration's current path is changed for the enumeration and put back before the
   // recursion, so the caller finds it as it was.
   const wxString old = config->GetPath();
   config->SetPath(path.empty() ? wxString("/") : path);

   // Names are collected first and acted on afterwards, since deleting entries during the
   // enumeration would disturb the position kept in the cookie.
   wxArrayString entries, groups;
   wxString name;
   long cookie;
   for ( bool ok = config->GetFirstEntry(name, cookie); ok;
         ok = config->GetNextEntry(name, cookie) )
      if ( IsPasswordEntry(name) )
         entries.Add(name);
   for ( bool ok = config->GetFirstGroup(name, cookie); ok;
         ok = config->GetNextGroup(name, cookie) )
      groups.Add(name);

   // The false keeps a group that has become empty; the group being worked in must not vanish
   // while it is the current path.
   for ( const wxString& e : entries )
      config->DeleteEntry(e, false);
   // Has to be read before the old path is restored, as the paths of the subgroups are built from
   // it.
   const wxString here = config->GetPath();
   config->SetPath(old);

   // The root is turned into an empty string so that its subgroup "Ids" becomes "/Ids" and not
   // "//Ids"; the next level down then gives "/Ids/Work" for a group "Work".
   for ( const wxString& g : groups )
      RemovePasswords(config, (here == "/" ? wxString() : here) + "/" + g);
}

// An identity name becomes a group under "/Ids": it must name one group there.
bool IsValidIdentityName(const wxString& name)
{
   // Needed before a name is joined to "/Ids/": a slash or ".." in it would lead to another group,
   // and deleting an identity removes the whole group at that path.
   return IsSingleConfigName(name);
}

// The identity choice of the main frame's tool bar, null when there is none.
wxChoice *GetIdentChoice()
{
   // Each step may be missing, the application, its main frame, the tool bar or the control in it,
   // so callers have to test the result.
   wxFrame *top = zApp ? zApp->GetTopLevelFrame() : nullptr;
   wxToolBar *tbar = top ? top->GetToolBar() : nullptr;
   return tbar ? dynamic_cast<wxChoice *>(tbar->FindWindow(IDC_IDENT_COMBO)) : nullptr;
}

} // anonymous namespace

// Returns true once the id is recognised as a shared command, even if the user cancels or there is
// no application to act on. False makes OnCommandEvent() skip the event, so a new command here
// must return true to keep it from going further.
bool wxZFrame::OnMenuCommand(int id)
{
   if ( id >= WXMENU_MODULES_FIRST && id <= WXMENU_MODULES_LAST )
   {
      // The result is ignored on purpose of the range: an id in it belongs to the modules and
      // counts as handled even if none of them takes it.
      ProcessModulesMenu(id);
      return true;
   }

   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxMenuBar *menubar = GetMenuBar();
   // the check mark of an entry as it is after the user's click
   auto checked = [menubar](int entry)
   {
      // The item is looked up before its mark is read, because IsChecked() asserts on an id the
      // menu bar does not have. A missing item counts as unchecked.
      return menubar && menubar->FindItem(entry) && menubar->IsChecked(entry);
   };

   switch ( id )
   {
      case 100:
      case 101:
      {
         wxString templ;
         // Only 101 asks for a template, and an empty answer ends the command; 100 goes on with
         // the empty string.
         if ( id == 101 )
         {
            templ = MsgCmdSeams::Get().chooseTemplate(TemplateKind_NewMessage, this, nullptr);
            if ( templ.empty() )
               return true;
         }
         // GetFolderProfile() hands over a reference, which is released below whether or not a
         // composer was created.
         Profile *profile = GetFolderProfile();
         Composer *composer = Composer::CreateNewMessage(
            MailFolder::Params(templ, MailFolder::REPLY), profile);
         if ( composer )
            composer->InitText();
         SafeDecRef(profile);
         return true;
      }

      case 102:
      {
         Profile *profile = GetFolderProfile();
         Composer *composer = Composer::CreateNewArticle(MailFolder::Params(), profile);
         if ( composer )
            composer->InitText();
         SafeDecRef(profile);
         return true;
      }

      case 103:
         if ( FolderMonitor *monitor = zApp ? zApp->GetFolderMonitor() : nullptr )
            monitor->CheckNewMail(3);
         return true;

      case WXMENU_FILE_PRINT_SETUP:
         OnPrintSetup();
         return true;

      case WXMENU_FILE_PAGE_SETUP:
         OnPageSetup();
         return true;

      case WXMENU_FILE_RUN_PYSCRIPT:
      {
         wxString dir = zApp ? zApp->GetDataDir() : wxString();
         // A data directory "/usr/share/app" gives "/usr/share/app/scripts"; without one the path
         // is the relative "scripts", with no slash that would move it to the root.
         if ( !dir.empty() )
            dir += '/';
         dir += "scripts";
         const wxString path = ZDialog_FileRequester(_("Please select a Python script to run."),
                                                     this, dir, wxString(), "py", "*.py",
                                                     false);
         if ( !path.empty() )
            PythonRunScript(path);
         return true;
      }

      case 110:
         if ( zApp )
            zApp->SendOutbox();
         return true;

      case 112:
         if ( zApp )
            zApp->GoOnline();
         return true;

      case 113:
         if ( !zApp )
            return true;
         // The question appears only when something is queued, and sending has to come before
         // going offline. Answering no still goes offline and leaves the messages unsent by this
         // command.
         if ( zApp->CheckOutbox(nullptr, nullptr) &&
              ZDialog_YesNoDialog(_("You have outgoing messages queued.\n"
                                    "Do you want to send them before going offline?"),
                                  this, _("Please choose"), 0,
                                  M_MSGBOX_GO_OFFLINE_SEND_FIRST) )
            zApp->SendOutbox();
         zApp->GoOffline();
         return true;

      case 116:
      case 117:
      case 118:
      case 119:
         OnIdentityCommand(id);
         return true;

      case 122:
         ShowImportDialog(this);
         return true;

      case WXMENU_FILE_CLOSE:
         Close();
         return true;

      case WXMENU_FILE_AWAY_MODE:
         if ( zApp )
            zApp->SetAwayMode(checked(WXMENU_FILE_AWAY_MODE));
         return true;

      case WXMENU_FILE_EXIT:
         // Events still waiting are delivered first, so that CanClose() judges the state after
         // them.
         ZEventManager::DispatchPendingChecked();
         if ( zApp && CanClose() )
         {
            // The mark must be set before Exit(), as OnCloseWindow() looks at it to avoid calling
            // CanClose() again for this frame.
            zApp->AddToFramesOkToClose(this);
            zApp->Exit(true);
         }
         return true;

      case 168:
         ShowAdbFrame(this);
         return true;

      case 169:
         ShowModulesDialog(this);
         return true;

      case 170:
         ConfigureAllFilters(this);
         return true;

      case 171:
         EditTemplates(this);
         return true;

      case 173:
         ShowOptionsDialog(this, -1);
         return true;

      case 174:
         ShowConfigSourcesDialog(this);
         return true;

      case 175:
         if ( Profile::FlushAll() )
         {
            wxLogStatus(this, _("Program preferences successfully saved."));
         }
         else
         {
            CloseSplash();
            wxLogError(_("Couldn't save preferences."));
         }
         return true;

      case 176:
      case 177:
         // Both commands share one method: 176 exports and 177 imports.
         OnSettingsFileCommand(id == 176);
         return true;

      case 178:
         if ( global )
            ShowRestoreDefaultsDialog(global, this);
         return true;

      case WXMENU_VIEW_SHOWTOOLBAR:
         if ( checked(id) )
         {
            // a fresh one, so that changed settings take effect
            if ( wxToolBar *old = GetToolBar() )
            {
               // The frame has to let go of the old bar before it is destroyed: it would otherwise
               // keep a pointer to it, and wxWidgets does not create a second tool bar while one
               // is set.
               SetToolBar(nullptr);
               old->Destroy();
            }
            MakeToolBar();
         }
         else if ( wxToolBar *tbar = GetToolBar() )
         {
            SetToolBar(nullptr);
            tbar->Destroy();
         }
         return true;

      case WXMENU_VIEW_SHOWSTATUSBAR:
         if ( checked(id) )
         {
            // Unlike the tool bar, a status bar that is already there is kept and not made again.
            if ( !GetStatusBar() )
               MakeStatusBar();
         }
         else if ( wxStatusBar *sbar = GetStatusBar() )
         {
            // Detached before being destroyed, for the same reason as the tool bar.
            SetStatusBar(nullptr);
            sbar->Destroy();
         }
         return true;

      case WXMENU_VIEW_FULLSCREEN:
         ShowFullScreen(checked(id), wxFULLSCREEN_ALL);
         return true;

      case WXMENU_LANG_SET_DEFAULT:
         OnSetDefaultEncoding();
         return true;

      case 317:
         ShowSplashOrAbout(this, false);
         return true;

      case 318:
         // a tips file gone from the installation: asked for, it says so
         // rather than show nothing
         if ( !wxFileName::FileExists(ZDialog_TipsFile()) )
            wxLogWarning(_("There are no tips to show: the tips file '%s' does not exist."),
                         ZDialog_TipsFile());
         else
            ShowTip(this);
         return true;

      case 319:
      case 320:
      case 323:
      case 324:
      case 325:
         if ( zApp )
         {
            // Pairs each menu id with the topic passed to Help(): 320, for example, opens topic
            // 1002. A new help command needs both a case label above and a row here, or it would
            // be accepted and do nothing.
            static const struct { int id, topic; } topics[] =
               { { 319, 1001 }, { 320, 1002 }, { 323, 0 }, { 324, 2 }, { 325, 1003 } };
            for ( const auto& t : topics )
               if ( t.id == id )
                  zApp->Help(t.topic, this);
         }
         return true;

      case 322:
         ZDialog_Message(_("Help not implemented for current context, yet."), this,
                         _("Sorry"));
         return true;
   }

   // not a shared command
   return false;
}

// Creates (116), selects (117), edits (118) or deletes (119) an identity and keeps the choice in
// the main frame's tool bar in step. That choice may be missing, so each use of it is guarded.
void wxZFrame::OnIdentityCommand(int id)
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_RET( global, "identities without a global profile" );

   const wxString inUse = GetOptionValue(global, ZOPT_Identity).GetText();
   const wxArrayString names = Profile::GetIdentityNames();
   wxChoice *choice = GetIdentChoice();

   switch ( id )
   {
      case 116:
      {
         wxString name;
         if ( !ZInputBox(&name, _("Zelmarin: Create new identity"),
                         _("Enter the identity name:"), this, "NewIdentity") )
            return;
         // Checked before the options dialog opens, so that no settings are stored under a name
         // which does not stand for a single group.
         if ( !IsValidIdentityName(name) )
         {
            wxLogError(_("'%s' cannot be the name of an identity: it must not be empty, "
                         "\".\" or \"..\" and must not contain \"/\"."), name);
            return;
         }
         ShowIdentityOptionsDialog(name, this);
         // The comparison respects case, and a name already listed is not added a second time.
         if ( choice && choice->FindString(name, true) == wxNOT_FOUND )
            choice->Append(name);
         wxLogStatus(this, _("Created new identity '%s'."), name);
         return;
      }

      case 117:
      {
         if ( names.empty() )
         {
            wxLogError(_("There are no existing identities to choose from.\n"
                         "Please create an identity first."));
            return;
         }
         wxArrayString choices = names;
         // The extra first line shifts the names by one: choices[1] is names[0]. This is why the
         // name is taken from choices below and not from names.
         choices.Insert(_("Default"), 0);
         const int n = ZDialog_GetSelection(_("Select the new identity"), _("Please choose"),
                                            choices, this);
         if ( n < 0 )
            return;
         // The default is chosen by removing the entry instead of storing the translated word,
         // which would be taken for the name of an identity.
         if ( n == 0 )
            global->DeleteEntry(GetOptionName(ZOPT_Identity));
         else
            global->writeEntry(GetOptionName(ZOPT_Identity), choices[n]);
         // The index is used for the tool bar's list as well, which relies on the same order with
         // the default first; the test covers a list that is shorter.
         if ( choice && n < int(choice->GetCount()) )
            choice->SetSelection(n);
         return;
      }

      case 118:
      {
         if ( names.empty() )
         {
            wxLogError(_("There are no existing identities to edit.\n"
                         "Please create an identity first."));
            return;
         }
         wxString name;
         if ( names.size() == 1 )
         {
            name = inUse;
         }
         else
         {
            const int n = ZDialog_GetSelection(_("Which identity would you like to edit?"),
                                               _("Please choose"), names, this);
            if ( n >= 0 )
               name = names[n];
         }
         if ( !name.empty() )
            ShowIdentityOptionsDialog(name, this);
         return;
      }

      case 119:
      {
         if ( names.empty() )
         {
            wxLogError(_("There are no existing identities to delete."));
            return;
         }
         const int n = ZDialog_GetSelection(_("Which identity would you like to delete?"),
                                            _("Please choose"), names, this);
         if ( n < 0 )
            return;
         const wxString name = names[n];
         // The name was read from the configuration and is about to become part of a path to
         // delete, so it is checked like a new one.
         if ( !IsValidIdentityName(name) )
            return;
         // The identity in use is reset before its group is deleted, so the profile does not go on
         // naming a group that is gone.
         if ( name == inUse )
            global->writeEntry(GetOptionName(ZOPT_Identity), wxString());
         if ( AllConfigSources *sources = AllConfigSources::Get() )
            sources->DeleteGroup("/Ids/" + name);
         if ( choice )
         {
            // Looked up by name because n counts the identities alone, while the tool bar's list
            // also has a line for the default.
            const int pos = choice->FindString(name, true);
            if ( pos != wxNOT_FOUND )
               choice->Delete(pos);
         }
         wxLogStatus(this, _("Identity '%s' deleted."), name);
         return;
      }
   }
}

void wxZFrame::OnSettingsFileCommand(bool exportSettings)
{
   const wxString path = ZDialog_FileRequester(
      exportSettings ? _("Choose file to export settings to")
                     : _("Choose file to import settings from"),
      this, wxString(), wxString(), wxString(), wxString(), exportSettings);
   // A cancelled dialog ends here, before any source is obtained, so there is nothing to release.
   if ( path.empty() )
      return;

   // the source the program runs on: what is imported is in use at once
   ConfigSourceLocal *def = ConfigSourceLocal::GetDefaultSource();
   ConfigSourceLocal *file = ConfigSourceLocal::CreateFile(path);
   // Either source may be null; nothing is copied then, and the failure is reported at the end.
   bool ok = def && file;
   if ( ok )
   {
      if ( exportSettings )
      {
         // The target comes first: exporting copies the default source into the file, importing
         // does the reverse.
         ok = ConfigSource::Copy(*file, *def);
         if ( ok )
         {
            // the file may go anywhere: it holds no password and is the
            // user's alone (a file rewritten keeps the mode it had)
            RemovePasswords(file->GetConfig(), wxString());
            if ( wxFileName::FileExists(path) )
               chmod(path.fn_str(), S_IRUSR | S_IWUSR);
            // The change of mode before this reaches a file that existed already, the one after it
            // a file that the flush has just created. The passwords have to be removed before this
            // point, as the flush is what saves the contents.
            ok = file->Flush();
            if ( ok && wxFileName::FileExists(path) )
               chmod(path.fn_str(), S_IRUSR | S_IWUSR);
         }
      }
      else
      {
         // A failed copy skips the flush, and success is reported only if both worked.
         ok = ConfigSource::Copy(*def, *file) && def->Flush();
      }
   }

   // Success and failure both pass through here, so each source obtained is released exactly once.
   if ( file )
      file->DecRef();
   if ( def )
      def->DecRef();

   if ( exportSettings )
   {
      if ( ok )
         wxLogStatus(this, _("Settings successfully exported to file \"%s\""), path);
      else
         wxLogError(_("Failed to export settings to the file \"%s\"."), path);
   }
   else
   {
      if ( ok )
         wxLogStatus(this, _("Settings successfully imported from \"%s\""), path);
      else
         wxLogError(_("Failed to import settings from the file \"%s\"."), path);
   }
}

void wxZFrame::OnSetDefaultEncoding()
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_RET( global, "no global profile for the default encoding" );

   wxArrayString choices;
   choices.Add(_("Default 7 bit (US ASCII)"));
   for ( wxFontEncoding enc : gs_defaultEncodings )
      choices.Add(wxFontMapper::GetEncodingDescription(enc));

   const int n = ZDialog_GetSelection(_("Please choose the default encoding:\n"
                                        "it will be used by default in both\n"
                                        "message viewer and composer."),
                                      _("Choose default encoding"), choices, this);
   // A negative index means the dialog was cancelled; it must not get as far as the table lookup,
   // and the stored encoding stays.
   if ( n < 0 )
      return;

   // stored in the numbering configurations have always used
   const long value = n == 0 ? 0 : GetStoredNumberFromEncoding(gs_defaultEncodings[n - 1]);
   global->writeEntry(GetOptionName(ZOPT_DefEncoding), value);
}
