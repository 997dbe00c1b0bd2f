// Opening books by name: one object per file, the right provider, the model's
// shared behaviour.
#include "AdbTestUtil.h"

#include <sys/stat.h>

using namespace adbtest;
using zmtest::LogCapture;

// Opens books by name and checks how long the manager lives, which names share one book object,
// which provider a book gets, and how an entry derives names and matches text. Bare names land in
// the scratch directory that AdbTest sets; the model test runs without that fixture and takes the
// same steps itself.
class AdbManagerTest : public AdbTest { };

TEST_F(AdbManagerTest, GetUngetKeepsTheManagerAndReleaseAllEndsIt)
{
   AdbManager *m = AdbManager::Get();
   ASSERT_TRUE(m);
   // Gives back the reference that Get took. One is still counted afterwards, so m stays usable
   // until ReleaseAll.
   AdbManager::Unget();
   EXPECT_EQ(m->GetRefCount(), 1u);
   {
      ZObjectRC_obj<AdbBook> book(m->CreateBook("kept.adb"));
      ZObjectRC_obj<AdbEntry> e(book->CreateEntry("x"));
      e->SetField(AdbField_EMail, "x@example.test");
   }
   AdbManager::ReleaseAll();   // closes, and so writes, the books
   EXPECT_NE(zmtest::ReadFile(File("kept.adb")).find("x="), std::string::npos);
   AdbManagerHolder again;
   EXPECT_EQ(again->GetBookCount(), 0u);
}

TEST_F(AdbManagerTest, OneBookPerFile)
{
   ZObjectRC_obj<AdbBook> rel(Open("Z.adb"));
   ZObjectRC_obj<AdbBook> abs(Open(File("Z.adb")));
   // This test makes no sub directory, so the name has to be reduced as text, not looked up on
   // disk, to reach the same object.
   ZObjectRC_obj<AdbBook> dotted(Open(m_dir.Path() + "/./sub/../Z.adb"));
   ZObjectRC_obj<AdbBook> lower(Open("z.adb"));
   ASSERT_TRUE(rel && abs && dotted && lower);
   EXPECT_EQ(rel.Get(), abs.Get());
   EXPECT_EQ(rel.Get(), dotted.Get());
   EXPECT_NE(rel.Get(), lower.Get());
   EXPECT_TRUE(rel->IsSameAs(File("Z.adb")));
   EXPECT_FALSE(rel->IsSameAs(File("z.adb")));
}

TEST_F(AdbManagerTest, TestProviderOnlyWhenAskedFor)
{
   AdbManagerHolder manager;
   wxString provider;
   ZObjectRC_obj<AdbBook> book(manager->CreateBook("plain.adb", nullptr, &provider));
   ASSERT_TRUE(book);
   EXPECT_EQ(provider, "FCDataProvider");

   // nowhere to create it: no book at all rather than the test one
   LogCapture log;
   EXPECT_EQ(manager->CreateBook(File("no/such/dir/x.adb")), nullptr);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Can't open the address book")) << log.All();

   ZObjectRC_obj<AdbDataProvider> dummy(AdbDataProvider::GetProviderByName("DummyDataProvider"));
   // The default provider's book is still open under this name; another provider must give a
   // second object.
   ZObjectRC_obj<AdbBook> test(manager->CreateBook("plain.adb", dummy.Get()));
   ASSERT_TRUE(test);
   EXPECT_NE(test.Get(), book.Get());
   EXPECT_EQ(test->GetDescription(), "plain.adb");
   // No entry was created under this name, the dummy provider answers all the same. Its full name
   // stays empty and is not joined from the two parts.
   ZObjectRC_obj<AdbEntry> e(test->GetEntry("anything"));
   EXPECT_EQ(e->GetFieldValue(AdbField_FirstName), "Dummy");
   EXPECT_EQ(e->GetFieldValue(AdbField_FamilyName), "entry");
   EXPECT_EQ(e->GetFieldValue(AdbField_FullName), "");
}

TEST_F(AdbManagerTest, ForeignFileOpensAsAnEmptyBookAndIsKept)
{
   ASSERT_TRUE(zmtest::WriteFile(File("other.ini"), "[Other]\nkey=value\n"));
   ZObjectRC_obj<AdbBook> book(Open("other.ini"));
   ASSERT_TRUE(book);
   EXPECT_EQ(book->GetNumberOfEntries(), 0u);
   book->Flush();
   EXPECT_EQ(zmtest::ReadFile(File("other.ini")), "[Other]\nkey=value\n");
}

TEST(AdbModelTest, DerivedNamesAndMatching)
{
   AdbManager::ReleaseAll();
   zmtest::ScratchDir dir("adbmodel");
   AdbSetUserDirectory(dir.Path());
   {
      AdbManagerHolder manager;
      ZObjectRC_obj<AdbBook> book(manager->CreateBook("m.adb"));
      ZObjectRC_obj<AdbEntry> e(book->CreateEntry("mary ann"));

      EXPECT_EQ(e->GetFieldValue(AdbField_FirstName), "mary");
      // A single word counts as the family name, so the first name taken from the nickname goes.
      // Of three words the last is the family name and the others the first name.
      e->SetField(AdbField_FullName, "Madonna");
      EXPECT_EQ(e->GetFieldValue(AdbField_FirstName), "");
      EXPECT_EQ(e->GetFieldValue(AdbField_FamilyName), "Madonna");
      e->SetField(AdbField_FullName, "Mary Ann Smith");
      EXPECT_EQ(e->GetFieldValue(AdbField_FirstName), "Mary Ann");
      e->SetField(AdbField_EMail, "Mary@Example.TEST");
      // Resets the flag, so that the same address set again, or clearing extra addresses that
      // don't exist, would show if it counted as a change.
      e->ClearDirty();
      e->SetField(AdbField_EMail, "Mary@Example.TEST");
      EXPECT_FALSE(e->IsDirty());
      e->ClearExtraEMails();
      EXPECT_FALSE(e->IsDirty());

      struct Case { const char *text; int where, how, expected; };
      // The result names one matching field, not a mask of them: "ma" begins both the nickname and
      // the full name, yet only the nickname comes back.
      const Case cases[] =
      {
         { "ma", AdbLookup_NickName | AdbLookup_FullName, AdbLookup_StartsWith,
           AdbLookup_NickName },
         { "sm", AdbLookup_NickName | AdbLookup_FullName, AdbLookup_Substring,
           AdbLookup_FullName },
         { "smith", AdbLookup_FullName, AdbLookup_StartsWith, 0 },
         { "mary@example.test", AdbLookup_EMail, AdbLookup_Match, AdbLookup_EMail },
         { "Mary@", AdbLookup_EMail, AdbLookup_StartsWith | AdbLookup_CaseSensitive, 0 },
         { "m?ry ann", AdbLookup_NickName, AdbLookup_Match, AdbLookup_NickName },
         { "x", AdbLookup_Organization, AdbLookup_Substring, 0 },
      };
      for ( const Case& c : cases )
         EXPECT_EQ(e->Matches(c.text, c.where, c.how), c.expected) << c.text;
   }
   AdbManager::ReleaseAll();
   AdbSetUserDirectory(wxString());
}
