// The registry of persistent message boxes: names and descriptions.
// (the full table is being filled in)
#ifndef PERSMSGBOX_H
#define PERSMSGBOX_H

#include <wx/string.h>

class ZPersMsgBox
{
public:
   ZPersMsgBox();
   int GetId() const { return m_id; }

private:
   int m_id;
};

wxString GetPersMsgBoxName(const ZPersMsgBox *which);
wxString GetPersMsgBoxDescription(const wxString& name);

#endif // PERSMSGBOX_H
