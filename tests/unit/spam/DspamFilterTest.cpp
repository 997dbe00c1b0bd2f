// The statistical filter: learning from generated spam and ham, judging
// messages it has not seen, the store it keeps and its statistics.
#include "modules/spam/DspamFilter.h"
#include "modules/spam/zdspam.h"

#include "MemoryProfile.h"
#include "Message.h"
#include "SpamCorpus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Latin-1 maps one byte to one character, so bytes above 127 come through unchanged too. The
// caller owns a reference to the message and gives it up with DecRef().
Message *MakeMsg(const std::string& text)
{
   return Message::Create(wxString(text.data(), wxConvISO8859_1, text.size()));
}

// Runs a filter against a store in a scratch directory of the test's own. Check() and Train() go
// through the filter and its shared store, while ReadTotals() opens the same files with a context
// of its own, so a test must call DspamFilter::CloseStore() before it reads the totals.
class DspamFilterTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      m_profile = new MemoryProfile;
      // The tests look for zelmarin.zdspam in this directory, so the entry has to be set before
      // the filter is first used.
      m_profile->writeEntry("UserDirectory", wxString(m_dir.Path()));
      m_app.reset(new TestApp);
      m_app->SetProfile(m_profile);
      m_filter = new DspamFilter;
   }

   // The order matters: the filter goes first, then the application, and the profile last because
   // the application was given it.
   void TearDown() override
   {
      m_filter->DecRef();
      // closes the store as the program's end does
      m_app.reset();
      m_profile->DecRef();
   }

   // The deleter drops the message only after the verdict has been computed. The result is not
   // cleared here, so a test can preset it and see whether the filter wrote to it.
   int Check(const std::string& text, wxString *result)
   {
      std::unique_ptr<Message, void (*)(Message *)> msg(MakeMsg(text),
                                                        [](Message *m) { m->DecRef(); });
      return m_filter->DoCheckIfSpam(m_profile, *msg, wxString(), result);
   }

   // A correction takes the path for a message judged wrongly, the other calls that of plain
   // training; the totals count the two apart.
   void Train(const std::string& text, bool spam, bool correction = false)
   {
      Message *msg = MakeMsg(text);
      if ( correction )
         m_filter->DoReclassify(m_profile, *msg, spam);
      else
         m_filter->DoTrain(m_profile, *msg, spam);
      msg->DecRef();
   }

   // the totals as a classifying context of a store of our own sees them
   static _ds_spam_totals ReadTotals(const std::string& home, size_t *tokens = nullptr)
   {
      _ds_spam_totals totals;
      DSPAM_CTX *ctx = dspam_create("zelmarin", nullptr, home.c_str(), DSM_CLASSIFY, 0);
      if ( ctx && dspam_attach(ctx, nullptr) == 0 )
      {
         // Copied out by value, because the context is destroyed before the function returns.
         totals = ctx->totals;
         if ( tokens )
            *tokens = dspam_token_count(ctx->storage);
         dspam_shutdown_storage(ctx->storage);
      }
      dspam_destroy(ctx);
      return totals;
   }

   ScratchDir m_dir{"dspam"};
   MemoryProfile *m_profile = nullptr;
   std::unique_ptr<TestApp> m_app;
   DspamFilter *m_filter = nullptr;
   SpamCorpus m_corpus;
};

} // anonymous namespace

// Trains on 30 messages of each kind, judges 20 new ones and then looks at what reached the disk.
TEST_F(DspamFilterTest, JudgesUnseenMessagesAfterTraining)
{
   for ( int i = 0; i < 30; i++ )
   {
      Train(m_corpus.Make(true), true);
      Train(m_corpus.Make(false), false);
   }

   int right = 0;
   for ( int i = 0; i < 10; i++ )
   {
      // A preset text shows whether the filter touched the result: spam must replace it with a
      // probability, ham must leave it alone.
      wxString result = "unchanged";
      const int spam = Check(m_corpus.Make(true), &result);
      EXPECT_NE(spam, -1);
      if ( spam == 1 )
      {
         right++;
         // Each question mark stands for one character, so 0.973 fits the pattern. A probability
         // that rounds up to 1.000 does not, hence the second form.
         EXPECT_TRUE(result.Matches("probability = 0.???") ||
                     result == "probability = 1.000") << result;
      }

      result = "unchanged";
      const int ham = Check(m_corpus.Make(false), &result);
      EXPECT_NE(ham, -1);
      if ( ham == 0 )
      {
         right++;
         EXPECT_EQ(result, "unchanged");
      }
   }
   // Two of the 20 verdicts may be wrong, since the filter is statistical and the vocabularies
   // overlap.
   EXPECT_GE(right, 18);

   // what it learned outlives the process, in a file for the user alone
   DspamFilter::CloseStore();
   const std::string store = m_dir.File("zelmarin.zdspam");
   struct stat st;
   ASSERT_EQ(stat(store.c_str(), &st), 0);
   // The mask drops the file type bits and leaves the permissions: read and write for the owner,
   // nothing for the others.
   EXPECT_EQ(st.st_mode & 0777, 0600u);

   const std::string home = m_dir.Path();
   // Another process reads the store, so the figures can't come from what this one still holds in
   // memory. The lambda's value is the child's exit status, 0 when the whole condition holds.
   const int status = RunKilledChild("", 0, nullptr, [&home]() {
      size_t tokens = 0;
      // Corpus messages count twice, as fed and as learned: 30 spam messages give 30 in both
      // fields.
      const _ds_spam_totals t = ReadTotals(home, &tokens);
      return t.spam_corpusfed == 30 && t.innocent_corpusfed == 30 &&
             t.spam_learned == 30 && tokens > 100 ? 0 : 1;
   });
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// checking classifies without learning; a correction is learned and leans the
// next check of the message its way
TEST_F(DspamFilterTest, ChecksLearnNothingCorrectionsDo)
{
   // A store apart from the fixture's, driven through the library directly so that the test picks
   // the classification and source itself.
   const std::string home = m_dir.Path() + "/own";
   ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
   DSPAM_CTX *ctx = dspam_create("zelmarin", nullptr, home.c_str(),
                                 DSM_PROCESS, DSF_NOISE | DSF_WHITELIST);
   ASSERT_TRUE(ctx);
   ASSERT_EQ(dspam_attach(ctx, nullptr), 0);
   ZDspamStore *store = ctx->storage;
   // Makes a new context for one message and attaches it to the store already open, which is why
   // its home directory is a dummy. Destroying the context leaves the store open for the next
   // call; the probability is read before that.
   const auto process = [store](const std::string& text, int classification, int source) {
      DSPAM_CTX *c = dspam_create("zelmarin", nullptr, "/unused", DSM_PROCESS, 0);
      EXPECT_EQ(dspam_attach(c, store), 0);
      c->classification = classification;
      c->source = source;
      EXPECT_EQ(dspam_process(c, text.c_str()), 0);
      const double p = c->probability;
      dspam_destroy(c);
      return p;
   };

   for ( int i = 0; i < 10; i++ )
   {
      process(m_corpus.Make(true), DSR_ISSPAM, DSS_CORPUS);
      process(m_corpus.Make(false), DSR_ISINNOCENT, DSS_CORPUS);
   }

   // ham written in the spammers' words
   std::string odd = m_corpus.Make(true);
   unsigned long long spamBefore, hamBefore, spamAfter, hamAfter;
   // The number of tokens and the sums of their counts together show learning: a known word would
   // change only the sums, a new one the number as well.
   const size_t tokensBefore = dspam_token_count(store);
   dspam_count_sums(store, &spamBefore, &hamBefore);
   // With neither a classification nor a source given the message is only judged, even though the
   // context is in processing mode.
   const double first = process(odd, DSR_NONE, DSS_NONE);
   process(m_corpus.Make(false), DSR_NONE, DSS_NONE);
   dspam_count_sums(store, &spamAfter, &hamAfter);
   EXPECT_EQ(dspam_token_count(store), tokensBefore);
   EXPECT_EQ(spamAfter, spamBefore);
   EXPECT_EQ(hamAfter, hamBefore);

   // Three corrections as innocent, so that the shift is clear against the spam training the words
   // had before.
   for ( int i = 0; i < 3; i++ )
      process(odd, DSR_ISINNOCENT, DSS_ERROR);
   const double corrected = process(odd, DSR_NONE, DSS_NONE);
   EXPECT_LT(corrected, first);

   dspam_destroy(ctx);
   // The store outlives the contexts attached to it and is closed last.
   dspam_shutdown_storage(store);
}

// Looks at the statistics of an empty store, after a random mix of operations, and for totals made
// up to give negative figures.
TEST_F(DspamFilterTest, StatisticsNeverGoBelowZero)
{
   ScriptedUI ui;
   m_filter->ShowStats(nullptr);
   ASSERT_EQ(ui.Calls().size(), 1u);
   EXPECT_EQ(ui.Calls()[0].title, "Statistical Filter Statistics");
   EXPECT_EQ(ui.Calls()[0].text,
             "Total Spam:\t     0\nTotal Innocent:\t     0\nSpam Misclassified:\t     0\n"
             "Innocent Misclassified:\t     0\nSpam Corpusfed:\t     0\n"
             "Innocent Corpusfed:\t     0\nTraining Left:\t  2500\n");

   // corrections of messages never checked take nothing below zero
   std::mt19937 rng(3);
   // The fixed seed gives the same 40 steps in each run: checks, training and corrections of
   // messages the filter has not seen before.
   for ( int i = 0; i < 40; i++ )
   {
      const bool spam = rng() % 2;
      wxString result;
      switch ( rng() % 3 )
      {
         case 0: Check(m_corpus.Make(spam, 30), &result); break;
         case 1: Train(m_corpus.Make(spam, 30), spam); break;
         case 2: Train(m_corpus.Make(spam, 30), spam, true); break;
      }
   }
   DspamFilter::CloseStore();
   const _ds_spam_totals t = ReadTotals(m_dir.Path());
   for ( long v : { t.spam_learned, t.innocent_learned, t.spam_misclassified,
                    t.innocent_misclassified, t.spam_corpusfed, t.innocent_corpusfed,
                    t.spam_classified, t.innocent_classified } )
      EXPECT_GE(v, 0);

   ui.ClearCalls();
   m_filter->ShowStats(nullptr);
   ASSERT_EQ(ui.Calls().size(), 1u);
   // The labels contain no hyphen, so one in the text could only be a minus sign.
   EXPECT_FALSE(ui.Calls()[0].text.Contains("-")) << ui.Calls()[0].text;

   // the figures as the formulas have them, each held at zero
   _ds_spam_totals skewed;
   // 3000 innocent messages are more than the 2500 an empty store has left to train, so that
   // figure has to stop at 0.
   skewed.spam_misclassified = 5;
   skewed.innocent_learned = 3000;
   EXPECT_EQ(DspamFilter::FormatStats(skewed),
             "Total Spam:\t     0\nTotal Innocent:\t  3000\nSpam Misclassified:\t     5\n"
             "Innocent Misclassified:\t     0\nSpam Corpusfed:\t     0\n"
             "Innocent Corpusfed:\t     0\nTraining Left:\t     0\n");
}

// a store it can't read is left as it is and the filter gives no verdict
TEST_F(DspamFilterTest, ADamagedStoreIsNotUsed)
{
   // The file begins like a store but breaks off after a few bytes.
   ASSERT_TRUE(WriteFile(m_dir.File("zelmarin.zdspam"), "ZDSPAM1\nshort"));
   LogCapture log;
   wxString result = "unchanged";
   EXPECT_EQ(Check(m_corpus.Make(true), &result), 0);
   EXPECT_EQ(result, "unchanged");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Statistical filter: \"" +
                              m_dir.File("zelmarin.zdspam") +
                              "\" is damaged and was not used.")) << log.All();
   // Training must not replace the damaged file either. The contents are compared after the store
   // is closed, so a write on closing would be noticed as well.
   Train(m_corpus.Make(true), true);
   DspamFilter::CloseStore();
   EXPECT_EQ(ReadFile(m_dir.File("zelmarin.zdspam")), "ZDSPAM1\nshort");
}
