// Sending: the questions asked before a transmission, queueing in the outbox, the
// transmission over SMTP or NNTP, and the copies made afterwards.
#include "SendMessage.h"

#include "CrashPoint.h"

#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "mail/LogCircle.h"
#include "mail/ZFDriver.h"
#include "Password.h"
#include "PasswordBinding.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <cstring>

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/SSLLayerCC.h"
#include "mail/cclient/SendMessageCC.h"

namespace
{

// wxFrame's first base is wxWindow, so the pointer is the same; the headless
// core sees wxFrame only as a declaration
wxWindow *AsParent(wxFrame *frame)
{
   return reinterpret_cast<wxWindow *>(frame);
}

// host, host:port or [v6]:port; nothing c-client would read as a flag or mailbox
bool IsValidServerName(const wxString& host, wxString *name, unsigned long *port)
{
   if ( host.empty() )
      return false;

   wxString rest = host;
   *name = wxString();
   *port = 0;
   if ( rest[0] == '[' )
   {
      const size_t close = rest.find(']');
      if ( close == wxString::npos || close < 2 )
         return false;
      *name = rest.substr(1, close - 1);
      for ( wxString::const_iterator i = name->begin(); i != name->end(); ++i )
      {
         const wxUniChar c = *i;
         if ( !(wxIsxdigit(c) || c == ':' || c == '.') )
            return false;
      }
      rest = rest.substr(close + 1);
   }
   else
   {
      const size_t colon = rest.find(':');
      *name = rest.substr(0, colon);
      rest = colon == wxString::npos ? wxString() : rest.substr(colon);
      if ( name->empty() )
         return false;
      for ( wxString::const_iterator i = name->begin(); i != name->end(); ++i )
      {
         const wxUniChar::value_type c = (*i).GetValue();
         if ( !(c < 128 && (isalnum(int(c)) || c == '.' || c == '-' || c == '_')) )
            return false;
      }
   }

   if ( rest.empty() )
      return true;
   if ( rest[0] != ':' || rest.length() < 2 || rest.length() > 6 )
      return false;
   for ( size_t n = 1; n < rest.length(); n++ )
   {
      if ( !wxIsdigit(rest[n]) )
         return false;
   }
   rest.substr(1).ToULong(port);
   return *port > 0 && *port < 65536;
}

// the recipients c-client refused, with the server's reply for each
wxString RecipientErrors(const ENVELOPE *env)
{
   wxString errors;
   for ( const ADDRESS *list : { env->to, env->cc, env->bcc } )
   {
      for ( const ADDRESS *a = list; a; a = a->next )
      {
         if ( !a->error )
            continue;
         if ( !errors.empty() )
            errors += "\n";
         errors += wxString::Format("%s@%s: %s",
                                    SendCC_FromBytes(a->mailbox, a->mailbox ? strlen(a->mailbox) : 0),
                                    SendCC_FromBytes(a->host, a->host ? strlen(a->host) : 0),
                                    SendCC_FromBytes(a->error, strlen(a->error)));
      }
   }
   return errors;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// send or queue
// ----------------------------------------------------------------------------

bool SendMessage::SendOrQueue(int flags)
{
   switch ( PrepareForSending(flags) )
   {
      case Prepare_Cancelled:
         if ( zApp )
            zApp->SetLastError(-1);
         return false;

      case Prepare_SendNow:
      {
         wxString errGeneral, errDetailed;
         if ( SendNow(&errGeneral, &errDetailed) )
         {
            AfterSending();
            return true;
         }
         if ( !errDetailed.empty() )
            wxLogError("%s", errDetailed);
         wxLogError("%s", errGeneral);
         return false;
      }

      case Prepare_Queued:
         return true;
   }

   return false;
}

bool SendMessageCC::ConfirmSending()
{
   if ( GetNumericOptionValue(m_profile, ZOPT_PreviewSend) )
      Preview(nullptr);
   else if ( !GetNumericOptionValue(m_profile, ZOPT_ConfirmSend) )
      return true;

   return ZDialog_YesNoDialog(_("Send this message?"), AsParent(m_frame),
                              _("Please choose"));
}

bool SendMessageCC::GetPassword()
{
   if ( m_Password.empty() )
   {
      wxString login = m_UserName, password;
      if ( !ZDialog_GetSendPassword(m_Protocol, m_ServerHost, &login, &password,
                                    AsParent(m_frame)) )
         return false;
      m_UserName = login;
      m_typedPassword = password;
   }
   else
   {
      // may ask for the global password: here, on the GUI thread
      m_typedPassword = strutil_decrypt(m_Password);
   }

   m_hasTypedPassword = true;
   return true;
}

wxString SendMessageCC::GetClearPassword() const
{
   if ( m_hasTypedPassword )
      return m_typedPassword;
   return m_Password.empty() ? wxString() : strutil_decrypt(m_Password);
}

int SendMessageCC::PrepareForSending(int flags, wxString *outbox)
{
   const bool sendNow = (flags & NeverQueue) || m_OutboxName.empty();

   // a recipient the parser refused would be dropped without a word
   if ( !m_badAddresses.empty() )
   {
      CloseSplash();
      wxLogError(_("The message can't be sent because these recipient addresses are "
                   "invalid: %s"), wxJoin(m_badAddresses, ',', '\0'));
      return Prepare_Failed;
   }

   if ( !sendNow )
   {
      // the outbox copy would go out unsigned later
      if ( m_sign )
      {
         CloseSplash();
         wxLogError(_("A message to be signed can't be put into the outbox: "
                      "please send it right now."));
         return Prepare_Failed;
      }

      if ( !Build(true) || !WriteToFolder(m_OutboxName) )
         return Prepare_Failed;

      if ( zApp )
         zApp->UpdateOutboxStatus();
      if ( outbox )
         *outbox = m_OutboxName;
      return Prepare_Queued;
   }

   if ( zApp && !zApp->IsOnline() )
   {
      if ( !ZDialog_YesNoDialog(_("No network connection available at present,"
                                  "message sending will probably fail.\n"
                                  "Do you still want to send it?"),
                                AsParent(m_frame), _("Information"), ZDlg_NoDefault,
                                ZMsgBoxName("SendOffline")) )
         return Prepare_Cancelled;
   }

   if ( !Build(false) )
      return Prepare_Failed;

   if ( !m_badAddresses.empty() )
   {
      CloseSplash();
      wxLogError(_("The message can't be sent because these recipient addresses are "
                   "invalid: %s"), wxJoin(m_badAddresses, ',', '\0'));
      return Prepare_Failed;
   }

   if ( !ConfirmSending() )
      return Prepare_Cancelled;

   if ( m_UserName.empty() )
      return Prepare_SendNow;

   return GetPassword() ? Prepare_SendNow : Prepare_Cancelled;
}

void SendMessageCC::AfterSending()
{
   // the server took the password typed in place of one stored for another
   if ( m_passwordWithheld && m_hasTypedPassword && !m_typedPassword.empty() )
   {
      const bool news = m_Protocol == Prot_NNTP;
      const wxString name = GetOptionName(news ? ZOPT_NewsHostPw : ZOPT_MailHostPw);
      wxString stored;
      if ( !strutil_encrypt(m_typedPassword, &stored) ||
           !StoreBoundPassword(m_profile, name, stored, SendPasswordPeer(m_profile, news)) )
         wxLogError(_("The password for the server '%s' could not be stored."), m_ServerHost);
      m_passwordWithheld = false;
   }

   for ( size_t n = 0; n < m_FccList.size(); n++ )
   {
      wxLogTrace("send", "FCCing message to %s", m_FccList[n]);
      WriteToFolder(m_FccList[n]);
   }
}

// ----------------------------------------------------------------------------
// transmission
// ----------------------------------------------------------------------------

wxString SendMessageCC::BuildServerSpec(const wxString& host, const wxString& login,
                                        int sslMode, bool acceptUnsigned,
                                        bool sslAvailable, wxString *error)
{
   wxString name;
   unsigned long port;
   if ( !IsValidServerName(host, &name, &port) )
   {
      *error = wxString::Format(_("The server name \"%s\" is not valid."), host);
      return wxString();
   }

   wxString spec = host;
   if ( !login.empty() )
   {
      // the login would otherwise end the quotes and add flags of its own
      for ( wxString::const_iterator i = login.begin(); i != login.end(); ++i )
      {
         const wxUniChar::value_type c = (*i).GetValue();
         if ( c < 32 || c == 127 || c == '"' || c == '\\' || c == '/' ||
              c == '{' || c == '}' )
         {
            *error = _("The login name contains characters that can't be passed "
                       "to the server.");
            return wxString();
         }
      }
      spec << "/user=\"" << login << "\"";
   }

   if ( sslMode == 0 )
   {
      spec << "/notls";
      return spec;
   }

   if ( !sslAvailable && sslMode != 1 )
   {
      *error = _("SSL support is unavailable; try disabling SSL/TLS.");
      return wxString();
   }

   if ( sslMode == 2 )
      spec << "/tls";
   else if ( sslMode == 3 )
      spec << "/ssl";

   if ( acceptUnsigned )
      spec << "/novalidate-cert";

   return spec;
}

bool SendMessageCC::SendNow(wxString *errGeneral, wxString *errDetailed)
{
   wxCHECK_MSG( errGeneral && errDetailed, false, "must have valid error strings pointers" );
   errGeneral->clear();
   errDetailed->clear();

   // c-client writes the envelope's date and more while transmitting: the message
   // must have been built for sending
   wxCHECK_MSG( m_wasBuilt && !m_builtForStorage && m_buildResult, false,
                "SendNow() called before PrepareForSending()" );

   ZFDriver *driver = ZFDriver::Find("cclient");
   if ( !driver )
      return false;
   ZFDriver::Init(driver);

   const bool smtp = m_Protocol == Prot_SMTP;
   if ( !smtp && m_Protocol != Prot_NNTP )
   {
      *errGeneral = _("Failed to post the article.");
      return false;
   }

   const int sslMode = smtp ? m_UseSSLForSMTP : m_UseSSLForNNTP;
   bool acceptUnsigned = smtp ? m_UseSSLUnsignedForSMTP : m_UseSSLUnsignedForNNTP;

   // Accepting an unverified certificate means asking the user, which only the GUI
   // thread may do; a sending thread relies on a certificate accepted before.
   if ( acceptUnsigned && !wxThread::IsMain() )
   {
      wxString name;
      unsigned long port = 0;
      IsValidServerName(m_ServerHost, &name, &port);
      if ( !port )
         port = sslMode == 3 ? (smtp ? 465 : 563) : (smtp ? 25 : 119);
      if ( SSLLayerCC_GetPin(name, port).empty() )
         acceptUnsigned = false;
   }

   wxString error;
   const wxString spec = BuildServerSpec(m_ServerHost, m_UserName, sslMode, acceptUnsigned,
                                         sslMode != 0 && SSLLayerCC_IsInstalled(), &error);
   if ( spec.empty() )
   {
      *errGeneral = error;
      return false;
   }

   if ( !m_UserName.empty() )
      CClient_SetLoginData(m_UserName, GetClearPassword(), m_ServerHost);

   std::string hostEntry(spec.utf8_str());
   char *hostlist[] = { &hostEntry[0], NIL };

   long options = m_mailDebug ? 1 : 0;

   const unsigned long withheld = CClient_LoginsWithheld();
   const unsigned long refusals = CClient_RefusalMark();

   SENDSTREAM *stream;
   if ( smtp )
   {
      wxLogTrace("send", "Trying to open connection to SMTP server \"%s\"", m_ServerHost);
      if ( m_mail8Bit )
         options |= SOP_8BITMIME;
      char service[] = "smtp";
      stream = smtp_open_full(NIL, hostlist, service, 0, options);

      // Without a login there is nothing to authenticate with: c-client would
      // take a refused recipient as a request to log in, fail at that and lose
      // the server's reason for the refusal.
      if ( stream && m_UserName.empty() )
         stream->protocol.esmtp.auth = 0;
   }
   else
   {
      wxLogTrace("send", "Trying to open connection to NNTP server \"%s\"", m_ServerHost);
      char service[] = "nntp";
      stream = nntp_open_full(NIL, hostlist, service, 0, options);
   }

   // a session without the TLS asked for, or one the server let us into although
   // the password was withheld, carries no message
   if ( stream && !CClient_ConnectionUsable(stream->netstream, m_ServerHost, sslMode >= 2,
                                            withheld) )
   {
      if ( smtp )
         smtp_close(stream);
      else
         nntp_close(stream);
      stream = nullptr;
   }

   bool ok = false;
   if ( stream )
   {
      Rfc822OutputRedirector redirect(&m_headerNames, &m_headerValues, 0);

      ZCrashPoint("send-begin");
      if ( smtp )
      {
         char mail[] = "MAIL";
         ok = smtp_mail(stream, mail, m_Envelope, GetBody()) != NIL;
      }
      else
      {
         ok = nntp_mail(stream, m_Envelope, GetBody()) != NIL;
         // a server asking for the login only when the article comes
         if ( CClient_LoginsWithheld() != withheld )
            ok = false;
      }

      // the server has it: whoever waits for that learns it before anything
      // else can go wrong
      if ( ok )
      {
         ZCrashPoint("send-accepted");
         if ( m_accepted )
            m_accepted();
      }

      if ( stream->reply )
         *errDetailed = SendCC_FromBytes(stream->reply, strlen(stream->reply));
      if ( !ok && smtp )
      {
         // c-client's reply only says that some failed: the server said why
         const wxString refused = RecipientErrors(m_Envelope);
         if ( !refused.empty() )
            *errDetailed = refused + "\n" + *errDetailed;
      }

      if ( smtp )
         smtp_close(stream);
      else
         nntp_close(stream);
   }

   CClient_ClearLoginData();

   if ( ok )
      return true;

   // a refused connection or login says why better than the server's last word
   const wxString refusal = CClient_RefusalSince(refusals);
   if ( !refusal.empty() )
      *errDetailed = refusal;

   ZLogCircle& ring = MailFolder::GetLogCircle();
   if ( !errDetailed->empty() )
      ring.Add(*errDetailed);

   *errGeneral = smtp ? _("Failed to send the message") : _("Failed to post the article");
   const wxString reason = ring.GuessReason();
   if ( reason.empty() )
      *errGeneral += ".";
   else
      *errGeneral << ":\n\n" << reason;

   return false;
}
