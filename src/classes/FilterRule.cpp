// The folders' way to the filters: the programs of a folder's rules joined,
// compiled by the "Filters" module and kept per folder until a rule or the
// folder's list of rules changes. An installed provider (tests) answers
// instead.
#include "FilterRule.h"

#include "ZEvent.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "ZRunAtExit.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <unordered_map>

namespace
{

FilterProvider *gs_filterProvider = nullptr;

struct WxStringHash
{
   size_t operator()(const wxString& s) const
      { return std::hash<std::wstring>()(s.ToStdWstring()); }
};

// full folder name -> compiled program with the cache's reference, or null for
// a folder without one
typedef std::unordered_map<wxString, FilterRule *, WxStringHash> FilterCache;

FilterCache& Cache()
{
   static FilterCache cache(100);
   return cache;
}

// a folder renamed, deleted or created may take the name of another whose
// program was cached
class FolderTreeWatcher : public ZEventReceiver
{
public:
   FolderTreeWatcher() : m_handle(nullptr) { }

   void Start()
   {
      if ( !m_handle )
         m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange);
   }

   bool OnZEvent(ZEventData& event) override
   {
      if ( event.GetId() == ZEventId_FolderTreeChange )
         ClearFilterCache();
      return true;
   }

private:
   ZEventManager::Handle m_handle;
};

FolderTreeWatcher gs_treeWatcher;

// the programs go with the application object, before the modules they came from
ZRunFunctionAtExit gs_releaseAtExit(ClearFilterCache);

void Release(FilterCache::iterator it)
{
   SafeDecRef(it->second);
}

FilterRule *CachedFilterForFolder(const ZFolder *folder)
{
   wxCHECK_MSG( folder, nullptr, "GetFilterForFolder: NULL parameter" );

   gs_treeWatcher.Start();

   FilterCache& cache = Cache();
   const wxString key = folder->GetFullName();
   FilterCache::iterator it = cache.find(key);
   if ( it != cache.end() )
   {
      SafeIncRef(it->second);
      return it->second;
   }

   wxString program;
   for ( const wxString& name : folder->GetFilters() )
   {
      ZFilter *filter = ZFilter::Create(name);
      if ( filter )
      {
         program += filter->GetDesc().GetProgram();
         filter->DecRef();
      }
   }

   if ( program.empty() )
   {
      cache[key] = nullptr;
      return nullptr;
   }

   ZModule *module = ZModule::GetProvider("Filters");
   ZModule_Filters *filters = dynamic_cast<ZModule_Filters *>(module);
   if ( !filters )
   {
      if ( module )
         module->DecRef();
      wxLogWarning(_("Filter module couldn't be loaded."));
      return nullptr;
   }

   FilterRule *rule = filters->GetFilter(wxString::FromUTF8(program.utf8_str()));
   module->DecRef();

   if ( !rule )
      wxLogError(_("Error parsing filter '%s' for folder '%s'"), program, key);

   cache[key] = rule;
   SafeIncRef(rule);
   return rule;
}

} // anonymous namespace

FilterProvider *FilterProvider_Set(FilterProvider *provider)
{
   FilterProvider *old = gs_filterProvider;
   gs_filterProvider = provider;
   return old;
}

FilterRule *GetFilterForFolder(const ZFolder *folder)
{
   return gs_filterProvider ? gs_filterProvider->GetFilterForFolder(folder)
                            : CachedFilterForFolder(folder);
}

void InvalidateFilterForFolder(const ZFolder *folder)
{
   if ( gs_filterProvider )
   {
      gs_filterProvider->InvalidateFilterForFolder(folder);
      return;
   }

   wxCHECK_RET( folder, "InvalidateFilter: NULL parameter" );

   // the folders below inherit the list of rules: theirs go too
   const wxString key = folder->GetFullName();
   const wxString below = key.empty() ? wxString() : key + "/";
   FilterCache& cache = Cache();
   for ( FilterCache::iterator it = cache.begin(); it != cache.end(); )
   {
      if ( it->first == key || it->first.StartsWith(below) )
      {
         Release(it);
         it = cache.erase(it);
      }
      else
      {
         ++it;
      }
   }
}

void ClearFilterCache()
{
   static bool s_clearing = false;
   if ( s_clearing )
      return;
   s_clearing = true;

   // released after the map is emptied: a rule going away may come back here
   FilterCache old;
   old.swap(Cache());
   for ( FilterCache::iterator it = old.begin(); it != old.end(); ++it )
      Release(it);

   s_clearing = false;
}
