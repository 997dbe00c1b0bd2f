// Window titles name the program once, whether or not the caller wrote its
// name into the caption already.
#include "DialogDriver.h"

#include <wx/frame.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

using namespace zmtest;

namespace
{

// Searches depth first and returns the first shown tree control, or null when there is none. A
// hidden tree is passed over, but its children are still searched.
wxWindow *FolderTree(wxWindow *parent)
{
   for ( wxWindow *child : parent->GetChildren() )
   {
      if ( dynamic_cast<wxTreeCtrl *>(child) && child->IsShown() )
         return child;
      if ( wxWindow *inner = FolderTree(child) )
         return inner;
   }
   return nullptr;
}

} // anonymous namespace

TEST(Titles, MailIdentityAddAsksInABoxNamingTheProgramOnce)
{
   AppSession session;
   Watchdog guard{30000};
   ASSERT_TRUE(session.Start()) << session.AllLogged();

   RealDialogs real;
   wxString title;
   DialogScript script(session, "Zelmarin: Create new identity",
                       [&title](AppSession& s, wxDialog *dlg) {
      title = dlg->GetTitle();
      s.Screenshot("title-create-identity", dlg);
      wxUIActionSimulator sim;
      // Escape closes the modal box without creating an identity, so the menu command can return.
      sim.Char(WXK_ESCAPE);
   });

   // Mail > Identity > Add... by keys
   ASSERT_TRUE(GiveFocus(session, FolderTree(session.MainFrame())));
   wxUIActionSimulator sim;
   // Each letter is a mnemonic of the menu opened by the key before it, so the loop runs between
   // them to let that menu appear. The tree has the focus first, so that the keys reach the main
   // frame.
   sim.Char('m', wxMOD_ALT);
   session.RunFor(300);
   sim.Char('i');
   session.RunFor(300);
   sim.Char('a');
   session.WaitUntil([&script] { return script.Ran(); }, 10000);
   session.Settle();

   EXPECT_TRUE(script.Ran()) << "no box titled \"Zelmarin: Create new identity\"";
   EXPECT_EQ(title, "Zelmarin: Create new identity");
   EXPECT_EQ(session.Close(), 0);
}
