// The command processor's own classes, shared by its source files only.
#ifndef GUI_MSGCMDPROCIMPL_H
#define GUI_MSGCMDPROCIMPL_H

#include "gui/folderview/MsgCmdProc.h"

#include "ASMailFolder.h"
#include "MailFolder.h"

#include <map>
#include <vector>

class MsgCmdProcImpl;

/// Shows an operation's start text in the status bar and keeps the busy
/// cursor on until its result arrives; then shows the done or failure text.
class AsyncStatusHandler
{
public:
   AsyncStatusHandler(MsgCmdProcImpl *proc, const wxString& startText);
   ~AsyncStatusHandler();

   /// False (and the handler deleted) when the operation did not start.
   bool Watch(Ticket ticket, const wxString& failText);
   void SetDoneMessage(const wxString& text) { m_doneText = text; }
   void MarkFailed() { m_ticket = ILLEGAL_TICKET; }
   Ticket GetTicket() const { return m_ticket; }
   wxFrame *GetFrame() const;

private:
   MsgCmdProcImpl *m_proc;
   Ticket m_ticket;
   wxString m_startText, m_doneText, m_failText;
};

class MsgCmdProcImpl : public MsgCmdProc
{
public:
   MsgCmdProcImpl(MessageView *msgView, wxWindow *winForDnd);
   ~MsgCmdProcImpl() override;

   bool OnZEvent(ZEventData& event) override;
   void SetFolder(ASMailFolder *asmf) override;
   void SetFrame(wxFrame *frame) override { m_frame = frame; }
   void SetWindowForDnD(wxWindow *win) override { m_winForDnd = win; }
   bool ProcessCommand(int id, const UIdArray& messages, ZFolder *folder) override;
   wxString GetFolderName() const override;

   wxFrame *GetFrame() const { return m_frame; }
   /// No reference for the caller.
   Profile *GetProfile() const;
   /// New references, or null.
   MailFolder *GetMailFolder() const;
   Message *GetMessage(UIdType uid) const;

   void RegisterAsyncStatus(AsyncStatusHandler *handler)
      { m_arrayAsyncStatus.push_back(handler); }
   void RemoveAsyncStatus(AsyncStatusHandler *handler);
   /// Waits for the ticket's result, remembering the folder that runs it.
   void KeepTicket(Ticket ticket);
   void DeleteAfterCopy(Ticket ticket);
   /// The status text in the frame (or the main one without a frame).
   void ShowStatus(const wxString& text) const;

   // the ticketed commands
   void EditMessages(const UIdArray& uids);
   void ApplyFilters(const UIdArray& uids);
   Ticket SaveMessagesToFile(const UIdArray& uids);
   Ticket SaveMessagesToFolder(const UIdArray& uids, ZFolder *folder);
   Ticket MoveMessagesToFolder(const UIdArray& uids, ZFolder *folder);
   /// Runs the drag of the messages (command 5001); true when something was
   /// dropped.
   bool DragAndDropMessages(const UIdArray& uids);
   /// A drop of this processor's drag (command 5000): copies to the folder.
   void DropMessagesToFolder(const UIdArray& uids, ZFolder *folder);
   void DeleteMessages(const UIdArray& uids);
   bool ZapMessages(const UIdArray& uids);
   void UndeleteMessages(const UIdArray& uids);
   void MarkRead(const UIdArray& uids, bool read);

   // the commands with logic of their own
   void PrintOrPreviewMessages(bool preview);
   void ShowRawText(UIdType uid);
   void ShowMIMEDialog(UIdType uid);
   void BounceMessages(const UIdArray& uids);
   void ResendMessages(const UIdArray& uids);
   void CheckIfSpam(const UIdArray& uids);
   void ReclassifyAsSpam(const UIdArray& uids, bool spam);
   void RemoveAttachments(UIdType uid);
   void ExtractAddresses(const UIdArray& uids);
   void ToggleMessagesFlag(const UIdArray& uids, int flag);

private:
   void OpenMessages(const UIdArray& uids);
   void Reply(int id, const UIdArray& uids, const wxString& templ);
   void Forward(const UIdArray& uids, const wxString& templ);
   /// The folder the ticket was started in (no reference added), or null.
   ASMailFolder *SourceOf(Ticket ticket) const;
   /// The originals of a move, after their copy succeeded: deleted in the
   /// folder they came from, the same way for the menu and a drag.
   void DeleteMovedMessages(ASMailFolder *from, const UIdArray& uids);
   void ForgetTicket(Ticket ticket);

   ASMailFolder *m_asyncFolder = nullptr;
   std::vector<AsyncStatusHandler *> m_arrayAsyncStatus;
   ASTicketList *m_TicketsPendingList = nullptr;
   ASTicketList *m_TicketsMovedList = nullptr;
   ASTicketList *m_TicketsEditList = nullptr;
   // while a drag runs: the copies its drops started, and the UIDs whose
   // copy already succeeded, which a move deletes in m_dragFolder at its end
   ASTicketList *m_TicketsDroppedList = nullptr;
   UIdArray m_uidsToDeleteAfterDrag;
   ASMailFolder *m_dragFolder = nullptr;
   // each waiting ticket's folder, with a reference: a result acts there even
   // when the view has moved on to another folder
   std::map<Ticket, ASMailFolder *> m_ticketFolders;
   ZEventManager::Handle m_eventHandle;
   wxFrame *m_frame = nullptr;
   MessageView *m_msgView;
   wxWindow *m_winForDnd;
};

#endif // GUI_MSGCMDPROCIMPL_H
