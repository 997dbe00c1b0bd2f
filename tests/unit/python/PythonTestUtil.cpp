/*
 * Gives each interpreter test a fresh configuration and directory tree, and takes them down
 * afterwards. SetUp leaves the interpreter stopped, so a test can write its modules before it
 * calls Start and then Run. What scripts log as errors is picked out by Errors.
 */
#include "PythonTestUtil.h"

#include "Options.h"
#include "PythonScript.h"

#include <wx/filefn.h>

#include <sys/stat.h>

using namespace zmtest;

namespace pytest
{

void PythonTest::SetUp()
{
   ClearAsserts();
   m_user = m_dir.File("user");
   m_global = m_dir.File("global");
   // Parents come before their subdirectories, since mkdir makes only one level.
   for ( const std::string& d : { m_user, m_user + "/scripts", m_user + "/python",
                                  m_global, m_global + "/scripts" } )
      ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;

   const std::string file = m_dir.File("Z.conf");
   const std::string config = "[Profiles]\nUsePython=1\nUserDirectory=" + m_user +
                              "\nGlobalDir=" + m_global + "\n" + ExtraConfig();
   ASSERT_TRUE(WriteFile(file, config));
   m_root = StartTestConfig(file, &m_app);
   ASSERT_NE(m_root, nullptr);
   // the start-up module every start imports
   WriteScript("Zinit", "");
}

void PythonTest::TearDown()
{
   // The interpreter stops first, while the application and configuration it was started over
   // still exist.
   FreePython();
   EndTestConfig(&m_app, &m_root);
}

void PythonTest::WriteScript(const std::string& module, const std::string& source)
{
   ASSERT_TRUE(WriteFile(m_user + "/scripts/" + module + ".py", source));
}

bool PythonTest::Start()
{
   FreePython();
   return InitPython();
}

bool PythonTest::Run(const std::string& source)
{
   const std::string path = m_dir.File("run.py");
   EXPECT_TRUE(WriteFile(path, source));
   return PythonRunScript(path);
}

std::vector<wxString> PythonTest::Errors(const LogCapture& log)
{
   std::vector<wxString> errors;
   for ( const CapturedLog& r : log.Records() )
      if ( r.level == wxLOG_Error )
         errors.push_back(r.text);
   return errors;
}

std::string PyLiteral(const std::string& text)
{
   std::string lit = "b'";
   // Holds the four characters of one byte and the terminator: 'A' becomes \x41. With every byte
   // escaped, quotes and backslashes in a path cannot end the literal.
   char buf[8];
   for ( unsigned char c : text )
   {
      snprintf(buf, sizeof(buf), "\\x%02x", c);
      lit += buf;
   }
   return lit + "'.decode('utf-8')";
}

} // namespace pytest
