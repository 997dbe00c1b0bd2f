// Sharing a whole folder tree through the configuration mailbox: storing and
// retrieving N folder profiles (default 5 000) in a local mailbox file, next to
// a yardstick in the same run: appending one message of the stored message's
// size through the same folder interface and fetching its text back. The store
// also replaces the previous message and the retrieval merges every entry, so
// a small multiple of the yardstick is what they should cost (target 3x).
// Prints the best of a few runs; asserts nothing.
//
//    remote_config_bench [FOLDERS] [--runs R]
#include "BenchApp.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "Upgrade.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <wx/confbase.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>

namespace
{

double NowMs()
{
   return std::chrono::duration<double, std::milli>(
      std::chrono::steady_clock::now().time_since_epoch()).count();
}

int RemoveOne(const char *path, const struct stat *, int, struct FTW *)
{
   return remove(path);
}

ZFolder *FileFolder(const wxString& name, const std::string& file)
{
   ZFolder *folder = ZFolder::Create(name, ZF_FILE, false);
   if ( folder )
   {
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxString(file));
      p->DecRef();
   }
   return folder;
}

/// The folder group of n folders the store shares, each with a few settings.
void MakeFolders(wxConfigBase& config, size_t n)
{
   for ( size_t i = 0; i < n; i++ )
   {
      const wxString g = wxString::Format("/Profiles/Shared/news%zu/", i);
      config.Write(g + "Type", long(i % 3 ? ZF_NNTP : ZF_IMAP));
      config.Write(g + "Path", wxString::Format("comp.test.group%zu", i));
      config.Write(g + "NewsHost", wxString("news.example.org"));
      config.Write(g + "Comment", wxString::Format("Folder number %zu", i));
   }
}

/// The yardstick: one message of that size appended and read back.
bool AppendAndFetch(ZFolder *folder, size_t size, double *ms)
{
   std::string text = "From: a@example.org\r\nSubject: yardstick\r\n"
                      "Date: Mon, 21 Dec 2026 10:00:00 +0000\r\n\r\n";
   while ( text.size() < size )
      text += "Line of the same length as a line of settings, about sixty.\r\n";

   const double t0 = NowMs();
   MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal);
   if ( !mf )
      return false;
   bool ok = mf->AppendMessage(wxString(text.data(), wxConvISO8859_1, text.size()));
   HeaderInfoList *listing = ok ? mf->GetHeaders() : nullptr;
   const HeaderInfo *entry = listing && listing->Count()
                                ? listing->GetItemByMsgno(listing->Count()) : nullptr;
   const UIdType uid = entry ? entry->GetUId() : UID_ILLEGAL;
   if ( listing )
      listing->DecRef();
   Message *msg = uid != UID_ILLEGAL ? mf->GetMessage(uid) : nullptr;
   ok = msg && msg->FetchText().length() + 200 > text.size() / 2;
   if ( msg )
      msg->DecRef();
   if ( uid != UID_ILLEGAL )
   {
      mf->DeleteMessage(uid);
      mf->ExpungeMessages();
   }
   mf->DecRef();
   *ms = NowMs() - t0;
   return ok;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t folders = 5000;
   int runs = 3;
   for ( int i = 1; i < argc; i++ )
   {
      if ( strcmp(argv[i], "--runs") == 0 && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
      else
         folders = strtoul(argv[i], nullptr, 10);
   }

   const std::string dir = MakeBenchHome("remote-config-bench");
   if ( dir.empty() )
      return 1;

   int rc = 0;
   {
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
      root->writeEntry("SyncFolder", wxString("Config"));
      root->writeEntry("SyncFolders", 1L);
      root->writeEntry("SyncFolderGroup", wxString("Shared"));
      MakeFolders(*root->GetConfig(), folders);

      ZFolder *config = FileFolder("Config", dir + "/config.mbox");
      ZFolder *yard = FileFolder("Yardstick", dir + "/yardstick.mbox");
      if ( !config || !yard )
         rc = 1;

      double store = 1e300, retrieve = 1e300, yardstick = 1e300;
      size_t size = 0;
      for ( int run = 0; !rc && run < runs; run++ )
      {
         double t0 = NowMs();
         if ( !SaveRemoteConfigSettings(false) )
            rc = 1;
         store = std::min(store, NowMs() - t0);
         ZEventManager::DispatchPending();

         t0 = NowMs();
         if ( !rc && !RetrieveRemoteConfigSettings(false) )
            rc = 1;
         retrieve = std::min(retrieve, NowMs() - t0);
         ZEventManager::DispatchPending();

         if ( !size )
         {
            struct stat st;
            size = stat((dir + "/config.mbox").c_str(), &st) == 0 ? size_t(st.st_size) : 0;
         }
         double y = 0;
         if ( !rc && !AppendAndFetch(yard, size, &y) )
            rc = 1;
         yardstick = std::min(yardstick, y);
         ZEventManager::DispatchPending();
      }

      if ( !rc )
      {
         printf("%zu folder profiles, message of %.1f KB\n", folders, size / 1024.0);
         printf("store      %8.1f ms  %5.2fx\n", store, store / yardstick);
         printf("retrieve   %8.1f ms  %5.2fx\n", retrieve, retrieve / yardstick);
         printf("yardstick  %8.1f ms  (append and fetch one message of that size)\n",
                yardstick);
      }
      else
      {
         fprintf(stderr, "the run failed\n");
      }

      SafeDecRef(config);
      SafeDecRef(yard);
      MailFolder::CleanUp();
      app.SetProfile(nullptr);
      root->DecRef();
      DestroyGlobalConfig();
   }

   nftw(dir.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
   return rc;
}
