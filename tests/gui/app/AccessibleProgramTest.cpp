// A screen reader hears where the user is in the controls the toolkit draws
// itself: read from outside through the accessibility layer, as Orca does,
// after key presses move the focus in the folder tree and the message list.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{

// the names and descriptions of the program's objects of the role, a line each
std::string Named(const std::string& role)
{
   return zmtest::AtspiScript("atspi_names.py", { "zelmarin", role });
}

bool Says(const std::string& role, const std::string& text, std::string *seen)
{
   *seen = Named(role);
   return seen->find(text) != std::string::npos;
}

} // anonymous namespace

// the viewer of the preview and the role its window takes
struct Viewer
{
   const char *name, *role;
};

class AccessibleProgramTest : public ::testing::TestWithParam<Viewer> { };

TEST_P(AccessibleProgramTest, DrawnControlsNameWhereTheFocusIs)
{
   if ( !zmtest::AccessibilityBus::Available() )
      GTEST_SKIP() << "no at-spi2-core or python3-pyatspi here";

   zmtest::ProgramHome home("zaccessible");
   ASSERT_TRUE(home.Ok());
   const std::string mail = home.Home() + "/mail";
   ASSERT_TRUE(zmtest::fixture::MakeDirs(mail, 0700));
   ASSERT_TRUE(zmtest::WriteMbox(mail + "/Alpha", {
      zmtest::MboxMessage("Ann Archer <ann@example.org>", "First note", "Status: RO\n",
                          "The first body.\n"),
      zmtest::MboxMessage("Bob Baker <bob@example.org>", "Second note", "",
                          "The second body.\n"),
      zmtest::MboxMessage("Cy Cole <cy@example.org>", "Third note", "", "The third body.\n") }));
   {
      zmtest::ConfigFixture c(home.ConfigFile());
      c.MboxFolder("Alpha", mail + "/Alpha");
      c.Set("/Profiles/Alpha", "ThreadMessages", 0L);
      c.SetGlobal("MsgViewer", GetParam().name);
      for ( const char *key : { "UseTrash", "NewMailPlaySound", "ShowNewMail",
                                "AutoShowFirstUnread" } )
         c.SetGlobal(key, 0L);
      ASSERT_TRUE(c.Write());
   }

   ASSERT_TRUE(zmtest::Xvfb::Start());
   zmtest::AccessibilityBus bus;
   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = zmtest::WaitForMainFrame(run);
   ASSERT_TRUE(main) << run.Output();
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk());

   // the tree has the focus at the start: a key moves it onto the folder,
   // which the tree names with its counts once it knows them
   run.Focus(main);
   std::string seen;
   EXPECT_TRUE(zmtest::Eventually([&] {
      input.Key(XK_Down);
      return Says("tree", "Alpha", &seen);
   }, 20)) << seen;
   input.Key(XK_Return);
   EXPECT_TRUE(zmtest::Eventually([&] {
      return Says("tree", "Alpha, 3 messages, 2 unread", &seen);
   }, 20)) << seen;

   // the open folder's list: the row with the focus, its subject, sender and date
   EXPECT_TRUE(zmtest::Eventually([&] {
      return !zmtest::TitleStartingWith(run.Dpy(), "Zelmarin : Alpha").empty();
   }, 30)) << run.Output();
   // a click on the first row (102 pixels below the frame's top, as the
   // screenshot shows), then a key
   int x = 0, y = 0;
   Window child;
   XTranslateCoordinates(run.Dpy(), main, DefaultRootWindow(run.Dpy()), 0, 0, &x, &y, &child);
   input.Click(x + 290, y + 102);
   EXPECT_TRUE(zmtest::Eventually([&] {
      return Says("table", "First note, Ann Archer", &seen);
   }, 20)) << seen;
   input.Key(XK_Down);
   EXPECT_TRUE(zmtest::Eventually([&] {
      return Says("table", "Second note, Bob Baker", &seen);
   }, 20)) << seen;

   // selected, the message shows in the preview, whose text a reader gets
   EXPECT_TRUE(zmtest::Eventually([&] {
      return Says(GetParam().role, "The second body.", &seen);
   }, 20)) << seen;
   EXPECT_FALSE(zmtest::Xvfb::Screenshot(std::string("accessible-") + GetParam().name).empty());

   // and the status bar its texts
   EXPECT_TRUE(Says("status bar", "Alpha (3 messages", &seen)) << seen;
}

INSTANTIATE_TEST_SUITE_P(Viewers, AccessibleProgramTest,
                         ::testing::Values(Viewer{ "LayoutViewer", "text" },
                                           Viewer{ "HtmlViewer", "document web" }),
                         [](const ::testing::TestParamInfo<Viewer>& info) {
                            return std::string(info.param.name);
                         });
