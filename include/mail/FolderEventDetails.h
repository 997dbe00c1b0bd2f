// What the folder events 401 and 403 carry besides their folder.
#ifndef MAIL_FOLDEREVENTDETAILS_H
#define MAIL_FOLDEREVENTDETAILS_H

#include <vector>

/// The messages removed by one expunge: their numbers and their display positions.
class ExpungeData
{
public:
   std::vector<unsigned long> msgnos;
   std::vector<unsigned long> positions;
};

/// The messages whose flags changed in one batch.
class StatusChangeData
{
public:
   std::vector<unsigned long> msgnos;
   std::vector<int> statusOld;
   std::vector<int> statusNew;
};

/// Restores a folder's interactive frame when it is deleted.
class ZFolderRestoreRecord
{
public:
   virtual ~ZFolderRestoreRecord() { }
};

#endif // MAIL_FOLDEREVENTDETAILS_H
