// What the folder view tests share: one home for all sessions of the test
// program, since the mail library takes the home it sees first for the rest
// of the process and finds local mailboxes relative to it.
#ifndef ZMTEST_FOLDERVIEWTESTUTIL_H
#define ZMTEST_FOLDERVIEWTESTUTIL_H

#include "TestSupport.h"

#include "gui/wxFolderView.h"
#include "gui/wxZFrame.h"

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

} // namespace zmtest

#endif // ZMTEST_FOLDERVIEWTESTUTIL_H
