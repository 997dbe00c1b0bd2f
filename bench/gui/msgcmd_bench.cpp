// Message commands over a large selection on a dovecot of its own: "Mark read"
// of every message of the folder through the command processor, then "Flag as
// important" over the same messages, half of them flagged in runs, so each
// flips by its own state. The yardstick, in the same run: c-client alone
// (msgcmd_bench_bare) fetching their overview, one UID STORE for the marking
// and one per direction for the flip. Prints the times and commands of both
// sides and their ratios; asserts nothing.
//
//    msgcmd_bench [--messages N] [--runs R]   10 000 messages, best of 1 run
//    msgcmd_bench --ctest                     a small run for ctest
#include "../../tests/gui/msgcmd/MsgCmdTestUtil.h"
#include "BenchFigures.h"

#include "ZEvent.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <ftw.h>
#include <unistd.h>

using namespace zmtest;

namespace
{

using bench::Figures;
using bench::RunChild;
using bench::KeepBest;
using bench::Get;
using bench::Ms;

// flagged and unflagged runs of this many messages make the mixed selection
const unsigned long BLOCK = 50;

// Runs the command line (our own paths and numbers only) and reads its
// "key value" lines.
bool RunFlagged(size_t i)
{
   return (i / BLOCK) % 2 == 0;
}

// unread messages, flagged in alternate runs
std::vector<std::string> Messages(unsigned long count)
{
   std::vector<std::string> msgs;
   for ( unsigned long k = 0; k < count; k++ )
   {
      std::string m = CmdMessage("Bench", int(k));
      if ( RunFlagged(k) )
         m.insert(m.find("\n\n") + 1, "X-Status: F\n");
      msgs.push_back(m);
   }
   return msgs;
}

// ----------------------------------------------------------------------------
// our side, in a process of its own
// ----------------------------------------------------------------------------

bool AllFlags(MailFolder *mf, size_t count, const std::function<bool(size_t, int)>& ok)
{
   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return false;
   bool all = hil->Count() == count;
   for ( size_t i = 0; all && i < count; i++ )
   {
      const HeaderInfo *hi = hil->GetItemByIndex(MsgnoType(i));
      all = hi && ok(i, hi->GetStatus());
   }
   hil->DecRef();
   return all;
}

int RunOurs(const std::vector<std::string>& a)
{
   // HOME PORT USER PASSWORD MAILBOX DEBUG
   if ( a.size() != 6 )
      return 2;
   const bool debug = a[5] == "1";
   AppSession session;
   ConfigFixture& config = session.Config();
   config.ImapFolder("Bench", "127.0.0.1:" + a[1], a[4], a[2], a[3]);
   config.Set("/Profiles/Bench", "ThreadMessages", 0L);
   config.Set("/Profiles/Bench", "SortMessagesBy", 0L);
   config.SetGlobal("AutoShowFirstUnread", 0L);
   if ( debug )
      config.Set("/Profiles/Bench", "MailDebug", 1L);
   AppOptions options;
   options.home = a[0];
   if ( !session.Start(options) )
      return 2;

   int rc = 1;
   {
      CmdHarness h("Bench");
      if ( !h.Ok() )
      {
         fprintf(stderr, "the folder did not open\n%s\n",
                 (const char *)session.AllLogged().utf8_str());
         return 1;
      }

      double t = Ms();
      HeaderInfoList *hil = h.mf->GetHeaders();
      const size_t count = hil ? hil->Count() : 0;
      if ( hil )
      {
         if ( count )
            hil->CacheMsgnos(1, MsgnoType(count));
         hil->DecRef();
      }
      printf("messages %zu\noverview_ms %.3f\n", count, Ms() - t);
      const UIdArray uids = h.Uids();
      // the open's own new-mail handling (its search, the sound) is no part of
      // the commands timed below
      session.Settle();

      std::unique_ptr<LogCapture> log(debug ? new LogCapture : nullptr);
      StatusRecorder status;
      const wxString done = wxString::Format("Marking %zu message(s) as read... done.",
                                             count);
      t = Ms();
      bool ok = h.proc->ProcessCommand(216, uids);
      printf("markread_call_ms %.3f\n", Ms() - t);
      ok = ok && session.WaitUntil([&] { return status.Has(done); }, 600000, true);
      printf("markread_ms %.3f\n", Ms() - t);
      ok = ok && AllFlags(h.mf, count, [](size_t, int s)
                          { return (s & MailFolder::MSG_STAT_SEEN) != 0; });
      if ( log )
      {
         printf("markread_commands %zu\nmarkread_stores %zu\n", log->SentCommands(""),
                log->SentCommands("STORE"));
         log->Clear();
      }

      t = Ms();
      ok = ok && h.proc->ProcessCommand(214, uids);
      printf("toggle_call_ms %.3f\n", Ms() - t);
      ok = ok && session.WaitUntil([&]
           {
              return AllFlags(h.mf, count, [](size_t i, int s)
                 { return ((s & MailFolder::MSG_STAT_FLAGGED) != 0) != RunFlagged(i); });
           }, 600000, true);
      printf("toggle_ms %.3f\n", Ms() - t);
      if ( log )
         printf("toggle_commands %zu\ntoggle_stores %zu\n", log->SentCommands(""),
                log->SentCommands("STORE"));
      if ( !ok )
         fprintf(stderr, "the commands did not finish\n");
      else
         rc = 0;
   }
   session.ForceClose();
   return rc;
}

void Line(const char *what, double ours, double bare, const char *unit)
{
   printf("  %-22s ours %10.1f %s   bare %10.1f %s   ratio %5.2f  (target 1.5)\n", what, ours,
          unit, bare, unit, bare > 0 ? ours / bare : 0);
}

} // anonymous namespace

int main(int argc, char **argv)
{
   std::vector<std::string> args(argv + 1, argv + argc);
   if ( !args.empty() && args[0] == "--child" )
      return RunOurs(std::vector<std::string>(args.begin() + 1, args.end()));

   unsigned long count = 10000;
   int runs = 1;
   for ( size_t i = 0; i < args.size(); i++ )
   {
      if ( args[i] == "--ctest" )
         count = 600;
      else if ( args[i] == "--messages" && i + 1 < args.size() )
         count = strtoul(args[++i].c_str(), nullptr, 10);
      else if ( args[i] == "--runs" && i + 1 < args.size() )
         runs = std::max(1, atoi(args[++i].c_str()));
   }

   const std::string dir = MakeBenchHome("msgcmd-bench");
   if ( dir.empty() )
      return 1;
   const std::string self = bench::SelfDir();

   bool ok;
   Figures ours, counted, bare;
   {
      Dovecot dovecot;
      ok = dovecot.Ok();
      if ( !ok )
         fprintf(stderr, "no dovecot: %s\n", dovecot.Error().c_str());
      const std::vector<std::string> msgs = ok ? Messages(count) : std::vector<std::string>();
      const std::string port = std::to_string(dovecot.ImapPort());
      const std::string child = self + "/msgcmd_bench --child " + dir + " " + port + " " +
                                dovecot.User() + " '" + dovecot.Password() + "' ";
      setenv("ZM_BENCH_PASSWORD", dovecot.Password().c_str(), 1);
      for ( int r = 0; ok && r < runs; r++ )
      {
         // each side on a mailbox fresh from the same messages
         const std::string n = std::to_string(r);
         ok = dovecot.SeedMbox(dovecot.User(), "Bare" + n, msgs) &&
              dovecot.SeedMbox(dovecot.User(), "Ours" + n, msgs) &&
              dovecot.SeedMbox(dovecot.User(), "Count" + n, msgs);
         Figures run;
         ok = ok && RunChild(self + "/msgcmd_bench_bare '{127.0.0.1:" + port +
                             "/imap/notls/user=" + dovecot.User() + "}Bare" + n + "' " +
                             std::to_string(BLOCK), &run);
         KeepBest(bare, run);
         run.clear();
         ok = ok && RunChild(child + "Ours" + n + " 0", &run);
         KeepBest(ours, run);
         // the commands, counted from the protocol log in a run of their own
         run.clear();
         ok = ok && RunChild(child + "Count" + n + " 1", &run);
         KeepBest(counted, run);
      }
   }
   bench::RemoveTree(dir);
   if ( !ok )
      return 1;

   printf("message commands on dovecot, %.0f messages, best of %d runs\n",
          Get(ours, "messages"), runs);
   printf("  overview               ours %10.1f ms   bare %10.1f ms\n",
          Get(ours, "overview_ms"), Get(bare, "overview_ms"));
   Line("mark read", Get(ours, "markread_ms"), Get(bare, "markread_ms"), "ms");
   Line("  of it the command", Get(ours, "markread_call_ms"), Get(bare, "markread_ms"), "ms");
   Line("mark read commands", Get(counted, "markread_commands"),
        Get(bare, "markread_commands"), "  ");
   Line("toggle flag", Get(ours, "toggle_ms"), Get(bare, "toggle_ms"), "ms");
   Line("  of it the command", Get(ours, "toggle_call_ms"), Get(bare, "toggle_ms"), "ms");
   Line("toggle flag commands", Get(counted, "toggle_commands"),
        Get(bare, "toggle_commands"), "  ");
   printf("  STOREs: ours mark %.0f toggle %.0f, bare mark %.0f toggle %.0f\n",
          Get(counted, "markread_stores"), Get(counted, "toggle_stores"),
          Get(bare, "markread_stores"), Get(bare, "toggle_stores"));
   printf("  bare after: %.0f seen, %.0f flagged\n", Get(bare, "seen_after"),
          Get(bare, "flagged_after"));
   return 0;
}
