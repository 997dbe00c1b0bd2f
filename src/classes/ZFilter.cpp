// The vocabulary of simple filter settings, their settings text and program
// text, and the rules stored under "/Filters".
#include "ZFilter.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "strutil.h"

#include <wx/confbase.h>
#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <climits>
#include <cstring>

namespace
{

// Tests and actions share the low bits with different meanings: 1 is a target for a test but an
// argument for an action. The flags of one table must therefore not be checked with the other's
// names. For example, 9 on "setflag(" is 1 + 8, an argument that is a message flag.
enum
{
   TestNeedsTarget = 1,
   TestNeedsArgument = 2,
   NotImplemented = 0x80,
   ActionNeedsArg = 1,
   ActionColour = 2,
   ActionFolder = 4,
   ActionMsgFlag = 8
};

// a word of the vocabulary: its program text and flag byte
struct VocabularyEntry
{
   const char *text;
   int flags;
};

// The index is the test's number, which is also what the settings text stores, so reordering would
// change the meaning of saved rules. The ending matters too: "(" is a call still to be closed, a
// space is a comparison. No text here is the beginning of another, so a search by prefix finds one
// entry at the most.
const VocabularyEntry gs_tests[ORC_T_Max] =
{
   { "1", 0 },
   { "matchi(", 3 },
   { "containsi(", 3 },
   { "match(", 3 },
   { "contains(", 3 },
   { "matchregex(", 3 },
   { "size() > ", 2 },
   { "size() < ", 2 },
   { "(now()-date()) > ", 2 },
   { "(now()-date()) < ", 2 },
   { "isspam(", 2 },
   { "python(", 2 },
   { "matchregexi(", 3 },
   { "score() > ", 0x82 },
   { "score() < ", 0x82 },
   { "istome()", 0 },
   { "hasflag(", 2 },
   { "isfromme()", 0 },
};

// "in message" looks at the whole message; older rules wrote the function
// that shows a box, which is still read
const char *const gs_targets[ORC_W_Max] =
{
   "subject()", "header()", "from()", "body()", "text()", "to()",
   "headerline(\"Sender\")", "recipients()", "headerline"
};
const char *const OldMessageTarget = "message()";

// Indexed by the action's number, which is stored as well. Each text ends with "(", and
// WriteAction() relies on that when it adds the closing part.
const VocabularyEntry gs_actions[OAC_T_Max] =
{
   { "delete(", 0 },
   { "copy(", 5 },
   { "move(", 5 },
   { "expunge(", 0 },
   { "message(", 1 },
   { "log(", 1 },
   { "python(", 1 },
   { "addscore(", 0x81 },
   { "setcolour(", 3 },
   { "zap(", 0 },
   { "print(", 0 },
   { "setflag(", 9 },
   { "clearflag(", 9 },
   { "setscore(", 0x81 },
   { "nop(", 0 },
};

// An invalid number gives -1, which has all bits set. Callers have to compare with -1 before they
// look at a bit, or an invalid test would seem to have every property.
int TestFlags(int test)
{
   wxCHECK_MSG( test >= 0 && test < ORC_T_Max, -1, "invalid filter test" );
   return gs_tests[test].flags;
}

int ActionFlags(int action)
{
   wxCHECK_MSG( action >= 0 && action < OAC_T_Max, -1, "invalid filter action" );
   return gs_actions[action].flags;
}

bool TestHas(int test, int bit)
{
   const int flags = TestFlags(test);
   return flags != -1 && (flags & bit) != 0;
}

bool ActionHas(int action, int bit)
{
   const int flags = ActionFlags(action);
   return flags != -1 && (flags & bit) != 0;
}

// whether the test's text is a comparison, which a "!" before it would not negate
bool IsComparison(int test)
{
   // The number is not checked here, so the caller must have done it. The trailing space tells
   // "size() > " from calls such as "contains(" and complete texts such as "istome()".
   return wxString(gs_tests[test].text).EndsWith(" ");
}

// Leaves the text as it was when it doesn't match, so that a reader can try one alternative after
// another.
bool Take(wxString& text, const wxString& what)
{
   if ( !text.StartsWith(what) )
      return false;
   text.erase(0, what.length());
   return true;
}

// For the settings text, which is read back with strutil_extractQuoted(); strings of the program
// text go through ProgramQuoted() instead.
wxString Quoted(const wxString& text)
{
   return "\"" + strutil_escapeQuotes(text) + "\"";
}

// A string of the program text: the parser reads every backslash as an
// escape, so a backslash is escaped as well as the quote.
wxString ProgramQuoted(const wxString& text)
{
   return strutil_quoteBackslashed(text);
}

// a string of the program text at the very front of the text, read as the
// parser reads it
bool TakeProgramQuoted(wxString& text, wxString& value)
{
   if ( !text.StartsWith("\"") )
      return false;
   value.clear();
   for ( size_t n = 1; n < text.length(); n++ )
   {
      wxUniChar c = text[n];
      if ( c == '"' )
      {
         text.erase(0, n + 1);
         return true;
      }
      if ( c == '\\' && ++n < text.length() )
         c = text[n];
      value += c;
   }
   // No closing quote was found. The text is untouched, but the value already holds what was read.
   return false;
}

// an entry of the rule's own group as stored
wxString ReadOwn(const Profile *profile, const wxString& key)
{
   // A missing entry and an empty one both come back as an empty string, so callers can't tell
   // them apart.
   LookupData ld(key, wxString());
   return profile->readEntry(ld, 0) ? ld.GetString() : wxString();
}

} // anonymous namespace

bool FilterTestNeedsTarget(int test) { return TestHas(test, TestNeedsTarget); }
bool FilterTestNeedsArgument(int test) { return TestHas(test, TestNeedsArgument); }
// False for an invalid number too. Reading and writing rules don't ask this, so a stored rule with
// such a test can still be read.
bool FilterTestImplemented(int test)
   { const int f = TestFlags(test); return f != -1 && !(f & NotImplemented); }
bool FilterActionNeedsArg(int action) { return ActionHas(action, ActionNeedsArg); }
bool FilterActionUsesColour(int action) { return ActionHas(action, ActionColour); }
bool FilterActionUsesFolder(int action) { return ActionHas(action, ActionFolder); }
bool FilterActionMsgFlag(int action) { return ActionHas(action, ActionMsgFlag); }
bool FilterActionImplemented(int action)
   { const int f = ActionFlags(action); return f != -1 && !(f & NotImplemented); }

// ----------------------------------------------------------------------------
// one test
// ----------------------------------------------------------------------------

wxString ZFDialogComponent::WriteTest() const
{
   wxCHECK_MSG( m_Test >= 0 && m_Test < ORC_T_Max, wxString(), "illegal filter test" );

   // For example, "contains" on the subject with argument spam gives (contains(subject(),"spam")).
   // A second test, joined by "and" and negating "size() > " with argument 10, gives &(!(size() >
   // "10")). ReadTest() accepts this form to the letter, so the two have to be changed together.
   wxString text;
   // Any other value, such as the -1 AddTest() gives the first test, writes no operator.
   if ( logical == 0 )
      text << '|';
   else if ( logical == 1 )
      text << '&';

   // a negated comparison is put in parentheses of its own: "!" binds to the
   // left operand alone
   const bool wrap = negated && IsComparison(m_Test);
   text << '(';
   if ( negated )
      text << '!';
   if ( wrap )
      text << '(';
   text << gs_tests[m_Test].text;
   const bool openCall = wxString(gs_tests[m_Test].text).EndsWith("(");

   const bool needsTarget = FilterTestNeedsTarget(m_Test);
   const bool needsArg = FilterTestNeedsArgument(m_Test);
   if ( needsTarget )
   {
      // Checked only for tests that use a target; the others may carry an illegal one.
      wxCHECK_MSG( m_Target != ORC_W_Illegal && m_Target >= 0 && m_Target < ORC_W_Max,
                   wxString(), "invalid target value" );
      text << gs_targets[m_Target];
      if ( m_Target == ORC_W_HeaderLine )
         text << '(' << ProgramQuoted(header) << ')';
   }
   if ( needsTarget && needsArg )
      text << ',';
   if ( needsArg )
      text << ProgramQuoted(argument);
   if ( openCall )
      text << ')';
   if ( wrap )
      text << ')';
   text << ')';
   return text;
}

wxString ZFDialogComponent::WriteSettings() const
{
   // built by joining: a format would end a text at a NUL in it
   wxString text;
   // The order is operator, negation, test, argument, target. A second test "and not contains spam
   // in the subject" becomes 1 1 4 "spam" 0, as "contains(" is entry 4 and "subject()" entry 0.
   text << wxString::Format("%d %d %d ", logical, negated ? 1 : 0, m_Test)
        << Quoted(argument) << wxString::Format(" %d", m_Target);
   // The header is stored for this target alone, and ReadSettings() expects it under the same
   // condition.
   if ( m_Target == ORC_W_HeaderLine )
      text << ' ' << Quoted(header);
   return text;
}

// Takes one test from the front of the text. The object and the text change only if the whole test
// was understood, which lets ReadProgram() try for another test and still find its text intact
// when there is none.
bool ZFDialogComponent::ReadTest(wxString& text)
{
   wxString rest = text;
   ZFDialogComponent t;

   if ( Take(rest, "|") )
      t.logical = 0;
   else if ( Take(rest, "&") )
      t.logical = 1;

   if ( !Take(rest, "(") )
      return false;
   t.negated = Take(rest, "!");

   // "(!(size() > ...))": the form a negated comparison is written in now
   bool wrapped = false;
   // The date tests begin with a parenthesis of their own, so "(" after "!" proves nothing for
   // them. In "(!(now()-date()) > ..." it belongs to the test, while "(!((now()-date()) > ..." has
   // the extra one. For the other tests a single "(" is the extra one.
   if ( t.negated && rest.StartsWith("(") && !rest.StartsWith("(now()") )
      wrapped = Take(rest, "(");
   else if ( t.negated && rest.StartsWith("((now()") )
      wrapped = Take(rest, "(");

   int test = 0;
   for ( ; test < ORC_T_Max; test++ )
   {
      if ( rest.StartsWith(gs_tests[test].text) )
         break;
   }
   if ( test == ORC_T_Max )
      return false;
   // WriteTest() puts the extra parentheses round comparisons only, so anything else in them is
   // not a simple test.
   if ( wrapped && !IsComparison(test) )
      return false;
   rest.erase(0, strlen(gs_tests[test].text));
   t.m_Test = test;

   const bool needsTarget = FilterTestNeedsTarget(test);
   const bool needsArg = FilterTestNeedsArgument(test);
   if ( needsTarget )
   {
      int target = 0;
      for ( ; target < ORC_W_Max; target++ )
      {
         // The order of the table counts here: "headerline("Sender")" begins with "headerline", so
         // it has to be tried before the general entry.
         if ( Take(rest, gs_targets[target]) )
            break;
         // The old name is read as the same target, and the rule gets the present name when it is
         // written again.
         if ( target == ORC_W_Message && Take(rest, OldMessageTarget) )
            break;
      }
      if ( target == ORC_W_Max )
         return false;
      t.m_Target = target;
      if ( target == ORC_W_HeaderLine )
      {
         if ( !Take(rest, "(") || !TakeProgramQuoted(rest, t.header) || !Take(rest, ")") )
            return false;
      }
   }
   // No blanks are skipped between the parts, so a program laid out differently by hand is refused
   // even if it means the same.
   if ( needsTarget && needsArg && !Take(rest, ",") )
      return false;
   if ( needsArg && !TakeProgramQuoted(rest, t.argument) )
      return false;
   if ( wxString(gs_tests[test].text).EndsWith("(") && !Take(rest, ")") )
      return false;
   if ( wrapped && !Take(rest, ")") )
      return false;
   if ( !Take(rest, ")") )
      return false;

   *this = t;
   text = rest;
   return true;
}

// Compares fields the test doesn't use as well, so two tests that write the same program text may
// still be unequal.
bool ZFDialogComponent::operator==(const ZFDialogComponent& o) const
{
   return negated == o.negated && m_Test == o.m_Test && logical == o.logical &&
          m_Target == o.m_Target && header == o.header && argument == o.argument;
}

// ----------------------------------------------------------------------------
// simple settings
// ----------------------------------------------------------------------------

ZFDialogSettings *ZFDialogSettings::Create()
{
   return new ZFDialogSettings;
}

void ZFDialogSettings::AddTest(int logical, bool negated, int test, int target,
                               const wxString& argument, const wxString& header)
{
   ZFDialogComponent t;
   // The first test has nothing before it to be joined to, so the operator passed in is ignored
   // and none is written.
   t.logical = m_tests.empty() ? -1 : logical;
   t.negated = negated;
   t.m_Test = test;
   t.m_Target = target;
   t.argument = argument;
   t.header = header;
   m_tests.push_back(t);
}

void ZFDialogSettings::SetAction(int action, const wxString& argument)
{
   m_action = action;
   m_actionArg = argument;
}

wxString ZFDialogSettings::WriteAction() const
{
   // A rule without an action is still written, with empty braces: if(...){}.
   if ( m_action < 0 || m_action >= OAC_T_Max )
      return wxString();

   wxString text = gs_actions[m_action].text;
   // escaped: a folder name with a quote must not end the text early
   if ( FilterActionNeedsArg(m_action) )
      text << ProgramQuoted(m_actionArg);
   text << ");";
   return text;
}

wxString ZFDialogSettings::WriteRule() const
{
   // One test and the action "move(" with the folder Old give
   // if((contains(subject(),"spam"))){move("Old");}.
   wxString text = "if(";
   for ( const ZFDialogComponent& t : m_tests )
      text << t.WriteTest();
   text << "){" << WriteAction() << "}";
   return text;
}

wxString ZFDialogSettings::WriteSettings() const
{
   // The number of tests comes first, then the tests, the action and its argument. The rule moving
   // spam to Old is stored as 1 -1 0 4 "spam" 0 2 "Old".
   wxString text = wxString::Format("%u ", unsigned(m_tests.size()));
   for ( const ZFDialogComponent& t : m_tests )
      text << t.WriteSettings() << ' ';
   text << wxString::Format("%d ", m_action) << Quoted(m_actionArg);
   return text;
}

// Adds to the tests already there and may leave the object half filled when it fails, so it is
// meant for a newly created object that is dropped on failure.
bool ZFDialogSettings::ReadSettings(const wxString& stored)
{
   wxString text = stored;
   bool ok;
   const long count = strutil_readNumber(text, &ok);
   if ( !ok )
      return false;

   // a stored field is an int: a number beyond it stands for none
   auto number = [&text, &ok]()
   {
      // Where long is wider than int, a plain cast could turn a huge number into a valid test or
      // action. The -1 used instead lies outside both tables.
      const long v = strutil_readNumber(text, &ok);
      return v < INT_MIN || v > INT_MAX ? -1 : int(v);
   };

   // The stored count only limits the loop. The first field that can't be read ends it, and a test
   // is added only after its last field, so an incomplete one is not kept.
   for ( long n = 0; n < count && ok; n++ )
   {
      ZFDialogComponent t;
      t.logical = number();
      if ( ok )
         t.negated = number() != 0;
      if ( ok )
         t.m_Test = number();
      if ( ok )
         t.argument = strutil_extractQuoted(text, &ok);
      if ( ok )
         t.m_Target = number();
      if ( ok && t.m_Target == ORC_W_HeaderLine )
         t.header = strutil_extractQuoted(text, &ok);
      if ( ok )
         m_tests.push_back(t);
   }
   // Settings need at least one test, so a count of zero or less is refused here.
   if ( m_tests.empty() )
      return false;

   ok = true;
   m_action = number();
   if ( !ok )
      return false;
   m_actionArg = strutil_extractQuoted(text, &ok);
   return ok;
}

// Recognises only programs in the form WriteRule() produces. Failure usually means a rule written
// by hand, which callers then keep as program text. Like ReadSettings(), it expects a new object.
bool ZFDialogSettings::ReadProgram(const wxString& program)
{
   wxString text = program;
   if ( !Take(text, "if(") )
      return false;

   for ( ;; )
   {
      ZFDialogComponent t;
      // The end of the tests is simply the first text that is not one; the "){" after the loop
      // then decides whether it was a proper end.
      if ( !t.ReadTest(text) )
         break;
      m_tests.push_back(t);
   }
   if ( m_tests.empty() || !Take(text, "){") )
      return false;

   for ( int action = 0; action < OAC_T_Max; action++ )
   {
      if ( Take(text, gs_actions[action].text) )
      {
         m_action = action;
         break;
      }
   }

   m_actionArg.clear();
   if ( m_action >= 0 && FilterActionNeedsArg(m_action) )
      return TakeProgramQuoted(text, m_actionArg);
   return true;
}

bool ZFDialogSettings::operator==(const ZFDialogSettings& other) const
{
   return m_tests == other.m_tests && m_action == other.m_action &&
          m_actionArg == other.m_actionArg;
}

// ----------------------------------------------------------------------------
// ZFilterDesc
// ----------------------------------------------------------------------------

ZFilterDesc::ZFilterDesc(const ZFilterDesc& other)
   : m_name(other.m_name), m_program(other.m_program), m_settings(other.m_settings)
{
   // Copies share one settings object, so a change made through one of them shows in the others.
   SafeIncRef(m_settings);
}

ZFilterDesc& ZFilterDesc::operator=(const ZFilterDesc& other)
{
   if ( this != &other )
   {
      // Taken before the old one is released: if both sides share the object, releasing first
      // could destroy it.
      SafeIncRef(other.m_settings);
      SafeDecRef(m_settings);
      m_settings = other.m_settings;
      m_name = other.m_name;
      m_program = other.m_program;
   }
   return *this;
}

ZFilterDesc::~ZFilterDesc()
{
   SafeDecRef(m_settings);
}

// Takes over the caller's reference and adds none. The program is cleared because GetProgram()
// makes it from the settings.
void ZFilterDesc::SetSettings(ZFDialogSettings *settings)
{
   SafeDecRef(m_settings);
   m_settings = settings;
   m_program.clear();
}

// Settings and program exclude each other, so the settings must go, or GetProgram() would still
// return their text.
void ZFilterDesc::SetProgram(const wxString& program)
{
   SafeDecRef(m_settings);
   m_settings = nullptr;
   m_program = program;
}

// May return null, for a rule held as program text. Otherwise the caller has to release the
// reference it gets.
ZFDialogSettings *ZFilterDesc::GetSettings() const
{
   SafeIncRef(m_settings);
   return m_settings;
}

wxString ZFilterDesc::GetProgram() const
{
   return m_settings ? m_settings->WriteRule() : m_program;
}

// A rule held as settings never equals one held as program text, even if both give the same
// program.
bool ZFilterDesc::operator==(const ZFilterDesc& other) const
{
   if ( m_name != other.m_name )
      return false;
   if ( m_settings && other.m_settings )
      return *m_settings == *other.m_settings;
   return !m_settings && !other.m_settings && m_program == other.m_program;
}

// ----------------------------------------------------------------------------
// stored rules
// ----------------------------------------------------------------------------

bool FilterNameIsValid(const wxString& name)
{
   // The name becomes a group below "/Filters/", where wxConfig treats "/" as a separator and ".."
   // as the parent group. A name of exactly FilterNameMaxLength characters is still accepted.
   if ( name.empty() || name == "." || name == ".." || name.length() > FilterNameMaxLength )
      return false;
   for ( wxUniChar c : name )
   {
      if ( c == '/' || c == '\\' || c == ':' || c.GetValue() < 0x20 || c.GetValue() == 0x7f )
         return false;
   }
   return true;
}

namespace
{

// the name as it can be shown
wxString Printable(const wxString& name)
{
   wxString shown;
   for ( wxUniChar c : name )
      shown << (c.GetValue() < 0x20 || c.GetValue() == 0x7f ? wxUniChar('?') : c);
   return shown;
}

} // anonymous namespace

// Like FilterNameIsValid(), but tells the user why the name was refused, so callers need no
// message of their own.
bool CheckFilterName(const wxString& name)
{
   if ( FilterNameIsValid(name) )
      return true;
   wxLogError(_("'%s' can't be the name of a filter: it must not be empty, \".\" or "
                "\"..\", nor longer than %u characters, nor contain \"/\", \"\\\", \":\" "
                "or control characters."),
              Printable(name), (unsigned)FilterNameMaxLength);
   return false;
}

// Replaces each forbidden character by "-", so "a/b:c" becomes "a-b-c". Different texts can give
// the same name, as "a/b" and "a:b" do, so a caller needing a new name has to check for that.
wxString FilterNameFromText(const wxString& text)
{
   wxString name;
   for ( wxUniChar c : text )
   {
      const bool bad = c == '/' || c == '\\' || c == ':' || c.GetValue() < 0x20 ||
                       c.GetValue() == 0x7f;
      name << (bad ? wxUniChar('-') : c);
   }
   if ( name.length() > FilterNameMaxLength )
      name.Truncate(FilterNameMaxLength);
   // These have no forbidden character to replace but are invalid as a whole.
   if ( name.empty() || name == "." || name == ".." )
      name = "-";
   return name;
}

namespace
{

// A rule backed by its profile group. It is kept as settings text or as program text, and the
// parsed settings are made from whichever there is.
class ZFilterFromProfile : public ZFilter
{
public:
   // Takes over the caller's reference to the profile; the destructor releases it.
   explicit ZFilterFromProfile(Profile *profile) : m_profile(profile), m_settings(nullptr)
   {
      m_name = ReadOwn(m_profile, "Name");
      m_program = ReadOwn(m_profile, "Rule");
      // A stored program wins, and the settings entry is then not even read. Settings text is not
      // parsed here but when GetDesc() is called.
      if ( !m_program.empty() )
      {
         ZFDialogSettings *s = ZFDialogSettings::Create();
         if ( s->ReadProgram(m_program) )
            m_settings = s;
         else
            s->DecRef();
      }
      else
      {
         m_settingsText = ReadOwn(m_profile, "Settings");
      }
   }

   ZFilterDesc GetDesc() override
   {
      UpdateSettings();
      ZFilterDesc desc;
      desc.SetName(m_name);
      if ( m_settings )
      {
         // SetSettings() takes over a reference, so one is added for the descriptor and the filter
         // keeps its own.
         m_settings->IncRef();
         desc.SetSettings(m_settings);
      }
      else
         desc.SetProgram(m_program);
      return desc;
   }

   bool Set(const ZFilterDesc& desc) override
   {
      m_name = desc.GetName();
      SafeDecRef(m_settings);
      // GetSettings() already returns a new reference, so none is added. The descriptor holds one
      // too, so an object shared by both outlives the release above.
      m_settings = desc.GetSettings();
      if ( m_settings )
      {
         m_program.clear();
         m_settingsText = m_settings->WriteSettings();
      }
      else
      {
         m_program = desc.GetProgram();
         m_settingsText.clear();
      }
      return Save();
   }

   Profile *GetProfile() const override
   {
      m_profile->IncRef();
      return m_profile;
   }

protected:
   ~ZFilterFromProfile() override
   {
      SafeDecRef(m_settings);
      m_profile->DecRef();
   }

private:
   // Parses the text afresh each time, so a change made to a settings object handed out earlier
   // doesn't find its way into the filter without Set(). If the text is no simple rule, m_settings
   // becomes null and GetDesc() falls back to the program.
   void UpdateSettings()
   {
      ZFDialogSettings *s = ZFDialogSettings::Create();
      bool ok;
      if ( !m_settingsText.empty() )
      {
         ok = s->ReadSettings(m_settingsText);
         if ( ok )
            m_program = s->WriteRule();
      }
      else
      {
         ok = s->ReadProgram(m_program);
      }
      if ( !ok )
      {
         s->DecRef();
         s = nullptr;
      }
      SafeDecRef(m_settings);
      m_settings = s;
   }

   bool Save()
   {
      ClearFilterCache();

      bool ok = m_profile->writeEntry("Name", m_name);
      // only one of the two forms stays: a program left beside new settings
      // would win when the rule is loaded again
      if ( m_settings )
      {
         // The deletion stands before "&& ok" so that it is carried out even after an earlier
         // failure. An entry that isn't there is not counted as one.
         if ( m_profile->HasEntry("Rule") )
            ok = m_profile->DeleteEntry("Rule") && ok;
         ok = m_profile->writeEntry("Settings", m_settingsText) && ok;
      }
      else
      {
         if ( m_profile->HasEntry("Settings") )
            ok = m_profile->DeleteEntry("Settings") && ok;
         ok = m_profile->writeEntry("Rule", m_program) && ok;
      }
      if ( !ok )
         wxLogError(_("Failed to save filter '%s'."), m_name);
      return ok;
   }

   Profile *m_profile;
   wxString m_name;
   wxString m_program;
   // Empty for a rule kept as program text; UpdateSettings() chooses by this which text to parse.
   wxString m_settingsText;
   ZFDialogSettings *m_settings;
};

// copies one entry; an empty one is left out, and taken away from a rule copied
// over, whose old program would win over new settings otherwise
bool CopyFilterEntry(const Profile *from, Profile *to, const wxString& key)
{
   const wxString value = ReadOwn(from, key);
   // Having nothing to take away counts as success.
   if ( value.empty() )
      return !to->HasEntry(key) || to->DeleteEntry(key);
   return to->writeEntry(key, value);
}

} // anonymous namespace

// Returns null for an invalid name or if the profile can't be had. Otherwise the new filter takes
// over the profile reference.
ZFilter *ZFilter::Create(const wxString& name)
{
   if ( !CheckFilterName(name) )
      return nullptr;
   Profile *profile = Profile::CreateFilterProfile(name);
   if ( !profile )
      return nullptr;
   return new ZFilterFromProfile(profile);
}

bool ZFilter::Copy(const wxString& from, const wxString& to)
{
   wxCHECK_MSG( from != to, false, "can't copy filter over itself" );
   if ( !CheckFilterName(from) || !CheckFilterName(to) )
      return false;

   Profile *src = Profile::CreateFilterProfile(from);
   Profile *dst = Profile::CreateFilterProfile(to);
   bool ok = src && dst;
   if ( ok )
   {
      // The name is not copied from the source: the entry has to match the new group.
      ok = dst->writeEntry("Name", to);
      ok = ok && CopyFilterEntry(src, dst, "Rule");
      ok = ok && CopyFilterEntry(src, dst, "Settings");
   }
   SafeDecRef(src);

   if ( ok )
   {
      SafeDecRef(dst);
      ClearFilterCache();
      return true;
   }

   wxLogError(_("Failed to copy filter '%s' to '%s'"), from, to);
   if ( dst )
   {
      // A copy that failed halfway is removed as a whole, after our reference to its profile is
      // given up.
      dst->DecRef();
      DeleteFromProfile(to);
   }
   return false;
}

bool ZFilter::DeleteFromProfile(const wxString& name)
{
   // More than a courtesy: an empty name would make the path "/Filters/" and so address the group
   // of all the rules.
   if ( !CheckFilterName(name) )
      return false;
   Profile *root = zApp ? zApp->GetProfile() : nullptr;
   wxConfigBase *config = root ? root->GetConfig() : nullptr;
   if ( !config )
      return false;
   if ( !config->DeleteGroup("/Filters/" + name) )
      return false;
   // the folders using it compile their programs without it
   ClearFilterCache();
   return true;
}
