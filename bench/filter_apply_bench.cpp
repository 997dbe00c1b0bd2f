// Filtering new mail: a realistic five-rule program (subject, sender,
// recipients and header line tests; a tenth of the messages moved) applied to
// N messages of a local mailbox, next to reading the same header fields of the
// same messages through the same folder in the same run. Prints the best of a
// few runs, how many messages were moved and what was left; asserts nothing.
//
//   filter_apply_bench [--messages N] [--repeat R]
#include "../src/modules/Filters/FilterRuleImpl.h"

#include "BenchApp.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"
#include "mail/ZFDriver.h"

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define REST \
   "if(contains(from(), \"boss@example.org\")){setflag(\"*\");}\n" \
   "if(contains(recipients(), \"team@example.org\") & !contains(to(), \"me@\")){nop();}\n" \
   "if(headerline(\"X-Mailing-List\") == \"zm-devel\"){nop();}\n" \
   "if(matchi(subject(), \"weekly report\")){nop();}\n"

namespace
{

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

const char *const PROGRAM =
   "if(containsi(subject(), \"lottery\")){move(\"Junk\");}\n"
   REST;
// the same tests without the move: what evaluating and reporting alone cost
const char *const NO_MOVE =
   "if(containsi(subject(), \"lottery\")){nop();}\n"
   REST;

std::string Mailbox(int n)
{
   std::string text;
   for ( int i = 0; i < n; i++ )
   {
      char buf[512];
      snprintf(buf, sizeof(buf),
               "From sender@example.org Thu Jan  1 10:00:00 2004\n"
               "From: User %d <user%d@example.org>\n"
               "To: me@example.org, team@example.org\n"
               "Cc: other%d@example.org\n"
               "Subject: %s number %d\n"
               "Date: Thu, 01 Jan 2004 10:00:00 +0100\n"
               "Message-ID: <%d@example.org>\n"
               "%s"
               "\nBody of message %d.\n\n",
               i % 97, i % 97, i % 13, i % 10 == 3 ? "You won the LOTTERY" : "Plans", i, i,
               i % 4 == 0 ? "X-Mailing-List: zm-devel\n" : "", i);
      text += buf;
   }
   return text;
}

bool WriteText(const wxString& path, const std::string& text)
{
   FILE *f = fopen(path.utf8_str(), "w");
   if ( !f )
      return false;
   const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
   return fclose(f) == 0 && ok;
}

ZFolder *LocalFolder(const wxString& name, const wxString& file)
{
   // made by the first run, used again by the others
   if ( ZFolder *known = ZFolder::Get(name) )
      return known;
   ZFolder *folder = ZFolder::Create(name, ZF_FILE, false);
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxGetHomeDir() + "/" + file);
      p->DecRef();
   }
   return folder;
}

// what the rules read, read directly
size_t ReadFields(MailFolder *mf, const UIdArray& uids)
{
   static const char *headers[] = { "To", "Cc", "Bcc", nullptr };
   static const char *list[] = { "X-Mailing-List", nullptr };
   size_t total = 0;
   for ( UIdType uid : uids )
   {
      Message *msg = mf->GetMessage(uid);
      if ( !msg )
         continue;
      total += msg->Subject().length();
      AddressList *from = msg->GetAddressList(MAT_FROM);
      if ( from )
      {
         total += from->GetAddresses().length();
         from->DecRef();
      }
      total += msg->GetHeaderLines(headers).size();
      total += msg->GetHeaderLines(list).size();
      msg->DecRef();
   }
   return total;
}

struct Result
{
   double read = 0, filter = 0, evaluate = 0;
   size_t moved = 0, left = 0;
};

bool RunOnce(int messages, Result *r)
{
   if ( !WriteText(wxGetHomeDir() + "/box", Mailbox(messages)) ||
        !WriteText(wxGetHomeDir() + "/junk", "") )
      return false;

   ZFolder_obj box(LocalFolder("Box", "box"));
   ZFolder_obj junk(LocalFolder("Junk", "junk"));
   MailFolder *mf = box ? MailFolder::OpenFolder(box.Get()) : nullptr;
   if ( !mf || !junk )
      return false;
   ZEventManager::DispatchPending();

   UIdArray uids;
   HeaderInfoList *hil = mf->GetHeaders();
   if ( !hil )
      return false;
   const MsgnoType count = mf->GetMessageCount();
   hil->CacheMsgnos(1, count);
   for ( MsgnoType i = 0; i < count; i++ )
      uids.push_back(hil->GetItemByIndex(i)->GetUId());
   hil->DecRef();

   Clock::time_point t = Clock::now();
   const size_t fields = ReadFields(mf, uids);
   r->read = Seconds(t);

   FilterRuleImpl *tests = new FilterRuleImpl(NO_MOVE, nullptr, nullptr);
   UIdArray all(uids);
   t = Clock::now();
   const int rcTests = tests->IsOk() ? tests->Apply(mf, all) : FilterRule::Error;
   r->evaluate = Seconds(t);
   tests->DecRef();
   if ( FilterRule::Failed(rcTests) )
      return false;

   FilterRuleImpl *rule = new FilterRuleImpl(PROGRAM, nullptr, nullptr);
   t = Clock::now();
   const size_t before = uids.size();
   const int rc = rule->IsOk() ? rule->Apply(mf, uids) : FilterRule::Error;
   r->filter = Seconds(t);
   rule->DecRef();

   r->moved = before - uids.size();
   r->left = uids.size();
   mf->DecRef();
   MailFolder::CleanUp();
   ZEventManager::DispatchPending();
   return fields > 0 && !FilterRule::Failed(rc);
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int messages = 10000, repeat = 3;
   for ( int i = 1; i + 1 < argc; i += 2 )
   {
      if ( !strcmp(argv[i], "--messages") )
         messages = atoi(argv[i + 1]);
      else if ( !strcmp(argv[i], "--repeat") )
         repeat = atoi(argv[i + 1]);
   }

   if ( MakeBenchHome("filterapply").empty() )
      return 2;
   wxInitializer init;
   if ( !init.IsOk() )
      return 2;
   wxLog::SetLogLevel(wxLOG_Warning);

   BenchApp app;
   Profile *root = CreateGlobalConfig(wxGetHomeDir() + "/Z.conf");
   if ( !root )
      return 2;
   app.SetProfile(root);
   root->writeEntry("NewMailPlaySound", 0L);
   root->writeEntry("ShowNewMail", 0L);

   ZFDriver *driver = MailFolder::Init() ? ZFDriver::Find("cclient") : nullptr;
   if ( !driver )
      return 2;
   ZFDriver::Init(driver);

   Result best;
   for ( int n = 0; n < repeat; n++ )
   {
      Result r;
      if ( !RunOnce(messages, &r) )
      {
         fprintf(stderr, "run %d failed\n", n);
         return 1;
      }
      if ( n == 0 || r.filter < best.filter )
         best.filter = r.filter;
      if ( n == 0 || r.evaluate < best.evaluate )
         best.evaluate = r.evaluate;
      if ( n == 0 || r.read < best.read )
         best.read = r.read;
      best.moved = r.moved;
      best.left = r.left;
   }

   printf("messages %d\n", messages);
   printf("read_fields_s %.3f\n", best.read);
   printf("filter_s %.3f\n", best.filter);
   printf("tests_only_s %.3f\n", best.evaluate);
   printf("ratio_tests_only %.2f\n", best.read > 0 ? best.evaluate / best.read : 0.0);
   printf("ratio_with_moves %.2f\n", best.read > 0 ? best.filter / best.read : 0.0);
   printf("moved %zu left %zu\n", best.moved, best.left);
   MfStatusCache::CleanUp();
   return 0;
}
