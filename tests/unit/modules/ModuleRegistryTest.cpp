/*
 * Follows modules through the registry: registration, listing, loading, choice of a provider,
 * release and unloading. Reference counts are the main evidence: the registry holds one reference
 * to a created module, each successful LoadModule() adds one for its caller, and each entry of a
 * loaded-modules listing adds another. CountedModule::ms_alive shows when an object is really
 * destroyed. The fixture rebuilds the registry around each of its tests, since some of them empty
 * it or remove a module; the last two tests work without the fixture.
 */
#include "ZModule.h"
#include "ZModuleListing.h"
#include "ZInterface.h"

#include "MemoryProfile.h"
#include "TestModules.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using zmtest::CountedModule;

namespace
{

const char *SEVERAL_CALC =
   "Several modules implement \"TestCalc\" interface, you should probably disable "
   "all but one of them using the \"Edit|Modules...\" menu command.";

class ModuleRegistryTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // as at start-up, whatever ran before in this process
      zmtest::ResetModuleRegistry();
      zmtest::ClearAsserts();
   }

   void TearDown() override
   {
      // Unloading drops the registry's references, so a module still alive afterwards means that
      // the test kept one. Asserts a test provokes on purpose have to be taken before this point.
      zmtest::ResetModuleRegistry();
      EXPECT_EQ(CountedModule::ms_alive, 0);
      EXPECT_TRUE(zmtest::TakeAsserts().empty());
   }

   // Releases the listing, so a fresh one can be passed in directly but must not be used
   // afterwards.
   static std::vector<wxString> Names(ZModuleListing *listing)
      { return zmtest::ModuleNames(listing); }
};

} // anonymous namespace

TEST_F(ModuleRegistryTest, StaticRegistrationListsInOrder)
{
   ZModuleListing *listing = ZModule::ListAvailableModules("TestCalc");
   ASSERT_EQ(listing->Count(), 2u);

   const ZModuleListingEntry *e = listing->GetEntry(0);
   EXPECT_EQ(e->GetName(), "TestAlpha");
   EXPECT_EQ(e->GetInterface(), "TestCalc");
   EXPECT_EQ(e->GetShortDescription(), "First calculator");  // leading blanks go
   EXPECT_EQ(e->GetDescription(), "");
   EXPECT_EQ(e->GetVersion(), "1.00 (builtin)");
   EXPECT_EQ(e->GetAuthor(), ZMODULE_AUTHOR);
   EXPECT_EQ(e->GetModule(), nullptr);                        // not created yet
   EXPECT_EQ(listing->GetEntry(1)->GetName(), "TestBeta");
   EXPECT_EQ(CountedModule::ms_alive, 0);

   // Index 2 equals the count, so it is out of range: null comes back and one assert is raised,
   // taken here to keep TearDown() satisfied.
   EXPECT_EQ(listing->GetEntry(2), nullptr);
   EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);
   listing->DecRef();

   // the whole list keeps registration order
   std::vector<wxString> all = Names(ZModule::ListAvailableModules());
   // Other modules may be registered ahead of the test ones, so positions are counted from
   // TestAlpha.
   auto alpha = std::find(all.begin(), all.end(), "TestAlpha");
   ASSERT_NE(alpha, all.end());
   ASSERT_GE(all.end() - alpha, 3);
   EXPECT_EQ(alpha[1], "TestBeta");
   EXPECT_EQ(alpha[2], "TestGamma");

   EXPECT_EQ(Names(ZModule::ListAvailableModules("Nobody")).size(), 0u);
}

TEST_F(ModuleRegistryTest, LoadTwiceGivesOneObjectTheRegistryKeeps)
{
   ZModule *first = ZModule::LoadModule("TestAlpha");
   ASSERT_NE(first, nullptr);
   ZModule *second = ZModule::LoadModule("TestAlpha");
   EXPECT_EQ(first, second);
   // One for the registry and one for each of the two loads.
   EXPECT_EQ(first->GetRefCount(), 3u);
   EXPECT_EQ(first->GetZInterface(), ZInterface_Get());
   EXPECT_EQ(first->GetName(), "TestAlpha");
   EXPECT_EQ(first->GetInterface(), "TestCalc");
   // The module returns its text as registered, blanks included; the listing entry trims it.
   EXPECT_EQ(first->GetDescription(), "  First calculator");
   EXPECT_EQ(first->GetVersion(), "1.00");
   int major = -1, minor = -1, release = -1;
   first->GetZVersion(&major, &minor, &release);
   EXPECT_EQ(major, 0);
   EXPECT_EQ(minor, 68);
   EXPECT_EQ(release, 0);
   EXPECT_EQ(first->Entry(ZModule::Entry_MenuCommand, ZModule::MenuId_First), 0);
   EXPECT_EQ(first->Entry(ZModule::Entry_Init), 0);

   // DecRef() returns true while the object lives on: 3 goes to 2, then to 1, the registry's own.
   EXPECT_TRUE(first->DecRef());
   EXPECT_TRUE(second->DecRef());
   EXPECT_EQ(CountedModule::ms_alive, 1);
   EXPECT_EQ(first->GetRefCount(), 1u);

   ZModule *again = ZModule::LoadModule("TestAlpha");
   EXPECT_EQ(again, first);
   again->DecRef();
}

TEST_F(ModuleRegistryTest, LoadUnknownOrMiscasedNameGivesNone)
{
   zmtest::LogCapture log;
   // Names are compared exactly: case and a trailing blank count, and a failed lookup logs
   // nothing.
   for ( const char *name : { "", "testalpha", "TestAlpha ", "Nobody" } )
      EXPECT_EQ(ZModule::LoadModule(name), nullptr) << name;
   EXPECT_TRUE(log.Records().empty()) << log.All();
   EXPECT_EQ(CountedModule::ms_alive, 0);
}

TEST_F(ModuleRegistryTest, ListLoadedHoldsOnlyCreatedModules)
{
   EXPECT_EQ(Names(ZModule::ListLoadedModules()).size(), 0u);

   // Loaded in reverse so that registry order and loading order differ.
   ZModule *gamma = ZModule::LoadModule("TestGamma");
   ZModule *alpha = ZModule::LoadModule("TestAlpha");
   ASSERT_TRUE(gamma && alpha);

   ZModuleListing *listing = ZModule::ListLoadedModules();
   ASSERT_EQ(listing->Count(), 2u);
   EXPECT_EQ(listing->GetEntry(0)->GetName(), "TestAlpha");   // registry order
   EXPECT_EQ(listing->GetEntry(1)->GetName(), "TestGamma");
   EXPECT_EQ(alpha->GetRefCount(), 3u);                        // caller, registry, entry

   // GetModule() adds a reference for its caller, 3 to 4, which has to be released separately from
   // the listing.
   ZModule *fromEntry = listing->GetEntry(0)->GetModule();
   EXPECT_EQ(fromEntry, alpha);
   EXPECT_EQ(alpha->GetRefCount(), 4u);
   fromEntry->DecRef();

   listing->DecRef();
   EXPECT_EQ(alpha->GetRefCount(), 2u);
   alpha->DecRef();
   gamma->DecRef();
}

// GetProvider() picks the first module in registration order that implements the interface and is
// not named in ModulesIgnore, and warns if others remain. The setting is a list split at colons:
// Other:TestAlpha drops TestAlpha, which leaves TestBeta alone and gives no warning. With the
// colon escaped it is one name that matches no module, so TestAlpha wins and the warning appears.
TEST_F(ModuleRegistryTest, GetProviderHonoursModulesIgnore)
{
   // an empty setting means no application at all
   struct Case
   {
      // Null runs the case without an application, while an empty string creates one whose setting
      // is empty.
      const char *ignore;
      const char *interfaceName;
      const char *provider;   // "" for none
      bool warns;
   } cases[] =
   {
      { nullptr,                 "TestCalc",    "TestAlpha", true  },
      { "",                      "TestCalc",    "TestAlpha", true  },
      { "TestAlpha",             "TestCalc",    "TestBeta",  false },
      { "Other:TestAlpha",       "TestCalc",    "TestBeta",  false },
      { "testalpha",             "TestCalc",    "TestAlpha", true  },
      { "Other\\:TestAlpha",     "TestCalc",    "TestAlpha", true  },  // escaped
      { "TestAlpha:TestBeta",    "TestCalc",    "",          false },
      { "TestAlpha",             "TestPrinter", "TestGamma", false },
      { "TestGamma",             "TestPrinter", "",          false },
      { nullptr,                 "Calendar",    "",          false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(wxString::Format("%s / %s", c.ignore ? c.ignore : "(no app)",
                                    c.interfaceName).ToStdString());

      zmtest::MemoryProfile *profile = nullptr;
      std::unique_ptr<zmtest::TestApp> app;
      if ( c.ignore )
      {
         profile = new zmtest::MemoryProfile;
         profile->writeEntry("ModulesIgnore", wxString(c.ignore));
         app.reset(new zmtest::TestApp);
         app->SetProfile(profile);
      }

      // Started after the set-up so that what GetProvider() logs is all it sees.
      zmtest::LogCapture log;
      ZModule *module = ZModule::GetProvider(c.interfaceName);
      if ( *c.provider )
      {
         ASSERT_NE(module, nullptr);
         EXPECT_EQ(module->GetName(), c.provider);
         module->DecRef();
      }
      else
      {
         EXPECT_EQ(module, nullptr);
      }

      if ( c.warns )
      {
         ASSERT_EQ(log.Records().size(), 1u) << log.All();
         EXPECT_EQ(log.Records()[0].level, wxLOG_Warning);
         EXPECT_EQ(log.Records()[0].text, SEVERAL_CALC);
      }
      else
      {
         EXPECT_TRUE(log.Records().empty()) << log.All();
      }

      // The application goes first, as it uses the profile without holding a reference.
      app.reset();
      if ( profile )
         profile->DecRef();
   }
}

TEST_F(ModuleRegistryTest, ListingAllIgnoresModulesIgnore)
{
   zmtest::MemoryProfile *profile = new zmtest::MemoryProfile;
   profile->writeEntry("ModulesIgnore", wxString("TestAlpha"));
   {
      zmtest::TestApp app;
      app.SetProfile(profile);

      std::vector<wxString> all = Names(ZModule::ListAvailableModules());
      EXPECT_NE(std::find(all.begin(), all.end(), "TestAlpha"), all.end());
      // The setting takes effect once an interface is asked for; the full listing above still
      // shows TestAlpha.
      EXPECT_EQ(Names(ZModule::ListAvailableModules("TestCalc")),
                std::vector<wxString>{ "TestBeta" });
   }
   profile->DecRef();
}

TEST_F(ModuleRegistryTest, CreationRefusesProgramsOlderThan068)
{
   // The major number decides before the minor one: -1.99 is refused although 99 is above 68, and
   // 1.0 is accepted although 0 is below it.
   struct Case { int major, minor, release; bool created; int error; } cases[] =
   {
      {  0, 67,  0, false, 1 },
      {  0, 67, 99, false, 1 },   // the release is not looked at
      { -1, 99,  0, false, 1 },
      {  0, 68,  0, true,  0 },
      {  0, 68, -5, true,  0 },
      {  0, 69,  0, true,  0 },
      {  1,  0,  0, true,  0 },
   };

   for ( const auto& c : cases )
   {
      int error = 0;
      // Create() does not go through the registry, so the caller holds the one reference and the
      // DecRef() below destroys the module.
      ZModule *module = zmtest::TestBeta::Create(c.major, c.minor, c.release,
                                                 ZInterface_Get(), &error);
      EXPECT_EQ(module != nullptr, c.created) << c.major << "." << c.minor;
      EXPECT_EQ(error, c.error) << c.major << "." << c.minor;
      if ( module )
      {
         EXPECT_EQ(module->GetRefCount(), 1u);
         EXPECT_EQ(module->GetZInterface(), ZInterface_Get());
         EXPECT_FALSE(module->DecRef());
      }
   }

   // a module made outside the registry leaves it alone when it goes
   ZModuleListing *listing = ZModule::ListLoadedModules();
   EXPECT_EQ(listing->Count(), 0u);
   listing->DecRef();
}

TEST_F(ModuleRegistryTest, ModuleReleasedToZeroLeavesTheRegistry)
{
   // with and without an application object
   for ( bool withApp : { true, false } )
   {
      SCOPED_TRACE(withApp ? "with app" : "without app");
      // The first round removes TestGamma from the registry, so the second needs it registered
      // again.
      zmtest::ResetModuleRegistry();

      std::unique_ptr<zmtest::TestApp> app(withApp ? new zmtest::TestApp : nullptr);
      zmtest::LogCapture log({ "zmodule" });

      ZModule *gamma = ZModule::LoadModule("TestGamma");
      ASSERT_NE(gamma, nullptr);
      const wxString trace = wxString::Format("Unloading module %p",
                                              static_cast<void *>(gamma));
      EXPECT_TRUE(gamma->DecRef());
      EXPECT_FALSE(gamma->DecRef());   // one too many: the registry's goes too
      EXPECT_EQ(CountedModule::ms_alive, 0);
      EXPECT_EQ(log.Contains(trace), withApp) << log.All();

      // The registration goes with the object, so the module is not created anew on demand.
      EXPECT_EQ(ZModule::LoadModule("TestGamma"), nullptr);
      EXPECT_EQ(Names(ZModule::ListAvailableModules("TestPrinter")).size(), 0u);
      EXPECT_EQ(Names(ZModule::ListLoadedModules()).size(), 0u);

      // the others are still there
      ZModule *alpha = ZModule::LoadModule("TestAlpha");
      ASSERT_NE(alpha, nullptr);
      alpha->DecRef();
   }
}

TEST_F(ModuleRegistryTest, UnloadAllReleasesEveryModule)
{
   ZModule *alpha = ZModule::LoadModule("TestAlpha");
   ZModule *gamma = ZModule::LoadModule("TestGamma");
   ASSERT_TRUE(alpha && gamma);
   gamma->DecRef();

   // a listing and a caller keep their modules across the unloading
   ZModuleListing *listing = ZModule::ListLoadedModules();

   // Before this alpha has three references (caller, registry, listing) and gamma two (registry,
   // listing). Unloading takes one from each, so both survive until the listing goes, which ends
   // gamma, and the caller's release, which ends alpha.
   ZModule::UnloadAll();
   EXPECT_EQ(CountedModule::ms_alive, 2);
   EXPECT_EQ(alpha->GetRefCount(), 2u);
   EXPECT_EQ(ZModule::LoadModule("TestBeta"), nullptr);   // the registry is gone
   EXPECT_EQ(Names(ZModule::ListAvailableModules()).size(), 0u);
   EXPECT_EQ(ZModule::GetProvider("TestCalc"), nullptr);

   listing->DecRef();
   EXPECT_EQ(CountedModule::ms_alive, 1);
   alpha->DecRef();
   EXPECT_EQ(CountedModule::ms_alive, 0);

   ZModule::UnloadAll();   // nothing left: harmless
}

TEST(ModulePropertyTest, LooksKeysUpExactly)
{
   // The first of two equal keys wins, and the null key ends the table, so its value must not be
   // returned.
   const ZModuleProperty table[] =
   {
      { "name", "N" },
      { "desc", "D" },
      { "name", "second" },
      { "author", "" },
      { nullptr, "after the end" },
   };

   // A missing key and an empty value both give an empty string, so callers cannot tell them
   // apart.
   struct Case { const char *key, *value; } cases[] =
   {
      { "name", "N" },
      { "desc", "D" },
      { "author", "" },
      { "Name", "" },
      { "version", "" },
      { "", "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(GetZModuleProperty(table, c.key), c.value) << c.key;

   EXPECT_EQ(GetZModuleProperty(zmtest::TestAlpha::ms_properties, "description"),
             "The long story");
   EXPECT_EQ(GetZModuleProperty(zmtest::TestAlpha::ms_properties, "author"),
             ZMODULE_AUTHOR);
}

TEST(ModuleListingEntryTest, CopiesShareTheModuleReference)
{
   // No fixture here, so the test resets the registry itself at both ends.
   zmtest::ResetModuleRegistry();
   ZModule *alpha = ZModule::LoadModule("TestAlpha");
   ASSERT_NE(alpha, nullptr);
   ASSERT_EQ(alpha->GetRefCount(), 2u);
   {
      // Leading tabs, newlines and blanks are stripped from all six texts. The entry takes a
      // reference of its own, 2 to 3.
      ZModuleListingEntryImpl entry(" \tn", "\ni", " s", "  l", " v", " a", alpha);
      EXPECT_EQ(entry.GetName(), "n");
      EXPECT_EQ(entry.GetInterface(), "i");
      EXPECT_EQ(entry.GetShortDescription(), "s");
      EXPECT_EQ(entry.GetDescription(), "l");
      EXPECT_EQ(entry.GetVersion(), "v");
      EXPECT_EQ(entry.GetAuthor(), "a");
      EXPECT_EQ(alpha->GetRefCount(), 3u);

      ZModuleListingEntryImpl copy(entry);
      EXPECT_EQ(alpha->GetRefCount(), 4u);

      ZModuleListingEntryImpl empty("x", "", "", "", "", "", nullptr);
      empty = entry;
      EXPECT_EQ(empty.GetName(), "n");
      EXPECT_EQ(alpha->GetRefCount(), 5u);

      const ZModuleListingEntryImpl& same = empty;
      empty = same;   // self-assignment keeps the reference
      EXPECT_EQ(alpha->GetRefCount(), 5u);

      // Assigning an entry without a module gives up the reference copy held, 5 to 4.
      copy = ZModuleListingEntryImpl("y", "", "", "", "", "", nullptr);
      EXPECT_EQ(copy.GetModule(), nullptr);
      EXPECT_EQ(alpha->GetRefCount(), 4u);
   }
   EXPECT_EQ(alpha->GetRefCount(), 2u);
   alpha->DecRef();
   zmtest::ResetModuleRegistry();
   EXPECT_EQ(CountedModule::ms_alive, 0);
}
