// The provider registry and the manager that opens and caches address books.
#include "AdbManager.h"
#include "adb/AdbEditorState.h"
#include "adb/AdbFileFormat.h"
#include "adb/AdbModel.h"

#include "ZAppBase.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
// Null until the first Get() and again after the last reference goes, so a Get() after
// ReleaseAll() builds a new manager.
AdbManager *s_manager = nullptr;

// Each row owns one reference to its book, given back by DropBook() or by the manager's
// destructor. The provider name lets CreateBook() tell apart books of the same name opened through
// different providers.
struct CachedBook
{
   AdbBook *book;
   wxString provider;
};
std::vector<CachedBook> s_cache;

wxString& UserDirectory()
{
   static wxString dir;
   return dir;
}
} // namespace

// ----------------------------------------------------------------------------
// the registry: the file provider first, so that it is asked first
// ----------------------------------------------------------------------------

const std::vector<AdbDataProvider::Info>& AdbDataProvider::GetProviders()
{
   // The order matters: CreateBook() tries the providers in this sequence in each of its passes.
   // It also compares the name "FCDataProvider" literally, so renaming that row means changing the
   // comparison too.
   static const std::vector<Info> providers =
   {
      { "FCDataProvider", AdbCreateFileProvider, true, "Native format",
        AdbNameFormat_File },
      { "DummyDataProvider", AdbCreateDummyProvider, true, "Dummy",
        AdbNameFormat_String },
   };
   return providers;
}

// The match is case-sensitive, and an unknown name gives null. The caller has to release the
// provider it gets, as LoadAll() does.
AdbDataProvider *AdbDataProvider::GetProviderByName(const wxString& name)
{
   for ( const Info& info : GetProviders() )
      if ( name == info.name )
         return info.creator();
   return nullptr;
}

// ----------------------------------------------------------------------------
// book paths
// ----------------------------------------------------------------------------

void AdbSetUserDirectory(const wxString& dir)
{
   UserDirectory() = dir;
}

wxString AdbGetUserDirectory()
{
   // A directory set explicitly wins over the application's own, and the home directory serves
   // when neither is there, for example before zApp exists.
   if ( !UserDirectory().empty() )
      return UserDirectory();
   if ( zApp && !zApp->GetLocalDir().empty() )
      return zApp->GetLocalDir();
   return wxGetHomeDir();
}

wxString AdbGetFullBookPath(const wxString& name)
{
   wxCHECK_MSG( !name.empty(), wxString(), "ADB without name?" );
   // Only a leading slash makes a name absolute. With the user directory "/home/u/.z",
   // "friends.adb" becomes "/home/u/.z/friends.adb".
   if ( name.StartsWith("/") )
      return name;
   return AdbGetUserDirectory() + "/" + name;
}

namespace
{
wxString ResolvedPath(const wxString& path)
{
   char buf[PATH_MAX];
   // realpath() follows symbolic links but fails for a file that doesn't exist yet; such paths are
   // only normalised as text below.
   if ( realpath(path.fn_str(), buf) )
      return wxString(buf, *wxConvFileName);
   wxFileName fn(path);
   fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
   wxString full = fn.GetFullPath();
   // One pass can leave new double slashes behind: "a////b" becomes "a//b" and only then "a/b".
   while ( full.Replace("//", "/") )
      ;
   return full;
}
} // namespace

bool AdbSameFile(const wxString& first, const wxString& second)
{
   return ResolvedPath(first) == ResolvedPath(second);
}

// ----------------------------------------------------------------------------
// the manager
// ----------------------------------------------------------------------------

AdbManager *AdbManager::Get()
{
   if ( !s_manager )
   {
      s_manager = new AdbManager;
      // the creation reference keeps it alive between uses until ReleaseAll()
      wxLogTrace("adb", "AdbManager created.");
   }
   // The first call thus leaves two references, the creation one and the caller's, and a matching
   // Unget() doesn't destroy the manager or its cache.
   s_manager->IncRef();
   return s_manager;
}

void AdbManager::Unget()
{
   wxCHECK_RET( s_manager, "AdbManager::Unget() called without matching Get()!" );
   if ( !s_manager->DecRef() )
   {
      // Clearing the pointer lets the next Get() start afresh and ends the loop in ReleaseAll().
      s_manager = nullptr;
      wxLogTrace("adb", "AdbManager deleted.");
   }
}

void AdbManager::ReleaseAll()
{
   while ( s_manager )
      Unget();
}

AdbManager::~AdbManager()
{
   for ( CachedBook& c : s_cache )
      c.book->DecRef();
   s_cache.clear();
}

size_t AdbManager::GetBookCount() const
{
   return s_cache.size();
}

// The pointer is borrowed: no reference is added for the caller. Indices past a dropped book shift
// down by one.
AdbBook *AdbManager::GetBook(size_t n) const
{
   return n < s_cache.size() ? s_cache[n].book : nullptr;
}

bool AdbManager::IsOpen(const wxString& name) const
{
   for ( const CachedBook& c : s_cache )
      if ( c.book->IsSameAs(name) )
         return true;
   return false;
}

void AdbManager::DropBook(AdbBook *book)
{
   for ( auto it = s_cache.begin(); it != s_cache.end(); ++it )
   {
      if ( it->book != book )
         continue;
      // Edits are discarded while the cache's reference still keeps the book alive, since the
      // DecRef() below may free it. A book that isn't cached is left untouched.
      book->DiscardChanges();
      s_cache.erase(it);
      book->DecRef();
      return;
   }
}

bool AdbManager::FlushAll()
{
   bool ok = true;
   // Flush() stands before "&& ok" so that one failing book doesn't keep the later ones from being
   // written.
   for ( CachedBook& c : s_cache )
      ok = c.book->Flush() && ok;
   return ok;
}

// The caller owns a reference to the returned book, whether it was cached or new. The provider
// argument may be null, which means detection. providerName is written only once a provider has
// been chosen, so a cached book leaves it alone.
AdbBook *AdbManager::CreateBook(const wxString& name, AdbDataProvider *provider,
                                wxString *providerName)
{
   if ( name.empty() )
   {
      wxLogError(_("Can't open the address book '%s'."), name);
      return nullptr;
   }

   for ( const CachedBook& c : s_cache )
   {
      if ( provider && c.provider != provider->GetProviderName() )
         continue;
      if ( c.book->IsSameAs(name) )
      {
         c.book->IncRef();
         return c.book;
      }
   }

   AdbDataProvider *chosen = nullptr;
   if ( provider )
   {
      // Balances the SafeDecRef() at the end, so the caller's own reference survives.
      provider->IncRef();
      chosen = provider;
   }
   // one that recognises the book, else the native one when it can create it,
   // else one that claims the name; the test provider answers no to all
   for ( int pass = 0; !chosen && pass < 3; pass++ )
   {
      for ( const AdbDataProvider::Info& info : AdbDataProvider::GetProviders() )
      {
         if ( pass == 1 && wxString(info.name) != "FCDataProvider" )
            continue;
         AdbDataProvider *p = info.creator();
         bool ok;
         {
            // Refusals are expected while probing, so their messages are muted. The inner braces
            // end this before the real error can be logged.
            wxLogNull quiet;
            ok = pass == 0 ? p->TestBookAccess(name, AdbTest_Autodetect) &&
                                p->TestBookAccess(name, AdbTest_Open)
               : pass == 1 ? p->TestBookAccess(name, AdbTest_Create)
                           : p->TestBookAccess(name, AdbTest_ClaimsName) &&
                                p->TestBookAccess(name, AdbTest_Create);
         }
         if ( ok )
         {
            // The reference from the creator is kept here and released at the end; providers that
            // refuse are released at once.
            chosen = p;
            break;
         }
         p->DecRef();
      }
   }

   AdbBook *book = nullptr;
   if ( chosen )
   {
      if ( providerName )
         *providerName = chosen->GetProviderName();
      book = chosen->CreateBook(name);
   }
   if ( book )
   {
      // One reference is for the cache, the other goes to the caller.
      book->IncRef();
      s_cache.push_back(CachedBook{ book, chosen->GetProviderName() });
   }
   else
      wxLogError(_("Can't open the address book '%s'."), name);
   SafeDecRef(chosen);
   return book;
}

void AdbManager::LoadAll()
{
   // With false, no configuration object is created on demand, so null is possible.
   wxConfigBase *conf = wxConfigBase::Get(false);
   if ( !conf )
      return;
   wxArrayString books, providers;
   AdbReadEditorBooks(*conf, books, providers);
   for ( size_t n = 0; n < books.size(); n++ )
   {
      // The provider list may be shorter than the book list. A missing, empty or unknown provider
      // name gives null, and CreateBook() then detects the provider itself.
      AdbDataProvider *provider =
         n < providers.size() && !providers[n].empty()
            ? AdbDataProvider::GetProviderByName(providers[n]) : nullptr;
      // The cache's reference keeps the book open after this one is dropped. A book that fails to
      // open doesn't stop the loop.
      SafeDecRef(CreateBook(books[n], provider));
      SafeDecRef(provider);
   }
}
