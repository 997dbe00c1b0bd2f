// Reading settings text into groups: that it reads what the toolkit's file
// configuration reads from the same text, the names it leaves out, lookups by
// path without case, pruning, and the copy into a configuration counting as
// the configuration's own copy does.
#include "ConfigText.h"
#include "ConfigTextDump.h"
#include "TestSupport.h"
#include "Upgrade.h"

#include "adb/AdbIniFile.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <clocale>
#include <memory>
#include <string>

namespace
{

using configtexttest::Dump;

// Builds the reference reader that the tests below compare ConfigText with. The text is parsed
// inside the wxFileConfig constructor, so neither the stream nor the bytes it borrows from utf8
// need to outlive this call.
std::unique_ptr<wxFileConfig> FileConfigOf(const std::string& utf8)
{
   wxMemoryInputStream in(utf8.data(), utf8.size());
   std::unique_ptr<wxFileConfig> config(new wxFileConfig(in, wxConvUTF8));
   // With expansion on, Read() would replace $NAME in a value from the environment, and dumps
   // would depend on the machine. TextOf() turns it off as well, so both readers return values as
   // written.
   config->SetExpandEnvVars(false);
   // its complaints about odd texts are its own
   zmtest::ClearAsserts();
   return config;
}

std::unique_ptr<ConfigText> TextOf(const std::string& utf8)
{
   std::unique_ptr<ConfigText> config(
      new ConfigText(wxString::FromUTF8(utf8.data(), utf8.size()), "Test text"));
   config->SetExpandEnvVars(false);
   return config;
}

// Turns each assert handed over by TakeAsserts() into a non-fatal failure, so a test reports them
// all and still runs to its end.
void ExpectNoAsserts()
{
   for ( const auto& a : zmtest::TakeAsserts() )
      ADD_FAILURE() << a.file << ":" << a.line << " " << a.cond << " " << a.msg;
}

} // anonymous namespace

// No expected values are written down here: each text goes through both readers and the two dumps
// must match. A new case therefore needs only a description and a text.
TEST(ConfigText, ReadsWhatTheFileConfigurationReads)
{
   struct Case
   {
      const char *what;
      // A std::string, not a char pointer, because one case holds a NUL. Its length 11 counts the
      // ten bytes written plus the literal's own terminator.
      std::string text;
   };
   // The "unicode blanks" text ends a literal right after \x80 and opens another for "a=1", since
   // a hex escape takes every hex digit that follows and would swallow the "a".
   const Case cases[] =
   {
      { "quoted values keep their blanks",
        "a=\"  lead\"\nb=\"trail \t\"\nc=\" \"\nd=  \"  both  \"  \n" },
      { "blanks around the equals sign", "  a  \t=  x y \t \nb=\t\n" },
      { "backslashes and escaped line breaks",
        "a=x\\ny\\\\z\\\"w\\tq\\rr\nb=\"x\\\\\"\nc=a\\\nd=\\\ne=\\q\\u00e9\n" },
      { "stray and unclosed quotes",
        "a=\"x\"y\"\nb=ab\"c\"\nc=\"\"x\nd=\"\ne=\"open\nf=\\\"x\\\"\n" },
      { "escaped names", "k\\=ey=1\nk\\ ey=2\nk ey=3\nk=ey=4\nk\\\\=5\nk\\ \\ =6\nx\\y=7\n" },
      { "names marked with an exclamation mark",
        "!a=1\n!!b=2\n\\!c=3\n! d=4\n!e=5\ne=6\n!!f=7\n!f=8\n!=9\n!!=10\n" },
      { "groups with brackets and escapes",
        "[L\\]M]\na=1\n[N\\/O]\nb=2\n[ spaced ]\nc=3\n[x]=13\nd=4\n[b]]\ne=5\n" },
      { "group paths", "[a/../b]\nx=1\n[c/./d]\nx=2\n[e//f]\nx=3\n[/abs]\nx=4\n[..]\nx=5\n"
                       "[a/./.]\nx=6\n[./g]\nx=7\n[h/.]\nx=8\n[i/.x/..y]\nx=9\n[]\nx=10\n" },
      { "comments and junk after a header",
        "; one\n# two\n  ; three\n[g] ; four\na=1 ; not one\n[h]#five\nb=2\n[i] junk\nc=3\n" },
      { "lines that are skipped", "[g]\nnokey\nk\\=1\n[unclosed\nk=2\n[also\\]\nm=3\n]x\n" },
      { "empty values", "a=\nb=\"\"\nc=  \n" },
      { "the same group twice, in other case",
        "[Group]\na=1\n[group]\nb=2\n[GROUP/Sub]\nc=3\n[group/sub]\na=4\n" },
      { "the same entry twice", "a=1\nA=2\na=3\n[g]\nx=1\n[G]\nX=2\n" },
      { "listed in order without case", "[Z]\nb=1\nB2=1\na=1\n[y]\n[X]\nn10=1\nn2=1\nN1=1\n" },
      { "non-ASCII names", "[Grüße]\nÄÖ=1\näö=2\nStraße=3\n[GRÜSSE]\nx=1\n" },
      { "CR LF and lone CR line ends", "[S]\r\na=1\r\nb=\"2\"\r\n\r\n[T]\rc=3\rd=4\r\n" },
      { "unicode blanks", "\xe3\x80\x80" "a=1\nb\xe3\x80\x80=2\nc=\xc2\xa0x\xc2\xa0\n"
                          "\x0bk=5\nl\x0b=6\nm=\x0bx\n[g]\x0c\nn=1\n" },
      { "text after a NUL is not read", std::string("a=x\0y\nb=2\n", 11) },
      { "empty groups", "[p]\n[p/q]\n[r/s/t]\n" },
      { "no text at all", "" },
   };

   // both readers' complaints about these texts
   zmtest::LogCapture quiet;
   // Case folding and the test for blanks can depend on the locale, so every text is read under
   // both.
   for ( const char *locale : { "C", "C.UTF-8" } )
   {
      // Copied into a string because the pointer setlocale() returns may be overwritten by the
      // next call.
      const std::string old = setlocale(LC_ALL, nullptr);
      // A failed setlocale() changes nothing, so a locale the system lacks is skipped with nothing
      // to restore.
      if ( !setlocale(LC_ALL, locale) )
         continue;
      for ( const Case& c : cases )
      {
         SCOPED_TRACE(std::string(c.what) + " in " + locale);
         // Dump() keeps each reader's own listing order, so the comparison covers the order of
         // groups and entries as well as their values.
         const std::string expected = Dump(*FileConfigOf(c.text));
         EXPECT_EQ(Dump(*TextOf(c.text)), expected);
         ExpectNoAsserts();
      }
      // Reached even after a mismatch, since the EXPECT checks above do not leave the loop.
      setlocale(LC_ALL, old.c_str());
   }
}

// Writes 8 names times 12 values, 96 entries, in two ways: by wxFileConfig's own Save() and line
// by line through the AdbIniFile quoting. ConfigText must read both texts back to the same dump.
TEST(ConfigText, ReadsBackWhatTheFileConfigurationWrote)
{
   const wxString values[] =
   {
      "  lead", "trail  ", "\t", "a\\b\\", "line\nbreak\r\n", "\"quoted\"", "=", "[x]",
      "; not a comment", "# nor this", "", wxString::FromUTF8("Jürgen Müller"),
   };
   // Most of these hold a character with a meaning in the file syntax, so they only survive if
   // escaped on writing and unescaped on reading.
   const wxString names[] = { "plain", "with space", "a=b", "semi;colon", "[br]",
                              wxString::FromUTF8("Grüße"), "hash#", "tab\tname" };

   auto config = FileConfigOf("");
   wxFileConfig& written = *config;
   wxString ours;
   // Numbers the entries, which keeps their names unique, and picks one of three groups for each
   // name. With n = 13 the name is "with space", the group "/G1 [with space]" and the entry "with
   // space13".
   size_t n = 0;
   for ( const wxString& name : names )
      for ( const wxString& value : values )
      {
         const wxString group = wxString::Format("/G%zu [%s]", n % 3, name);
         // The leading "/" is dropped for the header. A header goes before every entry, so a group
         // such as "G0 [plain]" recurs at n = 0, 3, 6 and 9 and the reader has to merge the
         // pieces.
         written.Write(group + "/" + name + wxString::Format("%zu", n), value);
         // and as the store writes it
         ours << '[' << AdbIniFile::QuoteKey(group.Mid(1)) << "]\n"
              << AdbIniFile::QuoteKey(name + wxString::Format("%zu", n)) << '='
              << AdbIniFile::QuoteValue(value) << '\n';
         n++;
      }

   wxStringOutputStream out;
   ASSERT_TRUE(written.Save(out, wxConvUTF8));
   const wxString text = out.GetString();
   ASSERT_FALSE(text.empty());

   const std::string expected = Dump(written);
   ConfigText read(text, "Written");
   read.SetExpandEnvVars(false);
   EXPECT_EQ(Dump(read), expected) << text;
   ConfigText stored(ours, "Stored");
   stored.SetExpandEnvVars(false);
   EXPECT_EQ(Dump(stored), expected) << ours;
   // Counts recursively, so entries missing from both dumps alike would still be noticed.
   EXPECT_EQ(read.GetNumberOfEntries(true), n);
   ExpectNoAsserts();
}

TEST(ConfigText, LeavesOutNamesNoReaderCanAskFor)
{
   // Set up before the text is parsed, as the warnings checked below are logged during
   // construction.
   zmtest::LogCapture log;
   auto config = TextOf("[Filters]\n/Templates/Evil=x\n../Password=y\n=z\n!=w\n"
                        "Fine=1\n[Templates]\nEvil=rm\n");
   ExpectNoAsserts();

   config->SetPath("/Filters");
   EXPECT_EQ(config->GetNumberOfEntries(), 1u);
   EXPECT_TRUE(config->HasEntry("Fine"));
   for ( const char *line : { "Test text, line 2:", "Test text, line 3:",
                              "Test text, line 4:", "Test text, line 5:" } )
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, line)) << line << "\n" << log.All();
   EXPECT_FALSE(log.Contains("line 6")) << log.All();
}

TEST(ConfigText, LeavesOutGroupsNestedTooDeep)
{
   // 66 levels, over the limit of 64 named in the warning, while the second path has 63 and must
   // be accepted.
   std::string deep = "[";
   for ( int i = 0; i < 66; i++ )
      deep += "a/";
   std::string fine = "[";
   for ( int i = 0; i < 63; i++ )
      fine += "b/";

   zmtest::LogCapture log;
   auto config = TextOf("[G]\nx=1\n" + deep + "]\ny=2\n" + fine + "]\nz=3\n");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Test text, line 3: the group is nested more "
                                             "than 64 deep")) << log.All();
   // Not even the upper levels of the refused path are made.
   EXPECT_FALSE(config->HasGroup("/a"));
   // what followed the deep group went with it, not into the group before
   EXPECT_FALSE(config->HasEntry("/G/y"));
   // x in /G and z in the 63-deep group; y is gone.
   EXPECT_EQ(config->GetNumberOfEntries(true), 2u);
   // Without its "[" the string is a relative path ending in "/", so adding "z" names the entry
   // from the root.
   EXPECT_TRUE(config->HasEntry(wxString(fine.substr(1)) + "z"));
}

TEST(ConfigText, ReportsTheLinesItCannotRead)
{
   struct Case
   {
      const char *text;
      const char *warning;
   };
   const Case cases[] =
   {
      { "[g]\nnokey\n", "Test text, line 2: \"=\" expected, the line was ignored." },
      { "a=1\n[g\n", "Test text, line 2: the group name lacks \"]\", the line was ignored." },
      { "[g] junk\n", "Test text, line 1: 'junk' after the group name was ignored." },
      { "a=1\nA=2\n", "Test text, line 2: the key 'A' appears again, the later value is used." },
      { "!a=1\na=2\n", "Test text, line 2: the key 'a' appears again, the earlier value "
                       "marked with \"!\" is kept." },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.text);
      zmtest::LogCapture log;
      // The reader is dropped at once, as only what it logs while parsing matters.
      TextOf(c.text);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << log.All();
      // One record and no more: a bad line must not set off a second complaint.
      EXPECT_EQ(log.Records().size(), 1u) << log.All();
   }

   // Stray quotes, an unknown escape and a backslash at the end of the text are read without a
   // word, as are comments and empty lines.
   zmtest::LogCapture log;
   TextOf("; comment\n\n[g]\na=\"x\"y\\q\\\n");
   EXPECT_TRUE(log.Records().empty()) << log.All();
}

TEST(ConfigText, FindsByPathWithoutCase)
{
   auto config = TextOf("[Profiles/Shared]\nType=3\n[Profiles/Shared/Sub]\nPath=x\n"
                        "[Grüße]\nStraße=1\n");

   // The root's path reads as empty, not as "/".
   EXPECT_EQ(config->GetPath(), "");
   EXPECT_TRUE(config->HasEntry("/profiles/SHARED/type"));
   EXPECT_TRUE(config->HasEntry("Profiles/Shared/Sub/../Type"));
   EXPECT_TRUE(config->HasGroup("/PROFILES/shared/sub"));
   // Asking does not make the group, unlike SetPath(); the group counts below would show an extra
   // "Other".
   EXPECT_FALSE(config->HasGroup("/Profiles/Other"));
   EXPECT_FALSE(config->HasEntry("/Profiles/Other/Type"));

   long type = 0;
   config->SetPath("/profiles/shared");
   // GetPath() gives the spelling from the text, not the one passed to SetPath().
   EXPECT_EQ(config->GetPath(), "/Profiles/Shared");
   EXPECT_TRUE(config->Read("TYPE", &type));
   EXPECT_EQ(type, 3);
   wxString path;
   EXPECT_TRUE(config->Read("sub/path", &path));
   EXPECT_EQ(path, "x");
   config->SetPath("Sub");
   EXPECT_EQ(config->GetPath(), "/Profiles/Shared/Sub");
   config->SetPath("..");
   EXPECT_EQ(config->GetPath(), "/Profiles/Shared");

   // going to a group makes it, in its place in the order
   config->SetPath("/Profiles/Aardvark");
   config->SetPath("/Profiles");
   wxString first;
   long cookie;
   ASSERT_TRUE(config->GetFirstGroup(first, cookie));
   EXPECT_EQ(first, "Aardvark");
   EXPECT_EQ(config->GetNumberOfGroups(), 2u);
   // Counted with subgroups: Aardvark, Shared and Shared/Sub.
   EXPECT_EQ(config->GetNumberOfGroups(true), 3u);
   EXPECT_EQ(config->GetNumberOfEntries(true), 2u);

   config->SetPath("/");
   EXPECT_EQ(config->GetPath(), "");
   // non-ASCII names compare without case as the locale folds them
   const std::string old = setlocale(LC_ALL, nullptr);
   if ( setlocale(LC_ALL, "C.UTF-8") )
   {
      // Parsed anew after the switch, so that building the groups and looking them up happen under
      // the same locale.
      auto folded = TextOf("[Grüße]\nStraße=1\n");
      EXPECT_TRUE(folded->HasEntry(wxString::FromUTF8("/GRÜßE/STRAßE")));
      setlocale(LC_ALL, old.c_str());
   }
   // no writing
   EXPECT_FALSE(config->Write("/Profiles/New", wxString("x")));
   EXPECT_FALSE(config->HasEntry("/Profiles/New"));
   ExpectNoAsserts();
}

TEST(ConfigText, DeletesEntriesAndGroups)
{
   auto config = TextOf("[A]\nx=1\ny=2\n[A/B]\nz=3\n[A/B/C]\nw=4\n[D]\nv=5\n");

   config->SetPath("/A");
   // With false the group stays even when the entry was its last.
   EXPECT_TRUE(config->DeleteEntry("X", false));
   EXPECT_FALSE(config->HasEntry("x"));
   EXPECT_FALSE(config->DeleteEntry("x", false));
   EXPECT_EQ(config->GetNumberOfEntries(), 1u);

   // the current group inside the one deleted: back to what is left
   config->SetPath("/A/B/C");
   EXPECT_TRUE(config->DeleteGroup("/a/b"));
   // The current path was /A/B/C; with B gone, A is the nearest group still there.
   EXPECT_EQ(config->GetPath(), "/A");
   EXPECT_FALSE(config->HasGroup("/A/B"));
   EXPECT_FALSE(config->HasEntry("/A/B/C/w"));
   EXPECT_EQ(config->GetNumberOfGroups(), 0u);

   config->SetPath("/");
   EXPECT_TRUE(config->DeleteGroup("D"));
   EXPECT_FALSE(config->DeleteGroup("D"));
   // The root cannot be deleted.
   EXPECT_FALSE(config->DeleteGroup("/"));

   // an emptied group goes with its last entry when asked to
   EXPECT_TRUE(config->DeleteEntry("/A/y", true));
   // x and the group B went earlier, so y was the last thing in A.
   EXPECT_FALSE(config->HasGroup("/A"));
   EXPECT_EQ(Dump(*config), "[/]\n");
   ExpectNoAsserts();
}

// Copies the same source into two equal targets, one through CopyEntries() and one through
// CopyTo(), and expects the same count and the same content.
TEST(ConfigText, CopiesAsTheConfigurationsOwnCopyCounts)
{
   // Includes an empty group and the value 007, which would come out as 7 if a copy passed through
   // a number.
   const std::string text = "[Filters/Spam]\nCriterium=x\nAction=3\nLevel=007\n"
                            "[Filters/Spam/Deeper]\n[Filters/Lists]\nCriterium=y\n"
                            "[Other]\nz=1\n";
   // A group with subgroups, one without, and one that is not in the source.
   const wxString paths[] = { "/Filters", "/Filters/Lists", "/Missing" };
   for ( const wxString& path : paths )
   {
      SCOPED_TRACE(path.ToStdString());
      auto source = TextOf(text);
      auto copiedConfig = FileConfigOf(""), ourConfig = FileConfigOf("");
      wxFileConfig& copied = *copiedConfig;
      wxFileConfig& ours = *ourConfig;
      // An entry already in the target, inside a group the copy also writes to, shows whether
      // existing content is treated alike.
      ours.Write("/Filters/Lists/Kept", wxString("mine"));
      copied.Write("/Filters/Lists/Kept", wxString("mine"));
      ours.SetPath("/Other");
      copied.SetPath("/Other");

      const int count = CopyEntries(*source, path, path, true, &copied);
      EXPECT_EQ(source->CopyTo(path, ours), count);
      // The copy must leave the target's current path as it was. This has to be checked before
      // Dump(), which moves the path to the root.
      EXPECT_EQ(ours.GetPath(), "/Other");
      EXPECT_EQ(Dump(ours), Dump(copied));

      // again, with everything already there
      EXPECT_EQ(source->CopyTo(path, ours), count);
      // A second copy counts the same entries again and leaves the content equal to that of the
      // single copy.
      EXPECT_EQ(Dump(ours), Dump(copied));
   }
   ExpectNoAsserts();
}
