// An importer that answers from a script: the entry and group names of each
// path, the index at which ImportEntry fails, and what it was asked.
#ifndef ZMTEST_SCRIPTEDIMPORTER_H
#define ZMTEST_SCRIPTEDIMPORTER_H

#include "AdbExporter.h"
#include "AdbImporter.h"
#include "adb/AdbModel.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace adbtest
{

// A test fills the public members before the import and reads "asked" afterwards. The defaults
// describe an importer that recognises any file, starts, has no entries and never fails.
class ScriptedImporter : public AdbImporter
{
public:
   ScriptedImporter() { }

   bool CanImport(const wxString&) override { return recognises; }
   wxString GetDefaultFilename() const override { return wxString(); }
   bool StartImport(const wxString&) override
   {
      // Set even when the start succeeds, so a test can combine any text with either result.
      SetStartError(startError);
      return starts;
   }
   size_t GetEntryNames(const wxString& path, wxArrayString& names) const override
   {
      names.clear();
      // The method is const, and looking up with find keeps it from adding the path. A path the
      // script doesn't have gives no names.
      auto it = entries.find(path);
      if ( it != entries.end() )
         for ( const wxString& n : it->second )
            names.push_back(n);
      return names.size();
   }
   size_t GetGroupNames(const wxString& path, wxArrayString& names) const override
   {
      names.clear();
      auto it = groups.find(path);
      if ( it != groups.end() )
         for ( const wxString& n : it->second )
            names.push_back(n);
      return names.size();
   }
   bool ImportEntry(const wxString& path, size_t index, AdbEntry *entry) override
   {
      // Noted first, so the call that fails is in the list too.
      asked.push_back({ path, index });
      // Written before the result is known: a failing entry has been filled in already, and the
      // text tells which path and index it came from.
      entry->SetField(AdbField_Comments, wxString::Format("from %s#%zu", path, index));
      for ( const wxString& what : dropped )
         NoteDropped(what);
      // An empty std::function throws when called. The hook runs while the import is under way,
      // with the entry filled and its result not yet returned.
      if ( onImport )
         onImport();
      return !(path == failPath && int(index) == failAt);
   }

   wxString GetName() const override { return "ScriptedImporter"; }
   wxString GetInterface() const override { return ADB_IMPORTER_INTERFACE; }
   wxString GetDescription() const override { return wxString(); }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { ZModule_GetZVersion(major, minor, release); }
   wxString GetFormatDesc() const override { return "Scripted format"; }

   bool recognises = true, starts = true;
   wxString startError;
   std::vector<wxString> dropped;     // noted for each entry
   std::map<wxString, std::vector<wxString>> entries, groups;
   wxString failPath;
   // With -1 no entry fails; otherwise both the path and the index have to match.
   int failAt = -1;
   std::function<void()> onImport;
   std::vector<std::pair<wxString, size_t>> asked;
};

/// Releases the module at the end of the scope.
template <class T>
struct ModuleRef
{
   // Takes over the caller's reference without adding one, so a pointer fresh from new can be
   // passed directly.
   explicit ModuleRef(T *m = nullptr) : p(m) { }
   ~ModuleRef() { if ( p ) p->DecRef(); }
   T *operator->() const { return p; }
   T *get() const { return p; }
   explicit operator bool() const { return p != nullptr; }
   T *p;
   // A copy would release the same reference a second time.
   ModuleRef(const ModuleRef&) = delete;
   ModuleRef& operator=(const ModuleRef&) = delete;
};

} // namespace adbtest

#endif // ZMTEST_SCRIPTEDIMPORTER_H
