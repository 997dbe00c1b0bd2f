// What the tree operation tests share: a configuration over a scratch file, the
// application object, the tree change events in the order they came, and the
// groups of the written file.
#ifndef ZMTEST_TREETESTUTIL_H
#define ZMTEST_TREETESTUTIL_H

#include "Profile.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "mail/MfStatusCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace treetest
{

struct TreeEvent
{
   int kind;
   wxString name, newName;

   bool operator==(const TreeEvent& o) const
      { return kind == o.kind && name == o.name && newName == o.newName; }
};

inline std::ostream& operator<<(std::ostream& os, const TreeEvent& e)
{
   return os << "{" << e.kind << ", " << e.name << ", " << e.newName << "}";
}

class TreeEventRecorder : public ZEventReceiver
{
public:
   TreeEventRecorder() { m_handle = ZEventManager::Register(*this, ZEventId_FolderTreeChange); }
   ~TreeEventRecorder() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      const auto& e = static_cast<const ZEventFolderTreeChangeData&>(event);
      events.push_back({ e.GetChangeKind(), e.GetFolderFullName(), e.GetNewFolderName() });
      return true;
   }

   /// Delivers what is queued and hands the events over.
   std::vector<TreeEvent> Take()
   {
      ZEventManager::DispatchPending();
      std::vector<TreeEvent> taken;
      taken.swap(events);
      return taken;
   }

   std::vector<TreeEvent> events;

private:
   ZEventManager::Handle m_handle;
};

class TreeTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      zmtest::ClearAsserts();
      m_file = m_dir.File("Z.conf");
      m_root = zmtest::StartTestConfig(m_file, &m_app);
      ASSERT_NE(m_root, nullptr);
   }

   void TearDown() override
   {
      ZEventManager::DispatchPending();
      MfStatusCache::CleanUp();
      zmtest::EndTestConfig(&m_app, &m_root);
   }

   std::string FlushedFile()
   {
      return zmtest::FlushedConfig(m_file);
   }

   /// The lines of one group of the written file, in order; none when absent.
   std::vector<std::string> GroupLines(const std::string& group, bool *present = nullptr)
   {
      const std::string text = FlushedFile();
      std::vector<std::string> lines;
      bool in = false;
      if ( present )
         *present = false;
      size_t pos = 0;
      while ( pos < text.size() )
      {
         size_t end = text.find('\n', pos);
         if ( end == std::string::npos )
            end = text.size();
         const std::string line = text.substr(pos, end - pos);
         pos = end + 1;
         if ( !line.empty() && line[0] == '[' )
         {
            in = line == "[" + group + "]";
            if ( in && present )
               *present = true;
         }
         else if ( in && !line.empty() )
         {
            lines.push_back(line);
         }
      }
      return lines;
   }

   bool HasGroup(const std::string& group)
   {
      bool present;
      GroupLines(group, &present);
      return present;
   }

   /// Writes one entry of a configured folder, or of a filter rule.
   static void WriteFolder(const wxString& folder, const wxString& key, const wxString& value)
   {
      Write(Profile::CreateProfile(folder), key, value);
   }
   static void WriteFilter(const wxString& filter, const wxString& key, const wxString& value)
   {
      Write(Profile::CreateFilterProfile(filter), key, value);
   }

   /// A stored entry of a filter rule, as it is stored.
   static wxString ReadFilter(const wxString& filter, const wxString& key)
   {
      Profile *p = Profile::CreateFilterProfile(filter);
      LookupData ld(key, wxString("(none)"));
      const bool found = p && p->readEntry(ld, 0);
      SafeDecRef(p);
      return found ? ld.GetString() : wxString("(none)");
   }

private:
   static void Write(Profile *p, const wxString& key, const wxString& value)
   {
      ASSERT_TRUE(p);
      p->writeEntry(key, value);
      p->DecRef();
   }

protected:
   zmtest::ScratchDir m_dir{"foldertree"};
   std::string m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
};

} // namespace treetest

#endif // ZMTEST_TREETESTUTIL_H
