// The main frame of the program.
#ifndef GUI_WXMAINFRAME_H
#define GUI_WXMAINFRAME_H

#include <wx/frame.h>

class wxMainFrame : public wxFrame
{
public:
   wxMainFrame(const wxString& name, wxFrame *parent = nullptr);

   /// Sets the title, prefixed as every frame title.
   void SetTitle(const wxString& title) override;

private:
   void OnClose(wxCloseEvent& event);
};

#endif // GUI_WXMAINFRAME_H
