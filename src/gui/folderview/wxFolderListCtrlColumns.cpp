// The message list's columns: their kinds, order and stored widths, the
// sort and threading marks of their headers, the header clicks and menu, and
// the columns dialog.
#include "gui/folderview/wxFolderListCtrl.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "SortParams.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/folderview/FolderViewDialogs.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/options/OptionsDialogsExtra.h"
#include "strutil.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{

// Keeps two parallel views of the message list's columns: a position for each kind (-1 when
// hidden) and a colon-separated string of widths in kind order, both read from the profile. Stored
// widths become real columns in CreateColumns or ApplyColumnWidths, and a width whose text equals
// the built-in one is treated as "fitted" and recomputed by FitColumns. A fitted column found at
// another width counts as dragged, which is why ForgetDraggedFits runs before refitting. Header
// clicks write the sorting or threading option first and then redraw the marks, which are read
// back from the profile. This table is indexed by kind, so its order must match the WXFLC_ values.
const ZOption *const gs_columnOptions[WXFLC_NUMENTRIES] =
{
   &ZOPT_ColumnStatus, &ZOPT_ColumnDate, &ZOPT_ColumnSize,
   &ZOPT_ColumnFrom, &ZOPT_ColumnSubject, &ZOPT_ColumnNum
};

// Text that is not wholly a number gives -1, and so does the stored "-1" of a hidden column. A
// caller that must tell them apart has to look at the text too.
long ToWidth(const wxString& text)
{
   long width;
   return text.ToLong(&width) ? width : -1;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// columns
// ----------------------------------------------------------------------------

int GetFieldAtColumn(const int *columns, int pos)
{
   // The array maps kind to position, so the opposite lookup is a search. With columns = {1, 0,
   // -1, 2, ...}, position 2 gives kind 3. A position nobody holds gives WXFLC_NONE, which callers
   // walking positions upwards take as the end of the visible columns.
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

// Compares with the translated names, so it only recognizes text made by GetColumnName() in the
// same language. An unknown name gives WXFLC_NUMENTRIES, not WXFLC_NONE.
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

wxString GetColumnWidths(const Profile *profile)
{
   // Only the profile's own flag counts here, not an inherited one. It outranks any width string,
   // so code that stores custom widths has to delete the flag as well.
   if ( profile && profile->readOwnEntry("FolderDefWidths", 0) != 0 )
      return GetUserColWidths();

   const Profile *from = profile ? profile : (zApp ? zApp->GetProfile() : nullptr);
   const wxString widths = from ? from->readEntry("FolderListCtrl",
                                                  wxString(FOLDER_LISTCTRL_WIDTHS))
                                : wxString(FOLDER_LISTCTRL_WIDTHS);
   // A string equal to the built-in one means that nothing was customized, so the user's own
   // defaults get their turn before the built-in widths.
   if ( widths.empty() || widths == FOLDER_LISTCTRL_WIDTHS )
      return GetUserColWidths();
   return widths;
}

// Fills a short string up from the defaults, so that callers can index the result by kind. "30:90"
// keeps its two widths and takes the remaining ones from the user's defaults, or from the built-in
// widths if those defaults are themselves too short. Extra elements are not cut off.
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

// MSO_NONE marks a column that can't be sorted by, which is the case for the number column; the
// click handler and the header menu both test for it.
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

// Expects the plain criterion without its direction, as GetSortCrit() returns it. Criteria without
// a column, such as the score, end in the assertion, so UpdateSortIndicator() filters that one out
// beforehand.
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
// columns and widths
// ----------------------------------------------------------------------------

Profile *wxFolderListCtrl::GetProfile() const
{
   return m_view->GetFolderProfile();
}

void wxFolderListCtrl::CreateColumns()
{
   DeleteAllItems();
   DeleteAllColumns();

   Profile *profile = GetProfile();
   // The string is remembered as it was read, before completion, because ApplyColumnWidths()
   // compares it with a fresh reading to see whether the setting has changed.
   m_columnWidthsSet = GetColumnWidths(profile);
   // GetProfile() hands over a reference which each caller here gives back with DecRef() once it
   // has finished reading.
   if ( profile )
      profile->DecRef();
   const wxArrayString widths = NormalizeColumnWidths(m_columnWidthsSet);
   SetFittedColumns(widths);

   for ( int pos = 0; pos < WXFLC_NUMENTRIES; pos++ )
   {
      // Visible positions must run from 0 without a gap: the first position that no kind holds
      // ends the loop, and columns placed after it would not be created.
      const int kind = GetFieldAtColumn(m_columnOrder, pos);
      if ( kind == WXFLC_NONE )
         break;
      InsertColumn(pos, GetColumnName(kind), wxLIST_FORMAT_LEFT,
                   int(ToWidth(widths[kind])));
   }
   // The fitted columns were inserted with their nominal built-in widths; their real ones can only
   // be set now that the columns exist.
   FitColumns();

   // DeleteAllItems() above emptied the list, so the row count has to be set again.
   SetItemCount(GetHeadersCount());
}

void wxFolderListCtrl::ApplyColumnWidths()
{
   Profile *profile = GetProfile();
   const wxString widthsStr = GetColumnWidths(profile);
   if ( profile )
      profile->DecRef();
   if ( widthsStr == m_columnWidthsSet )
   {
      // the font or the date format may have changed: the fitted columns fit
      // again, unless the user has dragged them since
      ForgetDraggedFits();
      FitColumns();
      return;
   }

   // The setting itself has changed, so it replaces whatever the user has dragged: the fitted
   // flags are worked out anew and the other columns take their stored widths.
   m_columnWidthsSet = widthsStr;
   // a short stored string is completed rather than read past its end
   const wxArrayString widths = NormalizeColumnWidths(widthsStr);
   SetFittedColumns(widths);
   for ( int pos = 0; pos < WXFLC_NUMENTRIES && pos < GetColumnCount(); pos++ )
   {
      const int kind = GetFieldAtColumn(m_columnOrder, pos);
      if ( kind == WXFLC_NONE )
         break;
      // Fitted columns are left to FitColumns() below, which needs the widths of the fixed ones in
      // place to know how much room remains.
      if ( !m_fitted[kind] )
         SetColumnWidth(pos, int(ToWidth(widths[kind])));
   }
   FitColumns();
}

// Decides by text, not by number: a column is fitted exactly when its stored element equals the
// built-in element. A recorded width of 0 means that it has not been fitted yet, so that a later
// comparison can't take the column for a dragged one.
void wxFolderListCtrl::SetFittedColumns(const wxArrayString& widths)
{
   const wxArrayString builtin = strutil_splitArray(FOLDER_LISTCTRL_WIDTHS, ':');
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      m_fitted[kind] = size_t(kind) < widths.size() && widths[kind] == builtin[kind];
      m_fittedWidth[kind] = 0;
   }
}

// Compares each fitted column with the width FitColumns() last gave it. If it was given 120 and
// now stands at 150, it was changed from outside and becomes a fixed column of 150. This has to
// run before the next fit, which would otherwise overwrite the dragged width.
void wxFolderListCtrl::ForgetDraggedFits()
{
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      const int pos = m_columnOrder[kind];
      if ( m_fitted[kind] && m_fittedWidth[kind] > 0 && pos >= 0 &&
           pos < GetColumnCount() && GetColumnWidth(pos) != m_fittedWidth[kind] )
         m_fitted[kind] = false;
   }
}

// Room for the mark is included whether or not the header shows one at the moment, so moving the
// sort mark to another column needs no refit. Without an image list that part is 0.
int wxFolderListCtrl::HeaderWidth(int kind) const
{
   // the label in the header's font or the list's, whichever is wider, the
   // sort or threading mark beside it and the header's margins
   const wxString name = GetColumnName(kind);
   int text = GetTextExtent(name).x;
   const wxFont headerFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
   if ( headerFont.IsOk() )
   {
      int w = 0, h = 0;
      GetTextExtent(name, &w, &h, nullptr, nullptr, &headerFont);
      text = std::max(text, w);
   }
   int imageWidth = 0, imageHeight = 0;
   if ( wxImageList *images = GetImageList(wxIMAGE_LIST_SMALL) )
      images->GetSize(0, imageWidth, imageHeight);
   // the renderer's margins before, between and after them, and some air
   return text + imageWidth + 15 + GetCharWidth();
}

// Measures in the list's current font, so the font has to be set before the columns are fitted.
// With no samples only the margins remain.
int wxFolderListCtrl::CellWidth(const std::vector<wxString>& samples) const
{
   int widest = 0;
   for ( const wxString& text : samples )
      widest = std::max(widest, GetTextExtent(text).x);
   // the cell's margins on both sides
   return widest + 2 * GetCharWidth() + 8;
}

int wxFolderListCtrl::DateWidth() const
{
   // the widest date of the format in use: a long day and month name each
   // month, late in the day
   const FolderViewSettings& settings = m_view->GetSettings();
   std::vector<wxString> dates;
   for ( int month = 0; month < 12; month++ )
   {
      // The structure is made afresh for each month because mktime() normalizes the fields it is
      // given. Years count from 1900 and months from 0, so the first pass stands for 28 January
      // 2026, 23:58:58; day 28 exists in every month.
      struct tm tm = { };
      tm.tm_year = 126;
      tm.tm_mon = month;
      tm.tm_mday = 28;
      tm.tm_hour = 23;
      tm.tm_min = 58;
      tm.tm_sec = 58;
      // A negative value lets mktime() find out whether daylight saving time applies, which
      // differs between the months of the loop.
      tm.tm_isdst = -1;
      dates.push_back(strutil_ftime(mktime(&tm), settings.dateFormat, settings.dateGMT));
   }
   return CellWidth(dates);
}

// Works in two passes: first it adds up the fixed columns and the fitted ones of short content,
// then it divides what is left between the sender and the subject. Columns that are not fitted
// keep their width and only take up room.
void wxFolderListCtrl::FitColumns()
{
   const wxArrayString builtin = strutil_splitArray(FOLDER_LISTCTRL_WIDTHS, ':');
   auto give = [this](int pos, int kind, int width)
   {
      if ( GetColumnWidth(pos) != width )
         SetColumnWidth(pos, width);
      // Recorded even when the width was already right, since this is the value against which a
      // later drag is detected.
      m_fittedWidth[kind] = width;
   };

   // the columns of short content at the width of their header and content
   int used = 0;
   std::vector<int> shared;
   long sharedWeight = 0;
   for ( int pos = 0; pos < GetColumnCount(); pos++ )
   {
      const int kind = GetFieldAtColumn(m_columnOrder, pos);
      if ( kind == WXFLC_NONE )
         break;
      if ( !m_fitted[kind] )
      {
         used += GetColumnWidth(pos);
         continue;
      }
      if ( kind == WXFLC_FROM || kind == WXFLC_SUBJECT )
      {
         shared.push_back(pos);
         // Only visible, fitted columns add to the weight. If the sender is hidden or has a fixed
         // width, the subject alone makes up the whole weight and gets all the room.
         sharedWeight += ToWidth(builtin[kind]);
         continue;
      }
      int width = HeaderWidth(kind);
      if ( kind == WXFLC_DATE )
         width = std::max(width, DateWidth());
      else if ( kind == WXFLC_SIZE )
         width = std::max(width, CellWidth({ "1023 KB", "9999999" }));
      else if ( kind == WXFLC_NUMBER )
         width = std::max(width, CellWidth({ "99999" }));
      give(pos, kind, width);
      used += width;
   }

   // the sender and the subject share the rest in the built-in proportion;
   // before the list has its size they keep the built-in widths
   const int room = GetClientSize().x - used;
   for ( const int pos : shared )
   {
      const int kind = GetFieldAtColumn(m_columnOrder, pos);
      const int builtinWidth = int(ToWidth(builtin[kind]));
      int width = builtinWidth;
      // With a room of 600 and built-in widths of, say, 100 and 300, the weight is 400 and the two
      // get 150 and 450. The lower bound, the header or ten characters, also covers a room that is
      // too small or negative; the columns are then wider together than the window.
      if ( GetClientSize().x > 0 && sharedWeight > 0 )
         width = std::max(std::max(HeaderWidth(kind), 10 * GetCharWidth()),
                          int(room * builtinWidth / sharedWeight));
      give(pos, kind, width);
   }
}

void wxFolderListCtrl::OnSize(wxSizeEvent& event)
{
   event.Skip();
   if ( !GetColumnCount() )
      return;
   // The order matters: a width dragged since the last fit must be noticed before the columns are
   // fitted to the new size.
   ForgetDraggedFits();
   FitColumns();
}

// Gives the current width of each column that is still fitted and 0 for the others: hidden, fixed,
// not yet fitted or dragged. A drag is only reported here; the fitted flag itself stays as it is
// until ForgetDraggedFits() runs.
void wxFolderListCtrl::GetFittedWidths(int *widths) const
{
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      const int pos = m_columnOrder[kind];
      widths[kind] = m_fitted[kind] && m_fittedWidth[kind] > 0 && pos >= 0 &&
                     pos < GetColumnCount() && GetColumnWidth(pos) == m_fittedWidth[kind]
                        ? m_fittedWidth[kind] : 0;
   }
}

void wxFolderListCtrl::ApplyOptions(const wxColour& fg, const wxColour& bg,
                                    const wxString& fontDesc, int fontFamily,
                                    int fontSize, const int *columns)
{
   SetForegroundColour(fg);
   SetBackgroundColour(bg);

   // The font comes before the columns because the fitted widths are measured with it. A
   // description that gives no valid font leaves the current one in use.
   const wxFont font = CreateFontFromDesc(fontDesc, fontSize > 0 ? fontSize : -1,
                                          wxFontFamily(fontFamily));
   if ( font.IsOk() )
      SetFont(font);

   if ( !std::equal(columns, columns + WXFLC_NUMENTRIES, m_columnOrder) )
   {
      std::copy(columns, columns + WXFLC_NUMENTRIES, m_columnOrder);
      // The headers are about to be created anew without any mark, so the remembered sort column
      // no longer holds; UpdateSortIndicator() below sets it again.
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

// Writes the widths in kind order, not in display order. A hidden column becomes "-1", and one
// that is still fitted gets its built-in text instead of its pixels, so that SetFittedColumns()
// recognizes it when the string is read back.
wxString wxFolderListCtrl::GetWidthsString() const
{
   const wxArrayString builtin = strutil_splitArray(FOLDER_LISTCTRL_WIDTHS, ':');
   int fitted[WXFLC_NUMENTRIES];
   GetFittedWidths(fitted);
   wxString result;
   for ( int kind = 0; kind < WXFLC_NUMENTRIES; kind++ )
   {
      if ( kind )
         result += ':';
      const int pos = m_columnOrder[kind];
      if ( pos == -1 || pos >= GetColumnCount() )
         result += "-1";
      else if ( fitted[kind] )
         result += builtin[kind];
      else
         result << GetColumnWidth(pos);
   }
   return result;
}

void wxFolderListCtrl::SaveColWidths()
{
   if ( !GetColumnCount() )
      return;

   // This profile comes without a reference of its own, unlike the one from GetProfile(), so one
   // is taken here and released on each way out below.
   Profile *profile = m_view->GetViewProfile();
   if ( profile )
      profile->IncRef();
   const wxString current = GetWidthsString();
   const wxString old = GetColumnWidths(profile);

   // back at the defaults (whatever the hidden columns say): the folder follows
   // them again instead of keeping the custom widths it had
   const wxArrayString widthsNow = strutil_splitArray(current, ':');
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
      // Only a folder with custom widths needs a change. The flag is written besides deleting the
      // entry because GetColumnWidths() could otherwise still pick up an inherited string.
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
   for ( int kind = 0; kind < WXFLC_NUMENTRIES && !changed; kind++ )
   {
      // Hidden columns are skipped: they always read "-1" in the new string, so an old width of 80
      // for one of them would otherwise look like a change made by the user.
      if ( m_columnOrder[kind] != -1 && widthsOld[kind] != widthsNew[kind] )
         changed = true;
   }

   if ( changed )
   {
      if ( profile )
      {
         // GetColumnWidths() looks at this flag first and would ignore the string written next if
         // the flag stayed.
         if ( profile->HasEntry("FolderDefWidths") )
            profile->DeleteEntry("FolderDefWidths");
         profile->writeEntry("FolderListCtrl", current);
      }
      else if ( zApp && zApp->GetProfile() )
      {
         zApp->GetProfile()->writeEntry("FolderListCtrl", current);
      }
      // These widths are already on the screen. Remembering them lets the next ApplyColumnWidths()
      // see an unchanged setting instead of setting all the columns again.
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

// Changes nothing but the image, as the mask names no other field, so label and width stay. An
// image of -1 removes the mark, and a hidden column is ignored.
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

   // The status header toggles threading instead of sorting. The option is written before the mark
   // is updated because UpdateThreadIndicator() reads it back from the profile.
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
   long order = crit;
   // The reversed order is the criterion plus one. A first click on the date gives MSO_DATE, a
   // second one MSO_DATE + 1 and a third MSO_DATE again. The result replaces the whole stored
   // value, including anything it held beyond the first criterion.
   if ( GetSortCrit(sortOrder) == crit )
      order = IsSortCritReversed(sortOrder) ? crit : crit + 1;

   SetSortOrder(profile, int(order), kind, GetSortCritDirect(order) != crit);
   profile->DecRef();
}

// The option must be stored before the mark is updated and the event sent, since
// UpdateSortIndicator() takes the order from the profile and not from the arguments. The reference
// to the profile stays with the caller.
void wxFolderListCtrl::SetSortOrder(Profile *profile, int sortOrder, int kind, bool reverse)
{
   wxCHECK_RET( profile, "SetSortOrder(): no profile" );

   ShowStatus(wxString::Format(_("Now sorting by %s%s"), GetColumnName(kind).Lower(),
                               reverse ? wxString(_(" (reverse)")) : wxString()));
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
   // The old mark is removed only when the sort moves to another column, but the new one is set
   // below in any case, as the direction may have changed on the same column.
   if ( kind != m_sortColumn )
   {
      if ( m_sortColumn != WXFLC_NONE )
         SetHeaderImage(m_sortColumn, -1);
      m_sortColumn = kind;
   }

   if ( kind != WXFLC_NONE )
      SetHeaderImage(kind, IsSortCritReversed(sortOrder) ? IMG_SORT_DOWN : IMG_SORT_UP);
   // A header holds a single image. When the sort leaves the status column, clearing its mark also
   // leaves no threading mark there, so that one is put back.
   if ( m_sortColumn != WXFLC_STATUS )
      UpdateThreadIndicator();
}

void wxFolderListCtrl::UpdateThreadIndicator()
{
   // While the list is sorted by status, the sort mark occupies that header and takes precedence
   // over the threading mark.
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
   // A click beside the columns gives WXFLC_NONE; the menu then still offers the general entries,
   // only without those of a column. The kind is added to the first id, so each range needs one id
   // for every kind.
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
         // A stored value outside the five formats falls back to automatic units, so that Check()
         // below is given one of the radio items just added. Their ids must follow each other in
         // the order of the format values.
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
   // Everything needed has been read into the menu, so the reference is given back before the menu
   // opens and waits for the user.
   profile->DecRef();

   PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void wxFolderListCtrl::OnMenu(wxCommandEvent& event)
{
   m_view->OnHeaderPopupMenu(event.GetId());
}

// ----------------------------------------------------------------------------
// the columns dialog
// ----------------------------------------------------------------------------

bool ConfigureFolderViewHeaders(Profile *profile, wxWindow *parent, const int *shown)
{
   wxCHECK_MSG( profile, false, "ConfigureFolderViewHeaders(): no profile" );

   int columns[WXFLC_NUMENTRIES];
   ReadColumnsInfo(profile, columns);
   const wxArrayString widthsOld = NormalizeColumnWidths(GetColumnWidths(profile));

   wxArrayString names;
   wxArrayInt checked, widths;
   // The dialog gets the visible columns first, in display order, and the hidden ones after them,
   // unchecked and with a width of -1.
   for ( int pos = 0; pos < WXFLC_NUMENTRIES; pos++ )
   {
      const int kind = GetFieldAtColumn(columns, pos);
      if ( kind == WXFLC_NONE )
         break;
      names.push_back(GetColumnName(kind));
      checked.push_back(1);
      long width = ToWidth(widthsOld[kind]);
      // ToWidth() gives -1 for broken text as well as for a stored "-1"; only the broken text is
      // logged and shown as 0.
      if ( width == -1 && widthsOld[kind] != "-1" )
      {
         wxLogDebug("Invalid width for the column %u", unsigned(pos));
         width = 0;
      }
      // For a fitted column the stored text is just the built-in number, so the dialog is given
      // the width seen on the screen.
      if ( shown && shown[kind] > 0 )
         width = shown[kind];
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
   if ( !ShowFolderViewColumnDialog(folderName, &names, &checked, &widths, &asDefault,
                                    parent) )
      return false;

   int columnsNew[WXFLC_NUMENTRIES];
   std::fill(columnsNew, columnsNew + WXFLC_NUMENTRIES, -1);
   std::vector<int> rowOfKind(WXFLC_NUMENTRIES, -1);
   int next = 0;
   for ( size_t row = 0; row < names.size(); row++ )
   {
      // The user may have moved the rows, so each one is traced back to its kind by its name.
      // Positions are then handed out to the checked rows only: Subject checked, Date unchecked
      // and From checked give 0, -1 and 1, which leaves no gap.
      const int kind = GetColumnKindByName(names[row]);
      if ( kind >= WXFLC_NUMENTRIES )
         continue;
      rowOfKind[kind] = int(row);
      if ( row < checked.size() && checked[row] )
         columnsNew[kind] = next++;
   }
   if ( !std::equal(columns, columns + WXFLC_NUMENTRIES, columnsNew) )
      WriteColumnsInfo(profile, columnsNew);

   // No widths at all after the dialog stands for the defaults: the custom string goes and the
   // flag is set, as SaveColWidths() does.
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
         folderWidths += "-1";
         // The folder stores "-1" for a hidden column, but the user's defaults get the built-in
         // width, so that another folder which shows this column has a usable one.
         defaultWidths += builtin[kind];
         continue;
      }
      // a fitted width left as it was keeps following the defaults
      const wxString w = shown && shown[kind] > 0 && widths[row] == shown[kind]
                            ? builtin[kind]
                            : wxString::Format("%u", unsigned(widths[row]));
      folderWidths += w;
      defaultWidths += w;
      if ( w != widthsOld[kind] )
         changed = true;
   }

   if ( changed )
      profile->writeEntry("FolderListCtrl", folderWidths);
   // Depends only on the user's choice and not on whether the widths changed, so the present
   // widths can be made the default as they are.
   if ( asDefault && zApp && zApp->GetProfile() )
      zApp->GetProfile()->writeEntry("UserColWidths", defaultWidths);
   return true;
}
