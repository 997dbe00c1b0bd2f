/*
 * Provides what mail tests run against: generated messages, a throw-away certificate authority, a
 * Dovecot server and a gpg home. Each of these three environments is built by its constructor in a
 * temp directory, keeps the reason of a failure in m_error, and is removed by its destructor only
 * in the process that made it. TestCA comes before Dovecot, which takes its certificate from there
 * unless the options name another. Dovecot::Start chooses ports, writes the configuration and
 * waits for a greeting with a fresh token. Mail gets in as files written straight into the
 * mailboxes or through doveadm.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "FixtureUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zmtest
{

using namespace fixture;

namespace
{

// Keeps the end, where a failing program usually says why. 2500 characters become "..." and the
// last 2000.
std::string Tail(const std::string& text, size_t max = 2000)
{
   return text.size() > max ? "..." + text.substr(text.size() - max) : text;
}

// a token only our own server knows, to tell its greeting from a stranger's
std::string MakeToken(const char *what)
{
   // The pid tells apart test programs that run side by side, the counter the tokens within one:
   // "zm-dovecot-4711-2" is the second token of process 4711.
   static unsigned s_count = 0;
   return std::string("zm-") + what + "-" + std::to_string(getpid()) + "-" +
          std::to_string(++s_count);
}

const time_t SEED_EPOCH = 1704067200;   // 2024-01-01 00:00:00 UTC

// Uses its own name tables because strftime would follow the locale. SEED_EPOCH gives "Mon, 1 Jan
// 2024 00:00:00 +0000" with rfc822 and "Mon Jan  1 00:00:00 2024" without, the form of an mbox
// "From " line.
std::string FormatDate(time_t t, bool rfc822)
{
   static const char *days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
   static const char *months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
   struct tm tm;
   gmtime_r(&t, &tm);
   char buf[64];
   if ( rfc822 )
      snprintf(buf, sizeof(buf), "%s, %d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday],
               tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
               tm.tm_sec);
   else
      snprintf(buf, sizeof(buf), "%s %s %2d %02d:%02d:%02d %04d", days[tm.tm_wday],
               months[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
               tm.tm_year + 1900);
   return buf;
}

// The name becomes a directory below home/ and a file below users/, so a slash or a dot in front
// must not get through. A ':' would end the name field in the password file, and a '-' in front
// would look like an option to doveadm.
bool IsUserName(const std::string& name)
{
   if ( name.empty() || name.size() > 64 || name[0] == '.' || name[0] == '-' )
      return false;
   for ( char c : name )
      if ( !isalnum((unsigned char)c) && c != '.' && c != '_' && c != '-' )
         return false;
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// test messages
// ----------------------------------------------------------------------------

std::string MakeTestMessage(size_t n, const std::string& tag)
{
   // Different address forms for a parser to cope with: a plain name, a bare address, quoted names
   // with a dot or a comma, and an encoded word in Latin-1.
   static const char *senders[] = {
      "Alice Example <alice@example.invalid>",
      "bob@example.invalid",
      "\"Carol Q. Public\" <carol@example.invalid>",
      "=?ISO-8859-1?Q?J=F6rg_M=FCller?= <joerg@example.invalid>",
      "Dave <dave@lists.example.invalid>",
      "\"Eve, the Reviewer\" <eve@example.invalid>",
      "Frank <frank@example.invalid>",
   };
   static const char *words[] = {
      "status", "report", "meeting", "lunch", "release", "patch", "question",
      "invoice", "draft", "notes", "holiday", "build", "review", "backup",
   };

   // The tag becomes part of the Message-ID, where characters outside this set are not allowed:
   // "tester/a b" becomes "tester/a_b".
   std::string id;
   for ( char c : tag )
      id += isalnum((unsigned char)c) || strchr("!#$%&'*+-/=?^_`{|}~.", c) ? c : '_';

   // Everything follows from n and the tag, so the same arguments give the same message. The
   // divisors 3, 5 and 7 mix the features: message 15 has a Cc, "Re: " and In-Reply-To but no
   // attachment, message 21 a Cc and an attachment.
   const std::string sender = senders[n % 7];
   std::string subject = (n % 5 == 0 ? "Re: " : "") + std::string("Test message ") +
                         std::to_string(n) + ":";
   // Message 6 gets 1 + 6 % 4 = 3 words with the indexes 18, 23 and 28 modulo 14, that is 4, 9 and
   // 0: "release notes status".
   for ( size_t w = 0; w < 1 + n % 4; w++ )
      subject += std::string(" ") + words[(n * 3 + w * 5) % 14];

   std::string msg;
   msg += "From: " + sender + "\n";
   msg += "To: Tester <tester@example.invalid>\n";
   if ( n % 3 == 0 )
      msg += "Cc: other@example.invalid, Frank <frank@example.invalid>\n";
   msg += "Subject: " + subject + "\n";
   // Messages are 2221 s apart, about 37 minutes. SeedMbox uses the same formula for the arrival
   // time, so change both together.
   msg += "Date: " + FormatDate(SEED_EPOCH + time_t(n) * 2221, true) + "\n";
   msg += "Message-ID: <" + std::to_string(n) + "." + id + "@seed.example.invalid>\n";
   // Answers the message before it, which has the same tag. n = 0 is kept out because n - 1 would
   // wrap around.
   if ( n > 1 && n % 5 == 0 )
      msg += "In-Reply-To: <" + std::to_string(n - 1) + "." + id + "@seed.example.invalid>\n";
   msg += "MIME-Version: 1.0\n";

   std::string text;
   // 1 to 12 lines: message 3 has 1 + 23757 % 12 = 10.
   const size_t lines = 1 + (n * 7919) % 12;
   for ( size_t l = 0; l < lines; l++ )
   {
      text += "Line " + std::to_string(l + 1) + " of message " + std::to_string(n) + ": ";
      // Adds 0 to 49 equal letters: for message 3 and l = 1 that is (3 + 13) % 50 = 16 times 'e'.
      text.append((n + l * 13) % 50, "abcdefghij"[(n + l) % 10]);
      text += "\n";
   }

   if ( n % 7 == 0 )
   {
      // No line of the parts starts with "--", so the boundary cannot occur inside them.
      const std::string boundary = "=-=seed-" + std::to_string(n) + "=-=";
      msg += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
      msg += "This is a multi-part message in MIME format.\n";
      msg += "--" + boundary + "\nContent-Type: text/plain; charset=us-ascii\n\n" + text;
      msg += "--" + boundary + "\nContent-Type: text/plain; name=\"notes-" +
             std::to_string(n) + ".txt\"\nContent-Disposition: attachment; filename=\"notes-" +
             std::to_string(n) + ".txt\"\n\nattached notes " + std::to_string(n) + "\n";
      msg += "--" + boundary + "--\n";
   }
   else
   {
      msg += "Content-Type: text/plain; charset=us-ascii\n\n" + text;
   }
   return msg;
}

// ----------------------------------------------------------------------------
// TestCA
// ----------------------------------------------------------------------------

TestCA& TestCA::Shared()
{
   // Made at first use. A shared Dovecot asks for it in its own constructor, so this one is
   // finished earlier and destroyed later, and the server is stopped before its certificate files
   // go.
   static TestCA s_ca;
   return s_ca;
}

TestCA::TestCA()
   : m_owner(getpid())
{
   m_dir = MakeTempDir("ca");
   if ( m_dir.empty() )
   {
      m_error = "no directory for the test CA";
      return;
   }
   // mkdtemp made the directory for its owner alone, but programs running as other users need to
   // reach the certificates. The keys are closed off by their own modes below.
   chmod(m_dir.c_str(), 0755);

   const std::string openssl = FindProgram("openssl");
   const std::string d = m_dir + "/";
   // Clients compare the host with subjectAltName, and many ignore the CN, so both ways to address
   // the server are listed.
   if ( !WriteFileMode(d + "server.ext",
                       "basicConstraints=CA:FALSE\n"
                       "keyUsage=critical,digitalSignature,keyEncipherment\n"
                       "extendedKeyUsage=serverAuth\n"
                       "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                       "subjectKeyIdentifier=hash\n"
                       "authorityKeyIdentifier=keyid\n", 0644) )
   {
      m_error = "cannot write the certificate extensions";
      return;
   }

   // The order matters: first the CA's key and self-signed certificate, then the server's key and
   // request, and last the signature, which reads the files of both.
   const std::vector<std::vector<std::string>> steps = {
      // P-256 keys: made in milliseconds where RSA keys take most of a second
      { openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-keyout", d + "ca.key",
        "-out", d + "ca.crt", "-days", "30", "-subj", "/CN=Throw-away Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign" },
      { openssl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-keyout", d + "server.key",
        "-out", d + "server.csr", "-subj", "/CN=localhost" },
      { openssl, "x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.crt",
        "-CAkey", d + "ca.key", "-CAcreateserial", "-out", d + "server.crt", "-days", "30",
        "-extfile", d + "server.ext" },
   };
   RunOptions quiet;
   quiet.mergeStderr = true;
   for ( const auto& step : steps )
   {
      // One string per step, so that the error shows only the output of the step that failed.
      std::string out;
      if ( openssl.empty() || Run(step, &out, quiet) != 0 )
      {
         m_error = "openssl failed: " + Tail(out);
         return;
      }
   }
   // the servers running as other users read certificate and key through us or
   // as root, so the key can stay private
   chmod((d + "server.key").c_str(), 0600);
   chmod((d + "ca.key").c_str(), 0600);
}

TestCA::~TestCA()
{
   // A forked child has a copy of this object. If it leaves through exit, it must not delete the
   // directory that its parent still uses.
   if ( getpid() == m_owner )
      RemoveTempDir(m_dir);
}

TrustedTestCA::TrustedTestCA()
{
   const char *old = getenv("SSL_CERT_FILE");
   // Unset and empty are different states, and the destructor restores the one it found.
   m_had = old != nullptr;
   if ( old )
      m_old = old;
   // Acts on the whole process and on programs started while the object lives, since ExecArgs
   // copies the environment. Nested objects must end in reverse order, or the wrong value stays
   // behind.
   setenv("SSL_CERT_FILE", TestCA::Shared().CaFile().c_str(), 1);
}

TrustedTestCA::~TrustedTestCA()
{
   if ( m_had )
      setenv("SSL_CERT_FILE", m_old.c_str(), 1);
   else
      unsetenv("SSL_CERT_FILE");
}

// ----------------------------------------------------------------------------
// Dovecot
// ----------------------------------------------------------------------------

Dovecot& Dovecot::Shared()
{
   static Dovecot s_dovecot;
   return s_dovecot;
}

Dovecot::Dovecot()
   : Dovecot(DovecotOptions())
{
}

// Goes from the CA to the directories, homes and passwords, and last to the server. The first
// failure ends it with m_error set and no server running, and the destructor copes with each such
// state.
Dovecot::Dovecot(const DovecotOptions& options)
   : m_options(options), m_owner(getpid())
{
   m_users = { { "tester", "s3cret" }, { "other", "an0ther pass" } };

   // mail processes never run as root: as root, mail belongs to nobody
   if ( geteuid() == 0 )
   {
      const passwd *pw = getpwnam("nobody");
      m_mailUid = pw ? pw->pw_uid : 65534;
      m_mailGid = pw ? pw->pw_gid : 65534;
   }
   else
   {
      m_mailUid = getuid();
      m_mailGid = getgid();
   }

   if ( !TestCA::Shared().Ok() )
   {
      m_error = TestCA::Shared().Error();
      return;
   }
   m_dir = MakeTempDir("dovecot");
   if ( m_dir.empty() )
   {
      m_error = "no directory for dovecot";
      return;
   }
   // dovecot's own users must get through to the sockets and the homes
   chmod(m_dir.c_str(), 0755);
   if ( !MakeDirs(m_dir + "/run", 0755) || !MakeDirs(m_dir + "/state", 0755) ||
        !MakeDirs(m_dir + "/home", 0755) || !MakeDirs(m_dir + "/users", 0755) )
   {
      Fail("cannot prepare the server directory");
      return;
   }
   for ( const auto& u : m_users )
      if ( !MakeHome(u.first) || !WritePassword(u.first, u.second) )
      {
         Fail("cannot make the home of " + u.first);
         return;
      }

   Start();
}

Dovecot::~Dovecot()
{
   if ( getpid() != m_owner )
      return;
   // The server goes first, or it would still write into the tree while that is being removed.
   Stop();
   RemoveTempDir(m_dir);
}

// m_error keeps the first reason, as later ones may only be consequences, but each one is printed.
void Dovecot::Fail(const std::string& what)
{
   if ( m_error.empty() )
      m_error = what;
   fprintf(stderr, "fixtures: dovecot: %s\n", what.c_str());
}

// Writes the complete file from m_options, m_ports and m_token, so Start must set the ports and
// the token before each call. False if our own user or group has no name, or if the file cannot be
// written.
bool Dovecot::WriteConfig()
{
   std::string internalUser = "dovecot", loginUser = "dovenull", internalGroup;
   std::string userSection;
   if ( geteuid() != 0 )
   {
      // a normal user can neither change to other users nor chroot
      const passwd *pw = getpwuid(getuid());
      const group *gr = getgrgid(getgid());
      if ( !pw || !gr )
         return false;
      internalUser = loginUser = pw->pw_name;
      internalGroup = gr->gr_name;
      userSection = "service imap-login {\n  chroot =\n}\n"
                    "service pop3-login {\n  chroot =\n}\n";
   }
   // a test that fails a login on purpose must not slow down the logins after it:
   // no delay, and no penalty kept for 127.0.0.1
   userSection += "service anvil {\n";
   if ( geteuid() != 0 )
      userSection += "  chroot =\n";
   // Dovecot does not create a listener with mode 0, and that is what switches the penalty off.
   userSection += "  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n";

   const std::string& d = m_dir;
   std::string conf;
   conf += "base_dir = " + d + "/run\n";
   conf += "state_dir = " + d + "/state\n";
   conf += "log_path = " + d + "/dovecot.log\n";
   conf += "listen = 127.0.0.1\n";
   conf += "protocols = imap pop3\n";
   conf += m_options.tls ? "ssl = yes\n" : "ssl = no\n";
   const bool own = !m_options.certFile.empty();
   // The '<' makes Dovecot read the value from the file; without it the path itself would be taken
   // as the certificate. Certificate and key come from the same source: a certFile of the test's
   // own needs its keyFile too.
   conf += "ssl_cert = <" + (own ? m_options.certFile : TestCA::Shared().CertFile()) + "\n";
   conf += "ssl_key = <" + (own ? m_options.keyFile : TestCA::Shared().KeyFile()) + "\n";
   // loopback counts as secure for dovecot anyway; say it
   conf += "disable_plaintext_auth = no\n";
   conf += "auth_mechanisms = plain login cram-md5\n";
   conf += "auth_verbose = yes\n";
   conf += "auth_failure_delay = 0\n";
   // Start finds its own server by this text in the first line of both protocols.
   conf += "login_greeting = " + m_token + " ready\n";
   conf += "default_internal_user = " + internalUser + "\n";
   conf += "default_login_user = " + loginUser + "\n";
   if ( !internalGroup.empty() )
      conf += "default_internal_group = " + internalGroup + "\n";
   // By default Dovecot refuses mail users with low uids, which would shut out the system account
   // that mail belongs to when we are root.
   conf += "first_valid_uid = 1\n";
   // These locations must match the paths that MboxFile and MaildirOf compute. LAYOUT=fs stores
   // the mailbox a/b as Maildir/a/b, while the default layout stores a.b as Maildir/.a.b.
   if ( !m_options.maildir )
      conf += "mail_location = mbox:~/mail:INBOX=~/mail/inbox\n";
   else if ( m_options.separator.empty() || m_options.separator == "/" )
      conf += "mail_location = maildir:~/Maildir:LAYOUT=fs\n";
   else
      conf += "mail_location = maildir:~/Maildir\n";
   if ( !m_options.separator.empty() )
      conf += "namespace inbox {\n  inbox = yes\n  separator = " + m_options.separator + "\n}\n";
   conf += "mail_max_userip_connections = 100\n";
   // %u is the login name, so each user has a password file and a home of their own, and a user
   // added later needs no reload. The uid and gid are the same for all.
   conf += "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " + d + "/users/%u\n}\n";
   conf += "userdb {\n  driver = static\n  args = uid=" + std::to_string(m_mailUid) +
           " gid=" + std::to_string(m_mailGid) + " home=" + d + "/home/%u\n}\n";
   const char *names[4] = { "imap", "imaps", "pop3", "pop3s" };
   // i = 0 writes imap-login with imap and imaps, i = 2 pop3-login with pop3 and pop3s. The names
   // are in the order of m_ports, and odd indexes are the TLS ports.
   for ( int i = 0; i < 4; i += 2 )
   {
      conf += std::string("service ") + names[i] + "-login {\n";
      for ( int j = i; j < i + 2; j++ )
      {
         conf += std::string("  inet_listener ") + names[j] + " {\n";
         conf += "    address = 127.0.0.1\n";
         conf += "    port = " + std::to_string(m_ports[j]) + "\n";
         if ( j % 2 )
            conf += "    ssl = yes\n";
         conf += "  }\n";
      }
      conf += "}\n";
   }
   conf += userSection;
   return WriteFileMode(ConfigFile(), conf, 0644);
}

bool Dovecot::WritePassword(const std::string& user, const std::string& password)
{
   // a file per user: dovecot reads a changed file at most once a second, but a new
   // file at once
   const std::string path = m_dir + "/users/" + user;
   if ( !WriteFileMode(path + ".new", user + ":{PLAIN}" + password + "\n", 0600) )
      return false;
   // as root, dovecot reads it as its own user
   if ( geteuid() == 0 )
   {
      const passwd *pw = getpwnam("dovecot");
      if ( !pw || !GiveTo(path + ".new", pw->pw_uid, pw->pw_gid) )
         return false;
   }
   // The rename comes last, after the owner is set, so Dovecot finds either the old file or a
   // complete new one that it can read.
   return rename((path + ".new").c_str(), path.c_str()) == 0;
}

// May be repeated, since directories that exist are fine; seeding calls it every time. It does not
// check the name, so callers do that first, through IsUserName.
bool Dovecot::MakeHome(const std::string& user)
{
   const std::string home = m_dir + "/home/" + user;
   return MakeDirs(home + "/mail", 0700) && GiveTo(home, m_mailUid, m_mailGid) &&
          GiveTo(home + "/mail", m_mailUid, m_mailGid);
}

// Makes up to five attempts, each with new ports, a new token and a new configuration. It succeeds
// when the IMAP and the POP3 port have both greeted with the token of this attempt. Only a port
// conflict leads to another attempt.
bool Dovecot::Start()
{
   const std::string dovecot = FindProgram("dovecot");
   if ( dovecot.empty() )
   {
      Fail("dovecot is not installed");
      return false;
   }

   std::string why;
   for ( int attempt = 0; attempt < 5; attempt++ )
   {
      m_token = MakeToken("dovecot");
      for ( int i = 0; i < 4; i++ )
      {
         int p;
         // FreePort lets go of a port at once, so the kernel may hand out the same one again; the
         // count looks at those already chosen in this round. A 0 from FreePort ends the loop,
         // which would otherwise spin.
         do
            p = FreePort();
         while ( p && std::count(m_ports, m_ports + i, p) );
         m_ports[i] = p;
      }
      if ( !WriteConfig() )
      {
         Fail("cannot write the configuration");
         return false;
      }

      // The log grows over the attempts, so this marks where the part of this one begins.
      const size_t logStart = LogSize();
      // -F keeps Dovecot in the foreground. Otherwise it would fork away, and m_pid would name a
      // process that ends at once.
      m_pid = Spawn({ dovecot, "-F", "-c", ConfigFile() }, {}, m_dir + "/dovecot.out");
      if ( !m_pid )
      {
         Fail("cannot start dovecot");
         return false;
      }
      if ( WaitForGreeting(m_pid, ImapPort(), m_token, 15000, &why) &&
           WaitForGreeting(m_pid, Pop3Port(), m_token, 5000, &why) )
         return true;

      StopProcess(m_pid, 3000);
      m_pid = 0;
      const std::string log = ReadLog(logStart) + ReadFile(m_dir + "/dovecot.out");
      // someone took a port between our look and dovecot's bind: try others
      if ( log.find("in use") == std::string::npos )
      {
         Fail("dovecot did not start: " + why + "\n" + Tail(log));
         return false;
      }
   }
   Fail("dovecot found no free ports: " + why);
   return false;
}

// May be called again, since m_pid is then 0. In a forked child the server belongs to the parent,
// so the child only forgets the pid.
void Dovecot::Stop()
{
   // dovecot takes a second to wind down its children; nothing it would still write
   // matters once we stop it
   if ( m_pid > 0 && getpid() == m_owner )
      StopProcess(m_pid, 300);
   m_pid = 0;
}

// Works while the server runs, because the password file is looked up by name at login. A ':'
// would end the password field and a line break would start another entry, so both are refused.
// The user is listed only after everything is in place.
bool Dovecot::AddUser(const std::string& name, const std::string& password)
{
   if ( !IsUserName(name) || password.find_first_of(":\r\n") != std::string::npos ||
        password.find('\0') != std::string::npos )
   {
      fprintf(stderr, "fixtures: dovecot: refused the user \"%s\"\n", name.c_str());
      return false;
   }
   for ( const auto& u : m_users )
      if ( u.first == name )
      {
         fprintf(stderr, "fixtures: dovecot: the user %s exists\n", name.c_str());
         return false;
      }
   if ( !MakeHome(name) || !WritePassword(name, password) )
      return false;
   m_users.push_back({ name, password });
   return true;
}

std::string Dovecot::MailDir(const std::string& user) const
{
   if ( !IsUserName(user) || m_dir.empty() )
      return std::string();
   return m_dir + "/home/" + user + "/mail";
}

// For "tester" and "lists/dev" this gives home/tester/mail/lists/dev below m_dir. An empty string
// means refused, and the other methods also use it as their check of mailbox names.
std::string Dovecot::MboxFile(const std::string& user, const std::string& mailbox) const
{
   const std::string dir = MailDir(user);
   if ( dir.empty() || mailbox.empty() )
      return std::string();
   // IMAP treats INBOX without regard to case, and the file name must match the INBOX setting in
   // mail_location.
   if ( strcasecmp(mailbox.c_str(), "INBOX") == 0 )
      return dir + "/inbox";

   // the name becomes a path under the mail directory and must stay there; a
   // component with a dot in front could also hide dovecot's index directory
   if ( mailbox.find_first_of(std::string("\r\n\0", 3)) != std::string::npos )
      return std::string();
   size_t start = 0;
   for ( ;; )
   {
      size_t end = mailbox.find('/', start);
      std::string part = mailbox.substr(start, end == std::string::npos ? end : end - start);
      // Refuses "../other" and "a/../b" for the dot, and "/etc", "a//b" and "a/" for an empty
      // part.
      if ( part.empty() || part[0] == '.' )
         return std::string();
      if ( end == std::string::npos )
         break;
      start = end + 1;
   }
   return dir + "/" + mailbox;
}

bool Dovecot::SeedMbox(const std::string& user, const std::string& mailbox, size_t count)
{
   // one count for INBOX however it is written: the file is the same
   const std::string tag =
      user + "/" + (strcasecmp(mailbox.c_str(), "INBOX") == 0 ? "INBOX" : mailbox);
   // Numbering continues over calls: seeding 3 and then 2 gives the messages 1 to 3 and 4 to 5, so
   // no Message-ID repeats in a mailbox. The counter moves on only after success.
   const size_t first = m_seeded[tag] + 1;
   if ( !AppendMbox(user, mailbox, count,
                    [&](size_t i) { return MakeTestMessage(first + i, tag); },
                    [&](size_t i) { return SEED_EPOCH + time_t(first + i) * 2221; }) )
      return false;
   m_seeded[tag] += count;
   return true;
}

// The arrival times start at SEED_EPOCH again with each call, one minute apart. These messages do
// not count in m_seeded.
bool Dovecot::SeedMbox(const std::string& user, const std::string& mailbox,
                       const std::vector<std::string>& messages)
{
   return AppendMbox(user, mailbox, messages.size(),
                     [&](size_t i) { return messages[i]; },
                     [&](size_t i) { return SEED_EPOCH + time_t(i) * 60; });
}

namespace
{

// one message in mbox form: the "From " line, LF line ends, "From " in the text quoted
void AppendMboxMessage(std::string& out, const std::string& msg, time_t arrival)
{
   out += "From seed@example.invalid " + FormatDate(arrival, false) + "\n";
   size_t pos = 0;
   while ( pos < msg.size() )
   {
      size_t nl = msg.find('\n', pos);
      size_t end = nl == std::string::npos ? msg.size() : nl;
      size_t len = end - pos;
      // Only a CR right before the line end is dropped; others belong to the text.
      if ( len > 0 && msg[end - 1] == '\r' )
         len--;
      // A reader would take such a line for the start of the next message. The space is part of
      // the test, so a "From: " header stays as it is.
      if ( msg.compare(pos, 5, "From ") == 0 )
         out += '>';
      out.append(msg, pos, len);
      out += '\n';
      // A last line without a newline has already been given one, so the empty line below really
      // is empty.
      pos = nl == std::string::npos ? msg.size() : nl + 1;
   }
   // the empty line that ends a message in an mbox
   out += '\n';
}

// dovecot writes an mbox under a dot-lock and an fcntl lock: take both
class MboxLock
{
public:
   // Takes the dot-lock first and then the fcntl lock; success shows as Fd() >= 0. It waits up to
   // 1000 times 10 ms, about 10 s, for the dot-lock, but without limit for the fcntl lock.
   explicit MboxLock(const std::string& path)
      : m_lock(path + ".lock")
   {
      for ( int i = 0; i < 1000; i++ )
      {
         // O_EXCL makes looking and creating one step, so only one process can get the lock file.
         int fd = open(m_lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
         if ( fd >= 0 )
         {
            close(fd);
            m_locked = true;
            break;
         }
         if ( errno != EEXIST )
            break;
         usleep(10000);
      }
      if ( !m_locked )
         return;
      m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if ( m_fd < 0 )
         return;
      // Start and length are 0, which locks the whole file however far it grows.
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      while ( fcntl(m_fd, F_SETLKW, &fl) != 0 )
         if ( errno != EINTR )
         {
            close(m_fd);
            m_fd = -1;
            return;
         }
   }

   ~MboxLock()
   {
      if ( m_fd >= 0 )
         close(m_fd);   // drops the fcntl lock
      // Only a lock file that we made ourselves is removed; after a timeout it belongs to someone
      // else.
      if ( m_locked )
         unlink(m_lock.c_str());
   }

   int Fd() const { return m_fd; }

private:
   std::string m_lock;
   bool m_locked = false;
   // Closing any descriptor of the mbox drops this process's fcntl lock, so nothing else here may
   // open and close the file while the lock is held.
   int m_fd = -1;
};

// write may take only a part, so this goes on until all is out. After a failure the part already
// written stays in the file.
bool WriteAll(int fd, const std::string& data)
{
   size_t done = 0;
   while ( done < data.size() )
   {
      ssize_t n = write(fd, data.data() + done, data.size() - done);
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         return false;
      done += n;
   }
   return true;
}

} // anonymous namespace

// Both forms of SeedMbox end here. 'message' and 'arrival' are called once for each index in
// order, so messages are made when needed and need not all be in memory.
bool Dovecot::AppendMbox(const std::string& user, const std::string& mailbox, size_t count,
                         const std::function<std::string(size_t)>& message,
                         const std::function<time_t(size_t)>& arrival)
{
   const std::string path = MboxFile(user, mailbox);
   if ( path.empty() )
   {
      fprintf(stderr, "fixtures: dovecot: refused the mailbox \"%s\" of \"%s\"\n",
              mailbox.c_str(), user.c_str());
      return false;
   }
   if ( !MakeHome(user) )
      return false;

   // the parents of a/b/c are directories, \Noselect for IMAP
   const std::string top = MailDir(user);
   // For the mailbox a/b/c this makes a and a/b below the mail directory, which MakeHome has just
   // ensured. Only new directories change their owner.
   for ( size_t pos = path.find('/', top.size() + 1); pos != std::string::npos;
         pos = path.find('/', pos + 1) )
   {
      const std::string dir = path.substr(0, pos);
      if ( mkdir(dir.c_str(), 0700) == 0 )
         GiveTo(dir, m_mailUid, m_mailGid);
      else if ( errno != EEXIST )
      {
         fprintf(stderr, "fixtures: dovecot: cannot make %s: %s\n", dir.c_str(),
                 strerror(errno));
         return false;
      }
   }

   // Held until we return, so Dovecot sees none of the messages before all are written.
   MboxLock lock(path);
   if ( lock.Fd() < 0 )
   {
      fprintf(stderr, "fixtures: dovecot: cannot lock %s: %s\n", path.c_str(), strerror(errno));
      return false;
   }
   // The lock may just have created the file, which as root would belong to root, and the mail
   // user could not open it.
   GiveTo(path, m_mailUid, m_mailGid);

   // what is there must end with the empty line before we add a "From " line
   std::string buf;
   struct stat st;
   if ( fstat(lock.Fd(), &st) == 0 && st.st_size > 0 )
   {
      // Looks at the last two bytes: after "x\n\n" nothing is missing, after "x\n" one newline and
      // after "x" two. Without the empty line a reader could take our "From " line for text of the
      // message before it.
      char end[2] = { 0, 0 };
      const off_t n = st.st_size >= 2 ? 2 : 1;
      if ( pread(lock.Fd(), end, n, st.st_size - n) == n )
      {
         if ( end[n - 1] != '\n' )
            buf = "\n\n";
         else if ( n == 2 && end[0] != '\n' )
            buf = "\n";
      }
   }

   for ( size_t i = 0; i < count; i++ )
   {
      AppendMboxMessage(buf, message(i), arrival(i));
      // Written out whenever more than 4 MiB have gathered, so a large mailbox does not fill the
      // memory.
      if ( buf.size() > (4 << 20) )
      {
         if ( !WriteAll(lock.Fd(), buf) )
            return false;
         buf.clear();
      }
   }
   if ( !WriteAll(lock.Fd(), buf) )
   {
      fprintf(stderr, "fixtures: dovecot: cannot write %s: %s\n", path.c_str(), strerror(errno));
      return false;
   }
   return true;
}

// The mailbox "lists/dev" with the separator "/" is Maildir/lists/dev, and "lists.dev" with "." is
// Maildir/.lists.dev. With any separator but "/" a name with a slash is refused, as it would lead
// to a nested directory that this layout does not use. Empty also when the server was set up for
// mbox.
std::string Dovecot::MaildirOf(const std::string& user, const std::string& mailbox) const
{
   if ( !m_options.maildir || !IsUserName(user) || m_dir.empty() )
      return std::string();
   const std::string top = m_dir + "/home/" + user + "/Maildir";
   if ( strcasecmp(mailbox.c_str(), "INBOX") == 0 )
      return top;
   // checked as the mbox names are: the same rules keep it below the directory
   if ( MboxFile(user, mailbox).empty() )
      return std::string();
   const std::string sep = m_options.separator.empty() ? "/" : m_options.separator;
   if ( sep == "/" )
      return top + "/" + mailbox;
   if ( mailbox.find('/') != std::string::npos )
      return std::string();
   return top + "/." + mailbox;
}

bool Dovecot::SeedMaildir(const std::string& user, const std::string& mailbox,
                          const std::vector<std::string>& messages,
                          const std::vector<std::string>& flags)
{
   const std::string dir = MaildirOf(user, mailbox);
   if ( dir.empty() || !MakeHome(user) )
   {
      fprintf(stderr, "fixtures: dovecot: refused the maildir \"%s\" of \"%s\"\n",
              mailbox.c_str(), user.c_str());
      return false;
   }
   const std::string home = m_dir + "/home/" + user;
   // Makes the directories between the home and the mailbox. The first round yields the home
   // itself and is skipped, and the mailbox directory is left to the next loop. An mkdir that
   // fails here shows up there as well.
   for ( size_t pos = home.size(); pos != std::string::npos; pos = dir.find('/', pos + 1) )
   {
      const std::string part = dir.substr(0, pos);
      if ( part.size() <= home.size() )
         continue;
      if ( mkdir(part.c_str(), 0700) == 0 )
         GiveTo(part, m_mailUid, m_mailGid);
   }
   for ( const char *sub : { "", "/cur", "/new", "/tmp" } )
   {
      const std::string d = dir + sub;
      if ( mkdir(d.c_str(), 0700) == 0 )
         GiveTo(d, m_mailUid, m_mailGid);
      else if ( errno != EEXIST )
      {
         fprintf(stderr, "fixtures: dovecot: cannot make %s: %s\n", d.c_str(), strerror(errno));
         return false;
      }
   }
   // names that sort in the order given, so that the UIDs follow it
   static unsigned long s_serial = 0;
   for ( size_t i = 0; i < messages.size(); i++ )
   {
      char base[96];
      // The first number rises by one per message and gives the order; the serial keeps names
      // unique when a later call starts from the same epoch. With pid 4711 the first is
      // "1704067200.M000001P4711.seed".
      snprintf(base, sizeof(base), "%lu.M%06luP%d.seed", (unsigned long)(SEED_EPOCH + i),
               ++s_serial, int(getpid()));
      const std::string tmp = dir + "/tmp/" + base;
      // What follows ":2," are the flags, such as S for seen; messages beyond the end of 'flags'
      // get none. They go to cur because names in new carry no flags. The file is complete in tmp
      // before the rename makes it visible.
      const std::string fin = dir + "/cur/" + base + ":2," + (i < flags.size() ? flags[i] : "");
      if ( !WriteFileMode(tmp, messages[i], 0600) || !GiveTo(tmp, m_mailUid, m_mailGid) ||
           rename(tmp.c_str(), fin.c_str()) != 0 )
         return false;
   }
   return true;
}

// Lets Dovecot store the message itself, so this works for mbox and maildir alike. MboxFile serves
// only to check the names here.
bool Dovecot::Deliver(const std::string& user, const std::string& mailbox,
                      const std::string& raw)
{
   if ( MboxFile(user, mailbox).empty() )
   {
      fprintf(stderr, "fixtures: dovecot: refused the mailbox \"%s\"\n", mailbox.c_str());
      return false;
   }
   std::string out;
   if ( Doveadm({ "save", "-u", user, "-m", mailbox }, &out, raw) == 0 )
      return true;
   // a new mailbox first
   std::string out2;
   // The result is not checked, since the second save decides; the output is kept for the error
   // message if that fails too.
   Doveadm({ "mailbox", "create", "-u", user, mailbox }, &out2);
   out.clear();
   if ( Doveadm({ "save", "-u", user, "-m", mailbox }, &out, raw) == 0 )
      return true;
   fprintf(stderr, "fixtures: dovecot: doveadm save failed: %s%s\n", out2.c_str(), out.c_str());
   return false;
}

// -c selects the configuration of this server; without it doveadm would turn to the one installed
// on the system. Returns what Run returns.
int Dovecot::Doveadm(const std::vector<std::string>& args, std::string *out,
                     const std::string& input)
{
   std::vector<std::string> argv = { FindProgram("doveadm"), "-c", ConfigFile() };
   argv.insert(argv.end(), args.begin(), args.end());
   RunOptions options;
   options.input = input;
   options.mergeStderr = true;
   return Run(argv, out, options);
}

std::string Dovecot::ReadLog(size_t from) const
{
   std::string log = ReadFile(LogFile());
   return from < log.size() ? log.substr(from) : std::string();
}

// Taken before an action and then passed to ReadLog, it limits the log to what the action caused.
// Without a log file it is 0, which means from the start.
size_t Dovecot::LogSize() const
{
   struct stat st;
   return stat(LogFile().c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

// ----------------------------------------------------------------------------
// GpgHome
// ----------------------------------------------------------------------------

GpgHome& GpgHome::Shared()
{
   static GpgHome s_gpg;
   return s_gpg;
}

GpgHome::GpgHome(const std::string& uid)
   : m_uid(uid), m_owner(getpid())
{
   m_home = MakeTempDir("gpg", true);
   if ( m_home.empty() )
   {
      m_error = "no directory for gpg";
      return;
   }
   // Must come before the first gpg call, since making a key starts the agent.
   WatchGpgHome(m_home, true);

   std::string out;
   if ( Gpg({ "--passphrase", "", "--quick-gen-key", uid, "future-default", "default",
              "never" }, &out, std::string()) != 0 )
   {
      m_error = "gpg could not make a key: " + Tail(out);
      return;
   }
   out.clear();
   if ( Gpg({ "--with-colons", "--list-secret-keys" }, &out) == 0 )
   {
      // the first fpr line after sec is the primary key's
      size_t pos = out.find("\nfpr:");
      // "fpr:" counts only at the start of a line, be it the first line or after a newline, which
      // pos++ steps over.
      if ( out.compare(0, 4, "fpr:") == 0 )
         pos = 0;
      else if ( pos != std::string::npos )
         pos++;
      if ( pos != std::string::npos )
      {
         size_t end = out.find('\n', pos);
         std::string line = out.substr(pos, end == std::string::npos ? end : end - pos);
         std::vector<std::string> fields;
         size_t s = 0;
         for ( ;; )
         {
            size_t c = line.find(':', s);
            fields.push_back(line.substr(s, c == std::string::npos ? c : c - s));
            if ( c == std::string::npos )
               break;
            s = c + 1;
         }
         // The fingerprint is the tenth field: "fpr:::::::::ABCD:" splits into "fpr", eight empty
         // fields and "ABCD" at index 9.
         if ( fields.size() > 9 )
            m_fpr = fields[9];
      }
   }
   // A version 4 fingerprint has 40 hex digits. The test also catches a listing that failed or had
   // no fpr line, since m_fpr is then still empty.
   if ( m_fpr.size() != 40 )
      m_error = "gpg made no key that it lists: " + Tail(out);
}

GpgHome::~GpgHome()
{
   if ( getpid() != m_owner || m_home.empty() )
      return;
   // gpgconf reaches the agent through the home, so this comes before the directory goes. The
   // watchdog is told only afterwards, so it still knows of the agent if we die in between.
   Run({ "gpgconf", "--homedir", m_home, "--kill", "all" });
   WatchGpgHome(m_home, false);
   RemoveTempDir(m_home);
}

// The long key id is the last 16 of the 40 digits. After a failure the fingerprint may be shorter,
// and it is then returned unchanged.
std::string GpgHome::KeyId() const
{
   return m_fpr.size() > 16 ? m_fpr.substr(m_fpr.size() - 16) : m_fpr;
}

// stderr is merged into *out, so warnings may stand between the lines of a listing. Callers should
// search for the line they need, as the constructor does, and not rely on its position.
int GpgHome::Gpg(const std::vector<std::string>& args, std::string *out,
                 const std::string& input)
{
   std::vector<std::string> argv = { "gpg", "--batch", "--homedir", m_home };
   argv.insert(argv.end(), args.begin(), args.end());
   RunOptions options;
   options.input = input;
   options.mergeStderr = true;
   return Run(argv, out, options);
}

} // namespace zmtest
