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
   const wxArrayString argv =
      ExpandExternalCommand(wxString(GetOptionDefault(ZOPT_ExternalEditor)), "/tmp/draft");
   EXPECT_EQ(ToVector(argv),
             (std::vector<std::string>{ "x-terminal-emulator", "-e", "sensible-editor",
                                        "/tmp/draft" }));
}

TEST(ExpandExternalCommand, EmptyCommandGivesNothing)
{
   wxLogNull quiet;
   EXPECT_TRUE(ExpandExternalCommand("", "f").empty());
   EXPECT_TRUE(ExpandExternalCommand("   ", "f").empty());
}

// The vector is run as it is, without a shell: a hostile name is one argument
// and none of its parts runs.
TEST(ExpandExternalCommand, HostileNameStaysOneArgumentWhenRun)
{
   char templ[] = "/tmp/zm-extcmd-XXXXXX";
   ASSERT_NE(mkdtemp(templ), nullptr);
   const std::string dir = templ;

   const std::string name = dir + "/a b'\"; $(touch x) `touch y` & touch z";
   const wxArrayString argv = ExpandExternalCommand("touch %s", wxString::FromUTF8(name));
   ASSERT_EQ(ToVector(argv), (std::vector<std::string>{ "touch", name }));

   const pid_t pid = fork();
   ASSERT_GE(pid, 0);
   if ( pid == 0 )
   {
      if ( chdir(dir.c_str()) != 0 )
         _exit(126);
      std::vector<std::string> words = ToVector(argv);
      std::vector<char *> cargv;
      for ( std::string& w : words )
         cargv.push_back(&w[0]);
      cargv.push_back(nullptr);
      execvp(cargv[0], cargv.data());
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
   EXPECT_EQ(rmdir(dir.c_str()), 0) << "nothing else was created";
}

} // anonymous namespace
