// The options of the spam filters: a page per filter that has any, and the
// switch that says whether the Message|Spam commands use the filter.
#ifndef GUI_SPAMOPTIONSDIALOG_H
#define GUI_SPAMOPTIONSDIALOG_H

#include "gui/dialogs/DialogBase.h"
#include "gui/options/OptionsPage.h"

#include <wx/string.h>

#include <vector>

class Profile;
class wxBookCtrlEvent;
class wxCheckBox;

/// The base of a spam filter's page: the rows of the filter's own field
/// table, its icon the one at the page's place in the book.
class SpamOptionsPage : public wxOptionsPageDynamic
{
public:
   SpamOptionsPage(wxBookCtrlBase *book, const wxString& title, Profile *profile,
                   const OptionField *fields, const ConfigValueDefault *defaults,
                   size_t count, int offset = 0, int helpId = -1);
};

/// "Spam filters options" over the loaded filters.
class SpamOptionsDialog : public wxOptionsEditDialog
{
public:
   /// The profile gets a reference; null: the program's.
   SpamOptionsDialog(wxWindow *parent, Profile *profile);
   ~SpamOptionsDialog() override;

   Profile *GetProfile() const override;
   wxWindow *CreateControlsAbove(wxPanel *panel) override;
   void CreateNotebook(wxPanel *panel) override;
   /// The pages show their options, enabled as their fields say.
   bool TransferDataToWindow() override;
   /// The pages store their options, then the changed switches are written.
   bool TransferDataFromWindow() override;

   wxCheckBox *GetUseCheckBox() const { return m_chkUse; }
   /// The short name of the filter of page n, empty outside the book.
   wxString GetFilterName(size_t n) const;

private:
   struct PageFilter
   {
      wxString name;
      bool use;
   };

   void OnPageChanged(wxBookCtrlEvent& event);
   void OnUseClicked(wxCommandEvent& event);
   void ShowUseOfPage(int page);

   Profile *m_profile;
   wxCheckBox *m_chkUse = nullptr;
   std::vector<PageFilter> m_filters;
};

/// The spam filters show their dialogs in the windows from now on.
void SpamOptions_InstallUI();
/// Back to no dialogs (at exit).
void SpamOptions_RemoveUI();

/// The program's own filters make their options pages from now on (done by
/// SpamOptions_InstallUI()), and no longer.
void SpamFilterPages_Install();
void SpamFilterPages_Remove();

#endif // GUI_SPAMOPTIONSDIALOG_H
