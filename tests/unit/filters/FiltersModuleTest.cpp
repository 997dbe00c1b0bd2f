// The "Filters" module: its version check, its properties and the rules it
// compiles.
#include "FilterTestSupport.h"

#include "../../../src/modules/Filters/FiltersModule.h"

#include "FilterRule.h"
#include "ZInterface.h"

#include <gtest/gtest.h>

using namespace zmtest;

TEST(FiltersModule, OnlyItsOwnProgramVersion)
{
   struct Case
   {
      int major, minor, release;
      bool ok;
   } cases[] =
   {
      { 0, 68, 0, true }, { 0, 67, 9, false }, { 1, 0, 0, false },
      { 0, 68, 1, false }, { 0, 69, 0, false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(wxString::Format("%d.%d.%d", c.major, c.minor, c.release).ToStdString());
      int error = 0;
      ZModule *module = Filters_Create(c.major, c.minor, c.release, ZInterface_Get(),
                                       &error);
      EXPECT_EQ(module != nullptr, c.ok);
      EXPECT_EQ(error, c.ok ? 0 : ZMODULE_ERR_INCOMPATIBLE_VERSIONS);
      if ( module )
         module->DecRef();
   }
}

TEST(FiltersModule, AnswersForItselfAndWritesOnlyTheVersionAskedFor)
{
   ZModule_RegisterBuiltins();
   ZModule *module = ZModule::LoadModule("Filters");
   ASSERT_NE(module, nullptr);
   EXPECT_EQ(module->GetName(), "Filters");
   EXPECT_EQ(module->GetInterface(), "Filters");
   EXPECT_EQ(module->GetDescription(), "Filtering capabilities plugin");
   EXPECT_EQ(module->GetVersion(), "1.00");

   int major = -1, minor = -1, release = -1;
   module->GetZVersion(&major, nullptr, nullptr);
   EXPECT_EQ(major, 0);
   module->GetZVersion(nullptr, &minor, &release);
   EXPECT_EQ(minor, 68);
   EXPECT_EQ(release, 0);
   module->GetZVersion(nullptr, nullptr, nullptr);
   EXPECT_EQ(module->Entry(ZModule::Entry_Init), 0);

   // the provider of the interface is this module
   ZModule *provider = ZModule::GetProvider("Filters");
   EXPECT_EQ(provider, module);
   if ( provider )
      provider->DecRef();
   module->DecRef();
   ZModule::UnloadAll();
   ZModule_RegisterBuiltins();
}

TEST(FiltersModule, GetFilterCompilesOrShowsTheErrors)
{
   int error = 0;
   ZModule_Filters *module = dynamic_cast<ZModule_Filters *>(
      Filters_Create(0, 68, 0, ZInterface_Get(), &error));
   ASSERT_NE(module, nullptr);
   EXPECT_EQ(module->GetRefCount(), 1u);

   ScriptedUI ui;
   EXPECT_EQ(module->GetFilter(""), nullptr);
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_TRUE(ui.Calls()[0].text.Contains("No filter program found"));
   EXPECT_EQ(ui.Calls()[0].title, "Parse error!");
   // a failed rule keeps no reference to the module
   EXPECT_EQ(module->GetRefCount(), 1u);

   // two compilations are two rules, each keeping the module alive
   FilterRule *a = module->GetFilter("{copy(\"A\");}");
   FilterRule *b = module->GetFilter("{copy(\"A\");}");
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   EXPECT_NE(a, b);
   EXPECT_EQ(a->GetRefCount(), 1u);
   EXPECT_EQ(module->GetRefCount(), 3u);

   FilterRuleImpl *impl = static_cast<FilterRuleImpl *>(a);
   impl->Evaluate(nullptr, nullptr, 1);
   EXPECT_EQ(impl->GetDestination(), "A");

   // rules can't be applied to folders yet, and say so
   UIdArray uids{ 1, 2 };
   EXPECT_NE(a->Apply(nullptr, uids) & FilterRule_Error, 0);
   EXPECT_EQ(uids.size(), 2u);

   // the module outlives its owner's reference while a rule holds it
   module->DecRef();
   EXPECT_EQ(module->GetRefCount(), 2u);
   a->DecRef();
   b->DecRef();
}
