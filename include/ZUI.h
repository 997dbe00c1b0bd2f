// What the headless core asks of the windows: modal questions, the busy cursor and
// the splash window. The GUI library installs the real services at start-up; tests
// install a scripted stand-in. With none installed, questions get their safe
// answer (No, Cancel) and nothing is shown.
#ifndef ZUI_H
#define ZUI_H

#include <wx/string.h>

class wxWindow;
class ZPersMsgBox;

/// Flag bits of the message box functions.
enum
{
   ZDlg_NoDefault = 0x1000,      // No is the default answer
   ZDlg_CheckBoxTicked = 0x2000, // the box that switches the question off starts ticked
   ZDlg_NeverRememberNo = 0x4000,// a No answer is never remembered
   ZDlg_WithCancel = 0x8000      // add a Cancel button
};

/// A persistent message box named by its identifier or by its configuration name;
/// empty when the box is not persistent.
class ZMsgBoxName
{
public:
   ZMsgBoxName() { }
   ZMsgBoxName(const ZPersMsgBox *which);
   ZMsgBoxName(const wxString& name) : m_name(name) { }
   ZMsgBoxName(const char *name) : m_name(name ? wxString(name) : wxString()) { }

   const wxString& GetName() const { return m_name; }
   bool IsPersistent() const { return !m_name.empty(); }

private:
   wxString m_name;
};

/// The services themselves.
class ZUIServices
{
public:
   virtual ~ZUIServices() { }

   /// Information box; false only when its Cancel button was pressed.
   virtual bool Message(const wxString& message, wxWindow *parent,
                        const wxString& title, const ZMsgBoxName& box, int flags) = 0;
   /// Yes or no; with a folder name the answer may be remembered for that folder.
   virtual bool YesNo(const wxString& question, wxWindow *parent,
                      const wxString& title, int flags, const ZMsgBoxName& box,
                      const wxString& folder) = 0;
   /// 1 yes, 0 no, -1 cancel.
   virtual int YesNoCancel(const wxString& question, wxWindow *parent,
                           const wxString& title, int flags, const ZMsgBoxName& box) = 0;
   /// One-line input; false (result unchanged) on cancel.
   virtual bool InputBox(wxString *result, const wxString& caption,
                         const wxString& prompt, wxWindow *parent,
                         const wxString& key, const wxString& def, bool password) = 0;
   virtual bool GetFolderPassword(const wxString& folder, wxString *login,
                                  wxString *password, wxWindow *parent) = 0;
   /// The chosen path or the empty text when cancelled.
   virtual wxString SaveFileRequester(const wxString& filename, wxWindow *parent,
                                      const wxString& confpath, const wxString& title) = 0;

   /// Login and password for sending mail (protocol 1) or posting news (2)
   /// through the server; false on cancel. The folder dialog stands in for it
   /// until the services supply their own.
   virtual bool GetSendPassword(int protocol, const wxString& server, wxString *login,
                                wxString *password, wxWindow *parent)
      { (void)protocol; return GetFolderPassword(server, login, password, parent); }
   /// A text shown in a window of its own, which keeps its geometry under the
   /// configuration name. Nothing is shown until the services supply it.
   virtual void ShowText(wxWindow *parent, const wxString& title, const wxString& text,
                         const wxString& configName)
      { (void)parent; (void)title; (void)text; (void)configName; }
   virtual void BeginBusyCursor() = 0;
   virtual void EndBusyCursor() = 0;
   virtual void CloseSplash() = 0;
};

/// Installs the services (not owned), returning the previous ones.
ZUIServices *ZUI_SetServices(ZUIServices *services);
ZUIServices *ZUI_GetServices();

// The functions every part of the system calls.
bool ZDialog_Message(const wxString& message, wxWindow *parent = nullptr,
                     const wxString& title = wxString(),
                     const ZMsgBoxName& box = ZMsgBoxName(), int flags = 0);
bool ZDialog_ErrorMessage(const wxString& message, wxWindow *parent = nullptr,
                          const wxString& title = wxString());
bool ZDialog_YesNoDialog(const wxString& question, wxWindow *parent = nullptr,
                         const wxString& title = wxString(), int flags = 0,
                         const ZMsgBoxName& box = ZMsgBoxName(),
                         const wxString& folder = wxString());
int ZDialog_YesNoCancel(const wxString& question, wxWindow *parent = nullptr,
                        const wxString& title = wxString(), int flags = 0,
                        const ZMsgBoxName& box = ZMsgBoxName());
bool ZInputBox(wxString *result, const wxString& caption, const wxString& prompt,
               wxWindow *parent = nullptr, const char *key = nullptr,
               const wxString& def = wxString(), bool password = false);
bool ZDialog_GetFolderPassword(const wxString& folder, wxString *login,
                               wxString *password, wxWindow *parent = nullptr);
wxString ZDialog_SaveFileRequester(const wxString& filename, wxWindow *parent,
                                   const wxString& confpath, const wxString& title);

inline bool ZDialog_GetSendPassword(int protocol, const wxString& server,
                                    wxString *login, wxString *password,
                                    wxWindow *parent = nullptr)
{
   ZUIServices *ui = ZUI_GetServices();
   return ui && ui->GetSendPassword(protocol, server, login, password, parent);
}
inline void ZDialog_ShowText(wxWindow *parent, const wxString& title,
                             const wxString& text, const wxString& configName)
{
   if ( ZUIServices *ui = ZUI_GetServices() )
      ui->ShowText(parent, title, text, configName);
}
/// Closes the splash window when it is shown.
void CloseSplash();

/// The busy cursor; the toolkit counts the nesting.
void ZBeginBusyCursor();
void ZEndBusyCursor();
/// True only while the busy cursor is being switched on or off.
bool ZBusyCursorIsSwitching();

/// Shows the busy cursor for its lifetime.
class ZBusyCursor
{
public:
   ZBusyCursor() { ZBeginBusyCursor(); }
   ~ZBusyCursor() { ZEndBusyCursor(); }

private:
   ZBusyCursor(const ZBusyCursor&) = delete;
   ZBusyCursor& operator=(const ZBusyCursor&) = delete;
};

#endif // ZUI_H
