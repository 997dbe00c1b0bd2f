// Script files, script functions by name, and what their failures report.
#include "PythonTestUtil.h"

#include "Options.h"
#include "PythonFunction.h"
#include "PythonHook.h"
#include "PythonScript.h"

#include <wx/arrstr.h>

#include <stdlib.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using namespace zmtest;
using namespace pytest;

namespace
{

// Fixture for calls into scripts: the interpreter is already running when a test body begins, and
// tests write their modules afterwards with WriteScript, which puts them into the "scripts"
// directory below m_user. Failures are read back from a LogCapture.
class Functions : public PythonTest
{
protected:
   void SetUp() override
   {
      PythonTest::SetUp();
      // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
      // without an interpreter.
      ASSERT_TRUE(Start());
   }

   /// The integer a hook-style call of the function gives; -1 when it failed.
   int Call(const char *name)
   {
      // The "i" format asks for an integer result. As -1 stands for failure here, a test function
      // must not return -1 itself.
      int result = 0;
      return PythonCallFunction(name, nullptr, "MailFolder", "i", &result) ? result : -1;
   }
};

// Decodes the arguments as UTF-8 explicitly, so the bytes in the literals mean the same text
// whatever the locale is.
wxArrayString Args(std::initializer_list<const char *> args)
{
   wxArrayString a;
   for ( const char *s : args )
      a.push_back(wxString::FromUTF8(s));
   return a;
}

} // anonymous namespace

TEST_F(Functions, AScriptPathWithQuoteBackslashAndNewlineRuns)
{
   // In the file system this name has a single backslash and a real line break. Pasted unescaped
   // into Python source, the quote, the backslash or the newline would each spoil the string.
   const std::string dir = m_dir.File("it's a \\ dir\nreally");
   ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
   const std::string path = dir + "/run.py";
   // The script leaves its mark in the output file, so the test sees that it really ran and not
   // just that the call returned true.
   ASSERT_TRUE(WriteFile(path, "open(" + PyLiteral(OutPath()) + ", 'w').write('ran')\n"));

   LogCapture log;
   EXPECT_TRUE(PythonRunScript(wxString::FromUTF8(path.c_str())));
   EXPECT_EQ(Out(), "ran");
   EXPECT_TRUE(Errors(log).empty()) << log.All();
}

TEST_F(Functions, AFailingScriptGivesItsTracebackThenItsPath)
{
   const std::string path = m_dir.File("bad.py");
   ASSERT_TRUE(WriteFile(path, "x = 1\nraise KeyError('gone')\n"));
   LogCapture log;
   EXPECT_FALSE(PythonRunScript(path));
   // The order matters: the traceback comes first and the message naming the path second.
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_TRUE(errors[0].Contains("line 2")) << errors[0];
   EXPECT_TRUE(errors[0].Contains("KeyError: 'gone'")) << errors[0];
   EXPECT_EQ(errors[1], "Execution of the Python script \"" + path + "\" failed.");

   // a script that does not compile, and one that is not there
   for ( const std::string& p : { m_dir.File("syntax.py"), m_dir.File("absent.py") } )
   {
      // Only the syntax error case gets a file; "absent.py" is never written, so opening it must
      // fail.
      if ( p.find("syntax") != std::string::npos )
      {
         ASSERT_TRUE(WriteFile(p, "def (:\n"));
      }
      // Without this the errors of the previous script would be counted too and the size would not
      // be 2.
      log.Clear();
      EXPECT_FALSE(PythonRunScript(p)) << p;
      ASSERT_EQ(Errors(log).size(), 2u) << log.All();
      EXPECT_EQ(Errors(log)[1], "Execution of the Python script \"" + p + "\" failed.");
   }
}

TEST_F(Functions, AnEditBetweenCallsIsSeen)
{
   // the same size and the same second: only the bytes tell them apart
   WriteScript("edited", "def f(o):\n    return 1\n");
   // "return 1" and "return 2" have the same length, so a check of size and modification time in
   // seconds could miss the edit and answer 1 again.
   EXPECT_EQ(Call("edited.f"), 1);
   WriteScript("edited", "def f(o):\n    return 2\n");
   EXPECT_EQ(Call("edited.f"), 2);
   // an editor that writes a new file and renames it over the old one
   const std::string fresh = m_user + "/scripts/edited.tmp";
   ASSERT_TRUE(WriteFile(fresh, "def f(o):\n    return 3\n"));
   // rename() puts a different file under the old name, again with the same size, so noticing the
   // change must not depend on the old file being written in place.
   ASSERT_EQ(rename(fresh.c_str(), (m_user + "/scripts/edited.py").c_str()), 0);
   EXPECT_EQ(Call("edited.f"), 3);

   // unchanged, the module is not loaded again: its state stays
   WriteScript("counter", "n = 0\ndef f(o):\n    global n\n    n += 1\n    return n\n");
   // Loading the module again would set n back to 0 and the second call would give 1; the 2 shows
   // that the loaded module was reused.
   EXPECT_EQ(Call("counter.f"), 1);
   EXPECT_EQ(Call("counter.f"), 2);
}

TEST_F(Functions, WhatTheScriptRebindsIsWhatTheNextCallGets)
{
   // the function replaces itself: the name is looked up again at each call
   WriteScript("rebind", "def f(o):\n    global f\n    f = lambda o: 7\n    return 1\n");
   // The first call runs the original function, which binds f to the lambda before returning 1.
   // Keeping the function object from that call would give 1 again and not 7.
   EXPECT_EQ(Call("rebind.f"), 1);
   EXPECT_EQ(Call("rebind.f"), 7);

   // the module drops itself: the next call imports it afresh
   WriteScript("dropped", "import sys\nn = 0\ndef f(o):\n    global n\n    n += 1\n"
                          "    del sys.modules[__name__]\n    return n\n");
   // Each call removes the module from sys.modules, so the next import starts with n = 0 and
   // returns 1. A module kept from the first call would count on to 2.
   EXPECT_EQ(Call("dropped.f"), 1);
   EXPECT_EQ(Call("dropped.f"), 1);
}

// Nothing remembered from the first interpreter may be used with the second one: neither the
// module "again" nor the failed lookup of "g".
TEST_F(Functions, CallsWorkAgainAfterARestart)
{
   WriteScript("again", "def f(o):\n    return 1\n");
   EXPECT_EQ(Call("again.f"), 1);
   EXPECT_EQ(Call("g"), -1);   // in "Zinit", which has none
   ASSERT_TRUE(Start());
   EXPECT_EQ(Call("again.f"), 1);
   WriteScript("again", "def f(o):\n    return 2\n");
   EXPECT_EQ(Call("again.f"), 2);
   // "Zinit" is written only now, after a lookup in it has already failed, so that failure must
   // not be remembered either.
   WriteScript("Zinit", "def g(o):\n    return 3\n");
   EXPECT_EQ(Call("g"), 3);
}

// The text before the first dot is the module and the rest is the function, so "m.f.g" looks for
// "f.g" in "m". A name without a dot is looked up in "Zinit".
TEST_F(Functions, NamesAreSplitAtTheFirstDot)
{
   WriteScript("m", "def f(o):\n    return 5\n");
   WriteScript("Zinit", "def g(o):\n    return 9\n");
   WriteScript("Other", "def g(o):\n    return 1\n");
   // "Other" has a g too, returning 1. Getting 9 for "g" proves that the start-up option does not
   // choose the module.
   m_root->writeEntry(GetOptionName(ZOPT_StartupScript), wxString("Other"));

   // A null error marks a case that must succeed and log nothing; otherwise error is the first of
   // two messages, before the general one naming the function.
   struct Case
   {
      const char *name;
      int result;
      const char *error;
   } cases[] =
   {
      { "m.f", 5, nullptr },
      { "g", 9, nullptr },   // in "Zinit" whatever the start-up module is
      { "m.f.g", -1, "Function \"f.g\" not found in module \"m\"." },
      { "m.h", -1, "Function \"h\" not found in module \"m\"." },
      { "absent.f", -1, "Module \"absent\" couldn't be loaded." },
   };
   for ( const Case& c : cases )
   {
      LogCapture log;
      EXPECT_EQ(Call(c.name), c.result) << c.name;
      if ( !c.error )
      {
         EXPECT_TRUE(Errors(log).empty()) << log.All();
         continue;
      }
      const std::vector<wxString> errors = Errors(log);
      ASSERT_EQ(errors.size(), 2u) << c.name << log.All();
      EXPECT_EQ(errors[0], c.error);
      EXPECT_EQ(errors[1], wxString::Format("Calling Python function \"%s\" failed.", c.name));
   }
}

// None cannot be converted to the integer asked for, so the call counts as failed even though the
// function itself ran without raising.
TEST_F(Functions, AHookFunctionReturningNoneFails)
{
   WriteScript("m", "def f(o):\n    return None\n");
   LogCapture log;
   EXPECT_EQ(Call("m.f"), -1);
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_TRUE(errors[0].Contains("TypeError")) << errors[0];
   EXPECT_EQ(errors[1], "Calling Python function \"m.f\" failed.");
}

TEST_F(Functions, TemplateFunctionsTakeAndGiveText)
{
   WriteScript("t", "def join(*a):\n    return '+'.join(a)\n"
                    "def touch(*a):\n    open(" + PyLiteral(OutPath()) + ", 'w').write('called')\n");
   wxString value;
   // Joining no arguments gives an empty string. That is a success, so an empty value must not be
   // taken for a failure.
   EXPECT_TRUE(PythonStringFunction("t.join", Args({}), &value));
   EXPECT_EQ(value, "");
   EXPECT_TRUE(PythonStringFunction("t.join", Args({ "a", "b", "c" }), &value));
   EXPECT_EQ(value, "a+b+c");

   LogCapture log;
   // Three arguments were accepted above and four are refused before the function is reached,
   // which the empty output file confirms.
   EXPECT_FALSE(PythonStringFunction("t.touch", Args({ "1", "2", "3", "4" }), &value));
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_EQ(errors[0], "Too many arguments to Python function \"t.touch\".");
   EXPECT_EQ(errors[1], "Calling Python function \"t.touch\" failed.");
   EXPECT_EQ(Out(), "");   // not called

   // a result that is no text
   log.Clear();
   // This time the function is called, but it returns None and so the call still fails.
   EXPECT_FALSE(PythonStringFunction("t.touch", Args({}), &value));
   EXPECT_EQ(Errors(log).size(), 2u) << log.All();
}

TEST_F(Functions, ARaisingTemplateFunctionWithoutResultFailsAndLeavesNothingPending)
{
   WriteScript("t", "def boom():\n    raise ValueError('no')\n"
                    "def fine(x):\n    return x\n");
   LogCapture log;
   // A caller that passes no place for the result must still learn that the function raised.
   EXPECT_FALSE(PythonStringFunction("t.boom", Args({}), nullptr));
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_TRUE(errors[0].Contains("ValueError: no")) << errors[0];
   EXPECT_EQ(errors[1], "Calling Python function \"t.boom\" failed.");

   log.Clear();
   wxString value;
   // An exception left pending by the failed call could surface in the next one, so an ordinary
   // call right after it has to succeed without errors.
   EXPECT_TRUE(PythonStringFunction("t.fine", Args({ "ok" }), &value));
   EXPECT_EQ(value, "ok");
   EXPECT_TRUE(Errors(log).empty()) << log.All();
   EXPECT_TRUE(CheckPyError());
}

TEST_F(Functions, ScriptingSwitchedOffIsSaid)
{
   // as the options page switches it off
   m_root->writeEntry(GetOptionName(ZOPT_UsePython), 0L);
   FreePython();
   LogCapture log;
   wxString value;
   // No module "t" was written. The message is about the disabled option and not a missing module,
   // so the option is checked first.
   EXPECT_FALSE(PythonStringFunction("t.fine", Args({}), &value));
   const std::vector<wxString> errors = Errors(log);
   ASSERT_EQ(errors.size(), 2u) << log.All();
   EXPECT_EQ(errors[0], "Python support is disabled, please enable it in the \"Preferences\" dialog.");
   EXPECT_EQ(errors[1], "Calling Python function \"t.fine\" failed.");

   // on, but the interpreter did not start
   m_root->writeEntry(GetOptionName(ZOPT_UsePython), 1L);
   log.Clear();
   // The option is on again but Start() was not called after FreePython(), so there is no
   // interpreter. This gives a different message from the disabled option.
   EXPECT_FALSE(PythonStringFunction("t.fine", Args({}), &value));
   ASSERT_FALSE(Errors(log).empty());
   EXPECT_EQ(Errors(log)[0], "Cannot call Python function because Python interpreter failed to start up.");
}

TEST_F(Functions, NonAsciiTextRoundTripsWithoutAUtf8Locale)
{
   const char *oldLang = getenv("LANG");
   // Copied because the pointer from getenv may no longer be valid once setenv has changed the
   // variable.
   const std::string saved = oldLang ? oldLang : "";
   setenv("LANG", "C", 1);
   setenv("LC_ALL", "C", 1);
   // From here to the end of the restoring code nothing may return early: results go into
   // variables and are checked afterwards, as a failed ASSERT would leave the C locale to later
   // tests.
   const bool started = Start();

   WriteScript("t", "def twice(x):\n    return x + x\n"
                    "def length(x):\n    return str(len(x))\n");
   // The literal is split before "e" because a hex escape takes as many hex digits as follow, and
   // "\x9fe" would be one escape.
   const wxString word = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e");
   wxString doubled, length;
   const bool ok1 = PythonStringFunction("t.twice", Args({ "Gr\xc3\xbc\xc3\x9f" "e" }), &doubled);
   const bool ok2 = PythonStringFunction("t.length", Args({ "Gr\xc3\xbc\xc3\x9f" "e" }), &length);

   unsetenv("LC_ALL");
   if ( oldLang )
      setenv("LANG", saved.c_str(), 1);
   else
      unsetenv("LANG");

   ASSERT_TRUE(started);
   EXPECT_TRUE(ok1);
   EXPECT_TRUE(ok2);
   EXPECT_EQ(doubled, word + word);
   // The word is 7 bytes in UTF-8, as two of its 5 characters take two bytes each.
   EXPECT_EQ(length, "5");   // characters, not bytes
}

// Breaks, one at a time, the steps that format a traceback. None in sys.modules makes an import
// fail, None as print_exception makes the call fail, and deleting it makes the lookup fail.
TEST_F(Functions, ABrokenTracebackModuleGivesTheFixedTexts)
{
   struct Case
   {
      const char *breakage;
      const char *text;
   } cases[] =
   {
      { "sys.modules['io'] = None", "<Error getting traceback - cant import StringIO>" },
      { "sys.modules['traceback'] = None", "<Error getting traceback - cant import traceback>" },
      { "import traceback; traceback.print_exception = None",
        "<Error getting traceback - traceback.print_exception() failed>" },
      { "import traceback; del traceback.print_exception",
        "<Error getting traceback - cant find traceback.print_exception>" },
   };
   for ( const Case& c : cases )
   {
      // Start again for each case, so that the modules damaged by the case before do not decide
      // this one.
      ASSERT_TRUE(Start());
      LogCapture log;
      // The ValueError is what should have been reported; since its traceback cannot be built, the
      // fixed text takes its place in the log.
      EXPECT_FALSE(Run(std::string("import sys\n") + c.breakage + "\nraise ValueError('x')\n"));
      const std::vector<wxString> errors = Errors(log);
      ASSERT_EQ(errors.size(), 2u) << c.breakage << log.All();
      EXPECT_EQ(errors[0], c.text);
      EXPECT_TRUE(CheckPyError());   // nothing of the failed steps is left pending
   }
}

TEST_F(Functions, OtherThreadsGetTheDefaultAndAnAssertion)
{
   WriteScript("hooks", "def answer(o):\n    return 7\n");
   m_root->writeEntry("GlobalNewMailHook", wxString("hooks.answer"));
   InstallAssertRecorder();
   // Both variables start with values other than those expected, so the checks also prove that the
   // thread has set them.
   int hook = 0;
   bool ran = true;
   std::thread other([&] {
      hook = PythonCallHook("GlobalNewMailHook", -5, nullptr, "ZApplication", nullptr);
      ran = PythonStringFunction("hooks.answer", wxArrayString(), nullptr);
   });
   // The lambda writes through references to these locals; they may be read only after the join.
   other.join();
   // -5 is the default passed in and 7 the script's answer, so the hook was not run on the other
   // thread.
   EXPECT_EQ(hook, -5);
   EXPECT_FALSE(ran);
   EXPECT_EQ(TakeAsserts().size(), 2u);
   // the GUI thread still gets the script's answer
   EXPECT_EQ(PythonCallHook("GlobalNewMailHook", -5, nullptr, "ZApplication", nullptr), 7);
}
