// Copying N messages (1000) of a local mbox into an IMAP INBOX on dovecot with
// "Copy to folder", with the record that lets a next start take out what a
// killed copy had appended, and with that record turned off, in the same run.
// Each repetition runs the two side by side, each first in turn, each into an
// empty INBOX of a user of its own and timed from a synced disk; prints the
// median of R repetitions (5) and the smallest and largest ratio of a pair;
// asserts nothing.
//
//   server_copy_bench [--messages N] [--repeat R]
//   server_copy_bench --ctest        a small run for ctest
#include "Fixtures.h"
#include "FolderTestText.h"
#include "TestSupport.h"

#include "BenchApp.h"

#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MailFolderCmn.h"
#include "mail/MfStatusCache.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace bench;

namespace
{

void Set(ZFolder *folder, const wxString& key, const wxString& value)
{
   Profile *p = folder->GetProfile();
   p->writeEntry(key, value);
   p->DecRef();
}

void Set(ZFolder *folder, const wxString& key, long value)
{
   Profile *p = folder->GetProfile();
   p->writeEntry(key, value);
   p->DecRef();
}

// One copy of every message of the source into a new user's INBOX; the
// milliseconds it took, -1 when it failed.
double Copy(zmtest::Dovecot& d, const wxString& source, bool recorded, int run)
{
   static int s_users = 0;
   const std::string user = "copy" + std::to_string(++s_users);
   if ( !d.AddUser(user, "pw") )
      return -1;
   const wxString name = wxString::Format("Target%d", s_users);
   ZFolder_obj target(ZFolder::Create(name, ZF_IMAP, false));
   if ( !target )
      return -1;
   Set(target.Get(), "Imap4Host", wxString::Format("127.0.0.1:%d", d.ImapPort()));
   Set(target.Get(), "Path", wxString("INBOX"));
   Set(target.Get(), "UseSSL", 0L);
   target->SetAuthInfo(user, "pw");

   MailFolderCmn::SetCopyRecordsForTesting(recorded);
   double took = -1;
   {
      ZFolder_obj src(ZFolder::Get(source));
      MailFolder_obj mf(MailFolder::OpenFolder(src.Get(), MailFolder::Normal));
      // the target's connection is made before the clock starts, as for a
      // user who has it open
      MailFolder_obj open(MailFolder::OpenFolder(target.Get(), MailFolder::Normal));
      if ( mf && open )
      {
         UIdArray uids = zmtest::ListedUids(mf.Get());
         sync();
         const double t0 = Ms();
         if ( mf->SaveMessages(&uids, target.Get()) && open->GetMessageCount() == uids.size() )
            took = Ms() - t0;
      }
   }
   MailFolder::CloseAll();
   ZEventManager::DispatchPending();
   MailFolderCmn::SetCopyRecordsForTesting(true);
   (void)run;
   return took;
}

// The figures of R repetitions of both sides.
struct Pairs
{
   std::vector<double> with, without, ratios;

   bool Run(const std::function<double()>& a, const std::function<double()>& b)
   {
      const bool aFirst = with.size() % 2 == 0;
      double r, s;
      if ( aFirst )
      {
         r = a();
         s = r < 0 ? -1 : b();
      }
      else
      {
         s = b();
         r = s <= 0 ? -1 : a();
      }
      if ( r < 0 || s <= 0 )
         return false;
      printf("  %-10s %8.1f %8.1f  %.3f\n", aFirst ? "record 1st" : "bare 1st", r, s, r / s);
      fflush(stdout);
      with.push_back(r);
      without.push_back(s);
      ratios.push_back(r / s);
      return true;
   }
};

} // anonymous namespace

int main(int argc, char **argv)
{
   int messages = 1000, repeat = 5;
   for ( int i = 1; i < argc; i++ )
   {
      if ( !strcmp(argv[i], "--messages") && i + 1 < argc )
         messages = atoi(argv[++i]);
      else if ( !strcmp(argv[i], "--repeat") && i + 1 < argc )
         repeat = std::max(1, atoi(argv[++i]));
      else if ( !strcmp(argv[i], "--ctest") )
      {
         messages = 50;
         repeat = 1;
      }
   }

   if ( MakeBenchHome("servercopy").empty() )
      return 2;
   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   wxLog::SetLogLevel(wxLOG_Warning);

   BenchApp app;
   Profile *root = app.UseConfigForMail(wxGetHomeDir() + "/Z.conf");
   if ( !root )
      return 2;

   zmtest::Dovecot dovecot;
   if ( !dovecot.Ok() )
   {
      fprintf(stderr, "no dovecot: %s\n", dovecot.Error().c_str());
      return 2;
   }

   std::string mbox;
   for ( int k = 1; k <= messages; k++ )
   {
      mbox += "From sender@example.invalid Thu Jan  1 10:00:00 2004\n" +
              zmtest::MakeTestMessage(size_t(k), "bench/copy") + "\n";
   }
   const std::string file = std::string(wxGetHomeDir().fn_str()) + "/source";
   if ( !zmtest::WriteFile(file, mbox) )
      return 2;
   ZFolder_obj source(ZFolder::Create("Source", ZF_FILE, true));
   Set(source.Get(), "Path", wxString(file));
   Set(source.Get(), "FolderProgressThreshold", 0L);

   printf("messages %d, median of %d (with the record, without, ratio)\n", messages, repeat);
   Pairs pairs;
   for ( int run = 0; run < repeat; run++ )
   {
      if ( !pairs.Run([&] { return Copy(dovecot, "Source", true, run); },
                      [&] { return Copy(dovecot, "Source", false, run); }) )
      {
         fprintf(stderr, "a copy failed\n");
         return 1;
      }
   }
   printf("copy_recorded_ms %.1f\n", Median(pairs.with));
   printf("copy_unrecorded_ms %.1f\n", Median(pairs.without));
   printf("ratio_copy_record %.3f\n", Median(pairs.ratios));
   printf("ratio_copy_record_min %.3f\n", *std::min_element(pairs.ratios.begin(),
                                                            pairs.ratios.end()));
   printf("ratio_copy_record_max %.3f\n", *std::max_element(pairs.ratios.begin(),
                                                            pairs.ratios.end()));

   MailFolder::CleanUp();
   MfStatusCache::CleanUp();
   return 0;
}
