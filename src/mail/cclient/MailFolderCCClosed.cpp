// Operations on the mailbox of a configured folder that need not be open:
// deleting, renaming and emptying it, and subscribing to a mailbox on a server
// (see MailFolderCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "mail/cclient/CClientCallbacks.h"
#include "LocalMailboxCC.h"

#include "mail/MfStatusCache.h"
#include "mail/ZFDriver.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <memory>
#include <string>

#include <c-client/c-client.h>

namespace
{

const char *TRACE_CALL = "mfcall";

// Hands the folder's login to c-client's next login; false when there is none
// to be had (the reason was reported).
bool SetLoginDataForFolder(const ZFolder *folder, wxString *loginOut)
{
   wxString login, password;
   if ( !MailFolder::GetAuthInfoForFolder(folder, login, password,
                                          zApp ? zApp->GetTopLevelFrame() : nullptr) )
      return false;

   if ( !login.empty() )
   {
      MailFolderCC::SetLoginData(login, password, folder->GetServer());
      if ( loginOut )
         *loginOut = login;
   }

   return true;
}

// The host of a "host:port" server text, and whether a port is named.
wxString HostOf(const wxString& server, bool *hasPort = nullptr)
{
   const size_t colon = server.rfind(':');
   if ( hasPort )
      *hasPort = colon != wxString::npos;
   return colon == wxString::npos ? server : server.substr(0, colon);
}

// The first configured folder of the type on the server: the account a
// subscription there uses.
class ServerFolderFinder : public ZFolderTraversal
{
public:
   ServerFolderFinder(const ZFolder& root, ZFolderType type, const wxString& server)
      : ZFolderTraversal(root), m_type(type), m_server(server)
   {
      m_host = HostOf(server, &m_hasPort);
   }

   ~ServerFolderFinder() override { SafeDecRef(m_found); }

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder *folder = ZFolder::Get(fullName);
      if ( !folder )
         return true;

      if ( folder->GetType() == m_type && Matches(folder->GetServer()) )
      {
         m_found = folder;
         return false;
      }

      folder->DecRef();
      return true;
   }

   /// The folder found (no new reference), or null.
   ZFolder *GetFound() const { return m_found; }

private:
   bool Matches(const wxString& server) const
   {
      if ( server.empty() )
         return false;
      if ( m_hasPort )
         return server.IsSameAs(m_server, false);
      return HostOf(server).IsSameAs(m_host, false);
   }

   ZFolderType m_type;
   wxString m_server, m_host;
   bool m_hasPort = false;
   ZFolder *m_found = nullptr;
};

} // anonymous namespace

bool MailFolderCC::DeleteFolder(const ZFolder *folder)
{
   wxCHECK_MSG( folder, false, "MailFolderCC::DeleteFolder(): NULL folder" );

   wxString login;
   if ( !SetLoginDataForFolder(folder, &login) )
      return false;

   const wxString spec = MailFolder::GetImapSpec(folder, login);
   if ( spec.empty() )
   {
      CClient_ClearLoginData();
      return false;
   }

   wxLogTrace(TRACE_CALL, "MailFolderCC::DeleteFolder(%s)", spec);

   // an open stream would keep a local mailbox file and write it back later
   MailFolder::CloseFolder(folder, false);

   std::string name = CClient_MailboxBytes(spec);
   const bool ok = mail_delete(NIL, &name[0]) != NIL;
   CClient_ClearLoginData();
   return ok;
}

bool MailFolderCC::Rename(const ZFolder *folder, const wxString& newName)
{
   wxCHECK_MSG( folder, false, "MailFolderCC::Rename(): NULL folder" );

   wxLogTrace(TRACE_CALL, "MailFolderCC::Rename(): %s -> %s", folder->GetPath(), newName);

   MailFolder::CloseFolder(folder, true);

   // without login data c-client's login fails and says so
   wxString login;
   SetLoginDataForFolder(folder, &login);

   const wxString oldSpec = MailFolder::GetImapSpec(folder, login);
   // both names resolved alike: a relative file name against the same directory
   const wxString newSpec = MailFolder::GetImapSpecAt(folder, newName, login);

   std::string oldBytes = CClient_MailboxBytes(oldSpec);
   std::string newBytes = CClient_MailboxBytes(newSpec);
   const bool ok = !oldSpec.empty() && !newSpec.empty() &&
                   mail_rename(NIL, &oldBytes[0], &newBytes[0]) != NIL;
   CClient_ClearLoginData();

   if ( !ok )
   {
      wxLogError(_("Failed to rename the mailbox for folder '%s' from '%s' to '%s'."),
                 folder->GetFullName(), folder->GetPath(), newName);
      return false;
   }

   return true;
}

long MailFolderCC::ClearFolder(const ZFolder *folder)
{
   wxCHECK_MSG( folder, -1, "MailFolderCC::ClearFolder(): NULL folder" );

   const wxString name = folder->GetFullName();
   const wxString spec = MailFolder::GetImapSpec(folder, wxString());

   wxLogTrace(TRACE_CALL, "Clearing folder '%s'", name);

   MailFolderCC *opened = FindOpened(folder);
   MAILSTREAM *stream = nullptr;
   ServerInfoEntryCC *entry = nullptr;
   CCCallbackDisabler *quiet = nullptr;
   unsigned long count = 0;
   bool ok = true;

   if ( opened )
   {
      stream = opened->GetStream();
      if ( !stream )
      {
         opened->DecRef();
         wxFAIL_MSG( "Closed folder in the opened folders map?" );
         return -1;
      }
      count = opened->GetMessageCount();
   }
   else
   {
      if ( spec.empty() || !SetLoginDataForFolder(folder, nullptr) )
         return -1;

      // nobody looks at this stream: its notifications go nowhere
      quiet = new CCCallbackDisabler;

      if ( IsReusableFolder(folder) )
      {
         entry = dynamic_cast<ServerInfoEntryCC *>(ServerInfoEntry::Get(folder));
         if ( entry )
            stream = entry->TakeStream();
      }

      // a local file that a killed run left half-written is put back first;
      // an MBX open moves nothing in place meanwhile
      const std::string file = LocalMailboxCC::FileOfLocalName(CClient_MailboxBytes(spec));
      LocalMailboxCC::Recover(file);
      {
         LocalMailboxCC::KeepInPlace keep(file);
         stream = CClient_Open(stream, spec, NIL);
      }
      CClient_ClearLoginData();

      // a server that refuses the mailbox leaves the connection half open
      if ( !stream || stream->halfopen )
      {
         if ( stream )
            CloseOrKeepStream(stream, folder, entry);
         delete quiet;
         CloseSplash();
         wxLogError(_("Impossible to open folder '%s'"), name);
         return -1;
      }

      MAILSTATUS status;
      {
         // by the name it was opened with: c-client refuses its own absolute
         // name of a local file
         MMStatusRedirector redirect(spec, &status);
         std::string bytes = CClient_MailboxBytes(spec);
         mail_status(stream, &bytes[0], SA_MESSAGES);
      }
      if ( status.flags & SA_MESSAGES )
         count = status.messages;
      else
         ok = false;
   }

   if ( ok && count )
   {
      ZBusyCursor busy;

      const unsigned long before = stream->nmsgs;
      {
         CCFlagsDisabler noFlags;
         std::string seq = "1:" + std::to_string(count);
         char deleted[] = "\\DELETED";
         mail_flag(stream, &seq[0], deleted, ST_SET | ST_SILENT);
      }

      if ( opened )
      {
         opened->ExpungeMessages();
      }
      else
      {
         // c-client moves nothing in place without a copy of a local file
         std::unique_ptr<LocalMailboxCC::RewriteGuard> guard = LocalMailboxCC::GuardFor(
            stream, LocalMailboxCC::FileOfStream(stream), LocalMailboxCC::Rewrite::Expunge);
         if ( (guard && !guard->IsOk()) || !mail_expunge_full(stream, NIL, 0) )
            ok = false;
      }

      // neither the flags nor the expunge say when the server refused them:
      // what is left tells
      stream = opened ? opened->GetStream() : stream;
      if ( !stream || stream->nmsgs + count > before )
         ok = false;

      if ( ok )
      {
         MailFolderStatus empty;
         empty.total = 0;
         if ( MfStatusCache *cache = MfStatusCache::Get() )
            cache->UpdateStatus(name, empty);
      }
   }

   if ( opened )
      opened->DecRef();
   else
      CloseOrKeepStream(stream, folder, entry);

   delete quiet;

   if ( !ok )
   {
      CloseSplash();
      wxLogError(_("Failed to remove the messages of the folder '%s'."), name);
      return -1;
   }

   return long(count);
}

bool MailFolder::Subscribe(const wxString& server, ZFolderType type,
                           const wxString& mailbox, bool subscribe)
{
   // no folder of ours may have been opened yet: c-client needs its drivers
   ZFDriver *driver = MailFolder::Init() ? ZFDriver::Find("cclient") : nullptr;
   if ( !driver )
      return false;
   ZFDriver::Init(driver);

   ZFolder *temp = ZFolder::CreateTemp(mailbox, type);
   temp->SetPath(mailbox);
   temp->SetServer(server);

   // the account of a configured folder on that server, so that the connection
   // is as safe as that folder's; without one TLS is required
   ZFolder *root = ZFolder::Get(wxString());
   ServerFolderFinder finder(root ? *root : *temp, type, server);
   if ( root )
   {
      finder.Traverse(true);
      root->DecRef();
   }

   if ( ZFolder *configured = finder.GetFound() )
   {
      bool hasPort;
      HostOf(server, &hasPort);
      if ( !hasPort )
         temp->SetServer(configured->GetServer());
      int acceptUnsigned = 0;
      const int ssl = configured->GetSSL(&acceptUnsigned);
      temp->SetSSL(ssl, acceptUnsigned);
      temp->SetFlags(configured->GetFlags() & ZF_FLAG_ANONYMOUS);
      temp->SetAuthInfo(configured->GetLogin(), configured->GetPassword());
   }
   else
   {
      temp->SetSSL(2, 0);
   }

   const wxString spec = MailFolder::GetImapSpec(temp, wxString());
   wxLogTrace(TRACE_CALL, "MailFolder::Subscribe(%s, %d)", spec, int(subscribe));

   // only an IMAP server is asked; news subscriptions live in the newsrc
   bool ok = !spec.empty() &&
             (type != ZF_IMAP || SetLoginDataForFolder(temp, nullptr));
   if ( ok )
   {
      std::string bytes = CClient_MailboxBytes(spec);
      ok = (subscribe ? mail_subscribe(NIL, &bytes[0])
                      : mail_unsubscribe(NIL, &bytes[0])) != NIL;
   }
   CClient_ClearLoginData();

   temp->DecRef();
   return ok;
}
