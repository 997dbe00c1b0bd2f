// The registered folder drivers: each configured folder names one by its class
// ("cclient", "virtual"), and the static folder operations dispatch to it.
#ifndef MAIL_ZFDRIVER_H
#define MAIL_ZFDRIVER_H

#include "MailFolder.h"

#include <wx/string.h>

#include <mutex>

class ZFDriver
{
public:
   typedef bool (*InitFunc)();
   typedef MailFolder *(*OpenFunc)(const ZFolder *folder, const wxString& login,
                                   const wxString& password, MailFolder::OpenMode mode,
                                   wxFrame *frame);
   typedef bool (*CheckStatusFunc)(const ZFolder *folder);
   typedef bool (*DeleteFunc)(const ZFolder *folder);
   typedef bool (*RenameFunc)(const ZFolder *folder, const wxString& newName);
   typedef long (*ClearFunc)(const ZFolder *folder);
   typedef wxString (*GetSpecFunc)(const ZFolder *folder, const wxString& login);

   /// Registers the driver at the head of the list; it leaves the list when
   /// destroyed. The name is not copied.
   ZFDriver(const char *name, InitFunc init, OpenFunc open, CheckStatusFunc checkStatus,
            DeleteFunc del, RenameFunc rename, ClearFunc clear, GetSpecFunc getSpec);
   ~ZFDriver();

   /// The first registered driver of that class name (compared byte for byte).
   static ZFDriver *Find(const char *name);
   /// Runs the driver's init once it succeeded; a failed init is tried again
   /// at the next use. Always true.
   static bool Init(ZFDriver *driver);
   /// Makes every driver run its init again at its next use (after the mail
   /// layer was cleaned up).
   static void ForgetInit();

   const char *GetName() const { return m_name; }
   bool IsInitialized() const { return m_initialized; }

   // the entry points, each after Init()
   MailFolder *Open(const ZFolder *folder, const wxString& login,
                    const wxString& password, MailFolder::OpenMode mode, wxFrame *frame);
   bool CheckStatus(const ZFolder *folder);
   bool Delete(const ZFolder *folder);
   bool Rename(const ZFolder *folder, const wxString& newName);
   long Clear(const ZFolder *folder);
   /// The key under which the pool files the folder opened with this login.
   wxString GetFullSpec(const ZFolder *folder, const wxString& login);

private:
   ZFDriver *m_next;
   const char *m_name;
   std::mutex m_mutex;
   bool m_initialized = false;

   InitFunc m_init;
   OpenFunc m_open;
   CheckStatusFunc m_checkStatus;
   DeleteFunc m_delete;
   RenameFunc m_rename;
   ClearFunc m_clear;
   GetSpecFunc m_getSpec;

   static ZFDriver *ms_first;

   ZFDriver(const ZFDriver&) = delete;
   ZFDriver& operator=(const ZFDriver&) = delete;
};

/// Set-up and clean-up steps of the mail layer, run by MailFolder::Init() and
/// MailFolder::CleanUp() from the most recently registered one.
class ZFDriverInitList
{
public:
   typedef bool (*InitFunc)();
   typedef void (*CleanupFunc)();

   /// Either may be null (a missing init counts as success).
   ZFDriverInitList(InitFunc init, CleanupFunc cleanup);
   ~ZFDriverInitList();

   static ZFDriverInitList *GetFirst() { return ms_first; }
   ZFDriverInitList *GetNext() const { return m_next; }

   InitFunc m_init;
   CleanupFunc m_cleanup;

private:
   ZFDriverInitList *m_next;
   static ZFDriverInitList *ms_first;

   ZFDriverInitList(const ZFDriverInitList&) = delete;
   ZFDriverInitList& operator=(const ZFDriverInitList&) = delete;
};

/// The driver of the folder's class (initialising the mail layer first), or
/// null after an error message.
ZFDriver *GetFolderDriver(const ZFolder *folder);

#endif // MAIL_ZFDRIVER_H
