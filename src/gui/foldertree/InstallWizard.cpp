// The installation wizard: up to seven pages of questions on the first start,
// then the answers written as settings, the standard folders and the server
// entries, a test message sent and a welcome message left in the new mail.
#include "gui/foldertree/InstallWizard.h"

#include "MailFolder.h"
#include "Options.h"
#include "Profile.h"
#include "RemoteConfig.h"
#include "Upgrade.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "ZUI.h"
#include "strutil.h"
#include "gui/app/LogBoxes.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/import/ImportDialog.h"
#include "gui/options/OptionsPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ctime>
#include <vector>

namespace
{

// The one copy of the answers, shared by all pages and handed out by InstallWizard_Answers().
// RunInstallWizardDialog() fills most of it from the stored options before the wizard shows, the
// pages read it in TransferDataToWindow() and write it in TransferDataFromWindow(), and the page
// routing looks at useDialUp and haveImporters in it. Only when the wizard has closed are the
// answers written to the profile. As it is static, the personal fields keep their values from an
// earlier run in the same session.
InstallWizardAnswers gs_answers;

// whether the Identity page was left with its data taken: only then is the
// identity written, as the page also exists when it was never shown
bool gs_identityTaken = false;

// Set while the wizard is up. Its modal loop still handles events, so a second request could
// arrive meanwhile and would work on the same gs_answers.
bool gs_running = false;

// the servers an import named: they are the user's, not guesses to qualify
enum
{
   // Each value is a bit of its own, so gs_imported can hold several at once: an import that
   // changed the IMAP and the SMTP server gives 2 | 4 = 6.
   Imported_Pop = 1,
   Imported_Imap = 2,
   Imported_Smtp = 4,
   Imported_Nntp = 8
};
// Set by the Import page, read by the Servers page and put back to 0 at the start of each run.
int gs_imported = 0;

// the sender of the welcome message, where replies reach the users' list
const char *const WELCOME_FROM = "Zelmarin Users <zelmarin-users@zelmarin.invalid>";

// Null as long as there is no application object, so callers have to test the result.
Profile *Global()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

// The stored value of a text option as it is now, read anew at each call. Without a profile it is
// an empty string, which the callers treat like an option that was not set.
wxString CurrentText(const ZOption& option)
{
   Profile *global = Global();
   return global ? GetOptionValue(global, option).GetText() : wxString();
}

wxStaticText *PageText(wxWindow *page, const wxString& text)
{
   // The page is the parent and so deletes the text; callers need not keep the pointer.
   return new wxStaticText(page, wxID_ANY, text);
}

// A page's refusal told at once, over the wizard: the log's own boxes wait
// until no modal dialog is up, which here is after the wizard's end.
void Refuse(wxWindow *page, const wxString& text)
{
   wxLogError("%s", text);
   // Taken right after logging, so that the message just logged is shown here and does not come up
   // a second time when the log shows its own boxes. Should nothing be pending, the text itself is
   // shown.
   const wxString pending = ZLogBoxes_TakePending();
   ZDialog_ErrorMessage(pending.empty() ? text : pending, wxGetTopLevelParent(page));
}

// Pages give this one width to all their labelled controls, which lines the fields up in a column
// whatever the length of the translated labels.
long WidestOf(std::initializer_list<wxString> labels, wxWindow *win)
{
   wxArrayString all;
   for ( const wxString& l : labels )
      all.Add(l);
   return GetMaxLabelWidth(all, win);
}

// ----------------------------------------------------------------------------
// the pages
// ----------------------------------------------------------------------------

class InstallWizardWelcomePage : public InstallWizardPage
{
public:
   // The expert box is the only input here. It is not part of gs_answers: the page keeps it in
   // m_useWizard, which steers GetNextPageId() and is asked for once more by
   // InstallWizard::Finished().
   explicit InstallWizardWelcomePage(ZWizard *wizard)
      : InstallWizardPage(wizard, InstallPage_Welcome)
   {
      auto *text = PageText(this, wxString::Format(_(
         "Welcome to %s!\n\n"
         "This wizard will help you to setup the most\n"
         "important settings needed to successfully use\n"
         "the program. You don't need to specify all of\n"
         "them here and now -- you can always change all\n"
         "the program options later from the \"Preferences\"\n"
         "dialog accessible via the \"Edit\" menu.\n\n"
         "However, the wizard may be helpful to setup a\n"
         "working default configuration and we advise you\n"
         "to complete it, especially if you are new to\n"
         "%s, so please take time to complete it.\n\n"
         "If you still decide to not use it, just check\n"
         "the box below or press [Cancel] at any moment."), "Zelmarin", "Zelmarin"));
      m_expert = new wxCheckBox(this, wxID_ANY, _("I'm an &expert and don't need the wizard"));
      m_expert->SetName("expert");

      auto *sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(text, 0, wxALL, 5);
      sizer->Add(m_expert, 0, wxALL, 5);
      SetSizerAndFit(sizer);

      // Command events travel up from a control to its parents, so binding on the page is enough
      // to hear the check box.
      Bind(wxEVT_CHECKBOX, &InstallWizardWelcomePage::OnExpertCheckBox, this);
   }

   int GetNextPageId() const override
   {
      // With the box ticked, -1 makes this the last page, so the wizard ends here as if it were
      // finished. Unticking it restores the usual route.
      return m_useWizard ? InstallWizardPage::GetNextPageId() : -1;
   }

   // Tells an expert's early end from a real one, as the wizard's own result is the same for both.
   bool UsesWizard() const { return m_useWizard; }

private:
   void OnExpertCheckBox(wxCommandEvent& event)
   {
      // Stored at once and not when the page is left, because the route depends on it as soon as
      // the button is pressed. The button's label is changed along with it, so that it shows that
      // no page follows.
      m_useWizard = !m_expert->GetValue();
      SetNextButtonLabel(!m_useWizard);
      event.Skip();
   }

   wxCheckBox *m_expert;
   bool m_useWizard = true;
};

// Offered only if haveImporters is 1. The import writes to the profile directly, so this page has
// to bring the changes back into gs_answers; otherwise the values read before the wizard started
// would overwrite the imported ones at the end.
class InstallWizardImportPage : public InstallWizardPage
{
public:
   explicit InstallWizardImportPage(ZWizard *wizard)
      : InstallWizardPage(wizard, InstallPage_Import)
   {
      // The doubled ampersand in the text shows as a single one, since a static text takes a lone
      // ampersand as the mark of a shortcut key. Translations need it doubled too.
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, wxString::Format(_(
         "%s has detected that you have one or\n"
         "more other email programs installed on this\n"
         "computer.\n\n"
         "You may click the button below to invoke a\n"
         "dialog which will allow you to import some\n"
         "configuration settings (your personal name,\n"
         "email address, folders, address books &&c)\n"
         "from one or more of them.\n\n"
         "You may safely skip this step if you don't\n"
         "want to do it."), "Zelmarin")));
      wxButton *button = panel->CreateButton(_("&Import..."), nullptr);
      button->SetName("importButton");
      panel->Layout();
      GetSizer()->Fit(this);

      Bind(wxEVT_BUTTON, &InstallWizardImportPage::OnImportButton, this);
   }

private:
   void OnImportButton(wxCommandEvent&)
   {
      // what the import writes wins over what the wizard had from before
      const struct
      {
         // A row ties an option to the member of the answers that mirrors it and to its Imported_
         // bit. The personal fields have 0 there, which adds nothing to gs_imported, as only host
         // names are ever qualified.
         const ZOption& option;
         wxString InstallWizardAnswers::*answer;
         int imported;
      } settings[] =
      {
         { ZOPT_Pop3Host, &InstallWizardAnswers::popServer, Imported_Pop },
         { ZOPT_Imap4Host, &InstallWizardAnswers::imapServer, Imported_Imap },
         { ZOPT_MailHost, &InstallWizardAnswers::smtpServer, Imported_Smtp },
         { ZOPT_NewsHost, &InstallWizardAnswers::nntpServer, Imported_Nntp },
         { ZOPT_PersonalName, &InstallWizardAnswers::personalName, 0 },
         { ZOPT_Organization, &InstallWizardAnswers::organization, 0 },
         { ZOPT_UserName, &InstallWizardAnswers::userName, 0 },
         { ZOPT_ReturnAddress, &InstallWizardAnswers::email, 0 },
      };
      // The values before the import, in the order of the table; the loop after the import relies
      // on the same index for both.
      std::vector<wxString> before;
      for ( const auto& s : settings )
         before.push_back(CurrentText(s.option));

      // The comparison below counts on the import having written its options by the time this
      // returns.
      ShowImportDialog(this);

      InstallWizardAnswers& a = gs_answers;
      for ( size_t n = 0; n < WXSIZEOF(settings); n++ )
      {
         const wxString now = CurrentText(settings[n].option);
         // An unchanged option leaves the answer alone and its bit unset. If the import is
         // cancelled nothing differs, and the answers stay as they were. An import that stores the
         // very value that was there before also counts as no change.
         if ( now == before[n] )
            continue;
         // The index and the dot bind tighter than the pointer to member operator, so this assigns
         // to the member of the answers that the row names.
         a.*settings[n].answer = now;
         gs_imported |= settings[n].imported;
      }
   }
};

// Collects who the user is. The address matters beyond this page: the Servers page takes the
// domain for short host names from it.
class InstallWizardIdentityPage : public InstallWizardPage
{
public:
   explicit InstallWizardIdentityPage(ZWizard *wizard)
      : InstallWizardPage(wizard, InstallPage_Identity)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, _(
         "Please specify your e-mail address which will\n"
         "be used for the outgoing messages.\n\n"
         "The personal name and organization are used\n"
         "for informational purposes only and may be\n"
         "left empty.\n\n"
         "Finally, the user name will be used as default\n"
         "login to your POP, IMAP and/or SMTP servers.")));
      const wxString labels[] = { _("&Personal name:"), _("&Organization:"),
                                  _("&User name/login:"), _("&E-mail:") };
      // Measured over all four labels before any field is made, since each field needs the common
      // width when it is created.
      const long width = WidestOf({ labels[0], labels[1], labels[2], labels[3] }, panel);
      m_personal = panel->CreateTextWithLabel(labels[0], width, nullptr);
      m_organization = panel->CreateTextWithLabel(labels[1], width, m_personal);
      m_user = panel->CreateTextWithLabel(labels[2], width, m_organization);
      m_email = panel->CreateTextWithLabel(labels[3], width, m_user);
      m_personal->SetName("personalName");
      m_organization->SetName("organization");
      m_user->SetName("userName");
      m_email->SetName("email");
      panel->Layout();
      GetSizer()->Fit(this);
   }

   bool TransferDataToWindow() override
   {
      // what the environment or an import stored shows here
      InstallWizardAnswers& a = gs_answers;
      // Only empty answers are filled from the profile, so coming back to the page does not undo
      // what was typed or imported.
      if ( a.personalName.empty() )
         a.personalName = CurrentText(ZOPT_PersonalName);
      if ( a.organization.empty() )
         a.organization = CurrentText(ZOPT_Organization);
      // The user name has to be settled before the address, which may be built from it below.
      if ( a.userName.empty() )
         a.userName = CurrentText(ZOPT_UserName);
      if ( a.email.empty() )
         a.email = CurrentText(ZOPT_ReturnAddress);
      // Last resort when no address is stored: the user name and the host name joined, so the user
      // "ann" on the host "box" is offered ann@box. The user can correct it in the field.
      if ( a.email.empty() )
         a.email = a.userName + "@" + CurrentText(ZOPT_HostName);

      m_personal->SetValue(a.personalName);
      m_organization->SetValue(a.organization);
      m_user->SetValue(a.userName);
      m_email->SetValue(a.email);
      return true;
   }

   bool TransferDataFromWindow() override
   {
      InstallWizardAnswers& a = gs_answers;
      // The address is stored and tested first. When it is empty the page stays, the other three
      // answers keep their former values and gs_identityTaken is not set by this attempt.
      a.email = m_email->GetValue();
      if ( a.email.empty() )
      {
         Refuse(this, _("Please specify a valid email address."));
         m_email->SetFocus();
         return false;
      }
      a.personalName = m_personal->GetValue();
      a.userName = m_user->GetValue();
      a.organization = m_organization->GetValue();
      // Set only once all four answers are stored. From here on the identity is written at the end
      // of the run, even if the wizard is cancelled on a later page.
      gs_identityTaken = true;
      return true;
   }

private:
   wxTextCtrl *m_personal, *m_organization, *m_user, *m_email;
};

// The basic choices, one of which, dial-up, also decides whether the DialUp page follows.
class InstallWizardOperationsPage : public InstallWizardPage
{
public:
   explicit InstallWizardOperationsPage(ZWizard *wizard)
      : InstallWizardPage(wizard, InstallPage_Operations)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, wxString::Format(_(
         "This page contains some of the basic options\n"
         "controlling %s's operation. Please take\n"
         "a moment to check that these settings are as\n"
         "you prefer them."), "Zelmarin")));
      const wxString trash = _("Use &Trash mailbox:"), outbox = _("Use &Outbox queue:"),
                     dialUp = _("&Use dial-up network:"),
                     format = _("Default &mailbox format"), python = _("Enable &Python:");
      const long width = WidestOf({ trash, outbox, dialUp, format, python }, panel);

      // Each control is created with the previous one as its last argument, so that notes and
      // fields stack up in this order. A control added in the middle has to be put into the chain
      // of "last" as well.
      wxControl *last = panel->CreateMessage(wxString::Format(_(
         "\n%s has two options for deleting\n"
         "messages. You can either mark messages\n"
         "as deleted and leave them around to be\n"
         "expunged later, or you can use a Trash\n"
         "folder where to move them to."), "Zelmarin"), nullptr);
      last = m_trash = panel->CreateCheckBox(trash, width, last);
      last = panel->CreateMessage(wxString::Format(_(
         "\n%s can either send messages\n"
         "immediately or queue them and only\n"
         "send them on demand. This is mostly\n"
         "useful for dial-up networking."), "Zelmarin"), last);
      last = m_outbox = panel->CreateCheckBox(outbox, width, last);
      last = panel->CreateMessage(wxString::Format(_(
         "\nIf you are using dial-up networking,\n"
         "%s may detect your connection status\n"
         "and optionally dial and hang-up."), "Zelmarin"), last);
      last = m_dialUp = panel->CreateCheckBox(dialUp, width, last);
      // The string holds the label and then the choices, separated by colons. Their order gives
      // the number kept in mailboxFormat: 0 is "Unix mbx mailbox" and 3 is "Tenex (Unix MM
      // format)". A translation must keep the number and the order of the parts. The label itself
      // has no colon, so that it can be measured with the others above.
      last = m_format = panel->CreateChoice(format + _(":Unix mbx mailbox:Unix mailbox:"
                                                       "MMDF (SCO Unix):Tenex (Unix MM format)"),
                                            width, last);
      last = panel->CreateMessage(wxString::Format(_(
         "\n%s contains a built-in interpreter for\n"
         "the scripting language `Python'.\n"
         "This can be used to further customise and\n"
         "expand %s.\n"
         "Would you like to enable it?"), "Zelmarin", "Zelmarin"), last);
      m_python = panel->CreateCheckBox(python, width, last);

      m_trash->SetName("useTrash");
      m_outbox->SetName("useOutbox");
      m_dialUp->SetName("useDialUp");
      m_format->SetName("mailboxFormat");
      m_python->SetName("usePython");
      // the notes take more room than the common panel gives
      panel->SetMinSize(wxSize(440, 520));
      panel->Layout();
      GetSizer()->Fit(this);
   }

   bool TransferDataToWindow() override
   {
      InstallWizardAnswers& a = gs_answers;
      // -1 stands for "not asked yet". Showing this page turns it into a plain no, so the DialUp
      // page drops out of the route unless the box is ticked.
      if ( a.useDialUp == -1 )
         a.useDialUp = 0;
      m_format->SetSelection(a.mailboxFormat);
      m_python->SetValue(a.usePython);
      m_dialUp->SetValue(a.useDialUp != 0);
      m_outbox->SetValue(a.useOutbox);
      m_trash->SetValue(a.useTrash);
      return true;
   }

   bool TransferDataFromWindow() override
   {
      InstallWizardAnswers& a = gs_answers;
      // A choice without a selection gives wxNOT_FOUND, which is negative; it is stored as 0, the
      // first format.
      a.mailboxFormat = m_format->GetSelection() == wxNOT_FOUND ? 0 : m_format->GetSelection();
      a.usePython = m_python->GetValue();
      // Never -1 again after this. The value has to be stored before the next page is asked for,
      // since GetNextPageId() decides by it whether to pass over the DialUp page.
      a.useDialUp = m_dialUp->GetValue() ? 1 : 0;
      a.useOutbox = m_outbox->GetValue();
      a.useTrash = m_trash->GetValue();
      return true;
   }

private:
   wxCheckBox *m_trash, *m_outbox, *m_dialUp, *m_python;
   wxChoice *m_format;
};

// In the route unless useDialUp is 0, that is, normally after the box on the Operations page was
// ticked.
class InstallWizardDialUpPage : public InstallWizardPage
{
public:
   explicit InstallWizardDialUpPage(ZWizard *wizard)
      : InstallWizardPage(wizard, InstallPage_DialUp)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, wxString::Format(_(
         "%s can automatically detect if your\n"
         "network connection is online or offline.\n"
         "It can also connect and disconnect you to the\n"
         "network, but for this you need to specify\n"
         "the informations below:"), "Zelmarin")));
      const wxString label = _("&Dial up connection to use");
      // The cast depends on the first argument: true asks for a combo box, false would ask for a
      // plain choice.
      m_connection = static_cast<wxComboBox *>(
         panel->CreateChoiceOrCombo(true, label, WidestOf({ label }, panel), nullptr));
      m_connection->SetName("dialUpConnection");
      panel->Layout();
      GetSizer()->Fit(this);
   }

   bool TransferDataToWindow() override
   {
      // The names are looked up when the page is first shown and not when it is built, and only
      // once: appending them at every visit would list them again each time the user goes back and
      // forth.
      if ( m_firstShow )
      {
         m_firstShow = false;
         for ( const wxString& name : GetDialUpConnectionNames() )
            m_connection->Append(name);
      }
      // An empty answer leaves the control as it is, so it does not wipe what is there.
      if ( !gs_answers.dialUpConnection.empty() )
         m_connection->SetValue(gs_answers.dialUpConnection);
      return true;
   }

   bool TransferDataFromWindow() override
   {
      // Taken as it stands, also when empty; the page never refuses to be left.
      gs_answers.dialUpConnection = m_connection->GetValue();
      return true;
   }

private:
   bool m_firstShow = true;
   wxComboBox *m_connection;
};

// Has two forms, chosen when the page is built from the SMTP server known at that moment: an offer
// to send a test message, or a reminder that the server is still to be set. m_test stays null in
// the second form, and the transfer methods rely on that.
class InstallWizardFinalPage : public InstallWizardPage
{
public:
   explicit InstallWizardFinalPage(ZWizard *wizard)
      : InstallWizardPage(wizard, InstallPage_Final)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, wxString::Format(_(
         "Congratulations! %s is now configured\n"
         "and ready to be used.\n\n"
         "If you need help, please look in the help\n"
         "system (the \"Help\" menu) or ask on the users'\n"
         "mailing list, which you join by replying to\n"
         "the welcome message in your new mail folder."), "Zelmarin")));
      if ( !gs_answers.smtpServer.empty() )
      {
         const wxString label = _("&Send test message:");
         wxControl *note = panel->CreateMessage(_(
            "\nFinally, it is advised that you test your\n"
            "configuration by sending a test message to\n"
            "yourself. Please uncheck the checkbox below\n"
            "if you don't want to do it."), nullptr);
         m_test = panel->CreateCheckBox(label, WidestOf({ label }, panel), note);
         m_test->SetName("sendTestMessage");
      }
      else
      {
         wxStaticText *note = panel->CreateMessage(
            _("\nPlease don't forget to configure SMTP server\n") +
            _("to be able to send the outgoing messages!"), nullptr);
         note->SetName("smtpReminder");
      }
      panel->Layout();
      GetSizer()->Fit(this);
   }

   bool TransferDataToWindow() override
   {
      if ( m_test )
         m_test->SetValue(gs_answers.sendTestMessage);
      return true;
   }

   bool TransferDataFromWindow() override
   {
      // Without the check box the answer becomes false, although it starts as true for every run.
      gs_answers.sendTestMessage = m_test && m_test->GetValue();
      return true;
   }

private:
   // Null unless the page was built with an SMTP server in the answers.
   wxCheckBox *m_test = nullptr;
};

// ----------------------------------------------------------------------------
// the wizard
// ----------------------------------------------------------------------------

class InstallWizard : public ZWizard
{
public:
   InstallWizard()
      : ZWizard(InstallPage_Max, _("Zelmarin Installation"), wxNullBitmap, nullptr,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
   {
   }

   /// Runs it; true when finished, not by a cancel or the expert's way out.
   bool Finished()
   {
      // the DialUp page sizes the page area too, as it is the one that comes
      // and goes
      GetPageAreaSizer()->Add(GetPageById(InstallPage_DialUp), 0, 0, 0);
      // True both for a run through all pages and for the expert's way out from the first page;
      // only a cancel gives false.
      const bool ran = Run();
      // The cast holds because CreatePage() makes this class for this id. The page belongs to the
      // wizard, so it has to be asked before the caller destroys the wizard.
      auto *welcome = static_cast<InstallWizardWelcomePage *>(
         GetPageById(InstallPage_Welcome));
      return ran && welcome->UsesWizard();
   }

   void OnCancelConfirmed() override
   {
      wxLogMessage(_("Please use the 'Options' dialog to configure\n"
                     "the program before using it!"));
   }

protected:
   ZWizardPage *CreatePage(int id) override
   {
      // Each id must be matched with its own class here, as Finished() casts the Welcome page
      // without a check. A new page needs a case as well as an id, otherwise null is returned for
      // it.
      switch ( id )
      {
         case InstallPage_Welcome: return new InstallWizardWelcomePage(this);
         case InstallPage_Import: return new InstallWizardImportPage(this);
         case InstallPage_Identity: return new InstallWizardIdentityPage(this);
         case InstallPage_Servers: return new InstallWizardServersPage(this);
         case InstallPage_Operations: return new InstallWizardOperationsPage(this);
         case InstallPage_DialUp: return new InstallWizardDialUpPage(this);
         case InstallPage_Final: return new InstallWizardFinalPage(this);
      }
      return nullptr;
   }
};

// The message waiting in the new mail of a new installation.
wxString WelcomeMessage()
{
   // The first empty line ends the header lines and starts the body. A translation has to keep it,
   // the header names and the order of the two %s, the sender first and then the date.
   const wxString text = wxString::Format(_(
      "From: %s\n"
      "Subject: Welcome to Zelmarin!\n"
      "Date: %s\n"
      "\n"
      "Thank you for using Zelmarin!\n"
      "\n"
      "Zelmarin is free software, made by its users: your\n"
      "contributions are welcome, and so are reports of any\n"
      "problem you meet, so that it can be mended.\n"
      "\n"
      "More about the program is found in its help system,\n"
      "under the \"Help\" menu.\n"
      "\n"
      "To join the users' mailing list, where questions are\n"
      "answered and news of the program is given, simply\n"
      "reply to this message.\n"), WELCOME_FROM, FormatDate(time(nullptr)));
   // Mail messages end their lines with CR LF, while the text above has bare line feeds.
   return strutil_toCRLF(text);
}

// Leaves the message out quietly if the name is empty or the folder cannot be found or opened: a
// missing welcome is no reason to disturb the end of the installation.
void AddWelcomeMessage(const wxString& folderName)
{
   ZFolder *folder = folderName.empty() ? nullptr : ZFolder::Get(folderName);
   if ( !folder )
      return;
   MailFolder *mf = MailFolder::OpenFolder(folder);
   // Our reference to the folder is done with once the opening was tried, so it is released here,
   // ahead of the test, for success and failure alike.
   folder->DecRef();
   if ( !mf )
      return;

   // A local object, so the progress is shown until the function returns.
   ZProgressInfo progress(nullptr, _("Creating the welcome message..."));
   mf->AppendMessage(WelcomeMessage());
   mf->DecRef();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// InstallWizardPage
// ----------------------------------------------------------------------------

InstallWizardPage::InstallWizardPage(ZWizard *wizard, InstallWizardPageId id)
   : ZWizardPage(wizard, id)
{
}

// Goes to the next id, passing over a page that does not apply: DialUp if useDialUp is 0, Import
// unless haveImporters is 1. With useDialUp at 0 the Operations page is followed by the one after
// DialUp; with -1 or 1 DialUp is shown. One extra step is enough as long as the two optional pages
// are not neighbours in the enum.
int InstallWizardPage::GetNextPageId() const
{
   int next = GetPageId() + 1;
   if ( next == InstallPage_DialUp && gs_answers.useDialUp == 0 )
      next++;
   else if ( next == InstallPage_Import && gs_answers.haveImporters != 1 )
      next++;
   // Tested after the skipping, so that a step beyond the last page also ends the route with -1.
   return next >= InstallPage_Max ? -1 : next;
}

// Mirrors GetNextPageId() with the same two conditions. They must be changed together, or Back
// would lead to a page that Next passed over.
int InstallWizardPage::GetPreviousPageId() const
{
   int prev = GetPageId() - 1;
   if ( prev == InstallPage_DialUp && gs_answers.useDialUp == 0 )
      prev--;
   else if ( prev == InstallPage_Import && gs_answers.haveImporters != 1 )
      prev--;
   return prev < 0 ? -1 : prev;
}

// ----------------------------------------------------------------------------
// InstallWizardServersPage
// ----------------------------------------------------------------------------

InstallWizardServersPage::InstallWizardServersPage(ZWizard *wizard)
   : InstallWizardPage(wizard, InstallPage_Servers)
{
   wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, _(
      "You need an IMAP4 (preferred) or a POP3 server\n"
      "to be able to receive email and an SMTP server\n"
      "to be able to send it.\n\n"
      "All of these fields may be filled later as well\n"
      "and you may add additional servers later too.\n"
      "You also may leave a field empty if you don't\n"
      "want to use the corresponding server.")));
   const wxString imap = _("&IMAP server:"), pop = _("&POP server:"),
                  leave = _("&Leave mail on it:"), smtp = _("&SMTP server:"),
                  nntp = _("&NNTP server:");
   const long width = WidestOf({ imap, pop, leave, smtp, nntp }, panel);
   m_imap = panel->CreateTextWithLabel(imap, width, nullptr);
   m_pop = panel->CreateTextWithLabel(pop, width, m_imap);
   m_leaveMail = panel->CreateCheckBox(leave, width, m_pop);
   m_smtp = panel->CreateTextWithLabel(smtp, width, m_leaveMail);
   m_nntp = panel->CreateTextWithLabel(nntp, width, m_smtp);
   m_imap->SetName("imapServer");
   m_pop->SetName("popServer");
   m_leaveMail->SetName("leaveMail");
   m_smtp->SetName("smtpServer");
   m_nntp->SetName("nntpServer");
   // Starts disabled because the POP field is empty at first; OnPopServerText() enables it when a
   // server is entered.
   m_leaveMail->Enable(false);
   panel->Layout();
   GetSizer()->Fit(this);

   // Receives the text events of all four fields of the page, which is why the handler has to
   // check where an event comes from.
   Bind(wxEVT_TEXT, &InstallWizardServersPage::OnPopServerText, this);
}

// Completes a short host name in place. With the domain "example.org", "mail:143" splits into the
// name "mail" and the rest ":143" and becomes "mail.example.org:143". A name with a dot is left
// alone, so a second call changes nothing. For "[::1]:143" the part before the first colon is "[",
// which the bracket test catches. An empty host stays empty.
void InstallWizardServersPage::QualifyHostName(wxString& host, const wxString& domain)
{
   // the domain goes to the name, before a port that follows it; an address
   // in brackets is no name
   const wxString name = host.BeforeFirst(':');
   if ( !domain.empty() && !name.empty() && !name.StartsWith("[") &&
        name.Find('.') == wxNOT_FOUND )
      host = name + '.' + domain + host.Mid(name.length());
}

bool InstallWizardServersPage::TransferDataToWindow()
{
   InstallWizardAnswers& a = gs_answers;
   // The domain is all that follows the first at sign. Without one, or with nothing after it, the
   // host names are shown as they are.
   const int at = a.email.Find('@');
   const wxString domain = at == wxNOT_FOUND ? wxString() : a.email.Mid(at + 1);
   if ( !domain.empty() )
   {
      const struct
      {
         // Points into gs_answers, so the qualified name replaces the stored answer and is not
         // just displayed.
         wxString *host;
         int imported;
      } hosts[] =
      {
         { &a.popServer, Imported_Pop }, { &a.imapServer, Imported_Imap },
         { &a.smtpServer, Imported_Smtp }, { &a.nntpServer, Imported_Nntp },
      };
      for ( const auto& h : hosts )
      {
         // A server that came from an import is shown exactly as imported, even if it is a short
         // name.
         if ( !(gs_imported & h.imported) )
            QualifyHostName(*h.host, domain);
      }
   }
   // Setting the text of a control sends a text event too, so filling the POP field also brings
   // the "Leave mail" box up to date.
   m_pop->SetValue(a.popServer);
   m_imap->SetValue(a.imapServer);
   m_smtp->SetValue(a.smtpServer);
   m_nntp->SetValue(a.nntpServer);
   return true;
}

bool InstallWizardServersPage::TransferDataFromWindow()
{
   InstallWizardAnswers& a = gs_answers;
   // All fields are stored before the test, so a refusal over the SMTP server does not lose the
   // others.
   a.imapServer = m_imap->GetValue();
   a.popServer = m_pop->GetValue();
   a.leaveMailOnServer = m_leaveMail->GetValue();
   a.smtpServer = m_smtp->GetValue();
   a.nntpServer = m_nntp->GetValue();
   // The SMTP server is the one field that is required here: without it the user is told, the
   // field gets the focus and the wizard does not move on.
   if ( a.smtpServer.empty() )
   {
      Refuse(this, _("You need to specify the SMTP server to be able to send email, "
                     "please do it!"));
      m_smtp->SetFocus();
      return false;
   }
   return true;
}

void InstallWizardServersPage::OnPopServerText(wxCommandEvent& event)
{
   // Leaving mail on the server makes sense only with a POP server, so the box follows whether
   // that field has text. Events of the other fields are just passed on.
   if ( event.GetEventObject() == m_pop )
      m_leaveMail->Enable(!m_pop->GetValue().empty());
   event.Skip();
}

// ----------------------------------------------------------------------------
// running it
// ----------------------------------------------------------------------------

InstallWizardAnswers& InstallWizard_Answers()
{
   // A reference to the shared object and not a copy: changes made through it are seen by the
   // wizard's pages.
   return gs_answers;
}

// Returns false only if the wizard is already up. True means that it was run, or that there is no
// configuration to run it with; whether the user finished it is found in the completed answer.
bool RunInstallWizardDialog()
{
   if ( gs_running )
      return false;

   Profile *global = Global();
   // Comes before the flag is set, so this early return cannot leave gs_running on and block later
   // calls.
   wxCHECK_MSG( global, true, "RunInstallWizard() called without a configuration" );
   gs_running = true;

   InstallWizardAnswers& a = gs_answers;
   // Not 0, which would say that the user declined dial-up; the Operations page settles it.
   a.useDialUp = -1;
   a.dialUpConnection = CurrentText(ZOPT_RasConnection);
   // The outbox and the trash start from the default values of their options, while Python below
   // starts from the value in force.
   a.useOutbox = GetNumericOptionDefault(ZOPT_UseOutBox) != 0;
   a.useTrash = GetNumericOptionDefault(ZOPT_UseTrash) != 0;
   a.mailboxFormat = 0;
   a.usePython = GetNumericOptionValue(global, ZOPT_UsePython) != 0;
   a.sendTestMessage = true;
   // The answers start from the stored servers, the same options the Import page compares, so an
   // unchanged option there means that the answer is still current.
   a.popServer = CurrentText(ZOPT_Pop3Host);
   a.imapServer = CurrentText(ZOPT_Imap4Host);
   a.smtpServer = CurrentText(ZOPT_MailHost);
   a.nntpServer = CurrentText(ZOPT_NewsHost);
   a.leaveMailOnServer = false;
   // settled before the wizard shows: the route must not change under it
   a.haveImporters = AnyImporterApplies() ? 1 : 0;
   // Both describe a single run and must not carry over from an earlier one.
   gs_identityTaken = false;
   gs_imported = 0;

   {
      // wxWidgets windows like this one are created on the heap and ended with Destroy(), not with
      // delete, as events for them may still be waiting.
      auto *wizard = new InstallWizard;
      a.completed = wizard->Finished();
      wizard->Destroy();
   }
   gs_running = false;

   // From here to the end of the function the settings are written in both cases; this branch only
   // prepares the answers for it.
   if ( a.completed )
   {
      global->writeEntry(GetOptionName(ZOPT_Modules), wxString("Filters"));
   }
   else
   {
      // The answers may be half filled in after a cancel. They are put to "no" and the three
      // incoming servers emptied, as the common code below and ApplyInstallChoices() use them
      // without asking whether the wizard was completed.
      a.useOutbox = a.useTrash = a.usePython = false;
      a.useDialUp = 0;
      a.nntpServer.clear();
      a.imapServer.clear();
      a.popServer.clear();
      a.sendTestMessage = false;
      global->writeEntry(GetOptionName(ZOPT_ShowTips), 0L);
   }

   // Independent of a.completed: an identity that was confirmed on its page is kept even if the
   // user cancelled later. Otherwise the options stay untouched, because the answers could be
   // empty.
   if ( gs_identityTaken )
   {
      global->writeEntry(GetOptionName(ZOPT_ReturnAddress), a.email);
      global->writeEntry(GetOptionName(ZOPT_PersonalName), a.personalName);
      global->writeEntry(GetOptionName(ZOPT_Organization), a.organization);
      global->writeEntry(GetOptionName(ZOPT_UserName), a.userName);
   }

   global->writeEntry(GetOptionName(ZOPT_Pop3Host), a.popServer);
   global->writeEntry(GetOptionName(ZOPT_Imap4Host), a.imapServer);
   global->writeEntry(GetOptionName(ZOPT_NewsHost), a.nntpServer);
   global->writeEntry(GetOptionName(ZOPT_MailHost), a.smtpServer);
   // Written only if the box was ticked; in the other case the present setting stays as it is.
   if ( a.leaveMailOnServer )
      global->writeEntry(GetOptionName(ZOPT_MoveNewMail), 0L);

   // Runs after the servers and the identity have been written, so those options hold the new
   // values if it reads them.
   ApplyInstallChoices(a);

   // Read after ApplyInstallChoices() and not before, so that whatever that call leaves in the
   // option is what counts here. The same folder becomes the main folder and gets the welcome
   // message.
   const wxString mainFolder = CurrentText(ZOPT_NewMailFolder);
   global->writeEntry(GetOptionName(ZOPT_MainFolder), mainFolder);

   if ( a.completed )
   {
      // The server is tested again next to the answer, as a message cannot go out without one. No
      // pointer to the progress object is kept here; it is handed over to SendTestMessage().
      if ( a.sendTestMessage && !a.smtpServer.empty() )
         SendTestMessage(new ZProgressInfo(nullptr, _("Sending the test message...")));
      AddWelcomeMessage(mainFolder);
   }

   return true;
}
