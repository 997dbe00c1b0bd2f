// The spam filters against real servers: corrections of the server-side filter
// copied into a dovecot folder or bounced through the SMTP fixture, and the
// statistical filter trained from a dovecot folder.
#include "../folders/FolderServerTest.cpp"

#include "HeaderInfoList.h"
#include "Message.h"
#include "modules/spam/DspamFilter.h"
#include "modules/spam/ServerSideFilter.h"
#include "modules/spam/zdspam.h"

#include "../../unit/mailops/ScriptedProgress.h"

using namespace fstest;

namespace
{

// The Message-ID is the mark the tests look for to tell that a copied or bounced message is this
// one, so change it there too.
const char SPAM[] =
   "From: Offers <promo@spam.invalid>\n"
   "To: me@example.invalid\n"
   "Subject: cheap pills\n"
   "Message-ID: <unrecognised.spam@spam.invalid>\n"
   "\n"
   "buy now\n";

// The shared base of the tests below. Mailbox() puts messages on the server and returns a folder
// name, First() opens that folder and keeps the message, and Count() asks the server what the
// filter did.
class SpamServerTest : public FolderServerTest
{
protected:
   void SetUp() override
   {
      FolderServerTest::SetUp();
      m_user = NewUser("spam", 0);
      // A fatal failure here skips the test body, but TearDown() still runs, so it must cope with
      // members that were not set.
      ASSERT_TRUE(Dovecot().Ok());
      m_root->writeEntry("HostName", "example.invalid");
      m_root->writeEntry("ReturnAddress", "me@example.invalid");
      m_root->writeEntry("KeepCopies", 0L);
      m_root->writeEntry("GuessSender", 0L);
      m_root->writeEntry("MailHostSSL", 0L);
      // StoredTotals() is later given this same path, so the filter and the check look at one
      // store.
      m_root->writeEntry("UserDirectory", wxString(m_dir.File("user")));
      // mkdir fails if the directory exists, so this also proves that the test starts without an
      // old store.
      ASSERT_EQ(mkdir(m_dir.File("user").c_str(), 0700), 0);
   }

   void TearDown() override
   {
      // The message is released before the folder it came from. Both are null in a test that
      // doesn't call First().
      if ( m_msg )
         m_msg->DecRef();
      if ( m_mf )
         m_mf->DecRef();
      // The store is closed through the class, not through a filter object, so this works even
      // when a test stopped early.
      DspamFilter::CloseStore();
      FolderServerTest::TearDown();
   }

   // a folder of the user's mailbox, with these messages in it
   wxString Mailbox(const std::string& mailbox, const std::vector<std::string>& messages)
   {
      // Without messages there is nothing to seed, so the mailbox is created explicitly. The
      // checks are EXPECT_ because ASSERT_ can't be used in a function that returns a value.
      if ( messages.empty() )
      {
         EXPECT_EQ(Dovecot().Doveadm({ "mailbox", "create", "-u", m_user, mailbox }), 0);
      }
      else
      {
         EXPECT_TRUE(Dovecot().SeedMbox(m_user, mailbox, messages));
      }
      // The user is part of the name: "Junk" of user u becomes "Junk-u". Callers pass the name on,
      // to First() or into the settings, and the folder is looked up by it.
      const wxString name = wxString(mailbox + "-" + m_user);
      ZFolder_obj f(ImapFolder(name, m_user, wxString(mailbox)));
      return name;
   }

   // the first message of the folder, open until the test ends
   const Message *First(const wxString& folder)
   {
      // Call this once per test, as TearDown() releases one folder and one message. An empty or
      // unopened folder gives null, which callers check before using the result.
      ZFolder_obj f(ZFolder::Get(folder));
      m_mf = f ? MailFolder::OpenFolder(f.Get()) : nullptr;
      EXPECT_TRUE(m_mf) << folder;
      HeaderInfoList *headers = m_mf ? m_mf->GetHeaders() : nullptr;
      if ( headers && headers->Count() )
         m_msg = m_mf->GetMessage(headers->GetItemByIndex(0)->GetUId());
      SafeDecRef(headers);
      EXPECT_TRUE(m_msg) << folder;
      return m_msg;
   }

   // doveadm search prints one line per matching message, so the newlines are the count. It comes
   // from the server, not from the client's view of the folder.
   size_t Count(const std::string& mailbox)
   {
      std::string out;
      Dovecot().Doveadm({ "search", "-u", m_user, "mailbox", mailbox, "all" }, &out);
      return std::count(out.begin(), out.end(), '\n');
   }

   std::string m_user;
   MailFolder *m_mf = nullptr;
   Message *m_msg = nullptr;
};

} // anonymous namespace

// spam the server missed goes to its spam folder as a copy: the message stays
TEST_F(SpamServerTest, SpamIsCopiedIntoTheServerFolder)
{
   const wxString inbox = Mailbox("INBOX", { SPAM });
   const wxString junk = Mailbox("Junk", {});
   m_root->writeEntry("ServerSpamFolder", junk);
   // An address is set as well, to show that the folder wins when both are there.
   m_root->writeEntry("ServerSpamBounceSpam", "learn-spam@example.invalid");
   const Message *msg = First(inbox);
   ASSERT_TRUE(msg);

   zmtest::LogCapture log;
   ServerSideFilter filter;
   filter.DoReclassify(m_root, *msg, true);
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "Error while reclassifying")) << log.All();
   EXPECT_EQ(Count("Junk"), 1u);
   EXPECT_EQ(Count("INBOX"), 1u);
   std::string out;
   Dovecot().Doveadm({ "fetch", "-u", m_user, "hdr.message-id", "mailbox", "Junk", "all" },
                     &out);
   EXPECT_NE(out.find("<unrecognised.spam@spam.invalid>"), std::string::npos) << out;

   // a folder that isn't there is reported
   m_root->writeEntry("ServerSpamFolder", "NoSuchFolder");
   // The same filter object must see the changed entry, and the log is emptied so that the error
   // can come from the second call alone.
   log.Clear();
   filter.DoReclassify(m_root, *msg, true);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Error while reclassifying the message: "
                              "failed to copy message to the spam folder NoSuchFolder."))
      << log.All();
}

// No spam folder is set here, so corrections go out by mail. The last argument of DoReclassify()
// picks the address: true for spam, false for ham.
TEST_F(SpamServerTest, CorrectionsWithoutAFolderAreBounced)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   m_root->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
   m_root->writeEntry("ServerSpamBounceSpam", "learn-spam@example.invalid");
   m_root->writeEntry("ServerSpamBounceHam", "learn-ham@example.invalid");
   const Message *msg = First(Mailbox("INBOX", { SPAM }));
   ASSERT_TRUE(msg);

   ServerSideFilter filter;
   zmtest::LogCapture log;
   filter.DoReclassify(m_root, *msg, true);
   auto got = smtp.Received();
   ASSERT_EQ(got.size(), 1u) << log.All();
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "learn-spam@example.invalid" });
   // The original header has to survive the bounce.
   EXPECT_NE(got[0].raw.find("Message-ID: <unrecognised.spam@spam.invalid>"),
             std::string::npos);

   // Forgetting the first mail lets the size of 1 below stand for the ham correction alone.
   smtp.Clear();
   filter.DoReclassify(m_root, *msg, false);
   got = smtp.Received();
   ASSERT_EQ(got.size(), 1u);
   EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "learn-ham@example.invalid" });
   EXPECT_EQ(Count("INBOX"), 1u);
}

// with a spam folder the server learns ham from the user moving it out of
// there: marking ham only says so, whatever addresses are set
TEST_F(SpamServerTest, HamWithAFolderOnlyExplains)
{
   // With a working mail host and a ham address set, an empty Received() means that the filter
   // chose not to send, not that it couldn't.
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   m_root->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
   const wxString junk = Mailbox("Junk", {});
   m_root->writeEntry("ServerSpamFolder", junk);
   m_root->writeEntry("ServerSpamBounceHam", "learn-ham@example.invalid");
   const Message *msg = First(Mailbox("INBOX", { SPAM }));
   ASSERT_TRUE(msg);

   // Must exist before the call, to catch the message shown to the user.
   zmtest::ScriptedUI ui;
   ServerSideFilter filter;
   filter.DoReclassify(m_root, *msg, false);
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].text,
             "Server-side filter using spam folder can only reclassify messages as spam "
             "by moving them into this folder. To classify a message as non-spam it is "
             "enough to move it out of the junk folder.");
   EXPECT_TRUE(smtp.Received().empty());
   EXPECT_EQ(Count("Junk"), 0u);
}

namespace
{

// the totals of the store the filter left
_ds_spam_totals StoredTotals(const std::string& home)
{
   // The filter's store is closed first, then opened directly through libdspam, so the numbers are
   // what was stored and not what the filter holds in memory. The next training has to open the
   // store again.
   DspamFilter::CloseStore();
   _ds_spam_totals totals;
   DSPAM_CTX *ctx = dspam_create("zelmarin", nullptr, home.c_str(), DSM_CLASSIFY, 0);
   if ( ctx && dspam_attach(ctx, nullptr) == 0 )
   {
      // Copied by value, as the context is destroyed before the return.
      totals = ctx->totals;
      dspam_shutdown_storage(ctx->storage);
   }
   dspam_destroy(ctx);
   return totals;
}

std::string Training(int n)
{
   return "From: Offers <promo" + std::to_string(n) + "@spam.invalid>\n"
          "To: me@example.invalid\n"
          "Subject: cheap offer " + std::to_string(n) + "\n"
          "\n"
          "winner casino prize money number " + std::to_string(n) + "\n";
}

} // anonymous namespace

// Three runs share one filter and one store, so the totals add up and the order of the blocks
// matters.
TEST_F(SpamServerTest, TrainingFromAFolder)
{
   const wxString folder = Mailbox("Training", { Training(1), Training(2), Training(3) });
   ZFolder_obj f(ZFolder::Get(folder));
   ASSERT_TRUE(f);
   DspamFilter *filter = new DspamFilter;

   {
      zmtest::ScriptedProgress progress;
      EXPECT_TRUE(filter->TrainOnFolder(f.Get(), true, nullptr));
      ASSERT_EQ(progress.Windows().size(), 1u);
      const auto& w = progress.Windows()[0];
      EXPECT_EQ(w.title, "Training the statistical filter, please wait...");
      EXPECT_EQ(w.maximum, 3);
      EXPECT_TRUE(w.style & ZProgress_CanAbort);
      ASSERT_EQ(w.updates.size(), 3u);
      EXPECT_EQ(w.updates[0].value, 1);
      EXPECT_EQ(w.updates[0].message, "Message 1 of 3");
      EXPECT_EQ(w.updates[2].value, 3);
      EXPECT_EQ(w.updates[2].message, "Message 3 of 3");
      EXPECT_TRUE(w.closed);
   }
   _ds_spam_totals t = StoredTotals(m_dir.File("user"));
   EXPECT_EQ(t.spam_corpusfed, 3);
   EXPECT_EQ(t.spam_learned, 3);
   EXPECT_EQ(t.innocent_corpusfed, 0);

   // stopped after the first message: only that one is learned
   {
      zmtest::ScriptedProgress progress;
      // The second update answers with an abort. Progress is updated before a message is learned,
      // so there are two updates but one learned message, and stopping still counts as success.
      progress.AbortAt(2);
      EXPECT_TRUE(filter->TrainOnFolder(f.Get(), false, nullptr));
      ASSERT_EQ(progress.Windows().size(), 1u);
      EXPECT_EQ(progress.Windows()[0].updates.size(), 2u);
   }
   t = StoredTotals(m_dir.File("user"));
   EXPECT_EQ(t.innocent_corpusfed, 1);
   // The three spam messages of the first run are still there after the store was closed and
   // reopened.
   EXPECT_EQ(t.spam_corpusfed, 3);

   // a folder that can't be opened trains nothing and shows no progress
   const wxString missing = wxString("Missing-" + m_user);
   // The folder entry exists in the profile but its mailbox doesn't on the server, so the failure
   // comes at opening.
   ZFolder_obj gone(ImapFolder(missing, m_user, "NoSuchMailbox"));
   {
      zmtest::ScriptedProgress progress;
      zmtest::LogCapture log;
      EXPECT_FALSE(filter->TrainOnFolder(gone.Get(), true, nullptr));
      EXPECT_TRUE(progress.Windows().empty());
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to open folder \"" + missing +
                                 "\" with training messages.")) << log.All();
   }
   t = StoredTotals(m_dir.File("user"));
   // Both totals are as the second run left them.
   EXPECT_EQ(t.spam_corpusfed, 3);
   EXPECT_EQ(t.innocent_corpusfed, 1);
   filter->DecRef();
}
