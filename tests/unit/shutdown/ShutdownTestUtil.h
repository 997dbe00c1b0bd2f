// The end of the program driven headless: an application started for real over
// a scratch configuration, whose GUI operations are recorded, and local mailbox
// files for the outbox, the trash and the folders left open.
#ifndef SHUTDOWNTESTUTIL_H
#define SHUTDOWNTESTUTIL_H

#include "TestSupport.h"

#include "MailFolder.h"
#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

namespace shutdown
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

/// The GUI operations that the end of the program calls are appended to calls.
class ShutdownApp : public zmtest::TestApp
{
public:
   mutable std::vector<std::string> calls;

   wxFrame *CreateTopLevelFrame() override
   {
      // never used as a window: the core only hands the pointer back
      m_topLevelFrame = reinterpret_cast<wxFrame *>(&m_fakeFrame);
      return m_topLevelFrame;
   }
   using ZAppBase::SendOutbox;
   void SendOutbox() override { calls.push_back("SendOutbox"); }
   void UpdateOutboxStatus(MailFolder *folder) const override
   {
      calls.push_back(folder ? "UpdateOutboxStatus(folder)" : "UpdateOutboxStatus");
   }

   bool HasFolderMonitor() const { return m_folderMonitor != nullptr; }
   bool IsRegistered() const
      { return m_eventOptChangeReg != nullptr || m_eventFolderUpdateReg != nullptr; }

private:
   char m_fakeFrame = 0;
};

/// One mbox message of these header lines (LF ends) and a line of text.
inline std::string MboxMessage(const std::string& headers)
{
   return "From sender@example.invalid Mon Jan  5 10:00:00 2004\n" + headers +
          "\nthe text\n\n";
}

/// Each test starts the program over a fresh configuration of its own.
class ShutdownTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      wxGetEnv("PATH", &m_oldPath);
   }

   void TearDown() override
   {
      Stop();
      wxSetEnv("PATH", m_oldPath);
   }

   /// A new configuration file of these lines under [Profiles] (stamped
   /// current, not a first run unless they say otherwise) and further groups.
   std::string NewConfig(const std::string& profileLines,
                         const std::string& groups = std::string())
   {
      std::string text = "[Profiles]\n" + profileLines;
      if ( profileLines.find("Version=") == std::string::npos )
         text += "Version=0.68.0\n";
      if ( profileLines.find("FirstRun=") == std::string::npos )
         text += "FirstRun=0\n";
      // the folders opened here have nothing to announce
      text += "NewMailPlaySound=0\nShowNewMail=0\n";
      m_file = m_dir.File("z" + std::to_string(++m_configs) + ".conf");
      EXPECT_TRUE(zmtest::WriteFile(m_file, text + groups));
      return m_file;
   }

   /// Starts a new application over a new configuration; false when the
   /// start-up failed (the application is there all the same).
   bool Start(const std::string& profileLines = std::string(),
              const std::string& groups = std::string())
   {
      Stop();

      // the start-up check makes the trash and the outbox that these options
      // ask for: they are set only after it, so that each test makes the
      // folders it needs itself
      static const char *const deferred[] = { "UseTrash", "UseOutBox" };
      std::string lines;
      std::vector<std::pair<std::string, long>> later;
      for ( const wxString& line : wxSplit(profileLines, '\n', '\0') )
      {
         bool keep = true;
         for ( const char *key : deferred )
         {
            wxString value;
            long n;
            if ( line.StartsWith(wxString(key) + "=", &value) && value.ToLong(&n) )
            {
               later.push_back({ key, n });
               keep = false;
            }
         }
         if ( keep && !line.empty() )
            lines += line.ToStdString() + "\n";
      }
      for ( const char *key : deferred )
         lines += std::string(key) + "=0\n";

      NewConfig(lines, groups);
      m_app.reset(new ShutdownApp);
      m_stopped = false;
      CmdLineOptions& opts = *m_app->GetCmdLineOptions();
      opts.configFile = m_file;
      opts.userDir = m_dir.File("user");
      if ( !m_app->OnStartup() )
         return false;

      for ( const char *key : deferred )
         Root()->DeleteEntry(key);
      for ( const auto& value : later )
         Root()->writeEntry(value.first, value.second);
      return true;
   }

   /// Ends the application of the last Start() and its configuration.
   void Stop()
   {
      if ( !m_app )
         return;
      if ( !m_stopped )
         m_app->OnShutDown();
      m_stopped = true;
      MailFolder::CleanUp();
      ZEventManager::DispatchPending();
      DestroyGlobalConfig();
      m_app.reset();
      wxSetEnv("PATH", m_oldPath);
   }

   /// The application ended through OnShutDown() already.
   void Stopped() { m_stopped = true; }

   Profile *Root() const { return m_app ? m_app->GetProfile() : nullptr; }

   /// A configured mailbox file under the home directory with these messages.
   ZFolder *LocalFolder(const wxString& name, const std::vector<std::string>& messages)
   {
      const std::string path = std::string(wxGetHomeDir().fn_str()) + "/" +
                               std::string(name.utf8_str()) + "-" +
                               std::to_string(++m_boxes) + ".mbox";
      std::string text;
      for ( const std::string& m : messages )
         text += m;
      EXPECT_TRUE(zmtest::WriteFile(path, text));

      ZFolder *folder = ZFolder::Create(name, ZF_FILE);
      EXPECT_TRUE(folder) << name;
      if ( !folder )
         return nullptr;
      Profile *p = folder->GetProfile();
      p->writeEntry("Path", wxString(path));
      p->DecRef();
      return folder;
   }

   /// n messages with the subjects "<base> 1" ...
   static std::vector<std::string> Messages(size_t n, const std::string& base = "msg")
   {
      std::vector<std::string> messages;
      for ( size_t i = 1; i <= n; i++ )
         messages.push_back(MboxMessage("From: a@example.invalid\nTo: b@example.invalid\n"
                                        "Subject: " + base + " " + std::to_string(i) + "\n"));
      return messages;
   }

   /// How many messages the folder holds now.
   static long CountIn(const wxString& name)
   {
      ZFolder_obj folder(ZFolder::Get(name));
      if ( !folder )
         return -1;
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      return mf ? long(mf->GetMessageCount()) : -1;
   }

   /// The warnings and errors logged, in order.
   std::vector<std::string> Complaints() const
   {
      std::vector<std::string> texts;
      for ( const zmtest::CapturedLog& r : m_log.Records() )
         if ( r.level == wxLOG_Warning || r.level == wxLOG_Error )
            texts.push_back(r.text.ToStdString());
      return texts;
   }

   zmtest::ScratchDir m_dir{"shutdown"};
   std::string m_file;
   std::unique_ptr<ShutdownApp> m_app;
   zmtest::ScriptedUI m_ui;
   zmtest::LogCapture m_log;

private:
   wxString m_oldPath;
   bool m_stopped = true;
   int m_configs = 0;
   int m_boxes = 0;
};

} // namespace shutdown

#endif // SHUTDOWNTESTUTIL_H
