/*
 * Builds the main window's menus and bars and passes questions about closing on to zApp. Each use
 * of zApp is guarded, so the frame also works when there is no application object.
 */
#include "gui/wxMainFrame.h"

#include "gui/MenuDefs.h"

#include "ZAppBase.h"
#include "ZFolder.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

wxMainFrame::wxMainFrame(const wxString& name, wxFrame *parent)
   : wxZFrame(name, parent)
{
   SetTitle(_("Mail and news"));

   // Menus appear in the bar in the order of these calls, so moving one moves its menu.
   AddFileMenu();
   AppendMenuFromTable(GetMenuBar(), 127, 158, _("&Folder"));
   AddEditMenu();
   AddMessageMenu();
   // the folder view will build this one with its viewer and filter submenus
   AppendMenuFromTable(GetMenuBar(), 226, 238, _("&View"));
   AddLanguageMenu();
   AddHelpMenu();

   InitToolAndStatusBars();
}

wxMainFrame::~wxMainFrame()
{
   // CreateTopLevelFrame() left a pointer to this frame in the application, which therefore has to
   // hear that the frame is going.
   if ( zApp )
      zApp->ForgetTopLevelFrame(this);
}

void wxMainFrame::MakeToolBar()
{
   CreateZToolbar(this, WXFRAME_MAIN);
}

void wxMainFrame::MakeStatusBar()
{
   CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line");
}

bool wxMainFrame::CanClose() const
{
   // Without an application object nothing can object, so the answer is yes.
   return !zApp || zApp->CanClose();
}

void wxMainFrame::OnClosing()
{
   if ( zApp )
      zApp->OnMainFrameClose();
}

bool wxMainFrame::OpenFolder(ZFolder *folder, bool /* readOnly */)
{
   wxCHECK_MSG( folder, false, "wxMainFrame::OpenFolder(): NULL folder" );

   // the frame has no folder view yet
   wxLogStatus(this, _("Folder '%s' cannot be shown in the main window."),
               folder->GetFullName());
   // The user sees the reason in the status bar; the caller only learns that nothing was opened.
   return false;
}
