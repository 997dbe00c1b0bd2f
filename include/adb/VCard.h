// vCards in the address book's terms: a card with its names, organisation,
// birthday, addresses, telephone numbers and e-mail addresses, over the
// vCard object library. Texts go to and from the library as UTF-8.
#ifndef ADB_VCARD_H
#define ADB_VCARD_H

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/module.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

struct VObject;
struct VObjectIterator;

class wxVCardObject
{
public:
   explicit wxVCardObject(VObject *vObj = nullptr) : m_vObj(vObj) { }
   virtual ~wxVCardObject() { }

   wxString GetName() const;
   int GetValueType() const;
   bool GetValue(wxString *value) const;
   wxString GetValue() const { wxString s; GetValue(&s); return s; }
   void SetValue(const wxString& value);

   /// The first property of the name, owned by the caller; none without one.
   wxVCardObject *GetProperty(const wxString& name) const;
   bool GetPropValue(const wxString& name, wxString *value) const;
   wxString GetPropValue(const wxString& name) const
      { wxString s; GetPropValue(name, &s); return s; }
   /// A value with a line break is marked QUOTED-PRINTABLE.
   void AddProperty(const wxString& name, const wxString& value);
   void SetProperty(const wxString& name, const wxString& value);
   bool DeleteProperty(const wxString& name);
   void ClearProperty(const wxString& name);

protected:
   VObject *m_vObj;
};

class wxVCardEMail : public wxVCardObject
{
public:
   enum Type { Internet };
   explicit wxVCardEMail(VObject *vObj);
};

class wxVCardPhoneNumber : public wxVCardObject
{
public:
   enum
   {
      Preferred = 0x0001, Work = 0x0002, Home = 0x0004, Voice = 0x0008,
      Fax = 0x0010, Messaging = 0x0020, Cellular = 0x0040, Pager = 0x0080,
      BBS = 0x0100, Modem = 0x0200, Car = 0x0400, ISDN = 0x0800, Video = 0x1000
   };
   explicit wxVCardPhoneNumber(VObject *vObj);
   /// The type bits; VOICE without any.
   int GetFlags() const;
};

class wxVCardAddrOrLabel : public wxVCardObject
{
public:
   enum
   {
      Domestic = 0x01, Intl = 0x02, Postal = 0x04, Parcel = 0x08, Home = 0x10,
      Work = 0x20, Default = Intl | Postal | Parcel | Work
   };
   explicit wxVCardAddrOrLabel(VObject *vObj) : wxVCardObject(vObj) { }
   /// The type bits; the default without any.
   int GetFlags() const;
};

class wxVCardAddress : public wxVCardAddrOrLabel
{
public:
   explicit wxVCardAddress(VObject *vObj);

   wxString GetPostOffice() const { return GetPropValue("BOX"); }
   wxString GetExtAddress() const { return GetPropValue("EXT ADD"); }
   wxString GetStreet() const { return GetPropValue("STREET"); }
   wxString GetLocality() const { return GetPropValue("L"); }
   wxString GetRegion() const { return GetPropValue("R"); }
   wxString GetPostalCode() const { return GetPropValue("PC"); }
   wxString GetCountry() const { return GetPropValue("C"); }
};

class wxVCard;
typedef std::vector<wxVCard *> ArrayCards;

/// The enumeration handle of the First/Next pairs.
typedef VObjectIterator *wxVCardIter;

class wxVCard : public wxVCardObject
{
public:
   wxVCard();
   explicit wxVCard(VObject *vObj) : wxVCardObject(vObj) { }
   ~wxVCard() override;

   /// The cards of the file, owned by the caller; none with the error when
   /// the file holds none.
   static ArrayCards CreateFromFile(const wxString& filename);
   /// Writes the card alone to the file, replacing it at once.
   bool Write(const wxString& filename) const;
   /// The card as vCard 2.1 text.
   std::string ToString() const;

   wxString GetFullName() const { return GetPropValue("FN"); }
   void SetFullName(const wxString& name) { SetProperty("FN", name); }
   bool GetStructuredName(wxString *family = nullptr, wxString *given = nullptr,
                          wxString *additional = nullptr, wxString *prefix = nullptr,
                          wxString *suffix = nullptr) const;
   void SetStructuredName(const wxString& family, const wxString& given,
                          const wxString& additional = wxString(),
                          const wxString& prefix = wxString(),
                          const wxString& suffix = wxString());
   bool GetOrganization(wxString *name = nullptr, wxString *unit = nullptr) const;
   void SetOrganization(const wxString& name, const wxString& unit = wxString());
   wxString GetBirthDayString() const { return GetPropValue("BDAY"); }
   bool GetBirthDay(wxDateTime *date) const;
   void SetBirthDay(const wxDateTime& date);
   wxString GetURL() const { return GetPropValue("URL"); }
   void SetURL(const wxString& url) { SetProperty("URL", url); }
   wxString GetComment() const { return GetPropValue("NOTE"); }
   void SetComment(const wxString& text) { SetProperty("NOTE", text); }
   wxString GetRole() const { return GetPropValue("ROLE"); }
   void SetRole(const wxString& role) { SetProperty("ROLE", role); }
   void SetTitle(const wxString& title) { SetProperty("TITLE", title); }

   void AddEMail(const wxString& address, wxVCardEMail::Type type = wxVCardEMail::Internet);
   void ClearEMails() { ClearProperty("EMAIL"); }
   void AddPhoneNumber(const wxString& number, int flags = wxVCardPhoneNumber::Voice);
   void AddAddress(const wxString& postoffice, const wxString& extaddr,
                   const wxString& street, const wxString& city, const wxString& region,
                   const wxString& postalcode, const wxString& country,
                   int flags = wxVCardAddrOrLabel::Default);

   /// The names of the card's properties in the order of the card, upper-case.
   wxArrayString GetPropertyNames() const;

   wxVCardEMail *GetFirstEMail(wxVCardIter *iter) const;
   wxVCardEMail *GetNextEMail(wxVCardIter *iter) const;
   wxVCardPhoneNumber *GetFirstPhoneNumber(wxVCardIter *iter) const;
   wxVCardPhoneNumber *GetNextPhoneNumber(wxVCardIter *iter) const;
   wxVCardAddress *GetFirstAddress(wxVCardIter *iter) const;
   wxVCardAddress *GetNextAddress(wxVCardIter *iter) const;

private:
   VObject *GetFirstProp(wxVCardIter *iter, const char *name) const;
   VObject *GetNextProp(wxVCardIter *iter, const char *name) const;
   bool GetParts(const char *name, const char *const *parts,
                 wxString *const *values, size_t count) const;
   void SetParts(const char *name, const char *const *parts,
                 const wxString *const *values, size_t count);

   wxVCard(const wxVCard&) = delete;
   wxVCard& operator=(const wxVCard&) = delete;
};

/// Frees what the library shares when the toolkit shuts down.
class wxVCardModule : public wxModule
{
public:
   bool OnInit() override { return true; }
   void OnExit() override;

private:
   wxDECLARE_DYNAMIC_CLASS(wxVCardModule);
};

#endif // ADB_VCARD_H
