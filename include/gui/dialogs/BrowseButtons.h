// The ">>" buttons right of a text entry (or of an icon): each opens a
// selector and writes the choice into the entry in a fixed textual form, so
// that the entry alone carries the value a page stores.
#ifndef GUI_BROWSEBUTTONS_H
#define GUI_BROWSEBUTTONS_H

#include "gui/dialogs/DialogBase.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/colour.h>
#include <wx/listctrl.h>

#include <vector>

class ZFolder;
class wxProfileSettingsEditDialog;
class wxStaticBitmap;
class wxTextCtrl;

class wxBrowseButton : public wxButton
{
public:
   wxBrowseButton(wxWindow *parent, const wxString& tooltip);

   virtual void DoBrowse() = 0;

private:
   void OnButton(wxCommandEvent&) { DoBrowse(); }
};

class wxTextBrowseButton : public wxBrowseButton
{
public:
   wxTextBrowseButton(wxTextCtrl *text, wxWindow *parent, const wxString& tooltip);

   wxTextCtrl *GetText() const { return m_text; }
   wxString GetValue() const;
   void SetValue(const wxString& value);

   /// The button and its entry together.
   bool Enable(bool enable = true) override;

private:
   wxTextCtrl *m_text;
};

class wxFileBrowseButton : public wxTextBrowseButton
{
public:
   wxFileBrowseButton(wxTextCtrl *text, wxWindow *parent, bool open = true,
                      bool existingOnly = true);

   void DoBrowse() override;

protected:
   bool m_open, m_existingOnly;
};

class wxFileOrDirBrowseButton : public wxFileBrowseButton
{
public:
   wxFileOrDirBrowseButton(wxTextCtrl *text, wxWindow *parent, bool open = true,
                           bool existingOnly = true);

   void BrowseForFiles() { SetMode(true); }
   void BrowseForDirectories() { SetMode(false); }
   bool IsBrowsingForFiles() const { return m_browseForFile; }

   void DoBrowse() override;

private:
   void SetMode(bool files);

   bool m_browseForFile = true;
};

class wxDirBrowseButton : public wxTextBrowseButton
{
public:
   wxDirBrowseButton(wxTextCtrl *text, wxWindow *parent);

   void DoBrowse() override;
};

class wxColorBrowseButton : public wxTextBrowseButton
{
public:
   wxColorBrowseButton(wxTextCtrl *text, wxWindow *parent);

   /// An empty value shows the parent's background; a colour's text shows it.
   void SetValue(const wxString& value);
   wxColour GetColour() const { return m_colour; }

   void DoBrowse() override;

   /// The colour selector, replaceable by tests: true and *chosen set on OK.
   using ColourChooser = bool (*)(wxWindow *parent, const wxColour& initial,
                                  wxColour *chosen);
   static ColourChooser SetColourChooser(ColourChooser chooser);

private:
   void UpdateColour();
   void OnText(wxCommandEvent& event);

   wxColour m_colour;

   wxDECLARE_CLASS(wxColorBrowseButton);
};

class wxFontBrowseButton : public wxTextBrowseButton
{
public:
   wxFontBrowseButton(wxTextCtrl *text, wxWindow *parent);

   void DoBrowse() override;

   /// The font selector, replaceable by tests: true and *chosen set on OK.
   using FontChooser = bool (*)(wxWindow *parent, const wxFont& initial, wxFont *chosen);
   static FontChooser SetFontChooser(FontChooser chooser);
};

class wxFolderBrowseButton : public wxTextBrowseButton
{
public:
   wxFolderBrowseButton(wxTextCtrl *text, wxWindow *parent, ZFolder *folder = nullptr);
   ~wxFolderBrowseButton() override;

   /// The chosen folder with a new reference, or null.
   ZFolder *GetFolder() const;

   void DoBrowse() override;

private:
   ZFolder *m_folder;
};

class wxIconBrowseButton : public wxBrowseButton
{
public:
   wxIconBrowseButton(wxWindow *parent, const wxString& tooltip,
                      wxStaticBitmap *bitmap = nullptr);

   void SetIconNames(const wxArrayString& names) { m_iconNames = names; }
   void SetStaticBitmap(wxStaticBitmap *bitmap) { m_staticBitmap = bitmap; }
   void SetIcon(size_t nIcon);
   int GetIconIndex() const { return m_nIcon; }
   wxBitmap GetIconBitmap(int nIcon) const;

   void DoBrowse() override;

protected:
   /// After the user chose another icon.
   virtual void OnIconChange() { }

   wxArrayString m_iconNames;

private:
   int m_nIcon = -1;
   wxStaticBitmap *m_staticBitmap;
};

class wxFolderIconBrowseButton : public wxIconBrowseButton
{
public:
   wxFolderIconBrowseButton(wxWindow *parent, const wxString& tooltip);
};

class wxFolderIconBrowseButtonInDialog : public wxFolderIconBrowseButton
{
public:
   wxFolderIconBrowseButtonInDialog(wxProfileSettingsEditDialog *dlg, wxWindow *parent,
                                    const wxString& tooltip)
      : wxFolderIconBrowseButton(parent, tooltip), m_dlg(dlg) { }

protected:
   void OnIconChange() override;

private:
   wxProfileSettingsEditDialog *m_dlg;
};

class wxIconSelectionDialog : public wxManuallyLaidOutDialog
{
public:
   wxIconSelectionDialog(wxWindow *parent, const wxString& title,
                         const std::vector<wxBitmap>& bitmaps, int nIcon = -1);

   int GetSelection() const { return m_nIcon; }

private:
   void OnUpdateOk(wxUpdateUIEvent& event) { event.Enable(m_nIcon != -1); }
   void OnSelected(wxListEvent& event) { m_nIcon = (int)event.GetIndex(); }

   int m_nIcon;
};

class wxIconView : public wxListCtrl
{
public:
   wxIconView(wxWindow *parent, const std::vector<wxBitmap>& bitmaps, int nIcon = -1);
};

#endif // GUI_BROWSEBUTTONS_H
