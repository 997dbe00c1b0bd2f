// "_HeaderInfo": scripts read the header listing of an opened folder and its
// lines.
//
// A line a listing hands out is the script's copy of the listing's line, as
// the listing drops its lines when its folder closes or expunges; it holds a
// reference of the listing, and its destroy function refuses it as it would
// the listing's own. A listing a script creates holds its folder likewise
// and is the script's (released when the script object goes). Indices,
// positions, counts and UIDs are opaque objects that int() reads; a Python int
// is taken for any of them. The own addresses of GetFromOrTo are a list of
// str, and a list given as its value gets the chosen text.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "mail/Sequence.h"

#include <wx/log.h>

#include <climits>
#include <string>

namespace
{

// ----------------------------------------------------------------------------
// the types of the module
// ----------------------------------------------------------------------------

void DestroyLine(void *p) { delete static_cast<HeaderInfo *>(p); }
// The wrapper code hands objects round as void *, which carries no type, so each cast here must
// name the very class the pointer was made from. This pair goes into the LIST row of
// CreateModule_HeaderInfo: one count up when a script object takes a hold on a listing, one down
// when it lets go.
void IncList(void *p) { static_cast<HeaderInfoList *>(p)->IncRef(); }
void DecList(void *p) { static_cast<HeaderInfoList *>(p)->DecRef(); }
// HL_Create depends on this pair: its KeepAlive call names "MailFolder *", and the row of that
// type in CreateModule_HeaderInfo supplies these two functions for taking and giving back the
// folder.
void IncFolder(void *p) { static_cast<MailFolder *>(p)->IncRef(); }
void DecFolder(void *p) { static_cast<MailFolder *>(p)->DecRef(); }
// The script type is called "MsgnoArray *", but the three functions here treat it as a UIdArray.
// What HL_GetAllHeadersByFlag wraps must therefore be a UIdArray made with new, or the delete and
// the element reads would work on the wrong type.
void DestroyMsgnos(void *p) { delete static_cast<UIdArray *>(p); }
size_t CountMsgnos(void *p) { return static_cast<UIdArray *>(p)->size(); }
// There is no range check here: i has to be below what CountMsgnos gives for the same array. With
// 3 elements the valid indices are 0 to 2.
long MsgnoAt(void *p, size_t i) { return long((*static_cast<UIdArray *>(p))[i]); }

// Two casts are needed: the void * must first become the HeaderInfoList * it was made from, and
// only then can the compiler move it to the ZObjectRC base, which may lie at another address
// inside the object. A direct cast to ZObjectRC * would skip that adjustment.
void *ListToRC(void *p) { return static_cast<ZObjectRC *>(static_cast<HeaderInfoList *>(p)); }

// LINE and LIST are also the names under which CreateModule_HeaderInfo declares the types, so
// results, arguments and the type table stay in step through these constants. The const texts go
// with calls that take the object as const, and MSGNO labels opaque numbers, not pointers.
const char *const LINE = "HeaderInfo *";
const char *const LINE_CONST = "HeaderInfo const *";
const char *const LIST = "HeaderInfoList *";
const char *const LIST_CONST = "HeaderInfoList const *";
const char *const MSGNO = "MsgnoType";

// ----------------------------------------------------------------------------
// arguments
// ----------------------------------------------------------------------------

template <typename T>
bool Opaque(PyObject *obj, const char *func, int argno, const char *type, T *out)
{
   // ArgOpaque always delivers a long, and the caller picks T to suit the C++ parameter: long for
   // flags and encodings, unsigned long for message numbers and UIDs. A negative number becomes a
   // large unsigned one by the usual wrap, -1 giving ULONG_MAX. On failure *out is left untouched.
   long v = 0;
   if ( !zpy::ArgOpaque(obj, func, argno, type, &v) )
      return false;
   *out = T(v);
   return true;
}

/// A `long`: a Python int in its range.
bool Long(PyObject *obj, const char *func, int argno, long *out)
{
   // The instance test also lets bool through, as Python's bool derives from int: True arrives as
   // 1. The test can answer -1 for an error of its own, which the comparison with 0 treats like a
   // wrong type.
   const int isInt = zpyApi.PyObject_IsInstance(obj, zpyApi.PyLong_Type);
   if ( isInt > 0 )
   {
      *out = zpyApi.PyLong_AsLong(obj);
      // PyLong_AsLong reports an int too large for a long by returning -1 with an exception set.
      // As -1 is also a valid value, the pending exception and not the number decides: a script's
      // -1 is accepted, 2**70 is not.
      if ( !zpyApi.PyErr_Occurred() )
         return true;
   }
   // Whatever went wrong above, overflow or wrong type, the script sees one kind of error.
   // Python's own exception is dropped first, then replaced by a TypeError that names the function
   // and the argument position.
   zpyApi.PyErr_Clear();
   zpy::SetError(zpy::Error_Type, zpy::ConversionFailureText(func, argno, "long"));
   return false;
}

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

PyObject *Msgno(MsgnoType n)
{
   // The way back from Opaque: the number goes out as a long under the MSGNO label, so a script
   // can hand a result of Count or GetIdxFromPos straight to another function that expects a
   // MsgnoType.
   return zpy::NewOpaque(long(n), MSGNO);
}

// a line of the listing: the script's copy of it, as the listing drops its own
// when the folder closes or expunges while the script may still hold it; like
// the line, it keeps the listing alive
PyObject *LineOf(HeaderInfoList *list, const HeaderInfo *hi)
{
   // A listing that has no line for the request answers null, which the script sees as None and
   // not as an exception. The test has to come first, as the copy below dereferences the pointer.
   if ( !hi )
      return ZPy_NewNone();
   // The copy is made with new and passed on under the Copy flag, so DestroyLine can delete it
   // later without touching the listing's line. KeepAlive then ties the listing to the script
   // object.
   return zpy::KeepAlive(zpy::NewPointer(new HeaderInfo(*hi), LINE, zpy::Copy), list, LIST);
}

// a text of a line, straight from the UTF-8 the line keeps
PyObject *LineText(const HeaderInfo *hi, HeaderInfo::TextField which)
{
   // The view is passed with its length, as a string_view need not end in a zero byte. This path
   // spares a conversion to wxString and back for each text read.
   const std::string_view utf8 = hi->GetTextUTF8(which);
   PyObject *s = zpyApi.PyUnicode_FromStringAndSize(utf8.data(), Py_ssize_t(utf8.size()));
   if ( s )
      return s;
   // a lone surrogate is kept as it came; the text as the line gives it back
   zpyApi.PyErr_Clear();
   // PyUnicode_FromStringAndSize decodes strictly and refuses UTF-8 that encodes a lone surrogate.
   // Its exception was cleared above, since a Python call that returns a value while an exception
   // is pending counts as an error; the result now comes by way of wxString.
   return zpy::FromString(hi->GetText(which));
}

// ----------------------------------------------------------------------------
// HeaderInfo
// ----------------------------------------------------------------------------

PyObject *HI_New(PyObject *, PyObject *args)
{
   // With a count of 0 there is nothing to store, hence the null array. Any argument given to the
   // constructor makes ParseArgs fail.
   if ( !zpy::ParseArgs(args, "new_HeaderInfo", 0, nullptr) )
      return nullptr;
   // An empty line of the script's own. It belongs to no listing, so unlike LineOf there is no
   // KeepAlive, and it goes through DestroyLine when released.
   return zpy::NewPointer(new HeaderInfo, LINE, zpy::New);
}

// Each use defines one function HI_name for the script name HeaderInfo_name. The expression is
// evaluated with hi set to the unwrapped line and must yield a new Python object.
#define ZPY_LINE_FUNC(name, expr) \
   ZPY_OBJECT_FUNC(HI_##name, "HeaderInfo_" #name, HeaderInfo, LINE_CONST, hi, expr)

// Texts go through LineText. Dates, UIDs and encodings go out as opaque numbers under their C++
// type name, while status, size and line count are ordinary Python ints. A function added here
// also needs its IROW entry in gs_methods.
ZPY_LINE_FUNC(GetSubject, LineText(hi, HeaderInfo::Text_Subject))
ZPY_LINE_FUNC(GetFrom, LineText(hi, HeaderInfo::Text_From))
ZPY_LINE_FUNC(GetTo, LineText(hi, HeaderInfo::Text_To))
ZPY_LINE_FUNC(GetNewsgroups, LineText(hi, HeaderInfo::Text_Newsgroups))
ZPY_LINE_FUNC(GetDate, zpy::NewOpaque(long(hi->GetDate()), "time_t"))
ZPY_LINE_FUNC(GetId, LineText(hi, HeaderInfo::Text_Id))
ZPY_LINE_FUNC(GetUId, zpy::NewOpaque(long(hi->GetUId()), "UIdType"))
ZPY_LINE_FUNC(GetReferences, LineText(hi, HeaderInfo::Text_References))
ZPY_LINE_FUNC(GetInReplyTo, LineText(hi, HeaderInfo::Text_InReplyTo))
ZPY_LINE_FUNC(GetStatus, zpy::FromLong(hi->GetStatus()))
ZPY_LINE_FUNC(GetSize, zpy::FromUnsigned(hi->GetSize()))
ZPY_LINE_FUNC(GetLines, zpy::FromUnsigned(hi->GetLines()))
ZPY_LINE_FUNC(GetEncoding, zpy::NewOpaque(long(hi->GetEncoding()), "wxFontEncoding"))
ZPY_LINE_FUNC(HasEncoding, zpy::FromBool(hi->HasEncoding()))
ZPY_LINE_FUNC(IsValid, zpy::FromBool(hi->IsValid()))

PyObject *HI_SetEncoding(PyObject *, PyObject *args)
{
   // The line is taken as LINE, not LINE_CONST, because it is changed. For a line that came from
   // LineOf the change lands in the script's copy: the listing's line keeps its encoding.
   const char *f = "HeaderInfo_SetEncoding";
   PyObject *o[2];
   HeaderInfo *hi;
   long enc;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, LINE, &hi) ||
        !Opaque(o[1], f, 2, "wxFontEncoding", &enc) )
      return nullptr;
   // The number is cast to the enum as it comes, with no check here that it is a known encoding.
   hi->SetEncoding(wxFontEncoding(enc));
   return ZPy_NewNone();
}

PyObject *HI_GetFromOrTo(PyObject *, PyObject *args)
{
   // Takes the line, the replace flag, the own addresses and the place for the text. The return
   // value is the kind, comparable with the HeaderInfo_Invalid, From, To and Newsgroup constants;
   // the chosen text comes back through the fourth argument.
   const char *f = "HeaderInfo_GetFromOrTo";
   PyObject *o[4];
   void *p = nullptr;
   bool replace;
   // The own addresses are an input: Take reads them and no Fill follows, so the script's list
   // stays as it was. Ptr_Reference is passed because own.Get() is dereferenced below.
   zpy::OutArg<wxArrayString> own;
   if ( !zpy::ParseArgs(args, f, 4, o) || !zpy::ArgPointer(o[0], f, 1, LINE_CONST, &p) ||
        !zpy::ArgBool(o[1], f, 2, "bool", &replace) ||
        !own.Take(o[2], f, 3, "wxArrayString const &", zpy::Ptr_Reference) )
      return nullptr;

   // the value: a list that gets the text, or a str as the temporary it was
   zpy::OutArg<wxString> value;
   // For a plain str the call still needs a string to write to. Python strings cannot be changed,
   // so the text ends in this local and is dropped, and the script gets just the kind.
   wxString temporary;
   wxString *out = &temporary;
   if ( zpy::IsListArg(o[3]) || zpy::IsPointerArg(o[3], "String *") )
   {
      if ( !value.Take(o[3], f, 4, "String *") )
         return nullptr;
      out = value.Get();
   }
   else if ( !zpy::ArgString(o[3], &temporary) )
      return nullptr;

   // GetFromOrTo is static and receives the line as a pointer, so nothing is dereferenced here;
   // that is why the line was read with ArgPointer and not with ArgSelf.
   const HeaderInfo *hi = static_cast<const HeaderInfo *>(p);
   const long kind = HeaderInfo::GetFromOrTo(hi, replace, *own.Get(), out);
   // Fill has to follow the call, as it carries the text into the script's list. When it fails a
   // null is returned, so that the Python error surfaces in place of the kind.
   if ( !value.Fill() )
      return nullptr;
   return zpy::FromLong(kind);
}

PyObject *HI_Delete(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_HeaderInfo", LINE);
}

PyObject *HI_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, LINE);
}

// ----------------------------------------------------------------------------
// HeaderInfoList
// ----------------------------------------------------------------------------

PyObject *HL_Create(PyObject *, PyObject *args)
{
   // Create's result carries a reference that the script object takes over through Owned, so no
   // extra IncRef is made.
   const char *f = "HeaderInfoList_Create";
   PyObject *o[1];
   void *p = nullptr;
   if ( !zpy::ParseArgs(args, f, 1, o) || !zpy::ArgPointer(o[0], f, 1, "MailFolder *", &p) )
      return nullptr;
   MailFolder *mf = static_cast<MailFolder *>(p);
   // the listing reads the folder without a reference: the script object
   // holds one for it
   return zpy::KeepAlive(zpy::NewPointer(HeaderInfoList::Create(mf), LIST, zpy::Owned),
                         mf, "MailFolder *");
}

// As ZPY_LINE_FUNC, but the type text is a parameter too, because some functions of a listing
// change it and others take it as const.
#define ZPY_LIST_FUNC(name, type, expr) \
   ZPY_OBJECT_FUNC(HL_##name, "HeaderInfoList_" #name, HeaderInfoList, type, hil, expr)

// Void calls use the comma form: the call runs first, then None becomes the value of the
// expression. ZPY_LIST_NUMBER_FUNC below follows the same habit for OnRemove and OnAdd.
ZPY_LIST_FUNC(Count, LIST_CONST, Msgno(hil->Count()))
ZPY_LIST_FUNC(OnClose, LIST, (hil->OnClose(), ZPy_NewNone()))
ZPY_LIST_FUNC(GetLastMod, LIST_CONST, zpy::FromUnsigned(hil->GetLastMod()))

// a listing and one opaque number
#define ZPY_LIST_NUMBER_FUNC(name, type, argType, expr)                         \
   PyObject *HL_##name(PyObject *, PyObject *args)                              \
   {                                                                            \
      const char *f = "HeaderInfoList_" #name;                                  \
      PyObject *o[2];                                                           \
      HeaderInfoList *hil;                                                      \
      unsigned long n;                                                          \
      if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, type, &hil) || \
           !Opaque(o[1], f, 2, argType, &n) )                                   \
         return nullptr;                                                        \
      return expr;                                                              \
   }

ZPY_LIST_NUMBER_FUNC(GetItemByIndex, LIST_CONST, MSGNO, LineOf(hil, hil->GetItemByIndex(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(GetItemByMsgno, LIST_CONST, MSGNO, LineOf(hil, hil->GetItemByMsgno(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(GetItem, LIST_CONST, MSGNO, LineOf(hil, hil->GetItem(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(GetIdxFromUId, LIST_CONST, "UIdType", Msgno(hil->GetIdxFromUId(UIdType(n))))
ZPY_LIST_NUMBER_FUNC(GetEntryUId, LIST_CONST, "UIdType", LineOf(hil, hil->GetEntryUId(UIdType(n))))
ZPY_LIST_NUMBER_FUNC(GetIdxFromPos, LIST_CONST, MSGNO, Msgno(hil->GetIdxFromPos(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(GetPosFromIdx, LIST_CONST, MSGNO, Msgno(hil->GetPosFromIdx(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(GetOldPosFromIdx, LIST_CONST, MSGNO, Msgno(hil->GetOldPosFromIdx(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(GetIndentation, LIST_CONST, MSGNO, zpy::FromUnsigned(hil->GetIndentation(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(OnRemove, LIST, MSGNO, (hil->OnRemove(MsgnoType(n)), ZPy_NewNone()))
ZPY_LIST_NUMBER_FUNC(OnAdd, LIST, MSGNO, (hil->OnAdd(MsgnoType(n)), ZPy_NewNone()))
ZPY_LIST_NUMBER_FUNC(IsInCache, LIST_CONST, MSGNO, zpy::FromBool(hil->IsInCache(MsgnoType(n))))
ZPY_LIST_NUMBER_FUNC(ReallyGet, LIST, MSGNO, zpy::FromBool(hil->ReallyGet(MsgnoType(n))))

// the static ones take no listing
#define ZPY_MSGNO_FUNC(name, expr)                                              \
   PyObject *HL_##name(PyObject *, PyObject *args)                              \
   {                                                                            \
      const char *f = "HeaderInfoList_" #name;                                  \
      PyObject *o[1];                                                           \
      unsigned long n;                                                          \
      if ( !zpy::ParseArgs(args, f, 1, o) || !Opaque(o[0], f, 1, MSGNO, &n) )   \
         return nullptr;                                                        \
      return expr;                                                              \
   }

ZPY_MSGNO_FUNC(GetIdxFromMsgno, Msgno(HeaderInfoList::GetIdxFromMsgno(MsgnoType(n))))
ZPY_MSGNO_FUNC(GetMsgnoFromIdx, Msgno(HeaderInfoList::GetMsgnoFromIdx(MsgnoType(n))))

// FindHeaderByFlag and FindHeaderByFlagWrap: (list, flag [, set [, start]])
PyObject *FindByFlag(PyObject *args, const char *f, const char *const *protos, bool wrap)
{
   // Shared by both searches, which differ in the wrap switch, the name in messages and the
   // prototypes. The argument types are tested first, so that a mismatch lists the possible forms;
   // only then are the values converted.
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   const char *flagType = "MailFolder::MessageStatus";
   if ( n < 2 || n > 4 || !zpy::IsPointerArg(o[0], LIST) || !zpy::IsOpaqueArg(o[1], flagType) ||
        (n >= 3 && !zpy::IsBoolArg(o[2])) )
      return zpy::OverloadFailure(f, protos, 3);
   // the start is converted, not tested: anything but an int fails with its text

   HeaderInfoList *hil;
   // These defaults stand in for omitted arguments. A call with the list and a flag has n = 2 and
   // searches with set = true and start = -1; with n = 3 the script's bool replaces set and start
   // stays -1.
   long flag, start = -1;
   bool set = true;
   if ( !zpy::ArgSelf(o[0], f, LIST, &hil) || !Opaque(o[1], f, 2, flagType, &flag) ||
        (n >= 3 && !zpy::ArgBool(o[2], f, 3, "bool", &set)) ||
        (n == 4 && !Long(o[3], f, 4, &start)) )
      return nullptr;
   const MailFolder::MessageStatus status = MailFolder::MessageStatus(flag);
   // Both searches answer with a message number type, so one Msgno call wraps whichever was
   // chosen.
   return Msgno(wrap ? hil->FindHeaderByFlagWrap(status, set, start)
                     : hil->FindHeaderByFlag(status, set, start));
}

PyObject *HL_FindHeaderByFlag(PyObject *, PyObject *args)
{
   // Static because the array is handed on as a plain pointer. It must hold exactly three texts:
   // FindByFlag passes a fixed 3 to OverloadFailure, as the array's size is lost on the way.
   static const char *const protos[] =
   {
      "FindHeaderByFlag(HeaderInfoList *,MailFolder::MessageStatus,bool,long)",
      "FindHeaderByFlag(HeaderInfoList *,MailFolder::MessageStatus,bool)",
      "FindHeaderByFlag(HeaderInfoList *,MailFolder::MessageStatus)"
   };
   return FindByFlag(args, "HeaderInfoList_FindHeaderByFlag", protos, false);
}

PyObject *HL_FindHeaderByFlagWrap(PyObject *, PyObject *args)
{
   static const char *const protos[] =
   {
      "FindHeaderByFlagWrap(HeaderInfoList *,MailFolder::MessageStatus,bool,long)",
      "FindHeaderByFlagWrap(HeaderInfoList *,MailFolder::MessageStatus,bool)",
      "FindHeaderByFlagWrap(HeaderInfoList *,MailFolder::MessageStatus)"
   };
   return FindByFlag(args, "HeaderInfoList_FindHeaderByFlagWrap", protos, true);
}

PyObject *HL_GetAllHeadersByFlag(PyObject *, PyObject *args)
{
   // Same scheme as FindByFlag without a start position. The whole result comes back at once, as
   // an array that the script can measure and index through CountMsgnos and MsgnoAt.
   const char *f = "HeaderInfoList_GetAllHeadersByFlag";
   static const char *const protos[] =
   {
      "GetAllHeadersByFlag(HeaderInfoList *,MailFolder::MessageStatus,bool)",
      "GetAllHeadersByFlag(HeaderInfoList *,MailFolder::MessageStatus)"
   };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   const char *flagType = "MailFolder::MessageStatus";
   if ( n < 2 || n > 3 || !zpy::IsPointerArg(o[0], LIST) || !zpy::IsOpaqueArg(o[1], flagType) ||
        (n == 3 && !zpy::IsBoolArg(o[2])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   HeaderInfoList *hil;
   long flag;
   bool set = true;
   if ( !zpy::ArgSelf(o[0], f, LIST, &hil) || !Opaque(o[1], f, 2, flagType, &flag) ||
        (n == 3 && !zpy::ArgBool(o[2], f, 3, "bool", &set)) )
      return nullptr;
   // the caller's array: the script's, freed when it goes
   return zpy::NewPointer(hil->GetAllHeadersByFlag(MailFolder::MessageStatus(flag), set),
                          "MsgnoArray *", zpy::Owned);
}

PyObject *HL_SetSortOrder(PyObject *, PyObject *args)
{
   // Ptr_Reference makes the conversion refuse a null, which the dereference in the last line
   // requires. HL_SetThreadParameters and HL_CachePositions rely on the same flag.
   const char *f = "HeaderInfoList_SetSortOrder";
   PyObject *o[2];
   HeaderInfoList *hil;
   SortParams *params;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, LIST, &hil) ||
        !zpy::ArgTyped(o[1], f, 2, "SortParams const &", &params, zpy::Ptr_Reference) )
      return nullptr;
   return zpy::FromBool(hil->SetSortOrder(*params));
}

PyObject *HL_SetThreadParameters(PyObject *, PyObject *args)
{
   const char *f = "HeaderInfoList_SetThreadParameters";
   PyObject *o[2];
   HeaderInfoList *hil;
   ThreadParams *params;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, LIST, &hil) ||
        !zpy::ArgTyped(o[1], f, 2, "ThreadParams const &", &params, zpy::Ptr_Reference) )
      return nullptr;
   return zpy::FromBool(hil->SetThreadParameters(*params));
}

PyObject *HL_HasChanged(PyObject *, PyObject *args)
{
   // The value to pass is one that GetLastMod gave earlier. Both sides use plain unsigned numbers
   // here, not opaque ones, so the script can store it and hand it back as it is.
   const char *f = "HeaderInfoList_HasChanged";
   PyObject *o[2];
   HeaderInfoList *hil;
   unsigned long since;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, LIST_CONST, &hil) ||
        !zpy::ArgUnsigned(o[1], f, 2, "HeaderInfoList::LastMod", &since) )
      return nullptr;
   return zpy::FromBool(hil->HasChanged(since));
}

PyObject *HL_CachePositions(PyObject *, PyObject *args)
{
   const char *f = "HeaderInfoList_CachePositions";
   PyObject *o[2];
   HeaderInfoList *hil;
   Sequence *seq;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, LIST, &hil) ||
        !zpy::ArgTyped(o[1], f, 2, "Sequence const &", &seq, zpy::Ptr_Reference) )
      return nullptr;
   hil->CachePositions(*seq);
   return ZPy_NewNone();
}

PyObject *HL_CacheMsgnos(PyObject *, PyObject *args)
{
   // Two numbers are needed, so ZPY_LIST_NUMBER_FUNC does not fit. Both are message numbers,
   // converted separately so that a failure names position 2 or 3.
   const char *f = "HeaderInfoList_CacheMsgnos";
   PyObject *o[3];
   HeaderInfoList *hil;
   unsigned long first, last;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, LIST, &hil) ||
        !Opaque(o[1], f, 2, MSGNO, &first) || !Opaque(o[2], f, 3, MSGNO, &last) )
      return nullptr;
   hil->CacheMsgnos(MsgnoType(first), MsgnoType(last));
   return ZPy_NewNone();
}

PyObject *HL_Delete(PyObject *, PyObject *args)
{
   // Both delete functions pass the type text to DestroyArg, which has to be the one the object
   // was wrapped under, here LIST.
   return zpy::DestroyArg(args, "delete_HeaderInfoList", LIST);
}

PyObject *HL_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, LIST);
}

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------

#define ROW(name, func) { name, func, ZPY_METH_VARARGS, nullptr }
// The row macros build the script name and the C++ name from one word, so IROW(GetSize) ties
// "HeaderInfo_GetSize" to HI_GetSize. A misspelt name fails to compile.
#define IROW(name) ROW("HeaderInfo_" #name, HI_##name)
#define LROW(name) ROW("HeaderInfoList_" #name, HL_##name)

// Python keeps pointers into this table and does not copy it, so it must live as long as the
// module. The row of nulls marks the end and has to stay last.
PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   ROW("new_HeaderInfo", HI_New),
   IROW(GetSubject), IROW(GetFrom), IROW(GetTo), IROW(GetNewsgroups), IROW(GetDate),
   IROW(GetId), IROW(GetUId), IROW(GetReferences), IROW(GetInReplyTo), IROW(GetStatus),
   IROW(GetSize), IROW(GetLines), IROW(SetEncoding), IROW(GetEncoding), IROW(HasEncoding),
   IROW(IsValid), IROW(GetFromOrTo),
   ROW("delete_HeaderInfo", HI_Delete),
   ROW("HeaderInfo_swigregister", HI_Register),
   LROW(Create), LROW(Count), LROW(GetItemByIndex), LROW(GetItemByMsgno), LROW(GetItem),
   LROW(GetIdxFromUId), LROW(GetEntryUId), LROW(GetIdxFromMsgno), LROW(GetMsgnoFromIdx),
   LROW(GetIdxFromPos), LROW(GetPosFromIdx), LROW(GetOldPosFromIdx), LROW(GetIndentation),
   LROW(OnRemove), LROW(OnAdd), LROW(OnClose), LROW(FindHeaderByFlag),
   LROW(FindHeaderByFlagWrap), LROW(GetAllHeadersByFlag), LROW(SetSortOrder),
   LROW(SetThreadParameters), LROW(GetLastMod), LROW(HasChanged), LROW(CachePositions),
   LROW(CacheMsgnos), LROW(IsInCache), LROW(ReallyGet),
   ROW("delete_HeaderInfoList", HL_Delete),
   ROW("HeaderInfoList_swigregister", HL_Register),
   { nullptr, nullptr, 0, nullptr }
};

// The leading 1 is the reference count of the static definition object. The size of -1 tells
// Python that the module keeps its state in globals and cannot be set up separately for
// subinterpreters.
PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_HeaderInfo", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

// For types that are not reference counted. The members not named in the initializer, such as
// count and item, become null; CreateModule_HeaderInfo fills them in afterwards for the one type
// that acts as a sequence.
zpy::TypeDecl Plain(const char *type, zpy::DestroyFunc destroy = nullptr)
{
   zpy::TypeDecl d = { type, destroy, nullptr, nullptr };
   return d;
}

} // anonymous namespace

void CreateModule_HeaderInfo()
{
   // With count and item set the array gets len() and indexing. This has to happen before the
   // types table is built, as the table takes a copy of the declaration.
   zpy::TypeDecl msgnos = Plain("MsgnoArray *", DestroyMsgnos);
   msgnos.count = CountMsgnos;
   msgnos.item = MsgnoAt;
   const zpy::TypeDecl types[] =
   {
      Plain(LINE, DestroyLine), { LIST, nullptr, IncList, DecList }, Plain("LastMod *"),
      Plain("ZObjectRC *"), { "MailFolder *", nullptr, IncFolder, DecFolder },
      Plain("MailFolder::MessageStatus *"), msgnos, Plain("MsgnoType *"), Plain("Sequence *"),
      Plain("SortParams *"), Plain("String *"), Plain("ThreadParams *"), Plain("UIdType *"),
      Plain("char *"), Plain("time_t *"), Plain("wxArrayString *"), Plain("wxFontEncoding *")
   };
   // Lets a listing be passed where a ZObjectRC * is wanted; ListToRC makes the pointer
   // adjustment.
   const zpy::ConversionDecl convs[] = { { LIST, "ZObjectRC *", ListToRC } };
   PyObject *module = zpy::CreateModule(&gs_module, types, WXSIZEOF(types), convs, WXSIZEOF(convs));
   // Without a module there is nothing to add the constants to, so the function ends here. The
   // constants are the kinds that HI_GetFromOrTo returns.
   if ( !module )
      return;
   zpy::AddIntConstant(module, "HeaderInfo_Invalid", HeaderInfo::Invalid);
   zpy::AddIntConstant(module, "HeaderInfo_From", HeaderInfo::From);
   zpy::AddIntConstant(module, "HeaderInfo_To", HeaderInfo::To);
   zpy::AddIntConstant(module, "HeaderInfo_Newsgroup", HeaderInfo::Newsgroup);
}
