// A profile kept in memory, for tests that read options before the real profiles
// exist: entries live in a map of absolute paths shared by a profile and the
// children made from it. Reads look in the profile's own group, then in each group
// above it up to the first path component (the root of the kind, e.g. "/Profiles"),
// like the real lookup without identities and suspension.
#ifndef ZMTEST_MEMORYPROFILE_H
#define ZMTEST_MEMORYPROFILE_H

#include "Profile.h"

#include <map>
#include <memory>

namespace zmtest
{

class MemoryProfile : public Profile
{
public:
   /// A profile at the absolute path (components separated by "/"), with a store
   /// of its own. Create with new, release with DecRef().
   explicit MemoryProfile(const wxString& path = "/Profiles");

   /// A profile for the group below this one, sharing the store; it holds a
   /// reference to this profile as its parent. The caller owns the reference returned.
   MemoryProfile *CreateChild(const wxString& name);

   /// Number of entries in the whole store (all profiles sharing it).
   size_t GetEntryCount() const { return m_store->size(); }
   /// Number of reads done through this profile.
   size_t GetReadCount() const { return m_reads; }

   // reads
   long readEntry(const wxString& key, long def, ReadResult *found = nullptr) const override;
   wxString readEntry(const wxString& key, const wxString& def,
                      ReadResult *found = nullptr) const override;
   bool readEntry(LookupData& ld, int flags = Lookup_All) const override;
   long readOwnEntry(const wxString& key, long def) const override;

   // writes
   bool writeEntry(const wxString& key, long value) override;
   bool writeEntry(const wxString& key, const wxString& value) override;
   bool writeEntryIfChanged(const wxString& key, long value, long def) override;

   bool HasEntry(const wxString& key) const override;
   bool HasGroup(const wxString& key) const override;
   bool DeleteEntry(const wxString& key) override;
   bool DeleteGroup(const wxString& key) override;
   bool Rename(const wxString& oldName, const wxString& newName) override;

   const wxString& GetName() const override { return m_path; }
   Profile *GetParent() const override { return m_parent; }
   wxString GetRelativeName() const override;
   wxString GetRootPath() const override;
   bool IsAncestorOf(const Profile *other) const override;

   // enumeration is not supported
   bool GetFirstGroup(wxString&, EnumData&) const override { return false; }
   bool GetNextGroup(wxString&, EnumData&) const override { return false; }
   bool GetFirstEntry(wxString&, EnumData&) const override { return false; }
   bool GetNextEntry(wxString&, EnumData&) const override { return false; }
   wxConfigBase *GetConfig() const override { return nullptr; }

   // suspension and identities are not modelled
   void Suspend() override { m_suspended++; }
   void Commit() override { if ( m_suspended ) m_suspended--; }
   void Discard() override { if ( m_suspended ) m_suspended--; }
   bool IsSuspended() const override { return m_suspended > 0; }
   void SetIdentity(const wxString& idName) override { m_identity = idName; }
   void ClearIdentity() override { m_identity.clear(); }
   wxString GetIdentity() const override { return m_identity; }

protected:
   ~MemoryProfile() override;

private:
   struct Value
   {
      bool numeric;
      long number;
      wxString text;
   };
   typedef std::map<wxString, Value> Store;

   MemoryProfile(const wxString& path, const std::shared_ptr<Store>& store,
                 MemoryProfile *parent);

   // the absolute path of a key read or written through this profile
   wxString FullKey(const wxString& key) const;
   // the entry for the key on the lookup path, with where it was found
   const Value *Find(const wxString& key, ReadResult *found) const;

   wxString m_path;
   std::shared_ptr<Store> m_store;
   MemoryProfile *m_parent;
   wxString m_identity;
   int m_suspended = 0;
   mutable size_t m_reads = 0;
};

} // namespace zmtest

#endif // ZMTEST_MEMORYPROFILE_H
