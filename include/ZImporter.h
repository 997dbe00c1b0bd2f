// Taking over the settings, folders, address books and filter rules of another
// mail program found on this computer: one module of interface "Importer" per
// program, and the search for those that apply here.
#ifndef ZIMPORTER_H
#define ZIMPORTER_H

#include "ZModule.h"

#include <wx/arrstr.h>

#include <vector>

class ZFolder;

/// What an importer can import, one bit per check box of the import dialog.
enum
{
   ImportFeature_AddressBooks = 1,
   ImportFeature_Folders = 2,
   ImportFeature_Settings = 4,
   ImportFeature_Filters = 8
};

/// Flags of ZImporter::ImportFolders().
enum
{
   /// The program's system folders (inbox, sent mail, trash...) are imported.
   ImportFolders_System = 1,
   /// With ImportFolders_System: they go under the parent, else to the root.
   ImportFolders_SystemUnderParent = 2,
   /// With ImportFolders_SystemUnderParent: so do all the other folders.
   ImportFolders_OthersUnderParent = 4
};

class ZImporter : public ZModule
{
public:
   explicit ZImporter(ZInterface *zif = nullptr) : ZModule(zif) { }

   /// Whether the other program's data is on this computer.
   virtual bool Applies() const = 0;
   /// What it can import: ImportFeature_* bits.
   virtual int GetFeatures() const = 0;
   /// The four imports: true when they succeeded; what they find and what fails
   /// goes to the log.
   virtual bool ImportADB() = 0;
   virtual bool ImportFolders(ZFolder *parent, int flags) = 0;
   virtual bool ImportSettings() = 0;
   virtual bool ImportFilters() = 0;
   /// The program's name as the user knows it.
   virtual wxString GetProgName() const = 0;

protected:
   ~ZImporter() override { }
};

/// The importers that apply on this computer, each with one reference for the
/// caller, and their program names in the same order; true when there is one.
bool FindAllImporters(std::vector<ZImporter *> *importers, wxArrayString *names);

/// Whether any importer applies on this computer.
bool AnyImporterApplies();

/// Releases the importers found by FindAllImporters() and empties the list.
void ReleaseImporters(std::vector<ZImporter *> *importers);

/// In the class body of an importer module; the class needs a constructor
/// taking the ZInterface pointer.
#define ZIMPORTER_DECLARE() \
   ZMODULE_DECLARE(); \
   wxString GetProgName() const override

/// In one source file of an importer module: its property table, the common
/// operations and the creation function, which refuses a program older than
/// this one.
#define ZIMPORTER_DEFINE(cname, name, progname, longDesc) \
   const ZModuleProperty cname::ms_properties[] = \
   { \
      { "name", name }, \
      { "desc", "" }, \
      { "version", "1.00" }, \
      { "interface", "Importer" }, \
      { "progname", progname }, \
      { "description", longDesc }, \
      { "author", ZMODULE_AUTHOR }, \
      { nullptr, wxString() } \
   }; \
   wxString cname::GetProgName() const \
      { return GetZModuleProperty(ms_properties, "progname"); } \
   ZMODULE_DEFINE_OPERATIONS(cname)

/// ZIMPORTER_DEFINE() and the module's registration at static initialisation.
#define ZIMPORTER_IMPLEMENT(cname, name, progname, longDesc) \
   ZIMPORTER_DEFINE(cname, name, progname, longDesc); \
   static ZModuleRegistrar gs_zimporterRegistrar_##cname(&cname::Register)

#endif // ZIMPORTER_H
