// The options notebooks, the program, custom and identity options dialogs and
// the entry points that show them.
#include "gui/options/OptionsDialogs.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "gui/options/OptionsPage.h"

#include <wx/log.h>
#include <wx/persist.h>
#include <wx/persist/bookctrl.h>
#include <wx/stopwatch.h>

// how long making the dialog and its pages took
#define TRACE_OPTIONS "options"

namespace
{

// Builds the options notebooks and the modal dialogs around them, for the whole program or for one
// identity. A dialog makes its notebook through the virtual CreateNotebook, and the notebook
// creates its pages on a reference-counted profile. The program notebook has a fixed set of pages,
// while the custom one is driven by an array of page descriptions, each naming a slice of the
// field tables and a maker function. Profile, page array and notebook name must therefore be set
// before the controls are created. Closing any of these dialogs flushes the profiles.
const char *const gs_optionsIcons[] =
{
   "ident", "network", "newmail", "compose", "reply", "folders", "msgview",
   "folderview", "foldertree", "adrbook", "helpers", "sync", "python", "miscopt",
   nullptr
};

// the notebook remembers its page under its name
void RememberSelection(wxBookCtrlBase *book, const wxString& name)
{
   // The name has to be set before registering, because wxWidgets stores and looks up the saved
   // selection under it.
   book->SetName(name);
   // Restoring selects a page, so callers do this only after adding their pages; on an empty book
   // there would be nothing to select.
   wxPersistenceManager::Get().RegisterAndRestore(book);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// page makers
// ----------------------------------------------------------------------------

namespace
{

// Gives page constructors a common function signature, so that a page description can hold a plain
// pointer to the kind of page it wants. Page must have a constructor taking these arguments in
// this order.
template <class Page>
wxOptionsPage *MakePage(wxBookCtrlBase *book, const wxString& title, Profile *profile,
                        const OptionField *fields, const ConfigValueDefault *defaults,
                        size_t count, int offset, int helpId, int image)
{
   return new Page(book, title, profile, fields, defaults, count, offset, helpId, image);
}

} // anonymous namespace

// These three instantiations are the makers that wxIdentityOptionsDialog puts in its page
// descriptions.
const OptionsPageMaker MakeOptionsPageDynamic = MakePage<wxOptionsPageDynamic>;
const OptionsPageMaker MakeOptionsPageNetwork = MakePage<wxOptionsPageNetwork>;
const OptionsPageMaker MakeOptionsPageCompose = MakePage<wxOptionsPageCompose>;

// ----------------------------------------------------------------------------
// notebooks
// ----------------------------------------------------------------------------

wxOptionsNotebook::wxOptionsNotebook(wxWindow *parent)
   : wxNotebookWithImages(parent, gs_optionsIcons)
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   // Without a profile the notebook stays empty, and the return comes before both the reference is
   // taken and the selection is restored.
   if ( !profile )
   {
      wxLogError(_("The program options cannot be edited without a configuration."));
      return;
   }
   // Holds the profile while the pages are built; the DecRef at the end of the constructor
   // balances it.
   profile->IncRef();

   // The creation order must match gs_optionsIcons entry by entry, for instance "newmail" is third
   // there and the new mail page is third here. A page added, removed or moved needs the same
   // change in that array.
   new wxOptionsPageIdent(this, profile);
   new wxOptionsPageNetwork(this, profile);
   new wxOptionsPageNewMail(this, profile);
   new wxOptionsPageCompose(this, profile);
   new wxOptionsPageReply(this, profile);
   new wxOptionsPageFolders(this, profile);
   new wxOptionsPageMessageView(this, profile);
   new wxOptionsPageFolderView(this, profile);
   new wxOptionsPageFolderTree(this, profile);
   new wxOptionsPageAdb(this, profile);
   new wxOptionsPageHelpers(this, profile);
   new wxOptionsPageSync(this, profile);
   new wxOptionsPagePython(this, profile);
   new wxOptionsPageOthers(this, profile);

   RememberSelection(this, "OptionsNotebook");
   profile->DecRef();
}

// Returns the image names in page order plus the null that ends the list, so three pages give four
// entries and no pages give just the null. The names are not copied and still belong to the
// descriptions.
std::vector<const char *> wxCustomOptionsNotebook::IconNames(size_t count,
                                                            const OptionsPageDesc *pages)
{
   std::vector<const char *> names;
   for ( size_t n = 0; n < count; n++ )
      names.push_back(pages[n].image);
   names.push_back(nullptr);
   return names;
}

// The vector behind data() is a temporary that lives only until the base constructor returns, so
// the base must not hold on to that array.
wxCustomOptionsNotebook::wxCustomOptionsNotebook(wxWindow *parent, size_t count,
                                                 const OptionsPageDesc *pages,
                                                 const wxString& configName,
                                                 Profile *profile)
   : wxNotebookWithImages(parent, IconNames(count, pages).data())
{
   // Either branch leaves one reference to release at the end: an extra one on the caller's
   // profile, or the one that comes with the newly created profile.
   if ( profile )
      profile->IncRef();
   else
      profile = Profile::CreateProfile(wxString());

   for ( size_t n = 0; n < count; n++ )
   {
      const OptionsPageDesc& desc = pages[n];
      // Titles are stored untranslated in the descriptions and translated here, when the page is
      // made. The index n serves as the image number because IconNames listed the images in the
      // same order.
      wxOptionsPage *page = desc.maker(this, wxGetTranslation(desc.title), profile,
                                       desc.fields, desc.defaults, desc.count,
                                       desc.offset, desc.helpId, (int)n);
      // A maker may return null, in which case that page is skipped.
      if ( page )
         page->Layout();
   }

   RememberSelection(this, configName);
   if ( profile )
      profile->DecRef();
}

// ----------------------------------------------------------------------------
// wxGlobalOptionsDialog
// ----------------------------------------------------------------------------

wxGlobalOptionsDialog::wxGlobalOptionsDialog(wxWindow *parent, const wxString& configName)
   : wxOptionsEditDialog(parent, _("Program options"), configName)
{
}

// Runs however the dialog was closed. For derived dialogs it comes after their own destructors, so
// wxCustomOptionsDialog has already released its profile by the time of the flush.
wxGlobalOptionsDialog::~wxGlobalOptionsDialog()
{
   Profile::FlushAll();
}

// The result carries a reference that the caller must release with DecRef, unless it is null.
Profile *wxGlobalOptionsDialog::GetProfile() const
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   if ( profile )
      profile->IncRef();
   return profile;
}

void wxGlobalOptionsDialog::CreateNotebook(wxPanel *panel)
{
   // As a child window of the panel, the notebook is destroyed along with it, so m_notebook needs
   // no delete.
   m_notebook = new wxOptionsNotebook(panel);
}

bool wxGlobalOptionsDialog::TransferDataToWindow()
{
   // shown again (raised) while open: reading the values again would throw
   // away what the user changed so far
   if ( IsDataTransferred() )
      return true;

   // The base class loads the values first; the state of the page controls is refreshed only once
   // that has succeeded.
   if ( !wxOptionsEditDialog::TransferDataToWindow() )
      return false;

   UpdateOptionPagesUI(m_notebook);
   return true;
}

// Creates the controls, so it has to run before ShowModal, as ShowOptionsDialog does. Doing this
// outside the constructor also lets a derived class's CreateNotebook take effect, since virtual
// calls made during base construction do not reach overrides.
void wxGlobalOptionsDialog::ShowPage(int page)
{
   wxStopWatch timer;
   CreateAllControls();
   // Needs the notebook, which does not exist until the controls have been created.
   SelectPage(page);
   // The default size applies only when no saved geometry was restored; otherwise it would
   // overwrite the user's own size.
   if ( !WasGeometryRestored() )
      SetDefaultSize(8 * wBtn, 22 * hBtn);
   Layout();
   // Logged before the dialog is shown modally, so the time covers construction only and not how
   // long the user keeps it open.
   wxLogTrace(TRACE_OPTIONS, "Options dialog created in %ldms", timer.Time());
}

// ----------------------------------------------------------------------------
// wxCustomOptionsDialog
// ----------------------------------------------------------------------------

wxCustomOptionsDialog::wxCustomOptionsDialog(wxWindow *parent, const wxString& configName,
                                             const wxString& notebookName)
   : wxGlobalOptionsDialog(parent, configName), m_notebookName(notebookName)
{
}

// Releases the reference taken by SetProfile.
wxCustomOptionsDialog::~wxCustomOptionsDialog()
{
   if ( m_profile )
      m_profile->DecRef();
}

void wxCustomOptionsDialog::SetProfile(Profile *profile)
{
   // The new reference is taken before the old one is dropped, so passing the profile already held
   // works: its count goes from 1 to 2 and back to 1 instead of reaching 0 in between. Null just
   // releases the current profile.
   if ( profile )
      profile->IncRef();
   if ( m_profile )
      m_profile->DecRef();
   m_profile = profile;
}

// Keeps only the pointer, so the array must stay alive until CreateNotebook has read it.
void wxCustomOptionsDialog::SetPages(size_t count, const OptionsPageDesc *pages)
{
   m_nPages = count;
   m_pages = pages;
}

// Follows the same contract as the base version: a non-null result comes with a reference for the
// caller to release.
Profile *wxCustomOptionsDialog::GetProfile() const
{
   if ( m_profile )
      m_profile->IncRef();
   return m_profile;
}

void wxCustomOptionsDialog::CreateNotebook(wxPanel *panel)
{
   // Passes m_profile itself and not GetProfile(), whose extra reference would have to be
   // released; the notebook takes its own while it builds. If m_profile is null, the notebook
   // creates a profile for itself.
   m_notebook = new wxCustomOptionsNotebook(panel, m_nPages, m_pages, m_notebookName,
                                            m_profile);
}

// ----------------------------------------------------------------------------
// wxIdentityOptionsDialog
// ----------------------------------------------------------------------------

wxIdentityOptionsDialog::wxIdentityOptionsDialog(const wxString& identity, wxWindow *parent)
   : wxCustomOptionsDialog(parent, "IdentDlg", "IdentNotebook"), m_identity(identity)
{
   // The created profile arrives with one reference. SetProfile adds the dialog's own and the
   // DecRef below drops the first, leaving the dialog as the holder; a null result passes through
   // harmlessly.
   Profile *profile = Profile::CreateIdentity(identity);
   SetProfile(profile);
   if ( profile )
      profile->DecRef();

   // The first bound is the position just before a section and the last bound is its final row, so
   // the difference is the row count. With bounds 10 and 14, rows 11 to 14 make 4.
   auto range = [](int first, int last) { return (size_t)(last - first); };
   // The identity rows open both tables, so the table pointers are passed unshifted here, unlike
   // for the two pages below.
   m_identPages[0] = OptionsPageDesc(gettext_noop("Identity"), "ident", 4102,
                                     gs_aOptionFields, gs_aConfigDefaults,
                                     range(ConfigField_IdentFirst, ConfigField_IdentLast),
                                     ConfigField_IdentFirst + 1, MakeOptionsPageDynamic);
   // Fields and defaults are shifted by the same amount so that row n of one still describes row n
   // of the other. The offset repeats that shift, because the rows refer to one another by their
   // number in the whole table, not by their place within the page.
   m_identPages[1] = OptionsPageDesc(gettext_noop("Network"), "network", 4108,
                                     gs_aOptionFields + ConfigField_NetworkFirst + 1,
                                     gs_aConfigDefaults + ConfigField_NetworkFirst + 1,
                                     range(ConfigField_NetworkFirst, ConfigField_NetworkLast),
                                     ConfigField_NetworkFirst + 1, MakeOptionsPageNetwork);
   m_identPages[2] = OptionsPageDesc(gettext_noop("Compose"), "compose", 4100,
                                     gs_aOptionFields + ConfigField_ComposeFirst + 1,
                                     gs_aConfigDefaults + ConfigField_ComposeFirst + 1,
                                     range(ConfigField_ComposeFirst, ConfigField_ComposeLast),
                                     ConfigField_ComposeFirst + 1, MakeOptionsPageCompose);
   // The descriptions live in a member array because SetPages stores just a pointer to it. This
   // must precede CreateAllControls, as CreateNotebook reads the page array and its count.
   SetPages(3, m_identPages);

   SetTitle(wxString::Format(_("Settings for identity '%s'"), identity));
   // Called from this constructor, once profile and pages are in place, so a caller only has to
   // show the dialog.
   CreateAllControls();
   if ( !WasGeometryRestored() )
      SetDefaultSize(8 * wBtn, 22 * hBtn);
   Layout();
}

// ----------------------------------------------------------------------------
// entry points
// ----------------------------------------------------------------------------

void ShowOptionsDialog(wxWindow *parent, int page)
{
   // The dialog lives on the stack: ShowModal blocks until it is closed, and leaving the function
   // then destroys it and flushes the profiles.
   wxGlobalOptionsDialog dlg(parent, "OptionsDlg");
   dlg.ShowPage(page);
   dlg.ShowModal();
}

void ShowIdentityOptionsDialog(const wxString& identity, wxWindow *parent)
{
   // ShowPage is not needed here, since the constructor has already created and sized everything.
   wxIdentityOptionsDialog dlg(identity, parent);
   dlg.ShowModal();
}
