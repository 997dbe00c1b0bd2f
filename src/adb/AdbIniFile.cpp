// Reading and writing the INI layout of address book files.
#include "adb/AdbIniFile.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Keeps an address book file in memory as an ordered list of groups, each with its lines, so that
// comments and order survive a load and save. Load reads the bytes and Parse replaces the whole
// content; the editing methods change it and set m_dirty, and Save writes the text made by
// Serialise. m_groups owns the groups in file order, while m_byPath and each group's index are
// look-up tables that must be kept in step with it. Paths start with "/" and have no slash at the
// end, except for the root "/" itself.
wxString Parent(const wxString& path)
{
   const size_t slash = path.rfind('/');
   return slash == 0 || slash == wxString::npos ? wxString("/") : path.substr(0, slash);
}

// "[//a/]" names the group "/a", as the configuration class reads it; kept as
// written, the saved name would lose a slash at every save
wxString GroupPath(const wxString& name)
{
   wxString path;
   path.reserve(name.length() + 1);
   for ( wxString::const_iterator i = name.begin(); i != name.end(); ++i )
   {
      // Leading and repeated slashes are skipped: "//a//b/" becomes "/a/b/" here and loses its
      // last slash below. A plain "a" becomes "/a", and an empty name the root.
      if ( *i == '/' && (path.empty() || path.Last() == '/') )
         continue;
      if ( path.empty() )
         path += '/';
      path += *i;
   }
   if ( path.length() > 1 && path.Last() == '/' )
      path.RemoveLast();
   return path.empty() ? wxString("/") : path;
}

bool IsBlank(wxUniChar c)
{
   return c == ' ' || c == '\t';
}

// the text between the start and an unescaped stop character, backslashes
// removed; *end is where it stopped
wxString UnquoteName(const wxString& line, size_t start, const wxString& stops,
                     size_t *end)
{
   // With the stops "= \t", the text "a\=b=1" gives "a=b" and *end 4, the unescaped sign. If no
   // stop is found, *end is the length of the line, which callers test for.
   wxString out;
   size_t i = start;
   for ( ; i < line.length(); i++ )
   {
      const wxUniChar c = line[i];
      if ( c == '\\' )
      {
         if ( ++i == line.length() )
            break;
         out += line[i];
         continue;
      }
      if ( stops.find(c) != wxString::npos )
         break;
      out += c;
   }
   *end = i;
   return out;
}

// bytes of the file as text: UTF-8 when they are UTF-8 (a mark at the start is
// dropped), Latin-1 otherwise, so that every byte reads as something
wxString DecodeFile(const std::string& bytes)
{
   size_t start = 0;
   if ( bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 )
      start = 3;
   wxString text = wxString::FromUTF8(bytes.data() + start, bytes.size() - start);
   // FromUTF8 gives an empty string for invalid bytes; the size test tells that from a file with
   // nothing in it. One bad byte makes the whole file Latin-1.
   if ( text.empty() && bytes.size() > start )
      text = wxString(bytes.data() + start, wxConvISO8859_1, bytes.size() - start);
   return text;
}
} // namespace

// The pointer leads into lines and is good until the group's lines change.
const AdbIniFile::Line *AdbIniFile::Group::Find(const wxString& key) const
{
   const auto it = index.find(key);
   return it == index.end() ? nullptr : &lines[it->second];
}

// The index holds positions, so it must be rebuilt whenever a line is inserted or removed ahead of
// others.
void AdbIniFile::Group::Reindex()
{
   index.clear();
   for ( size_t n = 0; n < lines.size(); n++ )
      if ( lines[n].isEntry )
         index[lines[n].key] = n;
}

AdbIniFile::AdbIniFile()
{
   // The root exists from the start: Parse adds it again after clearing and DeleteGroup refuses
   // it, so looking up "/" can't fail.
   AddGroup("/", false);
}

AdbIniFile::Group *AdbIniFile::DoFindGroup(const wxString& path) const
{
   const auto it = m_byPath.find(path);
   return it == m_byPath.end() ? nullptr : it->second;
}

const AdbIniFile::Group *AdbIniFile::FindGroup(const wxString& path) const
{
   return DoFindGroup(path);
}

// Finds or makes a group together with its missing parents. withLine says whether it gets a
// "[...]" line when saved; parents made on the way get none. m_dirty is left to the callers, as
// Parse uses this too.
AdbIniFile::Group *AdbIniFile::AddGroup(const wxString& path, bool withLine)
{
   if ( Group *g = DoFindGroup(path) )
   {
      g->hasLine |= withLine;
      return g;
   }

   size_t pos = m_groups.size();
   if ( path != "/" )
   {
      const wxString parent = Parent(path);
      // Must come before the position is worked out, since adding a parent shifts the list.
      AddGroup(parent, false);
      // after the parent and everything below it, as the configuration class does
      const wxString prefix = parent == "/" ? wxString("/") : parent + "/";
      // With "/", "/a", "/a/x" and "/b" in the list, a new "/a/y" goes to position 3, right before
      // "/b". The root therefore stays first.
      for ( size_t n = 0; n < m_groups.size(); n++ )
         if ( m_groups[n]->path == parent || m_groups[n]->path.StartsWith(prefix) )
            pos = n + 1;
   }
   auto group = std::make_unique<Group>();
   group->path = path;
   group->hasLine = withLine;
   // Stamps come from one growing counter that Parse doesn't reset, so a group deleted and made
   // again gets a different one.
   group->generation = ++m_changes;
   // Stays valid when the vector grows or shifts, because that moves the owning pointers and not
   // the groups.
   Group *g = group.get();
   m_groups.insert(m_groups.begin() + pos, std::move(group));
   m_byPath[path] = g;
   return g;
}

AdbIniFile::Group *AdbIniFile::CreateGroup(const wxString& path)
{
   Group *g = DoFindGroup(path);
   // A group that already has its own line changes nothing in the file, so it doesn't mark it as
   // modified.
   if ( !g || !g->hasLine )
      m_dirty = true;
   return AddGroup(path, path != "/");
}

void AdbIniFile::DeleteGroup(const wxString& path)
{
   if ( path == "/" )
      return;
   // The slash keeps "/ab" from being deleted along with "/a".
   const wxString prefix = path + "/";
   for ( size_t n = m_groups.size(); n-- > 0; )
   {
      const wxString& p = m_groups[n]->path;
      if ( p == path || p.StartsWith(prefix) )
      {
         // p refers to a string inside the group, so the map entry has to go before the group is
         // destroyed.
         m_byPath.erase(p);
         m_groups.erase(m_groups.begin() + n);
         m_dirty = true;
      }
   }
}

// Lists direct children in file order: for "/a", the group "/a/b" gives "b" and "/a/b/c" is passed
// over.
void AdbIniFile::GetSubgroups(const wxString& path, wxArrayString& names) const
{
   names.clear();
   const wxString prefix = path == "/" ? wxString("/") : path + "/";
   for ( const auto& g : m_groups )
   {
      wxString rest;
      if ( g->path.StartsWith(prefix, &rest) && !rest.empty() &&
           rest.find('/') == wxString::npos )
         names.push_back(rest);
   }
}

void AdbIniFile::GetKeys(const wxString& path, wxArrayString& keys) const
{
   keys.clear();
   if ( const Group *g = DoFindGroup(path) )
      for ( const Line& line : g->lines )
         if ( line.isEntry )
            keys.push_back(line.key);
}

// *value is left alone when the group or key is missing.
bool AdbIniFile::Read(const wxString& path, const wxString& key, wxString *value) const
{
   const Group *g = DoFindGroup(path);
   const Line *line = g ? g->Find(key) : nullptr;
   if ( !line )
      return false;
   *value = line->value;
   return true;
}

void AdbIniFile::Write(const wxString& path, const wxString& key, const wxString& value)
{
   Group *g = AddGroup(path, path != "/");
   m_dirty = true;
   g->generation = ++m_changes;
   const auto it = g->index.find(key);
   if ( it != g->index.end() )
   {
      g->lines[it->second].value = value;
      return;
   }
   // after the group's last entry, ahead of any comment that closes the group
   size_t pos = 0;
   // For a comment, two entries and a closing comment pos becomes 3, between the last entry and
   // that comment. A group without entries gets its first one at the top.
   for ( size_t n = g->lines.size(); n-- > 0; )
      if ( g->lines[n].isEntry )
      {
         pos = n + 1;
         break;
      }
   g->lines.insert(g->lines.begin() + pos, Line{ true, key, value });
   // At the end of the list one new index entry is enough; anywhere else the positions behind it
   // have moved.
   if ( pos == g->lines.size() - 1 )
      g->index[key] = pos;
   else
      g->Reindex();
}

// An unknown group or key leaves everything as it was, m_dirty included.
void AdbIniFile::DeleteEntry(const wxString& path, const wxString& key)
{
   Group *g = DoFindGroup(path);
   if ( !g )
      return;
   const auto it = g->index.find(key);
   if ( it == g->index.end() )
      return;
   g->lines.erase(g->lines.begin() + it->second);
   g->Reindex();
   g->generation = ++m_changes;
   m_dirty = true;
}

size_t AdbIniFile::CountEntries(const wxString& path) const
{
   size_t count = 0;
   const wxString prefix = path + "/";
   for ( const auto& g : m_groups )
      if ( g->path == path || g->path.StartsWith(prefix) )
         count += g->index.size();
   return count;
}

wxString AdbIniFile::QuoteKey(const wxString& key)
{
   wxString out;
   out.reserve(key.length());
   for ( const wxUniChar c : key )
   {
      // a byte-order mark is escaped: first in the file, it would be taken
      // for the file's own mark and the key would be lost
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') ||
                         (c.GetValue() >= 128 && c.GetValue() != 0xFEFF) ||
                         wxString("@_/-!.*%()").find(c) != wxString::npos;
      if ( !plain )
         out += '\\';
      out += c;
   }
   return out;
}

wxString AdbIniFile::QuoteValue(const wxString& value)
{
   if ( value.empty() )
      return value;
   // Parse skips blanks before a value and a leading quote starts a quoted one, so such values
   // need quotes around them to come back whole.
   const bool quote = IsBlank(value[0]) || value[0] == '\n' || value[0] == '\r' ||
                      value[0] == '"' || IsBlank(value.Last());
   wxString out;
   out.reserve(value.length() + 2);
   if ( quote )
      out += '"';
   for ( const wxUniChar c : value )
   {
      switch ( c.GetValue() )
      {
         case '\n': out += "\\n"; break;
         case '\r': out += "\\r"; break;
         case '\t': out += "\\t"; break;
         case '\\': out += "\\\\"; break;
         case '"':
            // Inside a quoted value a bare quote would be dropped on reading. In an unquoted one
            // such as a"b it is ordinary text.
            if ( quote )
            {
               out += "\\\"";
               break;
            }
            out += c;
            break;
         default:
            out += c;
      }
   }
   if ( quote )
      out += '"';
   return out;
}

wxString AdbIniFile::UnquoteValue(const wxString& text)
{
   // Only a quote in the first position makes the value quoted; elsewhere in an unquoted value
   // quotes are kept.
   const bool quoted = !text.empty() && text[0] == '"';
   wxString out;
   out.reserve(text.length());
   for ( size_t n = quoted ? 1 : 0; n < text.length(); n++ )
   {
      const wxUniChar c = text[n];
      if ( c == '\\' )
      {
         // A lone backslash at the end has nothing to escape and is dropped.
         if ( ++n == text.length() )
            break;
         switch ( text[n].GetValue() )
         {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            default:   // unknown escapes keep the character
               out += text[n];
         }
      }
      else if ( c != '"' || !quoted )
         out += c;
      // the closing quote of a quoted value is dropped, as is any stray one
   }
   return out;
}

// Replaces all content and doesn't fail: a malformed line is logged and left out, and so is
// missing from the next save.
void AdbIniFile::Parse(const std::string& rawBytes, const wxString& fileName)
{
   m_groups.clear();
   m_byPath.clear();
   AddGroup("/", false);

   std::string bytes;
   const std::string *src = &rawBytes;
   if ( rawBytes.find('\0') != std::string::npos )
   {
      wxLogWarning(_("The address book file '%s' holds NUL bytes, they were dropped."),
                   fileName);
      bytes = rawBytes;
      bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
      src = &bytes;
   }
   const wxString text = DecodeFile(*src);

   // Lines ahead of the first group line belong to the root.
   Group *group = DoFindGroup("/");
   size_t lineNo = 0;
   size_t start = 0;
   while ( start < text.length() )
   {
      // The last line may lack its line feed; start then passes the end of the text and the loop
      // stops.
      size_t end = text.find('\n', start);
      if ( end == wxString::npos )
         end = text.length();
      wxString line = text.substr(start, end - start);
      start = end + 1;
      lineNo++;
      if ( !line.empty() && line.Last() == '\r' )
         line.RemoveLast();

      size_t i = 0;
      while ( i < line.length() && IsBlank(line[i]) )
         i++;
      if ( i == line.length() || line[i] == '#' || line[i] == ';' )
      {
         // kept as they stand, but without the carriage returns of their end:
         // saved with a bare line feed, one left there would end the line the
         // next time and the file would change at every save
         while ( !line.empty() && line.Last() == '\r' )
            line.RemoveLast();
         // A comment or blank line holds its whole text in value, with no key, and belongs to the
         // group above it.
         group->lines.push_back(Line{ false, wxString(), line });
         continue;
      }

      if ( line[i] == '[' )
      {
         size_t close;
         const wxString name = UnquoteName(line, i + 1, "]", &close);
         if ( close == line.length() )
         {
            wxLogWarning(_("Address book file '%s', line %zu: the group name lacks \"]\", the line was ignored."),
                         fileName, lineNo);
            // The current group isn't changed, so the entries that follow are added to it.
            continue;
         }
         // A group named a second time is the same group, and its further entries join the earlier
         // ones. Anything after the "]" is ignored.
         group = AddGroup(GroupPath(name), true);
         continue;
      }

      size_t keyEnd;
      const wxString key = UnquoteName(line, i, "= \t", &keyEnd);
      size_t eq = keyEnd;
      while ( eq < line.length() && IsBlank(line[eq]) )
         eq++;
      // In ab = "x y" the key ends at 2, the sign is at 3 and the value starts at 5. "a b=1" is
      // refused, because a "b" follows the blank where the sign should be.
      if ( eq == line.length() || line[eq] != '=' || key.empty() )
      {
         wxLogWarning(_("Address book file '%s', line %zu: \"=\" expected, the line was ignored."),
                      fileName, lineNo);
         continue;
      }
      size_t v = eq + 1;
      while ( v < line.length() && IsBlank(line[v]) )
         v++;
      const wxString value = UnquoteValue(line.substr(v));
      const auto it = group->index.find(key);
      if ( it != group->index.end() )
      {
         wxLogWarning(_("Address book file '%s', line %zu: the key '%s' appears again, the later value is used."),
                      fileName, lineNo, key);
         // The line keeps its first place and takes the later value, so each key has one line and
         // the index stays right.
         group->lines[it->second].value = value;
         continue;
      }
      // Set before the line is added, while the size still equals the position it will get.
      group->index[key] = group->lines.size();
      group->lines.push_back(Line{ true, key, value });
   }
   m_dirty = false;
}

// A missing file counts as an empty book. On any other failure false is returned and the content
// held before stays, because Parse runs after the whole file was read.
bool AdbIniFile::Load(const wxString& path)
{
   FILE *fp = fopen(path.fn_str(), "rb");
   if ( !fp )
   {
      if ( errno == ENOENT )
      {
         Parse(std::string(), path);
         return true;
      }
      return false;
   }
   std::string bytes;
   char buf[65536];
   size_t n;
   while ( (n = fread(buf, 1, sizeof(buf), fp)) > 0 )
      bytes.append(buf, n);
   // Has to be asked while the stream is open; a read error ends the loop just as the end of the
   // file does.
   const bool ok = !ferror(fp);
   fclose(fp);
   if ( !ok )
      return false;
   Parse(bytes, path);
   return true;
}

std::string AdbIniFile::Serialise() const
{
   wxString out;
   for ( const auto& g : m_groups )
   {
      // The root comes first and needs no group line. A parent made implicitly has no entries,
      // since Write and Parse both set hasLine, so leaving out its line loses none. "/a/b" is
      // written as "[a/b]".
      if ( g->hasLine && g->path != "/" )
         out << '[' << QuoteKey(g->path.substr(1)) << "]\n";
      for ( const Line& line : g->lines )
      {
         if ( line.isEntry )
            out << QuoteKey(line.key) << '=' << QuoteValue(line.value) << '\n';
         else
            out << line.value << '\n';
      }
   }
   const wxScopedCharBuffer utf8 = out.utf8_str();
   return std::string(utf8.data(), utf8.length());
}

// Writes a temporary file beside the target and renames it over it, so a failed write leaves the
// old file whole. errno tells the reason for a failure; m_dirty isn't cleared here.
bool AdbIniFile::Save(const wxString& path) const
{
   const std::string data = Serialise();
   const std::string target(path.fn_str());
   std::string temp = target + ".XXXXXX";
   // mkstemp puts the name it chose into the string, which rename and unlink use later.
   const int fd = mkstemp(&temp[0]);
   if ( fd < 0 )
      return false;

   struct stat st;
   // An existing file keeps its permissions, for example 0644; a new one can be read by its owner
   // alone.
   const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
   bool ok = fchmod(fd, mode) == 0;
   for ( size_t done = 0; ok && done < data.size(); )
   {
      // A write may take less than asked for: if 4096 of 10000 bytes went out, the next round
      // offers the other 5904.
      const ssize_t n = write(fd, data.data() + done, data.size() - done);
      if ( n < 0 && errno == EINTR )
         continue;
      if ( n <= 0 )
         ok = false;
      else
         done += size_t(n);
   }
   // The data must reach the disk before the rename, or a crash could leave the new name on an
   // incomplete file.
   ok = ok && fsync(fd) == 0;
   const int saved = errno;
   // The close stands first so that the descriptor is closed even after an earlier failure.
   ok = (close(fd) == 0) && ok;
   ok = ok && rename(temp.c_str(), target.c_str()) == 0;
   if ( !ok )
   {
      // Kept aside because unlink may change errno.
      const int err = errno ? errno : saved;
      unlink(temp.c_str());
      errno = err;
   }
   return ok;
}
