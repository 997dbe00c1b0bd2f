// The dialogs the application object shows itself. Tests put recorders in
// their place through the hooks.
#ifndef GUI_APPDIALOGS_H
#define GUI_APPDIALOGS_H

#include <wx/string.h>

class wxWindow;

/// The system's message box, without a parent window (it works before the main
/// frame exists and after it went); the toolkit's answer (wxYES, wxNO, ...).
int ZSystemMessageBox(const wxString& text, const wxString& title, long style);

/// The box showing what went wrong during a command, over the window the user
/// works in; it does not wait for its OK.
void ZLogMessageBox(const wxString& text, const wxString& title, long style);

/// The same box belonging to whoever asked for it, who may close it: always a
/// real window (the hooks don't take it), null when it could not be made.
wxWindow *ZOwnedMessageBox(wxWindow *parent, const wxString& text, const wxString& title,
                           long style);

/// A directory chosen by the user, empty when cancelled; with a configuration
/// name the last choice is offered when no default is given.
wxString ZDialog_DirRequester(const wxString& prompt, const wxString& def = wxString(),
                              wxWindow *parent = nullptr,
                              const wxString& configName = wxString());

/// The tip of the day; the check box of showing tips at start-up and the next
/// tip are written back to the options.
void ShowTip(wxWindow *parent);
/// The tips file: "doc/Tips_<locale>.txt" in the data directory, else "Tips.txt".
wxString ZDialog_TipsFile();

/// Replacements of the functions above; a null member keeps the real one.
struct ZAppDialogHooks
{
   int (*systemBox)(const wxString& text, const wxString& title, long style) = nullptr;
   wxString (*dirRequester)(const wxString& prompt, const wxString& def,
                            wxWindow *parent, const wxString& configName) = nullptr;
   void (*showTip)(wxWindow *parent) = nullptr;
   void (*logBox)(const wxString& text, const wxString& title, long style) = nullptr;
};

/// Installs the hooks, returning the previous ones.
ZAppDialogHooks ZAppDialogs_SetHooks(const ZAppDialogHooks& hooks);

#endif // GUI_APPDIALOGS_H
