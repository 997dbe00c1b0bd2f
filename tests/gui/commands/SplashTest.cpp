// The splash at the start and the about box of the Help menu: shown with the
// picture that ships as a file, gone after its delay or before a message box,
// scrolled by the arrow and page keys and closed by any other key or a click.
#include "../frames/FrameTestUtil.h"

#include "gui/app/Splash.h"
#include "gui/app/wxZApp.h"

#include <wx/html/htmlwin.h>
#include <wx/statbmp.h>

// last: it brings in Xlib, whose macros clash with names above
#include "../commonwin/CommonWinTest.h"

using namespace zmtest;

namespace
{

int AboutFrames()
{
   int n = 0;
   for ( wxWindow *w : wxTopLevelWindows )
      if ( dynamic_cast<wxAboutFrame *>(w) && !wxPendingDelete.Member(w) )
         n++;
   return n;
}

// A session that shows the splash at its start.
class Splash : public ::testing::Test
{
protected:
   void Start(long delay)
   {
      ConfigFixture& c = session.Config();
      c.SetGlobal("ShowSplash", 1L);
      c.SetGlobal("FirstRun", 0L);
      c.SetGlobal("SplashDelay", delay);
      // the picture as it ships
      c.SetGlobal("GlobalDir", std::string(ZM_SOURCE_DIR) + "/share");
      ASSERT_TRUE(session.Start()) << session.AllLogged();
   }

   void About()
   {
      wxCommandEvent about(wxEVT_MENU, 317);
      session.MainFrame()->ProcessWindowEvent(about);
      session.Settle();
   }

   AppSession session;
};

} // anonymous namespace

TEST_F(Splash, ShownAtTheStartWithItsPictureAndGoneAfterItsDelay)
{
   Start(1);
   ASSERT_TRUE(g_pSplashScreen) << "no splash";
   wxWeakRef<wxFrame> splash(g_pSplashScreen);
   EXPECT_TRUE(splash->IsShown());
   EXPECT_EQ(splash->GetTitle(), "Welcome");
   EXPECT_NE(session.App().GetTopWindow(), splash.get()) << "the splash became the top window";
   auto *picture = FindByName<wxStaticBitmap>("staticBitmap", splash);
   ASSERT_TRUE(picture);
   EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(400, 160)) << "not the shipped Zsplash";
   EXPECT_EQ(splash->GetClientSize(), wxSize(400, 320));
   session.Screenshot("splash-at-start", splash);

   EXPECT_TRUE(session.WaitUntil([&] { return !splash; }, 5000)) << "still shown";
   EXPECT_EQ(g_pSplashScreen, nullptr);
   EXPECT_EQ(session.Close(), 0);
}

TEST_F(Splash, ClosedBeforeAMessageBoxShows)
{
   Start(60);
   ASSERT_TRUE(g_pSplashScreen && g_pSplashScreen->IsShown());
   wxAboutFrame *splash = g_pSplashScreen;

   // the about box asked meanwhile leaves the splash as it is
   About();
   EXPECT_EQ(AboutFrames(), 1);
   EXPECT_EQ(g_pSplashScreen, splash);
   EXPECT_TRUE(g_pSplashScreen->GetAboutWindow()->HasTimer());
   session.Screenshot("splash-before-box");

   RealDialogs real;
   bool splashMeanwhile = true;
   DialogScript script(session, "Zelmarin: Sorry", [&](AppSession& s, wxDialog *dlg) {
      splashMeanwhile = g_pSplashScreen && g_pSplashScreen->IsShown();
      session.Screenshot("splash-gone-for-box");
      ClickButton(s, dlg, wxID_OK);
   });
   ZDialog_Message("Help not implemented for current context, yet.", session.MainFrame(),
                   "Sorry");
   EXPECT_TRUE(script.Ran());
   EXPECT_FALSE(splashMeanwhile) << "the splash hid the box";
   session.Settle();
   EXPECT_EQ(AboutFrames(), 0);
   EXPECT_EQ(session.Close(), 0);
}

TEST_F(Splash, AboutBoxScrollsWithArrowAndPageKeysAndClosesOnOthers)
{
   Start(0);
   session.WaitUntil([] { return !g_pSplashScreen; }, 5000);
   ASSERT_EQ(g_pSplashScreen, nullptr) << "a delay of 0 closes at the first timer event";

   About();
   ASSERT_TRUE(g_pSplashScreen);
   EXPECT_FALSE(g_pSplashScreen->GetAboutWindow()->HasTimer()) << "the about box closes by itself";
   EXPECT_EQ(g_pSplashScreen->GetTitle(), "About Zelmarin");
   wxHtmlWindow *html = g_pSplashScreen->GetAboutWindow()->GetHtmlWindow();
   ASSERT_TRUE(html);
   const wxString page = GetAboutPageText();
   EXPECT_TRUE(page.Contains("charset=utf-8"));
   EXPECT_TRUE(page.Contains(wxVERSION_STRING));
   EXPECT_FALSE(page.Contains("Times New Roman"));
   // what this build has, and only that
   EXPECT_TRUE(page.Contains("SSL support"));
   EXPECT_TRUE(page.Contains("Embedded Python interpreter"));
   EXPECT_FALSE(page.Contains("Dial-up")) << "no dial-up networking here";
   session.Screenshot("about-box", g_pSplashScreen);

   int y0, y1, x;
   html->GetViewStart(&x, &y0);
   ASSERT_TRUE(PressKey(session, html, WXK_DOWN));
   ASSERT_TRUE(PressKey(session, html, WXK_PAGEDOWN));
   session.RunFor(300);
   ASSERT_TRUE(g_pSplashScreen) << "a scrolling key closed it";
   html->GetViewStart(&x, &y1);
   EXPECT_GT(y1, y0) << "the page did not scroll";
   ASSERT_TRUE(PressKey(session, html, WXK_PAGEUP));
   session.RunFor(200);
   EXPECT_TRUE(g_pSplashScreen);
   EXPECT_EQ(AboutFrames(), 1);

   ASSERT_TRUE(PressKey(session, html, 'x'));
   EXPECT_TRUE(session.WaitUntil([] { return !g_pSplashScreen; }, 3000)) << "x did not close it";

   // a click closes it too
   About();
   ASSERT_TRUE(g_pSplashScreen);
   auto *picture = FindByName<wxStaticBitmap>("staticBitmap", g_pSplashScreen);
   ASSERT_TRUE(picture);
   ASSERT_TRUE(Click(session, picture));
   EXPECT_TRUE(session.WaitUntil([] { return !g_pSplashScreen; }, 3000)) << "a click left it";
   EXPECT_EQ(session.Close(), 0);
}
