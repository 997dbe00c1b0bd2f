// The import driver with a scripted importer: naming, stopping, the question
// for an unrecognised file, the failure texts and what happens to the book.
#include "adb/AdbEditorState.h"
#include "adb/AdbImport.h"

#include "../adb/AdbTestUtil.h"
#include "Profile.h"
#include "ScriptedImporter.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZFile.h"

#include <wx/config.h>

#include <sys/stat.h>

using namespace adbtest;
using zmtest::LogCapture;

namespace
{

// Drives AdbImport and AdbImportToNativeBook with a ScriptedImporter whose entry and group lists,
// keyed by path, take the place of a parsed file. Each test fills those lists, runs an import, and
// compares the book, the importer's record of what it was asked, the questions put to the scripted
// user and the log. AdbImport fills a book the test has opened; AdbImportToNativeBook also
// creates, saves and announces one. The fixture adds a configuration of its own, because stored
// answers and the editor's lists are kept there.
class AdbImportDriverTest : public AdbTest
{
protected:
   AdbImportDriverTest()
   {
      m_root = zmtest::StartTestConfig(File("zelmarin.conf"), &m_app);
      m_importer = new ScriptedImporter;
   }
   ~AdbImportDriverTest() override
   {
      m_importer->DecRef();
      // The base class releases the manager too, but only after this destructor. The books have to
      // be closed here, while the configuration and the application still exist.
      AdbManager::ReleaseAll();
      zmtest::EndTestConfig(&m_app, &m_root);
   }

   // the entry names of the group at the path of the book
   std::vector<wxString> Names(AdbEntryGroup *group, const wxString& sub = wxString())
   {
      // The holder gives up one reference at the end. GetGroup returns one for it, but the group
      // passed in belongs to the caller, so a reference is added first; without that the caller's
      // would be lost.
      ZObjectRC_obj<AdbEntryGroup> g(sub.empty() ? (group->IncRef(), group)
                                                 : group->GetGroup(sub));
      wxArrayString names;
      g->GetEntryNames(names);
      return std::vector<wxString>(names.begin(), names.end());
   }

   // "(none)" tells a missing entry from one with an empty comment. The scripted importer notes
   // path and index in the comment, such as "from /Work#0", so an entry can be traced back to its
   // source whatever name it got.
   wxString Comment(AdbEntryGroup *group, const wxString& name)
   {
      ZObjectRC_obj<AdbEntry> e(group->GetEntry(name));
      return e ? e->GetFieldValue(AdbField_Comments) : wxString("(none)");
   }

   std::unique_ptr<zmtest::TestApp> m_app;
   Profile *m_root = nullptr;
   ScriptedImporter *m_importer;
   zmtest::ScriptedUI m_ui;
};

} // anonymous namespace

TEST_F(AdbImportDriverTest, NamelessEntriesAreNumberedPerGroup)
{
   // An empty name, "." and ".." can't serve as entry names and are replaced. The number counts
   // the nameless entries, not the position: Bob at index 1 uses none up, so index 2 becomes
   // "Nameless entry 2". The count starts again at 1 in the group Work.
   m_importer->entries[""] = { "", "Bob", "", ".", ".." };
   m_importer->groups[""] = { "Work" };
   m_importer->entries["/Work"] = { "", "Ann" };
   m_importer->groups["/Work"] = { "Inner" };
   m_importer->entries["/Work/Inner"] = { "Zed" };

   ZObjectRC_obj<AdbBook> book(Open("target.adb"));
   ASSERT_TRUE(AdbImport(File("any.txt"), book.Get(), m_importer));

   EXPECT_EQ(Names(book.Get()), (std::vector<wxString>{ "Nameless entry 1", "Bob",
             "Nameless entry 2", "Nameless entry 3", "Nameless entry 4" }));
   EXPECT_EQ(Comment(book.Get(), "Nameless entry 1"), "from #0");
   EXPECT_EQ(Comment(book.Get(), "Bob"), "from #1");
   EXPECT_EQ(Comment(book.Get(), "Nameless entry 2"), "from #2");
   EXPECT_EQ(Names(book.Get(), "Work"), (std::vector<wxString>{ "Nameless entry 1", "Ann" }));
   ZObjectRC_obj<AdbEntryGroup> work(book->GetGroup("Work"));
   EXPECT_EQ(Names(work.Get(), "Inner"), std::vector<wxString>{ "Zed" });
   EXPECT_EQ(Comment(work.Get(), "Nameless entry 1"), "from /Work#0");

   // The entries of a group are read in full before its subgroups, from the root downwards.
   const std::vector<std::pair<wxString, size_t>> asked =
      { { "", 0 }, { "", 1 }, { "", 2 }, { "", 3 }, { "", 4 },
        { "/Work", 0 }, { "/Work", 1 }, { "/Work/Inner", 0 } };
   EXPECT_EQ(m_importer->asked, asked);
}

TEST_F(AdbImportDriverTest, AFailureStopsTheImportAndKeepsWhatWasMade)
{
   m_importer->entries[""] = { "a", "b", "c", "d", "e" };
   m_importer->groups[""] = { "Later" };
   m_importer->entries["/Later"] = { "x" };
   m_importer->failPath = "";
   // Index 2 is the third entry, so "d", "e" and the group after them must not be reached.
   m_importer->failAt = 2;

   ZObjectRC_obj<AdbBook> book(Open("target.adb"));
   EXPECT_FALSE(AdbImport(File("any.txt"), book.Get(), m_importer));
   // An entry is created before the importer fills it, so "c" is in the book although the import
   // failed on it.
   EXPECT_EQ(Names(book.Get()), (std::vector<wxString>{ "a", "b", "c" }));
   // the third was filled as far as the importer got
   EXPECT_EQ(Comment(book.Get(), "c"), "from #2");
   wxArrayString groups;
   EXPECT_EQ(book->GetGroupNames(groups), 0u);
}

TEST_F(AdbImportDriverTest, NamesTakenInTheBookOrRepeatedInTheFileAreNumbered)
{
   ZObjectRC_obj<AdbBook> book(Open("target.adb"));
   {
      ZObjectRC_obj<AdbEntry> bob(book->CreateEntry("Bob"));
      bob->SetField(AdbField_EMail, "bob@old.example");
      ZObjectRC_obj<AdbEntryGroup> g(book->CreateGroup("Work"));
   }
   // Entries and groups share one set of names. The two Bobs become "Bob (2)" and "Bob (3)" beside
   // the existing one, the entry Work becomes "Work (2)" because a group has that name, and the
   // group Work, coming last, gets "Work (3)".
   m_importer->entries[""] = { "Bob", "Bob", "Work" };
   m_importer->groups[""] = { "Work" };
   m_importer->entries["/Work"] = { "Ann" };
   ASSERT_TRUE(AdbImport(File("any.txt"), book.Get(), m_importer));

   EXPECT_EQ(Names(book.Get()), (std::vector<wxString>{ "Bob", "Bob (2)", "Bob (3)",
                                                        "Work (2)" }));
   ZObjectRC_obj<AdbEntry> bob(book->GetEntry("Bob"));
   // The old address and the empty comment show that the import wrote nothing into the existing
   // entry.
   EXPECT_EQ(bob->GetFieldValue(AdbField_EMail), "bob@old.example");
   EXPECT_EQ(bob->GetFieldValue(AdbField_Comments), "");
   EXPECT_EQ(Comment(book.Get(), "Bob (2)"), "from #0");
   // the group too goes beside the existing one, not into it
   wxArrayString groups;
   book->GetGroupNames(groups);
   EXPECT_EQ(std::vector<wxString>(groups.begin(), groups.end()),
             (std::vector<wxString>{ "Work", "Work (3)" }));
}

TEST_F(AdbImportDriverTest, AnUnrecognisedFileIsImportedOnlyWhenTheUserAgrees)
{
   m_importer->recognises = false;
   m_importer->entries[""] = { "Bob" };

   // asked, and No: nothing more is said by the native import
   {
      LogCapture log;
      m_ui.AnswerNo();
      EXPECT_FALSE(AdbImportToNativeBook(File("odd.txt"), "odd.adb", wxString(), m_importer));
      ASSERT_EQ(m_ui.Calls().size(), 1u);
      EXPECT_EQ(m_ui.Calls()[0].text,
                "It seems that the file '" + File("odd.txt") + "' is not in the format "
                "'Scripted format',\ndo you still want to try to import it?");
      EXPECT_EQ(m_ui.Calls()[0].title, "Address book import");
      // The flags may hold other bits as well, so only this one is compared. It makes No the
      // preselected answer.
      EXPECT_EQ(m_ui.Calls()[0].flags & ZDlg_NoDefault, ZDlg_NoDefault);
      // The name under which an answer is stored; the last part of this test writes a yes to it.
      EXPECT_EQ(m_ui.Calls()[0].box, "ConfirmAdbImporter");
      EXPECT_EQ(zApp->GetLastError(), -1);
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "failed")) << log.All();
   }

   // the same No for an existing group reports the format
   {
      LogCapture log;
      m_ui.AnswerNo();
      ZObjectRC_obj<AdbBook> book(Open("target.adb"));
      EXPECT_FALSE(AdbImport(File("odd.txt"), book.Get(), m_importer));
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Import of address book from file '" +
                                 File("odd.txt") + "' failed: unsupported format."))
         << log.All();
   }

   // the question switched off with a stored yes: imported without asking
   wxConfigBase::Get()->Write(zApp->GetPersistentConfigRoot() + "MessageBox/ConfirmAdbImporter",
                              long(wxYES));
   // Forgets the two questions asked above, so that an empty list afterwards means this import
   // asked none.
   m_ui.ClearCalls();
   EXPECT_TRUE(AdbImportToNativeBook(File("odd.txt"), "odd.adb", wxString(), m_importer));
   EXPECT_TRUE(m_ui.Calls().empty());
   // Just one request in the whole test: the two declined imports stopped before reading an entry.
   EXPECT_EQ(m_importer->asked.size(), 1u);
}

TEST_F(AdbImportDriverTest, FailureTexts)
{
   const wxString file = File("in.txt");
   const wxString head = "Import of address book from file '" + file + "' failed";
   // Each row shapes a new importer with setUp and names the text that must be logged. An empty
   // expected text marks the row that has to succeed.
   const struct
   {
      const char *what;
      std::function<void(ScriptedImporter&)> setUp;
      wxString book;
      bool detect;           // no importer given: the program's own find none
      wxString expected;
   } cases[] =
   {
      { "no importer", [](ScriptedImporter&) {}, "a.adb", true,
        head + ": unsupported format." },
      { "no start", [](ScriptedImporter& i) { i.starts = false; }, "b.adb", false,
        head + ": couldn't start importing from file '" + file + "'." },
      { "no start, with the reason", [](ScriptedImporter& i)
           { i.starts = false; i.startError = "the list of names is missing"; },
        "b2.adb", false, head + ": couldn't start importing from file '" + file +
        "': the list of names is missing" },
      { "no book", [](ScriptedImporter&) {}, "", false,
        head + ": cannot create native address book ''." },
      { "no place for it", [](ScriptedImporter&) {}, File("no/such/dir/c.adb"), false,
        head + ": failed to save the address book." },
      { "entry fails", [](ScriptedImporter& i) { i.entries[""] = { "x" }; i.failAt = 0; },
        "d.adb", false, head + "." },
      { "entry not made", [](ScriptedImporter& i)
           { i.entries[""] = { wxString("a\0b", 3) }; i.groups[""] = { "G" };
             // The name contains a NUL and can't be used as it is, while the group after it must
             // still be imported.
             i.entries["/G"] = { "y" }; },
        "e.adb", false, wxString() },
      { "not saved", [this](ScriptedImporter& i)
           { i.entries[""] = { "x" };
             // A directory takes the name of the book file while the import runs. The entry can be
             // made, but the file can't be written in its place.
             i.onImport = [this] { mkdir(File("f.adb").c_str(), 0700); }; },
        "f.adb", false, head + ": failed to save the address book." },
   };
   // The contents fit none of the program's own formats, which the row without an importer depends
   // on.
   ASSERT_TRUE(zmtest::WriteFile(file.ToStdString(), "not, a\nknown format\n"));
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      ScriptedImporter *importer = new ScriptedImporter;
      c.setUp(*importer);
      LogCapture log;
      const bool ok = AdbImportToNativeBook(file, c.book, wxString(),
                                            c.detect ? nullptr : importer);
      // Given back before the checks, so the continue below can't skip it.
      importer->DecRef();
      if ( c.expected.empty() )
      {
         // a name that can't be a key is numbered, so nothing fails
         EXPECT_TRUE(ok) << log.All();
         continue;
      }
      EXPECT_FALSE(ok);
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, c.expected)) << log.All();
   }
}

TEST_F(AdbImportDriverTest, ANewBookFailingHalfWayIsDroppedUnwritten)
{
   // The second entry fails, so "a" has already been made when the new book is dropped.
   m_importer->entries[""] = { "a", "b", "c" };
   m_importer->failAt = 1;
   EXPECT_FALSE(AdbImportToNativeBook(File("in.txt"), "half.adb", wxString(), m_importer));
   {
      AdbManagerHolder manager;
      EXPECT_FALSE(manager->IsOpen("half.adb"));
   }
   // Closing writes the books the manager still has. Only after this does a missing file prove
   // that the failed book was really given up and not just waiting to be saved.
   AdbManager::ReleaseAll();
   struct stat st;
   EXPECT_NE(stat(File("half.adb").c_str(), &st), 0) << "the book was written";

   // a retry starts empty
   m_importer->failAt = -1;
   m_importer->entries[""] = { "z" };
   ASSERT_TRUE(AdbImportToNativeBook(File("in.txt"), "half.adb", wxString(), m_importer));
   ZObjectRC_obj<AdbBook> book(Open("half.adb"));
   // Only "z": the "a" of the failed attempt did not come back with the name.
   EXPECT_EQ(Names(book.Get()), std::vector<wxString>{ "z" });

   // a book that was open before keeps what it had and what the import made
   m_importer->entries[""] = { "y", "bad" };
   m_importer->failAt = 1;
   EXPECT_FALSE(AdbImportToNativeBook(File("in.txt"), "half.adb", wxString(), m_importer));
   AdbManagerHolder manager;
   // This book was open before the call, so it stays in the manager after the false result, unlike
   // the new one above.
   EXPECT_TRUE(manager->IsOpen("half.adb"));
}

TEST_F(AdbImportDriverTest, ASavedBookIsHandedToTheEditor)
{
   // with no importer entries the book is empty but saved
   LogCapture log;
   // The description given here is stored in the file even though there are no entries to save.
   ASSERT_TRUE(AdbImportToNativeBook(File("in.txt"), "new.adb", "Imported", m_importer));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported address book from file '" +
                              File("in.txt") + "' (format 'Scripted format'): 0 entries"))
      << log.All();
   EXPECT_NE(zmtest::ReadFile(File("new.adb")).find("Description=Imported"),
             std::string::npos);

   // no editor: the stored lists, once
   wxArrayString books, providers;
   AdbReadEditorBooks(*wxConfigBase::Get(), books, providers);
   EXPECT_EQ(std::vector<wxString>(books.begin(), books.end()),
             std::vector<wxString>{ "new.adb" });
   // The two lists run in parallel: a book's provider is at the same index as its name.
   EXPECT_EQ(std::vector<wxString>(providers.begin(), providers.end()),
             std::vector<wxString>{ "FCDataProvider" });
   // the book exists: the import asks before it adds to it
   m_ui.AnswerYes();
   ASSERT_TRUE(AdbImportToNativeBook(File("in.txt"), "new.adb", wxString(), m_importer));
   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_EQ(m_ui.Calls()[0].kind, "yesno");
   EXPECT_EQ(m_ui.Calls()[0].text, "The address book 'new.adb' already exists.\n"
                                   "Do you want to add the imported entries to it?");
   AdbReadEditorBooks(*wxConfigBase::Get(), books, providers);
   // Importing into the same book again must not list it a second time.
   EXPECT_EQ(books.size(), 1u);

   // an empty description keeps the book's own
   ASSERT_TRUE(AdbImportToNativeBook(File("in.txt"), "other.adb", wxString(), m_importer));
   {
      ZObjectRC_obj<AdbBook> other(Open("other.adb"));
      // Without a description the book shows its file name without the extension.
      EXPECT_EQ(other->GetDescription(), "other");
   }

   // an editor open: event 802 with the two names, the lists unchanged
   struct Receiver : ZEventReceiver
   {
      // The cast holds because the receiver is registered for ZEventId_NewADB alone.
      bool OnZEvent(ZEventData& event) override
      {
         auto& data = static_cast<ZEventNewADBData&>(event);
         got.push_back(data.GetAdbName() + "|" + data.GetProviderName());
         return true;
      }
      std::vector<wxString> got;
   } receiver;
   ZEventManager::Handle handle = ZEventManager::Register(receiver, ZEventId_NewADB);
   // Counts an editor window as open without creating one. The count is taken back straight after
   // the import, so that it doesn't reach later tests.
   AdbCountEditorWindow(1);
   ASSERT_TRUE(AdbImportToNativeBook(File("in.txt"), "third.adb", wxString(), m_importer));
   AdbCountEditorWindow(-1);
   // The event waits in a queue until now, so this has to come before Deregister; otherwise the
   // receiver would get nothing.
   ZEventManager::DispatchPending();
   ZEventManager::Deregister(handle);
   EXPECT_EQ(receiver.got, std::vector<wxString>{ "third.adb|FCDataProvider" });
   AdbReadEditorBooks(*wxConfigBase::Get(), books, providers);
   // Still new.adb and other.adb. With an editor open the third book is announced by the event and
   // not added to the stored lists.
   EXPECT_EQ(books.size(), 2u);
}

TEST_F(AdbImportDriverTest, TheLogLineCountsWhatWasMadeAndWhatWasNotKept)
{
   m_importer->entries[""] = { "a", "b" };
   m_importer->groups[""] = { "G" };
   m_importer->entries["/G"] = { "c" };
   // The importer reports these names for each entry it fills: with three entries, pager twice
   // each makes 6 and role once each makes 3.
   m_importer->dropped = { "pager", "role", "pager" };
   LogCapture log;
   ASSERT_TRUE(AdbImportToNativeBook(File("in.txt"), "sum.adb", wxString(), m_importer));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Message, "Successfully imported address book from file '" +
                              File("in.txt") + "' (format 'Scripted format'): 3 entries, "
                              "1 group; not kept: pager (6), role (3)")) << log.All();

   // into a book that exists, declined: nothing added, nothing reported
   m_importer->dropped.clear();
   m_importer->entries[""] = { "d" };
   // Removes the messages of the first import, so the check below sees only what the declined one
   // says.
   log.Clear();
   m_ui.AnswerNo();
   EXPECT_FALSE(AdbImportToNativeBook(File("in.txt"), "sum.adb", wxString(), m_importer));
   // An empty text is part of any message, so this rules out errors of every kind.
   EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();
   ZObjectRC_obj<AdbBook> book(Open("sum.adb"));
   EXPECT_EQ(Names(book.Get()), (std::vector<wxString>{ "a", "b" }));
}
