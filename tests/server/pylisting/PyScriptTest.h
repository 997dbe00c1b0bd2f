// A folder-server test whose scripts run in the program's interpreter: a user
// directory with an empty start-up module, Script() running a body after the
// helpers put() (a line to the output) and err() (a call's exception as
// "Type: text"), and Lend() handing a C++ object to scripts as fixture.<name>.
// The interpreter is the test's to start, after its own set-up.
#ifndef PYSCRIPTTEST_H
#define PYSCRIPTTEST_H

#include "../folders/FolderServerTest.h"

#include "InitPython.h"
#include "PythonRuntime.h"
#include "PythonScript.h"
#include "ZEvent.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

class PyScriptTest : public fstest::FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      const std::string user = m_dir.File("user");
      ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
      ASSERT_EQ(mkdir((user + "/scripts").c_str(), 0700), 0);
      ASSERT_TRUE(zmtest::WriteFile(user + "/scripts/Zinit.py", ""));
      m_root->writeEntry("UsePython", 1L);
      m_root->writeEntry("UserDirectory", wxString(user));
      m_root->writeEntry("GlobalDir", wxString(user));
   }

   void TearDown() override
   {
      FreePython();
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }

   /// Runs the body after the imports given and the helpers; what it put().
   std::string Script(const std::string& imports, const std::string& body)
   {
      const std::string out = m_dir.File("out");
      unlink(out.c_str());
      const std::string src = imports +
         "def put(*a):\n"
         "    with open(" + Quote(out) + ", 'a') as o:\n"
         "        o.write(' '.join(str(x) for x in a) + '\\n')\n"
         "def err(f, *a):\n"
         "    try:\n        f(*a)\n        put('no error')\n"
         "    except Exception as e:\n        put(type(e).__name__ + ': ' + str(e))\n"
         + body;
      const std::string path = m_dir.File("run.py");
      EXPECT_TRUE(zmtest::WriteFile(path, src));
      EXPECT_TRUE(PythonRunScript(path)) << src;
      ZEventManager::DispatchPending();
      return zmtest::ReadFile(out);
   }

   /// The text as a Python string literal.
   static std::string Quote(const std::string& s)
   {
      std::string q = "'";
      for ( char c : s )
         q += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
      return q + "'";
   }

   static long ResidentKiB()
   {
      std::ifstream in("/proc/self/statm");
      long size = 0, resident = 0;
      in >> size >> resident;
      return resident * (sysconf(_SC_PAGESIZE) / 1024);
   }

   /// A wrapped object (not the script's) that scripts find as fixture.<name>.
   static void Lend(const char *name, void *ptr, const char *type)
   {
      PyObject *module = zpyApi.PyImport_AddModule("fixture");
      ASSERT_TRUE(module);
      PyObject *obj = zpy::NewPointer(ptr, type, zpy::Borrowed);
      ASSERT_TRUE(obj);
      ASSERT_EQ(zpyApi.PyObject_SetAttrString(module, name, obj), 0);
      zpyApi.Py_DecRef(obj);
   }
};

#endif // PYSCRIPTTEST_H
