// The variables of composer templates, expanded into a composer that records
// what it is asked: the cursor mark, attachments, headers, files, commands,
// the original message and the signature with its questions.
#include "gui/compose/ComposeTemplate.h"

#include "AppSession.h"
#include "Composer.h"
#include "Message.h"
#include "Profile.h"
#include "ZAppBase.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace zmtest;

namespace
{

// Expands small templates and compares the ordered list of composer calls they cause with a
// literal list, so text, attachments, cursor position and their order are checked in one step. The
// fixture's Expand runs the real expander against a recording composer that writes each call down
// as UTF-8 text; a failed expansion has to leave that list empty. One application session serves
// the fixture's tests and supplies the parent profile, the directory for user files and a record
// of the boxes shown. Signature lengths are checked on VarExpander directly, and cutting the
// quoted part needs no session.
std::string Text(const wxString& s)
{
   return s.ToStdString(wxConvUTF8);
}

/// Records the calls the expansion makes, as text.
class RecordingComposer : public Composer
{
public:
   std::vector<std::string> calls;
   wxString to;

   wxString GetRecipients(RecipientType type) const override
      { return type == Recipient_To ? to : wxString(); }
   void SetSubject(const wxString& s) override { calls.push_back("Subject " + Text(s)); }
   void SetFrom(const wxString& s) override { calls.push_back("From " + Text(s)); }
   void AddRecipients(const wxString& a, RecipientType type, bool) override
      { calls.push_back("Rcpt " + std::to_string(type) + " " + Text(a)); }
   void AddHeaderEntry(const wxString& name, const wxString& value) override
      { calls.push_back("Header " + Text(name) + "=" + Text(value)); }
   void InsertText(const wxString& text) override { calls.push_back("Text " + Text(text)); }
   // Takes over the buffer: the bytes are copied by length, as no terminating zero is promised,
   // and then released with free, so the caller must have got them from malloc.
   void InsertData(void *data, size_t length, const wxString& mimetype,
                   const wxString& name, const wxString& filename) override
   {
      calls.push_back("Data " + std::string(static_cast<char *>(data), length) + " type=" +
                      Text(mimetype) + " name=" + Text(name) + " file=" + Text(filename));
      free(data);
   }
   // dx counts columns and dy lines from the start of the text: "ab\ncde" without a mark ends at
   // 3,1.
   void MoveCursorBy(int dx, int dy) override
      { calls.push_back("Cursor " + std::to_string(dx) + "," + std::to_string(dy)); }
   void ResetDirty() override { calls.push_back("Clean"); }
   wxFrame *GetTopLevelFrame() const override { return nullptr; }
};

class TemplateVars : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      ms_session = new AppSession;
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   void SetUp() override
   {
      // Each test works in a child of the program's profile; signatures start switched off and the
      // signature tests switch them on themselves.
      m_profile = Profile::CreateProfile("TemplateVars", zApp->GetProfile());
      ASSERT_NE(m_profile, nullptr);
      m_profile->writeEntry("ComposeInsertSignature", 0L);
   }

   void TearDown() override
   {
      // The group has one fixed name, so entries left in it would be read by the next test.
      zApp->GetProfile()->DeleteGroup("TemplateVars");
      SafeDecRef(m_profile);
      ms_session->UI().ClearCalls();
   }

   /// The calls of one expansion; ok says whether it succeeded.
   std::vector<std::string> Expand(const std::string& text, bool *ok = nullptr,
                                   Message *original = nullptr,
                                   const wxString& originalText = wxString())
   {
      // Without this a second Expand in the same test would also return the calls of the first.
      m_composer.calls.clear();
      const bool done = ExpandComposerTemplate(m_composer, m_profile,
                                               wxString::FromUTF8(text.c_str()),
                                               original, originalText);
      if ( ok )
         *ok = done;
      return m_composer.calls;
   }

   std::string UserFile(const std::string& name) const
   {
      // Relative names in templates and signature settings are looked up here, which is why a file
      // written as UserFile("greeting") is found by ${file:greeting}.
      return Text(zApp->GetLocalDir()) + "/" + name;
   }

   static inline AppSession *ms_session = nullptr;
   Profile *m_profile = nullptr;
   RecordingComposer m_composer;
};

using Calls = std::vector<std::string>;

} // anonymous namespace

TEST_F(TemplateVars, CursorMarkAndAttachments)
{
   const std::string file = UserFile("note.txt");
   ASSERT_TRUE(WriteFile(file, "N"));
   // Text is handed over in pieces around an attachment, and an empty piece still makes a Text
   // call. With x at column 0 and the attachment at column 1, the mark behind them lands at 2,0.
   struct { std::string text; Calls calls; } cases[] =
   {
      { "$CURSOR rest", { "Text  rest", "Cursor 0,0", "Clean" } },
      { "Hello\n$cursor", { "Text Hello\n", "Cursor 0,1", "Clean" } },
      // without a mark the cursor goes to the end
      { "ab\ncde", { "Text ab\ncde", "Cursor 3,1", "Clean" } },
      // an attachment takes one place; it goes by its base name, never its path
      { "x${attach:\"" + file + "\"}$cursor y",
        { "Text x", "Data N type= name=note.txt file=", "Text  y", "Cursor 2,0", "Clean" } },
      { "$cursor${attach:\"" + file + "\"}",
        { "Text ", "Data N type= name=note.txt file=", "Text ", "Cursor 0,0", "Clean" } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      bool ok = false;
      EXPECT_EQ(Expand(c.text, &ok), c.calls);
      EXPECT_TRUE(ok);
   }
}

TEST_F(TemplateVars, MessageAndHeaderVariables)
{
   m_composer.to = "Alpha B. Gamma <ag@example.org>";
   // The last word of the name is the last name and the rest the first: "Alpha B." is 8 wide, the
   // bar 1 and "Gamma" 5, so the cursor stands at 14. Header variables add nothing to the text,
   // and To and Subject go to the composer's own calls instead of AddHeaderEntry.
   struct { const char *text; Calls calls; } cases[] =
   {
      { "${message:firstname}|${MESSAGE:LastName}",
        { "Text Alpha B.|Gamma", "Cursor 14,0", "Clean" } },
      { "${message:to}", { "Text Alpha B. Gamma <ag@example.org>", "Cursor 31,0", "Clean" } },
      { "a${header:Organization?Acme}b",
        { "Header organization=Acme", "Text ab", "Cursor 2,0", "Clean" } },
      { "${header:To?b@x.org}${header:subject?Hi}",
        { "Rcpt 0 b@x.org", "Subject Hi", "Text ", "Cursor 0,0", "Clean" } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Expand(c.text), c.calls);
   }

   LogCapture log;
   bool ok = true;
   // The "x " before the failing variable is not inserted either: the composer hears nothing
   // unless the whole template expands.
   EXPECT_EQ(Expand("x ${header:subject}", &ok), Calls{});
   EXPECT_FALSE(ok);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "${header:subject} requires exactly one argument."))
      << log.All();
   // the expander reported it: no unknown variable on top
   EXPECT_FALSE(log.Contains("Unknown variable")) << log.All();
}

TEST_F(TemplateVars, FilesInsertedAndQuoted)
{
   ASSERT_TRUE(WriteFile(UserFile("greeting"), "a\r\nb\r\n"));
   // Quoting turns CRLF into LF and adds no prefix after the final line end, unlike $quote, which
   // ends with one.
   EXPECT_EQ(Expand("${file:greeting?quote}"), (Calls{ "Text > a\n> b\n", "Cursor 0,2", "Clean" }));
   EXPECT_EQ(Expand("$<greeting<"), (Calls{ "Text a\r\nb\r\n", "Cursor 0,2", "Clean" }));

   LogCapture log;
   bool ok = true;
   EXPECT_EQ(Expand("${file:missing}", &ok), Calls{});
   EXPECT_FALSE(ok);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to insert file 'missing' into the message."))
      << log.All();
   EXPECT_EQ(Expand("${attach:missing}", &ok), Calls{});
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to attach file 'missing' to the message."));
   EXPECT_FALSE(log.Contains("Unknown variable")) << log.All();
}

TEST_F(TemplateVars, CommandsGetTheirArgumentsWhole)
{
   const std::string marker = UserFile("X");
   // Closes a quote, starts a second command and comments out the rest: were the argument read by
   // a shell, the marker file would appear.
   const std::string evil = "';touch " + marker + " #";
   bool ok = false;
   // "printf %s" is split into words but the argument is passed as one, so it comes back
   // unchanged, on one line as wide as its length.
   EXPECT_EQ(Expand("${cmd:\"printf %s\"?\"" + evil + "\"}", &ok),
             (Calls{ "Text " + evil, "Cursor " + std::to_string(evil.size()) + ",0", "Clean" }));
   EXPECT_TRUE(ok);
   EXPECT_FALSE(wxFileExists(marker));

   // as the template editor writes it: the name is split into words once
   EXPECT_EQ(Expand("$'echo -n one two'"), (Calls{ "Text one two", "Cursor 7,0", "Clean" }));

   LogCapture log;
   EXPECT_EQ(Expand("before ${cmd:false} after", &ok), Calls{});
   EXPECT_FALSE(ok);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to execute the command 'false'")) << log.All();
   EXPECT_FALSE(log.Contains("Unknown variable")) << log.All();
}

TEST_F(TemplateVars, PythonFailureIsReportedOnce)
{
   LogCapture log;
   bool ok = true;
   EXPECT_EQ(Expand("${python:f?a,b,c,d}", &ok), Calls{});
   EXPECT_FALSE(ok);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Too many arguments to Python function \"f\"."))
      << log.All();
   EXPECT_FALSE(log.Contains("Unknown variable")) << log.All();
}

TEST_F(TemplateVars, OriginalMessage)
{
   // Subject is an encoded word: =C3=BC and =C3=9F are the UTF-8 bytes of two letters, and
   // $subject has to give them decoded.
   Message *msg = Message::Create(
      "From: Alpha B. Gamma <ag@example.org>\r\nTo: me@example.net\r\n"
      "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\nDate: Mon, 7 Dec 2026 10:00:00 +0100\r\n"
      "\r\nbody\r\n");
   ASSERT_NE(msg, nullptr);
   // a message made of text has no folder to fetch single headers from
   m_profile->writeEntry("ReplyQuoteXAttr", 0L);
   // $quote and $text come from the text passed in, not from the message's own "body". That text
   // ends with a line end, so the quote closes with a bare "> " line. The split literal keeps "e"
   // from being read as another hex digit of \x9f.
   struct { const char *text; const char *inserted; } cases[] =
   {
      { "$(original:firstname)|${ORIGINAL:lastname}|$(original:domain)",
        "Alpha B.|Gamma|example.org" },
      { "$sender", "\"Alpha B. Gamma\" <ag@example.org>" },
      { "${original:date}", "Mon, 7 Dec 2026 10:00:00 +0100" },
      { "$subject", "Gr\xc3\xbc\xc3\x9f" "e" },
      { "$to", "me@example.net" },
      { "$quote", "> a\n> \n> b\n> " },
      { "$text", "a\n\nb\n" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      const Calls calls = Expand(c.text, nullptr, msg, "a\n\nb\n");
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls[0], std::string("Text ") + c.inserted);
   }

   // the original goes along whole as a message part
   const Calls calls = Expand("$quote822", nullptr, msg, "a");
   // Text, Data, Text, Cursor and Clean: even with nothing around it, the attachment has an empty
   // text on both sides.
   ASSERT_EQ(calls.size(), 5u);
   EXPECT_EQ(calls[1].compare(0, 5 + 6, "Data From: "), 0) << calls[1];
   EXPECT_NE(calls[1].find(" type=message/rfc822 name= file="), std::string::npos) << calls[1];
   msg->DecRef();
}

TEST_F(TemplateVars, WithoutAnOriginalTheQuoteIsEmptyAndWarnedOfOnce)
{
   LogCapture log;
   bool ok = false;
   EXPECT_EQ(Expand("Hi\n$quote\nbye", &ok), (Calls{ "Text Hi\n\nbye", "Cursor 3,2", "Clean" }));
   EXPECT_TRUE(ok);
   size_t warnings = 0;
   for ( const CapturedLog& r : log.Records() )
   {
      if ( r.text == "The variables using the original message cannot be used in this "
                     "template; variable ignored." )
         warnings++;
   }
   EXPECT_EQ(warnings, 1u) << log.All();
}

TEST_F(TemplateVars, UnknownVariableIsReportedWithItsPlace)
{
   LogCapture log;
   bool ok = true;
   EXPECT_EQ(Expand("$foo", &ok), Calls{});
   EXPECT_FALSE(ok);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
      "Unknown variable 'foo' at line 1, position 1 in the file 'template'.")) << log.All();
   EXPECT_EQ(Expand("${nocategory:x}", &ok), Calls{});
   EXPECT_EQ(Expand("${message:nope}", &ok), Calls{});
}

TEST_F(TemplateVars, SignatureTable)
{
   std::string five, eleven;
   for ( int n = 1; n <= 11; n++ )
   {
      (n <= 5 ? five : eleven) += "line" + std::to_string(n) + "\n";
      if ( n <= 5 )
         eleven += "line" + std::to_string(n) + "\n";
   }
   ASSERT_TRUE(WriteFile(UserFile("sig1"), "-- \nJust me\r\n"));
   ASSERT_TRUE(WriteFile(UserFile("sig5"), five));
   ASSERT_TRUE(WriteFile(UserFile("sig11"), eleven));
   // its own separator and four lines: within the limit
   ASSERT_TRUE(WriteFile(UserFile("sig4"), "--\na\nb\nc\nd\n"));

   const std::string tooLong =
      "Your signature is too long: it should not be more than 4 lines.";
   const std::string wayTooLong =
      "Your signature is waaaaay too long: it should be no more than 4 lines, please trim "
      "it as it it risks to be unreadable for the others.";
   // The line end closing the file is dropped, CRLF as well as LF. Five lines bring the first box
   // and eleven the second, yet the signature is returned whole. sig5 gets the separator because
   // separate is 1, sig11 none because it is 0.
   struct { const char *file; long separate; std::string text, box; } cases[] =
   {
      // a file with its own separator gets no second one
      { "sig1", 1, "-- \nJust me", "" },
      { "sig4", 1, "--\na\nb\nc\nd", "" },
      { "sig1", 0, "-- \nJust me", "" },
      { "sig5", 1, "-- \nline1\nline2\nline3\nline4\nline5", tooLong },
      { "sig11", 0, eleven.substr(0, eleven.size() - 1), wayTooLong },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.file) + (c.separate ? " separated" : ""));
      ms_session->UI().ClearCalls();
      m_profile->writeEntry("ComposeInsertSignature", 1L);
      m_profile->writeEntry("ComposeSeparateSignature", c.separate);
      m_profile->writeEntry("SignatureFile", c.file);
      ExpansionSink sink;
      VarExpander expander(sink, m_composer, m_profile, nullptr, wxString());
      EXPECT_EQ(Text(expander.GetSignature()), c.text);
      const auto& ui = ms_session->UI().Calls();
      if ( c.box.empty() )
      {
         EXPECT_TRUE(ui.empty());
      }
      else
      {
         ASSERT_EQ(ui.size(), 1u);
         EXPECT_EQ(ui[0].kind, "message");
         EXPECT_EQ(Text(ui[0].text), c.box);
         EXPECT_EQ(Text(ui[0].title), "Signature is too long");
         EXPECT_EQ(Text(ui[0].box), "SignatureTooLong");
      }
   }

   // "~" is the home directory
   ASSERT_TRUE(WriteFile(Text(wxGetHomeDir()) + "/.sig-home", "home sig"));
   m_profile->writeEntry("SignatureFile", "~/.sig-home");
   {
      ExpansionSink sink;
      VarExpander expander(sink, m_composer, m_profile, nullptr, wxString());
      EXPECT_EQ(Text(expander.GetSignature()), "home sig");
   }

   // "$signature" in a template: the text goes where the variable is
   m_profile->writeEntry("SignatureFile", "sig1");
   m_profile->writeEntry("ComposeSeparateSignature", 1L);
   // sig1 brings its own separator, so none is added although the setting is 1, and the mark keeps
   // the cursor at 0,0 in front of the signature.
   EXPECT_EQ(Expand("$CURSOR\n$SIGNATURE"),
             (Calls{ "Text \n-- \nJust me", "Cursor 0,0", "Clean" }));
}

TEST_F(TemplateVars, NoSignatureAskedForAndDeclined)
{
   // An unset file only brings the question; a file that can't be opened is logged as an error
   // too.
   struct { const char *file; std::string question; bool error; } cases[] =
   {
      { "", "You haven't configured your signature file.", false },
      { "nosuchsig", "Signature file 'nosuchsig' couldn't be opened.", true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.file);
      ms_session->UI().ClearCalls();
      m_profile->writeEntry("ComposeInsertSignature", 1L);
      m_profile->writeEntry("SignatureFile", c.file);
      ms_session->UI().AnswerNo();
      LogCapture log;
      bool ok = false;
      EXPECT_EQ(Expand("$signature", &ok), (Calls{ "Text ", "Cursor 0,0", "Clean" }));
      EXPECT_TRUE(ok);

      const auto& ui = ms_session->UI().Calls();
      ASSERT_EQ(ui.size(), 1u);
      EXPECT_EQ(ui[0].kind, "yesno");
      EXPECT_EQ(Text(ui[0].text), c.question + "\n\nWould you like to choose your signature "
                "right now (otherwise no signature will be used)?");
      EXPECT_EQ(Text(ui[0].title), "Please choose");
      EXPECT_EQ(Text(ui[0].box), "AskForSig");
      // Compared with c.error, so the case without a file name also proves that this error is
      // absent; the path shows the name resolved in the local directory.
      EXPECT_EQ(log.ContainsAt(wxLOG_Error, "Failed to read signature file \"" +
                               UserFile("nosuchsig") + "\""), c.error) << log.All();
      // later messages go without asking
      EXPECT_EQ(m_profile->readEntry("ComposeInsertSignature", 1L), 0);
   }
}

// A reply made without the original text keeps what follows the last quote.
TEST(TemplateCutOff, LastQuotingVariable)
{
   // Everything up to and including the last $quote or $text goes: "a $quote b $Text c" keeps "
   // c". The whole name has to match, as a cut inside $quote822 would leave "822 b". The form in
   // braces doesn't count.
   struct { const char *text, *kept; } cases[] =
   {
      { "On $DATE $SENDER wrote:\n\n$QUOTE\n$CURSOR\n$SIGNATURE", "\n$CURSOR\n$SIGNATURE" },
      { "a $quote b $Text c", " c" },
      // quote822 attaches the message: no cut there
      { "a $quote822 b", "a $quote822 b" },
      { "a $quote b $quote822 c", " b $quote822 c" },
      { "${quote} stays", "${quote} stays" },
      { "no variable", "no variable" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Text(CutOffQuotedPart(c.text)), c.kept);
   }
}
