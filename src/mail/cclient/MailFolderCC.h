// The c-client folder: every configured folder that is not virtual (the system
// inbox, local mailbox files, POP3, IMAP and NNTP) opens as a MailFolderCC around
// one c-client stream. Also the server entries that keep IMAP and NNTP connections
// open for reuse, and the cleaner of streams closed while offline.
//
// Private to the mail layer: only src/mail and the tests include it.
#ifndef MAIL_MAILFOLDERCC_H
#define MAIL_MAILFOLDERCC_H

#include "mail/MailFolderCmn.h"
#include "mail/ServerInfo.h"

#include <wx/longlong.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

// c-client's types, without its headers
struct mail_stream;
struct net_mailbox;
struct mbx_status;
struct message_cache;
struct mail_envelope;
class HeaderInfo;
namespace LocalMailboxCC { class AppendGuard; }

/// The status bits (MailFolder::MessageStatus) of a message's c-client flags.
int GetMsgStatus(const message_cache *elt);
/// What a copy of the message is found by in another folder: its Message-ID,
/// or for one without a digest of what its envelope says.
std::string CopyIdOfEnvelope(const mail_envelope *env);

class MailFolderCC : public MailFolderCmn
{
public:
   /// The "cclient" driver's open entry: the opened folder with one reference for
   /// the caller, or null (the application's last error then tells why: 2 failed,
   /// 3 only holds other folders, -1 cancelled).
   static MailFolder *OpenFolder(const ZFolder *folder, const wxString& login,
                                 const wxString& password, OpenMode mode, wxFrame *frame);

   /// Creates the mailbox when the folder asks for it ("TryCreate"); the opened
   /// stream goes to *stream when given, else it is closed again. False when no
   /// usable mailbox could be had.
   static bool CreateIfNeeded(const ZFolder *folder, wxFrame *frame,
                              mail_stream **stream);

   // the driver's entry points for folders that need not be open; the status
   // check and the mailbox operations come with the operations on closed folders
   static bool CheckStatus(const ZFolder *folder);
   static bool DeleteFolder(const ZFolder *folder);
   static bool Rename(const ZFolder *folder, const wxString& newName);
   static long ClearFolder(const ZFolder *folder);

   /// The opened folder of a stream, else the one opening on this thread, or null;
   /// no reference is taken.
   static MailFolderCC *LookupObject(const mail_stream *stream);

   /// The login data of c-client's next login on this thread.
   static void SetLoginData(const wxString& login, const wxString& password,
                            const wxString& server);

   // the folder-level handlers of c-client's callbacks
   static void mm_log(const wxString& text, long level, MailFolderCC *folder = nullptr);
   static void mm_dlog(const wxString& text);
   static void mm_notify(mail_stream *stream, const wxString& text, long level);
   static void mm_status(mail_stream *stream, const wxString& mailbox,
                         const mbx_status *status);
   static void mm_fatal(const wxString& text);

   /// c-client's news spool directory, empty without one.
   static wxString GetNewsSpool();

   /// Around reading size bytes of a message from the server: the progress of
   /// the read is shown when it is big or slow ("MsgProgressMinSize",
   /// "MsgProgressDelay"); nothing for local folders.
   void StartReading(unsigned long size);
   static void EndReading();
   /// c-client's read progress callback (SET_READPROGRESS), set up with c-client.
   static void InstallReadProgress();

   // ------------------------------------------------------------------------
   // the opened folder
   // ------------------------------------------------------------------------

   bool Open(OpenMode mode);
   void Close(bool linger = true) override;
   void CloseUnchanged() override;
   bool Suspend() override;
   bool Resume() override;

   /// Gives up the connection: the stream is forgotten, the folder closed and
   /// the closed event queued.
   void ForceClose();

   /// Creates the missing mailbox file of a local folder in its format.
   bool CreateFileFolder();

   /// True with a stream; otherwise reports the lost connection.
   bool CheckConnection() const;
   bool PingOpenedFolder();

   mail_stream *GetStream() const { return m_MailStream; }
   const wxString& GetImapSpec() const { return m_ImapSpec; }
   const ZFolder *GetZFolder() const { return m_folder; }

   // set by c-client's critical-section callbacks
   void SetInCritical(bool in) { m_InCritical = in; }

   // hooks of the new-mail and flag notifications, which the event reflector
   // calls outside c-client's callbacks
   void OnNewMail();
   void OnMsgStatusChanged();

   // the collection record's keys: UIDs under the UID validity, the keys of
   // the POP3 flags cache
   bool GetCollectKeys(const UIdArray& uids, std::vector<std::string> *keys,
                       std::string *validity) override;
   std::map<std::string, UIdType> FindCollectKeys(const std::vector<std::string>& keys) override;
   bool GetMessageIds(const UIdArray& uids, std::vector<std::string> *ids) override;
   std::string GetCopyMark() override;
   std::map<std::string, size_t> FindCopiesSince(const std::string& mark,
                                                 const std::set<std::string>& ids) override;
   bool BeginAppendBatch(const std::string& commitFile, const std::string& token) override;
   void EndAppendBatch() override;
   bool BeginCopyRecord(const std::vector<std::string>& ids) override;
   void NoteCopyIndex(size_t index) override;
   void EndCopyRecord() override;
   /// Takes out of this folder what a copy that a kill cut off had appended to
   /// it, as the copy's record says; false when that is left for later.
   bool RepairInterruptedCopy();

   // what c-client's message callbacks report, inside its calls
   void HandleMailExists(mail_stream *stream, MsgnoType count);
   void HandleMailExpunge(MsgnoType msgno);
   void HandleMsgFlags(MsgnoType msgno);
   /// The kept unseen and flagged sets follow a message's flags as c-client has
   /// them now, and an expunge; called whether or not the folder's events are on.
   void NoteFlagsOf(MsgnoType msgno);
   void NoteExpunged(MsgnoType msgno);
   /// An untagged answer's text (c-client's notification) while the folder's
   /// mailbox is selected: "[UNSEEN n]" names its first unseen message.
   void NoteSelectAnswer(const wxString& text);
   /// A message found by the search under way.
   void AddSearchResult(unsigned long n);
   /// Whether the last search found the message although c-client keeps no
   /// mark of it (see AddSearchResult()).
   bool IsMarkedBySearch(MsgnoType msgno) const
      { return msgno >= 1 && msgno <= m_marksWithoutEntry.size() &&
               m_marksWithoutEntry[msgno - 1]; }

   /// The highest UID already treated as new mail; UID_ILLEGAL for none.
   UIdType GetLastNewUId() const { return m_LastNewUId; }

   /// Fills the status with the folder's counts as the server reports them;
   /// true when all three counts came.
   static bool DoCheckStatus(const ZFolder *folder, mbx_status *status);

   // MailFolder
   void ListFolders(ASMailFolder *asmf, const wxString& pattern, bool subscribedOnly,
                    const wxString& reference, UserData ud, Ticket ticket) override;
   bool IsOpened() const override { return m_MailStream != nullptr; }
   bool IsReadOnly() const override;
   bool CanSetFlag(int flag) const override;
   wxString GetName() const override;
   ZFolderType GetType() const override;
   int GetFlags() const override;
   Profile *GetProfile() const override { return m_Profile; }
   bool IsInCriticalSection() const override { return m_InCritical; }
   ServerInfoEntry *CreateServerInfo(const ZFolder *folder) const override;
   char GetFolderDelimiter() const override;
   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override;
   MsgnoType GetMessageCount() const override;
   unsigned long CountNewMessages() const override;
   unsigned long CountRecentMessages() const override;
   unsigned long CountUnseenMessages() const override;
   unsigned long CountDeletedMessages() const override;
   MsgnoType GetMsgnoFromUID(UIdType uid) const override;
   bool Ping() override;
   void Checkpoint() override;
   Message *GetMessage(UIdType uid) const override;
   bool SetMessageFlag(UIdType uid, int flag, bool set) override;
   bool SetSequenceFlag(SequenceKind kind, const Sequence& seq, int flag,
                        bool set) override;
   using MailFolder::SetSequenceFlag;
   bool AppendMessage(const wxString& text) override;
   bool AppendMessage(const Message& msg) override;
   bool AppendOwnMessage(const wxString& text) override;
   void ExpungeMessages() override;
   bool ExpungeSelected(const UIdArray& uids) override;
   UIdArray *SearchByFlag(MessageStatus flag, int flags = SEARCH_SET | SEARCH_UNDELETED,
                          MsgnoType last = 0) const override;
   MsgnoType GetFirstUnseenBound() const override;
   UIdArray *SearchMessages(const SearchCriterium *crit, int flags = SEARCH_UID) override;
   /// Copies on the server when both folders are on one IMAP server, else appends.
   bool SaveMessages(const UIdArray *selections, ZFolder *folder) override;
   using MailFolderCmn::SaveMessages;
   bool SortMessages(MsgnoType *result, const SortParams& params) override;
   bool ThreadMessages(const ThreadParams& params, ThreadData *data) override;

   /// Makes the open folder notice what was appended to it.
   void UpdateAfterAppend();
   /// The opened folder of the configured one with a reference, or null.
   static MailFolderCC *FindOpened(const ZFolder *folder);
   bool Lock() const override;
   void UnLock() const override;
   bool IsLocked() const override { return m_lock > 0 || m_newMailLock; }

   // MailFolderCmn
   bool DoCountMessages(MailFolderStatus *status) const override;
   void ReadConfig(CommonFolderOptions& config) override;

   /// The timeouts handed to c-client (tests and traces).
   struct Timeouts
   {
      long open, read, writeTimeout, close, rsh, ssh;
   };
   const Timeouts& GetTimeouts() const { return m_timeouts; }

protected:
   MailFolderCC(const ZFolder *folder, wxFrame *frame);
   ~MailFolderCC() override;

private:
   /// Appends the message text with the IMAP flags (null: none).
   bool AppendText(const wxString& text, char *flags);
   /// Reads the connection settings and hands them to c-client.
   void ReadTimeouts();
   /// Whether LIST calls the folder's mailbox \Noselect, over a half-open stream.
   bool IsNoSelect(mail_stream *stream) const;
   /// The folder looked at without changing it, its new mail recorded for
   /// the collection: the stream for the open that follows.
   mail_stream *RecordNewBeforeSelect(mail_stream *kept);
   /// Runs the search program (c-client's SEARCHPGM, freed here) with its words
   /// in the charset (null: US-ASCII): UIDs with SEARCH_UID, else msgnos; null
   /// when the search failed.
   /// With count given, the messages found are only counted there: the array
   /// returned stays empty.
   UIdArray *DoSearch(void *program, int kind, const char *charset = nullptr,
                      unsigned long *count = nullptr) const;
   UIdArray *SearchByFlag(MessageStatus flag, int flags, MsgnoType last,
                          unsigned long *count) const;
   /// How many messages SearchByFlag() would find, without their list.
   unsigned long CountByFlag(MessageStatus flag, int flags) const;

   // The unseen, the flagged and the new (recent and unseen) messages that are
   // not deleted, by msgno, as the views and the counts ask for them at every
   // step: found once per open (one search each),
   // then kept current from the flag, expunge and exists notifications; messages
   // that arrived since are searched for by their range alone.
   struct FlagSet
   {
      bool valid = false;
      const mail_stream *stream = nullptr;
      unsigned long uidValidity = 0;
      MsgnoType known = 0;               // messages 1..known are covered
      unsigned long uidLast = 0, recent = 0;   // the stream's when first found
      std::vector<MsgnoType> msgnos;     // ascending
   };
   enum { FlagSet_Unseen, FlagSet_Flagged, FlagSet_New, FlagSet_Max };
   /// Which set serves the search, or -1.
   static int FlagSetFor(MessageStatus flag, int flags, MsgnoType last);
   /// The set brought up to date, or null when the server could not be asked.
   const FlagSet *UpToDateFlagSet(int which) const;
   /// The new set of the whole folder from the unseen one and the recent
   /// count; false when the server could not be asked.
   bool DeriveNewSet(FlagSet& set) const;
   /// The UIDs of the messages, ascending; null when the server could not be
   /// asked.
   UIdArray *UIdsOf(const std::vector<MsgnoType>& msgnos) const;
   void ForgetFlagSets();
   /// Whether the sets found on the stream before it selected the mailbox
   /// again describe it still: no message came or went, the same are recent.
   bool FlagSetsStillHold() const;
   bool m_examinedSets = false;
   mutable FlagSet m_flagSets[FlagSet_Max];
   // the first unseen message the last select named (0: none named), moved
   // with the flags and expunges since; only the select's own answers set it
   MsgnoType m_firstUnseen = 0;
   bool m_selecting = false;

   ZFolder *m_folder;
   wxString m_ImapSpec;
   Profile *m_Profile;
   wxString m_login, m_password;
   mail_stream *m_MailStream = nullptr;

   MsgnoType m_nMessages = 0;
   UIdType m_LastUId = UID_ILLEGAL;
   UIdType m_LastNewUId = UID_ILLEGAL;
   unsigned long m_uidValidity = 0;

   bool m_InCritical = false;
   mutable int m_lock = 0;
   bool m_newMailLock = false;
   mutable UIdArray *m_SearchMessagesFound = nullptr;
   // a search that only counts what it finds counts here
   mutable unsigned long *m_searchCount = nullptr;
   // A search on the server that finds most of a large folder would leave
   // c-client an entry for each message found, holding nothing but the mark:
   // those entries go again as they come, their marks kept here by msgno.
   mutable bool m_dropBareEntries = false;
   mutable std::vector<bool> m_marksWithoutEntry;
   long m_lookAhead = 0;
   Timeouts m_timeouts = { 30, 90, 90, 60, 0, 0 };
   bool m_shellsIgnored = false;
   mutable char m_chDelimiter = char(0xff);

   // a local mailbox file: its name, its size when c-client last looked at it,
   // and whether the next ping may make c-client write new UIDs into it
   std::string m_localFile;
   long long m_localSize = -1;
   // the batch of appends under way (see BeginAppendBatch())
   std::unique_ptr<LocalMailboxCC::AppendGuard> m_appendBatch;
   int m_appendBatchDepth = 0;
   // the copy into this folder under way (see BeginCopyRecord()): the place
   // of its next message, and whether a repair of a cut-off one is under way
   bool m_copyRecorded = false;
   size_t m_copyIndex = 0;
   bool m_repairingCopy = false;
   // the record's file, open for the lines of each append, and the line that
   // waits to go with the next one
   int m_copyRecordFd = -1;
   std::string m_copyLines;
   /// The copy's record, before and after each of its appends.
   bool NoteCopySent(int status);
   void NoteCopyAppended();
   // whether this session looked at the record of a cut-off collection
   bool m_collectResumed = false;
   bool m_localPingGuard = false;
   // the close under way leaves the local file as it was
   bool m_closeUnchanged = false;
   /// Notes the local file of the stream just opened.
   void NoteLocalFile();
   /// Notes the file's size after c-client may have written it.
   void NoteLocalSize();
   /// Pings the stream; a local file that c-client may write meanwhile (new
   /// UIDs) is kept safe.
   bool PingStream();
};

// ----------------------------------------------------------------------------
// kept server connections
// ----------------------------------------------------------------------------

/// Whether the IMAP server of the stream announced the threading algorithm.
bool MailStreamHasThreader(struct mail_stream *stream, const char *name);

/// Whether a closed connection of the folder may be kept: IMAP and NNTP.
bool IsReusableFolder(const ZFolder *folder);

/// The folder's specification (without a login) parsed as a network mailbox.
bool GetFolderNetMailbox(const ZFolder *folder, net_mailbox *mb);

class ServerInfoEntryCC;

/// Keeps the stream in the entry, or closes it when there is none, the folder's
/// connections are not kept or the application is shutting down.
void CloseOrKeepStream(mail_stream *stream, const ZFolder *folder, ServerInfoEntryCC *entry);

/// Closes kept connections whose time is up.
class ConnCloseTimer;

class ServerInfoEntryCC : public ServerInfoEntry
{
public:
   explicit ServerInfoEntryCC(const ZFolder *folder);
   ~ServerInfoEntryCC() override;

   /// The folder's entry, created (and listed) by the opened folder when there
   /// is none.
   static ServerInfoEntryCC *GetOrCreate(const ZFolder *folder, MailFolder *mf);

   /// Keeps the stream open for "ConnCloseDelay" seconds of the folder.
   void KeepStream(mail_stream *stream, const ZFolder *folder);
   /// The oldest kept stream, still connected, or null.
   mail_stream *TakeStream();

   /// Closes the kept streams whose time is up; true when some remain.
   bool CheckTimeout() override;
   /// The same for every entry; stops the timer when nothing is kept any more.
   static void CheckTimeoutAll();

   bool IsSameAs(const ZFolder *folder) const override;

   size_t GetKeptCount() const { return m_streams.size(); }
   /// Deletes the timer (the clean-up).
   static void DeleteTimer();

private:
   // the network mailbox of the folder it was made for
   std::string m_host, m_user, m_service;
   unsigned long m_port = 0;
   bool m_anonymous = false;
   unsigned m_tlsFlags = 0;
   bool m_isNetwork = false;

   std::vector<mail_stream *> m_streams;
   std::vector<wxLongLong> m_expiry;
};

/// Streams of folders closed while offline, disposed of at exit.
class CCStreamCleaner
{
public:
   CCStreamCleaner() { }
   ~CCStreamCleaner();

   void Add(mail_stream *stream);
   size_t GetCount() const { return m_streams.size(); }

   static CCStreamCleaner *Get();

private:
   std::vector<mail_stream *> m_streams;

   CCStreamCleaner(const CCStreamCleaner&) = delete;
   CCStreamCleaner& operator=(const CCStreamCleaner&) = delete;
};

/// Whether the timer of kept connections runs, and its interval in seconds.
bool ConnCloseTimer_IsRunning(int *seconds = nullptr);

#endif // MAIL_MAILFOLDERCC_H
