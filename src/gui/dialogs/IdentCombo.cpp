// The identity controls, kept in step with one another.
#include "gui/dialogs/IdentCombo.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

namespace
{

const int ID_IDENT_COMBO = 4998;

// every identity control alive, in order of creation
std::vector<wxIdentCombo *> gs_combos;

// the control whose append or deletion is being passed on, -1 when none
int gs_indexOfAppend = -1;
// These two act as guards against recursion: the code only tests them for -1, and each covers its
// own operation.
int gs_indexOfDelete = -1;

int IndexOf(const wxIdentCombo *combo)
{
   const auto it = std::find(gs_combos.begin(), gs_combos.end(), combo);
   return it == gs_combos.end() ? -1 : int(it - gs_combos.begin());
}

} // anonymous namespace

wxIdentCombo::wxIdentCombo(wxWindow *parent, int n, const wxString choices[])
   : wxChoice(parent, ID_IDENT_COMBO, wxDefaultPosition, wxDefaultSize, n, choices,
              0, wxDefaultValidator, "choice")
{
   // registered only now: the items of the construction are not passed on
   gs_combos.push_back(this);
}

wxIdentCombo::~wxIdentCombo()
{
   // A destroyed control must leave the list, or the next append or deletion would be passed on to
   // a dangling pointer.
   const int index = IndexOf(this);
   wxCHECK_RET( index != -1, "removing inexistent element in wxArray::Remove" );
   gs_combos.erase(gs_combos.begin() + index);
}

int wxIdentCombo::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos,
                                void **clientData, wxClientDataType type)
{
   // Only the control changed first finds -1 here. Its Append() on the others enters this method
   // again with the index set, so they go straight to wxChoice and do not pass the items on in
   // turn.
   if ( gs_indexOfAppend == -1 )
   {
      const int self = IndexOf(this);
      wxCHECK_MSG( self != -1, -1, "all wxIdentCombos should be in the array!" );

      gs_indexOfAppend = self;
      wxArrayString strings;
      // Only the texts are handed on; client data stays with the control that was given it.
      for ( size_t n = 0; n < items.GetCount(); n++ )
         strings.push_back(items[n]);
      // The loop runs over a copy, so its iterators stay valid even if gs_combos changes during
      // the calls.
      for ( wxIdentCombo *other : std::vector<wxIdentCombo *>(gs_combos) )
      {
         if ( other != this )
            other->Append(strings);
      }
      gs_indexOfAppend = -1;
   }

   return wxChoice::DoInsertItems(items, pos, clientData, type);
}

void wxIdentCombo::DoDeleteOneItem(unsigned int n)
{
   if ( gs_indexOfDelete == -1 )
   {
      const int self = IndexOf(this);
      wxCHECK_RET( self != -1, "all wxIdentCombos should be in the array!" );

      gs_indexOfDelete = self;
      for ( wxIdentCombo *other : std::vector<wxIdentCombo *>(gs_combos) )
      {
         // A control with fewer items is skipped, as deleting a position it does not have would be
         // an error. The nested Delete() finds the guard set and removes just its own item.
         if ( other != this && n < other->GetCount() )
            other->Delete(n);
      }
      gs_indexOfDelete = -1;
   }

   wxChoice::DoDeleteOneItem(n);
}

wxIdentCombo *CreateIdentCombo(wxWindow *parent)
{
   const wxArrayString names = Profile::GetIdentityNames();
   // Without any identities there is nothing to choose, so callers must be ready for null.
   if ( names.empty() )
      return nullptr;

   wxArrayString choices;
   // "Default" always takes position 0, which puts the identity names from position 1 on.
   choices.push_back(_("Default"));
   for ( const wxString& name : names )
      choices.push_back(name);

   auto *combo = new wxIdentCombo(parent, int(choices.size()), &choices[0]);

   if ( zApp && zApp->GetProfile() )
   {
      // When no identity is set, or the one set is not in the list, no selection is made here.
      const wxString current = GetOptionValue(zApp->GetProfile(), ZOPT_Identity).GetText();
      if ( !current.empty() )
      {
         // exactly that text: the choice's own search ignores case
         for ( unsigned n = 0; n < combo->GetCount(); n++ )
         {
            if ( combo->GetString(n) == current )
            {
               combo->SetSelection(int(n));
               break;
            }
         }
      }
   }

   combo->SetToolTip(_("Change the identity"));
   return combo;
}
