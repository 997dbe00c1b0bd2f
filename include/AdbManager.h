// The address book manager: one per process, shared by whoever uses address books.
#ifndef ADBMANAGER_H
#define ADBMANAGER_H

class AdbManager
{
public:
   /// Drops every reference to the manager, which closes the address books.
   static void ReleaseAll();
};

#endif // ADBMANAGER_H
