// The POP3 flags file over a real c-client stream of a small local mailbox: any
// file loads without harm, the stream's count of recent messages stays that of
// its messages, and what was loaded is written and read back the same.
#include "mail/cclient/CClientInit.h"
#include "mail/cclient/Pop3Flags.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <ftw.h>
#include <unistd.h>

#include <c-client/c-client.h>

namespace
{

std::string gs_dir;
MAILSTREAM *gs_stream = nullptr;
wxArrayString gs_keys;

// the same file under a name of the fuzzer's own
class FlagsFile : public PopFlagsCacheFile
{
public:
   FlagsFile() : PopFlagsCacheFile("fuzz", gs_stream, &gs_keys) { }
   wxString GetFileName() const override { return wxString(gs_dir + "/flags"); }
};

void Reset(bool set)
{
   for ( unsigned long n = 1; n <= gs_stream->nmsgs; n++ )
   {
      MESSAGECACHE *elt = mail_elt(gs_stream, n);
      elt->seen = elt->deleted = elt->flagged = elt->answered = set;
      elt->recent = 1;
   }
   gs_stream->recent = gs_stream->nmsgs;
}

int Status(unsigned long n)
{
   const MESSAGECACHE *elt = mail_elt(gs_stream, n);
   return elt->seen | elt->deleted << 1 | elt->answered << 2 | elt->recent << 3 |
          elt->flagged << 6;
}

void CheckRecentCount()
{
   unsigned long recent = 0;
   for ( unsigned long n = 1; n <= gs_stream->nmsgs; n++ )
      recent += mail_elt(gs_stream, n)->recent;
   if ( recent != gs_stream->recent )
      __builtin_trap();
}

void WriteFlags(const std::string& text)
{
   FILE *fp = fopen((gs_dir + "/flags").c_str(), "wb");
   if ( !fp )
      abort();
   fwrite(text.data(), 1, text.size(), fp);
   fclose(fp);
}

int RemoveOne(const char *path, const struct stat *, int, struct FTW *)
{
   remove(path);
   return 0;
}

void RemoveDir()
{
   if ( gs_stream )
      mail_close(gs_stream);
   nftw(gs_dir.c_str(), RemoveOne, 8, FTW_DEPTH | FTW_PHYS);
}

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   char templ[] = "/tmp/fuzz_pop3flags.XXXXXX";
   if ( !mkdtemp(templ) )
      abort();
   gs_dir = templ;
   atexit(RemoveDir);
   // c-client finds local mailboxes relative to the home directory
   setenv("HOME", templ, 1);

   wxInitialize();
   wxLog::EnableLogging(false);
   wxSetAssertHandler(nullptr);
   CClientInit();

   std::string box;
   for ( int n = 1; n <= 3; n++ )
      box += "From a@example.invalid Tue Jan  2 10:00:00 2024\nSubject: " +
             std::to_string(n) + "\n\nbody\n\n";
   FILE *fp = fopen((gs_dir + "/box").c_str(), "wb");
   if ( !fp )
      abort();
   fwrite(box.data(), 1, box.size(), fp);
   fclose(fp);

   char name[] = "box";
   gs_stream = mail_open(NIL, name, NIL);
   if ( !gs_stream || gs_stream->nmsgs != 3 )
      abort();

   // short keys that inputs can hit
   gs_keys.push_back("a");
   gs_keys.push_back("b");
   gs_keys.push_back("a+2");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   WriteFlags(std::string(reinterpret_cast<const char *>(data), size));
   Reset(false);
   FlagsFile().Load();
   CheckRecentCount();

   int loaded[3];
   for ( unsigned long n = 1; n <= 3; n++ )
      loaded[n - 1] = Status(n);

   // written and read back into other flags: the same, without recent
   std::string saved = "Zelmarin POP3 Flags Cache File (version 1.0)\n";
   if ( !FlagsFile().DoSave(saved) )
      __builtin_trap();
   WriteFlags(saved);
   Reset(true);
   if ( !FlagsFile().Load() )
      __builtin_trap();
   CheckRecentCount();
   for ( unsigned long n = 1; n <= 3; n++ )
   {
      if ( Status(n) != (loaded[n - 1] & ~MailFolder::MSG_STAT_RECENT) )
         __builtin_trap();
   }
   return 0;
}
