// The importer of Netscape 4.x: the "user_pref" lines of its preferences files
// mapped to options, and its mail directory of mailbox files and ".sbd"
// subfolder directories made configured folders.
#include "modules/import/NetscapeImporter.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZImporter.h"
#include "modules/import/ImportFiles.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

// ----------------------------------------------------------------------------
// the preferences of one file
// ----------------------------------------------------------------------------

bool NetscapePrefTable::GetString(const wxString& key, wxString *value) const
{
   // The output is emptied before the lookup, so a caller that goes on after a missing key reads
   // an empty string and not the text of an earlier call.
   value->clear();
   const auto i = m_prefs.find(key);
   if ( i == m_prefs.end() )
      return false;
   *value = i->second.front();
   return true;
}

// The result tells whether the key is present, not whether its text is a boolean: "yes" gives true
// with *value false. ImportGroup needs the difference, because it acts on a preference that is set
// to false but not on one that is absent.
bool NetscapePrefTable::GetBool(const wxString& key, bool *value) const
{
   *value = false;
   wxString text;
   if ( !GetString(key, &text) )
      return false;
   *value = text == "true" || text == "TRUE" || text == "1";
   return true;
}

// An absent key and a text that is no number both give false. ImportSettingList asks HasKey first,
// so there a false can only mean a bad number.
bool NetscapePrefTable::GetULong(const wxString& key, unsigned long *value) const
{
   *value = (unsigned long)-1;
   wxString text;
   return GetString(key, &text) && ImportParseUnsigned(text, value);
}

// Takes away the value that counts and lets the next one take its place: with "a" and then "b"
// stored, GetString gives "b" after one call and fails after two.
void NetscapePrefTable::Remove(const wxString& key)
{
   const auto i = m_prefs.find(key);
   if ( i == m_prefs.end() )
      return;
   i->second.pop_front();
   // A key must not stay in the map with an empty list: HasKey would still report it and GetString
   // would call front() on an empty deque.
   if ( i->second.empty() )
      m_prefs.erase(i);
}

void NetscapePrefTable::Replace(const wxString& key, const wxString& value)
{
   const auto i = m_prefs.find(key);
   if ( i == m_prefs.end() )
      Put(key, value);
   else
      i->second.front() = value;
}

namespace
{

// Moves past spaces and tabs and tells whether a character is left. ParseLine indexes the line
// right after a true result, so the return value is its bounds check.
bool SkipBlanks(const wxString& text, size_t *pos)
{
   while ( *pos < text.length() && (text[*pos] == ' ' || text[*pos] == '\t') )
      ++*pos;
   return *pos < text.length();
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; 'b' gives 11. Both letter
// cases are taken.
int HexDigit(wxUniChar c)
{
   if ( c >= '0' && c <= '9' )
      return c.GetValue() - '0';
   if ( c >= 'a' && c <= 'f' )
      return c.GetValue() - 'a' + 10;
   if ( c >= 'A' && c <= 'F' )
      return c.GetValue() - 'A' + 10;
   return -1;
}

// a JavaScript string literal at the position, its escapes read
bool ReadString(const wxString& text, size_t *pos, wxString *value)
{
   // The character at the position must be the opening quote, which the callers check. It also
   // decides which quote ends the string, so "it's" in double quotes keeps its apostrophe.
   const wxUniChar quote = text[*pos];
   value->clear();
   for ( size_t n = *pos + 1; n < text.length(); n++ )
   {
      wxUniChar c = text[n];
      // The position moves just past the closing quote, and only on success. After a failure it
      // stays where it was, while the value may hold the part read so far.
      if ( c == quote )
      {
         *pos = n + 1;
         return true;
      }
      // An escaped quote is taken in here, after the test for the closing quote was made on the
      // backslash, so it becomes part of the value and doesn't end the string.
      if ( c == '\\' )
      {
         if ( ++n >= text.length() )
            return false;
         c = text[n];
         // Stays 0 for the escapes of one character. One that isn't listed below stands for
         // itself, which covers the escaped backslash and both quotes.
         size_t digits = 0;
         if ( c == 'n' )
            c = '\n';
         else if ( c == 't' )
            c = '\t';
         else if ( c == 'r' )
            c = '\r';
         else if ( c == 'x' )
            digits = 2;
         else if ( c == 'u' )
            digits = 4;
         if ( digits )
         {
            unsigned code = 0;
            for ( size_t d = 0; d < digits; d++ )
            {
               // The index moves only when a character is there, so a literal cut off inside an
               // escape fails and isn't read past its end. After the loop it rests on the last
               // digit, and the outer loop steps on from there.
               const int h = n + 1 < text.length() ? HexDigit(text[++n]) : -1;
               if ( h < 0 )
                  return false;
               // Each digit shifts the earlier ones up by four bits: for \x41 the code is 4, then
               // 4 * 16 + 1 = 65, the letter 'A'.
               code = code * 16 + unsigned(h);
            }
            // a character the settings can't hold makes the line unreadable
            if ( !code || (code >= 0xd800 && code < 0xe000) )
               return false;
            c = wxUniChar(code);
         }
      }
      *value += c;
   }
   return false;
}

} // anonymous namespace

bool NetscapePrefTable::ParseLine(const wxString& line, wxString *key, wxString *value)
{
   // The name may stand anywhere in the line and what comes before it is ignored. Lines beginning
   // with "/" are dropped by ImportSettingsFromFile before they get here.
   size_t pos = line.find("user_pref");
   if ( pos == wxString::npos )
      return false;
   pos += strlen("user_pref");
   // The order of the three tests matters: the first SkipBlanks proves that a character is there
   // to compare, the comparison steps over it, and the second does the same for the character read
   // next.
   if ( !SkipBlanks(line, &pos) || line[pos++] != '(' || !SkipBlanks(line, &pos) )
      return false;
   if ( (line[pos] != '"' && line[pos] != '\'') || !ReadString(line, &pos, key) )
      return false;
   if ( !SkipBlanks(line, &pos) || line[pos++] != ',' || !SkipBlanks(line, &pos) )
      return false;

   // The quotes are lost from here on: a quoted "true" and a bare true give the same text, and the
   // kind in the mapping table decides later how it is read.
   const wxUniChar c = line[pos];
   if ( c == '"' || c == '\'' )
   {
      if ( !ReadString(line, &pos, value) )
         return false;
   }
   else
   {
      // a number or a boolean, as written
      const size_t start = pos;
      while ( pos < line.length() && (wxIsalnum(line[pos]) || line[pos] == '-' ||
                                      line[pos] == '.' || line[pos] == '+') )
         pos++;
      *value = line.substr(start, pos - start);
      // No character of a number or word was found, as in `user_pref("a", );`, so there is no
      // value to take.
      if ( value->empty() )
         return false;
   }
   if ( !SkipBlanks(line, &pos) || line[pos++] != ')' )
      return false;
   // the ";" and a comment may follow, nothing else
   SkipBlanks(line, &pos);
   // The semicolon may be missing. The result of the SkipBlanks before it is ignored because the
   // line may well end after the bracket, hence the length test here.
   if ( pos < line.length() && line[pos] == ';' )
      pos++;
   if ( SkipBlanks(line, &pos) && !line.substr(pos).StartsWith("//") )
      return false;
   return true;
}

namespace
{

const char *TRACE_NETSCAPE = "importnetscape";
const char *NETSCAPE = "Netscape";

// These two stand in the target column in place of an option name and are compared by their text,
// so no real option may be called either of them.
const char *NOT_MAPPED = "Not mapped";
const char *SPECIAL = "Special";

// How the text of a preference is checked and converted before it is written to the profile. Rows
// with Kind_None carry one of the two marker targets and are passed over before the kind is looked
// at.
enum Kind
{
   Kind_None = 0,
   Kind_Bool = 1,
   Kind_Number = 2,
   Kind_String = 3,
   Kind_BoolInverted = 4,
   // Unlike Kind_String, an empty text is written too, so an empty value in the file can clear the
   // option.
   Kind_StringMayBeEmpty = 5,
   // a number of minutes written as seconds
   Kind_Minutes = 6
};

// One row of the tables that tie a preference to an option. The tables end at a row whose key is
// null, and the loops over them have no other limit.
struct Mapping
{
   const char *key, *target, *description;
   int kind;
   // Set once the row was written or needs no writing. It lives in the static tables, so it
   // outlasts the file and the importer object until NetscapeImporter_ResetMarks clears it.
   bool imported;
};

#define NOT_MAPPED_ROW(key) { key, NOT_MAPPED, "", Kind_None, false }
#define SPECIAL_ROW(key) { key, SPECIAL, "", Kind_None, false }
#define END_ROW { nullptr, nullptr, nullptr, Kind_None, false }

// ImportGroup reads the mark of the default domain as gs_identity[1], so that row must stay the
// second one.
Mapping gs_identity[] =
{
   { "mail.identity.username", "PersonalName", "user's full name", Kind_String, false },
   { "mail.identity.defaultdomain", "HostName", "default domain", Kind_String, false },
   { "mail.identity.useremail", "ReturnAddress", "e-mail address", Kind_String, false },
   NOT_MAPPED_ROW("mail.identity.organization"),
   { "mail.identity.reply_to", "ReplyAddress", "reply address", Kind_String, false },
   { "mail.attach_vcard", "UseVCard", "attach vCard to outgoing messages", Kind_Bool, false },
   END_ROW
};

// A key may have several rows, as "mail.smtp_name" has here: one login name is written to both the
// SMTP and the NNTP option.
Mapping gs_network[] =
{
   { "mail.smtp_name", "MailHostLogin", "SMTP login name", Kind_String, false },
   { "mail.smtp_name", "NewsHostLogin", "NNTP login name", Kind_String, false },
   { "mail.pop_name", "UserName", "POP username", Kind_String, false },
   { "network.hosts.smtp_server", "MailHost", "SMTP Server Name", Kind_String, false },
   { "network.hosts.nntp_server", "NewsHost", "NNTP Server Name", Kind_String, false },
   { "network.hosts.pop_server", "Pop3Host", "POP Server Name", Kind_String, false },
   NOT_MAPPED_ROW("mail.imap.server_sub_directory"),
   NOT_MAPPED_ROW("mail.imap.root_dir"),
   NOT_MAPPED_ROW("mail.imap.local_copies"),
   NOT_MAPPED_ROW("mail.imap.server_ssl"),
   NOT_MAPPED_ROW("mail.imap.delete_is_move_to_trash"),
   NOT_MAPPED_ROW("mail.use_movemail"),
   NOT_MAPPED_ROW("mail.use_builtin_movemail"),
   NOT_MAPPED_ROW("mail.movemail_program"),
   NOT_MAPPED_ROW("mail.movemail_warn"),
   END_ROW
};

// The special rows are worked out in ImportGroup, which joins the copy addresses into one option
// after this table has been written.
Mapping gs_compose[] =
{
   { "mail.wrap_long_lines", "AutoWrap", "automatic line wrap", Kind_Bool, false },
   { "mailnews.wraplength", "WrapMargin", "wrap lenght", Kind_Number, false },
   SPECIAL_ROW("mail.default_cc"),
   SPECIAL_ROW("mail.use_default_cc"),
   { "mail.default_fcc", "SentMailFolder", "sent mail folder", Kind_StringMayBeEmpty, false },
   { "mail.use_fcc", "KeepCopies", "keep copies of sent mail", Kind_Bool, false },
   SPECIAL_ROW("mail.cc_self"),
   NOT_MAPPED_ROW("mail.auto_quote"),
   { "mail.signature_file", "SignatureFile", "filename of signature file",
     Kind_StringMayBeEmpty, false },
   END_ROW
};

Mapping gs_folder[] =
{
   { "mail.deliver_immediately", "UseOutBox", "send messages later", Kind_BoolInverted, false },
   { "mail.check_time", "PollIncomingDelay", "interval between checks for incoming mail",
     Kind_Minutes, false },
   SPECIAL_ROW("mail.check_new_mail"),
   { "mail.max_size", "MaxMsgSize", "max size for downloaded message", Kind_Number, false },
   END_ROW
};

// The two wrapping keys also stand in the compose table: Netscape has one setting where the
// options differ for writing and viewing.
Mapping gs_viewer[] =
{
   NOT_MAPPED_ROW("mail.quoted_style"),
   NOT_MAPPED_ROW("mail.quoted_size"),
   { "mail.citation_color", "MViewQuotedColour1", "color for quoted mails", Kind_String, false },
   { "mail.wrap_long_lines", "ViewAutoWrap", "automatic line wrap", Kind_Bool, false },
   { "mailnews.wraplength", "ViewWrapMargin", "wrap lenght", Kind_Number, false },
   { "mail.thread_mail", "ThreadMessages", "display mail threads", Kind_Bool, false },
   END_ROW
};

// The rows are written from top to bottom, so where a global and a private file share an option,
// the private one must come second to win. "mail.directory" is handled by ImportSettingsFromFile
// before any table is read.
Mapping gs_rest[] =
{
   SPECIAL_ROW("mail.directory"),
   { "helpers.global_mime_types_file", "MimeTypes", "global mime types file", Kind_String, false },
   { "helpers.private_mime_types_file", "MimeTypes", "private mime types file", Kind_String, false },
   { "helpers.global_mailcap_file", "MailCap", "global mailcap file", Kind_String, false },
   { "helpers.private_mailcap_file", "MailCap", "private mailcap file", Kind_String, false },
   { "print.print_command", "PrintCommand", "print command", Kind_String, false },
   { "print.print_color", "PrintUseColour", "print color", Kind_Bool, false },
   { "print.print_landscape", "PrintOrientation", "print orientation", Kind_BoolInverted, false },
   // Netscape names its paper sizes, the option numbers them
   NOT_MAPPED_ROW("print.print_paper_size"),
   NOT_MAPPED_ROW("mail.play_sound"), NOT_MAPPED_ROW("mail.strictly_mime"),
   NOT_MAPPED_ROW("mail.file_attach_binary"), NOT_MAPPED_ROW("mail.addr_book.lastnamefirst"),
   NOT_MAPPED_ROW("mail.signature_date"), NOT_MAPPED_ROW("mail.leave_on_server"),
   NOT_MAPPED_ROW("mail.limit_message_size"), NOT_MAPPED_ROW("mail.prompt_purge_threshhold"),
   NOT_MAPPED_ROW("mail.purge_threshhold"), NOT_MAPPED_ROW("mail.use_mapi_server"),
   NOT_MAPPED_ROW("mail.server_type"), NOT_MAPPED_ROW("mail.fixed_width_messages"),
   NOT_MAPPED_ROW("mail.empty_trash"), NOT_MAPPED_ROW("mail.remember_password"),
   NOT_MAPPED_ROW("mail.support_skey"), NOT_MAPPED_ROW("mail.pane_config"),
   NOT_MAPPED_ROW("mail.sort_by"), NOT_MAPPED_ROW("mail.default_html_action"),
   NOT_MAPPED_ROW("mailnews.reuse_message_window"), NOT_MAPPED_ROW("mailnews.reuse_thread_window"),
   NOT_MAPPED_ROW("mailnews.message_in_thread_window"), NOT_MAPPED_ROW("mailnews.nicknames_only"),
   NOT_MAPPED_ROW("mailnews.reply_on_top"), NOT_MAPPED_ROW("mailnews.reply_with_extra_lines"),
   NOT_MAPPED_ROW("network.ftp.passive"), NOT_MAPPED_ROW("network.max_connections"),
   NOT_MAPPED_ROW("network.tcpbufsize"), NOT_MAPPED_ROW("network.hosts.socks_server"),
   NOT_MAPPED_ROW("network.hosts.socks_serverport"), NOT_MAPPED_ROW("network.proxy.ftp"),
   NOT_MAPPED_ROW("network.proxy.ftp_port"), NOT_MAPPED_ROW("network.proxy.http"),
   NOT_MAPPED_ROW("network.proxy.http_port"), NOT_MAPPED_ROW("network.proxy.gopher"),
   NOT_MAPPED_ROW("network.proxy.gopher_port"), NOT_MAPPED_ROW("network.proxy.wais"),
   NOT_MAPPED_ROW("network.proxy.wais_port"), NOT_MAPPED_ROW("network.proxy.ssl"),
   NOT_MAPPED_ROW("network.proxy.ssl_port"), NOT_MAPPED_ROW("network.proxy.no_proxies_on"),
   NOT_MAPPED_ROW("network.proxy.type"), NOT_MAPPED_ROW("network.proxy.autoconfig_url"),
   NOT_MAPPED_ROW("news.default_cc"), NOT_MAPPED_ROW("news.default_fcc"),
   NOT_MAPPED_ROW("news.cc_self"), NOT_MAPPED_ROW("news.use_fcc"),
   NOT_MAPPED_ROW("news.directory"), NOT_MAPPED_ROW("news.notify.on"),
   NOT_MAPPED_ROW("news.max_articles"), NOT_MAPPED_ROW("news.cache_xover"),
   NOT_MAPPED_ROW("news.show_first_unread"), NOT_MAPPED_ROW("news.sash_geometry"),
   NOT_MAPPED_ROW("news.thread_news"), NOT_MAPPED_ROW("news.pane_config"),
   NOT_MAPPED_ROW("news.sort_by"), NOT_MAPPED_ROW("news.keep.method"),
   NOT_MAPPED_ROW("news.keep.days"), NOT_MAPPED_ROW("news.keep.count"),
   NOT_MAPPED_ROW("news.keep.only_unread"), NOT_MAPPED_ROW("news.remove_bodies.by_age"),
   NOT_MAPPED_ROW("news.remove_bodies.days"), NOT_MAPPED_ROW("news.server_port"),
   NOT_MAPPED_ROW("news.server_is_secure"), NOT_MAPPED_ROW("offline.startup_mode"),
   NOT_MAPPED_ROW("offline.news.download.unread_only"),
   NOT_MAPPED_ROW("offline.news.download.by_date"),
   NOT_MAPPED_ROW("offline.news.download.use_days"),
   NOT_MAPPED_ROW("offline.news.download.days"),
   NOT_MAPPED_ROW("offline.news.download.increments"),
   END_ROW
};

// The index is the group number. The headings and the switch in ImportGroup use the same numbers,
// so a table added or moved here needs the same change there.
Mapping *const gs_tables[] = { gs_identity, gs_network, gs_compose, gs_folder, gs_viewer, gs_rest };

// The path is built on the first call and handed out by reference, which lets
// NetscapeImporter_SetGlobalFile assign to it.
wxString& GlobalFile()
{
   static wxString file = "/usr/lib/netscape/preferences.js";
   return file;
}

// only "$HOME" is expanded: a value naming another variable keeps its name
wxString ExpandHome(const wxString& value)
{
   wxString text = value;
   const wxString home = ImportHomeDir();
   text.Replace("${HOME}", home);
   text.Replace("$(HOME)", home);
   for ( size_t pos = text.find("$HOME"); pos != wxString::npos; pos = text.find("$HOME", pos) )
   {
      // The 5 is the length of "$HOME". A letter, digit or underscore after it means a longer
      // name: "$HOME/mail" is expanded, "$HOMEPAGE" is kept and the search goes on behind it.
      const size_t after = pos + 5;
      if ( after < text.length() && (wxIsalnum(text[after]) || text[after] == '_') )
      {
         pos = after;
         continue;
      }
      text.replace(pos, 5, home);
      // The search goes on after the inserted path. A home directory whose own name contained
      // "$HOME" would otherwise be expanded without end.
      pos += home.length();
   }
   return text;
}

// ImportSettings and ImportFolders share m_mailDir: a mail directory named in the preferences is
// used for the folders only if the settings were imported first with the same object.
class ZNetscapeImporter : public ZImporter
{
public:
   explicit ZNetscapeImporter(ZInterface *zif)
      : ZImporter(zif),
        m_mailDir(ImportHomeDir() + "/nsmail"),
        m_prefsDir(ImportHomeDir() + "/.netscape")
   {
   }

   // The preferences directory is enough here, even without a preferences file in it;
   // ImportSettings then returns false, while ImportFolders doesn't look at that directory at all.
   bool Applies() const override { return wxFileName::DirExists(m_prefsDir); }
   int GetFeatures() const override { return ImportFeature_Folders | ImportFeature_Settings; }
   bool ImportADB() override { return false; }
   bool ImportFolders(ZFolder *parent, int flags) override;
   bool ImportSettings() override;
   bool ImportFilters() override { return false; }

   ZIMPORTER_DECLARE();

private:
   bool ImportSettingsFromFile(const wxString& path);
   bool ImportSettingList(Mapping *table, const NetscapePrefTable& prefs);
   bool ImportGroup(int group, NetscapePrefTable& prefs);
   // The type of the value picks among these overloads, so callers spell it out: a plain 1 would
   // be ambiguous, and a string literal would turn into the bool version.
   bool WriteProfileEntry(const wxString& key, bool value, const wxString& desc);
   bool WriteProfileEntry(const wxString& key, unsigned long value, const wxString& desc);
   bool WriteProfileEntry(const wxString& key, const wxString& value, const wxString& desc);
   // The level is 0 for the mail directory itself and grows by one with each ".sbd" directory
   // entered.
   bool CreateFolders(ZFolder *parent, const wxString& dir, int flags, int level);

   // The mail directory begins as "nsmail" in the home directory and is replaced by a
   // "mail.directory" value that isn't empty; the preferences directory stays as the constructor
   // set it.
   wxString m_mailDir, m_prefsDir;
};

ZIMPORTER_DEFINE(ZNetscapeImporter, "ZNetscapeImporter", "Netscape",
                 "Import settings from Netscape");

// ----------------------------------------------------------------------------
// settings
// ----------------------------------------------------------------------------

bool ZNetscapeImporter::WriteProfileEntry(const wxString& key, bool value, const wxString& desc)
{
   // The cast leads to the number version; without it the int would fit both the bool and the
   // number overload.
   return WriteProfileEntry(key, (unsigned long)(value ? 1 : 0), desc);
}

bool ZNetscapeImporter::WriteProfileEntry(const wxString& key, unsigned long value,
                                          const wxString& desc)
{
   // Having no application object or no profile counts as a failed write, so the row isn't marked
   // as imported.
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   if ( !profile || !profile->writeEntry(key, long(value)) )
   {
      wxLogWarning(_("Failed to write '%s' entry to profile"), desc);
      return false;
   }
   wxLogMessage(_("Imported '%s' setting from %s: %u."), desc, NETSCAPE, unsigned(value));
   return true;
}

bool ZNetscapeImporter::WriteProfileEntry(const wxString& key, const wxString& value,
                                          const wxString& desc)
{
   // Strings are expanded before they are written, so the profile and the message both show the
   // real path and not "$HOME".
   const wxString expanded = ExpandHome(value);
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   if ( !profile || !profile->writeEntry(key, expanded) )
   {
      wxLogWarning(_("Failed to write '%s' entry to profile"), desc);
      return false;
   }
   wxLogMessage(_("Imported '%s' setting from %s: %s."), desc, NETSCAPE, expanded);
   return true;
}

// Writes one table from the preferences of one file. A key the file lacks is passed over and keeps
// its mark and its option, which is how values from an earlier file survive a later one that
// doesn't mention them.
bool ZNetscapeImporter::ImportSettingList(Mapping *table, const NetscapePrefTable& prefs)
{
   for ( Mapping *row = table; row->key; row++ )
   {
      if ( !prefs.HasKey(row->key) )
         continue;
      // Held as a wxString so that the comparisons below go by text and not by pointer.
      const wxString target = row->target;
      if ( target == NOT_MAPPED )
      {
         wxLogTrace(TRACE_NETSCAPE, "Key '%s' hasn't been mapped yet", row->key);
         row->imported = true;
         continue;
      }
      if ( target == SPECIAL )
      {
         row->imported = true;
         continue;
      }

      switch ( row->kind )
      {
         case Kind_Bool:
         case Kind_BoolInverted:
         {
            bool value;
            prefs.GetBool(row->key, &value);
            // For example, "mail.deliver_immediately" set to true writes 0 to "UseOutBox", and set
            // to false writes 1.
            if ( row->kind == Kind_BoolInverted )
               value = !value;
            row->imported = WriteProfileEntry(target, value, row->description);
            break;
         }
         case Kind_Number:
         case Kind_Minutes:
         {
            unsigned long value;
            // The limit for minutes is 0xffffffff / 60 = 71582788, and it is tested before the
            // multiplication so that the product stays within 32 bits. A check time of 10 passes
            // and is written as 600.
            if ( !prefs.GetULong(row->key, &value) ||
                 (row->kind == Kind_Minutes && value > 0xffffffffUL / 60) )
            {
               wxLogMessage(_("Type mismatch for key '%s' ulong expected.'"), row->key);
               break;
            }
            if ( row->kind == Kind_Minutes )
               value *= 60;
            row->imported = WriteProfileEntry(target, value, row->description);
            break;
         }
         default:
         {
            wxString value;
            prefs.GetString(row->key, &value);
            // An empty text for a Kind_String row is refused, so it can't wipe out a name or
            // server already set.
            if ( row->kind == Kind_String && value.empty() )
            {
               wxLogMessage(_("Bad value for key '%s': cannot be empty"), row->key);
               break;
            }
            row->imported = WriteProfileEntry(target, value, row->description);
            break;
         }
      }
      // A row left without its mark ends the table: the rows below it aren't written, and
      // ImportGroup leaves out its own additions for the group.
      if ( !row->imported )
         return false;
   }
   return true;
}

// Writes the table of one group and then the options that depend on more than one row or on a
// special key. These come after the table because some of them replace what it wrote.
bool ZNetscapeImporter::ImportGroup(int group, NetscapePrefTable& prefs)
{
   static const char *headings[] =
   {
      ">>>>>>>>>> Import identity settings", ">>>>>>>>>> Import network settings",
      ">>>>>>>>>> Import compose settings", ">>>>>>>>>> Import folder settings",
      ">>>>>>>>>> Import viewer settings", ">>>>>>>>>> Import remaining settings",
   };
   wxLogTrace(TRACE_NETSCAPE, "%s", headings[group]);

   wxString text;
   bool flag;
   // The option takes a folder name where Netscape stores a path: "/home/me/nsmail/Sent" becomes
   // "Sent", and a text without a slash stays as it is. This must happen before the table is
   // written, since the table reads the replaced value.
   if ( group == 2 && prefs.GetString("mail.default_fcc", &text) && !text.empty() )
      prefs.Replace("mail.default_fcc", text.AfterLast('/'));

   if ( !ImportSettingList(gs_tables[group], prefs) )
      return false;

   switch ( group )
   {
      case 0:
         // The mark isn't cleared between files, so a domain taken from the global file still
         // switches this on when the user's own file doesn't name one.
         WriteProfileEntry("AddDefaultHostName", gs_identity[1].imported,
                           "use default domain");
         break;

      // the network group leaves "Imap4Host" as the user set it

      case 2:
      {
         // Both parts stay empty unless their switch is on. The comma is added only when both are
         // there, so the result is the own address, the default copies, or the two joined with the
         // own address first.
         wxString cc, own;
         if ( prefs.GetBool("mail.use_default_cc", &flag) && flag )
            prefs.GetString("mail.default_cc", &cc);
         if ( prefs.GetBool("mail.cc_self", &flag) && flag )
            prefs.GetString("mail.identity.useremail", &own);
         wxString bcc = own;
         if ( !own.empty() && !cc.empty() )
            bcc += ",";
         bcc += cc;
         if ( !bcc.empty() )
            WriteProfileEntry("ComposeBccDefault", bcc, "blind copy addresses");
         // Naming a signature file implies using it, so the switch is turned on here; an empty
         // name leaves it alone.
         if ( prefs.GetString("mail.signature_file", &text) && !text.empty() )
            WriteProfileEntry("ComposeInsertSignature", 1UL, "use signature file");
         break;
      }

      case 3:
         // Checking switched off becomes a very long delay of 30000 seconds, over eight hours. It
         // replaces the delay that the "mail.check_time" row has just written, so it has to come
         // after the table.
         if ( prefs.GetBool("mail.check_new_mail", &flag) && !flag )
            WriteProfileEntry("PollIncomingDelay", 30000UL, "new mail polling delay");
         // The same value made the table set "UseOutBox" to 1, and this gives that outbox its
         // name. The explicit wxString keeps the literal from being taken as a bool.
         if ( prefs.GetBool("mail.deliver_immediately", &flag) && !flag )
            WriteProfileEntry("OutBoxName", wxString("Outbox"), "Outgoing mail folder");
         break;

      case 4:
         if ( prefs.GetString("mail.citation_color", &text) && !text.empty() )
            WriteProfileEntry("MViewQuotedColourized", 1UL, "use color for quoted messages");
         break;
   }
   return true;
}

// Reads the whole file into a table first and writes options only afterwards, so the order of
// lines matters only for a repeated key. A bad line is logged and skipped; false means that the
// file couldn't be read.
bool ZNetscapeImporter::ImportSettingsFromFile(const wxString& path)
{
   // Netscape 4 wrote its files in the locale's 8-bit encoding, mostly Latin-1
   std::vector<ImportLine> lines;
   if ( !ImportReadLines(path, &lines, ImportEncoding_UTF8OrLatin1) )
      return false;

   NetscapePrefTable prefs;
   for ( size_t n = 0; n < lines.size(); n++ )
   {
      const ImportLine& line = lines[n];
      if ( line.refusal )
      {
         wxLogTrace(TRACE_NETSCAPE, "%s(%lu): %s, skipping.", path, n + 1, line.refusal);
         continue;
      }
      if ( line.text.empty() || line.text.StartsWith("/") )
         continue;
      if ( line.text.find("user_pref") == wxString::npos )
      {
         wxLogDebug("%s(%lu): missing variable identifier ('%s').", path, n + 1, "user_pref");
         continue;
      }
      wxString key, value;
      if ( !NetscapePrefTable::ParseLine(line.text, &key, &value) )
      {
         wxLogTrace(TRACE_NETSCAPE, "%s(%lu): malformed preference, skipping.", path, n + 1);
         continue;
      }
      prefs.Put(key, value);
   }

   wxString dir;
   // An absent or empty value keeps the directory known so far. As the user's file is read last,
   // its value wins over the global one.
   if ( prefs.GetString("mail.directory", &dir) && !dir.empty() )
      m_mailDir = dir;

   // The result of a group is ignored on purpose: one that stops at a bad value must not keep the
   // others from being imported.
   for ( int group = 0; group < int(WXSIZEOF(gs_tables)); group++ )
      ImportGroup(group, prefs);
   return true;
}

// The files go from general to personal, and each later one overwrites the options it names. Only
// the user's own file decides the result; without it the answer is false, even though the settings
// of the other files have been written.
bool ZNetscapeImporter::ImportSettings()
{
   const wxString global = GlobalFile();
   if ( wxFileName::FileExists(global) && !ImportSettingsFromFile(global) )
      wxLogMessage(_("Couldn't import the global preferences file: %s."), global);

   const wxString li = m_prefsDir + "/liprefs.js";
   if ( wxFileName::FileExists(li) )
      ImportSettingsFromFile(li);

   const wxString user = m_prefsDir + "/preferences.js";
   if ( !wxFileName::FileExists(user) )
      return false;
   if ( !ImportSettingsFromFile(user) )
   {
      wxLogMessage(_("Couldn't import the user preferences file: %s."), user);
      return false;
   }
   return true;
}

// ----------------------------------------------------------------------------
// folders
// ----------------------------------------------------------------------------

const char *gs_systemFolders[] =
   { "Drafts", "Inbox", "Sent", "Templates", "Trash", "Unsent Messages" };

// The match is exact, including the case: "Inbox" is a system folder, "inbox" is not.
bool IsSystemFolder(const wxString& name)
{
   for ( const char *s : gs_systemFolders )
   {
      if ( name == s )
         return true;
   }
   return false;
}

// the plain files and the "*.sbd" directories, sorted; false when the
// directory can't be listed
bool ListDir(const wxString& path, wxArrayString *files, wxArrayString *dirs)
{
   // A directory that can't be opened is reported through the result, so wxWidgets' own error
   // message is held back.
   wxLogNull quiet;
   wxDir dir(path);
   if ( !dir.IsOpened() )
      return false;
   wxString name;
   for ( bool ok = dir.GetFirst(&name, "*", wxDIR_FILES); ok; ok = dir.GetNext(&name) )
      files->push_back(name);
   for ( bool ok = dir.GetFirst(&name, "*.sbd", wxDIR_DIRS); ok; ok = dir.GetNext(&name) )
      dirs->push_back(name);
   // wxDir promises no order, so sorting makes repeated imports create the folders in the same
   // sequence.
   std::sort(files->begin(), files->end());
   std::sort(dirs->begin(), dirs->end());
   return true;
}

// Makes the groups first, each with all that lies below it, and then the plain mailboxes of this
// directory. An empty directory is a success; false means that a directory couldn't be listed or a
// folder couldn't be made, and it ends the whole import.
bool ZNetscapeImporter::CreateFolders(ZFolder *parent, const wxString& dir, int flags,
                                      int level)
{
   wxArrayString files, dirs;
   if ( !ListDir(dir, &files, &dirs) )
      return false;
   if ( files.empty() && dirs.empty() )
   {
      wxLogMessage(_("No folders found in '%s'."), dir);
      return true;
   }

   // Only the top directory is filtered, so a mailbox called "Sent" inside a group is still
   // imported.
   if ( level == 0 && !(flags & ImportFolders_System) )
   {
      for ( const char *s : gs_systemFolders )
      {
         const int i = files.Index(s);
         if ( i != wxNOT_FOUND )
            files.RemoveAt(size_t(i));
      }
      wxLogMessage("NOTE: >>>>>>> Netscape system folders not imported");
   }

   // the folders made here are released on every return
   std::vector<ZFolder *> made;
   // Declared after the list it refers to, so it is destroyed first and finds the list intact. A
   // group also stays referenced here while the call for its subfolders uses it as parent.
   struct Releaser
   {
      std::vector<ZFolder *>& folders;
      ~Releaser() { for ( ZFolder *f : folders ) f->DecRef(); }
   } releaser{made};

   // At the top level the given parent is used only when both bits of 6 are set: flags of 7 give
   // the parent, flags of 2 give null. Below that, the parent is the group just made and the flags
   // don't matter.
   ZFolder *groupParent = level > 0 || (flags & 6) == 6 ? parent : nullptr;
   for ( const wxString& sub : dirs )
   {
      const wxString subPath = dir + "/" + sub;
      const wxString group = sub.BeforeLast('.');
      {
         // The extra block closes the directory and lets messages through again before the folders
         // below are made. A directory with nothing in it makes no group, and a mailbox of the
         // same name then becomes an ordinary folder in the last loop.
         wxLogNull quiet;
         wxDir subDir(subPath);
         if ( !subDir.IsOpened() || (!subDir.HasFiles() && !subDir.HasSubDirs()) )
            continue;
      }
      if ( !ImportCheckFolderName(NETSCAPE, group) )
         continue;

      ZFolder *folder = CreateFolderTreeEntry(groupParent, group, ZF_GROUP, 0, subPath, false);
      if ( !folder )
         return false;
      made.push_back(folder);
      wxLogMessage(_("Imported group folder: %s."), group);

      // Netscape can keep messages in "Work" and subfolders in "Work.sbd", but a group here holds
      // no messages itself. The mailbox therefore becomes "Misc" inside the group and leaves the
      // list, or the last loop would make a second "Work".
      const int own = files.Index(group);
      if ( own != wxNOT_FOUND )
      {
         ZFolder *misc = CreateFolderTreeEntry(folder, "Misc", ZF_FILE, 0, dir + "/" + group,
                                               false);
         if ( !misc )
            return false;
         made.push_back(misc);
         misc->SetTreeIndex(10);
         files.RemoveAt(size_t(own));
      }

      if ( !CreateFolders(folder, subPath, flags, level + 1) )
         return false;
   }

   for ( const wxString& file : files )
   {
      // System mailboxes test other bits than the rest: with flags of 3 at the top level, "Inbox"
      // goes under the parent and a user's mailbox doesn't; with 6 it is the other way round.
      const int under = IsSystemFolder(file) ? 3 : 6;
      ZFolder *where = level > 0 || (flags & under) == under ? parent : nullptr;
      if ( !ImportCheckFolderName(NETSCAPE, file) )
         continue;
      ZFolder *folder = CreateFolderTreeEntry(where, file, ZF_FILE, 0, dir + "/" + file, false);
      if ( !folder )
         return false;
      made.push_back(folder);
      wxLogMessage(_("Imported mail folder: %s "), file);
   }
   return true;
}

// Uses the mail directory known at the time of the call, which is the default one unless
// ImportSettings found another.
bool ZNetscapeImporter::ImportFolders(ZFolder *parent, int flags)
{
   if ( !wxFileName::DirExists(m_mailDir) )
   {
      wxLogMessage(_("Cannot import folders, directory '%s' doesn't exist"), m_mailDir);
      return false;
   }
   if ( !CreateFolders(parent, m_mailDir, flags, 0) )
      return false;
   ImportAnnounceFolders(parent);
   return true;
}

} // anonymous namespace

ZModule *NetscapeImporter_Create(int major, int minor, int release, ZInterface *zif,
                                 int *errorCode)
{
   return ZNetscapeImporter::Create(major, minor, release, zif, errorCode);
}

// Takes effect at the next ImportSettings, which reads the path anew each time. A path to no
// existing file simply leaves the global step out.
void NetscapeImporter_SetGlobalFile(const wxString& path)
{
   GlobalFile() = path;
}

// The tables are shared by all importer objects, so this clears the marks for every one of them;
// the options already written stay.
void NetscapeImporter_ResetMarks()
{
   for ( Mapping *table : gs_tables )
   {
      for ( Mapping *row = table; row->key; row++ )
         row->imported = false;
   }
}
