// Small text files kept in the cache directory, and the one that remembers the
// last known counts of every folder so that folders which are not open can show
// them, also across restarts.
#ifndef MAIL_MFSTATUSCACHE_H
#define MAIL_MFSTATUSCACHE_H

#include "MailFolder.h"
#include "ZEvent.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

/// A cache file: a header line naming its kind and format version, then the
/// lines of the concrete class.
class CacheFile
{
public:
   virtual ~CacheFile() { }

   /// True when the file was read, is missing or was written by a newer version.
   virtual bool Load();
   /// True when the file was written and committed.
   virtual bool Save();
   /// 1: header matches and is not newer (its version word to *version); -1:
   /// newer; 0: not a header of this kind.
   virtual int CheckFormatVersion(const wxString& header, int *version) const;

   virtual wxString GetFileName() const = 0;
   /// A format with two "%d" conversions, used to write and to parse line 1.
   virtual wxString GetFileHeader() const = 0;
   virtual int GetFormatVersion() const = 0;
   /// Reads the lines after the header (line 2 is lines[0]).
   virtual bool DoLoad(const std::vector<wxString>& lines, int version) = 0;
   /// The text after the header line, each line ended by "\n", as UTF-8.
   virtual bool DoSave(std::string& out) = 0;

   /// The cache directory: the user's local directory and "cache".
   static wxString GetCacheDirName();

   static int BuildVersion(int major, int minor) { return ((major & 0xFFFFFF) << 8) | minor; }
   static void SplitVersion(int version, int *major, int *minor)
   {
      *major = (version >> 8) & 0xFF;
      *minor = version & 0xFF;
   }
};

/// The folder status cache, file "status" in the cache directory.
class MfStatusCache : public CacheFile, public ZEventReceiver
{
public:
   /// The single instance, loaded on first use.
   static MfStatusCache *Get();
   /// Destroys the instance (saving it) if there is one.
   static void CleanUp();
   /// Saves the instance if it exists, changed, and no save failed before.
   static void Flush();

   /// A cache over another file and a folder-exists test (tests); the test
   /// defaults to the configured folder tree.
   explicit MfStatusCache(const wxString& fileName,
                          std::function<bool(const wxString&)> folderExists = nullptr);
   ~MfStatusCache() override;

   /// True (and the record copied) for a valid status of exactly this name.
   bool GetStatus(const wxString& name, MailFolderStatus *status = nullptr) const;
   void UpdateStatus(const wxString& name, const MailFolderStatus& status);
   void InvalidateStatus(const wxString& name);

   bool IsDirty() const { return m_dirty; }
   bool HasFailed() const { return m_failed; }
   size_t GetCount() const { return m_names.size(); }
   const wxString& GetName(size_t n) const { return m_names[n]; }

   // CacheFile
   bool Save() override;
   wxString GetFileName() const override { return m_fileName; }
   wxString GetFileHeader() const override;
   int GetFormatVersion() const override;
   bool DoLoad(const std::vector<wxString>& lines, int version) override;
   bool DoSave(std::string& out) override;

   // ZEventReceiver: follows folder renames
   bool OnZEvent(ZEventData& event) override;

private:
   // index into the arrays, or -1
   long Find(const wxString& name) const;

   wxString m_fileName;
   std::function<bool(const wxString&)> m_folderExists;
   std::vector<wxString> m_names;
   std::vector<MailFolderStatus> m_statuses;
   // the first index of each name
   std::unordered_map<std::wstring, size_t> m_index;
   ZEventManager::Handle m_handle = nullptr;
   bool m_dirty = false;
   bool m_failed = false;

   MfStatusCache(const MfStatusCache&) = delete;
   MfStatusCache& operator=(const MfStatusCache&) = delete;
};

#endif // MAIL_MFSTATUSCACHE_H
