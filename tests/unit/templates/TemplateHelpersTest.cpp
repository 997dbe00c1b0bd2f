// Quoting the original, the quote prefix, name parts, template file names,
// reading text files and running template commands without a shell.
#include "MessageTemplate.h"

#include "Message.h"
#include "TemplateTestUtil.h"
// a message of text that also answers for single header lines
#include "../filters/FakeMessage.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <filesystem>

using namespace zmtest;

namespace
{

// Adds nothing to the base fixture except a suite name; the tests use its m_root profile for
// settings and m_dir for files.
class TemplateHelpers : public TemplateConfigTest { };

// The headers must be empty or end with a newline, since "Subject" is appended directly behind
// them. The caller releases the message with DecRef().
Message *MakeReplyOriginal(const std::string& headers)
{
   return MakeMessage(headers + "Subject: s\n\nbody\n");
}

} // anonymous namespace

TEST_F(TemplateHelpers, QuotingTable)
{
   // Has to outlive the table, because a row keeps a pointer into it.
   const std::string letters30(30, 'x');
   struct
   {
      // The margin counts the prefix: with 20 and "> " there is room for 18 characters, so 30
      // letters without a blank are cut into 18 and 12. Otherwise the break is at the last blank
      // among those 18. In "one two three four five six" the word "four" ends at the 18th and its
      // blank is the 19th, so the line breaks before "four". An empty line inside the text follows
      // the ReplyQuoteEmpty setting, but the one after a final newline gets the prefix either way.
      const char *text, *prefix;
      long quoteEmpty, wrap, margin;
      std::string expected;
   } cases[] =
   {
      { "a\n\nb", "> ", 1, 0, 75, "> a\n> \n> b" },
      { "a\n\nb", "> ", 0, 0, 75, "> a\n\n> b" },
      { "a\n", "> ", 1, 0, 75, "> a\n> " },
      { "a\n", "> ", 0, 0, 75, "> a\n> " },
      { "", "> ", 1, 0, 75, "> " },
      { "a\r\nb", "> ", 1, 0, 75, "> a\n> b" },
      // a lone CR is no line end
      { "a\rb", "> ", 1, 0, 75, "> a\rb" },
      // unquoted ("$text"): empty lines stay empty
      { "a\n\nb", "", 1, 0, 75, "a\n\nb" },
      { letters30.c_str(), "> ", 1, 1, 20,
        "> " + std::string(18, 'x') + "\n> " + std::string(12, 'x') },
      { "one two three four five six", "> ", 1, 1, 20, "> one two three\n> four five six" },
      // a line of exactly the margin is not cut
      { "123456789012345678", "> ", 1, 1, 20, "> 123456789012345678" },
      { "one two three four five six", "> ", 1, 0, 20, "> one two three four five six" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      // All three entries are written for each row, as they stay in the profile and would
      // otherwise carry over to the next one.
      m_root->writeEntry("ReplyQuoteEmpty", c.quoteEmpty);
      m_root->writeEntry("WrapQuoted", c.wrap);
      m_root->writeEntry("WrapMargin", c.margin);
      EXPECT_EQ(Text(ExpandOriginalText(c.text, c.prefix, m_root)), c.expected);
   }
}

TEST_F(TemplateHelpers, TooSmallMarginIsReportedAndSwitchedOff)
{
   m_root->writeEntry("WrapQuoted", 1L);
   // The prefix "> " alone takes up these two columns, which leaves no room for text.
   m_root->writeEntry("WrapMargin", 2L);
   LogCapture log;
   EXPECT_EQ(Text(ExpandOriginalText("abc def", "> ", m_root)), "> abc def");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
      "The configured automatic wrap margin (2) is too small, please increase it.\n\n"
      "Disabling automatic wrapping for now.")) << log.All();
   // The default passed here is 1, so reading 0 proves that the value was really stored.
   EXPECT_EQ(m_root->readEntry("WrapQuoted", 1L), 0);

   // a composer's temporary profile goes with its window: the choice lasts
   // in the profile it was made from
   m_root->writeEntry("WrapQuoted", 1L);
   Profile *folder = Profile::CreateProfile("Folder", m_root);
   Profile *temp = Profile::CreateTempProfile(folder);
   ASSERT_NE(temp, nullptr);
   // The lasting profile of a temporary one is its parent, that of an ordinary one is itself. The
   // reference returned is the caller's to release.
   for ( Profile *p : { temp, folder } )
   {
      Profile *lasting = GetLastingProfile(p);
      ASSERT_NE(lasting, nullptr);
      EXPECT_EQ(lasting->GetName(), folder->GetName());
      lasting->DecRef();
   }
   // The temporary profile has no margin of its own and gets the 2 set in m_root, so the same
   // switching off happens again.
   EXPECT_EQ(Text(ExpandOriginalText("abc def", "> ", temp)), "> abc def");
   temp->DecRef();
   // Checked after the temporary profile was released: the 0 must be in the folder's profile, and
   // the root must still have its 1.
   EXPECT_EQ(folder->readEntry("WrapQuoted", 1L), 0);
   EXPECT_EQ(m_root->readEntry("WrapQuoted", 1L), 1);
   folder->DecRef();
}

TEST_F(TemplateHelpers, ReplyPrefix)
{
   // Each word of the name gives its first letter, and a hyphen or an apostrophe starts a new
   // word, so "Alpha-Beta O'Gamma" yields ABOG. A word that begins with a digit gives none: "1st
   // Ann" is just A. If the From address has no name, the one in Reply-To is used.
   struct { const char *headers; long xattr, sender; const char *prefix; } cases[] =
   {
      { "From: Ann <a@x.org>\nX-Attribution: JD\n", 1, 0, "JD> " },
      { "From: Ann <a@x.org>\nX-Attribution: JD\n", 0, 0, "> " },
      { "From: Alpha B. Gamma <a@x.org>\n", 1, 1, "ABG> " },
      { "From: \"Alpha-Beta O'Gamma\" <a@x.org>\n", 1, 1, "ABOG> " },
      // decoded, the name still has its quotes: they go, the comma stays
      { "From: =?us-ascii?Q?=22Gamma=2C_Alpha=22?= <g@x.org>\n", 1, 1, "GA> " },
      { "From: <a@x.org>\nReply-To: Carl Dee <c@x.org>\n", 1, 1, "CD> " },
      // the attribution wins over the initials
      { "From: Alpha Gamma <a@x.org>\nX-Attribution: JD\n", 1, 1, "JD> " },
      { "From: 1st Ann <a@x.org>\n", 1, 1, "A> " },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.headers);
      m_root->writeEntry("ReplyQuoteXAttr", c.xattr);
      m_root->writeEntry("ReplyQuoteUseSender", c.sender);
      Message *msg = MakeReplyOriginal(c.headers);
      ASSERT_NE(msg, nullptr);
      EXPECT_EQ(Text(GetReplyPrefix(msg, m_root)), c.prefix);
      msg->DecRef();
   }

   m_root->writeEntry("ReplyQuote", "| ");
   // The last row left both settings on, but without a message there is no one to name and the
   // configured prefix stands alone.
   EXPECT_EQ(Text(GetReplyPrefix(nullptr, m_root)), "| ");

   // A bare address offers no name for initials, so the quoted lines start with the plain prefix.
   // If the profile or the message is null the result is empty, not the unquoted text.
   Message *msg = MakeReplyOriginal("From: a@x.org\n");
   EXPECT_EQ(Text(QuoteText("a\nb", m_root, msg)), "| a\n| b");
   EXPECT_EQ(Text(QuoteText("a\nb", nullptr, msg)), "");
   EXPECT_EQ(Text(QuoteText("a\nb", m_root, nullptr)), "");
   msg->DecRef();
}

TEST(TemplateNames, NamePartsAndMessageCategory)
{
   // The last word is the last name and everything before it the first name; a single word serves
   // as both. With several addresses the parts are joined by a comma and a blank.
   struct { const char *addresses; bool first; const char *part; } cases[] =
   {
      { "Alpha B. Gamma <a@x.org>", true, "Alpha B." },
      { "Alpha B. Gamma <a@x.org>", false, "Gamma" },
      { "Ann <a@x.org>", true, "Ann" },
      { "Ann <a@x.org>", false, "Ann" },
      { "Ann Lee <a@x.org>, Carl <c@x.org>", true, "Ann, Carl" },
      { "Ann Lee <a@x.org>, Carl <c@x.org>", false, "Lee, Carl" },
      { "", true, "" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.addresses);
      EXPECT_EQ(Text(GetNamePart(c.addresses, c.first)), c.part);
   }

   // The category counts in either kind of bracket and in any case. In "$message" the word is the
   // name of a variable, not a category, because no colon follows.
   EXPECT_TRUE(TemplateUsesMessageCategory("Dear ${MESSAGE:firstname}"));
   EXPECT_TRUE(TemplateUsesMessageCategory("$(message:to)"));
   EXPECT_FALSE(TemplateUsesMessageCategory("$message $to"));
}

TEST_F(TemplateHelpers, TemplateFileNames)
{
   // No path entry is written yet, so these two directories are the ones the lookup must use with
   // the fixture's setup.
   const std::string user = m_dir.File("user"), global = m_dir.File("global");
   std::filesystem::create_directories(user);
   std::filesystem::create_directories(global);
   ASSERT_TRUE(WriteFile(user + "/mine", "m"));

   EXPECT_EQ(Text(GetTemplateFileName("/etc/motd")), "/etc/motd");
   EXPECT_EQ(Text(GetTemplateFileName("mine")), user + "/mine");
   // not in the user's directory: the global one, whether it is there or not
   EXPECT_EQ(Text(GetTemplateFileName("theirs")), global + "/theirs");
   // a drive letter means nothing here
   EXPECT_EQ(Text(GetTemplateFileName("c:x")), global + "/c:x");

   // The variable has to be expanded before the name is tested for being absolute, or the user's
   // directory would be put in front of it. It is unset again because the environment is shared by
   // the whole process.
   wxSetEnv("ZMT_TEMPLATE_DIR", wxString::FromUTF8(user.c_str()));
   EXPECT_EQ(Text(GetTemplateFileName("$ZMT_TEMPLATE_DIR/mine")), user + "/mine");
   wxUnsetEnv("ZMT_TEMPLATE_DIR");

   const std::string other = m_dir.File("other/");
   std::filesystem::create_directories(other);
   ASSERT_TRUE(WriteFile(other + "mine", "o"));
   // This directory ends with a slash and the next one doesn't; both must give exactly one slash
   // before the file name. The key is spelled as the code reads it.
   m_root->writeEntry("CompooseTemplatePathUser", wxString::FromUTF8(other.c_str()));
   m_root->writeEntry("CompooseTemplatePath", "/usr/share/zm-none");
   EXPECT_EQ(Text(GetTemplateFileName("mine")), other + "mine");
   EXPECT_EQ(Text(GetTemplateFileName("theirs")), "/usr/share/zm-none/theirs");
}

TEST_F(TemplateHelpers, ReadingTextFiles)
{
   // A byte order mark decides the encoding and is dropped from the text. Without one, bytes that
   // aren't valid UTF-8 are read as Latin-1, so 0xE9 becomes an accented e. Line ends are left
   // alone. The UTF-16 row needs its length of 6 because a C string would end at the first zero
   // byte.
   struct { const char *name; std::string bytes; const char *text; } cases[] =
   {
      { "ascii", "a\r\nb\r\n", "a\r\nb\r\n" },
      { "utf8", "gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f" },
      { "bom", "\xef\xbb\xbfx\xc3\xa9", "x\xc3\xa9" },
      { "latin1", "caf\xe9", "caf\xc3\xa9" },
      { "utf16", std::string("\xff\xfe" "h\0i\0", 6), "hi" },
      { "empty", "", "" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      const std::string path = m_dir.File(c.name);
      ASSERT_TRUE(WriteFile(path, c.bytes));
      wxString text;
      EXPECT_TRUE(ReadTextFile(path, &text));
      EXPECT_EQ(Text(text), c.text);
   }

   wxString text;
   EXPECT_FALSE(ReadTextFile(m_dir.File("missing"), &text));
   // The string was empty before the call, so the question mark comes from the failing function
   // itself and would show up in the expanded text.
   EXPECT_EQ(Text(text), "?");
}

TEST_F(TemplateHelpers, CommandsRunWithoutAShell)
{
   const std::string marker = m_dir.File("X");
   // To a shell the quote, the semicolon and the '#' would be syntax, and the marker file would
   // betray that one had run. Here the whole text is one argument that printf echoes.
   const wxString evil = wxString::FromUTF8(("';touch " + marker + " #").c_str());

   wxString out;
   ASSERT_TRUE(RunTemplateCommand("printf %s", wxArrayString(1, &evil), &out));
   EXPECT_EQ(out, evil);
   EXPECT_FALSE(wxFileExists(marker));

   // the command is split once, as the template editor writes it quoted
   wxArrayString args;
   args.push_back("b c");
   args.push_back("$HOME");
   // Only the command string is split and loses its quotes, giving printf, the format and "a". The
   // extra arguments are appended as they are, so "b c" stays in one piece and "$HOME" is not
   // expanded.
   ASSERT_TRUE(RunTemplateCommand("printf '%s|%s|%s' a", args, &out));
   EXPECT_EQ(Text(out), "a|b c|$HOME");
   ASSERT_TRUE(RunTemplateCommand("echo one two", wxArrayString(), &out));
   EXPECT_EQ(Text(out), "one two\n");

   // A program that exits with an error and one that can't be started are reported in the same
   // way.
   struct { const char *command; } failing[] = { { "false" }, { "zm-no-such-program" } };
   for ( const auto& c : failing )
   {
      SCOPED_TRACE(c.command);
      LogCapture log;
      EXPECT_FALSE(RunTemplateCommand(c.command, wxArrayString(), &out));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                                 wxString::Format("Failed to execute the command '%s'",
                                                  c.command))) << log.All();
   }
}
