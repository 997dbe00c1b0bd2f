// The short texts the folder views show: a folder's counts in a configurable
// format, a message size, and a message's flags as marker characters.
#ifndef MAIL_FOLDERSTATUSFORMAT_H
#define MAIL_FOLDERSTATUSFORMAT_H

#include "MailFolder.h"

#include <wx/string.h>

/// Expands the codes %f (folder name), %t (total), %n (new), %r (recent),
/// %u (unread), %i (flagged), %s (searched) and %% of the format. When a count
/// is needed and the status is not valid, it is filled in once from the folder
/// given, or else from the configured folder of that name opened for the time;
/// without a folder the status's current values are used.
wxString FormatFolderStatusString(const wxString& format, const wxString& name,
                                  MailFolderStatus *status, MailFolder *mf = nullptr);

/// The size as "N lines", bytes, kilobytes or megabytes. Modes: 0 and 5 lines
/// when known, else as 1; 1 automatic in bytes; 2 bytes; 3 kilobytes;
/// 4 megabytes. Verbosity: 0 short, 1 medium, 2 long.
wxString SizeToString(unsigned long bytes, unsigned long lines, int mode, int verbosity);

/// Four characters: R/N (recent seen/unseen) or blank/U, then "*" flagged,
/// "A" answered, "D" deleted, each a blank when not set.
wxString ConvertMessageStatusToString(int status);

#endif // MAIL_FOLDERSTATUSFORMAT_H
