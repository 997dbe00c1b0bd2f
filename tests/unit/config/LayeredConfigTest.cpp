// The ordered list of sources: its order, where reads come from and writes go,
// the toolkit's view of it and the rewriting of the descriptions.
#include "AllConfigSources.h"

#include "ConfigTestUtil.h"

#include <wx/confbase.h>

using namespace zmtest;

namespace
{

// Asks one source directly, past the merged list, so a test can tell which source holds a value.
// An absent key gives "<missing>", which differs from what the tests store and also from an empty
// value.
wxString ReadText(const ConfigSource *s, const wxString& key)
{
   wxString value;
   return s->Read(key, &value) ? value : wxString("<missing>");
}

/// A default file describing A (Priority 20), B (10), D (10) and C (none).
class LayeredTest : public GlobalConfigTest
{
protected:
   // SetUp calls this before CreateGlobalConfig, so the descriptions and the contents of the
   // sources are on disk when the list is built.
   void PrepareFile() override
   {
      std::string text = "[Profiles]\nInDefault=default\n";
      // Described in the order A, B, C, D but sorted as B, D (both 10), A (20), C, so the effect
      // of the priorities shows. A null priority leaves the line out of the file.
      const struct { const char *name, *priority; } configs[] =
      {
         { "A", "20" }, { "B", "10" }, { "C", nullptr }, { "D", "10" },
      };
      for ( const auto& c : configs )
      {
         text += std::string("[Configs/") + c.name + "]\nType=file\n";
         text += "FileName=" + m_dir.File(std::string(c.name) + ".conf") + "\n";
         if ( c.priority )
            text += std::string("Priority=") + c.priority + "\n";
      }
      ASSERT_TRUE(WriteFile(m_file, text));
      // "Shared" is in both B and A with different values, so the text read tells which one
      // answered. The "Frames" and "Settings" entries are there for the tests that go through the
      // toolkit.
      ASSERT_TRUE(WriteFile(m_dir.File("B.conf"),
                            "[Profiles]\nInB=b\nShared=from-b\n"
                            "[Frames/Main]\nx=1\n[Settings/MessageBox]\nAsk=1\n"));
      ASSERT_TRUE(WriteFile(m_dir.File("A.conf"), "[Profiles]\nShared=from-a\n"));
   }

   AllConfigSources& All() { return *AllConfigSources::Get(); }
   // Finds a source by its name, "Local" for the default file and the name of its "[Configs/...]"
   // group for the others. Searches anew on each call, so no pointer is kept while a test changes
   // the list.
   ConfigSource *Source(const char *name)
   {
      for ( size_t n = 0; n < All().GetSourceCount(); n++ )
         if ( All().GetSource(n)->GetName() == name )
            return All().GetSource(n);
      return nullptr;
   }
};

} // anonymous namespace

TEST_F(LayeredTest, PriorityOrder)
{
   std::vector<wxString> names;
   for ( size_t n = 0; n < All().GetSourceCount(); n++ )
      names.push_back(All().GetSource(n)->GetName());

   // equal priorities keep the order of the descriptions
   EXPECT_EQ(names, (std::vector<wxString>{ "Local", "B", "D", "A", "C" }));
   // The default file comes first without being described anywhere. Its spec is the path that was
   // given to CreateGlobalConfig.
   EXPECT_EQ(All().GetSource(0)->GetSpec(), wxString::FromUTF8(m_file));
}

TEST_F(LayeredTest, ReadsComeFromTheFirstSourceThatHasTheEntry)
{
   // "InB" is in B alone and "InDefault" in the default file alone. "Shared" is in B (10) and A
   // (20), and the lower number is asked first, so "from-b" hides "from-a".
   EXPECT_EQ(m_root->readEntry("InB", wxString()), "b");
   EXPECT_EQ(m_root->readEntry("Shared", wxString()), "from-b");
   EXPECT_EQ(m_root->readEntry("InDefault", wxString()), "default");
}

TEST_F(LayeredTest, WritesGoWhereTheValueIsOrToTheLastSource)
{
   // B already has "InB", so it is changed there. No source has "Brand/New", so it goes to C, the
   // last of Local, B, D, A, C, and the slash makes "Brand" a group.
   ASSERT_TRUE(m_root->writeEntry("InB", wxString("changed")));
   ASSERT_TRUE(m_root->writeEntry("Brand/New", wxString("new")));

   EXPECT_EQ(ReadText(Source("B"), "/Profiles/InB"), "changed");
   EXPECT_FALSE(Source("Local")->HasEntry("/Profiles/InB"));
   EXPECT_EQ(ReadText(Source("C"), "/Profiles/Brand/New"), "new");
   EXPECT_FALSE(Source("Local")->HasEntry("/Profiles/Brand/New"));

   // the profile's own write source wins
   {
      // The guard makes A the write source for this block alone. Without it the new entry "Chosen"
      // would land in C, like "Brand/New" above. Afterwards GetWriteSource gives null again.
      WriteSourceGuard guard(m_root, Source("A"));
      ASSERT_TRUE(m_root->writeEntry("Chosen", 5L));
   }
   EXPECT_TRUE(Source("A")->HasEntry("/Profiles/Chosen"));
   EXPECT_EQ(m_root->GetWriteSource(), nullptr);

   // The checks above ask the sources, this one looks at the file on disk, so the changes have to
   // be flushed first.
   ASSERT_TRUE(Profile::FlushAll());
   EXPECT_NE(ReadFile(m_dir.File("B.conf")).find("InB=changed"), std::string::npos);
}

TEST_F(LayeredTest, SuspendedWriteLandsInTheSourceOfTheValue)
{
   m_root->Suspend();
   ASSERT_TRUE(m_root->writeEntry("InB", wxString("pending")));
   // The pending copy goes to B, which holds the current value, and not to C, where a new entry
   // would go. Commit then replaces the value in B itself.
   EXPECT_EQ(ReadText(Source("B"), "/Profiles/__suspended__/InB"), "pending");
   EXPECT_EQ(m_root->readEntry("InB", wxString()), "pending");
   m_root->Commit();

   EXPECT_EQ(ReadText(Source("B"), "/Profiles/InB"), "pending");
   // Looks at every source, since a pending group left in another one would not show in B.
   for ( size_t n = 0; n < All().GetSourceCount(); n++ )
      EXPECT_FALSE(All().GetSource(n)->HasGroup("/Profiles/__suspended__")) << n;
}

TEST_F(LayeredTest, FramesWrittenThroughTheToolkitStayInTheDefaultSource)
{
   // With false, Get returns the installed configuration or null and doesn't create one. The next
   // check makes sure that it is the same object the profiles use.
   wxConfigBase *config = wxConfigBase::Get(false);
   ASSERT_NE(config, nullptr);
   ASSERT_EQ(config, m_root->GetConfig());

   config->SetPath("/Frames/Main");
   EXPECT_EQ(config->GetPath(), "/Frames/Main");
   EXPECT_EQ(config->Read("x", 0L), 1);   // read from B
   // "x" exists in B, yet the write goes to the default source. B keeps 1, and from now on the 2
   // in "Local" hides it, as that source is asked first.
   EXPECT_TRUE(config->Write("x", 2L));
   config->SetPath("/Settings/SashPositions");
   EXPECT_TRUE(config->Write("Split", 100L));
   config->SetPath("/Settings/MessageBox");
   EXPECT_TRUE(config->Write("Ask", 0L));
   // The current path belongs to the shared configuration object, so it is put back to the root
   // after use.
   config->SetPath("/");

   EXPECT_EQ(ReadText(Source("Local"), "/Frames/Main/x"), "2");
   EXPECT_EQ(ReadText(Source("B"), "/Frames/Main/x"), "1");
   EXPECT_EQ(ReadText(Source("Local"), "/Settings/SashPositions/Split"), "100");
   // other settings go where they are
   EXPECT_EQ(ReadText(Source("B"), "/Settings/MessageBox/Ask"), "0");
}

TEST_F(LayeredTest, ToolkitViewOfTheSources)
{
   wxConfigBase *config = wxConfigBase::Get(false);
   config->SetPath("/Profiles");
   // Relative to the current path this is "/Profiles/InB". The next name starts with a slash and
   // ignores the path.
   EXPECT_TRUE(config->HasEntry("InB"));
   EXPECT_TRUE(config->HasEntry("/Settings/MessageBox/Ask"));
   EXPECT_FALSE(config->HasEntry("Nothing"));

   // deleting what no source has is an error here, unlike through the list
   EXPECT_FALSE(config->DeleteEntry("Nothing"));
   // TakeAsserts hands over the recorded asserts and forgets them, so the second call below finds
   // one again and not two.
   auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "entry to delete doesn't exist");
   EXPECT_FALSE(config->DeleteGroup("NoGroup"));
   asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "group to delete doesn't exist");

   m_root->writeEntry("Shared", wxString("x"));   // into B; A holds it too
   // The entry has to go from every source that holds it. Removing it from B alone would let the
   // "from-a" of A show through.
   EXPECT_TRUE(config->DeleteEntry("Shared"));
   EXPECT_FALSE(Source("A")->HasEntry("/Profiles/Shared"));
   EXPECT_FALSE(Source("B")->HasEntry("/Profiles/Shared"));

   // The toolkit's interface refuses both operations. Groups are renamed through
   // AllConfigSources::Rename, as the next test does.
   EXPECT_FALSE(config->RenameGroup("a", "b"));
   EXPECT_FALSE(config->DeleteAll());
   config->SetPath("/");
}

TEST_F(LayeredTest, DeleteAndRenameAcrossSources)
{
   // deleting what no source has is fine; renaming it is not
   EXPECT_TRUE(All().DeleteGroup("/Profiles/NoSuchGroup"));
   EXPECT_FALSE(All().Rename("/Profiles/NoSuchGroup", "Other"));

   // The same group in two sources, with a different entry in each: the rename must reach both, or
   // the merged view would show "Folder" next to "Moved". The new name is a last path component,
   // not a path.
   Source("A")->Write("/Profiles/Folder/k", wxString("a"));
   Source("C")->Write("/Profiles/Folder/j", wxString("c"));
   EXPECT_TRUE(All().Rename("/Profiles/Folder", "Moved"));
   EXPECT_EQ(ReadText(Source("A"), "/Profiles/Moved/k"), "a");
   EXPECT_EQ(ReadText(Source("C"), "/Profiles/Moved/j"), "c");

   // names are compared exactly, although the files ignore case
   EXPECT_TRUE(All().DeleteGroup("/Profiles/moved"));
   // The call above returned true because deleting nothing counts as success; the group itself has
   // to be still there.
   EXPECT_TRUE(All().HasGroup("/Profiles/Moved"));
   EXPECT_TRUE(All().DeleteGroup("/Profiles/Moved"));
   EXPECT_FALSE(Source("A")->HasGroup("/Profiles/Moved"));
   EXPECT_FALSE(Source("C")->HasGroup("/Profiles/Moved"));
}

TEST_F(LayeredTest, EnumerationMergesTheSources)
{
   // "G1" is in two sources and must be listed once, and the pending group in C must not be listed
   // at all. The names come in the order of the sources.
   Source("Local")->Write("/Profiles/G1/k", 1L);
   Source("B")->Write("/Profiles/G1/k", 1L);
   Source("B")->Write("/Profiles/G2/k", 1L);
   Source("C")->Write("/Profiles/__suspended__/k", 1L);
   Source("C")->Write("/Profiles/G3/k", 1L);

   wxArrayString groups = Profile::GetAllGroupsUnder("/Profiles");
   EXPECT_EQ(std::vector<wxString>(groups.begin(), groups.end()),
             (std::vector<wxString>{ "G1", "G2", "G3" }));

   std::vector<wxString> entries;
   // The cookie keeps the position between GetFirstEntry and GetNextEntry. The caller owns it and
   // gives it back with DeleteEnumData.
   Profile::EnumData *cookie = Profile::CreateEnumData();
   wxString name;
   for ( bool ok = m_root->GetFirstEntry(name, *cookie); ok;
         ok = m_root->GetNextEntry(name, *cookie) )
      entries.push_back(name);
   Profile::DeleteEnumData(cookie);
   // "InDefault" comes from the default source and the other two from B. The "Shared" of A is a
   // duplicate and is dropped.
   EXPECT_EQ(entries, (std::vector<wxString>{ "InDefault", "InB", "Shared" }));
}

TEST_F(LayeredTest, SetSourcesWritesPriorities10_20_30)
{
   // Three parallel arrays: element n of each describes one source, and its place gives the
   // priority 10 * (n + 1), so "Three" at index 2 gets 30.
   wxArrayString names, types, specs;
   for ( const char *name : { "One", "Two", "Three" } )
   {
      names.Add(name);
      types.Add("file");
      specs.Add(wxString::FromUTF8(m_dir.File(std::string(name) + ".conf")));
   }
   ASSERT_TRUE(All().SetSources(names, types, specs));

   ConfigSource *def = Source("Local");
   for ( size_t n = 0; n < names.size(); n++ )
   {
      const wxString path = "/Configs/" + names[n];
      long priority = 0;
      EXPECT_TRUE(def->Read(path + "/Priority", &priority));
      EXPECT_EQ(priority, 10 * long(n + 1));
      EXPECT_EQ(ReadText(def, path + "/Type"), "file");
      EXPECT_EQ(ReadText(def, path + "/FileName"), specs[n]);
   }
   // The new descriptions replace the old ones as a whole, and no "/Configs.Old" group stays
   // behind.
   EXPECT_FALSE(def->HasGroup("/Configs/A"));
   EXPECT_FALSE(def->HasGroup("/Configs.Old"));
}

TEST_F(LayeredTest, SetSourcesFailureKeepsTheOldDescriptions)
{
   // The good source comes before the bad one, so a description written before the failure would
   // show up as "/Configs/Good".
   wxArrayString names, types, specs;
   names.Add("Good");
   types.Add("file");
   specs.Add("good.conf");
   names.Add("Bad");
   types.Add("ldap");
   specs.Add("ldap://x");

   {
      LogCapture log;
      EXPECT_FALSE(All().SetSources(names, types, specs));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                  "Unknown configuration source type \"ldap\".")) << log.All();
   }

   ConfigSource *def = Source("Local");
   EXPECT_EQ(ReadText(def, "/Configs/A/Priority"), "20");
   EXPECT_TRUE(def->HasGroup("/Configs/C"));
   EXPECT_FALSE(def->HasGroup("/Configs/Good"));
   EXPECT_FALSE(def->HasGroup("/Configs.Old"));

   // Now there are two names and types but one spec, which is refused with an assert and not with
   // a logged error.
   specs.RemoveAt(1);
   EXPECT_FALSE(All().SetSources(names, types, specs));
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "array size mismatch");
   EXPECT_NE(asserts[0].cond.find("types.size() == count && specs.size() == count"),
             std::string::npos) << asserts[0].cond;
}

TEST_F(LayeredTest, DestroyingUninstallsAndSaves)
{
   m_root->writeEntry("InB", wxString("saved at the end"));
   // The reference is given back before the configuration goes, as in TearDown. m_root has to
   // become null because TearDown still runs and would release it a second time.
   SafeDecRef(m_root);
   m_root = nullptr;
   DestroyGlobalConfig();

   EXPECT_EQ(wxConfigBase::Get(false), nullptr);
   EXPECT_NE(ReadFile(m_dir.File("B.conf")).find("InB=saved at the end"), std::string::npos);
   EXPECT_EQ(AllConfigSources::Get(), nullptr);
   // Without a configuration there is nothing to save, and that counts as success.
   EXPECT_TRUE(Profile::FlushAll());
}

namespace
{

// Keeps the empty PrepareFile of the base, so there are no descriptions and the default source is
// alone.
class SingleSourceTest : public GlobalConfigTest { };

} // anonymous namespace

TEST_F(SingleSourceTest, NewKeyGoesToTheDefaultSource)
{
   ASSERT_EQ(AllConfigSources::Get()->GetSourceCount(), 1u);
   ASSERT_TRUE(m_root->writeEntry("Key", wxString("v")));
   ASSERT_TRUE(Profile::FlushAll());
   // The only source is also the last one, so the new key goes there. Comparing the whole text
   // shows that nothing else is written.
   EXPECT_EQ(ReadFile(m_file), "[Profiles]\nKey=v\n");
   EXPECT_EQ(FileMode(m_file), 0600);
}

TEST_F(SingleSourceTest, BrokenDescriptionIsSkipped)
{
   // SetUp has already made a configuration from an absent file. It has to go before the file is
   // written and loaded again; TearDown then releases the new m_root.
   SafeDecRef(m_root);
   m_root = nullptr;
   DestroyGlobalConfig();

   ASSERT_TRUE(WriteFile(m_file, "[Configs/X]\nType=nosuch\n[Configs/Y]\nType=file\n"
                                 "FileName=" + m_dir.File("y.conf") + "\n"));
   // Has to exist before the call below, since the bad description is reported while the list is
   // being built.
   LogCapture log;
   m_root = CreateGlobalConfig(m_file);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
               "Unknown type \"nosuch\" for config source \"/Configs/X\".")) << log.All();
   // The default source and Y. The bad X costs only itself: Y, described after it, is still
   // loaded.
   ASSERT_EQ(AllConfigSources::Get()->GetSourceCount(), 2u);
   EXPECT_EQ(AllConfigSources::Get()->GetSource(1)->GetName(), "Y");
}
