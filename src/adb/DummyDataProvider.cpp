// A provider that stores nothing: every book shows one fixed entry. The
// manager never picks it by itself; it is there to be asked for by name.
#include "adb/AdbModel.h"
#include "adb/AdbFileFormat.h"

#include <wx/debug.h>

namespace
{
const wxString DummyName = "Dummy entry";

// The contents live in the object alone. Nothing here writes them anywhere, so edits vanish with
// the entry and the next GetEntry() starts from the fixed fields again.
class DummyEntry : public AdbEntry
{
public:
   explicit DummyEntry(AdbEntryGroup *group)
      : m_group(group),
        m_fields{ DummyName, "", "Dummy", "entry", "", "", "", "", "some\ndummy\ncomments",
                  "dummy@example.invalid" }
   {
   }

   AdbEntryGroup *GetGroup() const override { return m_group; }
   // An index past the stored fields gives an empty string, so callers may ask for a field that
   // the ten values set by the constructor don't reach.
   void GetFieldInternal(size_t n, wxString *value) const override
      { *value = n < m_fields.size() ? m_fields[n] : wxString(); }
   void GetField(size_t n, wxString *value) const override { GetFieldInternal(n, value); }
   size_t GetEMailCount() const override { return m_emails.size(); }
   void GetEMail(size_t n, wxString *address) const override
      { *address = n < m_emails.size() ? m_emails[n] : wxString(); }
   void SetField(size_t n, const wxString& value) override
   {
      wxCHECK_RET( n < AdbField_Max, "invalid field index" );
      // The list grows on demand: if index 12 is below AdbField_Max, setting it first takes the
      // list from 10 to 13 fields, leaving 10 and 11 empty.
      if ( m_fields.size() <= n )
         m_fields.resize(n + 1);
      // Only a real change sets the dirty mark; storing the value already there leaves it alone.
      if ( m_fields[n] != value )
      {
         m_fields[n] = value;
         m_dirty = true;
      }
   }
   void AddEMail(const wxString& address) override
      { m_emails.push_back(address); m_dirty = true; }
   void ClearExtraEMails() override { }
   bool IsDirty() const override { return m_dirty; }
   void ClearDirty() override { m_dirty = false; }
   int Matches(const wxString&, int, int) const override { return 0; }

private:
   AdbEntryGroup *m_group;
   std::vector<wxString> m_fields, m_emails;
   bool m_dirty = false;
};

// A flat group with one name in it and no subgroups. GetEntry() and CreateEntry() ignore the name
// they get and build a new DummyEntry on each call, so only Exists() tells whether a name is the
// listed one.
class DummyEntryGroup : public AdbEntryGroupCommon
{
public:
   AdbEntryGroup *GetGroup() const override { return nullptr; }
   wxString GetName() const override { return "Dummy group"; }
   size_t GetEntryNames(wxArrayString& names) const override
   {
      names.clear();
      names.push_back(DummyName);
      return 1;
   }
   // The cast is needed because the method is const while the entry hands its group back through a
   // non-const pointer.
   AdbEntry *GetEntry(const wxString&) const override
      { return new DummyEntry(const_cast<DummyEntryGroup *>(this)); }
   bool Exists(const wxString& name) const override { return name == DummyName; }
   size_t GetGroupNames(wxArrayString& names) const override
      { names.clear(); return 0; }
   AdbEntryGroup *GetGroup(const wxString&) const override { return nullptr; }
   AdbEntry *CreateEntry(const wxString&) override { return new DummyEntry(this); }
   AdbEntryGroup *CreateGroup(const wxString&) override { return nullptr; }
   // Deletion only raises a debug assertion; the single entry stays listed.
   void DeleteEntry(const wxString&) override { wxFAIL_MSG("Not implemented"); }
   void DeleteGroup(const wxString&) override { wxFAIL_MSG("Not implemented"); }
   void MatchEntries(const AdbMatcher&, std::vector<AdbMatch>&,
                     wxArrayString&) const override { }
};

class DummyBook : public AdbBookOfGroup
{
public:
   // The name also serves as the description until SetDescription() changes it; after that the two
   // are independent.
   explicit DummyBook(const wxString& name) : m_name(name), m_description(name)
      { m_root = new DummyEntryGroup; }

   wxString GetName() const override { return m_name; }
   wxString GetDescription() const override { return m_description; }
   bool IsSameAs(const wxString& name) const override { return name == m_name; }
   wxString GetFileName() const override { return m_name; }
   void SetName(const wxString& name) override { m_name = name; }
   void SetDescription(const wxString& text) override { m_description = text; }
   size_t GetNumberOfEntries() const override { return 1; }
   bool IsReadOnly() const override { return true; }
   // Reports success because there is nothing to write.
   bool Flush() override { return true; }

private:
   wxString m_name, m_description;
};

class DummyDataProvider : public AdbDataProvider
{
public:
   AdbBook *CreateBook(const wxString& name) override { return new DummyBook(name); }
   // Refuses each kind of test, whatever the name.
   bool TestBookAccess(const wxString&, AdbTests) override { return false; }
   wxString GetProviderName() const override { return "DummyDataProvider"; }
};
} // namespace

AdbDataProvider *AdbCreateDummyProvider()
{
   return new DummyDataProvider;
}
