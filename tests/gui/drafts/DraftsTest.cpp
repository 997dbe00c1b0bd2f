// Drafts: the headers a draft carries, saving it, reopening stored messages,
// deleting the draft once replaced, and the question asked on closing.
#include "DraftsTestUtil.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

// last: it brings in Xlib, whose macros clash with names above
#include "../dialogs/DialogDriver.h"

using namespace zmtest;

namespace
{

// Exercises drafts through composer windows and stored mail folders: what a saved draft contains,
// how a stored message reopens, what becomes of the old draft after a save or a send, and which
// question closing asks. A test usually opens a composer with Reopen() or WrittenComposer(), acts
// on it, and compares the folder's count, the stored text and the recorded questions with what it
// expects. The folders and the global profile are shared, so counts are taken relative to an
// earlier one, and message 1 is undeleted after the tests that mark it. The option DraftsDelete
// decides whether a reopened draft is deleted once it has been replaced or sent.
class DraftsTest : public DraftsSuite
{
protected:
   /// Message uid of the stored drafts folder, reopened in a composer.
   static wxComposeView *Reopen(const char *folderName, UIdType uid)
   {
      // Stays null if the folder, the mailbox or the message cannot be had, or if the result is
      // not a wxComposeView, so callers have to test it before use.
      wxComposeView *cv = nullptr;
      if ( ZFolder *folder = ZFolder::Get(folderName) )
      {
         if ( MailFolder *mf = MailFolder::OpenFolder(folder) )
         {
            if ( Message *msg = mf->GetMessage(uid) )
               cv = dynamic_cast<wxComposeView *>(Composer::EditMessage(Global(), msg));
            // Both references are given back on the way out although the composer stays open; they
            // serve only to find the message.
            mf->DecRef();
         }
         folder->DecRef();
      }
      Session().Settle();
      return cv;
   }

   // Gives 0 for a folder that is missing or cannot be opened, just as for an empty one. Messages
   // marked as deleted are still counted, so replacing a draft raises the number by one.
   static MsgnoType CountIn(const char *folderName)
   {
      MsgnoType n = 0;
      if ( ZFolder *folder = ZFolder::Get(folderName) )
      {
         if ( MailFolder *mf = MailFolder::OpenFolder(folder) )
         {
            n = mf->GetMessageCount();
            mf->DecRef();
         }
         folder->DecRef();
      }
      return n;
   }

   static wxString ExtraHeader(wxComposeView *cv, const wxString& name)
   {
      const auto& names = cv->GetExtraHeaderNames();
      for ( size_t n = 0; n < names.size(); n++ )
         if ( names[n] == name )
            return cv->GetExtraHeaderValues()[n];
      return "<none>";
   }

   // Looks for the text anywhere in the questions and notices recorded so far, so a notice shown
   // twice is counted twice.
   static size_t CountCalls(const wxString& text)
   {
      size_t n = 0;
      for ( const UICall& call : Session().UI().Calls() )
         if ( call.text.find(text) != wxString::npos )
            n++;
      return n;
   }
};

TEST_F(DraftsTest, GeometryValue)
{
   // Position first, then size; the value written keeps that order, as in "20x30-640x480".
   const wxRect rect(20, 30, 640, 480);
   struct { bool iconized, maximized; const char *value; } cases[] =
   {
      { false, false, "20x30-640x480" },
      { false, true, "M" },
      // iconised wins over maximised
      { true, true, "I" },
      { true, false, "I" },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(FormatDraftGeometry(c.iconized, c.maximized, rect), c.value)
         << c.iconized << c.maximized;
}

TEST_F(DraftsTest, SavedDraftCarriesTheDraftHeadersAndReopens)
{
   wxComposeView *cv = WrittenComposer("Draft body.\n");
   ASSERT_TRUE(cv);
   cv->AddFcc("Inbox");
   // Taken before the save, so that the new draft is the message at before + 1, whatever the
   // folder held already.
   const MsgnoType before = CountIn("Stored");

   EXPECT_TRUE(cv->SaveAsDraft());
   EXPECT_FALSE(cv->IsModified());
   EXPECT_EQ(CountCalls("Your message has been saved in the folder 'Stored'"), 1u);
   ASSERT_EQ(CountIn("Stored"), before + 1);

   const wxString stored = StoredText("Stored", before + 1);
   EXPECT_NE(stored.find("X-Z-Draft: Yes"), wxString::npos) << stored;
   // The window has not been moved since the save, so its position and size now are those the
   // header must carry.
   const wxPoint pos = cv->GetPosition();
   const wxSize size = cv->GetSize();
   EXPECT_NE(stored.find(wxString::Format("X-Z-Geometry: %dx%d-%dx%d", pos.x, pos.y,
                                          size.x, size.y)), wxString::npos) << stored;
   EXPECT_NE(stored.find("FCC: Inbox"), wxString::npos) << stored;

   Global()->writeEntry("DraftsDelete", 0L);
   // The count serves as a uid here. That holds as long as the folder's uids run 1, 2, 3 without a
   // gap, so nothing may be expunged from it.
   wxComposeView *again = Reopen("Stored", before + 1);
   ASSERT_TRUE(again);
   EXPECT_EQ(again->GetSubject(), "Autosaved");
   EXPECT_EQ(again->GetRecipients(Recipient_To), "ann@example.com");
   EXPECT_EQ(again->GetRecipients(Recipient_Fcc), "Inbox");
   EXPECT_EQ(again->GetEditorText(), "Draft body.\n");
   EXPECT_TRUE(again->GetDraft());
   // the headers the outgoing message makes itself do not come back as extras
   EXPECT_EQ(ExtraHeader(again, "Date"), "<none>");
   EXPECT_EQ(ExtraHeader(again, "X-Z-Draft"), "<none>");
}

TEST_F(DraftsTest, ReopenedStoredDraftComesBackWhole)
{
   wxComposeView *cv = Reopen("Stored", 1);
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetMode(), wxComposeView::Mode_Mail);
   EXPECT_EQ(cv->GetSubject(), "Half done");
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "ann@example.com");
   EXPECT_EQ(cv->GetRecipients(Recipient_Cc), "bob@example.com");
   EXPECT_EQ(cv->GetRecipients(Recipient_Bcc), "carl@example.com");
   // the second FCC line replaces the first
   EXPECT_EQ(cv->GetRecipients(Recipient_Fcc), "second, third");
   EXPECT_EQ(cv->GetEditorText(), "The text so far.\n");
   EXPECT_TRUE(cv->GetDraft());
   // Unlike a composer restored from an autosave file, a reopened draft is already stored, so it
   // starts out unchanged.
   EXPECT_FALSE(cv->IsModified());

   struct { const char *name, *value; } extras[] =
   {
      // the marker in another letter case is no marker
      { "x-z-draft", "lower" },
      { "X-Extra", "kept" },
      { "Message-ID", "<none>" },
      { "MIME-Version", "<none>" },
      { "Date", "<none>" },
      { "X-Z-Geometry", "<none>" },
   };
   for ( const auto& e : extras )
      EXPECT_EQ(ExtraHeader(cv, e.name), e.value) << e.name;

   // The notice comes because DraftsDelete has not been turned off here; with the option at 0 it
   // is not shown.
   EXPECT_EQ(CountCalls("You are starting to edit a draft message."), 1u);
   // a geometry of no known form changes nothing and is only traced
   EXPECT_TRUE(Session().Logged("Corrupted X-Z-Geometry header '1x2-nonsense'."))
      << Session().AllLogged();
   EXPECT_FALSE(cv->IsMaximized());
}

TEST_F(DraftsTest, AReopenedDraftTakesNoAddressFromTheClipboard)
{
   {
      // The locker holds the clipboard open only for this block; it must be closed again before
      // GetAddressFromClipboard() can open it. SetData() takes over the data object, so it is not
      // deleted here.
      wxClipboardLocker lock;
      ASSERT_TRUE(!!lock);
      wxTheClipboard->SetData(new wxTextDataObject("Mallory <mallory@example.net>"));
   }
   // Makes sure that there is an address to be taken; without it the checks below would pass for
   // the wrong reason.
   ASSERT_EQ(GetAddressFromClipboard(), "Mallory <mallory@example.net>");
   wxComposeView *cv = Reopen("Stored", 1);
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "ann@example.com");
   // The address must turn up neither among the recipients nor in the entry field still open for
   // typing.
   EXPECT_EQ(cv->GetMainRow()->GetText()->GetValue(), "");
   {
      // The clipboard outlives the test, so it is emptied lest a composer in a later test pick up
      // the address.
      wxClipboardLocker lock;
      wxTheClipboard->Clear();
   }
}

TEST_F(DraftsTest, ReopenedArticleIsANewsComposer)
{
   // The second stored message is an article: its groups become recipients and switch the mode,
   // and the header is not kept a second time among the extras.
   wxComposeView *cv = Reopen("Stored", 2);
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetMode(), wxComposeView::Mode_News);
   EXPECT_EQ(cv->GetRecipients(Recipient_Newsgroup), "comp.test");
   EXPECT_EQ(ExtraHeader(cv, "Newsgroups"), "<none>");
}

TEST_F(DraftsTest, AReceivedMessageIsNoDraftWhateverItSays)
{
   // The message lies in a folder of received mail, where draft headers come from the sender. They
   // must not set the copy folder or the window's state, nor be carried along as extras.
   wxComposeView *cv = Reopen("Inbox", 1);
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->GetSubject(), "Innocent");
   EXPECT_FALSE(cv->GetDraft());
   EXPECT_EQ(cv->GetRecipients(Recipient_Fcc), "");
   EXPECT_FALSE(cv->IsMaximized());
   EXPECT_EQ(CountCalls("You are starting to edit a draft message."), 0u);
   for ( const char *name : { "X-Z-Draft", "FCC", "X-Z-Geometry" } )
      EXPECT_EQ(ExtraHeader(cv, name), "<none>") << name;
}

TEST_F(DraftsTest, SavingAReopenedDraftReplacesIt)
{
   wxComposeView *cv = Reopen("Stored", 1);
   ASSERT_TRUE(cv);
   Message *old = cv->GetDraft();
   ASSERT_TRUE(old);
   // The composer lets go of its draft during the save, so the test needs a reference of its own
   // to look at the message's status afterwards.
   old->IncRef();
   const MsgnoType before = CountIn("Stored");

   EXPECT_TRUE(cv->SaveAsDraft());
   // The old draft is only marked as deleted, not removed, so the folder grows by the new one.
   EXPECT_EQ(CountIn("Stored"), before + 1);
   EXPECT_NE(old->GetStatus() & MailFolder::MSG_STAT_DELETED, 0);
   EXPECT_FALSE(cv->GetDraft());
   // With no draft held there is nothing to delete, and the result is false.
   EXPECT_FALSE(cv->DeleteDraft());

   // with nothing held, a further save deletes nothing
   EXPECT_TRUE(cv->SaveAsDraft());
   EXPECT_EQ(CountIn("Stored"), before + 2);
   // Other tests open message 1 of this folder, so the mark is taken off again. This has to come
   // before DecRef(), as the folder is reached through the message.
   old->GetFolder()->UnDeleteMessage(1);
   old->DecRef();
}

TEST_F(DraftsTest, DraftsStayWhenNotToBeDeleted)
{
   Global()->writeEntry("DraftsDelete", 0L);
   wxComposeView *cv = Reopen("Stored", 1);
   ASSERT_TRUE(cv);
   EXPECT_EQ(CountCalls("You are starting to edit a draft message."), 0u);
   // No extra reference is needed this time: the composer must keep the draft through the save,
   // which the comparison of the two pointers confirms.
   Message *old = cv->GetDraft();
   ASSERT_TRUE(old);

   EXPECT_TRUE(cv->SaveAsDraft());
   EXPECT_EQ(old, cv->GetDraft());
   EXPECT_EQ(old->GetStatus() & MailFolder::MSG_STAT_DELETED, 0);
}

TEST_F(DraftsTest, SendingAReopenedDraftDeletesItWhenAskedTo)
{
   SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   Profile *p = Global();
   // The port is the one the test's own server listens on, so the mail never leaves this machine.
   p->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
   p->writeEntry("HostName", "example.invalid");
   for ( const char *off : { "ConfirmSend", "PreviewSend", "UseOutBox", "MailHostSSL",
                             "GuessSender" } )
      p->writeEntry(off, 0L);

   // The same stored message is sent twice, first with deletion and then without. The second round
   // works only because the first takes off the deletion mark at its end.
   for ( long deleteDrafts : { 1L, 0L } )
   {
      SCOPED_TRACE(deleteDrafts);
      Global()->writeEntry("DraftsDelete", deleteDrafts);
      wxComposeView *cv = Reopen("Stored", 1);
      ASSERT_TRUE(cv);
      Message *old = cv->GetDraft();
      ASSERT_TRUE(old);
      old->IncRef();
      // the stored Fcc folders do not exist here
      cv->AddRecipients("none", Recipient_Fcc, false);
      // The composer has to stay open after the sending, because its draft is examined then.
      cv->SetCloseAfterSending(false);

      cv->Send(wxComposeView::SendMode_Now);
      // Send() returns before the mail is out, so the status is read only once the sending has
      // ended, with a limit of 20 seconds.
      ASSERT_TRUE(Session().WaitUntil([cv] { return !cv->IsSending(); }, 20000));
      Session().Settle();
      // One comparison serves both rounds: the mark must be set when the option is 1 and must be
      // missing when it is 0.
      EXPECT_EQ((old->GetStatus() & MailFolder::MSG_STAT_DELETED) != 0, deleteDrafts == 1)
         << Session().AllLogged();
      EXPECT_EQ(cv->GetDraft() == nullptr, deleteDrafts == 1);
      old->GetFolder()->UnDeleteMessage(old->GetUId());
      old->DecRef();
      cv->Destroy();
      Session().Settle();
   }
   EXPECT_EQ(smtp.Received().size(), 2u);
   // Waits for the sending threads to end while the server object still exists.
   EXPECT_TRUE(wxComposeView::WaitForSendThreads(10000));
}

TEST_F(DraftsTest, AMissingDraftsFolderIsCreated)
{
   wxComposeView *cv = WrittenComposer("For the new folder.\n");
   ASSERT_TRUE(cv);
   // the composer names a folder that does not exist, the program none at all
   cv->GetProfile()->writeEntry("DraftsFolder", wxString("Nowhere"));
   // With no folder configured globally and a missing one named by the composer, the save has to
   // fall back to making its own.
   Global()->writeEntry("DraftsFolder", wxString());

   // Must exist before the save, as it can record only the events sent while it lives.
   TreeEventRecorder tree;
   EXPECT_TRUE(cv->SaveAsDraft()) << Session().AllLogged();
   Session().Settle();
   // The new folder's name is also written to the global option, so that later drafts go to the
   // same place.
   EXPECT_EQ(GetOptionValue(Global(), ZOPT_DraftsFolder).GetText(), "Drafts");
   EXPECT_EQ(tree.events, (std::vector<std::pair<wxString, int>>{ { "Drafts", 0 } }));
   EXPECT_EQ(CountIn("Drafts"), 1u);
   EXPECT_NE(StoredText("Drafts", 1).find("For the new folder."), wxString::npos);
}

TEST_F(DraftsTest, SaveAsDraftCommandClosesTheWindow)
{
   wxComposeView *cv = WrittenComposer("Command.\n");
   ASSERT_TRUE(cv);
   const MsgnoType before = CountIn("Stored");
   EXPECT_TRUE(cv->OnMenuCommand(243));
   // The window may go only after the command has returned, so the test waits; the check that
   // follows reports a wait that ran out.
   Session().WaitUntil([] { return wxComposeView::GetAll().empty(); });
   EXPECT_TRUE(wxComposeView::GetAll().empty());
   EXPECT_EQ(CountIn("Stored"), before + 1);
}

TEST_F(DraftsTest, CloseAsksWhatTheChangesCallFor)
{
   enum Change { Nothing, Text, Subject };
   enum Reply { NoReply, Yes, No, Cancel };
   // A row gives the change made, the reply, and what must follow. Changed text asks about unsaved
   // changes; a changed subject alone gets a milder question, which has a box for not asking
   // again. Only Yes stores a message, and only Cancel keeps the window open.
   struct
   {
      Change change;
      Reply reply;
      const char *question;   // empty: none asked
      const char *box;
      bool closes;
      MsgnoType stored;
   } cases[] =
   {
      { Nothing, NoReply, "", "", true, 0 },
      { Text, Cancel, "There are unsaved changes", "", false, 0 },
      { Text, No, "There are unsaved changes", "", true, 0 },
      { Text, Yes, "There are unsaved changes", "", true, 1 },
      { Subject, Cancel, "You have modified some of the headers", "AskSaveHeaders", false, 0 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.question);
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      if ( c.change == Text )
         Type(cv, "Typed.\n");
      else if ( c.change == Subject )
      {
         cv->GetSubjectField()->SetValue("Changed");
         // Setting the value from code leaves a wx text field unmodified, so it is marked by hand
         // to look as if the user had typed.
         cv->GetSubjectField()->MarkDirty();
      }
      if ( c.reply == Yes )
         Session().UI().AnswerYes();
      else if ( c.reply == No )
         Session().UI().AnswerNo();
      else if ( c.reply == Cancel )
         Session().UI().AnswerCancel();
      // Drops what earlier rounds recorded, so that calls[0] is the question of this one. It comes
      // just before CanClose(), which asks the question and, on Yes, also saves.
      Session().UI().ClearCalls();
      const MsgnoType before = CountIn("Stored");

      EXPECT_EQ(cv->CanClose(), c.closes);
      EXPECT_EQ(cv->IsClosing(), c.closes);
      const auto& calls = Session().UI().Calls();
      // The text is never null, only empty, so its first character tells whether a question is
      // expected.
      if ( *c.question )
      {
         ASSERT_FALSE(calls.empty());
         EXPECT_EQ(calls[0].kind, "yesnocancel");
         EXPECT_NE(calls[0].text.find(c.question), wxString::npos) << calls[0].text;
         EXPECT_NE(calls[0].text.find("\n\nYou may also choose \"Cancel\" to not close "
                                      "this window at all."), wxString::npos);
         EXPECT_EQ(calls[0].box, c.box);
      }
      else
      {
         EXPECT_TRUE(calls.empty());
      }
      EXPECT_EQ(CountIn("Stored"), before + c.stored);
      // Closes the window without asking, which is also needed for the rows where Cancel kept it
      // open.
      cv->Destroy();
      Session().Settle();
   }
}

} // anonymous namespace

// A draft saved, reopened and saved again and again keeps the same text: the
// editor's and the stored body bytes; in a mailbox written before and in the
// drafts folder the program makes itself.
TEST_F(DraftsTest, ADraftSavedAndReopenedFiveTimesKeepsItsBody)
{
   Global()->writeEntry("DraftsDelete", 0L);
   for ( const char *folder : { "Stored", "Drafts" } )
   {
      SCOPED_TRACE(folder);
      // none configured: the program makes its "Drafts"
      Global()->writeEntry("DraftsFolder",
                           wxString(std::string(folder) == "Drafts" ? "" : folder));
      wxComposeView *cv = WrittenComposer("body\n");
      ASSERT_TRUE(cv);
      for ( int n = 0; n < 5; n++ )
      {
         SCOPED_TRACE(testing::Message() << "save " << n + 1);
         ASSERT_TRUE(cv->SaveAsDraft()) << Session().AllLogged();
         const MsgnoType count = CountIn(folder);
         ASSERT_GT(count, 0u);
         // Latin-1 turns each character up to 255 into the one byte of the same value, so the
         // comparison below is one of stored bytes.
         const std::string stored(StoredText(folder, count).ToStdString(wxConvISO8859_1));
         // The first empty line ends the headers. Its position points at the CR that ends the last
         // header, so the body begins 4 characters further on.
         const size_t start = stored.find("\r\n\r\n");
         ASSERT_NE(start, std::string::npos) << stored;
         // The whole rest is compared, so a single line end added by a round would fail here and
         // not build up unnoticed.
         EXPECT_EQ(stored.substr(start + 4), "body\r\n");

         wxComposeView *again = Reopen(folder, count);
         ASSERT_TRUE(again);
         EXPECT_EQ(again->GetEditorText(), "body\n");
         // The next round saves the reopened composer, so a change made by saving or by reading is
         // carried on and adds up over the five rounds.
         cv = again;
      }
      Session().Screenshot(std::string("drafts-reopened-fifth-") + folder, cv->GetFrame());
   }
   // Puts the shared profile back for the tests that follow, which count on drafts going to
   // "Stored".
   Global()->DeleteEntry("DraftsDelete");
   Global()->writeEntry("DraftsFolder", wxString("Stored"));
}

// A text file attached to a draft stays an attachment when the draft is
// reopened: the body holds only what was written, round after round.
TEST_F(DraftsTest, ATextFileAttachedToADraftStaysApartFromItsBody)
{
   Global()->writeEntry("DraftsDelete", 0L);
   wxComposeView *cv = WrittenComposer("body\n");
   ASSERT_TRUE(cv);
   AttachData(cv, "notes\nsecond line\n", "text/plain", "notes.txt");
   // Two rounds cover two different starts: the first save gets lines ending in LF, the second
   // gets the CR LF lines that the reopened draft holds, which must not be converted once more.
   for ( int n = 0; n < 2; n++ )
   {
      SCOPED_TRACE(testing::Message() << "save " << n + 1);
      ASSERT_TRUE(cv->SaveAsDraft()) << Session().AllLogged();
      wxComposeView *again = Reopen("Stored", CountIn("Stored"));
      ASSERT_TRUE(again);
      EXPECT_EQ(again->GetEditorText(), "body\n");
      // in the canonical form of MIME text, which the next save keeps
      EXPECT_EQ(DataParts(again),
                (std::vector<std::string>{ "notes.txt: notes\r\nsecond line\r\n" }));
      cv->Destroy();
      Session().Settle();
      cv = again;
   }
   Global()->DeleteEntry("DraftsDelete");
}

// The real notices of a saved and of a reopened draft come with their box for
// not showing them again unticked: they stay until the user ticks it
TEST_F(DraftsTest, DraftNoticesComeWithTheirBoxUnticked)
{
   // As long as this object lives the notices appear as real dialogs, so a script has to answer
   // them or the calls below would wait for a user.
   RealDialogs real;
   // The notice on reopening is shown only if the draft is to be deleted later, so the option must
   // be on.
   Global()->writeEntry("DraftsDelete", 1L);
   // The second round shows that OK with the box unticked has not suppressed the notices.
   for ( int round = 0; round < 2; round++ )
   {
      SCOPED_TRACE(round);
      std::vector<wxString> texts;
      std::vector<int> ticked;
      // Answers one notice: it records the state of the box and the text, then presses OK. The
      // failing ASSERT_TRUE leaves only this function, not the test.
      auto answer = [&](AppSession& s, wxDialog *dlg) {
         auto *box = FindChildOf<wxCheckBox>(dlg);
         ASSERT_TRUE(box);
         ticked.push_back(box->GetValue() ? 1 : 0);
         if ( auto *text = FindChildOf<wxStaticText>(dlg) )
            texts.push_back(text->GetLabel());
         // The text has been added just before, so the first round's pictures are numbered 1 for
         // the saved notice and 2 for the reopened one.
         if ( round == 0 )
            Shot(s, "drafts-notice-" + std::to_string(texts.size()), dlg);
         ClickButton(s, dlg, wxID_OK);
         // Waits until the dialog has left its modal loop, so that the script does not return with
         // the notice still up.
         s.WaitUntil([dlg] { return !dlg->IsModal(); }, 3000, true);
      };
      {
         // Set up before the save, because SaveAsDraft() does not return until the notice has been
         // answered.
         DialogScript saved(Session(), "Zelmarin: Information", answer);
         wxComposeView *cv = WrittenComposer("Noticed.\n");
         ASSERT_TRUE(cv);
         EXPECT_TRUE(cv->SaveAsDraft());
         EXPECT_TRUE(saved.Ran());
         cv->Destroy();
         Session().Settle();
      }
      {
         DialogScript reopened(Session(), "Zelmarin: Information", answer);
         wxComposeView *cv = Reopen("Stored", 1);
         ASSERT_TRUE(cv);
         EXPECT_TRUE(reopened.Ran());
         cv->Destroy();
         Session().Settle();
      }
      // OK with the box as it came: both are shown again the next time
      EXPECT_EQ(ticked, (std::vector<int>{ 0, 0 }));
      // Two texts, one from the save and one from the reopening; the count is asserted first
      // because both are then read by index.
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_TRUE(texts[0].StartsWith("Your message has been saved")) << texts[0];
      EXPECT_TRUE(texts[1].StartsWith("You are starting to edit a draft")) << texts[1];
   }
}
