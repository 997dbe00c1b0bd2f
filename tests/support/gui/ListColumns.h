// Whether a report list shows its columns whole: each one within the list's
// width, with room for its header's label and mark.
#ifndef ZMTEST_LISTCOLUMNS_H
#define ZMTEST_LISTCOLUMNS_H

#include <wx/listctrl.h>

namespace zmtest
{

/// The header of a report list: the child above its rows.
inline wxWindow *ListHeaderOf(wxListCtrl *list)
{
   wxWindow *found = nullptr;
   for ( wxWindow *child : list->GetChildren() )
   {
      if ( !found || child->GetPosition().y < found->GetPosition().y )
         found = child;
   }
   return found;
}

/// Empty when every column fits, else what is cut.
inline wxString ColumnsCut(wxListCtrl *list)
{
   wxWindow *header = ListHeaderOf(list);
   const int room = list->GetClientSize().x;
   wxString cut;
   int right = 0;
   for ( int pos = 0; pos < list->GetColumnCount(); pos++ )
   {
      wxListItem col;
      col.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(pos, col);
      const int width = list->GetColumnWidth(pos);
      right += width;
      if ( right > room )
         cut << col.GetText() << " ends at " << right << " of " << room << "; ";
      // the label, the 11 pixels of a sort or threading mark and the
      // renderer's margins of 5 before, between and after them
      const int label = (header ? header : static_cast<wxWindow *>(list))
                           ->GetTextExtent(col.GetText()).x;
      if ( width < label + 11 + 15 )
         cut << col.GetText() << " header " << width << " for " << label << "; ";
   }
   return cut;
}

} // namespace zmtest

#endif // ZMTEST_LISTCOLUMNS_H
