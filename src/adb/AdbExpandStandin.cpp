// Until address books are searched, only a scripted expander finds anything;
// the prefix, list and mailto: handling around it is the real one.
#include "AdbExpand.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// Parses typed recipients and hands the lookup of incomplete ones to a function installed at run
// time. Control runs from AdbExpandAllRecipients through AdbExpandSingleRecipient and
// AdbExpandSingleAddress to AdbExpand, which finds nothing until AdbSetExpander has been called.
// AutoCollectAddress likewise passes its arguments to the function set by AdbSetCollector. The
// public expansion functions have the same signatures as those in AdbExpand.cpp, so one program
// can link just one of the two files.
AdbExpandFunction& Expander()
{
   static AdbExpandFunction expander;
   return expander;
}

AdbCollectFunction& Collector()
{
   // Starts out empty, which makes AutoCollectAddress do nothing until a collector is set.
   static AdbCollectFunction collector;
   return collector;
}

// The -1 for anything but a hex digit is what lets PercentDecode leave a malformed escape as text.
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
   std::string bytes;
   const wxScopedCharBuffer utf8 = s.utf8_str();
   const char *p = utf8.data();
   const size_t n = utf8.length();
   for ( size_t i = 0; i < n; i++ )
   {
      int hi, lo;
      // Both digits must lie inside the buffer and be valid before anything is consumed: "100%"
      // and "%zz" pass through unchanged.
      if ( p[i] == '%' && i + 2 < n &&
           (hi = HexValue(p[i + 1])) >= 0 && (lo = HexValue(p[i + 2])) >= 0 )
      {
         bytes += char(hi * 16 + lo);
         // Together with the loop's own step this moves past all three characters of the escape.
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

AdbExpandFunction AdbSetExpander(AdbExpandFunction expander)
{
   AdbExpandFunction old = Expander();
   Expander() = std::move(expander);
   return old;
}

// Returns the collector that was set before, so that a caller can put it back when done.
AdbCollectFunction AdbSetCollector(AdbCollectFunction collector)
{
   AdbCollectFunction old = Collector();
   Collector() = std::move(collector);
   return old;
}

// Succeeds if the expander returns true and also leaves something in results. Empty text is
// refused before the expander sees it.
bool AdbExpand(wxArrayString& results, const wxString& text, int how, wxFrame *frame)
{
   results.clear();
   if ( text.empty() )
      return false;
   if ( Expander() )
      return Expander()(results, text, how, frame) && !results.empty();
   return false;
}

bool AdbExpandSingleAddress(wxString *address, wxString *subject, Profile *profile,
                            wxFrame *frame)
{
   wxCHECK_MSG( address && subject, false, "NULL input address" );

   subject->clear();

   wxString rest;
   // The scheme is matched in lower case and at the very start; "MAILTO:" goes on to the checks
   // below as ordinary text.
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
            // The parameter name is compared without regard to case. If the subject is given twice
            // in one URL, the later one stays.
            if ( name.IsSameAs("subject", false) )
               *subject = value;
            else
               wxLogDebug("Ignoring unknown mailto: URL parameter %s=\"%s\"",
                          name, value);
         }
         // Cut off before the address is decoded, so that the query doesn't end up in it.
         rest.Truncate(query);
      }
      *address = PercentDecode(rest);
      return true;
   }

   const size_t at = address->find('@');
   if ( at != wxString::npos && address->find('.', at + 1) != wxString::npos )
      return true;

   (void)profile;
   wxArrayString results;
   // The lookup mode is fixed here and the profile has no influence on it.
   if ( !AdbExpand(results, *address, AdbLookup_StartsWith, frame) )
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

RecipientType AdbExpandSingleRecipient(wxString *address, wxString *subject,
                                       Profile *profile, wxFrame *frame)
{
   wxCHECK_MSG( address && subject, Recipient_Max, "NULL input address" );

   RecipientType type = Recipient_None;
   wxString rest = *address;
   if ( rest.length() > 3 )
   {
      if ( rest[2] == ':' )
      {
         const wxString prefix = rest.substr(0, 2).Upper();
         if ( prefix == "TO" )
            type = Recipient_To;
         else if ( prefix == "CC" )
            type = Recipient_Cc;
         // An unknown two-letter prefix stays part of the text, so "xx:joe" is looked up whole.
         if ( type != Recipient_None )
            rest.erase(0, 3);
      }
      else if ( rest[3] == ':' )
      {
         // Reached when the third character is no colon. "bcc:" alone leaves an empty rest, whose
         // expansion fails, and the caller keeps "bcc:" as typed.
         const wxString prefix = rest.substr(0, 3).Upper();
         if ( prefix == "BCC" )
            type = Recipient_Bcc;
         else if ( prefix == "FCC" )
            type = Recipient_Fcc;
         if ( type != Recipient_None )
            rest.erase(0, 4);
      }
   }

   if ( type == Recipient_Fcc )
   {
      *address = rest;
      return type;
   }

   // Expansion works on the copy, so *address changes on success alone.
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
      if ( t == Recipient_Max )
         t = Recipient_None;
      else
         success = true;
      // Cleared at the start, *subject stays open until an item brings a subject that isn't empty.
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
         // The quotes stay in the item while protecting separators, so "Doe, John" in quotes is
         // one item and not two.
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
         ++it;
         current += *it;
      }
      else if ( c == ' ' )
      {
         if ( quoting || !current.empty() )
            current += c;
      }
      else if ( (c == ',' || c == ';') && !quoting )
         finish();
      else
         current += c;
   }

   // An unclosed quote has swallowed all later separators, so everything after it belongs to the
   // last item.
   if ( quoting )
      wxLogWarning(_("Closing open quote implicitly."));
   finish();

   return success ? count : -1;
}

void AutoCollectAddress(const wxString& email, const wxString& name, long mode,
                        bool namedOnly, const wxString& bookName,
                        const wxString& groupName, wxFrame *frame)
{
   // The braces fill the structure in its own order, in which the book and group names come before
   // mode and namedOnly. The first four are all strings, so swapping two of them would still
   // compile.
   if ( Collector() )
      Collector()({ email, name, bookName, groupName, mode, namedOnly, frame });
}
