#include "gui/wxMainFrame.h"

#include "ZAppBase.h"

#include <wx/intl.h>
#include <wx/statusbr.h>

wxMainFrame::wxMainFrame(const wxString& name, wxFrame *parent)
   : wxFrame(parent, wxID_ANY, name, wxDefaultPosition, wxSize(800, 600),
             wxDEFAULT_FRAME_STYLE, name)
{
   SetTitle(_("Mail and news"));
   CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line");

   Bind(wxEVT_CLOSE_WINDOW, &wxMainFrame::OnClose, this);
}

void wxMainFrame::SetTitle(const wxString& title)
{
   wxFrame::SetTitle(_("Zelmarin : ") + title);
}

void wxMainFrame::OnClose(wxCloseEvent& event)
{
   if ( event.CanVeto() && zApp && !zApp->CanClose() )
   {
      event.Veto();
      return;
   }

   Destroy();
}
