// The native address book file: its format, what a damaged file still gives,
// saves that never damage the old file, and names that stay names.
#include "AdbTestUtil.h"

#include "adb/AdbFileFormat.h"
#include "adb/AdbIniFile.h"

#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

using namespace adbtest;
using zmtest::LogCapture;
using zmtest::ReadFile;
using zmtest::WriteFile;

namespace
{
// as the toolkit's file configuration class writes it: its own backslash
// doubling on top of the entry format's "\:" and "\n"
const char GoldenBook[] =
   "# kept as it is\n"
   "[ADB_Header]\n"
   "Name=Golden book\n"
   "Description=Friends\n"
   "[ADB_Entries]\n"
   "ab=A\\\\:B:Ann:Bee:::::Line one\\\\nC\\\\:\\\\\\\\new folder:ab@example.test::::"
      "\"Doe\\\\, J\" <j@example.test>,k@example.test\n"
   "bob=Bob Smith::::::::bob@example.test\n"
   "[ADB_Entries/work]\n"
   "carol\\ jones=Carol Jones::::::::carol@example.test\n";

// Reads the fields by number, so that the result can be indexed with the AdbField_ constants. The
// additional addresses have to be fetched with GetEMail() when they are wanted one by one.
std::vector<wxString> Fields(AdbEntry *entry)
{
   std::vector<wxString> fields;
   for ( size_t n = 0; n < AdbField_Max; n++ )
   {
      wxString v;
      entry->GetFieldInternal(n, &v);
      fields.push_back(v);
   }
   return fields;
}

// Names starting with "." are left out, which covers "." and ".." but would also miss a hidden
// file. A directory that can't be opened counts as 0.
size_t FilesIn(const std::string& dir)
{
   size_t count = 0;
   if ( DIR *d = opendir(dir.c_str()) )
   {
      while ( dirent *e = readdir(d) )
         count += e->d_name[0] != '.';
      closedir(d);
   }
   return count;
}
} // namespace

class AdbFileTest : public AdbTest { };

// Loading has to undo two layers of escapes and saving has to put both back. In the file the name
// is A\\:B, the file layer makes A\:B of it, and the entry format then gives A:B.
TEST_F(AdbFileTest, GoldenBookLoadsFieldByFieldAndSavesToTheSameBytes)
{
   ASSERT_TRUE(WriteFile(File("golden.adb"), GoldenBook));
   {
      ZObjectRC_obj<AdbBook> book(Open("golden.adb"));
      ASSERT_TRUE(book);
      EXPECT_EQ(book->GetName(), "Golden book");
      EXPECT_EQ(book->GetDescription(), "Friends");
      // The count goes down into the groups: ab and bob at the top and carol in "work" make 3.
      EXPECT_EQ(book->GetNumberOfEntries(), 3u);

      ZObjectRC_obj<AdbEntry> ab(book->GetEntry("ab"));
      ASSERT_TRUE(ab);
      const std::vector<wxString> f = Fields(ab.Get());
      EXPECT_EQ(f[AdbField_NickName], "ab");
      EXPECT_EQ(f[AdbField_FullName], "A:B");
      EXPECT_EQ(f[AdbField_FirstName], "Ann");
      EXPECT_EQ(f[AdbField_FamilyName], "Bee");
      // The file has C\\:\\\\new folder here, which becomes C\:\\new folder and then C:\new
      // folder. Undone in the wrong order or just once, the "\n" of "\new" could turn into a line
      // break.
      EXPECT_EQ(f[AdbField_Comments], "Line one\nC:\\new folder");
      EXPECT_EQ(f[AdbField_EMail], "ab@example.test");
      ASSERT_EQ(ab->GetEMailCount(), 2u);
      wxString a;
      ab->GetEMail(0, &a);
      // The comma within the quoted name is escaped in the file, and only the bare comma after the
      // address splits the list. That is why there are 2 addresses and not 3.
      EXPECT_EQ(a, "\"Doe, J\" <j@example.test>");
      ab->GetEMail(1, &a);
      EXPECT_EQ(a, "k@example.test");
      // Reading the fields and the address list must not mark the entry as changed.
      EXPECT_FALSE(ab->IsDirty());

      ZObjectRC_obj<AdbEntryGroup> work(book->GetGroup("work"));
      ASSERT_TRUE(work);
      wxArrayString names;
      work->GetEntryNames(names);
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0], "carol jones");

      // rewritten although nothing changed
      book->SetName("Golden book");
      EXPECT_TRUE(book->Flush());
   }
   // The block above has let go of the book and its entries, and now the manager does too, before
   // the file is compared.
   AdbManager::ReleaseAll();
   EXPECT_EQ(ReadFile(File("golden.adb")), GoldenBook);
}

// The opposite direction to the golden book: the same contents set through the interface must give
// the same text. The entries are created in the order of the golden file because the comparison is
// byte for byte.
TEST_F(AdbFileTest, EntryWrittenFromItsFieldsGivesTheGoldenValue)
{
   {
      ZObjectRC_obj<AdbBook> book(Open("new.adb"));
      ASSERT_TRUE(book);
      book->SetName("Golden book");
      book->SetDescription("Friends");
      ZObjectRC_obj<AdbEntry> ab(book->CreateEntry("ab"));
      ASSERT_TRUE(ab);
      SetFields(ab.Get(), { { AdbField_FullName, "A:B" }, { AdbField_FirstName, "Ann" },
                            { AdbField_FamilyName, "Bee" },
                            { AdbField_Comments, "Line one\nC:\\new folder" },
                            { AdbField_EMail, "ab@example.test" } });
      // These two go to the additional addresses and leave the main one alone. The comma in the
      // first has to be escaped by the book, as it is passed in plain.
      ab->AddEMail("\"Doe, J\" <j@example.test>");
      ab->AddEMail("k@example.test");
      ZObjectRC_obj<AdbEntry> bob(book->CreateEntry("bob"));
      SetFields(bob.Get(), { { AdbField_FullName, "Bob Smith" },
                             { AdbField_EMail, "bob@example.test" } });
      ZObjectRC_obj<AdbEntryGroup> work(book->CreateGroup("work"));
      ZObjectRC_obj<AdbEntry> carol(work->CreateEntry("carol jones"));
      SetFields(carol.Get(), { { AdbField_FullName, "Carol Jones" },
                               { AdbField_EMail, "carol@example.test" } });
   }
   // There is no Flush() in this test, so the file has to be written by the time everything is
   // released.
   AdbManager::ReleaseAll();
   const std::string golden = GoldenBook;
   // A new book has no comment line, so the golden text is compared from after its first line
   // break.
   EXPECT_EQ(ReadFile(File("new.adb")), golden.substr(golden.find('\n') + 1));

   // a new book is the user's alone
   struct stat st;
   ASSERT_EQ(stat(File("new.adb").c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AdbFileTest, FieldTextSurvivesTheRoundTrip)
{
   // a trailing backslash used to swallow the ":" after it and merge two fields
   const std::vector<wxString> fields = { "n", "ends in \\", "\\\\srv\\x", "a:b\nc", "",
                                          "", "", "", "", "e@example.test" };
   std::vector<wxString> back, emails;
   // The value does not contain the nickname. It is handed to the parser separately and comes back
   // as field 0, so the comparison covers it too.
   AdbParseEntryValue(AdbFormatEntryValue(fields, {}, false), "n", back, emails);
   // The parser can return more fields than the ten given here, and the extra ones are cut off
   // before comparing.
   back.resize(fields.size());
   EXPECT_EQ(back, fields);
}

TEST_F(AdbFileTest, AddressListsEndingInABackslashKeepTheFieldsAfterThem)
{
   // the list keeps its bare "\," form, but a bare backslash before the ":"
   // that ends the field, or before "n", ":" or "\", would read as an escape
   struct Case { const char *what; std::vector<wxString> emails; };
   const Case cases[] =
   {
      { "ends in a backslash", { "a@x.org\\" } },
      { "a lone backslash", { "\\" } },
      { "before a colon", { "a\\:b@x.org" } },
      { "before an n", { "a\\nb@x.org" } },
      { "two backslashes", { "a\\\\b@x.org" } },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      std::vector<wxString> fields(AdbField_Max);
      fields[0] = "n";
      fields[1] = "Full Name";
      // The very last field is filled because any separator lost before it would shift it to
      // another index.
      fields[AdbField_Max - 1] = "the last field";
      std::vector<wxString> back, emails;
      AdbParseEntryValue(AdbFormatEntryValue(fields, c.emails, true), "n", back, emails);
      ASSERT_EQ(back.size(), size_t(AdbField_Max));
      EXPECT_EQ(back[1], "Full Name");
      EXPECT_EQ(back[AdbField_Max - 1], "the last field");
   }

   // a comma in an address still takes the old form, byte for byte
   std::vector<wxString> fields(AdbField_OtherEMails + 1);
   fields[0] = "n";
   // The vector ends with the list of additional addresses, so the list is also the end of the
   // value and EndsWith() can see its exact form.
   EXPECT_TRUE(AdbFormatEntryValue(fields, { "a,b@x.org" }, true).EndsWith("a\\,b@x.org"));
}

// Each case holds one kind of damage and must still give the entry's field, with the one warning
// named in the table or, where that is null, with none.
TEST_F(AdbFileTest, DamagedFilesLoadWhatTheyCanAndWarn)
{
   // Makes "f1:f2:...:f39". The nickname is field 0 and not part of the value, so the text of each
   // field carries its own index and 39 of them make 40 fields.
   wxString forty;
   for ( int n = 1; n < 40; n++ )
      forty << (n > 1 ? ":" : "") << "f" << n;
   const std::string big(1 << 20, 'x');

   struct Case
   {
      const char *what;
      std::string file;
      const char *entry;
      int field;
      wxString expected;
      const char *warning;   // once
   };
   // After the header without "]" the group read before stays in force, which is why x is found at
   // the top level. The NUL case gives its length, 22, since a plain literal would end at the NUL.
   // A lone F6 byte is not valid UTF-8 and has to be read as Latin-1.
   const Case cases[] =
   {
      { "40 fields", "[ADB_Entries]\nx=" + std::string(forty.utf8_str()) + "\n", "x", 33,
        "f33", "Entry 'x' has too many fields, extra ones ignored." },
      { "trailing backslash", "[ADB_Entries]\nx=Name\\\\\n", "x", 1, "Name",
        "Trailing backslash discarded in entry 'x'." },
      { "unknown escape", "[ADB_Entries]\nx=Na\\\\xme\n", "x", 1, "Na\\xme", nullptr },
      { "group without ]", "[ADB_Entries]\n[ADB_Entries/broken\nx=Kept\n", "x", 1,
        "Kept", "lacks \"]\"" },
      { "key without =", "[ADB_Entries]\nlonely\nx=Kept\n", "x", 1, "Kept",
        "\"=\" expected" },
      { "NUL", std::string("[ADB_Entries]\nx=Ke\0pt\n", 22), "x", 1, "Kept",
        "NUL bytes" },
      { "Latin-1", "[ADB_Entries]\nx=J\xF6rg\n", "x", 1, wxString::FromUTF8("J\xC3\xB6rg"),
        nullptr },
      { "1 MB line", "[ADB_Entries]\nx=" + big + "\n", "x", 1, wxString(big), nullptr },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // Each round uses the same file name, so the book of the previous round must be gone before
      // the file is replaced, or its entries could be seen again.
      AdbManager::ReleaseAll();
      ASSERT_TRUE(WriteFile(File("damaged.adb"), c.file));
      LogCapture log;
      ZObjectRC_obj<AdbBook> book(Open("damaged.adb"));
      ASSERT_TRUE(book);
      ZObjectRC_obj<AdbEntry> entry(book->GetEntry(c.entry));
      ASSERT_TRUE(entry);
      wxString value;
      entry->GetFieldInternal(c.field, &value);
      EXPECT_EQ(value, c.expected);
      size_t warnings = 0;
      // Counting all warnings catches a second one as well, which ContainsAt() alone would let
      // pass.
      for ( const auto& r : log.Records() )
         warnings += r.level == wxLOG_Warning;
      if ( c.warning )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << log.All();
         EXPECT_EQ(warnings, 1u) << log.All();
      }
      else
         EXPECT_EQ(warnings, 0u) << log.All();
   }
}

// The first save may differ from the input, for example in odd line ends. It is the second save
// that must equal the first, so that a file does not drift with each load and save. All of it
// happens in memory, with the name given just as a label.
TEST_F(AdbFileTest, ASavedBookReadsBackToTheSameBytes)
{
   const std::string files[] =
   {
      "# note\r\r\r\n[ADB_Entries]\nx=Name\n",
      "[ADB_Entries]\n; note\r\r\nx=Name\r\r\n",
      "# a\rb\r\n\r\r\n[ADB_Entries]\nx=Name\n",
      // empty components of a group name: one slash was lost at each save
      "[//ADB_Entries/]\nx=Name\n[a///b]\ny=1\n",
      // a key that is a byte-order mark, saved first in the file
      "y\n\xEF\xBB\xBF=1\n[ADB_Entries]\nx=Name\n",
   };
   for ( const std::string& file : files )
   {
      SCOPED_TRACE(file);
      LogCapture log;
      AdbIniFile ini;
      ini.Parse(file, "stable.adb");
      const std::string once = ini.Serialise();
      AdbIniFile again;
      again.Parse(once, "stable.adb");
      EXPECT_EQ(again.Serialise(), once);
      wxString value;
      // Stable output alone could also be stable loss, so the entry must still be found. For
      // "[//ADB_Entries/]" this also means that the extra slashes don't make it another group.
      EXPECT_TRUE(again.Read("/ADB_Entries", "x", &value));
   }
}

TEST_F(AdbFileTest, FailedSaveKeepsTheOldFileAndTheChanges)
{
   ZObjectRC_obj<AdbBook> book(Open("keep.adb"));
   ASSERT_TRUE(book);
   {
      ZObjectRC_obj<AdbEntry> entry(book->CreateEntry("first"));
      entry->SetField(AdbField_EMail, "first@example.test");
   }
   // The first save must succeed to leave a good file on the disk, whose bytes are then the
   // measure for the failed one.
   ASSERT_TRUE(book->Flush());
   const std::string before = ReadFile(File("keep.adb"));
   ASSERT_FALSE(before.empty());

   {
      ZObjectRC_obj<AdbEntry> entry(book->CreateEntry("second"));
      // With 4096 characters more the new contents can't fit into the limit below, which leaves
      // only 100 bytes beyond the old size.
      entry->SetField(AdbField_Comments, std::string(4096, 'c'));
   }
   {
      LogCapture log;
      // The limit lasts until the end of this block, so the last Flush() runs without it.
      zmtest::FileSizeLimit limit(before.size() + 100);
      EXPECT_FALSE(book->Flush());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 wxString::Format("Couldn't create or write address book file '%s'.",
                                                  File("keep.adb"))))
         << log.All();
   }
   EXPECT_EQ(ReadFile(File("keep.adb")), before);
   EXPECT_EQ(FilesIn(m_dir.Path()), 1u) << "the temporary file stays behind";

   // The entry was not set again after the failure, so finding it in the file shows that the book
   // still held the change.
   ASSERT_TRUE(book->Flush());
   EXPECT_NE(ReadFile(File("keep.adb")).find("second="), std::string::npos);
}

// Names with slashes, dots or percent signs must each stay one component. Followed as a path, the
// first one would overwrite the book's name, and "a/b" would make a group "a".
TEST_F(AdbFileTest, NamesAreSingleKeyComponents)
{
   ZObjectRC_obj<AdbBook> book(Open("names.adb"));
   ASSERT_TRUE(book);
   book->SetName("Mine");
   for ( const char *name : { "../../ADB_Header/Name", "a/b", "50%", "%2F" } )
   {
      SCOPED_TRACE(name);
      ZObjectRC_obj<AdbEntry> entry(book->CreateEntry(name));
      ASSERT_TRUE(entry);
      entry->SetField(AdbField_EMail, "x@example.test");
   }
   EXPECT_EQ(book->GetName(), "Mine");
   wxArrayString names, groups;
   book->GetEntryNames(names);
   // The names come back in the order of creation. Passing 0 as the escape character keeps
   // wxSplit() from treating any character in them specially.
   EXPECT_EQ(names, wxArrayString(wxSplit("../../ADB_Header/Name|a/b|50%|%2F", '|', 0)));
   book->GetGroupNames(groups);
   EXPECT_TRUE(groups.empty());

   // The string is put together from parts because a plain literal would end at the NUL and leave
   // just "a", a valid name.
   const wxString nul(wxString("a") + wxUniChar(0) + "b");
   for ( const wxString& bad : { wxString("."), wxString(".."), wxString(), nul } )
   {
      LogCapture log;
      EXPECT_EQ(book->CreateEntry(bad), nullptr);
      EXPECT_EQ(book->CreateGroup(bad), nullptr);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "can't be the name")) << log.All();
   }

   // and they read back the same after a save
   ASSERT_TRUE(book->Flush());
   AdbManager::ReleaseAll();
   ZObjectRC_obj<AdbBook> again(Open("names.adb"));
   names.clear();
   again->GetEntryNames(names);
   // Without any name lost or merged there are still 4, so "%2F" has not become a slash on the way
   // through the file.
   EXPECT_EQ(names.size(), 4u);
   EXPECT_EQ(again->GetName(), "Mine");
   ZObjectRC_obj<AdbEntry> ab(again->GetEntry("a/b"));
   EXPECT_EQ(ab->GetFieldValue(AdbField_EMail), "x@example.test");
}

// A nickname already in use gives null and leaves the entry as it is, so a caller wanting the
// existing one has to use GetEntry().
TEST_F(AdbFileTest, CreateEntryNeverReplacesAnEntry)
{
   ZObjectRC_obj<AdbBook> book(Open("clash.adb"));
   {
      ZObjectRC_obj<AdbEntry> john(book->CreateEntry("John"));
      john->SetField(AdbField_FullName, "John Smith");
   }
   LogCapture log;
   EXPECT_EQ(book->CreateEntry("John"), nullptr);
   ZObjectRC_obj<AdbEntry> john(book->GetEntry("John"));
   EXPECT_EQ(john->GetFieldValue(AdbField_FullName), "John Smith");
}

TEST_F(AdbFileTest, ReadOnlyBooks)
{
   ASSERT_TRUE(WriteFile(File("ro.adb"), "[ADB_Header]\nName=RO\n"));
   ASSERT_EQ(chmod(File("ro.adb").c_str(), 0444), 0);
   ZObjectRC_obj<AdbBook> ro(Open("ro.adb"));
   ASSERT_TRUE(ro);
   EXPECT_TRUE(ro->IsReadOnly());   // for root too: no write bit is set
   // A file that does not exist still gives a book, and a writable one, since it can be created on
   // saving.
   ZObjectRC_obj<AdbBook> missing(Open("missing.adb"));
   ASSERT_TRUE(missing);
   EXPECT_FALSE(missing->IsReadOnly());
}

TEST_F(AdbFileTest, FileProviderRecognisesItsBooks)
{
   ZObjectRC_obj<AdbDataProvider> fc(AdbDataProvider::GetNativeProvider());
   ASSERT_TRUE(fc);
   struct Case { const char *file; bool open; };
   // The first line that is neither blank nor a comment decides, leading spaces aside. "[Other]"
   // therefore rules the file out although "[ADB_Header]" follows, and a file with comments only
   // is no book.
   const Case cases[] =
   {
      { "\n  \n# comment\n; other\n  [ADB_Header]\n", true },
      { "[ADB_Entries/x]\n", true },
      { "[Other]\n[ADB_Header]\n", false },
      { "# only comments\n", false },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.file);
      ASSERT_TRUE(WriteFile(File("t.adb"), c.file));
      EXPECT_EQ(fc->TestBookAccess("t.adb", AdbTest_Open), c.open);
   }
   EXPECT_FALSE(fc->TestBookAccess("none.adb", AdbTest_Open));
   // The same missing file fails the test for opening and passes the one for creating.
   EXPECT_TRUE(fc->TestBookAccess("none.adb", AdbTest_Create));
   EXPECT_EQ(access(File("none.adb").c_str(), F_OK), -1) << "the test leaves no file";
   EXPECT_EQ(AdbDataProvider::GetProviderByName("fcdataprovider"), nullptr);
}
