// The argument vector of a configured external command: where the file name
// goes, and that nothing in it is read by a shell.
#include "ExternalCommand.h"

#include "Options.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Converts to UTF-8 bytes, the form in which the expected words are written.
std::vector<std::string> ToVector(const wxArrayString& argv)
{
   std::vector<std::string> words;
   for ( const wxString& w : argv )
      words.push_back(w.utf8_string());
   return words;
}

struct ExpandCase
{
   const char *command;
   const char *file;
   std::vector<std::string> argv;
};

// The command is split into words before the file name goes in, so blanks in the name never make
// new words: "open --file=%s" with "x y" stays at two arguments. Without a placeholder the name is
// added at the end, and an empty name still gives an argument of its own.
TEST(ExpandExternalCommand, Table)
{
   const ExpandCase cases[] =
   {
      { "edit", "/tmp/f.txt", { "edit", "/tmp/f.txt" } },
      { "emacs -nw %s +1", "/tmp/f.txt", { "emacs", "-nw", "/tmp/f.txt", "+1" } },
      // quotes of the setting group words and go away; the placeholder in them
      // still becomes the whole file name
      { "viewer --title 'My View' \"%s\"", "a b", { "viewer", "--title", "My View", "a b" } },
      { "open --file=%s", "x y", { "open", "--file=x y" } },
      // a placeholder in the file name itself is left alone
      { "cat %s", "100%s done", { "cat", "100%s done" } },
      { "  spaced   out  ", "f", { "spaced", "out", "f" } },
      { "tool", "", { "tool", "" } },
   };

   for ( const ExpandCase& c : cases )
   {
      SCOPED_TRACE(c.command);
      EXPECT_EQ(ToVector(ExpandExternalCommand(c.command, wxString::FromUTF8(c.file))),
                c.argv);
   }
}

TEST(ExpandExternalCommand, DefaultEditorGivesFourArguments)
{
   // The default setting itself makes three words, and the file name comes last as the fourth.
   const wxArrayString argv =
      ExpandExternalCommand(wxString(GetOptionDefault(ZOPT_ExternalEditor)), "/tmp/draft");
   EXPECT_EQ(ToVector(argv),
             (std::vector<std::string>{ "x-terminal-emulator", "-e", "sensible-editor",
                                        "/tmp/draft" }));
}

TEST(ExpandExternalCommand, EmptyCommandGivesNothing)
{
   // Silences the wxWidgets log for the rest of the test, since a command without a program may be
   // reported as an error.
   wxLogNull quiet;
   EXPECT_TRUE(ExpandExternalCommand("", "f").empty());
   // Blanks alone make no words, and the file name must not be left as the only one, or it would
   // be run as the program.
   EXPECT_TRUE(ExpandExternalCommand("   ", "f").empty());
}

// The vector is run as it is, without a shell: a hostile name is one argument
// and none of its parts runs.
TEST(ExpandExternalCommand, HostileNameStaysOneArgumentWhenRun)
{
   // An array and not a pointer to a literal, because mkdtemp() writes the real name over the X's.
   char templ[] = "/tmp/zm-extcmd-XXXXXX";
   ASSERT_NE(mkdtemp(templ), nullptr);
   const std::string dir = templ;

   // Split at its blanks or read by a shell, this name would leave files called a, x, y or z,
   // which are looked for below.
   const std::string name = dir + "/a b'\"; $(touch x) `touch y` & touch z";
   const wxArrayString argv = ExpandExternalCommand("touch %s", wxString::FromUTF8(name));
   ASSERT_EQ(ToVector(argv), (std::vector<std::string>{ "touch", name }));

   const pid_t pid = fork();
   ASSERT_GE(pid, 0);
   if ( pid == 0 )
   {
      // The stray names are relative, so the child has to be in the scratch directory for them to
      // appear where the parent looks. The two exit codes tell a failed chdir (126) from a failed
      // exec (127).
      if ( chdir(dir.c_str()) != 0 )
         _exit(126);
      std::vector<std::string> words = ToVector(argv);
      std::vector<char *> cargv;
      // The loop must take references: the pointers lead into the strings of words, which stay
      // alive until execvp() replaces the process.
      for ( std::string& w : words )
         cargv.push_back(&w[0]);
      // execvp() finds the end of the arguments by this null pointer.
      cargv.push_back(nullptr);
      execvp(cargv[0], cargv.data());
      // Reached only if execvp() failed. _exit() keeps the child from running the exit handlers it
      // shares with the test program.
      _exit(127);
   }
   int status = 0;
   ASSERT_EQ(waitpid(pid, &status, 0), pid);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

   struct stat st;
   EXPECT_EQ(stat(name.c_str(), &st), 0) << "the file of that very name";
   for ( const char *stray : { "x", "y", "z", "a" } )
      EXPECT_NE(stat((dir + "/" + stray).c_str(), &st), 0) << stray;

   unlink(name.c_str());
   // rmdir() refuses a directory that is not empty, so its success also rules out files with names
   // the loop above did not think of.
   EXPECT_EQ(rmdir(dir.c_str()), 0) << "nothing else was created";
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// viewer commands from mailcap, URLs and private temporary files
// ----------------------------------------------------------------------------

#include "PrivateTemp.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>

namespace
{

struct ViewerCase
{
   const char *command;
   const char *param;   // the value "%{name}" finds
   std::vector<std::string> argv;
};

} // anonymous namespace

TEST(ExpandViewerCommand, ParametersOnlyOfSafeCharactersAndTheFileAsOneArgument)
{
   // The file name used for all cases contains a blank, so a wrong split would show in any of
   // them. A word that keeps text of its own, such as "--cs=", survives the loss of its parameter,
   // while a bare "%{name}" disappears.
   const ViewerCase cases[] =
   {
      { "view %s", "x", { "view", "/d/Ztemp1 a.pdf" } },
      { "view --cs=%{charset} %s", "utf-8", { "view", "--cs=utf-8", "/d/Ztemp1 a.pdf" } },
      // a parameter with anything else is dropped whole, not cleaned
      { "view --cs=%{charset} %s", "a;touch pwned", { "view", "--cs=", "/d/Ztemp1 a.pdf" } },
      // a word made of nothing else goes with it
      { "view %{name} %s", "$(touch pwned)", { "view", "/d/Ztemp1 a.pdf" } },
      { "view -t %t", "x", { "view", "-t", "application/pdf", "/d/Ztemp1 a.pdf" } },
      // a literal percent sign does not become a placeholder
      { "view 100%%s %s", "x", { "view", "100%s", "/d/Ztemp1 a.pdf" } },
      { "view", "x", { "view", "/d/Ztemp1 a.pdf" } },
   };
   for ( const ViewerCase& c : cases )
   {
      SCOPED_TRACE(c.command);
      const wxString param = wxString::FromUTF8(c.param);
      // The type goes in with capitals and "%t" is expected in small letters. The lookup ignores
      // the name it is asked for and gives the same value to "%{charset}" and "%{name}".
      EXPECT_EQ(ToVector(ExpandViewerCommand(c.command, "/d/Ztemp1 a.pdf", "APPLICATION/PDF",
                                             [&](const wxString&) { return param; })),
                c.argv);
   }
}

// Points MAILCAPS at a file of its own for each test, so the results do not depend on the mailcap
// files of the machine.
class MailcapTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      char tmpl[] = "/tmp/zmailcap-XXXXXX";
      ASSERT_TRUE(mkdtemp(tmpl));
      m_dir = tmpl;
      m_file = m_dir + "/mailcap";
      wxGetEnv("MAILCAPS", &m_old);
      // Asks only whether the variable exists, because m_old is empty both for an unset variable
      // and for one set to nothing. TearDown() needs the difference to unset the one and restore
      // the other.
      m_hadOld = wxGetEnv("MAILCAPS", nullptr);
      wxSetEnv("MAILCAPS", wxString::FromUTF8(m_file));
      // Makes the entry tested with $DISPLAY usable; the test removes the variable later to see
      // that entry passed over.
      wxSetEnv("DISPLAY", ":99");
   }
   void TearDown() override
   {
      if ( m_hadOld )
         wxSetEnv("MAILCAPS", m_old);
      else
         wxUnsetEnv("MAILCAPS");
      std::remove(m_file.c_str());
      // The directory must be empty by now, so the file is removed first.
      rmdir(m_dir.c_str());
   }
   // The temporary stream is closed at the end of the statement, so the text is complete in the
   // file before anything reads it.
   void Write(const std::string& text) { std::ofstream(m_file) << text; }

   std::string m_dir, m_file;
   wxString m_old;
   bool m_hadOld = false;
};

TEST_F(MailcapTest, TheFirstEntryAWindowCanUseWins)
{
   Write("# comment\n"
         "application/pdf; pdftotext %s -; copiousoutput\n"
         "application/pdf; less %s; needsterminal\n"
         "application/pdf; checked %s; test=test -x /usr/bin/foo\n"
         "application/pdf; evince %s; test=test -n \"$DISPLAY\"\n"
         "application/pdf; later %s\n"
         "image/*; show \\\n  --all %s\n"
         "text/x-semi; echo a\\;b %s\n");
   // The first two entries need a terminal or print to one, and the test of the third fails where
   // /usr/bin/foo does not exist. The fourth is the first to pass, and "later" is not reached.
   EXPECT_EQ(MailcapViewCommand("APPLICATION/PDF"), "evince %s");
   EXPECT_EQ(MailcapViewCommand("image/png"), "show   --all %s");
   // An escaped semicolon belongs to the command and does not end the field.
   EXPECT_EQ(MailcapViewCommand("text/x-semi"), "echo a;b %s");
   EXPECT_EQ(MailcapViewCommand("audio/basic"), "");

   wxUnsetEnv("DISPLAY");
   // The test of the "evince" entry now fails, so the search goes on to the entry after it. The
   // same process gets the new answer, so the outcome of a test must not be remembered across a
   // change of the environment.
   EXPECT_EQ(MailcapViewCommand("application/pdf"), "later %s");
}

TEST(UrlPolicy, OnlyWebNewsAndMailSchemesOpenAndBlanksAndQuotesAreEncoded)
{
   // The scheme is matched without regard to case.
   for ( const char *ok : { "http://a", "HTTPS://a", "ftp://a", "mailto:a@b", "news:x.y" } )
      EXPECT_TRUE(IsUrlSchemeAllowed(ok)) << ok;
   // A text without a scheme is refused too, and so is "nntp" although "news" is allowed.
   for ( const char *bad : { "file:///etc/passwd", "javascript:alert(1)", "smb://h/s",
                             "x-scheme-handler:run", "www.example.org", "nntp://h/x" } )
      EXPECT_FALSE(IsUrlSchemeAllowed(bad)) << bad;

   EXPECT_EQ(PercentEncodeUrl("http://h/a b\"c'd<e>`f"),
             "http://h/a%20b%22c%27d%3Ce%3E%60f");
   // An existing escape is kept: "%41" does not turn into "%2541". The characters that structure a
   // query stay as they are.
   EXPECT_EQ(PercentEncodeUrl("http://h/%41?q=1&r=~"), "http://h/%41?q=1&r=~");
   // Other characters are encoded byte by byte in UTF-8, so one accented letter gives two escapes.
   EXPECT_EQ(PercentEncodeUrl(wxString::FromUTF8("http://h/\xc3\xa9")), "http://h/%C3%A9");
}

TEST(PrivateTemp, FilesAre0600InA0700DirectoryWithOnlySafeExtensions)
{
   char tmpl[] = "/tmp/zcache-XXXXXX";
   ASSERT_TRUE(mkdtemp(tmpl));
   wxString oldHome, oldCache;
   wxGetEnv("HOME", &oldHome);
   // Remembers whether the variable was set at all, so that the end of the test can unset it again
   // instead of leaving it empty.
   const bool hadCache = wxGetEnv("XDG_CACHE_HOME", &oldCache);
   wxSetEnv("HOME", tmpl);
   // a cache outside the home directory is not taken
   wxSetEnv("XDG_CACHE_HOME", "/tmp");
   // Drops a directory that may already be in use, so that the files below go into one made under
   // the HOME just set.
   PrivateTemp::RemoveDir();

   const wxString a = PrivateTemp::CreateFile("Ztemp", "pdf");
   const wxString b = PrivateTemp::CreateFile("Ztemp", "pdf");
   // An extension with other characters, or a long one like the eleven letters of the next call,
   // is left out altogether and not shortened. The file is still created, in the same directory as
   // the others.
   const wxString c = PrivateTemp::CreateFile("Ztemp", "../../x;y");
   const wxString d = PrivateTemp::CreateFile("Ztemp", "abcdefghijk");
   ASSERT_FALSE(a.empty());
   // The same prefix and extension twice must still give two files.
   EXPECT_NE(a, b);
   EXPECT_TRUE(a.StartsWith(wxString(tmpl) + "/.cache/zelmarin/tmp-")) << a;
   EXPECT_TRUE(wxFileName(a).GetFullName().StartsWith("Ztemp"));
   EXPECT_TRUE(a.EndsWith(".pdf"));
   EXPECT_EQ(wxFileName(c).GetExt(), "");
   EXPECT_EQ(wxFileName(d).GetExt(), "");
   EXPECT_EQ(wxFileName(c).GetPath(), wxFileName(a).GetPath());

   struct stat st;
   ASSERT_EQ(stat(a.utf8_str(), &st), 0);
   // Only the permission bits are compared; st_mode also holds the file type.
   EXPECT_EQ(st.st_mode & 0777, 0600u);
   ASSERT_EQ(stat(PrivateTemp::Dir().utf8_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0700u);

   for ( const wxString& f : { a, b, c, d } )
      wxRemoveFile(f);
   // The name is fetched while the directory exists, to be checked after the removal.
   const wxString dir = PrivateTemp::Dir();
   PrivateTemp::RemoveDir();
   EXPECT_FALSE(wxFileName::DirExists(dir));
   wxSetEnv("HOME", oldHome);
   if ( hadCache )
      wxSetEnv("XDG_CACHE_HOME", oldCache);
   else
      wxUnsetEnv("XDG_CACHE_HOME");
   // Takes away what is left under the temporary home, such as the .cache directory above the
   // private one.
   std::system((std::string("rm -rf ") + tmpl).c_str());
}
