// The panel that option pages, folder property pages and several dialogs are
// built on: one factory per kind of labelled control, each placing its control
// below the one created before, labels right-aligned in one column and controls
// in the column after it, on a canvas that scrolls when the page is too tall.
#ifndef GUI_ENHANCEDPANEL_H
#define GUI_ENHANCEDPANEL_H

#include <wx/arrstr.h>
#include <wx/listbook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class wxBrowseButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxColorBrowseButton;
class wxComboBox;
class wxControl;
class wxIconBrowseButton;
class wxImageList;
class wxLayoutConstraints;
class wxListBox;
class wxRadioBox;
class wxStaticBitmap;
class wxStaticText;
class wxTextBrowseButton;
class wxTextCtrl;
class wxXFaceButton;

/// The kinds of browse buttons an entry may carry.
enum FileBrowseKind
{
   FileBrowse_Open_Existing,       // 0: open a file that exists
   FileBrowse_Open,                // 1: open a file that need not exist
   FileBrowse_Save,                // 2: a file to write
   FileOrDirBrowse_Open_Existing,  // 3
   FileOrDirBrowse_Open,           // 4
   FileOrDirBrowse_Save,           // 5
   DirBrowse,                      // 6
   ColorBrowse,                    // 7
   FontBrowse,                     // 8
   FolderBrowse,                   // 9
   Browse_Max
};

/// Ids of the buttons that a list box made by CreateListbox() carries.
enum
{
   wxEnhancedPanel_BtnAdd = 20000,
   wxEnhancedPanel_BtnModify,
   wxEnhancedPanel_BtnDelete
};

/// The canvas of a scrolling panel.
class wxEnhScrolledWindow : public wxScrolledWindow
{
public:
   explicit wxEnhScrolledWindow(wxWindow *parent);

   bool Layout() override;
};

class wxEnhancedPanel : public wxPanel
{
public:
   wxEnhancedPanel(wxWindow *parent, bool enableScrolling = true);

   /// The canvas when the panel scrolls, else the panel itself.
   wxWindow *GetCanvas() const;

   bool Layout() override;
   bool DoLayout(const wxSize& size);
   /// Sets the scroll range for the contents and sizes the canvas.
   void ForceLayout(const wxSize& size);

   // the factories: each places its control below last (null for the first)
   wxTextCtrl *CreateTextWithLabel(const wxString& label, long widthMax, wxControl *last,
                                   wxCoord nRightMargin = 0, int style = 0);
   wxStaticText *CreateLabel(wxControl *control, const wxString& label, long widthMax,
                             wxControl *last, wxCoord nRightMargin = 0);
   wxTextCtrl *CreateEntryWithButton(const wxString& label, long widthMax, wxControl *last,
                                     FileBrowseKind kind, wxTextBrowseButton **button = nullptr);
   wxTextCtrl *CreateFileEntry(const wxString& label, long widthMax, wxControl *last,
                               wxTextBrowseButton **button = nullptr, bool open = true,
                               bool existingOnly = true);
   wxTextCtrl *CreateFileOrDirEntry(const wxString& label, long widthMax, wxControl *last,
                                    wxTextBrowseButton **button = nullptr, bool open = true,
                                    bool existingOnly = true);
   wxTextCtrl *CreateDirEntry(const wxString& label, long widthMax, wxControl *last,
                              wxTextBrowseButton **button = nullptr);
   /// Returns the colour browse button, not the text.
   wxColorBrowseButton *CreateColorEntry(const wxString& label, long widthMax, wxControl *last);
   wxTextCtrl *CreateFontEntry(const wxString& label, long widthMax, wxControl *last);
   wxTextCtrl *CreateFolderEntry(const wxString& label, long widthMax, wxControl *last);
   wxCheckBox *CreateCheckBox(const wxString& label, long widthMax, wxControl *last);
   wxStaticText *CreateMessage(const wxString& text, wxControl *last);
   /// The label is "title:choice1:choice2...".
   wxRadioBox *CreateRadioBox(const wxString& label, long widthMax, wxControl *last,
                              wxCoord nRightMargin = 0);
   /// Choices 0 No, 1 Ask, 2 Yes.
   wxRadioBox *CreateNoAskYesRadioBox(const wxString& label, long widthMax, wxControl *last,
                                      wxCoord nRightMargin = 0);
   wxControl *CreateChoiceOrCombo(bool combo, const wxString& label, long widthMax,
                                  wxControl *last, wxCoord nRightMargin = 0);
   wxChoice *CreateChoice(const wxString& label, long widthMax, wxControl *last,
                          wxCoord nRightMargin = 0);
   wxComboBox *CreateComboBox(const wxString& label, long widthMax, wxControl *last,
                              wxCoord nRightMargin = 0);
   wxListBox *CreateListbox(const wxString& label, wxControl *last);
   /// The label is "text:id"; no or an unreadable id gives wxID_ANY.
   wxButton *CreateButton(const wxString& labelAndId, wxControl *last);
   wxXFaceButton *CreateXFaceButton(const wxString& labelAndId, long widthMax,
                                    wxControl *last);
   wxStaticBitmap *CreateIconWithLabel(const wxString& label, long widthMax, wxControl *last,
                                       wxIconBrowseButton *button);

   void SetTopConstraint(wxLayoutConstraints *c, wxControl *last, size_t extraSpace);

protected:
   void OnSize(wxSizeEvent& event);

private:
   wxEnhScrolledWindow *m_canvas = nullptr;

   wxDECLARE_EVENT_TABLE();
};

/// A notebook page that marks its options dialog changed on any change.
class ZBookCtrlPageBase : public wxEnhancedPanel
{
public:
   explicit ZBookCtrlPageBase(wxWindow *book);

protected:
   void OnChange(wxCommandEvent& event);

private:
   wxDECLARE_EVENT_TABLE();
};

/// A list book with one icon per page, unless "ShowTbarImages" is 1.
class wxNotebookWithImages : public wxListbook
{
public:
   /// iconNames: one per page, ended by a null entry.
   wxNotebookWithImages(wxWindow *parent, const char *const *iconNames);
   ~wxNotebookWithImages() override;

   /// Whether notebooks show page icons.
   static bool UseIconsInNotebook();

private:
   wxImageList *m_imageList = nullptr;
};

/// The browse-button kind for file-selector flags: bit 0 save, else bit 1 an
/// existing file, else any file to open.
FileBrowseKind GetBrowseKindFromFlags(int flags);

wxTextCtrl *CreateEntryWithButton(wxWindow *canvas, const wxString& label, long widthMax,
                                  wxControl *last, wxCoord nRightMargin, FileBrowseKind kind,
                                  wxTextBrowseButton **button = nullptr);

/// The widest of the strings in the default GUI font, 0 for none.
long GetMaxLabelWidth(const wxArrayString& labels, wxWindow *win);

/// Cuts the label at unescaped ":": the first piece stays the label, the
/// others are returned as the choices.
wxArrayString SplitLabelWithChoices(wxString *label);

/// The width of a browse button: 3 average characters of the first canvas asking.
long GetBrowseButtonWidth(wxWindow *win);

// enabling a control together with its label (its previous sibling) or button
void EnableWindowLabel(wxWindow *control, bool enable);
/// The entry becomes read-only, never greyed; its label is greyed.
void EnableTextWithLabel(wxTextCtrl *text, bool enable);
void EnableTextWithButton(wxTextCtrl *text, bool enable);
void EnableListBox(wxListBox *listbox, bool enable);
void EnableControlWithLabel(wxControl *control, bool enable);
void EnableColorEntry(wxColorBrowseButton *button, bool enable);

#endif // GUI_ENHANCEDPANEL_H
