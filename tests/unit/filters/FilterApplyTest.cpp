// Rules applied to the messages of a real local mailbox: what each message's
// report says, the progress window and its abort button.
#include "FilterTestSupport.h"

#include "../mailops/MailOpsFixture.h"

#include "MailFolder.h"
#include "ZProgress.h"

// Writes small mailboxes, compiles a filter program, applies it to all their messages and checks
// the reports, the UID array and the message flags. Without a frame the reports land in the status
// log; with one they go to a progress window. That window comes from MakeProgress, which writes
// into the ProgressScript behind gs_script, so the script has to be set before Apply runs and must
// outlive the installed factory.
class wxFrame;

using namespace zmtest;

namespace
{

std::string Msg(const std::string& from, const std::string& subject)
{
   return "From: " + from + "\nTo: bob@example.org\nSubject: " + subject +
          "\nDate: Thu, 01 Jan 2004 10:00:00 +0100\n\nBody.\n";
}

// the progress windows shown, their updates, and the update that answers Cancel
struct ProgressScript
{
   // One entry per window made, so its size tells how many windows a run opened.
   std::vector<wxString> titles;
   std::vector<std::pair<int, wxString>> updates;
   // The default of -1 equals no index, so nothing is refused unless a test asks for it.
   int abortAt = -1;    // the update (counted from 0) that is refused
};

// The factory is a plain function and can carry no context, hence this pointer. MakeProgress and
// Update use it unchecked, so it must be set while the factory is installed.
ProgressScript *gs_script = nullptr;

class ScriptedProgress : public ZProgressImpl
{
public:
   bool Update(int value, const wxString& message) override
   {
      gs_script->updates.push_back({ value, message });
      // The entry just added has index size - 1. With abortAt 2 the third call returns false,
      // which stands for Cancel.
      return int(gs_script->updates.size()) - 1 != gs_script->abortAt;
   }
};

ZProgressImpl *MakeProgress(const wxString& title, const wxString&, int, wxWindow *, int)
{
   gs_script->titles.push_back(title);
   return new ScriptedProgress;
}

class FilterApplyTest : public MailOpsTest
{
protected:
   // uids is passed on by reference because a run may take messages out of it. The check is an
   // EXPECT since ASSERT needs a function returning void.
   int Apply(MailFolder *mf, const wxString& program, UIdArray& uids)
   {
      RuleHolder holder(Compile(program));
      EXPECT_TRUE(holder->IsOk()) << program;
      return holder->Apply(mf, uids);
   }
};

} // anonymous namespace

TEST_F(FilterApplyTest, ReportsWithoutAWindowGoToTheStatusBar)
{
   const std::string longSubject = "abcdefghijklmnopqr-middle-0123456789abcdefgh";
   ASSERT_EQ(longSubject.size(), 44u);
   // 41 characters are too long for the report, which keeps the first and last 18 around "...",
   // here "abcdefghijklmnopqr...le-0123456789abcde".
   const std::string subject41 = longSubject.substr(0, 41);
   // Two senders, a bare address with an empty subject, and a plain name give the three forms of
   // the report.
   WriteBox({ Msg("Ann <ann@example.org>, bob@example.org", subject41),
              Msg("carol@example.org", ""), Msg("Dan <dan@example.org>", "Minutes") });
   MailFolder_obj mf(Open("Box"));
   ASSERT_TRUE(mf);
   UIdArray uids = Uids(mf.Get());
   ASSERT_EQ(uids.size(), 3u);

   LogCapture log;
   const int rc = Apply(mf.Get(), "if(subject()==\"Minutes\"){copy(\"Copy\");}", uids);
   EXPECT_EQ(rc, 0);
   EXPECT_EQ(uids.size(), 3u);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status,
      "Filtering message 1/3 (from Ann, ... about '" + subject41.substr(0, 18) + "..." +
      subject41.substr(41 - 18) + "') - done")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status,
      "Filtering message 2/3 (from <carol@example.org> without subject) - done"))
      << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status,
      "Filtering message 3/3 (from Dan about 'Minutes') - copied to Copy")) << log.All();

   // one message has no counter; a message without the header is simply done
   UIdArray one = { uids[2] };
   LogCapture log1;
   EXPECT_EQ(Apply(mf.Get(), "if(headerline(\"X-List\")){move(\"L\");}", one), 0);
   EXPECT_TRUE(log1.ContainsAt(wxLOG_Status,
                               "Filtering message (from Dan about 'Minutes') - done"))
      << log1.All();
   EXPECT_FALSE(log1.ContainsAt(wxLOG_Error, "")) << log1.All();
}

TEST_F(FilterApplyTest, AbortLeavesEveryMessageInPlace)
{
   WriteBox({ Msg("a@example.org", "one"), Msg("b@example.org", "two"),
              Msg("c@example.org", "three"), Msg("d@example.org", "four"),
              Msg("e@example.org", "five") });
   MailFolder_obj mf(Open("Box"));
   ASSERT_TRUE(mf);
   // any frame will do: the window is the installed factory's
   wxFrame *frame = reinterpret_cast<wxFrame *>(&frame);
   mf->SetInteractiveFrame(frame);

   ProgressScript script;
   gs_script = &script;
   // the third message's report is answered with Cancel
   script.abortAt = 2;
   // The previous factory is kept, as later tests would otherwise get windows that write through a
   // null gs_script.
   const ZProgressFactory old = ZProgress_SetFactory(MakeProgress);

   UIdArray uids = Uids(mf.Get());
   const UIdArray all = uids;
   // setflag acts during evaluation, while move is only marked; the abort comes between the two.
   const int rc = Apply(mf.Get(), "if(subject()==\"one\"){setflag(\"*\");}{move(\"Copy\");}",
                        uids);
   // Put back before the first ASSERT, which could leave the test with gs_script pointing at a
   // dead local.
   ZProgress_SetFactory(old);
   gs_script = nullptr;
   mf->SetInteractiveFrame(nullptr);

   EXPECT_EQ(rc, 0);
   EXPECT_EQ(uids, all);
   ASSERT_EQ(script.titles.size(), 1u);
   EXPECT_EQ(script.titles[0], "Filtering 5 messages in folder \"Box\":");
   // The refused third update ends the run, so messages four and five are not reported.
   ASSERT_EQ(script.updates.size(), 3u);
   EXPECT_EQ(script.updates[1].first, 1);
   EXPECT_TRUE(script.updates[1].second.StartsWith("Filtering message 2/5\n    From: "))
      << script.updates[1].second;
   EXPECT_TRUE(script.updates[1].second.EndsWith("\nResult: moved to Copy"))
      << script.updates[1].second;

   // nothing was copied or deleted; the flag set at once stays
   EXPECT_EQ(zmtest::ReadFile(m_home + "/copy"), "");
   for ( UIdType uid : all )
      EXPECT_FALSE(Status(mf.Get(), uid) & MailFolder::MSG_STAT_DELETED);
   EXPECT_TRUE(Status(mf.Get(), all[0]) & MailFolder::MSG_STAT_FLAGGED);
}
