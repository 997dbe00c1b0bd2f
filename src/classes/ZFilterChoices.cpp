// The choice tables of the filter rule dialogs.
#include "ZFilterChoices.h"

#include <wx/debug.h>
#include <wx/intl.h>

#include <vector>

namespace
{

// Each label is kept untranslated: wxTRANSLATE just marks the text for the catalogues, and Names()
// looks up the translation at the time a list is asked for. The value is the number or flag letter
// that a stored rule uses, so labels can be reworded without touching saved rules.
struct ChoiceEntry
{
   const char *name;
   int value;
};

// in the order shown; entries not implemented are dropped before use
const ChoiceEntry gs_testTable[] =
{
   { wxTRANSLATE("Always"), ORC_T_Always },
   { wxTRANSLATE("Match"), ORC_T_MatchI },
   { wxTRANSLATE("Match Case"), ORC_T_Match },
   { wxTRANSLATE("Contains"), ORC_T_ContainsI },
   { wxTRANSLATE("Contains Case"), ORC_T_Contains },
   { wxTRANSLATE("Match RegExp"), ORC_T_MatchRegExI },
   { wxTRANSLATE("Match RegExp Case"), ORC_T_MatchRegEx },
   { wxTRANSLATE("Larger than"), ORC_T_LargerThan },
   { wxTRANSLATE("Smaller than"), ORC_T_SmallerThan },
   { wxTRANSLATE("Older than"), ORC_T_OlderThan },
   { wxTRANSLATE("Newer than"), ORC_T_NewerThan },
   { wxTRANSLATE("Seems to be spam"), ORC_T_IsSpam },
   { wxTRANSLATE("Python"), ORC_T_Python },
   { wxTRANSLATE("Score above"), ORC_T_ScoreAbove },
   { wxTRANSLATE("Score below"), ORC_T_ScoreBelow },
   { wxTRANSLATE("Sent to me"), ORC_T_IsToMe },
   { wxTRANSLATE("Sent from me"), ORC_T_IsFromMe },
   { wxTRANSLATE("Flag is Set"), ORC_T_HasFlag },
};

// Targets() passes no filter function, so the position in this table is also the dialog index: "in
// subject" is index 2.
const ChoiceEntry gs_targetTable[] =
{
   { wxTRANSLATE("in from"), ORC_W_From },
   { wxTRANSLATE("in to"), ORC_W_To },
   { wxTRANSLATE("in subject"), ORC_W_Subject },
   { wxTRANSLATE("in sender"), ORC_W_Sender },
   { wxTRANSLATE("in any recipient"), ORC_W_Recipients },
   { wxTRANSLATE("in headers"), ORC_W_Header },
   { wxTRANSLATE("in body"), ORC_W_Body },
   { wxTRANSLATE("in message"), ORC_W_Message },
   { wxTRANSLATE("in header"), ORC_W_HeaderLine },
};

// Indexes count the entries that remain after filtering, not the rows here. Were "Delete" dropped,
// "Expunge" would move from index 3 to 2, so a dialog index must not be stored in place of the
// value.
const ChoiceEntry gs_actionTable[] =
{
   { wxTRANSLATE("Move to"), OAC_T_MoveTo },
   { wxTRANSLATE("Copy to"), OAC_T_CopyTo },
   { wxTRANSLATE("Delete"), OAC_T_Delete },
   { wxTRANSLATE("Expunge"), OAC_T_Expunge },
   { wxTRANSLATE("Zap"), OAC_T_Zap },
   { wxTRANSLATE("MessageBox"), OAC_T_MessageBox },
   { wxTRANSLATE("Log Entry"), OAC_T_LogEntry },
   { wxTRANSLATE("Python"), OAC_T_Python },
   { wxTRANSLATE("Set Colour"), OAC_T_SetColour },
   { wxTRANSLATE("Set Score"), OAC_T_SetScore },
   { wxTRANSLATE("Add to Score"), OAC_T_AddScore },
   { wxTRANSLATE("Print"), OAC_T_Print },
   { wxTRANSLATE("Set Flag"), OAC_T_SetFlag },
   { wxTRANSLATE("Clear Flag"), OAC_T_ClearFlag },
   { wxTRANSLATE("Do nothing"), OAC_T_Nop },
};

// the test offers "Recent" too, the actions don't
const ChoiceEntry gs_flagTable[] =
{
   { wxTRANSLATE("Unseen"), 'U' },
   { wxTRANSLATE("Deleted"), 'D' },
   { wxTRANSLATE("Answered"), 'A' },
   { wxTRANSLATE("Important"), '*' },
   { wxTRANSLATE("Recent"), 'R' },
};
// The actions use the first 4 rows of the flag table and the tests all 5. "Recent" therefore has
// to stay last, and a new flag meant for both goes before it with both counts raised.
const int TestFlagCount = 5, ActionFlagCount = 4;

// Copies the entries that pass the predicate, in table order. A null predicate keeps the whole
// table. N is deduced from the array reference, so a table can grow without a separate count.
template <size_t N>
std::vector<ChoiceEntry> Offered(const ChoiceEntry (&table)[N], bool (*implemented)(int))
{
   std::vector<ChoiceEntry> offered;
   for ( const ChoiceEntry& e : table )
   {
      if ( !implemented || implemented(e.value) )
         offered.push_back(e);
   }
   return offered;
}

// The list is built on the first call and kept for the rest of the run. The names shown and both
// index conversions use this same list, which is what makes an index mean the same entry in each
// of them.
const std::vector<ChoiceEntry>& Tests()
{
   static const std::vector<ChoiceEntry> s_tests = Offered(gs_testTable, FilterTestImplemented);
   return s_tests;
}

const std::vector<ChoiceEntry>& Targets()
{
   static const std::vector<ChoiceEntry> s_targets = Offered(gs_targetTable, nullptr);
   return s_targets;
}

const std::vector<ChoiceEntry>& Actions()
{
   static const std::vector<ChoiceEntry> s_actions =
      Offered(gs_actionTable, FilterActionImplemented);
   return s_actions;
}

// Translates on each call, so the result follows the current locale while the cached entries stay
// language neutral.
wxArrayString Names(const std::vector<ChoiceEntry>& entries)
{
   wxArrayString names;
   for ( const ChoiceEntry& e : entries )
      names.Add(wxGetTranslation(e.name));
   return names;
}

// the index of the value, -1 when it is not offered
int Find(const std::vector<ChoiceEntry>& entries, int value)
{
   for ( size_t n = 0; n < entries.size(); n++ )
   {
      if ( entries[n].value == value )
         return (int)n;
   }
   return -1;
}

} // anonymous namespace

wxArrayString ZFDialogTestNames() { return Names(Tests()); }
wxArrayString ZFDialogTargetNames() { return Names(Targets()); }
wxArrayString ZFDialogActionNames() { return Names(Actions()); }

// The positions 0 for "or" and 1 for "and" are the two logical values that ZFDialogCanShow()
// accepts, so the order of these lines matters.
wxArrayString ZFDialogLogicalNames()
{
   wxArrayString names;
   names.Add(_("or"));
   names.Add(_("and"));
   return names;
}

wxArrayString ZFDialogFlagNames(bool forTest)
{
   wxArrayString names;
   for ( int n = 0; n < (forTest ? TestFlagCount : ActionFlagCount); n++ )
      names.Add(wxGetTranslation(gs_flagTable[n].name));
   return names;
}

// A value that isn't offered triggers the assertion and selects index 0. ZFDialogCanShow() returns
// false for a rule holding such a test, so asking it first avoids this fallback.
int ZFDialogTest_toSelect(int value)
{
   const int n = Find(Tests(), value);
   wxCHECK_MSG( n != -1, 0, "choice not implemented in ZFDialogTest" );
   return n;
}

int ZFDialogTarget_toSelect(int value)
{
   const int n = Find(Targets(), value);
   wxCHECK_MSG( n != -1, 0, "choice not implemented in ZFDialogTarget" );
   return n;
}

int ZFDialogAction_toSelect(int value)
{
   const int n = Find(Actions(), value);
   wxCHECK_MSG( n != -1, 0, "choice not implemented in ZFDialogAction" );
   return n;
}

int ZFDialogTest_fromSelect(int sel)
{
   wxCHECK_MSG( sel >= 0 && sel < ORC_TypesCountS, ORC_T_Always,
                "ZFDialogTest out of range for choice" );
   return Tests()[sel].value;
}

// A negative index, such as wxNOT_FOUND for an empty selection, asserts and yields ORC_W_Subject
// rather than reading before the start of the list.
int ZFDialogTarget_fromSelect(int sel)
{
   wxCHECK_MSG( sel >= 0 && sel < ORC_WhereCountS, ORC_W_Subject,
                "ZFDialogTarget out of range for choice" );
   return Targets()[sel].value;
}

int ZFDialogAction_fromSelect(int sel)
{
   wxCHECK_MSG( sel >= 0 && sel < OAC_TypesCountS, OAC_T_MoveTo,
                "ZFDialogAction out of range for choice" );
   return Actions()[sel].value;
}

// Index 3 gives "*" for both kinds of use. Index 4 gives "R" for a test but an empty string for an
// action. Being out of range is no assertion here, unlike in the conversions above.
wxString ZFDialogFlag_fromSelect(int sel, bool forTest)
{
   if ( sel < 0 || sel >= (forTest ? TestFlagCount : ActionFlagCount) )
      return wxString();
   return wxString(wxUniChar(gs_flagTable[sel].value));
}

// Expects exactly one letter and compares case-sensitively, so "u" or "UD" gives -1. "R" is found
// for a test but not for an action.
int ZFDialogFlag_toSelect(const wxString& letter, bool forTest)
{
   if ( letter.length() != 1 )
      return -1;
   for ( int n = 0; n < (forTest ? TestFlagCount : ActionFlagCount); n++ )
   {
      if ( letter[0] == wxUniChar(gs_flagTable[n].value) )
         return n;
   }
   return -1;
}

// Tells whether the dialog controls can represent the whole rule. It accepts 1 to 16 tests, and
// each value must be found in the lists offered; otherwise a _toSelect() function would fall back
// to index 0 and show a different rule.
bool ZFDialogCanShow(const ZFDialogSettings& settings)
{
   const size_t count = settings.CountTests();
   if ( count == 0 || count > 16 )
      return false;
   for ( size_t n = 0; n < count; n++ )
   {
      const int test = settings.GetTest(n);
      if ( Find(Tests(), test) == -1 )
         return false;
      // The first test has nothing before it to be combined with, so its logical value isn't
      // looked at.
      if ( n > 0 && settings.GetLogical(n) != 0 && settings.GetLogical(n) != 1 )
         return false;
      // The target matters just for the tests that use one; for the others whatever is stored
      // there is ignored.
      if ( FilterTestNeedsTarget(test) && Find(Targets(), settings.GetTestTarget(n)) == -1 )
         return false;
      if ( test == ORC_T_HasFlag &&
           ZFDialogFlag_toSelect(settings.GetTestArgument(n), true) == -1 )
         return false;
   }
   const int action = settings.GetAction();
   if ( Find(Actions(), action) == -1 )
      return false;
   // Passing false leaves out "Recent": an action on flag "R" makes the rule one that can't be
   // shown, while a test for it is accepted above.
   if ( FilterActionMsgFlag(action) &&
        ZFDialogFlag_toSelect(settings.GetActionArgument(), false) == -1 )
      return false;
   return true;
}
