// The dialog of one rule as a person uses it: a new rule's first row and its
// name, rows added and removed within their limits, the program text
// following the rows, what each test shows, the spam test's parameters, and
// rules given as program text or too large for the rows.
#include "FilterDlgTestUtil.h"

#include "SpamFilter.h"
#include "ZModule.h"

using namespace zmtest;

namespace
{

class TestSpamFilter : public SpamFilter
{
public:
   // The pointers are kept and the text isn't copied, so both strings have to outlive the filter;
   // the factory below passes literals.
   TestSpamFilter(const char *name, const char *longName, int priority)
      : m_name(name), m_longName(longName), m_priority(priority) { }

   void DoReclassify(Profile *, const Message&, bool) override { }
   void DoTrain(Profile *, const Message&, bool) override { }
   int DoCheckIfSpam(Profile *, const Message&, const wxString&, wxString *) override
      { return 0; }
   wxString GetLongName() const override { return m_longName; }
   const char *GetName() const override { return m_name; }
   int GetPriority() const override { return m_priority; }

private:
   const char *m_name, *m_longName;
   int m_priority;
};

// The number makes two separate classes out of one, each with its own module name and its own
// Make, so two filters can be registered from the same code.
template <int N>
class TestSpamModule : public SpamFilterFactory
{
public:
   explicit TestSpamModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   // Has to agree with the name given to ZModule_Register for the same number: FilterDlgSpam0 for
   // 0 and FilterDlgSpam1 for 1.
   wxString GetName() const override { return wxString::Format("FilterDlgSpam%d", N); }
   wxString GetInterface() const override { return "SpamFilter"; }
   wxString GetDescription() const override { return "test"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { *major = 0; *minor = 68; *release = 0; }

   // Each call makes a new filter: number 0 gives "testspam" with priority 5, any other number
   // "otherspam" with 4. The spam test below expects the first one at the top of the selection
   // list.
   SpamFilter *Create() const override
   {
      return N == 0 ? new TestSpamFilter("testspam", "Test spam one", 5)
                    : new TestSpamFilter("otherspam", "Test spam two", 4);
   }

   // Inside the template the bare class name means the current instance, so the Make of number 1
   // creates the module of number 1.
   static ZModule *Make(int, int, int, ZInterface *zif, int *)
      { return new TestSpamModule(zif); }
};

class OneFilterDialog : public SessionSuite
{
protected:
   static void SetUpTestSuite()
   {
      // Registered ahead of StartSession, so that both modules are known when the program looks
      // for spam filters.
      ZModule_Register("FilterDlgSpam0", "SpamFilter", "test", "1.00",
                       &TestSpamModule<0>::Make);
      ZModule_Register("FilterDlgSpam1", "SpamFilter", "test", "1.00",
                       &TestSpamModule<1>::Make);
      StartSession(nullptr);
   }

   // Filters loaded by one test would otherwise still be there in the next, since the session and
   // the registered modules last for the whole suite. Unloading on both sides keeps every test
   // independent of the order they run in.
   void SetUp() override { SpamFilter::UnloadAll(); }
   void TearDown() override { SpamFilter::UnloadAll(); }

   Watchdog guard{90000};
};

// Takes over the caller's reference: the text is written first, then the settings are released, so
// the argument must not be used afterwards. This allows passing the result of SubjectSettings
// directly.
wxString ProgramOf(ZFDialogSettings *settings)
{
   const wxString program = settings->WriteRule();
   settings->DecRef();
   return program;
}

} // anonymous namespace

TEST_F(OneFilterDialog, ANewRuleOpensWithOneRowAndOkFollowsTheName)
{
   // A description without a name is what makes the dialog treat the rule as new, with an empty
   // name field that can be edited; tests that set a name find the field disabled.
   ZFilterDesc desc;
   const bool ok = RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      ASSERT_EQ(one->GetRowCount(), 1u);
      OneCritControl *row = one->GetRow(0);
      EXPECT_EQ(row->GetTestChoice()->GetStringSelection(), "Contains");
      EXPECT_EQ(row->GetTargetChoice()->GetStringSelection(), "in subject");
      EXPECT_FALSE(row->GetNotCheck()->GetValue());
      // The first row has no row above it to be joined to, so it has no "and"/"or" choice at all.
      EXPECT_FALSE(row->GetLogicalChoice());
      EXPECT_EQ(one->GetActionRow()->GetActionChoice()->GetStringSelection(), "Move to");
      EXPECT_TRUE(one->GetActionRow()->GetFolderButton()->IsShown());
      EXPECT_FALSE(one->GetActionRow()->GetColourButton()->IsShown());
      EXPECT_TRUE(s.WaitUntil([&] { return wxWindow::FindFocus() == one->GetNameField(); },
                              3000, true));
      EXPECT_TRUE(one->GetNameField()->IsEnabled());
      EXPECT_TRUE(one->GetNameField()->GetValue().empty());
      // One row is the minimum, so there is nothing to take away yet.
      EXPECT_FALSE(one->GetFewerButton()->IsEnabled());
      EXPECT_TRUE(one->GetMoreButton()->IsEnabled());
      wxWindow *okButton = dlg->FindWindow(wxID_OK);
      EXPECT_FALSE(okButton->IsEnabled());

      ASSERT_TRUE(TypeInto(s, one->GetNameField(), "Spam"));
      EXPECT_TRUE(s.WaitUntil([&] { return okButton->IsEnabled(); }, 2000, true));
      // The name is cleared again to show that OK follows it in both directions and isn't just
      // switched on by the first key.
      ASSERT_TRUE(TypeInto(s, one->GetNameField(), ""));
      EXPECT_TRUE(s.WaitUntil([&] { return !okButton->IsEnabled(); }, 2000, true));
      ASSERT_TRUE(TypeInto(s, one->GetNameField(), "Spam"));
      Shot(s, "filter-rule-new", dlg);
      ClickButton(s, dlg, wxID_CANCEL);
   });
   // A name was typed, but Cancel makes the result false.
   EXPECT_FALSE(ok);
}

TEST_F(OneFilterDialog, RowsStopAtSixteenAndOneAndFollowTheOperatorAbove)
{
   ZFilterDesc desc;
   RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      // the name field takes the focus once shown
      ASSERT_TRUE(s.WaitUntil([&] { return wxWindow::FindFocus() == one->GetNameField(); },
                              3000, true));
      // a press of the button by its key and the rows it leaves; on a busy
      // machine the first key may still reach the name field focused at start
      const auto press = [&](wxButton *button, size_t rows) {
         // Presses again only while the count is still wrong, at most three times, so a key that
         // went astray is repeated and one that worked is not.
         for ( int attempt = 0; attempt < 3 && one->GetRowCount() != rows; attempt++ )
         {
            PressButton(s, button);
            s.WaitUntil([&] { return one->GetRowCount() == rows; }, 1500, true);
         }
         return one->GetRowCount() == rows;
      };
      ASSERT_TRUE(press(one->GetMoreButton(), 2));
      ASSERT_TRUE(one->GetRow(1)->GetLogicalChoice());
      EXPECT_EQ(one->GetRow(1)->GetLogicalChoice()->GetStringSelection(), "or");
      // The new row came with "or". Changing it to "and" before adding the next shows that a new
      // row copies the operator of the row above instead of using a fixed default.
      ASSERT_TRUE(Choose(s, one->GetRow(1)->GetLogicalChoice(), "and"));
      ASSERT_TRUE(press(one->GetMoreButton(), 3));
      EXPECT_EQ(one->GetRow(2)->GetLogicalChoice()->GetStringSelection(), "and");

      for ( size_t rows = 4; rows <= 16; rows++ )
         ASSERT_TRUE(press(one->GetMoreButton(), rows));
      EXPECT_FALSE(one->GetMoreButton()->IsEnabled());
      // pressed again, it adds nothing
      PressButton(s, one->GetMoreButton());
      EXPECT_EQ(one->GetRowCount(), 16u);
      // Index 15 is the sixteenth row; the "and" set in the second has been handed down through
      // every row added since.
      EXPECT_EQ(one->GetRow(15)->GetLogicalChoice()->GetStringSelection(), "and");
      Shot(s, "filter-rule-sixteen-rows", dlg);

      // The counter is unsigned, but the loop ends when it reaches 0 and so never goes below it.
      for ( size_t rows = 15; rows >= 1; rows-- )
         ASSERT_TRUE(press(one->GetFewerButton(), rows));
      EXPECT_FALSE(one->GetFewerButton()->IsEnabled());
      // At the lower limit the button is disabled and a press of its key must leave the last row
      // in place.
      PressButton(s, one->GetFewerButton());
      EXPECT_EQ(one->GetRowCount(), 1u);
      EXPECT_TRUE(one->GetMoreButton()->IsEnabled());
   });
}

TEST_F(OneFilterDialog, TheProgramFollowsEveryChangeButNotMoreAlone)
{
   ZFilterDesc desc;
   const bool ok = RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      wxTextCtrl *program = one->GetProgramField();
      ASSERT_TRUE(TypeInto(s, one->GetNameField(), "Cheap"));
      ASSERT_TRUE(TypeInto(s, one->GetRow(0)->GetArgumentField(), "cheap"));
      // The expected text is written by the settings class rather than spelled out here, so the
      // test checks that the rows and the program agree, not the exact wording. The action has no
      // folder yet, hence the empty argument.
      EXPECT_EQ(program->GetValue(),
                ProgramOf(SubjectSettings({ "cheap" }, OAC_T_MoveTo, wxString())));
      ASSERT_TRUE(TypeInto(s, one->GetActionRow()->GetArgumentField(), "Junk"));
      const wxString oneTest = ProgramOf(SubjectSettings({ "cheap" }, OAC_T_MoveTo, "Junk"));
      EXPECT_EQ(program->GetValue(), oneTest);

      ASSERT_TRUE(PressButton(s, one->GetMoreButton()));
      ASSERT_EQ(one->GetRowCount(), 2u);
      // A row just added doesn't count until something in it is changed, so the text still has
      // only one test.
      EXPECT_EQ(program->GetValue(), oneTest);

      ASSERT_TRUE(Choose(s, one->GetRow(1)->GetTestChoice(), "Larger than"));
      ZFDialogSettings *two = SubjectSettings({ "cheap" }, OAC_T_MoveTo, "Junk");
      // Choosing the test is already a change, so the second test appears at once with an empty
      // argument. A size test looks at no part of the message and has ORC_W_Illegal as its target;
      // the leading 0 is the row's untouched "or".
      two->AddTest(0, false, ORC_T_LargerThan, ORC_W_Illegal, wxString());
      const wxString twoTests = two->WriteRule();
      EXPECT_EQ(program->GetValue(), twoTests);
      ASSERT_TRUE(TypeInto(s, one->GetRow(1)->GetArgumentField(), "100"));
      ASSERT_TRUE(ClickCheck(s, one->GetRow(1)->GetNotCheck(), true));
      ZFDialogSettings *expected = SubjectSettings({ "cheap" }, OAC_T_MoveTo, "Junk");
      expected->AddTest(0, true, ORC_T_LargerThan, ORC_W_Illegal, "100");
      EXPECT_EQ(program->GetValue(), expected->WriteRule());

      ASSERT_TRUE(Choose(s, one->GetActionRow()->GetActionChoice(), "Delete"));
      // "Junk" was typed for the move, but Delete takes no argument, so none may remain in the
      // program.
      expected->SetAction(OAC_T_Delete, wxString());
      EXPECT_EQ(program->GetValue(), expected->WriteRule());
      EXPECT_FALSE(one->GetActionRow()->GetArgumentField()->IsShown());
      EXPECT_FALSE(one->GetActionRow()->GetFolderButton()->IsShown());
      // WriteRule leaves the reference with the caller, so these two are released by hand, unlike
      // those passed to ProgramOf.
      two->DecRef();
      expected->DecRef();
      Shot(s, "filter-rule-two-rows", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   EXPECT_EQ(desc.GetName(), "Cheap");
   ASSERT_TRUE(desc.IsSimple());
   ZFDialogSettings *settings = desc.GetSettings();
   ASSERT_EQ(settings->CountTests(), 2u);
   // 0 is the "or" that the second row started with; the operator of row n joins it to the row
   // before.
   EXPECT_EQ(settings->GetLogical(1), 0);
   EXPECT_TRUE(settings->IsInverted(1));
   EXPECT_EQ(settings->GetTestArgument(1), "100");
   EXPECT_EQ(settings->GetAction(), OAC_T_Delete);
   settings->DecRef();

   // the same rule opened again and confirmed unchanged is no change
   const ZFilterDesc made = desc;
   EXPECT_FALSE(RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      EXPECT_FALSE(OneFilterOf(dlg)->GetNameField()->IsEnabled());
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(desc == made);
}

TEST_F(OneFilterDialog, EachTestShowsWhatItTakes)
{
   // For each test, whether the argument, the target and the flag choice are visible, and the text
   // of the unit label, where an empty text means the label is hidden. The blank at the start of a
   // unit is part of the label.
   struct
   {
      const char *test;
      bool argument, target, flag;
      const char *unit;
   } cases[] = {
      { "Larger than", true, false, false, " kB" },
      { "Smaller than", true, false, false, " kB" },
      { "Older than", true, false, false, " days" },
      { "Newer than", true, false, false, " days" },
      { "Sent to me", false, false, false, "" },
      { "Always", false, false, false, "" },
      { "Match Case", true, true, false, "" },
      { "Python", true, false, false, "" },
      { "Flag is Set", false, false, true, "" },
   };
   ZFilterDesc desc;
   desc.SetName("Shown");
   const bool ok = RunOneFilter(*ms_session, &desc, [&](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      OneCritControl *row = one->GetRow(0);
      // All cases use the same row one after another, so each also checks that the fields of the
      // previous test are gone: "Match Case" shows the target and "Python" right after it must
      // hide it.
      for ( const auto& c : cases )
      {
         SCOPED_TRACE(c.test);
         ASSERT_TRUE(Choose(s, row->GetTestChoice(), c.test));
         EXPECT_EQ(row->GetArgumentField()->IsShown(), c.argument);
         EXPECT_EQ(row->GetTargetChoice()->IsShown(), c.target);
         EXPECT_EQ(row->GetFlagChoice()->IsShown(), c.flag);
         EXPECT_EQ(row->GetUnitLabel()->IsShown(), *c.unit != '\0');
         if ( *c.unit )
         {
            EXPECT_EQ(row->GetUnitLabel()->GetLabel(), c.unit);
         }
         EXPECT_FALSE(row->GetHeaderField()->IsShown());
         // list messages count as sent to me, which the choice tells
         EXPECT_EQ(row->GetTestChoice()->GetToolTipText().Contains("List-Post"),
                   wxString(c.test) == "Sent to me");
         if ( wxString(c.test) == "Older than" )
            Shot(s, "filter-rule-older-than", dlg);
      }

      // the flag test offers "Recent" too, stored as its letter
      ASSERT_EQ(row->GetFlagChoice()->GetCount(), 5u);
      EXPECT_EQ(row->GetFlagChoice()->GetString(4), "Recent");
      ASSERT_TRUE(Choose(s, row->GetFlagChoice(), "Recent"));
      EXPECT_TRUE(one->GetProgramField()->GetValue().Contains("hasflag(\"R\")"))
         << one->GetProgramField()->GetValue();
      // and the action's flags leave it out
      ASSERT_TRUE(Choose(s, one->GetActionRow()->GetActionChoice(), "Set Flag"));
      EXPECT_EQ(one->GetActionRow()->GetFlagChoice()->GetCount(), 4u);
      EXPECT_TRUE(one->GetActionRow()->GetFlagChoice()->IsShown());
      EXPECT_FALSE(one->GetActionRow()->GetArgumentField()->IsShown());
      ASSERT_TRUE(Choose(s, one->GetActionRow()->GetActionChoice(), "Set Colour"));
      EXPECT_TRUE(one->GetActionRow()->GetColourButton()->IsShown());
      EXPECT_FALSE(one->GetActionRow()->GetFolderButton()->IsShown());
      // Back to an action with a folder; this is the one that OK stores and the check on GetAction
      // expects.
      ASSERT_TRUE(Choose(s, one->GetActionRow()->GetActionChoice(), "Copy to"));

      ASSERT_TRUE(Choose(s, row->GetTestChoice(), "Contains"));
      // Looking in one header needs its name as well as the text to find, so a second field
      // appears: "list" is searched for in "X-List".
      ASSERT_TRUE(Choose(s, row->GetTargetChoice(), "in header"));
      EXPECT_TRUE(row->GetHeaderField()->IsShown());
      ASSERT_TRUE(TypeInto(s, row->GetArgumentField(), "list"));
      ASSERT_TRUE(TypeInto(s, row->GetHeaderField(), "X-List"));
      Shot(s, "filter-rule-in-header", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   ZFDialogSettings *settings = desc.GetSettings();
   ASSERT_TRUE(settings);
   EXPECT_EQ(settings->GetTest(0), ORC_T_ContainsI);
   EXPECT_EQ(settings->GetTestTarget(0), ORC_W_HeaderLine);
   EXPECT_EQ(settings->GetHeaderName(0), "X-List");
   EXPECT_EQ(settings->GetTestArgument(0), "list");
   EXPECT_EQ(settings->GetAction(), OAC_T_CopyTo);
   settings->DecRef();
}

TEST_F(OneFilterDialog, TheSpamTestTakesItsParametersFromTheArgumentThenFromItsDetails)
{
   ZFilterDesc desc;
   desc.SetName("Spam");
   const bool ok = RunOneFilter(*ms_session, &desc, [&](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      OneCritControl *row = one->GetRow(0);
      // The button isn't merely hidden: it doesn't exist before the row is first switched to the
      // spam test, so code using it has to allow for null.
      EXPECT_FALSE(row->GetDetailsButton());
      // Typed while the row is still an ordinary text test. Switching to the spam test then turns
      // this text into its parameters, which is how "testspam" gets there without the details
      // being opened.
      ASSERT_TRUE(TypeInto(s, row->GetArgumentField(), "testspam"));
      ASSERT_TRUE(Choose(s, row->GetTestChoice(), "Seems to be spam"));
      ASSERT_TRUE(row->GetDetailsButton());
      EXPECT_TRUE(row->GetDetailsButton()->IsShown());
      EXPECT_FALSE(row->GetArgumentField()->IsShown());
      EXPECT_FALSE(row->GetTargetChoice()->IsShown());
      EXPECT_EQ(row->GetSpamParams(), "testspam");
      EXPECT_TRUE(one->GetProgramField()->GetValue().Contains("isspam(\"testspam\")"))
         << one->GetProgramField()->GetValue();
      Shot(s, "filter-rule-spam", dlg);

      // the details: the second filter ticked as well
      DialogScript select(s, "Zelmarin: Spam Filters Selection",
                          Ending([](AppSession& s2, wxDialog *sel) {
         auto *list = FindChildOf<wxCheckListBox>(sel);
         ASSERT_TRUE(list);
         EXPECT_EQ(list->GetString(0), "Test spam one");
         // Ticked because its name is in the row's parameters; the other filter isn't named there
         // and so starts clear.
         EXPECT_TRUE(list->IsChecked(0));
         const int other = list->FindString("Test spam two");
         ASSERT_NE(other, wxNOT_FOUND);
         EXPECT_FALSE(list->IsChecked(other));
         ASSERT_TRUE(ClickListItem(s2, list, other, 12));
         ASSERT_TRUE(s2.WaitUntil([&] { return list->IsChecked(other); }, 2000, true));
         ClickButton(s2, sel, wxID_OK);
      }));
      ASSERT_TRUE(PressButton(s, row->GetDetailsButton()));
      // The parameters change only after the selection is confirmed, so this wait also covers the
      // closing of that dialog.
      ASSERT_TRUE(s.WaitUntil([&] { return row->GetSpamParams() != "testspam"; }, 8000, true));
      EXPECT_TRUE(select.Ran());
      // The names are joined by a semicolon, and the same text goes into the isspam() call of the
      // program.
      EXPECT_EQ(row->GetSpamParams(), "testspam;otherspam");
      EXPECT_TRUE(one->GetProgramField()->GetValue().Contains("isspam(\"testspam;otherspam\")"))
         << one->GetProgramField()->GetValue();
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);

   // opened again, the parameters stay what they were
   const wxString stored = desc.GetProgram();
   // Here the parameters are read back from the stored rule; the unchanged program below shows
   // that opening and confirming it loses neither name.
   EXPECT_FALSE(RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      OneCritControl *row = OneFilterOf(dlg)->GetRow(0);
      EXPECT_EQ(row->GetTestChoice()->GetStringSelection(), "Seems to be spam");
      EXPECT_EQ(row->GetSpamParams(), "testspam;otherspam");
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_EQ(desc.GetProgram(), stored);
}

TEST_F(OneFilterDialog, TypingTheProgramSwitchesTheRowsOffForGood)
{
   ZFilterDesc desc;
   desc.SetName("Typed");
   // Two tests give two rows, so both More and Fewer are usable before the typing and their being
   // disabled afterwards is due to it. The settings are handed over to the description and not
   // released here.
   desc.SetSettings(SubjectSettings({ "a", "b" }, OAC_T_MoveTo, "Junk"));
   const wxString typed = "if(size()>1){delete();}";
   const bool ok = RunOneFilter(*ms_session, &desc, [&](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      ASSERT_EQ(one->GetRowCount(), 2u);
      EXPECT_TRUE(one->GetRow(1)->GetArgumentField()->IsEnabled());
      ASSERT_TRUE(TypeInto(s, one->GetProgramField(), typed));
      EXPECT_FALSE(one->IsSimple());
      // The rows stay visible with their contents but can't be edited, because the typed text may
      // say things that rows can't express.
      for ( size_t n = 0; n < one->GetRowCount(); n++ )
      {
         OneCritControl *row = one->GetRow(n);
         EXPECT_FALSE(row->GetTestChoice()->IsEnabled()) << n;
         EXPECT_FALSE(row->GetArgumentField()->IsEnabled()) << n;
         EXPECT_FALSE(row->GetNotCheck()->IsEnabled()) << n;
         EXPECT_FALSE(row->GetTargetChoice()->IsEnabled()) << n;
      }
      EXPECT_FALSE(one->GetRow(1)->GetLogicalChoice()->IsEnabled());
      EXPECT_FALSE(one->GetActionRow()->GetActionChoice()->IsEnabled());
      EXPECT_FALSE(one->GetActionRow()->GetArgumentField()->IsEnabled());
      EXPECT_FALSE(one->GetActionRow()->GetFolderButton()->IsEnabled());
      EXPECT_FALSE(one->GetMoreButton()->IsEnabled());
      EXPECT_FALSE(one->GetFewerButton()->IsEnabled());
      // nothing brings them back
      ASSERT_TRUE(TypeInto(s, one->GetProgramField(), typed + " "));
      EXPECT_FALSE(one->GetMoreButton()->IsEnabled());
      EXPECT_FALSE(one->GetRow(0)->GetTestChoice()->IsEnabled());
      Shot(s, "filter-rule-typed", dlg);
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ok);
   EXPECT_FALSE(desc.IsSimple());
   EXPECT_EQ(desc.GetProgram(), typed + " ");
}

TEST_F(OneFilterDialog, AProgramOnlyRuleShowsNoRowsAndStaysAsItWas)
{
   ZFilterDesc desc;
   desc.SetName("Hand");
   // There are no settings behind this rule, only text, so the dialog has nothing to fill rows
   // from. Unlike in the test above, the rows are missing from the start and the controls around
   // them are hidden, not disabled.
   desc.SetProgram("if(size()>1){delete();}");
   EXPECT_FALSE(RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      EXPECT_EQ(one->GetRowCount(), 0u);
      ASSERT_TRUE(one->GetProgramOnlyLabel());
      EXPECT_EQ(one->GetProgramOnlyLabel()->GetLabel(),
                "This filter rule can only be edited directly.");
      EXPECT_TRUE(one->GetProgramOnlyLabel()->IsShown());
      EXPECT_FALSE(one->GetMoreButton()->IsShown());
      EXPECT_FALSE(one->GetActionRow()->GetActionChoice()->IsShown());
      EXPECT_EQ(one->GetNameField()->GetValue(), "Hand");
      EXPECT_EQ(one->GetProgramField()->GetValue(), "if(size()>1){delete();}");
      Shot(s, "filter-rule-program-only", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   // Confirming must not turn the text into settings, nor change it.
   EXPECT_FALSE(desc.IsSimple());
   EXPECT_EQ(desc.GetProgram(), "if(size()>1){delete();}");
}

TEST_F(OneFilterDialog, ARuleTooLargeForTheRowsIsStoredUntouchedByOk)
{
   std::vector<wxString> words;
   // Seventeen tests, "w0" to "w16", are one more than the sixteen rows the dialog allows, so it
   // falls back to showing the program only.
   for ( int n = 0; n < 17; n++ )
      words.push_back(wxString::Format("w%d", n));
   ASSERT_TRUE(StoreRule("Big", SubjectSettings(words, OAC_T_MoveTo, "Junk")));
   const std::string path = ms_session->Config().Path();
   const std::string before = GroupText(path, "Filters/Big");
   ASSERT_FALSE(before.empty());

   // EditFilter loads the stored rule and opens the dialog by itself, so the script is set up
   // directly here instead of through RunOneFilter.
   DialogScript run(*ms_session, ONE_FILTER, Ending([](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      EXPECT_EQ(one->GetRowCount(), 0u);
      EXPECT_TRUE(one->GetProgramOnlyLabel());
      // "w16" is the last of the words: the program text shown is complete and not cut off at the
      // row limit.
      EXPECT_TRUE(one->GetProgramField()->GetValue().Contains("\"w16\""));
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_FALSE(EditFilter("Big", ms_session->MainFrame()));
   EXPECT_TRUE(run.Ran());
   // The rule is still stored just as StoreRule wrote it; OK must not replace it with the program
   // text that was displayed.
   EXPECT_EQ(GroupText(path, "Filters/Big"), before);
}

TEST_F(OneFilterDialog, ANameThatCantBeARuleKeepsTheDialogOpen)
{
   ZFilterDesc desc;
   const bool ok = RunOneFilter(*ms_session, &desc, [](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      ASSERT_TRUE(TypeInto(s, one->GetNameField(), "a/b"));
      ClickButton(s, dlg, wxID_OK);
      // OK is enabled because the name isn't empty; the name itself is checked only on the press,
      // and a refusal leaves the dialog running so that it can be corrected.
      EXPECT_TRUE(dlg->IsModal());
      ASSERT_TRUE(TypeInto(s, one->GetNameField(), "a-b"));
      ClickButton(s, dlg, wxID_OK);
      EXPECT_TRUE(s.WaitUntil([&] { return !dlg->IsModal(); }, 2000, true));
   });
   EXPECT_TRUE(ok);
   // The corrected name replaced the refused one, and nothing of "a/b" reached the description.
   EXPECT_EQ(desc.GetName(), "a-b");
   EXPECT_TRUE(ms_session->LoggedAt(wxLOG_Error, "can't be the name of a filter"))
      << ms_session->AllLogged();
}
