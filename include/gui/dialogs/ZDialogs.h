// The common message boxes as the windows show them (the services behind the
// ZDialog_ functions of ZUI.h), and the window utilities dialogs share.
#ifndef GUI_ZDIALOGS_H
#define GUI_ZDIALOGS_H

#include "ZUI.h"

#include <wx/gdicmn.h>

class ASMailFolder;
class ZListingProgress;
class wxArrayString;
class wxClassInfo;
class wxConfigBase;
class wxFileDialog;
class wxFrame;
class wxStaticText;

/// A window's caption as the program titles it: its name before the caption,
/// once, also when the caller wrote it already.
wxString ZDialogTitle(const wxString& caption);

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
   bool GetSendPassword(int protocol, const wxString& server, wxString *login,
                        wxString *password, wxWindow *parent) override;
   void ShowText(wxWindow *parent, const wxString& title, const wxString& text,
                 const wxString& configName) override;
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

// ----------------------------------------------------------------------------
// file and directory selectors remembering the last choice of each request
// ----------------------------------------------------------------------------

/// The selectors' own flag beside the toolkit's wxFD_ ones: a default file name
/// or directory given by the caller wins over the remembered one.
enum { ZFD_KEEP_DEFAULTS = 0x2000 };

/// The file dialog after it was closed with OK (the caller reads it and
/// destroys it), null when cancelled. The choice is remembered under the
/// configuration name ("FilePrompts" below the settings root unless it starts
/// with "/"); a null configuration means the global one.
wxFileDialog *wxShowFileSelectorDialog(const wxString& configPath, const wxString& title,
                                       const wxString& defaultDir,
                                       const wxString& defaultName,
                                       const wxString& defaultExt,
                                       const wxString& wildcard, int flags,
                                       wxWindow *parent, wxConfigBase *config = nullptr);
/// The chosen path, empty when cancelled.
wxString wxPFileSelector(const wxString& configPath, const wxString& title,
                         const wxString& defaultDir = wxString(),
                         const wxString& defaultName = wxString(),
                         const wxString& defaultExt = wxString(),
                         const wxString& wildcard = wxString(), int flags = 0,
                         wxWindow *parent = nullptr, wxConfigBase *config = nullptr);
/// Several files at once; their number, 0 (paths untouched) when cancelled.
size_t wxPFilesSelector(wxArrayString& paths, const wxString& configPath,
                        const wxString& title, const wxString& defaultDir = wxString(),
                        const wxString& defaultName = wxString(),
                        const wxString& defaultExt = wxString(),
                        const wxString& wildcard = wxString(), int flags = 0,
                        wxWindow *parent = nullptr, wxConfigBase *config = nullptr);
/// An existing file to open.
wxString wxPLoadExistingFileSelector(wxWindow *parent, const wxString& configPath,
                                     const wxString& title,
                                     const wxString& defaultDir = wxString(),
                                     const wxString& defaultName = wxString(),
                                     const wxString& defaultExt = wxString(),
                                     const wxString& wildcard = wxString(),
                                     wxConfigBase *config = nullptr);
/// A file to save to: the dialog takes a new name and asks before overwriting.
wxString ZDialog_SaveFileRequester(wxWindow *parent, const wxString& configPath,
                                   const wxString& title,
                                   const wxString& defaultDir = wxString(),
                                   const wxString& defaultName = wxString(),
                                   const wxString& defaultExt = wxString(),
                                   const wxString& wildcard = wxString(), int flags = 0,
                                   wxConfigBase *config = nullptr);
/// A directory, remembered under "DirPrompt" unless the name is empty; a given
/// default wins over the remembered one. Empty when cancelled.
wxString wxPDirSelector(const wxString& configPath, const wxString& message,
                        const wxString& defaultDir = wxString(),
                        wxWindow *parent = nullptr, wxConfigBase *config = nullptr);

/// The common requesters: "save" and "load" remember apart; a save request
/// takes a new name and asks before overwriting.
wxString ZDialog_FileRequester(const wxString& message, wxWindow *parent = nullptr,
                               const wxString& path = wxString(),
                               const wxString& filename = wxString(),
                               const wxString& extension = wxString(),
                               const wxString& wildcard = wxString(), bool save = false);

// ----------------------------------------------------------------------------
// input
// ----------------------------------------------------------------------------

/// The two-field dialog; true on OK, which alone fills the values.
bool ZDialog_GetText2FromUser(const wxString& message, const wxString& caption,
                              const wxString& label1, wxString *value1,
                              const wxString& label2, wxString *value2,
                              wxWindow *parent = nullptr);
/// The toolkit's number entry, the splash closed and the busy cursor lifted
/// meanwhile; -1 when cancelled.
long ZDialog_GetNumber(const wxString& message, const wxString& prompt,
                       const wxString& caption, long value, long min, long max,
                       wxWindow *parent = nullptr,
                       const wxPoint& pos = wxDefaultPosition);

/// A small window without buttons telling what a long operation on the GUI
/// thread is doing; it is repainted at once on every change, as the thread does
/// not return to its event loop meanwhile. Closed when it goes.
class ZProgressInfo
{
public:
   /// Shown at once over the parent (the main frame when null); an empty
   /// caption gives "Zelmarin: please wait".
   ZProgressInfo(wxWindow *parent, const wxString& label,
                 const wxString& caption = wxString());
   ~ZProgressInfo();

   void SetLabel(const wxString& label);
   /// Shows "<count> done" right of the label.
   void SetValue(unsigned long count);

   wxFrame *GetFrame() const { return m_frame; }

private:
   void Repaint();

   wxFrame *m_frame;
   wxStaticText *m_label;
   wxStaticText *m_value;

   ZProgressInfo(const ZProgressInfo&) = delete;
   ZProgressInfo& operator=(const ZProgressInfo&) = delete;
};

/// The progress window of the header listing's long sorts and threads: the
/// factory to give to ZListingProgress_SetFactory().
ZListingProgress *ZProgressInfo_ForListing(wxFrame *frame, const wxString& label);

#endif // GUI_ZDIALOGS_H
