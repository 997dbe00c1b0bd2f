// The mailbox specifications of configured folders, read from a real
// configuration file, and the parsers of specifications.
#include "FolderTestUtil.h"

#include <wx/utils.h>

using namespace zmtest;

namespace
{

// Turns folder settings into mailbox specifications and compares the exact strings, then takes
// specifications apart again. The fixture loads its folders from a data file, and SpecOf() leads
// from a folder name to MailFolder::GetImapSpec(); tests that vary a path or login build temporary
// folders instead. Refusals are checked in two halves, an empty specification and a logged reason.
// The parser tests at the end use no configuration at all.
class MailboxSpecTest : public FolderConfigTest
{
protected:
   std::string ConfigText() const override
   {
      // The folder names in the tables are groups of specs.conf, so a new row needs its group
      // there too.
      return ReadFile(std::string(ZM_TEST_DATA_DIR) + "/folders/specs.conf");
   }

   wxString SpecOf(const wxString& name, const wxString& login = wxString())
   {
      ZFolder_obj folder(ZFolder::Get(name));
      EXPECT_TRUE(folder) << name;
      return folder ? MailFolder::GetImapSpec(folder.Get(), login) : wxString("<none>");
   }
};

} // anonymous namespace

TEST_F(MailboxSpecTest, GoldenTable)
{
   struct Case { const char *folder, *spec; };
   // The parts have a fixed order: server, encryption flag, /novalidate-cert, user, /loser and
   // finally the protocol. Anonymous IMAP writes /anonymous in place of the user, while anonymous
   // NNTP just leaves the user out. A user name with a slash or colon is put in quotes with a
   // backslash before that character.
   const Case cases[] =
   {
      { "ImapSsl3Unsigned", "{S:993/ssl/novalidate-cert/user=u1}INBOX.Drafts" },
      { "ImapSsl1",         "{S:993/user=u1}INBOX.Drafts" },
      { "ImapSsl0",         "{S:993/notls/user=u1}INBOX.Drafts" },
      { "ImapSsl2Unsigned", "{S/tls/novalidate-cert/user=u1}INBOX" },
      // option defaults: host "imap", TLS when offered, no path
      { "ImapDefaults",     "{imap/user=u1}" },
      { "ImapAnonymous",    "{S/anonymous}pub" },
      { "NntpAnonymous",    "{S/nntp}comp.lang" },
      { "Nntp",             "{S/ssl/user=u1/nntp}comp.lang" },
      { "PopNoAuth",        "{S/notls/user=u1/loser/pop3}" },
      { "Pop",              "{S:995/ssl/user=u1/pop3}" },
      { "QuotedSlash",      "{S/notls/user=\"d\\/u1\"}" },
      { "QuotedColon",      "{S/notls/user=\"a\\:b\"}" },
      { "UserNameStandsIn", "{S/notls/user=joe}INBOX" },
      { "Inbox",            "INBOX" },
      { "News",             "#news.comp.lang" },
      { "MHRelative",       "#mh/work/todo" },
      { "Group",            "{/notls/user=joe" },
      { "UnknownType",      "" },
   };

   for ( const Case& c : cases )
      EXPECT_EQ(SpecOf(c.folder), c.spec) << c.folder;

   // a login given replaces the folder's own
   EXPECT_EQ(SpecOf("ImapSsl1", "other"), "{S:993/user=other}INBOX.Drafts");
   // None of the rows may trigger an assertion, not even the one whose type is unknown.
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(MailboxSpecTest, DamagedSslSettingRequiresTls)
{
   for ( const char *name : { "SslTooLarge", "SslNegative" } )
   {
      LogCapture log;
      const wxString spec = SpecOf(name);
      // A number out of range must end as /tls, not as /notls or no flag, so a damaged entry
      // cannot lead to an unencrypted connection. The rest of the specification is not compared.
      EXPECT_TRUE(spec.StartsWith("{S/tls/user=u1")) << name << ": " << spec;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "TLS will be required")) << name;
   }
}

TEST_F(MailboxSpecTest, LocalFilesAreHandedOverRelativeToHome)
{
   const wxString home = wxGetHomeDir();
   // Relative paths are put below this directory and the home part is then cut off: "box" becomes
   // home + "/D/box" and is handed over as "D/box". An absolute path skips the first step.
   m_root->writeEntry("FolderDir", home + "/D");

   struct Case { const char *path; wxString spec; };
   const Case cases[] =
   {
      { "mail/old",                 "D/mail/old" },
      { "box",                      "D/box" },
      { nullptr,                    "abs/box" },      // home + "/abs/box"
   };

   for ( const Case& c : cases )
   {
      const wxString path = c.path ? wxString(c.path) : home + "/abs/box";
      ZFolder_obj f(ZFolder::CreateTempFile("T", path));
      EXPECT_EQ(MailFolder::GetImapSpec(f.Get()), c.spec) << path;
   }

   // a file elsewhere that is not there, no file, or climbing out of the home
   // directory: refused with a reason
   const struct { wxString path; const char *reason; } refused[] =
   {
      { "/var/mail/no-such-box", "outside the home directory cannot be opened" },
      { "/tmp", "it is no file" },
      { "../x", "not inside the home directory" },
      { home + "/../x", "contains a \"..\" component" },
      { home, "cannot be opened" },
   };
   for ( const auto& r : refused )
   {
      // Cleared so that "../x" stays a relative path; with home + "/D" from above it would be
      // joined to a directory inside the home directory.
      m_root->writeEntry("FolderDir", wxString());
      LogCapture log;
      ZFolder_obj f(ZFolder::CreateTempFile("T", r.path));
      // The path home + "/../x" begins with the home directory, so comparing the beginning is not
      // enough; the ".." itself has to be noticed.
      EXPECT_EQ(MailFolder::GetImapSpec(f.Get()), "") << r.path;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, r.reason)) << r.path << "\n" << log.All();
   }
}

TEST_F(MailboxSpecTest, SslOnLocalFoldersIsDropped)
{
   const wxString home = wxGetHomeDir();
   for ( int ssl : { 1, 2, 3 } )
   {
      ZFolder_obj f(ZFolder::CreateTempFile("T", home + "/box"));
      f->SetSSL(ssl, 1);
      LogCapture log;
      EXPECT_EQ(MailFolder::GetImapSpec(f.Get()), "box");
      // The setting is dropped for all three values, but 1 merely uses encryption when offered, so
      // losing it is not worth a message; 2 and 3 are reported.
      EXPECT_EQ(log.Contains("Ignoring SSL authentication for folder '" + home + "/box'"),
                ssl != 1) << ssl;
   }
}

TEST_F(MailboxSpecTest, MHOutsideTheRootIsRefused)
{
   LogCapture log;
   EXPECT_EQ(SpecOf("MHAbsolute"), "");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Invalid MH folder name '/var/mh/x'"));
}

TEST_F(MailboxSpecTest, LoginsCannotAddFlags)
{
   struct Case { wxString login; wxString spec; };
   // Unquoted, "x/novalidate-cert" would end the user name at the slash and switch off the
   // certificate check. Quotes and a backslash keep it one name. '@' needs neither, and a space
   // needs the quotes alone.
   const Case cases[] =
   {
      { "u1@example.org", "{S/notls/user=u1@example.org}INBOX" },
      { "a\"b",           "{S/notls/user=\"a\\\"b\"}INBOX" },
      { "a\\b",           "{S/notls/user=\"a\\\\b\"}INBOX" },
      { "a b",            "{S/notls/user=\"a b\"}INBOX" },
      { "x/novalidate-cert", "{S/notls/user=\"x\\/novalidate-cert\"}INBOX" },
      // no way to write these into a specification: refused
      { "a}b",            "" },
      { wxString("a\0b", 3), "" },
      { "a\nb",           "" },
   };

   for ( const Case& c : cases )
   {
      // A temporary folder starts with an SSL setting of 0, which is where /notls in the expected
      // strings comes from.
      ZFolder_obj f(ZFolder::CreateTemp("T", ZF_IMAP));
      f->SetServer("S");
      f->SetPath("INBOX");
      LogCapture log;
      EXPECT_EQ(MailFolder::GetImapSpec(f.Get(), c.login), c.spec) << c.login;
      // Both directions are checked: a refused login must log the error, an accepted one must not.
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, "cannot be used"), c.spec.empty()) << c.login;
   }
}

TEST(MailboxSpecParsing, SpecToFolderName)
{
   struct Case { const char *spec; ZFolderType type; bool ok; const char *name; };
   // A news specification needs its closing brace, while "{S" as ZF_IMAP succeeds with an empty
   // name. After "#mh/" further slashes and backslashes are skipped, so "#mh//inbox" gives
   // "inbox". The brace form is accepted for both ZF_NNTP and ZF_NEWS, "#news." is not.
   const Case cases[] =
   {
      { "{S/nntp}comp.lang",       ZF_NNTP, true,  "comp.lang" },
      { "{NEWS.example}comp.lang", ZF_NEWS, true,  "comp.lang" },
      { "{S/Nntp",                 ZF_NNTP, false, "" },
      { "#news.comp.lang",         ZF_NEWS, false, "" },
      { "{S}INBOX.x",              ZF_IMAP, true,  "INBOX.x" },
      { "{S",                      ZF_IMAP, true,  "" },
      { "#mh//inbox",              ZF_MH,   true,  "inbox" },
      { "#mh/\\/a",                ZF_MH,   true,  "a" },
      { "/mh/inbox",               ZF_MH,   false, "" },
      { "x",                       ZF_FILE, false, "" },
   };

   for ( const Case& c : cases )
   {
      wxString name;
      EXPECT_EQ(MailFolder::SpecToFolderName(c.spec, c.type, &name), c.ok) << c.spec;
      EXPECT_EQ(name, c.name) << c.spec;
   }

   // Emptied first, so that the single assertion counted below belongs to the null pointer call.
   ClearAsserts();
   EXPECT_FALSE(MailFolder::SpecToFolderName("{S}x", ZF_IMAP, nullptr));
   EXPECT_EQ(TakeAsserts().size(), 1u);
}

TEST(MailboxSpecParsing, ServerAndNameParts)
{
   struct Case { const char *spec, *server, *name; };
   // Without a closing brace the whole text counts as the server, and without an opening one as
   // the name.
   const Case cases[] =
   {
      { "{S:993/ssl}INBOX", "{S:993/ssl}", "INBOX" },
      { "{S/pop3}",         "{S/pop3}",    "" },
      { "{S/notls",         "{S/notls",    "" },
      { "mail/box",         "",            "mail/box" },
      { "",                 "",            "" },
   };

   for ( const Case& c : cases )
   {
      EXPECT_EQ(GetServerFromImapSpec(c.spec), c.server) << c.spec;
      EXPECT_EQ(GetNameFromImapSpec(c.spec), c.name) << c.spec;
   }
}

TEST(MailboxSpecParsing, LogicalMailboxName)
{
   EXPECT_EQ(MailFolder::GetLogicalMailboxName("inbox.messages"), "inbox");
   // The suffix is compared with its case, so ".Messages" stays on.
   EXPECT_EQ(MailFolder::GetLogicalMailboxName("inbox.Messages"), "inbox.Messages");
   EXPECT_EQ(MailFolder::GetLogicalMailboxName(".messages"), "");
}
