// The native address book: one INI file per book, an entry's fields in one
// value under its nickname.
#include "adb/AdbModel.h"
#include "adb/AdbIniFile.h"
#include "adb/AdbFileFormat.h"
#include "AdbManager.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <map>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ----------------------------------------------------------------------------
// names and values
// ----------------------------------------------------------------------------

wxString AdbEncodeName(const wxString& name)
{
   // '/' has to go because FCEntryGroup joins encoded names with it to form paths, so a raw one
   // would look like another level. '%' is escaped too, or a name that really contains "%2F" would
   // come back with a slash. Example: "a/b%" becomes "a%2Fb%25".
   wxString out;
   out.reserve(name.length());
   for ( const wxUniChar c : name )
   {
      if ( c == '%' )
         out += "%25";
      else if ( c == '/' )
         out += "%2F";
      else
         out += c;
   }
   return out;
}

// Undoes AdbEncodeName() for its two codes only, in either letter case. Any other '%' is kept as
// it stands, so "50%off" comes back unchanged.
wxString AdbDecodeName(const wxString& key)
{
   if ( key.find('%') == wxString::npos )
      return key;
   wxString out;
   for ( size_t n = 0; n < key.length(); n++ )
   {
      // Two characters must follow the '%'. For "%2F" at n = 0 the test is 2 < 3 and passes; for a
      // cut-off "%2" it is 2 < 2 and the text is copied literally.
      if ( key[n] == '%' && n + 2 < key.length() )
      {
         const wxString code = key.substr(n + 1, 2).Upper();
         if ( code == "25" || code == "2F" )
         {
            out += code == "25" ? '%' : '/';
            // Together with the loop's own increment this passes the whole code. The decoded
            // character is not scanned again, so "%252F" gives "%2F" and not "/".
            n += 2;
            continue;
         }
      }
      out += key[n];
   }
   return out;
}

namespace
{
// the list of additional addresses keeps its "\," as older books have it
void AppendField(wxString& out, const wxString& field, bool isList = false)
{
   for ( wxString::const_iterator i = field.begin(); i != field.end(); ++i )
   {
      const wxUniChar c = *i;
      switch ( c.GetValue() )
      {
         // A raw line break would split the value over two lines of the file, and a raw colon
         // would start the next field.
         case '\n': out += "\\n"; break;
         case ':': out += "\\:"; break;
         case '\\':   // or it would eat the character after it
         {
            // the address list keeps its old bare backslash ("\,"), unless
            // what follows would read it as an escape of its own
            const wxString::const_iterator next = i + 1;
            const bool bare = isList && next != field.end() && *next != ':' &&
                              *next != 'n' && *next != '\\';
            out += bare ? "\\" : "\\\\";
            break;
         }
         default: out += c;
      }
   }
}
} // namespace

// Builds the text that AdbParseEntryValue() reads. Field 0 is the nickname, which is the key in
// the file, so the value starts with field 1. Fields are joined with ':' and trailing empty ones
// dropped: { "ann", "Ann Lee", "" } without extra addresses gives "Ann Lee".
wxString AdbFormatEntryValue(const std::vector<wxString>& fields,
                             const std::vector<wxString>& emails, bool emailsChanged)
{
   size_t n = std::min(fields.size(), size_t(AdbField_Max));
   // Stops at the address list when there are addresses, even if its slot in fields is empty,
   // because the list is taken from emails. It also never goes below 1, as the nickname is not
   // part of the value.
   while ( n > 1 && fields[n - 1].empty() &&
           !(n - 1 == AdbField_OtherEMails && !emails.empty()) )
      n--;
   // A changed list gets its place in the value even when it is now empty, and so does a list that
   // lies beyond the last filled field. The fields in between are written as empty.
   if ( n <= AdbField_OtherEMails && (emailsChanged || !emails.empty()) )
      n = AdbField_OtherEMails + 1;

   wxString value;
   for ( size_t i = 1; i < n; i++ )
   {
      if ( i > 1 )
         value += ':';
      // The text held in fields for this slot is ignored; emails is what counts. Commas within an
      // address become "\," so that they differ from the separating ones: "a,b@x" and "c@x" give
      // "a\,b@x,c@x".
      if ( i == AdbField_OtherEMails )
      {
         wxString list;
         for ( size_t k = 0; k < emails.size(); k++ )
         {
            if ( k )
               list += ',';
            wxString a = emails[k];
            a.Replace(",", "\\,");
            list += a;
         }
         AppendField(value, list, true);
      }
      else
         AppendField(value, i < fields.size() ? fields[i] : wxString());
   }
   return value;
}

// Works in two passes: the first splits at unescaped colons and resolves the escapes, the second
// splits the address list at its commas. Both output vectors are replaced, so callers may reuse
// them. An empty value still yields two fields, the nickname and one empty string.
void AdbParseEntryValue(const wxString& value, const wxString& nickname,
                        std::vector<wxString>& fields, std::vector<wxString>& emails)
{
   fields.assign(1, nickname);
   emails.clear();

   wxString text;
   for ( size_t n = 0; ; n++ )
   {
      // The end of the value closes a field just as a colon does, so the last one needs no colon
      // after it.
      if ( n == value.length() || value[n] == ':' )
      {
         fields.push_back(text);
         text.clear();
         if ( n == value.length() )
            break;
         // Reached only after a colon, so a value that ends with the last possible field raises no
         // warning.
         if ( fields.size() == AdbField_Max )
         {
            wxLogWarning(_("Entry '%s' has too many fields, extra ones ignored."),
                         nickname);
            break;
         }
         continue;
      }
      const wxUniChar c = value[n];
      if ( c != '\\' )
      {
         text += c;
         continue;
      }
      if ( ++n == value.length() )
      {
         wxLogWarning(_("Trailing backslash discarded in entry '%s'."), nickname);
         // The loop is left here without passing the end-of-value branch above, so the field
         // collected so far must be stored now or it would be lost.
         fields.push_back(text);
         break;
      }
      const wxUniChar next = value[n];
      if ( next == ':' || next == '\\' )
         text += next;
      else if ( next == 'n' )
         text += '\n';
      else
      {
         // An unknown escape keeps its backslash. The address list depends on this: "\," has to
         // reach the second pass intact to be told from a separating comma.
         text += '\\';
         text += next;
      }
   }

   if ( fields.size() > AdbField_OtherEMails )
   {
      const wxString& list = fields[AdbField_OtherEMails];
      wxString address;
      for ( size_t n = 0; n < list.length(); n++ )
      {
         const wxUniChar c = list[n];
         if ( c == ',' )
         {
            // Empty pieces are skipped, so "a@x,,b@x" gives two addresses.
            if ( !address.empty() )
               emails.push_back(address);
            address.clear();
         }
         else if ( c == '\\' && n + 1 < list.length() )
         {
            // "\," gives a plain comma, while a backslash before anything else stays in the
            // address. Either way the next character is taken as it is and cannot end the address.
            if ( list[n + 1] != ',' )
               address += c;
            address += list[++n];
         }
         else
            address += c;
      }
      // The last address has no comma after it and is still pending here.
      if ( !address.empty() )
         emails.push_back(address);
   }
}

// ----------------------------------------------------------------------------
// the classes
// ----------------------------------------------------------------------------

namespace
{
const wxString RootPath = "/ADB_Entries";
const wxString HeaderPath = "/ADB_Header";

class FCBook;

// the entries' fields as look-ups compare them, made once per change of the
// group and kept by the book, as group objects come and go with each look-up
struct Record
{
   wxString name, nick, full, org, home, email;
   std::vector<wxString> emails;
   // hasEMail tells an entry whose value stops before the address field from one where that field
   // is there but empty; MatchEntries() passes a null pointer for the former.
   bool hasEMail, hidden;
};

struct RecordCache
{
   std::vector<Record> records;
   // The start value differs from the 0 that UpdateRecords() uses for a group not in the file, so
   // the first look-up fills the cache.
   unsigned long generation = ~0ul;
};

// A light handle on one path of the book's AdbIniFile. It holds no entries itself, so several
// objects for the same path show the same data. Each group holds a reference to its parent, and
// each entry one to its group, but the book is a plain pointer and has to outlive them all.
class FCEntryGroup : public AdbEntryGroupCommon
{
public:
   FCEntryGroup(FCBook *book, FCEntryGroup *parent, const wxString& name);

   AdbEntryGroup *GetGroup() const override { return m_parent; }
   wxString GetName() const override { return m_name; }
   size_t GetEntryNames(wxArrayString& names) const override;
   AdbEntry *GetEntry(const wxString& name) const override;
   bool Exists(const wxString& name) const override;
   size_t GetGroupNames(wxArrayString& names) const override;
   AdbEntryGroup *GetGroup(const wxString& name) const override;
   AdbEntry *CreateEntry(const wxString& name) override;
   AdbEntryGroup *CreateGroup(const wxString& name) override;
   void DeleteEntry(const wxString& name) override;
   void DeleteGroup(const wxString& name) override;
   void MatchEntries(const AdbMatcher& matcher, std::vector<AdbMatch>& matches,
                     wxArrayString& hidden) const override;

   const wxString& GetPath() const { return m_path; }
   AdbIniFile& Ini() const;

protected:
   ~FCEntryGroup() override;

private:
   const std::vector<Record>& UpdateRecords() const;

   FCBook *m_book;
   FCEntryGroup *m_parent;
   wxString m_name, m_path;
};

class FCEntry : public AdbEntryStoredInMemory
{
public:
   // A null value means a newly created entry, which has its nickname and nothing else. The group
   // is referenced because saving needs its path and file for as long as the entry lives.
   FCEntry(FCEntryGroup *group, const wxString& name, const wxString *value)
      : m_group(group), m_key(AdbEncodeName(name))
   {
      m_group->IncRef();
      if ( value )
         AdbParseEntryValue(*value, name, m_fields, m_emails);
      else
         m_fields.assign(1, name);
      if ( !m_emails.empty() )
         m_flags |= EMailsDirty;
      // The fields have just been filled in, not edited, so there is nothing yet for the
      // destructor to save.
      m_flags &= ~Dirty;
   }

   AdbEntryGroup *GetGroup() const override { return m_group; }

   void Save()
   {
      // This only updates the book's AdbIniFile; the file on disk is written by FCBook::Flush().
      m_group->Ini().Write(m_group->GetPath(), m_key,
                           AdbFormatEntryValue(m_fields, m_emails, EMailsChanged()));
      ClearDirty();
   }

protected:
   ~FCEntry() override
   {
      // Changes are saved when the last user lets go of the entry. This must come before the
      // release of the group, which Save() still uses.
      if ( IsDirty() )
         Save();
      m_group->DecRef();
   }

private:
   FCEntryGroup *m_group;
   wxString m_key;
};

class FCBook : public AdbBookOfGroup
{
public:
   explicit FCBook(const wxString& name);

   wxString GetName() const override;
   wxString GetDescription() const override;

   bool IsSameAs(const wxString& name) const override;
   wxString GetFileName() const override { return m_path; }
   void SetName(const wxString& name) override { m_ini.Write(HeaderPath, "Name", name); }
   void SetDescription(const wxString& text) override
      { m_ini.Write(HeaderPath, "Description", text); }
   size_t GetNumberOfEntries() const override { return m_ini.CountEntries(RootPath); }
   bool IsReadOnly() const override;
   bool Flush() override;
   // Clears the mark that Flush() tests, so the Flush() in the destructor has nothing to write.
   void DiscardChanges() override { m_ini.ClearDirty(); }

   AdbIniFile& Ini() { return m_ini; }
   // Makes an empty cache the first time a path is asked for. A std::map keeps its elements in
   // place, so the reference stays valid when other paths are added.
   RecordCache& Records(const wxString& path) { return m_records[path]; }

protected:
   ~FCBook() override;

private:
   std::map<wxString, RecordCache> m_records;
   wxString m_path, m_defaultDescription;
   AdbIniFile m_ini;
};

FCEntryGroup::FCEntryGroup(FCBook *book, FCEntryGroup *parent, const wxString& name)
   : m_book(book), m_parent(parent), m_name(name)
{
   // The root has no parent and always maps to RootPath, whatever its name. Below it, a group
   // "Work/Home" gets the path "/ADB_Entries/Work%2FHome".
   m_path = parent ? parent->GetPath() + "/" + AdbEncodeName(name) : RootPath;
   SafeIncRef(m_parent);
}

FCEntryGroup::~FCEntryGroup()
{
   SafeDecRef(m_parent);
}

AdbIniFile& FCEntryGroup::Ini() const
{
   return m_book->Ini();
}

size_t FCEntryGroup::GetEntryNames(wxArrayString& names) const
{
   Ini().GetKeys(m_path, names);
   for ( wxString& name : names )
      name = AdbDecodeName(name);
   return names.size();
}

AdbEntry *FCEntryGroup::GetEntry(const wxString& name) const
{
   if ( !AdbCheckName(name) )
      return nullptr;
   wxString value;
   // The result of the read is not looked at: a name missing from the file still gives an entry
   // object, not null. Exists() is the way to ask beforehand.
   Ini().Read(m_path, AdbEncodeName(name), &value);
   return new FCEntry(const_cast<FCEntryGroup *>(this), name, &value);
}

// True for an entry as well as for a subgroup, as the two share one set of names.
bool FCEntryGroup::Exists(const wxString& name) const
{
   const wxString key = AdbEncodeName(name);
   wxString value;
   return Ini().Read(m_path, key, &value) || Ini().FindGroup(m_path + "/" + key);
}

size_t FCEntryGroup::GetGroupNames(wxArrayString& names) const
{
   Ini().GetSubgroups(m_path, names);
   for ( wxString& name : names )
      name = AdbDecodeName(name);
   return names.size();
}

AdbEntryGroup *FCEntryGroup::GetGroup(const wxString& name) const
{
   if ( !AdbCheckName(name) )
      return nullptr;
   // Makes the handle without checking that the file has such a group.
   return new FCEntryGroup(m_book, const_cast<FCEntryGroup *>(this), name);
}

AdbEntry *FCEntryGroup::CreateEntry(const wxString& name)
{
   if ( !AdbCheckName(name) )
      return nullptr;
   // an existing entry is never replaced: the caller picks another name
   if ( Exists(name) )
   {
      wxLogError(_("An entry or group named '%s' already exists in '%s'."),
                 name, m_name.empty() ? m_book->GetName() : m_name);
      return nullptr;
   }
   // Written at once, so that the name is taken even if the entry is never edited. The ":" reads
   // back as two empty fields after the nickname.
   Ini().Write(m_path, AdbEncodeName(name), ":");
   return new FCEntry(this, name, nullptr);
}

AdbEntryGroup *FCEntryGroup::CreateGroup(const wxString& name)
{
   if ( !AdbCheckName(name) )
      return nullptr;
   wxString value;
   // Only an entry of this name is in the way. Unlike in CreateEntry(), an existing group is no
   // error and the caller gets a handle on it.
   if ( Ini().Read(m_path, AdbEncodeName(name), &value) )
   {
      wxLogError(_("An entry named '%s' already exists in '%s'."),
                 name, m_name.empty() ? m_book->GetName() : m_name);
      return nullptr;
   }
   FCEntryGroup *group = new FCEntryGroup(m_book, this, name);
   Ini().CreateGroup(group->GetPath());
   return group;
}

void FCEntryGroup::DeleteEntry(const wxString& name)
{
   Ini().DeleteEntry(m_path, AdbEncodeName(name));
}

void FCEntryGroup::DeleteGroup(const wxString& name)
{
   // The name becomes part of a path, so one that AdbCheckName() refuses must not get that far.
   if ( AdbCheckName(name) )
      Ini().DeleteGroup(m_path + "/" + AdbEncodeName(name));
}

// Rebuilds the lower-cased records only when the group's generation number differs from the cached
// one. The result refers to the book's cache, and a later call for the same path may refill it.
const std::vector<Record>& FCEntryGroup::UpdateRecords() const
{
   RecordCache& cache = m_book->Records(m_path);
   const AdbIniFile::Group *g = Ini().FindGroup(m_path);
   const unsigned long generation = g ? g->generation : 0;
   if ( generation == cache.generation )
      return cache.records;
   cache.generation = generation;
   cache.records.clear();
   if ( !g )
      return cache.records;
   cache.records.reserve(g->index.size());
   std::vector<wxString> fields;
   for ( const AdbIniFile::Line& line : g->lines )
   {
      if ( !line.isEntry )
         continue;
      Record r;
      r.name = AdbDecodeName(line.key);
      {
         wxLogNull quiet;   // the warnings come when the entry itself is read
         AdbParseEntryValue(line.value, r.name, fields, r.emails);
      }
      // Entries may store fewer fields than there are, so a missing one compares as empty text.
      auto lowered = [&](size_t n)
         { return n < fields.size() ? fields[n].Lower() : wxString(); };
      r.nick = lowered(AdbField_NickName);
      r.full = lowered(AdbField_FullName);
      r.org = lowered(AdbField_Organization);
      r.home = lowered(AdbField_HomePage);
      r.hasEMail = fields.size() > AdbField_EMail;
      r.email = lowered(AdbField_EMail);
      for ( wxString& a : r.emails )
         a.MakeLower();
      // Exactly the text "-1" hides an entry; one whose value ends before this field is shown.
      r.hidden = fields.size() > AdbField_ExpandHidden &&
                 fields[AdbField_ExpandHidden] == "-1";
      cache.records.push_back(std::move(r));
   }
   return cache.records;
}

void FCEntryGroup::MatchEntries(const AdbMatcher& matcher, std::vector<AdbMatch>& matches,
                                wxArrayString& hidden) const
{
   // The records are lower-cased and can't answer a case-sensitive search, which goes through the
   // general version instead.
   if ( matcher.IsCaseSensitive() )
   {
      AdbEntryGroupCommon::MatchEntries(matcher, matches, hidden);
      return;
   }
   for ( const Record& r : UpdateRecords() )
   {
      // Hidden entries are reported by name without being matched at all. For the others a result
      // of 0 means no match.
      if ( r.hidden )
         hidden.push_back(r.name);
      else if ( const int bit = matcher.Match(r.nick, r.full, r.org, r.home,
                                              r.hasEMail ? &r.email : nullptr,
                                              r.emails) )
         matches.push_back(AdbMatch{ r.name, bit });
   }
}

FCBook::FCBook(const wxString& name)
   : m_path(AdbGetFullBookPath(name))
{
   const wxString file = wxFileName(m_path).GetFullName();
   const size_t dot = file.rfind('.');
   // Takes off the last extension: "work.adb" gives "work" and "a.b.adb" gives "a.b". A name with
   // no dot, or with its only dot in front as in ".adb", is used whole.
   m_defaultDescription = dot == 0 || dot == wxString::npos ? file : file.substr(0, dot);
   // A failed load is logged and the book is still built, so its root group exists in any case.
   if ( !m_ini.Load(m_path) )
      wxLogError(_("Couldn't read address book file '%s'."), m_path);
   m_root = new FCEntryGroup(this, nullptr, wxString());
}

FCBook::~FCBook()
{
   // Gives up the book's own reference and clears the pointer so that it can't be released twice.
   // Flush() runs within the body, while m_ini and m_path still exist.
   m_root->DecRef();
   m_root = nullptr;
   Flush();
}

wxString FCBook::GetName() const
{
   wxString value;
   return m_ini.Read(HeaderPath, "Name", &value) ? value : m_path;
}

wxString FCBook::GetDescription() const
{
   wxString value;
   return m_ini.Read(HeaderPath, "Description", &value) ? value : m_defaultDescription;
}

bool FCBook::IsSameAs(const wxString& name) const
{
   // An empty name is no book, and is turned down before it is made into a path.
   if ( name.empty() )
      return false;
   return AdbSameFile(m_path, AdbGetFullBookPath(name));
}

// A file that can't be examined, such as one not created yet, counts as writable. Mode 0444 has no
// bit in common with 0222 and is read-only; 0644 leaves 0200, so there access() decides.
bool FCBook::IsReadOnly() const
{
   struct stat st;
   const wxCharBuffer path = m_path.fn_str();
   if ( stat(path, &st) != 0 )
      return false;
   // no write bit at all is read-only even for a user that could override it
   return access(path, W_OK) != 0 || (st.st_mode & 0222) == 0;
}

bool FCBook::Flush()
{
   if ( !m_ini.IsDirty() )
      return true;
   if ( !m_ini.Save(m_path) )
   {
      wxLogError(_("Couldn't create or write address book file '%s'."), m_path);
      return false;
   }
   // Cleared only after a successful save, so that a failed one can be tried again.
   m_ini.ClearDirty();
   return true;
}

class FCDataProvider : public AdbDataProvider
{
public:
   AdbBook *CreateBook(const wxString& name) override
   {
      wxCHECK_MSG( !name.empty(), nullptr, "ADB without name?" );
      return new FCBook(name);
   }
   bool TestBookAccess(const wxString& name, AdbTests test) override;
   wxString GetProviderName() const override { return "FCDataProvider"; }
};

bool FCDataProvider::TestBookAccess(const wxString& name, AdbTests test)
{
   const wxString path = AdbGetFullBookPath(name);
   if ( path.empty() )
      return false;
   const wxCharBuffer file = path.fn_str();
   switch ( test )
   {
      case AdbTest_Create:
      {
         // O_EXCL makes this succeed only if the file did not exist, so the unlink() below removes
         // nothing but the file this test has just made.
         const int fd = open(file, O_WRONLY | O_CREAT | O_EXCL, 0600);
         if ( fd >= 0 )
         {
            close(fd);
            unlink(file);
            return true;
         }
         // For an existing file: opened without O_CREAT or O_TRUNC and closed again, which leaves
         // its contents as they are.
         const int fd2 = open(file, O_WRONLY | O_APPEND);
         if ( fd2 < 0 )
            return false;
         close(fd2);
         return true;
      }

      case AdbTest_Open:
      case AdbTest_Reserved:
      {
         // The first line that is neither blank nor a '#' or ';' comment decides: it has to
         // contain one of the two section names, as "[ADB_Header]" does. A file without such a
         // line is refused.
         FILE *fp = fopen(file, "r");
         if ( !fp )
            return false;
         bool found = false;
         char buf[1024];
         while ( fgets(buf, sizeof(buf), fp) )
         {
            const char *p = buf;
            while ( *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' ||
                    *p == '\f' || *p == '\v' )
               p++;
            if ( !*p || *p == '#' || *p == ';' )
               continue;
            found = strstr(p, "ADB_Header") || strstr(p, "ADB_Entries");
            break;
         }
         fclose(fp);
         return found;
      }

      case AdbTest_Autodetect:
         // Any name that gives a path is accepted here; the file is not opened.
         return true;

      default:
         return false;
   }
}
} // namespace

AdbDataProvider *AdbCreateFileProvider()
{
   return new FCDataProvider;
}
