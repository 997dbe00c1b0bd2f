// What the composer's menu and tool bar commands do, and what choosing another
// identity in the From row does.
#include "gui/compose/ComposeView.h"

#include "MessageEditor.h"
#include "MessageTemplate.h"
#include "Options.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/compose/ComposeAttach.h"
#include "gui/compose/CustomHeaders.h"
#include "gui/frame/MenuDefs.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/process.h>

namespace
{

// the composer's own commands
enum
{
   Cmd_Cut = 159,
   Cmd_Copy = 160,
   Cmd_Paste = 161,
   Cmd_PasteQuoted = 162,
   Cmd_InsertFile = 239,
   Cmd_InsertText = 240,
   Cmd_Send = 242,
   Cmd_SaveAsDraft = 243,
   Cmd_SendNow = 244,
   Cmd_SendLater = 245,
   Cmd_SendKeepOpen = 246,
   Cmd_Print = 248,
   Cmd_Preview = 249,
   Cmd_SaveText = 250,
   Cmd_Clear = 251,
   Cmd_EvalTemplate = 252,
   Cmd_ExtEditor = 254,
   Cmd_IsReply = 256,
   Cmd_PGPSign = 257,
   Cmd_CustomHeader = 258,
   // The bounds are inclusive and cover 291 - 259 + 1 = 33 ids, which OnMenuCommand() catches
   // before its switch. Another command must not get an id between them, or it would be taken for
   // a choice of encoding.
   Cmd_LangFirst = 259,
   Cmd_LangLast = 291,
   Cmd_Help = 322
};

// The handlers are bound by these ids, so the identity choice and the editor process must be
// created with the same values for their events to arrive.
const int ID_IDENT_COMBO = 4998;
const int ID_EXT_EDITOR = 1;

// the help topics of the two kinds of composer
const int HELP_COMPOSER_MAIL = 2100;
const int HELP_COMPOSER_NEWS = 2101;

} // anonymous namespace

void wxComposeView::InstallCommandHandlers()
{
   Bind(wxEVT_CHOICE, &wxComposeView::OnIdentChange, this, ID_IDENT_COMBO);
   Bind(wxEVT_END_PROCESS, &wxComposeView::OnExtEditorTerm, this, ID_EXT_EDITOR);
   // The window takes ownership of the drop target and deletes it.
   SetDropTarget(new wxComposeViewDropTarget(this));
}

void wxComposeView::ReleaseExtEditor()
{
   // an editor still running outlives us: its end must not reach this window
   if ( m_procExtEdit )
   {
      // A detached wxProcess no longer notifies its parent and deletes itself when the program
      // ends, so the pointer is just forgotten and not deleted.
      m_procExtEdit->Detach();
      m_procExtEdit = nullptr;
   }
}

bool wxComposeView::IsModified() const
{
   // Both flags are needed: AutoSave() resets the editor's own but sets m_isModified, so a text
   // that was only autosaved still counts as unsaved here.
   return m_isModified || (m_editor && m_editor->IsModified());
}

void wxComposeView::DoClear()
{
   if ( m_editor )
      m_editor->Clear();
   SetEncoding(wxFONTENCODING_DEFAULT, wxFONTENCODING_SYSTEM);
   // Done last, so that the clearing itself does not count as a change by the user.
   ResetDirty();
}

void wxComposeView::OnIdentChange(wxCommandEvent& event)
{
   const wxString chosen = event.GetString();
   // The first entry stands for the default identity, which the profile keeps as an empty name. It
   // is therefore recognised by position and compared with an empty identity, not by its label.
   const bool isDefault = event.GetSelection() == 0;
   const wxString current = m_profile->GetIdentity();
   if ( isDefault ? current.empty() : chosen == current )
      return;

   // only this composer's own profile: other windows keep their identity
   if ( isDefault )
      m_profile->ClearIdentity();
   else
      m_profile->SetIdentity(chosen);
   SetDefaultFrom();

   // A text already changed is kept and only the sender follows the new identity. An untouched one
   // is rebuilt below, as its initial contents may depend on the identity.
   if ( IsModified() )
      return;

   // DoClear() resets the encoding, so one chosen explicitly is saved before it and set again
   // before the new text goes in.
   const int encoding = m_encoding;
   DoClear();
   if ( encoding != wxFONTENCODING_DEFAULT && encoding != wxFONTENCODING_SYSTEM )
      SetEncoding(encoding);
   DoInitText();
}

// True means the command was dealt with, even if it did nothing for want of an editor or because
// the user cancelled. Ids not known here go on to the base frame.
bool wxComposeView::OnMenuCommand(int id)
{
   if ( id >= Cmd_LangFirst && id <= Cmd_LangLast )
   {
      SetEncoding(GetEncodingFromMenuCommand(id));
      return true;
   }

   switch ( id )
   {
      case Cmd_Cut:
         if ( m_editor )
            m_editor->Cut();
         return true;

      case Cmd_Copy:
         if ( m_editor )
            m_editor->Copy();
         return true;

      case Cmd_Paste:
         if ( m_editor )
            m_editor->Paste();
         return true;

      case Cmd_PasteQuoted:
      {
         // Holds the clipboard open until the end of this block. The test of the lock below covers
         // the case when it could not be opened.
         wxClipboardLocker lock;
         wxTextDataObject data;
         if ( m_editor && !!lock && wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
              wxTheClipboard->GetData(data) )
            m_editor->InsertText(QuoteText(data.GetText(), m_profile, m_original),
                                 MessageEditor::Insert_AtCursor);
         return true;
      }

      case Cmd_InsertFile:
         InsertFiles();
         return true;

      case Cmd_InsertText:
      {
         const wxString filename = wxPLoadExistingFileSelector(
            this, "MsgInsertText", _("Please choose a file to insert."), wxString(),
            "dead.letter");
         if ( filename.empty() )
            ShowStatus(_("Cancelled"));
         else if ( InsertFileAsText(filename, MessageEditor::Insert_Append) )
            ShowStatus(wxString::Format(_("Inserted file '%s'."), filename));
         else
            wxLogError(_("Failed to insert the text file '%s'."), filename);
         return true;
      }

      case Cmd_Send:
      case Cmd_SendNow:
      case Cmd_SendLater:
      case Cmd_SendKeepOpen:
         if ( IsReadyToSend() )
         {
            // Set before Send() starts. Of the four commands only Cmd_SendKeepOpen leaves the
            // window open afterwards; in the choice of mode below it goes with Cmd_Send as
            // SendMode_Default.
            m_closeAfterSending = id != Cmd_SendKeepOpen;
            // what is sent survives a crash during the sending too
            AutoSave();
            Send(id == Cmd_SendLater ? SendMode_Later
                 : id == Cmd_SendNow ? SendMode_Now : SendMode_Default);
         }
         return true;

      // If saving the draft fails, the window stays open with its text.
      case Cmd_SaveAsDraft:
         // saved: nothing left to ask about
         if ( SaveAsDraft() )
            Close(true);
         return true;

      case Cmd_Print:
         if ( m_editor )
            m_editor->Print();
         return true;

      case Cmd_Preview:
         // FinishWork() has to succeed before the contents are used; if it returns false, the
         // command ends without a preview. Saving the text and starting the external editor depend
         // on it in the same way.
         if ( m_editor && m_editor->FinishWork() )
         {
            if ( SendMessage *msg = BuildMessage(Build_Interactive | Build_Sign) )
            {
               msg->Preview();
               // The message built for the preview belongs to this code and is not sent, so it is
               // deleted here.
               delete msg;
            }
            else
            {
               wxLogError(_("Failed to create the message to preview."));
            }
         }
         return true;

      case Cmd_SaveText:
         if ( m_editor && m_editor->FinishWork() )
         {
            const wxString filename = ZDialog_SaveFileRequester(
               "dead.letter", this, "MsgSaveText", _("Choose file to append message to"));
            if ( filename.empty() )
               ShowStatus(_("Cancelled"));
            else if ( SaveMsgTextToFile(filename) )
            {
               // Only a successful save resets the flag; after cancelling or an error the text
               // still counts as modified.
               ResetDirty();
               ShowStatus(wxString::Format(_("Message text saved to file '%s'."), filename));
            }
            else
               wxLogError(_("Failed to save the message."));
         }
         return true;

      case Cmd_Clear:
         // An unmodified window is cleared without asking. The answer 1 is Yes, so both No and
         // Cancel keep the text.
         if ( !IsModified() ||
              ZDialog_YesNoCancel(_("Are you sure you want to clear this window?\n\n"
                                    "Please notice that it is currently impossible to\n"
                                    "undo this operation."),
                                  this, _("Please choose"), ZDlg_NoDefault) == 1 )
            DoClear();
         return true;

      case Cmd_EvalTemplate:
         // a text the user wrote stays: the expansion comes after it
         if ( !IsModified() )
            DoClear();
         DoInitText();
         return true;

      case Cmd_ExtEditor:
         if ( m_editor && m_editor->FinishWork() )
            StartExternalEditor();
         return true;

      case Cmd_IsReply:
         // The button is refreshed only when the dialog reports a change, whereas the signing
         // command below toggles the state and refreshes its button each time.
         if ( ConfigureReplyHeaders() )
         {
            wxCHECK_MSG( m_btnIsReply, true, "should have the button" );
            m_btnIsReply->Update();
         }
         return true;

      case Cmd_PGPSign:
         TogglePGPSigning();
         wxCHECK_MSG( m_btnPGPSign, true, "should have the button" );
         m_btnPGPSign->Update();
         return true;

      case Cmd_CustomHeader:
      {
         wxString name, value;
         bool stored = false;
         if ( ConfigureCustomHeader(m_profile, this, &name, &value, &stored,
                                    m_mode == Mode_News ? CustomHeader_News
                                                        : CustomHeader_Mail) )
         {
            if ( !stored )
               AddHeaderEntry(name, value);
            ShowStatus(wxString::Format(_("Added custom header '%s' to the message."), name));
         }
         return true;
      }

      case Cmd_Help:
         if ( zApp )
            zApp->Help(m_mode == Mode_News ? HELP_COMPOSER_NEWS : HELP_COMPOSER_MAIL, this);
         return true;
   }

   return wxZFrame::OnMenuCommand(id);
}
