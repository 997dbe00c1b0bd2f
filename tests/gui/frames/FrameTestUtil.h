// What the frame tests share: one program session for the test program and a
// catcher of the toolkit's assertion reports.
#ifndef ZMTEST_FRAMETESTUTIL_H
#define ZMTEST_FRAMETESTUTIL_H

#include "AppSession.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <vector>

namespace zmtest
{

/// The assertion reports made while it lives, instead of the assertion box.
class AssertCatcher
{
public:
   AssertCatcher() : m_old(wxSetAssertHandler(&AssertCatcher::OnAssert))
   {
      ms_current = this;
   }
   ~AssertCatcher()
   {
      wxSetAssertHandler(m_old);
      ms_current = nullptr;
   }

   const std::vector<wxString>& Messages() const { return m_messages; }
   bool Caught(const wxString& text) const
   {
      for ( const wxString& m : m_messages )
         if ( m.Contains(text) )
            return true;
      return false;
   }

private:
   static void OnAssert(const wxString&, int, const wxString&, const wxString& cond,
                        const wxString& msg)
   {
      if ( ms_current )
         ms_current->m_messages.push_back(msg.empty() ? cond : msg);
   }

   wxAssertHandler_t m_old;
   std::vector<wxString> m_messages;
   static inline AssertCatcher *ms_current = nullptr;
};

} // namespace zmtest

#endif // ZMTEST_FRAMETESTUTIL_H
