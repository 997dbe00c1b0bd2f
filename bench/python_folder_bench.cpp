// A script searching a dovecot folder for its unseen messages and flagging
// them ("_MailFolder": SearchByFlag, then SetFlag), next to the same two calls
// made from C++ on the same opened folder in the same run. Prints the best of a
// few runs of each, their ratio, and the commands the script's run sent (from
// the protocol log of a folder of its own on the same mailbox).
//
//   python_folder_bench [--messages N] [--repeat R]   (100 000 by default)
//   python_folder_bench --ctest                        a small run for ctest
#include "Fixtures.h"
#include "TestSupport.h"

#include "PythonBench.h"

#include "InitPython.h"
#include "MailFolder.h"
#include "Profile.h"
#include "PythonScript.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/cclient/CClientCallbacks.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

ZFolder *ImapFolder(const wxString& name, zmtest::Dovecot& d, bool debug)
{
   ZFolder *folder = ZFolder::Create(name, ZF_IMAP, false);
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("127.0.0.1:%d", d.ImapPort()));
      p->writeEntry("Path", wxString("INBOX"));
      p->writeEntry("UseSSL", 0L);
      p->writeEntry("MailDebug", long(debug));
      p->DecRef();
      folder->SetAuthInfo(d.User(), d.Password());
   }
   return folder;
}

std::string Script(const char *folder)
{
   return std::string("import _MailFolder as M\n"
                      "f = M.MailFolder_OpenFolder('") + folder + "')\n"
                      "u = M.MailFolder_SearchByFlag(f, M.MailFolder_MSG_STAT_SEEN,\n"
                      "                              M.MailFolder_SEARCH_UNSET | M.MailFolder_SEARCH_UID)\n"
                      "M.MailFolder_SetFlag(f, u, M.MailFolder_MSG_STAT_FLAGGED)\n"
                      "open('count', 'w').write(str(len(u)))\n";
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int messages = 100000, repeat = 3;
   PythonBench::ReadArgs(argc, argv, 2000, &messages, &repeat);

   PythonBench bench("pyfolder");
   if ( !bench.Ok() )
      return 2;
   const std::string& home = bench.Home();
   if ( !PythonBench::WriteText(home + "/timed.py", Script("Timed")) ||
        !PythonBench::WriteText(home + "/counted.py", Script("Counted")) )
      return 2;

   int status = 0;
   {
      zmtest::Dovecot d;
      if ( !d.Ok() )
      {
         fprintf(stderr, "no dovecot: %s\n", d.Error().c_str());
         return 2;
      }
      if ( !d.SeedMbox(d.User(), "INBOX", size_t(messages)) ||
           d.Doveadm({ "flags", "add", "-u", d.User(), "\\Seen", "mailbox", "INBOX",
                       "uid", "1:" + std::to_string(messages / 2) }) != 0 )
         return 2;
      if ( !InitPython() )
      {
         fprintf(stderr, "no interpreter\n");
         return 2;
      }

      ZFolder_obj timed(ImapFolder("Timed", d, false));
      MailFolder *mf = timed ? MailFolder::OpenFolder(timed.Get()) : nullptr;
      if ( !mf )
         return 2;

      double best[2] = { 0, 0 };
      size_t found = 0;
      for ( int n = 0; n < 2 * repeat && status == 0; n++ )
      {
         // start from no flagged message each time
         mf->SetFlagForAll(MailFolder::MSG_STAT_FLAGGED, false);
         ZEventManager::DispatchPending();
         const bool script = n % 2 == 1;
         const Clock::time_point start = Clock::now();
         if ( script )
         {
            if ( !PythonRunScript(home + "/timed.py") )
               status = 1;
         }
         else
         {
            UIdArray *uids = mf->SearchByFlag(MailFolder::MSG_STAT_SEEN,
                                              MailFolder::SEARCH_UNSET | MailFolder::SEARCH_UID);
            if ( !uids || !mf->SetFlag(uids, MailFolder::MSG_STAT_FLAGGED) )
               status = 1;
            found = uids ? uids->size() : 0;
            delete uids;
         }
         const double t = Seconds(start);
         ZEventManager::DispatchPending();
         if ( n < 2 || t < best[script] )
            best[script] = t;
      }
      mf->DecRef();
      // no connection of it is kept for the next opening
      MailFolder::CloseFolder(timed.Get(), false);

      // the commands of the script, on a folder of its own with the protocol log
      size_t searches = 0, stores = 0;
      {
         CClient_SetMailDebug(true);
         ZFolder_obj counted(ImapFolder("Counted", d, true));
         MailFolder_obj open(counted ? MailFolder::OpenFolder(counted.Get()) : nullptr);
         if ( open )
            open->SetFlagForAll(MailFolder::MSG_STAT_FLAGGED, false);
         ZEventManager::DispatchPending();
         zmtest::LogCapture log;
         if ( !open || !PythonRunScript(home + "/counted.py") )
            status = 1;
         CClient_SetMailDebug(false);
         searches = log.SentCommands("SEARCH");
         stores = log.SentCommands("STORE");
      }

      printf("messages %d, unseen %zu, best of %d\n", messages, found, repeat);
      printf("cpp_s %.4f\n", best[0]);
      printf("script_s %.4f\n", best[1]);
      printf("ratio_script_to_cpp %.2f (target at most 1.2)\n", best[0] > 0 ? best[1] / best[0] : 0.0);
      printf("script_commands SEARCH %zu STORE %zu\n", searches, stores);

      FreePython();
      MailFolder::CloseAll();
      MailFolder::CleanUp();
   }
   return status;
}
