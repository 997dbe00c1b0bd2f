// Autosave files: when they are written, what they hold, that they go with
// their composer, and how the files of an interrupted run come back.
#include "DraftsTestUtil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zmtest;

namespace
{

// Drives composer windows through autosave and restore and checks both the files on disk and the
// windows that come back. The restore tests save a composer, read its file, destroy the composer,
// write the bytes again under a name that starts with the process id of another run, and call
// ComposeView_RestoreAll(). The autosave directory, the global profile, the log and the recorded
// questions are shared state. So the order matters: the first composer must be gone before its
// content is planted, or its own file and window would be counted too.
class AutoSaveTest : public DraftsSuite
{
protected:
   /// What a composer with the text leaves in its autosave file; the
   /// composer and its file are gone afterwards.
   static std::string AutoSavedContent(const wxString& text)
   {
      // Stays empty when no composer could be made or AutoSave() fails; callers assert that it is
      // not empty before they plant it.
      std::string content;
      if ( wxComposeView *cv = WrittenComposer(text) )
      {
         // The file has to be read before Destroy(), since it goes away with the composer.
         if ( cv->AutoSave() )
            content = ReadWhole(cv->GetAutoSaveFileName().ToStdString());
         cv->Destroy();
         Session().Settle();
      }
      return content;
   }

   // Counts the lines that begin with "From ". The start of the string has no newline before it,
   // so it is tested apart: "From a\n\nFrom b\n>From c\n" gives 1 for the start and 1 for the line
   // in the middle, 2 in all. A quoted line does not count, as the '>' stands between the newline
   // and the word.
   static size_t CountSeparators(const std::string& content)
   {
      size_t n = content.compare(0, 5, "From ") == 0 ? 1 : 0;
      for ( size_t pos = content.find("\nFrom "); pos != std::string::npos;
            pos = content.find("\nFrom ", pos + 1) )
         n++;
      return n;
   }
};

TEST_F(AutoSaveTest, WritesOnlyAfterTypingAndHoldsOneMboxDraft)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);

   // headers alone are not worth a write
   cv->SetSubject("Autosaved");
   cv->AddTo("ann@example.com");
   // True here means only that nothing failed, not that a file was written, so the directory has
   // to be looked at as well.
   EXPECT_TRUE(cv->AutoSave());
   EXPECT_TRUE(AutoSaveFiles().empty());

   // The second line starts with "From ", so it would split the mailbox in two if it were written
   // as typed.
   Type(cv, "First line.\nFrom here on a line that looks like a separator.\n");
   // The result is the number of composers saved, here the only one open; a failure turns it into
   // -1.
   EXPECT_EQ(ComposeView_SaveAll(), 1);
   std::vector<std::string> files = AutoSaveFiles();
   ASSERT_EQ(files.size(), 1u);
   const std::string path = AutoSaveDir() + files[0];
   EXPECT_EQ(wxString(path), cv->GetAutoSaveFileName());
   // no heap address in the name: the pid and a number
   EXPECT_EQ(files[0].find("0x"), std::string::npos) << files[0];

   const std::string first = ReadWhole(path);
   // Twenty characters reach up to and including the blank after the address, so any weekday may
   // follow it.
   EXPECT_EQ(first.compare(0, 24, "From me@example.org Sun ") == 0 ||
             first.compare(0, 20, "From me@example.org ") == 0, true) << first;
   // The newline in front of the searched names ties them to the start of a line, so the same
   // words inside a line would not do.
   EXPECT_NE(first.find("\nX-Z-Draft: Yes"), std::string::npos) << first;
   EXPECT_NE(first.find("\nX-Z-Geometry: "), std::string::npos);
   EXPECT_NE(first.find("\nFCC: "), std::string::npos);
   EXPECT_NE(first.find("\n>From here on a line"), std::string::npos) << first;
   EXPECT_EQ(CountSeparators(first), 1u) << first;
   // The mask keeps the nine access bits, set-id and sticky bits. The value must be exactly 0600:
   // nobody but the owner can read unsent mail.
   EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

   // nothing typed since: nothing written
   EXPECT_TRUE(cv->AutoSave());
   EXPECT_EQ(ReadWhole(path), first);

   Type(cv, "Second state.\n");
   EXPECT_TRUE(cv->AutoSave());
   // New text together with a single separator shows that a later autosave replaces the file's
   // content and does not append a second message.
   const std::string second = ReadWhole(path);
   EXPECT_NE(second.find("Second state."), std::string::npos);
   EXPECT_EQ(CountSeparators(second), 1u) << second;
   // the write went through a file aside that is gone now
   EXPECT_EQ(AutoSaveFiles().size(), 1u);
   // The iterator also visits names with a leading dot, which is the form a file being written
   // has, such as ".4242424-7.tmp".
   for ( const auto& e : std::filesystem::directory_iterator(AutoSaveDir()) )
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(AutoSaveTest, ClosingAfterAutosaveStillAsksAndRemovesTheFile)
{
   wxComposeView *cv = WrittenComposer("Some text.\n");
   ASSERT_TRUE(cv);
   ASSERT_TRUE(cv->AutoSave());
   // The name is fetched while the composer exists; after Close() and Settle() the pointer must
   // not be used.
   const std::string path = cv->GetAutoSaveFileName().ToStdString();
   ASSERT_TRUE(std::filesystem::exists(path));

   // The answer must be set before Close(), because the question is asked and answered inside that
   // call. An autosave does not count as a save by the user, so the question still comes.
   Session().UI().AnswerNo();
   EXPECT_TRUE(cv->Close());
   Session().Settle();
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_NE(Session().UI().Calls().back().text.find("There are unsaved changes"),
             wxString::npos);
   EXPECT_TRUE(wxComposeView::GetAll().empty());
   EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AutoSaveTest, AnAutosaveDuringABuildLeavesItAlone)
{
   wxComposeView *cv = WrittenComposer("Text.\n");
   ASSERT_TRUE(cv);
   {
      // While this object lives the composer counts as being built: AutoSave() reports success but
      // writes nothing and keeps the change pending. The inner block ends that state before the
      // next AutoSave().
      const wxComposeView::BuildScope building(cv);
      EXPECT_TRUE(cv->AutoSave());
      EXPECT_TRUE(AutoSaveFiles().empty());
   }
   // the change is still there for the next round
   EXPECT_TRUE(cv->AutoSave());
   EXPECT_EQ(AutoSaveFiles().size(), 1u);
}

TEST_F(AutoSaveTest, SaveAllCountsFailureButSavesTheOthers)
{
   const std::string attached = Session().File("gone.bin");
   ASSERT_TRUE(fixture::WriteFileMode(attached, "data", 0600));

   wxComposeView *a = WrittenComposer("A.\n");
   // The composer that will fail is made between two good ones, so a loop that gave up at it would
   // miss one of the others whether it runs in order of creation or backwards.
   wxComposeView *b = WrittenComposer("B.\n");
   wxComposeView *c = WrittenComposer("C.\n");
   ASSERT_TRUE(a && b && c);
   b->InsertFile(wxString(attached), "application/octet-stream");
   // Removed only after InsertFile() has accepted it, so that the content is missing when the
   // autosave comes to read it.
   std::filesystem::remove(attached);

   EXPECT_EQ(ComposeView_SaveAll(), -1);
   EXPECT_FALSE(a->GetAutoSaveFileName().empty());
   // A composer whose first autosave fails has no file name, which is how the failed one is told
   // from the two saved ones.
   EXPECT_TRUE(b->GetAutoSaveFileName().empty());
   EXPECT_FALSE(c->GetAutoSaveFileName().empty());
   EXPECT_EQ(AutoSaveFiles().size(), 2u);
   // the program's autosave goes the same way
   EXPECT_EQ(Composer::SaveAll(), -1);
}

TEST_F(AutoSaveTest, RestoreBringsBackTheLastStateAndTheFileGoesWithIt)
{
   // Left empty on purpose of the comparison below: the first composer is destroyed before the
   // restore, so whatever is open afterwards is new.
   std::vector<wxComposeView *> before;
   std::string saved;
   {
      wxComposeView *cv = WrittenComposer("Old text.\n");
      ASSERT_TRUE(cv);
      // A first autosave of the older text, so that the restore can show that the second state has
      // replaced it.
      ASSERT_TRUE(cv->AutoSave());
      // One line needs a '>' added when written, the other already has one. Reading must take off
      // just what writing added, or the second line would come back without its own '>'.
      Type(cv, "From the start, this line.\n>From quoted already.\n");
      cv->AddFcc("Inbox");
      ASSERT_TRUE(cv->AutoSave());
      saved = ReadWhole(cv->GetAutoSaveFileName().ToStdString());
      const wxString text = cv->GetEditorText();
      ASSERT_NE(text.find(">From quoted already."), wxString::npos);
      cv->Destroy();
      Session().Settle();
   }
   ASSERT_TRUE(AutoSaveFiles().empty());

   // as a crashed run (a process id no program has) leaves it
   const std::string path = AutoSaveDir() + "99999999-1";
   // The part of the name before the dash is the process id. Linux keeps ids below 4194304, so
   // 99999999 cannot belong to a running program and the file counts as a leftover.
   ASSERT_TRUE(fixture::WriteFileMode(path, saved, 0600));
   // With this option at 0 reopening a draft shows no notice about its later deletion.
   Global()->writeEntry("DraftsDelete", 0L);

   EXPECT_TRUE(ComposeView_RestoreAll());
   Session().Settle();
   const std::vector<wxComposeView *> restored = NewSince(before);
   ASSERT_EQ(restored.size(), 1u) << Session().AllLogged();
   wxComposeView *cv = restored[0];
   EXPECT_EQ(cv->GetSubject(), "Autosaved");
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "ann@example.com");
   EXPECT_EQ(cv->GetRecipients(Recipient_Fcc), "Inbox");
   EXPECT_EQ(cv->GetEditorText(),
             "Old text.\nFrom the start, this line.\n>From quoted already.\n");
   // The restored text is stored nowhere but in the autosave file, so the composer has to count as
   // changed and ask before it closes.
   EXPECT_TRUE(cv->IsModified());
   EXPECT_TRUE(cv->GetDraft());
   EXPECT_TRUE(Session().Logged("1 previously interrupted composer window has been "
                                "restored"));

   // the file stays while the composer needs it, and goes with it
   EXPECT_TRUE(std::filesystem::exists(path));
   Session().UI().AnswerNo();
   cv->Close();
   // The file goes when the composer is really destroyed, which may be after Close() has returned.
   // A wait that runs out is reported by the check that follows.
   Session().WaitUntil([&] { return !std::filesystem::exists(path); });
   EXPECT_FALSE(std::filesystem::exists(path));
}

// A text file attached to an interrupted composer comes back attached, its
// lines as they were, and the text alone in the editor.
TEST_F(AutoSaveTest, AnAttachedTextFileComesBackAttached)
{
   const std::vector<wxComposeView *> before = wxComposeView::GetAll();
   const std::string file = "From the list\n>From quoted\nend\n";
   std::string saved;
   {
      wxComposeView *cv = WrittenComposer("Text.\n");
      ASSERT_TRUE(cv);
      // The attachment has "From " lines of its own, with and without '>', so the quoting has to
      // be undone in attached text as well as in the body.
      AttachData(cv, file, "text/plain", "notes.txt");
      ASSERT_TRUE(cv->AutoSave());
      saved = ReadWhole(cv->GetAutoSaveFileName().ToStdString());
      cv->Destroy();
      Session().Settle();
   }
   ASSERT_TRUE(fixture::WriteFileMode(AutoSaveDir() + "99999998-1", saved, 0600));

   EXPECT_TRUE(ComposeView_RestoreAll());
   Session().Settle();
   const std::vector<wxComposeView *> restored = NewSince(before);
   ASSERT_EQ(restored.size(), 1u) << Session().AllLogged();
   EXPECT_EQ(restored[0]->GetEditorText(), "Text.\n");
   // in the canonical form of MIME text
   EXPECT_EQ(DataParts(restored[0]), (std::vector<std::string>{
      "notes.txt: From the list\r\n>From quoted\r\nend\r\n" }));
   Session().UI().AnswerNo();
   restored[0]->Close();
   Session().Settle();
}

TEST_F(AutoSaveTest, AFileThatIsNoMailboxStaysAndTheOthersComeBack)
{
   const std::string good = AutoSavedContent("Good text.\n");
   ASSERT_FALSE(good.empty());

   const std::string dir = AutoSaveDir();
   ASSERT_TRUE(fixture::WriteFileMode(dir + "99999991-1", good, 0600));
   // It has no "From " line at its start, so it cannot be read as a mailbox. It carries the same
   // process id as its two good neighbours and differs only in the number.
   ASSERT_TRUE(fixture::WriteFileMode(dir + "99999991-2", "not a mailbox at all\n", 0600));
   ASSERT_TRUE(fixture::WriteFileMode(dir + "99999991-3", good, 0600));

   // the listing's order decides which file is the second one restored
   EXPECT_TRUE(ComposeView_RestoreAll());
   Session().Settle();
   EXPECT_EQ(wxComposeView::GetAll().size(), 2u) << Session().AllLogged();
   // A file that cannot be restored is kept and named in the log, so its content is not lost.
   EXPECT_TRUE(std::filesystem::exists(dir + "99999991-2"));
   EXPECT_TRUE(Session().Logged(wxString::Format(
      "Failed to resume composing the message from file '%s'", dir + "99999991-2")))
      << Session().AllLogged();
   EXPECT_TRUE(Session().Logged("2 previously interrupted composer windows have been "
                                "restored"));
   std::vector<wxString> folders;
   for ( wxComposeView *restored : wxComposeView::GetAll() )
      if ( restored->GetDraft() && restored->GetDraft()->GetFolder() )
         folders.push_back(restored->GetDraft()->GetFolder()->GetName());
   // Sorted because the order of the open composers is not what is tested. The names must be 1 and
   // 2: the file that failed uses up no number, wherever it came in the listing.
   std::sort(folders.begin(), folders.end());
   EXPECT_EQ(folders, (std::vector<wxString>{ "Interrupted message 1",
                                               "Interrupted message 2" }));
}

TEST_F(AutoSaveTest, FilesOfARunningProgramAreLeftAlone)
{
   const std::string good = AutoSavedContent("Live text.\n");
   ASSERT_FALSE(good.empty());

   // another instance, pid 4242424, holds its lock
   const std::string dir = AutoSaveDir();
   const std::string lock = dir + ".lock-4242424";
   const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
   ASSERT_NE(fd, -1);
   // A flock() lock belongs to the open file, not to the process, so a second open() of the same
   // path conflicts with it even from within this program. That lets the test play the other
   // instance by itself.
   ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
   ASSERT_TRUE(fixture::WriteFileMode(dir + "4242424-7", good, 0600));
   // and is writing its next state
   const std::string writing = dir + ".4242424-7.tmp";
   // Half of a good file under the temporary name, as it would look in the middle of a write.
   ASSERT_TRUE(fixture::WriteFileMode(writing, good.substr(0, good.size() / 2), 0600));

   EXPECT_TRUE(ComposeView_RestoreAll());
   Session().Settle();
   EXPECT_TRUE(wxComposeView::GetAll().empty());
   EXPECT_TRUE(std::filesystem::exists(dir + "4242424-7"));
   EXPECT_TRUE(std::filesystem::exists(writing));
   EXPECT_TRUE(std::filesystem::exists(lock));

   // once it is gone, they are its leftovers
   close(fd);
   // Closing the only descriptor released the lock but left the lock file in place, just as when a
   // program dies. Now the finished file is restored, and the lock file and the half-written one
   // are removed.
   EXPECT_TRUE(ComposeView_RestoreAll());
   Session().Settle();
   EXPECT_EQ(wxComposeView::GetAll().size(), 1u) << Session().AllLogged();
   EXPECT_FALSE(std::filesystem::exists(lock));
   EXPECT_FALSE(std::filesystem::exists(writing)) << "the half file of a crash stayed";
}

// Every byte value, NULs, CR LF and lines that read as separators, over more
// than one piece of the writing.
std::string BinaryAttachment()
{
   std::string bytes;
   for ( int round = 0; bytes.size() < 600000; round++ )
   {
      // Since 7 is odd, c * 7 takes each value modulo 256 exactly once as c runs from 0 to 255;
      // round shifts the start. In round 0 the bytes are 0, 7, 14 and so on, and c = 37 gives 259,
      // that is 3.
      for ( int c = 0; c < 256; c++ )
         bytes += char((c * 7 + round) & 0xff);
      // These 17 bytes make a round 273 long, so the loop stops after 2198 rounds with 600054
      // bytes. The last CR stands alone or forms a CR LF with the next round's first byte, as it
      // does before round 10.
      bytes += "\r\nFrom x\n>From y\r";
   }
   return bytes;
}

TEST_F(AutoSaveTest, AnAttachmentComesBackWholeFromTheAutosave)
{
   const std::string attached = Session().File("whole.bin");
   const std::string bytes = BinaryAttachment();
   ASSERT_TRUE(fixture::WriteFileMode(attached, bytes, 0600));

   std::string saved;
   {
      wxComposeView *cv = WrittenComposer("See the file.\nFrom me.\n");
      ASSERT_TRUE(cv);
      cv->InsertFile(wxString(attached), "application/octet-stream");
      ASSERT_TRUE(cv->AutoSave()) << Session().AllLogged();
      saved = ReadWhole(cv->GetAutoSaveFileName().ToStdString());
      cv->Destroy();
      Session().Settle();
   }
   ASSERT_TRUE(AutoSaveFiles().empty());
   ASSERT_TRUE(fixture::WriteFileMode(AutoSaveDir() + "99999997-1", saved, 0600));
   Global()->writeEntry("DraftsDelete", 0L);

   EXPECT_TRUE(ComposeView_RestoreAll());
   Session().Settle();
   ASSERT_EQ(wxComposeView::GetAll().size(), 1u) << Session().AllLogged();
   wxComposeView *cv = wxComposeView::GetAll()[0];
   EXPECT_EQ(cv->GetEditorText(), "See the file.\nFrom me.\n");

   MessageEditor *editor = cv->GetEditor();
   ASSERT_TRUE(editor);
   std::vector<std::string> data;
   for ( EditorContentPart *p = editor->GetFirstPart(); p; p = editor->GetNextPart() )
   {
      // The text of the message is a part too and is passed over. The size is given explicitly
      // because the data contains NUL bytes.
      if ( p->GetType() == EditorContentPart::Type_Data )
         data.emplace_back(static_cast<const char *>(p->GetData()), p->GetSize());
      // The editor hands out a counted reference with the part, which has to be given back in each
      // turn, also for parts not used.
      p->DecRef();
   }
   ASSERT_EQ(data.size(), 1u);
   // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not 600000 bytes of
   // binary data.
   EXPECT_TRUE(data[0] == bytes) << data[0].size() << " bytes instead of " << bytes.size();
}

TEST_F(AutoSaveTest, AFailedWriteKeepsTheLastGoodFile)
{
   const std::string attached = Session().File("large.bin");
   ASSERT_TRUE(fixture::WriteFileMode(attached, BinaryAttachment(), 0600));
   wxComposeView *cv = WrittenComposer("Kept text.\n");
   ASSERT_TRUE(cv);
   cv->InsertFile(wxString(attached), "application/octet-stream");
   ASSERT_TRUE(cv->AutoSave());
   const std::string path = cv->GetAutoSaveFileName().ToStdString();
   const std::string good = ReadWhole(path);

   Type(cv, "Typed after.\n");
   {
      // the disk fills up half-way through the file
      FileSizeLimit full(good.size() / 2);
      EXPECT_FALSE(cv->AutoSave());
   }
   // The write goes to a file aside that takes the place of the old one only when complete, so a
   // failure leaves the old bytes untouched.
   EXPECT_EQ(ReadWhole(path), good);
   for ( const auto& e : std::filesystem::directory_iterator(AutoSaveDir()) )
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
   ASSERT_TRUE(cv->GetStatusBar());
   EXPECT_EQ(cv->GetStatusBar()->GetStatusText(0),
             "Failed to automatically save the message.");

   // what was typed is still to be saved, and is at the next round
   EXPECT_TRUE(cv->AutoSave());
   EXPECT_NE(ReadWhole(path).find("Typed after."), std::string::npos);
}

TEST_F(AutoSaveTest, NoDirectoryIsNothingToRestore)
{
   // A precondition: with the directory already there, the test would not show that its absence
   // counts as success.
   ASSERT_FALSE(std::filesystem::exists(AutoSaveDir()));
   EXPECT_TRUE(ComposeView_RestoreAll());
   EXPECT_TRUE(wxComposeView::GetAll().empty());
}

} // anonymous namespace
