// Helpers of the folder tests: a configuration over a scratch file with the
// application object, and a folder driver that records what it is asked.
#ifndef ZMTEST_FOLDERTESTUTIL_H
#define ZMTEST_FOLDERTESTUTIL_H

#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"
#include "mail/ServerInfo.h"
#include "mail/ZFDriver.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

/// The configuration over "Z.conf" of a scratch directory (written from the
/// text given, if any), the application object using it, and the folder layer
/// cleaned up at the end.
class FolderConfigTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   /// The text of the configuration file before it is read.
   virtual std::string ConfigText() const { return std::string(); }

   /// Writes everything pending and returns the file.
   std::string FlushedFile();

   ScratchDir m_dir{"folders"};
   std::string m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<TestApp> m_app;
};

/// An opened folder that does nothing but note what it is asked.
class FakeFolder : public MailFolder
{
public:
   FakeFolder(const ZFolder *folder, MailFolder::OpenMode mode)
      : m_name(folder->GetFullName()), m_type(folder->GetType()),
        m_flags(folder->GetFlags()), m_mode(mode) { }

   void Close(bool linger) override;
   /// The last reference closes the folder, as the common folder layer does.
   bool DecRef() override;
   bool Suspend() override { return false; }
   bool Resume() override { return true; }
   void ListFolders(ASMailFolder *, const wxString&, bool, const wxString&,
                    UserData, Ticket) override { }
   bool IsOpened() const override { return !m_closed; }
   bool IsReadOnly() const override { return m_mode != Normal; }
   bool CanSetFlag(int) const override { return true; }
   wxString GetName() const override { return m_name; }
   ZFolderType GetType() const override { return m_type; }
   int GetFlags() const override { return m_flags; }
   Profile *GetProfile() const override { return nullptr; }
   bool IsInCriticalSection() const override { return m_critical; }
   ServerInfoEntry *CreateServerInfo(const ZFolder *folder) const override;
   char GetFolderDelimiter() const override { return m_delimiter; }
   HeaderInfoList *GetHeaders() const override { return nullptr; }
   size_t GetHeaderInfo(ArrayHeaderInfo&, const Sequence&) override { return 0; }
   MsgnoType GetMessageCount() const override { return m_count; }
   unsigned long CountNewMessages() const override { return 0; }
   unsigned long CountRecentMessages() const override { return 0; }
   unsigned long CountUnseenMessages() const override { return 0; }
   unsigned long CountDeletedMessages() const override { return 0; }
   bool CountAllMessages(MailFolderStatus *) const override { return false; }
   MsgnoType GetMsgnoFromUID(UIdType) const override { return 0; }
   bool Ping() override { m_pings++; m_frameAtPing = m_frame; return m_pingOk; }
   void Checkpoint() override { }
   Message *GetMessage(UIdType) const override { return nullptr; }
   bool DeleteMessage(UIdType) override { return false; }
   bool UnDeleteMessage(UIdType) override { return false; }
   bool SetMessageFlag(UIdType, int, bool) override { return false; }
   bool SetSequenceFlag(SequenceKind kind, const Sequence& seq, int flag,
                        bool set) override;
   bool AppendMessage(const wxString&) override { return false; }
   bool AppendMessage(const Message&) override { return false; }
   void ExpungeMessages() override { }
   UIdArray *SearchByFlag(MessageStatus, int, MsgnoType) const override { return nullptr; }
   UIdArray *SearchMessages(const SearchCriterium *, int) override { return nullptr; }
   bool SaveMessages(const UIdArray *, const wxString&) override { return false; }
   bool SaveMessages(const UIdArray *, ZFolder *) override { return false; }
   bool SaveMessagesToFile(const UIdArray *, const wxString&, wxWindow *) override
      { return false; }
   bool DeleteOrTrashMessages(const UIdArray *, int) override { return false; }
   bool DeleteMessages(const UIdArray *, int) override { return false; }
   bool UnDeleteMessages(const UIdArray *) override { return false; }
   void ReplyMessages(const UIdArray *, const Params&, wxWindow *) override { }
   void ForwardMessages(const UIdArray *, const Params&, wxWindow *) override { }
   bool SortMessages(MsgnoType *, const SortParams&) override { return false; }
   bool ThreadMessages(const ThreadParams&, ThreadData *) override { return false; }
   bool Lock() const override { return true; }
   void UnLock() const override { }
   bool IsLocked() const override { return false; }
   bool ProcessNewMail(UIdArray&, const ZFolder *) override { return false; }
   int ApplyFilterRules(const UIdArray&) override { return 0; }
   wxFrame *SetInteractiveFrame(wxFrame *frame) override
      { wxFrame *old = m_frame; m_frame = frame; return old; }
   wxFrame *GetInteractiveFrame() const override { return m_frame; }
   void RequestUpdate() override { }
   void SuspendUpdates() override { }
   void ResumeUpdates() override { }

   wxString m_name;
   ZFolderType m_type;
   int m_flags;
   MailFolder::OpenMode m_mode;
   bool m_closed = false;
   bool m_lastLinger = false;
   bool m_critical = false;
   bool m_pingOk = true;
   int m_pings = 0;
   char m_delimiter = '.';
   MsgnoType m_count = 0;
   wxFrame *m_frame = nullptr;
   wxFrame *m_frameAtPing = nullptr;

   // the last SetSequenceFlag() call
   int m_seqCalls = 0;
   SequenceKind m_seqKind = SEQ_UID;
   wxString m_seqText;
};

/// What the recording driver was asked.
struct DriverCall
{
   std::string what;          // "open", "check", "delete", "rename", "clear"
   wxString folder, login, password;
   MailFolder::OpenMode mode = MailFolder::Normal;
};

/// Drivers "cclient" and "virtual" registered ahead of any other for the life of
/// the object; their open makes a FakeFolder, their key is the mailbox
/// specification (the virtual one: "fullname;path").
class RecordingDrivers
{
public:
   RecordingDrivers();
   ~RecordingDrivers();

   static RecordingDrivers *Get() { return ms_current; }

   std::vector<DriverCall> m_calls;
   bool m_openFails = false;
   bool m_initFails = false;
   int m_inits = 0;
   bool m_checkResult = true;
   std::vector<FakeFolder *> m_opened;   // not owned

   size_t CountCalls(const std::string& what) const;

   ZFDriver m_cclient, m_virtual;

private:
   static RecordingDrivers *ms_current;
};

/// A server entry of the fake folders.
class TestServerEntry : public ServerInfoEntry
{
public:
   explicit TestServerEntry(const ZFolder *folder) : ServerInfoEntry(folder) { }
};

} // namespace zmtest

#endif // ZMTEST_FOLDERTESTUTIL_H
