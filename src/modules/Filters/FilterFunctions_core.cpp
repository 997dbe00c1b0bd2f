// The built-in functions. Each evaluates only the arguments it uses, in order,
// and answers a wrong number of arguments, or a missing message, with a fixed
// value instead of an error.
#include "FilterFunctions.h"

#include "FilterRuleImpl.h"
#include "FilterTree.h"

#include "MailFolder.h"
#include "Message.h"
#include "PythonFunction.h"
#include "SpamFilter.h"
#include "ZInterface.h"
#include "strutil.h"

#include <wx/log.h>
#include <wx/regex.h>

#include <clocale>
#include <ctime>
#include <cwctype>
#include <locale.h>

namespace
{

// Wraps n with the stop mark set. delete(), zap() and move() return it once they have done their
// work, and nop() returns it whatever its arguments.
Value Stopped(int32_t n)
{
   Value v(n);
   v.SetStop();
   return v;
}

// Evaluates argument n at the moment of the call, so anything that argument does happens then. The
// caller checks first that there are more than n arguments.
wxString ArgText(const ArgList *args, size_t n)
{
   return args->Get(n)->Evaluate().TakeString();
}

// all arguments as text, joined without separator
wxString JoinArgs(const ArgList *args)
{
   wxString text;
   for ( size_t n = 0; n < args->Count(); n++ )
      text += ArgText(args, n);
   return text;
}

// Accepts any number of arguments: with none the text is empty, and the answer is still 1.
Value func_message(const ArgList *args, FilterRuleImpl *rule)
{
   rule->MessageBox(JoinArgs(args));
   return Value(1);
}

Value func_log(const ArgList *args, FilterRuleImpl *rule)
{
   rule->Log(JoinArgs(args), wxLOG_Message);
   return Value(1);
}

// One text argument of a comparison: a literal is read in place (lower-cased
// once), anything else evaluated into the holder.
class TextArg
{
public:
   // When lower is set, both branches hand out lower-cased text, so the caller can compare two
   // arguments without regard to case.
   TextArg(const ArgList *args, size_t n, bool lower)
   {
      const SyntaxNode *node = args->Get(n);
      if ( const StringConstant *c = node->AsConstant() )
      {
         m_text = lower ? &c->GetLowerText() : &c->GetText();
         return;
      }
      // Anything but a literal may give a new value at each evaluation, so it is evaluated once
      // here and the result kept in m_own.
      m_own = node->Evaluate().TakeString();
      if ( lower )
         FilterToLower(m_own);
      m_text = &m_own;
   }

   const wxString& Get() const { return *m_text; }

private:
   wxString m_own;
   // Points either into a constant of the syntax tree or to m_own of this same object. A copied
   // TextArg would still point to the m_own of the original, so these objects stay where they were
   // made.
   const wxString *m_text;
};

enum Comparison { Match, Contains };

// The common part of match, contains and their "i" variants. With other than two arguments nothing
// is evaluated and the answer is 0.
Value Compare(const ArgList *args, bool lower, Comparison how)
{
   if ( args->Count() != 2 )
      return Value(0);
   const TextArg a(args, 0, lower);
   const TextArg b(args, 1, lower);
   if ( how == Match )
      return Value(int32_t(a.Get() == b.Get()));
   // An empty second text is found at position 0 of any first text, so contains("abc", "") answers
   // 1.
   return Value(int32_t(a.Get().find(b.Get()) != wxString::npos));
}

Value func_match(const ArgList *args, FilterRuleImpl *)
{
   return Compare(args, false, Match);
}

Value func_contains(const ArgList *args, FilterRuleImpl *)
{
   return Compare(args, false, Contains);
}

Value func_matchi(const ArgList *args, FilterRuleImpl *)
{
   return Compare(args, true, Match);
}

Value func_containsi(const ArgList *args, FilterRuleImpl *)
{
   return Compare(args, true, Contains);
}

// Evaluates the text before the pattern and compiles the pattern anew on each call. A wrong number
// of arguments and a bad pattern both give 0, the same as a text that does not match.
Value MatchRegex(const ArgList *args, FilterRuleImpl *rule, int flags)
{
   if ( args->Count() != 2 )
      return Value(0);
   const wxString text = ArgText(args, 0);
   const wxString pattern = ArgText(args, 1);

   ZInterface *zif = rule->GetZInterface();
   wxRegEx *re;
   {
      // a pattern that does not compile is a plain "no"
      wxLogNull quiet;
      // Only whether the text matches is wanted, so wxRE_NOSUB asks for no submatches. The flags
      // of the caller add wxRE_ICASE for matchregexi.
      re = zif->CompileRegEx(pattern, wxRE_EXTENDED | wxRE_NOSUB | flags);
   }
   if ( !re )
      return Value(0);
   const bool matched = zif->MatchRegEx(re, text, 0);
   // The expression belongs to this call and is given back through the interface that made it,
   // after the last use in MatchRegEx().
   zif->FreeRegEx(re);
   return Value(int32_t(matched));
}

Value func_matchregex(const ArgList *args, FilterRuleImpl *rule)
{
   return MatchRegex(args, rule, 0);
}

Value func_matchregexi(const ArgList *args, FilterRuleImpl *rule)
{
   return MatchRegex(args, rule, wxRE_ICASE);
}

// the message of a function without arguments, null when it can't run
const Message *NoArgMessage(const ArgList *args, FilterRuleImpl *rule)
{
   // A wrong number of arguments looks the same to the caller as a missing message, so one null
   // check covers both.
   return args->Count() == 0 ? rule->GetMessage() : nullptr;
}

Value func_subject(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   return Value(msg ? msg->Subject() : wxString());
}

Value func_to(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   wxString value;
   if ( msg )
      msg->GetDecodedHeaderLine("To", value);
   return Value(value);
}

Value func_recipients(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   if ( !msg )
      return Value(wxString());

   // The closing null marks the end of the list, as GetHeaderLines() is given no count.
   static const char *headers[] =
      { "To", "CC", "Bcc", "Resent-To", "Resent-Cc", "Resent-Bcc", nullptr };
   return Value(strutil_joinArray(msg->GetHeaderLines(headers), ','));
}

// Uses GetHeaderLine(), where func_to() uses GetDecodedHeaderLine(), so headerline("To") and to()
// need not give the same text for an encoded header.
Value func_headerline(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = rule->GetMessage();
   if ( args->Count() != 1 || !msg )
      return Value(wxString());
   wxString value;
   msg->GetHeaderLine(ArgText(args, 0), value);
   return Value(value);
}

Value func_from(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   return Value(msg ? msg->From() : wxString());
}

// Answers 0 for an unknown letter or a text that is not exactly one character, just as for a flag
// that is not set.
Value func_hasflag(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = rule->GetMessage();
   if ( args->Count() != 1 || !msg )
      return Value(0);
   const wxString flag = ArgText(args, 0);
   if ( flag.length() != 1 )
      return Value(0);

   const int status = msg->GetStatus();
   switch ( flag[0].GetValue() )
   {
      // "U" means unread, so it is the one letter that asks for a bit to be clear: with
      // MSG_STAT_SEEN set the answer is 0.
      case 'U': return Value(int32_t(!(status & MailFolder::MSG_STAT_SEEN)));
      case 'D': return Value(int32_t((status & MailFolder::MSG_STAT_DELETED) != 0));
      case 'A': return Value(int32_t((status & MailFolder::MSG_STAT_ANSWERED) != 0));
      case 'R': return Value(int32_t((status & MailFolder::MSG_STAT_RECENT) != 0));
      case '*': return Value(int32_t((status & MailFolder::MSG_STAT_FLAGGED) != 0));
   }
   return Value(0);
}

Value func_header(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   return Value(msg ? msg->GetHeader() : wxString());
}

// Serves body() and text(), which differ only in whether the header is written too.
Value WholeText(const ArgList *args, FilterRuleImpl *rule, bool headerToo)
{
   const Message *msg = NoArgMessage(args, rule);
   wxString text;
   // A failed write may leave part of the message in the text. It is emptied so that a rule never
   // tests half a message.
   if ( msg && !msg->WriteToString(text, headerToo) )
      text.clear();
   return Value(text);
}

Value func_body(const ArgList *args, FilterRuleImpl *rule)
{
   return WholeText(args, rule, false);
}

Value func_text(const ArgList *args, FilterRuleImpl *rule)
{
   return WholeText(args, rule, true);
}

// Only notes the deletion in the rule. Called with any argument it notes nothing and answers 0
// without the stop mark.
Value func_delete(const ArgList *args, FilterRuleImpl *rule)
{
   if ( args->Count() != 0 )
      return Value(0);
   rule->SetDelete();
   return Stopped(1);
}

// Notes an expunge as well as the deletion, which is its only difference from func_delete().
Value func_zap(const ArgList *args, FilterRuleImpl *rule)
{
   if ( args->Count() != 0 )
      return Value(0);
   rule->SetDelete();
   rule->SetExpunge();
   return Stopped(1);
}

// Unlike move(), the result has no stop mark and no deletion is noted.
Value func_copy(const ArgList *args, FilterRuleImpl *rule)
{
   if ( args->Count() != 1 )
      return Value(0);
   rule->SetCopy(ArgText(args, 0));
   return Value(1);
}

Value func_move(const ArgList *args, FilterRuleImpl *rule)
{
   // func_copy() checks the argument count and notes the target folder. When it answers 0, the
   // function leaves before SetDelete(), so a move without a target never deletes the message.
   Value copied = func_copy(args, rule);
   if ( !copied.GetNumberOrLength() )
      return Value(0);
   rule->SetDelete();
   return Stopped(1);
}

Value func_print(const ArgList *, FilterRuleImpl *)
{
   return Value(0);
}

Value func_date(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   if ( !msg )
      return Value(-1);
   // Whole days since the start of 1970: 172800 seconds give 2. func_now() counts in the same
   // unit, so now() - date() is the age of the message in days.
   return Value(static_cast<int32_t>(static_cast<int64_t>(msg->GetDate()) / 86400));
}

Value func_size(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = NoArgMessage(args, rule);
   if ( !msg )
      return Value(-1);
   // Counts whole units of 1024 and drops the remainder: 1023 gives 0 and 1536 gives 1. A missing
   // message gives -1, which can't be mistaken for a small one.
   return Value(static_cast<int32_t>(msg->GetSize() / 1024));
}

Value func_now(const ArgList *args, FilterRuleImpl *)
{
   if ( args->Count() != 0 )
      return Value(-1);
   return Value(static_cast<int32_t>(static_cast<int64_t>(time(nullptr)) / 60 / 60 / 24));
}

Value func_isspam(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = rule->GetMessage();
   if ( args->Count() != 1 || !msg )
      return Value(0);

   // Emptied before the check so that the reasons of an earlier verdict are not taken for those of
   // this one.
   FilterSpamResultText().clear();
   // a number argument passes no parameters
   const Value params = args->Get(0)->Evaluate();
   return Value(int32_t(SpamFilter::CheckIfSpam(*msg, params.GetString(),
                                                &FilterSpamResultText())));
}

// Notes an expunge without marking this message deleted, and without the stop mark that zap()
// returns.
Value func_expunge(const ArgList *args, FilterRuleImpl *rule)
{
   if ( args->Count() != 0 )
      return Value(0);
   rule->SetExpunge();
   return Value(1);
}

Value func_python(const ArgList *args, FilterRuleImpl *rule)
{
   Message *msg = rule->GetMessage();
   if ( args->Count() != 1 || !msg )
      return Value(0);
   const wxString func = ArgText(args, 0);
   // Kept in a local variable because name.data() points into this buffer, which has to live until
   // PythonFunction() returns.
   const wxScopedCharBuffer name = func.utf8_str();
   int result = 0;
   // A call that fails answers 0, which a rule can't tell from a Python function that returned 0.
   if ( !PythonFunction(name.data(), msg, "Message", "i", &result) )
      return Value(0);
   return Value(static_cast<int32_t>(result));
}

Value func_setcolour(const ArgList *args, FilterRuleImpl *)
{
   return Value(args->Count() == 1 ? 0 : -1);
}

Value func_score(const ArgList *, FilterRuleImpl *)
{
   return Value(0);
}

Value func_setscore(const ArgList *args, FilterRuleImpl *)
{
   if ( args->Count() != 1 )
      return Value(-1);
   args->Get(0)->Evaluate();
   return Value(0);
}

// the own addresses are those of the folder's profile
Profile *FolderProfile(FilterRuleImpl *rule)
{
   // Null without a folder; the callers pass that on to ContainsOwnAddress() as it is.
   MailFolder *mf = rule->GetFolder();
   return mf ? mf->GetProfile() : nullptr;
}

Value func_istome(const ArgList *args, FilterRuleImpl *rule)
{
   const Message *msg = rule->GetMessage();
   if ( !msg )
      return Value(0);
   // The arguments are handed on, so istome() called with any argument sees empty recipients. The
   // List-Post test below is made all the same.
   const wxString recipients = func_recipients(args, rule).GetString();
   if ( rule->GetZInterface()->ContainsOwnAddress(recipients, FolderProfile(rule)) )
      return Value(1);
   wxString listPost;
   // When no own address is among the recipients, a message with a List-Post header still counts
   // as addressed to the user.
   return Value(int32_t(msg->GetHeaderLine("List-Post", listPost)));
}

// the status bit a flag letter of setflag/clearflag stands for, and whether
// "setting" that letter sets the bit
bool FlagOf(const wxString& letter, int *bit, bool *setsBit)
{
   // On false *bit is left unset, so the caller must not use it. "R" is not among the letters
   // here: hasflag() can test it, but setflag("R") answers 0.
   if ( letter.length() != 1 )
      return false;
   *setsBit = true;
   switch ( letter[0].GetValue() )
   {
      case 'U': *bit = MailFolder::MSG_STAT_SEEN; *setsBit = false; return true;
      case 'D': *bit = MailFolder::MSG_STAT_DELETED; return true;
      case 'A': *bit = MailFolder::MSG_STAT_ANSWERED; return true;
      case '*': *bit = MailFolder::MSG_STAT_FLAGGED; return true;
   }
   return false;
}

// Works on the folder, by the UID of the rule, and so needs a folder but no message object.
Value ChangeFlag(const ArgList *args, FilterRuleImpl *rule, bool set)
{
   MailFolder *mf = rule->GetFolder();
   if ( args->Count() != 1 || !mf )
      return Value(0);
   int bit;
   bool setsBit;
   if ( !FlagOf(ArgText(args, 0), &bit, &setsBit) )
      return Value(0);
   // The comparison turns the sense round for "U". setflag("U") has set true and setsBit false,
   // which clears MSG_STAT_SEEN; clearflag("U") has both false, which sets it. For the other
   // letters the bit follows set.
   return Value(int32_t(mf->SetMessageFlag(rule->GetUId(), bit, set == setsBit)));
}

Value func_setflag(const ArgList *args, FilterRuleImpl *rule)
{
   return ChangeFlag(args, rule, true);
}

Value func_clearflag(const ArgList *args, FilterRuleImpl *rule)
{
   return ChangeFlag(args, rule, false);
}

Value func_isfromme(const ArgList *args, FilterRuleImpl *rule)
{
   if ( !rule->GetMessage() )
      return Value(0);
   // As in func_istome(), the arguments go along: with any argument the sender is empty text.
   const wxString from = func_from(args, rule).GetString();
   return Value(int32_t(rule->GetZInterface()->ContainsOwnAddress(from,
                                                                FolderProfile(rule))));
}

Value func_nop(const ArgList *, FilterRuleImpl *)
{
   return Stopped(1);
}

// The parsed calls keep pointers to these entries, so the table is constant and lives as long as
// the program.
const FunctionDefinition gs_functions[] =
{
   { "message", func_message },
   { "log", func_log },
   { "match", func_match },
   { "contains", func_contains },
   { "matchi", func_matchi },
   { "containsi", func_containsi },
   { "matchregex", func_matchregex },
   { "subject", func_subject },
   { "to", func_to },
   { "recipients", func_recipients },
   { "headerline", func_headerline },
   { "from", func_from },
   { "hasflag", func_hasflag },
   { "header", func_header },
   { "body", func_body },
   { "text", func_text },
   { "delete", func_delete },
   { "zap", func_zap },
   { "copy", func_copy },
   { "move", func_move },
   { "print", func_print },
   { "date", func_date },
   { "size", func_size },
   { "now", func_now },
   { "isspam", func_isspam },
   { "expunge", func_expunge },
   { "python", func_python },
   { "matchregexi", func_matchregexi },
   { "setcolour", func_setcolour },
   { "score", func_score },
   { "setscore", func_setscore },
   { "addscore", func_setscore },
   { "istome", func_istome },
   { "setflag", func_setflag },
   { "clearflag", func_clearflag },
   { "isfromme", func_isfromme },
   { "nop", func_nop },
};

const size_t FUNCTION_COUNT = sizeof(gs_functions) / sizeof(gs_functions[0]);
// Stops the build when an entry is added or removed without changing the number here.
static_assert(FUNCTION_COUNT == 37, "the language has 37 built-in functions");

} // anonymous namespace

const FunctionDefinition *GetFunctionList(size_t *count)
{
   if ( count )
      *count = FUNCTION_COUNT;
   return gs_functions;
}

// Runs while the program is parsed, so a header function is noted in the rule even if its call is
// never evaluated. The comparison is exact: "To" does not find "to".
const FunctionDefinition *FindFunction(const wxString& name, FilterRuleImpl *rule)
{
   for ( const FunctionDefinition& fd : gs_functions )
   {
      if ( name != fd.name )
         continue;

      // The rule may be null for a caller that only wants to know whether the name exists.
      if ( rule )
      {
         if ( name == "to" )
            rule->SetUses(FilterRuleImpl::Uses_To);
         else if ( name == "recipients" )
            rule->SetUses(FilterRuleImpl::Uses_Recipients);
         else if ( name == "headerline" )
            rule->SetUses(FilterRuleImpl::Uses_HeaderLine);
         else if ( name == "header" )
            rule->SetUses(FilterRuleImpl::Uses_Header);
      }
      return &fd;
   }
   return nullptr;
}

wxString& FilterSpamResultText()
{
   // One text for the whole program, made at the first call. The next isspam() that gets as far as
   // its check overwrites it.
   static wxString s_text;
   return s_text;
}

void FilterToLower(wxString& text)
{
   // the C locale lower-cases ASCII only; rules hold words of any language
   static const locale_t s_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));

   // Each character is replaced by a single one, so the text keeps its number of characters.
   for ( wxString::iterator i = text.begin(); i != text.end(); ++i )
   {
      const wint_t ch = static_cast<wint_t>((*i).GetValue());
      wint_t lower;
      if ( ch < 0x80 )
      {
         // ASCII is done without the locale: "A" is 65 and becomes 97, "a". Digits, signs and
         // small letters are left alone.
         if ( ch < 'A' || ch > 'Z' )
            continue;
         lower = ch + ('a' - 'A');
      }
      else
      {
         // If the UTF-8 locale could not be made, the current locale of the program decides
         // instead.
         lower = s_utf8 ? towlower_l(ch, s_utf8) : std::towlower(ch);
         if ( lower == ch )
            continue;
      }
      *i = wxUniChar(static_cast<wxUint32>(lower));
   }
}
