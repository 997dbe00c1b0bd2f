// Attachments of the composer: files, memory data and the parts of a message
// put into the editor, the popup menu of one attachment, drops, and the check
// for an attachment the text announces but the message lacks.
#include "gui/compose/ComposeAttach.h"
#include "gui/compose/ComposeView.h"

#include "MailFolder.h"
#include "Message.h"
#include "MessageEditor.h"
#include "MimePart.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "QuoteLevel.h"
#include "strutil.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/folderview/MessagesDnD.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/msgview/wxAttachmentDialog.h"
#include "gui/frame/wxIconManager.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/regex.h>

#include <cstdlib>
#include <cstring>

namespace
{

// the disposition a part of this type is inserted with
const char *DispositionFor(const MimeType& type)
{
   return type.ShouldShowInline() ? "INLINE" : "ATTACHMENT";
}

// a copy of the data in a buffer of malloc(), which parts own
void *MallocCopy(const void *data, size_t size)
{
   // An empty part still asks for one byte, because malloc(0) may return null and InsertMimePart()
   // would take that for running out of memory. A null result here thus means the allocation
   // failed.
   void *copy = malloc(size ? size : 1);
   if ( copy && size )
      memcpy(copy, data, size);
   return copy;
}

// A snapshot for the properties dialog. Edits made to it reach the part only when
// ShowAttachmentProperties() writes them back.
AttachmentProperties PropertiesOf(const EditorContentPart *part)
{
   AttachmentProperties props;
   props.filename = part->GetFileName();
   props.name = part->GetName();
   props.SetDisposition(part->GetDisposition());
   props.mimetype = part->GetMimeType();
   return props;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// inserting
// ----------------------------------------------------------------------------

void wxComposeView::DoInsertAttachment(EditorContentPart *part, const wxString& mimetype)
{
   // InsertFile() may come here with a type changed in its dialog, so the part's type is set from
   // the argument and not assumed to be right already.
   part->SetMimeType(mimetype);

   // The icon is optional: without the application object, an icon manager or a valid icon, the
   // part goes into the editor with an empty bitmap.
   wxIcon icon;
   if ( wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr )
      icon = icons->GetIconFromMimeType(mimetype, wxFileName(part->GetFileName()).GetExt());

   wxBitmap bmp;
   if ( icon.IsOk() )
      bmp.CopyFromIcon(icon);
   m_editor->InsertAttachment(bmp, part);
}

// Guesses the type if none is given, lets the user correct it, then passes the part to the editor.
// The part is created here, so the cancel path has to release it; after DoInsertAttachment() it is
// not touched again.
void wxComposeView::InsertFile(const wxString& filename, const wxString& mimetypeGiven)
{
   wxCHECK_RET( !filename.empty(), "filename can't be empty" );
   wxCHECK_RET( m_editor, "no editor to insert the file into" );

   wxString mimetype = mimetypeGiven.empty() ? GuessMimeTypeFromFile(filename)
                                             : mimetypeGiven;

   EditorContentPart *part = new EditorContentPart;
   part->SetFile(filename);
   part->SetName(wxFileName(filename).GetFullName());
   // The default follows the type known so far. If the user picks another type in the dialog, the
   // disposition is whatever the dialog returns and is not worked out anew from that type.
   part->SetDisposition(DispositionFor(MimeType(mimetype)));

   const wxString boxName = GetPersMsgBoxName(M_MSGBOX_MIME_TYPE_CORRECT);
   // Once this box is disabled, files go in without a question, with the guessed or given type and
   // the default name and disposition set above.
   if ( !wxPMessageBoxIsDisabled(boxName) )
   {
      AttachmentProperties props;
      props.filename = filename;
      props.name = part->GetName();
      props.SetDisposition(part->GetDisposition());
      props.mimetype = MimeType(mimetype);

      // Acted upon only after the dialog was accepted: cancelling returns first, so the dialog
      // comes up again for the next file even if the flag was set.
      bool dontShowAgain = false;
      if ( !ShowAttachmentDialog(m_editor->GetWindow(), &props, &dontShowAgain) )
      {
         ShowStatus(_("Attachment not added."));
         part->DecRef();
         return;
      }

      // the file is the one chosen: the dialog only names it
      part->SetName(props.name);
      part->SetDisposition(props.GetDispositionString());
      mimetype = props.mimetype.GetFull();

      if ( dontShowAgain )
         wxPMessageBoxDisable(boxName, wxYES);
   }

   DoInsertAttachment(part, mimetype);
   ShowStatus(wxString::Format(_("Inserted file '%s' (as '%s')"), filename, mimetype));
}

// Takes ownership of data, which must come from malloc(): it is freed here when there is no editor
// and belongs to the part otherwise. The caller must neither free nor use it after the call,
// whatever the outcome.
void wxComposeView::InsertData(void *data, size_t length, const wxString& mimetypeGiven,
                               const wxString& name, const wxString& filename)
{
   if ( !m_editor )
   {
      free(data);
      wxFAIL_MSG( "no editor to insert the data into" );
      return;
   }

   // A given type wins, then a guess from the file name. Data with neither goes in as
   // APPLICATION/OCTET-STREAM.
   wxString mimetype = mimetypeGiven;
   if ( mimetype.empty() )
      mimetype = filename.empty() ? wxString("APPLICATION/OCTET-STREAM")
                                  : GuessMimeTypeFromFile(filename);

   EditorContentPart *part = new EditorContentPart;
   // The type has to be set before the next test, which asks the part for it. A type not shown
   // inline leaves the disposition the part was created with.
   part->SetMimeType(mimetype);
   if ( part->GetMimeType().ShouldShowInline() )
      part->SetDisposition("INLINE");
   part->SetData(data, length, name, filename);

   DoInsertAttachment(part, mimetype);
}

// Walks the MIME tree depth first, so the pieces enter the editor in message order. A multipart
// with a text body and an image, for example, gives one InsertText() followed by one InsertData().
void wxComposeView::InsertMimePart(const MimePart *part)
{
   wxCHECK_RET( part, "no top MIME part in the message to edit?" );

   const MimeType type = part->GetType();
   switch ( type.GetPrimary() )
   {
      case MimeType::MULTIPART:
      {
         const MimePart *sub = part->GetNested();
         // The children of an alternative are versions of the same content, so inserting them all
         // would repeat the text. Only the first is taken: of text/plain followed by text/html,
         // the plain text is edited and the HTML left out.
         if ( type.GetSubType() == "ALTERNATIVE" )
         {
            if ( sub )
               InsertMimePart(sub);
            break;
         }
         // A multipart without children inserts nothing, as the loop does not run for a null first
         // child.
         for ( ; sub; sub = sub->GetNext() )
            InsertMimePart(sub);
         break;
      }

      case MimeType::TEXT:
         // the text written; a text file attached to it stays an attachment,
         // or a draft saved again would carry it in its body
         if ( !part->IsAttachedFile() )
         {
            InsertText(part->GetTextContent());
            break;
         }
         // A text part that is an attached file is treated as data from here on, like an image or
         // an enclosed message.
         [[fallthrough]];

      case MimeType::MESSAGE:
      case MimeType::APPLICATION:
      case MimeType::AUDIO:
      case MimeType::IMAGE:
      case MimeType::VIDEO:
      case MimeType::MODEL:
      case MimeType::OTHER:
      {
         unsigned long len = 0;
         const void *content = part->GetContent(&len);
         wxCHECK_RET( content, "failed to get the content of the part to edit" );

         // InsertData() takes over the buffer it gets, so it is given a malloc() copy and not the
         // pointer GetContent() returned.
         void *copy = MallocCopy(content, len);
         wxCHECK_RET( copy, "out of memory copying the part to edit" );
         InsertData(copy, len, type.GetFull(), part->GetFilename(), part->GetParam("NAME"));
         break;
      }

      default:
         // custom and invalid types carry nothing we could insert
         break;
   }
}

void wxComposeView::InsertFiles()
{
   wxArrayString paths;
   const size_t count = wxPFilesSelector(paths, "MsgInsert", _("Please choose files to insert."),
                                         wxString(), "dead.letter",
                                         wxString(), _("All files (*.*)|*.*"),
                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
   // Each file passes through InsertFile() with its own dialog. Cancelling one skips that file
   // only, and the loop goes on with the next. If nothing was selected, the count is zero and
   // nothing happens.
   for ( size_t n = 0; n < count; n++ )
      InsertFile(paths[n]);
}

// ----------------------------------------------------------------------------
// forgotten attachments
// ----------------------------------------------------------------------------

bool wxComposeView::CheckForgottenAttachments()
{
   // The result says whether sending may go on: true when there is nothing to warn about or the
   // user wants to send anyway, false when the user chose to attach something first.
   if ( !GetNumericOptionValue(m_profile, ZOPT_CheckForgottenAttachments) || !m_editor )
      return true;

   wxString text;
   for ( EditorContentPart *part = m_editor->GetFirstPart(); part;
         part = m_editor->GetNextPart() )
   {
      // The type is read before DecRef(), since the part may be gone after it. Every part that the
      // walk returns carries a reference to be released, including those skipped below.
      const bool isText = part->GetType() == EditorContentPart::Type_Text;
      // Quoted lines are removed first, or a mention of an attachment in the message being
      // answered would raise the question for a reply that announces none.
      if ( isText )
         text += StripQuotedText(strutil_toLF(part->GetText()), m_profile);
      part->DecRef();
      if ( !isText )
      {
         // the export must be walked to its end before another may start
         while ( EditorContentPart *rest = m_editor->GetNextPart() )
            rest->DecRef();
         return true;
      }
   }

   wxString pattern = GetOptionValue(m_profile, ZOPT_AttachmentsCheckRegex).GetText();
   // The option may mark word boundaries as \< and \>, which are rewritten to the bracket form for
   // wxRegEx. The pattern "\<attach", for example, is compiled as "[[:<:]]attach" and does not
   // match inside "reattach".
   pattern.Replace("\\<", "[[:<:]]");
   pattern.Replace("\\>", "[[:>:]]");

   wxRegEx re;
   {
      // the error is ours to show, once
      wxLogNull noLog;
      // Only a yes or no is needed, hence no subexpressions. Case is ignored, so "attached" in the
      // pattern also finds "Attached".
      re.Compile(pattern, wxRE_EXTENDED | wxRE_ICASE | wxRE_NOSUB);
   }
   if ( !re.IsValid() )
   {
      ZDialog_ErrorMessage(wxString::Format(
         _("The regular expression \"%s\" for detecting missing attachments is invalid "
           "and can't be used.\nPlease change it in the program options and reenable the "
           "check for forgotten attachments there\nas it will be temporarily disabled now."),
         pattern), this, _("Error"));
      // Switched off in this composer's profile, so that a broken pattern does not bring up the
      // same error at each sending. The message itself is not held back.
      m_profile->writeEntry(GetOptionName(ZOPT_CheckForgottenAttachments), 0L);
      return true;
   }

   if ( !re.Matches(text) )
      return true;

   const ZMsgBoxName box(M_MSGBOX_CHECK_FORGOTTEN_ATTACHMENTS);
   if ( ZDialog_YesNoDialog(_("You might have intended to attach a file to this message but "
                              "you are about to send it without any attachments\n\n"
                              "Would you like to attach anything before sending?"),
                            this, _("Please choose"), 0, box) )
   {
      // False is returned even if the user then selects no file: this sending is given up and has
      // to be started again.
      InsertFiles();
      return false;
   }

   // Reached when the user declined to attach anything. If the box is now disabled as well, the
   // option is switched off in the global profile, so that the setting agrees with the question no
   // longer being asked.
   if ( wxPMessageBoxIsDisabled(box.GetName()) )
   {
      if ( Profile *global = zApp ? zApp->GetProfile() : nullptr )
         global->writeEntry(GetOptionName(ZOPT_CheckForgottenAttachments), 0L);
   }
   return true;
}

// ----------------------------------------------------------------------------
// the menu of an attachment
// ----------------------------------------------------------------------------

AttachmentMenu::AttachmentMenu(wxWindow *window, EditorContentPart *part)
   : m_window(window), m_part(part)
{
   Append(Cmd_Properties, _("&Properties..."));
   AppendSeparator();
   Append(Cmd_ViewAsText, _("&View as text"));

   Bind(wxEVT_MENU, &AttachmentMenu::OnCommandEvent, this);
}

void AttachmentMenu::OnCommandEvent(wxCommandEvent& event)
{
   // Everything but Cmd_ViewAsText ends up in the properties dialog, so a new menu item needs a
   // branch of its own here.
   if ( event.GetId() == Cmd_ViewAsText )
      ViewAsText(m_window, m_part);
   else
      ShowAttachmentProperties(m_window, m_part);
}

void AttachmentMenu::ViewAsText(wxWindow *parent, EditorContentPart *part)
{
   wxCHECK_RET( part, "no attachment to view" );

   const wxString& filename = part->GetFileName();
   wxString text;
   if ( part->GetType() == EditorContentPart::Type_Data )
   {
      // the file name of data is only its label: the data is here
      if ( !part->GetData() || !part->GetSize() )
      {
         wxLogWarning(_("Attached file \"%s\" is empty"), filename);
         return;
      }
      // Each byte becomes the character with the same code, 0xE9 becoming U+00E9 for instance, so
      // the conversion cannot fail whatever the data is.
      text = wxString::From8BitData(static_cast<const char *>(part->GetData()),
                                    part->GetSize());
   }
   else
   {
      wxFFile file;
      // Stays -1 when the file can't be opened, which keeps that case apart from an empty file
      // with length 0. The two get different messages below, and wxLogNull keeps the toolkit from
      // adding its own.
      wxFileOffset length = -1;
      {
         wxLogNull noLog;
         if ( file.Open(filename, "rb") )
            length = file.Length();
      }
      if ( length == 0 )
      {
         wxLogWarning(_("Attached file \"%s\" is empty"), filename);
         return;
      }
      wxCharBuffer buf(length > 0 ? static_cast<size_t>(length) : 0);
      // A negative length is tested first, so Read() is not called on a file that failed to open.
      // Reading fewer bytes than the length counts as failure too, rather than showing a part of
      // the file.
      if ( length < 0 || file.Read(buf.data(), length) != static_cast<size_t>(length) )
      {
         wxLogError(_("Failed to get data of attached file \"%s\"."), filename);
         return;
      }
      // wxConvAuto goes by a byte order mark if there is one and otherwise tries UTF-8. ISO 8859-1
      // is the fallback that accepts any bytes, so text in an old encoding is still shown.
      text = wxString(buf.data(), wxConvAuto(wxFONTENCODING_ISO8859_1), length);
   }

   ZDialog_ShowText(parent ? wxGetTopLevelParent(parent) : nullptr,
                    wxString::Format(_("Attached file \"%s\""), filename), text, "AttachView");
}

void AttachmentMenu::ShowAttachmentProperties(wxWindow *parent, EditorContentPart *part)
{
   wxCHECK_RET( part, "no attachment to edit in ShowAttachmentProperties()" );

   // The dialog works on a copy, so cancelling leaves the part as it was. The fields are written
   // back together after it is accepted.
   AttachmentProperties props = PropertiesOf(part);
   if ( !EditAttachmentProperties(parent, &props) )
      return;

   // a file part reads the new file when the message is built; for data the
   // file name is only the label
   if ( part->GetType() == EditorContentPart::Type_File )
      part->SetFile(props.filename);
   else
      part->SetFileName(props.filename);
   part->SetName(props.name);
   part->SetMimeType(props.mimetype.GetFull());
   part->SetDisposition(props.GetDispositionString());
}

// ----------------------------------------------------------------------------
// drops
// ----------------------------------------------------------------------------

bool wxDataObjectCompositeEx::SetData(const wxDataFormat& format, size_t len, const void *buf)
{
   wxDataObjectSimple *obj = GetObject(format);
   wxCHECK_MSG( obj, false, "unsupported format in wxDataObjectCompositeEx" );

   // Remembers which of the objects received the data, as OnData() has to tell a drag of messages
   // from a drag of files. An unsupported format returns above and leaves the last object
   // unchanged.
   m_dataObjectLast = obj;
   return wxDataObjectComposite::SetData(format, len, buf);
}

wxComposeViewDropTarget::wxComposeViewDropTarget(wxComposeView *cv)
   : m_cv(cv), m_dataMsgs(new ZMessagesDataObject), m_dataFiles(new wxFileDataObject)
{
   // The composite owns both data objects and the drop target owns the composite, so m_dataMsgs
   // and m_dataFiles are plain pointers that must not be deleted here. Messages are added as the
   // preferred format, for a drag that offers both.
   wxDataObjectCompositeEx *data = new wxDataObjectCompositeEx;
   data->Add(m_dataMsgs, true);
   data->Add(m_dataFiles);
   SetDataObject(data);
}

wxDragResult wxComposeViewDropTarget::OnData(wxCoord, wxCoord, wxDragResult def)
{
   // The data must be fetched first: this is what fills one of the objects, and only then can the
   // composite say which one it was.
   if ( !MessagesDnDSeams::Get().getData(*this) )
   {
      wxLogDebug("Failed to get drag and drop data");
      return wxDragNone;
   }

   auto *data = static_cast<wxDataObjectCompositeEx *>(GetDataObject());
   wxDataObjectSimple *got = data->GetActualDataObject();
   if ( got == m_dataMsgs )
      return OnMsgDrop(m_dataMsgs, def);
   if ( got == m_dataFiles )
      return OnFilesDrop(m_dataFiles->GetFilenames(), def);

   wxLogDebug("Failed to get drag and drop data");
   return wxDragNone;
}

wxDragResult wxComposeViewDropTarget::OnMsgDrop(ZMessagesDataObject *data, wxDragResult def)
{
   // only a drag of this program still running names a folder
   MailFolder *mf = data->GetFolder();
   const UIdArray uids = data->GetMessages();
   if ( !mf || uids.empty() )
   {
      wxLogDebug("Failed to get drag and drop data");
      return wxDragNone;
   }

   // Keeps the folder alive while its messages are fetched. The matching DecRef() is after the
   // loop, so a failure inside has to continue and not return.
   mf->IncRef();
   for ( UIdType uid : uids )
   {
      Message *msg = mf->GetMessage(uid);
      if ( !msg )
      {
         wxLogError(_("Failed to get the message to attach."));
         continue;
      }

      wxString text;
      if ( msg->WriteToString(text, true) )
      {
         // the text holds the message's bytes one to a character
         const size_t len = text.length();
         // Allocated with malloc() because InsertData() takes the buffer over. It has no
         // terminating zero, the length being passed along, and an empty text still gets one byte
         // so that null means failure.
         char *copy = static_cast<char *>(malloc(len ? len : 1));
         if ( copy )
         {
            for ( size_t n = 0; n < len; n++ )
               copy[n] = static_cast<char>(text[n].GetValue());
            m_cv->InsertData(copy, len, "message/rfc822");
         }
      }
      msg->DecRef();
   }
   mf->DecRef();

   return def;
}

wxDragResult wxComposeViewDropTarget::OnFilesDrop(const wxArrayString& files, wxDragResult def)
{
   if ( files.empty() )
   {
      wxLogDebug("Failed to get drag and drop data");
      return wxDragNone;
   }

   // Each file goes through InsertFile() and may bring up its dialog. The drop is reported as done
   // even if the user cancels some of them.
   for ( const wxString& file : files )
      m_cv->InsertFile(file);
   return def;
}
