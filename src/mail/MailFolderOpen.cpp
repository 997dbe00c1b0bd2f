// Opening, closing and checking folders through their drivers, and the pool.
#include "MailFolder.h"

#include "mail/FolderEventDetails.h"
#include "mail/MFPool.h"
#include "mail/ServerInfo.h"
#include "mail/ZFDriver.h"

#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>
#include <mutex>

// ----------------------------------------------------------------------------
// driver registry
// ----------------------------------------------------------------------------

ZFDriver *ZFDriver::ms_first = nullptr;

// The new driver goes to the head of the static list, so of two drivers with the same name Find()
// returns the one constructed last. A driver may leave function pointers null: a null init counts
// as success, and the wrappers below answer a null operation with nullptr, false, -1 or an empty
// string.
ZFDriver::ZFDriver(const char *name, InitFunc init, OpenFunc open,
                   CheckStatusFunc checkStatus, DeleteFunc del, RenameFunc rename,
                   ClearFunc clear, GetSpecFunc getSpec)
   : m_next(ms_first), m_name(name), m_init(init), m_open(open),
     m_checkStatus(checkStatus), m_delete(del), m_rename(rename), m_clear(clear),
     m_getSpec(getSpec)
{
   ms_first = this;
}

ZFDriver::~ZFDriver()
{
   // p points at the link leading to the current element, not at the element, so the head needs no
   // special case. With A, B, C in the list, destroying B writes C into A's m_next, and destroying
   // A writes B into ms_first.
   for ( ZFDriver **p = &ms_first; *p; p = &(*p)->m_next )
   {
      if ( *p == this )
      {
         *p = m_next;
         break;
      }
   }
}

ZFDriver *ZFDriver::Find(const char *name)
{
   if ( !name )
      return nullptr;

   for ( ZFDriver *d = ms_first; d; d = d->m_next )
   {
      if ( std::strcmp(d->m_name, name) == 0 )
         return d;
   }
   return nullptr;
}

bool ZFDriver::Init(ZFDriver *driver)
{
   wxCHECK_MSG( driver, false, "NULL driver in ZFDriver::Init" );

   // The flag is tested and set under the driver's own mutex, so two threads can't both run the
   // init function. A failed init leaves the flag false and is tried again at the next operation.
   // The mutex isn't recursive: an init function must not call an operation of its own driver.
   std::lock_guard<std::mutex> lock(driver->m_mutex);
   if ( !driver->m_initialized )
      driver->m_initialized = driver->m_init ? driver->m_init() : true;
   return true;
}

void ZFDriver::ForgetInit()
{
   for ( ZFDriver *d = ms_first; d; d = d->m_next )
   {
      std::lock_guard<std::mutex> lock(d->m_mutex);
      d->m_initialized = false;
   }
}

MailFolder *ZFDriver::Open(const ZFolder *folder, const wxString& login,
                           const wxString& password, MailFolder::OpenMode mode,
                           wxFrame *frame)
{
   // Each operation goes through Init() first, so a driver is set up at its first use, and again
   // at the first use after ForgetInit().
   Init(this);
   return m_open ? m_open(folder, login, password, mode, frame) : nullptr;
}

bool ZFDriver::CheckStatus(const ZFolder *folder)
{
   Init(this);
   return m_checkStatus ? m_checkStatus(folder) : false;
}

bool ZFDriver::Delete(const ZFolder *folder)
{
   Init(this);
   return m_delete ? m_delete(folder) : false;
}

bool ZFDriver::Rename(const ZFolder *folder, const wxString& newName)
{
   Init(this);
   return m_rename ? m_rename(folder, newName) : false;
}

long ZFDriver::Clear(const ZFolder *folder)
{
   Init(this);
   // The failure value is -1 rather than 0; MailFolder::ClearFolder() returns the same for a
   // folder without a driver.
   return m_clear ? m_clear(folder) : -1;
}

wxString ZFDriver::GetFullSpec(const ZFolder *folder, const wxString& login)
{
   Init(this);
   return m_getSpec ? m_getSpec(folder, login) : wxString();
}

ZFDriverInitList *ZFDriverInitList::ms_first = nullptr;

// Entries are put at the head as well. MailFolder::Init() and CleanUp() walk the list in the same
// direction, so clean-up doesn't run in the reverse order of initialisation and no entry may count
// on that.
ZFDriverInitList::ZFDriverInitList(InitFunc init, CleanupFunc cleanup)
   : m_init(init), m_cleanup(cleanup), m_next(ms_first)
{
   ms_first = this;
}

ZFDriverInitList::~ZFDriverInitList()
{
   for ( ZFDriverInitList **p = &ms_first; *p; p = &(*p)->m_next )
   {
      if ( *p == this )
      {
         *p = m_next;
         break;
      }
   }
}

// ----------------------------------------------------------------------------
// initialisation
// ----------------------------------------------------------------------------

namespace
{

std::mutex gs_initMutex;
// True only after every init function of the list has succeeded, until the next CleanUp(); read
// and written under gs_initMutex.
bool gs_initialized = false;

// wxFrame's first base is wxWindow, so the pointer is the same; the headless
// core sees wxFrame only as a declaration
wxWindow *AsParent(wxFrame *frame)
{
   return reinterpret_cast<wxWindow *>(frame);
}

// Takes a folder's interactive frame away while it is pinged; the frame comes
// back when the event carrying this record is deleted after its dispatch.
class RestoreInteractiveFrame : public ZFolderRestoreRecord
{
public:
   explicit RestoreInteractiveFrame(MailFolder *mf) : m_mf(mf)
   {
      // The callers of PingWithFrame() release their own reference right after the ping, while the
      // event may still be waiting for its dispatch; this reference keeps the folder alive until
      // then.
      m_mf->IncRef();
      m_frame = m_mf->SetInteractiveFrame(nullptr);
   }

   ~RestoreInteractiveFrame() override
   {
      // The frame must be given back before the reference, as DecRef() may destroy the folder.
      m_mf->SetInteractiveFrame(m_frame);
      m_mf->DecRef();
   }

private:
   MailFolder *m_mf;
   wxFrame *m_frame;
};

// Pings the folder, taking its frame away unless the caller gave one.
bool PingWithFrame(MailFolder *mf, wxFrame *frame)
{
   // The caller's frame only decides whether the folder keeps its own one; it isn't passed on to
   // Ping(). The record belongs to the event once sent and must not be deleted here.
   RestoreInteractiveFrame *restore = frame ? nullptr : new RestoreInteractiveFrame(mf);
   const bool ok = mf->Ping();
   if ( restore )
      ZEventManager::Send(new ZEventFolderRestoreInterData(restore));
   return ok;
}

// Whether the folder may be opened now as far as the network goes.
bool CheckNetwork(const ZFolder *folder, wxFrame *frame)
{
   if ( !folder->NeedsNetwork() )
      return true;
   // Without an application object there is nobody to ask about the network, so the opening simply
   // goes ahead.
   if ( !zApp || zApp->IsOnline() )
      return true;

   const wxString name = folder->GetFullName();
   if ( ZDialog_YesNoDialog(wxString::Format(
            _("To open the folder '%s', network access is required but it is "
              "currently not available.\nWould you like to connect to the network now?"),
            name),
         AsParent(frame), _("Please choose"), 0, ZMsgBoxName("DialUpOnOpenFolder"), name) )
   {
      zApp->GoOnline();
   }

   // The state is asked for again instead of trusting GoOnline(), because the user may have
   // declined or the connection may have failed. Only then does the second question come, with
   // "No" as its default.
   if ( zApp->IsOnline() )
      return true;

   if ( !ZDialog_YesNoDialog(_("Opening this folder will probably fail!\nContinue anyway?"),
                             AsParent(frame), _("Please choose"), ZDlg_NoDefault,
                             ZMsgBoxName("NetDownOpenAnyway"), name) )
   {
      zApp->SetLastError(-1);
      return false;
   }

   return true;
}

} // anonymous namespace

bool MailFolder::Init()
{
   // The lock is held while the init functions run, so a second thread waits until the set-up is
   // complete. For the same reason an init function must not call MailFolder::Init() or anything
   // that goes through GetFolderDriver().
   std::lock_guard<std::mutex> lock(gs_initMutex);

   if ( gs_initialized )
      return true;

   for ( ZFDriverInitList *p = ZFDriverInitList::GetFirst(); p; p = p->GetNext() )
   {
      // The first failure ends the loop with gs_initialized still false. The next call starts
      // again from the head, so entries that had succeeded before the failure are run once more.
      if ( p->m_init && !p->m_init() )
         return false;
   }

   gs_initialized = true;
   return true;
}

void MailFolder::CleanUp()
{
   {
      std::lock_guard<std::mutex> lock(gs_initMutex);
      // Without a successful Init() there is nothing to undo, which also makes a second CleanUp()
      // in a row harmless. The lock is given up before the real work starts.
      if ( !gs_initialized )
         return;
      gs_initialized = false;
   }

   // The server entries and the pool are emptied before the clean-up functions run, so that pooled
   // folders don't outlast what their drivers rely on.
   ServerInfoEntry::DeleteAll();
   MFPool::DeleteAll();

   for ( ZFDriverInitList *p = ZFDriverInitList::GetFirst(); p; p = p->GetNext() )
   {
      if ( p->m_cleanup )
         p->m_cleanup();
   }

   // what the clean-up undid is set up again by the next use
   ZFDriver::ForgetInit();
}

ZFDriver *GetFolderDriver(const ZFolder *folder)
{
   // Drivers are looked up only after the global set-up, so this is where the mail code gets
   // initialised on demand. A null result means a failed set-up, a null folder or an unknown
   // class; only the last is reported to the user here.
   if ( !MailFolder::Init() )
      return nullptr;

   wxCHECK_MSG( folder, nullptr, "MailFolder: NULL folder object" );

   const wxString cls = folder->GetClass();
   ZFDriver *driver = ZFDriver::Find(cls.utf8_str());
   if ( !driver )
   {
      CloseSplash();
      wxLogError(_("Unknown folder kind '%s'"), cls);
   }
   return driver;
}

// ----------------------------------------------------------------------------
// opening and closing
// ----------------------------------------------------------------------------

MailFolder *MailFolder::OpenFolder(const ZFolder *folder, OpenMode mode, wxFrame *frame)
{
   ZFDriver *driver = GetFolderDriver(folder);
   if ( !driver )
      return nullptr;

   // an open folder is shared before anything is asked
   if ( MailFolder *mf = MFPool::Find(driver, folder, folder->GetLogin(), mode) )
      return mf;

   wxString login, password;
   bool entered = false;
   if ( !GetAuthInfoForFolder(folder, login, password, frame, &entered) )
      return nullptr;

   // The login may have been completed or changed by the user, and a folder already open under
   // that login must be shared too. With an unchanged login the first look-up has already answered
   // this.
   if ( login != folder->GetLogin() )
   {
      if ( MailFolder *mf = MFPool::Find(driver, folder, login, mode) )
         return mf;
   }

   if ( !CheckNetwork(folder, frame) )
      return nullptr;

   MailFolder *mf = driver->Open(folder, login, password, mode, frame);
   if ( mf )
   {
      MFPool::Add(driver, mf, folder, login, mode);
      // Saving is offered only for a password typed in just now, and only once the opening has
      // shown that it works.
      if ( entered )
         ProposeSavePassword(mf, const_cast<ZFolder *>(folder), login, password);
   }

   return mf;
}

MailFolder *MailFolder::OpenFolderWithLogin(const ZFolder *folder, OpenMode mode,
                                             wxFrame *frame, const wxString& login,
                                             const wxString& password)
{
   ZFDriver *driver = GetFolderDriver(folder);
   if ( !driver )
      return nullptr;

   // The caller supplies the login and password, so nothing is asked for here and the folder's
   // stored login plays no part; the pool entry is made under the login given.
   if ( !CheckNetwork(folder, frame) )
      return nullptr;

   MailFolder *mf = driver->Open(folder, login, password, mode, frame);
   if ( mf )
   {
      MFPool::Add(driver, mf, folder, login, mode);
      ProposeSavePassword(mf, const_cast<ZFolder *>(folder), login, password);
   }

   return mf;
}

bool MailFolder::CloseFolder(const ZFolder *folder, bool linger)
{
   wxCHECK_MSG( folder, false, "MailFolder::CloseFolder(): NULL folder" );

   // A folder that can't be opened can't be open either, so there is nothing to close and that
   // counts as success.
   if ( !folder->CanOpen() )
      return true;

   ZFDriver *driver = GetFolderDriver(folder);
   if ( !driver )
      return false;

   // The look-up uses the folder's stored login: one opened under a different login isn't found,
   // and the result is false. Find() returns a reference of its own, released below after Close().
   MailFolder *mf = MFPool::Find(driver, folder, folder->GetLogin());
   if ( !mf )
      return false;

   mf->Close(linger);
   mf->DecRef();
   return true;
}

int MailFolder::CloseAll(ZFolderList *closed)
{
   int count = 0;
   MFPool::Cookie cookie;
   ZFolder *folder = nullptr;
   for ( MailFolder *mf = MFPool::GetFirst(cookie, nullptr, closed ? &folder : nullptr);
         mf;
         mf = MFPool::GetNext(cookie, nullptr, closed ? &folder : nullptr) )
   {
      mf->Close(false);
      // The event is created while the loop still holds its reference, so mf is valid here even if
      // closing dropped the others.
      ZEventManager::Send(new ZEventFolderClosedData(mf));
      if ( closed )
      {
         closed->push_back(folder);
         // The list has taken over this folder; clearing the pointer keeps the SafeDecRef() after
         // the loop from releasing it a second time.
         folder = nullptr;
      }
      mf->DecRef();
      count++;
   }
   SafeDecRef(folder);
   return count;
}

MailFolder *MailFolder::GetOpenedFolderFor(const ZFolder *folder)
{
   ZFDriver *driver = GetFolderDriver(folder);
   if ( !driver )
      return nullptr;
   return MFPool::Find(driver, folder, folder->GetLogin());
}

bool MailFolder::CheckFolder(const ZFolder *folder, wxFrame *frame)
{
   // An open folder is pinged through its existing connection; only a closed one is checked by its
   // driver, without being opened here.
   if ( MailFolder *mf = GetOpenedFolderFor(folder) )
   {
      const bool ok = PingWithFrame(mf, frame);
      mf->DecRef();
      return ok;
   }

   ZFDriver *driver = GetFolderDriver(folder);
   return driver ? driver->CheckStatus(folder) : false;
}

bool MailFolder::PingAllOpened(wxFrame *frame)
{
   bool ok = true;
   MFPool::Cookie cookie;
   for ( MailFolder *mf = MFPool::GetFirst(cookie); mf; mf = MFPool::GetNext(cookie) )
   {
      // One failed ping doesn't end the loop: the remaining folders are still pinged and the
      // failure shows only in the result.
      if ( !PingWithFrame(mf, frame) )
         ok = false;
      mf->DecRef();
   }
   return ok;
}

bool MailFolder::CanExit(wxString *names)
{
   bool ok = true;
   MFPool::Cookie cookie;
   for ( MailFolder *mf = MFPool::GetFirst(cookie); mf; mf = MFPool::GetNext(cookie) )
   {
      if ( mf->IsInCriticalSection() )
      {
         // Names are appended, one per line, to whatever the string holds already. The loop goes
         // on after the first busy folder so that the list is complete.
         if ( names )
            *names << mf->GetName() << '\n';
         ok = false;
      }
      mf->DecRef();
   }
   return ok;
}

char MailFolder::GetFolderDelimiter(const ZFolder *folder)
{
   wxCHECK_MSG( folder, '\0', "NULL folder in MailFolder::GetFolderDelimiter" );

   switch ( int(folder->GetType()) )
   {
      case ZF_FILE:
      case ZF_MH:
      case 7:
      case 8:
         return '/';

      case ZF_IMAP:
      {
         // Only the server knows the delimiter of an IMAP folder, so this case can open a
         // connection, and ask for a login, as OpenFolder() does. If that fails, '/' is assumed.
         MailFolder *mf = OpenFolder(folder, HalfOpen);
         if ( !mf )
            return '/';
         const char delim = mf->GetFolderDelimiter();
         mf->DecRef();
         return delim;
      }

      case ZF_NNTP:
      case ZF_NEWS:
         return '.';

      default:
         return '\0';
   }
}

bool MailFolder::DeleteFolder(const ZFolder *folder)
{
   ZFDriver *driver = GetFolderDriver(folder);
   return driver ? driver->Delete(folder) : false;
}

bool MailFolder::Rename(const ZFolder *folder, const wxString& newName)
{
   ZFDriver *driver = GetFolderDriver(folder);
   return driver ? driver->Rename(folder, newName) : false;
}

long MailFolder::ClearFolder(const ZFolder *folder)
{
   ZFDriver *driver = GetFolderDriver(folder);
   return driver ? driver->Clear(folder) : -1;
}
