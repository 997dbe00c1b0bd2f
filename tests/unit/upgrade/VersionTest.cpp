// Which upgrade steps a stored version runs, what is reported, and what the
// start-up check stamps afterwards.
#include "UpgradeTestUtil.h"

#include "Upgrade.h"

using namespace upgradetest;

namespace
{

// The three texts are compared in full with what is logged, so a change of wording in the program
// has to be repeated here.
const char *const REFUSED = "The previously installed version of Zelmarin (%s) was "
                            "probably newer than this one. Cannot upgrade.";
const char *const UPGRADED = "Configuration information and program files were "
                             "successfully upgraded from the version '%s'.";
const char *const NOT_UPGRADED =
   "Configuration information and program files could not be upgraded from version "
   "'%s', some settings might be lost.\n\nIt is recommended that you uninstall and "
   "reinstall the program before using it.";

std::string With(const char *format, const std::string& version)
{
   // A plain replacement and not a formatted print, so nothing in the version itself is taken for
   // a placeholder.
   wxString text = format;
   text.Replace("%s", version);
   return text.ToStdString();
}

// The steps expected when the upgrade enters at the given one: From(8) is 8, 9, 10. The 10 is the
// last step there is, so it has to grow when a step is added.
std::vector<int> From(int first)
{
   std::vector<int> steps;
   for ( int n = first; n <= 10; n++ )
      steps.push_back(n);
   return steps;
}

// The trace is the sign that the upgrade got as far as the wizard, which does not run here.
bool WizardRan(const zmtest::LogCapture& log)
{
   return log.ContainsAt(wxLOG_Trace, "The installation wizard is not available.");
}

} // anonymous namespace

// A stored version picks the step at which the upgrade enters, and all later ones follow: "0.64"
// enters at 7 and runs 7, 8, 9 and 10. Versions that share a number share the entry point.
TEST_F(UpgradeTest, VersionTable)
{
   struct Case
   {
      const char *stored;
      int first;      // 0: none
   };
   const Case cases[] =
   {
      { "0.01", 1 },
      { "0.02", 2 }, { "0.10", 2 },
      { "0.20", 3 },
      { "0.21", 4 }, { "0.22", 4 }, { "0.23", 4 }, { "0.50", 4 }, { "0.50.0", 4 },
      { "0.60", 5 },
      { "0.61", 6 }, { "0.62", 6 }, { "0.63", 6 },
      { "0.64", 7 },
      { "0.64.1", 8 }, { "0.64.1a", 8 }, { "0.64.2", 8 },
      { "0.65", 9 },
      { "0.66", 10 }, { "0.67", 10 }, { "0.67.1", 10 }, { "0.67.2", 10 },
      { "0.68", 0 }, { "0.68a", 0 }, { "0.68.0a", 0 },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.stored);
      // A fresh configuration for each version, so that no case sees what the steps of the one
      // before have changed. The version is not in the file but passed to Upgrade().
      Open("[Profiles]\n");
      m_log.Clear();

      EXPECT_TRUE(Upgrade(c.stored));

      // The 0 of the table must be turned into an empty list here, because From(0) would count
      // from 0.
      EXPECT_EQ(StepsRun(), c.first ? From(c.first) : std::vector<int>()) << m_log.All();
      EXPECT_FALSE(WizardRan(m_log));
      // A version that needs no step succeeds silently, without the report of a successful
      // upgrade.
      if ( c.first )
         EXPECT_EQ(Logged(), Texts{ With(UPGRADED, c.stored) });
      else
         EXPECT_EQ(Logged(), Texts{});
   }
}

// An empty version means a new installation and not an old one, so none of the steps run and
// nothing is reported.
TEST_F(UpgradeTest, EmptyVersionRunsTheWizardOnly)
{
   Open("[Profiles]\n");
   EXPECT_TRUE(Upgrade(""));
   EXPECT_TRUE(WizardRan(m_log));
   EXPECT_EQ(StepsRun(), std::vector<int>());
   EXPECT_EQ(Logged(), Texts{});
}

TEST_F(UpgradeTest, NewerVersionIsRefusedAndNotStamped)
{
   // The match is by known version and not by order: "0.30" is refused although it is lower than
   // "0.50", and "0.68b" although "0.68a" is accepted.
   for ( const char *stored : { "0.30", "0.69", "1.0", "0.68.1", "0.68b" } )
   {
      SCOPED_TRACE(stored);
      Open(std::string("[Profiles]\nFirstRun=0\nVersion=") + stored + "\n");

      // First the version is passed directly; further down CheckConfiguration() has to find the
      // same one in the file and come to the same answer.
      EXPECT_FALSE(Upgrade(stored));
      EXPECT_EQ(Logged(), Texts{ With(REFUSED, stored) });

      // Without this the message of the direct call would still be there and the next comparison
      // would see two.
      m_log.Clear();
      EXPECT_FALSE(CheckConfiguration());
      EXPECT_EQ(Logged(), Texts{ With(REFUSED, stored) });
      EXPECT_EQ(StepsRun(), std::vector<int>());
      // The old version stays in the file, so the next start is refused as well.
      EXPECT_EQ(Text("Version"), stored);
      // nothing of the later checks happened
      EXPECT_FALSE(m_root->HasGroup("New Mail"));
   }

   // the text as the user will read it
   EXPECT_EQ(With(REFUSED, "0.69"), "The previously installed version of Zelmarin (0.69) "
                                    "was probably newer than this one. Cannot upgrade.");
}

// The stamp is compared as it is written: "0.68" needs no step according to the table above, yet
// it is not the current "0.68.0", so Upgrade() runs and the version is rewritten. A missing
// version and an empty one both lead to the wizard.
TEST_F(UpgradeTest, CheckStampsTheVersionOnlyWhenItIsNotCurrent)
{
   struct Case
   {
      const char *profile;
      bool upgraded;     // Upgrade ran
      bool wizard;
   };
   const Case cases[] =
   {
      { "FirstRun=0\nVersion=0.68.0\n", false, false },
      { "FirstRun=0\nVersion=0.68\n", true, false },
      { "FirstRun=0\n", true, true },
      { "FirstRun=0\nVersion=\n", true, true },
      { "FirstRun=0\nVersion=0.67.2\n", true, false },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.profile);
      Open(std::string("[Profiles]\n") + c.profile);

      EXPECT_TRUE(CheckConfiguration()) << m_log.All();

      EXPECT_EQ(Text("Version"), ZM_CONFIG_VERSION);
      // The splash screen is closed once when Upgrade() runs and not otherwise, which shows
      // whether it was called even when there were no steps.
      EXPECT_EQ(SplashCloses(), c.upgraded ? 1 : 0);
      EXPECT_EQ(WizardRan(m_log), c.wizard);
      // the standard folders are there whatever the version was
      EXPECT_TRUE(m_root->HasGroup("New Mail"));
   }
}

TEST_F(UpgradeTest, FailingStepLeavesTheLaterOnesToRunAndTheVersionIsStamped)
{
   // step 4 cannot move the reply template of "Box": its target is taken;
   // step 5 positions "Trash", step 7 marks "Box" as monitored
   Open("[Profiles]\nFirstRun=0\nVersion=0.50\n"
        "[Profiles/Box]\nType=513\nProfileType=1\n"
        "[Profiles/Box/Template]\nReply=Dear %s\n"
        "[Profiles/Templates/Reply]\nBox=taken\n"
        "[Profiles/Trash]\nType=1\nProfileType=1\n");

   EXPECT_TRUE(CheckConfiguration());

   // Version 0.50 enters at step 4, the one that fails, and the list still goes on to 10.
   EXPECT_EQ(StepsRun(), From(4));
   const Texts logged = Logged();
   // The clash must be the first message and the overall failure the last. With fewer than two
   // messages they could not be told apart.
   ASSERT_GE(logged.size(), 2u);
   EXPECT_EQ(logged[0], "A profile entry 'Templates/Reply/Box' already exists, impossible "
                        "to upgrade the existing template in 'Box/Template/Reply'");
   EXPECT_EQ(logged.back(), With(NOT_UPGRADED, "0.50"));
   // no information box after the clash
   EXPECT_TRUE(m_ui.Calls().empty());

   // The version is stamped in spite of the failure, so the next start does not try the steps
   // again.
   EXPECT_EQ(Text("Version"), ZM_CONFIG_VERSION);
   EXPECT_EQ(Number("Trash/Index"), 3);
   // The stored 513 is 0x201. The step adds the bit 0x400000 and leaves the others as they were.
   EXPECT_EQ(Number("Box/Type"), 0x400201);
   // the template that could not move became an entry of its folder
   EXPECT_EQ(Text("Box/Template_Reply"), "Dear %s");
}
