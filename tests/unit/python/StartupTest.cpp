// Loading the library, the search path and the start-up module.
#include "PythonTestUtil.h"

#include "Options.h"
#include "PythonDll.h"
#include "PythonScript.h"

#include <unistd.h>

using namespace zmtest;
using namespace pytest;

// Runs the real loader and interpreter through the PythonTest fixture, which three aliases split
// into suites for loading, the search path and the start-up module. A case first writes its
// settings to m_root or its scripts to the user directory, then calls InitPythonDll(),
// InitPython() or Start(), which act on them. What goes wrong is read from LogCapture. What Python
// itself sees comes back through a file: the code given to Run() writes to OutPath() and Out()
// returns the text.
typedef PythonTest Loading;

TEST_F(Loading, AnEmptySearchDirectoryGivesExactlyOneError)
{
   ScratchDir empty("nopython");
   // The setter hands back the former directory. It is put back before the first ASSERT, which
   // would leave the test and let the empty directory reach later ones.
   const wxString old = PythonDll_SetSearchDir(empty.Path());
   LogCapture log;
   EXPECT_FALSE(InitPythonDll());
   PythonDll_SetSearchDir(old);

   // Counts records of all levels, so a stray warning or message beside the error fails too.
   ASSERT_EQ(log.Records().size(), 1u) << log.All();
   EXPECT_EQ(log.Records()[0].level, wxLOG_Error);
   EXPECT_EQ(log.Records()[0].text, "No suitable Python DLL could be found.");
   EXPECT_FALSE(IsPythonDllLoaded());
}

TEST_F(Loading, ALibraryLackingAnEntryPointIsUnloaded)
{
   // The stub exports Py_Initialize and nothing else, so the file itself loads and resolving stops
   // at the next name, Py_Finalize. The half-resolved library must not stay loaded.
   m_root->writeEntry(GetOptionName(ZOPT_PythonDLL), wxString(ZM_PYTHON_STUB));
   LogCapture log;
   EXPECT_FALSE(InitPythonDll());

   // the stub has the first entry point, so the second is the one named
   ASSERT_EQ(Errors(log).size(), 1u) << log.All();
   EXPECT_TRUE(Errors(log)[0].Contains("Py_Finalize")) << log.All();
   EXPECT_FALSE(IsPythonDllLoaded());

   // and through the start: its own words after the loader's
   log.Clear();
   EXPECT_FALSE(InitPython());
   EXPECT_FALSE(IsPythonInitialized());
   ASSERT_EQ(Errors(log).size(), 2u) << log.All();
   EXPECT_EQ(Errors(log)[1], "Python dynamic library couldn't be loaded.");
}

TEST_F(Loading, AConfiguredLibraryThatDoesNotLoadIsNamed)
{
   m_root->writeEntry(GetOptionName(ZOPT_PythonDLL), wxString(m_dir.File("absent.so")));
   LogCapture log;
   EXPECT_FALSE(InitPythonDll());
   // Only the last error is compared, so other messages may come before it. The check for an empty
   // list has to stop the test, since back() needs an element.
   const std::vector<wxString> errors = Errors(log);
   ASSERT_FALSE(errors.empty());
   EXPECT_EQ(errors.back(), "Python DLL \"" + m_dir.File("absent.so") + "\" couldn't be loaded.");
}

TEST_F(Loading, ScriptingOffLoadsNothing)
{
   m_root->writeEntry(GetOptionName(ZOPT_UsePython), 0L);
   LogCapture log;
   // Scripting switched off counts as success: true comes back although there is neither a library
   // nor an interpreter. Callers have to ask IsPythonInitialized() before they use Python.
   EXPECT_TRUE(InitPython());
   EXPECT_FALSE(IsPythonInitialized());
   EXPECT_FALSE(IsPythonDllLoaded());
   EXPECT_TRUE(log.Records().empty()) << log.All();
}

TEST_F(Loading, TheInstalledLibraryRunsExtensionModules)
{
   // lib-dynload modules find the interpreter's symbols only when it was
   // loaded for global use
   ASSERT_TRUE(Start());
   EXPECT_TRUE(IsPythonInitialized());
   // Decimal keeps the places of its operand, so 1.10 + 1 gives "2.10"; plain floating point would
   // print 2.1. The text thus shows that _decimal did the sum.
   ASSERT_TRUE(Run("import _json, _decimal\n"
                   "open(" + PyLiteral(OutPath()) + ", 'w').write(str(_decimal.Decimal('1.10') + 1))\n"));
   EXPECT_EQ(Out(), "2.10");
}

TEST_F(Loading, OffAndOnAgainKeepsScriptsWorking)
{
   WriteScript("hooks", "def answer(obj):\n    return 7\n");
   // One round shows only a first start. The later ones start an interpreter after FreePython()
   // has torn down the one before, with the extension modules imported anew each time.
   for ( int round = 0; round < 3; round++ )
   {
      ASSERT_TRUE(Start()) << round;
      ASSERT_TRUE(Run("import _json, _decimal\n")) << round;
      // Set afresh in each round, so that a 7 left from the round before cannot pass for an
      // answer.
      int result = 0;
      // The "i" stands for the type of the result, so the pointer after it has to be to an int.
      EXPECT_TRUE(PythonCallFunction("hooks.answer", nullptr, "MailFolder", "i", &result));
      EXPECT_EQ(result, 7) << round;
      FreePython();
      EXPECT_FALSE(IsPythonInitialized());
      EXPECT_FALSE(IsPythonDllLoaded());
   }
}

// ----------------------------------------------------------------------------
// the search path
// ----------------------------------------------------------------------------

typedef PythonTest SearchPath;

TEST_F(SearchPath, DistinctDirectoriesGiveFourEntriesAtTheFront)
{
   ASSERT_TRUE(Start());
   // The path is read back from the profile because the start stores the default it worked out
   // there.
   const wxString stored = m_root->readEntry("PythonPath", wxString());
   // Python takes the first match in sys.path, so the order matters: a user's module hides a
   // global one of the same name.
   const std::string expected = m_user + "/scripts;" + m_user + "/python;" +
                                m_global + "/scripts;" + m_global + "/python";
   EXPECT_EQ(stored, expected);

   // The entries are joined with the separator of the stored value, so one expected string serves
   // both checks. The slice leaves out the interpreter's own entries, which follow these four.
   ASSERT_TRUE(Run("import sys\nopen(" + PyLiteral(OutPath()) +
                   ", 'w').write(';'.join(sys.path[:4]))\n"));
   EXPECT_EQ(Out(), expected);
}

TEST_F(SearchPath, EqualDirectoriesGiveTwoEntries)
{
   // With both settings naming one directory, the global pair would only repeat the user's pair;
   // it is left out, not listed twice.
   m_root->writeEntry(GetOptionName(ZOPT_GlobalDir), wxString(m_user));
   ASSERT_TRUE(Start());
   EXPECT_EQ(m_root->readEntry("PythonPath", wxString()),
             m_user + "/scripts;" + m_user + "/python");
}

TEST_F(SearchPath, QuotesAndCodeInTheValueStayLiteral)
{
   // a quote in a directory broke the statement the path used to be put
   // into; now nothing of it is read as code
   const std::string obrien = m_dir.File("O'Brien");
   // Split at ";" this gives x' and open('pwned','w') and a single quote. With the O'Brien
   // directory in front that makes four entries, the number the script below writes out.
   const std::string value = "x';open('pwned','w');'";
   const std::string path = obrien + ";" + value;
   m_root->writeEntry(GetOptionName(ZOPT_PythonPath), wxString(path));
   // The path set above no longer names the user's scripts directory, so the start is not made to
   // depend on a module from there.
   m_root->writeEntry(GetOptionName(ZOPT_StartupScript), wxString());

   // If the value were run as code, it would create "pwned" in the working directory. An empty
   // directory of the test's own gives one known place to look for it.
   const std::string cwd = m_dir.File("cwd");
   ASSERT_EQ(mkdir(cwd.c_str(), 0700), 0);
   char old[4096];
   ASSERT_TRUE(getcwd(old, sizeof(old)));
   ASSERT_EQ(chdir(cwd.c_str()), 0);
   // Both results are kept and checked only after the return to the old directory. An ASSERT here
   // would leave the whole process in the scratch directory.
   const bool started = Start();
   const bool ran = Run("import sys\nopen(" + PyLiteral(OutPath()) +
                        ", 'w').write('\\n'.join(sys.path[:4]))\n");
   ASSERT_EQ(chdir(old), 0);

   ASSERT_TRUE(started);
   ASSERT_TRUE(ran);
   // ";" still separates directories, the pieces arrive as written
   EXPECT_EQ(Out(), obrien + "\nx'\nopen('pwned','w')\n'");
   EXPECT_NE(access((cwd + "/pwned").c_str(), F_OK), 0);
   // a set value is not rewritten
   EXPECT_EQ(m_root->readEntry("PythonPath", wxString()), path);
}

// ----------------------------------------------------------------------------
// the start-up module
// ----------------------------------------------------------------------------

typedef PythonTest Startup;

TEST_F(Startup, InitRaisingGivesOneErrorAndTheInterpreterRuns)
{
   WriteScript("Zinit", "def Init():\n    return 1 / 0\n");
   WriteScript("hooks", "def answer(obj):\n    return 3\n");
   LogCapture log;
   // False speaks of the start-up module alone: Init() raised, yet the interpreter stays up, and
   // the call to hooks.answer below proves it still usable.
   EXPECT_FALSE(Start());
   EXPECT_EQ(m_ui.SplashCloses(), 1);

   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 1u) << log.All();
   EXPECT_TRUE(errors[0].StartsWith("Traceback (most recent call last):")) << errors[0];
   EXPECT_TRUE(errors[0].Contains("ZeroDivisionError")) << errors[0];

   EXPECT_TRUE(IsPythonInitialized());
   int result = 0;
   EXPECT_TRUE(PythonCallFunction("hooks.answer", nullptr, "MailFolder", "i", &result));
   EXPECT_EQ(result, 3);
}

TEST_F(Startup, AMissingModuleGivesTheTracebackThenItsName)
{
   // The result is checked because the fixture is expected to have put a Zinit.py there; without
   // the removal the import would succeed.
   ASSERT_EQ(unlink((m_user + "/scripts/Zinit.py").c_str()), 0);
   LogCapture log;
   EXPECT_FALSE(Start());
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_TRUE(errors[0].Contains("ModuleNotFoundError: No module named 'Zinit'")) << errors[0];
   EXPECT_EQ(errors[1], "Cannot load Python module \"Zinit\".");
   EXPECT_TRUE(IsPythonInitialized());
}

TEST_F(Startup, InitRunsAndAModuleWithoutInitIsFine)
{
   WriteScript("Zinit", "def Init():\n    open(" + PyLiteral(OutPath()) +
                        ", 'w').write('started')\n");
   LogCapture log;
   EXPECT_TRUE(Start());
   EXPECT_EQ(Out(), "started");

   WriteScript("Plain", "x = 1\n");
   // The second Start() follows without FreePython(), and the new setting is still honoured. Plain
   // defines no Init, which is no error.
   m_root->writeEntry(GetOptionName(ZOPT_StartupScript), wxString("Plain"));
   EXPECT_TRUE(Start());
   EXPECT_TRUE(Errors(log).empty()) << log.All();
   // Looking up a name a module lacks can leave a Python exception pending, which would surface at
   // some later call. The empty text shows that none is left.
   EXPECT_TRUE(GetPythonErrorText().empty());
}

TEST_F(Loading, AConfiguredLibraryIsUsedWithoutASearch)
{
   // the search would find nothing: only the configured file can load
   ScratchDir empty("nopython");
   const wxString old = PythonDll_SetSearchDir(empty.Path());
   m_root->writeEntry(GetOptionName(ZOPT_PythonDLL),
                      wxString("/usr/lib/x86_64-linux-gnu/libpython3.11.so.1"));
   // Set up before the loads so that the assertion of the second one is recorded and can be
   // counted.
   InstallAssertRecorder();
   LogCapture log;
   EXPECT_TRUE(InitPythonDll());
   // a second load only asserts
   EXPECT_TRUE(InitPythonDll());
   EXPECT_EQ(TakeAsserts().size(), 1u);
   // Loads are not counted: one call unloads the library even though InitPythonDll() returned true
   // twice.
   FreePythonDll();
   EXPECT_FALSE(IsPythonDllLoaded());
   FreePythonDll();   // unloaded: nothing happens
   PythonDll_SetSearchDir(old);
   EXPECT_TRUE(log.Records().empty()) << log.All();
}
