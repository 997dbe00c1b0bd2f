/*
 * Evaluates the syntax tree by recursion: a node asks its operands for their values and combines
 * them. Nodes own their operands and delete them, but a function call owns just its argument list,
 * not the definition or the rule. Constructors also compute the depth of the tree bottom-up, so a
 * deep nesting can be known before it is evaluated. Sequences are the exception to the recursion,
 * being walked and destroyed in loops.
 */
#include "FilterTree.h"

#include "FilterFunctions.h"

#include <algorithm>

const wxString& StringConstant::GetLowerText() const
{
   // A separate flag marks the work as done, because an empty m_lower is also the right result for
   // an empty text.
   if ( !m_lowered )
   {
      m_lower = m_text;
      FilterToLower(m_lower);
      m_lowered = true;
   }
   return m_lower;
}

Value Negation::Evaluate() const
{
   Value v = m_operand->Evaluate();
   return Value(int32_t(v.GetNumberOrLength() == 0));
}

Value Negative::Evaluate() const
{
   Value v = m_operand->Evaluate();
   // -INT32_MIN wraps to itself, as the machine word does
   return Value(static_cast<int32_t>(0u - static_cast<uint32_t>(v.GetNumberOrLength())));
}

Expression::Expression(SyntaxNode *left, SyntaxNode *right)
   : SyntaxNode(std::max(DepthOf(left), DepthOf(right)) + 1),
     m_left(left), m_right(right)
{
}

Expression::~Expression()
{
   delete m_left;
   delete m_right;
}

Value OperatorAnd::Evaluate() const
{
   Value left = m_left->Evaluate();
   // GetNumberOrLength() converts in place, so a left operand "0" is returned as the number 0 and
   // the right one is not evaluated.
   if ( !left.GetNumberOrLength() )
      return left;
   Value right = m_right->Evaluate();
   return CombineValues(Op_And, left, right);
}

Value OperatorOr::Evaluate() const
{
   Value left = m_left->Evaluate();
   // A true left operand is returned as it is, not as 1: "abc" counts as 3 and the result is the
   // text "abc".
   if ( left.GetNumberOrLength() )
      return left;
   Value right = m_right->Evaluate();
   return CombineValues(Op_Or, left, right);
}

Conditional::Conditional(SyntaxNode *cond, SyntaxNode *a, SyntaxNode *b)
   : SyntaxNode(std::max({ DepthOf(cond), DepthOf(a), DepthOf(b) }) + 1),
     m_cond(cond), m_then(a), m_else(b)
{
}

Conditional::~Conditional()
{
   delete m_cond;
   delete m_then;
   delete m_else;
}

Value QueryOp::Evaluate() const
{
   Value cond = m_cond->Evaluate();
   return cond.GetNumberOrLength() ? m_then->Evaluate() : m_else->Evaluate();
}

ArgList::~ArgList()
{
   for ( SyntaxNode *node : m_args )
      delete node;
}

unsigned ArgList::GetMaxDepth() const
{
   unsigned depth = 0;
   for ( const SyntaxNode *node : m_args )
      depth = std::max(depth, node->GetDepth());
   return depth;
}

FunctionCall::FunctionCall(const FunctionDefinition *fd, ArgList *args,
                           FilterRuleImpl *rule)
   : SyntaxNode(args->GetMaxDepth() + 1), m_fd(fd), m_args(args), m_rule(rule)
{
}

FunctionCall::~FunctionCall()
{
   delete m_args;
}

Value FunctionCall::Evaluate() const
{
   // The arguments are passed as unevaluated nodes, which leaves it to the function whether and
   // when to evaluate them.
   return m_fd->function(m_args, m_rule);
}

Value IfElse::Evaluate() const
{
   Value cond = m_cond->Evaluate();
   if ( cond.GetNumberOrLength() )
      return m_then->Evaluate();
   if ( m_else )
      return m_else->Evaluate();
   return cond;
}

// No 1 is added here: a thousand chained statements of depth 2 still have depth 2.
SequentialEval::SequentialEval(SyntaxNode *first, SyntaxNode *second)
   : SyntaxNode(std::max(DepthOf(first), DepthOf(second))),
     m_first(first), m_second(second)
{
}

SequentialEval::~SequentialEval()
{
   delete m_first;

   // unlink the rest of the chain one node at a time instead of recursing
   SyntaxNode *rest = m_second;
   while ( rest )
   {
      SequentialEval *seq = const_cast<SequentialEval *>(rest->AsSequence());
      if ( !seq )
      {
         delete rest;
         break;
      }
      rest = seq->m_second;
      // Cut the link before deleting, or the destructor of seq would delete the rest of the chain
      // that this loop still holds.
      seq->m_second = nullptr;
      delete seq;
   }
}

Value SequentialEval::Evaluate() const
{
   const SequentialEval *seq = this;
   for ( ;; )
   {
      Value v = seq->m_first->Evaluate();
      if ( v.HasStop() )
         return v;
      const SequentialEval *next = seq->m_second->AsSequence();
      if ( !next )
         return seq->m_second->Evaluate();
      seq = next;
   }
}
