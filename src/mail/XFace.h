// The X-Face class lives in include/XFace.h.
#include "../../include/XFace.h"
