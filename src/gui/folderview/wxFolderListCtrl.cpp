/*
 * Shows a folder's messages as a virtual report list: the toolkit asks for text and colour by row
 * while it paints, and rows come from a counted listing. Painting never fetches a header that is
 * not cached; it draws "..." and queues the row, and idle time fetches the queue in one request
 * and repaints. m_inListingCall is raised around lookups and fetches in the listing, so that
 * paint, idle and selection events arriving meanwhile do not start work of their own. Focus and
 * preview are remembered both as row and as UID, which lets them be found again after rows move.
 */
#include "gui/folderview/wxFolderListCtrl.h"
#include "gui/dialogs/AccessibleText.h"
#include "gui/folderview/FolderOpenWait.h"
#include "gui/msgview/wxMessageView.h"

#include "Address.h"
#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/msgview/MessageView.h"
#include "gui/folderview/MessagesDnD.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/foldertree/wxFolderMenu.h"
#include "mail/FolderStatusFormat.h"
#include "mail/Sequence.h"
#include "strutil.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>

// Masks for wxLogTrace, which prints nothing for them until the mask has been enabled.
#define TRACE_SELECTION "msgsel"
#define TRACE_SCROLL "fvscroll"

const char *const FOLDER_LISTCTRL_WIDTHS = "60:80:80:200:300:40";

namespace
{

// Draws one small icon on white and then makes the white transparent. A value other than
// IMG_THREAD or IMG_SORT_UP gives the downward triangle.
wxBitmap MakeHeaderBitmap(int which)
{
   // Must agree with the 11 by 11 size the constructor gives the image list.
   const int size = 11;
   wxBitmap bmp(size, size);
   {
      // The inner block ends the life of the DC, which frees the bitmap from it before the mask is
      // made from its pixels.
      wxMemoryDC dc(bmp);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if ( which == wxFolderListCtrl::IMG_THREAD )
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
         dc.DrawPolygon(3, which == wxFolderListCtrl::IMG_SORT_UP ? up : down);
      }
   }
   // The bitmap takes ownership of the mask. Only pure white turns transparent, so the light grey
   // inside the triangles stays visible.
   bmp.SetMask(new wxMask(bmp, *wxWHITE));
   return bmp;
}

} // anonymous namespace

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
   EVT_LIST_BEGIN_DRAG(wxID_ANY, wxFolderListCtrl::OnBeginDrag)
   EVT_MENU_RANGE(ID_SORT_CONFIGURE, ID_HEADER_LAST, wxFolderListCtrl::OnMenu)
   EVT_CONTEXT_MENU(wxFolderListCtrl::OnContextMenu)
   EVT_SIZE(wxFolderListCtrl::OnSize)
wxEND_EVENT_TABLE()

wxFolderListCtrl::wxFolderListCtrl(wxWindow *parent, wxFolderView *fv)
   : wxListView(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
                wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE, wxDefaultValidator,
                "listCtrl"),
     m_view(fv), m_previewTimer(this)
{
   // the toolkit takes the first size as the least one: the splitter could
   // then give the preview no more than its smallest pane
   SetMinSize(wxDefaultSize);
   // Painting passes this array to GetFieldAtColumn, so it needs defined contents before a real
   // column order is set.
   std::fill(m_columnOrder, m_columnOrder + WXFLC_NUMENTRIES, 0);

   // An image is addressed by the index at which it was added, so the order of the Add calls
   // matters.
   wxImageList *images = new wxImageList(11, 11, true, 3);
   images->Add(MakeHeaderBitmap(IMG_SORT_UP));
   images->Add(MakeHeaderBitmap(IMG_SORT_DOWN));
   images->Add(MakeHeaderBitmap(IMG_THREAD));
   // AssignImageList, unlike SetImageList, hands the list over to the control, which deletes it.
   AssignImageList(images, wxIMAGE_LIST_SMALL);

   // The timer was created without an id, so wxWidgets picked one; binding to that id keeps the
   // events of other timers out of the handler.
   Bind(wxEVT_TIMER, &wxFolderListCtrl::OnPreviewTimer, this, m_previewTimer.GetId());

   // before the scrolling of the rows' window sees the wheel
   m_wheelHandler = new wxEvtHandler;
   m_wheelHandler->Bind(wxEVT_MOUSEWHEEL, &wxFolderListCtrl::OnWheel, this);
   // The rows may be drawn by an inner window of the control, and that window gets the wheel
   // events. The pushed handler stays ours to remove and delete.
   GetMainWindowOfCompositeControl()->PushEventHandler(m_wheelHandler);

   // messages dropped on the list go into the folder it shows
   new ZMessagesDropTarget(new FolderViewMessagesDropWhere(m_view), this);
}

wxFolderListCtrl::~wxFolderListCtrl()
{
   // wxWidgets requires a pushed handler to be off its window before the window is destroyed,
   // which the base class does after this body. RemoveEventHandler finds it even if others were
   // pushed later.
   GetMainWindowOfCompositeControl()->RemoveEventHandler(m_wheelHandler);
   delete m_wheelHandler;
   m_previewTimer.Stop();
   ReleaseListing();
   // OnGetItemAttr lends this object to the list, which does not delete it.
   delete m_itemAttr;
}

// ----------------------------------------------------------------------------
// the listing
// ----------------------------------------------------------------------------

void wxFolderListCtrl::ClearHeaderCache() const
{
   // The cached pointer came from the listing and the queued positions count its rows, so neither
   // may outlive a change of the listing. A visible row dropped from the queue is queued again at
   // its next paint.
   m_cachedHeader = nullptr;
   m_cachedHeaderIndex = -1;
   m_positionsToFetch.clear();
}

// Takes over the caller's reference instead of adding one; ReleaseListing gives it up later.
void wxFolderListCtrl::SetListing(HeaderInfoList *listing)
{
   wxCHECK_RET( listing, "NULL listing in wxFolderListCtrl" );

   m_listingStamp = listing->GetLastMod();
   ReleaseListing();
   m_headers = listing;
   // Forgetting the focus makes the next UpdateFocus treat whichever row is focused as new and
   // look up its UID in the new listing.
   m_focusedUId = UID_ILLEGAL;
   m_itemFocus = -1;
   SetItemCount(long(m_headers->Count()));
}

// Consumes the caller's reference in both cases. Another listing replaces the old one and starts
// at the initial message; the same listing, changed in place, keeps the focus and a single
// previewed selection by finding their UIDs again.
void wxFolderListCtrl::UpdateListing(HeaderInfoList *listing)
{
   wxCHECK_RET( listing, "wxFolderListCtrl::UpdateListing: NULL listing" );

   if ( listing != m_headers )
   {
      SetListing(listing);
      // Makes the next fetch in OnIdleWork count as part of opening the folder, with a wait that
      // can be cancelled. It is set before the initial message is selected.
      m_firstFetch = true;
      m_view->SelectInitialMessage();
      return;
   }

   // The control already holds a reference to this listing, so the one passed in is surplus.
   listing->DecRef();

   SetItemCount(long(m_headers->Count()));
   ClearHeaderCache();
   Refresh();

   // The Select calls below raise selection events, which OnSelected must not take for a choice of
   // the user and answer with a preview.
   SuppressOnSelect noSelect(this);
   if ( m_focusedUId != UID_ILLEGAL )
   {
      // The message may have moved to another row. If it is gone, the position is -1 and the focus
      // stays where the list has it.
      const long pos = GetPosFromUId(m_focusedUId);
      if ( pos != -1 )
      {
         Focus(pos);
         m_itemFocus = pos;
      }
   }

   // The list remembers selected row numbers, and after a change these may stand for other
   // messages, so they are cleared first.
   for ( long item = GetFirstSelected(); item != -1; item = GetNextSelected(item) )
      Select(item, false);

   // m_selectionState still tells how things stood before the loop above. Only a single selection
   // is restored: if the previewed message moved from row 4 to row 6, row 6 is selected; several
   // selected rows are simply dropped.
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

// Gives up the control's reference if there is one. The item count is left alone, so the paint
// callbacks must cope with rows while m_headers is null.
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

// Returns null for a row that is not at hand and queues it for OnIdleWork, so callers must expect
// null. It also completes a focus whose UID was still unknown.
HeaderInfo *wxFolderListCtrl::GetHeaderInfo(long item) const
{
   wxCHECK_MSG( m_headers, nullptr, "no listing hence no header info" );

   // A changed listing makes the cached pointer and the queued rows stale, so both go before
   // either is used.
   if ( m_headers->HasChanged(m_listingStamp) )
   {
      m_listingStamp = m_headers->GetLastMod();
      ClearHeaderCache();
      if ( !m_headers->Count() )
         return nullptr;
   }

   // The list asks for the cells of a row one after another, and this one-entry cache answers the
   // repeats. An empty cache has index -1, so asking for row -1 gives null.
   if ( item == m_cachedHeaderIndex )
      return m_cachedHeader;

   if ( item < 0 || item >= long(m_headers->Count()) )
      return nullptr;

   // During a listing call even a cached row is put off, because the listing must not be entered
   // again from a paint. The search keeps a row from being queued once for each of its columns.
   if ( m_inListingCall || !m_headers->IsInCache(MsgnoType(item)) )
   {
      if ( std::find(m_positionsToFetch.begin(), m_positionsToFetch.end(), item) ==
           m_positionsToFetch.end() )
         m_positionsToFetch.push_back(item);
      return nullptr;
   }

   m_inListingCall = true;
   HeaderInfo *hi = m_headers->GetItemByIndex(m_headers->GetIdxFromPos(MsgnoType(item)));
   m_inListingCall = false;

   // The focus reached this row before its header did. Now that the UID is known, the view gets
   // the report that UpdateFocus held back.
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

// Asks the listing directly, without the cache test and the queue of GetHeaderInfo. A header that
// is absent or not valid gives UID_ILLEGAL; FetchedUId goes further and forces a fetch.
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

// Goes from UID to the listing's index and from there to the displayed row, since the two orders
// can differ. A result outside the listing at either step becomes -1.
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

// The position is stored even when the UID cannot be told, so a caller may get a row together with
// UID_ILLEGAL.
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

   // Keeps just the names in the address text. Of two addresses where only the first has a name,
   // "Sales", the cell shows "Sales"; if neither has one, or the text cannot be parsed, the full
   // text stays.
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

   // The prefix is added last, because the address parser above would otherwise read it as part of
   // the first address.
   if ( kind == HeaderInfo::To )
      text.Prepend(_("To: "));
   else if ( kind == HeaderInfo::Newsgroup )
      text.Prepend(_("Posted to: "));
   return text;
}

wxString wxFolderListCtrl::OnGetItemText(long item, long column) const
{
   // The list may still ask by its old item count after the listing has shrunk or been released.
   if ( !m_headers || item >= long(m_headers->Count()) )
      return wxString();

   const HeaderInfo *hi = GetHeaderInfo(item);
   // A placeholder until OnIdleWork has fetched the row and refreshes it.
   if ( !hi )
      return _("...");

   const int kind = GetFieldAtColumn(m_columnOrder, int(column));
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
         // Guarded like the other lookups, so that a paint or idle event during the call does not
         // enter the listing again.
         m_inListingCall = true;
         const MsgnoType indent = m_headers->GetIndentation(MsgnoType(item));
         m_inListingCall = false;
         // Three spaces for each thread level: a reply at level 2 starts after six.
         return wxString(' ', 3 * size_t(indent)) + hi->GetSubject();
      }

      case WXFLC_NUMBER:
         // Rows count from 0 but are shown from 1, padded to four places: item 0 gives "   1".
         return wxString::Format("%4ld", item + 1);
   }

   wxFAIL_MSG("unknown column");
   return wxString();
}

// One attribute object serves the whole list and is rewritten at each call, so a returned pointer
// describes its row only until the next call.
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
   // The first match wins: a message both flagged and deleted gets the flagged colour. Recent and
   // unseen counts as new, recent and seen as recent, and unseen alone as unread. A seen message
   // with none of the other flags leaves the colour unset, which means the list's default.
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

   // Set even when the colour is unset, or the row would inherit the colour of the row asked for
   // before it.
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

void wxFolderListCtrl::OnIdleWork()
{
   // Idle events can arrive while a listing call is waiting; the work is then left to a later one.
   if ( m_inListingCall )
      return;

   if ( (!zApp || zApp->AllowBgProcessing()) && !m_positionsToFetch.empty() )
   {
      wxCHECK_RET( m_headers, "can't get headers without listing" );

      // GetMailFolder returns a counted reference. Only the open state is needed, so the reference
      // is given back at once; with the folder closed, the queue is kept.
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
         // Swapping empties the member queue before the fetch, so rows asked for during the fetch
         // collect in it for the next round.
         positions.swap(m_positionsToFetch);
         // a row asked for while scrolling comes before the paint of the new
         // page: take the whole page shown now with it, in one request
         if ( !positions.empty() )
         {
            const long top = GetTopItem();
            for ( long n = std::max(top, 0L); n < top + GetCountPerPage() && n < count; n++ )
               if ( !m_headers->IsInCache(MsgnoType(n)) )
                  positions.push_back(n);
         }
         // Sorting puts duplicates side by side for unique, and makes the first and last usable
         // positions the bounds lo and hi.
         std::sort(positions.begin(), positions.end());
         positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
         for ( long pos : positions )
         {
            // Queued before the listing shrank; there is no such row now.
            if ( pos >= count )
               continue;
            // The sequence holds row positions here, not UIDs, in spite of the cast.
            seq.Add(UIdType(pos));
            if ( lo == -1 )
               lo = pos;
            hi = pos;
         }

         if ( seq.GetCount() )
         {
            // the first rows of a folder just opened may wait for the server's
            // sorting and threading: that is still the open, as cancellable
            std::unique_ptr<FolderOpenWait> wait;
            if ( m_firstFetch )
               wait = std::make_unique<FolderOpenWait>(::GetFrame(this), m_view->GetFullName());
            m_firstFetch = false;
            m_inListingCall = true;
            m_headers->CachePositions(seq);
            m_inListingCall = false;
            if ( wait && wait->IsCancelled() )
            {
               // The wait is ended before the folder is closed. The return matters too: closing
               // may release the listing, which the code below would still use.
               wait.reset();
               m_view->CloseCancelledFolder();
               return;
            }
         }

         // A focused row scrolled out of sight is not painted, so GetHeaderInfo may not get to
         // report it; this check catches it.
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

         if ( lo != -1 )
         {
            // Repaints the whole span, including rows between the fetched ones: positions 3, 7 and
            // 9 refresh rows 3 to 9.
            RefreshItems(lo, hi);
            m_view->OnRowsFetched();
         }
      }
   }

   // These run at each idle event that gets this far, fetch or not, so they must stay cheap; the
   // status bar and focus updates return at once when nothing changed.
   UpdateStatusBar();
   UpdateSelectionState();
   UpdateFocus();
}

// Collects wheel events and scrolls once for those that queued up, so a fast wheel does not paint
// each step. Horizontal or modified turns go to the default handling, as does a delta that is not
// positive, by which ApplyWheel would divide.
void wxFolderListCtrl::OnWheel(wxMouseEvent& event)
{
   if ( event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.ControlDown() ||
        event.ShiftDown() || event.GetWheelDelta() <= 0 )
   {
      event.Skip();
      return;
   }

   m_wheelRotation += event.GetWheelRotation();
   m_wheelDelta = event.GetWheelDelta();
   m_wheelLines = event.GetLinesPerAction() > 0 ? event.GetLinesPerAction() : 3;
   // One call is posted for a batch; later events only add to the rotation until it runs.
   if ( !m_wheelPending )
   {
      m_wheelPending = true;
      CallAfter(&wxFolderListCtrl::ApplyWheel);
   }
}

void wxFolderListCtrl::ApplyWheel()
{
   m_wheelPending = false;
   // Division truncates toward zero and the rest is carried over. With a delta of 120, a rotation
   // of -300 gives -2 steps and leaves -60; at 3 lines a step that scrolls 6 lines down.
   const int steps = m_wheelRotation / m_wheelDelta;
   m_wheelRotation -= steps * m_wheelDelta;
   if ( !steps || !GetItemCount() )
      return;

   wxRect row;
   if ( !GetItemRect(GetTopItem(), row) || row.height <= 0 )
      return;
   // the wheel turned away from the user scrolls down
   const int lines = -steps * m_wheelLines;
   wxLogTrace(TRACE_SCROLL, "%d wheel steps: %d lines at once", steps, lines);
   // In a report list the vertical amount is in pixels, hence the row height: 6 lines of 20 pixels
   // make 120.
   ScrollList(0, lines * row.height);
}

void wxFolderListCtrl::UpdateStatusBar()
{
   const long count = long(GetSelectedItemCount());
   if ( count == m_lastSelectedCount )
      return;
   // Recorded before the frame is looked up, so a missing frame is reported once for a count and
   // not at each idle event.
   m_lastSelectedCount = count;

   wxFrame *frame = ::GetFrame(this);
   wxCHECK_RET( frame, "wxFolderListCtrl: no parent frame?" );

   wxString text;
   if ( count )
      text.Printf(wxPLURAL("%lu message selected", "%lu messages selected", count),
                  (unsigned long)count);

   // A frame other than the main one uses its first field. The main frame asks the application,
   // and the answer is checked against the bar's fields before use.
   int field = 0;
   if ( zApp && frame == zApp->GetTopLevelFrame() )
      field = zApp->GetStatusField(1);

   wxStatusBar *bar = frame->GetStatusBar();
   if ( bar && field >= 0 && field < bar->GetFieldsCount() )
      bar->SetStatusText(text, field);
}

void wxFolderListCtrl::TellAccessible(long item)
{
   // the drawn list is a bare panel to a screen reader: it says the row
   wxString text;
   const HeaderInfo *hi = m_headers && item >= 0 && item < long(m_headers->Count())
                             ? GetHeaderInfo(item) : nullptr;
   if ( hi && hi->IsValid() )
   {
      const FolderViewSettings& settings = m_view->GetSettings();
      text << hi->GetSubject() << ", " << GetFromText(hi) << ", "
           << strutil_ftime(time_t(hi->GetDate()), settings.dateFormat, settings.dateGMT);
   }
   // Without a valid header the text set is empty, so the row announced before does not linger.
   SetAccessibleText(this, text, AccessibleRole::List);
}

void wxFolderListCtrl::UpdateSelectionState()
{
   const int count = GetSelectedItemCount();
   // -1 means nothing selected, 1 exactly one row and 0 several; previews on selection depend on
   // the 1.
   m_selectionState = count == 0 ? -1 : count == 1 ? 1 : 0;
}

// Notices focus moves by comparing the list's row with the last one recorded.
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

   // No fetch is made for the focus alone. If the header is not cached, the UID stays illegal and
   // the view is told later, by GetHeaderInfo or OnIdleWork.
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
   if ( !m_selectionHandlingOn || m_inListingCall || (zApp && !zApp->AllowBgProcessing()) )
      return;

   long item = GetFocusedItem();
   if ( item == -1 )
      item = event.GetIndex();
   wxCHECK_RET( item != -1, "must have a valid item" );
   // Recorded here, so the next UpdateFocus finds no change for this row.
   m_itemFocus = item;

   if ( !m_headers || item >= long(m_headers->Count()) )
      return;

   // Unlike painting, a selection may wait for the header, because the preview needs the UID.
   const UIdType uid = FetchedUId(item);
   if ( uid == UID_ILLEGAL )
      return;
   m_focusedUId = uid;
   TellAccessible(item);

   UpdateSelectionState();
   if ( m_selectionState == 1 && m_previewOnSelect )
   {
      if ( !m_previewDelayMs )
      {
         PreviewMessage(item, uid);
      }
      else
      {
         // Selecting another row replaces the UID and restarts the timer. With a delay of 300 ms,
         // rows passed at 100 ms each are skipped and only the last is previewed.
         m_pendingPreviewUId = uid;
         m_previewTimer.StartOnce(int(m_previewDelayMs));
      }
   }
}

void wxFolderListCtrl::OnPreviewTimer(wxTimerEvent&)
{
   const long item = GetUniqueSelection();
   // Compared by UID, as the row may hold another message by now. A selection that is gone or has
   // grown to several rows cancels the preview.
   if ( item != -1 && m_pendingPreviewUId != UID_ILLEGAL &&
        GetUIdFromIndex(item) == m_pendingPreviewUId )
      PreviewMessage(item, m_pendingPreviewUId);
   m_pendingPreviewUId = UID_ILLEGAL;
}

// Records the message as previewed and brings focus and selection to it. False means it already
// was the previewed one or the arguments were invalid.
bool wxFolderListCtrl::SetPreviewMsg(long item, UIdType uid)
{
   if ( uid == m_previewedUId )
      return false;
   wxCHECK_MSG( item != -1 && uid != UID_ILLEGAL, false, "invalid params in SetPreviewMsg" );

   m_previewItem = m_itemFocus = item;
   m_previewedUId = m_focusedUId = uid;
   wxLogTrace(TRACE_SELECTION, "SetPreviewMsg(): index = %ld, UID = %08lx", item,
              (unsigned long)uid);

   SuppressOnSelect noSelect(this);
   // FocusAndSelect moves a single selection but refuses with none or several. The row is then
   // added, and rows already selected stay so.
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

UIdType wxFolderListCtrl::FetchedUId(long item)
{
   if ( !m_headers || item < 0 || item >= long(m_headers->Count()) )
      return UID_ILLEGAL;
   UIdType uid = GetUIdFromIndex(item);
   if ( uid == UID_ILLEGAL )
   {
      m_inListingCall = true;
      // GetUIdFromIndex found no valid header, so the listing is made to get it, and the UID is
      // asked for once more.
      const bool ok = m_headers->ReallyGet(MsgnoType(item));
      m_inListingCall = false;
      if ( ok )
         uid = GetUIdFromIndex(item);
   }
   return uid;
}

bool wxFolderListCtrl::PreviewItem(long item)
{
   const UIdType uid = FetchedUId(item);
   return uid != UID_ILLEGAL && PreviewMessage(item, uid);
}

// Takes rows out without rebuilding the list and moves preview, focus and selection along. Returns
// true if the previewed row was removed; m_previewedUId is left unchanged here.
bool wxFolderListCtrl::RemoveRows(const std::vector<unsigned long>& positions)
{
   // each position counts after the removals before it, in whatever order the
   // listing's sort gives them: a tree of the rows still there turns each one
   // into the row it was at first
   const long count = GetItemCount();
   // A Fenwick tree over rows counted from 1: node i holds how many rows remain among the last (i
   // & -i) rows ending at i.
   std::vector<long> tree(size_t(count) + 1, 0);
   // Each node passes its finished sum to its parent, so one pass builds the tree. Four rows give
   // 1, 2, 1, 4.
   for ( long i = 1; i <= count; i++ )
   {
      tree[size_t(i)] += 1;
      const long up = i + (i & -i);
      if ( up <= count )
         tree[size_t(up)] += tree[size_t(i)];
   }
   // The largest power of two within count, the first step of the search below: 5 rows give 4.
   // With no rows it stays 1, but then each position is rejected.
   long top = 1;
   while ( top * 2 <= count )
      top *= 2;

   std::vector<long> removed;
   long left = count;
   for ( unsigned long r : positions )
   {
      // Positions past the rows still there are ignored.
      if ( long(r) >= left )
         continue;
      // the (r + 1)-th row still there
      long at = 0, want = long(r) + 1;
      // Walks down by halving steps, skipping blocks with fewer remaining rows than wanted. With 4
      // rows and positions 1 and 1, the first search ends at row 1; the second finds that row gone
      // and ends at row 2.
      for ( long step = top; step; step /= 2 )
      {
         if ( at + step <= count && tree[size_t(at + step)] < want )
         {
            at += step;
            want -= tree[size_t(at)];
         }
      }
      removed.push_back(at);
      // The row found is node at + 1; one is taken from each sum that includes it.
      for ( long i = at + 1; i <= count; i += i & -i )
         tree[size_t(i)]--;
      left--;
   }
   if ( removed.empty() )
      return false;
   // The two helpers below use binary search, which needs sorted rows.
   std::sort(removed.begin(), removed.end());

   const auto isRemoved = [&removed](long row)
      { return std::binary_search(removed.begin(), removed.end(), row); };
   // Subtracts the removed rows that came before. With rows 1 and 2 removed, row 3 becomes 1;
   // removed row 1 also gives 1, the place its successor takes.
   const auto newPos = [&removed](long row)
      { return row - long(std::lower_bound(removed.begin(), removed.end(), row) -
                          removed.begin()); };

   bool previewGone = false;
   if ( m_previewItem != -1 && m_previewItem < count )
   {
      previewGone = isRemoved(m_previewItem);
      m_previewItem = previewGone ? -1 : newPos(m_previewItem);
   }
   // A surviving focus row is renumbered, so UpdateFocus sees no change. For a removed one, -1
   // differs from the focus set below, so the message that took its place is reported.
   if ( m_itemFocus != -1 && m_itemFocus < count )
      m_itemFocus = isRemoved(m_itemFocus) ? -1 : newPos(m_itemFocus);

   // the focus of a removed row goes to the one that takes its place
   long focus = GetFocusedItem();
   // If the last rows went, the focus moves up to the new last one: of 4 rows with row 3 removed,
   // 3 becomes 2. With nothing left it becomes -1 and no focus is set.
   if ( focus != -1 )
      focus = std::min(newPos(focus), left - 1);
   std::vector<long> selected;
   for ( long item = GetFirstSelected(); item != -1; item = GetNextSelected(item) )
      if ( !isRemoved(item) )
         selected.push_back(newPos(item));

   SuppressOnSelect noSelect(this);
   // Item -1 stands for the whole list. Old row numbers must be cleared before the count shrinks;
   // the survivors were collected above and are selected again by their new numbers.
   SetItemState(-1, 0, wxLIST_STATE_SELECTED);
   SetItemCount(left);
   for ( long item : selected )
      Select(item);
   if ( focus != -1 )
      Focus(focus);
   ClearHeaderCache();
   Refresh();
   return previewGone;
}

void wxFolderListCtrl::InvalidatePreview()
{
   // With the UID cleared, SetPreviewMsg no longer takes the same message for already shown, so it
   // can be previewed again.
   m_previewItem = -1;
   m_previewedUId = UID_ILLEGAL;
   wxLogTrace(TRACE_SELECTION, "Invalidated preview");
}

void wxFolderListCtrl::OnActivated(wxListEvent& event)
{
   const long item = event.GetIndex();
   if ( item == -1 || !m_headers )
      return;

   // The first activation previews the message. Activating it again scrolls the preview a line,
   // and once LineDown returns false it moves on to the next unread message.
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

   const UIdType uid = GetUIdFromIndex(item);
   // Without preview on selection, the double click is what opens the preview.
   if ( !m_previewOnSelect )
   {
      PreviewMessage(item, uid);
      return;
   }

   // the preview already follows the selection: the message gets a frame
   if ( uid != UID_ILLEGAL )
      ShowMessageViewFrame(wxGetTopLevelParent(this), m_view->GetASMailFolder(), uid);
}

void wxFolderListCtrl::OnListKeyDown(wxListEvent& event)
{
   switch ( event.GetKeyCode() )
   {
      case WXK_SPACE: case WXK_END: case WXK_HOME: case WXK_UP: case WXK_DOWN:
      case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_NUMPAD_HOME: case WXK_NUMPAD_UP:
      case WXK_NUMPAD_DOWN: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
      case WXK_NUMPAD_END:
         // Brings the state up to date before the list itself acts on the key, which the Skip
         // below lets it do.
         UpdateSelectionState();
         break;
   }
   event.Skip();
}

void wxFolderListCtrl::OnChar(wxKeyEvent& event)
{
   const int key = event.GetKeyCode();
   const bool pageKey = (key == WXK_PAGEDOWN || key == WXK_PAGEUP) &&
                        event.GetModifiers() == wxMOD_NONE;
   // the focus has not moved yet: what the press before was, this one is too
   if ( pageKey && !m_pageKeys.empty() )
   {
      m_pageKeys.push_back(key == WXK_PAGEDOWN ? 1 : -1);
      return;
   }
   // The view's own keys come first; what it handles does not reach the list.
   if ( m_view->HandleFolderViewCharEvent(event) )
      return;
   if ( pageKey && GetFocusedItem() != -1 && GetItemCount() )
   {
      // The first page key of a batch posts the call. Presses that arrive before it runs join the
      // queue above, so a held key moves once instead of painting each page.
      m_pageKeys.push_back(key == WXK_PAGEDOWN ? 1 : -1);
      CallAfter(&wxFolderListCtrl::ApplyPageKeys);
      return;
   }
   event.Skip();
}

void wxFolderListCtrl::ApplyPageKeys()
{
   std::vector<int> keys;
   // Emptied before any return, because OnChar posts a new call only when it finds the queue
   // empty.
   keys.swap(m_pageKeys);
   const long count = GetItemCount();
   const long from = GetFocusedItem();
   if ( keys.empty() || !count || from == -1 )
      return;

   // each press a page less one row, stopping at either end, as the list's
   // own keys move
   const long steps = GetCountPerPage() - 1;
   long pos = from;
   // Each press is limited by itself, since the order counts. From row 10 with 19 rows a step, up
   // then down goes to 0 and then 19, not back to 10.
   for ( int dir : keys )
      pos = std::min(std::max(pos + dir * steps, 0L), count - 1);
   wxLogTrace(TRACE_SCROLL, "%zu page keys: one move from %ld to %ld", keys.size(), from, pos);

   // the other rows unselected, the one reached focused and selected
   for ( long sel = GetFirstSelected(); sel != -1; sel = GetNextSelected(sel) )
      if ( sel != pos )
         Select(sel, false);
   // The focus goes first because OnSelected works on the focused row, not on the one in the
   // event.
   Focus(pos);
   Select(pos);
}

void wxFolderListCtrl::OnMouseMove(wxMouseEvent& event)
{
   const FolderViewSettings& settings = m_view->GetSettings();
   if ( settings.focusOnMouse && GetItemCount() && FindFocus() != this )
   {
      wxTopLevelWindow *top = dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(this));
      // Only in an active window, so that moving the mouse across does not pull the focus out of
      // another one.
      if ( top && top->IsActive() )
         SetFocus();
   }
   event.Skip();
}

void wxFolderListCtrl::OnBeginDrag(wxListEvent& event)
{
   // the toolkit's threshold tells a drag from a shaky click
   if ( !m_view->HasFolder() || !m_view->DragSelectedMessages() )
      event.Skip();
}

// ----------------------------------------------------------------------------
// selection queries
// ----------------------------------------------------------------------------

UIdArray wxFolderListCtrl::GetSelections() const
{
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

   // Several rows are fetched in one request first, rather than one at a time in the loop below.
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

// Gives -1 both for no selection and for several rows; callers cannot tell the two apart.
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

// Moves the focus in any case, but the selection only if exactly one row is selected. With none or
// several it returns false and leaves the selection to the caller.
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

// Looks for a message whose flag is set or clear, as asked, and only focuses it; selecting and
// previewing are left to the caller.
bool wxFolderListCtrl::SelectNextUnreadAfter(long start, int flag, bool set)
{
   wxCHECK_MSG( m_headers, false, "no headers in SelectNextUnreadAfter" );

   m_inListingCall = true;
   const MsgnoType pos =
      m_headers->FindHeaderByFlagWrap(MailFolder::MessageStatus(flag), set, start);
   m_inListingCall = false;
   // rows the search fetched change the listing: the rows painted while it
   // waited were asked for under the old state, and are asked for again
   if ( m_headers->HasChanged(m_listingStamp) )
   {
      m_listingStamp = m_headers->GetLastMod();
      ClearHeaderCache();
      Refresh();
   }
   // A position outside the listing means nothing was found.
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
      // The search has moved the focus, so the row found is read back from the list.
      const long item = GetFocusedItem();
      PreviewMessage(item, GetUIdFromIndex(item));
      return true;
   }

   // Chooses between the two messages: if the focused message itself has the wanted status, there
   // are no more of them; otherwise there are none. Looking for unseen mail, with the seen flag
   // and set false, an unseen focused message counts as a match.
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
