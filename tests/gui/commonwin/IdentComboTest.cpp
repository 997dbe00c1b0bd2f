// The identity controls: their items, the current identity, and appends and
// deletions that reach every control once.
#include "CommonWinTest.h"

#include "gui/dialogs/IdentCombo.h"

#include <wx/frame.h>
#include <wx/sizer.h>

using namespace zmtest;

namespace
{

// Checks the identity controls that CreateIdentCombo builds from the groups below /Ids. The tests
// write the identities first, since a control takes its items when it is made, then append or
// delete through one control and compare the items of the others. The configuration is shared by
// the suite, so it is cleared before and after each test.
class IdentCombo : public CommonWinSuite
{
protected:
   void SetUp() override
   {
      Config()->DeleteGroup("/Ids");
      Config()->DeleteEntry("/Profiles/Identity");
   }
   void TearDown() override
   {
      Config()->DeleteGroup("/Ids");
      Config()->DeleteEntry("/Profiles/Identity");
   }

   static void AddIdentity(const wxString& name)
   {
      // One entry is enough to make the group exist, and the group's name is the identity.
      Config()->Write("/Ids/" + name + "/PersonalName", name);
   }

   static std::vector<wxString> Items(wxChoice *choice)
   {
      std::vector<wxString> items;
      for ( unsigned n = 0; n < choice->GetCount(); n++ )
         items.push_back(choice->GetString(n));
      return items;
   }
};

} // anonymous namespace

TEST_F(IdentCombo, ListsDefaultAndIdentitiesWithTheCurrentOneSelected)
{
   AddIdentity("work");
   // Written after "work" but expected before it: the items do not follow the order of writing.
   AddIdentity("home");
   Config()->Write("/Profiles/Identity", wxString("home"));

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "identities");
   wxIdentCombo *combo = CreateIdentCombo(frame);
   ASSERT_TRUE(combo);
   // the identities in the order the configuration lists its groups
   EXPECT_EQ(Items(combo), (std::vector<wxString>{ "Default", "home", "work" }));
   EXPECT_EQ(combo->GetStringSelection(), "home");
   EXPECT_EQ(combo->GetId(), 4998);
   EXPECT_EQ(combo->GetName(), "choice");
   EXPECT_EQ(combo->GetToolTipText(), "Change the identity");

   // without a current identity nothing is selected
   Config()->DeleteEntry("/Profiles/Identity");
   // "Default" is in the list here too, but it is not selected in place of a missing identity.
   wxIdentCombo *plain = CreateIdentCombo(frame);
   ASSERT_TRUE(plain);
   EXPECT_EQ(plain->GetSelection(), wxNOT_FOUND);

   frame->Show();
   Session().Settle();
   Shot(Session(), "identcombo-home-selected", frame);
   frame->Destroy();
   Session().Settle();
}

TEST_F(IdentCombo, NoIdentityGivesNoControl)
{
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "no identities");
   // Without identities there is not even a control holding "Default" alone, and the frame gets no
   // child.
   EXPECT_EQ(CreateIdentCombo(frame), nullptr);
   EXPECT_EQ(frame->GetChildren().size(), 0u);
   frame->Destroy();
   Session().Settle();
}

TEST_F(IdentCombo, AppendsAndDeletionsReachEveryControlOnce)
{
   AddIdentity("work");
   AddIdentity("home");

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "two controls");
   wxIdentCombo *one = CreateIdentCombo(frame);
   wxIdentCombo *two = CreateIdentCombo(frame);
   ASSERT_TRUE(one && two);

   one->Append("travel");
   // Comparing whole lists also catches an item that arrives twice, in the control that was called
   // as well as in the other.
   const std::vector<wxString> four{ "Default", "home", "work", "travel" };
   EXPECT_EQ(Items(one), four);
   EXPECT_EQ(Items(two), four);

   // several at once, from the other one
   wxArrayString more;
   more.push_back("a");
   more.push_back("b");
   two->Append(more);
   EXPECT_EQ(Items(one).size(), 6u);
   EXPECT_EQ(Items(two), Items(one));

   // Index 2 is "work", after "Default" at 0 and "home" at 1.
   two->Delete(2);
   const std::vector<wxString> five{ "Default", "home", "travel", "a", "b" };
   EXPECT_EQ(Items(one), five);
   EXPECT_EQ(Items(two), five);

   // a control made later brings its items to nobody
   wxIdentCombo *three = CreateIdentCombo(frame);
   ASSERT_TRUE(three);
   EXPECT_EQ(Items(one), five);
   // It is filled from the configuration, which still has "work" and never got "travel": appends
   // and deletions change the controls only.
   EXPECT_EQ(Items(three), (std::vector<wxString>{ "Default", "home", "work" }));

   // a control that went is no longer reached
   delete two;
   // The deleted control has left its parent, so the frame will not delete it again. The append
   // reaches "three" although its list differs, giving 3 + 1 = 4 items.
   one->Append("last");
   EXPECT_EQ(Items(one).back(), "last");
   EXPECT_EQ(Items(three).back(), "last");
   EXPECT_EQ(Items(three).size(), 4u);

   frame->Destroy();
   Session().Settle();
}
