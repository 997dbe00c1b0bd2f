// The syntax tree of a compiled filter program and its evaluation.
#ifndef MODULES_FILTERS_FILTERTREE_H
#define MODULES_FILTERS_FILTERTREE_H

#include "ZObject.h"
#include "FilterValue.h"

#include <vector>

class FilterRuleImpl;
class SequentialEval;
class StringConstant;
struct FunctionDefinition;

class SyntaxNode : public ZObject
{
public:
   virtual Value Evaluate() const = 0;
   wxString EvaluateToString() const { return Evaluate().ToString(); }

   /// How many nodes deep evaluation recurses below this one (sequences,
   /// which are walked in a loop, add nothing).
   unsigned GetDepth() const { return m_depth; }

   /// Non-null for the sequences, so that their chains are walked in a loop.
   virtual const SequentialEval *AsSequence() const { return nullptr; }
   /// Non-null for a text literal, which functions read without evaluating.
   virtual const StringConstant *AsConstant() const { return nullptr; }

protected:
   explicit SyntaxNode(unsigned depth = 1) : m_depth(depth) { }

   static unsigned DepthOf(const SyntaxNode *node) { return node ? node->m_depth : 0; }

private:
   unsigned m_depth;

   SyntaxNode(const SyntaxNode&) = delete;
   SyntaxNode& operator=(const SyntaxNode&) = delete;
};

class Number : public SyntaxNode
{
public:
   explicit Number(int32_t num) : m_num(num) { }
   Value Evaluate() const override { return Value(m_num); }

private:
   int32_t m_num;
};

class StringConstant : public SyntaxNode
{
public:
   explicit StringConstant(const wxString& text) : m_text(text), m_lowered(false) { }
   Value Evaluate() const override { return Value(m_text); }
   const StringConstant *AsConstant() const override { return this; }

   const wxString& GetText() const { return m_text; }
   /// The text lower-cased, made once.
   const wxString& GetLowerText() const;

private:
   wxString m_text;
   mutable wxString m_lower;
   mutable bool m_lowered;
};

/// The base of the nodes with one operand.
class UnaryNode : public SyntaxNode
{
public:
   ~UnaryNode() override { delete m_operand; }

protected:
   explicit UnaryNode(SyntaxNode *operand)
      : SyntaxNode(DepthOf(operand) + 1), m_operand(operand) { }

   SyntaxNode *m_operand;
};

class Negation : public UnaryNode
{
public:
   explicit Negation(SyntaxNode *operand) : UnaryNode(operand) { }
   Value Evaluate() const override;
};

class Negative : public UnaryNode
{
public:
   explicit Negative(SyntaxNode *operand) : UnaryNode(operand) { }
   Value Evaluate() const override;
};

/// The thirteen binary operators.
class Expression : public SyntaxNode
{
public:
   ~Expression() override;

protected:
   Expression(SyntaxNode *left, SyntaxNode *right);

   SyntaxNode *m_left, *m_right;
};

/// An operator evaluating the right operand first, then the left one.
template <FilterOperator OP>
class OperatorNode : public Expression
{
public:
   OperatorNode(SyntaxNode *left, SyntaxNode *right) : Expression(left, right) { }

   Value Evaluate() const override
   {
      Value right = m_right->Evaluate();
      Value left = m_left->Evaluate();
      return CombineValues(OP, left, right);
   }
};

typedef OperatorNode<Op_Plus> OperatorPlus;
typedef OperatorNode<Op_Minus> OperatorMinus;
typedef OperatorNode<Op_Times> OperatorTimes;
typedef OperatorNode<Op_Divide> OperatorDivide;
typedef OperatorNode<Op_Modulus> OperatorMod;
typedef OperatorNode<Op_Less> OperatorLess;
typedef OperatorNode<Op_Leq> OperatorLeq;
typedef OperatorNode<Op_Greater> OperatorGreater;
typedef OperatorNode<Op_Geq> OperatorGeq;
typedef OperatorNode<Op_Equal> OperatorEqual;
typedef OperatorNode<Op_Neq> OperatorNeq;

/// And and or evaluate the left operand first and only as much as needed.
class OperatorAnd : public Expression
{
public:
   OperatorAnd(SyntaxNode *left, SyntaxNode *right) : Expression(left, right) { }
   Value Evaluate() const override;
};

class OperatorOr : public Expression
{
public:
   OperatorOr(SyntaxNode *left, SyntaxNode *right) : Expression(left, right) { }
   Value Evaluate() const override;
};

/// A condition choosing between two parts (the second may be null).
class Conditional : public SyntaxNode
{
public:
   ~Conditional() override;

protected:
   Conditional(SyntaxNode *cond, SyntaxNode *a, SyntaxNode *b);

   SyntaxNode *m_cond, *m_then, *m_else;
};

/// The conditional "c ? a : b".
class QueryOp : public Conditional
{
public:
   QueryOp(SyntaxNode *cond, SyntaxNode *a, SyntaxNode *b) : Conditional(cond, a, b) { }
   Value Evaluate() const override;
};

/// The arguments of a call, in source order; owns them.
class ArgList : public ZObject
{
public:
   ArgList() { m_args.reserve(8); }
   ~ArgList() override;

   void Add(SyntaxNode *node) { m_args.push_back(node); }
   size_t Count() const { return m_args.size(); }
   const SyntaxNode *Get(size_t n) const { return m_args[n]; }

   unsigned GetMaxDepth() const;

private:
   std::vector<SyntaxNode *> m_args;

   ArgList(const ArgList&) = delete;
   ArgList& operator=(const ArgList&) = delete;
};

class FunctionCall : public SyntaxNode
{
public:
   FunctionCall(const FunctionDefinition *fd, ArgList *args, FilterRuleImpl *rule);
   ~FunctionCall() override;
   Value Evaluate() const override;

private:
   const FunctionDefinition *m_fd;
   ArgList *m_args;
   FilterRuleImpl *m_rule;
};

/// An if-statement; without an else part a false condition is its value.
class IfElse : public Conditional
{
public:
   IfElse(SyntaxNode *cond, SyntaxNode *thenBlock, SyntaxNode *elseBlock)
      : Conditional(cond, thenBlock, elseBlock) { }
   Value Evaluate() const override;
};

/// Two nodes evaluated one after the other unless the first one stops. The
/// chains a program and its blocks make are walked, built and deleted in
/// loops, so that their length never deepens the stack.
class SequentialEval : public SyntaxNode
{
public:
   ~SequentialEval() override;
   Value Evaluate() const override;
   const SequentialEval *AsSequence() const override { return this; }

   /// Joins the nodes in order as first and rest, nested to the right; the
   /// last one alone when there is one. Null for an empty list.
   template <class T>
   static SyntaxNode *Chain(std::vector<SyntaxNode *>& nodes)
   {
      if ( nodes.empty() )
         return nullptr;
      SyntaxNode *rest = nodes.back();
      for ( size_t n = nodes.size() - 1; n > 0; n-- )
         rest = new T(nodes[n - 1], rest);
      nodes.clear();
      return rest;
   }

protected:
   SequentialEval(SyntaxNode *first, SyntaxNode *second);

private:
   SyntaxNode *m_first, *m_second;
};

/// Joins the items of a program.
class Filter : public SequentialEval
{
public:
   Filter(SyntaxNode *first, SyntaxNode *second) : SequentialEval(first, second) { }
};

/// Joins the statements of a block.
class Statement : public SequentialEval
{
public:
   Statement(SyntaxNode *first, SyntaxNode *second) : SequentialEval(first, second) { }
};

#endif // MODULES_FILTERS_FILTERTREE_H
