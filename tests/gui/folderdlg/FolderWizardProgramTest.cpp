// The real program as a new user meets it: a configuration with the INBOX
// alone, a new IMAP folder made from the "&Folder" menu over the tree and the
// wizard filled by key presses, then opened from the tree with the messages it
// has on the server.
#include "../app/ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "ZFolder.h"

#include <X11/keysym.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

void Pause(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// Types the text key by key (letters, digits, ":" and "/").
void TypeKeys(FakeInput& input, const std::string& text)
{
   for ( char c : text )
   {
      if ( c == ':' )
         input.Key(XK_colon, XK_Shift_L);
      else if ( c == '/' )
         input.Key(XK_slash);
      else if ( c >= 'A' && c <= 'Z' )
         input.Key(XK_a + (c - 'A'), XK_Shift_L);
      else if ( c >= 'a' && c <= 'z' )
         input.Key(XK_a + (c - 'a'));
      else if ( c >= '0' && c <= '9' )
         input.Key(XK_0 + (c - '0'));
      Pause(30);
   }
}

std::string IniValue(const std::string& text, const std::string& group,
                     const std::string& key)
{
   const size_t at = text.find("[" + group + "]\n");
   if ( at == std::string::npos )
      return "<no group>";
   const size_t end = text.find("\n[", at + 1);
   const std::string body = text.substr(at, end == std::string::npos ? end : end - at);
   const size_t k = body.find("\n" + key + "=");
   if ( k == std::string::npos )
      return "<none>";
   const size_t v = k + key.size() + 2;
   return body.substr(v, body.find('\n', v) - v);
}

} // anonymous namespace

TEST(FolderWizardProgram, NewImapFolderByKeysOpensWithItsMessages)
{
   Dovecot& d = Dovecot::Shared();
   ASSERT_TRUE(d.Ok()) << d.Error();
   ASSERT_TRUE(d.SeedMbox(d.User(), "Jobs", 3));

   ScratchDir dir("zwizard");
   const std::string home = dir.File("home");
   mkdir(dir.File("run").c_str(), 0700);
   ConfigFixture config(dir.File("z.conf"));
   config.Inbox();
   // the title tells which folder is shown and how many messages it has
   config.SetGlobal("TitleBarFmt", "%f %t messages");
   ASSERT_TRUE(config.Write());

   ProgramRun run;
   ASSERT_TRUE(run.Start({ "--config", config.Path(), "--userdir", dir.File("user"),
                           "--noremote" }, { { "HOME", home },
                                                    { "XDG_RUNTIME_DIR", dir.File("run") },
                                                    // the server's STARTTLS certificate
                                                    { "SSL_CERT_FILE", d.CaFile() } }));
   const Window frame = run.WaitForWindow(MAIN_FRAME_TITLE);
   ASSERT_TRUE(frame) << run.Output();
   FakeInput input(run.Dpy());
   ASSERT_TRUE(input.IsOk()) << "no X test extension library";
   Pause(1500);

   // the tree has the focus: its root first, then "&Create..." of the
   // "&Folder" menu, the menu bar's second
   run.Focus(frame);
   input.Key(XK_Home);
   Pause(300);
   input.Key(XK_F10);
   Pause(400);
   input.Key(XK_Right);
   Pause(400);
   for ( int i = 0; i < 3; i++ )
   {
      input.Key(XK_Down);
      Pause(200);
   }
   Xvfb::Screenshot("folderdlg-program-menu");
   input.Key(XK_Return);
   const Window wizard = run.WaitForWindow("Create a new folder", 10);
   ASSERT_TRUE(wizard) << run.Output();
   Pause(700);
   run.Focus(wizard);
   Window child;
   int wx = 0, wy = 0;
   XTranslateCoordinates(run.Dpy(), wizard, DefaultRootWindow(run.Dpy()), 0, 0, &wx, &wy,
                         &child);
   // the forward button, at its place in the wizard's fixed layout
   auto next = [&](const char *shot) {
      input.Click(wx + 358, wy + 478);
      Pause(800);
      Xvfb::Screenshot(shot);
   };

   next("folderdlg-program-type");
   for ( int i = 0; i < 2; i++ )              // from the first type, "IMAP Mailbox"
   {
      input.Key(XK_Down);
      Pause(200);
   }
   next("folderdlg-program-imap-empty");

   input.Click(wx + 352, wy + 143);           // the server host's entry
   Pause(300);
   TypeKeys(input, "localhost:" + std::to_string(d.ImapPort()));
   input.Key(XK_Tab);
   TypeKeys(input, d.User());
   input.Key(XK_Tab);
   TypeKeys(input, d.Password());
   input.Key(XK_Tab);
   TypeKeys(input, "Jobs");
   input.Key(XK_Tab);
   Pause(100);
   input.Key(XK_a, XK_Control_L);
   TypeKeys(input, "Zjobs");
   Pause(300);
   Xvfb::Screenshot("folderdlg-program-imap");
   input.Click(wx + 358, wy + 478);

   // saving the password is asked: Yes is the default
   const Window ask = run.WaitForWindow("Zelmarin: Please choose", 10);
   EXPECT_TRUE(ask);
   if ( ask )
   {
      Pause(500);
      run.Focus(ask);
      input.Key(XK_Return);
      Pause(500);
      run.Focus(wizard);
   }
   Pause(500);
   Xvfb::Screenshot("folderdlg-program-newmail");
   next("folderdlg-program-final");            // no monitoring
   input.Click(wx + 358, wy + 478);            // "&Finish"
   Pause(1500);

   // the tree shows it last; Return opens it in the main frame
   run.Focus(frame);
   Xvfb::Screenshot("folderdlg-program-tree");
   input.Key(XK_End);
   Pause(300);
   input.Key(XK_Return);
   const Window shown = run.WaitForWindow("Zelmarin : Zjobs 3 messages", 30);
   Xvfb::Screenshot("folderdlg-program-opened");
   EXPECT_TRUE(shown) << run.Output();

   run.CloseWindow(shown ? shown : frame);
   // the exit question, when it comes in time
   ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();

   const std::string saved = ReadFile(config.Path());
   EXPECT_EQ(IniValue(saved, "Profiles/Zjobs", "Type"),
             std::to_string(ZF_IMAP | ZF_FLAG_HAS_CHILDREN)) << saved;
   EXPECT_EQ(IniValue(saved, "Profiles/Zjobs", "Path"), "Jobs") << saved;
   EXPECT_EQ(IniValue(saved, "Profiles/Zjobs", "UserName"), d.User()) << saved;
   EXPECT_NE(IniValue(saved, "Profiles/Zjobs", "Password"), "<none>") << saved;
   EXPECT_EQ(saved.find(d.Password()), std::string::npos) << saved;
}
