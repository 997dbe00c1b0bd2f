// The tip of the day over a data directory of the test's own: which file it
// reads, and what it writes back.
#include "CommonWinTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <fstream>

using namespace zmtest;

namespace
{

// Runs the tip dialog against a scratch data directory and checks which file supplies the tip and
// what is written back. The suite creates the directory and its Tips.txt once and points the
// session's GlobalDir at it; SetUp resets the two profile entries before each test. Show plays one
// whole round of the dialog and returns the text it displayed, while LastTip carries the position
// from one round to the next. A test that changes the files has to put them back, since the
// directory is shared.
const char *const TIPS = "Tip of the Day";

class Tip : public CommonWinSuite
{
protected:
   static void SetUpTestSuite()
   {
      ms_data = new ScratchDir("tipsdata");
      wxFileName::Mkdir(ms_data->File("doc"), 0700, wxPATH_MKDIR_FULL);
      std::ofstream(ms_data->File("doc/Tips.txt")) << "plain one\nplain two\nplain three\n";
      // The directory is filled before the session starts, and GlobalDir is set through the
      // callback given to that start.
      StartSession([](AppSession& s) { s.Config().SetGlobal("GlobalDir", ms_data->Path()); });
   }
   static void TearDownTestSuite()
   {
      // The session is ended before the directory it reads from is deleted.
      CommonWinSuite::TearDownTestSuite();
      delete ms_data;
      ms_data = nullptr;
   }

   void SetUp() override
   {
      Config()->DeleteEntry("/Profiles/ShowTips");
      Config()->Write("/Profiles/LastTip", 0L);
   }

   // shows the tip, unticking its box first when asked; the tip shown
   wxString Show(bool untick)
   {
      wxString shown;
      DialogScript script(Session(), TIPS, [&](AppSession& s, wxDialog *dlg) {
         if ( auto *text = FindChildOf<wxTextCtrl>(dlg) )
            shown = text->GetValue();
         auto *check = FindChildOf<wxCheckBox>(dlg);
         ASSERT_TRUE(check);
         EXPECT_TRUE(check->GetValue());
         if ( untick )
         {
            ClickIn(s, check);
            EXPECT_FALSE(check->GetValue());
         }
         Shot(s, untick ? "tip-unticked" : "tip-shown", dlg);
         // Escape closes the dialog and so lets ShowTip below return.
         KeyInto(s, check, WXK_ESCAPE);
      });
      ShowTip(Session().MainFrame());
      EXPECT_TRUE(script.Ran());
      return shown;
   }

   static inline ScratchDir *ms_data = nullptr;
};

} // anonymous namespace

TEST_F(Tip, UntickingWritesShowTipsAndTheNextTipIsAlwaysWritten)
{
   EXPECT_EQ(ZDialog_TipsFile(), wxString::FromUTF8(ms_data->File("doc/Tips.txt")));
   EXPECT_EQ(Show(true), "plain one");
   // The default of -1 tells a stored 0 from a missing entry.
   EXPECT_EQ(Config()->Read("/Profiles/ShowTips", -1L), 0);
   EXPECT_EQ(Config()->Read("/Profiles/LastTip", -1L), 1);

   // closed unchanged: nothing written to ShowTips, the next tip still is
   Config()->DeleteEntry("/Profiles/ShowTips");
   EXPECT_EQ(Show(false), "plain two");
   EXPECT_FALSE(Config()->HasEntry("/Profiles/ShowTips"));
   EXPECT_EQ(Config()->Read("/Profiles/LastTip", -1L), 2);
}

TEST_F(Tip, ALocaleReadsItsOwnFileOrFallsBackToThePlainOne)
{
   // The locale is current as long as this object lives, and its destructor brings back the
   // previous one.
   wxLocale locale;
   locale.Init("Test", "tt_TT", "C", false);
   ASSERT_EQ(wxGetLocale(), &locale);
   const std::string name(locale.GetName().utf8_str());
   ASSERT_FALSE(name.empty());
   const std::string own = ms_data->File("doc/Tips_" + name + ".txt");
   std::ofstream(own) << "local one\nlocal two\n";
   EXPECT_EQ(ZDialog_TipsFile(), wxString::FromUTF8(own));
   EXPECT_EQ(Show(false), "local one");

   wxRemoveFile(wxString::FromUTF8(own));
   EXPECT_EQ(ZDialog_TipsFile(), wxString::FromUTF8(ms_data->File("doc/Tips.txt")));
   // The round above moved LastTip on, so it is set back to get the first line again.
   Config()->Write("/Profiles/LastTip", 0L);
   EXPECT_EQ(Show(false), "plain one");
}

TEST_F(Tip, NoTipsFileShowsNothing)
{
   ScratchDir keep("tipsaway");
   wxRenameFile(wxString::FromUTF8(ms_data->File("doc/Tips.txt")),
                wxString::FromUTF8(keep.File("Tips.txt")));
   Watchdog watchdog(3000);
   ShowTip(Session().MainFrame());
   EXPECT_EQ(watchdog.Ended(), 0);
   EXPECT_EQ(Config()->Read("/Profiles/LastTip", -1L), 0);
   // The file is moved back for the tests that may follow in this suite.
   wxRenameFile(wxString::FromUTF8(keep.File("Tips.txt")),
                wxString::FromUTF8(ms_data->File("doc/Tips.txt")));
}
