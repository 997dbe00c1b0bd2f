// Change notifications: payloads, receivers and the process-wide event queue.
#ifndef ZEVENT_H
#define ZEVENT_H

#include "ZObject.h"

#include <wx/string.h>

class MailFolder;
class Profile;
class ASMailFolderResult;
class ExpungeData;
class StatusChangeData;
class ZFolderRestoreRecord;

/// Event ids.
enum ZEventId
{
   ZEventId_FolderRestoreInter = -1,
   ZEventId_FolderTreeChange = 200,
   ZEventId_FolderUpdate = 400,
   ZEventId_FolderExpunge = 401,
   ZEventId_FolderClosed = 402,
   ZEventId_MsgStatus = 403,
   ZEventId_FolderStatus = 404,
   ZEventId_ASFolderResult = 800,
   ZEventId_OptionsChange = 801,
   ZEventId_NewADB = 802,
   ZEventId_MainFrameClose = 1000,
   ZEventId_FolderOnNewMail = 1100,
   ZEventId_FolderOnMsgStatus = 1101
};

/// Base of every payload; created with new by the sender, deleted by the manager.
class ZEventData : public ZObject
{
public:
   explicit ZEventData(int id) : m_id(id) { }
   int GetId() const { return m_id; }

private:
   int m_id;
};

/// A payload carrying a folder, of which it holds a reference of its own.
class ZEventWithFolderData : public ZEventData
{
public:
   ZEventWithFolderData(int id, MailFolder *folder);
   ~ZEventWithFolderData() override;

   /// The folder, no new reference.
   MailFolder *GetFolder() const { return m_folder; }

private:
   MailFolder *m_folder;
};

class ZEventFolderUpdateData : public ZEventWithFolderData
{
public:
   explicit ZEventFolderUpdateData(MailFolder *f)
      : ZEventWithFolderData(ZEventId_FolderUpdate, f) { }
};

class ZEventFolderClosedData : public ZEventWithFolderData
{
public:
   explicit ZEventFolderClosedData(MailFolder *f)
      : ZEventWithFolderData(ZEventId_FolderClosed, f) { }
};

class ZEventFolderOnNewMailData : public ZEventWithFolderData
{
public:
   explicit ZEventFolderOnNewMailData(MailFolder *f)
      : ZEventWithFolderData(ZEventId_FolderOnNewMail, f) { }
};

class ZEventFolderOnMsgStatusData : public ZEventWithFolderData
{
public:
   explicit ZEventFolderOnMsgStatusData(MailFolder *f)
      : ZEventWithFolderData(ZEventId_FolderOnMsgStatus, f) { }
};

/// 401: the expunge details are owned and deleted with the event.
class ZEventFolderExpungeData : public ZEventWithFolderData
{
public:
   ZEventFolderExpungeData(MailFolder *f, ExpungeData *details);
   ~ZEventFolderExpungeData() override;
   ExpungeData *GetDetails() const { return m_details; }

private:
   ExpungeData *m_details;
};

/// 403: the status-change details are owned and deleted with the event.
class ZEventMsgStatusData : public ZEventWithFolderData
{
public:
   ZEventMsgStatusData(MailFolder *f, StatusChangeData *details);
   ~ZEventMsgStatusData() override;
   StatusChangeData *GetDetails() const { return m_details; }

private:
   StatusChangeData *m_details;
};

/// 200: a change of the configured folder tree.
class ZEventFolderTreeChangeData : public ZEventData
{
public:
   enum ChangeKind
   {
      Create = 0,      // also sent for a folder moved or whose settings changed
      Delete = 1,
      Rename = 2,
      CreateUnder = 3  // subfolders were created below the folder
   };

   ZEventFolderTreeChangeData(const wxString& fullname, int kind,
                              const wxString& newname = wxString())
      : ZEventData(ZEventId_FolderTreeChange),
        m_fullname(fullname), m_kind(kind), m_newname(newname) { }

   const wxString& GetFolderFullName() const { return m_fullname; }
   int GetChangeKind() const { return m_kind; }
   const wxString& GetNewFolderName() const { return m_newname; }

private:
   wxString m_fullname;
   int m_kind;
   wxString m_newname;
};

/// 404: the cached status of a folder changed.
class ZEventFolderStatusData : public ZEventData
{
public:
   explicit ZEventFolderStatusData(const wxString& fullname)
      : ZEventData(ZEventId_FolderStatus), m_fullname(fullname) { }
   const wxString& GetFolderName() const { return m_fullname; }

private:
   wxString m_fullname;
};

/// 800: the result of a ticketed folder operation.
class ZEventASFolderResultData : public ZEventData
{
public:
   explicit ZEventASFolderResultData(ASMailFolderResult *result);
   ~ZEventASFolderResultData() override;

   /// The result with a new reference that the receiver releases.
   ASMailFolderResult *GetResult() const;

private:
   ASMailFolderResult *m_result;
};

/// 801: settings of a profile changed.
class ZEventOptionsChangeData : public ZEventData
{
public:
   enum ChangeKind { Apply = 1, Cancel = 2, Ok = 3 };

   ZEventOptionsChangeData(Profile *profile, int kind);
   ~ZEventOptionsChangeData() override;

   /// The profile, no new reference.
   Profile *GetProfile() const { return m_profile; }
   int GetChangeKind() const { return m_kind; }

private:
   Profile *m_profile;
   int m_kind;
};

/// 802: a new address book.
class ZEventNewADBData : public ZEventData
{
public:
   ZEventNewADBData(const wxString& adbname, const wxString& provname)
      : ZEventData(ZEventId_NewADB), m_adbname(adbname), m_provname(provname) { }
   const wxString& GetAdbName() const { return m_adbname; }
   const wxString& GetProviderName() const { return m_provname; }

private:
   wxString m_adbname, m_provname;
};

/// -1: nobody receives it; deleting it after dispatch restores a folder's
/// interactive frame through the owned record.
class ZEventFolderRestoreInterData : public ZEventData
{
public:
   explicit ZEventFolderRestoreInterData(ZFolderRestoreRecord *record);
   ~ZEventFolderRestoreInterData() override;

private:
   ZFolderRestoreRecord *m_record;
};

/// The receiver interface: false stops delivery of this event to later receivers.
class ZEventReceiver
{
public:
   virtual bool OnZEvent(ZEventData& event) = 0;
   virtual ~ZEventReceiver() { }
};

/// Static register, queue and dispatch of events, used from the GUI thread only.
class ZEventManager
{
public:
   typedef void *Handle;

   static Handle Register(ZEventReceiver& who, int id);
   /// Pairs of (id, Handle *) ended by the id -1.
   static bool RegisterAll(ZEventReceiver *who, ...);
   static bool Deregister(Handle handle);
   /// Addresses of Handle variables ended by nullptr; the variables are not cleared.
   static bool DeregisterAll(Handle *first, ...);

   /// Queues the payload, which the manager owns from now on.
   static void Send(ZEventData *data);
   /// Delivers one payload now and deletes it; false (payload still the
   /// caller's) while suspended.
   static bool Dispatch(ZEventData *data);
   static void DispatchPending();
   /// DispatchPending() unless one is under way or the busy cursor is being switched.
   static void DispatchPendingChecked();

   static void Suspend(bool suspend);
   static bool IsSuspended();

   /// Queued payload count (tests and traces).
   static size_t GetPendingCount();
};

/// Marks where the application's lock of a numbered section belongs.
class ZCritSectLocker
{
public:
   enum { EventManager = 1, CCHeaderListing = 0 };

   explicit ZCritSectLocker(int section);
   ~ZCritSectLocker();

   void Lock();
   void Unlock();

private:
   int m_section;
   bool m_locked;
};

class ZEventManagerSuspender
{
public:
   ZEventManagerSuspender() { ZEventManager::Suspend(true); }
   ~ZEventManagerSuspender() { ZEventManager::Suspend(false); }
};

#endif // ZEVENT_H
