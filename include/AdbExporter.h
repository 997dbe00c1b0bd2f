// The interface of the modules that write address books in other programs'
// formats.
#ifndef ADBEXPORTER_H
#define ADBEXPORTER_H

#include "AdbModule.h"

#include <functional>
#include <string>

class AdbEntry;
class AdbEntryGroup;

#define ADB_EXPORTER_INTERFACE "AdbExporter"

class AdbExporter : public AdbModule
{
public:
   explicit AdbExporter(ZInterface *zif = nullptr) : AdbModule(zif) { }

   /// Exports one entry; an empty destination makes the module ask for one.
   virtual bool ExportEntry(const AdbEntry& entry, const wxString& destination) = 0;
   /// Exports the group with everything below it; false when cancelled or
   /// failed, the module reporting either itself.
   virtual bool Export(const AdbEntryGroup& group, const wxString& destination) = 0;

   static AdbExporter *GetExporterByName(const wxString& name);
   static size_t EnumExporters(wxArrayString& names, wxArrayString& formats)
      { return AdbModule::EnumModules(ADB_EXPORTER_INTERFACE, names, formats); }

protected:
   ~AdbExporter() override { }
};

/// The exporter's Export() of the group, asking the user for the destination.
bool AdbExport(const AdbEntryGroup& group, AdbExporter *exporter);

/// Writes the exported text, when it was made, as the whole file (an earlier
/// file stays as it was on failure) with the message of success or the error
/// "Export failed.".
bool AdbWriteExportFile(bool made, const wxString& filename, const std::string& data);

/// Every entry of the group and of the groups below it, those of the subgroups
/// first, handed to the function; false as soon as one can't be read or the
/// function answers false.
bool AdbForEachEntryBelow(const AdbEntryGroup& group,
                          const std::function<bool (const AdbEntry&)>& exportEntry);

#endif // ADBEXPORTER_H
