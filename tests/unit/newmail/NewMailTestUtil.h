// What the new-mail tests share: two configured local mailbox folders under
// the scratch HOME ("INBOX", which collects into "Collected"), filter rules
// installed per folder through the filters' seam, the sound seam recording
// what it is asked, and helpers to deliver mail from outside and to read what
// was announced.
#ifndef ZMTEST_NEWMAILTESTUTIL_H
#define ZMTEST_NEWMAILTESTUTIL_H

#include "FilterRule.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nmtest
{

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

/// A rule whose effect the test writes; it notes every application.
class TestRule : public FilterRule
{
public:
   struct Call
   {
      wxString folder;
      UIdArray uids;
   };

   int Apply(MailFolder *mf, UIdArray& uids) override
   {
      calls.push_back({ mf ? mf->GetName() : wxString(), uids });
      return effect ? effect(mf, uids) : 0;
   }

   std::function<int(MailFolder *, UIdArray&)> effect;
   std::vector<Call> calls;
};

/// The filters module as the tests play it: one rule per folder name.
class TestFilters : public FilterProvider
{
public:
   TestFilters() { m_old = FilterProvider_Set(this); }
   ~TestFilters() override
   {
      FilterProvider_Set(m_old);
      for ( auto& r : m_rules )
         r.second->DecRef();
   }

   /// The folder's rule, made on first use; owned here.
   TestRule *RuleFor(const wxString& fullName)
   {
      TestRule *&rule = m_rules[fullName];
      if ( !rule )
         rule = new TestRule;
      return rule;
   }

   FilterRule *GetFilterForFolder(const ZFolder *folder) override
   {
      asked.push_back(folder);
      auto i = m_rules.find(folder->GetFullName());
      if ( i == m_rules.end() )
         return nullptr;
      i->second->IncRef();
      return i->second;
   }

   void InvalidateFilterForFolder(const ZFolder *folder) override
   {
      invalidated.push_back(folder);
   }

   std::vector<const ZFolder *> asked, invalidated;

private:
   FilterProvider *m_old;
   std::map<wxString, TestRule *> m_rules;
};

/// What the sound seam was asked while installed.
struct SoundRequest
{
   wxString what;
   bool isAlias;
};

class SoundRecorder
{
public:
   SoundRecorder();
   ~SoundRecorder();

   static std::vector<SoundRequest>& Requests();
   /// What the recorder answers.
   static bool& Result();
};

class NewMailTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   /// The full path of a mailbox file of the scratch HOME.
   static std::string MailboxPath(const std::string& name);
   /// count plain messages, "Status: O" (seen by a reader before: not new) when
   /// old, none at all (new mail) otherwise; numbered from first.
   static std::string Messages(int count, bool old, int first = 1);
   /// Appends to the mailbox file as a delivery agent would.
   static void Deliver(const std::string& mailbox, const std::string& text);

   ZFolder *Inbox() const { return m_inbox.Get(); }
   /// Writes one entry into the profile of the folder of that full name.
   static void Set(const wxString& folder, const wxString& key, long value);
   static void Set(const wxString& folder, const wxString& key, const wxString& value);

   /// The opened INBOX, with the events of its opening delivered.
   MailFolder *OpenInbox();
   /// The UIDs of the folder's messages, in order.
   static UIdArray AllUIds(MailFolder *mf);
   /// The number of messages of a folder opened for the count and closed again.
   static long CountMessages(const wxString& folder);

   /// The texts logged at the user level (the announcements).
   static std::vector<wxString> Announcements(const zmtest::LogCapture& log);

   zmtest::ScratchDir m_dir{"newmail"};
   std::string m_file;
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
   zmtest::ScriptedUI m_ui;
   TestFilters m_filters;
   SoundRecorder m_sound;
   ZFolder_obj m_inbox;
};

} // namespace nmtest

#endif // ZMTEST_NEWMAILTESTUTIL_H
