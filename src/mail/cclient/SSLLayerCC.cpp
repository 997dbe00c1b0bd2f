// Our TLS driver under c-client, on OpenSSL 3 (see SSLLayerCC.h).
//
// c-client reaches it in two ways: for "/ssl" it opens the connection through the
// driver's open function; for STARTTLS it hands the plain TCP stream that has just
// been told to start TLS to the start function and uses what that returns as the
// stream from then on (nothing on failure: the start function closes the TCP stream
// itself then). Either way every read and write afterwards comes through the driver
// with our stream.
#include "mail/cclient/SSLLayerCC.h"

#include "mail/cclient/CClientResponse.h"
#include "mail/NetWait.h"

#include "ZFile.h"

#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

// after everything else: c-client's macros (T, NIL, ERROR...) clash with other
// headers; tcp_unix.h first so that its TCP stream is a complete type here
#include <c-client/tcp_unix.h>
#include <c-client/c-client.h>
// c-client renames write() to its own version, which takes no const buffer
#undef write

const char *SSLLayerCC_UntrustedPhrase = "Self-signed certificate or untrusted authority";

namespace
{

// ----------------------------------------------------------------------------
// small helpers
// ----------------------------------------------------------------------------

// texts handed to c-client are bytes; c-client's callbacks read them back as Latin-1
std::string ToBytes(const wxString& text)
{
   std::string out;
   out.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar c = *i;
      out += c.GetValue() < 256 ? char(c.GetValue()) : '?';
   }
   return out;
}

wxString FromBytes(const std::string& s)
{
   return wxString(s.data(), wxConvISO8859_1, s.size());
}

// the report goes where c-client's own reports go, so that the mail error log sees it
void Report(unsigned long flags, long level, const wxString& text)
{
   if ( flags & NET_SILENT )
   {
      // c-client is only probing and will try otherwise
      wxLogTrace("cccback", "%s", text);
      return;
   }

   std::string bytes = ToBytes(text);
   mm_log(&bytes[0], level);
}

// the reason OpenSSL gives for the last failure on this thread
wxString OpenSSLReason(int sslError)
{
   const unsigned long e = ERR_peek_last_error();
   wxString reason;
   if ( e )
   {
      const char *r = ERR_reason_error_string(e);
      if ( r )
         reason = r;
      else
      {
         char buf[256];
         ERR_error_string_n(e, buf, sizeof(buf));
         reason = buf;
      }
   }
   else if ( sslError == SSL_ERROR_SYSCALL && errno )
      reason = strerror(errno);
   else if ( sslError == SSL_ERROR_ZERO_RETURN || sslError == SSL_ERROR_SYSCALL )
      reason = _("the server closed the connection");
   else
      reason = _("unknown error");
   ERR_clear_error();
   return reason;
}

// writing to a socket the peer has closed must not kill the program
class SigPipeGuard
{
public:
   SigPipeGuard()
   {
      sigemptyset(&m_pipe);
      sigaddset(&m_pipe, SIGPIPE);
      sigset_t pending;
      sigpending(&pending);
      m_wasPending = sigismember(&pending, SIGPIPE) == 1;
      pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
   }

   ~SigPipeGuard()
   {
      if ( !m_wasPending )
      {
         sigset_t pending;
         sigpending(&pending);
         if ( sigismember(&pending, SIGPIPE) == 1 )
         {
            const timespec none = { 0, 0 };
            while ( sigtimedwait(&m_pipe, nullptr, &none) == -1 && errno == EINTR )
               ;
         }
      }
      pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
   }

private:
   sigset_t m_pipe, m_old;
   bool m_wasPending;
};

enum WaitResult { Wait_Ready, Wait_TimedOut, Wait_Failed };

// waits for the socket as a plain connection's reads do (NetWait.h): the read or
// write timeout, the application's timeout callback and the thread's watcher
WaitResult WaitFor(int fd, bool forWrite, const char *host)
{
   switch ( NetWait_ForSocket(fd, forWrite, host) )
   {
      case NetWait_Ready: return Wait_Ready;
      case NetWait_TimedOut: return Wait_TimedOut;
      default: return Wait_Failed;
   }
}

// ----------------------------------------------------------------------------
// certificates
// ----------------------------------------------------------------------------

wxString Fingerprint(X509 *cert)
{
   unsigned char md[EVP_MAX_MD_SIZE];
   unsigned int len = 0;
   if ( !X509_digest(cert, EVP_sha256(), md, &len) )
      return wxString();

   wxString fpr;
   for ( unsigned int n = 0; n < len; n++ )
   {
      if ( n )
         fpr += ':';
      fpr += wxString::Format("%02X", md[n]);
   }
   return fpr;
}

// names and times as OpenSSL prints them, with anything unusual escaped
wxString NameText(const X509_NAME *name)
{
   BIO *bio = BIO_new(BIO_s_mem());
   if ( !bio )
      return wxString();
   X509_NAME_print_ex(bio, name, 0, XN_FLAG_ONELINE);
   char *data = nullptr;
   const long len = BIO_get_mem_data(bio, &data);
   wxString text = FromBytes(std::string(data ? data : "", len > 0 ? size_t(len) : 0));
   BIO_free(bio);
   return text;
}

wxString TimeText(const ASN1_TIME *t)
{
   BIO *bio = BIO_new(BIO_s_mem());
   if ( !bio )
      return wxString();
   ASN1_TIME_print(bio, t);
   char *data = nullptr;
   const long len = BIO_get_mem_data(bio, &data);
   wxString text = FromBytes(std::string(data ? data : "", len > 0 ? size_t(len) : 0));
   BIO_free(bio);
   return text;
}

// the failures that mean: nobody we trust vouches for this certificate
bool IsUntrustedAuthority(long result)
{
   switch ( result )
   {
      case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
      case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
      case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      case X509_V_ERR_CERT_UNTRUSTED:
         return true;
   }
   return false;
}

// Whether the certificate says where the certificate of its issuer is published:
// the certificates of the public authorities do, and their issuers are the
// intermediate authorities that a server has to send along with its own.
bool NamesItsIssuer(X509 *cert)
{
   AUTHORITY_INFO_ACCESS *info = static_cast<AUTHORITY_INFO_ACCESS *>(
      X509_get_ext_d2i(cert, NID_info_access, nullptr, nullptr));
   if ( !info )
      return false;

   bool found = false;
   for ( int n = 0; n < sk_ACCESS_DESCRIPTION_num(info) && !found; n++ )
      found = OBJ_obj2nid(sk_ACCESS_DESCRIPTION_value(info, n)->method) == NID_ad_ca_issuers;
   AUTHORITY_INFO_ACCESS_free(info);
   return found;
}

// An issuer that could not be found is missing from what the server sent, rather
// than unknown to us, when the server sent nothing but its own certificate and that
// names an issuer to be fetched from elsewhere.
bool IsMissingIntermediate(SSL *ssl, X509 *cert, long result)
{
   if ( result != X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY &&
        result != X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE )
      return false;

   // the client's chain starts with the server's own certificate
   STACK_OF(X509) *sent = SSL_get_peer_cert_chain(ssl);
   for ( int n = 0; sent && n < sk_X509_num(sent); n++ )
   {
      X509 *other = sk_X509_value(sent, n);
      if ( X509_cmp(other, cert) != 0 &&
           X509_check_issued(other, cert) == X509_V_OK )
         return false;
   }

   return X509_check_issued(cert, cert) != X509_V_OK && NamesItsIssuer(cert);
}

// what failed, in words the user can act on, after OpenSSL's own
wxString FailureText(SSL *ssl, X509 *cert, long result, const wxString& host)
{
   wxString text = X509_verify_cert_error_string(result);
   switch ( result )
   {
      case X509_V_ERR_CERT_HAS_EXPIRED:
         text << " (" << wxString::Format(_("the server's certificate expired on %s"),
                                          TimeText(X509_get0_notAfter(cert))) << ")";
         break;

      case X509_V_ERR_CERT_NOT_YET_VALID:
         text << " (" << wxString::Format(_("the server's certificate is valid only from %s"),
                                          TimeText(X509_get0_notBefore(cert))) << ")";
         break;

      case X509_V_ERR_HOSTNAME_MISMATCH:
      case X509_V_ERR_IP_ADDRESS_MISMATCH:
         text << " (" << wxString::Format(_("the certificate does not name %s among the "
                                            "server names it is valid for"), host) << ")";
         break;

      default:
         if ( IsMissingIntermediate(ssl, cert, result) )
            text << " (" << _("the server did not send the certificate of the authority "
                              "that issued its own") << ")";
         else if ( IsUntrustedAuthority(result) )
            text << " (" << SSLLayerCC_UntrustedPhrase << ")";
   }
   return text;
}

// ----------------------------------------------------------------------------
// the pinned certificates
// ----------------------------------------------------------------------------

std::mutex gs_pinLock;

wxString PinKey(const wxString& host, unsigned long port)
{
   return wxString::Format("%s:%lu", host.Lower(), port);
}

struct PinLine
{
   wxString key, fingerprint;   // both empty for a line we don't understand
   std::string raw;
};

std::vector<PinLine> ReadPins(const wxString& file)
{
   std::vector<PinLine> pins;
   FILE *fp = fopen(file.fn_str(), "r");
   if ( !fp )
      return pins;

   char *buf = nullptr;
   size_t size = 0;
   ssize_t len;
   while ( (len = getline(&buf, &size, fp)) >= 0 )
   {
      std::string raw(buf, size_t(len));
      while ( !raw.empty() && (raw.back() == '\n' || raw.back() == '\r') )
         raw.pop_back();
      if ( raw.empty() )
         continue;

      PinLine line;
      line.raw = raw;
      const size_t sp = raw.rfind(' ');
      if ( raw[0] != '#' && sp != std::string::npos && sp > 0 )
      {
         line.key = FromBytes(raw.substr(0, sp)).Lower();
         line.fingerprint = FromBytes(raw.substr(sp + 1)).Upper();
      }
      pins.push_back(line);
   }
   free(buf);
   fclose(fp);
   return pins;
}

wxString LookupPin(const wxString& key)
{
   std::lock_guard<std::mutex> lock(gs_pinLock);
   const std::vector<PinLine> pins = ReadPins(SSLLayerCC_GetPinFile());
   for ( const PinLine& p : pins )
   {
      if ( !p.key.empty() && p.key == key )
         return p.fingerprint;
   }
   return wxString();
}

// replaces the pin for the key; the file is rewritten through a temporary one so
// that a crash never leaves half of it
bool SavePin(const wxString& key, const wxString& fingerprint)
{
   std::lock_guard<std::mutex> lock(gs_pinLock);

   const wxString file = SSLLayerCC_GetPinFile();

   std::string data;
   for ( const PinLine& p : ReadPins(file) )
   {
      if ( p.key != key || p.key.empty() )
         data += p.raw + "\n";
   }
   data += ToBytes(key) + " " + ToBytes(fingerprint) + "\n";

   switch ( ZWriteFileAtomically(file, data) )
   {
      case ZAtomicWrite_Ok:
         return true;

      case ZAtomicWrite_NoDirectory:
         wxLogError(_("Failed to create the directory '%s' for the accepted certificates."),
                    wxFileName(file).GetPath());
         return false;

      case ZAtomicWrite_Failed:
         break;
   }

   wxLogSysError(_("Failed to save the accepted certificate in '%s'"), file);
   return false;
}

// ----------------------------------------------------------------------------
// the stream
// ----------------------------------------------------------------------------

struct TlsStream
{
   TCPSTREAM *tcp = nullptr;   // owned: c-client's TCP stream underneath
   SSL *ssl = nullptr;
   bool broken = false;        // no more reads or writes after a failure
   int ictr = 0;               // decrypted bytes not yet handed out
   char *iptr = nullptr;
   char ibuf[16384];
};

// The connections on which the handshake completed and the certificate was
// accepted, until they are closed: what decides afterwards whether a connection
// that was to be encrypted is.
std::mutex gs_startedLock;
std::set<const TlsStream *> gs_started;

void SetStarted(const TlsStream *s, bool started)
{
   std::lock_guard<std::mutex> lock(gs_startedLock);
   if ( started )
      gs_started.insert(s);
   else
      gs_started.erase(s);
}

void FreeStream(TlsStream *s)
{
   SetStarted(s, false);
   if ( s->ssl )
   {
      if ( !s->broken )
      {
         // tell the server we're done, without waiting for its answer
         SigPipeGuard guard;
         SSL_shutdown(s->ssl);
      }
      SSL_free(s->ssl);
      ERR_clear_error();
   }
   if ( s->tcp )
      tcp_close(s->tcp);
   delete s;
}

// the host as the certificate has to name it: without the brackets of an address
std::string VerifyName(const char *host)
{
   std::string name(host ? host : "");
   if ( name.size() >= 2 && name.front() == '[' && name.back() == ']' )
      name = name.substr(1, name.size() - 2);
   return name;
}

bool IsAddress(const std::string& name)
{
   unsigned char addr[16];
   return inet_pton(AF_INET, name.c_str(), addr) == 1 ||
          inet_pton(AF_INET6, name.c_str(), addr) == 1;
}

bool AskUser(const wxString& host, unsigned long port, X509 *cert,
             const wxString& reason, const wxString& fingerprint)
{
   const wxString question = wxString::Format(
      _("The certificate of the server %s (port %lu) could not be verified: %s.\n"
        "\n"
        "Subject: %s\n"
        "Issuer: %s\n"
        "Valid from: %s\n"
        "Valid until: %s\n"
        "SHA-256 fingerprint: %s\n"
        "\n"
        "Accept this certificate for this server from now on?"),
      host, port, reason,
      NameText(X509_get_subject_name(cert)),
      NameText(X509_get_issuer_name(cert)),
      TimeText(X509_get0_notBefore(cert)),
      TimeText(X509_get0_notAfter(cert)),
      fingerprint);

   // never a remembered answer: each new certificate is a new question
   return ZDialog_YesNoDialog(question, nullptr, _("Unverified certificate"),
                              ZDlg_NoDefault);
}

// true when the connection may go on with this server's certificate
bool CheckCertificate(SSL *ssl, const char *hostName, unsigned long port,
                      unsigned long flags)
{
   const wxString host = FromBytes(hostName ? hostName : "");
   X509 *cert = SSL_get0_peer_certificate(ssl);
   if ( !cert )
   {
      Report(flags, ERROR, wxString::Format(
         _("Certificate failure for %s: the server sent no certificate"), host));
      return false;
   }

   const long result = SSL_get_verify_result(ssl);
   if ( result == X509_V_OK )
      return true;

   const wxString reason = FailureText(ssl, cert, result, host);
   const wxString fingerprint = Fingerprint(cert);
   const wxString key = PinKey(host, port);

   const wxString pinned = LookupPin(key);
   if ( !pinned.empty() )
   {
      if ( !fingerprint.empty() && pinned == fingerprint )
      {
         wxLogTrace("cccback", "accepting the certificate pinned for %s", key);
         return true;
      }

      Report(flags, ERROR, wxString::Format(
         _("Certificate failure for %s: the server's certificate (SHA-256 fingerprint %s) "
           "is not the one accepted earlier for %s (%s), and is refused as it may be an "
           "attack. If the server's certificate was changed on purpose, remove the line "
           "for %s from '%s'."),
         host, fingerprint, key, pinned, key, SSLLayerCC_GetPinFile()));
      return false;
   }

   const wxString failure = wxString::Format(_("Certificate failure for %s: %s"), host, reason);

   if ( !(flags & NET_NOVALIDATECERT) || (flags & NET_SILENT) || fingerprint.empty() )
   {
      Report(flags, ERROR, failure);
      return false;
   }

   if ( !AskUser(host, port, cert, reason, fingerprint) )
   {
      Report(flags, ERROR, failure + "; " + _("the certificate was not accepted"));
      return false;
   }

   // a failure to remember it costs only a question next time
   SavePin(key, fingerprint);
   return true;
}

// TLS on a connected TCP stream; the TCP stream is ours from here on, closed on failure
TlsStream *StartOn(TCPSTREAM *tcp, const char *host, unsigned long flags)
{
   TlsStream *s = new TlsStream;
   s->tcp = tcp;

   if ( tcp->ictr > 0 )
   {
      // whatever the server sent before the negotiation could have been put there by
      // anybody on the way
      Report(flags, ERROR, wxString::Format(
         _("TLS negotiation with %s failed: the server sent data before it"),
         FromBytes(host ? host : "")));
      FreeStream(s);
      return nullptr;
   }

   ERR_clear_error();

   // a new context for each connection, so that a changed store (SSL_CERT_FILE
   // included) takes effect
   SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
   if ( ctx )
   {
      SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
      SSL_CTX_set_default_verify_paths(ctx);
      // the handshake completes whatever the outcome; CheckCertificate decides
      // before a single byte of ours goes out
      SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
      s->ssl = SSL_new(ctx);
      SSL_CTX_free(ctx);
   }

   const std::string name = VerifyName(host);
   bool ok = s->ssl != nullptr;
   if ( ok )
   {
      // a name only in the subject's common name is no name the certificate is
      // valid for
      SSL_set_hostflags(s->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS |
                                X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
      if ( IsAddress(name) )
         ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s->ssl), name.c_str()) == 1;
      else
         ok = SSL_set_tlsext_host_name(s->ssl, name.c_str()) == 1 &&
              SSL_set1_host(s->ssl, name.c_str()) == 1;
   }
   if ( ok )
      ok = SSL_set_rfd(s->ssl, tcp->tcpsi) == 1 && SSL_set_wfd(s->ssl, tcp->tcpso) == 1;
   if ( !ok )
   {
      Report(flags, ERROR, wxString::Format(_("TLS failure for %s: %s"),
                                            FromBytes(name), OpenSSLReason(SSL_ERROR_SSL)));
      s->broken = true;
      FreeStream(s);
      return nullptr;
   }

   // the waits with their timeouts are ours now
   fcntl(tcp->tcpsi, F_SETFL, fcntl(tcp->tcpsi, F_GETFL) | O_NONBLOCK);
   if ( tcp->tcpso != tcp->tcpsi )
      fcntl(tcp->tcpso, F_SETFL, fcntl(tcp->tcpso, F_GETFL) | O_NONBLOCK);

   {
      SigPipeGuard guard;
      for ( ;; )
      {
         ERR_clear_error();
         const int r = SSL_connect(s->ssl);
         if ( r == 1 )
            break;

         const int e = SSL_get_error(s->ssl, r);
         if ( e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE )
         {
            const bool w = e == SSL_ERROR_WANT_WRITE;
            const WaitResult wr = WaitFor(w ? tcp->tcpso : tcp->tcpsi, w, tcp->host);
            if ( wr == Wait_Ready )
               continue;

            Report(flags, ERROR, wr == Wait_TimedOut
               ? wxString::Format(_("TLS negotiation with %s failed: no answer in time"),
                                  FromBytes(name))
               : wxString::Format(_("TLS negotiation with %s failed: %s"),
                                  FromBytes(name), strerror(errno)));
         }
         else
         {
            Report(flags, ERROR, wxString::Format(_("TLS negotiation with %s failed: %s"),
                                                  FromBytes(name), OpenSSLReason(e)));
         }

         s->broken = true;
         FreeStream(s);
         return nullptr;
      }
   }

   if ( !CheckCertificate(s->ssl, host, tcp_port(tcp), flags) )
   {
      FreeStream(s);
      return nullptr;
   }

   wxLogTrace("cccback", "%s with %s:%lu, %s", SSL_get_version(s->ssl),
              FromBytes(name), tcp_port(tcp), SSL_get_cipher_name(s->ssl));
   SetStarted(s, true);
   return s;
}

// reads what there is, at least one byte
bool Fill(TlsStream *s)
{
   // a read may have to answer the server, too
   SigPipeGuard guard;
   while ( !s->broken )
   {
      ERR_clear_error();
      const int n = SSL_read(s->ssl, s->ibuf, int(sizeof(s->ibuf)));
      if ( n > 0 )
      {
         s->iptr = s->ibuf;
         s->ictr = n;
         return true;
      }

      const int e = SSL_get_error(s->ssl, n);
      if ( e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE )
      {
         const bool w = e == SSL_ERROR_WANT_WRITE;
         if ( WaitFor(w ? s->tcp->tcpso : s->tcp->tcpsi, w, s->tcp->host) == Wait_Ready )
            continue;
      }

      // the connection is gone; c-client reports it as broken
      wxLogTrace("cccback", "TLS read from %s failed", FromBytes(tcp_host(s->tcp)));
      ERR_clear_error();
      s->broken = true;
   }
   return false;
}

// ----------------------------------------------------------------------------
// the driver's functions, as c-client calls them
// ----------------------------------------------------------------------------

void *TlsOpen(char *host, char *service, unsigned long port)
{
   // the flags travel in the high bits of the port; the TCP layer knows them too
   TCPSTREAM *tcp = tcp_open(host, service, port);
   if ( !tcp )
      return nullptr;
   return StartOn(tcp, host, port & ~0xffffUL);
}

void *TlsAopen(NETMBX *, char *, char *)
{
   // no pre-authenticated connections through rsh or ssh
   return nullptr;
}

char *TlsGetline(void *stream)
{
   TlsStream *s = static_cast<TlsStream *>(stream);
   bool tooLong;
   char *line = CClient_ReadLine(s->iptr, s->ictr,
                                 [](void *conn) { return Fill(static_cast<TlsStream *>(conn)); },
                                 s, tcp_host(s->tcp), &tooLong);
   if ( tooLong )
      s->broken = true;   // the rest of that line is never read
   return line;
}

long TlsGetbuffer(void *stream, unsigned long size, char *buffer)
{
   TlsStream *s = static_cast<TlsStream *>(stream);
   while ( size > 0 )
   {
      if ( s->ictr <= 0 && !Fill(s) )
         return NIL;

      const unsigned long n = size < (unsigned long)s->ictr ? size
                                                            : (unsigned long)s->ictr;
      memcpy(buffer, s->iptr, n);
      buffer += n;
      size -= n;
      s->iptr += n;
      s->ictr -= int(n);
   }
   // c-client's callers expect the text terminated, as the TCP layer does it
   *buffer = '\0';
   return T;
}

long TlsSout(void *stream, char *string, unsigned long size)
{
   TlsStream *s = static_cast<TlsStream *>(stream);
   if ( s->broken )
      return NIL;

   SigPipeGuard guard;
   while ( size > 0 )
   {
      const int chunk = size > (1UL << 20) ? int(1UL << 20) : int(size);
      ERR_clear_error();
      const int n = SSL_write(s->ssl, string, chunk);
      if ( n > 0 )
      {
         string += n;
         size -= (unsigned long)n;
         continue;
      }

      const int e = SSL_get_error(s->ssl, n);
      if ( e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE )
      {
         const bool w = e == SSL_ERROR_WANT_WRITE;
         if ( WaitFor(w ? s->tcp->tcpso : s->tcp->tcpsi, w, s->tcp->host) == Wait_Ready )
            continue;
      }

      wxLogTrace("cccback", "TLS write to %s failed", FromBytes(tcp_host(s->tcp)));
      ERR_clear_error();
      s->broken = true;
      return NIL;
   }
   return T;
}

long TlsSoutr(void *stream, char *string)
{
   return TlsSout(stream, string, strlen(string));
}

void TlsClose(void *stream)
{
   FreeStream(static_cast<TlsStream *>(stream));
}

char *TlsHost(void *stream)
{
   return tcp_host(static_cast<TlsStream *>(stream)->tcp);
}

char *TlsRemoteHost(void *stream)
{
   return tcp_remotehost(static_cast<TlsStream *>(stream)->tcp);
}

unsigned long TlsPort(void *stream)
{
   return tcp_port(static_cast<TlsStream *>(stream)->tcp);
}

char *TlsLocalHost(void *stream)
{
   return tcp_localhost(static_cast<TlsStream *>(stream)->tcp);
}

void *TlsStart(void *stream, char *host, unsigned long flags)
{
   if ( !stream )
      return nullptr;
   return StartOn(static_cast<TCPSTREAM *>(stream), host, flags);
}

NETDRIVER gs_tlsDriver =
{
   TlsOpen,
   TlsAopen,
   TlsGetline,
   TlsGetbuffer,
   TlsSoutr,
   TlsSout,
   TlsClose,
   TlsHost,
   TlsRemoteHost,
   TlsPort,
   TlsLocalHost
};

} // anonymous namespace

void SSLLayerCC_Install()
{
   mail_parameters(NIL, SET_SSLDRIVER, (void *) &gs_tlsDriver);
   mail_parameters(NIL, SET_SSLSTART, (void *) TlsStart);
}

bool SSLLayerCC_IsInstalled()
{
   return mail_parameters(NIL, GET_SSLDRIVER, NIL) == (void *) &gs_tlsDriver &&
          mail_parameters(NIL, GET_SSLSTART, NIL) == (void *) TlsStart;
}

wxString SSLLayerCC_GetPinFile()
{
   wxString dir;
   if ( zApp )
      dir = zApp->GetLocalDir();
   if ( dir.empty() )
      dir = wxGetHomeDir() + "/.zelmarin";
   if ( !dir.EndsWith("/") )
      dir += '/';
   return dir + "certificates";
}

bool SSLLayerCC_IsStarted(const net_stream *connection)
{
   if ( !connection || connection->dtb != &gs_tlsDriver || !connection->stream )
      return false;

   std::lock_guard<std::mutex> lock(gs_startedLock);
   return gs_started.count(static_cast<const TlsStream *>(connection->stream)) != 0;
}

wxString SSLLayerCC_GetPin(const wxString& host, unsigned long port)
{
   return LookupPin(PinKey(host, port));
}
