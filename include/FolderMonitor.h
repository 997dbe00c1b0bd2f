// The checker of the folders marked for new-mail monitoring; one per process,
// created at the end of the start-up.
#ifndef FOLDERMONITOR_H
#define FOLDERMONITOR_H

class ZFolder;

class FolderMonitor
{
public:
   /// Flags of CheckNewMail().
   enum
   {
      Opened = 1,       // first ping every opened folder
      Interactive = 2   // show progress and check every folder now
   };

   /// False when a ping or a folder check failed.
   virtual bool CheckNewMail(int flags = 0) = 0;
   /// Starts or stops monitoring one folder.
   virtual bool AddOrRemoveFolder(ZFolder *folder, bool add) = 0;
   /// The period of the mail-collection timer in seconds (0: no timer).
   virtual int GetPollInterval() const = 0;
   virtual ~FolderMonitor() { }

   /// Makes the monitor; null after an assertion while one exists.
   static FolderMonitor *Create();
};

#endif // FOLDERMONITOR_H
