/*
 * Checks the services that ZInterface offers to modules: logging, dialogs, profiles, string and
 * regex helpers, list controls and folders. The first test shows that a loaded module holds the
 * same object as ZInterface_Get() returns, so the others call that directly. Local test objects
 * such as LogCapture, ScriptedUI and TestApp receive what the interface passes on, and the tests
 * then read it back from them.
 */
#include "ZInterface.h"
#include "ZModule.h"
#include "Profile.h"

#include "MemoryProfile.h"
#include "TestModules.h"
#include "TestSupport.h"

#include <wx/regex.h>

#include <gtest/gtest.h>

namespace
{

// what a module gets: the interface it was created with
ZInterface *ModuleInterface()
{
   ZModule *module = ZModule::LoadModule("TestAlpha");
   if ( !module )
      return nullptr;
   ZInterface *zif = module->GetZInterface();
   // The registry keeps a reference of its own, so the module survives this and zif stays usable
   // without being owned by the caller.
   module->DecRef();
   return zif;
}

} // anonymous namespace

TEST(InterfaceTest, LogTextIsNeverAFormat)
{
   zmtest::ResetModuleRegistry();
   ZInterface *zif = ModuleInterface();
   ASSERT_EQ(zif, ZInterface_Get());

   // As a printf format this would ask for arguments that are not there and turn %% into %, so an
   // exact match shows that the text was passed as data.
   const wxString text = "Subject: 100%s off %n%n %d%% %";
   const wxLogLevel levels[] = { wxLOG_Error, wxLOG_Warning, wxLOG_Message,
                                 wxLOG_Status, wxLOG_Info };

   for ( wxLogLevel level : levels )
   {
      // A new capture for each level keeps the count at one record.
      zmtest::LogCapture log;
      zif->Log(level, text);
      ASSERT_EQ(log.Records().size(), 1u) << level;
      EXPECT_EQ(log.Records()[0].level, level);
      EXPECT_EQ(log.Records()[0].text, text);
   }

   zmtest::LogCapture log;
   zif->StatusMessage(text);
   ASSERT_EQ(log.Records().size(), 1u);
   EXPECT_EQ(log.Records()[0].level, wxLOG_Status);
   EXPECT_EQ(log.Records()[0].text, text);
}

TEST(InterfaceTest, DialogsGoToTheDialogServices)
{
   ZInterface *zif = ZInterface_Get();
   zmtest::ScriptedUI ui;

   EXPECT_TRUE(zif->Message("50% done", nullptr, "Title", "Mod/Box"));
   // The answer has to be set before the question is asked.
   ui.AnswerYes();
   EXPECT_TRUE(zif->YesNoDialog("Go on?", nullptr, "Q"));
   ui.AnswerNo();
   EXPECT_FALSE(zif->YesNoDialog("Really?", nullptr, "Q"));

   const auto& calls = ui.Calls();
   ASSERT_EQ(calls.size(), 3u);
   EXPECT_EQ(calls[0].kind, "message");
   EXPECT_EQ(calls[0].text, "50% done");
   EXPECT_EQ(calls[0].title, "Title");
   EXPECT_EQ(calls[0].box, "Mod/Box");
   for ( size_t n = 1; n < 3; n++ )
   {
      EXPECT_EQ(calls[n].kind, "yesno");
      EXPECT_EQ(calls[n].flags & ZDlg_NoDefault, 0);   // Yes is the default
      EXPECT_EQ(calls[n].box, "");                       // never persistent
   }
   EXPECT_EQ(calls[1].text, "Go on?");
}

TEST(InterfaceTest, ApplicationAndGlobalProfile)
{
   ZInterface *zif = ZInterface_Get();
   EXPECT_EQ(zif->GetApplication(), nullptr);
   EXPECT_EQ(zif->GetGlobalProfile(), nullptr);

   // The test owns this single reference; the application only borrows the profile, so it is
   // released after app is gone.
   zmtest::MemoryProfile *profile = new zmtest::MemoryProfile;
   {
      zmtest::TestApp app;
      app.SetProfile(profile);
      EXPECT_EQ(zif->GetApplication(), &app);
      EXPECT_EQ(zif->GetGlobalProfile(), profile);
      EXPECT_EQ(profile->GetRefCount(), 1u);   // no new reference
   }
   profile->DecRef();
}

TEST(InterfaceTest, ProfilesComeFromTheConfiguration)
{
   zmtest::ScratchDir dir("zinterface");
   Profile *root = CreateGlobalConfig(wxString(dir.File("z.conf")));
   ASSERT_NE(root, nullptr);

   ZInterface *zif = ZInterface_Get();
   // All three profiles are created here, before the loop starts, and each carries a reference to
   // give back.
   struct Case { Profile *profile; const char *path; } cases[] =
   {
      { zif->CreateProfile("Sub"), "/Profiles/Sub" },
      { zif->CreateModuleProfile("Mod"), "/Modules/Mod" },
      { zif->CreateModuleProfile("Mod", root), "/Modules/Mod" },   // second unused
   };
   for ( const auto& c : cases )
   {
      ASSERT_NE(c.profile, nullptr) << c.path;
      EXPECT_EQ(c.profile->GetName(), c.path);
      EXPECT_FALSE(c.profile->DecRef()) << c.path;   // the caller's reference
   }

   root->DecRef();
   DestroyGlobalConfig();
}

TEST(InterfaceTest, StringAndRegexHelpers)
{
   ZInterface *zif = ZInterface_Get();

   wxString text = "MiXeD Case 42";
   zif->StringToLower(text);
   EXPECT_EQ(text, "mixed case 42");

   wxRegEx *re = zif->CompileRegEx("^a+b$", wxRE_EXTENDED);
   ASSERT_NE(re, nullptr);
   // The pattern wants one or more a, then one b at the very end: abb fails on its second b, b and
   // the empty text on the missing a.
   struct Case { const char *text; bool match; } cases[] =
   {
      { "ab", true }, { "aaab", true }, { "b", false }, { "abb", false }, { "", false },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(zif->MatchRegEx(re, c.text, 0), c.match) << c.text;
   zif->FreeRegEx(re);

   {
      zmtest::LogCapture log;   // the toolkit may complain about the pattern
      EXPECT_EQ(zif->CompileRegEx("(unclosed", wxRE_EXTENDED), nullptr);
   }
   // A failed compilation yields null, so freeing null has to be accepted.
   zif->FreeRegEx(nullptr);
}

namespace
{

// Arguments of the latest creator call; count tells how many there were.
struct PListCall
{
   wxString name;
   wxWindow *parent;
   int id;
   long style;
   int count = 0;
} gs_plistCall;

wxPListCtrl *RecordPListCtrl(const wxString& name, wxWindow *parent, int id, long style)
{
   gs_plistCall.name = name;
   gs_plistCall.parent = parent;
   gs_plistCall.id = id;
   gs_plistCall.style = style;
   gs_plistCall.count++;
   // The address serves as a recognisable non-null result; it is no real control and may only be
   // compared.
   return reinterpret_cast<wxPListCtrl *>(&gs_plistCall);
}

} // anonymous namespace

TEST(InterfaceTest, ListControlNeedsTheWindowLibrary)
{
   ZInterface *zif = ZInterface_Get();
   EXPECT_EQ(zif->CreatePListCtrl("Cols", nullptr, 7, 0), nullptr);

   // The previous creator is kept so that the end of the test can put it back for the others.
   ZPListCtrlCreator old = ZInterface_SetPListCtrlCreator(RecordPListCtrl);
   EXPECT_EQ(zif->CreatePListCtrl("Cols", nullptr, 7, 0x20),
             reinterpret_cast<wxPListCtrl *>(&gs_plistCall));
   EXPECT_EQ(gs_plistCall.count, 1);
   EXPECT_EQ(gs_plistCall.name, "Cols");
   EXPECT_EQ(gs_plistCall.id, 7);
   EXPECT_EQ(gs_plistCall.style, 0x20);
   EXPECT_EQ(ZInterface_SetPListCtrlCreator(old), RecordPListCtrl);
}

TEST(InterfaceTest, UnknownFolderOpensNothing)
{
   ZInterface *zif = ZInterface_Get();
   zmtest::LogCapture log;
   EXPECT_EQ(zif->GetFolder("nosuch"), nullptr);
   EXPECT_EQ(zif->OpenMailFolder("nosuch"), nullptr);
   EXPECT_EQ(zif->OpenASMailFolder("nosuch"), nullptr);
}

TEST(InterfaceTest, RemoveModuleWithoutModuleAsserts)
{
   zmtest::TestApp app;
   // Drops leftovers, as the count below must cover this call alone.
   zmtest::ClearAsserts();
   ZInterface_Get()->RemoveModule(nullptr);
   auto asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL module in ZApp::RemoveModule()?");
   EXPECT_NE(asserts[0].cond.find("module"), std::string::npos) << asserts[0].cond;
}
