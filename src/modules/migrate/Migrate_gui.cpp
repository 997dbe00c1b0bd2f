// The migration module: its Tools menu command, the wizard and its pages, and
// the page that runs the copy (see MigrateWizard.h).
#include "modules/migrate/MigrateWizard.h"

#include "MessageEditor.h"
#include "ZAppBase.h"
#include "ZInterface.h"
#include "ZModule.h"
#include "gui/app/AppDialogs.h"
#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxIconManager.h"
#include "gui/frame/wxMainFrame.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdarg>
#include <climits>

namespace
{

wxStaticText *PageText(wxWindow *page, const wxString& text)
{
   return new wxStaticText(page, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                           "pageText");
}

// a text page: the text is made from the settings each time the page shows
class MigrateWizardMsgOnlyPage : public MigrateWizardPage
{
public:
   MigrateWizardMsgOnlyPage(MigrateWizard *wizard, int id)
      : MigrateWizardPage(wizard, id)
   {
      m_text = PageText(this, wxString());
      auto *sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(m_text, 0, wxALL, 0);
      SetSizer(sizer);
   }

   bool TransferDataToWindow() override
   {
      m_text->SetLabel(MakeText());
      Layout();
      return true;
   }

   wxString GetText() const { return m_text->GetLabel(); }

protected:
   virtual wxString MakeText() const = 0;

private:
   wxStaticText *m_text;
};

class MigrateWizardCantAccessPage : public MigrateWizardMsgOnlyPage
{
public:
   explicit MigrateWizardCantAccessPage(MigrateWizard *wizard)
      : MigrateWizardMsgOnlyPage(wizard, MigratePage_CantAccess) { }

protected:
   wxString MakeText() const override
   {
      return wxString::Format(_("Failed to access the IMAP server %s,\nplease return to "
                                "the previous page and\ncheck its parameters."),
                              Data().source.server);
   }
};

class MigrateWizardNothingToDoPage : public MigrateWizardMsgOnlyPage
{
public:
   explicit MigrateWizardNothingToDoPage(MigrateWizard *wizard)
      : MigrateWizardMsgOnlyPage(wizard, MigratePage_NothingToDo) { }

protected:
   wxString MakeText() const override
   {
      return wxString::Format(_("There doesn't seem to be any folders on\nthe IMAP server "
                                "%s!\n\nYou may want to return to the previous page\nand "
                                "change the server parameters there."),
                              Data().source.server);
   }
};

class MigrateWizardConfirmPage : public MigrateWizardMsgOnlyPage
{
public:
   explicit MigrateWizardConfirmPage(MigrateWizard *wizard)
      : MigrateWizardMsgOnlyPage(wizard, MigratePage_Confirm) { }

protected:
   wxString MakeText() const override
   {
      const MigrationSettings& s = Data();
      wxString text = wxString::Format(_("About to start copying %d folders from the\n"
                                         "server %s"), s.folderCount, s.source.server);
      if ( !s.source.root.empty() )
         text += wxString::Format(_(" (under %s only)"), s.source.root);
      text += '\n';
      if ( s.toImap )
      {
         text += wxString::Format(_("to the IMAP server\n%s"), s.destination.server);
         if ( !s.destination.root.empty() )
            text += wxString::Format(_(" (under %s)"), s.destination.root);
         text += '\n';
      }
      else
      {
         text += wxString::Format(_("to the files in %s format under the\ndirectory \"%s\""),
                                  GetLocalFormatName(s.local.format), s.local.directory);
      }
      text += _("\n\nPlease press \"Next\" to continue, \"Back\" to\nmodify the migration "
                "parameters\nor \"Cancel\" to abort the operation.");
      return text;
   }
};

class MigrateWizardSourcePage : public MigrateWizardPage
{
public:
   explicit MigrateWizardSourcePage(MigrateWizard *wizard)
      : MigrateWizardPage(wizard, MigratePage_Source)
   {
      auto *sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(PageText(this, _("Welcome to the migration wizard!\nIt allows you to copy "
                                  "the entire contents of\nan IMAP server either to another "
                                  "server or\nto local files.\n")), 0, wxALL, 0);
      m_panel = new IMAPServerPanel(this, &Data().source);
      sizer->Add(m_panel, 1, wxEXPAND);
      SetSizer(sizer);
   }

   bool TransferDataToWindow() override { return m_panel->TransferDataToWindow(); }

   bool TransferDataFromWindow() override
   {
      if ( !m_panel->TransferDataFromWindow() )
         return false;
      // other parameters: what was listed is not theirs
      if ( m_panel->IsModified() )
      {
         Data().ForgetListing();
         m_panel->ClearModified();
      }
      return true;
   }

private:
   IMAPServerPanel *m_panel;
};

class MigrateWizardDstPage : public MigrateWizardPage
{
public:
   explicit MigrateWizardDstPage(MigrateWizard *wizard)
      : MigrateWizardPage(wizard, MigratePage_Dst)
   {
      auto *sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(PageText(this, _("Please choose where to copy mail now:")), 0, wxALL, 0);
      // one group of two, so that GTK, which cannot switch off a radio button
      // alone, switches the other off; the page also does it itself
      m_radioImap = new wxRadioButton(this, wxID_ANY, _("to another &IMAP server:"),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                      wxDefaultValidator, "toImap");
      m_imap = new IMAPServerPanel(this, &Data().destination);
      m_radioLocal = new wxRadioButton(this, wxID_ANY, _("or to a local &file:"),
                                       wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "toLocal");
      m_local = new LocalPanel(this, &Data().local);
      sizer->Add(m_radioImap, 0, wxTOP, 5);
      sizer->Add(m_imap, 1, wxEXPAND);
      sizer->Add(m_radioLocal, 0, wxTOP, 5);
      sizer->Add(m_local, 1, wxEXPAND);
      SetSizer(sizer);

      m_radioImap->Bind(wxEVT_RADIOBUTTON, &MigrateWizardDstPage::OnRadioButton, this);
      m_radioLocal->Bind(wxEVT_RADIOBUTTON, &MigrateWizardDstPage::OnRadioButton, this);
   }

   bool TransferDataToWindow() override
   {
      const bool toImap = Data().toImap;
      m_radioImap->SetValue(toImap);
      m_radioLocal->SetValue(!toImap);
      EnablePanels();
      if ( !m_imap->TransferDataToWindow() || !m_local->TransferDataToWindow() )
         return false;
      UpdateNextButton();
      return true;
   }

   bool TransferDataFromWindow() override
   {
      return GetActivePanel()->TransferDataFromWindow();
   }

private:
   wxWindow *GetActivePanel() const
   {
      return Data().toImap ? static_cast<wxWindow *>(m_imap) : m_local;
   }

   void EnablePanels()
   {
      m_imap->Enable(Data().toImap);
      m_local->Enable(!Data().toImap);
   }

   void UpdateNextButton()
   {
      if ( Data().toImap )
         m_imap->UpdateForwardBtnUI();
      else
         EnableButtons(MigrateButton_Next, true);
   }

   void OnRadioButton(wxCommandEvent& event)
   {
      const bool toImap = event.GetEventObject() == m_radioImap;
      Data().toImap = toImap;
      EnablePanels();
      UpdateNextButton();
      (toImap ? m_radioLocal : m_radioImap)->SetValue(false);
   }

   wxRadioButton *m_radioImap, *m_radioLocal;
   IMAPServerPanel *m_imap;
   LocalPanel *m_local;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------

class MigrateModule : public ZModule
{
public:
   explicit MigrateModule(ZInterface *zif) : ZModule(zif) { }

   wxString GetName() const override { return GetZModuleProperty(ms_properties, "name"); }
   wxString GetInterface() const override
      { return GetZModuleProperty(ms_properties, "interface"); }
   wxString GetDescription() const override
      { return GetZModuleProperty(ms_properties, "desc"); }
   wxString GetVersion() const override
      { return GetZModuleProperty(ms_properties, "version"); }
   void GetZVersion(int *major, int *minor, int *release) const override
      { ZModule_GetZVersion(major, minor, release); }

   int Entry(int request, ...) override
   {
      switch ( request )
      {
         case Entry_Init:
            return RegisterWithMainFrame() ? 0 : -1;

         case Entry_MenuCommand:
         {
            va_list args;
            va_start(args, request);
            const int id = va_arg(args, int);
            va_end(args);
            if ( id != WXMENU_MIGRATE )
               return 0;
            // ours, finished or cancelled: no other module is to be asked
            RunMigrationWizard();
            return -1;
         }
      }
      return 0;
   }

   static ZModule *Create(int major, int minor, int release, ZInterface *zif,
                          int *errorCode)
   {
      // built for this program and no other
      if ( major != ZMODULE_ZVERSION_MAJOR || minor != ZMODULE_ZVERSION_MINOR ||
           release != ZMODULE_ZVERSION_RELEASE )
      {
         if ( errorCode )
            *errorCode = ZMODULE_ERR_INCOMPATIBLE_VERSIONS;
         return nullptr;
      }
      return new MigrateModule(zif);
   }

   static const ZModuleProperty ms_properties[];

private:
   bool RegisterWithMainFrame()
   {
      wxCHECK_MSG( zApp, false, "can't init migration module -- no app object" );
      auto *frame = dynamic_cast<wxMainFrame *>(zApp->GetTopLevelFrame());
      wxCHECK_MSG( frame, false, "can't init migration module -- no main frame" );
      frame->AddModulesMenu(_("&Migrate..."), _("Migrate IMAP server contents"),
                            WXMENU_MIGRATE);
      return true;
   }

   bool RunMigrationWizard()
   {
      auto *wizard = new MigrateWizard(zApp ? zApp->GetTopLevelFrame() : nullptr);
      const bool finished = wizard->Run();
      wizard->Destroy();
      return finished;
   }
};

const ZModuleProperty MigrateModule::ms_properties[] =
{
   { "name", "Migrate" },
   { "desc", "Migration tool" },
   { "version", "1.00" },
   { "interface", "Startup" },
   { "description", wxTRANSLATE("Allows to migrate entire IMAP server mail hierarchy to "
                                "another IMAP server or local storage.") },
   { "author", ZMODULE_AUTHOR },
   { nullptr, wxString() }
};

void ZM_RegisterMigrate()
{
   ZModule_SetBuiltinCreateFunc("Migrate", &MigrateModule::Create);
}

// ----------------------------------------------------------------------------
// MigrateWizard
// ----------------------------------------------------------------------------

namespace
{

wxBitmap MigrateBitmap()
{
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   return icons ? icons->GetBitmap("migrate") : wxNullBitmap;
}

} // anonymous namespace

MigrateWizard::MigrateWizard(wxWindow *parent)
   : ZWizard(MigratePage_Max, _("Zelmarin Migration Tool"), MigrateBitmap(), parent)
{
   Bind(wxEVT_WIZARD_BEFORE_PAGE_CHANGED, &MigrateWizard::OnBeforePageChanged, this);
   Bind(wxEVT_CLOSE_WINDOW, &MigrateWizard::OnClose, this);
}

ZWizardPage *MigrateWizard::CreatePage(int id)
{
   switch ( id )
   {
      case MigratePage_Source: return new MigrateWizardSourcePage(this);
      case MigratePage_CantAccess: return new MigrateWizardCantAccessPage(this);
      case MigratePage_NothingToDo: return new MigrateWizardNothingToDoPage(this);
      case MigratePage_Dst: return new MigrateWizardDstPage(this);
      case MigratePage_Confirm: return new MigrateWizardConfirmPage(this);
      case MigratePage_Progress: return new MigrateWizardProgressPage(this);
   }
   return nullptr;
}

bool MigrateWizard::HasNextPage(wxWizardPage *page)
{
   auto *p = dynamic_cast<ZWizardPage *>(page);
   const int id = p ? p->GetPageId() : -1;
   return id == MigratePage_Source || id == MigratePage_Dst || id == MigratePage_Confirm;
}

bool MigrateWizard::HasPrevPage(wxWizardPage *page)
{
   auto *p = dynamic_cast<ZWizardPage *>(page);
   return p && p->GetPageId() != MigratePage_Source;
}

void MigrateWizard::EnableButtons(int flags, bool enable)
{
   static const struct { int flag, id; } buttons[] =
   {
      { MigrateButton_Back, wxID_BACKWARD },
      { MigrateButton_Next, wxID_FORWARD },
      { MigrateButton_Cancel, wxID_CANCEL },
   };
   for ( const auto& b : buttons )
   {
      if ( !(flags & b.flag) )
         continue;
      // the wizard's own, not a page's control of the same id
      for ( wxWindow *child : GetChildren() )
      {
         if ( child->GetId() == b.id && dynamic_cast<wxButton *>(child) )
            child->Enable(enable);
      }
   }
}

void MigrateWizard::OnBeforePageChanged(wxWizardEvent& event)
{
   event.Skip();
   auto *page = dynamic_cast<ZWizardPage *>(event.GetPage());
   if ( !page || page->GetPageId() != MigratePage_Source || !event.GetDirection() )
      return;

   // the page's data were stored: list once for these parameters, here and not
   // in GetNext(), which the toolkit also calls to lay the pages out
   if ( m_settings.folderCount == -1 )
   {
      ZProgressInfo progress(this, _("Accessing IMAP server..."), wxString());
      m_listings++;
      ListMigrationSource(m_settings);
   }

   m_sourceNext = m_settings.folderCount == -1 ? MigratePage_CantAccess
                : m_settings.folderCount == 0 ? MigratePage_NothingToDo
                : MigratePage_Dst;
}

void MigrateWizard::OnClose(wxCloseEvent& event)
{
   // the run goes on under the page: closing asks as Abort does
   if ( m_running && event.CanVeto() )
   {
      m_running->OnAbort();
      event.Veto();
      return;
   }
   event.Skip();
}

// ----------------------------------------------------------------------------
// MigrateWizardPage
// ----------------------------------------------------------------------------

MigrateWizardPage::MigrateWizardPage(MigrateWizard *wizard, int id)
   : ZWizardPage(wizard, id), m_wizard(wizard)
{
   // the controls show the settings each time the page comes
   Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
      event.Skip();
      TransferDataToWindow();
   });
   // Cancel ends this wizard without a question (bound after the base's
   // question, so called before it)
   Bind(wxEVT_WIZARD_CANCEL, [](wxWizardEvent&) { });
}

int MigrateWizardPage::GetNextPageId() const
{
   switch ( GetPageId() )
   {
      case MigratePage_Source: return m_wizard->GetSourceNextId();
      case MigratePage_Dst: return MigratePage_Confirm;
      case MigratePage_Confirm: return MigratePage_Progress;
   }
   return -1;
}

int MigrateWizardPage::GetPreviousPageId() const
{
   switch ( GetPageId() )
   {
      case MigratePage_CantAccess:
      case MigratePage_NothingToDo:
      case MigratePage_Dst:
         return MigratePage_Source;
      case MigratePage_Confirm: return MigratePage_Dst;
      case MigratePage_Progress: return MigratePage_Confirm;
   }
   return -1;
}

// ----------------------------------------------------------------------------
// IMAPServerPanel
// ----------------------------------------------------------------------------

IMAPServerPanel::IMAPServerPanel(wxWindow *parent, ImapServerParams *data)
   : wxEnhancedPanel(parent, false), m_imapData(data)
{
   SetMinSize(wxSize(440, 150));
   SetAutoLayout(true);

   const wxString labels[] = { _("&Server:"), _("&Root folder:"), _("&User name:"),
                               _("&Password:"), _("Use SS&L") };
   const long width = GetMaxLabelWidth(wxArrayString(WXSIZEOF(labels), labels), this);

   wxControl *last = m_server = CreateEntryWithButton(labels[0], width, nullptr,
                                                      FolderBrowse, &m_browse);
   m_server->SetName("server");
   last = m_root = CreateTextWithLabel(labels[1], width, last);
   m_root->SetName("root");
   last = m_login = CreateTextWithLabel(labels[2], width, last);
   m_login->SetName("login");
   last = m_password = CreateTextWithLabel(labels[3], width, last, 0, wxTE_PASSWORD);
   m_password->SetName("password");
   m_ssl = CreateCheckBox(labels[4], width, last);
   m_ssl->SetName("ssl");

   m_server->Bind(wxEVT_TEXT, &IMAPServerPanel::OnText, this);
}

IMAPServerPanel::~IMAPServerPanel()
{
   SafeDecRef(m_folder);
}

bool IMAPServerPanel::TransferDataToWindow()
{
   wxCHECK_MSG( m_imapData, false, "no data in IMAPServerPanel" );

   wxString server = m_imapData->server;
   if ( m_imapData->port != -1 )
      server += wxString::Format(":%d", m_imapData->port);
   m_filling = true;
   m_server->ChangeValue(server);
   m_root->ChangeValue(m_imapData->root);
   m_login->ChangeValue(m_imapData->login);
   m_password->ChangeValue(m_imapData->password);
   m_ssl->SetValue(m_imapData->useSSL);
   m_filling = false;
   UpdateForwardBtnUI();
   return true;
}

bool IMAPServerPanel::TransferDataFromWindow()
{
   wxCHECK_MSG( m_imapData, false, "no data in IMAPServerPanel" );

   wxString host = m_server->GetValue();
   const int colon = host.Find(':');
   if ( colon != wxNOT_FOUND )
   {
      const wxString portText = host.substr(size_t(colon) + 1);
      unsigned long port = 0;
      bool ok = !portText.empty();
      for ( wxUniChar ch : portText )
         ok = ok && ch >= '0' && ch <= '9';
      ok = ok && portText.ToULong(&port) && port <= unsigned(INT_MAX);
      if ( !ok )
      {
         wxLogError(_("Invalid port specification: %s"), portText);
         return false;
      }
      if ( int(port) != m_imapData->port )
      {
         m_imapData->port = int(port);
         m_modified = true;
      }
      host.erase(size_t(colon));
   }

   auto store = [this](wxString& field, const wxString& value) {
      if ( field != value )
      {
         field = value;
         m_modified = true;
      }
   };
   store(m_imapData->server, host);
   store(m_imapData->root, m_root->GetValue());
   store(m_imapData->login, m_login->GetValue());
   store(m_imapData->password, m_password->GetValue());
   if ( m_imapData->useSSL != m_ssl->GetValue() )
   {
      m_imapData->useSSL = m_ssl->GetValue();
      m_modified = true;
   }
   return true;
}

void IMAPServerPanel::OnText(wxCommandEvent& event)
{
   // the panel's own filling says nothing new
   if ( m_filling )
   {
      event.Skip();
      return;
   }

   auto *browse = dynamic_cast<wxFolderBrowseButton *>(m_browse);
   ZFolder_obj chosen(browse ? browse->GetFolder() : nullptr);
   if ( chosen.Get() != m_folder )
   {
      SafeDecRef(m_folder);
      m_folder = chosen.Get();
      if ( m_folder )
         m_folder->IncRef();

      if ( m_folder && m_folder->GetType() != ZF_IMAP )
      {
         // kept as the folder seen, so that the next key is not refused again
         wxLogError(_("You can only migrate from or to an IMAP server."));
         m_filling = true;
         m_server->ChangeValue(wxString());
         m_filling = false;
         UpdateForwardBtnUI();
         return;
      }

      if ( m_folder )
      {
         m_filling = true;
         m_server->ChangeValue(m_folder->GetServer());
         m_root->ChangeValue(m_folder->GetPath());
         m_login->ChangeValue(m_folder->GetLogin());
         m_password->ChangeValue(m_folder->GetPassword());
         m_ssl->SetValue(m_folder->GetSSL() == 3);
         m_filling = false;
      }
   }

   UpdateForwardBtnUI();
   event.Skip();
}

void IMAPServerPanel::UpdateForwardBtnUI()
{
   // the panel of a page of the wizard
   wxWindow *page = GetParent();
   auto *wizard = page ? dynamic_cast<MigrateWizard *>(page->GetParent()) : nullptr;
   wxCHECK_RET( wizard, "IMAPServerPanel outside a wizard?" );
   wxWindow *btn = wizard->FindWindow(wxID_FORWARD);
   wxCHECK_RET( btn, "no \"Forward\" button?" );
   btn->Enable(!m_server->GetValue().empty());
}

// ----------------------------------------------------------------------------
// LocalPanel
// ----------------------------------------------------------------------------

LocalPanel::LocalPanel(wxWindow *parent, LocalStoreParams *data)
   : wxEnhancedPanel(parent, false), m_data(data)
{
   SetMinSize(wxSize(440, 70));
   SetAutoLayout(true);

   wxString choice = _("Mailbox &format");
   for ( int n = 0; n < MigrateFormat_Count; n++ )
      choice << ':' << GetLocalFormatName(n);
   const wxString labels[] = { _("&Directory for files:"), _("Mailbox &format") };
   const long width = GetMaxLabelWidth(wxArrayString(WXSIZEOF(labels), labels), this);

   m_directory = CreateDirEntry(labels[0], width, nullptr);
   m_directory->SetName("directory");
   m_format = CreateChoice(choice, width, m_directory);
   m_format->SetName("format");
}

bool LocalPanel::TransferDataToWindow()
{
   m_directory->ChangeValue(m_data->directory);
   m_format->SetSelection(m_data->format);
   return true;
}

bool LocalPanel::TransferDataFromWindow()
{
   m_data->directory = m_directory->GetValue();
   const int sel = m_format->GetSelection();
   if ( sel == wxNOT_FOUND )
   {
      wxLogError(_("Please select the local mailbox format."));
      return false;
   }
   m_data->format = sel;
   return true;
}

// ----------------------------------------------------------------------------
// MigrateWizardProgressPage
// ----------------------------------------------------------------------------

MigrateWizardProgressPage::MigrateWizardProgressPage(MigrateWizard *wizard)
   : MigrateWizardPage(wizard, MigratePage_Progress)
{
   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(PageText(this, _("You may press \"Abort\" at any moment to\nabort the "
                               "migration but please be warned that\nit will be impossible "
                               "to resume it later.")), 0, wxALL, 0);
   sizer->AddSpacer(10);
   m_folderLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                    wxDefaultSize, wxST_NO_AUTORESIZE, "folderLabel");
   m_folderGauge = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxDefaultSize,
                               wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator,
                               "folderGauge");
   m_messageLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                     wxDefaultSize, wxST_NO_AUTORESIZE, "messageLabel");
   m_messageGauge = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxDefaultSize,
                                wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator,
                                "messageGauge");
   // an id of its own: wxID_CANCEL is the wizard's Cancel, which the run disables
   m_abort = new wxButton(this, wxID_ABORT, _("&Abort"), wxDefaultPosition, wxDefaultSize,
                          0, wxDefaultValidator, "abort");
   m_status = new wxStaticText(this, wxID_ANY, _("Working..."), wxDefaultPosition,
                               wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE,
                               "status");
   sizer->Add(m_folderLabel, 0, wxEXPAND);
   sizer->Add(m_folderGauge, 0, wxEXPAND);
   sizer->Add(m_messageLabel, 0, wxEXPAND);
   sizer->Add(m_messageGauge, 0, wxEXPAND);
   sizer->AddSpacer(20);
   sizer->Add(m_abort, 0, wxALIGN_CENTRE_HORIZONTAL);
   sizer->AddSpacer(20);
   sizer->Add(m_status, 0, wxEXPAND);
   SetSizer(sizer);

   Bind(wxEVT_SHOW, &MigrateWizardProgressPage::OnShow, this);
   Bind(wxEVT_BUTTON, &MigrateWizardProgressPage::OnStart, this, wxID_OK);
   m_abort->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAbort(); });
}

void MigrateWizardProgressPage::OnShow(wxShowEvent& event)
{
   // the run starts once the page is on the screen, and only once
   if ( event.IsShown() && !m_started )
   {
      auto *start = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
      start->SetEventObject(this);
      GetEventHandler()->QueueEvent(start);
   }
   event.Skip();
}

void MigrateWizardProgressPage::OnStart(wxCommandEvent& event)
{
   if ( event.GetEventObject() != this || m_started )
   {
      event.Skip();
      return;
   }
   DoMigration();
}

void MigrateWizardProgressPage::OnAbort()
{
   if ( !IsRunning() || !m_keepGoing )
      return;
   if ( ZSystemMessageBox(_("Warning: you won't be able to resume later!\nAre you still sure "
                            "you want to abort?"),
                          _("Zelmarin: Please confirm"),
                          wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES )
      m_keepGoing = false;
}

bool MigrateWizardProgressPage::UpdateFolderProgress(int current, int count,
                                                     const wxString& fullName)
{
   m_folderLabel->SetLabel(wxString::Format(_("Folder: %d/%d (%s)"), current + 1, count,
                                            fullName));
   m_folderGauge->SetValue(current);
   wxTheApp->Yield(true);
   return m_keepGoing;
}

bool MigrateWizardProgressPage::UpdateMessageProgress(int current, int count)
{
   if ( m_messageGauge->GetRange() != count && count > 0 )
      m_messageGauge->SetRange(count);
   m_messageLabel->SetLabel(wxString::Format(_("Message: %d/%d"), current + 1, count));
   m_messageGauge->SetValue(current);
   wxTheApp->Yield(true);
   return m_keepGoing;
}

void MigrateWizardProgressPage::ShowStatus(const wxString& text)
{
   m_status->SetLabel(text);
   Layout();
   wxTheApp->Yield(true);
}

void MigrateWizardProgressPage::SetButtonsEnabled(bool enable)
{
   if ( enable )
      EnableButtons(MigrateButton_Next, true);
   else
      EnableButtons(MigrateButton_Back | MigrateButton_Next | MigrateButton_Cancel, false);
}

void MigrateWizardProgressPage::DoMigration()
{
   m_started = true;
   GetMigrateWizard()->SetRunning(this);
   SetButtonsEnabled(false);
   const int folders = Data().folderCount;
   m_folderGauge->SetRange(folders > 0 ? folders : 1);

   MigrationRun run(Data(), this);
   const MigrationRun::Outcome outcome = run.Run();

   for ( wxWindow *w : { static_cast<wxWindow *>(m_abort), static_cast<wxWindow *>(m_folderLabel),
                         static_cast<wxWindow *>(m_folderGauge),
                         static_cast<wxWindow *>(m_messageLabel),
                         static_cast<wxWindow *>(m_messageGauge) } )
      w->Disable();

   if ( outcome == MigrationRun::Outcome_Completed )
   {
      m_messageGauge->SetValue(m_messageGauge->GetRange());
      m_folderGauge->SetValue(m_folderGauge->GetRange());
   }

   m_done = true;
   GetMigrateWizard()->SetRunning(nullptr);
   ShowStatus(run.GetOutcomeText(outcome));
   SetButtonsEnabled(true);
   wxWindow *finish = GetMigrateWizard()->FindWindow(wxID_FORWARD);
   wxCHECK_RET( finish, "no \"Finish\" button?" );
   finish->SetFocus();
}
