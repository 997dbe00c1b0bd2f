// Real servers for the server tests, each from a private temp directory on 127.0.0.1.
// How a test uses them (ctest runs every test in a process of its own):
//   auto& dc = zmtest::Dovecot::Shared();        // started on first use, stopped at exit
//   ASSERT_TRUE(dc.Ok()) << dc.Error();
//   dc.AddUser("me", "pw");                      // a user of the test's own keeps it apart
//   dc.SeedMbox("me", "INBOX", 20);              // MakeTestMessage(1..20, "me/INBOX")
//   dc.SeedMbox("me", "lists/zm", {raw});        // "lists" is a \Noselect parent
//   dc.Deliver("me", "INBOX", raw);              // through doveadm, the server running
//   zmtest::TrustedTestCA trust;                 // SSL_CERT_FILE = the test CA, for c-client
//   then "{localhost:<dc.ImapPort()>/imap/notls}INBOX" (Imaps/Pop3/Pop3s ports alike);
//   dc.ReadLog(mark) is what dovecot logged since mark = dc.LogSize().
//   zmtest::SmtpOptions o; o.starttls = o.auth = true; o.rejectRecipients = {"bad@x"};
//   zmtest::SmtpServer smtp(o);                  // per test, ~0.2 s; Received() has each
//                                                // message's envelope and exact DATA bytes
//   auto& news = zmtest::NntpServer::Shared();   // groups local.test and local.misc
//   news.CreateGroup("local.new"); news.Post(article) -> Message-ID; news.Articles(group)
//   auto& gpg = zmtest::GpgHome::Shared();       // Home(), Fingerprint(), KeyId(), Uid()
// A crashed test program leaves nothing behind: a watchdog stops the servers and removes
// the directories. Not thread-safe: use them from the test's own thread.
#ifndef ZMTEST_FIXTURES_H
#define ZMTEST_FIXTURES_H

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zmtest
{

// ----------------------------------------------------------------------------
// child programs
// ----------------------------------------------------------------------------

struct RunOptions
{
   std::string input;               // written to the program's stdin
   std::vector<std::string> env;    // "NAME=value" added to (or replacing in) the environment
   int timeoutSeconds = 60;         // killed after this
   bool mergeStderr = false;        // stderr goes to the output too (else to ours)
};

/// Runs a program (no shell) and returns its exit status; -1 if it could not run, was
/// killed or timed out. Its stdout goes to *out when given.
int Run(const std::vector<std::string>& argv, std::string *out = nullptr,
        const RunOptions& options = RunOptions());

/// The system's Python, the one that has aiosmtpd and the standard clients.
const char *SystemPython();

/// Runs a Python script text with arguments (sys.argv[1:]) in the system's Python,
/// warnings off; stdout and stderr go to *out.
int RunPython(const std::string& script, const std::vector<std::string>& args,
              std::string *out, int timeoutSeconds = 120);

/// The full path of a program found in PATH or the system directories; empty if none.
std::string FindProgram(const std::string& name);

/// A port on 127.0.0.1 that was free a moment ago.
int FreePort();

// ----------------------------------------------------------------------------
// test messages
// ----------------------------------------------------------------------------

/// Message number n (from 1) of a generated set: varied senders, subjects, sizes, some
/// multipart; LF line ends; Message-ID "<n.TAG@seed.example.invalid>" with TAG made of
/// tag's characters that are allowed there.
std::string MakeTestMessage(size_t n, const std::string& tag);

// ----------------------------------------------------------------------------
// certificates
// ----------------------------------------------------------------------------

/// A throw-away CA and a server certificate for localhost and 127.0.0.1, made once per
/// test program.
class TestCA
{
public:
   static TestCA& Shared();

   bool Ok() const { return m_error.empty(); }
   const std::string& Error() const { return m_error; }

   std::string CaFile() const { return m_dir + "/ca.crt"; }
   std::string CertFile() const { return m_dir + "/server.crt"; }
   std::string KeyFile() const { return m_dir + "/server.key"; }

   ~TestCA();

private:
   TestCA();

   std::string m_dir, m_error;
   pid_t m_owner;
};

/// Points SSL_CERT_FILE at the test CA for its lifetime, so that OpenSSL (c-client's
/// included) trusts the test servers and nothing else.
class TrustedTestCA
{
public:
   TrustedTestCA();
   ~TrustedTestCA();

private:
   bool m_had;
   std::string m_old;
};

// ----------------------------------------------------------------------------
// dovecot
// ----------------------------------------------------------------------------

/// What a dovecot of a test's own serves in place of the test CA's certificate.
struct DovecotOptions
{
   std::string certFile;   // PEM: the server's certificate and the chain it sends after it
   std::string keyFile;
   /// The hierarchy separator of the mailbox names; empty keeps dovecot's "/".
   std::string separator;
   /// Mail in maildirs under home/USER/Maildir in place of mbox files: one directory
   /// a mailbox, which may hold messages and children at once; with the "/"
   /// separator in directories nested as the names are, else in Maildir++ form.
   bool maildir = false;
   /// STARTTLS on the plain ports and the two TLS ports; off, the server speaks
   /// in clear alone.
   bool tls = true;
};

/// dovecot with IMAP and POP3: STARTTLS on the plain ports, TLS on the other two,
/// users in a {PLAIN} password file, mail in mbox files under home/USER/mail.
class Dovecot
{
public:
   static Dovecot& Shared();

   /// Starts a new instance with the users "tester" ("s3cret") and "other" ("0ther pw").
   Dovecot();
   explicit Dovecot(const DovecotOptions& options);
   ~Dovecot();
   Dovecot(const Dovecot&) = delete;
   Dovecot& operator=(const Dovecot&) = delete;

   bool Ok() const { return m_pid > 0 && m_error.empty(); }
   const std::string& Error() const { return m_error; }
   bool Running() const { return m_pid > 0; }
   /// Stops the server (the destructor does it too).
   void Stop();
   /// The master process, leader of the server's process group (to stop it, say).
   pid_t Pid() const { return m_pid; }

   std::string Host() const { return "localhost"; }
   std::string Address() const { return "127.0.0.1"; }
   int ImapPort() const { return m_ports[0]; }
   int ImapsPort() const { return m_ports[1]; }
   int Pop3Port() const { return m_ports[2]; }
   int Pop3sPort() const { return m_ports[3]; }

   const std::string& User() const { return m_users.front().first; }
   const std::string& Password() const { return m_users.front().second; }
   /// Name and password of every user.
   const std::vector<std::pair<std::string, std::string>>& Users() const { return m_users; }
   /// Adds a user (letters, digits, ".", "_", "-"; a password without ":" or line ends).
   bool AddUser(const std::string& name, const std::string& password);

   std::string CaFile() const { return TestCA::Shared().CaFile(); }
   std::string Dir() const { return m_dir; }
   std::string ConfigFile() const { return m_dir + "/dovecot.conf"; }
   std::string LogFile() const { return m_dir + "/dovecot.log"; }
   /// The user's mail directory and the file of one of his mailboxes ("INBOX" is
   /// "inbox" in it, "a/b" is a file b in a directory a); empty for a bad name.
   std::string MailDir(const std::string& user) const;
   std::string MboxFile(const std::string& user, const std::string& mailbox) const;

   /// Appends generated messages (MakeTestMessage(k, user + "/" + mailbox), k counting on
   /// from earlier seeding) or the messages given, creating the mailbox and its parent
   /// directories. Writes the file directly, locked as dovecot locks it, so this works
   /// before the server starts and while it runs. Lines are stored with LF and a body line
   /// beginning with "From " gets a ">" in front, as mbox wants.
   bool SeedMbox(const std::string& user, const std::string& mailbox, size_t count);
   bool SeedMbox(const std::string& user, const std::string& mailbox,
                 const std::vector<std::string>& messages);
   /// With the maildir option: makes the mailbox (and its parents' directories,
   /// which stay \Noselect unless made themselves) and puts the messages in it,
   /// each with its maildir flag letters ("S" seen, "F" flagged, "R" answered, "D"
   /// draft, "T" deleted; flags may be shorter than messages). Works while the
   /// server runs: new files are found at the next look.
   bool SeedMaildir(const std::string& user, const std::string& mailbox,
                    const std::vector<std::string>& messages,
                    const std::vector<std::string>& flags = {});
   /// The directory of a mailbox with the maildir option, empty for a bad name.
   std::string MaildirOf(const std::string& user, const std::string& mailbox) const;
   /// Saves one message through doveadm (the server must run); creates the mailbox.
   bool Deliver(const std::string& user, const std::string& mailbox, const std::string& raw);
   /// Runs doveadm with this server's configuration.
   int Doveadm(const std::vector<std::string>& args, std::string *out = nullptr,
               const std::string& input = std::string());

   /// The server's log from byte offset 'from' on; LogSize() marks the present end.
   std::string ReadLog(size_t from = 0) const;
   size_t LogSize() const;

private:
   bool Start();
   bool WriteConfig();
   bool WritePassword(const std::string& user, const std::string& password);
   bool MakeHome(const std::string& user);
   bool AppendMbox(const std::string& user, const std::string& mailbox, size_t count,
                   const std::function<std::string(size_t)>& message,
                   const std::function<time_t(size_t)>& arrival);
   void Fail(const std::string& what);

   std::string m_dir, m_error, m_token;
   DovecotOptions m_options;
   std::vector<std::pair<std::string, std::string>> m_users;
   std::map<std::string, size_t> m_seeded;
   int m_ports[4] = { 0, 0, 0, 0 };
   pid_t m_pid = 0;
   pid_t m_owner;
   uid_t m_mailUid;
   gid_t m_mailGid;
};

// ----------------------------------------------------------------------------
// SMTP
// ----------------------------------------------------------------------------

struct SmtpOptions
{
   bool starttls = false;        // offer STARTTLS
   bool implicitTls = false;     // TLS from the first byte (the port speaks only TLS)
   bool requireTls = false;      // refuse MAIL before STARTTLS
   bool auth = false;            // AUTH PLAIN LOGIN with login/password, required for MAIL
   bool authRequireTls = true;   // AUTH only after STARTTLS
   std::string login = "tester";
   std::string password = "s3cret";
   std::vector<std::string> rejectRecipients;   // RCPT TO these gets 550
   bool holdData = false;        // DATA is stored at once but answered only after ReleaseData()
};

/// One message the server accepted.
struct SmtpMessage
{
   std::string from;
   std::vector<std::string> rcpts;
   std::vector<std::string> options;   // MAIL FROM parameters, e.g. "BODY=8BITMIME"
   bool tls = false;
   std::string authLogin;              // empty without AUTH
   std::string raw;                    // the DATA bytes as sent, dot-unstuffed
};

/// An SMTP server (aiosmtpd) that keeps every message it accepts, byte for byte.
class SmtpServer
{
public:
   explicit SmtpServer(const SmtpOptions& options = SmtpOptions());
   ~SmtpServer();
   SmtpServer(const SmtpServer&) = delete;
   SmtpServer& operator=(const SmtpServer&) = delete;

   bool Ok() const { return m_pid > 0 && m_error.empty(); }
   const std::string& Error() const { return m_error; }
   void Stop();
   pid_t Pid() const { return m_pid; }
   const std::string& Dir() const { return m_dir; }

   std::string Host() const { return "localhost"; }
   int Port() const { return m_port; }
   const SmtpOptions& Options() const { return m_options; }

   /// The messages received so far, in order.
   std::vector<SmtpMessage> Received() const;
   /// Every byte each client connection sent (commands and DATA, before any
   /// unstuffing), one string per connection in order.
   std::vector<std::string> Sessions() const;
   /// Forgets both.
   void Clear();
   /// Lets the held DATA replies go (holdData), now and from now on.
   void ReleaseData();
   /// What the server wrote to stderr.
   std::string ReadLog() const;

private:
   SmtpOptions m_options;
   std::string m_dir, m_error;
   int m_port = 0;
   pid_t m_pid = 0;
   pid_t m_owner;
};

// ----------------------------------------------------------------------------
// NNTP
// ----------------------------------------------------------------------------

struct NntpOptions
{
   bool auth = false;            // reading needs no login, posting needs AUTHINFO
   std::string login = "tester";
   std::string password = "s3cret";
   std::vector<std::string> groups = { "local.test", "local.misc" };
};

struct NntpArticle
{
   long number = 0;
   std::string raw;              // CRLF line ends, dot-unstuffed
};

/// An NNTP server with local groups to read and post to: INN as root; a small server of
/// our own otherwise. STARTTLS works with the test CA.
class NntpServer
{
public:
   static NntpServer& Shared();

   explicit NntpServer(const NntpOptions& options = NntpOptions());
   ~NntpServer();
   NntpServer(const NntpServer&) = delete;
   NntpServer& operator=(const NntpServer&) = delete;

   bool Ok() const { return m_pid > 0 && m_error.empty(); }
   const std::string& Error() const { return m_error; }
   void Stop();
   pid_t Pid() const { return m_pid; }
   const std::string& Dir() const { return m_dir; }
   /// True when our own server stands in for INN (also when ZM_NNTP_FALLBACK is set).
   bool IsFallback() const { return m_fallback; }

   std::string Host() const { return "localhost"; }
   int Port() const { return m_port; }
   const NntpOptions& Options() const { return m_options; }

   bool CreateGroup(const std::string& name);
   /// Posts an article (LF or CRLF lines) and returns its Message-ID, empty on failure
   /// (then LastError() has the server's answer).
   std::string Post(const std::string& article);
   /// Every article of a group, by number.
   std::vector<NntpArticle> Articles(const std::string& group);
   /// One article by Message-ID, empty if there is none.
   std::string Article(const std::string& messageId);

   const std::string& LastError() const { return m_lastError; }

   std::string ReadLog() const;

private:
   bool StartInn();
   bool StartFallback();

   NntpOptions m_options;
   std::string m_dir, m_error, m_token, m_lastError;
   int m_port = 0;
   pid_t m_pid = 0;
   pid_t m_owner;
   bool m_fallback = false;
};

// ----------------------------------------------------------------------------
// gpg
// ----------------------------------------------------------------------------

/// A private gpg home with one secret key without a passphrase (ed25519).
class GpgHome
{
public:
   static GpgHome& Shared();

   explicit GpgHome(const std::string& uid = "Zelmarin Tester <tester@example.invalid>");
   ~GpgHome();
   GpgHome(const GpgHome&) = delete;
   GpgHome& operator=(const GpgHome&) = delete;

   bool Ok() const { return m_error.empty(); }
   const std::string& Error() const { return m_error; }

   /// Short enough for the agent's socket paths.
   const std::string& Home() const { return m_home; }
   const std::string& Fingerprint() const { return m_fpr; }
   /// The long key id: the last 16 digits of the fingerprint.
   std::string KeyId() const;
   const std::string& Uid() const { return m_uid; }

   /// Runs gpg --batch --homedir Home() with the arguments.
   int Gpg(const std::vector<std::string>& args, std::string *out = nullptr,
           const std::string& input = std::string());

private:
   std::string m_home, m_fpr, m_uid, m_error;
   pid_t m_owner;
};

} // namespace zmtest

#endif // ZMTEST_FIXTURES_H
