// Profiles over a real configuration file: the stored form, inheritance and
// identities, pending changes, temporary profiles, names and helpers.
#include "Profile.h"

#include "AllConfigSources.h"
#include "ConfigTestUtil.h"

#include <wx/confbase.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace zmtest;

namespace
{

/// Holds one reference to a profile.
class Ref
{
public:
   // Takes over the reference that the Create functions return and adds none of its own, so the
   // profile goes with the Ref unless someone else holds it.
   explicit Ref(Profile *p) : m_p(p) { }
   ~Ref() { SafeDecRef(m_p); }
   Profile *operator->() const { return m_p; }
   Profile *get() const { return m_p; }

private:
   Profile *m_p;
   // A copy would release the same single reference a second time.
   Ref(const Ref&) = delete;
   Ref& operator=(const Ref&) = delete;
};

// Index 0 is the default file. Asking the source directly shows what is really stored, without
// inheritance, identities or pending values.
ConfigSource *DefaultSource()
{
   return AllConfigSources::Get()->GetSource(0);
}

/// A configuration whose file holds the given text before it is read.
class FileConfigTest : public GlobalConfigTest
{
protected:
   // A derived fixture gives its text here. The constructor runs before SetUp, so the text is
   // there when PrepareFile writes it.
   explicit FileConfigTest(const std::string& text) : m_text(text) { }
   void PrepareFile() override { ASSERT_TRUE(WriteFile(m_file, m_text)); }

   std::string m_text;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// the stored form
// ----------------------------------------------------------------------------

namespace
{

// Carries the path of the file to the second process. Where it isn't set, the read-back test skips
// itself.
const char *READBACK_ENV = "ZM_CONFIG_READBACK";

// The resulting file is compared byte by byte with golden.conf, and CheckGoldenTree expects the
// same values, so a change here needs a matching change in both.
void WriteGoldenTree(Profile *root)
{
   root->writeEntry("MailHost", wxString("mail.example.org"));
   root->writeEntry("PollIncomingDelay", 300L);
   // A leading blank, quotes and a backslash, which the file format has to store in a way that
   // brings them back unchanged.
   root->writeEntry("Signature", wxString(" -- \"Jo\" \\ at work"));

   Ref inbox(Profile::CreateProfile("INBOX", root));
   inbox->writeEntry("Type", 0L);
   inbox->writeEntry("Comment", wxString("My inbox"));

   // Without a parent the name counts from "/Profiles", the same place as with the root given
   // above. The slash makes two levels.
   Ref lists(Profile::CreateProfile("Work/Lists"));
   lists->writeEntry("Path", wxString("lists.mbox"));

   // The name becomes "Sent_mail_2024", one group. Unconverted, its slash would make two nested
   // ones.
   Ref sent(Profile::CreateProfile(MakeValidConfigKey("Sent mail/2024")));
   sent->writeEntry("Type", 1L);

   wxArrayString recent;
   recent.Add("INBOX");
   recent.Add("Work/Lists");
   // An empty last element has to be stored too: RestoreArray stops at the first index that
   // doesn't exist, and without the entry the array would come back with two elements.
   recent.Add("");
   SaveArray(*root->GetConfig(), recent, "/Profiles/RecentFolders");

   Ref id(Profile::CreateIdentity("Work"));
   id->writeEntry("PersonalName", wxString("Jo Example"));
}

/// Checks every value of the tree, as the writer meant it.
void CheckGoldenTree(Profile *root)
{
   EXPECT_EQ(root->readEntry("MailHost", wxString()), "mail.example.org");
   EXPECT_EQ(root->readEntry("PollIncomingDelay", 0L), 300);
   EXPECT_EQ(root->readEntry("Signature", wxString()), " -- \"Jo\" \\ at work");

   Ref inbox(Profile::CreateProfile("INBOX"));
   EXPECT_EQ(inbox->readEntry("Comment", wxString()), "My inbox");
   // The default differs from the stored 0, so an entry that was lost can't pass for it.
   EXPECT_EQ(inbox->readEntry("Type", 255L), 0);
   ReadResult found;
   // "INBOX" has no "MailHost" of its own. The value comes from the root profile, which the result
   // code tells.
   EXPECT_EQ(inbox->readEntry("MailHost", wxString(), &found), "mail.example.org");
   EXPECT_EQ(found, Profile_FoundAbove);

   Ref lists(Profile::CreateProfile("Work/Lists"));
   EXPECT_EQ(lists->readEntry("Path", wxString()), "lists.mbox");

   Ref sent(Profile::CreateProfile("Sent_mail_2024"));
   EXPECT_EQ(sent->readEntry("Type", 255L), 1);

   wxArrayString recent;
   RestoreArray(*root->GetConfig(), recent, "/Profiles/RecentFolders");
   ASSERT_EQ(recent.size(), 3u);
   EXPECT_EQ(recent[0], "INBOX");
   EXPECT_EQ(recent[1], "Work/Lists");
   EXPECT_EQ(recent[2], "");

   Ref id(Profile::CreateIdentity("Work"));
   EXPECT_EQ(id->readEntry("PersonalName", wxString()), "Jo Example");
}

std::string SelfPath()
{
   char buf[4096];
   // readlink doesn't add a terminating zero, so the string is made with the returned length. On
   // failure this is -1 and the path stays empty.
   const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
   return n > 0 ? std::string(buf, n) : std::string();
}

} // anonymous namespace

TEST_F(GlobalConfigTest, GoldenFileRoundTrip)
{
   WriteGoldenTree(m_root);
   ASSERT_TRUE(Profile::FlushAll());

   const std::string golden = ReadFile(std::string(ZM_TEST_DATA_DIR) + "/config/golden.conf");
   // An empty text would mean that the reference file wasn't read, which is better reported here
   // than as a difference.
   ASSERT_FALSE(golden.empty());
   EXPECT_EQ(ReadFile(m_file), golden);
   EXPECT_EQ(FileMode(m_file), 0600);

   // another process reads the same values from the file
   const std::string cmd = std::string(READBACK_ENV) + "='" + m_file + "' '" + SelfPath() +
                           "' --gtest_filter=ProfileReadBack.InAnotherProcess 2>&1";
   FILE *child = popen(cmd.c_str(), "r");
   ASSERT_NE(child, nullptr);
   std::string output;
   char buf[512];
   // Reads to the end before pclose, since a child that writes more than the pipe holds would
   // otherwise wait for a reader.
   while ( size_t n = fread(buf, 1, sizeof(buf), child) )
      output.append(buf, n);
   const int status = pclose(child);
   EXPECT_EQ(status, 0) << output;
   // An exit status of 0 isn't enough, because a run with a skipped test, or with no test matching
   // the filter, ends with 0 too. So the output has to show one passed test and no skipped one.
   EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
   EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

// Run by GoldenFileRoundTrip in a second process.
TEST(ProfileReadBack, InAnotherProcess)
{
   const char *file = getenv(READBACK_ENV);
   // In a normal run of all the tests nobody has prepared a file, so there is nothing to read.
   if ( !file )
      GTEST_SKIP() << "runs only as the second process of GoldenFileRoundTrip";

   Profile *root = CreateGlobalConfig(wxString::FromUTF8(file));
   CheckGoldenTree(root);
   // No fixture here: the reference goes first and then the configuration, in the order TearDown
   // uses.
   root->DecRef();
   DestroyGlobalConfig();
}

// ----------------------------------------------------------------------------
// inheritance
// ----------------------------------------------------------------------------

namespace
{

class InheritanceTest : public FileConfigTest
{
protected:
   // Three levels: the root profile, A and A/B. "Num" is 1 at the top and 3 in A/B but isn't set
   // in A, so A inherits 1 while A/B has its own.
   InheritanceTest()
      : FileConfigTest("[Profiles]\nTop=root\nNum=1\n"
                       "[Profiles/A]\nMid=a\n"
                       "[Profiles/A/B]\nOwn=b\nNum=3\n"
                       "[Settings/Abs]\nKey=absolute\n"
                       "[Abs]\nRootKey=configuration root\n") { }
};

} // anonymous namespace

TEST_F(InheritanceTest, FoundCodes)
{
   // A read starts in the profile's own group and goes up to the root. "Mid" is one level above
   // A/B and "Top" two, and both give the same code. It never looks down, so A doesn't see the
   // "Own" of A/B.
   const struct
   {
      const char *profile, *key, *value;
      ReadResult found;
   } cases[] =
   {
      { "A/B", "Own", "b", Profile_FoundHere },
      { "A/B", "Mid", "a", Profile_FoundAbove },
      { "A/B", "Top", "root", Profile_FoundAbove },
      { "A/B", "Missing", "default", Profile_NotFound },
      { "A", "Own", "default", Profile_NotFound },
      { "", "Top", "root", Profile_FoundHere },
      // an absolute key is read unchanged from anywhere
      { "A/B", "/Settings/Abs/Key", "absolute", Profile_FoundHere },
      { "", "/Settings/Abs/Missing", "default", Profile_NotFound },
      // the root profile reads the configuration root itself once
      { "", "Abs/RootKey", "configuration root", Profile_FoundAbove },
      { "A", "Abs/RootKey", "default", Profile_NotFound },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.profile) + " " + c.key);
      Ref p(Profile::CreateProfile(c.profile));
      // Starts as none of the codes expected below, so a read that forgets to set the result fails
      // the comparison.
      ReadResult found = ReadResult(-1);
      EXPECT_EQ(p->readEntry(c.key, wxString("default"), &found), c.value);
      EXPECT_EQ(found, c.found);
   }

   Ref ab(Profile::CreateProfile("A/B"));
   EXPECT_EQ(ab->readEntry("Num", 0L), 3);
   Ref a(Profile::CreateProfile("A"));
   // A has no "Num", so the 1 of the root comes back here, while readOwnEntry below gives the
   // default of -7.
   EXPECT_EQ(a->readEntry("Num", 0L), 1);
   // no groups above for the own-entry read
   EXPECT_EQ(a->readOwnEntry("Num", -7), -7);
   EXPECT_EQ(ab->readOwnEntry("Num", -7), 3);
}

TEST_F(InheritanceTest, WriteEntryIfChangedComparesTheEffectiveValue)
{
   Ref ab(Profile::CreateProfile("A/B"));
   Ref a(Profile::CreateProfile("A"));

   // equal to the value above: nothing written
   EXPECT_TRUE(a->writeEntryIfChanged("Num", 1, 0));
   EXPECT_FALSE(a->HasEntry("Num"));
   // equal to the default
   EXPECT_TRUE(a->writeEntryIfChanged("Unset", 9, 9));
   EXPECT_FALSE(a->HasEntry("Unset"));
   // different: written into the profile's own group
   EXPECT_TRUE(a->writeEntryIfChanged("Num", 2, 0));
   EXPECT_EQ(a->readOwnEntry("Num", 0), 2);
   EXPECT_EQ(ab->readEntry("Num", 0L), 3);
}

namespace
{

// "Key" has a different value in each group that holds it, so the text read tells where it came
// from. "IdsRoot" and "AboveOnly" exist at the top of one tree each.
class IdentityTest : public FileConfigTest
{
protected:
   IdentityTest()
      : FileConfigTest("[Ids/Work]\nKey=from-id\n"
                       "[Ids]\nIdsRoot=ids\n"
                       "[Ids/Home]\nKey=from-home\n"
                       "[Profiles]\nKey=from-root\nAboveOnly=root\n"
                       "[Profiles/A]\nProfileId=Work\nKey=from-a\n"
                       "[Profiles/A/B]\nKey=from-b\n"
                       "[Profiles/C]\nKey=from-c\n") { }
};

} // anonymous namespace

TEST_F(IdentityTest, IdentityBeatsTheProfile)
{
   Ref ab(Profile::CreateProfile("A/B"));
   // "ProfileId" set on A counts for everything below it
   EXPECT_EQ(ab->GetIdentity(), "/Ids/Work");

   ReadResult found;
   // The group A/B has "from-b" itself, but the identity is asked before it. A value from the
   // identity counts as found here.
   EXPECT_EQ(ab->readEntry("Key", wxString(), &found), "from-id");
   EXPECT_EQ(found, Profile_FoundHere);
   // the identity's own walk reaches "/Ids"
   EXPECT_EQ(ab->readEntry("IdsRoot", wxString(), &found), "ids");
   EXPECT_EQ(found, Profile_FoundHere);
   // The identity doesn't have this entry at all, so the profile's own groups are searched after
   // it, and here the code does tell that the value is from above.
   EXPECT_EQ(ab->readEntry("AboveOnly", wxString(), &found), "root");
   EXPECT_EQ(found, Profile_FoundAbove);

   // without the identity flag
   LookupData ld("Key", wxString());
   ASSERT_TRUE(ab->readEntry(ld, Profile::Lookup_Parent | Profile::Lookup_Suspended));
   EXPECT_EQ(ld.GetString(), "from-b");

   Ref c(Profile::CreateProfile("C"));
   // Neither C nor the root profile has a "ProfileId", so there is no identity and C reads its own
   // entry.
   EXPECT_EQ(c->GetIdentity(), "");
   EXPECT_EQ(c->readEntry("Key", wxString()), "from-c");

   // Takes the bare name and not a path. From now on "/Ids/Home" hides the "from-c" of the group,
   // until ClearIdentity removes it again.
   c->SetIdentity("Home");
   EXPECT_EQ(c->GetIdentity(), "/Ids/Home");
   EXPECT_EQ(c->readEntry("Key", wxString()), "from-home");
   c->ClearIdentity();
   EXPECT_EQ(c->readEntry("Key", wxString()), "from-c");
}

TEST_F(IdentityTest, RootIdentityOptionIsTheFallback)
{
   TestApp app;
   app.SetProfile(m_root);
   // This entry of the application's profile names the identity for profiles that find no
   // "ProfileId" on their way up, such as C. A/B finds the one of A and keeps it.
   m_root->writeEntry("Identity", wxString("Home"));

   Ref c(Profile::CreateProfile("C"));
   EXPECT_EQ(c->GetIdentity(), "/Ids/Home");
   // an own "ProfileId" comes first
   Ref ab(Profile::CreateProfile("A/B"));
   EXPECT_EQ(ab->GetIdentity(), "/Ids/Work");
   // The application must not keep the root profile, which the fixture releases right after the
   // test.
   app.SetProfile(nullptr);
}

// ----------------------------------------------------------------------------
// pending changes
// ----------------------------------------------------------------------------

namespace
{

// The file holds a pending group for "Probe" from the start, as if left by an earlier run.
// ReadsLookAtPendingGroups relies on it.
class SuspendTest : public FileConfigTest
{
protected:
   SuspendTest() : FileConfigTest("[Profiles/F]\nK=old\n"
                                  "[Profiles/Probe/__suspended__]\nK=pending\n") { }

   /// Whether reads look at pending groups at all (some profile is suspended).
   bool ReadsLookAtPendingGroups()
   {
      // "Probe" has "K" only in its stored pending group and is never suspended itself. So
      // "pending" comes back only while another profile is suspended, which shows whether every
      // Suspend has been matched again.
      Ref probe(Profile::CreateProfile("Probe"));
      return probe->readEntry("K", wxString("none")) == "pending";
   }

   bool HasPendingGroup(const char *profile)
   {
      return DefaultSource()->HasGroup(wxString("/Profiles/") + profile + "/__suspended__");
   }
};

} // anonymous namespace

TEST_F(SuspendTest, CommitStoresWhatWasReadBackBefore)
{
   Ref f(Profile::CreateProfile("F"));
   // The state to return to: nobody is suspended, so the stored pending group of "Probe" is
   // ignored.
   EXPECT_FALSE(ReadsLookAtPendingGroups());

   f->Suspend();
   EXPECT_TRUE(f->IsSuspended());
   EXPECT_TRUE(ReadsLookAtPendingGroups());
   ASSERT_TRUE(f->writeEntry("K", wxString("new")));
   ASSERT_TRUE(f->writeEntry("Fresh", 1L));
   EXPECT_EQ(f->readEntry("K", wxString()), "new");
   EXPECT_EQ(f->readEntry("Fresh", 0L), 1);
   // A pending entry can be read, but HasEntry reports only what is committed.
   EXPECT_FALSE(f->HasEntry("Fresh"));

   f->Commit();
   EXPECT_FALSE(f->IsSuspended());
   EXPECT_EQ(f->readEntry("K", wxString()), "new");
   EXPECT_TRUE(f->HasEntry("Fresh"));
   // The values were moved and not just copied: a pending group that stayed would turn up again
   // the next time some profile is suspended.
   EXPECT_FALSE(HasPendingGroup("F"));
   EXPECT_FALSE(ReadsLookAtPendingGroups());
}

TEST_F(SuspendTest, DiscardBringsTheOldValueBack)
{
   Ref f(Profile::CreateProfile("F"));
   f->Suspend();
   f->writeEntry("K", wxString("new"));
   EXPECT_TRUE(HasPendingGroup("F"));
   f->Discard();

   // "K" was never changed in the profile's group, only covered by the pending value, so removing
   // the pending group is enough.
   EXPECT_EQ(f->readEntry("K", wxString()), "old");
   EXPECT_FALSE(HasPendingGroup("F"));
   EXPECT_FALSE(ReadsLookAtPendingGroups());

   // The profile is no longer suspended, so this call has no level to end. It is reported by one
   // assert.
   f->Discard();
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "calling Discard() without matching Suspend()");
}

TEST_F(SuspendTest, NestedLevels)
{
   Ref f(Profile::CreateProfile("F"));

   // Suspend, Suspend, write, Commit: nothing is copied yet; the second copies
   f->Suspend();
   f->Suspend();
   // The level is 2 here. The first Commit only lowers it to 1, and the second, reaching 0, stores
   // the value.
   f->writeEntry("K", wxString("inner"));
   f->Commit();
   EXPECT_TRUE(f->IsSuspended());
   wxString stored;
   // Read from the source, because the profile itself would answer with the pending "inner" at
   // this point.
   DefaultSource()->Read("/Profiles/F/K", &stored);
   EXPECT_EQ(stored, "old");
   f->Commit();
   DefaultSource()->Read("/Profiles/F/K", &stored);
   EXPECT_EQ(stored, "inner");
   EXPECT_FALSE(HasPendingGroup("F"));
   EXPECT_FALSE(ReadsLookAtPendingGroups());

   // writes made before a nested Suspend are not forgotten by it
   f->Suspend();
   f->writeEntry("Before", wxString("1"));
   f->Suspend();
   f->writeEntry("After", wxString("2"));
   f->Commit();
   f->Commit();
   // "Before" was written at level 1 and "After" at level 2. Both share one pending group and are
   // stored together by the outer Commit.
   EXPECT_TRUE(f->HasEntry("Before"));
   EXPECT_TRUE(f->HasEntry("After"));
   EXPECT_FALSE(HasPendingGroup("F"));

   // and a nested Suspend after writes discards with its outer level
   f->Suspend();
   f->writeEntry("Gone", wxString("x"));
   f->Suspend();
   // Ends the inner level, which has no writes of its own. The outer Discard then drops "Gone",
   // written before the inner Suspend.
   f->Discard();
   f->Discard();
   EXPECT_FALSE(f->HasEntry("Gone"));
   EXPECT_FALSE(HasPendingGroup("F"));
   EXPECT_FALSE(ReadsLookAtPendingGroups());
}

TEST_F(SuspendTest, DestroyingASuspendedProfileDiscards)
{
   {
      // The block releases the only reference while two levels are open. Destroying the profile
      // has to undo both, or reads would go on looking at pending groups.
      Ref f(Profile::CreateProfile("F"));
      f->Suspend();
      f->Suspend();
      f->writeEntry("K", wxString("never"));
   }

   Ref f(Profile::CreateProfile("F"));
   EXPECT_EQ(f->readEntry("K", wxString()), "old");
   EXPECT_FALSE(HasPendingGroup("F"));
   EXPECT_FALSE(ReadsLookAtPendingGroups());
}

TEST_F(SuspendTest, PendingValueOfAGroupAboveIsSeen)
{
   Ref parent(Profile::CreateProfile("F"));
   Ref child(Profile::CreateProfile("F/Child"));
   // Only the parent is suspended. The child finds the pending value on its way up, with the same
   // code as for a stored one.
   parent->Suspend();
   parent->writeEntry("Inherited", wxString("pending above"));
   ReadResult found;
   EXPECT_EQ(child->readEntry("Inherited", wxString(), &found), "pending above");
   EXPECT_EQ(found, Profile_FoundAbove);
   // enumerations don't see pending changes
   Profile::EnumData *cookie = Profile::CreateEnumData();
   wxString name;
   // The pending group of the parent does exist while this loop runs, so the check isn't an empty
   // one.
   for ( bool ok = parent->GetFirstGroup(name, *cookie); ok;
         ok = parent->GetNextGroup(name, *cookie) )
      EXPECT_NE(name, "__suspended__");
   Profile::DeleteEnumData(cookie);
   parent->Discard();
}

namespace
{

// Compared as a whole later, so a lost empty group, a changed order or an added line would all
// show.
const char *UNTOUCHED = "[Profiles/F]\nK=old\n[Profiles/Empty]\n[Other]\nX=1\n";

class DiscardFileTest : public FileConfigTest
{
protected:
   DiscardFileTest() : FileConfigTest(UNTOUCHED) { }
};

} // anonymous namespace

TEST_F(DiscardFileTest, DiscardedChangesLeaveTheFileAsItWas)
{
   // a profile whose groups exist, whose group is an empty one already in the
   // file, whose group is new, and one several new levels down
   for ( const char *name : { "F", "Empty", "New", "Deep/Er/Child" } )
   {
      SCOPED_TRACE(name);
      {
         // Two levels with a write in each, both discarded. The block ends before the flush, so
         // that the destruction of the profile is covered too.
         Ref p(Profile::CreateProfile(name));
         p->Suspend();
         ASSERT_TRUE(p->writeEntry("K", wxString("pending")));
         p->Suspend();
         ASSERT_TRUE(p->writeEntry("L", 1L));
         p->Discard();
         p->Discard();
      }
      ASSERT_TRUE(Profile::FlushAll());
      // The groups made for the pending values have to go with them, parents included:
      // "Deep/Er/Child" may leave neither "Deep" nor "Er" behind. The group "Empty" was there
      // before and has to stay.
      EXPECT_EQ(ReadFile(m_file), UNTOUCHED);
   }

   // and a profile destroyed while suspended too
   {
      Ref p(Profile::CreateProfile("Gone/Too"));
      p->Suspend();
      p->writeEntry("K", wxString("pending"));
   }
   ASSERT_TRUE(Profile::FlushAll());
   EXPECT_EQ(ReadFile(m_file), UNTOUCHED);
}

TEST_F(DiscardFileTest, CommittedChangesKeepTheGroupsTheyMade)
{
   // Neither "New" nor "Child" is in the file, so the Suspend and the write have to make both.
   // After a Commit they are wanted and stay.
   Ref p(Profile::CreateProfile("New/Child"));
   p->Suspend();
   p->writeEntry("K", wxString("kept"));
   p->Commit();
   ASSERT_TRUE(Profile::FlushAll());

   const std::string text = ReadFile(m_file);
   EXPECT_NE(text.find("[Profiles/New/Child]\nK=kept\n"), std::string::npos) << text;
   EXPECT_EQ(text.find("__suspended__"), std::string::npos) << text;
   // The old part is unchanged and in its order, with the empty group still in place.
   EXPECT_NE(text.find("[Profiles/F]\nK=old\n[Profiles/Empty]\n"), std::string::npos);
   EXPECT_NE(text.find("[Other]\nX=1\n"), std::string::npos);

   // a later discard on the same profile keeps what was committed
   p->Suspend();
   p->writeEntry("K", wxString("dropped"));
   // The group was there before this second Suspend, so discarding may remove only the pending
   // value and not "New/Child" itself.
   p->Discard();
   ASSERT_TRUE(Profile::FlushAll());
   EXPECT_EQ(ReadFile(m_file), text);
}

// ----------------------------------------------------------------------------
// temporary profiles
// ----------------------------------------------------------------------------

TEST_F(GlobalConfigTest, TemporaryProfilesTakeTheFirstFreeName)
{
   Ref parent(Profile::CreateProfile("Parent"));
   // The number in the name is the lowest one not in use. A temporary profile that has written
   // nothing has no group in the configuration yet, so looking for groups alone would give this
   // name twice.
   Profile *t0 = Profile::CreateTempProfile(parent.get());
   Profile *t1 = Profile::CreateTempProfile(parent.get());
   EXPECT_EQ(t0->GetName(), "/Profiles/Parent/__Temp0__");
   // the first one has written nothing yet, its name is taken all the same
   EXPECT_EQ(t1->GetName(), "/Profiles/Parent/__Temp1__");

   t0->writeEntry("Scratch", 1L);
   EXPECT_EQ(t0->readEntry("Scratch", 0L), 1);
   EXPECT_TRUE(parent->HasGroup("__Temp0__"));
   // The last reference: the temporary profile takes its group along and frees its name.
   t0->DecRef();
   EXPECT_FALSE(parent->HasGroup("__Temp0__"));

   // Number 0 is free again and is taken, although "__Temp1__" is still alive.
   Profile *t2 = Profile::CreateTempProfile(parent.get());
   EXPECT_EQ(t2->GetName(), "/Profiles/Parent/__Temp0__");
   t2->DecRef();
   t1->DecRef();

   // without a parent: under the application's root profile
   {
      TestApp app;
      app.SetProfile(m_root);
      Ref t(Profile::CreateTempProfile());
      EXPECT_EQ(t->GetName(), "/Profiles/__Temp0__");
      app.SetProfile(nullptr);
   }
   // With neither a parent nor an application profile there is no place for it: the result is
   // null, with one assert.
   EXPECT_EQ(Profile::CreateTempProfile(), nullptr);
   EXPECT_EQ(TakeAsserts().size(), 1u);
}

// ----------------------------------------------------------------------------
// names and kinds
// ----------------------------------------------------------------------------

TEST_F(GlobalConfigTest, KindsAndNames)
{
   // Each kind lives under a root group of its own, so the identity "Work" and a profile called
   // "Work" don't meet. The table holds one reference to each profile, which the loop gives back.
   const struct
   {
      Profile *profile;
      const char *name, *root;
   } kinds[] =
   {
      { Profile::CreateProfile("Work/Lists"), "/Profiles/Work/Lists", "/Profiles" },
      { Profile::CreateIdentity("Work"), "/Ids/Work", "/Ids" },
      { Profile::CreateFilterProfile("Spam"), "/Filters/Spam", "/Filters" },
      { Profile::CreateTemplateProfile("Reply"), "/Templates/Reply", "/Templates" },
      { Profile::CreateModuleProfile("Calendar"), "/Modules/Calendar", "/Modules" },
   };
   for ( const auto& k : kinds )
   {
      EXPECT_EQ(k.profile->GetName(), k.name);
      EXPECT_EQ(k.profile->GetRootPath(), k.root);
      k.profile->DecRef();
   }

   EXPECT_EQ(m_root->GetName(), "/Profiles");
   EXPECT_EQ(m_root->GetRelativeName(), "");
   // The inner Ref lives until the end of this statement, so the parent exists while "Lists" is
   // made. GetParent still works afterwards, when that reference is gone.
   Ref lists(Profile::CreateProfile("Lists", Ref(Profile::CreateProfile("Work")).get()));
   EXPECT_EQ(lists->GetName(), "/Profiles/Work/Lists");
   EXPECT_EQ(lists->GetRelativeName(), "Work/Lists");
   Ref id(Profile::CreateIdentity("Work"));
   // The relative name counts from "/Profiles". An identity, being outside, has an empty one.
   EXPECT_EQ(id->GetRelativeName(), "");

   // GetParent returns a reference that the caller has to release, hence the Ref.
   Ref parent(lists->GetParent());
   EXPECT_EQ(parent->GetName(), "/Profiles/Work");
   // The root profile has nothing above it and answers with itself.
   Ref top(m_root->GetParent());
   EXPECT_EQ(top->GetName(), "/Profiles");
}

TEST_F(GlobalConfigTest, IsAncestorOf)
{
   // A profile counts as its own ancestor. Whole path components are compared, so "AB" isn't below
   // "A" although it starts with the same letter, and case matters, as "a/B" shows.
   Ref a(Profile::CreateProfile("A"));
   const struct
   {
      const char *other;
      bool ancestor;
   } cases[] =
   {
      { "A/B", true }, { "A", true }, { "AB", false }, { "", false }, { "a/B", false },
   };
   for ( const auto& c : cases )
   {
      Ref other(Profile::CreateProfile(c.other));
      EXPECT_EQ(a->IsAncestorOf(other.get()), c.ancestor) << c.other;
   }
   EXPECT_TRUE(m_root->IsAncestorOf(a.get()));
   EXPECT_FALSE(a->IsAncestorOf(nullptr));
}

TEST(ProfileHelpersTest, MakeValidConfigKey)
{
   // Letters, digits, "_", "-" and "." stay; the other characters used here become one underscore
   // each. In "[x]=y;z" both "]" and "=" are replaced, which gives the double underscore. Nothing
   // is joined or dropped, so the length stays the same.
   const struct
   {
      const char *text, *key;
   } cases[] =
   {
      { "Sent mail/2024", "Sent_mail_2024" },
      { "a_b-c.d", "a_b-c.d" },
      { "[x]=y;z", "_x__y_z" },
      { "", "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(MakeValidConfigKey(c.text), c.key) << c.text;
}

TEST_F(GlobalConfigTest, ArraysRoundTrip)
{
   wxConfigBase& conf = *m_root->GetConfig();
   wxArrayString texts;
   texts.Add("one");
   // Array elements come back as they were stored; the variable isn't expanded.
   texts.Add("$HOME stays");
   SaveArray(conf, texts, "/Profiles/List");

   wxArrayString back;
   RestoreArray(conf, back, "/Profiles/List");
   EXPECT_EQ(back, texts);

   // saving again replaces the whole group
   wxArrayString shorter;
   // One element after two: if the old second entry stayed, the array would come back with two
   // elements again.
   shorter.Add("only");
   SaveArray(conf, shorter, "/Profiles/List");
   back.clear();
   RestoreArray(conf, back, "/Profiles/List");
   EXPECT_EQ(back, shorter);

   // a missing index ends the array
   conf.Write("/Profiles/Gap/0", wxString("a"));
   // Index 1 doesn't exist, so reading stops after "a" and never reaches this entry.
   conf.Write("/Profiles/Gap/2", wxString("c"));
   back.clear();
   RestoreArray(conf, back, "/Profiles/Gap");
   ASSERT_EQ(back.size(), 1u);

   // into a non-empty array: reported, then appended
   RestoreArray(conf, back, "/Profiles/Gap");
   EXPECT_EQ(back.size(), 2u);
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "astr.IsEmpty()");
}

TEST_F(GlobalConfigTest, EnvironmentExpansion)
{
   setenv("ZM_CFG_VAR", "expanded", 1);
   Ref folder(Profile::CreateProfile("Folder"));
   Ref id(Profile::CreateIdentity("Id"));
   folder->writeEntry("Path", wxString("$ZM_CFG_VAR/mail"));
   id->writeEntry("Path", wxString("$ZM_CFG_VAR/mail"));

   // The variable is expanded when the entry is read. The stored text keeps its "$", as the read
   // under the guard below shows.
   EXPECT_EQ(folder->readEntry("Path", wxString()), "expanded/mail");
   // The default is expanded in the same way as a stored value.
   EXPECT_EQ(folder->readEntry("Missing", wxString("${ZM_CFG_VAR}")), "expanded");
   // An identity profile doesn't expand on reading, so the same text comes back literally.
   EXPECT_EQ(id->readEntry("Path", wxString()), "$ZM_CFG_VAR/mail");
   {
      // Switches the expansion off for this block and restores the former setting at its end.
      ExpandEnvVarsGuard off(folder.get(), false);
      EXPECT_EQ(folder->readEntry("Path", wxString()), "$ZM_CFG_VAR/mail");
   }
   EXPECT_TRUE(folder->IsExpandingEnvVars());

   // names from outside are stored so that they come back unchanged
   const wxString outside[] = { "$ZM_CFG_VAR", "a\\$ZM_CFG_VAR", "${ZM_CFG_VAR}%x%\\", "plain" };
   // Each name goes through EscapeEnvVars before it is stored, to undo what the expansion on
   // reading would do. The variable is set, so an unescaped name would come back with "expanded"
   // in it. The backslashes test that existing ones are kept.
   for ( const wxString& name : outside )
   {
      folder->writeEntry("Outside", EscapeEnvVars(name));
      EXPECT_EQ(folder->readEntry("Outside", wxString()), name);
   }
   // The environment belongs to the whole process, so the variable must not stay for later tests.
   unsetenv("ZM_CFG_VAR");
}

TEST(ProfileHelpersTest, CallsBeforeTheConfigurationExistAreReported)
{
   // There is no fixture here, and the test needs a process without a configuration, so every test
   // before it must have destroyed its own.
   ASSERT_EQ(AllConfigSources::Get(), nullptr);
   ClearAsserts();

   // Making the object works without a configuration; only the calls that need the stored data are
   // reported. They then fail, or give the default, as the read of 3 shows.
   Profile *p = Profile::CreateIdentity("Early");
   wxString name;
   Profile::EnumData *cookie = Profile::CreateEnumData();
   EXPECT_EQ(p->readEntry("k", 3L), 3);
   EXPECT_FALSE(p->writeEntry("k", 1L));
   EXPECT_FALSE(p->HasEntry("k"));
   EXPECT_FALSE(p->HasGroup("k"));
   EXPECT_FALSE(p->DeleteEntry("k"));
   EXPECT_FALSE(p->DeleteGroup("k"));
   EXPECT_FALSE(p->Rename("k", "l"));
   EXPECT_FALSE(p->GetFirstEntry(name, *cookie));
   EXPECT_FALSE(p->GetFirstGroup(name, *cookie));
   EXPECT_TRUE(Profile::GetAllGroupsUnder("/Ids").empty());
   // Succeeds without an assert, since there is nothing to save, and so has no name in the list
   // below.
   EXPECT_TRUE(Profile::FlushAll());
   Profile::DeleteEnumData(cookie);
   p->DecRef();

   // One name for each reported call, in the order of the calls above, since the loop compares by
   // index. writeEntry is reported under DoWriteEntry.
   const char *funcs[] =
   {
      "ProfileImpl::readEntry", "ProfileImpl::DoWriteEntry", "ProfileImpl::HasEntry",
      "ProfileImpl::HasGroup", "ProfileImpl::DeleteEntry", "ProfileImpl::DeleteGroup",
      "ProfileImpl::Rename", "ProfileImpl::GetFirstEntry", "ProfileImpl::GetFirstGroup",
      "Profile::GetAllGroupsUnder",
   };
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), sizeof(funcs) / sizeof(funcs[0]));
   for ( size_t n = 0; n < asserts.size(); n++ )
   {
      EXPECT_EQ(asserts[n].func, funcs[n]);
      EXPECT_EQ(asserts[n].msg, "can't call Profile methods before CreateGlobalConfig()");
   }
}
