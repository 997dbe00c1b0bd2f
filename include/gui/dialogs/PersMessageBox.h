// Message boxes the user can switch off: the answer given with the check box
// ticked is stored under "/Settings/MessageBox" and returned without asking
// from then on, until the box is re-enabled.
#ifndef GUI_PERSMESSAGEBOX_H
#define GUI_PERSMESSAGEBOX_H

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class wxCheckBox;
class wxConfigBase;
class wxRadioButton;

/// Options of one showing; the box fills in indexDisable.
struct wxPMessageBoxParams
{
   wxPMessageBoxParams();

   /// The check box text; empty: no check box and no radio buttons.
   wxString label;
   /// Up to six choices of what the tick switches off.
   wxArrayString disableOptions;
   /// In: the radio button selected at first, -1 for a clear check box.
   /// Out, after an answer: GetDisableIndex() of the dialog.
   int indexDisable = -1;
   /// No is never remembered and is disabled while the box is ticked.
   bool dontDisableOnNo = false;
};

/// The answer (wxYES 2, wxOK 4, wxNO 8, wxCANCEL 16).
int wxPMessageBox(const wxString& configPath, const wxString& message,
                  const wxString& caption, long style, wxWindow *parent = nullptr,
                  wxConfigBase *config = nullptr, wxPMessageBoxParams *params = nullptr);

/// The stored answer (2, 4 or 8) of a box that is switched off, else 0.
int wxPMessageBoxIsDisabled(const wxString& configPath, wxConfigBase *config = nullptr);
/// Stores the value; 0 removes the entry (and its group when that empties).
void wxPMessageBoxDisable(const wxString& configPath, int value,
                          wxConfigBase *config = nullptr);
inline void wxPMessageBoxEnable(const wxString& configPath, wxConfigBase *config = nullptr)
   { wxPMessageBoxDisable(configPath, 0, config); }

/// The answer of a button id.
int TranslateBtnIdToMsgBox(int id);
/// The answer a stored value stands for (0: ask).
int ConvertId(long stored);

/// The dialog itself.
class wxPMessageDialog : public wxDialog
{
public:
   wxPMessageDialog(wxWindow *parent, const wxString& message, const wxString& caption,
                    long style, const wxPMessageBoxParams& params);

   /// -1 when not ticked, 0 ticked without choices, else the chosen index.
   int GetDisableIndex() const;

private:
   void OnCheckBox(wxCommandEvent& event);
   void OnButton(wxCommandEvent& event);
   void OnCharHook(wxKeyEvent& event);
   void UpdateEnabled();

   wxCheckBox *m_chkDisable = nullptr;
   std::vector<wxRadioButton *> m_radios;
   bool m_dontDisableOnNo;
   long m_style;
};

/// Lets the user switch boxes on again; true when at least one was.
bool ReenablePersistentMessageBoxes(wxWindow *parent = nullptr);

#endif // GUI_PERSMESSAGEBOX_H
