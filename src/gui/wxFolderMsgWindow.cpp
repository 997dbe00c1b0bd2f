/*
 * Fits the message viewer's window into a panel and puts an event handler in front of it that sees
 * its characters first. SetViewerWindow() does the swapping: the single handler comes off the old
 * window before it goes onto the new one. The destructor takes the same path with a null window
 * before deleting the handler, so no window is left pointing at it.
 */
#include "gui/wxFolderMsgWindow.h"

#include "gui/wxFolderView.h"

#include <wx/accel.h>

wxFolderSplitterWindow::wxFolderSplitterWindow(wxWindow *parent)
   : wxPSplitterWindow("FolderSplit", parent, wxID_ANY, wxDefaultPosition,
                       parent->GetClientSize(), wxSP_3D)
{
}

wxBEGIN_EVENT_TABLE(wxFolderMsgViewerEvtHandler, wxEvtHandler)
   EVT_CHAR(wxFolderMsgViewerEvtHandler::OnChar)
wxEND_EVENT_TABLE()

void wxFolderMsgViewerEvtHandler::OnChar(wxKeyEvent& event)
{
   // the one-letter commands are not handled here yet: the viewer has the key
   event.Skip();
}

wxBEGIN_EVENT_TABLE(wxFolderMsgWindow, wxPanel)
   EVT_SIZE(wxFolderMsgWindow::OnSize)
wxEND_EVENT_TABLE()

wxFolderMsgWindow::wxFolderMsgWindow(wxWindow *parent, wxFolderView *fv,
                                     wxFolderListCtrl *list)
   : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
             fv ? wxBORDER_NONE : wxTAB_TRAVERSAL, "panel"),
     m_folderView(fv), m_listCtrl(list)
{
}

wxFolderMsgWindow::~wxFolderMsgWindow()
{
   SetViewerWindow(nullptr);
   delete m_evtHandlerMsgView;
}

void wxFolderMsgWindow::SetViewerWindow(wxWindow *win)
{
   if ( win == m_winViewer )
      return;

   // RemoveEventHandler() works on the old window, so a viewer must be detached here while that
   // window still exists.
   if ( m_winViewer && m_evtHandlerMsgView )
      m_winViewer->RemoveEventHandler(m_evtHandlerMsgView);

   m_winViewer = win;
   if ( !m_winViewer )
      return;

   // Made for the first viewer and reused for later ones. The panel owns it, since
   // RemoveEventHandler() unlinks a handler without deleting it.
   if ( !m_evtHandlerMsgView )
      m_evtHandlerMsgView = new wxFolderMsgViewerEvtHandler(m_folderView);
   m_winViewer->PushEventHandler(m_evtHandlerMsgView);

   wxAcceleratorEntry entry(wxACCEL_CTRL, 'A', 163);
   wxAcceleratorTable accel(1, &entry);
   m_winViewer->SetAcceleratorTable(accel);

   m_winViewer->SetSize(GetClientSize());
}

void wxFolderMsgWindow::OnSize(wxSizeEvent& event)
{
   // The panel can be resized before it has a viewer; SetViewerWindow() gives a later one the
   // current size.
   if ( m_winViewer )
      m_winViewer->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
   event.Skip();
}
