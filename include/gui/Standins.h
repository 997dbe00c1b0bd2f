// Entry points of windows that other parts of the program will supply. Until
// then each one only records that it was called (the tests read the record)
// and answers as a cancelled dialog does.
#ifndef GUI_STANDINS_H
#define GUI_STANDINS_H

#include <wx/string.h>

#include <vector>

class Profile;
class wxWindow;
class ZFolder;

/// The names of the stand-ins called so far, in order.
std::vector<wxString>& StandinCalls();

// the folder tools are in place
#include "gui/foldertree/wxFolderRenameDialog.h"
#include "gui/foldertree/wxSubscriptionDialog.h"

// the folder chooser is in place
#include "gui/dialogs/FolderChooser.h"

// the options notebook is in place
#include "gui/options/OptionsDialogs.h"

// the folder dialogs are in place
#include "gui/foldertree/FolderDialogs.h"

// the filter dialogs are in place
#include "gui/filters/FilterDialogs.h"

#endif // GUI_STANDINS_H
