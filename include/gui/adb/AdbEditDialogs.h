// The address book editor's dialogs: the name and kind of a new entry or
// group, the text and options of a search, and a book's properties.
#ifndef GUI_ADB_ADBEDITDIALOGS_H
#define GUI_ADB_ADBEDITDIALOGS_H

#include <wx/dialog.h>

class AdbTreeBook;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxTextEntry;

class wxADBCreateDialog : public wxDialog
{
public:
   wxADBCreateDialog(wxWindow *parent, const wxString& name, bool group);

   const wxString& GetEntryName() const { return m_name; }
   bool IsGroup() const { return m_group; }

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   wxString m_name;
   bool m_group;
   wxTextCtrl *m_text;
   wxCheckBox *m_check;
};

class wxADBFindDialog : public wxDialog
{
public:
   /// Works on the editor's lookup field and its two masks.
   wxADBFindDialog(wxWindow *parent, wxTextEntry *lookup, long *where, long *how);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   wxTextEntry *m_lookup;
   long *m_where, *m_how;
   wxTextCtrl *m_text;
   wxCheckBox *m_boxes[7];
};

class wxADBPropertiesDialog : public wxDialog
{
public:
   wxADBPropertiesDialog(wxWindow *parent, AdbTreeBook *book);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

private:
   AdbTreeBook *m_book;
   wxTextCtrl *m_name, *m_fileName, *m_description;
   wxStaticText *m_size, *m_count;
};

#endif // GUI_ADB_ADBEDITDIALOGS_H
