// Ticketed folder operations and their results: a window asks an opened folder
// for an operation, gets a ticket at once and the outcome later as an event
// (ZEventId_ASFolderResult) carrying the ticket and the caller's own data.
//
// Every operation runs at once, on the calling thread, under the busy cursor;
// its result is queued, so it arrives only after the request has returned.
// Listing results are the exception: the folder delivers each mailbox found
// while the listing runs and queues only the closing result.
#ifndef ASMAILFOLDER_H
#define ASMAILFOLDER_H

#include "MailFolder.h"
#include "ZObject.h"

#include <wx/string.h>

class wxWindow;

class HeaderInfoList;
class Message;
class Profile;
class SearchCriterium;
class Sequence;
class ZFolder;

/// An int from a process-wide counter; -1 is never handed out.
typedef int Ticket;
enum { ILLEGAL_TICKET = -1 };

class ASMailFolder : public ZObjectRC
{
public:
   /// What a result is the outcome of.
   enum OperationId
   {
      Op_GetMessage = 1,
      Op_AppendMessage = 2,
      Op_DeleteMessages = 3,
      Op_SaveMessages = 5,
      Op_SaveMessagesToFolder = 6,
      Op_SaveMessagesToFile = 7,
      Op_ReplyMessages = 8,
      Op_ForwardMessages = 9,
      Op_ListFolders = 11,
      Op_SearchMessages = 12,
      Op_ApplyFilterRules = 13,
      Op_MarkRead = 14,
      Op_MarkUnread = 15
   };

   /// Wraps the folder, taking a reference of its own; the caller owns the
   /// one returned.
   static ASMailFolder *Create(MailFolder *mf);
   /// Opens the configured folder half-open, without a frame, and wraps it;
   /// null when it cannot be opened.
   static ASMailFolder *OpenFolder(const ZFolder *folder);

   // The requests: each returns the ticket of the operation it ran. The UID
   // arrays are copied; a null array counts as an empty one.
   virtual Ticket Ping() = 0;
   virtual Ticket DeleteMessage(UIdType uid) = 0;
   virtual Ticket UnDeleteMessage(UIdType uid) = 0;
   /// The result carries the message, or none when it could not be had.
   virtual Ticket GetMessage(UIdType uid, UserData ud) = 0;
   virtual void SetMessageFlag(UIdType uid, int flag, bool set) = 0;
   virtual Ticket SetFlagForAll(int flag, bool set) = 0;
   virtual Ticket SetSequenceFlag(MailFolder::SequenceKind kind, const Sequence& seq,
                                  int flag, bool set) = 0;
   virtual Ticket AppendMessage(const wxString& text, UserData ud) = 0;
   /// ILLEGAL_TICKET without a message.
   virtual Ticket AppendMessage(Message *msg, UserData ud) = 0;
   virtual Ticket ExpungeMessages() = 0;
   virtual Ticket MarkRead(const UIdArray *selections, UserData ud, bool read) = 0;
   virtual Ticket SearchMessages(const SearchCriterium *crit, UserData ud) = 0;
   virtual Ticket SaveMessages(const UIdArray *selections, const wxString& folderName,
                               UserData ud) = 0;
   /// The folder asks the user for the file.
   virtual Ticket SaveMessagesToFile(const UIdArray *selections, wxWindow *parent,
                                     UserData ud) = 0;
   virtual Ticket SaveMessagesToFile(const UIdArray *selections, const wxString& fileName,
                                     UserData ud) = 0;
   virtual Ticket DeleteOrTrashMessages(const UIdArray *selections, int flags,
                                        UserData ud) = 0;
   virtual Ticket DeleteMessages(const UIdArray *selections, int flags, UserData ud) = 0;
   virtual Ticket UnDeleteMessages(const UIdArray *selections, UserData ud) = 0;
   virtual Ticket SaveMessagesToFolder(const UIdArray *selections, wxWindow *parent,
                                       ZFolder *folder, UserData ud) = 0;
   virtual Ticket ReplyMessages(const UIdArray *selections, const MailFolder::Params& params,
                                wxWindow *parent, UserData ud) = 0;
   virtual Ticket ForwardMessages(const UIdArray *selections, const MailFolder::Params& params,
                                  wxWindow *parent, UserData ud) = 0;
   virtual Ticket ApplyFilterRules(const UIdArray *selections, UserData ud) = 0;

   // direct access to the wrapped folder, no ticket
   virtual wxString GetName() const = 0;
   /// No reference added.
   virtual Profile *GetProfile() const = 0;
   /// A reference for the caller.
   virtual HeaderInfoList *GetHeaders() const = 0;
   virtual ZFolderType GetType() const = 0;
   /// The wrapped folder with a reference for the caller.
   virtual MailFolder *GetMailFolder() const = 0;
   virtual bool LockFolder() = 0;
   virtual void UnLockFolder() = 0;

   /// Lists the mailboxes below the folder: one Op_ListFolders result for each
   /// (delivered while the listing runs) and a closing one (queued). An empty
   /// pattern lists every mailbox; the reference goes between the folder's
   /// name and the pattern.
   Ticket ListFolders(const wxString& pattern = wxString(), bool subscribedOnly = false,
                      const wxString& reference = wxString(), UserData ud = nullptr);

protected:
   ASMailFolder() { }
};

typedef ZObjectRC_obj<ASMailFolder> ASMailFolder_obj;

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

class ASMailFolderResult : public ZObjectRC
{
public:
   virtual UserData GetUserData() const = 0;
   virtual Ticket GetTicket() const = 0;
   /// The folder that ran the operation, no reference added.
   virtual ASMailFolder *GetFolder() const = 0;
   /// An ASMailFolder::OperationId.
   virtual int GetOperation() const = 0;
   /// The UIDs the operation was about or found; owned by the result, may be null.
   virtual UIdArray *GetSequence() const = 0;

protected:
   ASMailFolderResult() { }
};

class ASMailFolderResultImpl : public ASMailFolderResult
{
public:
   UserData GetUserData() const override { return m_UserData; }
   Ticket GetTicket() const override { return m_Ticket; }
   ASMailFolder *GetFolder() const override { return m_Folder; }
   int GetOperation() const override { return m_OperationId; }
   UIdArray *GetSequence() const override { return m_Sequence; }

protected:
   /// Takes a reference on the folder and ownership of the sequence.
   ASMailFolderResultImpl(ASMailFolder *folder, Ticket ticket, int operation,
                          UIdArray *sequence, UserData ud);
   ~ASMailFolderResultImpl() override;

private:
   int m_OperationId;
   ASMailFolder *m_Folder;
   Ticket m_Ticket;
   UserData m_UserData;
   UIdArray *m_Sequence;
};

/// A result with a number: success (0 or 1), a count or a filter outcome.
class ASMailFolderResultInt : public ASMailFolderResultImpl
{
public:
   static ASMailFolderResultInt *Create(ASMailFolder *folder, Ticket ticket, int operation,
                                        UIdArray *sequence, int value, UserData ud)
   {
      return new ASMailFolderResultInt(folder, ticket, operation, sequence, value, ud);
   }

   int GetValue() const { return m_Value; }

protected:
   ASMailFolderResultInt(ASMailFolder *folder, Ticket ticket, int operation,
                         UIdArray *sequence, int value, UserData ud)
      : ASMailFolderResultImpl(folder, ticket, operation, sequence, ud), m_Value(value) { }

private:
   int m_Value;
};

/// The outcome of GetMessage: the message (or none) and its UID.
class ASMailFolderResultMessage : public ASMailFolderResultImpl
{
public:
   /// Takes a reference of its own on the message, which may be null.
   static ASMailFolderResultMessage *Create(ASMailFolder *folder, Ticket ticket,
                                            Message *msg, UIdType uid, UserData ud)
   {
      return new ASMailFolderResultMessage(folder, ticket, msg, uid, ud);
   }

   /// The message with a reference that the caller releases; null when the
   /// folder had none. The result keeps the message alive as long as it lives.
   Message *GetMessage() const;
   UIdType GetUId() const { return m_uid; }

protected:
   ASMailFolderResultMessage(ASMailFolder *folder, Ticket ticket, Message *msg,
                             UIdType uid, UserData ud);
   ~ASMailFolderResultMessage() override;

private:
   Message *m_Message;
   UIdType m_uid;
};

/// One mailbox found by a listing, or the end of the listing (NoMore()).
class ASMailFolderResultFolderExists : public ASMailFolderResultImpl
{
public:
   /// A mailbox: its name relative to the listed folder, its hierarchy
   /// delimiter and c-client's list attribute bits.
   static ASMailFolderResultFolderExists *Create(ASMailFolder *folder, const wxString& name,
                                                 char delimiter, long attributes,
                                                 UserData ud, Ticket ticket)
   {
      return new ASMailFolderResultFolderExists(folder, name, delimiter, attributes,
                                                false, ud, ticket);
   }

   /// The end of the listing: no name; delimiter and attributes mean nothing.
   static ASMailFolderResultFolderExists *CreateNoMore(ASMailFolder *folder, UserData ud,
                                                       Ticket ticket)
   {
      return new ASMailFolderResultFolderExists(folder, wxString(), '\0', 0, true, ud,
                                                ticket);
   }

   const wxString& GetName() const { return m_name; }
   long GetAttributes() const { return m_attr; }
   char GetDelimiter() const { return m_delim; }
   bool NoMore() const { return m_noMore; }

protected:
   ASMailFolderResultFolderExists(ASMailFolder *folder, const wxString& name, char delimiter,
                                  long attributes, bool noMore, UserData ud, Ticket ticket)
      : ASMailFolderResultImpl(folder, ticket, ASMailFolder::Op_ListFolders, nullptr, ud),
        m_name(name), m_attr(attributes), m_delim(delimiter), m_noMore(noMore) { }

private:
   wxString m_name;
   long m_attr;
   char m_delim;
   bool m_noMore;
};

// ----------------------------------------------------------------------------
// the tickets a caller waits for
// ----------------------------------------------------------------------------

class ASTicketList : public ZObjectRC
{
public:
   /// An empty list.
   static ASTicketList *Create();

   virtual bool Contains(Ticket t) const = 0;
   /// Appends the ticket.
   virtual void Add(Ticket t) = 0;
   /// Removes its first occurrence; false when it was not there.
   virtual bool Remove(Ticket t) = 0;
   virtual void Clear() = 0;
   virtual bool IsEmpty() const = 0;
   /// Removes and returns the last ticket; ILLEGAL_TICKET when empty.
   virtual Ticket Pop() = 0;

protected:
   ASTicketList() { }
};

#endif // ASMAILFOLDER_H
