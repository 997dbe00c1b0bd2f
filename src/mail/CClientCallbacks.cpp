// The callbacks c-client requires of its user. Until the c-client folder routes
// them to the folder that caused them, they only report what c-client says.
#include "CClientCallbacks.h"
#include "CClientInit.h"

#include <wx/log.h>
#include <wx/string.h>

#include <cstring>
#include <string>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

// login data exist once per thread: the sending thread logs in on its own
struct LoginData
{
   std::string login, password;

   void Wipe()
   {
      // the secret must not linger in freed memory
      if ( !password.empty() )
         explicit_bzero(&password[0], password.size());
      if ( !login.empty() )
         explicit_bzero(&login[0], login.size());
      password.clear();
      login.clear();
   }

   ~LoginData() { Wipe(); }
};

thread_local LoginData gs_loginData;

// c-client's buffers hold MAILTMPLEN bytes
void CopyOut(char *dst, const std::string& src)
{
   const size_t len = src.size() < size_t(MAILTMPLEN - 1) ? src.size() : size_t(MAILTMPLEN - 1);
   memcpy(dst, src.data(), len);
   dst[len] = '\0';
}

wxString FromCClient(const char *s)
{
   // c-client's texts are bytes; show them as such
   return s ? wxString(s, wxConvISO8859_1) : wxString();
}

} // anonymous namespace

extern "C"
{

void mm_searched(MAILSTREAM *, unsigned long) { }
void mm_exists(MAILSTREAM *, unsigned long) { }
void mm_expunged(MAILSTREAM *, unsigned long) { }
void mm_flags(MAILSTREAM *, unsigned long) { }
void mm_notify(MAILSTREAM *, char *, long) { }
void mm_list(MAILSTREAM *, int, char *, long) { }
void mm_lsub(MAILSTREAM *, int, char *, long) { }
void mm_status(MAILSTREAM *, char *, MAILSTATUS *) { }

void mm_log(char *string, long errflg)
{
   if ( errflg == ERROR )
      wxLogError("%s", FromCClient(string));
   else
      wxLogGeneric(wxLOG_Status, "%s", FromCClient(string));
}

void mm_dlog(char *string)
{
   wxLogTrace("cccback", "%s", FromCClient(string));
}

void mm_login(NETMBX *mb, char *user, char *pwd, long)
{
   // no password in clear to another machine
   if ( !CClient_LoginAllowed(mb) )
   {
      gs_loginData.Wipe();
      *user = *pwd = '\0';   // c-client cancels the login
      return;
   }

   // empty data make c-client give up
   CopyOut(user, gs_loginData.login);
   CopyOut(pwd, gs_loginData.password);
   gs_loginData.Wipe();
}

void mm_critical(MAILSTREAM *) { }
void mm_nocritical(MAILSTREAM *) { }

long mm_diskerror(MAILSTREAM *, long errcode, long serious)
{
   wxLogError("Disk error %ld%s.", errcode, serious ? " (serious)" : "");
   // give up the write rather than letting c-client retry without end
   return 1;
}

void mm_fatal(char *string)
{
   wxLogError("Fatal error: %s", FromCClient(string));
}

} // extern "C"

void CClient_SetLoginData(const wxString& login, const wxString& password)
{
   gs_loginData.Wipe();

   // login data go to the server as UTF-8 when the current conversion cannot
   // represent them
   auto convert = [](const wxString& s) -> std::string
   {
      wxCharBuffer buf = s.mb_str();
      if ( !buf.data() || (!s.empty() && !*buf.data()) )
         buf = s.utf8_str();
      return std::string(buf.data(), buf.length());
   };

   gs_loginData.login = convert(login);
   gs_loginData.password = convert(password);
}

void CClient_ClearLoginData()
{
   gs_loginData.Wipe();
}
