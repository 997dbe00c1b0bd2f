// The options notebooks and the dialogs around them: the program options with
// the fourteen standard pages of the global profile, dialogs over a list of
// page descriptions and a profile of their own, and the identity options.
#ifndef GUI_OPTIONSDIALOGS_H
#define GUI_OPTIONSDIALOGS_H

#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/EnhancedPanel.h"

#include <wx/string.h>

#include <cstddef>
#include <vector>

class ConfigValueDefault;
class Profile;
class wxBookCtrlBase;
class wxOptionsPage;
struct OptionField;

/// Makes a page of a custom notebook: (notebook, title, profile, fields,
/// defaults, count, offset, help id, image index).
using OptionsPageMaker = wxOptionsPage *(*)(wxBookCtrlBase *, const wxString&, Profile *,
                                            const OptionField *, const ConfigValueDefault *,
                                            size_t, int, int, int);

/// One page of a custom notebook.
struct OptionsPageDesc
{
   OptionsPageDesc() = default;
   OptionsPageDesc(const char *title_, const char *image_, int helpId_,
                   const OptionField *fields_, const ConfigValueDefault *defaults_,
                   size_t count_, int offset_, OptionsPageMaker maker_)
      : title(title_), image(image_), helpId(helpId_), fields(fields_),
        defaults(defaults_), count(count_), offset(offset_), maker(maker_) { }

   const char *title = "";
   const char *image = "";
   int helpId = -1;
   const OptionField *fields = nullptr;
   const ConfigValueDefault *defaults = nullptr;
   size_t count = 0;
   int offset = 0;
   OptionsPageMaker maker = nullptr;
};

// the three page makers
extern const OptionsPageMaker MakeOptionsPageDynamic;
extern const OptionsPageMaker MakeOptionsPageNetwork;
extern const OptionsPageMaker MakeOptionsPageCompose;

/// The fourteen standard pages of the global profile.
class wxOptionsNotebook : public wxNotebookWithImages
{
public:
   explicit wxOptionsNotebook(wxWindow *parent);
};

/// The pages of a list of descriptions.
class wxCustomOptionsNotebook : public wxNotebookWithImages
{
public:
   wxCustomOptionsNotebook(wxWindow *parent, size_t count, const OptionsPageDesc *pages,
                           const wxString& configName, Profile *profile);

private:
   // null-terminated, for the book's images (made in its constructor)
   static std::vector<const char *> IconNames(size_t count, const OptionsPageDesc *pages);
};

/// "Program options": the global profile in the fourteen standard pages.
class wxGlobalOptionsDialog : public wxOptionsEditDialog
{
public:
   explicit wxGlobalOptionsDialog(wxWindow *parent,
                                  const wxString& configName = "OptionsDlg");
   /// Flushes the configuration, so that what was committed is on disk.
   ~wxGlobalOptionsDialog() override;

   Profile *GetProfile() const override;
   void CreateNotebook(wxPanel *panel) override;
   bool TransferDataToWindow() override;

   /// Whether the dialog edits the global options (false: an identity's).
   virtual bool IsGlobalOptionsDialog() const { return true; }

   /// Makes the controls and selects the page (-1: the one last shown).
   void ShowPage(int page);
};

/// Pages of a profile of its own.
class wxCustomOptionsDialog : public wxGlobalOptionsDialog
{
public:
   wxCustomOptionsDialog(wxWindow *parent, const wxString& configName,
                         const wxString& notebookName);
   ~wxCustomOptionsDialog() override;

   /// Takes a reference.
   void SetProfile(Profile *profile);
   /// The descriptions are not copied: they must outlive the dialog.
   void SetPages(size_t count, const OptionsPageDesc *pages);

   Profile *GetProfile() const override;
   void CreateNotebook(wxPanel *panel) override;

private:
   size_t m_nPages = 0;
   const OptionsPageDesc *m_pages = nullptr;
   Profile *m_profile = nullptr;
   wxString m_notebookName;
};

/// The identity, network and compose pages of one identity's profile; the
/// options that cannot be set per identity are left out.
class wxIdentityOptionsDialog : public wxCustomOptionsDialog
{
public:
   wxIdentityOptionsDialog(const wxString& identity, wxWindow *parent);

   bool IsGlobalOptionsDialog() const override { return false; }
   // a change here never asks for the settings test or the restart notice
   void SetDoTest() override { SetDirty(); }
   void SetGiveRestartWarning() override { }

private:
   wxString m_identity;
   OptionsPageDesc m_identPages[3];
};

/// The program options, on the page of that index (-1: the one last shown).
void ShowOptionsDialog(wxWindow *parent, int page = -1);
/// The options of the named identity.
void ShowIdentityOptionsDialog(const wxString& identity, wxWindow *parent);

#endif // GUI_OPTIONSDIALOGS_H
