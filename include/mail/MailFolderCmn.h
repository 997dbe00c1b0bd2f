// The part of every opened folder that does not depend on how its messages are
// stored: reference counting with a delayed close of idle folders, the common
// steps of closing and resuming, the keep-alive timer of a folder someone looks
// at, and re-reading the folder's settings when they change.
#ifndef MAIL_MAILFOLDERCMN_H
#define MAIL_MAILFOLDERCMN_H

#include "MailFolder.h"
#include "SortParams.h"
#include "ThreadParams.h"

#include <wx/longlong.h>
#include <wx/string.h>

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class wxTimer;
class ExpungeData;
class StatusChangeData;
class MailFolderKeepAliveTimer;
class MfCmnEventReceiver;
class FilterRule;
class Profile;

/// The settings every folder reads from its profile: how its listing is sorted
/// and threaded, and the keep-alive interval.
struct CommonFolderOptions
{
   SortParams m_SortParams;
   ThreadParams m_ThrParams;
   /// Seconds between keep-alive pings; 0 for none.
   int keepAliveInterval = 0;

   bool operator==(const CommonFolderOptions& other) const
   {
      return m_SortParams == other.m_SortParams && m_ThrParams == other.m_ThrParams &&
             keepAliveInterval == other.keepAliveInterval;
   }
   bool operator!=(const CommonFolderOptions& other) const { return !(*this == other); }
};

class MailFolderCmn : public MailFolder
{
public:
   // lifetime
   void IncRef() override;
   /// Hands an idle open folder to the closer when a close delay is configured,
   /// then drops the reference.
   bool DecRef() override;
   /// Drops a reference without looking at the closer.
   virtual bool RealDecRef();

   /// The common part of closing: leaves the pool, stops the keep-alive timer.
   void Close(bool linger = true) override;
   /// The common part of resuming: restarts the keep-alive timer.
   bool Resume() override;

   // settings and the interactive frame
   wxFrame *SetInteractiveFrame(wxFrame *frame) override;
   /// The frame, or null while the application is away.
   wxFrame *GetInteractiveFrame() const override;

   /// Reacts to a change of the folder's settings.
   virtual void OnOptionsChange(int kind);
   /// Fills the record from the folder's profile.
   virtual void ReadConfig(CommonFolderOptions& config);

   void UpdateConfig();
   void UpdateKeepAliveTimer();

   /// Forgets pending expunge data without sending anything.
   void DiscardExpungeData();

   /// The keep-alive timer or null (tests and traces).
   wxTimer *GetKeepAliveTimer() const;
   /// Whether the first interactive frame has been given.
   bool IsKeepAliveWanted() const { return m_keepAliveWanted; }
   const CommonFolderOptions& GetConfig() const { return m_config; }

   /// The listing, created on first use; a reference for the caller.
   HeaderInfoList *GetHeaders() const override;

   /// Sends the pending expunge report (401).
   void RequestUpdateAfterExpunge();
   /// Sends the pending message status report (403), adjusting the cached counts.
   void SendMsgStatusChangeEvent();
   /// What the views know: the message count at the last update request.
   unsigned long GetMsgCountLastUpdate() const { return m_msgCountLastUpdate; }

   // the message operations every backend gets from its own primitives
   bool CountAllMessages(MailFolderStatus *status) const override;
   void HoldCounts() override;
   void ReleaseCounts() override;
   bool DeleteMessage(UIdType uid) override;
   bool UnDeleteMessage(UIdType uid) override;
   UIdArray *SearchMessages(const SearchCriterium *crit, int flags = SEARCH_UID) override;
   bool SaveMessages(const UIdArray *selections, const wxString& folderName) override;
   bool SaveMessages(const UIdArray *selections, ZFolder *folder) override;
   bool SaveMessagesToFile(const UIdArray *selections, const wxString& fileName,
                           wxWindow *parent = nullptr) override;
   bool DeleteOrTrashMessages(const UIdArray *selections, int flags = 0) override;
   bool DeleteMessages(const UIdArray *selections, int flags = 0) override;
   bool UnDeleteMessages(const UIdArray *selections) override;
   void ReplyMessages(const UIdArray *selections, const Params& params,
                      wxWindow *parent = nullptr) override;
   void ForwardMessages(const UIdArray *selections, const Params& params,
                        wxWindow *parent = nullptr) override;
   bool SortMessages(MsgnoType *result, const SortParams& params) override;
   bool ThreadMessages(const ThreadParams& params, ThreadData *data) override;
   bool ProcessNewMail(UIdArray& uidsNew, const ZFolder *folder) override;
   int ApplyFilterRules(const UIdArray& uids) override;
   void RequestUpdate() override;
   void SuspendUpdates() override;
   void ResumeUpdates() override;
   /// Whether update requests are being held back.
   bool AreUpdatesSuspended() const { return m_suspendUpdates > 0; }

   /// Counts the folder's messages into the record.
   virtual bool DoCountMessages(MailFolderStatus *status) const = 0;

   /// "FolderProgressThreshold" of the profile, its default without one.
   static long GetFolderProgressThreshold(const Profile *profile);
   /// The status criterion's order: deleted first, then by score.
   static int CompareStatus(int statusA, int statusB);

   /// Fetches the headers of the last count messages in one request.
   void CacheLastMessages(MsgnoType count);

   // the new-mail road: filter, collect, report
   static bool ProcessClosedFolderNewMail(const ZFolder *folder, unsigned long count);
   static bool DoProcessNewMail(const ZFolder *folder, MailFolder *mf, UIdArray *uidsNew,
                                MsgnoType count, MailFolder *mfNew);
   bool FilterNewMail(FilterRule *rule, UIdArray& uidsNew);
   bool CollectNewMail(UIdArray& uidsNew, const wxString& newMailFolder);
   static void ReportNewMail(const ZFolder *folder, const UIdArray *uidsNew,
                             MsgnoType count, MailFolder *mf);

   // what a collection cut off by a kill left to do, found in its record
   /// Deletes the messages an earlier collection copied and did not delete
   /// (done: they are not new); the ones it chose and did not copy come back
   /// (pending), to be collected now. Only folders that collect, with a
   /// record, do anything.
   void ResumeCollection(UIdArray& pending, UIdArray& done);
   /// What the record keeps when the folder's session ends (its lines, none
   /// to remove it): the messages still there that were chosen and not
   /// copied. False without a record.
   bool KeptOfCollectionRecord(std::vector<std::vector<std::string>> *kept);
   /// Records messages found new, which only this session sees as new once
   /// it opened the folder (\Recent), to be taken as new by the next start
   /// should this one be killed before their road ends. False after
   /// reporting the failure.
   bool RecordNewMail(const UIdArray& uids);
   /// The new mail found went its road: those messages are no longer new to
   /// a next start, except for what the collection recorded.
   void ForgetRecordedNewMail();
   /// The name of the folder's collection record.
   static wxString CollectRecordName(const wxString& folderName);

   // the keys of messages to collect, which the record names
   /// The key of each of the messages and the folder's validity; false where
   /// the folder has no keys that last from one session to the next.
   virtual bool GetCollectKeys(const UIdArray& uids, std::vector<std::string> *keys,
                               std::string *validity);
   /// The messages now present of these keys, by key.
   virtual std::map<std::string, UIdType> FindCollectKeys(const std::vector<std::string>& keys);

   // the copies a kill cut off before they were recorded (targets on a server)
   /// What a copy of each of the messages is found by: its Message-ID, or
   /// for one without something else its copy keeps (empty where the folder
   /// has nothing); false where they can't be read.
   virtual bool GetMessageIds(const UIdArray& uids, std::vector<std::string> *ids);
   /// Where the messages that come into this folder from now on begin (empty
   /// where the folder can't tell).
   virtual std::string GetCopyMark();
   /// How many messages of each of these (as GetMessageIds() gives them) the
   /// folder holds that came after the mark (all of the folder's for a mark it
   /// can't read or an outdated one).
   virtual std::map<std::string, size_t> FindCopiesSince(const std::string& mark,
                                                         const std::set<std::string>& ids);

   // a copy into a folder on a server, which a kill can leave half made
   /// The copies about to be appended to this folder, in their order, by
   /// what each is found by (as GetMessageIds() gives it, empty for nothing).
   /// Until EndCopyRecord() a kill leaves a record by which the next start,
   /// or the next open of this folder, takes out again what the copy had
   /// appended. False when the record can't be kept: nothing may be appended
   /// then.
   virtual bool BeginCopyRecord(const std::vector<std::string>& ids);
   /// The next append is the copy of the message at this place in the list.
   virtual void NoteCopyIndex(size_t index);
   virtual void EndCopyRecord();
   /// The name of the record of a copy into the folder of this full name.
   static wxString CopyRecordName(const wxString& folderName);
   /// Opens each folder a cut-off copy left a record of, which takes out what
   /// the copy had appended (at the start).
   static void RepairInterruptedCopies();
   /// Whether copies into server folders are recorded (they are unless a
   /// benchmark measuring what the record costs turns it off).
   static void SetCopyRecordsForTesting(bool on);

   // appends that stay or go together after a kill (local mailbox files)
   /// The appends to this folder until EndAppendBatch(): after a kill a next
   /// open cuts them all off, unless commitFile then holds "commit TOKEN". A
   /// batch begun within one, with no commit file, joins the outer one.
   virtual bool BeginAppendBatch(const std::string& commitFile, const std::string& token);
   virtual void EndAppendBatch();

   /// What the next copy by SaveMessages() does once its messages are in the
   /// target: told which were saved, it records them before the batch ends.
   struct SaveCommit
   {
      std::string file, token;
      std::function<bool(const UIdArray& saved)> commit;
      bool done = false;
   };
   void SetSaveCommit(SaveCommit *commit) { m_saveCommit = commit; }

protected:
   MailFolderCmn();
   ~MailFolderCmn() override;

   CommonFolderOptions m_config;
   ExpungeData *m_expungeData = nullptr;
   StatusChangeData *m_statusChangeData = nullptr;
   unsigned long m_msgCountLastUpdate = 0;
   mutable HeaderInfoList *m_headers = nullptr;

private:
   MailFolderKeepAliveTimer *m_keepAliveTimer = nullptr;
   bool m_keepAliveWanted = false;
   MfCmnEventReceiver *m_receiver = nullptr;
   int m_suspendUpdates = 0;
   int m_countsHeld = 0;
   mutable bool m_countsWanted = false;
   wxFrame *m_frame = nullptr;
   SaveCommit *m_saveCommit = nullptr;

   friend class MailFolderKeepAliveTimer;
};

// ----------------------------------------------------------------------------
// the closer of idle folders
// ----------------------------------------------------------------------------

class MfCloseTimer;

/// Keeps folders open for a while after their last user let go of them.
class MfCloser : public ZObject
{
public:
   /// The check interval is "FolderCloseDelay" of the application's profile.
   MfCloser();
   /// Stops the timer and releases every folder still held.
   ~MfCloser() override;

   /// Holds the folder for delay seconds (INT_MAX: until the clean-up).
   void Add(MailFolderCmn *mf, int delay);
   void RestartTimer();
   /// Releases the folders whose time has come.
   void OnTimer();
   /// The same at a given time (seconds since the epoch).
   void OnTimerAt(wxLongLong now);
   bool HasFolder(const MailFolder *mf) const;

   /// Seconds between checks, 0 while none are wanted (tests and traces).
   int GetInterval() const { return m_interval; }
   bool IsTimerRunning() const;
   size_t GetCount() const { return m_entries.size(); }

   /// The process-wide closer, null outside MailFolder::Init/CleanUp.
   static MfCloser *Get();

private:
   struct Entry;

   std::list<Entry *> m_entries;
   MfCloseTimer *m_timer;
   int m_interval;

   MfCloser(const MfCloser&) = delete;
   MfCloser& operator=(const MfCloser&) = delete;
};

#endif // MAIL_MAILFOLDERCMN_H
