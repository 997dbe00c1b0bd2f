// Eudora nickname files: which files are Eudora's, the fields of the alias
// and note lines, and what malformed tags say.
#include "adb/AdbImport.h"
#include "modules/adb/AdbEudora.h"

#include "../adb/AdbTestUtil.h"
#include "ScriptedImporter.h"

#include <wx/filename.h>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{

// Runs the Eudora importer in two ways: through AdbImportToNativeBook, where the outcome is read
// from the log and from the book opened again by name, and directly through CanImport and
// StartImport. A file is accepted by its ".txt" name together with a table of contents beside it,
// so the tests write or leave out that second file. The fixture supplies the scratch directory in
// which books and files are made.
std::string FixturePath(const std::string& name)
{
   return std::string(ZM_FIXTURES_DIR) + "/adb/eudora/" + name;
}

// Turns the array into a vector, which can be compared with a braced list in one check.
std::vector<wxString> Vec(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

class AdbEudoraTest : public AdbTest
{
protected:
   AdbEudoraTest() : m_importer(new AdbEudoraImporter) { }
   ~AdbEudoraTest() override { m_importer->DecRef(); }

   // A missing entry and an empty field both give "". A case that expects "" therefore proves
   // something only together with the check of the entry names.
   wxString Field(AdbEntryGroup *group, const wxString& name, int field)
   {
      ZObjectRC_obj<AdbEntry> entry(group->GetEntry(name));
      wxString value;
      if ( entry.Get() )
         entry->GetField(field, &value);
      return value;
   }

   AdbEudoraImporter *m_importer;
};

} // anonymous namespace

TEST_F(AdbEudoraTest, NicknameFileImportsNamesPhonesFaxesAndComments)
{
   const std::string file = FixturePath("nndbase.txt");
   LogCapture log;
   // No importer is passed, so the format has to be detected; the format name in the message shows
   // which one was picked.
   ASSERT_TRUE(AdbImportToNativeBook(file, "eudora.adb")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported address book from file '" +
                              file + "' (format 'Eudora for Windows address book')"))
      << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "Unknown tag 'pager' in Eudora address book file ignored."))
      << log.All();
   // the tag without ">" is on the note line, line 5 from 0
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Incorrect entry at line 5 in the Eudora address "
                              "book file '" + file + "' ignored.")) << log.All();

   ZObjectRC_obj<AdbBook> book(Open("eudora.adb"));
   wxArrayString names;
   book->GetEntryNames(names);
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "joe", "ann", "bob", "empty" }));
   // The array still holds the four entry names, so finding it empty also shows that the call
   // clears it first.
   book->GetGroupNames(names);
   EXPECT_TRUE(names.empty());

   // Text outside the tags becomes the comment with its leading blank kept. The tag without ">" is
   // not lost either: "<phone:42" ends up in bob's comment and his telephone stays empty.
   const struct
   {
      const char *name;
      int field;
      const char *value;
   } cases[] =
   {
      { "joe", AdbField_EMail, "joe@example.org" },
      { "joe", AdbField_FullName, "Joe Brown" },
      { "joe", AdbField_H_Phone, "555 1234" },
      { "joe", AdbField_H_Fax, "555 9999" },
      { "joe", AdbField_Comments, " old friend" },
      // a note line of another nickname is not ann's
      { "ann", AdbField_EMail, "ann@example.org" },
      { "ann", AdbField_FullName, "" },
      { "bob", AdbField_FullName, "Bob Stone" },
      { "bob", AdbField_H_Locality, "Springfield" },
      { "bob", AdbField_H_Phone, "" },
      { "bob", AdbField_Comments, "<phone:42" },
      { "empty", AdbField_EMail, "" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(Field(book.Get(), c.name, c.field), c.value) << c.name << " " << c.field;

   // the second address of the list is an additional one
   ZObjectRC_obj<AdbEntry> ann(book->GetEntry("ann"));
   // The count covers only the additional addresses: of ann's two, the first is in the EMail field
   // and the second has index 0 here.
   ASSERT_EQ(ann->GetEMailCount(), 1u);
   wxString other;
   ann->GetEMail(0, &other);
   EXPECT_EQ(other, "ann.lee@work.example.com");
}

TEST_F(AdbEudoraTest, OnlyTxtFilesBesideTheirTableOfContentsAreEudoras)
{
   const std::string body = "alias a a@x.org\n";
   // The size is given because the contents hold a NUL: "*\0rest" is 6 bytes. The rows show that a
   // star and a NUL are accepted, while a star alone or with another byte behind it is refused,
   // and that ".TXT" in capitals is not enough.
   const struct
   {
      const char *name, *toc;
      size_t tocSize;
      bool recognised;
      const char *why;     // the start of the reason a refused one gives
   } cases[] =
   {
      { "book.txt", "*\0rest", 6, true, "" },
      { "book.TXT", "*\0rest", 6, false, "the name of an Eudora address book ends in \".txt\"" },
      { "book.txt", "*", 1, false, "'" },
      { "book.txt", "*x", 2, false, "'" },
      { "book.txt", nullptr, 0, false, "the table of contents '" },
   };
   int n = 0;
   for ( const auto& c : cases )
   {
      // A directory for each case, so that the book.toc of an earlier one can't be found by the
      // last, which has none.
      const std::string dir = File("d" + std::to_string(++n));
      ASSERT_TRUE(wxFileName::Mkdir(dir));
      const std::string name = dir + "/" + c.name;
      ASSERT_TRUE(zmtest::WriteFile(name, body));
      if ( c.toc )
      {
         ASSERT_TRUE(zmtest::WriteFile(dir + "/book.toc", std::string(c.toc, c.tocSize)));
      }
      AdbEudoraImporter *importer = new AdbEudoraImporter;
      EXPECT_EQ(importer->CanImport(name), c.recognised) << c.name << " " << n;
      // a refused file can't be imported even when the user asks to try
      EXPECT_EQ(importer->StartImport(name), c.recognised) << c.name << " " << n;
      EXPECT_TRUE(importer->GetStartError().StartsWith(c.why)) << importer->GetStartError();
      // An accepted file has "" as its expected start, which matches any text, so this check is
      // the one that proves there is no error.
      EXPECT_EQ(importer->GetStartError().empty(), c.recognised) << n;
      importer->DecRef();
   }
}

TEST_F(AdbEudoraTest, AnImportWithoutTheTableOfContentsSaysItIsMissing)
{
   // The name matters: the table of contents is looked for under the same name with ".toc" in
   // place of ".txt", and it is not written here.
   const std::string name = File("nndbase.txt");
   ASSERT_TRUE(zmtest::WriteFile(name, "alias a a@x.org\n"));
   AdbEudoraImporter *importer = new AdbEudoraImporter;
   LogCapture log;
   // not recognised: tried all the same
   zmtest::ScriptedUI ui;
   // Yes gets the import past the question about the format. Starting then fails, and the
   // importer's reason must be at the end of the error.
   ui.AnswerYes();
   EXPECT_FALSE(AdbImportToNativeBook(name, "eudora.adb", wxString(), importer));
   importer->DecRef();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "couldn't start importing from file '" + name +
                              "': the table of contents '" + File("nndbase.toc") +
                              "' that Eudora keeps beside it is missing")) << log.All();
}
