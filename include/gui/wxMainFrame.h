// The main frame of the program.
#ifndef GUI_WXMAINFRAME_H
#define GUI_WXMAINFRAME_H

#include "gui/wxZFrame.h"

class ZFolder;

class wxMainFrame : public wxZFrame
{
public:
   wxMainFrame(const wxString& name, wxFrame *parent = nullptr);
   ~wxMainFrame() override;

   /// Shows the configured folder in the frame's folder view.
   bool OpenFolder(ZFolder *folder, bool readOnly = false);

   // wxZFrame
   void MakeToolBar() override;
   void MakeStatusBar() override;
   /// What the application asks before the program ends.
   bool CanClose() const override;

protected:
   void OnClosing() override;
};

#endif // GUI_WXMAINFRAME_H
