// The main frame of the program.
#ifndef GUI_WXMAINFRAME_H
#define GUI_WXMAINFRAME_H

#include <wx/frame.h>

class ZFolder;

class wxMainFrame : public wxFrame
{
public:
   wxMainFrame(const wxString& name, wxFrame *parent = nullptr);
   ~wxMainFrame() override;

   /// Sets the title, prefixed as every frame title.
   void SetTitle(const wxString& title) override;

   /// Shows the configured folder in the frame's folder view.
   bool OpenFolder(ZFolder *folder, bool readOnly = false);

private:
   void OnClose(wxCloseEvent& event);
};

#endif // GUI_WXMAINFRAME_H
