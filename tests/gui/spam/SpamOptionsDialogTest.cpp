// The spam filters' options dialog as a person uses it: a page per filter with
// options in the order they are asked, the "Use" switch following the page
// shown, and OK writing only the switch that was changed; the filter choice of
// an "isspam" test in the real reorderable list.
#include "../options/OptionsTestUtil.h"

#include "SpamFilter.h"
#include "ZModule.h"
#include "gui/options/SpamOptionsDialog.h"
#include "gui/app/wxZApp.h"

#include <wx/checklst.h>

using namespace zmtest;

namespace
{

// Registers three made-up spam filters as modules and drives the real dialogs over them with
// simulated clicks. A DialogScript is set up first, then SpamFilter::Configure or EditParameters
// opens the dialog, the script works in it and closes it, and the test checks the return value and
// what was stored. The filters' priorities, 10, 30 and 100, decide the order of pages and rows,
// lowest first. Only one filter is switched off in the configuration, so both states of the "Use"
// box can be seen.
const char *const SPAM_OPTIONS = "Zelmarin: Spam filters options";

// Runs parallel to gs_headerDefaults: entry n there belongs to field n here, and a single count is
// passed for both arrays, so they must grow together.
const OptionField gs_headerFields[] =
{
   { "Check for &8 bit subjects", Field_Bool, -1 },
   { "&Score limit", Field_Number, -1 },
};
const ConfigValueDefault gs_headerDefaults[] =
{
   ConfigValueDefault("SpamTestSubj8bit", 1L),
   ConfigValueDefault("SpamTestLimit", 5L),
};

const OptionField gs_dspamFields[] =
{
   { "&Train on every message", Field_Bool, -1 },
};
const ConfigValueDefault gs_dspamDefaults[] =
{
   ConfigValueDefault("SpamTestTrainAll", 0L),
};

// A filter that finds nothing to be spam and exists for its name, priority and options. It keeps
// the pointers it is given without copying, so strings and arrays must live as long as the filter
// does; here they are literals and constants of the file.
class PagedSpamFilter : public SpamFilter
{
public:
   PagedSpamFilter(const char *name, const char *longName, int priority, const char *icon,
                   const OptionField *fields, const ConfigValueDefault *defaults,
                   size_t count)
      : m_name(name), m_longName(longName), m_priority(priority), m_icon(icon),
        m_fields(fields), m_defaults(defaults), m_count(count) { }

   void DoReclassify(Profile *, const Message&, bool) override { }
   void DoTrain(Profile *, const Message&, bool) override { }
   int DoCheckIfSpam(Profile *, const Message&, const wxString&, wxString *) override
      { return 0; }
   const char *GetOptionPageIconName() const override { return m_icon; }
   SpamOptionsPage *CreateOptionPage(wxBookCtrlBase *book, Profile *profile) const override
   {
      // Without fields there is no page, which is how "plain" stays out of the options dialog
      // while still being listed among the filters.
      if ( !m_fields )
         return nullptr;
      return new SpamOptionsPage(book, m_longName, profile, m_fields, m_defaults, m_count);
   }
   wxString GetLongName() const override { return m_longName; }
   const char *GetName() const override { return m_name; }
   int GetPriority() const override { return m_priority; }

private:
   const char *m_name, *m_longName;
   int m_priority;
   const char *m_icon;
   const OptionField *m_fields;
   const ConfigValueDefault *m_defaults;
   size_t m_count;
};

// N: 0 dspam, 1 headers, 2 a filter without options
template <int N>
class PagedSpamModule : public SpamFilterFactory
{
public:
   // Make has no argument telling which filter is wanted, so the number is a template parameter:
   // each instantiation has its own Make to register.
   explicit PagedSpamModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   wxString GetName() const override { return wxString::Format("TestPagedSpam%d", N); }
   wxString GetInterface() const override { return "SpamFilter"; }
   wxString GetDescription() const override { return "test"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { *major = 0; *minor = 68; *release = 0; }

   SpamFilter *Create() const override
   {
      // N is fixed at compile time; 2 matches no case and gets to the return after the switch.
      switch ( N )
      {
         case 0:
            return new PagedSpamFilter("dspam", "DSPAM", 100, "dspam", gs_dspamFields,
                                       gs_dspamDefaults, WXSIZEOF(gs_dspamFields));
         case 1:
            return new PagedSpamFilter("headers", "Heuristic headers test", 30, "spam",
                                       gs_headerFields, gs_headerDefaults,
                                       WXSIZEOF(gs_headerFields));
      }
      return new PagedSpamFilter("plain", "Plain", 10, nullptr, nullptr, nullptr, 0);
   }

   static ZModule *Make(int, int, int, ZInterface *zif, int *)
      { return new PagedSpamModule(zif); }
};

using Entries = std::map<std::string, std::string>;

class SpamOptionsDialogTest : public ::testing::Test
{
protected:
   // Runs once for the whole suite, as the registrations are not tied to a session. The priorities
   // come in the order 100, 10, 30, which differs from the sorted order read forwards or
   // backwards, so the order the tests expect can't arise from registration alone.
   static void SetUpTestSuite()
   {
      // listed before they are asked for: the list is ordered by priority
      ZModule_Register("TestPagedSpam0", "SpamFilter", "test", "1.00",
                       &PagedSpamModule<0>::Make);
      ZModule_Register("TestPagedSpam2", "SpamFilter", "test", "1.00",
                       &PagedSpamModule<2>::Make);
      ZModule_Register("TestPagedSpam1", "SpamFilter", "test", "1.00",
                       &PagedSpamModule<1>::Make);
   }

   void SetUp() override
   {
      // Configuration is written before the program starts. "headers" gets no such entry, and the
      // tests rely on a filter without one being in use.
      session.Config().SetGlobal("UseSpamFilter_dspam", 0L);
      // the program's own filters stay out of the way of the test's
      session.Config().SetGlobal("ModulesIgnore",
                                 "DspamFilter:HeadersFilter:ServerSideFilter");
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      // its timer needs the running program
      guard.reset(new Watchdog(60000));
      SpamFilter::UnloadAll();
   }

   void TearDown() override
   {
      // The watchdog goes first, while the program its timer depends on is still there; the
      // filters are unloaded before the session ends too.
      guard.reset();
      SpamFilter::UnloadAll();
   }

   // Reads the entries from the configuration file itself, so the tests compare what was really
   // written and not what the dialog holds.
   Entries Profiles() { return GroupEntries(session.Config().Path(), "/Profiles"); }

   // Configure with the script run inside the dialog
   bool Configure(const DialogScript::Script& script, bool *ran)
   {
      // Must exist before the call to SpamFilter::Configure, which comes back only when the dialog
      // has been closed.
      DialogScript run(session, SPAM_OPTIONS, Ending(script));
      Profile *profile = session.App().GetProfile();
      const bool ok = SpamFilter::Configure(profile, session.MainFrame());
      *ran = run.Ran();
      return ok;
   }

   AppSession session;
   std::unique_ptr<Watchdog> guard;
};

} // anonymous namespace

TEST_F(SpamOptionsDialogTest, TheSwitchFollowsThePageAndOkWritesOnlyTheChangedOne)
{
   const Entries before = Profiles();
   bool ran = false;
   EXPECT_TRUE(Configure([&](AppSession& s, wxDialog *dlg) {
      // An ASSERT that fails in here leaves the script alone, not the test, so the checks after
      // Configure still run.
      auto *spam = dynamic_cast<SpamOptionsDialog *>(dlg);
      ASSERT_TRUE(spam);
      wxBookCtrlBase *book = BookOf(dlg);
      ASSERT_TRUE(book);
      // in the order they are asked; the filter without options has no page
      ASSERT_EQ(book->GetPageCount(), 2u);
      EXPECT_EQ(book->GetPageText(0), "Heuristic headers test");
      EXPECT_EQ(book->GetPageText(1), "DSPAM");
      EXPECT_EQ(spam->GetFilterName(0), "headers");
      EXPECT_EQ(spam->GetFilterName(1), "dspam");

      wxCheckBox *use = spam->GetUseCheckBox();
      ASSERT_TRUE(use);
      EXPECT_EQ(use->GetLabel(), "&Use the selected filter");

      ASSERT_TRUE(ShowPageByClick(s, book, 0));
      // The click changes the page and the box follows, so the value is awaited and not read
      // straight away.
      EXPECT_TRUE(s.WaitUntil([&] { return use->GetValue(); }, 2000, true));
      wxOptionsPage *headers = PageOf(dlg, 0);
      ASSERT_TRUE(headers && headers->HasControls());
      EXPECT_EQ(ShownLabel(headers->GetControl(0), Field_Bool), "Check for &8 bit subjects");
      // Nothing is configured for this option, so the tick comes from the 1 in gs_headerDefaults.
      EXPECT_TRUE(dynamic_cast<wxCheckBox *>(headers->GetControl(0))->GetValue());
      Shot(s, "spam-options-headers", dlg);

      // dspam is switched off in the configuration
      ASSERT_TRUE(ShowPageByClick(s, book, 1));
      EXPECT_TRUE(s.WaitUntil([&] { return !use->GetValue(); }, 2000, true));
      ASSERT_TRUE(ClickIn(s, use));
      ASSERT_TRUE(s.WaitUntil([&] { return use->GetValue(); }, 2000, true));
      // The dialog counts the switch as a change even though no field on a page was touched.
      EXPECT_TRUE(spam->HasChanges());
      Shot(s, "spam-options-dspam-used", dlg);

      // back and forth: each page keeps its own switch
      ASSERT_TRUE(ShowPageByClick(s, book, 0));
      EXPECT_TRUE(use->GetValue());
      ASSERT_TRUE(ShowPageByClick(s, book, 1));
      // The configuration still says 0 at this point; the tick shows that the dialog remembers the
      // pending choice per page.
      EXPECT_TRUE(use->GetValue());

      ClickButton(s, dlg, wxID_OK);
   }, &ran));
   EXPECT_TRUE(ran);

   Entries changed;
   // Collects entries that are new or have another value than before. Only the dspam switch may
   // turn up: "headers" was shown and left on, and neither its switch nor the options' default
   // values may be written.
   for ( const auto& e : Profiles() )
   {
      auto it = before.find(e.first);
      if ( it == before.end() || it->second != e.second )
         changed.insert(e);
   }
   EXPECT_EQ(changed, (Entries{ { "UseSpamFilter_dspam", "1" } }));
   EXPECT_TRUE(IsSpamFilterEnabled(session.App().GetProfile(), "dspam"));
}

TEST_F(SpamOptionsDialogTest, CancelWritesNothing)
{
   const Entries before = Profiles();
   bool ran = false;
   EXPECT_FALSE(Configure([&](AppSession& s, wxDialog *dlg) {
      auto *spam = dynamic_cast<SpamOptionsDialog *>(dlg);
      ASSERT_TRUE(spam);
      wxCheckBox *use = spam->GetUseCheckBox();
      ASSERT_TRUE(ShowPageByClick(s, BookOf(dlg), 0));
      ASSERT_TRUE(s.WaitUntil([&] { return use->GetValue(); }, 2000, true));
      // Switches "headers" off, so there is a pending change for Cancel to throw away.
      ASSERT_TRUE(ClickIn(s, use));
      ASSERT_TRUE(s.WaitUntil([&] { return !use->GetValue(); }, 2000, true));
      ClickButton(s, dlg, wxID_CANCEL);
   }, &ran));
   EXPECT_TRUE(ran);
   // Comparing the whole group also catches entries that were added or removed.
   EXPECT_EQ(Profiles(), before);
   EXPECT_TRUE(IsSpamFilterEnabled(session.App().GetProfile(), "headers"));
}

TEST_F(SpamOptionsDialogTest, TheFiltersOfATestAreChosenInTheReorderableList)
{
   wxString params = "headers";
   // The script is set up directly, since this dialog has another title and is opened by
   // EditParameters.
   DialogScript run(session, "Zelmarin: Spam Filters Selection", Ending([&](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxCheckListBox>(dlg);
      ASSERT_TRUE(list);
      // the named filter first and marked, then the others in the order asked
      ASSERT_EQ(list->GetCount(), 3u);
      EXPECT_EQ(list->GetString(0), "Heuristic headers test");
      EXPECT_TRUE(list->IsChecked(0));
      EXPECT_EQ(list->GetString(1), "Plain");
      EXPECT_FALSE(list->IsChecked(1));
      EXPECT_EQ(list->GetString(2), "DSPAM");
      EXPECT_FALSE(list->IsChecked(2));

      // mark DSPAM with a click on its box, at the left of its row, once the
      // list has been given its size and shows that row (late on a busy machine)
      int y = 0;
      // Finds the first y at which the list reports row 2 and leaves it in the outer variable for
      // the click. Row 2 must still be hit 4 pixels further down, so the click lands inside the
      // row and not on its edge: a row starting at 40 is clicked at 44. A list without a height
      // yet makes the loop end at once, and WaitUntil tries again.
      const auto findRow = [&] {
         for ( y = 0; y < list->GetClientSize().y; y++ )
            if ( list->HitTest(wxPoint(12, y)) == 2 )
               return list->HitTest(wxPoint(12, y + 4)) == 2;
         return false;
      };
      ASSERT_TRUE(s.WaitUntil(findRow, 5000, true));
      wxUIActionSimulator sim;
      sim.MouseMove(list->ClientToScreen(wxPoint(12, y + 4)));
      // Lets the list see the pointer arrive before the button is pressed.
      s.RunFor(50, true);
      sim.MouseClick();
      ASSERT_TRUE(s.WaitUntil([&] { return list->IsChecked(2); }, 2000, true));
      // The click must have marked its own row and left the others as they were.
      EXPECT_TRUE(list->IsChecked(0));
      EXPECT_FALSE(list->IsChecked(1));
      Shot(s, "spam-filters-selection", dlg);
      ClickButton(s, dlg, wxID_OK);
   }));
   EXPECT_TRUE(SpamFilter::EditParameters(session.MainFrame(), &params));
   EXPECT_TRUE(run.Ran());
   // The string is changed in place: the short names of the marked filters in list order, joined
   // by semicolons. "plain" was not marked and is left out.
   EXPECT_EQ(params, "headers;dspam");
}
