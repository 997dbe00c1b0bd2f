// What the registry tells about its modules: one listing per question, one entry
// per module.
#ifndef ZMODULELISTING_H
#define ZMODULELISTING_H

#include "ZObject.h"

#include <wx/string.h>

#include <vector>

class ZModule;

/// The description of one module.
class ZModuleListingEntry
{
public:
   virtual wxString GetName() const = 0;
   /// The long description.
   virtual wxString GetDescription() const = 0;
   virtual wxString GetShortDescription() const = 0;
   virtual wxString GetVersion() const = 0;
   virtual wxString GetAuthor() const = 0;
   virtual wxString GetInterface() const = 0;
   /// The module with a new reference, or null when it is not loaded.
   virtual ZModule *GetModule() const = 0;
   virtual ~ZModuleListingEntry() { }
};

/// Made only by the registry (ZModule::ListAvailableModules/ListLoadedModules);
/// the caller releases it with DecRef(). Its entries keep the loaded modules they
/// describe alive.
class ZModuleListing : public ZObjectRC
{
public:
   virtual size_t Count() const = 0;
   /// The entry at that index, valid while the listing lives.
   virtual const ZModuleListingEntry *GetEntry(size_t n) const = 0;
};

class ZModuleListingEntryImpl : public ZModuleListingEntry
{
public:
   /// Takes a reference to the module (none: not loaded); leading white space of
   /// every text is dropped.
   ZModuleListingEntryImpl(const wxString& name, const wxString& interfaceName,
                           const wxString& shortDesc, const wxString& longDesc,
                           const wxString& version, const wxString& author,
                           ZModule *module);
   ZModuleListingEntryImpl(const ZModuleListingEntryImpl& other);
   ZModuleListingEntryImpl& operator=(const ZModuleListingEntryImpl& other);
   ~ZModuleListingEntryImpl() override;

   wxString GetName() const override { return m_name; }
   wxString GetDescription() const override { return m_longDesc; }
   wxString GetShortDescription() const override { return m_shortDesc; }
   wxString GetVersion() const override { return m_version; }
   wxString GetAuthor() const override { return m_author; }
   wxString GetInterface() const override { return m_interface; }
   ZModule *GetModule() const override;

private:
   wxString m_name;
   wxString m_interface;
   wxString m_shortDesc;
   wxString m_longDesc;
   wxString m_version;
   wxString m_author;
   ZModule *m_module;
};

class ZModuleListingImpl : public ZModuleListing
{
public:
   /// Room for that many entries.
   explicit ZModuleListingImpl(size_t capacity);

   void Add(const ZModuleListingEntryImpl& entry);

   size_t Count() const override { return m_entries.size(); }
   const ZModuleListingEntry *GetEntry(size_t n) const override;

private:
   ~ZModuleListingImpl() override { }

   std::vector<ZModuleListingEntryImpl> m_entries;
};

#endif // ZMODULELISTING_H
