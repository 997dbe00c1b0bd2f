// Names from outside (files, servers, messages) that become paths.
#ifndef SAFENAME_H
#define SAFENAME_H

#include <wx/string.h>

/// Whether the name can stand for a path relative to a directory and stay
/// inside it: not empty, no leading "/", no NUL, no empty, "." or ".."
/// component. When not, why (translated) in *why.
bool strutil_isSafeRelativeName(const wxString& name, wxString *why = nullptr);

#endif // SAFENAME_H
