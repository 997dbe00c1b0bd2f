// Where the login data of a folder come from, and remembering a typed password.
#include "MailFolder.h"

#include "mail/ServerInfo.h"

#include "Options.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{

wxWindow *AsParent(wxFrame *frame)
{
   // wxFrame's first base is wxWindow: the same pointer
   return reinterpret_cast<wxWindow *>(frame);
}

// Reads the stored password only for the flag that says it is bound to another peer; the password
// itself is dropped.
bool StoredForAnotherServer(const ZFolder *folder)
{
   Profile *profile = folder->GetProfile();
   bool elsewhere = false;
   ReadBoundPassword(profile, GetOptionName(ZOPT_Password), FolderPasswordPeer(folder),
                     &elsewhere);
   // GetProfile handed over a reference, which is given back here.
   SafeDecRef(profile);
   return elsewhere;
}

} // anonymous namespace

// Tries the folder's own settings, then the entry kept for the account, then the user, and stops
// at the first that supplies the data. A folder that needs no login succeeds with login and
// password untouched. entered is set to true only for typed data and never cleared, so the caller
// must initialise it.
bool MailFolder::GetAuthInfoForFolder(const ZFolder *folder, wxString& login,
                                      wxString& password, wxFrame *frame, bool *entered)
{
   wxCHECK_MSG( folder, false, "NULL folder in GetAuthInfoForFolder" );

   if ( !folder->NeedsAuth() )
      return true;

   login = folder->GetLogin();
   password = folder->GetPassword();
   // A login without a password is not enough, but it stays in login and is passed to the dialog
   // below.
   if ( !login.empty() && !password.empty() )
      return true;

   // only an entry of exactly this account, so a configured login is never
   // replaced by another account's
   if ( ServerInfoEntry *entry = ServerInfoEntry::Get(folder) )
   {
      // Read into separate strings, so an entry that has no data cannot spoil the folder's
      // configured login.
      wxString entryLogin, entryPassword;
      if ( entry->GetAuthInfo(entryLogin, entryPassword) )
      {
         login = entryLogin;
         password = entryPassword;
         return true;
      }
   }

   // Without a frame nobody is asked, and the call ends with the error below.
   if ( frame )
   {
      // a password stored for another server or login stays here: the user
      // is asked, and told for which server
      wxString label = folder->GetFullName();
      if ( StoredForAnotherServer(folder) )
         label = wxString::Format(_("%s on the server %s"), label, folder->GetServer());
      if ( ZDialog_GetFolderPassword(label, &login, &password, AsParent(frame)) )
      {
         if ( entered )
            *entered = true;
         return true;
      }

      if ( zApp )
         zApp->SetLastError(-1);
   }

   CloseSplash();
   wxLogError(_("Cannot access folder \"%s\" without a password."), folder->GetFullName());
   return false;
}

// Asks up to two questions: a yes to the first stores the password with the folder, a yes to the
// second keeps it for this session. After two refusals nothing is stored.
void MailFolder::ProposeSavePassword(MailFolder *mf, ZFolder *folder,
                                     const wxString& login, const wxString& password)
{
   wxCHECK_RET( mf && folder, "NULL folder in ProposeSavePassword" );

   // Holds events back until the function returns, so also while either question is open.
   ZEventManagerSuspender noEvents;

   const wxString name = mf->GetName();
   if ( ZDialog_YesNoDialog(wxString::Format(
            _("Would you like to permanently remember the password for the folder '%s'?\n"
              "(WARNING: don't do it if you are concerned about security)"), name),
         nullptr, _("Please choose"), 0, ZMsgBoxName("RememberPwd"), name) )
   {
      folder->SetAuthInfo(login, password);
      return;
   }

   if ( ZDialog_YesNoDialog(
            _("Should the password be kept in memory during this\n"
              "session only (it won't be saved to a disk file)?\n"
              "If you answer \"No\", you will be asked for the password\n"
              "each time when the folder is accessed."),
         nullptr, _("Please choose"), 0, ZMsgBoxName("KeepPwd"), name) )
   {
      // GetAuthInfoForFolder looks for this entry on the next access, before it would ask the user
      // again.
      ServerInfoEntry *entry = ServerInfoEntry::GetOrCreate(folder, mf);
      wxCHECK_RET( entry, "folder which has login must have server as well!" );
      entry->SetAuthInfo(login, password);
   }
}
