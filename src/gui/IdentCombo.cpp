// A plain stand-in for the identity choice until the common windows provide it:
// "Default" and the names under "/Ids", the current identity selected.
#include "gui/IdentCombo.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/choice.h>
#include <wx/intl.h>

wxChoice *CreateIdentCombo(wxWindow *parent)
{
   const wxArrayString names = Profile::GetIdentityNames();
   if ( names.empty() )
      return nullptr;

   wxArrayString choices;
   choices.push_back(_("Default"));
   for ( const wxString& name : names )
      choices.push_back(name);

   wxChoice *choice = new wxChoice(parent, 4998, wxDefaultPosition, wxDefaultSize,
                                   choices, 0, wxDefaultValidator, "IdentCombo");

   int sel = 0;
   if ( zApp && zApp->GetProfile() )
   {
      const wxString current = GetOptionValue(zApp->GetProfile(), ZOPT_Identity).GetText();
      const int n = names.Index(current);
      if ( n != wxNOT_FOUND )
         sel = n + 1;
   }
   choice->SetSelection(sel);
   choice->SetToolTip(_("Choose the identity of new messages"));
   return choice;
}
