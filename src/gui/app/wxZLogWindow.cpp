#include "gui/app/wxZLogWindow.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/frame/wxIconManager.h"
#include "gui/frame/wxZFrame.h"

#include <wx/frame.h>
#include <wx/intl.h>

namespace
{

const char *LOG_FRAME_NAME = "LogWindow";

} // anonymous namespace

wxZLogWindow::wxZLogWindow(wxWindow *parent, const wxString& title)
   : wxLogWindow(parent, title, false /* shown below */, true /* pass on */)
{
   wxFrame *frame = GetFrame();

   int x, y, w, h;
   bool iconised = false;
   wxZFrame::RestorePosition(LOG_FRAME_NAME, &x, &y, &w, &h, &iconised);
   frame->SetSize(x, y, w, h, wxSIZE_AUTO);

   if ( wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr )
      frame->SetIcon(icons->GetIcon("ZLogFrame"));

   m_hasFrame = true;
   if ( iconised )
      frame->Iconize();
   frame->Show();
}

bool wxZLogWindow::OnFrameClose(wxFrame *)
{
   // the toolkit closes it with the last frame: nothing to ask then
   if ( !zApp || !zApp->GetTopLevelFrame() || zApp->GetCycleStage() != ZAppBase::Running )
      return true;

   const int answer = ZDialog_YesNoCancel(
      _("Would you like to close the log window only for the rest of this session or "
        "permanently?\n\n"
        "Note that in either case you may make it appear again by changing the "
        "corresponding\nsetting in the 'Miscellaneous' page of the Preferences dialog.\n\n"
        "Choose \"Yes\" to close the log window just for this session,\n"
        "\"No\" - to permanently close it or \"Cancel\" to not close\nthe log window at all."),
      nullptr, _("Please choose"), 0, ZMsgBoxName(M_MSGBOX_SHOW_LOG_WIN_HINT));

   switch ( answer )
   {
      case 1:
         return true;

      case 0:
         if ( Profile *profile = zApp ? zApp->GetProfile() : nullptr )
            profile->writeEntry(GetOptionName(ZOPT_ShowLog), 0L);
         return true;

      default:
         return false;
   }
}

void wxZLogWindow::OnFrameDelete(wxFrame *frame)
{
   wxZFrame::SavePosition(LOG_FRAME_NAME, frame);
   m_hasFrame = false;
   wxLogWindow::OnFrameDelete(frame);
}
