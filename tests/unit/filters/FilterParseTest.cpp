// Malformed programs and the boxes they show, in order; included files.
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// the box of one parse error
wxString Box(size_t pos, const wxString& message, const wxString& program)
{
   // The marker splits the program at pos, so "{nop()}" with pos 6 is quoted as "{nop()<error> }".
   // When pos equals the program's length, nothing follows the marker but its trailing space, as
   // in the two cases without any program text.
   return wxString::Format("Parse error at input position %lu:\n  %s\n%s<error> %s",
                           static_cast<unsigned long>(pos), message,
                           program.substr(0, pos), program.substr(pos));
}

// One box a program is expected to show; Box() adds the fixed wording and the quoted program, so a
// table row holds just the two parts that vary.
struct Expected
{
   // Zero-based offset into the program, in characters: in "if(1){}" the 6 is the closing brace,
   // found where a statement should start.
   size_t pos;
   const char *message;
};

// A program with its boxes from the first shown to the last. The parser reports the innermost
// failure first, then the enclosing constructs add theirs, so "if (x) {nop();}" goes from the
// missing operand to the condition to the whole program.
struct ParseCase
{
   const char *program;
   std::vector<Expected> boxes;
};

// Shown last, once the outermost level has given up. The two programs with no text at all don't
// get it, as they stop at "No filter program found".
const char *const NO_PROGRAM = "Parse error, cannot find valid program.";

// the boxes of each program, innermost first
const ParseCase PARSE_ERRORS[] =
{
   { "", { { 0, "No filter program found" } } },
   { " \t\n", { { 3, "No filter program found" } } },
   { "nop();", { { 0, NO_PROGRAM } } },
   { "if(1){}", { { 6, "Expected a statement." },
                  { 6, "Expected statements after '{'" },
                  { 6, NO_PROGRAM } } },
   { "if(foo()){nop();}", { { 8, "Attempt to call undefined function 'foo'." },
                            { 8, "Expected a number or a function call." },
                            { 8, "Invalid conditional expression" },
                            { 8, NO_PROGRAM } } },
   { "if (x) {nop();}", { { 5, "Expected a number or a function call." },
                          { 5, "Invalid conditional expression" },
                          { 5, NO_PROGRAM } } },
   { "if(1 < 2 < 3){nop();}", { { 9, "expected ')' after condition in if statement." },
                                { 9, NO_PROGRAM } } },
   { "if 1", { { 3, "expected '(' after 'if'." }, { 3, NO_PROGRAM } } },
   { "if(1) nop();", { { 6, "Expected '{' at start of block." }, { 6, NO_PROGRAM } } },
   { "if(1){nop();} else nop();",
     { { 19, "Expected '{' at start of block." }, { 19, NO_PROGRAM } } },
   { "{{nop();} nop();}", { { 10, "Expected '}' after block." }, { 10, NO_PROGRAM } } },
   { "{nop()}", { { 6, "Expected ';' at end of statement." },
                  { 6, "Expected statements after '{'" }, { 6, NO_PROGRAM } } },
   { "{nop;}", { { 4, "Functioncall expected '(' after 'nop'." },
                 { 4, "Expected statements after '{'" }, { 4, NO_PROGRAM } } },
   { "{log(1 2);}", { { 7, "Expected ',' or ')' after argument." },
                      { 7, "Expected statements after '{'" }, { 7, NO_PROGRAM } } },
   { "{log(1,);}", { { 7, "Expected a number or a function call." },
                     { 7, "Expected an expression in argument list." },
                     { 7, "Expected statements after '{'" }, { 7, NO_PROGRAM } } },
   { "{log(1 ? 2);}", { { 10, "Expected ':' after '?' expression." },
                        { 10, "Expected an expression in argument list." },
                        { 10, "Expected statements after '{'" }, { 10, NO_PROGRAM } } },
   { "if(1 |){nop();}", { { 6, "Expected a number or a function call." },
                          { 6, "Expected expression after OR operator" },
                          { 6, "Invalid conditional expression" }, { 6, NO_PROGRAM } } },
   { "if(1 AND 2){nop();}", { { 5, "expected ')' after condition in if statement." },
                              { 5, NO_PROGRAM } } },
   { "If(1){nop();}", { { 0, NO_PROGRAM } } },
   { "if(!){nop();}", { { 4, "Expected a number or a function call." },
                        { 4, "Expected unary after negation operator." },
                        { 4, "Invalid conditional expression" }, { 4, NO_PROGRAM } } },
   { "if((1 {nop();}", { { 6, "Expected ')' after expression." },
                         { 6, "Invalid conditional expression" }, { 6, NO_PROGRAM } } },
   { "if(1 * ){nop();}", { { 7, "Expected a number or a function call." },
                           { 7, "Expected factor after multiply/divide/modulus operator" },
                           { 7, "Invalid conditional expression" }, { 7, NO_PROGRAM } } },
   { "if(\"abc){nop();}", { { 16, "Unterminated string." },
                            { 3, "Expected a number or a function call." },
                            { 3, "Invalid conditional expression" },
                            { 3, NO_PROGRAM } } },
   { "if(123456789012){nop();}",
     { { 3, "Number too big: numbers have at most 32 bits." },
       { 3, "Expected a number or a function call." },
       { 3, "Invalid conditional expression" }, { 3, NO_PROGRAM } } },
   { "if(2147483648){nop();}",
     { { 3, "Number too big: numbers have at most 32 bits." },
       { 3, "Expected a number or a function call." },
       { 3, "Invalid conditional expression" }, { 3, NO_PROGRAM } } },
};

// programs that compile without a box
const char *const VALID[] =
{
   "{nop();}",
   "if(1){nop();} else {log(1);}",
   "if(0){nop();} else if(1){log(2);}",
   "if(2147483647 > -2147483647){nop();}",
   "if(subject()){nop();}if(from()){nop();}",
   "{{log(1);}}",
   "{if(1){log(1);} log(2);}",
   "if(log(1,2,3) ? 0 : 1 ? 2 : 3){nop();}",
};

} // anonymous namespace

// Compares the complete list of boxes for each row, so a missing, extra or reordered box fails
// just as a changed wording does.
TEST(FilterParse, MalformedProgramsShowTheirBoxesInOrder)
{
   for ( const ParseCase& c : PARSE_ERRORS )
   {
      SCOPED_TRACE(c.program);
      // Has to exist before the rule is compiled, because the boxes appear while the constructor
      // parses. A new one for each program keeps the boxes of one row out of the next.
      ScriptedUI ui;
      RuleHolder holder(Compile(c.program));
      // A failed parse still yields a rule object, which the holder must release; only IsOk()
      // tells that it can't be run.
      EXPECT_FALSE(holder->IsOk());

      // Positions needn't grow from box to box: the unterminated string is reported at 16, the end
      // of the text, and the boxes after it go back to 3, where the operand should have started.
      std::vector<wxString> expected;
      for ( const Expected& e : c.boxes )
         expected.push_back(Box(e.pos, e.message, c.program));
      // Comparing whole vectors checks number, order and text in one go and prints both lists on
      // failure.
      EXPECT_EQ(BoxTexts(ui), expected);
      for ( const UICall& call : ui.Calls() )
      {
         EXPECT_EQ(call.kind, "message");
         EXPECT_EQ(call.title, "Parse error!");
      }
   }
}

// The counterpart of the malformed table: success means both a usable rule and no call to the UI,
// since a parser could recover and still show a box.
TEST(FilterParse, ValidProgramsCompileSilently)
{
   for ( const char *program : VALID )
   {
      SCOPED_TRACE(program);
      ScriptedUI ui;
      RuleHolder holder(Compile(program));
      EXPECT_TRUE(holder->IsOk());
      EXPECT_TRUE(ui.Calls().empty());
   }
}

TEST(FilterParse, ExactBoxTexts)
{
   // the whole text of the first boxes, as the user sees it
   ScriptedUI ui;
   // The holder is a temporary, so the rule is released at the end of the statement while its box
   // stays recorded in ui. Both programs therefore add to one list, in this order.
   RuleHolder(Compile(""));
   RuleHolder(Compile("nop();"));
   // Written out literally instead of through Box(), so that a mistake in that helper can't hide a
   // change of the format.
   EXPECT_EQ(BoxTexts(ui), (std::vector<wxString>{
      "Parse error at input position 0:\n  No filter program found\n<error> ",
      "Parse error at input position 0:\n  Parse error, cannot find valid program.\n"
      "<error> nop();" }));
}

// Covers the nesting that comes from parentheses, from the two prefix operators and from blocks.
// The nesting limit has to stop the parser before its own recursion uses up the stack, and the
// enclosing levels must not add a box each on the way out.
TEST(FilterParse, DeepNestingIsOneErrorNotAStackOverflow)
{
   // The first program closes only one of its 100001 parentheses, and the third calls an undefined
   // function, yet the limit is the sole error expected: it is reached long before the parser gets
   // to either place.
   struct Case
   {
      wxString program;
      const char *message;
   } cases[] =
   {
      { "if(" + wxString('(', 100000) + "1){nop();}",
        "Program nested too deeply (more than 256 levels)." },
      { "if(" + wxString('!', 100000) + "1){nop();}",
        "Program nested too deeply (more than 256 levels)." },
      { "if(" + wxString('-', 100000) + "x()){nop();}",
        "Program nested too deeply (more than 256 levels)." },
      { wxString('{', 100000) + "nop();" + wxString('}', 100000),
        "Program nested too deeply (more than 256 levels)." },
   };

   // a long chain of operators builds a deep tree without recursing
   wxString chain = "if(1";
   // Adds 100000 operators at a single level of parentheses, so the limit on nested program text
   // doesn't apply and the separate limit on the expression's depth, 1024, has to catch it.
   for ( int n = 0; n < 100000; n++ )
      chain += "+1";
   chain += "){nop();}";

   for ( const auto& c : cases )
   {
      ScriptedUI ui;
      RuleHolder holder(Compile(c.program));
      EXPECT_FALSE(holder->IsOk());
      // An ASSERT, not an EXPECT, because the next line reads the first element and there would be
      // none if no box was shown.
      ASSERT_EQ(ui.Calls().size(), 1u);
      // The box quotes the program, here over 100000 characters, so a failure prints only the
      // start, where the position and the message are.
      EXPECT_TRUE(ui.Calls()[0].text.Contains(c.message)) << ui.Calls()[0].text.Left(200);
   }

   ScriptedUI ui;
   RuleHolder deep(Compile(chain));
   EXPECT_FALSE(deep->IsOk());
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_TRUE(ui.Calls()[0].text.Contains(
      "Expression nested too deeply (more than 1024 levels)."));

   // what stays within the limits compiles
   ui.ClearCalls();
   // 200 parentheses stay below the 256 levels allowed, which shows that the limit doesn't reject
   // moderately deep programs.
   RuleHolder fine(Compile("if(" + wxString('(', 200) + "1" + wxString(')', 200) +
                           "){nop();}"));
   EXPECT_TRUE(fine->IsOk());
   EXPECT_TRUE(ui.Calls().empty());
}

// ----------------------------------------------------------------------------
// included files
// ----------------------------------------------------------------------------

namespace
{

// Points the application's local directory at a scratch directory; included files are looked up in
// its "filters" subdirectory, so the tests don't touch the user's own files.
class IncludeApp : public TestApp
{
public:
   explicit IncludeApp(const std::string& dir) { m_localDir = dir; }
};

class FilterIncludeTest : public ::testing::Test
{
protected:
   // Creates the directory first, as Write() needs it to exist, and then the application object
   // that makes it the place to look for included files.
   void SetUp() override
   {
      mkdir(m_dir.File("filters").c_str(), 0700);
      m_app.reset(new IncludeApp(m_dir.Path()));
   }

   // The ASSERT leaves only this function: a failed write is recorded as a failure, but the
   // calling test goes on.
   void Write(const std::string& name, const std::string& text)
   {
      ASSERT_TRUE(WriteFile(m_dir.File("filters/" + name), text));
   }

   // Declared before m_app and so destroyed after it: the directory outlives the application
   // object that refers to it.
   ScratchDir m_dir{"include"};
   std::unique_ptr<IncludeApp> m_app;
};

} // anonymous namespace

// Each program logs from the places that could survive the expansion, so the collected logs show
// which text was really compiled.
TEST_F(FilterIncludeTest, LeadingFileLinesReplaceTheProgram)
{
   // Ends in CR LF, so that joining this file with another also covers line ends of that kind.
   Write("a.flt", "{log(\"from a\");}\r\n");
   Write("b.flt", "@a.flt\n{log(\"from b\");}");
   Write("c.flt", "{log(\"from c\");}");
   Write("empty.flt", "");
   Write("self.flt", "@self.flt\n{log(\"self\");}");
   // The literal is split before the "e" because that is a hexadecimal digit: written together, it
   // would be read as part of the \x9f escape.
   Write("utf8.flt", "{log(\"gr\xc3\xb6\xc3\x9f" "e\");}");

   struct Case
   {
      const char *program;
      std::vector<wxString> logs;
   } cases[] =
   {
      // the file alone is compiled, the rest is dropped
      { "@a.flt\n{log(\"rest\");}", { "from a" } },
      // without the file the rest is the program
      { "@missing.flt\n{log(\"rest\");}", { "rest" } },
      { "@empty.flt\r\n\r\n{log(\"rest\");}", { "rest" } },
      // files are joined, and an included file may include another, which
      // then stands for all of it
      { "@a.flt\n@missing.flt\n@c.flt\n", { "from a", "from c" } },
      { "@b.flt", { "from a" } },
      // a file is never read twice: the line naming it again is dropped
      { "@self.flt", { "self" } },
      // the file's text is UTF-8
      { "@utf8.flt", { wxString::FromUTF8("gr\xc3\xb6\xc3\x9f" "e") } },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      ScriptedUI ui;
      // No message is needed, as the programs only log constants. A program that fails to compile
      // gives an empty list, which matches none of the rows.
      EXPECT_EQ(RunAndCollectLogs(c.program, nullptr), c.logs);
      EXPECT_TRUE(ui.Calls().empty());
   }
}

// A refused line is dropped like that of a missing file, so the rest of the program must still
// compile, with the refusal going to the log and not to a box.
TEST_F(FilterIncludeTest, NamesOutsideTheFiltersDirectoryAreRefused)
{
   // a secret outside the filters directory, and one inside that names it
   ASSERT_TRUE(WriteFile(m_dir.File("secret.txt"), "SECRET-CONTENT"));
   // This file exists, so "@./ok.flt" is refused for the form of its name and not because there is
   // nothing to read.
   Write("ok.flt", "{log(\"ok\");}");

   // In order: an absolute path, a step to the parent, the same step hidden behind a subdirectory,
   // and a name that stays inside the directory but is still not a plain file name.
   const wxString outside[] =
   {
      "@" + wxString(m_dir.File("secret.txt")) + "\n{log(\"rest\");}",
      "@../secret.txt\n{log(\"rest\");}",
      "@sub/../../secret.txt\n{log(\"rest\");}",
      "@./ok.flt\n{log(\"rest\");}",
   };

   for ( const wxString& program : outside )
   {
      SCOPED_TRACE(program.ToStdString());
      ScriptedUI ui;
      LogCapture log;
      RuleHolder holder(Compile(program));
      ASSERT_TRUE(holder->IsOk());
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_TRUE(log.All().Contains("is not included")) << log.All();
      EXPECT_FALSE(log.All().Contains("SECRET-CONTENT"));
   }

   // a secret that is not valid program text never reaches a box either
   ScriptedUI ui;
   // Here the refused line is the entire program. Nothing remains to compile, so the rule fails,
   // and the boxes it shows must not quote the file.
   RuleHolder refused(Compile("@../secret.txt"));
   EXPECT_FALSE(refused->IsOk());
   for ( const UICall& call : ui.Calls() )
      EXPECT_FALSE(call.text.Contains("SECRET"));
}

// The files differ, so the rule against reading one twice doesn't end the chain; only the limit on
// levels does.
TEST_F(FilterIncludeTest, ChainsStopAfterEightLevels)
{
   // f0 includes f1 ... f9, each file a different one
   for ( int n = 0; n < 10; n++ )
      Write(wxString::Format("f%d.flt", n).ToStdString(),
            wxString::Format("@f%d.flt\n{log(%d);}", n + 1, n).ToStdString());

   LogCapture log;
   ScriptedUI ui;
   // Calls the expansion directly, as the text left over would not be visible through a compiled
   // rule.
   const wxString expanded = ExpandIncludes("@f0.flt");
   EXPECT_TRUE(log.All().Contains("more than 8 levels")) << log.All();
   // Eight files, f0 to f7, are read, each replacing the line that named it. The text of f7 begins
   // with the line for f8, which stays in place unexpanded.
   EXPECT_TRUE(expanded.StartsWith("@f8.flt\n")) << expanded;
}
