// The message list of a folder view: a virtual list that asks the listing
// only for the rows it shows and fetches what is missing in one request per
// idle event.
#ifndef GUI_WXFOLDERLISTCTRL_H
#define GUI_WXFOLDERLISTCTRL_H

#include "MailFolder.h"
#include "gui/folderview/wxFolderView.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class wxFolderMenu;
class HeaderInfo;
class HeaderInfoList;
class Sequence;

/// The built-in column widths, in kind order.
extern const char *const FOLDER_LISTCTRL_WIDTHS;

/// The kind shown at a screen position, WXFLC_NONE when none.
int GetFieldAtColumn(const int *columns, int pos);
/// The translated column name.
wxString GetColumnName(int kind);
/// The kind of a translated column name, WXFLC_NUMENTRIES when none matches.
int GetColumnKindByName(const wxString& name);
void ReadColumnsInfo(const Profile *profile, int *columns);
void WriteColumnsInfo(Profile *profile, const int *columns);
/// "UserColWidths" of the application profile.
wxString GetUserColWidths();
/// The widths string a folder uses; nullptr: the application's.
wxString GetColumnWidths(const Profile *profile);
/// Six width strings at least (a longer string keeps its extra ones),
/// completed from the user's defaults.
wxArrayString NormalizeColumnWidths(const wxString& widths);
/// Sort criterion of a column kind, 0 when it cannot sort.
int SortOrderFromCol(int kind);
/// The column of a sort criterion, WXFLC_NONE when it has none.
int ColFromSortOrder(int criterion);
/// Runs the columns dialog for the profile; true when it was accepted.
/// shown: the widths a list shows for columns that follow the defaults, in
/// kind order (0 for the others); such a width left as it is stays a default.
bool ConfigureFolderViewHeaders(Profile *profile, wxWindow *parent,
                                const int *shown = nullptr);

class wxFolderListCtrl : public wxListView
{
public:
   /// The commands of the column header menu.
   enum
   {
      ID_SORT_CONFIGURE = 3000,
      ID_SORT_NONE,
      ID_THREAD_TOGGLE,
      ID_THREAD_CONFIGURE,
      ID_COLUMNS,
      ID_SIZE_AUTO,
      ID_SIZE_AUTOBYTES,
      ID_SIZE_BYTES,
      ID_SIZE_KBYTES,
      ID_SIZE_MBYTES,
      ID_DATE_FORMAT,
      ID_NAMES_ONLY,
      ID_REPLACE_FROM,
      ID_SORT_BY_FIRST,                                          // 3013 + kind
      ID_SORT_REV_FIRST = ID_SORT_BY_FIRST + WXFLC_NUMENTRIES - 1,  // 3018 + kind
      ID_HEADER_LAST = ID_SORT_REV_FIRST + WXFLC_NUMENTRIES - 2
   };

   /// The pictures of the column headers.
   enum { IMG_SORT_UP, IMG_SORT_DOWN, IMG_THREAD };

   wxFolderListCtrl(wxWindow *parent, wxFolderView *fv);
   ~wxFolderListCtrl() override;

   /// Takes over the caller's reference.
   void SetListing(HeaderInfoList *listing);
   /// A new listing replaces the old one and the view chooses the first
   /// message; the same one again refreshes the rows. Takes over the reference.
   void UpdateListing(HeaderInfoList *listing);
   void ReleaseListing();
   HeaderInfoList *GetListing() const { return m_headers; }
   long GetHeadersCount() const;

   /// The entry of a list position; nullptr when it is not fetched yet (then
   /// it is queued for the next idle event) or there is none.
   HeaderInfo *GetHeaderInfo(long item) const;
   UIdType GetUIdFromIndex(long item) const;
   long GetPosFromUId(UIdType uid) const;
   UIdType GetFocusedUId(long *pos = nullptr) const;

   void CreateColumns();
   void ApplyColumnWidths();
   void ApplyOptions(const wxColour& fg, const wxColour& bg, const wxString& fontDesc,
                     int fontFamily, int fontSize, const int *columns);
   /// The widths in kind order; a column fitted to the list and its
   /// contents reads as the built-in width it stands for.
   wxString GetWidthsString() const;
   void SaveColWidths();
   /// In kind order, the width of each column fitted to the list and its
   /// contents, 0 for a column at its stored width or hidden.
   void GetFittedWidths(int *widths) const;

   void SetSortOrder(Profile *profile, int sortOrder, int kind, bool reverse);
   void UpdateSortIndicator();
   void UpdateThreadIndicator();

   UIdArray GetSelections() const;
   long GetUniqueSelection() const;
   bool HasSelectionOrFocus() const;
   bool FocusAndSelect(long pos);
   bool SelectNextUnreadAfter(long start, int flag, bool set);
   bool SelectNextByStatus(int flag, bool set);

   bool SetPreviewMsg(long item, UIdType uid);
   bool PreviewMessage(long item, UIdType uid);
   /// Shows the row in the preview, its header fetched when not yet listed.
   bool PreviewItem(long item);
   void InvalidatePreview();
   /// Deletes the rows of an expunge, each position taken when it went, and
   /// keeps the preview and focus positions on their rows; true when the
   /// previewed row was among them.
   bool RemoveRows(const std::vector<unsigned long>& positions);
   /// Shows the folder menu of the selection at the point (list coordinates).
   void ShowContextMenu(const wxPoint& pos);
   wxFolderMenu *GetFolderMenu() const { return m_folderMenu.get(); }
   long GetPreviewPos() const { return m_previewItem; }
   UIdType GetPreviewUId() const { return m_previewedUId; }
   bool IsPreviewed(long item) const { return item == m_previewItem; }
   void SetPreviewOnSelect(bool on) { m_previewOnSelect = on; }
   void SetPreviewDelay(unsigned long ms) { m_previewDelayMs = ms; }

   /// Program-made selection changes are not acted on while one lives.
   class SuppressOnSelect
   {
   public:
      explicit SuppressOnSelect(wxFolderListCtrl *lc)
         : m_lc(lc), m_old(lc->m_selectionHandlingOn)
         { m_lc->m_selectionHandlingOn = false; }
      ~SuppressOnSelect() { m_lc->m_selectionHandlingOn = m_old; }

   private:
      wxFolderListCtrl *m_lc;
      bool m_old;
   };

   /// The idle work: fetch the queued rows, status bar, selection, focus.
   void OnIdleWork();
   void UpdateStatusBar();
   void UpdateFocus();
   /// The row's subject, sender and date for the accessibility layer.
   void TellAccessible(long item);
   void UpdateSelectionState();

   const int *GetColumnOrder() const { return m_columnOrder; }
   int GetSortColumn() const { return m_sortColumn; }

   // what a row shows
   wxString OnGetItemText(long item, long column) const override;
   int OnGetItemImage(long) const override { return -1; }
   wxListItemAttr *OnGetItemAttr(long item) const override;

private:
   /// The row's UID, its header fetched when not yet listed; UID_ILLEGAL when
   /// there is none.
   UIdType FetchedUId(long item);
   void OnIdle(wxIdleEvent& event);
   void OnSelected(wxListEvent& event);
   void OnActivated(wxListEvent& event);
   void OnColumnClick(wxListEvent& event);
   void OnColumnRightClick(wxListEvent& event);
   void OnListKeyDown(wxListEvent& event);
   void OnChar(wxKeyEvent& event);
   void OnDoubleClick(wxMouseEvent& event);
   void OnMouseMove(wxMouseEvent& event);
   void OnBeginDrag(wxListEvent& event);
   void OnPreviewTimer(wxTimerEvent& event);
   void OnMenu(wxCommandEvent& event);
   void OnSize(wxSizeEvent& event);
   void OnContextMenu(wxContextMenuEvent& event);

   // Wheel steps that come faster than the rows can be painted add up: the
   // scroll waits for the input queued before it and moves by their sum once.
   void OnWheel(wxMouseEvent& event);
   void ApplyWheel();
   // and so do Page Up and Page Down: one move to where the presses lead
   void ApplyPageKeys();

   void ShowStatus(const wxString& text) const;
   Profile *GetProfile() const;
   void SetHeaderImage(int kind, int image);
   /// Gives the columns that follow the defaults their fitted widths.
   void FitColumns();
   /// Takes which columns follow the defaults from the widths string.
   void SetFittedColumns(const wxArrayString& widths);
   /// A column dragged away from its fitted width keeps the new width.
   void ForgetDraggedFits();
   int HeaderWidth(int kind) const;
   /// The width of a cell holding the widest of the samples.
   int CellWidth(const std::vector<wxString>& samples) const;
   int DateWidth() const;
   void ClearHeaderCache() const;
   wxString GetFromText(const HeaderInfo *hi) const;

   HeaderInfoList *m_headers = nullptr;
   // set while the control calls into the listing, which may fetch from the
   // server and run the event loop meanwhile
   mutable bool m_inListingCall = false;
   mutable HeaderInfo *m_cachedHeader = nullptr;
   mutable long m_cachedHeaderIndex = -1;
   mutable unsigned long m_listingStamp = 0;
   mutable std::vector<long> m_positionsToFetch;
   mutable wxListItemAttr *m_itemAttr = nullptr;
   wxFolderView *m_view;
   // the listing is new: its first rows are still part of the open
   bool m_firstFetch = false;
   mutable UIdType m_focusedUId = UID_ILLEGAL;
   UIdType m_previewedUId = UID_ILLEGAL;
   long m_itemFocus = -1;
   long m_previewItem = -1;
   int m_selectionState = -1;
   int m_columnOrder[WXFLC_NUMENTRIES];
   wxString m_columnWidthsSet;
   // Columns whose entry is the built-in width follow it by fitting instead:
   // each fits its header and usual content, and the From and Subject
   // columns share what is left of the list's width. Per kind: whether it
   // follows (until the user drags it), and the width it was last given.
   bool m_fitted[WXFLC_NUMENTRIES] = { };
   int m_fittedWidth[WXFLC_NUMENTRIES] = { };
   int m_sortColumn = WXFLC_NONE;
   bool m_previewOnSelect = true;
   unsigned long m_previewDelayMs = 500;
   UIdType m_pendingPreviewUId = UID_ILLEGAL;
   wxTimer m_previewTimer;
   // in front of the window that scrolls: the wheel comes here first
   wxEvtHandler *m_wheelHandler = nullptr;
   int m_wheelRotation = 0;       // not scrolled yet
   int m_wheelDelta = 120, m_wheelLines = 3;
   bool m_wheelPending = false;
   std::vector<int> m_pageKeys;   // +1 down, -1 up, not moved yet
   bool m_selectionHandlingOn = true;
   long m_lastSelectedCount = 0;
   std::unique_ptr<wxMenu> m_popupMenu;
   std::unique_ptr<wxFolderMenu> m_folderMenu;
   bool m_inPopup = false;

   wxDECLARE_EVENT_TABLE();
};

#endif // GUI_WXFOLDERLISTCTRL_H
