// Ticketed operations and folder listings against the real dovecot: every
// mailbox of an account and one closing result, listings below a folder and of
// subscribed mailboxes only, two listings at once, and a server that goes away
// while an operation runs.
#include "../operations/OperationsTest.h"

#include "ASMailFolder.h"
#include "ListReceiver.h"

#include <algorithm>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

using namespace optest;

namespace
{

typedef ZObjectRC_obj<ASMailFolder> ASMailFolder_obj;

// What one listing result said, and whether it came while the request ran.
struct Found
{
   wxString name;
   char delimiter;
   long attributes;
   bool noMore;
   Ticket ticket;
   UserData ud;
   bool duringRequest;
};

class ListingRecorder : public ZEventReceiver
{
public:
   ListingRecorder() { m_handle = ZEventManager::Register(*this, ZEventId_ASFolderResult); }
   ~ListingRecorder() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData& event) override
   {
      ZObjectRC_obj<ASMailFolderResult>
         r(static_cast<ZEventASFolderResultData&>(event).GetResult());
      if ( r->GetOperation() == ASMailFolder::Op_ListFolders )
      {
         auto *fe = dynamic_cast<ASMailFolderResultFolderExists *>(r.Get());
         EXPECT_TRUE(fe);
         if ( fe )
            found.push_back({ fe->GetName(), fe->NoMore() ? '\0' : fe->GetDelimiter(),
                              fe->NoMore() ? 0 : fe->GetAttributes(), fe->NoMore(),
                              fe->GetTicket(), fe->GetUserData(), requesting });
      }
      else
      {
         auto *ri = dynamic_cast<ASMailFolderResultInt *>(r.Get());
         others.push_back({ r->GetOperation(), ri ? ri->GetValue() : -1 });
         if ( auto *rm = dynamic_cast<ASMailFolderResultMessage *>(r.Get()) )
         {
            Message *msg = rm->GetMessage();
            messageGiven = msg != nullptr;
            SafeDecRef(msg);
         }
      }
      return true;
   }

   /// The names of the mailboxes found, sorted.
   std::vector<wxString> Names() const
   {
      std::vector<wxString> names;
      for ( const Found& f : found )
         if ( !f.noMore )
            names.push_back(f.name);
      std::sort(names.begin(), names.end());
      return names;
   }

   size_t Ends() const
   {
      return size_t(std::count_if(found.begin(), found.end(),
                                  [](const Found& f) { return f.noMore; }));
   }

   const Found *Get(const wxString& name) const
   {
      for ( const Found& f : found )
         if ( !f.noMore && f.name == name )
            return &f;
      return nullptr;
   }

   std::vector<Found> found;
   std::vector<std::pair<int, int>> others;   // operation, value
   bool messageGiven = false;
   bool requesting = false;

private:
   ZEventManager::Handle m_handle;
};

class Lister : public ListEventReceiver
{
public:
   void OnListFolder(const wxString& name, wxChar, long) override { names.push_back(name); }
   void OnNoMoreFolders() override { ends++; }

   std::vector<wxString> Sorted() const
   {
      std::vector<wxString> sorted = names;
      std::sort(sorted.begin(), sorted.end());
      return sorted;
   }

   std::vector<wxString> names;
   int ends = 0;
};

class ServerTicketsTest : public OperationsTest
{
protected:
   void TearDown() override
   {
      ZEventManager::DispatchPending();
      OperationsTest::TearDown();
   }

   // An account with INBOX, a plain mailbox, and mailboxes below two levels
   // of directories, which hold nothing but mailboxes.
   std::string Account(const std::string& base)
   {
      const std::string user = NewUser(base, 2);
      for ( const char *box : { "Sent", "lists/zm", "a/b/c" } )
         EXPECT_TRUE(Dovecot().SeedMbox(user, box, 1)) << box;
      return user;
   }

   ASMailFolder *OpenAS(const wxString& name, const std::string& user, const wxString& path,
                        int port = 0)
   {
      ZFolder_obj folder(ImapFolder(name, user, path));
      if ( port )
         Set(folder.Get(), "Imap4Host", wxString::Format("localhost:%d", port));
      ASMailFolder *asmf = ASMailFolder::OpenFolder(folder.Get());
      EXPECT_TRUE(asmf) << name;
      return asmf;
   }

   std::vector<wxString> Expected(std::initializer_list<const char *> names)
   {
      std::vector<wxString> v(names.begin(), names.end());
      std::sort(v.begin(), v.end());
      return v;
   }
};

UserData Data(int n)
{
   static char marks[8];
   return &marks[n];
}

} // anonymous namespace

TEST_F(ServerTicketsTest, EveryMailboxWhileListingThenOneEnd)
{
   const std::string user = Account("listall");
   ASMailFolder_obj root(OpenAS("Root", user, ""));
   ASSERT_TRUE(root);

   ListingRecorder rec;
   rec.requesting = true;
   const Ticket t = root->ListFolders("*", false, wxString(), Data(1));
   rec.requesting = false;
   EXPECT_NE(t, ILLEGAL_TICKET);

   // every mailbox relative to the server, while the request ran
   EXPECT_EQ(rec.Names(), Expected({ "INBOX", "Sent", "a", "a/b", "a/b/c", "lists",
                                     "lists/zm" }));
   EXPECT_EQ(rec.Ends(), 0u);
   for ( const Found& f : rec.found )
   {
      SCOPED_TRACE(f.name);
      EXPECT_TRUE(f.duringRequest);
      EXPECT_EQ(f.delimiter, '/');
      EXPECT_EQ(f.ticket, t);
      EXPECT_EQ(f.ud, Data(1));
   }
   // the attributes as the server gave them
   ASSERT_TRUE(rec.Get("lists"));
   EXPECT_TRUE(rec.Get("lists")->attributes & LATT_NOSELECT);
   ASSERT_TRUE(rec.Get("Sent"));
   EXPECT_FALSE(rec.Get("Sent")->attributes & LATT_NOSELECT);

   ZEventManager::DispatchPending();
   ASSERT_EQ(rec.Ends(), 1u);
   const Found& end = rec.found.back();
   EXPECT_TRUE(end.noMore);
   EXPECT_FALSE(end.duringRequest);
   EXPECT_EQ(end.ticket, t);
   EXPECT_EQ(end.ud, Data(1));
   EXPECT_TRUE(end.name.empty());
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

// Below a folder the folder's own delimiter comes between it and the pattern;
// without a pattern the folder itself is found, and the receiver takes the
// leading delimiter off the rest.
TEST_F(ServerTicketsTest, ListingBelowAFolder)
{
   const std::string user = Account("listbelow");
   ASMailFolder_obj a(OpenAS("A", user, "a"));
   ASSERT_TRUE(a);

   ListingRecorder rec;
   a->ListFolders("*", false, wxString(), Data(2));
   ZEventManager::DispatchPending();
   EXPECT_EQ(rec.Names(), Expected({ "b", "b/c" }));
   EXPECT_EQ(rec.Ends(), 1u);

   Lister lister;
   ASSERT_TRUE(lister.List(a.Get()));
   ZEventManager::DispatchPending();
   EXPECT_EQ(lister.Sorted(), Expected({ "", "b", "b/c" }));
   EXPECT_EQ(lister.ends, 1);

   // the reference goes between the folder and the pattern
   ListingRecorder ref;
   a->ListFolders("%", false, "b/", Data(3));
   ZEventManager::DispatchPending();
   EXPECT_EQ(ref.Names(), Expected({ "b/c" }));
   EXPECT_EQ(ref.Ends(), 1u);
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(ServerTicketsTest, SubscribedOnlyListsTheSubscribed)
{
   const std::string user = Account("lsub");
   ASSERT_EQ(Dovecot().Doveadm({ "mailbox", "subscribe", "-u", user, "Sent", "lists/zm" }), 0);
   ASMailFolder_obj root(OpenAS("Root", user, ""));
   ASSERT_TRUE(root);

   ListingRecorder rec;
   rec.requesting = true;
   const Ticket t = root->ListFolders(wxString(), true, wxString(), Data(4));
   rec.requesting = false;
   ZEventManager::DispatchPending();
   EXPECT_EQ(rec.Names(), Expected({ "Sent", "lists/zm" }));
   ASSERT_EQ(rec.Ends(), 1u);
   for ( const Found& f : rec.found )
   {
      EXPECT_EQ(f.ticket, t);
      EXPECT_EQ(f.duringRequest, !f.noMore) << f.name;
   }
   EXPECT_TRUE(zmtest::TakeAsserts().empty());
}

TEST_F(ServerTicketsTest, TwoListingsAtOnceEachToItsReceiver)
{
   const std::string one = Account("two-a");
   const std::string other = NewUser("two-b", 1);
   ASSERT_TRUE(Dovecot().SeedMbox(other, "Drafts", 1));
   ASMailFolder_obj first(OpenAS("First", one, ""));
   ASMailFolder_obj second(OpenAS("Second", other, ""));
   ASSERT_TRUE(first && second);

   Lister a, b;
   ASSERT_TRUE(a.List(first.Get()));
   ASSERT_TRUE(b.List(second.Get()));
   // both ends are queued: each goes to its own receiver
   EXPECT_EQ(a.ends + b.ends, 0);
   ZEventManager::DispatchPending();
   EXPECT_EQ(a.Sorted(), Expected({ "INBOX", "Sent", "a", "a/b", "a/b/c", "lists",
                                    "lists/zm" }));
   EXPECT_EQ(b.Sorted(), Expected({ "Drafts", "INBOX" }));
   EXPECT_EQ(a.ends, 1);
   EXPECT_EQ(b.ends, 1);
}

// The server goes away while a request runs: the request ends with its result,
// which says it failed, later requests on the folder end too, and the folder
// of another server connection goes on as before.
TEST_F(ServerTicketsTest, ServerGoneDuringAnOperation)
{
   const std::string user = NewUser("gone", 3);
   const std::string bystander = NewUser("bystander", 2);

   ZFolder_obj otherFolder(ImapFolder("Bystander", bystander, "INBOX"));
   MailFolder_obj otherMf(MailFolder::OpenFolder(otherFolder.Get()));
   ASSERT_TRUE(otherMf);
   ASMailFolder_obj other(ASMailFolder::Create(otherMf.Get()));

   ImapProxy proxy(Dovecot().ImapPort());
   ASSERT_TRUE(proxy.Ok());
   proxy.DropAt("STORE ");
   ZFolder_obj folder(ImapFolder("Gone", user, "INBOX"));
   Set(folder.Get(), "Imap4Host", wxString::Format("localhost:%d", proxy.Port()));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get()));
   ASSERT_TRUE(mf);
   ZEventManager::DispatchPending();
   const UIdArray uids = Uids(mf.Get());
   ASSERT_EQ(uids.size(), 3u);
   ASMailFolder_obj asmf(ASMailFolder::Create(mf.Get()));

   ListingRecorder rec;
   zmtest::LogCapture log;
   asmf->MarkRead(&uids, Data(5), true);
   EXPECT_TRUE(proxy.Dropped());
   EXPECT_FALSE(mf->IsOpened());

   // what comes after finds the folder closed, and still gets its answers
   asmf->GetMessage(uids[0], Data(6));
   asmf->AppendMessage(wxString("Subject: late\r\n\r\nText.\r\n"), Data(6));
   const Ticket listing = asmf->ListFolders("*", false, wxString(), Data(7));
   ZEventManager::DispatchPending();

   ASSERT_EQ(rec.others.size(), 3u);
   EXPECT_EQ(rec.others[0], std::make_pair(int(ASMailFolder::Op_MarkRead), 0));
   EXPECT_EQ(rec.others[1].first, int(ASMailFolder::Op_GetMessage));
   EXPECT_FALSE(rec.messageGiven);
   EXPECT_EQ(rec.others[2], std::make_pair(int(ASMailFolder::Op_AppendMessage), 0));
   ASSERT_EQ(rec.found.size(), 1u);
   EXPECT_TRUE(rec.found[0].noMore);
   EXPECT_EQ(rec.found[0].ticket, listing);
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "Connection to the folder 'Gone' lost unexpectedly.")) << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Cannot list subfolders of folder 'Gone'."))
      << log.All();
   // nothing reached the server
   EXPECT_EQ(DoveFlags(user, "INBOX").find("\\Seen"), std::string::npos)
      << DoveFlags(user, "INBOX");
   EXPECT_EQ(DoveCount(user, "INBOX"), 3u);

   // the other connection was left alone
   EXPECT_TRUE(otherMf->IsOpened());
   EXPECT_EQ(otherMf->GetMessageCount(), 2u);
   const UIdArray otherUids = Uids(otherMf.Get());
   other->MarkRead(&otherUids, Data(5), true);
   ZEventManager::DispatchPending();
   ASSERT_EQ(rec.others.size(), 4u);
   EXPECT_EQ(rec.others[3], std::make_pair(int(ASMailFolder::Op_MarkRead), 1));
   const std::string flags = DoveFlags(bystander, "INBOX");
   size_t seen = 0;
   for ( size_t at = flags.find("\\Seen"); at != std::string::npos;
         at = flags.find("\\Seen", at + 1) )
      seen++;
   EXPECT_EQ(seen, 2u) << flags;
   zmtest::TakeAsserts();
}

// The connection breaks while the server lists: the listing ends all the same.
TEST_F(ServerTicketsTest, ServerGoneWhileListing)
{
   const std::string user = Account("gonelist");
   ImapProxy proxy(Dovecot().ImapPort());
   ASSERT_TRUE(proxy.Ok());
   proxy.DropAt(" LIST ");
   ASMailFolder_obj root(OpenAS("Root", user, "", proxy.Port()));
   ASSERT_TRUE(root);

   ListingRecorder rec;
   zmtest::LogCapture log;
   const Ticket t = root->ListFolders("*", false, wxString(), Data(1));
   EXPECT_TRUE(proxy.Dropped());
   ZEventManager::DispatchPending();
   ASSERT_EQ(rec.Ends(), 1u);
   EXPECT_EQ(rec.found.back().ticket, t);
   EXPECT_TRUE(rec.Names().empty());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "Connection to the folder 'Root' lost unexpectedly.")) << log.All();
   zmtest::TakeAsserts();
}

// names beyond ASCII come back as text, and the name listed opens its mailbox
TEST_F(ServerTicketsTest, ListedNamesBeyondAsciiOpenTheirMailbox)
{
   const std::string user = NewUser("listumlaut", 0);
   const std::string gruesse = "Gr\xc3\xbc\xc3\x9f" "e";
   ASSERT_TRUE(Dovecot().Deliver(user, gruesse + "/\xc3\x84rger",
                                 "Subject: one\r\n\r\nx\r\n"));
   ASMailFolder_obj root(OpenAS("Root", user, ""));
   ASSERT_TRUE(root);

   ListingRecorder rec;
   root->ListFolders("*", false, wxString(), Data(5));
   ZEventManager::DispatchPending();
   const wxString below = wxString::FromUTF8((gruesse + "/\xc3\x84rger").c_str());
   std::vector<wxString> expected = { "INBOX", wxString::FromUTF8(gruesse.c_str()), below };
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(rec.Names(), expected);

   // below a folder whose own name is beyond ASCII too
   ASMailFolder_obj parent(OpenAS("Parent", user, wxString::FromUTF8(gruesse.c_str())));
   ASSERT_TRUE(parent);
   ListingRecorder sub;
   parent->ListFolders("*", false, wxString(), Data(6));
   ZEventManager::DispatchPending();
   EXPECT_EQ(sub.Names(), std::vector<wxString>{ wxString::FromUTF8("\xc3\x84rger") });

   ZFolder_obj listed(ImapFolder("Listed", user, below));
   MailFolder_obj mf(MailFolder::OpenFolder(listed.Get()));
   ASSERT_TRUE(mf);
   EXPECT_EQ(mf->GetMessageCount(), 1u);
}
