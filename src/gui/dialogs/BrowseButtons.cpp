// The browse buttons and the icon chooser.
#include "gui/dialogs/BrowseButtons.h"

#include "ZAppBase.h"
#include "ZFolder.h"
#include "gui/dialogs/Colour.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxIconManager.h"

#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/fontdlg.h>
#include <wx/imaglist.h>
#include <wx/layout.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace
{

// Implements buttons that let the user pick a file, directory, colour, font, folder or icon in a
// modal dialog. Except for the icon button, each is tied to a text control, which holds the value:
// DoBrowse starts the dialog from that text and writes the result back only when the user accepts.
// The colour button also paints itself in the current colour, and the folder button holds a
// counted reference to its folder. The icon button works with an index into its list of names,
// which must match the item order in the selection dialog.
bool ShowColourDialog(wxWindow *parent, const wxColour& initial, wxColour *chosen)
{
   wxColourData data;
   // An invalid initial colour is not passed on, so the dialog then opens with the default of
   // wxColourData.
   if ( initial.IsOk() )
      data.SetColour(initial);
   wxColourDialog dlg(parent, &data);
   if ( dlg.ShowModal() != wxID_OK )
      return false;
   *chosen = dlg.GetColourData().GetColour();
   return true;
}

bool ShowFontDialog(wxWindow *parent, const wxFont& initial, wxFont *chosen)
{
   wxFontData data;
   data.SetInitialFont(initial);
   wxFontDialog dlg(parent, data);
   if ( dlg.ShowModal() != wxID_OK )
      return false;
   *chosen = dlg.GetFontData().GetChosenFont();
   return true;
}

// DoBrowse calls the choosers through these two variables without a null check. That holds because
// the setters replace a null chooser with the standard dialog.
wxColorBrowseButton::ColourChooser gs_colourChooser = ShowColourDialog;
wxFontBrowseButton::FontChooser gs_fontChooser = ShowFontDialog;

// Always returns a bitmap of exactly the requested size, even for an invalid source, so callers
// can fill an image list without gaps. A bitmap that already fits is returned without the detour
// through wxImage.
wxBitmap Rescaled(const wxBitmap& bmp, int width, int height)
{
   if ( !bmp.IsOk() )
      return wxBitmap(width, height);
   if ( bmp.GetWidth() == width && bmp.GetHeight() == height )
      return bmp;
   return wxBitmap(bmp.ConvertToImage().Scale(width, height, wxIMAGE_QUALITY_NORMAL));
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the base classes
// ----------------------------------------------------------------------------

wxBrowseButton::wxBrowseButton(wxWindow *parent, const wxString& tooltip)
   : wxButton(parent, wxID_ANY, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
              wxDefaultValidator, "button")
{
   SetToolTip(tooltip);
   Bind(wxEVT_BUTTON, &wxBrowseButton::OnButton, this);
}

wxTextBrowseButton::wxTextBrowseButton(wxTextCtrl *text, wxWindow *parent,
                                       const wxString& tooltip)
   : wxBrowseButton(parent, tooltip), m_text(text)
{
}

wxString wxTextBrowseButton::GetValue() const
{
   return m_text->GetValue();
}

void wxTextBrowseButton::SetValue(const wxString& value)
{
   m_text->SetValue(value);
}

// Switches the text control and the button together, so the value can't be edited by hand while
// browsing is disabled. The result is that of the button alone.
bool wxTextBrowseButton::Enable(bool enable)
{
   m_text->Enable(enable);
   return wxBrowseButton::Enable(enable);
}

// ----------------------------------------------------------------------------
// files and directories
// ----------------------------------------------------------------------------

wxFileBrowseButton::wxFileBrowseButton(wxTextCtrl *text, wxWindow *parent, bool open,
                                       bool existingOnly)
   : wxTextBrowseButton(text, parent, _("Browse for the file")),
     m_open(open), m_existingOnly(existingOnly)
{
}

void wxFileBrowseButton::DoBrowse()
{
   wxString dir, name, ext;
   wxFileName::SplitPath(GetValue(), &dir, &name, &ext);
   // SplitPath removes the extension from the name, so it is put back for the dialog: "/tmp/a.txt"
   // gives the directory "/tmp" and the name "a.txt".
   if ( !ext.empty() )
      name << '.' << ext;

   // a file to write may be new, whatever the existing-only flag says
   long style;
   if ( m_open )
      style = wxFD_OPEN | (m_existingOnly ? wxFD_FILE_MUST_EXIST : 0);
   else
      style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

   wxFileDialog dlg(GetFrame(this), wxString(), dir, name, _("All files (*.*)|*.*"), style,
                    wxDefaultPosition, wxDefaultSize, "filedlg");
   if ( dlg.ShowModal() == wxID_OK )
      SetValue(dlg.GetPath());
}

// Shared by the two buttons that can pick a directory, which have no common directory base class.
// Cancelling leaves the text as it was.
static void BrowseForDirectory(wxTextBrowseButton *btn)
{
   wxDirDialog dlg(btn, _("Please choose a directory"), btn->GetValue(), wxDD_DEFAULT_STYLE,
                   wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
   if ( dlg.ShowModal() == wxID_OK )
      btn->SetValue(dlg.GetPath());
}

wxFileOrDirBrowseButton::wxFileOrDirBrowseButton(wxTextCtrl *text, wxWindow *parent,
                                                 bool open, bool existingOnly)
   : wxFileBrowseButton(text, parent, open, existingOnly)
{
}

// Changes both what DoBrowse opens and the tooltip, so the two stay in step. The text already in
// the control is kept.
void wxFileOrDirBrowseButton::SetMode(bool files)
{
   m_browseForFile = files;
   SetToolTip(wxString::Format(_("Browse for a %s"),
                               files ? _("file") : _("directory")));
}

void wxFileOrDirBrowseButton::DoBrowse()
{
   if ( m_browseForFile )
      wxFileBrowseButton::DoBrowse();
   else
      BrowseForDirectory(this);
}

wxDirBrowseButton::wxDirBrowseButton(wxTextCtrl *text, wxWindow *parent)
   : wxTextBrowseButton(text, parent, _("Browse for a directory"))
{
}

void wxDirBrowseButton::DoBrowse()
{
   BrowseForDirectory(this);
}

// ----------------------------------------------------------------------------
// colours
// ----------------------------------------------------------------------------

wxIMPLEMENT_CLASS(wxColorBrowseButton, wxButton);

wxColorBrowseButton::wxColorBrowseButton(wxTextCtrl *text, wxWindow *parent)
   : wxTextBrowseButton(text, parent, _("Choose colour"))
{
   // Typing in the control must recolour the button too, not just browsing or SetValue.
   text->Bind(wxEVT_TEXT, &wxColorBrowseButton::OnText, this);
}

// Installs another chooser and returns the previous one, so that a caller can put it back later.
// Null restores the standard dialog. The chooser is shared by all colour buttons.
wxColorBrowseButton::ColourChooser
wxColorBrowseButton::SetColourChooser(ColourChooser chooser)
{
   ColourChooser old = gs_colourChooser;
   gs_colourChooser = chooser ? chooser : ShowColourDialog;
   return old;
}

void wxColorBrowseButton::UpdateColour()
{
   if ( !m_colour.IsOk() )
      return;
   SetBackgroundColour(m_colour);
   // One channel above 126 is enough to count as light and get black text: (0, 0, 200) is light,
   // (100, 100, 100) is dark and gets white text.
   const bool light = m_colour.Red() > 126 || m_colour.Green() > 126 ||
                      m_colour.Blue() > 126;
   SetForegroundColour(light ? *wxBLACK : *wxWHITE);
   Refresh();
}

void wxColorBrowseButton::OnText(wxCommandEvent& event)
{
   // Skipped first, so that other handlers of the text control still see the event whether or not
   // the text parses.
   event.Skip();
   wxColour colour;
   // Half-typed text usually doesn't parse. The button then keeps the last valid colour instead of
   // flickering.
   if ( ParseColour(GetValue(), &colour) )
   {
      m_colour = colour;
      UpdateColour();
   }
}

// An empty value stands for the parent's background colour, and the control then shows that
// colour's name. A value that parses is rewritten in the form GetColourName gives. One that
// doesn't parse is shown unchanged, while the button keeps its previous colour.
void wxColorBrowseButton::SetValue(const wxString& value)
{
   wxString text;
   if ( value.empty() )
      m_colour = GetParent()->GetBackgroundColour();
   else if ( !ParseColour(value, &m_colour) )
      text = value;

   UpdateColour();

   // GetColourName requires a valid colour, hence the check. Text that failed to parse is already
   // in place here and is not replaced.
   if ( text.empty() && m_colour.IsOk() )
      text = GetColourName(m_colour);
   wxTextBrowseButton::SetValue(text);
}

void wxColorBrowseButton::DoBrowse()
{
   // The text may have been changed since m_colour was set, so it is read again to give the dialog
   // its starting colour. Text that doesn't parse leaves the last known colour as the start.
   if ( !GetValue().empty() )
   {
      wxColour colour;
      if ( ParseColour(GetValue(), &colour) )
         m_colour = colour;
   }

   wxColour chosen;
   if ( !gs_colourChooser(GetFrame(this), m_colour, &chosen) )
      return;

   m_colour = chosen;
   // Calls the base version, because the colour is already known and the override would only parse
   // the value again.
   wxTextBrowseButton::SetValue(GetColourName(m_colour));
   UpdateColour();
}

// ----------------------------------------------------------------------------
// fonts
// ----------------------------------------------------------------------------

wxFontBrowseButton::wxFontBrowseButton(wxTextCtrl *text, wxWindow *parent)
   : wxTextBrowseButton(text, parent, _("Choose font"))
{
}

wxFontBrowseButton::FontChooser wxFontBrowseButton::SetFontChooser(FontChooser chooser)
{
   FontChooser old = gs_fontChooser;
   gs_fontChooser = chooser ? chooser : ShowFontDialog;
   return old;
}

// The text control holds the native font description. If it is empty or can't be read, the dialog
// starts from the normal GUI font. The new description is stored only if the chosen font is valid.
void wxFontBrowseButton::DoBrowse()
{
   wxFont font = *wxNORMAL_FONT;
   const wxString desc = GetValue();
   if ( !desc.empty() )
   {
      wxFont stored;
      if ( stored.SetNativeFontInfo(desc) && stored.IsOk() )
         font = stored;
   }

   wxFont chosen;
   if ( gs_fontChooser(GetFrame(this), font, &chosen) && chosen.IsOk() )
      SetValue(chosen.GetNativeFontInfoDesc());
}

// ----------------------------------------------------------------------------
// configured folders
// ----------------------------------------------------------------------------

wxFolderBrowseButton::wxFolderBrowseButton(wxTextCtrl *text, wxWindow *parent,
                                           ZFolder *folder)
   : wxTextBrowseButton(text, parent, _("Browse for folder")), m_folder(folder)
{
   // The button keeps its own reference for as long as it points to the folder; the destructor
   // releases it.
   if ( m_folder )
      m_folder->IncRef();
}

wxFolderBrowseButton::~wxFolderBrowseButton()
{
   if ( m_folder )
      m_folder->DecRef();
}

// The caller gets a reference of its own and must release it with DecRef. The result is null when
// no folder has been set.
ZFolder *wxFolderBrowseButton::GetFolder() const
{
   if ( m_folder )
      m_folder->IncRef();
   return m_folder;
}

void wxFolderBrowseButton::DoBrowse()
{
   ZFolder *folder = ZDialog_ChooseFolder(GetFrame(this), m_folder, 0);
   if ( !folder )
      return;

   // Two different objects can stand for the same folder, so the full names are compared as well
   // as the pointers. In both cases the reference from the chooser is surplus and is released, and
   // the text is not touched.
   if ( folder == m_folder ||
        (m_folder && m_folder->GetFullName() == folder->GetFullName()) )
   {
      folder->DecRef();
      return;
   }

   // The old folder is released before the pointer is replaced. The new one needs no IncRef,
   // because the button takes over the reference the chooser returned.
   if ( m_folder )
      m_folder->DecRef();
   m_folder = folder;
   SetValue(m_folder->GetFullName());
}

// ----------------------------------------------------------------------------
// icons
// ----------------------------------------------------------------------------

wxIconBrowseButton::wxIconBrowseButton(wxWindow *parent, const wxString& tooltip,
                                       wxStaticBitmap *bitmap)
   : wxBrowseButton(parent, tooltip), m_staticBitmap(bitmap)
{
}

// Returns an invalid bitmap if there is no application object or icon manager, or if the index is
// out of range, which includes -1 for no icon. Callers must check IsOk or pass the result through
// Rescaled.
wxBitmap wxIconBrowseButton::GetIconBitmap(int nIcon) const
{
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   if ( !icons || nIcon < 0 || (size_t)nIcon >= m_iconNames.GetCount() )
      return wxBitmap();
   return icons->GetBitmap(m_iconNames[nIcon]);
}

void wxIconBrowseButton::SetIcon(size_t nIcon)
{
   wxCHECK_RET( nIcon < m_iconNames.GetCount(), "invalid icon index" );

   // Choosing the current icon again does nothing, so the static bitmap is not reloaded either.
   if ( (int)nIcon == m_nIcon )
      return;
   m_nIcon = (int)nIcon;

   if ( m_staticBitmap )
   {
      wxBitmap bmp = GetIconBitmap(m_nIcon);
      // The icon is fitted to the control rather than the other way round. A control with a zero
      // width or height gives no usable target, so the bitmap then keeps its own size.
      const wxSize size = m_staticBitmap->GetSize();
      if ( bmp.IsOk() && size.x && size.y && size != bmp.GetSize() )
         bmp = Rescaled(bmp, size.x, size.y);
      m_staticBitmap->SetBitmap(bmp);
   }
}

void wxIconBrowseButton::DoBrowse()
{
   std::vector<wxBitmap> bitmaps;
   bitmaps.reserve(m_iconNames.GetCount());
   // Every name gets an entry, even if its icon can't be loaded, because the position in this
   // vector is used as the icon index. The size must match the 32 by 32 image list in wxIconView.
   for ( size_t n = 0; n < m_iconNames.GetCount(); n++ )
      bitmaps.push_back(Rescaled(GetIconBitmap((int)n), 32, 32));

   wxIconSelectionDialog dlg(GetFrame(this), _("Choose icon"), bitmaps, m_nIcon);
   if ( dlg.ShowModal() != wxID_OK )
      return;

   const int chosen = dlg.GetSelection();
   if ( chosen != -1 && chosen != m_nIcon )
   {
      // OnIconChange is called here and not in SetIcon, so setting an icon from code doesn't count
      // as a change by the user.
      SetIcon((size_t)chosen);
      OnIconChange();
   }
}

void wxFolderIconBrowseButtonInDialog::OnIconChange()
{
   m_dlg->SetDirty();
}

wxIconSelectionDialog::wxIconSelectionDialog(wxWindow *parent, const wxString& title,
                                             const std::vector<wxBitmap>& bitmaps,
                                             int nIcon)
   : wxManuallyLaidOutDialog(parent, title, "IconSelect"), m_nIcon(nIcon)
{
   // The box has to exist first, since the constraints of the icon view refer to its edges.
   wxStaticBox *box = CreateStdButtonsAndBox(_("&Current icon"));

   Bind(wxEVT_UPDATE_UI, &wxIconSelectionDialog::OnUpdateOk, this, wxID_OK);
   Bind(wxEVT_LIST_ITEM_SELECTED, &wxIconSelectionDialog::OnSelected, this);

   auto *view = new wxIconView(this, bitmaps, nIcon);
   auto *c = new wxLayoutConstraints;
   c->centreY.SameAs(box, wxCentreY);
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->height.Absolute(77);
   view->SetConstraints(c);

   SetDefaultSize(8 * wBtn, 6 * hBtn + 32, true);
}

wxIconView::wxIconView(wxWindow *parent, const std::vector<wxBitmap>& bitmaps, int nIcon)
   : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxLC_ICON | wxLC_ALIGN_LEFT | wxLC_AUTOARRANGE | wxLC_SINGLE_SEL,
                wxDefaultValidator, "listCtrl")
{
   auto *images = new wxImageList(32, 32, true);
   for ( const wxBitmap& bmp : bitmaps )
      images->Add(bmp);
   // Assigning, unlike SetImageList, hands the list over to the control, which deletes it.
   AssignImageList(images, wxIMAGE_LIST_NORMAL);

   // Item n shows image n, so the selected item's index is directly the icon index. The labels are
   // empty because there is only the picture to show.
   for ( size_t n = 0; n < bitmaps.size(); n++ )
      InsertItem((long)n, wxString(), (int)n);

   // With -1 nothing is selected at first.
   if ( nIcon != -1 )
      SetItemState(nIcon, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}
