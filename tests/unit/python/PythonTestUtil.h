// What the interpreter tests share: a configuration with scripting on, user
// and global directories under a scratch directory, script modules written
// into the user's "scripts" directory, and the interpreter started over them.
#ifndef ZMTEST_PYTHONTESTUTIL_H
#define ZMTEST_PYTHONTESTUTIL_H

#include "InitPython.h"
#include "Profile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pytest
{

class PythonTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   /// Lines added to the configuration file's text.
   virtual std::string ExtraConfig() const { return std::string(); }

   /// Writes a module file into the user's "scripts" directory.
   void WriteScript(const std::string& module, const std::string& source);

   /// Starts the interpreter (stopping it first when it runs).
   bool Start();

   /// Runs source as a script file; false when it failed.
   bool Run(const std::string& source);

   /// What a script wrote to the file "out" of the scratch directory.
   std::string Out() const { return zmtest::ReadFile(m_dir.File("out")); }
   std::string OutPath() const { return m_dir.File("out"); }

   /// The errors logged, in order.
   static std::vector<wxString> Errors(const zmtest::LogCapture& log);

   zmtest::ScratchDir m_dir{"python"};
   std::string m_user, m_global;
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   zmtest::ScriptedUI m_ui;
};

/// A Python string literal of the text (for paths written into test scripts).
std::string PyLiteral(const std::string& text);

} // namespace pytest

#endif // ZMTEST_PYTHONTESTUTIL_H
