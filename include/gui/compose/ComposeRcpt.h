// The recipient rows of the composer's header area: the main row that is always
// there and the extra rows below it, each a type choice, an address field and
// buttons.
#ifndef GUI_COMPOSERCPT_H
#define GUI_COMPOSERCPT_H

#include "Composer.h"

#include <wx/arrstr.h>
#include <wx/bmpbuttn.h>
#include <wx/dynarray.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

class wxComposeView;
class wxRcptControl;
class wxSizer;

/// A text field whose Enter moves the focus to the next control.
class wxTextCtrlProcessingEnter : public wxTextCtrl
{
public:
   wxTextCtrlProcessingEnter(wxWindow *parent, long style = 0);

protected:
   virtual void OnEnter(wxCommandEvent& event);
};

/// A bitmap button with a named icon.
class IconButton : public wxBitmapButton
{
public:
   IconButton(wxWindow *parent, const wxString& iconName);
   /// The icon manager's bitmap (empty without one).
   static wxBitmap GetIconBitmap(const wxString& iconName);
};

/// The type choice of a row: the types in their order.
class wxRcptTypeChoice : public wxChoice
{
public:
   wxRcptTypeChoice(wxRcptControl *row, wxWindow *parent);

private:
   void OnChoice(wxCommandEvent& event);
   wxRcptControl *m_row;
};

class Profile;
class wxFrame;

/// Completes the addresses of one field through the address books.
class AddressExpander
{
public:
   AddressExpander(wxTextCtrl *text, Profile *profile);
   virtual ~AddressExpander();

   /// The window that dialogs go over.
   wxFrame *GetParentFrame() const;
   /// Expands the address after the last separator: the type its prefix gives,
   /// Recipient_None without one, Recipient_Max when nothing changed.
   RecipientType ExpandLast(wxString *subject);
   /// Every address of the field: their count, or -1.
   int ExpandAll(wxArrayString& addresses, wxArrayInt& types, wxString *subject);

private:
   wxTextCtrl *m_textExp;
   Profile *m_profile;

   AddressExpander(const AddressExpander&) = delete;
   AddressExpander& operator=(const AddressExpander&) = delete;
};

/// Where the last address of a recipient list begins: after the last "," or ";"
/// outside double quotes and one blank right after it.
size_t FindLastAddressStart(const wxString& text);

/// The address field of a row: the first Tab after typing completes the
/// address, the next one moves on.
class wxAddressTextCtrl : public wxTextCtrlProcessingEnter, public AddressExpander
{
public:
   wxAddressTextCtrl(wxRcptControl *row, wxWindow *parent);
   wxRcptControl *GetRow() const { return m_row; }

protected:
   void OnKeyDown(wxKeyEvent& event);

   wxRcptControl *m_row;
};

class wxMainAddressTextCtrl : public wxAddressTextCtrl
{
public:
   using wxAddressTextCtrl::wxAddressTextCtrl;

protected:
   void OnEnter(wxCommandEvent& event) override;
};

class wxExtraAddressTextCtrl : public wxAddressTextCtrl
{
public:
   using wxAddressTextCtrl::wxAddressTextCtrl;
};

/// One recipient row; its windows belong to the header panel.
class wxRcptControl
{
public:
   explicit wxRcptControl(wxComposeView *composer) : m_composer(composer) { }
   /// Destroys the row's windows.
   virtual ~wxRcptControl();
   /// Creates the windows; the row's sizer.
   virtual wxSizer *CreateControls(wxWindow *parent);
   virtual void OnTypeChange(RecipientType type);
   virtual wxAddressTextCtrl *CreateText(wxWindow *parent) = 0;

   void InitControls(const wxString& value, RecipientType type);
   RecipientType GetType() const;
   void SetType(RecipientType type);
   wxString GetValue() const;
   /// Completes the address, or chooses a folder for an Fcc row.
   void OnExpand();

   wxComposeView *GetComposer() const { return m_composer; }
   wxRcptTypeChoice *GetChoice() const { return m_choice; }
   wxAddressTextCtrl *GetText() const { return m_text; }
   /// The sizer of the row's controls.
   wxSizer *GetSizer() const { return m_sizer; }
   /// What the header area holds of the row.
   wxSizer *GetRowSizer() const { return m_rowSizer ? m_rowSizer : m_sizer; }

protected:
   wxComposeView *m_composer;
   wxRcptTypeChoice *m_choice = nullptr;
   wxAddressTextCtrl *m_text = nullptr;
   wxBitmapButton *m_btnExpand = nullptr;
   wxSizer *m_sizer = nullptr;
   wxSizer *m_rowSizer = nullptr;
   wxWindow *m_rowPanel = nullptr;
};

/// The main row: offers every type but None, and adds what was typed as rows.
class wxRcptMainControl : public wxRcptControl
{
public:
   using wxRcptControl::wxRcptControl;
   ~wxRcptMainControl() override;
   wxSizer *CreateControls(wxWindow *parent) override;
   void OnTypeChange(RecipientType type) override;
   wxAddressTextCtrl *CreateText(wxWindow *parent) override;
   /// The field's addresses become rows and the field is emptied.
   void AddNewRecipients();

private:
   wxBitmapButton *m_btnAdd = nullptr;
};

/// An extra row, which knows its place in the composer's list.
class wxRcptExtraControl : public wxRcptControl
{
public:
   using wxRcptControl::wxRcptControl;
   ~wxRcptExtraControl() override;
   wxSizer *CreateControls(wxWindow *parent) override;
   wxAddressTextCtrl *CreateText(wxWindow *parent) override;

   size_t GetIndex() const { return m_index; }
   void SetIndex(size_t index) { m_index = index; }
   void IncIndex() { m_index++; }
   void DecIndex() { m_index--; }

private:
   wxBitmapButton *m_btnRemove = nullptr;
   size_t m_index = 0;
};

#endif // GUI_COMPOSERCPT_H
