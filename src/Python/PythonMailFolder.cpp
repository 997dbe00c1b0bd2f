// "_MailFolder": scripts open configured folders and work on opened ones.
//
// What a script gets holds a reference of its own: an opened folder the one its
// opening gave, a message the one GetMessage gave, a lent folder (a hook's) one
// taken for it; each goes when the script object goes. Search results are
// owned arrays with len() and indexing, and a list of ints stands for an array.
// A configured folder may be named by its full name, parameters of replies by
// a REPLY_ kind.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "ASMailFolder.h"
#include "Composer.h"
#include "ConfigSetup.h"
#include "MailFolder.h"
#include "Message.h"
#include "HeaderInfoList.h"
#include "Profile.h"
#include "ZFolder.h"
#include "mail/LogCircle.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <memory>
#include <string>

namespace
{

/// Keeps an opened folder from announcing updates while it lives; it holds a
/// reference, so the folder cannot go before it.
class SuspendFolderUpdates
{
public:
   // The pointer is used at once, so mf must not be null. The reference comes first: from then on
   // the script may drop its own folder object while this one still has an update to resume.
   explicit SuspendFolderUpdates(MailFolder *mf) : m_mf(mf)
   {
      m_mf->IncRef();
      m_mf->SuspendUpdates();
   }
   // The order matters: DecRef may give up the last reference and with it the folder, so updates
   // are resumed while the folder is still held.
   ~SuspendFolderUpdates()
   {
      m_mf->ResumeUpdates();
      m_mf->DecRef();
   }

private:
   // Set once and held by the reference taken in the constructor, so it stays valid up to the
   // DecRef in the destructor.
   MailFolder *m_mf;
};

// ----------------------------------------------------------------------------
// the types of the module
// ----------------------------------------------------------------------------

void IncProfile(void *p) { static_cast<Profile *>(p)->IncRef(); }
// Each pair belongs to one Counted row in CreateModule_MailFolder. The void * says nothing about
// its class, so the class named here has to be the one the row's type text stands for; a mixed-up
// pair would count on the wrong object without any complaint from the compiler.
void DecProfile(void *p) { static_cast<Profile *>(p)->DecRef(); }
void IncAS(void *p) { static_cast<ASMailFolder *>(p)->IncRef(); }
void DecAS(void *p) { static_cast<ASMailFolder *>(p)->DecRef(); }
// Used for folders a script holds directly and for the hold that a header listing gets on its
// folder in MailFolder_GetHeaders.
void IncFolder(void *p) { static_cast<MailFolder *>(p)->IncRef(); }
void DecFolder(void *p) { static_cast<MailFolder *>(p)->DecRef(); }
void IncZFolder(void *p) { static_cast<ZFolder *>(p)->IncRef(); }
void DecZFolder(void *p) { static_cast<ZFolder *>(p)->DecRef(); }
void IncMessage(void *p) { static_cast<Message *>(p)->IncRef(); }
void DecMessage(void *p) { static_cast<Message *>(p)->DecRef(); }
void IncHeaders(void *p) { static_cast<HeaderInfoList *>(p)->IncRef(); }
void DecHeaders(void *p) { static_cast<HeaderInfoList *>(p)->DecRef(); }

// UID arrays are not counted: they are plain objects made with new, so releasing one means
// deleting it. The results of SearchByFlag and SearchMessages end here.
void DestroyUIds(void *p) { delete static_cast<UIdArray *>(p); }
size_t CountUIds(void *p) { return static_cast<UIdArray *>(p)->size(); }
// The index is used as it comes, so it has to be below what CountUIds gives. The UID is handed out
// as a long.
long UIdAt(void *p, size_t i) { return long((*static_cast<UIdArray *>(p))[i]); }

// Deleting the object runs its destructor, and that is what resumes the folder's updates. It is
// reached by an explicit delete in the script or by the release of the script object.
void DestroySuspend(void *p) { delete static_cast<SuspendFolderUpdates *>(p); }

// The inner cast restores the real type, the outer one lets the compiler find the ZObjectRC base
// inside it. Casting the void * straight to ZObjectRC * would be wrong wherever the base does not
// sit at the start.
void *FolderToRC(void *p) { return static_cast<ZObjectRC *>(static_cast<MailFolder *>(p)); }

// A counted type has no destroy function: an object the script lets go of loses one reference and
// lives on while others hold it.
zpy::TypeDecl Counted(const char *type, zpy::RefFunc inc, zpy::RefFunc dec)
{
   zpy::TypeDecl d = { type, nullptr, inc, dec };
   return d;
}

// With a destroy function the type can be owned by a script without counting, as UIdArray is.
// Without one it serves for recognising arguments and for results that are lent, such as Composer
// or ServerInfoEntry.
zpy::TypeDecl Plain(const char *type, zpy::DestroyFunc destroy = nullptr)
{
   zpy::TypeDecl d = { type, destroy, nullptr, nullptr };
   return d;
}

// ----------------------------------------------------------------------------
// arguments
// ----------------------------------------------------------------------------

bool Str(PyObject *obj, wxString *out)
{
   // ArgString takes no function name or position, unlike the other converters, so the callers of
   // Str have none to pass.
   return zpy::ArgString(obj, out);
}

/// A configured folder: a wrapped one, or its full name in the folder tree.
class FolderArg
{
public:
   // Drops the reference that the lookup by name gave. A wrapped folder leaves m_owned null and is
   // not touched, as its reference belongs to the script object. The object must therefore live
   // until the folder has been used.
   ~FolderArg() { if ( m_owned ) m_owned->DecRef(); }

   // True means that the argument had a fitting type, not that there is a folder. A name that is
   // not in the tree is logged and still gives true with Get() null, so that each caller can
   // choose its own answer. Meant to be called once per object, as a second lookup would overwrite
   // m_owned.
   bool Take(PyObject *obj, const char *func, int argno, const char *type)
   {
      if ( zpy::IsStringArg(obj) )
      {
         const wxString name = zpy::ToString(obj);
         // The reference that comes with the found folder is kept in m_owned, and m_folder just
         // points to the same object.
         m_owned = ZFolder::Get(name);
         m_folder = m_owned;
         if ( !m_folder )
            wxLogError(_("There is no folder \"%s\"."), name);
         return true;
      }
      void *p = nullptr;
      if ( !zpy::ArgPointer(obj, func, argno, type, &p) )
         return false;
      // Lent by the script object, which the argument tuple keeps alive during the call, so no
      // reference is taken.
      m_folder = static_cast<ZFolder *>(p);
      return true;
   }

   // May be null after a successful Take, so it has to be tested before any dereference.
   ZFolder *Get() const { return m_folder; }
   // a name that named nothing
   bool Unknown(PyObject *obj) const { return !m_folder && zpy::IsStringArg(obj); }

   // For choosing among overloads before anything is converted. Any string passes, whether or not
   // a folder has that name.
   static bool Is(PyObject *obj)
   {
      return zpy::IsStringArg(obj) || zpy::IsPointerArg(obj, "ZFolder *");
   }

private:
   // For a name both pointers are equal; for a wrapped folder m_owned stays null. That difference
   // is how the destructor knows whether there is a reference to give back.
   ZFolder *m_folder = nullptr;
   ZFolder *m_owned = nullptr;
};

/// UIDs or message numbers: a wrapped array or a list of ints; None a null
/// array unless refused.
class UIdsArg
{
public:
   // A list is copied into m_list, while a wrapped array is used in place. The flags matter for
   // the pointer case only: Ptr_Self and Ptr_Reference are how callers refuse a null, whereas a
   // list, even an empty one, always gives a real array.
   bool Take(PyObject *obj, const char *func, int argno, const char *type, int flags = 0)
   {
      if ( zpy::IsIntListArg(obj) )
      {
         if ( !zpy::ArgIntList(obj, func, argno, type, &m_list) )
            return false;
         // The pointer now leads into this very object, so a UIdsArg has to stay where it is until
         // the call that uses Get() is over. The functions here keep it as a local for that
         // reason.
         m_uids = &m_list;
         return true;
      }
      void *p = nullptr;
      if ( !zpy::ArgPointer(obj, func, argno, type, &p, flags) )
         return false;
      m_uids = static_cast<UIdArray *>(p);
      return true;
   }

   // Edits made through Edited() to an array that came from a list stay in m_list and vanish with
   // it; the script's list is not updated.
   const UIdArray *Get() const { return m_uids; }
   /// For an operation that edits the array: a wrapped one sees the edits.
   UIdArray *Edited() const { return m_uids; }

   // Accepts by type alone. The values inside a list are checked later, when Take converts them.
   static bool Is(PyObject *obj)
   {
      return zpy::IsIntListArg(obj) || zpy::IsPointerArg(obj, "UIdArray *");
   }

private:
   // Filled for a list argument and otherwise left empty, with m_uids pointing at the script's
   // array.
   UIdArray m_list;
   UIdArray *m_uids = nullptr;
};

/// The parameters of replies: a wrapped one or a REPLY_ kind.
class ParamsArg
{
public:
   // After true, Get() refers either to the script's object or to m_own; after false an exception
   // is set and Get() must not be called.
   bool Take(PyObject *obj, const char *func, int argno)
   {
      const char *type = "Params const &";
      // The int case comes first so that a script can write MailFolder_REPLY_ALL where it would
      // otherwise have to build a Params object.
      if ( zpy::IsIntArg(obj) )
      {
         long kind = 0;
         if ( !zpy::ArgInt(obj, func, argno, type, &kind) )
            return false;
         // This takes REPLY_SENDER as the first and REPLY as the last of the kinds, so a kind
         // added to the enum has to lie between them. Numbers outside raise a ValueError and not a
         // TypeError, since the argument's type was right.
         if ( kind < MailFolder::REPLY_SENDER || kind > MailFolder::REPLY )
         {
            zpy::SetError(zpy::Error_Value, zpy::ConversionFailureText(func, argno, type) +
                                            ": not a reply kind");
            return false;
         }
         // Only the kind is set; the other members keep what the default constructor gave them.
         m_own.kind = int(kind);
         m_params = &m_own;
         return true;
      }
      // Ptr_Reference refuses a null, so Get() can hand out a reference without a test.
      void *p = nullptr;
      if ( !zpy::ArgPointer(obj, func, argno, type, &p, zpy::Ptr_Reference) )
         return false;
      m_params = static_cast<const MailFolder::Params *>(p);
      return true;
   }

   const MailFolder::Params& Get() const { return *m_params; }

   static bool Is(PyObject *obj)
   {
      return zpy::IsIntArg(obj) || zpy::IsPointerArg(obj, "Params *");
   }

private:
   // Lives in this object because m_params may point to it, which ties the parameters to the
   // lifetime of the ParamsArg.
   MailFolder::Params m_own;
   const MailFolder::Params *m_params = nullptr;
};

// The script's number is read as a long and narrowed to int, the type that flags, kinds and modes
// use here. The type text is used for messages, so callers give the C++ name of the parameter,
// such as "MailFolder::OpenMode".
bool Int(PyObject *obj, const char *func, int argno, const char *type, int *out)
{
   long v = 0;
   if ( !zpy::ArgInt(obj, func, argno, type, &v) )
      return false;
   *out = int(v);
   return true;
}

// Fixes the type text to "bool", the same for all uses in this module.
bool Bool(PyObject *obj, const char *func, int argno, bool *out)
{
   return zpy::ArgBool(obj, func, argno, "bool", out);
}

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

// the folder with the reference its opening gave for the script
PyObject *OwnedFolder(MailFolder *mf)
{
   // No IncRef here: the opening call already gave a reference, and Owned passes it to the script
   // object. Wrapping a folder whose reference belongs to someone else this way would release it
   // once too often.
   return zpy::NewPointer(mf, "MailFolder *", zpy::Owned);
}

// The array becomes the script's and is freed by DestroyUIds. The caller must not keep or delete
// it after this.
PyObject *OwnedUIds(UIdArray *uids)
{
   return zpy::NewPointer(uids, "UIdArray *", zpy::Owned);
}

PyObject *Text(const wxString& s)
{
   return zpy::FromString(s);
}

// A real function, so that its address can be given to FolderFunc as the answer for an unknown
// folder, next to FalseObj and Empty.
PyObject *NoneObj()
{
   return ZPy_NewNone();
}

// ----------------------------------------------------------------------------
// functions of an opened folder taking only the folder
// ----------------------------------------------------------------------------

#define ZPY_FOLDER_FUNC(name, type, expr)                                        \
   PyObject *MF_##name(PyObject *, PyObject *args)                               \
   {                                                                            \
      PyObject *o[1];                                                            \
      MailFolder *mf;                                                            \
      if ( !zpy::ParseArgs(args, "MailFolder_" #name, 1, o) ||                            \
           !zpy::ArgSelf(o[0], "MailFolder_" #name, type, &mf) )                         \
         return nullptr;                                                         \
      return expr;                                                               \
   }

// The two type texts for the folder argument: CONST_ for calls that leave the folder as it is from
// C++'s view, MUT_ for the rest. They also appear in the messages about a wrong argument.
#define CONST_ "MailFolder const *"
#define MUT_ "MailFolder *"

// Each line defines MF_name, and its expression runs only after the folder has been unwrapped into
// mf. Void calls are followed by NoneObj() in a comma expression, so the call comes first. The
// profile and the interactive frame are lent and stay owned by the program. IsEmpty has no
// counterpart of its own: it compares GetMessageCount() with 0.
ZPY_FOLDER_FUNC(IsOpened, CONST_, zpy::FromBool(mf->IsOpened()))
ZPY_FOLDER_FUNC(IsReadOnly, CONST_, zpy::FromBool(mf->IsReadOnly()))
ZPY_FOLDER_FUNC(GetName, CONST_, Text(mf->GetName()))
ZPY_FOLDER_FUNC(GetType, CONST_, zpy::NewOpaque(long(mf->GetType()), "ZFolderType"))
ZPY_FOLDER_FUNC(GetFlags, CONST_, zpy::FromLong(mf->GetFlags()))
ZPY_FOLDER_FUNC(GetProfile, CONST_, zpy::NewPointer(mf->GetProfile(), "Profile *", zpy::Borrowed))
ZPY_FOLDER_FUNC(IsInCriticalSection, CONST_, zpy::FromBool(mf->IsInCriticalSection()))
ZPY_FOLDER_FUNC(GetClassName, CONST_, zpy::FromCharPtr(mf->GetClassName()))
ZPY_FOLDER_FUNC(NeedsNetwork, CONST_, zpy::FromBool(mf->NeedsNetwork()))
// the listing reads its folder without a reference: the script's holds one
ZPY_FOLDER_FUNC(GetHeaders, CONST_, zpy::KeepAlive(zpy::NewPointer(mf->GetHeaders(), "HeaderInfoList *",
                                                                   zpy::Owned), mf, "MailFolder *"))
ZPY_FOLDER_FUNC(GetMessageCount, CONST_, zpy::FromUnsigned(mf->GetMessageCount()))
ZPY_FOLDER_FUNC(IsEmpty, CONST_, zpy::FromBool(mf->GetMessageCount() == 0))
ZPY_FOLDER_FUNC(CountNewMessages, CONST_, zpy::FromUnsigned(mf->CountNewMessages()))
ZPY_FOLDER_FUNC(CountRecentMessages, CONST_, zpy::FromUnsigned(mf->CountRecentMessages()))
ZPY_FOLDER_FUNC(CountUnseenMessages, CONST_, zpy::FromUnsigned(mf->CountUnseenMessages()))
ZPY_FOLDER_FUNC(CountDeletedMessages, CONST_, zpy::FromUnsigned(mf->CountDeletedMessages()))
ZPY_FOLDER_FUNC(Ping, MUT_, zpy::FromBool(mf->Ping()))
ZPY_FOLDER_FUNC(Checkpoint, MUT_, (mf->Checkpoint(), NoneObj()))
ZPY_FOLDER_FUNC(ExpungeMessages, MUT_, (mf->ExpungeMessages(), NoneObj()))
ZPY_FOLDER_FUNC(Lock, CONST_, zpy::FromBool(mf->Lock()))
ZPY_FOLDER_FUNC(UnLock, CONST_, (mf->UnLock(), NoneObj()))
ZPY_FOLDER_FUNC(IsLocked, CONST_, zpy::FromBool(mf->IsLocked()))
ZPY_FOLDER_FUNC(GetInteractiveFrame, CONST_, zpy::NewPointer(mf->GetInteractiveFrame(), "wxFrame *", zpy::Borrowed))
ZPY_FOLDER_FUNC(RequestUpdate, MUT_, (mf->RequestUpdate(), NoneObj()))
ZPY_FOLDER_FUNC(SuspendUpdates, MUT_, (mf->SuspendUpdates(), NoneObj()))
ZPY_FOLDER_FUNC(ResumeUpdates, MUT_, (mf->ResumeUpdates(), NoneObj()))

// ----------------------------------------------------------------------------
// functions of an opened folder with more arguments
// ----------------------------------------------------------------------------

PyObject *MF_CanSetFlag(PyObject *, PyObject *args)
{
   // The pattern for functions with one fixed form: ParseArgs fills o with exactly the expected
   // number of objects, then the conversions run from left to right. The || chain stops at the
   // first failure, so o is not read unless it was filled.
   const char *f = "MailFolder_CanSetFlag";
   PyObject *o[2];
   MailFolder *mf;
   int flag;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, CONST_, &mf) || !Int(o[1], f, 2, "int", &flag) )
      return nullptr;
   return zpy::FromBool(mf->CanSetFlag(flag));
}

PyObject *MF_CreateServerInfo(PyObject *, PyObject *args)
{
   const char *f = "MailFolder_CreateServerInfo";
   PyObject *o[2];
   MailFolder *mf;
   FolderArg folder;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, CONST_, &mf) ||
        !folder.Take(o[1], f, 2, "ZFolder const *") )
      return nullptr;
   // Take accepts a name that matches no folder, so the null has to be caught here. There is no
   // natural default for this call, which is why it raises a ValueError where the functions on
   // configured folders give False or None.
   if ( !folder.Get() )
      return zpy::SetError(zpy::Error_Value, "invalid null reference " +
                           zpy::ConversionFailureText(f, 2, "ZFolder const *"));
   // The entry is lent: the script object neither frees it nor holds a reference.
   return zpy::NewPointer(mf->CreateServerInfo(folder.Get()), "ServerInfoEntry *", zpy::Borrowed);
}

PyObject *MF_GetFolderDelimiter(PyObject *, PyObject *args)
{
   // One script name serves two C++ functions: the method of an opened folder and the static one
   // for a configured folder. The type of the single argument decides.
   const char *f = "MailFolder_GetFolderDelimiter";
   static const char *const protos[] =
      { "GetFolderDelimiter(MailFolder const *)", "MailFolder::GetFolderDelimiter(ZFolder const *)" };
   PyObject *o[1];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 1, &n) )
      return nullptr;
   // None is kept out of the first form on purpose, as there is no opened folder to call the
   // method on. It goes on to the test for a configured folder.
   if ( n == 1 && zpy::IsPointerArg(o[0], "MailFolder *") && o[0] != ZPy_None() )
   {
      MailFolder *mf;
      if ( !zpy::ArgSelf(o[0], f, CONST_, &mf) )
         return nullptr;
      return zpy::FromChar(mf->GetFolderDelimiter());
   }
   if ( n == 1 && FolderArg::Is(o[0]) )
   {
      FolderArg folder;
      if ( !folder.Take(o[0], f, 1, "ZFolder const *") )
         return nullptr;
      // No folder, no delimiter: the script gets None, and the static function is not called.
      if ( !folder.Get() )
         return NoneObj();
      return zpy::FromChar(MailFolder::GetFolderDelimiter(folder.Get()));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_GetHeaderInfo(PyObject *, PyObject *args)
{
   // The script passes in the array that receives the headers. Both that array and the sequence
   // are dereferenced, hence Ptr_Reference for each; the returned number goes out as an opaque
   // MsgnoType.
   const char *f = "MailFolder_GetHeaderInfo";
   PyObject *o[3];
   MailFolder *mf;
   ArrayHeaderInfo *headers;
   Sequence *seq;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
        !zpy::ArgTyped(o[1], f, 2, "ArrayHeaderInfo &", &headers, zpy::Ptr_Reference) ||
        !zpy::ArgTyped(o[2], f, 3, "Sequence const &", &seq, zpy::Ptr_Reference) )
      return nullptr;
   return zpy::NewOpaque(long(mf->GetHeaderInfo(*headers, *seq)), "MsgnoType");
}

PyObject *MF_CountAllMessages(PyObject *, PyObject *args)
{
   // The status object is made by the script and filled by the call; the bool tells whether that
   // worked.
   const char *f = "MailFolder_CountAllMessages";
   PyObject *o[2];
   MailFolder *mf;
   MailFolderStatus *status;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, CONST_, &mf) ||
        !zpy::ArgTyped(o[1], f, 2, "MailFolderStatus *", &status) )
      return nullptr;
   // The argument was read without Ptr_Reference, so a null gets past the conversion and is
   // refused here, before the folder could write through it.
   if ( !status )
      return zpy::SetError(zpy::Error_Value, "invalid null reference " +
                           zpy::ConversionFailureText(f, 2, "MailFolderStatus *"));
   return zpy::FromBool(mf->CountAllMessages(status));
}

PyObject *MF_GetMsgnoFromUID(PyObject *, PyObject *args)
{
   // The UID is read as an opaque number here, while MF_GetMessage and its neighbours read a plain
   // unsigned one.
   const char *f = "MailFolder_GetMsgnoFromUID";
   PyObject *o[2];
   MailFolder *mf;
   long uid;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, CONST_, &mf) ||
        !zpy::ArgOpaque(o[1], f, 2, "UIdType", &uid) )
      return nullptr;
   return zpy::NewOpaque(long(mf->GetMsgnoFromUID(UIdType(uid))), "MsgnoType");
}

// folder and a UID of type text "unsigned long"
bool FolderAndUid(PyObject *args, const char *f, int count, const char *self,
                  PyObject **o, MailFolder **mf, unsigned long *uid)
{
   // The common start of the functions that take a folder and one UID. The order of the && chain
   // matters: o holds nothing before ParseArgs has succeeded. The caller's o needs room for count
   // entries, and count must be at least 2, as o[1] is read.
   return zpy::ParseArgs(args, f, count, o) && zpy::ArgSelf(o[0], f, self, mf) &&
          zpy::ArgUnsigned(o[1], f, 2, "unsigned long", uid);
}

PyObject *MF_GetMessage(PyObject *, PyObject *args)
{
   // Reading a message leaves the folder as it is, so CONST_ is enough here; the two deleting
   // functions below ask for MUT_.
   PyObject *o[2];
   MailFolder *mf;
   unsigned long uid;
   if ( !FolderAndUid(args, "MailFolder_GetMessage", 2, CONST_, o, &mf, &uid) )
      return nullptr;
   // the reference GetMessage gave is the script's
   return zpy::NewPointer(mf->GetMessage(uid), "Message *", zpy::Owned);
}

PyObject *MF_DeleteMessage(PyObject *, PyObject *args)
{
   PyObject *o[2];
   MailFolder *mf;
   unsigned long uid;
   if ( !FolderAndUid(args, "MailFolder_DeleteMessage", 2, MUT_, o, &mf, &uid) )
      return nullptr;
   return zpy::FromBool(mf->DeleteMessage(uid));
}

PyObject *MF_UnDeleteMessage(PyObject *, PyObject *args)
{
   PyObject *o[2];
   MailFolder *mf;
   unsigned long uid;
   if ( !FolderAndUid(args, "MailFolder_UnDeleteMessage", 2, MUT_, o, &mf, &uid) )
      return nullptr;
   return zpy::FromBool(mf->UnDeleteMessage(uid));
}

PyObject *MF_SetMessageFlag(PyObject *, PyObject *args)
{
   // The scheme for functions with optional arguments: ArgItems gives the objects and their
   // number, the types are tested without converting, then the values are converted. If the tests
   // fail, the script gets the list of possible forms; if a conversion fails, it gets the message
   // for that one argument.
   const char *f = "MailFolder_SetMessageFlag";
   static const char *const protos[] =
      { "SetMessageFlag(MailFolder *,unsigned long,int,bool)",
        "SetMessageFlag(MailFolder *,unsigned long,int)" };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   // The number of arguments is tested first, so o[3] is looked at only when it was given.
   if ( (n == 3 || n == 4) && zpy::IsPointerArg(o[0], MUT_) && zpy::IsIntArg(o[1]) &&
        zpy::IsIntArg(o[2]) && (n == 3 || zpy::IsBoolArg(o[3])) )
   {
      MailFolder *mf;
      unsigned long uid;
      int flag;
      // An omitted fourth argument means that the flag is set; a script passes False to clear it.
      bool set = true;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !zpy::ArgUnsigned(o[1], f, 2, "unsigned long", &uid) ||
           !Int(o[2], f, 3, "int", &flag) || (n == 4 && !Bool(o[3], f, 4, &set)) )
         return nullptr;
      return zpy::FromBool(mf->SetMessageFlag(uid, flag, set));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_SetSequenceFlag(PyObject *, PyObject *args)
{
   // Takes four forms: with or without the kind of sequence in front, and with or without the
   // final bool. The kind shifts all later arguments by one place.
   const char *f = "MailFolder_SetSequenceFlag";
   static const char *const protos[] =
      { "SetSequenceFlag(MailFolder *,MailFolder::SequenceKind,Sequence const &,int,bool)",
        "SetSequenceFlag(MailFolder *,MailFolder::SequenceKind,Sequence const &,int)",
        "SetSequenceFlag(MailFolder *,Sequence const &,int,bool)",
        "SetSequenceFlag(MailFolder *,Sequence const &,int)" };
   PyObject *o[5];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 5, &n) )
      return nullptr;
   if ( n < 3 || n > 5 || !zpy::IsPointerArg(o[0], MUT_) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   // with a kind the second argument is a number
   const bool kind = zpy::IsIntArg(o[1]) && n >= 4;
   // at is the index of the sequence. For (folder, kind, seq, flag, set) it is 2, so the flag is
   // o[3] and the bool o[4]; for (folder, seq, flag, set) it is 1, with the flag in o[2] and the
   // bool in o[3].
   const int at = kind ? 2 : 1;
   // Without a kind there are at most four arguments. A fifth would otherwise be ignored, as the
   // tests below look no further than o[at + 2].
   if ( !kind && n == 5 )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   // Reading o[at + 1] is within bounds in both cases: at is 2 only when n is at least 4, and
   // otherwise n is at least 3. The bool is optional and looked at only if n reaches it.
   if ( !zpy::IsPointerArg(o[at], "Sequence *") || !zpy::IsIntArg(o[at + 1]) ||
        (n > at + 2 && !zpy::IsBoolArg(o[at + 2])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   MailFolder *mf;
   // Without a kind the numbers in the sequence are taken as UIDs.
   int k = MailFolder::SEQ_UID, flag;
   Sequence *seq;
   bool set = true;
   // Messages count arguments from 1 and o from 0, so the sequence at o[at] is argument at + 1.
   // With a kind that is argument 3, without one argument 2.
   if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
        (kind && !Int(o[1], f, 2, "MailFolder::SequenceKind", &k)) ||
        !zpy::ArgTyped(o[at], f, at + 1, "Sequence const &", &seq, zpy::Ptr_Reference) ||
        !Int(o[at + 1], f, at + 2, "int", &flag) ||
        (n > at + 2 && !Bool(o[at + 2], f, at + 3, &set)) )
      return nullptr;
   return zpy::FromBool(mf->SetSequenceFlag(MailFolder::SequenceKind(k), *seq, flag, set));
}

PyObject *MF_SetFlagForAll(PyObject *, PyObject *args)
{
   // Like MF_SetMessageFlag but without a UID, as it applies to the whole folder. Here too an
   // omitted bool means set.
   const char *f = "MailFolder_SetFlagForAll";
   static const char *const protos[] =
      { "SetFlagForAll(MailFolder *,int,bool)", "SetFlagForAll(MailFolder *,int)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( (n == 2 || n == 3) && zpy::IsPointerArg(o[0], MUT_) && zpy::IsIntArg(o[1]) &&
        (n == 2 || zpy::IsBoolArg(o[2])) )
   {
      MailFolder *mf;
      int flag;
      bool set = true;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !Int(o[1], f, 2, "int", &flag) ||
           (n == 3 && !Bool(o[2], f, 3, &set)) )
         return nullptr;
      return zpy::FromBool(mf->SetFlagForAll(flag, set));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_SetFlag(PyObject *, PyObject *args)
{
   // The UIDs may be a wrapped array, for example a search result handed straight on, or a Python
   // list of ints.
   const char *f = "MailFolder_SetFlag";
   static const char *const protos[] =
      { "SetFlag(MailFolder *,UIdArray const *,int,bool)", "SetFlag(MailFolder *,UIdArray const *,int)" };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n == 3 || n == 4) && zpy::IsPointerArg(o[0], MUT_) && UIdsArg::Is(o[1]) &&
        zpy::IsIntArg(o[2]) && (n == 3 || zpy::IsBoolArg(o[3])) )
   {
      MailFolder *mf;
      UIdsArg uids;
      int flag;
      bool set = true;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !uids.Take(o[1], f, 2, "UIdArray const *") ||
           !Int(o[2], f, 3, "int", &flag) || (n == 4 && !Bool(o[3], f, 4, &set)) )
         return nullptr;
      return zpy::FromBool(mf->SetFlag(uids.Get(), flag, set));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_AppendMessage(PyObject *, PyObject *args)
{
   // The second argument decides: a Message object is tried first, then a string holding the text
   // of the message. The two C++ overloads are picked by the type of the local variable.
   const char *f = "MailFolder_AppendMessage";
   static const char *const protos[] =
      { "AppendMessage(MailFolder *,Message const &)", "AppendMessage(MailFolder *,String const &)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   if ( n == 2 && zpy::IsPointerArg(o[0], MUT_) && zpy::IsPointerArg(o[1], "Message *") )
   {
      MailFolder *mf;
      Message *msg;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
           !zpy::ArgTyped(o[1], f, 2, "Message const &", &msg, zpy::Ptr_Reference) )
         return nullptr;
      return zpy::FromBool(mf->AppendMessage(*msg));
   }
   if ( n == 2 && zpy::IsPointerArg(o[0], MUT_) && zpy::IsStringArg(o[1]) )
   {
      MailFolder *mf;
      wxString text;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !Str(o[1], &text) )
         return nullptr;
      return zpy::FromBool(mf->AppendMessage(text));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_SearchByFlag(PyObject *, PyObject *args)
{
   // Returns an array the script owns, or None for a flag that cannot be searched for. The flags
   // and the lower message number are optional.
   const char *f = "MailFolder_SearchByFlag";
   static const char *const protos[] =
      { "SearchByFlag(MailFolder const *,MailFolder::MessageStatus,int,MsgnoType)",
        "SearchByFlag(MailFolder const *,MailFolder::MessageStatus,int)",
        "SearchByFlag(MailFolder const *,MailFolder::MessageStatus)" };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( n < 2 || n > 4 || !zpy::IsPointerArg(o[0], CONST_) || !zpy::IsIntArg(o[1]) ||
        (n >= 3 && !zpy::IsIntArg(o[2])) || (n == 4 && !zpy::IsOpaqueArg(o[3], "MsgnoType")) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   MailFolder *mf;
   // By default the search looks for messages that have the flag and are not deleted. Flags given
   // by the script replace both bits, so a script that passes its own must repeat SEARCH_UNDELETED
   // if it still wants it.
   int flag, flags = MailFolder::SEARCH_SET | MailFolder::SEARCH_UNDELETED;
   long last = 0;
   if ( !zpy::ArgSelf(o[0], f, CONST_, &mf) || !Int(o[1], f, 2, "MailFolder::MessageStatus", &flag) ||
        (n >= 3 && !Int(o[2], f, 3, "int", &flags)) ||
        (n == 4 && !zpy::ArgOpaque(o[3], f, 4, "MsgnoType", &last)) )
      return nullptr;
   // Exactly one of these six values is let through. Anything else, including MSG_STAT_SEARCHED,
   // which the module also exports, gives None and never reaches the folder.
   switch ( flag )
   {
      case MailFolder::MSG_STAT_NEW: case MailFolder::MSG_STAT_SEEN:
      case MailFolder::MSG_STAT_DELETED: case MailFolder::MSG_STAT_ANSWERED:
      case MailFolder::MSG_STAT_RECENT: case MailFolder::MSG_STAT_FLAGGED:
         break;
      default:
         return NoneObj();
   }
   // The number has passed the switch, so the cast gives a named value of the enum.
   return OwnedUIds(mf->SearchByFlag(MailFolder::MessageStatus(flag), flags, MsgnoType(last)));
}

PyObject *MF_SearchMessages(PyObject *, PyObject *args)
{
   // Searches by a criterion object, where MF_SearchByFlag takes a single flag. Both give back an
   // array to be freed by the script.
   const char *f = "MailFolder_SearchMessages";
   static const char *const protos[] =
      { "SearchMessages(MailFolder *,SearchCriterium const *,int)",
        "SearchMessages(MailFolder *,SearchCriterium const *)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( (n == 2 || n == 3) && zpy::IsPointerArg(o[0], MUT_) &&
        zpy::IsPointerArg(o[1], "SearchCriterium *") && (n == 2 || zpy::IsIntArg(o[2])) )
   {
      MailFolder *mf;
      SearchCriterium *crit;
      // Unless told otherwise the result holds UIDs, which suits the functions here that take a
      // UID array.
      int flags = MailFolder::SEARCH_UID;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !zpy::ArgTyped(o[1], f, 2, "SearchCriterium const *", &crit) ||
           (n == 3 && !Int(o[2], f, 3, "int", &flags)) )
         return nullptr;
      return OwnedUIds(mf->SearchMessages(crit, flags));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_SaveMessages(PyObject *, PyObject *args)
{
   // The target may be a wrapped folder or a string. The string is not looked up through
   // FolderArg: it goes as it is to the overload of SaveMessages that takes a name.
   const char *f = "MailFolder_SaveMessages";
   static const char *const protos[] =
      { "SaveMessages(MailFolder *,UIdArray const *,ZFolder *)",
        "SaveMessages(MailFolder *,UIdArray const *,String const &)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( n != 3 || !zpy::IsPointerArg(o[0], MUT_) || !UIdsArg::Is(o[1]) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   MailFolder *mf;
   // Declared before the two branches but filled in just one of them, so Take runs once. Ptr_Self
   // makes it refuse a null array.
   UIdsArg uids;
   if ( zpy::IsPointerArg(o[2], "ZFolder *") )
   {
      ZFolder *target;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !uids.Take(o[1], f, 2, "UIdArray const *", zpy::Ptr_Self) ||
           !zpy::ArgTyped(o[2], f, 3, "ZFolder *", &target) )
         return nullptr;
      return zpy::FromBool(mf->SaveMessages(uids.Get(), target));
   }
   if ( zpy::IsStringArg(o[2]) )
   {
      wxString name;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !uids.Take(o[1], f, 2, "UIdArray const *", zpy::Ptr_Self) ||
           !Str(o[2], &name) )
         return nullptr;
      return zpy::FromBool(mf->SaveMessages(uids.Get(), name));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_SaveMessagesToFile(PyObject *, PyObject *args)
{
   // The window is optional, and leaving it out passes a null parent. The file name has to be a
   // string, as the overload test looks at it before the conversion.
   const char *f = "MailFolder_SaveMessagesToFile";
   static const char *const protos[] =
      { "SaveMessagesToFile(MailFolder *,UIdArray const *,String const &,wxWindow *)",
        "SaveMessagesToFile(MailFolder *,UIdArray const *,String const &)" };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n == 3 || n == 4) && zpy::IsPointerArg(o[0], MUT_) && UIdsArg::Is(o[1]) &&
        zpy::IsStringArg(o[2]) && (n == 3 || zpy::IsPointerArg(o[3], "wxWindow *")) )
   {
      MailFolder *mf;
      UIdsArg uids;
      wxString file;
      wxWindow *parent = nullptr;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !uids.Take(o[1], f, 2, "UIdArray const *", zpy::Ptr_Self) ||
           !Str(o[2], &file) || (n == 4 && !zpy::ArgTyped(o[3], f, 4, "wxWindow *", &parent)) )
         return nullptr;
      return zpy::FromBool(mf->SaveMessagesToFile(uids.Get(), file, parent));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

// DeleteOrTrashMessages and DeleteMessages: folder, uids [, flags]
PyObject *DeleteFunc(PyObject *args, const char *f, const char *const *protos, bool trash)
{
   // Both deleting functions have the same arguments, so the name, the prototypes and the trash
   // switch are what the callers supply. The flags default to 0, meaning that none of the DELETE_
   // bits is asked for.
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( (n == 2 || n == 3) && zpy::IsPointerArg(o[0], MUT_) && UIdsArg::Is(o[1]) &&
        (n == 2 || zpy::IsIntArg(o[2])) )
   {
      MailFolder *mf;
      UIdsArg uids;
      int flags = 0;
      // DeleteMessages checks a null array itself
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
           !uids.Take(o[1], f, 2, "UIdArray const *", trash ? zpy::Ptr_Self : 0) ||
           (n == 3 && !Int(o[2], f, 3, "int", &flags)) )
         return nullptr;
      // Both calls give a bool, so one conversion serves them. The switch also decided above
      // whether a null array is refused.
      return zpy::FromBool(trash ? mf->DeleteOrTrashMessages(uids.Get(), flags)
                                 : mf->DeleteMessages(uids.Get(), flags));
   }
   // The 2 is the length of the callers' arrays: protos is a plain pointer here, so WXSIZEOF could
   // not measure it.
   return zpy::OverloadFailure(f, protos, 2);
}

PyObject *MF_DeleteOrTrashMessages(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "DeleteOrTrashMessages(MailFolder *,UIdArray const *,int)",
        "DeleteOrTrashMessages(MailFolder *,UIdArray const *)" };
   return DeleteFunc(args, "MailFolder_DeleteOrTrashMessages", protos, true);
}

PyObject *MF_DeleteMessages(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "DeleteMessages(MailFolder *,UIdArray const *,int)",
        "DeleteMessages(MailFolder *,UIdArray const *)" };
   return DeleteFunc(args, "MailFolder_DeleteMessages", protos, false);
}

PyObject *MF_UnDeleteMessages(PyObject *, PyObject *args)
{
   // Just one form, so ParseArgs checks the count and no overload test is needed.
   const char *f = "MailFolder_UnDeleteMessages";
   PyObject *o[2];
   MailFolder *mf;
   UIdsArg uids;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
        !uids.Take(o[1], f, 2, "UIdArray const *", zpy::Ptr_Self) )
      return nullptr;
   return zpy::FromBool(mf->UnDeleteMessages(uids.Get()));
}

// ReplyMessages and ForwardMessages: folder, uids, params [, parent]
PyObject *ComposeFunc(PyObject *args, const char *f, const char *const *protos, bool reply)
{
   // Replying and forwarding differ in the last call only. A list of UIDs and a reply kind are
   // converted into uids and params, which live until that call returns.
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n == 3 || n == 4) && zpy::IsPointerArg(o[0], MUT_) && UIdsArg::Is(o[1]) &&
        ParamsArg::Is(o[2]) && (n == 3 || zpy::IsPointerArg(o[3], "wxWindow *")) )
   {
      MailFolder *mf;
      UIdsArg uids;
      ParamsArg params;
      wxWindow *parent = nullptr;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !uids.Take(o[1], f, 2, "UIdArray const *", zpy::Ptr_Self) ||
           !params.Take(o[2], f, 3) || (n == 4 && !zpy::ArgTyped(o[3], f, 4, "wxWindow *", &parent)) )
         return nullptr;
      // Neither call's outcome is reported: the script gets None, also when an array was empty.
      if ( reply )
         mf->ReplyMessages(uids.Get(), params.Get(), parent);
      else
         mf->ForwardMessages(uids.Get(), params.Get(), parent);
      return NoneObj();
   }
   return zpy::OverloadFailure(f, protos, 2);
}

PyObject *MF_ReplyMessages(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "ReplyMessages(MailFolder *,UIdArray const *,Params const &,wxWindow *)",
        "ReplyMessages(MailFolder *,UIdArray const *,Params const &)" };
   return ComposeFunc(args, "MailFolder_ReplyMessages", protos, true);
}

PyObject *MF_ForwardMessages(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "ForwardMessages(MailFolder *,UIdArray const *,Params const &,wxWindow *)",
        "ForwardMessages(MailFolder *,UIdArray const *,Params const &)" };
   return ComposeFunc(args, "MailFolder_ForwardMessages", protos, false);
}

PyObject *MF_SortMessages(PyObject *, PyObject *args)
{
   // The script has to supply the memory for the result: a MsgnoType pointer, passed on as it is.
   // Ptr_Reference refuses a null, but the size of the memory is not known here, so it must suit
   // what SortMessages writes.
   const char *f = "MailFolder_SortMessages";
   PyObject *o[3];
   MailFolder *mf;
   MsgnoType *result;
   SortParams *params;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
        !zpy::ArgTyped(o[1], f, 2, "MsgnoType *", &result, zpy::Ptr_Reference) ||
        !zpy::ArgTyped(o[2], f, 3, "SortParams const &", &params, zpy::Ptr_Reference) )
      return nullptr;
   return zpy::FromBool(mf->SortMessages(result, *params));
}

PyObject *MF_ThreadMessages(PyObject *, PyObject *args)
{
   // The order of the arguments differs from MF_SortMessages: here the parameters come first and
   // the object that receives the result comes last.
   const char *f = "MailFolder_ThreadMessages";
   PyObject *o[3];
   MailFolder *mf;
   ThreadParams *params;
   ThreadData *data;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
        !zpy::ArgTyped(o[1], f, 2, "ThreadParams const &", &params, zpy::Ptr_Reference) ||
        !zpy::ArgTyped(o[2], f, 3, "ThreadData *", &data, zpy::Ptr_Reference) )
      return nullptr;
   return zpy::FromBool(mf->ThreadMessages(*params, data));
}

PyObject *MF_ProcessNewMail(PyObject *, PyObject *args)
{
   // The array is both input and output. To see which UIDs are left after the call, a script has
   // to pass a wrapped UIdArray, as a list is copied on the way in.
   const char *f = "MailFolder_ProcessNewMail";
   static const char *const protos[] =
      { "ProcessNewMail(MailFolder *,UIdArray &,ZFolder const *)",
        "ProcessNewMail(MailFolder *,UIdArray &)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( (n == 2 || n == 3) && zpy::IsPointerArg(o[0], MUT_) && UIdsArg::Is(o[1]) &&
        (n == 2 || FolderArg::Is(o[2])) )
   {
      MailFolder *mf;
      UIdsArg uids;
      FolderArg dest;
      if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !uids.Take(o[1], f, 2, "UIdArray &", zpy::Ptr_Reference) ||
           (n == 3 && !dest.Take(o[2], f, 3, "ZFolder const *")) )
         return nullptr;
      // Edited() is dereferenced, which Ptr_Reference in the Take call above allows. Without a
      // third argument dest was never filled and gives a null folder.
      return zpy::FromBool(mf->ProcessNewMail(*uids.Edited(), dest.Get()));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MF_ApplyFilterRules(PyObject *, PyObject *args)
{
   // The array is const for this call, so passing a list loses nothing. The int result of the
   // filters is handed on unchanged.
   const char *f = "MailFolder_ApplyFilterRules";
   PyObject *o[2];
   MailFolder *mf;
   UIdsArg uids;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) ||
        !uids.Take(o[1], f, 2, "UIdArray const &", zpy::Ptr_Reference) )
      return nullptr;
   return zpy::FromLong(mf->ApplyFilterRules(*uids.Get()));
}

PyObject *MF_SetInteractiveFrame(PyObject *, PyObject *args)
{
   // Both the frame passed in and the one handed back are lent: the script object does not control
   // how long either window lives.
   const char *f = "MailFolder_SetInteractiveFrame";
   PyObject *o[2];
   MailFolder *mf;
   wxFrame *frame;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) || !zpy::ArgTyped(o[1], f, 2, "wxFrame *", &frame) )
      return nullptr;
   return zpy::NewPointer(mf->SetInteractiveFrame(frame), "wxFrame *", zpy::Borrowed);
}

PyObject *MF_ListFolders(PyObject *, PyObject *args)
{
   // The folder and the ASMailFolder are required, and up to five more arguments may follow. They
   // can be left out only from the end, so a script that wants to give a reference must also give
   // the pattern and the bool.
   const char *f = "MailFolder_ListFolders";
   static const char *const protos[] =
   {
      "ListFolders(MailFolder *,ASMailFolder *,String const &,bool,String const &,UserData,Ticket)",
      "ListFolders(MailFolder *,ASMailFolder *,String const &,bool,String const &,UserData)",
      "ListFolders(MailFolder *,ASMailFolder *,String const &,bool,String const &)",
      "ListFolders(MailFolder *,ASMailFolder *,String const &,bool)",
      "ListFolders(MailFolder *,ASMailFolder *,String const &)",
      "ListFolders(MailFolder *,ASMailFolder *)"
   };
   PyObject *o[7];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 7, &n) )
      return nullptr;
   if ( n < 2 || n > 7 || !zpy::IsPointerArg(o[0], MUT_) || !zpy::IsPointerArg(o[1], "ASMailFolder *") ||
        (n > 2 && !zpy::IsStringArg(o[2])) || (n > 3 && !zpy::IsBoolArg(o[3])) ||
        (n > 4 && !zpy::IsStringArg(o[4])) || (n > 5 && !zpy::IsOpaqueArg(o[5], "UserData")) ||
        (n > 6 && !zpy::IsOpaqueArg(o[6], "Ticket")) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   MailFolder *mf;
   ASMailFolder *asmf;
   // Values for the arguments left out: all names, not limited to subscribed folders, and an empty
   // reference. A call with n = 3 replaces the pattern and keeps the others.
   wxString pattern = "*", reference;
   bool subscribed = false;
   // The user data and the ticket travel through Python as opaque numbers, so both are held as
   // long here and cast to their own types at the call.
   long ud = 0, ticket = -1;
   if ( !zpy::ArgSelf(o[0], f, MUT_, &mf) || !zpy::ArgTyped(o[1], f, 2, "ASMailFolder *", &asmf) ||
        (n > 2 && !Str(o[2], &pattern)) || (n > 3 && !Bool(o[3], f, 4, &subscribed)) ||
        (n > 4 && !Str(o[4], &reference)) ||
        (n > 5 && !zpy::ArgOpaque(o[5], f, 6, "UserData", &ud)) ||
        (n > 6 && !zpy::ArgOpaque(o[6], f, 7, "Ticket", &ticket)) )
      return nullptr;
   mf->ListFolders(asmf, pattern, subscribed, reference,
                   reinterpret_cast<UserData>(ud), Ticket(ticket));
   return NoneObj();
}

PyObject *MF_Delete(PyObject *, PyObject *args)
{
   // Goes through the common destroy function under the type the folders are wrapped with, and
   // does not call anything on the folder itself.
   return zpy::DestroyArg(args, "delete_MailFolder", "MailFolder *");
}

PyObject *MF_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, "MailFolder *");
}

// ----------------------------------------------------------------------------
// functions on configured folders and the rest of the static ones
// ----------------------------------------------------------------------------

/// The forms "Name(folder)" and "Name(folder, second)" of a static function.
/// A name that names no folder gives def without calling anything.
template <typename Second, typename Call>
PyObject *FolderFunc(PyObject *args, const char *f, const char *const *protos,
                     bool (*isSecond)(PyObject *), bool (*second)(PyObject *, const char *, Second *),
                     Second def, PyObject *(*unknown)(), Call call)
{
   // Carries the work for four static functions. The caller supplies a test and a converter for
   // the second argument, its default, an answer for unknown names and the real call, so that each
   // of them is left with just a few lines.
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   // The second argument is looked at only when there are two. A null isSecond leaves the form
   // with one argument, and the count of prototypes at the end follows the same rule.
   if ( (n == 1 || (n == 2 && isSecond && isSecond(o[1]))) && FolderArg::Is(o[0]) )
   {
      FolderArg folder;
      // With one argument the default stays in place; with two the converter overwrites it.
      Second s = def;
      if ( !folder.Take(o[0], f, 1, "ZFolder const *") || (n == 2 && !second(o[1], f, &s)) )
         return nullptr;
      // This covers names that match nothing. A null that came as an object and not as a name
      // passes on, which is why the calls given to this template test the folder again.
      if ( folder.Unknown(o[0]) )
         return unknown();
      // The folder is valid during the call, as FolderArg holds the reference of a lookup until
      // this block is left.
      return call(folder.Get(), s);
   }
   return zpy::OverloadFailure(f, protos, isSecond ? 2 : 1);
}

// Pairs of a test and a converter in the shape FolderFunc asks for. The position in messages is
// fixed at 2, because that is where the second argument stands.
bool IsFrame(PyObject *o) { return zpy::IsPointerArg(o, "wxFrame *"); }
bool Frame(PyObject *o, const char *f, wxFrame **out) { return zpy::ArgTyped(o, f, 2, "wxFrame *", out); }
bool IsBool(PyObject *o) { return zpy::IsBoolArg(o); }
bool BoolArg2(PyObject *o, const char *f, bool *out) { return Bool(o, f, 2, out); }
bool IsMode(PyObject *o) { return zpy::IsIntArg(o); }
bool IsStr(PyObject *o) { return zpy::IsStringArg(o); }
// The function name is not used, but the parameter has to be there to match the pointer type
// FolderFunc takes.
bool StrArg2(PyObject *o, const char *, wxString *out) { return Str(o, out); }
// This and the next two build the answer for a folder name that matches nothing. They are
// functions and not ready objects, because each call has to return a new reference.
PyObject *FalseObj() { return zpy::FromBool(false); }
PyObject *MinusOne() { return zpy::FromLong(-1); }
PyObject *Empty() { return Text(wxString()); }

PyObject *MS_OpenFolder(PyObject *, PyObject *args)
{
   // Has three arguments, one more than FolderFunc can take, so it is written out. The result is
   // None for an unknown name, otherwise the opened folder with its reference.
   const char *f = "MailFolder_OpenFolder";
   static const char *const protos[] =
      { "OpenFolder(ZFolder const *,MailFolder::OpenMode,wxFrame *)",
        "OpenFolder(ZFolder const *,MailFolder::OpenMode)",
        "MailFolder::OpenFolder(ZFolder const *)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   // Each test has the form "not given or of the right type": with n = 1 the mode and the frame
   // are skipped, with n = 2 only the frame is.
   if ( n >= 1 && n <= 3 && FolderArg::Is(o[0]) && (n < 2 || IsMode(o[1])) &&
        (n < 3 || IsFrame(o[2])) )
   {
      FolderArg folder;
      int mode = MailFolder::Normal;
      wxFrame *frame = nullptr;
      if ( !folder.Take(o[0], f, 1, "ZFolder const *") ||
           (n >= 2 && !Int(o[1], f, 2, "MailFolder::OpenMode", &mode)) ||
           (n == 3 && !zpy::ArgTyped(o[2], f, 3, "wxFrame *", &frame)) )
         return nullptr;
      // The lookup has already logged the unknown name, so None is returned without raising an
      // exception.
      if ( !folder.Get() )
         return NoneObj();
      return OwnedFolder(MailFolder::OpenFolder(folder.Get(), MailFolder::OpenMode(mode), frame));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MS_HalfOpenFolder(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "HalfOpenFolder(ZFolder const *,wxFrame *)", "MailFolder::HalfOpenFolder(ZFolder const *)" };
   // The type of the second argument is spelled out because nullptr as the default would not let
   // the compiler deduce it. The inner test handles a folder argument that is null without being
   // an unknown name.
   return FolderFunc<wxFrame *>(args, "MailFolder_HalfOpenFolder", protos, IsFrame, Frame, nullptr,
      NoneObj, [](ZFolder *folder, wxFrame *frame)
      { return folder ? OwnedFolder(MailFolder::HalfOpenFolder(folder, frame)) : NoneObj(); });
}

PyObject *MS_CloseFolder(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "CloseFolder(ZFolder const *,bool)", "MailFolder::CloseFolder(ZFolder const *)" };
   // Leaving out the second argument passes true for linger. The && keeps CloseFolder from being
   // called without a folder, and the answer is then False.
   return FolderFunc<bool>(args, "MailFolder_CloseFolder", protos, IsBool, BoolArg2, true,
      FalseObj, [](ZFolder *folder, bool linger)
      { return zpy::FromBool(folder && MailFolder::CloseFolder(folder, linger)); });
}

PyObject *MS_CheckFolder(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "CheckFolder(ZFolder const *,wxFrame *)", "MailFolder::CheckFolder(ZFolder const *)" };
   // Here an unknown folder means False, the same as a check that failed; the log tells the two
   // apart.
   return FolderFunc<wxFrame *>(args, "MailFolder_CheckFolder", protos, IsFrame, Frame, nullptr,
      FalseObj, [](ZFolder *folder, wxFrame *frame)
      { return zpy::FromBool(folder && MailFolder::CheckFolder(folder, frame)); });
}

PyObject *MS_GetOpenedFolderFor(PyObject *, PyObject *args)
{
   const char *f = "MailFolder_GetOpenedFolderFor";
   PyObject *o[1];
   FolderArg folder;
   if ( !zpy::ParseArgs(args, f, 1, o) || !folder.Take(o[0], f, 1, "ZFolder const *") )
      return nullptr;
   // A folder that is already open is handed out with a reference of its own, so the script object
   // can release it like one it opened itself.
   return folder.Get() ? OwnedFolder(MailFolder::GetOpenedFolderFor(folder.Get())) : NoneObj();
}

PyObject *MS_CloseAll(PyObject *, PyObject *args)
{
   const char *f = "MailFolder_CloseAll";
   static const char *const protos[] = { "CloseAll(ZFolderList *)", "MailFolder::CloseAll()" };
   PyObject *o[1];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 1, &n) )
      return nullptr;
   // The form without arguments calls the function without any, so the default set in its
   // declaration applies and is not repeated here.
   if ( n == 0 )
      return zpy::FromLong(MailFolder::CloseAll());
   if ( n == 1 && zpy::IsPointerArg(o[0], "ZFolderList *") )
   {
      ZFolderList *list;
      if ( !zpy::ArgTyped(o[0], f, 1, "ZFolderList *", &list) )
         return nullptr;
      return zpy::FromLong(MailFolder::CloseAll(list));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MS_PingAllOpened(PyObject *, PyObject *args)
{
   // Same layout as MS_CloseAll, with a frame as the optional argument and a bool as the result.
   const char *f = "MailFolder_PingAllOpened";
   static const char *const protos[] = { "PingAllOpened(wxFrame *)", "MailFolder::PingAllOpened()" };
   PyObject *o[1];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 1, &n) )
      return nullptr;
   if ( n == 0 )
      return zpy::FromBool(MailFolder::PingAllOpened());
   if ( n == 1 && IsFrame(o[0]) )
   {
      wxFrame *frame;
      if ( !zpy::ArgTyped(o[0], f, 1, "wxFrame *", &frame) )
         return nullptr;
      return zpy::FromBool(MailFolder::PingAllOpened(frame));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

// a function of one configured folder
#define ZPY_CFG_FUNC(name, unknown, expr)                                        \
   PyObject *MS_##name(PyObject *, PyObject *args)                               \
   {                                                                            \
      PyObject *o[1];                                                            \
      FolderArg folder;                                                          \
      if ( !zpy::ParseArgs(args, "MailFolder_" #name, 1, o) ||                            \
           !folder.Take(o[0], "MailFolder_" #name, 1, "ZFolder const *") )       \
         return nullptr;                                                         \
      if ( !folder.Get() )                                                       \
         return unknown;                                                         \
      return expr;                                                               \
   }

// The second macro argument is evaluated only when there is no folder. The two answers differ with
// the result type: False for a deletion that did not happen, -1 for a count of cleared messages.
ZPY_CFG_FUNC(DeleteFolder, FalseObj(), zpy::FromBool(MailFolder::DeleteFolder(folder.Get())))
ZPY_CFG_FUNC(ClearFolder, MinusOne(), zpy::FromLong(MailFolder::ClearFolder(folder.Get())))

PyObject *MS_Rename(PyObject *, PyObject *args)
{
   const char *f = "MailFolder_Rename";
   PyObject *o[2];
   FolderArg folder;
   wxString name;
   if ( !zpy::ParseArgs(args, f, 2, o) || !folder.Take(o[0], f, 1, "ZFolder const *") || !Str(o[1], &name) )
      return nullptr;
   // The && stops before Rename when there is no folder, so an unknown name gives False.
   return zpy::FromBool(folder.Get() && MailFolder::Rename(folder.Get(), name));
}

PyObject *MS_CanExit(PyObject *, PyObject *args)
{
   PyObject *o[1];
   wxString text;
   if ( !zpy::ParseArgs(args, "MailFolder_CanExit", 1, o) || !Str(o[0], &text) )
      return nullptr;
   return zpy::FromBool(MailFolder::CanExit(&text));
}

PyObject *MS_SaveMessageAsMBOX(PyObject *, PyObject *args)
{
   // The text may come as a str or as raw bytes with a length. The number of arguments separates
   // the two forms: two for the str, three for the bytes.
   const char *f = "MailFolder_SaveMessageAsMBOX";
   static const char *const protos[] =
      { "SaveMessageAsMBOX(String const &,void const *,size_t)",
        "MailFolder::SaveMessageAsMBOX(String const &,String const &)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   wxString file;
   if ( n == 2 && zpy::IsStringArg(o[0]) && zpy::IsStringArg(o[1]) )
   {
      wxString text;
      if ( !Str(o[0], &file) || !Str(o[1], &text) )
         return nullptr;
      return zpy::FromBool(MailFolder::SaveMessageAsMBOX(file, text));
   }
   // the data are bytes, whose own length bounds what is written
   if ( n == 3 && zpy::IsStringArg(o[0]) && o[1] != ZPy_None() && zpy::IsCharPtrArg(o[1]) &&
        zpy::IsIntArg(o[2]) )
   {
      // ArgBytes copies the data into this string, so the pointer passed on stays valid during the
      // call whatever becomes of the Python object.
      std::string data;
      unsigned long len;
      if ( !Str(o[0], &file) || !zpy::ArgBytes(o[1], f, 2, "void const *", &data) ||
           !zpy::ArgUnsigned(o[2], f, 3, "size_t", &len) )
         return nullptr;
      // The length comes from the script and must not exceed the copied data. With 5 bytes, a
      // length of 3 writes the first 3 and a length of 8 raises a ValueError before anything is
      // written.
      if ( len > data.size() )
         return zpy::SetError(zpy::Error_Value, zpy::ConversionFailureText(f, 3, "size_t") +
                              ": longer than the data");
      return zpy::FromBool(MailFolder::SaveMessageAsMBOX(file, data.data(), len));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

// ReplyMessage and ForwardMessage: message, params [, profile [, parent [, composer]]]
PyObject *ComposeOne(PyObject *args, const char *f, const char *const *protos, bool reply)
{
   // Composes for one message, which needs no folder. The three optional arguments can be left out
   // from the end, and each then stays null.
   PyObject *o[5];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 5, &n) )
      return nullptr;
   if ( n >= 2 && n <= 5 && zpy::IsPointerArg(o[0], "Message *") && ParamsArg::Is(o[1]) &&
        (n < 3 || zpy::IsPointerArg(o[2], "Profile *")) &&
        (n < 4 || zpy::IsPointerArg(o[3], "wxWindow *")) &&
        (n < 5 || zpy::IsPointerArg(o[4], "Composer *")) )
   {
      Message *msg;
      ParamsArg params;
      Profile *profile = nullptr;
      wxWindow *parent = nullptr;
      Composer *composer = nullptr;
      if ( !zpy::ArgTyped(o[0], f, 1, "Message *", &msg) || !params.Take(o[1], f, 2) ||
           (n >= 3 && !zpy::ArgTyped(o[2], f, 3, "Profile *", &profile)) ||
           (n >= 4 && !zpy::ArgTyped(o[3], f, 4, "wxWindow *", &parent)) ||
           (n == 5 && !zpy::ArgTyped(o[4], f, 5, "Composer *", &composer)) )
         return nullptr;
      // A null message is a mistake of the calling script: wxCHECK_MSG raises a wxWidgets
      // assertion where those are enabled and returns None in any case. The test must stand before
      // the calls, which take the message as given.
      wxCHECK_MSG( msg, NoneObj(), reply ? "no message to reply to" : "no message to forward" );
      Composer *cv = reply ? MailFolder::ReplyMessage(msg, params.Get(), profile, parent, composer)
                           : MailFolder::ForwardMessage(msg, params.Get(), profile, parent, composer);
      // The composer belongs to the program, so the script gets it lent and letting go of the
      // object does not close it.
      return zpy::NewPointer(cv, "Composer *", zpy::Borrowed);
   }
   // Four prototypes, for two to five arguments. The number has to match the arrays in the two
   // callers, whose size cannot be seen through the pointer.
   return zpy::OverloadFailure(f, protos, 4);
}

PyObject *MS_ReplyMessage(PyObject *, PyObject *args)
{
   static const char *const protos[] =
   {
      "ReplyMessage(Message *,Params const &,Profile *,wxWindow *,Composer *)",
      "ReplyMessage(Message *,Params const &,Profile *,wxWindow *)",
      "ReplyMessage(Message *,Params const &,Profile *)",
      "MailFolder::ReplyMessage(Message *,Params const &)"
   };
   return ComposeOne(args, "MailFolder_ReplyMessage", protos, true);
}

PyObject *MS_ForwardMessage(PyObject *, PyObject *args)
{
   static const char *const protos[] =
   {
      "ForwardMessage(Message *,Params const &,Profile *,wxWindow *,Composer *)",
      "ForwardMessage(Message *,Params const &,Profile *,wxWindow *)",
      "ForwardMessage(Message *,Params const &,Profile *)",
      "MailFolder::ForwardMessage(Message *,Params const &)"
   };
   return ComposeOne(args, "MailFolder_ForwardMessage", protos, false);
}

PyObject *MS_Subscribe(PyObject *, PyObject *args)
{
   // The folder type must be an opaque number or an int, while the host and the mailbox are
   // strings. The last argument defaults to true, so subscribing is the short form.
   const char *f = "MailFolder_Subscribe";
   static const char *const protos[] =
      { "Subscribe(String const &,ZFolderType,String const &,bool)",
        "MailFolder::Subscribe(String const &,ZFolderType,String const &)" };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n == 3 || n == 4) && zpy::IsStringArg(o[0]) && zpy::IsOpaqueArg(o[1], "ZFolderType") &&
        zpy::IsStringArg(o[2]) && (n == 3 || zpy::IsBoolArg(o[3])) )
   {
      wxString host, mailbox;
      long type;
      bool subscribe = true;
      if ( !Str(o[0], &host) || !zpy::ArgOpaque(o[1], f, 2, "ZFolderType", &type) ||
           !Str(o[2], &mailbox) || (n == 4 && !Bool(o[3], f, 4, &subscribe)) )
         return nullptr;
      return zpy::FromBool(MailFolder::Subscribe(host, ZFolderType(type), mailbox, subscribe));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MS_GetLogicalMailboxName(PyObject *, PyObject *args)
{
   PyObject *o[1];
   wxString name;
   if ( !zpy::ParseArgs(args, "MailFolder_GetLogicalMailboxName", 1, o) || !Str(o[0], &name) )
      return nullptr;
   return Text(MailFolder::GetLogicalMailboxName(name));
}

PyObject *MS_ExistsMH(PyObject *, PyObject *args)
{
   // The null array is fine with a count of 0, as there is no argument to store.
   if ( !zpy::ParseArgs(args, "MailFolder_ExistsMH", 0, nullptr) )
      return nullptr;
   return zpy::FromBool(MailFolder::ExistsMH());
}

PyObject *MS_InitializeMH(PyObject *, PyObject *args)
{
   if ( !zpy::ParseArgs(args, "MailFolder_InitializeMH", 0, nullptr) )
      return nullptr;
   return Text(MailFolder::InitializeMH());
}

PyObject *MS_InitializeNewsSpool(PyObject *, PyObject *args)
{
   if ( !zpy::ParseArgs(args, "MailFolder_InitializeNewsSpool", 0, nullptr) )
      return nullptr;
   return Text(MailFolder::InitializeNewsSpool());
}

PyObject *MS_GetImapSpec(PyObject *, PyObject *args)
{
   static const char *const protos[] =
      { "GetImapSpec(ZFolder const *,String const &)", "MailFolder::GetImapSpec(ZFolder const *)" };
   // An omitted login is passed on as an empty string. For a folder that cannot be found the
   // script gets an empty string too, not None, so the result is a str in both cases.
   return FolderFunc<wxString>(args, "MailFolder_GetImapSpec", protos, IsStr, StrArg2, wxString(),
      Empty, [](ZFolder *folder, const wxString& login)
      { return Text(folder ? MailFolder::GetImapSpec(folder, login) : wxString()); });
}

PyObject *MS_SpecToFolderName(PyObject *, PyObject *args)
{
   const char *f = "MailFolder_SpecToFolderName";
   PyObject *o[3];
   wxString spec, name;
   long type;
   if ( !zpy::ParseArgs(args, f, 3, o) || !Str(o[0], &spec) ||
        !zpy::ArgOpaque(o[1], f, 2, "ZFolderType", &type) || !Str(o[2], &name) )
      return nullptr;
   return zpy::FromBool(MailFolder::SpecToFolderName(spec, ZFolderType(type), &name));
}

PyObject *MS_GetMHFolderName(PyObject *, PyObject *args)
{
   PyObject *o[1];
   wxString path;
   if ( !zpy::ParseArgs(args, "MailFolder_GetMHFolderName", 1, o) || !Str(o[0], &path) )
      return nullptr;
   return zpy::FromBool(MailFolder::GetMHFolderName(&path));
}

PyObject *MS_ImportFoldersMH(PyObject *, PyObject *args)
{
   // The bool defaults to true, so a call with just the root asks for all folders.
   const char *f = "MailFolder_ImportFoldersMH";
   static const char *const protos[] =
      { "ImportFoldersMH(String const &,bool)", "MailFolder::ImportFoldersMH(String const &)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   if ( (n == 1 || n == 2) && zpy::IsStringArg(o[0]) && (n == 1 || zpy::IsBoolArg(o[1])) )
   {
      wxString root;
      bool all = true;
      if ( !Str(o[0], &root) || (n == 2 && !Bool(o[1], f, 2, &all)) )
         return nullptr;
      return zpy::FromBool(MailFolder::ImportFoldersMH(root, all));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MS_Init(PyObject *, PyObject *args)
{
   if ( !zpy::ParseArgs(args, "MailFolder_Init", 0, nullptr) )
      return nullptr;
   return zpy::FromBool(MailFolder::Init());
}

PyObject *MS_CleanUp(PyObject *, PyObject *args)
{
   if ( !zpy::ParseArgs(args, "MailFolder_CleanUp", 0, nullptr) )
      return nullptr;
   // The call gives no result, so None follows. It works on the static state of MailFolder, not on
   // any one folder object.
   MailFolder::CleanUp();
   return NoneObj();
}

PyObject *MS_GetLogCircle(PyObject *, PyObject *args)
{
   if ( !zpy::ParseArgs(args, "MailFolder_GetLogCircle", 0, nullptr) )
      return nullptr;
   // GetLogCircle gives a reference to an object that is not the script's. Its address is wrapped
   // as borrowed, and "ZLogCircle *" is declared without a destroy function.
   return zpy::NewPointer(&MailFolder::GetLogCircle(), "ZLogCircle *", zpy::Borrowed);
}

PyObject *SFU_New(PyObject *, PyObject *args)
{
   // Suspends the updates at once, in the constructor, and keeps them suspended for as long as the
   // script holds the object.
   const char *f = "new_SuspendFolderUpdates";
   PyObject *o[1];
   MailFolder *mf;
   if ( !zpy::ParseArgs(args, f, 1, o) || !zpy::ArgSelf(o[0], f, MUT_, &mf) )
      return nullptr;
   return zpy::NewPointer(new SuspendFolderUpdates(mf), "SuspendFolderUpdates *", zpy::New);
}

PyObject *SFU_Delete(PyObject *, PyObject *args)
{
   // Lets a script end the suspension at a moment of its choosing, as the destructor run by
   // DestroySuspend resumes the updates.
   return zpy::DestroyArg(args, "delete_SuspendFolderUpdates", "SuspendFolderUpdates *");
}

PyObject *SFU_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, "SuspendFolderUpdates *");
}

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------

#define ROW(name, func) { name, func, ZPY_METH_VARARGS, nullptr }
// MROW is for the MF_ functions and SROW for the MS_ ones, yet both give script names starting
// with "MailFolder_". A script therefore cannot tell methods from static functions by name, and a
// name may be used in one of the two groups only.
#define MROW(name) ROW("MailFolder_" #name, MF_##name)
#define SROW(name) ROW("MailFolder_" #name, MS_##name)

// Python refers to this table for as long as the module exists, so it must not be a local. A new
// function becomes visible to scripts through a row here, and the row of nulls has to remain the
// last.
PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   SROW(OpenFolder), SROW(HalfOpenFolder), SROW(CloseFolder), SROW(CheckFolder),
   SROW(GetOpenedFolderFor), SROW(CloseAll), SROW(PingAllOpened), SROW(DeleteFolder),
   SROW(Rename), SROW(ClearFolder), SROW(CanExit), SROW(SaveMessageAsMBOX),
   SROW(ForwardMessage), SROW(ReplyMessage), SROW(Subscribe),
   MROW(ListFolders), MROW(IsOpened), MROW(IsReadOnly), MROW(CanSetFlag), MROW(GetName),
   MROW(GetType), MROW(GetFlags), MROW(GetProfile), MROW(IsInCriticalSection),
   MROW(GetClassName), MROW(CreateServerInfo), MROW(GetFolderDelimiter),
   SROW(GetLogicalMailboxName), MROW(NeedsNetwork), MROW(GetHeaders), MROW(GetHeaderInfo),
   MROW(GetMessageCount), MROW(IsEmpty), MROW(CountNewMessages), MROW(CountRecentMessages),
   MROW(CountUnseenMessages), MROW(CountDeletedMessages), MROW(CountAllMessages),
   MROW(GetMsgnoFromUID), MROW(Ping), MROW(Checkpoint), MROW(GetMessage),
   MROW(DeleteMessage), MROW(UnDeleteMessage), MROW(SetMessageFlag), MROW(SetSequenceFlag),
   MROW(SetFlagForAll), MROW(SetFlag), MROW(AppendMessage), MROW(ExpungeMessages),
   MROW(SearchByFlag), MROW(SearchMessages), MROW(SaveMessages), MROW(SaveMessagesToFile),
   MROW(DeleteOrTrashMessages), MROW(DeleteMessages), MROW(UnDeleteMessages),
   MROW(ReplyMessages), MROW(ForwardMessages), MROW(SortMessages), MROW(ThreadMessages),
   MROW(Lock), MROW(UnLock), MROW(IsLocked), MROW(ProcessNewMail), MROW(ApplyFilterRules),
   SROW(ExistsMH), SROW(InitializeMH), SROW(InitializeNewsSpool), SROW(GetImapSpec),
   SROW(SpecToFolderName), SROW(GetMHFolderName), SROW(ImportFoldersMH), SROW(Init),
   SROW(CleanUp), MROW(SetInteractiveFrame), MROW(GetInteractiveFrame), SROW(GetLogCircle),
   MROW(RequestUpdate), MROW(SuspendUpdates), MROW(ResumeUpdates),
   ROW("delete_MailFolder", MF_Delete),
   ROW("MailFolder_swigregister", MF_Register),
   ROW("new_SuspendFolderUpdates", SFU_New),
   ROW("delete_SuspendFolderUpdates", SFU_Delete),
   ROW("SuspendFolderUpdates_swigregister", SFU_Register),
   { nullptr, nullptr, 0, nullptr }
};

// The 1 is the reference count of this static definition. A size of -1 says that the module's
// state is global, so Python will not create a second, independent instance of it.
PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_MailFolder", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

// The numbers scripts pass as message flags, reply kinds, open modes, sequence kinds, search flags
// and delete flags. They are taken from the enums and not written out, so a change of the enum
// reaches the scripts by itself.
const struct { const char *name; long value; } gs_constants[] =
{
   { "MailFolder_MSG_STAT_NEW", MailFolder::MSG_STAT_NEW },
   { "MailFolder_MSG_STAT_SEEN", MailFolder::MSG_STAT_SEEN },
   { "MailFolder_MSG_STAT_DELETED", MailFolder::MSG_STAT_DELETED },
   { "MailFolder_MSG_STAT_ANSWERED", MailFolder::MSG_STAT_ANSWERED },
   { "MailFolder_MSG_STAT_RECENT", MailFolder::MSG_STAT_RECENT },
   { "MailFolder_MSG_STAT_SEARCHED", MailFolder::MSG_STAT_SEARCHED },
   { "MailFolder_MSG_STAT_FLAGGED", MailFolder::MSG_STAT_FLAGGED },
   { "MailFolder_REPLY_SENDER", MailFolder::REPLY_SENDER },
   { "MailFolder_REPLY_ALL", MailFolder::REPLY_ALL },
   { "MailFolder_REPLY_LIST", MailFolder::REPLY_LIST },
   { "MailFolder_FOLLOWUP_TO_NEWSGROUP", MailFolder::FOLLOWUP_TO_NEWSGROUP },
   { "MailFolder_REPLY", MailFolder::REPLY },
   { "MailFolder_Normal", MailFolder::Normal },
   { "MailFolder_ReadOnly", MailFolder::ReadOnly },
   { "MailFolder_HalfOpen", MailFolder::HalfOpen },
   { "MailFolder_SEQ_UID", MailFolder::SEQ_UID },
   { "MailFolder_SEQ_MSGNO", MailFolder::SEQ_MSGNO },
   { "MailFolder_SEARCH_MSGNO", MailFolder::SEARCH_MSGNO },
   { "MailFolder_SEARCH_SET", MailFolder::SEARCH_SET },
   { "MailFolder_SEARCH_UNSET", MailFolder::SEARCH_UNSET },
   { "MailFolder_SEARCH_UNDELETED", MailFolder::SEARCH_UNDELETED },
   { "MailFolder_SEARCH_UID", MailFolder::SEARCH_UID },
   { "MailFolder_DELETE_ALLOW_TRASH", MailFolder::DELETE_ALLOW_TRASH },
   { "MailFolder_DELETE_NO_TRASH", MailFolder::DELETE_NO_TRASH },
   { "MailFolder_DELETE_NO_EXPUNGE", MailFolder::DELETE_NO_EXPUNGE },
   { "MailFolder_DELETE_EXPUNGE", MailFolder::DELETE_EXPUNGE },
};

} // anonymous namespace

void CreateModule_MailFolder()
{
   // The one type here that behaves as a sequence: the count function gives len() and the item
   // function indexing. Both must be set before the declaration is copied into the table below.
   zpy::TypeDecl uids = Plain("UIdArray *", DestroyUIds);
   uids.count = CountUIds;
   uids.item = UIdAt;
   // Counted types share ownership with the program. Plain ones are either freed by their destroy
   // function or are never the script's to free. A new pointer type used by a function above needs
   // its entry here, under the text without const.
   const zpy::TypeDecl types[] =
   {
      Counted("ASMailFolder *", IncAS, DecAS), Plain("ArrayHeaderInfo *"), Plain("Composer *"),
      Counted("HeaderInfoList *", IncHeaders, DecHeaders), Counted("ZFolder *", IncZFolder, DecZFolder),
      Plain("ZFolderList *"), Plain("ZLogCircle *"), Plain("ZObjectRC *"),
      Counted("MailFolder *", IncFolder, DecFolder), Plain("MailFolderStatus *"),
      Counted("Message *", IncMessage, DecMessage), Plain("Params *"), Counted("Profile *", IncProfile, DecProfile),
      Plain("SearchCriterium *"), Plain("Sequence *"), Plain("ServerInfoEntry *"), Plain("SortParams *"),
      Plain("String *"), Plain("SuspendFolderUpdates *", DestroySuspend), Plain("ThreadData *"),
      Plain("ThreadParams *"), uids, Plain("char *"), Plain("wxFrame *"), Plain("wxWindow *"),
      Plain("MsgnoType *")
   };
   // With this an opened folder can be given to functions that want a ZObjectRC *. The conversion
   // goes in that one direction.
   const zpy::ConversionDecl convs[] = { { "MailFolder *", "ZObjectRC *", FolderToRC } };
   PyObject *module = zpy::CreateModule(&gs_module, types, WXSIZEOF(types), convs, WXSIZEOF(convs));
   // A failed creation leaves no module to fill, so the constants are skipped.
   if ( !module )
      return;
   for ( const auto& c : gs_constants )
      zpy::AddIntConstant(module, c.name, c.value);
}
