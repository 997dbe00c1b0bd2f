// The wizard base: pages made on first request and found by id, a confirmed
// cancel, and the common layout of a page.
#include "gui/dialogs/ZWizard.h"

#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "gui/frame/wxIconManager.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

wxBitmap WizardBitmap(const wxBitmap& given)
{
   if ( given.IsOk() )
      return given;
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   return icons ? icons->GetBitmap("install_welcome") : wxNullBitmap;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// ZWizard
// ----------------------------------------------------------------------------

ZWizard::ZWizard(int numPages, const wxString& title, const wxBitmap& bitmap,
                 wxWindow *parent, long style)
   : wxWizard(parent, wxID_ANY, title, WizardBitmap(bitmap), wxDefaultPosition, style),
     m_numPages(numPages), m_pages(numPages > 0 ? size_t(numPages) : 0u, nullptr)
{
   // the toolkit centres a wizard on the screen: it opens over its window
   Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
      event.Skip();
      if ( GetParent() )
         CentreOnParent();
   });
}

ZWizardPage *ZWizard::GetPageById(int id)
{
   // the ends of the route: no page there, and nothing wrong
   if ( id == -1 || id == m_numPages )
      return nullptr;

   wxCHECK_MSG( id >= 0 && id < m_numPages, nullptr, "page index out of range" );

   ZWizardPage *& page = m_pages[size_t(id - GetFirstPageId())];
   if ( !page )
      page = CreatePage(id);
   return page;
}

bool ZWizard::Run()
{
   ZWizardPage *first = GetPageById(GetFirstPageId());
   if ( !first )
      return false;

   GetPageAreaSizer()->Add(first, 0, 0, 0);
   return RunWizard(first);
}

// ----------------------------------------------------------------------------
// ZWizardPage
// ----------------------------------------------------------------------------

ZWizardPage::ZWizardPage(ZWizard *wizard, int id)
   : wxWizardPage(wizard), m_id(id), m_wizard(wizard)
{
   Bind(wxEVT_WIZARD_CANCEL, &ZWizardPage::OnWizardCancel, this);
}

wxWizardPage *ZWizardPage::GetPrev() const
{
   return m_wizard->GetPageById(GetPreviousPageId());
}

wxWizardPage *ZWizardPage::GetNext() const
{
   return m_wizard->GetPageById(GetNextPageId());
}

int ZWizardPage::GetNextPageId() const
{
   return m_id < m_wizard->GetLastPageId() ? m_id + 1 : m_wizard->GetLastPageId();
}

int ZWizardPage::GetPreviousPageId() const
{
   return m_id > m_wizard->GetFirstPageId() ? m_id - 1 : m_wizard->GetFirstPageId();
}

void ZWizardPage::OnWizardCancel(wxWizardEvent& event)
{
   if ( !ZDialog_YesNoDialog(_("Do you really want to abort the wizard?"), nullptr,
                             _("Please choose")) )
      event.Veto();
   else
      m_wizard->OnCancelConfirmed();
}

void ZWizardPage::SetNextButtonLabel(bool isLast)
{
   auto *btn = dynamic_cast<wxButton *>(m_wizard->FindWindow(wxID_FORWARD));
   wxCHECK_RET( btn, "no forward button in the wizard" );
   btn->SetLabel(isLast ? _("&Finish") : _("&Next >"));
}

wxEnhancedPanel *ZWizardPage::CreateEnhancedPanel(wxStaticText *text)
{
   // the panel takes the room below the text; its controls are laid out by
   // constraints within it, so it needs a size before the page is shown
   auto *panel = new wxEnhancedPanel(this, false);
   panel->SetMinSize(wxSize(440, 240));
   panel->SetAutoLayout(true);

   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(text, 0, wxALL, 0);
   sizer->AddSpacer(10);
   sizer->Add(panel, 1, wxEXPAND);
   SetSizer(sizer);
   return panel;
}
