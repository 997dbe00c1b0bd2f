// The real program in a scratch HOME: with the folder tree's root selected,
// "Folder" then "Properties..." from the keyboard opens the program options; a
// name typed there and confirmed is in the configuration once the program has
// closed, and the next start's dialog shows it.
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <X11/keysym.h>

#include <algorithm>
#include <sys/stat.h>

namespace
{

const char *const OPTIONS_TITLE = "Zelmarin: Program options";

// the entry as the configuration reads it back
std::string StoredValue(const std::string& path, const std::string& entry)
{
   wxFileConfig conf(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
   conf.SetExpandEnvVars(false);
   return conf.Read(wxString(entry), wxString("<none>")).ToStdString();
}

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class OptionsProgramTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      home = dir.File("home");
      configDir = home + "/.config";
      ASSERT_TRUE(zmtest::fixture::MakeDirs(configDir, 0700));
      zmtest::ConfigFixture config(ConfigFile());
      ASSERT_TRUE(config.Write());
      mkdir(dir.File("run").c_str(), 0700);
   }

   std::string ConfigFile() const { return configDir + "/Z.conf"; }

   bool Start(zmtest::ProgramRun& run)
   {
      return run.Start({ "--noremote" },
                       { { "HOME", home }, { "XDG_CONFIG_HOME", configDir },
                         { "XDG_RUNTIME_DIR", dir.File("run") } });
   }

   // opens the program options from the keyboard once the main frame is there
   Window OpenOptions(zmtest::ProgramRun& run, zmtest::FakeInput& input, Window *frame)
   {
      *frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
      EXPECT_TRUE(*frame) << run.Output();
      if ( !*frame )
         return 0;
      Pause(700);
      run.Focus(*frame);
      // the tree has the focus: its root first, then the menu bar
      input.Key(XK_Home);
      Pause(300);
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-options-root-selected").empty());
      input.Key(XK_F10);
      Pause(400);
      input.Key(XK_Right);
      Pause(400);
      // "Properties..." is the menu's last item
      input.Key(XK_Up);
      Pause(300);
      EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-options-folder-menu").empty());
      input.Key(XK_Return);
      const Window dlg = run.WaitForWindow(OPTIONS_TITLE, 30);
      EXPECT_TRUE(dlg) << run.Output();
      Pause(700);
      return dlg;
   }

   // the personal name's entry, at its place on the identity page
   void ClickPersonalName(zmtest::ProgramRun& run, zmtest::FakeInput& input, Window dlg)
   {
      XWindowAttributes at;
      ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), dlg, &at));
      input.Click(at.x + at.width - 156, at.y + 133);
      Pause(300);
   }

   void WaitGone(zmtest::ProgramRun& run)
   {
      for ( int i = 0; i < 100; i++ )
      {
         if ( !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), OPTIONS_TITLE) )
            return;
         Pause(100);
      }
      ADD_FAILURE() << "the options dialog stayed open";
   }

   void Type(zmtest::FakeInput& input, const std::string& text)
   {
      for ( char c : text )
      {
         input.Key(c == ' ' ? XK_space : XStringToKeysym(std::string(1, c).c_str()));
         Pause(30);
      }
   }

   void EditName(const std::string& shot, KeySym place, KeySym modifier,
                 const std::string& typed);

   zmtest::ScratchDir dir{"zoptions"};
   std::string home, configDir;
};

} // anonymous namespace

// One run: the options opened from the menu, the keys given to the personal
// name's entry (after the ones that place the cursor), OK, the program closed.
void OptionsProgramTest::EditName(const std::string& shot, KeySym place, KeySym modifier,
                                  const std::string& typed)
{
   zmtest::ProgramRun run;
   ASSERT_TRUE(Start(run));
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   Window frame = 0;
   const Window dlg = OpenOptions(run, input, &frame);
   ASSERT_TRUE(dlg);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot(shot + "-opened").empty());

   ClickPersonalName(run, input, dlg);
   input.Key(place, modifier);
   Pause(100);
   Type(input, typed);
   Pause(300);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot(shot + "-typed").empty());
   input.Key(XK_Return);
   WaitGone(run);

   run.CloseWindow(frame);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}

TEST_F(OptionsProgramTest, TypedNameIsKeptAndShownAtTheNextStart)
{
   EditName("program-options-first", XK_a, XK_Control_L, "zed example");
   EXPECT_EQ(StoredValue(ConfigFile(), "/Profiles/PersonalName"), "zed example");

   // the next start shows it: a letter typed after it makes the stored name
   EditName("program-options-next", XK_End, NoSymbol, "2");
   EXPECT_EQ(StoredValue(ConfigFile(), "/Profiles/PersonalName"), "zed example2");
}
