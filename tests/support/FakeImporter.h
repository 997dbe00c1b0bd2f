// Importers of programs that do not exist, for the tests of the importer search
// and the import dialog: what each one answers is set by the test, every import
// it is asked for is recorded with its arguments. A test program defines its
// importer classes from FakeImporterBase with ZIMPORTER_DECLARE/DEFINE.
#ifndef ZMTEST_FAKEIMPORTER_H
#define ZMTEST_FAKEIMPORTER_H

#include "ZFolder.h"
#include "ZImporter.h"

#include <wx/log.h>

#include <string>
#include <vector>

namespace zmtest
{

/// What a fake importer answers; the test changes it between runs.
struct FakeBehaviour
{
   bool applies = true;
   int features = 15;
   bool settingsOk = true, adbOk = true, foldersOk = true, filtersOk = true;
   /// Logged as an error by a failing import before it returns.
   wxString failure;
   /// The imports asked for, in order: "settings", "adb", "filters" and
   /// "folders <parent's full name or (none)> <flags>".
   std::vector<std::string> calls;
};

class FakeImporterBase : public ZImporter
{
public:
   FakeImporterBase(ZInterface *zif, FakeBehaviour& behaviour)
      : ZImporter(zif), m_behaviour(behaviour) { }

   bool Applies() const override { return m_behaviour.applies; }
   int GetFeatures() const override { return m_behaviour.features; }
   bool ImportADB() override { return Done("adb", m_behaviour.adbOk); }
   bool ImportSettings() override { return Done("settings", m_behaviour.settingsOk); }
   bool ImportFilters() override { return Done("filters", m_behaviour.filtersOk); }
   bool ImportFolders(ZFolder *parent, int flags) override
   {
      const std::string where = parent ? std::string(parent->GetFullName().utf8_str())
                                       : std::string("(none)");
      return Done("folders " + where + " " + std::to_string(flags), m_behaviour.foldersOk);
   }

private:
   bool Done(const std::string& call, bool ok)
   {
      m_behaviour.calls.push_back(call);
      if ( !ok && !m_behaviour.failure.empty() )
         wxLogError("%s", m_behaviour.failure);
      return ok;
   }

   FakeBehaviour& m_behaviour;
};

} // namespace zmtest

#endif // ZMTEST_FAKEIMPORTER_H
