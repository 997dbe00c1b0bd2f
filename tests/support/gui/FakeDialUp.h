// A dial-up manager for window tests: it reports the network it is told
// about and counts what it is asked to do.
#pragma once

#include <wx/dialup.h>
#include <wx/string.h>

namespace zmtest
{

// State sits in static members, so a test can set the network and read the counts without holding
// an instance, and the values outlive each one. Dial() and HangUp() succeed at once and flip the
// flag that IsOnline() returns. Tests that share a process need Reset() between them, since
// nothing else clears the counts.
class FakeDialUp : public wxDialUpManager
{
public:
   static inline bool online = true;
   static inline int dials = 0, hangUps = 0, made = 0;
   static inline wxString host;
   static inline int port = 0;

   FakeDialUp() { made++; }
   bool IsOk() const override { return true; }
   size_t GetISPNames(wxArrayString&) const override { return 0; }
   bool Dial(const wxString&, const wxString&, const wxString&, bool) override
      { dials++; online = true; return true; }
   bool IsDialing() const override { return false; }
   bool CancelDialing() override { return false; }
   bool HangUp() override { hangUps++; online = false; return true; }
   bool IsAlwaysOnline() const override { return false; }
   bool IsOnline() const override { return online; }
   void SetOnlineStatus(bool isOnline) override { online = isOnline; }
   bool EnableAutoCheckOnlineStatus(size_t) override { return true; }
   void DisableAutoCheckOnlineStatus() override { }
   void SetWellKnownHost(const wxString& h, int p) override { host = h; port = p; }
   void SetConnectCommand(const wxString&, const wxString&) override { }

   // Returns to the initial values, online included; managers that still exist are no longer
   // counted in made.
   static void Reset() { online = true; dials = hangUps = made = 0; host.clear(); port = 0; }
};

} // namespace zmtest
