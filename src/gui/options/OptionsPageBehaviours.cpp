// What the option pages do beyond storing their rows: the keyless rows, the
// buttons that open subdialogs, and the settings that live outside the page's
// profile (folder flags, the monitor, timers, the interpreter, the log, the
// home folder), which a Cancel after an Apply puts back.
#include "gui/options/OptionsPage.h"

#include "ConfigSource.h"
#include "FolderMonitor.h"
#include "InitPython.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "Upgrade.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"

#include "gui/compose/CustomHeaders.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/folderview/FolderViewDialogs.h"
#include "gui/msgview/MessageView.h"
#include "gui/options/OptionsDialogsExtra.h"
#include "gui/options/OptionsSubdialogs.h"
#include "gui/compose/TemplateDialogs.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/filters/FilterDialogs.h"
#include "gui/dialogs/DateFormatDialog.h"
#include "gui/dialogs/XFaceDialog.h"
#include "gui/folderview/wxFolderListCtrl.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

// the timers restarted by the pages
#define TRACE_TIMER "timer"

// Handlers for option pages that act beyond their own rows. A page loads through
// DoTransferOptionsToWindow, where several pages also remember the state they find, and stores
// through DoTransferOptionsFromWindow, which lets the base class write the rows before comparing
// with that state and touching folders, timers, the interpreter or the log. What was applied is
// noted in members, and UndoAppliedEffects uses these notes to reverse it. The undo code reads the
// profile again, so the old values must be back in it first. Button handlers open subdialogs on
// the page's profile and mark the dialog as changed.
OptionsPageServices& GetOptionsPageServices()
{
   // One table of function pointers for the whole program, set up on the first call. It is handed
   // out by non-const reference, so an entry replaced by a caller is what the Python and
   // Synchronize pages call from then on.
   static OptionsPageServices s_services = { InitPython, FreePython,
                                             SaveRemoteConfigSettings,
                                             RetrieveRemoteConfigSettings };
   return s_services;
}

namespace
{

Profile *GlobalProfile()
{
   // Null as long as there is no application object, so callers test the result before using it.
   return zApp ? zApp->GetProfile() : nullptr;
}

bool ReadFlag(Profile *profile, const ZOption& opt)
{
   // Zero and negative numbers both count as off.
   return GetNumericOptionValue(profile, opt) > 0;
}

wxCheckBox *CheckBoxOf(const wxOptionsPage *page, int n)
{
   // Null when the field has no control or its control is not a checkbox; callers use this to skip
   // a row that isn't there.
   return dynamic_cast<wxCheckBox *>(page->GetControl(n));
}

bool RestartAppTimer(int timer)
{
   // Also false when there is no application object, which callers can't tell from a timer that
   // refused to start.
   return zApp && zApp->RestartTimer(timer);
}

// whether the click is on the field's button; any other is passed on
bool ClickedOn(const wxOptionsPage *page, wxCommandEvent& event, int field)
{
   if ( page->IsFieldControl(dynamic_cast<wxWindow *>(event.GetEventObject()), field) )
      return true;
   // Without Skip() the event would end here, and handlers further up would not see clicks on the
   // page's other buttons.
   event.Skip();
   return false;
}

// the log window as the profile says
void ShowLogAsConfigured(Profile *profile)
{
   // Uses zApp unchecked, so callers have to test it first. The window is touched only when its
   // state differs from the option.
   const bool showLog = ReadFlag(profile, ZOPT_ShowLog);
   if ( showLog != zApp->IsLogShown() )
      zApp->ShowLog(showLog);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// Identity
// ----------------------------------------------------------------------------

wxOptionsPageIdent::wxOptionsPageIdent(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Identity"), profile, ConfigField_IdentFirst,
                           ConfigField_IdentLast, 4102)
{
   // Button clicks travel up from the control to its parents, so this one binding on the page
   // receives those of all its buttons; the handler has to find out which one was pressed.
   Bind(wxEVT_BUTTON, &wxOptionsPageIdent::OnButton, this);
}

void wxOptionsPageIdent::OnButton(wxCommandEvent& event)
{
   if ( !ClickedOn(this, event, ConfigField_GlobalPassword) )
      return;
   // the dialog writes its own settings to the global profile at once
   ShowGlobalPasswordDialog(m_Profile, this);
}

// ----------------------------------------------------------------------------
// Network
// ----------------------------------------------------------------------------

wxArrayString GetDialUpConnectionNames()
{
   // no dial-up manager on this platform knows named connections
   return wxArrayString();
}

// The connection names are looked up only when dial-up support is ticked, either here on loading
// or later in OnDialUpCheck.
bool wxOptionsPageNetwork::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   if ( wxCheckBox *check = CheckBoxOf(this, ConfigField_DialUpNetSupport) )
   {
      if ( check->GetValue() )
         FillConnectionList();
      // This method can run again for the same controls, and a second Bind would make the handler
      // run twice for each click.
      if ( !m_boundDialUp )
      {
         check->Bind(wxEVT_CHECKBOX, &wxOptionsPageNetwork::OnDialUpCheck, this);
         m_boundDialUp = true;
      }
   }
   return true;
}

// Fills the choice on first need and then selects the connection stored in the profile. Reached
// from loading the page and from ticking the checkbox.
void wxOptionsPageNetwork::FillConnectionList()
{
   auto *choice = dynamic_cast<wxChoice *>(GetControl(ConfigField_RasConnection));
   // Entries already present mean an earlier call did the work; appending again would duplicate
   // each name.
   if ( !choice || choice->GetCount() )
      return;

   // Shows the wait cursor until the function returns, whichever way it does.
   wxBusyCursor busy;
   const wxArrayString names = GetDialUpConnectionNames();
   for ( const wxString& name : names )
      choice->Append(name);

   // the stored connection, now that it can be shown
   const wxString stored = m_Profile->readEntry(Default(ConfigField_RasConnection).GetName(),
                                                wxString());
   // Only a name that is in the list can be selected; with an empty list the choice stays blank
   // and the profile entry is not touched.
   if ( !stored.empty() )
      choice->SetStringSelection(stored);
}

void wxOptionsPageNetwork::OnDialUpCheck(wxCommandEvent& event)
{
   if ( event.IsChecked() )
      FillConnectionList();
   // The handler is bound to the checkbox itself, so without Skip() the click would not reach the
   // page or its parents.
   event.Skip();
}

// ----------------------------------------------------------------------------
// New Mail
// ----------------------------------------------------------------------------

wxOptionsPageNewMail::wxOptionsPageNewMail(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("New Mail"), profile, ConfigField_NewMailFirst,
                           ConfigField_NewMailLast, 4110)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageNewMail::OnButton, this);
}

wxOptionsPageNewMail::~wxOptionsPageNewMail()
{
   // The page owns the reference it got in GetFolderFromProfile and gives it back here, so
   // m_folder must not be released anywhere else.
   if ( m_folder )
      m_folder->DecRef();
}

// Looks up the folder the page's profile belongs to and keeps it in m_folder for the page's
// lifetime. Callers test m_folder first; a second call would trip the check below rather than leak
// the first reference. False means there is no folder, as on the page for the global settings.
bool wxOptionsPageNewMail::GetFolderFromProfile()
{
   wxCHECK_MSG( !m_folder, true, "creating the folder twice" );

   // the global profile is no folder's
   const wxString name = GetFolderName();
   if ( !name.empty() )
      m_folder = ZFolder::Get(name);
   return m_folder != nullptr;
}

// The two folder boxes have no profile entry behind them: their state comes from the folder's
// flags. What is read here is also the state UndoAppliedEffects goes back to.
bool wxOptionsPageNewMail::DoTransferOptionsToWindow()
{
   if ( wxCheckBox *collect = CheckBoxOf(this, ConfigField_CollectNewMail) )
   {
      if ( !m_folder )
         GetFolderFromProfile();
      // With no folder the box is shown unticked and false is remembered.
      m_collectLoaded = m_folder && (m_folder->GetFlags() & ZF_FLAG_COLLECT);
      collect->SetValue(m_collectLoaded);

      if ( wxCheckBox *monitor = CheckBoxOf(this, ConfigField_MonitorFolder) )
      {
         m_monitorLoaded = m_folder && (m_folder->GetFlags() & ZF_FLAG_MONITOR);
         monitor->SetValue(m_monitorLoaded);
      }
   }

   // Taken before the user can edit the delay, so that storing the page can tell whether the
   // polling timer needs a restart.
   m_pollDelayLoaded = GetNumericOptionValue(m_Profile, ZOPT_PollIncomingDelay);

   return wxOptionsPageStandard::DoTransferOptionsToWindow();
}

bool wxOptionsPageNewMail::DoTransferOptionsFromWindow()
{
   // Has to come first: the delay compared further down is read from the profile, which holds the
   // new value only after this call. If it fails, no flag and no timer is touched.
   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   // compared with the folder as it is now, not as loaded: a second Apply
   // that puts a box back must put the flag back too
   if ( wxCheckBox *collect = CheckBoxOf(this, ConfigField_CollectNewMail) )
   {
      if ( !m_folder )
         GetFolderFromProfile();
      if ( m_folder )
      {
         const bool isSet = (m_folder->GetFlags() & ZF_FLAG_COLLECT) != 0;
         // For example, the flag is off at loading and a first Apply with the box ticked sets it.
         // If the box is then unticked and applied again, isSet is true and the value false, so
         // the flag is cleared and m_collectApplied goes from 1 to 0.
         if ( collect->GetValue() != isSet )
         {
            if ( isSet )
               m_folder->ResetFlags(ZF_FLAG_COLLECT);
            else
               m_folder->AddFlags(ZF_FLAG_COLLECT);
            // Three states: -1 for nothing applied, otherwise 0 or 1 for the value last applied.
            // It is written only on a real change, so an untouched flag is left out of the undo.
            m_collectApplied = collect->GetValue();
         }
      }
   }

   wxCheckBox *monitor = CheckBoxOf(this, ConfigField_MonitorFolder);
   if ( monitor && m_folder )
   {
      const bool isSet = (m_folder->GetFlags() & ZF_FLAG_MONITOR) != 0;
      FolderMonitor *folderMonitor = zApp ? zApp->GetFolderMonitor() : nullptr;
      // The change goes through the folder monitor rather than straight to the flag, and is
      // recorded only if there was a monitor to take it.
      if ( monitor->GetValue() != isSet && folderMonitor )
      {
         folderMonitor->AddOrRemoveFolder(m_folder, monitor->GetValue());
         m_monitorApplied = monitor->GetValue();
      }
   }

   bool ok = true;
   if ( GetNumericOptionValue(m_Profile, ZOPT_PollIncomingDelay) != m_pollDelayLoaded )
   {
      wxLogTrace(TRACE_TIMER, "Restarting timer for polling incoming folders");
      ok = RestartAppTimer(ZAppBase::Timer_PollIncoming);
      // Set even when the restart failed, since the running timer may have been disturbed; the
      // undo then starts it again with the old delay.
      m_timerRestarted = true;
   }

   if ( !ok )
   {
      wxLogError(_("Failed to restart polling timer, please change the delay to a "
                   "valid value."));
      // Only the timer is reported as failed; the rows and folder flags handled above stay
      // applied, and their notes remain for the undo.
      return false;
   }
   return true;
}

// Puts back flags, monitoring and timer from the values noted on loading. Each part clears its own
// note afterwards, so a second call changes nothing until another Apply.
void wxOptionsPageNewMail::UndoAppliedEffects()
{
   if ( m_folder && m_collectApplied != -1 )
   {
      if ( m_collectLoaded )
         m_folder->AddFlags(ZF_FLAG_COLLECT);
      else
         m_folder->ResetFlags(ZF_FLAG_COLLECT);
      m_collectApplied = -1;
   }

   FolderMonitor *folderMonitor = zApp ? zApp->GetFolderMonitor() : nullptr;
   if ( m_folder && m_monitorApplied != -1 && folderMonitor )
   {
      // The monitor is told only if its last order differs from the loaded state. Loaded off,
      // applied on and then off again leaves m_monitorApplied at 0, equal to the loaded 0, so no
      // call is made and only the flag is set below.
      if ( m_monitorApplied != (int)m_monitorLoaded )
         folderMonitor->AddOrRemoveFolder(m_folder, m_monitorLoaded);
      // the monitor leaves the flag alone for a folder it did not have
      if ( m_monitorLoaded )
         m_folder->AddFlags(ZF_FLAG_MONITOR);
      else
         m_folder->ResetFlags(ZF_FLAG_MONITOR);
      m_monitorApplied = -1;
   }

   if ( m_timerRestarted )
   {
      // with the delay as restored; an invalid one leaves the timer stopped
      // as it was before the dialog
      wxLogTrace(TRACE_TIMER, "Restarting timer for polling incoming folders");
      RestartAppTimer(ZAppBase::Timer_PollIncoming);
      m_timerRestarted = false;
   }
}

void wxOptionsPageNewMail::OnButton(wxCommandEvent& event)
{
   if ( !ClickedOn(this, event, ConfigField_ConfigureFilters) )
      return;
   // The folder is normally found while loading the boxes; this covers a page where that has not
   // happened, and m_folder can still be null afterwards when the profile belongs to no folder.
   if ( !m_folder )
      GetFolderFromProfile();
   ConfigureFiltersForFolder(m_folder, this);
}

// ----------------------------------------------------------------------------
// Compose
// ----------------------------------------------------------------------------

wxOptionsPageCompose::wxOptionsPageCompose(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Compose"), profile, ConfigField_ComposeFirst,
                           ConfigField_ComposeLast, 4100)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageCompose::OnButton, this);
}

// For pages that bring their own field table and defaults instead of a range of the common one. It
// binds the same handler, so the compose buttons work there as well.
wxOptionsPageCompose::wxOptionsPageCompose(wxBookCtrlBase *notebook, const wxString& title,
                                           Profile *profile, const OptionField *fields,
                                           const ConfigValueDefault *defaults,
                                           size_t count, int offset, int helpId, int image)
   : wxOptionsPageStandard(notebook, title, profile, fields, defaults, count, offset,
                           helpId, image)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageCompose::OnButton, this);
}

// Picks the subdialog by the field the clicked control belongs to. Clicks on other buttons are
// passed on and leave the dialog's state alone.
void wxOptionsPageCompose::OnButton(wxCommandEvent& event)
{
   auto *win = dynamic_cast<wxWindow *>(event.GetEventObject());
   bool changed = false;
   if ( IsFieldControl(win, ConfigField_ConfigureHeaders) )
   {
      changed = ConfigureComposeHeaders(m_Profile, this);
   }
   else if ( IsFieldControl(win, ConfigField_ConfigureTemplates) )
   {
      changed = ConfigureTemplates(m_Profile, this);
   }
   else if ( IsFieldControl(win, ConfigField_XFace) )
   {
      if ( ShowXFaceDialog(m_Profile, this) )
      {
         changed = true;
         // Stays empty when X-Faces are switched off. SetFile is called in both cases, so the
         // button also follows a face that was just turned off.
         wxString file;
         if ( GetNumericOptionValue(m_Profile, ZOPT_UseXFaces) )
            file = GetOptionValue(m_Profile, ZOPT_XFace).GetText();
         if ( auto *btn = dynamic_cast<wxXFaceButton *>(win) )
            btn->SetFile(file);
      }
   }
   else
   {
      event.Skip();
      return;
   }

   // The subdialogs are not rows of this page, so their changes have to be reported to the dialog
   // by hand.
   if ( changed )
      MarkDialogChanged();
}

// ----------------------------------------------------------------------------
// Folders
// ----------------------------------------------------------------------------

void wxOptionsPageFolders::OnAddFolder(wxCommandEvent& event)
{
   wxListBox *lbox = nullptr;
   LboxData *data = nullptr;
   // Finds the list box that goes with the clicked button; without one there is nothing to add to.
   if ( !GetListboxFromButtonEvent(event, &lbox, &data) )
      return;

   ZFolder *folder = ZDialog_ChooseFolder(this, nullptr, 0);
   // Null when no folder was chosen; otherwise the chooser hands over a reference that must be
   // released below.
   if ( !folder )
      return;

   // a group or the root is no folder to open
   const int type = folder->GetType();
   if ( type != ZF_GROUP && type != ZF_ROOT )
   {
      lbox->Append(folder->GetFullName());
      // Appending from code sends no event, so the page is told about the change explicitly.
      OnChange(lbox);
   }
   // Outside the type test on purpose of ownership: a group or the root was also returned with a
   // reference.
   folder->DecRef();
}

// ----------------------------------------------------------------------------
// Python
// ----------------------------------------------------------------------------

bool wxOptionsPagePython::DoTransferOptionsFromWindow()
{
   // Read before the base class stores the rows; afterwards the profile holds only the new value
   // and the switch could not be noticed.
   const bool usedBefore = ReadFlag(m_Profile, ZOPT_UsePython);
   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   const bool useNow = ReadFlag(m_Profile, ZOPT_UsePython);
   // Acts on a change only: from off to on starts the interpreter, from on to off shuts it down,
   // and an Apply that leaves the option alone does neither.
   if ( useNow != usedBefore )
   {
      // what either answers does not change the page's result
      if ( usedBefore )
         GetOptionsPageServices().freePython();
      else
         GetOptionsPageServices().initPython();
      // The state the interpreter was last told to take, 0 or 1; -1 stands for no switch made from
      // this page.
      m_pythonApplied = useNow;
   }
   return true;
}

void wxOptionsPagePython::UndoAppliedEffects()
{
   if ( m_pythonApplied == -1 )
      return;

   // By now the profile has its old value back, so this is the state to return to, not the one the
   // user had chosen.
   const bool useNow = ReadFlag(m_Profile, ZOPT_UsePython);
   // If the option was off and an Apply turned it on, m_pythonApplied is 1 and useNow false, so
   // Python is freed. If a second Apply had turned it off again, both are false and nothing is
   // called.
   if ( useNow != (m_pythonApplied != 0) )
   {
      if ( useNow )
         GetOptionsPageServices().initPython();
      else
         GetOptionsPageServices().freePython();
   }
   m_pythonApplied = -1;
}

// ----------------------------------------------------------------------------
// Message View
// ----------------------------------------------------------------------------

wxOptionsPageMessageView::wxOptionsPageMessageView(wxBookCtrlBase *notebook,
                                                   Profile *profile)
   : wxOptionsPageStandard(notebook, _("Message View"), profile,
                           ConfigField_MessageViewFirst, ConfigField_MessageViewLast, 4101)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageMessageView::OnButton, this);
}

// Builds the viewer list from what is available at this moment. A position in the choice is also
// the index into m_nameViewers, so both must be filled in the same order and neither sorted or
// changed alone.
bool wxOptionsPageMessageView::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   wxArrayString descs;
   // Emptied because the page can be loaded more than once, and leftover names would shift the
   // positions against the choice.
   m_nameViewers.clear();
   MessageView::GetAllAvailableViewers(&m_nameViewers, &descs);

   m_currentViewer = -1;
   if ( auto *choice = dynamic_cast<wxChoice *>(GetControl(ConfigField_MsgViewer)) )
   {
      choice->Clear();
      for ( const wxString& desc : descs )
         choice->Append(desc);

      const wxString viewer = GetOptionValue(m_Profile, ZOPT_MsgViewer).GetText();
      m_currentViewer = m_nameViewers.Index(viewer, true);
      // A stored viewer that is not available gives wxNOT_FOUND, and the choice is left without a
      // selection.
      if ( m_currentViewer != wxNOT_FOUND )
         choice->SetSelection(m_currentViewer);
   }
   return true;
}

bool wxOptionsPageMessageView::DoTransferOptionsFromWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   auto *choice = dynamic_cast<wxChoice *>(GetControl(ConfigField_MsgViewer));
   if ( choice )
   {
      const int sel = choice->GetSelection();
      // The internal name is stored, not the description shown. With nothing selected no entry is
      // written, so the name of an unavailable viewer survives in the profile. The last test keeps
      // the index within the name list.
      if ( sel != wxNOT_FOUND && sel != m_currentViewer && sel < (int)m_nameViewers.size() )
         m_Profile->writeEntry(GetOptionName(ZOPT_MsgViewer), m_nameViewers[sel]);
   }
   return true;
}

void wxOptionsPageMessageView::OnButton(wxCommandEvent& event)
{
   auto *win = dynamic_cast<wxWindow *>(event.GetEventObject());
   // Needs no initial value: each branch either sets it or leaves the function.
   bool changed;
   if ( IsFieldControl(win, ConfigField_DateFormat) )
      changed = ShowDateFormatDialog(m_Profile, this);
   else if ( IsFieldControl(win, ConfigField_MsgViewHeaders) )
      changed = ConfigureMsgViewHeaders(m_Profile, this);
   else
   {
      wxFAIL_MSG("alien button");
      return;
   }

   if ( changed )
      MarkDialogChanged();
}

// ----------------------------------------------------------------------------
// Folder View
// ----------------------------------------------------------------------------

wxOptionsPageFolderView::wxOptionsPageFolderView(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Folder View"), profile, ConfigField_FolderViewFirst,
                           ConfigField_FolderViewLast, 4101)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageFolderView::OnButton, this);
}

// One radio box stands for two separate numeric options, translated here into a position and back
// again when the page is stored.
bool wxOptionsPageFolderView::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   auto *radio = dynamic_cast<wxRadioBox *>(GetControl(ConfigField_InitialMessage));
   wxCHECK_MSG( radio, false, "where is the initial selection radio box?" );

   int sel;
   // The first unread option wins when both are set, so the test order matters: unread 1 and
   // message 1 give position 0, unread 0 and message 1 give 1, and both 0 give 2.
   if ( GetNumericOptionValue(m_Profile, ZOPT_AutoShowFirstUnread) )
      sel = 0;
   else if ( GetNumericOptionValue(m_Profile, ZOPT_AutoShowFirstMessage) )
      sel = 1;
   else
      sel = 2;
   radio->SetSelection(sel);
   return true;
}

bool wxOptionsPageFolderView::DoTransferOptionsFromWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   auto *radio = dynamic_cast<wxRadioBox *>(GetControl(ConfigField_InitialMessage));
   wxCHECK_MSG( radio, false, "where is the initial selection radio box?" );

   const int sel = radio->GetSelection();
   if ( sel == 1 || sel == 2 )
   {
      m_Profile->writeEntry(GetOptionName(ZOPT_AutoShowFirstMessage), sel == 1 ? 1L : 0L);
      // Must be cleared too: loading looks at this option first, and a leftover 1 would bring back
      // position 0 whatever was written above.
      m_Profile->writeEntry(GetOptionName(ZOPT_AutoShowFirstUnread), 0L);
   }
   else
   {
      // The first message option can keep its value, since loading does not look at it while this
      // one is set. A radio box without a selection ends up here as well.
      m_Profile->writeEntry(GetOptionName(ZOPT_AutoShowFirstUnread), 1L);
   }
   return true;
}

void wxOptionsPageFolderView::OnButton(wxCommandEvent& event)
{
   auto *win = dynamic_cast<wxWindow *>(event.GetEventObject());
   bool changed;
   if ( IsFieldControl(win, ConfigField_SortMessages) )
      changed = ConfigureSortOrder(m_Profile, this);
   else if ( IsFieldControl(win, ConfigField_ThreadingOptions) )
      changed = ConfigureThreading(m_Profile, this);
   else if ( IsFieldControl(win, ConfigField_ConfigureColumns) )
      changed = ConfigureFolderViewHeaders(m_Profile, this);
   else
   {
      event.Skip();
      return;
   }

   if ( changed )
      MarkDialogChanged();
}

// ----------------------------------------------------------------------------
// Folder Tree
// ----------------------------------------------------------------------------

bool wxOptionsPageFolderTree::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   wxCheckBox *check = CheckBoxOf(this, ConfigField_IsHomeFolder);
   Profile *global = GlobalProfile();
   if ( check && global )
   {
      // Tells an entry stored in the global profile itself from a value that came from elsewhere,
      // which the returned string alone can't show; the undo depends on it.
      ReadResult found = Profile_NotFound;
      m_homeLoaded = global->readEntry(GetOptionName(ZOPT_FTreeHome), wxString(), &found);
      m_hadHome = found == Profile_FoundHere;
      // The home folder is one global entry holding a folder name. An empty one matches no page,
      // not even a page whose own folder name is empty.
      m_wasHomeFolder = !m_homeLoaded.empty() && m_homeLoaded == GetFolderName();
      check->SetValue(m_wasHomeFolder);
   }
   return true;
}

bool wxOptionsPageFolderTree::DoTransferOptionsFromWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   wxCheckBox *check = CheckBoxOf(this, ConfigField_IsHomeFolder);
   Profile *global = GlobalProfile();
   // Only a changed box touches the entry, so storing the page of some other folder leaves the
   // home folder as it is.
   if ( check && global && check->GetValue() != m_wasHomeFolder )
   {
      if ( m_wasHomeFolder )
         global->DeleteEntry(GetOptionName(ZOPT_FTreeHome));
      else
         global->writeEntry(GetOptionName(ZOPT_FTreeHome), GetFolderName());
      m_homeApplied = true;
   }
   return true;
}

void wxOptionsPageFolderTree::UndoAppliedEffects()
{
   Profile *global = GlobalProfile();
   if ( !m_homeApplied || !global )
      return;

   // If there was no entry of its own before, it is deleted rather than written back, so that the
   // lookup works as it did before the Apply.
   if ( m_hadHome )
      global->writeEntry(GetOptionName(ZOPT_FTreeHome), m_homeLoaded);
   else
      global->DeleteEntry(GetOptionName(ZOPT_FTreeHome));
   m_homeApplied = false;
}

// ----------------------------------------------------------------------------
// Addresses
// ----------------------------------------------------------------------------

bool wxOptionsPageAdb::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   auto *lbox = dynamic_cast<wxListBox *>(GetControl(ConfigField_ReplaceFromAdr));
   // An empty list shows the return address in place of own addresses. The base class has to fill
   // the list first, or the test would see it empty each time.
   if ( lbox && !lbox->GetCount() )
      lbox->Append(GetOptionValue(m_Profile, ZOPT_ReturnAddress).GetText());
   return true;
}

bool wxOptionsPageAdb::DoTransferOptionsFromWindow()
{
   // the return address shown alone is not stored as an own address
   auto *lbox = dynamic_cast<wxListBox *>(GetControl(ConfigField_ReplaceFromAdr));
   // Must run before the base class reads the list. With the return address as the single line the
   // list is emptied and stored as such; with a second address next to it both lines are kept and
   // stored.
   if ( lbox && lbox->GetCount() == 1 &&
        lbox->GetString(0) == GetOptionValue(m_Profile, ZOPT_ReturnAddress).GetText() )
      lbox->Clear();

   // The result is kept instead of returned at once, so that the list is filled again for display
   // even when storing fails.
   const bool ok = wxOptionsPageStandard::DoTransferOptionsFromWindow();

   // after an Apply the dialog stays open: show it again
   if ( lbox && !lbox->GetCount() )
      lbox->Append(GetOptionValue(m_Profile, ZOPT_ReturnAddress).GetText());
   return ok;
}

// ----------------------------------------------------------------------------
// Miscellaneous
// ----------------------------------------------------------------------------

namespace
{

wxString ConfirmExitBoxName()
{
   return GetPersMsgBoxName(M_MSGBOX_CONFIRM_EXIT);
}

} // anonymous namespace

wxOptionsPageOthers::wxOptionsPageOthers(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Miscellaneous"), profile, ConfigField_OthersFirst,
                           ConfigField_OthersLast, 4105)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageOthers::OnButton, this);
}

bool wxOptionsPageOthers::DoTransferOptionsToWindow()
{
   // the option shows the exit question's box, which holds the truth
   m_confirmExitBoxLoaded = wxPMessageBoxIsDisabled(ConfirmExitBoxName());
   // Written ahead of the base class call so that the row shows the box's real state: a disabled
   // question gives 0, an active one 1.
   m_Profile->writeEntry(GetOptionName(ZOPT_ConfirmExit), m_confirmExitBoxLoaded ? 0L : 1L);

   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   m_autoSaveDelayLoaded = GetNumericOptionValue(m_Profile, ZOPT_AutoSaveDelay);
   m_autoAwayLoaded = GetNumericOptionValue(m_Profile, ZOPT_AutoAway);
   return true;
}

bool wxOptionsPageOthers::DoTransferOptionsFromWindow()
{
   // The old name has to be fetched before the rows are stored, as it is compared with the new one
   // further down.
   const wxString logFileBefore = GetOptionValue(m_Profile, ZOPT_LogFile).GetText();

   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   // Set before the steps that can fail, so that the undo also runs after an Apply that reported
   // an error.
   m_applied = true;
   bool ok = true;

   if ( GetNumericOptionValue(m_Profile, ZOPT_ConfirmExit) )
      wxPMessageBoxEnable(ConfirmExitBoxName());

   // The timer is restarted only if the delay differs from the loaded one. A failure is remembered
   // in ok instead of returned, so the away timer and the log settings still get their turn.
   if ( GetNumericOptionValue(m_Profile, ZOPT_AutoSaveDelay) != m_autoSaveDelayLoaded &&
        !RestartAppTimer(ZAppBase::Timer_Autosave) )
   {
      wxLogError(_("Invalid delay value for autosave timer."));
      ok = false;
   }

   if ( GetNumericOptionValue(m_Profile, ZOPT_AutoAway) != m_autoAwayLoaded &&
        !RestartAppTimer(ZAppBase::Timer_Away) )
   {
      wxLogError(_("Invalid delay value for auto away timer."));
      ok = false;
   }

   // these apply also when a timer failed
   if ( zApp )
   {
      ShowLogAsConfigured(m_Profile);

      const wxString logFile = GetOptionValue(m_Profile, ZOPT_LogFile).GetText();
      if ( logFile != logFileBefore )
      {
         zApp->SetLogFile(logFile);
         // Lets the undo reopen the earlier log file only if an Apply really changed it.
         m_logFileSwitched = true;
      }
   }
   return ok;
}

void wxOptionsPageOthers::UndoAppliedEffects()
{
   if ( !m_applied )
      return;
   m_applied = false;

   // the exit question's stored answer, forgotten by the Apply
   if ( m_confirmExitBoxLoaded && !wxPMessageBoxIsDisabled(ConfirmExitBoxName()) )
      wxPMessageBoxDisable(ConfirmExitBoxName(), m_confirmExitBoxLoaded);

   // timers with the restored delays; one of 0 stays stopped, as before
   RestartAppTimer(ZAppBase::Timer_Autosave);
   RestartAppTimer(ZAppBase::Timer_Away);

   if ( zApp )
   {
      // Reads the restored option, so a log window opened or closed by the Apply goes back to its
      // former state.
      ShowLogAsConfigured(m_Profile);

      if ( m_logFileSwitched )
         zApp->SetLogFile(GetOptionValue(m_Profile, ZOPT_LogFile).GetText());
   }
   m_logFileSwitched = false;
}

void wxOptionsPageOthers::OnButton(wxCommandEvent& event)
{
   if ( !ClickedOn(this, event, ConfigField_ReenableMsgBoxes) )
      return;
   if ( ReenablePersistentMessageBoxes(this) )
      MarkDialogChanged();
}

// ----------------------------------------------------------------------------
// Synchronize
// ----------------------------------------------------------------------------

namespace
{

// the live registry when the program uses it (its unsaved state included),
// else a fresh one; with a reference for the caller
ConfigSourceLocal *GetRegistrySource()
{
   ConfigSourceLocal *source = ConfigSourceLocal::GetDefaultSource();
   if ( source && source->IsRegistry() )
      return source;
   // A default source that is not the registry is of no use here, but its reference has been taken
   // and must be given back.
   if ( source )
      source->DecRef();
   return ConfigSourceLocal::CreateRegistry();
}

// Copies all settings one way: with toFile the registry is the source and the file the target,
// otherwise the reverse. False if either side can't be opened or a step fails.
bool CopyBetweenRegistryAndFile(const wxString& filename, bool toFile)
{
   ConfigSourceLocal *registry = GetRegistrySource();
   ConfigSourceLocal *file = ConfigSourceLocal::CreateFile(filename);
   bool ok = registry && file && registry->IsOk() && file->IsOk();
   if ( ok )
   {
      // The casts bring both operands to the common base class, so the reference binds to the real
      // object and not to a copy.
      ConfigSource& dst = toFile ? static_cast<ConfigSource&>(*file) : *registry;
      const ConfigSource& src = toFile ? static_cast<ConfigSource&>(*registry) : *file;
      ok = ConfigSource::Copy(dst, src);
      // which file to use is the registry's choice, just made: a copy of the
      // entry would undo a cleared name at the next start, or mean nothing
      const wxString choice = "/Profiles/UseConfigFile";
      if ( ok && dst.HasEntry(choice) )
         ok = dst.DeleteEntry(choice);
      // Flushed only if everything before it worked; a failed write here makes the whole copy
      // fail.
      ok = ok && dst.Flush();
   }
   // Both references are released on each path, including the one where only one of the two
   // sources could be created.
   if ( registry )
      registry->DecRef();
   if ( file )
      file->DecRef();
   return ok;
}

} // anonymous namespace

wxOptionsPageSync::wxOptionsPageSync(wxBookCtrlBase *notebook, Profile *profile)
   : wxOptionsPageStandard(notebook, _("Synchronize"), profile, ConfigField_SyncFirst,
                           ConfigField_SyncLast, 4109)
{
   Bind(wxEVT_BUTTON, &wxOptionsPageSync::OnButton, this);
}

bool wxOptionsPageSync::DoTransferOptionsToWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsToWindow() )
      return false;

   // Remembered so that the question about storing the setup comes up only when synchronisation
   // goes from off to on.
   m_syncRemoteLoaded = GetNumericOptionValue(m_Profile, ZOPT_SyncRemote);
   m_configFileLoaded = ReadConfigFileSetting();

   auto *text = dynamic_cast<wxTextCtrl *>(GetControl(ConfigField_ConfigFile));
   wxCHECK_MSG( text, false, "where is the config file control?" );

   // Unlike SetValue, ChangeValue sends no text event, so filling the control does not look like
   // an edit by the user.
   text->ChangeValue(m_configFileLoaded);
   return true;
}

// Stores the rows, then deals with the two choices that may need a copy of the settings: remote
// synchronisation just switched on, and a config file named or removed. Each copy is made only if
// the user agrees.
bool wxOptionsPageSync::DoTransferOptionsFromWindow()
{
   if ( !wxOptionsPageStandard::DoTransferOptionsFromWindow() )
      return false;

   if ( GetNumericOptionValue(m_Profile, ZOPT_SyncRemote) && !m_syncRemoteLoaded )
   {
      if ( ZDialog_YesNoDialog(_("You have activated remote configuration "
                                 "synchronisation.\n\nDo you want to store the "
                                 "current setup now?"),
                               this, _("Store settings now?"), 0,
                               M_MSGBOX_STORE_REMOTE_NOW) )
         GetOptionsPageServices().saveRemote(true);
   }

   auto *text = dynamic_cast<wxTextCtrl *>(GetControl(ConfigField_ConfigFile));
   if ( !text )
      return true;

   const wxString filename = text->GetValue();
   WriteConfigFileSetting(filename);

   const bool useFile = !filename.empty();
   // Only the change between using a file and using none matters. An empty name replaced by
   // \"a.conf\" offers an export, \"a.conf\" cleared offers an import, and \"a.conf\" changed to
   // \"b.conf\" asks nothing.
   if ( useFile != !m_configFileLoaded.empty() )
   {
      wxString msg = _("You have changed the config file option.\n\n");
      msg += useFile ? _("Do you want to export the registry settings to config file?")
                     : _("Do you want to import the existing contents of config "
                         "file to the registry?");
      msg += '\n';
      msg += _("Note that this may overwrite the existing settings.");

      if ( ZDialog_YesNoDialog(msg, this, useFile ? _("Export settings?")
                                                  : _("Import settings?")) )
      {
         // the import reads the file that was in use until now
         const wxString other = useFile ? filename : m_configFileLoaded;
         // A failed copy is logged, but the page still counts as stored and the new file choice
         // stays written.
         if ( !CopyBetweenRegistryAndFile(other, useFile) )
         {
            if ( useFile )
               wxLogError(_("Failed to export settings to the file \"%s\"."), other);
            else
               wxLogError(_("Failed to import settings from the file \"%s\"."), other);
         }
      }
   }
   return true;
}

// Serves both remote buttons: store tells which one was pressed, and a click on neither is passed
// on.
void wxOptionsPageSync::OnButton(wxCommandEvent& event)
{
   auto *win = dynamic_cast<wxWindow *>(event.GetEventObject());
   const bool store = IsFieldControl(win, ConfigField_StoreRemoteSettings);
   if ( !store && !IsFieldControl(win, ConfigField_RetrieveRemoteSettings) )
   {
      event.Skip();
      return;
   }

   Profile *global = GlobalProfile();
   wxCHECK_RET( global, "no global profile for the remote settings" );

   const wxString key = GetOptionName(ZOPT_SyncFolder);
   // With no entry the option's default stands in, so that the comparison below is with the name
   // that would really be used.
   const wxString oldName = global->readEntry(key, wxString(GetOptionDefault(ZOPT_SyncFolder)));
   const wxString newName = GetControlText(ConfigField_SyncFolder);

   // the operation uses the mailbox the page shows, applied or not
   const bool differ = oldName != newName;
   // The service functions take no mailbox name, so the one on the page has to reach them through
   // the global profile.
   if ( differ )
      global->writeEntry(key, newName);

   bool ok;
   if ( store )
      ok = GetOptionsPageServices().saveRemote(false);
   else
      ok = GetOptionsPageServices().retrieveRemote(false);

   if ( store && ok )
      wxLogMessage(_("Successfully saved remote configuration to '%s'."), newName);
   else if ( store )
      wxLogError(_("Failed to save remote configuration to '%s'"), newName);
   else if ( ok )
      wxLogMessage(_("Successfully restored remote configuration from '%s'."), newName);
   else
      wxLogError(_("Failed to retrieve remote configuration from '%s'"), newName);

   // Put back whether the operation succeeded or not; trying a mailbox with these buttons does not
   // by itself store its name.
   if ( differ )
      global->writeEntry(key, oldName);
}
