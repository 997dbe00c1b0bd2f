// The folder creation wizard: a few questions for each kind of entry, then the
// entry is made below the parent and its remaining settings are written.
#include "gui/foldertree/FolderDialogs.h"
#include "gui/dialogs/ZWizard.h"

#include "MailFolder.h"
#include "Options.h"
#include "Password.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/PersMessageBox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Leads the user from Page_Welcome over Page_Type to one page per kind of entry, then for the
// first four kinds to Page_NewMail, and last to Page_Final. Pages don't talk to each other: they
// leave their answers in the wizard's CreateFolderParams and its page id, and
// RunCreateFolderWizard turns these into a folder and profile entries once the wizard has
// finished. The order of the ids carries meaning. TypePage adds the chosen index to Page_File, and
// comparisons with Page_Pop3 decide who sees the new mail page, so a new id can't be put in just
// anywhere.
enum
{
   Page_Welcome, Page_Type, Page_File, Page_MH, Page_Imap, Page_Pop3, Page_Nntp,
   Page_News, Page_Group, Page_NewMail, Page_Final, Page_Max
};

// Runs in step with the entries of the type choice, with the ids Page_File to Page_Group and with
// the tables in ServerPage, which are indexed by it. A new kind has to take the same position in
// all of them.
enum Kind { Kind_File, Kind_MH, Kind_Imap, Kind_Pop3, Kind_Nntp, Kind_News, Kind_Group };

// Answers gathered so far. The server page and the new mail page write here when they are left,
// the final page and RunCreateFolderWizard read it. ZF_ILLEGAL as type means that no server page
// has been accepted yet.
struct CreateFolderParams
{
   ZFolderType type = ZF_ILLEGAL;
   int flags = 0;
   wxString name = _("New Folder");
   // For an MH folder the path is relative to the MH root, for the other kinds it is the text of
   // the mailbox field, or empty where the page has no such field.
   wxString path, server, login, password;
   bool keepOnServer = false;
   bool checkAtStartup = false;
};

// Key under which the "never" answer is remembered. The welcome page disables it and
// RunCreateFolderWizard tests it, so both must use this one constant.
const char *const BOX_USE_WIZARD = "UseCreateFolderWizard";

class CreateFolderWizard : public ZWizard
{
public:
   CreateFolderWizard(ZFolder *parent, wxWindow *parentWindow)
      : ZWizard(Page_Max, _("Create a new folder"), wxNullBitmap, parentWindow),
        m_parent(parent)
   {
      // The wizard holds its own reference to the parent for as long as it lives, which is until
      // its delayed destruction and so a little longer than RunCreateFolderWizard itself.
      SafeIncRef(m_parent);
   }
   ~CreateFolderWizard() override { SafeDecRef(m_parent); }

   ZFolder *GetParentFolder() const { return m_parent; }
   CreateFolderParams& Params() { return m_params; }

   // Set by the welcome page: the wizard then ends as if finished, but without any parameters
   // worth using, and the caller is sent to the dialog instead.
   bool m_bypassed = false;
   // The page chosen on the type page. The pages after it need it to find their way back, as
   // several server pages lead to the same successor.
   int m_serverPageId = Page_File;

protected:
   ZWizardPage *CreatePage(int id) override;

private:
   ZFolder *m_parent;
   CreateFolderParams m_params;
};

/// The explanatory text at the top of a page.
wxStaticText *PageText(wxWindow *page, const wxString& text)
{
   return new wxStaticText(page, wxID_ANY, text);
}

// The cast is unchecked. It holds because the pages here are made by
// CreateFolderWizard::CreatePage; one constructed with another kind of ZWizard would compile and
// then read foreign memory.
CreateFolderWizard *WizardOf(const ZWizardPage *page)
{
   return static_cast<CreateFolderWizard *>(page->GetWizard());
}

// ----------------------------------------------------------------------------
// welcome
// ----------------------------------------------------------------------------

class WelcomePage : public ZWizardPage
{
public:
   explicit WelcomePage(ZWizard *wizard) : ZWizardPage(wizard, Page_Welcome)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this,
         _("This wizard will help you to set up\na new mailbox entry.\nThis can be either "
           "for an existing\nmailbox or mail account or for a new\nmailbox that you want to "
           "create.\n\nYou may also use the check box below to\nbypass the wizard and create "
           "the folder\nby manually filling in the required\nparameters (for advanced users "
           "only!)")));
      const wxString labels[] = { _("&Don't use the wizard this time"),
                                  _("&Never use the wizard again") };
      // Both check boxes get the width of the longer label, so that they line up.
      const long width = GetMaxLabelWidth(wxArrayString(2, labels), panel);
      m_thisTime = panel->CreateCheckBox(labels[0], width, nullptr);
      m_thisTime->SetName("dontUseThisTime");
      m_never = panel->CreateCheckBox(labels[1], width, m_thisTime);
      m_never->SetName("neverUseWizard");
      panel->Layout();

      // Ticking either box makes this the last page, so the button has to change between "next"
      // and "finish" at once. One handler serves both boxes, since command events travel up from
      // the control to the page.
      Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetNextButtonLabel(Bypassing()); });
      // The stored choice is applied when the page is shown. SetValue() sends no checkbox event,
      // so the button label must be brought up to date by hand afterwards.
      Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
         event.Skip();
         Profile *global = zApp ? zApp->GetProfile() : nullptr;
         // A stored 0 is what TransferDataFromWindow writes when the wizard was skipped the last
         // time, so the box comes up ticked again. Any other value leaves it alone.
         if ( global && GetNumericOptionValue(global, ZOPT_FolderCreateWizard) == 0 )
            m_thisTime->SetValue(true);
         SetNextButtonLabel(Bypassing());
      });
   }

   int GetPreviousPageId() const override { return -1; }
   // -1 stands for no further page: with either box ticked the wizard ends here.
   int GetNextPageId() const override { return Bypassing() ? -1 : Page_Type; }

   bool TransferDataFromWindow() override
   {
      // "Never" goes before "this time": if both are ticked only the message box setting is
      // changed and the numeric option keeps its old value.
      if ( m_never->GetValue() )
      {
         const wxString msg = _("You have chosen to never use the wizard for the folder "
                                "creation.\n\nIf you change your mind later, you can always "
                                "go to\n\"Reenable disabled message boxes\" dialog in the last\n"
                                "page of the \"Preferences\" dialog and enable it back.");
         wxLogMessage("%s", msg);
         // Shows the message now instead of at the next idle time, while the wizard is still open.
         wxLog::FlushActive();
         wxPMessageBoxDisable(BOX_USE_WIZARD, wxNO);
      }
      else if ( Profile *global = zApp ? zApp->GetProfile() : nullptr )
      {
         // Written in both cases, so that clearing the box also clears the remembered choice.
         global->writeEntry(GetOptionName(ZOPT_FolderCreateWizard),
                            m_thisTime->GetValue() ? 0L : 1L);
      }

      WizardOf(this)->m_bypassed = Bypassing();
      return true;
   }

private:
   bool Bypassing() const { return m_thisTime->GetValue() || m_never->GetValue(); }

   wxCheckBox *m_thisTime, *m_never;
};

// ----------------------------------------------------------------------------
// type
// ----------------------------------------------------------------------------

class TypePage : public ZWizardPage
{
public:
   explicit TypePage(ZWizard *wizard) : ZWizardPage(wizard, Page_Type)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this,
         _("A mailbox entry can represent different\nthings: a mailbox file, remote servers\n"
           "or mailboxes, newsgroups or news hierarchies\neither locally or on a remote "
           "server.\n\nSo, first you need to decide what kind\nof entry you would like to "
           "create:")));
      const wxString widest[] = { _("Mailbox type") };
      // The text before the first colon is the label, the rest are the entries, in the order of
      // Kind. A translation has to keep the colons and the order, as only the index is used later.
      m_choice = panel->CreateChoice(_("Entry type:Local Mailbox File:Local MH Folder:"
                                       "IMAP Mailbox:POP3 Server:NNTP Newsgroup:"
                                       "Local Newsgroup:Folder Group"),
                                     GetMaxLabelWidth(wxArrayString(1, widest), panel),
                                     nullptr);
      m_choice->SetName("entryType");
      // the first kind is what Next takes without a choice: shown as chosen
      m_choice->SetSelection(0);
      panel->Layout();
   }

   int GetPreviousPageId() const override { return Page_Welcome; }
   int GetNextPageId() const override
   {
      // No selection counts as the first entry, a local mailbox file.
      const int sel = m_choice->GetSelection() == wxNOT_FOUND ? 0 : m_choice->GetSelection();
      // Index 2, the IMAP mailbox, gives 2 + 2 = 4, which is Page_Imap; index 6, the folder group,
      // gives 8, Page_Group.
      int id = sel + Page_File;
      if ( id < Page_File || id > Page_Group )
         id = Page_Final;
      // Although const, this method records the choice in the wizard. It must have run before the
      // new mail or final page is asked for its predecessor; that holds because those pages can be
      // reached only through here.
      WizardOf(this)->m_serverPageId = id;
      return id;
   }

private:
   wxChoice *m_choice;
};

// ----------------------------------------------------------------------------
// the server pages
// ----------------------------------------------------------------------------

class ServerPage : public ZWizardPage
{
public:
   // One class serves all seven kinds. The constructor makes just the controls which the kind
   // needs and leaves the other pointers null, and the transfer methods test these pointers rather
   // than the kind wherever they can.
   ServerPage(ZWizard *wizard, int id, Kind kind);

   int GetPreviousPageId() const override { return Page_Type; }
   int GetNextPageId() const override
   {
      // only what can be monitored gets the new mail page
      return GetPageId() <= Page_Pop3 ? Page_NewMail : Page_Final;
   }

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   Kind m_kind;
   wxTextCtrl *m_name = nullptr, *m_server = nullptr, *m_login = nullptr,
              *m_password = nullptr, *m_mailbox = nullptr;
   wxCheckBox *m_keep = nullptr;
   wxTextBrowseButton *m_browse = nullptr;
};

ServerPage::ServerPage(ZWizard *wizard, int id, Kind kind)
   : ZWizardPage(wizard, id), m_kind(kind)
{
   // Only marked for translation here, as the table is static and built once; wxGetTranslation()
   // does the lookup when the text is put together. There is no entry for Kind_Group, which takes
   // the other branch and must not index this table.
   static const char *const descriptions[] =
   {
      gettext_noop("a local mailbox file"), gettext_noop("a local MH mailbox"),
      gettext_noop("an IMAP folder"), gettext_noop("a POP3 server"),
      gettext_noop("a NNTP newsgroup"), gettext_noop("a local newsgroup")
   };

   const bool hasServer = kind == Kind_Imap || kind == Kind_Pop3 || kind == Kind_Nntp;
   // A group has no server of its own, but a login and password entered for it can be inherited by
   // the entries below it.
   const bool hasLogin = kind == Kind_Imap || kind == Kind_Pop3 || kind == Kind_Group;
   const bool hasMailbox = kind != Kind_Pop3 && kind != Kind_Group;
   const bool isNews = kind == Kind_Nntp || kind == Kind_News;

   wxString text;
   if ( kind == Kind_Group )
   {
      text = _("A folder group is not a mailbox itself\nbut simply helps you organise the "
               "tree.\n\nIts sub-entries can inherit values from\nthe group, so you can fill "
               "in default\nvalues for the most important settings\nhere, which will be "
               "inherited by all\nentries below this group.\n");
   }
   else
   {
      wxString format = _("To create %s\nthe following access parameters\nare needed:\n");
      if ( isNews )
         format += _("\nNote that you can either leave newsgroup empty or enter\nnews., "
                     "news.announce or news.announce.newgroups\nhere, for example");
      if ( hasLogin )
         format += _("\nPassword is not required, if you don't enter\nit here you will be "
                     "asked for it later.");
      // The parts added above are in the format too, so a percent sign in them or in their
      // translations would be taken for a conversion.
      text = wxString::Format(format, wxGetTranslation(descriptions[kind]));
   }
   wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this, text));

   const wxString mailboxLabel = isNews ? _("Newsgroup") : _("Mailbox name");
   const wxString labels[] = { _("&Server host"), _("Your &login"), _("Your &password"),
                               mailboxLabel, _("Folder &name"), _("&Leave mail on server") };
   // Measured over all labels, also those this kind doesn't show, so that the fields start at the
   // same place on every server page.
   const long width = GetMaxLabelWidth(wxArrayString(WXSIZEOF(labels), labels), panel);

   // The control made last, handed to the next one to be placed after it; null for the first. The
   // order of the blocks below is thus the order on the page.
   wxControl *last = nullptr;
   if ( hasServer )
   {
      last = m_server = panel->CreateTextWithLabel(labels[0], width, last);
      m_server->SetName("serverHost");
   }
   if ( hasLogin )
   {
      last = m_login = panel->CreateTextWithLabel(labels[1], width, last);
      m_login->SetName("login");
      last = m_password = panel->CreateTextWithLabel(labels[2], width, last, 0, wxTE_PASSWORD);
      m_password->SetName("password");
   }
   if ( hasMailbox )
   {
      last = m_mailbox = panel->CreateFileOrDirEntry(mailboxLabel, width, last, &m_browse,
                                                     true, false);
      m_mailbox->SetName("mailbox");
      // The button is known only by its base class here; the cast finds out whether it can be
      // switched to directories, which is what an MH folder is.
      auto *fileOrDir = dynamic_cast<wxFileOrDirBrowseButton *>(m_browse);
      if ( fileOrDir && kind == Kind_MH )
         fileOrDir->BrowseForDirectories();
      if ( m_browse && kind != Kind_File && kind != Kind_MH )
         m_browse->wxButton::Enable(false);
   }
   if ( kind == Kind_Pop3 )
   {
      last = m_keep = panel->CreateCheckBox(labels[5], width, last);
      m_keep->SetName("keepOnServer");
   }
   last = panel->CreateMessage(_("\nThe name which will appear in the tree:"), last);
   m_name = panel->CreateTextWithLabel(labels[4], width, last);
   m_name->SetName("folderName");
   panel->Layout();

   // The defaults are filled in when the page is shown and not in the constructor, because a name
   // accepted on another server page may have changed them in the meantime.
   Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
      event.Skip();
      TransferDataToWindow();
   });
}

// Fills in defaults for empty fields only, so it may run any number of times without touching what
// the user typed. A field that was emptied on purpose gets its default back when the page is shown
// again.
bool ServerPage::TransferDataToWindow()
{
   CreateFolderWizard *wizard = WizardOf(this);
   ZFolder *parent = wizard->GetParentFolder();
   // The parent's profile comes first, so that the new entry starts with the values of the place
   // it is created in. Without a parent, or if it has no profile, the global one is used.
   Profile *profile = parent ? parent->GetProfile() : nullptr;
   if ( !profile && zApp && zApp->GetProfile() )
   {
      profile = zApp->GetProfile();
      // The parent's profile arrives with a reference to give back, the application's doesn't.
      // Taking one here lets the single DecRef() at the end fit both cases.
      profile->IncRef();
   }
   wxCHECK_MSG( profile, false, "No profile?" );

   if ( m_name->GetValue().empty() )
      m_name->ChangeValue(wizard->Params().name);

   if ( m_mailbox && m_mailbox->GetValue().empty() )
   {
      // This is the MH root itself, under which TransferDataFromWindow() demands the path to be;
      // the user just appends the folder's name.
      if ( m_kind == Kind_MH )
         m_mailbox->ChangeValue(MailFolder::InitializeMH());
      else if ( m_kind == Kind_File || m_kind == Kind_News )
         m_mailbox->ChangeValue(profile->readEntry("Path", wxString()));
   }

   // The same keys are written to the new folder's profile in RunCreateFolderWizard, so the server
   // of a parent entry is offered for its children.
   const char *serverKey = m_kind == Kind_Imap ? "Imap4Host"
                           : m_kind == Kind_Pop3 ? "Pop3Host"
                           : m_kind == Kind_Nntp ? "NewsHost" : nullptr;
   if ( m_server && serverKey && m_server->GetValue().empty() )
      m_server->ChangeValue(profile->readEntry(serverKey, wxString()));

   if ( m_login && m_login->GetValue().empty() )
      m_login->ChangeValue(GetOptionValue(profile, ZOPT_UserName).GetText());

   profile->DecRef();
   return true;
}

// Checks the path first and writes to the parameters only afterwards, so a refused page leaves
// them as they were. Returning false keeps the user on this page.
bool ServerPage::TransferDataFromWindow()
{
   CreateFolderParams& params = WizardOf(this)->Params();

   wxString path = m_mailbox ? m_mailbox->GetValue() : wxString();
   if ( m_kind == Kind_MH )
   {
      const wxString root = MailFolder::InitializeMH();
      if ( !path.StartsWith(root) )
      {
         wxLogError(_("The path '%s' is invalid for a MH folder. All MH folders should be "
                      "under the directory '%s'."), path, root);
         wxLog::FlushActive();
         return false;
      }
      // MH folders are kept relative to the root: with the root "/home/me/Mail",
      // "/home/me/Mail/lists/wx" becomes "/lists/wx" here and "lists/wx" after the loop. The root
      // alone gives an empty path.
      path = path.Mid(root.length());
      while ( path.StartsWith("/") )
         path.erase(0, 1);
   }
   else if ( m_kind == Kind_File && !path.empty() )
   {
      // the file may be made later, its directory is not: a mistyped one
      // would only show as a folder that never opens
      const wxString dir = wxFileName(strutil_expandfoldername(path, ZF_FILE)).GetPath();
      if ( !dir.empty() && !wxFileName::DirExists(dir) )
      {
         wxLogError(_("The directory '%s' of the mailbox file '%s' doesn't exist."),
                    dir, path);
         wxLog::FlushActive();
         return false;
      }
   }

   params.name = m_name->GetValue();
   params.path = path;
   params.server = m_server ? m_server->GetValue() : wxString();
   params.login = m_login ? m_login->GetValue() : wxString();

   // Asks only if the password differs from the one already agreed to, so coming through this page
   // again with the same text doesn't repeat the question. Declining doesn't hold the wizard up:
   // the field keeps its text, but the parameters don't take it over.
   if ( m_password && m_password->GetValue() != params.password )
   {
      const wxString question =
         wxString(_("You have specified a password here, which is relatively unsafe.\n")) +
         _("\nNotice that the password will be stored in your configuration with\nvery weak "
           "encryption. If you are concerned about security, leave it\nempty and Zelmarin "
           "will prompt you for it whenever needed.") +
         _("\nDo you want to save the password anyway?");
      if ( ZDialog_YesNoDialog(question, this, _("Please choose"), 0, ZMsgBoxName("SavePwd")) )
         params.password = m_password->GetValue();
   }

   if ( m_keep )
      params.keepOnServer = m_keep->GetValue();

   int flags = 0;
   // Case is ignored, so "LocalHost" counts as well. Only this name is recognised: another name or
   // a numeric address of the same machine doesn't set the flag.
   if ( m_server && m_server->GetValue().Lower() == "localhost" )
      flags |= ZF_FLAG_LOCAL;

   static const ZFolderType types[] = { ZF_FILE, ZF_MH, ZF_IMAP, ZF_POP, ZF_NNTP, ZF_NEWS,
                                        ZF_GROUP };
   // Indexed by Kind like the types above, so the two tables must keep the same length and order.
   static const int kindFlags[] = { 0, 0, ZF_FLAG_HAS_CHILDREN, 0,
                                    ZF_FLAG_HAS_CHILDREN | ZF_FLAG_ANONYMOUS,
                                    ZF_FLAG_HAS_CHILDREN, 0 };
   params.type = types[m_kind];
   // the monitoring bit belongs to the new mail page
   params.flags = (params.flags & ZF_FLAG_MONITOR) | flags | kindFlags[m_kind];
   return true;
}

// ----------------------------------------------------------------------------
// new mail and the end
// ----------------------------------------------------------------------------

class NewMailPage : public ZWizardPage
{
public:
   explicit NewMailPage(ZWizard *wizard) : ZWizardPage(wizard, Page_NewMail)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(PageText(this,
         _("Zelmarin may check this folder for new mail\nautomatically (otherwise, it will "
           "only be\ndetected when you open it). You can configure\nthe delay between the "
           "checks in the folder\nproperties dialog after creating it.\n\nWould you like to "
           "monitor this folder for new\nmessages in the background?\n")));
      const wxString labels[] = { _("&Monitor this folder:"), _("&Check it on startup:") };
      const long width = GetMaxLabelWidth(wxArrayString(2, labels), panel);
      m_monitor = panel->CreateCheckBox(labels[0], width, nullptr);
      m_monitor->SetName("monitor");
      m_startup = panel->CreateCheckBox(labels[1], width, m_monitor);
      m_startup->SetName("checkStartup");
      // The monitor box starts out clear, and checking at startup makes sense only with it; the
      // handler below keeps the two in step.
      m_startup->Enable(false);
      panel->Layout();

      Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_startup->Enable(m_monitor->GetValue()); });
   }

   // Four different pages lead here, so the way back is the one the type page has noted.
   int GetPreviousPageId() const override { return WizardOf(this)->m_serverPageId; }
   int GetNextPageId() const override { return Page_Final; }

   bool TransferDataFromWindow() override
   {
      CreateFolderParams& params = WizardOf(this)->Params();
      if ( m_monitor->GetValue() )
         params.flags |= ZF_FLAG_MONITOR;
      else
         params.flags &= ~ZF_FLAG_MONITOR;
      // Disabling a check box doesn't remove its tick. Both are tested, so that a startup tick
      // left over from before monitoring was switched off again doesn't count.
      params.checkAtStartup = m_monitor->GetValue() && m_startup->GetValue();
      return true;
   }

private:
   wxCheckBox *m_monitor, *m_startup;
};

class FinalPage : public ZWizardPage
{
public:
   explicit FinalPage(ZWizard *wizard) : ZWizardPage(wizard, Page_Final)
   {
      m_text = PageText(this, wxString());
      CreateEnhancedPanel(m_text);
      // The text depends on the name, type and flags, which can change each time the user goes
      // back, so it is made when the page is shown; the constructor starts with an empty one.
      Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
         event.Skip();
         UpdateText();
      });
   }

   int GetPreviousPageId() const override
   {
      const int server = WizardOf(this)->m_serverPageId;
      // The reverse of ServerPage::GetNextPageId() and to be changed together with it. From
      // Page_Imap, 4, the way back is the new mail page; Page_Nntp, 6, is above Page_Pop3, 5, and
      // is returned to directly.
      return server <= Page_Pop3 ? Page_NewMail : server;
   }
   int GetNextPageId() const override { return -1; }

private:
   void UpdateText()
   {
      const CreateFolderParams& params = WizardOf(this)->Params();
      wxString text = wxString::Format(
         _("You are now ready to create the new folder\n'%s', press \"Finish\" to do it.\n\n"
           "If you want to use any more advanced\naccess options, you can modify the\n"
           "complete set of parameters by invoking\nthe folder properties dialog later. "
           "Simply\nclick the right mouse button on the\nentry in the tree and choose "
           "\"Properties\"."), params.name);
      ZFolderType sub = ZF_ILLEGAL;
      // The hint about browsing is given only if the type can have children and
      // CanHaveSubfolders() has also named a type for them.
      if ( params.type != ZF_ILLEGAL && CanHaveSubfolders(params.type, params.flags, &sub) &&
           sub != ZF_ILLEGAL )
      {
         text += _("\nNote: this folder may contain the subfolders.\nIf you want to add them "
                   "to the tree as well,\nsimply select the \"Browse\" command from the\n"
                   "\"Folder\" menu or right click popup menu and\nfollow the instructions.");
      }
      m_text->SetLabel(text);
      // The new label may need more or fewer lines than the old one, so the page is laid out
      // again.
      Layout();
   }

   wxStaticText *m_text;
};

// Ties each page id to its class, and for the server pages to the kind. The id is passed on as
// well, since ServerPage compares it to find the next page.
ZWizardPage *CreateFolderWizard::CreatePage(int id)
{
   switch ( id )
   {
      case Page_Welcome: return new WelcomePage(this);
      case Page_Type: return new TypePage(this);
      case Page_File: return new ServerPage(this, id, Kind_File);
      case Page_MH: return new ServerPage(this, id, Kind_MH);
      case Page_Imap: return new ServerPage(this, id, Kind_Imap);
      case Page_Pop3: return new ServerPage(this, id, Kind_Pop3);
      case Page_Nntp: return new ServerPage(this, id, Kind_Nntp);
      case Page_News: return new ServerPage(this, id, Kind_News);
      case Page_Group: return new ServerPage(this, id, Kind_Group);
      case Page_NewMail: return new NewMailPage(this);
      case Page_Final: return new FinalPage(this);
      default: return nullptr;
   }
}

} // anonymous namespace

// Returns the new folder, or null. With null, *useDialog tells the reasons apart: true means the
// user wants the dialog in place of the wizard, false that the wizard was cancelled or the entry
// couldn't be made. The caller may pass null for useDialog if it doesn't care. The folder's
// reference isn't released here, so it is passed on to the caller.
ZFolder *RunCreateFolderWizard(bool *useDialog, ZFolder *parent, wxWindow *parentWindow)
{
   bool localFlag;
   if ( !useDialog )
      useDialog = &localFlag;

   // Tested before any window is made, so a user who chose "never" doesn't see the wizard at all.
   if ( wxPMessageBoxIsDisabled(BOX_USE_WIZARD) )
   {
      *useDialog = true;
      return nullptr;
   }

   *useDialog = false;
   auto *wizard = new CreateFolderWizard(parent, parentWindow);
   ZFolder *folder = nullptr;
   if ( wizard->Run() )
   {
      if ( wizard->m_bypassed )
      {
         *useDialog = true;
      }
      else
      {
         CreateFolderParams& params = wizard->Params();
         // Added here and not on a page, so the flag never gets into the parameters the pages work
         // with.
         if ( params.type == ZF_POP )
            params.flags |= ZF_FLAG_COLLECT;
         folder = CreateFolderTreeEntry(parent, params.name, params.type, params.flags,
                                        params.path, true);
         if ( folder )
         {
            // The entry exists from here on. What follows only adds settings to its own profile,
            // and a failure there doesn't undo the creation.
            Profile *profile = folder->GetProfile();
            if ( profile )
            {
               // Types without a server get no key, and so no entry. The declaration in the
               // condition limits the key to this write.
               if ( const char *key = params.type == ZF_POP ? "Pop3Host"
                                      : params.type == ZF_IMAP ? "Imap4Host"
                                      : params.type == ZF_NNTP ? "NewsHost" : nullptr )
                  profile->writeEntry(key, params.server);
               if ( FolderTypeHasUserName(params.type) )
               {
                  // Written even if empty, unlike the password below, which is left out so that
                  // the user is asked for it when needed.
                  profile->writeEntry(GetOptionName(ZOPT_UserName), params.login);
                  wxString stored;
                  if ( !params.password.empty() )
                  {
                     // Only the encrypted form goes into the profile. If encrypting fails nothing
                     // is stored and the folder is still returned, just without its password.
                     if ( strutil_encrypt(params.password, &stored) )
                        profile->writeEntry(GetOptionName(ZOPT_Password), stored);
                     else
                        wxLogError(_("The password could not be stored."));
                  }
               }
               if ( params.checkAtStartup )
                  profile->writeEntry(GetOptionName(ZOPT_CollectAtStartup), 1L);
               // Leaving mail on the server means not moving it, hence the 0. It is written only
               // if asked for; otherwise the setting is left to its inherited or default value.
               if ( params.keepOnServer )
                  profile->writeEntry(GetOptionName(ZOPT_MoveNewMail), 0L);
               profile->DecRef();
            }
         }
      }
   }

   // Destroy() and not delete, as events for the window may still be pending. The parameters
   // belong to the wizard, so they must not be used after this.
   wizard->Destroy();
   return folder;
}
