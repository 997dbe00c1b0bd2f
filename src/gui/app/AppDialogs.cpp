/*
 * Shows the application's message boxes, its directory chooser and the tip of the day. Callers can
 * install hooks that take the place of most of these; a hook that is not set leaves the built-in
 * behaviour. ZSystemMessageBox() waits for an answer, while ZLogMessageBox() and
 * ZOwnedMessageBox() put up a LogBoxDialog that returns at once and destroys itself when closed.
 * The tip of the day keeps its position and its on/off choice in the profile.
 */
#include "gui/app/AppDialogs.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/filename.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tipdlg.h>
#include <wx/toplevel.h>

#include <memory>

namespace
{

ZAppDialogHooks gs_hooks;

} // anonymous namespace

// Replaces the whole set and returns the previous one, so a caller can put it back later.
ZAppDialogHooks ZAppDialogs_SetHooks(const ZAppDialogHooks& hooks)
{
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

namespace
{

// A box that does not stop the program: what went wrong is read while the
// work goes on, and a box of a background task never holds up the next.
class LogBoxDialog : public wxDialog
{
public:
   // Must be created with new, since closing it ends in Destroy().
   LogBoxDialog(wxWindow *parent, const wxString& text, const wxString& title, long style)
      : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE, "logBox")
   {
      wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
      const wxArtID art = (style & wxICON_ERROR) ? wxART_ERROR : wxART_WARNING;
      row->Add(new wxStaticBitmap(this, wxID_ANY,
                                  wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)),
               0, wxALL, 10);
      wxStaticText *label = new wxStaticText(this, wxID_ANY, text);
      // Wrapped before SetSizerAndFit(), which sizes the box from the label as it is then.
      label->Wrap(FromDIP(480));
      row->Add(label, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);

      wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
      top->Add(row, 1, wxEXPAND);
      top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
      SetSizerAndFit(top);
      CentreOnParent();

      // The box is shown without a modal loop, where the default handling would only hide it and
      // leave the window in memory.
      Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_OK);
      Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
      SetEscapeId(wxID_OK);
   }
};

} // anonymous namespace

void ZLogMessageBox(const wxString& text, const wxString& title, long style)
{
   if ( gs_hooks.logBox )
   {
      gs_hooks.logBox(text, title, style);
      return;
   }

   CloseSplash();
   // The parent is the window with the focus, else the application's top window, and may remain
   // null.
   wxWindow *parent = nullptr;
   if ( wxWindow *focus = wxWindow::FindFocus() )
      parent = wxGetTopLevelParent(focus);
   if ( !parent && wxTheApp )
      parent = wxTheApp->GetTopWindow();
   // the window the user types into keeps the keyboard
   LogBoxDialog *box = new LogBoxDialog(parent, text, title, style);
   box->ShowWithoutActivating();
}

// Has no hook and takes its parent from the caller, so the box goes when that window is destroyed.
// The user can close it at any time, which makes the returned pointer invalid.
wxWindow *ZOwnedMessageBox(wxWindow *parent, const wxString& text, const wxString& title,
                           long style)
{
   CloseSplash();
   LogBoxDialog *box = new LogBoxDialog(parent ? wxGetTopLevelParent(parent) : nullptr,
                                        text, title, style);
   box->ShowWithoutActivating();
   return box;
}

wxString ZDialog_DirRequester(const wxString& prompt, const wxString& def,
                              wxWindow *parent, const wxString& configName)
{
   if ( gs_hooks.dirRequester )
      return gs_hooks.dirRequester(prompt, def, parent, configName);

   return wxPDirSelector(configName, prompt, def, parent);
}

// With data directory "/data" and locale "de_DE" this tries "/data/doc/Tips_de_DE.txt", then falls
// back to "/data/doc/Tips.txt". The fallback is not checked for existence, so ShowTip() does that.
wxString ZDialog_TipsFile()
{
   wxString dir = zApp ? zApp->GetDataDir() : wxString();
   if ( dir.empty() )
      dir = "..";
   dir += "/doc/";

   wxString name = "Tips";
   if ( const wxLocale *locale = wxGetLocale() )
   {
      if ( !locale->GetName().empty() )
         name += "_" + locale->GetName();
   }
   name += ".txt";
   if ( !wxFileName::FileExists(dir + name) )
      name = "Tips.txt";
   return dir + name;
}

void ShowTip(wxWindow *parent)
{
   if ( gs_hooks.showTip )
   {
      gs_hooks.showTip(parent);
      return;
   }

   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   if ( !profile )
      return;

   // an empty box saying there are no tips would only stand in the way
   const wxString file = ZDialog_TipsFile();
   if ( !wxFileName::FileExists(file) )
   {
      wxLogDebug("No tips file '%s'.", file);
      return;
   }

   const long lastTip = GetNumericOptionValue(profile, ZOPT_LastTip);
   // A negative stored position would become a huge one as size_t, so it counts as 0.
   std::unique_ptr<wxTipProvider> tips(
      wxCreateFileTipProvider(file, lastTip < 0 ? 0 : size_t(lastTip)));

   const bool show = wxShowTip(parent, tips.get(), true);
   // The choice is written only when the user changed it; the position is stored after each
   // showing, so that the next one continues from there.
   if ( show != (GetNumericOptionValue(profile, ZOPT_ShowTips) != 0) )
      profile->writeEntry(GetOptionName(ZOPT_ShowTips), show ? 1L : 0L);
   profile->writeEntry(GetOptionName(ZOPT_LastTip), long(tips->GetCurrentTip()));
}
