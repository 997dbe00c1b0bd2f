#include "mail/ServerInfo.h"

#include "MailFolder.h"
#include "ZFolder.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <vector>

namespace
{

const char *TRACE_SERVER = "servercache";

// every entry in creation order; the list owns them
std::vector<ServerInfoEntry *>& Entries()
{
   static std::vector<ServerInfoEntry *> s_entries;
   return s_entries;
}

} // anonymous namespace

bool GetFolderAccount(const ZFolder *folder, wxString *host, wxString *service,
                      unsigned long *port, wxString *user, bool *anonymous)
{
   wxCHECK_MSG( folder, false, "NULL folder in GetFolderAccount" );

   const ZFolderType type = folder->GetType();
   switch ( type )
   {
      case ZF_IMAP: *service = "imap"; break;
      case ZF_POP: *service = "pop3"; break;
      case ZF_NNTP: *service = "nntp"; break;
      default: return false;
   }

   // "host", "host:port", "[v6]" or "[v6]:port"
   const wxString server = folder->GetServer();
   wxString portText;
   if ( server.StartsWith("[") && server.find(']') != wxString::npos )
   {
      const size_t end = server.find(']');
      *host = server.substr(0, end + 1);
      wxString rest = server.substr(end + 1);
      if ( rest.StartsWith(":") )
         portText = rest.substr(1);
   }
   else
   {
      *host = server.BeforeFirst(':');
      portText = server.find(':') == wxString::npos ? wxString() : server.AfterFirst(':');
   }

   *port = 0;
   if ( !portText.empty() && !portText.ToULong(port) )
      *port = (unsigned long)-1;   // matches no other folder's port

   *anonymous = (folder->GetFlags() & ZF_FLAG_ANONYMOUS) != 0;
   *user = *anonymous ? wxString() : folder->GetLogin();
   return true;
}

ServerInfoEntry::ServerInfoEntry(const ZFolder *folder)
{
   if ( folder )
   {
      m_login = folder->GetLogin();
      m_password = folder->GetPassword();
      m_hasLoginData = !m_login.empty() && !m_password.empty();
      GetFolderAccount(folder, &m_host, &m_service, &m_port, &m_user, &m_anonymous);
   }

   wxLogTrace(TRACE_SERVER, "Created server entry for %s(%s).", m_login,
              folder ? folder->GetFullName() : wxString());
}

ServerInfoEntry::~ServerInfoEntry()
{
   // the password goes with the entry
   m_password.assign(m_password.length(), ' ');
}

bool ServerInfoEntry::IsSameAccount(const ZFolder *folder) const
{
   wxString host, service, user;
   unsigned long port;
   bool anonymous;
   if ( !folder || !GetFolderAccount(folder, &host, &service, &port, &user, &anonymous) )
      return false;

   return !m_service.empty() && host == m_host && service == m_service &&
          port == m_port && user == m_user && anonymous == m_anonymous;
}

void ServerInfoEntry::SetAuthInfo(const wxString& login, const wxString& password)
{
   wxCHECK_RET( !login.empty(), "empty login not allowed" );

   m_hasLoginData = true;
   m_login = login;
   m_password = password;
}

bool ServerInfoEntry::GetAuthInfo(wxString& login, wxString& password) const
{
   if ( !m_hasLoginData )
      return false;

   login = m_login;
   password = m_password;
   return true;
}

ServerInfoEntry *ServerInfoEntry::Get(const ZFolder *folder)
{
   wxCHECK_MSG( folder, nullptr, "NULL folder in ServerInfoEntry::Get" );

   for ( ServerInfoEntry *entry : Entries() )
   {
      if ( entry->IsSameAs(folder) )
      {
         wxLogTrace(TRACE_SERVER, "Reusing existing server entry for %s(%s).",
                    entry->m_login, folder->GetFullName());
         return entry;
      }
   }

   wxLogTrace(TRACE_SERVER, "No server entry for %s found.", folder->GetFullName());
   return nullptr;
}

ServerInfoEntry *ServerInfoEntry::GetOrCreate(const ZFolder *folder, MailFolder *mf)
{
   if ( ServerInfoEntry *entry = Get(folder) )
      return entry;

   wxCHECK_MSG( mf, nullptr, "NULL folder in ServerInfoEntry::GetOrCreate" );

   wxLogTrace(TRACE_SERVER, "Creating new server entry for %s(%s).",
              folder->GetLogin(), folder->GetFullName());

   ServerInfoEntry *entry = mf->CreateServerInfo(folder);
   wxCHECK_MSG( entry, nullptr, "CreateServerInfo() failed?" );

   Entries().push_back(entry);
   return entry;
}

void ServerInfoEntry::DeleteAll()
{
   std::vector<ServerInfoEntry *> entries;
   entries.swap(Entries());
   for ( ServerInfoEntry *entry : entries )
      delete entry;
}
