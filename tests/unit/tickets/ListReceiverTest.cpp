// The listing receiver on results made here and on listings of local mailbox
// files through c-client: names without their leading delimiter, results of
// other receivers passed on, and listings that cannot run or run while event
// delivery is suspended.
#include "TicketsTest.h"

#include "ListReceiver.h"

#include "mail/cclient/MailFolderCC.h"

#include <wx/filename.h>

#include <algorithm>
#include <functional>

using namespace zmtest;

namespace
{

struct Listed
{
   wxString name;
   wxChar delimiter;
   long attributes;
};

class Lister : public ListEventReceiver
{
public:
   void OnListFolder(const wxString& name, wxChar delimiter, long attributes) override
   {
      // a receiver may check its order: nothing after the end
      EXPECT_EQ(ends, 0) << name;
      found.push_back({ name, delimiter, attributes });
      if ( onFolder )
         onFolder();
   }

   void OnNoMoreFolders() override { ends++; }

   std::vector<wxString> Names() const
   {
      std::vector<wxString> names;
      for ( const Listed& l : found )
         names.push_back(l.name);
      return names;
   }

   std::vector<Listed> found;
   int ends = 0;
   std::function<void()> onFolder;
};

// queues a listing result as the folder would
void SendFound(UserData ud, const wxString& name, char delimiter, long attributes = 0)
{
   ASMailFolderResult *r = ASMailFolderResultFolderExists::Create(nullptr, name, delimiter,
                                                                  attributes, ud, 7);
   ZEventManager::Send(new ZEventASFolderResultData(r));
   r->DecRef();
}

void SendEnd(UserData ud)
{
   ASMailFolderResult *r = ASMailFolderResultFolderExists::CreateNoMore(nullptr, ud, 7);
   ZEventManager::Send(new ZEventASFolderResultData(r));
   r->DecRef();
}

} // anonymous namespace

TEST(ListReceiver, OneLeadingDelimiterGoes)
{
   struct Case
   {
      const char *name;
      char delimiter;
      const char *expected;
   };
   const Case cases[] = {
      { "/INBOX/a", '/', "INBOX/a" },
      { "a/b/", '/', "a/b/" },
      { "//a", '/', "/a" },
      { ".x", '.', "x" },
      { "/x", '.', "/x" },
      { "x", '\0', "x" },
      { "", '/', "" },
      { "", '\0', "" },
      // the delimiter is a byte, as the name's characters are
      { "\xa7x", '\xa7', "x" },
   };

   Lister lister;
   for ( const Case& c : cases )
      SendFound(&lister, wxString(c.name, wxConvISO8859_1), c.delimiter, 42);
   SendEnd(&lister);
   ZEventManager::DispatchPending();

   ASSERT_EQ(lister.found.size(), sizeof(cases) / sizeof(cases[0]));
   for ( size_t n = 0; n < lister.found.size(); n++ )
   {
      const Case& c = cases[n];
      SCOPED_TRACE(c.name);
      EXPECT_EQ(lister.found[n].name, wxString(c.expected, wxConvISO8859_1));
      EXPECT_EQ(unsigned(lister.found[n].delimiter), unsigned((unsigned char)c.delimiter));
      EXPECT_EQ(lister.found[n].attributes, 42);
   }
   EXPECT_EQ(lister.ends, 1);
}

TEST(ListReceiver, SeesOnlyItsOwnResults)
{
   ResultRecorder before;
   Lister a, b;
   ResultRecorder after;

   SendFound(&b, "for-b", '/');
   SendFound(&a, "for-a", '/');
   SendEnd(&b);
   SendEnd(&a);
   // a result of another operation for a receiver stops there unused
   ASMailFolderResult *other = ASMailFolderResultInt::Create(nullptr, 8,
                                                             ASMailFolder::Op_MarkRead,
                                                             nullptr, 1, &a);
   ZEventManager::Send(new ZEventASFolderResultData(other));
   other->DecRef();
   ZEventManager::DispatchPending();

   EXPECT_EQ(a.Names(), std::vector<wxString>{ "for-a" });
   EXPECT_EQ(b.Names(), std::vector<wxString>{ "for-b" });
   EXPECT_EQ(a.ends, 1);
   EXPECT_EQ(b.ends, 1);
   // everything passes the one registered first; each receiver keeps what is
   // its own, so nothing reaches the one registered last
   EXPECT_EQ(before.Count(), 5u);
   EXPECT_EQ(after.Count(), 0u);
}

TEST(ListReceiver, NoFolderNoListing)
{
   ClearAsserts();
   Lister lister;
   const size_t pending = ZEventManager::GetPendingCount();
   EXPECT_FALSE(lister.List(nullptr));
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL ASMailFolder in ListEventReceiver::ListAll (asmf)");
   EXPECT_EQ(ZEventManager::GetPendingCount(), pending);
   ZEventManager::DispatchPending();
   EXPECT_TRUE(lister.found.empty());
   EXPECT_EQ(lister.ends, 0);
}

// ----------------------------------------------------------------------------
// listings of local mailbox files
// ----------------------------------------------------------------------------

namespace
{

class LocalListTest : public TicketsTest
{
protected:
   void SetUp() override
   {
      TicketsTest::SetUp();
      // the folder's file "box" and one more beside it that the name begins
      ASSERT_TRUE(WriteFile(m_home + "/box.old", ""));
   }
};

} // anonymous namespace

// Without a pattern the folder's own name is the pattern's start: the file
// itself and the one beside it, relative to the name, while the request runs;
// the end only afterwards.
TEST_F(LocalListTest, MailboxesDuringTheRequestTheEndAfterIt)
{
   Lister lister;
   ASSERT_TRUE(lister.List(m_asmf));
   std::vector<wxString> names = lister.Names();
   std::sort(names.begin(), names.end());
   EXPECT_EQ(names, (std::vector<wxString>{ "", ".old" }));
   for ( const Listed& l : lister.found )
      EXPECT_EQ(l.delimiter, wxChar('/'));
   EXPECT_EQ(lister.ends, 0);

   ZEventManager::DispatchPending();
   EXPECT_EQ(lister.ends, 1);
   EXPECT_TRUE(TakeAsserts().empty());
}

// A file deeper down is listed by its path as it is, "/" and all.
TEST_F(LocalListTest, PathWithSlashesListsAsItIs)
{
   ASSERT_TRUE(wxFileName::Mkdir(wxString(m_home) + "/mail/sub", 0700, wxPATH_MKDIR_FULL));
   WriteBox({ MSG_OTHER }, "mail/sub/deep");
   ASSERT_TRUE(WriteFile(m_home + "/mail/sub/deeper", ""));
   ZFolder_obj deep(ZFolder::Create("Deep", ZF_FILE, false));
   ASSERT_TRUE(deep);
   deep->SetPath(wxString(m_home) + "/mail/sub/deep");
   ASMailFolder_obj asmf(ASMailFolder::OpenFolder(deep.Get()));
   ASSERT_TRUE(asmf);

   Lister lister;
   ASSERT_TRUE(lister.List(asmf.Get()));
   ZEventManager::DispatchPending();
   std::vector<wxString> names = lister.Names();
   std::sort(names.begin(), names.end());
   EXPECT_EQ(names, (std::vector<wxString>{ "", "er" }));
   EXPECT_EQ(lister.ends, 1);
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(LocalListTest, SecondListingOfTheFolderIsRefused)
{
   Lister lister;
   Ticket inner = ILLEGAL_TICKET;
   lister.onFolder = [&]
   {
      if ( inner == ILLEGAL_TICKET )
         inner = m_asmf->ListFolders(wxString(), false, wxString(), &lister);
   };

   const Ticket outer = m_asmf->ListFolders(wxString(), false, wxString(), &lister);
   const auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "reentrancy in MailFolderCC::ListFolders (!m_listData)");

   // the inner request gives nothing, the outer one goes on to its end
   ZEventManager::DispatchPending();
   EXPECT_NE(inner, ILLEGAL_TICKET);
   EXPECT_NE(inner, outer);
   EXPECT_EQ(lister.found.size(), 2u);
   EXPECT_EQ(lister.ends, 1);

   // and the folder lists again afterwards
   Lister again;
   EXPECT_TRUE(again.List(m_asmf));
   ZEventManager::DispatchPending();
   EXPECT_EQ(again.found.size(), 2u);
   EXPECT_EQ(again.ends, 1);
}

// A folder whose connection is gone lists nothing, and says so; whoever waits
// for the end of the listing gets it all the same.
TEST_F(LocalListTest, FolderWithoutConnectionEndsAtOnce)
{
   MailFolderCC *cc = dynamic_cast<MailFolderCC *>(m_mf);
   ASSERT_TRUE(cc);
   cc->ForceClose();

   Lister lister;
   ResultRecorder results;
   LogCapture log;
   ASSERT_TRUE(lister.List(m_asmf));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Cannot list subfolders of folder 'Box'."))
      << log.All();
   ZEventManager::DispatchPending();
   EXPECT_TRUE(lister.found.empty());
   EXPECT_EQ(lister.ends, 1);
   // the recorder registered after the receiver sees nothing of its listing
   EXPECT_EQ(results.Count(), 0u);
   EXPECT_EQ(m_results.Count(), 1u);
   TakeAsserts();
}

// Mailboxes found while event delivery is suspended wait in the queue, in
// their order, ahead of the end.
TEST_F(LocalListTest, SuspendedDeliveryLosesNothing)
{
   Lister lister;
   {
      ZEventManagerSuspender suspended;
      ASSERT_TRUE(lister.List(m_asmf));
      EXPECT_TRUE(lister.found.empty());
   }
   EXPECT_GE(ZEventManager::GetPendingCount(), 3u);
   ZEventManager::DispatchPending();
   std::vector<wxString> names = lister.Names();
   std::sort(names.begin(), names.end());
   EXPECT_EQ(names, (std::vector<wxString>{ "", ".old" }));
   EXPECT_EQ(lister.ends, 1);
   EXPECT_TRUE(TakeAsserts().empty());
}
