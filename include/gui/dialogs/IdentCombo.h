// The identity choice of the main frame's and the composer's tool bars.
#ifndef GUI_IDENTCOMBO_H
#define GUI_IDENTCOMBO_H

#include <wx/choice.h>

/// The choice of "Default" and the identities. Every one that exists stands in
/// one process-wide list: an item appended to or deleted from one of them is
/// appended to or deleted from all the others too, so they show the same list.
class wxIdentCombo : public wxChoice
{
public:
   /// The items are the control's own (not passed to the others).
   wxIdentCombo(wxWindow *parent, int n, const wxString choices[]);
   ~wxIdentCombo() override;

protected:
   int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos,
                     void **clientData, wxClientDataType type) override;
   void DoDeleteOneItem(unsigned int n) override;
};

/// The identity control (id 4998): "Default", then the identities, the option
/// "Identity" selected; null when no identity is configured.
wxIdentCombo *CreateIdentCombo(wxWindow *parent);

#endif // GUI_IDENTCOMBO_H
