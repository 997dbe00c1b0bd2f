// Font families stored in the configuration as small numbers.
#ifndef GUI_FONTFAMILY_H
#define GUI_FONTFAMILY_H

#include <wx/font.h>

class Profile;
class ZOption;

/// The toolkit family for a stored number: 0 to 6 are default, decorative, roman,
/// script, swiss, modern and teletype. Anything else is reported and gives the
/// default family. Every stored family goes through this one mapping.
wxFontFamily GetFontFamilyFromConfig(long value);

/// The family stored under the option ("MViewFont", "FViewFont", "CViewFont").
wxFontFamily GetFontFamilyFromProfile(const Profile *profile, const ZOption& opt);

#endif // GUI_FONTFAMILY_H
