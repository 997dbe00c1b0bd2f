/*
 * Checks the modules built into the program: how they are listed, loaded by name, chosen as
 * providers and registered again. One table of expected modules drives the listing and loading
 * tests, and its row order is the order the registry must keep. The registry is shared by the
 * whole process, so the fixture resets it around each test. Listings and modules are reference
 * counted, and the tests release those they hold with DecRef.
 */
#include "ZModule.h"
#include "ZModuleListing.h"
#include "ZInterface.h"

#include "MemoryProfile.h"
#include "TestModules.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// One expected module. The description is compared twice: with the short description in the
// listing and with the description of the loaded module.
struct Builtin
{
   const char *name;
   const char *interfaceName;
   const char *description;
};

// what users see in the modules dialog, in its order
const Builtin BUILTINS[] =
{
   { "AdbPalmExporter",   "AdbExporter",   "" },
   { "AdbTextExporter",   "AdbExporter",   "" },
   { "AdbVCardExporter",  "AdbExporter",   "" },
   { "AdbEudoraImporter", "AdbImporter",   "" },
   { "AdbPineImporter",   "AdbImporter",   "" },
   { "AdbTextImporter",   "AdbImporter",   "" },
   { "AdbVCardImporter",  "AdbImporter",   "" },
   { "Filters",           "Filters",       "Filtering capabilities plugin" },
   { "Migrate",           "Startup",       "Migration tool" },
   { "PGPFilter",         "ViewFilter",    "PGP" },
   { "QuoteURLFilter",    "ViewFilter",    "Quotes and URLs" },
   { "Rot13Filter",       "ViewFilter",    "ROT13" },
   { "SignatureFilter",   "ViewFilter",    "Signature" },
   { "TextMarkupFilter",  "ViewFilter",    "Trivial Markup" },
   { "TrailerFilter",     "ViewFilter",    "Trailer" },
   { "UUDecodeFilter",    "ViewFilter",    "UUdecode" },
   { "HtmlViewer",        "MessageViewer", "HTML message viewer" },
   { "LayoutViewer",      "MessageViewer", "Rich text message viewer" },
   { "TextViewer",        "MessageViewer", "Text only message viewer" },
   { "BareBonesEditor",   "MessageEditor", "Minimal message editor" },
   { "LayoutEditor",      "MessageEditor", "Default message editor" },
   { "ZNetscapeImporter", "Importer",      "" },
   { "ZPineImporter",     "Importer",      "" },
   { "ZXFMailImporter",   "Importer",      "" },
   { "PGPEngine",         "CryptoEngine",  "PGP/GPG crypto engine" },
   { "DspamFilter",       "SpamFilter",    "Statistical Spam Filter" },
   { "HeadersFilter",     "SpamFilter",    "Simple Heuristic Headers Analyzer" },
   { "ServerSideFilter",  "SpamFilter",    "Server-Side Spam Filter" },
};

// Taken from the table, so a new row needs no other change here. It also serves as the index of
// the first listing entry after the built-in ones.
const size_t BUILTIN_COUNT = sizeof(BUILTINS) / sizeof(BUILTINS[0]);

// Resetting before and after keeps modules loaded or unloaded by one test from reaching the next,
// whatever order they run in.
class BuiltinModulesTest : public ::testing::Test
{
protected:
   void SetUp() override { zmtest::ResetModuleRegistry(); }
   void TearDown() override { zmtest::ResetModuleRegistry(); }

   static std::vector<wxString> Names(ZModuleListing *listing)
      { return zmtest::ModuleNames(listing); }
};

} // anonymous namespace

TEST_F(BuiltinModulesTest, ListedFirstInTheirOrder)
{
   ZModuleListing *listing = ZModule::ListAvailableModules();
   // Fatal, because the loop reads that many entries by index.
   ASSERT_GE(listing->Count(), BUILTIN_COUNT);

   for ( size_t n = 0; n < BUILTIN_COUNT; n++ )
   {
      const ZModuleListingEntry *e = listing->GetEntry(n);
      SCOPED_TRACE(BUILTINS[n].name);
      EXPECT_EQ(e->GetName(), BUILTINS[n].name);
      EXPECT_EQ(e->GetInterface(), BUILTINS[n].interfaceName);
      EXPECT_EQ(e->GetShortDescription(), BUILTINS[n].description);
      EXPECT_EQ(e->GetVersion(), "1.00 (builtin)");
      EXPECT_EQ(e->GetAuthor(), ZMODULE_AUTHOR);
      // Listing a module does not load it, so there is no module object yet.
      EXPECT_EQ(e->GetModule(), nullptr);
   }

   // the program's own modules come after them
   EXPECT_EQ(listing->GetEntry(BUILTIN_COUNT)->GetName(), "TestAlpha");
   listing->DecRef();
}

TEST_F(BuiltinModulesTest, EachIsCreatedByItsNameAndAnswersForItself)
{
   for ( const Builtin& b : BUILTINS )
   {
      SCOPED_TRACE(b.name);
      ZModule *module = ZModule::LoadModule(b.name);
      ASSERT_NE(module, nullptr);
      EXPECT_EQ(module->GetName(), b.name);
      EXPECT_EQ(module->GetInterface(), b.interfaceName);
      EXPECT_EQ(module->GetDescription(), b.description);
      EXPECT_EQ(module->GetVersion(), "1.00");
      EXPECT_EQ(module->GetZInterface(), ZInterface_Get());
      // Starting at -1 shows whether each number was really set; with 0, an untouched major or
      // release would pass unnoticed.
      int major = -1, minor = -1, release = -1;
      module->GetZVersion(&major, &minor, &release);
      EXPECT_EQ(major, 0);
      EXPECT_EQ(minor, 68);
      EXPECT_EQ(release, 0);
      EXPECT_EQ(module->Entry(ZModule::Entry_Init), 0);
      EXPECT_EQ(module->Entry(ZModule::Entry_MenuCommand, ZModule::MenuId_First), 0);
      module->DecRef();
   }

   // Each module was released in the loop, yet all of them must still be listed as loaded: giving
   // up the caller's reference does not unload a module.
   ZModuleListing *loaded = ZModule::ListLoadedModules();
   EXPECT_EQ(loaded->Count(), BUILTIN_COUNT);
   loaded->DecRef();
}

TEST_F(BuiltinModulesTest, SeveralProvidersWarnUntilTheUserKeepsOne)
{
   // The ignore list is separated by colons. The provider is the first module in table order that
   // implements the interface and is not ignored, and the warning appears while more than one is
   // left. For MessageViewer, ignoring HtmlViewer leaves two and still warns; ignoring
   // LayoutViewer as well leaves only TextViewer and is silent.
   struct Case
   {
      const char *interfaceName;
      const char *ignore;
      const char *provider;
      bool warns;
   } cases[] =
   {
      { "MessageViewer", "",                        "HtmlViewer",    true  },
      { "MessageViewer", "HtmlViewer",              "LayoutViewer",  true  },
      { "MessageViewer", "HtmlViewer:LayoutViewer", "TextViewer",    false },
      { "SpamFilter",    "",                        "DspamFilter",   true  },
      { "SpamFilter",    "DspamFilter",             "HeadersFilter", true  },
      { "CryptoEngine",  "",                        "PGPEngine",     false },
      { "Startup",       "",                        "Migrate",       false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(wxString::Format("%s / %s", c.interfaceName, c.ignore).ToStdString());
      zmtest::MemoryProfile *profile = new zmtest::MemoryProfile;
      profile->writeEntry("ModulesIgnore", wxString(c.ignore));
      {
         zmtest::TestApp app;
         app.SetProfile(profile);

         // A new capture for each case, so that a warning from an earlier row cannot satisfy or
         // spoil this one.
         zmtest::LogCapture log;
         ZModule *module = ZModule::GetProvider(c.interfaceName);
         ASSERT_NE(module, nullptr);
         EXPECT_EQ(module->GetName(), c.provider);
         module->DecRef();
         EXPECT_EQ(log.Contains(wxString::Format("Several modules implement \"%s\" "
                                                 "interface", c.interfaceName)), c.warns)
            << log.All();
      }
      // Released only after the inner block has destroyed the application that was using the
      // profile.
      profile->DecRef();
   }
}

TEST_F(BuiltinModulesTest, RegisteringAgainAddsOnlyWhatIsMissing)
{
   // The built-in modules are already registered at this point, so the total must not grow. The 3
   // extra names are the test program's own modules.
   ZModule_RegisterBuiltins();
   EXPECT_EQ(Names(ZModule::ListAvailableModules()).size(), BUILTIN_COUNT + 3);

   // Unloading empties the registry as well, so even a built-in module cannot be loaded until it
   // is registered again.
   ZModule::UnloadAll();
   EXPECT_EQ(ZModule::LoadModule("PGPEngine"), nullptr);

   ZModule_RegisterBuiltins();
   std::vector<wxString> names = Names(ZModule::ListAvailableModules());
   // The 3 test modules do not come back, as only the built-in ones are registered here. The first
   // and last names show that the table's order is restored.
   ASSERT_EQ(names.size(), BUILTIN_COUNT);
   EXPECT_EQ(names.front(), "AdbPalmExporter");
   EXPECT_EQ(names.back(), "ServerSideFilter");
}
