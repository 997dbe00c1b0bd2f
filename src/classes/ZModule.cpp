/*
 * Keeps a process-wide registry of modules by name and creates a module only when it is first
 * asked for. ZModule_Register adds records, LoadModule calls the record's creation function and
 * hands the caller a reference, and GetProvider goes through a listing to find a module for an
 * interface. The registry holds one reference to a created module, and a dying module leaves it by
 * way of its destructor and ZInterface. References can also be queued for ProcessUnloadQueue;
 * UnloadAll empties that queue first, then drops the registry.
 */
#include "ZModule.h"

#include "ZAppBase.h"
#include "ZInterface.h"
#include "ZModuleListing.h"
#include "Options.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <vector>

namespace
{

struct ModuleRecord
{
   wxString name;
   wxString interfaceName;
   ZModule *module;          // the registry's reference, null until created
   wxString description;
   wxString version;
   ZModuleCreateFunc create;
};

// A list, not a vector: a module's destructor may drop records while a caller
// still holds an iterator to another one.
typedef std::list<ModuleRecord> ModuleRegistry;

// Zero-initialised before any static constructor runs, so registrations from
// other files' static initialisers find it in a defined state.
ModuleRegistry *gs_registry = nullptr;

// the references to release at idle time
std::vector<ZModule *> gs_unloadQueue;

// Needs an existing registry, so callers test gs_registry first. A missing name gives end(), and
// of two records with the same name the one registered first is found.
ModuleRegistry::iterator FindRecord(const wxString& name)
{
   return std::find_if(gs_registry->begin(), gs_registry->end(),
                       [&name](const ModuleRecord& r) { return r.name == name; });
}

ZModuleListing *DoListModules(const wxString& interfaceName, bool loadedOnly)
{
   wxArrayString ignored;
   // The ignore list counts only when modules are sought for a given interface. A listing without
   // an interface name still shows the ignored ones, as does the listing of loaded modules.
   if ( !loadedOnly && !interfaceName.empty() && zApp && zApp->GetProfile() )
   {
      ignored = strutil_splitArray(
         GetOptionValue(zApp->GetProfile(), ZOPT_ModulesIgnore).GetText(), ':');
   }

   ZModuleListingImpl *listing =
      new ZModuleListingImpl(gs_registry ? gs_registry->size() : 0);
   if ( !gs_registry )
      return listing;

   const wxString version = _(" (builtin)");
   for ( const ModuleRecord& r : *gs_registry )
   {
      if ( loadedOnly && !r.module )
         continue;
      if ( !interfaceName.empty() && r.interfaceName != interfaceName )
         continue;
      if ( !loadedOnly && ignored.Index(r.name, true /* case */) != wxNOT_FOUND )
         continue;

      listing->Add(ZModuleListingEntryImpl(r.name, r.interfaceName, r.description,
                                           wxString(), r.version + version,
                                           ZMODULE_AUTHOR, r.module));
   }

   return listing;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// ZModuleCommon
// ----------------------------------------------------------------------------

void ZModuleCommon::IncRef()
{
   m_nRef++;
}

// Returns false once the object is gone, and the caller must not touch it after that: from a count
// of 2 the result is true, from 1 the module deletes itself.
bool ZModuleCommon::DecRef()
{
   if ( --m_nRef > 0 )
      return true;

   delete this;
   return false;
}

ZModuleCommon::~ZModuleCommon()
{
   // Lets the interface forget this module before its memory goes, or a record could keep a
   // dangling pointer.
   if ( m_zInterface )
      m_zInterface->RemoveModule(this);
}

// ----------------------------------------------------------------------------
// ZModule
// ----------------------------------------------------------------------------

int ZModule::Entry(int /* request */, ...)
{
   return 0;
}

// The registry keeps the reference that creation gave, and the caller gets another one to release
// with DecRef. An unknown name or a failed creation gives null; the record stays after a failure,
// so the next call tries again.
ZModule *ZModule::LoadModule(const wxString& name)
{
   if ( !gs_registry )
      return nullptr;

   ModuleRegistry::iterator it = FindRecord(name);
   if ( it == gs_registry->end() )
      return nullptr;

   if ( !it->module )
   {
      int errorCode = ZMODULE_ERR_NONE;
      ZModule *module = it->create(ZMODULE_ZVERSION_MAJOR, ZMODULE_ZVERSION_MINOR,
                                   ZMODULE_ZVERSION_RELEASE, ZInterface_Get(),
                                   &errorCode);

      // the creation may have run anything: look the record up again
      if ( !gs_registry || (it = FindRecord(name)) == gs_registry->end() )
      {
         // The record vanished during creation, so nothing would own the new module: its reference
         // is given back here.
         if ( module )
            module->DecRef();
         return nullptr;
      }

      it->module = module;
   }

   if ( !it->module )
      return nullptr;

   it->module->IncRef();
   return it->module;
}

// The first match in registration order is loaded. With two matches a warning is logged and the
// first is still used.
ZModule *ZModule::GetProvider(const wxString& interfaceName)
{
   ZModuleListing *listing = ListAvailableModules(interfaceName);

   ZModule *module = nullptr;
   if ( listing->Count() > 1 )
   {
      wxLogWarning(_("Several modules implement \"%s\" interface, you should "
                     "probably disable all but one of them using the "
                     "\"Edit|Modules...\" menu command."), interfaceName);
   }

   if ( listing->Count() > 0 )
      module = LoadModule(listing->GetEntry(0)->GetName());

   listing->DecRef();

   return module;
}

ZModuleListing *ZModule::ListAvailableModules(const wxString& interfaceName)
{
   return DoListModules(interfaceName, false);
}

ZModuleListing *ZModule::ListLoadedModules()
{
   return DoListModules(wxString(), true);
}

// Takes over the caller's reference: the module must not be used through it afterwards, as
// ProcessUnloadQueue releases it.
void ZModule::QueueUnload(ZModule *module)
{
   wxCHECK_RET( module, "NULL module queued for unloading" );

   gs_unloadQueue.push_back(module);
}

bool ZModule::ProcessUnloadQueue()
{
   if ( gs_unloadQueue.empty() )
      return false;

   // a module's destructor may queue others: take the queue before releasing
   while ( !gs_unloadQueue.empty() )
   {
      // If releasing A queues B, B lands in the emptied global queue and the outer loop makes a
      // second round for it.
      std::vector<ZModule *> queued;
      queued.swap(gs_unloadQueue);
      for ( ZModule *module : queued )
         module->DecRef();
   }

   return true;
}

void ZModule::UnloadAll()
{
   ProcessUnloadQueue();

   if ( !gs_registry )
      return;

   // collect first: each release may drop records from the list
   std::vector<ZModule *> held;
   for ( const ModuleRecord& r : *gs_registry )
   {
      if ( r.module )
         held.push_back(r.module);
   }

   // Modules still referenced elsewhere survive this. When they die later, RemoveFromRegistry
   // finds no registry and returns.
   for ( ZModule *module : held )
      module->DecRef();

   delete gs_registry;
   gs_registry = nullptr;
}

void ZModule::RemoveFromRegistry(const ZModuleCommon *module)
{
   if ( !gs_registry )
      return;

   // Records whose module is not created yet hold null and stay. A match loses its whole record,
   // so the name can't be loaded again until it is registered anew.
   gs_registry->remove_if([module](const ModuleRecord& r)
                          { return r.module && r.module == module; });
}

// ----------------------------------------------------------------------------
// registration
// ----------------------------------------------------------------------------

void ZModule_Register(const wxString& name, const wxString& interfaceName,
                      const wxString& description, const wxString& version,
                      ZModuleCreateFunc create)
{
   wxCHECK_RET( create, "module without creation function" );

   if ( !gs_registry )
      gs_registry = new ModuleRegistry;

   gs_registry->push_back(ModuleRecord{name, interfaceName, nullptr,
                                       description, version, create});
}

bool ZModule_IsRegistered(const wxString& name)
{
   return gs_registry && FindRecord(name) != gs_registry->end();
}

bool ZModule_CheckZVersion(int major, int minor, int *errorCode)
{
   if ( major < 0 || (major == 0 && minor < ZMODULE_ZVERSION_MINOR) )
   {
      if ( errorCode )
         *errorCode = ZMODULE_ERR_INCOMPATIBLE_VERSIONS;
      return false;
   }

   return true;
}

void ZModule_GetZVersion(int *major, int *minor, int *release)
{
   if ( major )
      *major = ZMODULE_ZVERSION_MAJOR;
   if ( minor )
      *minor = ZMODULE_ZVERSION_MINOR;
   if ( release )
      *release = ZMODULE_ZVERSION_RELEASE;
}

// The table must end with a row whose key is null, or the loop runs past it. The first matching
// key wins.
wxString GetZModuleProperty(const ZModuleProperty *table, const char *key)
{
   wxCHECK_MSG( table && key, wxString(), "no property table or key" );

   for ( ; table->key; table++ )
   {
      if ( strcmp(table->key, key) == 0 )
         return table->value;
   }

   return wxString();
}
