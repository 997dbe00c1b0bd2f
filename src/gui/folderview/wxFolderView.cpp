/*
 * Shows one mail folder as a message list with a preview, and turns program events into changes of
 * that view. OpenFolder() obtains the folder and hands it to ShowFolder(), which takes the
 * references, reads the settings and fills the list; Clear() undoes this, and SetFolder() combines
 * the two. While ShowFolder() delivers pending events, a request to empty the view is noted and
 * carried out afterwards. The folder's counts are held from ShowFolder() until the first rows are
 * there or a time limit passes, so title and status bar follow late. Folder pointers from
 * GetMailFolder() are counted references which the caller gives back.
 */
#include "gui/folderview/wxFolderView.h"
#include "gui/folderview/FolderOpenWait.h"

#include "ASMailFolder.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "HeaderVarExpander.h"
#include "MailFolder.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/app/LogBoxes.h"
#include "gui/dialogs/Colour.h"
#include "gui/dialogs/DateFormatDialog.h"
#include "gui/folderview/FolderViewDialogs.h"
#include "gui/dialogs/FontFamily.h"
#include "gui/frame/MenuDefs.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MsgCmdProc.h"
#include "gui/dialogs/PersMessageBox.h"
#include "gui/foldertree/wxSubscriptionDialog.h"
#include "gui/foldertree/FolderDialogs.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/folderview/wxFolderMsgWindow.h"
#include "mail/FolderStatusFormat.h"
#include "mail/LogCircle.h"
#include "mail/MfStatusCache.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include <algorithm>
#include <map>
#include <memory>

#define TRACE_FVUPDATE "fvupdate"

namespace
{

bool ReadFlag(const Profile *profile, const ZOption& opt)
{
   return GetNumericOptionValue(profile, opt) != 0;
}

wxString ReadText(const Profile *profile, const ZOption& opt)
{
   return GetOptionValue(profile, opt).GetText();
}

Profile *AppProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

/// The status bar text and the title of a frame showing the folder.
void UpdateTitleAndStatusBars(wxFrame *frame, MailFolder *mf, bool statusToo = true)
{
   Profile *app = AppProfile();
   if ( !frame || !mf || !app )
      return;

   ExpandEnvVarsGuard noExpand(app, false);
   MailFolderStatus status;
   const wxString name = mf->GetName();
   const wxString statusText =
      FormatFolderStatusString(ReadText(app, ZOPT_StatusBarFmt), name, &status, mf);
   const wxString title =
      FormatFolderStatusString(ReadText(app, ZOPT_TitleBarFmt), name, &status, mf);

   // The bar is null both when the caller wants the title alone and when the frame has no status
   // bar; the title is set in either case.
   if ( wxStatusBar *bar = statusToo ? frame->GetStatusBar() : nullptr )
      bar->SetStatusText(statusText, 0);
   frame->SetTitle(title);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// FolderView
// ----------------------------------------------------------------------------

FolderView::FolderView()
{
   // Each id is paired with the cookie that DeregisterEvents() later hands back, and -1 ends the
   // list. A new event needs its cookie here, in both statements of DeregisterEvents(), and a case
   // in OnZEvent().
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

FolderView::~FolderView()
{
   DeregisterEvents();
}

void FolderView::DeregisterEvents()
{
   // One cookie stands for all seven, as they are registered and reset together. The test matters
   // because ~wxFolderView() calls this method and ~FolderView() then calls it again.
   if ( !m_regCookieTreeChange )
      return;

   ZEventManager::DeregisterAll(&m_regCookieTreeChange, &m_regCookieFolderUpdate,
                                &m_regCookieFolderExpunge, &m_regCookieFolderClose,
                                &m_regCookieMsgStatus, &m_regCookieASFolderResult,
                                &m_regCookieAppExit, nullptr);
   m_regCookieTreeChange = m_regCookieFolderUpdate = m_regCookieFolderExpunge =
   m_regCookieFolderClose = m_regCookieMsgStatus = m_regCookieASFolderResult =
   m_regCookieAppExit = nullptr;
}

namespace
{

// the payload as the kind its id says, checked all the same
template <class T, class F>
void Deliver(ZEventData& event, F handler)
{
   // A payload of another type gives null and is dropped, so the handlers can rely on the type
   // they are declared with.
   if ( T *data = dynamic_cast<T *>(&event) )
      handler(*data);
}

} // anonymous namespace

bool FolderView::OnZEvent(ZEventData& event)
{
   switch ( event.GetId() )
   {
      case ZEventId_MsgStatus:
         Deliver<ZEventMsgStatusData>(event, [this](auto& e) { OnMsgStatusEvent(e); });
         break;
      case ZEventId_FolderExpunge:
         Deliver<ZEventFolderExpungeData>(event, [this](auto& e) { OnFolderExpungeEvent(e); });
         break;
      case ZEventId_FolderUpdate:
         Deliver<ZEventFolderUpdateData>(event, [this](auto& e) { OnFolderUpdateEvent(e); });
         break;
      case ZEventId_ASFolderResult:
         Deliver<ZEventASFolderResultData>(event,
                                           [this](auto& e) { OnASFolderResultEvent(e); });
         break;
      case ZEventId_FolderClosed:
         Deliver<ZEventFolderClosedData>(event, [this](auto& e) { OnFolderClosedEvent(e); });
         break;
      case ZEventId_FolderTreeChange:
         Deliver<ZEventFolderTreeChangeData>(event, [this](auto& e)
         {
            if ( e.GetChangeKind() == ZEventFolderTreeChangeData::Delete )
               OnFolderDeleteEvent(e.GetFolderFullName());
         });
         break;
      case ZEventId_MainFrameClose:
         RememberOpenFolder();
         break;
   }
   return true;
}

bool FolderView::GoToItem(long)
{
   return false;
}

// Gives the open folder's profile, or the application's when no folder is open. A reference is
// added in both cases, so the caller must call DecRef() without asking which one it got; null
// comes back only if there is no application profile either.
Profile *FolderView::GetFolderProfile() const
{
   Profile *profile = m_Profile;
   if ( !profile )
   {
      profile = AppProfile();
      wxCHECK_MSG( profile, nullptr, "no global profile?" );
   }
   profile->IncRef();
   return profile;
}

void FolderView::OnViewerWindowChange(wxWindow *)
{
}

// Compares the folder objects and not their names. With no folder open the answer is false, so the
// event handlers need no test of their own for an empty view.
bool FolderView::IsShownFolder(const ZEventWithFolderData& event) const
{
   MailFolder *mf = GetMailFolder();
   if ( !mf )
      return false;
   const bool mine = event.GetFolder() == mf;
   mf->DecRef();
   return mine;
}

void FolderView::OnFolderUpdateEvent(ZEventFolderUpdateData& event)
{
   if ( IsShownFolder(event) )
      Update();
}

void FolderView::RememberOpenFolder()
{
   Profile *app = AppProfile();
   if ( !app || m_folderName.empty() || !ReadFlag(app, ZOPT_ReopenLastFolder) )
      return;

   // Each view gets the closing event and appends its own folder to the shared entry: with "INBOX"
   // stored already and "Sent" shown here, the entry becomes "INBOX;Sent".
   wxString folders = ReadText(app, ZOPT_OpenFolders);
   if ( !folders.empty() )
      folders += ';';
   folders += m_folderName;
   app->writeEntry(GetOptionName(ZOPT_OpenFolders), folders);
}

// Null when the view is empty. Otherwise the result carries a reference that the caller must
// release, which is why the callers here pair it with DecRef() even after a mere test.
MailFolder *FolderView::GetMailFolder() const
{
   return m_ASMailFolder ? m_ASMailFolder->GetMailFolder() : nullptr;
}

// ----------------------------------------------------------------------------
// settings
// ----------------------------------------------------------------------------

bool FolderViewSettings::operator==(const FolderViewSettings& o) const
{
   // The columns are a plain array, for which == would compare addresses, so they are compared
   // element by element. Preview on select, preview delay and focus on mouse are left out on
   // purpose of this test: OnOptionsChange() copies them itself, and a change in them does not
   // rebuild the list.
   return dateFormat == o.dateFormat && dateGMT == o.dateGMT &&
          senderOnlyNames == o.senderOnlyNames &&
          replaceFromWithTo == o.replaceFromWithTo && sizeFormat == o.sizeFormat &&
          std::equal(columns, columns + WXFLC_NUMENTRIES, o.columns) &&
          returnAddresses == o.returnAddresses &&
          splitVertically == o.splitVertically && folderOnTop == o.folderOnTop;
}

void wxFolderView::ReadProfileSettings(FolderViewSettings *settings)
{
   // With no folder open the application's profile is read instead. Clear() depends on this: it
   // drops m_Profile first and then calls here to get the general settings back.
   Profile *profile = m_Profile ? m_Profile : AppProfile();
   wxCHECK_RET( profile, "no global profile?" );

   ExpandEnvVarsGuard noExpand(profile, false);

   settings->dateFormat = ReadText(profile, ZOPT_DateFormat);
   settings->dateGMT = ReadFlag(profile, ZOPT_GMTDate);
   ReadColour(&settings->BgCol, profile, ZOPT_FViewBgColour);
   ReadColour(&settings->FgCol, profile, ZOPT_FViewFgColour);
   ReadColour(&settings->NewMsgCol, profile, ZOPT_FViewNewColour);
   ReadColour(&settings->FlaggedMsgCol, profile, ZOPT_FViewFlaggedColour);
   ReadColour(&settings->RecentMsgCol, profile, ZOPT_FViewRecentColour);
   ReadColour(&settings->DeletedMsgCol, profile, ZOPT_FViewDeletedColour);
   ReadColour(&settings->UnreadMsgCol, profile, ZOPT_FViewUnreadColour);

   // family and size also stand behind a description that does not parse
   settings->font = ReadText(profile, ZOPT_FViewFontDesc);
   settings->fontFamily = GetFontFamilyFromProfile(profile, ZOPT_FViewFont);
   settings->fontSize = int(GetNumericOptionValue(profile, ZOPT_FViewFontSize));

   settings->previewOnSelect = ReadFlag(profile, ZOPT_PreviewOnSelect);
   // A negative delay from the profile would turn into a huge number in the unsigned field, so -1
   // is stored as 0.
   settings->previewDelay =
      (unsigned long)std::max(0L, GetNumericOptionValue(profile, ZOPT_FViewPreviewDelay));
   settings->senderOnlyNames = ReadFlag(profile, ZOPT_FViewNamesOnly);
   settings->replaceFromWithTo = ReadFlag(profile, ZOPT_ReplaceFrom);
   // ShowFolder() passes m_settings itself, which may still hold the addresses of the folder shown
   // before.
   settings->returnAddresses.clear();
   if ( settings->replaceFromWithTo )
   {
      // An entry that still has its default value counts as not set, and the return address is
      // used in its place. Either text may name several addresses parted by colons: "a:b" gives
      // two.
      wxString adr = ReadText(profile, ZOPT_ReplaceFromAdr);
      if ( adr == GetOptionDefault(ZOPT_ReplaceFromAdr) )
         adr = ReadText(profile, ZOPT_ReturnAddress);
      settings->returnAddresses = strutil_splitArray(adr, ':');
   }

   ReadColumnsInfo(profile, settings->columns);

   settings->sizeFormat = (unsigned long)GetNumericOptionValue(profile, ZOPT_SizeFormat);
   settings->focusOnMouse = ReadFlag(profile, ZOPT_FocusFollowsMouse);
   settings->autoNextMsg = ReadFlag(profile, ZOPT_FViewAutoNextMsg);
   settings->usingTrash = ReadFlag(profile, ZOPT_UseTrash);
   settings->updateStatus = ReadFlag(profile, ZOPT_FViewStatUpdate);
   // With the flag off the format keeps whatever it held, which does no harm because
   // OnFocusChange() tests updateStatus before using it.
   if ( settings->updateStatus )
      settings->statusFormat = ReadText(profile, ZOPT_FViewStatFmt);
   settings->splitVertically = ReadFlag(profile, ZOPT_FViewVertSplit);
   settings->folderOnTop = ReadFlag(profile, ZOPT_FViewOnTop);
}

void wxFolderView::ApplyLayout()
{
   // The present layout is asked of the splitter and not remembered, so it also counts what the
   // user did to it. On the first call the splitter is not split yet, which by itself leads to the
   // branch below.
   const bool vertical = m_viewSplitter->IsSplit() &&
                         m_viewSplitter->GetSplitMode() == wxSPLIT_VERTICAL;
   const bool listFirst = m_viewSplitter->GetWindow1() == m_listCtrl;
   if ( m_settings.splitVertically != vertical || m_settings.folderOnTop != listFirst ||
        !m_viewSplitter->IsSplit() )
   {
      // A splitter that is already split refuses to be split again. Unsplit() also hides the
      // window it removes, hence the two Show() calls further down.
      if ( m_viewSplitter->IsSplit() )
         m_viewSplitter->Unsplit();

      Profile *app = AppProfile();
      const bool onTop = app ? ReadFlag(app, ZOPT_FViewOnTop) : true;
      const bool vert = app ? ReadFlag(app, ZOPT_FViewVertSplit) : false;

      wxWindow *first = onTop ? static_cast<wxWindow *>(m_listCtrl) : m_previewPanel;
      wxWindow *second = onTop ? static_cast<wxWindow *>(m_previewPanel) : m_listCtrl;
      first->Show();
      second->Show();

      const wxSize size = m_parentWindow->GetClientSize();
      // The position is the size of the first pane. In a parent of 900 by 600 the first window
      // gets 450 across when side by side, or 200 down when stacked.
      if ( vert )
         m_viewSplitter->SplitVertically(first, second, size.x / 2);
      else
         m_viewSplitter->SplitHorizontally(first, second, size.y / 3);
   }

   // The list is empty after this method, whatever was changed. A caller with an open folder has
   // to fill it again, as OnOptionsChange() does with Update().
   m_listCtrl->DeleteAllItems();
   m_listCtrl->ApplyOptions(m_settings.FgCol, m_settings.BgCol, m_settings.font,
                            m_settings.fontFamily, m_settings.fontSize, m_settings.columns);
}

void wxFolderView::OnOptionsChange(ZEventOptionsChangeData&)
{
   FolderViewSettings settings;
   ReadProfileSettings(&settings);

   // The comparison below ignores these three, so they are taken over here; otherwise a change in
   // them alone would be lost when the rest is equal.
   m_settings.previewOnSelect = settings.previewOnSelect;
   m_settings.previewDelay = settings.previewDelay;
   m_settings.focusOnMouse = settings.focusOnMouse;

   if ( settings != m_settings )
   {
      m_settings = settings;
      ApplyLayout();
      // ApplyLayout() has emptied the list, so the rows of an open folder must be put back.
      // Update() asserts when there is no folder, hence the test.
      if ( HasFolder() )
         Update();
   }
   else
   {
      m_listCtrl->ApplyColumnWidths();
   }

   m_listCtrl->SetPreviewOnSelect(m_settings.previewOnSelect);
   m_listCtrl->SetPreviewDelay(m_settings.previewDelay);
   m_listCtrl->UpdateSortIndicator();
   m_listCtrl->UpdateThreadIndicator();
}

// ----------------------------------------------------------------------------
// wxFolderView: creation
// ----------------------------------------------------------------------------

wxFolderView *wxFolderView::Create(wxWindow *parent)
{
   wxCHECK_MSG( parent, nullptr, "NULL parent frame in wxFolderView ctor" );
   return new wxFolderView(parent);
}

wxFolderView::wxFolderView(wxWindow *parent)
   : m_parentWindow(parent), m_parentFrame(::GetFrame(parent))
{
   m_regOptionsChange = ZEventManager::Register(*this, ZEventId_OptionsChange);

   m_viewSplitter = new wxFolderSplitterWindow(parent);
   // This reference turns null when the splitter is destroyed, which is how the destructor learns
   // whether the parent has already taken the windows along.
   m_splitterRef = m_viewSplitter;
   m_listCtrl = new wxFolderListCtrl(m_viewSplitter, this);
   m_previewPanel = new wxFolderMsgWindow(m_viewSplitter, this, m_listCtrl);
   m_MessagePreview = MessageView::Create(m_previewPanel, this);
   if ( m_MessagePreview )
      m_previewPanel->SetViewerWindow(m_MessagePreview->GetWindow());

   ReadProfileSettings(&m_settings);
   ApplyLayout();
   m_listCtrl->SetPreviewOnSelect(m_settings.previewOnSelect);
   m_listCtrl->SetPreviewDelay(m_settings.previewDelay);

   // A minimum above zero also keeps a pane from being closed by dragging the sash to the edge, so
   // both windows stay in view.
   m_viewSplitter->SetMinimumPaneSize(50);
}

wxFolderView::~wxFolderView()
{
   // Events and timer are stopped before anything is taken apart, since either could call into a
   // view that is half gone. The held counts are released as well, because they keep a reference
   // to the folder.
   ZEventManager::Deregister(m_regOptionsChange);
   m_regOptionsChange = nullptr;
   DeregisterEvents();
   ReleaseHeldCounts(CountsNowhere);
   m_countsTimer.reset();

   // it holds the preview and the list
   m_commandProcessor.reset();

   // If the parent destroyed the windows first, the pointers to the list and the panel lead
   // nowhere. The branches below must therefore not touch them, nor call Clear(), which uses the
   // list.
   const bool windowsAlive = m_splitterRef.get() != nullptr;
   if ( windowsAlive )
   {
      // The viewer's window must lose the pushed event handler before the preview, and its window
      // with it, is deleted.
      m_previewPanel->SetViewerWindow(nullptr);
      delete m_MessagePreview;
   }
   // With this pointer null, the Clear() reached through SetFolder(nullptr) leaves out the
   // preview. It also asks nothing about deleted messages and does not lay out windows that are
   // about to go.
   m_MessagePreview = nullptr;

   if ( windowsAlive )
   {
      SetFolder(nullptr);
      // the list and its panel must not outlive the view they call
      m_viewSplitter->Destroy();
   }
   else
   {
      // the windows went with their parent: only the references are left
      if ( m_ASMailFolder )
      {
         MailFolder *mf = m_ASMailFolder->GetMailFolder();
         if ( mf )
         {
            mf->SetInteractiveFrame(nullptr);
            mf->DecRef();
         }
         m_ASMailFolder->DecRef();
         m_ASMailFolder = nullptr;
      }
      if ( m_Profile )
      {
         m_Profile->DecRef();
         m_Profile = nullptr;
      }
   }
}

bool wxFolderView::OnZEvent(ZEventData& event)
{
   // The options event is registered by this class with a cookie of its own, apart from the seven
   // of the base class, so it is handled here and other ids are passed down.
   if ( event.GetId() == ZEventId_OptionsChange )
   {
      Deliver<ZEventOptionsChangeData>(event, [this](auto& e) { OnOptionsChange(e); });
      return true;
   }
   return FolderView::OnZEvent(event);
}

// ----------------------------------------------------------------------------
// opening and showing
// ----------------------------------------------------------------------------

bool wxFolderView::OpenFolder(ZFolder *folder, bool readOnly)
{
   wxCHECK_MSG( folder, false, "NULL folder in wxFolderView::OpenFolder" );

   // its server waits run the event loop; one open at a time
   if ( FolderOpenWait::IsOpening() )
   {
      wxLogStatus(m_parentFrame, _("The folder '%s' is being opened: please wait."),
                  FolderOpenWait::OpeningName());
      if ( zApp )
         zApp->SetLastError(-1);
      return false;
   }

   m_fullName = folder->GetFullName();
   const int flags = folder->GetFlags();

   // An IMAP entry without a path and without children in the tree stands for the server itself.
   // After a yes the result is false even when folders were added: the tree was filled, but no
   // folder is open in this view.
   if ( folder->GetType() == ZF_IMAP && folder->GetPath().empty() &&
        folder->GetSubfolderCount() == 0 )
   {
      if ( ZDialog_YesNoDialog(
               _("You are trying to open an IMAP server: this will usually\n"
                 "open the special mailbox called INBOX, however there may\n"
                 "exist other mailboxes on this server which don't appear\n"
                 "in Zelmarin folder tree yet.\n"
                 "\n"
                 "Would you like to retrieve all existing mailboxes from\n"
                 "the IMAP server right now? If you reply [No], you can\n"
                 "also choose \"Browse subfolders...\" from the folder\n"
                 "popup menu later and selectively choose the mailboxes\n"
                 "to create in the tree from there. If you reply [Yes],\n"
                 "all existing mailboxes on the server will be created in\n"
                 "the folder tree unconditionally."),
               m_parentFrame, _("Please choose"), 0, M_MSGBOX_BROWSE_IMAP_SERVERS) )
      {
         MailFolder *mf = MailFolder::HalfOpenFolder(folder, m_parentFrame);
         if ( !mf )
         {
            wxLogError(_("Impossible to add IMAP folders to the folder tree."));
         }
         else
         {
            if ( AddAllSubfoldersToTree(folder, mf) > 0 )
               wxLogStatus(m_parentFrame,
                           _("You can now open any of the folders on the IMAP server '%s'"),
                           folder->GetName());
            mf->DecRef();
         }
         return false;
      }
   }

   // A folder whose settings were changed since the failure is tried without a question, as the
   // old failure says little about the new settings.
   if ( (flags & ZF_FLAG_OPEN_FAILED) && !(flags & ZF_FLAG_CHANGED) )
   {
      if ( !ZDialog_YesNoDialog(
               wxString::Format(_("The folder '%s' couldn't be opened last time, do you "
                                  "still want to try to open it (it will probably fail "
                                  "again)?"), m_fullName),
               m_parentFrame, _("Please choose"), ZDlg_NoDefault,
               M_MSGBOX_OPEN_UNACCESSIBLE_FOLDER, m_fullName) )
      {
         if ( zApp )
            zApp->SetLastError(-1);
         return false;
      }

      if ( ZDialog_YesNoDialog(_("Would you like to change folder settings before trying "
                                 "to open it?"),
                               m_parentFrame, _("Please choose"), 0,
                               M_MSGBOX_CHANGE_UNACCESSIBLE_FOLDER_SETTINGS, m_fullName) )
      {
         if ( !ShowFolderPropertiesDialog(folder, m_parentFrame) )
         {
            wxLogStatus(m_parentFrame, _("Opening the folder '%s' cancelled."), m_fullName);
            if ( zApp )
               zApp->SetLastError(-1);
            return false;
         }
      }
   }

   // The error is read after the attempt, so a value left by an earlier operation must not be
   // taken for the result of this one.
   if ( zApp )
      zApp->SetLastError(0);

   // what went wrong is told in the question below rather than in a box of
   // its own; the login and password typed after the server refused the others
   ZLogBoxesHold hold;
   wxString login, password;
   for ( ;; )
   {
      // Marks the place in the log before the attempt, so that LoginRefusalSince() looks at the
      // messages of this round and not at those of the round before.
      const unsigned long logMark = MailFolder::GetLogCircle().Mark();
      bool ok = false;
      {
         // The inner block ends the busy cursor and the wait object before any of the questions
         // further down comes up.
         ZBusyCursor busy;
         FolderOpenWait wait(m_parentFrame, m_fullName);
         Clear(false);
         const MailFolder::OpenMode mode = readOnly ? MailFolder::ReadOnly
                                                    : MailFolder::Normal;
         // The password is empty in the first round and after the settings were changed, and the
         // folder is then opened with its own login. Once the user has typed a password, that one
         // is used for the next round.
         MailFolder *mf = password.empty()
            ? MailFolder::OpenFolder(folder, mode, m_parentFrame)
            : MailFolder::OpenFolderWithLogin(folder, mode, m_parentFrame, login, password);
         // Cancelling is tested twice because ShowFolder() delivers events too: the user may
         // cancel while the folder is being opened or while it is being shown.
         if ( mf && !wait.IsCancelled() )
            ShowFolder(mf);
         if ( wait.IsCancelled() )
         {
            // the connection is cut: nothing of the half-opened folder stays
            SetFolder(nullptr);
            if ( mf )
               mf->CloseUnchanged();
         }
         if ( mf )
         {
            // Gives up the reference that came from opening. Success is judged by HasFolder() and
            // not by mf, as ShowFolder() may have failed, or have emptied the view again on a
            // request that came in meanwhile.
            mf->DecRef();
            ok = HasFolder();
         }
      }

      if ( ok )
      {
         folder->SetFlags(folder->GetFlags() & ~(ZF_FLAG_OPEN_FAILED | ZF_FLAG_CHANGED));
         return true;
      }

      const int error = zApp ? zApp->GetLastError() : 0;
      // The value this method stores itself when it gives up before trying. Found after an
      // attempt, it ends the matter without a question and without marking the folder as failed.
      if ( error == -1 )
         return false;

      if ( error == 3 )
      {
         wxLogWarning(_("The folder '%s' cannot be opened, it only contains the other "
                        "folders and not the messages.\nPlease select \"Browse\" from the "
                        "menu instead to add its subfolders to the folder tree.\n\nIf you "
                        "believe this message to be incorrect, you may reset \"Can be "
                        "opened\" flag in the\nfolder properties dialog and try again."),
                      m_fullName);
         return false;
      }

      // Remembers the failure and forgets that the settings were changed, so the next open asks
      // first. Both flags are cleared by a successful open.
      folder->SetFlags((folder->GetFlags() & ~ZF_FLAG_CHANGED) | ZF_FLAG_OPEN_FAILED);

      // the server refused the login: the password is asked again before
      // anything else
      // (the server's refusal may have come as a mere warning, with only the
      // client's giving up as the error)
      wxString reason = ZLogBoxes_TakePending();
      const wxString refusal = MailFolder::GetLogCircle().LoginRefusalSince(logMark);
      // The refusal goes in front unless the text contains it already: "Bad password" and "Cannot
      // open" become two paragraphs in that order, while a text that quotes the refusal stays as
      // it is.
      if ( !refusal.empty() && !reason.Contains(refusal) )
         reason = reason.empty() ? refusal : refusal + "\n\n" + reason;
      if ( folder->NeedsAuth() && (!refusal.empty() || ZLogCircle::IsLoginRefusal(reason)) )
      {
         // A login typed in an earlier round is kept as the proposal; only the first time does it
         // come from the folder. The password is emptied each time, so the refused one is not
         // offered again.
         if ( login.empty() )
            login = folder->GetLogin();
         password.clear();
         if ( ZDialog_GetFolderPassword(m_fullName, &login, &password, m_parentFrame) &&
              !password.empty() )
         {
            if ( zApp )
               zApp->SetLastError(0);
            // The next round uses the typed login. If the dialog was cancelled or the password
            // left empty, control falls through to the question about the settings.
            continue;
         }
      }

      const wxString boxName = GetPersMsgBoxName(M_MSGBOX_EDIT_ON_OPEN_FAIL);
      // The question may be switched off for all folders under the plain name, or for this one
      // under a key made of its full name; either is enough.
      const bool disabled =
         wxPMessageBoxIsDisabled(boxName) ||
         wxPMessageBoxIsDisabled(MakeValidConfigKey(m_fullName) + "/" + boxName);
      if ( disabled )
      {
         // nobody asks: the reason is shown as it came
         if ( !reason.empty() )
            wxLogError("%s", reason);
         return false;
      }

      wxLog::FlushActive();
      wxString question = wxString::Format(_("The folder '%s' could not be opened, would "
                                             "you like to change its settings?"), m_fullName);
      if ( !reason.empty() )
         question << "\n\n" << reason;
      if ( !ZDialog_YesNoDialog(question, m_parentFrame, _("Please choose"), 0,
                                M_MSGBOX_EDIT_ON_OPEN_FAIL, m_fullName) )
         return false;

      // the changed settings are tried at once
      if ( !ShowFolderPropertiesDialog(folder, m_parentFrame) )
         return false;
      // Typed values would win over the settings just edited, since a password that is not empty
      // selects OpenFolderWithLogin().
      login.clear();
      password.clear();
      if ( zApp )
         zApp->SetLastError(0);
   }
}

void wxFolderView::CloseCancelledFolder()
{
   // This reference is taken before the view is emptied, because SetFolder(nullptr) drops the
   // view's own and the folder is still needed for CloseUnchanged().
   MailFolder *mf = GetMailFolder();
   {
      // Silences the log just for this block. The message after it has to stay outside, or the
      // user would not see it.
      wxLogNull quiet;
      SetFolder(nullptr);
      if ( mf )
      {
         mf->CloseUnchanged();
         mf->DecRef();
      }
   }
   wxLogStatus(m_parentFrame, _("Opening folder '%s' cancelled."), m_fullName);
}

void wxFolderView::SetFolder(MailFolder *mf)
{
   if ( m_inShowFolder )
   {
      // ShowFolder() is delivering events and works on the folder: empty the
      // view when it is done instead of pulling the folder from under it
      if ( !mf )
         m_clearPending = true;
      return;
   }

   // Clear() releases the view's references. If mf is the folder already shown, they might be the
   // last ones, so it is held until ShowFolder() has taken it over.
   if ( mf )
      mf->IncRef();
   Clear(mf != nullptr);
   if ( mf )
   {
      ShowFolder(mf);
      mf->DecRef();
   }
}

// ----------------------------------------------------------------------------
// the counts wait for the first rows
// ----------------------------------------------------------------------------

class HeldCountsTimer : public wxTimer
{
public:
   explicit HeldCountsTimer(wxFolderView *view) : m_view(view) { }

   void Notify() override
   {
      // counting asks the server: never while a command of the folder waits
      // for its answer and the window turns meanwhile
      if ( zApp && !zApp->AllowBgProcessing() )
         return;
      // rows known before the open are read by nobody, and a screen that is
      // not painted (hidden, or its rows not read) waits no longer than this
      const long waited = long(wxGetLocalTimeMillis().GetValue()) - m_view->m_countsHeldSince;
      // The times are in milliseconds. As long as neither condition holds the timer keeps firing
      // and asks again; ReleaseHeldCounts() is what stops it.
      if ( m_view->FirstRowsShown() || waited >= 3000 )
         m_view->ReleaseHeldCounts();
   }

private:
   wxFolderView *m_view;
};

// Lets go of an earlier folder first, so at most one is held at a time. The reference and
// HoldCounts() made here are undone together in ReleaseHeldCounts().
void wxFolderView::HoldCountsOf(MailFolder *mf)
{
   ReleaseHeldCounts(CountsNowhere);
   m_countsHeldOn = mf;
   mf->IncRef();
   mf->HoldCounts();
}

bool wxFolderView::FirstRowsShown() const
{
   // A list that is not on the screen paints no rows, so waiting for them would be pointless.
   if ( !m_listCtrl->IsShownOnScreen() )
      return true;
   HeaderInfoList *hil = m_listCtrl->GetListing();
   // No rows means done if the folder is empty, but not if the list knows of headers that it has
   // yet to show.
   if ( !hil || !m_listCtrl->GetItemCount() )
      return !m_listCtrl->GetHeadersCount();
   const long top = m_listCtrl->GetTopItem();
   // With row 40 on top, 20 rows a page and 50 in all, the end is min(50, 60) = 50 and rows 40 to
   // 49 are checked. A page count of 0, as in a very low window, still checks one row.
   const long end = std::min(long(m_listCtrl->GetItemCount()),
                             top + std::max(1L, long(m_listCtrl->GetCountPerPage())));
   for ( long n = top; n < end; n++ )
   {
      if ( !hil->IsInCache(MsgnoType(n)) )
         return false;
   }
   return true;
}

void wxFolderView::OnRowsFetched()
{
   // inside another command's wait the timer releases them later
   if ( !m_countsHeldOn || !FirstRowsShown() || (zApp && !zApp->AllowBgProcessing()) )
      return;
   // Paints the rows at once. Counting may ask the server and take a while, and the list would
   // otherwise stay blank until it is over.
   m_listCtrl->Update();
   // the status bar keeps the line of the fetch, which came after the view's
   // own as it did before the counts waited
   ReleaseHeldCounts(CountsToTitle);
}

void wxFolderView::ReleaseHeldCounts(CountsShown shown)
{
   if ( m_countsTimer )
      m_countsTimer->Stop();
   MailFolder *mf = m_countsHeldOn;
   if ( !mf )
      return;
   // Reset before the folder is told, so a call that comes back here meanwhile finds nothing to
   // release. It also opens the way for UpdateTitleAndStatusBars(), which keeps still while this
   // member is set.
   m_countsHeldOn = nullptr;
   mf->ReleaseCounts();
   mf->DecRef();
   // Used when the folder is being closed or replaced, or the view is going: its counts are then
   // of no interest to the frame.
   if ( shown == CountsNowhere )
      return;
   wxLogTrace(TRACE_FVUPDATE, "wxFolderView: the first rows are shown, counted");
   if ( MailFolder *open = GetMailFolder() )
   {
      ::UpdateTitleAndStatusBars(m_parentFrame, open, shown == CountsToBoth);
      open->DecRef();
   }
}

void wxFolderView::ShowFolder(MailFolder *mf)
{
   wxCHECK_RET( mf, "NULL MailFolder in wxFolderView::ShowFolder" );

   // From here on the view has its own hold on the folder; the reference the caller has on mf
   // stays the caller's to release.
   m_ASMailFolder = ASMailFolder::Create(mf);
   wxCHECK_RET( m_ASMailFolder, "ASMailFolder::Create() failed??" );

   m_Profile = m_ASMailFolder->GetProfile();
   if ( !m_Profile )
   {
      m_ASMailFolder->DecRef();
      m_ASMailFolder = nullptr;
      wxFAIL_MSG("ASMailFolder without profile?");
      return;
   }
   // Matched by the DecRef() in Clear(), or in the destructor when the windows are gone already.
   m_Profile->IncRef();

   if ( m_MessagePreview )
      m_MessagePreview->SetFolder(m_ASMailFolder);
   m_folderName = m_ASMailFolder->GetName();

   // Has to come after m_Profile is set, as the settings would otherwise be those of the
   // application and not of this folder.
   ReadProfileSettings(&m_settings);
   m_listCtrl->ReleaseListing();
   ApplyLayout();
   m_listCtrl->SetPreviewOnSelect(m_settings.previewOnSelect);
   m_listCtrl->SetPreviewDelay(m_settings.previewDelay);

   m_inShowFolder = true;
   m_clearPending = false;
   // The hold must begin before the events go out: an update among them ends in
   // UpdateTitleAndStatusBars(), which would ask for the counts if m_countsHeldOn were not set.
   HoldCountsOf(mf);
   ZEventManager::DispatchPending();
   m_inShowFolder = false;

   // A request to empty the view arrived while the events were delivered, for example because the
   // folder was closed. Clear() also ends the hold on the counts, so the timer is not started.
   if ( m_clearPending )
   {
      m_clearPending = false;
      wxLogTrace(TRACE_FVUPDATE, "wxFolderView::Clear()");
      Clear(false);
      return;
   }

   if ( MailFolder *mfNow = GetMailFolder() )
   {
      mfNow->DecRef();
      // The events just delivered may have filled the list through OnFolderUpdateEvent(); it is
      // filled here if they did not.
      if ( !m_listCtrl->GetHeadersCount() )
         Update();
      m_listCtrl->SetFocus();
      EnableMenus(true);
   }

   // The hold may be over by now if OnRowsFetched() found the rows during the filling. Otherwise
   // the timer looks every 20 ms, counting its limit from this moment.
   if ( m_countsHeldOn )
   {
      if ( !m_countsTimer )
         m_countsTimer.reset(new HeldCountsTimer(this));
      m_countsHeldSince = long(wxGetLocalTimeMillis().GetValue());
      m_countsTimer->Start(20);
   }
}

void wxFolderView::EnableMenus(bool enable)
{
   // the Message and View menus of a frame that has them
   if ( m_parentFrame && m_parentFrame->GetMenuBar() )
   {
      EnableZMenu(3, m_parentFrame, enable);
      EnableZMenu(4, m_parentFrame, enable);
   }
}

void wxFolderView::Update()
{
   MailFolder *mf = GetMailFolder();
   wxCHECK_RET( mf, "wxFolderView::Update(): no folder" );

   HeaderInfoList *listing = mf->GetHeaders();
   if ( listing )
      m_listCtrl->UpdateListing(listing);

   wxLogTrace(TRACE_FVUPDATE, "wxFolderView::Update(): %d headers.",
              m_listCtrl->GetItemCount());

   // Marks the number of deleted messages as unknown, since the listing may have changed;
   // ExpungeMessages() counts again when it is next asked.
   m_deletedCount = -1;
   UpdateTitleAndStatusBars();
   mf->DecRef();
}

void wxFolderView::UpdateTitleAndStatusBars()
{
   // the counts come with the first rows
   if ( m_countsHeldOn )
      return;
   MailFolder *mf = GetMailFolder();
   if ( !mf )
      return;
   ::UpdateTitleAndStatusBars(m_parentFrame, mf);
   mf->DecRef();
}

// Picks the row to start on, trying three ways in order: the first unread message, the row
// remembered by Clear(), then the first or last row. Each step is taken only if the ones before it
// chose nothing, and the last one always succeeds because an empty list has returned already.
void wxFolderView::SelectInitialMessage()
{
   const long count = m_listCtrl->GetHeadersCount();
   if ( !count || !m_Profile )
      return;

   long pos = -1;
   bool chosen = false;

   if ( ReadFlag(m_Profile, ZOPT_AutoShowFirstUnread) )
   {
      MailFolderStatus status;
      MfStatusCache *cache = MfStatusCache::Get();
      // while the counts wait, the listing's own search for the unread tells
      const bool counted = cache && cache->GetStatus(m_folderName, &status);
      // A known count of zero unread spares the search through the listing. If no status is
      // cached, the search is made only while the counts are held, as that explains why it is
      // missing.
      if ( (counted ? status.unread != 0 : m_countsHeldOn != nullptr) &&
           m_listCtrl->SelectNextUnreadAfter(-1, MailFolder::MSG_STAT_SEEN, false) )
      {
         pos = m_listCtrl->GetFocusedItem();
         chosen = true;
      }
   }

   if ( !chosen && ReadFlag(m_Profile, ZOPT_AutoShowLastSel) )
   {
      const long last = m_Profile->readOwnEntry(GetOptionName(ZOPT_FViewLastSel), -1);
      if ( last != -1 )
      {
         // The folder may have shrunk since the row was stored: with 120 remembered and 100
         // messages left, row 99 is taken.
         pos = std::min(last, count - 1);
         m_listCtrl->Focus(pos);
         chosen = true;
      }
   }

   if ( !chosen )
   {
      pos = ReadFlag(m_Profile, ZOPT_AutoShowFirstMessage) ? 0 : count - 1;
      m_listCtrl->Focus(pos);
   }

   if ( pos != -1 && ReadFlag(m_Profile, ZOPT_AutoShowSelect) )
   {
      const UIdType uid = m_listCtrl->GetUIdFromIndex(pos);
      // The message is shown only if the list accepts the row as the previewed one, which keeps
      // the two in step.
      if ( uid != UID_ILLEGAL && m_listCtrl->SetPreviewMsg(pos, uid) && m_MessagePreview )
         m_MessagePreview->ShowMessage(uid);
   }
}

// Empties the view and gives back what ShowFolder() took. With keepSettings true another folder
// follows at once, so the preview keeps its folder and the general layout is not restored in
// between; the caller replaces both.
void wxFolderView::Clear(bool keepSettings)
{
   ReleaseHeldCounts(CountsNowhere);
   if ( m_Profile && ReadFlag(m_Profile, ZOPT_AutoShowLastSel) )
   {
      // The focused row must be read before the list is emptied and stored before the profile is
      // released. With no focus an old entry is removed, so that the next open does not go to a
      // row from an earlier visit.
      const long focus = m_listCtrl->GetFocusedItem();
      const char *key = GetOptionName(ZOPT_FViewLastSel);
      if ( focus != -1 )
         m_Profile->writeEntry(key, focus);
      else if ( m_Profile->HasEntry(key) )
         m_Profile->DeleteEntry(key);
   }

   m_listCtrl->DeleteAllItems();
   if ( m_MessagePreview )
      m_MessagePreview->Clear();
   m_listCtrl->InvalidatePreview();

   if ( m_ASMailFolder )
   {
      MailFolder *mf = m_ASMailFolder->GetMailFolder();
      // The questions about deleted messages need a preview and a folder that is still open.
      // During destruction the preview is null already, so nothing is asked then.
      if ( m_MessagePreview && mf && mf->IsOpened() && mf->CountDeletedMessages() > 0 )
      {
         const ZFolderType type = m_ASMailFolder->GetType();
         if ( type == ZF_NNTP || type == ZF_NEWS )
         {
            // In news folders the deleted flag serves as the mark for articles that were read, so
            // a yes sets it for the whole folder.
            if ( ZDialog_YesNoDialog(
                     wxString::Format(_("Mark all articles in\n'%s'\nas read?"),
                                      m_ASMailFolder->GetName()),
                     m_parentFrame, _("Please choose"), 0, M_MSGBOX_MARK_READ, m_fullName) )
               m_ASMailFolder->SetFlagForAll(MailFolder::MSG_STAT_DELETED, true);
         }
         ZDialog_ConfirmExpunge(m_ASMailFolder, m_parentFrame);
      }

      if ( mf )
      {
         // The folder may live on elsewhere after this view lets go of it, and must not keep a
         // pointer to this view's frame.
         mf->SetInteractiveFrame(nullptr);
         mf->DecRef();
      }
      m_ASMailFolder->DecRef();
      m_ASMailFolder = nullptr;

      if ( !keepSettings && m_MessagePreview )
         m_MessagePreview->SetFolder(nullptr);
   }

   m_listCtrl->SaveColWidths();
   m_listCtrl->ReleaseListing();
   if ( m_Profile )
   {
      m_Profile->DecRef();
      m_Profile = nullptr;
   }

   if ( !keepSettings && m_MessagePreview )
   {
      // m_Profile is null by now, so this reads the application's settings and the empty view
      // loses the look of the folder that was closed.
      ReadProfileSettings(&m_settings);
      ApplyLayout();
   }

   EnableMenus(false);
   if ( zApp )
      zApp->RemoveStatusField(1);
}

// ----------------------------------------------------------------------------
// events
// ----------------------------------------------------------------------------

void wxFolderView::OnFolderDeleteEvent(const wxString& folderName)
{
   // The second test covers a view that has never shown a folder, whose empty name would match an
   // event with an empty name.
   if ( folderName != m_folderName || m_folderName.empty() )
      return;
   wxLogStatus(m_parentFrame,
               _("Closing folder '%s' because the underlying mail folder was deleted."),
               m_folderName);
   SetFolder(nullptr);
}

void wxFolderView::OnFolderClosedEvent(ZEventFolderClosedData& event)
{
   if ( IsShownFolder(event) )
   {
      wxLogTrace(TRACE_FVUPDATE, "wxFolderView::Clear()");
      SetFolder(nullptr);
   }
}

void wxFolderView::OnFocusChange(long item, UIdType uid)
{
   wxLogTrace("msgsel", "item %ld (uid = %lx) is now focused", item, (unsigned long)uid);
   // Told for every change of focus, hence before the test that concerns only the status line.
   m_listCtrl->TellAccessible(item);
   if ( uid == UID_ILLEGAL || !m_settings.updateStatus || !m_ASMailFolder )
      return;

   HeaderInfoList *hil = m_ASMailFolder->GetHeaders();
   wxCHECK_RET( hil, "failed to get headers" );
   // The item number comes from the list, while the headers are fetched anew from the folder and
   // may be fewer by now.
   if ( item >= 0 && MsgnoType(item) < hil->Count() )
   {
      const HeaderInfo *hi = hil->GetItem(MsgnoType(item));
      if ( hi && hi->IsValid() && m_parentFrame )
         wxLogStatus(m_parentFrame, "%s",
                     ExpandTemplateText(m_settings.statusFormat,
                                        HeaderVarExpander(hi, m_settings.dateFormat,
                                                          m_settings.dateGMT)));
   }
   hil->DecRef();
}

// ----------------------------------------------------------------------------
// what the frame asks
// ----------------------------------------------------------------------------

bool wxFolderView::SelectNextUnread(bool next)
{
   if ( !m_settings.autoNextMsg || !m_ASMailFolder )
      return false;

   const long focus = m_listCtrl->GetFocusedItem();
   if ( focus == -1 )
      return false;

   HeaderInfoList *hil = m_listCtrl->GetListing();
   if ( !hil )
      return false;

   // A result at or beyond Count() means no unread message was found. With next set, the row after
   // the focus is then taken: from row 4 of 10 it goes to row 5, from row 9 there is nowhere to go
   // and the answer is false.
   MsgnoType pos = hil->FindHeaderByFlag(MailFolder::MSG_STAT_SEEN, false, focus);
   if ( pos >= hil->Count() )
   {
      if ( next && focus + 1 < m_listCtrl->GetItemCount() )
         pos = MsgnoType(focus + 1);
      else
         return false;
   }

   const long item = long(pos);
   m_listCtrl->Focus(item);
   const UIdType uid = m_listCtrl->GetUIdFromIndex(item);
   if ( uid == UID_ILLEGAL )
      return false;
   m_listCtrl->SetPreviewMsg(item, uid);
   ShowMessage(uid);
   return true;
}

void wxFolderView::OnViewerWindowChange(wxWindow *win)
{
   if ( m_previewPanel )
      m_previewPanel->SetViewerWindow(win);
}

wxWindow *wxFolderView::GetWindow() const
{
   return m_viewSplitter;
}

bool wxFolderView::HasPreviewMessage() const
{
   return m_MessagePreview && m_MessagePreview->GetUId() != UID_ILLEGAL;
}

long wxFolderView::GetPreviewUId() const
{
   // UID_ILLEGAL is turned into -1, so callers working with a signed number need not know that
   // constant.
   return HasPreviewMessage() ? long(m_MessagePreview->GetUId()) : -1;
}

void wxFolderView::ShowMessage(unsigned long uid)
{
   if ( m_MessagePreview )
      m_MessagePreview->ShowMessage(UIdType(uid));
}

UIdArray wxFolderView::GetSelections() const
{
   return m_listCtrl->GetSelections();
}

void wxFolderView::SelectAll(bool select)
{
   // In force until the function returns, so the rows can be selected in a loop without each one
   // being handled as a choice made by the user.
   wxFolderListCtrl::SuppressOnSelect noSelect(m_listCtrl);
   const long count = m_listCtrl->GetItemCount();
   for ( long n = 0; n < count; n++ )
      m_listCtrl->Select(n, select);
}

void wxFolderView::SelectAllByStatus(int flag, bool set)
{
   wxFolderListCtrl::SuppressOnSelect noSelect(m_listCtrl);
   HeaderInfoList *hil = m_ASMailFolder ? m_ASMailFolder->GetHeaders() : nullptr;
   wxCHECK_RET( hil, "can't select unread or flagged messages without folder listing" );

   UIdArray *found = hil->GetAllHeadersByFlag(MailFolder::MessageStatus(flag), set);
   if ( found )
   {
      for ( UIdType n : *found )
      {
         // The array holds message numbers counted from 1, the list counts rows from 0: number 1
         // selects row 0. Zero would give no valid row, and numbers past the end occur if the list
         // has fewer rows than the folder has headers.
         if ( n >= 1 && long(n) <= m_listCtrl->GetItemCount() )
            m_listCtrl->Select(long(n - 1));
      }
      // The array was made for this call and is deleted here; the listing is merely a reference to
      // give back.
      delete found;
   }
   hil->DecRef();
}

void wxFolderView::ExpungeMessages()
{
   if ( !m_ASMailFolder )
      return;
   // The folder is counted once and the number kept until Update() resets it to -1. After an
   // expunge it is 0, so a second request before the next update just reports that there is
   // nothing to do.
   if ( m_deletedCount == -1 )
   {
      MailFolder *mf = GetMailFolder();
      m_deletedCount = mf ? long(mf->CountDeletedMessages()) : 0;
      if ( mf )
         mf->DecRef();
   }
   if ( m_deletedCount )
   {
      m_ASMailFolder->ExpungeMessages();
      m_deletedCount = 0;
   }
   else
   {
      wxLogStatus(m_parentFrame, _("No deleted messages - nothing to expunge"));
   }
}

void wxFolderView::CreateViewMenu(wxMenuBar *bar)
{
   wxCHECK_RET( bar, "CreateViewMenu(): no menu bar" );
   wxCHECK_RET( m_MessagePreview, "no message view in wxFolderView yet" );
   // the preview's menu lists its viewers and view filters
   m_MessagePreview->CreateViewMenu(bar);
}

void wxFolderView::OnHeaderPopupMenu(int id)
{
   Profile *profile = GetFolderProfile();
   if ( !profile )
      return;

   wxWindow *parent = GetWindow();
   // Says whether the options event goes out at the end. The dialogs return it themselves, so a
   // cancelled one causes no rebuilding of the views.
   bool send = true;
   switch ( id )
   {
      case 3000:
         send = ConfigureSortOrder(profile, parent);
         break;

      case 3003:
         send = ConfigureThreading(profile, parent);
         break;

      case 3010:
         send = ShowDateFormatDialog(profile, parent);
         break;

      case 3001:
      {
         const char *key = GetOptionName(ZOPT_SortMessagesBy);
         // The folder's own entry is removed first, which brings the inherited value to light. A 0
         // is written only if that value is something else, so the folder stores nothing it would
         // inherit anyway.
         if ( profile->HasEntry(key) )
            profile->DeleteEntry(key);
         if ( GetNumericOptionValue(profile, ZOPT_SortMessagesBy) != 0 )
            profile->writeEntry(key, 0L);
         break;
      }

      case 3002:
      case 3011:
      case 3012:
      {
         const ZOption& opt = id == 3002 ? ZOPT_ThreadMessages
                              : id == 3011 ? ZOPT_FViewNamesOnly : ZOPT_ReplaceFrom;
         // Writes the opposite of the value in force, which may be inherited; the folder thus gets
         // an entry of its own at the first switch.
         profile->writeEntry(GetOptionName(opt), ReadFlag(profile, opt) ? 0L : 1L);
         break;
      }

      case 3004:
      {
         // Widths changed by dragging exist only in the list until they are saved, so this comes
         // before the dialog that works on the profile.
         m_listCtrl->SaveColWidths();
         int fitted[WXFLC_NUMENTRIES];
         m_listCtrl->GetFittedWidths(fitted);
         send = ConfigureFolderViewHeaders(profile, parent, fitted);
         break;
      }

      case 3005: case 3006: case 3007: case 3008: case 3009:
      {
         // The five ids map to 0 to 4 in order: 3007 gives 2. Choosing the format already in use
         // writes nothing and sends nothing.
         const long format = id - 3005;
         if ( GetNumericOptionValue(profile, ZOPT_SizeFormat) == format )
            send = false;
         else
            profile->writeEntry(GetOptionName(ZOPT_SizeFormat), format);
         break;
      }

      default:
         // Ids 3013 to 3017 sort by kinds 0 to 4, and 3018 to 3022 by the same kinds reversed:
         // 3020 gives kind 2 reversed. The reversed order is the number after the plain one, hence
         // the increment.
         if ( id >= 3013 && id <= 3022 )
         {
            const bool reverse = id > 3017;
            const int kind = reverse ? id - 3018 : id - 3013;
            int order = SortOrderFromCol(kind);
            if ( reverse )
               order++;
            m_listCtrl->SetSortOrder(profile, order, kind, reverse);
         }
         send = false;
   }

   if ( send )
      ZEventManager::Send(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
   // Gives back the reference from GetFolderProfile(). A new case must therefore leave the switch
   // with break and not return.
   profile->DecRef();
}
