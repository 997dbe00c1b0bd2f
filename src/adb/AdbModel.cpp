// What every address book provider shares: field storage, derived names and
// matching.
#include "adb/AdbModel.h"

#include "Address.h"

#include <wx/intl.h>
#include <wx/log.h>

// Rows are found by field number, so their order must follow the AdbField_ constants. The run from
// "Street &Number" to "&Fax" occurs twice because two sets of fields share the same labels. A
// forgotten row would still compile and leave a zeroed one at the end.
const AdbFieldInfo AdbFieldInfoTable[AdbField_Reserved] =
{
   { "Nick &Name", AdbFieldType_Text },
   { "F&ull Name", AdbFieldType_Text },
   { "&First Name", AdbFieldType_Text },
   { "F&amily Name", AdbFieldType_Text },
   { "&Prefix", AdbFieldType_Text },
   { "&Title", AdbFieldType_Text },
   { "&Organization", AdbFieldType_Text },
   { "&Birthday date", AdbFieldType_Date },
   { "&Comments", AdbFieldType_Memo },
   { "&E-Mail", AdbFieldType_Text },
   { "&Home Page", AdbFieldType_URL },
   { "&ICQ", AdbFieldType_Number },
   { "Prefers &HTML mail", AdbFieldType_Bool },
   { "&Additional e-mail addresses", AdbFieldType_List },
   { "Street &Number", AdbFieldType_Text },
   { "&Street", AdbFieldType_Text },
   { "&Locality", AdbFieldType_Text },
   { "C&ity", AdbFieldType_Text },
   { "&Postcode", AdbFieldType_Number },
   { "&Country", AdbFieldType_Text },
   { "PO &Box", AdbFieldType_Text },
   { "P&hone", AdbFieldType_Phone },
   { "&Fax", AdbFieldType_Phone },
   { "Street &Number", AdbFieldType_Text },
   { "&Street", AdbFieldType_Text },
   { "&Locality", AdbFieldType_Text },
   { "C&ity", AdbFieldType_Text },
   { "&Postcode", AdbFieldType_Number },
   { "&Country", AdbFieldType_Text },
   { "PO &Box", AdbFieldType_Text },
   { "P&hone", AdbFieldType_Phone },
   { "&Fax", AdbFieldType_Phone },
};

// Refuses empty names, the two path components "." and "..", and names with an embedded NUL
// character. The refusal is logged here, so callers needn't add a message of their own.
bool AdbCheckName(const wxString& name)
{
   if ( name.empty() || name == "." || name == ".." || name.find(wxUniChar(0)) != wxString::npos )
   {
      // The name is cut at its first NUL for the message, so "ab", NUL, "cd" is shown as 'ab'.
      // Without a NUL the cut falls at the end and removes nothing.
      wxLogError(_("'%s' can't be the name of an address book entry or group."),
                 wxString(name).Remove(name.find(wxUniChar(0)) == wxString::npos
                                       ? name.length() : name.find(wxUniChar(0))));
      return false;
   }
   return true;
}

namespace
{
wxString FreeName(const AdbEntryGroup *group, const wxString& name)
{
   wxString free = name;
   // Each try starts from the original name, so suffixes don't pile up: if "Bob" and "Bob (2)"
   // exist, the result is "Bob (3)".
   for ( unsigned n = 2; group->Exists(free); n++ )
      free = wxString::Format("%s (%u)", name, n);
   return free;
}
} // namespace

// The entry may end up under another name than the one asked for, so callers shouldn't look it up
// again by the name they passed.
AdbEntry *AdbCreateFreeEntry(AdbEntryGroup *group, const wxString& name)
{
   return group->CreateEntry(FreeName(group, name));
}

AdbEntryGroup *AdbCreateFreeGroup(AdbEntryGroup *group, const wxString& name)
{
   return group->CreateGroup(FreeName(group, name));
}

// iterative wildcard match with backtracking over the last "*": linear for the
// patterns expansion builds, never exponential
bool AdbMatchPattern(const wxString& value, const wxString& pattern)
{
   const std::wstring v = value.ToStdWstring(), p = pattern.ToStdWstring();
   // star is the position of the last "*" met in the pattern, and mark is where in the value the
   // text after that star is currently being tried.
   size_t vi = 0, pi = 0, star = std::wstring::npos, mark = 0;
   while ( vi < v.size() )
   {
      // A "*" in the pattern must not be consumed as an ordinary character when the value holds a
      // "*" too. Otherwise the value "*ab" would fail against "*b", with no star remembered to go
      // back to.
      if ( pi < p.size() && (p[pi] == L'?' || (p[pi] != L'*' && p[pi] == v[vi])) )
      {
         vi++;
         pi++;
      }
      else if ( pi < p.size() && p[pi] == L'*' )
      {
         star = pi++;
         mark = vi;
      }
      else if ( star != std::wstring::npos )
      {
         // On a mismatch the last star swallows one more character and the rest of the pattern is
         // retried. With "abcbd" and "*bd", the "b" at index 1 is followed by "c", so matching
         // restarts at index 2 and succeeds from index 3.
         pi = star + 1;
         vi = ++mark;
      }
      else
         return false;
   }
   // The value is used up, and stars left over can match nothing at all: "ab" matches "ab**" but
   // not "abc".
   while ( pi < p.size() && p[pi] == L'*' )
      pi++;
   return pi == p.size();
}

// The nickname stands in for a missing full name. Without an e-mail address the result is the bare
// name, which may itself be empty.
wxString AdbEntry::GetDescription() const
{
   wxString name = GetFieldValue(AdbField_FullName);
   if ( name.empty() )
      name = GetFieldValue(AdbField_NickName);
   const wxString email = GetFieldValue(AdbField_EMail);
   if ( email.empty() )
      return name;
   return Address::BuildFullForm(name, email);
}

// Empty first and family names are derived by splitting the full name, or else the nickname, at
// its last blank. "Anna Maria Berg" gives "Anna Maria" and "Berg"; the single word "Anna" is taken
// as the family name and leaves the first name empty. The derived value is returned but not
// stored.
void AdbEntryCommon::GetField(size_t n, wxString *value) const
{
   GetFieldInternal(n, value);
   if ( (n != AdbField_FirstName && n != AdbField_FamilyName) || !value->empty() )
      return;

   wxString full;
   GetFieldInternal(AdbField_FullName, &full);
   if ( full.empty() )
      GetFieldInternal(AdbField_NickName, &full);
   const size_t blank = full.find_last_of(' ');
   if ( n == AdbField_FirstName )
      *value = blank == wxString::npos ? wxString() : full.substr(0, blank);
   else
      *value = blank == wxString::npos ? full : full.substr(blank + 1);
}

// The array reaches only as far as the highest field ever set, so a field beyond its end reads as
// empty.
void AdbEntryStoredInMemory::GetFieldInternal(size_t n, wxString *value) const
{
   if ( n < m_fields.size() )
      *value = m_fields[n];
   else
      value->clear();
}

void AdbEntryStoredInMemory::GetEMail(size_t n, wxString *address) const
{
   wxCHECK_RET( n < m_emails.size(), "invalid e-mail index" );
   *address = m_emails[n];
}

void AdbEntryStoredInMemory::SetField(size_t n, const wxString& value)
{
   wxCHECK_RET( n < AdbField_Max, "invalid field index" );
   // Growing the array leaves the fields skipped over empty. This alone doesn't mark the entry as
   // changed.
   if ( m_fields.size() <= n )
      m_fields.resize(n + 1);
   // Setting the value a field already has must not make the entry dirty.
   if ( m_fields[n] != value )
   {
      m_fields[n] = value;
      m_flags |= Dirty;
   }
}

void AdbEntryStoredInMemory::AddEMail(const wxString& address)
{
   // Changes to the additional addresses set a flag of their own besides the general one.
   m_emails.push_back(address);
   m_flags |= Dirty | EMailsDirty;
}

void AdbEntryStoredInMemory::ClearExtraEMails()
{
   // Clearing an empty list is no change, so the flags stay as they are.
   if ( m_emails.empty() )
      return;
   m_emails.clear();
   m_flags |= Dirty | EMailsDirty;
}

// m_literal looks at the caller's text, not at m_pattern, which may hold stars added here. For
// "bob" the pattern is "*bob*" with Substring, "bob*" with StartsWith and "bob" otherwise;
// Substring wins if both are set.
AdbMatcher::AdbMatcher(const wxString& text, int where, int how)
   : m_where(where), m_how(how),
     m_caseSensitive((how & AdbLookup_CaseSensitive) != 0),
     m_literal(text.find_first_of("*?") == wxString::npos)
{
   if ( how & AdbLookup_Substring )
      m_pattern << '*' << text << '*';
   else if ( how & AdbLookup_StartsWith )
      m_pattern << text << '*';
   else
      m_pattern = text;
   m_plain = text;
   // Only the searched text is lowered here. Values given to Match() must be lowered by its
   // callers whenever IsCaseSensitive() is false.
   if ( !m_caseSensitive )
   {
      m_pattern.MakeLower();
      m_plain.MakeLower();
   }
}

// texts without wildcards of their own (nearly all) need no wildcard matching
bool AdbMatcher::Field(const wxString& value) const
{
   if ( !m_literal )
      return AdbMatchPattern(value, m_pattern);
   if ( m_how & AdbLookup_Substring )
      return value.find(m_plain) != wxString::npos;
   if ( m_how & AdbLookup_StartsWith )
      return value.StartsWith(m_plain);
   return value == m_plain;
}

// Returns the bit of the first field that matches, in the order tested here, not a combination of
// all that do; 0 means no match. A null email means there is no primary address to test.
int AdbMatcher::Match(const wxString& nick, const wxString& full, const wxString& org,
                      const wxString& home, const wxString *email,
                      const std::vector<wxString>& emails) const
{
   if ( (m_where & AdbLookup_NickName) && Field(nick) )
      return AdbLookup_NickName;
   if ( (m_where & AdbLookup_FullName) && Field(full) )
      return AdbLookup_FullName;
   if ( (m_where & AdbLookup_Organization) && Field(org) )
      return AdbLookup_Organization;
   if ( (m_where & AdbLookup_HomePage) && Field(home) )
      return AdbLookup_HomePage;
   if ( m_where & AdbLookup_EMail )
   {
      if ( email && Field(*email) )
         return AdbLookup_EMail;
      for ( const wxString& a : emails )
         if ( Field(a) )
            return AdbLookup_EMail;
   }
   return 0;
}

int AdbEntryStoredInMemory::Matches(const wxString& text, int where, int how) const
{
   const AdbMatcher matcher(text, where, how);
   auto field = [&](size_t n)
   {
      // Works on a copy, because MakeLower() changes the string in place and the stored field must
      // keep its case.
      wxString v = n < m_fields.size() ? m_fields[n] : wxString();
      return matcher.IsCaseSensitive() ? v : v.MakeLower();
   };
   // addresses are always lowered: capitals in a case-sensitive text never match
   std::vector<wxString> emails;
   emails.reserve(m_emails.size());
   for ( const wxString& a : m_emails )
      emails.push_back(a.Lower());
   // When the stored fields stop short of the e-mail one, null is passed and only the additional
   // addresses are tested.
   const bool hasEMail = AdbField_EMail < m_fields.size();
   const wxString email = hasEMail ? m_fields[AdbField_EMail].Lower() : wxString();
   return matcher.Match(field(AdbField_NickName), field(AdbField_FullName),
                        field(AdbField_Organization), field(AdbField_HomePage),
                        hasEMail ? &email : nullptr, emails);
}

// Looks only at the entries directly in this group, not in its subgroups. Both output lists are
// appended to, not cleared first.
void AdbEntryGroup::MatchEntries(const AdbMatcher& matcher, std::vector<AdbMatch>& matches,
                                 wxArrayString& hidden) const
{
   wxArrayString names;
   GetEntryNames(names);
   for ( const wxString& name : names )
   {
      AdbEntry *entry = GetEntry(name);
      if ( !entry )
         continue;
      // A value of "-1" puts the entry on the hidden list without testing it against the matcher,
      // so that list can name entries the text wouldn't have found.
      if ( entry->GetFieldValue(AdbField_ExpandHidden) == "-1" )
         hidden.push_back(name);
      else
      {
         wxString nick, full, org, home, email;
         entry->GetField(AdbField_NickName, &nick);
         entry->GetField(AdbField_FullName, &full);
         entry->GetField(AdbField_Organization, &org);
         entry->GetField(AdbField_HomePage, &home);
         entry->GetField(AdbField_EMail, &email);
         if ( !matcher.IsCaseSensitive() )
         {
            nick.MakeLower(); full.MakeLower(); org.MakeLower(); home.MakeLower();
         }
         std::vector<wxString> emails;
         for ( size_t n = 0; n < entry->GetEMailCount(); n++ )
         {
            wxString a;
            entry->GetEMail(n, &a);
            emails.push_back(a.Lower());
         }
         email.MakeLower();
         if ( const int bit = matcher.Match(nick, full, org, home, &email, emails) )
            matches.push_back(AdbMatch{ name, bit });
      }
      entry->DecRef();
   }
}

// Combines the bits of everything below the group, subgroups included: one entry found by nickname
// and another by e-mail give both bits. Nothing ends the walk early, and entries or groups that
// can't be opened are skipped.
int AdbEntryGroupCommon::Matches(const wxString& text, int where, int how) const
{
   int result = 0;
   wxArrayString names;
   GetEntryNames(names);
   for ( const wxString& name : names )
   {
      if ( AdbEntry *entry = GetEntry(name) )
      {
         result |= entry->Matches(text, where, how);
         entry->DecRef();
      }
   }
   GetGroupNames(names);
   for ( const wxString& name : names )
   {
      if ( AdbEntryGroup *group = GetGroup(name) )
      {
         result |= group->Matches(text, where, how);
         group->DecRef();
      }
   }
   return result;
}
