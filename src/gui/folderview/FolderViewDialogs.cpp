#include "gui/folderview/FolderViewDialogs.h"

#include "gui/Standins.h"
