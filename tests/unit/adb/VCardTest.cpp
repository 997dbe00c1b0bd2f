// The vCard layer: what it reads from 2.1 and 3.0 files, what it writes, and
// that malformed files fail without taking the good cards with them.
#include "adb/VCard.h"
#include "adb/VObject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

using zmtest::LogCapture;

namespace
{

// Feeds fixture files and bytes written to a scratch directory to the wxVCard reader, and checks
// the properties, the generated text and the log. Cards loads a file and owns its cards, Phones
// flattens the telephone numbers of one card into values that can be compared. Property objects
// handed out by a card belong to the caller, so the tests delete them or keep them in a
// unique_ptr. The round trip tests build or read a card, write it, and load the result through
// Cards again.
std::string FixturePath(const std::string& name)
{
   return std::string(ZM_FIXTURES_DIR) + "/adb/vcard/" + name;
}

// the cards of the file, freed with the holder
struct Cards
{
   explicit Cards(const wxString& file) : cards(wxVCard::CreateFromFile(file)) { }
   ~Cards()
   {
      for ( wxVCard *c : cards )
         delete c;
   }
   size_t size() const { return cards.size(); }
   // The reference is valid only while the holder lives, and n is not checked here; callers assert
   // the size first.
   wxVCard& operator[](size_t n) { return *cards[n]; }
   ArrayCards cards;
};

struct Phone
{
   wxString number;
   int flags;
   bool operator==(const Phone& o) const { return number == o.number && flags == o.flags; }
};

// gtest prints a failed comparison with this. The flags are bits, so they are shown in hex: number
// "1" with flags 46 prints as "1/2e".
std::ostream& operator<<(std::ostream& os, const Phone& p)
{
   return os << p.number << "/" << std::hex << p.flags;
}

// The iterator carries the position from the first call to the next ones, and a null result ends
// the loop. Value and flags are copied out before the object is deleted.
std::vector<Phone> Phones(const wxVCard& card)
{
   std::vector<Phone> phones;
   wxVCardIter iter;
   for ( wxVCardPhoneNumber *p = card.GetFirstPhoneNumber(&iter); p;
         p = card.GetNextPhoneNumber(&iter) )
   {
      phones.push_back({ p->GetValue(), p->GetFlags() });
      delete p;
   }
   return phones;
}

class VCardTest : public ::testing::Test
{
protected:
   VCardTest() : m_dir("vcard") { }

   // The counter gives each call in a test its own file: in1.vcf, in2.vcf and so on. A std::string
   // can carry a NUL byte, which one of the malformed cards needs. The check is an EXPECT because
   // an ASSERT can't be used in a function that returns a value.
   wxString Write(const std::string& bytes)
   {
      const std::string name = m_dir.File("in" + std::to_string(++m_files) + ".vcf");
      EXPECT_TRUE(zmtest::WriteFile(name, bytes));
      return name;
   }

   zmtest::ScratchDir m_dir;
   int m_files = 0;
};

} // anonymous namespace

TEST_F(VCardTest, Reads21WithQuotedPrintableSoftBreaksAndLatin1)
{
   Cards cards(FixturePath("v21-qp.vcf"));
   ASSERT_EQ(cards.size(), 1u);
   wxVCard& card = cards[0];
   EXPECT_EQ(card.GetFullName(), wxString::FromUTF8("J\xc3\xbcrgen M\xc3\xbcller"));
   // The preset prefix shows that a part the card lacks is emptied, not left as it was. A null
   // pointer skips a part the caller doesn't want.
   wxString family, given, prefix = "untouched";
   ASSERT_TRUE(card.GetStructuredName(&family, &given, nullptr, &prefix));
   EXPECT_EQ(family, wxString::FromUTF8("M\xc3\xbcller"));
   EXPECT_EQ(given, wxString::FromUTF8("J\xc3\xbcrgen"));
   EXPECT_EQ(prefix, "");
   EXPECT_EQ(card.GetComment(), "first line\nsecond line continues");

   wxVCardIter iter;
   std::unique_ptr<wxVCardAddress> adr(card.GetFirstAddress(&iter));
   ASSERT_TRUE(adr);
   // The literal is split after \x9f because the "e" would otherwise be read as one more hex
   // digit.
   EXPECT_EQ(adr->GetStreet(), wxString::FromUTF8("Hauptstra\xc3\x9f" "e 1"));
   EXPECT_EQ(adr->GetLocality(), wxString::FromUTF8("K\xc3\xb6ln"));
   EXPECT_EQ(adr->GetPostalCode(), "50667");
   EXPECT_EQ(adr->GetPostOffice(), "");
   EXPECT_EQ(adr->GetFlags(), wxVCardAddress::Home);
   EXPECT_EQ(card.GetNextAddress(&iter), nullptr);
   // At the end the iterator is null, and asking again with it must return nothing instead of
   // starting over at the first address.
   EXPECT_EQ(iter, nullptr);
   EXPECT_EQ(card.GetNextAddress(&iter), nullptr);
}

TEST_F(VCardTest, Reads30WithTypeListsFoldingAndEscapes)
{
   Cards cards(FixturePath("v30.vcf"));
   ASSERT_EQ(cards.size(), 1u);
   // The parentheses around the vector keep the macro from splitting its argument at the commas
   // inside the braces.
   EXPECT_EQ(Phones(cards[0]), (std::vector<Phone>{
      { "+1 555 0100", wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Voice },
      { "+1 555 0200", wxVCardPhoneNumber::Work } }));
   EXPECT_EQ(cards[0].GetComment(),
             "a long note that is folded over two lines, with an escaped comma");
   wxVCardIter iter;
   std::unique_ptr<wxVCardEMail> email(cards[0].GetFirstEMail(&iter));
   ASSERT_TRUE(email);
   EXPECT_EQ(email->GetValue(), "ann@example.org");
   EXPECT_EQ(cards[0].GetNextEMail(&iter), nullptr);
}

TEST_F(VCardTest, FindsLowerCaseCardsAndSeveralPerFile)
{
   Cards lower(FixturePath("lower.vcf"));
   ASSERT_EQ(lower.size(), 1u);
   EXPECT_EQ(lower[0].GetFullName(), "Lower Case");

   Cards three(FixturePath("three.vcf"));
   ASSERT_EQ(three.size(), 3u);
   EXPECT_EQ(three[0].GetFullName(), "One");
   EXPECT_EQ(three[2].GetFullName(), "Three");
}

TEST_F(VCardTest, AFileWithoutCardsSaysSo)
{
   // An empty file and one with text but no card are treated alike: no cards and an error, so the
   // empty result is explained to the user.
   for ( const std::string& text : { std::string(), std::string("just some text\n") } )
   {
      const wxString file = Write(text);
      LogCapture log;
      Cards cards(file);
      EXPECT_EQ(cards.size(), 0u);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The file '" + file +
                                 "' doesn't contain any vCard objects.")) << log.All();
   }
}

// A long quoted-printable value is cut by soft line breaks; a line after one
// that starts with a blank is the value's, not a folded continuation.
TEST_F(VCardTest, QuotedPrintableLinesStartingWithABlankReadBackWhole)
{
   // Each pass moves the two blanks one column further, so a soft break can fall before, between
   // or after them without the test having to know the exact width.
   for ( size_t before = 50; before < 90; before++ )
   {
      SCOPED_TRACE(before);
      // The newline makes the value quoted-printable; a plain one would not get the soft breaks
      // this test is about.
      const wxString comment = wxString(before, 'x') + "  two blanks\nand a line";
      wxVCard card;
      card.SetFullName("Ann");
      card.SetComment(comment);
      const wxString file = m_dir.File("qp.vcf");
      ASSERT_TRUE(card.Write(file));
      Cards back(file);
      ASSERT_EQ(back.size(), 1u);
      EXPECT_EQ(back[0].GetComment(), comment);
   }
}

TEST_F(VCardTest, WrittenCardsReadBackTheSame)
{
   wxVCard card;
   card.SetFullName("First");
   card.SetFullName(wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e Ann"));
   card.SetStructuredName("Lee", "Ann");
   // A semicolon separates the parts of ORG, so the one inside the name must be escaped to keep
   // "Inc" out of the unit.
   card.SetOrganization("Acme; Inc", "R&D");
   card.SetComment("two\nlines = more");
   card.SetBirthDay(wxDateTime(2, wxDateTime::Mar, 1975));
   card.AddEMail("ann@example.org");
   card.AddPhoneNumber("0", 0);
   card.AddPhoneNumber("1", wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Fax);
   card.AddAddress("", "", "Main St 1", "Springfield", "", "12345", "", wxVCardAddress::Default);
   card.AddAddress("PO 5", "", "", "Shelbyville", "", "", "", wxVCardAddress::Home);

   const std::string text = card.ToString();
   // 26 is the length of the two lines, 13 bytes each with their CRLF.
   EXPECT_EQ(text.compare(0, 26, "BEGIN:VCARD\r\nVERSION:2.1\r\n"), 0) << text;
   // The line breaks on both sides of the text tie the match to a whole line, so extra parameters
   // or a longer value would fail.
   EXPECT_NE(text.find("\r\nFN;CHARSET=UTF-8:Gr\xc3\xbc\xc3\x9f" "e Ann\r\n"), std::string::npos)
      << text;
   EXPECT_EQ(text.find("First"), std::string::npos) << text;       // one FN
   // the default types are written too: readers differ in what a bare ADR is
   EXPECT_NE(text.find("\r\nADR;INTL;POSTAL;PARCEL;WORK:;;Main St 1;Springfield;;12345;\r\n"),
             std::string::npos) << text;
   // The newline is written as the bytes CR LF, =0D=0A, and the equals sign as =3D because it
   // starts an escape. Reading turns the pair back into a single newline.
   EXPECT_NE(text.find("\r\nNOTE;ENCODING=QUOTED-PRINTABLE:two=0D=0Alines =3D more\r\n"),
             std::string::npos) << text;
   EXPECT_NE(text.find("\r\nBDAY:1975-03-02\r\n"), std::string::npos) << text;
   // The text starts with "BEGIN", so a line feed is not at position 0 and pos - 1 is a valid
   // index.
   for ( size_t pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos + 1) )
      ASSERT_EQ(text[pos - 1], '\r') << "a bare LF at " << pos;

   const wxString file = m_dir.File("out.vcf");
   ASSERT_TRUE(card.Write(file));
   Cards back(file);
   ASSERT_EQ(back.size(), 1u);
   // Writing what was read must give the same bytes, which also catches a property that no getter
   // below looks at.
   EXPECT_EQ(back[0].ToString(), text);
   EXPECT_EQ(back[0].GetFullName(), card.GetFullName());
   EXPECT_EQ(back[0].GetComment(), "two\nlines = more");
   wxString org, unit;
   ASSERT_TRUE(back[0].GetOrganization(&org, &unit));
   EXPECT_EQ(org, "Acme; Inc");
   EXPECT_EQ(unit, "R&D");
   wxDateTime bday;
   ASSERT_TRUE(back[0].GetBirthDay(&bday));
   EXPECT_EQ(bday.Format("%Y-%m-%d"), "1975-03-02");
   // a telephone without type is a voice line; the default address has no types
   EXPECT_EQ(Phones(back[0]), (std::vector<Phone>{
      { "0", wxVCardPhoneNumber::Voice },
      { "1", wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Fax } }));
   wxVCardIter iter;
   // Both calls share the iterator, so the first address has to be fetched before the second.
   std::unique_ptr<wxVCardAddress> first(back[0].GetFirstAddress(&iter));
   std::unique_ptr<wxVCardAddress> second(back[0].GetNextAddress(&iter));
   EXPECT_EQ(back[0].GetNextAddress(&iter), nullptr);
   ASSERT_TRUE(first && second);
   // The default comes back as explicit types: 0x2E has four bits set, as many as the types INTL,
   // POSTAL, PARCEL and WORK in the line checked above.
   EXPECT_EQ(first->GetFlags(), 0x2E);
   EXPECT_EQ(second->GetFlags(), wxVCardAddress::Home);
   EXPECT_EQ(second->GetPostOffice(), "PO 5");
}

TEST_F(VCardTest, BeginAndEndBehindAGroupOrWithParametersNeitherCutNorSplitTheCard)
{
   // Only a bare BEGIN or END delimits a card; behind a group or with a parameter it is an
   // ordinary property. If one of these lines ended the card, the NOTE after them would be lost,
   // and if one began a card, the count would not be 1.
   const wxString file = Write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
                               "item1.END:VCARD\r\nitem2.BEGIN:VCARD\r\n"
                               "END;X-A=1:VCARD\r\nBEGIN;X-B:VCARD\r\n"
                               "item3.BEGIN:TYPE=INTERNET:ann@example.org\r\n"
                               "NOTE:kept\r\nEND:VCARD\r\n");
   Cards cards(file);
   ASSERT_EQ(cards.size(), 1u);
   EXPECT_EQ(cards[0].GetFullName(), "Ann");
   EXPECT_EQ(cards[0].GetComment(), "kept");

   // The odd properties must also survive writing, without turning into real delimiters when read
   // again.
   const wxString out = m_dir.File("out.vcf");
   ASSERT_TRUE(cards[0].Write(out));
   Cards back(out);
   ASSERT_EQ(back.size(), 1u);
   EXPECT_EQ(back[0].GetComment(), "kept");
   EXPECT_EQ(back[0].ToString(), cards[0].ToString());
}

TEST_F(VCardTest, TextsCrossAsUTF8WhateverTheLocale)
{
   // Copied into a string, because the buffer setlocale returns may be overwritten by the next
   // call.
   const std::string old = setlocale(LC_ALL, nullptr);
   setlocale(LC_ALL, "C");
   const wxString name = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e");
   {
      wxVCard card;
      card.SetFullName(name);
      ASSERT_TRUE(card.Write(m_dir.File("c.vcf")));
   }
   Cards back(m_dir.File("c.vcf"));
   // Put back before the checks below, since a failing ASSERT leaves the test at once.
   setlocale(LC_ALL, old.c_str());
   ASSERT_EQ(back.size(), 1u);
   EXPECT_EQ(back[0].GetFullName(), name);
}

TEST_F(VCardTest, PropertiesAreSetAddedAndDeleted)
{
   wxVCard card;
   card.AddProperty("NOTE", "a\nb");
   std::unique_ptr<wxVCardObject> note(card.GetProperty("NOTE"));
   ASSERT_TRUE(note);
   EXPECT_TRUE(std::unique_ptr<wxVCardObject>(note->GetProperty("QUOTED-PRINTABLE")) != nullptr);
   card.SetProperty("ROLE", "x");
   // ROLE exists by now, so only its value changes and no QUOTED-PRINTABLE is added, unlike NOTE,
   // which was created with a newline in it.
   card.SetProperty("ROLE", "y\nz");
   std::unique_ptr<wxVCardObject> role(card.GetProperty("ROLE"));
   EXPECT_EQ(role->GetValue(), "y\nz");
   EXPECT_EQ(std::unique_ptr<wxVCardObject>(role->GetProperty("QUOTED-PRINTABLE")), nullptr);

   card.SetStructuredName("Lee", "");
   // An empty part leaves the stored one alone: "Lee" from the first call stays and "Ann" is
   // added.
   card.SetStructuredName("", "Ann");
   wxString family, given;
   ASSERT_TRUE(card.GetStructuredName(&family, &given));
   EXPECT_EQ(family + "/" + given, "Lee/Ann");

   card.AddEMail("a@x.org");
   card.AddEMail("b@x.org");
   card.ClearEMails();
   wxVCardIter iter;
   EXPECT_EQ(card.GetFirstEMail(&iter), nullptr);
   // Deleting reports whether there was something to delete; after ClearEMails there is not.
   EXPECT_FALSE(card.DeleteProperty("EMAIL"));
   // Preset to show that a failed lookup empties the output.
   wxString value = "kept";
   EXPECT_FALSE(card.GetPropValue("URL", &value));
   EXPECT_EQ(value, "");
   EXPECT_FALSE(card.GetOrganization(&value));
}

TEST_F(VCardTest, MalformedCardsFailCleanly)
{
   const std::string good = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Good\r\nEND:VCARD\r\n";
   // The card is a std::string with a given length where it holds a NUL, because a plain literal
   // would end there: 13 bytes for BEGIN, 8 for FN and 11 for END make 32.
   const struct
   {
      const char *what;
      std::string card;
   } cases[] =
   {
      { "no END", "BEGIN:VCARD\r\nFN:Lost\r\n" },
      { "no colon", "BEGIN:VCARD\r\nFN Lost\r\nEND:VCARD\r\n" },
      { "blank before a name", "BEGIN:VCARD\r\nFN:Lost\r\n\r\n  NOTE:x\r\nEND:VCARD\r\n" },
      { "CR in a name", "BEGIN:VCARD\r\nFN:Lost\r\nNO\rTE:x\r\nEND:VCARD\r\n" },
      { "bad escape", "BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:=G1\r\nEND:VCARD\r\n" },
      { "cut escape", "BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:ab=\r\nEND:VCARD\r\n" },
      { "NUL", std::string("BEGIN:VCARD\r\nFN:a\0b\r\nEND:VCARD\r\n", 32) },
      { "invalid UTF-8", "BEGIN:VCARD\r\nFN:\xc3\x28\r\nEND:VCARD\r\n" },
      { "unknown charset", "BEGIN:VCARD\r\nFN;CHARSET=NO-SUCH:x\r\nEND:VCARD\r\n" },
      { "1 MB line", "BEGIN:VCARD\r\nNOTE:" + std::string(1024 * 1024, 'x') +
                     "\r\nEND:VCARD\r\n" },
      { "1 MB of folding", "BEGIN:VCARD\r\nNOTE:x\r\n" +
                           [] { std::string s; for ( int n = 0; n < 20000; n++ )
                                   s += " " + std::string(60, 'y') + "\r\n";
                                // Each folded line is only 63 bytes, but 20000 of them add up to
                                // 1,260,000, so the limit has to hold for the joined value and not
                                // just for single lines.
                                return s; }() + "END:VCARD\r\n" },
   };
   for ( const auto& c : cases )
   {
      // the malformed card is dropped, the good ones around it stay
      const wxString file = Write(good + c.card + good);
      LogCapture log;
      Cards cards(file);
      ASSERT_EQ(cards.size(), 2u) << c.what;
      EXPECT_EQ(cards[1].GetFullName(), "Good") << c.what;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Malformed vCard at line 5 of the file '" +
                                 file + "' ignored.")) << c.what << "\n" << log.All();
   }
}
