// The interface of the modules that read address books of other programs. The
// import driver walks the importer's tree: the root is the path "", a group
// below it "/name", a deeper one appends "/name" again.
#ifndef ADBIMPORTER_H
#define ADBIMPORTER_H

#include "AdbModule.h"

#include <map>

class AdbEntry;

#define ADB_IMPORTER_INTERFACE "AdbImporter"

class AdbImporter : public AdbModule
{
public:
   explicit AdbImporter(ZInterface *zif = nullptr) : AdbModule(zif) { }

   /// Whether the file is in the module's format; may keep it open for a
   /// following StartImport() of the same name.
   virtual bool CanImport(const wxString& filename) = 0;
   /// The usual location of the format's file, or "" for none.
   virtual wxString GetDefaultFilename() const = 0;
   /// Makes the file the current one; must precede the three below.
   virtual bool StartImport(const wxString& filename) = 0;
   /// Empties the array and fills it with the names of the entries at the
   /// path (a name may be empty); their number.
   virtual size_t GetEntryNames(const wxString& path, wxArrayString& names) const = 0;
   /// The same for the groups directly below the path.
   virtual size_t GetGroupNames(const wxString& path, wxArrayString& names) const = 0;
   /// Fills the entry from the entry at that index of GetEntryNames(path).
   virtual bool ImportEntry(const wxString& path, size_t index, AdbEntry *entry) = 0;

   /// What was read but had no place in the entries since ClearDropped(): a
   /// description of each kind of value, and how often.
   void NoteDropped(const wxString& what) { m_dropped[what]++; }
   const std::map<wxString, size_t>& GetDropped() const { return m_dropped; }
   void ClearDropped() { m_dropped.clear(); }
   /// Why the last StartImport() failed, when the importer knows.
   const wxString& GetStartError() const { return m_startError; }

   static AdbImporter *GetImporterByName(const wxString& name);
   static size_t EnumImporters(wxArrayString& names, wxArrayString& formats)
      { return AdbModule::EnumModules(ADB_IMPORTER_INTERFACE, names, formats); }

protected:
   ~AdbImporter() override { }

   void SetStartError(const wxString& error) { m_startError = error; }

private:
   std::map<wxString, size_t> m_dropped;
   wxString m_startError;
};

/// The lines of a text file to import: a byte-order mark selects UTF-8, UTF-16
/// or UTF-32, else UTF-8 when valid and ISO 8859-1 otherwise; lines end at LF,
/// CR LF or CR. False (lines empty) when the file can't be read.
bool AdbReadTextFileLines(const wxString& filename, wxArrayString& lines);

#endif // ADBIMPORTER_H
