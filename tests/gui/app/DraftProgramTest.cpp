// A person writes a message in the real program, keeps it as a draft, and
// goes on with it from the drafts folder again and again: the composer from
// Ctrl-N, the text typed (with a final line end or without, with a signature
// or without), the first draft kept by the question at closing or by the
// menu, the draft reopened with Ctrl-E from the folder's list or from the
// window a double click opens, and kept again by "Close and save as draft".
// The drafts mailbox, the one the program makes or one on the IMAP server,
// holds the same body bytes after every round.
#include "ProgramRunner.h"

#include "ConfigFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <dirent.h>

namespace
{

using zmtest::Eventually;
using zmtest::TitleStartingWith;

const char *const USER = "draftprog";
const char *const PASSWORD = "draft pw";
const char *const COMPOSER_TITLE = "Zelmarin : Composer - Draft";
const char *const INFO_TITLE = "Zelmarin: Information";
const char *const QUESTION_TITLE = "Zelmarin: Please choose";

std::string ToLF(const std::string& text)
{
   std::string out;
   for ( size_t i = 0; i < text.size(); i++ )
      if ( !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') )
         out += text[i];
   return out;
}

// The body of the last message of a mailbox file, line ends as LF, and how
// many messages the file holds: an MBX file (the program's own format) by the
// sizes its entries give, an mbox file by its "From " lines.
std::string LastMessageBody(const std::string& file, size_t *count)
{
   *count = 0;
   std::string last;
   if ( file.compare(0, 5, "*mbx*") == 0 )
   {
      for ( size_t pos = 2048; pos < file.size(); )
      {
         const size_t eol = file.find("\r\n", pos);
         const size_t comma = file.find(',', pos);
         if ( eol == std::string::npos || comma == std::string::npos || comma > eol )
            return std::string();
         const size_t size = std::stoul(file.substr(comma + 1));
         if ( eol + 2 + size > file.size() )
            return std::string();
         last = file.substr(eol + 2, size);
         ++*count;
         pos = eol + 2 + size;
      }
   }
   else
   {
      size_t start = std::string::npos;
      for ( size_t pos = 0; pos < file.size(); )
      {
         if ( file.compare(pos, 5, "From ") == 0 )
         {
            start = pos;
            ++*count;
         }
         const size_t eol = file.find('\n', pos);
         if ( eol == std::string::npos )
            break;
         pos = eol + 1;
      }
      if ( start != std::string::npos )
         last = file.substr(start);
   }
   last = ToLF(last);
   const size_t body = last.find("\n\n");
   if ( body == std::string::npos )
      return std::string();
   // the server's mbox says how long the body is: the blank line after it
   // parts it from the next message, even after the last one
   const std::string header = last.substr(0, body + 1);
   const size_t length = header.find("\nContent-Length: ");
   if ( length != std::string::npos )
      return last.substr(body + 2, std::stoul(header.substr(length + 17)));
   return last.substr(body + 2);
}

// A file of that name somewhere under the directory, empty when none.
std::string FindFile(const std::string& dir, const std::string& name)
{
   DIR *d = opendir(dir.c_str());
   if ( !d )
      return std::string();
   std::string found;
   while ( dirent *e = readdir(d) )
   {
      const std::string entry = e->d_name;
      if ( entry == "." || entry == ".." )
         continue;
      const std::string path = dir + "/" + entry;
      struct stat st;
      if ( lstat(path.c_str(), &st) != 0 )
         continue;
      if ( S_ISDIR(st.st_mode) )
         found = FindFile(path, name);
      else if ( entry == name && S_ISREG(st.st_mode) )
         found = path;
      if ( !found.empty() )
         break;
   }
   closedir(d);
   return found;
}

// Return in the information box when it comes within the time (a box the
// person has ticked not to show again stays away); whether one came.
bool AcknowledgeInfo(zmtest::ProgramRun& run, zmtest::Typist& keys, int seconds)
{
   Window box = 0;
   Eventually([&] {
      box = zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), INFO_TITLE);
      return box != 0;
   }, seconds);
   if ( !box )
      return false;
   std::this_thread::sleep_for(std::chrono::milliseconds(400));
   run.Focus(box);
   keys.Press(XK_Return);
   Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), INFO_TITLE);
   }, 10);
   return true;
}

// The button of that mnemonic pressed in the question when it comes; whether
// it came and went.
bool Answer(zmtest::ProgramRun& run, zmtest::Typist& keys, KeySym mnemonic)
{
   const Window ask = run.WaitForWindow(QUESTION_TITLE, 20);
   if ( !ask )
      return false;
   std::this_thread::sleep_for(std::chrono::milliseconds(400));
   run.Focus(ask);
   keys.Press(mnemonic, { XK_Alt_L });
   return Eventually([&] {
      return !zmtest::FindXWindow(run.Dpy(), DefaultRootWindow(run.Dpy()), QUESTION_TITLE);
   }, 10);
}

enum class Road { LocalDefault, Imap };

struct DraftCase
{
   const char *name;
   const char *typed;       // into the new composer, before the template's line end
   bool signature;          // a signature file is configured
   bool firstByMenu;        // the first draft kept by the menu, else by the close question
   const char *stored;      // the body the drafts mailbox holds, LF line ends
};

// The top-level window whose title holds the text, 0 when none.
Window WindowTitled(Display *dpy, const std::string& part)
{
   Window root, parent, *children = nullptr;
   unsigned count = 0;
   Window found = 0;
   if ( !XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) )
      return 0;
   for ( unsigned i = 0; i < count && !found; i++ )
      if ( zmtest::WindowName(dpy, children[i]).find(part) != std::string::npos )
         found = children[i];
   if ( children )
      XFree(children);
   return found;
}

// Compose > Close and save as draft, by keys, and the box that says so
// acknowledged; whether the composer went.
bool SaveByMenu(zmtest::ProgramRun& run, zmtest::Typist& keys, Window composer,
                int infoSeconds)
{
   run.Focus(composer);
   keys.Press(XK_c, { XK_Alt_L });
   std::this_thread::sleep_for(std::chrono::milliseconds(600));
   keys.Press(XK_d);
   AcknowledgeInfo(run, keys, infoSeconds);
   return Eventually([&] { return TitleStartingWith(run.Dpy(), COMPOSER_TITLE).empty(); });
}

// The draft written, kept and reopened five times through the program on
// that road; the body stored after each round is the case's.
void SaveAndReopenFiveTimes(Road road, const DraftCase& c)
{
   SCOPED_TRACE(c.name);
   zmtest::ProgramHome home(std::string("zdraftprog-") + c.name);
   ASSERT_TRUE(home.Ok());

   const std::string user = std::string(USER) + c.name;
   zmtest::Dovecot *dovecot = nullptr;
   if ( road == Road::Imap )
   {
      dovecot = &zmtest::Dovecot::Shared();
      ASSERT_TRUE(dovecot->Ok()) << dovecot->Error();
      ASSERT_TRUE(dovecot->AddUser(user, PASSWORD));
      ASSERT_TRUE(dovecot->SeedMbox(user, "Drafts", std::vector<std::string>()));
   }
   {
      zmtest::ConfigFixture config(home.ConfigFile());
      if ( dovecot )
      {
         config.ImapFolder("Drafts",
                           dovecot->Host() + ":" + std::to_string(dovecot->ImapPort()),
                           "Drafts", user, PASSWORD);
         config.Set("/Profiles/Drafts", "ThreadMessages", 0L);
         config.SetGlobal("DraftsFolder", "Drafts");
         config.SetGlobal("FTreeHome", "Drafts");
      }
      for ( const char *key : { "FViewFgColour", "FViewNewColour", "FViewRecentColour",
                                "FViewUnreadColour" } )
         config.SetGlobal(key, zmtest::MARKED_COLOUR);
      if ( c.signature )
      {
         ASSERT_TRUE(zmtest::fixture::WriteFileMode(home.Home() + "/.signature",
                                                    "Ann Lee\nexample.test\n", 0600));
         config.SetGlobal("SignatureFile", home.Home() + "/.signature");
      }
      ASSERT_TRUE(config.Write());
   }

   zmtest::ProgramRun run;
   ASSERT_TRUE(run.Start({ "--noremote" }, home.Env()));
   const Window main = run.WaitForWindow(zmtest::MAIN_FRAME_TITLE);
   ASSERT_TRUE(main) << run.Output();
   zmtest::Typist keys(run.Dpy());
   zmtest::FakeInput input(run.Dpy());
   ASSERT_TRUE(keys.IsOk() && input.IsOk()) << "no X test extension library";
   std::this_thread::sleep_for(std::chrono::milliseconds(1000));

   // the first draft: a new composer, the subject and the text typed
   run.Focus(main);
   keys.Press(XK_n, { XK_Control_L });
   Window composer = run.WaitForWindow("Zelmarin : Composer", 60);
   ASSERT_TRUE(composer) << run.Output();
   if ( !c.signature )
   {
      // the default configuration asks for a signature file: No
      ASSERT_TRUE(Answer(run, keys, XK_n))
         << zmtest::Xvfb::Screenshot("draft-program-no-signature-question") << run.Output();
   }
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   run.Focus(composer);
   keys.Type("\nDraft");
   ASSERT_TRUE(run.WaitForWindow(COMPOSER_TITLE, 20)) << run.Output();
   keys.Type("\n");
   keys.Type(c.typed);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   EXPECT_FALSE(zmtest::Xvfb::Screenshot(std::string("draft-program-typed-") + c.name)
                   .empty());

   if ( c.firstByMenu )
   {
      ASSERT_TRUE(SaveByMenu(run, keys, composer, 20))
         << zmtest::Xvfb::Screenshot(std::string("draft-program-not-saved-") + c.name)
         << run.Output();
   }
   else
   {
      run.CloseWindow(composer);
      ASSERT_TRUE(Answer(run, keys, XK_y))
         << zmtest::Xvfb::Screenshot("draft-program-no-close-question") << run.Output();
      EXPECT_TRUE(AcknowledgeInfo(run, keys, 20))
         << zmtest::Xvfb::Screenshot(std::string("draft-program-not-saved-") + c.name)
         << run.Output();
      ASSERT_TRUE(Eventually([&] {
         return TitleStartingWith(run.Dpy(), COMPOSER_TITLE).empty();
      })) << run.Output();
   }

   // the drafts mailbox: the server's, or the one the program made
   std::string mbox;
   if ( dovecot )
   {
      mbox = dovecot->MboxFile(user, "Drafts");
   }
   else
   {
      Eventually([&] {
         mbox = FindFile(home.Home(), "Drafts");
         return !mbox.empty();
      }, 10);
   }
   ASSERT_FALSE(mbox.empty()) << run.Output();

   // the drafts folder in the main frame: the tree's home, or the folder
   // the program added last to the tree
   run.Focus(main);
   if ( !dovecot )
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      keys.Press(XK_End);
   }
   keys.Press(XK_Return);
   ASSERT_TRUE(Eventually([&] {
      return !TitleStartingWith(run.Dpy(), "Zelmarin : Drafts").empty();
   }, 60)) << zmtest::Xvfb::Screenshot(std::string("draft-program-no-folder-") + c.name)
           << run.Output();

   for ( int n = 1; n <= 5; n++ )
   {
      SCOPED_TRACE(testing::Message() << "draft " << n);
      size_t count = 0;
      std::string body;
      Eventually([&] {
         body = LastMessageBody(zmtest::ReadFile(mbox), &count);
         return count == size_t(n) && !body.empty();
      }, 20);
      ASSERT_EQ(count, size_t(n)) << zmtest::ReadFile(mbox);
      // the newest draft is the last message; a following one would add a blank line
      EXPECT_EQ(body, std::string(c.stored)) << zmtest::ReadFile(mbox);
      if ( n == 5 )
         break;

      // the one draft not deleted, selected in the list and edited
      int x = 0, y = 0;
      ASSERT_TRUE(Eventually([&] { return zmtest::FindMarked(run.Dpy(), main, &x, &y); }))
         << zmtest::Xvfb::Screenshot(std::string("draft-program-no-row-") + c.name)
         << run.Output();
      input.Click(x + 2, y + 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      if ( n == 1 )
      {
         EXPECT_FALSE(zmtest::Xvfb::Screenshot(std::string("draft-program-folder-") + c.name)
                         .empty());
      }
      // Ctrl-E in the list, or in the window a double click opens
      Window viewer = 0;
      if ( n % 2 == 0 )
      {
         input.Click(x + 2, y + 2);
         input.Click(x + 2, y + 2);
         ASSERT_TRUE(Eventually([&] {
            viewer = WindowTitled(run.Dpy(), "\"Draft\"");
            return viewer != 0;
         }, 30)) << zmtest::Xvfb::Screenshot("draft-program-no-viewer") << run.Output();
         std::this_thread::sleep_for(std::chrono::milliseconds(800));
         if ( n == 2 )
         {
            EXPECT_FALSE(zmtest::Xvfb::Screenshot(std::string("draft-program-viewer-") +
                                                  c.name).empty());
         }
         run.Focus(viewer);
      }
      input.Key(XK_e, XK_Control_L);
      composer = run.WaitForWindow(COMPOSER_TITLE, 30);
      ASSERT_TRUE(composer) << zmtest::Xvfb::Screenshot("draft-program-no-reopen")
                            << run.Output();
      // the first reopening says the draft goes once sent
      AcknowledgeInfo(run, keys, n == 1 ? 20 : 3);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if ( n == 4 )
      {
         EXPECT_FALSE(zmtest::Xvfb::Screenshot(std::string("draft-program-reopened-") +
                                               c.name).empty());
      }

      ASSERT_TRUE(SaveByMenu(run, keys, composer, 3))
         << zmtest::Xvfb::Screenshot("draft-program-not-closed") << run.Output();
      if ( viewer )
      {
         run.CloseWindow(viewer);
         ASSERT_TRUE(Eventually([&] { return !WindowTitled(run.Dpy(), "\"Draft\""); }))
            << run.Output();
      }
   }

   run.CloseWindow(main);
   zmtest::ConfirmExit(run, 10);
   EXPECT_EQ(run.Wait(30), 0) << run.Output();
}

} // anonymous namespace

// The drafts folder the program makes itself on the first save.
TEST(DraftProgram, LocalDraftKeepsItsBodyOverFiveRounds)
{
   const DraftCase cases[] =
   {
      { "locallineend", "body\n", false, false, "body\n\n" },
      { "localsignature", "body", true, true, "body\n-- \nAnn Lee\nexample.test\n" },
   };
   for ( const DraftCase& c : cases )
      SaveAndReopenFiveTimes(Road::LocalDefault, c);
}

// A drafts folder on the IMAP server.
TEST(DraftProgram, ImapDraftKeepsItsBodyOverFiveRounds)
{
   const DraftCase cases[] =
   {
      { "imapnolineend", "body", false, true, "body\n" },
      { "imapsignaturelineend", "body\n", true, false,
        "body\n\n-- \nAnn Lee\nexample.test\n" },
   };
   for ( const DraftCase& c : cases )
      SaveAndReopenFiveTimes(Road::Imap, c);
}
