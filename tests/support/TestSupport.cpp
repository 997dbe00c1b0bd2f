/*
 * Holds the tools the tests share: scratch directories, file helpers, recorders for assertions and
 * log messages, a user interface that answers from a script, an application object that only notes
 * its timers, and a runner for child processes that may be killed. FileSizeLimit, LogCapture and
 * ScriptedUI are guards: the constructor installs a replacement and keeps the old value, and the
 * destructor puts it back, so nested guards of one kind must end in reverse order. What the
 * recorders collect stays in lists that tests query afterwards.
 */
#include "TestSupport.h"

#include "Profile.h"
#include "ZAppBase.h"

#include <wx/confbase.h>
#include <wx/debug.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <fstream>
#include <sstream>
#include <csignal>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zmtest
{

// ----------------------------------------------------------------------------
// files
// ----------------------------------------------------------------------------

ScratchDir::ScratchDir(const std::string& tag)
{
   // An empty TMPDIR counts as unset; otherwise the directory would land in the root of the file
   // system.
   const char *tmp = getenv("TMPDIR");
   std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zm-" + tag + "-XXXXXX";
   // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer. If it
   // fails, m_path stays empty and the destructor does nothing.
   std::vector<char> buf(templ.begin(), templ.end());
   buf.push_back('\0');
   if ( mkdtemp(buf.data()) )
      m_path = buf.data();
}

ScratchDir::~ScratchDir()
{
   if ( m_path.empty() || getenv("ZM_KEEP_SCRATCH") )
      return;

   // FTW_DEPTH visits the contents before their directory, which remove needs because it deletes
   // only empty ones. FTW_PHYS keeps the walk from following symbolic links, so a link is removed
   // and its target is left alone.
   nftw(m_path.c_str(),
        [](const char *path, const struct stat *, int, struct FTW *) -> int
        {
           return ::remove(path);
        },
        16, FTW_DEPTH | FTW_PHYS);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
   // Without this a write past the limit would kill the process with SIGXFSZ; ignored, the write
   // fails with EFBIG and the code under test can handle it.
   m_oldHandler = signal(SIGXFSZ, SIG_IGN);
   rlimit lim;
   getrlimit(RLIMIT_FSIZE, &lim);
   m_oldCur = lim.rlim_cur;
   // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
   // in the destructor. The limit covers every file this process writes, not just the one under
   // test.
   lim.rlim_cur = bytes;
   setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
   rlimit lim;
   getrlimit(RLIMIT_FSIZE, &lim);
   // The limit is lifted before the signal handler returns, so no write in between can meet both
   // the low limit and the deadly signal.
   lim.rlim_cur = m_oldCur;
   setrlimit(RLIMIT_FSIZE, &lim);
   signal(SIGXFSZ, m_oldHandler);
}

std::string ReadFile(const std::string& path)
{
   // A file that cannot be opened gives an empty string, the same as an empty file. Binary mode
   // leaves line ends as they are.
   std::ifstream in(path, std::ios::binary);
   std::ostringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

bool WriteFile(const std::string& path, const std::string& data)
{
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out << data;
   return bool(out);
}

size_t Occurrences(const std::string& text, const std::string& needle)
{
   size_t n = 0;
   // The search moves on by one character, so overlapping matches count: "aa" occurs twice in
   // "aaa". An empty needle gives 0 instead of matching everywhere.
   for ( size_t at = text.find(needle); !needle.empty() && at != std::string::npos;
         at = text.find(needle, at + 1) )
      n++;
   return n;
}

size_t Occurrences(const std::function<std::string()>& read, const std::string& needle,
                   size_t expected, int timeoutMs)
{
   size_t n = Occurrences(read(), needle);
   // Reads again every 50 ms until enough matches are seen or the time is up, and returns the last
   // count either way, so the caller still has to compare it. A timeout of 100 gives at most three
   // reads. Time spent inside read is not counted.
   for ( int waited = 0; n < expected && waited < timeoutMs; waited += 50 )
   {
      usleep(50 * 1000);
      n = Occurrences(read(), needle);
   }
   return n;
}

// ----------------------------------------------------------------------------
// assertions
// ----------------------------------------------------------------------------

namespace
{

std::vector<AssertReport>& Asserts()
{
   // A static inside the function exists from its first use, so an assertion raised early in the
   // program still finds the list.
   static std::vector<AssertReport> s_asserts;
   return s_asserts;
}

void RecordAssert(const wxString& file, int line, const wxString& func,
                  const wxString& cond, const wxString& msg)
{
   // The values follow the order of the fields in AssertReport, with the line last, not the order
   // of the handler's parameters.
   Asserts().push_back({ std::string(file.utf8_str()), std::string(func.utf8_str()),
                         std::string(cond.utf8_str()), std::string(msg.utf8_str()), line });
}

} // anonymous namespace

void InstallAssertRecorder()
{
   wxSetAssertHandler(RecordAssert);
}

std::vector<AssertReport> TakeAsserts()
{
   // Swapping empties the shared list, so each call returns only the assertions raised since the
   // previous one.
   std::vector<AssertReport> reports;
   reports.swap(Asserts());
   return reports;
}

void ClearAsserts()
{
   Asserts().clear();
}

// ----------------------------------------------------------------------------
// LogCapture
// ----------------------------------------------------------------------------

LogCapture::LogCapture(const std::vector<wxString>& traceMasks)
   : m_masks(traceMasks)
{
   // Trace messages are logged only for enabled masks, and the level must let them through as
   // well, so both are set before the target is switched.
   for ( const auto& mask : m_masks )
      wxLog::AddTraceMask(mask);

   m_oldLevel = wxLog::GetLogLevel();
   wxLog::SetLogLevel(wxLOG_Max);
   m_old = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
   // The old target comes back first, so nothing more is recorded while the level and the masks
   // are being undone.
   wxLog::SetActiveTarget(m_old);
   wxLog::SetLogLevel(m_oldLevel);
   for ( const auto& mask : m_masks )
      wxLog::RemoveTraceMask(mask);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
   // Records the bare text with its level, without the time stamp a normal target adds, and passes
   // nothing on to the old target.
   m_records.push_back({ level, msg });
}

bool LogCapture::Contains(const wxString& text) const
{
   for ( const auto& r : m_records )
      if ( r.text.find(text) != wxString::npos )
         return true;
   return false;
}

bool LogCapture::ContainsAt(wxLogLevel level, const wxString& text) const
{
   // Both conditions must hold for the same record, and the level has to match exactly; a more
   // severe message with the same text does not count.
   for ( const auto& r : m_records )
      if ( r.level == level && r.text.find(text) != wxString::npos )
         return true;
   return false;
}

size_t LogCapture::SentCommands(const wxString& command) const
{
   size_t n = 0;
   for ( const auto& r : m_records )
   {
      // "Mail log: 00000005 UID COPY ..." is ours, "* ..." the server's
      const int at = r.text.Find("Mail log: ");
      if ( at == wxNOT_FOUND )
         continue;
      // The marker is 10 characters long. From "Mail log: 00000005 UID COPY 1:3 Trash" this leaves
      // the tag and the command, then AfterFirst drops the tag.
      const wxString line = r.text.Mid(at + 10);
      // Untagged data and continuation requests come from the server, so they are no commands.
      if ( line.StartsWith("*") || line.StartsWith("+") )
         continue;
      wxString rest = line.AfterFirst(' ');
      // A tagged answer such as "00000005 OK done" looks like a command until its second word is
      // seen.
      if ( rest.StartsWith("OK ") || rest.StartsWith("NO ") || rest.StartsWith("BAD ") )
         continue;
      // Removes the prefix when it is there, so "COPY" also counts "UID COPY". The space in the
      // test below keeps "COPY" from matching a longer word, and an empty command counts
      // everything sent.
      rest.StartsWith("UID ", &rest);
      if ( command.empty() || rest == command || rest.StartsWith(command + " ") )
         n++;
   }
   return n;
}

wxString LogCapture::All() const
{
   wxString all;
   for ( const auto& r : m_records )
      all << r.level << ": " << r.text << "\n";
   return all;
}

// ----------------------------------------------------------------------------
// ScriptedUI
// ----------------------------------------------------------------------------

ScriptedUI::ScriptedUI()
{
   m_old = ZUI_SetServices(this);
}

ScriptedUI::~ScriptedUI()
{
   ZUI_SetServices(m_old);
}

ScriptedUI::Answer ScriptedUI::Next()
{
   // When the script runs out the answer is -1, which the callers treat as cancel or no, so an
   // unexpected question does not block the test.
   if ( m_answers.empty() )
      return { -1, wxString(), wxString() };

   Answer a = m_answers.front();
   m_answers.pop_front();
   return a;
}

bool ScriptedUI::Message(const wxString& message, wxWindow *, const wxString& title,
                         const ZMsgBoxName& box, int flags)
{
   // The call is recorded before the answer is chosen, so a test also sees the boxes for which it
   // had no answer ready.
   m_calls.push_back({ "message", message, title, flags, box.GetName(), wxString(), wxString() });
   // an information box needs no scripted answer unless it has a Cancel button
   if ( !(flags & ZDlg_WithCancel) )
      return true;
   return Next().code != -1;
}

namespace
{

// The answer a persistent box was told to remember, stored where the real boxes
// keep it; 0 when it asks.
int RememberedAnswer(const ZMsgBoxName& box)
{
   // With false no configuration object is created on demand, so a test without one gets 0 and the
   // question is asked.
   wxConfigBase *config = wxConfigBase::Get(false);
   if ( !box.IsPersistent() || !config )
      return 0;
   const wxString root = zApp ? zApp->GetPersistentConfigRoot() : wxString("/Settings/");
   return int(config->ReadLong(root + "MessageBox/" + box.GetName(), 0L));
}

} // anonymous namespace

bool ScriptedUI::YesNo(const wxString& question, wxWindow *, const wxString& title,
                       int flags, const ZMsgBoxName& box, const wxString& folder)
{
   // a question switched off is not asked, as with the real boxes
   if ( const int remembered = RememberedAnswer(box) )
      return remembered == wxYES;
   // A remembered answer returns before this line, so it neither appears in m_calls nor uses up a
   // scripted answer.
   m_calls.push_back({ "yesno", question, title, flags, box.GetName(), folder, wxString() });
   return Next().code == 1;
}

int ScriptedUI::YesNoCancel(const wxString& question, wxWindow *, const wxString& title,
                            int flags, const ZMsgBoxName& box)
{
   m_calls.push_back({ "yesnocancel", question, title, flags, box.GetName(), wxString(), wxString() });
   // Passes the code on as it is, unlike YesNo, where anything but 1 means no. An empty script
   // therefore gives -1.
   return Next().code;
}

bool ScriptedUI::InputBox(wxString *result, const wxString& caption, const wxString& prompt,
                          wxWindow *, const wxString& key, const wxString& def,
                          bool password)
{
   // The call record is shared by all kinds of question: here the key takes the place of the box
   // name, and the default value goes last.
   m_calls.push_back({ password ? "password" : "input", prompt, caption, 0, key, wxString(),
                       def });
   Answer a = Next();
   if ( a.code != 1 )
      return false;
   *result = a.text;
   return true;
}

bool ScriptedUI::GetFolderPassword(const wxString& folder, wxString *login,
                                   wxString *password, wxWindow *)
{
   // The login is recorded before it is overwritten, so it shows what the caller suggested. On
   // refusal both outputs keep their values.
   m_calls.push_back({ "folderpassword", *login, wxString(), 0, wxString(), folder, wxString() });
   Answer a = Next();
   if ( a.code != 1 )
      return false;
   *login = a.text;
   *password = a.text2;
   return true;
}

wxString ScriptedUI::SaveFileRequester(const wxString& filename, wxWindow *,
                                       const wxString& confpath, const wxString& title)
{
   m_calls.push_back({ "save", filename, title, 0, confpath, wxString(), wxString() });
   Answer a = Next();
   return a.code == 1 ? a.text : wxString();
}

// ----------------------------------------------------------------------------
// TestApp
// ----------------------------------------------------------------------------

bool TestApp::StartTimer(int id)
{
   wxCHECK_MSG( id >= 0 && id < Timer_Max, false, "invalid global timer id" );
   // No real timer runs; only the flag and the count change. Starting a timer that is already on
   // counts again, so tests can see repeated starts.
   m_timers[id] = true;
   m_timerStarts[id]++;
   return true;
}

bool TestApp::StopTimer(int id)
{
   wxCHECK_MSG( id >= 0 && id < Timer_Max, false, "invalid global timer id" );
   // False tells that the timer was not running, so a second stop in a row reports false.
   if ( !m_timers[id] )
      return false;
   m_timers[id] = false;
   return true;
}

Profile *StartTestConfig(const wxString& file, std::unique_ptr<TestApp> *app)
{
   Profile *root = CreateGlobalConfig(file);
   // On failure the caller's app is left untouched. On success the returned root and the app go to
   // EndTestConfig together.
   if ( !root )
      return nullptr;
   app->reset(new TestApp);
   (*app)->SetProfile(root);
   return root;
}

void EndTestConfig(std::unique_ptr<TestApp> *app, Profile **root)
{
   // The order matters: the app lets go of the profile and is destroyed before the reference on
   // the root is released, and the global configuration goes last. Both pointers are null
   // afterwards.
   if ( *app )
      (*app)->SetProfile(nullptr);
   app->reset();
   SafeDecRef(*root);
   *root = nullptr;
   DestroyGlobalConfig();
}

std::string FlushedConfig(const std::string& file)
{
   // Changes may still be only in memory, so they are written out before the file is read.
   Profile::FlushAll();
   return ReadFile(file);
}

int RunKilledChild(const std::string& crashPoint, double killAfterMs, double *tookMs,
                   const std::function<int ()>& body)
{
   // The child gets a copy of any buffered output. Unless it is flushed before the fork, the same
   // text could come out twice.
   fflush(nullptr);
   const auto t0 = std::chrono::steady_clock::now();
   const pid_t pid = fork();
   if ( pid == 0 )
   {
      // Set in the child only, so the parent and later children do not inherit the crash point.
      if ( !crashPoint.empty() )
         setenv("ZM_CRASH_POINT", crashPoint.c_str(), 1);
      // _exit skips the exit handlers and static destructors copied from the parent, which would
      // otherwise clean up things the parent still uses.
      _exit(body());
   }
   if ( killAfterMs > 0 )
   {
      // 2.5 ms becomes 2500 microseconds. A child that has already ended stays a zombie until
      // waitpid, so its pid is not reused and its own exit status is kept.
      usleep(useconds_t(killAfterMs * 1000));
      kill(pid, SIGKILL);
   }
   int status = 0;
   waitpid(pid, &status, 0);
   if ( tookMs )
      *tookMs = std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now() - t0).count();
   // This is the raw wait status: a body that returned 3 has to be read with WEXITSTATUS, and a
   // killed child shows through WIFSIGNALED.
   return status;
}

} // namespace zmtest
