// The built-in view filters between a message view and a recording viewer:
// quote colours and links, signatures, list trailers, markup, ROT13 and
// uuencoded attachments, each as the exact calls the viewer gets.
#include "MsgViewTestUtil.h"

#include "MemoryProfile.h"
#include "MimePart.h"
#include "TestSupport.h"

#include "../../../src/modules/viewflt/ViewFilters.h"

#include "gui/dialogs/Colour.h"
#include "gui/msgview/ClickInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using zmtest::MemoryProfile;
using zmtest::ViewHarness;

namespace
{

// Shared by all tests of the suite. Each test gets its own view from it through the harness in
// SetUp().
zmtest::AppSession *gs_session = nullptr;

// the last filter of the tests' chains: notes the ends of texts among the
// viewer's calls and hands everything to the viewer
class NotingFilter : public ViewFilter
{
public:
   // It has no next filter, so it ends the chain, and it is enabled from the start so that texts
   // pass through its DoProcess().
   explicit NotingFilter(MessageView *view) : ViewFilter(view, nullptr, true) { }

   // The note goes into the same list as the viewer's calls. That makes the place of an EndText
   // among the texts part of what a test compares.
   void EndText() override { zmtest::ViewerCalls().push_back("EndText"); }
   void InsertURL(const wxString& text, const wxString& url, MessageViewer *viewer) override
      { viewer->InsertURL(text, url); }

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override
      { viewer->InsertText(text, style); }
};

// the recorded colour of a colour name
wxString Hex(const char *name)
{
   wxColour colour;
   // EXPECT and not ASSERT, because the function returns a value. An unknown name fails the test
   // but still gives a string.
   EXPECT_TRUE(ParseColour(name, &colour)) << name;
   // Lower case on this side matches the recorded form, so hex digits such as "A" and "a" don't
   // count as a difference.
   return colour.GetAsString(wxC2S_HTML_SYNTAX).Lower();
}

// Builds the entry expected for an InsertText() call: the colour, then an optional font part, then
// the text. Black with ",bold" and the text "x" gives "Text[#000000,bold]:x".
wxString Text(const char *colour, const wxString& text, const char *font = "")
{
   return "Text[" + Hex(colour) + font + "]:" + text;
}

typedef std::vector<wxString> Calls;

wxString Joined(const Calls& calls)
{
   wxString all;
   for ( const wxString& c : calls )
      all += "<" + c + ">\n";
   return all;
}

// the bytes Python's uuencoder makes of data, as lines ending in CR LF
std::string PythonUU(const std::string& pyData)
{
   // The expression is pasted into a Python program inside double quotes of the shell, so it must
   // not contain double quotes, dollar signs, backticks or backslashes. Single quotes are fine. 45
   // bytes is the most a uuencoded line holds, which makes 60 characters after the count.
   const std::string cmd =
      "/usr/bin/python3 -c \"import binascii,sys; d=" + pyData +
      "; sys.stdout.write(''.join(binascii.b2a_uu(d[i:i+45]).decode()"
      " for i in range(0, len(d), 45)))\"";
   std::string out;
   // If the command can't run, the result is empty, so callers assert that it isn't before they
   // use it.
   if ( FILE *p = popen(cmd.c_str(), "r") )
   {
      char buf[4096];
      size_t n;
      while ( (n = fread(buf, 1, sizeof(buf), p)) > 0 )
         out.append(buf, n);
      pclose(p);
   }
   std::string crlf;
   // Python ends its lines with LF alone, so a CR is put before each. The result holds just the
   // data lines; the begin line, the count-0 line and the end line are added by the tests.
   for ( char c : out )
   {
      if ( c == '\n' )
         crlf += '\r';
      crlf += c;
   }
   return crlf;
}

} // anonymous namespace

// A test builds the filter it needs in front of the noting filter and sends texts through Run().
// Filters built this way are apart from the view's own chain, so changing their options doesn't
// touch it.
class ViewFiltersTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      gs_session = new zmtest::AppSession;
      zmtest::AppSession& s = *gs_session;
      // The home directory with its mail and types must be complete before the session starts with
      // it as its home.
      const std::string home = s.Dir().Path() + "/home";
      std::filesystem::create_directories(home + "/mail");
      // the user's own types: one the system's database doesn't know
      {
         // The inner block closes the stream, so the file is written out before the program can
         // read it. Its first entry gives one extension without a dot and one with it, the second
         // uses the key=value form.
         std::ofstream types(home + "/.mime.types");
         types << "# the user's types\n"
                  "application/x-zelmarin-notes   zmnotes .zmn\n"
                  "text/x-netscape-form type=text/x exts=zmform\n";
      }
      ASSERT_TRUE(zmtest::WriteMbox(home + "/mail/Plain", {
         "From: a@x.org\nTo: b@x.org\nSubject: One\n\nBody.\n",
      }));
      s.Config().MboxFolder("Plain", home + "/mail/Plain");
      // The folder asks for the recording viewer by name. Its factory is registered after the
      // start, which is early enough because the first view is made in SetUp().
      s.Config().Set("/Profiles/Plain", "MsgViewer", "RecordingViewer");
      s.Config().SetGlobal("NewMailPlaySound", 0L);

      zmtest::AppOptions options;
      options.home = home;
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
      zmtest::RecordingViewerFactory::Register();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   void SetUp() override
   {
      harness.reset(new ViewHarness(*gs_session, "Plain"));
      ASSERT_TRUE(harness->Ok());
      // A message has to be shown before the viewer is fetched. The cast below then makes sure
      // that it is the recording one, since otherwise every later comparison would be with an
      // empty list.
      ASSERT_TRUE(harness->Show(harness->Uids().at(0)));
      view = harness->view;
      viewer = view->GetViewer();
      ASSERT_TRUE(dynamic_cast<zmtest::RecordingViewer *>(viewer));
      noting.reset(new NotingFilter(view));
      // Colours and fonts are recorded only while this is on. It is a global switch, so TearDown()
      // turns it off again for other suites in the same program.
      zmtest::RecordStyles() = true;
   }

   void TearDown() override
   {
      zmtest::RecordStyles() = false;
      // The callbacks set by tests capture local variables by reference, and those are gone by
      // now, so the callback must not outlive its test.
      zmtest::OnAttachment() = nullptr;
      // The noting filter was built with the harness's view and goes before it.
      noting.reset();
      harness.reset();
   }

   // the viewer's calls for the text through the filter, in black and the
   // normal font
   Calls Run(ViewFilter& filter, const wxString& text)
   {
      // Each run starts with an empty list, so a test may call Run() repeatedly and compare every
      // result on its own.
      zmtest::ViewerCalls().clear();
      wxTextAttr style(*wxBLACK);
      style.SetFont(*wxNORMAL_FONT);
      // Process() takes the text by a reference it may write to, so it gets a copy and the
      // caller's text stays usable for the comparison.
      wxString copy = text;
      filter.Process(copy, viewer, style);
      return zmtest::ViewerCalls();
   }

   std::unique_ptr<ViewHarness> harness;
   MessageView *view = nullptr;
   MessageViewer *viewer = nullptr;
   std::unique_ptr<NotingFilter> noting;
};

// ----------------------------------------------------------------------------
// the chain
// ----------------------------------------------------------------------------

TEST_F(ViewFiltersTest, TheBuiltInFiltersTakeTheirPlacesInTheChain)
{
   std::vector<wxString> names;
   std::vector<bool> states;
   wxString name, desc;
   bool enabled;
   void *cookie = nullptr;
   // The cookie carries the position from one call to the next. It starts as null and must be
   // passed on unchanged.
   for ( bool more = view->GetFirstViewFilter(&name, &desc, &enabled, &cookie); more;
         more = view->GetNextViewFilter(&name, &desc, &enabled, &cookie) )
   {
      // the PGP filter is not one of these
      if ( name == "PGPFilter" )
         continue;
      names.push_back(name + ":" + desc);
      states.push_back(enabled);
   }
   // The names are compared in order, because a filter works on what those before it hand on. Only
   // ROT13 is off at the start.
   EXPECT_EQ(names, (std::vector<wxString>{
      "TrailerFilter:Trailer", "UUDecodeFilter:UUdecode", "SignatureFilter:Signature",
      "QuoteURLFilter:Quotes and URLs", "TextMarkupFilter:Trivial Markup", "Rot13Filter:ROT13" }));
   EXPECT_EQ(states, (std::vector<bool>{ true, true, true, true, true, false }));
}

// ----------------------------------------------------------------------------
// quotes and links
// ----------------------------------------------------------------------------

TEST_F(ViewFiltersTest, QuotedLinesComeInTheColourOfTheirLevel)
{
   const wxString text = "Hi\n> a1\n> a2\n> > b1\n> > b2\n> > > > d1\n> > > > d2\nBye\n";
   QuoteURLFilter filter(view, noting.get(), true);
   // There are three colours, so without cycling the fourth level keeps the third one, purple.
   // Each line arrives as a call of its own, even where its neighbour has the same colour.
   EXPECT_EQ(Run(filter, text), (Calls{
      Text("black", "Hi\n"), Text("gray", "> a1\n"), Text("gray", "> a2\n"),
      Text("brown", "> > b1\n"), Text("brown", "> > b2\n"),
      Text("purple", "> > > > d1\n"), Text("purple", "> > > > d2\n"),
      Text("black", "Bye\n") }));

   // cycling: the fourth level takes the first colour again
   MemoryProfile *profile = new MemoryProfile;
   // Options reach a filter through UpdateOptions(), which returns true when a value that matters
   // has changed. The profile is reference counted, so it is released with DecRef() and not
   // deleted.
   profile->writeEntry("MViewQuotedCycleColours", 1L);
   EXPECT_TRUE(filter.UpdateOptions(profile));
   const Calls cycled = Run(filter, text);
   ASSERT_EQ(cycled.size(), 8u);
   // Entries 5 and 6 are the lines of level four: (4 - 1) modulo 3 is 0, the index of gray. The
   // last line shows that cycling leaves unquoted text alone.
   EXPECT_EQ(cycled[5], Text("gray", "> > > > d1\n"));
   EXPECT_EQ(cycled[7], Text("black", "Bye\n"));
   profile->DecRef();
}

TEST_F(ViewFiltersTest, WithoutColoursLinksAreStillCutOut)
{
   MemoryProfile *profile = new MemoryProfile;
   profile->writeEntry("MViewQuotedColourized", 0L);
   QuoteURLFilter filter(view, noting.get(), true);
   // Succeeds because colouring is on by default, so 0 is a real change.
   ASSERT_TRUE(filter.UpdateOptions(profile));

   // the style's own colour goes on untouched, also for the quoted lines
   EXPECT_EQ(Run(filter, "> a http://x.org/one b\n> c\n"), (Calls{
      Text("black", "> a "), "Link:http://x.org/one|http://x.org/one",
      Text("black", " b\n"), Text("black", "> c\n") }));

   // and no links when they are off
   profile->writeEntry("HighlightURL", 0L);
   ASSERT_TRUE(filter.UpdateOptions(profile));
   // With links off as well, nothing is left to cut out and the line goes through in one call.
   EXPECT_EQ(Run(filter, "see http://x.org/one\n"), (Calls{
      Text("black", "see http://x.org/one\n") }));
   profile->DecRef();
}

TEST_F(ViewFiltersTest, ALinkEndingTheTextWithoutLineBreakIsALink)
{
   QuoteURLFilter filter(view, noting.get(), true);
   // Nothing follows the link, so no empty text call may come after it.
   EXPECT_EQ(Run(filter, "first\nsee http://example.org/page"), (Calls{
      Text("black", "first\n"), Text("black", "see "),
      "Link:http://example.org/page|http://example.org/page" }));
   // two links on a line, and one that the mailer wrapped over a line end
   EXPECT_EQ(Run(filter, "http://a.org/x and www.b.org/y\nz\n"), (Calls{
      "Link:http://a.org/x|http://a.org/x", Text("black", " and "),
      "Link:www.b.org/y|www.b.org/y", Text("black", "\n"), Text("black", "z\n") }));
}

TEST_F(ViewFiltersTest, OnlyARealChangeOfTheOptionsAsksForANewDisplay)
{
   QuoteURLFilter filter(view, noting.get(), true);
   MemoryProfile *profile = new MemoryProfile;
   // An empty profile gives the defaults, and the filter already holds them from its construction.
   // If the two ever differed, this would report a change.
   EXPECT_FALSE(filter.UpdateOptions(profile));

   // four letters before the mark are one too many by default
   const wxString text = "abcd> x\nabcd> y\n";
   EXPECT_EQ(Run(filter, text)[0], Text("black", "abcd> x\n"));

   profile->writeEntry("MViewQuotedMaxAlpha", 4L);
   EXPECT_TRUE(filter.UpdateOptions(profile));
   // The same profile a second time changes nothing. A filter that returned true here would ask
   // for a needless new display.
   EXPECT_FALSE(filter.UpdateOptions(profile));
   EXPECT_EQ(Run(filter, text)[0], Text("gray", "abcd> x\n"));

   // the quote colours count only while colourizing
   profile->writeEntry("MViewQuotedColourized", 0L);
   EXPECT_TRUE(filter.UpdateOptions(profile));
   profile->writeEntry("MViewQuotedColour2", "red");
   // The new colour has no effect on the display while colouring is off, so it is no change for
   // now.
   EXPECT_FALSE(filter.UpdateOptions(profile));
   profile->DecRef();
}

// ----------------------------------------------------------------------------
// signatures
// ----------------------------------------------------------------------------

TEST_F(ViewFiltersTest, TheSignatureComesSecondInThistle)
{
   SignatureFilter filter(view, noting.get(), true);
   // The separator line belongs to the signature and takes its colour. EndText stands between the
   // two parts, so the body is finished before the signature begins.
   EXPECT_EQ(Run(filter, "Hello\n-- \nJohn\njohn@x.org\n"), (Calls{
      Text("black", "Hello\n"), "EndText", Text("thistle", "-- \nJohn\njohn@x.org\n") }));
   // "--" without the blank, with CR LF
   EXPECT_EQ(Run(filter, "Hi\r\n--\r\nJ\r\n"), (Calls{
      Text("black", "Hi\r\n"), "EndText", Text("thistle", "--\r\nJ\r\n") }));

   // Eight lines after the separator are the most a signature may have. The first two cases differ
   // by a single line on either side of that limit.
   const wxString eight = "a\nb\nc\nd\ne\nf\ng\nh\n";
   const struct
   {
      wxString text;
      bool found;
   } cases[] =
   {
      { "Body\n-- \n" + eight, true },
      { "Body\n-- \n" + eight + "i\n", false },     // nine lines after it
      { "Body\n---\nJohn\n", false },
      { "Body\n--x\nJohn\n", false },
      { "Body\n--", false },                          // no line break after it
      { "Body\n--  \nJohn\n", false },               // two blanks
   };
   for ( const auto& c : cases )
   {
      // A found signature gives three calls: body, EndText, signature. Otherwise the text must
      // come through whole in one call, without an EndText.
      const Calls calls = Run(filter, c.text);
      if ( c.found )
         EXPECT_EQ(calls.size(), 3u) << c.text << Joined(calls);
      else
         EXPECT_EQ(calls, (Calls{ Text("black", c.text) })) << c.text;
   }
}

TEST_F(ViewFiltersTest, HighlightSigSwitchesTheSignatureFilter)
{
   SignatureFilter filter(view, noting.get(), true);
   MemoryProfile *profile = new MemoryProfile;
   EXPECT_FALSE(filter.UpdateOptions(profile));

   profile->writeEntry("HighlightSig", 0L);
   // The option turns the filter itself off. It stays in the chain, and Process() then hands the
   // text on to the next filter unchanged.
   EXPECT_TRUE(filter.UpdateOptions(profile));
   EXPECT_FALSE(filter.IsEnabled());
   EXPECT_EQ(Run(filter, "Hi\n-- \nJ\n"), (Calls{ Text("black", "Hi\n-- \nJ\n") }));

   profile->writeEntry("HighlightSig", 1L);
   EXPECT_TRUE(filter.UpdateOptions(profile));
   EXPECT_TRUE(filter.IsEnabled());

   profile->writeEntry("MViewSigColour", "red");
   EXPECT_TRUE(filter.UpdateOptions(profile));
   // Only the last call is compared, which is the signature.
   EXPECT_EQ(Run(filter, "Hi\n-- \nJ\n").back(), Text("red", "-- \nJ\n"));
   profile->DecRef();
}

// ----------------------------------------------------------------------------
// trailers
// ----------------------------------------------------------------------------

TEST_F(ViewFiltersTest, ListFootersComeAfterTheTextInLightGrey)
{
   TrailerFilter filter(view, noting.get(), true);
   // The separator needs 40 equal characters: 40 underscores count and 39 don't. More than 40
   // isn't tried here.
   const wxString under40(40, '_'), under39(39, '_'), dash40(40, '-');
   const wxString foot = "\nList info\nhttp://lists.x.org/\n";

   EXPECT_EQ(Run(filter, "Body\n" + under40 + foot), (Calls{
      Text("black", "Body\n"), "EndText", Text("light grey", under40 + foot) }));

   // Three near misses: one character short, a blank after the 40, and 40 characters of two kinds,
   // twenty each. All of them leave the text in one piece.
   for ( const wxString& sep : { under39, dash40 + " ", dash40.Left(20) + under40.Left(20) } )
   {
      const wxString text = "Body\n" + sep + foot;
      EXPECT_EQ(Run(filter, text), (Calls{ Text("black", text) })) << sep;
   }

   // two footers: the upper one first
   EXPECT_EQ(Run(filter, "Body\n" + dash40 + "\nfirst\n" + under40 + "\r\nsecond\r\n"), (Calls{
      Text("black", "Body\n"), "EndText", Text("light grey", dash40 + "\nfirst\n"),
      "EndText", Text("light grey", under40 + "\r\nsecond\r\n") }));

   // a separator on the first line: all of it is a footer
   EXPECT_EQ(Run(filter, dash40 + "\nonly\n"), (Calls{
      "EndText", Text("light grey", dash40 + "\nonly\n") }));
}

TEST_F(ViewFiltersTest, ATextOfManySeparatorLinesIsShownWhole)
{
   TrailerFilter filter(view, noting.get(), true);
   const wxString sep = wxString(40, '-') + "\n";
   wxString text;
   // Every line is a footer by itself. A filter that called itself once for each would go 100,000
   // calls deep and could run out of stack.
   const size_t lines = 100000;
   text.reserve(sep.length() * lines);
   for ( size_t n = 0; n < lines; n++ )
      text += sep;
   const Calls calls = Run(filter, text);
   // Two calls for each line, EndText and the text, make 200,000. The assertion also guards the
   // indexing below; just the first pair is compared in full.
   ASSERT_EQ(calls.size(), 2 * lines);
   EXPECT_EQ(calls[0], "EndText");
   EXPECT_EQ(calls[1], Text("light grey", sep));
}

// ----------------------------------------------------------------------------
// markup and ROT13
// ----------------------------------------------------------------------------

TEST_F(ViewFiltersTest, MarkedWordsComeInBoldOrItalicWithoutTheirMarks)
{
   TextMarkupFilter filter(view, noting.get(), true);
   // Marks count only in matching pairs around a single word. Inner underscores become blanks, so
   // "_a_b_" gives "a b", and an apostrophe doesn't end the word. Marks inside a word, a pair with
   // nothing between, two words and unequal marks all stay as they are.
   const struct
   {
      const char *text;
      Calls calls;
   } cases[] =
   {
      { "*bold*", { Text("black", "bold", ",bold") } },
      { "_a_b_", { Text("black", "a b", ",italic") } },
      { "see _it's_ here", { Text("black", "see "), Text("black", "it's", ",italic"),
                             Text("black", " here") } },
      { "2*3*4", { Text("black", "2*3*4") } },
      { "**", { Text("black", "**") } },
      { "*two words*", { Text("black", "*two words*") } },
      { "*mixed_", { Text("black", "*mixed_") } },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(Run(filter, c.text), c.calls) << c.text;
}

TEST_F(ViewFiltersTest, Rot13TwiceGivesBackTheText)
{
   // The second filter is declared first because the other one takes its address as the next in
   // the chain. It is then also destroyed last, so the pointer stays valid.
   Rot13Filter second(view, noting.get(), true);
   Rot13Filter first(view, &second, true);
   const wxString text = wxString::FromUTF8("Hello, World! 123 \xc3\xa9t\xc3\xa9 Zz");
   EXPECT_EQ(Run(first, text), (Calls{ Text("black", text) }));
   // One pass shows that something really happens. Letters move by 13 and wrap round, so "H"
   // becomes "U" and "Z" becomes "M", while digits, punctuation and the accented letters stay.
   EXPECT_EQ(Run(second, text), (Calls{
      Text("black", wxString::FromUTF8("Uryyb, Jbeyq! 123 \xc3\xa9g\xc3\xa9 Mm")) }));
}

// ----------------------------------------------------------------------------
// uuencoded attachments
// ----------------------------------------------------------------------------

TEST_F(ViewFiltersTest, AUuencodedBlockBecomesAnAttachmentOfTheSameBytes)
{
   // 2 * 256 + 7 + 3 = 522 bytes, the size in the labels below. They hold every byte value twice,
   // then a run of zeros, and make eleven full lines and one of 27 bytes.
   const std::string encoded = PythonUU("bytes(range(256))*2+bytes(7)+b'end'");
   ASSERT_FALSE(encoded.empty());
   std::string data;
   for ( int k = 0; k < 2; k++ )
      for ( int n = 0; n < 256; n++ )
         data += char(n);
   data += std::string(7, '\0') + "end";

   UUDecodeFilter filter(view, noting.get(), true);
   std::string content, headers;
   // Runs when the viewer is given an attachment, in the middle of Run(). Content and headers are
   // copied out here, so the checks afterwards don't depend on how long the part lives.
   zmtest::OnAttachment() = [&](const ClickableInfo *ci)
   {
      const auto *att = dynamic_cast<const ClickableAttachment *>(ci);
      ASSERT_TRUE(att);
      unsigned long len = 0;
      // The length has to come from the part, because the data holds zero bytes and would be cut
      // at the first one if read as a C string.
      const void *p = att->GetPart()->GetContent(&len);
      content.assign(static_cast<const char *>(p), len);
      headers = att->GetPart()->GetHeaders().ToStdString();
   };

   // The line with the single backtick is the count-0 line that closes the data; the end line must
   // follow it.
   const wxString block = "begin 644 zeros.pdf\r\n" + wxString::FromAscii(encoded.c_str()) +
                          "`\r\nend\r\n";
   // The empty line before the block stays with the text in front, and the text after it goes on
   // as before. The type in the label comes from the extension of the file name.
   EXPECT_EQ(Run(filter, "Before\r\n\r\n" + block + "After\r\n"), (Calls{
      Text("black", "Before\r\n\r\n"),
      "StartPart", "Attachment:zeros.pdf : APPLICATION/PDF, 522 bytes", "EndPart",
      Text("black", "After\r\n") }));
   EXPECT_EQ(content, data);
   EXPECT_NE(headers.find("Content-Disposition: attachment; filename=\"zeros.pdf\""),
             std::string::npos) << headers;
   EXPECT_NE(headers.find("Content-Type: application/pdf; name=\"zeros.pdf\""),
             std::string::npos) << headers;

   // a name with a letter outside ASCII, no extension the database knows,
   // the block alone in its text
   EXPECT_EQ(Run(filter, wxString::FromUTF8("begin 600 caf\xc3\xa9.bin\r\n") +
                         wxString::FromAscii(encoded.c_str()) + "`\r\nend\r\n"), (Calls{
      "StartPart", "Attachment:caf_.bin : APPLICATION/OCTET-STREAM, 522 bytes", "EndPart" }));
   // The accented letter is two bytes in UTF-8 but leaves one underscore, so the replacement goes
   // by character. The bytes of the file aren't affected.
   EXPECT_NE(headers.find("filename=\"caf_.bin\""), std::string::npos) << headers;
   EXPECT_EQ(content, data);

   // the types of the user's ~/.mime.types, for extensions the system lacks
   for ( const char *name : { "notes.zmnotes", "short.zmn" } )
   {
      // Both extensions come from the same entry of the types file, one written without a dot and
      // one with it, and both must be found.
      EXPECT_EQ(Run(filter, "begin 644 " + wxString(name) + "\r\n" +
                            wxString::FromAscii(encoded.c_str()) + "`\r\nend\r\n"), (Calls{
         "StartPart", "Attachment:" + std::string(name) +
                      " : APPLICATION/X-ZELMARIN-NOTES, 522 bytes", "EndPart" })) << name;
   }
   // The entry in the key=value form gives no type, so its extension falls back to the general
   // binary type.
   EXPECT_EQ(Run(filter, "begin 644 form.zmform\r\n" + wxString::FromAscii(encoded.c_str()) +
                         "`\r\nend\r\n"), (Calls{
      "StartPart", "Attachment:form.zmform : APPLICATION/OCTET-STREAM, 522 bytes", "EndPart" }));
}

TEST_F(ViewFiltersTest, AFileNameStaysInsideItsQuotesInThePartHeader)
{
   const wxString lines = wxString::FromAscii(PythonUU("b'data'").c_str());
   ASSERT_FALSE(lines.empty());
   UUDecodeFilter filter(view, noting.get(), true);
   std::string headers;
   wxString label;
   // Takes the raw header text as well as the file name the part reads back from it, so that
   // quoting and unquoting are both checked.
   zmtest::OnAttachment() = [&](const ClickableInfo *ci)
   {
      const auto *att = dynamic_cast<const ClickableAttachment *>(ci);
      ASSERT_TRUE(att);
      headers = att->GetPart()->GetHeaders().ToStdString();
      label = att->GetPart()->GetFilename();
   };

   // An unquoted quote sign would end the value early, and the second name would then add a name
   // parameter of its own; a backslash at the end would swallow the closing quote. Control
   // characters become underscores. The literal with "\x01" is split because a hex escape would
   // take the "de" after it as further digits.
   const struct
   {
      wxString name;
      std::string quoted;   // between the quotes of both parameters
      wxString shown;       // the part's file name
   } cases[] =
   {
      { "say \"hi\".pdf", "say \\\"hi\\\".pdf", "say \"hi\".pdf" },
      { "a\"; name=\"b.exe.pdf", "a\\\"; name=\\\"b.exe.pdf", "a\"; name=\"b.exe.pdf" },
      { "back\\slash.pdf", "back\\\\slash.pdf", "back\\slash.pdf" },
      { "ends\\", "ends\\\\", "ends\\" },
      { wxString("tab\tbell\x01" "del\x7f.pdf"), "tab_bell_del_.pdf", "tab_bell_del_.pdf" },
   };
   for ( const auto& c : cases )
   {
      // Cleared for each case, so that values left from the one before can't satisfy the checks if
      // the callback doesn't run.
      headers.clear();
      label.clear();
      const Calls calls = Run(filter, "begin 644 " + c.name + "\r\n" + lines + "`\r\nend\r\n");
      ASSERT_EQ(calls.size(), 3u) << c.name << "\n" << Joined(calls);
      // What the part reads back is the name without its escapes, and so differs from the quoted
      // form in the header.
      EXPECT_EQ(label.ToStdString(), c.shown.ToStdString()) << headers;
      // The search includes the closing quote and the line end, so the value must stop exactly
      // there with nothing after it on the line.
      EXPECT_NE(headers.find("Content-Disposition: attachment; filename=\"" + c.quoted + "\"\r\n"),
                std::string::npos) << c.name << "\n" << headers;
      EXPECT_NE(headers.find("; name=\"" + c.quoted + "\"\r\n"), std::string::npos)
         << c.name << "\n" << headers;
   }
}

TEST_F(ViewFiltersTest, ABrokenBlockStaysTextWithItsWarnings)
{
   const std::string encoded = PythonUU("bytes(100)");
   ASSERT_FALSE(encoded.empty());
   // 100 bytes make lines of 45, 45 and 10. A full line is 63 characters with its count and CR LF,
   // so cutting after 70 leaves the second line with its count and 6 of its 60 characters.
   const wxString lines = wxString::FromAscii(encoded.c_str());
   UUDecodeFilter filter(view, noting.get(), true);

   // The listed messages must appear, but others may come too. An empty list is stricter: it means
   // that nothing at all is logged, because a begin line in the middle of a paragraph isn't taken
   // for a block.
   const struct
   {
      const char *what;
      wxString text;
      std::vector<const char *> logged;
   } cases[] =
   {
      { "no end line", "begin 644 a.zmt\r\n" + lines + "`\r\nBye\r\n",
        { "No \"end\" line at the end of uuencoded text.",
          "Corrupted message with uuencoded attachment." } },
      { "the text ends inside the block", "begin 644 a.zmt\r\n" + lines.Left(70),
        { "Invalid character in uuencoded text.",
          "Corrupted message with uuencoded attachment." } },
      { "no count-0 line before the end",
        "begin 644 a.zmt\r\n" + lines + "end\r\n",
        { "Corrupted message with uuencoded attachment." } },
      { "a two-digit mode", "begin 64 a.zmt\r\n" + lines + "`\r\nend\r\n",
        { "The BEGIN line is not correctly formed." } },
      { "no empty line before it", "Text\r\nbegin 644 a.zmt\r\n" + lines + "`\r\nend\r\n",
        { } },
      { "unterminated", "begin 644 a.zmt", { "The BEGIN line is unterminated." } },
   };
   for ( const auto& c : cases )
   {
      // A new capture for each case keeps the messages of one from counting for the next.
      zmtest::LogCapture log;
      // However far the decoding got, the text must reach the viewer whole and in one call, with
      // no part started and nothing lost.
      EXPECT_EQ(Run(filter, c.text), (Calls{ Text("black", c.text) })) << c.what;
      for ( const char *text : c.logged )
         EXPECT_TRUE(log.Contains(text)) << c.what << "\n" << log.All();
      if ( c.logged.empty() )
      {
         EXPECT_TRUE(log.Records().empty()) << c.what << "\n" << log.All();
      }
   }
}
