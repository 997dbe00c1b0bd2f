// The application's global timers, its idle delivery of queued events and its
// critical sections, in the program started on the private display.
#include "AppSession.h"
#include "ConfigFixture.h"

#include "Composer.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZProgress.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace
{

// Shared by the receiver's registration and the sends, so the tests' own events are what the
// receiver counts.
const int gs_testEventId = 9999;

// Registration lasts exactly as long as the object. The tests declare it after the session, so it
// deregisters before the session is destroyed.
class CountingReceiver : public ZEventReceiver
{
public:
   explicit CountingReceiver(int id) { m_handle = ZEventManager::Register(*this, id); }
   ~CountingReceiver() override { ZEventManager::Deregister(m_handle); }

   bool OnZEvent(ZEventData&) override { count++; return true; }

   int count = 0;

private:
   ZEventManager::Handle m_handle;
};

// Records the composer autosave and whether the configuration on disk already
// had what it wrote before.
class RecordingComposers : public ComposerFactory
{
public:
   // The factory is swapped for the lifetime of this object, and the previous one is kept so that
   // the destructor can put it back.
   RecordingComposers(const std::string& config) : m_config(config)
      { m_old = Composer_SetFactory(this); }
   ~RecordingComposers() override { Composer_SetFactory(m_old); }

   Composer *CreateNewMessage(const MailFolder::Params&, Profile *) override { return nullptr; }
   Composer *CreateNewArticle(const MailFolder::Params&, Profile *) override { return nullptr; }
   void RestoreAll() override { }

   // The file is searched before this round's entry is written. In round 1 it looks for
   // "SavedRound=1", then writes 1 to the profile, and the text can reach the disk only by a later
   // flush. A hit sets a flag that is never cleared again.
   int SaveAll() override
   {
      saves++;
      // a mark the configuration flush that follows must write
      const std::string mark = "SavedRound=" + std::to_string(saves);
      if ( zmtest::ReadFile(m_config).find(mark) != std::string::npos )
         flushedBeforeSave = true;
      zApp->GetProfile()->writeEntry("SavedRound", long(saves));
      return 0;
   }

   int saves = 0;
   bool flushedBeforeSave = false;

private:
   std::string m_config;
   ComposerFactory *m_old;
};

// The message must match in full, not in part; an empty list gives false.
bool HasAssert(const std::vector<zmtest::AssertReport>& asserts, const std::string& msg)
{
   for ( const zmtest::AssertReport& a : asserts )
   {
      if ( a.msg == msg )
         return true;
   }
   return false;
}

// The toolkit shows its assertion box as a dialog of the native library, which
// the toolkit's window list does not hold: it is found and answered through
// that library, looked up at run time since the tests link only the toolkit.
class NativeAssertBox
{
public:
   /// Clicks "Continue" in the box; false when none is shown.
   static bool Continue()
   {
      // Both functions are looked up before either is used, so a process without the library gets
      // false instead of a call through a null pointer.
      auto toplevels = Fn<List *(*)()>("gtk_window_list_toplevels");
      auto freeList = Fn<void (*)(List *)>("g_list_free");
      if ( !toplevels || !freeList )
         return false;
      void *button = nullptr;
      // The caller owns the returned list but not the windows in it. That is why only the list is
      // freed, and why a button found in it can still be used afterwards.
      List *all = toplevels();
      for ( List *l = all; l && !button; l = l->next )
         Visit(l->data, &button);
      freeList(all);
      if ( !button )
         return false;
      // This emits the button's click directly, so neither the pointer position nor the keyboard
      // focus matters.
      Fn<void (*)(void *)>("gtk_button_clicked")(button);
      return true;
   }

private:
   // Mirrors the memory layout of GList, so the order of the three members must not change.
   struct List { void *data; List *next; List *prev; };

   // Gives null when no loaded library exports the name. The cast is unchecked: F has to match the
   // C signature exactly.
   template <class F> static F Fn(const char *name)
   {
      return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
   }

   // True for derived types too, so a subclass of a button counts as a button. A type function
   // that can't be found gives false.
   static bool IsA(void *widget, const char *typeFunc)
   {
      auto type = Fn<unsigned long (*)()>(typeFunc);
      auto check = Fn<int (*)(void *, unsigned long)>("g_type_check_instance_is_a");
      return type && check && check(widget, type());
   }

   // The string belongs to the widget, so it is copied and not freed. Underscores mark mnemonics
   // in labels: "_Continue" becomes "Continue" and compares equal. A null text becomes an empty
   // string.
   static wxString Text(void *widget, const char *func)
   {
      auto get = Fn<const char *(*)(void *)>(func);
      const char *text = get ? get(widget) : nullptr;
      wxString s = text ? wxString::FromUTF8(text) : wxString();
      s.Replace("_", "");
      return s;
   }

   // depth first, internal children included: the button box is one
   static void Visit(void *widget, void *found)
   {
      // The result travels as an untyped pointer because the signature has to be that of a
      // container callback; it really points to the caller's button variable.
      void **button = static_cast<void **>(found);
      // A container's walk can't be broken off from its callback, so once a button is found the
      // remaining calls return here at once. A hidden widget is skipped with everything inside it.
      if ( *button || !Fn<int (*)(void *)>("gtk_widget_get_visible")(widget) )
         return;
      if ( IsA(widget, "gtk_button_get_type") &&
           Text(widget, "gtk_button_get_label") == "Continue" )
      {
         *button = widget;
         return;
      }
      // A button may hold its text in a child label and have no label of its own. The search then
      // climbs from the label to the enclosing button; with no such ancestor the result stays null
      // and the search goes on elsewhere.
      if ( IsA(widget, "gtk_label_get_type") && Text(widget, "gtk_label_get_text") == "Continue" )
      {
         *button = Fn<void *(*)(void *, unsigned long)>("gtk_widget_get_ancestor")(
                      widget, Fn<unsigned long (*)()>("gtk_button_get_type")());
         return;
      }
      if ( IsA(widget, "gtk_container_get_type") )
         Fn<void (*)(void *, void (*)(void *, void *), void *)>("gtk_container_forall")(
            widget, &NativeAssertBox::Visit, found);
   }
};

// Runs while the assertion box is shown: notes what it finds and answers it.
class AssertBoxAnswer : public wxTimer
{
public:
   // Repeats every 100 ms, since the box may not be up yet at the first tick; ticks that find
   // nothing leave the timer running.
   AssertBoxAnswer() { Start(100); }

   void Notify() override
   {
      if ( !NativeAssertBox::Continue() )
         return;
      Stop();
      answered = true;
      // Read while still inside the box's own event loop, before the assertion call has returned,
      // so it shows the state that holds during the box.
      allowedMeanwhile = zApp->AllowBgProcessing();
   }

   bool answered = false;
   // Starts as true so that a test expecting false fails if the timer never got to answer.
   bool allowedMeanwhile = true;
};

} // anonymous namespace

TEST(Timers, StartAndStopByIdAndOption)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   config.SetGlobal("AutoSaveDelay", 0L);
   config.SetGlobal("AutoAway", 0L);
   // no start-up continuation: no folder monitor
   zmtest::AppOptions safe;
   safe.args = { "--safe" };
   ASSERT_TRUE(session.Start(safe));
   wxZApp& app = session.App();
   // Drops whatever start-up reported, so that the checks below see only their own assertions.
   zmtest::ClearAsserts();

   // stopping what was never started does nothing and is no error
   EXPECT_TRUE(app.StopTimer(ZAppBase::Timer_Autosave));

   struct Case { const char *what; int id; bool start; const char *assert; };
   // Ids 0 to 2 are known timers that lack what they need to start, which is a quiet false. Of the
   // ids outside that range only 3 is expected to assert; 4 and -1 just return false.
   const Case cases[] =
   {
      { "autosave with delay 0", 0, false, nullptr },
      { "mail collection without a folder monitor", 1, false, nullptr },
      { "away with 0 minutes", 2, false, nullptr },
      { "the id after the last", 3, false, "invalid global timer id" },
      { "far beyond", 4, false, nullptr },
      { "negative", -1, false, nullptr },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(app.StartTimer(c.id), c.start);
      // Taken after each call, so the assertion from id 3 doesn't spill into the cases after it.
      const auto asserts = zmtest::TakeAsserts();
      if ( c.assert )
         EXPECT_TRUE(HasAssert(asserts, c.assert));
      else
         EXPECT_TRUE(asserts.empty()) << asserts.front().msg;
   }

   EXPECT_FALSE(wxZApp::HasAwayTimer());
   // Stopping an away timer that doesn't exist succeeds and must not create one as a side effect.
   EXPECT_TRUE(app.StopTimer(ZAppBase::Timer_Away));
   EXPECT_FALSE(wxZApp::HasAwayTimer());

   // Unlike a known timer that isn't running, an unknown id is an error: false plus an assertion.
   EXPECT_FALSE(app.StopTimer(7));
   EXPECT_TRUE(HasAssert(zmtest::TakeAsserts(), "attempt to stop an unknown timer"));

   // with a delay the autosave starts
   zApp->GetProfile()->writeEntry("AutoSaveDelay", 30L);
   EXPECT_TRUE(app.StartTimer(ZAppBase::Timer_Autosave));
   EXPECT_TRUE(app.StopTimer(ZAppBase::Timer_Autosave));

   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, AutoSaveSavesComposersThenOptionsAndWaitsOutAProgressDialog)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   config.SetGlobal("AutoSaveDelay", 1L);
   // Installed before the start so that even the first autosave reaches this factory.
   RecordingComposers composers(config.Path());
   ASSERT_TRUE(session.Start());

   // the first expiry saves the composers, then writes the options out
   ASSERT_TRUE(session.WaitUntil([&composers] { return composers.saves >= 1; }, 4000));
   EXPECT_FALSE(composers.flushedBeforeSave);
   // The file is read right after the wait, with no further run of the loop requested, so the
   // flush has to come with the save.
   EXPECT_NE(zmtest::ReadFile(config.Path()).find("SavedRound=1"), std::string::npos);

   // an open progress dialog holds the autosave off until it closes
   {
      ZProgressDialog progress("Working", "Please wait", 10);
      const int before = composers.saves;
      // Long enough for a delay of 1 to run out twice, so an autosave that wasn't held off would
      // raise the count.
      session.RunFor(2500, true);
      EXPECT_EQ(composers.saves, before);
   }
   // Taken after the dialog's scope has ended, so only a save made since then satisfies the wait.
   const int after = composers.saves;
   EXPECT_TRUE(session.WaitUntil([&] { return composers.saves > after; }, 1000));

   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, QueuedEventsReachTheirReceiverWithoutInput)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   // Checked first, so that a missing idle timer stops the test here and doesn't show up later as
   // a timeout.
   ASSERT_TRUE(session.App().HasIdleTimer());

   CountingReceiver receiver(gs_testEventId);
   // only the program's loop runs: no input, no explicit dispatch
   ZEventManager::Send(new ZEventData(gs_testEventId));
   ZEventManager::Send(new ZEventData(gs_testEventId));
   EXPECT_TRUE(session.WaitUntil([&receiver] { return receiver.count == 2; }, 2000))
      << receiver.count;

   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, CriticalSectionHoldsBackTypingMenusTimersAndEvents)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   const zmtest::TestControls w = zmtest::AddTestControls(session);
   wxFrame *frame = session.MainFrame();

   int menus = 0, clicks = 0, fired = 0;
   const int menuId = 4321;
   frame->Bind(wxEVT_MENU, [&menus](wxCommandEvent&) { menus++; }, menuId);
   w.button->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent&) { clicks++; });
   wxTimer oneShot(frame);
   // Bound by id, so other timers owned by the frame aren't counted.
   frame->Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) { fired++; }, oneShot.GetId());
   CountingReceiver receiver(gs_testEventId);

   {
      ZAppCriticalGuard guard;
      EXPECT_FALSE(zApp->AllowBgProcessing());

      // Due after 300 ms, well within the 700 ms the loop runs below, so it expires while the
      // guard is held.
      oneShot.StartOnce(300);
      ZEventManager::Send(new ZEventData(gs_testEventId));

      EXPECT_TRUE(zmtest::TypeText(session, w.text, "abc", true));
      // Queued, not processed on the spot: the event is handled only once the loop runs, which
      // happens inside the section.
      frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, menuId));
      EXPECT_TRUE(zmtest::Click(session, w.button, true));
      session.RunFor(700, true);

      EXPECT_EQ(w.text->GetValue(), "");
      EXPECT_EQ(menus, 0);
      // The button click does get through, in contrast to the typing, the menu command and the
      // timer.
      EXPECT_EQ(clicks, 1);
      EXPECT_EQ(fired, 0);
      // held back, not lost: it was started again
      EXPECT_TRUE(oneShot.IsRunning());
      EXPECT_EQ(receiver.count, 0);
      session.Screenshot("critical-section-typing-held-back", frame);
   }

   EXPECT_TRUE(zApp->AllowBgProcessing());
   EXPECT_TRUE(session.WaitUntil([&] { return fired == 1 && receiver.count == 1; }, 2000))
      << fired << " " << receiver.count;
   // More than twice the 300 ms interval, so a timer that kept restarting after the section would
   // be seen as a second firing.
   session.RunFor(700);
   EXPECT_EQ(fired, 1);

   // outside the section typing works again
   EXPECT_TRUE(zmtest::TypeText(session, w.text, "ok"));
   // The exact match also shows that the earlier keys were dropped and not postponed: delayed
   // input would give "abcok".
   EXPECT_TRUE(session.WaitUntil([&w] { return w.text->GetValue() == "ok"; }))
      << w.text->GetValue();

   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, YieldRunsInsideACriticalSection)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());

   CountingReceiver receiver(gs_testEventId);
   bool allowedDuringYield = true;
   // Only queued here. It runs when Yield processes pending events, and so records the state from
   // within the yield; the initial true makes the check fail if it never runs.
   session.MainFrame()->CallAfter([&allowedDuringYield]
   {
      allowedDuringYield = zApp->AllowBgProcessing();
   });
   ZEventManager::Send(new ZEventData(gs_testEventId));
   session.App().Yield();
   EXPECT_FALSE(allowedDuringYield);
   // The event was sent before the yield yet is still waiting, and is delivered by the normal loop
   // below.
   EXPECT_EQ(receiver.count, 0);
   EXPECT_TRUE(zApp->AllowBgProcessing());

   EXPECT_TRUE(session.WaitUntil([&receiver] { return receiver.count == 1; }, 2000));
   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, AssertionBoxIsShownInsideACriticalSection)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());

   // the toolkit's own handling, as a run with assertion reports on has it
   AssertBoxAnswer answer;
   CountingReceiver receiver(gs_testEventId);
   ZEventManager::Send(new ZEventData(gs_testEventId));
   // Setting the default handler returns nothing, so this first call serves to obtain the current
   // one for restoring it afterwards.
   const wxAssertHandler_t old = wxSetAssertHandler(nullptr);
   wxSetDefaultAssertHandler();
   wxFAIL_MSG("an assertion of the test");
   wxSetAssertHandler(old);

   EXPECT_TRUE(answer.answered);
   EXPECT_FALSE(answer.allowedMeanwhile);
   // The box's loop ran for at least one 100 ms tick with this event queued, and still it wasn't
   // delivered.
   EXPECT_EQ(receiver.count, 0);
   EXPECT_TRUE(zApp->AllowBgProcessing());
   EXPECT_TRUE(session.WaitUntil([&receiver] { return receiver.count == 1; }, 2000));
   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, InputEndsAwayModeButAMiddleClickDoesNot)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   const zmtest::TestControls w = zmtest::AddTestControls(session);

   wxUIActionSimulator sim;
   const wxPoint pos = w.button->GetScreenRect().GetPosition() + wxPoint(5, 5);
   ASSERT_TRUE(sim.MouseMove(pos));
   // Lets the pointer movement be handled before away mode is switched on, so that only the clicks
   // are tested.
   session.Settle();

   zApp->SetAwayMode(true);
   ASSERT_TRUE(sim.MouseClick(wxMOUSE_BTN_MIDDLE));
   // Gives the click time to be handled; without it the check could pass merely because nothing
   // had arrived yet.
   session.Settle();
   EXPECT_TRUE(zApp->IsInAwayMode());

   ASSERT_TRUE(sim.MouseClick(wxMOUSE_BTN_LEFT));
   EXPECT_TRUE(session.WaitUntil([] { return !zApp->IsInAwayMode(); }, 2000));

   // a key press does it too
   zApp->SetAwayMode(true);
   EXPECT_TRUE(zmtest::PressKey(session, w.text, 'x'));
   EXPECT_TRUE(session.WaitUntil([] { return !zApp->IsInAwayMode(); }, 2000));

   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, AwayTimerEntersAwayModeAndInputLeavesIt)
{
   zmtest::AppSession session;
   session.Config().SetGlobal("AutoAway", 1L);
   session.TraceMask("timer");
   ASSERT_TRUE(session.Start());
   const zmtest::TestControls w = zmtest::AddTestControls(session);

   wxTimer *timer = wxZApp::GetAwayTimer();
   ASSERT_TRUE(timer);
   EXPECT_TRUE(timer->IsRunning());
   EXPECT_FALSE(timer->IsOneShot());
   // One minute from the configuration, as 60 * 1000 ms.
   EXPECT_EQ(timer->GetInterval(), 60000);
   EXPECT_FALSE(zApp->IsInAwayMode());

   // input before it fires starts the interval again, as configured
   timer->Start(30000);
   EXPECT_TRUE(zmtest::PressKey(session, w.text, 'a'));
   EXPECT_EQ(timer->GetInterval(), 60000);
   EXPECT_FALSE(zApp->IsInAwayMode());

   // its firing (the minute made short) enters away mode
   timer->Start(150);
   EXPECT_TRUE(session.WaitUntil([] { return zApp->IsInAwayMode(); }, 3000));
   EXPECT_TRUE(session.Logged("Going away on timer"));

   // and the next input leaves it (the short interval would soon bring it back)
   timer->Start(60000);
   EXPECT_TRUE(zmtest::PressKey(session, w.text, 'b'));
   EXPECT_TRUE(session.WaitUntil([] { return !zApp->IsInAwayMode(); }, 2000));

   // falling due inside a critical section, it waits for the section's end
   timer->Start(100);
   {
      ZAppCriticalGuard guard;
      session.RunFor(400, true);
      EXPECT_FALSE(zApp->IsInAwayMode());
   }
   EXPECT_TRUE(session.WaitUntil([] { return zApp->IsInAwayMode(); }, 2000));

   // Stopped before the mode is cleared; the repeating 100 ms timer could otherwise switch it on
   // again.
   timer->Stop();
   zApp->SetAwayMode(false);
   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, TopWindowIsNeverTheSplash)
{
   zmtest::AppSession session;
   ASSERT_TRUE(session.Start());
   wxZApp& app = session.App();
   EXPECT_EQ(app.GetTopWindow(), session.MainFrame());

   wxFrame *splash = new wxFrame(nullptr, wxID_ANY, "splash");
   app.SetTopWindow(splash);
   app.SetSplashWindow(splash);
   // The same window is both top window and splash here, so the application reports none. Once it
   // is no longer the splash, the stored top window shows through again.
   EXPECT_EQ(app.GetTopWindow(), nullptr);
   app.SetSplashWindow(nullptr);
   EXPECT_EQ(app.GetTopWindow(), splash);

   // The main frame is put back first, so that the application isn't left with a top window that
   // is being destroyed.
   app.SetTopWindow(session.MainFrame());
   splash->Destroy();
   EXPECT_EQ(session.Close(), 0);
}

TEST(Timers, MailCollectionSkipsItsCheckInsideACriticalSection)
{
   zmtest::AppSession session;
   zmtest::ConfigFixture& config = session.Config();
   config.SetGlobal("PollIncomingDelay", 1L);
   // Turns on the trace messages that the count below relies on.
   session.TraceMask("timer");
   ASSERT_TRUE(session.Start());

   // the start-up made the folder monitor and started the timer after it
   ASSERT_TRUE(zApp->GetFolderMonitor());
   // Asking again for a timer that start-up already started also reports success.
   EXPECT_TRUE(session.App().StartTimer(ZAppBase::Timer_PollIncoming));

   // Counts over the whole log so far, so a single value means little; the test compares the
   // counts taken before and after a stretch of time.
   const auto expiries = [&session]
   {
      int n = 0;
      const wxString all = session.AllLogged();
      for ( size_t pos = all.find("Collection timer expired."); pos != wxString::npos;
            pos = all.find("Collection timer expired.", pos + 1) )
         n++;
      return n;
   };

   {
      ZAppCriticalGuard guard;
      const int before = expiries();
      session.RunFor(2500, true);
      EXPECT_EQ(expiries(), before);
   }
   const int after = expiries();
   EXPECT_TRUE(session.WaitUntil([&] { return expiries() > after; }, 3000));

   EXPECT_EQ(session.Close(), 0);
}
