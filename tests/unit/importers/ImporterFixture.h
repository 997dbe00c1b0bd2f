// What the tests of the real importers share: a configuration file of their
// own, the importer module loaded by name, files written under the scratch HOME
// (removed again after the test), the folder-tree events and the options and
// folders the import made.
#ifndef ZMTEST_IMPORTERFIXTURE_H
#define ZMTEST_IMPORTERFIXTURE_H

#include "Profile.h"
#include "ZEvent.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "ZModule.h"

#include "MemoryProfile.h"
#include "TestSupport.h"
#include "ZAppBase.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace zmtest
{

class TreeEventRecorder : public ZEventReceiver
{
public:
   TreeEventRecorder() { m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange); }
   ~TreeEventRecorder() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      const auto& e = static_cast<const ZEventFolderTreeChangeData&>(event);
      events.emplace_back(e.GetFolderFullName(), e.GetChangeKind());
      return true;
   }

   std::vector<std::pair<wxString, int>> events;

private:
   ZEventManager::Handle m_handle;
};

/// Makes every write of the application's options fail while it lives.
class FailingProfile
{
public:
   FailingProfile() : m_profile(new Failing)
   {
      m_old = zApp->GetProfile();
      static_cast<TestApp *>(zApp)->SetProfile(m_profile);
   }
   ~FailingProfile()
   {
      static_cast<TestApp *>(zApp)->SetProfile(m_old);
      m_profile->DecRef();
   }

private:
   class Failing : public MemoryProfile
   {
   public:
      bool writeEntry(const wxString&, long) override { return false; }
      bool writeEntry(const wxString&, const wxString&) override { return false; }
      bool writeEntryIfChanged(const wxString&, long, long) override { return false; }
   };

   Profile *m_old;
   Failing *m_profile;
};

class ImporterTest : public ::testing::Test
{
protected:
   /// The HOME entries the test makes, removed after it.
   explicit ImporterTest(std::vector<std::string> homeEntries)
      : m_homeEntries(std::move(homeEntries)) { }

   void SetUp() override
   {
      ClearAsserts();
      RemoveHomeEntries();
      m_file = m_dir.File("Z.conf");
      m_root = StartTestConfig(m_file, &m_app);
      ASSERT_NE(m_root, nullptr);
      ZModule::UnloadAll();
      ZModule_RegisterBuiltins();
   }

   void TearDown() override
   {
      if ( m_importer )
         m_importer->DecRef();
      m_importer = nullptr;
      ZModule::UnloadAll();
      ZEventManager::DispatchPending();
      EndTestConfig(&m_app, &m_root);
      RemoveHomeEntries();
      EXPECT_TRUE(TakeAsserts().empty());
   }

   static std::string Home() { return std::string(wxGetHomeDir().fn_str()); }

   static void WriteHome(const std::string& name, const std::string& text)
   {
      const std::string path = Home() + "/" + name;
      const size_t slash = path.rfind('/');
      wxFileName::Mkdir(wxString::FromUTF8(path.substr(0, slash)), 0700, wxPATH_MKDIR_FULL);
      ASSERT_TRUE(WriteFile(path, text)) << path;
   }

   ZImporter *Importer(const char *name)
   {
      if ( !m_importer )
      {
         ZModule *module = ZModule::LoadModule(name);
         m_importer = dynamic_cast<ZImporter *>(module);
         if ( !m_importer && module )
            module->DecRef();
      }
      return m_importer;
   }

   wxString Option(const wxString& key) const
      { return m_root->readEntry(key, wxString("(none)")); }

   /// The folder's type, path and parent's full name, or "(none)".
   static wxString FolderInfo(const wxString& fullName)
   {
      ZFolder *folder = ZFolder::Get(fullName);
      if ( !folder )
         return "(none)";
      ZFolder *parent = folder->GetParent();
      const wxString info = wxString::Format("%d %s in '%s'", int(folder->GetType()),
                                             folder->GetPath(),
                                             parent ? parent->GetFullName() : wxString());
      SafeDecRef(parent);
      folder->DecRef();
      return info;
   }

   /// The program text of the stored rule, empty when there is none.
   static wxString Program(const wxString& name)
   {
      ZFilter_obj filter(name);
      return filter ? filter->GetDesc().GetProgram() : wxString();
   }

   std::string Flushed() const { return FlushedConfig(m_file); }

   /// Deletes the folders (with what is below them) that are there.
   static void DeleteFolders(std::initializer_list<const char *> names)
   {
      for ( const char *name : names )
      {
         ZFolder *f = ZFolder::Get(name);
         if ( f )
         {
            f->Delete();
            f->DecRef();
         }
      }
   }

   ScratchDir m_dir{"importer"};
   std::string m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<TestApp> m_app;
   ZImporter *m_importer = nullptr;

private:
   void RemoveHomeEntries()
   {
      for ( const std::string& e : m_homeEntries )
      {
         const wxString path = wxString::FromUTF8(Home() + "/" + e);
         if ( wxFileName::DirExists(path) )
            wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
         else if ( wxFileName::FileExists(path) )
            wxRemoveFile(path);
      }
   }

   std::vector<std::string> m_homeEntries;
};

} // namespace zmtest

#endif // ZMTEST_IMPORTERFIXTURE_H
