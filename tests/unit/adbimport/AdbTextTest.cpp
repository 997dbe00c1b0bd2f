// Delimited text: how the importer finds the delimiter, splits lines and maps
// columns, what it makes of malformed files, and the lines the exporter writes.
#include "adb/AdbImport.h"
#include "modules/adb/AdbText.h"

#include "../adb/AdbTestUtil.h"
#include "ScriptedImporter.h"
#include "ZFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{

// The whole file comes back as one string of bytes, so a comparison with it also covers line ends
// and the order of lines.
std::string Fixture(const std::string& name)
{
   return zmtest::ReadFile(std::string(ZM_FIXTURES_DIR) + "/adb/" + name);
}

// Turns the array into a type that EXPECT_EQ can compare with a braced list and print when they
// differ.
std::vector<wxString> Vec(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

std::string Repeat(const std::string& line, int n)
{
   std::string s;
   for ( int i = 0; i < n; i++ )
      s += line;
   return s;
}

// Each test gets its own importer and exporter. Both start with the one reference that new gives,
// and the destructor drops it with DecRef instead of delete.
class AdbTextTest : public AdbTest
{
protected:
   AdbTextTest() : m_importer(new AdbTextImporter), m_exporter(new AdbTextExporter) { }
   ~AdbTextTest() override
   {
      m_importer->DecRef();
      m_exporter->DecRef();
   }

   // a file of these bytes, a new name each time
   wxString Write(const std::string& bytes)
   {
      // The counter goes up before it is formatted, so the first file is in1.csv. A new name for
      // each call matters because an importer can answer for a file from what it read before, as
      // the test of CanImport called twice shows.
      const std::string name = File(wxString::Format("in%d.csv", ++m_files).ToStdString());
      EXPECT_TRUE(zmtest::WriteFile(name, bytes));
      return name;
   }

   // the fields of every line of the file, split as imported
   std::vector<std::vector<wxString>> Split(const wxString& file)
   {
      std::vector<std::vector<wxString>> lines;
      // GetLines gives the lines of the file last started, so this has to come first. SplitLine
      // then works on one line at a time with the delimiter the importer holds.
      EXPECT_TRUE(m_importer->StartImport(file));
      for ( const wxString& line : m_importer->GetLines() )
      {
         wxArrayString fields;
         m_importer->SplitLine(line, fields);
         lines.push_back(Vec(fields));
      }
      return lines;
   }

   // a book with entries at the top, in Work, and in Inner inside Outer
   AdbBook *MakeBook(const wxString& name)
   {
      // The caller takes over the reference to the book, while those to the entries and groups end
      // with the inner block. Bob's values hold a line end, a comma, a backslash, a slash and a
      // double colon, so each delimiter used in the export test also occurs inside a value.
      AdbBook *book = Open(name);
      {
         ZObjectRC_obj<AdbEntry> top(book->CreateEntry("top"));
         SetFields(top.Get(), { { AdbField_FullName, "Top Level" },
                                { AdbField_EMail, "top@example.org" } });
         ZObjectRC_obj<AdbEntryGroup> work(book->CreateGroup("Work"));
         ZObjectRC_obj<AdbEntry> bob(work->CreateEntry("bob"));
         SetFields(bob.Get(), { { AdbField_FullName, "Bob Jones" },
                                { AdbField_Comments, "line one\nline two" },
                                { AdbField_Organization, "a,b" },
                                { AdbField_HomePage, "C:\\dir/x::y" } });
         ZObjectRC_obj<AdbEntryGroup> outer(book->CreateGroup("Outer"));
         ZObjectRC_obj<AdbEntryGroup> inner(outer->CreateGroup("Inner"));
         ZObjectRC_obj<AdbEntry> deep(inner->CreateEntry("deep"));
         SetFields(deep.Get(), { { AdbField_FullName, "Deep" } });
      }
      return book;
   }

   // Exports to the same out.txt on each call and returns its bytes, so the result must be used
   // before the next call replaces the file.
   std::string Export(AdbEntryGroup *group, const wxString& delimiter)
   {
      const std::string name = File("out.txt");
      // Must exist before the export starts, or the success message checked below would not be
      // captured.
      LogCapture log;
      EXPECT_TRUE(m_exporter->ExportToFile(*group, name, delimiter)) << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully exported address book data to file '" +
                                 name + "'")) << log.All();
      return zmtest::ReadFile(name);
   }

   AdbTextImporter *m_importer;
   AdbTextExporter *m_exporter;
   int m_files = 0;
};

} // anonymous namespace

TEST_F(AdbTextTest, TheDelimiterIsFoundOnlyWhenUsedConsistently)
{
   // One odd line in four spoils a count of 3 commas but not a count of 10, so the tolerance
   // depends on how many there are. One comma a line is too few even when consistent. In the
   // quotes case each line has two commas, one of them quoted; were quoted ones left out, one a
   // line would remain and the file would be refused. In the TAB case both characters occur twice
   // on each line, and TAB wins the tie. The eleventh line "x" has no comma and changes nothing.
   const struct
   {
      const char *what;
      std::string bytes;
      bool recognised;
      wxUniChar delimiter;
   } cases[] =
   {
      { "3,3,4,3 commas", "a,b,c,d\na,b,c,d\na,b,c,d,e\na,b,c,d\n", false, 0 },
      { "10,10,11,10 commas", Repeat("a,", 10) + "\n" + Repeat("a,", 10) + "\n" +
                              Repeat("a,", 11) + "\n" + Repeat("a,", 10) + "\n", true, ',' },
      { "one comma a line", "a,b\nc,d\ne,f\n", false, 0 },
      { "TAB beats comma", "a,b\tc,d\te\nf,g\th,i\tj\n", true, '\t' },
      { "quotes count", "\"a,b\",c\n\"d,e\",f\n", true, ',' },
      { "only the first ten lines", Repeat("a,b,c\n", 10) + "x\n", true, ',' },
      { "empty file", "", false, 0 },
      { "blank lines are no lines", "a,b,c\n\n\na,b,c\n", true, ',' },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      // A new importer for each case, so that no delimiter or text from the case before can make
      // this one pass.
      AdbTextImporter *importer = new AdbTextImporter;
      const wxString file = Write(c.bytes);
      EXPECT_EQ(importer->CanImport(file), c.recognised);
      // For a file that is not recognised the delimiter has no meaning; the 0 in those rows is a
      // filler and is not compared.
      if ( c.recognised )
      {
         EXPECT_EQ(importer->GetDelimiter(), c.delimiter);
      }
      importer->DecRef();
   }
}

TEST_F(AdbTextTest, CanImportTwiceReadsTheFileOnceUnlessItChanged)
{
   const wxString file = Write("a,b,c\na,b,c\n");
   const std::string name = file.ToStdString();
   struct stat st;
   // The times are noted before the first read, to be put back after the file is overwritten.
   ASSERT_EQ(stat(name.c_str(), &st), 0);
   EXPECT_TRUE(m_importer->CanImport(file));

   // other bytes, the same size and time: not read again
   ASSERT_TRUE(zmtest::WriteFile(name, "x y z\nx y z\n"));
   // Both texts are 12 bytes long, so once the times are restored neither size nor time tells them
   // apart.
   const timespec times[2] = { st.st_atim, st.st_mtim };
   ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
   // The new bytes hold no comma at all, so success here means that the importer answered from its
   // earlier read.
   EXPECT_TRUE(m_importer->CanImport(file));
   EXPECT_TRUE(m_importer->StartImport(file));
   EXPECT_EQ(m_importer->GetLines()[0], "a,b,c");

   // changed since: a file put right after a failed import is read anew
   ASSERT_TRUE(zmtest::WriteFile(name, "nothing\n"));
   // This text has 8 bytes instead of 12, so the change shows in the size even if the clock has
   // not moved on since the last write.
   EXPECT_FALSE(m_importer->CanImport(file));
   ASSERT_TRUE(zmtest::WriteFile(name, "d,e,f\nd,e,f\nd,e,f\n"));
   EXPECT_TRUE(m_importer->CanImport(file));
   // Three lines can come only from the last text, as the first one had two. The size went from 8
   // to 18 bytes, which again shows the change without the time.
   EXPECT_EQ(m_importer->GetLines().size(), 3u);
}

TEST_F(AdbTextTest, LinesSplitAtTheDelimiterOutsideQuotes)
{
   // Two commas a line are needed to make the comma the delimiter, because a file with one a line
   // is refused.
   ASSERT_TRUE(m_importer->CanImport(Write("x,y,z\nx,y,z\n")));
   // A delimiter ends a field, so "a,b," has two fields and not three, "," has one empty field and
   // an empty line has none. Quotes are dropped wherever they stand and only protect what is
   // between them: ab"c,d"e gives abc,de. A doubled quote closes and opens again, so "a""b" gives
   // ab without a quote in it.
   const struct
   {
      const char *line;
      std::vector<wxString> fields;
   } cases[] =
   {
      { "a,b,", { "a", "b" } },
      { "a,,b", { "a", "", "b" } },
      { "ab\"c,d\"e,f", { "abc,de", "f" } },
      { "\"a\"\"b\",c", { "ab", "c" } },
      { ",", { "" } },
      { "", { } },
      { "only", { "only" } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.line);
      // A new array for each case, so fields of the previous line cannot add to the count.
      wxArrayString fields;
      EXPECT_EQ(m_importer->SplitLine(c.line, fields), c.fields.size());
      EXPECT_EQ(Vec(fields), c.fields);
   }
}

TEST_F(AdbTextTest, MalformedFilesLoseNothingAndCrashNothing)
{
   // 1048576 characters, which must come back as a single field of the same length.
   const std::string big(1024 * 1024, 'x');
   // The lengths 14 and 26 are given because a string made from a plain literal would stop at the
   // first NUL. The BOM literals are split before the "a", which would otherwise be read as
   // another hex digit of the escape. An open quote ends with its line, so the next line splits as
   // usual. In the CR-only case the last line has no line end and still counts.
   const struct
   {
      const char *what;
      std::string bytes;
      std::vector<std::vector<wxString>> lines;
   } cases[] =
   {
      { "open quote", "a,\"b,c\nd,e,f\n", { { "a", "b,c" }, { "d", "e", "f" } } },
      { "NUL", std::string("a,b\0c,d\ne,f,g\n", 14), { { "a", wxString("b\0c", 3), "d" },
                                                       { "e", "f", "g" } } },
      { "Latin-1", "M\xfcller,b,c\nd,e,f\n", { { wxString::FromUTF8("M\xc3\xbcller"), "b", "c" },
                                               { "d", "e", "f" } } },
      { "UTF-16 with BOM", std::string("\xff\xfe" "a\0,\0b\0,\0c\0\n\0d\0,\0\xe9\0,\0f\0\n\0", 26),
        { { "a", "b", "c" }, { "d", wxString::FromUTF8("\xc3\xa9"), "f" } } },
      { "UTF-8 with BOM", "\xef\xbb\xbf" "a,b,c\nd,e,f\n", { { "a", "b", "c" }, { "d", "e", "f" } } },
      { "CR-only lines", "a,b,c\rd,e,f\rg,h,i", { { "a", "b", "c" }, { "d", "e", "f" },
                                                 { "g", "h", "i" } } },
      { "CR LF lines", "a,b,c\r\n\r\nd,e,f\r\n", { { "a", "b", "c" }, { "d", "e", "f" } } },
      { "1 MB line", "a," + big + ",c\nd,e,f\n", { { "a", big, "c" }, { "d", "e", "f" } } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      const wxString file = Write(c.bytes);
      // Each line that isn't blank has two commas, enough for the comma to be recognised. One
      // importer serves all the cases, so a quote left open or an encoding found in one file must
      // not affect the next.
      EXPECT_TRUE(m_importer->CanImport(file));
      EXPECT_EQ(m_importer->GetDelimiter(), ',');
      EXPECT_EQ(Split(file), c.lines);
   }
}

TEST_F(AdbTextTest, ColumnsMapToFieldsAndBlankLinesAreSkipped)
{
   const wxString csv = Write(Fixture("contacts.csv"));
   LogCapture log;
   // No importer is passed, so the import has to find the one for this format itself; the message
   // below names the format it chose.
   ASSERT_TRUE(AdbImportToNativeBook(csv, "contacts.adb")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported address book from file '" +
                              csv + "' (format 'Comma/TAB separated values')")) << log.All();

   {
      // The inner block drops the references to the book and the entry before ReleaseAll is called
      // and the file is compared.
      ZObjectRC_obj<AdbBook> book(Open("contacts.adb"));
      wxArrayString names;
      book->GetEntryNames(names);
      EXPECT_EQ(Vec(names), (std::vector<wxString>{ "Smith, John", "Ann Lee", "Bob" }));
      ZObjectRC_obj<AdbEntry> smith(book->GetEntry("Smith, John"));
      // The empty Prefix at the end checks that a column without a value leaves its field empty.
      const std::pair<int, const char *> fields[] =
      {
         { AdbField_FullName, "Smith, John" }, { AdbField_FirstName, "John" },
         { AdbField_Comments, "note" }, { AdbField_H_City, "Springfield" },
         { AdbField_H_Locality, "Downtown" }, { AdbField_EMail, "john@example.org" },
         { AdbField_Title, "Dr" }, { AdbField_H_Street, "1 Main St" },
         { AdbField_H_Postcode, "12345" }, { AdbField_H_Country, "USA" },
         { AdbField_O_Phone, "555-1" }, { AdbField_H_Fax, "555-2" },
         { AdbField_H_Phone, "555-3" }, { AdbField_Prefix, "" },
      };
      for ( const auto& f : fields )
         EXPECT_EQ(smith->GetFieldValue(f.first), f.second) << f.first;
   }
   AdbManager::ReleaseAll();
   // Compares the saved book byte for byte, so fields missing from the table above are covered
   // too.
   EXPECT_EQ(zmtest::ReadFile(File("contacts.adb")), Fixture("contacts.adb"));
}

TEST_F(AdbTextTest, ExportWritesOneLinePerEntrySubgroupsFirst)
{
   ZObjectRC_obj<AdbBook> book(MakeBook("out.adb"));
   // The same book is written with three delimiters. Each of them occurs in one of Bob's values:
   // the comma in "a,b", the slash and the double colon in the home page.
   EXPECT_EQ(Export(book.Get(), ","), Fixture("export-comma.txt"));
   EXPECT_EQ(Export(book.Get(), "/"), Fixture("export-slash.txt"));
   EXPECT_EQ(Export(book.Get(), "::"), Fixture("export-colons.txt"));

   ZObjectRC_obj<AdbEntry> top(book->GetEntry("top"));
   // This format exports groups, not single entries: the call must fail and must not leave an
   // empty file behind.
   EXPECT_FALSE(m_exporter->ExportEntry(*top.Get(), File("one.txt")));
   EXPECT_EQ(access(File("one.txt").c_str(), F_OK), -1);
}

TEST_F(AdbTextTest, AFailedExportKeepsTheEarlierFile)
{
   ZObjectRC_obj<AdbBook> book(MakeBook("out.adb"));
   const std::string name = File("out.txt");
   ASSERT_TRUE(zmtest::WriteFile(name, "the earlier export\n"));
   // The hook is called with the temporary's name when the new file is complete but not yet
   // renamed. Deleting it there makes the rename fail, the last point at which the earlier file
   // could be lost.
   const ZAtomicWriteHook old = ZSetAtomicWriteHook([](const char *temp) { unlink(temp); });
   LogCapture log;
   EXPECT_FALSE(m_exporter->ExportToFile(*book.Get(), name, ","));
   // Put back before the checks, as the hook is global and would make later saves in this process
   // fail too.
   ZSetAtomicWriteHook(old);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Export failed.")) << log.All();
   EXPECT_EQ(zmtest::ReadFile(name), "the earlier export\n");
}

namespace
{
// The book as text: groups, entries and every field as GetField gives it,
// the additional addresses too, in the order of the names.
void Describe(AdbEntryGroup *group, const wxString& path, std::vector<wxString>& out)
{
   wxArrayString names;
   group->GetGroupNames(names);
   // Sorted, because the order of creation in the original need not be the order in which the
   // import creates the groups.
   names.Sort();
   for ( const wxString& name : names )
   {
      ZObjectRC_obj<AdbEntryGroup> sub(group->GetGroup(name));
      out.push_back(path + "/" + name + "/");
      Describe(sub.Get(), path + "/" + name, out);
   }
   names.clear();
   group->GetEntryNames(names);
   names.Sort();
   for ( const wxString& name : names )
   {
      ZObjectRC_obj<AdbEntry> e(group->GetEntry(name));
      // Starts at 0, so fields the test never sets are compared as well. The additional addresses
      // are a list and are read one by one below.
      for ( size_t n = 0; n < AdbField_Max; n++ )
         if ( n != AdbField_OtherEMails )
            out.push_back(wxString::Format("%s/%s %zu=%s", path, name, n, e->GetFieldValue(n)));
      for ( size_t n = 0; n < e->GetEMailCount(); n++ )
      {
         wxString address;
         e->GetEMail(n, &address);
         out.push_back(path + "/" + name + " +" + address);
      }
   }
}
} // anonymous namespace

TEST_F(AdbTextTest, AnExportImportedAgainGivesTheSameBook)
{
   ZObjectRC_obj<AdbBook> book(Open("orig.adb"));
   {
      // The references end with this block, before the book is described and exported.
      ZObjectRC_obj<AdbEntryGroup> team(book->CreateGroup("team"));
      ZObjectRC_obj<AdbEntryGroup> inner(team->CreateGroup(wxString::FromUTF8("inner, \xc3\xa4")));
      ZObjectRC_obj<AdbEntry> joerg(team->CreateEntry("joerg"));
      ZObjectRC_obj<AdbEntry> deep(inner->CreateEntry("deep, one"));
      ZObjectRC_obj<AdbEntry> top(book->CreateEntry("top"));
      // every field, with what the line format must carry: its delimiters,
      // the group separator, backslashes, line ends and non-ASCII letters
      for ( size_t n = 1; n < AdbField_Max; n++ )
         if ( n != AdbField_OtherEMails )
            joerg->SetField(n, wxString::FromUTF8("J\xc3\xb6rg, K\xc3\xb6hler\\\t/") +
                               wxString::Format("%zu", n));
      // Replaces the value the loop gave this field. It has real line ends next to a backslash
      // followed by the letter n, which must not turn into a line end on import, and it ends in a
      // backslash, which must not swallow the delimiter after it.
      joerg->SetField(AdbField_Comments, "line one\nline two\r\\n, end\\");
      joerg->AddEMail("j@example.org");
      joerg->AddEMail("joerg@example.net");
      deep->SetField(AdbField_FullName, "Deep Down");
      top->SetField(AdbField_EMail, "top@example.org");
   }
   // Taken once before the first export, so a change the exporter made to the book would show as a
   // difference as well.
   std::vector<wxString> expected;
   Describe(book.Get(), "", expected);

   for ( const char *delimiter : { ",", "\t", ";" } )
   {
      SCOPED_TRACE(delimiter);
      const wxString file = File(std::string("export") + (delimiter[0] == '\t' ? "tab" : delimiter));
      LogCapture log;
      ASSERT_TRUE(m_exporter->ExportToFile(*book.Get(), file, delimiter)) << log.All();
      // Named by the character code, so each round has its own book: back44.adb for the comma,
      // back9.adb for TAB and back59.adb for the semicolon.
      const wxString backName = wxString::Format("back%d.adb", int(delimiter[0]));
      ASSERT_TRUE(AdbImportToNativeBook(file, backName, wxString(), m_importer)) << log.All();
      // The entries are joerg, "deep, one" and top, the groups team and the one inside it.
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, ": 3 entries, 2 groups")) << log.All();
      EXPECT_FALSE(log.ContainsAt(wxLOG_Message, "not kept")) << log.All();
      ZObjectRC_obj<AdbBook> back(Open(backName));
      std::vector<wxString> got;
      Describe(back.Get(), "", got);
      // Joined to one text each, since gtest shows two long strings that differ as a diff by
      // lines.
      std::string gotText, expectedText;
      for ( const wxString& line : got )
         gotText += line.utf8_string() + "\n";
      for ( const wxString& line : expected )
         expectedText += line.utf8_string() + "\n";
      EXPECT_EQ(gotText, expectedText);
   }
}
