// What the panel and chooser tests share: the common-window tests' session
// and GTK helpers, a frame to build panels in, and GTK's file chooser found
// and answered whatever its title.
#ifndef ZMTEST_PANELTEST_H
#define ZMTEST_PANELTEST_H

#include "../commonwin/CommonWinTest.h"

#include "Profile.h"
#include "gui/dialogs/EnhancedPanel.h"

#include <wx/frame.h>

namespace zmtest
{

class PanelSuite : public CommonWinSuite
{
protected:
   /// A shown frame of that client size to put test windows in; destroyed
   /// with the test.
   wxFrame *MakeFrame(const wxSize& size)
   {
      m_frame = new wxFrame(nullptr, wxID_ANY, "Panel test");
      m_frame->SetClientSize(size);
      m_frame->Show();
      Session().WaitUntil([&] { return m_frame->IsShownOnScreen(); });
      return m_frame;
   }

   /// A panel filling a new frame of that size.
   wxEnhancedPanel *MakePanel(bool scrolling, const wxSize& size = wxSize(500, 600))
   {
      return new wxEnhancedPanel(MakeFrame(size), scrolling);
   }

   /// Lays the panel out as its frame's resizing does.
   void LayOut(wxEnhancedPanel *panel)
   {
      panel->GetParent()->SendSizeEvent();
      Session().Settle();
      panel->Layout();
      Session().Settle();
   }

   /// A fresh profile of that name below the folder tree, in profile until
   /// the test ends.
   void UseProfile(const wxString& name)
   {
      Config()->DeleteGroup("/Profiles/" + name);
      profile = Profile::CreateProfile(name);
      ASSERT_TRUE(profile);
   }

   void TearDown() override
   {
      if ( profile )
         profile->DecRef();
      if ( m_frame )
      {
         m_frame->Destroy();
         Session().Settle();
      }
   }

   Profile *profile = nullptr;

private:
   wxFrame *m_frame = nullptr;
};

/// The shown GTK file or directory chooser, null when none.
inline void *ShownFileChooser()
{
   return gtk::FindToplevel([](void *w) { return gtk::IsA(w, "gtk_file_chooser_get_type"); });
}

/// Runs the script on GTK's file chooser, whatever its title, once it is shown.
class ChooserScript : public GtkDialogScript
{
public:
   ChooserScript(AppSession& session, Script script)
      : GtkDialogScript(session, ShownFileChooser, std::move(script)) { }
};

/// Types the path into the chooser (see TypePathAndReturn); an empty path
/// presses Escape.
inline void AnswerChooser(AppSession& s, void *chooser, const wxString& path,
                          bool locationField)
{
   if ( path.empty() )
   {
      s.RunFor(300, true);
      KeyInGtk(s, chooser, WXK_ESCAPE);
   }
   else
      TypePathAndReturn(s, chooser, path, locationField);
}

} // namespace zmtest

#endif // ZMTEST_PANELTEST_H
