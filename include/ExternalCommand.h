// The command line of a configured external program (viewer, editor, browser)
// for one file or URL.
#ifndef EXTERNALCOMMAND_H
#define EXTERNALCOMMAND_H

#include <wx/arrstr.h>
#include <wx/string.h>

/// The argument vector that runs the command for the file: the command is split
/// into words once (quotes and backslashes as a Unix shell reads them), every
/// "%s" inside a word becomes the file name and the word stays one argument;
/// without any "%s" the file name is appended as the last argument. The result
/// is meant for running without a shell, so nothing in the file name is ever
/// interpreted. Empty (after an error message) for an empty command.
wxArrayString ExpandExternalCommand(const wxString& command, const wxString& file);

/// Whether execvp would find the program (a name with "/" as a path, else
/// on PATH) and may run it: wxExecute() reports one it cannot run only on the
/// child's stderr, never to its caller.
bool CanExecuteProgram(const wxString& program);

#endif // EXTERNALCOMMAND_H
