// The system's sleep and wake-up, as logind announces them over D-Bus, and
// whether the network is there.
#ifndef GUI_POWERMONITOR_H
#define GUI_POWERMONITOR_H

#include <functional>

typedef struct _GDBusConnection GDBusConnection;

/// Calls its handlers on the GUI thread before the system sleeps and after it
/// woke up. While it runs it holds a "delay" sleep inhibitor where logind
/// grants one, so the folders are dealt with before the sleep; without logind
/// (or a system bus) it simply hears nothing.
class ZPowerMonitor
{
public:
   using Handler = std::function<void ()>;

   ZPowerMonitor(Handler onSuspend, Handler onResume);
   ~ZPowerMonitor();
   ZPowerMonitor(const ZPowerMonitor&) = delete;
   ZPowerMonitor& operator=(const ZPowerMonitor&) = delete;

   /// Connects to the system bus ($DBUS_SYSTEM_BUS_ADDRESS when set); false
   /// when there is none, which is no error.
   bool Start();

   bool IsListening() const { return m_subscription != 0; }
   bool HoldsInhibitor() const { return m_inhibitFd != -1; }

private:
   static void OnSignal(GDBusConnection *connection, const char *sender, const char *path,
                        const char *iface, const char *signal, void *params, void *self);
   void OnPrepareForSleep(bool sleeping);
   void TakeInhibitor();
   void ReleaseInhibitor();

   Handler m_onSuspend, m_onResume;
   GDBusConnection *m_connection = nullptr;
   unsigned m_subscription = 0;
   int m_inhibitFd = -1;
};

/// Whether the network is there, as the system's network monitor says; true
/// when there is no monitor.
bool IsNetworkConnected();

/// Replaces the network probe (tests); the system's again with null.
void SetNetworkProbe(std::function<bool ()> probe);

#endif // GUI_POWERMONITOR_H
