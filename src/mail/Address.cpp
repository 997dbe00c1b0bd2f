// The address helpers that need no parser of their own: comparisons, pattern
// lists, equivalent addresses and the user's From address.
#include "Address.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <map>
#include <mutex>

namespace
{

// characters that make a personal name need quotes in a From line
const char NAME_SPECIALS[] = ",;\"()<>@:\\[]";

// The "EquivAddresses" table: each address to the addresses that stand for the
// same mailbox. Read once, from the global profile, on first use.
class EquivalenceTable
{
public:
   // the addresses equivalent to this bare address (empty when none)
   wxArrayString Lookup(const wxString& email)
   {
      std::lock_guard<std::mutex> lock(m_lock);
      if ( !m_built )
         Build();

      const auto i = m_map.find(email);
      return i == m_map.end() ? wxArrayString() : i->second;
   }

   void Reset()
   {
      std::lock_guard<std::mutex> lock(m_lock);
      m_map.clear();
      m_built = false;
   }

private:
   void Build()
   {
      // before the configuration exists there is nothing to read yet: try
      // again next time rather than remembering an empty table
      const Profile *profile = zApp ? zApp->GetProfile() : nullptr;
      if ( !profile )
         return;

      const wxString value = GetOptionValue(profile, ZOPT_EquivAddresses).GetText();
      const wxArrayString items = strutil_splitArray(value, ':');
      for ( const wxString& item : items )
      {
         const wxArrayString pair = strutil_splitArray(item, '=');
         if ( pair.size() != 2 )
         {
            wxLogWarning(_("Invalid address equivalence option \"%s\""), item);
            continue;
         }

         m_map[pair[0]].Add(pair[1]);
         m_map[pair[1]].Add(pair[0]);
      }

      m_built = true;
   }

   std::mutex m_lock;
   std::map<wxString, wxArrayString> m_map;
   bool m_built = false;
};

EquivalenceTable& Equivalences()
{
   static EquivalenceTable s_table;
   return s_table;
}

// the one valid address of the text, or null when it has none, several or a bad one
const Address *SingleAddress(const AddressList *list)
{
   const Address *first = list ? list->GetFirst() : nullptr;
   return first && !list->HasNext(first) && first->IsValid() ? first : nullptr;
}

} // anonymous namespace

bool Address::operator==(const wxString& address) const
{
   wxCHECK_MSG( IsValid(), false, "can't compare invalid addresses" );

   ZObjectRC_obj<AddressList> list(AddressList::Create(address));
   const Address *other = SingleAddress(list.Get());

   return other && IsSameAs(*other);
}

bool Address::IsInList(const wxArrayString& patterns, const wxString& addresses,
                       wxString *matched)
{
   ZObjectRC_obj<AddressList> list(AddressList::Create(addresses));

   for ( const Address *adr = list->GetFirst(); adr; adr = list->GetNext(adr) )
   {
      const wxString mailbox = adr->GetMailbox();
      // domains are compared ignoring case, as mail treats them
      const wxString domain = adr->GetDomain().Lower();

      for ( const wxString& pattern : patterns )
      {
         wxString part = pattern;
         const int lt = part.Find('<');
         if ( lt != wxNOT_FOUND )
         {
            part = part.Mid(lt + 1);
            const int gt = part.Find('>');
            if ( gt != wxNOT_FOUND )
               part.Truncate(gt);
         }

         wxString mailboxPattern = "*";
         wxString domainPattern = part;
         const int at = part.Find('@');
         if ( at != wxNOT_FOUND )
         {
            mailboxPattern = part.Left(at);
            domainPattern = part.Mid(at + 1);
         }

         if ( mailbox.Matches(mailboxPattern) && domain.Matches(domainPattern.Lower()) )
         {
            if ( matched )
               *matched = adr->GetAddress();
            return true;
         }
      }
   }

   return false;
}

bool Address::Compare(const wxString& first, const wxString& second)
{
   return AddressComparer(second).Matches(first);
}

AddressComparer::AddressComparer(const wxString& address)
   : m_list(AddressList::Create(address))
{
   const Address *single = SingleAddress(m_list);
   if ( single )
   {
      m_address = single;
      m_equivalents = Equivalences().Lookup(single->GetEMail());
   }
}

AddressComparer::~AddressComparer()
{
   SafeDecRef(m_list);
}

bool AddressComparer::Matches(const wxString& text) const
{
   if ( !m_address )
      return false;

   ZObjectRC_obj<AddressList> list(AddressList::Create(text));
   const Address *other = SingleAddress(list.Get());
   if ( !other )
      return false;

   if ( other->IsSameAs(*m_address) )
      return true;

   for ( const wxString& equivalent : m_equivalents )
   {
      if ( *other == equivalent )
         return true;
   }

   return false;
}

wxString Address::BuildFullForm(const wxString& name, const wxString& email)
{
   if ( name.empty() )
      return email;

   wxString full;
   if ( name.find_first_of(NAME_SPECIALS) != wxString::npos )
   {
      full.reserve(name.length() + 2);
      full += '"';
      for ( wxString::const_iterator i = name.begin(); i != name.end(); ++i )
      {
         if ( *i == '"' || *i == '\\' )
            full += '\\';
         full += *i;
      }
      full += '"';
   }
   else
   {
      full = name;
   }

   if ( !email.empty() )
      full << " <" << email << '>';

   return full;
}

wxString Address::GetSenderAddress(const Profile *profile)
{
   wxCHECK_MSG( profile, wxString(), "NULL profile" );

   wxString email = GetOptionValue(profile, ZOPT_ReturnAddress).GetText();
   if ( !email.empty() && email.Find('@') == wxNOT_FOUND )
   {
      // "user@" is no address: without a host name to add, leave it as it is
      const wxString host = GetOptionValue(profile, ZOPT_HostName).GetText();
      if ( GetNumericOptionValue(profile, ZOPT_AddDefaultHostName) && !host.empty() )
         email << '@' << host;
   }

   return BuildFullForm(GetOptionValue(profile, ZOPT_PersonalName).GetText(), email);
}

bool ContainsOwnAddress(const wxString& addresses, const Profile *profile,
                        wxString *matched)
{
   wxCHECK_MSG( profile, false, "NULL profile" );

   wxString own = GetOptionValue(profile, ZOPT_ReplaceFromAdr).GetText();
   if ( own == wxString::FromUTF8(GetOptionDefault(ZOPT_ReplaceFromAdr)) )
      own = GetOptionValue(profile, ZOPT_ReturnAddress).GetText();

   return Address::IsInList(strutil_splitArray(own, ':'), addresses, matched);
}

void ResetAddressEquivalences()
{
   Equivalences().Reset();
}
