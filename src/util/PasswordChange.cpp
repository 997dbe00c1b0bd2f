// Re-protecting the stored passwords of the whole configuration.
#include "PasswordChange.h"

#include "Options.h"
#include "Password.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{

const ZOption *const PROTECTED_ENTRIES[] =
{
   &ZOPT_Password, &ZOPT_MailHostPw, &ZOPT_NewsHostPw
};

void Wipe(wxString& s)
{
   s = wxString(36, 'x');
   s.clear();
}

// The value as stored at the profile's own level: no pending changes, no
// parent, no identity and no environment expansion.
wxString ReadStored(const Profile *profile, const wxString& key)
{
   LookupData ld(key, wxString());
   profile->readEntry(ld, 0);
   return ld.GetString();
}

// Writes at the stored level of the global profile, and through the program's
// own global profile too so that a dialog holding its changes sees and keeps
// the same value.
bool WriteGlobal(const wxString& key, const LookupData& value)
{
   Profile *direct = Profile::CreateProfile(wxString());
   if ( !direct )
      return false;

   bool ok = value.GetType() == LookupData::LD_LONG
                ? direct->writeEntry(key, value.GetLong())
                : direct->writeEntry(key, value.GetString());
   direct->DecRef();

   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   if ( ok && global && global->IsSuspended() )
   {
      ok = value.GetType() == LookupData::LD_LONG
              ? global->writeEntry(key, value.GetLong())
              : global->writeEntry(key, value.GetString());
   }
   return ok;
}

} // anonymous namespace

ChangePasswdTraversal::ChangePasswdTraversal(const ZFolder& start, bool oldStrong,
                                             const wxString& oldPassword,
                                             bool newStrong, const wxString& newPassword)
   : ZFolderTraversal(start),
     m_oldPassword(oldPassword), m_newPassword(newPassword),
     m_oldStrong(oldStrong), m_newStrong(newStrong)
{
}

ChangePasswdTraversal::~ChangePasswdTraversal()
{
   Wipe(m_oldPassword);
   Wipe(m_newPassword);
}

void ChangePasswdTraversal::ReprotectProfile(Profile *profile, const wxString& what)
{
   for ( const ZOption *opt : PROTECTED_ENTRIES )
   {
      const wxString key = GetOptionName(*opt);
      if ( !profile->HasEntry(key) )
         continue;

      const wxString stored = ReadStored(profile, key);
      if ( stored.empty() )
         continue;

      // a value already in the form wanted (weak either way) stays as it is
      if ( !m_oldStrong && !m_newStrong && !stored.StartsWith("-") )
         continue;

      wxString text, fresh;
      if ( !strutil_decrypt_with(stored, m_oldPassword, &text) )
      {
         wxLogWarning(_("The stored \"%s\" of \"%s\" could not be read with the old "
                        "password setting and was left unchanged."), key, what);
         m_kept++;
         continue;
      }

      const bool made = strutil_encrypt_with(text, m_newStrong, m_newPassword, &fresh);
      Wipe(text);
      if ( !made || !profile->writeEntry(key, fresh) )
      {
         wxLogError(_("The stored \"%s\" of \"%s\" could not be protected with the "
                      "new password setting and was left unchanged."), key, what);
         m_kept++;
         continue;
      }
      m_rewritten++;
   }
}

bool ChangePasswdTraversal::OnVisitFolder(const wxString& fullName)
{
   // every group below the root is walked, a dialog's pending level included
   Profile *profile = Profile::CreateProfile(fullName);
   if ( profile )
   {
      ReprotectProfile(profile, fullName);
      profile->DecRef();
   }
   return true;
}

bool ChangeGlobalProtection(bool oldStrong, const wxString& oldPassword,
                            bool newStrong, const wxString& newPassword)
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_MSG( global, false, "no global profile" );

   // the new check first: without it nothing may be protected under the password
   if ( !newPassword.empty() && !strutil_setpasswd(newPassword) )
      return false;

   const wxString algoKey = GetOptionName(ZOPT_CryptAlgo),
                  dataKey = GetOptionName(ZOPT_CryptData);
   bool ok = WriteGlobal(algoKey, LookupData(algoKey, newStrong ? 1L : 0L));
   if ( !newPassword.empty() )
   {
      const wxString check = GetOptionValue(global, ZOPT_CryptData).GetText();
      ok = WriteGlobal(dataKey, LookupData(dataKey, check)) && ok;
   }
   if ( !ok )
      wxLogError(_("The password settings could not be saved."));

   if ( oldStrong != newStrong || oldPassword != newPassword )
   {
      ZFolder *root = ZFolder::Get(wxString());
      if ( root )
      {
         ChangePasswdTraversal walk(*root, oldStrong, oldPassword, newStrong, newPassword);

         Profile *direct = Profile::CreateProfile(wxString());
         if ( direct )
         {
            walk.ReprotectProfile(direct, _("global settings"));
            direct->DecRef();
         }

         for ( const wxString& id : Profile::GetIdentityNames() )
         {
            Profile *ident = Profile::CreateIdentity(id);
            if ( ident )
            {
               walk.ReprotectProfile(ident, id);
               ident->DecRef();
            }
         }

         walk.Traverse(true);
         root->DecRef();

         if ( walk.GetKeptCount() )
            wxLogWarning(_("%lu stored passwords could not be re-protected; they "
                           "must be entered again."), (unsigned long)walk.GetKeptCount());
      }
   }

   if ( !Profile::FlushAll() )
   {
      wxLogError(_("The password settings could not be written to disk."));
      ok = false;
   }
   return ok;
}
