// The MH import wizard: asks for the MH root and whether every subfolder is to
// get an entry too, then leaves the import to the mail folders.
#include "gui/foldertree/FolderDialogs.h"
#include "gui/dialogs/ZWizard.h"

#include "MailFolder.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Offers the import on the first page and takes the root and extent of it on the second, if the
// user wants one. The pages put their answers into the wizard's public fields, and
// RunImportFoldersWizard acts on them only after the wizard has closed, so cancelling changes
// nothing there. The ids are handed to CreatePage and returned by the pages to name their
// neighbours, with -1 for none.
enum { Page_Choice, Page_MH, Page_Max };

class ImportFoldersWizard : public ZWizard
{
public:
   explicit ImportFoldersWizard(wxWindow *parent)
      : ZWizard(Page_Max, _("Import existing mail folders"), wxNullBitmap, parent) { }

   wxString m_root;
   bool m_importAll = true;
   // Finishing the wizard isn't enough to start an import, as it can also be finished on the first
   // page. This tells the two ends apart.
   bool m_wanted = false;

protected:
   ZWizardPage *CreatePage(int id) override;
};

// Unchecked cast: it relies on the pages being made by ImportFoldersWizard::CreatePage.
ImportFoldersWizard *WizardOf(const ZWizardPage *page)
{
   return static_cast<ImportFoldersWizard *>(page->GetWizard());
}

class ChoicePage : public ZWizardPage
{
public:
   explicit ChoicePage(ZWizard *wizard) : ZWizardPage(wizard, Page_Choice)
   {
      const bool hasMH = MailFolder::ExistsMH();
      wxEnhancedPanel *panel = CreateEnhancedPanel(new wxStaticText(this, wxID_ANY,
         hasMH ? _("Please choose what would you like to do.")
               : _("Zelmarin didn't find any folders to import on this system.")));
      if ( hasMH )
      {
         const wxString label = _("Import MH folders");
         m_importMH = panel->CreateCheckBox(label,
                                            GetMaxLabelWidth(wxArrayString(1, &label), panel),
                                            nullptr);
         m_importMH->SetName("importMH");
         m_importMH->SetValue(true);
         // Without the tick this page is the last one, so the button is relabelled to match what
         // GetNextPageId() now says.
         Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            SetNextButtonLabel(GetNextPageId() == -1);
         });
      }
      panel->Layout();
   }

   int GetPreviousPageId() const override { return -1; }
   int GetNextPageId() const override
   {
      // The box exists only if MH folders were found. Without it the pointer stays null and the
      // wizard ends here.
      return m_importMH && m_importMH->GetValue() ? Page_MH : -1;
   }

   bool TransferDataFromWindow() override
   {
      // finishing here imports nothing, also after a visit to the next page
      WizardOf(this)->m_wanted = false;
      return true;
   }

private:
   wxCheckBox *m_importMH = nullptr;
};

class MHPage : public ZWizardPage
{
public:
   explicit MHPage(ZWizard *wizard) : ZWizardPage(wizard, Page_MH)
   {
      wxEnhancedPanel *panel = CreateEnhancedPanel(new wxStaticText(this, wxID_ANY,
         _("You may import either just the top level MH folder and\nlater create manually "
           "all or some of its subfolders using\nthe popup menu in the folder tree or import "
           "all existing\nMH subfolders at once.\n\nDon't change the default location of the "
           "top of MH tree\n(the MH root) unless you really know what you are doing.")));
      const wxString labels[] = { _("MH root"), _("Import all") };
      const long width = GetMaxLabelWidth(wxArrayString(2, labels), panel) + 5;
      m_root = panel->CreateDirEntry(labels[0], width, nullptr);
      m_root->SetName("mhRoot");
      // A default to be edited: what the field holds on leaving the page is what gets imported.
      m_root->SetValue(MailFolder::InitializeMH());
      m_all = panel->CreateCheckBox(labels[1], width, m_root);
      m_all->SetName("importAll");
      m_all->SetValue(true);
      panel->Layout();
   }

   int GetPreviousPageId() const override { return Page_Choice; }
   int GetNextPageId() const override { return -1; }

   bool TransferDataFromWindow() override
   {
      ImportFoldersWizard *wizard = WizardOf(this);
      wizard->m_root = m_root->GetValue();
      wizard->m_importAll = m_all->GetValue();
      // going back clears this again on the first page
      wizard->m_wanted = true;
      return true;
   }

private:
   wxTextCtrl *m_root;
   wxCheckBox *m_all;
};

ZWizardPage *ImportFoldersWizard::CreatePage(int id)
{
   switch ( id )
   {
      case Page_Choice: return new ChoicePage(this);
      case Page_MH: return new MHPage(this);
      default: return nullptr;
   }
}

} // anonymous namespace

// Returns true only if the import was run and succeeded. Cancelling, finishing on the first page
// and a failed import all give false, so the caller can't tell them apart.
bool RunImportFoldersWizard(wxWindow *parent)
{
   auto *wizard = new ImportFoldersWizard(parent);
   bool imported = false;
   // Run() comes first, since m_wanted has its final value only when the wizard is done.
   if ( wizard->Run() && wizard->m_wanted )
      imported = MailFolder::ImportFoldersMH(wizard->m_root, wizard->m_importAll);
   // The fields are read above, before the window is given up.
   wizard->Destroy();
   return imported;
}
