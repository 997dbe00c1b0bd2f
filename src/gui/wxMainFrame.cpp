#include "gui/wxMainFrame.h"

#include "ZAppBase.h"
#include "ZFolder.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/statusbr.h>

wxMainFrame::wxMainFrame(const wxString& name, wxFrame *parent)
   : wxFrame(parent, wxID_ANY, name, wxDefaultPosition, wxSize(800, 600),
             wxDEFAULT_FRAME_STYLE, name)
{
   SetTitle(_("Mail and news"));
   CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line");

   Bind(wxEVT_CLOSE_WINDOW, &wxMainFrame::OnClose, this);
}

wxMainFrame::~wxMainFrame()
{
   if ( zApp )
      zApp->ForgetTopLevelFrame(this);
}

void wxMainFrame::SetTitle(const wxString& title)
{
   wxFrame::SetTitle(_("Zelmarin : ") + title);
}

bool wxMainFrame::OpenFolder(ZFolder *folder, bool /* readOnly */)
{
   wxCHECK_MSG( folder, false, "wxMainFrame::OpenFolder(): NULL folder" );

   // the frame has no folder view yet
   wxLogStatus(this, _("Folder '%s' cannot be shown in the main window."),
               folder->GetFullName());
   return false;
}

void wxMainFrame::OnClose(wxCloseEvent& event)
{
   if ( event.CanVeto() && zApp && !zApp->CanClose() )
   {
      event.Veto();
      return;
   }

   if ( zApp )
      zApp->OnMainFrameClose();

   Destroy();
}
