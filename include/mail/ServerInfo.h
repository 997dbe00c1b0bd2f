// Server entries: one per server account, holding login data kept for this run
// and (in the backends) the connections kept open for reuse.
#ifndef MAIL_SERVERINFO_H
#define MAIL_SERVERINFO_H

#include <wx/string.h>

class ZFolder;
class MailFolder;

class ServerInfoEntry
{
public:
   /// The first entry matching the folder, or null; the list owns the entries.
   static ServerInfoEntry *Get(const ZFolder *folder);
   /// The entry of the folder, created by the opened folder when there is none.
   static ServerInfoEntry *GetOrCreate(const ZFolder *folder, MailFolder *mf);
   static void DeleteAll();

   /// Keeps login data for the rest of the run; an empty login is refused.
   void SetAuthInfo(const wxString& login, const wxString& password);
   /// False (outputs untouched) without login data.
   bool GetAuthInfo(wxString& login, wxString& password) const;

   virtual bool CheckTimeout() { return false; }
   /// Whether the entry serves the folder: by default exactly its account
   /// (IsSameAccount); backends may narrow this, never widen it.
   virtual bool IsSameAs(const ZFolder *folder) const { return IsSameAccount(folder); }
   virtual ~ServerInfoEntry();

   /// Whether the folder is on exactly this entry's account: the same host,
   /// service, port and user (an empty user matches only an empty user).
   bool IsSameAccount(const ZFolder *folder) const;

   const wxString& GetHost() const { return m_host; }
   const wxString& GetService() const { return m_service; }
   unsigned long GetPort() const { return m_port; }
   const wxString& GetUser() const { return m_user; }

protected:
   /// Copies the folder's login data and notes its account.
   explicit ServerInfoEntry(const ZFolder *folder);

private:
   wxString m_login, m_password;
   bool m_hasLoginData = false;

   wxString m_host, m_service, m_user;
   unsigned long m_port = 0;
   bool m_anonymous = false;

   ServerInfoEntry(const ServerInfoEntry&) = delete;
   ServerInfoEntry& operator=(const ServerInfoEntry&) = delete;
};

/// The account of a folder: host, service ("imap", "pop3", "nntp"), port (0 when
/// none is configured) and user; false for a folder without a server.
bool GetFolderAccount(const ZFolder *folder, wxString *host, wxString *service,
                      unsigned long *port, wxString *user, bool *anonymous);

#endif // MAIL_SERVERINFO_H
