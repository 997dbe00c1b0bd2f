// The composer frame: how it is built and torn down, its header area, menus,
// bars and title, and the factory that makes it.
#include "gui/compose/ComposeView.h"

#include "Address.h"
#include "AdbExpand.h"
#include "MailFolder.h"
#include "Message.h"
#include "MessageEditor.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZAppBase.h"
#include "ZModule.h"
#include "ZModuleListing.h"
#include "ZUI.h"
#include "gui/dialogs/Colour.h"
#include "gui/compose/ComposeRcpt.h"
#include "gui/dialogs/FontFamily.h"
#include "gui/dialogs/IdentCombo.h"
#include "gui/frame/MenuDefs.h"
#include "gui/app/LogBoxes.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/frame/wxIconManager.h"
#include "gui/options/OptionsDialogsExtra.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/regex.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <memory>

namespace
{

std::vector<wxComposeView *> gs_composers;

// the command "Set if this is a &reply..."
const int CMD_IS_REPLY = 256;

// ----------------------------------------------------------------------------
// the small controls of the header area
// ----------------------------------------------------------------------------

class RightAlignedLabel : public wxStaticText
{
public:
   RightAlignedLabel(wxWindow *parent, const wxString& label)
      : wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                     wxALIGN_RIGHT, "staticText") { }
};

class IsReplyButton : public ToggleIconButton
{
public:
   IsReplyButton(wxComposeView *composer, wxWindow *parent)
      : ToggleIconButton(composer, parent, "tb_mail_reply", "tb_mail_new",
                         _("This is a reply to another message"),
                         _("This is a start of new thread"))
   {
      // the headers are filled after the window is built
      Bind(wxEVT_IDLE, &IsReplyButton::OnFirstIdle, this);
   }

   // as "Set if this is a reply...": the reply headers dialog, then the state
   void DoToggle() override { m_composer->OnMenuCommand(CMD_IS_REPLY); }
   bool IsOn() const override { return m_composer->IsReply(); }

private:
   void OnFirstIdle(wxIdleEvent& event)
   {
      Unbind(wxEVT_IDLE, &IsReplyButton::OnFirstIdle, this);
      Update();
      event.Skip();
   }
};

class PGPSignButton : public ToggleIconButton
{
public:
   PGPSignButton(wxComposeView *composer, wxWindow *parent)
      : ToggleIconButton(composer, parent, "pgp_sign", "pgp_nosign",
                         _("Message will be cryptographically signed.\n\n"
                           "You will need access to the private key to be used "
                           "for message signing."),
                         _("Message will not be signed")) { }

   void DoToggle() override { m_composer->TogglePGPSigning(); }
   bool IsOn() const override { return m_composer->IsPGPSigningOn(); }
};

// ----------------------------------------------------------------------------
// the factory
// ----------------------------------------------------------------------------

Composer *CreateComposeView(Profile *profile, const MailFolder::Params& params,
                            wxComposeView::Mode mode, wxComposeView::MessageKind kind,
                            bool fromClipboard)
{
   wxWindow *parent = zApp ? zApp->GetTopLevelFrame() : nullptr;
   wxComposeView *cv = new wxComposeView("ComposeViewNews", mode, kind, parent);
   cv->SetTemplate(params.templateName);
   cv->UpdateTitle();
   cv->Create(parent, profile, fromClipboard);
   if ( !cv->GetEditor() )
   {
      // without an editor nothing could be written: the window goes
      cv->Destroy();
      return nullptr;
   }
   return cv;
}

class ComposeViewFactory : public ComposerFactory
{
public:
   Composer *CreateNewMessage(const MailFolder::Params& params, Profile *profile) override
   {
      Composer *cv = CreateComposeView(profile, params, wxComposeView::Mode_Mail,
                                       wxComposeView::Message_New, true);
      wxCHECK_MSG( cv, nullptr, "failed to create composer for a new message" );
      cv->SetInitialFocus();
      return cv;
   }

   Composer *CreateNewArticle(const MailFolder::Params& params, Profile *profile) override
   {
      Composer *cv = CreateComposeView(profile, params, wxComposeView::Mode_News,
                                       wxComposeView::Message_New, true);
      wxCHECK_MSG( cv, nullptr, "failed to create composer for a new article" );
      cv->SetInitialFocus();
      return cv;
   }

   Composer *CreateReplyMessage(const MailFolder::Params& params, Profile *profile,
                                Message *original) override
   {
      return WithOriginal(CreateComposeView(profile, params, wxComposeView::Mode_Mail,
                                            wxComposeView::Message_Reply, false),
                          original, "failed to create composer for a reply message");
   }

   Composer *CreateFollowUpArticle(const MailFolder::Params& params, Profile *profile,
                                   Message *original) override
   {
      return WithOriginal(CreateComposeView(profile, params, wxComposeView::Mode_News,
                                            wxComposeView::Message_Reply, false),
                          original, "failed to create composer for a followup article");
   }

   Composer *CreateFwdMessage(const MailFolder::Params& params, Profile *profile,
                              Message *original) override
   {
      return WithOriginal(CreateComposeView(profile, params, wxComposeView::Mode_Mail,
                                            wxComposeView::Message_Forward, false),
                          original, "failed to create composer for a forward message");
   }

   Composer *CheckForExistingReply(Message *original) override
   {
      wxCHECK_MSG( original, nullptr, "original message is NULL" );

      wxComposeView *found = nullptr;
      for ( wxComposeView *cv : gs_composers )
      {
         if ( cv->IsReplyTo(original) )
         {
            found = cv;
            break;
         }
      }
      if ( !found )
         return nullptr;

      if ( !ZDialog_YesNoDialog(_("There is already an existing composer window for this\n"
                                  "message, do you want to reuse it?"),
                                found, _("Please choose"), ZDlg_CheckBoxTicked,
                                ZMsgBoxName(M_MSGBOX_OPEN_ANOTHER_COMPOSER)) )
         return nullptr;

      found->Raise();
      return found;
   }

   void RestoreAll() override { ComposeView_RestoreAll(); }
   int SaveAll() override { return ComposeView_SaveAll(); }
   Composer *EditMessage(Profile *profile, Message *message) override
   {
      return ComposeView_EditMessage(profile, message, false);
   }

private:
   static Composer *WithOriginal(Composer *cv, Message *original, const char *failure)
   {
      wxCHECK_MSG( cv, nullptr, failure );
      static_cast<wxComposeView *>(cv)->SetOriginal(original);
      return cv;
   }
};

ComposeViewFactory gs_factory;

} // anonymous namespace

wxComposeView *ComposeView_CreateForEdit(Profile *profile, bool news)
{
   Composer *cv = CreateComposeView(profile, MailFolder::Params(),
                                    news ? wxComposeView::Mode_News : wxComposeView::Mode_Mail,
                                    wxComposeView::Message_New, false);
   wxCHECK_MSG( cv, nullptr, "failed to create composer for a stored message" );
   cv->SetInitialFocus();
   return dynamic_cast<wxComposeView *>(cv);
}

// ----------------------------------------------------------------------------
// services
// ----------------------------------------------------------------------------

void ComposeView_InstallServices()
{
   ZModule_SetBuiltinCreateFunc("BareBonesEditor", &BareBonesEditor_Create);
   ZModule_SetBuiltinCreateFunc("LayoutEditor", &LayoutEditor_Create);
   if ( !Composer_GetFactory() )
      Composer_SetFactory(&gs_factory);
}

void ComposeView_RemoveServices()
{
   // a message half sent is not cut off at the exit
   wxComposeView::WaitForSendThreads(30000);
   if ( Composer_GetFactory() == &gs_factory )
      Composer_SetFactory(nullptr);
}

// ----------------------------------------------------------------------------
// ComposerOptions
// ----------------------------------------------------------------------------

void ComposerOptions::Read(Profile *profile)
{
   wxCHECK_RET( profile, "NULL profile in Composer::Options::Read" );

   m_fontDesc = GetOptionValue(profile, ZOPT_CViewFontDesc).GetText();
   m_fontFamily = GetFontFamilyFromProfile(profile, ZOPT_CViewFont);
   m_fontSize = GetNumericOptionValue(profile, ZOPT_CViewFontSize);
   ReadColour(&m_fg, profile, ZOPT_CViewFGColour);
   ReadColour(&m_bg, profile, ZOPT_CViewBGColout);
   m_signWithPGP = GetNumericOptionValue(profile, ZOPT_SignWithPGP) != 0;
   m_signWithPGPAs = GetOptionValue(profile, ZOPT_SignWithPGPAs).GetText();
}

wxFont ComposerOptions::GetFont() const
{
   return CreateFontFromDesc(m_fontDesc, m_fontSize > 0 ? m_fontSize : -1,
                             m_fontFamily != -1 ? static_cast<wxFontFamily>(m_fontFamily)
                                                : wxFONTFAMILY_DEFAULT);
}

// ----------------------------------------------------------------------------
// small controls
// ----------------------------------------------------------------------------

wxSubjectTextCtrl::wxSubjectTextCtrl(wxComposeView *composer, wxWindow *parent)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                wxTE_PROCESS_ENTER, wxDefaultValidator, "text"),
     m_composer(composer)
{
   Bind(wxEVT_TEXT, [this](wxCommandEvent& event)
   {
      m_composer->UpdateTitle();
      event.Skip();
   });
   Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&)
   {
      if ( MessageEditor *editor = m_composer->GetEditor() )
         editor->SetFocus();
   });
}

ToggleIconButton::ToggleIconButton(wxComposeView *composer, wxWindow *parent,
                                   const wxString& iconOn, const wxString& iconOff,
                                   const wxString& tipOn, const wxString& tipOff)
   : wxBitmapButton(parent, wxID_ANY, IconButton::GetIconBitmap(iconOff),
                    wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                    wxDefaultValidator, "button"),
     m_composer(composer),
     m_iconOn(iconOn), m_iconOff(iconOff), m_tipOn(tipOn), m_tipOff(tipOff)
{
   SetToolTip(tipOff);
   Bind(wxEVT_BUTTON, &ToggleIconButton::OnClick, this);
}

void ToggleIconButton::Update()
{
   UpdateState();
   Refresh();
}

void ToggleIconButton::UpdateState()
{
   m_shownOn = IsOn();
   SetBitmap(IconButton::GetIconBitmap(m_shownOn ? m_iconOn : m_iconOff));
   SetToolTip(m_shownOn ? m_tipOn : m_tipOff);
}

void ToggleIconButton::OnClick(wxCommandEvent&)
{
   DoToggle();
   if ( IsOn() != m_shownOn )
      Update();
}

// ----------------------------------------------------------------------------
// construction and destruction
// ----------------------------------------------------------------------------

const std::vector<wxComposeView *>& wxComposeView::GetAll()
{
   return gs_composers;
}

wxComposeView::wxComposeView(const wxString& name, Mode mode, MessageKind kind,
                             wxWindow *parent)
   : wxZFrame(name, parent, FirstStartSize()), m_mode(mode), m_kind(kind)
{
   if ( wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr )
      SetIcon(icons->GetIcon("ComposeFrame"));

   static unsigned long s_lastSerial = 0;
   m_serial = ++s_lastSerial;
   gs_composers.push_back(this);
}

wxComposeView::~wxComposeView()
{
   ReleaseExtEditor();

   // a message given to the sending thread is the thread's
   delete m_msgBeingSent;
   m_msgBeingSent = nullptr;

   // the rows only know their windows, which go with the frame
   delete m_rcptMain;
   m_rcptMain = nullptr;
   for ( wxRcptExtraControl *row : m_rcptExtra )
      delete row;
   m_rcptExtra.clear();

   SafeDecRef(m_profile);
   m_profile = nullptr;

   delete m_editor;
   m_editor = nullptr;

   SafeDecRef(m_original);
   m_original = nullptr;

   SafeDecRef(m_draft);
   m_draft = nullptr;

   gs_composers.erase(std::remove(gs_composers.begin(), gs_composers.end(), this),
                      gs_composers.end());

   if ( !m_autoSaveFileName.empty() && wxFileName::FileExists(m_autoSaveFileName) )
   {
      if ( !wxRemoveFile(m_autoSaveFileName) )
         wxLogSysError(_("Failed to remove stale composer autosave file '%s'"),
                       m_autoSaveFileName);
   }
}

void wxComposeView::Create(wxWindow * /* parent */, Profile *profile, bool fromClipboard)
{
   // a profile of its own: the identity chosen here stays here
   Profile *base = profile ? profile : zApp ? zApp->GetProfile() : nullptr;
   m_profile = base ? Profile::CreateTempProfile(base) : nullptr;
   wxCHECK_RET( m_profile, "no profile for the composer" );

   const wxString ident = GetOptionValue(zApp ? zApp->GetProfile() : base,
                                         ZOPT_Identity).GetText();
   if ( !ident.empty() )
      m_profile->SetIdentity(ident);
   else
      m_profile->ClearIdentity();

   m_options.Read(m_profile);

   CreateMenu();
   InitToolAndStatusBars();
   InstallCommandHandlers();

   m_splitter = new wxPSplitterWindow("ComposeSplit", this, wxID_ANY,
                                      wxDefaultPosition, wxDefaultSize,
                                      wxSP_3D | wxSP_LIVE_UPDATE);
   m_panel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
   wxSizer *sizer = CreateHeaderFields();
   m_panel->SetSizer(sizer);
   sizer->Fit(m_panel);

   CreateEditor();

   const int height = m_panel->GetSize().y;
   if ( m_editor )
   {
      m_splitter->SplitHorizontally(m_panel, m_editor->GetWindow(), height);
      m_splitter->SetMinimumPaneSize(height);
   }
   else
   {
      m_splitter->Initialize(m_panel);
   }

   // a text of a few lines at least below the header rows
   const wxSize client = GetClientSize();
   const int wanted = height + 200;
   if ( client.y < wanted )
      SetClientSize(client.x, wanted);

   Layout();
   ShowInInitialState();

   SetDefaultFrom();

   if ( GetNumericOptionValue(m_profile, ZOPT_KeepCopies) )
      AddFcc(GetOptionValue(m_profile, ZOPT_SentMailFolder).GetText());
   AddBcc(GetOptionValue(m_profile, ZOPT_ComposeBccDefault).GetText());
   AddCc(GetOptionValue(m_profile, ZOPT_ComposeCcDefault).GetText());

   if ( m_kind == Message_New )
   {
      AddTo(GetOptionValue(m_profile, ZOPT_ComposeToDefault).GetText());

      // only a window the user opens for a new text looks: a reopened draft or
      // a restored composer would gain whatever the clipboard holds
      if ( fromClipboard )
      {
         const wxString address = GetAddressFromClipboard();
         if ( !address.empty() )
         {
            wxTextCtrl *text = m_rcptMain ? m_rcptMain->GetText() : nullptr;
            wxCHECK_RET( text, "must have the main recipient text control" );
            text->SetValue(address);
            text->SelectAll();
         }
      }
   }
}

void wxComposeView::CreateEditor()
{
   wxCHECK_RET( !m_editor, "creating the editor twice?" );

   ZModuleListing *listing = ZModule::ListAvailableModules("MessageEditor");
   if ( !listing || listing->Count() == 0 )
   {
      wxLogError(_("No message editor plugins found. You will have to use an "
                   "external editor to compose the messages."));
      if ( listing )
         listing->DecRef();
      return;
   }

   // an editor the user switched off is not loaded: the listing leaves it out
   const wxString def = "BareBonesEditor";
   bool listed = false;
   for ( size_t n = 0; n < listing->Count() && !listed; n++ )
      listed = listing->GetEntry(n)->GetName() == def;
   ZModule *module = listed ? ZModule::LoadModule(def) : nullptr;
   if ( !module )
   {
      const wxString first = listing->GetEntry(0)->GetName();
      if ( first != def )
      {
         wxLogWarning(_("Failed to load the configured message editor '%s'.\n\n"
                        "Reverting to the default message editor."), def);
         module = ZModule::LoadModule(first);
      }
      if ( !module )
         wxLogError(_("Failed to load the default message editor '%s'.\n\n"
                      "Builtin message editing will not work!"), first);
   }

   if ( module )
   {
      if ( MessageEditorFactory *factory = dynamic_cast<MessageEditorFactory *>(module) )
         m_editor = factory->CreateEditor();
      else
         wxLogError(_("Failed to load the default message editor '%s'.\n\n"
                      "Builtin message editing will not work!"), module->GetName());
      module->DecRef();
   }
   listing->DecRef();

   if ( m_editor )
      m_editor->Create(this, m_splitter);
}

void wxComposeView::CreateMenu()
{
   AddFileMenu();
   AddEditMenu();
   AppendMenuFromTable(GetMenuBar(), 238, 258, _("&Compose"));
   AddLanguageMenu();
   AddViewMenu();
   AddHelpMenu();

   wxMenuBar *bar = GetMenuBar();
   if ( bar->FindItem(162) )
      bar->Enable(162, false);

   if ( ZModule *calendar = ZModule::GetProvider("Calendar") )
   {
      calendar->DecRef();
   }
   else
   {
      // no such module ships: said in the log only, a box at every new
      // composer would tell the user nothing they can act on
      wxLogMessage(_("No modules implementing \"%s\" interface found."), "Calendar");
      wxMenu *menu = nullptr;
      if ( wxMenuItem *item = bar->FindItem(245, &menu) )
         if ( menu )
            menu->Destroy(item);
   }
}

wxSizer *wxComposeView::CreateHeaderFields()
{
   wxBoxSizer *sizerTop = new wxBoxSizer(wxVERTICAL);
   wxWindow *parent = m_panel;

   wxStaticText *labelFrom = nullptr;
   if ( GetNumericOptionValue(m_profile, ZOPT_ComposeShowFrom) )
   {
      wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
      labelFrom = new RightAlignedLabel(parent, _("&From:"));
      row->Add(labelFrom, 0, wxALIGN_CENTRE_VERTICAL);
      m_txtFrom = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "text");
      row->Add(m_txtFrom, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);
      if ( wxWindow *ident = CreateIdentCombo(parent) )
         row->Add(ident, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);
      m_btnPGPSign = new PGPSignButton(this, parent);
      m_btnPGPSign->Update();
      row->Add(m_btnPGPSign, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);
      sizerTop->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
      SetTextAppearance(m_txtFrom);
   }

   m_rcptMain = new wxRcptMainControl(this);
   sizerTop->Add(m_rcptMain->CreateControls(parent), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

   wxScrolledWindow *panel = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition,
                                                  wxDefaultSize, wxVSCROLL, "rcptPanel");
   panel->SetScrollRate(0, 10);
   m_panelRecipients = panel;
   m_sizerRcpts = new wxBoxSizer(wxVERTICAL);
   panel->SetSizer(m_sizerRcpts);
   CreatePlaceHolder();
   panel->SetMinSize(wxSize(-1, 80));
   sizerTop->Add(panel, 1, wxEXPAND | wxALL, 5);

   wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
   wxStaticText *labelSubject = new RightAlignedLabel(parent, _("&Subject:"));
   row->Add(labelSubject, 0, wxALIGN_CENTRE_VERTICAL);
   m_txtSubject = new wxSubjectTextCtrl(this, parent);
   row->Add(m_txtSubject, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);
   SetTextAppearance(m_txtSubject);
   m_btnIsReply = new IsReplyButton(this, parent);
   m_btnIsReply->Update();
   row->Add(m_btnIsReply, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);
   sizerTop->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

   // the labels line up with the main row's type choice
   const int width = m_rcptMain->GetChoice()->GetBestSize().x;
   labelSubject->SetMinSize(wxSize(width, -1));
   if ( labelFrom )
      labelFrom->SetMinSize(wxSize(width, -1));

   m_txtSubject->MoveAfterInTabOrder(m_rcptMain->GetText());

   return sizerTop;
}

void wxComposeView::DoCreateToolBar()
{
   CreateZToolbar(this, WXFRAME_COMPOSE);
}

void wxComposeView::DoCreateStatusBar()
{
   wxStatusBar *bar = CreateStatusBar(2, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
   static const int widths[] = { -1, 90 };
   bar->SetStatusWidths(2, widths);
}

// ----------------------------------------------------------------------------
// title and appearance
// ----------------------------------------------------------------------------

void wxComposeView::UpdateTitle()
{
   wxString title = _("Composer");
   const wxString subject = GetSubject();
   if ( !subject.empty() )
      title << " - " << subject;
   if ( m_extEditorRunning )
      title += _(" (frozen: external editor running)");
   SetTitle(title);
}

void wxComposeView::SetTextAppearance(wxTextCtrl *text)
{
   wxCHECK_RET( text, "NULL text in wxComposeView::SetTextAppearance" );

   if ( !GetNumericOptionValue(m_profile, ZOPT_CViewColourHeaders) )
      return;

   text->SetForegroundColour(m_options.m_fg);
   text->SetBackgroundColour(m_options.m_bg);
   const wxFont font = m_options.GetFont();
   if ( font.IsOk() )
      text->SetFont(font);
   if ( wxSizer *sizer = text->GetContainingSizer() )
      sizer->SetItemMinSize(text, text->GetBestSize());
}

void wxComposeView::ShowStatus(const wxString& text)
{
   if ( wxStatusBar *bar = GetStatusBar() )
      bar->SetStatusText(text, 0);
   wxLogTrace("send", "%s", text);
}

void wxComposeView::EnableEditing(bool enable)
{
   if ( wxStatusBar *bar = GetStatusBar() )
      bar->SetStatusText(enable ? wxString() : wxString(_("RO")), 1);
   if ( m_editor )
      m_editor->Enable(enable);
}

// ----------------------------------------------------------------------------
// Composer
// ----------------------------------------------------------------------------

wxString wxComposeView::GetSubject() const
{
   return m_txtSubject ? m_txtSubject->GetValue() : wxString();
}

void wxComposeView::SetSubject(const wxString& subject)
{
   if ( m_txtSubject )
      m_txtSubject->SetValue(subject);
}

void wxComposeView::SetFrom(const wxString& from)
{
   m_from = from;
   if ( m_txtFrom )
      m_txtFrom->SetValue(from);
}

void wxComposeView::SetDefaultFrom()
{
   if ( m_txtFrom )
      SetFrom(Address::GetSenderAddress(m_profile));
}

wxString wxComposeView::GetFrom() const
{
   return m_txtFrom ? m_txtFrom->GetValue() : m_from;
}

void wxComposeView::GetRecipientsArray(RecipientType type, wxArrayString& list) const
{
   list.clear();
   if ( m_rcptMain && m_rcptMain->GetType() == type && !m_rcptMain->GetValue().empty() )
      list.push_back(m_rcptMain->GetValue());
   for ( const wxRcptExtraControl *row : m_rcptExtra )
   {
      if ( row->GetType() == type && !row->GetValue().empty() )
         list.push_back(row->GetValue());
   }
}

wxString wxComposeView::GetRecipients(RecipientType type) const
{
   wxArrayString list;
   GetRecipientsArray(type, list);
   wxString result;
   for ( const wxString& s : list )
   {
      if ( !result.empty() )
         result += ", ";
      result += s;
   }
   return result;
}

void wxComposeView::AddRecipients(const wxString& addresses, RecipientType type, bool expand)
{
   if ( addresses.empty() )
      return;

   if ( type == Recipient_Max )
      type = m_rcptTypeDefault;

   if ( type == Recipient_Newsgroup )
   {
      wxStringTokenizer tk(addresses, ",; \t", wxTOKEN_STRTOK);
      while ( tk.HasMoreTokens() )
         AddRecipient(tk.GetNextToken(), type);
      return;
   }

   if ( type == Recipient_Fcc && addresses == "none" )
   {
      for ( wxRcptExtraControl *row : m_rcptExtra )
         if ( row->GetType() == Recipient_Fcc )
            row->SetType(Recipient_None);
      return;
   }

   wxString address = addresses;
   if ( expand && type != Recipient_Fcc )
   {
      wxString subject;
      AdbExpandSingleAddress(&address, &subject, m_profile, this);
      if ( !subject.empty() )
         SetSubject(subject);
   }

   AddRecipient(address, type);
}

void wxComposeView::SetInitialFocus()
{
   for ( const wxRcptExtraControl *row : m_rcptExtra )
   {
      const RecipientType type = row->GetType();
      if ( type == Recipient_To || type == Recipient_Newsgroup )
      {
         if ( GetSubject().empty() )
            m_txtSubject->SetFocus();
         else if ( m_editor )
            m_editor->SetFocus();
         return;
      }
   }

   if ( m_rcptMain && m_rcptMain->GetText() )
      m_rcptMain->GetText()->SetFocus();
}

void wxComposeView::InsertText(const wxString& text)
{
   if ( m_editor && !text.empty() )
   {
      m_editor->InsertText(text, MessageEditor::Insert_Append);
      // text a caller adds must survive the template's second expansion
      if ( !m_expandingTemplate )
         m_templateUntouched = false;
   }
}

void wxComposeView::MoveCursorTo(int x, int y)
{
   if ( m_editor )
      m_editor->MoveCursorTo(x, y);
}

void wxComposeView::MoveCursorBy(int dx, int dy)
{
   if ( !m_editor )
      return;

   // the template's text was appended, so the insertion point is its end: the
   // cursor mark counts from where the text began
   if ( m_expandingTemplate )
      m_editor->MoveCursorTo(dy ? dx : m_templateX + dx, m_templateY + dy);
   else
      m_editor->MoveCursorBy(dx, dy);
}

void wxComposeView::ResetDirty()
{
   if ( m_editor )
      m_editor->ResetDirty();
   if ( m_txtSubject )
      m_txtSubject->DiscardEdits();
   if ( m_txtFrom )
      m_txtFrom->DiscardEdits();
   if ( m_rcptMain && m_rcptMain->GetText() )
      m_rcptMain->GetText()->DiscardEdits();
   m_isModified = false;
}

bool wxComposeView::IsReplyTo(const Message *message) const
{
   if ( !m_original || !message || m_original->GetUId() != message->GetUId() )
      return false;

   MailFolder *mf1 = m_original->GetFolder(), *mf2 = message->GetFolder();
   wxCHECK_MSG( mf1 && mf2, false, "messages without mail folder?" );

   return mf1->GetName() == mf2->GetName();
}

// ----------------------------------------------------------------------------
// recipient rows
// ----------------------------------------------------------------------------

void wxComposeView::AddRecipient(const wxString& address, RecipientType type)
{
   wxCHECK_RET( !address.empty() && type != Recipient_Max,
                "invalid parameter in AddRecipient()" );

   // the new address is compared with every row: parsed once
   const AddressComparer same(address);
   for ( wxRcptExtraControl *row : m_rcptExtra )
   {
      if ( !same.Matches(row->GetValue()) )
         continue;

      const RecipientType old = row->GetType();
      if ( old == type )
      {
         ShowStatus(wxString::Format(_("Address '%s' is already in the recipients list, "
                                       "not added."), address));
      }
      else if ( old > type )
      {
         row->SetType(type);
         ShowStatus(wxString::Format(_("Address '%s' was already in the recipients list "
                                       "with a different type, just changed the type."),
                                     address));
      }
      else
      {
         ShowStatus(wxString::Format(_("Address '%s' was already in the recipients list "
                                       "with a different type, not added."), address));
      }
      return;
   }

   AddRecipientControl(address, type);
}

void wxComposeView::AddRecipientControl(const wxString& address, RecipientType type)
{
   if ( m_rcptExtra.empty() )
      DeletePlaceHolder();

   // many rows added in a row repaint once, at the next idle time
   if ( m_numNewRcpts == 0 && !m_frozen )
   {
      Freeze();
      m_frozen = true;
      Bind(wxEVT_IDLE, &wxComposeView::OnIdle, this);
   }

   wxRcptExtraControl *row = new wxRcptExtraControl(this);
   wxSizer *sizer = row->CreateControls(m_panelRecipients);
   row->InitControls(address, type);

   m_rcptExtra.insert(m_rcptExtra.begin(), row);
   m_sizerRcpts->Insert(0, sizer, 0, wxEXPAND);
   m_sizerRcpts->Hide(sizer);

   m_numNewRcpts++;
   for ( size_t n = 1; n < m_rcptExtra.size(); n++ )
      m_rcptExtra[n]->IncIndex();
}

void wxComposeView::RemoveRecipientControl(size_t index)
{
   wxCHECK_RET( index < m_rcptExtra.size(), "no such recipient row" );

   wxRcptExtraControl *row = m_rcptExtra[index];
   // the row sizer goes; the row's windows go with the row
   m_sizerRcpts->Remove(row->GetRowSizer());
   delete row;
   m_rcptExtra.erase(m_rcptExtra.begin() + index);
   if ( m_numNewRcpts > index )
      m_numNewRcpts--;
   for ( size_t n = index; n < m_rcptExtra.size(); n++ )
      m_rcptExtra[n]->DecIndex();

   if ( m_rcptExtra.empty() )
      CreatePlaceHolder();

   m_sizerRcpts->Layout();
   m_panelRecipients->FitInside();
   FitRecipientRows();
}

void wxComposeView::FitRecipientRows()
{
   if ( !m_panelRecipients || !m_panel || !m_panel->GetSizer() )
      return;

   // the rows are shown whole up to a third of the window, then they scroll
   const int rows = m_sizerRcpts->CalcMin().y;
   const int limit = std::max(80, GetClientSize().y / 3);
   const int height = std::min(std::max(rows, 80), limit);
   if ( m_panelRecipients->GetMinSize().y == height )
      return;

   m_panelRecipients->SetMinSize(wxSize(-1, height));
   m_panel->Layout();
   if ( m_splitter && m_splitter->IsSplit() )
   {
      const int header = m_panel->GetSizer()->CalcMin().y;
      m_splitter->SetMinimumPaneSize(std::min(m_splitter->GetMinimumPaneSize(), header));
      m_splitter->SetWantedPosition(header);
   }
   m_panelRecipients->FitInside();
}

void wxComposeView::CreatePlaceHolder()
{
   wxCHECK_RET( m_sizerRcpts && m_rcptExtra.empty() && !m_placeHolder,
                "can't or shouldn't create the place holder now!" );

   m_sizerRcpts->AddStretchSpacer();
   m_placeHolder = new wxStaticText(m_panelRecipients, wxID_ANY, _("No more recipients"),
                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE,
                                    "staticText");
   m_sizerRcpts->Add(m_placeHolder, 0, wxALIGN_CENTRE | wxALL, 5);
   m_sizerRcpts->AddStretchSpacer();
}

void wxComposeView::DeletePlaceHolder()
{
   wxCHECK_RET( m_sizerRcpts && m_rcptExtra.empty() && m_placeHolder,
                "can't or shouldn't delete the place holder now!" );

   // the spacer, the label and the spacer are all the sizer holds now
   for ( int n = 0; n < 3 && m_sizerRcpts->GetItemCount(); n++ )
      m_sizerRcpts->Detach(0);
   m_placeHolder->Destroy();
   m_placeHolder = nullptr;
}

void wxComposeView::OnIdle(wxIdleEvent& event)
{
   if ( m_numNewRcpts )
   {
      for ( size_t n = 0; n < m_numNewRcpts && n < m_rcptExtra.size(); n++ )
         m_sizerRcpts->Show(m_rcptExtra[n]->GetRowSizer());
      m_sizerRcpts->Layout();
      m_panelRecipients->FitInside();
      m_numNewRcpts = 0;
      FitRecipientRows();
   }

   if ( m_frozen )
   {
      m_frozen = false;
      Thaw();
      Unbind(wxEVT_IDLE, &wxComposeView::OnIdle, this);
   }

   event.Skip();
}

// ----------------------------------------------------------------------------
// files and the clipboard
// ----------------------------------------------------------------------------

wxString GuessMimeTypeFromExtension(const wxString& filename)
{
   const wxString ext = wxFileName(filename).GetExt();
   if ( !ext.empty() && zApp )
   {
      std::unique_ptr<wxFileType> ft(zApp->GetMimeManager().GetFileTypeFromExtension(ext));
      wxString type;
      if ( ft && ft->GetMimeType(&type) && !type.empty() )
         return type;
   }
   return "APPLICATION/OCTET-STREAM";
}

wxString GuessMimeTypeFromFile(const wxString& filename)
{
   const wxString binary = "APPLICATION/OCTET-STREAM";
   const wxString byName = GuessMimeTypeFromExtension(filename);
   if ( byName != binary )
      return byName;

   wxFFile file;
   if ( !wxFileName::FileExists(filename) )
      return binary;
   {
      wxLogNull noLog;
      if ( !file.Open(filename, "rb") )
         return binary;
   }

   unsigned char buf[256];
   const size_t count = file.Read(buf, sizeof(buf));
   if ( count == 0 || count == static_cast<size_t>(-1) )
      return binary;

   bool lineEnd = false;
   for ( size_t n = 0; n < count; n++ )
   {
      const unsigned char c = buf[n];
      if ( c == '\t' )
         continue;
      if ( c == '\r' || c == '\n' )
         lineEnd = true;
      else if ( c < 32 || c == 127 )
         return binary;
   }

   return lineEnd ? wxString("TEXT/PLAIN") : binary;
}

bool IsClipboardAddress(const wxString& text)
{
   static const wxRegEx re(
      "^(([^ ]+ ){1,4}<[a-z0-9._%+-]+@([a-z0-9-]{2,}\\.)+[a-z]{2,3}>"
      "|<[a-z0-9._%+-]+@([a-z0-9-]{2,}\\.)+[a-z]{2,3}>"
      "|[a-z0-9._%+-]+@([a-z0-9-]{2,}\\.)+[a-z]{2,3})$",
      wxRE_EXTENDED | wxRE_ICASE);
   return re.IsValid() && re.Matches(text);
}

wxString GetAddressFromClipboard()
{
   wxClipboardLocker lock;
   if ( !lock )
      return wxString();

   if ( !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) )
      return wxString();

   wxTextDataObject data;
   if ( !wxTheClipboard->GetData(data) )
      return wxString();

   const wxString text = data.GetText();
   return IsClipboardAddress(text) ? text : wxString();
}
