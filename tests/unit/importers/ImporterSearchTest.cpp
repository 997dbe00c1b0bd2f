// What every importer module shares (its properties, the version it refuses) and
// the search for the importers that apply, over importers registered here beside
// the built-in ones not written yet.
#include "ZImporter.h"
#include "ZModuleListing.h"

#include "FakeImporter.h"
#include "MemoryProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zmtest;

namespace
{

// The registry creates the fakes, so they take their behaviour from these two objects. A test
// steers an importer by changing its object, and reads there which imports it was asked for. Both
// outlive a test, which is why SetUp assigns fresh ones.
FakeBehaviour gs_here, gs_absent;

class ZFakeHere : public FakeImporterBase
{
public:
   explicit ZFakeHere(ZInterface *zif) : FakeImporterBase(zif, gs_here) { }
   ZIMPORTER_DECLARE();
};

class ZFakeAbsent : public FakeImporterBase
{
public:
   explicit ZFakeAbsent(ZInterface *zif) : FakeImporterBase(zif, gs_absent) { }
   ZIMPORTER_DECLARE();
};

ZIMPORTER_DEFINE(ZFakeHere, "ZFakeHere", "Here", "Import settings from Here");
ZIMPORTER_DEFINE(ZFakeAbsent, "ZFakeAbsent", "Absent", "Import settings from Absent");

// Creator of a module that can't be made: the error code goes out through the pointer, and the
// null return leaves the caller nothing to release.
ZModule *Refuse(int, int, int, ZInterface *, int *errorCode)
{
   *errorCode = ZMODULE_ERR_INCOMPATIBLE_VERSIONS;
   return nullptr;
}

class ImporterSearch : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ZModule::UnloadAll();
      ZModule_RegisterBuiltins();
      ZFakeAbsent::Register();
      ZModule_Register("ZFakeRefuses", "Importer", "", "1.00", &Refuse);
      ZFakeHere::Register();
      gs_here = FakeBehaviour();
      gs_absent = FakeBehaviour();
      // A default behaviour applies, so this setting is what tells the two fakes apart.
      gs_absent.applies = false;
   }

   void TearDown() override { ZModule::UnloadAll(); }

   // the registry's own reference only
   static uint32_t RefsOf(const char *name)
   {
      ZModule *module = ZModule::LoadModule(name);
      if ( !module )
         return 0;
      // LoadModule adds a reference of its own, taken off here. While a test holds the importer
      // the search found, the count is 3 (registry, test, this call) and the result 2.
      const uint32_t refs = module->GetRefCount() - 1;
      module->DecRef();
      return refs;
   }
};

} // anonymous namespace

TEST_F(ImporterSearch, ModulePropertiesAndVersion)
{
   EXPECT_EQ(GetZModuleProperty(ZFakeHere::ms_properties, "progname"), "Here");
   EXPECT_EQ(GetZModuleProperty(ZFakeHere::ms_properties, "description"),
             "Import settings from Here");

   ZModule *module = ZModule::LoadModule("ZFakeHere");
   ASSERT_TRUE(module);
   auto *importer = dynamic_cast<ZImporter *>(module);
   ASSERT_TRUE(importer);
   EXPECT_EQ(importer->GetName(), "ZFakeHere");
   EXPECT_EQ(importer->GetInterface(), "Importer");
   EXPECT_EQ(importer->GetDescription(), "");
   EXPECT_EQ(importer->GetVersion(), "1.00");
   EXPECT_EQ(importer->GetProgName(), "Here");

   // each output on its own, an absent one skipped
   int major = -1, minor = -1, release = -1;
   // The first call must leave major and release at -1, so the zeros checked after the second call
   // can only have come from that one.
   importer->GetZVersion(nullptr, &minor, nullptr);
   EXPECT_EQ(minor, 68);
   importer->GetZVersion(&major, nullptr, &release);
   EXPECT_EQ(major, 0);
   EXPECT_EQ(release, 0);
   module->DecRef();

   // listed under the interface with the registration's texts
   ZModuleListing *listing = ZModule::ListAvailableModules("Importer");
   ASSERT_TRUE(listing);
   bool listed = false;
   for ( size_t n = 0; n < listing->Count(); n++ )
   {
      const ZModuleListingEntry *e = listing->GetEntry(n);
      if ( e->GetName() == "ZFakeHere" )
      {
         listed = true;
         EXPECT_EQ(e->GetShortDescription(), "");
      }
   }
   listing->DecRef();
   EXPECT_TRUE(listed);
}

TEST_F(ImporterSearch, CreationRefusesAProgramOlderThanItself)
{
   // The limit is 0.68, and the major number decides first: 1.0 is accepted although its minor 0
   // is below 68, and -1.99 is refused although 99 is above it.
   const struct
   {
      int major, minor;
      bool created;
   } cases[] =
   {
      { -1, 99, false }, { 0, 0, false }, { 0, 67, false },
      { 0, 68, true }, { 0, 69, true }, { 1, 0, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
      int error = ZMODULE_ERR_NONE;
      ZModule *module = ZFakeHere::Create(c.major, c.minor, 5, nullptr, &error);
      EXPECT_EQ(module != nullptr, c.created);
      EXPECT_EQ(error, c.created ? ZMODULE_ERR_NONE : ZMODULE_ERR_INCOMPATIBLE_VERSIONS);
      if ( module )
         module->DecRef();
   }
}

TEST_F(ImporterSearch, OnlyImportersThatApplyAreFoundEachWithAReference)
{
   LogCapture log;
   std::vector<ZImporter *> importers;
   wxArrayString names;
   ASSERT_TRUE(FindAllImporters(&importers, &names));

   // the pending built-ins claim the interface but are no importers yet
   ASSERT_EQ(importers.size(), 1u);
   EXPECT_EQ(importers[0]->GetName(), "ZFakeHere");
   ASSERT_EQ(names.size(), 1u);
   EXPECT_EQ(names[0], "Here");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Debug, "Couldn't load importer module 'ZFakeRefuses'."))
      << log.All();

   // Two references are the registry's and the vector's. A module that was loaded, asked and
   // passed over must be back at the registry's one, or the search would leak it.
   EXPECT_EQ(RefsOf("ZFakeHere"), 2u);
   EXPECT_EQ(RefsOf("ZFakeAbsent"), 1u);
   EXPECT_EQ(RefsOf("ZNetscapeImporter"), 1u);
   ReleaseImporters(&importers);
   EXPECT_TRUE(importers.empty());
   EXPECT_EQ(RefsOf("ZFakeHere"), 1u);

   // nothing imported by looking
   EXPECT_TRUE(gs_here.calls.empty());

   EXPECT_TRUE(AnyImporterApplies());
   EXPECT_EQ(RefsOf("ZFakeHere"), 1u);
}

TEST_F(ImporterSearch, NoneFoundWhenTheOneThatAppliesIsIgnoredOrAbsent)
{
   // The option is a list separated by colons, so the name has to be recognised both alone and as
   // a later item.
   for ( const wxString ignore : { "ZFakeHere", "ZXFMailImporter:ZFakeHere" } )
   {
      SCOPED_TRACE(ignore.ToStdString());
      auto *profile = new MemoryProfile;
      profile->writeEntry("ModulesIgnore", ignore);
      {
         // The inner block ends the application before the profile it uses is released below.
         TestApp app;
         app.SetProfile(profile);

         std::vector<ZImporter *> importers;
         wxArrayString names;
         // A name left from before shows that the output is emptied even when nothing is found.
         names.Add("stale");
         EXPECT_FALSE(FindAllImporters(&importers, &names));
         EXPECT_TRUE(importers.empty());
         EXPECT_TRUE(names.empty());
         EXPECT_FALSE(AnyImporterApplies());
      }
      profile->DecRef();
   }

   gs_here.applies = false;
   EXPECT_FALSE(AnyImporterApplies());
   EXPECT_EQ(RefsOf("ZFakeHere"), 1u);
}
