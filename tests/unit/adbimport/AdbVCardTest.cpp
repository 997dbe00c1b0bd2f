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

std::string FixturePath(const std::string& name)
{
   return std::string(ZM_FIXTURES_DIR) + "/adb/vcard/" + name;
}

std::vector<wxString> Vec(const wxArrayString& a)
{
   return std::vector<wxString>(a.begin(), a.end());
}

// every file below the directory, relative to it, sorted
std::vector<wxString> Files(const wxString& dir)
{
   wxArrayString files;
   wxDir::GetAllFiles(dir, &files, wxString(), wxDIR_FILES | wxDIR_DIRS);
   std::vector<wxString> rel;
   for ( const wxString& f : files )
      rel.push_back(f.substr(dir.length() + 1));
   std::sort(rel.begin(), rel.end());
   return rel;
}

class AdbVCardTest : public AdbTest
{
protected:
   // the value stored, not derived
   wxString Field(AdbEntryGroup *group, const wxString& name, int field)
   {
      ZObjectRC_obj<AdbEntry> entry(group->GetEntry(name));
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
   AdbVCardImporter *importer = new AdbVCardImporter;
   EXPECT_TRUE(AdbImportToNativeBook(file, "cards.adb", wxString(), importer)) << log.All();
   importer->DecRef();

   ZObjectRC_obj<AdbBook> book(Open("cards.adb"));
   wxArrayString names;
   book->GetEntryNames(names);
   // the second Smith is kept and numbered, the card without N is named by
   // its full name
   EXPECT_EQ(Vec(names), (std::vector<wxString>{ "Smith", "Nameless", "Smith (2)", "Ann" }));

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
   ASSERT_EQ(smith->GetEMailCount(), 1u);
   wxString other;
   smith->GetEMail(0, &other);
   EXPECT_EQ(other, "js@example.net");
}

TEST_F(AdbVCardTest, EntriesExportWithTheirNamesAndDates)
{
   ZObjectRC_obj<AdbBook> book(Open("out.adb"));
   ZObjectRC_obj<AdbEntry> nick(book->CreateEntry("nick"));
   const std::string nickCard = CardOf(nick.Get());
   EXPECT_NE(nickCard.find("\r\nN:nick;;;;\r\n"), std::string::npos) << nickCard;

   ZObjectRC_obj<AdbEntry> ann(book->CreateEntry("ann"));
   SetFields(ann.Get(), { { AdbField_FullName, "Ann Lee" },
                          { AdbField_Birthday, "1975-03-02" } });
   const std::string annCard = CardOf(ann.Get());
   EXPECT_NE(annCard.find("\r\nN:Lee;Ann;;;\r\n"), std::string::npos) << annCard;
   EXPECT_NE(annCard.find("\r\nBDAY:1975-03-02\r\n"), std::string::npos) << annCard;

   ann->SetField(AdbField_Birthday, "1975-03-02 or so");
   LogCapture log;
   const std::string vague = CardOf(ann.Get());
   EXPECT_EQ(vague.find("BDAY"), std::string::npos) << vague;
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to export birthday string \"1975-03-02 or "
                              "so\" as date.")) << log.All();
}

TEST_F(AdbVCardTest, ExportThenImportKeepsTheMappedFields)
{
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
   bob->AddEMail("stone@example.net");
   const wxString file = File("bob.vcf");
   AdbVCardExporter *exporter = new AdbVCardExporter;
   EXPECT_TRUE(exporter->ExportEntry(*bob.Get(), file));
   exporter->DecRef();

   ZObjectRC_obj<AdbEntryGroup> back(book->CreateGroup("back"));
   AdbVCardImporter *importer = new AdbVCardImporter;
   EXPECT_TRUE(AdbImport(file, back.Get(), importer));
   importer->DecRef();
   // the office address says it is one
   EXPECT_NE(zmtest::ReadFile(file.ToStdString()).find("ADR;INTL;POSTAL;PARCEL;WORK:"),
             std::string::npos) << zmtest::ReadFile(file.ToStdString());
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
      for ( const char *name : { "../../x", "a/b", ".hidden", "a_b" } )
         ZObjectRC_obj<AdbEntry>(book->CreateEntry(name));
   }
   const wxString dir = File("export");
   ASSERT_TRUE(wxFileName::Mkdir(dir));
   // a link planted where a card goes is replaced, its target left alone
   const std::string target = File("target.txt");
   ASSERT_TRUE(zmtest::WriteFile(target, "keep me"));
   ASSERT_EQ(symlink(target.c_str(), (dir + "/hidden.vcf").c_str()), 0);

   LogCapture log;
   AdbVCardExporter *exporter = new AdbVCardExporter;
   EXPECT_TRUE(exporter->Export(*book.Get(), dir)) << log.All();
   exporter->DecRef();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully exported address book data to "
                              "directory '" + dir + "'")) << log.All();

   std::vector<wxString> files = Files(dir);
   EXPECT_EQ(files, (std::vector<wxString>{ "Work/joe.vcf", "_.._x.vcf", "a_b (2).vcf",
                                            "a_b.vcf", "hidden.vcf" })) << log.All();
   EXPECT_EQ(zmtest::ReadFile(target), "keep me");
   struct stat st;
   ASSERT_EQ(lstat((dir + "/hidden.vcf").c_str(), &st), 0);
   EXPECT_TRUE(S_ISREG(st.st_mode));
   const ArrayCards cards = wxVCard::CreateFromFile(dir + "/Work/joe.vcf");
   ASSERT_EQ(cards.size(), 1u);
   delete cards[0];
}
