// The callbacks c-client requires of its user. Until the c-client folder routes
// them to the folder that caused them, they only report what c-client says.
#include <wx/log.h>
#include <wx/string.h>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

wxString FromCClient(const char *s)
{
   // c-client's texts are bytes; show them as such
   return s ? wxString(s, wxConvISO8859_1) : wxString();
}

} // anonymous namespace

extern "C"
{

void mm_searched(MAILSTREAM *, unsigned long) { }
void mm_exists(MAILSTREAM *, unsigned long) { }
void mm_expunged(MAILSTREAM *, unsigned long) { }
void mm_flags(MAILSTREAM *, unsigned long) { }
void mm_notify(MAILSTREAM *, char *, long) { }
void mm_list(MAILSTREAM *, int, char *, long) { }
void mm_lsub(MAILSTREAM *, int, char *, long) { }
void mm_status(MAILSTREAM *, char *, MAILSTATUS *) { }

void mm_log(char *string, long errflg)
{
   if ( errflg == ERROR )
      wxLogError("%s", FromCClient(string));
   else
      wxLogGeneric(wxLOG_Status, "%s", FromCClient(string));
}

void mm_dlog(char *string)
{
   wxLogTrace("cccback", "%s", FromCClient(string));
}

void mm_login(NETMBX *, char *user, char *pwd, long)
{
   // no login data yet: c-client then gives up
   *user = '\0';
   *pwd = '\0';
}

void mm_critical(MAILSTREAM *) { }
void mm_nocritical(MAILSTREAM *) { }

long mm_diskerror(MAILSTREAM *, long errcode, long serious)
{
   wxLogError("Disk error %ld%s.", errcode, serious ? " (serious)" : "");
   // give up the write rather than letting c-client retry without end
   return 1;
}

void mm_fatal(char *string)
{
   wxLogError("Fatal error: %s", FromCClient(string));
}

} // extern "C"
