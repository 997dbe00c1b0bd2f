// Finding import and export modules: the walk order, "ModulesIgnore", exact
// names and interfaces, the version check, and the program's own modules.
#include "AdbExporter.h"
#include "AdbImporter.h"
#include "modules/adb/AdbText.h"

#include "MemoryProfile.h"
#include "ScriptedImporter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using adbtest::ModuleRef;

namespace
{

// Answers the whole importer interface with refusals, so that a derived fake only adds its
// constructor and its module declaration. The tests here list the fakes and look them up but never
// import with them, so no expectation depends on these return values, and the output arrays are
// left untouched.
class FakeImporterBase : public AdbImporter
{
public:
   explicit FakeImporterBase(ZInterface *zif) : AdbImporter(zif) { }
   bool CanImport(const wxString&) override { return false; }
   wxString GetDefaultFilename() const override { return wxString(); }
   bool StartImport(const wxString&) override { return false; }
   size_t GetEntryNames(const wxString&, wxArrayString&) const override { return 0; }
   size_t GetGroupNames(const wxString&, wxArrayString&) const override { return 0; }
   bool ImportEntry(const wxString&, size_t, AdbEntry *) override { return false; }
};

// Two importers are needed: one alone could not show the order among newly registered modules, nor
// that hiding one leaves its neighbour visible.
class FakeFirst : public FakeImporterBase
{
public:
   explicit FakeFirst(ZInterface *zif) : FakeImporterBase(zif) { }
   ADB_MODULE_DECLARE();
};

class FakeSecond : public FakeImporterBase
{
public:
   explicit FakeSecond(ZInterface *zif) : FakeImporterBase(zif) { }
   ADB_MODULE_DECLARE();
};

// An exporter that is registered last, after both importers. If a walk did not filter by
// interface, it would turn up first in the importer lists.
class FakeOut : public AdbExporter
{
public:
   explicit FakeOut(ZInterface *zif) : AdbExporter(zif) { }
   bool ExportEntry(const AdbEntry&, const wxString&) override { return false; }
   bool Export(const AdbEntryGroup&, const wxString&) override { return false; }
   ADB_MODULE_DECLARE();
};

// The quoted name is what the lists return in their first array and what a lookup compares; the
// last argument is what comes back in the array of formats.
ADB_MODULE_DEFINE(FakeFirst, "FakeFirst", ADB_IMPORTER_INTERFACE, "First fake format");
ADB_MODULE_DEFINE(FakeSecond, "FakeSecond", ADB_IMPORTER_INTERFACE, "Second fake format");
ADB_MODULE_DEFINE(FakeOut, "FakeOut", ADB_EXPORTER_INTERFACE, "Fake output");

// Copies into a vector so that a whole list can be compared with an expected one in a single
// check, order and length included.
std::vector<wxString> Vec(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

class AdbModulesTest : public ::testing::Test
{
protected:
   // the program's modules, then the fakes after them
   void SetUp() override
   {
      // Unloading comes before registering, so that each test starts with the built-in modules
      // alone. The exact lists and counts below would fail if modules of an earlier test were
      // still registered.
      ZModule::UnloadAll();
      ZModule_RegisterBuiltins();
   }
   void TearDown() override
   {
      // Repeated after the test because some tests add the fakes; code that runs later in the same
      // process finds the built-in modules again.
      ZModule::UnloadAll();
      ZModule_RegisterBuiltins();
   }
   // Called by the tests that want the fakes and not by SetUp, since the test of the program's own
   // lists expects none. The order of these calls matters: the walk test expects exactly its
   // reverse.
   static void RegisterFakes()
   {
      FakeFirst::Register();
      FakeSecond::Register();
      FakeOut::Register();
   }
};

} // anonymous namespace

TEST_F(AdbModulesTest, TheProgramListsItsImportersAndExporters)
{
   zmtest::LogCapture log;
   wxArrayString names, formats;
   EXPECT_EQ(AdbImporter::EnumImporters(names, formats), 4u);
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "AdbVCardImporter", "AdbTextImporter",
                                                 "AdbPineImporter", "AdbEudoraImporter" }));
   EXPECT_EQ(Vec(formats), (std::vector<wxString>{ "vCard (.vcf) files",
                                                   "Comma/TAB separated values",
                                                   "PINE address book",
                                                   "Eudora for Windows address book" }));
   EXPECT_FALSE(log.Contains("Failed to load ADB importer")) << log.All();

   // The arrays still hold the four importers at this point. Three names are expected afterwards,
   // so an enumeration replaces the contents and does not append.
   EXPECT_EQ(AdbExporter::EnumExporters(names, formats), 3u);
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "AdbVCardExporter", "AdbTextExporter",
                                                 "AdbPalmExporter" }));
   EXPECT_EQ(Vec(formats), (std::vector<wxString>{ "vCard (.vcf) file", "Simple text format",
                                                   "PalmOS addressbook" }));

   ModuleRef<AdbExporter> text(AdbExporter::GetExporterByName("AdbTextExporter"));
   // An assertion and not an expectation, because the lines after it dereference the module.
   ASSERT_TRUE(text);
   EXPECT_EQ(text->GetInterface(), "AdbExporter");
   EXPECT_EQ(text->GetVersion(), "1.00");
   // The description is empty although the list above gives "Simple text format" for this same
   // module: the two texts are independent of each other.
   EXPECT_EQ(text->GetDescription(), "");
}

// The built-in modules are registered in SetUp and the fakes after them, so the fakes lead:
// FakeSecond, then FakeFirst, then the importers of the program. FakeOut was registered last of
// all but has the other interface and is passed over.
TEST_F(AdbModulesTest, TheWalkRunsInReverseRegistrationOrder)
{
   RegisterFakes();
   wxArrayString names, formats;
   const size_t count = AdbImporter::EnumImporters(names, formats);
   EXPECT_EQ(count, names.size());
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "FakeSecond", "FakeFirst", "AdbVCardImporter",
                                                 "AdbTextImporter", "AdbPineImporter",
                                                 "AdbEudoraImporter" }));
   // Cuts the list to its first three items, enough to show that formats run parallel to names
   // across the border between fakes and built-in modules. The remaining texts are covered by the
   // test above.
   formats.resize(3);
   EXPECT_EQ(Vec(formats), (std::vector<wxString>{ "Second fake format", "First fake format",
                                                   "vCard (.vcf) files" }));
   EXPECT_EQ(AdbExporter::EnumExporters(names, formats), 4u);
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "FakeOut", "AdbVCardExporter",
                                                 "AdbTextExporter", "AdbPalmExporter" }));

   // an interface without modules empties the arrays
   EXPECT_EQ(AdbModule::EnumModules("NoSuchInterface", names, formats), 0u);
   EXPECT_TRUE(names.empty() && formats.empty());
}

TEST_F(AdbModulesTest, ModulesIgnoreHidesOne)
{
   RegisterFakes();
   // The profile is reference-counted. The test keeps its own reference until the DecRef after the
   // block, so the profile outlives the application object that uses it.
   zmtest::MemoryProfile *profile = new zmtest::MemoryProfile;
   profile->writeEntry("ModulesIgnore", wxString("FakeFirst"));
   {
      zmtest::TestApp app;
      app.SetProfile(profile);
      wxArrayString names, formats;
      AdbImporter::EnumImporters(names, formats);
      EXPECT_EQ(Vec(names), (std::vector<wxString>{ "FakeSecond", "AdbVCardImporter",
                                                    "AdbTextImporter", "AdbPineImporter",
                                                    "AdbEudoraImporter" }));
      // An ignored module is not merely left out of the list: asking for it by name yields null
      // too. FakeSecond, registered by the same call, is still found.
      EXPECT_EQ(AdbImporter::GetImporterByName("FakeFirst"), nullptr);
      ModuleRef<AdbImporter> second(AdbImporter::GetImporterByName("FakeSecond"));
      EXPECT_TRUE(second);
   }
   profile->DecRef();
}

TEST_F(AdbModulesTest, OnlyExactNamesOfTheInterfaceAreFound)
{
   RegisterFakes();
   // The refused names cover a difference in letter case, a trailing space, and a module that
   // exists but under the other interface, tried in both directions.
   const struct
   {
      const char *interfaceName, *name;
      bool found;
   } cases[] =
   {
      { ADB_IMPORTER_INTERFACE, "AdbTextImporter", true },
      { ADB_IMPORTER_INTERFACE, "adbtextimporter", false },
      { ADB_IMPORTER_INTERFACE, "AdbTextImporter ", false },
      { ADB_IMPORTER_INTERFACE, "AdbTextExporter", false },
      { ADB_IMPORTER_INTERFACE, "FakeOut", false },
      { ADB_IMPORTER_INTERFACE, "AdbPineImporter", true },
      { ADB_EXPORTER_INTERFACE, "FakeOut", true },
      { ADB_EXPORTER_INTERFACE, "FakeFirst", false },
      { ADB_EXPORTER_INTERFACE, "Filters", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.interfaceName) + " " + c.name);
      ModuleRef<AdbModule> m(AdbModule::GetModuleByName(c.interfaceName, c.name));
      EXPECT_EQ(bool(m), c.found);
      if ( m )
      {
         // Reached for found modules only; it confirms that the lookup returned the module asked
         // for and not another one of the same interface.
         EXPECT_EQ(m->GetName(), c.name);
      }
   }
}

TEST_F(AdbModulesTest, CreationRefusesProgramsBefore068)
{
   // The lowest accepted version is 0.68.0, and the parts are compared from left to right. 0.67.99
   // fails because a high release cannot make up for the minor number, -1.99.0 fails on its major
   // number, and 1.0.0 passes although its minor number 0 is below 68.
   const struct
   {
      int major, minor, release;
      bool made;
   } cases[] =
   {
      { 0, 67, 0, false }, { 0, 67, 99, false }, { -1, 99, 0, false },
      { 0, 68, 0, true }, { 1, 0, 0, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(wxString::Format("%d.%d.%d", c.major, c.minor, c.release).ToStdString());
      // Calls the creation functions directly, without the registry, so that the test can choose
      // the version numbers passed in. One importer and one exporter stand for both kinds.
      for ( ZModuleCreateFunc create : { &AdbTextImporter::Create, &AdbTextExporter::Create } )
      {
         int error = 0;
         ZModule *m = create(c.major, c.minor, c.release, nullptr, &error);
         EXPECT_EQ(m != nullptr, c.made);
         EXPECT_EQ(error, c.made ? 0 : ZMODULE_ERR_INCOMPATIBLE_VERSIONS);
         // A successful creation hands a reference to the caller, who has to give it back; a
         // refused one returned null and leaves nothing to release.
         if ( m )
            m->DecRef();
      }
   }

   ModuleRef<AdbImporter> text(AdbImporter::GetImporterByName("AdbTextImporter"));
   ASSERT_TRUE(text);
   // The value -5 marks variables that were not written. The first call passes null for major and
   // release, which must be skipped, and major still being -5 shows that only the requested part
   // was filled in.
   int major = -5, minor = -5, release = -5;
   text->GetZVersion(nullptr, &minor, nullptr);
   EXPECT_EQ(minor, 68);
   EXPECT_EQ(major, -5);
   text->GetZVersion(&major, &minor, &release);
   EXPECT_EQ(major, 0);
   EXPECT_EQ(release, 0);
}
