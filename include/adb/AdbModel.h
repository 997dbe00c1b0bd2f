// The address book model: books of groups of entries, whatever stores them.
// Every object is reference counted; an operation that returns an element
// hands the caller one reference.
#ifndef ADB_ADBMODEL_H
#define ADB_ADBMODEL_H

#include "ZObject.h"
#include "AdbExpand.h"   // the lookup bits

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

enum AdbField
{
   AdbField_NickName, AdbField_FullName, AdbField_FirstName, AdbField_FamilyName,
   AdbField_Prefix, AdbField_Title, AdbField_Organization, AdbField_Birthday,
   AdbField_Comments, AdbField_EMail, AdbField_HomePage, AdbField_ICQ,
   AdbField_PrefersHtml, AdbField_OtherEMails,
   AdbField_H_StreetNo, AdbField_H_Street, AdbField_H_Locality, AdbField_H_City,
   AdbField_H_Postcode, AdbField_H_Country, AdbField_H_POBox, AdbField_H_Phone,
   AdbField_H_Fax,
   AdbField_O_StreetNo, AdbField_O_Street, AdbField_O_Locality, AdbField_O_City,
   AdbField_O_Postcode, AdbField_O_Country, AdbField_O_POBox, AdbField_O_Phone,
   AdbField_O_Fax,
   AdbField_Reserved, AdbField_ExpandHidden,
   AdbField_Max
};

enum AdbFieldType
{
   AdbFieldType_Text, AdbFieldType_Memo, AdbFieldType_List, AdbFieldType_Bool,
   AdbFieldType_Number, AdbFieldType_Date, AdbFieldType_URL, AdbFieldType_Phone
};

/// The label (with its "&" mnemonic) and kind of the fields 0 to 31.
struct AdbFieldInfo
{
   const char *label;
   AdbFieldType type;
};
extern const AdbFieldInfo AdbFieldInfoTable[AdbField_Reserved];

/// The questions a provider answers about a book name.
enum AdbTests
{
   AdbTest_Create, AdbTest_Open, AdbTest_Reserved, AdbTest_Autodetect,
   AdbTest_ClaimsName
};

enum AdbNameFormat
{
   AdbNameFormat_None, AdbNameFormat_File, AdbNameFormat_String
};

class AdbEntryGroup;

/// One look-up's text compared with the fields of entries.
class AdbMatcher
{
public:
   AdbMatcher(const wxString& text, int where, int how);

   bool IsCaseSensitive() const { return m_caseSensitive; }
   /// The where bit of the first field that matches, or 0; the fields must be
   /// lowered unless the look-up is case-sensitive, the addresses always.
   int Match(const wxString& nick, const wxString& full, const wxString& org,
             const wxString& home, const wxString *email,
             const std::vector<wxString>& emails) const;

private:
   bool Field(const wxString& value) const;

   wxString m_pattern, m_plain;
   int m_where, m_how;
   bool m_caseSensitive, m_literal;
};

/// An entry of a group that matched a look-up, with the where bit.
struct AdbMatch
{
   wxString name;
   int where;
};

class AdbElement : public ZObjectRC
{
public:
   /// The holding group, no new reference; none for a book.
   virtual AdbEntryGroup *GetGroup() const = 0;
   virtual wxString GetDescription() const = 0;
   virtual int GetIconId() const { return -1; }
};

class AdbEntry : public AdbElement
{
public:
   virtual void GetFieldInternal(size_t n, wxString *value) const = 0;
   virtual void GetField(size_t n, wxString *value) const = 0;
   virtual size_t GetEMailCount() const = 0;
   virtual void GetEMail(size_t n, wxString *address) const = 0;
   virtual void SetField(size_t n, const wxString& value) = 0;
   virtual void AddEMail(const wxString& address) = 0;
   virtual void ClearExtraEMails() = 0;
   virtual bool IsDirty() const = 0;
   virtual void ClearDirty() = 0;
   /// 0, or the where bit of the first field that matched.
   virtual int Matches(const wxString& text, int where, int how) const = 0;

   wxString GetFieldValue(size_t n) const { wxString s; GetField(n, &s); return s; }

   /// The address form: the full name (or nickname) and the e-mail.
   wxString GetDescription() const override;
};

/// Derives the first and family names from the full name when they are empty.
class AdbEntryCommon : public AdbEntry
{
public:
   void GetField(size_t n, wxString *value) const override;
};

class AdbEntryStoredInMemory : public AdbEntryCommon
{
public:
   void GetFieldInternal(size_t n, wxString *value) const override;
   size_t GetEMailCount() const override { return m_emails.size(); }
   void GetEMail(size_t n, wxString *address) const override;
   void SetField(size_t n, const wxString& value) override;
   void AddEMail(const wxString& address) override;
   void ClearExtraEMails() override;
   bool IsDirty() const override { return (m_flags & Dirty) != 0; }
   void ClearDirty() override { m_flags &= ~Dirty; }
   int Matches(const wxString& text, int where, int how) const override;

   /// Whether the additional addresses changed since the entry was made.
   bool EMailsChanged() const { return (m_flags & EMailsDirty) != 0; }
   size_t GetFieldCount() const { return m_fields.size(); }

protected:
   enum { Dirty = 1, EMailsDirty = 2 };

   std::vector<wxString> m_fields{ wxString() };
   std::vector<wxString> m_emails;
   unsigned char m_flags = 0;
};

class AdbEntryGroup : public AdbElement
{
public:
   virtual wxString GetName() const = 0;
   virtual size_t GetEntryNames(wxArrayString& names) const = 0;
   virtual AdbEntry *GetEntry(const wxString& name) const = 0;
   virtual bool Exists(const wxString& name) const = 0;
   virtual size_t GetGroupNames(wxArrayString& names) const = 0;
   virtual AdbEntryGroup *GetGroup(const wxString& name) const = 0;
   virtual AdbEntry *CreateEntry(const wxString& name) = 0;
   virtual AdbEntryGroup *CreateGroup(const wxString& name) = 0;
   virtual void DeleteEntry(const wxString& name) = 0;
   virtual void DeleteGroup(const wxString& name) = 0;
   virtual size_t GetEntryCount(bool recursive = false) const
      { (void)recursive; return 0; }
   virtual int Matches(const wxString& text, int where, int how) const = 0;

   /// The entries directly in the group that match and the names of those
   /// hidden from look-up (field 33 "-1", never matched); providers that keep
   /// their entries in memory answer without making entry objects.
   virtual void MatchEntries(const AdbMatcher& matcher, std::vector<AdbMatch>& matches,
                             wxArrayString& hidden) const;

   using AdbElement::GetGroup;
   wxString GetDescription() const override { return GetName(); }
};

class AdbEntryGroupCommon : public AdbEntryGroup
{
public:
   int Matches(const wxString& text, int where, int how) const override;
};

class AdbBook : public AdbEntryGroupCommon
{
public:
   virtual bool IsSameAs(const wxString& name) const = 0;
   virtual wxString GetFileName() const = 0;
   virtual void SetName(const wxString& name) = 0;
   virtual void SetDescription(const wxString& description) = 0;
   virtual size_t GetNumberOfEntries() const = 0;
   virtual bool IsLocal() const { return true; }
   virtual bool IsReadOnly() const = 0;
   virtual bool Flush() = 0;
   /// Forgets the changes not written yet, so that closing the book does not
   /// write them (a failed import into a book made for it).
   virtual void DiscardChanges() { }
};

/// A book whose group operations are those of its top group, which the
/// provider's book makes and holds one reference to in m_root.
class AdbBookOfGroup : public AdbBook
{
public:
   AdbEntryGroup *GetGroup() const override { return nullptr; }
   size_t GetEntryNames(wxArrayString& names) const override
      { return m_root->GetEntryNames(names); }
   AdbEntry *GetEntry(const wxString& name) const override
      { return m_root->GetEntry(name); }
   bool Exists(const wxString& name) const override { return m_root->Exists(name); }
   size_t GetGroupNames(wxArrayString& names) const override
      { return m_root->GetGroupNames(names); }
   AdbEntryGroup *GetGroup(const wxString& name) const override
      { return m_root->GetGroup(name); }
   AdbEntry *CreateEntry(const wxString& name) override
      { return m_root->CreateEntry(name); }
   AdbEntryGroup *CreateGroup(const wxString& name) override
      { return m_root->CreateGroup(name); }
   void DeleteEntry(const wxString& name) override { m_root->DeleteEntry(name); }
   void DeleteGroup(const wxString& name) override { m_root->DeleteGroup(name); }
   void MatchEntries(const AdbMatcher& matcher, std::vector<AdbMatch>& matches,
                     wxArrayString& hidden) const override
      { m_root->MatchEntries(matcher, matches, hidden); }

protected:
   ~AdbBookOfGroup() override { SafeDecRef(m_root); }

   AdbEntryGroup *m_root = nullptr;
};

class AdbDataProvider : public ZObjectRC
{
public:
   virtual AdbBook *CreateBook(const wxString& name) = 0;
   virtual bool EnumBooks(wxArrayString& names) { (void)names; return false; }
   virtual bool DeleteBook(AdbBook *book) { (void)book; return false; }
   virtual bool TestBookAccess(const wxString& name, AdbTests test) = 0;
   virtual wxString GetProviderName() const = 0;
   virtual bool IsLocal() const { return true; }
   virtual bool HasAccessCheck() const { return true; }

   /// The registered providers, in the order the manager asks them.
   struct Info
   {
      const char *name;
      AdbDataProvider *(*creator)();
      bool offered;
      const char *description;
      AdbNameFormat nameFormat;
   };
   static const std::vector<Info>& GetProviders();

   /// A new provider of that registration name (exact), or none.
   static AdbDataProvider *GetProviderByName(const wxString& name);
   static AdbDataProvider *GetNativeProvider()
      { return GetProviderByName("FCDataProvider"); }
};

/// Whether a nickname or group name can be one component of a book's key: not
/// empty, not "." or "..", no NUL. Logs the error and answers false otherwise.
bool AdbCheckName(const wxString& name);

/// A new entry that never takes the place of an existing entry or group: the
/// name, else "name (2)", "name (3)"...; none after the error.
AdbEntry *AdbCreateFreeEntry(AdbEntryGroup *group, const wxString& name);
/// The same for a new group.
AdbEntryGroup *AdbCreateFreeGroup(AdbEntryGroup *group, const wxString& name);

/// The wildcard match of the model: "*" any run, "?" one character.
bool AdbMatchPattern(const wxString& value, const wxString& pattern);

#endif // ADB_ADBMODEL_H
