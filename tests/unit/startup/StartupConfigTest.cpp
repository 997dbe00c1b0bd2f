// What the start-up does with the configuration: importing a settings file, the
// configuration check, Python, and c-client's internal message.
#include "StartupTestUtil.h"

#include "Upgrade.h"

using startup::StartupTest;

namespace
{

typedef std::vector<std::string> Texts;

} // anonymous namespace

// Follows imported settings through one run and into the file that run saves.
TEST_F(StartupTest, ImportedSettingsAreUsedAndKept)
{
   const std::string imported = m_dir.File("imported.conf");
   // The profile's Type=3 is the 3 in the recorded "Imported[3]", so the frame shows that both the
   // name and the type were read.
   ASSERT_TRUE(zmtest::WriteFile(imported, "[Profiles]\nMainFolder=Imported\n"
                                           "[Profiles/Imported]\nType=3\n"));
   Opts().importFile = imported;
   ASSERT_TRUE(Start());

   EXPECT_TRUE(m_log.ContainsAt(wxLOG_Message, "Successfully imported Zelmarin settings "
                                "from \"" + imported + "\"."));
   EXPECT_TRUE(Complaints().empty()) << m_log.All();
   // seen by this run already: the main folder comes from the imported settings
   EXPECT_TRUE(m_app.Called("MainFrame(Imported[3])"));

   // and still there after this run saved its own settings
   Stop();
   // Read only after Stop(), because that is when this run writes its own settings and could
   // overwrite the imported ones.
   const std::string saved = zmtest::ReadFile(m_file);
   EXPECT_NE(saved.find("MainFolder=Imported"), std::string::npos) << saved;
   EXPECT_NE(saved.find("[Profiles/Imported]"), std::string::npos) << saved;
}

// A failed import costs one complaint and nothing more: the start-up still succeeds.
TEST_F(StartupTest, ImportThatFailsIsReportedAndStartUpGoesOn)
{
   // A directory exists but can't be read as a settings file, unlike the other name, which is not
   // there at all.
   ASSERT_EQ(mkdir(m_dir.File("adir").c_str(), 0700), 0);

   for ( const std::string& name : { m_dir.File("missing.conf"), m_dir.File("adir") } )
   {
      SCOPED_TRACE(name);
      // Gives each name a start-up of its own, with the complaints of the previous one gone.
      Restart();
      Opts().importFile = name;
      ASSERT_TRUE(Start());

      EXPECT_EQ(Complaints(),
                Texts{ "Failed to import Zelmarin settings from \"" + name + "\"." });
      EXPECT_FALSE(m_log.Contains("Successfully imported"));
   }
}

// Starts with various stored versions. The accepted ones end up stamped 0.68.0, be it from the
// short form 0.68 or from 0.64.1a. The refused ones stop the start-up and stay as they were, and
// they include the old 0.30, which gets the same message as 1.0.
TEST_F(StartupTest, ConfigurationCheckByVersion)
{
   const std::string refused = "The previously installed version of Zelmarin (%s) was "
                               "probably newer than this one. Cannot upgrade.";
   struct Case
   {
      const char *stored;
      bool started;
      const char *after;   // "Version" after the check
   };
   const Case cases[] =
   {
      { "0.68.0", true, "0.68.0" },
      { "", true, "0.68.0" },         // a fresh configuration
      { "0.68", true, "0.68.0" },
      { "0.68a", true, "0.68.0" },
      { "0.68.0a", true, "0.68.0" },
      // older settings are upgraded and stamped
      { "0.64.1a", true, "0.68.0" },
      { "0.69", false, "0.69" },
      { "1.0", false, "1.0" },
      { "0.30", false, "0.30" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.stored);
      Restart();
      Config(std::string("Version=") + c.stored + "\n");
      EXPECT_EQ(Start(), c.started);

      // Checked for both outcomes, since a refusal must not touch the stored version.
      EXPECT_EQ(Root()->readEntry("Version", wxString()), c.after);
      if ( c.started )
      {
         EXPECT_TRUE(Complaints().empty()) << m_log.All();
      }
      else
      {
         wxString first = refused;
         first.Replace("%s", c.stored);
         // Exactly these two complaints in this order: first the reason with the stored version
         // filled in, then the notice that the program stops.
         EXPECT_EQ(Complaints(), (Texts{ first.ToStdString(), "Program execution aborted." }));
         EXPECT_GE(m_ui.SplashCloses(), 1);
         // The refusal has to come before a window is created.
         EXPECT_FALSE(m_app.Called("CreateTopLevelFrame"));
         EXPECT_NE(m_app.GetLastError(), -1);
      }
   }
}

TEST_F(StartupTest, FirstRunIsClearedByTheCheck)
{
   Config("FirstRun=1\nVersion=\n");
   ASSERT_TRUE(Start());
   // The default of -1 tells an entry that is missing from one that was set to 0.
   EXPECT_EQ(Root()->readEntry("FirstRun", -1L), 0);
   EXPECT_EQ(Root()->readEntry("Version", wxString()), ZM_CONFIG_VERSION);
}

// The question depends on the setting and on the command line, and only a yes changes the setting.
TEST_F(StartupTest, PythonProblemOffersToSwitchScriptingOff)
{
   const wxString question =
      "Detected a possible problem with your Python installation.\n"
      "A properly installed Python system is required for using\n"
      "Z's scripting capabilities. Some minor functionality might\n"
      "be missing without it, however the core functions will be\n"
      "unaffected.\n"
      "Would you like to disable Python support for now?\n"
      "(You can re-enable it later from the options dialog)";

   struct Case
   {
      const char *what;
      const char *profileLines;
      bool nopython;
      int answer;        // 1 yes, 0 no
      bool asked;
      long usePython;    // afterwards
   };
   // In the "nopython" case a yes is at hand but not asked for, and the setting stays 1: the
   // option does not change what is stored.
   const Case cases[] =
   {
      { "yes switches it off", "UsePython=1\n", false, 1, true, 0 },
      { "no keeps it", "UsePython=1\n", false, 0, true, 1 },
      { "nopython", "UsePython=1\n", true, 1, false, 1 },
      { "not wanted", "UsePython=0\n", false, 1, false, 0 },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      Restart();
      // The answer is laid ready before Start(), because the question comes up during it.
      if ( c.answer )
         m_ui.AnswerYes();
      else
         m_ui.AnswerNo();
      Config(c.profileLines);
      Opts().nopython = c.nopython;
      ASSERT_TRUE(Start());

      // Only yes/no questions are counted, so that another kind of box can't upset the result.
      size_t asked = 0;
      for ( const zmtest::UICall& call : m_ui.Calls() )
      {
         if ( call.kind != "yesno" )
            continue;
         asked++;
         EXPECT_EQ(call.text, question);
         EXPECT_EQ(call.title, "Please choose");
         EXPECT_EQ(call.flags & ZDlg_NoDefault, 0) << "Yes is the default";
      }
      EXPECT_EQ(asked, c.asked ? 1u : 0u);
      EXPECT_EQ(Root()->readEntry("UsePython", -1L), c.usePython);
   }
}

// Covers the switch at start-up and then when the options change while the program runs.
TEST_F(StartupTest, InternalMessageSwitch)
{
   const wxString info =
      "Creating hidden \"folder internal data\" message is\n"
      "disabled, but old such messages still appear in your\n"
      "folders. Delete them using text editor. Keep in mind\n"
      "that not all such messages were created by Zelmarin.";

   // Starts from the opposite value, so the false seen after Start() must come from the
   // configuration.
   startup::CClientSetCreateInternalMessage(true);
   Config("CreateInternalMessage=0\n");
   ASSERT_TRUE(Start());
   EXPECT_FALSE(startup::CClientCreatesInternalMessage());

   // options changes: (option, change kind) -> c-client's switch, information shown
   struct Case { long option; int kind; bool creates; bool informed; } cases[] =
   {
      { 1, ZEventOptionsChangeData::Apply, true, false },
      { 0, ZEventOptionsChangeData::Cancel, true, false },   // cancelled: untouched
      { 0, ZEventOptionsChangeData::Ok, false, true },
      { 0, ZEventOptionsChangeData::Apply, false, false },   // no change, no box
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(testing::Message() << c.option << " kind " << c.kind);
      m_ui.ClearCalls();
      m_app.calls.clear();
      // The entry is written before the event in the cancelled case too, so only the kind of
      // change keeps the switch from following it.
      Root()->writeEntry("CreateInternalMessage", c.option);

      ZEventManager::Send(new ZEventOptionsChangeData(Root(), c.kind));
      // Send() alone is not relied on for delivery; the pending events are dispatched before
      // anything is checked.
      ZEventManager::DispatchPending();

      // Expected after each of the events, the cancelled one included.
      EXPECT_TRUE(m_app.Called("SetupOnlineManager"));
      EXPECT_EQ(startup::CClientCreatesInternalMessage(), c.creates);
      ASSERT_EQ(m_ui.Calls().size(), c.informed ? 1u : 0u);
      if ( c.informed )
      {
         EXPECT_EQ(m_ui.Calls()[0].kind, "message");
         EXPECT_EQ(m_ui.Calls()[0].text, info);
         EXPECT_EQ(m_ui.Calls()[0].title, "Information");
      }
   }
}

// A relative name for the settings file counts from the current directory, not from the user
// directory, which is set to another place here.
TEST_F(StartupTest, RelativeConfigFileIsWhereTheUserStands)
{
   char old[4096];
   // The current directory belongs to the whole process, so it is remembered and restored for the
   // tests that follow.
   ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
   ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);

   Opts().configFile = "relative.conf";
   Opts().userDir = m_dir.File("user");
   // Kept in a variable and asserted only after the way back: an assertion that failed here would
   // leave the process in the scratch directory.
   const bool started = m_app.OnStartup();
   // Stops the program while the scratch directory is still the current one, so a relative name
   // means the same file when the settings are saved.
   Stop();
   ASSERT_EQ(chdir(old), 0);

   ASSERT_TRUE(started);
   EXPECT_FALSE(zmtest::ReadFile(m_dir.File("relative.conf")).empty());
}
