// An opened mail folder: the interface every backend implements, the static
// operations that open, close and check folders by their configured description,
// and the small value types shared by the mail layer.
#ifndef MAILFOLDER_H
#define MAILFOLDER_H

#include "ZObject.h"
#include "ZFolder.h"
#include "mail/MailTypes.h"

#include <wx/string.h>

class wxFrame;
class wxWindow;

class ZLogCircle;
class MessageView;
class Message;
class HeaderInfoList;
class ArrayHeaderInfo;
class Sequence;
class SearchCriterium;
class SortParams;
class ThreadParams;
class ThreadData;
class ASMailFolder;
class Composer;
class Profile;
class ServerInfoEntry;

/// Opaque data of the caller of a ticketed operation.
typedef void *UserData;
/// The number of a ticketed operation.
typedef int Ticket;

/// The counts of one folder; invalid while total is (unsigned long)-1.
struct MailFolderStatus
{
   MailFolderStatus() { Init(); }

   void Init()
   {
      total = (unsigned long)-1;
      newmsgs = recent = unread = flagged = searched = 0;
   }

   bool IsValid() const { return total != (unsigned long)-1; }

   unsigned long total, newmsgs, recent, unread, flagged, searched;
};

class MailFolder : public ZObjectRC
{
public:
   /// The flags of a message, as bits.
   enum MessageStatus
   {
      MSG_STAT_NEW = 0,
      MSG_STAT_SEEN = 1,
      MSG_STAT_DELETED = 2,
      MSG_STAT_ANSWERED = 4,
      MSG_STAT_RECENT = 8,
      MSG_STAT_SEARCHED = 0x10,
      MSG_STAT_FLAGGED = 0x40,
      /// Reported by a message itself (not the listing), so that a copy keeps it.
      MSG_STAT_DRAFT = 0x80
   };

   /// What a Sequence holds.
   enum SequenceKind
   {
      SEQ_UID = 0,
      SEQ_MSGNO = 1
   };

   /// How a folder is opened; HalfOpen reaches the server and selects nothing.
   /// Weakest to strongest: HalfOpen, ReadOnly, Normal.
   enum OpenMode
   {
      Normal = 0,
      ReadOnly = 1,
      HalfOpen = 2
   };

   /// Flags of SearchByFlag() and SearchMessages().
   enum
   {
      SEARCH_SET = 0,
      SEARCH_UNSET = 1,
      SEARCH_UNDELETED = 2,
      SEARCH_UID = 4,
      SEARCH_MSGNO = 0
   };

   /// Flags of DeleteOrTrashMessages() and DeleteMessages().
   enum
   {
      DELETE_ALLOW_TRASH = 0,
      DELETE_NO_TRASH = 1,
      DELETE_NO_EXPUNGE = 0,
      DELETE_EXPUNGE = 1
   };

   /// How a reply is addressed; REPLY uses the configured default kind.
   enum ReplyKind
   {
      REPLY_SENDER,
      REPLY_ALL,
      REPLY_LIST,
      FOLLOWUP_TO_NEWSGROUP,
      REPLY
   };

   /// What replies and forwards are made with.
   struct Params
   {
      explicit Params(int kind_ = REPLY) : kind(kind_) { }
      Params(const wxString& templ, int kind_) : kind(kind_), templateName(templ) { }

      int kind;
      wxString templateName;              // empty: the configured template
      MessageView *messageView = nullptr; // the view the command came from
   };

   // ------------------------------------------------------------------------
   // the interface of an opened folder
   // ------------------------------------------------------------------------

   virtual void Close(bool linger = true) = 0;
   /// Closes as Close(false) does, leaving a local file as it was found: what
   /// the library gave its messages meanwhile (UIDs, flags) is not written. For
   /// an open the user cancelled.
   virtual void CloseUnchanged() { Close(false); }
   virtual bool Suspend() = 0;
   /// Reopens a suspended folder; false when it could not be reopened.
   virtual bool Resume() = 0;
   virtual void ListFolders(ASMailFolder *asmf, const wxString& pattern,
                            bool subscribedOnly, const wxString& reference,
                            UserData ud, Ticket ticket) = 0;

   virtual bool IsOpened() const = 0;
   virtual bool IsReadOnly() const = 0;
   virtual bool CanSetFlag(int flag) const = 0;
   /// The folder's full name in the folder tree.
   virtual wxString GetName() const = 0;
   virtual ZFolderType GetType() const = 0;
   virtual int GetFlags() const = 0;
   /// The folder's profile, no reference added.
   virtual Profile *GetProfile() const = 0;
   virtual bool IsInCriticalSection() const = 0;
   virtual ServerInfoEntry *CreateServerInfo(const ZFolder *folder) const = 0;
   virtual char GetFolderDelimiter() const = 0;
   virtual bool NeedsNetwork() const;

   virtual HeaderInfoList *GetHeaders() const = 0;
   virtual size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) = 0;
   virtual MsgnoType GetMessageCount() const = 0;
   virtual unsigned long CountNewMessages() const = 0;
   virtual unsigned long CountRecentMessages() const = 0;
   virtual unsigned long CountUnseenMessages() const = 0;
   virtual unsigned long CountDeletedMessages() const = 0;
   virtual bool CountAllMessages(MailFolderStatus *status) const = 0;
   /// While held (the calls nest), counting the folder when its counts are not
   /// known yet only notes the wish and fails; the last release counts then, so
   /// that the searches of the whole folder come after what a window shows first.
   virtual void HoldCounts() { }
   virtual void ReleaseCounts() { }
   virtual MsgnoType GetMsgnoFromUID(UIdType uid) const = 0;
   virtual bool Ping() = 0;
   virtual void Checkpoint() = 0;

   virtual Message *GetMessage(UIdType uid) const = 0;
   virtual bool DeleteMessage(UIdType uid) = 0;
   virtual bool UnDeleteMessage(UIdType uid) = 0;
   virtual bool SetMessageFlag(UIdType uid, int flag, bool set) = 0;
   virtual bool SetSequenceFlag(SequenceKind kind, const Sequence& seq,
                                int flag, bool set) = 0;
   virtual bool AppendMessage(const wxString& text) = 0;
   virtual bool AppendMessage(const Message& msg) = 0;
   /// A message the program wrote itself (sent mail, a draft, the outbox),
   /// stored as already seen: it is no new mail.
   virtual bool AppendOwnMessage(const wxString& text);
   virtual void ExpungeMessages() = 0;
   /// Removes those of the named messages (UIDs) that are marked deleted, and
   /// no other; false when they could not be removed.
   virtual bool ExpungeSelected(const UIdArray& uids);
   virtual UIdArray *SearchByFlag(MessageStatus flag,
                                  int flags = SEARCH_SET | SEARCH_UNDELETED,
                                  MsgnoType last = 0) const = 0;
   /// No message numbered below the one returned is unseen, as the server said
   /// when the folder was selected (kept in step with the changes since): the
   /// first unread can then be found among a few messages rather than by a
   /// search of the whole folder. 0 when nothing was said, or when that search
   /// costs the server nothing.
   virtual MsgnoType GetFirstUnseenBound() const { return 0; }
   virtual UIdArray *SearchMessages(const SearchCriterium *crit,
                                    int flags = SEARCH_UID) = 0;
   virtual bool SaveMessages(const UIdArray *selections, const wxString& folderName) = 0;
   virtual bool SaveMessages(const UIdArray *selections, ZFolder *folder) = 0;
   virtual bool SaveMessagesToFile(const UIdArray *selections, const wxString& fileName,
                                   wxWindow *parent = nullptr) = 0;
   virtual bool DeleteOrTrashMessages(const UIdArray *selections, int flags = 0) = 0;
   virtual bool DeleteMessages(const UIdArray *selections, int flags = 0) = 0;
   virtual bool UnDeleteMessages(const UIdArray *selections) = 0;
   virtual void ReplyMessages(const UIdArray *selections, const Params& params,
                              wxWindow *parent = nullptr) = 0;
   virtual void ForwardMessages(const UIdArray *selections, const Params& params,
                                wxWindow *parent = nullptr) = 0;
   virtual bool SortMessages(MsgnoType *result, const SortParams& params) = 0;
   virtual bool ThreadMessages(const ThreadParams& params, ThreadData *data) = 0;

   virtual bool Lock() const = 0;
   virtual void UnLock() const = 0;
   /// Whether an operation under way holds the folder's lock.
   virtual bool IsLocked() const = 0;

   virtual bool ProcessNewMail(UIdArray& uidsNew, const ZFolder *folder) = 0;
   virtual int ApplyFilterRules(const UIdArray& uids) = 0;
   /// Sets the frame for this folder's messages and returns the previous one.
   virtual wxFrame *SetInteractiveFrame(wxFrame *frame) = 0;
   virtual wxFrame *GetInteractiveFrame() const = 0;
   virtual void RequestUpdate() = 0;
   virtual void SuspendUpdates() = 0;
   virtual void ResumeUpdates() = 0;

   // ------------------------------------------------------------------------
   // non-virtual helpers
   // ------------------------------------------------------------------------

   bool SetSequenceFlag(const Sequence& seq, int flag, bool set = true)
      { return SetSequenceFlag(SEQ_UID, seq, flag, set); }
   /// The flag of every message of the array (UIDs).
   bool SetFlag(const UIdArray *selections, int flag, bool set = true);
   /// The flag of every message of the folder.
   bool SetFlagForAll(int flag, bool set = true);
   bool IsEmpty() const { return GetMessageCount() == 0; }
   const char *GetClassName() const { return "MailFolder"; }

   // ------------------------------------------------------------------------
   // static operations on configured folders
   // ------------------------------------------------------------------------

   /// Initialises the mail layer once; false leaves it to be tried again.
   static bool Init();
   static void CleanUp();

   /// The opened folder with a reference for the caller, or null.
   static MailFolder *OpenFolder(const ZFolder *folder, OpenMode mode = Normal,
                                 wxFrame *frame = nullptr);
   static MailFolder *HalfOpenFolder(const ZFolder *folder, wxFrame *frame = nullptr)
      { return OpenFolder(folder, HalfOpen, frame); }
   /// Opens again with the login and password the user typed after the server
   /// refused the others; on success the user is asked whether to keep them.
   static MailFolder *OpenFolderWithLogin(const ZFolder *folder, OpenMode mode,
                                          wxFrame *frame, const wxString& login,
                                          const wxString& password);
   static bool CloseFolder(const ZFolder *folder, bool linger = true);
   /// Closes every opened folder; their configured folders are appended to the
   /// list (with the reference the caller releases) when one is given.
   static int CloseAll(ZFolderList *closed = nullptr);
   static MailFolder *GetOpenedFolderFor(const ZFolder *folder);
   static bool CheckFolder(const ZFolder *folder, wxFrame *frame = nullptr);
   static bool PingAllOpened(wxFrame *frame = nullptr);
   /// False when a folder is in a critical section; their names are added to the text.
   static bool CanExit(wxString *names);
   static char GetFolderDelimiter(const ZFolder *folder);
   static bool DeleteFolder(const ZFolder *folder);
   static bool Rename(const ZFolder *folder, const wxString& newName);
   static long ClearFolder(const ZFolder *folder);
   /// Subscribes to (or unsubscribes from) the mailbox on the server.
   static bool Subscribe(const wxString& server, ZFolderType type,
                         const wxString& mailbox, bool subscribe = true);

   /// Completes the login data of a folder; false means it must not be opened.
   static bool GetAuthInfoForFolder(const ZFolder *folder, wxString& login,
                                    wxString& password, wxFrame *frame = nullptr,
                                    bool *entered = nullptr);
   /// Offers to remember a password the user typed for an opened folder.
   static void ProposeSavePassword(MailFolder *mf, ZFolder *folder,
                                   const wxString& login, const wxString& password);

   /// The composer prepared to answer (or forward) the message, or null; the
   /// application's profile when none is given. A composer passed in gets the
   /// recipients, subject and headers in place of a new one.
   static Composer *ReplyMessage(Message *msg, const Params& params,
                                 Profile *profile = nullptr, wxWindow *parent = nullptr,
                                 Composer *composer = nullptr);
   static Composer *ForwardMessage(Message *msg, const Params& params,
                                   Profile *profile = nullptr, wxWindow *parent = nullptr,
                                   Composer *composer = nullptr);
   /// Appends one raw message to the file (created when missing) in mbox form.
   static bool SaveMessageAsMBOX(const wxString& filename, const void *data, size_t len);
   /// The same for a message held as text (a byte per character).
   static bool SaveMessageAsMBOX(const wxString& filename, const wxString& text);

   /// The name without a trailing ".messages".
   static wxString GetLogicalMailboxName(const wxString& name);
   /// The process-wide ring of recent mail log lines.
   static ZLogCircle& GetLogCircle();

   /// The mailbox specification that opens the folder; empty when it has none.
   static wxString GetImapSpec(const ZFolder *folder, const wxString& login = wxString());
   /// The c-client mailbox name that would open the folder if its path were that one,
   /// resolved the way the folder's own path is.
   static wxString GetImapSpecAt(const ZFolder *folder, const wxString& path,
                                 const wxString& login = wxString());
   /// The folder name a specification of that type names.
   static bool SpecToFolderName(const wxString& spec, ZFolderType type, wxString *name);

   /// The news spool directory, found once per run: the "NewsSpool" setting,
   /// which is then handed to c-client, else c-client's own; empty without either.
   static wxString InitializeNewsSpool();

   // MH folders
   /// The MH root directory (with a trailing "/"), found once per run; empty
   /// when MH folders cannot be used.
   static wxString InitializeMH();
   /// Whether the MH root is known and holds anything at all.
   static bool ExistsMH();
   /// Makes an absolute path below the MH root relative to it; a relative path
   /// stays as it is. False after an error message.
   static bool GetMHFolderName(wxString *path);
   /// Creates the "MH folders" group and, with allLevels, lists the MH folders
   /// below the root; false after an error message.
   static bool ImportFoldersMH(const wxString& root, bool allLevels = true);

protected:
   MailFolder() { }
};

/// Holds one reference to an opened folder.
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

// ----------------------------------------------------------------------------
// folder-type predicates
// ----------------------------------------------------------------------------

bool CanOpenFolder(ZFolderType type, int flags);
bool CanSaveToFolderType(ZFolderType type);
bool CanDeleteMessagesInFolder(ZFolderType type);
/// The output receives the type of subfolders (ZF_ILLEGAL: any) only when true.
bool CanHaveSubfolders(ZFolderType type, int flags, ZFolderType *subtype = nullptr);

// ----------------------------------------------------------------------------
// mailbox specification helpers
// ----------------------------------------------------------------------------

/// "{server...}" of a network specification, empty for any other.
wxString GetServerFromImapSpec(const wxString& spec);
/// The mailbox part of a specification.
wxString GetNameFromImapSpec(const wxString& spec);
/// The file name of a local folder of that type.
wxString strutil_expandfoldername(const wxString& name, ZFolderType type);

#endif // MAILFOLDER_H
