/*
 * Passes dialogs, the splash screen and the busy cursor on to one installed ZUIServices object, so
 * callers need no window code. Without such an object messages go to the log and questions get a
 * fixed answer. Calls that switch the busy cursor also raise a counter, which other code can query
 * while the switch is under way.
 */
#include "ZUI.h"

#include "PersMsgBox.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace
{

ZUIServices *gs_services = nullptr;
// A counter and not a flag, so that a nested switch doesn't end the state of the outer one.
int gs_busySwitching = 0;

// raises the switching counter for the duration of one call into the toolkit
class BusySwitchGuard
{
public:
   BusySwitchGuard() { ++gs_busySwitching; }
   ~BusySwitchGuard() { --gs_busySwitching; }
};

} // anonymous namespace

ZMsgBoxName::ZMsgBoxName(const ZPersMsgBox *which)
{
   if ( which )
      m_name = GetPersMsgBoxName(which);
}

// Takes no ownership; the old object is returned so that the caller can put it back.
ZUIServices *ZUI_SetServices(ZUIServices *services)
{
   ZUIServices *old = gs_services;
   gs_services = services;
   return old;
}

ZUIServices *ZUI_GetServices()
{
   return gs_services;
}

bool ZDialog_Message(const wxString& message, wxWindow *parent, const wxString& title,
                     const ZMsgBoxName& box, int flags)
{
   if ( !gs_services )
   {
      wxLogMessage("%s", message);
      return true;
   }

   return gs_services->Message(message, parent, title, box, flags);
}

bool ZDialog_ErrorMessage(const wxString& message, wxWindow *parent, const wxString& title)
{
   // Done before the services test, so the splash screen is closed whichever way the error is
   // reported.
   CloseSplash();
   if ( !gs_services )
   {
      wxLogError("%s", message);
      return true;
   }

   return gs_services->Message(message, parent, title.empty() ? wxString("Error") : title,
                               ZMsgBoxName(), 0);
}

bool ZDialog_YesNoDialog(const wxString& question, wxWindow *parent, const wxString& title,
                         int flags, const ZMsgBoxName& box, const wxString& folder)
{
   // Without services the answer is false, the same as a "No".
   return gs_services && gs_services->YesNo(question, parent, title, flags, box, folder);
}

int ZDialog_YesNoCancel(const wxString& question, wxWindow *parent, const wxString& title,
                        int flags, const ZMsgBoxName& box)
{
   // Without services the result is -1.
   return gs_services ? gs_services->YesNoCancel(question, parent, title, flags, box) : -1;
}

bool ZInputBox(wxString *result, const wxString& caption, const wxString& prompt,
               wxWindow *parent, const char *key, const wxString& def, bool password)
{
   wxCHECK_MSG( result, false, "ZInputBox(): NULL result" );
   // A password prompt must come with neither a key nor a default: a call with password true and a
   // key fails here, before anything is shown.
   wxCHECK_MSG( !password || (!key && def.empty()), false, "passwords can't be stored!" );

   if ( !gs_services )
      return false;

   return gs_services->InputBox(result, caption, prompt, parent,
                                key ? wxString(key) : wxString(), def, password);
}

bool ZDialog_GetFolderPassword(const wxString& folder, wxString *login,
                               wxString *password, wxWindow *parent)
{
   return gs_services && gs_services->GetFolderPassword(folder, login, password, parent);
}

wxString ZDialog_SaveFileRequester(const wxString& filename, wxWindow *parent,
                                   const wxString& confpath, const wxString& title)
{
   if ( !gs_services )
      return wxString();

   return gs_services->SaveFileRequester(filename, parent, confpath, title);
}

void CloseSplash()
{
   if ( gs_services )
      gs_services->CloseSplash();
}

void ZBeginBusyCursor()
{
   BusySwitchGuard guard;
   if ( gs_services )
      gs_services->BeginBusyCursor();
}

void ZEndBusyCursor()
{
   BusySwitchGuard guard;
   if ( gs_services )
      gs_services->EndBusyCursor();
}

// True only inside ZBeginBusyCursor or ZEndBusyCursor, for code that the toolkit runs during the
// switch.
bool ZBusyCursorIsSwitching()
{
   return gs_busySwitching > 0;
}
