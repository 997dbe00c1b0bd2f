// PalmOS: the exporter that writes a book as the quoted comma-separated lines
// of a handheld's address book, one line per entry.
#ifndef MODULES_ADB_ADBPALM_H
#define MODULES_ADB_ADBPALM_H

#include "AdbExporter.h"

#include <string>

/// What the user chose for one export.
struct AdbPalmExportOptions
{
   wxString filename, category;
   bool includeEmpty = false, includeComments = true;
};

class AdbPalmExporter : public AdbExporter
{
public:
   explicit AdbPalmExporter(ZInterface *zif = nullptr) : AdbExporter(zif) { }

   bool ExportEntry(const AdbEntry&, const wxString&) override { return false; }
   bool Export(const AdbEntryGroup& group, const wxString& destination) override;

   /// Writes the group to the chosen file (replacing it as a whole) with the
   /// message of success or the error "Export failed.".
   bool ExportToFile(const AdbEntryGroup& group, const AdbPalmExportOptions& options);

   /// The lines of everything below the group, subgroups first.
   static bool DoExportGroup(const AdbEntryGroup& group, std::string& out,
                             const AdbPalmExportOptions& options);
   /// The line of the entry, or nothing for a nameless one not included.
   static bool DoExportEntry(const AdbEntry& entry, std::string& out,
                             const AdbPalmExportOptions& options);

   ADB_MODULE_DECLARE();

protected:
   ~AdbPalmExporter() override { }

   /// The file, category and options the user chose for the proposed file
   /// name; false when cancelled. Without windows there is nobody to ask.
   virtual bool AskDestination(const wxString& proposed, AdbPalmExportOptions *options);
};

#endif // MODULES_ADB_ADBPALM_H
