/*
 * Keeps the folder tree in the profile tree, where a configured folder is a group named by its
 * full path, and also offers folders that live only in memory. Lookups go through a cache of live
 * objects, so that one name is served by one shared, reference-counted object. Creating, renaming
 * and deleting change the profile groups first and then bring the cache, the remembered child
 * counts and the listeners into line. An object whose group has gone is marked dead: it can still
 * be held and released, but it drops writes to its profile. Traversals enumerate the groups
 * directly and hand out names, not objects.
 */
#include "ZFolder.h"

#include "ZFolderTree.h"

#include "MailFolder.h"
#include "mail/MfStatusCache.h"
#include "Options.h"
#include "Password.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZEvent.h"
#include "strutil.h"

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <map>

// ----------------------------------------------------------------------------
// types and flags
// ----------------------------------------------------------------------------

bool FolderTypeHasServer(ZFolderType type)
{
   return type == ZF_POP || type == ZF_IMAP || type == ZF_NNTP;
}

// A ZF_GROUP folder has a user name although it has no server of its own, so the two predicates
// differ for that type.
bool FolderTypeHasUserName(ZFolderType type)
{
   return FolderTypeHasServer(type) || type == ZF_GROUP;
}

// ZF_FLAG_LOCAL overrides the type: a ZF_IMAP folder with it set needs no network, and a ZF_FILE
// folder needs none whatever its flags.
bool FolderNeedsNetwork(ZFolderType type, int flags)
{
   return FolderTypeHasServer(type) && !(flags & ZF_FLAG_LOCAL);
}

// MakeNew() leaves the try-to-create mark only on folders of these types.
bool CanCreateFolderOfType(ZFolderType type)
{
   return type == ZF_FILE || type == ZF_IMAP || type == ZF_MH;
}

wxString GetFolderTreeRootPath()
{
   return "/Profiles";
}

namespace
{

// "a/b/c" gives "c". A top-level name without a slash comes back whole.
wxString LastComponent(const wxString& name)
{
   return name.AfterLast('/');
}

// "a/b/c" gives "a/b". A top-level name gives the empty string, which is the full name of the
// root, so the result can go straight to ZFolder::Get() or CreateProfile().
wxString ParentName(const wxString& name)
{
   const size_t pos = name.rfind('/');
   return pos == wxString::npos ? wxString() : name.substr(0, pos);
}

// A name fit for a log line: a NUL would end the text.
wxString Printable(const wxString& name)
{
   wxString s;
   for ( wxString::const_iterator p = name.begin(); p != name.end(); ++p )
   {
      if ( *p == 0 )
         s += "\\0";
      else
         s += *p;
   }
   return s;
}

// The stored "Type": only the types we know, and no negative value (which would
// set every flag bit).
bool IsKnownType(long type)
{
   switch ( type )
   {
      case ZF_INBOX: case ZF_FILE: case ZF_POP: case ZF_IMAP: case ZF_NNTP:
      case ZF_NEWS: case ZF_MH: case 7: case 8: case ZF_VIRTUAL: case ZF_GROUP:
      case ZF_ROOT: case ZF_ILLEGAL:
         return true;
   }
   return false;
}

wxString ClassOfType(ZFolderType type)
{
   return type == ZF_VIRTUAL ? "virtual" : "cclient";
}

class ZFolderFromProfile;

// The objects of the configured folders alive now, by full name. It holds no
// reference: an object leaves when it is destroyed.
class ZFolderCache
{
public:
   // The pointer comes without a reference of its own. A caller that hands it on or keeps it must
   // call IncRef() first, as ZFolder::Get() does.
   static ZFolderFromProfile *Get(const wxString& name)
   {
      auto i = ms_map.find(name);
      return i == ms_map.end() ? nullptr : i->second;
   }

   // An entry already under this name would be replaced silently, so ZFolder::Get() adds an object
   // only after finding none.
   static void Add(ZFolderFromProfile *folder, const wxString& name)
   {
      ms_map[name] = folder;
   }

   // Searches by pointer, since the map is keyed by name, and so takes time linear in the number
   // of live folders. An object that RenameFolder() or Forget() threw out must not come here; the
   // destructor checks m_dead for that reason.
   static void Remove(ZFolderFromProfile *folder)
   {
      for ( auto i = ms_map.begin(); i != ms_map.end(); ++i )
      {
         if ( i->second == folder )
         {
            ms_map.erase(i);
            return;
         }
      }
      wxFAIL_MSG( "can't remove folder from cache because it's not in it" );
   }

   /// Re-keys the folder and every folder below it.
   static void RenameFolder(const wxString& oldName, const wxString& newName);

   /// The objects of the folder and of the folders below it no longer stand for
   /// configured folders: they leave the cache and refuse to write.
   static void Forget(const wxString& name);

private:
   // The added slash keeps siblings apart: "a/bc" is not below "a/b", while "a/b/c" is and leaves
   // "c" in rest. For the folder itself rest is empty.
   static bool IsAtOrBelow(const wxString& name, const wxString& top, wxString *rest)
   {
      if ( name == top )
      {
         rest->clear();
         return true;
      }
      return name.StartsWith(top + "/", rest);
   }

   static std::map<wxString, ZFolderFromProfile *> ms_map;
};

std::map<wxString, ZFolderFromProfile *> ZFolderCache::ms_map;

// ----------------------------------------------------------------------------
// a folder stored in the profile tree: its group is "/Profiles/<full name>"
// ----------------------------------------------------------------------------

class ZFolderFromProfile : public ZFolder
{
public:
   // Doesn't enter the object in the cache. ZFolder::Get() does that afterwards, and the
   // destructor relies on it.
   explicit ZFolderFromProfile(const wxString& fullName)
      : m_fullName(fullName)
   {
      MakeProfile();
   }

   /// Makes the group of a new folder, of this type.
   static bool Create(const wxString& fullName, ZFolderType type);
   /// False, after an error, for a name no folder may have.
   static bool CheckNewName(const wxString& fullName);
   /// The new folder of a name known to be valid and free.
   static ZFolder *MakeNew(const wxString& fullName, ZFolderType type, bool tryCreate);

   // The old profile belongs to the group's former path, so it is released and another made for
   // the new one. The group must have its new name by now. The child count stays valid, as a
   // rename adds or removes no children.
   void SetFullName(const wxString& name)
   {
      m_fullName = name;
      SafeDecRef(m_profile);
      MakeProfile();
   }

   /// Once its group is gone: nothing written through it may bring it back.
   void MarkDead() { m_dead = true; }

   void ResetSubfolderCount() { m_nSubfolders = -1; }
   void SetSubfolderCount(long count) { m_nSubfolders = count; }
   // An unknown count stays unknown, because the next GetSubfolderCount() will count the changed
   // tree anyway. A known 3 adjusted by -1 becomes 2.
   void AdjustSubfolderCount(int by)
   {
      if ( m_nSubfolders != -1 )
         m_nSubfolders += by;
   }

   wxString GetPath() const override { return ReadText(ZOPT_Path); }
   void SetPath(const wxString& path) override { Write(ZOPT_Path, path); }

   // Each server type has its own host entry, so the type decides which one is read. Types without
   // a server give an empty string.
   wxString GetServer() const override
   {
      switch ( GetType() )
      {
         case ZF_POP: return ReadText(ZOPT_Pop3Host);
         case ZF_IMAP: return ReadText(ZOPT_Imap4Host);
         case ZF_NNTP: return ReadText(ZOPT_NewsHost);
         default: return wxString();
      }
   }
   void SetServer(const wxString& /* server */) override { }

   // The folder's own login wins. The general user name stands in only for types that have a user
   // name, so a file folder without a login stays without one.
   wxString GetLogin() const override
   {
      wxString login = ReadText(ZOPT_Login);
      if ( login.empty() && FolderTypeHasUserName(GetType()) )
         login = ReadText(ZOPT_UserName);
      return login;
   }

   wxString GetPassword() const override
   {
      // only to the server and login it was stored for; a folder without a
      // server sends it nowhere
      const wxString peer = FolderPasswordPeer(this);
      if ( peer.empty() )
         return strutil_decrypt(ReadText(ZOPT_Password));
      return strutil_decrypt(ReadBoundPassword(m_profile, GetOptionName(ZOPT_Password), peer));
   }

   void SetAuthInfo(const wxString& login, const wxString& password) override
   {
      wxString stored;
      // Encryption is tried before anything is written, so a failure leaves the old login and
      // password together as a pair. An empty password skips it and is stored as empty text.
      if ( !password.empty() && !strutil_encrypt(password, &stored) )
      {
         // keep what was stored before rather than lose it
         wxLogError(_("The password for the folder '%s' could not be stored."),
                    Printable(m_fullName));
         return;
      }
      // The login has to be written before the peer is worked out below: the password is tied to
      // the server and login, and FolderPasswordPeer() gets them from this folder.
      Write(ZOPT_Login, login);
      Write(ZOPT_Password, stored);
      // Clearing the password binds it to an empty peer, so no earlier binding is left standing
      // for it.
      if ( m_profile && !m_dead )
         BindPassword(m_profile, GetOptionName(ZOPT_Password),
                      stored.empty() ? wxString() : FolderPasswordPeer(this));
   }

   wxString GetName() const override { return LastComponent(m_fullName); }
   wxString GetFullName() const override { return m_fullName; }

   // One stored number holds both type and flags. A negative one is rejected before it is split,
   // and a type that IsKnownType() doesn't list becomes ZF_ILLEGAL as well, so callers see only
   // known types.
   ZFolderType GetType() const override
   {
      const long stored = ReadType();
      return stored < 0 ? ZF_ILLEGAL : CheckedType(GetFolderType(stored));
   }
   wxString GetClass() const override { return ClassOfType(GetType()); }

   void SetFileFormat(int format) override { Write(ZOPT_MailboxFileFormat, format); }
   int GetFileFormat() const override { return int(ReadLong(ZOPT_MailboxFileFormat)); }

   int GetIcon() const override { return int(ReadOwn(ZOPT_Icon)); }
   void SetIcon(int icon) override { Write(ZOPT_Icon, icon); }
   wxString GetComment() const override { return ReadText(ZOPT_Comment); }
   void SetComment(const wxString& comment) override { Write(ZOPT_Comment, comment); }
   int GetTreeIndex() const override { return int(ReadOwn(ZOPT_Index)); }
   void SetTreeIndex(int index) override { Write(ZOPT_Index, index); }

   // The caller receives a reference of its own and must release it with DecRef(). The result can
   // be null when neither a folder profile nor the application's could be had.
   Profile *GetProfile() const override
   {
      SafeIncRef(m_profile);
      return m_profile;
   }

   // A negative number has its high bits set and would read as nearly every flag at once, so it
   // counts as no flags.
   int GetFlags() const override
   {
      const long stored = ReadType();
      return stored < 0 ? 0 : GetFolderFlags(stored);
   }

   // Keeps the type and replaces only the flags. The low byte belongs to the type, so it is masked
   // out of the argument before comparing: 0x1ff is treated as 0x100. Nothing is written when the
   // flags are already as asked.
   void SetFlags(int flags) override
   {
      const long stored = ReadType();
      const long type = stored < 0 ? long(ZF_ILLEGAL) : long(GetFolderType(stored));
      if ( stored >= 0 && GetFolderFlags(stored) == (flags & ~0xff) )
         return;
      Write(ZOPT_FolderType, CombineFolderTypeAndFlags(ZFolderType(type), flags));
   }

   // acceptUnsigned may be null. It is reported as 0 whenever SSL is off, even if the stored entry
   // says otherwise.
   int GetSSL(int *acceptUnsigned) const override
   {
      const int ssl = int(ReadLong(ZOPT_UseSSL));
      if ( acceptUnsigned )
         *acceptUnsigned = ssl != 0 && ReadLong(ZOPT_SSLUnsigned) != 0 ? 1 : 0;
      return ssl;
   }

   // Turning SSL off leaves the stored choice about unsigned certificates alone; GetSSL() hides it
   // until SSL is on again. Any argument other than 1 is stored as 0.
   void SetSSL(int ssl, int acceptUnsigned) override
   {
      Write(ZOPT_UseSSL, ssl);
      if ( ssl != 0 )
         Write(ZOPT_SSLUnsigned, acceptUnsigned == 1 ? 1 : 0);
   }

   bool ShouldTryToCreate() const override { return ReadOwn(ZOPT_TryCreate) != 0; }
   // Removes the entry that MakeNew() wrote instead of storing 0. A missing entry is fine, so this
   // may be called repeatedly.
   void DontTryToCreate() override
   {
      if ( !m_dead && m_profile && m_profile->HasEntry(GetOptionName(ZOPT_TryCreate)) )
         m_profile->DeleteEntry(GetOptionName(ZOPT_TryCreate));
   }

   // The filter names are stored as one text joined by colons, in the order in which they are
   // listed.
   wxArrayString GetFilters() const override
   {
      return strutil_splitArray(ReadText(ZOPT_Filters), ':');
   }
   // The other filter methods read the list, change it and store it through here, so each change
   // also invalidates the filter held for this folder.
   void SetFilters(const wxArrayString& filters) override
   {
      InvalidateFilterForFolder(this);
      Write(ZOPT_Filters, strutil_joinArray(filters, ':'));
   }
   void PrependFilter(const wxString& filter) override
   {
      wxArrayString filters = GetFilters();
      filters.Insert(filter, 0);
      SetFilters(filters);
   }
   // Doesn't look for duplicates: adding the same name twice stores it twice, and RemoveFilter()
   // then takes away only the first.
   void AddFilter(const wxString& filter) override
   {
      wxArrayString filters = GetFilters();
      filters.Add(filter);
      SetFilters(filters);
   }
   void RemoveFilter(const wxString& filter) override
   {
      wxArrayString filters = GetFilters();
      const int n = filters.Index(filter);
      // An unknown name ends here, without a write and without invalidating the folder's filter.
      if ( n == wxNOT_FOUND )
         return;
      filters.RemoveAt(size_t(n));
      SetFilters(filters);
   }

   size_t GetSubfolderCount() const override;
   // The root has an empty name, so its children get no leading slash, which IsValidFullName()
   // would refuse. The name may span levels: "b/c" asked of "a" finds "a/b/c". The caller owns the
   // reference returned.
   ZFolder *GetSubfolder(const wxString& name) const override
   {
      return ZFolder::Get(m_fullName.empty() ? name : m_fullName + "/" + name);
   }
   ZFolder *GetSubfolder(size_t n) const override;
   ZFolder *GetParent() const override { return ZFolder::Get(ParentName(m_fullName)); }

   ZFolder *CreateSubfolder(const wxString& name, ZFolderType type,
                            bool tryCreate) override;
   void Delete() override;
   bool Rename(const wxString& newName) override;
   bool Move(ZFolder *newParent) override;

protected:
   ~ZFolderFromProfile() override
   {
      // a forgotten object left the cache already
      if ( !m_dead )
         ZFolderCache::Remove(this);
      SafeDecRef(m_profile);
   }

   /// False (after an error) when the folder's group is gone.
   bool CheckAlive() const
   {
      if ( !m_dead )
         return true;
      wxLogError(_("The folder '%s' doesn't exist any more."), Printable(m_fullName));
      return false;
   }

   // The number read here carries type and flags together; GetType() and GetFlags() each take out
   // their part. Unlike icon and tree index, it is looked up with Lookup_Parent.
   long ReadType() const { return ReadStructural(ZOPT_FolderType, Profile::Lookup_Parent); }

private:
   static ZFolderType CheckedType(ZFolderType type)
   {
      return IsKnownType(type) ? type : ZF_ILLEGAL;
   }

   // Falls back to the application's profile if the folder's own can't be made. That one is
   // borrowed, so it gets an extra reference to balance the SafeDecRef() in the destructor and in
   // SetFullName().
   void MakeProfile()
   {
      m_profile = Profile::CreateProfile(m_fullName);
      if ( !m_profile && zApp && zApp->GetProfile() )
      {
         m_profile = zApp->GetProfile();
         m_profile->IncRef();
      }
   }

   wxString ReadText(const ZOption& opt) const
   {
      return m_profile ? GetOptionValue(m_profile, opt).GetText() : wxString();
   }
   long ReadLong(const ZOption& opt) const
   {
      return m_profile ? GetNumericOptionValue(m_profile, opt)
                       : GetNumericOptionDefault(opt);
   }
   long ReadOwn(const ZOption& opt) const { return ReadStructural(opt, 0); }
   // What the folder is in the tree (type, icon, place): no identity holds it,
   // and choosing the profile's identity would cost lookups up the hierarchy
   // for every folder a tree shows.
   long ReadStructural(const ZOption& opt, int flags) const
   {
      // The default is set up front, so it is also the answer when there is no profile to ask.
      LookupData ld(GetOptionName(opt), GetNumericOptionDefault(opt));
      if ( m_profile )
         m_profile->readEntry(ld, flags | Profile::Lookup_Suspended);
      return ld.GetLong();
   }
   // A write through a dead object is dropped without a message, since it would make the deleted
   // group again. The setters return nothing, so their callers can't tell; CheckAlive() serves the
   // operations that must report it.
   void Write(const ZOption& opt, const wxString& value)
   {
      if ( m_profile && !m_dead )
         m_profile->writeEntry(GetOptionName(opt), value);
   }
   void Write(const ZOption& opt, long value)
   {
      if ( m_profile && !m_dead )
         m_profile->writeEntry(GetOptionName(opt), value);
   }

protected:
   wxString m_fullName;
   // A reference owned by this object; it may be null, so each use checks it first.
   Profile *m_profile = nullptr;
   // The number of direct subfolders, or -1 while it isn't known. It is mutable because the const
   // GetSubfolderCount() fills it in on demand.
   mutable long m_nSubfolders = -1;
   // Once true it stays true. It also tells the destructor that the cache no longer holds this
   // object.
   bool m_dead = false;
};

// The top of the tree, with an empty full name. It has no type, flags or comment of its own, so
// those are fixed and their setters do nothing. Finding and creating subfolders is inherited and
// works with the empty prefix. The inherited Move() turns the root away because GetType() says
// ZF_ROOT.
class ZRootFolderFromProfile : public ZFolderFromProfile
{
public:
   ZRootFolderFromProfile() : ZFolderFromProfile(wxString()) { }

   ZFolderType GetType() const override { return ZF_ROOT; }
   wxString GetComment() const override { return wxString(); }
   int GetFlags() const override { return 0; }
   bool NeedsNetwork() const override { return false; }
   bool ShouldTryToCreate() const override { return false; }
   ZFolder *GetParent() const override { return nullptr; }
   bool Rename(const wxString& /* newName */) override
   {
      wxFAIL_MSG( "can't rename the root pseudo-folder" );
      return false;
   }
   void SetComment(const wxString& /* comment */) override { }
   void SetFlags(int /* flags */) override { }
   void SetSSL(int /* ssl */, int /* acceptUnsigned */) override { }
   void DontTryToCreate() override { }
   void Delete() override { wxFAIL_MSG( "can't delete the root pseudo-folder" ); }
};

// ----------------------------------------------------------------------------
// a folder that exists only in memory
// ----------------------------------------------------------------------------

class ZTempFolder : public ZFolder
{
public:
   // Without a profile the application's is used. Either way the object takes its own reference,
   // so the caller keeps the one it had. The file format starts with the profile's value and then
   // changes only in memory.
   ZTempFolder(const wxString& name, ZFolderType type, Profile *profile)
      : m_name(name), m_type(type), m_profile(profile)
   {
      if ( !m_profile && zApp )
         m_profile = zApp->GetProfile();
      SafeIncRef(m_profile);
      if ( m_profile )
         m_format = int(GetNumericOptionValue(m_profile, ZOPT_MailboxFileFormat));
   }

   wxString GetPath() const override { return m_path; }
   void SetPath(const wxString& path) override { m_path = path; }
   wxString GetServer() const override { return m_server; }
   void SetServer(const wxString& server) override { m_server = server; }
   wxString GetLogin() const override { return m_login; }
   wxString GetPassword() const override { return m_password; }
   void SetAuthInfo(const wxString& login, const wxString& password) override
      { m_login = login; m_password = password; }
   wxString GetName() const override { return LastComponent(m_name); }
   wxString GetFullName() const override { return m_name; }
   ZFolderType GetType() const override { return m_type; }
   wxString GetClass() const override { return ClassOfType(m_type); }
   void SetFileFormat(int format) override { m_format = format; }
   int GetFileFormat() const override { return m_format; }
   int GetIcon() const override { return -1; }
   void SetIcon(int /* icon */) override { }
   wxString GetComment() const override { return wxString(); }
   void SetComment(const wxString& /* comment */) override { }
   Profile *GetProfile() const override
   {
      SafeIncRef(m_profile);
      return m_profile;
   }
   int GetFlags() const override { return m_flags; }
   // The low byte is reserved for the type, so it is cleared here just as the stored folders
   // ignore it.
   void SetFlags(int flags) override { m_flags = flags & ~0xff; }
   int GetSSL(int *acceptUnsigned) const override
   {
      if ( acceptUnsigned )
         *acceptUnsigned = m_ssl != 0 ? m_acceptUnsigned : 0;
      return m_ssl;
   }
   void SetSSL(int ssl, int acceptUnsigned) override
   {
      m_ssl = ssl;
      m_acceptUnsigned = acceptUnsigned == 1 ? 1 : 0;
   }
   bool ShouldTryToCreate() const override { return m_tryCreate; }
   void DontTryToCreate() override { m_tryCreate = false; }
   wxArrayString GetFilters() const override { return wxArrayString(); }
   void SetFilters(const wxArrayString& /* filters */) override { }
   void PrependFilter(const wxString& /* filter */) override { }
   void AddFilter(const wxString& /* filter */) override { }
   void RemoveFilter(const wxString& /* filter */) override { }
   size_t GetSubfolderCount() const override { return 0; }
   ZFolder *GetSubfolder(const wxString& /* name */) const override { return nullptr; }
   ZFolder *GetSubfolder(size_t /* n */) const override { return nullptr; }
   ZFolder *GetParent() const override { return nullptr; }
   ZFolder *CreateSubfolder(const wxString&, ZFolderType, bool) override { return nullptr; }
   void Delete() override { }
   bool Rename(const wxString& /* newName */) override { return false; }
   bool Move(ZFolder * /* newParent */) override { return false; }

protected:
   // With ZF_FLAG_REMOVE_FILE set, the file lives as long as the object and goes when it is
   // destroyed. A file that has already gone is no error; one that can't be removed gives a
   // warning only.
   ~ZTempFolder() override
   {
      if ( (m_flags & ZF_FLAG_REMOVE_FILE) && !m_path.empty() )
      {
         if ( wxFileExists(m_path) && !wxRemoveFile(m_path) )
            wxLogWarning(_("The temporary file '%s' could not be removed."), m_path);
      }
      SafeDecRef(m_profile);
   }

private:
   wxString m_name, m_path, m_server, m_login, m_password;
   ZFolderType m_type;
   int m_flags = 0;
   int m_format = 0;
   int m_ssl = 0;
   int m_acceptUnsigned = 0;
   // Starts as true, while a configured folder has to be marked for this by MakeNew().
   bool m_tryCreate = true;
   Profile *m_profile;
};

// ----------------------------------------------------------------------------
// traversals serving the subfolder count and lookup by index
// ----------------------------------------------------------------------------

class CountTraversal : public ZFolderTraversal
{
public:
   explicit CountTraversal(const ZFolder& folder) : ZFolderTraversal(folder) { }
   // Returning true lets the traversal run to its end, so every folder is counted.
   bool OnVisitFolder(const wxString& /* fullName */) override
   {
      m_count++;
      return true;
   }
   size_t m_count = 0;
};

class IndexTraversal : public ZFolderTraversal
{
public:
   IndexTraversal(const ZFolder& folder, size_t n) : ZFolderTraversal(folder), m_n(n) { }
   bool OnVisitFolder(const wxString& fullName) override
   {
      // Counts down to the folder wanted. For n = 2 the first two visits leave 1 and then 0, and
      // the third finds 0, records the name and stops the traversal. The counter wraps around at
      // that point, but no visit follows.
      if ( m_n-- )
         return true;
      m_name = fullName;
      return false;
   }
   size_t m_n;
   wxString m_name;
};

size_t ZFolderFromProfile::GetSubfolderCount() const
{
   // Counting means enumerating the groups, so the result is kept. The creating and deleting
   // methods adjust or reset it from then on.
   if ( m_nSubfolders == -1 )
   {
      CountTraversal count(*this);
      count.Traverse(false);
      m_nSubfolders = long(count.m_count);
   }
   return size_t(m_nSubfolders);
}

ZFolder *ZFolderFromProfile::GetSubfolder(size_t n) const
{
   IndexTraversal index(*this, n);
   // A traversal that ran to its end never reached the index, so n is past the last subfolder.
   // Being stopped is the sign of success here.
   if ( index.Traverse(false) )
      return nullptr;
   return ZFolder::Get(index.m_name);
}

void ZFolderCache::RenameFolder(const wxString& oldName, const wxString& newName)
{
   // the folders below move with it: their old names have no group any more
   std::vector<std::pair<ZFolderFromProfile *, wxString>> moved;
   // All affected entries are taken out before any is put back. Inserting during this scan could
   // make it meet entries that were just renamed.
   for ( auto i = ms_map.begin(); i != ms_map.end(); )
   {
      wxString rest;
      if ( IsAtOrBelow(i->first, oldName, &rest) )
      {
         // Renaming "a/b" to "a/x" turns "a/b/c", whose rest is "c", into "a/x/c". The folder
         // itself has an empty rest and gets the new name without a trailing slash.
         moved.emplace_back(i->second, rest.empty() ? newName : newName + "/" + rest);
         i = ms_map.erase(i);
      }
      else
      {
         ++i;
      }
   }

   for ( const auto& m : moved )
   {
      auto there = ms_map.find(m.second);
      if ( there != ms_map.end() )
      {
         // an object outlived its group, whose name is taken now
         there->second->MarkDead();
         ms_map.erase(there);
      }
      ms_map[m.second] = m.first;
      // Makes a profile for the new path, which is why Rename() renames the group before it calls
      // this.
      m.first->SetFullName(m.second);
   }
}

void ZFolderCache::Forget(const wxString& name)
{
   // Objects are only marked, not released: whoever holds a reference still owns it. The mark must
   // be set along with the erasing, or the destructor would look for an entry that isn't there.
   for ( auto i = ms_map.begin(); i != ms_map.end(); )
   {
      wxString rest;
      if ( IsAtOrBelow(i->first, name, &rest) )
      {
         i->second->MarkDead();
         i = ms_map.erase(i);
      }
      else
      {
         ++i;
      }
   }
}

// ----------------------------------------------------------------------------
// changes of the tree
// ----------------------------------------------------------------------------

bool ZFolderFromProfile::Create(const wxString& fullName, ZFolderType type)
{
   // The NUL as escape character turns escaping off, so a backslash in a name stays an ordinary
   // character. The name must have passed CheckNewName(), which makes sure there is a last part to
   // use below.
   const wxArrayString parts = wxSplit(fullName, '/', '\0');

   bool created = false;
   wxString path;
   Profile *profile = Profile::CreateProfile(wxString());
   for ( size_t n = 0; n < parts.size(); n++ )
   {
      wxCHECK_MSG( profile, false, "failed to create profile?" );
      const wxString& c = parts[n];

      // Looks for the first level that has no type stored yet. Creating "a/b/c" when only "a"
      // exists finds it at "b", with path still "a", so the object of "a" forgets its count.
      // Deeper levels need no check, as their parents are new too.
      if ( !created )
      {
         // This local type hides the parameter until the end of the block; the write at the end of
         // the method uses the parameter.
         LookupData type(c + "/" + GetOptionName(ZOPT_FolderType), long(ZF_ILLEGAL));
         profile->readEntry(type, Profile::Lookup_Suspended);
         if ( type.GetLong() == ZF_ILLEGAL )
         {
            // the folders above the new one count their children again
            if ( ZFolderFromProfile *above = ZFolderCache::Get(path) )
               above->ResetSubfolderCount();
            created = true;
         }
      }

      // the last group is made through its parent's profile: a bulk add makes
      // thousands of folders and each profile made costs lookups of its own
      if ( n + 1 == parts.size() )
         break;

      if ( !path.empty() )
         path += "/";
      path += c;

      // Each level's profile is released before the next is made, so only one is held at a time.
      SafeDecRef(profile);
      profile = Profile::CreateProfile(path);
   }

   wxCHECK_MSG( profile, false, "failed to create profile?" );
   // Writing the type is what brings the group into being, and it goes through the profile of the
   // parent that the loop stopped at.
   profile->writeEntry(parts.back() + "/" + GetOptionName(ZOPT_FolderType), long(type));
   profile->DecRef();
   return true;
}

ZFolder *ZFolderFromProfile::CreateSubfolder(const wxString& name, ZFolderType type,
                                             bool tryCreate)
{
   if ( !CheckAlive() )
      return nullptr;

   // GetSubfolder() hands out a reference even when it is wanted only as a test, so it must be
   // released before returning.
   if ( ZFolder *existing = GetSubfolder(name) )
   {
      wxLogError(_("Cannot create subfolder '%s': folder with this name already exists."),
                 Printable(name));
      existing->DecRef();
      return nullptr;
   }

   const wxString fullName = m_fullName.empty() ? name : m_fullName + "/" + name;
   if ( !CheckNewName(fullName) )
      return nullptr;
   // looked for above already: a bulk add makes thousands
   ZFolder *folder = MakeNew(fullName, type, tryCreate);
   // For a name such as "x/y" the new folder isn't a direct child, so it must not be added here.
   // Create() has reset the count of the folder above the first new level instead.
   if ( folder && !name.Contains("/") )
      AdjustSubfolderCount(+1);
   return folder;
}

void ZFolderFromProfile::Delete()
{
   wxCHECK_RET( !m_fullName.empty(), "can't delete the root pseudo-folder" );

   if ( !CheckAlive() )
      return;

   // The parent is worked with by name and profile, so it needs no folder object; if one is alive,
   // only its count is adjusted below.
   const wxString parentName = ParentName(m_fullName);
   Profile *parent = Profile::CreateProfile(parentName);
   wxCHECK_RET( parent, "panic in ZFolder: no profile" );

   parent->DeleteGroup(GetName());
   parent->DecRef();

   // Also covers this object and those of all folders below, whose groups went with the deleted
   // one. From here on CheckAlive() fails for them.
   ZFolderCache::Forget(m_fullName);

   if ( ZFolderFromProfile *above = ZFolderCache::Get(parentName) )
      above->AdjustSubfolderCount(-1);

   // Sent last, when the profile, the cache and the parent's count already agree that the folder
   // is gone.
   ZEventManager::Send(new ZEventFolderTreeChangeData(m_fullName,
                                                      ZEventFolderTreeChangeData::Delete));
}

bool ZFolderFromProfile::Rename(const wxString& newName)
{
   wxCHECK_MSG( !m_fullName.empty(), false, "can't rename the root pseudo-folder" );

   if ( !CheckAlive() )
      return false;

   // The new name is a single component, not a path. Emptiness needs its own test because
   // IsValidFullName() accepts the empty string as the root.
   if ( newName.empty() || newName.Contains("/") || !IsValidFullName(newName) )
   {
      wxLogError(_("Cannot rename folder '%s': '%s' is not a valid folder name."),
                 Printable(m_fullName), Printable(newName));
      return false;
   }

   const wxString parentName = ParentName(m_fullName);
   const wxString newFull = parentName.empty() ? newName : parentName + "/" + newName;

   Profile *parent = Profile::CreateProfile(parentName);
   wxCHECK_MSG( parent, false, "panic in ZFolder: no profile" );

   // The profile decides whether the new name is free. It is asked before the cache is touched, so
   // a refusal leaves the object exactly as it was.
   const bool ok = parent->Rename(GetName(), newName);
   parent->DecRef();
   if ( !ok )
   {
      wxLogError(_("Cannot rename folder '%s' to '%s': the folder with the new name already exists."),
                 Printable(m_fullName), Printable(newName));
      return false;
   }

   // A copy is needed: RenameFolder() changes m_fullName through SetFullName(), yet the old name
   // is still wanted for the event.
   const wxString oldFull = m_fullName;
   ZFolderCache::RenameFolder(oldFull, newFull);
   ZEventManager::Send(new ZEventFolderTreeChangeData(oldFull,
                                                      ZEventFolderTreeChangeData::Rename,
                                                      newFull));
   return true;
}

bool ZFolderFromProfile::Move(ZFolder *newParent)
{
   // Moving is done as create, copy and delete, so only a folder without subfolders qualifies. The
   // checks come before any change, and a refusal leaves the tree untouched.
   wxCHECK_MSG( newParent, false, "no new parent in ZFolder::Move()" );

   const ZFolderType type = GetType();
   wxCHECK_MSG( type != ZF_ILLEGAL, false,
                "How did you manage to try to move an ZF_ILLEGAL folder ?" );
   wxCHECK_MSG( type != ZF_NEWS, false, "can't move News folders" );
   wxCHECK_MSG( type != ZF_INBOX, false, "can't move system Inbox" );
   wxCHECK_MSG( type != ZF_ROOT, false, "can't move the root pseudo-folder" );
   wxCHECK_MSG( GetSubfolderCount() == 0, false,
                "can't move a folder with sub-folders (yet)" );
   wxCHECK_MSG( type != ZF_IMAP, false, "can't move IMAP folders (yet)" );
   // its own group would go with the copy
   wxCHECK_MSG( newParent->GetFullName() != m_fullName, false,
                "can't move a folder into itself" );

   if ( !CheckAlive() )
      return false;

   const wxString oldFull = m_fullName;
   const wxString parentFull = newParent->GetFullName();
   const wxString newFull = parentFull.empty() ? GetName() : parentFull + "/" + GetName();

   // The type is a placeholder until the entries are copied over it. As ZF_ILLEGAL isn't a type
   // that can be created, MakeNew() leaves no try-to-create mark despite the true. This fails if
   // the new parent already has a folder of that name.
   ZFolder *created = newParent->CreateSubfolder(GetName(), ZF_ILLEGAL, true);
   if ( !created )
   {
      wxLogError(_("Could not create subfolder '%s' in '%s'."),
                 Printable(GetName()), Printable(parentFull));
      return false;
   }

   if ( !CopyFolderEntries(oldFull, newFull) )
   {
      wxLogError(_("Could not copy profile."));
      created->DecRef();
      return false;
   }

   // Done while both folders still exist, before the old one is deleted.
   UpdateFilterTargets(oldFull, newFull);

   // Waits until the entries are copied, so that a listener looking at the new folder finds its
   // real settings and not the placeholder type. Delete() then sends the event for the old name.
   ZEventManager::Send(new ZEventFolderTreeChangeData(newFull,
                                                      ZEventFolderTreeChangeData::Create));

   // this object keeps the old name and stops writing
   Delete();

   // Carries the known status over to the new name. It is optional: without a cache or a valid
   // status the move still succeeds.
   MfStatusCache *cache = MfStatusCache::Get();
   MailFolderStatus status;
   if ( cache && cache->GetStatus(oldFull, &status) && status.IsValid() )
      cache->UpdateStatus(newFull, status);

   created->DecRef();
   return true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// ZFolder
// ----------------------------------------------------------------------------

bool ZFolder::NeedsNetwork() const
{
   return FolderNeedsNetwork(GetType(), GetFlags());
}

bool ZFolder::CanOpen() const
{
   return CanOpenFolder(GetType(), GetFlags());
}

bool ZFolder::NeedsAuth() const
{
   // A folder marked anonymous needs no login even if its type has a user name.
   return FolderTypeHasUserName(GetType()) && !(GetFlags() & ZF_FLAG_ANONYMOUS);
}

bool ZFolder::IsValidFullName(const wxString& fullName)
{
   if ( fullName.empty() )
      return true;   // the root

   // A leading slash is refused because full names are relative to the root: "a/b", not "/a/b".
   if ( fullName.find(wxUniChar(0)) != wxString::npos || fullName[0] == '/' )
      return false;

   // component by component without copies: a bulk add asks this thousands of times
   const wxString::const_iterator end = fullName.end();
   wxString::const_iterator start = fullName.begin();
   for ( ;; )
   {
      wxString::const_iterator stop = start;
      size_t len = 0, dots = 0;
      for ( ; stop != end && *stop != '/'; ++stop, ++len )
      {
         if ( *stop == '.' )
            dots++;
      }
      // Refuses empty components and the names "." and "..". So "a//b", "a/" and "a/../b" fail,
      // while "..." passes with a length of 3 and ".a" passes with one dot in two characters.
      if ( len == 0 || (len <= 2 && dots == len) )
         return false;
      if ( stop == end )
         return true;
      // Steps over the slash. If it was the last character, the next round starts at the end,
      // finds a length of 0 and refuses the name.
      start = stop;
      ++start;
   }
}

ZFolder *ZFolder::Get(const wxString& fullName)
{
   // One trailing slash is forgiven: "a/b/" means "a/b", and "/" means the root. Two of them leave
   // an empty component and are refused. Without this step the same folder could be asked for
   // under two keys.
   wxString name = fullName;
   if ( name.EndsWith("/") )
      name.RemoveLast();

   if ( !IsValidFullName(name) )
   {
      wxLogWarning(_("'%s' is not a valid folder name."), Printable(fullName));
      return nullptr;
   }

   // A live object is shared, with a further reference for the caller, so changes made through one
   // holder are seen by the others.
   if ( ZFolderFromProfile *cached = ZFolderCache::Get(name) )
   {
      cached->IncRef();
      return cached;
   }

   ZFolderFromProfile *folder;
   // The root needs no group to exist, so it is made without asking the profile.
   if ( name.empty() )
   {
      folder = new ZRootFolderFromProfile;
   }
   else
   {
      Profile *root = Profile::CreateProfile(wxString());
      if ( !root )
         return nullptr;
      const bool exists = root->HasGroup(name);
      root->DecRef();
      // A folder that isn't configured gives null without a message, which lets callers use Get()
      // to test whether a name is taken.
      if ( !exists )
         return nullptr;

      folder = new ZFolderFromProfile(name);
   }

   // The cache takes no reference; the one the new object starts with goes to the caller. The key
   // must equal the object's full name for renaming and forgetting to find it.
   ZFolderCache::Add(folder, name);
   return folder;
}

bool ZFolderFromProfile::CheckNewName(const wxString& fullName)
{
   // The empty name is valid for looking up the root but can't be created, hence the extra test.
   if ( !fullName.empty() && IsValidFullName(fullName) )
      return true;
   wxLogError(_("Cannot create a folder '%s': this is not a valid folder name."),
              Printable(fullName));
   return false;
}

ZFolder *ZFolder::Create(const wxString& fullName, ZFolderType type, bool tryCreate)
{
   if ( !ZFolderFromProfile::CheckNewName(fullName) )
      return nullptr;

   // Must come before MakeNew(), which would otherwise write its type over that of the existing
   // folder. No event is sent on creation, here or in MakeNew(); Move() sends its own.
   if ( ZFolder *existing = Get(fullName) )
   {
      wxLogError(_("Cannot create a folder '%s' which already exists."), fullName);
      existing->DecRef();
      return nullptr;
   }

   return ZFolderFromProfile::MakeNew(fullName, type, tryCreate);
}

ZFolder *ZFolderFromProfile::MakeNew(const wxString& fullName, ZFolderType type, bool tryCreate)
{
   // The caller must have checked that the name is valid and free. Once the group exists, Get()
   // finds it, makes the object and enters it in the cache.
   if ( !Create(fullName, type) )
      return nullptr;

   ZFolder *folder = Get(fullName);
   wxCHECK_MSG( folder, nullptr, "Get() must succeed if Create() succeeded!" );
   // its group was just made, with no group inside
   if ( auto *made = dynamic_cast<ZFolderFromProfile *>(folder) )
      made->SetSubfolderCount(0);

   // The mark is set only if it was asked for, the type can be created and the folder can be
   // opened. ShouldTryToCreate() reads it and DontTryToCreate() takes it away.
   if ( tryCreate && CanCreateFolderOfType(type) && folder->CanOpen() )
   {
      Profile *profile = folder->GetProfile();
      if ( !profile )
      {
         folder->DecRef();
         wxFAIL_MSG( "panic in ZFolder: no profile" );
         return nullptr;
      }
      profile->writeEntry(GetOptionName(ZOPT_TryCreate), 1L);
      profile->DecRef();
   }

   return folder;
}

ZFolder *ZFolder::CreateTemp(const wxString& name, ZFolderType type, Profile *profile)
{
   // The object isn't entered in the cache, so ZFolder::Get() never returns it and its name may
   // equal that of a configured folder. The caller holds the only reference.
   return new ZTempFolder(name, type, profile);
}

ZFolder *ZFolder::CreateTempFile(const wxString& name, const wxString& path, int flags)
{
   // The null profile means the application's. Passing ZF_FLAG_REMOVE_FILE in flags hands the file
   // at path over to the object, which removes it when destroyed.
   ZFolder *folder = new ZTempFolder(name, ZF_FILE, nullptr);
   folder->SetPath(path);
   folder->SetFlags(flags);
   return folder;
}

// ----------------------------------------------------------------------------
// ZFolderTraversal
// ----------------------------------------------------------------------------

ZFolderTraversal::ZFolderTraversal(const ZFolder& start)
   : m_folderName(start.GetFullName())
{
}

bool ZFolderTraversal::DoTraverse(const wxString& fullName, int mode)
{
   // The folder started from is not visited itself, only what lies below it. False means that a
   // visitor stopped the traversal or that no profile could be had.
   Profile *profile = Profile::CreateProfile(fullName);
   wxCHECK_MSG( profile, false, "panic in ZFolderTraversal: no profile" );

   wxString prefix = fullName;
   if ( !prefix.empty() )
      prefix += "/";

   // collect first: visitors may change the tree under us
   wxArrayString groups;
   Profile::EnumData *cookie = Profile::CreateEnumData();
   wxString group;
   for ( bool ok = profile->GetFirstGroup(group, *cookie); ok;
         ok = profile->GetNextGroup(group, *cookie) )
      groups.Add(group);
   Profile::DeleteEnumData(cookie);
   // Released before the first visit, so no profile or enumeration is open while visitors run or
   // the recursion goes deeper.
   profile->DecRef();

   for ( const wxString& g : groups )
   {
      const wxString full = prefix + g;
      switch ( mode )
      {
         // Visits the direct children and goes no deeper.
         case 0:
            if ( !OnVisitFolder(full) )
               return false;
            break;

         // Visits children before their parent: with "a" and "a/b" the order is "a/b", "a". A
         // visitor can thus deal with a folder after everything in it has been handled.
         case 1:
            if ( !DoTraverse(full, 1) || !OnVisitFolder(full) )
               return false;
            break;

         // Visits a parent before its children, so "a" comes before "a/b". In each mode the first
         // false ends the whole traversal, as the recursive calls pass it up.
         default:
            if ( !OnVisitFolder(full) || !DoTraverse(full, mode) )
               return false;
      }
   }

   return true;
}
