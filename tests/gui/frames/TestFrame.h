// A frame of any kind on the frame base, recording the commands it receives.
#ifndef ZMTEST_TESTFRAME_H
#define ZMTEST_TESTFRAME_H

#include "gui/frame/MenuDefs.h"
#include "gui/frame/wxZFrame.h"

#include <wx/statusbr.h>

#include <vector>

namespace zmtest
{

class TestFrame : public wxZFrame
{
public:
   TestFrame(const wxString& name, wxWindow *parent, int kind = WXFRAME_COMPOSE)
      : wxZFrame(name, parent), m_kind(kind)
   {
   }

   void MakeToolBar() override { CreateZToolbar(this, m_kind); }
   void MakeStatusBar() override { CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line"); }

   bool OnMenuCommand(int id) override
   {
      commands.push_back(id);
      return wxZFrame::OnMenuCommand(id) || true;
   }

   bool CanClose() const override { return canClose; }

   // without a window manager the toolkit never sees a frame maximised
   bool IsMaximized() const override { return forceMaximized || wxZFrame::IsMaximized(); }
   bool forceMaximized = false;

   std::vector<int> commands;
   bool canClose = true;

private:
   int m_kind;
};

} // namespace zmtest

#endif // ZMTEST_TESTFRAME_H
