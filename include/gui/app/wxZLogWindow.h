// The activity log window: every message of the run, in a frame that keeps its
// place and asks, when closed, whether to come back at the next start.
#ifndef GUI_WXZLOGWINDOW_H
#define GUI_WXZLOGWINDOW_H

#include <wx/log.h>

class wxZLogWindow : public wxLogWindow
{
public:
   wxZLogWindow(wxWindow *parent, const wxString& title);

   /// Whether its frame exists (the window keeps collecting without one).
   bool HasFrame() const { return m_hasFrame; }

   bool OnFrameClose(wxFrame *frame) override;
   void OnFrameDelete(wxFrame *frame) override;

private:
   bool m_hasFrame = false;
};

#endif // GUI_WXZLOGWINDOW_H
