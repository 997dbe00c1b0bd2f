/*
 * Runs filter code for the tests through a rule that lives only for the call, and hands back plain
 * values or logged texts that outlive it.
 */
#include "FilterTestSupport.h"


namespace zmtest
{

Value EvaluateExpression(const wxString& expr, Message *msg)
{
   // Parsing and evaluating an expression both need a rule, so a minimal valid program supplies
   // one.
   RuleHolder holder(Compile("{nop();}"));
   std::unique_ptr<SyntaxNode> node(holder->ParseExpression(expr));
   if ( !node )
      return Value(wxString("<parse error>"));
   return holder->Evaluate(node.get(), msg, nullptr, 7);
}

std::vector<wxString> RunAndCollectLogs(const wxString& program, Message *msg,
                                        Value *result)
{
   RuleHolder holder(Compile(program));
   std::vector<wxString> logged;
   // On a failed compile the caller's result is left untouched.
   if ( !holder->IsOk() )
      return logged;

   LogCapture log;
   const Value v = holder->Evaluate(msg, nullptr, 7);
   if ( result )
      *result = v;
   for ( const CapturedLog& rec : log.Records() )
   {
      // The prefix has 9 characters, so "Filters: from a" gives "from a"; other records are
      // skipped.
      if ( rec.text.StartsWith("Filters: ") )
         logged.push_back(rec.text.substr(9));
   }
   return logged;
}

} // namespace zmtest
