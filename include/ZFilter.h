// Named filter rules as the filter dialogs make them: simple settings (tests
// joined by "or"/"and" and one action) with their two text forms, or program
// text typed by hand, stored under "/Filters/<name>".
#ifndef ZFILTER_H
#define ZFILTER_H

#include "ZObject.h"

#include <wx/string.h>

#include <vector>

class Profile;

/// The tests of simple settings.
enum ZFDialogTest
{
   ORC_T_Always = 0,
   ORC_T_MatchI,
   ORC_T_ContainsI,
   ORC_T_Match,
   ORC_T_Contains,
   ORC_T_MatchRegEx,
   ORC_T_LargerThan,
   ORC_T_SmallerThan,
   ORC_T_OlderThan,
   ORC_T_NewerThan,
   ORC_T_IsSpam,
   ORC_T_Python,
   ORC_T_MatchRegExI,
   ORC_T_ScoreAbove,
   ORC_T_ScoreBelow,
   ORC_T_IsToMe,
   ORC_T_HasFlag,
   ORC_T_IsFromMe,
   ORC_T_Max
};

/// What a test that needs a target looks at.
enum ZFDialogTarget
{
   ORC_W_Illegal = -1,
   ORC_W_Subject = 0,
   ORC_W_Header,
   ORC_W_From,
   ORC_W_Body,
   ORC_W_Message,
   ORC_W_To,
   ORC_W_Sender,
   ORC_W_Recipients,
   ORC_W_HeaderLine,
   ORC_W_Max
};

/// The actions of simple settings; -1 is unset.
enum ZFDialogAction
{
   OAC_T_Unset = -1,
   OAC_T_Delete = 0,
   OAC_T_CopyTo,
   OAC_T_MoveTo,
   OAC_T_Expunge,
   OAC_T_MessageBox,
   OAC_T_LogEntry,
   OAC_T_Python,
   OAC_T_AddScore,
   OAC_T_SetColour,
   OAC_T_Zap,
   OAC_T_Print,
   OAC_T_SetFlag,
   OAC_T_ClearFlag,
   OAC_T_SetScore,
   OAC_T_Nop,
   OAC_T_Max
};

bool FilterTestNeedsTarget(int test);
bool FilterTestNeedsArgument(int test);
bool FilterTestImplemented(int test);
bool FilterActionNeedsArg(int action);
bool FilterActionUsesColour(int action);
bool FilterActionUsesFolder(int action);
bool FilterActionMsgFlag(int action);
bool FilterActionImplemented(int action);

/// One test of simple settings.
struct ZFDialogComponent
{
   bool negated = false;
   int m_Test = ORC_T_Always;
   int logical = -1;          // -1 none, 0 "or", 1 "and" with what precedes
   int m_Target = ORC_W_Illegal;
   wxString argument;
   wxString header;           // for ORC_W_HeaderLine

   /// The test as program text; empty for an invalid test or target.
   wxString WriteTest() const;
   /// The test as a field of the settings text.
   wxString WriteSettings() const;
   /// Takes one test written by WriteTest() off the front of the text; false
   /// (text unchanged) when it does not begin with one.
   bool ReadTest(wxString& text);

   bool operator==(const ZFDialogComponent& other) const;
};

/// The simple settings of a rule.
class ZFDialogSettings : public ZObjectRC
{
public:
   /// New empty settings with one reference.
   static ZFDialogSettings *Create();

   size_t CountTests() const { return m_tests.size(); }
   int GetTest(size_t n) const { return m_tests[n].m_Test; }
   bool IsInverted(size_t n) const { return m_tests[n].negated; }
   int GetLogical(size_t n) const { return m_tests[n].logical; }
   int GetTestTarget(size_t n) const { return m_tests[n].m_Target; }
   wxString GetHeaderName(size_t n) const { return m_tests[n].header; }
   wxString GetTestArgument(size_t n) const { return m_tests[n].argument; }
   int GetAction() const { return m_action; }
   wxString GetActionArgument() const { return m_actionArg; }

   /// Appends a test; the first one gets no logical operator.
   void AddTest(int logical, bool negated, int test, int target,
                const wxString& argument, const wxString& header = wxString());
   /// Appends a test as it is, logical operator included.
   void AddComponent(const ZFDialogComponent& test) { m_tests.push_back(test); }
   void SetAction(int action, const wxString& argument);

   /// The program text of the settings.
   wxString WriteRule() const;
   /// The action alone as program text.
   wxString WriteAction() const;
   /// The settings text stored in the "Settings" entry.
   wxString WriteSettings() const;

   /// Fill empty settings from a settings text or the program text WriteRule()
   /// writes (also the forms of older versions); false when it is not one.
   bool ReadSettings(const wxString& text);
   bool ReadProgram(const wxString& text);

   bool operator==(const ZFDialogSettings& other) const;

private:
   ZFDialogSettings() { }

   std::vector<ZFDialogComponent> m_tests;
   int m_action = OAC_T_Unset;
   wxString m_actionArg;
};

/// A rule as the dialogs and ZFilter pass it: a name and either settings or
/// program text.
class ZFilterDesc
{
public:
   ZFilterDesc() : m_settings(nullptr) { }
   ZFilterDesc(const ZFilterDesc& other);
   ZFilterDesc& operator=(const ZFilterDesc& other);
   ~ZFilterDesc();

   void SetName(const wxString& name) { m_name = name; }
   const wxString& GetName() const { return m_name; }

   /// Takes over the reference given; the program text is dropped.
   void SetSettings(ZFDialogSettings *settings);
   void SetProgram(const wxString& program);

   /// The settings with a new reference, or null.
   ZFDialogSettings *GetSettings() const;
   bool IsSimple() const { return m_settings != nullptr; }
   wxString GetProgram() const;

   /// No settings and no program text: a rule not made yet.
   bool IsEmpty() const { return !m_settings && m_program.empty(); }
   /// Equal names, and equal settings or, both without, equal program texts.
   bool operator==(const ZFilterDesc& other) const;
   bool operator!=(const ZFilterDesc& other) const { return !(*this == other); }

private:
   wxString m_name;
   wxString m_program;
   ZFDialogSettings *m_settings;
};

/// The longest name a rule may have.
const size_t FilterNameMaxLength = 200;

/// Whether a rule name can become a configuration group: not empty, "." or
/// "..", not longer than FilterNameMaxLength, without "/", "\\", ":" or control
/// characters.
bool FilterNameIsValid(const wxString& name);
/// FilterNameIsValid(), saying why not as an error.
bool CheckFilterName(const wxString& name);
/// A valid rule name made of any text: the characters a name can't hold become
/// "-", a long text is cut.
wxString FilterNameFromText(const wxString& text);

/// One stored rule.
class ZFilter : public ZObjectRC
{
public:
   /// The rule of that name, also when none is stored yet; null (with an
   /// error) for a name that can't be one.
   static ZFilter *Create(const wxString& name);

   /// Copies the stored rule; false, with no destination left, on failure.
   static bool Copy(const wxString& from, const wxString& to);
   /// Deletes the stored rule.
   static bool DeleteFromProfile(const wxString& name);

   virtual ZFilterDesc GetDesc() = 0;
   /// Stores the rule, dropping every compiled folder program.
   virtual bool Set(const ZFilterDesc& desc) = 0;
   /// The rule's profile with a new reference.
   virtual Profile *GetProfile() const = 0;
};

/// Holds a rule for a scope.
class ZFilter_obj
{
public:
   explicit ZFilter_obj(const wxString& name) : m_filter(ZFilter::Create(name)) { }
   ~ZFilter_obj() { SafeDecRef(m_filter); }

   ZFilter *operator->() const { return m_filter; }
   explicit operator bool() const { return m_filter != nullptr; }

private:
   ZFilter *m_filter;

   ZFilter_obj(const ZFilter_obj&) = delete;
   ZFilter_obj& operator=(const ZFilter_obj&) = delete;
};

/// Forgets every compiled folder program.
void ClearFilterCache();

#endif // ZFILTER_H
