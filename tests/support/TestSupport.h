// Shared helpers of the test programs.
#ifndef ZMTEST_TESTSUPPORT_H
#define ZMTEST_TESTSUPPORT_H

#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/log.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

/// A directory made under $TMPDIR (or /tmp) and removed with everything in it.
class ScratchDir
{
public:
   explicit ScratchDir(const std::string& tag = "scratch");
   ~ScratchDir();

   const std::string& Path() const { return m_path; }
   std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
   std::string m_path;
};

/// Makes every write beyond the limit fail as on a full disk, for its lifetime.
class FileSizeLimit
{
public:
   explicit FileSizeLimit(unsigned long bytes);
   ~FileSizeLimit();

private:
   unsigned long m_oldCur;
   void (*m_oldHandler)(int);
};

/// Reads or writes a whole file as bytes.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& data);

/// How often the needle occurs in the text (a server's log, say), overlaps counted.
size_t Occurrences(const std::string& text, const std::string& needle);
/// How often it occurs in the text the function reads, read again for up to
/// timeoutMs until it occurs at least 'expected' times (a server writes its
/// log a little after it answered).
size_t Occurrences(const std::function<std::string()>& read, const std::string& needle,
                   size_t expected, int timeoutMs = 3000);

// ----------------------------------------------------------------------------
// assertion reports
// ----------------------------------------------------------------------------

struct AssertReport
{
   std::string file, func, cond, msg;
   int line;
};

/// Replaces the toolkit's assertion handler with one that records each report.
void InstallAssertRecorder();
/// The reports since the last call, which clears them.
std::vector<AssertReport> TakeAsserts();
/// Clears the recorded reports.
void ClearAsserts();

// ----------------------------------------------------------------------------
// log capture
// ----------------------------------------------------------------------------

struct CapturedLog
{
   wxLogLevel level;
   wxString text;
};

/// Collects what is logged for its lifetime (traces included for the masks given).
class LogCapture : public wxLog
{
public:
   explicit LogCapture(const std::vector<wxString>& traceMasks = {});
   ~LogCapture() override;

   const std::vector<CapturedLog>& Records() const { return m_records; }
   bool Contains(const wxString& text) const;
   bool ContainsAt(wxLogLevel level, const wxString& text) const;
   /// All records joined, one per line.
   wxString All() const;
   /// The commands a protocol log ("MailDebug") shows sent, "UID STORE"
   /// counted as "STORE"; every command when the name is empty.
   size_t SentCommands(const wxString& command) const;
   void Clear() { m_records.clear(); }

protected:
   void DoLogRecord(wxLogLevel level, const wxString& msg,
                    const wxLogRecordInfo& info) override;

private:
   std::vector<CapturedLog> m_records;
   std::vector<wxString> m_masks;
   wxLog *m_old;
   wxLogLevel m_oldLevel;
};

// ----------------------------------------------------------------------------
// scripted dialogs
// ----------------------------------------------------------------------------

/// One question the system asked.
struct UICall
{
   std::string kind;       // "message", "yesno", "yesnocancel", "input", "password", "save"
   wxString text, title;
   int flags = 0;
   wxString box, folder;
   wxString def;           // the text an input box proposes
};

/// The dialogs, answered from a queue; every question is recorded. An empty queue
/// answers No / Cancel and records the question all the same.
class ScriptedUI : public ZUIServices
{
public:
   ScriptedUI();
   ~ScriptedUI() override;

   // answers, consumed in order
   void AnswerYes() { m_answers.push_back({1, wxString(), wxString()}); }
   void AnswerNo() { m_answers.push_back({0, wxString(), wxString()}); }
   void AnswerCancel() { m_answers.push_back({-1, wxString(), wxString()}); }
   void AnswerText(const wxString& text) { m_answers.push_back({1, text, wxString()}); }
   void AnswerLogin(const wxString& login, const wxString& password)
      { m_answers.push_back({1, login, password}); }

   const std::vector<UICall>& Calls() const { return m_calls; }
   void ClearCalls() { m_calls.clear(); }
   size_t PendingAnswers() const { return m_answers.size(); }

   int BusyDepth() const { return m_busy; }
   int SplashCloses() const { return m_splashCloses; }

   bool Message(const wxString& message, wxWindow *parent, const wxString& title,
                const ZMsgBoxName& box, int flags) override;
   bool YesNo(const wxString& question, wxWindow *parent, const wxString& title,
              int flags, const ZMsgBoxName& box, const wxString& folder) override;
   int YesNoCancel(const wxString& question, wxWindow *parent, const wxString& title,
                   int flags, const ZMsgBoxName& box) override;
   bool InputBox(wxString *result, const wxString& caption, const wxString& prompt,
                 wxWindow *parent, const wxString& key, const wxString& def,
                 bool password) override;
   bool GetFolderPassword(const wxString& folder, wxString *login, wxString *password,
                          wxWindow *parent) override;
   wxString SaveFileRequester(const wxString& filename, wxWindow *parent,
                              const wxString& confpath, const wxString& title) override;
   void BeginBusyCursor() override { m_busy++; }
   void EndBusyCursor() override { m_busy--; }
   void CloseSplash() override { m_splashCloses++; }

private:
   struct Answer
   {
      int code;
      wxString text, text2;
   };

   Answer Next();

   std::deque<Answer> m_answers;
   std::vector<UICall> m_calls;
   ZUIServices *m_old;
   int m_busy = 0;
   int m_splashCloses = 0;
};

// ----------------------------------------------------------------------------
// the application object
// ----------------------------------------------------------------------------

/// A ZAppBase with the GUI operations recorded instead of shown.
class TestApp : public ZAppBase
{
public:
   TestApp() { }

   wxFrame *CreateTopLevelFrame() override { return nullptr; }
   void Help(int, wxWindow *) override { }
   wxIconManager *GetIconManager() const override { return nullptr; }
   bool AllowBgProcessing() const override { return m_critical == 0; }
   void EnterCritical() override { m_critical++; }
   void LeaveCritical() override { m_critical--; }
   bool IsAnotherRunning() const override { return false; }
   bool CallAnother() override { return false; }
   bool SetupRemoteCallServer() override { return true; }
   bool IsOnline() const override { return m_online; }
   void GoOnline() const override { m_online = true; }
   void GoOffline() const override { m_online = false; }
   void SetupOnlineManager() override { }
   wxPrintData *GetPrintData() override { return nullptr; }
   void SetPrintData(const wxPrintData&) override { }
   wxPageSetupDialogData *GetPageSetupData() override { return nullptr; }
   void SetPageSetupData(const wxPageSetupDialogData&) override { }
   bool StartTimer(int id) override;
   bool StopTimer(int id) override;
   bool IsLogShown() const override { return false; }
   void ShowLog(bool) override { }
   void SetLogFile(const wxString&) override { }
   void Lock(int) override { m_locks++; }
   void Unlock(int, bool) override { }
   void UpdateOutboxStatus(MailFolder *) const override { }
   void OnFatalError(const wxString& message) override { m_fatal.push_back(message); }
   void LoadModules() override { }
   void InitModules() override { }
   void UnloadModules() override { }
   void RecreateStatusBar() override { m_statusBarRecreated++; }

   // what the tests look at
   bool TimerRunning(int id) const { return id >= 0 && id < Timer_Max && m_timers[id]; }
   int TimerStarts(int id) const { return m_timerStarts[id]; }
   int StatusPane(int n) const { return m_statusPanes[n]; }
   void SetProfile(Profile *profile) { m_profile = profile; }
   void SetAutoAway(bool on) { m_autoAwayOn = on; }

   mutable bool m_online = true;
   int m_critical = 0;
   int m_locks = 0;
   int m_statusBarRecreated = 0;
   std::vector<wxString> m_fatal;

private:
   bool m_timers[Timer_Max] = { false, false, false };
   int m_timerStarts[Timer_Max] = { 0, 0, 0 };
};

/// Makes the configuration in the file the global one, with a new TestApp over
/// it; the root, or null (and no application) when it cannot be made.
Profile *StartTestConfig(const wxString& file, std::unique_ptr<TestApp> *app);

/// Undoes StartTestConfig: the application lets go of the root and goes, then
/// the global configuration. Whatever must still read it goes first.
void EndTestConfig(std::unique_ptr<TestApp> *app, Profile **root);

/// The configuration file as it stands once every profile is written out.
std::string FlushedConfig(const std::string& file);

/// Runs the body in a forked child, as a start of the program that a power cut
/// may end: with a crash point the child kills itself there (ZM_CRASH_POINT),
/// with a delay the parent kills it then (0: never). The body's answer is the
/// child's exit code. Returns how the child ended (waitpid's status) and, when
/// asked, how long it ran.
int RunKilledChild(const std::string& crashPoint, double killAfterMs, double *tookMs,
                   const std::function<int ()>& body);

} // namespace zmtest

#endif // ZMTEST_TESTSUPPORT_H
