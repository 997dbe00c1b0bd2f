// Threading a listing on the client, for folders whose server cannot thread:
// containers keyed by message id, linked by references, pruned, optionally cut
// where the subject changes and joined by subject.
#ifndef JWZTHREAD_H
#define JWZTHREAD_H

#include <wx/string.h>

class HeaderInfoList;
class ThreadParams;
class ThreadData;

/// Threads every message of the listing (the folder has fetched all its
/// entries) into the tree of thrData, replacing any tree it held. An empty
/// listing leaves the tree null.
void JWZThreadMessages(const ThreadParams& params, const HeaderInfoList *hilp,
                       ThreadData *thrData);

/// The subject that threads are compared and joined by: a list tag in square
/// brackets and any number of reply prefixes ("Re: ", "Re(2): ", "Re[2]: ")
/// taken off the front; *reply tells whether there was a reply prefix.
wxString JWZSimplifySubject(const wxString& subject, bool *reply = nullptr);

#endif // JWZTHREAD_H
