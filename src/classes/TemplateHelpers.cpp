// What the template variables share: the quote prefix and quoting of the
// original, name parts, template file names, reading text files and running
// the command of a "cmd" variable.
#include "MessageTemplate.h"

#include "Address.h"
#include "ExternalCommand.h"
#include "Message.h"
#include "MimeDecode.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZObject.h"

#include <wx/config.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// posix_spawnp() hands this environment to the child, so a template command sees the changes this
// process made to its own, such as the script directories that ZAppBase::OnStartup() puts at the
// front of PATH.
extern char **environ;

// ----------------------------------------------------------------------------
// quoting
// ----------------------------------------------------------------------------

wxString GetFirstAddressName(const Message *message, MessageAddressType type)
{
   // The address belongs to the list, so its name is copied out before the reference to the list
   // is dropped. A missing list, an empty one and an address without a name all give an empty
   // string.
   wxString name;
   if ( AddressList *list = message->GetAddressList(type) )
   {
      if ( const Address *addr = list->GetFirst() )
         name = addr->GetName();
      list->DecRef();
   }
   return name;
}

namespace
{

// Takes the first letter of each word, where a space, an apostrophe or a hyphen ends a word:
// "Jean-Paul O'Neil <x@y>" gives "JPON", as the "<" stops the scan before the address.
wxString GetInitials(wxString name)
{
   name.Trim(true).Trim(false);
   // A quoted name loses its quotes first, as the opening one would otherwise count as the start
   // of the first word and hide its letter. The length test keeps a lone quote from being taken
   // for a pair.
   if ( name.length() >= 2 && name[0] == '"' && name.Last() == '"' )
      name = name.substr(1, name.length() - 2);

   wxString initials;
   const size_t len = name.length();
   size_t n = 0;
   while ( n < len )
   {
      while ( n < len && (name[n] == ' ' || name[n] == '\'' || name[n] == '-') )
         n++;
      if ( n == len )
         break;
      const wxUniChar first = name[n];
      if ( first == '<' )
         break;
      // A word that starts with a digit or a bracket adds no initial, but the loop below still
      // steps over the whole of it.
      if ( wxIsalpha(first) )
         initials += first;
      while ( n < len && name[n] != ' ' && name[n] != '\'' && name[n] != '-' )
         n++;
   }
   return initials;
}

// Accepts "\n" and "\r\n"; a "\r" alone is ordinary text. The size is written only when the answer
// is true, so callers must not use it otherwise.
bool IsLineEnd(const wxChar *p, size_t i, size_t len, size_t *size)
{
   if ( i < len && p[i] == '\n' )
   {
      *size = 1;
      return true;
   }
   if ( i + 1 < len && p[i] == '\r' && p[i + 1] == '\n' )
   {
      *size = 2;
      return true;
   }
   return false;
}

} // anonymous namespace

// Gives the profile in which a setting outlives the current operation: the parent of a temporary
// group, otherwise the profile itself. The caller gets a reference of its own on either path and
// must release it; a null profile gives null.
Profile *GetLastingProfile(Profile *profile)
{
   // temporary profiles are the groups "__Temp<n>__" below their parent
   if ( profile && profile->GetName().AfterLast('/').StartsWith("__Temp") )
   {
      if ( Profile *parent = profile->GetParent() )
         return parent;
   }
   // GetParent() above already hands over a reference, so this path takes one too and callers can
   // release both alike.
   SafeIncRef(profile);
   return profile;
}

// Writes to the parent when the profile is a temporary group, as the value would otherwise go away
// with that group. Nothing is written for a null profile.
void WriteLastingEntry(Profile *profile, const wxString& key, long value)
{
   if ( Profile *lasting = GetLastingProfile(profile) )
   {
      lasting->writeEntry(key, value);
      lasting->DecRef();
   }
}

void WriteLastingEntry(Profile *profile, const wxString& key, const wxString& value)
{
   if ( Profile *lasting = GetLastingProfile(profile) )
   {
      lasting->writeEntry(key, value);
      lasting->DecRef();
   }
}

// Builds the prefix from two parts: the X-Attribution header or, failing that, the sender's
// initials, followed by the configured quote string. With the initials switched on, "Jane Doe" and
// the quote "> " give "JD> ".
wxString GetReplyPrefix(const Message *message, Profile *profile)
{
   wxString prefix;
   if ( message && GetNumericOptionValue(profile, ZOPT_ReplyQuoteXAttr) )
      message->GetDecodedHeaderLine("X-Attribution", prefix);

   // The initials are a fallback: an X-Attribution value found above wins over them. The name
   // comes from the From address, or from Reply-To when From has none.
   if ( prefix.empty() && message &&
        GetNumericOptionValue(profile, ZOPT_ReplyQuoteUseSender) > 0 )
   {
      wxString name = GetFirstAddressName(message, MAT_FROM);
      if ( name.empty() )
         name = GetFirstAddressName(message, MAT_REPLYTO);
      // The name is decoded before the initials are taken, since an encoded word doesn't start
      // with the letters of the name.
      prefix = GetInitials(DecodeHeader(name));
   }

   return prefix + GetOptionValue(profile, ZOPT_ReplyQuote).GetText();
}

// Copies the text character by character into a current line that starts with the prefix, and
// moves that line to the result at a line end or at the margin. Line ends come out as "\n"
// whatever they were. With the prefix "> " and the margin 10, "hello brave world" becomes ">
// hello", "> brave" and "> world".
wxString ExpandOriginalText(const wxString& text, const wxString& prefix, Profile *profile)
{
   const bool quoteEmpty = !prefix.empty() &&
                           GetNumericOptionValue(profile, ZOPT_ReplyQuoteEmpty) > 0;

   // Zero means no wrapping; it stays so when the option is off or the configured margin can't be
   // used.
   size_t margin = 0;
   if ( GetNumericOptionValue(profile, ZOPT_WrapQuoted) > 0 )
   {
      const long configured = GetNumericOptionValue(profile, ZOPT_WrapMargin);
      // The margin must be greater than the prefix length, or a wrapped line would have no room
      // for text and the break search below no valid range.
      if ( configured <= static_cast<long>(prefix.length()) )
      {
         wxLogError(_("The configured automatic wrap margin (%u) is too small, please "
                      "increase it.\n\nDisabling automatic wrapping for now."),
                    static_cast<unsigned>(configured < 0 ? 0 : configured));
         // Switching the option off in the lasting profile keeps the same error from coming back
         // with the next quoted text.
         WriteLastingEntry(profile, GetOptionName(ZOPT_WrapQuoted), 0L);
      }
      else
      {
         margin = static_cast<size_t>(configured);
      }
   }

   const wxChar *p = text.wx_str();
   const size_t len = text.length();
   const size_t prefixLen = prefix.length();

   wxString result;
   result.reserve(len + len / 16 + prefixLen + 16);
   wxString line;
   size_t i = 0;
   size_t eol = 0;
   for ( ;; )
   {
      if ( line.empty() )
      {
         // Without quoting of empty lines a blank source line goes out bare, without the prefix.
         // This must be tested before the prefix is put into the line.
         if ( !quoteEmpty && IsLineEnd(p, i, len, &eol) )
         {
            result += '\n';
            i += eol;
            continue;
         }
         line = prefix;
      }

      // The end of the text closes the current line just as a line end does, but adds no "\n"; an
      // empty text therefore gives the prefix alone.
      if ( i == len || IsLineEnd(p, i, len, &eol) )
      {
         result += line;
         if ( i == len )
            break;
         result += '\n';
         line.clear();
         i += eol;
         continue;
      }

      line += p[i++];
      // A line is broken only if more text follows on it: one that ends exactly at the margin
      // stays whole.
      if ( margin && line.length() >= margin && i < len && !IsLineEnd(p, i, len, &eol) )
      {
         size_t brk = margin;
         // Searches backwards for the last blank. Stopping above the prefix length keeps a blank
         // of the prefix itself from being chosen, which would put out a line without text. If
         // there is no blank, a long word is cut at the margin.
         for ( size_t n = margin - 1; n > prefixLen; n-- )
         {
            if ( wxIsspace(line[n]) )
            {
               brk = n;
               break;
            }
         }
         result.append(line, 0, brk);
         result += '\n';
         size_t rest = brk;
         // The blanks at the break are dropped, so the continuation starts with a word right after
         // the prefix.
         while ( rest < line.length() && wxIsspace(line[rest]) )
            rest++;
         line = prefix + line.substr(rest);
      }
   }

   return result;
}

wxString QuoteText(const wxString& text, Profile *profile, const Message *message)
{
   // Without a profile or a message there is no prefix to work out, and the result is empty rather
   // than the unquoted text.
   if ( !profile || !message )
      return wxString();
   return ExpandOriginalText(text, GetReplyPrefix(message, profile), profile);
}

// ----------------------------------------------------------------------------
// names and files
// ----------------------------------------------------------------------------

wxString SplitNamePart(const wxString& name, bool first)
{
   // The last space divides the name: "Anna Maria Berg" gives "Anna Maria" as the first part and
   // "Berg" as the other. A name of one word is returned for both parts.
   const size_t space = name.rfind(' ');
   if ( space == wxString::npos )
      return name;
   return first ? name.substr(0, space) : name.substr(space + 1);
}

wxString GetNamePart(const wxString& addresses, bool first)
{
   wxString result;
   AddressList *list = AddressList::Create(addresses);
   if ( !list )
      return result;

   // A flag decides about the separator, not an empty result: an address without a name adds an
   // empty part and still counts as one.
   bool any = false;
   for ( const Address *addr = list->GetFirst(); addr; addr = list->GetNext(addr) )
   {
      if ( any )
         result += ", ";
      result += SplitNamePart(addr->GetName(), first);
      any = true;
   }
   list->DecRef();
   return result;
}

// Looks for the file in this order: an absolute name as it is, the user's template directory if
// the file exists there, then the shared directory. The last path is returned without a check, so
// a missing file shows up only when the caller opens it.
wxString GetTemplateFileName(const wxString& nameOrig)
{
   const wxString name = wxExpandEnvVars(nameOrig);
   if ( name.StartsWith("/") )
      return name;

   const auto join = [&name](const wxString& dir)
   {
      if ( dir.empty() || dir.EndsWith("/") )
         return dir + name;
      return dir + "/" + name;
   };

   // The template directories are read from the global profile, not from that of a folder. Without
   // an application object the lookup goes on with a null profile and without the fallback
   // directories.
   const Profile *global = zApp ? zApp->GetProfile() : nullptr;
   wxString dir = GetOptionValue(global, ZOPT_CompooseTemplatePathUser).GetText();
   if ( dir.empty() && zApp )
      dir = zApp->GetLocalDir();
   const wxString user = join(dir);
   if ( wxFileExists(user) )
      return user;

   dir = GetOptionValue(global, ZOPT_CompooseTemplatePath).GetText();
   if ( dir.empty() && zApp )
      dir = zApp->GetDataDir();
   return join(dir);
}

// Chooses the encoding by the byte order mark; without one it tries UTF-8 and then ISO 8859-1.
wxString DecodeTextBytes(const char *data, size_t length)
{
   const unsigned char *u = reinterpret_cast<const unsigned char *>(data);
   if ( length >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF )
      return wxString::FromUTF8(data + 3, length - 3);
   // UTF-32 must be tested before UTF-16: its little-endian mark FF FE 00 00 starts with FF FE,
   // the UTF-16 one.
   if ( length >= 4 && ((u[0] == 0xFF && u[1] == 0xFE && u[2] == 0 && u[3] == 0) ||
                        (u[0] == 0 && u[1] == 0 && u[2] == 0xFE && u[3] == 0xFF)) )
   {
      wxMBConvUTF32LE le;
      wxMBConvUTF32BE be;
      const wxString text(data + 4, u[0] == 0xFF ? static_cast<const wxMBConv&>(le) : be,
                          length - 4);
      // An empty result with bytes left after the mark means that the conversion failed, so the
      // next encoding is tried. With exactly 4 bytes there is only the mark, and the empty text is
      // right.
      if ( !text.empty() || length == 4 )
         return text;
   }
   if ( length >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)) )
   {
      wxMBConvUTF16LE le;
      wxMBConvUTF16BE be;
      const wxString text(data + 2, u[0] == 0xFF ? static_cast<const wxMBConv&>(le) : be,
                          length - 2);
      if ( !text.empty() || length == 2 )
         return text;
   }

   // FromUTF8() gives an empty string for invalid input, which tells a failure from a file that
   // really is empty. ISO 8859-1 comes last because it has a character for each byte value.
   const wxString utf8 = wxString::FromUTF8(data, length);
   if ( !utf8.empty() || length == 0 )
      return utf8;
   return wxString(data, wxConvISO8859_1, length);
}

// On failure the text is left as "?", so a caller that ignores the result still has a visible mark
// in its place.
bool ReadTextFile(const wxString& filename, wxString *text)
{
   *text = "?";
   wxFile file;
   {
      // A file that can't be opened is reported only through the return value. The log is silenced
      // just for this block, so a later read error is still logged.
      wxLogNull noLog;
      if ( !file.Open(filename) )
         return false;
   }

   // The bytes are collected whole before decoding, as a character of several bytes may lie across
   // two reads.
   std::string bytes;
   char buf[65536];
   for ( ;; )
   {
      const ssize_t got = file.Read(buf, sizeof(buf));
      if ( got == wxInvalidOffset )
         return false;
      if ( got == 0 )
         break;
      bytes.append(buf, static_cast<size_t>(got));
   }

   *text = DecodeTextBytes(bytes.data(), bytes.size());
   return true;
}

// A plain search without regard to case: "message:" in the ordinary text of a template counts as
// well, so true means that the category may be used.
bool TemplateUsesMessageCategory(const wxString& text)
{
   return text.Lower().find("message:") != wxString::npos;
}

// ----------------------------------------------------------------------------
// commands
// ----------------------------------------------------------------------------

bool RunTemplateCommand(const wxString& command, const wxArrayString& arguments,
                        wxString *output)
{
   output->clear();

   // the one splitter of configured commands; it would put a file name at the
   // end, and here there is none
   wxArrayString argv = ExpandExternalCommand(command, "%s");
   if ( argv.empty() )
      return false;
   // The "%s" passed as the file name leaves a "%s" in the command as it was. A command without
   // one got it as an extra last word, which is taken off here.
   if ( command.find("%s") == wxString::npos )
      argv.pop_back();
   // The arguments are added after the splitting, so each reaches the program as one word even
   // with spaces or quotes in it.
   for ( const wxString& arg : arguments )
      argv.push_back(arg);

   std::vector<std::string> words;
   for ( const wxString& w : argv )
      words.push_back(std::string(w.utf8_str()));
   // The pointers are taken in a second pass, when the vector of words no longer grows: growing
   // could move the strings and leave the pointers dangling.
   std::vector<char *> args;
   for ( std::string& w : words )
      args.push_back(&w[0]);
   args.push_back(nullptr);

   int fds[2];
   // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its standard
   // output doesn't inherit the flag and stays open.
   if ( pipe2(fds, O_CLOEXEC) != 0 )
   {
      wxLogSysError(_("Failed to execute the command '%s'"), command);
      return false;
   }

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // A command that reads its standard input gets end of file at once instead of waiting for
   // input. Standard error is left as it is in this process.
   posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
   posix_spawn_file_actions_adddup2(&actions, fds[1], 1);

   pid_t pid = 0;
   // posix_spawnp() returns the error code instead of setting errno, so it is kept and passed to
   // the log explicitly.
   const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   // The parent's write end must be closed before reading, or the loop below would never see the
   // end of the output.
   close(fds[1]);
   if ( err != 0 )
   {
      close(fds[0]);
      wxLogSysError(err, _("Failed to execute the command '%s'"), command);
      return false;
   }

   std::string bytes;
   char buf[65536];
   // The output is read to its end before the wait: a child that writes more than the pipe holds
   // would block, and waiting for it first would hang both.
   for ( ;; )
   {
      const ssize_t got = read(fds[0], buf, sizeof(buf));
      if ( got < 0 && errno == EINTR )
         continue;
      if ( got <= 0 )
         break;
      bytes.append(buf, static_cast<size_t>(got));
   }
   close(fds[0]);

   int status = 0;
   while ( waitpid(pid, &status, 0) < 0 && errno == EINTR )
      ;
   // An exit code other than 0 counts as failure even if there was output; the caller then gets
   // the empty string set at the start.
   if ( !WIFEXITED(status) || WEXITSTATUS(status) != 0 )
   {
      if ( WIFEXITED(status) )
         wxLogError(_("The command '%s' ended with the exit code %d."), command,
                    WEXITSTATUS(status));
      else
         wxLogError(_("The command '%s' was ended by a signal."), command);
      wxLogError(_("Failed to execute the command '%s'"), command);
      return false;
   }

   *output = DecodeTextBytes(bytes.data(), bytes.size());
   return true;
}
