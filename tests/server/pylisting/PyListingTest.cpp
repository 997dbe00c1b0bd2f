// Scripts reading header listings of dovecot folders through "_HeaderInfo":
// one INBOX of 1 000 generated messages, and a small mailbox whose senders,
// recipients and newsgroups make the GetFromOrTo table.
#include "../folders/FolderServerTest.cpp"

#include "PyScriptTest.h"

#include "HeaderInfoList.h"
#include "SortParams.h"
#include "ThreadParams.h"


namespace
{

using fstest::MailFolder_obj;
using fstest::ZFolder_obj;

// The tests run Python scripts against folders that the fixture prepares and compare the text the
// scripts write with the expected lines. The seeded mailbox is shared by the tests, while folders
// and interpreter are set up anew for each. Names a script defines stay for the next Script() call
// of the same test, which lets C++ code look at reference counts, memory and open folders in
// between. Asserts raised by the program on bad positions are collected and, in some tests,
// checked as part of the result.
const size_t MESSAGES = 1000;

// An empty "to" or "groups" leaves the header out altogether instead of writing an empty one. The
// subject is also the left part of the Message-ID, so it has to be unique and free of blanks.
std::string TableMessage(const std::string& from, const std::string& to,
                         const std::string& groups, const std::string& subject)
{
   std::string m = "From: " + from + "\r\n";
   if ( !to.empty() )
      m += "To: " + to + "\r\n";
   if ( !groups.empty() )
      m += "Newsgroups: " + groups + "\r\n";
   return m + "Subject: " + subject + "\r\nMessage-ID: <" + subject +
          "@table.invalid>\r\nDate: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\nbody\r\n";
}

// The mailbox outlives the single test, so a test that changes it on the server must change it
// back. Folder handles and interpreter belong to one test.
class PyListing : public PyScriptTest
{
protected:
   static void SetUpTestSuite()
   {
      // one user for the whole program: seeding 1 000 messages is the slow part
      s_user = new std::string;
   }
   static void TearDownTestSuite()
   {
      delete s_user;
      s_user = nullptr;
   }

   void SetUp() override
   {
      PyScriptTest::SetUp();
      // The empty string means that nobody has been seeded yet, so just the first test pays for
      // it.
      if ( s_user->empty() )
      {
         *s_user = NewUser("listing", MESSAGES);
         // One message from the own address with a recipient, one from it without, and one from
         // somebody else to it. The fourth case, a news article, comes from the NNTP server.
         ASSERT_TRUE(Dovecot().SeedMbox(*s_user, "table", {
            TableMessage("Me <me@own.invalid>", "You <you@x.invalid>", "", "mine-to"),
            TableMessage("me@own.invalid", "", "", "mine-nothing"),
            TableMessage("Other <other@x.invalid>", "me@own.invalid", "", "other") }));
      }
      // "Listing", "Table" and "News" are the names under which the scripts open the three
      // folders.
      m_folder.Attach(ImapFolder("Listing", *s_user, "INBOX"));
      m_news.Attach(ZFolder::Create("News", ZF_NNTP, false));
      // Checked before the settings below, which use the folder.
      ASSERT_TRUE(m_news.Get());
      Set(m_news.Get(), "NewsHost", wxString::Format("localhost:%d", News().Port()));
      Set(m_news.Get(), "Path", "local.table");
      Set(m_news.Get(), "UseSSL", 0L);
      m_news->SetFlags(ZF_FLAG_ANONYMOUS);
      m_table.Attach(ImapFolder("Table", *s_user, "table"));
      ASSERT_TRUE(m_folder.Get() && m_table.Get());
      // Comes last, so the folders are in place before a script can ask for them.
      ASSERT_TRUE(InitPython());
   }

   void TearDown() override
   {
      // The interpreter goes first, while the folders that its scripts may still refer to are
      // there.
      FreePython();
      m_folder.Attach(nullptr);
      m_table.Attach(nullptr);
      m_news.Attach(nullptr);
      PyScriptTest::TearDown();
   }

   // Puts the two imports in front, so bodies can use M and H. The result is what the script
   // wrote: put() gives one line with its values separated by blanks, err() gives the type and
   // text of the exception its call raised.
   std::string Script(const std::string& body)
   {
      return PyScriptTest::Script("import _MailFolder as M, _HeaderInfo as H\n", body);
   }

   // a group with one article of the own address
   static zmtest::NntpServer& News()
   {
      zmtest::NntpServer& news = zmtest::NntpServer::Shared();
      static bool s_posted = false;
      // The server is shared, so group and article are made once; a failed attempt is repeated at
      // the next call.
      if ( !s_posted && news.Ok() && news.CreateGroup("local.table") )
      {
         // A non-empty return from Post() counts as success.
         s_posted = !news.Post("From: me@own.invalid\nNewsgroups: local.table\n"
                               "Subject: mine-news\n\nbody\n").empty();
      }
      // Not an ASSERT, which cannot be used in a function that returns a value.
      EXPECT_TRUE(s_posted) << news.Error() << news.LastError();
      return news;
   }

   // the subjects dovecot has, one per line in message order
   std::string DoveSubjects()
   {
      std::string out;
      Dovecot().Doveadm({ "fetch", "-u", *s_user, "hdr.subject", "mailbox", "INBOX", "all" }, &out);
      std::string subjects;
      for ( size_t at = out.find("hdr.subject: "); at != std::string::npos;
            at = out.find("hdr.subject: ", at + 1) )
      {
         // 13 is the length of "hdr.subject: ". What follows up to the end of the line is the
         // subject.
         const size_t begin = at + 13;
         subjects += out.substr(begin, out.find('\n', begin) - begin) + "\n";
      }
      return subjects;
   }

   // Made and deleted with the suite; filled by the first SetUp().
   static std::string *s_user;
   ZFolder_obj m_folder, m_table, m_news;
};

std::string *PyListing::s_user = nullptr;

TEST_F(PyListing, AScriptReadsEveryLineOfAThousandMessageFolder)
{
   // A thousand subjects go through a file of the test's own directory, which keeps the script's
   // output short enough to compare as text.
   const std::string subjects = m_dir.File("subjects");
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder('Listing')\n"
      "l = M.MailFolder_GetHeaders(f)\n"
      "c = H.HeaderInfoList_Count(l)\n"
      "put(type(c) is int, int(c), H.HeaderInfo_Newsgroup)\n"
      "with open('" + subjects + "', 'w') as o:\n"
      "    for i in range(int(c)):\n"
      "        o.write(H.HeaderInfo_GetSubject(H.HeaderInfoList_GetItemByIndex(l, i)) + '\\n')\n"
      // the count object is taken where an index is: one past the last line
      "put(H.HeaderInfoList_GetItemByIndex(l, c))\n"
      "h = H.HeaderInfoList_GetItemByMsgno(l, 1000)\n"
      "put(H.HeaderInfo_IsValid(h), int(H.HeaderInfo_GetUId(h)), H.HeaderInfo_GetSize(h) > 0)\n"
      "put(int(H.HeaderInfoList_GetMsgnoFromIdx(0)), int(H.HeaderInfoList_GetIdxFromMsgno(1)))\n"
      "put(int(H.HeaderInfoList_GetIdxFromUId(l, 7)))\n"
      "err(H.HeaderInfoList_GetItemByIndex, l, 'x')\n"
      "err(H.HeaderInfoList_GetItemByIndex, l, None)\n"
      "err(H.HeaderInfoList_Count, f)\n");
   // The count is an object of its own type and not an int, hence False, but converts to 1000.
   // Indices start at 0 while message numbers and, in this mailbox, UIDs start at 1, so UID 7 is
   // index 6. A value of the wrong type gives a TypeError and None a ValueError.
   EXPECT_EQ(out,
      "False 1000 3\n"
      "None\n"
      "True 1000 True\n"
      "1 0\n"
      "6\n"
      "TypeError: in method 'HeaderInfoList_GetItemByIndex', argument 2 of type 'MsgnoType'\n"
      "ValueError: invalid null reference in method 'HeaderInfoList_GetItemByIndex', argument 2 of type 'MsgnoType'\n"
      "TypeError: in method 'HeaderInfoList_Count', argument 1 of type 'HeaderInfoList const *'\n");
   const std::string expected = DoveSubjects();
   // Checked before the comparison, so that a failed doveadm call shows up as a wrong count and
   // not as a thousand differing lines.
   ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), long(MESSAGES));
   EXPECT_EQ(zmtest::ReadFile(subjects), expected);
   // the index at the count is refused as the listing refuses it
   bool refused = false;
   // Asking for index 1000 gives the script None and raises an assert in the program; both are
   // part of the expected behaviour.
   for ( const auto& a : zmtest::TakeAsserts() )
      refused = refused || a.msg.find("invalid index in HeaderInfoList::GetItemByIndex") != std::string::npos;
   EXPECT_TRUE(refused);
}

// The parameter objects are locals of the test that the script reaches through the "fixture"
// module, so they have to exist for as long as it runs.
TEST_F(PyListing, SettingTheSortOrderInForceChangesNothing)
{
   SortParams same, bySubject;
   // The one member that differs from "same", which equals the order a new listing starts with.
   bySubject.sortOrder = MSO_SUBJECT;
   Lend("same", &same, "SortParams *");
   Lend("subject", &bySubject, "SortParams *");
   ThreadParams threaded;
   threaded.useThreading = true;
   Lend("threaded", &threaded, "ThreadParams *");
   // The listing is one the script creates itself, so sorting and deleting it does not disturb the
   // one that belongs to the folder.
   const std::string out = Script(
      "import fixture\n"
      "f = M.MailFolder_OpenFolder('Listing')\n"
      "l = H.HeaderInfoList_Create(f)\n"
      "old = H.HeaderInfoList_GetLastMod(l)\n"
      "put(H.HeaderInfoList_SetSortOrder(l, fixture.same), H.HeaderInfoList_GetLastMod(l) - old)\n"
      "put(H.HeaderInfoList_SetSortOrder(l, fixture.subject), H.HeaderInfoList_GetLastMod(l) - old)\n"
      "put(H.HeaderInfoList_HasChanged(l, old), H.HeaderInfoList_HasChanged(l, old + 1))\n"
      "put(H.HeaderInfoList_SetSortOrder(l, fixture.subject), H.HeaderInfoList_GetLastMod(l) - old)\n"
      "err(H.HeaderInfoList_HasChanged, l, -1)\n"
      "err(H.HeaderInfoList_HasChanged, l, 'x')\n"
      "err(H.HeaderInfoList_SetSortOrder, l, None)\n"
      // sorted by subject, the positions are another order of the indices
      "idx = [int(H.HeaderInfoList_GetIdxFromPos(l, p)) for p in range(1000)]\n"
      "put(sorted(idx) == list(range(1000)), idx != list(range(1000)))\n"
      // threads are parameters like the sort order
      "old = H.HeaderInfoList_GetLastMod(l)\n"
      "put(H.HeaderInfoList_SetThreadParameters(l, fixture.threaded), H.HeaderInfoList_GetLastMod(l) - old,\n"
      "    H.HeaderInfoList_SetThreadParameters(l, fixture.threaded))\n"
      "err(H.HeaderInfoList_SetThreadParameters, l, fixture.subject)\n"
      "H.delete_HeaderInfoList(l)\n"
      "err(H.HeaderInfoList_GetLastMod, l)\n");
   // A real change returns True and raises the modification count by 1; setting the same order
   // again returns False and leaves it at 1. HasChanged is thus True for the old count and False
   // for old + 1. A negative count does not fit the type and overflows. In the threading line the
   // arguments run from left to right, so the last call finds its parameters already in force.
   // After the delete the name is refused with a TypeError.
   EXPECT_EQ(out,
      "False 0\n"
      "True 1\n"
      "True False\n"
      "False 1\n"
      "OverflowError: in method 'HeaderInfoList_HasChanged', argument 2 of type 'HeaderInfoList::LastMod'\n"
      "TypeError: in method 'HeaderInfoList_HasChanged', argument 2 of type 'HeaderInfoList::LastMod'\n"
      "ValueError: invalid null reference in method 'HeaderInfoList_SetSortOrder', argument 2 of type 'SortParams const &'\n"
      "True True\n"
      "True 1 False\n"
      "TypeError: in method 'HeaderInfoList_SetThreadParameters', argument 2 of type 'ThreadParams const &'\n"
      "TypeError: in method 'HeaderInfoList_GetLastMod', argument 1 of type 'HeaderInfoList const *'\n");
}

TEST_F(PyListing, FromOrToFollowsItsTable)
{
   // own address, replace: (kind, the text it gives) for each of the four lines
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder('Table')\n"
      "l = M.MailFolder_GetHeaders(f)\n"
      "g = M.MailFolder_OpenFolder('News')\n"
      "own = ['me@own.invalid']\n"
      "lines = [H.HeaderInfoList_GetItemByIndex(l, i) for i in range(3)]\n"
      "lines.append(H.HeaderInfoList_GetItemByIndex(M.MailFolder_GetHeaders(g), 0))\n"
      "for h in lines:\n"
      "    row = [H.HeaderInfo_GetSubject(h)]\n"
      "    for replace in (False, True):\n"
      "        v = ['old', 'items']\n"
      "        k = H.HeaderInfo_GetFromOrTo(h, replace, own, v)\n"
      "        which = {H.HeaderInfo_GetFrom(h): 'from', H.HeaderInfo_GetNewsgroups(h): 'groups',\n"
      "                 H.HeaderInfo_GetTo(h): 'to'}\n"
      "        row.append('%d:%s' % (k, which.get(v[0], v) if len(v) == 1 else v))\n"
      "    put(*row)\n"
      "h = H.HeaderInfoList_GetItemByIndex(l, 0)\n"
      "put(H.HeaderInfo_GetFromOrTo(h, True, own, 'a str is taken'))\n"
      "put(H.HeaderInfo_GetFromOrTo(None, True, own, []))\n"
      "put(H.HeaderInfo_GetFromOrTo(h, True, [], []) == H.HeaderInfo_From)\n"
      "err(H.HeaderInfo_GetFromOrTo, h, True, None, [])\n"
      "err(H.HeaderInfo_GetFromOrTo, h, True, [5], [])\n"
      "n = H.new_HeaderInfo()\n"
      "put(H.HeaderInfo_IsValid(n), H.HeaderInfo_HasEncoding(n), repr(H.HeaderInfo_GetSubject(n)))\n"
      "H.HeaderInfo_SetEncoding(n, 5)\n"
      "put(H.HeaderInfo_HasEncoding(n), int(H.HeaderInfo_GetEncoding(n)))\n"
      "H.delete_HeaderInfo(n)\n");
   // The numbers are the kinds: 1 sender, 2 recipient, 3 newsgroup, 0 for no header. The list
   // starts with two old items and must end with one, so the call replaces the contents.
   // "mine-nothing" has neither recipient nor group, so both texts are empty; the script's table
   // maps that text to "to" because this entry is written last. With no own addresses the sender
   // stays, even when replacing is asked for.
   EXPECT_EQ(out,
      "mine-to 1:from 2:to\n"
      "mine-nothing 1:from 2:to\n"
      "other 1:from 1:from\n"
      "mine-news 1:from 3:groups\n"
      "2\n"
      "0\n"
      "True\n"
      "ValueError: invalid null reference in method 'HeaderInfo_GetFromOrTo', argument 3 of type 'wxArrayString const &'\n"
      "TypeError: in method 'HeaderInfo_GetFromOrTo', argument 3 of type 'wxArrayString const &'\n"
      "False False ''\n"
      "True 5\n");
   zmtest::ClearAsserts();
}

TEST_F(PyListing, FindingByFlagTakesItsForms)
{
   // Flags set on the server before the script opens the folder. UIDs 5 and 9 are indices 4 and 8.
   Dovecot().Doveadm({ "flags", "add", "-u", *s_user, "\\Flagged", "mailbox", "INBOX", "uid", "5,9" });
   // The start index itself is not searched: from 4 the next hit is 8, and from 8 there is none
   // unless the search wraps round to 4. Asking for messages without the flag gives 1000 - 2 =
   // 998. A wrong number of arguments fails differently from a wrong type, with a list of the
   // accepted forms.
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder('Listing')\n"
      "l = M.MailFolder_GetHeaders(f)\n"
      "FL = M.MailFolder_MSG_STAT_FLAGGED\n"
      "put(int(H.HeaderInfoList_FindHeaderByFlag(l, FL)), int(H.HeaderInfoList_FindHeaderByFlag(l, FL, True, 4)))\n"
      "put(int(H.HeaderInfoList_FindHeaderByFlagWrap(l, FL, True, 8)))\n"
      "put(int(H.HeaderInfoList_FindHeaderByFlag(l, FL, True, 8)))\n"
      "a = H.HeaderInfoList_GetAllHeadersByFlag(l, FL)\n"
      "put(list(a), len(H.HeaderInfoList_GetAllHeadersByFlag(l, FL, False)))\n"
      "err(H.HeaderInfoList_FindHeaderByFlag, l, FL, True, 'x')\n"
      "err(H.HeaderInfoList_FindHeaderByFlag, l)\n");
   // The other tests use the same mailbox, so the flags are taken off again before the results are
   // looked at.
   Dovecot().Doveadm({ "flags", "remove", "-u", *s_user, "\\Flagged", "mailbox", "INBOX", "uid", "5,9" });
   // -1 is the "none" of a MsgnoType
   EXPECT_EQ(out,
      "4 8\n"
      "4\n"
      "-1\n"
      "[5, 9] 998\n"
      "TypeError: in method 'HeaderInfoList_FindHeaderByFlag', argument 4 of type 'long'\n"
      "NotImplementedError: Wrong number of arguments for overloaded function 'HeaderInfoList_FindHeaderByFlag'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    FindHeaderByFlag(HeaderInfoList *,MailFolder::MessageStatus,bool,long)\n"
      "    FindHeaderByFlag(HeaderInfoList *,MailFolder::MessageStatus,bool)\n"
      "    FindHeaderByFlag(HeaderInfoList *,MailFolder::MessageStatus)\n\n");
   zmtest::ClearAsserts();
}

TEST_F(PyListing, PositionsBeyondTheListingAnswerAsTheListingDoes)
{
   // A listing made by the script starts with nothing cached, which the check on position 11
   // needs. The count, 1000, serves as the first position beyond the end.
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder('Listing')\n"
      "l = H.HeaderInfoList_Create(f)\n"
      "c = H.HeaderInfoList_Count(l)\n"
      "put(H.HeaderInfoList_ReallyGet(l, 10), H.HeaderInfoList_IsInCache(l, 10), H.HeaderInfoList_IsInCache(l, 11))\n"
      "put(H.HeaderInfoList_IsInCache(l, c), H.HeaderInfoList_ReallyGet(l, c))\n"
      "put(int(H.HeaderInfoList_GetIdxFromPos(l, c)), int(H.HeaderInfoList_GetPosFromIdx(l, c)))\n"
      "put(H.HeaderInfoList_GetItem(l, c), H.HeaderInfoList_GetItemByMsgno(l, 0), H.HeaderInfoList_GetEntryUId(l, 5000))\n"
      "put(int(H.HeaderInfo_GetUId(H.HeaderInfoList_GetEntryUId(l, 500))), H.HeaderInfoList_GetIndentation(l, 0))\n"
      "put(H.HeaderInfoList_Create(None))\n");
   // Loading position 10 brings in that line but not its neighbour 11. Beyond the end a position
   // or index becomes -1 and a line becomes None, with no Python exception; message number 0 and
   // an unknown UID give None too.
   EXPECT_EQ(out,
      "True True False\n"
      "False False\n"
      "-1 -1\n"
      "None None None\n"
      "500 0\n"
      "None\n");
   // each refusal was the listing's own
   std::string said;
   for ( const auto& a : zmtest::TakeAsserts() )
      said += a.msg + "\n";
   // The texts are looked for in all the asserts joined together, so their order and repetitions
   // do not matter.
   for ( const char *text : { "HeaderInfoListImpl::IsInCache(): invalid position",
                              "invalid position in GetIdxFromPos", "invalid index in GetPosFromIdx",
                              "invalid index in HeaderInfoList::GetItemByIndex",
                              "NULL mailfolder in HeaderInfoList::Create" } )
      EXPECT_NE(said.find(text), std::string::npos) << text << "\n" << said;
}

TEST_F(PyListing, LinesKeepTheirListingAndAreNotTheScriptsToDelete)
{
   MailFolder_obj mf(MailFolder::OpenFolder(m_folder.Get()));
   ASSERT_TRUE(mf.Get());
   // The queued events of the opening hold references too. They must be gone before the count
   // below is taken, or it would fall later for no visible reason.
   ZEventManager::DispatchPending();
   // Comes with a reference that the test gives back with DecRef() further down.
   HeaderInfoList *hil = mf->GetHeaders();
   ASSERT_TRUE(hil);
   // The baseline includes the test's own reference; later counts are read as differences from it.
   const uint32_t listRefs = hil->GetRefCount();

   // Loads the headers of all lines before memory is measured, so that filling the cache is not
   // taken for a leak. The names f and l stay defined for the following scripts.
   const std::string warm = Script(
      "f = M.MailFolder_OpenFolder('Listing')\n"
      "l = M.MailFolder_GetHeaders(f)\n"
      "H.HeaderInfoList_CacheMsgnos(l, 1, 1000)\n"
      "for i in range(1000):\n"
      "    s = H.HeaderInfo_GetSubject(H.HeaderInfoList_GetItemByIndex(l, i))\n"
      "put('Test message 1000:' in s)\n");
   EXPECT_EQ(warm, "True\n");
   const long before = ResidentKiB();
   const std::string out = Script(
      "for r in range(20):\n"
      "    kept = [H.HeaderInfoList_GetItemByIndex(l, i) for i in range(1000)]\n"
      "    n = sum(len(H.HeaderInfo_GetSubject(h)) + int(H.HeaderInfo_GetUId(h)) for h in kept)\n"
      "h = kept[7]\n"
      "del kept\n"
      "err(H.delete_HeaderInfo, h)\n"
      "put(H.HeaderInfo_GetSubject(h) == H.HeaderInfo_GetSubject(H.HeaderInfoList_GetItemByIndex(l, 7)))\n");
   EXPECT_EQ(out,
      "ValueError: in method 'delete_HeaderInfo', argument 1 of type 'HeaderInfo *': "
      "the object is not the script's to destroy\n"
      "True\n");
#ifndef __SANITIZE_ADDRESS__
   // (freed memory stays in AddressSanitizer's quarantine; its leak check serves there)
   EXPECT_LT(ResidentKiB() - before, 4096);
#else
   (void)before;
#endif
   // the line held by the script holds its listing, nothing else is left
   EXPECT_EQ(hil->GetRefCount(), listRefs + 2);
   // Of the two extra references one belongs to l and one to the line h. Dropping them one at a
   // time shows that the line alone keeps the listing alive.
   Script("del l\n");
   EXPECT_EQ(hil->GetRefCount(), listRefs + 1);
   Script("del h\n");
   EXPECT_EQ(hil->GetRefCount(), listRefs);
   // Gives back the reference from GetHeaders(); hil must not be used after this.
   hil->DecRef();

   // a listing the script made holds its folder: with no other reference
   // left, the folder stays open as long as the listing is there; a line
   // read from it outlives both
   mf.Attach(nullptr);
   // f is still the folder from the first script of this test. Once it is deleted, reading index
   // 999 works just because the new listing holds the folder.
   const std::string made = Script(
      "l = H.HeaderInfoList_Create(f)\n"
      "del f\n"
      "h = H.HeaderInfoList_GetItemByIndex(l, 41)\n"
      "put(int(H.HeaderInfo_GetUId(H.HeaderInfoList_GetItemByIndex(l, 999))))\n"
      "err(H.delete_HeaderInfo, h)\n");
   EXPECT_EQ(made,
      "1000\n"
      "ValueError: in method 'delete_HeaderInfo', argument 1 of type 'HeaderInfo *': "
      "the object is not the script's to destroy\n");
   // The temporary handle releases the reference it was given at the end of the statement. Kept
   // longer, it would hold the folder open itself and spoil the check after "del l".
   EXPECT_TRUE(MailFolder_obj(MailFolder::GetOpenedFolderFor(m_folder.Get())).Get());
   Script("del l\n");
   EXPECT_FALSE(MailFolder_obj(MailFolder::GetOpenedFolderFor(m_folder.Get())).Get());
   // Index 41 is UID 42, and the first 16 characters of its subject are exactly "Test message
   // 42:". By now both listing and folder are gone.
   EXPECT_EQ(Script("put(int(H.HeaderInfo_GetUId(h)), H.HeaderInfo_GetSubject(h)[:16])\n"),
             "42 Test message 42:\n");
}

TEST_F(PyListing, HeldLinesOutliveTheirListingDroppingThem)
{
   // closing the folder empties its listing, an expunge notice drops a line:
   // the lines a script holds read on as they were
   const std::string out = Script(
      "f = M.MailFolder_OpenFolder('Listing')\n"
      "l = M.MailFolder_GetHeaders(f)\n"
      "a = H.HeaderInfoList_GetItemByIndex(l, 3)\n"
      "b = H.HeaderInfoList_GetItemByIndex(l, 4)\n"
      "H.HeaderInfoList_OnRemove(l, 3)\n"
      "put(int(H.HeaderInfo_GetUId(a)), int(H.HeaderInfo_GetUId(H.HeaderInfoList_GetItemByIndex(l, 3))))\n"
      "M.MailFolder_CloseFolder('Listing', False)\n"
      "put(int(H.HeaderInfoList_Count(l)), int(H.HeaderInfo_GetUId(b)), 'Test message 5:' in H.HeaderInfo_GetSubject(b))\n");
   // Index 3 is UID 4. Once it is removed the lines behind it move up, so index 3 gives UID 5, the
   // line held as b. Closing empties the listing to 0, yet b still has its UID and subject.
   EXPECT_EQ(out,
      "4 5\n"
      "0 5 True\n");
   zmtest::ClearAsserts();

   // the folder's own listing keeps the folder for the script as well
   // (once the events of the opening, which hold it too, were handled)
   Script("f = M.MailFolder_OpenFolder('Listing')\n"
          "l = M.MailFolder_GetHeaders(f)\n"
          "del f\n");
   // A second script, so that the folder hangs on the listing l alone. UID 5 is back at index 4,
   // as the removal above touched the earlier listing and not the mailbox. The -1 says that no
   // message has status bit 1, seen: reading headers did not mark them.
   EXPECT_EQ(Script("put(int(H.HeaderInfoList_GetIdxFromUId(l, 5)), int(H.HeaderInfoList_FindHeaderByFlag(l, 1)))\n"),
             "4 -1\n");
}

} // anonymous namespace
