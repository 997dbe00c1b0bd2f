// The fourteen standard pages of the program options: each covers its range of
// the global tables; the list boxes' input boxes are described here, and the
// "Folders" page keeps the main frame's folder out of the start-up list. The
// pages with buttons or keyless rows of their own are made beside their
// behaviour.
#include "gui/options/OptionsPage.h"

#include <wx/intl.h>
#include <wx/listbox.h>

#define STANDARD_PAGE(cls, title, range, help)                                     \
   wxOptionsPage##cls::wxOptionsPage##cls(wxBookCtrlBase *notebook, Profile *profile) \
      : wxOptionsPageStandard(notebook, _(title), profile, ConfigField_##range##First, \
                              ConfigField_##range##Last, help)                     \
   {                                                                               \
   }

STANDARD_PAGE(Network, "Network", Network, 4108)
STANDARD_PAGE(Reply, "Reply", Reply, 4100)
STANDARD_PAGE(Python, "Python", Python, 4103)
STANDARD_PAGE(FolderTree, "Folder Tree", FolderTree, -1)
STANDARD_PAGE(Helpers, "Helpers", Helpers, 4106)

#undef STANDARD_PAGE

// the pages the identity options show over the arrays they are given
#define ARRAY_PAGE(cls)                                                             \
   wxOptionsPage##cls::wxOptionsPage##cls(wxBookCtrlBase *notebook, const wxString& title, \
                                          Profile *profile, const OptionField *fields,  \
                                          const ConfigValueDefault *defaults,          \
                                          size_t count, int offset, int helpId, int image) \
      : wxOptionsPageStandard(notebook, title, profile, fields, defaults, count, offset, \
                              helpId, image)                                        \
   {                                                                                \
   }

ARRAY_PAGE(Network)

#undef ARRAY_PAGE

wxOptionsPageAdb::wxOptionsPageAdb(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Addresses"), profile, ConfigField_AdbFirst,
                           ConfigField_AdbLast, 4104)
{
   AddListBoxData(new LboxData(ConfigField_EquivAddresses, _("Equivalent addresses"),
                               _("Pair of equivalent addresses"), "LastEquivList"));
   AddListBoxData(new LboxData(ConfigField_WhiteList, _("White-listed addresses"),
                               _("Address"), "LastWhiteList"));
   AddListBoxData(new LboxData(ConfigField_MLAddresses, _("Mailing list addresses"),
                               _("Address"), "LastMLAddress"));
   AddListBoxData(new LboxData(ConfigField_ReplaceFromAdr, _("My own addresses"),
                               _("Address"), "LastMyAddress"));
}

// ----------------------------------------------------------------------------
// wxOptionsPageFolders
// ----------------------------------------------------------------------------

namespace
{

int FindNoCase(wxListBox *lbox, const wxString& text)
{
   for ( unsigned n = 0; n < lbox->GetCount(); n++ )
   {
      if ( lbox->GetString(n).IsSameAs(text, false) )
         return (int)n;
   }
   return wxNOT_FOUND;
}

} // anonymous namespace

wxOptionsPageFolders::wxOptionsPageFolders(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Folders"), profile, ConfigField_FoldersFirst,
                           ConfigField_FoldersLast, 4107)
{
   AddListBoxData(new LboxData(ConfigField_OpenFolders, _("Folders to open on startup"),
                               _("Folder name"), "LastStartupFolder"));
   Bind(wxEVT_BUTTON, &wxOptionsPageFolders::OnAddFolder, this, wxEnhancedPanel_BtnAdd);
}

bool wxOptionsPageFolders::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   m_mainFolderInserted = false;
   auto *lbox = dynamic_cast<wxListBox *>(GetControl(ConfigField_OpenFolders));
   if ( lbox && GetControl(ConfigField_MainFolder) )
   {
      m_mainFolderShown = GetControlText(ConfigField_MainFolder);
      if ( FindNoCase(lbox, m_mainFolderShown) == wxNOT_FOUND )
      {
         lbox->Append(m_mainFolderShown);
         m_mainFolderInserted = true;
      }
   }
   return true;
}

bool wxOptionsPageFolders::DoTransferOptionsFromWindow()
{
   auto *lbox = dynamic_cast<wxListBox *>(GetControl(ConfigField_OpenFolders));
   if ( !lbox || !GetControl(ConfigField_MainFolder) )
      return wxOptionsPageStandard::DoTransferOptionsFromWindow();

   // the main frame opens its folder itself: neither the name shown at loading
   // nor the one the field holds now belongs among the other start-up folders
   const wxString mainNow = GetControlText(ConfigField_MainFolder);
   if ( m_mainFolderInserted )
   {
      const int n = FindNoCase(lbox, m_mainFolderShown);
      if ( n != wxNOT_FOUND )
         lbox->Delete(n);
   }
   const int n = FindNoCase(lbox, mainNow);
   if ( n != wxNOT_FOUND )
      lbox->Delete(n);

   const bool ok = wxOptionsPageStandard::DoTransferOptionsFromWindow();

   // the dialog may stay open (Apply): show the main folder again
   m_mainFolderShown = mainNow;
   m_mainFolderInserted = true;
   lbox->Append(mainNow);
   return ok;
}
