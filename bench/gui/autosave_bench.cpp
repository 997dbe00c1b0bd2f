// Autosaving a composer that carries a large attachment, as a ratio to
// copying that file once (read, write, flush to disk: what an autosave must do
// at the least). Prints the figures; asserts nothing.
//
//    autosave_bench [--mb N] [--runs K]   20 MB, best of 3
//    autosave_bench --ctest               a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "Composer.h"
#include "MailFolder.h"
#include "MessageEditor.h"
#include "PersMsgBox.h"
#include "gui/compose/ComposeView.h"
#include "gui/dialogs/PersMessageBox.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zmtest;

using bench::Ms;

namespace
{

// Bytes that do not compress or look like text, as a real attachment.
bool WriteAttachment(const std::string& path, size_t bytes)
{
   FILE *f = fopen(path.c_str(), "wb");
   if ( !f )
      return false;
   std::vector<unsigned char> block(1 << 16);
   // The state must not start at zero, because shifting and xoring zero gives zero for ever. A
   // fixed start also makes every run write the same bytes.
   unsigned long x = 88172645463325252UL;
   size_t written = 0;
   while ( written < bytes )
   {
      for ( auto& b : block )
      {
         x ^= x << 13;
         x ^= x >> 7;
         x ^= x << 17;
         b = (unsigned char)x;
      }
      // The last block is cut to what is left, so the file has exactly the size asked for.
      const size_t n = std::min(block.size(), bytes - written);
      if ( fwrite(block.data(), 1, n, f) != n )
      {
         fclose(f);
         return false;
      }
      written += n;
   }
   // fclose() writes out what is still buffered, so a full disk may show up only here; its result
   // decides too.
   return fclose(f) == 0;
}

// The yardstick: one copy of the file, flushed.
bool CopyFile(const std::string& from, const std::string& to)
{
   const int in = open(from.c_str(), O_RDONLY);
   const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
   bool ok = in >= 0 && out >= 0;
   std::vector<char> buf(1 << 16);
   while ( ok )
   {
      const ssize_t n = read(in, buf.data(), buf.size());
      // Zero is the end of the file and a success, a negative count is a read error.
      if ( n <= 0 )
      {
         ok = n == 0;
         break;
      }
      // A short write counts as a failure and isn't continued.
      ok = write(out, buf.data(), n) == n;
   }
   // Without the flush the time could be that of filling the system's cache, not of reaching the
   // disk.
   if ( ok )
      ok = fsync(out) == 0;
   // Each descriptor is tested by itself, since one open may have succeeded where the other
   // failed.
   if ( in >= 0 )
      close(in);
   if ( out >= 0 )
      close(out);
   return ok;
}

// Gives -1 for a file that can't be examined, which main()'s size check then rejects like a file
// that is too small.
off_t FileSize(const wxString& path)
{
   struct stat st;
   return stat(path.utf8_str(), &st) == 0 ? st.st_size : -1;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   long mb = 20;
   int runs = 3;
   // Later arguments override earlier ones: "--ctest --runs 5" means 2 MB and five runs. Zero,
   // negative or non-numeric values become 1, which keeps the loop below running at least once;
   // unknown arguments are ignored.
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
      {
         mb = 2;
         runs = 1;
      }
      else if ( a == "--mb" && i + 1 < argc )
         mb = std::max(1L, atol(argv[++i]));
      else if ( a == "--runs" && i + 1 < argc )
         runs = std::max(1, atoi(argv[++i]));
   }

   AppSession session;
   session.Config().SetGlobal("KeepCopies", 0L);
   session.Config().SetGlobal("ComposeInsertSignature", 0L);
   session.Config().SetGlobal("ReturnAddress", "me@example.org");
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }
   // Presets Yes for this message box, as nobody is there to answer it during a run.
   wxPMessageBoxDisable(GetPersMsgBoxName(M_MSGBOX_MIME_TYPE_CORRECT), wxYES);

   const std::string attachment = session.File("attachment.bin");
   const std::string copy = session.File("copy.bin");
   if ( !WriteAttachment(attachment, size_t(mb) << 20) )
   {
      fprintf(stderr, "cannot write %s\n", attachment.c_str());
      return 1;
   }

   // The cast gives null both for no composer and for one of another class, so one test covers the
   // two.
   wxComposeView *cv = dynamic_cast<wxComposeView *>(
      Composer::CreateNewMessage(MailFolder::Params()));
   if ( !cv || !cv->GetEditor() )
   {
      fprintf(stderr, "no composer\n");
      return 1;
   }
   session.Settle();
   wxTextCtrl *text = FindByName<wxTextCtrl>("text", cv->GetEditor()->GetWindow());
   if ( !text )
   {
      fprintf(stderr, "no editor text\n");
      return 1;
   }
   cv->SetSubject("Large");
   cv->AddTo("ann@example.com");
   cv->InsertFile(wxString(attachment), "application/octet-stream");
   session.Settle();

   // Start values above any real time, so that the first run replaces them. Keeping the minimum
   // leaves out runs slowed by other work on the machine.
   double copyMs = 1e9, saveMs = 1e9;
   off_t saved = -1;
   for ( int run = 0; run < runs; run++ )
   {
      // Copy and autosave take turns within a run, so both meet similar conditions.
      double t = Ms();
      if ( !CopyFile(attachment, copy) )
      {
         fprintf(stderr, "cannot copy the attachment\n");
         return 1;
      }
      copyMs = std::min(copyMs, Ms() - t);
      // Deleted after the time is taken, so each copy creates its file anew and the deletion isn't
      // measured.
      remove(copy.c_str());

      // a change typed since the last save, or nothing would be written
      text->AppendText(wxString::Format("Line %d.\n", run));
      // Sets the control's modified flag outright instead of relying on the append to do it.
      text->MarkDirty();
      t = Ms();
      const bool ok = cv->AutoSave();
      // Taken before the file is examined, to keep the checks out of the figure.
      const double ms = Ms() - t;
      saved = FileSize(cv->GetAutoSaveFileName());
      // A file smaller than the raw attachment can't contain it, as its bytes don't compress. With
      // 2 MB the limit is 2 << 20 = 2097152 bytes.
      if ( !ok || saved < (off_t(mb) << 20) )
      {
         fprintf(stderr, "the autosave did not write the attachment (%ld bytes)\n%s\n",
                 (long)saved, (const char *)session.AllLogged().utf8_str());
         return 1;
      }
      saveMs = std::min(saveMs, ms);
   }

   printf("attachment_mb %ld\n", mb);
   printf("autosave_file_bytes %ld\n", (long)saved);
   printf("copy_ms %.2f\n", copyMs);
   printf("autosave_ms %.2f\n", saveMs);
   // Both are best times and may come from different runs: a 10 ms copy and a 25 ms autosave give
   // 2.50.
   printf("autosave_ratio %.2f\n", saveMs / copyMs);

   // closing without asking removes the file with the composer
   const wxString file = cv->GetAutoSaveFileName();
   // The file name was fetched above because the composer can't be asked once it is destroyed. If
   // the file is already gone, remove() merely fails and its result is ignored.
   cv->Destroy();
   session.Settle();
   remove(file.utf8_str());
   remove(attachment.c_str());
   return 0;
}
