// The opened folders across the system's sleep, announced as logind does on a
// private message bus: shown and monitored folders are suspended and resumed,
// the others closed; the network is waited for as configured.
#include "AppSession.h"
#include "Fixtures.h"
#include "../mainframe/MainFrameTestUtil.h"

#include "MailFolder.h"
#include "ZEvent.h"
#include "ZFolder.h"
#include "gui/app/PowerMonitor.h"
#include "gui/frame/wxMainFrame.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/statusbr.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Plays the login service to the program under test: a forked dbus-daemon carries a private bus,
// and a server thread on it owns the login1 name, hands out inhibitors and emits PrepareForSleep.
// SetUp exports the bus address and fills the mail server, then each test starts the program and
// opens three folders through StartWithFolders. From there a test announces sleep or wake-up and
// watches the folders, the log, the network probe's count and the inhibitor pipes. Announcements
// only reach the program while its events are processed, so results are awaited with WaitUntil
// instead of being read at once.
const char *LOGIN1_NAME = "org.freedesktop.login1";
const char *LOGIN1_PATH = "/org/freedesktop/login1";
const char *LOGIN1_MANAGER = "org.freedesktop.login1.Manager";

// GDBus checks incoming calls against this description before it calls OnCall, so OnCall can
// unpack four strings without testing the signature. The 'h' result is an index into the
// descriptors sent along with the reply, not a descriptor itself.
const char *LOGIN1_XML =
   "<node><interface name='org.freedesktop.login1.Manager'>"
   "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
   "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
   "<arg type='h' direction='out'/></method>"
   "<signal name='PrepareForSleep'><arg type='b'/></signal>"
   "</interface></node>";

GDBusConnection *Connect(const std::string& address)
{
   // The message bus flag makes GDBus say Hello to the daemon and get a unique name, which
   // RequestName and the delivery of signals depend on. Each call gives a new connection with a
   // name of its own, owned by the caller, or null on failure.
   return g_dbus_connection_new_for_address_sync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// A message bus of the test's own with a stand-in for logind on it, served
// from a thread of its own (the program calls it synchronously from the GUI
// thread). An inhibitor is a pipe's write end: the read end tells whether the
// program still holds it.
class FakeLogind
{
public:
   explicit FakeLogind(const std::string& dir)
   {
      m_address = "unix:path=" + dir + "/bus";
      // The child becomes the daemon. With --nofork it keeps this pid, which is what the
      // destructor signals and waits for.
      m_daemon = fork();
      if ( m_daemon == 0 )
      {
         // a bus of its own, nothing of the session's
         unsetenv("XDG_RUNTIME_DIR");
         execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                ("--address=" + m_address).c_str(), (char *)nullptr);
         // Reached only if the daemon can't be executed; _exit leaves the parent's exit handlers
         // and buffered output alone.
         _exit(127);
      }
      struct stat st;
      // Waits up to 100 x 50 ms, 5 seconds, for the daemon's socket to appear, because Serve tries
      // to connect only once.
      for ( int i = 0; i < 100 && stat((dir + "/bus").c_str(), &st) != 0; i++ )
         usleep(50000);

      m_thread = std::thread([this] { Serve(); });
      // Another 5 seconds at most, 200 x 25 ms. If the name is not obtained by then m_ready stays
      // false, and SetUp stops at its check of Ok().
      for ( int i = 0; i < 200 && !m_ready; i++ )
         usleep(25000);
   }

   ~FakeLogind()
   {
      if ( m_loop )
         g_main_loop_quit(m_loop);
      // The thread is joined before the descriptors are closed, as OnCall may add to m_inhibitors
      // until then. The daemon goes last, so the thread can still close its connection in an
      // orderly way.
      if ( m_thread.joinable() )
         m_thread.join();
      for ( int fd : m_inhibitors )
         close(fd);
      if ( m_daemon > 0 )
      {
         kill(m_daemon, SIGTERM);
         waitpid(m_daemon, nullptr, 0);
      }
   }

   bool Ok() const { return m_ready; }
   const std::string& Address() const { return m_address; }

   // Called on the test's thread, which GDBus allows for a connection served by another one. A
   // null destination broadcasts the signal; the flush guarantees that it has been sent, not that
   // the program has handled it.
   void Announce(bool sleeping)
   {
      g_dbus_connection_emit_signal(m_connection, nullptr, LOGIN1_PATH, LOGIN1_MANAGER,
                                    "PrepareForSleep", g_variant_new("(b)", sleeping), nullptr);
      g_dbus_connection_flush_sync(m_connection, nullptr, nullptr);
   }

   // Counts every inhibitor handed out so far. Read ends stay in the list after the program lets
   // go, so the number never falls: 2 means that a second one was taken.
   int Granted()
   {
      std::lock_guard<std::mutex> hold(m_lock);
      return int(m_inhibitors.size());
   }

   /// Whether the last inhibitor granted is still held by the program.
   bool Held()
   {
      std::lock_guard<std::mutex> hold(m_lock);
      if ( m_inhibitors.empty() )
         return false;
      // Nothing is ever written to the pipe, so poll returns 0 while a write end is open. Once the
      // last one is closed it reports a hang-up, though only POLLIN was asked for, and returns 1.
      pollfd p = { m_inhibitors.back(), POLLIN, 0 };
      return poll(&p, 1, 0) == 0;
   }

private:
   void Serve()
   {
      GMainContext *context = g_main_context_new();
      // GDBus delivers method calls to the context that was the thread's default when the object
      // was registered, so this has to precede the registration below.
      g_main_context_push_thread_default(context);
      m_loop = g_main_loop_new(context, FALSE);

      m_connection = Connect(m_address);
      GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(LOGIN1_XML, nullptr);
      static const GDBusInterfaceVTable vtable = { &FakeLogind::OnCall, nullptr, nullptr, { } };
      if ( m_connection && info )
      {
         // The object is registered before the name is requested, so whoever sees the name on the
         // bus finds the object behind it.
         g_dbus_connection_register_object(m_connection, LOGIN1_PATH, info->interfaces[0],
                                           &vtable, this, nullptr, nullptr);
         GVariant *reply = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", LOGIN1_NAME, 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
         if ( reply )
         {
            g_variant_unref(reply);
            // Set after m_loop and m_connection are assigned: the atomic store makes both visible
            // to the constructor's thread, which uses them once it sees true.
            m_ready = true;
            g_main_loop_run(m_loop);
         }
      }

      if ( info )
         g_dbus_node_info_unref(info);
      if ( m_connection )
      {
         g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
         g_object_unref(m_connection);
      }
      g_main_loop_unref(m_loop);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
   }

   static void OnCall(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                      const gchar *method, GVariant *params, GDBusMethodInvocation *invocation,
                      gpointer self)
   {
      FakeLogind *me = static_cast<FakeLogind *>(self);
      const gchar *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
      // The "&s" format borrows the strings from params, so they are not freed here and must not
      // outlive the call.
      g_variant_get(params, "(&s&s&s&s)", &what, &who, &why, &mode);
      if ( g_strcmp0(method, "Inhibit") != 0 || g_strcmp0(what, "sleep") != 0 ||
           g_strcmp0(mode, "delay") != 0 )
      {
         g_dbus_method_invocation_return_dbus_error(invocation, "org.test.Refused", "no");
         return;
      }

      int fds[2];
      // Close-on-exec keeps the pipe out of programs started later. A write end inherited by one
      // of them would make Held() true after the program had released its own.
      if ( pipe2(fds, O_CLOEXEC) != 0 )
         return;
      GUnixFDList *list = g_unix_fd_list_new();
      // The list stores a duplicate of the descriptor, so the original is closed at once; left
      // open, it would keep the pipe alive and Held() could never become false.
      const int index = g_unix_fd_list_append(list, fds[1], nullptr);
      close(fds[1]);
      {
         std::lock_guard<std::mutex> hold(me->m_lock);
         // Recorded before the reply goes out, so by the time the program has its inhibitor
         // Granted() already counts it.
         me->m_inhibitors.push_back(fds[0]);
      }
      g_dbus_method_invocation_return_value_with_unix_fd_list(
         invocation, g_variant_new("(h)", index), list);
      g_object_unref(list);
   }

   std::string m_address;
   pid_t m_daemon = -1;
   std::thread m_thread;
   std::atomic<bool> m_ready{false};
   GMainLoop *m_loop = nullptr;
   GDBusConnection *m_connection = nullptr;
   std::mutex m_lock;
   // The pipes' read ends, oldest first. The server thread adds to them and the test's thread
   // reads them, hence m_lock.
   std::vector<int> m_inhibitors;
};

// Counts the folder update events the program sends.
class UpdateCounter : public ZEventReceiver
{
public:
   UpdateCounter() { m_reg = ZEventManager::Register(*this, ZEventId_FolderUpdate); }
   ~UpdateCounter() override { ZEventManager::Deregister(m_reg); }
   bool OnZEvent(ZEventData& event) override
   {
      if ( auto *update = dynamic_cast<ZEventFolderUpdateData *>(&event) )
         names.push_back(update->GetFolder()->GetName());
      return true;
   }
   // One entry per event, repeats included.
   std::vector<wxString> names;

private:
   void *m_reg = nullptr;
};

// Looks for the exact text in any field; a frame without a status bar shows nothing.
bool StatusShows(wxFrame *frame, const wxString& text)
{
   wxStatusBar *bar = frame->GetStatusBar();
   for ( int n = 0; bar && n < bar->GetFieldsCount(); n++ )
      if ( bar->GetStatusText(n) == text )
         return true;
   return false;
}

class SleepResume : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(m_dove.Ok()) << m_dove.Error();
      ASSERT_TRUE(m_dove.SeedMbox(m_dove.User(), "INBOX", 3));
      ASSERT_TRUE(m_dove.SeedMbox(m_dove.User(), "watched", 1));
      ASSERT_TRUE(m_dove.SeedMbox(m_dove.User(), "other", 1));
      ASSERT_TRUE(m_bus.Ok());
      // Has to be in place before the program starts, since GDBus takes the system bus's address
      // from this variable when it first connects.
      setenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.Address().c_str(), 1);
      // The probe answers with m_networkUp at the time of the call, so a test can cut the network
      // later on. It captures the fixture, which is why TearDown removes it.
      SetNetworkProbe([this] { m_probes++; return m_networkUp; });

      const std::string host = m_dove.Host() + ":" + std::to_string(m_dove.ImapPort());
      // "Shown" is the server's INBOX, while the other two use their own names in lower case, as
      // with "Watched" and "watched".
      for ( const char *name : { "Shown", "Watched", "Other" } )
         m_session.Config().ImapFolder(name, host, name == std::string("Shown") ? "INBOX"
                                       : wxString(name).Lower().utf8_string(),
                                       m_dove.User(), m_dove.Password());
      // monitored for new mail
      m_session.Config().Set("/Profiles/Watched", "Type", long(3 | 0x400000));
      m_session.Config().SetGlobal("PollIncomingDelay", 0L);
   }

   void TearDown() override
   {
      // Gives back the references taken in StartWithFolders. After a failed assertion there, the
      // list holds just the folders opened up to that point.
      for ( MailFolder *mf : m_opened )
         mf->DecRef();
      m_session.ForceClose();
      SetNetworkProbe(nullptr);
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
   }

   // Starts the program with the three folders opened, the first shown.
   void StartWithFolders(long waitNet)
   {
      m_session.Config().SetGlobal("WaitNetAfterResume", waitNet);
      ASSERT_TRUE(m_session.Start());
      m_frame = dynamic_cast<wxMainFrame *>(m_session.MainFrame());
      ASSERT_TRUE(m_frame);
      // No test can announce a sleep before the program has its first inhibitor.
      ASSERT_TRUE(m_session.WaitUntil([&] { return m_bus.Granted() == 1 && m_bus.Held(); }))
         << "an inhibitor is taken at start";

      ZFolder_obj shown(ZFolder::Get("Shown"));
      ASSERT_TRUE(m_frame->OpenFolder(shown.Get()));
      // The order fixes the indices the tests use: 0 is Shown, 1 is Watched and 2 is Other.
      // "Shown" is already open in the frame; opening it again gives the test its own reference,
      // so the object outlives the closing.
      for ( const char *name : { "Shown", "Watched", "Other" } )
      {
         ZFolder_obj folder(ZFolder::Get(name));
         MailFolder *mf = MailFolder::OpenFolder(folder.Get());
         ASSERT_TRUE(mf) << name;
         m_opened.push_back(mf);
      }
      ASSERT_TRUE(m_session.WaitUntil([&] { return m_opened[0]->GetInteractiveFrame(); }));
   }

   zmtest::Dovecot m_dove;
   // Order matters here: the directory must exist before the bus puts its socket in it, and the
   // session, declared after the bus, is destroyed before it.
   zmtest::ScratchDir m_busDir{"bus"};
   FakeLogind m_bus{m_busDir.Path()};
   zmtest::AppSession m_session;
   wxMainFrame *m_frame = nullptr;
   std::vector<MailFolder *> m_opened;
   int m_probes = 0;
   bool m_networkUp = true;
};

TEST_F(SleepResume, ShownAndMonitoredFoldersComeBackAndTheOthersAreClosed)
{
   StartWithFolders(1);
   // Created after the folders are open, so updates sent during their first opening are not
   // counted.
   UpdateCounter updates;

   m_bus.Announce(true);
   ASSERT_TRUE(m_session.WaitUntil([&] {
      // Two, although three folders close: Other is neither shown nor monitored and is not meant
      // to come back.
      return StatusShows(m_frame, "Closed 2 folders which will be reopened on resume."); }));
   EXPECT_FALSE(m_opened[0]->IsOpened());
   EXPECT_FALSE(m_opened[1]->IsOpened());
   EXPECT_FALSE(m_opened[2]->IsOpened());
   EXPECT_TRUE(m_session.WaitUntil([&] { return !m_bus.Held(); }))
      << "the inhibitor goes once the folders are dealt with";
   m_session.Screenshot("sleep-folders-closed", m_frame);

   m_bus.Announce(false);
   ASSERT_TRUE(m_session.WaitUntil([&] { return m_opened[0]->IsOpened() && m_opened[1]->IsOpened(); },
                                   20000));
   EXPECT_FALSE(m_opened[2]->IsOpened()) << "what nobody looked at stays closed";
   EXPECT_EQ(m_probes, 0) << "with WaitNetAfterResume 1 nothing is probed";
   EXPECT_TRUE(m_session.WaitUntil([&] {
      return std::count(updates.names.begin(), updates.names.end(), "Shown") &&
             std::count(updates.names.begin(), updates.names.end(), "Watched"); }))
      << "each resumed folder is announced";
   EXPECT_TRUE(m_session.WaitUntil([&] { return m_bus.Granted() == 2 && m_bus.Held(); }))
      << "a new inhibitor for the next sleep";

   // a wake-up without a sleep before it does nothing
   const auto reopenings = [&] {
      wxString all = m_session.AllLogged();
      // Replace returns how many occurrences it replaced, which makes it a counter on this copy of
      // the log.
      return size_t(all.Replace("Reopening 2 folders on system resume", "", true));
   };
   ASSERT_EQ(reopenings(), 1u);
   m_bus.Announce(false);
   // There is no event to wait for when nothing should happen, so the program simply gets 300 ms
   // in which it could go wrong.
   m_session.RunFor(300);
   EXPECT_EQ(reopenings(), 1u);
}

TEST_F(SleepResume, AnOfflineNetworkIsProbedAsOftenAsConfigured)
{
   StartWithFolders(4);
   // The probe now fails each time, but the mail server itself stays reachable, so the folders can
   // open once the program stops waiting.
   m_networkUp = false;
   m_bus.Announce(true);
   ASSERT_TRUE(m_session.WaitUntil([&] { return !m_opened[0]->IsOpened(); }));
   m_bus.Announce(false);
   ASSERT_TRUE(m_session.WaitUntil([&] { return m_opened[0]->IsOpened(); }, 20000));
   EXPECT_EQ(m_probes, 2) << "4 / 2 attempts, then it goes on";
}

TEST_F(SleepResume, AServerGoneMeanwhileIsReportedAndTheRestResume)
{
   StartWithFolders(1);
   m_bus.Announce(true);
   ASSERT_TRUE(m_session.WaitUntil([&] { return !m_opened[0]->IsOpened(); }));
   // Stopped only after the folder was closed for the sleep, so the failures logged come from the
   // reopening. Both messages are required: the first failure must not keep the second folder from
   // being tried.
   m_dove.Stop();
   m_bus.Announce(false);
   EXPECT_TRUE(m_session.WaitUntil([&] {
      return m_session.Logged("Failed to reopen folder \"Shown\" after resuming from sleep.") &&
             m_session.Logged("Failed to reopen folder \"Watched\" after resuming from sleep.");
   }, 30000)) << m_session.AllLogged();
}

TEST_F(SleepResume, ASleepAnnouncedByAnyoneButLogindChangesNothing)
{
   StartWithFolders(1);
   // A second connection has a unique name that doesn't own the login1 name. The signal below has
   // the same path, interface and content as the real one, so the sender is the only difference.
   GDBusConnection *other = Connect(m_bus.Address());
   ASSERT_TRUE(other);
   g_dbus_connection_emit_signal(other, nullptr, LOGIN1_PATH, LOGIN1_MANAGER, "PrepareForSleep",
                                 g_variant_new("(b)", TRUE), nullptr);
   g_dbus_connection_flush_sync(other, nullptr, nullptr);
   m_session.RunFor(500);
   EXPECT_TRUE(m_opened[0]->IsOpened());
   // Other is the telling one: had the sleep been believed, it would be closed and not reopened.
   EXPECT_TRUE(m_opened[2]->IsOpened());
   g_dbus_connection_close_sync(other, nullptr, nullptr);
   g_object_unref(other);
}

} // anonymous namespace
