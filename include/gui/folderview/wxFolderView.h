// The view of one open folder and the frames that show it.
#ifndef GUI_WXFOLDERVIEW_H
#define GUI_WXFOLDERVIEW_H

#include "ZEvent.h"
#include "mail/MailTypes.h"

#include <wx/colour.h>
#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class wxCommandEvent;
class wxKeyEvent;
class wxFrame;
class wxMenuBar;
class wxWindow;

class ASMailFolder;
class ASMailFolderResult;
class MailFolder;
class MessageView;
class MsgCmdProc;
class Profile;
class ZFolder;

class wxFolderListCtrl;
class wxFolderMsgWindow;
class wxFolderSplitterWindow;

/// Column kinds of the message list, in the order of the stored widths.
enum
{
   WXFLC_STATUS,
   WXFLC_DATE,
   WXFLC_SIZE,
   WXFLC_FROM,
   WXFLC_SUBJECT,
   WXFLC_NUMBER,
   WXFLC_NUMENTRIES,
   WXFLC_NONE = WXFLC_NUMENTRIES
};

/// What a folder view shows and how, read from the folder's profile.
struct FolderViewSettings
{
   wxString dateFormat;
   bool dateGMT = false;
   wxColour BgCol, FgCol, NewMsgCol, FlaggedMsgCol, RecentMsgCol,
            DeletedMsgCol, UnreadMsgCol;
   wxString font;
   int fontFamily = 70;
   int fontSize = -1;
   bool previewOnSelect = true;
   unsigned long previewDelay = 500;
   bool senderOnlyNames = false;
   bool replaceFromWithTo = false;
   wxArrayString returnAddresses;
   int columns[WXFLC_NUMENTRIES] = { 0, 3, 4, 2, 1, -1 };
   unsigned long sizeFormat = 0;
   bool focusOnMouse = false;
   bool autoNextMsg = true;
   bool usingTrash = true;
   bool updateStatus = false;
   wxString statusFormat;
   bool splitVertically = false;
   bool folderOnTop = true;

   bool operator==(const FolderViewSettings& other) const;
   bool operator!=(const FolderViewSettings& other) const { return !(*this == other); }
};

/// The toolkit-independent half of a folder view.
class FolderView : public ZEventReceiver
{
public:
   FolderView();
   ~FolderView() override;

   bool OnZEvent(ZEventData& event) override;

   void DeregisterEvents();

   virtual bool OpenFolder(ZFolder *folder, bool readOnly = false) = 0;
   /// nullptr empties the view.
   virtual void SetFolder(MailFolder *mf) = 0;
   virtual bool GoToItem(long pos);
   virtual bool SelectNextUnread(bool next = true) = 0;
   /// New reference: the folder's profile or the application's.
   virtual Profile *GetFolderProfile() const;
   virtual void OnViewerWindowChange(wxWindow *win);

   virtual void OnFolderDeleteEvent(const wxString& folderName) = 0;
   virtual void OnFolderUpdateEvent(ZEventFolderUpdateData& event);
   virtual void OnFolderExpungeEvent(ZEventFolderExpungeData& event) = 0;
   virtual void OnFolderClosedEvent(ZEventFolderClosedData& event) = 0;
   virtual void OnMsgStatusEvent(ZEventMsgStatusData& event) = 0;
   virtual void OnASFolderResultEvent(ZEventASFolderResultData& event) = 0;
   virtual void RememberOpenFolder();

   /// New reference or nullptr.
   MailFolder *GetMailFolder() const;
   /// The event is about the folder shown here.
   bool IsShownFolder(const ZEventWithFolderData& event) const;
   ASMailFolder *GetASMailFolder() const { return m_ASMailFolder; }
   /// The shown folder's profile, no reference added; nullptr when none.
   Profile *GetViewProfile() const { return m_Profile; }
   const wxString& GetFolderName() const { return m_folderName; }

   virtual void Update() = 0;

protected:
   Profile *m_Profile = nullptr;
   wxString m_folderName;
   ASMailFolder *m_ASMailFolder = nullptr;

private:
   ZEventManager::Handle m_regCookieTreeChange = nullptr,
                         m_regCookieFolderUpdate = nullptr,
                         m_regCookieFolderExpunge = nullptr,
                         m_regCookieFolderClose = nullptr,
                         m_regCookieMsgStatus = nullptr,
                         m_regCookieASFolderResult = nullptr,
                         m_regCookieAppExit = nullptr;
};

/// A folder view: message list and preview inside a splitter.
class wxFolderView : public FolderView
{
public:
   /// nullptr parent: assertion, nullptr.
   static wxFolderView *Create(wxWindow *parent);
   ~wxFolderView() override;

   bool OnZEvent(ZEventData& event) override;
   bool OpenFolder(ZFolder *folder, bool readOnly = false) override;
   void SetFolder(MailFolder *mf) override;
   bool SelectNextUnread(bool next = true) override;
   void OnViewerWindowChange(wxWindow *win) override;

   void OnFolderDeleteEvent(const wxString& folderName) override;
   void OnFolderExpungeEvent(ZEventFolderExpungeData& event) override;
   void OnFolderClosedEvent(ZEventFolderClosedData& event) override;
   void OnMsgStatusEvent(ZEventMsgStatusData& event) override;
   void OnASFolderResultEvent(ZEventASFolderResultData& event) override;

   /// The view's splitter.
   wxWindow *GetWindow() const;
   wxFrame *GetFrame() const { return m_parentFrame; }
   bool HasFolder() const { return m_ASMailFolder != nullptr; }
   /// Empties the view and closes the folder whose open the user cancelled (its
   /// connection is cut), saying so.
   void CloseCancelledFolder();
   bool HasPreviewMessage() const;
   long GetPreviewUId() const;
   const wxString& GetFullName() const { return m_fullName; }
   wxFolderListCtrl *GetListCtrl() const { return m_listCtrl; }
   MessageView *GetMessagePreview() const { return m_MessagePreview; }
   const FolderViewSettings& GetSettings() const { return m_settings; }

   /// Builds the "&View" menu and appends it to the bar.
   void CreateViewMenu(wxMenuBar *bar);
   /// Menu and tool commands routed here by the frame; false when not handled.
   bool OnCommandEvent(wxCommandEvent& event);
   /// A command on the selection; false when the id is none of the view's.
   bool DoCommandEvent(int id);
   void MoveToNextAfterCommand(int id);
   /// Column header menu commands 3000..3022.
   void OnHeaderPopupMenu(int id);

   /// A key typed in the list; true when it was used.
   bool HandleFolderViewCharEvent(wxKeyEvent& event);
   /// A key typed in the preview's viewer window; true when it was used.
   bool HandleCharInViewer(wxKeyEvent& event);
   /// The command letters "DUXCSMRFOPHGLN" as translated, read once.
   static wxString GetKeyLetters();
   /// Makes the next key read the translation again.
   static void ForgetKeyLetters();

   bool GoToItem(long pos) override;
   void MoveToNextSearchMatch(bool forward);
   /// The processor of this view's commands, made on first use.
   MsgCmdProc *GetCommandProcessor();
   /// Replaces the processor (taken over), for a window that records commands.
   void SetCommandProcessor(MsgCmdProc *proc);
   long GetDeletedCount() const { return m_deletedCount; }
   /// Drags the selected messages; false when no drag was started.
   bool DragSelectedMessages();

   void Clear(bool keepSettings = false);
   void Update() override;

   void ShowMessage(unsigned long uid);
   void SelectAll(bool select = true);
   void SelectAllByStatus(int flag, bool set = true);
   void ExpungeMessages();
   void UpdateTitleAndStatusBars();
   /// The list read rows: the first screen of a folder just shown is painted
   /// at once, and its counts follow.
   void OnRowsFetched();

   void ReadProfileSettings(FolderViewSettings *settings);
   void ApplyLayout();
   void OnOptionsChange(ZEventOptionsChangeData& event);

   /// The list chose its first message after a new listing arrived.
   void SelectInitialMessage();
   /// The focused list item changed (-1 and UID_ILLEGAL: none).
   void OnFocusChange(long item, UIdType uid);
   UIdArray GetSelections() const;

protected:
   explicit wxFolderView(wxWindow *parent);

   void ShowFolder(MailFolder *mf);
   void EnableMenus(bool enable);
   bool RunCommand(int id, const UIdArray& uids, ZFolder *folder = nullptr);
   void SearchFromKeyboard(bool forward);
   void OnQuickFilterMessage(ASMailFolderResult *result);

   /// The last search from the keyboard and where its matches stand.
   struct SearchData
   {
      wxString text;
      UIdArray uids;
      size_t idx = 0;
      bool forward = true;
      bool justSearched = false;
   };

   wxString m_fullName;
   long m_deletedCount = -1;
   wxWindow *m_parentWindow = nullptr;
   wxFrame *m_parentFrame = nullptr;
   wxFolderSplitterWindow *m_viewSplitter = nullptr;
   wxFolderListCtrl *m_listCtrl = nullptr;
   wxFolderMsgWindow *m_previewPanel = nullptr;
   MessageView *m_MessagePreview = nullptr;
   // made on the first command, as it needs the preview and the list
   std::unique_ptr<MsgCmdProc> m_commandProcessor;
   FolderViewSettings m_settings;
   SearchData m_searchData;
   std::vector<int> m_viewTickets;
   long m_lastJumpTarget = 1;
   // the windows may go with their parent before the view is deleted
   wxWeakRef<wxWindow> m_splitterRef;

private:
   ZEventManager::Handle m_regOptionsChange = nullptr;
   // set while ShowFolder() runs so that a SetFolder(nullptr) from its own
   // dispatch is postponed instead of deleting what it works on
   bool m_inShowFolder = false;
   bool m_clearPending = false;

   // The counts of a folder being shown wait for its first screen of rows: the
   // searches of the whole folder they need come after it.
   friend class HeldCountsTimer;
   void HoldCountsOf(MailFolder *mf);
   /// Counts the folder held now and shows the counts where asked.
   enum CountsShown { CountsNowhere, CountsToTitle, CountsToBoth };
   void ReleaseHeldCounts(CountsShown shown = CountsToBoth);
   bool FirstRowsShown() const;
   MailFolder *m_countsHeldOn = nullptr;
   std::unique_ptr<wxTimer> m_countsTimer;
   long m_countsHeldSince = 0;
};

/// Opens the configured folder in a new folder-view frame; false when it cannot.
bool OpenFolderViewFrame(ZFolder *folder, wxWindow *parent, bool readOnly = false);

#endif // GUI_WXFOLDERVIEW_H
