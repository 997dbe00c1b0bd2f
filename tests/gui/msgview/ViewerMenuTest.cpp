// "View > Viewer to use" in the real main frame, by keys: it lists every
// viewer the program has, marks the one in use, and choosing another shows the
// previewed message in it.
#include "../mainframe/MainFrameTestUtil.h"

#include "AppSession.h"
#include "ConfigFixture.h"
#include "FixtureUtil.h"
#include "FolderTestText.h"

#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/MenuDefs.h"
#include "gui/msgview/MessageView.h"
#include "gui/msgview/MessageViewer.h"

#include "../../../src/modules/viewers/HtmlViewer.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>

using namespace zmtest;

namespace
{

// whether the menu is on screen
bool IsMapped(wxMenu *menu)
{
   // The function is looked up by name in the running process, once, as the pointer is static. If
   // the lookup fails it stays null and every menu counts as not on screen.
   static auto mapped = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_DEFAULT,
                                                                "gtk_widget_get_mapped"));
   return mapped && menu && menu->m_menu && mapped(menu->m_menu);
}

// the submenu "&Viewer to use" of the frame's "&View" menu
wxMenu *ViewersMenu(wxFrame *frame)
{
   // The menu title is looked up through the translation while the entry is compared with plain
   // English text, its mnemonic stripped. A missing menu or entry gives null, which the caller has
   // to check.
   wxMenuBar *bar = frame->GetMenuBar();
   const int pos = bar->FindMenu(_("&View"));
   if ( pos == wxNOT_FOUND )
      return nullptr;
   for ( wxMenuItem *item : bar->GetMenu(size_t(pos))->GetMenuItems() )
      if ( item->GetItemLabelText() == "Viewer to use" )
         return item->GetSubMenu();
   return nullptr;
}

// Remembers the menu the frame opened last. It keeps a plain pointer to the frame and unbinds
// through it when destroyed, so it has to go before the frame does.
class MenuWatch
{
public:
   explicit MenuWatch(wxFrame *frame) : m_frame(frame)
   {
      m_frame->Bind(wxEVT_MENU_OPEN, &MenuWatch::OnOpen, this);
   }
   ~MenuWatch() { m_frame->Unbind(wxEVT_MENU_OPEN, &MenuWatch::OnOpen, this); }

   // Set back to null by the test before each Alt+V, so that a menu opened in an earlier round
   // cannot satisfy the wait.
   wxMenu *opened = nullptr;

private:
   // Skip() passes the event on, so the frame's own handlers for opening menus still run.
   void OnOpen(wxMenuEvent& e) { opened = e.GetMenu(); e.Skip(); }
   wxFrame *m_frame;
};

} // anonymous namespace

TEST(ViewerMenu, ListsEveryViewerAndTheChosenOneShowsThePreview)
{
   AppSession session;
   const std::string home = session.File("home");
   std::filesystem::create_directories(home + "/mail");
   ASSERT_TRUE(WriteMbox(home + "/mail/Plain", {
      "From: Writer <w@example.org>\nTo: r@example.org\nSubject: Viewed\n"
      "Date: Wed, 30 Sep 2026 10:00:00 +0000\n\nBODYWORD in the text.\n",
   }));
   session.Config().MboxFolder("Plain", home + "/mail/Plain");
   session.Config().SetGlobal("NewMailPlaySound", 0L);
   AppOptions options;
   options.home = home;
   ASSERT_TRUE(session.Start(options)) << session.AllLogged();

   wxMainFrame *main = MainOf(session);
   ASSERT_TRUE(main);
   main->SetSize(0, 0, 1000, 700);
   session.Settle();
   ZFolder_obj folder(ZFolder::Get("Plain"));
   ASSERT_TRUE(folder && main->OpenFolder(folder.Get())) << session.AllLogged();
   wxFolderView *view = main->GetFolderView();
   wxFolderListCtrl *list = view->GetListCtrl();
   // Index 0 stands for the one message from here on, so the list has to be filled first.
   ASSERT_TRUE(session.WaitUntil([&] { return list->GetItemCount() == 1; }));
   MessageView *preview = view->GetMessagePreview();
   ASSERT_TRUE(preview);

   // the message previewed by a key press in the list
   ASSERT_TRUE(GiveFocus(session, list));
   wxUIActionSimulator sim;
   sim.Char(WXK_HOME);
   // Both conditions are needed: the UId shows that the preview has this message, and the viewer's
   // name, empty until there is one, is taken as the starting point just below.
   ASSERT_TRUE(session.WaitUntil([&] { return preview->GetUId() == list->GetUIdFromIndex(0) &&
                                              !preview->GetViewerName().empty(); },
                                 10000)) << session.AllLogged();
   const wxString first = preview->GetViewerName();

   wxMenu *viewers = ViewersMenu(main);
   ASSERT_TRUE(viewers);
   // every viewer of the program, by its description, the one in use marked
   const std::map<wxString, wxString> nameOf = {
      { "Text only message viewer", "TextViewer" },
      { "Rich text message viewer", "LayoutViewer" },
      { "HTML message viewer", "HtmlViewer" },
   };
   std::vector<wxString> shown;
   for ( wxMenuItem *item : viewers->GetMenuItems() )
   {
      shown.push_back(item->GetItemLabelText());
      EXPECT_TRUE(item->IsRadio());
      // With "LayoutViewer" in use, "Rich text message viewer" has to be checked and the other two
      // not. The count() comes first because at() throws for a label the map does not have.
      EXPECT_EQ(item->IsChecked(), nameOf.count(shown.back()) &&
                                   nameOf.at(shown.back()) == first) << shown.back();
   }
   ASSERT_EQ(shown.size(), nameOf.size());
   for ( const wxString& label : shown )
      EXPECT_TRUE(nameOf.count(label)) << label;

   // each one chosen in the menu by keys, the one of the start last
   std::vector<size_t> order;
   // Two passes put the viewer in use at the end. With it at index 1 of three, the order is 0, 2,
   // 1. Choosing it first would change nothing, and the wait for its name would succeed at once.
   for ( size_t n = 0; n < shown.size(); n++ )
      if ( nameOf.at(shown[n]) != first )
         order.push_back(n);
   for ( size_t n = 0; n < shown.size(); n++ )
      if ( nameOf.at(shown[n]) == first )
         order.push_back(n);

   auto watch = std::make_unique<MenuWatch>(main);
   for ( size_t n : order )
   {
      const wxString name = nameOf.at(shown[n]);
      SCOPED_TRACE(name);
      ASSERT_TRUE(GiveFocus(session, list));
      watch->opened = nullptr;
      sim.Char('v', wxMOD_ALT);
      // The key for the submenu goes to the open menu, so the test waits for both the event and
      // the menu being on screen.
      ASSERT_TRUE(session.WaitUntil([&] { return watch->opened && IsMapped(watch->opened); }));
      sim.Char('v');
      ASSERT_TRUE(session.WaitUntil([&] { return IsMapped(viewers); }));
      // Leaves the submenu time to take the keyboard, as the Down keys below are counted from its
      // first entry.
      session.RunFor(200);
      if ( n == order.front() )
         session.Screenshot("viewermenu-open");
      // the first entry is highlighted when the submenu opens
      for ( size_t k = 0; k < n; k++ )
      {
         // Entry n takes n presses, so none for index 0 and two for index 2. This works because
         // the labels were collected from the menu in its own order.
         sim.Char(WXK_DOWN);
         session.RunFor(100);
      }
      sim.Char(WXK_RETURN);
      ASSERT_TRUE(session.WaitUntil([&] { return preview->GetViewerName() == name; }, 10000))
         << preview->GetViewerName();
      // The next round waits for this submenu to appear, and one still on screen would satisfy
      // that wait too early.
      ASSERT_TRUE(session.WaitUntil([&] { return !IsMapped(viewers); }));
      session.Settle();

      // the preview shows it in the new viewer, marked in the menu
      wxWindow *window = preview->GetViewer() ? preview->GetViewer()->GetWindow() : nullptr;
      ASSERT_TRUE(window);
      EXPECT_TRUE(session.WaitUntil([&] { return window->IsShownOnScreen(); }));
      // Being shown is not enough: a viewer window not laid out in the preview could be visible
      // with next to no height.
      EXPECT_GT(window->GetSize().y, 50);
      EXPECT_EQ(preview->GetUId(), list->GetUIdFromIndex(0));
      EXPECT_TRUE(viewers->FindItemByPosition(n)->IsChecked());
      if ( name == "HtmlViewer" )
      {
         // The cast checks that the window really is the HTML viewer's and gives access to its
         // text. The text is waited for, as it may arrive after the window.
         auto *html = dynamic_cast<HtmlViewerWindow *>(window);
         ASSERT_TRUE(html);
         EXPECT_TRUE(session.WaitUntil([&] { return html->ToText().Contains("BODYWORD"); }));
      }
      else if ( name == "TextViewer" )
      {
         // Found by its name below the main frame. The layout viewer has no text check of its own
         // and relies on the checks above.
         wxTextCtrl *text = FindByName<wxTextCtrl>("text", main);
         ASSERT_TRUE(text);
         EXPECT_TRUE(session.WaitUntil([&] { return text->GetValue().Contains("BODYWORD"); }));
      }
      session.Screenshot(("viewermenu-" + name.Lower()).ToStdString(), main);
   }

   // Unbinds while the frame still exists; closing the session comes after.
   watch.reset();
   // The answer has to be in place before closing, which may ask a question.
   session.UI().AnswerYes();
   EXPECT_EQ(session.Close(), 0);
}
