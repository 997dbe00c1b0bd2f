// The common message boxes as the windows show them (the services behind the
// ZDialog_ functions of ZUI.h), and the window utilities dialogs share.
#ifndef GUI_ZDIALOGS_H
#define GUI_ZDIALOGS_H

#include "ZUI.h"

class ASMailFolder;
class wxClassInfo;
class wxFrame;

/// The real dialogs: installed by the application object at start-up.
class wxZUIServices : public ZUIServices
{
public:
   bool Message(const wxString& message, wxWindow *parent, const wxString& title,
                const ZMsgBoxName& box, int flags) override;
   bool YesNo(const wxString& question, wxWindow *parent, const wxString& title,
              int flags, const ZMsgBoxName& box, const wxString& folder) override;
   int YesNoCancel(const wxString& question, wxWindow *parent, const wxString& title,
                   int flags, const ZMsgBoxName& box) override;
   bool InputBox(wxString *result, const wxString& caption, const wxString& prompt,
                 wxWindow *parent, const wxString& key, const wxString& def,
                 bool password) override;
   bool GetFolderPassword(const wxString& folder, wxString *login, wxString *password,
                          wxWindow *parent) override;
   wxString SaveFileRequester(const wxString& filename, wxWindow *parent,
                              const wxString& confpath, const wxString& title) override;
   void BeginBusyCursor() override;
   void EndBusyCursor() override;
   void CloseSplash() override;
};

/// The toolkit's style of a question with these flags.
long ZDialog_YesNoFlags(int flags);

/// Asks whether to expunge the deleted messages of the open folder, and does.
void ZDialog_ConfirmExpunge(ASMailFolder *folder, wxWindow *parent = nullptr);

/// The nearest frame of the window (itself included), or null.
wxFrame *GetFrame(wxWindow *window);
/// The window's nearest frame; for null the main frame (maybe null too).
wxWindow *ZDialog_GetParentWindow(wxWindow *window);
/// The window or its nearest ancestor of the class, or null.
wxWindow *GetParentOfClass(wxWindow *window, wxClassInfo *classinfo);
/// Hides the window, then closes it without a veto.
void CloseTopLevelWindow(wxWindow *window);

/// Takes every level of the busy cursor away for its lifetime.
class ZBusyCursorSuspender
{
public:
   ZBusyCursorSuspender();
   ~ZBusyCursorSuspender();

private:
   int m_countBusy = 0;

   ZBusyCursorSuspender(const ZBusyCursorSuspender&) = delete;
   ZBusyCursorSuspender& operator=(const ZBusyCursorSuspender&) = delete;
};

#endif // GUI_ZDIALOGS_H
