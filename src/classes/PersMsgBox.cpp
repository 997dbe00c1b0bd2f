#include "PersMsgBox.h"

#include <wx/debug.h>
#include <wx/intl.h>

static int gs_boxCounter = 0;
ZPersMsgBox::ZPersMsgBox() : m_id(gs_boxCounter++) { }

wxString GetPersMsgBoxName(const ZPersMsgBox *which)
{
   wxCHECK_MSG( which, wxString(), "NULL pointer in GetPersMsgBoxName (which)" );
   return wxString();
}

wxString GetPersMsgBoxDescription(const wxString& name)
{
   return wxString::Format(_("unknown (%s)"), name);
}
