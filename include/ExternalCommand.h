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


#include <functional>

class wxProcess;

/// Starts the words as a program and its arguments, without a shell and
/// without waiting; the process object (may be null) hears of its end. The
/// pid, or 0 when the program cannot be found or run.
long ExecuteCommandArgs(const wxArrayString& words, wxProcess *process = nullptr);

/// A value of the message (a MIME parameter) that may go into a command line:
/// itself when made only of ASCII letters, digits and "._+-", else empty.
wxString SafeCommandParam(const wxString& value);

/// The view command of the first mailcap entry for the MIME type (exact or
/// "type/*", without case) that a window can use: entries for text output
/// ("copiousoutput") or a terminal are passed over, and so are entries whose
/// "test" is anything but a check of $DISPLAY. Empty when none fits. The files
/// are $MAILCAPS, else ~/.mailcap and /etc/mailcap, after the extra file.
wxString MailcapViewCommand(const wxString& mimeType, const wxString& extraFile = wxString());

/// The arguments of a viewer command template for the file: "%t" is the MIME
/// type, "%{name}" the parameter that lookup gives (through
/// SafeCommandParam), "%%" a percent sign; then as ExpandExternalCommand.
wxArrayString ExpandViewerCommand(const wxString& command, const wxString& file,
                                  const wxString& mimeType,
                                  const std::function<wxString (const wxString&)>& lookup);

/// The scheme of a URL, lower case (empty without ':').
wxString UrlScheme(const wxString& url);
/// Only these open from a message: http, https, ftp, mailto, news and nntp.
bool IsUrlSchemeAllowed(const wxString& url);
/// Blanks, quotes, angle brackets, backslashes, back quotes, control and
/// non-ASCII characters (as UTF-8) written as "%XX"; existing escapes kept.
wxString PercentEncodeUrl(const wxString& url);

/// Hands the URL to the desktop's opener (xdg-open, as one argument, without a
/// shell); false when it is not of an allowed scheme or could not be started.
/// The desktop decides about windows, so newWindow is only a wish. A process
/// given is told when the opener ends (its exit code says whether a program
/// took the URL); it is the caller's when false is returned.
bool ZOpenUrlWithSystem(const wxString& url, bool newWindow, wxProcess *process = nullptr);

#endif // EXTERNALCOMMAND_H
