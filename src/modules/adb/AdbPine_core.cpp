// PINE address book import.
#include "modules/adb/AdbPine.h"

#include "adb/AdbModel.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

// Reads a PINE address book and offers its plain entries at the root and each mailing list as a
// group with the list's addresses as entries. Open loads the lines, and ParsePineADBEntry takes
// them apart anew for testing, listing and importing. Listing the root through GetEntryNames and
// GetGroupNames makes ListEntries record the lines where entries and lists start. ImportEntry and
// GetListText look things up in those records, so the root has to be listed before anything is
// imported.
ADB_MODULE_DEFINE(AdbPineImporter, "AdbPineImporter", ADB_IMPORTER_INTERFACE,
                  wxTRANSLATE("PINE address book"));

namespace
{
const wxString CONTINUATION = "   ";

// The messages print positions with %d, which needs an int and not a size_t.
int AsInt(size_t n)
{
   return static_cast<int>(n);
}
} // namespace

bool AdbPineImporter::Open(const wxString& filename)
{
   // Everything derived from the previous file is dropped before reading, so old line numbers are
   // not applied to new lines and a failed read leaves the answer of CanImport at false.
   m_filename = filename;
   m_canImport = false;
   m_entryLines.clear();
   m_listLines.clear();
   m_listNames.clear();
   m_splitDone = false;
   return AdbReadTextFileLines(filename, m_lines);
}

bool AdbPineImporter::CanImport(const wxString& filename)
{
   // the file tested last is answered from memory, with the answer it got
   if ( filename == m_filename && !m_filename.empty() )
      return m_canImport;
   if ( !Open(filename) )
      return false;

   wxLogNull noLog;
   // Counts entries, not lines, as the parser moves the line past continuations; at most ten are
   // looked at.
   size_t examined = 0, good = 0;
   for ( size_t line = 0; examined < 10 && line < m_lines.size(); line++, examined++ )
      if ( ParsePineADBEntry(&line) )
         good++;
   // The half is rounded down: of 3 entries 1 good one is enough, of 10 it takes 5. With a single
   // entry the half is 0, so the first condition is what refuses a bad one.
   m_canImport = good >= 1 && good >= examined / 2;
   return m_canImport;
}

bool AdbPineImporter::StartImport(const wxString& filename)
{
   if ( filename == m_filename && !m_filename.empty() )
      return true;
   return CanImport(filename);
}

// Moves all three arguments to the text behind the indent of the next line. If that line is not
// indented, or there is none, they stay as they were and a warning is logged.
bool AdbPineImporter::NextLineContinues(size_t *line, wxString *current, size_t *pos) const
{
   const size_t next = *line + 1;
   if ( next < m_lines.size() && m_lines[next].StartsWith(CONTINUATION) )
   {
      *line = next;
      *current = m_lines[next].substr(CONTINUATION.length());
      *pos = 0;
      return true;
   }
   wxLogWarning(_("Unexpected line end at position %d in line %d of the address book "
                  "file '%s'; the entry will be ignored."),
                AsInt(*pos), AsInt(*line), m_filename);
   return false;
}

bool AdbPineImporter::CheckHasNextField(size_t *line, wxString *current, size_t *pos) const
{
   // ExtractField stops at a TAB or at the line end, so a position at the end means that no TAB
   // followed and this was the last field.
   if ( *pos >= current->length() )
   {
      wxLogWarning(_("TAB character expected at position %d in line %d of the address "
                     "book file '%s'; the entry will be ignored."),
                   AsInt(*pos), AsInt(*line), m_filename);
      return false;
   }
   // Steps over the TAB. When it was the last character of the line, the next field has to start
   // on a continuation line.
   ++*pos;
   if ( *pos < current->length() )
      return true;
   return NextLineContinues(line, current, pos);
}

wxString AdbPineImporter::ExtractField(size_t *line, wxString *current, size_t *pos) const
{
   wxString value;
   for ( ;; )
   {
      // An empty field is valid: with the position already on a TAB the value is "" and the
      // position does not move.
      const size_t tab = current->find('\t', *pos);
      const size_t end = tab == wxString::npos ? current->length() : tab;
      value += current->substr(*pos, end - *pos);
      *pos = end;
      // Only a comma at the very end of the line continues the value. "(a@x," followed by an
      // indented "b@y)" gives "(a@x,b@y)"; a comma before a TAB is just part of the field.
      if ( tab != wxString::npos || value.empty() || value.Last() != ',' )
         break;
      if ( !NextLineContinues(line, current, pos) )
      {
         wxLogWarning(_("Unterminated mailing address list at line %d in the PINE "
                        "address book file '%s'."), AsInt(*line), m_filename);
         // What was read so far is still returned; the position is at the line end, so a caller
         // that needs another field fails in CheckHasNextField.
         break;
      }
   }
   return value;
}

// Reads the fields in the order nickname, full name, address, folder, comment, of which the first
// three must be there. Null outputs are skipped. Outputs are filled as the parsing goes on, so
// after false some may already be set.
bool AdbPineImporter::ParsePineADBEntry(size_t *line, wxString *nickname, wxString *address,
                                        wxString *fullname, wxString *comment,
                                        wxString *fcc) const
{
   wxCHECK_MSG( *line < m_lines.size(), false, "no such line" );
   // A copy, since following a continuation replaces the text with that of the next line.
   wxString current = m_lines[*line];
   // An entry starts in the first column; an indented line can only continue one.
   if ( current.empty() || wxIsspace(current[0]) )
   {
      wxLogWarning(_("Unrecognized address book entry '%s'."), current);
      return false;
   }

   size_t pos = 0;
   const wxString nick = ExtractField(line, &current, &pos);
   if ( nickname )
      *nickname = nick;
   if ( !CheckHasNextField(line, &current, &pos) )
      return false;
   const wxString full = ExtractField(line, &current, &pos);
   if ( fullname )
      *fullname = full;
   if ( !CheckHasNextField(line, &current, &pos) )
      return false;
   const wxString addr = ExtractField(line, &current, &pos);
   if ( address )
      *address = addr;

   // the folder and the comment may be missing
   wxLogNull noLog;
   wxString text, folder;
   if ( CheckHasNextField(line, &current, &pos) )
   {
      folder = ExtractField(line, &current, &pos);
      if ( comment && CheckHasNextField(line, &current, &pos) )
         text = ExtractField(line, &current, &pos);
   }
   if ( comment )
      *comment = text;
   if ( fcc )
      *fcc = folder;
   return true;
}

size_t AdbPineImporter::SplitMailingListAddresses(const wxString& list, wxArrayString *names,
                                                  wxArrayString *addresses)
{
   wxCHECK_MSG( names, 0, "must pass a valid pointer to nicknames array" );
   names->clear();
   if ( addresses )
      addresses->clear();
   // The arrays are already cleared, so a text without the enclosing parentheses gives an empty
   // result and not the previous one.
   if ( list.empty() || list[0] != '(' || list.Last() != ')' )
   {
      wxLogWarning(_("Invalid format for list of addresses of PINE mailing list entry: '%s'."),
                   list);
      return 0;
   }

   wxString item;
   // Starts behind the opening parenthesis. An item is finished by a comma or by the closing
   // parenthesis, and the latter also ends the loop.
   for ( size_t n = 1; n < list.length(); n++ )
   {
      const wxUniChar c = list[n];
      if ( c != ',' && c != ')' )
      {
         item += c;
         continue;
      }
      // "(a@x,,b@y)" thus gives two items.
      if ( item.empty() )
         wxLogDebug("Empty address in the PINE mailing list entry ignored.");
      else
      {
         // "Joe <joe@x>" is cut at the last '<' into the name "Joe" and the address "joe@x". A
         // bare "ann@y" has no name and gets the part before the '@', "ann".
         wxString name, address = item;
         const size_t bracket = item.rfind('<');
         if ( bracket != wxString::npos )
         {
            name = item.substr(0, bracket);
            address = item.substr(bracket + 1);
         }
         if ( name.empty() )
         {
            // "<a@x>" without a name: the bracket is no part of the address
            if ( bracket != wxString::npos && address.EndsWith(">") )
               address.RemoveLast();
            const size_t at = address.rfind('@');
            // Without an '@' the name stays empty, but it is still added, because names and
            // addresses must keep the same index.
            name = at == wxString::npos ? wxString() : address.substr(0, at);
         }
         else
         {
            name.Trim(true);
            if ( address.EndsWith(">") )
               address.RemoveLast();
            else
               wxLogWarning(_("No matching '>' in the address '%s'."), item);
         }
         names->push_back(name);
         if ( addresses )
            addresses->push_back(address);
      }
      if ( c == ')' )
         break;
      item.clear();
   }
   return names->size();
}

// The n-th name belongs to the n-th recorded line, which lets ImportEntry go from an index to its
// entry. The records are mutable because the listing methods are const.
size_t AdbPineImporter::ListEntries(wxArrayString& names, bool plain) const
{
   names.clear();
   std::vector<size_t>& lines = plain ? m_entryLines : m_listLines;
   lines.clear();
   if ( !plain )
   {
      // The kept split belongs to the lists recorded before, so it goes with them.
      m_listNames.clear();
      m_splitDone = false;
   }

   for ( size_t line = 0; line < m_lines.size(); line++ )
   {
      // The parser moves the line to the last one the entry uses; the record needs the first.
      const size_t start = line;
      wxString nickname, address;
      if ( !ParsePineADBEntry(&line, &nickname, &address) || address.empty() )
         continue;
      const bool isList = address[0] == '(';
      // Skips lists when plain entries are wanted and plain entries when lists are.
      if ( isList == plain )
         continue;
      lines.push_back(start);
      names.push_back(nickname);
      // Kept in step with m_listLines: an index found by nickname here is used there.
      if ( isList )
         m_listNames.push_back(nickname);
   }
   return names.size();
}

// A list becomes a group, which has no fields: what the list line carries
// besides its name and addresses is named as not kept.
void AdbPineImporter::NoteListDropped(const wxString& path)
{
   // Empty parts are dropped, so "/friends" gives the single part "friends". A deeper path names
   // no list, as lists do not nest.
   const wxArrayString parts = wxStringTokenize(path, "/", wxTOKEN_STRTOK);
   const int index = parts.size() == 1 ? m_listNames.Index(parts[0], true) : wxNOT_FOUND;
   if ( index == wxNOT_FOUND )
      return;
   wxLogNull noLog;
   // A copy, because parsing advances it and the recorded start must stay.
   size_t line = m_listLines[index];
   wxString fullname, comment, fcc;
   if ( !ParsePineADBEntry(&line, nullptr, nullptr, &fullname, &comment, &fcc) )
      return;
   if ( !fullname.empty() )
      NoteDropped(_("full name of a list"));
   if ( !fcc.empty() )
      NoteDropped(_("file-copy folder"));
   if ( !comment.empty() )
      NoteDropped(_("comment of a list"));
}

wxString AdbPineImporter::GetListText(const wxString& path) const
{
   // The same lookup as in NoteListDropped; the nickname must match in case too.
   const wxArrayString parts = wxStringTokenize(path, "/", wxTOKEN_STRTOK);
   if ( parts.size() != 1 )
      return wxString();
   const int index = m_listNames.Index(parts[0], true);
   if ( index == wxNOT_FOUND )
      return wxString();
   // the walk of the entries has already told of a malformed list
   wxLogNull noLog;
   size_t line = m_listLines[index];
   wxString address;
   return ParsePineADBEntry(&line, nullptr, &address) ? address : wxString();
}

size_t AdbPineImporter::GetEntryNames(const wxString& path, wxArrayString& names) const
{
   names.clear();
   if ( path.empty() || path == "/" )
      return ListEntries(names, true);
   const wxString list = GetListText(path);
   // An empty text means that the path names no list; splitting it would log a warning about its
   // format.
   return list.empty() ? 0 : SplitMailingListAddresses(list, &names);
}

size_t AdbPineImporter::GetGroupNames(const wxString& path, wxArrayString& names) const
{
   names.clear();
   if ( !path.empty() && path != "/" )
      return 0;
   // the walk of the plain entries has already told of the malformed lines
   wxLogNull noLog;
   return ListEntries(names, false);
}

bool AdbPineImporter::ImportEntry(const wxString& path, size_t index, AdbEntry *entry)
{
   wxCHECK_MSG( entry, false, "no entry to import into" );
   if ( path.empty() || path == "/" )
   {
      wxCHECK_MSG( index < m_entryLines.size(), false, "invalid entry index" );
      size_t line = m_entryLines[index];
      wxString address, fullname, comment, fcc;
      if ( !ParsePineADBEntry(&line, nullptr, &address, &fullname, &comment, &fcc) )
         return false;
      entry->SetField(AdbField_EMail, address);
      entry->SetField(AdbField_FullName, fullname);
      entry->SetField(AdbField_Comments, comment);
      // the book has no folder for copies of what is sent to an entry
      if ( !fcc.empty() )
         NoteDropped(_("file-copy folder"));
      return true;
   }

   // The flag is needed besides the path: after another file is opened or the lists are recorded
   // again, the same path may stand for different text.
   if ( !m_splitDone || path != m_splitPath )
   {
      m_splitPath = path;
      // Set before the list is looked up, so a list that yields nothing is not tried again for
      // each member, and what it loses is noted once per split.
      m_splitDone = true;
      m_splitAddresses.clear();
      const wxString list = GetListText(path);
      NoteListDropped(path);
      wxArrayString names;
      wxLogNull noLog;      // told when the names were listed
      if ( !list.empty() )
         SplitMailingListAddresses(list, &names, &m_splitAddresses);
   }
   // An empty list is an ordinary failure, whereas an index beyond a filled one is an error of the
   // caller.
   if ( m_splitAddresses.empty() )
      return false;
   wxCHECK_MSG( index < m_splitAddresses.size(), false, "invalid entry index" );
   entry->SetField(AdbField_EMail, m_splitAddresses[index]);
   return true;
}
