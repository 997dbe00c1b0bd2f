/*
 * Shows a folder's messages as a virtual list: the rows store no text, and each cell is drawn from
 * the HeaderInfoList on demand. Headers not yet cached are queued while drawing and fetched in
 * idle time, which then redraws their rows and follows changes of selection and focus. Positions
 * shift when the listing changes, so the focused and previewed messages are remembered by UID.
 * m_inListingCall is raised around calls into the listing to keep handlers from entering it again.
 * Column order, widths, sorting and threading live in profiles; the header clicks write them there
 * and then send an options change event.
 */
#include "gui/wxFolderListCtrl.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "SortParams.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/FolderViewDialogs.h"
#include "gui/MessageView.h"
#include "gui/ZDialogs.h"
#include "mail/FolderStatusFormat.h"
#include "mail/Sequence.h"
#include "strutil.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>

#define TRACE_SELECTION "msgsel"

// One width per kind of column, in the order of gs_columnOptions and not of the screen: status 60,
// date 80, size 80, from 200, subject 300, number 40.
const char *const FOLDER_LISTCTRL_WIDTHS = "60:80:80:200:300:40";

namespace
{

// the column menu's commands
enum
{
   ID_SORT_CONFIGURE = 3000,
   ID_SORT_NONE,
   ID_THREAD_TOGGLE,
   ID_THREAD_CONFIGURE,
   ID_COLUMNS,
   // The five size commands must stay together and in this order: the column menu finds the one to
   // check by adding the stored format, 0 to 4, to ID_SIZE_AUTO.
   ID_SIZE_AUTO,
   ID_SIZE_AUTOBYTES,
   ID_SIZE_BYTES,
   ID_SIZE_KBYTES,
   ID_SIZE_MBYTES,
   ID_DATE_FORMAT,
   ID_NAMES_ONLY,
   ID_REPLACE_FROM,
   // The two sort ranges are packed tightly: with six kinds they are 3013 to 3017 and 3018 to
   // 3022. The number column, the last kind, has no place in them, as 3013 + 5 is already the
   // first reverse command. OnColumnRightClick() therefore offers no sorting for it.
   ID_SORT_BY_FIRST,                 // 3013 + kind
   ID_SORT_REV_FIRST = ID_SORT_BY_FIRST + WXFLC_NUMENTRIES - 1, // 3018 + kind
   ID_HEADER_LAST = ID_SORT_REV_FIRST + WXFLC_NUMENTRIES - 2
};

// header pictures
enum { IMG_SORT_UP, IMG_SORT_DOWN, IMG_THREAD };

// Indexed by kind, so the entries must follow the order of the WXFLC_ constants.
const ZOption *const gs_columnOptions[WXFLC_NUMENTRIES] =
{
   &ZOPT_ColumnStatus, &ZOPT_ColumnDate, &ZOPT_ColumnSize,
   &ZOPT_ColumnFrom, &ZOPT_ColumnSubject, &ZOPT_ColumnNum
};

// The result -1 means either the text "-1", which stands for a hidden column, or text that is no
// number; a caller that has to tell them apart must look at the text.
long ToWidth(const wxString& text)
{
   long width;
   return text.ToLong(&width) ? width : -1;
}

wxBitmap MakeHeaderBitmap(int which)
{
   const int size = 11;
   wxBitmap bmp(size, size);
   {
      // The inner block ends the life of the DC, which releases the bitmap before the mask is made
      // from it.
      wxMemoryDC dc(bmp);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if ( which == IMG_THREAD )
      {
         dc.SetPen(*wxBLACK_PEN);
         dc.DrawLine(2, 1, 2, 9);
         dc.DrawLine(2, 4, 8, 4);
         dc.DrawLine(2, 8, 8, 8);
      }
      else
      {
         wxPoint up[] = { { 5, 1 }, { 10, 9 }, { 0, 9 } };
         wxPoint down[] = { { 0, 1 }, { 10, 1 }, { 5, 9 } };
         dc.SetPen(wxPen(wxColour(0x6f, 0x6f, 0x6f)));
         dc.SetBrush(wxBrush(wxColour(0xe7, 0xe7, 0xe7)));
         dc.DrawPolygon(3, which == IMG_SORT_UP ? up : down);
      }
   }
   // White turns transparent, which is why the triangles are filled with light grey rather than
   // white.
   bmp.SetMask(new wxMask(bmp, *wxWHITE));
   return bmp;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// columns
// ----------------------------------------------------------------------------

int GetFieldAtColumn(const int *columns, int pos)
{
   // The array maps kind to position, with -1 for hidden, so finding the kind at a position takes
   // a search. With { 0, 1, -1, 2, 3, -1 }, position 2 gives kind 3, the From column, and position
   // 4 gives WXFLC_NONE.
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      if ( columns[kind] == pos )
         return kind;
   }
   return WXFLC_NONE;
}

wxString GetColumnName(int kind)
{
   switch ( kind )
   {
      case WXFLC_STATUS: return _("Status");
      case WXFLC_DATE: return _("Date");
      case WXFLC_SIZE: return _("Size");
      case WXFLC_FROM: return _("From");
      case WXFLC_SUBJECT: return _("Subject");
      case WXFLC_NUMBER: return _("#");
   }
   wxFAIL_MSG("invalid column");
   return wxString();
}

// Compares translated names, so it understands only what GetColumnName() returns in the current
// language. An unknown name gives WXFLC_NUMENTRIES, not WXFLC_NONE.
int GetColumnKindByName(const wxString& name)
{
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      if ( GetColumnName(kind) == name )
         return kind;
   }
   return WXFLC_NUMENTRIES;
}

void ReadColumnsInfo(const Profile *profile, int *columns)
{
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
      columns[kind] = int(GetNumericOptionValue(profile, *gs_columnOptions[kind]));
}

void WriteColumnsInfo(Profile *profile, const int *columns)
{
   wxCHECK_RET( profile, "WriteColumnsInfo(): no profile" );
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
      profile->writeEntry(GetOptionName(*gs_columnOptions[kind]), long(columns[kind]));
}

wxString GetUserColWidths()
{
   Profile *app = zApp ? zApp->GetProfile() : nullptr;
   if ( !app )
      return FOLDER_LISTCTRL_WIDTHS;
   return app->readEntry("UserColWidths", wxString(FOLDER_LISTCTRL_WIDTHS));
}

// Picks the widths in steps: a profile marked with "FolderDefWidths" uses the user's default
// widths, otherwise "FolderListCtrl" counts. An empty string or one equal to the built-in widths
// is taken as no choice at all and leads to the user's defaults too.
wxString GetColumnWidths(const Profile *profile)
{
   if ( profile && profile->readOwnEntry("FolderDefWidths", 0) != 0 )
      return GetUserColWidths();

   const Profile *from = profile ? profile : (zApp ? zApp->GetProfile() : nullptr);
   const wxString widths = from ? from->readEntry("FolderListCtrl",
                                                  wxString(FOLDER_LISTCTRL_WIDTHS))
                                : wxString(FOLDER_LISTCTRL_WIDTHS);
   if ( widths.empty() || widths == FOLDER_LISTCTRL_WIDTHS )
      return GetUserColWidths();
   return widths;
}

// Fills a short string up from the user's defaults, so callers can index the result by kind. With
// the built-in defaults, "50:70" becomes 50, 70, 80, 200, 300, 40. User defaults with too few
// entries are replaced as a whole by the built-in ones; surplus entries in the argument are kept.
wxArrayString NormalizeColumnWidths(const wxString& widths)
{
   wxArrayString result = strutil_splitArray(widths, ':');
   wxArrayString defaults = strutil_splitArray(GetUserColWidths(), ':');
   if ( defaults.size() < WXFLC_NUMENTRIES )
      defaults = strutil_splitArray(FOLDER_LISTCTRL_WIDTHS, ':');
   wxASSERT_MSG( defaults.size() == WXFLC_NUMENTRIES, "mismatch in max column number" );

   for ( size_t n = result.size(); n < defaults.size(); n++ )
      result.push_back(defaults[n]);
   return result;
}

// MSO_NONE for the number column tells callers that it can't be sorted by.
int SortOrderFromCol(int kind)
{
   switch ( kind )
   {
      case WXFLC_STATUS: return MSO_STATUS;
      case WXFLC_DATE: return MSO_DATE;
      case WXFLC_SIZE: return MSO_SIZE;
      case WXFLC_FROM: return MSO_AUTHOR;
      case WXFLC_SUBJECT: return MSO_SUBJECT;
      case WXFLC_NUMBER: return MSO_NONE;
   }
   wxFAIL_MSG("invalid column");
   return MSO_NONE;
}

// Expects the criterion without its direction. MSO_SCORE has no column and would end in the
// assertion, so UpdateSortIndicator() sorts it out beforehand. MSO_NONE gives no column, although
// SortOrderFromCol() returns it for the number column.
int ColFromSortOrder(int criterion)
{
   switch ( criterion )
   {
      case MSO_NONE: return WXFLC_NONE;
      case MSO_STATUS: return WXFLC_STATUS;
      case MSO_DATE: return WXFLC_DATE;
      case MSO_SIZE: return WXFLC_SIZE;
      case MSO_AUTHOR: return WXFLC_FROM;
      case MSO_SUBJECT: return WXFLC_SUBJECT;
   }
   wxFAIL_MSG("invalid column");
   return WXFLC_NONE;
}

// ----------------------------------------------------------------------------
// construction
// ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxFolderListCtrl, wxListView)
   EVT_IDLE(wxFolderListCtrl::OnIdle)
   EVT_LIST_ITEM_SELECTED(wxID_ANY, wxFolderListCtrl::OnSelected)
   EVT_LIST_ITEM_ACTIVATED(wxID_ANY, wxFolderListCtrl::OnActivated)
   EVT_LIST_COL_CLICK(wxID_ANY, wxFolderListCtrl::OnColumnClick)
   EVT_LIST_COL_RIGHT_CLICK(wxID_ANY, wxFolderListCtrl::OnColumnRightClick)
   EVT_LIST_KEY_DOWN(wxID_ANY, wxFolderListCtrl::OnListKeyDown)
   EVT_CHAR(wxFolderListCtrl::OnChar)
   EVT_LEFT_DCLICK(wxFolderListCtrl::OnDoubleClick)
   EVT_MOTION(wxFolderListCtrl::OnMouseMove)
   EVT_MENU_RANGE(ID_SORT_CONFIGURE, ID_HEADER_LAST, wxFolderListCtrl::OnMenu)
wxEND_EVENT_TABLE()

wxFolderListCtrl::wxFolderListCtrl(wxWindow *parent, wxFolderView *fv)
   : wxListView(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
                wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE, wxDefaultValidator,
                "listCtrl"),
     m_view(fv), m_previewTimer(this)
{
   // All zeros is no possible order, since two columns can't share a position. The first
   // ApplyOptions() with a real order thus sees a difference and creates the columns.
   std::fill(m_columnOrder, m_columnOrder + WXFLC_NUMENTRIES, 0);

   // The pictures must be added in the order of the IMG_ constants, which serve as their indices.
   // AssignImageList() makes the control the owner of the list, so it isn't deleted here.
   wxImageList *images = new wxImageList(11, 11, true, 3);
   images->Add(MakeHeaderBitmap(IMG_SORT_UP));
   images->Add(MakeHeaderBitmap(IMG_SORT_DOWN));
   images->Add(MakeHeaderBitmap(IMG_THREAD));
   AssignImageList(images, wxIMAGE_LIST_SMALL);

   Bind(wxEVT_TIMER, &wxFolderListCtrl::OnPreviewTimer, this, m_previewTimer.GetId());
}

wxFolderListCtrl::~wxFolderListCtrl()
{
   m_previewTimer.Stop();
   ReleaseListing();
   delete m_itemAttr;
}

// ----------------------------------------------------------------------------
// the listing
// ----------------------------------------------------------------------------

void wxFolderListCtrl::ClearHeaderCache() const
{
   // The cached pointer and the queued positions mean something only for the listing state they
   // came from, so they are dropped together.
   m_cachedHeader = nullptr;
   m_cachedHeaderIndex = -1;
   m_positionsToFetch.clear();
}

// Takes over the caller's reference: there is no IncRef() here, and ReleaseListing() gives it back
// later. Forgetting the focus lets the next idle pass announce the focused message of the new
// listing afresh.
void wxFolderListCtrl::SetListing(HeaderInfoList *listing)
{
   wxCHECK_RET( listing, "NULL listing in wxFolderListCtrl" );

   m_listingStamp = listing->GetLastMod();
   ReleaseListing();
   m_headers = listing;
   m_focusedUId = UID_ILLEGAL;
   m_itemFocus = -1;
   SetItemCount(long(m_headers->Count()));
}

// Takes over the caller's reference in both cases. A different listing goes to SetListing() and
// gets an initial message selected; the same one is only brought up to date, with focus and
// preview found again by UID.
void wxFolderListCtrl::UpdateListing(HeaderInfoList *listing)
{
   wxCHECK_RET( listing, "wxFolderListCtrl::UpdateListing: NULL listing" );

   if ( listing != m_headers )
   {
      SetListing(listing);
      m_view->SelectInitialMessage();
      return;
   }

   // The control already holds a reference to this listing, so the one passed in is surplus.
   listing->DecRef();

   SetItemCount(long(m_headers->Count()));
   ClearHeaderCache();
   Refresh();

   // The selection changes below only restore a state and must not start a preview.
   SuppressOnSelect noSelect(this);
   // A message that was at row 5 is at row 7 once two others were put before it; the control
   // itself would have kept the focus on row 5.
   if ( m_focusedUId != UID_ILLEGAL )
   {
      const long pos = GetPosFromUId(m_focusedUId);
      if ( pos != -1 )
      {
         Focus(pos);
         m_itemFocus = pos;
      }
   }

   // The control remembers selected rows, which may hold other messages by now, so all are
   // cleared. Only a single selection is restored, as the previewed message; a selection of
   // several is given up.
   for ( long item = GetFirstSelected(); item != -1; item = GetNextSelected(item) )
      Select(item, false);

   if ( m_selectionState == 1 && m_previewedUId != UID_ILLEGAL )
   {
      const long pos = GetPosFromUId(m_previewedUId);
      if ( pos != -1 )
      {
         Select(pos);
         m_previewItem = pos;
      }
   }
}

void wxFolderListCtrl::ReleaseListing()
{
   if ( m_headers )
   {
      m_headers->DecRef();
      m_headers = nullptr;
   }
   ClearHeaderCache();
}

long wxFolderListCtrl::GetHeadersCount() const
{
   return m_headers ? long(m_headers->Count()) : 0;
}

// Never fetches while drawing: a header that isn't cached is queued for OnIdleWork() and null is
// returned, which OnGetItemText() shows as "...". A null result therefore means not available yet,
// no such row or an emptied listing.
HeaderInfo *wxFolderListCtrl::GetHeaderInfo(long item) const
{
   wxCHECK_MSG( m_headers, nullptr, "no listing hence no header info" );

   // The listing can change without UpdateListing() having been called; the stamp reveals it, and
   // the cached header must go before it is used below.
   if ( m_headers->HasChanged(m_listingStamp) )
   {
      m_listingStamp = m_headers->GetLastMod();
      ClearHeaderCache();
      if ( !m_headers->Count() )
         return nullptr;
   }

   // Drawing one row asks for the same header once per column and again for its colour, so
   // remembering the last one spares the lookups. After ClearHeaderCache() both values are empty,
   // and item -1 yields null here.
   if ( item == m_cachedHeaderIndex )
      return m_cachedHeader;

   if ( item < 0 || item >= long(m_headers->Count()) )
      return nullptr;

   if ( m_inListingCall || !m_headers->IsInCache(MsgnoType(item)) )
   {
      // A row may be drawn several times before idle time comes, but it is queued only once.
      if ( std::find(m_positionsToFetch.begin(), m_positionsToFetch.end(), item) ==
           m_positionsToFetch.end() )
         m_positionsToFetch.push_back(item);
      return nullptr;
   }

   // While this flag is up, GetHeaderInfo() queues rows other than the cached one, and
   // OnIdleWork() and OnSelected() return at once, so an event arriving in the middle can't enter
   // the listing again.
   m_inListingCall = true;
   HeaderInfo *hi = m_headers->GetItemByIndex(m_headers->GetIdxFromPos(MsgnoType(item)));
   m_inListingCall = false;

   // Catches up on a focus change made before the header was there: UpdateFocus() left the UID
   // unset then, and the view hears of the focused message only now.
   if ( item == m_itemFocus && m_focusedUId == UID_ILLEGAL && hi && hi->IsValid() )
   {
      m_focusedUId = hi->GetUId();
      wxLogTrace(TRACE_SELECTION, "Updated focused UID, now %08lx (index = %ld)",
                 (unsigned long)m_focusedUId, item);
      m_view->OnFocusChange(item, m_focusedUId);
   }

   m_cachedHeader = hi;
   m_cachedHeaderIndex = item;
   return hi;
}

// Goes straight to the listing without asking IsInCache() and without queuing anything. Code that
// must not trigger a fetch, such as UpdateFocus(), checks the cache first. A header that isn't
// valid gives UID_ILLEGAL.
UIdType wxFolderListCtrl::GetUIdFromIndex(long item) const
{
   wxCHECK_MSG( m_headers && item >= 0 && item < long(m_headers->Count()), UID_ILLEGAL,
                "invalid listctrl index" );

   m_inListingCall = true;
   const HeaderInfo *hi =
      m_headers->GetItemByIndex(m_headers->GetIdxFromPos(MsgnoType(item)));
   m_inListingCall = false;
   return hi && hi->IsValid() ? hi->GetUId() : UID_ILLEGAL;
}

// Goes from UID to index and from index to position, since sorting makes the two differ. A result
// outside the listing at either step means the message isn't shown, and -1 is returned.
long wxFolderListCtrl::GetPosFromUId(UIdType uid) const
{
   if ( !m_headers || uid == UID_ILLEGAL )
      return -1;

   m_inListingCall = true;
   const MsgnoType idx = m_headers->GetIdxFromUId(uid);
   const MsgnoType pos = idx < m_headers->Count() ? m_headers->GetPosFromIdx(idx)
                                                  : MsgnoType(-1);
   m_inListingCall = false;
   return pos < m_headers->Count() ? long(pos) : -1;
}

// The position is stored even when the result is UID_ILLEGAL, so a caller can tell a missing
// focus, -1, from a row without a usable UID.
UIdType wxFolderListCtrl::GetFocusedUId(long *pos) const
{
   const long item = GetFocusedItem();
   if ( pos )
      *pos = item;
   if ( item == -1 || !m_headers || item >= long(m_headers->Count()) )
      return UID_ILLEGAL;
   return GetUIdFromIndex(item);
}

// ----------------------------------------------------------------------------
// cells
// ----------------------------------------------------------------------------

wxString wxFolderListCtrl::GetFromText(const HeaderInfo *hi) const
{
   const FolderViewSettings& settings = m_view->GetSettings();

   wxString text;
   const HeaderInfo::GetFromOrToResult kind =
      HeaderInfo::GetFromOrTo(hi, settings.replaceFromWithTo, settings.returnAddresses,
                              &text);

   // Reduces the addresses to their names and drops those without one: of two senders where only
   // the first is named Ann, "Ann" remains. If none has a name, the full text stays, so the cell
   // doesn't turn empty.
   if ( settings.senderOnlyNames && !text.empty() )
   {
      AddressList *list = AddressList::Create(text);
      if ( list )
      {
         wxString names;
         for ( const Address *a = list->GetFirst(); a; a = list->GetNext(a) )
         {
            const wxString name = a->GetName();
            if ( name.empty() )
               continue;
            if ( !names.empty() )
               names += ", ";
            names += name;
         }
         list->DecRef();
         if ( !names.empty() )
            text = names;
      }
   }

   // The prefix is added last, because the address parser above would otherwise take it for a part
   // of the text.
   if ( kind == HeaderInfo::To )
      text.Prepend(_("To: "));
   else if ( kind == HeaderInfo::Newsgroup )
      text.Prepend(_("Posted to: "));
   return text;
}

wxString wxFolderListCtrl::OnGetItemText(long item, long column) const
{
   if ( !m_headers || item >= long(m_headers->Count()) )
      return wxString();

   const HeaderInfo *hi = GetHeaderInfo(item);
   if ( !hi )
      return _("...");

   const int kind = GetFieldAtColumn(m_columnOrder, int(column));
   // The header was fetched but can't be used. This is a lasting state, unlike the "..." of a
   // header still to come.
   if ( !hi->IsValid() )
      return kind == WXFLC_FROM || kind == WXFLC_SUBJECT ? wxString() : wxString("???");

   const FolderViewSettings& settings = m_view->GetSettings();
   switch ( kind )
   {
      case WXFLC_STATUS:
         return ConvertMessageStatusToString(hi->GetStatus());

      case WXFLC_DATE:
         return strutil_ftime(time_t(hi->GetDate()), settings.dateFormat, settings.dateGMT);

      case WXFLC_SIZE:
         return SizeToString(hi->GetSize(), hi->GetLines(), int(settings.sizeFormat), 0);

      case WXFLC_FROM:
         return GetFromText(hi);

      case WXFLC_SUBJECT:
      {
         m_inListingCall = true;
         const MsgnoType indent = m_headers->GetIndentation(MsgnoType(item));
         m_inListingCall = false;
         // Three blanks per thread level: a reply to a reply, at level 2, is moved in by six.
         return wxString(' ', 3 * size_t(indent)) + hi->GetSubject();
      }

      case WXFLC_NUMBER:
         return wxString::Format("%4ld", item + 1);
   }

   wxFAIL_MSG("unknown column");
   return wxString();
}

// One attribute object is shared by all rows and recoloured at each call, so its contents hold
// only until the next row is asked for. The control owns it, and the destructor deletes it.
wxListItemAttr *wxFolderListCtrl::OnGetItemAttr(long item) const
{
   if ( !m_headers || item >= long(m_headers->Count()) )
      return nullptr;

   const HeaderInfo *hi = GetHeaderInfo(item);
   if ( !hi || !hi->IsValid() )
      return nullptr;

   if ( !m_itemAttr )
      m_itemAttr = new wxListItemAttr;

   const FolderViewSettings& settings = m_view->GetSettings();
   const int status = hi->GetStatus();
   wxColour colour;
   // The first match wins, so a flagged message keeps its colour even when deleted. Recent but
   // unseen counts as new, recent and seen as recent, and unseen alone as unread. An old message
   // already seen leaves the colour unset and is drawn in the list's own.
   if ( status & MailFolder::MSG_STAT_FLAGGED )
      colour = settings.FlaggedMsgCol;
   else if ( status & MailFolder::MSG_STAT_DELETED )
      colour = settings.DeletedMsgCol;
   else if ( (status & MailFolder::MSG_STAT_RECENT) && !(status & MailFolder::MSG_STAT_SEEN) )
      colour = settings.NewMsgCol;
   else if ( status & MailFolder::MSG_STAT_RECENT )
      colour = settings.RecentMsgCol;
   else if ( !(status & MailFolder::MSG_STAT_SEEN) )
      colour = settings.UnreadMsgCol;

   m_itemAttr->SetTextColour(colour);
   return m_itemAttr;
}

// ----------------------------------------------------------------------------
// idle time
// ----------------------------------------------------------------------------

void wxFolderListCtrl::OnIdle(wxIdleEvent& event)
{
   event.Skip();
   OnIdleWork();
}

// Fetches the queued headers in one go, then compares selection and focus with what was last seen.
// Changes that arrive without an event of their own are noticed here too.
void wxFolderListCtrl::OnIdleWork()
{
   // Idle events may come while the listing is waiting for data; entering it a second time must be
   // avoided.
   if ( m_inListingCall )
      return;

   if ( (!zApp || zApp->AllowBgProcessing()) && !m_positionsToFetch.empty() )
   {
      wxCHECK_RET( m_headers, "can't get headers without listing" );

      // The view hands out a reference, which is needed only for the question whether the folder
      // is open. If it isn't, the queue is kept for a later pass.
      MailFolder *mf = m_view->GetMailFolder();
      const bool opened = mf && mf->IsOpened();
      if ( mf )
         mf->DecRef();

      if ( opened )
      {
         Sequence seq;
         long lo = -1, hi = -1;
         const long count = long(m_headers->Count());
         std::vector<long> positions;
         // Swapping empties the queue before the fetch, so rows queued while it runs are kept for
         // the next pass and the loop's own list isn't touched.
         positions.swap(m_positionsToFetch);
         std::sort(positions.begin(), positions.end());
         for ( long pos : positions )
         {
            // Skips rows queued before the listing became shorter.
            if ( pos >= count )
               continue;
            seq.Add(UIdType(pos));
            if ( lo == -1 )
               lo = pos;
            hi = pos;
         }

         if ( seq.GetCount() )
         {
            m_inListingCall = true;
            m_headers->CachePositions(seq);
            m_inListingCall = false;
         }

         // The focused row may be among those just fetched; if UpdateFocus() found no UID for it
         // earlier, the view is told now.
         const long focus = GetFocusedItem();
         if ( m_focusedUId == UID_ILLEGAL && focus != -1 && focus < count &&
              m_headers->IsInCache(MsgnoType(focus)) )
         {
            m_focusedUId = GetUIdFromIndex(focus);
            wxLogTrace(TRACE_SELECTION,
                       "Updated focused UID from OnIdle(), now %08lx (index = %ld)",
                       (unsigned long)m_focusedUId, focus);
            m_view->OnFocusChange(focus, m_focusedUId);
         }

         // Redraws one range from the lowest to the highest row: for positions 9, 3 and 4, sorted
         // above, that is 3 to 9. Rows between them are redrawn as well.
         if ( lo != -1 )
            RefreshItems(lo, hi);
      }
   }

   UpdateStatusBar();
   UpdateSelectionState();
   UpdateFocus();
}

void wxFolderListCtrl::UpdateStatusBar()
{
   const long count = long(GetSelectedItemCount());
   // Runs in each idle pass, so the text is set only when the count changes, and messages others
   // put into the status bar aren't overwritten all the time.
   if ( count == m_lastSelectedCount )
      return;
   m_lastSelectedCount = count;

   wxFrame *frame = ::GetFrame(this);
   wxCHECK_RET( frame, "wxFolderListCtrl: no parent frame?" );

   wxString text;
   if ( count )
      text.Printf(_("%lu messages selected"), (unsigned long)count);

   // The main frame's bar is shared, and the application says which field to use there; other
   // frames use their first one. A field number outside the bar is ignored.
   int field = 0;
   if ( zApp && frame == zApp->GetTopLevelFrame() )
      field = zApp->GetStatusField(1);

   wxStatusBar *bar = frame->GetStatusBar();
   if ( bar && field >= 0 && field < bar->GetFieldsCount() )
      bar->SetStatusText(text, field);
}

// Sets m_selectionState to -1 for nothing selected, 1 for exactly one row and 0 for several.
// Preview and UpdateListing() act only on 1.
void wxFolderListCtrl::UpdateSelectionState()
{
   const int count = GetSelectedItemCount();
   m_selectionState = count == 0 ? -1 : count == 1 ? 1 : 0;
}

void wxFolderListCtrl::UpdateFocus()
{
   const long focus = GetFocusedItem();
   if ( focus == m_itemFocus )
      return;

   m_itemFocus = focus;
   if ( focus == -1 )
   {
      m_focusedUId = UID_ILLEGAL;
      m_view->OnFocusChange(-1, UID_ILLEGAL);
      return;
   }

   // Looks up the UID only if the header is cached, so moving through the list never waits for a
   // fetch. Otherwise the UID stays unset, and GetHeaderInfo() or OnIdleWork() tells the view once
   // the header is there.
   m_focusedUId = UID_ILLEGAL;
   if ( m_headers && focus < long(m_headers->Count()) &&
        m_headers->IsInCache(MsgnoType(focus)) )
      m_focusedUId = GetUIdFromIndex(focus);

   wxLogTrace(TRACE_SELECTION, "UpdateFocus(): index = %ld, UID = %08lx", focus,
              (unsigned long)m_focusedUId);
   if ( m_focusedUId != UID_ILLEGAL )
      m_view->OnFocusChange(focus, m_focusedUId);
}

// ----------------------------------------------------------------------------
// selection and preview
// ----------------------------------------------------------------------------

void wxFolderListCtrl::OnSelected(wxListEvent& event)
{
   // Selections made by the code itself, under SuppressOnSelect, must not start a preview, nor may
   // any selection that arrives during a listing call.
   if ( !m_selectionHandlingOn || m_inListingCall || (zApp && !zApp->AllowBgProcessing()) )
      return;

   long item = GetFocusedItem();
   if ( item == -1 )
      item = event.GetIndex();
   wxCHECK_RET( item != -1, "must have a valid item" );
   m_itemFocus = item;

   if ( !m_headers || item >= long(m_headers->Count()) )
      return;

   UIdType uid = GetUIdFromIndex(item);
   // Here the user has chosen the message, so its header is fetched at once instead of in idle
   // time. If that fails, nothing is previewed.
   if ( uid == UID_ILLEGAL )
   {
      m_inListingCall = true;
      const bool ok = m_headers->ReallyGet(MsgnoType(item));
      m_inListingCall = false;
      if ( !ok )
         return;
      uid = GetUIdFromIndex(item);
   }
   m_focusedUId = uid;

   UpdateSelectionState();
   if ( m_selectionState == 1 && m_previewOnSelect )
   {
      if ( !m_previewDelayMs )
      {
         PreviewMessage(item, uid);
      }
      else
      {
         m_pendingPreviewUId = uid;
         // Starting again cancels the earlier wait: running through ten rows with the arrow key
         // previews only the one where the user stops.
         m_previewTimer.StartOnce(int(m_previewDelayMs));
      }
   }
}

// The selection may have moved or the listing changed during the delay. The preview is shown only
// if a single row is still selected and holds the message remembered by UID; the row number alone
// wouldn't prove that.
void wxFolderListCtrl::OnPreviewTimer(wxTimerEvent&)
{
   const long item = GetUniqueSelection();
   if ( item != -1 && m_pendingPreviewUId != UID_ILLEGAL &&
        GetUIdFromIndex(item) == m_pendingPreviewUId )
      PreviewMessage(item, m_pendingPreviewUId);
   m_pendingPreviewUId = UID_ILLEGAL;
}

// Records the message as previewed and focused and moves the selection to it, but doesn't show it.
// False means there is nothing to do, because the message is the previewed one already.
bool wxFolderListCtrl::SetPreviewMsg(long item, UIdType uid)
{
   // Comes before the parameter check, so an illegal UID returns quietly as long as nothing is
   // previewed.
   if ( uid == m_previewedUId )
      return false;
   wxCHECK_MSG( item != -1 && uid != UID_ILLEGAL, false, "invalid params in SetPreviewMsg" );

   // Setting the focus values together with the preview keeps UpdateFocus() from reporting this
   // row as a new focus in the next idle pass.
   m_previewItem = m_itemFocus = item;
   m_previewedUId = m_focusedUId = uid;
   wxLogTrace(TRACE_SELECTION, "SetPreviewMsg(): index = %ld, UID = %08lx", item,
              (unsigned long)uid);

   SuppressOnSelect noSelect(this);
   // FocusAndSelect() selects only when exactly one row was selected before. With none or several,
   // the row is selected here and the others keep their state.
   if ( !FocusAndSelect(item) )
      Select(item);
   return true;
}

bool wxFolderListCtrl::PreviewMessage(long item, UIdType uid)
{
   if ( !SetPreviewMsg(item, uid) )
      return false;
   m_view->ShowMessage(uid);
   return true;
}

// Forgetting the UID lets the same message be shown again, as SetPreviewMsg() refuses the one it
// remembers.
void wxFolderListCtrl::InvalidatePreview()
{
   m_previewItem = -1;
   m_previewedUId = UID_ILLEGAL;
   wxLogTrace(TRACE_SELECTION, "Invalidated preview");
}

// The first activation shows the message. Repeating it on the previewed row scrolls down line by
// line, and when LineDown() reports false, or there is no preview, goes on to the next unread
// message.
void wxFolderListCtrl::OnActivated(wxListEvent& event)
{
   const long item = event.GetIndex();
   if ( item == -1 || !m_headers )
      return;

   if ( !IsPreviewed(item) )
   {
      PreviewMessage(item, GetUIdFromIndex(item));
      return;
   }

   MessageView *preview = m_view->GetMessagePreview();
   if ( !preview || !preview->LineDown() )
      m_view->SelectNextUnread(true);
}

void wxFolderListCtrl::OnDoubleClick(wxMouseEvent& event)
{
   const long item = GetFocusedItem();
   if ( !m_view->HasFolder() || item == -1 || !m_headers )
   {
      event.Skip();
      return;
   }

   // a frame of its own for the message comes with the message viewer
   PreviewMessage(item, GetUIdFromIndex(item));
}

void wxFolderListCtrl::OnListKeyDown(wxListEvent& event)
{
   switch ( event.GetKeyCode() )
   {
      case WXK_SPACE: case WXK_END: case WXK_HOME: case WXK_UP: case WXK_DOWN:
      case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_NUMPAD_HOME: case WXK_NUMPAD_UP:
      case WXK_NUMPAD_DOWN: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
      case WXK_NUMPAD_END:
         UpdateSelectionState();
         break;
   }
   event.Skip();
}

void wxFolderListCtrl::OnChar(wxKeyEvent& event)
{
   // the one-letter commands come with the folder view's key handling
   event.Skip();
}

// Moves the keyboard focus to the list under the mouse, but only inside the active window, so
// passing over an inactive one doesn't pull the focus there.
void wxFolderListCtrl::OnMouseMove(wxMouseEvent& event)
{
   const FolderViewSettings& settings = m_view->GetSettings();
   if ( settings.focusOnMouse && GetItemCount() && FindFocus() != this )
   {
      wxTopLevelWindow *top = dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(this));
      if ( top && top->IsActive() )
         SetFocus();
   }
   event.Skip();
}

// ----------------------------------------------------------------------------
// selection queries
// ----------------------------------------------------------------------------

UIdArray wxFolderListCtrl::GetSelections() const
{
   // With nothing selected the focused message stands in, so commands work on the current row.
   // Messages without a usable UID are left out, and the result can be shorter than the selection.
   UIdArray uids;
   if ( !m_headers )
      return uids;

   Sequence seq;
   std::vector<long> items;
   for ( long item = GetFirstSelected(); item != -1; item = GetNextSelected(item) )
   {
      seq.Add(UIdType(item));
      items.push_back(item);
   }

   if ( items.empty() )
   {
      const long focus = GetFocusedItem();
      if ( focus != -1 && focus < long(m_headers->Count()) )
      {
         const UIdType uid = GetUIdFromIndex(focus);
         if ( uid != UID_ILLEGAL )
            uids.push_back(uid);
      }
      return uids;
   }

   // Caching all positions in one request avoids a separate fetch for each message in the loop
   // below; a single one gains nothing from it.
   if ( items.size() > 1 )
   {
      m_inListingCall = true;
      m_headers->CachePositions(seq);
      m_inListingCall = false;
   }

   uids.reserve(items.size());
   for ( long item : items )
   {
      const UIdType uid = GetUIdFromIndex(item);
      if ( uid != UID_ILLEGAL )
         uids.push_back(uid);
   }
   return uids;
}

// Returns -1 both for no selection and for more than one row.
long wxFolderListCtrl::GetUniqueSelection() const
{
   const long first = GetFirstSelected();
   if ( first == -1 || GetNextSelected(first) != -1 )
      return -1;
   return first;
}

bool wxFolderListCtrl::HasSelectionOrFocus() const
{
   return GetFirstSelected() != -1 || GetFocusedItem() != -1;
}

// The focus moves in any case, but the selection follows only if it was a single row. With row 4
// selected, position 7 deselects 4 and selects 7; with several rows selected, they stay as they
// are and false is returned.
bool wxFolderListCtrl::FocusAndSelect(long pos)
{
   Focus(pos);
   const long sel = GetUniqueSelection();
   if ( sel == -1 )
      return false;

   SuppressOnSelect noSelect(this);
   if ( sel != pos )
      Select(sel, false);
   Select(pos);
   return true;
}

// Searches from the given position and wraps around at the end. It moves only the focus; selecting
// and showing the message is left to the caller. A position outside the listing means no match.
bool wxFolderListCtrl::SelectNextUnreadAfter(long start, int flag, bool set)
{
   wxCHECK_MSG( m_headers, false, "no headers in SelectNextUnreadAfter" );

   m_inListingCall = true;
   const MsgnoType pos =
      m_headers->FindHeaderByFlagWrap(MailFolder::MessageStatus(flag), set, start);
   m_inListingCall = false;
   if ( pos >= m_headers->Count() )
      return false;

   Focus(long(pos));
   return true;
}

bool wxFolderListCtrl::SelectNextByStatus(int flag, bool set)
{
   if ( !m_headers || !m_headers->Count() )
      return false;

   const long focus = GetFocusedItem();
   if ( SelectNextUnreadAfter(focus, flag, set) )
   {
      const long item = GetFocusedItem();
      PreviewMessage(item, GetUIdFromIndex(item));
      return true;
   }

   // Decides only the wording: if the focused message itself matches, the text says that there are
   // no more. A header not yet cached counts as no match.
   bool focusMatches = false;
   if ( focus != -1 )
   {
      const HeaderInfo *hi = GetHeaderInfo(focus);
      if ( hi && hi->IsValid() )
         focusMatches = ((hi->GetStatus() & flag) != 0) == set;
   }
   ShowStatus(focusMatches ? _("No more unread or flagged messages in this folder.")
                           : _("No unread or flagged messages in this folder."));
   return false;
}

// ----------------------------------------------------------------------------
// columns and widths
// ----------------------------------------------------------------------------

Profile *wxFolderListCtrl::GetProfile() const
{
   // The callers here release the result with DecRef() on each way out, and it can be null.
   return m_view->GetFolderProfile();
}

// Rebuilds all columns in screen order. The widths are stored by kind, so each position is
// translated first. Shown columns must have positions without gaps, as the loop ends at the first
// free one.
void wxFolderListCtrl::CreateColumns()
{
   DeleteAllItems();
   DeleteAllColumns();

   Profile *profile = GetProfile();
   // Remembered so that ApplyColumnWidths() can tell later whether the stored widths have changed.
   m_columnWidthsSet = GetColumnWidths(profile);
   if ( profile )
      profile->DecRef();
   const wxArrayString widths = NormalizeColumnWidths(m_columnWidthsSet);

   for ( int pos = 0; pos < WXFLC_NUMENTRIES; pos++ )
   {
      const int kind = GetFieldAtColumn(m_columnOrder, pos);
      if ( kind == WXFLC_NONE )
         break;
      InsertColumn(pos, GetColumnName(kind), wxLIST_FORMAT_LEFT, int(ToWidth(widths[kind])));
   }

   // DeleteAllItems() set the row count of the virtual list to zero, so it has to be given again.
   SetItemCount(GetHeadersCount());
}

void wxFolderListCtrl::ApplyColumnWidths()
{
   Profile *profile = GetProfile();
   const wxString widthsStr = GetColumnWidths(profile);
   if ( profile )
      profile->DecRef();
   // Acts only when the stored string differs from the one last applied. Otherwise each options
   // update would undo widths the user has just dragged but not saved yet.
   if ( widthsStr == m_columnWidthsSet )
      return;

   m_columnWidthsSet = widthsStr;
   // a short stored string is completed rather than read past its end
   const wxArrayString widths = NormalizeColumnWidths(widthsStr);
   for ( int pos = 0; pos < WXFLC_NUMENTRIES && pos < GetColumnCount(); pos++ )
   {
      const int kind = GetFieldAtColumn(m_columnOrder, pos);
      if ( kind == WXFLC_NONE )
         break;
      SetColumnWidth(pos, int(ToWidth(widths[kind])));
   }
}

void wxFolderListCtrl::ApplyOptions(const wxColour& fg, const wxColour& bg,
                                    const wxString& fontDesc, int fontFamily,
                                    int fontSize, const int *columns)
{
   SetForegroundColour(fg);
   SetBackgroundColour(bg);

   // A font description goes first, then family and size, where a missing size is taken from the
   // normal font. If neither gives a usable font, the current one stays.
   wxFont font;
   if ( !fontDesc.empty() )
      font.SetNativeFontInfoUserDesc(fontDesc);
   else if ( fontSize > 0 || fontFamily != wxFONTFAMILY_DEFAULT )
      font = wxFont(fontSize > 0 ? fontSize : wxNORMAL_FONT->GetPointSize(),
                    wxFontFamily(fontFamily), wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
   if ( font.IsOk() )
      SetFont(font);

   if ( !std::equal(columns, columns + WXFLC_NUMENTRIES, m_columnOrder) )
   {
      std::copy(columns, columns + WXFLC_NUMENTRIES, m_columnOrder);
      // The new columns carry no pictures, so the remembered sort column is forgotten and
      // UpdateSortIndicator() starts from nothing.
      m_sortColumn = WXFLC_NONE;
      CreateColumns();
   }
   else
   {
      ApplyColumnWidths();
   }

   UpdateSortIndicator();
   UpdateThreadIndicator();
}

// Writes the widths by kind, not by position, with "-1" for hidden columns. With only status, from
// and subject shown at their built-in widths, the result is "60:-1:-1:200:300:-1", wherever they
// are on the screen.
wxString wxFolderListCtrl::GetWidthsString() const
{
   wxString result;
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      if ( kind )
         result += ':';
      const int pos = m_columnOrder[kind];
      if ( pos == -1 || pos >= GetColumnCount() )
         result += "-1";
      else
         result << GetColumnWidth(pos);
   }
   return result;
}

void wxFolderListCtrl::SaveColWidths()
{
   if ( !GetColumnCount() )
      return;

   // This profile is only borrowed from the view, unlike that of GetProfile(). Taking a reference
   // lets each way out below release it alike.
   Profile *profile = m_view->GetViewProfile();
   if ( profile )
      profile->IncRef();
   const wxString current = GetWidthsString();
   const wxString old = GetColumnWidths(profile);

   // back at the defaults (whatever the hidden columns say): the folder follows
   // them again instead of keeping the custom widths it had
   const wxArrayString widthsNow = strutil_splitArray(current, ':');
   // Compares the shown columns only: a hidden one has "-1" in the current string and would never
   // equal a default width.
   auto isAt = [&](const wxArrayString& widths)
   {
      for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
      {
         if ( m_columnOrder[kind] != -1 &&
              (size_t(kind) >= widthsNow.size() || widthsNow[kind] != widths[kind]) )
            return false;
      }
      return true;
   };
   if ( isAt(strutil_splitArray(FOLDER_LISTCTRL_WIDTHS, ':')) ||
        isAt(NormalizeColumnWidths(GetUserColWidths())) )
   {
      // Without a stored entry the folder has no custom widths to give up, and nothing is written.
      if ( profile && profile->HasEntry("FolderListCtrl") )
      {
         profile->DeleteEntry("FolderListCtrl");
         profile->writeEntry("FolderDefWidths", 1L);
      }
      if ( profile )
         profile->DecRef();
      return;
   }

   if ( current == old )
   {
      if ( profile )
         profile->DecRef();
      return;
   }

   const wxArrayString widthsOld = NormalizeColumnWidths(old),
                       widthsNew = strutil_splitArray(current, ':');
   if ( widthsOld.size() != WXFLC_NUMENTRIES || widthsNew.size() != WXFLC_NUMENTRIES )
   {
      wxFAIL_MSG("invalid widths array element count");
      if ( profile )
         profile->DecRef();
      return;
   }

   bool changed = false;
   // The first string may hold a real width for a column that is hidden now and "-1" in the
   // second, which is no change by the user, so hidden columns don't count.
   for ( int kind = 0; kind < WXFLC_NUMENTRIES && !changed; kind++ )
   {
      if ( m_columnOrder[kind] != -1 && widthsOld[kind] != widthsNew[kind] )
         changed = true;
   }

   if ( changed )
   {
      if ( profile )
      {
         // The flag has to go when custom widths are written, because GetColumnWidths() looks at
         // it first and would ignore them.
         if ( profile->HasEntry("FolderDefWidths") )
            profile->DeleteEntry("FolderDefWidths");
         profile->writeEntry("FolderListCtrl", current);
      }
      else if ( zApp && zApp->GetProfile() )
      {
         zApp->GetProfile()->writeEntry("FolderListCtrl", current);
      }
      // These widths are on the screen already; noting the string keeps ApplyColumnWidths() from
      // setting them again.
      m_columnWidthsSet = current;
   }

   if ( profile )
      profile->DecRef();
}

// ----------------------------------------------------------------------------
// sorting
// ----------------------------------------------------------------------------

void wxFolderListCtrl::ShowStatus(const wxString& text) const
{
   wxFrame *frame = ::GetFrame(const_cast<wxFolderListCtrl *>(this));
   if ( frame )
      wxLogStatus(frame, "%s", text);
}

// Only the picture is marked as valid in the item, so title and width stay untouched. The image -1
// removes the picture, and a hidden column is passed over.
void wxFolderListCtrl::SetHeaderImage(int kind, int image)
{
   const int pos = m_columnOrder[kind];
   if ( pos < 0 || pos >= GetColumnCount() )
      return;
   wxListItem item;
   item.SetMask(wxLIST_MASK_IMAGE);
   item.SetImage(image);
   SetColumn(pos, item);
}

void wxFolderListCtrl::OnColumnClick(wxListEvent& event)
{
   const int kind = GetFieldAtColumn(m_columnOrder, event.GetColumn());
   wxCHECK_RET( kind != WXFLC_NONE, "should have a valid column" );

   Profile *profile = GetProfile();
   if ( !profile )
      return;

   // A click on the status column switches threading instead of sorting. The new value is written
   // before the event goes out, so whoever reads the option on receiving it finds the new state.
   if ( kind == WXFLC_STATUS )
   {
      profile->writeEntry(GetOptionName(ZOPT_ThreadMessages),
                          GetNumericOptionValue(profile, ZOPT_ThreadMessages) ? 0L : 1L);
      UpdateThreadIndicator();
      ZEventManager::Send(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
      profile->DecRef();
      return;
   }

   const int crit = SortOrderFromCol(kind);
   if ( crit == MSO_NONE )
   {
      ShowStatus(wxString::Format(_("Impossible to sort messages using %s column"),
                                  GetColumnName(kind).Lower()));
      profile->DecRef();
      return;
   }

   if ( !ZDialog_Message(_("Clicking on the column sorts messages in the folder by this\n"
                           "column or, if they were already sorted by it, reverses the\n"
                           "sort direction.\n"
                           "\n"
                           "You may use \"Sort\" button in the \"Folder View\" page of the\n"
                           "preferences dialog or right click a column to configure the\n"
                           "sorting options in more details.\n"
                           "\n"
                           "Press \"Ok\" to apply the new sorting order or \"Cancel\"\n"
                           "if you don't want to change anything."),
                         ::GetFrame(this), _("Information"),
                         M_MSGBOX_EXPLAIN_COL_CLICK, ZDlg_WithCancel | ZDlg_CheckBoxTicked) )
   {
      profile->DecRef();
      return;
   }

   const long sortOrder = GetNumericOptionValue(profile, ZOPT_SortMessagesBy);
   // A reversed order is the criterion plus one. Clicking the date column gives MSO_DATE, a second
   // click MSO_DATE + 1 and a third MSO_DATE again; another column starts in the direct order.
   long order = crit;
   if ( GetSortCrit(sortOrder) == crit )
      order = IsSortCritReversed(sortOrder) ? crit : crit + 1;

   SetSortOrder(profile, int(order), kind, GetSortCritDirect(order) != crit);
   profile->DecRef();
}

void wxFolderListCtrl::SetSortOrder(Profile *profile, int sortOrder, int kind, bool reverse)
{
   wxCHECK_RET( profile, "SetSortOrder(): no profile" );

   ShowStatus(wxString::Format(_("Now sorting by %s%s"), GetColumnName(kind).Lower(),
                               reverse ? wxString(_(" (reverse)")) : wxString()));
   // The option must be written first: the indicator reads it back from the profile, and the event
   // announces it as already changed.
   profile->writeEntry(GetOptionName(ZOPT_SortMessagesBy), long(sortOrder));
   UpdateSortIndicator();
   ZEventManager::Send(new ZEventOptionsChangeData(profile, ZEventOptionsChangeData::Ok));
}

void wxFolderListCtrl::UpdateSortIndicator()
{
   Profile *profile = GetProfile();
   if ( !profile )
      return;
   const long sortOrder = GetNumericOptionValue(profile, ZOPT_SortMessagesBy);
   profile->DecRef();

   const int crit = GetSortCrit(sortOrder);
   const int kind = crit == MSO_SCORE ? WXFLC_NONE : ColFromSortOrder(crit);
   if ( kind != m_sortColumn )
   {
      // The picture is taken off the old column before the new one is remembered, so at most one
      // header shows a sort arrow.
      if ( m_sortColumn != WXFLC_NONE )
         SetHeaderImage(m_sortColumn, -1);
      m_sortColumn = kind;
   }

   if ( kind != WXFLC_NONE )
      SetHeaderImage(kind, IsSortCritReversed(sortOrder) ? IMG_SORT_DOWN : IMG_SORT_UP);
   // If the arrow has just left the status column, this puts the threading picture back where it
   // was cleared above.
   if ( m_sortColumn != WXFLC_STATUS )
      UpdateThreadIndicator();
}

void wxFolderListCtrl::UpdateThreadIndicator()
{
   // Both pictures share the status column's header, and the sort arrow has precedence there.
   if ( m_sortColumn == WXFLC_STATUS )
      return;

   Profile *profile = GetProfile();
   if ( !profile )
      return;
   const bool threaded = GetNumericOptionValue(profile, ZOPT_ThreadMessages) != 0;
   profile->DecRef();
   SetHeaderImage(WXFLC_STATUS, threaded ? IMG_THREAD : -1);
}

void wxFolderListCtrl::OnColumnRightClick(wxListEvent& event)
{
   const int kind = GetFieldAtColumn(m_columnOrder, event.GetColumn());

   Profile *profile = GetProfile();
   if ( !profile )
      return;

   wxString title = _("Default");
   if ( m_view->HasFolder() )
      title = m_view->GetFolderName().AfterLast('/');

   wxMenu menu(title);
   if ( kind != WXFLC_NONE && SortOrderFromCol(kind) != MSO_NONE )
   {
      const wxString name = GetColumnName(kind).Lower();
      menu.Append(ID_SORT_BY_FIRST + kind, wxString::Format(_("Sort by %s"), name));
      menu.Append(ID_SORT_REV_FIRST + kind, wxString::Format(_("Reverse sort by %s"), name));
      menu.AppendSeparator();
   }

   menu.Append(ID_SORT_NONE, _("&Don't sort at all"));
   menu.Append(ID_SORT_CONFIGURE, _("Configure &sort order..."));
   menu.AppendSeparator();
   menu.AppendCheckItem(ID_THREAD_TOGGLE, _("&Thread messages"));
   menu.Append(ID_THREAD_CONFIGURE, _("&Configure threading..."));

   switch ( kind )
   {
      case WXFLC_DATE:
         menu.AppendSeparator();
         menu.Append(ID_DATE_FORMAT, _("&Date format..."));
         break;

      case WXFLC_SIZE:
      {
         menu.AppendSeparator();
         menu.AppendRadioItem(ID_SIZE_AUTO, _("&Automatic units"));
         menu.AppendRadioItem(ID_SIZE_AUTOBYTES, _("Automatic b&yte units"));
         menu.AppendRadioItem(ID_SIZE_BYTES, _("Use &bytes"));
         menu.AppendRadioItem(ID_SIZE_KBYTES, _("Use &Kbytes"));
         menu.AppendRadioItem(ID_SIZE_MBYTES, _("Use &Mbytes"));
         long format = GetNumericOptionValue(profile, ZOPT_SizeFormat);
         // An unknown stored format is treated as 0, automatic units, because the number is used
         // to compute a menu command.
         if ( format < 0 || format > 4 )
            format = 0;
         menu.Check(ID_SIZE_AUTO + int(format), true);
         break;
      }

      case WXFLC_FROM:
         menu.AppendSeparator();
         menu.AppendCheckItem(ID_NAMES_ONLY, _("&Show names only"));
         menu.AppendCheckItem(ID_REPLACE_FROM, _("Show \"&To\" address"));
         menu.Check(ID_NAMES_ONLY, GetNumericOptionValue(profile, ZOPT_FViewNamesOnly) != 0);
         menu.Check(ID_REPLACE_FROM, GetNumericOptionValue(profile, ZOPT_ReplaceFrom) != 0);
         break;
   }

   menu.AppendSeparator();
   menu.Append(ID_COLUMNS, _("&Columns..."));

   menu.Enable(ID_SORT_NONE, GetNumericOptionValue(profile, ZOPT_SortMessagesBy) != 0);
   menu.Check(ID_THREAD_TOGGLE, GetNumericOptionValue(profile, ZOPT_ThreadMessages) != 0);
   profile->DecRef();

   PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void wxFolderListCtrl::OnMenu(wxCommandEvent& event)
{
   // The commands are carried out by the view, which gets the bare identifier; for sorting, the
   // kind of column is contained in it.
   m_view->OnHeaderPopupMenu(event.GetId());
}

// ----------------------------------------------------------------------------
// the columns dialog
// ----------------------------------------------------------------------------

bool ConfigureFolderViewHeaders(Profile *profile, wxWindow *parent)
{
   wxCHECK_MSG( profile, false, "ConfigureFolderViewHeaders(): no profile" );

   int columns[WXFLC_NUMENTRIES];
   ReadColumnsInfo(profile, columns);
   const wxArrayString widthsOld = NormalizeColumnWidths(GetColumnWidths(profile));

   wxArrayString names;
   wxArrayInt checked, widths;
   // Fills the dialog's rows with the shown columns in screen order; the hidden ones follow below,
   // in order of kind.
   for ( int pos = 0; pos < WXFLC_NUMENTRIES; pos++ )
   {
      const int kind = GetFieldAtColumn(columns, pos);
      if ( kind == WXFLC_NONE )
         break;
      names.push_back(GetColumnName(kind));
      checked.push_back(1);
      long width = ToWidth(widthsOld[kind]);
      // "-1" is the proper entry for a hidden column and passes unchanged; only text that is no
      // number is replaced by 0.
      if ( width == -1 && widthsOld[kind] != "-1" )
      {
         wxLogDebug("Invalid width for the column %u", unsigned(pos));
         width = 0;
      }
      widths.push_back(int(width));
   }
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      if ( columns[kind] != -1 )
         continue;
      names.push_back(GetColumnName(kind));
      checked.push_back(0);
      widths.push_back(-1);
   }

   const bool isApp = zApp && profile == zApp->GetProfile();
   const wxString folderName = isApp ? wxString(_("Default"))
                                     : profile->GetName().AfterLast('/');
   bool asDefault = false;
   // The dialog edits the arrays in place. Nothing has been written up to here, so Cancel leaves
   // the profile as it was.
   if ( !ShowFolderViewColumnDialog(folderName, &names, &checked, &widths, &asDefault,
                                    parent) )
      return false;

   int columnsNew[WXFLC_NUMENTRIES];
   // New positions come from counting the checked rows from the top. Rows From checked, Date
   // unchecked, Subject checked give From 0, Date -1 and Subject 1, which leaves no gaps for
   // CreateColumns() to stop at.
   std::fill(columnsNew, columnsNew + WXFLC_NUMENTRIES, -1);
   std::vector<int> rowOfKind(WXFLC_NUMENTRIES, -1);
   int next = 0;
   for ( size_t row = 0; row < names.size(); row++ )
   {
      // The user may have moved the rows, so each is identified by its name, and rowOfKind leads
      // back from the kind to its row and width.
      const int kind = GetColumnKindByName(names[row]);
      if ( kind >= WXFLC_NUMENTRIES )
         continue;
      rowOfKind[kind] = int(row);
      if ( row < checked.size() && checked[row] )
         columnsNew[kind] = next++;
   }
   if ( !std::equal(columns, columns + WXFLC_NUMENTRIES, columnsNew) )
      WriteColumnsInfo(profile, columnsNew);

   // An empty width array is the dialog's way of asking for the default widths: the folder's own
   // string is removed and the flag set that makes GetColumnWidths() skip it.
   if ( widths.empty() )
   {
      if ( profile->HasEntry("FolderListCtrl") )
         profile->DeleteEntry("FolderListCtrl");
      profile->writeEntry("FolderDefWidths", 1L);
      return true;
   }

   if ( profile->HasEntry("FolderDefWidths") )
      profile->DeleteEntry("FolderDefWidths");

   const wxArrayString builtin = strutil_splitArray(FOLDER_LISTCTRL_WIDTHS, ':');
   wxString folderWidths, defaultWidths;
   bool changed = false;
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      if ( kind )
      {
         folderWidths += ':';
         defaultWidths += ':';
      }
      const int row = rowOfKind[kind];
      if ( columnsNew[kind] == -1 || row < 0 || size_t(row) >= widths.size() )
      {
         // A hidden column is "-1" for this folder, but the user's defaults get the built-in
         // width, so that other folders showing the column have a real one.
         folderWidths += "-1";
         defaultWidths += builtin[kind];
         continue;
      }
      const wxString w = wxString::Format("%u", unsigned(widths[row]));
      folderWidths += w;
      defaultWidths += w;
      if ( w != widthsOld[kind] )
         changed = true;
   }

   if ( changed )
      profile->writeEntry("FolderListCtrl", folderWidths);
   // The defaults go to the application's profile, where GetUserColWidths() reads them, even if
   // this folder's own widths haven't changed.
   if ( asDefault && zApp && zApp->GetProfile() )
      zApp->GetProfile()->writeEntry("UserColWidths", defaultWidths);
   return true;
}
