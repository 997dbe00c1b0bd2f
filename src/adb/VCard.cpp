// The vCard wrappers: names and values cross to the library as UTF-8, never
// through the locale, so that any text survives whatever the user's LANG.
#include "adb/VCard.h"
#include "adb/VObject.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// a scoped UTF-8 copy of a text for the library
struct UTF8
{
   // Used as a temporary in a call, the copy lasts until that call is done, so the pointer must
   // not be kept. The scoped buffer may just point into the string, which therefore has to stay
   // alive too.
   explicit UTF8(const wxString& s) : buf(s.utf8_str()) { }
   operator const char *() const { return buf.data(); }
   wxScopedCharBuffer buf;
};

wxString FromLibrary(const char *s)
{
   char *copy = fakeCString(s);
   // A null copy is read as empty text. The library's copy is released only after the wxString has
   // taken its own.
   const wxString text = wxString::FromUTF8(copy ? copy : "");
   deleteStr(copy);
   return text;
}

// Both tables serve two ways: the GetFlags() methods turn marks found on a property into bits, and
// the Add methods turn bits into marks. Bits combine, so a work fax is 0x0002 | 0x0010 = 0x0012.
const struct
{
   int bit;
   const char *name;
} gs_phoneFlags[] =
{
   { 0x0001, "PREF" }, { 0x0002, "WORK" }, { 0x0004, "HOME" }, { 0x0008, "VOICE" },
   { 0x0010, "FAX" }, { 0x0020, "MSG" }, { 0x0040, "CELL" }, { 0x0080, "PAGER" },
   { 0x0100, "BBS" }, { 0x0200, "MODEM" }, { 0x0400, "CAR" }, { 0x0800, "ISDN" },
   { 0x1000, "VIDEO" },
}, gs_addressFlags[] =
{
   { 0x01, "DOM" }, { 0x02, "INTL" }, { 0x04, "POSTAL" }, { 0x08, "PARCEL" },
   { 0x10, "HOME" }, { 0x20, "WORK" },
};

// The order has to match the values arrays in the structured name and organization methods, since
// GetParts() and SetParts() pair them by index.
const char *const gs_nameParts[] = { "F", "G", "ADDN", "NPRE", "NSUF" };
const char *const gs_orgParts[] = { "ORGNAME", "OUN" };
} // namespace

// ----------------------------------------------------------------------------
// wxVCardObject
// ----------------------------------------------------------------------------

wxString wxVCardObject::GetName() const
{
   return m_vObj ? wxString::FromUTF8(vObjectName(m_vObj)) : wxString();
}

int wxVCardObject::GetValueType() const
{
   return m_vObj ? vObjectValueType(m_vObj) : -1;
}

bool wxVCardObject::GetValue(wxString *value) const
{
   // Covers a wrapper without an object as well, whose type is -1. On failure *value keeps what it
   // had.
   if ( GetValueType() != VCVT_STRINGZ )
      return false;
   *value = FromLibrary(vObjectUStringZValue(m_vObj));
   return true;
}

void wxVCardObject::SetValue(const wxString& value)
{
   if ( m_vObj )
      setVObjectStringZValue(m_vObj, UTF8(value));
}

wxVCardObject *wxVCardObject::GetProperty(const wxString& name) const
{
   VObject *p = isAPropertyOf(m_vObj, UTF8(name));
   // The wrapper is new and the caller's to delete, while the property it points to remains part
   // of the card.
   return p ? new wxVCardObject(p) : nullptr;
}

bool wxVCardObject::GetPropValue(const wxString& name, wxString *value) const
{
   VObject *p = isAPropertyOf(m_vObj, UTF8(name));
   // Cleared first, so a property without a string value gives empty text and still returns true.
   // True therefore means the property exists, not that it has a value.
   value->clear();
   if ( !p )
      return false;
   wxVCardObject(p).GetValue(value);
   return true;
}

void wxVCardObject::AddProperty(const wxString& name, const wxString& value)
{
   // Always adds another property, even if one of this name is there; SetProperty() is the one
   // that looks first. vCard values are line based, so text with a line break gets the mark for an
   // encoding that can carry it.
   VObject *p = addPropValue(m_vObj, UTF8(name), UTF8(value));
   if ( value.find('\n') != wxString::npos )
      addProp(p, "QUOTED-PRINTABLE");
}

void wxVCardObject::SetProperty(const wxString& name, const wxString& value)
{
   if ( VObject *p = isAPropertyOf(m_vObj, UTF8(name)) )
      wxVCardObject(p).SetValue(value);
   else
      AddProperty(name, value);
}

bool wxVCardObject::DeleteProperty(const wxString& name)
{
   VObject *p = isAPropertyOf(m_vObj, UTF8(name));
   if ( !p )
      return false;
   const int ok = delVObjectProp(m_vObj, p);
   wxASSERT_MSG( ok, "failed to delete VObject property?" );
   return ok != 0;
}

void wxVCardObject::ClearProperty(const wxString& name)
{
   // Removes repeated properties one by one. It ends when none is left, and also when a deletion
   // fails, so it can't loop forever on one that won't go.
   while ( DeleteProperty(name) )
      ;
}

// ----------------------------------------------------------------------------
// typed properties
// ----------------------------------------------------------------------------

wxVCardEMail::wxVCardEMail(VObject *vObj) : wxVCardObject(vObj)
{
   // The name is compared without regard to case, here and in the other typed properties.
   wxASSERT_MSG( GetName().IsSameAs("EMAIL", false), "this is not a vCard email address" );
}

wxVCardPhoneNumber::wxVCardPhoneNumber(VObject *vObj) : wxVCardObject(vObj)
{
   wxASSERT_MSG( GetName().IsSameAs("TEL", false), "this is not a vCard telephone number" );
}

int wxVCardPhoneNumber::GetFlags() const
{
   int flags = 0;
   for ( const auto& f : gs_phoneFlags )
      if ( isAPropertyOf(m_vObj, f.name) )
         flags |= f.bit;
   // A number without any known mark counts as a voice number. With HOME and FAX the result is
   // 0x0004 | 0x0010 = 0x0014.
   return flags ? flags : Voice;
}

int wxVCardAddrOrLabel::GetFlags() const
{
   int flags = 0;
   for ( const auto& f : gs_addressFlags )
      if ( isAPropertyOf(m_vObj, f.name) )
         flags |= f.bit;
   return flags ? flags : Default;
}

wxVCardAddress::wxVCardAddress(VObject *vObj) : wxVCardAddrOrLabel(vObj)
{
   wxASSERT_MSG( GetName().IsSameAs("ADR", false), "this is not a vCard address" );
}

// ----------------------------------------------------------------------------
// wxVCard
// ----------------------------------------------------------------------------

wxVCard::wxVCard() : wxVCardObject(newVObject("VCARD"))
{
}

wxVCard::~wxVCard()
{
   // Frees the whole tree, so property wrappers obtained from this card must not be used after it.
   cleanVObject(m_vObj);
}

// Returns one new wxVCard for each card in the file. If nothing could be parsed, the error is
// logged and the array is empty.
ArrayCards wxVCard::CreateFromFile(const wxString& filename)
{
   ArrayCards cards;
   VObject *o = Parse_MIME_FromFileName(UTF8(filename));
   if ( !o )
   {
      wxLogError(_("The file '%s' doesn't contain any vCard objects."), filename);
      return cards;
   }
   while ( o )
   {
      // The link has to be read before o is dealt with, as it may be freed in this round. Objects
      // that are cards pass to a wxVCard, whose destructor frees them; the rest are freed here.
      VObject *next = nextVObjectInList(o);
      if ( wxString::FromUTF8(vObjectName(o)).IsSameAs("VCARD", false) )
         cards.push_back(new wxVCard(o));
      else
         cleanVObject(o);
      o = next;
   }
   return cards;
}

std::string wxVCard::ToString() const
{
   std::string out;
   writeVObjectToString(out, m_vObj);
   return out;
}

bool wxVCard::Write(const wxString& filename) const
{
   return writeVObjectToFile(UTF8(filename), m_vObj);
}

bool wxVCard::GetParts(const char *name, const char *const *parts,
                       wxString *const *values, size_t count) const
{
   VObject *p = isAPropertyOf(m_vObj, name);
   if ( !p )
      return false;
   const wxVCardObject prop(p);
   // A null pointer in values means the caller doesn't want that part. Parts that the property
   // lacks come back empty, but if the whole property is missing the outputs are not touched.
   for ( size_t n = 0; n < count; n++ )
      if ( values[n] )
         prop.GetPropValue(parts[n], values[n]);
   return true;
}

// Unlike in GetParts(), each pointer in values must be valid. Empty parts are left out, though the
// property itself is added even if all of them are empty.
void wxVCard::SetParts(const char *name, const char *const *parts,
                       const wxString *const *values, size_t count)
{
   VObject *p = isAPropertyOf(m_vObj, name);
   if ( !p )
      p = addProp(m_vObj, name);
   for ( size_t n = 0; n < count; n++ )
      if ( !values[n]->empty() )
         addPropValue(p, parts[n], UTF8(*values[n]));
}

bool wxVCard::GetStructuredName(wxString *family, wxString *given, wxString *additional,
                                wxString *prefix, wxString *suffix) const
{
   wxString *const values[] = { family, given, additional, prefix, suffix };
   return GetParts("N", gs_nameParts, values, 5);
}

void wxVCard::SetStructuredName(const wxString& family, const wxString& given,
                                const wxString& additional, const wxString& prefix,
                                const wxString& suffix)
{
   const wxString *const values[] = { &family, &given, &additional, &prefix, &suffix };
   SetParts("N", gs_nameParts, values, 5);
}

bool wxVCard::GetOrganization(wxString *name, wxString *unit) const
{
   wxString *const values[] = { name, unit };
   return GetParts("ORG", gs_orgParts, values, 2);
}

void wxVCard::SetOrganization(const wxString& name, const wxString& unit)
{
   const wxString *const values[] = { &name, &unit };
   SetParts("ORG", gs_orgParts, values, 2);
}

bool wxVCard::GetBirthDay(wxDateTime *date) const
{
   wxString text;
   // The second test is needed because GetPropValue() also succeeds for a property without text.
   if ( !GetPropValue("BDAY", &text) || text.empty() )
      return false;
   wxString::const_iterator end;
   // The date has to take up the whole text: "1980-05-17 x" is refused, although *date may already
   // have been set by then.
   return date->ParseDate(text, &end) && end == text.end();
}

void wxVCard::SetBirthDay(const wxDateTime& date)
{
   // The format is fixed as year, month, day, so it doesn't depend on the locale. An existing
   // birthday is replaced.
   SetProperty("BDAY", date.Format("%Y-%m-%d"));
}

void wxVCard::AddEMail(const wxString& address, wxVCardEMail::Type type)
{
   addPropValue(m_vObj, "EMAIL", UTF8(address));
   // The type is only checked, not stored: the address is added without any mark for it.
   wxASSERT_MSG( type == wxVCardEMail::Internet, "support for other email types not implemented" );
}

void wxVCard::AddPhoneNumber(const wxString& number, int flags)
{
   // With flags 0 no mark is written, and GetFlags() then reads the number as Voice.
   VObject *p = addPropValue(m_vObj, "TEL", UTF8(number));
   for ( const auto& f : gs_phoneFlags )
      if ( flags & f.bit )
         addProp(p, f.name);
}

void wxVCard::AddAddress(const wxString& postoffice, const wxString& extaddr,
                         const wxString& street, const wxString& city, const wxString& region,
                         const wxString& postalcode, const wxString& country, int flags)
{
   VObject *p = addProp(m_vObj, "ADR");
   const struct
   {
      const char *name;
      // References are enough, as the table doesn't outlive the parameters it refers to.
      const wxString& value;
   } parts[] =
   {
      { "BOX", postoffice }, { "EXT ADD", extaddr }, { "STREET", street }, { "L", city },
      { "R", region }, { "PC", postalcode }, { "C", country },
   };
   for ( const auto& part : parts )
      if ( !part.value.empty() )
         addPropValue(p, part.name, UTF8(part.value));
   // written also for the default: readers differ in what a bare ADR is
   for ( const auto& f : gs_addressFlags )
      if ( flags & f.bit )
         addProp(p, f.name);
}

// Allocates the iterator that GetNextProp() goes on with. It is freed there when the search
// reaches the end, and not before.
VObject *wxVCard::GetFirstProp(wxVCardIter *iter, const char *name) const
{
   *iter = new VObjectIterator;
   initPropIterator(*iter, m_vObj);
   return GetNextProp(iter, name);
}

VObject *wxVCard::GetNextProp(wxVCardIter *iter, const char *name) const
{
   // The iterator is null once the end was reached, so asking again is harmless and gives null.
   if ( !*iter )
      return nullptr;
   while ( moreIteration(*iter) )
   {
      VObject *p = nextVObject(*iter);
      // Properties of other names are passed over for good, so one iterator should be used for one
      // kind of property only.
      if ( wxString::FromUTF8(vObjectName(p)).IsSameAs(name, false) )
         return p;
   }
   delete *iter;
   *iter = nullptr;
   return nullptr;
}

wxArrayString wxVCard::GetPropertyNames() const
{
   wxArrayString names;
   if ( !m_vObj )
      return names;
   VObjectIterator iter;
   initPropIterator(&iter, m_vObj);
   // Gives one name per property in upper case, so a card with two phone numbers lists "TEL"
   // twice.
   while ( moreIteration(&iter) )
      names.push_back(wxString::FromUTF8(vObjectName(nextVObject(&iter))).Upper());
   return names;
}

wxVCardEMail *wxVCard::GetFirstEMail(wxVCardIter *iter) const
{
   // The same iterator goes on to GetNextEMail() until that returns null. Each result is a new
   // wrapper for the caller to delete, and it refers to data owned by the card. The phone number
   // and address pairs below work alike.
   VObject *p = GetFirstProp(iter, "EMAIL");
   return p ? new wxVCardEMail(p) : nullptr;
}

wxVCardEMail *wxVCard::GetNextEMail(wxVCardIter *iter) const
{
   VObject *p = GetNextProp(iter, "EMAIL");
   return p ? new wxVCardEMail(p) : nullptr;
}

wxVCardPhoneNumber *wxVCard::GetFirstPhoneNumber(wxVCardIter *iter) const
{
   VObject *p = GetFirstProp(iter, "TEL");
   return p ? new wxVCardPhoneNumber(p) : nullptr;
}

wxVCardPhoneNumber *wxVCard::GetNextPhoneNumber(wxVCardIter *iter) const
{
   VObject *p = GetNextProp(iter, "TEL");
   return p ? new wxVCardPhoneNumber(p) : nullptr;
}

wxVCardAddress *wxVCard::GetFirstAddress(wxVCardIter *iter) const
{
   VObject *p = GetFirstProp(iter, "ADR");
   return p ? new wxVCardAddress(p) : nullptr;
}

wxVCardAddress *wxVCard::GetNextAddress(wxVCardIter *iter) const
{
   VObject *p = GetNextProp(iter, "ADR");
   return p ? new wxVCardAddress(p) : nullptr;
}

// ----------------------------------------------------------------------------
// wxVCardModule
// ----------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(wxVCardModule, wxModule);

void wxVCardModule::OnExit()
{
   // The library's string table is shared by all cards, so it is freed only when wxWidgets shuts
   // its modules down, not with a single card.
   cleanStrTbl();
}
