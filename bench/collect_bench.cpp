// Collecting new mail and sending the outbox, with the records that make them
// survive a kill: N messages (1000) moved from a dovecot INBOX of its own, over
// IMAP and over POP3, into a local mbox by the new-mail road of a folder
// check, and M messages (100) sent from the outbox to an SMTP server that
// keeps them, each next to c-client alone doing the same (collect_bench_bare;
// for the outbox the same messages read from it, sent and expunged one by
// one) in the same run. Each repetition runs the two side by side, each first
// in turn, each side on a user of its own seeded alike and timed from a synced
// disk, so that both find the server and the disk in the same state and share
// the machine's load; prints the median of R repetitions (5) and the smallest
// and largest ratio of a pair; asserts nothing.
//
//   collect_bench [--messages N] [--send M] [--repeat R]
//   collect_bench --ctest        a small run for ctest
#include "Fixtures.h"
#include "TestSupport.h"

#include "BenchApp.h"

#include "MailFolder.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"
#include "mail/ZFDriver.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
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

std::string Home()
{
   return std::string(wxGetHomeDir().fn_str());
}

// One collection of the user's INBOX by the program's road: the folder checked
// as the monitor checks it, everything closed; the milliseconds it took.
double Collect(zmtest::Dovecot& d, const std::string& user, bool pop3, int run)
{
   const wxString name = wxString::Format("Src%s%d", pop3 ? "Pop" : "Imap", run);
   ZFolder_obj folder(ZFolder::Create(name, pop3 ? ZF_POP : ZF_IMAP, false));
   if ( !folder )
      return -1;
   if ( pop3 )
      Set(folder.Get(), "Pop3Host", wxString::Format("127.0.0.1:%d", d.Pop3Port()));
   else
   {
      Set(folder.Get(), "Imap4Host", wxString::Format("127.0.0.1:%d", d.ImapPort()));
      Set(folder.Get(), "Path", wxString("INBOX"));
   }
   Set(folder.Get(), "UseSSL", 0L);
   folder->SetAuthInfo(user, "pw");
   folder->AddFlags(ZF_FLAG_COLLECT);
   Set(folder.Get(), "NewMailFolder", wxString("NewMail"));
   Set(folder.Get(), "MoveNewMail", 1L);

   // what the seeding and the side before wrote is on the disk before the clock
   // starts: each side's syncs wait for its own writes alone
   sync();
   const double t0 = Ms();
   if ( !MailFolder::CheckFolder(folder.Get(), nullptr) )
      return -1;
   ZEventManager::DispatchPending();
   MailFolder::CloseAll();
   ZEventManager::DispatchPending();
   return Ms() - t0;
}

// The same with c-client alone, in a program of its own.
double CollectBare(zmtest::Dovecot& d, const std::string& user, bool pop3, int run)
{
   const std::string spec = pop3
      ? "{127.0.0.1:" + std::to_string(d.Pop3Port()) + "/pop3/notls/user=" + user + "}INBOX"
      : "{127.0.0.1:" + std::to_string(d.ImapPort()) + "/imap/notls/user=" + user + "}INBOX";
   // c-client takes local names relative to the home directory
   const std::string file = "newmail-bare-" + std::to_string(run);
   Figures f;
   setenv("ZM_BENCH_PASSWORD", "pw", 1);
   sync();
   if ( !RunChild(SelfDir() + "/collect_bench_bare collect '" + spec + "' " + file, &f) )
      return -1;
   unlink((Home() + "/" + file).c_str());
   return Get(f, "collect_ms");
}

std::string NewUser(zmtest::Dovecot& d, size_t messages)
{
   static int s_count = 0;
   const std::string name = "bench" + std::to_string(++s_count);
   if ( !d.AddUser(name, "pw") || !d.SeedMbox(name, "INBOX", messages) )
      return std::string();
   return name;
}

bool Queue(Profile *root, int count)
{
   for ( int n = 0; n < count; n++ )
   {
      std::unique_ptr<SendMessage> msg(SendMessage::Create(root, Prot_SMTP));
      msg->SetSubject(wxString::Format("Queued %d", n));
      msg->SetAddresses(wxString::Format("rcpt%d@example.invalid", n));
      const std::string text = "text of message " + std::to_string(n) + "\n";
      msg->AddPart(MimeType::TEXT, text.data(), text.size());
      if ( !msg->SendOrQueue() )
         return false;
   }
   MailFolder::CloseAll();
   ZEventManager::DispatchPending();
   return true;
}

// The figures of R repetitions of our road and of c-client alone.
struct Pairs
{
   std::vector<double> road, bare, ratios;

   // One repetition, the side that goes first taking turns: the shared disk's
   // load moves from one moment to the next. False when a side failed.
   bool Run(const std::function<double()>& ours, const std::function<double()>& theirs)
   {
      const bool oursFirst = road.size() % 2 == 0;
      double r, b;
      if ( oursFirst )
      {
         r = ours();
         b = r < 0 ? -1 : theirs();
      }
      else
      {
         b = theirs();
         r = b <= 0 ? -1 : ours();
      }
      if ( r < 0 || b <= 0 )
         return false;
      printf("  %-8s %8.1f %8.1f  %.2f\n", oursFirst ? "ours 1st" : "bare 1st", r, b, r / b);
      fflush(stdout);
      road.push_back(r);
      bare.push_back(b);
      ratios.push_back(r / b);
      return true;
   }

   void Print(const std::string& ours, const std::string& theirs,
              const std::string& ratio) const
   {
      printf("%s %.1f\n", ours.c_str(), Median(road));
      printf("%s %.1f\n", theirs.c_str(), Median(bare));
      printf("%s %.2f\n", ratio.c_str(), Median(ratios));
      printf("%s_min %.2f\n", ratio.c_str(), *std::min_element(ratios.begin(), ratios.end()));
      printf("%s_max %.2f\n", ratio.c_str(), *std::max_element(ratios.begin(), ratios.end()));
   }
};

} // anonymous namespace

int main(int argc, char **argv)
{
   int messages = 1000, send = 100, repeat = 5;
   for ( int i = 1; i < argc; i++ )
   {
      if ( !strcmp(argv[i], "--messages") && i + 1 < argc )
         messages = atoi(argv[++i]);
      else if ( !strcmp(argv[i], "--send") && i + 1 < argc )
         send = atoi(argv[++i]);
      else if ( !strcmp(argv[i], "--repeat") && i + 1 < argc )
         repeat = std::max(1, atoi(argv[++i]));
      else if ( !strcmp(argv[i], "--ctest") )
      {
         messages = 100;
         send = 10;
         repeat = 1;
      }
   }

   if ( MakeBenchHome("collect").empty() )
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
   ZFolder_obj target(ZFolder::Create("NewMail", ZF_FILE, true));
   Set(target.Get(), "Path", wxString(Home() + "/newmail"));
   Set(target.Get(), "MailboxFileFormat", 1L);

   printf("messages %d, sent %d, median of %d (ours, bare, ratio)\n", messages, send, repeat);
   for ( bool pop3 : { false, true } )
   {
      Pairs pairs;
      for ( int run = 0; run < repeat; run++ )
      {
         auto ours = [&]()
         {
            unlink((Home() + "/newmail").c_str());
            const std::string user = NewUser(dovecot, size_t(messages));
            return user.empty() ? -1 : Collect(dovecot, user, pop3, run);
         };
         auto theirs = [&]()
         {
            const std::string user = NewUser(dovecot, size_t(messages));
            return user.empty() ? -1 : CollectBare(dovecot, user, pop3, run);
         };
         if ( !pairs.Run(ours, theirs) )
         {
            fprintf(stderr, "the %s collection failed\n", pop3 ? "POP3" : "IMAP");
            return 1;
         }
      }
      const std::string p = pop3 ? "pop3" : "imap";
      pairs.Print("collect_" + p + "_ms", "collect_" + p + "_bare_ms", "ratio_collect_" + p);
   }

   // the outbox
   zmtest::SmtpServer smtp;
   if ( !smtp.Ok() )
   {
      fprintf(stderr, "no SMTP server: %s\n", smtp.Error().c_str());
      return 2;
   }
   const wxString server = wxString::Format("127.0.0.1:%d", smtp.Port());
   root->writeEntry("HostName", "example.invalid");
   root->writeEntry("ReturnAddress", "me@example.invalid");
   root->writeEntry("KeepCopies", 0L);
   root->writeEntry("UseXFaces", 0L);
   root->writeEntry("GuessSender", 0L);
   root->writeEntry("MailHostSSL", 0L);
   root->writeEntry("MailHost", server);
   root->writeEntry("UseOutBox", 1L);
   root->writeEntry("OutBoxName", "Outbox");
   ZFolder_obj outbox(ZFolder::Create("Outbox", ZF_FILE, true));
   Set(outbox.Get(), "Path", wxString(Home() + "/outbox"));

   Pairs pairs;
   for ( int run = 0; run < repeat; run++ )
   {
      // each side sends the same messages, queued anew for it
      auto ours = [&]()
      {
         if ( !Queue(root, send) )
            return -1.0;
         sync();
         const double t0 = Ms();
         app.SendOutbox("Outbox", false);
         MailFolder::CloseAll();
         ZEventManager::DispatchPending();
         return Ms() - t0;
      };
      auto theirs = [&]()
      {
         if ( !Queue(root, send) )
            return -1.0;
         // c-client alone on the same outbox (the name is in the home)
         Figures f;
         sync();
         if ( !RunChild(SelfDir() + "/collect_bench_bare send " +
                        std::string(server.utf8_str()) + " outbox", &f) ||
              Get(f, "sent") != send )
            return -1.0;
         return Get(f, "send_ms");
      };
      if ( !pairs.Run(ours, theirs) )
      {
         fprintf(stderr, "sending the outbox failed\n");
         return 1;
      }
   }
   printf("received %zu\n", smtp.Received().size());
   pairs.Print("outbox_send_ms", "send_bare_ms", "ratio_outbox_send");

   MailFolder::CleanUp();
   MfStatusCache::CleanUp();
   return 0;
}
