// The PINE importer over files written under the scratch HOME: settings from
// the global files and the user's, continued lines, the files of "$HOME/mail"
// as folders, and the address book it can't import yet.
#include "ImporterFixture.h"

#include "AdbManager.h"
#include "adb/AdbModel.h"
#include "modules/import/PineImporter.h"

#include <string>

using namespace zmtest;

namespace
{

class PineImporterTest : public ImporterTest
{
protected:
   PineImporterTest() : ImporterTest({ ".pinerc", "mail", ".addressbook", "pine.conf" }) { }

   void SetUp() override
   {
      ImporterTest::SetUp();
      wxArrayString globals;
      globals.push_back(wxString::FromUTF8(Home() + "/pine.conf"));
      // Replaces the list of global files, so a PINE configuration installed on the machine can't
      // reach the results. The base SetUp has cleared HOME by then, and each test writes the files
      // it needs.
      PineImporter_SetGlobalFiles(globals);
   }

   // Loaded by the first call and kept by the fixture, so a test that imports twice does so with
   // the same object.
   ZImporter *Pine() { return Importer("ZPineImporter"); }
};

} // anonymous namespace

TEST_F(PineImporterTest, ModuleAppliesWithTheUsersFile)
{
   ASSERT_TRUE(Pine());
   EXPECT_FALSE(Pine()->Applies());
   // An empty file is enough: its presence decides, not what it holds.
   WriteHome(".pinerc", "");
   EXPECT_TRUE(Pine()->Applies());
   EXPECT_EQ(Pine()->GetProgName(), "Pine");
   EXPECT_EQ(Pine()->GetFeatures(), 7);
   EXPECT_FALSE(Pine()->ImportFilters());
}

TEST_F(PineImporterTest, SettingsOfTheUsersFileBeatTheGlobalOnes)
{
   WriteHome("pine.conf", "smtp-server=global.example.org\nnntp-server=news.global.org\n");
   // The space before the sign makes "personal-name " a different key, so that line is passed
   // over. The space after "> " belongs to the value. The line starting with a tab continues the
   // server list.
   WriteHome(".pinerc",
             "# PINE settings\n"
             "\n"
             "composer-wrap-column=72\n"
             "editor=vi\n"
             "mail-check-interval=abc\n"
             "personal-name=John Doe\n"
             "personal-name =Not Me\n"
             "reply-indent-string=> \n"
             "signature-file=~/.sig\n"
             "smtp-server=a.example.org,\n"
             "\tb.example.org\n"
             "no sign here\n");
   LogCapture log;
   EXPECT_TRUE(Pine()->ImportSettings());
   EXPECT_EQ(m_root->readEntry("WrapMargin", 0L), 72);
   // One PINE setting fills both margins, the one for writing and the one for viewing.
   EXPECT_EQ(m_root->readEntry("ViewWrapMargin", 0L), 72);
   // The importer appends %s to the bare command.
   EXPECT_EQ(Option("ExternalEditor"), "vi %s");
   EXPECT_EQ(Option("PollIncomingDelay"), "(none)");
   EXPECT_EQ(Option("PersonalName"), "John Doe");
   EXPECT_EQ(Option("ReplyPrefix"), "> ");
   EXPECT_EQ(Option("SignatureFile"), "~/.sig");
   // the continued list whole, over the global value
   EXPECT_EQ(Option("MailHost"), "a.example.org,b.example.org");
   EXPECT_EQ(Option("NewsHost"), "news.global.org");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Imported wrap margin setting from PINE: 72."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Imported external editor setting from PINE: vi %s."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Debug, ".pinerc(5): non numeric mail-check-interval value."))
      << log.All();
   EXPECT_TRUE(log.Contains("/.pinerc(12): missing '=' sign."));
   EXPECT_FALSE(log.Contains("Not Me"));

   // a number of seconds, as the option counts them
   WriteHome(".pinerc", "mail-check-interval=150\n");
   // The file is read afresh by this second import. The value stays 150, unlike Netscape's check
   // time, which is multiplied by 60.
   EXPECT_TRUE(Pine()->ImportSettings());
   EXPECT_EQ(m_root->readEntry("PollIncomingDelay", 0L), 150);
}

TEST_F(PineImporterTest, MalformedLinesWriteNothing)
{
   // A null message marks lines that are passed over without one being required: an empty value,
   // and a key with a space before the sign. Both 7x and -1 count as non numeric, so only plain
   // digits will do. Texts with a NUL need their length given, or the string would end there.
   const struct
   {
      std::string text;
      const char *logged;
   } cases[] =
   {
      { "smtp-server a.org\n", "(1): missing '=' sign." },
      { "smtp-server=\n", nullptr },
      { "smtp-server =x\n", nullptr },
      { "composer-wrap-column=7x\n", ".pinerc(1): non numeric composer-wrap-column value." },
      { "composer-wrap-column=-1\n", ".pinerc(1): non numeric composer-wrap-column value." },
      { std::string("smtp-server=a\0b\n", 16), "(1): line holds a NUL character, skipping." },
      { "smtp-server=caf\xe9\n", "(1): line is not valid UTF-8, skipping." },
      { "smtp-server=" + std::string(1 << 20, 'a') + "\n", "(1): line is too long, skipping." },
      // a list whose continuation can't be read is not written in part
      { std::string("smtp-server=a.org,\n\tb\0.org\n", 27), "(2): line holds a NUL character" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text.substr(0, 40));
      WriteHome(".pinerc", c.text);
      const std::string before = Flushed();
      LogCapture log;
      // Bad lines don't make the import fail; a missing user's file does, as the next test shows.
      EXPECT_TRUE(Pine()->ImportSettings());
      if ( c.logged )
      {
         EXPECT_TRUE(log.Contains(c.logged)) << log.All();
      }
      EXPECT_FALSE(log.Contains("Imported")) << log.All();
      // Comparing the whole configuration text also finds writes to options not named here.
      EXPECT_EQ(Flushed(), before);
   }
}

TEST_F(PineImporterTest, MissingOrUnwritable)
{
   LogCapture log;
   EXPECT_FALSE(Pine()->ImportSettings());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Couldn't open PINE configuration file '" +
                              wxString::FromUTF8(Home()) + "/.pinerc'."));

   WriteHome(".pinerc", "composer-wrap-column=72\nsmtp-server=a.org\n");
   // Written while writes still work, to show afterwards that a failed one leaves the old value in
   // place.
   m_root->writeEntry("MailHost", wxString("kept.org"));
   {
      // The block ends the replacement before the options are read again.
      FailingProfile failing;
      log.Clear();
      // Success is returned although both writes failed; the warnings are the only sign of it. The
      // second one shows that the import goes on after the first.
      EXPECT_TRUE(Pine()->ImportSettings());
   }
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to write 'WrapMargin' entry to profile"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to write 'MailHost' entry to profile"));
   EXPECT_FALSE(log.Contains("Imported")) << log.All();
   EXPECT_EQ(Option("MailHost"), "kept.org");
}

TEST_F(PineImporterTest, MailFilesBecomeFileFolders)
{
   LogCapture log;
   // A missing mail directory counts as success here, with a message, while the Netscape importer
   // treats its own as a failure.
   EXPECT_TRUE(Pine()->ImportFolders(nullptr, 7));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "No local PINE folders found."));

   const std::string mail = Home() + "/mail";
   // Only the plain files a and b may become folders. The hidden file and the subdirectory are
   // left out, and c is not looked for below it, hence the 2 in the final message.
   WriteHome("mail/a", "");
   WriteHome("mail/b", "");
   WriteHome("mail/.hidden", "");
   WriteHome("mail/sub/c", "");
   // With 3 the folders go to the root even though a parent is passed; with 7 they go below it.
   const struct
   {
      int flags;
      const char *where;
   } cases[] = { { 3, "" }, { 7, "Imported" } };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.flags);
      ZFolder *parent = CreateFolderTreeEntry(nullptr, "Imported", ZF_GROUP, 0, wxString(),
                                              false);
      ASSERT_TRUE(parent);
      // Delivers the event from creating the parent, so the recorder sees the import's alone.
      ZEventManager::DispatchPending();
      TreeEventRecorder events;
      log.Clear();
      EXPECT_TRUE(Pine()->ImportFolders(parent, c.flags));
      ZEventManager::DispatchPending();
      const wxString prefix = *c.where ? wxString(c.where) + "/" : wxString();
      EXPECT_EQ(FolderInfo(prefix + "a"), wxString::Format("1 %s/a in '%s'", mail, c.where));
      EXPECT_EQ(FolderInfo(prefix + "b"), wxString::Format("1 %s/b in '%s'", mail, c.where));
      EXPECT_EQ(FolderInfo(prefix + ".hidden"), "(none)");
      EXPECT_EQ(FolderInfo(prefix + "sub"), "(none)");
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Starting importing local PINE mail folders."));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Imported folder '" + mail + "/a'."));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported 2 PINE folders."));
      ASSERT_EQ(events.events.size(), 1u);
      // The event names the place the folders went to, so it is empty for the root.
      EXPECT_EQ(events.events[0], std::make_pair(wxString(c.where), 3));
      parent->DecRef();
      // Names that aren't there are skipped, so one list serves both cases; with flags 3 a and b
      // lie outside the parent.
      DeleteFolders({ "Imported", "a", "b" });
   }

   // all there already: nothing made, the import failed
   for ( const char *name : { "a", "b" } )
   {
      // The path "x" differs from the one an import would set, so the last check can tell that the
      // old folder was left as it was.
      ZFolder *f = CreateFolderTreeEntry(nullptr, name, ZF_FILE, 0, "x", false);
      ASSERT_TRUE(f);
      f->DecRef();
   }
   log.Clear();
   EXPECT_FALSE(Pine()->ImportFolders(nullptr, 0));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Error importing folder '" + mail + "/a'."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Folder import failed."));
   EXPECT_EQ(FolderInfo("a"), "1 x in ''");
}

TEST_F(PineImporterTest, AddressBookBecomesANativeBook)
{
   ScratchDir books("pineadb");
   // The manager lets go of its books before the directory changes, so that none from elsewhere is
   // found in place of the new one.
   AdbManager::ReleaseAll();
   AdbSetUserDirectory(books.Path());
   const wxString file = wxString::FromUTF8(Home()) + "/.addressbook";

   // without PINE's file: no book
   {
      LogCapture log;
      // A failed import must not leave an empty book behind, which the file check confirms.
      EXPECT_FALSE(Pine()->ImportADB());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to import PINE address book.")) << log.All();
      EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(books.File("pine.adb"))));
   }

   // The fields are separated by tabs: nickname, full name, address. The nickname becomes the
   // entry's name.
   WriteHome(".addressbook", "jd\tJohn Doe\tjd@x.org\nann\tAnn Lee\tann@x.org\n");
   LogCapture log;
   EXPECT_TRUE(Pine()->ImportADB()) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Starting importing PINE address book '" + file +
                              "'..."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported PINE address book."));
   {
      AdbManagerHolder manager;
      ASSERT_TRUE(manager);
      // Given the name of the book just imported, this returns it with its entries in place.
      AdbBook *book = manager->CreateBook("pine.adb");
      ASSERT_TRUE(book);
      wxArrayString names;
      book->GetEntryNames(names);
      // The entries come in the order of PINE's file, jd before ann, not sorted.
      EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()),
                (std::vector<wxString>{ "jd", "ann" }));
      EXPECT_EQ(book->GetDescription(), "PINE Address Book");
      book->DecRef();
   }
   // By now the holder's block has ended and the book is released, so the manager can drop
   // everything before the scratch directory is taken away.
   AdbManager::ReleaseAll();
   AdbSetUserDirectory(wxString());
}
