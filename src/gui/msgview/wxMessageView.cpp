// The message view in a window: its View menu with the viewer and filter
// items, the default viewer, the frame title; and the frame of its own that
// shows one message and closes when that message is deleted.
#include "gui/msgview/wxMessageView.h"

#include "ASMailFolder.h"
#include "Message.h"
#include "MimeDecode.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/frame/MenuDefs.h"
#include "gui/msgview/MessageViewer.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/folderview/wxFolderView.h"
#include "gui/frame/wxIconManager.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace
{

enum
{
   WXMENU_VIEW_VIEWERS_CLOSE = 228,
   WXMENU_VIEW_FILTERS_CLOSE = 230,
   WXMENU_MSG_TOGGLEHEADERS = 232,
   WXMENU_VIEW_FILTERS_BEGIN = 10043,
   WXMENU_VIEW_FILTERS_COUNT = 30,
   WXMENU_VIEW_VIEWERS_BEGIN = 10073,
   WXMENU_VIEW_VIEWERS_COUNT = 30
};

// the rows of the frame's "Me&ssage" menu, in order
const int gs_messageMenuRows[] =
{
   180, 181, 182, 183, 184, 197, 199, 202, 203, 204, 205, 207, 209, 226, 232, 233, 234
};

} // anonymous namespace

// ============================================================================
// DummyViewer
// ============================================================================

void DummyViewer::Create(MessageView *, wxWindow *parent)
{
   m_window = new wxStaticText(parent, wxID_ANY, _("\n\nNo message"), wxDefaultPosition,
                               wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE,
                               "staticText");
}

wxWindow *DummyViewer::GetWindow() const
{
   return m_window;
}

// ============================================================================
// wxMessageView
// ============================================================================

MessageView *MessageView::Create(wxWindow *parent, FolderView *folderView)
{
   wxCHECK_MSG( parent, nullptr, "MessageView::Create(): no parent" );
   return new wxMessageView(parent, folderView);
}

wxMessageView::wxMessageView(wxWindow *parent, FolderView *folderView, Profile *profile)
   : m_folderView(nullptr)
{
   Init(parent, profile);
   // told of the viewer windows from the first real one on
   m_folderView = folderView;
}

wxMessageView::~wxMessageView()
{
}

wxMenuBar *wxMessageView::GetMenuBarOfFrame() const
{
   wxFrame *frame = GetParentFrame();
   return frame ? frame->GetMenuBar() : nullptr;
}

void wxMessageView::CreateViewMenu(wxMenuBar *bar)
{
   wxFrame *frame = GetParentFrame();
   wxCHECK_RET( frame, "no parent frame in wxMessageView" );
   if ( !bar )
      bar = frame->GetMenuBar();
   wxCHECK_RET( bar, "no menu bar in the frame containing wxMessageView?" );

   AppendMenuFromTable(bar, 226, 238, _("&View"));

   wxMenu *viewers = FindSubmenu(GetWindow(), WXMENU_VIEW_VIEWERS_CLOSE);
   wxCHECK_RET( viewers, "View|Viewers submenu not found?" );
   Profile *profile = GetProfileNoRef();
   wxCHECK_RET( profile, "no Profile in wxMessageView?" );

   const wxString configured = GetOptionValue(profile, ZOPT_MsgViewer).GetText();
   wxArrayString descs;
   const size_t count = GetAllAvailableViewers(&m_namesViewers, &descs);
   for ( size_t n = 0; n < count && n < WXMENU_VIEW_VIEWERS_COUNT; n++ )
   {
      const int id = WXMENU_VIEW_VIEWERS_BEGIN + int(n);
      viewers->AppendRadioItem(id, wxString::Format("%s\tShift-Ctrl-%u", descs[n],
                                                    unsigned(n + 1)), wxString());
      if ( m_namesViewers[n] == configured )
         viewers->Check(id, true);
   }

   wxMenu *filters = FindSubmenu(GetWindow(), WXMENU_VIEW_FILTERS_CLOSE);
   wxCHECK_RET( filters, "View|Filters submenu not found?" );

   MessageView::CreateViewMenu(bar);

   m_namesFilters.clear();
   m_filterStates.clear();
   wxString name, desc;
   bool enabled = false;
   void *cookie = nullptr;
   for ( bool more = GetFirstViewFilter(&name, &desc, &enabled, &cookie); more;
         more = GetNextViewFilter(&name, &desc, &enabled, &cookie) )
   {
      const int n = int(m_namesFilters.size());
      if ( n >= WXMENU_VIEW_FILTERS_COUNT )
         break;
      m_namesFilters.push_back(name);
      m_filterStates.push_back(enabled);
      filters->AppendCheckItem(WXMENU_VIEW_FILTERS_BEGIN + n, desc, wxString());
      filters->Check(WXMENU_VIEW_FILTERS_BEGIN + n, enabled);
   }
}

void wxMessageView::OnToggleViewFilter(int id)
{
   const int n = id - WXMENU_VIEW_FILTERS_BEGIN;
   wxCHECK_RET( n >= 0 && size_t(n) < m_namesFilters.size(), "invalid view filter toggled?" );
   Profile *profile = GetProfileNoRef();
   wxCHECK_RET( profile, "no Profile in wxMessageView?" );

   m_filterStates[n] = !m_filterStates[n];
   profile->writeEntry(m_namesFilters[n], long(m_filterStates[n]));

   ZEventManager::Send(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
}

void wxMessageView::OnSelectViewer(int id)
{
   const int n = id - WXMENU_VIEW_VIEWERS_BEGIN;
   wxCHECK_RET( n >= 0 && size_t(n) < m_namesViewers.size(),
                "invalid viewer selected from the menu?" );
   ChangeViewer(m_namesViewers[n]);
}

void wxMessageView::OnViewerChange(MessageViewer *viewerOld, MessageViewer *viewerNew,
                                   const wxString& nameNew)
{
   if ( m_folderView )
      m_folderView->OnViewerWindowChange(viewerNew ? viewerNew->GetWindow() : nullptr);

   if ( viewerOld )
   {
      if ( wxWindow *win = viewerOld->GetWindow() )
         win->Destroy();
   }

   if ( !viewerNew || nameNew.empty() )
      return;

   const int n = m_namesViewers.Index(nameNew);
   if ( n == wxNOT_FOUND )
   {
      // the viewers are listed with the View menu; a view without one has
      // nothing to check
      if ( !m_namesViewers.empty() )
         wxLogDebug("non existing viewer selected?");
      return;
   }

   wxFrame *frame = viewerNew->GetWindow() ? GetFrame(viewerNew->GetWindow()) : nullptr;
   wxCHECK_RET( frame, "no parent frame in wxMessageView" );
   wxMenuBar *bar = frame->GetMenuBar();
   wxCHECK_RET( bar, "no menu bar in the frame containing wxMessageView?" );
   if ( bar->FindItem(WXMENU_VIEW_VIEWERS_BEGIN + n) )
      bar->Check(WXMENU_VIEW_VIEWERS_BEGIN + n, true);

   if ( !m_folderView )
      frame->SendSizeEvent();
}

void wxMessageView::OnShowHeadersChange()
{
   // the preview of a frame without this menu item has no mark to set
   wxMenuBar *bar = GetMenuBarOfFrame();
   if ( bar && bar->FindItem(WXMENU_MSG_TOGGLEHEADERS) )
      bar->Check(WXMENU_MSG_TOGGLEHEADERS, GetProfileValues().showHeaders);
}

MessageViewer *wxMessageView::CreateDefaultViewer() const
{
   return new DummyViewer;
}

void wxMessageView::DoShowMessage(Message *msg)
{
   // a question of the display may have let the user close the view
   const std::shared_ptr<bool> alive = GetAliveFlag();
   MessageView::DoShowMessage(msg);
   if ( !*alive )
      return;

   wxFrame *frame = GetParentFrame();
   if ( !frame || !m_mailMessage || frame == wxTheApp->GetTopWindow() )
      return;

   const wxString fmt = GetOptionValue(GetProfileNoRef(), ZOPT_MViewTitleFmt).GetText();
   frame->SetTitle(ExpandTemplateText(fmt, MsgVarExpander(m_mailMessage)));
}

// ============================================================================
// the frame title's variables
// ============================================================================

MsgVarExpander::MsgVarExpander(Message *msg) : m_msg(msg)
{
   if ( m_msg )
      m_msg->IncRef();
}

MsgVarExpander::~MsgVarExpander()
{
   if ( m_msg )
      m_msg->DecRef();
}

bool MsgVarExpander::Expand(const wxString& category, const wxString& name,
                            const wxArrayString&, wxString *value) const
{
   if ( !m_msg || !category.empty() )
      return false;

   const wxString lower = name.Lower();
   wxString raw;
   if ( lower == "from" )
      raw = m_msg->From();
   else if ( lower == "subject" )
      raw = m_msg->Subject();
   else if ( lower == "date" )
      raw = m_msg->Date();
   else
      return false;

   *value = DecodeHeader(raw);
   return true;
}

// ============================================================================
// wxMessageViewFrame
// ============================================================================

wxMessageViewFrame::wxMessageViewFrame(wxWindow *parent, ASMailFolder *asmf, UIdType uid)
   : wxZFrame(_("Zelmarin: Message View"), parent, FirstStartSize()),
     m_msgView(nullptr), m_msgCmdProc(nullptr), m_regCookie(nullptr)
{
   wxFrame::SetTitle(_("Zelmarin: Message View"));
   if ( zApp && zApp->GetIconManager() )
      SetIcon(zApp->GetIconManager()->GetIcon("MsgViewFrame"));

   m_regCookie = ZEventManager::Register(*this, ZEventId_ASFolderResult);

   // what the user changes here (the filters) is lost with the frame
   Profile *profile = Profile::CreateTempProfile(asmf->GetProfile());
   m_msgView = new wxMessageView(this, nullptr, profile);
   if ( profile )
      profile->DecRef();

   m_msgCmdProc = MsgCmdProc::Create(m_msgView);
   if ( m_msgCmdProc )
   {
      m_msgCmdProc->SetFolder(asmf);
      m_msgCmdProc->SetFrame(this);
   }

   SetMenuBar(new wxMenuBar(wxMB_DOCKABLE));
   AddFileMenu();
   AddEditMenu();
   wxMenu *menu = new wxMenu(wxMENU_TEAROFF);
   for ( int row : gs_messageMenuRows )
   {
      int pos = row;
      AppendToMenu(menu, pos);
   }
   GetMenuBar()->Append(menu, _("Me&ssage"));
   m_msgView->CreateViewMenu();
   AddLanguageMenu();

   InitToolAndStatusBars();

   m_msgView->SetFolder(asmf);
   m_msgView->ShowMessage(uid);
   ShowInInitialState();
}

wxMessageViewFrame::~wxMessageViewFrame()
{
   ZEventManager::Deregister(m_regCookie);
   delete m_msgCmdProc;
   delete m_msgView;
}

void wxMessageViewFrame::MakeToolBar()
{
   CreateZToolbar(this, WXFRAME_MESSAGE);
}

void wxMessageViewFrame::MakeStatusBar()
{
   CreateStatusBar(2, wxSTB_DEFAULT_STYLE, 0, "status_line");
   const int widths[] = { -1, 70 };
   SetStatusWidths(2, widths);
}

bool wxMessageViewFrame::OnMenuCommand(int id)
{
   UIdArray uids;
   if ( m_msgView )
      uids.push_back(m_msgView->GetUId());
   if ( m_msgCmdProc && m_msgCmdProc->ProcessCommand(id, uids) )
      return true;
   return wxZFrame::OnMenuCommand(id);
}

bool wxMessageViewFrame::OnZEvent(ZEventData& event)
{
   if ( event.GetId() != ZEventId_ASFolderResult || !m_msgView ||
        m_msgView->GetUId() == UID_ILLEGAL )
      return true;

   ASMailFolderResult *result = static_cast<ZEventASFolderResultData&>(event).GetResult();
   if ( !result )
      return true;

   if ( result->GetOperation() == ASMailFolder::Op_DeleteMessages &&
        result->GetFolder() == m_msgView->GetFolder() )
   {
      const ASMailFolderResultInt *res = dynamic_cast<ASMailFolderResultInt *>(result);
      const UIdArray *seq = result->GetSequence();
      if ( res && res->GetValue() && seq &&
           std::find(seq->begin(), seq->end(), m_msgView->GetUId()) != seq->end() )
         Close(false);
   }

   result->DecRef();
   return true;
}

MessageView *ShowMessageViewFrame(wxWindow *parent, ASMailFolder *asmf, UIdType uid)
{
   wxCHECK_MSG( asmf, nullptr, "NULL folder in ShowMessageViewFrame()?" );

   wxMessageViewFrame *frame = new wxMessageViewFrame(parent, asmf, uid);
   return frame->GetMessageView();
}
