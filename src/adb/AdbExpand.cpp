// Looking typed recipients up in the address books and expanding them.
#include "AdbExpand.h"
#include "AdbManager.h"
#include "adb/AdbLookup.h"
#include "adb/AdbUI.h"

#include "Options.h"
#include "ZUI.h"

#include <set>

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// Turns what a user types as recipients into full addresses. AdbExpandAllRecipients cuts the text
// into items, AdbExpandSingleRecipient takes off a "To:" style prefix, and AdbExpandSingleAddress
// decides whether the rest is a mailto: URL, a complete address or something to look up through
// AdbExpand. AdbExpand searches the books with AdbLookupForEntriesOrGroups and lets the installed
// AdbUI choose among several candidates, unless an expander function is set, which then replaces
// the search. The entries and groups handed out by the search carry references that the receiver
// has to release.
AdbExpandFunction& Expander()
{
   // Built on first use, so an expander may be set even from a static initialiser of another file.
   static AdbExpandFunction expander;
   return expander;
}

// Not owned: the pointer is stored and never deleted here, so the object must outlive its use or
// be replaced through AdbSetUI.
AdbUI *s_ui = nullptr;

int HexValue(wxUniChar c)
{
   if ( c >= '0' && c <= '9' ) return c - '0';
   if ( c >= 'a' && c <= 'f' ) return c - 'a' + 10;
   if ( c >= 'A' && c <= 'F' ) return c - 'A' + 10;
   return -1;
}

// "%XX" escapes of a mailto: URL stand for UTF-8 bytes; a stray "%" stays
wxString PercentDecode(const wxString& s)
{
   // Bytes are gathered first and decoded together, because one character may be spread over
   // several escapes: "%C3%A9" is two bytes but the single letter "é".
   std::string bytes;
   const wxScopedCharBuffer utf8 = s.utf8_str();
   const char *p = utf8.data();
   const size_t n = utf8.length();
   for ( size_t i = 0; i < n; i++ )
   {
      int hi, lo;
      // The bounds test has to come first, so that p[i + 1] and p[i + 2] exist; "%4" at the very
      // end is copied as written.
      if ( p[i] == '%' && i + 2 < n &&
           (hi = HexValue(p[i + 1])) >= 0 && (lo = HexValue(p[i + 2])) >= 0 )
      {
         // For "%2C" this is 2 * 16 + 12 = 44, a comma.
         bytes += char(hi * 16 + lo);
         i += 2;
      }
      else
         bytes += p[i];
   }
   wxString out = wxString::FromUTF8(bytes.data(), bytes.size());
   // not UTF-8 after all: keep what was written rather than lose it
   return out.empty() && !bytes.empty() ? s : out;
}
} // namespace

// Hands back the previous expander so that the caller can restore it later; an empty function
// brings the address book search back.
AdbExpandFunction AdbSetExpander(AdbExpandFunction expander)
{
   AdbExpandFunction old = Expander();
   Expander() = std::move(expander);
   return old;
}

AdbUI *AdbSetUI(AdbUI *ui)
{
   AdbUI *old = s_ui;
   s_ui = ui;
   return old;
}

AdbUI *AdbGetUI()
{
   return s_ui;
}

// Does nothing without a frame or an installed UI, so callers need not test for either.
void AdbStatus(wxFrame *frame, const wxString& text)
{
   if ( frame && s_ui )
      s_ui->Status(frame, text);
}

namespace
{
// one group of the search, its subgroups first; hidden collects the address
// forms of the entries hidden from look-up
void GroupLookup(std::vector<AdbEntry *>& entries, std::vector<AdbEntry *> *more,
                 AdbEntryGroup *group, const AdbMatcher& matcher,
                 std::vector<AdbEntryGroup *> *groups, const wxString& groupPattern,
                 std::set<wxString>& hidden)
{
   // Only a group without a parent is matched against the pattern here; a subgroup is matched by
   // the caller's loop below, which would otherwise list it twice. The extra reference pays for
   // the release that the receiver of groups does later.
   if ( groups && !group->GetGroup() &&
        AdbMatchPattern(group->GetName().Lower(), groupPattern) )
   {
      group->IncRef();
      groups->push_back(group);
   }

   wxArrayString names;
   group->GetGroupNames(names);
   for ( const wxString& name : names )
   {
      AdbEntryGroup *sub = group->GetGroup(name);
      if ( !sub )
         continue;
      // Recursion comes before the name test because that test may drop the reference to sub. A
      // subgroup whose name doesn't match is still searched, and its entries can be found.
      GroupLookup(entries, more, sub, matcher, groups, groupPattern, hidden);
      if ( groups && AdbMatchPattern(sub->GetName().Lower(), groupPattern) )
         groups->push_back(sub);
      else
         sub->DecRef();
   }

   std::vector<AdbMatch> matches;
   wxArrayString hiddenNames;
   group->MatchEntries(matcher, matches, hiddenNames);
   for ( const wxString& name : hiddenNames )
   {
      if ( AdbEntry *entry = group->GetEntry(name) )
      {
         hidden.insert(entry->GetDescription());
         entry->DecRef();
      }
   }
   for ( const AdbMatch& m : matches )
   {
      AdbEntry *entry = group->GetEntry(m.name);
      if ( !entry )
         continue;
      // Nickname matches go to the main list and weaker ones to more. Without a more list
      // everything lands in entries.
      if ( m.where != AdbLookup_NickName && more )
         more->push_back(entry);
      else
         entries.push_back(entry);
   }
}

// a hidden entry hides its twins wherever they were found, before or after it
void DropHidden(std::vector<AdbEntry *>& entries, const std::set<wxString>& hidden)
{
   if ( hidden.empty() )
      return;
   // Walking backwards keeps the indices still to be visited valid after an erase.
   for ( size_t n = entries.size(); n-- > 0; )
   {
      if ( hidden.count(entries[n]->GetDescription()) )
      {
         entries[n]->DecRef();
         entries.erase(entries.begin() + n);
      }
   }
}
} // namespace

// The returned entries and groups belong to the caller, who releases them. An absent or empty
// books list means all books of the manager, and a null groups pointer turns group matching off.
bool AdbLookupForEntriesOrGroups(std::vector<AdbEntry *>& entries,
                                 std::vector<AdbEntry *> *more, const wxString& text,
                                 int where, int how,
                                 const std::vector<AdbBook *> *books,
                                 std::vector<AdbEntryGroup *> *groups)
{
   wxASSERT_MSG( entries.empty(), "aEntries.IsEmpty()" );

   std::vector<AdbBook *> all;
   if ( !books || books->empty() )
   {
      AdbManagerHolder manager;
      if ( manager )
         for ( size_t n = 0; n < manager->GetBookCount(); n++ )
            all.push_back(manager->GetBook(n));
      books = &all;
   }

   const AdbMatcher matcher(text, where, how);
   // Typing "Fri" gives "fri*", which is compared with group names in lower case, so that a group
   // "Friends" is found from its beginning.
   const wxString groupPattern = text.Lower() + "*";
   std::set<wxString> hidden;
   for ( AdbBook *book : *books )
      GroupLookup(entries, more, book, matcher, groups, groupPattern, hidden);
   // Filtering waits until all books are searched, since an entry hidden in the last book also
   // removes its twins found in the first.
   DropHidden(entries, hidden);
   if ( more )
      DropHidden(*more, hidden);

   return !entries.empty() || (more && !more->empty()) || (groups && !groups->empty());
}

bool AdbLookup(std::vector<AdbEntry *>& entries, const wxString& text, int where,
               int how, AdbEntryGroup *group)
{
   if ( !group )
      return AdbLookupForEntriesOrGroups(entries, nullptr, text, where, how,
                                         nullptr, nullptr);
   std::set<wxString> hidden;
   GroupLookup(entries, nullptr, group, AdbMatcher(text, where, how), nullptr,
               wxString(), hidden);
   DropHidden(entries, hidden);
   return !entries.empty();
}

// Returns an index into candidates followed by more, or -1 for no choice. A single candidate is
// taken without asking, even when more has further entries; with several candidates and no UI
// nothing is chosen.
int AdbShowExpandDialog(std::vector<AdbElement *>& candidates,
                        std::vector<AdbEntry *>& more, size_t groups, wxFrame *frame)
{
   if ( candidates.empty() )
      return -1;
   if ( candidates.size() == 1 )
      return 0;
   return s_ui ? s_ui->ChooseExpansion(candidates, more, groups, frame) : -1;
}

bool AdbExpand(wxArrayString& results, const wxString& text, int how, wxFrame *frame)
{
   results.clear();
   // An installed expander is asked before the manager is touched, so it works without any address
   // books.
   if ( Expander() )
      return !text.empty() && Expander()(results, text, how, frame) && !results.empty();

   AdbManagerHolder manager;
   wxCHECK_MSG( manager, false, "can't expand address: no AdbManager" );
   if ( text.empty() )
      return false;

   manager->LoadAll();
   AdbStatus(frame, wxString::Format(_("Looking for matches for '%s' in the address books..."),
                                     text));
   ZBusyCursor busy;

   std::vector<AdbEntry *> entries, more;
   std::vector<AdbEntryGroup *> groups;
   if ( !AdbLookupForEntriesOrGroups(entries, &more, text,
                                     AdbLookup_NickName | AdbLookup_FullName |
                                     AdbLookup_EMail, how, nullptr, &groups) )
   {
      AdbStatus(frame, wxString::Format(_("No matches for '%s'."), text));
      return false;
   }
   // Weaker matches are promoted when no nickname matched, which leaves at least one candidate
   // whenever the lookup succeeded.
   if ( entries.empty() )
      entries.swap(more);

   // one candidate per address: the same person in two books is offered once
   std::vector<AdbElement *> candidates(groups.begin(), groups.end());
   std::set<wxString> seen;
   for ( AdbEntry *entry : entries )
   {
      // The insert fails for an address already seen; that entry's reference is dropped at once,
      // as it won't reach the release at the end.
      if ( seen.insert(entry->GetFieldValue(AdbField_EMail)).second )
         candidates.push_back(entry);
      else
         entry->DecRef();
   }
   // The references now live in candidates, so the old list is emptied and not released.
   entries.clear();

   const size_t groupCount = groups.size();
   const int index = AdbShowExpandDialog(candidates, more, groupCount, frame);
   // The index runs over groups, then entries, then more. With 2 groups, 3 entries and 4 in more,
   // index 1 is a group, 4 is the last entry and 6 is more[6 - 5], its second element.
   if ( index >= 0 && size_t(index) < groupCount && size_t(index) < candidates.size() )
   {
      AdbEntryGroup *group = dynamic_cast<AdbEntryGroup *>(candidates[index]);
      wxArrayString names;
      if ( group )
         group->GetEntryNames(names);
      for ( const wxString& name : names )
      {
         if ( AdbEntry *entry = group->GetEntry(name) )
         {
            results.push_back(entry->GetDescription());
            entry->DecRef();
         }
      }
      if ( group )
         AdbStatus(frame, wxString::Format(_("Expanded '%s' using entries from group '%s'"),
                                           text, group->GetDescription()));
   }
   else if ( index >= 0 )
   {
      AdbEntry *entry = nullptr;
      if ( size_t(index) < candidates.size() )
         entry = dynamic_cast<AdbEntry *>(candidates[index]);
      else if ( size_t(index) - candidates.size() < more.size() )
         entry = more[index - candidates.size()];
      if ( entry )
      {
         results.push_back(entry->GetDescription());
         AdbStatus(frame, wxString::Format(_("Expanded '%s' using entry '%s'"),
                                           text, entry->GetFieldValue(AdbField_FullName)));
      }
   }

   // The groups were copied into candidates, so this releases them too; releasing groups as well
   // would drop each reference twice.
   AdbRelease(candidates);
   AdbRelease(more);
   return !results.empty();
}

// Replaces *address in place and returns true when it is usable. On a failed lookup *address stays
// as typed, while *subject is cleared in either case.
bool AdbExpandSingleAddress(wxString *address, wxString *subject, Profile *profile,
                            wxFrame *frame)
{
   wxCHECK_MSG( address && subject, false, "NULL input address" );

   subject->clear();

   wxString rest;
   if ( address->StartsWith("mailto:", &rest) )
   {
      const int query = rest.Find('?');
      if ( query != wxNOT_FOUND )
      {
         const wxArrayString params = wxSplit(rest.substr(query + 1), '&', '\0');
         for ( const wxString& param : params )
         {
            const int eq = param.Find('=');
            if ( eq == wxNOT_FOUND )
            {
               wxLogDebug("Ignoring unknown mailto: URL parameter without value");
               continue;
            }
            const wxString name = param.substr(0, eq);
            const wxString value = PercentDecode(param.substr(eq + 1));
            if ( name.IsSameAs("subject", false) )
               *subject = value;
            else
               wxLogDebug("Ignoring unknown mailto: URL parameter %s=\"%s\"",
                          name, value);
         }
         rest.Truncate(query);
      }
      *address = PercentDecode(rest);
      return true;
   }

   const size_t at = address->find('@');
   if ( at != wxString::npos && address->find('.', at + 1) != wxString::npos )
      return true;

   const bool substring =
      profile && GetOptionValue(profile, ZOPT_ExpandWithSubstring).GetLong() != 0;
   wxArrayString results;
   if ( !AdbExpand(results, *address,
                   substring ? AdbLookup_Substring : AdbLookup_StartsWith, frame) )
      return false;

   address->clear();
   for ( const wxString& r : results )
   {
      if ( !address->empty() )
         *address += ", ";
      *address += r;
   }
   return true;
}

// Recipient_Max means failure and leaves *address untouched, as the work is done on a copy.
// Recipient_None is a success without a recognised prefix.
RecipientType AdbExpandSingleRecipient(wxString *address, wxString *subject,
                                       Profile *profile, wxFrame *frame)
{
   wxCHECK_MSG( address && subject, Recipient_Max, "NULL input address" );

   RecipientType type = Recipient_None;
   wxString rest = *address;
   // More than three characters make both rest[2] and rest[3] readable. "to:x" gives Recipient_To
   // and "x", while a bare "to:" is treated as an address.
   if ( rest.length() > 3 )
   {
      if ( rest[2] == ':' )
      {
         const wxString prefix = rest.substr(0, 2).Upper();
         if ( prefix == "TO" )
            type = Recipient_To;
         else if ( prefix == "CC" )
            type = Recipient_Cc;
         if ( type != Recipient_None )
            rest.erase(0, 3);
      }
      else if ( rest[3] == ':' )
      {
         const wxString prefix = rest.substr(0, 3).Upper();
         if ( prefix == "BCC" )
            type = Recipient_Bcc;
         else if ( prefix == "FCC" )
            type = Recipient_Fcc;
         if ( type != Recipient_None )
            rest.erase(0, 4);
      }
   }

   // The text after "fcc:" is returned as it is, without any address lookup.
   if ( type == Recipient_Fcc )
   {
      *address = rest;
      return type;
   }

   if ( !AdbExpandSingleAddress(&rest, subject, profile, frame) )
      return Recipient_Max;

   *address = rest;
   return type;
}

int AdbExpandAllRecipients(const wxString& text, wxArrayString& addresses,
                           wxArrayInt& types, wxString *subject, Profile *profile,
                           wxFrame *frame)
{
   addresses.clear();
   types.clear();
   if ( subject )
      subject->clear();

   int count = 0;
   bool success = false;
   bool quoting = false;
   wxString current;

   auto finish = [&]()
   {
      // the first subject found is kept: later items do not wipe it
      wxString itemSubject;
      RecipientType t = AdbExpandSingleRecipient(&current, &itemSubject, profile, frame);
      // A failed item is kept as typed with Recipient_None, so nothing the user wrote disappears
      // and the arrays stay in step.
      if ( t == Recipient_Max )
         t = Recipient_None;
      else
         success = true;
      if ( subject && subject->empty() )
         *subject = itemSubject;
      addresses.push_back(current);
      types.push_back(t);
      count++;
      current.clear();
   };

   for ( auto it = text.begin(); it != text.end(); ++it )
   {
      const wxUniChar c = *it;
      if ( c == '"' )
      {
         quoting = !quoting;
         current += c;
      }
      else if ( c == '\\' )
      {
         if ( it + 1 == text.end() )
         {
            wxLogWarning(_("Trailing backslash ignored."));
            break;
         }
         // The escaped character is taken literally and its backslash dropped: "\," doesn't end
         // the item and an escaped quote doesn't change quoting.
         ++it;
         current += *it;
      }
      else if ( c == ' ' )
      {
         // Blanks before an item are skipped, those inside or after it are kept.
         if ( quoting || !current.empty() )
            current += c;
      }
      else if ( (c == ',' || c == ';') && !quoting )
         finish();
      else
         current += c;
   }

   if ( quoting )
      wxLogWarning(_("Closing open quote implicitly."));
   // The last item has no separator behind it and is finished here, also after the break for a
   // trailing backslash.
   finish();

   return success ? count : -1;
}
