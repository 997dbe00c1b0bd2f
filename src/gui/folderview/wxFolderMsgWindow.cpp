/*
 * Hosts the message viewer's window inside a panel and lets the folder view see the viewer's keys
 * first. The panel owns one event handler, pushes it on whichever viewer window is current and
 * takes it off when that window changes or the panel goes. The handler offers keys to
 * HandleCharInViewer() and skips the event if they are not used there, so that the viewer gets
 * them.
 */
#include "gui/folderview/wxFolderMsgWindow.h"

#include "gui/folderview/wxFolderView.h"

#include <wx/accel.h>

wxFolderSplitterWindow::wxFolderSplitterWindow(wxWindow *parent)
   : wxPSplitterWindow("FolderSplit", parent, wxID_ANY, wxDefaultPosition,
                       parent->GetClientSize(), wxSP_3D)
{
   // its first size is not the least one the frame's sash may give it
   SetMinSize(wxDefaultSize);
}

wxBEGIN_EVENT_TABLE(wxFolderMsgViewerEvtHandler, wxEvtHandler)
   EVT_CHAR(wxFolderMsgViewerEvtHandler::OnChar)
   EVT_KEY_DOWN(wxFolderMsgViewerEvtHandler::OnKeyDown)
wxEND_EVENT_TABLE()

void wxFolderMsgViewerEvtHandler::OnChar(wxKeyEvent& event)
{
   if ( !m_folderView || !m_folderView->HandleCharInViewer(event) )
      event.Skip();
}

void wxFolderMsgViewerEvtHandler::OnKeyDown(wxKeyEvent& event)
{
   if ( !m_folderView )
   {
      event.Skip();
      return;
   }

   // the character the key makes, as a character event would carry it
   int key = event.GetKeyCode();
   const wxChar uni = event.GetUnicodeKey();
   if ( uni != WXK_NONE && uni >= 32 )
   {
      key = uni;
      if ( wxIsalpha(uni) && uni < 127 )
      {
         // Without Ctrl, Shift picks the case. With Ctrl the letter becomes its control code:
         // Ctrl+A gives 'A' - 'A' + 1 = 1, Ctrl+Z gives 26.
         key = event.ShiftDown() ? wxToupper(uni) : wxTolower(uni);
         if ( event.ControlDown() )
            key = wxToupper(uni) - 'A' + 1;
      }
   }
   else if ( key == WXK_SHIFT || key == WXK_CONTROL || key == WXK_ALT )
   {
      event.Skip();
      return;
   }

   // The changed copy is what the folder view sees; the original event stays as it came, since it
   // is the one skipped below.
   wxKeyEvent chr(event);
   chr.SetEventType(wxEVT_CHAR);
   chr.m_keyCode = key;
   chr.m_uniChar = key;
   // a key not used here goes on to the viewer, which may make a character
   // event of it: that one is then not used either
   if ( !m_folderView->HandleCharInViewer(chr) )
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
   // The handler must leave the viewer's chain before it is deleted, or the window would go on
   // calling a dead object.
   SetViewerWindow(nullptr);
   delete m_evtHandlerMsgView;
}

void wxFolderMsgWindow::SetViewerWindow(wxWindow *win)
{
   if ( win == m_winViewer )
      return;

   if ( m_winViewer && m_evtHandlerMsgView )
      m_winViewer->RemoveEventHandler(m_evtHandlerMsgView);

   m_winViewer = win;
   if ( !m_winViewer )
      return;

   // Made once and reused for later viewer windows, after being removed from the one before.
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
   if ( m_winViewer )
      m_winViewer->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
   event.Skip();
}
