// The frame base: creation at the remembered place, the common menus, the bars,
// the close protocol with the application and the state kept under the name.
#include "gui/frame/wxZFrame.h"

#include "gui/dialogs/AccessibleText.h"
#include "gui/frame/MenuDefs.h"
#include "gui/frame/wxIconManager.h"

#include "InitPython.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "ZModule.h"
#include "ZModuleListing.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>

// Keeps "R&un Python script..." in step with the options.
class PythonOptionChangeHandler : public ZEventReceiver
{
public:
   // Registers for option changes at once. The frame pointer is not owned and is used unchecked
   // when an event comes, so the handler has to be deleted before its frame.
   explicit PythonOptionChangeHandler(wxZFrame *frame)
      : m_frame(frame),
        m_handle(ZEventManager::Register(*this, ZEventId_OptionsChange))
   {
   }

   ~PythonOptionChangeHandler() override
   {
      if ( m_handle )
         ZEventManager::Deregister(m_handle);
   }

   bool OnZEvent(ZEventData& event) override
   {
      ZEventOptionsChangeData *data = dynamic_cast<ZEventOptionsChangeData *>(&event);
      // only accepted settings count, not those just tried with Apply
      if ( data && data->GetChangeKind() == ZEventOptionsChangeData::Ok )
         m_frame->UpdateRunPyScriptMenu();
      return true;
   }

private:
   wxZFrame *m_frame;
   ZEventManager::Handle m_handle;
};

namespace
{

// Null while there is no application object or no global profile; FrameSection passes that null on
// through Config().
wxConfigBase *GetFramesConfig()
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   return profile ? profile->GetConfig() : nullptr;
}

// The entries of a window's section, by absolute path: the configuration's
// current path is left alone and reading makes no group.
class FrameSection
{
public:
   explicit FrameSection(const wxString& name)
      : m_config(GetFramesConfig()), m_prefix("/Frames/" + name + "/")
   {
   }

   // Callers have to test this for null before using Read(), Has() or the Store methods, which use
   // the pointer unchecked.
   wxConfigBase *Config() const { return m_config; }

   long Read(const ZOption& opt) const
   {
      return m_config->ReadLong(Key(opt), GetNumericOptionDefault(opt));
   }

   bool Has(const ZOption& opt) const { return m_config->HasEntry(Key(opt)); }

   // a flag equal to its default leaves no entry behind; an unchanged one is
   // not written
   void StoreFlag(const ZOption& opt, bool value)
   {
      const long def = GetNumericOptionDefault(opt);
      const long newValue = value ? 1 : 0;
      // Read() yields the default for a missing entry, so a flag at its default with nothing
      // stored ends here. With a default of 1, storing 0 writes an entry, and storing 1 later
      // deletes it again.
      if ( Read(opt) == newValue )
         return;
      // The second argument also removes the group once its last entry is gone.
      if ( newValue == def )
         m_config->DeleteEntry(Key(opt), true);
      else
         m_config->Write(Key(opt), newValue);
   }

   // what is stored already is not written again: a configuration that
   // cannot be saved is not made dirty by a frame left where it was; but a
   // value equal to the default is written all the same, as a stored place
   // is told by its entry
   void StoreNumber(const ZOption& opt, long value)
   {
      if ( !Has(opt) || Read(opt) != value )
         m_config->Write(Key(opt), value);
   }

private:
   // For a window named "Foo" this gives "/Frames/Foo/" and the option's name; the leading slash
   // makes the path absolute.
   wxString Key(const ZOption& opt) const { return m_prefix + GetOptionName(opt); }

   wxConfigBase *m_config;
   wxString m_prefix;
};

} // anonymous namespace

wxZFrame::wxZFrame(const wxString& name, wxWindow *parent, const wxSize& firstSize)
   : ZFrameBase(name)
{
   m_pythonHandler = new PythonOptionChangeHandler(this);
   Create(name, parent, firstSize);
}

wxZFrame::~wxZFrame()
{
   // The handler goes first, so that no option change is passed to a frame that is being
   // destroyed.
   delete m_pythonHandler;
   // If Create() failed there is no window state worth keeping, and what was stored earlier is
   // left alone.
   if ( m_initialised )
      SaveState(m_frameName, this, Save_Frame | Save_Bars);
}

bool wxZFrame::Create(const wxString& name, wxWindow *parent, const wxSize& firstSize)
{
   wxCHECK_MSG( !m_initialised, false, "wxZFrame created twice" );

   int x, y, w, h;
   bool iconised = false, maximised = false;
   // The position and size are filled in even when nothing is stored, so they can be used below
   // whatever the result.
   const bool stored = RestorePosition(name, &x, &y, &w, &h, &iconised, &maximised);
   // A stored size is preferred to firstSize, but either one is fitted to the first display.
   // Without a complete firstSize the restored size is used as it is.
   if ( firstSize.IsFullySpecified() )
   {
      const wxSize fitted = FitFrameSize(stored ? wxSize(w, h) : firstSize,
                                         wxDisplay(0u).GetClientArea().GetSize());
      w = fitted.x;
      h = fitted.y;
   }

   if ( !wxFrame::Create(parent, wxID_ANY, name, wxPoint(x, y), wxSize(w, h),
                         wxDEFAULT_FRAME_STYLE, name) )
   {
      wxFAIL_MSG( "Failed to create a frame!" );
      return false;
   }

   if ( zApp )
   {
      if ( wxIconManager *icons = zApp->GetIconManager() )
         SetIcon(icons->GetIcon("ZFrame"));
   }

   // The frame has been created with its normal geometry, which SaveState() does not overwrite
   // while the frame is maximised or iconised, so there is a sensible size to return to.
   if ( maximised )
      Maximize();
   if ( iconised )
      Iconize();

   // From here on the destructor saves the state and a second Create() is refused.
   m_initialised = true;
   // The methods adding the common menus append to this bar, so it has to exist before any of them
   // is called.
   SetMenuBar(new wxMenuBar(wxMB_DOCKABLE));

   // Bound without an id, so the frame's menu commands all arrive at one handler. Tool bar clicks
   // come the same way, as wxWidgets uses the same event type for them.
   Bind(wxEVT_MENU, &wxZFrame::OnCommandEvent, this);
   Bind(wxEVT_CLOSE_WINDOW, &wxZFrame::OnCloseWindow, this);
   return true;
}

void wxZFrame::SetTitle(const wxString& title)
{
   wxFrame::SetTitle(_("Zelmarin : ") + title);
}

// ----------------------------------------------------------------------------
// menus
// ----------------------------------------------------------------------------

void wxZFrame::AddFileMenu()
{
   wxMenu *menu = new wxMenu(wxMENU_TEAROFF);
   AppendMenuRange(menu, 100, 123);
   // the main frame is closed by "Exit"
   if ( GetParent() )
   {
      int pos = WXMENU_FILE_CLOSE;
      AppendToMenu(menu, pos);
   }
   AppendMenuRange(menu, WXMENU_FILE_AWAY_MODE, WXMENU_FILE_EXIT);
   GetMenuBar()->Append(menu, _("&Mail"));

   // This has to follow the Append() above: the item is looked up through the menu bar and would
   // not be found before.
   UpdateRunPyScriptMenu();
}

void wxZFrame::AddEditMenu()
{
   AppendMenuFromTable(GetMenuBar(), 158, 178, _("&Edit"));
}

void wxZFrame::AddMessageMenu()
{
   AppendMenuFromTable(GetMenuBar(), 178, 226, _("Me&ssage"));
}

void wxZFrame::AddViewMenu()
{
   AppendMenuFromTable(GetMenuBar(), 235, 238, _("&View"));
}

void wxZFrame::AddLanguageMenu()
{
   AppendMenuFromTable(GetMenuBar(), 258, 292, _("&Language"));
   CheckLanguageInMenu(this, wxFONTENCODING_DEFAULT);
}

void wxZFrame::AddHelpMenu()
{
   AppendMenuFromTable(GetMenuBar(), 316, 325, _("&Help"));
}

// Enables the item only if Python is initialised, there is a profile and its option is on. It runs
// when the mail menu is built and again after accepted option changes; the item must be in the
// menu bar by then.
void wxZFrame::UpdateRunPyScriptMenu()
{
   wxMenuBar *bar = GetMenuBar();
   wxMenuItem *item = bar ? bar->FindItem(WXMENU_FILE_RUN_PYSCRIPT) : nullptr;
   wxCHECK_RET( item, "where is \"Run Python script\" menu item?" );

   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   item->Enable(IsPythonInitialized() && profile &&
                GetNumericOptionValue(profile, ZOPT_UsePython) != 0);
}

// ----------------------------------------------------------------------------
// bars and initial state
// ----------------------------------------------------------------------------

void wxZFrame::ShowInInitialState()
{
   bool fullScreen = false;
   {
      FrameSection section(m_frameName);
      if ( section.Config() )
         fullScreen = section.Read(ZOPT_ShowFullScreen) != 0;
   }

   Show();
   if ( fullScreen )
      ShowFullScreen(true, wxFULLSCREEN_ALL);
}

void wxZFrame::InitToolAndStatusBars()
{
   // The defaults decide when there is no configuration; otherwise the stored flags replace them.
   bool toolbar = GetNumericOptionDefault(ZOPT_ShowToolBar) != 0;
   bool statusbar = GetNumericOptionDefault(ZOPT_ShowStatusBar) != 0;
   {
      FrameSection section(m_frameName);
      if ( section.Config() )
      {
         toolbar = section.Read(ZOPT_ShowToolBar) != 0;
         statusbar = section.Read(ZOPT_ShowStatusBar) != 0;
      }
   }

   // The marks have to agree with the bars made below, because OnMenuCommand() decides by the mark
   // whether to make or remove a bar. The menus must therefore be added before this call. Each
   // item is looked up first, as a frame need not have the view menu and Check() asserts on an
   // unknown id.
   if ( wxMenuBar *bar = GetMenuBar() )
   {
      if ( bar->FindItem(WXMENU_VIEW_SHOWTOOLBAR) )
         bar->Check(WXMENU_VIEW_SHOWTOOLBAR, toolbar);
      if ( bar->FindItem(WXMENU_VIEW_SHOWSTATUSBAR) )
         bar->Check(WXMENU_VIEW_SHOWSTATUSBAR, statusbar);
   }

   if ( toolbar )
      MakeToolBar();
   if ( statusbar )
      MakeStatusBar();
}

// ----------------------------------------------------------------------------
// commands
// ----------------------------------------------------------------------------

Profile *wxZFrame::GetFolderProfile() const
{
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_MSG( profile, nullptr, "no global profile??" );
   // The caller gets a reference of its own and has to release it, as the commands creating a
   // message do with SafeDecRef().
   profile->IncRef();
   return profile;
}

bool wxZFrame::ProcessModulesMenu(int id)
{
   if ( id < WXMENU_MODULES_FIRST || id > WXMENU_MODULES_LAST )
      return false;

   ZModuleListing *listing = ZModule::ListLoadedModules();
   if ( !listing )
      return false;

   bool handled = false;
   // The command is offered to one module after another until an Entry() returns non-zero; the
   // modules after that one do not see it.
   for ( size_t n = 0; n < listing->Count() && !handled; n++ )
   {
      ZModule *module = listing->GetEntry(n)->GetModule();
      if ( !module )
         continue;
      handled = module->Entry(ZModule::Entry_MenuCommand, id) != 0;
      // Released on each pass, also when the module has handled the command and the loop is about
      // to end.
      module->DecRef();
   }
   listing->DecRef();
   return handled;
}

void wxZFrame::OnCommandEvent(wxCommandEvent& event)
{
   // Skipping an unknown command lets wxWidgets go on searching for another handler; without it
   // the command would end here.
   if ( !OnMenuCommand(event.GetId()) )
      event.Skip();
}

void wxZFrame::OnPrintSetup()
{
   wxCHECK_RET( zApp, "no application for the print setup" );
   // The dialog works on a copy, so cancelling it leaves the application's settings as they were.
   wxPrintDialogData data(*zApp->GetPrintData());
   wxPrintDialog dialog(this, &data);
   if ( dialog.ShowModal() == wxID_OK )
      zApp->SetPrintData(dialog.GetPrintDialogData().GetPrintData());
}

void wxZFrame::OnPageSetup()
{
   wxCHECK_RET( zApp, "no application for the page setup" );
   // the page setup data starts from the print data, which must exist first
   zApp->GetPrintData();
   wxPageSetupDialog dialog(this, zApp->GetPageSetupData());
   if ( dialog.ShowModal() == wxID_OK )
   {
      // The page setup data contains print data too, so both are stored; otherwise the next print
      // setup would start from the old values.
      zApp->SetPrintData(dialog.GetPageSetupData().GetPrintData());
      zApp->SetPageSetupData(dialog.GetPageSetupData());
   }
}

// ----------------------------------------------------------------------------
// closing
// ----------------------------------------------------------------------------

void wxZFrame::OnCloseWindow(wxCloseEvent& event)
{
   // CanClose() is asked only if the close can be refused and the application has not already
   // marked this frame as ready. The exit command asks it beforehand and sets that mark, so the
   // user is not asked twice.
   if ( event.CanVeto() && !(zApp && zApp->IsOkToClose(this)) && !CanClose() )
   {
      event.Veto();
      return;
   }

   OnClosing();
   // wxWidgets deletes a top level window later, when it is idle, so the destructor saving the
   // state runs after this handler has returned.
   Destroy();
}

// ----------------------------------------------------------------------------
// state
// ----------------------------------------------------------------------------

void wxZFrame::SaveState(const wxString& name, wxWindow *window, int flags)
{
   wxCHECK_RET( window, "no window to save the state of" );

   FrameSection section(name);
   wxConfigBase *config = section.Config();
   if ( !config )
      return;

   // Without Save_Frame any window will do and just its geometry is stored. Save_Bars has an
   // effect only together with Save_Frame.
   if ( flags & Save_Frame )
   {
      wxFrame *frame = dynamic_cast<wxFrame *>(window);
      wxCHECK_RET( frame, "should have a frame when saving state" );

      if ( flags & Save_Bars )
      {
         section.StoreFlag(ZOPT_ShowToolBar, frame->GetToolBar() != nullptr);
         section.StoreFlag(ZOPT_ShowStatusBar, frame->GetStatusBar() != nullptr);
      }
      section.StoreFlag(ZOPT_ShowFullScreen, frame->IsFullScreen());
      section.StoreFlag(ZOPT_Iconised, frame->IsIconized());
      section.StoreFlag(ZOPT_Maximised, frame->IsMaximized());

      // the geometry of the normal state stays what it was
      if ( frame->IsMaximized() || frame->IsIconized() )
         return;
   }

   const wxPoint pos = window->GetPosition();
   const wxSize size = window->GetSize();
   // The four numbers are written together, which lets RestorePosition() take the x entry alone as
   // the sign of a stored place.
   section.StoreNumber(ZOPT_XPos, pos.x);
   section.StoreNumber(ZOPT_YPos, pos.y);
   section.StoreNumber(ZOPT_Width, size.x);
   section.StoreNumber(ZOPT_Height, size.y);
}

// Raises each dimension to its default, then limits it to the screen. If the default were 600 and
// the screen had 1000, a wanted 300 would become 600 and 1500 would become 1000. On a screen of
// 500 the lower bound drops to 500 as well, so the result is 500. A screen dimension of 0 sets no
// upper limit.
wxSize wxZFrame::FitFrameSize(const wxSize& wanted, const wxSize& screen)
{
   // a screen smaller than the defaults (or none known) bounds nothing below
   auto fit = [](int value, int least, int room)
   {
      if ( room > 0 )
         least = std::min(least, room);
      value = std::max(value, least);
      return room > 0 ? std::min(value, room) : value;
   };
   return wxSize(fit(wanted.x, int(GetNumericOptionDefault(ZOPT_Width)), screen.x),
                 fit(wanted.y, int(GetNumericOptionDefault(ZOPT_Height)), screen.y));
}

wxSize wxZFrame::FirstStartSize(const wxSize& screen)
{
   // Two thirds of the screen each way: 1920 by 1080 gives 1280 by 720, which is then raised to
   // the defaults if it is below them.
   return FitFrameSize(wxSize(screen.x * 2 / 3, screen.y * 2 / 3), screen);
}

wxSize wxZFrame::FirstStartSize()
{
   return FirstStartSize(wxDisplay(0u).GetClientArea().GetSize());
}

// Fills in the geometry in either case and returns true only if a place was really stored under
// the name. The four geometry pointers are required, while the two state pointers may be null.
bool wxZFrame::RestorePosition(const wxString& name, int *x, int *y, int *w, int *h,
                               bool *iconised, bool *maximised)
{
   wxCHECK_MSG( x && y && w && h, false, "NULL pointer in wxZFrame::RestorePosition" );

   FrameSection section(name);
   if ( !section.Config() )
   {
      *x = int(GetNumericOptionDefault(ZOPT_XPos));
      *y = int(GetNumericOptionDefault(ZOPT_YPos));
      *w = int(GetNumericOptionDefault(ZOPT_Width));
      *h = int(GetNumericOptionDefault(ZOPT_Height));
      if ( iconised )
         *iconised = GetNumericOptionDefault(ZOPT_Iconised) != 0;
      if ( maximised )
         *maximised = GetNumericOptionDefault(ZOPT_Maximised) != 0;
      return false;
   }

   *x = int(section.Read(ZOPT_XPos));
   *y = int(section.Read(ZOPT_YPos));
   *w = int(section.Read(ZOPT_Width));
   *h = int(section.Read(ZOPT_Height));
   if ( iconised )
      *iconised = section.Read(ZOPT_Iconised) != 0;
   if ( maximised )
      *maximised = section.Read(ZOPT_Maximised) != 0;

   // An entry equal to the default counts as well, which is why StoreNumber() writes such values
   // instead of leaving them out.
   return section.Has(ZOPT_XPos);
}

wxStatusBar *wxZFrame::OnCreateStatusBar(int number, long style, wxWindowID id,
                                         const wxString& name)
{
   // wxFrame calls this hook from CreateStatusBar(), so a status bar made that way is the
   // accessible kind with the number of fields asked for.
   wxStatusBar *bar = new wxAccessibleStatusBar(this, id, style, name);
   bar->SetFieldsCount(number);
   return bar;
}
