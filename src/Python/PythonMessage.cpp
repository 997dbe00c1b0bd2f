// "_Message": scripts read messages (headers, addresses, parts, text) and walk
// header blocks with a HeaderIterator.
//
// A message made here holds the reference its creation gave, released when the
// script object goes, as one from the folder module does. A part holds a
// reference of its message. What an operation writes through a `String &` or
// an array reaches the script in a list it passes; mail data (the header
// block, the text) comes as bytes, texts as str. A part number out of range
// gives None without asking the message.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "Address.h"
#include "HeaderIterator.h"
#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"

#include <string>
#include <vector>

namespace
{

const char *const MSG = "Message const *";
const char *const ITER = "HeaderIterator *";
const char *const PART = "MimePart *";
const char *const LIST = "MimeParameterList *";
const char *const STRING_OUT = "String *";
const char *const STRING_REF = "String &";
const char *const ARRAY = "wxArrayString *";
const char *const INTS = "wxArrayInt *";
const char *const ENCODING = "wxFontEncoding *";
const char *const LENGTH = "unsigned long *";

void IncMessage(void *p) { static_cast<Message *>(p)->IncRef(); }
void DecMessage(void *p) { static_cast<Message *>(p)->DecRef(); }
void IncFolder(void *p) { static_cast<MailFolder *>(p)->IncRef(); }
void DecFolder(void *p) { static_cast<MailFolder *>(p)->DecRef(); }
void IncProfile(void *p) { static_cast<Profile *>(p)->IncRef(); }
void DecProfile(void *p) { static_cast<Profile *>(p)->DecRef(); }
void IncAddresses(void *p) { static_cast<AddressList *>(p)->IncRef(); }
void DecAddresses(void *p) { static_cast<AddressList *>(p)->DecRef(); }
void DestroyIterator(void *p) { delete static_cast<HeaderIterator *>(p); }
void *MessageToRC(void *p) { return static_cast<ZObjectRC *>(static_cast<Message *>(p)); }

PyObject *Text(const wxString& s)
{
   return zpy::FromString(s);
}

/// A `String *` the operation writes: a str is a temporary (what is written
/// into it is dropped), anything else as zpy::OutArg takes it.
class StringOut
{
public:
   bool Take(PyObject *obj, const char *f, int argno)
   {
      m_temp = zpy::IsStringArg(obj);
      if ( m_temp )
         return zpy::ArgString(obj, &m_text);
      return m_out.Take(obj, f, argno, STRING_OUT);
   }
   wxString *Get() { return m_temp ? &m_text : m_out.Get(); }
   bool Fill() { return m_temp || m_out.Fill(); }

   static bool Is(PyObject *obj)
   {
      return zpy::IsStringArg(obj) || zpy::OutArg<wxString>::Is(obj, STRING_OUT);
   }

private:
   bool m_temp = false;
   wxString m_text;
   zpy::OutArg<wxString> m_out;
};

bool Int(PyObject *obj, const char *f, int argno, int *out)
{
   long v = 0;
   if ( !zpy::ArgInt(obj, f, argno, "int", &v) )
      return false;
   *out = int(v);
   return true;
}

bool AddressKind(PyObject *obj, const char *f, int argno, MessageAddressType *out)
{
   const char *type = "MessageAddressType";
   long v = 0;
   if ( !zpy::ArgInt(obj, f, argno, type, &v) )
      return false;
   if ( v < MAT_FROM || v > MAT_BCC )
   {
      zpy::SetError(zpy::Error_Value, zpy::ConversionFailureText(f, argno, type) +
                                      ": not an address kind");
      return false;
   }
   *out = MessageAddressType(v);
   return true;
}

bool IsMessage(PyObject *obj)
{
   return zpy::IsPointerArg(obj, MSG);
}

// ----------------------------------------------------------------------------
// HeaderIterator
// ----------------------------------------------------------------------------

PyObject *HI_New(PyObject *, PyObject *args)
{
   const char *f = "new_HeaderIterator";
   PyObject *o[1];
   if ( !zpy::ParseArgs(args, f, 1, o) )
      return nullptr;
   wxString header;
   if ( zpy::IsStringArg(o[0]) )
   {
      if ( !zpy::ArgString(o[0], &header) )
         return nullptr;
   }
   else
   {
      // a header block as the message's bytes
      std::string bytes;
      if ( !zpy::ArgBytes(o[0], f, 1, "String const &", &bytes) )
         return nullptr;
      header = zpy::MailDataText(bytes);
   }
   return zpy::NewPointer(new HeaderIterator(header), ITER, zpy::New);
}

// the flags of the longer form, Collapse in the shorter one
bool Flags(PyObject **o, Py_ssize_t n, Py_ssize_t longer, const char *f, int *flags)
{
   *flags = HeaderIterator::Collapse;
   return n < longer || Int(o[longer - 1], f, int(longer), flags);
}

PyObject *HI_GetNext(PyObject *, PyObject *args)
{
   const char *f = "HeaderIterator_GetNext";
   static const char *const protos[] =
   {
      "GetNext(HeaderIterator *,String *,String *,int)", "GetNext(HeaderIterator *,String *,String *)"
   };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n != 3 && n != 4) || !zpy::IsPointerArg(o[0], ITER) || !StringOut::Is(o[1]) ||
        !StringOut::Is(o[2]) || (n == 4 && !zpy::IsIntArg(o[3])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   HeaderIterator *it;
   StringOut name, value;
   int flags;
   if ( !zpy::ArgSelf(o[0], f, ITER, &it) || !name.Take(o[1], f, 2) || !value.Take(o[2], f, 3) ||
        !Flags(o, n, 4, f, &flags) )
      return nullptr;
   const bool found = it->GetNext(name.Get(), value.Get(), flags);
   if ( !name.Fill() || !value.Fill() )
      return nullptr;
   return zpy::FromBool(found);
}

PyObject *HI_GetNextDecoded(PyObject *, PyObject *args)
{
   const char *f = "HeaderIterator_GetNextDecoded";
   static const char *const protos[] =
   {
      "GetNextDecoded(HeaderIterator *,String *,String *,wxFontEncoding *,int)",
      "GetNextDecoded(HeaderIterator *,String *,String *,wxFontEncoding *)"
   };
   PyObject *o[5];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 5, &n) )
      return nullptr;
   if ( (n != 4 && n != 5) || !zpy::IsPointerArg(o[0], ITER) || !StringOut::Is(o[1]) ||
        !StringOut::Is(o[2]) || !zpy::OutArg<long>::Is(o[3], ENCODING) ||
        (n == 5 && !zpy::IsIntArg(o[4])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   HeaderIterator *it;
   StringOut name, value;
   zpy::OutArg<long> encoding;
   int flags;
   if ( !zpy::ArgSelf(o[0], f, ITER, &it) || !name.Take(o[1], f, 2) || !value.Take(o[2], f, 3) ||
        !encoding.Take(o[3], f, 4, ENCODING) || !Flags(o, n, 5, f, &flags) )
      return nullptr;
   wxFontEncoding enc = wxFONTENCODING_SYSTEM;
   const bool found = it->GetNextDecoded(name.Get(), value.Get(), encoding.Get() ? &enc : nullptr,
                                         flags);
   if ( encoding.Get() )
      *encoding.Get() = long(enc);
   if ( !name.Fill() || !value.Fill() || !encoding.Fill() )
      return nullptr;
   return zpy::FromBool(found);
}

PyObject *HI_GetAll(PyObject *, PyObject *args)
{
   const char *f = "HeaderIterator_GetAll";
   static const char *const protos[] =
   {
      "GetAll(HeaderIterator *,wxArrayString *,wxArrayString *,int)",
      "GetAll(HeaderIterator *,wxArrayString *,wxArrayString *)"
   };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n != 3 && n != 4) || !zpy::IsPointerArg(o[0], ITER) ||
        !zpy::OutArg<wxArrayString>::Is(o[1], ARRAY) ||
        !zpy::OutArg<wxArrayString>::Is(o[2], ARRAY) || (n == 4 && !zpy::IsIntArg(o[3])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   HeaderIterator *it;
   zpy::OutArg<wxArrayString> names, values;
   int flags;
   if ( !zpy::ArgSelf(o[0], f, ITER, &it) || !names.Take(o[1], f, 2, ARRAY) ||
        !values.Take(o[2], f, 3, ARRAY) || !Flags(o, n, 4, f, &flags) )
      return nullptr;
   const size_t count = it->GetAll(names.Get(), values.Get(), flags);
   if ( !names.Fill() || !values.Fill() )
      return nullptr;
   return zpy::FromUnsigned(count);
}

PyObject *HI_GetAllDecoded(PyObject *, PyObject *args)
{
   const char *f = "HeaderIterator_GetAllDecoded";
   static const char *const protos[] =
   {
      "GetAllDecoded(HeaderIterator *,wxArrayString *,wxArrayString *,wxArrayInt *,int)",
      "GetAllDecoded(HeaderIterator *,wxArrayString *,wxArrayString *,wxArrayInt *)"
   };
   PyObject *o[5];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 5, &n) )
      return nullptr;
   if ( (n != 4 && n != 5) || !zpy::IsPointerArg(o[0], ITER) ||
        !zpy::OutArg<wxArrayString>::Is(o[1], ARRAY) ||
        !zpy::OutArg<wxArrayString>::Is(o[2], ARRAY) || !zpy::OutArg<wxArrayInt>::Is(o[3], INTS) ||
        (n == 5 && !zpy::IsIntArg(o[4])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   HeaderIterator *it;
   zpy::OutArg<wxArrayString> names, values;
   zpy::OutArg<wxArrayInt> encodings;
   int flags;
   if ( !zpy::ArgSelf(o[0], f, ITER, &it) || !names.Take(o[1], f, 2, ARRAY) ||
        !values.Take(o[2], f, 3, ARRAY) || !encodings.Take(o[3], f, 4, INTS) ||
        !Flags(o, n, 5, f, &flags) )
      return nullptr;
   const size_t count = it->GetAllDecoded(names.Get(), values.Get(), encodings.Get(), flags);
   if ( !names.Fill() || !values.Fill() || !encodings.Fill() )
      return nullptr;
   return zpy::FromUnsigned(count);
}

PyObject *HI_Reset(PyObject *, PyObject *args)
{
   const char *f = "HeaderIterator_Reset";
   PyObject *o[1];
   HeaderIterator *it;
   if ( !zpy::ParseArgs(args, f, 1, o) || !zpy::ArgSelf(o[0], f, ITER, &it) )
      return nullptr;
   it->Reset();
   return ZPy_NewNone();
}

PyObject *HI_Delete(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_HeaderIterator", ITER);
}

PyObject *HI_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, ITER);
}

// ----------------------------------------------------------------------------
// Message: creation and headers
// ----------------------------------------------------------------------------

PyObject *M_Create(PyObject *, PyObject *args)
{
   const char *f = "Message_Create";
   static const char *const protos[] =
   {
      "Create(char const *,UIdType,Profile *)", "Create(char const *,UIdType)",
      "Message::Create(char const *)"
   };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( n < 1 || n > 3 || !zpy::IsCharPtrArg(o[0]) || (n >= 2 && !zpy::IsOpaqueArg(o[1], "UIdType")) ||
        (n == 3 && !zpy::IsPointerArg(o[2], "Profile *")) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   zpy::CharArg text;
   long uid = long(UID_ILLEGAL);
   Profile *profile = nullptr;
   if ( !zpy::ArgCharPtr(o[0], f, 1, "char const *", &text) ||
        (n >= 2 && !zpy::ArgOpaque(o[1], f, 2, "UIdType", &uid)) ||
        (n == 3 && !zpy::ArgTyped(o[2], f, 3, "Profile *", &profile)) )
      return nullptr;
   if ( text.IsNull() )
      return zpy::SetError(zpy::Error_Value, "invalid null reference " +
                           zpy::ConversionFailureText(f, 1, "char const *"));
   // the reference the creation gave is the script's
   Message *msg = Message::Create(zpy::MailDataText(text.Bytes()), UIdType(uid), profile);
   return zpy::NewPointer(msg, "Message *", zpy::Owned);
}

PyObject *M_GetHeaderLine(PyObject *, PyObject *args)
{
   const char *f = "Message_GetHeaderLine";
   static const char *const protos[] =
   {
      "GetHeaderLine(Message const *,String const &,String &,wxFontEncoding *)",
      "GetHeaderLine(Message const *,String const &,String &)"
   };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( (n != 3 && n != 4) || !IsMessage(o[0]) || !zpy::IsStringArg(o[1]) ||
        !zpy::OutArg<wxString>::Is(o[2], STRING_OUT) ||
        (n == 4 && !zpy::OutArg<long>::Is(o[3], ENCODING)) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   const Message *msg;
   wxString name;
   zpy::OutArg<wxString> value;
   zpy::OutArg<long> encoding;
   if ( !zpy::ArgSelf(o[0], f, MSG, &msg) || !zpy::ArgString(o[1], &name) ||
        !value.Take(o[2], f, 3, STRING_REF, zpy::Ptr_Reference) ||
        (n == 4 && !encoding.Take(o[3], f, 4, ENCODING)) )
      return nullptr;
   wxFontEncoding enc = wxFONTENCODING_SYSTEM;
   const bool found = msg->GetHeaderLine(name, *value.Get(), encoding.Get() ? &enc : nullptr);
   if ( encoding.Get() )
      *encoding.Get() = long(enc);
   if ( !value.Fill() || !encoding.Fill() )
      return nullptr;
   return zpy::FromBool(found);
}

PyObject *M_GetDecodedHeaderLine(PyObject *, PyObject *args)
{
   const char *f = "Message_GetDecodedHeaderLine";
   PyObject *o[3];
   const Message *msg;
   wxString name;
   zpy::OutArg<wxString> value;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MSG, &msg) ||
        !zpy::ArgString(o[1], &name) || !value.Take(o[2], f, 3, STRING_REF, zpy::Ptr_Reference) )
      return nullptr;
   const bool found = msg->GetDecodedHeaderLine(name, *value.Get());
   if ( !value.Fill() )
      return nullptr;
   return zpy::FromBool(found);
}

/// The header names of GetHeaderLines: a list of str or bytes, null-ended.
class NamesArg
{
public:
   bool Take(PyObject *obj, const char *f, int argno)
   {
      const char *type = "char const **";
      if ( obj == ZPy_None() )
      {
         zpy::SetError(zpy::Error_Value, "invalid null reference " +
                       zpy::ConversionFailureText(f, argno, type));
         return false;
      }
      if ( !zpy::IsListArg(obj) )
         return zpy::SetError(zpy::Error_Type, zpy::ConversionFailureText(f, argno, type)), false;
      const Py_ssize_t n = zpyApi.PyList_Size(obj);
      for ( Py_ssize_t i = 0; i < n; i++ )
      {
         zpy::CharArg name;
         PyObject *item = zpyApi.PyList_GetItem(obj, i);
         if ( !item || item == ZPy_None() || !zpy::ArgCharPtr(item, f, argno, type, &name) )
         {
            zpyApi.PyErr_Clear();
            zpy::SetError(zpy::Error_Type, zpy::ConversionFailureText(f, argno, type));
            return false;
         }
         m_names.push_back(name.Bytes());
      }
      for ( const std::string& name : m_names )
         m_ptrs.push_back(name.c_str());
      m_ptrs.push_back(nullptr);
      return true;
   }

   const char **Get() { return m_ptrs.data(); }

   static bool Is(PyObject *obj) { return obj == ZPy_None() || zpy::IsListArg(obj); }

private:
   std::vector<std::string> m_names;
   std::vector<const char *> m_ptrs;
};

PyObject *M_GetHeaderLines(PyObject *, PyObject *args)
{
   const char *f = "Message_GetHeaderLines";
   static const char *const protos[] =
   {
      "GetHeaderLines(Message const *,char const **,wxArrayInt *)",
      "GetHeaderLines(Message const *,char const **)"
   };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( (n != 2 && n != 3) || !IsMessage(o[0]) || !NamesArg::Is(o[1]) ||
        (n == 3 && !zpy::OutArg<wxArrayInt>::Is(o[2], INTS)) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   const Message *msg;
   NamesArg names;
   zpy::OutArg<wxArrayInt> encodings;
   if ( !zpy::ArgSelf(o[0], f, MSG, &msg) || !names.Take(o[1], f, 2) ||
        (n == 3 && !encodings.Take(o[2], f, 3, INTS)) )
      return nullptr;
   const wxArrayString values = msg->GetHeaderLines(names.Get(), encodings.Get());
   if ( !encodings.Fill() )
      return nullptr;
   // the values as a list of their own
   PyObject *list = zpyApi.PyList_New(0);
   std::vector<PyObject *> items;
   for ( const wxString& v : values )
      items.push_back(Text(v));
   if ( list && !zpy::FillList(list, items.data(), items.size()) )
   {
      zpyApi.Py_DecRef(list);
      return nullptr;
   }
   return list;
}

PyObject *M_GetAllHeaders(PyObject *, PyObject *args)
{
   const char *f = "Message_GetAllHeaders";
   PyObject *o[3];
   const Message *msg;
   zpy::OutArg<wxArrayString> names, values;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MSG, &msg) ||
        !names.Take(o[1], f, 2, ARRAY) || !values.Take(o[2], f, 3, ARRAY) )
      return nullptr;
   const size_t count = msg->GetAllHeaders(names.Get(), values.Get());
   if ( !names.Fill() || !values.Fill() )
      return nullptr;
   return zpy::FromUnsigned(count);
}

PyObject *M_GetAddresses(PyObject *, PyObject *args)
{
   const char *f = "Message_GetAddresses";
   PyObject *o[3];
   const Message *msg;
   MessageAddressType kind;
   zpy::OutArg<wxArrayString> addresses;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MSG, &msg) ||
        !AddressKind(o[1], f, 2, &kind) ||
        !addresses.Take(o[2], f, 3, "wxArrayString &", zpy::Ptr_Reference) )
      return nullptr;
   const size_t count = msg->GetAddresses(kind, *addresses.Get());
   if ( !addresses.Fill() )
      return nullptr;
   return zpy::FromUnsigned(count);
}

PyObject *M_ExtractAddressesFromHeader(PyObject *, PyObject *args)
{
   const char *f = "Message_ExtractAddressesFromHeader";
   PyObject *o[2];
   const Message *msg;
   zpy::OutArg<wxArrayString> addresses;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MSG, &msg) ||
        !addresses.Take(o[1], f, 2, "wxArrayString &", zpy::Ptr_Reference) )
      return nullptr;
   const size_t count = msg->ExtractAddressesFromHeader(*addresses.Get());
   if ( !addresses.Fill() )
      return nullptr;
   return zpy::FromUnsigned(count);
}

// the message and an address kind
#define ZPY_KIND_FUNC(name, expr)                                                 \
   PyObject *M_##name(PyObject *, PyObject *args)                                 \
   {                                                                             \
      const char *f = "Message_" #name;                                           \
      PyObject *o[2];                                                             \
      const Message *msg;                                                         \
      MessageAddressType kind;                                                    \
      if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MSG, &msg) || \
           !AddressKind(o[1], f, 2, &kind) )                                      \
         return nullptr;                                                          \
      return expr;                                                                \
   }

// the reference the list came with is the script's
ZPY_KIND_FUNC(GetAddressList, zpy::NewPointer(msg->GetAddressList(kind), "AddressList *", zpy::Owned))
ZPY_KIND_FUNC(GetAddressesString, Text(msg->GetAddressesString(kind)))

// ----------------------------------------------------------------------------
// Message: functions of the message alone
// ----------------------------------------------------------------------------

#define ZPY_MSG_FUNC(name, expr) \
   ZPY_OBJECT_FUNC(M_##name, "Message_" #name, const Message, MSG, msg, expr)

// a part or parameter list kept alive by the message
#define OF_MESSAGE(ptr, type)                                                     \
   zpy::NewContained(const_cast<void *>(static_cast<const void *>(ptr)), type,     \
                     const_cast<Message *>(msg), "Message *")

ZPY_MSG_FUNC(GetHeaderIterator,
             zpy::NewPointer(new HeaderIterator(msg->GetHeaderIterator()), ITER, zpy::Owned))
ZPY_MSG_FUNC(GetHeader, zpy::FromMailData(msg->GetHeader()))
ZPY_MSG_FUNC(Subject, Text(msg->Subject()))
ZPY_MSG_FUNC(From, Text(msg->From()))
ZPY_MSG_FUNC(Date, Text(msg->Date()))
ZPY_MSG_FUNC(GetId, Text(msg->GetId()))
ZPY_MSG_FUNC(GetReferences, Text(msg->GetReferences()))
ZPY_MSG_FUNC(GetInReplyTo, Text(msg->GetInReplyTo()))
ZPY_MSG_FUNC(GetNewsgroups, Text(msg->GetNewsgroups()))
ZPY_MSG_FUNC(GetStatus, zpy::FromLong(msg->GetStatus()))
ZPY_MSG_FUNC(GetSize, zpy::FromUnsigned(msg->GetSize()))
ZPY_MSG_FUNC(GetDate, zpy::NewOpaque(long(msg->GetDate()), "time_t"))
ZPY_MSG_FUNC(GetFolder, zpy::NewPointer(msg->GetFolder(), "MailFolder *", zpy::Borrowed))
ZPY_MSG_FUNC(GetUId, zpy::NewOpaque(long(msg->GetUId()), "UIdType"))
ZPY_MSG_FUNC(GetProfile, zpy::NewPointer(msg->GetProfile(), "Profile *", zpy::Borrowed))
ZPY_MSG_FUNC(GetTopMimePart, OF_MESSAGE(msg->GetTopMimePart(), PART))
ZPY_MSG_FUNC(CountParts, zpy::FromLong(msg->CountParts()))
ZPY_MSG_FUNC(FetchText, zpy::FromMailData(msg->FetchText()))

PyObject *M_WriteToString(PyObject *, PyObject *args)
{
   const char *f = "Message_WriteToString";
   static const char *const protos[] =
      { "WriteToString(Message const *,String &,bool)", "WriteToString(Message const *,String &)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( (n != 2 && n != 3) || !IsMessage(o[0]) || !zpy::OutArg<wxString>::Is(o[1], STRING_OUT) ||
        (n == 3 && !zpy::IsBoolArg(o[2])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   const Message *msg;
   zpy::OutArg<wxString> text;
   bool withHeader = true;
   if ( !zpy::ArgSelf(o[0], f, MSG, &msg) || !text.Take(o[1], f, 2, STRING_REF, zpy::Ptr_Reference) ||
        (n == 3 && !zpy::ArgBool(o[2], f, 3, "bool", &withHeader)) )
      return nullptr;
   const bool ok = msg->WriteToString(*text.Get(), withHeader);
   // the message's bytes
   if ( !text.Fill(true) )
      return nullptr;
   return zpy::FromBool(ok);
}

// ----------------------------------------------------------------------------
// Message: part functions
// ----------------------------------------------------------------------------

/// The message and part number of a part function: false with the exception
/// set on a conversion failure; *part null when the message has no such part.
bool MessagePart(PyObject **o, const char *f, const Message **msg, int *n, const MimePart **part)
{
   if ( !zpy::ArgSelf(o[0], f, MSG, msg) || !Int(o[1], f, 2, n) )
      return false;
   *part = *n >= 0 && *n < (*msg)->CountParts() ? (*msg)->GetMimePart(*n) : nullptr;
   return true;
}

// a part function of the message taking the number only
#define ZPY_PART_FUNC(name, expr)                                                 \
   PyObject *M_##name(PyObject *, PyObject *args)                                 \
   {                                                                             \
      const char *f = "Message_" #name;                                           \
      PyObject *o[2];                                                             \
      const Message *msg;                                                         \
      const MimePart *part;                                                       \
      int n;                                                                      \
      if ( !zpy::ParseArgs(args, f, 2, o) || !MessagePart(o, f, &msg, &n, &part) ) \
         return nullptr;                                                          \
      if ( !part )                                                                \
         return ZPy_NewNone();                                                    \
      return expr;                                                                \
   }

ZPY_PART_FUNC(GetMimePart, OF_MESSAGE(part, PART))
ZPY_PART_FUNC(GetPartType, zpy::NewOpaque(long(msg->GetPartType(n)), "MessageContentType"))
ZPY_PART_FUNC(GetTextPartEncoding, zpy::NewOpaque(long(msg->GetTextPartEncoding(n)), "wxFontEncoding"))
ZPY_PART_FUNC(GetPartTransferEncoding,
              zpy::NewOpaque(long(msg->GetPartTransferEncoding(n)), "MimeXferEncoding"))
ZPY_PART_FUNC(GetPartMimeType, Text(msg->GetPartMimeType(n)))
ZPY_PART_FUNC(GetPartDesc, Text(msg->GetPartDesc(n)))
ZPY_PART_FUNC(GetPartSpec, Text(msg->GetPartSpec(n)))
ZPY_PART_FUNC(GetParameters, OF_MESSAGE(&msg->GetParameters(n), LIST))

/// The forms (message, n) and (message, n, third) of a part function, the
/// third argument passing isThird.
bool PartForms(PyObject *args, const char *f, const char *const *protos, size_t count,
               bool (*isThird)(PyObject *), PyObject **o, Py_ssize_t *n)
{
   if ( !zpy::ArgItems(args, o, 3, n) )
      return false;
   if ( (*n != 2 && *n != 3) || !IsMessage(o[0]) || !zpy::IsIntArg(o[1]) ||
        (*n == 3 && !isThird(o[2])) )
      return zpy::OverloadFailure(f, protos, count), false;
   return true;
}

bool IsLengthOut(PyObject *obj) { return zpy::OutArg<unsigned long>::Is(obj, LENGTH); }

PyObject *M_GetPartContent(PyObject *, PyObject *args)
{
   const char *f = "Message_GetPartContent";
   static const char *const protos[] =
   {
      "GetPartContent(Message const *,int,unsigned long *)", "GetPartContent(Message const *,int)"
   };
   PyObject *o[3];
   Py_ssize_t count;
   const Message *msg;
   const MimePart *part;
   int n;
   zpy::OutArg<unsigned long> length;
   if ( !PartForms(args, f, protos, WXSIZEOF(protos), IsLengthOut, o, &count) ||
        !MessagePart(o, f, &msg, &n, &part) || (count == 3 && !length.Take(o[2], f, 3, LENGTH)) )
      return nullptr;
   if ( !part )
      return ZPy_NewNone();
   // the part needs a place for the length, also when the script gives none
   unsigned long len = 0;
   const void *data = msg->GetPartContent(n, &len);
   if ( length.Get() )
      *length.Get() = data ? len : 0;
   if ( !length.Fill() )
      return nullptr;
   if ( !data )
      return ZPy_NewNone();
   return zpy::FromBytes(std::string(static_cast<const char *>(data), len));
}

PyObject *M_GetPartSize(PyObject *, PyObject *args)
{
   const char *f = "Message_GetPartSize";
   static const char *const protos[] =
      { "GetPartSize(Message const *,int,bool)", "GetPartSize(Message const *,int)" };
   PyObject *o[3];
   Py_ssize_t count;
   const Message *msg;
   const MimePart *part;
   int n;
   bool lines = false;
   if ( !PartForms(args, f, protos, WXSIZEOF(protos), zpy::IsBoolArg, o, &count) ||
        !MessagePart(o, f, &msg, &n, &part) ||
        (count == 3 && !zpy::ArgBool(o[2], f, 3, "bool", &lines)) )
      return nullptr;
   if ( !part )
      return ZPy_NewNone();
   return zpy::FromUnsigned(msg->GetPartSize(n, lines));
}

bool IsDispositionOut(PyObject *obj) { return StringOut::Is(obj); }

PyObject *M_GetDisposition(PyObject *, PyObject *args)
{
   const char *f = "Message_GetDisposition";
   static const char *const protos[] =
      { "GetDisposition(Message const *,int,String *)", "GetDisposition(Message const *,int)" };
   PyObject *o[3];
   Py_ssize_t count;
   const Message *msg;
   const MimePart *part;
   int n;
   StringOut type;
   if ( !PartForms(args, f, protos, WXSIZEOF(protos), IsDispositionOut, o, &count) ||
        !MessagePart(o, f, &msg, &n, &part) || (count == 3 && !type.Take(o[2], f, 3)) )
      return nullptr;
   if ( !part )
      return ZPy_NewNone();
   const MimeParameterList& params = msg->GetDisposition(n, type.Get());
   if ( !type.Fill() )
      return nullptr;
   return OF_MESSAGE(&params, LIST);
}

PyObject *M_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, "Message *");
}

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------

#define ROW(name, func) { name, func, ZPY_METH_VARARGS, nullptr }
#define HROW(name) ROW("HeaderIterator_" #name, HI_##name)
#define MROW(name) ROW("Message_" #name, M_##name)

PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   ROW("new_HeaderIterator", HI_New),
   HROW(GetNext), HROW(GetNextDecoded), HROW(GetAll), HROW(GetAllDecoded), HROW(Reset),
   ROW("delete_HeaderIterator", HI_Delete),
   ROW("HeaderIterator_swigregister", HI_Register),
   MROW(Create), MROW(GetHeaderLine), MROW(GetDecodedHeaderLine), MROW(GetHeaderLines),
   MROW(GetHeaderIterator), MROW(GetAllHeaders), MROW(GetHeader), MROW(GetAddresses),
   MROW(GetAddressList), MROW(GetAddressesString), MROW(ExtractAddressesFromHeader),
   MROW(Subject), MROW(From), MROW(Date), MROW(GetId), MROW(GetReferences), MROW(GetInReplyTo),
   MROW(GetNewsgroups), MROW(GetStatus), MROW(GetSize), MROW(GetDate), MROW(GetFolder),
   MROW(GetUId), MROW(GetProfile), MROW(GetTopMimePart), MROW(CountParts), MROW(GetMimePart),
   MROW(GetPartContent), MROW(GetPartType), MROW(GetTextPartEncoding),
   MROW(GetPartTransferEncoding), MROW(GetPartSize), MROW(GetPartMimeType), MROW(GetPartDesc),
   MROW(GetPartSpec), MROW(GetParameters), MROW(GetDisposition), MROW(FetchText),
   MROW(WriteToString),
   ROW("Message_swigregister", M_Register),
   { nullptr, nullptr, 0, nullptr }
};

PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_Message", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

const struct { const char *name; long value; } gs_constants[] =
{
   { "MAT_FROM", MAT_FROM },
   { "MAT_SENDER", MAT_SENDER },
   { "MAT_RETURNPATH", MAT_RETURNPATH },
   { "MAT_REPLYTO", MAT_REPLYTO },
   { "MAT_TO", MAT_TO },
   { "MAT_CC", MAT_CC },
   { "MAT_BCC", MAT_BCC },
   { "HeaderIterator_Collapse", HeaderIterator::Collapse },
   { "HeaderIterator_MultiLineOk", HeaderIterator::MultiLineOk },
   { "HeaderIterator_DuplicatesOk", HeaderIterator::DuplicatesOk },
   { "Message_MSG_TYPETEXT", MimeType::TEXT },
   { "Message_MSG_TYPEMULTIPART", MimeType::MULTIPART },
   { "Message_MSG_TYPEMESSAGE", MimeType::MESSAGE },
   { "Message_MSG_TYPEAPPLICATION", MimeType::APPLICATION },
   { "Message_MSG_TYPEAUDIO", MimeType::AUDIO },
   { "Message_MSG_TYPEIMAGE", MimeType::IMAGE },
   { "Message_MSG_TYPEVIDEO", MimeType::VIDEO },
   { "Message_MSG_TYPEMODEL", MimeType::MODEL },
   { "Message_MSG_TYPEOTHER", MimeType::OTHER },
   { "Message_MSG_TYPEINVALID", MimeType::INVALID },
};

} // anonymous namespace

void CreateModule_Message()
{
   const zpy::TypeDecl types[] =
   {
      { "AddressList *", nullptr, IncAddresses, DecAddresses },
      { ITER, DestroyIterator, nullptr, nullptr },
      { "ZObjectRC *", nullptr, nullptr, nullptr },
      { "MailFolder *", nullptr, IncFolder, DecFolder },
      { "Message *", nullptr, IncMessage, DecMessage },
      { "MessageContentType *", nullptr, nullptr, nullptr },
      { LIST, nullptr, nullptr, nullptr },
      { PART, nullptr, nullptr, nullptr },
      { "MimeXferEncoding *", nullptr, nullptr, nullptr },
      { "Profile *", nullptr, IncProfile, DecProfile },
      { STRING_OUT, nullptr, nullptr, nullptr },
      { "UIdType *", nullptr, nullptr, nullptr },
      { "char *", nullptr, nullptr, nullptr },
      { "char **", nullptr, nullptr, nullptr },
      { "time_t *", nullptr, nullptr, nullptr },
      { LENGTH, nullptr, nullptr, nullptr },
      { "void *", nullptr, nullptr, nullptr },
      { INTS, nullptr, nullptr, nullptr },
      { ARRAY, nullptr, nullptr, nullptr },
      { ENCODING, nullptr, nullptr, nullptr },
   };
   const zpy::ConversionDecl convs[] = { { "Message *", "ZObjectRC *", MessageToRC } };
   PyObject *module = zpy::CreateModule(&gs_module, types, WXSIZEOF(types), convs, WXSIZEOF(convs));
   if ( !module )
      return;
   for ( const auto& c : gs_constants )
      zpy::AddIntConstant(module, c.name, c.value);
}
