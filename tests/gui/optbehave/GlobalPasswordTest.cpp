// The global password dialog driven by clicks and typing: switching the
// protection rewrites every stored password (folders, global settings,
// identities), also when an options dialog holding changes is cancelled
// afterwards; refused input leaves the configuration file as it was.
// the project's headers before X11's, which defines None
#include "Options.h"
#include "Password.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/options/OptionsDialogsExtra.h"

#include "../options/OptionsTestUtil.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/config.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

using namespace zmtest;

namespace
{

const char *const TITLE = "Zelmarin: Choose a global password";

// where each password lives, and its clear text
struct StoredPassword
{
   const char *path;     // the configuration group
   const char *key;
   const char *clear;
};

const StoredPassword PASSWORDS[] =
{
   { "/Profiles/Mail", "Password", "folder-secret-1" },
   { "/Profiles", "MailHostPw", "mailhost-secret-2" },
   { "/Profiles", "NewsHostPw", "newshost-secret-3" },
   { "/Ids/Work", "MailHostPw", "ident-secret-4" },
};

std::string FileBytes(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

wxString ReadRaw(const char *path, const char *key)
{
   return wxConfigBase::Get(false)->Read(wxString(path) + "/" + key, wxString());
}

class GlobalPasswordTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      session.Config().MboxFolder("Mail", session.File("home/Mail"));
      session.Config().Set("/Profiles/Mail", "Login", "folder-login");
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   // the stored passwords in the protection now chosen
   void StorePasswords()
   {
      for ( const StoredPassword& p : PASSWORDS )
      {
         wxString stored;
         ASSERT_TRUE(strutil_encrypt(p.clear, &stored));
         wxConfigBase::Get(false)->Write(wxString(p.path) + "/" + p.key, stored);
      }
      Profile::FlushAll();
   }

   // the strong form under the password, with its check, as a run leaves them
   void MakeStrong(const wxString& password)
   {
      zApp->GetProfile()->writeEntry(GetOptionName(ZOPT_CryptAlgo), 1L);
      ASSERT_TRUE(strutil_setpasswd(password));
   }

   // shows the dialog with the script run inside it; the code it ended with
   int Show(const DialogScript::Script& script)
   {
      // the dialog gets the X focus once, before anything is changed in it:
      // showing a dialog again (as GiveFocus() does) fills it anew
      DialogScript run(session, TITLE, [&](AppSession& s, wxDialog *dlg) {
         GiveFocus(s, UseBox(dlg));
         script(s, dlg);
      });
      const int rc = ShowGlobalPasswordDialog(zApp->GetProfile(), session.MainFrame())
                        ? wxID_OK : wxID_CANCEL;
      EXPECT_TRUE(run.Ran());
      return rc;
   }

   static void Type(AppSession& s, wxDialog *dlg, const char *name, const wxString& text)
   {
      auto *entry = dynamic_cast<wxTextCtrl *>(dlg->FindWindow(name));
      ASSERT_TRUE(entry) << name;
      ClickIn(s, entry);
      ASSERT_TRUE(s.WaitUntil([&] { return wxWindow::FindFocus() == entry; }, 3000, true))
         << name;
      wxUIActionSimulator sim;
      sim.Text(text.utf8_str());
      s.RunFor(200, true);
      EXPECT_EQ(entry->GetValue(), text) << name;
   }

   static wxCheckBox *UseBox(wxDialog *dlg) { return FindChildOf<wxCheckBox>(dlg); }

   /// Every stored password in the strong form under the password, none in
   /// clear in the file, the cancelled change not stored.
   void ExpectStrongUnder(const wxString& password);

   void ExpectNoSecretLogged()
   {
      const wxString logged = session.AllLogged();
      for ( const StoredPassword& p : PASSWORDS )
         EXPECT_FALSE(logged.Contains(p.clear)) << p.clear;
      for ( const char *pw : { "Global-Pass-1", "right-one", "wrong-one" } )
         EXPECT_FALSE(logged.Contains(pw)) << pw;
   }

   AppSession session;
   Watchdog guard{30000};
};

} // anonymous namespace

TEST_F(GlobalPasswordTest, WeakToStrongRewritesEveryStoredPasswordEvenAfterCancel)
{
   StorePasswords();
   for ( const StoredPassword& p : PASSWORDS )
      ASSERT_FALSE(ReadRaw(p.path, p.key).StartsWith("-")) << p.key;

   // an options dialog open meanwhile holds its changes, and is then cancelled
   Profile *global = zApp->GetProfile();
   global->Suspend();
   global->writeEntry("PersonalName", "Pending Name");

   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      EXPECT_FALSE(dlg->FindWindow("oldPassword")) << "no old password when weak";
      ASSERT_TRUE(UseBox(dlg));
      EXPECT_FALSE(dlg->FindWindow("newPassword")->IsEnabled());
      ClickIn(s, UseBox(dlg));
      EXPECT_TRUE(UseBox(dlg)->GetValue());
      s.WaitUntil([&] { return dlg->FindWindow("newPassword")->IsEnabled(); }, 3000, true);
      Type(s, dlg, "newPassword", "Global-Pass-1");
      Type(s, dlg, "retypePassword", "Global-Pass-1");
      Shot(s, "global-password-weak-to-strong", dlg);
      ClickButton(s, dlg, wxID_OK);
   }), wxID_OK);

   global->Discard();
   session.Settle();
   ExpectStrongUnder("Global-Pass-1");
}

// The same from the program options' "Set &global password" button, the
// options dialog then cancelled with a change of its own pending.
TEST_F(GlobalPasswordTest, FromTheOptionsButtonSurvivesTheOptionsCancel)
{
   StorePasswords();
   DialogScript password(session, TITLE, [&](AppSession& s, wxDialog *dlg) {
      GiveFocus(s, UseBox(dlg));
      ClickIn(s, UseBox(dlg));
      s.WaitUntil([&] { return dlg->FindWindow("newPassword")->IsEnabled(); }, 3000, true);
      Type(s, dlg, "newPassword", "Global-Pass-1");
      Type(s, dlg, "retypePassword", "Global-Pass-1");
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(RunProgramOptions(session, 0, [&](AppSession& s, wxDialog *dlg) {
      wxOptionsPage *page = PageOf(dlg, 0);
      ASSERT_TRUE(TypeInto(s, page->GetControl(ConfigField_PersonalName), "Pending Name"));
      ASSERT_TRUE(PressButton(s, page->GetControl(ConfigField_GlobalPassword)));
      ASSERT_TRUE(s.WaitUntil([&] { return password.Ran() && dlg->IsActive(); }, 8000, true));
      s.Settle(true);
      ClickButton(s, dlg, wxID_CANCEL);
   }));
   EXPECT_TRUE(password.Ran());
   session.Settle();
   ExpectStrongUnder("Global-Pass-1");
}

void GlobalPasswordTest::ExpectStrongUnder(const wxString& password)
{
   // written out at once: the file itself holds the strong forms
   const std::string file = FileBytes(session.Config().Path());
   for ( const StoredPassword& p : PASSWORDS )
      EXPECT_EQ(file.find(p.clear), std::string::npos) << p.clear;

   wxConfigBase *config = wxConfigBase::Get(false);
   EXPECT_EQ(config->ReadLong("/Profiles/CryptAlgo", 0), 1);
   EXPECT_FALSE(config->Read("/Profiles/CryptData", wxString()).empty());
   EXPECT_FALSE(config->HasEntry("/Profiles/PersonalName")) << "the cancelled change";
   EXPECT_EQ(config->Read("/Profiles/Mail/Login", wxString()), "folder-login");

   for ( const StoredPassword& p : PASSWORDS )
   {
      const wxString stored = ReadRaw(p.path, p.key);
      EXPECT_TRUE(stored.StartsWith("-2:")) << p.path << "/" << p.key;
      wxString clear;
      EXPECT_TRUE(strutil_decrypt_with(stored, password, &clear));
      EXPECT_EQ(clear, p.clear) << p.key;
      // and through this run's own state
      EXPECT_EQ(strutil_decrypt(stored), p.clear) << p.key;
   }
   EXPECT_TRUE(strutil_checkpasswd(password));
   ExpectNoSecretLogged();
}

TEST_F(GlobalPasswordTest, StrongToWeakNeedsTheOldPasswordAndRewritesBack)
{
   MakeStrong("right-one");
   StorePasswords();
   for ( const StoredPassword& p : PASSWORDS )
      ASSERT_TRUE(ReadRaw(p.path, p.key).StartsWith("-2:")) << p.key;

   EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
      ASSERT_TRUE(dlg->FindWindow("oldPassword"));
      EXPECT_TRUE(UseBox(dlg)->GetValue());
      Type(s, dlg, "oldPassword", "right-one");
      ClickIn(s, UseBox(dlg));
      s.WaitUntil([&] { return !dlg->FindWindow("newPassword")->IsEnabled(); }, 3000, true);
      Shot(s, "global-password-strong-to-weak", dlg);
      ClickButton(s, dlg, wxID_OK);
   }), wxID_OK);
   session.Settle();

   EXPECT_EQ(wxConfigBase::Get(false)->ReadLong("/Profiles/CryptAlgo", 1), 0);
   for ( const StoredPassword& p : PASSWORDS )
   {
      const wxString stored = ReadRaw(p.path, p.key);
      EXPECT_FALSE(stored.StartsWith("-")) << p.key;
      EXPECT_EQ(strutil_decrypt(stored), p.clear) << p.key;
   }
   ExpectNoSecretLogged();
}

// Each refusal keeps the dialog open and writes nothing at all.
TEST_F(GlobalPasswordTest, RefusedInputLeavesTheFileByteIdentical)
{
   struct Case
   {
      const char *name;
      bool strong;          // the strong form on before
      bool withCheck;       // and its check stored
      const char *oldPw, *newPw, *retype;
      const char *error;
   };
   const Case cases[] =
   {
      { "empty", false, false, nullptr, "", "", "Password can't be empty." },
      { "mismatch", false, false, nullptr, "right-one", "other-two",
        "The two values for the password do not match!" },
      { "wrong-old", true, true, "wrong-one", "right-one", "right-one",
        "Incorrect old password value!" },
      // nothing to verify the old one against: refused, whatever it is
      { "no-check", true, false, "wrong-one", "right-one", "right-one",
        "Incorrect old password value!" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      wxConfigBase *config = wxConfigBase::Get(false);
      config->Write("/Profiles/CryptAlgo", c.strong ? 1L : 0L);
      config->DeleteEntry("/Profiles/CryptData");
      if ( c.withCheck )
      {
         ASSERT_TRUE(strutil_setpasswd("right-one"));
      }
      StorePasswords();
      const std::string before = FileBytes(session.Config().Path());

      EXPECT_EQ(Show([&](AppSession& s, wxDialog *dlg) {
         if ( c.oldPw )
            Type(s, dlg, "oldPassword", c.oldPw);
         if ( !UseBox(dlg)->GetValue() )
            ClickIn(s, UseBox(dlg));
         s.WaitUntil([&] { return dlg->FindWindow("newPassword")->IsEnabled(); },
                     3000, true);
         if ( *c.newPw )
            Type(s, dlg, "newPassword", c.newPw);
         if ( *c.retype )
            Type(s, dlg, "retypePassword", c.retype);
         ClickButton(s, dlg, wxID_OK);
         s.RunFor(300, true);
         EXPECT_TRUE(dlg->IsShown()) << "stays open";
         EXPECT_TRUE(session.Logged(c.error)) << session.AllLogged();
         Shot(s, std::string("global-password-refused-") + c.name, dlg);
         ClickButton(s, dlg, wxID_CANCEL);
      }), wxID_CANCEL);
      session.Settle();

      Profile::FlushAll();
      EXPECT_EQ(FileBytes(session.Config().Path()), before);
   }
   ExpectNoSecretLogged();
}
