// Wizards of numbered pages made only when first asked for: a page names its
// neighbours by id, so the route through the pages follows the user's choices.
#ifndef GUI_ZWIZARD_H
#define GUI_ZWIZARD_H

#include <wx/bitmap.h>
#include <wx/wizard.h>

#include <vector>

class wxEnhancedPanel;
class wxStaticText;
class ZWizardPage;

class ZWizard : public wxWizard
{
public:
   /// No bitmap: the icon manager's "install_welcome".
   ZWizard(int numPages, const wxString& title, const wxBitmap& bitmap = wxNullBitmap,
           wxWindow *parent = nullptr, long style = wxDEFAULT_DIALOG_STYLE);

   int GetFirstPageId() const { return 0; }
   int GetLastPageId() const { return m_numPages - 1; }
   int GetPageCount() const { return m_numPages; }

   /// The page of the id, made on first use; null for -1 and the page count
   /// (no neighbour there) and, after an assertion, for any other id outside.
   ZWizardPage *GetPageById(int id);

   /// True when finished, false when cancelled.
   virtual bool Run();

   /// After the user confirmed the cancel, before the wizard ends.
   virtual void OnCancelConfirmed() { }

protected:
   virtual ZWizardPage *CreatePage(int id) = 0;

private:
   int m_numPages;
   std::vector<ZWizardPage *> m_pages;
};

class ZWizardPage : public wxWizardPage
{
public:
   ZWizardPage(ZWizard *wizard, int id);

   wxWizardPage *GetPrev() const override;
   wxWizardPage *GetNext() const override;

   virtual int GetNextPageId() const;
   virtual int GetPreviousPageId() const;
   virtual ZWizard *GetWizard() const { return m_wizard; }

   int GetPageId() const { return m_id; }

protected:
   /// "&Finish" or "&Next >" on the forward button.
   void SetNextButtonLabel(bool isLast);
   /// The panel below the explanatory text, on which the page lays its controls.
   wxEnhancedPanel *CreateEnhancedPanel(wxStaticText *text);

private:
   void OnWizardCancel(wxWizardEvent& event);

   int m_id;
   ZWizard *m_wizard;
};

#endif // GUI_ZWIZARD_H
