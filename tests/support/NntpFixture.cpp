/*
 * Runs a local NNTP server for the tests and talks to it as a client. The constructor checks the
 * options, makes a directory and starts either innd, with a configuration written from scratch, or
 * a Python server; both leave the process in m_pid and the port in m_port. Post, Articles and
 * Article each open their own short Session on that port, so no connection outlives a call.
 * m_fallback records which server runs, and stopping, group creation and log reading branch on it.
 * Failures at start are kept in m_error, those of Post in m_lastError.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "FixtureUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zmtest
{

using namespace fixture;

namespace
{

const char *INN_BIN = "/usr/lib/news/bin";

// An accepted name becomes a line of the group list or of innd's active file, so spaces, line
// breaks and capitals are refused. Empty components are refused too: "test.a" passes, while
// ".test", "test." and "test..a" fail.
bool IsGroupName(const std::string& name)
{
   if ( name.empty() || name.size() > 200 || name[0] == '.' || name.back() == '.' ||
        name.find("..") != std::string::npos )
      return false;
   // The casts matter: islower and isdigit are undefined for negative values, which bytes above
   // 127 are where char is signed.
   for ( char c : name )
      if ( !islower((unsigned char)c) && !isdigit((unsigned char)c) && !strchr(".+-_", c) )
         return false;
   return true;
}

// Returns an empty string on success and the reason otherwise, so callers test for emptiness.
std::string ChownTree(const std::string& dir, uid_t uid, gid_t gid)
{
   std::string out;
   if ( Run({ "chown", "-R", std::to_string(uid) + ":" + std::to_string(gid), dir }, &out) != 0 )
      return "chown failed: " + out;
   return std::string();
}

// A client session: greeting read, MODE READER sent, logged in when asked to.
class Session
{
public:
   bool Open(int port, const NntpOptions& options, bool login, std::string *error)
   {
      std::string line;
      // Both 200 and 201 pass, since just the first digit counts. An empty line fails the
      // comparison, so a server that closes at once is reported here too.
      if ( !m_c.Connect(port) || !m_c.ReadLine(&line) || line.compare(0, 1, "2") != 0 )
      {
         *error = "no greeting: " + line;
         return false;
      }
      // innd hands a connection over to nnrpd on this command, and the reader commands used below
      // need that. The answer is not checked; a refusal shows at the next command.
      Command("MODE READER", &line);
      if ( login && options.auth )
      {
         // The server may answer 281 straight after the user name, and then no password is sent.
         // After a 381 the PASS answer replaces the text in line, so the last comparison judges
         // whichever answer came last: USER, 381, PASS, 281 succeeds, and a 481 at either step
         // fails.
         if ( !Command("AUTHINFO USER " + options.login, &line) ||
              (line.compare(0, 3, "381") == 0 &&
               !Command("AUTHINFO PASS " + options.password, &line)) ||
              line.compare(0, 3, "281") != 0 )
         {
            *error = "login refused: " + line;
            return false;
         }
      }
      return true;
   }

   // True means only that an answer line arrived, not that the server agreed, so callers compare
   // the code at its start. Clearing the reply first keeps an older answer from being reported
   // when the send fails.
   bool Command(const std::string& cmd, std::string *reply)
   {
      reply->clear();
      return m_c.Send(cmd + "\r\n") && m_c.ReadLine(reply);
   }

   // the body of a multi-line answer, dot-unstuffed, CRLF line ends
   bool ReadBlock(std::string *text)
   {
      // Text is appended, not replaced, so callers pass an empty string. If the connection ends
      // before the lone dot, the result is false and the part read so far stays in the text.
      std::string line;
      while ( m_c.ReadLine(&line) )
      {
         // The end mark is tested before unstuffing: a text line of one dot arrives as ".." and
         // becomes "." only afterwards.
         if ( line == "." )
            return true;
         if ( line.compare(0, 2, "..") == 0 )
            line.erase(0, 1);
         *text += line + "\r\n";
      }
      return false;
   }

   // The data goes out unchanged, with no CRLF added, as the article after a 340 answer needs.
   bool Send(const std::string& data) { return m_c.Send(data); }
   bool ReadLine(std::string *line) { return m_c.ReadLine(line); }

   // Sessions are locals in their callers, so QUIT is sent on early returns as well. Waiting for
   // the answer lets the server finish its side before the connection is dropped.
   ~Session()
   {
      std::string line;
      Command("QUIT", &line);
   }

private:
   LineClient m_c;
};

} // anonymous namespace

NntpServer& NntpServer::Shared()
{
   // Built at the first call and kept until the program exits, so tests that use it see each
   // other's groups and articles.
   static NntpServer s_server;
   return s_server;
}

NntpServer::NntpServer(const NntpOptions& options)
   : m_options(options), m_owner(getpid())
{
   // Names are checked before anything is created, so a bad one leaves no directory or process
   // behind.
   for ( const auto& g : options.groups )
      if ( !IsGroupName(g) )
      {
         m_error = "not a group name: " + g;
         return;
      }
   // Both kinds of server are given the test certificate, so without it there is no point in going
   // on.
   if ( !TestCA::Shared().Ok() )
   {
      m_error = TestCA::Shared().Error();
      return;
   }
   m_dir = MakeTempDir("nntp");
   if ( m_dir.empty() )
   {
      m_error = "no directory for the NNTP server";
      return;
   }
   chmod(m_dir.c_str(), 0755);

   // innd runs only as root (it becomes news itself) or as news
   const passwd *news = getpwnam("news");
   // Setting ZM_NNTP_FALLBACK to any value, even an empty one, forces the Python server. Otherwise
   // innd needs a news user, a process that is root or news, and an executable binary; if one is
   // lacking, the Python server is used.
   const bool inn = !getenv("ZM_NNTP_FALLBACK") && news &&
                    (geteuid() == 0 || geteuid() == news->pw_uid) &&
                    access((std::string(INN_BIN) + "/innd").c_str(), X_OK) == 0;
   // The choice is final: an innd that fails to start is reported as an error and is not replaced
   // by the Python server.
   if ( inn ? StartInn() : StartFallback() )
      return;
   if ( m_error.empty() )
      m_error = "the NNTP server did not start";
   fprintf(stderr, "fixtures: nntp: %s\n", m_error.c_str());
}

NntpServer::~NntpServer()
{
   // A forked child inherits a copy of this object. Without the check its destructor would stop
   // the parent's server and delete the directory under it.
   if ( getpid() != m_owner )
      return;
   Stop();
   RemoveTempDir(m_dir);
}

void NntpServer::Stop()
{
   if ( m_pid > 0 && getpid() == m_owner )
   {
      // innd takes two seconds to notice SIGTERM; its directory goes anyway, and its
      // nnrpd children (one per client still connected) share its process group
      StopProcess(m_pid, m_fallback ? 2000 : 200);
   }
   // Clearing the pid makes a second Stop do nothing, so the destructor may follow an explicit
   // call.
   m_pid = 0;
}

bool NntpServer::StartInn()
{
   // The constructor takes this path only when the news user exists, so the result is not null
   // here. The ids are copied because later getpwnam calls may reuse the same storage.
   const passwd *news = getpwnam("news");
   const uid_t uid = news->pw_uid;
   const gid_t gid = news->pw_gid;
   const std::string d = m_dir;
   for ( const char *sub : { "etc", "db", "run", "log", "tmp", "http", "spool/articles",
                             "spool/overview", "spool/incoming", "spool/outgoing" } )
      if ( !MakeDirs(d + "/" + sub, 0755) )
      {
         m_error = "cannot make the news directories";
         return false;
      }

   const TestCA& ca = TestCA::Shared();
   // From here on ok chains the writes: after the first failure the later ones are skipped, and
   // one check further down reports it. The key has mode 0600 and is still readable by innd
   // because ChownTree gives the whole tree to news before the start.
   bool ok = WriteFileMode(d + "/etc/cert.pem", ReadFile(ca.CertFile()), 0644) &&
             WriteFileMode(d + "/etc/key.pem", ReadFile(ca.KeyFile()), 0600);

   // an empty incoming.conf: Debian's lists localhost as a feeding peer, and a reader
   // from 127.0.0.1 would then land in transit mode
   ok = ok && WriteFileMode(d + "/etc/newsfeeds", "ME:*::\n", 0644) &&
        WriteFileMode(d + "/etc/incoming.conf", "", 0644) &&
        WriteFileMode(d + "/etc/storage.conf",
                      "method tradspool {\n  newsgroups: *\n  class: 0\n}\n", 0644);

   std::string readers =
      "auth \"local\" {\n  hosts: \"127.0.0.1, localhost, ::1, stdin\"\n"
      "  default: \"<local>\"\n}\n";
   if ( m_options.auth )
   {
      std::string hash;
      RunOptions input;
      input.input = m_options.password + "\n";
      if ( Run({ "openssl", "passwd", "-6", "-stdin" }, &hash, input) != 0 || hash.empty() )
      {
         m_error = "cannot hash the news password";
         return false;
      }
      // The output ends in a line break, which would split the "login:hash" line in two.
      hash.erase(hash.find_last_not_of("\r\n") + 1);
      ok = ok && WriteFileMode(d + "/etc/newsusers", m_options.login + ":" + hash + "\n",
                               0600);
      // With a login required, a plain local connection may only read (R), and the named user may
      // also post (P) and post approved articles (A). That is why Post logs in and the reading
      // methods do not.
      readers += "auth \"users\" {\n  hosts: \"127.0.0.1, localhost, ::1\"\n"
                 "  auth: \"ckpasswd -f " + d + "/etc/newsusers\"\n}\n"
                 "access \"local\" {\n  users: \"<local>\"\n  newsgroups: \"*\"\n"
                 "  access: R\n}\n"
                 "access \"users\" {\n  users: \"" + m_options.login + "\"\n"
                 "  newsgroups: \"*\"\n  access: RPA\n}\n";
   }
   else
   {
      readers += "access \"local\" {\n  users: \"<local>\"\n  newsgroups: \"*\"\n"
                 "  access: RPA\n}\n";
   }
   ok = ok && WriteFileMode(d + "/etc/readers.conf", readers, 0644);

   // The fields are name, highest number, lowest number and flag. High 0 below low 1 marks an
   // empty group, so its first article gets number 1; "n" forbids local posting and "y" allows it.
   std::string active = "control 0000000000 0000000001 n\n"
                        "control.cancel 0000000000 0000000001 n\n"
                        "junk 0000000000 0000000001 n\n";
   for ( const auto& g : m_options.groups )
      active += g + " 0000000000 0000000001 y\n";
   ok = ok && WriteFileMode(d + "/db/active", active, 0644) &&
        WriteFileMode(d + "/db/history", "", 0644);
   if ( !ok )
   {
      m_error = "cannot write the news configuration";
      return false;
   }

   const std::string innconf = "INNCONF=" + d + "/etc/inn.conf";
   std::string why;
   // FreePort can only tell that a port is free at that moment; another process may take it before
   // innd binds. A failed bind is therefore tried again with a new port, up to five times.
   for ( int attempt = 0; attempt < 5; attempt++ )
   {
      // The counter is shared by all servers of this process and the pid separates processes, so
      // each attempt gets its own token and cannot mistake an earlier server's greeting for its
      // own.
      static unsigned s_count = 0;
      m_token = "zm-nntp-" + std::to_string(getpid()) + "-" + std::to_string(++s_count);
      m_port = FreePort();
      const std::string conf =
         "pathnews: /usr/lib/news\n"
         "pathetc: " + d + "/etc\npathdb: " + d + "/db\npathrun: " + d + "/run\n"
         "pathlog: " + d + "/log\npathspool: " + d + "/spool\npathtmp: " + d + "/tmp\n"
         "pathhttp: " + d + "/http\npathfilter: /etc/news/filter\n"
         "domain: localdomain\n"
         // the greeting names the path host: it tells our server from a stranger's
         "pathhost: " + m_token + ".test.invalid\n"
         "mta: \"/bin/true %s\"\novmethod: tradindexed\nhismethod: hisv6\n"
         "port: " + std::to_string(m_port) + "\nbindaddress: 127.0.0.1\n"
         // without these innd notices SIGTERM only minutes later
         "status: 0\ntimer: 0\n"
         // a busy build machine must not make the readers turn clients away
         "nnrpdloadlimit: 0\n"
         "tlscertfile: " + d + "/etc/cert.pem\ntlskeyfile: " + d + "/etc/key.pem\n";
      // The file is written again at each attempt because the port and the token in it change, and
      // the new copy then needs its owner set again.
      if ( !WriteFileMode(d + "/etc/inn.conf", conf, 0644) )
      {
         m_error = "cannot write inn.conf";
         return false;
      }
      // innd and makedbz become news and must find everything theirs
      why = ChownTree(d, uid, gid);
      if ( !why.empty() )
      {
         m_error = why;
         return false;
      }

      // The history index is built once from the empty history file; later attempts reuse it.
      if ( attempt == 0 )
      {
         std::string out;
         RunOptions env;
         env.env = { innconf };
         env.mergeStderr = true;
         if ( Run({ std::string(INN_BIN) + "/makedbz", "-i", "-o" }, &out, env) != 0 )
         {
            m_error = "makedbz failed: " + out;
            return false;
         }
         // makedbz has just added files, and these must belong to news before innd opens them.
         ChownTree(d + "/db", uid, gid);
      }

      // With -d innd stays in the foreground, so m_pid is the server itself and its output reaches
      // innd.log.
      m_pid = Spawn({ std::string(INN_BIN) + "/innd", "-d", "-t", "1" }, { innconf },
                    d + "/innd.log");
      if ( !m_pid )
      {
         m_error = "cannot start innd";
         return false;
      }
      if ( WaitForGreeting(m_pid, m_port, m_token, 15000, &why) )
         return true;
      StopProcess(m_pid, 200);
      m_pid = 0;
      // innd says little without syslog; a port someone else took shows as a bind error
      const std::string log = ReadLog();
      // Trying again helps only against a port conflict. With another cause, such as a bad
      // configuration, the loop ends at once and the log goes into the error.
      if ( log.find("in use") == std::string::npos && log.find("bind") == std::string::npos )
         break;
   }
   m_error = "innd did not start: " + why + "\n" + ReadLog();
   return false;
}

bool NntpServer::StartFallback()
{
   // Set before anything can fail, because ReadLog uses it to choose the log for the error text.
   m_fallback = true;
   std::string active;
   for ( const auto& g : m_options.groups )
      active += g + "\n";
   if ( !WriteFileMode(m_dir + "/groups", active, 0644) )
   {
      m_error = "cannot write the group list";
      return false;
   }

   const TestCA& ca = TestCA::Shared();
   std::vector<std::string> argv = { SystemPython(), std::string(ZM_FIXTURES_DIR) +
                                     "/nntp_server.py", "--groups", m_dir + "/groups",
                                     "--cert", ca.CertFile(), "--key", ca.KeyFile() };
   if ( m_options.auth )
   {
      // The password goes through a file with mode 0600, since command lines can be read by other
      // users in the process list.
      if ( !WriteFileMode(m_dir + "/password", m_options.password, 0600) )
      {
         m_error = "cannot write the password file";
         return false;
      }
      argv.insert(argv.end(), { "--login", m_options.login,
                                "--password-file", m_dir + "/password" });
   }

   int out = -1;
   m_pid = Spawn(argv, {}, m_dir + "/server.log", &out);
   if ( !m_pid )
   {
      m_error = "cannot start the NNTP server";
      return false;
   }
   // The child chooses its port and reports it through the pipe in out, so no port has to be
   // picked in advance and no second try is needed.
   m_port = ReadReadyPort(out, 15000);
   if ( m_port <= 0 )
   {
      StopProcess(m_pid, 1000);
      m_pid = 0;
      m_error = "the NNTP server did not start: " + ReadLog();
      return false;
   }
   return true;
}

// Works on the running server. The name is not added to m_options.groups, which keeps the groups
// given at the start.
bool NntpServer::CreateGroup(const std::string& name)
{
   if ( !IsGroupName(name) )
   {
      fprintf(stderr, "fixtures: nntp: not a group name: \"%s\"\n", name.c_str());
      return false;
   }
   if ( m_fallback )
   {
      // our own server reads the list again at each command
      FILE *fp = fopen((m_dir + "/groups").c_str(), "a");
      if ( !fp )
         return false;
      fprintf(fp, "%s\n", name.c_str());
      // The write is buffered, so a full disk may show only when the file is closed.
      return fclose(fp) == 0;
   }

   std::string out;
   RunOptions env;
   // INNCONF points ctlinnd at this server's directories, and so at its control socket, instead of
   // the system's innd.
   env.env = { "INNCONF=" + m_dir + "/etc/inn.conf" };
   env.mergeStderr = true;
   if ( Run({ std::string(INN_BIN) + "/ctlinnd", "newgroup", name, "y", "tester" }, &out, env)
        != 0 )
   {
      fprintf(stderr, "fixtures: nntp: ctlinnd newgroup %s: %s\n", name.c_str(), out.c_str());
      return false;
   }
   return true;
}

std::string NntpServer::Post(const std::string& article)
{
   // The error belongs to the latest Post alone. An empty result with an empty m_lastError means
   // that the article was accepted but no id was found.
   m_lastError.clear();
   Session s;
   std::string line;
   if ( !s.Open(m_port, m_options, true, &m_lastError) )
      return std::string();
   if ( !s.Command("POST", &line) || line.compare(0, 3, "340") != 0 )
   {
      m_lastError = "POST: " + line;
      return std::string();
   }

   // CRLF lines, dot-stuffed, and the terminating dot
   std::string data, id;
   size_t pos = 0;
   bool inHeader = true;
   // Accepts LF or CRLF input, and a last line without a line end. For example "Subject:
   // a\n\n.x\n" goes out as "Subject: a", an empty line, "..x" and the closing ".", each ended by
   // CRLF.
   while ( pos < article.size() )
   {
      size_t nl = article.find('\n', pos);
      size_t end = nl == std::string::npos ? article.size() : nl;
      std::string l = article.substr(pos, end - pos);
      if ( !l.empty() && l.back() == '\r' )
         l.pop_back();
      // The first empty line ends the header, so a Message-ID quoted in the body is not taken for
      // the article's own.
      if ( l.empty() )
         inHeader = false;
      else if ( inHeader && strncasecmp(l.c_str(), "Message-ID:", 11) == 0 )
      {
         size_t a = l.find('<'), b = l.find('>');
         if ( a != std::string::npos && b != std::string::npos && b > a )
            id = l.substr(a, b - a + 1);
      }
      // Without the extra dot a line holding just "." would end the article early, and the rest
      // would be read as commands.
      if ( !l.empty() && l[0] == '.' )
         data += '.';
      data += l + "\r\n";
      pos = nl == std::string::npos ? article.size() : nl + 1;
   }
   data += ".\r\n";
   if ( !s.Send(data) || !s.ReadLine(&line) || line.compare(0, 3, "240") != 0 )
   {
      m_lastError = "posting refused: " + line;
      return std::string();
   }
   // the server names the id it made up when the article had none
   if ( id.empty() )
   {
      size_t a = line.find('<'), b = line.find('>', a);
      if ( a != std::string::npos && b != std::string::npos )
         id = line.substr(a, b - a + 1);
   }
   return id;
}

// Errors go to stderr and give an empty list, which looks the same to the caller as an empty
// group.
std::vector<NntpArticle> NntpServer::Articles(const std::string& group)
{
   std::vector<NntpArticle> articles;
   Session s;
   std::string line, error;
   if ( !s.Open(m_port, m_options, false, &error) )
   {
      fprintf(stderr, "fixtures: nntp: %s\n", error.c_str());
      return articles;
   }
   // LISTGROUP also selects the group, and the numbers in the ARTICLE commands below refer to that
   // selection.
   if ( !s.Command("LISTGROUP " + group, &line) || line.compare(0, 3, "211") != 0 )
   {
      fprintf(stderr, "fixtures: nntp: LISTGROUP %s: %s\n", group.c_str(), line.c_str());
      return articles;
   }
   std::string numbers;
   // The whole list must be read before the next command, because the answers share one connection
   // and arrive in order.
   if ( !s.ReadBlock(&numbers) )
      return articles;

   for ( size_t pos = 0; pos < numbers.size(); )
   {
      size_t end = numbers.find("\r\n", pos);
      long n = atol(numbers.substr(pos, end - pos).c_str());
      pos = end == std::string::npos ? numbers.size() : end + 2;
      if ( n <= 0 )
         continue;
      NntpArticle a;
      a.number = n;
      // An article that vanished since the listing, or whose text breaks off, is left out and the
      // loop goes on.
      if ( s.Command("ARTICLE " + std::to_string(n), &line) && line.compare(0, 3, "220") == 0 &&
           s.ReadBlock(&a.raw) )
         articles.push_back(a);
   }
   return articles;
}

// The id is sent as given, so it needs its angle brackets, as in the value Post returns. Any
// failure gives an empty string and no message.
std::string NntpServer::Article(const std::string& messageId)
{
   Session s;
   std::string line, text, error;
   if ( !s.Open(m_port, m_options, false, &error) ||
        !s.Command("ARTICLE " + messageId, &line) || line.compare(0, 3, "220") != 0 ||
        !s.ReadBlock(&text) )
      return std::string();
   return text;
}

std::string NntpServer::ReadLog() const
{
   if ( m_fallback )
      return ReadFile(m_dir + "/server.log");
   return ReadFile(m_dir + "/innd.log") + ReadFile(m_dir + "/log/news.err") +
          ReadFile(m_dir + "/log/errlog");
}

} // namespace zmtest
