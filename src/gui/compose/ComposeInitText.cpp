// The composer's first text: the template of its kind expanded against the
// original and the headers, the placeholder while a template waits for the
// headers, the offer to fix a broken template, and the vCard.
#include "gui/compose/ComposeView.h"

#include "Message.h"
#include "MessageEditor.h"
#include "MessageTemplate.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZUI.h"
#include "gui/compose/ComposeTemplate.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/options/OptionsSubdialogs.h"
#include "gui/compose/TemplateDialogs.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>

namespace
{

int GetTemplateKindOf(wxComposeView::Mode mode, wxComposeView::MessageKind kind)
{
   switch ( kind )
   {
      case wxComposeView::Message_Reply:
         return mode == wxComposeView::Mode_News ? TemplateKind_Followup : TemplateKind_Reply;
      case wxComposeView::Message_Forward:
         return TemplateKind_Forward;
      default:
         return mode == wxComposeView::Mode_News ? TemplateKind_NewArticle
                                                 : TemplateKind_NewMessage;
   }
}

/// Where the editor's text ends, as column and line.
void GetEndOfText(MessageEditor *editor, int *x, int *y)
{
   *x = *y = 0;
   if ( editor->IsEmpty() )
      return;

   EditorContentPart *part = editor->GetFirstPart();
   if ( part )
   {
      const wxString text = part->GetText();
      for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
      {
         if ( *i == '\n' )
         {
            (*y)++;
            *x = 0;
         }
         else if ( *i != '\r' )
         {
            (*x)++;
         }
      }
      part->DecRef();
   }
   // finish the export
   while ( EditorContentPart *next = editor->GetNextPart() )
      next->DecRef();
}

} // anonymous namespace

void wxComposeView::InitText(Message *msg, MessageView *msgview)
{
   if ( m_kind != Message_New )
   {
      if ( msg && msgview )
      {
         msgview->ShowMessage(msg->GetUId());
         ZEventManager::DispatchPendingChecked();
         m_textForReply = msgview->GetTextForReply();
      }
      DoInitText(msg);
      return;
   }

   if ( m_template.empty() )
      m_template = GetMessageTemplate(m_mode == Mode_News ? TemplateKind_NewArticle
                                                          : TemplateKind_NewMessage,
                                      m_profile);

   if ( TemplateUsesMessageCategory(m_template) )
   {
      // the template reads headers the user has not typed yet
      InsertText(_("--- Please choose evaluate template from ---\n"
                   "--- the menu after filling the headers or ---\n"
                   "--- just type something in the composer ---"));
      ResetDirty();
      m_templateUntouched = true;
      return;
   }

   DoInitText();
}

void wxComposeView::DoInitText(Message *msg)
{
   wxCHECK_RET( m_editor, "no editor to put the template into" );

   m_expandingTemplate = true;
   if ( !m_editor->IsEmpty() )
      InsertText("\n");

   const int kind = GetTemplateKindOf(m_mode, m_kind);
   for ( ;; )
   {
      wxString text = m_template.empty() ? GetMessageTemplate(kind, m_profile) : m_template;
      if ( text.empty() )
         break;

      // without the original text only what follows the quote is of use
      if ( m_textForReply.empty() )
         text = CutOffQuotedPart(text);

      GetEndOfText(m_editor, &m_templateX, &m_templateY);
      if ( ExpandComposerTemplate(*this, m_profile, text, msg ? msg : m_original,
                                  m_textForReply) )
         break;

      wxLog::FlushActive();
      if ( !ZDialog_YesNoDialog(_("There were errors in the template. Would you like "
                                  "to edit it now?"), this, _("Please choose"), 0,
                                ZMsgBoxName(M_MSGBOX_FIX_TEMPLATE)) )
         break;

      if ( m_template.empty() )
      {
         if ( !ConfigureTemplates(m_profile, this) )
            break;
      }
      else
      {
         const wxString chosen = MsgCmdSeams::Get().chooseTemplate(kind, this, nullptr);
         if ( chosen.empty() || chosen == m_template )
            break;
         m_template = chosen;
      }
   }

   if ( GetNumericOptionValue(m_profile, ZOPT_UseVCard) > 0 )
   {
      wxString filename = GetOptionValue(m_profile, ZOPT_VCard).GetText();
      wxString vcard;
      bool ok = false;
      for ( ;; )
      {
         wxString message;
         if ( filename.empty() )
         {
            message = _("You haven't configured your vCard file.");
         }
         else
         {
            ok = ReadTextFile(filename, &vcard);
            if ( ok )
               break;
            wxLog::FlushActive();
            message.Printf(_("Couldn't read vCard file '%s'."), filename);
         }

         message += _("\n\nWould you like to choose your vCard now?");
         if ( !ZDialog_YesNoDialog(message, this, _("Please choose"), 0,
                                   ZMsgBoxName(M_MSGBOX_ASK_FOR_VCARD)) )
            break;

         filename = wxPLoadExistingFileSelector(this, "vcard", _("Choose vCard file"),
                                                wxString(), "vcard.vcf", wxString(),
                                                _("vCard files (*.vcf)|*.vcf|All files "
                                                  "(*.*)|*.*"));
         if ( filename.empty() )
            break;
      }

      if ( ok )
      {
         // UTF-8 whatever the locale, and named without the local path
         const wxScopedCharBuffer bytes = vcard.utf8_str();
         const size_t length = bytes.length();
         void *data = malloc(length ? length : 1);
         if ( data )
         {
            memcpy(data, bytes.data(), length);
            InsertData(data, length, "text/x-vcard", wxFileName(filename).GetFullName());
         }
      }
   }

   m_expandingTemplate = false;
   ResetDirty();
   m_templateUntouched = true;
}

void wxComposeView::OnFirstTimeModify()
{
   // a caller's text went in after the template: expanding again would lose it
   if ( !m_templateUntouched )
      return;

   wxCHECK_RET( !IsModified(), "shouldn't be called if we had been already changed!" );

   if ( m_kind != Message_New || m_template.empty() )
      return;

   // expanded again with the headers as they are now, before the key goes in,
   // so that it lands at the template's cursor
   DoClear();
   DoInitText();
}

bool wxComposeView::OnFirstTimeFocus()
{
   if ( m_extEditorStartedOnce || m_sending || m_closing )
      return true;

   if ( !GetNumericOptionValue(m_profile, ZOPT_AlwaysUseExtEditor) )
      return false;

   // the external editor gets the expanded template
   if ( !IsModified() )
      OnFirstTimeModify();

   // the next composer does not try again
   if ( !StartExternalEditor() )
      WriteLastingEntry(m_profile, GetOptionName(ZOPT_AlwaysUseExtEditor), 0L);
   return true;
}
