// Stored passwords bound to the peer they were stored for.
#include "PasswordBinding.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"

#include <wx/confbase.h>
#include <wx/log.h>

#define TRACE_PASSWORDS "passwords"

namespace
{

// the walk that binds the passwords of an older version has run
const char *const BOUND_MARKER = "/Settings/PasswordsBound";

const ZOption *const SEND_PASSWORDS[] = { &ZOPT_MailHostPw, &ZOPT_NewsHostPw };

wxString EscapeLogin(const wxString& login)
{
   wxString out;
   for ( wxString::const_iterator i = login.begin(); i != login.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      if ( c == '%' || c == '@' || c == '$' || c == '\\' || c < 0x20 || c == 0x7f )
         out << wxString::Format("%%%02X", unsigned(c));
      else
         out << *i;
   }
   return out;
}

/// The value of the entry at the profile's own level (pending changes
/// included), without identity, parents or expansion.
wxString ReadOwn(const Profile *profile, const wxString& name, bool *found = nullptr)
{
   LookupData ld(name, wxString());
   const bool here = profile->readEntry(ld, Profile::Lookup_Suspended);
   if ( found )
      *found = here;
   return ld.GetString();
}

/// The identity a profile reads first, or null; one reference for the caller.
Profile *IdentityOf(const Profile *profile)
{
   // named by its path
   wxString id;
   return profile->GetIdentity().StartsWith("/Ids/", &id) && !id.empty()
             ? Profile::CreateIdentity(id) : nullptr;
}

/// Where the entry the profile reads is stored, when that is a level of its
/// own: the identity in use, else the profile itself; null when it comes from
/// a level above. One reference for the caller.
Profile *OwnerOf(Profile *profile, const wxString& name, const wxString& value)
{
   bool own = false;
   if ( Profile *identity = IdentityOf(profile) )
   {
      if ( ReadOwn(identity, name, &own) == value && own )
         return identity;
      identity->DecRef();
   }
   if ( ReadOwn(profile, name, &own) == value && own )
   {
      profile->IncRef();
      return profile;
   }
   return nullptr;
}

/// The value as the profile's settings read it, unexpanded.
wxString ReadChained(const Profile *profile, const wxString& name)
{
   LookupData ld(name, wxString());
   profile->readEntry(ld, Profile::Lookup_All);
   return ld.GetString();
}

/// Binds the password entry to the peer when it goes there now: bound to
/// nothing, or bound elsewhere only by a level it inherits from.
void BindIfStored(Profile *profile, const wxString& name, const wxString& peer)
{
   if ( peer.empty() || ReadChained(profile, name).empty() )
      return;
   if ( ReadChained(profile, PasswordBindingName(name)) == peer )
      return;
   BindPassword(profile, name, peer);
}

void BindProfile(Profile *profile, const ZFolder *folder)
{
   if ( !profile )
      return;
   if ( folder )
      BindIfStored(profile, GetOptionName(ZOPT_Password), FolderPasswordPeer(folder));
   for ( const ZOption *opt : SEND_PASSWORDS )
      BindIfStored(profile, GetOptionName(*opt),
                   SendPasswordPeer(profile, opt == &ZOPT_NewsHostPw));
}

class BindTraversal : public ZFolderTraversal
{
public:
   using ZFolderTraversal::ZFolderTraversal;

   bool OnVisitFolder(const wxString& fullName) override
   {
      ZFolder_obj folder(ZFolder::Get(fullName));
      if ( !folder )
         return true;
      Profile *profile = folder->GetProfile();
      BindProfile(profile, folder.Get());
      SafeDecRef(profile);
      return true;
   }
};

} // anonymous namespace

bool SplitServerName(const wxString& server, wxString *host, unsigned long *port)
{
   wxString portText;
   *port = 0;
   if ( server.StartsWith("[") )
   {
      const size_t end = server.find(']');
      if ( end == wxString::npos )
         return false;
      *host = server.substr(1, end - 1);
      const wxString rest = server.substr(end + 1);
      if ( !rest.empty() && !rest.StartsWith(":") )
         return false;
      portText = rest.Mid(1);
   }
   else
   {
      *host = server.BeforeFirst(':');
      if ( server.find(':') != wxString::npos )
      {
         portText = server.AfterFirst(':');
         if ( portText.empty() )
            return false;
      }
   }

   if ( !portText.empty() && (!portText.ToULong(port) || *port == 0 || *port > 65535) )
      return false;
   return !host->empty();
}

wxString PasswordPeer(const wxString& service, const wxString& server, const wxString& login)
{
   wxString host;
   unsigned long port = 0;
   wxString where = server.Strip(wxString::both);
   if ( SplitServerName(where, &host, &port) )
   {
      host.MakeLower();
      where = host.find(':') != wxString::npos ? "[" + host + "]" : host;
      if ( port )
         where << ':' << port;
   }
   return service + "://" + EscapeLogin(login) + "@" + where;
}

wxString FolderPasswordPeer(const ZFolder *folder)
{
   if ( !folder || (folder->GetFlags() & ZF_FLAG_ANONYMOUS) )
      return wxString();

   const char *service;
   switch ( folder->GetType() )
   {
      case ZF_IMAP: service = "imap"; break;
      case ZF_POP: service = "pop3"; break;
      case ZF_NNTP: service = "nntp"; break;
      default: return wxString();
   }
   return PasswordPeer(service, folder->GetServer(), folder->GetLogin());
}

wxString SendPasswordPeer(const Profile *profile, bool news)
{
   if ( !profile )
      return wxString();
   return news ? PasswordPeer("nntp", GetOptionValue(profile, ZOPT_NewsHost).GetText(),
                              GetOptionValue(profile, ZOPT_NewsHostLogin).GetText())
               : PasswordPeer("smtp", GetOptionValue(profile, ZOPT_MailHost).GetText(),
                              GetOptionValue(profile, ZOPT_MailHostLogin).GetText());
}

wxString PasswordBindingName(const wxString& passwordName)
{
   return passwordName + "Server";
}

wxString ReadBoundPassword(Profile *profile, const wxString& name, const wxString& peer,
                           bool *elsewhere)
{
   if ( elsewhere )
      *elsewhere = false;
   if ( !profile )
      return wxString();

   const wxString stored = ReadChained(profile, name);
   if ( stored.empty() )
      return wxString();

   const wxString bound = ReadChained(profile, PasswordBindingName(name));
   if ( !peer.empty() && bound == peer )
      return stored;

   // an older version's password of this very level (or of the identity's
   // own) goes where it went then
   if ( bound.empty() && !peer.empty() )
   {
      if ( Profile *owner = OwnerOf(profile, name, stored) )
      {
         wxLogTrace(TRACE_PASSWORDS, "Binding the stored '%s' of '%s' to its server.",
                    name, owner->GetName());
         BindPassword(owner, name, peer);
         owner->DecRef();
         return stored;
      }
   }

   wxLogTrace(TRACE_PASSWORDS, "The stored '%s' of '%s' is not for its server now.", name,
              profile->GetName());
   if ( elsewhere )
      *elsewhere = true;
   return wxString();
}

bool BindPassword(Profile *profile, const wxString& name, const wxString& peer)
{
   return profile && profile->writeEntry(PasswordBindingName(name), peer);
}

bool StoreBoundPassword(Profile *profile, const wxString& name, const wxString& stored,
                        const wxString& peer)
{
   if ( !profile )
      return false;

   // an identity's own password is read first: it is the one to replace
   Profile *identity = IdentityOf(profile);
   bool own = false;
   if ( identity )
      ReadOwn(identity, name, &own);
   Profile *target = own ? identity : profile;
   const bool ok = target->writeEntry(name, stored) && BindPassword(target, name, peer);
   SafeDecRef(identity);
   return ok;
}

void RebindOwnPasswords(Profile *profile, const ZFolder *folder)
{
   if ( !profile )
      return;
   const auto rebind = [profile](const wxString& name, const wxString& peer)
   {
      bool own = false;
      if ( !peer.empty() && !ReadOwn(profile, name, &own).empty() && own )
         BindPassword(profile, name, peer);
   };
   if ( folder )
      rebind(GetOptionName(ZOPT_Password), FolderPasswordPeer(folder));
   for ( const ZOption *opt : SEND_PASSWORDS )
      rebind(GetOptionName(*opt), SendPasswordPeer(profile, opt == &ZOPT_NewsHostPw));
}

void BindStoredPasswords()
{
   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxConfigBase *config = global ? global->GetConfig() : nullptr;
   if ( !config || config->ReadLong(BOUND_MARKER, 0) )
      return;

   BindProfile(global, nullptr);

   for ( const wxString& name : Profile::GetIdentityNames() )
   {
      Profile *identity = Profile::CreateIdentity(name);
      BindProfile(identity, nullptr);
      SafeDecRef(identity);
   }

   ZFolder_obj root(ZFolder::Get(wxString()));
   if ( root )
   {
      BindTraversal walk(*root.Get());
      walk.Traverse(true);
   }

   config->Write(BOUND_MARKER, 1L);
}
