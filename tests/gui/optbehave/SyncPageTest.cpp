// The "Synchronize" page by clicks and typing: storing the remote settings
// from the mailbox the page shows, the question when synchronising is switched
// on, and "&Config file" kept in step with the registry, with its export and
// its import from the file named before.
#include "ConfigSource.h"
#include "ZAppBase.h"

#include "../options/OptionsTestUtil.h"

#include <cstdlib>

using namespace zmtest;

namespace
{

using Entries = std::map<std::string, std::string>;

// what the remote store saw
struct RemoteCall
{
   // True for saving to the mailbox, false for retrieving from it.
   bool store;
   // Passed on from the page: false from the store button, true when the store follows from
   // switching synchronisation on.
   bool confirm;
   wxString syncFolder;
};
std::vector<RemoteCall> gs_remoteCalls;

// Replaces both remote operations. It returns true, so the page goes on to report success, and no
// mailbox is needed.
bool RecordRemote(bool store, bool confirm)
{
   // The folder name is read during the call because the typed one is in the profile only that
   // long; read after the call, it would be the old one again.
   gs_remoteCalls.push_back({ store, confirm,
                              zApp->GetProfile()->readEntry("SyncFolder", wxString("<none>")) });
   return true;
}

// every entry of a configuration file, by its full path
Entries AllEntries(const std::string& path)
{
   // Opens just this one local file, with no global file mixed in. Variables are not expanded, so
   // values compare as they are written.
   wxFileConfig conf(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
   conf.SetExpandEnvVars(false);
   Entries entries;
   // Groups still to visit. Each round takes one, reads its entries and adds its subgroups, so the
   // nesting may be of any depth without recursion.
   std::vector<wxString> groups{ "/" };
   while ( !groups.empty() )
   {
      const wxString group = groups.back();
      groups.pop_back();
      conf.SetPath(group);
      // The root already ends in a slash and other groups don't: "/" stays "/", "/Profiles/Mail"
      // becomes "/Profiles/Mail/", and its entry Path is then recorded as "/Profiles/Mail/Path".
      const wxString prefix = group == "/" ? wxString("/") : group + "/";
      wxString name;
      long cookie;
      for ( bool more = conf.GetFirstEntry(name, cookie); more;
            more = conf.GetNextEntry(name, cookie) )
         entries[(prefix + name).ToStdString()] = conf.Read(name, wxString()).ToStdString();
      for ( bool more = conf.GetFirstGroup(name, cookie); more;
            more = conf.GetNextGroup(name, cookie) )
         groups.push_back(prefix + name);
   }
   return entries;
}

class SyncPageTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // the registry of this test alone
      const std::string xdg = session.File("xdg");
      wxMkdir(xdg);
      // Has to be set before the session starts, so that the program looks for its registry in
      // this test's directory and not in the user's own.
      setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
      registry = xdg + "/Z.conf";
      {
         // The block ends before Start(): destroying the object writes the entries out, so the
         // file is complete when the program reads it.
         wxFileConfig reg(wxString(), wxString(), registry, wxString(),
                          wxCONFIG_USE_LOCAL_FILE);
         reg.Write("/Profiles/PersonalName", "Registry Name");
         reg.Write("/Profiles/Mail/Path", "/var/mail/me");
         reg.Write("/Profiles/Mail/Type", 1L);
      }
      ASSERT_TRUE(session.Start()) << session.AllLogged();

      gs_remoteCalls.clear();
      OptionsPageServices& services = GetOptionsPageServices();
      saved = services;
      services.saveRemote = [](bool confirm) { return RecordRemote(true, confirm); };
      services.retrieveRemote = [](bool confirm) { return RecordRemote(false, confirm); };
   }

   void TearDown() override
   {
      // Services and environment belong to the whole process, so both are put back for the tests
      // that follow.
      GetOptionsPageServices() = saved;
      unsetenv("XDG_CONFIG_HOME");
   }

   // shows the page with the script, the questions answered as given
   void RunSync(const DialogScript::Script& script)
   {
      EXPECT_TRUE(RunProgramOptions(session, 11, script));
   }

   // Finds the first yes/no question with this title, or null if it was not asked. Use the result
   // before ClearCalls(), as the tests here do.
   const UICall *Asked(const wxString& title) const
   {
      for ( const UICall& call : const_cast<AppSession&>(session).UI().Calls() )
         if ( call.kind == "yesno" && call.title == title )
            return &call;
      return nullptr;
   }

   AppSession session;
   Watchdog guard{90000};
   std::string registry;
   OptionsPageServices saved{};
};

} // anonymous namespace

TEST_F(SyncPageTest, StoreUsesTheFolderNameShownAndPutsTheOldOneBack)
{
   RunSync([&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *page = PageOf(dlg, 11);
      // the mailbox's rows are enabled by synchronising
      auto *sync = dynamic_cast<wxCheckBox *>(page->GetControl(ConfigField_SyncRemote));
      ASSERT_TRUE(sync);
      ASSERT_TRUE(ClickCheck(s, sync, true));
      auto *folderName = dynamic_cast<wxTextCtrl *>(page->GetControl(ConfigField_SyncFolder));
      ASSERT_TRUE(folderName);
      const bool typed = TypeInto(s, folderName, "TypedShared");
      ASSERT_TRUE(typed) << folderName->GetValue();
      ASSERT_TRUE(PressButton(s, page->GetControl(ConfigField_StoreRemoteSettings)));
      // Waiting for each call before pressing the next button fixes the order in the record: store
      // at index 0, retrieve at index 1.
      ASSERT_TRUE(s.WaitUntil([&] { return gs_remoteCalls.size() == 1; }, 3000, true));
      ASSERT_TRUE(PressButton(s, page->GetControl(ConfigField_RetrieveRemoteSettings)));
      ASSERT_TRUE(s.WaitUntil([&] { return gs_remoteCalls.size() == 2; }, 3000, true));
      // The dialog is still open and shows the typed name, but the profile has the default again:
      // the name was lent to the two calls and not stored.
      EXPECT_EQ(GetOptionValue(zApp->GetProfile(), ZOPT_SyncFolder).GetText(),
                "ZelmarinSharedConfig");
      ClickButton(s, dlg, wxID_CANCEL);
   });

   // Fatal on a wrong count, since the lines below index both elements.
   ASSERT_EQ(gs_remoteCalls.size(), 2u);
   EXPECT_TRUE(gs_remoteCalls[0].store);
   EXPECT_FALSE(gs_remoteCalls[0].confirm);
   EXPECT_EQ(gs_remoteCalls[0].syncFolder, "TypedShared");
   EXPECT_FALSE(gs_remoteCalls[1].store);
   EXPECT_EQ(gs_remoteCalls[1].syncFolder, "TypedShared");
   EXPECT_TRUE(session.Logged("Successfully saved remote configuration to 'TypedShared'."));
   EXPECT_TRUE(session.Logged("Successfully restored remote configuration from 'TypedShared'."));
   EXPECT_FALSE(GroupEntries(session.Config().Path(), "/Profiles").count("SyncFolder"));
}

TEST_F(SyncPageTest, SwitchingSynchronisationOnOffersToStoreNow)
{
   session.UI().AnswerYes();
   RunSync([&](AppSession& s, wxDialog *dlg) {
      auto *sync = dynamic_cast<wxCheckBox *>(PageOf(dlg, 11)->GetControl(ConfigField_SyncRemote));
      ASSERT_TRUE(sync);
      ASSERT_TRUE(ClickCheck(s, sync, true));
      ClickButton(s, dlg, wxID_OK);
   });
   const UICall *call = Asked("Store settings now?");
   ASSERT_TRUE(call);
   EXPECT_EQ(call->box, "StoreRemoteNow");
   ASSERT_EQ(gs_remoteCalls.size(), 1u);
   // Confirmation is requested here, unlike with the store button, where the flag is false.
   EXPECT_TRUE(gs_remoteCalls[0].store && gs_remoteCalls[0].confirm);

   // switching it off asks nothing
   session.UI().ClearCalls();
   RunSync([&](AppSession& s, wxDialog *dlg) {
      auto *sync = dynamic_cast<wxCheckBox *>(PageOf(dlg, 11)->GetControl(ConfigField_SyncRemote));
      ASSERT_TRUE(ClickCheck(s, sync, false));
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_FALSE(Asked("Store settings now?"));
}

TEST_F(SyncPageTest, ConfigFileExportsThenClearingImportsTheFileNamedBefore)
{
   const std::string file = session.File("exported.conf");

   // No: only the name is recorded
   session.UI().AnswerNo();
   RunSync([&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(TypeInto(s, PageOf(dlg, 11)->GetControl(ConfigField_ConfigFile), file, 15000));
      ClickButton(s, dlg, wxID_OK);
   });
   ASSERT_TRUE(Asked("Export settings?"));
   // The name goes into the registry even when the export is declined; the file itself must not
   // appear.
   EXPECT_EQ(AllEntries(registry)["/Profiles/UseConfigFile"], file);
   EXPECT_FALSE(wxFileExists(file));

   // the same name again asks nothing; a new one with Yes copies everything
   session.UI().ClearCalls();
   // Forgets the recorded name, so the page opens empty and typing the same path counts as a
   // change that brings the question back.
   WriteConfigFileSetting(wxString());
   session.UI().AnswerYes();
   RunSync([&](AppSession& s, wxDialog *dlg) {
      auto *entry = dynamic_cast<wxTextCtrl *>(PageOf(dlg, 11)->GetControl(ConfigField_ConfigFile));
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->GetValue(), "");
      ASSERT_TRUE(TypeInto(s, entry, file, 15000));
      Shot(s, "sync-config-file", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   ASSERT_TRUE(Asked("Export settings?"));
   // everything but the registry's own choice of file, which means nothing
   // in the file and would undo a later clearing when imported back
   const Entries reg = AllEntries(registry);
   const Entries exported = AllEntries(file);
   EXPECT_EQ(reg.at("/Profiles/UseConfigFile"), file);
   EXPECT_FALSE(exported.count("/Profiles/UseConfigFile"));
   // Walks the registry and looks up each entry in the export, so one that was not copied is
   // reported as "<missing>" under its own path.
   for ( const auto& e : reg )
   {
      if ( e.first != "/Profiles/UseConfigFile" )
      {
         EXPECT_EQ(exported.count(e.first) ? exported.at(e.first) : "<missing>", e.second)
            << e.first;
      }
   }
   // A value known from SetUp(), so the comparison above can't pass merely because the registry
   // was empty.
   EXPECT_EQ(exported.at("/Profiles/PersonalName"), "Registry Name");

   // a start without a file of its own now reads the one named
   {
      ConfigSourceLocal *next = ConfigSourceLocal::CreateDefault();
      ASSERT_TRUE(next);
      EXPECT_FALSE(next->IsRegistry());
      EXPECT_EQ(next->GetSpec(), file);
      wxString name;
      EXPECT_TRUE(next->Read("/Profiles/PersonalName", &name));
      EXPECT_EQ(name, "Registry Name");
      next->DecRef();
   }

   // the file gains a setting; clearing the name and Yes brings it in
   {
      // Written straight to the file, with the block's end saving it before the dialog opens. The
      // registry has no such entry, so finding it there later shows that the import ran.
      wxFileConfig conf(wxString(), wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
      conf.Write("/Profiles/Organization", "From The File");
   }
   session.UI().ClearCalls();
   session.UI().AnswerYes();
   RunSync([&](AppSession& s, wxDialog *dlg) {
      auto *entry = dynamic_cast<wxTextCtrl *>(PageOf(dlg, 11)->GetControl(ConfigField_ConfigFile));
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->GetValue(), file);
      ASSERT_TRUE(TypeInto(s, entry, ""));
      ClickButton(s, dlg, wxID_OK);
   });
   ASSERT_TRUE(Asked("Import settings?"));
   const Entries after = AllEntries(registry);
   // Clearing must last: the exported file does not carry this entry, so importing everything from
   // it does not bring the name back.
   EXPECT_FALSE(after.count("/Profiles/UseConfigFile"));
   // Tests for the entry first, so a missing one fails as an empty string where at() would throw.
   EXPECT_EQ(after.count("/Profiles/Organization") ? after.at("/Profiles/Organization") : "",
             "From The File");
   EXPECT_FALSE(session.LoggedAt(wxLOG_Error, "Failed to")) << session.AllLogged();
}
