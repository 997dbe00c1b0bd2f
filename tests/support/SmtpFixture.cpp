/*
 * Runs a Python SMTP server for the tests and reads back what it stored. The constructor turns the
 * options into arguments, starts the process and learns its port; from then on the two sides also
 * share the store directory. Received pairs each msg-N.json envelope with its msg-N.eml text,
 * Sessions returns the wire-N.raw files, and Clear removes both kinds. EnvelopeReader parses just
 * the JSON shapes that these envelopes use. Only the process that built the server object stops
 * the server and removes its directory.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "FixtureUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace zmtest
{

using namespace fixture;

namespace
{

// The envelope files our server writes: one object of strings, booleans, null and
// arrays of strings, all ASCII with \u escapes.
class EnvelopeReader
{
public:
   // Keeps a reference, not a copy, so the text must outlive the reader.
   explicit EnvelopeReader(const std::string& text) : m_s(text) { }

   // Fills the message as it goes, so after a failure the fields read before the bad spot stay
   // set. Unknown keys are parsed and dropped; numbers and nested objects make it fail.
   bool Read(SmtpMessage *msg)
   {
      if ( !Expect('{') )
         return false;
      if ( Peek() == '}' )
         return true;
      for ( ;; )
      {
         std::string key;
         if ( !String(&key) || !Expect(':') )
            return false;
         Skip();
         std::string str;
         std::vector<std::string> list;
         if ( Peek() == '[' )
         {
            if ( !List(&list) )
               return false;
            if ( key == "rcpt_tos" )
               msg->rcpts = list;
            else if ( key == "mail_options" )
               msg->options = list;
         }
         else if ( Peek() == '"' )
         {
            if ( !String(&str) )
               return false;
            if ( key == "mail_from" )
               msg->from = str;
            else if ( key == "auth_login" )
               msg->authLogin = str;
         }
         else if ( Word("true") )
         {
            if ( key == "tls" )
               msg->tls = true;
         }
         else if ( !Word("false") && !Word("null") )
            return false;

         Skip();
         if ( Peek() == ',' )
         {
            m_pos++;
            continue;
         }
         return Expect('}');
      }
   }

private:
   void Skip()
   {
      while ( m_pos < m_s.size() && isspace((unsigned char)m_s[m_pos]) )
         m_pos++;
   }

   // Skips white space and returns '\0' at the end of the text, which equals none of the
   // characters the callers look for.
   char Peek()
   {
      Skip();
      return m_pos < m_s.size() ? m_s[m_pos] : '\0';
   }

   bool Expect(char c)
   {
      if ( Peek() != c )
         return false;
      m_pos++;
      return true;
   }

   // Does not skip white space itself; Read calls Peek first, which also keeps m_pos within the
   // text, as compare requires.
   bool Word(const char *w)
   {
      size_t n = strlen(w);
      if ( m_s.compare(m_pos, n, w) != 0 )
         return false;
      m_pos += n;
      return true;
   }

   // Reads exactly four digits and moves past them: "00e9" gives 0xE9. After a failure the
   // position is somewhere inside the digits, so the callers give up.
   bool Hex4(unsigned *v)
   {
      if ( m_pos + 4 > m_s.size() )
         return false;
      *v = 0;
      for ( int i = 0; i < 4; i++ )
      {
         char c = m_s[m_pos++];
         *v <<= 4;
         if ( c >= '0' && c <= '9' ) *v |= c - '0';
         else if ( c >= 'a' && c <= 'f' ) *v |= c - 'a' + 10;
         else if ( c >= 'A' && c <= 'F' ) *v |= c - 'A' + 10;
         else return false;
      }
      return true;
   }

   // The number of bytes depends on the size of the code point. For 0xE9 the top bits give 0xC0 |
   // 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
   static void Utf8(std::string *out, unsigned cp)
   {
      if ( cp < 0x80 )
         *out += char(cp);
      else if ( cp < 0x800 )
      {
         *out += char(0xC0 | (cp >> 6));
         *out += char(0x80 | (cp & 0x3F));
      }
      else if ( cp < 0x10000 )
      {
         *out += char(0xE0 | (cp >> 12));
         *out += char(0x80 | ((cp >> 6) & 0x3F));
         *out += char(0x80 | (cp & 0x3F));
      }
      else
      {
         *out += char(0xF0 | (cp >> 18));
         *out += char(0x80 | ((cp >> 12) & 0x3F));
         *out += char(0x80 | ((cp >> 6) & 0x3F));
         *out += char(0x80 | (cp & 0x3F));
      }
   }

   // Appends to the output, so callers pass an empty string. White space is skipped before the
   // opening quote only; inside the quotes it is kept.
   bool String(std::string *out)
   {
      if ( !Expect('"') )
         return false;
      while ( m_pos < m_s.size() )
      {
         char c = m_s[m_pos++];
         if ( c == '"' )
            return true;
         if ( c != '\\' )
         {
            *out += c;
            continue;
         }
         if ( m_pos >= m_s.size() )
            return false;
         c = m_s[m_pos++];
         switch ( c )
         {
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'u':
            {
               unsigned cp;
               if ( !Hex4(&cp) )
                  return false;
               if ( cp >= 0xD800 && cp < 0xDC00 && m_s.compare(m_pos, 2, "\\u") == 0 )
               {
                  m_pos += 2;
                  unsigned lo;
                  if ( !Hex4(&lo) )
                     return false;
                  cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
               }
               Utf8(out, cp);
               break;
            }
            // Covers the escaped quote, backslash and slash, which stand for themselves.
            default: *out += c;
         }
      }
      return false;
   }

   bool List(std::vector<std::string> *out)
   {
      if ( !Expect('[') )
         return false;
      if ( Peek() == ']' )
      {
         m_pos++;
         return true;
      }
      for ( ;; )
      {
         std::string item;
         if ( !String(&item) )
            return false;
         out->push_back(item);
         if ( Peek() == ',' )
         {
            m_pos++;
            continue;
         }
         return Expect(']');
      }
   }

   const std::string& m_s;
   size_t m_pos = 0;
};

// the N of the files "<prefix>N.<suffix>" in a directory, in order
std::vector<int> FileNumbers(const std::string& dir, const std::string& prefix,
                             const std::string& suffix)
{
   // A directory that cannot be opened gives an empty list, just like one without matching files.
   std::vector<int> numbers;
   if ( DIR *d = opendir(dir.c_str()) )
   {
      while ( dirent *e = readdir(d) )
      {
         const std::string name = e->d_name;
         if ( name.compare(0, prefix.size(), prefix) != 0 )
            continue;
         char *end = nullptr;
         const long n = strtol(name.c_str() + prefix.size(), &end, 10);
         // For "msg-12.json" strtol stops at the dot with 12 and the rest is compared with "json".
         // The first test drops names without digits, such as "msg-.json".
         if ( end != name.c_str() + prefix.size() && *end == '.' && suffix == end + 1 )
            numbers.push_back((int)n);
      }
      closedir(d);
   }
   // readdir gives no useful order. Sorting the numbers rather than the names puts 2 before 10.
   std::sort(numbers.begin(), numbers.end());
   return numbers;
}

} // anonymous namespace

SmtpServer::SmtpServer(const SmtpOptions& options)
   : m_options(options), m_owner(getpid())
{
   m_dir = MakeTempDir("smtp");
   if ( m_dir.empty() )
   {
      m_error = "no directory for the SMTP server";
      return;
   }
   const std::string store = m_dir + "/store";
   if ( !MakeDirs(store, 0700) )
   {
      m_error = "cannot make the message store";
      return;
   }

   std::vector<std::string> argv = { SystemPython(), std::string(ZM_FIXTURES_DIR) +
                                     "/smtp_server.py", "--dir", store };
   // The certificate is needed only when the server offers TLS, so plain servers start even if the
   // test CA is not available.
   if ( options.starttls || options.implicitTls )
   {
      const TestCA& ca = TestCA::Shared();
      if ( !ca.Ok() )
      {
         m_error = ca.Error();
         return;
      }
      argv.insert(argv.end(), { "--cert", ca.CertFile(), "--key", ca.KeyFile() });
      // Implicit TLS wins when both options are set.
      argv.push_back(options.implicitTls ? "--implicit-tls" : "--starttls");
   }
   if ( options.requireTls )
      argv.push_back("--require-tls");
   if ( options.auth )
   {
      const std::string pwfile = m_dir + "/password";
      // The file, readable by its owner alone, keeps the password out of the process list.
      if ( !WriteFileMode(pwfile, options.password, 0600) )
      {
         m_error = "cannot write the password file";
         return;
      }
      argv.insert(argv.end(), { "--login", options.login, "--password-file", pwfile });
      if ( options.authRequireTls )
         argv.push_back("--auth-require-tls");
   }
   for ( const auto& r : options.rejectRecipients )
      argv.insert(argv.end(), { "--reject", r });
   if ( options.holdData )
      argv.push_back("--hold-data");

   int out = -1;
   m_pid = Spawn(argv, {}, m_dir + "/server.log", &out);
   if ( !m_pid )
   {
      m_error = "cannot start the SMTP server";
      return;
   }

   // it chooses its port itself and says which
   m_port = ReadReadyPort(out, 15000);
   // The child may still be running without having reported a port, so it is stopped, and the
   // cleared pid makes a later Stop do nothing.
   if ( m_port <= 0 )
   {
      StopProcess(m_pid, 2000);
      m_pid = 0;
      m_error = "the SMTP server did not start: " + ReadLog();
   }
}

SmtpServer::~SmtpServer()
{
   // In a forked child this object is only a copy; the server and its directory still belong to
   // the parent.
   if ( getpid() != m_owner )
      return;
   Stop();
   RemoveTempDir(m_dir);
}

void SmtpServer::Stop()
{
   if ( m_pid > 0 && getpid() == m_owner )
      StopProcess(m_pid, 3000);
   m_pid = 0;
}

std::vector<SmtpMessage> SmtpServer::Received() const
{
   const std::string store = m_dir + "/store";
   // The envelope decides whether a message exists: a msg-N.eml without its msg-N.json is not
   // listed.
   const std::vector<int> numbers = FileNumbers(store, "msg-", "json");

   std::vector<SmtpMessage> messages;
   for ( int n : numbers )
   {
      const std::string base = store + "/msg-" + std::to_string(n);
      SmtpMessage msg;
      const std::string json = ReadFile(base + ".json");
      // A message with an unreadable envelope is still returned, with its text and whatever was
      // parsed, so the count stays right and the cause is on stderr.
      if ( !EnvelopeReader(json).Read(&msg) )
         fprintf(stderr, "fixtures: smtp: cannot read %s.json: %s\n", base.c_str(),
                 json.c_str());
      msg.raw = ReadFile(base + ".eml");
      messages.push_back(msg);
   }
   return messages;
}

// The file number sets the order here too, so the tenth session follows the ninth.
std::vector<std::string> SmtpServer::Sessions() const
{
   const std::string store = m_dir + "/store";
   const std::vector<int> numbers = FileNumbers(store, "wire-", "raw");

   std::vector<std::string> sessions;
   for ( int n : numbers )
      sessions.push_back(ReadFile(store + "/wire-" + std::to_string(n) + ".raw"));
   return sessions;
}

void SmtpServer::Clear()
{
   const std::string store = m_dir + "/store";
   if ( DIR *d = opendir(store.c_str()) )
   {
      // The names are collected first and deleted after closedir, so the directory does not change
      // while it is being read.
      std::vector<std::string> names;
      while ( dirent *e = readdir(d) )
         if ( strncmp(e->d_name, "msg-", 4) == 0 || strncmp(e->d_name, "wire-", 5) == 0 )
            names.push_back(e->d_name);
      closedir(d);
      // the envelope first: a message without it is not there for Received()
      std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b)
                { return (a.find(".json") != std::string::npos) >
                         (b.find(".json") != std::string::npos); });
      // Files with other names stay, among them the release-data file from ReleaseData.
      for ( const auto& name : names )
         unlink((store + "/" + name).c_str());
   }
}

void SmtpServer::ReleaseData()
{
   // An empty file in the directory the server was given with --dir. Its name has neither the
   // "msg-" nor the "wire-" prefix, so Received and Sessions do not pick it up.
   WriteFileMode(m_dir + "/store/release-data", "", 0600);
}

std::string SmtpServer::ReadLog() const
{
   return ReadFile(m_dir + "/server.log");
}

} // namespace zmtest
