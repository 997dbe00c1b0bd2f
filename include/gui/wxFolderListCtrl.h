// The message list of a folder view: a virtual list that asks the listing
// only for the rows it shows.
#ifndef GUI_WXFOLDERLISTCTRL_H
#define GUI_WXFOLDERLISTCTRL_H

#include "MailFolder.h"
#include "gui/wxFolderView.h"

#include <wx/listctrl.h>
#include <wx/timer.h>

class HeaderInfo;
class HeaderInfoList;
class Sequence;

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
/// Exactly six width strings (more when given more), completed from the defaults.
wxArrayString NormalizeColumnWidths(const wxString& widths);
/// Sort criterion of a column kind, 0 when it cannot sort.
int SortOrderFromCol(int kind);
/// The column of a sort criterion, WXFLC_NONE when it has none.
int ColFromSortOrder(int criterion);

class wxFolderListCtrl : public wxListView
{
public:
   wxFolderListCtrl(wxWindow *parent, wxFolderView *fv);
   ~wxFolderListCtrl() override;

   /// Takes a reference of its own; nullptr empties the list.
   void SetListing(HeaderInfoList *listing);
   HeaderInfoList *GetListing() const { return m_headers; }
   void InvalidateCache();

   /// The entry of a list position, nullptr when it is outside or not fetched
   /// yet (then it is queued for the next idle event).
   HeaderInfo *GetHeaderInfo(long item) const;
   UIdType GetUIdFromIndex(long item) const;
   long GetPosFromUId(UIdType uid) const;

   void CreateColumns();
   void ApplyColumnWidths();
   void ApplyOptions(const wxColour& fg, const wxColour& bg, const wxString& fontDesc,
                     int fontFamily, int fontSize, const int *columns);
   wxString GetWidthsString() const;
   void SaveColWidths();

   void SetSortOrder(Profile *profile, int sortOrder, int kind, bool reverse);
   void UpdateSortIndicator();
   void UpdateThreadIndicator();

   UIdArray GetSelections() const;
   long GetUniqueSelection() const;
   bool HasSelectionOrFocus() const;
   bool FocusAndSelect(long pos);
   bool SelectNextUnreadAfter(long start, int flag, bool set);
   bool SelectNextByStatus(int flag, bool set);

   void PreviewMessage(long item);
   void SetPreviewMsg(long item, UIdType uid);
   void InvalidatePreview();
   long GetPreviewPos() const { return m_itemPreviewed; }
   UIdType GetPreviewUId() const { return m_uidPreviewed; }
   void SetPreviewOnSelect(bool on) { m_previewOnSelect = on; }
   void SetPreviewDelay(unsigned long ms) { m_previewDelay = ms; }
   void SuppressOnSelect(bool suppress) { m_suppressOnSelect = suppress; }

   /// Fetches the queued positions; what the idle handler runs.
   void FetchQueued();
   void UpdateStatusBar();

   const int *GetColumnOrder() const { return m_columnOrder; }
   int GetSortColumn() const { return m_sortColumn; }

protected:
   wxString OnGetItemText(long item, long column) const override;
   wxListItemAttr *OnGetItemAttr(long item) const override;

private:
   void OnIdle(wxIdleEvent& event);
   void OnSelected(wxListEvent& event);
   void OnDeselected(wxListEvent& event);
   void OnActivated(wxListEvent& event);
   void OnColumnClick(wxListEvent& event);
   void OnColumnRightClick(wxListEvent& event);
   void OnChar(wxKeyEvent& event);
   void OnPreviewTimer(wxTimerEvent& event);
   void OnMenu(wxCommandEvent& event);

   void ShowStatus(const wxString& text) const;
   Profile *GetProfile() const;
   void SetHeaderImage(int kind, int image);
   void ShowPreviewFor(long item);

   wxFolderView *m_FolderView;
   HeaderInfoList *m_headers = nullptr;
   int m_columnOrder[WXFLC_NUMENTRIES];
   wxString m_columnWidthsSet;
   int m_sortColumn = WXFLC_NONE;

   // one-row cache: a row's six cell requests cost one lookup
   mutable long m_cachedItem = -1;
   mutable HeaderInfo *m_cachedInfo = nullptr;
   mutable unsigned long m_cachedLastMod = 0;
   mutable bool m_cacheValid = false;
   mutable Sequence *m_positionsToFetch;
   mutable bool m_inListingCall = false;
   mutable wxListItemAttr m_attr;

   long m_itemPreviewed = -1;
   UIdType m_uidPreviewed = UID_ILLEGAL;
   long m_itemPending = -1;
   bool m_previewOnSelect = true;
   unsigned long m_previewDelay = 500;
   bool m_suppressOnSelect = false;
   long m_lastSelectedCount = -1;
   wxTimer m_previewTimer;

   wxDECLARE_EVENT_TABLE();
};

#endif // GUI_WXFOLDERLISTCTRL_H
