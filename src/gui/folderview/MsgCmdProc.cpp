// The command processor: dispatch, the ticketed commands and their results.
#include "MsgCmdProcImpl.h"

#include "FilterRule.h"
#include "Message.h"
#include "Options.h"
#include "Profile.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MessagesDnD.h"

#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

namespace
{

const char *TRACE_MSGCMD = "msgcmd";
const char *TRACE_MSGDND = "msgdnd";

/// Holds a configured folder reference for a scope.
class FolderRef
{
public:
   // Takes over a reference the caller already holds and doesn't add one. Null is allowed.
   explicit FolderRef(ZFolder *folder) : m_folder(folder) { }
   ~FolderRef() { if ( m_folder ) m_folder->DecRef(); }
   ZFolder *Get() const { return m_folder; }

private:
   ZFolder *m_folder;
   FolderRef(const FolderRef&) = delete;
   FolderRef& operator=(const FolderRef&) = delete;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// AsyncStatusHandler
// ----------------------------------------------------------------------------

AsyncStatusHandler::AsyncStatusHandler(MsgCmdProcImpl *proc, const wxString& startText)
   : m_proc(proc), m_ticket(ILLEGAL_TICKET), m_startText(startText)
{
   // The processor has to know the handler from the start, because Watch may remove it again and
   // the removal asserts that it is listed.
   m_proc->RegisterAsyncStatus(this);
   m_proc->ShowStatus(m_startText);
   ZBeginBusyCursor();
}

AsyncStatusHandler::~AsyncStatusHandler()
{
   // The ticket tells the outcome: an illegal one means failure and shows m_failText, any other
   // shows the done text.
   if ( m_ticket == ILLEGAL_TICKET )
   {
      m_proc->ShowStatus(m_failText);
   }
   else
   {
      // Without a text of its own, "Deleting messages..." ends as "Deleting messages... done."
      if ( m_doneText.empty() )
         m_doneText = m_startText + _(" done.");
      m_proc->ShowStatus(m_doneText);
   }
   ZEndBusyCursor();
}

// Ties the handler to its operation. On true it lives on in the processor's list until OnZEvent or
// the processor's destructor deletes it. On false it has already deleted itself, so the caller
// must not touch it again.
bool AsyncStatusHandler::Watch(Ticket ticket, const wxString& failText)
{
   m_ticket = ticket;
   m_failText = failText;
   if ( ticket == ILLEGAL_TICKET )
   {
      // Taken off the list before the delete, or the processor's destructor would delete it a
      // second time. The destructor run below shows m_failText, which is why the text is stored
      // first.
      m_proc->RemoveAsyncStatus(this);
      delete this;
      return false;
   }
   m_proc->KeepTicket(ticket);
   return true;
}

wxFrame *AsyncStatusHandler::GetFrame() const
{
   return m_proc->GetFrame();
}

// ----------------------------------------------------------------------------
// creation and the folder
// ----------------------------------------------------------------------------

MsgCmdProc *MsgCmdProc::Create(MessageView *msgView, wxWindow *winForDnd)
{
   wxCHECK_MSG( msgView, nullptr, "must have an associated message view" );
   return new MsgCmdProcImpl(msgView, winForDnd);
}

MsgCmdProcImpl::MsgCmdProcImpl(MessageView *msgView, wxWindow *winForDnd)
   : m_msgView(msgView), m_winForDnd(winForDnd)
{
   // This brings the results of asynchronous operations to OnZEvent. They are matched there by the
   // user data, for which every request passes this object.
   m_eventHandle = ZEventManager::Register(*this, ZEventId_ASFolderResult);
   m_TicketsPendingList = ASTicketList::Create();
}

MsgCmdProcImpl::~MsgCmdProcImpl()
{
   // Comes first, so that no result can arrive while the lists below are being taken apart.
   ZEventManager::Deregister(m_eventHandle);

   // the busy cursors of operations whose results will never reach us end here
   for ( AsyncStatusHandler *h : m_arrayAsyncStatus )
   {
      h->MarkFailed();
      // The handler's destructor still calls ShowStatus of this object and ends its busy cursor,
      // but doesn't touch the list, so walking the list here works.
      delete h;
   }
   m_arrayAsyncStatus.clear();

   // Each remembered ticket holds one reference to its source folder, which OnZEvent would have
   // released.
   for ( auto& entry : m_ticketFolders )
      entry.second->DecRef();
   m_ticketFolders.clear();

   for ( ASTicketList *list : { m_TicketsPendingList, m_TicketsMovedList, m_TicketsEditList,
                                m_TicketsDroppedList } )
   {
      if ( list )
         list->DecRef();
   }
   if ( m_asyncFolder )
      m_asyncFolder->DecRef();
}

void MsgCmdProcImpl::SetFolder(ASMailFolder *asmf)
{
   // The new reference is taken before the old one is dropped. When the same folder is set again,
   // the other order could destroy it in between. Operations already running aren't affected:
   // their tickets hold the folder they started in.
   if ( asmf )
      asmf->IncRef();
   if ( m_asyncFolder )
      m_asyncFolder->DecRef();
   m_asyncFolder = asmf;
}

wxString MsgCmdProcImpl::GetFolderName() const
{
   return m_asyncFolder ? m_asyncFolder->GetName() : wxString();
}

Profile *MsgCmdProcImpl::GetProfile() const
{
   // the view hands out a reference; the shown folder or the application
   // keeps the profile alive for as long as a command runs
   Profile *profile = m_msgView->GetProfile();
   // The returned pointer is therefore borrowed, and callers must not DecRef it.
   if ( profile )
      profile->DecRef();
   return profile;
}

// Passes on the reference it gets, so the caller has to DecRef a non-null result, as GetMessage
// does.
MailFolder *MsgCmdProcImpl::GetMailFolder() const
{
   return m_asyncFolder ? m_asyncFolder->GetMailFolder() : nullptr;
}

Message *MsgCmdProcImpl::GetMessage(UIdType uid) const
{
   wxCHECK_MSG( m_asyncFolder, nullptr, "no folder in MsgCmdProcImpl::GetMessage()" );
   MailFolder *mf = GetMailFolder();
   if ( !mf )
      return nullptr;
   Message *msg = mf->GetMessage(uid);
   mf->DecRef();
   return msg;
}

void MsgCmdProcImpl::ShowStatus(const wxString& text) const
{
   // An empty text leaves the status bar as it is. OnZEvent counts on this when a handler has
   // already reported the result.
   if ( text.empty() )
      return;
   if ( m_frame )
      wxLogStatus(m_frame, "%s", text);
   else
      wxLogStatus("%s", text);
}

// Only unlinks the handler. Deleting it stays with the caller.
void MsgCmdProcImpl::RemoveAsyncStatus(AsyncStatusHandler *handler)
{
   auto it = std::find(m_arrayAsyncStatus.begin(), m_arrayAsyncStatus.end(), handler);
   wxCHECK_RET( it != m_arrayAsyncStatus.end(),
                "async status not found in m_arrayAsyncStatus" );
   m_arrayAsyncStatus.erase(it);
}

void MsgCmdProcImpl::KeepTicket(Ticket ticket)
{
   // Lets callers pass the result of a request straight in, even if it could not be started.
   if ( ticket == ILLEGAL_TICKET )
      return;
   m_TicketsPendingList->Add(ticket);
   // Remembers where the operation runs, since the view may show another folder when the result
   // comes. The count() test keeps it to one reference per ticket, the one ForgetTicket releases.
   if ( m_asyncFolder && !m_ticketFolders.count(ticket) )
   {
      m_asyncFolder->IncRef();
      m_ticketFolders[ticket] = m_asyncFolder;
   }
}

// Marks a running copy as a move. Nothing is deleted yet: OnZEvent does it when the copy has
// succeeded.
void MsgCmdProcImpl::DeleteAfterCopy(Ticket ticket)
{
   if ( !m_TicketsMovedList )
      m_TicketsMovedList = ASTicketList::Create();
   m_TicketsMovedList->Add(ticket);
}

// The pointer is borrowed from the table. It must be given a reference of its own before
// ForgetTicket is called, or it may die there.
ASMailFolder *MsgCmdProcImpl::SourceOf(Ticket ticket) const
{
   auto it = m_ticketFolders.find(ticket);
   return it == m_ticketFolders.end() ? nullptr : it->second;
}

void MsgCmdProcImpl::ForgetTicket(Ticket ticket)
{
   m_TicketsPendingList->Remove(ticket);
   auto it = m_ticketFolders.find(ticket);
   if ( it != m_ticketFolders.end() )
   {
      it->second->DecRef();
      m_ticketFolders.erase(it);
   }
}

// ----------------------------------------------------------------------------
// dispatch
// ----------------------------------------------------------------------------

bool MsgCmdProcImpl::ProcessCommand(int id, const UIdArray& messages, ZFolder *folder)
{
   if ( !m_asyncFolder )
      return false;
   // Several commands use messages[0], so an empty selection is turned away before any of them
   // runs.
   wxCHECK_MSG( !messages.empty(), false, "no messages to operate on" );

   // the commands that choose a template first; all replies offer reply
   // templates (the follow-up ones are for news)
   wxString templ;
   int templKind = -1;
   switch ( id )
   {
      case 186: case 188: case 190: case 192: templKind = 2; break;
      case 194: templKind = 4; break;
   }
   if ( templKind != -1 )
   {
      templ = MsgCmdSeams::Get().chooseTemplate(templKind, m_frame, nullptr);
      // Without a chosen template there is nothing to do, and the command counts as handled.
      if ( templ.empty() )
         return true;
      // Each template command sits one above its plain form: 188 asks for a template of kind 2 and
      // goes on as 187, and 194 asks for kind 4 and goes on as 193.
      id--;
   }

   switch ( id )
   {
      case 179: OpenMessages(messages); break;
      case 180: EditMessages(messages); break;
      case 181: PrintOrPreviewMessages(false); break;
      case 182: PrintOrPreviewMessages(true); break;
      case 185: case 187: case 189: case 191: case 195: Reply(id, messages, templ); break;
      case 193: Forward(messages, templ); break;
      case 197: BounceMessages(messages); break;
      case 198: ResendMessages(messages); break;
      case 200: ApplyFilters(messages); break;
      // The saving commands report whether the operation was started, not whether it succeeded.
      // Its outcome comes later through OnZEvent.
      case 202: return SaveMessagesToFile(messages) != ILLEGAL_TICKET;
      case 203: return SaveMessagesToFolder(messages, folder) != ILLEGAL_TICKET;
      case 204: return MoveMessagesToFolder(messages, folder) != ILLEGAL_TICKET;
      case 205: DeleteMessages(messages); break;
      case 206: return ZapMessages(messages);
      case 207: UndeleteMessages(messages); break;
      case 214: ToggleMessagesFlag(messages, MailFolder::MSG_STAT_FLAGGED); break;
      case 215: ToggleMessagesFlag(messages, MailFolder::MSG_STAT_ANSWERED); break;
      case 216: MarkRead(messages, true); break;
      case 217: MarkRead(messages, false); break;
      case 220: ReclassifyAsSpam(messages, true); break;
      case 221: ReclassifyAsSpam(messages, false); break;
      case 222: CheckIfSpam(messages); break;
      case 224: RemoveAttachments(messages[0]); break;
      case 226: ExtractAddresses(messages); break;
      case 233: ShowRawText(messages[0]); break;
      case 234: ShowMIMEDialog(messages[0]); break;
      // Sent by the drop target to the processor of the drag's source, while DragAndDropMessages
      // is still waiting inside doDragDrop.
      case 5000: DropMessagesToFolder(messages, folder); break;
      case 5001: DragAndDropMessages(messages); break;
      default:
         // Everything not handled here is left to the view, whose answer is passed on.
         return m_msgView->DoMenuCommand(id);
   }
   return true;
}

void MsgCmdProcImpl::OpenMessages(const UIdArray& uids)
{
   for ( UIdType uid : uids )
      MsgCmdSeams::Get().showMessageFrame(m_frame, m_asyncFolder, uid);
}

void MsgCmdProcImpl::Reply(int id, const UIdArray& uids, const wxString& templ)
{
   long quote = GetNumericOptionValue(GetProfile(), ZOPT_ReplyQuoteInsert);
   // 1 means ask each time. The answer turns it into 2 (quote) or 0 (don't quote), and cancelling
   // gives up the reply before any request is made.
   if ( quote == 1 )
   {
      switch ( ZDialog_YesNoCancel(_("Do you want to include the original message "
                                     "text in your reply?"),
                                   m_frame, _("Please choose")) )
      {
         case 1: quote = 2; break;
         case 0: quote = 0; break;
         default: return;
      }
   }

   int kind;
   switch ( id )
   {
      case 187: kind = MailFolder::REPLY_SENDER; break;
      case 189: kind = MailFolder::REPLY_ALL; break;
      case 191: kind = MailFolder::REPLY_LIST; break;
      case 195: kind = MailFolder::FOLLOWUP_TO_NEWSGROUP; break;
      default: kind = MailFolder::REPLY; break;
   }

   MailFolder::Params params(templ, kind);
   // Any value but 0 hands over the view to quote from. With 0 the parameters are passed on
   // without it being set here.
   if ( quote != 0 )
      params.messageView = m_msgView;

   // No status handler watches this operation. The ticket is kept just so that its source folder
   // stays alive until the result.
   KeepTicket(m_asyncFolder->ReplyMessages(&uids, params, m_frame, this));
}

void MsgCmdProcImpl::Forward(const UIdArray& uids, const wxString& templ)
{
   MailFolder::Params params(templ, MailFolder::REPLY);
   params.messageView = m_msgView;
   KeepTicket(m_asyncFolder->ForwardMessages(&uids, params, m_frame, this));
}

// ----------------------------------------------------------------------------
// the ticketed commands
// ----------------------------------------------------------------------------

void MsgCmdProcImpl::EditMessages(const UIdArray& uids)
{
   for ( UIdType uid : uids )
   {
      // Each message is a request of its own with its own ticket and handler, so one that fails
      // doesn't stop the others.
      const Ticket t = m_asyncFolder->GetMessage(uid, this);
      if ( !m_TicketsEditList )
         m_TicketsEditList = ASTicketList::Create();
      // Marks the ticket as fetched for editing. OnZEvent opens the editor only for messages whose
      // ticket is on this list.
      if ( t != ILLEGAL_TICKET )
         m_TicketsEditList->Add(t);
      (new AsyncStatusHandler(this, _("Retrieving messages...")))
         ->Watch(t, _("Failed to retrieve messages to edit them."));
   }
}

void MsgCmdProcImpl::ApplyFilters(const UIdArray& uids)
{
   // without rules nothing is applied: said where the user looks, not only in
   // the log behind a "done"
   {
      ZFolder_obj folder(ZFolder::Get(GetFolderName()));
      // The rule is only looked up to see if there is one, and released again. A folder that can't
      // be found is reported like one without filters.
      FilterRule *rule = folder ? GetFilterForFolder(folder.Get()) : nullptr;
      if ( !rule )
      {
         ShowStatus(_("No filters configured for this folder."));
         return;
      }
      rule->DecRef();
   }

   const unsigned long n = uids.size();
   AsyncStatusHandler *h = new AsyncStatusHandler(
      this, wxString::Format(_("Applying filter rules to %lu message(s)..."), n));
   // The done text may be set only if Watch returned true, as otherwise the handler no longer
   // exists.
   if ( h->Watch(m_asyncFolder->ApplyFilterRules(&uids, this),
                 _("Failed to apply filter rules.")) )
   {
      h->SetDoneMessage(wxString::Format(
         _("Applied filters to %lu message(s), see log window for details."), n));
   }
}

Ticket MsgCmdProcImpl::SaveMessagesToFile(const UIdArray& uids)
{
   AsyncStatusHandler *h = new AsyncStatusHandler(
      this, wxString::Format(_("Saving %lu message(s) to file..."),
                             (unsigned long)uids.size()));
   const Ticket t = m_asyncFolder->SaveMessagesToFile(&uids, m_frame, this);
   // The result of Watch can be ignored because the handler isn't used afterwards. The ticket
   // alone tells the caller whether saving began.
   h->Watch(t, _("Saving messages to file failed."));
   return t;
}

Ticket MsgCmdProcImpl::SaveMessagesToFolder(const UIdArray& uids, ZFolder *folder)
{
   // FolderRef releases one reference at the end in both cases. A folder from the caller gets an
   // extra one for that, while a chosen one brings its own.
   if ( folder )
      folder->IncRef();
   else
      folder = MsgCmdSeams::Get().chooseFolder(m_frame);
   FolderRef ref(folder);
   // Nothing was chosen. This happens before a handler is made, so no failure text appears.
   if ( !folder )
      return ILLEGAL_TICKET;

   const wxString name = folder->GetFullName();
   AsyncStatusHandler *h = new AsyncStatusHandler(
      this, wxString::Format(_("Saving %lu message(s) to '%s'..."),
                             (unsigned long)uids.size(), name));
   const Ticket t = m_asyncFolder->SaveMessagesToFolder(&uids, m_frame, folder, this);
   h->Watch(t, wxString::Format(_("Failed to save messages to the folder '%s'."), name));
   return t;
}

// A move is a copy plus a later deletion. If the copy can't start or fails, the originals stay
// where they are.
Ticket MsgCmdProcImpl::MoveMessagesToFolder(const UIdArray& uids, ZFolder *folder)
{
   const Ticket t = SaveMessagesToFolder(uids, folder);
   if ( t != ILLEGAL_TICKET )
      DeleteAfterCopy(t);
   return t;
}

// Called once the copies are known to exist. The messages bypass the trash, as they live on in the
// target folder.
void MsgCmdProcImpl::DeleteMovedMessages(ASMailFolder *from, const UIdArray& uids)
{
   const Ticket t = from ? from->DeleteOrTrashMessages(&uids, MailFolder::DELETE_NO_TRASH,
                                                       this)
                         : ILLEGAL_TICKET;
   if ( t == ILLEGAL_TICKET )
   {
      wxLogError(_("Failed to delete messages after moving them."));
      return;
   }
   // Recorded by hand and not through KeepTicket, which would note the folder the view shows now
   // instead of the one the messages came from.
   m_TicketsPendingList->Add(t);
   from->IncRef();
   m_ticketFolders[t] = from;
}

// ----------------------------------------------------------------------------
// drag and drop
// ----------------------------------------------------------------------------

bool MsgCmdProcImpl::DragAndDropMessages(const UIdArray& uids)
{
   // Runs a whole drag and returns when it has ended. Drops inside this program come back as
   // command 5000 meanwhile, and results may arrive in OnZEvent, so both the list of dropped
   // tickets and the UIDs to delete are filled during the call.
   wxCHECK_MSG( m_winForDnd, false, "this msg view doesn't support dnd" );
   MailFolder *mf = GetMailFolder();
   wxCHECK_MSG( mf, false, "no mail folder to drag messages from?" );

   // the drag's own folder: its deletions go there whatever happens meanwhile
   m_asyncFolder->IncRef();
   m_dragFolder = m_asyncFolder;

   wxDragResult res;
   {
      // The data object registers this processor and mf without references, so mf is released only
      // at the end of the method. Leaving this scope ends the registration, after which the data
      // counts as invalid.
      ZMessagesDataObject data(this, mf, uids);
      res = MessagesDnDSeams::Get().doDragDrop(data, m_winForDnd);
   }

   switch ( res )
   {
      case wxDragMove:
         // A move has two cases. Say messages 7 and 8 were dropped: if their copy still runs, its
         // ticket goes to the moved list here and OnZEvent deletes them on success. If it finished
         // during the drag, they are already in m_uidsToDeleteAfterDrag and are deleted below.
         if ( m_TicketsDroppedList )
         {
            // the copies still running delete their originals when they succeed
            while ( !m_TicketsDroppedList->IsEmpty() )
               DeleteAfterCopy(m_TicketsDroppedList->Pop());
         }
         if ( m_uidsToDeleteAfterDrag.empty() )
         {
            wxLogTrace(TRACE_MSGDND, "Dropped msgs will be deleted later");
         }
         else
         {
            DeleteMovedMessages(m_dragFolder, m_uidsToDeleteAfterDrag);
            m_uidsToDeleteAfterDrag.clear();
            wxLogTrace(TRACE_MSGDND, "Deleted previously dropped msgs.");
         }
         break;

      case wxDragCopy:
         break;

      case wxDragNone:
      case wxDragCancel:
         wxLogTrace(TRACE_MSGDND, "Drag and drop aborted by user.");
         break;

      case wxDragError:
         wxLogDebug("An error occured during drag and drop operation");
         break;

      default:
         wxFAIL_MSG( "unexpected DoDragDrop return value" );
         wxLogDebug("An error occured during drag and drop operation");
         break;
   }

   bool ok;
   // The list exists only if a drop started a copy, so it tells whether anything was dropped, for
   // a copy as well as a move. Results that come after this point no longer find it.
   if ( m_TicketsDroppedList )
   {
      m_TicketsDroppedList->DecRef();
      m_TicketsDroppedList = nullptr;
      wxLogTrace(TRACE_MSGDND, "DragAndDropMessages() done ok");
      ok = true;
   }
   else
   {
      wxLogTrace(TRACE_MSGDND, "Nothing dropped");
      ok = false;
   }

   // not a move: whatever was copied already stays in the source
   m_uidsToDeleteAfterDrag.clear();

   m_dragFolder->DecRef();
   m_dragFolder = nullptr;
   mf->DecRef();
   return ok;
}

void MsgCmdProcImpl::DropMessagesToFolder(const UIdArray& uids, ZFolder *folder)
{
   // With a null folder SaveMessagesToFolder would ask the user to choose one, in the middle of
   // the drag.
   wxCHECK_RET( folder, "no folder to drop messages to" );
   wxLogTrace(TRACE_MSGDND, "Saving %lu message(s) to folder '%s'",
              (unsigned long)uids.size(), folder->GetFullName());

   const Ticket t = SaveMessagesToFolder(uids, folder);
   if ( t == ILLEGAL_TICKET )
      return;
   // Made only when a copy has really started, because DragAndDropMessages reads its mere
   // existence as "something was dropped".
   if ( !m_TicketsDroppedList )
   {
      wxLogTrace(TRACE_MSGDND, "Creating m_TicketsDroppedList");
      m_TicketsDroppedList = ASTicketList::Create();
   }
   m_TicketsDroppedList->Add(t);
}

void MsgCmdProcImpl::DeleteMessages(const UIdArray& uids)
{
   (new AsyncStatusHandler(this, _("Deleting messages...")))
      ->Watch(m_asyncFolder->DeleteOrTrashMessages(&uids, MailFolder::DELETE_ALLOW_TRASH,
                                                    this),
              _("Failed to delete messages"));
}

bool MsgCmdProcImpl::ZapMessages(const UIdArray& uids)
{
   // "don't ask again" never starts ticked on a question that destroys mail
   if ( !ZDialog_YesNoDialog(
           wxString::Format(_("Do you really want to permanently delete the %lu "
                              "selected messages?\n\nNote that it will be impossible "
                              "to restore them!"), (unsigned long)uids.size()),
           m_frame, _("Please choose"), ZDlg_NoDefault | ZDlg_NeverRememberNo,
           ZMsgBoxName("ConfirmZap")) )
   {
      // False means that the user declined. After a yes the method returns true even if the
      // request can't be started, and the handler shows that failure.
      return false;
   }

   // the folder layer removes the named messages only, never others marked
   (new AsyncStatusHandler(this, _("Permanently deleting messages...")))
      ->Watch(m_asyncFolder->DeleteMessages(&uids, MailFolder::DELETE_EXPUNGE, this),
              _("Failed to permanently delete messages"));
   return true;
}

void MsgCmdProcImpl::UndeleteMessages(const UIdArray& uids)
{
   // Runs without a handler, so neither a busy cursor nor a done text goes with it.
   KeepTicket(m_asyncFolder->UnDeleteMessages(&uids, this));
}

void MsgCmdProcImpl::MarkRead(const UIdArray& uids, bool read)
{
   (new AsyncStatusHandler(this, wxString::Format(_("Marking %lu message(s) as %s..."),
                                                  (unsigned long)uids.size(),
                                                  read ? "read" : "unread")))
      ->Watch(m_asyncFolder->MarkRead(&uids, this, read), _("Failed to mark messages."));
}

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

bool MsgCmdProcImpl::OnZEvent(ZEventData& event)
{
   if ( event.GetId() != ZEventId_ASFolderResult )
      return true;

   ZEventASFolderResultData *data = dynamic_cast<ZEventASFolderResultData *>(&event);
   ASMailFolderResult *result = data ? data->GetResult() : nullptr;
   if ( !result )
      return true;
   // Results for other processors, and for the searches of the main frame, come along here too.
   // The reference from GetResult has to be given back on this path as well.
   if ( result->GetUserData() != this )
   {
      result->DecRef();
      return true;
   }

   const Ticket ticket = result->GetTicket();
   // the folder the operation ran in, whatever the view shows now
   ASMailFolder *source = SourceOf(ticket);
   // Has to come before ForgetTicket, which drops the reference of the table and may have held the
   // last one.
   if ( source )
      source->IncRef();
   ForgetTicket(ticket);

   const int op = result->GetOperation();
   bool ok;
   ASMailFolderResultMessage *msgResult = dynamic_cast<ASMailFolderResultMessage *>(result);
   ASMailFolderResultInt *intResult = dynamic_cast<ASMailFolderResultInt *>(result);
   // Success depends on the kind of result: a message must be there, a number must be non-zero,
   // and anything else counts as done.
   if ( msgResult )
   {
      Message *msg = msgResult->GetMessage();
      ok = msg != nullptr;
      if ( msg )
         msg->DecRef();
   }
   else if ( intResult )
   {
      // any of the error bits means failure: a failed copy gives 0xF002
      ok = op == ASMailFolder::Op_ApplyFilterRules ? (intResult->GetValue() & 0xF000) == 0
                                                   : intResult->GetValue() != 0;
   }
   else
   {
      ok = true;
   }

   bool handlerFound = false;
   for ( auto it = m_arrayAsyncStatus.begin(); it != m_arrayAsyncStatus.end(); ++it )
   {
      if ( (*it)->GetTicket() == ticket )
      {
         AsyncStatusHandler *h = *it;
         // Off the list first, as the destructor doesn't unlink the handler. The iterator is
         // invalid after this, hence the break below.
         m_arrayAsyncStatus.erase(it);
         if ( !ok )
            h->MarkFailed();
         // Deleting the handler is what shows the done or failure text and ends the busy cursor. A
         // status set further down replaces that text.
         delete h;
         handlerFound = true;
         break;
      }
   }

   bool retval = true;
   if ( op == ASMailFolder::Op_GetMessage )
   {
      // Remove both tests and clears the mark, so a ticket is used for editing once at most.
      if ( m_TicketsEditList && m_TicketsEditList->Remove(ticket) && msgResult )
      {
         // This call hands out another reference besides the one released above.
         Message *msg = msgResult->GetMessage();
         MsgCmdSeams::Get().editMessage(GetProfile(), msg);
         if ( msg )
            msg->DecRef();
      }
   }
   else if ( op == ASMailFolder::Op_SaveMessagesToFolder )
   {
      // The ticket leaves its list whether the copy succeeded or not. A drop that
      // DragAndDropMessages has turned into a move is found in the moved list and deleted like any
      // other move.
      const bool moved = m_TicketsMovedList && m_TicketsMovedList->Remove(ticket);
      const bool dropped = !moved && m_TicketsDroppedList &&
                           m_TicketsDroppedList->Remove(ticket);
      wxString status;
      if ( ok )
      {
         const UIdArray *uids = result->GetSequence();
         if ( !uids )
         {
            // This early return skips the end of the method, so both references are released here.
            if ( source )
               source->DecRef();
            result->DecRef();
            wxFAIL_MSG( "invalid async event data" );
            return false;
         }
         const unsigned long n = uids->size();
         if ( moved )
         {
            // delete where the copy came from, never in whatever folder the
            // view shows by now
            DeleteMovedMessages(source ? source : result->GetFolder(), *uids);
            status = wxString::Format(_("Moved %lu message(s)."), n);
         }
         else if ( dropped )
         {
            // the drag still runs: its end says whether these go
            m_uidsToDeleteAfterDrag.insert(m_uidsToDeleteAfterDrag.end(),
                                           uids->begin(), uids->end());
            status = wxString::Format(_("Dropped %lu message(s)."), n);
         }
         else if ( !handlerFound )
         {
            status = wxString::Format(_("Copied %lu message(s)."), n);
         }
      }
      else
      {
         // After a failure nothing is deleted or collected for deletion, so the source keeps all
         // its messages.
         status = moved ? _("Moving messages failed.")
                        : dropped ? _("Dragging messages failed.")
                                  : _("Copying messages failed.");
      }
      ShowStatus(status);
   }

   wxLogTrace(TRACE_MSGCMD, "result of ticket %d (operation %d): %s", ticket, op,
              ok ? "ok" : "failed");
   if ( source )
      source->DecRef();
   result->DecRef();
   return retval;
}
