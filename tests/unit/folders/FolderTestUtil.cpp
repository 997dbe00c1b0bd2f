/*
 * Sets up folder tests over a scratch configuration and stands in for the real mail drivers. The
 * driver functions are plain functions without an object, so they reach their log and their
 * switches through RecordingDrivers::Get(), which works only while a RecordingDrivers object
 * exists. Opening a folder through them gives a FakeFolder, which notes how it was closed and
 * leaves the pool at that moment.
 */
#include "FolderTestUtil.h"

#include "mail/MFPool.h"
#include "mail/Sequence.h"

#include "ZEvent.h"

namespace zmtest
{

void FolderConfigTest::SetUp()
{
   ClearAsserts();
   m_file = m_dir.File("Z.conf");
   const std::string text = ConfigText();
   if ( !text.empty() )
   {
      // The text has to be in the file before the configuration is created over it.
      ASSERT_TRUE(WriteFile(m_file, text));
   }
   m_root = CreateGlobalConfig(m_file);
   ASSERT_NE(m_root, nullptr);
   m_app.reset(new TestApp);
   m_app->SetProfile(m_root);
}

void FolderConfigTest::TearDown()
{
   // queued events hold references to folders
   ZEventManager::DispatchPending();
   MailFolder::CleanUp();
   // The application object is missing if SetUp() stopped early. Otherwise it lets go of the
   // profile before that is released.
   if ( m_app )
      m_app->SetProfile(nullptr);
   m_app.reset();
   SafeDecRef(m_root);
   m_root = nullptr;
   DestroyGlobalConfig();
}

std::string FolderConfigTest::FlushedFile()
{
   Profile::FlushAll();
   return ReadFile(m_file);
}

void FakeFolder::Close(bool linger)
{
   m_closed = true;
   m_lastLinger = linger;
   MFPool::Remove(this);
}

bool FakeFolder::DecRef()
{
   // Closing must come before the base class drops the last reference, as the object may be gone
   // afterwards. A folder closed explicitly isn't closed again.
   if ( GetRefCount() == 1 && !m_closed )
      Close(false);
   return MailFolder::DecRef();
}

ServerInfoEntry *FakeFolder::CreateServerInfo(const ZFolder *folder) const
{
   return new TestServerEntry(folder);
}

bool FakeFolder::SetSequenceFlag(SequenceKind kind, const Sequence& seq, int, bool)
{
   m_seqCalls++;
   m_seqKind = kind;
   m_seqText = seq.GetString();
   return true;
}

RecordingDrivers *RecordingDrivers::ms_current = nullptr;

namespace
{

void Record(const char *what, const ZFolder *folder, const wxString& login = wxString(),
            const wxString& password = wxString(),
            MailFolder::OpenMode mode = MailFolder::Normal)
{
   DriverCall call;
   call.what = what;
   call.folder = folder ? folder->GetFullName() : wxString();
   call.login = login;
   call.password = password;
   call.mode = mode;
   RecordingDrivers::Get()->m_calls.push_back(call);
}

bool DoInit()
{
   RecordingDrivers::Get()->m_inits++;
   return !RecordingDrivers::Get()->m_initFails;
}

MailFolder *DoOpen(const ZFolder *folder, const wxString& login, const wxString& password,
                   MailFolder::OpenMode mode, wxFrame *)
{
   // The call is recorded before the failure switch is looked at, so refused openings are counted
   // too.
   Record("open", folder, login, password, mode);
   if ( RecordingDrivers::Get()->m_openFails )
      return nullptr;
   FakeFolder *mf = new FakeFolder(folder, mode);
   RecordingDrivers::Get()->m_opened.push_back(mf);
   return mf;
}

bool DoCheck(const ZFolder *folder)
{
   Record("check", folder);
   return RecordingDrivers::Get()->m_checkResult;
}

bool DoDelete(const ZFolder *folder) { Record("delete", folder); return true; }
// The new name is kept in the login field of the record.
bool DoRename(const ZFolder *folder, const wxString& name)
   { Record("rename", folder, name); return true; }
long DoClear(const ZFolder *folder) { Record("clear", folder); return 3; }

wxString VirtualSpec(const ZFolder *folder, const wxString&)
{
   return folder->GetFullName() + ";" + folder->GetPath();
}

} // anonymous namespace

// The virtual driver has no functions for initialising, deleting, renaming or clearing.
RecordingDrivers::RecordingDrivers()
   : m_cclient("cclient", DoInit, DoOpen, DoCheck, DoDelete, DoRename, DoClear,
               MailFolder::GetImapSpec),
     m_virtual("virtual", nullptr, DoOpen, DoCheck, nullptr, nullptr, nullptr, VirtualSpec)
{
   ms_current = this;
}

RecordingDrivers::~RecordingDrivers()
{
   ms_current = nullptr;
}

size_t RecordingDrivers::CountCalls(const std::string& what) const
{
   size_t n = 0;
   for ( const DriverCall& c : m_calls )
      n += c.what == what;
   return n;
}

} // namespace zmtest
