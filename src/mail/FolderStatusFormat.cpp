// Folder status, message size and message flag texts.
#include "mail/FolderStatusFormat.h"

#include "ZFolder.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{

// Fills the status from an opened folder, or from the configured one of that
// name; the status stays as it is when neither can be had.
void CountMessages(const wxString& name, MailFolderStatus *status, MailFolder *mf)
{
   if ( mf )
   {
      // The holder drops a reference when it goes, so one is taken for it first and the caller's
      // own stays intact.
      mf->IncRef();
      MailFolder_obj hold(mf);
      mf->CountAllMessages(status);
      return;
   }

   ZFolder_obj folder(ZFolder::Get(name));
   if ( !folder )
      return;

   MailFolder_obj opened(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal));
   if ( opened )
      opened->CountAllMessages(status);
}

} // anonymous namespace

// Expands the % macros in one pass. The folder is counted only when a number is first needed, and
// the result is left in the caller's status.
wxString FormatFolderStatusString(const wxString& format, const wxString& name,
                                  MailFolderStatus *status, MailFolder *mf)
{
   wxCHECK_MSG( status, wxString(), "FormatFolderStatusString: NULL status" );

   // Read before the loop, since counting may change it: a status that was valid on entry is used
   // as given.
   const bool wasValid = status->IsValid();
   bool counted = false;

   wxString result;
   for ( size_t i = 0; i < format.length(); i++ )
   {
      const wxUniChar ch = format[i];
      if ( ch != '%' )
      {
         result += ch;
         continue;
      }

      // Steps on to the macro's letter; a lone % at the end stops the loop, and the text built so
      // far is still returned.
      if ( ++i == format.length() )
      {
         wxLogWarning("Unexpected end of string in the status format string '%s'.",
                      format);
         break;
      }

      const wxUniChar code = format[i];
      // Points into the status instead of copying the number, because the counting below may fill
      // it in after the macro is chosen.
      const unsigned long *count = nullptr;
      switch ( code.GetValue() )
      {
         // This continues the outer loop, so a format with only %f and %% never opens a folder.
         case 'f': result += name; continue;
         case '%': result += '%'; continue;
         case 't': count = &status->total; break;
         case 'n': count = &status->newmsgs; break;
         case 'r': count = &status->recent; break;
         case 'u': count = &status->unread; break;
         case 'i': count = &status->flagged; break;
         case 's': count = &status->searched; break;
         default:
            wxLogWarning("Unknown macro '%c%c' in the status format string '%s'.",
                         '%', code, format);
            continue;
      }

      // One attempt per call, even if it fails: "%t/%u" doesn't try an unreachable folder twice.
      if ( !counted && !wasValid )
      {
         counted = true;
         CountMessages(name, status, mf);
      }
      // an unknown total is the record's "invalid" mark, not a count to show
      if ( count == &status->total && !status->IsValid() )
         result += '?';
      else
         result += wxString::Format("%lu", *count);
   }

   return result;
}

wxString SizeToString(unsigned long bytes, unsigned long lines, int mode, int verbosity)
{
   if ( mode == 0 || mode == 5 )
   {
      if ( lines != 0 )
         return wxString::Format(_("%lu lines"), lines);
      mode = 1;
   }

   if ( mode == 1 )
   {
      if ( bytes == 0 )
         return _("empty");
      // Units change at ten, not one: with verbosity 1, 10239 gives "10239 bytes" and 10240 gives
      // "10Kb".
      if ( bytes < 10240 )
         mode = 2;
      else if ( bytes < 10485760 )
         mode = 3;
      else
         mode = 4;
   }

   switch ( mode )
   {
      case 2:
         return wxString::Format("%lu%s", bytes,
                                 verbosity == 0 ? wxString() : wxString(_(" bytes")));
      case 3:
         // The shift rounds down, so 1023 bytes asked for in this mode show as 0.
         return wxString::Format("%lu%s", bytes >> 10,
                                 verbosity == 2 ? _(" kilobytes") : _("Kb"));
      case 4:
         return wxString::Format("%lu%s", bytes >> 20,
                                 verbosity == 2 ? _(" megabytes") : _("Mb"));
   }
   return wxString();
}

// Always four characters, so that columns line up: seen, flagged and answered but not recent gives
// " *A ".
wxString ConvertMessageStatusToString(int status)
{
   const bool seen = (status & MailFolder::MSG_STAT_SEEN) != 0;

   wxString text;
   if ( status & MailFolder::MSG_STAT_RECENT )
      text += seen ? 'R' : 'N';
   else
      text += seen ? ' ' : 'U';
   text += (status & MailFolder::MSG_STAT_FLAGGED) ? '*' : ' ';
   text += (status & MailFolder::MSG_STAT_ANSWERED) ? 'A' : ' ';
   text += (status & MailFolder::MSG_STAT_DELETED) ? 'D' : ' ';
   return text;
}
