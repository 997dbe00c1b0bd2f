/*
 * Holds the results of a module query: a listing owns a vector of entries, each with descriptive
 * texts and possibly a module. An entry with a module keeps its own reference to it, so copying,
 * assigning and destroying entries must keep the count balanced. Entries of modules not created
 * yet carry null.
 */
#include "ZModuleListing.h"

#include "ZModule.h"
#include "strutil.h"

#include <wx/debug.h>

namespace
{

wxString TrimmedLeft(const wxString& text)
{
   wxString s(text);
   strutil_trimLeft(s);
   return s;
}

} // anonymous namespace

ZModuleListingEntryImpl::ZModuleListingEntryImpl(const wxString& name,
                                                 const wxString& interfaceName,
                                                 const wxString& shortDesc,
                                                 const wxString& longDesc,
                                                 const wxString& version,
                                                 const wxString& author,
                                                 ZModule *module)
   : m_name(TrimmedLeft(name)),
     m_interface(TrimmedLeft(interfaceName)),
     m_shortDesc(TrimmedLeft(shortDesc)),
     m_longDesc(TrimmedLeft(longDesc)),
     m_version(TrimmedLeft(version)),
     m_author(TrimmedLeft(author)),
     m_module(module)
{
   if ( m_module )
      m_module->IncRef();
}

ZModuleListingEntryImpl::ZModuleListingEntryImpl(const ZModuleListingEntryImpl& other)
   : ZModuleListingEntry(),
     m_name(other.m_name),
     m_interface(other.m_interface),
     m_shortDesc(other.m_shortDesc),
     m_longDesc(other.m_longDesc),
     m_version(other.m_version),
     m_author(other.m_author),
     m_module(other.m_module)
{
   if ( m_module )
      m_module->IncRef();
}

ZModuleListingEntryImpl&
ZModuleListingEntryImpl::operator=(const ZModuleListingEntryImpl& other)
{
   // take the new reference first: the two may hold the same module
   if ( other.m_module )
      other.m_module->IncRef();
   // Assigning an entry to itself with a count of 1 goes to 2 and back to 1, so the module lives
   // on.
   if ( m_module )
      m_module->DecRef();

   m_name = other.m_name;
   m_interface = other.m_interface;
   m_shortDesc = other.m_shortDesc;
   m_longDesc = other.m_longDesc;
   m_version = other.m_version;
   m_author = other.m_author;
   m_module = other.m_module;

   return *this;
}

ZModuleListingEntryImpl::~ZModuleListingEntryImpl()
{
   if ( m_module )
      m_module->DecRef();
}

// The caller gets a reference of its own and must release it, unless the result is null.
ZModule *ZModuleListingEntryImpl::GetModule() const
{
   if ( m_module )
      m_module->IncRef();
   return m_module;
}

// Reserving room for the expected entries spares the vector from copying them, and counting
// references, while it grows.
ZModuleListingImpl::ZModuleListingImpl(size_t capacity)
{
   m_entries.reserve(capacity);
}

void ZModuleListingImpl::Add(const ZModuleListingEntryImpl& entry)
{
   m_entries.push_back(entry);
}

// The pointer goes into the vector: it dies with the listing, and an Add beyond the reserved
// capacity invalidates it too.
const ZModuleListingEntry *ZModuleListingImpl::GetEntry(size_t n) const
{
   wxCHECK_MSG( n < m_entries.size(), nullptr, "module listing index out of range" );

   return &m_entries[n];
}
