// Autosave: every composer whose text changed is written to a mailbox file of
// its own under the user directory, and the files a run left behind are
// reopened as composers at the next start.
#include "gui/compose/ComposeView.h"

#include "MailFolder.h"
#include "Message.h"
#include "MessageEditor.h"
#include "SendMessage.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "mail/MboxFormat.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// off for the rest of the run once the directory could not be made
bool gs_autoSaveOn = true;

// the lock that says this run's files are in use; held until the process ends
int gs_lockFd = -1;

wxString LockFileName(const wxString& dir, long pid)
{
   return wxString::Format("%s.lock-%ld", dir, pid);
}

// the files of a process are its own while it holds its lock
bool TakeOwnLock(const wxString& dir)
{
   if ( gs_lockFd != -1 )
      return true;
   const int fd = open(LockFileName(dir, long(getpid())).fn_str(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0600);
   if ( fd == -1 )
      return false;
   if ( flock(fd, LOCK_EX | LOCK_NB) != 0 )
   {
      close(fd);
      return false;
   }
   gs_lockFd = fd;
   return true;
}

// whether the program that wrote files with this process id still runs
bool IsHeldByRunningProgram(const wxString& dir, long pid)
{
   const wxString lock = LockFileName(dir, pid);
   const int fd = open(lock.fn_str(), O_RDWR | O_CLOEXEC);
   if ( fd == -1 )
      return false;
   const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
   close(fd);
   return held;
}

// the process id a file name of ours begins with, -1 for another name
long PidOfFileName(const wxString& name)
{
   long pid = -1;
   const wxString digits = name.BeforeFirst('-');
   if ( digits.empty() || digits == name || !digits.ToLong(&pid) )
      return -1;
   return pid;
}

bool WriteAll(int fd, const char *p, size_t left)
{
   while ( left )
   {
      const ssize_t n = write(fd, p, left);
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         return false;
      p += n;
      left -= size_t(n);
   }
   return true;
}

// The message in its mailbox form, made and written piece by piece (a large
// attachment is never held twice), then flushed to the disk.
bool WriteMessageFile(const wxString& path, SendMessage& msg)
{
   const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
   if ( fd == -1 )
      return false;
   MboxMessageWriter mbox([fd](const char *p, size_t len) { return WriteAll(fd, p, len); },
                          time(nullptr));
   bool ok = msg.WriteToSink([&mbox](const char *p, size_t len) { return mbox.Add(p, len); })
             && mbox.Finish() && fsync(fd) == 0;
   ok = close(fd) == 0 && ok;
   return ok;
}

// false with errno set when it neither exists nor could be made
bool MakeAutoSaveDir(const wxString& dir)
{
   if ( wxFileName::DirExists(dir) )
      return true;
   // the user directory itself, should it be missing
   {
      wxLogNull quiet;
      wxFileName::Mkdir(wxFileName(dir).GetPath(wxPATH_GET_VOLUME, wxPATH_UNIX)
                           .BeforeLast('/'), 0700, wxPATH_MKDIR_FULL);
   }
   return mkdir(dir.fn_str(), 0700) == 0 || (errno == EEXIST && wxFileName::DirExists(dir));
}

} // anonymous namespace

wxString GetComposerAutoSaveDir()
{
   const wxString user = zApp ? zApp->GetLocalDir() : wxString();
   return user + "/composer/";
}

bool wxComposeView::AutoSave()
{
   if ( !gs_autoSaveOn || !m_editor || !m_editor->IsModified() )
      return true;

   // a message half built has its parts half exported: the next round takes it
   if ( IsBuilding() )
      return true;

   std::unique_ptr<SendMessage> msg(BuildDraftMessage(0));
   if ( !msg )
      return false;

   const wxString dir = GetComposerAutoSaveDir();
   wxString filename = m_autoSaveFileName;
   if ( filename.empty() )
   {
      if ( !MakeAutoSaveDir(dir) )
      {
         wxLogSysError(errno, _("Failed to create the directory '%s' for the temporary composer "
                         "files"), dir);
         wxLogError(_("Composer messages won't be saved automatically for the duration "
                      "of this session.\nPlease make sure that Zelmarin can create the "
                      "directory \"%s\" and restart the program."), dir);
         gs_autoSaveOn = false;
         return false;
      }
      // a pid and this run's serial: unique, and telling nothing else
      filename = wxString::Format("%s%05ld-%lu", dir, long(getpid()), m_serial);
   }

   // written aside and renamed over the old file, so that a crash in the
   // middle leaves the previous state whole
   const wxString temp = dir + "." + wxFileName(filename).GetFullName() + ".tmp";
   const bool ok = TakeOwnLock(dir) && WriteMessageFile(temp, *msg) &&
                   rename(temp.fn_str(), filename.fn_str()) == 0;
   if ( !ok )
   {
      wxRemoveFile(temp);
      wxLogStatus(this, _("Failed to automatically save the message."));
      if ( m_autoSaveFileName.empty() && wxFileName::FileExists(filename) )
         m_autoSaveFileName = filename;
      return false;
   }

   m_autoSaveFileName = filename;
   // still unsaved for closing and drafts; the next autosave waits for typing
   m_isModified = true;
   m_editor->ResetDirty();
   return true;
}

int ComposeView_SaveAll()
{
   int saved = 0;
   bool failed = false;
   // a copy: nothing here closes a composer, but the list is not ours
   const std::vector<wxComposeView *> all = wxComposeView::GetAll();
   for ( wxComposeView *cv : all )
   {
      if ( cv->AutoSave() )
         saved++;
      else
         failed = true;
   }
   return failed ? -1 : saved;
}

bool ComposeView_RestoreAll()
{
   const wxString dir = GetComposerAutoSaveDir();
   if ( !wxFileName::DirExists(dir) )
      return true;

   wxDir listing;
   {
      wxLogNull quiet;
      listing.Open(dir);
   }
   if ( !listing.IsOpened() )
   {
      wxLogError(_("Failed to check for interrupted messages."));
      return false;
   }

   wxArrayString names;
   wxString name;
   for ( bool more = listing.GetFirst(&name, wxString(), wxDIR_FILES); more;
         more = listing.GetNext(&name) )
      names.push_back(name);

   Profile *global = zApp ? zApp->GetProfile() : nullptr;
   int restored = 0;
   for ( const wxString& file : names )
   {
      // another instance still writing its files keeps them
      const long pid = PidOfFileName(file);
      if ( pid > 0 && IsHeldByRunningProgram(dir, pid) )
         continue;

      const wxString path = dir + file;
      ZFolder *folder = ZFolder::CreateTempFile(
         wxString::Format(_("Interrupted message %d"), restored + 1), path,
         ZF_FLAG_REMOVE_FILE);
      MailFolder *mf = folder ? MailFolder::OpenFolder(folder) : nullptr;
      Message *msg = mf ? mf->GetMessage(1) : nullptr;
      Composer *cv = msg ? ComposeView_EditMessage(global, msg, true) : nullptr;
      if ( cv )
      {
         restored++;
         cv->SetDirty();
      }
      else
      {
         if ( folder )
            folder->ResetFlags(ZF_FLAG_REMOVE_FILE);
         wxLogError(_("Failed to resume composing the message from file '%s'"), path);
      }
      SafeDecRef(mf);
      SafeDecRef(folder);
   }

   // half-written files of programs that died while writing them: the
   // previous state, if any, is whole under the file's own name
   for ( bool more = listing.GetFirst(&name, ".*.tmp", wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name) )
   {
      const long pid = PidOfFileName(name.Mid(1));
      if ( pid > 0 && pid != long(getpid()) && !IsHeldByRunningProgram(dir, pid) )
         wxRemoveFile(dir + name);
   }

   // the locks of programs gone: their files are dealt with above
   for ( bool more = listing.GetFirst(&name, ".lock-*", wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name) )
   {
      long pid = -1;
      if ( name.Mid(6).ToLong(&pid) && pid != long(getpid()) &&
           !IsHeldByRunningProgram(dir, pid) )
         wxRemoveFile(dir + name);
   }

   if ( restored > 0 )
      wxLogMessage(wxPLURAL("%d previously interrupted composer window has been restored",
                            "%d previously interrupted composer windows have been restored",
                            restored),
                   restored);
   return true;
}
