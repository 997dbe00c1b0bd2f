// Saving messages into folders and files, deleting them directly or by way of
// the trash, on real local mailboxes.
#include "MailOpsFixture.h"

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Changes the first occurrence only and returns the text as it was when there is none. It serves
// to put the expected '>' into a message before comparing it with the one read back.
std::string Replace(std::string s, const std::string& what, const std::string& with)
{
   const size_t at = s.find(what);
   if ( at != std::string::npos )
      s.replace(at, what.size(), with);
   return s;
}

// Looks at line starts only, so a quoted ">From " or a "From " within a line does not count. For
// "From a\n>From b\nFrom c" and the prefix "From " the result is 2: the last line is examined too,
// although no newline ends it. Empty text gives 0.
size_t CountLinesStartingWith(const std::string& text, const std::string& prefix)
{
   size_t n = 0;
   for ( size_t pos = 0; pos < text.size(); )
   {
      if ( text.compare(pos, prefix.size(), prefix) == 0 )
         n++;
      const size_t eol = text.find('\n', pos);
      if ( eol == std::string::npos )
         break;
      pos = eol + 1;
   }
   return n;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// saving to folders
// ----------------------------------------------------------------------------

TEST_F(MailOpsTest, SaveToFolderCopiesTheBytes)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());
   ASSERT_EQ(uids.size(), 3u);
   const std::vector<std::string> texts = Texts(box.Get());
   // Makes sure the source really has 8-bit bytes; otherwise the equal texts at the end would not
   // show that such bytes survive the copy.
   ASSERT_NE(texts[1].find("zw\xc3\xb6lf"), std::string::npos);

   // the target's update requests are held back until the copy ends
   SetOption("Copy", "FolderProgressThreshold", 1L);
   ScriptedProgress progress;
   LogCapture log({ "mfevent" });
   // Writing the steps into the same log as the folder events puts both in one sequence, from
   // which the loop below can tell what came first.
   progress.OnUpdate([](int value) { wxLogMessage("step %d", value); });
   EXPECT_TRUE(box->SaveMessages(&uids, "Copy"));
   bool copied = false;
   size_t updates = 0;
   // Each message takes two steps, so "step 6" is the last one for three messages. An update event
   // for the target recorded before it finds copied still false and fails the test.
   for ( const CapturedLog& r : log.Records() )
   {
      if ( r.text == "step 6" )
         copied = true;
      else if ( r.text.EndsWith("Sending FolderUpdate event for folder 'Copy'") )
      {
         EXPECT_TRUE(copied) << log.All();
         updates++;
      }
   }
   // These two checks keep the loop honest: without a sixth step or without any event it would
   // have passed without comparing anything.
   EXPECT_TRUE(copied);
   EXPECT_GE(updates, 1u) << log.All();

   // The target is closed and opened again, so the texts come from a new opening and not from the
   // one the copy used.
   Close("Copy");
   MailFolder_obj copy(Open("Copy"));
   ASSERT_TRUE(copy);
   EXPECT_EQ(Texts(copy.Get()), texts);
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(MailOpsTest, SaveIsRefusedBeforeAnythingIsOpened)
{
   WriteBox({ MSG_LUNCH });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());

   // Three different refusals: a folder of a type that takes no messages, an empty name, which
   // gets the same error as such a type, and a name for which no folder is configured.
   struct { const char *target, *error; } cases[] =
   {
      { "News", "Impossible to copy messages in the folder 'News'.\n"
                "You can't create messages in the folders of this type." },
      { "", "Impossible to copy messages in the folder ''.\n"
            "You can't create messages in the folders of this type." },
      { "Nowhere", "Impossible to save messages to not existing folder 'Nowhere'." },
   };
   for ( const auto& c : cases )
   {
      // A new capture for each case, so that an error logged for one target cannot satisfy the
      // check of the next.
      LogCapture log;
      EXPECT_FALSE(box->SaveMessages(&uids, c.target)) << c.target;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, c.error)) << c.target << ": " << log.All();
   }
   // no password asked, nothing shown
   EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(MailOpsTest, SaveNothingOpensNothing)
{
   WriteBox({ MSG_LUNCH });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray none;
   // An empty selection raises one assert but still counts as success, and the return comes before
   // the target is touched, which is why no file appears below.
   EXPECT_TRUE(box->SaveMessages(&none, "Copy"));
   EXPECT_EQ(TakeAsserts().size(), 1u);
   EXPECT_FALSE(wxFileExists(m_home + "/copy"));
}

TEST_F(MailOpsTest, AbortedSaveKeepsWhatWasCopied)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   // The threshold that matters when saving to a folder is the target's; saving to a file goes by
   // the source folder's, as FileProgressThreshold shows.
   SetOption("Copy", "FolderProgressThreshold", 1L);
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());

   ScriptedProgress progress;
   progress.AbortAt(4);   // after the second message
   // An aborted copy to a folder reports failure although two messages have arrived and stay
   // there. The same abort while saving to a file returns true, see
   // AbortedFileSaveKeepsWhatWasWritten.
   EXPECT_FALSE(box->SaveMessages(&uids, "Copy"));

   ASSERT_EQ(progress.Windows().size(), 1u);
   const auto& w = progress.Windows()[0];
   // The window is named after the target here, while a save to a file names the source folder.
   EXPECT_EQ(w.title, "Copy");
   EXPECT_EQ(w.message, "Saving 3 messages to the folder 'Copy'...");
   EXPECT_EQ(w.maximum, 6);
   EXPECT_EQ(w.style, ZProgress_CanAbort | ZProgress_AppModal);
   // Nothing is reported after the update that answered "aborted": the values are 1 to 4 out of 6,
   // two for each of the two copied messages.
   ASSERT_EQ(w.updates.size(), 4u);
   for ( int i = 0; i < 4; i++ )
      EXPECT_EQ(w.updates[i].value, i + 1);
   EXPECT_TRUE(w.closed);

   Close("Copy");
   MailFolder_obj copy(Open("Copy"));
   ASSERT_TRUE(copy);
   EXPECT_EQ(copy->GetMessageCount(), 2u);
}

// ----------------------------------------------------------------------------
// saving to files
// ----------------------------------------------------------------------------

TEST_F(MailOpsTest, SavedFileIsAMailboxOfTheSameMessages)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());
   const std::vector<std::string> texts = Texts(box.Get());
   // c-client hands out CR LF line ends
   ASSERT_NE(texts[1].find("\r\nFrom x\r\n"), std::string::npos) << texts[1];

   const std::string path = m_home + "/saved";
   // The path is already taken, so the save has to replace the old content; text left over from it
   // is looked for below.
   ASSERT_TRUE(WriteFile(path, "an older file that is replaced\n"));
   chmod(path.c_str(), 0600);
   EXPECT_TRUE(box->SaveMessagesToFile(&uids, path));

   const std::string file = ReadFile(path);
   EXPECT_EQ(file.compare(0, 5, "From "), 0) << file;
   // Three also proves the quoting: the second message has a body line "From x", which would make
   // this four if it had been written as it is.
   EXPECT_EQ(CountLinesStartingWith(file, "From "), 3u) << file;
   EXPECT_EQ(file.find("an older file"), std::string::npos);

   MailFolder_obj saved(Open("Saved"));
   ASSERT_TRUE(saved);
   const std::vector<std::string> back = Texts(saved.Get());
   ASSERT_EQ(back.size(), 3u);
   EXPECT_EQ(back[0], texts[0]);
   // c-client's unix driver keeps the quote of a line that read as a separator
   EXPECT_EQ(back[1], Replace(texts[1], "\r\nFrom x\r\n", "\r\n>From x\r\n"));
   EXPECT_EQ(back[2], texts[2]);
}

TEST_F(MailOpsTest, SavedFileIsForItsOwnerOnly)
{
   WriteBox({ MSG_LUNCH });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());

   const std::string path = m_home + "/saved";
   // With a mask of 0 the system takes no permission bits away, so the mode found below is the one
   // the save itself asked for. Under a strict mask the check could pass by luck.
   const mode_t old = umask(0);
   const bool ok = box->SaveMessagesToFile(&uids, path);
   // Put back before the ASSERT, because a failing ASSERT leaves the test at once and the rest of
   // the process would go on with a mask of 0.
   umask(old);
   ASSERT_TRUE(ok);
   struct stat st;
   ASSERT_EQ(stat(path.c_str(), &st), 0);
   // The mask drops the file type bits that st_mode also carries.
   EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(MailOpsTest, SeparatorLinesInTheTextDoNotSplitTheSavedMessage)
{
   // an mbx folder holds any line as it is; the saved unix file must quote it
   MailFolder_obj mbx(Open("Mbx"));
   ASSERT_TRUE(mbx);
   // The body has a complete separator with address and date, followed by a header line, so a unix
   // mailbox reader would start a second message there if the line were not quoted.
   const std::string text =
      "From: ann@example.org\r\nSubject: forged\r\n\r\n"
      "before\r\nFrom evil@example.org Thu Jan  1 10:00:00 2004\r\n"
      "Subject: not a message\r\n\r\nafter\r\n";
   // Latin-1 turns each byte into one character, and the explicit size makes the string
   // independent of a terminating NUL.
   ASSERT_TRUE(mbx->AppendMessage(wxString(text.data(), wxConvISO8859_1, text.size())));
   Close("Mbx");
   MailFolder_obj again(Open("Mbx"));
   ASSERT_TRUE(again);
   // A precondition of the test: only if the source counts as one message does the count of the
   // saved file say something about the quoting.
   ASSERT_EQ(again->GetMessageCount(), 1u);
   const UIdArray uids = Uids(again.Get());

   EXPECT_TRUE(again->SaveMessagesToFile(&uids, m_home + "/saved"));
   MailFolder_obj saved(Open("Saved"));
   ASSERT_TRUE(saved);
   // Would be 2 if the separator line in the body had gone out unquoted.
   EXPECT_EQ(saved->GetMessageCount(), 1u);
   const std::vector<std::string> back = Texts(saved.Get());
   ASSERT_EQ(back.size(), 1u);
   EXPECT_NE(back[0].find("before\r\n>From evil@example.org Thu Jan  1 10:00:00 2004\r\n"
                          "Subject: not a message\r\n\r\nafter"), std::string::npos)
      << back[0];
}

TEST_F(MailOpsTest, FileRequester)
{
   WriteBox({ MSG_LUNCH });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());
   const std::string path = m_home + "/saved";

   // cancelled: nothing to do, and that is no failure
   EXPECT_TRUE(box->SaveMessagesToFile(&uids, wxString()));
   // An empty path makes the save ask for a file. No answer was prepared, which the caller sees as
   // a cancelled dialog: it returns true and writes nothing.
   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_EQ(m_ui.Calls()[0].kind, "save");
   EXPECT_EQ(m_ui.Calls()[0].title, "Choose file to save message to");
   EXPECT_EQ(m_ui.Calls()[0].box, "MsgSave");
   EXPECT_FALSE(wxFileExists(path));

   // Prepares the answer to the next request, so the same call with an empty path now writes to
   // this file.
   m_ui.AnswerText(path);
   EXPECT_TRUE(box->SaveMessagesToFile(&uids, wxString()));
   EXPECT_EQ(CountLinesStartingWith(ReadFile(path), "From "), 1u);
}

TEST_F(MailOpsTest, FileThatCannotBeCreated)
{
   WriteBox({ MSG_LUNCH });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());

   LogCapture log;
   // The parent directories are missing and the save does not make them, so creating the file
   // fails whatever rights the user has.
   EXPECT_FALSE(box->SaveMessagesToFile(&uids, m_home + "/no/such/dir/file"));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Could not truncate the existing file.")) << log.All();
}

TEST_F(MailOpsTest, FileProgressThreshold)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   const std::string path = m_home + "/saved";

   // The window appears when there are more messages than the threshold: 3 > 2 shows it, 3 > 3
   // does not. Zero and negative values turn it off. Searching differs at zero, where the window
   // is shown, see ProgressAboveTheThreshold.
   struct { long threshold; bool shown; } cases[] =
   {
      { 2, true }, { 3, false }, { 0, false }, { -1, false },
   };
   for ( const auto& c : cases )
   {
      SetOption("Box", "FolderProgressThreshold", c.threshold);
      MailFolder_obj box(Open("Box"));
      ASSERT_TRUE(box);
      const UIdArray uids = Uids(box.Get());

      ScriptedProgress progress;
      EXPECT_TRUE(box->SaveMessagesToFile(&uids, path));
      ASSERT_EQ(progress.Windows().size(), c.shown ? 1u : 0u) << c.threshold;
      if ( c.shown )
      {
         const auto& w = progress.Windows()[0];
         EXPECT_EQ(w.title, "Box");
         EXPECT_EQ(w.message, "Saving 3 messages to the file '" + path + "'...");
         EXPECT_EQ(w.maximum, 6);
         // Two updates for each of the three messages, the last of them reaching the maximum.
         ASSERT_EQ(w.updates.size(), 6u);
         EXPECT_EQ(w.updates[5].value, 6);
         EXPECT_TRUE(w.closed);
      }
   }
}

TEST_F(MailOpsTest, AbortedFileSaveKeepsWhatWasWritten)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   SetOption("Box", "FolderProgressThreshold", 1L);
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());
   const std::string path = m_home + "/saved";

   ScriptedProgress progress;
   progress.AbortAt(3);   // before the second message
   // Step 3 is the first of the second message, so only the first message is in the file. Unlike a
   // copy to a folder, the aborted save still returns true.
   EXPECT_TRUE(box->SaveMessagesToFile(&uids, path));
   EXPECT_EQ(CountLinesStartingWith(ReadFile(path), "From "), 1u);
}

// ----------------------------------------------------------------------------
// deleting and the trash
// ----------------------------------------------------------------------------

TEST_F(MailOpsTest, DeletingNeverExpungesMessagesNotNamed)
{
   // Both ways must keep the same promise, the direct one with an explicit expunge and the one
   // through the trash with the removal that follows the copy.
   for ( bool trash : { false, true } )
   {
      SCOPED_TRACE(trash ? "through the trash" : "directly");
      WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
      // Starts each round without a trash file, so the count of 2 below is exact. The result is
      // ignored because there may be no such file.
      unlink((m_home + "/trash").c_str());
      MailFolder_obj box(Open("Box"));
      ASSERT_TRUE(box);
      const UIdArray uids = Uids(box.Get());
      ASSERT_EQ(uids.size(), 3u);

      // the user marked the first one, and expunging is not what they asked
      ASSERT_TRUE(box->DeleteMessage(uids[0]));
      // Leaves out the first message, which already carries the deleted mark. An ordinary expunge
      // removes everything marked and would take it along.
      const UIdArray named = { uids[1], uids[2] };
      if ( trash )
         EXPECT_TRUE(box->DeleteOrTrashMessages(&named));
      else
         EXPECT_TRUE(box->DeleteMessages(&named, MailFolder::DELETE_EXPUNGE));

      // The two named messages are gone, while the first is still there and still marked: its mark
      // must not be lost in keeping it from the expunge.
      EXPECT_EQ(box->GetMessageCount(), 1u);
      EXPECT_EQ(Uids(box.Get()), UIdArray{ uids[0] });
      EXPECT_TRUE(Status(box.Get(), uids[0]) & MailFolder::MSG_STAT_DELETED);
      // The test gives up its reference before closing, so that the next opening shows what the
      // mailbox really contains.
      box.Attach(nullptr);
      Close("Box");

      MailFolder_obj reread(Open("Box"));
      ASSERT_TRUE(reread);
      EXPECT_EQ(reread->GetMessageCount(), 1u);
      reread.Attach(nullptr);
      Close("Box");

      if ( trash )
      {
         Close("Trash");
         MailFolder_obj t(Open("Trash"));
         ASSERT_TRUE(t);
         ASSERT_EQ(t->GetMessageCount(), 2u);
         // The copies arrive in the order in which they were named, the reply before the minutes.
         const std::vector<std::string> moved = Texts(t.Get());
         EXPECT_NE(moved[0].find("Subject: Re: Lunch plans"), std::string::npos);
         EXPECT_NE(moved[1].find("Subject: Minutes"), std::string::npos);
         t.Attach(nullptr);
         Close("Trash");
      }
   }
}

TEST_F(MailOpsTest, TrashSettings)
{
   struct Case
   {
      const char *name;
      const char *folder;       // where the messages are deleted
      long useTrash;
      const char *trashFolder;
      int flags;
      bool ok;
      size_t left;              // messages in the folder afterwards
      // Looked at only when both messages are left; with one left, the named message no longer
      // exists.
      bool marked;              // the named message is marked deleted
      // Not compared when the deletion takes place in the trash itself.
      size_t inTrash;           // messages the trash holds afterwards
      // With nullptr the case demands that no error is logged at all.
      const char *error;
   };
   // The folder starts with two messages and one is named. A working trash takes a copy and the
   // original goes, so one is left. Without a trash, or inside it, the message is only marked and
   // both stay. DELETE_NO_TRASH removes it at once without a copy. If the copy fails, the call
   // returns false and the message is neither removed nor marked.
   const Case cases[] =
   {
      { "trash in use", "Box", 1, "Trash", 0, true, 1, false, 1, nullptr },
      { "no trash", "Box", 0, "Trash", 0, true, 2, true, 0, nullptr },
      { "in the trash itself", "Trash", 1, "Trash", 0, true, 2, true, 2, nullptr },
      { "permanently", "Box", 1, "Trash", MailFolder::DELETE_NO_TRASH, true, 1, false, 0,
        nullptr },
      { "empty trash name", "Box", 1, "", 0, false, 2, false, 0,
        "Impossible to copy messages in the folder ''.\n"
        "You can't create messages in the folders of this type." },
      { "trash not configured", "Box", 1, "Nowhere", 0, false, 2, false, 0,
        "Impossible to save messages to not existing folder 'Nowhere'." },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.name);
      const bool inTrash = std::string(c.folder) == "Trash";
      WriteBox({ MSG_LUNCH, MSG_OTHER }, inTrash ? "trash" : "box");
      // The trash file must be absent at the start, because the cases that expect nothing in it
      // check that it was not even created.
      if ( !inTrash )
         unlink((m_home + "/trash").c_str());
      // Both settings belong to the folder in which the deletion happens, not to the trash.
      SetOption(c.folder, "UseTrash", c.useTrash);
      SetOption(c.folder, "TrashFolder", wxString(c.trashFolder));

      {
         MailFolder_obj mf(Open(c.folder));
         ASSERT_TRUE(mf);
         const UIdArray uids = Uids(mf.Get());
         const UIdArray named = { uids[0] };

         LogCapture log;
         EXPECT_EQ(mf->DeleteOrTrashMessages(&named, c.flags), c.ok);
         if ( c.error )
         {
            EXPECT_TRUE(log.ContainsAt(wxLOG_Error, c.error)) << log.All();
         }
         else
         {
            EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();
         }

         EXPECT_EQ(mf->GetMessageCount(), c.left);
         if ( c.left == 2 )
         {
            EXPECT_EQ((Status(mf.Get(), uids[0]) & MailFolder::MSG_STAT_DELETED) != 0,
                      c.marked);
            // a copy that failed leaves the message as unread as it was
            EXPECT_FALSE(Status(mf.Get(), uids[0]) & MailFolder::MSG_STAT_SEEN);
         }
      }
      // The block above has already released the folder, so no reference of the test is left when
      // it is closed.
      Close(c.folder);

      if ( !inTrash )
      {
         Close("Trash");
         if ( c.inTrash )
         {
            MailFolder_obj t(Open("Trash"));
            ASSERT_TRUE(t);
            EXPECT_EQ(t->GetMessageCount(), c.inTrash);
            // what was thrown away is no new mail
            for ( UIdType uid : Uids(t.Get()) )
               EXPECT_TRUE(Status(t.Get(), uid) & MailFolder::MSG_STAT_SEEN);
            EXPECT_EQ(t->CountNewMessages(), 0u);
         }
         else
         {
            EXPECT_FALSE(wxFileExists(m_home + "/trash"));
         }
         Close("Trash");
      }
   }
}

TEST_F(MailOpsTest, UnDeleteTriesEveryMessage)
{
   WriteBox({ MSG_LUNCH, MSG_REPLY, MSG_OTHER });
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());
   // Without DELETE_EXPUNGE this only sets the mark, so there is something left to undelete.
   ASSERT_TRUE(box->DeleteMessages(&uids));
   for ( UIdType uid : uids )
      ASSERT_TRUE(Status(box.Get(), uid) & MailFolder::MSG_STAT_DELETED);

   // Naming the first and the last shows that the work goes on after the first message; the middle
   // one must keep its mark because it was not named.
   const UIdArray some = { uids[0], uids[2] };
   EXPECT_TRUE(box->UnDeleteMessages(&some));
   EXPECT_FALSE(Status(box.Get(), uids[0]) & MailFolder::MSG_STAT_DELETED);
   EXPECT_TRUE(Status(box.Get(), uids[1]) & MailFolder::MSG_STAT_DELETED);
   EXPECT_FALSE(Status(box.Get(), uids[2]) & MailFolder::MSG_STAT_DELETED);
   // marking only: nothing went
   EXPECT_EQ(box->GetMessageCount(), 3u);
}

// A message that cannot be read is not saved, so the copy reports failure and a
// move through the trash deletes nothing.
TEST_F(MailOpsTest, UnreadableMessageFailsTheCopyAndKeepsTheSource)
{
   WriteBox({ MSG_LUNCH, MSG_OTHER });
   SetOption("Box", "UseTrash", 1L);
   MailFolder_obj box(Open("Box"));
   ASSERT_TRUE(box);
   const UIdArray uids = Uids(box.Get());
   // The second UID belongs to no message. The readable one stands before it, so a success at the
   // start must not hide the later failure from the result.
   const UIdArray named = { uids[0], uids[1] + 1000 };

   EXPECT_FALSE(box->SaveMessages(&named, "Copy"));
   EXPECT_FALSE(box->SaveMessagesToFile(&named, m_home + "/saved"));
   // This way deletes only after a complete copy. The copy fails on the second UID, so even the
   // first message, which can be read, is neither removed nor marked.
   EXPECT_FALSE(box->DeleteOrTrashMessages(&named));
   EXPECT_EQ(box->GetMessageCount(), 2u);
   EXPECT_EQ(Status(box.Get(), uids[0]) & MailFolder::MSG_STAT_DELETED, 0);
   ClearAsserts();
}
