// Helpers of the configuration tests: a global configuration over a scratch
// file, and small file utilities.
#ifndef ZMTEST_CONFIGTESTUTIL_H
#define ZMTEST_CONFIGTESTUTIL_H

#include "Profile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmtest
{

/// The process-wide configuration over the file "Z.conf" of a scratch
/// directory, and its root profile; both go with the fixture.
class GlobalConfigTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ClearAsserts();
      m_file = m_dir.File("Z.conf");
      PrepareFile();
      m_root = CreateGlobalConfig(m_file);
      ASSERT_NE(m_root, nullptr);
   }

   void TearDown() override
   {
      SafeDecRef(m_root);
      m_root = nullptr;
      DestroyGlobalConfig();
   }

   /// Runs before the configuration is made: write the file here.
   virtual void PrepareFile() { }

   ScratchDir m_dir{"config"};
   std::string m_file;
   Profile *m_root = nullptr;
};

/// The names of the files in a directory, sorted.
std::vector<std::string> ListDir(const std::string& dir);

/// The permission bits of a file, or -1.
int FileMode(const std::string& path);

} // namespace zmtest

#endif // ZMTEST_CONFIGTESTUTIL_H
