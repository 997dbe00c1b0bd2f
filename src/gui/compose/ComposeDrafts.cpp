// Drafts: the headers that let a composer be rebuilt from a stored message,
// saving to the drafts folder, reopening a stored message, deleting the draft
// once sent, and whether the window may close.
#include "gui/compose/ComposeView.h"

#include "ConfigSetup.h"
#include "MailFolder.h"
#include "Message.h"
#include "MessageEditor.h"
#include "MimeDecode.h"
#include "MimePart.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/compose/ComposeRcpt.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// Stores a composer as a message in the drafts folder and rebuilds a composer from a stored
// message. SaveAsDraft() lets BuildDraftMessage() add header lines for the window geometry and the
// FCC folders, writes the result, and only then has DeleteDraft() remove the copy it replaces. In
// the other direction ComposeView_EditMessage() creates the composer, decides whether the source
// is trusted, and FillFromMessage() reads the same header lines back. Both directions share
// m_draft, a counted reference set through SetDraft(). CanClose() calls SaveAsDraft() when the
// user wants to keep changes, and a failed save keeps the window open.
const char *const HEADER_DRAFT = "X-Z-Draft";
const char *const HEADER_GEOMETRY = "X-Z-Geometry";
const char *const HEADER_FCC = "FCC";

// headers of the stored copy that the new message gets afresh or that only
// describe the stored copy
bool IsDroppedHeader(const wxString& upper)
{
   // The caller passes the header name in upper case, so an entry must be written in capitals to
   // match.
   static const char *const dropped[] =
   {
      "RECEIVED", "RETURN-PATH", "DELIVERED-TO", "MESSAGE-ID", "MIME-VERSION",
      "CONTENT-TYPE", "CONTENT-DISPOSITION", "CONTENT-TRANSFER-ENCODING",
      // set by the outgoing message itself: kept, they would clash with it
      "DATE", "X-MAILER", "USER-AGENT"
   };
   for ( const char *name : dropped )
   {
      if ( upper == name )
         return true;
   }
   return false;
}

// a body line ">From " written for "From " (and ">>From " for ">From ") by
// the mailbox writer gets its own text back
wxString UnquoteMboxLines(const wxString& text)
{
   wxString out;
   out.reserve(text.length());
   size_t start = 0;
   while ( start < text.length() )
   {
      size_t end = text.find('\n', start);
      // end lies past the newline, so line ends are copied unchanged, and a last line without one
      // still brings start to the end of the text.
      end = end == wxString::npos ? text.length() : end + 1;
      size_t gt = start;
      while ( gt < end && text[gt] == '>' )
         gt++;
      // Only "From " straight after the leading '>' signs marks a quoted line, and one sign is
      // taken off: ">>From x" is copied from start + 1 as ">From x", while "> From x" and a plain
      // "From x" stay as they are.
      const bool quoted = gt > start && text.compare(gt, 5, "From ") == 0;
      out.append(text, quoted ? start + 1 : start, end - (quoted ? start + 1 : start));
      start = end;
   }
   return out;
}

// the text parts unquoted, everything else as any stored message gives it
void InsertAutoSavedPart(wxComposeView *cv, const MimePart *part)
{
   const MimeType type = part->GetType();
   if ( type.GetPrimary() == MimeType::TEXT && !part->IsAttachedFile() )
   {
      cv->InsertText(UnquoteMboxLines(part->GetTextContent()));
   }
   else if ( type.GetPrimary() == MimeType::TEXT )
   {
      // an attached text file: its bytes, unquoted as the text is
      unsigned long len = 0;
      const char *content = static_cast<const char *>(part->GetContent(&len));
      if ( !content )
      {
         wxLogError(_("Failed to get the attachment '%s' of the message."),
                    part->GetFilename());
         return;
      }
      // ISO 8859-1 maps each byte to one character and back again, so apart from the removed '>'
      // signs the bytes come out as they went in, whatever character set the file is really in.
      const wxString text = UnquoteMboxLines(wxString(content, wxConvISO8859_1, len));
      const std::string bytes = text.ToStdString(wxConvISO8859_1);
      // An empty file still asks for one byte, because malloc(0) may return null and would then be
      // taken for a failure.
      void *copy = malloc(bytes.size() ? bytes.size() : 1);
      if ( !copy )
         return;
      memcpy(copy, bytes.data(), bytes.size());
      // The buffer is handed on to InsertData() and is not freed here.
      cv->InsertData(copy, bytes.size(), type.GetFull(), part->GetFilename(),
                     part->GetParam("NAME"));
   }
   else if ( type.GetPrimary() == MimeType::MULTIPART && type.GetSubType() != "ALTERNATIVE" )
   {
      // The container itself is not inserted. Its parts come back through this function, so text
      // inside nested containers is unquoted too; an ALTERNATIVE container takes the last branch
      // and is passed on whole.
      for ( const MimePart *sub = part->GetNested(); sub; sub = sub->GetNext() )
         InsertAutoSavedPart(cv, sub);
   }
   else
   {
      cv->InsertMimePart(part);
   }
}

// Reads the forms that FormatDraftGeometry() writes, so the two must change together. A value in
// any other form is logged and leaves the frame as it is.
void ApplyGeometry(wxFrame *frame, const wxString& value)
{
   if ( value == "I" )
   {
      frame->Iconize();
      return;
   }
   if ( value == "M" )
   {
      frame->Maximize();
      return;
   }

   int x, y, w, h;
   char extra;
   // The trailing %c catches surplus text: "10x20-800x600" converts exactly 4 values, the same
   // with "z" appended converts 5 and is refused, and "10x20" stops at 2. A negative position
   // works too, since "5x-10-800x600" gives y = -10 and w = 800.
   if ( std::sscanf(value.utf8_str(), "%dx%d-%dx%d%c", &x, &y, &w, &h, &extra) == 4 )
      frame->SetSize(x, y, w, h, wxSIZE_AUTO);
   else
      wxLogDebug("Corrupted X-Z-Geometry header '%s'.", value);
}

// the configured drafts folder, empty when none of that name is configured
wxString ConfiguredDraftsFolder(Profile *profile)
{
   const wxString name = GetOptionValue(profile, ZOPT_DraftsFolder).GetText();
   if ( name.empty() )
      return name;
   // The folder is looked up only to learn whether it exists, so the reference is given back at
   // once and the name alone is returned.
   ZFolder *folder = ZFolder::Get(name);
   if ( !folder )
      return wxString();
   folder->DecRef();
   return name;
}

} // anonymous namespace

// The iconized state wins over the maximized one, and in both cases the rectangle is not recorded.
// Otherwise position comes before size: a window at 10,20 of 800 by 600 gives "10x20-800x600".
wxString FormatDraftGeometry(bool iconized, bool maximized, const wxRect& rect)
{
   if ( iconized )
      return "I";
   if ( maximized )
      return "M";
   return wxString::Format("%dx%d-%dx%d", rect.x, rect.y, rect.width, rect.height);
}

// The caller owns the returned message. It is null when BuildMessage() fails, and that is reported
// here only for an interactive build.
SendMessage *wxComposeView::BuildDraftMessage(int flags)
{
   SendMessage *msg = BuildMessage(flags);
   if ( !msg )
   {
      if ( flags & Build_Interactive )
         wxLogError(_("Failed to create the message to save."));
      return nullptr;
   }

   msg->AddHeaderEntry(HEADER_DRAFT, "Yes");
   const wxFrame *frame = GetTopLevelFrame();
   msg->AddHeaderEntry(HEADER_GEOMETRY,
                       FormatDraftGeometry(frame->IsIconized(), frame->IsMaximized(),
                                           wxRect(frame->GetPosition(), frame->GetSize())));
   // The current FCC folders travel with the draft, so that reopening it can restore the user's
   // choice instead of the defaults.
   msg->AddHeaderEntry(HEADER_FCC, GetRecipients(Recipient_Fcc));
   return msg;
}

void wxComposeView::SetDraft(Message *draft)
{
   // The new reference is taken before the old one is released, so setting the message that is
   // already held cannot destroy it in between. Null just lets go of the current draft.
   if ( draft )
      draft->IncRef();
   SafeDecRef(m_draft);
   m_draft = draft;
}

// Returns true only if a draft was really deleted. Having no draft, or having the option switched
// off, gives false without any error being shown.
bool wxComposeView::DeleteDraft()
{
   if ( !m_draft )
      return false;

   if ( !GetNumericOptionValue(m_profile, ZOPT_DraftsDelete) )
      return false;

   MailFolder *folder = m_draft->GetFolder();
   wxCHECK_MSG( folder, false, "draft message without folder?" );

   if ( !folder->DeleteMessage(m_draft->GetUId()) )
   {
      wxLogError(_("Failed to delete the original draft message from the folder '%s'."),
                 folder->GetName());
      return false;
   }

   // The reference is dropped only after the deletion succeeded; after a failure m_draft still
   // names the message, so a later call can try again.
   SetDraft(nullptr);
   return true;
}

bool wxComposeView::SaveAsDraft()
{
   if ( !m_editor || !m_editor->FinishWork() )
      return false;

   // The unique_ptr frees the message on each of the early returns below as well as at the end.
   std::unique_ptr<SendMessage> msg(BuildDraftMessage(Build_Interactive));
   if ( !msg )
      return false;

   wxString folderName = ConfiguredDraftsFolder(m_profile);
   if ( folderName.empty() )
   {
      // This is reached only when no existing drafts folder is configured. A result of 0 ends the
      // save; -1 also goes on, but has the folder tree told of a created folder.
      const int rc = VerifyStdFolder(ZOPT_DraftsFolder, _("Drafts"), 0,
                                     _("Folder where the postponed messages are stored,"),
                                     5, -1);
      if ( rc == 0 )
      {
         wxLogError(_("Please try specifying another \"Drafts\" folder in the "
                      "preferences dialog."));
         return false;
      }

      // The option is read again because the name fetched before the folder was verified is empty.
      Profile *global = zApp ? zApp->GetProfile() : m_profile;
      folderName = GetOptionValue(global, ZOPT_DraftsFolder).GetText();
      if ( rc == -1 )
         ZEventManager::Send(new ZEventFolderTreeChangeData(
            folderName, ZEventFolderTreeChangeData::Create));
   }

   // The new copy is written before the old draft is touched, so if writing fails the earlier
   // draft is still there and the composer still counts as modified.
   if ( !msg->WriteToFolder(folderName) )
   {
      wxLogError(_("Failed to save the message as a draft."));
      return false;
   }

   ResetDirty();
   // the draft edited here is replaced by the one just stored
   DeleteDraft();
   ZDialog_Message(wxString::Format(_("Your message has been saved in the folder '%s',\n"
                                      "simply open it and choose \"Message|Edit in "
                                      "composer\" to\ncontinue writing it."), folderName),
                   // the notice stays until the user ticks it off himself
                   this, _("Information"), ZMsgBoxName(M_MSGBOX_DRAFT_SAVED));
   return true;
}

// Although const, this may save the message and sets m_closing, hence the const_cast. A true
// result means that the window is going to close; each refusal returns before m_closing is set.
bool wxComposeView::CanClose() const
{
   wxComposeView *self = const_cast<wxComposeView *>(this);

   if ( m_sending )
   {
      wxLogError(_("Please wait until the message is sent."));
      return false;
   }

   if ( m_extEditorRunning )
   {
      wxLogError(_("Please terminate the external editor (PID %d) before closing this "
                   "window."), int(m_pidEditor));
      return false;
   }

   // An empty question means that nothing was changed and the window closes without asking.
   // Changed headers are looked at only if IsModified() is false, and only that question gets a
   // named message box.
   wxString question;
   ZMsgBoxName box;
   if ( IsModified() )
   {
      question = _("There are unsaved changes, would you like to save the message "
                   "as a draft?");
   }
   else if ( (m_txtSubject && m_txtSubject->IsModified()) ||
             (m_txtFrom && m_txtFrom->IsModified()) ||
             (m_rcptMain && m_rcptMain->GetText() && m_rcptMain->GetText()->IsModified()) )
   {
      question = _("You have modified some of the headers of this message,\n"
                   "would you like to save the message as a draft?");
      box = ZMsgBoxName(M_MSGBOX_ASK_SAVE_HEADERS);
   }

   if ( !question.empty() )
   {
      self->Raise();
      question << "\n\n" << _("You may also choose \"Cancel\" to not close this window at all.");
      // 0 closes without saving, 1 closes only after a successful save, and anything else, such as
      // Cancel, keeps the window open.
      switch ( ZDialog_YesNoCancel(question, self, _("Please choose"), 0, box) )
      {
         case 0:
            break;
         case 1:
            if ( !self->SaveAsDraft() )
               return false;
            break;
         default:
            return false;
      }
   }

   self->m_closing = true;
   return true;
}

// trusted decides whether the FCC, draft and geometry headers are obeyed or skipped; fromAutoSave
// only selects how the body is inserted.
void wxComposeView::FillFromMessage(Message *message, bool trusted, bool fromAutoSave)
{
   if ( const MimePart *top = message->GetTopMimePart() )
   {
      if ( fromAutoSave )
         InsertAutoSavedPart(this, top);
      else
         InsertMimePart(top);
   }

   // The reset has to follow the insertion of the body, or the text just loaded would count as an
   // unsaved change.
   ResetDirty();

   HeaderIterator it = message->GetHeaderIterator();
   wxString name, value;
   while ( it.GetNext(&name, &value) )
   {
      // Values are decoded here because AddHeaderEntry() keeps plain text that is encoded when the
      // message is sent.
      value = DecodeHeader(value);
      const wxString upper = name.Upper();
      if ( upper == "SUBJECT" )
         SetSubject(value);
      else if ( upper == "FROM" )
         SetFrom(value);
      else if ( upper == "TO" )
         AddRecipients(value, Recipient_To, false);
      else if ( upper == "CC" )
         AddRecipients(value, Recipient_Cc, false);
      else if ( upper == "BCC" )
         AddRecipients(value, Recipient_Bcc, false);
      else if ( upper == "NEWSGROUPS" && m_mode == Mode_News )
         AddRecipients(value, Recipient_Newsgroup, false);
      else if ( upper == "FCC" && trusted )
      {
         // the stored folders replace the default ones
         AddRecipients("none", Recipient_Fcc, false);
         AddRecipients(value, Recipient_Fcc, false);
      }
      else if ( IsDroppedHeader(upper) )
         continue;
      else if ( name == HEADER_DRAFT && trusted )
      {
         // From here on DeleteDraft() acts on this very message, which is why the marker is
         // followed only in a trusted copy.
         SetDraft(message);
         if ( GetNumericOptionValue(m_profile, ZOPT_DraftsDelete) )
            ZDialog_Message(_("You are starting to edit a draft message. When you\n"
                              "send it, the draft will be deleted. If you don't want\n"
                              "this to happen you may either do \"Send and keep\" and\n"
                              "\"Save as draft\" later or change the value of the\n"
                              "corresponding option in the \"Folders\" page of the\n"
                              "preferences dialog."),
                            this, _("Information"), ZMsgBoxName(M_MSGBOX_DRAFT_AUTO_DEL));
      }
      else if ( name == HEADER_GEOMETRY && trusted )
         ApplyGeometry(GetTopLevelFrame(), value);
      else if ( upper == "FCC" || name == HEADER_DRAFT || name == HEADER_GEOMETRY )
         // not ours to follow: a received message may carry anything
         continue;
      else
         AddHeaderEntry(name, value);
   }

   SetEncodingToSameAs(message);
}

// Takes over the caller's reference to message and releases it whether or not a composer could be
// created. The result is null if there is no message or no composer.
Composer *ComposeView_EditMessage(Profile *profile, Message *message, bool fromAutoSave)
{
   wxCHECK_MSG( message, nullptr, "no message to edit?" );

   // an article comes back as one, to be posted again
   wxString groups;
   const bool news = message->GetHeaderLine("Newsgroups", groups);
   wxComposeView *cv = ComposeView_CreateForEdit(profile, news);
   if ( cv )
   {
      // only the drafts folder and the autosave files say what to do with a copy
      bool trusted = fromAutoSave;
      if ( !trusted )
      {
         const wxString drafts = ConfiguredDraftsFolder(
            zApp && zApp->GetProfile() ? zApp->GetProfile() : cv->GetProfile());
         const MailFolder *folder = message->GetFolder();
         // With no drafts folder configured, or for a message that belongs to no folder, the copy
         // is not trusted.
         trusted = !drafts.empty() && folder && folder->GetName() == drafts;
      }
      cv->FillFromMessage(message, trusted, fromAutoSave);
   }

   // If the message became the draft, SetDraft() took a reference of its own, so m_draft stays
   // valid after this release.
   message->DecRef();
   return cv;
}
