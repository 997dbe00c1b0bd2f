// What the start-up continuation opens: the main frame's folder, the folders
// left open last time, the address book editor.
#include "StartupTestUtil.h"

using startup::StartupTest;

namespace
{

typedef std::vector<std::string> Texts;

// two configured IMAP folders, one of them below a group
const char *const gs_folders =
   "[Profiles/A]\nType=3\nPath=INBOX.a\n"
   "[Profiles/G]\nType=32\n"
   "[Profiles/G/B]\nType=3\nPath=INBOX.b\n";

} // anonymous namespace

TEST_F(StartupTest, MainFrameFolder)
{
   struct Case
   {
      const char *what;
      const char *folder;
      // Tells an empty folder option from an absent one. With MainFolder=A, an empty name opens A
      // when this is false and nothing when it is true.
      bool given;
      const char *profileLines;
      // Written as Describe() gives it: full name, type in brackets, then a colon and the path, so
      // folder B below G becomes "G/B[3]:INBOX.b".
      const char *opened;   // MainFrame(...) call, "" for none
   };
   const Case cases[] =
   {
      { "MainFolder", "", false, "MainFolder=A\n", "A[3]:INBOX.a" },
      { "folder option beats MainFolder", "G/B", true, "MainFolder=A\n", "G/B[3]:INBOX.b" },
      { "folder given empty", "", true, "MainFolder=A\n", "" },
      { "DontOpenAtStartup", "", false, "MainFolder=A\nDontOpenAtStartup=1\n", "" },
      { "nothing set", "", false, "", "" },
      // no configured folder of that name: a file folder at that path
      { "unknown name", "mail/box", true, "", "mail/box[1]:mail/box" },
      { "a path", "/var/mail/me", true, "", "/var/mail/me[1]:/var/mail/me" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      Restart();
      Config(c.profileLines, gs_folders);
      Opts().folder = c.folder;
      Opts().folderGiven = c.given;
      ASSERT_TRUE(Start());

      Texts opened;
      // The prefix has 10 characters and the closing parenthesis one more, hence size - 11: the 23
      // characters of "MainFrame(A[3]:INBOX.a)" leave the 12 of "A[3]:INBOX.a".
      for ( const std::string& call : m_app.calls )
         if ( call.compare(0, 10, "MainFrame(") == 0 )
            opened.push_back(call.substr(10, call.size() - 11));
      // An empty text stands for no call at all, so it becomes an empty list and not a list
      // holding one empty string.
      EXPECT_EQ(opened, *c.opened ? Texts{ c.opened } : Texts());
      EXPECT_TRUE(Complaints().empty()) << m_log.All();
   }
}

TEST_F(StartupTest, ReopensTheOpenFolders)
{
   const std::string gone =
      "Failed to reopen folder 'Gone', it doesn't seem to exist any more.";
   // The summary is logged once after the complaints about single folders. It stands alone when
   // the folder was found but its frame did not open.
   const std::string notAll = "Not all folders could be reopened.";

   struct Case
   {
      const char *what;
      const char *profileLines;
      // The result of OpenFolderInNewFrame(). The call is recorded before it returns, so a frame
      // that fails still appears in frames.
      bool frameOk;
      Texts frames;
      Texts complaints;
   };
   // In the last case the C++ text puts two backslashes into the file, and the entry comes out as
   // the one name 'A;B'. Folder A exists, yet it must not be opened.
   const Case cases[] =
   {
      { "empty entries are skipped silently", "OpenFolders=A;;G/B;\n", true,
        { "A[3]:INBOX.a", "G/B[3]:INBOX.b" }, { } },
      { "a missing folder", "OpenFolders=A;Gone;G/B\n", true,
        { "A[3]:INBOX.a", "G/B[3]:INBOX.b" }, { gone, notAll } },
      { "a frame that does not open", "OpenFolders=A\n", false,
        { "A[3]:INBOX.a" }, { notAll } },
      { "DontOpenAtStartup", "OpenFolders=A;Gone\nDontOpenAtStartup=1\n", true,
        { }, { } },
      { "an escaped separator is part of the name", "OpenFolders=A\\\\;B\n", true,
        { }, { "Failed to reopen folder 'A;B', it doesn't seem to exist any more.",
               notAll } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      Restart();
      // Restart() does not reset this switch, so each case sets it.
      m_app.frameOk = c.frameOk;
      Config(c.profileLines, gs_folders);
      ASSERT_TRUE(Start());

      Texts frames;
      for ( const std::string& call : m_app.calls )
      {
         if ( call.compare(0, 9, "NewFrame(") != 0 )
            continue;
         // every frame has the main frame as its parent
         EXPECT_EQ(call.substr(call.size() - 6), ",main)") << call;
         // 9 characters of prefix and 6 of ",main)" are cut off: "NewFrame(A[3]:INBOX.a,main)" has
         // 27, which leaves 12.
         frames.push_back(call.substr(9, call.size() - 15));
      }
      EXPECT_EQ(frames, c.frames);
      EXPECT_EQ(Complaints(), c.complaints);
   }
}

TEST_F(StartupTest, AddressBookEditorWhenShowAdb)
{
   for ( bool show : { false, true } )
   {
      Restart();
      Config(show ? "ShowAdb=1\n" : "");
      ASSERT_TRUE(Start());
      // Called() compares the whole text, so with ShowAdb set an editor opened with another parent
      // than the main frame fails here too.
      EXPECT_EQ(m_app.Called("ShowAddressBooks(main)"), show);
   }
}
