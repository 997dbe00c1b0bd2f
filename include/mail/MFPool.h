// The pool of opened folders: a second open of a folder finds the object that
// is open already. It holds no reference on the folders, one on each entry's
// configured folder.
//
// An entry is found by the key its driver gives the folder and the login it was
// opened with, or, when asked for the folder's own login, by the folder itself
// (the login may have been typed in or come from a server entry). An entry is
// only handed out for a mode it can serve: one opened HalfOpen serves only
// HalfOpen, one opened ReadOnly serves ReadOnly and HalfOpen.
#ifndef MAIL_MFPOOL_H
#define MAIL_MFPOOL_H

#include "MailFolder.h"

#include <wx/string.h>

#include <memory>

class ZFDriver;

class MFPool
{
public:
   class CookieImpl;

   /// Position of a walk over the pool.
   class Cookie
   {
   public:
      Cookie();
      ~Cookie();

   private:
      std::unique_ptr<CookieImpl> m_impl;
      friend class MFPool;
   };

   /// The opened folder with a reference for the caller, or null; the default
   /// mode accepts an entry of any mode.
   static MailFolder *Find(ZFDriver *driver, const ZFolder *folder, const wxString& login,
                           MailFolder::OpenMode mode = MailFolder::HalfOpen);
   static void Add(ZFDriver *driver, MailFolder *mf, const ZFolder *folder,
                   const wxString& login, MailFolder::OpenMode mode = MailFolder::Normal);
   static bool Remove(MailFolder *mf);
   static void DeleteAll();

   /// Each returns the next folder with a reference, or null at the end; the
   /// outputs get its driver's name and its configured folder (with a reference).
   static MailFolder *GetFirst(Cookie& cookie, wxString *driverName = nullptr,
                               ZFolder **folder = nullptr);
   static MailFolder *GetNext(Cookie& cookie, wxString *driverName = nullptr,
                              ZFolder **folder = nullptr);
};

#endif // MAIL_MFPOOL_H
