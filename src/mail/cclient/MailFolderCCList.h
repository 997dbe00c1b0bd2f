// What c-client's list callbacks hand to the folder listing under way.
//
// Private to the mail layer.
#ifndef MAIL_MAILFOLDERCCLIST_H
#define MAIL_MAILFOLDERCCLIST_H

// c-client's type, without its headers
struct mail_stream;

/// One mailbox that LIST or LSUB reported on the stream: delivered at once to the
/// receivers of the listing that asked.
void MailFolderCC_OnListed(struct mail_stream *stream, int delimiter, const char *name,
                           long attributes);

#endif // MAIL_MAILFOLDERCCLIST_H
