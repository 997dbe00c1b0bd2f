// The XFMail importer over files written under the scratch HOME: its settings,
// its filter rules as stored programs, its folders and where they go, and the
// malformed lines each file may hold.
#include "ImporterFixture.h"

#include <string>

using namespace zmtest;

namespace
{

// These tests write XFMail's files under a scratch HOME, run one import step and compare what it
// logged with what it stored. Settings are read back as configuration options, filters as the text
// of their programs, folders as type, path and parent. The tests of malformed settings and rules
// also take a Flushed() snapshot before the import and expect the same one after it. Messages
// about skipped lines are looked for in captures built with TRACES, so a test that expects them
// must pass it to LogCapture, and must write its files before the import call that reads them.
const std::vector<wxString> TRACES = { "importxfmail" };

class XFMailImporterTest : public ImporterTest
{
protected:
   XFMailImporterTest() : ImporterTest({ ".xfmail", "Mail" }) { }

   // The importer is looked up by name for each step, so a test can rewrite a file between two
   // calls without holding a pointer.
   ZImporter *XFMail() { return Importer("ZXFMailImporter"); }
};

// a line of a megabyte, one with a NUL and one that is not UTF-8
const std::string LONG_LINE = "nntphost=" + std::string(1 << 20, 'x');
// The length must be given: the constructor taking only a pointer would stop at the NUL and keep
// 10 of the 12 characters, and the line would be an ordinary one.
const std::string NUL_LINE = std::string("nntphost=a\0b", 12);
// The byte 0xE9 opens a three-byte UTF-8 sequence, but the line ends right after it, so the
// sequence is never completed.
const std::string BAD_UTF8 = "nntphost=caf\xe9";

} // anonymous namespace

TEST_F(XFMailImporterTest, ModuleAppliesWithItsDirectoryAndOffersNoAddressBooks)
{
   ASSERT_TRUE(XFMail());
   EXPECT_FALSE(XFMail()->Applies());
   WriteHome(".xfmail/.xfmailrc", "");
   // An empty settings file is enough: Applies() looks at what is there, not at whether there is
   // anything to import.
   EXPECT_TRUE(XFMail()->Applies());
   EXPECT_EQ(XFMail()->GetProgName(), "XFMail");
   EXPECT_EQ(XFMail()->GetFeatures(), 14);

   // even with a book there, no module reads its format
   WriteHome(".xfmail/.xfbook", "x\n");
   LogCapture log;
   EXPECT_FALSE(XFMail()->ImportADB());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "XFMail address book import module not found."))
      << log.All();
}

// One "from" line yields two options, the name and the address. The keys without an option of
// their own here, such as "nntpuser" and "myface", must pass without a message.
TEST_F(XFMailImporterTest, Settings)
{
   WriteHome(".xfmail/.xfmailrc",
             "nntphost=news.example.org\n"
             "nntpuser=joe\n"
             "from=John Doe <jd@x.org>\n"
             "replyexand=jd@x.org\n"
             "maildir=/elsewhere\n"
             "myface=xyz\n");
   LogCapture log;
   EXPECT_TRUE(XFMail()->ImportSettings());
   EXPECT_EQ(Option("NewsHost"), "news.example.org");
   EXPECT_EQ(Option("PersonalName"), "John Doe");
   EXPECT_EQ(Option("ReturnAddress"), "jd@x.org");
   std::vector<wxString> messages;
   for ( const CapturedLog& r : log.Records() )
      messages.push_back(r.text);
   // The whole list is compared, not single entries, so an additional message or another order
   // fails the test as well.
   EXPECT_EQ(messages, (std::vector<wxString>{
      "Imported NNTP host setting from XFMail: news.example.org.",
      "Imported name setting from XFMail: John Doe.",
      "Imported return address setting from XFMail: jd@x.org." }));

   // a bare address has no name to take
   m_root->DeleteEntry("PersonalName");
   WriteHome(".xfmail/.xfmailrc", "from=jd@x.org\n");
   EXPECT_TRUE(XFMail()->ImportSettings());
   // The entry was deleted above, so "(none)" shows that nothing was written; without the deletion
   // "John Doe" from the first import would still be there.
   EXPECT_EQ(Option("PersonalName"), "(none)");
}

TEST_F(XFMailImporterTest, MissingFilesFailWithTheirMessages)
{
   LogCapture log;
   EXPECT_FALSE(XFMail()->ImportSettings());
   EXPECT_FALSE(XFMail()->ImportFilters());
   EXPECT_FALSE(XFMail()->ImportFolders(nullptr, 0));
   // Home() gives UTF-8 bytes, which are converted before they are compared with the logged path.
   const wxString rc = wxString::FromUTF8(Home()) + "/.xfmail/.xfmailrc";
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Failed to open XFMail configuration file '" + rc + "'."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to open XFMail filter rules file."));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to open XFMail folders file"));
}

// A bad line is skipped and the import still returns true; only the unchanged configuration and
// the missing "Imported" messages show that it had no effect.
TEST_F(XFMailImporterTest, MalformedSettingsLinesWriteNothing)
{
   const struct
   {
      std::string text;
      // Null where no diagnostic is expected: in "nntphost =x" the blank belongs to the key, which
      // is then simply not one that the importer knows. In the case starting with a newline, the
      // message is about the empty first line, while the empty value on the second stores nothing.
      const char *logged;
   } cases[] =
   {
      { "nntphost news\n", "(1): missing '=' sign." },
      { "\nnntphost=\n", "(1): missing '=' sign." },
      { "nntphost =x\nfrom =A B <a@b.org>\n", nullptr },
      { NUL_LINE + "\n", "(1): line holds a NUL character, skipping." },
      { BAD_UTF8 + "\n", "(1): line is not valid UTF-8, skipping." },
      { LONG_LINE, "(1): line is too long, skipping." },
   };
   for ( const auto& c : cases )
   {
      // The text is cut to 40 characters because one case is a line of a megabyte, which would
      // otherwise fill the failure output.
      SCOPED_TRACE(c.text.substr(0, 40));
      WriteHome(".xfmail/.xfmailrc", c.text);
      const std::string before = Flushed();
      LogCapture log(TRACES);
      EXPECT_TRUE(XFMail()->ImportSettings());
      if ( c.logged )
      {
         EXPECT_TRUE(log.Contains(c.logged)) << log.All();
      }
      EXPECT_FALSE(log.Contains("Imported")) << log.All();
      EXPECT_EQ(Flushed(), before);
   }
}

// Failed writes don't make ImportSettings() return false. They show up as warnings, and the
// "Imported" message has to be left out for a value that was not stored.
TEST_F(XFMailImporterTest, UnwritableConfigurationIsReportedNotImported)
{
   WriteHome(".xfmail/.xfmailrc", "nntphost=news.example.org\nfrom=J D <j@d.org>\n");
   FailingProfile failing;
   LogCapture log;
   EXPECT_TRUE(XFMail()->ImportSettings());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to write 'NewsHost' entry to profile"))
      << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to write 'PersonalName' entry to profile"));
   EXPECT_FALSE(log.Contains("Imported")) << log.All();
}

// A rule takes two lines: a header "@name action flags argument field" and the expression. Here
// action 1 becomes delete(), 2 becomes a move to the argument, 4 is refused and 9 gives an empty
// body. The doubled blank before "To" still leaves five tokens, and the backslash ending "x\"
// doesn't join it to the next one.
TEST_F(XFMailImporterTest, RulesBecomeStoredFilters)
{
   WriteHome(".xfmail/.xfmrules",
             "@r1 2 0 Trash Subject\n" "foo\n"
             "@r2 1 0 x From\n" "spam\n"
             "@r3 1 0 x Cc\n" "@skipped 1 0 x From\n"
             "@r4 4 0 x From\n" "four\n"
             "@r9 9 0 x  To\n" "nine\n"
             "@dup 1 0 x From\n" "first\n"
             "@dup 1 0 x Body\n" "second\n"
             "@end 1 0 x\\ Body\n" "ends in \\\n"
             "@inj 1 0 x Body\n" "\"),delete(),(\"\n"
             "@odd 2 0 a\\b\"c Subject\n" "z\n");
   LogCapture log(TRACES);
   EXPECT_TRUE(XFMail()->ImportFilters());

   EXPECT_EQ(Program("r1"), "if((matchregexi(subject(),\"foo\"))){move(\"Trash\");}");
   EXPECT_EQ(Program("r2"), "if((matchregexi(from(),\"spam\"))){delete();}");
   // the Cc rule took its expression line with it, which is not a rule then
   EXPECT_EQ(Program("r3"), "");
   EXPECT_EQ(Program("skipped"), "");
   EXPECT_TRUE(log.Contains("(5): unrecognized rule header 'Cc', skipping."));
   EXPECT_EQ(Program("r4"), "");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Unsupported XFMail rule type, skipping."));
   // no action: it matches and does nothing
   EXPECT_EQ(Program("r9"), "if((matchregexi(to(),\"nine\"))){}");
   // The second rule of the same name replaces the first.
   EXPECT_EQ(Program("dup"), "if((matchregexi(body(),\"second\"))){delete();}");
   // texts of the language stay in their string
   EXPECT_EQ(Program("end"), "if((matchregexi(body(),\"ends in \\\\\"))){delete();}")
      << log.All();
   // The quotes in the expression come back with a backslash before them, so its delete() remains
   // text to match and doesn't become a call.
   EXPECT_EQ(Program("inj"),
             "if((matchregexi(body(),\"\\\"),delete(),(\\\"\"))){delete();}");
   // The folder name is checked through the parsed settings, which shows that the backslash and
   // the quote survive both writing the program and reading it back.
   ZFilter_obj odd("odd");
   ZFDialogSettings *settings = odd->GetDesc().GetSettings();
   ASSERT_TRUE(settings);
   EXPECT_EQ(settings->GetActionArgument(), "a\\b\"c");
   // GetSettings() hands over a reference which the caller has to release.
   settings->DecRef();
   // Eight counts the rules stored, not the filters left: r1, r2, r9, end, inj, odd and both rules
   // named dup.
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported 8 filters.")) << log.All();
}

// Each file holds a single rule, so refusing it leaves nothing to import and the result is false.
// The number in a message is that of the faulty line: 1 for the header, 2 for the expression.
TEST_F(XFMailImporterTest, MalformedRulesMakeNoFilter)
{
   const struct
   {
      std::string text;
      const char *logged;
   } cases[] =
   {
      { "r 1 0 x From\nfoo\n", "(1): rule line doesn't start with '@', skipping." },
      { "@r 1 0 From\nfoo\n", "(1): rule line doesn't contain exactly 5 tokens, skipping." },
      { "@r 1 0 x From y\nfoo\n", "(1): rule line doesn't contain exactly 5 tokens, skipping." },
      { "@r one 0 x From\nfoo\n", "(1): non numeric rule action or flags, skipping." },
      { "@r 1 -1 x From\nfoo\n", "(1): non numeric rule action or flags, skipping." },
      { "@r 1 0 x From\n", "(1): rule without an expression, skipping." },
      { "@r 1 0 x From\n" + NUL_LINE + "\n", "(2): line holds a NUL character, skipping." },
      { "@r 1 0 x From\n" + BAD_UTF8 + "\n", "(2): line is not valid UTF-8, skipping." },
      { "@r 1 0 x From\n" + LONG_LINE + "\n", "(2): line is too long, skipping." },
      { "@r 1 0 x From\nfoo\x01\n", "not imported: its expression holds control characters." },
      { "@r/s 1 0 x From\nfoo\n", "'r/s' not imported" },
      { "@.. 1 0 x From\nfoo\n", "'..' not imported" },
      { "@r 2 0 ../x From\nfoo\n", "its folder '../x' is refused: the name has a \"..\" component." },
      { "@r 2 0 /x From\nfoo\n", "its folder '/x' is refused: the name begins with \"/\"." },
      { "@r 2 0 a//b From\nfoo\n", "the name has an empty component." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text.substr(0, 40));
      WriteHome(".xfmail/.xfmrules", c.text);
      const std::string before = Flushed();
      LogCapture log(TRACES);
      EXPECT_FALSE(XFMail()->ImportFilters());
      EXPECT_TRUE(log.Contains(c.logged)) << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "No filters were imported."));
      // A refused rule must not leave a partly written filter behind.
      EXPECT_EQ(Flushed(), before);
   }
}

TEST_F(XFMailImporterTest, FoldersArePlacedAsTheFlagsSay)
{
   const std::string mail = Home() + "/Mail/";
   // Folder names starting with this directory lose it: the third line becomes "lists/a", and the
   // eleventh becomes "../../etc", which is then refused. An absolute name outside it is taken for
   // a spool.
   WriteHome(".xfmail/.xfmailrc", "maildir=" + Home() + "/Mail\n");
   WriteHome(".xfmail/.xfmfolders",
             "@ inbox 8 0\n"
             "@ work 1 0\n"
             "@ " + mail + "lists/a 8 0\n"
             "@ saved 8 1\n"
             "@ /var/spool/mail/joe 8 0\n"
             "@ odd 8\n"
             "@ ends\n"
             "@ mbox 3 0\n"
             "@ mh 1 x\n"
             "@ ../out 8 0\n"
             "@ " + mail + "../../etc 8 0\n"
             "x too short\n");

   const struct
   {
      int flags;
      // The parent under which each folder is expected: null if it isn't imported, empty for the
      // top level. With 3 the system folders inbox and saved go under the given parent; adding 4
      // sends the others there too.
      const char *inbox, *work, *saved;
   } cases[] =
   {
      { 0, nullptr, "", nullptr },
      { 3, "Imported", "", "Imported" },
      { 7, "Imported", "Imported", "Imported" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.flags);
      ZFolder *parent = CreateFolderTreeEntry(nullptr, "Imported", ZF_GROUP, 0, wxString(),
                                              false);
      ASSERT_TRUE(parent);
      // Delivers the events of creating "Imported" before the recorder exists, so that it sees
      // only those of the import.
      ZEventManager::DispatchPending();
      TreeEventRecorder events;
      LogCapture log(TRACES);
      EXPECT_TRUE(XFMail()->ImportFolders(parent, c.flags));
      ZEventManager::DispatchPending();

      auto at = [](const char *where, const char *name)
         { return wxString(where) + (*where ? "/" : "") + name; };
      const wxString work = at(c.work, "work");
      EXPECT_EQ(FolderInfo(work), wxString::Format("%d %swork in '%s'", int(ZF_MH), mail,
                                                   c.work));
      // Only the type, the text before the first blank, is compared here.
      EXPECT_EQ(FolderInfo(at(c.work, "lists/a")).BeforeFirst(' '), "1");
      if ( c.inbox )
      {
         EXPECT_EQ(FolderInfo(at(c.inbox, "inbox")),
                   wxString::Format("1 %sinbox in '%s'", mail, c.inbox));
         EXPECT_EQ(FolderInfo(at(c.saved, "saved")).BeforeFirst(' '), "1");
      }
      else
      {
         EXPECT_TRUE(log.Contains("(1): folder inbox is a system folder."));
         EXPECT_TRUE(log.Contains("Skipping XFMail system folder."));
      }
      EXPECT_TRUE(log.Contains("(5): folder '/var/spool/mail/joe' assumed to be a spool, skipping."));
      EXPECT_TRUE(log.Contains("(6): not numeric folder flags , skipping.")) << log.All();
      EXPECT_TRUE(log.Contains("(7): unrecognized folder type , skipping."));
      EXPECT_TRUE(log.Contains("(8): unrecognized folder type 3, skipping."));
      EXPECT_TRUE(log.Contains("(9): not numeric folder flags , skipping."));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "XFMail folder '../out' not imported: "
                                 "the name has a \"..\" component."));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "XFMail folder '../../etc' not imported"));
      // Without the system folders only work and lists/a remain. The "lists" level above the
      // latter is not counted.
      const size_t made = c.inbox ? 4 : 2;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Message, wxString::Format(
                     "Successfully imported %u XFMail folders.", unsigned(made)))) << log.All();
      // The import sends one event for the common parent instead of one for each folder.
      ASSERT_EQ(events.events.size(), 1u);
      EXPECT_EQ(events.events[0].first, c.flags ? "Imported" : "");
      EXPECT_EQ(events.events[0].second, 3);

      // the next round starts on an empty tree
      parent->DecRef();
      // Names that this round didn't create at the top level are in the list too, so that it
      // serves all three cases.
      DeleteFolders({ "Imported", "work", "lists", "inbox", "saved" });
   }
}

TEST_F(XFMailImporterTest, FolderImportWithNothingToMake)
{
   WriteHome(".xfmail/.xfmfolders", "@ inbox 8 0\n");
   LogCapture log;
   // With flags 0 the system folder is passed over. Having nothing to create counts as success,
   // unlike a folder that can't be created.
   EXPECT_TRUE(XFMail()->ImportFolders(nullptr, 0));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "No XFMail folders to import were found."));

   // one that exists already: the import failed
   ZFolder *existing = CreateFolderTreeEntry(nullptr, "work", ZF_FILE, 0, "x", false);
   ASSERT_TRUE(existing);
   existing->DecRef();
   WriteHome(".xfmail/.xfmfolders", "@ work 8 0\n");
   EXPECT_FALSE(XFMail()->ImportFolders(nullptr, 0));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Error importing folder 'work'."));
   // No settings file was written here, so the mail directory is the default one, Mail under HOME.
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "XFMail folder import from '" +
                              wxString::FromUTF8(Home()) + "/Mail' failed."));
   // The failed import must leave the type and path of the existing folder as they were.
   EXPECT_EQ(FolderInfo("work"), "1 x in ''");
}
