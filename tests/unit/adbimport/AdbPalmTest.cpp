// PalmOS export: the columns of an entry, the labels, the choice of the
// address, the escaping, the two options and a failed write.
#include "modules/adb/AdbPalm.h"

#include "../adb/AdbTestUtil.h"
#include "ZFile.h"

#include <regex>

#include <unistd.h>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{

// Returns the expected bytes as one string, so an export is compared exactly, line ends included.
std::string Fixture(const std::string& name)
{
   return zmtest::ReadFile(std::string(ZM_FIXTURES_DIR) + "/adb/" + name);
}

// the values of one line, labels dropped; empty when the line is not a run
// of quoted columns each followed by a comma, the last one "0" without
std::vector<std::string> Columns(const std::string& line)
{
   static const std::regex column(R"re(^(?:"[^"]*";)?"((?:\\"|[^"])*)",)re");
   std::vector<std::string> values;
   std::smatch m;
   std::string rest = line;
   while ( std::regex_search(rest, m, column) )
   {
      // The value has to be copied out before rest is replaced, because the match refers to
      // positions inside rest.
      values.push_back(m[1]);
      rest = m.suffix();
   }
   // The last column has no comma after it, so the loop stops there with exactly "0" left over.
   // Any other remainder means broken quoting, and the empty result then fails the callers' check
   // for 21 columns.
   if ( rest != "\"0\"" )
      return { };
   values.push_back("0");
   return values;
}

// Splits at line feeds and drops them. After the loop start is one past the last line feed, which
// equals the size only when the text ends with one; empty text passes too and gives no lines. An
// unfinished tail is reported and not returned.
std::vector<std::string> Lines(const std::string& text)
{
   std::vector<std::string> lines;
   size_t start = 0;
   for ( size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1 )
      lines.push_back(text.substr(start, end - start));
   EXPECT_EQ(start, text.size()) << "the last line has no line end";
   return lines;
}

// an entry of no book: one of a book always has its nickname
class FreeEntry : public AdbEntryStoredInMemory
{
public:
   AdbEntryGroup *GetGroup() const override { return nullptr; }
};

class AdbPalmTest : public AdbTest
{
protected:
   // The exporter is reference-counted: the fixture holds the reference that comes with new and
   // releases it with DecRef in the destructor, not with delete.
   AdbPalmTest() : m_exporter(new AdbPalmExporter) { }
   ~AdbPalmTest() override { m_exporter->DecRef(); }

   // entries for every rule of the line, one of them in a subgroup
   AdbBook *MakeBook()
   {
      // The reference from Open passes to the caller, and each test puts it into a ZObjectRC_obj
      // at once.
      AdbBook *book = Open("palm.adb");
      // Has to live until the loop below is done, since the table holds a plain pointer to the
      // group.
      ZObjectRC_obj<AdbEntryGroup> work(book->CreateGroup("Work"));
      // Each entry sets up one situation: "annsmith" has a full name but no separate parts, "both"
      // has complete home and office addresses to choose from, "box" has a post office box and no
      // street, "phones" fills four numbers, and "quoted" has quotes in every field. The expected
      // result is in palm-export.txt, so the table and that file have to be changed together.
      const struct
      {
         AdbEntryGroup *group;
         const char *name;
         std::vector<std::pair<int, wxString>> fields;
      } entries[] =
      {
         { work.Get(), "ann", { { AdbField_FamilyName, "Smith" }, { AdbField_FirstName, "Ann" },
                                { AdbField_EMail, "ann@example.org" } } },
         { book, "annsmith", { { AdbField_FullName, "Ann Smith" } } },
         { book, "both", { { AdbField_FamilyName, "Home" }, { AdbField_Prefix, "Dr" },
                           { AdbField_Title, "Prof" },
                           { AdbField_H_Street, "Main Street" }, { AdbField_H_StreetNo, "5" },
                           { AdbField_H_City, "Hometown" }, { AdbField_H_Postcode, "H1" },
                           { AdbField_O_Street, "Office Road" }, { AdbField_O_StreetNo, "9" },
                           { AdbField_O_City, "Officeville" }, { AdbField_O_Locality, "OR" },
                           { AdbField_O_Postcode, "O9" }, { AdbField_O_Country, "Ocean" } } },
         { book, "box", { { AdbField_FamilyName, "Box" }, { AdbField_O_POBox, "PO 12" },
                          { AdbField_O_City, "Boxton" }, { AdbField_O_Country, "Land" } } },
         { book, "phones", { { AdbField_FamilyName, "Caller" }, { AdbField_H_Phone, "1" },
                             { AdbField_H_Fax, "2" }, { AdbField_O_Phone, "3" },
                             { AdbField_O_Fax, "4" }, { AdbField_Birthday, "1975-03-02" },
                             { AdbField_HomePage, "http://example.org/" },
                             { AdbField_ICQ, "12345" } } },
         { book, "quoted", { { AdbField_FullName, "Joe \"JJ\" Jones" },
                             { AdbField_Organization, "The \"Firm\"" },
                             { AdbField_O_Street, "1 \"A\" Road" },
                             { AdbField_O_City, "Town" }, { AdbField_H_Phone, "555 \"1\"" },
                             { AdbField_Comments, "say \"hi\"" } } },
      };
      for ( const auto& e : entries )
      {
         ZObjectRC_obj<AdbEntry> entry(e.group->CreateEntry(e.name));
         SetFields(entry.Get(), e.fields);
      }
      return book;
   }

   // Runs a complete export and returns the bytes of the file. Every call writes the same out.txt,
   // so the text has to be taken from the return value before the next call replaces it.
   std::string Export(AdbEntryGroup *group, bool includeEmpty, bool includeComments)
   {
      AdbPalmExportOptions options;
      options.filename = File("out.txt");
      options.category = "Unfiled";
      options.includeEmpty = includeEmpty;
      options.includeComments = includeComments;
      LogCapture log;
      EXPECT_TRUE(m_exporter->ExportToFile(*group, options)) << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully exported address book data to "
                                 "file '" + options.filename + "'")) << log.All();
      return zmtest::ReadFile(options.filename.ToStdString());
   }

   AdbPalmExporter *m_exporter;
};

} // anonymous namespace

// The comparison with the fixture pins the exact bytes; the column count then checks the form of
// each line by itself: 20 values followed by commas and the closing "0" make 21.
TEST_F(AdbPalmTest, EntriesBecomeLinesOfTheHandheldsColumns)
{
   ZObjectRC_obj<AdbBook> book(MakeBook());
   const std::string text = Export(book.Get(), false, true);
   EXPECT_EQ(text, Fixture("palm-export.txt"));
   for ( const std::string& line : Lines(text) )
      EXPECT_EQ(Columns(line).size(), 21u) << line;

   ZObjectRC_obj<AdbEntry> ann(book->GetEntry("annsmith"));
   // Exporting a single entry is refused, and the refusal must not leave a file behind. Nothing
   // else in this test uses the name one.txt, so access failing shows that none was created.
   EXPECT_FALSE(m_exporter->ExportEntry(*ann.Get(), File("one.txt")));
   EXPECT_EQ(access(File("one.txt").c_str(), F_OK), -1);
}

TEST_F(AdbPalmTest, TheOptionsAddNamelessEntriesAndDropComments)
{
   ZObjectRC_obj<AdbBook> book(MakeBook());
   FreeEntry *nameless = new FreeEntry;
   SetFields(nameless, { { AdbField_EMail, "who@example.org" },
                         { AdbField_Comments, "no \"name\"" } });
   // Makes sure that no family name was derived from elsewhere; otherwise the entry would not
   // exercise the rule for nameless ones.
   ASSERT_EQ(nameless->GetFieldValue(AdbField_FamilyName), "");
   // With includeEmpty off the nameless entry gives an empty line, yet the call still returns
   // true: skipping is not a failure. Without comments the 20th column becomes "" but stays in
   // place, so the count remains 21.
   const struct
   {
      bool includeEmpty, includeComments;
      const char *nameless;    // its line
      const char *comment;     // the 20th column of the book's "quoted"
   } cases[] =
   {
      { false, true, "", "say \\\"hi\\\"" },
      { true, true,
        R"("","","","","","E-mail";"who@example.org","","","","","","","","","","","","","","no \"name\"","0")" "\n",
        "say \\\"hi\\\"" },
      { true, false,
        R"("","","","","","E-mail";"who@example.org","","","","","","","","","","","","","","","0")" "\n",
        "" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << c.includeEmpty << c.includeComments);
      AdbPalmExportOptions options;
      options.includeEmpty = c.includeEmpty;
      options.includeComments = c.includeComments;
      std::string line;
      // Called directly because this entry belongs to no group and so cannot be reached by
      // exporting the book.
      EXPECT_TRUE(AdbPalmExporter::DoExportEntry(*nameless, line, options));
      EXPECT_EQ(line, c.nameless);

      const std::vector<std::string> lines = Lines(Export(book.Get(), c.includeEmpty,
                                                         c.includeComments));
      // Comparing at position 0 means "starts with". The entry "quoted" was given just the full
      // name Joe "JJ" Jones, so its line is recognised by the last word, which the exporter puts
      // into the first column.
      const auto quoted = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
         return l.rfind("\"Jones\"", 0) == 0;
      });
      ASSERT_NE(quoted, lines.end());
      const std::vector<std::string> columns = Columns(*quoted);
      // Has to stop the test on a mismatch, as a malformed line gives an empty vector and index 19
      // would then be out of range.
      ASSERT_EQ(columns.size(), 21u) << *quoted;
      EXPECT_EQ(columns[19], c.comment);
   }
   nameless->DecRef();
}

TEST_F(AdbPalmTest, AFailedWriteKeepsTheEarlierFile)
{
   ZObjectRC_obj<AdbBook> book(MakeBook());
   AdbPalmExportOptions options;
   options.filename = File("out.txt");
   options.category = "Unfiled";
   ASSERT_TRUE(zmtest::WriteFile(options.filename.ToStdString(), "the earlier export\n"));
   // The hook deletes the temporary file whose path it is handed, which makes the write fail at a
   // point where the new data had already gone to that file and not to out.txt.
   const ZAtomicWriteHook old = ZSetAtomicWriteHook([](const char *temp) { unlink(temp); });
   LogCapture log;
   EXPECT_FALSE(m_exporter->ExportToFile(*book.Get(), options));
   // The hook is put back straight after the export. The check before it is an expectation, which
   // does not leave the test, so this line runs even when that check fails.
   ZSetAtomicWriteHook(old);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Export failed.")) << log.All();
   EXPECT_EQ(zmtest::ReadFile(options.filename.ToStdString()), "the earlier export\n");
}
