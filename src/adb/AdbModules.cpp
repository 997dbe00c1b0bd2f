// Finding the address book import and export modules, and reading the text
// files the importers take apart.
#include "AdbExporter.h"
#include "AdbImporter.h"

#include "MessageTemplate.h"
#include "ZFile.h"
#include "ZModuleListing.h"
#include "adb/AdbModel.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
// the names of the interface's modules, the last registered first: this order
// decides which importer the detection tries first
std::vector<wxString> ModuleList(const wxString& interfaceName)
{
   std::vector<wxString> names;
   ZModuleListing *listing = ZModule::ListAvailableModules(interfaceName);
   if ( !listing )
      return names;
   // Counts down to 1 and indexes with n - 1, since an unsigned counter could never fall below
   // zero to end the loop.
   for ( size_t n = listing->Count(); n > 0; n-- )
      names.push_back(listing->GetEntry(n - 1)->GetName());
   listing->DecRef();
   return names;
}

// the module loaded as an address book module of the interface, or none after
// the debug message (a registered row whose format is not built in is no such
// module)
AdbModule *LoadAdbModule(const wxString& interfaceName, const wxString& name)
{
   ZModule *module = ZModule::LoadModule(name);
   // The cast of a null module is null as well, so a failed load and a module of the wrong kind
   // both end in the branch below.
   AdbModule *adb = dynamic_cast<AdbModule *>(module);
   // This check is what makes the static_cast in GetImporterByName() valid; the next one does the
   // same for exporters.
   if ( adb && interfaceName == ADB_IMPORTER_INTERFACE && !dynamic_cast<AdbImporter *>(adb) )
      adb = nullptr;
   if ( adb && interfaceName == ADB_EXPORTER_INTERFACE && !dynamic_cast<AdbExporter *>(adb) )
      adb = nullptr;
   if ( !adb )
   {
      if ( module )
         module->DecRef();
      wxLogDebug("Failed to load ADB importer '%s'.", name);
   }
   return adb;
}
} // namespace

// Names are compared only after loading, against what the module itself reports. If two modules
// report the same name, the last registered wins. The caller must release the result.
AdbModule *AdbModule::GetModuleByName(const wxString& interfaceName, const wxString& name)
{
   for ( const wxString& candidate : ModuleList(interfaceName) )
   {
      AdbModule *module = LoadAdbModule(interfaceName, candidate);
      if ( !module )
         continue;
      if ( module->GetName() == name )
         return module;
      module->DecRef();
   }
   return nullptr;
}

// The two arrays run in parallel, with formats[n] describing names[n]. Modules that don't load are
// left out, so the count can be smaller than the number registered.
size_t AdbModule::EnumModules(const wxString& interfaceName, wxArrayString& names,
                              wxArrayString& formats)
{
   names.clear();
   formats.clear();
   for ( const wxString& candidate : ModuleList(interfaceName) )
   {
      AdbModule *module = LoadAdbModule(interfaceName, candidate);
      if ( !module )
         continue;
      names.push_back(module->GetName());
      formats.push_back(module->GetFormatDesc());
      module->DecRef();
   }
   return names.size();
}

AdbImporter *AdbImporter::GetImporterByName(const wxString& name)
{
   // A null result passes through the cast unchanged.
   return static_cast<AdbImporter *>(
      AdbModule::GetModuleByName(ADB_IMPORTER_INTERFACE, name));
}

AdbExporter *AdbExporter::GetExporterByName(const wxString& name)
{
   return static_cast<AdbExporter *>(
      AdbModule::GetModuleByName(ADB_EXPORTER_INTERFACE, name));
}

bool AdbExport(const AdbEntryGroup& group, AdbExporter *exporter)
{
   wxCHECK_MSG( exporter, false, "no exporter" );
   return exporter->Export(group, wxString());
}

bool AdbWriteExportFile(bool made, const wxString& filename, const std::string& data)
{
   // If the exporter could not make its data, made is false and the file isn't touched at all.
   if ( made && ZWriteFileAtomically(filename, data) == ZAtomicWrite_Ok )
   {
      wxLogMessage(_("Successfully exported address book data to file '%s'"), filename);
      return true;
   }
   wxLogError(_("Export failed."));
   return false;
}

// Walks depth first, visiting the subgroups before the group's own entries. The first false from
// the callback ends the whole walk, through all levels. A group or entry that can't be opened
// counts as a failure too.
bool AdbForEachEntryBelow(const AdbEntryGroup& group,
                          const std::function<bool (const AdbEntry&)>& exportEntry)
{
   wxArrayString names;
   group.GetGroupNames(names);
   for ( const wxString& name : names )
   {
      AdbEntryGroup *sub = group.GetGroup(name);
      if ( !sub )
         return false;
      // The result is kept in a variable so that the subgroup is released before a failure
      // returns.
      const bool ok = AdbForEachEntryBelow(*sub, exportEntry);
      sub->DecRef();
      if ( !ok )
         return false;
   }
   // The array is reused, and no group name may remain in it for the entry loop.
   names.clear();
   group.GetEntryNames(names);
   for ( const wxString& name : names )
   {
      AdbEntry *entry = group.GetEntry(name);
      if ( !entry )
         return false;
      const bool ok = exportEntry(*entry);
      entry->DecRef();
      if ( !ok )
         return false;
   }
   return true;
}

bool AdbReadTextFileLines(const wxString& filename, wxArrayString& lines)
{
   // Cleared before reading, so a failed read leaves no old lines behind.
   lines.clear();
   std::string bytes;
   if ( !ZReadWholeFile(filename, &bytes) )
   {
      wxLogSysError(errno, _("Cannot read the file '%s'"), filename);
      return false;
   }
   const wxString text = DecodeTextBytes(bytes.data(), bytes.size());
   const size_t len = text.length();
   size_t start = 0;
   for ( size_t n = 0; n < len; n++ )
   {
      const wxUniChar c = text[n];
      if ( c != '\n' && c != '\r' )
         continue;
      // Empty lines are kept as empty strings, so positions in the array still match the lines of
      // the file.
      lines.push_back(text.substr(start, n - start));
      // A carriage return followed by a newline is one line end, so the newline is skipped:
      // "a\r\nb\rc\n" gives "a", "b" and "c".
      if ( c == '\r' && n + 1 < len && text[n + 1] == '\n' )
         n++;
      start = n + 1;
   }
   // Adds a last line that has no line end; text that ends with one gets no extra empty line.
   if ( start < len )
      lines.push_back(text.substr(start));
   return true;
}
