// Controls that keep a piece of their state in the configuration between runs:
// restored when the control is made (or once its items exist), saved when it goes.
// Every read and write uses an absolute path, so the configuration's current
// group is never moved.
#ifndef GUI_PERSISTENTCONTROLS_H
#define GUI_PERSISTENTCONTROLS_H

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

class wxConfigBase;

/// The group and entry of one configuration name.
class wxPHelper
{
public:
   /// A null configuration means the toolkit's global one.
   wxPHelper(const wxString& configPath, const wxString& prefix,
             wxConfigBase *config = nullptr);
   ~wxPHelper();

   /// Computes the group and the entry of the name.
   void SetPath(const wxString& configPath, const wxString& prefix);
   /// Whether there is a configuration to read and write (the current group is
   /// left alone: paths are absolute).
   bool ChangePath();
   void RestorePath();

   wxConfigBase *GetConfig() const { return m_config; }
   const wxString& GetKey() const { return m_entry; }
   const wxString& GetGroup() const { return m_group; }
   /// The absolute path of an entry of the group (the own entry by default).
   wxString GetEntryPath(const wxString& entry) const;
   wxString GetEntryPath() const { return GetEntryPath(m_entry); }

   long ReadLong(long def) const;
   wxString ReadString(const wxString& def) const;
   bool Write(long value);
   bool Write(const wxString& value);

   static void SetRootPath(const wxString& root);
   static const wxString& GetRootPath();

private:
   bool m_pathRestored = true;
   wxString m_entry;
   wxString m_group;
   wxConfigBase *m_config;
};

/// A combo box with the history of its texts.
class wxPTextEntry : public wxComboBox
{
public:
   /// A name ending in ":" also loads the history of the parent group (one
   /// level per ":"); the history is saved into the own group only.
   wxPTextEntry(const wxString& configPath, wxWindow *parent, wxWindowID id,
                const wxString& value = wxString(),
                const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                wxConfigBase *config = nullptr);
   ~wxPTextEntry() override;

   /// Saves now (also done when the control goes).
   void SaveSettings();

private:
   void RestoreSettings();

   unsigned m_countSaveMax;
   unsigned m_countParents = 0;
   wxPHelper *m_persist;
};

class wxPListBox : public wxListBox
{
public:
   wxPListBox(const wxString& configPath, wxWindow *parent, wxWindowID id,
              const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, int n = 0,
              const wxString choices[] = nullptr, long style = 0,
              const wxValidator& validator = wxDefaultValidator,
              wxConfigBase *config = nullptr);
   ~wxPListBox() override;

private:
   void OnMaybeRestore(wxEvent& event);
   void RestoreSelection();

   bool m_bFirstTime = true;
   wxPHelper *m_persist;
};

class wxPChoice : public wxChoice
{
public:
   wxPChoice(const wxString& configPath, wxWindow *parent, wxWindowID id,
             const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, int n = 0,
             const wxString choices[] = nullptr, long style = 0,
             const wxValidator& validator = wxDefaultValidator,
             wxConfigBase *config = nullptr);
   ~wxPChoice() override;

private:
   void OnMaybeRestore(wxEvent& event);
   void RestoreSelection();

   bool m_bFirstTime = true;
   wxPHelper *m_persist;
};

class wxPRadioBox : public wxRadioBox
{
public:
   wxPRadioBox(const wxString& configPath, wxWindow *parent, wxWindowID id,
               const wxString& title, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, int n = 0,
               const wxString choices[] = nullptr, int majorDim = 0,
               long style = wxRA_SPECIFY_COLS,
               const wxValidator& validator = wxDefaultValidator,
               wxConfigBase *config = nullptr);
   ~wxPRadioBox() override;

private:
   void OnMaybeRestore(wxEvent& event);
   void RestoreSelection();

   bool m_bFirstTime = true;
   wxPHelper *m_persist;
};

class wxPCheckBox : public wxCheckBox
{
public:
   wxPCheckBox(const wxString& configPath, wxWindow *parent, wxWindowID id,
               const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator,
               wxConfigBase *config = nullptr);
   ~wxPCheckBox() override;

private:
   wxPHelper *m_persist;
};

/// A list control that keeps its column widths.
class wxPListCtrl : public wxListCtrl
{
public:
   wxPListCtrl(const wxString& configPath, wxWindow *parent, wxWindowID id,
               const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxLC_REPORT,
               const wxValidator& validator = wxDefaultValidator,
               wxConfigBase *config = nullptr);
   ~wxPListCtrl() override;

   void RestoreWidths();
   void SaveWidths();

private:
   void OnMaybeRestore(wxEvent& event);

   bool m_bFirstTime = true;
   wxPHelper *m_persist;
};

/// The maker the module interface hands list controls out through; nullptr
/// without a parent.
wxPListCtrl *PListCtrl_Create(const wxString& configPath, wxWindow *parent, int id, long style);

/// A splitter that keeps its sash position.
class wxPSplitterWindow : public wxSplitterWindow
{
public:
   wxPSplitterWindow(const wxString& configPath, wxWindow *parent, wxWindowID id,
                     const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxSP_3D,
                     wxConfigBase *config = nullptr);
   ~wxPSplitterWindow() override;

   bool SplitVertically(wxWindow *window1, wxWindow *window2, int sashPosition = 0);
   bool SplitHorizontally(wxWindow *window1, wxWindow *window2, int sashPosition = 0);
   bool Unsplit(wxWindow *toRemove = nullptr);
   /// Moves the sash as the user would have: the position is kept and stored.
   void SetWantedPosition(int position);

private:
   int RestoredPosition(int sashPosition);
   void SavePosition();
   // the position restored or last chosen by the user comes back whenever the
   // window has room for it again, whatever squeezed it meanwhile
   void KeepWantedPosition();

   bool m_wasSplit = false;
   bool m_dragging = false;
   int m_wanted = 0;
   int m_applied = 0;
   wxPHelper *m_persist;
};

/// A tree control that keeps which branches were expanded.
class wxPTreeCtrl : public wxTreeCtrl
{
public:
   wxPTreeCtrl(const wxString& configPath, wxWindow *parent, wxWindowID id,
               const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize,
               long style = wxTR_HAS_BUTTONS,
               const wxValidator& validator = wxDefaultValidator,
               wxConfigBase *config = nullptr);
   ~wxPTreeCtrl() override;

   /// The stored form of the expanded branches (see SaveExpandedBranches).
   wxString GetExpandedBranches(const wxTreeItemId& id);
   void RestoreExpandedBranches(const wxTreeItemId& id, const wxString& expState);

private:
   void OnMaybeRestore(wxEvent& event);
   bool CanRestore();

   bool m_bFirstTime = true;
   wxPHelper *m_persist;
};

#endif // GUI_PERSISTENTCONTROLS_H
