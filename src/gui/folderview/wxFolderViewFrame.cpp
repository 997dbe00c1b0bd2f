/*
 * Puts one folder's message list in a window of its own, with menus, tool bar and status bar
 * around the view. OpenFolderViewFrame makes the frame, creates the view in it, joins the two in
 * InternalCreate and then opens the folder. A menu command the view knows goes to it first and to
 * the base class if it is not taken, while two ids open dialogs for the shown folder. The frame
 * owns the view and deletes it.
 */
#include "gui/folderview/wxFolderViewFrame.h"

#include "ASMailFolder.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "gui/frame/MenuDefs.h"
#include "gui/foldertree/FolderDialogs.h"
#include "gui/filters/FilterDialogs.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>

namespace
{

/// The folder view frame's kind in the tool bar table.
const int FRAME_KIND_FOLDERVIEW = 2;

bool IsViewCommand(int id)
{
   // 170 and 173 are missing from the ranges because OnMenuCommand deals with them itself.
   return (id >= 159 && id <= 169) || id == 171 || id == 172 ||
          (id >= 174 && id <= 226) || (id >= 236 && id <= 238) ||
          (id >= 259 && id <= 291) || (id >= 336 && id <= 339) ||
          (id >= 10043 && id <= 10102);
}

} // anonymous namespace

wxIMPLEMENT_CLASS(wxFolderViewFrame, wxFrame);

wxFolderViewFrame::wxFolderViewFrame(const wxString& name, wxFrame *parent)
   : wxZFrame(name, parent, FirstStartSize())
{
   // These are the commands that need a message; 208, which expunges the whole folder, is not
   // covered.
   Bind(wxEVT_UPDATE_UI, &wxFolderViewFrame::OnUpdateUI, this, 179, 207);
}

wxFolderViewFrame::~wxFolderViewFrame()
{
   delete m_view;
}

void wxFolderViewFrame::InternalCreate(wxFolderView *fv, wxFrame *)
{
   wxCHECK_RET( fv, "No folder view in wxFolderViewFrame::InternalCreate()?" );

   m_view = fv;
   AddFileMenu();
   AddEditMenu();
   // Enable() asserts on an id that is not in the bar, hence the search first.
   if ( GetMenuBar() && GetMenuBar()->FindItem(159) )
      GetMenuBar()->Enable(159, false);
   AddMessageMenu();
   if ( GetMenuBar() )
      m_view->CreateViewMenu(GetMenuBar());
   AddLanguageMenu();
   InitToolAndStatusBars();
   ShowInInitialState();
}

Profile *wxFolderViewFrame::GetFolderProfile() const
{
   // Before InternalCreate has set the view, the base class has to answer.
   return m_view ? m_view->GetFolderProfile() : wxZFrame::GetFolderProfile();
}

void wxFolderViewFrame::MakeToolBar()
{
   CreateZToolbar(this, FRAME_KIND_FOLDERVIEW);
}

void wxFolderViewFrame::MakeStatusBar()
{
   CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, "status_line");
}

bool wxFolderViewFrame::OnMenuCommand(int id)
{
   if ( m_view )
   {
      // the quick-move and header ids are the view's whatever their number
      if ( IsViewCommand(id) || id < 0 || (id >= 3000 && id <= 3022) )
      {
         wxCommandEvent event(wxEVT_MENU, id);
         if ( m_view->OnCommandEvent(event) )
            return true;
         // A negative id that the view refuses stops here and is not offered to the base class.
         if ( id < 0 )
            return false;
      }
      else if ( id == 170 || id == 173 )
      {
         ZFolder *folder = ZFolder::Get(m_view->GetFullName());
         // Without a folder no dialog opens, but the command still counts as handled, so the base
         // class does not act on it.
         if ( folder )
         {
            if ( id == 170 )
               ConfigureFiltersForFolder(folder, this);
            else
               ShowFolderPropertiesDialog(folder, this);
            folder->DecRef();
         }
         return true;
      }
   }
   return wxZFrame::OnMenuCommand(id);
}

void wxFolderViewFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
   if ( m_view && m_view->GetListCtrl() )
      event.Enable(m_view->GetListCtrl()->HasSelectionOrFocus());
}

bool OpenFolderViewFrame(ZFolder *folder, wxWindow *parent, bool readOnly)
{
   wxCHECK_MSG( folder, false, "OpenFolderViewFrame(): NULL folder" );

   wxFrame *parentFrame = parent ? GetFrame(parent) : nullptr;
   if ( !parentFrame )
      parentFrame = dynamic_cast<wxFrame *>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);

   wxFolderViewFrame *frame = new wxFolderViewFrame(folder->GetFullName(), parentFrame);
   wxFolderView *view = wxFolderView::Create(frame);
   frame->InternalCreate(view, parentFrame);

   // A null view gets this far because InternalCreate merely returns on it.
   if ( !view || !view->OpenFolder(folder, readOnly) )
   {
      // the view goes with the frame
      frame->Destroy();
      return false;
   }
   ASMailFolder *asmf = view->GetASMailFolder();
   if ( asmf )
      frame->SetTitle(asmf->GetName());
   return true;
}
