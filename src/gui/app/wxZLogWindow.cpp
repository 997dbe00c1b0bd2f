#include "gui/app/wxZLogWindow.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/frame/wxIconManager.h"
#include "gui/frame/wxZFrame.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{

const char *LOG_FRAME_NAME = "LogWindow";

// The place for the log frame next to the main frame's: the frames have the
// same default place, and one above the other hides the other. Beside, below,
// left of or above the main frame, wherever the most of it fits on the screen;
// the rectangle as it is when it does not cover the main frame or nothing fits.
wxRect PlaceBeside(const wxRect& wanted, wxWindow *mainFrame)
{
   if ( !mainFrame )
      return wanted;
   const wxRect main = mainFrame->GetRect();
   if ( !wanted.Intersects(main) )
      return wanted;

   const int display = wxDisplay::GetFromWindow(mainFrame);
   const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display))
                            .GetClientArea();
   // room for the window manager's frame around it
   const int gap = 8;
   const wxRect strips[] =
   {
      wxRect(wxPoint(main.GetRight() + 1 + gap, screen.y), screen.GetBottomRight()),
      wxRect(wxPoint(screen.x, main.GetBottom() + 1 + gap), screen.GetBottomRight()),
      wxRect(screen.GetTopLeft(), wxPoint(main.x - 1 - gap, screen.GetBottom())),
      wxRect(screen.GetTopLeft(), wxPoint(screen.GetRight(), main.y - 1 - gap)),
   };

   const wxSize smallest(200, 120);
   wxRect best;
   for ( const wxRect& strip : strips )
   {
      if ( strip.width < smallest.x || strip.height < smallest.y )
         continue;
      wxRect r(wxPoint(), wxSize(std::min(wanted.width, strip.width),
                                 std::min(wanted.height, strip.height)));
      // as near to the main frame's corner as the strip lets it
      r.x = std::max(strip.x, std::min(main.x, strip.GetRight() + 1 - r.width));
      r.y = std::max(strip.y, std::min(main.y, strip.GetBottom() + 1 - r.height));
      if ( strip.x > main.x )
         r.x = strip.x;
      else if ( strip.GetRight() < main.x )
         r.x = strip.GetRight() + 1 - r.width;
      if ( strip.y > main.y )
         r.y = strip.y;
      else if ( strip.GetBottom() < main.y )
         r.y = strip.GetBottom() + 1 - r.height;
      if ( r.width * r.height > best.width * best.height )
         best = r;
   }
   return best.IsEmpty() ? wanted : best;
}

} // anonymous namespace

wxZLogWindow::wxZLogWindow(wxWindow *parent, const wxString& title)
   : wxLogWindow(parent, title, false /* shown below */, true /* pass on */)
{
   wxFrame *frame = GetFrame();

   int x, y, w, h;
   bool iconised = false;
   wxZFrame::RestorePosition(LOG_FRAME_NAME, &x, &y, &w, &h, &iconised);
   const wxRect place = PlaceBeside(wxRect(x, y, w, h), wxGetTopLevelParent(parent));
   frame->SetSize(place.x, place.y, place.width, place.height, wxSIZE_AUTO);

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
