// What a message view does with the attachments it shows: open them with the
// program for their type or a typed command, on a private temporary copy
// that goes when the program ends or the view does; save them; show them as
// text, as their MIME details or, for embedded messages, in a frame.
#include "gui/msgview/MessageView.h"

#include "ASMailFolder.h"
#include "ExternalCommand.h"
#include "MailFolder.h"
#include "MimePart.h"
#include "MimeType.h"
#include "Options.h"
#include "PrivateTemp.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "strutil.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/msgview/ClickInfo.h"
#include "gui/msgview/MimeOpenWith.h"
#include "gui/msgview/wxMessageView.h"

#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/process.h>

#include <memory>

#define TRACE_MSGVIEW "msgview"

// ----------------------------------------------------------------------------
// the programs a view started
// ----------------------------------------------------------------------------

class ProcessInfo
{
public:
   // Takes the temporary file over from the caller: from here on the entry deletes it. The process
   // object stays the toolkit's, and the pointer is kept only to detach it if the entry goes
   // first.
   ProcessInfo(wxProcess *process, long pid, const wxString& errormsg,
               const wxString& tempfile)
      : m_errormsg(errormsg), m_tempfile(tempfile), m_process(process), m_pid(pid) { }

   // Runs in two situations: after the program ended, when Ended() has already cleared m_process,
   // and while it still runs, when Detach() cuts the link to the view's handler so that no later
   // event reaches a view that is gone.
   ~ProcessInfo()
   {
      RemoveTempFile();
      // still running: the toolkit deletes the object when the program ends
      if ( m_process )
         m_process->Detach();
   }

   // Deletes the copy and returns false only if a file that exists could not be removed. A file
   // that is already gone, or an entry without one, counts as success.
   bool RemoveTempFile()
   {
      bool ok = true;
      if ( !m_tempfile.empty() && wxFileName::FileExists(m_tempfile) &&
           !wxRemoveFile(m_tempfile) )
      {
         wxLogSysError(_("Failed to delete temporary file \"%s\""), m_tempfile);
         ok = false;
      }
      // The name is forgotten even after a failure, so the destructor's second call does nothing
      // and the user sees a single error for each file.
      m_tempfile.clear();
      return ok;
   }

   /// The program ended: the toolkit deletes the process object itself.
   void Ended() { m_process = nullptr; }

   const wxString& GetErrorMsg() const { return m_errormsg; }
   long GetPid() const { return m_pid; }

private:
   wxString m_errormsg;
   // Empty once RemoveTempFile() has run.
   wxString m_tempfile;
   // Null once the program has ended; otherwise the object is alive and may be detached.
   wxProcess *m_process;
   long m_pid;
};

// Receives the end-of-process events of the programs a view started and passes pid and exit code
// on to it. One handler serves all of a view's programs, and the pid tells them apart.
class ProcessEvtHandler : public wxEvtHandler
{
public:
   explicit ProcessEvtHandler(MessageView *view) : m_view(view)
   {
      Bind(wxEVT_END_PROCESS, &ProcessEvtHandler::OnProcessTerminated, this);
   }

private:
   void OnProcessTerminated(wxProcessEvent& event)
   {
      // not handled for the toolkit: it then deletes the process object
      event.Skip();
      m_view->HandleProcessTermination(event.GetPid(), event.GetExitCode());
   }

   // Not owned. The view has to outlive the handler, or the handler has to stop getting events
   // first.
   MessageView *m_view;
};

namespace
{

/// The file name and MIME type of a command, with the part's parameters for
/// "%{name}" - only those that are safe on a command line.
class MailMessageParameters : public wxFileType::MessageParameters
{
public:
   MailMessageParameters(const wxString& filename, const wxString& mimetype,
                         const MimePart *part)
      : wxFileType::MessageParameters(filename, mimetype), m_part(part) { }

   // Looks in the Content-Type parameters first, then in those of the disposition, then in the
   // base class. Whichever source answers, the value goes through SafeCommandParam, because it
   // comes from a received message and ends up in a command.
   wxString GetParamValue(const wxString& name) const override
   {
      wxString value = m_part->GetParam(name);
      if ( value.empty() )
         value = m_part->GetDispositionParam(name);
      if ( value.empty() )
         value = wxFileType::MessageParameters::GetParamValue(name);
      return SafeCommandParam(value);
   }

private:
   const MimePart *m_part;
};

// The part after the last dot, without the dot: "report.tar.gz" gives "gz". A name without a dot,
// or with its only dot in front like ".profile", gives an empty string.
wxString ExtensionOf(const wxString& filename)
{
   const wxString base = strutil_safeBaseName(filename);
   const int dot = base.Find('.', true);
   return dot == wxNOT_FOUND || dot == 0 ? wxString() : base.Mid(dot + 1);
}

// the view command of the file type: mailcap first (wx no longer reads it),
// then the desktop's association; "%s" stands for the file
wxString OpenCommandTemplate(const wxString& mimetype, wxFileType *ft, const MimePart *part)
{
   // Without an application object or profile the mailcap lookup still takes place, just with no
   // extra setting.
   Profile *app = zApp ? zApp->GetProfile() : nullptr;
   const wxString extra = app ? GetOptionValue(app, ZOPT_MailCap).GetText() : wxString();
   wxString command = MailcapViewCommand(mimetype, extra);
   if ( !command.empty() || !ft )
      return command;

   // "%s" is passed as the file name so that the placeholder survives in the result. The real path
   // is put in later by ExpandViewerCommand, once the temporary copy exists.
   if ( !ft->GetOpenCommand(&command, MailMessageParameters("%s", mimetype, part)) )
      return wxString();
   // the toolkit's way of saying "on standard input"; the file is an argument here
   if ( command.EndsWith(" < %s") )
      command.RemoveLast(4);
   return command;
}

// Makes one line out of the words for messages only. Nothing is quoted, so an argument containing
// a space looks like two, and the result must not be run as a command.
wxString Joined(const wxArrayString& words)
{
   wxString text;
   for ( const wxString& w : words )
   {
      if ( !text.empty() )
         text += ' ';
      text += w;
   }
   return text;
}

// Accepts a null file type and gives an empty string for it, as it does for a type without known
// extensions.
wxString FirstExtension(wxFileType *ft)
{
   wxArrayString exts;
   return ft && ft->GetExtensions(exts) && !exts.empty() ? exts[0] : wxString();
}

// the command run on a new private copy of the part, which goes when the
// program ends
bool RunOnCopy(MessageView *view, const wxString& command, const MimePart *part,
               const wxString& mimetype, const wxString& ext)
{
   // The file is created before it is filled, so each failure between here and the launch has to
   // remove it again.
   const wxString tmp = PrivateTemp::CreateFile("Ztemp", ext);
   if ( tmp.empty() )
   {
      wxLogError(_("Failed to open the attachment."));
      return false;
   }
   // With a name given, MimeSave neither asks the user nor reports success in the status line.
   if ( !view->MimeSave(part, tmp) )
   {
      wxRemoveFile(tmp);
      wxLogError(_("Failed to open the attachment."));
      return false;
   }

   // Here the parameters carry the real path, unlike in OpenCommandTemplate. The object answers
   // the "%{name}" lookups during the expansion, so it has to live until that call returns.
   MailMessageParameters params(tmp, mimetype, part);
   const wxArrayString argv = ExpandViewerCommand(command, tmp, mimetype,
      [&params](const wxString& name) { return params.GetParamValue(name); });
   return view->MimeDoOpen(argv, tmp);
}

} // anonymous namespace

// Running wxProcess objects point at this handler, so DetachAllProcesses() has to come before it.
// Calling it with no handler, or twice, is harmless; LaunchProcess creates a new one when needed.
void MessageView::DeleteProcessHandler()
{
   delete m_evtHandlerProc;
   m_evtHandlerProc = nullptr;
}

// ----------------------------------------------------------------------------
// opening
// ----------------------------------------------------------------------------

void MessageView::MimeHandle(const MimePart *part)
{
   wxCHECK_RET( part, "no part to open" );

   const wxString filename = part->GetFilename();
   // Lower case, as types are compared and looked up without regard to case.
   wxString mimetype = part->GetType().GetFull().Lower();
   wxMimeTypesManager& mime = zApp->GetMimeManager();

   std::unique_ptr<wxFileType> ft;
   const wxString extFile = ExtensionOf(filename);
   // An octet stream says nothing about the content, so the file name decides. With "report.pdf"
   // the file type comes from "pdf", mimetype becomes that type's name further down, and the
   // command is then looked up for it. If the extension is unknown, the declared type is used
   // after all.
   if ( wxMimeTypesManager::IsOfType(mimetype, "application/octet-stream") &&
        !extFile.empty() )
      ft.reset(mime.GetFileTypeFromExtension(extFile));
   if ( !ft )
      ft.reset(mime.GetFileTypeFromMimeType(mimetype));

   // Decided on the type the message declares, before the file type can replace it, so embedded
   // messages open in a frame even if a program is registered for them.
   if ( wxMimeTypesManager::IsOfType(mimetype, "message/*") )
   {
      MimeOpenAsMessage(part);
      return;
   }

   // the type the extension says, for an octet stream
   wxString typeFound;
   if ( ft && ft->GetMimeType(&typeFound) && !typeFound.empty() )
      mimetype = typeFound.Lower();

   // Many programs tell the format by the extension, so the copy gets one: the attachment's own if
   // it has any, else the first registered for the type.
   const wxString ext = extFile.empty() ? FirstExtension(ft.get()) : extFile;
   const wxString command = OpenCommandTemplate(mimetype, ft.get(), part);
   if ( command.empty() )
   {
      // No known program for this type: let the user choose one.
      MimeOpenWith(part);
      return;
   }
   // Only a trace, since the failing step has already told the user.
   if ( !RunOnCopy(this, command, part, mimetype, ext) )
      wxLogTrace(TRACE_MSGVIEW, "the viewer of '%s' did not start", filename);
}

void MessageView::MimeOpenWith(const MimePart *part)
{
   wxCHECK_RET( part, "no part to open" );

   const wxString filename = part->GetFilename();
   const wxString mimetype = part->GetType().GetFull();

   bool openAsMsg = false;
   // An empty command ends the method without a message. openAsMsg is looked at only when the
   // command is not empty.
   const wxString command = GetCommandForMimeType(GetWindow(), mimetype, &openAsMsg);
   if ( command.empty() )
      return;

   if ( openAsMsg )
   {
      MimeOpenAsMessage(part);
      return;
   }

   wxString ext = ExtensionOf(filename);
   if ( ext.empty() )
   {
      std::unique_ptr<wxFileType> ft(
         zApp->GetMimeManager().GetFileTypeFromMimeType(mimetype.Lower()));
      ext = FirstExtension(ft.get());
   }
   RunOnCopy(this, command, part, mimetype, ext);
}

// Starts the expanded command on a file that is already written. An empty command is refused and
// the file removed, as no process entry will exist to do it later.
bool MessageView::MimeDoOpen(const wxArrayString& command, const wxString& filename)
{
   if ( command.empty() )
   {
      wxLogWarning(_("No command to open file \"%s\"."), filename);
      if ( !filename.empty() )
         wxRemoveFile(filename);
      return false;
   }

   // Used twice: at once if the program cannot be started, and later, from the process entry, if
   // it exits with a non-zero code. Hence "possibly": some programs return such codes without
   // having failed.
   const wxString errmsg = wxString::Format(_("External viewer \"%s\" possibly failed"),
                                            Joined(command));
   return LaunchProcess(command, errmsg, filename);
}

// Starts the program without waiting for it. With a temporary file the process is tracked until it
// ends, so that the file can be deleted then; without one nothing needs to be known about its end,
// and no process object or entry is made.
bool MessageView::LaunchProcess(const wxArrayString& command, const wxString& errormsg,
                                const wxString& tempfile)
{
   ShowStatus(wxString::Format(_("Calling external viewer '%s'"), Joined(command)));

   wxProcess *process = nullptr;
   if ( !tempfile.empty() )
   {
      if ( !m_evtHandlerProc )
         m_evtHandlerProc = new ProcessEvtHandler(this);
      process = new wxProcess(m_evtHandlerProc, wxID_ANY);
   }

   const long pid = ExecuteCommandArgs(command, process);
   if ( !pid )
   {
      // No program started, so no end event will come to free the object. Deleting null is fine
      // when there was no temporary file.
      delete process;
      if ( !errormsg.empty() )
         wxLogError("%s.", errormsg);
      return false;
   }

   if ( process )
      m_processes.push_back(new ProcessInfo(process, pid, errormsg, tempfile));
   return true;
}

// Called through ProcessEvtHandler when a tracked program ends. Finds its entry by pid, reports a
// non-zero exit code in the status line and drops the entry, whose destructor deletes the
// temporary file.
void MessageView::HandleProcessTermination(int pid, int exitcode)
{
   for ( auto it = m_processes.begin(); it != m_processes.end(); ++it )
   {
      ProcessInfo *info = *it;
      if ( info->GetPid() != pid )
         continue;

      if ( exitcode != 0 )
         ShowStatus(wxString::Format(_("%s (non null exit code %d)"),
                                     info->GetErrorMsg(), exitcode));
      // Erasing invalidates the iterator, so the loop must be left right after. Ended() has to
      // precede the delete, or the destructor would detach a process object that the toolkit is
      // about to delete itself.
      m_processes.erase(it);
      info->Ended();
      delete info;
      return;
   }
   wxFAIL_MSG( "unknown process terminated!" );
}

// Lets go of the programs still running: they carry on, but their temporary files are deleted now
// and their end is no longer reported to the view.
void MessageView::DetachAllProcesses()
{
   bool ok = true;
   for ( ProcessInfo *info : m_processes )
   {
      // Called explicitly although the destructor does it too, because the destructor drops the
      // result needed for the warning below.
      if ( !info->RemoveTempFile() )
         ok = false;
      delete info;
   }
   m_processes.clear();
   if ( !ok )
      wxLogWarning(_("Some of the temporary files couldn't have been removed."));
}

// ----------------------------------------------------------------------------
// saving
// ----------------------------------------------------------------------------

bool MessageView::MimeSave(const MimePart *part, const wxString& filenameGiven)
{
   wxCHECK_MSG( part, false, "no part to save" );

   // An empty name means the user is asked for one; a given name is written to without questions,
   // which is how the temporary copies are made.
   wxString filename = filenameGiven;
   const bool asked = filename.empty();
   if ( asked )
   {
      filename = ZDialog_SaveFileRequester(strutil_safeBaseName(part->GetFilename()),
                                           GetParentFrame(), "MimeSave",
                                           _("Save attachment as:"));
      // The user cancelled: false, but no error message.
      if ( filename.empty() )
         return false;
   }

   // Embedded messages are written in mbox form instead of as raw content, for copies as well as
   // for files the user saves.
   if ( part->GetType().GetPrimary() == MimeType::MESSAGE )
      return MimeSaveAsMessage(part, filename);

   unsigned long len = 0;
   const void *content = part->GetContent(&len);
   if ( !content )
   {
      wxLogError(_("Cannot get attachment content."));
      wxLogError(_("Could not save the attachment."));
      return false;
   }

   wxFFile out;
   bool ok;
   {
      // Silences the toolkit's own error for the open only, so the user gets just the message
      // below. Logging is back at the closing brace, before anything is written.
      wxLogNull noLog;
      ok = out.Open(filename, "wb");
   }
   // Close() is checked as well, because buffered data may reach the disk only then: on a full
   // disk Write() can succeed and Close() fail.
   if ( !ok || out.Write(content, len) != len || !out.Close() )
   {
      wxLogError(_("Could not save the attachment."));
      return false;
   }

   if ( asked )
      ShowStatus(wxString::Format(_("Wrote %lu bytes to file '%s'"), len, filename));
   return true;
}

bool MessageView::MimeSaveAsMessage(const MimePart *part, const wxString& filename)
{
   unsigned long len = 0;
   const void *content = part->GetContent(&len);
   if ( !content )
   {
      wxLogError(_("Cannot get embedded message content."));
      return false;
   }
   if ( !MailFolder::SaveMessageAsMBOX(filename, content, len) )
   {
      wxLogError(_("Failed to save embedded message to a temporary file."));
      return false;
   }
   return true;
}

// Writes the embedded message to a temporary mbox file, opens that as a folder and shows the
// message in its own frame. Any failing step ends in the one error at the end.
void MessageView::MimeOpenAsMessage(const MimePart *part)
{
   wxCHECK_RET( part, "no part to open" );

   bool ok = false;
   const wxString tmp = PrivateTemp::CreateFile("Ztemp");
   if ( !tmp.empty() && MimeSaveAsMessage(part, tmp) )
   {
      // With ZF_FLAG_REMOVE_FILE the file is left to the folder, so this method removes it only
      // where no folder came into being.
      ZFolder *folder = ZFolder::CreateTempFile(
         wxString::Format(_("Attached message '%s'"), part->GetFilename()), tmp,
         ZF_FLAG_REMOVE_FILE);
      if ( folder )
      {
         ASMailFolder *asmf = ASMailFolder::OpenFolder(folder);
         if ( asmf )
         {
            // The references taken here are released whether or not the frame appears, so the
            // frame must not rely on them.
            ok = ShowMessageViewFrame(GetWindow(), asmf, 1) != nullptr;
            asmf->DecRef();
         }
         folder->DecRef();
      }
      else
      {
         wxRemoveFile(tmp);
      }
   }
   else if ( !tmp.empty() )
   {
      wxRemoveFile(tmp);
   }

   if ( !ok )
      wxLogError(_("Failed to open attached message."));
}

// ----------------------------------------------------------------------------
// showing
// ----------------------------------------------------------------------------

void MessageView::MimeViewText(const MimePart *part)
{
   wxCHECK_RET( part, "no part to show" );

   const wxString text = part->GetTextContent();
   // No text to show counts as a failure; an empty window is never opened.
   if ( text.empty() )
   {
      wxLogError(_("Failed to view the attachment."));
      return;
   }

   // For part 2 named "notes.txt" the title reads "Attachment #2 ('notes.txt')"; without a file
   // name it stops after the number.
   wxString title = _("Attachment #") + part->GetPartSpec();
   const wxString filename = part->GetFilename();
   if ( !filename.empty() )
      title << " ('" << filename << "')";
   ZDialog_ShowText(GetParentFrame(), title, text, "MimeView");
}

namespace
{

// Writes one "Name: value" line for each parameter. Values are put in lower case except for the
// parameter called keepCase, which holds a file name where case matters: "charset=UTF-8" becomes
// "Charset: utf-8", while "name=Report.PDF" keeps its value. For display only, as other values may
// lose their meaning in lower case.
void AppendParams(wxString *text, const MessageParameterList& params, const char *keepCase)
{
   for ( const MessageParameter& p : params )
   {
      wxString name = p.name.Lower();
      // An empty name has no first character to change.
      if ( !name.empty() )
         name[0] = wxToupper(name[0]);
      const wxString value = p.name.IsSameAs(keepCase, false) ? p.value : p.value.Lower();
      *text << name << ": " << value << '\n';
   }
}

} // anonymous namespace

// Builds the text from the type, description, size, parameters and disposition, leaving out the
// optional sections that are empty. The flag fetch goes to GetSizeText and affects only the size
// line.
wxString MessageView::GetMimeInfoText(const MimePart *part, bool fetch)
{
   const MimeType type = part->GetType();
   wxString text;
   text << _("MIME type: ") << type.GetFull() << '\n';

   const wxString desc = part->GetDescription();
   if ( !desc.empty() )
      text << '\n' << _("Description: ") << desc << '\n';

   text << _("Size: ") << ClickableAttachment::GetSizeText(part, fetch) << '\n';

   const MessageParameterList& params = part->GetParameters();
   if ( !params.empty() )
   {
      text << '\n' << _("Parameters:") << '\n';
      AppendParams(&text, params, "name");
   }

   const wxString disp = part->GetDisposition();
   if ( !disp.empty() )
      text << '\n' << _("Disposition: ") << disp.Lower() << '\n';

   const MessageParameterList& dparams = part->GetDispositionParameters();
   if ( !dparams.empty() )
   {
      text << '\n' << _("Disposition parameters:") << '\n';
      AppendParams(&text, dparams, "filename");
   }
   return text;
}

void MessageView::MimeInfo(const MimePart *part)
{
   wxCHECK_RET( part, "no part to describe" );

   // the user asked: a part small enough to be shown inline is worth
   // fetching for its exact size, a bigger one keeps the reckoned figure
   const unsigned long limit =
      (unsigned long)GetNumericOptionValue(GetProfileNoRef(), ZOPT_MaxMsgSize);
   // The size is in bytes and the limit in kilobytes. The division rounds down, so with a limit of
   // 100 a part of 103423 bytes still counts as 100 and is fetched, while one of 103424 is not.
   const bool fetch = part->GetSize() / 1024 <= limit;
   ZDialog_Message(GetMimeInfoText(part, fetch), GetParentFrame(),
                   _("Attachment #") + part->GetPartSpec());
}
