// Values, operators and the order of evaluation of the filter language.
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace zmtest;

namespace
{

struct ExprCase
{
   const char *expr;
   Value::Kind kind;
   int number;          // for numbers
   const char *text;    // for texts
};

const ExprCase EXPRESSIONS[] =
{
   // texts compare as texts, mixed kinds as numbers
   { "\"10\" < \"9\"",       Value::Number, 1, nullptr },
   { "10 < \"9\"",           Value::Number, 0, nullptr },
   { "\"abc\" + \"def\"",    Value::String, 0, "abcdef" },
   { "\"abc\" - \"de\"",     Value::Number, 1, nullptr },
   { "\"abc\" * 2",          Value::Invalid, 0, nullptr },
   { "1 + \"x\"",            Value::Invalid, 0, nullptr },
   { "\" 42\" + 0",          Value::Number, 42, nullptr },
   { "\"42 \" + 0",          Value::Invalid, 0, nullptr },
   { "\"+7\" + 0",           Value::Number, 7, nullptr },
   { "\"\" + 0",             Value::Invalid, 0, nullptr },
   { "\"2147483648\" + 0",   Value::Invalid, 0, nullptr },
   { "\"-2147483648\" + 0",  Value::Number, INT32_MIN, nullptr },
   { "7 / 2",                Value::Number, 3, nullptr },
   { "-7 % 2",               Value::Number, -1, nullptr },
   { "7 % -2",               Value::Number, 1, nullptr },
   // negation and minus work on the truth and the length of texts
   { "!\"\"",                Value::Number, 1, nullptr },
   { "!\"abc\"",             Value::Number, 0, nullptr },
   { "!\"0\"",               Value::Number, 1, nullptr },
   { "-\"12\"",              Value::Number, -12, nullptr },
   { "-\"ab\"",              Value::Number, -2, nullptr },
   { "- 5",                  Value::Number, -5, nullptr },
   { "--5",                  Value::Number, 5, nullptr },
   { "+5",                   Value::Number, 5, nullptr },
   // or and and copy a deciding left operand, combine otherwise
   { "0 | \"abc\"",          Value::Invalid, 0, nullptr },
   { "\"abc\" | 0",          Value::String, 0, "abc" },
   { "\"\" & 1",             Value::String, 0, "" },
   { "\"3\" & \"x\"",        Value::Invalid, 0, nullptr },
   { "\"ab\" & \"c\"",       Value::Number, 1, nullptr },
   // precedence and associativity
   { "1 & 2 | 3",            Value::Number, 1, nullptr },
   { "0 & 2 | 0",            Value::Number, 0, nullptr },
   { "1 | 2 & 0",            Value::Number, 1, nullptr },
   { "8 - 2 - 1",            Value::Number, 5, nullptr },
   { "2 + 3 * 4",            Value::Number, 14, nullptr },
   { "!0 > 3",               Value::Number, 0, nullptr },
   { "1 = 2",                Value::Number, 0, nullptr },
   { "1 == 1 && 2 and 3 || 0 or 0", Value::Number, 1, nullptr },
   { "1 <> 2",               Value::Number, 1, nullptr },
   { "1 != 1",               Value::Number, 0, nullptr },
   { "3 >= 3",               Value::Number, 1, nullptr },
   { "2 <= 1",               Value::Number, 0, nullptr },
   { "0 ? 1 : 2 ? 3 : 4",    Value::Number, 3, nullptr },
   { "\"x\" ? \"yes\" : \"no\"", Value::String, 0, "yes" },
   // escapes in literals
   { "\"a\\\"b\" + \"\\\\\" + \"\\n\"", Value::String, 0, "a\"b\\n" },
   // the machine word wraps; nothing is divided by zero
   { "1 / 0",                Value::Invalid, 0, nullptr },
   { "1 % 0",                Value::Invalid, 0, nullptr },
   { "\"a\" / \"\"",         Value::Invalid, 0, nullptr },
   { "\"a\" % \"\"",         Value::Invalid, 0, nullptr },
   { "(-2147483647-1) / -1", Value::Number, INT32_MIN, nullptr },
   { "(-2147483647-1) % -1", Value::Number, 0, nullptr },
   { "2147483647 + 1",       Value::Number, INT32_MIN, nullptr },
   { "65536 * 65536",        Value::Number, 0, nullptr },
   { "-(-2147483647-1)",     Value::Number, INT32_MIN, nullptr },
   { "-\"-2147483648\"",     Value::Number, INT32_MIN, nullptr },
};

} // anonymous namespace

TEST(FilterEvaluation, ExpressionsYieldTheirValues)
{
   ScriptedUI ui;
   for ( const ExprCase& c : EXPRESSIONS )
   {
      SCOPED_TRACE(c.expr);
      const Value v = EvaluateExpression(c.expr);
      ASSERT_EQ(v.GetKind(), c.kind) << v.ToString();
      if ( c.kind == Value::Number )
      {
         EXPECT_EQ(v.GetNumber(), c.number);
      }
      else if ( c.kind == Value::String )
      {
         EXPECT_EQ(v.GetString(), c.text);
      }
      EXPECT_FALSE(v.HasStop());
   }
   EXPECT_TRUE(ui.Calls().empty());
}

TEST(FilterEvaluation, InvalidIsFalseAndWrittenAsZero)
{
   Value invalid;
   EXPECT_EQ(invalid.GetNumberOrLength(), 0);
   EXPECT_EQ(invalid.ToString(), "0");
   EXPECT_EQ(Value(int32_t(-3)).ToString(), "-3");

   // a numeric text becomes a number in place when tested
   Value text(wxString("12"));
   EXPECT_EQ(text.GetNumberOrLength(), 12);
   EXPECT_TRUE(text.IsNumber());
   Value word(wxString("abcd"));
   EXPECT_EQ(word.GetNumberOrLength(), 4);
   EXPECT_TRUE(word.IsString());
}

TEST(FilterEvaluation, ProgramValuesAndTheStopMark)
{
   ScriptedUI ui;
   struct Case
   {
      const char *program;
      std::vector<wxString> logs;
      const char *value;     // ToString() of the program's value
      bool stop;
   } cases[] =
   {
      // a delete stops the block: the log is never evaluated
      { "{delete();log(1);}", { }, "1", true },
      // in an operator both run, the right operand first
      { "{log(log(\"L\") + log(\"R\"));}", { "R", "L", "2" }, "1", false },
      // and/or evaluate only what decides
      { "{log(0 & log(\"no\"));}", { "0" }, "1", false },
      { "{log(1 | log(\"no\"));}", { "1" }, "1", false },
      // a false if without else yields its condition
      { "if(1 > 2){log(1);}", { }, "0", false },
      { "if(\"\"){log(1);}", { }, "", false },
      { "if(0){log(1);} else {log(2);}", { "2" }, "1", false },
      { "if(0){nop();} else if(1){log(3);}", { "3" }, "1", false },
      // a stop travels out of the if and ends the program
      { "if(1){nop();} {log(\"after\");}", { }, "1", true },
      // a delete inside an argument marks but does not stop
      { "{log(delete()); log(\"on\");}", { "1", "on" }, "1", false },
      // blocks inside blocks
      { "{{log(\"in\");}}", { "in" }, "1", false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.program);
      Value v;
      const std::vector<wxString> logs = RunAndCollectLogs(c.program, nullptr, &v);
      EXPECT_EQ(logs, c.logs);
      EXPECT_EQ(v.ToString(), c.value);
      EXPECT_EQ(v.HasStop(), c.stop);
   }
   EXPECT_TRUE(ui.Calls().empty()) << ui.Calls().front().text;
}

TEST(FilterEvaluation, ThousandsOfJoinedRulesRunOnTheStack)
{
   ScriptedUI ui;
   // rule 3 deletes: the rules after it never run
   wxString program;
   for ( int n = 0; n < 2000; n++ )
   {
      if ( n == 3 )
         program += "if(1){delete();}\n";
      else
         program += wxString::Format("if(%d < 2000 & contains(\"rule\", \"ru\")){"
                                     "log(%d); print(); }\n", n, n);
   }

   RuleHolder holder(Compile(program));
   ASSERT_TRUE(holder->IsOk());
   LogCapture log;
   const Value v = holder->Evaluate(nullptr, nullptr, 1);
   EXPECT_TRUE(v.HasStop());
   EXPECT_EQ(holder->GetActionFlags(), FilterRuleImpl::Action_Delete);
   std::vector<wxString> logged;
   for ( const CapturedLog& rec : log.Records() )
      logged.push_back(rec.text);
   EXPECT_EQ(logged, (std::vector<wxString>{ "Filters: 0", "Filters: 1", "Filters: 2" }));

   // without the delete all of them run, in order
   program.Replace("if(1){delete();}\n", "");
   RuleHolder all(Compile(program));
   ASSERT_TRUE(all->IsOk());
   LogCapture log2;
   all->Evaluate(nullptr, nullptr, 1);
   ASSERT_EQ(log2.Records().size(), 1999u);
   EXPECT_EQ(log2.Records().back().text, "Filters: 1999");
   EXPECT_TRUE(ui.Calls().empty());
}
