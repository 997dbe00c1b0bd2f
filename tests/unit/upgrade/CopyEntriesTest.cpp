// Copying a configuration group: what it counts, the types it keeps, texts that
// look like numbers, and the source left as it was found.
#include "UpgradeTestUtil.h"

#include "Upgrade.h"

using namespace upgradetest;

// The returned count is one for the group itself, one for each text written and one for each
// subgroup entered. With a, sub/b and sub/deeper/c that makes three texts and the three groups
// src, sub and deeper, so 6. Without recursion the same kind of source gives only src and a, so 2.
TEST(CopyEntries, CountsTextsWrittenAndSubgroups)
{
   struct Case
   {
      const char *what;
      std::vector<std::pair<wxString, wxString>> texts;   // path below /src, value
      // These are full paths, unlike those in texts, because they go to AddEmptyGroup as they
      // stand.
      std::vector<wxString> emptyGroups;
      bool recursive;
      int count;
   };
   const Case cases[] =
   {
      { "two texts", { { "a", "42" }, { "b", "abc" } }, {}, false, 3 },
      { "empty group", {}, {}, true, 1 },
      { "one empty subgroup", {}, { "/src/sub" }, true, 2 },
      { "subgroups counted when recursive",
        { { "a", "x" }, { "sub/b", "y" }, { "sub/deeper/c", "z" } }, {}, true, 6 },
      { "and left out otherwise", { { "a", "x" }, { "sub/b", "y" } }, {}, false, 2 },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // Each case gets a configuration of its own, so no entry left under /dst by an earlier case
      // can satisfy the checks below.
      TypedConfig config;
      for ( const auto& t : c.texts )
         config.Write("/src/" + t.first, t.second);
      for ( const wxString& g : c.emptyGroups )
         config.AddEmptyGroup(g);

      EXPECT_EQ(CopyEntries(config, "/src", "/dst", c.recursive, &config), c.count);

      for ( const auto& t : c.texts )
      {
         // A slash in the path means the text lies in a subgroup, which a copy without recursion
         // must leave out: "sub/b" is then expected to be absent from /dst.
         const bool copied = c.recursive || !t.first.Contains("/");
         const TypedConfig::Entry *e = config.Get("/dst/" + t.first);
         ASSERT_EQ(e != nullptr, copied) << t.first;
         if ( copied )
         {
            // Reading into a string must work whatever type the copy was stored with. The "42" of
            // the first case comes back as "42" although digits like these are stored as an
            // integer.
            wxString value;
            EXPECT_TRUE(config.Read("/dst/" + t.first, &value));
            EXPECT_EQ(value, t.second);
         }
      }
   }
}

// A text may turn into an integer only if writing that integer out gives the same text again.
// "007" would come back as 7 and "+3" as 3, so such texts have to remain strings.
TEST(CopyEntries, OnlyCanonicalNumbersBecomeNumbers)
{
   struct Case { const char *text; bool number; };
   const Case cases[] =
   {
      { "42", true }, { "-3", true }, { "0", true },
      { "007", false }, { "0900", false }, { "+3", false }, { "-0", false },
      { "1234567890123456789012345", false },     // would overflow
      { "99999999999999999999", false },
      { "4 2", false }, { "", false }, { "abc", false },
   };

   TypedConfig config;
   for ( size_t n = 0; n < WXSIZEOF(cases); n++ )
      config.Write(wxString::Format("/src/e%zu", n), wxString(cases[n].text));

   // Every text counts, whether it ends up as an integer or a string, and the group adds one: 12
   // cases give 13.
   EXPECT_EQ(CopyEntries(config, "/src", "/dst", false, &config), int(WXSIZEOF(cases)) + 1);

   for ( size_t n = 0; n < WXSIZEOF(cases); n++ )
   {
      SCOPED_TRACE(cases[n].text);
      const TypedConfig::Entry *e = config.Get(wxString::Format("/dst/e%zu", n));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->type, cases[n].number ? wxConfigBase::Type_Integer
                                         : wxConfigBase::Type_String);
      // The second half of the rule: whichever type was chosen, the text read back has to equal
      // the one written, including the empty one.
      wxString value;
      config.Read(wxString::Format("/dst/e%zu", n), &value);
      EXPECT_EQ(value, cases[n].text);
   }
}

// Entries that already have a type are copied but left out of the count. Of the four entries only
// the string s counts, and with the group itself the result is 2.
TEST(CopyEntries, TypedValuesKeepTheirTypeAndAreNotCounted)
{
   TypedConfig config;
   config.Write("/src/flag", true);
   config.Write("/src/n", 7L);
   config.Write("/src/x", 2.5);
   config.Write("/src/s", wxString("$HOME/mail"));

   EXPECT_EQ(CopyEntries(config, "/src", "/dst", false, &config), 2);

   ASSERT_NE(config.Get("/dst/flag"), nullptr);
   EXPECT_EQ(config.Get("/dst/flag")->type, wxConfigBase::Type_Boolean);
   EXPECT_TRUE(config.Get("/dst/flag")->flag);
   ASSERT_NE(config.Get("/dst/n"), nullptr);
   EXPECT_EQ(config.Get("/dst/n")->type, wxConfigBase::Type_Integer);
   EXPECT_EQ(config.Get("/dst/n")->number, 7);
   ASSERT_NE(config.Get("/dst/x"), nullptr);
   EXPECT_EQ(config.Get("/dst/x")->type, wxConfigBase::Type_Float);
   // 2.5 has an exact binary form, so comparing for equality is sound here.
   EXPECT_EQ(config.Get("/dst/x")->real, 2.5);
   // copied as stored, not with the variable's value
   ASSERT_NE(config.Get("/dst/s"), nullptr);
   EXPECT_EQ(config.Get("/dst/s")->text, "$HOME/mail");
}

// A failed copy must give back the path and the expansion setting it found, and must not touch the
// source. The same copy is then repeated without the failure, to show that nothing left over from
// the first attempt gets in its way.
TEST(CopyEntries, FailedTypedCopyRestoresTheSource)
{
   for ( bool recursive : { false, true } )
   {
      SCOPED_TRACE(recursive);
      TypedConfig config;
      // the failing value sits in a subgroup when recursive
      config.Write("/src/a", wxString("x"));
      config.Write(recursive ? "/src/sub/n" : "/src/n", 7L);
      // The path and the expansion flag are set to known values first, so that a copy which
      // changes them for its own use and returns early on the failure is noticed.
      config.SetPath("/elsewhere");
      config.SetExpandEnvVars(true);
      // The text a can still be written; it is the number n that fails and turns the result into
      // -1.
      config.failTypedWrites = true;

      EXPECT_EQ(CopyEntries(config, "/src", "/dst", recursive, &config), -1);

      EXPECT_EQ(config.GetPath(), "/elsewhere");
      EXPECT_TRUE(config.IsExpandingEnvVars());
      EXPECT_TRUE(config.HasEntry("/src/a"));

      // The flag is now off where it was on before. A copy that simply switched expansion on at
      // its end would pass the checks above but fail the one below.
      config.SetExpandEnvVars(false);
      config.failTypedWrites = false;
      // The number is not counted: src and a give 2, and the subgroup makes it 3 when recursive.
      EXPECT_EQ(CopyEntries(config, "/src", "/dst", recursive, &config), recursive ? 3 : 2);
      EXPECT_FALSE(config.IsExpandingEnvVars());
      EXPECT_EQ(config.GetPath(), "/elsewhere");
   }
}

// Moving a folder copies its group to the new place, so the rule for digit strings matters for
// real settings: a login of 007 must not become 7. The saved file is examined because it shows the
// exact characters stored.
TEST_F(UpgradeTest, MovedFolderKeepsItsDigitStrings)
{
   Open("[Profiles/Box]\nType=1\nPath=box\nLogin=007\nTime=0900\nCount=42\n"
        "[Profiles/Archive]\nType=32\n");

   ZFolder_obj box(ZFolder::Get("Box"));
   ZFolder_obj archive(ZFolder::Get("Archive"));
   ASSERT_TRUE(box && archive);
   ASSERT_TRUE(box->Move(archive.Get())) << m_log.All();

   const std::string saved = FlushedFile();
   const std::string group = "[Profiles/Archive/Box]\n";
   const size_t at = saved.find(group);
   ASSERT_NE(at, std::string::npos) << saved;
   // Cuts out the entries between the group's header and the next one. If no header follows, find
   // returns npos and the length becomes huge, which substr limits to the end of the file.
   const std::string lines = saved.substr(at + group.size(),
                                          saved.find('[', at + 1) - at - group.size());
   EXPECT_NE(lines.find("Login=007\n"), std::string::npos) << lines;
   EXPECT_NE(lines.find("Time=0900\n"), std::string::npos) << lines;
   EXPECT_NE(lines.find("Count=42\n"), std::string::npos) << lines;
   // The closing check that the old group is gone. The new header has Archive/ in between, so it
   // does not match this text.
   EXPECT_EQ(saved.find("[Profiles/Box]"), std::string::npos) << saved;
}

TEST_F(UpgradeTest, MovedFolderTakesTheEntriesOfEveryLayer)
{
   // the folder's login lives in a further configuration file
   const std::string layer = m_dir.File("layer.conf");
   ASSERT_TRUE(zmtest::WriteFile(layer, "[Profiles/Box]\nLogin=0042\nServerNote=shared\n"));
   Open("[Configs/Layer]\nType=file\nFileName=" + layer + "\n"
        "[Profiles/Box]\nType=1\nPath=box\n"
        "[Profiles/Archive]\nType=32\n");

   ZFolder_obj box(ZFolder::Get("Box"));
   ZFolder_obj archive(ZFolder::Get("Archive"));
   ASSERT_TRUE(box && archive);
   ASSERT_TRUE(box->Move(archive.Get())) << m_log.All();

   // Path comes from the main file, Login and ServerNote from the layer. Under the new name all
   // three must be readable, and the login keeps its leading zeros.
   EXPECT_EQ(Text("Archive/Box/Path"), "box");
   EXPECT_EQ(Text("Archive/Box/Login"), "0042");
   EXPECT_EQ(Text("Archive/Box/ServerNote"), "shared");
   EXPECT_FALSE(m_root->HasGroup("Box"));
}

TEST_F(UpgradeTest, CopyInTheGlobalConfigurationWritesWhereEachValueLives)
{
   // with a further source a value goes where it lives already, a new one to
   // the last source; with the file alone everything goes there
   struct Case
   {
      bool layered;
      const char *inFile;     // what the file's [dst] then holds
      const char *inLayer;    // what the layer's holds
   };
   // In the layered case a is already in the file and b in the layer, so each is replaced where it
   // is. The entry c and the subgroup are new and go to the layer, the last source.
   const Case cases[] =
   {
      { false, "[dst]\na=1\nb=two\nc=3\n[dst/sub]\nd=x\n", "" },
      { true, "[dst]\na=1\n", "[dst]\nb=two\nc=3\n[dst/sub]\nd=x\n" },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.layered ? "layered" : "file alone");
      const std::string layer = m_dir.File("layer.conf");
      ASSERT_TRUE(zmtest::WriteFile(layer, "[dst]\nb=old\n"));
      Open(std::string(c.layered ? "[Configs/Layer]\nType=file\nFileName=" + layer + "\n"
                                 : "") +
           "[src]\na=1\nb=two\nc=3\n[src/sub]\nd=x\n[src/empty]\n[dst]\na=0\n");

      wxConfigBase *global = wxConfigBase::Get();
      ASSERT_NE(global, nullptr);
      global->SetPath("/elsewhere");
      // Counted are the groups src, sub and empty and the texts a, b, c and d, which makes 7.
      EXPECT_EQ(CopyEntries(*global, "/src", "/dst", true), 7);
      EXPECT_EQ(global->GetPath(), "/elsewhere");
      Close();

      const std::string file = zmtest::ReadFile(m_file);
      // If [dst] is missing, find gives npos, and substr would throw for a start beyond the end.
      // Limiting it to the size yields an empty string instead, and the comparison below fails
      // with the file shown.
      const std::string copied = file.substr(std::min(file.find("[dst]"), file.size()));
      EXPECT_EQ(copied.substr(0, strlen(c.inFile)), c.inFile) << file;
      // The empty subgroup is part of the count of 7, yet it leaves no section in the file.
      EXPECT_EQ(file.find("[dst/empty]"), std::string::npos) << file;
      const std::string layered = zmtest::ReadFile(layer);
      if ( c.layered )
         EXPECT_NE(layered.find(c.inLayer), std::string::npos) << layered;
      else
         EXPECT_EQ(layered, "[dst]\nb=old\n");
   }
}
