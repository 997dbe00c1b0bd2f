// Searching, sorting and threading c-client folders on dovecot, and the
// client-side fallbacks they agree with.
#include "OperationsTest.h"

#include "../../unit/threading/ThreadTestUtil.h"

#include "mail/MailFolderCmn.h"

#include "Options.h"
#include "SearchCriterium.h"
#include "SortParams.h"
#include "ThreadParams.h"

#include <wx/utils.h>

#include <cstdio>
#include <memory>

// the tree helpers of the threading tests
#include "../../unit/threading/ThreadTestUtil.cpp"

using namespace optest;

namespace
{

// The minute counts from midnight and is split into hours and minutes, so Date(1, 75) gives "01
// Jan 2004 01:15:00 +0000". It does not carry into the day: callers keep it below 1440.
std::string Date(int day, int minute = 0)
{
   char text[64];
   std::snprintf(text, sizeof(text), "%02d Jan 2004 %02d:%02d:00 +0000", day, minute / 60,
                 minute % 60);
   return text;
}

// Open attaches the folder that Sort and Thread then configure, so it has to come first in a test.
// Both helpers write the server-or-client choice into that folder's settings, run the operation
// under a log capture and count the commands that went out, which is how a test tells a server
// result from a local one that looks the same.
class SearchSortThreadTest : public OperationsTest
{
protected:
   // the folder of the user opened with protocol debugging
   MailFolder *Open(const std::string& user, int port = 0, const wxString& name = "Box")
   {
      m_folder.Attach(ImapFolder(name, user, "INBOX"));
      // The protocol lines reach the log through this setting. The command counts and the command
      // text that Thread picks out depend on them, so it is set before the folder is opened.
      Set(m_folder.Get(), "MailDebug", 1L);
      // A port sends the connection through a proxy, which can then alter or cut the dialogue; 0
      // keeps the host that ImapFolder set up.
      if ( port )
         Set(m_folder.Get(), "Imap4Host", wxString::Format("localhost:%d", port));
      MailFolder *mf = MailFolder::OpenFolder(m_folder.Get());
      // An ASSERT needs a function returning void, so a failed opening is recorded here and null
      // is returned: each caller checks the pointer before using it.
      EXPECT_TRUE(mf);
      ZEventManager::DispatchPending();
      return mf;
   }

   // the sorted msgnos, and how many SORT commands went out
   std::vector<MsgnoType> Sort(MailFolder *mf, long order, bool onServer, size_t *sent,
                               bool ownAddresses = false, bool *ok = nullptr)
   {
      // The choice travels through the folder's settings and not through the parameters, so it
      // must be written before SortMessages is called.
      Set(m_folder.Get(), "SortOnServer", long(onServer));
      SortParams params;
      // The order packs one criterion into each four bits, the lowest first: MSO_DATE |
      // (MSO_STATUS << 4) sorts by date and lets the status decide between equal dates.
      params.sortOrder = order;
      if ( ownAddresses )
      {
         params.detectOwnAddresses = true;
         params.ownAddresses.Add("nobody@example.org");
      }
      // SortMessages fills a plain array, which needs room for one msgno per message. Msgnos start
      // at 1, so a 0 left in the result is a place that was not filled.
      std::vector<MsgnoType> result(mf->GetMessageCount(), 0);
      // The capture starts right before the sort, so commands from opening the folder or from an
      // earlier sort are not counted.
      zmtest::LogCapture log;
      // Without an ok pointer a failed sort fails the test here; with one the caller gets the
      // outcome and judges it.
      const bool done = mf->SortMessages(result.data(), params);
      if ( ok )
         *ok = done;
      else
         EXPECT_TRUE(done) << log.All();
      *sent = Sent(log, "SORT");
      // The capture ends with this function, so its text is kept for the caller's failure messages
      // and for checks on what the user was told.
      m_lastLog = log.All();
      return result;
   }

   // the tree as text with siblings by msgno, and how many THREAD commands went out
   std::string Thread(MailFolder *mf, bool onServer, bool refOnly, size_t *sent,
                      std::string *command = nullptr, bool bySubjectToo = true,
                      bool *ok = nullptr)
   {
      // Unlike in Sort, these settings are read back into the parameters below, and the check on
      // useServer makes sure that the choice arrived there.
      Set(m_folder.Get(), "ThreadOnServer", long(onServer));
      Set(m_folder.Get(), "ThreadByRefOnly", long(refOnly));
      // GetProfile hands over a reference, which is released once the parameters are read.
      Profile *profile = m_folder->GetProfile();
      ThreadParams params;
      params.Read(profile);
      profile->DecRef();
      EXPECT_EQ(params.useServer, onServer);
      // Set after Read, which would otherwise overwrite them with the folder's settings. With
      // bySubjectToo false neither joining nor splitting by subject takes place, and the reference
      // headers alone shape the tree.
      params.useThreading = true;
      params.gatherSubjects = params.breakThreads = bySubjectToo;

      ThreadData data(mf->GetMessageCount());
      zmtest::LogCapture log;
      const bool done = mf->ThreadMessages(params, &data);
      if ( ok )
         *ok = done;
      else
         EXPECT_TRUE(done) << log.All();
      *sent = Sent(log, "THREAD");
      if ( command )
      {
         // The answer "* THREAD ..." is skipped, as it is not a command. From a record like "x:
         // 0005 THREAD REFERENCES" the cuts after the colon, the space and the tag leave "THREAD
         // REFERENCES", so callers can test how the command begins. With several commands the last
         // one stays.
         for ( const auto& r : log.Records() )
         {
            if ( r.text.Contains(" THREAD ") && !r.text.Contains("* THREAD") )
               *command = r.text.AfterFirst(':').AfterFirst(' ').AfterFirst(' ').ToStdString();
         }
      }
      m_lastLog = log.All();
      // Siblings may come in a different order from the server and from the client. Sorting them
      // makes one expected text do for both.
      return zmtest::SortedTreeText(data.m_tree);
   }

   // Attached anew by each Open; Sort and Thread change the settings of whichever folder was
   // opened last.
   ZFolder_obj m_folder;
   wxString m_lastLog;
};

// ----------------------------------------------------------------------------
// searching
// ----------------------------------------------------------------------------

// UIDs 2 to 7 at msgnos 1 to 6 once the first is gone
std::vector<std::string> SearchFolder()
{
   // The words are placed so that each criterion has its own answer: "zebra" is in the body of UID
   // 3, in an extra header of UID 4 and in the subject of UID 6, while "lunch" is in the subjects
   // of UIDs 2, 3 and 5 in differing case.
   const std::vector<Msg> msgs = {
      { "gone@example.org", "Gone", Date(1), "gone\n" },
      { "ann@example.org", "Lunch plans", Date(2), "meet at noon\n" },
      { "doerte@example.org", "Re: Lunch plans", Date(3), "a zebra crossing at twelve\n" },
      { "carol@example.org", "Minutes", Date(4), "see the minutes\n", "X-Tag: zebra\n" },
      { "bob@example.org", "Budget LUNCH", Date(5), "numbers\n" },
      { "ann@example.org", "Zebra report", Date(6), "stripes\n" },
      { "dan@example.org", "Other", Date(7), "nothing\n" },
   };
   std::vector<std::string> raws;
   for ( size_t n = 0; n < msgs.size(); n++ )
      raws.push_back(RawMessage(msgs[n], int(n) + 1));
   return raws;
}

TEST_F(SearchSortThreadTest, SearchFindsTheRightMessages)
{
   const std::string user = UserWith("search", SearchFolder());
   // With the first message gone, UIDs and msgnos are one apart, so mixing them up changes the
   // result: "lunch" is at UIDs 2, 3 and 5 but at msgnos 1, 2 and 4. It happens before the folder
   // is opened, so the client starts with the six that remain.
   ASSERT_EQ(Dovecot().Doveadm({ "expunge", "-u", user, "mailbox", "INBOX", "uid", "1" }), 0);
   MailFolder_obj mf(Open(user));
   ASSERT_TRUE(mf);

   struct
   {
      int what;
      const char *key;
      bool invert;
      // Decides whether the numbers in found are UIDs or msgnos.
      int flags;
      UIdArray found;
      // False means that not a single SEARCH command may go out, although the result must still be
      // right.
      bool onServer;
   } cases[] = {
      { SearchCriterium::SC_SUBJECT, "lunch", false, MailFolder::SEARCH_UID, { 2, 3, 5 }, true },
      { SearchCriterium::SC_SUBJECT, "lunch", true, MailFolder::SEARCH_UID, { 4, 6, 7 }, true },
      { SearchCriterium::SC_SUBJECT, "lunch", false, MailFolder::SEARCH_MSGNO, { 1, 2, 4 },
        true },
      { SearchCriterium::SC_FULL, "zebra", false, MailFolder::SEARCH_UID, { 3, 4, 6 }, true },
      { SearchCriterium::SC_BODY, "zebra", false, MailFolder::SEARCH_UID, { 3 }, true },
      { SearchCriterium::SC_FROM, "ann@", false, MailFolder::SEARCH_UID, { 2, 6 }, true },
      { SearchCriterium::SC_FROM, "ann@", true, MailFolder::SEARCH_UID, { 3, 4, 5, 7 }, true },
      // the server has no criterion for the whole header: the client looks
      { SearchCriterium::SC_HEADER, "X-Tag: zebra", false, MailFolder::SEARCH_UID, { 4 },
        false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::to_string(c.what) + " " + c.key + (c.invert ? " inverted" : ""));
      SearchCriterium crit(c.what, c.key, c.invert);
      zmtest::LogCapture log;
      // The caller owns the returned array. Null means that the search failed, which is different
      // from an empty array for no match.
      std::unique_ptr<UIdArray> found(mf->SearchMessages(&crit, c.flags));
      ASSERT_TRUE(found) << log.All();
      EXPECT_EQ(*found, c.found);
      // An inverted search also has to get by with one command, so the negation belongs to the
      // query and is not worked out from a second one.
      EXPECT_EQ(Sent(log, "SEARCH"), c.onServer ? 1u : 0u) << log.All();
   }
}

TEST_F(SearchSortThreadTest, SearchTheServerRefusesStillFinds)
{
   const std::string user = UserWith("nosearch", SearchFolder());
   // Declared before the folder, and so destroyed after it: the connection still has its proxy
   // while the folder goes away.
   ImapProxy proxy(Dovecot().ImapPort());
   ASSERT_TRUE(proxy.Ok());
   // The server does not know XSEARCH and answers with an error. The spaces tie the pattern to the
   // command word, and the rule is in place before the connection is made.
   proxy.RewriteFromClient(" SEARCH ", " XSEARCH ");
   MailFolder_obj mf(Open(user, proxy.Port()));
   ASSERT_TRUE(mf);

   SearchCriterium crit(SearchCriterium::SC_SUBJECT, "lunch", false);
   std::unique_ptr<UIdArray> found(mf->SearchMessages(&crit, MailFolder::SEARCH_UID));
   ASSERT_TRUE(found);
   // The same UIDs as the server finds for this key in the test above, so the refusal costs the
   // user nothing.
   EXPECT_EQ(*found, (UIdArray{ 2, 3, 5 }));
}

// ----------------------------------------------------------------------------
// words beyond ASCII
// ----------------------------------------------------------------------------

// "Köln" typed by the user
const wxString KOELN = wxString::FromUTF8("K\xc3\xb6ln");

// The word in an encoded-word subject (1), a UTF-8 body (2, 8-bit; 6, base64), an
// ISO-8859-1 body (3, 8-bit; 7, quoted-printable in the second part) and an encoded
// sender (4). In 5 the word's UTF-8 bytes stand in an ISO-8859-1 body, where they
// spell "KÃ¶ln": a comparison of raw bytes would find it there.
// A news server takes no date from 2004: with extra header lines, none.
std::vector<std::string> NonAsciiFolder(const std::string& extra = std::string())
{
   // Hides the outer function inside this one, so that the table below can serve the dated and the
   // undated messages alike.
   const auto Date = [&extra](int day) { return extra.empty() ? ::Date(day) : std::string(); };
   // The extra lines go in front and must end with a newline, since the MIME headers are appended
   // to them directly.
   const auto text = [&extra](const char *charset, const char *encoding)
   {
      return extra + "MIME-Version: 1.0\nContent-Type: text/plain; charset=" + charset +
             "\nContent-Transfer-Encoding: " + encoding + "\n";
   };
   const std::vector<Msg> msgs = {
      { "ann@example.org", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=", Date(1), "see you\n",
        extra },
      { "bob@example.org", "Trip", Date(2), "Wir fahren nach K\xc3\xb6ln.\n",
        text("UTF-8", "8bit") },
      { "carol@example.org", "Reise", Date(3), "Ab K\xf6ln um acht.\n",
        text("ISO-8859-1", "8bit") },
      { "=?ISO-8859-1?Q?K=F6ln_Office?= <office@example.org>", "Notice", Date(4), "plain\n",
        extra },
      { "dan@example.org", "Koln", Date(5), "K\xc3\xb6ln\n", text("ISO-8859-1", "8bit") },
      { "eve@example.org", "Treffen", Date(6), "VHJlZmZlbiBpbiBLw7Zsbgo=\n",
        text("UTF-8", "base64") },
      { "fay@example.org", "Parts", Date(7),
        "--b1\nContent-Type: text/plain; charset=US-ASCII\n\nfirst part\n"
        "--b1\nContent-Type: text/plain; charset=ISO-8859-1\n"
        "Content-Transfer-Encoding: quoted-printable\n\nGr=FC=DFe aus K=F6ln\n--b1--\n",
        extra + "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n" },
   };
   std::vector<std::string> raws;
   for ( size_t n = 0; n < msgs.size(); n++ )
      raws.push_back(RawMessage(msgs[n], int(n) + 1));
   return raws;
}

// What each search of that folder finds (UIDs, 1 to 7 in order): through the
// folder (the server or c-client) and on the client alone, whose whole-message
// search looks at the body only.
struct NonAsciiCase
{
   int what;
   wxString key;
   bool invert;
   // The two lists differ in one case, the whole-message search: UIDs 1 and 4 have the word in
   // their headers alone, so the client's search of the body misses them.
   UIdArray found, foundByClient;
};

std::vector<NonAsciiCase> NonAsciiCases()
{
   // UID 5 is the trap. Its subject "Koln" must match the plain key and not the one with the
   // umlaut, and its body must not match KOELN either. The inverted search is the exact complement
   // of the plain one: 2 to 7 against 1.
   return {
      { SearchCriterium::SC_SUBJECT, KOELN, false, { 1 }, { 1 } },
      { SearchCriterium::SC_SUBJECT, KOELN, true, { 2, 3, 4, 5, 6, 7 }, { 2, 3, 4, 5, 6, 7 } },
      { SearchCriterium::SC_FROM, KOELN, false, { 4 }, { 4 } },
      { SearchCriterium::SC_BODY, KOELN, false, { 2, 3, 6, 7 }, { 2, 3, 6, 7 } },
      { SearchCriterium::SC_FULL, KOELN, false, { 1, 2, 3, 4, 6, 7 }, { 2, 3, 6, 7 } },
      { SearchCriterium::SC_SUBJECT, "Koln", false, { 5 }, { 5 } },
      { SearchCriterium::SC_BODY, "acht", false, { 3 }, { 3 } },
   };
}

TEST_F(SearchSortThreadTest, NonAsciiWordsAreFoundEverywhere)
{
   // The server is shared, so the test makes a group of its own. Its seven articles then get the
   // numbers 1 to 7, which the expected UIDs rely on.
   auto& news = zmtest::NntpServer::Shared();
   ASSERT_TRUE(news.Ok()) << news.Error();
   ASSERT_TRUE(news.CreateGroup("local.koeln"));
   for ( const std::string& raw : NonAsciiFolder("Newsgroups: local.koeln\n") )
   {
      ASSERT_FALSE(news.Post(raw).empty()) << news.LastError();
   }

   // Each message starts with a "From " line, and the added newline leaves the blank line that
   // separates it from the next. The file has to exist before the local folder is opened on it.
   std::string mbox;
   for ( const std::string& raw : NonAsciiFolder() )
      mbox += "From sender@example.org Thu Jan  1 10:00:00 2004\n" + raw + "\n";
   ASSERT_TRUE(zmtest::WriteFile(wxGetHomeDir().ToStdString() + "/koeln", mbox));

   const std::string user = UserWith("koeln", NonAsciiFolder());
   for ( const char *where : { "imap", "mbox", "news" } )
   {
      SCOPED_TRACE(where);
      const wxString name = wxString("Koeln-") + where;
      ZFolder_obj folder;
      // The comparison goes through std::string because two const char pointers would be compared
      // by address and not by text.
      if ( where == std::string("imap") )
         folder.Attach(ImapFolder(name, user, "INBOX"));
      else if ( where == std::string("mbox") )
         folder.Attach(LocalFolder(name, "koeln"));
      else
      {
         folder.Attach(ZFolder::Create(name, ZF_NNTP, false));
         ASSERT_TRUE(folder);
         Set(folder.Get(), "NewsHost", wxString::Format("localhost:%d", news.Port()));
         Set(folder.Get(), "Path", wxString("local.koeln"));
         Set(folder.Get(), "UseSSL", 0L);
         folder->SetFlags(ZF_FLAG_ANONYMOUS);
      }
      ASSERT_TRUE(folder);
      MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
      ASSERT_TRUE(mf);
      // The case table names messages by UID, so all three stores must number them alike;
      // otherwise the searches below would fail for a reason that has nothing to do with
      // searching.
      ASSERT_EQ(Uids(mf.Get()), (UIdArray{ 1, 2, 3, 4, 5, 6, 7 }));

      for ( const auto& c : NonAsciiCases() )
      {
         SCOPED_TRACE(std::to_string(c.what) + " " + c.key.utf8_string() +
                      (c.invert ? " inverted" : ""));
         const SearchCriterium crit(c.what, c.key, c.invert);
         zmtest::LogCapture log;
         std::unique_ptr<UIdArray> found(mf->SearchMessages(&crit, MailFolder::SEARCH_UID));
         ASSERT_TRUE(found) << log.All();
         EXPECT_EQ(*found, c.found);
         // The qualified name switches off virtual dispatch: the base class searches on the client
         // even where the folder's own class would ask the server. Both searches use the same open
         // folder and the same criterion.
         std::unique_ptr<UIdArray> client(
            static_cast<MailFolderCmn *>(mf.Get())->MailFolderCmn::SearchMessages(
               &crit, MailFolder::SEARCH_UID));
         ASSERT_TRUE(client) << log.All();
         EXPECT_EQ(*client, c.foundByClient);
      }
      // looking into a message is not reading it
      EXPECT_EQ(mf->CountUnseenMessages(), 7u);
      mf->Close(false);
      ZEventManager::DispatchPending();
   }
}

// ----------------------------------------------------------------------------
// sorting
// ----------------------------------------------------------------------------

// distinct senders, sizes and subjects; two messages of one date
std::vector<std::string> SortFolder()
{
   // Messages 1 and 6 share the 5th of January, which shows how ties are broken. The body lengths
   // 30, 300, 10, 100, 200 and 50 are far enough apart for the headers not to change the order by
   // size: 3, 1, 6, 4, 5, 2.
   const std::vector<Msg> msgs = {
      { "bob@example.org", "kiwi", Date(5), std::string(30, 'x') + "\n" },
      { "alice@example.org", "apple", Date(3), std::string(300, 'x') + "\n" },
      { "dave@example.org", "Re: mango", Date(1), std::string(10, 'x') + "\n" },
      { "carol@example.org", "banana", Date(4), std::string(100, 'x') + "\n" },
      { "eve@example.org", "cherry", Date(2), std::string(200, 'x') + "\n" },
      { "frank@example.org", "fig", Date(5), std::string(50, 'x') + "\n" },
   };
   std::vector<std::string> raws;
   for ( size_t n = 0; n < msgs.size(); n++ )
      raws.push_back(RawMessage(msgs[n], int(n) + 1));
   return raws;
}

TEST_F(SearchSortThreadTest, SortOnTheServerAndLocallyGiveOneOrder)
{
   const std::string user = UserWith("sort", SortFolder());
   MailFolder_obj mf(Open(user));
   ASSERT_TRUE(mf);

   struct
   {
      // By date alone the tie between 1 and 6 falls to the msgno. In the second case the subject
      // is the next criterion, so "fig" (6) comes before "kiwi" (1) although the dates run
      // backwards.
      long order;
      std::vector<MsgnoType> sorted;
   } cases[] = {
      { MSO_DATE, { 3, 5, 2, 4, 1, 6 } },
      { MSO_DATE_REV | (MSO_SUBJECT << 4), { 6, 1, 4, 2, 5, 3 } },
      { MSO_SUBJECT, { 2, 4, 5, 6, 1, 3 } },
      { MSO_SUBJECT_REV, { 3, 1, 6, 5, 4, 2 } },
      { MSO_AUTHOR, { 2, 1, 4, 3, 5, 6 } },
      { MSO_SIZE, { 3, 1, 6, 4, 5, 2 } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.order);
      // Both ways run on the same open folder, and the command count proves that the second one
      // really sorted on the client and the first one did not.
      for ( const bool onServer : { true, false } )
      {
         size_t sent = 0;
         EXPECT_EQ(Sort(mf.Get(), c.order, onServer, &sent), c.sorted) << onServer;
         EXPECT_EQ(sent, onServer ? 1u : 0u) << m_lastLog;
      }
   }
}

TEST_F(SearchSortThreadTest, CriteriaTheServerCannotSortBySortLocally)
{
   const std::string user = UserWith("sortlocal", SortFolder());
   // Nothing was expunged here, so UID 4 is also msgno 4, the number checked below.
   ASSERT_EQ(Dovecot().Doveadm({ "flags", "add", "-u", user, "\\Deleted", "mailbox", "INBOX",
                                 "uid", "4" }), 0);
   MailFolder_obj mf(Open(user));
   ASSERT_TRUE(mf);

   size_t sent = 0;
   // deleted messages come first under the status criterion
   const std::vector<MsgnoType> byStatus = Sort(mf.Get(), MSO_STATUS, true, &sent);
   EXPECT_EQ(sent, 0u);
   // The status says nothing about the order of the five others, so the first place alone is
   // checked. The size is asserted first because the next line indexes the vector.
   ASSERT_EQ(byStatus.size(), 6u);
   EXPECT_EQ(byStatus[0], 4u);

   // the date orders the rest: one criterion the server lacks keeps it all local
   EXPECT_EQ(Sort(mf.Get(), MSO_DATE | (MSO_STATUS << 4), true, &sent),
             (std::vector<MsgnoType>{ 3, 5, 2, 4, 1, 6 }));
   // The status is the second criterion here and could decide only between 1 and 6, which have the
   // same flags. The deleted message 4 therefore stays at its place by date.
   EXPECT_EQ(sent, 0u);

   // the server knows nothing of our own addresses
   EXPECT_EQ(Sort(mf.Get(), MSO_AUTHOR, true, &sent, true),
             (std::vector<MsgnoType>{ 2, 1, 4, 3, 5, 6 }));
   // No sender has the address that Sort adds, so the order is that of a plain sort by author;
   // asking for the detection is enough to keep the sort off the server.
   EXPECT_EQ(sent, 0u);
}

TEST_F(SearchSortThreadTest, SortTheServerFails)
{
   for ( const bool drop : { false, true } )
   {
      SCOPED_TRACE(drop);
      const std::string user = UserWith("nosort", SortFolder());
      // Refusing and dropping differ in what is left: after a refusal the connection still works
      // and the messages can be fetched, after a drop they can't.
      ImapProxy proxy(Dovecot().ImapPort());
      ASSERT_TRUE(proxy.Ok());
      if ( drop )
         proxy.DropAt(" SORT (");
      else
         proxy.RewriteFromClient(" SORT (", " XSORT (");
      MailFolder_obj mf(Open(user, proxy.Port(), drop ? "Dropped" : "Refused"));
      ASSERT_TRUE(mf);

      size_t sent = 0;
      bool ok = false;
      const std::vector<MsgnoType> sorted = Sort(mf.Get(), MSO_SUBJECT, true, &sent, false,
                                                 &ok);
      // The client logs the command before the proxy touches it, so it counts as one SORT even
      // when the server is given XSORT or nothing.
      EXPECT_EQ(sent, 1u);
      EXPECT_EQ(proxy.Dropped(), drop);
      // c-client sorts by itself what the server refuses; with the connection
      // gone there is nothing left to sort
      EXPECT_EQ(ok, !drop);
      if ( !drop )
      {
         // Compared after a refusal only: a failed sort promises nothing about the array.
         EXPECT_EQ(sorted, (std::vector<MsgnoType>{ 2, 4, 5, 6, 1, 3 }));
      }
      EXPECT_EQ(m_lastLog.Contains("Connection lost while sorting messages."), drop)
         << m_lastLog;
   }
}

// ----------------------------------------------------------------------------
// threading
// ----------------------------------------------------------------------------

// chains of replies; two replies to a message that isn't there
std::vector<std::string> ThreadFolder()
{
   // The fields are the id, the references, the subject and the In-Reply-To. Message 2 names its
   // parent in In-Reply-To alone, so that header has to be honoured too. Messages 11 and 12 both
   // refer to e1, which is not in the folder.
   const std::vector<zmtest::ThreadMsg> msgs = {
      { "<a1@t.example>", "", "alpha" },
      { "<a2@t.example>", "", "Re: alpha", "<a1@t.example>" },
      { "<b1@t.example>", "", "beta" },
      { "<a3@t.example>", "<a1@t.example> <a2@t.example>", "Re: alpha" },
      { "<b2@t.example>", "<b1@t.example>", "Re: beta" },
      { "<c1@t.example>", "", "gamma" },
      { "<a4@t.example>", "<a1@t.example>", "Re: alpha" },
      { "<b3@t.example>", "<b1@t.example> <b2@t.example>", "Re: beta" },
      { "<c2@t.example>", "<c1@t.example>", "Re: gamma" },
      { "<d1@t.example>", "", "delta" },
      { "<e2@t.example>", "<e1@t.example>", "Re: epsilon" },
      { "<e3@t.example>", "<e1@t.example>", "Re: epsilon" },
   };
   std::vector<std::string> raws;
   for ( size_t n = 0; n < msgs.size(); n++ )
   {
      const zmtest::ThreadMsg& m = msgs[n];
      // The dates go up by a minute per message, so the order by date is the order by msgno.
      std::string raw = "From: someone@example.org\nTo: list@example.org\n"
                        "Date: " + Date(1, int(n)) + "\nSubject: " + m.subject +
                        "\nMessage-ID: " + m.id + "\n";
      // A header without a value is left out altogether and not written empty.
      if ( !m.references.empty() )
         raw += "References: " + m.references + "\n";
      if ( !m.inReplyTo.empty() )
         raw += "In-Reply-To: " + m.inReplyTo + "\n";
      raws.push_back(raw + "\nbody\n");
   }
   return raws;
}

// Replies stand in parentheses after their parent, and * is a parent that is missing. Message 4
// lists a1 and a2 and goes under the last of them, 2; message 7 lists a1 alone and goes under 1.
const char *THREADED = "1(2(4) 7) 3(5(8)) 6(9) 10 *(11 12)";

TEST_F(SearchSortThreadTest, ThreadsFromTheServerOrLocally)
{
   const std::string user = UserWith("thread", ThreadFolder());
   MailFolder_obj mf(Open(user));
   ASSERT_TRUE(mf);

   for ( const bool onServer : { true, false } )
   {
      size_t sent = 0;
      std::string command;
      EXPECT_EQ(Thread(mf.Get(), onServer, false, &sent, &command), THREADED) << onServer;
      EXPECT_EQ(sent, onServer ? 1u : 0u) << m_lastLog;
      if ( onServer )
      {
         // Position 0 means that the command begins with this text, so it is the algorithm asked
         // for and not a word further on.
         EXPECT_EQ(command.find("THREAD REFERENCES"), 0u) << command;
      }
   }
}

TEST_F(SearchSortThreadTest, WithoutReferencesOnTheServerTheSettingDecides)
{
   const std::string user = UserWith("orderedsubject", ThreadFolder());
   // the same server announcing only ORDEREDSUBJECT
   ImapProxy proxy(Dovecot().ImapPort());
   ASSERT_TRUE(proxy.Ok());
   // Both algorithms that work by references have to go, and before the folder is opened, as the
   // client learns the capabilities while connecting.
   proxy.RewriteFromServer(" THREAD=REFERENCES", "");
   proxy.RewriteFromServer(" THREAD=REFS", "");
   MailFolder_obj mf(Open(user, proxy.Port()));
   ASSERT_TRUE(mf);
   MailFolderCC *cc = CC(mf.Get());
   // Makes sure that the rewriting worked. With REFERENCES still on offer the cases below would
   // test something else.
   ASSERT_FALSE(MailStreamHasThreader(cc->GetStream(), "REFERENCES"));
   ASSERT_TRUE(MailStreamHasThreader(cc->GetStream(), "orderedsubject"));

   struct
   {
      // True means that threading by subject is no substitute for references: the client then does
      // the work itself and sends nothing.
      bool refOnly;
      const char *command;    // null: threaded locally
      // By subject the tree is flat: 4 is next to 2 and not under it. The missing parent of 11 and
      // 12 is unknown to this algorithm, so 12 goes under 11.
      const char *tree;
   } cases[] = {
      { true, nullptr, THREADED },
      // one thread per subject, the later messages under the first
      { false, "THREAD ORDEREDSUBJECT", "1(2 4 7) 3(5 8) 6(9) 10 11(12)" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.refOnly);
      size_t sent = 0;
      std::string command;
      EXPECT_EQ(Thread(mf.Get(), true, c.refOnly, &sent, &command), c.tree) << m_lastLog;
      EXPECT_EQ(sent, c.command ? 1u : 0u);
      if ( c.command )
      {
         EXPECT_EQ(command.find(c.command), 0u) << command;
      }
   }
}

TEST_F(SearchSortThreadTest, ThreadingTheServerFails)
{
   for ( const bool drop : { false, true } )
   {
      SCOPED_TRACE(drop);
      const std::string user = UserWith("nothread", ThreadFolder());
      ImapProxy proxy(Dovecot().ImapPort());
      ASSERT_TRUE(proxy.Ok());
      if ( drop )
         proxy.DropAt(" THREAD REFERENCES");
      else
         proxy.RewriteFromClient(" THREAD REFERENCES", " XTHREAD REFERENCES");
      MailFolder_obj mf(Open(user, proxy.Port(), drop ? "Dropped" : "Refused"));
      ASSERT_TRUE(mf);

      size_t sent = 0;
      bool ok = false;
      const std::string tree = Thread(mf.Get(), true, false, &sent, nullptr, true, &ok);
      // As with sorting, the command is logged under its own name before the proxy renames it or
      // cuts the connection.
      EXPECT_EQ(sent, 1u);
      // c-client threads by itself what the server refuses
      EXPECT_EQ(ok, !drop);
      // After a drop the tree stays empty; no half-built one is handed back.
      EXPECT_EQ(tree, drop ? "" : THREADED);
      EXPECT_EQ(m_lastLog.Contains("Connection lost while threading messages."), drop)
         << m_lastLog;
   }
}

// ----------------------------------------------------------------------------
// a large folder
// ----------------------------------------------------------------------------

TEST_F(SearchSortThreadTest, LargeFolderServerAndClientAgree)
{
   const int count = 1000;
   std::vector<std::string> raws;
   std::vector<std::pair<int, int>> byDate, bySubject;
   for ( int i = 1; i <= count; i++ )
   {
      // dates and subjects both distinct and out of msgno order
      const int minute = (i * 631) % count;
      // 631 and 7919 have no factor in common with 1000, so each product modulo 1000 takes every
      // value from 0 to 999 exactly once. Message 1 gets minute 631 and topic 919, message 1000
      // gets 0 for both.
      const int topic = (i * 7919) % count;
      char subject[32];
      // The zero padding makes the order of the texts the order of the numbers; without it "topic
      // 10" would come before "topic 9".
      std::snprintf(subject, sizeof(subject), "topic %04d", topic);
      std::string raw = "From: someone@example.org\nTo: list@example.org\n"
                        "Date: " + Date(1 + minute / 1440, minute % 1440) +
                        "\nSubject: " + subject +
                        "\nMessage-ID: <" + std::to_string(i) + "@big.example>\n";
      // two of every three reply to an earlier message
      const int parent = i - 1 - (i % 7);
      // The parent lies one to seven messages back. Message 9 replies to 9 - 1 - 2 = 6, while for
      // 2 to 6 the result is below 1 and they start threads of their own.
      if ( i % 3 != 1 && parent >= 1 )
         raw += "References: <" + std::to_string(parent) + "@big.example>\n";
      raws.push_back(raw + "\nbody " + std::to_string(i) + "\n");
      byDate.push_back({ minute, i });
      bySubject.push_back({ topic, i });
   }
   // Sorting the pairs puts the msgnos into the expected order. The first members are distinct, so
   // the msgno never has to decide.
   std::sort(byDate.begin(), byDate.end());
   std::sort(bySubject.begin(), bySubject.end());

   const std::string user = UserWith("large", raws);
   MailFolder_obj mf(Open(user));
   ASSERT_TRUE(mf);
   ASSERT_EQ(mf->GetMessageCount(), MsgnoType(count));

   struct
   {
      long order;
      const std::vector<std::pair<int, int>> *expected;
   } sorts[] = {
      { MSO_DATE, &byDate },
      { MSO_SUBJECT, &bySubject },
   };
   for ( const auto& s : sorts )
   {
      SCOPED_TRACE(s.order);
      std::vector<MsgnoType> want;
      for ( const auto& p : *s.expected )
         want.push_back(MsgnoType(p.second));
      size_t sent = 0;
      EXPECT_EQ(Sort(mf.Get(), s.order, true, &sent), want);
      EXPECT_EQ(sent, 1u);
      // The same list is expected from the client, so the two are compared with the known order
      // and not just with each other.
      EXPECT_EQ(Sort(mf.Get(), s.order, false, &sent), want);
      EXPECT_EQ(sent, 0u);
   }

   size_t sent = 0;
   // every subject differs: only the references thread
   const std::string server = Thread(mf.Get(), true, false, &sent, nullptr, false);
   EXPECT_EQ(sent, 1u);
   const std::string local = Thread(mf.Get(), false, false, &sent, nullptr, false);
   EXPECT_EQ(sent, 0u);
   EXPECT_EQ(server, local);
   // Equal trees could both be flat or empty. Messages 8 and 9 reply to 6, so a real tree has to
   // show children under it.
   EXPECT_NE(local.find("6("), std::string::npos);
}

} // anonymous namespace
