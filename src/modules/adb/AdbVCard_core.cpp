// vCard import and export.
#include "modules/adb/AdbVCard.h"

#include "ZUI.h"
#include "adb/AdbModel.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Turns the cards of a vCard file into address book entries and writes entries back out as card
// files. On import, CanImport() parses the file and keeps the cards, GetEntryNames() lists the
// ones with a name and records where they sit, and ImportEntry() uses that record to fill an
// entry, so the three have to run in this order. Export() walks a group recursively, making a
// directory per group and a card file per entry. CardToEntry() and EntryToCard() hold the two
// directions of the field mapping, so a change to one usually needs its counterpart in the other.
ADB_MODULE_DEFINE(AdbVCardImporter, "AdbVCardImporter", ADB_IMPORTER_INTERFACE,
                  wxTRANSLATE("vCard (.vcf) files"));
ADB_MODULE_DEFINE(AdbVCardExporter, "AdbVCardExporter", ADB_EXPORTER_INTERFACE,
                  wxTRANSLATE("vCard (.vcf) file"));

// ----------------------------------------------------------------------------
// import
// ----------------------------------------------------------------------------

void AdbVCardImporter::Release()
{
   // The importer owns the cards through plain pointers, so they are deleted before the array is
   // cleared. The positions are indices into m_cards and mean nothing once it is empty, so they go
   // too.
   for ( wxVCard *card : m_cards )
      delete card;
   m_cards.clear();
   m_positions.clear();
}

// Parses the file only when the name differs from the last one, so a CanImport() followed by
// StartImport() on the same file reads it once. A file changed on disk under the same name is
// therefore not read again by this object. The result of a failed parse is kept too: the array
// stays empty and the answer stays false. An empty name is never taken as already loaded.
bool AdbVCardImporter::CanImport(const wxString& filename)
{
   if ( filename != m_filename || m_filename.empty() )
   {
      m_filename = filename;
      Release();
      wxLogNull noLog;     // a file without cards is simply not ours
      m_cards = wxVCard::CreateFromFile(filename);
   }
   return !m_cards.empty();
}

namespace
{
// The entry's name: the card's nickname, else the family name of "N", its
// given name, or the full name.
wxString EntryName(const wxVCard& card)
{
   // A missing property gives an empty string, which falls through to the next source. "Bob, Rob"
   // gives "Bob".
   wxString name = card.GetPropValue("NICKNAME");
   // a list of nicknames: the first is the entry's
   name = name.BeforeFirst(',').Strip(wxString::both);
   wxString family, given;
   // Asked only when the nickname gave nothing. With a family name "Gray" and a given name "Ann"
   // the result is "Gray"; with no family name it is "Ann".
   if ( name.empty() && card.GetStructuredName(&family, &given) )
      name = family.empty() ? given : family;
   if ( name.empty() )
      name = card.GetFullName();
   return name;
}

// what the importer reads into the book; everything else is named as dropped
const char *const gs_readProperties[] =
{
   "VERSION", "N", "FN", "NICKNAME", "TITLE", "ROLE", "BDAY", "NOTE", "URL", "ORG",
   "EMAIL", "ADR", "TEL",
   // the software that wrote the card, not the person's
   "PRODID", "REV", "UID",
};
} // namespace

// Fills names and m_positions in step, so that an index into the names can be led back to its
// card. With three cards of which the second has no name, names gets two items and m_positions
// holds 0 and 2; index 1 then means card 2. Both are cleared first, so a repeated call starts
// afresh. m_positions is mutable because this method is const.
size_t AdbVCardImporter::GetEntryNames(const wxString& path, wxArrayString& names) const
{
   wxCHECK_MSG( path.empty(), 0, "path can be only empty in AdbVCardImporter" );
   names.clear();
   m_positions.clear();
   for ( size_t n = 0; n < m_cards.size(); n++ )
   {
      const wxString name = EntryName(*m_cards[n]);
      if ( name.empty() )
      {
         // a repeated name is kept: the import numbers it
         wxLogWarning(_("Skipping vCard without name."));
         continue;
      }
      names.push_back(name);
      m_positions.push_back(n);
   }
   return names.size();
}

void AdbVCardImporter::CardToEntry(const wxVCard& card, AdbEntry *entry)
{
   wxString value;
   const struct
   {
      const char *property;
      int field;
   } singles[] =
   {
      { "FN", AdbField_FullName }, { "BDAY", AdbField_Birthday },
      { "NOTE", AdbField_Comments }, { "URL", AdbField_HomePage },
   };
   // A property the card lacks leaves the entry's field untouched.
   for ( const auto& s : singles )
      if ( card.GetPropValue(s.property, &value) )
         entry->SetField(s.field, value);

   // the title is the job's, the role the part played in it: one field for
   // both, the title first
   wxString title, role;
   const bool hasTitle = card.GetPropValue("TITLE", &title),
              hasRole = card.GetPropValue("ROLE", &role);
   if ( hasTitle || hasRole )
      entry->SetField(AdbField_Title, hasTitle ? title : role);
   // Only a role that differs from the title is lost; an equal one is already in the field.
   if ( hasTitle && hasRole && role != title )
      NoteDropped(_("role"));

   // a nickname other than the entry's name has no field of its own
   const wxString nicks = card.GetPropValue("NICKNAME");
   // A comma means more than one nickname, and EntryName() uses just the first. One note is made
   // however many follow.
   if ( nicks.find(',') != wxString::npos )
      NoteDropped(_("further nickname"));

   wxString family, given, additional, prefix, suffix;
   if ( card.GetStructuredName(&family, &given, &additional, &prefix, &suffix) )
   {
      if ( !family.empty() )
         entry->SetField(AdbField_FamilyName, family);
      // the middle names go with the first: the book has one field for both
      wxString first = given;
      // The space is added only between two parts: "Ann" and "Marie" give "Ann Marie", while
      // "Marie" alone gets no leading space.
      if ( !additional.empty() )
         first += (first.empty() ? "" : " ") + additional;
      if ( !first.empty() )
         entry->SetField(AdbField_FirstName, first);
      if ( !prefix.empty() )
         entry->SetField(AdbField_Prefix, prefix);
      if ( !suffix.empty() )
         NoteDropped(_("name suffix"));
   }
   wxString org, unit;
   // The "; " is what EntryToCard() splits at, so the two have to change together.
   if ( card.GetOrganization(&org, &unit) )
      entry->SetField(AdbField_Organization, unit.empty() ? org : org + "; " + unit);

   wxVCardIter iter;
   bool first = true;
   // The first address goes to the main field and the others to the additional list, the same
   // order in which EntryToCard() writes them. The iteration hands over each object, so it is
   // deleted here once its value has been taken.
   for ( wxVCardEMail *e = card.GetFirstEMail(&iter); e; e = card.GetNextEMail(&iter) )
   {
      if ( first )
         entry->SetField(AdbField_EMail, e->GetValue());
      else
         entry->AddEMail(e->GetValue());
      first = false;
      delete e;
   }

   // the last address typed only HOME (or only WORK) wins; one typed both
   // fills what is still free
   std::unique_ptr<wxVCardAddress> home, work;
   size_t addresses = 0;
   // Every address is counted, including those that are not kept, because the count decides how
   // many are reported as dropped. The unique_ptr frees whatever is not moved into home or work.
   for ( wxVCardAddress *a = card.GetFirstAddress(&iter); a; a = card.GetNextAddress(&iter) )
   {
      std::unique_ptr<wxVCardAddress> adr(a);
      addresses++;
      // Once both places are taken nothing replaces them. HOME a, HOME b, WORK c gives b and c,
      // and a further HOME d is only counted. An address typed neither HOME nor WORK fills no
      // place either.
      if ( home && work )
         continue;                       // the walk ends the iteration itself
      const int flags = adr->GetFlags();
      const bool isHome = (flags & wxVCardAddress::Home) != 0,
                 isWork = (flags & wxVCardAddress::Work) != 0;
      if ( isHome && !isWork )
         home = std::move(adr);
      else if ( isWork && !isHome )
         work = std::move(adr);
      else if ( isHome && isWork )
      {
         // This needs a copy, since the same object may also have to go into work below and each
         // pointer owns its own.
         if ( !home )
            home.reset(new wxVCardAddress(*adr));
         if ( !work )
            work = std::move(adr);
      }
   }
   // one address typed both fills both kinds of fields
   const size_t kept = home && work && home->GetStreet() == work->GetStreet() &&
                       home->GetLocality() == work->GetLocality() &&
                       home->GetPostOffice() == work->GetPostOffice() ? 1
                       : size_t(home ? 1 : 0) + (work ? 1 : 0);
   // One note per address not kept. Three addresses with two different ones chosen give one note;
   // a single address typed both has kept == 1 and gives none, though it fills two places.
   for ( size_t n = kept; n < addresses; n++ )
      NoteDropped(_("address"));
   const struct
   {
      const wxVCardAddress *adr;
      int base;       // the street number field of the kind
   } chosen[] = { { home.get(), AdbField_H_StreetNo }, { work.get(), AdbField_O_StreetNo } };
   for ( const auto& c : chosen )
   {
      if ( !c.adr )
         continue;
      // The position in this array is the offset from the base field, so the order must match that
      // of the fields. The region lands in Locality and the card's locality in City: index 3 goes
      // to base + 3.
      const wxString parts[] =
      {
         c.adr->GetExtAddress(), c.adr->GetStreet(), c.adr->GetRegion(),
         c.adr->GetLocality(), c.adr->GetPostalCode(), c.adr->GetCountry(),
         c.adr->GetPostOffice(),
      };
      // StreetNo, Street, Locality, City, Postcode, Country, POBox in order
      for ( size_t n = 0; n < WXSIZEOF(parts); n++ )
         if ( !parts[n].empty() )
            entry->SetField(c.base + n, parts[n]);
   }

   const struct
   {
      int flags, field;
   } phones[] =
   {
      { wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Voice, AdbField_H_Phone },
      { wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Fax, AdbField_H_Fax },
      { wxVCardPhoneNumber::Work | wxVCardPhoneNumber::Voice, AdbField_O_Phone },
      { wxVCardPhoneNumber::Work | wxVCardPhoneNumber::Fax, AdbField_O_Fax },
   };
   // a number of no kind but its place is for the voice, as in vCard 2.1's
   // TEL;HOME and TEL;WORK
   const int kinds = wxVCardPhoneNumber::Voice | wxVCardPhoneNumber::Fax |
                     wxVCardPhoneNumber::Messaging | wxVCardPhoneNumber::Cellular |
                     wxVCardPhoneNumber::Pager | wxVCardPhoneNumber::BBS |
                     wxVCardPhoneNumber::Modem | wxVCardPhoneNumber::Car |
                     wxVCardPhoneNumber::ISDN | wxVCardPhoneNumber::Video;
   // Each field takes the first number that fits, and later ones don't overwrite it.
   bool filled[WXSIZEOF(phones)] = { };
   for ( wxVCardPhoneNumber *p = card.GetFirstPhoneNumber(&iter); p;
         p = card.GetNextPhoneNumber(&iter) )
   {
      int flags = p->GetFlags();
      // Without this a bare TEL;HOME would match no row, as the rows ask for a place together with
      // a kind. A HOME;CELL number has a kind already, so it gets no Voice and is reported as a
      // mobile phone.
      if ( !(flags & kinds) )
         flags |= wxVCardPhoneNumber::Voice;
      bool used = false;
      for ( size_t n = 0; n < WXSIZEOF(phones); n++ )
         if ( !filled[n] && (flags & phones[n].flags) == phones[n].flags )
         {
            entry->SetField(phones[n].field, p->GetValue());
            filled[n] = used = true;
         }
      if ( !used )
         NoteDropped(flags & wxVCardPhoneNumber::Cellular ? _("mobile phone")
                     : flags & wxVCardPhoneNumber::Pager ? _("pager")
                     : _("telephone number"));
      delete p;
   }

   // the properties the book has no place for, by name
   for ( const wxString& name : card.GetPropertyNames() )
   {
      // A name missing from the list is reported as dropped even if the code above reads it, so a
      // newly read property has to be added there too.
      const bool read = std::any_of(std::begin(gs_readProperties), std::end(gs_readProperties),
                                    [&name](const char *p) { return name == p; });
      if ( !read )
         NoteDropped(name);
   }
}

bool AdbVCardImporter::ImportEntry(const wxString& path, size_t index, AdbEntry *entry)
{
   // The index counts the names from the last GetEntryNames(), not the cards. Before that call
   // m_positions is empty and every index is refused.
   wxCHECK_MSG( path.empty() && index < m_positions.size() && entry, false,
                "unexpected params in AdbVCardImporter" );
   CardToEntry(*m_cards[m_positions[index]], entry);
   return true;
}

// ----------------------------------------------------------------------------
// export
// ----------------------------------------------------------------------------

void AdbVCardExporter::EntryToCard(const AdbEntry& entry, wxVCard& card)
{
   auto field = [&entry](int n) { return entry.GetFieldValue(n); };

   if ( !field(AdbField_FullName).empty() )
      card.SetFullName(field(AdbField_FullName));
   const wxString family = field(AdbField_FamilyName), given = field(AdbField_FirstName),
                  prefix = field(AdbField_Prefix);
   // Without any name part the nickname takes the family name's place, so "N" is still set from
   // something.
   if ( family.empty() && given.empty() && prefix.empty() )
      card.SetStructuredName(field(AdbField_NickName), wxString());
   else
      card.SetStructuredName(family, given, wxString(), prefix);
   // the entry's name, which "N" need not give back
   if ( !field(AdbField_NickName).empty() )
      card.SetProperty("NICKNAME", field(AdbField_NickName));
   if ( !field(AdbField_Title).empty() )
      card.SetTitle(field(AdbField_Title));
   // "name; unit" is how an imported organisation with its unit is kept
   const wxString org = field(AdbField_Organization);
   // Split at the first "; " only: "Club; Youth; North" gives the name "Club" and the unit "Youth;
   // North". The + 2 skips the separator itself.
   if ( !org.empty() )
   {
      const size_t sep = org.find("; ");
      if ( sep == wxString::npos )
         card.SetOrganization(org);
      else
         card.SetOrganization(org.substr(0, sep), org.substr(sep + 2));
   }
   const wxString birthday = field(AdbField_Birthday);
   if ( !birthday.empty() )
   {
      wxDateTime date;
      wxString::const_iterator end;
      // The parser has to use up the whole string. A date followed by other text is refused with a
      // warning, and the card is written without a birthday.
      if ( date.ParseDate(birthday, &end) && end == birthday.end() )
         card.SetBirthDay(date);
      else
         wxLogWarning(_("Failed to export birthday string \"%s\" as date."), birthday);
   }
   if ( !field(AdbField_Comments).empty() )
      card.SetComment(field(AdbField_Comments));
   if ( !field(AdbField_HomePage).empty() )
      card.SetURL(field(AdbField_HomePage));

   const struct
   {
      int base, flags;
   } addresses[] =
   {
      { AdbField_H_StreetNo, wxVCardAddress::Intl | wxVCardAddress::Postal |
                             wxVCardAddress::Parcel | wxVCardAddress::Home },
      { AdbField_O_StreetNo, wxVCardAddress::Intl | wxVCardAddress::Postal |
                             wxVCardAddress::Parcel | wxVCardAddress::Work },
   };
   for ( const auto& a : addresses )
   {
      // StreetNo, Street, Locality, City, Postcode, Country, POBox from the base
      const int b = a.base;
      // The city decides whether there is an address: without one the whole block is left out,
      // whatever else is filled in.
      if ( field(b + 3).empty() )
         continue;
      // City goes before Locality here, the reverse of the field order, because the card's
      // locality is the book's City and its region the book's Locality. This undoes the mapping in
      // CardToEntry().
      card.AddAddress(field(b + 6), field(b), field(b + 1), field(b + 3), field(b + 2),
                      field(b + 4), field(b + 5), a.flags);
   }

   const struct
   {
      int field, flags;
   } phones[] =
   {
      { AdbField_H_Phone, wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Voice },
      { AdbField_H_Fax, wxVCardPhoneNumber::Home | wxVCardPhoneNumber::Fax },
      { AdbField_O_Phone, wxVCardPhoneNumber::Work | wxVCardPhoneNumber::Voice },
      { AdbField_O_Fax, wxVCardPhoneNumber::Work | wxVCardPhoneNumber::Fax },
   };
   for ( const auto& p : phones )
      if ( !field(p.field).empty() )
         card.AddPhoneNumber(field(p.field), p.flags);

   if ( !field(AdbField_EMail).empty() )
      card.AddEMail(field(AdbField_EMail));
   for ( size_t n = 0; n < entry.GetEMailCount(); n++ )
   {
      wxString address;
      entry.GetEMail(n, &address);
      card.AddEMail(address);
   }
}

bool AdbVCardExporter::DoExportEntry(const AdbEntry& entry, const wxString& filename)
{
   wxVCard card;
   EntryToCard(entry, card);
   if ( !card.Write(filename) )
   {
      wxLogError(_("Failed to write vCard to the file '%s'."), filename);
      return false;
   }
   return true;
}

// The user is asked only when no destination is given. A name still empty after that ends the
// export with false and no error message.
bool AdbVCardExporter::ExportEntry(const AdbEntry& entry, const wxString& destination)
{
   wxString filename = destination;
   if ( filename.empty() )
      filename = ZDialog_SaveFileRequester(wxString(), nullptr, "vcard",
                                           _("Choose the name for vCard file"));
   if ( filename.empty() )
      return false;
   return DoExportEntry(entry, filename);
}

wxString AdbVCardExporter::SafeFileName(const wxString& name, std::set<wxString>& used)
{
   wxString safe;
   // Separators become "_", so a name can't reach into another directory: "../x" turns into ".._x"
   // here and "_x" once the dots are gone.
   for ( wxUniChar c : name )
      safe += (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) ? wxUniChar('_') : c;
   size_t dots = 0;
   while ( dots < safe.length() && safe[dots] == '.' )
      dots++;
   safe.erase(0, dots);
   // Reached by an empty name or one made of dots only, such as "..". The callers skip the item
   // when they get an empty string.
   if ( safe.empty() )
   {
      wxLogWarning(_("The name '%s' can't be a file name and was not exported."), name);
      return wxString();
   }
   wxString candidate = safe;
   // Compared after cleaning, since different names can end up the same: "a/b" and "a\b" both give
   // "a_b", so the second becomes "a_b (2)". The set has to be the one for the directory being
   // filled.
   for ( int n = 2; used.count(candidate); n++ )
      candidate = wxString::Format("%s (%d)", safe, n);
   used.insert(candidate);
   return candidate;
}

namespace
{
// the directory, made when missing; a link in its place is replaced, not
// followed
bool MakeDirectory(const wxString& directory)
{
   const wxScopedCharBuffer path = directory.fn_str();
   struct stat st;
   // lstat() looks at the link itself where stat() would look at its target, so even a link to a
   // directory is removed and a real directory made. Anything else in the way, such as a plain
   // file, makes the call fail and is left alone.
   if ( lstat(path, &st) == 0 )
   {
      if ( S_ISDIR(st.st_mode) )
         return true;
      if ( !S_ISLNK(st.st_mode) || unlink(path) != 0 )
         return false;
   }
   // Makes one level only, so the parent must exist. DoExportGroup() ensures this for subgroups by
   // making its own directory before it descends.
   return mkdir(path, 0755) == 0;
}

// Compares the paths as text after making them absolute and resolving the dots; links are not
// looked at. The directory's full path ends in a separator, so "/out" does not match "/outside/x".
// The path has to be longer, which rules out the directory itself.
bool IsInside(const wxString& directory, const wxString& path)
{
   wxFileName dir = wxFileName::DirName(directory), file(path);
   dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
   file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
   return file.GetFullPath().StartsWith(dir.GetFullPath()) &&
          file.GetFullPath().length() > dir.GetFullPath().length();
}
} // namespace

bool AdbVCardExporter::DoExportGroup(const AdbEntryGroup& group, const wxString& directory)
{
   if ( !MakeDirectory(directory) )
   {
      wxLogError(_("Failed to export address book to '%s'."), directory);
      return false;
   }

   // Directories and files are numbered separately, so a group "a" and an entry "a" become "a" and
   // "a.vcf" with no number. The sets are local, so numbering starts again in each directory.
   std::set<wxString> usedDirs, usedFiles;
   wxArrayString names;
   group.GetGroupNames(names);
   for ( const wxString& name : names )
   {
      const wxString safe = SafeFileName(name, usedDirs);
      const wxString path = directory + "/" + safe;
      // An unusable name is skipped without failing the export, while a group that can't be
      // fetched or written stops it. What was written before the stop stays on disk.
      if ( safe.empty() || !IsInside(directory, path) )
         continue;
      AdbEntryGroup *sub = group.GetGroup(name);
      if ( !sub )
         return false;
      const bool ok = DoExportGroup(*sub, path);
      // The reference is given back before the result is tested, so a failure doesn't leak the
      // group. The same holds for the entry below.
      sub->DecRef();
      if ( !ok )
         return false;
   }
   names.clear();
   group.GetEntryNames(names);
   for ( const wxString& name : names )
   {
      const wxString safe = SafeFileName(name, usedFiles);
      const wxString path = directory + "/" + safe + ".vcf";
      if ( safe.empty() || !IsInside(directory, path) )
         continue;
      AdbEntry *entry = group.GetEntry(name);
      if ( !entry )
         return false;
      const bool ok = DoExportEntry(*entry, path);
      entry->DecRef();
      if ( !ok )
         return false;
   }
   return true;
}

// The base class always declines, so Export() without a destination returns false before it
// touches the disk unless a subclass overrides this.
bool AdbVCardExporter::AskDirectory(wxString *)
{
   return false;
}

bool AdbVCardExporter::Export(const AdbEntryGroup& group, const wxString& destination)
{
   wxString directory = destination;
   if ( directory.empty() && !AskDirectory(&directory) )
      return false;
   if ( DoExportGroup(group, directory) )
   {
      wxLogMessage(_("Successfully exported address book data to directory '%s'"), directory);
      return true;
   }
   // Follows the more specific message DoExportEntry() or MakeDirectory()'s caller may already
   // have logged. A declined AskDirectory() returns earlier and logs nothing here.
   wxLogError(_("Export failed."));
   return false;
}
