/*
 * Remembers the open mail folders of each driver so that a later open can reuse a connection. A
 * process-wide list holds one entry per driver name, and each entry lists its connections; Add
 * fills it, Find picks a match and Remove takes one out. The pool keeps a reference to the ZFolder
 * but none to the MailFolder, so a MailFolder must be removed before it is destroyed. The list is
 * not locked here.
 */
#include "mail/MFPool.h"

#include "mail/ZFDriver.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <list>

namespace
{

const char *TRACE_POOL = "mfpool";

// HalfOpen < ReadOnly < Normal
int Strength(MailFolder::OpenMode mode)
{
   switch ( mode )
   {
      case MailFolder::Normal: return 2;
      case MailFolder::ReadOnly: return 1;
      default: return 0;
   }
}

// Owns one reference to folder, taken in the constructor and given back in the destructor. Copying
// is forbidden because a copy would give the same reference back twice; the list builds its
// elements in place.
struct Connection
{
   Connection(MailFolder *mf_, const wxString& key_, const wxString& ownKey_,
              const ZFolder *folder_, MailFolder::OpenMode mode_)
      : mf(mf_), key(key_), ownKey(ownKey_), folder(const_cast<ZFolder *>(folder_)),
        fullName(folder_ ? folder_->GetFullName() : wxString()), mode(mode_)
   {
      SafeIncRef(folder);
   }
   ~Connection() { SafeDecRef(folder); }

   Connection(const Connection&) = delete;
   Connection& operator=(const Connection&) = delete;

   MailFolder *mf;
   wxString key;      // the driver's key for the login it was opened with
   wxString ownKey;   // the key for the folder's own login
   ZFolder *folder;
   wxString fullName;
   MailFolder::OpenMode mode;
};

struct DriverEntry
{
   explicit DriverEntry(const wxString& name_) : name(name_) { }

   wxString name;
   std::list<Connection> connections;
};

// Being local to the function, the list is constructed on first use, whatever the order in which
// other static objects are set up.
std::list<DriverEntry>& Pool()
{
   static std::list<DriverEntry> s_pool;
   return s_pool;
}

DriverEntry *FindDriverEntry(const wxString& name)
{
   for ( DriverEntry& d : Pool() )
   {
      if ( d.name == name )
         return &d;
   }
   return nullptr;
}

} // anonymous namespace

// A position in the two nested lists; m_conn means something only while m_driver is not at the
// end. The position moves on before a folder is returned, so the caller may Remove that folder and
// continue. Removing the connection that comes next would invalidate the cookie.
class MFPool::CookieImpl
{
public:
   void Reset()
   {
      m_driver = Pool().begin();
      if ( m_driver != Pool().end() )
         m_conn = m_driver->connections.begin();
   }

   MailFolder *GetAndAdvance(wxString *driverName, ZFolder **folder)
   {
      // Remove leaves a driver's entry behind when its last connection goes, so empty lists have
      // to be stepped over here.
      for ( ;; )
      {
         if ( m_driver == Pool().end() )
            return nullptr;
         if ( m_conn != m_driver->connections.end() )
            break;
         if ( ++m_driver != Pool().end() )
            m_conn = m_driver->connections.begin();
      }

      Connection& c = *m_conn;
      // The caller gets its own reference to the ZFolder, besides the one to the returned
      // MailFolder, and must release both.
      if ( folder )
      {
         *folder = c.folder;
         SafeIncRef(c.folder);
      }
      ++m_conn;

      wxCHECK_MSG( c.mf, nullptr, "NULL mailfolder in MFPool?" );

      if ( driverName )
         *driverName = m_driver->name;
      c.mf->IncRef();
      return c.mf;
   }

private:
   std::list<DriverEntry>::iterator m_driver;
   std::list<Connection>::iterator m_conn;
};

MFPool::Cookie::Cookie() : m_impl(new CookieImpl) { }
MFPool::Cookie::~Cookie() { }

// Returns a match with a reference added for the caller, or null when no connection is strong
// enough.
MailFolder *MFPool::Find(ZFDriver *driver, const ZFolder *folder, const wxString& login,
                         MailFolder::OpenMode mode)
{
   wxCHECK_MSG( driver, nullptr, "MFPool::Find(): NULL driver" );
   wxCHECK_MSG( folder, nullptr, "MFPool::Find(): NULL folder" );

   DriverEntry *d = FindDriverEntry(driver->GetName());
   if ( !d || d->connections.empty() )
      return nullptr;

   const wxString key = driver->GetFullSpec(folder, login);
   const bool ownLogin = login.empty() || login == folder->GetLogin();
   const wxString ownKey = ownLogin ? driver->GetFullSpec(folder, wxString()) : wxString();
   const wxString fullName = folder->GetFullName();

   Connection *best = nullptr;
   for ( Connection& c : d->connections )
   {
      // A stronger connection can serve a weaker request, not the reverse: a ReadOnly request (1)
      // accepts Normal (2) but skips HalfOpen (0).
      if ( Strength(c.mode) < Strength(mode) )
         continue;

      // Suppose a folder without a stored login was opened with a typed one. A later request with
      // an empty login yields a different key, but ownKey still matches. The full name must then
      // agree too, or another folder with the same specification would get this login's
      // connection. Empty keys match nothing.
      const bool same = (!key.empty() && c.key == key) ||
                        (!ownKey.empty() && c.ownKey == ownKey && c.fullName == fullName);
      if ( same && (!best || Strength(c.mode) > Strength(best->mode)) )
         best = &c;
   }

   if ( !best )
      return nullptr;

   wxCHECK_MSG( best->mf, nullptr, "NULL mailfolder in MFPool?" );

   best->mf->IncRef();
   return best->mf;
}

// Takes no reference to mf. The same key may be present once per mode, so a ReadOnly and a Normal
// connection can stand side by side.
void MFPool::Add(ZFDriver *driver, MailFolder *mf, const ZFolder *folder,
                 const wxString& login, MailFolder::OpenMode mode)
{
   wxCHECK_RET( driver, "MFPool::Add(): NULL driver" );
   wxCHECK_RET( mf && folder, "MFPool::Add(): NULL folder" );

   DriverEntry *d = FindDriverEntry(driver->GetName());
   if ( !d )
   {
      Pool().emplace_back(driver->GetName());
      d = &Pool().back();
   }

   const wxString key = driver->GetFullSpec(folder, login);
   for ( const Connection& c : d->connections )
   {
      wxCHECK_RET( c.key != key || c.mode != mode,
                   "MFPool::Add(): folder already in the pool" );
   }

   d->connections.emplace_back(mf, key, driver->GetFullSpec(folder, wxString()),
                               folder, mode);

   wxLogTrace(TRACE_POOL, "Added '%s' to the pool.", mf->GetName());
}

// Compares pointers only and returns false for a folder that is not pooled. mf must still be
// alive, as its name is logged; erasing the entry releases the ZFolder.
bool MFPool::Remove(MailFolder *mf)
{
   for ( DriverEntry& d : Pool() )
   {
      for ( auto i = d.connections.begin(); i != d.connections.end(); ++i )
      {
         if ( i->mf == mf )
         {
            wxLogTrace(TRACE_POOL, "Removing '%s' from the pool.", mf->GetName());
            d.connections.erase(i);
            return true;
         }
      }
   }
   return false;
}

// Invalidates all cookies; they need a new GetFirst before further use.
void MFPool::DeleteAll()
{
   wxLogTrace(TRACE_POOL, "Clearing the pool.");

   for ( DriverEntry& d : Pool() )
      d.connections.clear();
   Pool().clear();
}

// Has to come before GetNext, since a new cookie's iterators point nowhere until Reset sets them.
MailFolder *MFPool::GetFirst(Cookie& cookie, wxString *driverName, ZFolder **folder)
{
   cookie.m_impl->Reset();
   return cookie.m_impl->GetAndAdvance(driverName, folder);
}

MailFolder *MFPool::GetNext(Cookie& cookie, wxString *driverName, ZFolder **folder)
{
   return cookie.m_impl->GetAndAdvance(driverName, folder);
}
