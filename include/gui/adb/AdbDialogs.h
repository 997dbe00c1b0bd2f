// The address book questions as windows: the expansion choice, the status
// line, and the selection and location dialogs of collection.
#ifndef ADB_ADBDIALOGS_H
#define ADB_ADBDIALOGS_H

class AdbUI;

/// The window library's services (never null, not owned).
AdbUI *AdbGetDialogsUI();

#endif // ADB_ADBDIALOGS_H
