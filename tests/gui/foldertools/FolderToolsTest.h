// What the folder tools tests share: configured folders on a dovecot.
#ifndef ZMTEST_FOLDERTOOLSTEST_H
#define ZMTEST_FOLDERTOOLSTEST_H

#include "Fixtures.h"
#include "Profile.h"
#include "ZFolder.h"

#include "../commonwin/CommonWinTest.h"

#include <memory>

namespace zmtest
{

/// A configured IMAP folder of the tree on the dovecot's plain port, logged in
/// as its first user; one reference for the caller, null when it exists.
inline ZFolder *MakeImapFolder(const Dovecot& dc, const wxString& fullName,
                               const wxString& path)
{
   ZFolder *folder = ZFolder::Create(fullName, ZF_IMAP, false);
   if ( !folder )
      return nullptr;
   Profile *profile = folder->GetProfile();
   profile->writeEntry("Imap4Host", wxString::Format("localhost:%d", dc.ImapPort()));
   profile->writeEntry("Path", path);
   profile->writeEntry("UseSSL", 0L);
   profile->DecRef();
   folder->SetAuthInfo(wxString::FromUTF8(dc.User()), wxString::FromUTF8(dc.Password()));
   return folder;
}

/// A session and a dovecot of its own whose hierarchy separator is ".", as
/// many servers have it, for the whole test program.
class DotDovecotSuite : public CommonWinSuite
{
protected:
   static void SetUpTestSuite()
   {
      CommonWinSuite::SetUpTestSuite();
      DovecotOptions options;
      options.separator = ".";
      ms_dovecot.reset(new Dovecot(options));
   }
   static void TearDownTestSuite()
   {
      ms_dovecot.reset();
      CommonWinSuite::TearDownTestSuite();
   }

   static inline std::unique_ptr<Dovecot> ms_dovecot;
};

} // namespace zmtest

#endif // ZMTEST_FOLDERTOOLSTEST_H
