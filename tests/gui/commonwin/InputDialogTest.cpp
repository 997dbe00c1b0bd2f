// The input box, the password dialogs and the number entry, answered with keys.
#include "CommonWinTest.h"

#include "gui/dialogs/InputDialogs.h"
#include "gui/app/wxZApp.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

using namespace zmtest;

namespace
{

// Answers the input box, the two password dialogs and the number entry with real keys and clicks.
// Each dialog call blocks, so a DialogScript for the dialog's title is armed before it and works
// while the dialog is up. The scripts note the state of the controls in locals of the test, and
// most checks follow after the call, next to those of its result and of the caller's strings.
// Texts remembered by the input box are read back from numbered entries below /Prompts/K.
const char *const ASK = "Zelmarin: Ask";
const char *const PASSWORD = "Zelmarin: Password required";

class InputDialog : public CommonWinSuite
{
protected:
   static wxString Prompt(int n)
   {
      // Entry 0 is the latest text and higher numbers are older ones; the marker stands for an
      // entry that does not exist.
      return Config()->Read(wxString::Format("/Prompts/K/%d", n), "<none>");
   }

   // the static texts of a dialog
   static std::vector<wxString> Texts(wxWindow *dlg)
   {
      std::vector<wxString> texts;
      // Stops at the first index for which the dialog has no further static text.
      for ( int n = 0; wxStaticText *t = FindChildOf<wxStaticText>(dlg, n); n++ )
         texts.push_back(t->GetLabel());
      return texts;
   }

   static bool Has(const std::vector<wxString>& texts, const wxString& text)
   {
      // Compares whole labels, so a trailing space or a mnemonic's ampersand counts.
      return std::find(texts.begin(), texts.end(), text) != texts.end();
   }
};

} // anonymous namespace

TEST_F(InputDialog, InputBoxRemembersTextsAndOffersTheLastOneSelected)
{
   Config()->DeleteGroup("/Prompts/K");

   wxString shown, result;
   auto answer = [&](const wxString& typed) {
      // The typed text is captured by copy, because the parameter is gone by the time the script
      // runs; the test's own locals outlive it and are taken by reference.
      return [&, typed](AppSession& s, wxDialog *dlg) {
         auto *entry = FindChildOf<wxComboBox>(dlg);
         ASSERT_TRUE(entry);
         shown = entry->GetValue();
         long from = -1, to = -1;
         entry->GetSelection(&from, &to);
         if ( !shown.empty() )
         {
            // The proposed text must be selected from end to end, 0 to 5 for "first"; otherwise
            // typing would add to it instead of replacing it.
            EXPECT_TRUE(from == 0 && to == long(shown.length())) << from << " " << to;
         }
         TypeIn(s, entry, typed);   // replaces what is selected
         Shot(s, "inputbox-" + typed.ToStdString(), dlg);
         KeyInto(s, entry, WXK_RETURN);
      };
   };

   {
      DialogScript script(Session(), ASK, answer("first"));
      EXPECT_TRUE(ZInputBox(&result, "Ask", "Name:", nullptr, "K"));
   }
   EXPECT_EQ(shown, "");
   EXPECT_EQ(result, "first");
   EXPECT_EQ(Prompt(0), "first");

   {
      // Emptied so that the earlier "first" cannot pass for an answer of this call.
      result.clear();
      DialogScript script(Session(), ASK, answer("second"));
      EXPECT_TRUE(ZInputBox(&result, "Ask", "Name:", nullptr, "K"));
   }
   EXPECT_EQ(shown, "first");
   EXPECT_EQ(result, "second");
   // The new text goes in front and moves "first" from entry 0 to entry 1.
   EXPECT_EQ(Prompt(0), "second");
   EXPECT_EQ(Prompt(1), "first");

   // a default wins over what is remembered
   {
      DialogScript script(Session(), ASK, answer("third"));
      EXPECT_TRUE(ZInputBox(&result, "Ask", "Name:", nullptr, "K", "given"));
   }
   // "second" was in entry 0 at this point, yet the caller's default is what the field showed.
   EXPECT_EQ(shown, "given");
   EXPECT_EQ(result, "third");
}

TEST_F(InputDialog, EmptiedFieldOrCancelGivesFalseAndLeavesTheString)
{
   // Gives the field a text to open with, selected as a whole, so a single Backspace is enough to
   // empty it.
   Config()->Write("/Prompts/K/0", wxString("kept"));
   const struct { const char *what; int key; } cases[] = {
      { "Return on an empty field", WXK_RETURN }, { "Escape", WXK_ESCAPE },
   };
   for ( const auto& c : cases )
   {
      wxString result = "caller's";
      DialogScript script(Session(), ASK, [&](AppSession& s, wxDialog *dlg) {
         auto *entry = FindChildOf<wxComboBox>(dlg);
         ASSERT_TRUE(entry);
         // In the Escape case "kept" stays in the field, so it is the key that makes the answer
         // false and not an empty text.
         if ( c.key == WXK_RETURN )
            KeyInto(s, entry, WXK_BACK);   // the selected text goes
         KeyInto(s, entry, c.key);
      });
      // Return on an empty field counts like a cancel: the answer is false and the string is not
      // touched.
      EXPECT_FALSE(ZInputBox(&result, "Ask", "Name:", nullptr, "K")) << c.what;
      EXPECT_EQ(result, "caller's") << c.what;
   }
}

TEST_F(InputDialog, PasswordBoxIsMaskedStartsEmptyAndStoresNothing)
{
   // The old value must not turn up in the field, which is expected to start empty.
   wxString result = "old";
   bool masked = false;
   wxString shown = "<unset>";
   DialogScript script(Session(), "Zelmarin: Secret", [&](AppSession& s, wxDialog *dlg) {
      // A masked entry is a plain text field, with no list that could offer earlier texts.
      EXPECT_FALSE(FindChildOf<wxComboBox>(dlg));
      auto *field = FindChildOf<wxTextCtrl>(dlg);
      ASSERT_TRUE(field);
      masked = field->HasFlag(wxTE_PASSWORD);
      shown = field->GetValue();
      TypeIn(s, field, "Pa55-word");
      Shot(s, "inputbox-password-masked", dlg);
      KeyInto(s, field, WXK_RETURN);
   });
   EXPECT_TRUE(ZInputBox(&result, "Secret", "Password:", nullptr, nullptr, "", true));
   EXPECT_EQ(result, "Pa55-word");
   EXPECT_TRUE(masked);
   EXPECT_EQ(shown, "");
   // Writes pending changes to disk first; without it the search below could miss a password that
   // was still only in memory.
   ASSERT_TRUE(Config()->Flush());
   EXPECT_EQ(ReadFile(Session().Config().Path()).find("Pa55-word"), std::string::npos);
   // No key was given, so the title is checked too as a possible name for a stored group.
   EXPECT_FALSE(Config()->HasGroup("/Prompts/Secret"));
}

TEST_F(InputDialog, PasswordDialogWantsSomethingInEitherFieldAndFocusesThePassword)
{
   wxString login, password;
   // Each flag starts as the opposite of what is expected, so a script that did not run cannot
   // pass.
   bool okAtFirst = true, okWithLogin = false, okEmptied = true, okWithPassword = false;
   bool passwordFocused = false, passwordMasked = false;
   std::vector<wxString> texts;
   wxString box;
   DialogScript script(Session(), PASSWORD, [&](AppSession& s, wxDialog *dlg) {
      wxWindow *ok = dlg->FindWindow(wxID_OK);
      auto *user = FindChildOf<wxTextCtrl>(dlg, 0);
      auto *pass = FindChildOf<wxTextCtrl>(dlg, 1);
      ASSERT_TRUE(ok && user && pass);
      texts = Texts(dlg);
      if ( auto *b = FindChildOf<wxStaticBox>(dlg) )
         box = b->GetLabel();
      // There is no window manager to give the dialog the X focus, and the loop needs a moment
      // before the focus can be asked for.
      gtk::FocusX(dlg->GetHandle());
      s.RunFor(300, true);
      // Has to be read before the first TypeIn, which moves the focus itself.
      passwordFocused = wxWindow::FindFocus() == pass;
      passwordMasked = pass->HasFlag(wxTE_PASSWORD);
      okAtFirst = ok->IsEnabled();
      // OK follows every change: one letter in the login enables it, deleting that letter disables
      // it, and a password alone enables it again.
      TypeIn(s, user, "j");
      okWithLogin = ok->IsEnabled();
      KeyInto(s, user, WXK_BACK);
      okEmptied = ok->IsEnabled();
      TypeIn(s, pass, "p");
      okWithPassword = ok->IsEnabled();
      TypeIn(s, user, "joe");
      Shot(s, "folder-password-dialog", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ZDialog_GetFolderPassword("IMAP inbox", &login, &password));
   EXPECT_FALSE(okAtFirst);
   EXPECT_TRUE(okWithLogin);
   EXPECT_FALSE(okEmptied);
   EXPECT_TRUE(okWithPassword);
   EXPECT_TRUE(passwordFocused);
   EXPECT_TRUE(passwordMasked);
   EXPECT_EQ(login, "joe");
   EXPECT_EQ(password, "p");
   EXPECT_TRUE(Has(texts, "Please enter login/password to access this folder"));
   // Accepts the label with or without its mnemonic's ampersand.
   EXPECT_TRUE(Has(texts, "&Username: ") || Has(texts, "Username: "));
   EXPECT_EQ(box, "Folder 'IMAP inbox':");
}

TEST_F(InputDialog, SendPasswordSaysSendOrPostAndShowsTheCallersValues)
{
   // The protocol number picks the verb in the prompt: 1 gives "send", 2 gives "post".
   const struct { int protocol; const char *verb; } cases[] = { { 1, "send" }, { 2, "post" } };
   for ( const auto& c : cases )
   {
      // Unlike the input box's password field, this dialog shows the values it is handed, so they
      // are set to something recognisable.
      wxString login = "reader", password = "before";
      std::vector<wxString> texts;
      wxString box, shownLogin, shownPassword;
      DialogScript script(Session(), PASSWORD, [&](AppSession& s, wxDialog *dlg) {
         texts = Texts(dlg);
         if ( auto *b = FindChildOf<wxStaticBox>(dlg) )
            box = b->GetLabel();
         shownLogin = FindChildOf<wxTextCtrl>(dlg, 0)->GetValue();
         shownPassword = FindChildOf<wxTextCtrl>(dlg, 1)->GetValue();
         Shot(s, std::string("send-password-") + c.verb, dlg);
         KeyInto(s, FindChildOf<wxTextCtrl>(dlg, 1), WXK_ESCAPE);
      });
      EXPECT_FALSE(ZDialog_GetSendPassword(c.protocol, "news.test", &login, &password));
      EXPECT_TRUE(Has(texts, wxString::Format("Please enter login/password to %s this message",
                                              c.verb))) << c.verb;
      EXPECT_EQ(box, "Server 'news.test':");
      EXPECT_EQ(shownLogin, "reader");
      EXPECT_EQ(shownPassword, "before");
      // cancelled: the caller's strings as they were
      EXPECT_EQ(login, "reader");
      EXPECT_EQ(password, "before");
   }
}

TEST_F(InputDialog, NumberEntryLiftsTheBusyCursorAndClosesTheSplash)
{
   auto& app = Session().App();
   // The weak reference turns null when the frame is destroyed, so the script can ask about the
   // splash even after it has gone.
   wxWeakRef<wxFrame> splash(new wxFrame(nullptr, wxID_ANY, "splash"));
   splash->Show();
   app.SetSplashWindow(splash);
   // Opens one busy level, which the number entry must lift while it is shown and restore
   // afterwards.
   ZBeginBusyCursor();

   bool busyMeanwhile = true, splashMeanwhile = true;
   DialogScript script(Session(), "Zelmarin: Number", [&](AppSession& s, wxDialog *dlg) {
      busyMeanwhile = wxIsBusy();
      // False as soon as the frame is destroyed or hidden, or the application no longer knows it.
      splashMeanwhile = splash && splash->IsShown() && Session().App().GetSplashWindow();
      auto *spin = FindChildOf<wxSpinCtrl>(dlg);
      ASSERT_TRUE(spin);
      // Selects the 7 the field starts with, so that "42" replaces it.
      KeyInto(s, spin, 'a', wxMOD_CONTROL);
      TypeIn(s, spin, "42");
      Shot(s, "number-entry", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_EQ(ZDialog_GetNumber("How many?", "Count:", "Zelmarin: Number", 7, 0, 100), 42);
   EXPECT_FALSE(busyMeanwhile);
   EXPECT_FALSE(splashMeanwhile);
   EXPECT_TRUE(wxIsBusy()) << "the busy cursor did not come back";

   DialogScript cancel(Session(), "Zelmarin: Number", [&](AppSession& s, wxDialog *dlg) {
      ClickButton(s, dlg, wxID_CANCEL);
   });
   // Cancel gives -1, which lies outside the range 0 to 100 and so cannot be taken for an entered
   // number.
   EXPECT_EQ(ZDialog_GetNumber("How many?", "Count:", "Zelmarin: Number", 7, 0, 100), -1);
   // Balances the ZBeginBusyCursor above; the session goes on to other tests, which would
   // otherwise start with a busy cursor.
   ZEndBusyCursor();
   Session().Settle();
}
