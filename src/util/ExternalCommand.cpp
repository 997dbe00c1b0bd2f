// Splitting a configured command into the arguments of one run.
#include "ExternalCommand.h"

#include <wx/cmdline.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <unistd.h>

#include <vector>

// Turns configured commands, mailcap entries and URLs into argument lists and starts programs from
// them without a shell. For a viewer, MailcapViewCommand picks the command template for a MIME
// type, ExpandViewerCommand fills in its parameters, and ExpandExternalCommand splits the result
// into words before inserting the file name. URLs take a shorter path: the scheme is checked, the
// text percent-encoded and handed to xdg-open as one argument. ExecuteCommandArgs does the
// launching, after CanExecuteProgram has confirmed that the program can be found. Lookups report
// "nothing found" as an empty string or array, which callers have to check.
wxArrayString ExpandExternalCommand(const wxString& command, const wxString& file)
{
   wxArrayString argv = wxCmdLineParser::ConvertStringToArgs(command,
                                                            wxCMD_LINE_SPLIT_UNIX);
   if ( argv.empty() )
   {
      wxLogError(_("No external command is configured."));
      return argv;
   }

   // the words come from the user's own setting and are split only here; the
   // file name (often from a received message) is never split at all
   bool placed = false;
   for ( wxString& word : argv )
   {
      // one pass: a "%s" inside the file name is not expanded again
      if ( word.Replace("%s", file) != 0 )
         placed = true;
   }

   // A command without "%s" gets the file as its last argument: "less -R" with /tmp/a becomes
   // "less", "-R", "/tmp/a".
   if ( !placed )
      argv.push_back(file);

   return argv;
}

bool CanExecuteProgram(const wxString& program)
{
   // A name with a slash is a path and bypasses the PATH search, as in execvp. The directory test
   // is needed because access() with X_OK also succeeds for a searchable directory.
   if ( program.Contains("/") )
      return access(program.fn_str(), X_OK) == 0 && !wxDirExists(program);

   wxString path;
   if ( !wxGetEnv("PATH", &path) )
      path = "/bin:/usr/bin";   // what execvp searches then
   // The '\0' turns off wxSplit's escape character, so a backslash in a directory name stays as it
   // is.
   const wxArrayString dirs = wxSplit(path, ':', '\0');
   for ( const wxString& dir : dirs )
   {
      // An empty PATH element means the current directory: "/bin::/usr/bin" searches "." second.
      const wxString candidate = (dir.empty() ? wxString(".") : dir) + "/" + program;
      if ( access(candidate.fn_str(), X_OK) == 0 && !wxDirExists(candidate) )
         return true;
   }
   return false;
}

// Returns the process id, or 0 for every kind of failure, including an empty list or a program
// that cannot be found; those two are caught before any process is started.
long ExecuteCommandArgs(const wxArrayString& words, wxProcess *process)
{
   if ( words.empty() || !CanExecuteProgram(words[0]) )
      return 0;
   std::vector<const wchar_t *> argv;
   for ( const wxString& w : words )
      argv.push_back(w.wc_str());
   // This form of wxExecute finds the end of the arguments by the null pointer. Each word is
   // passed on as it is, so spaces and quotes in a file name need no escaping.
   argv.push_back(nullptr);
   const long pid = wxExecute(argv.data(), wxEXEC_ASYNC, process);
   return pid > 0 ? pid : 0;
}

// ----------------------------------------------------------------------------
// viewer commands from mailcap
// ----------------------------------------------------------------------------

wxString SafeCommandParam(const wxString& value)
{
   // All or nothing: one character outside the ASCII set rejects the whole value, so "utf-8" is
   // returned unchanged while "a b" gives an empty string. A slash is rejected too, which
   // ExpandViewerCommand has to work around for MIME types.
   for ( wxUniChar c : value )
   {
      const wxUint32 v = c.GetValue();
      const bool ok = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') ||
                      (v >= '0' && v <= '9') || v == '.' || v == '_' || v == '+' ||
                      v == '-';
      if ( !ok )
         return wxString();
   }
   return value;
}

namespace
{

// the fields of one entry: ';' separates, "\;" and "\\" stand for themselves
wxArrayString SplitMailcapEntry(const wxString& line)
{
   // For example, "text/html; show a\;b %s; needsterminal" gives "text/html", "show a;b %s" and
   // "needsterminal". There is at least one field, even for an empty line.
   wxArrayString fields;
   wxString cur;
   for ( size_t n = 0; n < line.length(); n++ )
   {
      const wxUniChar c = line[n];
      if ( c == '\\' && n + 1 < line.length() )
      {
         const wxUniChar next = line[n + 1];
         if ( next == ';' || next == '\\' )
         {
            cur += next;
            n++;
            continue;
         }
         // Before any other character the backslash is kept, so that quoting meant for the later
         // word splitting survives.
         cur += c;
      }
      else if ( c == ';' )
      {
         fields.push_back(cur.Strip(wxString::both));
         cur.clear();
      }
      else
      {
         cur += c;
      }
   }
   fields.push_back(cur.Strip(wxString::both));
   return fields;
}

bool TypeMatches(const wxString& entryType, const wxString& mimeType)
{
   if ( entryType.IsSameAs(mimeType, false) )
      return true;
   const wxString primary = mimeType.BeforeFirst('/');
   return entryType.IsSameAs(primary + "/*", false) || entryType.IsSameAs(primary, false);
}

// only the test almost every GUI entry carries is understood
bool PassesTest(const wxString& test)
{
   // Quotes are dropped first, so that test -n "$DISPLAY" and its unquoted form compare equal.
   // Nothing is executed: a test other than the two below counts as failed, and its entry is
   // skipped.
   wxString t = test;
   t.Replace("\"", "");
   t.Replace("'", "");
   t = t.Strip(wxString::both);
   wxString display;
   const bool hasDisplay = wxGetEnv("DISPLAY", &display) && !display.empty();
   if ( t == "test -n $DISPLAY" )
      return hasDisplay;
   if ( t == "test -z $DISPLAY" )
      return !hasDisplay;
   return false;
}

// Returns the command field of the first usable entry for the type, with its placeholders still
// unexpanded. An unreadable file and a file without a match both give an empty string, so the
// caller simply goes on to the next file.
wxString FindInFile(const wxString& file, const wxString& mimeType)
{
   wxFFile f;
   if ( !wxFileName::FileExists(file) )
      return wxString();
   {
      // Failure to open a mailcap file is not worth a message to the user; logging resumes at the
      // end of this block.
      wxLogNull noLog;
      if ( !f.Open(file, "r") )
         return wxString();
   }
   wxString all;
   if ( !f.ReadAll(&all, wxConvUTF8) )
      return wxString();

   wxString entry;
   const wxArrayString lines = wxSplit(all, '\n', '\0');
   for ( wxString line : lines )
   {
      if ( line.EndsWith("\r") )
         line.RemoveLast();
      // a backslash at the end continues the entry on the next line
      if ( line.EndsWith("\\") )
      {
         line.RemoveLast();
         entry += line;
         continue;
      }
      entry += line;
      const wxString text = entry.Strip(wxString::both);
      // Cleared before the checks below, since each "continue" would otherwise carry this entry
      // over into the next one.
      entry.clear();
      if ( text.empty() || text.StartsWith("#") )
         continue;

      const wxArrayString fields = SplitMailcapEntry(text);
      if ( fields.size() < 2 || fields[1].empty() || !TypeMatches(fields[0], mimeType) )
         continue;

      bool usable = true;
      // Fields 0 and 1 are the type and the command; flags and options start at 2. The loop ends
      // at the first disqualifying field, so a later passing test cannot make the entry usable
      // again.
      for ( size_t n = 2; n < fields.size() && usable; n++ )
      {
         // BeforeFirst returns the whole field when there is no '=', which is how bare flags such
         // as "needsterminal" get their name.
         const wxString name = fields[n].BeforeFirst('=').Strip(wxString::both).Lower();
         if ( name == "copiousoutput" || name == "needsterminal" )
            usable = false;
         else if ( name == "test" )
            usable = PassesTest(fields[n].AfterFirst('='));
      }
      if ( usable )
         return fields[1];
   }
   return wxString();
}

} // anonymous namespace

wxString MailcapViewCommand(const wxString& mimeType, const wxString& extraFile)
{
   // The order is the priority, as the first file with a usable entry wins. A non-empty MAILCAPS
   // replaces the two default files, but extraFile still comes before it.
   wxArrayString files;
   if ( !extraFile.empty() )
      files.push_back(extraFile);
   wxString path;
   if ( wxGetEnv("MAILCAPS", &path) && !path.empty() )
   {
      for ( const wxString& f : wxSplit(path, ':', '\0') )
         if ( !f.empty() )
            files.push_back(f);
   }
   else
   {
      files.push_back(wxFileName::GetHomeDir() + "/.mailcap");
      files.push_back("/etc/mailcap");
   }

   for ( const wxString& f : files )
   {
      const wxString command = FindInFile(f, mimeType);
      if ( !command.empty() )
         return command;
   }
   return wxString();
}

wxArrayString ExpandViewerCommand(const wxString& command, const wxString& file,
                                  const wxString& mimeType,
                                  const std::function<wxString (const wxString&)>& lookup)
{
   // what is put in here is made of safe characters only, so splitting the
   // result cannot cut or join anything; the file name comes in afterwards
   wxString out;
   // With type image/png and file /tmp/a, "view %t %%s %s" ends up as "view", "image/png", "%s",
   // "/tmp/a". A '%' at the very end, or before a character not handled here, is copied; that is
   // how "%s" reaches ExpandExternalCommand intact.
   for ( size_t n = 0; n < command.length(); n++ )
   {
      const wxUniChar c = command[n];
      if ( c != '%' || n + 1 == command.length() )
      {
         out += c;
         continue;
      }
      const wxUniChar next = command[n + 1];
      if ( next == 't' )
      {
         wxString type = mimeType.Lower();
         // The slash is spelled out in permitted characters for the check and restored afterwards;
         // without this, SafeCommandParam would reject every type that contains one.
         type.Replace("/", "-slash-");
         type = SafeCommandParam(type);
         type.Replace("-slash-", "/");
         out += type;
         n++;
      }
      else if ( next == '{' )
      {
         const size_t end = command.find('}', n + 2);
         // Without a closing brace the "%{" is plain text.
         if ( end == wxString::npos )
         {
            out += c;
            continue;
         }
         const wxString name = command.substr(n + 2, end - n - 2);
         out += lookup ? SafeCommandParam(lookup(name)) : wxString();
         n = end;
      }
      else if ( next == '%' )
      {
         // a percent sign that must not start a "%s" below
         out += wxUniChar(1);
         n++;
      }
      else
      {
         out += c;
      }
   }

   wxArrayString argv = ExpandExternalCommand(out, file);
   // The placeholder turns back into '%' only now, when "%s" has already been replaced.
   for ( wxString& word : argv )
      word.Replace(wxString(wxUniChar(1)), "%");
   return argv;
}

// ----------------------------------------------------------------------------
// URLs
// ----------------------------------------------------------------------------

wxString UrlScheme(const wxString& url)
{
   const int colon = url.Find(':');
   return colon == wxNOT_FOUND ? wxString() : url.Left(colon).Lower();
}

bool IsUrlSchemeAllowed(const wxString& url)
{
   static const char *const allowed[] = { "http", "https", "ftp", "mailto", "news" };
   // The scheme arrives in lower case, so exact comparison is enough. A URL without a scheme
   // matches nothing and is refused, as is "file:".
   const wxString scheme = UrlScheme(url);
   for ( const char *a : allowed )
      if ( scheme == a )
         return true;
   return false;
}

wxString PercentEncodeUrl(const wxString& url)
{
   static const char *const hex = "0123456789ABCDEF";
   wxString out;
   // Encoding works on UTF-8 bytes, so "é" (C3 A9) becomes "%C3%A9" and the result is pure ASCII.
   const wxScopedCharBuffer utf8 = url.utf8_str();
   for ( size_t n = 0; n < utf8.length(); n++ )
   {
      // Unsigned, because a negative char would miss the 0x7f test and give a bad index into hex.
      const unsigned char c = static_cast<unsigned char>(utf8.data()[n]);
      // '%' is not in the list, so an already encoded "%20" does not turn into "%2520".
      const bool encode = c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' ||
                          c == '>' || c == '\\' || c == '`' || c == '{' || c == '}' ||
                          c == '|' || c == '^';
      if ( encode )
      {
         out += '%';
         out += hex[c >> 4];
         out += hex[c & 0xf];
      }
      else
      {
         out += wxUniChar(c);
      }
   }
   return out;
}

bool ZOpenUrlWithSystem(const wxString& url, bool newWindow, wxProcess *process)
{
   // Comes before anything is started. It also means the argument begins with one of the listed
   // schemes, so xdg-open cannot take it for an option.
   if ( !IsUrlSchemeAllowed(url) )
   {
      wxLogMessage(_("Not opening a URL of the scheme \"%s\"."), UrlScheme(url));
      return false;
   }
   wxLogTrace("msgview", "opening '%s' with the desktop's opener%s", url,
              newWindow ? " (new window asked for)" : "");
   if ( !CanExecuteProgram("xdg-open") )
   {
      wxLogError(_("Cannot open the URL: the program \"%s\" was not found."), "xdg-open");
      return false;
   }
   wxArrayString words;
   words.push_back("xdg-open");
   words.push_back(PercentEncodeUrl(url));
   // True means that xdg-open was started, not that it managed to show the page.
   return ExecuteCommandArgs(words, process) != 0;
}
