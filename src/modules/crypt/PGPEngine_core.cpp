// The module "PGPEngine": detached signatures made by running gpg (no shell), and
// the reading of gpg's status lines.
#include "modules/crypt/PGPEngine.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char **environ;

// ----------------------------------------------------------------------------
// status lines
// ----------------------------------------------------------------------------

bool GpgParseStatusLine(const char *data, size_t len, GpgStatusLine *line)
{
   static const char prefix[] = "[GNUPG:] ";
   const size_t plen = sizeof(prefix) - 1;
   if ( !data || len < plen || memcmp(data, prefix, plen) != 0 )
      return false;

   line->keyword.clear();
   line->args.clear();

   size_t i = plen;
   bool first = true;
   while ( i < len )
   {
      while ( i < len && data[i] == ' ' )
         i++;
      if ( i >= len )
         break;
      const size_t start = i;
      while ( i < len && data[i] != ' ' )
         i++;
      std::string word(data + start, i - start);
      if ( first )
      {
         line->keyword = word;
         first = false;
      }
      else
      {
         line->args.push_back(word);
      }
   }

   return !line->keyword.empty();
}

wxString GpgHashAlgorithmName(long number)
{
   switch ( number )
   {
      case 1: return "md5";
      case 2: return "sha1";
      case 3: return "ripemd160";
      case 8: return "sha256";
      case 9: return "sha384";
      case 10: return "sha512";
      case 11: return "sha224";
   }
   return wxString();
}

bool GpgSigCreatedHash(const GpgStatusLine& line, wxString *hash)
{
   // SIG_CREATED <type> <pubkey algo> <hash algo> <class> <time> <fingerprint>
   if ( line.keyword != "SIG_CREATED" || line.args.size() < 3 )
      return false;

   const std::string& number = line.args[2];
   if ( number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string::npos )
      return false;

   *hash = GpgHashAlgorithmName(atol(number.c_str()));
   return !hash->empty();
}

namespace
{

// ----------------------------------------------------------------------------
// running gpg
// ----------------------------------------------------------------------------

// the longest a signing may take before gpg is stopped
const int GPG_TIMEOUT_SECONDS = 120;

struct RunResult
{
   int status = -1;              // exit status, -1 if it could not run or was killed
   std::string out, err, statusText;
};

void CloseFd(int *fd)
{
   if ( *fd != -1 )
   {
      close(*fd);
      *fd = -1;
   }
}

// Runs the program with the input on its stdin, its status lines on fd 3.
bool RunWithStatus(const std::vector<std::string>& argv, const std::string& input,
                   RunResult *result)
{
   int in[2], out[2], err[2], st[2];
   if ( pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC) ||
        pipe2(st, O_CLOEXEC) )
      return false;

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, in[0], 0);
   posix_spawn_file_actions_adddup2(&actions, out[1], 1);
   posix_spawn_file_actions_adddup2(&actions, err[1], 2);
   posix_spawn_file_actions_adddup2(&actions, st[1], 3);

   std::vector<char *> args;
   for ( const std::string& a : argv )
      args.push_back(const_cast<char *>(a.c_str()));
   args.push_back(nullptr);

   pid_t pid = 0;
   const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);

   close(in[0]);
   close(out[1]);
   close(err[1]);
   close(st[1]);

   int fdIn = in[1], fdOut = out[0], fdErr = err[0], fdSt = st[0];
   if ( rc != 0 )
   {
      CloseFd(&fdIn);
      CloseFd(&fdOut);
      CloseFd(&fdErr);
      CloseFd(&fdSt);
      return false;
   }

   fcntl(fdIn, F_SETFL, O_NONBLOCK);

   // a program that stops reading must not kill us with SIGPIPE
   sigset_t pipeSet, oldSet;
   sigemptyset(&pipeSet);
   sigaddset(&pipeSet, SIGPIPE);
   pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);

   size_t written = 0;
   if ( input.empty() )
      CloseFd(&fdIn);

   const time_t deadline = time(nullptr) + GPG_TIMEOUT_SECONDS;
   bool killed = false;
   while ( fdOut != -1 || fdErr != -1 || fdSt != -1 )
   {
      struct pollfd fds[4];
      int n = 0;
      int *owners[4];
      auto add = [&](int *fd, short events)
      {
         if ( *fd != -1 )
         {
            fds[n].fd = *fd;
            fds[n].events = events;
            fds[n].revents = 0;
            owners[n++] = fd;
         }
      };
      add(&fdIn, POLLOUT);
      add(&fdOut, POLLIN);
      add(&fdErr, POLLIN);
      add(&fdSt, POLLIN);

      const int ready = poll(fds, n, 1000);
      if ( ready < 0 && errno != EINTR )
         break;
      if ( time(nullptr) > deadline )
      {
         kill(pid, SIGKILL);
         killed = true;
         break;
      }

      for ( int k = 0; k < n; k++ )
      {
         if ( !fds[k].revents )
            continue;
         int *fd = owners[k];
         if ( fd == &fdIn )
         {
            const ssize_t w = write(fdIn, input.data() + written, input.size() - written);
            if ( w > 0 )
               written += (size_t)w;
            if ( (w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size() )
               CloseFd(&fdIn);
            continue;
         }

         char buf[4096];
         const ssize_t r = read(*fd, buf, sizeof(buf));
         if ( r > 0 )
         {
            std::string& sink = fd == &fdOut ? result->out
                              : fd == &fdErr ? result->err : result->statusText;
            sink.append(buf, (size_t)r);
         }
         else if ( r == 0 || (errno != EAGAIN && errno != EINTR) )
         {
            CloseFd(fd);
         }
      }
   }

   CloseFd(&fdIn);
   CloseFd(&fdOut);
   CloseFd(&fdErr);
   CloseFd(&fdSt);

   // a SIGPIPE raised meanwhile is ours to swallow
   struct timespec zero = { 0, 0 };
   while ( sigtimedwait(&pipeSet, nullptr, &zero) > 0 )
      ;
   pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);

   int status = 0;
   while ( waitpid(pid, &status, 0) < 0 && errno == EINTR )
      ;
   result->status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
   return true;
}

std::vector<std::string> SplitLines(const std::string& text)
{
   std::vector<std::string> lines;
   size_t start = 0;
   while ( start < text.size() )
   {
      size_t end = text.find('\n', start);
      if ( end == std::string::npos )
         end = text.size();
      std::string line = text.substr(start, end - start);
      if ( !line.empty() && line.back() == '\r' )
         line.pop_back();
      if ( !line.empty() )
         lines.push_back(line);
      start = end + 1;
   }
   return lines;
}

std::string ToBytes(const wxString& text)
{
   std::string out;
   out.reserve(text.length());
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      out += c < 256 ? char(c) : '?';
   }
   return out;
}

class GpgEngine : public ZCryptoEngine
{
public:
   int Sign(const wxString& user, const wxString& text, wxString& signature,
            CryptoEngineOutputLog *log) override;
};

int GpgEngine::Sign(const wxString& user, const wxString& text, wxString& signature,
                    CryptoEngineOutputLog *log)
{
   const Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxString command = profile ? GetOptionValue(profile, ZOPT_PGPCommand).GetText()
                              : wxString(GetOptionDefault(ZOPT_PGPCommand));
   if ( command.empty() )
      command = "gpg";

   // the setting names the program and maybe options of its own, never a shell line
   std::vector<std::string> argv;
   const wxArrayString words = wxCmdLineParser::ConvertStringToArgs(command);
   for ( size_t n = 0; n < words.size(); n++ )
      argv.push_back(std::string(words[n].utf8_str()));
   if ( argv.empty() )
      argv.push_back("gpg");

   for ( const char *a : { "--batch", "--no-tty", "--status-fd", "3",
                           "--detach-sign", "--armor" } )
      argv.push_back(a);
   if ( !user.empty() )
   {
      argv.push_back("--local-user");
      argv.push_back(std::string(user.utf8_str()));
   }

   RunResult result;
   if ( !RunWithStatus(argv, ToBytes(text), &result) )
   {
      if ( log )
         log->AddMessage(wxString::Format(_("Failed to run the PGP program \"%s\"."),
                                          wxString::FromUTF8(argv[0].c_str())));
      return -1;
   }

   bool created = false;
   for ( const std::string& s : SplitLines(result.statusText) )
   {
      GpgStatusLine line;
      if ( !GpgParseStatusLine(s.data(), s.size(), &line) )
         continue;

      wxString hash;
      if ( GpgSigCreatedHash(line, &hash) )
      {
         created = true;
         if ( log )
            log->SetHashAlgorithm(hash);
      }
      else if ( line.keyword == "INV_SGNR" || line.keyword == "NO_SGNR" )
      {
         if ( log )
            log->AddMessage(wxString::Format(_("The key \"%s\" can't be used for signing."),
                                             user.empty() ? _("default") : user));
      }
      wxLogTrace("crypt", "gpg status: %s", wxString::FromUTF8(s.c_str()));
   }

   // gpg's own words for what went wrong
   for ( const std::string& s : SplitLines(result.err) )
   {
      wxString line = wxString::FromUTF8(s.c_str());
      if ( line.empty() )
         line = wxString(s.c_str(), wxConvISO8859_1);
      if ( log )
         log->AddMessage(line);
   }

   if ( result.status != 0 || !created || result.out.empty() )
      return result.status ? result.status : -1;

   signature = wxString(result.out.data(), wxConvISO8859_1, result.out.size());
   return 0;
}

class PGPEngineModule : public ZCryptoEngineFactory
{
public:
   explicit PGPEngineModule(ZInterface *zif) : ZCryptoEngineFactory(zif) { }

   ZCryptoEngine *Get() override { return &m_engine; }

   ZMODULE_DECLARE();

private:
   GpgEngine m_engine;
};

} // anonymous namespace

ZMODULE_DEFINE(PGPEngineModule, "PGPEngine", "CryptoEngine",
               "PGP/GPG crypto engine",
               "Signs outgoing messages by running gpg.");

ZModule *PGPEngine_Create(int major, int minor, int release, ZInterface *zif,
                          int *errorCode)
{
   return PGPEngineModule::Create(major, minor, release, zif, errorCode);
}
