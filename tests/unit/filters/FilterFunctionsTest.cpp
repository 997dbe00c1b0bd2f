// The built-in functions on a message made of text.
#include "FilterTestSupport.h"

#include "MailFolder.h"
#include "PythonFunction.h"
#include "../../../src/modules/Filters/FilterFunctions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zmtest;

namespace
{

// Evaluates calls and small programs of the filter language on one message made from this text and
// compares values, log lines, message boxes and marked actions. The fixture builds the message
// anew for every test and holds a scripted UI that records the boxes. Single expressions go
// through Eval; tests that need the action flags, destination or header uses compile a program and
// ask its holder. The last test replaces the Python caller with a function that records into
// gs_pythonCalls. The headers hold encoded words and a quoted comma so that decoding and joining
// can be seen in the results.
const char *const MESSAGE_TEXT =
   "From: Anna Example <anna@example.org>\n"
   "To: =?ISO-8859-1?Q?J=FCrgen?= <j@x.org>\n"
   "Cc: b@y.org, \"Comma, Carl\" <c@z.org>\n"
   "Subject: =?UTF-8?Q?=C3=9CBER_the_limit?=\n"
   "X-Custom: raw =?ISO-8859-1?Q?J=FCrgen?=\n"
   "List-Post: <mailto:list@example.org>\n"
   "\n"
   "Hello body\n";

class FilterFunctionsTest : public ::testing::Test
{
protected:
   // Status 0 has no flag set, the seen one included, which is why hasflag("U") is 1 and
   // hasflag("D") is 0 in the table.
   void SetUp() override { m_msg = MakeMessage(MESSAGE_TEXT, 0); }
   // Gives back the reference that MakeMessage returned.
   void TearDown() override { m_msg->DecRef(); }

   // The table holds UTF-8 bytes such as \xc3\xbc, so the conversion is spelled out and does not
   // depend on the locale.
   Value Eval(const char *expr) { return EvaluateExpression(wxString::FromUTF8(expr), m_msg); }

   ScriptedUI m_ui;
   Message *m_msg = nullptr;
};

// The kind is compared as well as the text, because an invalid value and the number 0 are both
// written as "0".
struct FuncCase
{
   const char *expr;
   Value::Kind kind;
   const char *value;   // ToString()
};

// A call with the wrong number of arguments yields a fallback and has no effect: contains("abc")
// and delete(1) give 0, size(1) gives -1, and subject(log(1)) gives an empty text without running
// the log. The literal with "ber" is split after \xbc because b and e are hex digits and would be
// read as part of the escape; "rgen" needs no split. headerline() returns X-Custom undecoded,
// unlike to() and subject().
const FuncCase FUNCTIONS[] =
{
   { "hasflag(\"U\")",                  Value::Number, "1" },
   { "hasflag(\"u\")",                  Value::Number, "0" },
   { "hasflag(\"UU\")",                 Value::Number, "0" },
   { "hasflag(\"D\")",                  Value::Number, "0" },
   { "hasflag()",                       Value::Number, "0" },
   { "match(\"ABC\", \"ABC\")",         Value::Number, "1" },
   { "match(\"ABC\", \"abc\")",         Value::Number, "0" },
   { "matchi(\"ABC\", \"abc\")",        Value::Number, "1" },
   { "contains(\"abc\", \"\")",         Value::Number, "1" },
   { "contains(\"abc\", \"B\")",        Value::Number, "0" },
   { "containsi(\"abc\", \"B\")",       Value::Number, "1" },
   { "contains(\"abc\")",               Value::Number, "0" },
   { "matchregex(\"abc\", \"[\")",      Value::Number, "0" },
   { "matchregex(\"abc\", \"^a.c$\")",  Value::Number, "1" },
   { "matchregex(\"ABC\", \"b\")",      Value::Number, "0" },
   { "matchregexi(\"ABC\", \"b\")",     Value::Number, "1" },
   { "matchregex(\"aaa\", \"a{2,}\")",  Value::Number, "1" },
   // the decoded headers of the message, lower-cased beyond ASCII
   { "containsi(to(), \"j\xc3\xbcrgen\")", Value::Number, "1" },
   { "containsi(subject(), \"\xc3\xbc" "ber\")", Value::Number, "1" },
   { "from()",                          Value::String, "Anna Example <anna@example.org>" },
   { "headerline(\"X-Custom\")",        Value::String, "raw =?ISO-8859-1?Q?J=FCrgen?=" },
   { "headerline(\"X-Missing\")",       Value::String, "" },
   { "contains(recipients(), \"j@x.org\") & contains(recipients(), \"c@z.org\")",
                                        Value::Number, "1" },
   // the comma inside a value is escaped in the joined list
   { "contains(recipients(), \"Comma\\\\, Carl\")", Value::Number, "1" },
   { "contains(header(), \"X-Custom: raw\")", Value::Number, "1" },
   { "contains(body(), \"Hello body\") & !contains(body(), \"Subject\")",
                                        Value::Number, "1" },
   { "contains(text(), \"Hello body\") & contains(text(), \"Subject\")",
                                        Value::Number, "1" },
   // the message's size and date as the fake gives them
   { "size()",                          Value::Number, "0" },
   { "size(1)",                         Value::Number, "-1" },
   { "date()",                          Value::Number, "20000" },
   { "now() - date() > 0",              Value::Number, "1" },
   { "subject(log(1))",                 Value::String, "" },
   // the functions without effect
   { "print(1, 2)",                     Value::Number, "0" },
   { "setcolour(\"red\")",              Value::Number, "0" },
   { "setcolour()",                     Value::Number, "-1" },
   { "score(1, 2, 3)",                  Value::Number, "0" },
   { "setscore(5)",                     Value::Number, "0" },
   { "addscore()",                      Value::Number, "-1" },
   { "istome()",                        Value::Number, "1" },
   { "isfromme()",                      Value::Number, "0" },
   { "setflag(\"R\")",                  Value::Number, "0" },
   { "clearflag(\"U\")",                Value::Number, "0" },
   { "python(\"anything\")",            Value::Number, "0" },
   { "isspam(\"nosuchfilter\")",        Value::Number, "0" },
   { "move()",                          Value::Number, "0" },
   { "delete(1)",                       Value::Number, "0" },
};

} // anonymous namespace

TEST_F(FilterFunctionsTest, ResultsOnAMessage)
{
   // Captures the whole table run, so that a log() evaluated inside a wrong call would be found
   // afterwards.
   LogCapture log;
   for ( const FuncCase& c : FUNCTIONS )
   {
      SCOPED_TRACE(c.expr);
      const Value v = Eval(c.expr);
      // An EXPECT, so one wrong row does not hide the rows after it.
      EXPECT_EQ(v.GetKind(), c.kind) << v.ToString();
      EXPECT_EQ(v.ToString(), wxString::FromUTF8(c.value));
   }
   // no pattern error, no evaluated argument of a wrong call
   EXPECT_FALSE(log.All().Contains("Filters:")) << log.All();
   EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(FilterFunctionsTest, WithoutAMessageTheyAnswerAsForAWrongCall)
{
   // The fallbacks are those of a wrong call in the table above: an empty text for subject(), -1
   // for size().
   struct Case
   {
      const char *expr;
      const char *value;
   } cases[] =
   {
      { "subject()", "" }, { "size()", "-1" }, { "date()", "-1" },
      { "hasflag(\"U\")", "0" }, { "istome()", "0" }, { "isspam(\"\")", "0" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.expr);
      EXPECT_EQ(EvaluateExpression(c.expr, nullptr).ToString(), c.value);
   }
}

TEST_F(FilterFunctionsTest, EffectsEvaluateOnlyTheArgumentsUsed)
{
   // The nested log() calls reveal which arguments were evaluated. print, score and setcolour
   // leave theirs alone, so only "4" appears in the first row, while setscore and addscore
   // evaluate theirs. log() joins its arguments without separators, and with none it still writes
   // one empty entry.
   struct Case
   {
      const char *program;
      std::vector<wxString> logs;
   } cases[] =
   {
      { "{print(log(1)); score(log(2)); setcolour(log(3)); log(4);}", { "4" } },
      { "{setscore(log(1)); addscore(log(2));}", { "1", "2" } },
      { "{log(\"a\", 1, \"b\");}", { "a1b" } },
      { "{log();}", { "" } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      EXPECT_EQ(RunAndCollectLogs(c.program, m_msg), c.logs);
   }
}

TEST_F(FilterFunctionsTest, ActionsAreMarkedForLater)
{
   // Each row gives the flags left at the end, not a history. copy replaces the marks, so expunge
   // followed by copy("A") leaves Action_Copy alone. move is a copy plus a delete and stops the
   // block, as delete and zap do, so the copy("never") after it has no effect. After nop the
   // delete still stops but marks nothing. A number is taken as the text of a destination: 12
   // becomes "12".
   struct Case
   {
      const char *program;
      int actions;
      const char *destination;
      bool stop;
   } cases[] =
   {
      // the last copy wins and drops what was marked before
      { "{copy(\"A\"); copy(\"B\");}", FilterRuleImpl::Action_Copy, "B", false },
      { "{expunge(); copy(\"A\");}", FilterRuleImpl::Action_Copy, "A", false },
      { "{move(\"Junk\"); copy(\"never\");}",
        FilterRuleImpl::Action_Copy | FilterRuleImpl::Action_Delete, "Junk", true },
      { "{delete(); copy(\"never\");}", FilterRuleImpl::Action_Delete, "", true },
      { "{zap();}", FilterRuleImpl::Action_Delete | FilterRuleImpl::Action_Expunge, "",
        true },
      { "{expunge();}", FilterRuleImpl::Action_Expunge, "", false },
      { "{move();}", 0, "", false },
      { "{nop(); delete();}", 0, "", true },
      { "{copy(12);}", FilterRuleImpl::Action_Copy, "12", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      RuleHolder holder(Compile(c.program));
      ASSERT_TRUE(holder->IsOk());
      // There is no folder here, so the actions can only be read back as marks on the rule; 7 is
      // just a UID to pass.
      const Value v = holder->Evaluate(m_msg, nullptr, 7);
      EXPECT_EQ(holder->GetActionFlags(), c.actions);
      EXPECT_EQ(holder->GetDestination(), c.destination);
      EXPECT_EQ(v.HasStop(), c.stop);

      // the next message starts afresh
      holder->Evaluate(m_msg, nullptr, 8);
      // Skips only the nop row, the one that stops without an action. For the others the same
      // program must give the same flags again, neither added to nor lost.
      if ( !c.stop || c.actions )
      {
         EXPECT_EQ(holder->GetActionFlags(), c.actions);
      }
   }
}

TEST_F(FilterFunctionsTest, MessageShowsABoxAndLogGoesToTheLog)
{
   LogCapture log;
   Value v;
   RunAndCollectLogs("{message(); message(\"n=\", 2); log(\"x\");}", m_msg, &v);
   // An ASSERT, since the lines below index both calls.
   ASSERT_EQ(m_ui.Calls().size(), 2u);
   // message() without arguments still shows a box, with an empty text.
   EXPECT_EQ(m_ui.Calls()[0].text, "");
   EXPECT_EQ(m_ui.Calls()[0].title, "Filters output");
   EXPECT_EQ(m_ui.Calls()[1].text, "n=2");
   // The program's value is that of its last statement, the log() call.
   EXPECT_EQ(v.ToString(), "1");

   // Evaluated directly, because RunAndCollectLogs returns bare texts, whereas here the level and
   // the "Filters: " prefix matter.
   RuleHolder holder(Compile("{log(\"at level\");}"));
   holder->Evaluate(m_msg, nullptr, 7);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Filters: at level")) << log.All();
}

TEST_F(FilterFunctionsTest, TheParserNotesTheHeaderFunctionsUsed)
{
   // The uses are read straight after compiling, with no evaluation: they come from the functions
   // named in the program. subject() and from() set none of the four bits.
   struct Case
   {
      const char *program;
      int uses;
   } cases[] =
   {
      { "{log(subject(), from());}", 0 },
      { "{log(to(), header());}", FilterRuleImpl::Uses_To | FilterRuleImpl::Uses_Header },
      { "if(headerline(\"X\") | recipients()){nop();}",
        FilterRuleImpl::Uses_HeaderLine | FilterRuleImpl::Uses_Recipients },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      RuleHolder holder(Compile(c.program));
      ASSERT_TRUE(holder->IsOk());
      // Tests all four bits for every program, so a bit set without need fails just like a missing
      // one.
      for ( int what : { FilterRuleImpl::Uses_To, FilterRuleImpl::Uses_Recipients,
                         FilterRuleImpl::Uses_HeaderLine, FilterRuleImpl::Uses_Header } )
         EXPECT_EQ(holder->Uses(what), (c.uses & what) != 0) << what;
   }
}

TEST(FilterFunctionList, ThirtySevenNamesInOrder)
{
   static const char *const NAMES[] =
   {
      "message", "log", "match", "contains", "matchi", "containsi", "matchregex",
      "subject", "to", "recipients", "headerline", "from", "hasflag", "header",
      "body", "text", "delete", "zap", "copy", "move", "print", "date", "size",
      "now", "isspam", "expunge", "python", "matchregexi", "setcolour", "score",
      "setscore", "addscore", "istome", "setflag", "clearflag", "isfromme", "nop",
   };
   size_t count = 0;
   const FunctionDefinition *list = GetFunctionList(&count);
   // Has to hold before the loop, which indexes NAMES up to count. A function added to the list
   // needs its name here at the same position.
   ASSERT_EQ(count, sizeof(NAMES) / sizeof(NAMES[0]));
   for ( size_t n = 0; n < count; n++ )
   {
      EXPECT_STREQ(list[n].name, NAMES[n]);
      // Compares addresses: the lookup must return the entry of the list itself.
      EXPECT_EQ(FindFunction(NAMES[n], nullptr), &list[n]);
   }
   // Names are case-sensitive, and an unknown or empty one gives null.
   EXPECT_EQ(FindFunction("Log", nullptr), nullptr);
   EXPECT_EQ(FindFunction("", nullptr), nullptr);
}

namespace
{

struct PythonCall
{
   // Copies of the texts, so the records do not depend on how long the caller's buffers live.
   std::string func, className, format;
   // Kept only to compare its address with the message's; the record holds no reference.
   void *object;
};
std::vector<PythonCall> gs_pythonCalls;

// Stands in for the real Python call and must keep the signature of PythonFunctionCaller. It
// answers 42 through result, which it treats as an int, and for the function "fails" it returns
// false without writing there.
bool ScriptedPython(const char *func, void *object, const char *className,
                    const char *format, void *result)
{
   gs_pythonCalls.push_back({ func, className, format, object });
   if ( strcmp(func, "fails") == 0 )
      return false;
   *static_cast<int *>(result) = 42;
   return true;
}

} // anonymous namespace

TEST_F(FilterFunctionsTest, PythonCallsTheScriptWithTheMessage)
{
   // The records are global and would still hold the calls of an earlier run when the test is
   // repeated in one process.
   gs_pythonCalls.clear();
   PythonFunctionCaller old = PythonFunction_SetCaller(&ScriptedPython);
   const Value ok = Eval("python(\"sp\xc3\xa4m\")");
   const Value failed = Eval("python(\"fails\")");
   // Restored before the checks, because the ASSERT below may leave the test early and later tests
   // would then reach the scripted caller.
   PythonFunction_SetCaller(old);

   EXPECT_EQ(ok.GetNumber(), 42);
   EXPECT_EQ(failed.GetNumber(), 0);
   // ToString() or a plain 0 would not tell a failed call from an invalid value; the result must
   // be a real number 0.
   EXPECT_TRUE(failed.IsNumber());
   ASSERT_EQ(gs_pythonCalls.size(), 2u);
   // The function name reaches Python as UTF-8 bytes, the same ones the expression was written
   // with.
   EXPECT_EQ(gs_pythonCalls[0].func, "sp\xc3\xa4m");
   EXPECT_EQ(gs_pythonCalls[0].className, "Message");
   EXPECT_EQ(gs_pythonCalls[0].format, "i");
   // The script gets the very message under evaluation, not a copy.
   EXPECT_EQ(gs_pythonCalls[0].object, m_msg);
}
