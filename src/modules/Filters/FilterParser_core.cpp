// Reading a filter program: the included files, the tokens and the grammar,
// with a box for every production that fails.
#include "FilterRuleImpl.h"

#include "FilterFunctions.h"
#include "FilterTree.h"

#include "ZAppBase.h"
#include "ZInterface.h"
#include "SafeName.h"
#include "strutil.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// Beyond these the program is refused: deeper recursion could exhaust the stack
// while parsing, evaluating or deleting the tree.
const unsigned MAX_NESTING = 256;
// Limits the height of the tree, which can grow without any nesting in the parser: 1+1+1 and so on
// is read in a loop, yet each operator puts the whole tree so far under a new node.
const unsigned MAX_TREE_DEPTH = 1024;
// The files named by the program itself are the first level.
const unsigned MAX_INCLUDE_DEPTH = 8;

// The value of a TOK_CHAR token is the character itself, that of a TOK_OPERATOR token one of the
// Op_ codes. No production accepts TOK_INVALID, so a bad token ends the parse.
enum TokenKind
{
   TOK_INVALID = -1,
   TOK_CHAR = 0,
   TOK_OPERATOR = 1,
   TOK_STRING = 2,
   TOK_NUMBER = 3,
   TOK_IDENTIFIER = 4,
   TOK_EOF = 5
};

// Strings and identifiers use text, the other kinds value. A fresh token is an end-of-program
// token.
struct Token
{
   int kind = TOK_EOF;
   int32_t value = 0;
   wxString text;

   bool IsChar(wchar_t c) const { return kind == TOK_CHAR && value == int32_t(c); }
   bool IsOperator(int op) const { return kind == TOK_OPERATOR && value == op; }
   bool IsIdentifier(const char *name) const
      { return kind == TOK_IDENTIFIER && text == name; }
};

// This and the two tests below are plain ASCII and don't depend on the locale. Other letters can
// appear only inside strings; elsewhere they become TOK_CHAR tokens that no production accepts.
bool IsSpace(wchar_t c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLetter(wchar_t c)
{
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(wchar_t c)
{
   return c >= '0' && c <= '9';
}

// Owns a partly built tree, so that each early return on an error frees it. release() hands the
// tree to a parent node or to the caller.
typedef std::unique_ptr<SyntaxNode> NodePtr;

// A recursive-descent parser that looks at one token at a time. A production starts with its first
// token current and, on success, leaves the token after it current. It returns a new tree that the
// caller owns, or null.
class Parser
{
public:
   Parser(FilterRuleImpl *rule, const wxString& program)
      : m_rule(rule), m_program(program), m_text(program.ToStdWstring()) { }

   SyntaxNode *ParseProgram();
   SyntaxNode *ParseWholeExpression();

private:
   // tokens
   void Scan(size_t pos);
   void NextToken() { Scan(m_next); }

   // reports the message at the current token; after a nesting error the
   // parse only unwinds, silently
   void Error(const wxString& message) { ErrorAt(message, m_tokenPos); }
   void ErrorAt(const wxString& message, size_t pos);

   // nesting of productions that recurse
   bool Enter();
   void Leave() { m_nesting--; }
   bool CheckDepth(const SyntaxNode *node);

   SyntaxNode *ParseItem();
   SyntaxNode *ParseIfElse();
   SyntaxNode *ParseBlock();
   SyntaxNode *ParseStatements();
   SyntaxNode *ParseStatement();
   SyntaxNode *ParseFunctionCall(const wxString& name);
   SyntaxNode *ParseExpression();
   SyntaxNode *ParseOr();
   SyntaxNode *ParseAnd();
   SyntaxNode *ParseRelation();
   SyntaxNode *ParseSum();
   SyntaxNode *ParseProduct();
   SyntaxNode *ParseChain(SyntaxNode *(Parser::*operand)(),
                          int (Parser::*operatorOf)() const, bool once,
                          const wxString& message);
   int OrOperator() const;
   int AndOperator() const;
   int RelationOperator() const;
   int SumOperator() const;
   int ProductOperator() const;
   SyntaxNode *ParseUnary();
   SyntaxNode *ParseUnaryInner();

   FilterRuleImpl *m_rule;
   // A reference, so the program text has to outlive the parser. It is needed only for the error
   // messages.
   const wxString& m_program;
   // The same text as wide characters, which Scan() reads by index. Positions found here are used
   // to cut m_program in the error box, so both must count characters alike.
   std::wstring m_text;

   Token m_token;
   // Where the current token starts, after any blanks; Error() reports this place.
   size_t m_tokenPos = 0;
   // Where the next Scan() starts, just behind the current token.
   size_t m_next = 0;

   unsigned m_nesting = 0;
   // Set when a limit is exceeded. From then on Enter() refuses and ErrorAt() is silent, so the
   // parse can only return to its start.
   bool m_aborted = false;
};

// An ordinary syntax error does not set m_aborted, so the outer productions add their own
// messages. For "{ foo(1 }" the argument list, the block and the program each report once.
void Parser::ErrorAt(const wxString& message, size_t pos)
{
   if ( m_aborted )
      return;
   m_rule->Error(message, pos, m_program);
}

// After true the caller owes exactly one Leave(). After false it owes none, as the count is back
// where it was. The 256th level is still accepted, the 257th is not.
bool Parser::Enter()
{
   if ( m_aborted )
      return false;
   if ( ++m_nesting > MAX_NESTING )
   {
      Error(wxString::Format(_("Program nested too deeply (more than %u levels)."),
                             MAX_NESTING));
      // Must come after Error(), which reports nothing once this is set.
      m_aborted = true;
      m_nesting--;
      return false;
   }
   return true;
}

// Does not delete a tree that is too deep: that is left to the caller, which still owns it.
bool Parser::CheckDepth(const SyntaxNode *node)
{
   if ( node->GetDepth() <= MAX_TREE_DEPTH )
      return true;
   Error(wxString::Format(_("Expression nested too deeply (more than %u levels)."),
                          MAX_TREE_DEPTH));
   m_aborted = true;
   return false;
}

// Reads the first token at or after pos and sets m_token, m_tokenPos and m_next together.
void Parser::Scan(size_t pos)
{
   const size_t len = m_text.size();
   while ( pos < len && IsSpace(m_text[pos]) )
      pos++;

   m_tokenPos = pos;
   m_token = Token();

   // A null character ends the program just as the end of the text does. m_next stays here, so
   // further calls keep giving TOK_EOF.
   if ( pos >= len || m_text[pos] == 0 )
   {
      m_token.kind = TOK_EOF;
      m_next = pos;
      return;
   }

   const wchar_t c = m_text[pos];
   if ( IsLetter(c) )
   {
      size_t end = pos + 1;
      while ( end < len && (IsLetter(m_text[end]) || IsDigit(m_text[end]) ||
                            m_text[end] == '_') )
         end++;
      // "if", "else", "and" and "or" are ordinary identifiers at this point; the productions
      // recognise them by their text.
      m_token.kind = TOK_IDENTIFIER;
      m_token.text = wxString(m_text.substr(pos, end - pos));
      m_next = end;
      return;
   }

   if ( IsDigit(c) )
   {
      size_t end = pos;
      int64_t value = 0;
      bool tooBig = false;
      while ( end < len && IsDigit(m_text[end]) )
      {
         // Once the value is past INT32_MAX no more digits are added, so the 64-bit sum can't
         // overflow however long the number is. The remaining digits are still skipped. 2147483647
         // is accepted, 2147483648 refused.
         if ( !tooBig )
         {
            value = value * 10 + (m_text[end] - '0');
            tooBig = value > INT32_MAX;
         }
         end++;
      }
      m_next = end;
      if ( tooBig )
      {
         Error(_("Number too big: numbers have at most 32 bits."));
         m_token.kind = TOK_INVALID;
         return;
      }
      m_token.kind = TOK_NUMBER;
      m_token.value = static_cast<int32_t>(value);
      return;
   }

   if ( c == '"' )
   {
      std::wstring literal;
      size_t i = pos + 1;
      for ( ;; )
      {
         if ( i >= len )
         {
            // Reported at the end of the text and not at the opening quote, so the error mark in
            // the box stands behind the whole program.
            ErrorAt(_("Unterminated string."), len);
            m_token.kind = TOK_INVALID;
            m_next = len;
            return;
         }
         wchar_t ch = m_text[i++];
         if ( ch == '"' )
            break;
         if ( ch == '\\' )
         {
            if ( i >= len )
               continue;     // reported as unterminated above
            ch = m_text[i++];
         }
         literal += ch;
      }
      m_token.kind = TOK_STRING;
      m_token.text = wxString(literal);
      m_next = i;
      return;
   }

   // The character after this one, or 0 at the end, to tell two-character operators from single
   // ones.
   const wchar_t d = pos + 1 < len ? m_text[pos + 1] : 0;
   // Assumes an operator of one character. The cases below step m_next once more for a second
   // character, and go back to TOK_CHAR for what is no operator.
   m_token.kind = TOK_OPERATOR;
   m_next = pos + 1;
   switch ( c )
   {
      case '!':
         if ( d == '=' )
         {
            m_token.value = Op_Neq;
            m_next++;
         }
         else
         {
            m_token.kind = TOK_CHAR;
            m_token.value = c;
         }
         break;

      case '<':
         m_token.value = Op_Less;
         // "<>" is another way to write "!=".
         if ( d == '=' || d == '>' )
         {
            m_token.value = d == '=' ? Op_Leq : Op_Neq;
            m_next++;
         }
         break;

      case '>':
         m_token.value = Op_Greater;
         if ( d == '=' )
         {
            m_token.value = Op_Geq;
            m_next++;
         }
         break;

      case '&':
      case '|':
      case '=':
         m_token.value = c == '&' ? Op_And : c == '|' ? Op_Or : Op_Equal;
         // The doubled form means the same as the single one: "&&" is "&", "||" is "|" and "==" is
         // "=".
         if ( d == c )
            m_next++;
         break;

      case '%': m_token.value = Op_Modulus; break;
      case '*': m_token.value = Op_Times; break;
      case '+': m_token.value = Op_Plus; break;
      case '-': m_token.value = Op_Minus; break;
      case '/': m_token.value = Op_Divide; break;

      default:
         // Brackets, commas, semicolons and the characters of "?:" arrive here, and so does any
         // character the language does not know, which the productions then refuse.
         m_token.kind = TOK_CHAR;
         m_token.value = static_cast<int32_t>(c);
   }
}

SyntaxNode *Parser::ParseProgram()
{
   NextToken();
   if ( m_token.kind == TOK_EOF )
   {
      Error(_("No filter program found"));
      return nullptr;
   }

   // the items are joined in a loop: thousands of rules must not deepen the stack
   std::vector<SyntaxNode *> items;
   // An item either reads at least one token or fails, so the loop comes to an end.
   while ( m_token.kind != TOK_EOF )
   {
      SyntaxNode *item = ParseItem();
      if ( !item )
      {
         // The items so far have no parent node yet and must be deleted one by one.
         for ( SyntaxNode *node : items )
            delete node;
         Error(_("Parse error, cannot find valid program."));
         return nullptr;
      }
      items.push_back(item);
   }

   // There is at least one item here, since an empty program was refused above.
   return SequentialEval::Chain<Filter>(items);
}

SyntaxNode *Parser::ParseWholeExpression()
{
   NextToken();
   NodePtr node(ParseExpression());
   if ( !node )
      return nullptr;
   // The whole text has to be one expression: for "1 2" the parse stops at the 2 and the tree is
   // dropped.
   if ( m_token.kind != TOK_EOF )
   {
      Error(_("Parse error, cannot find valid program."));
      return nullptr;
   }
   return node.release();
}

// At the top level only "if" and blocks are allowed, so a plain call has to stand in braces. Null
// for any other token comes without a message of its own; ParseProgram() gives it.
SyntaxNode *Parser::ParseItem()
{
   if ( m_token.IsIdentifier("if") )
      return ParseIfElse();
   if ( m_token.IsChar('{') )
      return ParseBlock();
   return nullptr;
}

SyntaxNode *Parser::ParseIfElse()
{
   if ( !Enter() )
      return nullptr;
   // Calls Leave() at each return below, which keeps the nesting count right on the error paths
   // too.
   struct Leaver { Parser *p; ~Leaver() { p->Leave(); } } leaver{ this };

   NextToken();   // "if"
   if ( !m_token.IsChar('(') )
   {
      Error(_("expected '(' after 'if'."));
      return nullptr;
   }
   NextToken();

   NodePtr cond(ParseExpression());
   if ( !cond )
   {
      Error(_("Invalid conditional expression"));
      return nullptr;
   }
   if ( !m_token.IsChar(')') )
   {
      Error(_("expected ')' after condition in if statement."));
      return nullptr;
   }
   NextToken();

   NodePtr thenBlock(ParseBlock());
   // No message here, as ParseBlock() reports its own failures.
   if ( !thenBlock )
      return nullptr;

   NodePtr elseBlock;
   if ( m_token.IsIdentifier("else") )
   {
      NextToken();
      // "else if" is read by a nested call while this one still counts as a level, so a long chain
      // of them counts towards MAX_NESTING.
      elseBlock.reset(m_token.IsIdentifier("if") ? ParseIfElse() : ParseBlock());
      if ( !elseBlock )
         return nullptr;
   }

   // The node takes over all three parts; the last is null when there is no "else".
   NodePtr node(new IfElse(cond.release(), thenBlock.release(), elseBlock.release()));
   if ( !CheckDepth(node.get()) )
      return nullptr;
   return node.release();
}

// A block makes no node of its own but returns the tree of its contents. An empty one is an error,
// since ParseStatements() wants at least one statement.
SyntaxNode *Parser::ParseBlock()
{
   if ( !m_token.IsChar('{') )
   {
      Error(_("Expected '{' at start of block."));
      return nullptr;
   }
   if ( !Enter() )
      return nullptr;
   struct Leaver { Parser *p; ~Leaver() { p->Leave(); } } leaver{ this };

   NextToken();
   // An inner block must be the only contents: after it ParseBlock() expects "}" at once, and
   // ParseStatement() does not accept "{".
   NodePtr inside(m_token.IsChar('{') ? ParseBlock() : ParseStatements());
   if ( !inside )
   {
      Error(_("Expected statements after '{'"));
      return nullptr;
   }
   if ( !m_token.IsChar('}') )
   {
      Error(_("Expected '}' after block."));
      return nullptr;
   }
   NextToken();
   return inside.release();
}

SyntaxNode *Parser::ParseStatements()
{
   std::vector<SyntaxNode *> statements;
   for ( ;; )
   {
      SyntaxNode *statement = ParseStatement();
      if ( !statement )
      {
         for ( SyntaxNode *node : statements )
            delete node;
         return nullptr;
      }
      statements.push_back(statement);
      // The brace is left as the current token for ParseBlock() to check. At the end of the
      // program no brace comes, and the next ParseStatement() fails.
      if ( m_token.IsChar('}') )
         break;
   }

   return SequentialEval::Chain<Statement>(statements);
}

SyntaxNode *Parser::ParseStatement()
{
   // An "if" ends with its block and takes no semicolon, unlike a call.
   if ( m_token.IsIdentifier("if") )
      return ParseIfElse();

   if ( m_token.kind != TOK_IDENTIFIER )
   {
      Error(_("Expected a statement."));
      return nullptr;
   }

   // A copy, because NextToken() replaces the token that holds the name.
   const wxString name = m_token.text;
   NextToken();
   if ( !m_token.IsChar('(') )
   {
      Error(wxString::Format(_("Functioncall expected '(' after '%s'."), name));
      return nullptr;
   }

   NodePtr call(ParseFunctionCall(name));
   if ( !call )
      return nullptr;
   if ( !m_token.IsChar(';') )
   {
      Error(_("Expected ';' at end of statement."));
      return nullptr;
   }
   NextToken();
   return call.release();
}

// with the current token on the "(" after the name
SyntaxNode *Parser::ParseFunctionCall(const wxString& name)
{
   NextToken();
   std::unique_ptr<ArgList> args(new ArgList);
   if ( m_token.IsChar(')') )
   {
      NextToken();
   }
   else
   {
      for ( ;; )
      {
         SyntaxNode *arg = ParseExpression();
         if ( !arg )
         {
            Error(_("Expected an expression in argument list."));
            return nullptr;
         }
         args->Add(arg);

         if ( m_token.IsChar(',') )
         {
            // After a comma another argument must follow, so "f(1,)" is refused.
            NextToken();
            continue;
         }
         if ( m_token.IsChar(')') )
         {
            NextToken();
            break;
         }
         Error(_("Expected ',' or ')' after argument."));
         return nullptr;
      }
   }

   // The name is looked up only after the arguments, so a mistake in them is reported first. The
   // number of arguments is not checked here: the functions do that when they are evaluated.
   const FunctionDefinition *fd = FindFunction(name, m_rule);
   if ( !fd )
   {
      Error(wxString::Format(_("Attempt to call undefined function '%s'."), name));
      return nullptr;
   }

   NodePtr node(new FunctionCall(fd, args.release(), m_rule));
   if ( !CheckDepth(node.get()) )
      return nullptr;
   return node.release();
}

// Reads a condition with its optional "? :" parts. Both parts are whole expressions, so "a ? b : c
// ? d : e" means "a ? b : (c ? d : e)".
SyntaxNode *Parser::ParseExpression()
{
   NodePtr cond(ParseOr());
   if ( !cond )
      return nullptr;
   if ( !m_token.IsChar('?') )
      return cond.release();

   // a conditional in either part nests one level deeper
   if ( !Enter() )
      return nullptr;
   struct Leaver { Parser *p; ~Leaver() { p->Leave(); } } leaver{ this };

   NextToken();
   NodePtr a(ParseExpression());
   if ( !a )
   {
      Error(_("Expected expression after '?'"));
      return nullptr;
   }
   if ( !m_token.IsChar(':') )
   {
      Error(_("Expected ':' after '?' expression."));
      return nullptr;
   }
   NextToken();
   NodePtr b(ParseExpression());
   if ( !b )
   {
      Error(_("Expected expression after ':'"));
      return nullptr;
   }

   NodePtr node(new QueryOp(cond.release(), a.release(), b.release()));
   if ( !CheckDepth(node.get()) )
      return nullptr;
   return node.release();
}

// the node of a binary operator
SyntaxNode *MakeOperator(int op, SyntaxNode *l, SyntaxNode *r)
{
   // The new node takes over both operands.
   switch ( op )
   {
      case Op_Or:       return new OperatorOr(l, r);
      case Op_And:      return new OperatorAnd(l, r);
      case Op_Plus:     return new OperatorPlus(l, r);
      case Op_Minus:    return new OperatorMinus(l, r);
      case Op_Times:    return new OperatorTimes(l, r);
      case Op_Divide:   return new OperatorDivide(l, r);
      case Op_Modulus:  return new OperatorMod(l, r);
      case Op_Less:     return new OperatorLess(l, r);
      case Op_Leq:      return new OperatorLeq(l, r);
      case Op_Greater:  return new OperatorGreater(l, r);
      case Op_Geq:      return new OperatorGeq(l, r);
      case Op_Equal:    return new OperatorEqual(l, r);
   }
   // Op_Neq is the one code left, as callers pass only what the operator tests below return.
   return new OperatorNeq(l, r);
}

// Gives the code of the operator at the current token, or -1 to tell ParseChain() to stop. The
// other operator tests work the same way.
int Parser::OrOperator() const
{
   return m_token.IsOperator(Op_Or) || m_token.IsIdentifier("or") ? Op_Or : -1;
}

int Parser::AndOperator() const
{
   return m_token.IsOperator(Op_And) || m_token.IsIdentifier("and") ? Op_And : -1;
}

int Parser::RelationOperator() const
{
   // Takes the whole range of codes, so the comparisons have to stay together in their
   // enumeration, from Op_Less to Op_Neq, with no other operator among them.
   return m_token.kind == TOK_OPERATOR && m_token.value >= Op_Less &&
          m_token.value <= Op_Neq ? m_token.value : -1;
}

int Parser::SumOperator() const
{
   return m_token.IsOperator(Op_Plus) || m_token.IsOperator(Op_Minus) ? m_token.value : -1;
}

int Parser::ProductOperator() const
{
   return m_token.IsOperator(Op_Times) || m_token.IsOperator(Op_Divide) ||
          m_token.IsOperator(Op_Modulus) ? m_token.value : -1;
}

// Operands joined by the operators operatorOf() recognises, left-associative;
// with once, at most one operator is read (comparisons don't chain). A first
// operand that fails is reported by the operand itself.
SyntaxNode *Parser::ParseChain(SyntaxNode *(Parser::*operand)(),
                               int (Parser::*operatorOf)() const, bool once,
                               const wxString& message)
{
   NodePtr left((this->*operand)());
   if ( !left )
      return nullptr;

   for ( int op; (op = (this->*operatorOf)()) != -1; )
   {
      NextToken();
      NodePtr right((this->*operand)());
      if ( !right )
      {
         Error(message);
         return nullptr;
      }
      // The tree so far becomes the left operand of the new node, which makes 10 - 3 - 2 mean (10
      // - 3) - 2, that is 5 and not 9.
      left.reset(MakeOperator(op, left.release(), right.release()));
      if ( !CheckDepth(left.get()) )
         return nullptr;
      // For "1 < 2 < 3" the second "<" stays as the current token, and the caller refuses it as
      // something it did not expect.
      if ( once )
         break;
   }
   return left.release();
}

// The operators that bind least. Each production below takes the next one as its operand, so "a or
// b and c" means "a or (b and c)".
SyntaxNode *Parser::ParseOr()
{
   return ParseChain(&Parser::ParseAnd, &Parser::OrOperator, false,
                     _("Expected expression after OR operator"));
}

SyntaxNode *Parser::ParseAnd()
{
   return ParseChain(&Parser::ParseRelation, &Parser::AndOperator, false,
                     _("Expected expression after AND operator"));
}

SyntaxNode *Parser::ParseRelation()
{
   return ParseChain(&Parser::ParseSum, &Parser::RelationOperator, true,
                     _("Expected expression after relational operator"));
}

// Its operands are products, so 1 + 2 * 3 is 7; comparisons take sums as operands, so 1 + 2 < 4
// compares 3 with 4.
SyntaxNode *Parser::ParseSum()
{
   return ParseChain(&Parser::ParseProduct, &Parser::SumOperator, false,
                     _("Expected term after plus/minus operator"));
}

SyntaxNode *Parser::ParseProduct()
{
   return ParseChain(&Parser::ParseUnary, &Parser::ProductOperator, false,
                     _("Expected factor after multiply/divide/modulus operator"));
}

// Brackets, signs, negations and call arguments all come through here when they recurse, so
// counting the level at this one place limits them all.
SyntaxNode *Parser::ParseUnary()
{
   if ( !Enter() )
      return nullptr;
   SyntaxNode *node = ParseUnaryInner();
   Leave();
   if ( node && !CheckDepth(node) )
   {
      delete node;
      return nullptr;
   }
   return node;
}

SyntaxNode *Parser::ParseUnaryInner()
{
   if ( m_token.IsOperator(Op_Plus) )
   {
      NextToken();
      // A plus sign makes no node: the tree is that of its operand.
      return ParseUnary();
   }

   if ( m_token.IsOperator(Op_Minus) )
   {
      NextToken();
      if ( m_token.kind == TOK_NUMBER )
      {
         // A negative number becomes one constant instead of a Negative node. The token is at most
         // 2147483647, so the change of sign can't overflow.
         const int32_t num = -m_token.value;
         NextToken();
         return new Number(num);
      }
      SyntaxNode *operand = ParseUnary();
      return operand ? new Negative(operand) : nullptr;
   }

   if ( m_token.IsChar('!') )
   {
      NextToken();
      // Negation takes only the next unary expression, so "!a == b" means "(!a) == b".
      SyntaxNode *operand = ParseUnary();
      if ( !operand )
      {
         Error(_("Expected unary after negation operator."));
         return nullptr;
      }
      return new Negation(operand);
   }

   if ( m_token.kind == TOK_NUMBER )
   {
      const int32_t num = m_token.value;
      NextToken();
      return new Number(num);
   }

   if ( m_token.kind == TOK_STRING )
   {
      // The node is made before NextToken(), which clears the text of the token.
      SyntaxNode *node = new StringConstant(m_token.text);
      NextToken();
      return node;
   }

   if ( m_token.kind == TOK_IDENTIFIER )
   {
      const wxString name = m_token.text;
      NextToken();
      // The language has no variables: a name here must start a call. When the call itself fails,
      // the message below follows the one already given.
      if ( m_token.IsChar('(') )
      {
         if ( SyntaxNode *call = ParseFunctionCall(name) )
            return call;
      }
      Error(_("Expected a number or a function call."));
      return nullptr;
   }

   if ( m_token.IsChar('(') )
   {
      NextToken();
      NodePtr inside(ParseExpression());
      if ( !inside )
      {
         Error(_("Expected a number or a function call."));
         return nullptr;
      }
      if ( !m_token.IsChar(')') )
      {
         Error(_("Expected ')' after expression."));
         return nullptr;
      }
      NextToken();
      // Brackets leave no node, as the shape of the tree already holds the grouping.
      return inside.release();
   }

   Error(_("Expected a number or a function call."));
   return nullptr;
}

// ----------------------------------------------------------------------------
// included files
// ----------------------------------------------------------------------------

// The file's contents as UTF-8 (Latin-1 when it is not), line ends made LF;
// false when it can't be read or is empty.
bool ReadIncludeFile(const wxString& path, wxString *text)
{
   // Messages of the library about a missing or unreadable file are suppressed; the caller gets
   // false and goes on with the next name.
   wxLogNull quiet;
   wxFFile file(path, "rb");
   if ( !file.IsOpened() )
      return false;
   const wxFileOffset len = file.Length();
   // Covers an empty file and also a length that can't be found out, which is negative.
   if ( len <= 0 )
      return false;

   std::string bytes(static_cast<size_t>(len), '\0');
   if ( file.Read(&bytes[0], bytes.size()) != bytes.size() )
      return false;

   wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
   // The bytes are not empty, so an empty result means that they are not valid UTF-8.
   if ( decoded.empty() )
      decoded = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
   decoded.Replace("\r\n", "\n");
   *text = decoded;
   return true;
}

} // anonymous namespace

// Empty when there is no application object or no local directory; ExpandIncludes() then reads no
// file.
wxString FilterIncludeDirectory()
{
   if ( !zApp || zApp->GetLocalDir().empty() )
      return wxString();
   return zApp->GetLocalDir() + "/filters";
}

wxString ExpandIncludes(const wxString& program)
{
   const wxString dir = FilterIncludeDirectory();
   // Shared by all levels, so a file that names itself, directly or through another, is read just
   // once.
   std::set<wxString> included;
   wxString text = program;

   // Each pass reads the files named by the leading "@" lines; the next pass handles "@" lines at
   // the start of what they contained.
   for ( unsigned level = 0; !text.empty() && text[0] == '@'; level++ )
   {
      if ( level == MAX_INCLUDE_DEPTH )
      {
         wxLogWarning(_("Filter program files include each other more than %u "
                        "levels deep: the rest is not included."), MAX_INCLUDE_DEPTH);
         break;
      }

      wxString accumulated;
      bool anyRead = false;
      while ( !text.empty() && text[0] == '@' )
      {
         size_t end = text.find_first_of("\r\n");
         if ( end == wxString::npos )
            end = text.length();
         // The line without its "@": for "@a.txt" followed by a line end, end is 6 and the name is
         // the 5 characters from index 1.
         const wxString name = text.substr(1, end - 1);
         // Skips blank lines as well, so that a following "@" line comes to the front of the text.
         while ( end < text.length() && (text[end] == '\r' || text[end] == '\n') )
            end++;
         // The line is removed before the name is checked, so each "continue" below still moves on
         // to the next line.
         text.erase(0, end);

         if ( !strutil_isSafeRelativeName(name) )
         {
            wxLogWarning(_("The filter program file \"%s\" is not included: only "
                           "files in the \"filters\" directory of the user "
                           "directory can be."), name);
            continue;
         }
         if ( dir.empty() )
            continue;
         // The name is remembered before the file is read, so one that can't be read is not tried
         // again either.
         if ( !included.insert(name).second )
         {
            wxLogWarning(_("The filter program file \"%s\" is already included: "
                           "it is not read again."), name);
            continue;
         }

         wxString contents;
         if ( ReadIncludeFile(dir + "/" + name, &contents) )
         {
            accumulated += contents;
            anyRead = true;
         }
      }

      if ( !anyRead )
         break;
      text = accumulated;
   }

   return text;
}

SyntaxNode *FilterRuleImpl::Parse(const wxString& program)
{
   // Kept in a local variable because the parser holds a reference to it. Error positions count in
   // this expanded text, not in the program as it was passed in.
   const wxString expanded = ExpandIncludes(program);
   Parser parser(this, expanded);
   return parser.ParseProgram();
}

// For a single expression without statements. Included files are not expanded here.
SyntaxNode *FilterRuleImpl::ParseExpression(const wxString& text)
{
   Parser parser(this, text);
   return parser.ParseWholeExpression();
}

// Shows the program with a mark at pos: for "{ }" and position 2 the box has "{ <error> }". At the
// end of the program nothing follows the mark.
void FilterRuleImpl::Error(const wxString& message, size_t pos, const wxString& program)
{
   const wxString text = wxString::Format(
      _("Parse error at input position %lu:\n  %s\n%s<error> %s"),
      static_cast<unsigned long>(pos), message, program.substr(0, pos),
      pos < program.length() ? program.substr(pos) : wxString());
   // Without an interface there is nowhere to show the box, and the caller learns of the failure
   // only from the null tree.
   if ( m_zif )
      m_zif->Message(text, nullptr, _("Parse error!"));
}
