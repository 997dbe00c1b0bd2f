// vCard import and export: cards to entries and back, repeated and missing
// names, and group exports that keep every file inside their directory.
#include "adb/AdbImport.h"
#include "modules/adb/AdbVCard.h"

#include "../adb/AdbTestUtil.h"
#include "ScriptedImporter.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <unistd.h>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{

// Gives the path and not the contents, as the vCard importer opens the file itself.
std::string FixturePath(const std::string& name)
{
   return std::string(ZM_FIXTURES_DIR) + "/adb/vcard/" + name;
}

// Makes the names comparable with a braced list in the order the book gives them, which the tests
// here rely on.
std::vector<wxString> Vec(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

// every file below the directory, relative to it, sorted
std::vector<wxString> Files(const wxString& dir)
{
   wxArrayString files;
   // wxDIR_DIRS makes the search go down into subdirectories; the directories themselves are not
   // added to the list.
   wxDir::GetAllFiles(dir, &files, wxString(), wxDIR_FILES | wxDIR_DIRS);
   std::vector<wxString> rel;
   // Cuts off the directory and the slash after it, so "export/Work/joe.vcf" below "export"
   // becomes "Work/joe.vcf". The directory must be passed without a slash at its end.
   for ( const wxString& f : files )
      rel.push_back(f.substr(dir.length() + 1));
   // The order in which a directory lists its files is not defined, so a comparison needs them
   // sorted.
   std::sort(rel.begin(), rel.end());
   return rel;
}

// The tests look at both ends: Field shows what an import stored in an entry, and CardOf shows the
// text an export would write, without a file.
class AdbVCardTest : public AdbTest
{
protected:
   // the value stored, not derived
   wxString Field(AdbEntryGroup *group, const wxString& name, int field)
   {
      // GetFieldInternal is used instead of GetFieldValue, so a value worked out from other fields
      // cannot hide that the import stored none.
      ZObjectRC_obj<AdbEntry> entry(group->GetEntry(name));
      // Marks a missing entry, which would otherwise look the same as an entry whose field is
      // empty.
      wxString value = "<no entry>";
      if ( entry.Get() )
         entry->GetFieldInternal(field, &value);
      return value;
   }

   // the card the exporter writes for the entry
   std::string CardOf(AdbEntry *entry)
   {
      wxVCard card;
      AdbVCardExporter::EntryToCard(*entry, card);
      return card.ToString();
   }
};

} // anonymous namespace

TEST_F(AdbVCardTest, CardsImportWithTheirFieldsAndNumberedNames)
{
   const std::string file = FixturePath("import.vcf");
   LogCapture log;
   // The test keeps its own reference over the import and drops it afterwards. The importer is
   // passed in, so finding one by the file's contents is not part of this test.
   AdbVCardImporter *importer = new AdbVCardImporter;
   EXPECT_TRUE(AdbImportToNativeBook(file, "cards.adb", wxString(), importer)) << log.All();
   importer->DecRef();

   ZObjectRC_obj<AdbBook> book(Open("cards.adb"));
   wxArrayString names;
   book->GetEntryNames(names);
   // the second Smith is kept and numbered, the card without N is named by
   // its full name
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "Smith", "Nameless", "Smith (2)", "Ann" }));

   // An empty value means that the entry exists and nothing is stored in the field: a missing
   // entry would give "<no entry>". So Ann has no family name made up from her first name, and the
   // address without types goes to the office fields and not to the home ones as well.
   const struct
   {
      const char *name;
      int field;
      const char *value;
   } cases[] =
   {
      { "Smith", AdbField_FullName, "John Smith" },
      { "Smith", AdbField_Organization, "Acme" },
      { "Smith", AdbField_EMail, "john@example.org" },
      { "Smith", AdbField_Birthday, "1975-03-02" },
      // HOME, HOME, WORK: the second home address
      { "Smith", AdbField_H_Street, "Second Home St" },
      { "Smith", AdbField_H_City, "Newtown" },
      { "Smith", AdbField_H_Locality, "North" },
      { "Smith", AdbField_H_Country, "Land" },
      { "Smith", AdbField_O_Street, "Work St" },
      // one telephone fills a home and an office field; an untyped one none
      { "Smith", AdbField_H_Phone, "555 0001" },
      { "Smith", AdbField_O_Phone, "555 0001" },
      { "Smith", AdbField_H_Fax, "555 0002" },
      { "Smith (2)", AdbField_FirstName, "Jane" },
      { "Smith (2)", AdbField_Comments, "the second Smith" },
      // an address without types is the office's
      { "Smith (2)", AdbField_O_Street, "Office Rd 5" },
      { "Smith (2)", AdbField_O_City, "Officetown" },
      { "Smith (2)", AdbField_H_Street, "" },
      { "Smith (2)", AdbField_O_Fax, "555 0009" },
      { "Ann", AdbField_FirstName, "Ann" },
      { "Ann", AdbField_FamilyName, "" },
      { "Ann", AdbField_Title, "Engineer" },
      { "Ann", AdbField_Organization, "Widgets; Research" },
      { "Ann", AdbField_HomePage, "http://ann.example.org/" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(Field(book.Get(), c.name, c.field), c.value) << c.name << " " << c.field;

   ZObjectRC_obj<AdbEntry> smith(book->GetEntry("Smith"));
   // The main address is in AdbField_EMail and does not count here. The assertion also makes sure
   // that index 0 exists for the call below.
   ASSERT_EQ(smith->GetEMailCount(), 1u);
   wxString other;
   smith->GetEMail(0, &other);
   EXPECT_EQ(other, "js@example.net");
}

TEST_F(AdbVCardTest, EntriesExportWithTheirNamesAndDates)
{
   ZObjectRC_obj<AdbBook> book(Open("out.adb"));
   ZObjectRC_obj<AdbEntry> nick(book->CreateEntry("nick"));
   // The entry has no fields set, so its own name has to serve as the family name.
   const std::string nickCard = CardOf(nick.Get());
   // The line ends on both sides pin down the whole line. The one in front also keeps the text
   // from matching inside a longer property name such as FN.
   EXPECT_NE(nickCard.find("\r\nN:nick;;;;\r\n"), std::string::npos) << nickCard;

   ZObjectRC_obj<AdbEntry> ann(book->CreateEntry("ann"));
   // Only the full name is given. The exporter has to split "Ann Lee" into the family name Lee and
   // the first name Ann, which come in that order in N.
   SetFields(ann.Get(), { { AdbField_FullName, "Ann Lee" },
                          { AdbField_Birthday, "1975-03-02" } });
   const std::string annCard = CardOf(ann.Get());
   EXPECT_NE(annCard.find("\r\nN:Lee;Ann;;;\r\n"), std::string::npos) << annCard;
   EXPECT_NE(annCard.find("\r\nBDAY:1975-03-02\r\n"), std::string::npos) << annCard;

   // The text starts with a valid date, so this fails if the exporter parses the beginning and
   // ignores the rest.
   ann->SetField(AdbField_Birthday, "1975-03-02 or so");
   LogCapture log;
   const std::string vague = CardOf(ann.Get());
   // The property is left out altogether, with a warning, and the rest of the card is still
   // written.
   EXPECT_EQ(vague.find("BDAY"), std::string::npos) << vague;
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to export birthday string \"1975-03-02 or "
                              "so\" as date.")) << log.All();
}

TEST_F(AdbVCardTest, ExportThenImportKeepsTheMappedFields)
{
   // The values contain the characters a card gives a meaning to: the organization has a comma and
   // a semicolon, the comment a line end. Home and office values differ, so a mix-up of the two
   // would show.
   const std::pair<int, wxString> fields[] =
   {
      { AdbField_FullName, "Bob Stone" }, { AdbField_FirstName, "Bob" },
      { AdbField_Title, "Warden" }, { AdbField_Organization, "Wall, Ltd.; Gates" },
      { AdbField_FamilyName, "Stone" }, { AdbField_Prefix, "Dr." },
      { AdbField_Comments, "line one\nline two" }, { AdbField_HomePage, "http://b.example/" },
      { AdbField_EMail, "bob@example.org" },
      { AdbField_H_StreetNo, "Flat 2" }, { AdbField_H_Street, "High St 1" },
      { AdbField_H_Locality, "Shire" }, { AdbField_H_City, "Hobbiton" },
      { AdbField_H_Postcode, "H1" }, { AdbField_H_Country, "Middle" },
      { AdbField_H_POBox, "PO 7" }, { AdbField_H_Phone, "1" }, { AdbField_H_Fax, "2" },
      { AdbField_O_Street, "Work Rd" }, { AdbField_O_City, "Bree" },
      { AdbField_O_Phone, "3" }, { AdbField_O_Fax, "4" },
   };
   ZObjectRC_obj<AdbBook> book(Open("round.adb"));
   ZObjectRC_obj<AdbEntry> bob(book->CreateEntry("bob"));
   for ( const auto& f : fields )
      bob->SetField(f.first, f.second);
   // An additional address besides the main one in the table; it has to come back as an additional
   // one, which the count at the end checks.
   bob->AddEMail("stone@example.net");
   const wxString file = File("bob.vcf");
   AdbVCardExporter *exporter = new AdbVCardExporter;
   EXPECT_TRUE(exporter->ExportEntry(*bob.Get(), file));
   exporter->DecRef();

   // The card goes back into a subgroup of the same book, where its name cannot clash with the
   // original entry at the top.
   ZObjectRC_obj<AdbEntryGroup> back(book->CreateGroup("back"));
   AdbVCardImporter *importer = new AdbVCardImporter;
   EXPECT_TRUE(AdbImport(file, back.Get(), importer));
   importer->DecRef();
   // the office address says it is one
   EXPECT_NE(zmtest::ReadFile(file.ToStdString()).find("ADR;INTL;POSTAL;PARCEL;WORK:"),
             std::string::npos) << zmtest::ReadFile(file.ToStdString());
   // The entry must come back as "bob", its own name, although the card also carries the full name
   // "Bob Stone".
   ZObjectRC_obj<AdbEntry> again(back->GetEntry("bob"));
   ASSERT_TRUE(again.Get());
   for ( const auto& f : fields )
      EXPECT_EQ(again->GetFieldValue(f.first), f.second) << f.first;
   ASSERT_EQ(again->GetEMailCount(), 1u);
}

TEST_F(AdbVCardTest, GroupsExportAsDirectoriesOfSafelyNamedFiles)
{
   ZObjectRC_obj<AdbBook> book(Open("tree.adb"));
   {
      ZObjectRC_obj<AdbEntryGroup> work(book->CreateGroup("Work"));
      ZObjectRC_obj<AdbEntry> joe(work->CreateEntry("joe"));
      joe->SetField(AdbField_EMail, "joe@example.org");
      // These names would leave the directory, make a subdirectory, hide the file or clash.
      // Slashes become underscores and dots at the start go: "../../x" turns into "_.._x" and
      // ".hidden" into "hidden". "a/b" becomes "a_b", which is also the name of the last entry, so
      // one of the two files gets a number. The temporary object drops the reference to each new
      // entry at once.
      for ( const char *name : { "../../x", "a/b", ".hidden", "a_b" } )
         ZObjectRC_obj<AdbEntry>(book->CreateEntry(name));
   }
   const wxString dir = File("export");
   ASSERT_TRUE(wxFileName::Mkdir(dir));
   // a link planted where a card goes is replaced, its target left alone
   const std::string target = File("target.txt");
   ASSERT_TRUE(zmtest::WriteFile(target, "keep me"));
   // The link has the name the card of ".hidden" will get. A writer that opened the path for
   // writing would follow it and overwrite the target.
   ASSERT_EQ(symlink(target.c_str(), (dir + "/hidden.vcf").c_str()), 0);

   LogCapture log;
   AdbVCardExporter *exporter = new AdbVCardExporter;
   EXPECT_TRUE(exporter->Export(*book.Get(), dir)) << log.All();
   exporter->DecRef();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully exported address book data to "
                              "directory '" + dir + "'")) << log.All();

   // Five entries must give five files, one in the subdirectory of its group. A card written
   // elsewhere would be missing here, and a temporary left in the listing would be one too many.
   std::vector<wxString> files = Files(dir);
   EXPECT_EQ(files, (std::vector<wxString>{ "Work/joe.vcf", "_.._x.vcf", "a_b (2).vcf",
                                            "a_b.vcf", "hidden.vcf" })) << log.All();
   EXPECT_EQ(zmtest::ReadFile(target), "keep me");
   struct stat st;
   // lstat looks at the link itself, where stat would follow it and report the regular file behind
   // it.
   ASSERT_EQ(lstat((dir + "/hidden.vcf").c_str(), &st), 0);
   EXPECT_TRUE(S_ISREG(st.st_mode));
   // Reads the exported file back as a check that it is a complete card. The caller owns the cards
   // in the array, hence the delete.
   const ArrayCards cards = wxVCard::CreateFromFile(dir + "/Work/joe.vcf");
   ASSERT_EQ(cards.size(), 1u);
   delete cards[0];
}

// Cards written from the examples of the vCard 3.0 and 2.1 specifications:
// every value the book has a field for is kept, the rest is named.
TEST_F(AdbVCardTest, TheFormatsExamplesKeepEveryFieldTheBookHolds)
{
   // The last column is the end of the import message: the number of entries, then what had no
   // field in the book and how often it occurred.
   const struct
   {
      const char *file, *book, *notKept;
   } files[] =
   {
      { "rfc2426.vcf", "rfc.adb", "2 entries; not kept: CATEGORIES (1), GEO (1), TZ (1), "
        "mobile phone (1), name suffix (1), role (1)" },
      { "v21-versit.vcf", "versit.adb", "1 entry; not kept: mobile phone (1), "
        "name suffix (1)" },
   };
   for ( const auto& f : files )
   {
      LogCapture log;
      AdbVCardImporter *importer = new AdbVCardImporter;
      EXPECT_TRUE(AdbImportToNativeBook(FixturePath(f.file), f.book, wxString(), importer));
      importer->DecRef();
      // The text after the format name must match from its start, so a wrong number of entries
      // fails as well as a wrong list.
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, wxString("(format 'vCard (.vcf) files'): ") +
                                 f.notKept)) << log.All();
   }

   ZObjectRC_obj<AdbBook> rfc(Open("rfc.adb"));
   wxArrayString names;
   rfc->GetEntryNames(names);
   // named by the nickname, else by the full name where "N" is missing
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "Frank Dawson", "Robbie" }));
   ZObjectRC_obj<AdbBook> versit(Open("versit.adb"));
   // The table borrows the book pointers from rfc and versit, which therefore have to live until
   // the loop below is done.
   const struct
   {
      AdbEntryGroup *book;
      const char *name;
      int field;
      const char *value;
   } cases[] =
   {
      { rfc.Get(), "Frank Dawson", AdbField_FullName, "Frank Dawson" },
      { rfc.Get(), "Frank Dawson", AdbField_Organization, "Lotus Development Corporation" },
      { rfc.Get(), "Frank Dawson", AdbField_O_Street, "6544 Battleford Drive" },
      { rfc.Get(), "Frank Dawson", AdbField_O_City, "Raleigh" },
      { rfc.Get(), "Frank Dawson", AdbField_O_Locality, "NC" },
      { rfc.Get(), "Frank Dawson", AdbField_O_Postcode, "27613-3502" },
      { rfc.Get(), "Frank Dawson", AdbField_O_Country, "U.S.A." },
      { rfc.Get(), "Frank Dawson", AdbField_O_Phone, "+1-919-676-9515" },
      { rfc.Get(), "Frank Dawson", AdbField_O_Fax, "+1-919-676-9564" },
      { rfc.Get(), "Frank Dawson", AdbField_EMail, "Frank_Dawson@Lotus.com" },
      { rfc.Get(), "Frank Dawson", AdbField_HomePage, "http://home.earthlink.net/~fdawson" },
      { rfc.Get(), "Robbie", AdbField_FullName, "Mr. John Q. Public, Esq." },
      { rfc.Get(), "Robbie", AdbField_FamilyName, "Public" },
      // the middle name goes with the first
      { rfc.Get(), "Robbie", AdbField_FirstName, "John Quinlan" },
      { rfc.Get(), "Robbie", AdbField_Prefix, "Mr." },
      { rfc.Get(), "Robbie", AdbField_Birthday, "1996-04-15" },
      { rfc.Get(), "Robbie", AdbField_H_Street, "123 Main Street" },
      { rfc.Get(), "Robbie", AdbField_H_City, "Any Town" },
      { rfc.Get(), "Robbie", AdbField_H_Locality, "CA" },
      { rfc.Get(), "Robbie", AdbField_H_Postcode, "91921-1234" },
      { rfc.Get(), "Robbie", AdbField_O_Phone, "+1-213-555-1234" },
      // typed HOME only: a voice number
      { rfc.Get(), "Robbie", AdbField_H_Phone, "+1-213-555-4321" },
      { rfc.Get(), "Robbie", AdbField_EMail, "jqpublic@xyz.dom1.com" },
      { rfc.Get(), "Robbie", AdbField_Title, "Director, Research and Development" },
      { rfc.Get(), "Robbie", AdbField_Organization, "ABC, Inc.; North American Division" },
      { rfc.Get(), "Robbie", AdbField_Comments,
        "This fax number is operational 0800 to 1715 EST, Mon-Fri." },
      { rfc.Get(), "Robbie", AdbField_HomePage,
        "http://www.swbyps.restaurant.french/~chezchic.html" },
      { versit.Get(), "Smith", AdbField_FullName, "Mr. John M. Smith" },
      { versit.Get(), "Smith", AdbField_FirstName, "John M." },
      { versit.Get(), "Smith", AdbField_Title, "Director" },
      { versit.Get(), "Smith", AdbField_O_Phone, "+1 (919) 555-1234" },
      { versit.Get(), "Smith", AdbField_O_Fax, "+1 (919) 555-9876" },
      // vCard 2.1's TEL;HOME
      { versit.Get(), "Smith", AdbField_H_Phone, "+1 (919) 555-0000" },
      { versit.Get(), "Smith", AdbField_O_StreetNo, "Suite 101" },
      { versit.Get(), "Smith", AdbField_O_Street, "1 Central St." },
      { versit.Get(), "Smith", AdbField_O_City, "Any Town" },
      { versit.Get(), "Smith", AdbField_O_Country, "USA" },
   };
   // FromUTF8 makes the conversion of the expected text independent of the locale the test runs
   // in.
   for ( const auto& c : cases )
      EXPECT_EQ(Field(c.book, c.name, c.field), wxString::FromUTF8(c.value))
         << c.name << " " << c.field;
   ZObjectRC_obj<AdbEntry> frank(rfc->GetEntry("Frank Dawson"));
   // The main address was checked in the table, so one more has been kept as an additional
   // address.
   ASSERT_EQ(frank->GetEMailCount(), 1u);
}
