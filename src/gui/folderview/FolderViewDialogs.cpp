#include "gui/FolderViewDialogs.h"

#include "gui/Standins.h"
