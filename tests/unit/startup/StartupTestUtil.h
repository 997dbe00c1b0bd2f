// The start-up driven headless: an application whose GUI operations are recorded,
// a composer factory that records what is asked of its composers, and a fixture
// that writes a scratch configuration and runs OnStartup over it.
#ifndef STARTUPTESTUTIL_H
#define STARTUPTESTUTIL_H

#include "Composer.h"
#include "Profile.h"
#include "TestSupport.h"
#include "ZFolder.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <string>
#include <vector>

// c-client's own switch, read back from the library itself
extern "C" void *env_parameters(long function, void *value);

namespace startup
{

inline bool CClientCreatesInternalMessage()
{
   return env_parameters(536 /* GET_USERHASNOLIFE */, nullptr) == nullptr;
}

inline void CClientSetCreateInternalMessage(bool create)
{
   env_parameters(537 /* SET_USERHASNOLIFE */, create ? nullptr : (void *)"");
}

/// Every GUI operation that the start-up calls is appended to calls.
class StartupApp : public zmtest::TestApp
{
public:
   mutable std::vector<std::string> calls;

   bool anotherRunning = false;
   bool callAnotherOk = false;
   bool serverOk = true;
   bool frameOk = true;          // OpenFolderInNewFrame succeeds
   bool createFrame = true;      // CreateTopLevelFrame returns a frame

   bool Called(const std::string& call) const
   {
      for ( const std::string& c : calls )
         if ( c == call )
            return true;
      return false;
   }

   wxFrame *CreateTopLevelFrame() override
   {
      calls.push_back("CreateTopLevelFrame");
      // never used as a window: the core only hands the pointer back
      m_topLevelFrame = createFrame ? reinterpret_cast<wxFrame *>(&m_fakeFrame) : nullptr;
      return m_topLevelFrame;
   }
   bool IsAnotherRunning() const override
   {
      calls.push_back("IsAnotherRunning");
      return anotherRunning;
   }
   bool CallAnother() override
   {
      calls.push_back("CallAnother");
      return callAnotherOk;
   }
   bool SetupRemoteCallServer() override
   {
      calls.push_back("SetupRemoteCallServer");
      return serverOk;
   }
   void SetAwayMode(bool away) override
   {
      calls.push_back(away ? "SetAwayMode(1)" : "SetAwayMode(0)");
      ZAppBase::SetAwayMode(away);
   }
   void ShowSplash() override { calls.push_back("ShowSplash"); }
   void LoadModules() override { calls.push_back("LoadModules"); }
   void InitModules() override { calls.push_back("InitModules"); }
   void ShowLog(bool show) override { calls.push_back(show ? "ShowLog(1)" : "ShowLog(0)"); }
   void SetLogFile(const wxString& name) override
   {
      calls.push_back("SetLogFile(" + name.ToStdString() + ")");
   }
   void RaiseFrame(wxFrame *frame) override
   {
      calls.push_back(frame == FakeFrame() ? "RaiseFrame(main)" : "RaiseFrame");
   }
   void SetupOnlineManager() override { calls.push_back("SetupOnlineManager"); }
   void UpdateOutboxStatus(MailFolder *folder) const override
   {
      calls.push_back(folder ? "UpdateOutboxStatus(folder)" : "UpdateOutboxStatus");
   }
   bool StartTimer(int id) override
   {
      calls.push_back("StartTimer(" + std::to_string(id) + ")");
      return TestApp::StartTimer(id);
   }
   bool OpenFolderInMainFrame(ZFolder *folder) override
   {
      calls.push_back("MainFrame(" + Describe(folder) + ")");
      return true;
   }
   bool OpenFolderInNewFrame(ZFolder *folder, wxFrame *parent) override
   {
      calls.push_back("NewFrame(" + Describe(folder) +
                      (parent == FakeFrame() ? ",main)" : ",?)"));
      return frameOk;
   }
   void ShowAddressBooks(wxFrame *parent) override
   {
      calls.push_back(parent == FakeFrame() ? "ShowAddressBooks(main)" : "ShowAddressBooks");
   }

   /// A fresh command line for another start of the same object.
   void NewCmdLine()
   {
      delete m_cmdLineOptions;
      m_cmdLineOptions = new CmdLineOptions;
   }

   wxFrame *FakeFrame() const
      { return reinterpret_cast<wxFrame *>(const_cast<char *>(&m_fakeFrame)); }
   bool HasFolderMonitor() const { return m_folderMonitor != nullptr; }
   bool IsAutoAwayOn() const { return m_autoAwayOn; }
   bool IsRegistered() const
      { return m_eventOptChangeReg != nullptr && m_eventFolderUpdateReg != nullptr; }

   /// The full name, the type and the path when there is one: "A[3]", "x[1]:x".
   static std::string Describe(const ZFolder *folder)
   {
      std::string s = folder->GetFullName().ToStdString() +
                      "[" + std::to_string(folder->GetType()) + "]";
      if ( !folder->GetPath().empty() )
         s += ":" + folder->GetPath().ToStdString();
      return s;
   }

private:
   char m_fakeFrame = 0;
};

/// A composer that records the calls made on it.
class RecordingComposer : public Composer
{
public:
   std::vector<std::string> calls;

   void AddRecipients(const wxString& addresses, RecipientType type, bool expand) override
   {
      calls.push_back("AddRecipients(" + addresses.ToStdString() + "," +
                      std::to_string(type) + (expand ? ",expand)" : ")"));
   }
   void SetSubject(const wxString& subject) override
      { calls.push_back("SetSubject(" + subject.ToStdString() + ")"); }
   void InsertText(const wxString& text) override
      { calls.push_back("InsertText(" + text.ToStdString() + ")"); }
   void ResetDirty() override { calls.push_back("ResetDirty"); }
   wxFrame *GetTopLevelFrame() const override { return nullptr; }

   ~RecordingComposer() override { }
};

/// Installed for its lifetime; makes RecordingComposers and keeps them.
class RecordingComposerFactory : public ComposerFactory
{
public:
   std::vector<std::string> calls;
   std::vector<RecordingComposer *> composers;

   RecordingComposerFactory() : m_old(Composer_SetFactory(this)) { }
   ~RecordingComposerFactory() override
   {
      Composer_SetFactory(m_old);
      for ( RecordingComposer *c : composers )
         delete c;
   }

   Composer *CreateNewMessage(const MailFolder::Params& params, Profile *profile) override
      { return Make("CreateNewMessage", params, profile); }
   Composer *CreateNewArticle(const MailFolder::Params& params, Profile *profile) override
      { return Make("CreateNewArticle", params, profile); }
   void RestoreAll() override { calls.push_back("RestoreAll"); }

private:
   Composer *Make(const std::string& what, const MailFolder::Params& params,
                  Profile *profile)
   {
      calls.push_back(what + "(kind " + std::to_string(params.kind) +
                      (profile ? ",profile)" : ")"));
      composers.push_back(new RecordingComposer);
      return composers.back();
   }

   ComposerFactory *m_old;
};

/// A scratch configuration file and the application started over it. The
/// configuration already says it is current and not a first run, so that the
/// configuration check passes quietly; Config() adds further lines.
class StartupTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      wxGetEnv("PATH", &m_oldPath);
      m_hadInternal = CClientCreatesInternalMessage();
   }

   void TearDown() override
   {
      Stop();
      DestroyGlobalConfig();
      wxSetEnv("PATH", m_oldPath);
      CClientSetCreateInternalMessage(m_hadInternal);
   }

   /// The configuration file: the lines of [Profiles] (a current version and no
   /// first run unless they say otherwise), then the further groups.
   void Config(const std::string& profileLines, const std::string& groups = std::string())
   {
      std::string text = "[Profiles]\n" + profileLines;
      if ( profileLines.find("Version=") == std::string::npos )
         text += "Version=0.68.0\n";
      if ( profileLines.find("FirstRun=") == std::string::npos )
         text += "FirstRun=0\n";
      ASSERT_TRUE(zmtest::WriteFile(m_file, text + groups));
   }

   CmdLineOptions& Opts() { return *m_app.GetCmdLineOptions(); }

   bool Start()
   {
      if ( !zmtest::ReadFile(m_file).size() )
         Config("");
      Opts().configFile = m_file;
      if ( Opts().userDir.empty() )
         Opts().userDir = m_dir.File("user");
      return m_app.OnStartup();
   }

   /// Shuts down and closes the configuration: its file is then up to date.
   void Stop()
   {
      if ( m_stopped )
         return;
      m_stopped = true;
      m_app.OnShutDown();
      DestroyGlobalConfig();
   }

   /// Ends the previous start and prepares another one of the same object.
   void Restart()
   {
      Stop();
      DestroyGlobalConfig();
      wxSetEnv("PATH", m_oldPath);
      m_stopped = false;
      m_app.NewCmdLine();
      m_app.ZAppBase::SetAwayMode(false);
      m_app.SetLastError(0);
      m_app.calls.clear();
      m_composers.calls.clear();
      m_ui.ClearCalls();
      m_log.Clear();
   }

   Profile *Root() const { return m_app.GetProfile(); }

   /// The warnings and errors logged, in order.
   std::vector<std::string> Complaints() const
   {
      std::vector<std::string> texts;
      for ( const zmtest::CapturedLog& r : m_log.Records() )
         if ( r.level == wxLOG_Warning || r.level == wxLOG_Error )
            texts.push_back(r.text.ToStdString());
      return texts;
   }

   zmtest::ScratchDir m_dir{"startup"};
   std::string m_file = m_dir.File("z.conf");
   StartupApp m_app;
   zmtest::ScriptedUI m_ui;
   RecordingComposerFactory m_composers;
   zmtest::LogCapture m_log;
   wxString m_oldPath;
   bool m_hadInternal = true;
   bool m_stopped = false;
};

} // namespace startup

#endif // STARTUPTESTUTIL_H
