/*
 * Runs one handler before the system sleeps and another after it wakes, following logind's signal
 * on the system bus. Start() opens the connection, subscribes and takes an inhibitor, a file
 * descriptor that holds sleep back while it is open. Going to sleep runs the handler and then
 * closes the descriptor; waking takes a new one. Apart from that, IsNetworkConnected() answers
 * from GIO or from a replaceable probe.
 */
#include "gui/app/PowerMonitor.h"

#include <wx/log.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <unistd.h>

namespace
{

const char *LOGIN1_NAME = "org.freedesktop.login1";
const char *LOGIN1_PATH = "/org/freedesktop/login1";
const char *LOGIN1_MANAGER = "org.freedesktop.login1.Manager";

const char *TRACE_POWER = "power";

std::function<bool ()> gs_networkProbe;

} // anonymous namespace

ZPowerMonitor::ZPowerMonitor(Handler onSuspend, Handler onResume)
   : m_onSuspend(std::move(onSuspend)), m_onResume(std::move(onResume))
{
}

ZPowerMonitor::~ZPowerMonitor()
{
   ReleaseInhibitor();
   if ( m_connection )
   {
      // The subscription holds a bare pointer to this object, so it is ended before the connection
      // is let go.
      if ( m_subscription )
         g_dbus_connection_signal_unsubscribe(m_connection, m_subscription);
      g_object_unref(m_connection);
   }
}

// Calling it again once connected changes nothing, so there is never a second subscription. The
// signals arrive through the GLib main loop, which must be running.
bool ZPowerMonitor::Start()
{
   if ( m_connection )
      return true;

   // a connection of our own: the process-wide one would outlive a test's bus
   GError *error = nullptr;
   gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
   if ( address )
   {
      // Sharing one error variable works because this call is made only if the first succeeded and
      // left it null.
      m_connection = g_dbus_connection_new_for_address_sync(
         address,
         GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
         nullptr, nullptr, &error);
      g_free(address);
   }

   if ( !m_connection )
   {
      wxLogTrace(TRACE_POWER, "No system bus, sleep is not followed: %s",
                 error ? error->message : "");
      if ( error )
         g_error_free(error);
      return false;
   }

   // only logind itself: anyone else on the bus could make us close folders
   m_subscription = g_dbus_connection_signal_subscribe(
      m_connection, LOGIN1_NAME, LOGIN1_MANAGER, "PrepareForSleep", LOGIN1_PATH,
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      reinterpret_cast<GDBusSignalCallback>(&ZPowerMonitor::OnSignal), this, nullptr);

   // Start() succeeds even if no inhibitor is granted: the handlers still run, but sleep does not
   // wait for them.
   TakeInhibitor();
   return true;
}

void ZPowerMonitor::OnSignal(GDBusConnection *, const char *, const char *, const char *,
                             const char *, void *params, void *self)
{
   GVariant *args = static_cast<GVariant *>(params);
   if ( !g_variant_is_of_type(args, G_VARIANT_TYPE("(b)")) )
      return;

   // The "b" format writes a gboolean, which is wider than a C++ bool.
   gboolean sleeping = FALSE;
   g_variant_get(args, "(b)", &sleeping);
   static_cast<ZPowerMonitor *>(self)->OnPrepareForSleep(sleeping != FALSE);
}

void ZPowerMonitor::OnPrepareForSleep(bool sleeping)
{
   wxLogTrace(TRACE_POWER, sleeping ? "The system goes to sleep." : "The system woke up.");

   if ( sleeping )
   {
      if ( m_onSuspend )
         m_onSuspend();
      // done: the system may sleep now
      ReleaseInhibitor();
   }
   else
   {
      // The descriptor of the last cycle was closed on suspend. The new one comes before the
      // handler, so a sleep announced meanwhile is held back too.
      TakeInhibitor();
      if ( m_onResume )
         m_onResume();
   }
}

void ZPowerMonitor::TakeInhibitor()
{
   // -1 means none is held. Taking a second one would lose the first descriptor and leave it open.
   if ( !m_connection || m_inhibitFd != -1 )
      return;

   GUnixFDList *fds = nullptr;
   GError *error = nullptr;
   // This blocks the caller for at most 5000 ms. A "delay" inhibitor only postpones sleep, up to
   // logind's own limit.
   GVariant *reply = g_dbus_connection_call_with_unix_fd_list_sync(
      m_connection, LOGIN1_NAME, LOGIN1_PATH, LOGIN1_MANAGER, "Inhibit",
      g_variant_new("(ssss)", "sleep", "Zelmarin", "Closing the opened folders", "delay"),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &fds, nullptr, &error);

   if ( !reply )
   {
      // without logind there is nothing to wait for us
      wxLogTrace(TRACE_POWER, "No sleep inhibitor: %s", error ? error->message : "");
      if ( error )
         g_error_free(error);
      return;
   }

   // The "h" value is an index into the descriptor list, not a descriptor. The list hands out a
   // duplicate, which stays open after the list is freed.
   gint32 index = -1;
   g_variant_get(reply, "(h)", &index);
   if ( fds && index >= 0 && index < g_unix_fd_list_get_length(fds) )
      m_inhibitFd = g_unix_fd_list_get(fds, index, nullptr);

   g_variant_unref(reply);
   if ( fds )
      g_object_unref(fds);
}

void ZPowerMonitor::ReleaseInhibitor()
{
   if ( m_inhibitFd != -1 )
   {
      close(m_inhibitFd);
      m_inhibitFd = -1;
   }
}

// A probe, when set, decides alone; if GIO has no monitor the network counts as connected.
bool IsNetworkConnected()
{
   if ( gs_networkProbe )
      return gs_networkProbe();

   GNetworkMonitor *monitor = g_network_monitor_get_default();
   return !monitor || g_network_monitor_get_network_available(monitor);
}

// An empty function brings back the answer from GIO.
void SetNetworkProbe(std::function<bool ()> probe)
{
   gs_networkProbe = std::move(probe);
}
