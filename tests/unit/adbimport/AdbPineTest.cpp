// PINE address books: entries with continuation lines, mailing lists as
// groups, what malformed lines say, and when a file counts as PINE's.
#include "adb/AdbImport.h"
#include "modules/adb/AdbPine.h"

#include "../adb/AdbTestUtil.h"
#include "ScriptedImporter.h"

using namespace adbtest;
using zmtest::LogCapture;

namespace
{

// Gives the path and not the contents: the importer opens the file itself, and the expected
// messages quote this same path.
std::string FixturePath(const std::string& name)
{
   return std::string(ZM_FIXTURES_DIR) + "/adb/" + name;
}

std::vector<wxString> Vec(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

// Keeps the order of logging and leaves out other levels, so comparing the result with a full list
// also proves that no further warning was given.
std::vector<wxString> Warnings(const LogCapture& log)
{
   std::vector<wxString> texts;
   for ( const auto& r : log.Records() )
      if ( r.level == wxLOG_Warning )
         texts.push_back(r.text);
   return texts;
}

class AdbPineTest : public AdbTest
{
protected:
   AdbPineTest() : m_importer(new AdbPineImporter) { }
   ~AdbPineTest() override { m_importer->DecRef(); }

   // The counter gives each call a new file, pine1, pine2 and so on, so one case never overwrites
   // the file of another.
   wxString Write(const std::string& bytes)
   {
      const std::string name = File(wxString::Format("pine%d", ++m_files).ToStdString());
      EXPECT_TRUE(zmtest::WriteFile(name, bytes));
      return name;
   }

   // A missing entry and an unset field both give an empty string. A test that expects ""
   // therefore also checks a non-empty field of the same entry, as with "bob", "mom" and "Ann Lee"
   // below.
   wxString Field(AdbEntryGroup *group, const wxString& name, int field)
   {
      ZObjectRC_obj<AdbEntry> entry(group->GetEntry(name));
      wxString value;
      if ( entry.Get() )
         entry->GetField(field, &value);
      return value;
   }

   AdbPineImporter *m_importer;
   int m_files = 0;
};

} // anonymous namespace

TEST_F(AdbPineTest, FixtureImportsToItsGoldenBookWithItsWarnings)
{
   const std::string file = FixturePath("pine.addressbook");
   LogCapture log;
   ASSERT_TRUE(AdbImportToNativeBook(file, "pine.adb")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported address book from file '" +
                              file + "' (format 'PINE address book')")) << log.All();

   // The common end of three of the warnings; each of them differs in its reason, position and
   // line number.
   const wxString in = " of the address book file '" + file + "'; the entry will be ignored.";
   // The complaint about the list text comes last because a list is split only when its entries
   // are asked for, after the whole file has been read. Its text lacks the closing parenthesis.
   EXPECT_EQ(Warnings(log), (std::vector<wxString>{
      "Unrecognized address book entry ' stray continuation'.",
      "TAB character expected at position 17 in line 7" + in,
      "Unexpected line end at position 12 in line 8" + in,
      "Unexpected line end at position 30 in line 10" + in,
      "Unterminated mailing address list at line 10 in the PINE address book file '" +
         file + "'.",
      "Invalid format for list of addresses of PINE mailing list entry: '(x@example.org,'.",
   })) << log.All();

   {
      // The inner block lets go of the book and its group before ReleaseAll, so that the test
      // holds no reference to them when the file on disk is compared.
      ZObjectRC_obj<AdbBook> book(Open("pine.adb"));
      wxArrayString names;
      book->GetEntryNames(names);
      EXPECT_EQ(Vec(names), (std::vector<wxString>{ "bob", "ann", "long", "carl", "dave" }));
      EXPECT_EQ(Field(book.Get(), "bob", AdbField_FullName), "Bob Smith");
      EXPECT_EQ(Field(book.Get(), "bob", AdbField_Comments), "");
      EXPECT_EQ(Field(book.Get(), "ann", AdbField_Comments), "met at work");
      // the address came on the continuation line, the comment after the folder
      EXPECT_EQ(Field(book.Get(), "long", AdbField_EMail), "long@example.org");
      EXPECT_EQ(Field(book.Get(), "long", AdbField_Comments), "comment here");
      EXPECT_EQ(Field(book.Get(), "carl", AdbField_EMail), "carl@example.net");

      book->GetGroupNames(names);
      // The unterminated list still becomes a group, even though its text could not be split into
      // addresses.
      EXPECT_EQ(Vec(names), (std::vector<wxString>{ "friends", "unterminated" }));
      ZObjectRC_obj<AdbEntryGroup> friends(book->GetGroup("friends"));
      friends->GetEntryNames(names);
      EXPECT_EQ(Vec(names), (std::vector<wxString>{ "a", "Ann Lee", " carl" }));
      EXPECT_EQ(Field(friends.Get(), "Ann Lee", AdbField_EMail), "ann@example.org");
      EXPECT_EQ(Field(friends.Get(), "a", AdbField_EMail), "a@example.org");
      // The name written in a list serves as the nickname of the entry and is not repeated as its
      // full name.
      EXPECT_EQ(Field(friends.Get(), "Ann Lee", AdbField_FullName), "");
   }
   AdbManager::ReleaseAll();
   // Compares the whole saved book, so fields that are not checked one by one above are covered
   // too.
   EXPECT_EQ(zmtest::ReadFile(File("pine.adb")), zmtest::ReadFile(FixturePath("pine.adb")));
}

TEST_F(AdbPineTest, HalfOfTheFirstTenEntriesMustParse)
{
   // The good line has the three fields nickname, name and address; the bad one has no TAB at all.
   const std::string good = "n\tName\tn@example.org\n", bad = "n only\n";
   // Exactly half is enough: 5 of 10 passes and 4 of 10 does not. Shorter files are judged by what
   // they have, so 1 of 1 passes, while a file without entries is not recognised.
   const struct
   {
      int good, bad;
      bool recognised;
   } cases[] =
   {
      { 4, 6, false }, { 5, 5, true }, { 1, 0, true }, { 0, 1, false }, { 0, 0, false },
      // only the first ten count
      { 4, 10, false },
   };
   for ( const auto& c : cases )
   {
      std::string text;
      for ( int n = 0; n < c.good; n++ )
         text += good;
      for ( int n = 0; n < c.bad; n++ )
         text += bad;
      if ( c.good == 4 && c.bad == 10 )
         text = good + bad + good + bad + good + bad + good + bad + bad + bad + good + good;
      // A new importer for each case, so that nothing read from the previous file can influence
      // the answer.
      AdbPineImporter *importer = new AdbPineImporter;
      LogCapture log;
      EXPECT_EQ(importer->CanImport(Write(text)), c.recognised) << c.good << "/" << c.bad;
      // Probing a file must stay silent, bad lines included: the warnings belong to a real import.
      EXPECT_TRUE(log.Records().empty()) << log.All();
      importer->DecRef();
   }
}

TEST_F(AdbPineTest, ListsAreReachedByTheirPath)
{
   ASSERT_TRUE(m_importer->StartImport(Write(
      "friends\tF\t(Ann Lee <ann@x.org>, Bob <bob@y.org>,,<c@z.org>)\n"
      "friends\tSecond\t(d@w.org)\n"
      "odd\tO\t(Eve <eve@x.org)\n")));
   wxArrayString names;
   // The empty path stands for the top level. Both lists called "friends" are reported, so names
   // are not merged.
   EXPECT_EQ(m_importer->GetGroupNames("", names), 3u);
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "friends", "friends", "odd" }));
   // A list holds addresses and no further lists.
   EXPECT_EQ(m_importer->GetGroupNames("/friends", names), 0u);

   // the first of two lists of one name; a leading space stays on both halves,
   // an empty item is dropped and a bare "<c@z.org>" loses its brackets
   EXPECT_EQ(m_importer->GetEntryNames("/friends", names), 3u);
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "Ann Lee", " Bob", "c" }));
   wxArrayString addresses;
   AdbPineImporter::SplitMailingListAddresses(m_importer->GetListText("/friends"),
                                              &names, &addresses);
   EXPECT_EQ(Vec(addresses), (std::vector<wxString>{ "ann@x.org", "bob@y.org", "c@z.org" }));
   // The leading slash may be missing and a trailing one is ignored, but a path below a list finds
   // nothing, and letter case counts.
   EXPECT_EQ(m_importer->GetEntryNames("friends/", names), 3u);
   EXPECT_EQ(m_importer->GetEntryNames("/friends/more", names), 0u);
   EXPECT_EQ(m_importer->GetEntryNames("/Friends", names), 0u);

   // Capturing starts after StartImport, so the warning found below must come from splitting the
   // list. The address without its bracket is reported, yet the item still counts.
   LogCapture log;
   EXPECT_EQ(m_importer->GetEntryNames("/odd", names), 1u);
   EXPECT_EQ(Vec(names), std::vector<wxString>{ "Eve" });
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "No matching '>' in the address 'Eve <eve@x.org'."))
      << log.All();
}

TEST_F(AdbPineTest, MalformedListTextsHaveNoItems)
{
   // Both parentheses are required. A single bare address is not taken as a list of one, and the
   // empty text is refused with a warning as well.
   for ( const char *text : { "", "a@x.org", "(a@x.org", "a@x.org)" } )
   {
      LogCapture log;
      wxArrayString names;
      EXPECT_EQ(AdbPineImporter::SplitMailingListAddresses(text, &names), 0u) << text;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, wxString::Format(
         "Invalid format for list of addresses of PINE mailing list entry: '%s'.", text)))
         << log.All();
   }
}

// The fields of Pine's format: nickname, full name, address or list, fcc and
// comment, TAB-separated, with continuation lines.
TEST_F(AdbPineTest, EveryFieldOfTheFormatIsKeptOrNamedAsNotKept)
{
   const std::string file = FixturePath("pine-format.addressbook");
   LogCapture log;
   ASSERT_TRUE(AdbImportToNativeBook(file, "format.adb")) << log.All();
   // a list is a group: its full name, folder and comment have no place
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "(format 'PINE address book'): 4 entries, "
                              "1 group; not kept: comment of a list (1), "
                              "file-copy folder (2), full name of a list (1)")) << log.All();

   ZObjectRC_obj<AdbBook> book(Open("format.adb"));
   // "Doe, John" has to arrive as written: the comma neither splits the full name nor swaps its
   // halves.
   const struct
   {
      const char *name;
      int field;
      const char *value;
   } cases[] =
   {
      { "jdoe", AdbField_FullName, "Doe, John" },
      { "jdoe", AdbField_EMail, "jdoe@example.com" },
      { "jdoe", AdbField_Comments, "Met at the conference" },
      { "mom", AdbField_FullName, "Mother" },
      { "mom", AdbField_EMail, "mom@example.net" },
      { "mom", AdbField_Comments, "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(Field(book.Get(), c.name, c.field), c.value) << c.name << " " << c.field;
   ZObjectRC_obj<AdbEntryGroup> team(book->GetGroup("team"));
   ASSERT_TRUE(team.Get());
   wxArrayString names;
   team->GetEntryNames(names);
   // Stops the test before the two index accesses. The members are looked up by whatever names the
   // import gave them, so this test pins their addresses and order but not their nicknames.
   ASSERT_EQ(names.size(), 2u);
   EXPECT_EQ(Field(team.Get(), names[0], AdbField_EMail), "jdoe@example.com");
   EXPECT_EQ(Field(team.Get(), names[1], AdbField_EMail), "ann@example.com");
}
