// What the frame tests share: one program session for the test program and a
// catcher of the toolkit's assertion reports.
#ifndef ZMTEST_FRAMETESTUTIL_H
#define ZMTEST_FRAMETESTUTIL_H

#include "AppSession.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/layout.h>
#include <wx/window.h>
#include <wx/string.h>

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

} // namespace zmtest

#endif // ZMTEST_FRAMETESTUTIL_H
