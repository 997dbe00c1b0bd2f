// A folder shown in a window of its own.
#ifndef GUI_WXFOLDERVIEWFRAME_H
#define GUI_WXFOLDERVIEWFRAME_H

#include "gui/frame/wxZFrame.h"

class wxFolderView;

class wxFolderViewFrame : public wxZFrame
{
public:
   wxFolderViewFrame(const wxString& name, wxFrame *parent);
   ~wxFolderViewFrame() override;

   /// Builds the menus and bars around the view, which the frame then owns.
   void InternalCreate(wxFolderView *fv, wxFrame *parent);
   wxFolderView *GetFolderView() const { return m_view; }

   Profile *GetFolderProfile() const override;
   bool OnMenuCommand(int id) override;
   void MakeToolBar() override;
   void MakeStatusBar() override;

private:
   void OnUpdateUI(wxUpdateUIEvent& event);

   wxFolderView *m_view = nullptr;

   wxDECLARE_CLASS(wxFolderViewFrame);
};

#endif // GUI_WXFOLDERVIEWFRAME_H
