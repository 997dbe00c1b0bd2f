// Configuration sources over real files: reading, writing, enumerating, copying,
// descriptions, the registry's redirect, safe saving and damaged files.
#include "ConfigSource.h"

#include "ConfigTestUtil.h"

#include <wx/confbase.h>
#include <wx/filefn.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zmtest
{

// The names are sorted because readdir() promises no order and callers compare whole lists. A
// directory that can't be opened gives an empty list.
std::vector<std::string> ListDir(const std::string& dir)
{
   std::vector<std::string> names;
   if ( DIR *d = opendir(dir.c_str()) )
   {
      while ( dirent *e = readdir(d) )
      {
         const std::string name = e->d_name;
         if ( name != "." && name != ".." )
            names.push_back(name);
      }
      closedir(d);
   }
   std::sort(names.begin(), names.end());
   return names;
}

// The mask keeps the permission bits and drops the file type, so a regular file gives plain 0600.
// If stat() fails the result is -1, which equals no mode.
int FileMode(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace zmtest

using namespace zmtest;

namespace
{

/// Holds one reference to a source.
struct SourceRef
{
   // Takes over the reference the caller already holds instead of adding one. Releasing it at the
   // end of the scope also writes out unsaved changes when it was the last, which several tests
   // use in place of Flush().
   explicit SourceRef(ConfigSourceLocal *s) : p(s) { }
   ~SourceRef() { SafeDecRef(p); }
   ConfigSourceLocal *operator->() const { return p; }
   ConfigSourceLocal *p;
};

// The caller owns the returned reference and normally wraps it in a SourceRef at once.
ConfigSourceLocal *OpenFile(const std::string& path, const char *name = "Test")
{
   return ConfigSourceLocal::CreateFile(wxString::FromUTF8(path), name);
}

// The marker text keeps a missing entry apart from one that exists but is empty, which the copy
// test depends on.
wxString ReadText(const ConfigSource& s, const char *key)
{
   wxString value;
   return s.Read(key, &value) ? value : wxString("<missing>");
}

} // anonymous namespace

TEST(ConfigSourceTest, FileSourceReadsWritesAndSaves0600)
{
   ScratchDir dir;
   const std::string path = dir.File("a.conf");
   {
      // The inner scope drops this source before the file is examined, so the later checks see
      // what reached the disk and not what is held in memory.
      SourceRef s(OpenFile(path, "Extra"));
      ASSERT_TRUE(s->IsOk());
      EXPECT_EQ(s->GetName(), "Extra");
      EXPECT_EQ(s->GetType(), "file");
      EXPECT_EQ(s->GetSpec(), wxString::FromUTF8(path));
      EXPECT_TRUE(s->IsLocal());

      EXPECT_TRUE(s->Write("/G/Text", wxString("hello")));
      EXPECT_TRUE(s->Write("/G/Sub/Number", 42L));

      long n = 0;
      EXPECT_TRUE(s->Read("/G/Sub/Number", &n));
      EXPECT_EQ(n, 42);
      EXPECT_EQ(ReadText(*s.p, "/G/Text"), "hello");

      // a failed read leaves no trace of its groups
      EXPECT_FALSE(s->Read("/Nowhere/Deep/Key", &n));
      EXPECT_FALSE(s->HasGroup("/Nowhere"));

      EXPECT_TRUE(s->Flush());
   }

   EXPECT_EQ(FileMode(path), 0600);
   // Listing the whole directory shows that saving left no temporary or backup file beside the
   // result.
   EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{ "a.conf" });

   SourceRef again(OpenFile(path));
   EXPECT_EQ(ReadText(*again.p, "/G/Text"), "hello");
}

TEST(ConfigSourceTest, EmptyNameIsLocal)
{
   ScratchDir dir;
   SourceRef s(ConfigSourceLocal::CreateFile(wxString::FromUTF8(dir.File("b.conf"))));
   EXPECT_EQ(s->GetName(), "Local");
}

TEST(ConfigSourceTest, EnumerationsOfTwoPathsInterleave)
{
   ScratchDir dir;
   SourceRef s(OpenFile(dir.File("e.conf")));
   for ( const char *key : { "/A/x/k", "/A/y/k", "/A/z/k", "/B/p/k", "/B/q/k" } )
      s->Write(key, 1L);

   // Each state keeps the position of one enumeration. The loop takes turns between them, giving
   // x, p, y, q, z, so a position shared inside the source would mix up or cut short the two
   // lists.
   ConfigSource::EnumState a, b;
   wxString na, nb;
   std::vector<wxString> gotA, gotB;
   bool okA = s->GetFirstGroup("/A", na, a);
   bool okB = s->GetFirstGroup("/B", nb, b);
   while ( okA || okB )
   {
      if ( okA )
      {
         gotA.push_back(na);
         okA = s->GetNextGroup(na, a);
      }
      if ( okB )
      {
         gotB.push_back(nb);
         okB = s->GetNextGroup(nb, b);
      }
   }

   EXPECT_EQ(gotA, (std::vector<wxString>{ "x", "y", "z" }));
   EXPECT_EQ(gotB, (std::vector<wxString>{ "p", "q" }));

   // a missing path enumerates nothing and is not made by trying
   wxString n;
   // Reuses the finished state a: a new GetFirst call starts it afresh.
   EXPECT_FALSE(s->GetFirstEntry("/Missing", n, a));
   EXPECT_FALSE(s->HasGroup("/Missing"));
}

TEST(ConfigSourceTest, CopyEntryKeepsTextAsText)
{
   ScratchDir dir;
   SourceRef from(OpenFile(dir.File("from.conf")));
   SourceRef to(OpenFile(dir.File("to.conf")));

   // Texts that a detour through a number would change or reject: "007" would come back as "7" and
   // " 42 " without its blanks. The empty text must arrive as an existing, empty entry.
   const char *texts[] = { "007", "0123", "-5", "12abc", "", " 42 ", "0x1f" };
   for ( const char *text : texts )
   {
      SCOPED_TRACE(text);
      ASSERT_TRUE(from->Write("/T/v", wxString(text)));
      // The same target entry is overwritten in each round, so the comparison after it also shows
      // that the previous text was replaced.
      EXPECT_TRUE(from->CopyEntry("/T/v", "/Copy/v", to.p));
      EXPECT_EQ(ReadText(*to.p, "/Copy/v"), text);

      // inside the same source too
      EXPECT_TRUE(from->CopyEntry("/T/v", "/Same/v"));
      EXPECT_EQ(ReadText(*from.p, "/Same/v"), text);
   }

   from->Write("/T/n", 7L);
   EXPECT_TRUE(from->CopyEntry("/T/n", "/Copy/n", to.p));
   long n = 0;
   // A value written as a number must still be readable as one after the copy.
   EXPECT_TRUE(to->Read("/Copy/n", &n));
   EXPECT_EQ(n, 7);

   // nothing to copy is no failure, and writes nothing
   EXPECT_TRUE(from->CopyEntry("/T/none", "/Copy/none", to.p));
   EXPECT_FALSE(to->HasEntry("/Copy/none"));
   // None of the copies above, including the one of a missing entry, may have raised a toolkit
   // assertion.
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST(ConfigSourceTest, CopyReproducesTheTree)
{
   ScratchDir dir;
   SourceRef src(OpenFile(dir.File("src.conf")));
   SourceRef dst(OpenFile(dir.File("dst.conf")));
   src->Write("/Top/a", wxString("1"));
   src->Write("/Top/G1/b", wxString("two"));
   src->Write("/Top/G1/G2/c", 3L);
   src->Write("/Other/d", wxString("four"));

   // The destination comes first in both pairs of arguments. The contents of "/Top" land directly
   // under "/Moved", so "/Top/G1/b" becomes "/Moved/G1/b" and no "Top" level is added.
   ASSERT_TRUE(ConfigSource::Copy(*dst.p, *src.p, "/Moved", "/Top"));
   EXPECT_EQ(ReadText(*dst.p, "/Moved/a"), "1");
   EXPECT_EQ(ReadText(*dst.p, "/Moved/G1/b"), "two");
   EXPECT_EQ(ReadText(*dst.p, "/Moved/G1/G2/c"), "3");
   EXPECT_FALSE(dst->HasGroup("/Other"));

   // empty paths: the whole store at the same absolute paths
   SourceRef all(OpenFile(dir.File("all.conf")));
   ASSERT_TRUE(ConfigSource::Copy(*all.p, *src.p));
   EXPECT_EQ(ReadText(*all.p, "/Top/G1/G2/c"), "3");
   EXPECT_EQ(ReadText(*all.p, "/Other/d"), "four");
}

TEST(ConfigSourceTest, DeleteAndRename)
{
   ScratchDir dir;
   SourceRef s(OpenFile(dir.File("d.conf")));
   s->Write("/G/Sub/k", wxString("v"));
   s->Write("/G/Only/k", wxString("v"));

   // The first argument is a full path but the second only a bare name: the group stays under its
   // parent, so "/G/Sub" becomes "/G/Renamed".
   EXPECT_TRUE(s->Rename("/G/Sub", "Renamed"));
   EXPECT_EQ(ReadText(*s.p, "/G/Renamed/k"), "v");
   EXPECT_FALSE(s->HasGroup("/G/Sub"));
   EXPECT_FALSE(s->Rename("/G/Missing", "X"));

   // deleting the last entry removes its group
   EXPECT_TRUE(s->DeleteEntry("/G/Only/k"));
   EXPECT_FALSE(s->HasGroup("/G/Only"));
   // Deleting again fails, and the lookup must not bring the removed group back as a side effect.
   EXPECT_FALSE(s->DeleteEntry("/G/Only/k"));
   EXPECT_FALSE(s->HasGroup("/G/Only"));

   EXPECT_TRUE(s->DeleteGroup("/G"));
   EXPECT_FALSE(s->HasEntry("/G/Renamed/k"));
}

TEST(ConfigSourceTest, SourceFromDescription)
{
   ScratchDir dir;
   SourceRef holder(OpenFile(dir.File("holder.conf")));
   const wxString extra = wxString::FromUTF8(dir.File("extra.conf"));
   // One complete description and three that each lack one thing: a type, a type some factory
   // knows, and a file name.
   holder->Write("/Configs/Extra/Type", wxString("file"));
   holder->Write("/Configs/Extra/FileName", extra);
   holder->Write("/Configs/NoType/FileName", extra);
   holder->Write("/Configs/Ldap/Type", wxString("ldap"));
   holder->Write("/Configs/NoName/Type", wxString("file"));

   {
      LogCapture log;
      ConfigSource *s = ConfigSource::Create(*holder.p, "/Configs/Extra");
      ASSERT_NE(s, nullptr);
      // The source is named after the last part of its group path.
      EXPECT_EQ(s->GetName(), "Extra");
      EXPECT_EQ(s->GetSpec(), extra);
      EXPECT_TRUE(log.Records().empty()) << log.All();
      s->DecRef();
   }

   const struct
   {
      const char *path, *error;
   } bad[] =
   {
      { "/Configs/NoType", "Invalid config source \"/Configs/NoType\" without type." },
      { "/Configs/Ldap", "Unknown type \"ldap\" for config source \"/Configs/Ldap\"." },
      { "/Configs/NoName", "No filename for local config source \"/Configs/NoName\"." },
   };
   for ( const auto& c : bad )
   {
      SCOPED_TRACE(c.path);
      LogCapture log;
      EXPECT_EQ(ConfigSource::Create(*holder.p, c.path), nullptr);
      // Exactly one message per failure: the place that finds the cause reports it, and its
      // callers add nothing.
      ASSERT_EQ(log.Records().size(), 1u) << log.All();
      EXPECT_EQ(log.Records()[0].level, wxLOG_Error);
      EXPECT_EQ(log.Records()[0].text, c.error);
   }
}

TEST(ConfigSourceTest, FactoryByExactType)
{
   ConfigSourceFactory *f = ConfigSourceFactory::Find("file");
   ASSERT_NE(f, nullptr);
   EXPECT_STREQ(f->GetType(), "file");
   f->DecRef();

   // Types are matched with case and in full; an empty type finds nothing instead of the first
   // factory.
   EXPECT_EQ(ConfigSourceFactory::Find("File"), nullptr);
   EXPECT_EQ(ConfigSourceFactory::Find(""), nullptr);
}

TEST(ConfigSourceTest, RelativeNamesResolveAgainstTheFirstAbsoluteOne)
{
   ScratchDir dir;
   // the first absolute file of the process decides the directory
   SourceRef first(OpenFile(dir.File("first.conf")));
   // The directory is fixed once per process, so this is the scratch directory of this test only
   // if no earlier test opened an absolute file name. The rest of the test has to work in both
   // cases.
   const wxString base = ConfigSourceLocal::GetConfigDirectory();
   ASSERT_FALSE(base.empty());

   // an earlier test's directory is made again by the save: clean it up
   struct Cleanup
   {
      wxString file, dir;
      bool own;
      // Declared before rel and so destroyed after it: a save made when rel is released can't
      // leave the file behind. When base is this test's own scratch directory, removing it is left
      // to that object; otherwise rmdir() takes it away, which works only if it is empty.
      ~Cleanup()
      {
         wxRemoveFile(file);
         if ( !own )
            rmdir(dir.fn_str());
      }
   } cleanup{ base + "/rel.conf", base, base == wxString::FromUTF8(dir.Path()) };

   SourceRef rel(ConfigSourceLocal::CreateFile("sub/../rel.conf", "Rel"));
   // The spec stays as it was given, while the file itself goes to the resolved place: "sub/.."
   // cancels out, so no directory "sub" is needed.
   EXPECT_EQ(rel->GetSpec(), "sub/../rel.conf");
   rel->Write("/k", wxString("v"));
   ASSERT_TRUE(rel->Flush());
   EXPECT_TRUE(wxFileExists(base + "/rel.conf"));
}

// ----------------------------------------------------------------------------
// the registry
// ----------------------------------------------------------------------------

class RegistryTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Puts the per-user registry file into the scratch directory, so the tests don't touch the
      // real one of whoever runs them. It must be set before any source is created, because the
      // file name is derived from it.
      setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
      m_registry = m_dir.File("Z.conf");
   }

   void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

   ScratchDir m_dir{"registry"};
   std::string m_registry;
};

TEST_F(RegistryTest, IsThePerUserFile)
{
   EXPECT_EQ(GetRegistryFileName(), wxString::FromUTF8(m_registry));
   EXPECT_EQ(GetGlobalRegistryFileName(), "/etc/Z.conf");

   SourceRef s(ConfigSourceLocal::CreateDefault());
   ASSERT_TRUE(s->IsOk());
   EXPECT_TRUE(s->IsRegistry());
   // The registry has no file name to describe it, so its spec is empty; IsRegistry() is what
   // tells it apart.
   EXPECT_EQ(s->GetSpec(), "");
   EXPECT_EQ(s->GetName(), "Local");
   s->Write("/Profiles/Key", wxString("v"));
   ASSERT_TRUE(s->Flush());
   EXPECT_EQ(FileMode(m_registry), 0600);
}

TEST_F(RegistryTest, UseConfigFileNamesTheFileInstead)
{
   const std::string other = m_dir.File("other.conf");
   WriteConfigFileSetting(wxString::FromUTF8(other));
   EXPECT_EQ(ReadConfigFileSetting(), wxString::FromUTF8(other));
   // Taken after the redirect was written, because the redirect itself is kept in the registry
   // file. The later comparison thus covers only what the redirected source does.
   const std::string registryBefore = ReadFile(m_registry);

   {
      SourceRef s(ConfigSourceLocal::CreateDefault());
      ASSERT_TRUE(s->IsOk());
      EXPECT_FALSE(s->IsRegistry());
      EXPECT_EQ(s->GetSpec(), wxString::FromUTF8(other));
      // No Flush() here: the release at the end of the block saves the entry.
      s->Write("/Profiles/Where", wxString("other"));
   }

   EXPECT_NE(ReadFile(other).find("Where=other"), std::string::npos);
   EXPECT_EQ(ReadFile(m_registry), registryBefore);

   // an empty name removes the redirect: the registry is the store again
   WriteConfigFileSetting(wxString());
   // The empty setting reads back as empty text, the same as if no redirect had ever been set.
   EXPECT_EQ(ReadConfigFileSetting(), "");
   SourceRef s(ConfigSourceLocal::CreateDefault());
   EXPECT_TRUE(s->IsRegistry());
}

TEST_F(RegistryTest, RedirectWrittenWhileTheRegistryIsLiveSurvivesItsSave)
{
   ConfigSourceLocal *def = ConfigSourceLocal::GetDefaultSource();
   ASSERT_TRUE(def->IsRegistry());
   def->Write("/Profiles/Key", wxString("v"));

   // The live source holds unsaved changes to the very file this setting goes into. If its save
   // wrote only what it had loaded earlier, the redirect would be lost.
   WriteConfigFileSetting("elsewhere.conf");
   def->DecRef();   // the last reference: saves the registry

   // A new source has to load the file again, so both the redirect and the entry are checked as
   // they are on disk.
   SourceRef fresh(ConfigSourceLocal::CreateRegistry());
   EXPECT_EQ(ReadConfigFileSetting(*fresh->GetConfig()), "elsewhere.conf");
   EXPECT_EQ(ReadText(*fresh.p, "/Profiles/Key"), "v");
}

TEST(ConfigSourceTest, MachineWideFileIsReadNotWritten)
{
   ScratchDir dir;
   const std::string global = dir.File("global.conf");
   const std::string globalText = "[Profiles]\nSite=machine\nBoth=machine\n";
   ASSERT_TRUE(WriteFile(global, globalText));
   const std::string local = dir.File("local.conf");
   ASSERT_TRUE(WriteFile(local, "[Profiles]\nBoth=user\n"));

   struct Source : ConfigSourceLocal { };
   Source *s = new Source;
   // The first name is the user's file, the second the machine-wide one, which only supplies
   // entries that the first lacks: "Site" comes from it, while "Both" is taken from the user's
   // file.
   ASSERT_TRUE(s->InitFile(wxString::FromUTF8(local), wxString::FromUTF8(global)));
   EXPECT_EQ(ReadText(*s, "/Profiles/Site"), "machine");
   EXPECT_EQ(ReadText(*s, "/Profiles/Both"), "user");
   s->Write("/Profiles/New", wxString("n"));
   s->DecRef();

   // Only the user's own entries are saved. "Site=machine" must not be copied in, or later changes
   // to the machine-wide file would no longer reach this user.
   EXPECT_EQ(ReadFile(local), "[Profiles]\nBoth=user\nNew=n\n");
   EXPECT_EQ(ReadFile(global), globalText);
}

// ----------------------------------------------------------------------------
// saving
// ----------------------------------------------------------------------------

TEST(ConfigSaveTest, SavedFileIsPrivateUnlessStricter)
{
   // a wider mode is not carried over to the new file; a stricter one is
   const struct { int before, after; } modes[] =
   {
      { 0644, 0600 }, { 0640, 0600 }, { 0666, 0600 }, { 0600, 0600 }, { 0400, 0400 },
   };
   for ( const auto& m : modes )
   {
      // The trace prints the mode in decimal, so a failure for 0644 is labelled 420.
      SCOPED_TRACE(m.before);
      ScratchDir dir;
      const std::string path = dir.File("m.conf");
      ASSERT_TRUE(WriteFile(path, "[G]\nk=1\n"));
      chmod(path.c_str(), m.before);

      SourceRef s(OpenFile(path));
      s->Write("/G/k", 2L);
      ASSERT_TRUE(s->Flush());
      // In each row the result is the old mode limited to 0600: 0640 loses the group's read bit,
      // while 0400 has nothing to lose and doesn't gain the owner's write bit.
      EXPECT_EQ(FileMode(path), m.after);
      EXPECT_EQ(ReadFile(path), "[G]\nk=2\n");
   }
}

TEST(ConfigSaveTest, MissingDirectoryIsMade0700)
{
   ScratchDir dir;
   const std::string path = dir.Path() + "/new/deeper/n.conf";
   SourceRef s(OpenFile(path));
   s->Write("/G/k", 1L);
   ASSERT_TRUE(s->Flush());
   // The outer of the two missing directories is checked, so the private mode has to apply to
   // parents made on the way as well.
   EXPECT_EQ(FileMode(dir.Path() + "/new"), 0700);
   EXPECT_EQ(FileMode(path), 0600);
}

TEST(ConfigSaveTest, UnchangedSourceDoesNotTouchTheFile)
{
   ScratchDir dir;
   const std::string path = dir.File("u.conf");
   // The blanks around "=" are deliberate: a saved file has "k=1", so any rewriting would show up
   // even if the comment were kept.
   ASSERT_TRUE(WriteFile(path, "; a comment the toolkit keeps\n[G]\nk = 1\n"));
   {
      // The block ends before the file is compared, so the release of the source is covered as
      // well as the explicit Flush().
      SourceRef s(OpenFile(path));
      long n;
      EXPECT_TRUE(s->Read("/G/k", &n));
      EXPECT_TRUE(s->Flush());
   }
   EXPECT_EQ(ReadFile(path), "; a comment the toolkit keeps\n[G]\nk = 1\n");
}

TEST(ConfigSaveTest, FailedSaveLeavesTheOldFile)
{
   ScratchDir dir;
   const std::string path = dir.File("full.conf");
   const std::string before = "[G]\nk=old\n";
   ASSERT_TRUE(WriteFile(path, before));

   SourceRef s(OpenFile(path));
   s->Write("/G/k", wxString("new"));
   // The filler lines come to 4990 bytes, well past the limit of 512 set below, so the write must
   // break off partway.
   for ( int n = 0; n < 100; n++ )
      s->Write(wxString::Format("/G/Filler%d", n), wxString(40, 'x'));

   {
      LogCapture log;
      // The limit lasts only for this block; the second Flush() further down runs without it and
      // can succeed.
      zmtest::FileSizeLimit limit(512);
      EXPECT_FALSE(s->Flush());
      EXPECT_TRUE(log.Contains("Failed to save the configuration file")) << log.All();
   }

   EXPECT_EQ(ReadFile(path), before);
   // The partly written file must be gone too, not just kept away from the real name.
   EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{ "full.conf" });

   // the changes are still there and go out when the disk has room again
   EXPECT_TRUE(s->Flush());
   SourceRef again(OpenFile(path));
   EXPECT_EQ(ReadText(*again.p, "/G/k"), "new");
}

// ----------------------------------------------------------------------------
// damaged files
// ----------------------------------------------------------------------------

TEST(ConfigDamageTest, GarbageLinesKeepEverythingElse)
{
   ScratchDir dir;
   const std::string path = dir.File("g.conf");
   const std::string original =
      "[Profiles]\n"
      "Good=1\n"
      "this line means nothing\n"
      "[Profiles/Sub] trailing junk\n"
      "Also=two\n";
   ASSERT_TRUE(WriteFile(path, original));

   // The capture has to start before the file is opened, since the warning about ignored lines
   // comes while loading.
   LogCapture log;
   SourceRef s(OpenFile(path));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
               "could not be understood and were ignored")) << log.All();

   EXPECT_EQ(ReadText(*s.p, "/Profiles/Good"), "1");
   // The junk after the bracket doesn't spoil the header: the entry below it still belongs to
   // "/Profiles/Sub".
   EXPECT_EQ(ReadText(*s.p, "/Profiles/Sub/Also"), "two");

   s->Write("/Profiles/New", wxString("added"));
   // Drops the loading warning, so the mention of the backup can only come from the save.
   log.Clear();
   ASSERT_TRUE(s->Flush());
   EXPECT_TRUE(log.Contains(".bak")) << log.All();

   // the file as it was is kept, and the new one still holds every line
   EXPECT_EQ(ReadFile(path + ".bak"), original);
   const std::string saved = ReadFile(path);
   for ( const char *line : { "Good=1", "this line means nothing",
                              "[Profiles/Sub] trailing junk", "Also=two", "New=added" } )
      EXPECT_NE(saved.find(line), std::string::npos) << line;

   // the copy is made once
   s->Write("/Profiles/New", wxString("again"));
   ASSERT_TRUE(s->Flush());
   // A second backup would have replaced the original with the file from the first save, which
   // already contains "New=added".
   EXPECT_EQ(ReadFile(path + ".bak"), original);
}

TEST(ConfigDamageTest, TruncatedFileKeepsWhatWasRead)
{
   ScratchDir dir;
   const std::string path = dir.File("t.conf");
   // Ends inside a group header, with neither the closing bracket nor a line end, as after an
   // interrupted write.
   const std::string original = "[Profiles]\nA=1\nB=2\n[Profiles/Fold";
   ASSERT_TRUE(WriteFile(path, original));

   LogCapture log;
   SourceRef s(OpenFile(path));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "t.conf")) << log.All();
   EXPECT_EQ(ReadText(*s.p, "/Profiles/A"), "1");
   EXPECT_EQ(ReadText(*s.p, "/Profiles/B"), "2");

   s->Write("/Profiles/C", wxString("3"));
   ASSERT_TRUE(s->Flush());
   EXPECT_EQ(ReadFile(path + ".bak"), original);
   const std::string saved = ReadFile(path);
   // The cut-off header is kept in the saved file although it could not be understood, so nothing
   // of the user's text is dropped.
   EXPECT_NE(saved.find("[Profiles/Fold"), std::string::npos) << saved;
   EXPECT_NE(saved.find("C=3"), std::string::npos) << saved;
}

namespace
{

/// Looks at files as an unprivileged user for its lifetime (root reads anything).
class AsNobody
{
public:
   // Only the effective user changes, which is why the destructor can return to root. When the
   // tests don't run as root, or the switch fails, m_switched is false and both ends leave the
   // user alone.
   AsNobody() : m_switched(geteuid() == 0 && seteuid(65534) == 0) { }
   ~AsNobody()
   {
      if ( m_switched )
         (void)seteuid(0);
   }

private:
   bool m_switched;
};

} // anonymous namespace

TEST(ConfigDamageTest, UnreadableFileIsNeverOverwritten)
{
   ScratchDir dir;
   const std::string path = dir.File("locked.conf");
   const std::string original = "[Profiles]\nSecret=kept\n";
   ASSERT_TRUE(WriteFile(path, original));
   chmod(path.c_str(), 0);

   LogCapture log;
   ConfigSourceLocal *s;
   {
      // Only the opening runs as the other user. Flush() below runs with the normal rights again,
      // so its refusal must come from the source remembering that the file could not be read.
      AsNobody nobody;
      s = OpenFile(path);
   }
   ASSERT_NE(s, nullptr);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "could not be read")) << log.All();

   s->Write("/Profiles/Other", wxString("lost"));
   log.Clear();
   EXPECT_FALSE(s->Flush());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "is not saved")) << log.All();
   // The last release is another chance to save, so it comes before the final look at the file.
   s->DecRef();

   // Gives the owner access again, without which ReadFile() could not read the file for the
   // comparison.
   chmod(path.c_str(), 0600);
   EXPECT_EQ(ReadFile(path), original);
}

TEST(ConfigDamageTest, UndecodableFileIsNeverOverwritten)
{
   // texts that the toolkit can't take in whole: a broken UTF-16 file, a
   // broken UTF-8 one with its mark, and a NUL that would swallow a line end
   static const char utf16[] = "\xff\xfe[\0G\0]\0\n\0k\0=\0x\0\x01";
   static const char nul[] = "[G]\nk=a\0b\nnext=1\n";
   // The lengths are passed explicitly because a string made from a plain pointer would end at the
   // first NUL; the "- 1" leaves out the literal's own terminator. The first text is 17 bytes
   // long, so its last UTF-16 unit is only half there, and 0xFF in the second can't occur in
   // UTF-8.
   const std::string cases[] =
   {
      std::string(utf16, sizeof(utf16) - 1),
      std::string("\xef\xbb\xbf[G]\nk=\xff\n"),
      std::string(nul, sizeof(nul) - 1),
   };

   for ( const std::string& original : cases )
   {
      ScratchDir dir;
      const std::string path = dir.File("enc.conf");
      ASSERT_TRUE(WriteFile(path, original));

      LogCapture log;
      SourceRef s(OpenFile(path));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "could not be read")) << log.All();
      s->Write("/G/k", wxString("y"));
      // With no copy of the undecoded part in memory, a save would destroy it, so the source
      // refuses even though the change itself is valid.
      EXPECT_FALSE(s->Flush());
      EXPECT_EQ(ReadFile(path), original);
   }
}

TEST(ConfigDamageTest, Latin1TextIsReadAndSavedAsUTF8)
{
   ScratchDir dir;
   const std::string path = dir.File("l1.conf");
   // 0xE9 followed by a line end is not valid UTF-8. Unlike the marked file in the test above,
   // this one makes no claim to be UTF-8, so it is read as Latin-1 instead of being rejected.
   ASSERT_TRUE(WriteFile(path, "[G]\nk=caf\xe9\n"));

   SourceRef s(OpenFile(path));
   EXPECT_EQ(ReadText(*s.p, "/G/k"), wxString::FromUTF8("caf\xc3\xa9"));
   s->Write("/G/other", 1L);
   ASSERT_TRUE(s->Flush());
   // The save converts the whole file: the untouched line of "k" now holds the two bytes C3 A9 in
   // place of the single E9.
   EXPECT_EQ(ReadFile(path), "[G]\nk=caf\xc3\xa9\nother=1\n");
}
