// What the frame tests share: one program session for the test program and a
// catcher of the toolkit's assertion reports.
#ifndef ZMTEST_FRAMETESTUTIL_H
#define ZMTEST_FRAMETESTUTIL_H

#include "AppSession.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/display.h>
#include <wx/layout.h>
#include <wx/scrolwin.h>
#include <wx/window.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdlib>
#include <string>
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

/// A test suite sharing one program session, started before its first test.
class SessionSuite : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { StartSession(nullptr); }
   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   /// Starts the session after letting prepare fill its configuration.
   static void StartSession(void (*prepare)(AppSession&))
   {
      ms_session = new AppSession;
      if ( prepare )
         prepare(*ms_session);
      ASSERT_TRUE(ms_session->Start()) << ms_session->AllLogged();
   }

   static inline AppSession *ms_session = nullptr;
};

/// The windows below top whose layout constraints name a window that was not
/// told of it ("label -> other" each): destroyed first, that window would leave
/// the constraints pointing at freed memory.
inline std::string UntoldConstraints(wxWindow *top)
{
   std::string found;
   std::vector<wxWindow *> todo(1, top);
   while ( !todo.empty() )
   {
      wxWindow *win = todo.back();
      todo.pop_back();
      for ( wxWindow *child : win->GetChildren() )
         todo.push_back(child);
      wxLayoutConstraints *c = win->GetConstraints();
      if ( !c )
         continue;
      wxIndividualLayoutConstraint *edges[] = { &c->left, &c->top, &c->right, &c->bottom,
                                                &c->width, &c->height, &c->centreX,
                                                &c->centreY };
      for ( wxIndividualLayoutConstraint *edge : edges )
      {
         wxWindowBase *other = edge->GetOtherWindow();
         if ( !other || other == win )
            continue;
         const wxWindowList *told = other->GetConstraintsInvolvedIn();
         if ( !told || !told->Find(win) )
            found += wxString::Format("%s -> %s\n", win->GetClassInfo()->GetClassName(),
                                      other->GetClassInfo()->GetClassName()).utf8_str();
      }
   }
   return found;
}

/// What is wrong with a window's layout as it is shown: a control that reaches
/// outside the window's client area (cut), and, with a parent, a window not
/// centred over it (as far as the screen lets it be). One line per fault,
/// empty when there is none. Controls inside a scrolled area are left to it.
inline std::string LayoutFaults(wxWindow *win, wxWindow *parent = nullptr, int slack = 2)
{
   std::string faults;
   const wxRect client(wxPoint(), win->GetClientSize());
   std::vector<wxWindow *> todo(win->GetChildren().begin(), win->GetChildren().end());
   while ( !todo.empty() )
   {
      wxWindow *child = todo.back();
      todo.pop_back();
      if ( !child->IsShown() || child->IsTopLevel() )
         continue;
      const wxRect r(win->ScreenToClient(child->GetScreenPosition()), child->GetSize());
      wxRect allowed = client;
      allowed.Inflate(slack);
      if ( !allowed.Contains(r) )
         faults += wxString::Format("%s \"%s\" at %d,%d %dx%d outside %dx%d\n",
                                    child->GetClassInfo()->GetClassName(), child->GetLabel(),
                                    r.x, r.y, r.width, r.height, client.width,
                                    client.height).utf8_str();
      if ( !child->IsKindOf(wxCLASSINFO(wxScrolledWindow)) )
         for ( wxWindow *grand : child->GetChildren() )
            todo.push_back(grand);
   }

   if ( parent )
   {
      const wxRect p = wxGetTopLevelParent(parent)->GetScreenRect();
      const wxRect r = win->GetScreenRect();
      const int display = wxDisplay::GetFromWindow(parent);
      const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display))
                               .GetClientArea();
      // where a centred window lies, moved onto the screen
      const int x = std::max(screen.x, std::min(p.x + (p.width - r.width) / 2,
                                                screen.GetRight() + 1 - r.width));
      const int y = std::max(screen.y, std::min(p.y + (p.height - r.height) / 2,
                                                screen.GetBottom() + 1 - r.height));
      if ( std::abs(r.x - x) > 16 || std::abs(r.y - y) > 16 )
         faults += wxString::Format("at %d,%d, not centred over its parent (%d,%d)\n",
                                    r.x, r.y, x, y).utf8_str();
   }
   return faults;
}

} // namespace zmtest

#endif // ZMTEST_FRAMETESTUTIL_H
