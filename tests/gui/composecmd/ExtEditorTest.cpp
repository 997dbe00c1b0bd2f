// The external editor, run as small shell scripts on a private temporary file
// in a temporary directory whose name holds a blank and a quote, and the text
// saved to and read from files.
#include "ComposeCmdTest.h"

#include <wx/utils.h>

#include <sys/stat.h>

using namespace zmtest;

namespace
{

// Fixture that watches the external editor through files: Script() writes a shell script that
// first logs how it was called into m_log and then runs the body given by the test, UseEditor()
// makes it the configured command, and Ended() waits until the composer no longer reports it as
// running. The log is read after that.
class ComposeExtEditor : public ComposeCmdSuite
{
protected:
   void SetUp() override
   {
      ComposeCmdSuite::SetUp();
      m_tmp = ms_session->File("tmp dir'q");
      std::filesystem::create_directories(m_tmp);
      m_log = ms_session->File("editor-log");
      // An earlier test may have filled the log; without this an old value could pass for the
      // output of a script that never started.
      std::filesystem::remove_all(m_log);
      std::filesystem::create_directories(m_log);
      wxGetEnv("TMPDIR", &m_oldTmp);
      wxSetEnv("TMPDIR", wxString::FromUTF8(m_tmp));
   }

   void TearDown() override
   {
      wxSetEnv("TMPDIR", m_oldTmp);
      ComposeCmdSuite::TearDown();
      Global()->DeleteEntry("ExternalEditor");
   }

   /// An editor script that logs its arguments, then runs the body on "$1".
   std::string Script(const std::string& name, const std::string& body)
   {
      const std::string path = ms_session->File(name);
      // The unnamed stream closes at the end of the statement, so the script is complete and no
      // longer open for writing when it is started; Linux refuses to execute a file that is still
      // open for writing. The log paths stand in single quotes, so m_log itself must hold none.
      // Without an exit in the body, the status of its last command is the exit code of the
      // editor.
      std::ofstream(path) << "#!/bin/sh\n"
                             "printf '%s' \"$#\" > '" << m_log << "/count'\n"
                             "printf '%s' \"$1\" > '" << m_log << "/arg'\n"
                             "stat -c %a \"$1\" > '" << m_log << "/mode'\n"
                          << body << "\n";
      chmod(path.c_str(), 0700);
      return path;
   }

   void UseEditor(const std::string& command)
   {
      Global()->writeEntry("ExternalEditor", wxString::FromUTF8(command));
   }

   std::string Logged(const char *what) const { return ReadFile(m_log + "/" + what); }

   /// Waits for the editor to end.
   bool Ended(wxComposeView *cv)
   {
      // False if the editor is still running when the wait is over. It is also true at once when
      // none was started, so a start through the event loop has to be waited for first.
      return Session().WaitUntil([cv] { return !cv->IsExtEditorRunning(); }, 20000);
   }

   std::string m_tmp, m_log;
   wxString m_oldTmp;
};

} // anonymous namespace

TEST_F(ComposeExtEditor, CtrlEHandsAPrivateFileAsOneArgumentAndReadsTheEditBack)
{
   UseEditor(Script("edit.sh", "printf 'edited text\\n' > \"$1\"\nexit 0"));
   wxComposeView *cv = WithText("first text\n");
   ASSERT_TRUE(cv);

   ASSERT_TRUE(PressKey(Session(), EditorText(cv), 'e', wxMOD_CONTROL));
   ASSERT_TRUE(Session().WaitUntil([cv] { return cv->WasExtEditorStarted(); }));
   ASSERT_TRUE(Ended(cv)) << Session().AllLogged();

   // no "%s": the file came last, as one argument
   EXPECT_EQ(Logged("count"), "1");
   const std::string arg = Logged("arg");
   // rfind() from position 0 can match nowhere but at the start, so this checks the prefix: the
   // file lies in the directory with the blank and the quote.
   EXPECT_EQ(arg.rfind(m_tmp + "/Zelmarin", 0), 0u) << arg;
   // The script took the mode before its body ran, so this is the permission the file had when it
   // was handed over: read and write for the owner alone.
   EXPECT_EQ(Logged("mode"), "600\n");
   // read back, the file went
   EXPECT_FALSE(std::filesystem::exists(arg));
   EXPECT_EQ(Text(cv), "edited text\n");
   EXPECT_EQ(StatusText(cv), "Inserted text from external editor.");
   EXPECT_TRUE(cv->IsModified());
   EXPECT_EQ(StatusText(cv, 1), "");
}

TEST_F(ComposeExtEditor, SameLengthEditCountsAsAChange)
{
   // Both words have three letters, so the file holds 8 bytes before and after; a comparison by
   // length would report it unchanged. The command marks the place of the file with %s here, and
   // the count of 1 below shows that it is not appended a second time.
   UseEditor(Script("fix.sh", "sed -i 's/teh/the/' \"$1\"") + " %s");
   wxComposeView *cv = WithText("teh end\n");
   ASSERT_TRUE(cv);
   ASSERT_FALSE(cv->IsModified());
   ASSERT_TRUE(cv->StartExternalEditor());
   ASSERT_TRUE(Ended(cv)) << Session().AllLogged();
   EXPECT_EQ(Logged("count"), "1");
   EXPECT_EQ(Text(cv), "the end\n");
   EXPECT_EQ(StatusText(cv), "Inserted text from external editor.");
   EXPECT_TRUE(cv->IsModified());
}

TEST_F(ComposeExtEditor, UntouchedFileLeavesTheComposerUnmodified)
{
   UseEditor(Script("keep.sh", "exit 0"));
   wxComposeView *cv = WithText("kept\n");
   ASSERT_TRUE(cv);
   ASSERT_TRUE(cv->StartExternalEditor());
   ASSERT_TRUE(Ended(cv));
   EXPECT_EQ(Text(cv), "kept\n");
   EXPECT_EQ(StatusText(cv), "External editor terminated, text unchanged.");
   EXPECT_FALSE(cv->IsModified());
}

TEST_F(ComposeExtEditor, FailedEditorLeavesTheTextInTheFile)
{
   // The script changes the file and then fails, which shows that the exit code decides: the edit
   // is not taken over, though there is one.
   UseEditor(Script("fail.sh", "printf 'the edit\\n' > \"$1\"\nexit 1"));
   wxComposeView *cv = WithText("before\n");
   ASSERT_TRUE(cv);
   ASSERT_TRUE(cv->StartExternalEditor());
   ASSERT_TRUE(Ended(cv));

   const std::string arg = Logged("arg");
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error,
                                  "External editor terminated with non null exit code 1."));
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, wxString::Format(
      "The text was left in the file '%s'.", wxString::FromUTF8(arg)))) << Session().AllLogged();
   EXPECT_EQ(ReadFile(arg), "the edit\n");
   EXPECT_EQ(Text(cv), "before\n");
   EXPECT_EQ(StatusText(cv, 1), "");
   EXPECT_TRUE(EditorText(cv)->IsEditable());
   // After a failure the composer leaves the file on disk, so the test has to remove it.
   std::filesystem::remove(arg);
}

TEST_F(ComposeExtEditor, WhileItRunsTheComposerIsFrozenAndASecondStartStartsNothing)
{
   const std::string flag = ms_session->File("editor-may-end");
   std::filesystem::remove(flag);
   // The script runs until the flag file appears, so the test decides when it ends. The limit of
   // 400 turns of 0.05 seconds, about 20 seconds, makes it end by itself if a failed assertion
   // leaves the test before the flag is written.
   UseEditor(Script("wait.sh", "n=0\nwhile [ ! -e '" + flag + "' ] && [ $n -lt 400 ]; do "
                               "sleep 0.05; n=$((n+1)); done\nexit 0"));
   wxComposeView *cv = WithText("text\n");
   ASSERT_TRUE(cv);
   ASSERT_TRUE(cv->StartExternalEditor());
   ASSERT_TRUE(cv->IsExtEditorRunning());
   const long pid = cv->GetExtEditorPid();
   EXPECT_GT(pid, 0);
   EXPECT_EQ(StatusText(cv), wxString::Format("Started external editor (PID %d)", int(pid)));
   EXPECT_TRUE(cv->GetTitle().EndsWith(" (frozen: external editor running)")) << cv->GetTitle();
   EXPECT_EQ(StatusText(cv, 1), "RO");
   EXPECT_FALSE(EditorText(cv)->IsEditable());
   Session().Screenshot("composecmd-frozen-by-external-editor", cv);

   // A second start returns true as well, so the result does not tell whether a process was
   // started; the logged error and the unchanged PID do.
   EXPECT_TRUE(cv->StartExternalEditor());
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, wxString::Format(
      "External editor is already running (PID %d)", int(pid))));
   EXPECT_EQ(cv->GetExtEditorPid(), pid);

   std::ofstream(flag) << "go";
   ASSERT_TRUE(Ended(cv));
   EXPECT_FALSE(cv->GetTitle().Contains("frozen")) << cv->GetTitle();
   EXPECT_EQ(StatusText(cv, 1), "");
   std::filesystem::remove(flag);
}

TEST_F(ComposeExtEditor, EmptyCommandAsksForOneThatIsStoredAndTried)
{
   UseEditor("");
   const std::string script = Script("set.sh", "printf 'set up\\n' > \"$1\"");
   wxComposeView *cv = WithText("x\n");
   ASSERT_TRUE(cv);

   // no to the question: nothing starts
   Session().UI().AnswerNo();
   EXPECT_FALSE(cv->StartExternalEditor());
   EXPECT_EQ(StatusText(cv), "External editor not configured.");
   EXPECT_TRUE(Asked("yesno", "Would you like to change the external editor setting now?"));
   EXPECT_EQ(CountCalls("input"), 0u);

   // Starts the record anew, so that below call 0 is the question and call 1 the box for the
   // command. The two answers are used in the order in which they are queued.
   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   Session().UI().AnswerText(wxString::FromUTF8(script) + " %s");
   EXPECT_TRUE(cv->StartExternalEditor());
   ASSERT_EQ(CountCalls("input"), 1u);
   EXPECT_EQ(Session().UI().Calls()[1].title, "Set up external editor");
   EXPECT_EQ(Global()->readEntry("ExternalEditor", wxString()),
             wxString::FromUTF8(script) + " %s");
   ASSERT_TRUE(Ended(cv));
   EXPECT_EQ(Text(cv), "set up\n");
}

TEST_F(ComposeExtEditor, SavedTextIsAppendedInUtf8WithLfLineEnds)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // paragraphs of one line each: nothing to wrap before saving
   cv->InsertText(wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f""e\n\nzwei\n"));
   cv->InsertFile(WriteFile("skip.txt", "not written\n"));
   const std::string out = ms_session->File("saved.txt");
   // Saving appends, so an old file would add its text to the result.
   std::filesystem::remove(out);

   for ( int n = 0; n < 2; n++ )
   {
      Session().UI().AnswerText(wxString::FromUTF8(out));
      EXPECT_TRUE(cv->OnMenuCommand(250));
   }
   // Two rounds, so the text is there twice. The literals are split before the e because a hex
   // escape takes in all hex digits that follow: \x9fe would be read as one character.
   EXPECT_EQ(ReadFile(out), "Gr\xc3\xbc\xc3\x9f""e\n\nzwei\nGr\xc3\xbc\xc3\x9f""e\n\nzwei\n");
   EXPECT_EQ(StatusText(cv), wxString::Format("Message text saved to file '%s'.",
                                          wxString::FromUTF8(out)));
   EXPECT_FALSE(cv->IsModified());
   ASSERT_FALSE(Session().UI().Calls().empty());
   EXPECT_EQ(Session().UI().Calls()[0].box, "MsgSaveText");

   // cancelled: nothing written
   EXPECT_TRUE(cv->OnMenuCommand(250));
   // The loop has used up its two answers; with none queued, the box counts as cancelled.
   EXPECT_EQ(StatusText(cv), "Cancelled");
}

TEST_F(ComposeExtEditor, InsertedTextFiles)
{
   wxComposeView *cv = WithText("start\n");
   ASSERT_TRUE(cv);

   // Ctrl-T asks for the file and appends its text
   const std::string chosen = WriteFile("chosen.txt", "chosen \xe0 la carte\n");
   {
      GtkDialogScript script(Session(), "Please choose a file to insert.",
                             [&](AppSession& s, void *dlg) {
                                TypePathAndReturn(s, dlg, wxString::FromUTF8(chosen), true);
                             });
      ASSERT_TRUE(PressKey(Session(), EditorText(cv), 't', wxMOD_CONTROL));
      ASSERT_TRUE(Session().WaitUntil([&] { return script.Ran(); }, 30000));
      ASSERT_TRUE(Session().WaitUntil([&] { return Text(cv).Contains("carte"); }, 30000))
         << Text(cv) << Session().AllLogged();
   }
   // The byte E0 followed by a blank is not valid UTF-8, so it is read as ISO-8859-1 and becomes
   // C3 A0.
   EXPECT_EQ(Text(cv), wxString::FromUTF8("start\nchosen \xc3\xa0 la carte\n"));
   EXPECT_EQ(StatusText(cv), wxString::Format("Inserted file '%s'.", wxString::FromUTF8(chosen)));
   // back to the start for the rest
   EditorText(cv)->SetValue("start\n");
   // Clears the modified flag, so that the check after the empty file speaks of that insertion
   // alone.
   cv->ResetDirty();

   // an empty file changes nothing
   EXPECT_TRUE(cv->InsertFileAsText(wxString::FromUTF8(WriteFile("empty", "")),
                                    MessageEditor::Insert_Append));
   EXPECT_EQ(Text(cv), "start\n");
   EXPECT_FALSE(cv->IsModified());

   // not UTF-8: read as ISO-8859-1, CR LF as LF
   EXPECT_TRUE(cv->InsertFileAsText(wxString::FromUTF8(WriteFile("latin1", "caf\xe9\r\nend\r\n")),
                                    MessageEditor::Insert_Append));
   EXPECT_EQ(Text(cv), wxString::FromUTF8("start\ncaf\xc3\xa9\nend\n"));

   EXPECT_FALSE(cv->InsertFileAsText(wxString::FromUTF8(ms_session->File("none")),
                                     MessageEditor::Insert_Append));
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, "Cannot insert text file into the message."));

   // replacing with an empty file empties the text
   EXPECT_TRUE(cv->InsertFileAsText(wxString::FromUTF8(WriteFile("empty", "")),
                                    MessageEditor::Insert_Replace));
   EXPECT_EQ(Text(cv), "");
}

TEST_F(ComposeExtEditor, AlwaysUseExtEditorStartsAtTheFirstFocusAndStopsAfterAFailure)
{
   Global()->writeEntry("AlwaysUseExtEditor", 1L);
   UseEditor(Script("auto.sh", "printf 'auto\\n' > \"$1\""));
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   ASSERT_TRUE(GiveFocus(Session(), EditorText(cv)));
   ASSERT_TRUE(Session().WaitUntil([cv] { return cv->WasExtEditorStarted(); }));
   ASSERT_TRUE(Ended(cv)) << Session().AllLogged();
   EXPECT_EQ(Text(cv), "auto\n");

   // a command that cannot start: no to changing it, and no more tries here
   UseEditor(ms_session->File("no such editor"));
   wxComposeView *failing = NewComposer();
   ASSERT_TRUE(failing);
   ASSERT_TRUE(GiveFocus(Session(), EditorText(failing)));
   // The flag is set for an attempt that fails too, so whether a process runs has to be checked
   // apart.
   ASSERT_TRUE(Session().WaitUntil([failing] { return failing->WasExtEditorStarted(); }));
   EXPECT_FALSE(failing->IsExtEditorRunning());
   EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, "Execution of '")) << Session().AllLogged();
   EXPECT_EQ(GetNumericOptionValue(failing->GetProfile(), ZOPT_AlwaysUseExtEditor), 0L);
   // nor in the next composer: the composer's own profile goes with its window,
   // so the choice is kept in the one it was made from
   EXPECT_EQ(GetNumericOptionValue(Global(), ZOPT_AlwaysUseExtEditor), 0L);
   Global()->DeleteEntry("AlwaysUseExtEditor");
}
