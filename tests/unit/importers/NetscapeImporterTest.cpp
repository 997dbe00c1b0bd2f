// The Netscape importer over a ".netscape" and an "nsmail" directory written
// under the scratch HOME: its preferences as options with their exact log
// lines, the lines it can't read, and its mail directory as a folder tree.
#include "ImporterFixture.h"

#include "modules/import/ImportFiles.h"
#include "modules/import/NetscapeImporter.h"

#include <string>

using namespace zmtest;

namespace
{

// Trace masks for LogCapture, needed where a test expects a message that the importer writes as a
// trace.
const std::vector<wxString> TRACES = { "importnetscape" };

class NetscapeImporterTest : public ImporterTest
{
protected:
   // The global file is listed too, because SetUp points the importer at one under HOME and the
   // fixture has to remove it with the user's files.
   NetscapeImporterTest() : ImporterTest({ ".netscape", "nsmail", "global.js" }) { }

   void SetUp() override
   {
      ImporterTest::SetUp();
      // The base SetUp has to come first, as it clears the HOME entries and starts the
      // configuration. With the global file redirected, a Netscape installed on the machine can't
      // add settings to the results.
      NetscapeImporter_SetGlobalFile(wxString::FromUTF8(Home() + "/global.js"));
      // The marks are kept outside the importer object, so unloading the module is not relied on
      // to clear them between tests.
      NetscapeImporter_ResetMarks();
   }

   // The first call loads the module and the fixture keeps its reference until TearDown, so later
   // calls in a test reach the same object. The result is null when the module can't be loaded as
   // an importer.
   ZImporter *Netscape() { return Importer("ZNetscapeImporter"); }

   // The value goes in as it stands, so the caller writes the quotes: "10" gives a bare number and
   // "\"jd\"" a string. That also lets a test write a token which is neither, such as abc.
   static std::string Pref(const std::string& key, const std::string& value)
      { return "user_pref(\"" + key + "\", " + value + ");\n"; }
};

// the messages logged, in order
std::vector<wxString> Messages(const LogCapture& log)
{
   std::vector<wxString> texts;
   for ( const CapturedLog& r : log.Records() )
   {
      // In wxLog a lower level is more severe, so this keeps errors and warnings along with the
      // messages. An unexpected warning therefore breaks the comparison with the expected list.
      if ( r.level <= wxLOG_Message )
         texts.push_back(r.text);
   }
   return texts;
}

} // anonymous namespace

TEST_F(NetscapeImporterTest, PreferencesBecomeOptionsWithTheirLogLines)
{
   ASSERT_TRUE(Netscape());
   EXPECT_FALSE(Netscape()->Applies());
   EXPECT_FALSE(Netscape()->ImportSettings());
   // Set beforehand to show that an IMAP key without a mapping leaves the option alone.
   m_root->writeEntry("Imap4Host", wxString("imap.example.org"));

   // The second username line checks that the first value of a repeated key wins. The name has a
   // comma inside its quotes, the address uses single quotes, and mail.pop_password must turn up
   // in neither of the two lists compared below.
   WriteHome(".netscape/preferences.js",
             "// Netscape User Preferences\n"
             "\n" +
             Pref("mail.identity.username", "\"Doe, John\"") +
             Pref("mail.identity.username", "\"Second\"") +
             Pref("mail.identity.useremail", "'jd@x.org'") +
             Pref("mail.identity.organization", "\"ACME\"") +
             Pref("mail.smtp_name", "\"jd\"") +
             Pref("mail.pop_password", "\"secret\"") +
             Pref("mail.imap.root_dir", "\"x\"") +
             Pref("mail.default_fcc", "\"/home/jd/nsmail/Sent\"") +
             Pref("mail.cc_self", "true") +
             Pref("mail.signature_file", "\"$HOME/.sig\"") +
             Pref("mail.check_time", "10") +
             Pref("mail.check_new_mail", "false") +
             Pref("mail.deliver_immediately", "false") +
             Pref("print.print_command", "\"lpr $SECRET/x\"") +
             Pref("print.print_paper_size", "\"A4\""));
   EXPECT_TRUE(Netscape()->Applies());
   LogCapture log({ "importnetscape" });
   EXPECT_TRUE(Netscape()->ImportSettings());

   // what the user reads in the import log: no headings, no unmapped keys
   const wxString home = wxString::FromUTF8(Home());
   // Several values are derived. The sent folder is the last part of its path, $HOME is expanded
   // in the signature path but $SECRET stays in the print command, and mail.smtp_name fills two
   // logins. mail.cc_self turns into the user's own address, a check time of 10 into 600 (times
   // 60), and deliver_immediately=false into "send later" = 1, with Outbox as the folder since
   // none was set.
   EXPECT_EQ(Messages(log), (std::vector<wxString>{
      "Imported 'user's full name' setting from Netscape: Doe, John.",
      "Imported 'e-mail address' setting from Netscape: jd@x.org.",
      "Imported 'use default domain' setting from Netscape: 0.",
      "Imported 'SMTP login name' setting from Netscape: jd.",
      "Imported 'NNTP login name' setting from Netscape: jd.",
      "Imported 'sent mail folder' setting from Netscape: Sent.",
      "Imported 'filename of signature file' setting from Netscape: " + home + "/.sig.",
      "Imported 'blind copy addresses' setting from Netscape: jd@x.org.",
      "Imported 'use signature file' setting from Netscape: 1.",
      "Imported 'send messages later' setting from Netscape: 1.",
      "Imported 'interval between checks for incoming mail' setting from Netscape: 600.",
      "Imported 'new mail polling delay' setting from Netscape: 30000.",
      "Imported 'Outgoing mail folder' setting from Netscape: Outbox.",
      "Imported 'print command' setting from Netscape: lpr $SECRET/x.",
   })) << log.All();
   // they are traces for whoever debugs the importer
   std::vector<wxString> traces;
   for ( const CapturedLog& r : log.Records() )
   {
      wxString text;
      // StartsWith also stores what follows the prefix, so text holds the bare trace message.
      // Levels above wxLOG_Info are the debug and trace ones, which Messages() leaves out.
      if ( r.level > wxLOG_Info && r.text.StartsWith("(importnetscape) ", &text) )
         traces.push_back(text);
   }
   // A key without a mapping is reported under the heading of its own group, so the organization
   // line comes before the network heading.
   EXPECT_EQ(traces, (std::vector<wxString>{
      ">>>>>>>>>> Import identity settings",
      "Key 'mail.identity.organization' hasn't been mapped yet",
      ">>>>>>>>>> Import network settings",
      "Key 'mail.imap.root_dir' hasn't been mapped yet",
      ">>>>>>>>>> Import compose settings",
      ">>>>>>>>>> Import folder settings",
      ">>>>>>>>>> Import viewer settings",
      ">>>>>>>>>> Import remaining settings",
      "Key 'print.print_paper_size' hasn't been mapped yet",
   })) << log.All();

   EXPECT_EQ(Option("PersonalName"), "Doe, John");
   EXPECT_EQ(Option("MailHostLogin"), "jd");
   EXPECT_EQ(Option("NewsHostLogin"), "jd");
   EXPECT_EQ(Option("Imap4Host"), "imap.example.org");
   EXPECT_EQ(Option("SentMailFolder"), "Sent");
   // The value that stays is the 30000 logged last, not the 600 computed from the check time. The
   // default of 0 differs from what is expected, so a missing entry can't pass.
   EXPECT_EQ(m_root->readEntry("PollIncomingDelay", 0L), 30000);
   EXPECT_EQ(m_root->readEntry("UseOutBox", 0L), 1);
   EXPECT_EQ(Option("OutBoxName"), "Outbox");
   EXPECT_EQ(Option("PrintCommand"), "lpr $SECRET/x");
   EXPECT_EQ(Option("PrintPaperType"), "(none)");
   // The username preference holds the full name and goes to PersonalName; the similarly named
   // option must stay unset.
   EXPECT_EQ(Option("UserName"), "(none)");
}

TEST_F(NetscapeImporterTest, GroupsOfTheUsersFileOverTheGlobalOne)
{
   // The server is in both files and the user's must win. The default domain is in the global file
   // alone and must still count when the user's file is read after it.
   WriteHome("global.js", Pref("network.hosts.smtp_server", "\"global.org\"") +
                          Pref("mail.identity.defaultdomain", "\"x.org\""));
   WriteHome(".netscape/preferences.js", Pref("network.hosts.smtp_server", "\"mine.org\"") +
                                         Pref("mail.deliver_immediately", "true"));
   // An outbox name that is already set has to survive; the first test covers the case where
   // Outbox is filled in.
   m_root->writeEntry("OutBoxName", wxString("Kept"));
   LogCapture log;
   EXPECT_TRUE(Netscape()->ImportSettings());
   EXPECT_EQ(Option("MailHost"), "mine.org");
   // Read with a default of 1 because 0 is expected: if the option had not been written, this
   // would give 1 and fail.
   EXPECT_EQ(m_root->readEntry("UseOutBox", 1L), 0);
   EXPECT_EQ(Option("OutBoxName"), "Kept");
   // the default domain taken from the global file is remembered
   EXPECT_EQ(m_root->readEntry("AddDefaultHostName", 0L), 1);
}

TEST_F(NetscapeImporterTest, ValuesThatStopATable)
{
   // One bad value in each of two groups. After abc the valid maximum size is not imported, and
   // after the empty name neither is the valid address. The second group is still tried after the
   // first has stopped, and the import as a whole reports success.
   WriteHome(".netscape/preferences.js",
             Pref("mail.check_time", "abc") + Pref("mail.max_size", "100") +
             Pref("mail.identity.username", "\"\"") + Pref("mail.identity.useremail", "\"a@b\""));
   LogCapture log;
   EXPECT_TRUE(Netscape()->ImportSettings());
   EXPECT_TRUE(log.Contains("Type mismatch for key 'mail.check_time' ulong expected.'"));
   EXPECT_EQ(Option("MaxMsgSize"), "(none)");
   EXPECT_TRUE(log.Contains("Bad value for key 'mail.identity.username': cannot be empty"));
   EXPECT_EQ(Option("ReturnAddress"), "(none)");
   // The identity group normally writes this switch even when it finds no preference, so its
   // absence shows that the group was left early.
   EXPECT_EQ(Option("AddDefaultHostName"), "(none)");
}

TEST_F(NetscapeImporterTest, MalformedLinesWriteNothing)
{
   // The (1) in the messages is the line number. In the fifth case the backslash escapes the
   // closing quote, so the string never ends; in the seventh the NUL comes from an escape and is
   // refused by the parser, while the eighth has a real NUL byte. That one needs an explicit
   // length, because a plain literal would be cut at the NUL.
   const struct
   {
      std::string text;
      const char *logged;
   } cases[] =
   {
      { "mail.identity.username = \"x\";\n", "(1): missing variable identifier ('user_pref')." },
      { "user_pref(\"mail.identity.username\" \"x\");\n", "(1): malformed preference, skipping." },
      { "user_pref(\"mail.identity.username\", );\n", "(1): malformed preference, skipping." },
      { "user_pref(\"mail.identity.username\", \"x);\n", "(1): malformed preference, skipping." },
      { "user_pref(\"mail.identity.username\", \"x\\\");\n", "(1): malformed preference" },
      { "user_pref(\"mail.identity.username\", \"x\") + evil();\n", "(1): malformed preference" },
      { "user_pref(\"mail.identity.username\", \"a\\u0000b\");\n", "(1): malformed preference" },
      { std::string("user_pref(\"mail.identity.username\", \"a\0b\");\n", 45),
        "(1): line holds a NUL character, skipping." },
      { "user_pref(\"mail.identity.username\", \"" + std::string(1 << 20, 'a') + "\");\n",
        "(1): line is too long, skipping." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text.substr(0, 50));
      WriteHome(".netscape/preferences.js", c.text);
      // The whole configuration text is compared, which also catches a write to an option that the
      // test doesn't name.
      const std::string before = Flushed();
      LogCapture log(TRACES);
      EXPECT_TRUE(Netscape()->ImportSettings());
      EXPECT_TRUE(log.Contains(c.logged)) << log.All();
      EXPECT_FALSE(log.Contains("full name")) << log.All();
      EXPECT_EQ(Option("PersonalName"), "(none)");
      // only the identity group's own switch
      m_root->DeleteEntry("AddDefaultHostName");
      // The switch has to be deleted first: the identity group writes it even when its lines are
      // refused, and the texts would differ by it.
      EXPECT_EQ(Flushed(), before);
   }
}

// Netscape 4 wrote its files in Latin-1: a line that is not UTF-8 is read as
// Latin-1, one that is stays UTF-8, and NUL and length still refuse a line
TEST_F(NetscapeImporterTest, LinesThatAreNotUTF8ReadAsLatin1)
{
   // The value alone has the maximum length in bytes, so the call and the key around it take the
   // line over the limit.
   const std::string latin1Long = "\"" + std::string(ImportMaxLineLength, '\xe9') + "\"";
   const struct
   {
      std::string value;
      const char *name;
      const char *refused;
   } cases[] =
   {
      { "\"Andr\xe9 M\xfcller\"", "Andr\xc3\xa9 M\xc3\xbcller", nullptr },
      { "\"Andr\xc3\xa9\"", "Andr\xc3\xa9", nullptr },
      // a lone UTF-8 lead byte makes the whole line Latin-1
      { "\"\xc3\xa9\xff\"", "\xc3\x83\xc2\xa9\xc3\xbf", nullptr },
      { "\"\xe9\\u00e9\"", "\xc3\xa9\xc3\xa9", nullptr },
      { std::string("\"\xe9\0\"", 4), nullptr, "(1): line holds a NUL character, skipping." },
      { latin1Long, nullptr, "(1): line is too long, skipping." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.value.substr(0, 20));
      WriteHome(".netscape/preferences.js", Pref("mail.identity.username", c.value) +
                                            Pref("mail.identity.useremail", "\"a@b\""));
      NetscapeImporter_ResetMarks();
      // Without this a refused line would seem to have been imported, as the name from an earlier
      // case would still be there.
      m_root->DeleteEntry("PersonalName");
      LogCapture log(TRACES);
      EXPECT_TRUE(Netscape()->ImportSettings());
      if ( c.name )
         EXPECT_EQ(Option("PersonalName"), wxString::FromUTF8(c.name)) << log.All();
      else
      {
         EXPECT_TRUE(log.Contains(c.refused)) << log.All();
         EXPECT_EQ(Option("PersonalName"), "(none)");
      }
      // the next line is read either way
      EXPECT_EQ(Option("ReturnAddress"), "a@b");
   }
}

// the other formats have no such fallback
TEST(ImportFilesTest, LinesThatAreNotUTF8RefusedUnlessLatin1IsAllowed)
{
   // Three lines with different endings: CR LF, a lone LF and none at the end of the text. Only
   // the first, with a bare E9, is not UTF-8.
   const std::string bytes = "caf\xe9\r\nok\n\tcaf\xc3\xa9";
   const std::vector<ImportLine> strict = ImportSplitLines(bytes);
   ASSERT_EQ(strict.size(), 3u);
   // A refused line keeps its place in the result, so the index still gives the line number for a
   // message.
   EXPECT_STREQ(strict[0].refusal, "line is not valid UTF-8");
   EXPECT_EQ(strict[1].text, "ok");
   EXPECT_EQ(strict[2].text, wxString::FromUTF8("\tcaf\xc3\xa9"));
   // The tab stays in the text as well as being flagged.
   EXPECT_TRUE(strict[2].indented);

   // The fallback is decided line by line: the first is now read as Latin-1, while the third,
   // which is valid UTF-8, comes out as in the strict reading.
   const std::vector<ImportLine> lenient = ImportSplitLines(bytes, ImportEncoding_UTF8OrLatin1);
   ASSERT_EQ(lenient.size(), 3u);
   EXPECT_EQ(lenient[0].refusal, nullptr);
   EXPECT_EQ(lenient[0].text, wxString::FromUTF8("caf\xc3\xa9"));
   EXPECT_EQ(lenient[2].text, strict[2].text);
}

TEST_F(NetscapeImporterTest, LiteralsReadWithTheirEscapes)
{
   // Commas and brackets inside quotes are plain text, either kind of quote works, and numbers and
   // words come back as text. A trailing comment and a missing semicolon are accepted. The last
   // expected value is split in two literals because the compiler would otherwise take the A as
   // part of the hex escape.
   const struct
   {
      const char *line, *key, *value;
   } cases[] =
   {
      { "user_pref(\"a\", \"Doe, John (jr)\");", "a", "Doe, John (jr)" },
      { "user_pref('a','x\\\"y\\\\z');  // note", "a", "x\"y\\z" },
      { "  user_pref ( \"a\" , 10 ) ;", "a", "10" },
      { "user_pref(\"a\", true)", "a", "true" },
      { "user_pref(\"a\", \"\\u00e9\\x41\\n\");", "a", "\xc3\xa9" "A\n" },
   };
   for ( const auto& c : cases )
   {
      wxString key, value;
      ASSERT_TRUE(NetscapePrefTable::ParseLine(wxString::FromUTF8(c.line), &key, &value))
         << c.line;
      EXPECT_EQ(key, c.key);
      EXPECT_EQ(value, wxString::FromUTF8(c.value)) << c.line;
   }
}

TEST_F(NetscapeImporterTest, UnwritableConfigurationIsReportedNotImported)
{
   WriteHome(".netscape/preferences.js", Pref("mail.identity.username", "\"J\"") +
                                         Pref("network.hosts.smtp_server", "\"s.org\""));
   // Replaces the application's profile until the end of the test body, so the real one is back
   // before TearDown runs.
   FailingProfile failing;
   LogCapture log;
   Netscape()->ImportSettings();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to write 'user's full name' entry to profile"));
   // The server belongs to another group than the name, so this shows that a failed write doesn't
   // end the whole import.
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Failed to write 'SMTP Server Name' entry to profile"));
   EXPECT_FALSE(log.Contains("Imported")) << log.All();
}

TEST_F(NetscapeImporterTest, MailDirectoryBecomesAFolderTree)
{
   // Work is a mailbox and Work.sbd holds the folders below it; a.b.sbd has no mailbox beside it.
   // The hidden file, and the empty directory made next, must give no folder.
   for ( const char *file : { "nsmail/Inbox", "nsmail/Sent", "nsmail/Work", "nsmail/Work.sbd/a",
                              "nsmail/Work.sbd/b", "nsmail/a.b.sbd/c", "nsmail/.hidden" } )
      WriteHome(file, "");
   wxFileName::Mkdir(wxString::FromUTF8(Home() + "/nsmail/Empty.sbd"));
   const std::string mail = Home() + "/nsmail";

   // Where each flag value puts the folders: "" is the root and a null pointer means not imported.
   // With 3 only the system folders go below the parent, with 7 the others do too.
   const struct
   {
      int flags;
      const char *system, *others;
   } cases[] =
   {
      { 0, nullptr, "" },
      { 3, "Imported", "" },
      { 7, "Imported", "Imported" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.flags);
      ZFolder *parent = CreateFolderTreeEntry(nullptr, "Imported", ZF_GROUP, 0, wxString(),
                                              false);
      ASSERT_TRUE(parent);
      // Creating the parent queues an event as well; it is delivered before the recorder exists,
      // so that only the import's event is counted.
      ZEventManager::DispatchPending();
      TreeEventRecorder events;
      LogCapture log;
      EXPECT_TRUE(Netscape()->ImportFolders(parent, c.flags));
      ZEventManager::DispatchPending();

      // Adds the slash only below a parent: "Work" for the root, "Imported/Work" otherwise.
      auto at = [](const char *where, const char *name)
         { return wxString(where) + (*where ? "/" : "") + name; };
      EXPECT_EQ(FolderInfo(at(c.others, "Work")),
                wxString::Format("%d %s/Work.sbd in '%s'", int(ZF_GROUP), mail, c.others));
      // Work has to be a group to hold a and b, so the messages of the mailbox file itself go into
      // a folder Misc inside it. The 1 is ZF_FILE.
      const wxString misc = at(c.others, "Work/Misc");
      EXPECT_EQ(FolderInfo(misc), wxString::Format("1 %s/Work in '%s'", mail,
                                                   at(c.others, "Work")));
      ZFolder *m = ZFolder::Get(misc);
      ASSERT_TRUE(m);
      EXPECT_EQ(m->GetTreeIndex(), 10);
      m->DecRef();
      EXPECT_EQ(FolderInfo(at(c.others, "Work/a")).BeforeFirst(' '), "1");
      EXPECT_EQ(FolderInfo(at(c.others, "Work/b")).BeforeFirst(' '), "1");
      // Only the .sbd ending is cut off; the dot inside the name stays.
      EXPECT_EQ(FolderInfo(at(c.others, "a.b/c")),
                wxString::Format("1 %s/a.b.sbd/c in '%s'", mail, at(c.others, "a.b")));
      EXPECT_EQ(FolderInfo(at(c.others, "Empty")), "(none)");
      EXPECT_EQ(FolderInfo(at(c.others, ".hidden")), "(none)");
      if ( c.system )
      {
         EXPECT_EQ(FolderInfo(at(c.system, "Inbox")),
                   wxString::Format("1 %s/Inbox in '%s'", mail, c.system));
         EXPECT_EQ(FolderInfo(at(c.system, "Sent")).BeforeFirst(' '), "1");
      }
      else
      {
         EXPECT_EQ(FolderInfo("Inbox"), "(none)");
         EXPECT_TRUE(log.Contains("NOTE: >>>>>>> Netscape system folders not imported"));
      }
      EXPECT_TRUE(log.Contains("Imported group folder: Work."));
      EXPECT_TRUE(log.Contains("Imported mail folder: a "));
      // One event stands for the whole tree. It names the parent that was passed in, even with
      // flags 0, where nothing is put below it.
      ASSERT_EQ(events.events.size(), 1u);
      EXPECT_EQ(events.events[0], std::make_pair(wxString("Imported"), 3));

      // again: it stops at the first folder there, the first tree intact
      log.Clear();
      EXPECT_FALSE(Netscape()->ImportFolders(parent, c.flags));
      EXPECT_EQ(FolderInfo(at(c.others, "Work/a")).BeforeFirst(' '), "1");
      EXPECT_EQ(FolderInfo(at(c.others, "a.b/c")).BeforeFirst(' '), "1");

      parent->DecRef();
      // Part of the tree may lie at the root, outside the parent, so those folders are named too.
      // Any left over would stop the next case at its first folder.
      DeleteFolders({ "Imported", "Work", "a.b", "Inbox", "Sent" });
   }
}

TEST_F(NetscapeImporterTest, MissingOrEmptyMailDirectory)
{
   LogCapture log;
   // A missing directory is a failure, whereas the empty one made below counts as a successful
   // import.
   EXPECT_FALSE(Netscape()->ImportFolders(nullptr, 7));
   EXPECT_TRUE(log.Contains("Cannot import folders, directory '" + wxString::FromUTF8(Home()) +
                            "/nsmail' doesn't exist"));
   wxFileName::Mkdir(wxString::FromUTF8(Home() + "/nsmail"));
   TreeEventRecorder events;
   EXPECT_TRUE(Netscape()->ImportFolders(nullptr, 7));
   ZEventManager::DispatchPending();
   EXPECT_TRUE(log.Contains("No folders found in '" + wxString::FromUTF8(Home()) + "/nsmail'."));
   // The tree event is sent even though no folder was made, and with a null parent it carries an
   // empty name.
   ASSERT_EQ(events.events.size(), 1u);
   EXPECT_EQ(events.events[0], std::make_pair(wxString(), 3));
}
