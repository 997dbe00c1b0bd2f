// The composer's text in a program of the user's choice, and in text files:
// the program gets a private temporary file and the composer is frozen until
// it ends; saving appends the text to a file, inserting reads one.
#include "gui/compose/ComposeView.h"

#include "ExternalCommand.h"
#include "MessageEditor.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace
{

// the id of the process event of the editor program
const int ID_EXT_EDITOR = 1;

// Gives null as long as there is no application object, so callers have to test the result.
Profile *GlobalProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

wxString ReadEditorCommand()
{
   Profile *global = GlobalProfile();
   // Without a global profile the command comes back empty, which StartExternalEditor() treats
   // like an editor that is not configured.
   wxCHECK_MSG( global, wxString(), "no global profile for the external editor" );

   // "%s" and the user's own words are kept as typed
   ExpandEnvVarsGuard noExpand(global, false);
   // The guard lives until the function returns, so the option is read while expansion is still
   // off.
   return GetOptionValue(global, ZOPT_ExternalEditor).GetText();
}

// A new, empty file only we may read (mkstemp: 0600) in the temporary
// directory; empty after an error.
wxString CreatePrivateTempFile()
{
   // The call creates the file as well as choosing its name, so whoever gets the name must also
   // remove the file.
   const wxString name = wxFileName::CreateTempFileName(wxFileName::GetTempDir() +
                                                         "/Zelmarin");
   if ( name.empty() )
      return name;
   // mkstemp made it 0600 already; say so to anyone reading this
   wxFileName(name).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE);
   return name;
}

} // anonymous namespace

wxString wxComposeView::GetEditorText() const
{
   wxString text;
   if ( !m_editor )
      return text;

   // The editor itself keeps the position of this walk, so a second walk must not be started
   // inside the loop. Each part carries a reference that has to be released, including parts that
   // are not text.
   for ( EditorContentPart *part = m_editor->GetFirstPart(); part;
         part = m_editor->GetNextPart() )
   {
      if ( part->GetType() == EditorContentPart::Type_Text )
         text += strutil_toLF(part->GetText());
      part->DecRef();
   }
   return text;
}

// Opens for appending, so an existing file keeps its content; the new temporary file is empty and
// ends up with just this text. Parts other than text are left out. The result is false if opening,
// any write or closing fails.
bool wxComposeView::SaveMsgTextToFile(const wxString& filename)
{
   wxFFile file;
   {
      // Silences the library's own message about a failed open, since one is logged just below.
      wxLogNull noLog;
      file.Open(filename, "ab");
   }
   if ( !file.IsOpened() )
   {
      wxLogError(_("Cannot open file for the message."));
      return false;
   }

   bool ok = true;
   for ( EditorContentPart *part = m_editor ? m_editor->GetFirstPart() : nullptr; part;
         part = m_editor->GetNextPart() )
   {
      if ( part->GetType() == EditorContentPart::Type_Text )
      {
         const std::string utf8 = strutil_toLF(part->GetText()).ToStdString(wxConvUTF8);
         // A failed write does not leave the loop, so the remaining parts are still fetched and
         // released.
         if ( file.Write(utf8.data(), utf8.size()) != utf8.size() )
         {
            wxLogError(_("Cannot write message to file."));
            ok = false;
         }
      }
      part->DecRef();
   }

   // Output is buffered, so a full disk may show up only when the file is closed.
   if ( !file.Close() )
   {
      wxLogError(_("Cannot write message to file."));
      ok = false;
   }
   return ok;
}

bool wxComposeView::InsertFileAsText(const wxString& filename, int mode)
{
   wxCHECK_MSG( m_editor, false, "no editor to insert the text into" );

   wxFFile file;
   // -1 stands for a file that could not be opened or measured, which keeps that case apart from
   // an empty file of length 0.
   wxFileOffset length = -1;
   {
      wxLogNull noLog;
      if ( file.Open(filename, "rb") )
         length = file.Length();
   }
   std::vector<char> bytes(length > 0 ? static_cast<size_t>(length) : 0);
   if ( length < 0 ||
        (length > 0 && file.Read(bytes.data(), bytes.size()) != bytes.size()) )
   {
      wxLogError(_("Cannot insert text file into the message."));
      return false;
   }

   wxString text;
   if ( bytes.empty() )
   {
      // An empty file is nothing to insert, except in replace mode: there it must go on to
      // InsertText(), so that a user who deleted everything in the external editor gets an empty
      // text back.
      if ( mode != MessageEditor::Insert_Replace )
      {
         wxLogVerbose(_("File '%s' is empty, no text to insert."), filename);
         return true;
      }
   }
   else
   {
      // a byte order mark, else UTF-8, else 8 bit
      text = wxString(bytes.data(), wxConvAuto(wxFONTENCODING_ISO8859_1), bytes.size());
      if ( text.empty() )
         text = wxString(bytes.data(),
                         wxCSConv(static_cast<wxFontEncoding>(m_encoding)), bytes.size());
   }

   m_editor->InsertText(text, static_cast<MessageEditor::InsertMode>(mode));
   return true;
}

// Returns true if an editor is running, including one started earlier. The text is handed over
// through a temporary file, and the work is finished by OnExtEditorTerm() when the program ends.
bool wxComposeView::StartExternalEditor()
{
   if ( m_procExtEdit )
   {
      wxLogError(_("External editor is already running (PID %d)"), static_cast<int>(m_pidEditor));
      return true;
   }

   m_extEditorStartedOnce = true;

   bool retry = true;
   while ( !m_procExtEdit && retry )
   {
      // Another round takes place only if the user enters a command below, so a broken setting
      // cannot loop by itself.
      retry = false;

      wxString command = ReadEditorCommand();
      if ( command.empty() )
      {
         ShowStatus(_("External editor not configured."));
      }
      else
      {
         const wxString tmpFile = CreatePrivateTempFile();
         if ( tmpFile.empty() )
         {
            wxLogSysError(_("Cannot create temporary file"));
            return false;
         }

         if ( !SaveMsgTextToFile(tmpFile) )
         {
            wxLogError(_("Failed to pass message to external editor."));
            wxRemoveFile(tmpFile);
            return false;
         }
         // Kept for OnExtEditorTerm(), which compares it with the text read back to see whether
         // anything was changed.
         m_textExtEdit = GetEditorText();

         const wxArrayString words = ExpandExternalCommand(command, tmpFile);
         long pid = 0;
         if ( !words.empty() && CanExecuteProgram(words[0]) )
         {
            // The array holds pointers into the strings of words, so words must stay unchanged
            // until wxExecute() has returned. The null pointer added last marks the end of the
            // arguments.
            std::vector<const wchar_t *> argv;
            for ( const wxString& w : words )
               argv.push_back(w.wc_str());
            argv.push_back(nullptr);

            m_procExtEdit = new wxProcess(this, ID_EXT_EDITOR);
            // An asynchronous start returns the process id, or 0 if it failed; pid also stays 0 if
            // the program was found not to be executable.
            pid = wxExecute(argv.data(), wxEXEC_ASYNC, m_procExtEdit);
         }

         if ( pid )
         {
            // These fields are set only once the program runs. They let OnExtEditorTerm()
            // recognise the process and find its file, and make CanClose() refuse until it has
            // ended.
            m_tmpFileName = tmpFile;
            m_pidEditor = pid;
            m_extEditorRunning = true;
            ShowStatus(wxString::Format(_("Started external editor (PID %d)"),
                                        static_cast<int>(pid)));
            EnableEditing(false);
            UpdateTitle();
            return true;
         }

         wxLogError(_("Execution of '%s' failed."), wxJoin(words, ' ', '\0'));
         // No program will write to this file any more, so it goes before the user is asked for
         // another command.
         wxRemoveFile(tmpFile);
      }

      // No process object may be left from a failed start, since a non-null m_procExtEdit means a
      // running editor here. If none was made, deleting null does nothing.
      delete m_procExtEdit;
      m_procExtEdit = nullptr;

      if ( ZDialog_YesNoDialog(_("Would you like to change the external editor setting now?"),
                               this, _("Please choose"), 0,
                               ZMsgBoxName(M_MSGBOX_ASK_FOR_EXT_EDIT)) )
      {
         if ( ZInputBox(&command, _("Set up external editor"),
                        _("Enter the command name (%s will be replaced with the name "
                          "of the file):"), this, nullptr, command) )
         {
            if ( Profile *global = GlobalProfile() )
               global->writeEntry(GetOptionName(ZOPT_ExternalEditor), command);
            retry = true;
         }
      }
   }

   return m_procExtEdit != nullptr;
}

void wxComposeView::OnExtEditorTerm(wxProcessEvent& event)
{
   wxCHECK_RET( event.GetPid() == m_pidEditor, "unknown program terminated" );

   EnableEditing(true);

   bool readBack = false;
   // After a failing exit code the file is not read: the composer keeps the text it had, and the
   // file stays on disk for the user.
   if ( event.GetExitCode() != 0 )
   {
      wxLogError(_("External editor terminated with non null exit code %d."),
                 event.GetExitCode());
   }
   else
   {
      // This must be read before the text is inserted, because the insertion marks the editor as
      // modified even if the text is the same.
      const bool wasModified = m_editor->IsModified();
      if ( InsertFileAsText(m_tmpFileName, MessageEditor::Insert_Replace) )
      {
         readBack = true;
         // The file is removed only after its text is back in the composer, as until then it may
         // be the only copy of the user's edits.
         if ( !wxRemoveFile(m_tmpFileName) )
            wxLogDebug("Stale temp file '%s' left.", m_tmpFileName);

         // the same length is not the same text: a typo fixed in place
         // must still count as a change
         if ( GetEditorText() == m_textExtEdit )
         {
            // Changes made before the external editor was started are still unsaved, so the mark
            // is cleared only if there were none.
            if ( !wasModified )
               m_editor->ResetDirty();
            ShowStatus(_("External editor terminated, text unchanged."));
         }
         else
         {
            ShowStatus(_("Inserted text from external editor."));
         }
      }
      else
      {
         wxLogError(_("Failed to insert back the text from external editor."));
      }
   }

   // The name has to be reported before it is cleared below.
   if ( !readBack )
      wxLogError(_("The text was left in the file '%s'."), m_tmpFileName);

   m_pidEditor = 0;
   m_tmpFileName.clear();
   m_textExtEdit.clear();
   // we are called from inside the process object: it goes once that returned
   wxTheApp->ScheduleForDestruction(m_procExtEdit);
   m_procExtEdit = nullptr;
   // With the process pointer null and this flag cleared, another editor can be started and
   // CanClose() no longer refuses on its account.
   m_extEditorRunning = false;
   UpdateTitle();
   Raise();
}
