/*
 * Builds the program's dialogs in layers: modal display, remembered geometry, constraint-based
 * layout, then settings dialogs with OK, Cancel and Apply. In an options dialog
 * TransferDataToWindow() fills the pages and then suspends the profile, so later edits reach the
 * profile through DoApply() but stay provisional. OK commits them, while Cancel or plain
 * destruction discards them, and listeners hear of applied changes through an options-change
 * event. The choice of configuration source is temporary too: the first source replaced is
 * remembered and put back when the dialog ends. Profile pointers obtained from the dialog's
 * GetProfile() are counted and are released with DecRef().
 */
#include "gui/dialogs/DialogBase.h"

#include "AllConfigSources.h"
#include "Options.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZUI.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxZFrame.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/layout.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstring>
#include <memory>

namespace
{

// help shown when the options dialog has no page selected
const int HELP_OPTIONS_DIALOG = 4120;
// the Help button of the settings dialogs
const int ID_SETTINGS_HELP = 999;

} // anonymous namespace

// Sends a message to the profile's own return address and reports the outcome to the user. The
// result is false without a profile or when the message could not be created, sent or queued. A
// message that is still waiting in the outbox counts as success, so a caller that applies settings
// carries on in that case.
bool SendTestMessage(ZProgressInfo *progress)
{
   // Takes ownership of the progress window, so it is destroyed on every return path, including
   // the early one just below.
   std::unique_ptr<ZProgressInfo> shown(progress);
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_MSG( profile, false, "SendTestMessage() called without a configuration" );

   const wxString to = GetOptionValue(profile, ZOPT_ReturnAddress).GetText();
   bool ok = false;
   if ( std::unique_ptr<SendMessage> msg{SendMessage::Create(profile)} )
   {
      msg->SetSubject(_("Zelmarin Test Message"));
      msg->SetAddresses(to, wxString(), wxString());
      const wxString body = _("If you have received this mail, your Zelmarin configuration "
                              "works.\r\nYou should also try to reply to this mail and "
                              "check that your reply arrives.");
      const wxCharBuffer text = body.mb_str();
      // The converted buffer can hold a null pointer, and strlen() must not see that. The message
      // then goes out with an empty text part of length 0.
      const size_t length = text.data() ? strlen(text.data()) : 0;
      msg->AddPart(MimeType::TEXT, text.data() ? text.data() : "", length, wxString(),
                   "INLINE");
      ok = msg->SendOrQueue(SendMessage::Silent);
   }
   // The progress window has to go before the message boxes below appear, not at the end of the
   // function.
   shown.reset();

   if ( !ok )
   {
      ZDialog_ErrorMessage(_("Sending the test message failed, please recheck your "
                             "configuration settings"), nullptr, _("Error"));
      return false;
   }

   // a queued message goes at once; one still waiting afterwards was not sent
   const bool queued = GetNumericOptionValue(profile, ZOPT_UseOutBox) != 0;
   zApp->SendOutbox();
   unsigned long waiting = 0;
   // CheckOutbox() is asked only when the outbox is in use, and waiting starts at 0, so a direct
   // send falls through to the plain success message.
   if ( queued && zApp->CheckOutbox(&waiting, nullptr) && waiting )
   {
      ZDialog_Message(wxString::Format(_("The test message to %s was queued in the "
                                         "outbox but could not be sent yet."), to),
                      nullptr, _("Testing your configuration"));
      return true;
   }

   ZDialog_Message(_("Sent email message to:\n") + to +
                   _("\n\nPlease check whether it arrives."),
                   nullptr, _("Testing your configuration"), ZMsgBoxName("TestMailSent"));
   return true;
}

// ----------------------------------------------------------------------------
// wxZDialog and wxPDialog
// ----------------------------------------------------------------------------

wxZDialog::wxZDialog(wxWindow *parent, wxWindowID id, const wxString& title,
                     const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
   : wxDialog(parent, id, title, pos, size, style, name)
{
}

int wxZDialog::ShowModal()
{
   // wxDialog::ShowModal() returns only once the dialog is dismissed, so the splash has to be
   // closed before the call.
   CloseSplash();
   return wxDialog::ShowModal();
}

void wxZDialog::EndModal(int retCode)
{
   wxDialog::EndModal(retCode);
}

wxPDialog::wxPDialog(const wxString& configName, wxWindow *parent, const wxString& title,
                     long style)
   : wxZDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style, "dialog"),
     m_configName(configName)
{
   // An empty name turns persistence off: nothing is restored here and the destructor saves
   // nothing.
   if ( m_configName.empty() )
      return;

   int x, y, w, h;
   if ( wxZFrame::RestorePosition(m_configName, &x, &y, &w, &h) )
   {
      SetSize(x, y, w, h);
      m_didRestoreSize = true;
   }
}

wxPDialog::~wxPDialog()
{
   // A cancelled dialog leaves the stored geometry as it was. The window still exists at this
   // point, because the wxDialog base is destroyed only after this body has run.
   if ( !m_configName.empty() && GetReturnCode() != wxID_CANCEL )
      wxZFrame::SavePosition(m_configName, static_cast<wxWindow *>(this));
}

// ----------------------------------------------------------------------------
// wxManuallyLaidOutDialog
// ----------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(wxManuallyLaidOutDialog, wxDialog);

wxManuallyLaidOutDialog::wxManuallyLaidOutDialog(wxWindow *parent, const wxString& title,
                                                 const wxString& configName)
   : wxPDialog(configName, parent, ZDialogTitle(title),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxCLIP_CHILDREN)
{
   // These two sizes are the units of all later layout arithmetic, so they are set before a
   // derived class can create its first button.
   const wxSize sizeBtn = wxButton::GetDefaultSize(this);
   wBtn = sizeBtn.x;
   hBtn = sizeBtn.y;
   SetAutoLayout(true);
   Bind(wxEVT_BUTTON, &wxManuallyLaidOutDialog::OnHelpButton, this, wxID_HELP);
}

void wxManuallyLaidOutDialog::OnHelpButton(wxCommandEvent&)
{
   OnHelp();
}

void wxManuallyLaidOutDialog::OnHelp()
{
   if ( zApp )
      zApp->Help(m_helpId, this);
}

// Bit 1 of flags leaves out the group box, and the function then returns null. Bit 2 leaves out
// Cancel. A helpId of -1 means no Help button and leaves m_helpId untouched.
wxStaticBox *wxManuallyLaidOutDialog::CreateStdButtonsAndBox(const wxString& boxTitle,
                                                            int flags, int helpId)
{
   auto *btnOk = new wxButton(this, wxID_OK, _("OK"));
   btnOk->SetDefault();
   auto *c = new wxLayoutConstraints;
   // With Cancel present, OK takes the second slot from the right. For a 80 pixel wide button OK
   // spans 170 to 90 pixels from the right edge and Cancel 85 to 5, which leaves a gap of 5.
   if ( flags & 2 )
      c->right.SameAs(this, wxRight, 10);
   else
      c->left.SameAs(this, wxRight, -2 * wBtn - 10);
   c->width.Absolute(wBtn);
   c->height.Absolute(hBtn);
   c->bottom.SameAs(this, wxBottom, 5);
   btnOk->SetConstraints(c);

   if ( !(flags & 2) )
   {
      auto *btnCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
      c = new wxLayoutConstraints;
      c->left.SameAs(this, wxRight, -wBtn - 5);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      c->bottom.SameAs(this, wxBottom, 5);
      btnCancel->SetConstraints(c);
   }

   if ( helpId != -1 )
   {
      m_helpId = helpId;
      auto *btnHelp = new wxButton(this, wxID_HELP, _("Help"));
      c = new wxLayoutConstraints;
      c->left.SameAs(this, wxLeft, 5);
      c->width.Absolute(wBtn);
      c->height.Absolute(hBtn);
      c->bottom.SameAs(this, wxBottom, 5);
      btnHelp->SetConstraints(c);
   }

   if ( flags & 1 )
      return nullptr;

   auto *box = new wxStaticBox(this, wxID_ANY, boxTitle, wxDefaultPosition,
                               wxDefaultSize, 0, "groupBox");
   c = new wxLayoutConstraints;
   c->left.SameAs(this, wxLeft, 5);
   c->right.SameAs(this, wxRight, 5);
   c->top.SameAs(this, wxTop, 5);
   c->bottom.SameAs(btnOk, wxTop, 20);
   box->SetConstraints(c);
   return box;
}

void wxManuallyLaidOutDialog::SetDefaultSize(int width, int height,
                                             bool setAsMinimalSizeToo)
{
   // A window that lies on no display yields wxNOT_FOUND, and the first display is used instead.
   const wxRect display = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                       ? 0u : (unsigned)wxDisplay::GetFromWindow(this))
                             .GetGeometry();
   // Keeps the dialog within nine tenths of the screen height: on a 1080 pixel high display a
   // request for 1200 becomes 972. The reduced height is also the one used for the minimum below.
   const int heightMax = display.height * 9 / 10;
   if ( height > heightMax )
      height = heightMax;

   // Geometry the user left behind wins over the default and is only enlarged where it falls
   // short. With a minimum of 600 by 500, a restored client area of 800 by 400 becomes 800 by 500,
   // and the dialog is not centred again.
   if ( WasGeometryRestored() )
   {
      if ( setAsMinimalSizeToo )
      {
         const wxSize size = GetClientSize();
         if ( size.x < width || size.y < height )
            SetClientSize(std::max(size.x, width), std::max(size.y, height));
      }
   }
   else
   {
      SetClientSize(width, height);
      Centre(wxBOTH);
   }

   if ( setAsMinimalSizeToo )
   {
      // The enforced minimum height is capped at 40 button heights, while m_sizeMin keeps the full
      // requested size. With 25 pixel buttons a height of 1200 gives a hint of 1000.
      SetSizeHints(width, std::min(height, 40 * hBtn));
      m_sizeMin = wxSize(width, height);
   }

   Layout();
}

// ----------------------------------------------------------------------------
// wxProfileSettingsEditDialog
// ----------------------------------------------------------------------------

wxProfileSettingsEditDialog::wxProfileSettingsEditDialog(wxWindow *parent,
                                                         const wxString& title,
                                                         const wxString& configName)
   : wxManuallyLaidOutDialog(parent, title, configName)
{
}

wxWindow *wxProfileSettingsEditDialog::CreateControlsBelow(wxPanel *panel)
{
   AllConfigSources *sources = AllConfigSources::Get();
   // With fewer than two sources there is nothing to choose, so no control is made.
   // CreateAllControls() accepts the null result, and RememberProfile() does nothing without the
   // choice control.
   if ( !sources || sources->GetSourceCount() < 2 )
      return nullptr;

   auto *label = new wxStaticText(panel, wxID_ANY, _("&Save changes to:"));
   m_chcSources = new wxChoice(panel, wxID_ANY);
   for ( size_t n = 0; n < sources->GetSourceCount(); n++ )
      m_chcSources->Append(sources->GetSource(n)->GetName());

   Profile *profile = GetProfile();
   // The first entry stays selected when there is no profile or its write source is not in the
   // list. List positions equal source indexes, which OnConfigSourceChange() and RememberProfile()
   // rely on.
   int current = 0;
   if ( profile )
   {
      for ( size_t n = 0; n < sources->GetSourceCount(); n++ )
      {
         if ( sources->GetSource(n) == profile->GetWriteSource() )
            current = (int)n;
      }
      profile->DecRef();
   }
   m_chcSources->SetSelection(current);

   auto *c = new wxLayoutConstraints;
   c->left.SameAs(panel, wxLeft, 5);
   c->centreY.SameAs(m_chcSources, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(label, 5);
   c->right.SameAs(panel, wxRight, 5);
   // The button row occupies the lowest hBtn + 5 pixels of the panel, so this leaves 20 pixels
   // between the choice and the buttons.
   c->bottom.SameAs(panel, wxBottom, hBtn + 25);
   c->height.AsIs();
   m_chcSources->SetConstraints(c);

   m_chcSources->Bind(wxEVT_CHOICE, &wxProfileSettingsEditDialog::OnConfigSourceChange,
                      this);
   return m_chcSources;
}

void wxProfileSettingsEditDialog::OnConfigSourceChange(wxCommandEvent& event)
{
   if ( event.GetEventObject() != m_chcSources )
   {
      event.Skip();
      return;
   }

   Profile *profile = GetProfile();
   if ( !profile )
      return;

   SwitchSource(profile, AllConfigSources::Get()->GetSource(event.GetInt()));
   profile->DecRef();
}

// Only the first switch records the old source. Going from A to B and then to C keeps A in
// m_configOld, so EndModal() returns to the state before the dialog and not to B.
void wxProfileSettingsEditDialog::SwitchSource(Profile *profile, ConfigSource *source)
{
   ConfigSource *old = profile->SetWriteSource(source);
   if ( !m_changedConfigSource )
   {
      m_configOld = old;
      m_changedConfigSource = true;
   }
}

// Applies the source currently shown in the choice control to the given profile. Without a
// profile, a choice control or a valid selection the profile is left alone.
void wxProfileSettingsEditDialog::RememberProfile(Profile *profile)
{
   AllConfigSources *sources = AllConfigSources::Get();
   if ( !profile || !m_chcSources || !sources )
      return;
   const int chosen = m_chcSources->GetSelection();
   if ( chosen == wxNOT_FOUND || size_t(chosen) >= sources->GetSourceCount() )
      return;
   SwitchSource(profile, sources->GetSource(size_t(chosen)));
}

// Puts back the write source that was active before the first switch. Anything meant for the
// chosen source must be written before this runs, which is why OnOK() commits first.
void wxProfileSettingsEditDialog::EndModal(int retCode)
{
   if ( m_changedConfigSource )
   {
      if ( Profile *profile = GetProfile() )
      {
         profile->SetWriteSource(m_configOld);
         profile->DecRef();
      }
      m_changedConfigSource = false;
   }
   wxManuallyLaidOutDialog::EndModal(retCode);
}

// Calls the creation hooks that derived classes supply, so it must run once the derived object is
// constructed: a virtual call made from a base constructor would not reach them.
void wxProfileSettingsEditDialog::CreateAllControls(bool withApply)
{
   auto *panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(this, wxLeft);
   c->right.SameAs(this, wxRight);
   c->top.SameAs(this, wxTop);
   c->bottom.SameAs(this, wxBottom);
   panel->SetConstraints(c);
   panel->SetAutoLayout(true);

   // The controls above and below may be null, and the main control then extends to the panel edge
   // or to the button row. CreateMainControl() must return a window, as its result is used
   // unchecked.
   wxWindow *above = CreateControlsAbove(panel);
   wxWindow *below = CreateControlsBelow(panel);
   wxWindow *main = CreateMainControl(panel);

   c = new wxLayoutConstraints;
   c->left.SameAs(panel, wxLeft, 5);
   c->right.SameAs(panel, wxRight, 5);
   if ( above )
      c->top.Below(above, 10);
   else
      c->top.SameAs(panel, wxTop, 5);
   if ( below )
      c->bottom.Above(below, -10);
   else
      c->bottom.SameAs(panel, wxBottom, hBtn + 20);
   main->SetConstraints(c);

   // Positions a button by the distance of its left edge from the panel's right edge. A distance
   // of 0 selects the left margin instead, which is used for Help.
   auto place = [&](wxButton *btn, int fromRight) {
      auto *bc = new wxLayoutConstraints;
      if ( fromRight )
         bc->left.SameAs(panel, wxRight, -fromRight);
      else
         bc->left.SameAs(panel, wxLeft, 5);
      bc->width.Absolute(wBtn);
      bc->height.Absolute(hBtn);
      bc->bottom.SameAs(panel, wxBottom, 5);
      btn->SetConstraints(bc);
   };

   m_btnHelp = new wxButton(panel, ID_SETTINGS_HELP, _("&Help"));
   place(m_btnHelp, 0);

   // Counts the button slots from the right. With 80 pixel buttons and Apply, the left edges lie
   // 255, 170 and 85 pixels from the right edge; without Apply, OK and Cancel move one slot to the
   // right.
   const int k = withApply ? 3 : 2;
   m_btnOk = new wxButton(panel, wxID_OK, _("OK"));
   m_btnOk->SetDefault();
   place(m_btnOk, k * (wBtn + 5));
   place(new wxButton(panel, wxID_CANCEL, _("Cancel")), (k - 1) * (wBtn + 5));
   if ( withApply )
   {
      m_btnApply = new wxButton(panel, wxID_APPLY, _("&Apply"));
      place(m_btnApply, wBtn + 5);
   }

   // Comes last because it ends in Layout(), which needs the constraints of all the controls
   // above.
   SetDefaultSize(6 * wBtn, 27 * hBtn, true);
}

// ----------------------------------------------------------------------------
// wxOptionsEditDialog
// ----------------------------------------------------------------------------

wxIMPLEMENT_ABSTRACT_CLASS(wxOptionsEditDialog, wxManuallyLaidOutDialog);

wxOptionsEditDialog::wxOptionsEditDialog(wxWindow *parent, const wxString& title,
                                         const wxString& configName)
   : wxProfileSettingsEditDialog(parent, title, configName)
{
   Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, ID_SETTINGS_HELP);
   Bind(wxEVT_BUTTON, &wxOptionsEditDialog::OnOK, this, wxID_OK);
   Bind(wxEVT_BUTTON, &wxOptionsEditDialog::OnApply, this, wxID_APPLY);
   Bind(wxEVT_BUTTON, &wxOptionsEditDialog::OnCancel, this, wxID_CANCEL);
}

wxOptionsEditDialog::~wxOptionsEditDialog()
{
   // a dialog destroyed without OK or Cancel leaves nothing suspended behind
   if ( m_profileForButtons )
   {
      m_profileForButtons->Discard();
      m_profileForButtons->DecRef();
   }
}

wxWindow *wxOptionsEditDialog::CreateMainControl(wxPanel *panel)
{
   CreateNotebook(panel);
   return m_notebook;
}

void wxOptionsEditDialog::SelectPage(int index)
{
   if ( index != -1 && m_notebook )
      m_notebook->SetSelection(index);
}

// Loads every page and then opens the provisional editing phase. A page that fails stops the
// loading, and the profile is then not suspended.
bool wxOptionsEditDialog::TransferDataToWindow()
{
   m_bTransferred = true;
   if ( m_notebook )
   {
      for ( size_t n = 0; n < m_notebook->GetPageCount(); n++ )
      {
         if ( !m_notebook->GetPage(n)->TransferDataToWindow() )
            return false;
      }
   }

   // Filling text controls raises change events that mark the dialog dirty, so the flags are
   // cleared only after all pages are loaded.
   ResetDirty();

   // Guards against a repeated transfer, which would otherwise suspend the profile twice and take
   // a second reference that nobody releases.
   if ( !m_profileForButtons )
   {
      m_profileForButtons = GetProfile();
      if ( m_profileForButtons )
         m_profileForButtons->Suspend();
   }
   return true;
}

bool wxOptionsEditDialog::TransferDataFromWindow()
{
   if ( m_notebook )
   {
      for ( size_t n = 0; n < m_notebook->GetPageCount(); n++ )
      {
         if ( !m_notebook->GetPage(n)->TransferDataFromWindow() )
            return false;
      }
   }
   return true;
}

void wxOptionsEditDialog::SetDirty()
{
   wxProfileSettingsEditDialog::SetDirty();
   EnableButtons(true);
}

void wxOptionsEditDialog::SetDoTest()
{
   SetDirty();
   m_bTest = true;
}

// Dialogs without an Apply button return here, so their OK button is not touched. The test also
// covers change events that arrive before the buttons exist.
void wxOptionsEditDialog::EnableButtons(bool enable)
{
   if ( !m_btnApply )
      return;
   m_btnApply->Enable(enable);
   m_btnOk->Enable(enable);
}

void wxOptionsEditDialog::ResetDirty()
{
   m_hasChanges = false;
   m_bTest = false;
   m_giveRestartWarning = false;
   if ( m_btnApply )
      m_btnApply->Enable(false);
}

void wxOptionsEditDialog::OnHelp()
{
   if ( zApp )
      zApp->Help(HELP_OPTIONS_DIALOG, this);
}

// Returning false vetoes the apply. This runs after the pages have written their values, so the
// test message is sent with the new settings.
bool wxOptionsEditDialog::OnSettingsChange()
{
   if ( m_bTest )
   {
      if ( ZDialog_YesNoDialog(_("Some important program settings were changed.\n\n"
                                 "Would you like to test the new setup (recommended)?"),
                               this, _("Test setup?"), 0,
                               ZMsgBoxName("OptTestAsk")) )
      {
         if ( !SendTestMessage() )
            return false;
      }
      else
      {
         // Declining the test clears the request, so the question does not come back until
         // SetDoTest() is called again.
         m_bTest = false;
      }
   }

   if ( m_giveRestartWarning )
   {
      ZDialog_Message(_("Some of the changes to the program options will\n"
                        "only take effect when the progam will be run the\n"
                        "next time and not during this session."),
                      this, _("Information"), ZMsgBoxName("WarnRestartOpt"));
      m_giveRestartWarning = false;
   }

   return true;
}

void wxOptionsEditDialog::SendOptionsChange()
{
   if ( m_profileForButtons )
      ZEventManager::Send(new ZEventOptionsChangeData(m_profileForButtons, m_lastBtn));
}

// The order matters: values are transferred, then checked, and only then is the dirty flag cleared
// and the event sent. Any failure leaves m_hasChanges set.
bool wxOptionsEditDialog::DoApply()
{
   if ( !TransferDataFromWindow() || !OnSettingsChange() )
      return false;

   m_hasChanges = false;
   if ( m_btnApply )
      m_btnApply->Enable(false);
   SendOptionsChange();
   return true;
}

void wxOptionsEditDialog::OnApply(wxCommandEvent&)
{
   m_lastBtn = ZEventOptionsChangeData::Apply;
   DoApply();
}

void wxOptionsEditDialog::OnOK(wxCommandEvent&)
{
   m_lastBtn = ZEventOptionsChangeData::Ok;
   // DoApply() clears the dirty flag only on success, so changes that remain afterwards mean a
   // page or the test refused them, and the dialog stays open.
   if ( HasChanges() )
   {
      DoApply();
      if ( HasChanges() )
         return;
   }

   // Runs even without new edits, because values from an earlier Apply are still provisional until
   // this commit. The pointer is cleared so that the destructor does not discard or release it
   // again.
   if ( m_profileForButtons )
   {
      m_profileForButtons->Commit();
      m_profileForButtons->DecRef();
      m_profileForButtons = nullptr;
   }
   EndModal(wxID_OK);
}

void wxOptionsEditDialog::OnCancel(wxCommandEvent&)
{
   if ( m_profileForButtons )
      m_profileForButtons->Discard();

   // Listeners have already taken over the applied values, so they need a second event now that
   // Discard() has brought the old ones back. Without a preceding Apply they never saw the
   // changes.
   if ( m_lastBtn == ZEventOptionsChangeData::Apply )
   {
      m_lastBtn = ZEventOptionsChangeData::Cancel;
      SendOptionsChange();
      // everybody re-reads the old values before the dialog goes
      ZEventManager::DispatchPending();
   }

   if ( m_profileForButtons )
   {
      m_profileForButtons->DecRef();
      m_profileForButtons = nullptr;
   }
   EndModal(wxID_CANCEL);
}

// ----------------------------------------------------------------------------
// wxOptionsPageSubdialog
// ----------------------------------------------------------------------------

ProfileHolder::ProfileHolder(Profile *profile)
   : m_profile(profile)
{
   // Holds a reference of its own, which the destructor gives back, so the caller's reference is
   // unaffected.
   if ( m_profile )
      m_profile->IncRef();
}

ProfileHolder::~ProfileHolder()
{
   if ( m_profile )
      m_profile->DecRef();
}

wxOptionsPageSubdialog::wxOptionsPageSubdialog(Profile *profile, wxWindow *parent,
                                               const wxString& label,
                                               const wxString& configName)
   : wxManuallyLaidOutDialog(GetFrame(parent), label, configName),
     ProfileHolder(profile)
{
   // Command events travel from a child control up to its dialog, so one binding per event type
   // covers all controls of that type.
   Bind(wxEVT_CHECKBOX, &wxOptionsPageSubdialog::OnChange, this);
   Bind(wxEVT_RADIOBOX, &wxOptionsPageSubdialog::OnChange, this);
   Bind(wxEVT_TEXT, &wxOptionsPageSubdialog::OnChange, this);
}
