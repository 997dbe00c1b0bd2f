// How new mail is announced: the text, the command, the sound, and when
// nothing is announced at all.
#include "NewMailTestUtil.h"

#include "mail/MailFolderCmn.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

using namespace nmtest;

namespace
{

// Opens INBOX on twelve messages and keeps their UIDs. A test then reports the first few of them
// as new by calling the reporting code directly, so no mail has to arrive and the number is free
// to choose.
class NotifyTest : public NewMailTest
{
protected:
   void SetUp() override
   {
      NewMailTest::SetUp();
      // A failed assertion in the base SetUp returns only from that function, so this one has to
      // look for it before it uses the folder.
      if ( HasFatalFailure() )
         return;
      // three messages with the awkward senders and subjects, then nine plain ones
      Deliver("incoming", zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) +
                                        "/newmail/senders.mbox") + "\n");
      // Numbered from 4 to follow the three messages of the data file, and marked old so that
      // opening the folder does not take them for new mail.
      Deliver("incoming", Messages(9, true, 4));
      m_mf.Attach(OpenInbox());
      ASSERT_TRUE(m_mf);
      m_uids = AllUIds(m_mf.Get());
      ASSERT_EQ(m_uids.size(), 12u);
   }

   void TearDown() override
   {
      // The folder reference has to go before the base class cleans up the folders and destroys
      // the configuration.
      m_mf.Attach(nullptr);
      NewMailTest::TearDown();
   }

   // At most twelve may be asked for, as the range is not checked against the size of the array.
   UIdArray First(size_t n) const { return UIdArray(m_uids.begin(), m_uids.begin() + n); }

   // the one text announced by reporting these messages of the open folder
   wxString Report(const UIdArray *uids, MsgnoType count, bool withFolder,
                   zmtest::LogCapture *log)
   {
      // With a null array the count is what gets announced, and without the folder there is
      // nothing to list senders from. The caller creates the log capture beforehand so that it can
      // also look at the other records of the same report.
      MailFolderCmn::ReportNewMail(Inbox(), uids, count, withFolder ? m_mf.Get() : nullptr);
      const auto texts = Announcements(*log);
      EXPECT_EQ(texts.size(), 1u) << log->All();
      return texts.empty() ? wxString() : texts[0];
   }

   // Polls every 50 ms up to 400 times, about 20 seconds at worst, and returns as soon as the file
   // exists. The last look decides the result.
   static bool WaitForFile(const std::string& path)
   {
      // the command runs on its own; give a loaded machine time
      for ( int i = 0; i < 400 && !wxFileExists(path); i++ )
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return wxFileExists(path);
   }

   MailFolder_obj m_mf;
   UIdArray m_uids;
};

// The text for the first three messages: a full sender, one without a subject and one without a
// sender. The percent signs in the last subject must come out unchanged, which they would not if
// the text were used as a format string.
const char THREE_LINES[] =
   "You have received 3 new messages in the folder 'INBOX':"
   "\n\tFrom: Ann Example <ann@example.org> about 'lunch'"
   "\n\tFrom: bob@example.org without subject"
   "\n\tFrom: unknown sender about '50% off %s'";

} // anonymous namespace

TEST_F(NotifyTest, ThreeMessagesAreListed)
{
   zmtest::LogCapture log;
   const UIdArray uids = First(3);
   // The count passed is 0 and the text still says 3: when there is an array, its size is the
   // number announced.
   EXPECT_EQ(Report(&uids, 0, true, &log), THREE_LINES);
}

TEST_F(NotifyTest, ThresholdDecidesBetweenListAndShortText)
{
   // Messages are listed while their number is below the threshold: with 10, nine messages give
   // nine lines and ten give the short text. The two special values and the missing folder have
   // rows of their own.
   struct
   {
      size_t uids;
      long threshold;
      bool withFolder;
      int lines;   // -1: the short text
   } cases[] =
   {
      { 3, 10, true, 3 },
      { 9, 10, true, 9 },
      { 10, 10, true, -1 },
      { 11, 10, true, -1 },
      { 1, 0, true, -1 },       // 0: never
      { 12, -1, true, 12 },     // -1: always
      { 3, -1, false, -1 },     // nothing to read the messages from
      { 1, 2, true, 1 },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << c.uids << " messages, threshold " << c.threshold);
      Set("INBOX", "ShowNewMailInfo", c.threshold);
      zmtest::LogCapture log;
      const UIdArray uids = First(c.uids);
      const wxString text = Report(&uids, 0, c.withFolder, &log);

      const wxString head = wxString::Format(
         c.uids == 1 ? "You have received %lu new message in the folder 'INBOX'"
                     : "You have received %lu new messages in the folder 'INBOX'",
         (unsigned long)c.uids);
      if ( c.lines < 0 )
      {
         EXPECT_EQ(text, head + ".");
         continue;
      }
      EXPECT_TRUE(text.StartsWith(head + ":\n\tFrom: ")) << text;
      // Each listed message begins with one line break and the heading has none, so the number of
      // breaks is the number of messages listed.
      EXPECT_EQ(int(text.Freq('\n')), c.lines) << text;
      EXPECT_FALSE(text.EndsWith(".")) << text;
   }
}

TEST_F(NotifyTest, CountWithoutMessagesIsTheShortText)
{
   // a status check of a closed folder: only a count, whatever the threshold
   Set("INBOX", "ShowNewMailInfo", -1L);
   zmtest::LogCapture log;
   EXPECT_EQ(Report(nullptr, 4, false, &log),
             "You have received 4 new messages in the folder 'INBOX'.");
}

TEST_F(NotifyTest, VanishedMessageAddsNoLine)
{
   zmtest::LogCapture log;
   // No message has the UID 999. The heading still counts both UIDs, but only the first one gets a
   // line, and the loss is noted at debug level.
   const UIdArray uids{ m_uids[0], 999 };
   const wxString text = Report(&uids, 0, true, &log);
   EXPECT_EQ(text, "You have received 2 new messages in the folder 'INBOX':"
                   "\n\tFrom: Ann Example <ann@example.org> about 'lunch'");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Debug,
                              "New message 999 disappeared from folder 'INBOX'")) << log.All();
}

TEST_F(NotifyTest, SettingsChooseWhatIsAnnounced)
{
   // Each row writes every setting it depends on, so nothing carries over from the row before.
   // Being away silences both text and sound although both are switched on.
   struct
   {
      const char *what;
      long show, play;
      const char *sound;   // "NewMailSound"
      bool away;
      bool hooks;
      bool text;
      const char *played;  // what the sound layer gets, null for nothing
      bool alias;
   } cases[] =
   {
      { "defaults", 1, 1, "", false, false, true, "MailBeep", true },
      { "sound file", 1, 1, "/usr/share/sounds/ding.oga", false, false, true,
        "/usr/share/sounds/ding.oga", false },
      { "no text", 0, 1, "", false, false, false, "MailBeep", true },
      { "no sound", 1, 0, "/x.wav", false, false, true, nullptr, false },
      { "away", 1, 1, "", true, false, false, nullptr, false },
      { "hooks without scripting", 1, 1, "", false, true, true, "MailBeep", true },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      Set("INBOX", "ShowNewMail", c.show);
      Set("INBOX", "NewMailPlaySound", c.play);
      Set("INBOX", "NewMailSound", wxString(c.sound));
      Set("INBOX", "FolderNewMailHook", wxString(c.hooks ? "folder_hook" : ""));
      m_root->writeEntry("GlobalNewMailHook", wxString(c.hooks ? "global_hook" : ""));
      m_app->SetAwayMode(c.away);
      // The recorder lives as long as the test, so the requests of the previous row have to be
      // dropped.
      SoundRecorder::Requests().clear();

      zmtest::LogCapture log;
      const UIdArray uids = First(3);
      MailFolderCmn::ReportNewMail(Inbox(), &uids, 0, m_mf.Get());

      const auto texts = Announcements(log);
      if ( c.text )
      {
         ASSERT_EQ(texts.size(), 1u) << log.All();
         EXPECT_EQ(texts[0], THREE_LINES);
      }
      else
      {
         EXPECT_TRUE(texts.empty()) << log.All();
      }

      const auto& sounds = SoundRecorder::Requests();
      if ( c.played )
      {
         ASSERT_EQ(sounds.size(), 1u);
         EXPECT_EQ(sounds[0].what, c.played);
         EXPECT_EQ(sounds[0].isAlias, c.alias);
      }
      else
      {
         EXPECT_TRUE(sounds.empty());
      }
      EXPECT_FALSE(log.ContainsAt(wxLOG_Warning, "")) << log.All();
   }
   m_app->SetAwayMode(false);
}

TEST_F(NotifyTest, FailedSoundIsOneLogLineAndTheRoadGoesOn)
{
   const UIdArray uids = First(3);
   // the times the failure was told in one report, checking its level
   auto toldIn = [&](bool played) {
      SoundRecorder::Result() = played;
      zmtest::LogCapture log;
      // Whatever the player answers, the full text must still be announced.
      EXPECT_EQ(Report(&uids, 0, true, &log), THREE_LINES);
      int told = 0;
      for ( const auto& r : log.Records() )
      {
         if ( !r.text.Contains("Failed to play new mail sound.") )
            continue;
         told++;
         // a line of the log, not a warning that becomes a box
         EXPECT_EQ(r.level, wxLOG_Message);
      }
      return told;
   };

   // a sound that plays clears what an earlier failure left
   EXPECT_EQ(toldIn(true), 0);
   // Of three failures in a row only the first is told, so the reports give 1, 0, 0.
   EXPECT_EQ(toldIn(false), 1);
   EXPECT_EQ(toldIn(false), 0);
   EXPECT_EQ(toldIn(false), 0);
   // played again, a later failure is told again
   EXPECT_EQ(toldIn(true), 0);
   EXPECT_EQ(toldIn(false), 1);
   SoundRecorder::Result() = true;
}

TEST_F(NotifyTest, CommandRunsWithoutAShell)
{
   const std::string d = m_dir.Path();
   // In the second row the words are "touch", a path ending in "one;touch" and a path ending in
   // "two", so a single command makes two files and the semicolon is part of a name.
   struct
   {
      std::string command;
      std::vector<std::string> made;   // the last one is waited for
      std::vector<std::string> notMade;
   } cases[] =
   {
      { "touch " + d + "/flag", { "flag" }, {} },
      // a shell would run two commands and make "one"
      { "touch " + d + "/one;touch " + d + "/two", { "one;touch", "two" }, { "one" } },
      // quotes make one word of what they hold
      { "touch \"" + d + "/with blank\" '" + d + "/single quoted'", { "with blank",
        "single quoted" }, { "with", "blank" } },
   };

   Set("INBOX", "CommandOnNewMail", 1L);
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.command);
      Set("INBOX", "OnNewMail", wxString(c.command));
      zmtest::LogCapture log;
      const UIdArray uids = First(1);
      MailFolderCmn::ReportNewMail(Inbox(), &uids, 0, m_mf.Get());
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();

      // The program touch makes its files in the order of its arguments, so once the last one
      // exists the others can be checked without waiting.
      ASSERT_TRUE(WaitForFile(d + "/" + c.made.back()));
      for ( const auto& f : c.made )
         EXPECT_TRUE(wxFileExists(d + "/" + f)) << f;
      for ( const auto& f : c.notMade )
         EXPECT_FALSE(wxFileExists(d + "/" + f)) << f;
   }
}

TEST_F(NotifyTest, CommandThatCannotStartIsAnErrorAndTheRoadGoesOn)
{
   Set("INBOX", "CommandOnNewMail", 1L);
   // A missing path, a name that is not found and a command of nothing but blanks all have to end
   // in the same error, which quotes the command as it was configured.
   const char *commands[] = { "/nonexistent/notify --new", "no-such-notifier-here", "   " };
   for ( const char *command : commands )
   {
      SCOPED_TRACE(command);
      Set("INBOX", "OnNewMail", wxString(command));
      SoundRecorder::Requests().clear();
      zmtest::LogCapture log;
      const UIdArray uids = First(3);
      EXPECT_EQ(Report(&uids, 0, true, &log), THREE_LINES);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
         wxString::Format("Command '%s' (to execute on new mail reception) failed.", command)))
         << log.All();
      // The sound is still asked for once, so a failed command does not cut the report short.
      EXPECT_EQ(SoundRecorder::Requests().size(), 1u);
   }
   // Even the blank command is handled as an ordinary failure and trips no assertion.
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(NotifyTest, CommandSwitchedOffDoesNotRun)
{
   const std::string flag = m_dir.File("off");
   // The command itself is filled in, so the switch alone keeps it from running.
   Set("INBOX", "CommandOnNewMail", 0L);
   Set("INBOX", "OnNewMail", wxString("touch " + flag));
   const UIdArray uids = First(1);
   MailFolderCmn::ReportNewMail(Inbox(), &uids, 0, m_mf.Get());

   // a command that does run comes after it and finds nothing before it
   const std::string later = m_dir.File("later");
   Set("INBOX", "CommandOnNewMail", 1L);
   Set("INBOX", "OnNewMail", wxString("touch " + later));
   MailFolderCmn::ReportNewMail(Inbox(), &uids, 0, m_mf.Get());
   ASSERT_TRUE(WaitForFile(later));
   EXPECT_FALSE(wxFileExists(flag));
}

TEST_F(NotifyTest, FolderShownInAViewOrAwayAnnouncesNothing)
{
   // Marking the folder as shown takes a non-null frame pointer, and the address of a local
   // variable provides one without creating a window.
   char standIn = 0;
   wxFrame *frame = reinterpret_cast<wxFrame *>(&standIn);   // never used as a window
   Set("INBOX", "CommandOnNewMail", 1L);
   Set("INBOX", "OnNewMail", wxString("touch " + m_dir.File("blocked")));

   struct { const char *what; bool view, away; } cases[] =
   {
      { "in a view", true, false },
      { "away", false, true },
      { "in a view while away", true, true },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      m_mf->SetInteractiveFrame(c.view ? frame : nullptr);
      m_app->SetAwayMode(c.away);
      SoundRecorder::Requests().clear();

      zmtest::LogCapture log;
      UIdArray uids = First(3);
      // Keeping quiet is not a failure: the call still returns true, and the array, which it could
      // change, keeps its three UIDs.
      EXPECT_TRUE(m_mf->ProcessNewMail(uids, nullptr));
      EXPECT_EQ(uids.size(), 3u);
      EXPECT_TRUE(Announcements(log).empty()) << log.All();
      EXPECT_TRUE(SoundRecorder::Requests().empty());
   }
   // The pointer leads to a local variable, so it is taken back before the test ends and TearDown
   // handles the folder.
   m_mf->SetInteractiveFrame(nullptr);
   m_app->SetAwayMode(false);

   // the same messages of a folder nobody looks at are announced
   Set("INBOX", "OnNewMail", wxString("touch " + m_dir.File("ran")));
   zmtest::LogCapture log;
   UIdArray uids = First(3);
   EXPECT_TRUE(m_mf->ProcessNewMail(uids, nullptr));
   const auto texts = Announcements(log);
   ASSERT_EQ(texts.size(), 1u) << log.All();
   EXPECT_EQ(texts[0], THREE_LINES);
   EXPECT_TRUE(WaitForFile(m_dir.File("ran")));
   // Checked only after the later command has made its file, which gives a wrongly started earlier
   // one time to show. The different file names tell the two apart.
   EXPECT_FALSE(wxFileExists(m_dir.File("blocked")));
}
