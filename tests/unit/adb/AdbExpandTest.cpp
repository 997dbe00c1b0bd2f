// Typed recipients turned into addresses through real books, and the
// addresses of mail collected into them.
#include "AdbTestUtil.h"

#include "AdbExpand.h"
#include "Message.h"
#include "adb/AdbLookup.h"

#include <wx/config.h>
#include <wx/fileconf.h>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{
// Each value starts at the full name because the nickname is the key. The eight colons after "Bob
// Smith" therefore put the address in field 9. The entries are picked to collide: "bo" starts the
// nickname bob and the full name "Bo Zed", "inbox" is also typed as a folder name, and the key
// "ab\:xy" gives the nickname "ab:xy", which holds a colon like a recipient prefix.
const char Friends[] =
   "[ADB_Header]\n"
   "Name=Friends\n"
   "[ADB_Entries]\n"
   "bob=Bob Smith::::::::bob@example.test\n"
   "zed=Bo Zed::::::::zed@example.test\n"
   "cj=Carol Jones::::::::carol@example.test\n"
   "ab\\:xy=AB XY::::::::abxy@example.test\n"
   "inbox=Not A Folder::::::::inbox@example.test\n"
   "dan=Dan Twin::::::::dan@example.test\n"
   "[ADB_Entries/work]\n"
   "ann=Ann Work::::::::ann@work.test\n"
   "al=Al Work::::::::al@work.test\n";

// the same Dan, struck off the proposals in the other book
const std::string Other =
   std::string("[ADB_Entries]\n") +
   "danny=Dan Twin::::::::dan@example.test" + std::string(24, ':') + "-1\n" +
   "bobby=Bob Smith::::::::bob@example.test\n";

// Expansion is called without naming a book, so what it finds depends on the books SetUp() has
// opened. Questions and status lines end up in m_ui, where a test scripts the answers beforehand
// and reads the records afterwards.
class AdbExpandTest : public AdbTest
{
protected:
   // The files are written before the books are opened, so that opening finds their entries. A
   // failed ASSERT here keeps the test body from running.
   void SetUp() override
   {
      ASSERT_TRUE(zmtest::WriteFile(File("friends.adb"), Friends));
      ASSERT_TRUE(zmtest::WriteFile(File("other.adb"), Other));
      AdbManagerHolder manager;
      // Only the reference handed out by CreateBook() is given up. The book has to stay with the
      // manager, as the expansions find its entries later.
      SafeDecRef(manager->CreateBook("friends.adb"));
      SafeDecRef(manager->CreateBook("other.adb"));
   }

   ScriptedAdbUI m_ui;
   // This is a non-null marker and no window: anything that dereferenced it would crash.
   wxFrame *const m_frame = reinterpret_cast<wxFrame *>(1);   // status lines only
};
} // namespace

// The address is passed in and out. A recipient that can't be expanded gives Recipient_Max and
// leaves the typed text as it was, prefix included, as "cc:" with nothing after it shows.
TEST_F(AdbExpandTest, SingleRecipients)
{
   struct Case
   {
      const char *typed;
      RecipientType type;
      const char *address;   // nullptr: unchanged
   };
   const Case cases[] =
   {
      { "bo", Recipient_None, "Bob Smith <bob@example.test>" },
      { "to:bo", Recipient_To, "Bob Smith <bob@example.test>" },
      { "Bcc: bob@example.test", Recipient_Bcc, " bob@example.test" },
      { "fcc:inbox", Recipient_Fcc, "inbox" },
      { "ab:x", Recipient_None, "AB XY <abxy@example.test>" },   // no prefix: all looked up
      { "cc:", Recipient_Max, nullptr },
      { "carol", Recipient_None, "Carol Jones <carol@example.test>" },   // full name only
      { "wor", Recipient_None, "Ann Work <ann@work.test>, Al Work <al@work.test>" },
      { "nobody", Recipient_Max, nullptr },
      { "x@host", Recipient_Max, nullptr },   // no "." after "@": looked up
      { "x@host.test", Recipient_None, "x@host.test" },
      { "mailto:a%40b.org?subject=Hello%20there", Recipient_None, "a@b.org" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.typed);
      // The subject starts empty in each round, so no case sees what an earlier mailto: left
      // there.
      wxString address = c.typed, subject;
      EXPECT_EQ(AdbExpandSingleRecipient(&address, &subject, nullptr, m_frame), c.type);
      EXPECT_EQ(address, c.address ? wxString(c.address) : wxString(c.typed));
   }

   wxString address = "mailto:a%40b.org?subject=Hello%20there", subject;
   // The table does not compare subjects, so the mailto: link is expanded once more for its
   // subject, where "%20" has to become a space. No frame is passed this time.
   AdbExpandSingleAddress(&address, &subject, nullptr, nullptr);
   EXPECT_EQ(subject, "Hello there");
   EXPECT_TRUE(m_ui.choices.empty()) << "one candidate each: no question";
}

TEST_F(AdbExpandTest, LessPreciseMatchesAreOfferedAfterTheNicknames)
{
   // "bo" is bob's (and bobby's, the same address) nickname and the start of Bo Zed's name
   m_ui.choose = { 0 };
   wxArrayString results;
   // bob in one book and bobby in the other have the same name and address and count as one
   // candidate. That leaves nothing to choose, so the scripted answer 0 is not asked for, and Bo
   // Zed is not offered at all.
   ASSERT_TRUE(AdbExpand(results, "bo", AdbLookup_StartsWith, m_frame));
   EXPECT_EQ(results, wxArrayString(1, "Bob Smith <bob@example.test>"));
   EXPECT_TRUE(m_ui.choices.empty());

   // with a second nickname match the user chooses, the less precise one last
   AdbManagerHolder manager;
   ZObjectRC_obj<AdbBook> book(manager->CreateBook("friends.adb"));
   {
      // The new nickname "boris" also starts with "bo" but has another address, which makes two
      // real candidates. The block ends this entry's reference before the next expansion.
      ZObjectRC_obj<AdbEntry> e(book->CreateEntry("boris"));
      SetFields(e.Get(), { { AdbField_FullName, "Boris B" },
                           { AdbField_EMail, "boris@example.test" } });
   }
   // The answer counts through the candidates first and then through the less precise matches.
   // With two candidates at 0 and 1, the 2 picks the first of the others, Bo Zed.
   m_ui.choose = { 2 };
   ASSERT_TRUE(AdbExpand(results, "bo", AdbLookup_StartsWith, m_frame));
   // The size must be asserted before choices[0] is read. It is 1 because the first expansion
   // asked nothing.
   ASSERT_EQ(m_ui.choices.size(), 1u);
   EXPECT_EQ(m_ui.choices[0].candidates.size(), 2u);
   EXPECT_EQ(m_ui.choices[0].more,
             std::vector<wxString>{ "Bo Zed <zed@example.test>" });
   EXPECT_EQ(results, wxArrayString(1, "Bo Zed <zed@example.test>"));
   // The status line names the entry by its full name, not by its nickname "zed".
   EXPECT_EQ(m_ui.statuses.back(), "Expanded 'bo' using entry 'Bo Zed'");

   // cancelled: nothing
   m_ui.choose = { -1 };
   EXPECT_FALSE(AdbExpand(results, "bo", AdbLookup_StartsWith, m_frame));
}

// "dan" starts both dan in friends.adb and danny in other.adb, which share name and address. The
// -1 stands 24 fields after the address, in field 33 of danny alone, yet dan must not be proposed
// either.
TEST_F(AdbExpandTest, HiddenEntryHidesItsTwinInAnotherBook)
{
   wxArrayString results;
   LogCapture log;
   EXPECT_FALSE(AdbExpand(results, "dan", AdbLookup_StartsWith, m_frame));
   EXPECT_EQ(m_ui.statuses.back(), "No matches for 'dan'.");
}

// Commas and semicolons both separate recipients, except for a comma within quotes. The result is
// the number of addresses as soon as one of them could be expanded, and -1 when none could.
TEST_F(AdbExpandTest, RecipientLists)
{
   struct Case
   {
      const char *typed;
      // A trailing separator adds an empty address, so "bo;cc:carol," counts 3 and not 2.
      int count;
      // Text without a match stays in the list as typed: "nobody, none" gives both words back
      // although the result is -1.
      std::vector<wxString> addresses;
      const char *subject;
      // A null here means that warnings are not looked at, not that there must be none.
      const char *warning;
   };
   const Case cases[] =
   {
      { "\"Doe, J\" <j@example.test>, bo", 2,
        { "\"Doe, J\" <j@example.test>", "Bob Smith <bob@example.test>" }, "", nullptr },
      { "bo;cc:carol,", 3,
        { "Bob Smith <bob@example.test>", "Carol Jones <carol@example.test>", "" }, "",
        nullptr },
      { "bo, x\\", 2, { "Bob Smith <bob@example.test>", "x" }, "",
        "Trailing backslash ignored." },
      { "bo, \"open", 2, { "Bob Smith <bob@example.test>", "\"open" }, "",
        "Closing open quote implicitly." },
      // the first subject found stays although plain names follow
      { "mailto:x@y.org?subject=Hi, bo, mailto:z@y.org?subject=Later", 3,
        { "x@y.org", "Bob Smith <bob@example.test>", "z@y.org" }, "Hi", nullptr },
      { "nobody, none", -1, { "nobody", "none" }, "", nullptr },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.typed);
      LogCapture log;
      wxArrayString addresses;
      wxArrayInt types;
      // The old text shows that the subject is reset: a list without any mailto: has to leave it
      // empty.
      wxString subject = "stale";
      EXPECT_EQ(AdbExpandAllRecipients(c.typed, addresses, types, &subject, nullptr,
                                       nullptr), c.count);
      EXPECT_EQ(std::vector<wxString>(addresses.begin(), addresses.end()), c.addresses);
      EXPECT_EQ(subject, c.subject);
      if ( c.warning )
      {
         EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << log.All();
      }
   }

   wxArrayString addresses;
   wxArrayInt types;
   wxString subject;
   // The types run parallel to the addresses. A prefix counts for its own recipient, so "cc:"
   // marks carol and leaves bo without a type.
   AdbExpandAllRecipients("bo;cc:carol", addresses, types, &subject, nullptr, nullptr);
   ASSERT_EQ(types.size(), 2u);
   EXPECT_EQ(types[0], Recipient_None);
   EXPECT_EQ(types[1], Recipient_Cc);
}

TEST_F(AdbExpandTest, ConfiguredBooksAreOpenedBeforeExpanding)
{
   // The books from SetUp() are dropped first, so that a match can only come from a book named in
   // the configuration.
   AdbManager::ReleaseAll();
   ASSERT_TRUE(zmtest::WriteFile(File("extra.adb"),
                                 "[ADB_Entries]\nquinn=Quinn Q::::::::q@example.test\n"));
   wxFileConfig *conf = new wxFileConfig(wxString(), wxString(), File("conf.ini"));
   // Set() makes conf the global configuration and returns the previous one, which must be put
   // back at the end. The checks in between are EXPECTs, which go on after a failure, so the
   // clean-up below still runs.
   wxConfigBase *old = wxConfigBase::Set(conf);
   conf->Write("/Settings/AdbEditor/AddressBooks/0", "extra.adb");
   wxArrayString results;
   EXPECT_TRUE(AdbExpand(results, "qu", AdbLookup_StartsWith, nullptr));
   EXPECT_EQ(results, wxArrayString(1, "Quinn Q <q@example.test>"));
   AdbManager::ReleaseAll();
   // The old configuration goes back before conf is deleted, otherwise the global pointer would be
   // left dangling.
   wxConfigBase::Set(old);
   delete conf;
}

// ----------------------------------------------------------------------------
// collection
// ----------------------------------------------------------------------------

namespace
{
// Everything is collected into collect.adb. The helpers open that book anew for each look and hold
// no reference to it between calls.
class AdbCollectTest : public AdbTest
{
protected:
   // Gives null if the group or the entry is missing. Otherwise the caller gets a reference and
   // has to release it, which the tests do by wrapping the result in a ZObjectRC_obj.
   AdbEntry *Entry(const wxString& group, const wxString& name)
   {
      ZObjectRC_obj<AdbBook> book(Open("collect.adb"));
      ZObjectRC_obj<AdbEntryGroup> g(book->GetGroup(group));
      return g && g->Exists(name) ? g->GetEntry(name) : nullptr;
   }
   // Unlike Entry(), this does not check the group, which must exist by the time of the call.
   wxArrayString Names(const wxString& group)
   {
      ZObjectRC_obj<AdbBook> book(Open("collect.adb"));
      ZObjectRC_obj<AdbEntryGroup> g(book->GetGroup(group));
      wxArrayString names;
      g->GetEntryNames(names);
      return names;
   }
   // Mode 2 collects without a question, mode 1 asks first. The group is passed as "/INBOX" while
   // the tests look in "INBOX", so the leading slash must make no difference.
   void Collect(const wxString& email, const wxString& name, long mode = 2)
   {
      AutoCollectAddress(email, name, mode, false, "collect.adb", "/INBOX", m_frame);
   }

   ScriptedAdbUI m_ui;
   wxFrame *const m_frame = reinterpret_cast<wxFrame *>(1);
};
} // namespace

TEST_F(AdbCollectTest, NewKnownAndImprovedSenders)
{
   // Without a name the part before the "@" serves as both nickname and full name, here "anon".
   Collect("anon@example.test", "");
   {
      ZObjectRC_obj<AdbEntry> e(Entry("INBOX", "anon"));
      ASSERT_TRUE(e);
      EXPECT_EQ(e->GetFieldValue(AdbField_FullName), "anon");
      EXPECT_EQ(e->GetFieldValue(AdbField_EMail), "anon@example.test");
      // Only the start is compared, since the rest of the comment depends on the day of the run.
      EXPECT_TRUE(e->GetFieldValue(AdbField_Comments).StartsWith(
                     "This entry was automatically added on "));
   }

   // the same address with a real name improves the entry, no new one
   Collect("anon@example.test", "=?UTF-8?Q?Ann_N=C3=B6n?=");
   {
      // The sender's name came encoded: "_" stands for a space and "=C3=B6" for the two UTF-8
      // bytes of one letter. The entry is found by its address, and its nickname stays "anon"
      // while the full name changes.
      ZObjectRC_obj<AdbEntry> e(Entry("INBOX", "anon"));
      EXPECT_EQ(e->GetFieldValue(AdbField_FullName), wxString::FromUTF8("Ann N\xC3\xB6n"));
   }

   // a known name with a new address gets it as an additional one
   Collect("ann@other.test", wxString::FromUTF8("Ann N\xC3\xB6n"));
   {
      ZObjectRC_obj<AdbEntry> e(Entry("INBOX", "anon"));
      // GetEMailCount() leaves out the main address, so the one just added makes 1 and has index
      // 0.
      ASSERT_EQ(e->GetEMailCount(), 1u);
      wxString a;
      e->GetEMail(0, &a);
      EXPECT_EQ(a, "ann@other.test");
   }
   EXPECT_EQ(Names("INBOX").size(), 1u);
   EXPECT_EQ(m_ui.statuses.back(),
             "Auto collected e-mail address 'ann@other.test' (added to the entry 'anon').");
}

TEST_F(AdbCollectTest, AskingAndNamedOnly)
{
   // With mode 1 the refusal must leave no entry and no status line, but exactly one question.
   m_ui.yes = false;
   Collect("no@example.test", "Refused", 1);
   ASSERT_EQ(m_ui.questions.size(), 1u);
   EXPECT_EQ(m_ui.questions[0],
             "Add new e-mail entry 'no@example.test' for 'Refused' to the database?");
   EXPECT_EQ(Entry("INBOX", "Refused"), nullptr);
   EXPECT_TRUE(m_ui.statuses.empty());

   // The fourth argument now asks for named senders only. An address without a name is then
   // refused with a status line, where NewKnownAndImprovedSenders gets an entry named after the
   // address.
   AutoCollectAddress("nameless@example.test", "", 2, true, "collect.adb", "INBOX", m_frame);
   EXPECT_EQ(Entry("INBOX", "nameless"), nullptr);
   EXPECT_EQ(m_ui.statuses.back(),
             "'nameless@example.test': the name is missing, address was not autocollected.");
}

// The entry John belongs to "John Smith" with another address, so a sender called just "John"
// matches neither its full name nor its address. The nickname is taken, though, and the newcomer
// becomes "John (2)".
TEST_F(AdbCollectTest, NicknameClashMakesANewEntry)
{
   {
      ZObjectRC_obj<AdbBook> book(Open("collect.adb"));
      ZObjectRC_obj<AdbEntryGroup> g(book->CreateGroup("INBOX"));
      ZObjectRC_obj<AdbEntry> john(g->CreateEntry("John"));
      SetFields(john.Get(), { { AdbField_FullName, "John Smith" },
                              { AdbField_EMail, "js@example.test" },
                              { AdbField_H_Phone, "555" } });
   }
   Collect("j2@example.test", "John");
   // A quote inside the name must not upset the two entries: the checks below find both still with
   // their own names.
   Collect("j3@example.test", "Jo\"hn");
   ZObjectRC_obj<AdbEntry> john(Entry("INBOX", "John"));
   EXPECT_EQ(john->GetFieldValue(AdbField_FullName), "John Smith");
   // The phone number was set only on the first entry, so it would be gone if John had been
   // replaced.
   EXPECT_EQ(john->GetFieldValue(AdbField_H_Phone), "555");
   ZObjectRC_obj<AdbEntry> two(Entry("INBOX", "John (2)"));
   ASSERT_TRUE(two);
   EXPECT_EQ(two->GetFieldValue(AdbField_FullName), "John");
   EXPECT_EQ(two->GetFieldValue(AdbField_EMail), "j2@example.test");
}

TEST_F(AdbCollectTest, HostileNamesStayEntries)
{
   // Taken as a path from the group INBOX, this name would climb two levels and end at the Name
   // key of the book's header. It has to become one entry with exactly this nickname.
   Collect("h@example.test", "../../ADB_Header/Name");
   // The group, in contrast, is a path: "INBOX/lists" makes a group within a group. The entry
   // "Lists" differs from the group's name just in case.
   AutoCollectAddress("l@example.test", "Lists", 2, false, "collect.adb", "INBOX/lists",
                      nullptr);
   ZObjectRC_obj<AdbBook> book(Open("collect.adb"));
   EXPECT_NE(book->GetName(), "");
   wxString value;
   // The address would show up here as the book's name if the entry's name had been followed as a
   // path.
   EXPECT_NE(book->GetName(), "h@example.test");
   ZObjectRC_obj<AdbEntry> h(Entry("INBOX", "../../ADB_Header/Name"));
   ASSERT_TRUE(h);
   ZObjectRC_obj<AdbEntryGroup> inbox(book->GetGroup("INBOX"));
   ZObjectRC_obj<AdbEntryGroup> lists(inbox->GetGroup("lists"));
   EXPECT_TRUE(lists->Exists("Lists"));
}

TEST_F(AdbCollectTest, MessageSendersOnce)
{
   ZObjectRC_obj<Message> msg(Message::Create(
      "From: Rita Reply <rita@example.test>\r\n"
      "Reply-To: Rita Reply <rita@example.test>\r\n"
      "To: Tom To <tom@example.test>\r\n"
      "Subject: hi\r\n\r\nbody\r\n"));
   ASSERT_TRUE(msg);
   std::vector<AdbCollectRequest> seen;
   // The collector is swapped for one that merely records the requests, so nothing is written yet.
   // The lambda refers to the local vector, so the old collector must be back before the test
   // ends.
   AdbCollectFunction old = AdbSetCollector([&](const AdbCollectRequest& r)
                                            { seen.push_back(r); });
   // With the third argument true just the senders count. From and Reply-To are the same person
   // and make one request, not two.
   AdbAutoCollectMessage(msg.Get(), 2, true, false, "collect.adb", "INBOX", nullptr);
   ASSERT_EQ(seen.size(), 1u);
   EXPECT_EQ(seen[0].email, "rita@example.test");
   seen.clear();
   AdbAutoCollectMessage(msg.Get(), 2, false, false, "collect.adb", "INBOX", nullptr);
   // Now Tom from the To header is taken as well, next to Rita, who is still requested once.
   EXPECT_EQ(seen.size(), 2u);
   AdbSetCollector(old);

   // The real collector is back, and the same message must end up as a single entry under the
   // sender's name.
   AdbAutoCollectMessage(msg.Get(), 2, true, false, "collect.adb", "INBOX", nullptr);
   EXPECT_EQ(Names("INBOX"), wxArrayString(1, "Rita Reply"));
}

TEST_F(AdbCollectTest, InteractiveCollection)
{
   wxArrayString addresses;
   addresses.push_back("Pat <pat@example.test>");
   addresses.push_back("Quin <quin@example.test>, bare@example.test");
   // Index 1 keeps the second string, which holds two addresses. Pat, in the first, is not saved.
   m_ui.keep.push_back(1);
   m_ui.group = "Saved";
   // The result is 1 although the status line reports two addresses, and 1 again below where the
   // location is refused, so it is no count of saved addresses.
   EXPECT_EQ(InteractivelyCollectAddresses(addresses, "collect.adb", "INBOX", m_frame), 1);
   EXPECT_EQ(m_ui.selectionsAsked, 1);
   // The user's group "Saved" replaces the proposed INBOX. The address without a name gets its
   // local part, "bare", as nickname.
   EXPECT_EQ(Names("Saved"), wxArrayString(wxSplit("Quin|bare", '|', 0)));
   EXPECT_EQ(m_ui.statuses.back(), "Saved 2 addresses.");

   // one address: no choice, but the location is asked
   wxArrayString one(1, "Pat <pat@example.test>");
   m_ui.locationOk = false;
   EXPECT_EQ(InteractivelyCollectAddresses(one, "collect.adb", "INBOX", m_frame), 1);
   EXPECT_EQ(m_ui.selectionsAsked, 1);
   // The counters run on over the calls: the location was asked once before and once now, while
   // the selection is still at 1.
   EXPECT_EQ(m_ui.locationAsked, 2);

   EXPECT_EQ(InteractivelyCollectAddresses(wxArrayString(), "collect.adb", "INBOX", m_frame),
             0);
   EXPECT_EQ(m_ui.statuses.back(), "No addresses to save.");
}
