#include "gui/dialogs/FontFamily.h"

#include "Options.h"

#include <wx/debug.h>

namespace
{

// indexed by the stored number; the numbers are kept in configurations written by
// older versions, so the order never changes
const wxFontFamily gs_fontFamilies[] =
{
   wxFONTFAMILY_DEFAULT,
   wxFONTFAMILY_DECORATIVE,
   wxFONTFAMILY_ROMAN,
   wxFONTFAMILY_SCRIPT,
   wxFONTFAMILY_SWISS,
   wxFONTFAMILY_MODERN,
   wxFONTFAMILY_TELETYPE
};

const long gs_fontFamilyCount = sizeof(gs_fontFamilies) / sizeof(gs_fontFamilies[0]);

} // anonymous namespace

wxFontFamily GetFontFamilyFromConfig(long value)
{
   wxCHECK_MSG( value >= 0 && value < gs_fontFamilyCount, wxFONTFAMILY_DEFAULT,
                "bad font setting in config" );

   return gs_fontFamilies[value];
}

wxFontFamily GetFontFamilyFromProfile(const Profile *profile, const ZOption& opt)
{
   return GetFontFamilyFromConfig(GetOptionValue(profile, opt).GetLong());
}
