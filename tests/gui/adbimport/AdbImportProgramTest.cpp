// The real program: a comma-separated file imported from the address book
// editor by keys shows in its tree, and its nickname expands in a composer.
#include "../app/ProgramRunner.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

using namespace zmtest;

namespace
{
const char COMPOSER_TITLE[] = "Zelmarin : Composer";

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST(AdbImportProgram, ACsvFileImportedByKeysShowsInTheTreeAndExpandsInAComposer)
{
   ScratchDir dir("zadbimport");
   const std::string home = dir.File("home"), user = dir.File("user");
   ASSERT_TRUE(fixture::MakeDirs(user, 0700));
   const std::string csv = user + "/friends.csv";
   ASSERT_TRUE(WriteFile(csv, "quinn,,Quinn,first,,,quinn@example.test,,\n"
                              "\n"
                              "\"Roe, Rita\",,Rita,second,,,rita@example.test,\n"));
   ConfigFixture config(dir.File("z.conf"));
   config.Inbox();
   // the file the dialog proposes and its format found by the program, as a
   // person left them the last time
   config.Set("/Settings", "AdbImportFile", csv);
   config.Set("/Settings/Checkboxes", "AdbImportAutoFormat", 1L);
   // the new message does not ask for the signature file first
   config.SetGlobal("ComposeInsertSignature", 0L);
   ASSERT_TRUE(config.Write());
   const std::vector<std::string> args = { "--config", config.Path(), "--userdir", user,
                                           "--noremote" };

   ProgramRun run;
   ASSERT_TRUE(run.Start(args, { { "HOME", home } }));
   FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   const Window main = run.WaitForWindow(MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   const Window editor = OpenAdbEditorByKeys(run, input, main);
   ASSERT_TRUE(editor) << run.Output();

   // "&Book" > "&Import...", the file taken with Enter: the text importer
   // answers for it, the vCard importer walked before it does not; then the
   // name proposed for the new book, confirmed
   ASSERT_TRUE(ImportAdbBookByKeys(run, input, editor, "adbimport-program-dialog"))
      << run.Output();
   const std::string book = user + "/friends.adb";
   ASSERT_TRUE(Eventually([&] { return ReadFile(book).find("rita@example.test") !=
                                       std::string::npos; })) << run.Output();

   // the new book is selected in the tree: opened, it shows both entries
   Pause(800);
   run.Focus(editor);
   input.Key(XK_Right);
   Pause(800);
   EXPECT_FALSE(Xvfb::Screenshot("adbimport-program-tree").empty());
   const std::string saved = ReadFile(book);
   EXPECT_NE(saved.find("quinn=quinn:Quinn::::::first:quinn@example.test"), std::string::npos)
      << saved;
   EXPECT_NE(saved.find("Roe\\,\\ Rita=Roe, Rita:Rita::::::second:rita@example.test"),
             std::string::npos) << saved;

   // a new composer: the nickname and Tab give the address
   run.Focus(main);
   Pause(300);
   input.Key(XK_n, XK_Control_L);
   const Window composer = run.WaitForWindow(COMPOSER_TITLE, 20);
   ASSERT_TRUE(composer) << run.Output();
   run.Focus(composer);
   Pause(500);
   for ( KeySym k : { XK_q, XK_u, XK_i, XK_n, XK_n } )
      input.Key(k);
   input.Key(XK_Tab);
   Pause(800);
   input.Key(XK_a, XK_Control_L);
   std::string expanded;
   for ( int i = 0; i < 30 && expanded.find("quinn@example.test") == std::string::npos; i++ )
   {
      expanded = PrimarySelection(run.Dpy());
      Pause(100);
   }
   EXPECT_FALSE(Xvfb::Screenshot("adbimport-program-expanded").empty());
   EXPECT_NE(expanded.find("quinn@example.test"), std::string::npos) << expanded;

   run.CloseWindow(composer);
   if ( const Window box = run.WaitForWindow("Zelmarin: Please choose", 10) )
   {
      Pause(500);
      run.Focus(box);
      input.Key(XK_n, XK_Alt_L);
   }
   EXPECT_TRUE(Eventually([&] {
      return TitleStartingWith(run.Dpy(), COMPOSER_TITLE).empty();
   })) << run.Output();
   run.CloseWindow(main);
   ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
   // the editor keeps the book for its next opening
   EXPECT_NE(ReadFile(config.Path()).find(book), std::string::npos);
}
