// Eudora address book import.
#include "modules/adb/AdbEudora.h"

#include "Address.h"
#include "ZObject.h"
#include "adb/AdbModel.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

ADB_MODULE_DEFINE(AdbEudoraImporter, "AdbEudoraImporter", ADB_IMPORTER_INTERFACE,
                  wxTRANSLATE("Eudora for Windows address book"));

namespace
{
size_t SkipSpace(const wxString& line, size_t pos)
{
   while ( pos < line.length() && wxIsspace(line[pos]) )
      pos++;
   return pos;
}

// Leaves the position on the white space after the word or at the end of the line. Starting on
// white space gives an empty word, so callers use SkipSpace() first.
wxString Word(const wxString& line, size_t *pos)
{
   const size_t start = *pos;
   while ( *pos < line.length() && !wxIsspace(line[*pos]) )
      ++*pos;
   return line.substr(start, *pos - start);
}
} // namespace

// Why the file is not Eudora's: its table of contents must lie beside it;
// empty when it is.
wxString AdbEudoraImporter::CheckFile(const wxString& filename)
{
   wxString dir, base, ext;
   wxFileName::SplitPath(filename, &dir, &base, &ext);
   if ( ext != "txt" )
      return _("the name of an Eudora address book ends in \".txt\"");
   wxFileName toc(dir, base, "toc");
   // A missing table of contents is reported through the returned text, so wxFFile's own error
   // message is suppressed.
   wxLogNull noLog;
   wxFFile file(toc.GetFullPath(), "rb");
   if ( !file.IsOpened() )
      return wxString::Format(_("the table of contents '%s' that Eudora keeps beside it "
                                "is missing"), toc.GetFullPath());
   char start[2];
   if ( file.Read(start, 2) != 2 || start[0] != '*' || start[1] != '\0' )
      return wxString::Format(_("'%s' is no Eudora table of contents"), toc.GetFullPath());
   return wxString();
}

bool AdbEudoraImporter::CanImport(const wxString& filename)
{
   return CheckFile(filename).empty();
}

bool AdbEudoraImporter::StartImport(const wxString& filename)
{
   // A file already read is not read again, so changes made to it on disk in the meantime are not
   // seen.
   if ( filename == m_filename && !m_filename.empty() )
      return true;
   SetStartError(CheckFile(filename));
   if ( !GetStartError().empty() )
      return false;
   // These are indices into m_lines, which is about to be replaced; GetEntryNames() must build
   // them anew.
   m_aliasLines.clear();
   if ( !AdbReadTextFileLines(filename, m_lines) )
   {
      SetStartError(_("the file can't be read"));
      // Forget the name, or a later call with it would take the shortcut above and skip reading
      // the file.
      m_filename.clear();
      return false;
   }
   m_filename = filename;
   return true;
}

bool AdbEudoraImporter::ParseTagValue(const wxString& line, size_t *pos, AdbEntry *entry) const
{
   // With "<phone:555>" at position 0 the colon is at 6 and the bracket at 10, which gives the tag
   // "phone", the value "555" and the new position 11. When either is missing, the position stays
   // where it was.
   const size_t colon = line.find(':', *pos + 1);
   if ( colon == wxString::npos )
      return false;
   const size_t close = line.find('>', colon + 1);
   if ( close == wxString::npos )
      return false;
   const wxString tag = line.substr(*pos + 1, colon - *pos - 1).Lower();
   const wxString value = line.substr(colon + 1, close - colon - 1);
   *pos = close + 1;

   static const struct
   {
      const char *tag;
      int field;
   } tags[] =
   {
      { "name", AdbField_FullName },
      { "phone", AdbField_H_Phone },
      { "fax", AdbField_H_Fax },
      { "address", AdbField_H_Locality },
   };
   for ( const auto& t : tags )
      if ( tag == t.tag )
      {
         entry->SetField(t.field, value);
         return true;
      }
   // An unknown tag still counts as read, because the position is past it and the caller can go on
   // with the next one.
   wxLogWarning(_("Unknown tag '%s' in Eudora address book file ignored."), tag);
   return true;
}

bool AdbEudoraImporter::ParseEudoraAdbEntry(size_t line, wxString *nickname,
                                            AdbEntry *entry) const
{
   wxCHECK_MSG( line < m_lines.size() && nickname, false, "no such alias line" );
   const wxString& text = m_lines[line];
   if ( !text.StartsWith("alias") )
      return false;
   size_t pos = SkipSpace(text, 5);
   *nickname = Word(text, &pos);
   // Listing the names needs no more than this; the addresses and the note are parsed just for an
   // import.
   if ( !entry )
      return true;

   // the rest is an address list: the first address is the e-mail, the
   // others are added to it
   pos = SkipSpace(text, pos);
   const wxString rest = wxString(text.substr(pos)).Trim();
   wxArrayString emails;
   if ( !rest.empty() )
   {
      // Text that is no proper address is expected here and handled below, so messages logged
      // while parsing it are suppressed.
      wxLogNull noLog;
      ZObjectRC_obj<AddressList> list(AddressList::Create(rest));
      for ( const Address *a = list ? list->GetFirst() : nullptr; a; a = list->GetNext(a) )
         if ( a->IsValid() && !a->GetEMail().empty() )
            emails.push_back(a->GetEMail());
      // Without a usable address the first word is taken as it stands, so that the entry keeps
      // what the file had.
      if ( emails.empty() )
         emails.push_back(Word(text, &pos));
   }
   entry->SetField(AdbField_EMail, emails.empty() ? wxString() : emails[0]);
   for ( size_t n = 1; n < emails.size(); n++ )
      entry->AddEMail(emails[n]);

   if ( line + 1 < m_lines.size() && m_lines[line + 1].StartsWith("note") )
   {
      const wxString& note = m_lines[line + 1];
      pos = SkipSpace(note, 4);
      // A note belongs to the alias directly above it and must repeat its nickname exactly;
      // otherwise it is skipped.
      if ( Word(note, &pos) == *nickname )
      {
         pos = SkipSpace(note, pos);
         while ( pos < note.length() && note[pos] == '<' )
         {
            if ( !ParseTagValue(note, &pos, entry) )
            {
               wxLogWarning(_("Incorrect entry at line %d in the Eudora address book "
                              "file '%s' ignored."), static_cast<int>(line + 1), m_filename);
               break;
            }
         }
         // What follows the tags is the comment: "note joe <phone:555>met in May" sets the phone
         // to 555 and the comment to "met in May". After an incomplete tag the position has not
         // moved, so the comment starts with that tag.
         entry->SetField(AdbField_Comments, note.substr(pos));
      }
   }
   return true;
}

size_t AdbEudoraImporter::GetEntryNames(const wxString&, wxArrayString& names) const
{
   names.clear();
   m_aliasLines.clear();
   for ( size_t line = 0; line < m_lines.size(); line++ )
   {
      wxString nickname;
      if ( ParseEudoraAdbEntry(line, &nickname) )
      {
         names.push_back(nickname);
         m_aliasLines.push_back(line);
      }
   }
   return names.size();
}

bool AdbEudoraImporter::ImportEntry(const wxString&, size_t index, AdbEntry *entry)
{
   wxCHECK_MSG( entry, false, "no entry to import into" );
   // The list is empty until GetEntryNames() has run for the file, so that call has to come first.
   wxCHECK_MSG( index < m_aliasLines.size(), false, "invalid entry index" );
   wxString nickname;
   return ParseEudoraAdbEntry(m_aliasLines[index], &nickname, entry);
}
