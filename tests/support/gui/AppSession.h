// The program's own application object started on the private display, and the
// means of driving it as a person would: input through the toolkit's simulator
// with the focus given explicitly (there is no window manager), widgets found by
// name, waiting by running the event loop until something holds, screenshots.
// How a test uses it:
//   zmtest::AppSession session;                  // a scratch HOME, config and user dir
//   session.Config().Inbox();                    // written by Start()
//   session.Config().SetGlobal("UseOutBox", 1L);
//   session.UI().AnswerYes();                    // questions asked through ZDialog_*
//   session.Dialogs().AnswerSystemBox(wxNO);     // system boxes, directory requests
//   session.Dialogs().LogBoxes();                // errors shown after a command
//   ASSERT_TRUE(session.Start());                // wxZApp::OnInit with --config,
//                                                // --userdir and --noremote
//   auto *list = zmtest::FindByName<wxListCtrl>("listCtrl");
//   zmtest::Click(session, list); zmtest::TypeText(session, text, "abc");
//   ASSERT_TRUE(session.WaitUntil([&] { return list->GetItemCount() == 3; }));
//   session.Screenshot("folder-view-three-rows", session.MainFrame());
//   EXPECT_EQ(session.Close(), 0);               // as the user closes the main frame
// Each session starts the program afresh, also several in one test program; a
// session ended early (a failed assertion) closes it by force.
#ifndef ZMTEST_APPSESSION_H
#define ZMTEST_APPSESSION_H

#include "ConfigFixture.h"
#include "TestSupport.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxFrame;
class wxTextCtrl;
class wxGUIEventLoop;
class wxLog;
class wxPoint;
class wxWindow;
class wxZApp;

namespace zmtest
{

class AppLog;

/// One question asked through a system message box (no ZUIServices behind it).
struct SystemBoxCall
{
   wxString text, title;
   long style = 0;
};

/// What the program asks through the windowed dialogs that the core cannot
/// script: system message boxes, the directory requester, the tip of the day.
/// Answers are consumed in order; an empty queue answers No or Cancel.
class ScriptedAppDialogs
{
public:
   ScriptedAppDialogs();
   ~ScriptedAppDialogs();

   /// The answer to the next system box: wxYES, wxNO, wxOK or wxCANCEL.
   void AnswerSystemBox(int answer) { m_boxAnswers.push_back(answer); }
   /// The directory the next directory question returns (empty: cancelled).
   void AnswerDirectory(const wxString& dir) { m_dirAnswers.push_back(dir); }

   const std::vector<SystemBoxCall>& SystemBoxes() const { return m_boxes; }
   /// The boxes that showed what went wrong during a command (errors and
   /// warnings of the log); they need no answer.
   const std::vector<SystemBoxCall>& LogBoxes() const { return m_logBoxes; }
   void ClearLogBoxes() { m_logBoxes.clear(); }
   const std::vector<wxString>& DirectoryPrompts() const { return m_dirPrompts; }
   int TipsShown() const { return m_tips; }

private:
   static int OnSystemBox(const wxString& text, const wxString& title, long style);
   static wxString OnDirRequester(const wxString& prompt, const wxString& def,
                                  wxWindow *parent, const wxString& configName);
   static void OnShowTip(wxWindow *parent);
   static void OnLogBox(const wxString& text, const wxString& title, long style);

   std::vector<int> m_boxAnswers;
   std::vector<wxString> m_dirAnswers;
   std::vector<SystemBoxCall> m_boxes;
   std::vector<SystemBoxCall> m_logBoxes;
   std::vector<wxString> m_dirPrompts;
   int m_tips = 0;
};

/// How a session starts the program.
struct AppOptions
{
   /// The configuration file; empty: "z.conf" in the session's directory.
   std::string config;
   /// The user directory; empty: "user" in the session's directory.
   std::string userDir;
   /// Further command-line arguments after --config, --userdir and --noremote.
   std::vector<std::string> args;
   /// Language for "--lang"; empty: none given.
   std::string lang;
   /// The HOME of the session; empty: "home" in the session's directory.
   std::string home;
   /// Whether it runs as the one instance that later starts hand over to
   /// (without "--noremote").
   bool remote = false;
   /// Whether it meets the first start with its installation wizard; else a
   /// configuration file that is missing is made with only the version stamp.
   bool firstStart = false;
};

/// The program started in this process with the options: the toolkit is
/// initialised, wxZApp created and its OnInit run. Destroying the session
/// closes the program (forcing the close if it was not closed before).
class AppSession
{
public:
   AppSession();
   ~AppSession();

   /// The directory of the session's files (config, user directory, home),
   /// removed with the session.
   const ScratchDir& Dir() const { return *m_dir; }
   std::string File(const std::string& name) const { return m_dir->File(name); }

   /// Starts the program; true when OnInit succeeded. Questions asked while it
   /// starts are answered from UI() and Dialogs(), which may be filled before.
   bool Start(const AppOptions& options = AppOptions());
   bool IsRunning() const { return m_running; }

   wxZApp& App() const;
   /// The main frame, null when there is none.
   wxFrame *MainFrame() const;

   /// The configuration file of the session ("z.conf" in its directory), which
   /// Start() writes when it was asked for and no other file is given.
   ConfigFixture& Config();

   ScriptedUI& UI() { return *m_ui; }
   ScriptedAppDialogs& Dialogs() { return *m_dialogs; }

   /// What the program logged since it started (traces for the masks given to
   /// TraceMask() included).
   bool Logged(const wxString& text) const;
   bool LoggedAt(int level, const wxString& text) const;
   wxString AllLogged() const;
   void TraceMask(const wxString& mask);

   /// Runs the event loop until the condition holds or the time is up; false on
   /// timeout. Fails the test when a critical section or busy cursor is held
   /// while waiting, as nothing queued would be delivered then, unless
   /// allowCritical is set.
   bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000,
                  bool allowCritical = false);
   /// Runs the event loop for the time given.
   void RunFor(int ms, bool allowCritical = false);
   /// Runs the loop until nothing is pending (idle handled at least once).
   void Settle(bool allowCritical = false);

   /// Closes the main frame as the user does (it may ask and be vetoed) and,
   /// when it went, ends the program as the toolkit does after its loop:
   /// OnExit, then the toolkit's clean-up. Returns the exit code, -1 when the
   /// frame stayed open or there was no running program.
   int Close();
   /// Ends the program whatever it asks: the frames are destroyed.
   int ForceClose();

   /// Saves a picture of the window (the whole screen when null) as
   /// build/test-output/<name>.png; the path, empty on failure.
   std::string Screenshot(const std::string& name, wxWindow *window = nullptr);

private:
   int Finish();

   std::unique_ptr<ScratchDir> m_dir;
   std::unique_ptr<ConfigFixture> m_config;
   std::unique_ptr<ScriptedUI> m_ui;
   std::unique_ptr<ScriptedAppDialogs> m_dialogs;
   std::unique_ptr<AppLog> m_log;
   wxGUIEventLoop *m_loop = nullptr;
   std::vector<std::string> m_argStrings;
   std::vector<char *> m_argv;
   int m_argc = 0;
   std::string m_oldHome;
   bool m_toolkit = false;
   bool m_running = false;
};

// ----------------------------------------------------------------------------
// windows
// ----------------------------------------------------------------------------

/// The first window of that name below the parent (all top-level windows when
/// null), depth first; null when none.
wxWindow *FindByName(const wxString& name, wxWindow *parent = nullptr);

template <class T>
T *FindByName(const wxString& name, wxWindow *parent = nullptr)
{
   return dynamic_cast<T *>(FindByName(name, parent));
}

/// The top-level window with that title, null when none is shown.
wxWindow *FindTopLevelByTitle(const wxString& title);

/// Controls a test puts into the main frame to give it input.
struct TestControls
{
   wxTextCtrl *text = nullptr;     // named "testText"
   wxButton *button = nullptr;     // named "testButton", labelled "&Press"
};

/// A text control above a button, filling the session's main frame.
TestControls AddTestControls(AppSession& session);

// ----------------------------------------------------------------------------
// input, as a person gives it
// ----------------------------------------------------------------------------

/// Raises the window's frame, gives it the X input focus and the window the
/// keyboard focus, and waits until the toolkit reports it; false when it did not.
bool GiveFocus(AppSession& session, wxWindow *window);

/// Moves the pointer to the window's point (its centre by default) and clicks
/// the left button; the loop runs until the click was seen.
bool Click(AppSession& session, wxWindow *window, bool allowCritical = false);
/// Types the text into the window, which gets the focus first.
bool TypeText(AppSession& session, wxWindow *window, const wxString& text,
              bool allowCritical = false);
/// Presses one key (a wxKeyCode or character) with the modifiers (wxMOD_*).
bool PressKey(AppSession& session, wxWindow *window, int key, int modifiers = 0,
              bool allowCritical = false);
/// Turns the mouse wheel away from the user by the steps (where the pointer is),
/// all of them queued for the program before it reads any, as when they come
/// faster than it paints; false without XTest.
bool WheelDown(int steps);
/// Presses the keys (wxKeyCodes of the cursor keys) one after the other, all of
/// them queued for the program before it reads any; false without XTest.
bool QueueKeys(const std::vector<int>& keys);

} // namespace zmtest

#endif // ZMTEST_APPSESSION_H
