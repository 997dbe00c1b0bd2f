// The message search dialog.
#include "gui/folderview/wxMessageSearchDialog.h"

#include "Profile.h"
#include "SearchCriterium.h"
#include "ZFolder.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/PersistentControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/layout.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{

// The position in this list is the number kept in the low bits of "SearchCriterium" and handed on
// as m_What. New places belong at the end, since one put in the middle would change what a saved
// number means. The strings are only marked for translation here.
const char *const SearchWhere[] =
{
   wxTRANSLATE("Full Message"),
   wxTRANSLATE("Message Content"),
   wxTRANSLATE("Message Header"),
   wxTRANSLATE("Subject Field"),
   wxTRANSLATE("To Field"),
   wxTRANSLATE("From Field"),
   wxTRANSLATE("CC Field"),
};

// Lies above the 0xFFF mask that holds the place, so both fit in one number: "Subject Field"
// negated is 3 | 0x1000 = 0x1003, which is read back as place 3 with the check box set.
const long Search_Negated = 0x1000;

} // anonymous namespace

// The dialog keeps the crit pointer and writes through it later, so crit must outlive the dialog.
// A null folder is allowed: the list then starts empty and OK stays disabled until a folder is
// added.
wxMessageSearchDialog::wxMessageSearchDialog(SearchCriterium *crit, Profile *profile,
                                             ZFolder *folder, wxWindow *parent)
   : wxOptionsPageSubdialog(profile, parent, _("Search for messages"),
                            "MessageSearchDialog"),
     m_crit(crit)
{
   // Has to come first, as the OK button is looked up next and the folder box below is fastened to
   // it.
   CreateStdButtonsAndBox(wxString(), 1, 4250);
   wxWindow *btnOk = FindWindow(wxID_OK);

   auto *boxWhat = new wxStaticBox(this, wxID_ANY, _("&Search for messages"));
   m_chkInvert = new wxCheckBox(this, wxID_ANY, _("&not"));
   auto *labelText = new wxStaticText(this, wxID_ANY, _("&containing"));
   m_textSearch = new wxPTextEntry("SearchFor", this, wxID_ANY);
   auto *labelWhere = new wxStaticText(this, wxID_ANY, _("&in"));
   wxString where[WXSIZEOF(SearchWhere)];
   for ( size_t n = 0; n < WXSIZEOF(SearchWhere); n++ )
      where[n] = wxGetTranslation(SearchWhere[n]);
   m_choiceWhere = new wxPChoice("SearchWhere", this, wxID_ANY, wxDefaultPosition,
                                 wxDefaultSize, WXSIZEOF(where), where);

   // The height of this box comes from its contents: the text field hangs on the top of the box,
   // the choice on the text field, and the bottom of the box on the choice.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(this, wxLeft, 5);
   c->right.SameAs(this, wxRight, 5);
   c->top.SameAs(this, wxTop, 5);
   c->bottom.Below(m_choiceWhere, 10);
   boxWhat->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.SameAs(boxWhat, wxLeft, 10);
   c->centreY.SameAs(m_textSearch, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   m_chkInvert->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(m_chkInvert, 5);
   c->centreY.SameAs(m_textSearch, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   labelText->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.RightOf(labelText, 5);
   c->right.SameAs(boxWhat, wxRight, 10);
   c->top.SameAs(boxWhat, wxTop, 20);
   c->height.AsIs();
   m_textSearch->SetConstraints(c);

   // The choice takes both its edges from the text field, so this label is placed from the right,
   // ending just before the choice.
   c = new wxLayoutConstraints;
   c->right.LeftOf(m_choiceWhere, 5);
   c->centreY.SameAs(m_choiceWhere, wxCentreY);
   c->width.AsIs();
   c->height.AsIs();
   labelWhere->SetConstraints(c);

   c = new wxLayoutConstraints;
   c->left.SameAs(m_textSearch, wxLeft);
   c->right.SameAs(m_textSearch, wxRight);
   c->top.Below(m_textSearch, 5);
   c->height.AsIs();
   m_choiceWhere->SetConstraints(c);

   auto *boxFolders = new wxStaticBox(this, wxID_ANY, _("In these &folders:"));
   c = new wxLayoutConstraints;
   c->left.SameAs(this, wxLeft, 5);
   c->right.SameAs(this, wxRight, 5);
   c->top.Below(boxWhat, 10);
   c->bottom.Above(btnOk, -10);
   boxFolders->SetConstraints(c);

   auto *btnAdd = new wxButton(this, Btn_Add, _("&Add..."));
   c = new wxLayoutConstraints;
   c->right.SameAs(boxFolders, wxRight, 10);
   c->top.SameAs(boxFolders, wxTop, 20);
   c->width.Absolute(wBtn);
   c->height.Absolute(hBtn);
   btnAdd->SetConstraints(c);

   auto *btnRemove = new wxButton(this, Btn_Remove, _("&Remove"));
   c = new wxLayoutConstraints;
   c->right.SameAs(boxFolders, wxRight, 10);
   c->top.Below(btnAdd, 5);
   c->width.Absolute(wBtn);
   c->height.Absolute(hBtn);
   btnRemove->SetConstraints(c);

   m_lboxFolders = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxLB_SINGLE, wxDefaultValidator, "folders");
   c = new wxLayoutConstraints;
   c->left.SameAs(boxFolders, wxLeft, 10);
   c->right.LeftOf(btnAdd, 10);
   c->top.SameAs(boxFolders, wxTop, 20);
   c->bottom.SameAs(boxFolders, wxBottom, 10);
   m_lboxFolders->SetConstraints(c);

   // A row is the full name behind a slash. TransferDataFromWindow cuts off the first character
   // without looking at it, so whatever adds a row must put the slash there.
   if ( folder )
      m_lboxFolders->Append("/" + folder->GetFullName());

   Bind(wxEVT_BUTTON, &wxMessageSearchDialog::OnAdd, this, Btn_Add);
   Bind(wxEVT_BUTTON, &wxMessageSearchDialog::OnRemove, this, Btn_Remove);
   Bind(wxEVT_UPDATE_UI, &wxMessageSearchDialog::OnUpdateOk, this, wxID_OK);
   Bind(wxEVT_UPDATE_UI, &wxMessageSearchDialog::OnUpdateRemove, this, Btn_Remove);

   SetDefaultSize(5 * wBtn, 14 * hBtn);
}

// Brings back the place, the negation and the text of the last search, but not its folders, which
// are not saved.
bool wxMessageSearchDialog::TransferDataToWindow()
{
   Profile *profile = GetProfile();
   const long stored = profile->readEntry("SearchCriterium", 0L);
   const int what = int(stored & 0xFFF);
   // A number with no row in SearchWhere, 7 or more, falls back to the first place.
   if ( what >= 0 && what < (int)WXSIZEOF(SearchWhere) )
      m_choiceWhere->SetSelection(what);
   else
      m_choiceWhere->SetSelection(0);
   m_chkInvert->SetValue((stored & Search_Negated) != 0);
   m_textSearch->SetValue(profile->readEntry("SearchArgument", wxString()));
   m_textSearch->SetFocus();
   return true;
}

bool wxMessageSearchDialog::TransferDataFromWindow()
{
   // With nothing chosen GetSelection() gives -1, which would set all bits of the saved number; it
   // counts as place 0 instead.
   const int what = wxMax(m_choiceWhere->GetSelection(), 0);
   const bool invert = m_chkInvert->GetValue();
   const wxString text = m_textSearch->GetValue();

   Profile *profile = GetProfile();
   profile->writeEntry("SearchCriterium", long(what) | (invert ? Search_Negated : 0));
   profile->writeEntry("SearchArgument", text);

   m_crit->m_What = what;
   m_crit->m_Key = text;
   m_crit->m_Invert = invert;
   // Folders left in the criterion by an earlier search would otherwise stay in front of the new
   // ones.
   m_crit->m_Folders.clear();
   // "/Mail/Inbox" is handed over as "Mail/Inbox". A folder listed twice is handed over twice.
   for ( unsigned n = 0; n < m_lboxFolders->GetCount(); n++ )
      m_crit->m_Folders.push_back(m_lboxFolders->GetString(n).Mid(1));
   return true;
}

void wxMessageSearchDialog::OnAdd(wxCommandEvent&)
{
   ZFolder *folder = ZDialog_ChooseFolder(this, nullptr, ZFolderDialog_NoFileButton);
   if ( !folder )
      return;
   m_lboxFolders->Append("/" + folder->GetFullName());
   // The chooser's reference is given back once the name is in the list; a cancelled choice has
   // returned above with nothing to release.
   folder->DecRef();
}

void wxMessageSearchDialog::OnRemove(wxCommandEvent&)
{
   const int sel = m_lboxFolders->GetSelection();
   if ( sel != wxNOT_FOUND )
      m_lboxFolders->Delete((unsigned)sel);
}

// The toolkit asks again in idle time, so the button follows typing and list changes without being
// told of them.
void wxMessageSearchDialog::OnUpdateOk(wxUpdateUIEvent& event)
{
   event.Enable(!m_textSearch->GetValue().empty() && m_lboxFolders->GetCount() > 0);
}

void wxMessageSearchDialog::OnUpdateRemove(wxUpdateUIEvent& event)
{
   event.Enable(m_lboxFolders->GetSelection() != wxNOT_FOUND);
}

// True means OK. Only TransferDataFromWindow fills crit, so a cancelled dialog leaves it as it
// was.
bool ShowMessageSearchDialog(SearchCriterium *crit, Profile *profile, ZFolder *folder,
                             wxWindow *parent)
{
   wxCHECK_MSG(crit && profile, false, "NULL pointer in ShowMessageSearchDialog");
   wxMessageSearchDialog dlg(crit, profile, folder, parent);
   return dlg.ShowModal() == wxID_OK;
}
