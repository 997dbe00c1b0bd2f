// The entry pages of the address book editor: four pages made from the field
// table that show the entry selected in the tree, track the user's edits and
// store the edited fields when the selection moves on.
#ifndef GUI_ADB_ADBNOTEBOOK_H
#define GUI_ADB_ADBNOTEBOOK_H

#include <wx/notebook.h>
#include <wx/panel.h>

#include <vector>

class AdbEntry;
class AdbTreeEntry;
class wxAdbNotebook;
class wxButton;
class wxListBox;

enum
{
   AdbPage_BtnFirst = 1006,   // "&Add", "&Modify", "&Delete" of the e-mail list
   AdbPage_BtnLast = 1009
};

class wxAdbPage : public wxPanel
{
public:
   /// Adds itself to the notebook with the fields first to last (excluded).
   wxAdbPage(wxAdbNotebook *notebook, const wxString& title, int image,
             int first, int last);

   /// Loads the controls from the entry.
   virtual void SetData(const AdbEntry& entry);
   /// Stores the fields whose controls the user changed.
   virtual void SaveChanges(AdbEntry& entry);

   /// The control of the field (a field of this page).
   wxWindow *GetControl(int field) const;

protected:
   void LayoutControls();
   /// The list box with its buttons, in a box titled with the label.
   virtual wxSizer *CreateListBox(const wxString& label) { (void)label; return nullptr; }

   wxAdbNotebook *m_notebook;
   int m_first, m_last;
   std::vector<wxWindow *> m_controls;
   std::vector<bool> m_loadedChecks;
};

class wxAdbNamePage : public wxAdbPage
{
public:
   explicit wxAdbNamePage(wxAdbNotebook *notebook);
};

class wxAdbEMailPage : public wxAdbPage
{
public:
   explicit wxAdbEMailPage(wxAdbNotebook *notebook);

   void SetData(const AdbEntry& entry) override;
   void SaveChanges(AdbEntry& entry) override;

   wxListBox *GetList() const { return m_list; }

protected:
   wxSizer *CreateListBox(const wxString& label) override;

private:
   void OnButton(wxCommandEvent& event);
   void OnCheck(wxCommandEvent& event);

   wxListBox *m_list = nullptr;
   bool m_listChanged = false;
};

class wxAdbAddrPage : public wxAdbPage
{
public:
   wxAdbAddrPage(wxAdbNotebook *notebook, const wxString& title, int image, bool office);
};

class wxAdbOfficeAddrPage : public wxAdbAddrPage
{
public:
   explicit wxAdbOfficeAddrPage(wxAdbNotebook *notebook);
};

class wxAdbHomeAddrPage : public wxAdbAddrPage
{
public:
   explicit wxAdbHomeAddrPage(wxAdbNotebook *notebook);
};

class wxAdbNotebook : public wxNotebook
{
public:
   /// The notebook and, in its place while no entry is shown, the empty box
   /// with "No selection" (placeholder, which the caller lays out with it).
   wxAdbNotebook(wxWindow *parent, wxWindowID id, wxWindow *placeholder,
                 wxWindow *statusFrame);
   ~wxAdbNotebook() override;

   /// Loads the element's entry into the pages, discarding edits.
   void SetData(AdbTreeEntry *element);
   /// Stores the edited fields into the shown entry.
   void SaveChanges();
   /// SaveChanges(), then SetData().
   void ChangeData(AdbTreeEntry *element);

   AdbTreeEntry *GetElement() const { return m_element; }
   bool HasChanged() const { return m_changed; }
   void SetChanged() { m_changed = true; }
   bool IsReadOnly() const { return m_readOnly; }

   wxAdbPage *GetAdbPage(size_t n) const { return m_pages[n]; }

private:
   void OnText(wxCommandEvent& event);

   std::vector<wxAdbPage *> m_pages;
   wxWindow *m_placeholder;
   wxWindow *m_statusFrame;
   AdbTreeEntry *m_element = nullptr;
   AdbEntry *m_entry = nullptr;
   bool m_changed = false;
   bool m_readOnly = false;
};

#endif // GUI_ADB_ADBNOTEBOOK_H
