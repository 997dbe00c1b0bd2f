/*
 * Offers a system message box, a directory chooser and the tip of the day, each going to an
 * installed hook if there is one. Without a hook the first two use the wxWidgets dialogs and the
 * tip is only logged.
 */
#include "gui/AppDialogs.h"

#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace
{

ZAppDialogHooks gs_hooks;

} // anonymous namespace

ZAppDialogHooks ZAppDialogs_SetHooks(const ZAppDialogHooks& hooks)
{
   // The whole set is replaced at once, so a hook left empty returns to its fallback.
   const ZAppDialogHooks old = gs_hooks;
   gs_hooks = hooks;
   return old;
}

int ZSystemMessageBox(const wxString& text, const wxString& title, long style)
{
   if ( gs_hooks.systemBox )
      return gs_hooks.systemBox(text, title, style);

   return wxMessageBox(text, title, style, nullptr);
}

wxString ZDialog_DirRequester(const wxString& prompt, const wxString& def,
                              wxWindow *parent, const wxString& configName)
{
   if ( gs_hooks.dirRequester )
      return gs_hooks.dirRequester(prompt, def, parent, configName);

   return wxDirSelector(prompt, def, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST,
                        wxDefaultPosition, parent);
}

void ShowTip(wxWindow *parent)
{
   if ( gs_hooks.showTip )
   {
      gs_hooks.showTip(parent);
      return;
   }

   // the tips window comes with the common windows
   wxLogDebug("No tip of the day to show.");
}
