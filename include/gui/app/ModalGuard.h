// While a modal dialog is up, the windows behind it take no commands: GTK
// greys them for the mouse, but the accessibility layer's actions and keys
// sent to them would still run their commands.
#ifndef ZM_GUI_APP_MODALGUARD_H
#define ZM_GUI_APP_MODALGUARD_H

class wxDialog;
class wxEvent;

/// Starts and stops following the modal dialogs shown (on the GUI thread).
void ZModalGuard_Start();
void ZModalGuard_Stop();

/// The modal dialog shown last and not yet ended, or none.
wxDialog *ZModalGuard_TopDialog();

/// What the application's event filter does with the event: -1 to let it
/// through, else the filter's answer (the event was dropped or redone later).
int ZModalGuard_Filter(wxEvent& event);

#endif // ZM_GUI_APP_MODALGUARD_H
