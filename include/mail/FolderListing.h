// How long a listing of subfolders may go on.
#ifndef MAIL_FOLDERLISTING_H
#define MAIL_FOLDERLISTING_H

/// The bound, in milliseconds, on one listing of subfolders (60 s unless set): a
/// server still listing past it is cut off with an error, keeping what came before,
/// and whoever waits for a listing's end gives up after it.
void FolderListing_SetTimeLimit(long ms);
long FolderListing_GetTimeLimit();

#endif // MAIL_FOLDERLISTING_H
