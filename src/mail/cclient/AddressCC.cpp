// Address and AddressList over c-client's ADDRESS chains.
#include "Address.h"
#include "AddressCC.h"

#include "MimeDecode.h"

#include <wx/log.h>

#include <cstring>
#include <string>
#include <vector>

// after the toolkit: c-client's macros (T, NIL, ERROR...) clash with its headers
#include <c-client/c-client.h>

namespace
{

// c-client's marks in the host field
const char HOST_SYNTAX_ERROR[] = ".SYNTAX-ERROR.";
// Stands in the host field of an address written without "@host". AddressListCC turns it into "@",
// the form IsNoHost() recognises.
const char HOST_MISSING[] = ".MISSING-HOST-NAME.";

// c-client's parser recurses for every level of nested comments (with a large
// frame each) and for every word of a phrase: keep both within a small stack
const int MAX_COMMENT_DEPTH = 50;
// Counted in UTF-8 bytes, the form in which the parser receives the text.
const size_t MAX_PARSED_BYTES = 128 * 1024;

// characters that make a local part, or a phrase (personal or group name),
// need quotes
const char MAILBOX_SPECIALS[] = " ()<>@,;:\\\"[]";
// Unlike the set above, this one has the dot but no space: the name "Sales Dept" stays bare and
// "Sales Dept." is quoted, while the local part "sales.dept" stays bare.
const char PHRASE_SPECIALS[] = "()<>@,;:\\\"[].";

bool IsWhite(wchar_t c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where wchar_t has 16 bits, each half of a surrogate pair counts as 3, so a pair counts 6 instead
// of its real 4 bytes. The estimate errs towards cutting early.
size_t Utf8Length(wchar_t c)
{
   const unsigned long u = (unsigned long)c;
   return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

// The text prepared for c-client: empty entries ("a, , b", a final comma)
// dropped, comments nested too deeply cut out, and a text too long for the
// parser cut after its last whole entry. Commas inside quoted strings and
// comments belong to them and are left alone.
wxString CleanAddressText(const wxString& text)
{
   const wchar_t *p = text.wc_str();
   const size_t len = text.length();

   std::wstring out;
   out.reserve(len);

   bool inQuote = false;
   int depth = 0;
   bool sawEntry = false;             // something but white space since the last comma
   size_t lastComma = std::wstring::npos;
   size_t bytes = 0;
   bool cut = false;

   for ( size_t i = 0; i < len; i++ )
   {
      const wchar_t c = p[i];
      const size_t before = out.size();

      if ( inQuote )
      {
         out += c;
         // An escaped character is copied together with its backslash, so that \" doesn't end the
         // quoted string.
         if ( c == '\\' && i + 1 < len )
            out += p[++i];
         else if ( c == '"' )
            inQuote = false;
      }
      else if ( depth > 0 )
      {
         // Taken before the depth changes, so the parentheses stay balanced: the "(" that opens
         // level 51 is dropped, and so is the ")" that closes it, as depth is still 51 here.
         const bool keep = depth <= MAX_COMMENT_DEPTH;
         if ( c == '\\' && i + 1 < len )
         {
            if ( keep )
            {
               out += c;
               out += p[i + 1];
            }
            i++;
         }
         else if ( c == '(' )
         {
            depth++;
            if ( depth <= MAX_COMMENT_DEPTH )
               out += c;
         }
         else
         {
            if ( keep )
               out += c;
            if ( c == ')' )
               depth--;
         }
      }
      else if ( c == ',' )
      {
         // A comma counts only after an entry. In "a, , b" the second one finds sawEntry false and
         // is dropped, which leaves "a,  b".
         if ( sawEntry )
         {
            lastComma = out.size();
            out += c;
            sawEntry = false;
         }
      }
      else
      {
         // The opening quote or parenthesis is not white space, so an entry made of nothing but a
         // quoted string or a comment still counts as one.
         if ( c == '"' )
            inQuote = true;
         else if ( c == '(' )
            depth = 1;
         out += c;
         if ( !IsWhite(c) )
            sawEntry = true;
      }

      // Adds just what this turn appended; dropped characters don't use up the limit.
      for ( size_t k = before; k < out.size(); k++ )
         bytes += Utf8Length(out[k]);

      if ( bytes > MAX_PARSED_BYTES )
      {
         wxLogDebug("Address list of %lu characters cut after %lu bytes.",
                    (unsigned long)len, (unsigned long)MAX_PARSED_BYTES);
         // lastComma is the comma's own position, so the comma goes too. With no comma yet, there
         // is no whole entry to fall back on, and only the characters of this turn are removed.
         out.resize(lastComma != std::wstring::npos ? lastComma : before);
         cut = true;
         break;
      }
   }

   // Removes a final comma with the white space after it: "a, b, " becomes "a, b". A text of white
   // space alone has no comma and stays as it is.
   if ( !cut && !sawEntry && lastComma != std::wstring::npos )
      out.resize(lastComma);

   return wxString(out.data(), out.size());
}

// The field must come from c-client's allocator; cpystr() uses the same one, so the chain can
// later be freed as usual. The value must not point into the old field, which is released first.
void ReplaceField(char *&field, const char *value)
{
   if ( field )
      fs_give((void **)&field);
   field = cpystr(value);
}

// The "@" comes either from the AddressListCC constructor or from Create(), which passes it as the
// default host when the caller gives none.
bool IsNoHost(const char *host)
{
   return !host || *host == '@';
}

wxString Quote(const wxString& text, const char *specials)
{
   bool needed = false;
   for ( wxString::const_iterator i = text.begin(); i != text.end() && !needed; ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      // strchr() also finds the terminating NUL, so a zero character has to be excluded or it
      // would count as special.
      needed = c < 128 && c && strchr(specials, int(c));
   }

   if ( !needed )
      return text;

   wxString quoted;
   quoted.reserve(text.length() + 2);
   quoted += '"';
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      // Quotes and backslashes get a backslash: the phrase a"b becomes "a\"b" with the outer
      // quotes.
      if ( *i == '"' || *i == '\\' )
         quoted += '\\';
      quoted += *i;
   }
   quoted += '"';

   return quoted;
}

// how the bytes of a chain become text
class FieldReader
{
public:
   explicit FieldReader(bool utf8) : m_utf8(utf8) { }

   // FromUTF8() gives an empty string for invalid bytes. The text is then read as ISO 8859-1,
   // which has a character for every byte, so nothing is lost.
   wxString operator()(const char *s) const
   {
      if ( !s || !*s )
         return wxString();

      if ( m_utf8 )
      {
         // the list was parsed from text we turned into UTF-8
         const wxString text = wxString::FromUTF8(s);
         if ( !text.empty() )
            return text;
      }

      return wxString(s, wxConvISO8859_1);
   }

   wxString EMail(const ADDRESS *adr) const
   {
      // The entries that open and close a group have no host and therefore no e-mail address.
      if ( !adr->host )
         return wxString();

      wxString email;
      if ( adr->adl && *adr->adl )
         email << (*this)(adr->adl) << ':';
      email << Quote((*this)(adr->mailbox), MAILBOX_SPECIALS);
      if ( !IsNoHost(adr->host) )
         email << '@' << (*this)(adr->host);

      return email;
   }

   // The chain from start written as RFC 822 text, its names decoded and
   // quoted where they need it; firstOnly writes the first element alone.
   wxString Write(const ADDRESS *start, bool firstOnly, bool *syntaxError) const
   {
      wxString out;
      out.reserve(1024);

      int depth = 0;
      bool first = true;
      bool afterGroupStart = false;
      for ( const ADDRESS *adr = start; adr; adr = adr->next )
      {
         // Writing stops at the entry that marks unparsable text. What came before it is still
         // returned, and the flag tells GetAddresses() that the result is incomplete.
         if ( adr->host && strcmp(adr->host, HOST_SYNTAX_ERROR) == 0 )
         {
            if ( syntaxError )
               *syntaxError = true;
            break;
         }

         // A group is opened by an entry with a mailbox but no host and closed by one with
         // neither. "Team: a@x, b@y;" arrives as four entries: the first writes "Team: ", the next
         // "a@x" without a comma because of afterGroupStart, then ", b@y" and finally ";".
         const bool isGroupEnd = !adr->host && !adr->mailbox;
         if ( !first )
         {
            if ( firstOnly )
               break;
            if ( !afterGroupStart && !isGroupEnd )
               out += ", ";
         }
         first = false;
         afterGroupStart = false;

         if ( adr->host )
         {
            const bool hasName = adr->personal && *adr->personal;
            // A route needs the angle brackets even when there is no name.
            if ( hasName || (adr->adl && *adr->adl) )
            {
               // quoted as the name reads: encoded words carry their
               // specials inside them
               if ( hasName )
                  out += Quote(DecodeHeader((*this)(adr->personal)), PHRASE_SPECIALS);
               out << " <" << EMail(adr) << '>';
            }
            else
            {
               out += EMail(adr);
            }
         }
         else if ( adr->mailbox )
         {
            out << Quote(DecodeHeader((*this)(adr->mailbox)), PHRASE_SPECIALS) << ": ";
            depth++;
            afterGroupStart = true;
         }
         else if ( depth > 0 )
         {
            // Only an open group is closed, so a stray end entry writes nothing.
            out += ';';
            depth--;
         }
      }

      return out;
   }

private:
   bool m_utf8;
};

// ----------------------------------------------------------------------------
// AddressCC
// ----------------------------------------------------------------------------

class AddressCC : public Address
{
public:
   // Only points at its element: the chain belongs to the list, so the object must not be used
   // once the list is gone.
   AddressCC(ADDRESS *adr, bool utf8) : m_adr(adr), m_next(nullptr), m_fields(utf8) { }

   bool IsValid() const override { return m_adr && !m_adr->error; }

   wxString GetAddress() const override
   {
      wxCHECK_MSG( m_adr, wxString(), "invalid address" );

      return DecodeHeader(m_fields.Write(m_adr, true, nullptr));
   }

   wxString GetName() const override
   {
      wxCHECK_MSG( m_adr, wxString(), "invalid address" );

      return DecodeHeader(m_fields(m_adr->personal));
   }

   wxString GetMailbox() const override
   {
      wxCHECK_MSG( m_adr, wxString(), "invalid address" );

      return m_fields(m_adr->mailbox);
   }

   wxString GetDomain() const override
   {
      wxCHECK_MSG( m_adr, wxString(), "invalid address" );

      // Returns the host field as it stands, so an address without a host yields "@" here,
      // although GetEMail() leaves it out.
      return m_fields(m_adr->host);
   }

   wxString GetEMail() const override
   {
      wxCHECK_MSG( m_adr, wxString(), "invalid address" );

      return m_fields.EMail(m_adr);
   }

   bool IsSameAs(const Address& other) const override
   {
      wxCHECK_MSG( IsValid() && other.IsValid(), false, "can't compare invalid addresses" );

      // Names and routes are ignored and case doesn't matter, in the local part either.
      return GetMailbox().CmpNoCase(other.GetMailbox()) == 0 &&
             GetDomain().CmpNoCase(other.GetDomain()) == 0;
   }

   AddressCC *GetNextCC() const { return m_next; }
   void SetNext(AddressCC *next) { m_next = next; }

private:
   ADDRESS *m_adr;
   AddressCC *m_next;
   FieldReader m_fields;
};

// ----------------------------------------------------------------------------
// AddressListCC
// ----------------------------------------------------------------------------

class AddressListCC : public AddressList
{
public:
   // takes the chain
   AddressListCC(ADDRESS *adr, const wxString& header, bool utf8)
      : m_adr(adr),
        m_addrCC(nullptr),
        m_addressHeader(header),
        m_fields(utf8)
   {
      // Builds one AddressCC per element, linked in the order of the chain. The host is replaced
      // before the object is made, so the accessors never see c-client's marker for a missing one.
      AddressCC *last = nullptr;
      for ( ADDRESS *a = m_adr; a; a = a->next )
      {
         if ( a->host && strcmp(a->host, HOST_MISSING) == 0 )
            ReplaceField(a->host, "@");

         AddressCC *cc = new AddressCC(a, utf8);
         if ( last )
            last->SetNext(cc);
         else
            m_addrCC = cc;
         last = cc;
      }
   }

   // Null for an empty list, group entries included otherwise.
   const Address *GetFirst() const override { return m_addrCC; }

   const Address *GetNext(const Address *address) const override
   {
      wxCHECK_MSG( address, nullptr, "NULL address in AddressList::GetNext" );

      // The cast relies on the address having come from a list of this class.
      return static_cast<const AddressCC *>(address)->GetNextCC();
   }

   wxString GetAddresses() const override
   {
      bool syntaxError = false;
      const wxString written = m_fields.Write(m_adr, false, &syntaxError);
      // After a syntax error the chain lacks part of the text, so the original is shown unchanged.
      // A list made by CreateFromAdr() has no original and returns what could be written.
      if ( syntaxError && !m_addressHeader.empty() )
         return m_addressHeader;

      return DecodeHeader(written);
   }

   // Compares pairwise, so the same addresses in another order are different lists. An invalid
   // entry on either side makes the result false.
   bool IsSameAs(const AddressList& other) const override
   {
      const Address *mine = GetFirst();
      const Address *theirs = other.GetFirst();
      while ( mine && theirs )
      {
         if ( !mine->IsSameAs(*theirs) )
            return false;

         mine = GetNext(mine);
         theirs = other.GetNext(theirs);
      }

      // Both must have run out together; otherwise one list is merely the beginning of the other.
      return !mine && !theirs;
   }

protected:
   ~AddressListCC() override
   {
      // The AddressCC objects don't free their elements, so the chain is released separately and
      // exactly once afterwards.
      while ( m_addrCC )
      {
         AddressCC *next = m_addrCC->GetNextCC();
         delete m_addrCC;
         m_addrCC = next;
      }

      FreeAddressChain(&m_adr);
   }

private:
   ADDRESS *m_adr;
   AddressCC *m_addrCC;
   wxString m_addressHeader;
   FieldReader m_fields;
};

} // anonymous namespace

void FreeAddressChain(ADDRESS **adr)
{
   ADDRESS *a = *adr;
   while ( a )
   {
      ADDRESS *next = a->next;
      // Unlinking the element first makes mail_free_address() free it alone instead of following
      // the chain. The next pointer has to be saved before that.
      a->next = NIL;
      mail_free_address(&a);
      a = next;
   }
   *adr = NIL;
}

AddressList *AddressList::Create(const wxString& text, const wxString& defaultHost,
                                 wxFontEncoding encoding)
{
   // Empty text gives a list without elements, not a null pointer.
   if ( text.empty() )
      return new AddressListCC(NIL, text, true);

   const wxString cleaned = CleanAddressText(text);

   // c-client writes into the text while parsing it
   const wxScopedCharBuffer utf8 = cleaned.utf8_str();
   std::vector<char> buf(utf8.data(), utf8.data() + utf8.length());
   buf.push_back('\0');

   std::string host = "@";
   if ( !defaultHost.empty() )
   {
      host.clear();
      for ( wxString::const_iterator i = defaultHost.begin(); i != defaultHost.end(); ++i )
      {
         // The host is handed over as plain ASCII: every other character, and NUL, which would end
         // the string early, becomes '_'. "bücher.example" turns into "b_cher.example".
         const wxUniChar::value_type c = (*i).GetValue();
         host += (c > 127 || c == 0) ? '_' : char(c);
      }
   }

   ADDRESS *adr = NIL;
   rfc822_parse_adrlist(&adr, buf.data(), &host[0]);

   // names go into the chain the way a header carries them
   for ( ADDRESS *a = adr; a; a = a->next )
   {
      if ( !a->personal )
         continue;

      wxString name = wxString::FromUTF8(a->personal);
      // Same fallback as in FieldReader: an empty result from bytes that aren't empty means they
      // were not valid UTF-8.
      if ( name.empty() && *a->personal )
         name = wxString(a->personal, wxConvISO8859_1);

      const wxCharBuffer encoded = EncodePhrase(name, encoding);
      ReplaceField(a->personal, encoded.data() ? encoded.data() : "");
   }

   // The uncleaned text is passed on, so that GetAddresses() can return exactly what was given
   // when parsing failed.
   return new AddressListCC(adr, text, true);
}

AddressList *AddressList::CreateFromAdr(const mail_address *adr)
{
   // The list frees its chain, so it gets a copy and the caller keeps its own. The bytes were not
   // converted by Create(), hence false for UTF-8.
   ADDRESS *copy = adr ? rfc822_cpy_adr(const_cast<ADDRESS *>(adr)) : NIL;

   return new AddressListCC(copy, wxString(), false);
}
