// What the folder view tests share: one home for all sessions of the test
// program, since the mail library takes the home it sees first for the rest
// of the process and finds local mailboxes relative to it.
#ifndef ZMTEST_FOLDERVIEWTESTUTIL_H
#define ZMTEST_FOLDERVIEWTESTUTIL_H

#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"
#include "TestSupport.h"


#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxZFrame.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>

#include <filesystem>
#include <string>

namespace zmtest
{

inline std::string SharedHome()
{
   static ScratchDir s_home("fview-home");
   return s_home.Path();
}

/// The directory (made on first use) below the shared home.
inline std::string SharedHomeDir(const std::string& sub)
{
   const std::string dir = SharedHome() + "/" + sub;
   std::filesystem::create_directories(dir);
   return dir;
}

/// A frame holding one folder view, as a folder window does.
class ViewFrame : public wxZFrame
{
public:
   explicit ViewFrame(const wxString& name) : wxZFrame(name, nullptr)
   {
      CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line");
      SetSize(900, 600);
      view = wxFolderView::Create(this);
      Show();
   }

   ~ViewFrame() override
   {
      delete view;
   }

   void MakeToolBar() override { }
   void MakeStatusBar() override { }

   wxFolderView *view = nullptr;
};

/// What a suite of view tests shares: one running program for the suite and
/// at most one view frame at a time, closed after each test. The suite's
/// SetUpTestSuite() makes and starts ms_session.
class ViewSuite : public ::testing::Test
{
protected:
   static void TearDownTestSuite()
   {
      delete ms_session;
      ms_session = nullptr;
   }

   void SetUp() override
   {
      ASSERT_TRUE(ms_session && ms_session->IsRunning());
      Session().UI().ClearCalls();
   }

   void TearDown() override
   {
      CloseFrame();
      EXPECT_EQ(Session().UI().PendingAnswers(), 0u);
      while ( Session().UI().PendingAnswers() )
         Session().UI().YesNo("drain", nullptr, wxString(), 0, ZMsgBoxName(), wxString());
   }

   static AppSession& Session() { return *ms_session; }

   /// ms_session made for a user of its own on the shared dovecot, whose
   /// "host:port" goes to *server; configure it, then StartSession().
   static void MakeDovecotSession(const char *user, const char *password, std::string *server)
   {
      Dovecot& d = Dovecot::Shared();
      ASSERT_TRUE(d.Ok()) << d.Error();
      ASSERT_TRUE(d.AddUser(user, password));
      ms_session = new AppSession;
      *server = d.Host() + ":" + std::to_string(d.ImapPort());
   }

   /// Starts ms_session in the shared home, no trash, nothing shown by itself
   /// and the preview at once.
   static void StartSession()
   {
      ConfigFixture& c = ms_session->Config();
      c.SetGlobal("UseTrash", 0L);
      c.SetGlobal("AutoShowFirstUnread", 0L);
      c.SetGlobal("AutoShowLastSel", 0L);
      c.SetGlobal("FViewPreviewDelay", 0L);
      // the mail library keeps the first home it sees for the whole program
      AppOptions options;
      options.home = SharedHome();
      ASSERT_TRUE(ms_session->Start(options)) << ms_session->AllLogged();
   }

   void CloseFrame()
   {
      if ( !m_frame )
         return;
      m_frame->Destroy();
      m_frame = nullptr;
      Session().Settle();
   }

   static inline AppSession *ms_session = nullptr;
   ViewFrame *m_frame = nullptr;
};

} // namespace zmtest

#endif // ZMTEST_FOLDERVIEWTESTUTIL_H
