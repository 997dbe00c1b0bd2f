/*
 * Opens mailboxes through c-client with login data handed over beforehand, reads facts from logs,
 * files and certificates, and plays canned IMAP and POP3 dialogues to a client over TCP or TLS. A
 * ScriptServer listens on a loopback port and runs Loop on its own thread, which accepts one
 * connection at a time and passes it to Serve, where the script talks through a ScriptConn. The
 * test's thread meets that one through m_stop, which the waits check about every 100 ms, and
 * through m_lock, which guards m_busy and m_received. What a client sent reaches Received() only
 * after its script has returned.
 */
#include "CClientTestHelpers.h"
#include "FixtureUtil.h"
#include "CertFixture.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

namespace cctest
{

void Prepare()
{
   CClientInit();
   unlink(SSLLayerCC_GetPinFile().fn_str());
}

struct mail_stream *Open(const std::string& spec, const std::string& login,
                  const std::string& password, long options, unsigned long *count)
{
   // the server of "{server/flags}mailbox"
   const size_t end = spec.find_first_of("/}");
   // For "{localhost:1234/ssl}INBOX" the first '/' or '}' is at 15, so 14 characters from position
   // 1 give "localhost:1234": the port stays in the server name. Without either character the name
   // is empty.
   CClient_SetLoginData(login, password,
                        spec.substr(1, end == std::string::npos ? 0 : end - 1));
   std::string name = spec;
   MAILSTREAM *stream = mail_open(NIL, &name[0], options);
   // data a failed open left unused must not serve the next one
   CClient_ClearLoginData();
   if ( count )
      *count = stream ? stream->nmsgs : 0;
   return stream;
}

void Close(struct mail_stream *stream)
{
   if ( stream )
      mail_close(stream);
}

bool OpenOnce(const std::string& spec, const std::string& login,
              const std::string& password, long options, unsigned long *count)
{
   MAILSTREAM *stream = Open(spec, login, password, options, count);
   Close(stream);
   return stream != nullptr;
}

std::string TlsVersionIn(const zmtest::LogCapture& log)
{
   for ( const auto& r : log.Records() )
   {
      // A record with "TLSv1.3 with " and a cipher gives "TLSv1.3", the text from "TLSv" up to the
      // next space. A record that has no " with " after it is passed over, and the first match
      // wins.
      const size_t at = r.text.find("TLSv");
      if ( at != wxString::npos && r.text.find(" with ", at) != wxString::npos )
         return std::string(r.text.substr(at).BeforeFirst(' ').utf8_str());
   }
   return std::string();
}

std::string CertFact(const std::string& certFile, const std::string& what)
{
   std::vector<std::string> argv = { "openssl", "x509", "-noout", "-in", certFile,
                                     "-nameopt", "oneline" };
   if ( what == "fingerprint" )
   {
      argv.push_back("-fingerprint");
      argv.push_back("-sha256");
   }
   else if ( what == "notBefore" )
      argv.push_back("-startdate");
   else if ( what == "notAfter" )
      argv.push_back("-enddate");
   else
      argv.push_back("-" + what);

   std::string out;
   if ( zmtest::Run(argv, &out) != 0 )
      return std::string();
   const size_t eq = out.find('=');
   if ( eq == std::string::npos )
      return std::string();
   out = out.substr(eq + 1);
   while ( !out.empty() && (out.back() == '\n' || out.back() == '\r') )
      out.pop_back();
   return out;
}

std::string PinFileText()
{
   return zmtest::ReadFile(std::string(SSLLayerCC_GetPinFile().fn_str()));
}

int FileMode(const std::string& path)
{
   struct stat st;
   if ( stat(path.c_str(), &st) != 0 )
      return -1;
   return int(st.st_mode & 07777);
}

std::string Base64(const std::string& data)
{
   // Four characters for each started group of three bytes, plus one for the NUL that
   // EVP_EncodeBlock writes: 5 bytes need 4 * 2 + 1 = 9. The count it returns leaves the NUL out,
   // so the resize below cuts it off.
   std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
   const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                 reinterpret_cast<const unsigned char *>(data.data()),
                                 int(data.size()));
   out.resize(n > 0 ? size_t(n) : 0);
   return out;
}

std::string MachineName(std::string *address)
{
   return zmtest::LoopbackMachineName(address);
}

// ----------------------------------------------------------------------------
// the scripted server
// ----------------------------------------------------------------------------

bool ScriptConn::ReadLine(std::string *line)
{
   // Takes a line from m_buf first and receives only when no whole line is left there, since one
   // read may bring several lines or part of one. A line still without its newline when the peer
   // closes is neither returned nor recorded.
   for ( ;; )
   {
      const size_t nl = m_buf.find('\n');
      if ( nl != std::string::npos )
      {
         *line = m_buf.substr(0, nl);
         m_buf.erase(0, nl + 1);
         if ( !line->empty() && line->back() == '\r' )
            line->pop_back();
         m_received += *line + "\n";
         return true;
      }

      char buf[4096];
      const long n = Receive(buf, sizeof(buf));
      if ( m_stop || n == 0 )
         return false;
      if ( n > 0 )
         m_buf.append(buf, size_t(n));
   }
}

long ScriptConn::Receive(char *buf, size_t size)
{
   // Bytes that OpenSSL has already decrypted no longer show on the socket, so with some pending a
   // poll could wait for nothing.
   if ( !m_ssl || SSL_pending(m_ssl) <= 0 )
   {
      pollfd p = { m_fd, POLLIN, 0 };
      if ( poll(&p, 1, 100) <= 0 || m_stop )
         return -1;
   }

   if ( !m_ssl )
   {
      const ssize_t n = recv(m_fd, buf, size, 0);
      return n > 0 ? long(n) : 0;
   }

   const int n = SSL_read(m_ssl, buf, int(size));
   if ( n > 0 )
      return n;
   const int e = SSL_get_error(m_ssl, n);
   // Part of a TLS record can make the socket readable without giving any data yet; that counts as
   // nothing came. Other errors, and the peer's orderly close, count as the end.
   return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? -1 : 0;
}

bool ScriptConn::Send(const std::string& data)
{
   // in slices, so that a client that stops reading holds up no stop
   size_t done = 0;
   while ( done < data.size() && !m_stop )
   {
      pollfd p = { m_fd, POLLOUT, 0 };
      if ( poll(&p, 1, 100) <= 0 )
         continue;

      const size_t want = data.size() - done;
      if ( m_ssl )
      {
         // At most 1 MiB goes in at once, which also keeps the length within int. After a WANT_
         // result done has not moved, so the next turn repeats the call with the same pointer and
         // length, as OpenSSL requires of a retried write.
         const int n = SSL_write(m_ssl, data.data() + done,
                                 int(want > (1u << 20) ? 1u << 20 : want));
         if ( n > 0 )
         {
            done += size_t(n);
            continue;
         }
         const int e = SSL_get_error(m_ssl, n);
         if ( e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE )
            return false;
      }
      else
      {
         // MSG_DONTWAIT keeps a large send on the plain socket from blocking past a stop;
         // MSG_NOSIGNAL gives an EPIPE error in place of SIGPIPE.
         const ssize_t n = send(m_fd, data.data() + done, want, MSG_NOSIGNAL | MSG_DONTWAIT);
         if ( n > 0 )
            done += size_t(n);
         else if ( n < 0 && errno != EAGAIN && errno != EINTR )
            return false;   // the client is gone
      }
   }
   return done == data.size();
}

bool ScriptConn::Idle(int seconds)
{
   // Each Receive waits up to 100 ms, so 30 seconds are 300 turns. A turn that brings data ends
   // early, so a peer that keeps sending shortens the whole wait.
   for ( int n = 0; n < seconds * 10 && !m_stop; n++ )
   {
      char buf[4096];
      const long got = Receive(buf, sizeof(buf));
      if ( got == 0 )
         return false;
      if ( got > 0 )
         m_received.append(buf, size_t(got));
   }
   return true;
}

ScriptServer::ScriptServer(const Script& script, const std::string& address, bool tls)
   : m_script(script), m_stop(false)
{
   if ( tls )
   {
      const zmtest::TestCA& ca = zmtest::TestCA::Shared();
      m_tls = ca.Ok() ? SSL_CTX_new(TLS_server_method()) : nullptr;
      // A return here leaves m_fd at -1, which makes Ok() false; the destructor still frees m_tls.
      if ( !m_tls ||
           SSL_CTX_use_certificate_chain_file(m_tls, ca.CertFile().c_str()) != 1 ||
           SSL_CTX_use_PrivateKey_file(m_tls, ca.KeyFile().c_str(), SSL_FILETYPE_PEM) != 1 )
         return;
   }

   m_fd = zmtest::fixture::ListenOnLoopback(&m_port, address);
   if ( m_fd < 0 )
      return;
   if ( m_script )
      m_thread = std::thread([this] { Loop(); });
}

ScriptServer::~ScriptServer()
{
   // The thread uses the socket, the TLS context and the script, so it must have ended before they
   // are released.
   m_stop = true;
   if ( m_thread.joinable() )
      m_thread.join();
   if ( m_fd >= 0 )
      close(m_fd);
   if ( m_tls )
      SSL_CTX_free(m_tls);
}

void ScriptServer::Serve(int fd)
{
   if ( !m_tls )
   {
      ScriptConn conn(fd, m_stop);
      m_script(conn);
      std::lock_guard<std::mutex> lock(m_lock);
      m_received.push_back(conn.Received());
      return;
   }

   // the waits are ours, so that a stop is never held up
   fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
   SSL *ssl = SSL_new(m_tls);
   bool ok = ssl && SSL_set_fd(ssl, fd) == 1;
   // The handshake gets at most 100 waits of 100 ms, about 10 seconds. A wait that merely expires
   // keeps ok true, so running out of turns or a stop has to be caught by the check for a finished
   // handshake after the loop.
   for ( int waits = 0; ok && !m_stop && waits < 100; waits++ )
   {
      const int r = SSL_accept(ssl);
      if ( r == 1 )
         break;
      const int e = SSL_get_error(ssl, r);
      pollfd p = { fd, short(e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0 };
      ok = (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) && poll(&p, 1, 100) >= 0;
   }
   ok = ok && SSL_is_init_finished(ssl);

   ScriptConn conn(fd, m_stop, ssl);
   if ( ok )
   {
      m_script(conn);
      SSL_shutdown(ssl);
   }
   SSL_free(ssl);
   std::lock_guard<std::mutex> lock(m_lock);
   m_received.push_back(conn.Received());
}

void ScriptServer::Loop()
{
   // a client gone in the middle of a TLS write must give EPIPE, not end the test
   sigset_t pipe;
   sigemptyset(&pipe);
   sigaddset(&pipe, SIGPIPE);
   pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

   while ( !m_stop )
   {
      pollfd p = { m_fd, POLLIN, 0 };
      if ( poll(&p, 1, 100) <= 0 )
         continue;

      // busy from before the accept, so that Received() never sees a connection
      // that is neither waiting nor served
      {
         std::lock_guard<std::mutex> lock(m_lock);
         m_busy = true;
      }
      // Close-on-exec keeps a program started meanwhile, such as openssl, from inheriting the
      // socket and holding the connection open after close.
      const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if ( fd < 0 )
      {
         std::lock_guard<std::mutex> lock(m_lock);
         m_busy = false;
         continue;
      }

      // Serve records the connection's text before m_busy is cleared below, so Received() cannot
      // find the server idle with that text still absent. The next client waits until this one's
      // script returns.
      Serve(fd);
      close(fd);

      std::lock_guard<std::mutex> lock(m_lock);
      m_busy = false;
   }
}

std::vector<std::string> ScriptServer::Received()
{
   // 100 turns of 50 ms give about 5 seconds, after which the texts of the connections finished so
   // far are returned.
   for ( int i = 0; i < 100; i++ )
   {
      {
         std::lock_guard<std::mutex> lock(m_lock);
         pollfd p = { m_fd, POLLIN, 0 };
         const bool waiting = m_thread.joinable() && poll(&p, 1, 0) > 0;
         if ( !m_busy && !waiting )
            return m_received;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }

   std::lock_guard<std::mutex> lock(m_lock);
   return m_received;
}

// ----------------------------------------------------------------------------
// scripts
// ----------------------------------------------------------------------------

void ImapScript(ScriptConn& c, const std::string& caps, const ImapHook& hook)
{
   c.Send("* OK [CAPABILITY " + caps + "] scripted IMAP ready\r\n");
   std::string line;
   while ( c.ReadLine(&line) )
   {
      const size_t sp = line.find(' ');
      const std::string tag = line.substr(0, sp);
      const std::string cmd = sp == std::string::npos ? std::string() : line.substr(sp + 1);

      if ( hook && hook(c, tag, cmd) )
         continue;
      if ( cmd.compare(0, 12, "AUTHENTICATE") == 0 )
      {
         c.Send(cmd.find("CRAM-MD5") != std::string::npos
                  ? "+ PDEyMzQ1QHNjcmlwdGVkPg==\r\n" : "+ \r\n");
         // The line after the challenge is the client's response, not a tagged command, so it is
         // read here; "*" is how a client cancels.
         if ( !c.ReadLine(&line) )
            return;
         c.Send(line == "*" ? tag + " BAD cancelled\r\n" : tag + " OK logged in\r\n");
      }
      else if ( cmd.compare(0, 10, "CAPABILITY") == 0 )
         c.Send("* CAPABILITY " + caps + "\r\n" + tag + " OK done\r\n");
      else if ( cmd.compare(0, 6, "SELECT") == 0 )
         c.Send("* 0 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 1] ok\r\n" +
                tag + " OK [READ-WRITE] done\r\n");
      else if ( cmd.compare(0, 6, "LOGOUT") == 0 )
      {
         c.Send("* BYE bye\r\n" + tag + " OK done\r\n");
         return;
      }
      else
         c.Send(tag + " OK done\r\n");
   }
}

void Pop3UserScript(ScriptConn& c)
{
   c.Send("+OK scripted POP3 ready\r\n");
   std::string line;
   while ( c.ReadLine(&line) )
   {
      if ( line == "CAPA" )
         c.Send("+OK\r\nUSER\r\nUIDL\r\n.\r\n");
      else if ( line == "STAT" )
         c.Send("+OK 0 0\r\n");
      else if ( line.compare(0, 4, "LIST") == 0 || line.compare(0, 4, "UIDL") == 0 )
         c.Send("+OK\r\n.\r\n");
      else if ( line == "QUIT" )
      {
         c.Send("+OK bye\r\n");
         return;
      }
      else
         c.Send("+OK\r\n");
   }
}

ImapHook ListingHook(const std::function<void(ScriptConn&, const std::string& tag)>& answer)
{
   return [answer](ScriptConn& c, const std::string& tag, const std::string& cmd) {
      if ( cmd.compare(0, 5, "LIST ") != 0 )
         return false;
      // The delimiter query LIST "" "" ends in an empty quoted pattern; LIST "" "*" ends in *" and
      // goes to answer.
      if ( cmd.size() >= 2 && cmd.compare(cmd.size() - 2, 2, "\"\"") == 0 )
         c.Send("* LIST (\\Noselect) \"/\" \"\"\r\n" + tag + " OK done\r\n");
      else
         answer(c, tag);
      return true;
   };
}

bool ListWithoutEnd(ScriptConn& c, int seconds,
                    const std::function<std::string(const std::string&)>& lineOf)
{
   const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
   // The time is looked at between batches of 100 names, and n runs on across them: n0 to n99,
   // then n100 to n199.
   for ( int n = 0; std::chrono::steady_clock::now() < until; )
   {
      std::string lines;
      for ( int i = 0; i < 100; i++ )
      {
         const std::string name = "n" + std::to_string(n++);
         lines += lineOf ? lineOf(name)
                         : "* LIST (\\HasNoChildren) \"/\" \"" + name + "\"\r\n";
      }
      if ( !c.Send(lines) )
         return false;
   }
   return true;
}

} // namespace cctest
