// What the c-client set-up tests share: opening through c-client with login data,
// a small scripted server for the peers dovecot cannot play, certificate facts as
// the openssl program tells them.
#ifndef ZMTEST_CCLIENTTESTHELPERS_H
#define ZMTEST_CCLIENTTESTHELPERS_H

#include "Fixtures.h"
#include "TestSupport.h"

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/SSLLayerCC.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

// c-client's own types, without its macros
struct mail_stream;
// OpenSSL's
struct ssl_st;
struct ssl_ctx_st;

namespace cctest
{

/// c-client set up, and no pins left from an earlier test of this process.
void Prepare();

/// mail_open with the login data given (consumed by the login callback); the
/// stream or null. The message count in *count.
struct mail_stream *Open(const std::string& spec, const std::string& login,
                  const std::string& password, long options = 0,
                  unsigned long *count = nullptr);
void Close(struct mail_stream *stream);

/// Opens and closes again; true when a stream came, its message count in *count.
bool OpenOnce(const std::string& spec, const std::string& login,
              const std::string& password, long options = 0,
              unsigned long *count = nullptr);

/// The TLS version our layer reported (trace "cccback"), empty when none.
std::string TlsVersionIn(const zmtest::LogCapture& log);

/// What the openssl program says of a certificate file: "fingerprint" (SHA-256),
/// "subject", "issuer", "notBefore", "notAfter".
std::string CertFact(const std::string& certFile, const std::string& what);

/// The pin file's text, and whether it and its directory have the modes wanted.
std::string PinFileText();
int FileMode(const std::string& path);

std::string Base64(const std::string& data);

/// A name of this machine that is not "localhost" and resolves to an address of
/// the loopback range (*address), or empty.
std::string MachineName(std::string *address);

/// One connection of a ScriptServer.
class ScriptConn
{
public:
   ScriptConn(int fd, const std::atomic<bool>& stop, struct ssl_st *ssl = nullptr)
      : m_fd(fd), m_stop(stop), m_ssl(ssl) { }

   /// One line without CRLF; false on end, error or stop.
   bool ReadLine(std::string *line);
   /// All of it; false when the peer went away or the server stops first.
   bool Send(const std::string& data);
   /// Waits without answering until the peer goes away, the server stops or the
   /// seconds are up; false when the peer went away.
   bool Idle(int seconds);
   /// Everything that came in, line by line.
   const std::string& Received() const { return m_received; }

private:
   int m_fd;
   // what came, at most size bytes: 0 at the end, -1 when nothing came within a
   // short wait
   long Receive(char *buf, size_t size);

   const std::atomic<bool>& m_stop;
   struct ssl_st *m_ssl;         // TLS on the connection, or none
   std::string m_buf, m_received;
};

/// A TCP server on a loopback address that plays a script with each connection, one
/// after the other, and remembers what each one sent. With tls, each connection
/// begins with a TLS handshake, with the test CA's certificate for localhost.
class ScriptServer
{
public:
   typedef std::function<void(ScriptConn&)> Script;

   explicit ScriptServer(const Script& script, const std::string& address = "127.0.0.1",
                         bool tls = false);
   ~ScriptServer();

   bool Ok() const { return m_fd >= 0; }
   int Port() const { return m_port; }
   /// What the clients sent, one text per connection that has ended; waits (a few
   /// seconds at most) for connections still waiting or being served.
   std::vector<std::string> Received();

private:
   void Loop();
   void Serve(int fd);

   Script m_script;
   struct ssl_ctx_st *m_tls = nullptr;
   int m_fd = -1;
   int m_port = 0;
   std::atomic<bool> m_stop;
   std::thread m_thread;
   std::mutex m_lock;
   bool m_busy = false;            // a connection is being served
   std::vector<std::string> m_received;
};

// Scripts for the scripted server.

/// Answers one command (tag, the command after it) in place of ImapScript, or
/// returns false to leave it to ImapScript.
typedef std::function<bool(ScriptConn&, const std::string& tag, const std::string& cmd)>
   ImapHook;

/// IMAP with the capabilities given (no STARTTLS unless listed) that accepts any
/// login and has an empty INBOX; the hook, when given, answers first.
void ImapScript(ScriptConn& c, const std::string& caps, const ImapHook& hook = nullptr);
/// POP3 that offers only USER/PASS and accepts any login; an empty mailbox.
void Pop3UserScript(ScriptConn& c);

/// A hook that answers the folder listings: the query for the delimiter with "/",
/// every other LIST with answer (tag), which sends the lines and the end itself.
ImapHook ListingHook(const std::function<void(ScriptConn&, const std::string& tag)>& answer);
/// Lists "n0", "n1", ... ("/" delimiter, no children) until the peer goes away
/// (false) or the seconds are up (true), as a server that lists without end;
/// lineOf, when given, makes each name's line (CRLF included) in place of IMAP's.
bool ListWithoutEnd(ScriptConn& c, int seconds,
                    const std::function<std::string(const std::string&)>& lineOf = nullptr);

} // namespace cctest

#endif // ZMTEST_CCLIENTTESTHELPERS_H
