// Netscape's mail directory made a folder tree: FILES mailbox files (default
// 5 000) in ten groups of ten nested ".sbd" directories, imported by the
// Netscape importer, next to a yardstick in the same run: the same groups and
// file folders made with CreateFolderTreeEntry directly. The import only adds
// the directory walk and its checks, so the ratio should stay near 1 (target
// at most 1.5). Prints the best of a few runs; asserts nothing.
//
//    netscape_folders_bench [FILES] [--runs R] [--ctest]
#include "BenchApp.h"

#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "ZModule.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>

namespace
{

const int TOP = 10, MID = 10;
const int ALL_UNDER_PARENT = ImportFolders_System | ImportFolders_SystemUnderParent |
                             ImportFolders_OthersUnderParent;

int RemoveOne(const char *path, const struct stat *, int, struct FTW *)
{
   return remove(path);
}

std::string TopName(int t) { return "Top" + std::to_string(t); }
std::string MidName(int m) { return "Mid" + std::to_string(m); }
std::string FileName(size_t f) { return "box" + std::to_string(f); }

// nsmail/Top<t>.sbd/Mid<m>.sbd/box<f>, the files spread evenly
bool WriteMailDir(const std::string& mail, size_t files)
{
   if ( mkdir(mail.c_str(), 0700) != 0 )
      return false;
   const size_t each = std::max<size_t>(1, files / (TOP * MID));
   for ( int t = 0; t < TOP; t++ )
   {
      const std::string top = mail + "/" + TopName(t) + ".sbd";
      if ( mkdir(top.c_str(), 0700) != 0 )
         return false;
      for ( int m = 0; m < MID; m++ )
      {
         const std::string mid = top + "/" + MidName(m) + ".sbd";
         if ( mkdir(mid.c_str(), 0700) != 0 )
            return false;
         for ( size_t f = 0; f < each; f++ )
         {
            FILE *fp = fopen((mid + "/" + FileName(f)).c_str(), "w");
            if ( !fp )
               return false;
            fclose(fp);
         }
      }
   }
   return true;
}

// the same entries as the import makes, with the same paths
bool MakeDirectly(ZFolder *parent, const std::string& mail, size_t files)
{
   const size_t each = std::max<size_t>(1, files / (TOP * MID));
   for ( int t = 0; t < TOP; t++ )
   {
      const std::string topPath = mail + "/" + TopName(t) + ".sbd";
      ZFolder *top = CreateFolderTreeEntry(parent, TopName(t), ZF_GROUP, 0, topPath, false);
      if ( !top )
         return false;
      for ( int m = 0; m < MID; m++ )
      {
         const std::string midPath = topPath + "/" + MidName(m) + ".sbd";
         ZFolder *mid = CreateFolderTreeEntry(top, MidName(m), ZF_GROUP, 0, midPath, false);
         if ( !mid )
         {
            top->DecRef();
            return false;
         }
         for ( size_t f = 0; f < each; f++ )
         {
            ZFolder *box = CreateFolderTreeEntry(mid, FileName(f), ZF_FILE, 0,
                                                 midPath + "/" + FileName(f), false);
            if ( !box )
            {
               mid->DecRef();
               top->DecRef();
               return false;
            }
            box->DecRef();
         }
         mid->DecRef();
      }
      top->DecRef();
   }
   ZEventManager::Send(new ZEventFolderTreeChangeData(parent->GetFullName(),
                                                      ZEventFolderTreeChangeData::CreateUnder));
   return true;
}

ZFolder *Group(const wxString& name)
{
   return CreateFolderTreeEntry(nullptr, name, ZF_GROUP, 0, wxString(), false);
}

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t files = 5000;
   int runs = 3;
   for ( int i = 1; i < argc; i++ )
   {
      if ( strcmp(argv[i], "--runs") == 0 && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
      else if ( strcmp(argv[i], "--ctest") == 0 )
      {
         files = 500;
         runs = 1;
      }
      else
         files = strtoul(argv[i], nullptr, 10);
   }

   const std::string dir = MakeBenchHome("netscape-folders-bench");
   if ( dir.empty() )
      return 1;
   const std::string mail = dir + "/nsmail";
   if ( !WriteMailDir(mail, files) )
   {
      fprintf(stderr, "cannot write the mail directory\n");
      return 1;
   }

   int rc = 0;
   {
      wxInitializer init;
      if ( !init.IsOk() )
         return 2;
      wxLog::EnableLogging(false);

      BenchApp app;
      Profile *root = app.UseConfig(wxString(dir + "/Z.conf"));
      if ( !root )
         return 2;
      ZModule_RegisterBuiltins();
      auto *importer = dynamic_cast<ZImporter *>(ZModule::LoadModule("ZNetscapeImporter"));
      if ( !importer )
      {
         fprintf(stderr, "no Netscape importer\n");
         return 2;
      }

      double import = 1e300, yardstick = 1e300;
      for ( int run = 0; !rc && run < runs; run++ )
      {
         // a parent of their own for every run and each way, so that both
         // make their entries in a tree of the same size
         ZFolder *imported = Group(wxString::Format("Imported%d", run));
         ZFolder *direct = Group(wxString::Format("Direct%d", run));
         if ( !imported || !direct )
            rc = 1;

         double t0 = bench::Ms();
         if ( !rc && !importer->ImportFolders(imported, ALL_UNDER_PARENT) )
            rc = 1;
         ZEventManager::DispatchPending();
         import = std::min(import, bench::Ms() - t0);

         t0 = bench::Ms();
         if ( !rc && !MakeDirectly(direct, mail, files) )
            rc = 1;
         ZEventManager::DispatchPending();
         yardstick = std::min(yardstick, bench::Ms() - t0);

         SafeDecRef(imported);
         SafeDecRef(direct);
      }

      if ( !rc )
      {
         const size_t made = std::max<size_t>(1, files / (TOP * MID)) * TOP * MID;
         printf("files %zu\n", made);
         printf("entries %zu\n", made + TOP + TOP * MID);
         printf("import_ms %.1f\n", import);
         printf("yardstick_ms %.1f\n", yardstick);
         printf("import_ratio %.2f (target <= 1.5)\n", import / yardstick);
      }
      else
      {
         fprintf(stderr, "the run failed\n");
      }

      importer->DecRef();
      ZModule::UnloadAll();
      app.SetProfile(nullptr);
      root->DecRef();
      DestroyGlobalConfig();
   }

   nftw(dir.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
   return rc;
}
