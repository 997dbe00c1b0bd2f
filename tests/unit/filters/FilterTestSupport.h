// What the filter tests share: compiling with every box recorded, a message
// made from text, and evaluating one expression.
#ifndef ZMTEST_FILTERTESTSUPPORT_H
#define ZMTEST_FILTERTESTSUPPORT_H

#include "../../../src/modules/Filters/FilterRuleImpl.h"
#include "../../../src/modules/Filters/FilterTree.h"

#include "FakeMessage.h"
#include "Message.h"
#include "TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

/// A compiled rule released with the holder.
struct RuleHolder
{
   FilterRuleImpl *rule = nullptr;

   RuleHolder() { }
   explicit RuleHolder(FilterRuleImpl *r) : rule(r) { }
   ~RuleHolder() { if ( rule ) rule->DecRef(); }
   RuleHolder(const RuleHolder&) = delete;
   RuleHolder& operator=(const RuleHolder&) = delete;

   FilterRuleImpl *operator->() const { return rule; }
};

/// The rule compiled from the program; boxes go to whatever UI is installed.
inline FilterRuleImpl *Compile(const wxString& program)
{
   return new FilterRuleImpl(program, nullptr, nullptr);
}

/// The texts of the boxes recorded so far, in order.
inline std::vector<wxString> BoxTexts(const ScriptedUI& ui)
{
   std::vector<wxString> texts;
   for ( const UICall& call : ui.Calls() )
      texts.push_back(call.text);
   return texts;
}

/// The expression's value for the message (may be null).
Value EvaluateExpression(const wxString& expr, Message *msg = nullptr);

/// The values logged with "Filters: " while the program ran for the message.
std::vector<wxString> RunAndCollectLogs(const wxString& program, Message *msg,
                                        Value *result = nullptr);

} // namespace zmtest

#endif // ZMTEST_FILTERTESTSUPPORT_H
