// The lines of a listing come out the same however they are fetched: a whole
// range at once (where address lists and subjects met before are not made
// again) or one message at a time. A local folder doesn't keep c-client's
// envelopes of what it listed, a server's folder does.
#include "../folders/FolderServerTest.h"

#include "mail/Sequence.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Message.h"
#include "ZEvent.h"

#include <wx/utils.h>

#include <memory>

#include <c-client/c-client.h>

using namespace fstest;

namespace
{

// everything of a line, for comparing lines as a whole
std::string Describe(const HeaderInfo& hi)
{
   // All texts go through UTF-8 so that names outside ASCII are compared too. The status stands
   // last on purpose: a caller can cut the line at " status " and compare the rest when only the
   // flags may differ.
   return std::string((hi.GetSubject() + " | " + hi.GetFrom() + " | " + hi.GetTo() + " | " +
                       hi.GetId() + " | " + hi.GetReferences()).utf8_str()) +
          wxString::Format(" | uid %lu enc %d date %lld size %lu status %d",
                           (unsigned long)hi.GetUId(), int(hi.GetEncoding()),
                           (long long)hi.GetDate(), hi.GetSize(), hi.GetStatus())
             .ToStdString();
}

class LocalListingTest : public FolderServerTest
{
protected:
   // Queued events are delivered while the server and configuration of the base class still stand;
   // after its TearDown they would reach a fixture already taken down.
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      FolderServerTest::TearDown();
   }

   // a local mailbox of these header blocks, each with a body line
   MailFolder *OpenLocal(const wxString& name, const std::vector<std::string>& headers)
   {
      // The mailbox file lies in the home directory under the folder's own name, so two folders in
      // one test need different names.
      const std::string path = std::string(wxGetHomeDir().fn_str()) + "/" +
                               std::string(name.utf8_str());
      // Each message starts with an mbox separator line, "From " without a colon, which is what
      // splits the file into messages. The header blocks therefore come without it and without a
      // final newline.
      std::string text;
      for ( const std::string& h : headers )
         text += "From sender@example.invalid Mon Jan  5 10:00:00 2004\n" + h +
                 "\nbody\n\n";
      EXPECT_TRUE(zmtest::WriteFile(path, text));
      ZFolder_obj folder(ZFolder::Create(name, ZF_FILE));
      EXPECT_TRUE(folder);
      // A function that returns a value can't use ASSERT, so a failed creation is reported by
      // EXPECT and handed on as null; the callers assert the result.
      if ( !folder )
         return nullptr;
      // The path has to be set before the open, which reads the folder's settings.
      Set(folder.Get(), "Path", wxString(path));
      MailFolder *mf = MailFolder::OpenFolder(folder.Get());
      // What the open queued is delivered here, so that a test starts with an empty queue.
      ZEventManager::DispatchPending();
      return mf;
   }
};

} // anonymous namespace

// Messages 2 and 3 share a subject but not a sender, 3 and 4 a sender but not the recipients, 1
// and 5 differ in the host of the sender, 8 and 9 only in the subject. A text wrongly taken over
// from a neighbour shows up as a difference.
TEST_F(LocalListingTest, LinesAreTheSameFetchedTogetherOrAlone)
{
   // neighbours that differ in one field only, and repeats of each
   const std::vector<std::string> headers = {
      "From: Ann Example <ann@example.invalid>\nTo: team@example.invalid\nSubject: plain",
      "From: Ann Example <ann@example.invalid>\nTo: Ann Example <ann@example.invalid>\n"
      "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=",
      "From: =?ISO-8859-2?Q?Ji=F8=ED?= <jiri@example.invalid>\nTo: team@example.invalid\n"
      "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=",
      "From: =?ISO-8859-2?Q?Ji=F8=ED?= <jiri@example.invalid>\nSubject: no recipients",
      "From: Ann Example <ann@other.invalid>\nTo: team@example.invalid\nSubject: other host",
      "From: ann@example.invalid\nTo: Team: a@example.invalid, b@example.invalid;\n"
      "Subject: a group",
      "From: \"ann@example.invalid\" <ann@example.invalid>\nTo: team@example.invalid\n"
      "Subject: Re: =?UTF-8?B?w6RwZmVs?=",
      "From: nohost\nTo: team@example.invalid\nSubject: no host",
      "From: nohost\nTo: team@example.invalid\nSubject: =?UTF-8?B?w6RwZmVs?=",
      "From: Ann Example <ann@example.invalid>, =?ISO-8859-2?Q?Ji=F8=ED?= "
      "<jiri@example.invalid>\nTo: team@example.invalid\nSubject: two senders",
   };
   MailFolder_obj mf(OpenLocal("Fields", headers));
   ASSERT_TRUE(mf);
   const size_t n = headers.size();
   // Every check below goes by message number, so a file split in the wrong places must stop the
   // test here.
   ASSERT_EQ(mf->GetMessageCount(), n);

   HeaderEntries together(n);
   Sequence all;
   all.AddRange(1, n);
   // The whole range in one call: this is where texts met before can be taken over from one line
   // to the next.
   ASSERT_EQ(mf->GetHeaderInfo(together.array, all), n);

   // One call for each message, all into the same array. A line lands at its message number less
   // one, not at the front: message 7 asked alone fills array[6], which is why both arrays can be
   // compared index by index.
   HeaderEntries alone(n);
   for ( size_t i = 1; i <= n; i++ )
   {
      Sequence one;
      one.Add(i);
      ASSERT_EQ(mf->GetHeaderInfo(alone.array, one), 1u) << i;
   }
   for ( size_t i = 0; i < n; i++ )
      EXPECT_EQ(Describe(*together.array[i]), Describe(*alone.array[i])) << i + 1;

   // and what they are
   struct
   {
      // Counted from 1, as c-client does; the arrays count from 0.
      size_t msgno;
      const wchar_t *from, *subject;
      // The encoding of the sender goes before that of the subject: message 3 has an ISO-8859-2
      // name and an ISO-8859-1 subject and gives ISO-8859-2. Message 2 has a plain sender, so its
      // subject decides. With nothing encoded it is wxFONTENCODING_SYSTEM.
      wxFontEncoding enc;
   } want[] = {
      { 2, L"Ann Example <ann@example.invalid>", L"Gr\u00fc\u00dfe", wxFONTENCODING_ISO8859_1 },
      { 3, L"Ji\u0159\u00ed <jiri@example.invalid>", L"Gr\u00fc\u00dfe",
        wxFONTENCODING_ISO8859_2 },
      { 4, L"Ji\u0159\u00ed <jiri@example.invalid>", L"no recipients",
        wxFONTENCODING_ISO8859_2 },
      { 5, L"Ann Example <ann@other.invalid>", L"other host", wxFONTENCODING_SYSTEM },
      { 6, L"ann@example.invalid", L"a group", wxFONTENCODING_SYSTEM },
      { 10, L"Ann Example <ann@example.invalid>, Ji\u0159\u00ed <jiri@example.invalid>",
        L"two senders", wxFONTENCODING_ISO8859_2 },
   };
   for ( const auto& w : want )
   {
      const HeaderInfo& hi = *together.array[w.msgno - 1];
      EXPECT_EQ(hi.GetFrom(), wxString(w.from)) << w.msgno;
      EXPECT_EQ(hi.GetSubject(), wxString(w.subject)) << w.msgno;
      EXPECT_EQ(hi.GetEncoding(), w.enc) << w.msgno;
   }
   EXPECT_EQ(together.array[1]->GetTo(), "Ann Example <ann@example.invalid>");
   // Message 4 has no To line: its field must be empty, not that of message 3 before it.
   EXPECT_TRUE(together.array[3]->GetTo().empty());
   // Messages 7 and 6 have the same address, but 7 also gives it as a quoted name. The two must
   // not be taken for one sender.
   EXPECT_NE(together.array[6]->GetFrom(), together.array[5]->GetFrom());
}

TEST_F(LocalListingTest, OnlyALocalFolderDropsTheEnvelopesItListed)
{
   const std::string user = NewUser("keepenv", 0);
   ASSERT_TRUE(Dovecot().SeedMbox(user, "INBOX", {
      "From: a@example.invalid\nSubject: first\nStatus: RO\n\nbody\n",
      "From: b@example.invalid\nSubject: second\nStatus: RO\n\nbody\n",
      "From: c@example.invalid\nSubject: third\nStatus: RO\n\nbody\n" }));
   // read before: no new mail whose report reads them first
   MailFolder_obj local(OpenLocal("Dropped", {
      "From: a@example.invalid\nSubject: first\nStatus: RO",
      "From: b@example.invalid\nSubject: second\nStatus: RO",
      "From: c@example.invalid\nSubject: third\nStatus: RO" }));
   ASSERT_TRUE(local);
   ZFolder_obj imapFolder(ImapFolder("Kept", user, "INBOX"));
   MailFolder_obj imap(MailFolder::OpenFolder(imapFolder.Get()));
   ASSERT_TRUE(imap);
   ZEventManager::DispatchPending();

   struct
   {
      // Borrowed: the MailFolder_obj variables above keep both folders open throughout the loop.
      MailFolder *mf;
      // Whether the envelopes of listed messages are still there after the listing.
      bool kept;
   } cases[] = { { local.Get(), false }, { imap.Get(), true } };
   for ( const auto& c : cases )
   {
      // a message read before the listing: its envelope is in use
      Message *msg = c.mf->GetMessage(2);
      ASSERT_TRUE(msg);
      // Reading the subject brings in the envelope of message 2 before the listing starts.
      const wxString subject = msg->Subject();
      ASSERT_FALSE(subject.empty());

      HeaderInfoList *listing = c.mf->GetHeaders();
      ASSERT_TRUE(listing);
      listing->CacheMsgnos(1, 3);
      EXPECT_EQ(listing->GetItemByIndex(1)->GetSubject(), subject);

      // The checks look into c-client's own cache, since the lines themselves don't show whether
      // an envelope was kept.
      MAILSTREAM *stream = CC(c.mf)->GetStream();
      EXPECT_EQ(mail_elt(stream, 1)->cclientPrivate.msg.env != NIL, c.kept);
      EXPECT_EQ(mail_elt(stream, 3)->cclientPrivate.msg.env != NIL, c.kept);
      // Message 2 keeps its envelope in both folders: msg still uses it, and dropping it would
      // leave msg with a pointer to freed memory.
      EXPECT_NE(mail_elt(stream, 2)->cclientPrivate.msg.env, nullptr);
      // the message still reads what it read before
      EXPECT_EQ(msg->Subject(), subject);

      // and a line whose envelope went comes back the same
      HeaderEntries again(3);
      Sequence first;
      first.Add(1);
      ASSERT_EQ(c.mf->GetHeaderInfo(again.array, first), 1u);
      EXPECT_EQ(Describe(*again.array[0]), Describe(*listing->GetItemByIndex(0)));

      // GetMessage and GetHeaders each gave a reference, returned here before the next folder's
      // turn.
      msg->DecRef();
      listing->DecRef();
   }
}

TEST_F(LocalListingTest, ALineAskedAgainKeepsItsTextsAndTakesNewFlags)
{
   MailFolder_obj mf(OpenLocal("Again", {
      "From: a@example.invalid\nSubject: =?UTF-8?B?w6RwZmVs?=\nStatus: RO",
      "From: b@example.invalid\nSubject: second\nStatus: RO" }));
   ASSERT_TRUE(mf);
   MAILSTREAM *stream = CC(mf.Get())->GetStream();

   HeaderEntries lines(2);
   Sequence both;
   both.AddRange(1, 2);
   ASSERT_EQ(mf->GetHeaderInfo(lines.array, both), 2u);
   // Kept for the comparison after the flag change: the part before " status " must come back
   // unchanged, while the number behind it is taken from the new line.
   const std::string before = Describe(*lines.array[0]);
   EXPECT_EQ(lines.array[0]->GetSubject(), wxString(L"\u00e4pfel"));
   EXPECT_EQ(mail_elt(stream, 1)->cclientPrivate.msg.env, nullptr);

   Sequence first;
   first.Add(1);
   // SEQ_MSGNO makes the sequence one of message numbers, not UIDs.
   ASSERT_TRUE(mf->SetSequenceFlag(MailFolder::SEQ_MSGNO, first,
                                   MailFolder::MSG_STAT_FLAGGED, true));
   // The same array is passed again, so both lines are already filled when they are asked for the
   // second time.
   ASSERT_EQ(mf->GetHeaderInfo(lines.array, both), 2u);
   EXPECT_TRUE(lines.array[0]->GetStatus() & MailFolder::MSG_STAT_FLAGGED);
   // the texts are those it had, and nothing was parsed again for them
   EXPECT_EQ(Describe(*lines.array[0]),
             before.substr(0, before.find(" status ")) + " status " +
                std::to_string(lines.array[0]->GetStatus()));
   EXPECT_EQ(mail_elt(stream, 1)->cclientPrivate.msg.env, nullptr);
   // The line whose flags did not change keeps its text as well.
   EXPECT_EQ(lines.array[1]->GetSubject(), "second");
}
