// Re-protecting every stored password when the choice of protection or the
// global password changes.
#ifndef PASSWORDCHANGE_H
#define PASSWORDCHANGE_H

#include "ZFolder.h"

#include <wx/string.h>

class Profile;

/// Rewrites the stored passwords ("Password", "MailHostPw", "NewsHostPw") of
/// each visited folder from the old protection to the new one. A value is
/// rewritten only when it was read back with the old protection; otherwise it
/// is kept as it is and reported. Writes go to the stored level directly, never
/// to a dialog's pending changes.
class ChangePasswdTraversal : public ZFolderTraversal
{
public:
   ChangePasswdTraversal(const ZFolder& start, bool oldStrong, const wxString& oldPassword,
                         bool newStrong, const wxString& newPassword);
   ~ChangePasswdTraversal() override;

   bool OnVisitFolder(const wxString& fullName) override;

   /// Rewrites the protected entries held by this profile itself.
   void ReprotectProfile(Profile *profile, const wxString& what);

   size_t GetRewrittenCount() const { return m_rewritten; }
   size_t GetKeptCount() const { return m_kept; }

private:
   wxString m_oldPassword, m_newPassword;
   bool m_oldStrong, m_newStrong;
   size_t m_rewritten = 0, m_kept = 0;
};

/// Switches the protection of stored passwords: makes the new global password
/// (when the strong form is chosen), writes "CryptAlgo" and "CryptData" and
/// rewrites the passwords of the global profile, of every identity and of every
/// folder, all at the stored level and written out at once, so that cancelling
/// an options dialog open meanwhile can't separate them. False, with nothing
/// changed, when the new global password can't be set up.
bool ChangeGlobalProtection(bool oldStrong, const wxString& oldPassword,
                            bool newStrong, const wxString& newPassword);

#endif // PASSWORDCHANGE_H
