// A private X display for gui tests: started on first use, stopped at exit,
// with a session bus of the process's own beside it.
#ifndef ZMTEST_XVFB_H
#define ZMTEST_XVFB_H

#include <string>

namespace zmtest
{

class Xvfb
{
public:
   /// Starts the display once per process and points DISPLAY at it, and
   /// DBUS_SESSION_BUS_ADDRESS at a bus of the process's own; false on failure.
   static bool Start();
   /// The screen size of the display started next (1024x768 by default).
   static void SetScreenSize(int width, int height);
   static void Stop();

   /// ":N", empty when not started.
   static std::string Display();

   /// Saves the whole screen as a PNG under the test output directory; returns the path.
   static std::string Screenshot(const std::string& name);
};

} // namespace zmtest

#endif // ZMTEST_XVFB_H
