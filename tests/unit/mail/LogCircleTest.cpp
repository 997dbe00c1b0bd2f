/*
 * Checks ZLogCircle, a fixed-size ring of mail log lines, through what its searches return and
 * what it traces. Lines go in with Add, and once the ring is full each new one replaces the
 * oldest. Find walks from the newest line back, GuessReason turns known phrases in the kept lines
 * into an explanation for the user, and Mark with LoginRefusalSince limits a search to lines added
 * after a certain moment. Most tests build their own ring, but one uses the ring that MailFolder
 * shares across the process, so it must not depend on what that ring already holds.
 */
#include "mail/LogCircle.h"

#include "MailFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// These texts are compared in full with what GuessReason returns, so rewording an explanation in
// the mail code means changing it here too.
const char *HOST_REASON =
   "The server name could not be resolved (maybe the network connection is down?)";
const char *LOGIN_REASON =
   "Incorrect username or password: please verify if they are correct.";
const char *LOCK_REASON =
   "The mailbox is already opened from another session, please close it first and retry.";

// The zero padding keeps searches distinct: "L1" matches L10 to L12 but not L01, and "L01" matches
// a single line.
wxString Line(int n)
{
   return wxString::Format("L%02d", n);
}

} // anonymous namespace

TEST(LogCircleTest, FullRingDropsOldestAndSearchesNewestFirst)
{
   ZLogCircle ring(10);
   // Twelve lines go into ten slots: L11 and L12 replace L01 and L02 in slots 0 and 1.
   for ( int n = 1; n <= 12; n++ )
      ring.Add(Line(n));

   EXPECT_FALSE(ring.Find("L01"));
   EXPECT_FALSE(ring.Find("L02"));

   // The capture starts only now, so the walks of the two searches above stay out of the records
   // compared below.
   zmtest::LogCapture log({"logcircle"});
   EXPECT_FALSE(ring.Find("nowhere"));

   // the write position is 2: newest at 1, then 0, then 9 down to 2; the toolkit puts the mask in front
   std::vector<wxString> expected;
   // Slot 1 holds L12, slot 0 holds L11, slot 9 holds L10, and so on down to L03 in slot 2. That
   // is why the expected text pairs order[i] with 12 - i.
   const int order[] = { 1, 0, 9, 8, 7, 6, 5, 4, 3, 2 };
   for ( int i = 0; i < 10; i++ )
      expected.push_back(wxString::Format("(logcircle) checking msg %d, L%02d", order[i], 12 - i));

   std::vector<wxString> traced;
   for ( const auto& rec : log.Records() )
      traced.push_back(rec.text);
   EXPECT_EQ(traced, expected);

   // a match stops the walk
   log.Clear();
   wxString found;
   // L10, L11 and L12 all contain "L1". The newest is met in the first slot visited, which leaves
   // one trace record.
   EXPECT_TRUE(ring.Find("L1", &found));
   EXPECT_EQ(found, "L12");
   EXPECT_EQ(log.Records().size(), 1u);
}

TEST(LogCircleTest, FindGivesNewestMatchingLine)
{
   ZLogCircle ring(10);
   EXPECT_FALSE(ring.Find("x"));          // empty slots never match

   ring.Add("IMAP error: first");
   ring.Add("unrelated");
   ring.Add("IMAP error: second");
   ring.Add("also unrelated");

   wxString found = "untouched";
   EXPECT_TRUE(ring.Find("IMAP error", &found));
   EXPECT_EQ(found, "IMAP error: second");

   // The marker text is put back because a failed search must leave the caller's string as it was.
   found = "untouched";
   EXPECT_FALSE(ring.Find("imap error", &found));   // letter case counts
   EXPECT_EQ(found, "untouched");
}

TEST(LogCircleTest, EveryPhraseSelectsItsExplanation)
{
   const struct
   {
      const char *phrase;
      const char *reason;
   } cases[] =
   {
      { "No such host", HOST_REASON },
      { "User unknown", "One or more email addresses were not recognised." },
      { "authorization failed", LOGIN_REASON },
      { "password wrong", LOGIN_REASON },
      { "bad password", LOGIN_REASON },
      { "unknown user name", LOGIN_REASON },
      { "Bad authentication", LOGIN_REASON },
      { "Password supplied for", LOGIN_REASON },
      { "Invalid password", LOGIN_REASON },
      { "Invalid login", LOGIN_REASON },
      { "recipients failed",
        "Mail server didn't accept one or more of the message recipients" },
      { "INVALID_ADDRESS", "The message contained an invalid address specification." },
      { ".SYNTAX-ERROR.", "The message contained an invalid address specification." },
      { "mailbox locked", LOCK_REASON },
      { "lock busy", LOCK_REASON },
      { "[IN-USE]", LOCK_REASON },
      { "Self-signed certificate or untrusted authority",
        "You chose not to trust the SSL certificate of this server.\n\n"
        "You may want to check the \"Accept unsigned certificates\" option\n"
        "in the \"Access\" page of the folder properties dialog if you\n"
        "want to accept self-signed certificates." },
      { "SMTP SERVER BUG (invalid challenge)",
        "SMTP server advertises support for PLAIN authorization mechanism, but doesn't "
        "really support it.\n\nPlease enter \"PLAIN\" in the \"Methods NOT to use\" field "
        "of the \"Network\" page of the program options dialog and retry" },
   };

   // A new ring for each row keeps the phrase of an earlier row from deciding the answer. The
   // phrase sits inside a longer line, between an older and a newer line without any known phrase,
   // so it has to be found as a substring and not just in the newest line.
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.phrase);
      ZLogCircle ring(10);
      ring.Add("* OK server ready");
      ring.Add(wxString("Mail error: ") + c.phrase + " (while opening)");
      ring.Add("* BYE");
      EXPECT_EQ(ring.GuessReason(), wxString(c.reason));
   }
}

// When several known phrases are in the ring, their order in the phrase table decides, not their
// age: "No such host" wins over "lock busy" whichever was added first. Without a known phrase the
// answer is empty. The last row adds eleven lines to ten slots, which pushes the only explaining
// line out.
TEST(LogCircleTest, GuessReasonEdges)
{
   const struct
   {
      const char *name;
      std::vector<const char *> lines;      // oldest first
      const char *reason;
   } cases[] =
   {
      { "empty ring", { }, "" },
      { "nothing known", { "* OK ready", "LOGIN completed" }, "" },
      { "earlier row beats newer line", { "lock busy", "No such host" }, HOST_REASON },
      { "earlier row beats older line", { "No such host", "lock busy" }, HOST_REASON },
      { "letter case counts", { "NO INVALID PASSWORD" }, "" },
      // dovecot's own wording is not among the phrases
      { "dovecot login failure", { "[AUTHENTICATIONFAILED] Authentication failed." }, "" },
      { "overwritten line no longer explains",
        { "No such host", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" }, "" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      ZLogCircle ring(10);
      for ( const char *line : c.lines )
         ring.Add(line);
      EXPECT_EQ(ring.GuessReason(), wxString(c.reason));
   }
}

TEST(LogCircleTest, ProcessRingHoldsTenLines)
{
   ZLogCircle& ring = MailFolder::GetLogCircle();
   // Both calls must give the same object, otherwise callers would add to one ring and search
   // another.
   EXPECT_EQ(&ring, &MailFolder::GetLogCircle());

   // The marker and nine fillers make exactly ten lines, so the marker is then the oldest one
   // kept. This holds wherever the write position stood before, and the tenth filler below
   // replaces it.
   ring.Add("process ring marker");
   for ( int n = 0; n < 9; n++ )
      ring.Add("filler");
   EXPECT_TRUE(ring.Find("process ring marker"));

   ring.Add("filler");
   EXPECT_FALSE(ring.Find("process ring marker"));
}

TEST(LogCircleTest, SizeZeroKeepsOneLine)
{
   // Reports left by earlier code are dropped, so the single one counted below comes from the
   // constructor.
   zmtest::ClearAsserts();
   ZLogCircle ring(0);
   EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);

   // With one slot, the second line replaces the first. The ring stays usable after the reported
   // bad size.
   ring.Add("first");
   ring.Add("second");
   wxString found;
   EXPECT_TRUE(ring.Find("", &found));
   EXPECT_EQ(found, "second");
   EXPECT_FALSE(ring.Find("first"));
}

// The GUI thread and the sending thread add and search at the same time. Lines of
// different lengths make every overwrite reallocate, so an unguarded ring shows up
// under the address sanitizer.
TEST(LogCircleTest, TwoThreadsAddAndSearch)
{
   ZLogCircle ring(10);
   const int iterations = 20000;
   std::atomic<bool> go(false);
   std::atomic<int> hostFound(0);

   const wxString hostLine("SMTP: No such host here, and a longer line that has to be copied");
   const wxString shortSender("sender");
   // The sender waits for the flag, so neither loop starts before all strings are built and the
   // two overlap as much as possible.
   std::thread sender([&]
   {
      while ( !go )
         std::this_thread::yield();
      for ( int n = 0; n < iterations; n++ )
      {
         ring.Add(n % 2 ? hostLine : shortSender);
         ring.Find("sender");
         // Remainder 1 picks odd n, when this thread has just added the host line. The other
         // thread may still push it out before GuessReason looks, so the test asks only that some
         // of these 313 tries succeed.
         if ( n % 64 == 1 && !ring.GuessReason().empty() )
            hostFound++;
      }
   });

   const wxString longGui("gui line, padded well beyond any short-string buffer ..........");
   const wxString shortGui("gui");
   go = true;
   for ( int n = 0; n < iterations; n++ )
   {
      ring.Add(n % 2 ? longGui : shortGui);
      wxString found;
      // A miss is allowed, since the sender can fill all ten slots between the Add and the Find. A
      // hit must be one of the two complete lines, not a mixture.
      if ( ring.Find("gui", &found) )
      {
         EXPECT_TRUE(found == longGui || found == shortGui) << found;
      }
   }

   // The thread uses this function's locals by reference, so it has to end before they go away.
   // The checks below also need the ring to themselves.
   sender.join();

   // the ring still holds exactly its last ten lines
   for ( int n = 1; n <= 10; n++ )
      ring.Add(Line(n));
   wxString found;
   EXPECT_TRUE(ring.Find("L", &found));
   EXPECT_EQ(found, "L10");
   EXPECT_TRUE(ring.Find("L01"));
   EXPECT_FALSE(ring.Find("gui"));
   EXPECT_EQ(ring.GuessReason(), "");
   EXPECT_GT(hostFound.load(), 0);
}

// The check works on a single text, without a ring. Differently worded login failures count, while
// "Connection refused" and "Permission denied" do not, as they are not about the login.
TEST(LogCircleTest, LoginRefusalsAreToldFromOtherFailures)
{
   const struct
   {
      const char *text;
      bool refusal;
   } cases[] =
   {
      { "Mail log (INBOX): [AUTHENTICATIONFAILED] Authentication failed.", true },
      { "-ERR [AUTH] Authentication failed.", true },
      { "Login failed.", true },
      { "481 Authentication rejected", true },
      { "Too many login failures", true },
      { "Can't connect to 127.0.0.1,12345: Connection refused", false },
      { "No such host as nowhere.invalid", false },
      { "Can't open mailbox /tmp/x: Permission denied", false },
      { "", false },
   };
   for ( const auto& c : cases )
      EXPECT_EQ(ZLogCircle::IsLoginRefusal(c.text), c.refusal) << c.text;
}

TEST(LogCircleTest, LoginRefusalIsLookedForOnlyAfterTheMark)
{
   ZLogCircle ring(4);
   ring.Add("NO [AUTHENTICATIONFAILED] from an earlier open");
   const unsigned long mark = ring.Mark();
   ring.Add("* OK ready");
   // The earlier refusal is still in one of the four slots, but it was added before the mark and
   // must not be blamed on this open.
   EXPECT_EQ(ring.LoginRefusalSince(mark), "");

   ring.Add("NO [AUTHENTICATIONFAILED] Authentication failed.");
   ring.Add("IMAP Authentication cancelled");
   EXPECT_EQ(ring.LoginRefusalSince(mark), "NO [AUTHENTICATIONFAILED] Authentication failed.");

   // more lines than the ring keeps: only the kept ones are looked at
   const unsigned long late = ring.Mark();
   // Six lines overwrite all four slots. The refusal added after the first mark is gone as well,
   // so that mark also finds nothing now.
   for ( int n = 0; n < 6; n++ )
      ring.Add(Line(n));
   EXPECT_EQ(ring.LoginRefusalSince(late), "");
   EXPECT_EQ(ring.LoginRefusalSince(mark), "");
}
