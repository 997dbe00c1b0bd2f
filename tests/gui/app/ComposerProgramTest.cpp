// The program started with an address opens a composer; a person types the
// subject, which the title follows, and the text, which lands in the editor.
#include "ConfigFixture.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>

namespace
{

// Both tests drive the running program from outside with synthetic keys and judge it by window
// titles, X selections, its output and its exit code. Keys go to whatever has the focus, so a
// window is focused, and often given time to settle, before TypeWord or a shortcut is sent. The
// typed text is read back through a selection, the closing question is answered with Alt+N, and
// the main frame is closed last so that the exit code can be checked.
const char *const COMPOSER_TITLE = "Zelmarin : Composer";

// Each character is turned into a keysym by its own name, which works for letters and digits;
// punctuation has names such as "comma", so it would need a branch of its own. "Hi" is sent as
// Shift+h, then i.
void TypeWord(zmtest::FakeInput& input, const std::string& word)
{
   for ( char c : word )
   {
      if ( c == '\n' )
         input.Key(XK_Return);
      else if ( c == ' ' )
         input.Key(XK_space);
      else if ( isupper(static_cast<unsigned char>(c)) )
         input.Key(XStringToKeysym(std::string(1, char(tolower(c))).c_str()), XK_Shift_L);
      else
         input.Key(XStringToKeysym(std::string(1, c).c_str()));
      // The pause after each key lets the program handle it before the next one arrives.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
   }
}

} // anonymous namespace

TEST(ComposerProgramTest, AddressOnTheCommandLineOpensAComposerThatTakesTypedText)
{
   zmtest::ScratchDir dir("zcompose");
   const std::string config = dir.File("z.conf");

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--config", config, "--noremote", "a@example.test" }));
   const Window w = run.WaitForWindow(COMPOSER_TITLE);
   ASSERT_TRUE(w) << "no window titled \"" << COMPOSER_TITLE << "\"\n" << run.Output();

   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk());
   run.Focus(w);

   // the focus starts in the empty main address field, whose Enter moves on
   // to the subject
   input.Key(XK_Return);
   TypeWord(input, "Hi");
   // The title changes only after the keys are processed, so this also waits until the subject is
   // complete before Enter leaves the field.
   EXPECT_TRUE(run.WaitForWindow(std::string(COMPOSER_TITLE) + " - Hi", 20))
      << run.Output();

   // Enter in the subject goes to the text
   input.Key(XK_Return);
   TypeWord(input, "Hello Ann\nSee you");
   // Selecting all the text makes it the PRIMARY selection, so it can be read without a copy
   // command.
   input.Key(XK_a, XK_Control_L);
   std::string typed;
   // The selection may lag behind the keys, so it is polled up to 30 times, 100 ms apart, ending
   // early on a match.
   for ( int i = 0; i < 30 && typed != "Hello Ann\nSee you"; i++ )
   {
      typed = zmtest::PrimarySelection(run.Dpy());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   EXPECT_EQ(typed, "Hello Ann\nSee you");

   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("zelmarin-composer-typed").empty());

   run.CloseWindow(w);
   // the typed text makes closing ask whether to keep it as a draft: No
   const Window box = run.WaitForWindow("Zelmarin: Please choose", 20);
   EXPECT_TRUE(box) << run.Output();
   // A missing box is recorded as a failure above, but the test goes on to shut the program down.
   if ( box )
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      run.Focus(box);
      input.Key(XK_n, XK_Alt_L);
   }
   // the main frame is closed only once the composer has gone
   EXPECT_TRUE(zmtest::Eventually([&] {
      // Matching the start of the title also catches "Zelmarin : Composer - Hi", which an exact
      // comparison would miss.
      return zmtest::TitleStartingWith(run.Dpy(), COMPOSER_TITLE).empty();
   })) << run.Output();
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE, 10);
   EXPECT_TRUE(main);
   if ( main )
   {
      run.CloseWindow(main);
      zmtest::ConfirmExit(run, 10);
   }
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
   EXPECT_EQ(run.Output().find("Failed to create the composer window."), std::string::npos)
      << run.Output();
}

TEST(ComposerProgramTest, WithThePlainEditorSwitchedOffCtrlNWarnsAndOpensTheRichEditor)
{
   zmtest::ProgramHome home("zrichedit");
   ASSERT_TRUE(home.Ok());
   zmtest::ConfigFixture config(home.ConfigFile());
   config.SetGlobal("ModulesIgnore", "BareBonesEditor");
   // Otherwise a question about the signature file could come up over the new composer and take
   // the keys.
   config.SetGlobal("ComposeInsertSignature", 0L);
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(frame) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(700));
   run.Focus(frame);

   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk());
   input.Key(XK_n, XK_Control_L);

   const char *const warning = "Failed to load the configured message editor 'BareBonesEditor'.";
   EXPECT_TRUE(zmtest::Eventually([&] {
      return run.Output().find(warning) != std::string::npos;
   }, 30)) << run.Output();
   const Window box = run.WaitForWindow("Warning", 30);
   EXPECT_TRUE(box) << run.Output();
   const Window w = run.WaitForWindow(COMPOSER_TITLE, 30);
   ASSERT_TRUE(w) << run.Output();
   std::this_thread::sleep_for(std::chrono::milliseconds(700));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-rich-editor-warning").empty());
   if ( box )
   {
      run.Focus(box);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      input.Key(XK_Return);
      // The composer gets the focus only after the warning has gone, so the keys that follow
      // cannot land in the box.
      EXPECT_TRUE(zmtest::Eventually([&] {
         return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), "Warning");
      }, 10));
   }

   // from the address field through the subject to the text, which takes
   // what is typed; Shift+Home selects the line and Ctrl-C copies it
   run.Focus(w);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   input.Key(XK_Return);
   // The second Return leaves the subject empty, so the title gets no suffix here.
   input.Key(XK_Return);
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   TypeWord(input, "Rich text here");
   // This covers the whole text only because it is a single line with the caret at its end.
   input.Key(XK_Home, XK_Shift_L);
   input.Key(XK_c, XK_Control_L);
   // Unlike PRIMARY, CLIPBOARD has no predefined atom; False creates it when it does not exist
   // yet.
   const Atom clipboard = XInternAtom(run.Dpy(), "CLIPBOARD", False);
   std::string typed;
   for ( int i = 0; i < 30 && typed != "Rich text here"; i++ )
   {
      typed = zmtest::Selection(run.Dpy(), clipboard);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   EXPECT_EQ(typed, "Rich text here");
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-rich-editor-typed").empty());

   run.CloseWindow(w);
   const Window ask = run.WaitForWindow("Zelmarin: Please choose", 20);
   EXPECT_TRUE(ask) << run.Output();
   if ( ask )
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      run.Focus(ask);
      input.Key(XK_n, XK_Alt_L);
   }
   // The composer must be gone before the main frame is asked to close.
   EXPECT_TRUE(zmtest::Eventually([&] {
      return zmtest::TitleStartingWith(run.Dpy(), COMPOSER_TITLE).empty();
   })) << run.Output();
   run.CloseWindow(frame);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}
