// What keeping a local mbox file safe while it is rewritten costs: expunging
// every tenth message and closing after flag changes of every tenth, through
// the folder (where c-client rewrites a copy of the file that then replaces
// it), next to c-client alone doing the same in place, in the same run and on
// the same file. Prints each time and its ratio to c-client's own in-place expunge;
// asserts nothing.
//
//    mailbox_write_bench [COUNT]    a generated mbox of COUNT messages (100 000)
//    --runs R                       runs of each (2); the best is shown
#include "BenchApp.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"
#include "mail/Sequence.h"

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// after the toolkit: c-client's macros clash with its headers
#include <c-client/c-client.h>
#undef min
#undef max

namespace
{

double NowMs()
{
   return std::chrono::duration<double, std::milli>(
      std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An mbox of count messages of about 2 KB; the bytes written, 0 on failure.
size_t WriteCorpus(const std::string& path, unsigned long count)
{
   FILE *f = fopen(path.c_str(), "w");
   if ( !f )
      return 0;
   size_t bytes = 0;
   for ( unsigned long i = 1; i <= count; i++ )
   {
      bytes += size_t(fprintf(f, "From sender@example.org Thu Jan  1 10:00:00 2004\n"
                                 "From: Sender %lu <s%lu@example.org>\n"
                                 "To: bob@example.org\n"
                                 "Subject: Message number %lu\n"
                                 "Date: Thu, 01 Jan 2004 10:00:00 +0100\n"
                                 "Message-ID: <%lu@bench.example.org>\n\n", i, i, i, i));
      for ( int line = 0; line < 24; line++ )
         bytes += size_t(fprintf(f, "Line %d of message %lu: the quick brown fox jumps "
                                    "over the lazy dog.\n", line, i));
      bytes += size_t(fprintf(f, "\n"));
   }
   return fclose(f) == 0 ? bytes : 0;
}

bool CopyFile(const std::string& from, const std::string& to)
{
   const int in = open(from.c_str(), O_RDONLY);
   const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
   bool ok = in >= 0 && out >= 0;
   char buf[1 << 16];
   while ( ok )
   {
      const ssize_t n = read(in, buf, sizeof(buf));
      if ( n <= 0 )
      {
         ok = n == 0;
         break;
      }
      ok = write(out, buf, size_t(n)) == n;
   }
   // the rewrite is measured with the file on disk, as it is normally
   if ( out >= 0 && fsync(out) != 0 )
      ok = false;
   if ( in >= 0 )
      close(in);
   if ( out >= 0 && close(out) != 0 )
      ok = false;
   return ok;
}

// c-client alone, in place: the expunge, or the close after flag changes.
struct RawTimes
{
   double expunge = 0, close = 0;
};

// c-client on the file: every tenth message deleted and expunged, or marked
// seen and the stream closed; the time of the expunge or of the close.
bool RawRun(unsigned long count, bool expunge, RawTimes& times)
{
   std::string mailbox = "box";
   std::string tenth;
   for ( unsigned long i = 1; i <= count; i += 10 )
      tenth += (tenth.empty() ? "" : ",") + std::to_string(i);

   // no folder of the program knows this stream: its callbacks would say so
   const wxAssertHandler_t oldHandler = wxSetAssertHandler(nullptr);
   MAILSTREAM *stream = mail_open(NIL, &mailbox[0], NIL);
   if ( !stream )
   {
      wxSetAssertHandler(oldHandler);
      return false;
   }
   stream->silent = T;
   char deleted[] = "\\Deleted", seen[] = "\\Seen";
   mail_flag(stream, &tenth[0], expunge ? deleted : seen, ST_SET | ST_SILENT);
   double t0 = NowMs();
   if ( expunge )
   {
      mail_expunge(stream);
      times.expunge = NowMs() - t0;
   }
   t0 = NowMs();
   mail_close(stream);
   if ( !expunge )
      times.close = NowMs() - t0;
   wxSetAssertHandler(oldHandler);
   return true;
}

struct OurTimes
{
   double expunge = 0, close = 0;
};

Sequence EveryTenth(MailFolder *mf)
{
   Sequence seq;
   const MsgnoType n = mf->GetMessageCount();
   for ( MsgnoType i = 1; i <= n; i += 10 )
      seq.Add(i);
   return seq;
}

bool OurRun(ZFolder *folder, OurTimes& times, bool expunge)
{
   MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal);
   if ( !mf )
      return false;
   mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, EveryTenth(mf),
                       expunge ? MailFolder::MSG_STAT_DELETED : MailFolder::MSG_STAT_SEEN,
                       true);
   ZEventManager::DispatchPending();
   double t0 = NowMs();
   if ( expunge )
   {
      mf->ExpungeMessages();
      times.expunge = NowMs() - t0;
   }
   t0 = NowMs();
   mf->Close(false);
   if ( !expunge )
      times.close = NowMs() - t0;
   mf->DecRef();
   ZEventManager::DispatchPending();
   return true;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
   return remove(path);
}

} // anonymous namespace

int main(int argc, char **argv)
{
   unsigned long count = 100000;
   int runs = 2;
   for ( int i = 1; i < argc; i++ )
   {
      if ( strcmp(argv[i], "--runs") == 0 && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
      else
         count = strtoul(argv[i], nullptr, 10);
   }

   const std::string dir = MakeBenchHome("write-bench");
   if ( dir.empty() )
      return 1;

   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   wxLog::SetLogLevel(wxLOG_Warning);

   BenchApp app;
   Profile *root = app.UseConfig(wxString(dir + "/Z.conf"));
   if ( !root )
      return 2;
   root->writeEntry("NewMailPlaySound", 0L);
   root->writeEntry("ShowNewMail", 0L);

   const std::string box = dir + "/box", orig = dir + "/box.orig";
   ZFolder *folder = ZFolder::Create("Bench", ZF_FILE, false);
   int rc = folder ? 0 : 1;
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxString(box));
      p->DecRef();
   }

   const double t0 = NowMs();
   const size_t bytes = rc ? 0 : WriteCorpus(box, count);
   if ( !bytes )
      rc = 1;
   if ( !rc )
   {
      // the first session writes the UIDs and status: from then on both sides
      // start from the same settled file
      MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal);
      if ( mf )
      {
         mf->Ping();
         mf->DecRef();
         MailFolder::CloseFolder(folder, false);
         ZEventManager::DispatchPending();
      }
      if ( !mf || rename(box.c_str(), orig.c_str()) != 0 )
         rc = 1;
      printf("mbox of %lu messages, %.1f MB (made in %.0f ms)\n", count, bytes / 1e6,
             NowMs() - t0);
   }

   RawTimes raw;
   OurTimes ours;
   raw.expunge = raw.close = ours.expunge = ours.close = 1e300;
   for ( int run = 0; !rc && run < runs; run++ )
   {
      RawTimes r;
      OurTimes o;
      bool ok = CopyFile(orig, box) && RawRun(count, true, r) &&
                CopyFile(orig, box) && RawRun(count, false, r) &&
                CopyFile(orig, box) && OurRun(folder, o, true) &&
                CopyFile(orig, box) && OurRun(folder, o, false);
      if ( !ok )
      {
         fprintf(stderr, "run %d failed\n", run + 1);
         rc = 1;
         break;
      }
      raw.expunge = std::min(raw.expunge, r.expunge);
      raw.close = std::min(raw.close, r.close);
      ours.expunge = std::min(ours.expunge, o.expunge);
      ours.close = std::min(ours.close, o.close);
   }

   if ( !rc )
   {
      printf("c-client in-place expunge (every 10th)   %8.0f ms\n", raw.expunge);
      printf("c-client in-place close (10%% flagged)    %8.0f ms  %.2fx of its expunge\n",
             raw.close, raw.close / raw.expunge);
      printf("folder expunge, file kept safe           %8.0f ms  %.2fx of c-client's expunge\n",
             ours.expunge, ours.expunge / raw.expunge);
      printf("folder close (10%% flagged), kept safe    %8.0f ms  %.2fx of c-client's expunge, "
             "%.2fx of its close\n", ours.close, ours.close / raw.expunge,
             ours.close / raw.close);
   }

   SafeDecRef(folder);
   MailFolder::CleanUp();
   ZEventManager::DispatchPending();
   MfStatusCache::CleanUp();
   app.SetProfile(nullptr);
   SafeDecRef(root);
   DestroyGlobalConfig();

   nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
   return rc;
}
