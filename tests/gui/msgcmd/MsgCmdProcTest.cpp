// The command processor on dovecot folders in the running program: copies and
// moves with their results held in the queue, deleting, zapping, flags,
// templates and quoting of replies, and the commands that work on their own.
#include "MsgCmdTestUtil.h"

#include "../mainframe/MainFrameTestUtil.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include "ConfigFixture.h"
#include "FilterRule.h"
#include "ZModule.h"
#include "Profile.h"
#include "Message.h"
#include "SpamFilter.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZProgress.h"
#include "ZUI.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/checklst.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

// last: it brings X11 names
#include "../dialogs/DialogDriver.h"

using namespace zmtest;

namespace zmtest
{

// Notes what the processor asked for and returns null, so no composer window opens. The view
// pointer is kept as a yes or no, by which the quoting test tells a quoted reply from a plain one.
// The subject is copied out, and a null original gives an empty one.
Composer *RecordingComposers::CreateReplyMessage(const MailFolder::Params& params, Profile *,
                                                 Message *original)
{
   calls.push_back({ "reply", params.kind, params.templateName, params.messageView != nullptr,
                     original ? original->Subject() : wxString() });
   return nullptr;
}

// The same record with "forward" in front, so that one table in the template test can check
// replies and forwards alike.
Composer *RecordingComposers::CreateFwdMessage(const MailFolder::Params& params, Profile *,
                                               Message *original)
{
   calls.push_back({ "forward", params.kind, params.templateName,
                     params.messageView != nullptr,
                     original ? original->Subject() : wxString() });
   return nullptr;
}

} // namespace zmtest

namespace
{

// each test works on mailboxes of its own
const char *const gs_mailboxes[][2] =
{
   // configured name, seeded messages ("0": created empty)
   { "CopySrc", "5" }, { "CopyDst", "0" },
   { "MoveSrc", "5" }, { "MoveDst", "0" },
   { "FailSrc", "4" }, { "GoneDst", "0" },
   { "SwitchA", "4" }, { "SwitchB", "4" }, { "SwitchDst", "0" },
   { "ZapBox", "5" }, { "DelTrash", "3" }, { "DelMark", "3" }, { "Trash", "0" },
   { "Flags", "4" }, { "Replies", "2" }, { "Addresses", "12" },
   { "Road", "5" }, { "RoadCopy", "0" }, { "RoadMove", "0" },
   { "Attach", "0" },
   { "Bounce", "2" }, { "Resend", "0" }, { "Filtered", "3" }, { "FltDst", "0" },
   { "Many", "1000" }, { "Raw", "1" },
   { "Spam", "3" }, { "Edit", "3" }, { "AttachOpts", "0" }, { "AttachFail", "0" },
   { "AttachPick", "0" },
};

// a text with two attachments, read and flagged
const char *const gs_attached =
   "From: Sender <s@example.org>\nTo: msgcmd@example.org\nSubject: With files\n"
   "Date: 05 Dec 2026 10:00:00 +0000\nMessage-ID: <files1@example.org>\n"
   "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"XX\"\n"
   "Status: RO\nX-Status: F\n\n"
   "--XX\nContent-Type: text/plain\n\nThe text part stays.\n"
   "--XX\nContent-Type: application/octet-stream; name=\"first.bin\"\n"
   "Content-Disposition: attachment; filename=\"first.bin\"\n"
   "Content-Transfer-Encoding: base64\n\nRklSU1RQQVJU\n"
   "--XX\nContent-Type: application/octet-stream; name=\"second.bin\"\n"
   "Content-Disposition: attachment; filename=\"second.bin\"\n"
   "Content-Transfer-Encoding: base64\n\nU0VDT05EUEFSVA==\n"
   "--XX--\n";

// the message with attachments under a Message-ID of its own
std::string Attached(int k)
{
   std::string text = gs_attached;
   const std::string id = "<files1@";
   text.replace(text.find(id), id.size(), "<files" + std::to_string(k) + "@");
   return text;
}

/// Restores the seams a test replaced.
struct SeamsGuard
{
   // Puts back the defaults of all the seams, not the values that were there before the test, and
   // does so also when an ASSERT leaves the test early.
   ~SeamsGuard() { MsgCmdSeams::Get() = MsgCmdSeams::Defaults(); }
};

} // anonymous namespace

// One mail user, one program and one SMTP server serve the whole suite. Tests stay apart by their
// mailboxes; the few boxes used twice, such as "CopySrc" or "Replies", are left with their
// messages in place. A new test that deletes or moves needs boxes of its own.
class MsgCmdProcTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      Dovecot& d = Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(gs_cmdUser, gs_cmdPassword));

      ms_session = new AppSession;
      ConfigFixture& c = ms_session->Config();
      const std::string server = d.Host() + ":" + std::to_string(d.ImapPort());
      // Each row gives both the mailbox on the server and the folder configured in the program
      // under the same name, so a box added to the table needs no other setup.
      for ( const auto& box : gs_mailboxes )
      {
         const int count = std::stoi(box[1]);
         ASSERT_TRUE(d.SeedMbox(gs_cmdUser, box[0], CmdMessages(box[0], count)));
         c.ImapFolder(box[0], server, box[0], gs_cmdUser, gs_cmdPassword);
      }
      // The table creates this box with no messages; the ones with attachments come here because
      // CmdMessages can't make them. The tests count on the order: plain, with attachments, plain.
      ASSERT_TRUE(d.SeedMbox(gs_cmdUser, "Attach",
                             { CmdMessage("Attach", 0), gs_attached, CmdMessage("Attach", 2) }));
      ASSERT_TRUE(d.SeedMbox(gs_cmdUser, "AttachOpts",
                             { Attached(10), Attached(11), Attached(12), Attached(13) }));
      ASSERT_TRUE(d.SeedMbox(gs_cmdUser, "AttachFail", { Attached(20) }));
      ASSERT_TRUE(d.SeedMbox(gs_cmdUser, "AttachPick", { Attached(40) }));
      // what a POP3 folder of the user serves
      ASSERT_TRUE(d.SeedMbox(gs_cmdUser, "INBOX", { Attached(30) }));
      // the second is to an address the SMTP server refuses
      std::vector<std::string> resend = CmdMessages("Resend", 3);
      const std::string to = "To: msgcmd@example.org";
      // Index 1 is the second message. Its recipient is the address that the SMTP server below is
      // told to reject, so resending fails in the middle of the selection and not at its end.
      resend[1].replace(resend[1].find(to), to.size(), "To: refused@example.net");
      ASSERT_TRUE(d.SeedMbox(gs_cmdUser, "Resend", resend));
      // configured, never created on the server
      c.ImapFolder("FltMissing", server, "NoSuchBox", gs_cmdUser, gs_cmdPassword);
      // The thousand-message test counts the STORE commands in the captured log, so the protocol
      // exchange of this folder has to be logged.
      c.Set("/Profiles/Many", "MailDebug", 1L);

      SmtpOptions smtp;
      smtp.rejectRecipients = { "refused@example.net" };
      ms_smtp = new SmtpServer(smtp);
      ASSERT_TRUE(ms_smtp->Ok()) << ms_smtp->Error();
      c.SetGlobal("MailHost", "localhost:" + std::to_string(ms_smtp->Port()));
      c.SetGlobal("MailHostSSL", 0L);
      c.SetGlobal("ReturnAddress", "me@example.invalid");
      c.SetGlobal("KeepCopies", 0L);
      // "Addresses": message 3 repeats message 2's sender, message 4 has none
      c.SetGlobal("UseTrash", 0L);
      // One folder overrides the global setting made just before, so the delete test can compare
      // both ways of deleting in the same program.
      c.Set("/Profiles/DelTrash", "UseTrash", 1L);
      c.Set("/Profiles/DelTrash", "TrashFolder", "Trash");
      c.SetGlobal("AutoShowFirstUnread", 0L);
      AppOptions options;
      ASSERT_TRUE(ms_session->Start(options)) << ms_session->AllLogged();
   }

   static void TearDownTestSuite()
   {
      // The program goes first, while the SMTP server it is configured for still runs.
      delete ms_session;
      ms_session = nullptr;
      delete ms_smtp;
      ms_smtp = nullptr;
   }

   void TearDown() override
   {
      // no question left unanswered for the next test
      while ( ms_session && ms_session->UI().PendingAnswers() )
         ms_session->UI().YesNo("drain", nullptr, wxString(), 0, ZMsgBoxName(), wxString());
      // Cleared after the loop above, because the draining questions go through the same recorder
      // and would show up as calls in the next test.
      if ( ms_session )
         ms_session->UI().ClearCalls();
      // The seams write to one list for the whole program, so entries left here would shift the
      // indexes the next test reads.
      MsgCmdSeamCalls().clear();
   }

   // A copy of the first n UIDs. When n is more than there are, the whole array comes back and
   // nothing is read past its end.
   static UIdArray First(const UIdArray& uids, size_t n)
   {
      return UIdArray(uids.begin(), uids.begin() + std::min(n, uids.size()));
   }

   static inline AppSession *ms_session = nullptr;
   static inline SmtpServer *ms_smtp = nullptr;
};

TEST_F(MsgCmdProcTest, CopyOfThreeReachesTheTargetWithTheDoneText)
{
   CmdHarness h("CopySrc");
   ASSERT_TRUE(h.Ok());
   // Made before the command runs, so that no status text is missed. The same holds for the
   // recorders in the other tests.
   StatusRecorder status;
   ZFolder_obj target(ZFolder::Get("CopyDst"));
   ASSERT_TRUE(h.proc->ProcessCommand(203, First(h.Uids(), 3), target.Get()));
   // The copy is made inside ProcessCommand but its result travels through the event queue, so the
   // text appears only once events have run.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has(
      "Saving 3 message(s) to 'CopyDst'... done."); }, 5000, true));
   EXPECT_EQ(ServerCount("CopyDst"), 3u);
   EXPECT_EQ(ServerCount("CopySrc"), 5u);
   // a copy with a handler shows no text of its own
   EXPECT_FALSE(status.Has("Copied 3 message(s)."));
}

TEST_F(MsgCmdProcTest, CopyWithTheChooserCancelledStartsNothing)
{
   SeamsGuard guard;
   CmdHarness h("CopySrc");
   ASSERT_TRUE(h.Ok());
   bool asked = false;
   // A null folder is how the chooser reports a cancel. It is asked because the command below gets
   // no target folder.
   MsgCmdSeams::Get().chooseFolder = [&](wxWindow *) -> ZFolder * { asked = true; return nullptr; };
   StatusRecorder status;
   // False means that nothing was started, and the status bar must stay silent too.
   EXPECT_FALSE(h.proc->ProcessCommand(203, First(h.Uids(), 2)));
   EXPECT_TRUE(asked);
   EXPECT_TRUE(status.texts.empty());
}

// A move is a copy followed by a delete, and the delete must wait for the copy's result: deleting
// sooner could lose messages whose copy failed.
TEST_F(MsgCmdProcTest, MoveDeletesTheSourceOnlyAfterTheCopyResult)
{
   SeamsGuard guard;
   CmdHarness h("MoveSrc");
   ASSERT_TRUE(h.Ok());
   MsgCmdSeams::Get().chooseFolder = [](wxWindow *) { return ZFolder::Get("MoveDst"); };
   StatusRecorder status;
   const UIdArray moved = First(h.Uids(), 3);
   // No events run between this call and the checks below, so the copy is on the server while its
   // result hasn't been delivered.
   ASSERT_TRUE(h.proc->ProcessCommand(204, moved));

   // the copy has run, its result is still in the queue: nothing is deleted yet
   EXPECT_EQ(ServerCount("MoveDst"), 3u);
   for ( const auto& f : ServerFlags("MoveSrc") )
      EXPECT_FALSE(HasFlag(f.second, "\\Deleted")) << f.first;

   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has("Moved 3 message(s)."); }, 5000, true));
   ms_session->Settle(true);
   const auto flags = ServerFlags("MoveSrc");
   // Counts a moved message as gone whether it has left the mailbox or is still listed with
   // \Deleted, so the check holds with or without an expunge.
   size_t gone = 0;
   for ( UIdType uid : moved )
      gone += !flags.count(uid) || HasFlag(flags.at(uid), "\\Deleted");
   EXPECT_EQ(gone, 3u);
   // Listed messages minus those marked. With all five listed and three marked this is 5 - 3 = 2;
   // with the three expunged it is 2 - 0 = 2.
   EXPECT_EQ(flags.size() - std::count_if(flags.begin(), flags.end(), [](const auto& f)
                { return HasFlag(f.second, "\\Deleted"); }), 2u);

   // the handler's text comes first, then the move's
   auto done = std::find(status.texts.begin(), status.texts.end(),
                         "Saving 3 message(s) to 'MoveDst'... done.");
   auto movedText = std::find(status.texts.begin(), status.texts.end(), "Moved 3 message(s).");
   // If the first text had never come, its iterator would be end(), which doesn't lie before the
   // other, and the check would fail as well.
   EXPECT_TRUE(done < movedText);
}

TEST_F(MsgCmdProcTest, MoveToAMailboxDeletedOnTheServerDeletesNothing)
{
   CmdHarness h("FailSrc");
   ASSERT_TRUE(h.Ok());
   // The mailbox goes away behind the program's back: its folder stays configured, so the command
   // starts normally and fails when it saves the copies.
   ASSERT_EQ(Dovecot::Shared().Doveadm({ "mailbox", "delete", "-u", gs_cmdUser, "GoneDst" }), 0);
   StatusRecorder status;
   ZFolder_obj target(ZFolder::Get("GoneDst"));
   h.proc->ProcessCommand(204, First(h.Uids(), 2), target.Get());
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has("Moving messages failed."); }, 5000, true));
   ms_session->Settle(true);
   const auto flags = ServerFlags("FailSrc");
   // All four messages are there and none is marked. A failed copy must end the move before its
   // delete step.
   EXPECT_EQ(flags.size(), 4u);
   for ( const auto& f : flags )
      EXPECT_FALSE(HasFlag(f.second, "\\Deleted")) << f.first;
   // Two texts come from one failure: the copy names the folder it couldn't save to, and the move
   // says that it failed as a whole.
   EXPECT_TRUE(status.Has("Failed to save messages to the folder 'GoneDst'."));
}

TEST_F(MsgCmdProcTest, MoveDeletesInItsSourceWhenTheViewSwitchedFolders)
{
   CmdHarness h("SwitchA");
   ASSERT_TRUE(h.Ok());
   ZFolder_obj otherFolder(ZFolder::Get("SwitchB"));
   MailFolder *other = MailFolder::OpenFolder(otherFolder.Get());
   ASSERT_TRUE(other);
   // A second folder with an asynchronous wrapper of its own, standing for the one the user
   // switches to. Both references are held until the end of the test.
   ASMailFolder *otherAs = ASMailFolder::Create(other);

   StatusRecorder status;
   ZFolder_obj target(ZFolder::Get("SwitchDst"));
   const UIdArray moved = First(h.Uids(), 2);
   // The result is still in the queue after this line, so the change of folder that follows falls
   // exactly between the copy and the delete.
   ASSERT_TRUE(h.proc->ProcessCommand(204, moved, target.Get()));
   // the user opened another folder before the copy's result was delivered
   h.proc->SetFolder(otherAs);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has("Moved 2 message(s)."); }, 5000, true));
   ms_session->Settle(true);

   const auto a = ServerFlags("SwitchA");
   for ( UIdType uid : moved )
      EXPECT_TRUE(!a.count(uid) || HasFlag(a.at(uid), "\\Deleted")) << uid;
   // Both boxes were seeded with four messages, so the same UIDs can exist here too. A delete sent
   // to the folder now shown would mark messages nobody selected, without any error.
   const auto b = ServerFlags("SwitchB");
   EXPECT_EQ(b.size(), 4u);
   for ( const auto& f : b )
      EXPECT_FALSE(HasFlag(f.second, "\\Deleted")) << f.first;

   // The processor lets go of the folder before the references are dropped, and the wrapper is
   // released before the folder it was made from.
   h.proc->SetFolder(nullptr);
   otherAs->DecRef();
   other->DecRef();
}

TEST_F(MsgCmdProcTest, ZapAsksWithoutPretickingAndRemovesExactlyTheNamedMessages)
{
   CmdHarness h("ZapBox");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 5u);
   // marked deleted earlier by the user: the zap leaves it alone
   ASSERT_TRUE(h.mf->SetMessageFlag(uids[4], MailFolder::MSG_STAT_DELETED, true));

   // Answers are queued before the command, because the question is asked inside it. Declining
   // makes ProcessCommand return false.
   ms_session->UI().AnswerNo();
   EXPECT_FALSE(h.proc->ProcessCommand(206, First(uids, 2)));
   ms_session->Settle(true);
   EXPECT_EQ(ServerCount("ZapBox"), 5u);
   // One question and no more; a second would mean that the No was not taken as final.
   ASSERT_EQ(ms_session->UI().Calls().size(), 1u);
   const UICall call = ms_session->UI().Calls()[0];
   EXPECT_EQ(call.box, "ConfirmZap");
   EXPECT_EQ(call.text, "Do you really want to permanently delete the 2 selected messages?"
                        "\n\nNote that it will be impossible to restore them!");
   // No is the default button and the check box isn't ticked beforehand, so pressing Enter neither
   // deletes anything nor silences the question for later.
   EXPECT_TRUE(call.flags & ZDlg_NoDefault);
   EXPECT_FALSE(call.flags & ZDlg_CheckBoxTicked);

   StatusRecorder status;
   ms_session->UI().AnswerYes();
   EXPECT_TRUE(h.proc->ProcessCommand(206, First(uids, 2)));
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has(
      "Permanently deleting messages... done."); }, 5000, true));
   const auto flags = ServerFlags("ZapBox");
   // Five less the two named. A plain EXPUNGE would also have taken the message marked earlier, so
   // its survival with the mark intact shows that the removal is limited to the named UIDs.
   EXPECT_EQ(flags.size(), 3u);
   EXPECT_FALSE(flags.count(uids[0]));
   EXPECT_FALSE(flags.count(uids[1]));
   ASSERT_TRUE(flags.count(uids[4]));
   EXPECT_TRUE(HasFlag(flags.at(uids[4]), "\\Deleted"));
}

TEST_F(MsgCmdProcTest, DeleteMovesToTheTrashOnlyWithUseTrash)
{
   {
      // This folder has UseTrash on in its own profile: the two messages leave it and arrive in
      // "Trash", so 3 - 2 = 1 remains.
      CmdHarness h("DelTrash");
      ASSERT_TRUE(h.Ok());
      StatusRecorder status;
      ASSERT_TRUE(h.proc->ProcessCommand(205, First(h.Uids(), 2)));
      ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has("Deleting messages... done."); }, 5000, true));
      EXPECT_EQ(ServerCount("Trash"), 2u);
      EXPECT_EQ(ServerCount("DelTrash"), 1u);
   }
   {
      // This folder falls back to the global setting, which is off: the messages stay listed and
      // are only marked.
      CmdHarness h("DelMark");
      ASSERT_TRUE(h.Ok());
      StatusRecorder status;
      const UIdArray uids = h.Uids();
      ASSERT_TRUE(h.proc->ProcessCommand(205, First(uids, 2)));
      ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has("Deleting messages... done."); }, 5000, true));
      const auto flags = ServerFlags("DelMark");
      ASSERT_EQ(flags.size(), 3u);
      EXPECT_TRUE(HasFlag(flags.at(uids[0]), "\\Deleted"));
      EXPECT_TRUE(HasFlag(flags.at(uids[1]), "\\Deleted"));
      EXPECT_FALSE(HasFlag(flags.at(uids[2]), "\\Deleted"));
      // Still the two from the first block, so the second delete added nothing. The two blocks
      // therefore depend on their order.
      EXPECT_EQ(ServerCount("Trash"), 2u);
   }
}

TEST_F(MsgCmdProcTest, FlagCommandsFlipAMixedSelectionByEachMessagesState)
{
   CmdHarness h("Flags");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 4u);
   // 0 and 1 flagged and read, 2 and 3 neither; 1 deleted
   UIdArray first2 = First(uids, 2);
   // These go straight to the folder and past the processor, to give the selection a mixed state
   // before the commands are tried.
   ASSERT_TRUE(h.mf->SetFlag(&first2, MailFolder::MSG_STAT_FLAGGED, true));
   ASSERT_TRUE(h.mf->SetFlag(&first2, MailFolder::MSG_STAT_SEEN, true));
   ASSERT_TRUE(h.mf->SetMessageFlag(uids[1], MailFolder::MSG_STAT_DELETED, true));
   ms_session->Settle(true);

   // One command, the flag it touches and the state expected for each of the four messages
   // afterwards.
   struct Case
   {
      int id;
      std::string flag;
      // expected per message after the command
      bool after[4];
   };
   // Each row starts from what the rows before it left. The first one flips: flagged yes, yes, no,
   // no becomes no, no, yes, yes. The next two set and then clear \Seen for all, whatever each
   // message had. The fourth clears the one \Deleted, and the last sets \Answered where nobody had
   // it.
   const Case cases[] =
   {
      { 214, "\\Flagged", { false, false, true, true } },
      { 216, "\\Seen", { true, true, true, true } },
      { 217, "\\Seen", { false, false, false, false } },
      { 207, "\\Deleted", { false, false, false, false } },
      { 215, "\\Answered", { true, true, true, true } },
   };
   for ( const Case& c : cases )
   {
      ASSERT_TRUE(h.proc->ProcessCommand(c.id, uids)) << c.id;
      // The server's state is polled afterwards as well: settling runs the queued results, but the
      // next row must not start before the change can be seen.
      ms_session->Settle(true);
      // the listing follows the server before the next toggle reads it
      ASSERT_TRUE(ms_session->WaitUntil([&]
      {
         const auto flags = ServerFlags("Flags");
         for ( size_t i = 0; i < 4; i++ )
            if ( HasFlag(flags.at(uids[i]), c.flag) != c.after[i] )
               return false;
         return true;
      }, 5000, true)) << c.id;
   }

   // out of order and with a gap: each still by its own state
   ASSERT_TRUE(h.proc->ProcessCommand(214, { uids[3], uids[1], uids[2] }));
   ms_session->Settle(true);
   // After the first row above, messages 2 and 3 were flagged, 0 and 1 not. Flipping 3, 1 and 2
   // clears 3, sets 1 and clears 2, while 0 wasn't selected and stays clear.
   const bool flagged[4] = { false, true, false, false };
   EXPECT_TRUE(ms_session->WaitUntil([&]
   {
      const auto flags = ServerFlags("Flags");
      for ( size_t i = 0; i < 4; i++ )
         if ( HasFlag(flags.at(uids[i]), "\\Flagged") != flagged[i] )
            return false;
      return true;
   }, 5000, true)) << ServerFlags("Flags").at(uids[1]);
}

TEST_F(MsgCmdProcTest, TemplateCommandsAskForTheirKindAndAnEmptyNameCancels)
{
   SeamsGuard guard;
   // Stands in for the program's composer factory as long as it lives, so the commands below leave
   // records and open no windows.
   RecordingComposers composers;
   CmdHarness h("Replies");
   ASSERT_TRUE(h.Ok());
   ms_session->Config();
   std::vector<int> kinds;
   wxString answer = "Formal";
   // Captures by reference: "answer" is emptied later in the test, and the same function then
   // plays the user who cancels.
   MsgCmdSeams::Get().chooseTemplate = [&](int kind, wxWindow *, wxMenu *)
   {
      kinds.push_back(kind);
      return answer;
   };
   // always quote, so that no question comes between
   Profile *profile = h.view->GetProfile();
   profile->writeEntry("ReplyQuoteInsert", 2L);

   struct Case
   {
      int id, kind;
      std::string what;
      int replyKind;
   };
   // Each row gives the command, the kind of template asked for, and what must reach the composer.
   // Replies ask for kind 2 and the forward for kind 4, and only the reply kind differs among the
   // reply commands.
   const Case cases[] =
   {
      { 186, 2, "reply", MailFolder::REPLY },
      { 188, 2, "reply", MailFolder::REPLY_SENDER },
      { 190, 2, "reply", MailFolder::REPLY_ALL },
      { 192, 2, "reply", MailFolder::REPLY_LIST },
      { 194, 4, "forward", MailFolder::REPLY },
   };
   const UIdArray one = First(h.Uids(), 1);
   for ( const Case& c : cases )
   {
      kinds.clear();
      composers.calls.clear();
      ASSERT_TRUE(h.proc->ProcessCommand(c.id, one)) << c.id;
      ms_session->Settle(true);
      // One element exactly: the chooser was asked once and for the right kind.
      ASSERT_EQ(kinds, std::vector<int>{ c.kind }) << c.id;
      ASSERT_EQ(composers.calls.size(), 1u) << c.id;
      EXPECT_EQ(composers.calls[0].what, c.what) << c.id;
      EXPECT_EQ(composers.calls[0].kind, c.replyKind) << c.id;
      EXPECT_EQ(composers.calls[0].templ, "Formal") << c.id;
   }

   answer.clear();
   composers.calls.clear();
   // Still true, although nothing is opened: the command was recognised and handled, and the
   // cancel came later. Cancelling the folder chooser of a copy returns false instead.
   EXPECT_TRUE(h.proc->ProcessCommand(186, one));
   ms_session->Settle(true);
   EXPECT_TRUE(composers.calls.empty());
   // Other tests use the same folder, so its profile must not keep the setting.
   profile->DeleteEntry("ReplyQuoteInsert");
   profile->DecRef();
}

TEST_F(MsgCmdProcTest, ReplyAsksAboutQuotingWhenToldTo)
{
   RecordingComposers composers;
   CmdHarness h("Replies");
   ASSERT_TRUE(h.Ok());
   Profile *profile = h.view->GetProfile();
   // With 1 the question comes up each time; the template test writes 2 to keep it away.
   profile->writeEntry("ReplyQuoteInsert", 1L);
   const UIdArray one = First(h.Uids(), 1);

   struct Case
   {
      int answer;          // 1 yes, 0 no, -1 cancel
      size_t replies;
      bool withView;
   };
   // Yes replies with the view to quote from and No replies without it. Cancel stops the reply
   // altogether, so it must not be treated as a No.
   const Case cases[] = { { 1, 1, true }, { 0, 1, false }, { -1, 0, false } };
   for ( const Case& c : cases )
   {
      composers.calls.clear();
      ms_session->UI().ClearCalls();
      if ( c.answer == 1 )
         ms_session->UI().AnswerYes();
      else if ( c.answer == 0 )
         ms_session->UI().AnswerNo();
      else
         ms_session->UI().AnswerCancel();
      EXPECT_TRUE(h.proc->ProcessCommand(185, one));
      ms_session->Settle(true);
      ASSERT_EQ(ms_session->UI().Calls().size(), 1u);
      EXPECT_EQ(ms_session->UI().Calls()[0].text,
                "Do you want to include the original message text in your reply?");
      ASSERT_EQ(composers.calls.size(), c.replies) << c.answer;
      if ( c.replies )
      {
         EXPECT_EQ(composers.calls[0].withView, c.withView) << c.answer;
         EXPECT_EQ(composers.calls[0].kind, MailFolder::REPLY);
         // The original's own subject, without any "Re:", as it is recorded from the message
         // handed to the factory.
         EXPECT_EQ(composers.calls[0].subject, "Replies 0");
      }
   }
   profile->DeleteEntry("ReplyQuoteInsert");
   profile->DecRef();
}

TEST_F(MsgCmdProcTest, CommandsWithoutAFolderOrMessagesAreRefused)
{
   CmdHarness h("Replies");
   ASSERT_TRUE(h.Ok());
   const UIdArray one = First(h.Uids(), 1);
   // Taking the folder away must make the processor refuse commands and report an empty name;
   // giving it back makes it usable again, with no new processor needed.
   h.proc->SetFolder(nullptr);
   EXPECT_FALSE(h.proc->ProcessCommand(216, one));
   EXPECT_EQ(h.proc->GetFolderName(), "");
   h.proc->SetFolder(h.asmf);
   EXPECT_EQ(h.proc->GetFolderName(), "Replies");
   // A processor can't exist without its view, so none is made.
   EXPECT_EQ(MsgCmdProc::Create(nullptr), nullptr);
}

TEST_F(MsgCmdProcTest, PrintWithNothingPreviewedAsksForAPreview)
{
   CmdHarness h("Replies");
   ASSERT_TRUE(h.Ok());
   StatusRecorder log;
   // True although nothing is printed: the command counts as handled and the error in the log
   // tells the user what to do first.
   EXPECT_TRUE(h.proc->ProcessCommand(181, h.Uids()));
   EXPECT_TRUE(log.HasError("Please preview a message before printing it."));
}

TEST_F(MsgCmdProcTest, OpenShowsEachMessageInOrderAndRawTextTakesTheFirst)
{
   CmdHarness h("Replies");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 2u);
   // record the frames asked for instead of opening them
   struct FrameRecorder
   {
      // Replaces this one seam and puts the old function back in the destructor. The others are
      // left alone, unlike with SeamsGuard, which resets them all.
      FrameRecorder() : m_old(MsgCmdSeams::Get().showMessageFrame)
      {
         MsgCmdSeams::Get().showMessageFrame = [](wxWindow *, ASMailFolder *asmf, UIdType uid)
         {
            // Folder and UID in one string, so a comparison checks the right message, the right
            // folder and, by index, the order.
            MsgCmdSeamCalls().push_back({ "ShowMessageViewFrame",
               (asmf ? asmf->GetName() : wxString()) +
                  wxString::Format("|%lu", (unsigned long)uid) });
         };
      }
      ~FrameRecorder() { MsgCmdSeams::Get().showMessageFrame = m_old; }
      decltype(MsgCmdSeams::showMessageFrame) m_old;
   } recorder;
   EXPECT_TRUE(h.proc->ProcessCommand(179, uids));
   ASSERT_EQ(MsgCmdSeamCalls().size(), 2u);
   EXPECT_EQ(MsgCmdSeamCalls()[0].detail, wxString::Format("Replies|%lu", (unsigned long)uids[0]));
   EXPECT_EQ(MsgCmdSeamCalls()[1].detail, wxString::Format("Replies|%lu", (unsigned long)uids[1]));

   // the MIME structure of the first message, in the real dialog
   MsgCmdSeamCalls().clear();
   wxString boxLabel;
   // Has to be there before the command, as the dialog is modal. ProcessCommand returns after it
   // has been closed, which is why Ran() can be checked without waiting.
   DialogScript tree(*ms_session, "Zelmarin: MIME structure of the message",
                     [&](AppSession& s, wxDialog *dlg)
   {
      boxLabel = dlg->FindWindow("groupBox")->GetLabel();
      ClickButton(s, dlg, wxID_CANCEL);
   });
   EXPECT_TRUE(h.proc->ProcessCommand(234, uids));
   EXPECT_TRUE(tree.Ran());
   // The first message is plain text, so its structure is a single part. Both UIDs were passed,
   // yet one dialog came.
   EXPECT_EQ(boxLabel, "1 MIME part");
   EXPECT_TRUE(MsgCmdSeamCalls().empty());
}

namespace
{

/// Counts the progress windows the core asks for.
struct ProgressSpy
{
   // The factory is a plain function pointer and can't carry an object, so the spy in use is kept
   // in a static. The destructor restores the old factory before it clears that pointer, so Make
   // can't meet a null spy. Two spies at once would overwrite each other's pointer.
   ProgressSpy() { s_spy = this; m_old = ZProgress_SetFactory(&Make); }
   ~ProgressSpy() { ZProgress_SetFactory(m_old); s_spy = nullptr; }

   struct Shown : public ZProgressImpl
   {
      bool Update(int value, const wxString&) override
      {
         s_spy->updates++;
         // False asks the caller to stop. With abortAt = 3 the values 0, 1 and 2 go on and 3
         // stops, which makes four updates. The default of 1000 lies far above any count used
         // here.
         return value < s_spy->abortAt;
      }
   };

   static ZProgressImpl *Make(const wxString& title, const wxString&, int maximum,
                              wxWindow *, int style)
   {
      s_spy->titles.push_back(title);
      s_spy->maximum = maximum;
      s_spy->style = style;
      // Read while the window is being made, since background processing is allowed again by the
      // time the test can look.
      s_spy->bgWhileShown = zApp->AllowBgProcessing();
      return new Shown;
   }

   std::vector<wxString> titles;
   int maximum = 0, style = 0, updates = 0, abortAt = 1000;
   bool bgWhileShown = true;
   ZProgressFactory m_old;
   static inline ProgressSpy *s_spy = nullptr;
};

} // anonymous namespace

TEST_F(MsgCmdProcTest, ExtractAddressesShowsProgressOnlyAboveTenAndDropsDuplicates)
{
   CmdHarness h("Addresses");
   ASSERT_TRUE(h.Ok());
   // what would be offered to the address books, recorded in their place
   MsgCmdSeams& seams = MsgCmdSeams::Get();
   // Kept and put back by the Restore object below, also when an ASSERT ends the test early.
   const auto realCollect = seams.collectAddresses;
   seams.collectAddresses = [](const wxArrayString& addresses, const wxString& book,
                               const wxString& folder, wxWindow *)
   {
      // One string in the form book|folder|address,address. The escape character '\0' turns off
      // wxJoin's escaping, and wxSplit is called with the same one, so the list comes back
      // unchanged.
      MsgCmdSeamCalls().push_back({ "InteractivelyCollectAddresses",
                                    book + "|" + folder + "|" + wxJoin(addresses, ',', '\0') });
   };
   struct Restore
   {
      std::function<void ()> f;
      ~Restore() { f(); }
   } restore{ [&] { seams.collectAddresses = realCollect; } };
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 12u);
   {
      ProgressSpy spy;
      // Ten messages are the most that go without a progress window; the second part takes eleven.
      EXPECT_TRUE(h.proc->ProcessCommand(226, First(uids, 10)));
      EXPECT_TRUE(spy.titles.empty());
      ASSERT_EQ(MsgCmdSeamCalls().size(), 1u);
      const wxString detail = MsgCmdSeamCalls()[0].detail;
      EXPECT_TRUE(detail.StartsWith("autocollect.adb|Addresses|")) << detail;
      // every message has the same To: once, and its own From
      wxArrayString list = wxSplit(detail.AfterLast('|'), ',', '\0');
      // Ten senders and the one recipient they share: 10 + 1 = 11. Without dropping duplicates the
      // list would have 20 entries.
      EXPECT_EQ(list.size(), 11u) << detail;
      EXPECT_EQ(std::count(list.begin(), list.end(), "msgcmd@example.org"), 1);
      EXPECT_EQ(std::count(list.begin(), list.end(), ""), 0);
   }
   MsgCmdSeamCalls().clear();
   {
      ProgressSpy spy;
      spy.abortAt = 3;
      EXPECT_TRUE(h.proc->ProcessCommand(226, First(uids, 11)));
      ASSERT_EQ(spy.titles, std::vector<wxString>{ "Extracting addresses" });
      EXPECT_EQ(spy.maximum, 11);
      EXPECT_TRUE(spy.style & ZProgress_CanAbort);
      EXPECT_FALSE(spy.bgWhileShown);
      // Allowed again once the command is over, although it was aborted. Otherwise results waiting
      // in the queue would stay there.
      EXPECT_TRUE(zApp->AllowBgProcessing());
      // aborted after the fourth message: what was found is still offered
      EXPECT_EQ(spy.updates, 4);
      ASSERT_EQ(MsgCmdSeamCalls().size(), 1u);
      wxArrayString list = wxSplit(MsgCmdSeamCalls()[0].detail.AfterLast('|'), ',', '\0');
      // Four messages were read before the abort: four senders and the shared recipient.
      EXPECT_EQ(list.size(), 5u);
   }
}

namespace
{

/// Clicks the row of the list, with the shift key held when asked.
bool ClickRow(AppSession& s, wxListCtrl *list, long item, bool shift)
{
   // The row is scrolled into view and the list left to settle before its rectangle is read, or
   // the click could land on another row.
   list->EnsureVisible(item);
   s.Settle();
   wxRect rect;
   if ( !list->GetItemRect(item, rect) )
      return false;
   wxUIActionSimulator sim;
   sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2)));
   s.Settle();
   // Shift is held around the click and released right after it. A key left down would change each
   // later click and keystroke in this program run.
   if ( shift )
      sim.KeyDown(WXK_SHIFT);
   sim.MouseClick();
   if ( shift )
      sim.KeyUp(WXK_SHIFT);
   s.Settle();
   return true;
}

/// A command as the menu or the tool bar sends it to the main frame.
void SendCommand(wxFrame *frame, int id, bool tool = false)
{
   wxCommandEvent event(tool ? wxEVT_TOOL : wxEVT_MENU, id);
   event.SetEventObject(frame);
   // ProcessEvent calls the handlers before it returns, so the caller can check at once what the
   // command did, and what it hasn't done yet.
   frame->GetEventHandler()->ProcessEvent(event);
}

} // anonymous namespace

TEST_F(MsgCmdProcTest, MainFrameCopiesMovesAndRepliesToThreeShiftClickedLines)
{
   SeamsGuard guard;
   auto recorder = std::make_unique<RecordingComposers>();
   // Valid until the recorder is reset further down; after that the calls must not be read any
   // more.
   RecordingComposers& composers = *recorder;
   wxMainFrame *main = MainOf(*ms_session);
   ASSERT_TRUE(main);
   // A known size and position, so that the rows and tree items clicked later are on the screen.
   main->SetSize(0, 0, 1000, 700);
   ms_session->Settle();

   // open the folder from the tree with a double click
   wxFolderTreeImpl *tree = TreeOf(*ms_session);
   ASSERT_TRUE(tree);
   ZFolder_obj road(ZFolder::Get("Road"));
   ASSERT_TRUE(main->GetFolderTree()->SelectFolder(road.Get()));
   ms_session->Settle();
   ASSERT_TRUE(PointAtItem(*ms_session, tree, tree->GetTreeItemFromName("Road")));
   wxUIActionSimulator().MouseDblClick();
   ASSERT_TRUE(ms_session->WaitUntil([&] { return main->GetShownFolderName() == "Road"; },
                                     15000)) << ms_session->AllLogged();
   wxFolderListCtrl *list = main->GetFolderView()->GetListCtrl();
   // The folder's name is shown before its listing is complete, so the rows are waited for as
   // well.
   ASSERT_TRUE(ms_session->WaitUntil([&] { return list->GetItemCount() == 5; }));

   ASSERT_TRUE(ClickRow(*ms_session, list, 0, false));
   // With shift the click extends the selection from row 0 to row 2, which makes three lines.
   ASSERT_TRUE(ClickRow(*ms_session, list, 2, true));
   ASSERT_EQ(list->GetSelectedItemCount(), 3);

   // "Me&ssage" > "&Copy to folder..." with the mailbox chosen
   MsgCmdSeams::Get().chooseFolder = [](wxWindow *) { return ZFolder::Get("RoadCopy"); };
   StatusRecorder status;
   SendCommand(main, 203);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has(
      "Saving 3 message(s) to 'RoadCopy'... done."); }, 5000, true));
   EXPECT_EQ(ServerCount("RoadCopy"), 3u);

   // "&Move to folder...": nothing is deleted before the copy's result is in
   MsgCmdSeams::Get().chooseFolder = [](wxWindow *) { return ZFolder::Get("RoadMove"); };
   // Holds the queued results even if the command lets events run. The checks up to the matching
   // call use EXPECT and not ASSERT, so a failure there can't leave the queue held for the rest of
   // the suite.
   ZEventManager::Suspend(true);
   SendCommand(main, 204);
   EXPECT_EQ(ServerCount("RoadMove"), 3u);
   for ( const auto& f : ServerFlags("Road") )
      EXPECT_FALSE(HasFlag(f.second, "\\Deleted")) << f.first;
   ZEventManager::Suspend(false);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has("Moved 3 message(s)."); },
                                     5000, true));
   ms_session->Settle(true);
   size_t gone = 0;
   for ( const auto& f : ServerFlags("Road") )
      gone += HasFlag(f.second, "\\Deleted");
   // Marked messages plus those that have left the mailbox. With all five listed and three marked
   // it is 3 + 5 - 5 = 3; with the three expunged it is 0 + 5 - 2 = 3.
   EXPECT_EQ(gone + 5 - ServerCount("Road"), 3u);

   // Reply on the tool bar reaches the composer factory once
   ASSERT_TRUE(ClickRow(*ms_session, list, 3, false));
   SendCommand(main, 185, true);
   ms_session->Settle(true);
   ASSERT_EQ(composers.calls.size(), 1u) << ms_session->AllLogged();
   EXPECT_EQ(composers.calls[0].kind, MailFolder::REPLY);
   ms_session->Screenshot("msgcmd-main-frame-after-move", main);

   // and the program's own composer opens a window for the reply
   recorder.reset();
   // Searches the open windows afresh on each call, so it can serve as the condition of a wait.
   // Null means that no reply window is open.
   auto replyWindow = [&]() -> wxTopLevelWindow *
   {
      for ( wxWindow *w : wxTopLevelWindows )
      {
         wxTopLevelWindow *tlw = dynamic_cast<wxTopLevelWindow *>(w);
         if ( tlw && tlw != main && tlw->GetTitle().Contains("Re: ") )
            return tlw;
      }
      return nullptr;
   };
   // No such window may be there yet, or the one found after the command could be an older one.
   ASSERT_FALSE(replyWindow());
   SendCommand(main, 185, true);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return replyWindow() != nullptr; }, 10000))
      << ms_session->AllLogged();
   ms_session->Screenshot("msgcmd-reply-composer", replyWindow());
   // Destroy puts off the deletion of a top-level window until events run, so the program settles
   // before the test ends.
   replyWindow()->Destroy();
   ms_session->Settle();
}

TEST_F(MsgCmdProcTest, RemoveAttachmentsKeepsTheFlagsAndDeletesOnlyTheOriginal)
{
   SeamsGuard guard;
   std::vector<wxArrayString> offered;
   std::vector<wxArrayInt> preticked;
   // Takes the place of the list of attachments: notes what was offered and what was ticked
   // beforehand, then ticks everything. The ticks must be copied before they are cleared, or the
   // later check that there were none would hold for no reason.
   MsgCmdSeams::Get().getSelections = [&](const wxString&, const wxString& caption,
                                          const wxArrayString& choices,
                                          wxArrayInt *selections, wxWindow *,
                                          const wxString& configName) -> size_t
   {
      EXPECT_EQ(caption, "Zelmarin: Remove Attachments");
      EXPECT_EQ(configName, "RemoveAttachments");
      offered.push_back(choices);
      preticked.push_back(*selections);
      // the user ticks them all
      selections->clear();
      for ( size_t i = 0; i < choices.size(); i++ )
         selections->push_back(int(i));
      return selections->size();
   };
   {
      // The block closes the read-only folder before the same one is opened for writing below. The
      // refusal comes before any list is offered.
      CmdHarness ro("Attach", MailFolder::ReadOnly);
      ASSERT_TRUE(ro.Ok());
      StatusRecorder log;
      EXPECT_TRUE(ro.proc->ProcessCommand(224, { ro.Uids()[1] }));
      EXPECT_TRUE(log.HasError("Folder \"Attach\" is read-only, please reopen it in "
                               "read-write mode.")) << ms_session->AllLogged();
      EXPECT_TRUE(offered.empty());
   }

   CmdHarness h("Attach");
   ASSERT_TRUE(h.Ok());
   UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 3u);
   // marked deleted by the user earlier: it stays
   ASSERT_TRUE(h.mf->SetMessageFlag(uids[2], MailFolder::MSG_STAT_DELETED, true));

   // a plain message: its text is no attachment, nothing is offered
   {
      StatusRecorder plain;
      ASSERT_TRUE(h.proc->ProcessCommand(224, { uids[0] }));
      ms_session->Settle(true);
      // Still empty: a message without attachments gives an error and no empty list to choose
      // from.
      EXPECT_TRUE(offered.empty());
      EXPECT_TRUE(plain.HasError("There are no attachments to remove in this message."));
   }

   // several selected: only the first counts
   const auto before = ServerFlags("Attach");
   // The flags come from the Status and X-Status headers in the seeded text. If the server hadn't
   // taken them over, the check that the copy keeps them would mean nothing.
   ASSERT_TRUE(HasFlag(before.at(uids[1]), "\\Flagged")) << before.at(uids[1]);
   StatusRecorder log;
   ASSERT_TRUE(h.proc->ProcessCommand(224, { uids[1], uids[0] }));
   ms_session->Settle(true);
   ASSERT_EQ(offered.size(), 1u);
   // the message's text is never offered
   ASSERT_EQ(offered[0].size(), 2u);
   // the 9 bytes the file decodes to, reckoned from the server's size
   // without fetching it
   wxString sizeText;
   unsigned long size = 0;
   ASSERT_TRUE(offered[0][0].StartsWith("first.bin (about ", &sizeText)) << offered[0][0];
   // From "first.bin (about 9 bytes)" the prefix check leaves "9 bytes)", the cut at the bracket
   // leaves "9 bytes", and the cut at the space leaves "9".
   ASSERT_TRUE(sizeText.BeforeFirst(')').BeforeFirst(' ').ToULong(&size)) << offered[0][0];
   // The 12 base64 characters stand for 12 * 3 / 4 = 9 bytes. The range leaves room for line
   // breaks counted in the size: 14 characters would give 10.
   EXPECT_TRUE(size >= 7 && size <= 11) << offered[0][0];
   EXPECT_TRUE(sizeText.EndsWith(" bytes)")) << offered[0][0];
   // nothing ticked for deletion before the user does
   EXPECT_TRUE(preticked[0].empty());

   const auto flags = ServerFlags("Attach");
   // Three again: the original is gone, the copy is new, and the message marked earlier is still
   // there because only the original's UID was removed.
   ASSERT_EQ(flags.size(), 3u);
   EXPECT_FALSE(flags.count(uids[1]));
   ASSERT_TRUE(flags.count(uids[2]));
   EXPECT_TRUE(HasFlag(flags.at(uids[2]), "\\Deleted"));
   // IMAP hands out UIDs in rising order, and the map is sorted by UID, so its last entry is the
   // message appended last.
   const unsigned long copy = flags.rbegin()->first;
   EXPECT_GT(copy, uids[2]);
   std::string hdr;
   Dovecot::Shared().Doveadm({ "fetch", "-u", gs_cmdUser, "hdr", "mailbox", "Attach", "uid",
                               std::to_string(copy) }, &hdr);
   EXPECT_FALSE(log.HasError("Failed to preserve the message flags")) << hdr;
   EXPECT_TRUE(HasFlag(flags.at(copy), "\\Seen")) << flags.at(copy);
   EXPECT_TRUE(HasFlag(flags.at(copy), "\\Flagged")) << flags.at(copy);

   std::string text;
   Dovecot::Shared().Doveadm({ "fetch", "-u", gs_cmdUser, "text", "mailbox", "Attach", "uid",
                               std::to_string(copy) }, &text);
   // The text is kept and both attachment names are gone from the whole message, so no empty parts
   // with those names stay behind.
   EXPECT_NE(text.find("The text part stays."), std::string::npos) << text;
   EXPECT_EQ(text.find("first.bin"), std::string::npos) << text;
   EXPECT_EQ(text.find("second.bin"), std::string::npos) << text;
}

TEST_F(MsgCmdProcTest, AProgressDialogHoldsResultsBackUntilItIsDeleted)
{
   CmdHarness h("Replies");
   ASSERT_TRUE(h.Ok());
   StatusRecorder status;
   // Made with new because the moment of its deletion is what the test is about: the results must
   // be held back exactly as long as it exists.
   auto *progress = new ZProgressDialog("Copying", "Copying messages...", 10, h.frame);
   ms_session->RunFor(100, true);
   EXPECT_TRUE(FindTopLevelByTitle("Zelmarin : Copying"));
   EXPECT_FALSE(zApp->AllowBgProcessing());

   ASSERT_TRUE(h.proc->ProcessCommand(216, First(h.Uids(), 1)));
   // The command has run, and there is time for its result to arrive; that it doesn't is due to
   // the open progress dialog.
   ms_session->RunFor(300, true);
   EXPECT_FALSE(status.Has("Marking 1 message(s) as read... done."));

   delete progress;
   EXPECT_TRUE(zApp->AllowBgProcessing());
   EXPECT_TRUE(ms_session->WaitUntil([&] { return status.Has(
      "Marking 1 message(s) as read... done."); }, 5000, true));
}

TEST_F(MsgCmdProcTest, BounceSendsTheMessageToTheAddressEntered)
{
   CmdHarness h("Bounce");
   ASSERT_TRUE(h.Ok());
   // The SMTP server is shared by the suite, so mail from earlier tests has to go before the count
   // below.
   ms_smtp->Clear();
   StatusRecorder status;
   ms_session->UI().AnswerText("elsewhere@example.net");
   EXPECT_TRUE(h.proc->ProcessCommand(197, First(h.Uids(), 1)));
   // Checked without a wait, as the message is sent before ProcessCommand returns.
   EXPECT_TRUE(status.Has("Bounced 1 message.")) << ms_session->AllLogged();
   const auto received = ms_smtp->Received();
   ASSERT_EQ(received.size(), 1u) << ms_session->AllLogged();
   // The envelope goes to the address entered and not to the one in the message's To header, while
   // the message itself keeps its old subject.
   EXPECT_EQ(received[0].rcpts, std::vector<std::string>{ "elsewhere@example.net" });
   EXPECT_NE(received[0].raw.find("Subject: Bounce 0"), std::string::npos) << received[0].raw;

   // the address asked for and cancelled: nothing goes out
   ms_smtp->Clear();
   ms_session->UI().AnswerCancel();
   h.proc->ProcessCommand(197, First(h.Uids(), 1));
   EXPECT_TRUE(ms_smtp->Received().empty());
}

TEST_F(MsgCmdProcTest, ResendGoesOnPastARefusedMessageAndCountsTheOthers)
{
   CmdHarness h("Resend");
   ASSERT_TRUE(h.Ok());
   ms_smtp->Clear();
   StatusRecorder status;
   ms_session->UI().AnswerYes();
   EXPECT_TRUE(h.proc->ProcessCommand(198, h.Uids()));
   // The refused message is the one at index 1. The error must not end the loop: the message after
   // it is still sent, which gives two out of three.
   EXPECT_TRUE(status.HasError("Failed to resend the message 1.")) << ms_session->AllLogged();
   EXPECT_TRUE(status.Has("Resent 2 messages.")) << ms_session->AllLogged();
   const auto received = ms_smtp->Received();
   ASSERT_EQ(received.size(), 2u);
   EXPECT_NE(received[0].raw.find("Subject: Resend 0"), std::string::npos);
   EXPECT_NE(received[1].raw.find("Subject: Resend 2"), std::string::npos);

   // No to the question sends nothing
   ms_smtp->Clear();
   ms_session->UI().AnswerNo();
   h.proc->ProcessCommand(198, h.Uids());
   EXPECT_TRUE(ms_smtp->Received().empty());
}

namespace
{

// the rules of one folder compiled from a program; the others have none (the
// copies arriving in a target must not be filtered again)
class ProgramFilters : public FilterProvider
{
public:
   // The object registers itself while its members are initialised. The folder name and the null
   // rule are set by then, since they are declared before m_old, so a request arriving before the
   // rule is compiled gets no filter.
   ProgramFilters(const wxString& folder, const wxString& program)
      : m_folder(folder), m_old(FilterProvider_Set(this))
   {
      ZModule *module = ZModule::GetProvider("Filters");
      // A program that doesn't compile, or a "Filters" module that isn't there, leaves the rule
      // null, which Ok() reports. The module's reference is dropped right after use.
      if ( auto *filters = dynamic_cast<ZModule_Filters *>(module) )
         m_rule = filters->GetFilter(program);
      if ( module )
         module->DecRef();
   }
   ~ProgramFilters() override
   {
      // The old provider comes back first, so nobody can ask this object for the rule once its own
      // reference is given up.
      FilterProvider_Set(m_old);
      if ( m_rule )
         m_rule->DecRef();
   }

   bool Ok() const { return m_rule != nullptr; }

   // The caller gets a reference of its own and has to release it, hence the IncRef before the
   // return. Null means that the folder has no filters.
   FilterRule *GetFilterForFolder(const ZFolder *folder) override
   {
      if ( !folder || folder->GetFullName() != m_folder )
         return nullptr;
      if ( m_rule )
         m_rule->IncRef();
      return m_rule;
   }
   // Nothing to forget: the rule stays the same for as long as this object lives.
   void InvalidateFilterForFolder(const ZFolder *) override { }

private:
   wxString m_folder;
   FilterRule *m_rule = nullptr;
   // What was installed before, so that it can be put back. Its initialiser is the call that
   // installs this object, so it must stay the last member.
   FilterProvider *m_old;
};

} // anonymous namespace

TEST_F(MsgCmdProcTest, ApplyFiltersFailsWhenARuleFailsAlthoughOthersRan)
{
   // The filter program, whether the whole command must succeed, and how many messages must be
   // added to "FltDst".
   struct Case
   {
      const char *program;
      bool ok;
      size_t copied;
   };
   const Case cases[] =
   {
      { "if(1){copy(\"FltDst\");}", true, 2 },
      // the first copy succeeds, the second has no folder: 0xF002
      { "if(1){copy(\"FltDst\");}if(1){copy(\"FltMissing\");}", false, 0 },
   };
   CmdHarness h("Filtered");
   ASSERT_TRUE(h.Ok());
   // its three messages are new mail, filtered by the folder's rules when
   // found: let that pass before the rules exist, so only the command copies
   ms_session->Settle(true);
   for ( const Case& c : cases )
   {
      ProgramFilters filters("Filtered", c.program);
      ASSERT_TRUE(filters.Ok()) << c.program;
      // Taken anew for each case, because the copies from the case before are still in the target.
      const size_t before = ServerCount("FltDst");
      StatusRecorder status;
      ASSERT_TRUE(h.proc->ProcessCommand(200, First(h.Uids(), 2))) << c.program;
      const wxString done = "Applied filters to 2 message(s), see log window for details.";
      const wxString failed = "Failed to apply filter rules.";
      // Either text ends the wait, so a wrong outcome is reported by the two checks below and not
      // as a timeout.
      ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has(done) || status.Has(failed); },
                                        5000, true)) << c.program;
      EXPECT_EQ(status.Has(done), c.ok) << c.program;
      EXPECT_EQ(status.Has(failed), !c.ok) << c.program;
      ms_session->Settle(true);
      EXPECT_EQ(ServerCount("FltDst"), before + c.copied) << c.program << ms_session->AllLogged();
   }
}

TEST_F(MsgCmdProcTest, ApplyFiltersWithoutRulesSaysSoInTheStatusBar)
{
   CmdHarness h("Filtered");
   ASSERT_TRUE(h.Ok());
   // Lets the filtering of new mail pass first, so that the texts recorded below come from the
   // command alone.
   ms_session->Settle(true);
   StatusRecorder status;
   ASSERT_TRUE(h.proc->ProcessCommand(200, First(h.Uids(), 2)));
   ms_session->Settle(true);
   EXPECT_TRUE(status.Has("No filters configured for this folder.")) << ms_session->AllLogged();
   for ( const wxString& t : status.texts )
      EXPECT_FALSE(t.Contains("see log window")) << t;
}

TEST_F(MsgCmdProcTest, ToggleOfAThousandMixedMessagesIsTwoStores)
{
   CmdHarness h("Many");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 1000u);
   // flagged in two blocks: the messages to clear are two ranges, so are those
   // to set (c-client splits a sequence longer than about 1000 bytes itself)
   UIdArray flagged;
   // Flags 300 + 200 = 500 messages in two blocks and leaves the other 500 in two blocks as well,
   // at 300 to 599 and 800 to 999.
   for ( size_t i = 0; i < uids.size(); i++ )
      if ( i < 300 || (i >= 600 && i < 800) )
         flagged.push_back(uids[i]);
   ASSERT_TRUE(h.mf->SetFlag(&flagged, MailFolder::MSG_STAT_FLAGGED, true));
   ms_session->Settle(true);
   // The toggle goes by the state the program knows, so its own listing must show the flags before
   // the command starts. The first message stands for all, as it is in the first block. GetHeaders
   // gives a reference, which each try releases.
   ASSERT_TRUE(ms_session->WaitUntil([&]
   {
      HeaderInfoList *hil = h.mf->GetHeaders();
      const bool ready = hil && hil->GetItemByMsgno(1) &&
                         (hil->GetItemByMsgno(1)->GetStatus() & MailFolder::MSG_STAT_FLAGGED);
      if ( hil )
         hil->DecRef();
      return ready;
   }, 5000, true));

   // Started after the flags were set, or the STORE commands of the preparation would be counted
   // too.
   LogCapture log;
   ASSERT_TRUE(h.proc->ProcessCommand(214, uids));
   ASSERT_TRUE(ms_session->WaitUntil([&]
   {
      const auto flags = ServerFlags("Many");
      // After the flip a message must be flagged exactly where it wasn't before, so being equal to
      // the old state means that it hasn't changed yet.
      for ( size_t i = 0; i < uids.size(); i++ )
         if ( HasFlag(flags.at(uids[i]), "\\Flagged") == (i < 300 || (i >= 600 && i < 800)) )
            return false;
      return true;
   }, 10000, true));
   // One STORE clears the flag for two UID ranges and one sets it for the other two. Sending them
   // message by message would take a thousand round trips.
   EXPECT_EQ(log.SentCommands("STORE"), 2u) << log.All().Left(4000);
}

namespace
{

// the dialogs of the session, and the texts it was asked to show
class TextRecordingUI : public ScriptedUI
{
public:
   struct Shown
   {
      wxString title, text, configName;
   };
   std::vector<Shown> shown;

   // Keeps the text and shows no window, so the command goes on without anybody closing it.
   void ShowText(wxWindow *, const wxString& title, const wxString& text,
                 const wxString& configName) override
   {
      shown.push_back({ title, text, configName });
   }
};

} // anonymous namespace

TEST_F(MsgCmdProcTest, RawTextShowsTheWholeMessage)
{
   CmdHarness h("Raw");
   ASSERT_TRUE(h.Ok());
   // Nothing hands this object to the program: making it is what puts it in charge of showing
   // texts, so it has to exist before the command.
   TextRecordingUI ui;
   EXPECT_TRUE(h.proc->ProcessCommand(233, h.Uids()));
   ASSERT_EQ(ui.shown.size(), 1u) << ms_session->AllLogged();
   EXPECT_EQ(ui.shown[0].title, "Raw message text");
   EXPECT_EQ(ui.shown[0].configName, "RawMsgPreview");
   // headers and body, as the server holds them
   EXPECT_TRUE(ui.shown[0].text.Contains("Message-ID: <Raw0@example.org>")) << ui.shown[0].text;
   EXPECT_TRUE(ui.shown[0].text.Contains("The text of Raw 0.")) << ui.shown[0].text;
}

namespace
{

// what the spam filter of the tests was told, "subject:spam" or "subject:ham"
std::vector<wxString> gs_trained;

// spam are the messages whose subject ends in "1"; the filter is sure of
// either answer, so no other filter is asked after it
class SubjectSpamFilter : public SpamFilter
{
public:
   // Records the message and the direction in the order of the calls, which lets the tests check
   // that each selected message was trained once.
   void DoReclassify(Profile *, const Message& msg, bool isSpam) override
      { gs_trained.push_back(msg.Subject() + (isSpam ? ":spam" : ":ham")); }
   void DoTrain(Profile *, const Message&, bool) override { }
   // 1 stands for spam and -1 for ham. Of the seeded messages "Spam 0", "Spam 1" and "Spam 2" the
   // middle one is spam. The reason is written only when the caller asks for it, as the pointer
   // may be null.
   int DoCheckIfSpam(Profile *, const Message& msg, const wxString&,
                     wxString *result) override
   {
      if ( result )
         *result = "by subject";
      return msg.Subject().EndsWith("1") ? 1 : -1;
   }
   wxString GetLongName() const override { return "Subject test"; }
   // This name and the reason given by the check both appear in the warning: "recognized as spam
   // by subject filter: by subject".
   const char *GetName() const override { return "subject"; }
   int GetPriority() const override { return -1000; }
};

// The module through which the program gets the filter, in the way it gets its own: registered by
// name and interface, made by Make, and asked for the filter by Create.
class SubjectSpamModule : public SpamFilterFactory
{
public:
   explicit SubjectSpamModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   wxString GetName() const override { return "TestSubjectSpam"; }
   wxString GetInterface() const override { return "SpamFilter"; }
   wxString GetDescription() const override { return "test"; }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { *major = 0; *minor = 68; *release = 0; }
   SpamFilter *Create() const override { return new SubjectSpamFilter; }

   // Has the signature ZModule_Register expects. The version numbers and the error pointer aren't
   // used, since making the module can't fail here.
   static ZModule *Make(int, int, int, ZInterface *zif, int *)
      { return new SubjectSpamModule(zif); }
};

/// The filter of the tests among the program's, while it lives.
struct SubjectSpamInstalled
{
   SubjectSpamInstalled()
   {
      // A registration lasts as long as the program, so the second test to use the filter must not
      // register it again. Unloading the filters afterwards makes the program build its list anew,
      // this time with the one registered here.
      if ( !ZModule_IsRegistered("TestSubjectSpam") )
         ZModule_Register("TestSubjectSpam", "SpamFilter", "test", "1.00",
                          &SubjectSpamModule::Make);
      SpamFilter::UnloadAll();
      gs_trained.clear();
   }
   // Drops the loaded filters but not the registration, which stays for the next use.
   ~SubjectSpamInstalled() { SpamFilter::UnloadAll(); }
};

} // anonymous namespace

TEST_F(MsgCmdProcTest, SpamCheckReportsEachVerdictAndAMissingMessage)
{
   SubjectSpamInstalled spam;
   CmdHarness h("Spam");
   ASSERT_TRUE(h.Ok());
   UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 3u);
   // A UID far beyond the last one, so it names no message and fetching it has to fail.
   uids.push_back(uids.back() + 1000);

   StatusRecorder log;
   EXPECT_TRUE(h.proc->ProcessCommand(222, uids));
   ASSERT_EQ(log.texts.size(), 2u);
   EXPECT_EQ(log.texts[0], "Checking message using spam filters...");
   // the outcome where the user looks, not only in the log
   EXPECT_EQ(log.texts[1], "Checked 3 messages, spam found in 1.");

   const wxString from = "\" from \"Writer 1 <w1@example.org>\"\n";
   std::vector<wxString> spamWarnings;
   for ( const wxString& e : log.errors )
      if ( e.Contains("seems to be a spam") )
         spamWarnings.push_back(e);
   // Exactly one warning, for "Spam 1". The verdicts on the other two are plain messages and not
   // errors.
   ASSERT_EQ(spamWarnings.size(), 1u) << ms_session->AllLogged();
   EXPECT_EQ(spamWarnings[0], "The message with subject \"Spam 1" + from +
                              "seems to be a spam (recognized as spam by subject filter: "
                              "by subject).");
   EXPECT_TRUE(log.HasMessage("The message with subject \"Spam 0\" from \"Writer 0 "
                              "<w0@example.org>\"\ndoesn't seem to be a spam."))
      << ms_session->AllLogged();
   EXPECT_TRUE(log.HasMessage("The message with subject \"Spam 2\" from \"Writer 2 "
                              "<w2@example.org>\"\ndoesn't seem to be a spam."));
   EXPECT_TRUE(log.HasError("Failed to retrieve the message to check in spam filter."));

   // one message: its verdict itself, on one line of the status bar
   StatusRecorder one;
   // A selection of one gets the verdict with its subject, and no count.
   EXPECT_TRUE(h.proc->ProcessCommand(222, First(h.Uids(), 1)));
   ASSERT_EQ(one.texts.size(), 2u);
   EXPECT_EQ(one.texts[1], "\"Spam 0\" doesn't seem to be a spam.");
}

TEST_F(MsgCmdProcTest, ReclassifyingAsHamNeverAsksAndAsSpamOffersTheZap)
{
   SubjectSpamInstalled spam;
   CmdHarness h("Spam");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 3u);
   const UIdArray two = First(uids, 2);

   // ham: every message trained, no question
   {
      StatusRecorder log;
      EXPECT_TRUE(h.proc->ProcessCommand(221, two));
      // Both were trained, in the order of the selection, and the command finished without asking.
      EXPECT_EQ(gs_trained, (std::vector<wxString>{ "Spam 0:ham", "Spam 1:ham" }));
      EXPECT_TRUE(ms_session->UI().Calls().empty());
      EXPECT_EQ(log.texts, (std::vector<wxString>{ "Reclassifiying as ham...",
                                                   "Reclassifiying as ham...done" }));
   }

   // spam, the deletion declined: trained, nothing removed
   gs_trained.clear();
   // The answer is for the question about deleting. The training is done by then, so a No doesn't
   // undo it.
   ms_session->UI().AnswerNo();
   EXPECT_TRUE(h.proc->ProcessCommand(220, two));
   EXPECT_EQ(gs_trained, (std::vector<wxString>{ "Spam 0:spam", "Spam 1:spam" }));
   ASSERT_EQ(ms_session->UI().Calls().size(), 1u);
   EXPECT_EQ(ms_session->UI().Calls()[0].box, "ZapSpam");
   EXPECT_EQ(ms_session->UI().Calls()[0].text,
             "Do you want to permanently delete the 2 messages marked as spam now?");
   EXPECT_TRUE(ms_session->UI().Calls()[0].flags & ZDlg_NoDefault);
   ms_session->Settle(true);
   EXPECT_EQ(ServerCount("Spam"), 3u);

   // a message that is not there is reported by its UID, the others trained
   {
      StatusRecorder log;
      gs_trained.clear();
      ms_session->UI().ClearCalls();
      ms_session->UI().AnswerNo();
      // The first UID belongs to no message. The error shows it in hexadecimal, padded to six
      // digits: 0xabcd becomes 0x00abcd. The loop goes on to the next one.
      EXPECT_TRUE(h.proc->ProcessCommand(220, { 0xabcd, uids[2] }));
      EXPECT_TRUE(log.HasError("Failed to retrieve the message 0x00abcd to reclassify."))
         << ms_session->AllLogged();
      EXPECT_EQ(gs_trained, std::vector<wxString>{ "Spam 2:spam" });
   }

   // Yes to both questions: the zap's own question comes second
   StatusRecorder status;
   ms_session->UI().ClearCalls();
   // One Yes for "ZapSpam" and one for "ConfirmZap". Agreeing to the offer doesn't replace the
   // zap's own confirmation, so a single answer wouldn't be enough.
   ms_session->UI().AnswerYes();
   ms_session->UI().AnswerYes();
   EXPECT_TRUE(h.proc->ProcessCommand(220, two));
   ASSERT_EQ(ms_session->UI().Calls().size(), 2u);
   EXPECT_EQ(ms_session->UI().Calls()[1].box, "ConfirmZap");
   ASSERT_TRUE(ms_session->WaitUntil([&] { return status.Has(
      "Permanently deleting messages... done."); }, 5000, true));
   const auto flags = ServerFlags("Spam");
   // Three less the two named. The message left is the one trained in the step before, whose
   // deletion was declined.
   EXPECT_EQ(flags.size(), 1u);
   EXPECT_TRUE(flags.count(uids[2]));
}

TEST_F(MsgCmdProcTest, EditFetchesEachMessageAndOpensItsComposerWhenItArrives)
{
   SeamsGuard guard;
   std::vector<wxString> edited;
   // a composer opens only for a message
   MsgCmdSeams::Get().editMessage = [&](Profile *, Message *msg)
   {
      if ( msg )
         edited.push_back(msg->Subject());
   };
   CmdHarness h("Edit");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 3u);

   StatusRecorder status;
   // Keeps the results in the queue, so the test can look at the moment between a fetch and its
   // composer. It is undone below before anything is waited for.
   ZEventManager::Suspend(true);
   EXPECT_TRUE(h.proc->ProcessCommand(180, uids));
   // the fetches have run, their results wait in the queue
   EXPECT_TRUE(edited.empty());
   // Three texts for three messages: each one is fetched by an operation of its own, and its
   // composer opens when that one is finished.
   EXPECT_EQ(std::count(status.texts.begin(), status.texts.end(), "Retrieving messages..."), 3);
   ZEventManager::Suspend(false);
   ASSERT_TRUE(ms_session->WaitUntil([&] { return edited.size() == 3; }, 5000, true));
   // The composers open in the order of the selection.
   EXPECT_EQ(edited, (std::vector<wxString>{ "Edit 0", "Edit 1", "Edit 2" }));
   EXPECT_EQ(std::count(status.texts.begin(), status.texts.end(),
                        "Retrieving messages... done."), 3);

   // a message that is gone opens no composer
   edited.clear();
   StatusRecorder failed;
   // The command itself succeeds, because the fetch has started; the failure arrives later with
   // the result.
   EXPECT_TRUE(h.proc->ProcessCommand(180, { uids.back() + 1000 }));
   ASSERT_TRUE(ms_session->WaitUntil([&] { return failed.Has(
      "Failed to retrieve messages to edit them."); }, 5000, true)) << ms_session->AllLogged();
   // Gives a late composer the chance to open, so that the empty list below means something.
   ms_session->Settle(true);
   EXPECT_TRUE(edited.empty());
}

namespace
{

// ticks what the command ticks, and lets a message arrive meanwhile
struct TickAsOffered
{
   TickAsOffered(const std::string& mailbox = std::string()) : m_mailbox(mailbox)
   {
      // The function holds a pointer to this object, so it must be gone from the seams before the
      // object is; the destructor sees to that by restoring the defaults.
      MsgCmdSeams::Get().getSelections = [this](const wxString&, const wxString&,
                                               const wxArrayString& choices,
                                               wxArrayInt *selections,
                                               wxWindow *, const wxString&) -> size_t
      {
         asked++;
         // every one offered, as the user ticks them
         selections->clear();
         for ( size_t i = 0; i < choices.size(); i++ )
            selections->push_back(int(i));
         // The delivery happens while the user is choosing, so the new message arrives between the
         // start of the command and the storing of its copy. The command then can't take just any
         // new message for its copy. The running number keeps the arrivals apart.
         if ( !m_mailbox.empty() )
            Dovecot::Shared().Deliver(gs_cmdUser, m_mailbox,
                                      CmdMessage(m_mailbox + "-new", asked));
         return selections->size();
      };
   }
   ~TickAsOffered() { MsgCmdSeams::Get() = MsgCmdSeams::Defaults(); }

   int asked = 0;
   std::string m_mailbox;
};

} // anonymous namespace

TEST_F(MsgCmdProcTest, RemoveAttachmentsKeepsTheFlagsWhateverTheSendingOptions)
{
   TickAsOffered tick("AttachOpts");
   CmdHarness h("AttachOpts");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 4u);
   Profile *profile = h.view->GetProfile();

   struct Case
   {
      const char *key;
      wxString value;
   };
   // One row per sending option that could change the copy's headers, after a first run with the
   // defaults. Each row takes a message of its own, so the table can't have more rows than the box
   // has messages, four.
   const Case cases[] =
   {
      { nullptr, wxString() },
      // a host name with a dot gives the copy a Message-ID of its own
      { "HostName", "mail.example.com" },
      { "GuessSender", "1" },
      { "UseXFaces", "1" },
   };
   for ( size_t n = 0; n < WXSIZEOF(cases); n++ )
   {
      const Case& c = cases[n];
      const wxString what = c.key ? c.key : "defaults";
      if ( c.key )
         profile->writeEntry(c.key, c.value);
      StatusRecorder log;
      const auto before = ServerFlags("AttachOpts");
      ASSERT_TRUE(h.proc->ProcessCommand(224, { uids[n] })) << what;
      ms_session->Settle(true);
      // Removed before the checks, so that an ASSERT that fails doesn't leave the option behind
      // and the next row starts from the defaults.
      if ( c.key )
         profile->DeleteEntry(c.key);

      const auto after = ServerFlags("AttachOpts");
      EXPECT_FALSE(after.count(uids[n])) << what;
      EXPECT_FALSE(log.HasError("Failed to preserve the message flags")) << what;
      // two new: the copy and the message that arrived meanwhile
      std::vector<unsigned long> added;
      // Whatever wasn't in the listing taken before the command is new.
      for ( const auto& f : after )
         if ( !before.count(f.first) )
            added.push_back(f.first);
      ASSERT_EQ(added.size(), 2u) << what;
      // The copy must have both flags, the newcomer must not be flagged. A new message that is
      // flagged but unread fits neither count, so a half-kept set of flags fails too.
      size_t kept = 0, bare = 0;
      for ( unsigned long uid : added )
      {
         const std::string& flags = after.at(uid);
         if ( HasFlag(flags, "\\Seen") && HasFlag(flags, "\\Flagged") )
            kept++;
         else if ( !HasFlag(flags, "\\Flagged") )
            bare++;
      }
      EXPECT_EQ(kept, 1u) << what;
      EXPECT_EQ(bare, 1u) << what;

      // the copy is the same message: its Message-ID stays
      std::string hdr;
      Dovecot::Shared().Doveadm({ "search", "-u", gs_cmdUser, "mailbox", "AttachOpts",
                                  "header", "Message-ID",
                                  "files1" + std::to_string(n) + "@example.org" }, &hdr);
      EXPECT_FALSE(hdr.empty()) << what;
   }
   profile->DecRef();
}

TEST_F(MsgCmdProcTest, RemoveAttachmentsKeepsTheOriginalWhenTheAppendFails)
{
   TickAsOffered tick;
   CmdHarness h("AttachFail");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 1u);
   // the mail processes may no longer lock the mailbox for writing
   const std::string dir = Dovecot::Shared().MailDir(gs_cmdUser);
   // A directory without write permission takes no new files, locks included. Reading still works,
   // so the message is fetched and its parts are offered, and the command fails at the append.
   ASSERT_EQ(chmod(dir.c_str(), 0555), 0);

   StatusRecorder log;
   EXPECT_TRUE(h.proc->ProcessCommand(224, uids));
   ms_session->Settle(true);
   // Restored before the checks, since one that fails would otherwise leave the user's mail
   // directory read-only for the tests after this one.
   chmod(dir.c_str(), 0700);
   // The list was offered, so the failure came after the choice and not from an earlier refusal.
   EXPECT_EQ(tick.asked, 1);
   EXPECT_TRUE(log.HasError("Failed to store the message copy without attachments, the "
                            "original message was kept.")) << ms_session->AllLogged();
   const auto flags = ServerFlags("AttachFail");
   ASSERT_EQ(flags.size(), 1u);
   ASSERT_TRUE(flags.count(uids[0]));
   // The original isn't merely there: its flags are as they were, with no \Deleted. It may be
   // removed only after the copy has been stored.
   EXPECT_TRUE(HasFlag(flags.at(uids[0]), "\\Seen")) << flags.at(uids[0]);
   EXPECT_TRUE(HasFlag(flags.at(uids[0]), "\\Flagged")) << flags.at(uids[0]);
   EXPECT_FALSE(HasFlag(flags.at(uids[0]), "\\Deleted")) << flags.at(uids[0]);
}

TEST_F(MsgCmdProcTest, RemoveAttachmentsRefusesAPop3Folder)
{
   TickAsOffered tick;
   // Made while the program runs and set up through its profile, as the shared setup configures
   // IMAP folders only. It reads the user's INBOX over POP3.
   ZFolder_obj pop(ZFolder::Create("PopAttach", ZF_POP, false));
   ASSERT_TRUE(pop);
   Profile *p = pop->GetProfile();
   p->writeEntry("Pop3Host", wxString::Format("localhost:%d", Dovecot::Shared().Pop3Port()));
   p->writeEntry("UseSSL", 0L);
   p->DecRef();
   pop->SetAuthInfo(gs_cmdUser, gs_cmdPassword);

   CmdHarness h("PopAttach");
   ASSERT_TRUE(h.Ok()) << ms_session->AllLogged();
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 1u);
   StatusRecorder log;
   EXPECT_TRUE(h.proc->ProcessCommand(224, uids));
   EXPECT_TRUE(log.HasError("Messages in the folder \"PopAttach\" can't be modified, please "
                            "copy the message to a local or IMAP folder before removing "
                            "attachments from it.")) << ms_session->AllLogged();
   // The refusal comes before the list: nobody is asked to choose attachments from a message that
   // can't be replaced.
   EXPECT_EQ(tick.asked, 0);
   // Looks at the mailbox behind the POP3 folder: the message is still there and nothing was
   // added.
   EXPECT_EQ(ServerCount("INBOX"), 1u);
}

// The real list of the parts: nothing ticked for deletion when it opens, and
// OK with nothing ticked leaves the message as it was
TEST_F(MsgCmdProcTest, RemoveAttachmentsOpensWithNothingTicked)
{
   CmdHarness h("AttachPick");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 1u);
   // The UIDs with their flags. Comparing the whole map at the end shows at once that no copy was
   // added, nothing was removed and no flag changed.
   const auto before = ServerFlags("AttachPick");

   unsigned items = 0, checked = 0;
   // No seam is replaced in this test, so the program's own dialog opens, and its title is the
   // caption the other tests see passed to the seam.
   DialogScript pick(*ms_session, "Zelmarin: Remove Attachments",
                     [&](AppSession& s, wxDialog *dlg) {
      auto *list = FindChildOf<wxCheckListBox>(dlg);
      ASSERT_TRUE(list);
      items = list->GetCount();
      for ( unsigned i = 0; i < items; i++ )
         checked += list->IsChecked(i) ? 1 : 0;
      Shot(s, "msgcmd-remove-attachments", dlg);
      // OK and not Cancel: confirming an empty choice must be as harmless as leaving the dialog.
      ClickButton(s, dlg, wxID_OK);
      s.WaitUntil([dlg] { return !dlg->IsModal(); }, 3000, true);
   });
   EXPECT_TRUE(h.proc->ProcessCommand(224, uids));
   ms_session->Settle(true);
   ASSERT_TRUE(pick.Ran());
   // The two attachments; the message text isn't offered here either. The count also shows that
   // the loop had something to look at, so that "none ticked" isn't true of an empty list.
   EXPECT_EQ(items, 2u);
   EXPECT_EQ(checked, 0u);
   EXPECT_EQ(ServerFlags("AttachPick"), before);
}
