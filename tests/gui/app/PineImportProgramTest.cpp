// The real program in a HOME where PINE was used: "I&mport..." chosen with the
// keys offers Pine, which is ticked; "&Start" in its import dialog imports the
// settings, the address book and the mail files, whose folders then show in
// the tree, and all of it is in the configuration and the book the program
// leaves.
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/init.h>

#include <X11/keysym.h>

#include <memory>

namespace
{

const char *const CHOICE_TITLE = "Zelmarin: Import Settings";
const char *const DIALOG_TITLE = "Zelmarin: Import Dialog for Pine";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The pixels of the window's area of the screen.
std::string Pixels(Display *dpy, Window w)
{
   XWindowAttributes at;
   if ( !XGetWindowAttributes(dpy, w, &at) )
      return std::string();
   XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), at.x, at.y, unsigned(at.width),
                             unsigned(at.height), AllPlanes, ZPixmap);
   if ( !image )
      return std::string();
   const std::string bytes(image->data, size_t(image->bytes_per_line) * size_t(image->height));
   XDestroyImage(image);
   return bytes;
}

// Whether the window stopped changing on screen: the same pixels a second
// apart. The import runs in the dialog's button handler, so a window that
// draws again has finished it.
bool Settled(Display *dpy, Window w, int seconds)
{
   std::string last = Pixels(dpy, w);
   return zmtest::Eventually([&] {
      Pause(900);
      std::string now = Pixels(dpy, w);
      const bool same = !now.empty() && now == last;
      last.swap(now);
      return same;
   }, seconds);
}

// The value of the entry in the configuration file, "(none)" when missing.
std::string Entry(const std::string& file, const std::string& key)
{
   wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(file), wxString(),
                       wxCONFIG_USE_LOCAL_FILE);
   wxString value;
   return config.Read(wxString::FromUTF8(key), &value) ? std::string(value.utf8_str())
                                                        : std::string("(none)");
}

} // anonymous namespace

TEST(PineImportProgramTest, PineTickedAndStartedImportsSettingsBookAndFolders)
{
   wxInitializer init;
   zmtest::ProgramHome home("zpineimport");
   ASSERT_TRUE(home.Ok());
   const std::string user = home.Home() + "/user", mail = home.Home() + "/mail";
   ASSERT_TRUE(zmtest::fixture::MakeDirs(user, 0700));
   ASSERT_TRUE(zmtest::fixture::MakeDirs(mail, 0700));
   ASSERT_TRUE(zmtest::WriteFile(home.Home() + "/.pinerc",
                                 "# PINE configuration\n"
                                 "personal-name=John Doe\n"
                                 "composer-wrap-column=72\n"
                                 "editor=vi\n"
                                 "smtp-server=smtp.example.invalid\n"));
   ASSERT_TRUE(zmtest::WriteFile(home.Home() + "/.addressbook",
                                 "jd\tJohn Doe\tjd@example.invalid\n"
                                 "ann\tAnn Lee\tann@example.invalid\n"));
   ASSERT_TRUE(zmtest::WriteMbox(mail + "/sent-mail",
                                 { zmtest::MboxMessage("jd@example.invalid", "Sent once") }));
   ASSERT_TRUE(zmtest::WriteMbox(mail + "/projects", {}));

   zmtest::ConfigFixture config(home.ConfigFile());
   config.SetGlobal("PersonalName", "Old Name");
   config.SetGlobal("ReturnAddress", "jd@example.invalid");
   // the folders go to the tree's root: the question of a subgroup answered No
   config.Set("/Settings/MessageBox", "ImportUnderRoot", 8L);
   ASSERT_TRUE(config.Write());

   zmtest::ProgramRun run;
   std::vector<std::pair<std::string, std::string>> env = home.Env();
   // the time stamps of the log list as this locale writes them
   env.push_back({ "LANG", "C.UTF-8" });
   ASSERT_TRUE(run.Start({ "--noremote", "--userdir", user }, env));
   const Window frame = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(frame) << run.Output();
   Pause(700);
   run.Focus(frame);
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";

   zmtest::ChooseImportByKeys(input);

   // PINE alone is on this computer; Space ticks it, Return takes it
   const Window choice = run.WaitForWindow(CHOICE_TITLE, 30);
   ASSERT_TRUE(choice) << run.Output();
   Pause(600);
   run.Focus(choice);
   input.Key(XK_space);
   Pause(400);
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-import-pine-chosen").empty());
   input.Key(XK_Return);

   const Window dialog = run.WaitForWindow(DIALOG_TITLE, 30);
   ASSERT_TRUE(dialog) << run.Output();
   ASSERT_TRUE(Settled(run.Dpy(), dialog, 20));
   // made taller by its border, as a window manager does for a person, so
   // that its log list holds every line of the import
   XMoveResizeWindow(run.Dpy(), dialog, 40, 20, 720, 700);
   XSync(run.Dpy(), False);
   ASSERT_TRUE(Settled(run.Dpy(), dialog, 20));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-import-pine-dialog").empty());

   // "&Start" is the last of the buttons at the foot of the dialog
   XWindowAttributes at;
   ASSERT_TRUE(XGetWindowAttributes(run.Dpy(), dialog, &at));
   const int buttonX = at.x + at.width - 55, buttonY = at.y + at.height - 27;
   // the pointer on the button first, which lights it up; what the dialog
   // shows then is what the import's end must change
   XWarpPointer(run.Dpy(), None, DefaultRootWindow(run.Dpy()), 0, 0, 0, 0, buttonX, buttonY);
   XSync(run.Dpy(), False);
   ASSERT_TRUE(Settled(run.Dpy(), dialog, 20));
   const std::string before = Pixels(run.Dpy(), dialog);
   input.Click(buttonX, buttonY);

   const std::string book = user + "/pine.adb";
   EXPECT_TRUE(zmtest::Eventually([&] {
      return zmtest::ReadFile(book).find("ann@example.invalid") != std::string::npos;
   }, 60)) << run.Output();
   // the steps run in the button's handler: the dialog draws again after them
   ASSERT_TRUE(zmtest::Eventually([&] { return Pixels(run.Dpy(), dialog) != before; }, 60));
   ASSERT_TRUE(Settled(run.Dpy(), dialog, 30));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-import-pine-log").empty());

   // the same button, now "Ok", ends the dialog
   input.Click(buttonX, buttonY);
   EXPECT_TRUE(zmtest::Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), DIALOG_TITLE);
   }, 20)) << run.Output();
   ASSERT_TRUE(Settled(run.Dpy(), frame, 20));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot("program-import-pine-tree").empty());
   EXPECT_TRUE(run.Running());

   // what the import wrote is what the program keeps at its end
   run.CloseWindow(frame);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(60), 0) << run.Output();

   const std::string conf = home.ConfigFile();
   EXPECT_EQ(Entry(conf, "/Profiles/PersonalName"), "John Doe");
   EXPECT_EQ(Entry(conf, "/Profiles/WrapMargin"), "72");
   EXPECT_EQ(Entry(conf, "/Profiles/ViewWrapMargin"), "72");
   EXPECT_EQ(Entry(conf, "/Profiles/ExternalEditor"), "vi %s");
   EXPECT_EQ(Entry(conf, "/Profiles/MailHost"), "smtp.example.invalid");
   // what .pinerc does not name stays as it was
   EXPECT_EQ(Entry(conf, "/Profiles/ReturnAddress"), "jd@example.invalid");
   for ( const char *name : { "projects", "sent-mail" } )
   {
      SCOPED_TRACE(name);
      EXPECT_EQ(Entry(conf, std::string("/Profiles/") + name + "/Path"), mail + "/" + name);
   }
   const std::string adb = zmtest::ReadFile(book);
   EXPECT_NE(adb.find("jd@example.invalid"), std::string::npos) << adb;
}
