// A configured folder: a node of the folder tree kept under "/Profiles", or a
// temporary folder that lives only in memory.
#ifndef ZFOLDER_H
#define ZFOLDER_H

#include "ZObject.h"

#include <wx/string.h>
#include <wx/arrstr.h>

#include <vector>

class Profile;

/// The type kept in the low byte of a folder's stored "Type"; the folder's flags
/// are the bits above it.
enum ZFolderType
{
   ZF_INBOX = 0,
   ZF_FILE = 1,
   ZF_POP = 2,
   ZF_IMAP = 3,
   ZF_NNTP = 4,
   ZF_NEWS = 5,
   ZF_MH = 6,
   ZF_VIRTUAL = 11,
   ZF_GROUP = 32,
   ZF_ROOT = 254,
   ZF_ILLEGAL = 255
};

/// The flags kept above the type byte.
enum
{
   ZF_FLAG_ANONYMOUS = 0x100,
   ZF_FLAG_COLLECT = 0x200,
   ZF_FLAG_OPEN_FAILED = 0x400,
   ZF_FLAG_CHANGED = 0x800,
   ZF_FLAG_SYSTEM = 0x2000,
   ZF_FLAG_KEEP_ALIVE = 0x4000,
   ZF_FLAG_LOCAL = 0x10000,
   ZF_FLAG_HIDDEN = 0x20000,
   ZF_FLAG_HAS_CHILDREN = 0x40000,
   ZF_FLAG_NOT_OPENABLE = 0x100000,
   ZF_FLAG_MONITOR = 0x400000,
   ZF_FLAG_REMOVE_FILE = 0x800000
};

inline ZFolderType GetFolderType(long stored) { return ZFolderType(stored & 0xff); }
inline int GetFolderFlags(long stored) { return int(stored & ~0xffL); }
inline long CombineFolderTypeAndFlags(ZFolderType type, int flags)
   { return long(type) | long(flags & ~0xff); }

bool FolderTypeHasServer(ZFolderType type);
bool FolderTypeHasUserName(ZFolderType type);
bool FolderNeedsNetwork(ZFolderType type, int flags);
bool CanCreateFolderOfType(ZFolderType type);

/// "/Profiles": the group holding the folder tree.
wxString GetFolderTreeRootPath();

class ZFolder : public ZObjectRC
{
public:
   /// "Path": the file, mailbox or newsgroup.
   virtual wxString GetPath() const = 0;
   virtual void SetPath(const wxString& path) = 0;
   /// The server of the folder's type; may end in ":port".
   virtual wxString GetServer() const = 0;
   virtual void SetServer(const wxString& server) = 0;
   virtual wxString GetLogin() const = 0;
   /// The password as typed (the stored form decoded).
   virtual wxString GetPassword() const = 0;
   virtual void SetAuthInfo(const wxString& login, const wxString& password) = 0;
   /// The last component of the full name.
   virtual wxString GetName() const = 0;
   /// The full name in the tree; empty for the root.
   virtual wxString GetFullName() const = 0;
   virtual ZFolderType GetType() const = 0;
   /// The folder driver: "virtual" or "cclient".
   virtual wxString GetClass() const = 0;
   virtual void SetFileFormat(int format) = 0;
   virtual int GetFileFormat() const = 0;
   virtual int GetIcon() const = 0;
   virtual void SetIcon(int icon) = 0;
   virtual wxString GetComment() const = 0;
   virtual void SetComment(const wxString& comment) = 0;
   virtual int GetTreeIndex() const { return -1; }
   virtual void SetTreeIndex(int /* index */) { }
   /// The folder's profile with a reference for the caller.
   virtual Profile *GetProfile() const = 0;
   virtual int GetFlags() const = 0;
   /// Replaces the flags, keeping the type.
   virtual void SetFlags(int flags) = 0;
   virtual bool NeedsNetwork() const;
   /// "UseSSL"; the output gets the "SSLUnsigned" setting.
   virtual int GetSSL(int *acceptUnsigned = nullptr) const = 0;
   virtual void SetSSL(int ssl, int acceptUnsigned) = 0;
   virtual bool ShouldTryToCreate() const = 0;
   virtual void DontTryToCreate() = 0;
   virtual wxArrayString GetFilters() const = 0;
   virtual void SetFilters(const wxArrayString& filters) = 0;
   virtual void PrependFilter(const wxString& filter) = 0;
   virtual void AddFilter(const wxString& filter) = 0;
   virtual void RemoveFilter(const wxString& filter) = 0;
   virtual size_t GetSubfolderCount() const = 0;
   virtual ZFolder *GetSubfolder(const wxString& name) const = 0;
   virtual ZFolder *GetSubfolder(size_t n) const = 0;
   virtual ZFolder *GetParent() const = 0;
   virtual ZFolder *CreateSubfolder(const wxString& name, ZFolderType type,
                                    bool tryCreate = true) = 0;
   virtual void Delete() = 0;
   virtual bool Rename(const wxString& newName) = 0;
   virtual bool Move(ZFolder *newParent) = 0;

   bool CanOpen() const;
   void AddFlags(int flags) { SetFlags(GetFlags() | flags); }
   void ResetFlags(int flags) { SetFlags(GetFlags() & ~flags); }
   /// Whether opening the folder needs a login.
   bool NeedsAuth() const;

   /// The configured folder of that full name with a reference for the caller,
   /// or null when there is none; the empty name is the root.
   static ZFolder *Get(const wxString& fullName);

   /// Creates the configured folder (and the groups above it that are missing);
   /// null after an error message, also when it exists already.
   static ZFolder *Create(const wxString& fullName, ZFolderType type,
                          bool tryCreate = true);

   /// A folder that is not stored in the tree (one reference).
   static ZFolder *CreateTemp(const wxString& name, ZFolderType type,
                              Profile *profile = nullptr);

   /// A local file folder that is not stored in the tree (one reference).
   static ZFolder *CreateTempFile(const wxString& name, const wxString& path,
                                  int flags = 0);

   /// Whether a name from outside may become a folder's full name: no empty,
   /// "." or ".." component, no leading "/", no NUL.
   static bool IsValidFullName(const wxString& fullName);

protected:
   ZFolder() { }
};

typedef std::vector<ZFolder *> ZFolderList;

/// Holds one reference to a configured folder.
typedef ZObjectRC_obj<ZFolder> ZFolder_obj;

/// A walk over the configured folders below a start folder.
class ZFolderTraversal
{
public:
   explicit ZFolderTraversal(const ZFolder& start);
   virtual ~ZFolderTraversal() { }

   /// recurse: post-order over the whole subtree; else the direct children.
   bool Traverse(bool recurse = true)
      { return DoTraverse(m_folderName, recurse ? 1 : 0); }

   /// mode 0: direct children; 1: post-order; any other: pre-order.
   bool DoTraverse(const wxString& fullName, int mode);

   /// False stops the walk.
   virtual bool OnVisitFolder(const wxString& fullName) = 0;

protected:
   wxString m_folderName;
};

/// Creates the configured folder "name" below the parent (none or the root: at
/// the top) with its path and flags; with notify the tree is told. One reference
/// for the caller, or null after an error message.
ZFolder *CreateFolderTreeEntry(ZFolder *parent, const wxString& name, ZFolderType type,
                               int flags, const wxString& path, bool notify);

/// Adds a file folder below the parent for every file of the directory, and a
/// group for every subdirectory, filled the same way; the number of file folders
/// made, 0 after an error message.
int CreateMboxSubtree(ZFolder *parent, const wxString& directory);

/// The compiled filter program of the folder is dropped, so the next use compiles
/// its filter list again.
void InvalidateFilterForFolder(const ZFolder *folder);

#endif // ZFOLDER_H
