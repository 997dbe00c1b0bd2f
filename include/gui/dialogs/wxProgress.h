// The progress window the core's ZProgressDialog shows in the program.
#ifndef GUI_WXPROGRESS_H
#define GUI_WXPROGRESS_H

#include "ZProgress.h"

/// The factory to install with ZProgress_SetFactory(): a toolkit progress
/// dialog titled with the product name, " : " and the title.
ZProgressImpl *wxProgress_Create(const wxString& title, const wxString& message,
                                 int maximum, wxWindow *parent, int style);

/// The turner to install with ZProgress_SetTurner(): the pending paints and
/// resizes are done, input waits.
void wxProgress_KeepTurning();

#endif // GUI_WXPROGRESS_H
