// The template language: what the expander is asked, what comes out, and the
// exact warning (with line and position) where a text is wrong.
#include "MessageTemplate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace zmtest;

namespace
{

std::string Text(const wxString& s)
{
   return s.ToStdString(wxConvUTF8);
}

/// Answers from a table of "category:name" (the category as written, empty for
/// none); records every call as "category|name|arg1,arg2".
class TableExpander : public MessageTemplateVarExpander
{
public:
   explicit TableExpander(std::map<std::string, std::string> values)
      : m_values(std::move(values)) { }

   bool Expand(const wxString& category, const wxString& name,
               const wxArrayString& arguments, wxString *value) const override
   {
      std::string call = Text(category) + "|" + Text(name) + "|";
      for ( size_t n = 0; n < arguments.size(); n++ )
         call += (n ? "," : "") + Text(arguments[n]);
      m_calls.push_back(call);

      const auto it = m_values.find(Text(category) + ":" + Text(name));
      if ( it == m_values.end() )
         return false;
      if ( it->second == "!error" )
      {
         // an expander that reported its own error
         *value = "?";
         return false;
      }
      *value = wxString::FromUTF8(it->second.c_str());
      return true;
   }

   mutable std::vector<std::string> m_calls;

private:
   std::map<std::string, std::string> m_values;
};

struct ParseCase
{
   const char *text;
   std::map<std::string, std::string> values;
   const char *output;      // null: the parse fails
   const char *warning;     // the one warning logged, null: none
   std::vector<std::string> calls;
};

} // anonymous namespace

TEST(TemplateParser, Table)
{
   const char *const EOF_WARNING = "Unexpected end of file 'no file'.";
   const std::map<std::string, std::string> NAME = { { ":name", "abc" } };
   const std::map<std::string, std::string> LONG = { { ":name", "abcdef" } };

   const ParseCase cases[] =
   {
      { "Price: 5$$", {}, "Price: 5$", nullptr, {} },
      { "$SENDER wrote:", { { ":SENDER", "Ann" } }, "Ann wrote:", nullptr, { "|SENDER|" } },
      { "$(ORIGINAL:DATE)", { { "ORIGINAL:DATE", "today" } }, "today", nullptr,
        { "ORIGINAL|DATE|" } },
      { "${ORIGINAL:DATE}.", { { "ORIGINAL:DATE", "today" } }, "today.", nullptr,
        { "ORIGINAL|DATE|" } },
      // alignment: right, left, centre (the odd space goes behind)
      { "[${name+10}]", NAME, "[       abc]", nullptr, { "|name|" } },
      { "[${name-10}]", NAME, "[abc       ]", nullptr, { "|name|" } },
      { "[${name=10}]", NAME, "[   abc    ]", nullptr, { "|name|" } },
      // a digit after a quoted name starts a left alignment
      { "[${\"name\"5}]", NAME, "[abc  ]", nullptr, { "|name|" } },
      { "[${name-2!}]", LONG, "[ab]", nullptr, { "|name|" } },
      { "[${name+2!}]", LONG, "[ef]", nullptr, { "|name|" } },
      { "[${name=2!}]", LONG, "[cd]", nullptr, { "|name|" } },
      { "[${name=2}]", LONG, "[abcdef]", nullptr, { "|name|" } },
      { "[${cat:name+5}]", { { "cat:name", "xy" } }, "[   xy]", nullptr, { "cat|name|" } },
      // a digit directly behind the name belongs to it
      { "${name0}", { { ":name0", "z" } }, "z", nullptr, { "|name0|" } },
      { "${name+0}", NAME, nullptr,
        "Incorrect alignment width value at line 1, position 7 in the file 'no file'.", {} },
      { "${name+}", NAME, nullptr,
        "Incorrect alignment width value at line 1, position 7 in the file 'no file'.", {} },
      { "${name 5}", NAME, nullptr,
        "Unexpected character ' ' at line 1, position 6 in the file 'no file' "
        "(expected \"}\" instead).", {} },
      // the unquoted argument ends at "-", which starts a bad alignment
      { "${cmd:ls?-l}", {}, nullptr,
        "Incorrect alignment width value at line 1, position 10 in the file 'no file'.", {} },
      { "${cmd:ls?\"-l\"}", { { "cmd:ls", "out" } }, "out", nullptr, { "cmd|ls|-l" } },
      { "${x?a,b c}", {}, nullptr,
        "Unexpected character ' ' at line 1, position 7 in the file 'no file' "
        "(expected \"}\" instead).", {} },
      { "${x?\"a,b c\"}", { { ":x", "1" } }, "1", nullptr, { "|x|a,b c" } },
      { "${x?a,b}", { { ":x", "1" } }, "1", nullptr, { "|x|a,b" } },
      { "${x?\"a\\\"b\"}", { { ":x", "1" } }, "1", nullptr, { "|x|a\"b" } },
      // the argument runs to the end, and so does the variable
      { "${x?\"open}", { { ":x", "1" } }, nullptr,
        "Expected closing quote at line 1, position 10 in the file 'no file'\n"
        "Unexpected end of file 'no file'.", {} },
      // a nested variable is expanded first and becomes part of the argument
      { "${file:x?$quote}", { { ":quote", "Q" }, { "file:x", "F" } }, "F", nullptr,
        { "|quote|", "file|x|Q" } },
      // the form closes at a second "<", never at ">"
      { "$<notes.txt>", {}, nullptr, EOF_WARNING, {} },
      { "$<notes.txt>\n", {}, nullptr,
        "Unexpected character '\n' at line 1, position 12 in the file 'no file' "
        "(expected \"<\" instead).", {} },
      { "$<notes.txt<!", { { "file:notes.txt", "N" } }, "N!", nullptr, { "file|notes.txt|" } },
      { "$'date'", { { "cmd:date", "D" } }, "D", nullptr, { "cmd|date|" } },
      { "$`date`", { { "cmd:date", "D" } }, "D", nullptr, { "cmd|date|" } },
      // a command runs to its closing character, colon and spaces included
      { "$'a:b c'", { { "cmd:a:b c", "R" } }, "R", nullptr, { "cmd|a:b c|" } },
      // a command that starts with a quote runs to the end of the line
      { "$'\"date' x\nmore", {}, nullptr,
        "Unexpected character '\n' at line 1, position 10 in the file 'no file' "
        "(expected \"'\" instead).", {} },
      { "${a:b:c}", {}, nullptr,
        "Unexpected \":\" at line 1, position 5 in the file 'no file'", {} },
      { "${file:\"my notes.txt\"}", { { "file:my notes.txt", "M" } }, "M", nullptr,
        { "file|my notes.txt|" } },
      { "a $", {}, nullptr, EOF_WARNING, {} },
      { "${name", NAME, nullptr, EOF_WARNING, {} },
      { "$1", {}, nullptr,
        "Unexpected character at position 2 in line 1 in the file 'no file'.", {} },
      { "x\n$_y", {}, nullptr,
        "Unexpected character at position 3 in line 2 in the file 'no file'.", {} },
      // names end at the underscore
      { "$a_b", { { ":a", "A" } }, "A_b", nullptr, { "|a|" } },
      // line ends become line feeds; lines count from 1, later ones from column 1
      { "a\r\nb\rc", {}, "a\nb\nc", nullptr, {} },
      { "one\r\ntwo $foo", {}, nullptr,
        "Unknown variable 'foo' at line 2, position 6 in the file 'no file'.", { "|foo|" } },
      { "$foo", {}, nullptr,
        "Unknown variable 'foo' at line 1, position 1 in the file 'no file'.", { "|foo|" } },
      // an expander that reported its own error gets no second warning
      { "x $bad y", { { ":bad", "!error" } }, nullptr, nullptr, { "|bad|" } },
      { "$empty.", { { ":empty", "" } }, ".", nullptr, { "|empty|" } },
   };

   for ( const ParseCase& c : cases )
   {
      SCOPED_TRACE(c.text);
      LogCapture log;
      TableExpander expander(c.values);
      const wxString out = ExpandTemplateText(wxString::FromUTF8(c.text), expander);
      if ( c.output )
         EXPECT_EQ(Text(out), c.output);
      else
         EXPECT_EQ(Text(out), "");

      std::string warnings;
      for ( const CapturedLog& r : log.Records() )
      {
         if ( r.level == wxLOG_Warning )
            warnings += (warnings.empty() ? "" : "\n") + Text(r.text);
      }
      EXPECT_EQ(warnings, c.warning ? c.warning : "") << log.All();
      EXPECT_EQ(expander.m_calls, c.calls);
   }
}

// Without an expander the parser only checks: nothing reaches the sink.
TEST(TemplateParser, SyntaxCheckWithoutExpander)
{
   struct { const char *text; bool ok; } cases[] =
   {
      { "Hello $name, ${x?a,b} $$", true },
      { "${name 5}", false },
      { "$", false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text);
      wxLogNull quiet;
      MessageTemplateParser parser(c.text, "t", nullptr);
      StringTemplateSink sink;
      EXPECT_EQ(parser.Parse(sink), c.ok);
      EXPECT_EQ(Text(sink.GetText()), "");
   }
}

// What was given to the sink before an error stays there for the caller to drop.
TEST(TemplateParser, PartialOutputBeforeError)
{
   wxLogNull quiet;
   TableExpander expander(std::map<std::string, std::string>{ { ":a", "A" } });
   MessageTemplateParser parser("x $a y $nope z", "template", &expander);
   StringTemplateSink sink;
   EXPECT_FALSE(parser.Parse(sink));
   EXPECT_EQ(Text(sink.GetText()), "x A y ");
}
