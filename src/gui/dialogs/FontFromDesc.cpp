// The font of a view from the settings that describe it.
#include "gui/options/OptionsDialogsExtra.h"

#include <wx/fontutil.h>
#include <wx/settings.h>

wxFont CreateFontFromDesc(const wxString& desc, int size, wxFontFamily family)
{
   wxFont font;
   if ( !desc.empty() )
   {
      // GTK takes any text for a description, a word it does not know for a
      // family; one that names no size is taken for one that did not parse
      wxNativeFontInfo info;
      if ( info.FromString(desc) && info.GetFractionalPointSize() > 0 )
         font = wxFont(info);
   }

   if ( !font.IsOk() && (size != -1 || family != wxFONTFAMILY_DEFAULT) )
   {
      const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
      if ( family == wxFONTFAMILY_DEFAULT )
         family = normal.GetFamily();
      if ( size == -1 )
         size = normal.GetPointSize();
      font = wxFont(size, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
   }

   return font;
}
