// The few c-client tables the message model reads, without c-client's headers.
#ifndef MAIL_MIMETYPECC_H
#define MAIL_MIMETYPECC_H

/// c-client's name of body type n (upper case), or nullptr when the slot is empty.
const char *CClientBodyTypeName(int n);

/// Number of slots in c-client's body type table.
int CClientBodyTypeCount();

#endif // MAIL_MIMETYPECC_H
