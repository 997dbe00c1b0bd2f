// The message commands that do more than start one folder operation: print,
// raw text and MIME views, bounce and resend, spam, attachments, addresses
// and flags. They run synchronously and report through the log.
#include "MsgCmdProcImpl.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "MimePart.h"
#include "Options.h"
#include "Profile.h"
#include "SendMessage.h"
#include "SpamFilter.h"
#include "ZAppBase.h"
#include "ZProgress.h"
#include "ZUI.h"
#include "gui/msgview/MessageView.h"
#include "mail/FolderStatusFormat.h"
#include "mail/Sequence.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <memory>

namespace
{

/// Releases a counted object at the end of a scope.
template <class T>
struct Released
{
   // Takes over a reference the caller already owns: there is no IncRef here, only the DecRef at
   // scope end. A borrowed pointer must be IncRef'ed first, as RemoveAttachments does for its
   // folder. Null is accepted and ignored.
   explicit Released(T *p) : ptr(p) { }
   ~Released() { if ( ptr ) ptr->DecRef(); }
   T *ptr;
   // A copy would call DecRef a second time for the same single reference.
   Released(const Released&) = delete;
   Released& operator=(const Released&) = delete;
};

} // anonymous namespace

void MsgCmdProcImpl::PrintOrPreviewMessages(bool preview)
{
   // Printing works on the message the view is showing, not on the selection, so with nothing
   // shown there is nothing to print.
   if ( m_msgView->GetUId() == UID_ILLEGAL )
   {
      wxLogError(_("Please preview a message before printing it."));
      return;
   }
   if ( preview )
      m_msgView->PrintPreview();
   else
      m_msgView->Print();
}

void MsgCmdProcImpl::ShowRawText(UIdType uid)
{
   wxString text;
   if ( Message *msg = GetMessage(uid) )
   {
      msg->WriteToString(text, true);
      msg->DecRef();
   }
   // The text stays empty both when the message could not be fetched and when the conversion
   // produced nothing, so one test covers both failures.
   if ( text.empty() )
   {
      wxLogError(_("Failed to get the raw text of the message."));
      return;
   }
   ZDialog_ShowText(m_frame, _("Raw message text"), text, "RawMsgPreview");
}

void MsgCmdProcImpl::ShowMIMEDialog(UIdType uid)
{
   MailFolder *mf = GetMailFolder();
   wxCHECK_RET( mf, "no folder in MsgCmdProcImpl::ShowMIMEDialog" );
   Released<MailFolder> holdFolder(mf);

   Message *msg = mf->GetMessage(uid);
   // Declared after holdFolder, so it is destroyed first: the message is released while the folder
   // is still held. It may hold null, which the test of top below catches.
   Released<Message> holdMsg(msg);
   const MimePart *top = msg ? msg->GetTopMimePart() : nullptr;
   if ( !top )
   {
      wxLogError(_("Failed to retrieve the MIME structure of the message."));
      return;
   }
   // The view is passed along only if it is displaying this very message; for any other UID the
   // callee gets null. The message that top came from stays referenced until this call returns.
   MsgCmdSeams::Get().showMimeTree(top, m_frame,
                                   m_msgView->GetUId() == uid ? m_msgView : nullptr);
}

// Asks for one address and sends every message in uids to it. Cancelling the prompt returns before
// any message is fetched. A message that can't be retrieved is logged and skipped, and the rest
// still go out.
void MsgCmdProcImpl::BounceMessages(const UIdArray& uids)
{
   wxString address;
   if ( !ZInputBox(&address, _("Please enter the address"), _("Bounce the message to:"),
                   m_frame, "BounceAddress") )
      return;

   unsigned long bounced = 0;
   for ( UIdType uid : uids )
   {
      Message *msg = GetMessage(uid);
      if ( !msg )
      {
         CloseSplash();
         wxLogError(_("Failed to retrieve the message to bounce."));
         continue;
      }
      // Only successful bounces count: with three messages selected and one not retrievable, the
      // status reads "Bounced 2 messages." if the other two succeed.
      if ( SendMessage::Bounce(address, GetProfile(), msg, m_frame) )
         bounced++;
      msg->DecRef();
   }
   ShowStatus(wxString::Format(wxPLURAL("Bounced %lu message.", "Bounced %lu messages.", bounced),
                               bounced));
}

// Confirms once for the whole selection, with No as the default, then sends each message again to
// its own recipients. A failure at any step is logged and the loop goes on, so the final count may
// be lower than the number confirmed.
void MsgCmdProcImpl::ResendMessages(const UIdArray& uids)
{
   if ( !ZDialog_YesNoDialog(wxString::Format(_("Do you want to resend the %lu selected "
                                                "messages?"), (unsigned long)uids.size()),
                             m_frame, _("Please choose"), ZDlg_NoDefault,
                             ZMsgBoxName("ConfirmResend")) )
      return;

   unsigned long resent = 0;
   for ( size_t i = 0; i < uids.size(); i++ )
   {
      Message *msg = GetMessage(uids[i]);
      if ( !msg )
      {
         CloseSplash();
         wxLogError(_("Failed to retrieve the message to be resent"));
         continue;
      }
      // From here on the continue below and the normal end of the loop body both release the
      // message. The send object is declared later and so is destroyed before the message it was
      // created from.
      Released<Message> hold(msg);

      std::unique_ptr<SendMessage> sm(SendMessage::CreateResent(GetProfile(), msg, m_frame));
      if ( !sm )
      {
         CloseSplash();
         wxLogError(_("Failed to create a new message."));
         continue;
      }
      // The recipients are set from the original's To, Cc and Bcc; the user is not asked for any.
      sm->SetAddresses(msg->GetAddressesString(MAT_TO), msg->GetAddressesString(MAT_CC),
                       msg->GetAddressesString(MAT_BCC));
      if ( sm->SendOrQueue() )
      {
         resent++;
      }
      else
      {
         CloseSplash();
         wxLogError(_("Failed to resend the message %lu."), (unsigned long)i);
      }
   }
   ShowStatus(wxString::Format(wxPLURAL("Resent %lu message.", "Resent %lu messages.", resent), resent));
}

void MsgCmdProcImpl::CheckIfSpam(const UIdArray& uids)
{
   const wxString status = _("Checking message using spam filters...");
   ShowStatus(status);
   // checked counts the messages actually retrieved, not those selected, and picks the closing
   // status: none gives the start text plus "done", one gives its verdict, more give totals. Five
   // selected with one not retrievable and two spam ends as "Checked 4 messages, spam found in 2."
   unsigned long checked = 0, spams = 0;
   // the status bar's short form of the last verdict: the log has it all
   wxString verdict;
   for ( UIdType uid : uids )
   {
      Message *msg = GetMessage(uid);
      if ( !msg )
      {
         wxLogError(_("Failed to retrieve the message to check in spam filter."));
         continue;
      }
      Released<Message> hold(msg);

      wxString result;
      const wxString intro = wxString::Format(_("The message with subject \"%s\" from \"%s\"\n"),
                                              msg->Subject(), msg->From());
      checked++;
      if ( SpamFilter::CheckIfSpam(*msg, wxString(), &result) )
      {
         spams++;
         // The text goes through "%s" because it contains the subject and sender, where a percent
         // sign would otherwise be read as a format specifier.
         wxLogWarning("%s", intro + wxString::Format(_("seems to be a spam (%s)."), result));
         verdict = wxString::Format(_("\"%s\" seems to be a spam (%s)."), msg->Subject(),
                                    result);
      }
      else
      {
         wxLogMessage("%s", intro + _("doesn't seem to be a spam."));
         verdict = wxString::Format(_("\"%s\" doesn't seem to be a spam."), msg->Subject());
      }
   }

   // a message that is not spam is otherwise only a line of the log
   if ( checked == 1 )
      ShowStatus(verdict);
   else if ( checked )
      ShowStatus(wxString::Format(wxPLURAL("Checked %lu message, spam found in %lu.",
                                           "Checked %lu messages, spam found in %lu.",
                                           checked),
                                  checked, spams));
   else
      ShowStatus(status + _("done"));
}

void MsgCmdProcImpl::ReclassifyAsSpam(const UIdArray& uids, bool spam)
{
   const wxString status = spam ? _("Reclassifiying as spam...") : _("Reclassifiying as ham...");
   ShowStatus(status);
   for ( UIdType uid : uids )
   {
      Message *msg = GetMessage(uid);
      if ( !msg )
      {
         wxLogError(_("Failed to retrieve the message %#08lx to reclassify."),
                    (unsigned long)uid);
         continue;
      }
      SpamFilter::Reclassify(*msg, spam);
      msg->DecRef();
   }
   ShowStatus(status + _("done"));

   // The test of spam comes first, so marking as ham never leads to the deletion question. The
   // number shown is the size of the same array that is handed to ZapMessages.
   if ( spam &&
        ZDialog_YesNoDialog(wxString::Format(_("Do you want to permanently delete the %lu "
                                               "messages marked as spam now?"),
                                             (unsigned long)uids.size()),
                            m_frame, _("Please choose"), ZDlg_NoDefault,
                            ZMsgBoxName("ZapSpam")) )
   {
      ZapMessages(uids);
   }
}

// The message is not edited in place: a copy without the ticked parts is built, appended to the
// same folder and given the original's flags, and only then is the original deleted. Keep that
// order, since every return before the append succeeds leaves the original untouched.
void MsgCmdProcImpl::RemoveAttachments(UIdType uid)
{
   Message *msg = GetMessage(uid);
   if ( !msg )
   {
      wxLogError(_("Failed to access the message"));
      return;
   }
   Released<Message> holdMsg(msg);

   // The folder is the message's own, and GetFolder's result is given a reference here before
   // Released takes charge of it.
   MailFolder *mf = msg->GetFolder();
   wxCHECK_RET( mf, "message without folder?" );
   mf->IncRef();
   Released<MailFolder> holdFolder(mf);

   // Both folder checks come before the dialog, so the user isn't asked to choose parts in a
   // folder that can't take the new copy or lose the old message.
   if ( !CanSaveToFolderType(mf->GetType()) )
   {
      wxLogError(_("Messages in the folder \"%s\" can't be modified, please copy the "
                   "message to a local or IMAP folder before removing attachments from it."),
                 mf->GetName());
      return;
   }
   if ( mf->IsReadOnly() )
   {
      wxLogError(_("Folder \"%s\" is read-only, please reopen it in read-write mode."),
                 mf->GetName());
      return;
   }

   wxArrayString labels;
   wxArrayInt ticked;
   // the part each label stands for
   std::vector<int> partOf;
   const int count = msg->CountParts();
   for ( int n = 0; n < count; n++ )
   {
      const MimePart *part = msg->GetMimePart(n);
      if ( !part )
         continue;
      // the message's own text is no attachment
      if ( msg->IsBodyPart(n) )
         continue;
      // Skipped parts make label positions differ from part numbers. If part 0 is the body and
      // parts 1 to 3 are attachments, partOf is {1, 2, 3} and label 0 means part 1. It must grow
      // in step with labels, one entry for each.
      partOf.push_back(n);
      // The first non-empty name wins: description, then the "name" parameter, then the file name,
      // and finally the MIME type with the part number.
      wxString label = part->GetDescription();
      if ( label.empty() )
         label = part->GetParam("name");
      if ( label.empty() )
         label = part->GetFilename();
      if ( label.empty() )
         label = wxString::Format(_("Unnamed %s #%d"), part->GetType().GetFull(), n);
      // the size the file will have once saved, reckoned without fetching it,
      // in automatic units with the short words ("9 bytes", "12Kb")
      MimeSizeAccuracy accuracy = MIME_SIZE_EXACT;
      wxString size = SizeToString(part->GetDecodedSize(&accuracy), 0, 1, 1);
      if ( accuracy == MIME_SIZE_ABOUT )
         size = wxString::Format(_("about %s"), size);
      else if ( accuracy == MIME_SIZE_AT_MOST )
         size = wxString::Format(_("at most %s"), size);
      // nothing ticked in advance: what is ticked is deleted for good
      labels.push_back(label + " (" + size + ")");
   }
   if ( labels.empty() )
   {
      wxLogWarning(_("There are no attachments to remove in this message."));
      return;
   }

   // Cancelling the dialog and confirming it with nothing ticked end the same way, with no change
   // to the folder.
   if ( !MsgCmdSeams::Get().getSelections(
           _("Please check the attachments to be deleted.\n\nThis operation cannot be "
             "undone, the selected attachments will be permanently deleted,\nplease make "
             "sure to save them first if you need them!"),
           wxString("Zelmarin: ") + _("Remove Attachments"), labels, &ticked, m_frame,
           "RemoveAttachments") || ticked.empty() )
      return;
   // Turns the ticked label positions into part numbers in place, because CreateFromMsg is given
   // part numbers. With partOf {1, 2, 3}, a ticked {0, 2} becomes {1, 3}.
   for ( size_t i = 0; i < ticked.size(); i++ )
   {
      wxCHECK_RET( ticked[i] >= 0 && size_t(ticked[i]) < partOf.size(),
                   "attachment chosen that was not offered" );
      ticked[i] = partOf[size_t(ticked[i])];
   }

   std::unique_ptr<SendMessage> sm(SendMessage::CreateFromMsg(GetProfile(), msg, Prot_SMTP,
                                                              m_frame, &ticked));
   wxString text;
   if ( !sm || !sm->WriteToString(text) )
   {
      wxLogError(_("Failed to create the message copy without attachments."));
      return;
   }

   // the copy stands for the same message: it keeps its Message-ID, by which
   // it is found below, also where the build gave it one of its own
   const wxString id = msg->GetId();
   if ( !id.empty() )
   {
      // The line ending is taken from the text itself, because the blank line that ends the header
      // is searched for as two of them in a row and inserted lines have to match.
      const wxString eol = text.find("\r\n") != wxString::npos ? "\r\n" : "\n";
      const size_t endHeader = text.find(eol + eol);
      // Lower-casing makes the header name match in any case. The added newline lets the very
      // first line match too, and shifts everything by one, so the position of the newline found
      // here is the position of the name in text: in "From: x\nMessage-ID: ..." both are 8.
      const wxString header = "\n" + text.substr(0, endHeader).Lower();
      const size_t at = header.find("\nmessage-id:");
      if ( at == wxString::npos || at >= endHeader )
      {
         text = "Message-ID: " + id + eol + text;
      }
      else
      {
         // the line and its folded continuations
         size_t end = text.find(eol, at);
         // A line starting with a space or tab continues the header above it. For "Message-ID:\n
         // <a@b>\nTo: ..." the first line end is followed by a space, so end moves on to the one
         // before "To:".
         while ( end != wxString::npos && end + eol.size() < text.size() &&
                 (text[end + eol.size()] == ' ' || text[end + eol.size()] == '\t') )
            end = text.find(eol, end + eol.size());
         // The range stops short of the line ending, which therefore stays in place after the new
         // value.
         if ( end != wxString::npos )
            text.replace(at, end - at, "Message-ID: " + id);
      }
   }

   // Must be read before the append: the search below looks only at message numbers above it.
   const MsgnoType before = mf->GetMessageCount();
   if ( !mf->AppendMessage(text) )
   {
      wxLogError(_("Failed to store the message copy without attachments, the original "
                   "message was kept."));
      return;
   }

   // the copy is the new message with the original's Message-ID: mail that
   // arrived meanwhile is never taken for it
   const int status = msg->GetStatus() &
                      (MailFolder::MSG_STAT_SEEN | MailFolder::MSG_STAT_ANSWERED |
                       MailFolder::MSG_STAT_FLAGGED);
   bool preserved = false;
   mf->Ping();
   if ( HeaderInfoList *hil = mf->GetHeaders() )
   {
      Released<HeaderInfoList> holdList(hil);
      UIdType copyUid = UID_ILLEGAL;
      // Goes from the newest message down and stops at the first match. With 40 messages before
      // and 42 now, it looks at 42 and then 41.
      for ( MsgnoType msgno = hil->Count(); msgno > before && copyUid == UID_ILLEGAL;
            msgno-- )
      {
         const HeaderInfo *hi = hil->GetItemByMsgno(msgno);
         if ( hi && hi->GetUId() != uid && !id.empty() && hi->GetId() == id )
            copyUid = hi->GetUId();
      }
      if ( copyUid != UID_ILLEGAL )
      {
         Sequence seq;
         seq.Add(copyUid);
         // With none of the three flags on the original there is nothing to set, which counts as
         // preserved.
         preserved = status == 0 ||
                     mf->SetSequenceFlag(MailFolder::SEQ_UID, seq, status, true);
      }
   }
   // Also reached when there was no listing or the copy wasn't found in it. This only warns; the
   // deletion below still follows.
   if ( !preserved )
      wxLogWarning(_("Failed to preserve the message flags"));

   // only the original goes: other messages marked deleted stay
   UIdArray old;
   old.push_back(uid);
   if ( !mf->DeleteMessages(&old, MailFolder::DELETE_EXPUNGE) )
      wxLogWarning(_("Failed to delete the original message after creating the message "
                     "copy without attachments."));
}

void MsgCmdProcImpl::ExtractAddresses(const UIdArray& uids)
{
   MailFolder *mf = GetMailFolder();
   wxCHECK_RET( mf, "message preview without folder?" );
   Released<MailFolder> holdFolder(mf);

   std::unique_ptr<ZProgressDialog> progress;
   // Ten messages are scanned without a dialog, eleven bring it up. Every later use of progress
   // has to allow for null.
   if ( uids.size() > 10 )
      progress.reset(new ZProgressDialog(_("Extracting addresses"), _("Scanning messages..."),
                                         int(uids.size()), m_frame, ZProgress_CanAbort));

   wxArrayString addresses;
   for ( size_t i = 0; i < uids.size(); i++ )
   {
      if ( Message *msg = mf->GetMessage(uids[i]) )
      {
         const size_t had = addresses.size();
         if ( msg->ExtractAddressesFromHeader(addresses) == had )
            wxLogWarning(_("Selected message doesn't contain any valid addresses."));
         msg->DecRef();
      }
      // Aborting ends only the scan: the addresses gathered so far are still offered below.
      if ( progress && !progress->Update(int(i)) )
         break;
   }
   // Takes the progress dialog down before collectAddresses is called with the same parent frame.
   progress.reset();

   // Sorting has to come first, since only neighbouring duplicates are removed: b, a, b becomes a,
   // b, b and then a, b.
   addresses.Sort();
   addresses = strutil_removeAdjacentDuplicates(addresses);
   if ( addresses.empty() )
      return;

   const Profile *appProfile = zApp ? zApp->GetProfile() : nullptr;
   MsgCmdSeams::Get().collectAddresses(addresses,
                                       GetOptionValue(appProfile, ZOPT_AutoCollectAdb).GetText(),
                                       mf->GetName(), m_frame);
}

// Reads the current state of each message from the folder listing and sorts the UIDs into those to
// set and those to clear. A mixed selection is therefore inverted, not made uniform.
void MsgCmdProcImpl::ToggleMessagesFlag(const UIdArray& uids, int flag)
{
   MailFolder *mf = GetMailFolder();
   wxCHECK_RET( mf, "no folder in MsgCmdProcImpl::ToggleMessagesFlag" );
   Released<MailFolder> holdFolder(mf);
   HeaderInfoList *hil = mf->GetHeaders();
   wxCHECK_RET( hil, "can't toggle messages flag without folder listing" );
   Released<HeaderInfoList> holdList(hil);

   // each message flips by its own state, in one request per direction
   Sequence toSet, toClear;
   const MsgnoType count = hil->Count();
   // The value -1 stands for "no index". It is tested before last + 1 is used, as adding one to it
   // would not give a real neighbour.
   MsgnoType last = MsgnoType(-1);
   for ( UIdType uid : uids )
   {
      // a selection is mostly runs of neighbours and UIDs grow with the index:
      // the entry after the last one found is tried first, as the folder's
      // own look-up searches the whole folder for each UID
      MsgnoType idx = MsgnoType(-1);
      // After a hit at index 7, index 8 is tried, but only if it exists and its entry is already
      // cached. The UID is still compared, so a gap in the selection just falls through to the
      // look-up.
      if ( last != MsgnoType(-1) && last + 1 < count &&
           hil->IsInCache(hil->GetPosFromIdx(last + 1)) )
      {
         const HeaderInfo *next = hil->GetItemByIndex(last + 1);
         if ( next && next->GetUId() == uid )
            idx = last + 1;
      }
      if ( idx == MsgnoType(-1) )
         idx = hil->GetIdxFromUId(uid);
      // Stored even when the look-up failed, so that the next UID goes straight to the look-up
      // instead of trying a neighbour.
      last = idx;
      if ( idx == MsgnoType(-1) )
      {
         wxLogDebug("Inexistent message (uid = %lu) selected?", (unsigned long)uid);
         continue;
      }
      if ( const HeaderInfo *hi = hil->GetItemByIndex(idx) )
      {
         // If flag combines several bits, one of them being set is enough to put the message among
         // those to clear.
         if ( hi->GetStatus() & flag )
            toClear.Add(uid);
         else
            toSet.Add(uid);
      }
   }
   // Empty sequences are not sent, so a selection in a uniform state makes one request and a mixed
   // one makes two.
   if ( toSet.GetCount() )
      m_asyncFolder->SetSequenceFlag(MailFolder::SEQ_UID, toSet, flag, true);
   if ( toClear.GetCount() )
      m_asyncFolder->SetSequenceFlag(MailFolder::SEQ_UID, toClear, flag, false);
}
