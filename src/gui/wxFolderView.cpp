/*
 * Joins a message list and a preview in one splitter and registers the view for mail events.
 * FolderView holds the registrations and the lookups of profile and folder, while wxFolderView
 * adds the windows. A viewer window given to OnViewerWindowChange() is passed on to the preview
 * panel, which sizes it and hooks its keys. Destruction runs in a fixed order: events stop first,
 * then the viewer is detached, and the windows go last.
 */
#include "gui/wxFolderView.h"

#include "ASMailFolder.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "gui/MessageView.h"
#include "gui/ZDialogs.h"
#include "gui/wxFolderListCtrl.h"
#include "gui/wxFolderMsgWindow.h"

#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

// ----------------------------------------------------------------------------
// FolderView
// ----------------------------------------------------------------------------

FolderView::FolderView()
{
   // Pairs of event id and cookie, ended by -1. An event added here also needs its cookie in both
   // statements of DeregisterEvents().
   ZEventManager::RegisterAll(this,
      ZEventId_FolderTreeChange, &m_regCookieTreeChange,
      ZEventId_FolderUpdate, &m_regCookieFolderUpdate,
      ZEventId_FolderExpunge, &m_regCookieFolderExpunge,
      ZEventId_FolderClosed, &m_regCookieFolderClose,
      ZEventId_MsgStatus, &m_regCookieMsgStatus,
      ZEventId_ASFolderResult, &m_regCookieASFolderResult,
      ZEventId_MainFrameClose, &m_regCookieAppExit,
      -1);
}

// For a wxFolderView this is the second call, as its own destructor has already made one.
FolderView::~FolderView()
{
   DeregisterEvents();
}

void FolderView::DeregisterEvents()
{
   ZEventManager::DeregisterAll(&m_regCookieTreeChange, &m_regCookieFolderUpdate,
                                &m_regCookieFolderExpunge, &m_regCookieFolderClose,
                                &m_regCookieMsgStatus, &m_regCookieASFolderResult,
                                &m_regCookieAppExit, nullptr);
   // Cleared so that a repeated call does not pass on cookies that were already given back.
   m_regCookieTreeChange = m_regCookieFolderUpdate = m_regCookieFolderExpunge =
   m_regCookieFolderClose = m_regCookieMsgStatus = m_regCookieASFolderResult =
   m_regCookieAppExit = nullptr;
}

bool FolderView::OnZEvent(ZEventData& event)
{
   return true;
}

bool FolderView::GoToItem(long)
{
   return false;
}

// The caller gets its own reference and must DecRef() it, whether the profile is the view's or the
// global one used when the view has none. Null comes back only if there is no global profile
// either.
Profile *FolderView::GetFolderProfile() const
{
   Profile *profile = m_Profile;
   if ( !profile )
   {
      profile = zApp ? zApp->GetProfile() : nullptr;
      wxCHECK_MSG( profile, nullptr, "no global profile?" );
   }
   profile->IncRef();
   return profile;
}

void FolderView::OnViewerWindowChange(wxWindow *)
{
}

void FolderView::OnFolderUpdateEvent(ZEventFolderUpdateData&)
{
}

void FolderView::RememberOpenFolder()
{
}

// Null while no folder is open, so callers must check.
MailFolder *FolderView::GetMailFolder() const
{
   return m_ASMailFolder ? m_ASMailFolder->GetMailFolder() : nullptr;
}

// ----------------------------------------------------------------------------
// wxFolderView
// ----------------------------------------------------------------------------

bool FolderViewSettings::operator==(const FolderViewSettings& o) const
{
   // A field added to the settings must be compared here as well, or two settings differing only
   // in it count as equal. The columns are compared by position, so the same widths in another
   // order are a difference.
   return dateFormat == o.dateFormat && dateGMT == o.dateGMT &&
          senderOnlyNames == o.senderOnlyNames &&
          replaceFromWithTo == o.replaceFromWithTo && sizeFormat == o.sizeFormat &&
          std::equal(columns, columns + WXFLC_NUMENTRIES, o.columns) &&
          returnAddresses == o.returnAddresses &&
          splitVertically == o.splitVertically && folderOnTop == o.folderOnTop;
}

wxFolderView *wxFolderView::Create(wxWindow *parent)
{
   // Has to come before the constructor, which uses the parent's client size without checking the
   // pointer.
   wxCHECK_MSG( parent, nullptr, "NULL parent frame in wxFolderView ctor" );
   return new wxFolderView(parent);
}

wxFolderView::wxFolderView(wxWindow *parent)
   : m_parentWindow(parent), m_parentFrame(::GetFrame(parent))
{
   // The splitter must exist first, being the parent of the list and the panel. The panel in turn
   // must be ready before MessageView::Create() gets it as a parent.
   m_viewSplitter = new wxFolderSplitterWindow(parent);
   m_listCtrl = new wxFolderListCtrl(m_viewSplitter, this);
   m_previewPanel = new wxFolderMsgWindow(m_viewSplitter, this, m_listCtrl);
   m_MessagePreview = MessageView::Create(m_previewPanel, this);
   // The list on top gets a third of the height: with 600 pixels the sash is at 200, and the
   // preview has the rest.
   m_viewSplitter->SplitHorizontally(m_listCtrl, m_previewPanel,
                                     parent->GetClientSize().y / 3);
   m_regOptionsChange = ZEventManager::Register(*this, ZEventId_OptionsChange);
}

wxFolderView::~wxFolderView()
{
   // Events must stop before anything is taken apart. Leaving it to the base destructor would be
   // too late, since the windows would be gone by then.
   ZEventManager::Deregister(m_regOptionsChange);
   DeregisterEvents();
   SetFolder(nullptr);
   // Takes the key handler off the viewer's window while that window still exists; deleting the
   // preview comes only after that.
   m_previewPanel->SetViewerWindow(nullptr);
   delete m_MessagePreview;
   // The list and the preview panel are children of the splitter and are destroyed with it.
   m_viewSplitter->Destroy();
}

bool wxFolderView::OnZEvent(ZEventData& event)
{
   return FolderView::OnZEvent(event);
}

bool wxFolderView::OpenFolder(ZFolder *folder, bool)
{
   wxCHECK_MSG( folder, false, "wxFolderView::OpenFolder(): NULL folder" );
   // Only the name is remembered; the false result tells the caller that no folder was opened.
   m_fullName = folder->GetFullName();
   return false;
}

void wxFolderView::SetFolder(MailFolder *)
{
}

bool wxFolderView::SelectNextUnread(bool)
{
   return false;
}

void wxFolderView::OnViewerWindowChange(wxWindow *win)
{
   // Does nothing as long as there is no panel to take the window.
   if ( m_previewPanel )
      m_previewPanel->SetViewerWindow(win);
}

void wxFolderView::OnFolderDeleteEvent(const wxString&) { }
void wxFolderView::OnFolderExpungeEvent(ZEventFolderExpungeData&) { }
void wxFolderView::OnFolderClosedEvent(ZEventFolderClosedData&) { }
void wxFolderView::OnMsgStatusEvent(ZEventMsgStatusData&) { }
void wxFolderView::OnASFolderResultEvent(ZEventASFolderResultData&) { }

wxWindow *wxFolderView::GetWindow() const
{
   return m_viewSplitter;
}

bool wxFolderView::HasPreviewMessage() const
{
   // A preview can exist without showing a message; its UID is then UID_ILLEGAL.
   return m_MessagePreview && m_MessagePreview->GetUId() != UID_ILLEGAL;
}

long wxFolderView::GetPreviewUId() const
{
   // -1 stands for no message. A message with UID 42 gives 42.
   return m_MessagePreview && HasPreviewMessage() ? (long)m_MessagePreview->GetUId() : -1;
}

void wxFolderView::CreateViewMenu(wxMenuBar *) { }
bool wxFolderView::OnCommandEvent(wxCommandEvent&) { return false; }
void wxFolderView::OnHeaderPopupMenu(int) { }
void wxFolderView::Clear(bool) { }
void wxFolderView::Update() { }
void wxFolderView::ShowMessage(unsigned long) { }
void wxFolderView::SelectAll(bool) { }
void wxFolderView::SelectAllByStatus(int, bool) { }
void wxFolderView::ExpungeMessages() { }
void wxFolderView::UpdateTitleAndStatusBars() { }
void wxFolderView::ReadProfileSettings(FolderViewSettings *) { }
void wxFolderView::ApplyLayout() { }
void wxFolderView::OnOptionsChange(ZEventOptionsChangeData&) { }
void wxFolderView::ShowFolder(MailFolder *) { }
void wxFolderView::SelectInitialMessage() { }

bool OpenFolderViewFrame(ZFolder *folder, wxWindow * /* parent */, bool /* readOnly */)
{
   wxCHECK_MSG( folder, false, "OpenFolderViewFrame(): NULL folder" );

   // there is no folder view frame yet
   wxLogDebug("No folder view to show '%s' in.", folder->GetFullName());
   // wxZApp::OpenFolderInNewFrame() returns this result unchanged to its own caller.
   return false;
}
