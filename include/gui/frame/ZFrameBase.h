// What code outside the windows sees of a frame.
#ifndef GUI_ZFRAMEBASE_H
#define GUI_ZFRAMEBASE_H

#include <wx/string.h>

class ZFrameBase
{
public:
   explicit ZFrameBase(const wxString& name) : m_frameName(name) { }

   /// Adds the "&Mail" menu.
   virtual void AddFileMenu() = 0;
   /// Adds the "&Help" menu.
   virtual void AddHelpMenu() = 0;
   /// Offers a module menu command to the loaded modules; true when one took it.
   virtual bool ProcessModulesMenu(int id) = 0;
   virtual bool Show(bool show = true) = 0;
   /// Whether the frame may close now.
   virtual bool CanClose() const { return true; }

   virtual ~ZFrameBase() { }

   /// The configuration section and window name of the frame.
   const wxString& GetFrameName() const { return m_frameName; }

protected:
   const wxString m_frameName;
};

#endif // GUI_ZFRAMEBASE_H
