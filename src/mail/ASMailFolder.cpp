// Ticketed folder operations (see ASMailFolder.h): each request builds an
// operation object that holds what the operation needs, runs it at once under
// the busy cursor and queues its result.
#include "ASMailFolder.h"

#include "mail/Sequence.h"

#include "HeaderInfoList.h"
#include "Message.h"
#include "SearchCriterium.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{

// Runs mail folder requests under ticket numbers and reports their outcome as events.
// ASMailFolderImpl wraps one MailFolder and turns a request into a short-lived operation object,
// whose Start() takes a ticket, calls WorkFunction() on the wrapped folder and returns the ticket.
// An operation with something to report builds a result carrying the ticket, the user data and
// often the UID array, and sends it before Start() returns. Reference counts tie the parts
// together: operations hold the wrapper and its folder, while results hold the wrapper and own
// their array. ASTicketList lets a caller remember which tickets it still waits for.
const char *TRACE_ASMF = "mfcall";

// The process-wide ticket counter. It counts in unsigned arithmetic so that it
// wraps without overflow, and hands out 0 .. INT_MAX only: -1 never.
unsigned gs_ticketCounter = 0;

// The first ticket is 0. After 2147483647 the addition gives 2147483648, which the mask turns back
// into 0, so a ticket is unique only until the counter wraps.
Ticket NewTicket()
{
   const Ticket ticket = Ticket(gs_ticketCounter & unsigned(INT_MAX));
   gs_ticketCounter = (gs_ticketCounter + 1) & unsigned(INT_MAX);
   return ticket;
}

// a private copy of the caller's UIDs; no array counts as an empty one
UIdArray *CopyArray(const UIdArray *selections)
{
   // The result is never null, so operations may dereference their array without a check, as
   // ZT_ApplyFilterRules does.
   return selections ? new UIdArray(*selections) : new UIdArray;
}

// ----------------------------------------------------------------------------
// the operation objects
// ----------------------------------------------------------------------------

class MailThread
{
public:
   // GetMailFolder() hands out a counted reference, so only the wrapper needs an IncRef() here.
   // The ticket stays ILLEGAL_TICKET until Start() replaces it.
   explicit MailThread(ASMailFolder *asmf, UserData ud = nullptr)
      : m_ASMailFolder(asmf), m_MailFolder(asmf->GetMailFolder()), m_UserData(ud),
        m_Ticket(ILLEGAL_TICKET)
   {
      m_ASMailFolder->IncRef();
   }

   virtual ~MailThread()
   {
      // Gives back the reference that GetMailFolder() added in the constructor. The wrapper goes
      // last, since its DecRef() may destroy it together with its own hold on the folder.
      SafeDecRef(m_MailFolder);
      m_ASMailFolder->DecRef();
   }

   /// Takes a ticket, runs the operation and returns the ticket.
   Ticket Start()
   {
      // The ticket must be set before Execute(), because the results built in WorkFunction() copy
      // it. They are sent before the caller learns the number, so matching by ticket relies on
      // events being queued and not handled inside Send().
      m_Ticket = NewTicket();
      wxLogTrace(TRACE_ASMF, "Ticket %d: operation on '%s'", m_Ticket,
                 m_ASMailFolder->GetName());
      Execute();
      return m_Ticket;
   }

protected:
   // the operations run on the calling thread at once
   void Execute() { Run(); }

   virtual void Run()
   {
      // The cursor lasts for the scope of Run(), thus for the whole WorkFunction(). Without a mail
      // folder the work is skipped and no result is sent, yet Start() still returns a ticket.
      ZBusyCursor busy;
      if ( m_MailFolder )
         WorkFunction();
   }

   // Called only with a non-null m_MailFolder and a ticket already taken, so overrides check
   // neither.
   virtual void WorkFunction() = 0;

   /// Queues the result and drops the reference the operation had on it.
   void SendResult(ASMailFolderResult *result)
   {
      // Send before DecRef(): the other way round, the result could be destroyed before the event
      // has it. Callers must not touch the result after this call.
      ZEventManager::Send(new ZEventASFolderResultData(result));
      result->DecRef();
   }

   /// Queues an int result.
   void SendInt(int operation, UIdArray *sequence, int value)
   {
      // The sequence passes to the result, so callers hand over a heap array or null and never
      // delete it themselves. A bool given as value arrives as 0 or 1.
      SendResult(ASMailFolderResultInt::Create(m_ASMailFolder, m_Ticket, operation,
                                               sequence, value, m_UserData));
   }

   ASMailFolder *m_ASMailFolder;
   MailFolder *m_MailFolder;
   UserData m_UserData;
   Ticket m_Ticket;

private:
   MailThread(const MailThread&) = delete;
   MailThread& operator=(const MailThread&) = delete;
};

/// An operation over UIDs: the array is its own copy until a result takes it.
class MailThreadSeq : public MailThread
{
public:
   MailThreadSeq(ASMailFolder *asmf, const UIdArray *selections, UserData ud)
      : MailThread(asmf, ud), m_Seq(CopyArray(selections)) { }

   // Frees the array when no result took it, as with replies or plain flag changes. After
   // TakeSeq() the pointer is null and the delete does nothing.
   ~MailThreadSeq() override { delete m_Seq; }

protected:
   /// The array for a result, which owns it from now on.
   UIdArray *TakeSeq()
   {
      // Clearing the member prevents a double delete, by the result and by this object. It also
      // means that TakeSeq() must come after the last use of m_Seq, which is why the operations
      // store the folder's answer first and build the result in a second statement.
      UIdArray *seq = m_Seq;
      m_Seq = nullptr;
      return seq;
   }

   UIdArray *m_Seq;
};

// Queues no result: the ticket only identifies the call.
class ZT_Ping : public MailThread
{
public:
   explicit ZT_Ping(ASMailFolder *asmf) : MailThread(asmf) { }

protected:
   void WorkFunction() override { m_MailFolder->Ping(); }
};

class ZT_GetMessage : public MailThread
{
public:
   ZT_GetMessage(ASMailFolder *asmf, UIdType uid, UserData ud)
      : MailThread(asmf, ud), m_uid(uid) { }

protected:
   void WorkFunction() override
   {
      // the result keeps the message alive; the folder's reference is ours
      Message *msg = m_MailFolder->GetMessage(m_uid);
      // A null message is sent on as well, so the caller gets an answer even when the folder
      // returned nothing for this UID.
      SendResult(ASMailFolderResultMessage::Create(m_ASMailFolder, m_Ticket, msg, m_uid,
                                                   m_UserData));
      // Released only after the result has been built, because the result takes its own reference
      // in its constructor. Dropping ours earlier could free the message under it.
      SafeDecRef(msg);
   }

private:
   UIdType m_uid;
};

class ZT_SetFlagForAll : public MailThread
{
public:
   ZT_SetFlagForAll(ASMailFolder *asmf, int flag, bool set)
      : MailThread(asmf), m_flag(flag), m_set(set) { }

protected:
   void WorkFunction() override { m_MailFolder->SetFlagForAll(m_flag, m_set); }

private:
   int m_flag;
   bool m_set;
};

// The sequence is stored by value, apart from the caller's object. No result is queued, and what
// the folder returns is not passed on.
class ZT_SetSequenceFlag : public MailThread
{
public:
   ZT_SetSequenceFlag(ASMailFolder *asmf, MailFolder::SequenceKind kind, const Sequence& seq,
                      int flag, bool set)
      : MailThread(asmf), m_kind(kind), m_seq(seq), m_flag(flag), m_set(set) { }

protected:
   void WorkFunction() override
   {
      m_MailFolder->SetSequenceFlag(m_kind, m_seq, m_flag, m_set);
   }

private:
   MailFolder::SequenceKind m_kind;
   Sequence m_seq;
   int m_flag;
   bool m_set;
};

// Appends either a text or a message object. Which constructor ran is read back from m_msg: null
// means that m_text holds the content.
class ZT_AppendMessage : public MailThread
{
public:
   ZT_AppendMessage(ASMailFolder *asmf, const wxString& text, UserData ud)
      : MailThread(asmf, ud), m_text(text), m_msg(nullptr) { }

   ZT_AppendMessage(ASMailFolder *asmf, Message *msg, UserData ud)
      : MailThread(asmf, ud), m_msg(msg)
   {
      // Dereferences msg unchecked, so it must not be null; ASMailFolderImpl::AppendMessage()
      // rejects null before it gets here.
      m_msg->IncRef();
   }

   ~ZT_AppendMessage() override { SafeDecRef(m_msg); }

protected:
   void WorkFunction() override
   {
      // There is no UID array to report, so the result gets a null sequence and only the success
      // value, 1 or 0.
      const bool ok = m_msg ? m_MailFolder->AppendMessage(*m_msg)
                            : m_MailFolder->AppendMessage(m_text);
      SendInt(ASMailFolder::Op_AppendMessage, nullptr, ok);
   }

private:
   wxString m_text;
   Message *m_msg;
};

class ZT_Expunge : public MailThread
{
public:
   explicit ZT_Expunge(ASMailFolder *asmf) : MailThread(asmf) { }

protected:
   void WorkFunction() override { m_MailFolder->ExpungeMessages(); }
};

class ZT_MarkRead : public MailThreadSeq
{
public:
   ZT_MarkRead(ASMailFolder *asmf, const UIdArray *selections, UserData ud, bool read)
      : MailThreadSeq(asmf, selections, ud), m_read(read) { }

protected:
   void WorkFunction() override
   {
      const bool ok = m_MailFolder->SetFlag(m_Seq, MailFolder::MSG_STAT_SEEN, m_read);
      // The operation id tells the two directions apart: read true reports Op_MarkRead, false
      // reports Op_MarkUnread. The value says whether SetFlag() succeeded, not which state was
      // set.
      SendInt(m_read ? ASMailFolder::Op_MarkRead : ASMailFolder::Op_MarkUnread, TakeSeq(),
              ok);
   }

private:
   bool m_read;
};

class ZT_SearchMessages : public MailThread
{
public:
   // The criterion is copied, and a null one is replaced by a default object just to fill the
   // member. m_hasCrit keeps the difference, so that WorkFunction() can still pass null to the
   // folder.
   ZT_SearchMessages(ASMailFolder *asmf, const SearchCriterium *crit, UserData ud)
      : MailThread(asmf, ud), m_crit(crit ? *crit : SearchCriterium()),
        m_hasCrit(crit != nullptr) { }

protected:
   void WorkFunction() override
   {
      // without a criterion the folder says what is wrong
      UIdArray *found = m_MailFolder->SearchMessages(m_hasCrit ? &m_crit : nullptr,
                                                     MailFolder::SEARCH_UID);
      // The count is read before the array goes to the result, which then owns it. Three matches
      // give an array of three UIDs and the value 3; a null array gives the value 0, so the value
      // alone does not separate no match from a failed search.
      const int count = found ? int(found->size()) : 0;
      SendInt(ASMailFolder::Op_SearchMessages, found, count);
   }

private:
   SearchCriterium m_crit;
   bool m_hasCrit;
};

class ZT_SaveMessages : public MailThreadSeq
{
public:
   ZT_SaveMessages(ASMailFolder *asmf, const UIdArray *selections, const wxString& folderName,
                   UserData ud)
      : MailThreadSeq(asmf, selections, ud), m_folderName(folderName) { }

protected:
   void WorkFunction() override
   {
      const bool ok = m_MailFolder->SaveMessages(m_Seq, m_folderName);
      SendInt(ASMailFolder::Op_SaveMessages, TakeSeq(), ok);
   }

private:
   wxString m_folderName;
};

class ZT_SaveMessagesToFile : public MailThreadSeq
{
public:
   ZT_SaveMessagesToFile(ASMailFolder *asmf, const UIdArray *selections,
                         const wxString& fileName, UserData ud)
      : MailThreadSeq(asmf, selections, ud), m_fileName(fileName) { }

protected:
   void WorkFunction() override
   {
      // The file name is already known, so no parent window is passed.
      const bool ok = m_MailFolder->SaveMessagesToFile(m_Seq, m_fileName, nullptr);
      SendInt(ASMailFolder::Op_SaveMessagesToFile, TakeSeq(), ok);
   }

private:
   wxString m_fileName;
};

/// Saving to a folder or to a file the user chooses: the operation id decides.
class ZT_SaveMessagesToFileOrFolder : public MailThreadSeq
{
public:
   ZT_SaveMessagesToFileOrFolder(ASMailFolder *asmf, int operation, const UIdArray *selections,
                                 wxWindow *parent, ZFolder *folder, UserData ud)
      : MailThreadSeq(asmf, selections, ud), m_operation(operation), m_parent(parent),
        m_folder(folder)
   {
      // The folder is null when saving to a file, hence the null-tolerant IncRef here and DecRef
      // in the destructor.
      SafeIncRef(m_folder);
   }

   ~ZT_SaveMessagesToFileOrFolder() override { SafeDecRef(m_folder); }

protected:
   void WorkFunction() override
   {
      bool ok = false;
      // Any id other than Op_SaveMessagesToFolder takes the file branch. With a null folder ok
      // stays false, and the result still goes out with the value 0.
      if ( m_operation == ASMailFolder::Op_SaveMessagesToFolder )
      {
         // the caller waits for the result even so
         if ( m_folder )
            ok = m_MailFolder->SaveMessages(m_Seq, m_folder);
         else
            wxFAIL_MSG( "NULL folder in SaveMessagesToFolder" );
      }
      else
      {
         ok = m_MailFolder->SaveMessagesToFile(m_Seq, wxString(), m_parent);
      }
      SendInt(m_operation, TakeSeq(), ok);
   }

private:
   int m_operation;
   // A plain pointer without a reference, used only in the file branch while WorkFunction() runs.
   wxWindow *m_parent;
   ZFolder *m_folder;
};

class ZT_DeleteOrTrashMessages : public MailThreadSeq
{
public:
   ZT_DeleteOrTrashMessages(ASMailFolder *asmf, const UIdArray *selections, int flags,
                            UserData ud)
      : MailThreadSeq(asmf, selections, ud), m_flags(flags) { }

protected:
   void WorkFunction() override
   {
      const bool ok = m_MailFolder->DeleteOrTrashMessages(m_Seq, m_flags);
      // Reports the same id as ZT_DeleteMessages, so a receiver that must tell the two apart has
      // to go by the ticket or the user data.
      SendInt(ASMailFolder::Op_DeleteMessages, TakeSeq(), ok);
   }

private:
   int m_flags;
};

class ZT_DeleteMessages : public MailThreadSeq
{
public:
   ZT_DeleteMessages(ASMailFolder *asmf, const UIdArray *selections, int flags, UserData ud)
      : MailThreadSeq(asmf, selections, ud), m_flags(flags) { }

protected:
   void WorkFunction() override
   {
      const bool ok = m_MailFolder->DeleteMessages(m_Seq, m_flags);
      SendInt(ASMailFolder::Op_DeleteMessages, TakeSeq(), ok);
   }

private:
   int m_flags;
};

// One class for both actions, chosen by m_reply. It sends no result, so the UID copy is freed by
// the base destructor.
class ZT_ReplyForwardMessages : public MailThreadSeq
{
public:
   ZT_ReplyForwardMessages(ASMailFolder *asmf, bool reply, const UIdArray *selections,
                           const MailFolder::Params& params, wxWindow *parent, UserData ud)
      : MailThreadSeq(asmf, selections, ud), m_reply(reply), m_params(params),
        m_parent(parent) { }

protected:
   void WorkFunction() override
   {
      if ( m_reply )
         m_MailFolder->ReplyMessages(m_Seq, m_params, m_parent);
      else
         m_MailFolder->ForwardMessages(m_Seq, m_params, m_parent);
   }

private:
   bool m_reply;
   MailFolder::Params m_params;
   wxWindow *m_parent;
};

class ZT_ApplyFilterRules : public MailThreadSeq
{
public:
   ZT_ApplyFilterRules(ASMailFolder *asmf, const UIdArray *selections, UserData ud)
      : MailThreadSeq(asmf, selections, ud) { }

protected:
   void WorkFunction() override
   {
      // The folder's return code goes into the result unchanged, unlike the operations that report
      // a plain success value of 0 or 1.
      const int rc = m_MailFolder->ApplyFilterRules(*m_Seq);
      SendInt(ASMailFolder::Op_ApplyFilterRules, TakeSeq(), rc);
   }
};

class ZT_SetFlag : public MailThreadSeq
{
public:
   // No user data are taken because no result is sent that could carry them.
   ZT_SetFlag(ASMailFolder *asmf, const UIdArray *selections, int flag, bool set)
      : MailThreadSeq(asmf, selections, nullptr), m_flag(flag), m_set(set) { }

protected:
   void WorkFunction() override { m_MailFolder->SetFlag(m_Seq, m_flag, m_set); }

private:
   int m_flag;
   bool m_set;
};

class ZT_ListFolders : public MailThread
{
public:
   ZT_ListFolders(ASMailFolder *asmf, const wxString& pattern, bool subscribedOnly,
                  const wxString& reference, UserData ud)
      : MailThread(asmf, ud), m_pattern(pattern), m_reference(reference),
        m_subscribedOnly(subscribedOnly) { }

protected:
   // the folder delivers or queues the results itself
   void WorkFunction() override
   {
      // The wrapper, user data and ticket go along because the results are made outside this class
      // and must still be matched to this request.
      m_MailFolder->ListFolders(m_ASMailFolder, m_pattern, m_subscribedOnly, m_reference,
                                m_UserData, m_Ticket);
   }

private:
   wxString m_pattern, m_reference;
   bool m_subscribedOnly;
};

// ----------------------------------------------------------------------------
// the folder wrapper
// ----------------------------------------------------------------------------

class ASMailFolderImpl : public ASMailFolder
{
public:
   // Takes a reference of its own, so the caller keeps and must release the one it has. The folder
   // must not be null; Create() checks that.
   explicit ASMailFolderImpl(MailFolder *mf) : m_MailFolder(mf) { m_MailFolder->IncRef(); }

   // The operation is a temporary that lives until the end of the return statement, so its
   // references are dropped after the ticket has been read and before the caller continues. The
   // other requests follow the same pattern.
   Ticket Ping() override { return ZT_Ping(this).Start(); }

   Ticket DeleteMessage(UIdType uid) override
   {
      // An array of one element: uid 42 gives { 42 }. It may live on the stack because the
      // operation works on its own copy.
      const UIdArray one(1, uid);
      return DeleteMessages(&one, 0, nullptr);
   }

   Ticket UnDeleteMessage(UIdType uid) override
   {
      const UIdArray one(1, uid);
      // Goes through UnDeleteMessages() to SetFlag(), which clears the deleted flag. No result
      // event follows, unlike for DeleteMessage().
      return UnDeleteMessages(&one, nullptr);
   }

   Ticket GetMessage(UIdType uid, UserData ud) override
   {
      return ZT_GetMessage(this, uid, ud).Start();
   }

   void SetMessageFlag(UIdType uid, int flag, bool set) override
   {
      const UIdArray one(1, uid);
      // The ticket is dropped, as this method returns nothing and the flag operation sends no
      // result.
      SetFlag(&one, flag, set);
   }

   Ticket SetFlagForAll(int flag, bool set) override
   {
      return ZT_SetFlagForAll(this, flag, set).Start();
   }

   Ticket SetSequenceFlag(MailFolder::SequenceKind kind, const Sequence& seq, int flag,
                          bool set) override
   {
      return ZT_SetSequenceFlag(this, kind, seq, flag, set).Start();
   }

   Ticket AppendMessage(const wxString& text, UserData ud) override
   {
      return ZT_AppendMessage(this, text, ud).Start();
   }

   Ticket AppendMessage(Message *msg, UserData ud) override
   {
      // Fails before an operation exists, so no ticket is used up and no result will come.
      wxCHECK_MSG( msg, ILLEGAL_TICKET, "NULL message" );
      return ZT_AppendMessage(this, msg, ud).Start();
   }

   Ticket ExpungeMessages() override { return ZT_Expunge(this).Start(); }

   Ticket MarkRead(const UIdArray *selections, UserData ud, bool read) override
   {
      return ZT_MarkRead(this, selections, ud, read).Start();
   }

   Ticket SearchMessages(const SearchCriterium *crit, UserData ud) override
   {
      return ZT_SearchMessages(this, crit, ud).Start();
   }

   Ticket SaveMessages(const UIdArray *selections, const wxString& folderName,
                       UserData ud) override
   {
      return ZT_SaveMessages(this, selections, folderName, ud).Start();
   }

   Ticket SaveMessagesToFile(const UIdArray *selections, wxWindow *parent,
                             UserData ud) override
   {
      // The null folder is fine here because the operation id selects the file branch, which never
      // looks at it.
      return ZT_SaveMessagesToFileOrFolder(this, Op_SaveMessagesToFile, selections, parent,
                                           nullptr, ud).Start();
   }

   Ticket SaveMessagesToFile(const UIdArray *selections, const wxString& fileName,
                             UserData ud) override
   {
      return ZT_SaveMessagesToFile(this, selections, fileName, ud).Start();
   }

   Ticket DeleteOrTrashMessages(const UIdArray *selections, int flags, UserData ud) override
   {
      return ZT_DeleteOrTrashMessages(this, selections, flags, ud).Start();
   }

   Ticket DeleteMessages(const UIdArray *selections, int flags, UserData ud) override
   {
      return ZT_DeleteMessages(this, selections, flags, ud).Start();
   }

   Ticket UnDeleteMessages(const UIdArray *selections, UserData /* ud */) override
   {
      // Undeleting only clears a flag. The user data are ignored since ZT_SetFlag queues no result
      // to carry them.
      return SetFlag(selections, MailFolder::MSG_STAT_DELETED, false);
   }

   Ticket SaveMessagesToFolder(const UIdArray *selections, wxWindow *parent, ZFolder *folder,
                               UserData ud) override
   {
      return ZT_SaveMessagesToFileOrFolder(this, Op_SaveMessagesToFolder, selections, parent,
                                           folder, ud).Start();
   }

   Ticket ReplyMessages(const UIdArray *selections, const MailFolder::Params& params,
                        wxWindow *parent, UserData ud) override
   {
      return ZT_ReplyForwardMessages(this, true, selections, params, parent, ud).Start();
   }

   Ticket ForwardMessages(const UIdArray *selections, const MailFolder::Params& params,
                          wxWindow *parent, UserData ud) override
   {
      return ZT_ReplyForwardMessages(this, false, selections, params, parent, ud).Start();
   }

   Ticket ApplyFilterRules(const UIdArray *selections, UserData ud) override
   {
      return ZT_ApplyFilterRules(this, selections, ud).Start();
   }

   wxString GetName() const override { return m_MailFolder->GetName(); }
   Profile *GetProfile() const override { return m_MailFolder->GetProfile(); }
   HeaderInfoList *GetHeaders() const override { return m_MailFolder->GetHeaders(); }
   ZFolderType GetType() const override { return m_MailFolder->GetType(); }

   MailFolder *GetMailFolder() const override
   {
      // The caller receives a counted reference and must release it. MailThread depends on this:
      // its destructor gives back one reference for each construction.
      m_MailFolder->IncRef();
      return m_MailFolder;
   }

   bool LockFolder() override { return m_MailFolder->Lock(); }
   void UnLockFolder() override { m_MailFolder->UnLock(); }

   // Not part of the ASMailFolder interface: a shared helper behind SetMessageFlag() and
   // UnDeleteMessages().
   virtual Ticket SetFlag(const UIdArray *selections, int flag, bool set)
   {
      return ZT_SetFlag(this, selections, flag, set).Start();
   }

protected:
   // Protected, so that the object ends through DecRef() and not by a direct delete from outside.
   // Releases the reference taken in the constructor.
   ~ASMailFolderImpl() override { m_MailFolder->DecRef(); }

private:
   MailFolder *m_MailFolder;
};

// ----------------------------------------------------------------------------
// the ticket list
// ----------------------------------------------------------------------------

class ASTicketListImpl : public ASTicketList
{
public:
   bool Contains(Ticket t) const override
   {
      return std::find(m_tickets.begin(), m_tickets.end(), t) != m_tickets.end();
   }

   // Duplicates are kept. After adding 3, 5, 3, one Remove(3) erases the first entry and leaves 5,
   // 3, so Contains(3) is still true.
   void Add(Ticket t) override { m_tickets.push_back(t); }

   bool Remove(Ticket t) override
   {
      auto it = std::find(m_tickets.begin(), m_tickets.end(), t);
      if ( it == m_tickets.end() )
         return false;
      m_tickets.erase(it);
      return true;
   }

   void Clear() override { m_tickets.clear(); }
   bool IsEmpty() const override { return m_tickets.empty(); }

   Ticket Pop() override
   {
      // An empty list gives ILLEGAL_TICKET, which NewTicket() never hands out. Otherwise the
      // ticket added last comes out first.
      wxCHECK_MSG( !m_tickets.empty(), ILLEGAL_TICKET, "ticket list is empty in Pop()" );
      const Ticket t = m_tickets.back();
      m_tickets.pop_back();
      return t;
   }

private:
   std::vector<Ticket> m_tickets;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// ASMailFolder
// ----------------------------------------------------------------------------

ASMailFolder *ASMailFolder::Create(MailFolder *mf)
{
   wxCHECK_MSG( mf, nullptr, "NULL MailFolder in ASMailFolder::Create" );
   return new ASMailFolderImpl(mf);
}

ASMailFolder *ASMailFolder::OpenFolder(const ZFolder *folder)
{
   // The folder is opened in HalfOpen mode, and a failure is passed on to the caller as null.
   MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::HalfOpen, nullptr);
   if ( !mf )
      return nullptr;

   ASMailFolder *asmf = Create(mf);
   // The wrapper took its own reference in Create(), so the one from opening is dropped here.
   // Doing this before Create() could destroy the folder; leaving it out would keep the folder
   // alive for good.
   mf->DecRef();
   return asmf;
}

Ticket ASMailFolder::ListFolders(const wxString& pattern, bool subscribedOnly,
                                 const wxString& reference, UserData ud)
{
   // Can live in the base class because the operation needs nothing beyond the public interface,
   // such as GetMailFolder().
   return ZT_ListFolders(this, pattern, subscribedOnly, reference, ud).Start();
}

ASTicketList *ASTicketList::Create()
{
   return new ASTicketListImpl;
}

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

ASMailFolderResultImpl::ASMailFolderResultImpl(ASMailFolder *folder, Ticket ticket,
                                               int operation, UIdArray *sequence, UserData ud)
   : m_OperationId(operation), m_Folder(folder), m_Ticket(ticket), m_UserData(ud),
     m_Sequence(sequence)
{
   // Keeps the wrapper alive for as long as the result exists, which may be well after the
   // operation object has gone. A null folder is accepted.
   SafeIncRef(m_Folder);
}

ASMailFolderResultImpl::~ASMailFolderResultImpl()
{
   // The result is the sole owner of the array, so whoever needs the UIDs longer must copy them.
   delete m_Sequence;
   SafeDecRef(m_Folder);
}

ASMailFolderResultMessage::ASMailFolderResultMessage(ASMailFolder *folder, Ticket ticket,
                                                     Message *msg, UIdType uid, UserData ud)
   : ASMailFolderResultImpl(folder, ticket, ASMailFolder::Op_GetMessage, nullptr, ud),
     m_Message(msg), m_uid(uid)
{
   // A reference separate from the one ZT_GetMessage holds and drops after sending. The message
   // may be null.
   SafeIncRef(m_Message);
}

ASMailFolderResultMessage::~ASMailFolderResultMessage()
{
   SafeDecRef(m_Message);
}

Message *ASMailFolderResultMessage::GetMessage() const
{
   // Each call adds a reference that the caller must release, so the message can outlive the
   // result. Null is returned when there is no message.
   SafeIncRef(m_Message);
   return m_Message;
}
