// The option table: every setting's configuration key and default.
// (the full table is being filled in)
#ifndef OPTIONS_H
#define OPTIONS_H

#include <wx/string.h>

class Profile;

class ZOption
{
public:
   ZOption();
   int GetId() const { return m_id; }

private:
   int m_id;
};

class ZOptionValue
{
public:
   enum Kind { None, Number, Text };

   long GetLong() const { return m_long; }
   wxString GetText() const { return m_text; }
   Kind GetKind() const { return m_kind; }
   void Set(long l) { m_long = l; m_kind = Number; }
   void Set(const wxString& s) { m_text = s; m_kind = Text; }

private:
   long m_long = 0;
   wxString m_text;
   Kind m_kind = None;
};

extern const ZOption ZOPT_AutoExitAway;

const char *GetOptionName(const ZOption& opt);
const char *GetOptionDefault(const ZOption& opt);
long GetNumericOptionDefault(const ZOption& opt);
bool IsNumericOption(const ZOption& opt);
ZOptionValue GetOptionValue(const Profile *profile, const ZOption& opt);
long GetNumericOptionValue(const Profile *profile, const ZOption& opt);

#endif // OPTIONS_H
