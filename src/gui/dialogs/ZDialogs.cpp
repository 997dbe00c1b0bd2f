/*
 * Shows the program's message and question boxes through the toolkit, keeps the answers the user
 * does not want to be asked for again, and finds the window a box belongs to. Plain messages and
 * yes/no questions first look for a stored answer; a box that is really needed opens after the
 * splash screen is closed and the busy cursor suspended. A question can be remembered for one
 * folder or for all, and the answer for all is looked up first. The cursor is suspended by scope:
 * the constructor ends the busy state and the destructor restores it to the same depth.
 */
#include "gui/dialogs/ZDialogs.h"

#include "ASMailFolder.h"
#include "MailFolder.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/app/Splash.h"
#include "gui/app/wxZApp.h"

#include <wx/confbase.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

// The prefix is added just once: 'Information' becomes 'Zelmarin: Information', and a caption that
// has it already is returned as it is.
wxString ZDialogTitle(const wxString& caption)
{
   const wxString prefix = _("Zelmarin: ");
   return caption.StartsWith(prefix) ? caption : prefix + caption;
}

namespace
{

// whether persistent boxes can be stored at all
bool HaveConfig()
{
   return wxConfigBase::Get(false) != nullptr;
}

bool IsSwitchedOff(const wxString& name)
{
   return !name.empty() && HaveConfig() && wxPMessageBoxIsDisabled(name) != 0;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the boxes
// ----------------------------------------------------------------------------

long ZDialog_YesNoFlags(int flags)
{
   long style = wxYES_NO | wxICON_QUESTION;
   if ( flags & ZDlg_NoDefault )
      style |= wxNO_DEFAULT;
   return style;
}

bool wxZUIServices::Message(const wxString& message, wxWindow *parent,
                            const wxString& title, const ZMsgBoxName& box, int flags)
{
   const wxString name = box.GetName();
   // A switched-off message counts as accepted, so the result is true, as after OK.
   if ( IsSwitchedOff(name) )
      return true;

   CloseSplash();
   // The suspender lives until the method returns, so the normal cursor is shown for as long as
   // the box is open.
   ZBusyCursorSuspender noBusy;

   long style = wxOK | wxICON_INFORMATION;
   if ( flags & ZDlg_WithCancel )
      style |= wxCANCEL;

   wxPMessageBoxParams params;
   if ( flags & ZDlg_CheckBoxTicked )
      params.indexDisable = 0;

   return wxPMessageBox(name, message, ZDialogTitle(title), style,
                        ZDialog_GetParentWindow(parent), nullptr, &params) != wxCANCEL;
}

bool wxZUIServices::YesNo(const wxString& question, wxWindow *parent,
                          const wxString& title, int flags, const ZMsgBoxName& box,
                          const wxString& folder)
{
   wxString global, name;
   if ( box.IsPersistent() && HaveConfig() )
   {
      global = box.GetName();
      // Zero means the box is still enabled; otherwise the value is the remembered answer, and
      // anything but wxYES counts as no.
      if ( const int answer = wxPMessageBoxIsDisabled(global) )
         return answer == wxYES;
      if ( !folder.empty() )
      {
         name = MakeValidConfigKey(folder) + "/" + global;
         if ( const int answer = wxPMessageBoxIsDisabled(name) )
            return answer == wxYES;
      }
   }
   // Without a folder the answer belongs to the global key; if that is empty too, nothing can be
   // remembered.
   if ( name.empty() )
      name = global;

   ZBusyCursorSuspender noBusy;
   CloseSplash();

   wxPMessageBoxParams params;
   params.dontDisableOnNo = (flags & ZDlg_NeverRememberNo) != 0;
   if ( !folder.empty() )
   {
      // The order fixes the indices tested below: 0 is this folder, 1 is all folders.
      params.disableOptions.Add(_("just for this &folder"));
      params.disableOptions.Add(_("for &all folders"));
   }
   if ( flags & ZDlg_CheckBoxTicked )
      params.indexDisable = 0;

   const int answer = wxPMessageBox(name, question, ZDialogTitle(title),
                                    ZDialog_YesNoFlags(flags),
                                    ZDialog_GetParentWindow(parent), nullptr, &params);

   // a box shown without its check box or left without an answer was not ticked
   const bool ticked = !name.empty() && answer != wxCANCEL && params.indexDisable != -1;
   if ( ticked )
   {
      if ( !folder.empty() && params.indexDisable == 1 )
      {
         // With 'all folders' the folder's own key is enabled again and the answer goes under the
         // global key, which the next call checks first whatever its folder.
         wxPMessageBoxEnable(name);
         wxPMessageBoxDisable(global, answer);
      }

      // This hint is a persistent box too and starts out ticked, so accepting it as shown keeps it
      // from coming back after every ticked question.
      Message(_("Remember that you can reenable this and other dialogs\n"
                "by using the button in the last page of the \"Preferences\"\n"
                "dialog.\n"),
              parent, _("Information"), ZMsgBoxName(M_MSGBOX_REENABLE_HINT),
              ZDlg_CheckBoxTicked);
   }

   return answer == wxYES;
}

int wxZUIServices::YesNoCancel(const wxString& question, wxWindow *parent,
                               const wxString& title, int flags, const ZMsgBoxName& box)
{
   const wxString name = HaveConfig() ? box.GetName() : wxString();

   CloseSplash();
   ZBusyCursorSuspender noBusy;

   wxPMessageBoxParams params;
   const int answer = wxPMessageBox(name, question, ZDialogTitle(title),
                                    ZDialog_YesNoFlags(flags) | wxCANCEL,
                                    ZDialog_GetParentWindow(parent), nullptr, &params);
   switch ( answer )
   {
      case wxYES: return 1;
      case wxNO:  return 0;
   }
   // Whatever ends the box other than Yes or No gives -1, so callers can't treat the result as a
   // bool.
   return -1;
}

void wxZUIServices::BeginBusyCursor()
{
   wxBeginBusyCursor();
}

void wxZUIServices::EndBusyCursor()
{
   // An end without a matching begin would trip the toolkit's assertion.
   if ( wxIsBusy() )
      wxEndBusyCursor();
}

void wxZUIServices::CloseSplash()
{
   CloseSplashScreen();
}

void ZDialog_ConfirmExpunge(ASMailFolder *folder, wxWindow *parent)
{
   if ( !folder || !CanDeleteMessagesInFolder(folder->GetType()) )
      return;

   MailFolder *mf = folder->GetMailFolder();
   if ( !mf )
      return;

   if ( mf->IsOpened() && mf->CountDeletedMessages() != 0 )
   {
      const wxString name = mf->GetName();
      if ( ZDialog_YesNoDialog(wxString::Format(_("Do you want to expunge all deleted "
                                                  "messages\nin folder '%s'?"), name),
                               parent, _("Please choose"), ZDlg_NoDefault,
                               ZMsgBoxName(M_MSGBOX_AUTO_EXPUNGE), name) )
         mf->ExpungeMessages();
   }

   // Releases the reference from GetMailFolder(), whether or not the question was asked.
   mf->DecRef();
}

// ----------------------------------------------------------------------------
// windows
// ----------------------------------------------------------------------------

wxFrame *GetFrame(wxWindow *window)
{
   for ( ; window; window = window->GetParent() )
   {
      if ( auto *frame = dynamic_cast<wxFrame *>(window) )
         return frame;
   }
   return nullptr;
}

wxWindow *ZDialog_GetParentWindow(wxWindow *window)
{
   // The main frame stands in only for a null window; a window outside any frame gives null.
   if ( window )
      return GetFrame(window);
   return zApp ? zApp->GetTopLevelFrame() : nullptr;
}

wxWindow *GetParentOfClass(wxWindow *window, wxClassInfo *classinfo)
{
   for ( ; window; window = window->GetParent() )
   {
      if ( window->IsKindOf(classinfo) )
         return window;
   }
   return nullptr;
}

void CloseTopLevelWindow(wxWindow *window)
{
   if ( !window )
      return;
   window->Hide();
   window->Close(true);
}

namespace
{

// through the services when they are these, so that the switching is counted;
// other services may not touch the toolkit's cursor at all
bool BusyGoesThroughServices()
{
   return dynamic_cast<wxZUIServices *>(ZUI_GetServices()) != nullptr;
}

} // anonymous namespace

ZBusyCursorSuspender::ZBusyCursorSuspender()
{
   const bool services = BusyGoesThroughServices();
   // Busy cursors nest, so each level is ended and counted, and the destructor begins the same
   // number again: three before, three after.
   while ( wxIsBusy() )
   {
      m_countBusy++;
      if ( services )
         ZEndBusyCursor();
      else
         wxEndBusyCursor();
   }
}

ZBusyCursorSuspender::~ZBusyCursorSuspender()
{
   const bool services = BusyGoesThroughServices();
   while ( m_countBusy > 0 )
   {
      m_countBusy--;
      if ( services )
         ZBeginBusyCursor();
      else
         wxBeginBusyCursor();
   }
}
