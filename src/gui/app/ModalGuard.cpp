#include "gui/app/ModalGuard.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>
#include <wx/time.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace
{

// The modal dialogs in the order they were shown: the last one's loop runs.
class ModalStack : public wxModalDialogHook
{
public:
   std::vector<wxDialog *> dialogs;
   // those asked to end whose loop has not returned yet, and since when
   std::vector<std::pair<wxDialog *, wxLongLong>> ending;

protected:
   int Enter(wxDialog *dialog) override
   {
      dialogs.push_back(dialog);
      return wxID_NONE;
   }

   void Exit(wxDialog *dialog) override
   {
      auto it = std::find(dialogs.rbegin(), dialogs.rend(), dialog);
      if ( it != dialogs.rend() )
         dialogs.erase(std::next(it).base());
      ending.erase(std::remove_if(ending.begin(), ending.end(),
                                  [dialog](const auto& e) { return e.first == dialog; }),
                   ending.end());
   }
};

ModalStack *gs_stack = nullptr;

bool IsCommandOrInput(wxEventType type)
{
   static const wxEventType types[] =
   {
      wxEVT_MENU, wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_RADIOBUTTON, wxEVT_RADIOBOX,
      wxEVT_TOGGLEBUTTON, wxEVT_CHOICE, wxEVT_COMBOBOX, wxEVT_LISTBOX,
      wxEVT_LISTBOX_DCLICK, wxEVT_CHECKLISTBOX, wxEVT_TEXT_ENTER, wxEVT_SPINCTRL,
      wxEVT_SLIDER, wxEVT_LIST_ITEM_ACTIVATED, wxEVT_TREE_ITEM_ACTIVATED,
      wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_CHAR_HOOK,
   };
   return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// The window the event comes from: a menu's is the frame of its menu bar or
// the window it popped up over.
wxWindow *SourceWindow(const wxEvent& event)
{
   // (the toolkit's checked cast first casts statically, which the
   // sanitizers take for a wrong downcast of every other object)
   wxObject *object = event.GetEventObject();
   if ( wxMenu *menu = dynamic_cast<wxMenu *>(object) )
      return menu->GetWindow();
   return dynamic_cast<wxWindow *>(object);
}

bool IsInside(const wxWindow *win, const wxWindow *dialog)
{
   for ( ; win; win = win->GetParent() )
      if ( win == dialog )
         return true;
   return false;
}

// How long the dialog has been asked to end, -1 when it was not.
long EndingFor(const wxDialog *dialog)
{
   for ( const auto& e : gs_stack->ending )
      if ( e.first == dialog )
         return (wxGetLocalTimeMillis() - e.second).ToLong();
   return -1;
}

} // anonymous namespace

void ZModalGuard_Start()
{
   if ( gs_stack )
      return;
   gs_stack = new ModalStack;
   gs_stack->Register();
}

void ZModalGuard_Stop()
{
   if ( !gs_stack )
      return;
   gs_stack->Unregister();
   delete gs_stack;
   gs_stack = nullptr;
}

wxDialog *ZModalGuard_TopDialog()
{
   return gs_stack && !gs_stack->dialogs.empty() ? gs_stack->dialogs.back() : nullptr;
}

int ZModalGuard_Filter(wxEvent& event)
{
   wxDialog *top = ZModalGuard_TopDialog();
   if ( !top || !IsCommandOrInput(event.GetEventType()) )
      return -1;

   // what the program sends itself has no window behind it
   wxWindow *source = SourceWindow(event);
   if ( !source || IsInside(source, top) )
      return -1;

   // Cancel of a modal dialog with modal children of its own: they end first,
   // one loop after the other, then the Cancel comes back to its dialog
   const auto& dialogs = gs_stack->dialogs;
   if ( event.GetEventType() == wxEVT_BUTTON && event.GetId() == wxID_CANCEL )
   {
      auto owner = std::find_if(dialogs.begin(), dialogs.end(), [source](wxDialog *d)
                                { return IsInside(source, d); });
      const long ending = EndingFor(top);
      // a box of the toolkit's own that does not end so is answered first
      if ( owner != dialogs.end() && ending < 2000 )
      {
         if ( ending < 0 )
         {
            wxLogTrace("modal", "Cancel of a dialog ends its dialog '%s' first",
                       top->GetTitle());
            gs_stack->ending.emplace_back(top, wxGetLocalTimeMillis());
            top->EndModal(wxID_CANCEL);
         }
         if ( wxEvtHandler *handler = source->GetEventHandler() )
            wxQueueEvent(handler, event.Clone());
         return wxApp::Event_Processed;
      }
   }

   wxLogTrace("modal", "Command %d for a window behind the dialog '%s' refused",
              event.GetId(), top->GetTitle());
   return wxApp::Event_Processed;
}
