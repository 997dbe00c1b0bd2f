// The real program: a PINE book found by its format and imported from the
// address book editor by keys shows its list as a group, and a vCard file
// imported by keys into the new book becomes its entry.
#include "../app/ProgramRunner.h"

#include <X11/keysym.h>

using namespace zmtest;

namespace
{
void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

TEST(AdbFormatsProgram, APineBookAndAVCardImportedByKeysShowInTheTree)
{
   ScratchDir dir("zadbformats");
   const std::string home = dir.File("home"), user = dir.File("user");
   ASSERT_TRUE(fixture::MakeDirs(user, 0700));
   const std::string pine = user + "/friends.addressbook";
   ASSERT_TRUE(WriteFile(pine, "bob\tBob Smith\tbob@example.test\n"
                               "team\tThe Team\t(Ann Lee <ann@example.test>,\n"
                               "   carl@example.test)\n"));
   // the file the vCard chooser proposes in the user directory
   const std::string card = user + "/vcard.vcf";
   ASSERT_TRUE(WriteFile(card, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dale;Dora\r\nFN:Dora Dale\r\n"
                               "EMAIL;TYPE=INTERNET:dora@example.test\r\nEND:VCARD\r\n"));
   ConfigFixture config(dir.File("z.conf"));
   config.Inbox();
   // the file the dialog proposes and its format found by the program
   config.Set("/Settings", "AdbImportFile", pine);
   config.Set("/Settings/Checkboxes", "AdbImportAutoFormat", 1L);
   // where the vCard chooser starts (--userdir alone leaves the option unset)
   config.SetGlobal("UserDirectory", user);
   ASSERT_TRUE(config.Write());
   const std::vector<std::string> args = { "--config", config.Path(), "--userdir", user,
                                           "--noremote" };

   ProgramRun run;
   ASSERT_TRUE(run.Start(args, { { "HOME", home }, { "GSETTINGS_BACKEND", "memory" } }));
   FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   const Window main = run.WaitForWindow(MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   const Window editor = OpenAdbEditorByKeys(run, input, main);
   ASSERT_TRUE(editor) << run.Output();

   // "&Book" > "&Import...": the file and the format found, both taken with
   // Enter, and the name proposed for the new book
   ASSERT_TRUE(ImportAdbBookByKeys(run, input, editor)) << run.Output();
   const std::string book = user + "/friends.adb";
   ASSERT_TRUE(Eventually([&] { return ReadFile(book).find("carl@example.test") !=
                                       std::string::npos; })) << run.Output();
   const std::string saved = ReadFile(book);
   EXPECT_NE(saved.find("bob=Bob Smith::::::::bob@example.test\n"), std::string::npos) << saved;
   EXPECT_NE(saved.find("[ADB_Entries/team]\n"), std::string::npos) << saved;
   EXPECT_NE(saved.find("Ann\\ Lee=::::::::ann@example.test\n"), std::string::npos) << saved;

   // the new book is selected: opened, it shows bob and the list as a group
   Pause(800);
   run.Focus(editor);
   input.Key(XK_Right);
   Pause(800);
   EXPECT_FALSE(Xvfb::Screenshot("adbformats-program-pine").empty());

   // "&Book" > "&vCard" > "I&mport vCard file..." into the selected book: the
   // proposed file taken with Enter once the chooser listens (on a loaded
   // machine it may not when first shown)
   input.Key(XK_b, XK_Alt_L);
   Pause(600);
   input.Key(XK_v);
   Pause(400);
   input.Key(XK_m);
   const char CHOOSER[] = "Choose the name of vCard file";
   ASSERT_TRUE(run.WaitForWindow(CHOOSER, 20)) << run.Output();
   auto shown = [&] { return FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), CHOOSER); };
   for ( int attempt = 0; attempt < 5 && shown(); attempt++ )
   {
      Pause(1000);
      if ( attempt == 0 )
      {
         EXPECT_FALSE(Xvfb::Screenshot("adbformats-program-chooser").empty());
      }
      run.Focus(shown());
      input.Key(XK_Return);
      Eventually([&] { return !shown(); }, 5);
   }
   ASSERT_FALSE(shown()) << run.Output();
   Pause(1000);
   EXPECT_FALSE(Xvfb::Screenshot("adbformats-program-vcard").empty());

   run.CloseWindow(main);
   ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
   // the card's entry is written with the book as the program ends
   const std::string after = ReadFile(book);
   EXPECT_NE(after.find("Dale=Dora Dale:Dora:Dale:"), std::string::npos) << after;
   EXPECT_NE(after.find("dora@example.test"), std::string::npos) << after;
}
