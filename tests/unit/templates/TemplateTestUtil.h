// What the template tests share: a real configuration file made the global one
// under a test application whose user directory is a scratch directory.
#ifndef ZMTEST_TEMPLATES_TEMPLATETESTUTIL_H
#define ZMTEST_TEMPLATES_TEMPLATETESTUTIL_H

#include "Profile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zmtest
{

inline std::string Text(const wxString& s)
{
   return s.ToStdString(wxConvUTF8);
}

class TemplateApp : public TestApp
{
public:
   void SetDirs(const wxString& local, const wxString& global)
   {
      m_localDir = local;
      m_globalDir = global;
   }
};

class TemplateConfigTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      m_file = m_dir.File("Z.conf");
      ASSERT_TRUE(WriteFile(m_file, m_initial));
      m_root = CreateGlobalConfig(m_file);
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new TemplateApp);
      m_app->SetProfile(m_root);
      m_app->SetDirs(m_dir.File("user"), m_dir.File("global"));
   }

   void TearDown() override
   {
      if ( m_app )
         m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   ScratchDir m_dir{"templates"};
   std::string m_file;
   std::string m_initial;
   Profile *m_root = nullptr;
   std::unique_ptr<TemplateApp> m_app;
};

} // namespace zmtest

#endif // ZMTEST_TEMPLATES_TEMPLATETESTUTIL_H
