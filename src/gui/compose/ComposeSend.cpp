// The composer's way out: the outgoing message built from the window, the
// checks before sending, and the worker thread that transmits it.
#include "gui/compose/ComposeView.h"
#include "gui/app/LogBoxes.h"

#include "Address.h"
#include "AdbExpand.h"
#include "MailFolder.h"
#include "Message.h"
#include "MessageEditor.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZModuleCalendar.h"
#include "ZUI.h"
#include "gui/compose/CustomHeaders.h"
#include "gui/options/OptionsDialogs.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/fontmap.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

// ----------------------------------------------------------------------------
// the result's way back to the window
// ----------------------------------------------------------------------------

namespace
{

// what a finished thread hands back: the message is the thread's until then
struct SendPayload
{
   SendThreadResult result;
   unsigned long serial = 0;
   SendMessage *message = nullptr;
};

std::atomic<int> gs_sendThreads{0};

} // anonymous namespace

// Receives the results on the GUI thread and gives each to its composer, when
// that is still open; a closed composer's message is only deleted.
class SendResultDispatcher : public wxEvtHandler
{
public:
   SendResultDispatcher()
   {
      Bind(wxEVT_THREAD, &SendResultDispatcher::OnResult, this, 1);
   }

   static SendResultDispatcher *Get()
   {
      if ( !ms_instance )
         ms_instance = new SendResultDispatcher;
      return ms_instance;
   }

   static void Delete()
   {
      if ( ms_instance )
      {
         ms_instance->ProcessPendingEvents();
         delete ms_instance;
         ms_instance = nullptr;
      }
   }

private:
   void OnResult(wxThreadEvent& event)
   {
      const SendPayload payload = event.GetPayload<SendPayload>();
      for ( wxComposeView *cv : wxComposeView::GetAll() )
      {
         // a window on its way out shows nothing more
         if ( cv->m_serial == payload.serial && !cv->IsBeingDeleted() )
         {
            cv->m_msgBeingSent = payload.message;
            cv->OnSendResult(payload.result);
            return;
         }
      }

      wxLogTrace("send", "composer closed while its message was being sent");
      delete payload.message;
   }

   static inline SendResultDispatcher *ms_instance = nullptr;
};

namespace
{

// Transmits one message; touches nothing but the message and its result.
class SendThread : public wxThread
{
public:
   SendThread(unsigned long serial, SendMessage *message)
      : wxThread(wxTHREAD_DETACHED), m_serial(serial), m_message(message) { }

   SendMessage *GetMessage() const { return m_message; }

protected:
   ExitCode Entry() override
   {
      SendPayload payload;
      payload.serial = m_serial;
      payload.message = m_message;
      payload.result.success = m_message->SendNow(&payload.result.error,
                                                  &payload.result.errorDetails);

      wxThreadEvent event(wxEVT_THREAD, 1);
      event.SetPayload(payload);
      wxQueueEvent(SendResultDispatcher::Get(), event.Clone());
      return 0;
   }

   void OnExit() override { gs_sendThreads--; }

private:
   const unsigned long m_serial;
   SendMessage *const m_message;
};

// the text in an encoding, or a null buffer when it can't hold it
wxCharBuffer ConvertTo(const wxString& text, wxFontEncoding encoding)
{
   if ( encoding == wxFONTENCODING_UTF8 )
      return text.utf8_str();

   wxCSConv conv(encoding);
   if ( !conv.IsOk() )
      return wxCharBuffer();

   const wxScopedCharBuffer buf = text.mb_str(conv);
   if ( !buf.data() || (buf.length() == 0 && !text.empty()) )
      return wxCharBuffer();
   return wxCharBuffer(buf);
}

// the file's bytes as they are: an attachment may be large, and goes into the
// message without passing through a text conversion
bool ReadFileBytes(wxFFile& file, std::string *bytes)
{
   const wxFileOffset size = file.Length();
   if ( size > 0 )
      bytes->reserve(size_t(size));
   char buf[1 << 16];
   size_t n;
   while ( (n = fread(buf, 1, sizeof(buf), file.fp())) > 0 )
      bytes->append(buf, n);
   return !ferror(file.fp());
}

wxString EncodingName(wxFontEncoding encoding)
{
   return wxFontMapper::GetEncodingName(encoding);
}

} // anonymous namespace

bool wxComposeView::WaitForSendThreads(int milliseconds)
{
   wxCHECK_MSG( wxThread::IsMain(), false, "waiting for send threads off the GUI thread" );

   for ( int waited = 0; gs_sendThreads > 0 && waited < milliseconds; waited += 10 )
      wxMilliSleep(10);

   const bool done = gs_sendThreads == 0;
   if ( !done )
      wxLogWarning(_("A message is still being sent; it may be lost."));
   SendResultDispatcher::Delete();
   return done;
}

// ----------------------------------------------------------------------------
// building the message
// ----------------------------------------------------------------------------

wxCharBuffer wxComposeView::EncodeText(const wxString& text, wxFontEncoding *encoding,
                                       int flags)
{
   wxCHECK_MSG( encoding, wxCharBuffer(), "NULL encoding argument" );

   if ( *encoding == wxFONTENCODING_SYSTEM || *encoding == wxFONTENCODING_DEFAULT )
      *encoding = wxLocale::GetSystemEncoding();

   if ( text.empty() )
      return wxCharBuffer("");

   const bool interactive = (flags & Build_Interactive) != 0;
   const wxFontEncoding composerEnc = static_cast<wxFontEncoding>(m_encoding);

   // the wide text goes straight into the encoding: no detour through the
   // locale, which would lose what it can't hold
   if ( m_encoding != wxFONTENCODING_SYSTEM && composerEnc != *encoding )
   {
      wxCharBuffer buf = ConvertTo(text, composerEnc);
      if ( buf.data() && buf.length() )
      {
         *encoding = composerEnc;
         return buf;
      }

      if ( interactive && !m_askedEncoding )
      {
         if ( !ZDialog_YesNoDialog(
                  wxString::Format(_("Text of this message can't be converted to the "
                                     "encoding \"%s\", would you like  to send it in "
                                     "encoding \"%s\" instead?"),
                                   EncodingName(composerEnc), EncodingName(*encoding)),
                  this, _("Please choose"), 0, ZMsgBoxName(M_MSGBOX_SEND_DIFF_ENCODING)) )
            return wxCharBuffer();
         m_askedEncoding = true;
      }
   }

   wxCharBuffer buf = ConvertTo(text, *encoding);
   if ( buf.data() )
      return buf;

   if ( interactive &&
        !ZDialog_YesNoDialog(
            wxString::Format(_("Text of this message can't be converted to the "
                               "encoding \"%s\", would you like to send it in UTF-8 "
                               "instead?"), EncodingName(*encoding)),
            this, _("Please choose"), 0, ZMsgBoxName(M_MSGBOX_SEND_DIFF_ENCODING)) )
      return wxCharBuffer();

   *encoding = wxFONTENCODING_UTF8;
   return text.utf8_str();
}

SendMessage *wxComposeView::BuildMessage(int flags)
{
   const BuildScope building(this);
   const bool interactive = (flags & Build_Interactive) != 0;

   std::unique_ptr<SendMessage> msg(
      SendMessage::Create(m_profile, m_mode == Mode_News ? Prot_NNTP : Prot_SMTP, this));
   if ( !msg )
      return nullptr;

   wxCHECK_MSG( m_editor, nullptr, "composer without editor" );

   bool ok = true;
   for ( EditorContentPart *part = m_editor->GetFirstPart(); part;
         part = m_editor->GetNextPart() )
   {
      const MimeType& type = part->GetMimeType();
      switch ( part->GetType() )
      {
         case EditorContentPart::Type_File:
         {
            const wxString& filename = part->GetFileName();
            wxFFile file;
            bool opened;
            {
               wxLogNull noLog;
               opened = file.Open(filename, "rb");
            }
            if ( !opened )
            {
               if ( interactive )
                  wxLogError(_("Cannot open file '%s' included in this message!"),
                             filename);
               ok = false;
               break;
            }

            std::string bytes;
            const bool read = ReadFileBytes(file, &bytes) && !bytes.empty();
            if ( !read )
            {
               if ( interactive )
                  wxLogError(_("Cannot read file '%s' included in this message!"),
                             filename);
               ok = false;
               break;
            }

            // only the last component: where the file lies is nobody's business
            const wxString name = wxFileName(part->GetName().empty() ? filename
                                                                     : part->GetName())
                                     .GetFullName();
            MessageParameterList dispParams, params;
            dispParams.push_back({ "FILENAME", name });
            params.push_back({ "NAME", name });
            msg->AddPart(type.GetPrimary(), bytes.data(), bytes.size(),
                         type.GetSubType(), part->GetDisposition(),
                         &dispParams, &params, wxFONTENCODING_SYSTEM);
            break;
         }

         case EditorContentPart::Type_Data:
         {
            MessageParameterList dispParams, params;
            if ( !part->GetName().empty() )
               dispParams.push_back({ "FILENAME", wxFileName(part->GetName()).GetFullName() });
            // only the last component: the local path is nobody's business
            if ( !part->GetFileName().empty() )
               params.push_back({ "NAME", wxFileName(part->GetFileName()).GetFullName() });
            msg->AddPart(type.GetPrimary(), part->GetData(), part->GetSize(),
                         type.GetSubType(), part->GetDisposition(),
                         &dispParams, &params, wxFONTENCODING_SYSTEM);
            break;
         }

         case EditorContentPart::Type_Text:
         {
            wxFontEncoding enc = static_cast<wxFontEncoding>(part->GetEncoding());
            const wxCharBuffer buf = EncodeText(part->GetText(), &enc, flags);
            if ( !buf.data() )
            {
               part->DecRef();
               // the rest of the parts are the editor's to let go
               while ( (part = m_editor->GetNextPart()) != nullptr )
                  part->DecRef();
               return nullptr;
            }
            msg->AddPart(MimeType::TEXT, buf.data(), buf.length(), "PLAIN", "INLINE",
                         nullptr, nullptr, enc);
            break;
         }

         case EditorContentPart::Type_None:
            wxFAIL_MSG( "editor part without type" );
      }

      part->DecRef();
   }

   if ( !ok )
      return nullptr;

   if ( m_encoding != wxFONTENCODING_SYSTEM && m_encoding != 0 )
      msg->SetHeaderEncoding(static_cast<wxFontEncoding>(m_encoding));
   msg->SetSubject(GetSubject());
   msg->SetAddresses(GetRecipients(Recipient_To), GetRecipients(Recipient_Cc),
                     GetRecipients(Recipient_Bcc));
   const wxString groups = GetRecipients(Recipient_Newsgroup);
   if ( !groups.empty() )
      msg->SetNewsgroups(groups);
   const wxString from = GetFrom();
   if ( !from.empty() )
      msg->SetFrom(from);
   msg->SetFcc(GetRecipients(Recipient_Fcc));

   // the entries hold 8-bit text: each character is one byte
   for ( size_t n = 0; n < m_extraHeadersNames.size(); n++ )
      msg->AddHeaderEntry(m_extraHeadersNames[n], m_extraHeadersValues[n]);

   wxArrayString names, values;
   GetCustomHeaders(m_profile, m_mode == Mode_News ? CustomHeader_News : CustomHeader_Mail,
                    &names, &values);
   for ( size_t n = 0; n < names.size(); n++ )
      msg->AddHeaderEntry(names[n], values[n]);

   if ( (flags & Build_Sign) && m_options.m_signWithPGP )
      msg->EnableSigning(m_options.m_signWithPGPAs);

   return msg.release();
}

// ----------------------------------------------------------------------------
// sending
// ----------------------------------------------------------------------------

bool wxComposeView::IsReadyToSend()
{
   if ( m_extEditorRunning )
   {
      wxLogError(_("The external editor is still opened, please close it before "
                   "sending the message."));
      return false;
   }

   // a news composer needs the news server, not the mail one
   const ZOption& hostOption = m_mode == Mode_News ? ZOPT_NewsHost : ZOPT_MailHost;
   while ( GetOptionValue(m_profile, hostOption).GetText().empty() )
   {
      if ( !ZDialog_YesNoDialog(_("The message can not be sent because the network "
                                  "settings are either not configured or incorrect. "
                                  "Would you like to change them now?"),
                                this, _("Please choose"), 0,
                                ZMsgBoxName(M_MSGBOX_CONFIG_NET_FROM_COMPOSE)) )
      {
         wxLogError(_("Cannot send message - network is not configured."));
         return false;
      }
      ShowOptionsDialog(this, 1);
   }

   if ( GetRecipients(Recipient_To).empty() &&
        GetRecipients(Recipient_Newsgroup).empty() &&
        GetRecipients(Recipient_Bcc).empty() )
   {
      wxLogError(_("Please specify at least one \"To:\" or \"Newsgroup:\" recipient!"));
      return false;
   }

   if ( GetSubject().empty() &&
        ZDialog_YesNoDialog(_("The subject of your message is empty, would you like "
                              "to change it?"), this, _("Please choose"), 0,
                            ZMsgBoxName(M_MSGBOX_SEND_EMPTY_SUBJECT)) )
   {
      if ( m_txtSubject )
         m_txtSubject->SetFocus();
      return false;
   }

   return (!m_editor || m_editor->FinishWork()) && CheckForgottenAttachments();
}

void wxComposeView::Send(SendMode mode)
{
   wxCHECK_RET( !m_sending, "wxComposeView::Send() reentered" );

   m_msgBeingSent = BuildMessage(Build_Interactive | Build_Sign);
   if ( !m_msgBeingSent )
   {
      wxLogError(_("Failed to create the message to send."));
      return;
   }
   m_sending = true;
   m_sendLogHold.reset(new ZLogBoxesHold);

   ShowStatus(m_mode == Mode_News ? _("Posting message") : _("Sending message..."));
   Disable();
   ZBusyCursor busy;

   SendThreadResult result;
   if ( mode == SendMode_Later )
   {
      ZModule *module = ZModule::GetProvider("Calendar");
      if ( !module )
         wxLogWarning(_("No modules implementing \"%s\" interface found."), "Calendar");
      ZModule_Calendar *calendar = dynamic_cast<ZModule_Calendar *>(module);
      if ( calendar )
      {
         const bool scheduled = calendar->ScheduleMessage(m_msgBeingSent);
         result = SendThreadResult(scheduled ? wxString()
                                   : wxString(_("Failed to schedule message for later "
                                                "delivery.")));
      }
      else
      {
         result = SendThreadResult(_("Cannot schedule message for sending later "
                                     "because the calendar module is not available."));
      }
      if ( module )
         module->DecRef();
      delete m_msgBeingSent;
      m_msgBeingSent = nullptr;
   }
   else
   {
      switch ( m_msgBeingSent->PrepareForSending(
                  mode == SendMode_Now ? SendMessage::NeverQueue : 0, &result.outbox) )
      {
         case SendMessage::Prepare_Cancelled:
            result.success = false;
            break;

         case SendMessage::Prepare_SendNow:
         {
            // the thread has the message until its result comes back
            SendThread *thread = new SendThread(m_serial, m_msgBeingSent);
            gs_sendThreads++;
            if ( thread->Create() == wxTHREAD_NO_ERROR && thread->Run() == wxTHREAD_NO_ERROR )
            {
               m_msgBeingSent = nullptr;
               return;
            }
            gs_sendThreads--;
            delete thread;
            result = SendThreadResult(_("Failed to launch the message sending worker "
                                        "thread."));
            break;
         }

         case SendMessage::Prepare_Queued:
            break;

         default:
            result = SendThreadResult(_("Failed to prepare the message for sending."));
      }
   }

   OnSendResult(result);
}

void wxComposeView::OnSendResult(const SendThreadResult& result)
{
   Enable();

   // a queued message is sent, and copied, when the outbox is emptied
   if ( result.success && result.outbox.empty() && m_msgBeingSent )
      m_msgBeingSent->AfterSending();

   delete m_msgBeingSent;
   m_msgBeingSent = nullptr;
   m_sending = false;
   if ( result.success )
      m_sendLogHold.reset();

   if ( !result.success )
   {
      // the thread's messages are collected first, with the result's below
      wxLog::FlushActive();
      if ( !result.error.empty() )
      {
         if ( !result.errorDetails.empty() )
            wxLogError("%s", result.errorDetails);
         wxLogError("%s", result.error);
      }
      ShowStatus(_("Message was not sent."));
      m_sendLogHold.reset();
      return;
   }

   if ( result.outbox.empty() )
      ZDialog_Message(_("Message sent."), this, _("Information"),
                      ZMsgBoxName(M_MSGBOX_MAIL_SENT_MESSAGE));
   else
      ZDialog_Message(wxString::Format(_("Message queued in '%s'."), result.outbox),
                      this, _("Information"), ZMsgBoxName(M_MSGBOX_MAIL_QUEUED_MESSAGE));

   if ( GetNumericOptionValue(m_profile, ZOPT_AutoCollectOutgoing) )
      CollectRecipientAddresses(2, GetOptionValue(m_profile, ZOPT_AutoCollectAdb).GetText(),
                                _("Previous Recipients"));

   // a forward answers nothing
   if ( m_original && m_kind == Message_Reply )
   {
      if ( MailFolder *folder = m_original->GetFolder() )
      {
         if ( folder->IsOpened() )
            folder->SetMessageFlag(m_original->GetUId(), MailFolder::MSG_STAT_ANSWERED, true);
         else
            wxLogWarning(_("Failed to mark the original message as answered because the "
                           "folder \"%s\" containing it was closed in the meanwhile."),
                         folder->GetName());
      }
   }

   // the draft this message was written from has done its work
   DeleteDraft();
   ResetDirty();

   if ( m_mode == Mode_News )
   {
      if ( result.outbox.empty() )
         ShowStatus(wxString::Format(_("Message has been posted to %s"),
                                     GetRecipients(Recipient_Newsgroup)));
      else
         ShowStatus(wxString::Format(_("Article queued in '%s'."), result.outbox));
   }
   else if ( result.outbox.empty() )
   {
      wxString text = wxString::Format(_("Message has been sent to %s"),
                                       GetRecipients(Recipient_To));
      const wxString cc = GetRecipients(Recipient_Cc);
      if ( cc.empty() )
         text += ".";
      else
         text += wxString::Format(_(" (with courtesy copy sent to %s)"), cc);
      ShowStatus(text);
   }
   else
   {
      ShowStatus(wxString::Format(_("Message queued in '%s'."), result.outbox));
   }

   if ( m_closeAfterSending )
      Close();
}

void wxComposeView::CollectRecipientAddresses(int mode, const wxString& book,
                                              const wxString& group)
{
   if ( mode == 0 )
      return;

   const bool namedOnly = GetNumericOptionValue(m_profile, ZOPT_AutoCollectNamed) != 0;
   static const RecipientType types[] = { Recipient_To, Recipient_Cc, Recipient_Bcc };
   for ( RecipientType type : types )
   {
      wxArrayString rows;
      GetRecipientsArray(type, rows);
      for ( const wxString& row : rows )
      {
         AddressList *list = AddressList::Create(row, wxString());
         if ( !list )
            continue;
         for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
            AutoCollectAddress(a->GetEMail(), a->GetName(), mode, namedOnly, book, group,
                               nullptr);
         list->DecRef();
      }
   }
}
