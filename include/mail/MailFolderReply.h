// The pieces of a reply that read text from the message being answered: the
// subject with its reply prefixes collapsed, and the address of a List-Post
// header.
#ifndef MAIL_MAILFOLDERREPLY_H
#define MAIL_MAILFOLDERREPLY_H

#include <wx/string.h>

/// The subject of a reply to a message with this (decoded) subject. collapse
/// is "CollapseReplyPrefix": 0 puts the prefix before the subject as it is,
/// 1 replaces the reply prefixes at its start by the prefix, 2 replaces them
/// by one counted prefix ("Re[3]: ").
wxString MakeReplySubject(const wxString& subject, const wxString& prefix, long collapse);

/// The mail address of a List-Post header value: the first mailto: URL, up to
/// its query. Empty for "NO", for other URL schemes and for a malformed value.
wxString ExtractListPostAddress(const wxString& value);

#endif // MAIL_MAILFOLDERREPLY_H
