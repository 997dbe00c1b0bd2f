// What the address book tests share: a scratch user directory with the
// manager pointed at it, a scripted user, and book files written and read.
#ifndef ZMTEST_ADBTESTUTIL_H
#define ZMTEST_ADBTESTUTIL_H

#include "AdbManager.h"
#include "adb/AdbModel.h"
#include "adb/AdbUI.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace adbtest
{

/// Answers as scripted and records what it was asked.
class ScriptedAdbUI : public AdbUI
{
public:
   ScriptedAdbUI() : m_old(AdbSetUI(this)) { }
   ~ScriptedAdbUI() override { AdbSetUI(m_old); }

   int ChooseExpansion(std::vector<AdbElement *>& candidates, std::vector<AdbEntry *>& more,
                       size_t groups, wxFrame *) override
   {
      Choice c;
      for ( AdbElement *e : candidates )
         c.candidates.push_back(e->GetDescription());
      for ( AdbEntry *e : more )
         c.more.push_back(e->GetDescription());
      c.groups = groups;
      choices.push_back(c);
      if ( choose.empty() )
         return -1;
      const int index = choose.front();
      choose.pop_front();
      return index;
   }
   void Status(wxFrame *, const wxString& text) override { statuses.push_back(text); }
   bool YesNo(const wxString& question, const wxString&, wxFrame *) override
   {
      questions.push_back(question);
      return yes;
   }
   size_t GetSelections(const wxString&, const wxString&, const wxArrayString&,
                        wxArrayInt *selections, wxFrame *, const wxString&) override
   {
      selectionsAsked++;
      if ( keep.size() )
         *selections = keep;
      return selections->size();
   }
   bool GetText2(const wxString&, const wxString&, const wxString&, wxString *value1,
                 const wxString&, wxString *value2, wxFrame *) override
   {
      locationAsked++;
      if ( !book.empty() )
         *value1 = book;
      if ( !group.empty() )
         *value2 = group;
      return locationOk;
   }

   struct Choice
   {
      std::vector<wxString> candidates, more;
      size_t groups;
   };
   std::vector<Choice> choices;
   std::deque<int> choose;
   std::vector<wxString> statuses, questions;
   bool yes = true;
   wxArrayInt keep;
   int selectionsAsked = 0, locationAsked = 0;
   wxString book, group;
   bool locationOk = true;

private:
   AdbUI *m_old;
};

/// A user directory of its own; the manager is released at both ends, so
/// every test starts without open books.
class AdbTest : public ::testing::Test
{
protected:
   AdbTest() : m_dir("adb")
   {
      AdbManager::ReleaseAll();
      AdbSetUserDirectory(m_dir.Path());
   }
   ~AdbTest() override
   {
      AdbManager::ReleaseAll();
      AdbSetUserDirectory(wxString());
   }

   std::string File(const std::string& name) const { return m_dir.File(name); }

   /// The book through the manager, with a reference for the caller.
   AdbBook *Open(const wxString& name)
   {
      AdbManagerHolder manager;
      return manager ? manager->CreateBook(name) : nullptr;
   }

   zmtest::ScratchDir m_dir;
};

/// An entry's fields set in one go (index, value).
inline void SetFields(AdbEntry *entry, const std::vector<std::pair<int, wxString>>& fields)
{
   for ( const auto& f : fields )
      entry->SetField(f.first, f.second);
}

} // namespace adbtest

#endif // ZMTEST_ADBTESTUTIL_H
