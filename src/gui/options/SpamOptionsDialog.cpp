// The spam options dialog and the windows the spam filters ask for.
#include "gui/options/SpamOptionsDialog.h"

#include "Profile.h"
#include "SpamFilter.h"
#include "ZAppBase.h"
#include "gui/dialogs/EnhancedPanel.h"
#include "gui/dialogs/SelectionDialogs.h"

#include <wx/checkbox.h>
#include <wx/layout.h>
#include <wx/listbook.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/persist.h>
#include <wx/persist/bookctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// ----------------------------------------------------------------------------
// SpamOptionsPage
// ----------------------------------------------------------------------------

SpamOptionsPage::SpamOptionsPage(wxBookCtrlBase *book, const wxString& title,
                                 Profile *profile, const OptionField *fields,
                                 const ConfigValueDefault *defaults, size_t count,
                                 int offset, int helpId)
   : wxOptionsPageDynamic(book, title, profile, fields, defaults, count, offset, helpId,
                          (int)book->GetPageCount())
{
}

// ----------------------------------------------------------------------------
// SpamOptionsDialog
// ----------------------------------------------------------------------------

SpamOptionsDialog::SpamOptionsDialog(wxWindow *parent, Profile *profile)
   : wxOptionsEditDialog(parent, _("Spam filters options"), "SpamDlg"),
     m_profile(profile ? profile : zApp ? zApp->GetProfile() : nullptr)
{
   // The dialog keeps its own reference, whichever profile was chosen, and the destructor gives it
   // back.
   if ( m_profile )
      m_profile->IncRef();

   // m_profile has to be set by now, because CreateNotebook() hands it to the filters' pages and
   // reads the enabled state of each filter from it.
   CreateAllControls();
   if ( !WasGeometryRestored() )
      SetDefaultSize(8 * wBtn, 24 * hBtn);
   Layout();
}

SpamOptionsDialog::~SpamOptionsDialog()
{
   // what OK committed is on disk when the dialog is gone
   Profile::FlushAll();
   if ( m_profile )
      m_profile->DecRef();
}

// The caller gets a reference of its own and must release it with DecRef(); the result is null
// when there was neither a given nor an application profile.
Profile *SpamOptionsDialog::GetProfile() const
{
   if ( m_profile )
      m_profile->IncRef();
   return m_profile;
}

wxWindow *SpamOptionsDialog::CreateControlsAbove(wxPanel *panel)
{
   auto *above = new wxPanel(panel, wxID_ANY);
   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(new wxStaticText(above, wxID_ANY, _(
      "This dialog is used to configure the options of the individual spam filters and\n"
      "to select whether they are used for the \"Message|Spam\" menu commands.\n"
      "\n"
      "Notice that you still need to configure a filter rule with a \"Check if spam\" test\n"
      "to actually use the spam filters configured here.\n")), 0, wxEXPAND);
   m_chkUse = new wxCheckBox(above, wxID_ANY, _("&Use the selected filter"));
   sizer->Add(m_chkUse, 0, wxTOP, 5);
   above->SetSizerAndFit(sizer);
   m_chkUse->Bind(wxEVT_CHECKBOX, &SpamOptionsDialog::OnUseClicked, this);

   auto *c = new wxLayoutConstraints;
   c->left.SameAs(panel, wxLeft, 5);
   c->right.SameAs(panel, wxRight, 5);
   c->top.SameAs(panel, wxTop, 5);
   c->height.AsIs();
   above->SetConstraints(c);
   return above;
}

// Walks the filter list twice: first for the icons, which the book needs at creation, then for the
// pages. Both passes must skip the same filters, or pages would show the wrong icons. m_filters
// runs parallel to the pages, so a page number is also an index into it.
void SpamOptionsDialog::CreateNotebook(wxPanel *panel)
{
   // the icons of the filters with options, in the order of the list
   std::vector<const char *> icons;
   for ( const SpamFilter *sf = SpamFilter::GetFirst(); sf; sf = sf->GetNext() )
   {
      if ( sf->GetOptionPageIconName() )
         icons.push_back(sf->GetOptionPageIconName());
   }
   // The null pointer marks the end of the icon array, which is passed without a count.
   icons.push_back(nullptr);

   m_notebook = new wxNotebookWithImages(panel, icons.data());

   int image = 0;
   for ( const SpamFilter *sf = SpamFilter::GetFirst(); sf; sf = sf->GetNext() )
   {
      if ( !sf->GetOptionPageIconName() )
         continue;
      const size_t before = m_notebook->GetPageCount();
      // Only a filter that added exactly one page gets an entry in m_filters; anything else would
      // shift the entries against the page numbers.
      if ( sf->CreateOptionPage(m_notebook, m_profile) &&
           m_notebook->GetPageCount() == before + 1 )
      {
         if ( wxNotebookWithImages::UseIconsInNotebook() )
            m_notebook->SetPageImage(before, image);
         m_filters.push_back({ sf->GetName(), IsSpamFilterEnabled(m_profile, sf->GetName()) });
      }
      else
      {
         wxLogTrace("spam", "Spam filter '%s' made no options page.", sf->GetName());
      }
      // Counts icons, not pages, so it advances even when a filter made no page. With three
      // filters of which the second fails, the third has page 1 but image 2.
      image++;
   }

   m_notebook->SetName("SpamOptions");
   wxPersistenceManager::Get().RegisterAndRestore(m_notebook);

   m_notebook->Bind(wxEVT_LISTBOOK_PAGE_CHANGED, &SpamOptionsDialog::OnPageChanged, this);
   // The page change handler is bound only after the saved page was restored, so the check box is
   // set by hand for the page now selected.
   ShowUseOfPage(m_notebook->GetSelection());
}

wxString SpamOptionsDialog::GetFilterName(size_t n) const
{
   return n < m_filters.size() ? m_filters[n].name : wxString();
}

// Shows the remembered choice for the page, not the stored one, so unsaved clicks survive
// switching between pages. With no valid page the box is disabled and unchecked.
void SpamOptionsDialog::ShowUseOfPage(int page)
{
   if ( !m_chkUse )
      return;
   const bool valid = page >= 0 && size_t(page) < m_filters.size();
   m_chkUse->Enable(valid);
   m_chkUse->SetValue(valid && m_filters[page].use);
}

void SpamOptionsDialog::OnPageChanged(wxBookCtrlEvent& event)
{
   event.Skip();
   // a book inside a page says nothing about ours
   if ( event.GetEventObject() == m_notebook )
      ShowUseOfPage(event.GetSelection());
}

// Only m_filters changes here; the profile is written when TransferDataFromWindow() runs.
void SpamOptionsDialog::OnUseClicked(wxCommandEvent& event)
{
   const int page = m_notebook ? m_notebook->GetSelection() : wxNOT_FOUND;
   wxCHECK_RET( page != wxNOT_FOUND && size_t(page) < m_filters.size(), "no active page?" );

   m_filters[page].use = event.IsChecked();
   SetDirty();
}

bool SpamOptionsDialog::TransferDataToWindow()
{
   if ( !wxOptionsEditDialog::TransferDataToWindow() )
      return false;

   // the page shown first was made before there were values to enable by
   UpdateOptionPagesUI(m_notebook);
   return true;
}

bool SpamOptionsDialog::TransferDataFromWindow()
{
   if ( !wxOptionsEditDialog::TransferDataFromWindow() )
      return false;

   // Comes after the base class has accepted the pages, so a refused transfer leaves the filters'
   // enabled state alone. Only filters whose choice differs from the stored state are written.
   for ( const PageFilter& filter : m_filters )
   {
      if ( filter.use != IsSpamFilterEnabled(m_profile, filter.name) )
         SetSpamFilterEnabled(m_profile, filter.name, filter.use);
   }
   return true;
}

// ----------------------------------------------------------------------------
// the dialogs of the spam filters
// ----------------------------------------------------------------------------

namespace
{

// Lets the spam filter code open windows through the SpamFilterUI interface without knowing the
// dialogs itself.
class WindowSpamUI : public SpamFilterUI
{
public:
   bool ShowOptions(Profile *profile, wxWindow *parent) override
   {
      SpamOptionsDialog dlg(parent, profile);
      return dlg.ShowModal() == wxID_OK;
   }

   bool GetSelectionsInOrder(const wxString& message, const wxString& caption,
                             wxArrayString *choices, wxArrayInt *marks,
                             const wxString& configName, wxWindow *parent) override
   {
      return ZDialog_GetSelectionsInOrder(message, caption, choices, marks, configName,
                                          parent);
   }
};

// Its address is handed to SpamFilterUI_Set(), so the object has static lifetime instead of
// belonging to a function.
WindowSpamUI gs_windowSpamUI;
// what was installed before ours, put back when ours goes
SpamFilterUI *gs_previousSpamUI = nullptr;
bool gs_spamUIInstalled = false;

} // anonymous namespace

// A second call must do nothing: it would save our own object as the previous one, and
// SpamOptions_RemoveUI() would then put that back instead of the real predecessor.
void SpamOptions_InstallUI()
{
   if ( gs_spamUIInstalled )
      return;
   SpamFilterPages_Install();
   gs_previousSpamUI = SpamFilterUI_Set(&gs_windowSpamUI);
   gs_spamUIInstalled = true;
}

void SpamOptions_RemoveUI()
{
   if ( !gs_spamUIInstalled )
      return;
   SpamFilterPages_Remove();
   // The current object is only known from what the exchange returns, so the previous one is
   // installed first and the exchange undone if ours was no longer in place.
   SpamFilterUI *current = SpamFilterUI_Set(gs_previousSpamUI);
   // somebody put theirs over ours meanwhile: theirs stays
   if ( current != &gs_windowSpamUI )
      SpamFilterUI_Set(current);
   gs_previousSpamUI = nullptr;
   gs_spamUIInstalled = false;
}
