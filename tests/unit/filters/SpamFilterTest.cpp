// The spam filter list: loading, the order filters are asked in, the parameter
// strings and their editing, and the release at exit.
#include "FilterTestSupport.h"
#include "../../../src/modules/Filters/FilterFunctions.h"

#include "MemoryProfile.h"
#include "SpamFilter.h"
#include "ZModule.h"

#include <gtest/gtest.h>

#include <map>

using namespace zmtest;

namespace
{

// what the test filters were asked, in order: "name:param"
std::vector<wxString> gs_asked;
// Filled with "name:spam" or "name:ham", in the order the filters were told.
std::vector<wxString> gs_reclassified;
// the verdict each filter gives
std::map<wxString, int> gs_verdicts;
// Raised by the constructor and lowered by the destructor of the test filters, so it shows whether
// the list has released them. SetUp() doesn't reset it, so a filter left over from one test would
// show up in the next.
int gs_filtersAlive = 0;

// A filter that decides nothing itself: it notes what it was asked and answers with the verdict
// the test has put into gs_verdicts under its name.
class TestSpamFilter : public SpamFilter
{
public:
   TestSpamFilter(const char *name, const char *longName, int priority, const char *icon)
      : m_name(name), m_longName(longName), m_priority(priority), m_icon(icon)
      { gs_filtersAlive++; }

   void DoReclassify(Profile *, const Message&, bool isSpam) override
      { gs_reclassified.push_back(wxString(m_name) + (isSpam ? ":spam" : ":ham")); }
   void DoTrain(Profile *, const Message&, bool) override { }
   // The reason is the same for both filters, so the part of the final text that differs, such as
   // "recognized as spam by dspam filter: ", must come from the caller.
   int DoCheckIfSpam(Profile *, const Message&, const wxString& param,
                     wxString *result) override
   {
      // An empty parameter leaves the bare colon, "headers:", which tells a filter asked without
      // parameters from one that wasn't asked.
      gs_asked.push_back(wxString(m_name) + ":" + param);
      if ( result )
         *result = "because";
      // The map's operator[] inserts 0 for a name without an entry, so a filter with no verdict
      // set has no opinion.
      return gs_verdicts[m_name];
   }
   const char *GetOptionPageIconName() const override { return m_icon; }
   wxString GetLongName() const override { return m_longName; }
   const char *GetName() const override { return m_name; }
   int GetPriority() const override { return m_priority; }

protected:
   // Protected, so tests can't delete a filter directly; it goes when the list releases it.
   ~TestSpamFilter() override { gs_filtersAlive--; }

private:
   // Only the pointers are kept, not copies, so the strings passed in must outlive the filter.
   // Create() passes literals, which do.
   const char *m_name, *m_longName;
   int m_priority;
   const char *m_icon;
};

// The parameter makes two separate classes out of one body, 0 for the dspam filter and 1 for the
// headers filter, so that each can be registered as a module of its own with its own Make
// function.
template <int N>
class TestSpamModule : public SpamFilterFactory
{
public:
   explicit TestSpamModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   wxString GetName() const override { return N == 0 ? "TestDspam" : "TestHeaders"; }
   wxString GetInterface() const override { return "SpamFilter"; }
   wxString GetDescription() const override { return "test"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { *major = 0; *minor = 68; *release = 0; }

   SpamFilter *Create() const override
   {
      // listed first, asked last: the list is ordered by priority
      if ( N == 0 )
         return new TestSpamFilter("dspam", "DSPAM", 100, nullptr);
      // The lower number is asked first: 30 puts this filter before the 100 of dspam, although its
      // module is registered after the other.
      return new TestSpamFilter("headers", "Heuristic headers test", 30, "spam");
   }

   // Static and with the signature ZModule_Register() takes, as it is called to create the module
   // before there is an object.
   static ZModule *Make(int, int, int, ZInterface *zif, int *)
      { return new TestSpamModule(zif); }
};

// Stands in for a module that can't be loaded. It is registered between the two working ones, so
// the list is complete only if loading goes on after the failure.
ZModule *FailToCreate(int, int, int, ZInterface *, int *errorCode)
{
   *errorCode = ZMODULE_ERR_INCOMPATIBLE_VERSIONS;
   return nullptr;
}

// answers the filter selection by reversing the order and marking every entry
class ScriptedSpamUI : public SpamFilterUI
{
public:
   // Installs itself for its lifetime and remembers the UI it replaces, which the destructor puts
   // back. Nested objects must therefore go in the reverse order of their creation, as local
   // variables do.
   ScriptedSpamUI() { m_old = SpamFilterUI_Set(this); }
   ~ScriptedSpamUI() override { SpamFilterUI_Set(m_old); }

   bool ShowOptions(Profile *, wxWindow *) override
   {
      m_optionsShown++;
      return true;
   }

   // The arrays are both input and output: what was offered is recorded first, then they are
   // overwritten with the scripted answer.
   bool GetSelectionsInOrder(const wxString& message, const wxString& caption,
                             wxArrayString *choices, wxArrayInt *marks,
                             const wxString& configName, wxWindow *) override
   {
      m_message = message;
      m_caption = caption;
      m_configName = configName;
      // Cleared on each call, so m_offered describes the latest selection only; it stays empty if
      // the selection was never opened.
      m_offered.clear();
      for ( size_t n = 0; n < choices->size(); n++ )
         m_offered.push_back((*marks)[n] ? "[x] " + (*choices)[n] : "[ ] " + (*choices)[n]);
      // Leaves before the arrays are changed, as a cancelled dialog would, but after the offer was
      // recorded.
      if ( m_cancel )
         return false;
      wxArrayString reversed;
      wxArrayInt all;
      // Counts from size() down to 1 and uses n - 1 as the index, because an unsigned n could
      // never fall below 0 to end the loop. "headers", "dspam" becomes "dspam", "headers".
      for ( size_t n = choices->size(); n > 0; n-- )
      {
         reversed.Add((*choices)[n - 1]);
         // The incoming marks are ignored: every entry is chosen, or none if the test asked for
         // that.
         all.Add(m_markNone ? 0 : 1);
      }
      *choices = reversed;
      *marks = all;
      return true;
   }

   int m_optionsShown = 0;
   bool m_cancel = false, m_markNone = false;
   wxString m_message, m_caption, m_configName;
   std::vector<wxString> m_offered;

private:
   SpamFilterUI *m_old;
};

class SpamFilterTest : public ::testing::Test
{
protected:
   // Starts from a known module registry and empty records, since both are global and outlive the
   // fixture object.
   void SetUp() override
   {
      ZModule::UnloadAll();
      ZModule_RegisterBuiltins();
      // The order of registration, dspam, broken, headers, is deliberately not the order of
      // priority, so the tests would notice if the list weren't sorted.
      ZModule_Register("TestDspam", "SpamFilter", "test", "1.00", &TestSpamModule<0>::Make);
      ZModule_Register("TestBroken", "SpamFilter", "test", "1.00", &FailToCreate);
      ZModule_Register("TestHeaders", "SpamFilter", "test", "1.00",
                       &TestSpamModule<1>::Make);

      gs_asked.clear();
      gs_reclassified.clear();
      gs_verdicts.clear();

      m_profile = new MemoryProfile;
      // the program's own filters stay out of the way of the test's
      m_profile->writeEntry("ModulesIgnore", "DspamFilter:HeadersFilter:ServerSideFilter");
      // The profile already holds its list of ignored modules at this point, so no filter can be
      // loaded before that list applies.
      m_app.reset(new TestApp);
      m_app->SetProfile(m_profile);
      m_msg = MakeMessage("Subject: hi\n\nbody\n");
   }

   // The application object goes before the reference to the profile it was given is dropped, and
   // the filters go before the modules that made them. Registering the builtin modules again
   // leaves the registry usable for later tests.
   void TearDown() override
   {
      m_msg->DecRef();
      m_app.reset();
      m_profile->DecRef();
      SpamFilter::UnloadAll();
      ZModule::UnloadAll();
      ZModule_RegisterBuiltins();
   }

   bool Check(const wxString& params, wxString *result = nullptr)
   {
      return SpamFilter::CheckIfSpam(*m_msg, params, result);
   }

   // the broken module is reported on every load
   LogCapture m_quiet;
   MemoryProfile *m_profile = nullptr;
   std::unique_ptr<TestApp> m_app;
   Message *m_msg = nullptr;
};

} // anonymous namespace

// The names in the parameters select filters but don't order them: "dspam;headers" still asks
// headers first. A verdict of 0 passes the message on to the next filter, while 1 or -1 settles
// it.
TEST_F(SpamFilterTest, FiltersAreAskedInOrderOfPriority)
{
   // Set up before the first check, since that one loads the list and reports the broken module.
   LogCapture log;
   struct Case
   {
      const char *params;
      int headers, dspam;    // their verdicts
      bool spam;
      // The filters actually reached. In "headers=html:subj8bit;dspam=x=y" only the first "="
      // separates name and value, so dspam gets "x=y".
      std::vector<wxString> asked;
      // Empty when no filter gave a definite answer; otherwise it names the filter that ended the
      // check.
      const char *result;
   } cases[] =
   {
      { "dspam;headers", 0, 1, true, { "headers:", "dspam:" },
        "recognized as spam by dspam filter: because" },
      // a certain "no" ends the check even when a later filter says spam
      { "dspam;headers", -1, 1, false, { "headers:" },
        "recognized as non-spam by headers filter: because" },
      { "headers", 0, 1, false, { "headers:" }, "" },
      { "headers=html:subj8bit;dspam=x=y", 0, 0, false,
        { "headers:html:subj8bit", "dspam:x=y" }, "" },
      // the older form of a list of header tests
      { "spamassassin:subj8bit", 0, 0, false,
        { "headers:spamassassin:subj8bit", "dspam:" }, "" },
      // the first occurrence of a name counts; names are case-sensitive
      { "headers=a;headers=b;DSPAM", 1, 0, true, { "headers:a" },
        "recognized as spam by headers filter: because" },
      { "nosuchfilter", 1, 1, false, { }, "" },
      { "", 0, 0, false, { "headers:", "dspam:" }, "" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.params);
      // The fixture clears the records once per test, not per row, so each row has to start anew.
      gs_asked.clear();
      gs_verdicts["headers"] = c.headers;
      gs_verdicts["dspam"] = c.dspam;
      wxString result;
      EXPECT_EQ(Check(c.params, &result), c.spam);
      EXPECT_EQ(gs_asked, c.asked);
      EXPECT_EQ(result, c.result);
   }

   // the broken module was reported once, the others still work
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to load spam filter \"TestBroken\"."))
      << log.All();
   // The two working filters exist once, although all the rows above used the list: it is loaded
   // by the first check and kept.
   EXPECT_EQ(gs_filtersAlive, 2);
}

// The switch of a filter counts only when none is named. With dspam off, its verdict of 1 isn't
// seen by Check("").
TEST_F(SpamFilterTest, EmptyParametersAskTheEnabledFilters)
{
   SetSpamFilterEnabled(m_profile, "dspam", false);
   // The default passed is 1, so a 0 can only come from an entry that was really written.
   EXPECT_EQ(m_profile->readEntry("UseSpamFilter_dspam", 1L), 0);
   EXPECT_FALSE(IsSpamFilterEnabled(m_profile, "dspam"));
   // Nothing was stored for this filter, which shows that filters are enabled by default.
   EXPECT_TRUE(IsSpamFilterEnabled(m_profile, "headers"));

   gs_verdicts["dspam"] = 1;
   EXPECT_FALSE(Check(""));
   EXPECT_EQ(gs_asked, (std::vector<wxString>{ "headers:" }));

   // a named filter is asked whatever its switch says
   gs_asked.clear();
   EXPECT_TRUE(Check("dspam"));

   // Reclassifying has no parameters to name a filter, so it follows the switches and leaves out
   // dspam.
   SpamFilter::Reclassify(*m_msg, true);
   EXPECT_EQ(gs_reclassified, (std::vector<wxString>{ "headers:spam" }));
}

// Names and values are parallel arrays, with an empty value for a name that has none. In the row
// with a backslash the parser sees a\;b;c, where the escaped semicolon belongs to the name, giving
// "a;b" and "c".
TEST_F(SpamFilterTest, TheParameterGrammar)
{
   struct Case
   {
      const char *params;
      // Decides whether the empty text means no filters or the default ones, as both readings are
      // needed by callers.
      bool emptyMeansDefault;
      std::vector<wxString> names, values;
      // True as soon as one of the filters has a value, including the older "spamassassin:" form.
      bool withValue;
   } cases[] =
   {
      { "", false, { }, { }, false },
      { "", true, { "headers", "dspam" }, { "", "" }, false },
      { "spamassassin:subj8bit", false, { "headers", "dspam" },
        { "spamassassin:subj8bit", "" }, true },
      { "a=1;b", false, { "a", "b" }, { "1", "" }, true },
      { "a\\;b;c", false, { "a;b", "c" }, { "", "" }, false },
      { "a=x:y;b", false, { "a", "b" }, { "x:y", "" }, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.params);
      wxArrayString names, values;
      // Not initialized, so the parser has to set it in every case, also for the empty text.
      bool withValue;
      SpamFilter_ParseParams(c.params, &names, &values, c.emptyMeansDefault, &withValue);
      EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()), c.names);
      EXPECT_EQ(std::vector<wxString>(values.begin(), values.end()), c.values);
      EXPECT_EQ(withValue, c.withValue);
   }
}

TEST_F(SpamFilterTest, EditingParameters)
{
   ScriptedSpamUI ui;
   LogCapture log;

   // The selection can only express names and their order, so a text with a value is refused
   // before the UI is asked; editing it there would lose "html".
   wxString params = "headers=html";
   EXPECT_FALSE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
      "This filter rule should be edited directly as it contains filter parameters "
      "not currently supported by the GUI, sorry.")) << log.All();
   EXPECT_EQ(params, "headers=html");
   EXPECT_TRUE(ui.m_offered.empty());

   // the named filters come first, marked, then the others
   params = "headers";
   EXPECT_TRUE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_EQ(ui.m_offered, (std::vector<wxString>{ "[x] Heuristic headers test",
                                                   "[ ] DSPAM" }));
   EXPECT_EQ(ui.m_message, "Please select the spam filters to use for this rule:");
   EXPECT_EQ(ui.m_caption, "Spam Filters Selection");
   EXPECT_EQ(ui.m_configName, "SpamRuleParams");
   // The scripted UI reversed the two entries and marked both, so the new text lists them in the
   // order it returned.
   EXPECT_EQ(params, "dspam;headers");

   // the empty text stands for "headers;dspam"; unknown and repeated names go
   params = "";
   EXPECT_TRUE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_EQ(ui.m_offered, (std::vector<wxString>{ "[x] Heuristic headers test",
                                                   "[x] DSPAM" }));
   // The unknown name and the second "dspam" vanish from the offer without making the call fail.
   params = "dspam;bogus;dspam";
   EXPECT_TRUE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_EQ(ui.m_offered, (std::vector<wxString>{ "[x] DSPAM",
                                                   "[ ] Heuristic headers test" }));

   // nothing chosen, or cancelled: the text stays
   ui.m_markNone = true;
   params = "dspam";
   // Removes the earlier warning, leaving only what the next call logs.
   log.Clear();
   EXPECT_FALSE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "At least one spam filter should be used for this rule."));
   // m_markNone is still set, but cancelling returns first. The check below then covers both
   // attempts: neither may change the text.
   ui.m_cancel = true;
   EXPECT_FALSE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_EQ(params, "dspam");

   // Discards reports from earlier code, so that exactly one is left to count after the call with
   // a null pointer.
   ClearAsserts();
   EXPECT_FALSE(SpamFilter::EditParameters(nullptr, nullptr));
   const std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL params parameter");
}

// Two filters are loaded but only headers has an icon for an options page. The page is shown once,
// through the spam UI and without a message box.
TEST_F(SpamFilterTest, ConfigureShowsTheOptionsOfFiltersWithAPage)
{
   ScriptedSpamUI spamUI;
   ScriptedUI ui;
   EXPECT_TRUE(SpamFilter::Configure(m_profile));
   EXPECT_EQ(spamUI.m_optionsShown, 1);
   EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(SpamFilterTest, TheFiltersGoWithTheApplicationObject)
{
   // Naming one filter still loads the whole list, hence two filters alive.
   Check("headers");
   EXPECT_EQ(gs_filtersAlive, 2);
   // Destroying the application object runs the release of the list. TearDown() resets the pointer
   // again, which does nothing when it is already empty.
   m_app.reset();
   EXPECT_EQ(gs_filtersAlive, 0);
   EXPECT_EQ(SpamFilter::GetFirst(), nullptr);
}

// the program's own filters, asked in the order of their priorities
TEST(SpamFilterBuiltins, TheThreeInOrderOfPriority)
{
   ZModule::UnloadAll();
   ZModule_RegisterBuiltins();
   // Empties the list as well as the registry, or filters loaded earlier could remain in it and no
   // fixture clears them here.
   SpamFilter::UnloadAll();

   LogCapture log;
   SpamFilter::DoLoadAll();
   std::vector<wxString> names, longNames, icons;
   // Follows the list's own links, so the names come out in the order in which the filters would
   // be asked.
   for ( const SpamFilter *sf = SpamFilter::GetFirst(); sf; sf = sf->GetNext() )
   {
      names.push_back(sf->GetName());
      longNames.push_back(sf->GetLongName());
      icons.push_back(sf->GetOptionPageIconName());
   }
   EXPECT_EQ(names, (std::vector<wxString>{ "serverside", "headers", "dspam" }));
   EXPECT_EQ(longNames, (std::vector<wxString>{ "Server Side", "Heuristic headers test",
                                                "Statistical filter" }));
   EXPECT_EQ(icons, (std::vector<wxString>{ "serverspam", "spam", "dspam" }));
   EXPECT_FALSE(log.All().Contains("Failed to load")) << log.All();

   ScriptedSpamUI ui;
   wxString params = "headers";
   // The named filter moves to the front and the other two keep their order of priority behind it,
   // all without a profile.
   EXPECT_TRUE(SpamFilter::EditParameters(nullptr, &params));
   EXPECT_EQ(ui.m_offered, (std::vector<wxString>{ "[x] Heuristic headers test",
                                                   "[ ] Server Side",
                                                   "[ ] Statistical filter" }));
   // There is no application object in this test to release the filters, so it is done by hand.
   SpamFilter::UnloadAll();
}

// isspam() of the language asks the list and keeps the reason
TEST_F(SpamFilterTest, IsSpamInAProgram)
{
   gs_verdicts["dspam"] = 1;
   // The reason is kept outside the rule, so text from an earlier check could otherwise pass for
   // the result of this one.
   FilterSpamResultText().clear();
   const Value v = EvaluateExpression("isspam(\"dspam\")", m_msg);
   EXPECT_EQ(v.GetNumber(), 1);
   EXPECT_EQ(FilterSpamResultText(), "recognized as spam by dspam filter: because");
   EXPECT_EQ(EvaluateExpression("isspam(\"headers\")", m_msg).GetNumber(), 0);
   // A check without a definite verdict empties the reason, so the one from the dspam call doesn't
   // linger.
   EXPECT_EQ(FilterSpamResultText(), "");
   // a number passes no parameters: every enabled filter
   gs_asked.clear();
   // The headers filter has no verdict set and passes the message on, then dspam answers 1, which
   // becomes the value of the expression.
   EXPECT_EQ(EvaluateExpression("isspam(0)", m_msg).GetNumber(), 1);
   EXPECT_EQ(gs_asked, (std::vector<wxString>{ "headers:", "dspam:" }));
}
