// Replies and forwards of messages of a real local mailbox: who the composer
// is addressed to for each kind of reply, the subject, the reference headers,
// the From of the answer, and the loops over a selection.
#include "../mailops/MailOpsFixture.h"
#include "RecordingComposer.h"

#include "Composer.h"
#include "MailFolder.h"

using namespace zmtest;

namespace
{

// Writes sample messages to a mailbox named "Box", opens it and lets MailFolder reply to or
// forward them, while a factory records the composers made instead of opening windows. OpenBox
// must come first, as it fills m_box and m_uids, through which Reply turns an index into a
// message. What a composer is told is kept as strings such as "To x" or "Subject y" in the order
// of the calls, so the checks compare lists of strings. Options set on "Box" stay in force for the
// rest of the test, and assert reports gather until TakeAsserts collects them.
typedef std::vector<std::string> Strings;

// Holds one open folder at a time. The helpers index m_uids without a check, so a test stops when
// OpenBox returns false.
class ReplyTest : public MailOpsTest
{
protected:
   void SetUp() override
   {
      MailOpsTest::SetUp();
      SetOption("Box", "ReplaceFromAdr", wxString("me@example.org"));
   }

   void TearDown() override
   {
      // The folder is let go before the base class takes down the surroundings it was opened in.
      m_box.reset();
      MailOpsTest::TearDown();
   }

   /// Opens "Box" holding the messages; false (and a failure) when it can't.
   bool OpenBox(const std::vector<std::string>& msgs)
   {
      WriteBox(msgs);
      // A fatal failure inside a helper ends only that helper, so it has to be asked for here
      // before going on to open the box.
      if ( ::testing::Test::HasFatalFailure() )
         return false;
      m_box.reset(new MailFolder_obj(Open("Box")));
      if ( !*m_box )
         return false;
      m_uids = Uids(m_box->Get());
      // The check reports both counts, while the result lets the caller's ASSERT_TRUE stop the
      // test before a message index could run past the end of m_uids.
      EXPECT_EQ(m_uids.size(), msgs.size());
      return m_uids.size() == msgs.size();
   }

   // Valid only after OpenBox succeeded, because m_box is null before that.
   MailFolder *Box() const { return m_box->Get(); }
   Profile *BoxProfile() const { return Box()->GetProfile(); }

   /// The message n (from 0) of the box, with a reference for the caller.
   Message *Msg(size_t n) const { return Box()->GetMessage(m_uids[n]); }

   /// Replies to message n with the parameters and the box's profile; the
   /// composer made (null when none was).
   ReplyComposer *Reply(size_t n, int kind)
   {
      // Takes over the reference Msg() hands out and gives it back when the function ends,
      // whichever return is taken.
      ZObjectRC_obj<Message> msg(Msg(n));
      // EXPECT with a return of its own, since the ASSERT macros return without a value and can't
      // be used in a function that has a result.
      EXPECT_TRUE(msg);
      if ( !msg )
         return nullptr;
      // Exactly one more composer must be in the factory's list after the call. A reused composer
      // or a failed reply leaves the count unchanged and ends in a null result, so tests of those
      // cases call ReplyMessage directly.
      const size_t before = m_composers.composers.size();
      Composer *cv = MailFolder::ReplyMessage(msg.Get(), MailFolder::Params(kind), BoxProfile());
      if ( m_composers.composers.size() != before + 1 )
      {
         ADD_FAILURE() << "no composer made for message " << n;
         return nullptr;
      }
      // The factory's list keeps owning the composer, so the pointer is good until that list is
      // cleared.
      ReplyComposer *made = m_composers.composers.back().get();
      EXPECT_EQ(cv, made);
      return made;
   }

   /// How many reports of a UID not in the folder were made; fails at others.
   static size_t NoSuchUidReports()
   {
      // Collects the reports made so far and so empties the list. Call it right after the loop
      // under test, and a second call counts only what came later. A report with another text
      // fails the test but is still counted.
      size_t n = 0;
      for ( const AssertReport& a : TakeAsserts() )
      {
         EXPECT_EQ(a.msg, "GetMessage: no UID with this message");
         n++;
      }
      return n;
   }

   // Its "composers" are the ones made, oldest first, and its "calls" the requests made to the
   // factory itself. Tests steer it through "existing" (a composer to reuse) and "fail" (make
   // none).
   ReplyComposerFactory m_composers;
   // A pointer because the folder can be opened only after the box is written, and must be closed
   // before the base class's TearDown.
   std::unique_ptr<MailFolder_obj> m_box;
   // In the order of the box: m_uids[n] belongs to the message n given to OpenBox.
   UIdArray m_uids;
};

// From, Reply-To holding B and A in this order, To with the user's own
// address, and Cc
const char *MSG_LIST_OF_ALL =
   "From: Fred <fred@example.org>\n"
   "Reply-To: b@example.org, a@example.org\n"
   "To: me@example.org, Tom <tom@example.org>\n"
   "Cc: carl@example.org, Ann Other <ann@example.org>\n"
   "Subject: Re: Re: Hello\n"
   "Message-ID: <all@example.org>\n"
   "\n"
   "x\n";

// no Reply-To
const char *MSG_PLAIN =
   "From: Fred <fred@example.org>\n"
   "To: me@example.org, tom@example.org\n"
   "Cc: carl@example.org\n"
   "Subject: Plain\n"
   "\n"
   "x\n";

// written by the user
const char *MSG_OWN =
   "From: Me <me@example.org>\n"
   "To: x@example.org, y@example.org\n"
   "Cc: carl@example.org\n"
   "Subject: Mine\n"
   "\n"
   "x\n";

// through a mailing list
const char *MSG_LIST =
   "From: Fred <fred@example.org>\n"
   "To: list@lists.example.org\n"
   "Cc: carl@example.org\n"
   "List-Post: <mailto:list@lists.example.org?subject=post>\n"
   "Subject: On the list\n"
   "\n"
   "x\n";

// Has neither To nor Cc, so the newsgroups are the only place besides the sender where an answer
// could go.
const char *MSG_NEWS =
   "From: Fred <fred@example.org>\n"
   "Newsgroups: comp.mail.misc,comp.test\n"
   "Subject: News\n"
   "Message-ID: <news@example.org>\n"
   "\n"
   "x\n";

} // anonymous namespace

// ----------------------------------------------------------------------------
// recipients
// ----------------------------------------------------------------------------

TEST_F(ReplyTest, RecipientsOfEachKind)
{
   // The order matters: the "msg" column of the table below is the index in this list.
   ASSERT_TRUE(OpenBox({ MSG_LIST_OF_ALL, MSG_PLAIN, MSG_OWN, MSG_LIST }));

   // In the first case the sorted list is a, b, then Ann Other, Fred, Tom, carl, as capitals sort
   // before small letters. Read from the end this gives carl, Tom, Fred, Ann Other, b, a. A
   // recipient with "None" is shown in the composer but not sent to.
   struct
   {
      const char *name;
      size_t msg;
      int kind;
      Strings recipients;   // in the order the composer gets them
   } cases[] =
   {
      // Reply-To sorted first, then From, Cc and To sorted together; the own
      // address left out; the composer gets them from the end
      { "reply all with reply-to", 0, MailFolder::REPLY_ALL,
        { "Cc carl@example.org", "To Tom <tom@example.org>", "To Fred <fred@example.org>",
          "Cc Ann Other <ann@example.org>", "To b@example.org", "To a@example.org" } },
      { "explicit sender", 0, MailFolder::REPLY_SENDER, { "To Fred <fred@example.org>" } },
      // the configured kind (sender) shows the others without sending to them
      { "default sender", 1, MailFolder::REPLY,
        { "None tom@example.org", "None carl@example.org", "To Fred <fred@example.org>" } },
      { "reply all without reply-to", 1, MailFolder::REPLY_ALL,
        { "To tom@example.org", "Cc carl@example.org", "To Fred <fred@example.org>" } },
      // the user's own message goes to its recipients again
      { "own message, sender", 2, MailFolder::REPLY_SENDER,
        { "To y@example.org", "To x@example.org" } },
      { "own message, all", 2, MailFolder::REPLY_ALL,
        { "Cc carl@example.org", "To y@example.org", "To x@example.org" } },
      // the List-Post address up to its query
      { "list", 3, MailFolder::REPLY_LIST,
        { "None carl@example.org", "None Fred <fred@example.org>",
          "To list@lists.example.org" } },
      { "all, on a list message", 3, MailFolder::REPLY_ALL,
        { "To list@lists.example.org", "Cc carl@example.org", "To Fred <fred@example.org>" } },
   };
   for ( const auto& c : cases )
   {
      // Each case gets a new composer, so recipients of an earlier case can't mix with these.
      ReplyComposer *cv = Reply(c.msg, c.kind);
      ASSERT_TRUE(cv) << c.name;
      EXPECT_EQ(cv->Recipients(), c.recipients) << c.name;
   }
   // None of the kinds may trip an assert on the way, even when the recipients come out right.
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(ReplyTest, ListReplyWithoutAListTurnsIntoReplyToAll)
{
   // The first message has no List-Post header and the second has one, so only the second is a
   // list message without any configuration.
   ASSERT_TRUE(OpenBox({ MSG_PLAIN, MSG_LIST }));
   // The same recipients as for an explicit REPLY_ALL to this message.
   const Strings all = { "To tom@example.org", "Cc carl@example.org",
                         "To Fred <fred@example.org>" };
   const wxString warning = "None of the message recipients is a configured mailing list";

   {
      // The capture lives only in this block, so the warning seen here can't be taken for one from
      // the next reply.
      LogCapture log;
      ReplyComposer *cv = Reply(0, MailFolder::REPLY_LIST);
      ASSERT_TRUE(cv);
      EXPECT_EQ(cv->Recipients(), all);
      // The list reply was asked for explicitly, so the user is told that it became something
      // else.
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, warning)) << log.All();
   }

   // the configured kind falls back as quietly
   SetOption("Box", "ReplyDefault", long(MailFolder::REPLY_LIST));
   {
      LogCapture log;
      // With REPLY the kind comes from ReplyDefault, here REPLY_LIST. The recipients are those of
      // the explicit case, but a default that doesn't fit the message is no reason for a warning.
      ReplyComposer *cv = Reply(0, MailFolder::REPLY);
      ASSERT_TRUE(cv);
      EXPECT_EQ(cv->Recipients(), all);
      EXPECT_FALSE(log.Contains(warning)) << log.All();
   }

   // a configured list address (a pattern) makes a list of the same message,
   // besides a List-Post header
   SetOption("Box", "MLAddresses", wxString("nothing@example.net:tom@*"));
   {
      ReplyComposer *cv = Reply(0, MailFolder::REPLY_LIST);
      ASSERT_TRUE(cv);
      EXPECT_EQ(cv->Recipients(), (Strings{ "None carl@example.org",
                                            "None Fred <fred@example.org>",
                                            "To tom@example.org" }));
   }
   {
      ReplyComposer *cv = Reply(1, MailFolder::REPLY_LIST);
      ASSERT_TRUE(cv);
      EXPECT_EQ(cv->Recipients(), (Strings{ "None carl@example.org",
                                            "None Fred <fred@example.org>",
                                            "To list@lists.example.org" }));
   }
}

TEST_F(ReplyTest, InvalidDefaultKindRepliesToTheSender)
{
   ASSERT_TRUE(OpenBox({ MSG_PLAIN }));
   // A number that is no valid reply kind, as a damaged configuration could hold. The reply must
   // still be made.
   SetOption("Box", "ReplyDefault", 7L);

   LogCapture log;
   ReplyComposer *cv = Reply(0, MailFolder::REPLY);
   ASSERT_TRUE(cv);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Debug,
                              "Corrupted config data: invalid ZP_DEFAULT_REPLY_KIND!"))
      << log.All();
   // not chosen explicitly: the others are shown
   EXPECT_EQ(cv->Recipients(), (Strings{ "None tom@example.org", "None carl@example.org",
                                         "To Fred <fred@example.org>" }));
   // The factory is asked for an already open reply first and makes a new one only after that.
   EXPECT_EQ(m_composers.calls, (Strings{ "existing?", "reply" }));
}

TEST_F(ReplyTest, FollowUpGoesToTheNewsgroupsOnly)
{
   ASSERT_TRUE(OpenBox({ MSG_NEWS }));
   ReplyComposer *cv = Reply(0, MailFolder::FOLLOWUP_TO_NEWSGROUP);
   ASSERT_TRUE(cv);
   EXPECT_EQ(m_composers.calls, (Strings{ "existing?", "follow-up" }));
   // Compares all calls rather than the recipients alone, which also proves that neither Fred nor
   // anybody else is added. The message has no References of its own, so its ID alone goes into
   // both headers.
   EXPECT_EQ(cv->calls, (Strings{ "Newsgroup comp.mail.misc,comp.test",
                                  "Subject Re: News",
                                  "Header References: <news@example.org>",
                                  "Header In-Reply-To: <news@example.org>",
                                  "InitText" }));
}

// ----------------------------------------------------------------------------
// subject and headers
// ----------------------------------------------------------------------------

TEST_F(ReplyTest, SubjectAndReferenceHeaders)
{
   // The "Re:" can be seen only after decoding (=3A is the colon), and it counts: one prefix found
   // plus this reply gives Re[2]. The blanks around the ID must go, and the folded References must
   // come out as one line.
   const std::string encodedSubject =
      "From: a@example.org\n"
      "Subject: =?UTF-8?Q?Re=3A_Gr=C3=BC=C3=9Fe?=\n"
      "Message-ID:   <id@example.org>  \n"
      "References: <r1@example.org>\n <r2@example.org>\n"
      "\n"
      "x\n";
   // a line break inside an encoded word must not become a header line
   const std::string injected =
      "From: a@example.org\n"
      "Subject: s\n"
      "Message-ID: =?UTF-8?Q?<i@example.org>=0D=0ABcc:_victim@example.org?=\n"
      "\n"
      "x\n";
   // MSG_REPLY comes from the fixture header. The last message, index 4, isn't in the table and is
   // checked on its own below.
   ASSERT_TRUE(OpenBox({ MSG_LIST_OF_ALL, MSG_PLAIN, MSG_REPLY, encodedSubject, injected }));

   // The new ID is put after the old references on a folded line, CR LF and a blank. "Re: Re:
   // Hello" has two prefixes and this reply is the third, hence Re[3]. The literal with the
   // decoded subject is split before its "e" because a hex escape takes in all hex digits that
   // follow it.
   struct { const char *name; size_t msg; Strings headers; const char *subject; } cases[] =
   {
      { "id only", 0,
        { "Header References: <all@example.org>", "Header In-Reply-To: <all@example.org>" },
        "Subject Re[3]: Hello" },
      { "no id, no headers", 1, { }, "Subject Re: Plain" },
      { "old references", 2,
        { "Header References: <1@example.org>\r\n <2@example.org>",
          "Header In-Reply-To: <2@example.org>" },
        "Subject Re[2]: Lunch plans" },
      { "folded references, decoded subject", 3,
        { "Header References: <r1@example.org> <r2@example.org>\r\n <id@example.org>",
          "Header In-Reply-To: <id@example.org>" },
        "Subject Re[2]: Gr\xc3\xbc\xc3\x9f" "e" },
   };
   for ( const auto& c : cases )
   {
      ReplyComposer *cv = Reply(c.msg, MailFolder::REPLY_SENDER);
      ASSERT_TRUE(cv) << c.name;
      // Calls() picks the entries that start with the given word, so the recipients recorded in
      // between don't matter here.
      EXPECT_EQ(cv->Calls("Header "), c.headers) << c.name;
      // Comparing with a list of one also shows that the subject is set just once.
      EXPECT_EQ(cv->Calls("Subject "), Strings{ c.subject }) << c.name;
      // the template is expanded last, against the message answered
      EXPECT_EQ(cv->calls.back(), "InitText") << c.name;
      EXPECT_EQ(cv->originalUid, m_uids[c.msg]) << c.name;
   }

   // The ID of this message decodes to text with CR LF and a Bcc line in it. Copied as it is, that
   // would give the reply a header of its own choosing.
   ReplyComposer *cv = Reply(4, MailFolder::REPLY_SENDER);
   ASSERT_TRUE(cv);
   const Strings headers = cv->Calls("Header ");
   // Without this count an empty list would pass the loop below unchecked. The two are References
   // and In-Reply-To.
   ASSERT_EQ(headers.size(), 2u);
   for ( const std::string& h : headers )
   {
      // The message has no old references, so there is no legitimate fold here, and a line break
      // could come only from the ID.
      EXPECT_EQ(h.find_first_of("\r\n"), std::string::npos) << h;
      EXPECT_NE(h.find("<i@example.org>"), std::string::npos) << h;
   }
}

TEST_F(ReplyTest, SubjectOptionsOfTheProfile)
{
   ASSERT_TRUE(OpenBox({ MSG_LIST_OF_ALL }));
   SetOption("Box", "ReplyPrefix", wxString("AW: "));
   // The value 1 collapses without counting: both "Re:" go and a single configured prefix remains.
   // The default used in the other tests writes the count.
   SetOption("Box", "CollapseReplyPrefix", 1L);
   ReplyComposer *cv = Reply(0, MailFolder::REPLY_SENDER);
   ASSERT_TRUE(cv);
   EXPECT_EQ(cv->Calls("Subject "), Strings{ "Subject AW: Hello" });

   SetOption("Box", "CollapseReplyPrefix", 0L);
   // The options are read again for each reply, so the change shows at once in a new composer.
   cv = Reply(0, MailFolder::REPLY_SENDER);
   ASSERT_TRUE(cv);
   // With 0 the old subject stays whole and the prefix is just put in front.
   EXPECT_EQ(cv->Calls("Subject "), Strings{ "Subject AW: Re: Re: Hello" });
}

TEST_F(ReplyTest, FromTheOwnAddressTheMessageWasSentTo)
{
   // The user's address comes second, so looking at the first recipient alone would miss it.
   const char *toAlias =
      "From: fred@example.org\nTo: tom@example.org, alias@example.org\nSubject: s\n\nx\n";
   const char *toNamedAlias =
      "From: fred@example.org\nTo: Work Me <alias@example.org>\nSubject: s\n\nx\n";
   const char *toOthers = "From: fred@example.org\nTo: tom@example.org\nSubject: s\n\nx\n";
   ASSERT_TRUE(OpenBox({ toAlias, toNamedAlias, toOthers }));
   // Replaces the value from SetUp: the own addresses are a list separated by colons, and the
   // alias is now one of them.
   SetOption("Box", "ReplaceFromAdr", wxString("me@example.org:alias@example.org"));
   // The comma would split the address in two, so the name has to appear in quotes in the From
   // header.
   SetOption("Box", "PersonalName", wxString("My, Name"));

   // An empty "from" means that the composer's From isn't touched. A name written in the message's
   // To wins over PersonalName, even when the standard name is asked for.
   struct { const char *name; long equals, stdName; size_t msg; Strings from; } cases[] =
   {
      { "off", 0, 1, 0, { } },
      { "standard name", 1, 1, 0, { "From \"My, Name\" <alias@example.org>" } },
      { "bare address", 1, 0, 0, { "From alias@example.org" } },
      { "own name kept", 1, 1, 1, { "From Work Me <alias@example.org>" } },
      { "not to the user", 1, 1, 2, { } },
   };
   for ( const auto& c : cases )
   {
      // Both options are written for every case, as they would otherwise keep the values of the
      // case before.
      SetOption("Box", "ReplyEqualsTo", c.equals);
      SetOption("Box", "ReplyUseStdName", c.stdName);
      ReplyComposer *cv = Reply(c.msg, MailFolder::REPLY_SENDER);
      ASSERT_TRUE(cv) << c.name;
      EXPECT_EQ(cv->Calls("From "), c.from) << c.name;
   }
}

// ----------------------------------------------------------------------------
// composers
// ----------------------------------------------------------------------------

TEST_F(ReplyTest, ExistingReplyIsReusedAsItIs)
{
   ASSERT_TRUE(OpenBox({ MSG_PLAIN }));
   ReplyComposer open;
   // The factory will offer this composer when asked for an existing reply.
   m_composers.existing = &open;

   ZObjectRC_obj<Message> msg(Msg(0));
   ASSERT_TRUE(msg);
   // Called directly because Reply() insists on a newly made composer.
   EXPECT_EQ(MailFolder::ReplyMessage(msg.Get(), MailFolder::Params(MailFolder::REPLY_ALL),
                                      BoxProfile()),
             &open);
   // The search found a reply, so no request for a new one follows.
   EXPECT_EQ(m_composers.calls, Strings{ "existing?" });
   // An open reply may hold text the user has typed, so no recipient, subject or template may be
   // put into it again.
   EXPECT_TRUE(open.calls.empty());
}

TEST_F(ReplyTest, FailuresGiveNoComposer)
{
   ASSERT_TRUE(OpenBox({ MSG_PLAIN }));
   const MailFolder::Params params(MailFolder::REPLY_ALL);

   // Drops reports left from opening the box, so that the counts below belong to these calls.
   ClearAsserts();
   EXPECT_EQ(MailFolder::ReplyMessage(nullptr, params, BoxProfile()), nullptr);
   EXPECT_EQ(MailFolder::ForwardMessage(nullptr, params, BoxProfile()), nullptr);
   std::vector<AssertReport> asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 2u);
   EXPECT_EQ(asserts[0].msg, "no message to reply to");
   EXPECT_EQ(asserts[1].msg, "no message to forward");
   // The message is checked before the factory is asked for anything.
   EXPECT_TRUE(m_composers.calls.empty());

   // From here on the factory is there but makes no composer. Both functions must notice the null
   // result before using it.
   m_composers.fail = true;
   ZObjectRC_obj<Message> msg(Msg(0));
   ASSERT_TRUE(msg);
   EXPECT_EQ(MailFolder::ReplyMessage(msg.Get(), params, BoxProfile()), nullptr);
   EXPECT_EQ(MailFolder::ForwardMessage(msg.Get(), params, BoxProfile()), nullptr);
   asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 2u);
   EXPECT_EQ(asserts[0].msg, "failed to create composer");
   EXPECT_EQ(asserts[1].msg, "failed to create composer");

   // without any composer windows at all
   Composer_SetFactory(nullptr);
   LogCapture log;
   EXPECT_EQ(MailFolder::ReplyMessage(msg.Get(), params, BoxProfile()), nullptr);
   // Without a factory there is an error the user can see in addition to the assert.
   EXPECT_EQ(TakeAsserts().size(), 1u);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Failed to create the composer window.")) << log.All();
   // The factory is set for the whole program, not for this test alone, so the null set above has
   // to be undone.
   Composer_SetFactory(&m_composers);
}

TEST_F(ReplyTest, ForwardSubjectAndText)
{
   ASSERT_TRUE(OpenBox({ MSG_LIST_OF_ALL }));
   ZObjectRC_obj<Message> msg(Msg(0));
   ASSERT_TRUE(msg);
   MailFolder::Params params(MailFolder::REPLY_ALL);
   // Only the address of this variable is used. It is no real view, so the pointer may be passed
   // on and compared but not followed.
   int viewStandIn = 0;
   params.messageView = reinterpret_cast<MessageView *>(&viewStandIn);

   Composer *cv = MailFolder::ForwardMessage(msg.Get(), params, BoxProfile());
   ASSERT_TRUE(cv);
   // Unlike a reply, a forward doesn't look for an existing composer first.
   EXPECT_EQ(m_composers.calls, Strings{ "forward" });
   ReplyComposer *made = m_composers.Only();
   ASSERT_EQ(cv, made);
   // no collapsing and nothing else: a forward has no recipients yet
   EXPECT_EQ(made->calls, (Strings{ "Subject Forwarded message: Re: Re: Hello", "InitText" }));
   // The composer must get this very message object and the view from the parameters, not copies
   // or nulls.
   EXPECT_EQ(made->original, msg.Get());
   EXPECT_EQ(made->view, params.messageView);
}

TEST_F(ReplyTest, ApplicationProfileWhenNoneIsGiven)
{
   ASSERT_TRUE(OpenBox({ MSG_PLAIN }));
   // Written at the root and not for "Box", so the prefixes are found when the profile argument is
   // left out.
   m_root->writeEntry("ReplyPrefix", wxString("Antw: "));
   m_root->writeEntry("ForwardPrefix", wxString("Fw: "));
   ZObjectRC_obj<Message> msg(Msg(0));
   ASSERT_TRUE(msg);

   ASSERT_TRUE(MailFolder::ReplyMessage(msg.Get(), MailFolder::Params(MailFolder::REPLY_SENDER)));
   ASSERT_TRUE(MailFolder::ForwardMessage(msg.Get(), MailFolder::Params(MailFolder::REPLY)));
   ASSERT_EQ(m_composers.composers.size(), 2u);
   // The composers stand in the order they were made: the reply first, then the forward.
   EXPECT_EQ(m_composers.composers[0]->Calls("Subject "), Strings{ "Subject Antw: Plain" });
   EXPECT_EQ(m_composers.composers[1]->Calls("Subject "), Strings{ "Subject Fw: Plain" });
   // the factory got the profile all the same
   EXPECT_EQ(m_composers.calls, (Strings{ "existing?", "reply", "forward" }));
}

TEST_F(ReplyTest, SelectionGoesIntoOneComposer)
{
   ASSERT_TRUE(OpenBox({ MSG_PLAIN, MSG_OWN }));
   // The UID in the middle is higher than the last one in the box, so no message has it. It stands
   // between two good ones to show that the loop goes on after it.
   UIdArray sel = { m_uids[0], m_uids[1] + 1000, m_uids[1] };

   Box()->ReplyMessages(&sel, MailFolder::Params(MailFolder::REPLY_SENDER));
   EXPECT_EQ(NoSuchUidReports(), 1u);
   // one composer: the message that can't be got is skipped, the second
   // message is answered in the composer of the first, and the focus is set
   // once at the end
   EXPECT_EQ(m_composers.calls, (Strings{ "existing?", "reply" }));
   ReplyComposer *cv = m_composers.Only();
   ASSERT_TRUE(cv);
   // Recipients of both answers gather in one composer: first the sender of the first message,
   // then the recipients of the user's own message.
   EXPECT_EQ(cv->Recipients(), (Strings{ "To Fred <fred@example.org>",
                                         "To y@example.org", "To x@example.org" }));
   EXPECT_EQ(cv->Calls("Subject "), (Strings{ "Subject Re: Plain", "Subject Re: Mine" }));
   EXPECT_EQ(cv->Calls("InitText").size(), 2u);
   EXPECT_EQ(cv->calls.back(), "Focus");
   EXPECT_EQ(cv->Calls("Focus").size(), 1u);

   // Clearing the list destroys the composer cv points to, so cv must not be used until it is set
   // again below.
   m_composers.composers.clear();
   m_composers.calls.clear();
   Box()->ForwardMessages(&sel, MailFolder::Params(MailFolder::REPLY));
   EXPECT_EQ(NoSuchUidReports(), 1u);
   EXPECT_EQ(m_composers.calls, Strings{ "forward" });
   cv = m_composers.Only();
   ASSERT_TRUE(cv);
   // The whole order matters: subject and text of each message in turn, and the focus only when
   // all are done.
   EXPECT_EQ(cv->calls, (Strings{ "Subject Forwarded message: Plain", "InitText",
                                  "Subject Forwarded message: Mine", "InitText", "Focus" }));

   // nothing to answer: no composer, no focus
   m_composers.composers.clear();
   m_composers.calls.clear();
   // A selection that isn't empty but has no message that can be got. The composer is made for the
   // first message found, so none may appear here.
   UIdArray none = { m_uids[1] + 1000 };
   Box()->ReplyMessages(&none, MailFolder::Params(MailFolder::REPLY_SENDER));
   EXPECT_EQ(NoSuchUidReports(), 1u);
   EXPECT_TRUE(m_composers.calls.empty());
}
