// Parsed RFC 822 addresses and lists of them, and the address helpers: own
// addresses, pattern lists, equivalent addresses and the user's From address.
#ifndef ADDRESS_H
#define ADDRESS_H

#include "ZObject.h"

#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/fontenc.h>

class Profile;

// c-client's address element (ADDRESS)
struct mail_address;

/// One element of an address list: a mailbox with its personal name, or the
/// start or end of a group. It lives as long as its list; never delete one.
class Address
{
public:
   /// Whether the element exists and the parser recorded no error for it.
   virtual bool IsValid() const = 0;
   /// This address written out in full, personal name decoded.
   virtual wxString GetAddress() const = 0;
   /// The personal name, decoded.
   virtual wxString GetName() const = 0;
   /// The local part.
   virtual wxString GetMailbox() const = 0;
   /// The host part ("@" and what follows it mean no host).
   virtual wxString GetDomain() const = 0;
   /// The bare address: route, local part and host.
   virtual wxString GetEMail() const = 0;

   virtual ~Address() { }

   /// Same local part and host, ignoring case; names and routes don't count.
   virtual bool IsSameAs(const Address& other) const = 0;

   bool operator==(const Address& other) const { return IsSameAs(other); }
   /// Whether the text holds exactly one address and it is this one.
   bool operator==(const wxString& address) const;

   /// Whether one of the addresses matches one of the patterns ("mailbox@domain"
   /// or "domain", "*" and "?" as wildcards, possibly inside "<...>"); the first
   /// match's full form goes to *matched.
   static bool IsInList(const wxArrayString& patterns, const wxString& addresses,
                        wxString *matched = nullptr);

   /// Whether two texts of one address each name the same mailbox, directly or
   /// through the "EquivAddresses" table.
   static bool Compare(const wxString& first, const wxString& second);

   /// The personal name (quoted when it needs it) and the bare address in
   /// angle brackets, or the bare address alone when there is no name.
   static wxString BuildFullForm(const wxString& name, const wxString& email);

   /// The user's From address from the profile's options.
   static wxString GetSenderAddress(const Profile *profile);

protected:
   Address() { }

private:
   Address(const Address&) = delete;
   Address& operator=(const Address&) = delete;
};

/// The addresses of one header value, in order, group markers included.
class AddressList : public ZObjectRC
{
public:
   /// First address, null for an empty list.
   virtual const Address *GetFirst() const = 0;
   /// The address after the given one, null at the end.
   virtual const Address *GetNext(const Address *address) const = 0;
   /// All addresses written out, decoded.
   virtual wxString GetAddresses() const = 0;
   /// Same addresses (Address::IsSameAs) in the same order.
   virtual bool IsSameAs(const AddressList& other) const = 0;

   bool HasNext(const Address *address) const { return GetNext(address) != nullptr; }

   /// Parses the text; an address without a host gets the default host (none
   /// when it is empty); personal names are encoded for headers in the encoding.
   /// The caller owns the reference returned.
   static AddressList *Create(const wxString& text,
                              const wxString& defaultHost = wxString(),
                              wxFontEncoding encoding = wxFONTENCODING_SYSTEM);

   /// A list over a copy of c-client's chain (null gives an empty list).
   static AddressList *CreateFromAdr(const mail_address *adr);

protected:
   AddressList() { }
};

/// Compares many texts with one address, as Address::Compare() does, with that
/// address parsed and its equivalents looked up only once.
class AddressComparer
{
public:
   explicit AddressComparer(const wxString& address);
   ~AddressComparer();

   /// Whether the text holds exactly one address and it names the same
   /// mailbox, directly or through the "EquivAddresses" table.
   bool Matches(const wxString& text) const;

private:
   AddressList *m_list;
   const Address *m_address = nullptr;
   wxArrayString m_equivalents;

   AddressComparer(const AddressComparer&) = delete;
   AddressComparer& operator=(const AddressComparer&) = delete;
};

/// Whether the addresses hold one of the user's own ("ReplaceFromAdr", or
/// "ReturnAddress" when that is not set); the match goes to *matched.
bool ContainsOwnAddress(const wxString& addresses, const Profile *profile,
                        wxString *matched = nullptr);

/// Forgets the table of equivalent addresses so that the next comparison reads
/// "EquivAddresses" again. The program never calls it: the table is read once
/// per run. Tests do, between cases.
void ResetAddressEquivalences();

#endif // ADDRESS_H
