/*
 * Builds the surroundings in which a new-mail test runs and takes them down again. SetUp writes a
 * configuration and two empty mailbox files, then creates the profile tree, the application and
 * the INBOX folder, and TearDown releases them starting from the folder. Mail gets in as mbox text
 * appended straight to a file, without the folder code knowing. What comes out is read in two
 * places: the log records at the user level and the requests the sound recorder keeps in static
 * storage.
 */
#include "NewMailTestUtil.h"

#include "mail/MfStatusCache.h"

#include "Sound.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <fstream>

namespace nmtest
{

namespace
{

// There is one slot for the replaced player, so two recorders must not be alive at once: the
// second would overwrite what the first has to restore.
ZSoundPlayer gs_previousPlayer = nullptr;

bool RecordSound(const wxString& what, bool isAlias)
{
   SoundRecorder::Requests().push_back({ what, isAlias });
   return SoundRecorder::Result();
}

} // anonymous namespace

// The requests and the answer are static and outlive the recorder, so both are reset here, before
// a test can see what an earlier one left.
SoundRecorder::SoundRecorder()
{
   Requests().clear();
   Result() = true;
   gs_previousPlayer = ZSound_SetPlayer(RecordSound);
}

SoundRecorder::~SoundRecorder()
{
   ZSound_SetPlayer(gs_previousPlayer);
}

std::vector<SoundRequest>& SoundRecorder::Requests()
{
   static std::vector<SoundRequest> s_requests;
   return s_requests;
}

bool& SoundRecorder::Result()
{
   static bool s_result = true;
   return s_result;
}

std::string NewMailTest::MailboxPath(const std::string& name)
{
   return (wxGetHomeDir() + "/").ToStdString() + name;
}

std::string NewMailTest::Messages(int count, bool old, int first)
{
   std::string text;
   for ( int n = first; n < first + count; n++ )
   {
      const std::string num = std::to_string(n);
      // The "From " line starts a message in an mbox file and must follow a blank line, which the
      // end of the previous body supplies. Messages(2, false, 4) makes messages 4 and 5.
      text += "From sender" + num + "@example.org Mon Jan  1 10:00:00 2024\n"
              "From: Sender " + num + " <sender" + num + "@example.org>\n"
              "To: me@example.org\n"
              "Subject: message " + num + "\n"
              "Date: Mon, 1 Jan 2024 10:00:00 +0000\n";
      if ( old )
         text += "Status: O\n";
      text += "\nBody " + num + ".\n\n";
   }
   return text;
}

void NewMailTest::Deliver(const std::string& mailbox, const std::string& text)
{
   std::ofstream out(MailboxPath(mailbox), std::ios::binary | std::ios::app);
   out << text;
   ASSERT_TRUE(bool(out));
}

void NewMailTest::SetUp()
{
   zmtest::ClearAsserts();

   // INBOX collects into "Collected" once its flag is set; Type holds the flags
   const std::string config =
      "[Profiles/INBOX]\nType=1\nPath=" + MailboxPath("incoming") + "\n"
      "[Profiles/Collected]\nType=1\nPath=" + MailboxPath("collected") + "\n";
   m_file = m_dir.File("Z.conf");
   ASSERT_TRUE(zmtest::WriteFile(m_file, config));
   ASSERT_TRUE(zmtest::WriteFile(MailboxPath("incoming"), ""));
   ASSERT_TRUE(zmtest::WriteFile(MailboxPath("collected"), ""));

   m_root = CreateGlobalConfig(m_file);
   ASSERT_NE(m_root, nullptr);
   m_app.reset(new zmtest::TestApp);
   m_app->SetProfile(m_root);

   m_inbox.Attach(ZFolder::Get("INBOX"));
   ASSERT_TRUE(m_inbox);
}

void NewMailTest::TearDown()
{
   // queued events hold references to folders
   ZEventManager::DispatchPending();
   m_inbox.Attach(nullptr);
   MailFolder::CleanUp();
   MfStatusCache::CleanUp();
   // TearDown also runs when an assertion in SetUp gave up early, so the application may not exist
   // yet.
   if ( m_app )
      m_app->SetProfile(nullptr);
   m_app.reset();
   SafeDecRef(m_root);
   m_root = nullptr;
   DestroyGlobalConfig();
}

void NewMailTest::Set(const wxString& folder, const wxString& key, long value)
{
   ZFolder_obj f(ZFolder::Get(folder));
   ASSERT_TRUE(f);
   Profile *p = f->GetProfile();
   ASSERT_TRUE(p);
   p->writeEntry(key, value);
   p->DecRef();
}

void NewMailTest::Set(const wxString& folder, const wxString& key, const wxString& value)
{
   ZFolder_obj f(ZFolder::Get(folder));
   ASSERT_TRUE(f);
   Profile *p = f->GetProfile();
   ASSERT_TRUE(p);
   p->writeEntry(key, value);
   p->DecRef();
}

MailFolder *NewMailTest::OpenInbox()
{
   MailFolder *mf = MailFolder::OpenFolder(m_inbox.Get());
   ZEventManager::DispatchPending();
   return mf;
}

UIdArray NewMailTest::AllUIds(MailFolder *mf)
{
   UIdArray uids;
   // Messages flagged as deleted are left out. The search result is owned here, and a null one
   // gives an empty array.
   std::unique_ptr<UIdArray> found(
      mf->SearchByFlag(MailFolder::MSG_STAT_DELETED,
                       MailFolder::SEARCH_UNSET | MailFolder::SEARCH_UID));
   if ( found )
      uids = *found;
   return uids;
}

long NewMailTest::CountMessages(const wxString& folder)
{
   ZFolder_obj f(ZFolder::Get(folder));
   if ( !f )
      return -1;
   MailFolder_obj mf(MailFolder::OpenFolder(f.Get()));
   // The -1 keeps a folder that could not be opened apart from an empty one, which gives 0.
   if ( !mf )
      return -1;
   const long n = long(mf->GetMessageCount());
   mf->Close(false);
   return n;
}

std::vector<wxString> NewMailTest::Announcements(const zmtest::LogCapture& log)
{
   std::vector<wxString> texts;
   for ( const auto& r : log.Records() )
      if ( r.level == wxLOG_User )
         texts.push_back(r.text);
   return texts;
}

} // namespace nmtest
