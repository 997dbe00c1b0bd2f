#include "Options.h"
#include "Profile.h"

#include <wx/debug.h>

static int gs_optionCounter = 0;
ZOption::ZOption() : m_id(gs_optionCounter++) { }

const ZOption ZOPT_AutoExitAway;

static const char *gs_keys[] = { "AutoExitAway" };
static const long gs_defaults[] = { 1 };

const char *GetOptionName(const ZOption& opt) { return gs_keys[opt.GetId()]; }
const char *GetOptionDefault(const ZOption&) { return ""; }
long GetNumericOptionDefault(const ZOption& opt) { return gs_defaults[opt.GetId()]; }
bool IsNumericOption(const ZOption&) { return true; }

ZOptionValue GetOptionValue(const Profile *profile, const ZOption& opt)
{
   ZOptionValue value;
   wxCHECK_MSG( profile, value, "NULL profile" );
   value.Set(profile->readEntry(GetOptionName(opt), GetNumericOptionDefault(opt)));
   return value;
}

long GetNumericOptionValue(const Profile *profile, const ZOption& opt)
{
   wxCHECK_MSG( profile, -1, "NULL profile" );
   return profile->readEntry(GetOptionName(opt), GetNumericOptionDefault(opt));
}
