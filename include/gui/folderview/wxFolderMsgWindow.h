// The windows around a folder view's list: the splitter and the panel that
// holds the preview's viewer window.
#ifndef GUI_WXFOLDERMSGWINDOW_H
#define GUI_WXFOLDERMSGWINDOW_H

#include "gui/dialogs/PersistentControls.h"

#include <wx/panel.h>

class wxFolderView;
class wxFolderListCtrl;

class wxFolderSplitterWindow : public wxPSplitterWindow
{
public:
   explicit wxFolderSplitterWindow(wxWindow *parent);
};

/// Passes the viewer's keys to the folder view.
class wxFolderMsgViewerEvtHandler : public wxEvtHandler
{
public:
   explicit wxFolderMsgViewerEvtHandler(wxFolderView *fv) : m_folderView(fv) { }

private:
   void OnChar(wxKeyEvent& event);
   // a read-only text viewer makes no character events of its own
   void OnKeyDown(wxKeyEvent& event);

   wxFolderView *m_folderView;

   wxDECLARE_EVENT_TABLE();
};

class wxFolderMsgWindow : public wxPanel
{
public:
   wxFolderMsgWindow(wxWindow *parent, wxFolderView *fv, wxFolderListCtrl *list);
   ~wxFolderMsgWindow() override;

   /// Not owned; nullptr forgets the current one.
   void SetViewerWindow(wxWindow *win);
   wxWindow *GetViewerWindow() const { return m_winViewer; }

private:
   void OnSize(wxSizeEvent& event);

   wxFolderView *m_folderView;
   wxFolderListCtrl *m_listCtrl;
   wxWindow *m_winViewer = nullptr;
   wxFolderMsgViewerEvtHandler *m_evtHandlerMsgView = nullptr;

   wxDECLARE_EVENT_TABLE();
};

#endif // GUI_WXFOLDERMSGWINDOW_H
