// The event loop turning while a folder open waits for its server.
#include "gui/folderview/FolderOpenWait.h"

#include "gui/app/wxZApp.h"

#include "ZAppBase.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>

namespace
{

FolderOpenWait *gs_current = nullptr;

// the commands that work on no folder: the Help menu and the window toggles
bool MayRunMeanwhile(int id)
{
   return (id >= 317 && id <= 325) || (id >= 236 && id <= 238);
}

bool IsInside(wxObject *object, wxWindow *top)
{
   wxWindow *win = dynamic_cast<wxWindow *>(object);
   for ( ; win && top; win = win->GetParent() )
   {
      if ( win == top )
         return true;
   }
   return false;
}

// a window of the folder tree or of a message list
bool IsFolderControl(wxObject *object)
{
   for ( wxWindow *win = dynamic_cast<wxWindow *>(object); win; win = win->GetParent() )
   {
      if ( dynamic_cast<wxTreeCtrl *>(win) || dynamic_cast<wxListCtrl *>(win) )
         return true;
      if ( win->IsTopLevel() )
         break;
   }
   return false;
}

} // anonymous namespace

FolderOpenWait::FolderOpenWait(wxFrame *parent, const wxString& folderName)
   : m_parent(parent), m_name(folderName), m_outer(gs_current),
     m_start(wxGetLocalTimeMillis().GetValue())
{
   m_previous = NetWait_SetWatcher(this);
   gs_current = this;
   wxEvtHandler::AddFilter(this);
}

FolderOpenWait::~FolderOpenWait()
{
   wxEvtHandler::RemoveFilter(this);
   gs_current = m_outer;
   NetWait_SetWatcher(m_previous);
   if ( m_box )
   {
      m_box->Hide();
      m_box->Destroy();
   }
   m_quiet.reset();
}

bool FolderOpenWait::IsOpening()
{
   return gs_current != nullptr;
}

wxString FolderOpenWait::OpeningName()
{
   return gs_current ? gs_current->m_name : wxString();
}

wxDialog *FolderOpenWait::GetBox()
{
   for ( FolderOpenWait *w = gs_current; w; w = w->m_outer )
   {
      if ( w->m_box && w->m_box->IsShown() )
         return w->m_box;
   }
   return nullptr;
}

void FolderOpenWait::ShowBox()
{
   m_box = new wxDialog(m_parent, wxID_ANY, _("Zelmarin: please wait"), wxDefaultPosition,
                        wxDefaultSize, wxCAPTION);
   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(new wxStaticText(m_box, wxID_ANY,
                               wxString::Format(_("Opening the folder '%s'..."), m_name)),
              0, wxALL, 10);
   sizer->Add(m_box->CreateStdDialogButtonSizer(wxCANCEL), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
   m_box->SetSizerAndFit(sizer);
   m_box->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
   m_box->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
   // below the middle, where the progress of sorting and threading shows
   m_box->CentreOnParent();
   const wxPoint at = m_box->GetPosition();
   m_box->Move(at.x, at.y + 2 * m_box->GetSize().y);
   m_box->Show();
}

void FolderOpenWait::Cancel()
{
   if ( m_cancelled )
      return;
   m_cancelled = true;
   if ( zApp )
      zApp->SetLastError(-1);
   // what the cut connection makes the mail layer say is no news to the user
   m_quiet.reset(new wxLogNull);
   if ( m_box )
      m_box->Hide();
}

bool FolderOpenWait::OnNetWait(const wxString& host, long /* waitedMs */)
{
   // the program's own work (no host) may go on for a while after a Cancel,
   // as a local file is read to its end: the window keeps turning meanwhile
   if ( m_cancelled && !host.empty() )
      return false;

   if ( !m_box && !m_cancelled && wxGetLocalTimeMillis().GetValue() - m_start >= BoxDelayMs )
      ShowBox();

   if ( !m_yielding )
   {
      // background work waits, the user's input is delivered but for what
      // FilterEvent() holds back
      m_yielding = true;
      if ( wxZApp *app = dynamic_cast<wxZApp *>(wxTheApp) )
         app->YieldWithInput();
      m_yielding = false;
   }
   return !m_cancelled;
}

void FolderOpenWait::OnNetTimeout(const wxString& host, long seconds)
{
   if ( !m_cancelled )
      wxLogError(_("The server %s did not answer for %ld seconds; the connection to it "
                   "was closed."), host, seconds);
}

int FolderOpenWait::FilterEvent(wxEvent& event)
{
   if ( !m_yielding || IsInside(event.GetEventObject(), m_box) )
      return Event_Skip;

   const wxEventType type = event.GetEventType();
   if ( type == wxEVT_MENU || type == wxEVT_TOOL )
   {
      if ( MayRunMeanwhile(event.GetId()) )
         return Event_Skip;
      // not lost without a word: the user may give it again once the folder is open
      wxLogStatus(m_parent, _("The folder '%s' is being opened: please wait."), m_name);
      return Event_Processed;
   }

   // the folder tree and the message lists act on folders from the keyboard and
   // by dragging: they take clicks meanwhile, nothing more
   if ( type == wxEVT_TREE_ITEM_ACTIVATED || type == wxEVT_TREE_BEGIN_LABEL_EDIT ||
        type == wxEVT_TREE_BEGIN_DRAG || type == wxEVT_LIST_BEGIN_DRAG )
      return Event_Processed;
   // but the keys that open the menus (Alt with a menu's letter, F10) work on
   // none: the menus open from a folder control too, their commands wait
   if ( (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK) &&
        IsFolderControl(event.GetEventObject()) )
   {
      const wxKeyEvent& key = static_cast<const wxKeyEvent&>(event);
      const bool opensMenu = key.GetKeyCode() == WXK_F10 ||
                             (key.GetModifiers() == wxMOD_ALT && key.GetKeyCode() < 128 &&
                              wxIsalpha(key.GetKeyCode()));
      return opensMenu ? int(Event_Skip) : int(Event_Processed);
   }

   if ( type == wxEVT_CLOSE_WINDOW )
   {
      wxCloseEvent& close = static_cast<wxCloseEvent&>(event);
      if ( close.CanVeto() )
      {
         close.Veto();
         return Event_Processed;
      }
   }
   return Event_Skip;
}
