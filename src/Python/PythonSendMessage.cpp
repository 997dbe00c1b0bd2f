// "_SendMessage": scripts compose outgoing mail and news, write it and send or
// queue it.
//
// An outgoing message a script creates is the script's: deleted when its
// script object goes (or by delete_SendMessage), so a loop of sends leaks
// nothing. Protocols, MIME types and encodings are taken as ints; part data
// are bytes, never read beyond their own length; a list given for a text the
// operation writes gets that text, as bytes.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "Message.h"
#include "Profile.h"
#include "SendMessage.h"

#include <wx/log.h>

#include <string>

namespace
{

const char *const MSG = "SendMessage *";
const char *const MSG_CONST = "SendMessage const *";

void DestroyMessage(void *p) { delete static_cast<SendMessage *>(p); }
void IncProfile(void *p) { static_cast<Profile *>(p)->IncRef(); }
void DecProfile(void *p) { static_cast<Profile *>(p)->DecRef(); }
void IncSource(void *p) { static_cast<Message *>(p)->IncRef(); }
void DecSource(void *p) { static_cast<Message *>(p)->DecRef(); }

// ----------------------------------------------------------------------------
// arguments
// ----------------------------------------------------------------------------

bool Str(PyObject *obj, wxString *out)
{
   return zpy::ArgString(obj, out);
}

template <typename T>
bool Opaque(PyObject *obj, const char *func, int argno, const char *type, T *out)
{
   long v = 0;
   if ( !zpy::ArgOpaque(obj, func, argno, type, &v) )
      return false;
   *out = T(v);
   return true;
}

bool ProfileArg(PyObject *obj, const char *func, int argno, Profile **out)
{
   return zpy::ArgTyped(obj, func, argno, "Profile const *", out);
}

bool FrameArg(PyObject *obj, const char *func, int argno, wxFrame **out)
{
   return zpy::ArgTyped(obj, func, argno, "wxFrame *", out);
}

// the tests of the overloaded forms
bool IsProfile(PyObject *obj) { return zpy::IsPointerArg(obj, "Profile *"); }
bool IsSource(PyObject *obj) { return zpy::IsPointerArg(obj, "Message *"); }
bool IsFrame(PyObject *obj) { return zpy::IsPointerArg(obj, "wxFrame *"); }
bool IsProtocol(PyObject *obj) { return zpy::IsOpaqueArg(obj, "Protocol"); }
bool IsMsg(PyObject *obj) { return obj != ZPy_None() && zpy::IsPointerArg(obj, MSG); }

/// The named primary MIME types: a part of any other number cannot be written.
bool PrimaryArg(PyObject *obj, const char *func, int argno, MimeType::Primary *out)
{
   const char *type = "MimeType::Primary";
   long v = 0;
   if ( !zpy::ArgOpaque(obj, func, argno, type, &v) )
      return false;
   if ( v < MimeType::TEXT || v > MimeType::OTHER )
   {
      zpy::SetError(zpy::Error_Value, zpy::ConversionFailureText(func, argno, type) +
                                      ": not a MIME type");
      return false;
   }
   *out = MimeType::Primary(v);
   return true;
}

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

// a message the script made: its own
PyObject *Created(SendMessage *sm)
{
   return zpy::NewPointer(sm, MSG, zpy::Owned);
}

// ----------------------------------------------------------------------------
// creation
// ----------------------------------------------------------------------------

PyObject *SM_Create(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_Create";
   static const char *const protos[] =
   {
      "Create(Profile const *,Protocol,wxFrame *)", "Create(Profile const *,Protocol)",
      "SendMessage::Create(Profile const *)"
   };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( n < 1 || n > 3 || !IsProfile(o[0]) || (n >= 2 && !IsProtocol(o[1])) ||
        (n == 3 && !IsFrame(o[2])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   Profile *profile;
   long protocol = Prot_Default;
   wxFrame *frame = nullptr;
   if ( !ProfileArg(o[0], f, 1, &profile) ||
        (n >= 2 && !Opaque(o[1], f, 2, "Protocol", &protocol)) ||
        (n == 3 && !FrameArg(o[2], f, 3, &frame)) )
      return nullptr;
   return Created(SendMessage::Create(profile, Protocol(protocol), frame));
}

PyObject *SM_CreateResent(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_CreateResent";
   static const char *const protos[] =
   {
      "CreateResent(Profile const *,Message const *,wxFrame *)",
      "SendMessage::CreateResent(Profile const *,Message const *)"
   };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( n < 2 || n > 3 || !IsProfile(o[0]) || !IsSource(o[1]) || (n == 3 && !IsFrame(o[2])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   Profile *profile;
   Message *source;
   wxFrame *frame = nullptr;
   if ( !ProfileArg(o[0], f, 1, &profile) ||
        !zpy::ArgTyped(o[1], f, 2, "Message const *", &source) ||
        (n == 3 && !FrameArg(o[2], f, 3, &frame)) )
      return nullptr;
   return Created(SendMessage::CreateResent(profile, source, frame));
}

PyObject *SM_CreateFromMsg(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_CreateFromMsg";
   static const char *const protos[] =
   {
      "CreateFromMsg(Profile const *,Message const *,Protocol,wxFrame *,wxArrayInt const *)",
      "CreateFromMsg(Profile const *,Message const *,Protocol,wxFrame *)",
      "CreateFromMsg(Profile const *,Message const *,Protocol)",
      "SendMessage::CreateFromMsg(Profile const *,Message const *)"
   };
   const char *partsType = "wxArrayInt const *";
   PyObject *o[5];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 5, &n) )
      return nullptr;
   if ( n < 2 || n > 5 || !IsProfile(o[0]) || !IsSource(o[1]) ||
        (n >= 3 && !IsProtocol(o[2])) || (n >= 4 && !IsFrame(o[3])) ||
        (n == 5 && !zpy::OutArg<wxArrayInt>::Is(o[4], partsType)) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   Profile *profile;
   Message *source;
   long protocol = Prot_Default;
   wxFrame *frame = nullptr;
   // the parts to leave out: a wrapped array or a list of part numbers
   zpy::OutArg<wxArrayInt> parts;
   if ( !ProfileArg(o[0], f, 1, &profile) ||
        !zpy::ArgTyped(o[1], f, 2, "Message const *", &source) ||
        (n >= 3 && !Opaque(o[2], f, 3, "Protocol", &protocol)) ||
        (n >= 4 && !FrameArg(o[3], f, 4, &frame)) ||
        (n == 5 && !parts.Take(o[4], f, 5, partsType)) )
      return nullptr;
   return Created(SendMessage::CreateFromMsg(profile, source, Protocol(protocol), frame,
                                             parts.Get()));
}

PyObject *SM_Bounce(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_Bounce";
   static const char *const protos[] =
   {
      "Bounce(String const &,Profile const *,Message const &,wxFrame *)",
      "SendMessage::Bounce(String const &,Profile const *,Message const &)"
   };
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( n < 3 || n > 4 || !zpy::IsStringArg(o[0]) || !IsProfile(o[1]) || !IsSource(o[2]) ||
        (n == 4 && !IsFrame(o[3])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   wxString address;
   Profile *profile;
   Message *source;
   wxFrame *frame = nullptr;
   if ( !Str(o[0], &address) || !ProfileArg(o[1], f, 2, &profile) ||
        !zpy::ArgTyped(o[2], f, 3, "Message const &", &source, zpy::Ptr_Reference) ||
        (n == 4 && !FrameArg(o[3], f, 4, &frame)) )
      return nullptr;
   return zpy::FromBool(SendMessage::Bounce(address, profile, source, frame));
}

// ----------------------------------------------------------------------------
// headers
// ----------------------------------------------------------------------------

// a message and one text
#define ZPY_TEXT_FUNC(name, type, expr)                                          \
   PyObject *SM_##name(PyObject *, PyObject *args)                              \
   {                                                                            \
      const char *f = "SendMessage_" #name;                                     \
      PyObject *o[2];                                                           \
      SendMessage *sm;                                                          \
      wxString text;                                                            \
      if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, type, &sm) ||\
           !Str(o[1], &text) )                                                  \
         return nullptr;                                                        \
      return expr;                                                              \
   }

ZPY_TEXT_FUNC(SetSubject, MSG, (sm->SetSubject(text), ZPy_NewNone()))
ZPY_TEXT_FUNC(SetNewsgroups, MSG, (sm->SetNewsgroups(text), ZPy_NewNone()))
ZPY_TEXT_FUNC(SetFcc, MSG, zpy::FromBool(sm->SetFcc(text)))
ZPY_TEXT_FUNC(RemoveHeaderEntry, MSG, (sm->RemoveHeaderEntry(text), ZPy_NewNone()))
ZPY_TEXT_FUNC(HasHeaderEntry, MSG_CONST, zpy::FromBool(sm->HasHeaderEntry(text)))
ZPY_TEXT_FUNC(GetHeaderEntry, MSG_CONST, zpy::FromString(sm->GetHeaderEntry(text)))
ZPY_TEXT_FUNC(WriteToFolder, MSG, zpy::FromBool(sm->WriteToFolder(text)))

// SetAddresses and SetFrom: a message and one to three texts
PyObject *SetTexts(PyObject *args, const char *f, const char *const *protos, bool from)
{
   PyObject *o[4];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 4, &n) )
      return nullptr;
   if ( n < 2 || n > 4 || !IsMsg(o[0]) )
      return zpy::OverloadFailure(f, protos, 3);
   for ( Py_ssize_t i = 1; i < n; i++ )
   {
      if ( !zpy::IsStringArg(o[i]) )
         return zpy::OverloadFailure(f, protos, 3);
   }

   SendMessage *sm;
   wxString texts[3];
   if ( !zpy::ArgSelf(o[0], f, MSG, &sm) )
      return nullptr;
   for ( Py_ssize_t i = 1; i < n; i++ )
   {
      if ( !Str(o[i], &texts[i - 1]) )
         return nullptr;
   }
   if ( from )
      sm->SetFrom(texts[0], texts[1], texts[2]);
   else
      sm->SetAddresses(texts[0], texts[1], texts[2]);
   return ZPy_NewNone();
}

PyObject *SM_SetAddresses(PyObject *, PyObject *args)
{
   static const char *const protos[] =
   {
      "SetAddresses(SendMessage *,String const &,String const &,String const &)",
      "SetAddresses(SendMessage *,String const &,String const &)",
      "SetAddresses(SendMessage *,String const &)"
   };
   return SetTexts(args, "SendMessage_SetAddresses", protos, false);
}

PyObject *SM_SetFrom(PyObject *, PyObject *args)
{
   static const char *const protos[] =
   {
      "SetFrom(SendMessage *,String const &,String const &,String const &)",
      "SetFrom(SendMessage *,String const &,String const &)",
      "SetFrom(SendMessage *,String const &)"
   };
   return SetTexts(args, "SendMessage_SetFrom", protos, true);
}

PyObject *SM_SetHeaderEncoding(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_SetHeaderEncoding";
   PyObject *o[2];
   SendMessage *sm;
   long enc;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MSG, &sm) ||
        !Opaque(o[1], f, 2, "wxFontEncoding", &enc) )
      return nullptr;
   sm->SetHeaderEncoding(wxFontEncoding(enc));
   return ZPy_NewNone();
}

PyObject *SM_AddHeaderEntry(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_AddHeaderEntry";
   PyObject *o[3];
   SendMessage *sm;
   wxString name, value;
   if ( !zpy::ParseArgs(args, f, 3, o) || !zpy::ArgSelf(o[0], f, MSG, &sm) ||
        !Str(o[1], &name) || !Str(o[2], &value) )
      return nullptr;
   sm->AddHeaderEntry(name, value);
   return ZPy_NewNone();
}

// ----------------------------------------------------------------------------
// parts
// ----------------------------------------------------------------------------

PyObject *SM_AddPart(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_AddPart";
   static const char *const protos[] =
   {
      "AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &,"
         "MessageParameterList const *,MessageParameterList const *,wxFontEncoding)",
      "AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &,"
         "MessageParameterList const *,MessageParameterList const *)",
      "AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &,"
         "MessageParameterList const *)",
      "AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &,String const &)",
      "AddPart(SendMessage *,MimeType::Primary,void const *,size_t,String const &)",
      "AddPart(SendMessage *,MimeType::Primary,void const *,size_t)"
   };
   const char *paramsType = "MessageParameterList const *";
   PyObject *o[9];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 9, &n) )
      return nullptr;
   // the data are bytes (or a str, as UTF-8), whose own length bounds the part
   if ( n < 4 || n > 9 || !IsMsg(o[0]) || !zpy::IsOpaqueArg(o[1], "MimeType::Primary") ||
        o[2] == ZPy_None() || !zpy::IsCharPtrArg(o[2]) || !zpy::IsIntArg(o[3]) ||
        (n >= 5 && !zpy::IsStringArg(o[4])) || (n >= 6 && !zpy::IsStringArg(o[5])) ||
        (n >= 7 && !zpy::IsPointerArg(o[6], paramsType)) ||
        (n >= 8 && !zpy::IsPointerArg(o[7], paramsType)) ||
        (n == 9 && !zpy::IsOpaqueArg(o[8], "wxFontEncoding")) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   SendMessage *sm;
   MimeType::Primary type;
   std::string data;
   unsigned long length;
   wxString subtype, disposition = "INLINE";
   MessageParameterList *dispositionParams = nullptr, *params = nullptr;
   long encoding = wxFONTENCODING_SYSTEM;
   if ( !zpy::ArgSelf(o[0], f, MSG, &sm) || !PrimaryArg(o[1], f, 2, &type) ||
        !zpy::ArgBytes(o[2], f, 3, "void const *", &data) ||
        !zpy::ArgUnsigned(o[3], f, 4, "size_t", &length) ||
        (n >= 5 && !Str(o[4], &subtype)) || (n >= 6 && !Str(o[5], &disposition)) ||
        (n >= 7 && !zpy::ArgTyped(o[6], f, 7, paramsType, &dispositionParams)) ||
        (n >= 8 && !zpy::ArgTyped(o[7], f, 8, paramsType, &params)) ||
        (n == 9 && !Opaque(o[8], f, 9, "wxFontEncoding", &encoding)) )
      return nullptr;
   if ( length > data.size() )
      return zpy::SetError(zpy::Error_Value, zpy::ConversionFailureText(f, 4, "size_t") +
                           ": longer than the data");
   // a str reaches the part as UTF-8: so it must be labelled, not as the default
   if ( n < 9 && zpy::IsStringArg(o[2]) )
      encoding = wxFONTENCODING_UTF8;
   sm->AddPart(type, data.data(), length, subtype, disposition, dispositionParams, params,
               wxFontEncoding(encoding));
   return ZPy_NewNone();
}

PyObject *SM_EnableSigning(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_EnableSigning";
   static const char *const protos[] =
      { "EnableSigning(SendMessage *,String const &)", "EnableSigning(SendMessage *)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   if ( n < 1 || n > 2 || !IsMsg(o[0]) || (n == 2 && !zpy::IsStringArg(o[1])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   SendMessage *sm;
   wxString user;
   if ( !zpy::ArgSelf(o[0], f, MSG, &sm) || (n == 2 && !Str(o[1], &user)) )
      return nullptr;
   sm->EnableSigning(user);
   return ZPy_NewNone();
}

// ----------------------------------------------------------------------------
// writing and sending
// ----------------------------------------------------------------------------

PyObject *SM_WriteToString(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_WriteToString";
   PyObject *o[2];
   SendMessage *sm;
   zpy::OutArg<wxString> text;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, MSG, &sm) ||
        !text.Take(o[1], f, 2, "String &", zpy::Ptr_Reference) )
      return nullptr;
   const bool ok = sm->WriteToString(*text.Get());
   // the text is the message's bytes
   if ( !text.Fill(true) )
      return nullptr;
   return zpy::FromBool(ok);
}

PyObject *SM_WriteToFile(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_WriteToFile";
   static const char *const protos[] =
      { "WriteToFile(SendMessage *,String const &,bool)", "WriteToFile(SendMessage *,String const &)" };
   PyObject *o[3];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 3, &n) )
      return nullptr;
   if ( n < 2 || n > 3 || !IsMsg(o[0]) || !zpy::IsStringArg(o[1]) ||
        (n == 3 && !zpy::IsBoolArg(o[2])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   SendMessage *sm;
   wxString file;
   bool append = true;
   if ( !zpy::ArgSelf(o[0], f, MSG, &sm) || !Str(o[1], &file) ||
        (n == 3 && !zpy::ArgBool(o[2], f, 3, "bool", &append)) )
      return nullptr;
   return zpy::FromBool(sm->WriteToFile(file, append));
}

PyObject *SM_SendOrQueue(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_SendOrQueue";
   static const char *const protos[] =
      { "SendOrQueue(SendMessage *,int)", "SendOrQueue(SendMessage *)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   if ( n < 1 || n > 2 || !IsMsg(o[0]) || (n == 2 && !zpy::IsIntArg(o[1])) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   SendMessage *sm;
   long flags = 0;
   if ( !zpy::ArgSelf(o[0], f, MSG, &sm) || (n == 2 && !zpy::ArgInt(o[1], f, 2, "int", &flags)) )
      return nullptr;
   return zpy::FromBool(sm->SendOrQueue(int(flags)));
}

PyObject *SM_Preview(PyObject *, PyObject *args)
{
   const char *f = "SendMessage_Preview";
   static const char *const protos[] =
      { "Preview(SendMessage *,String *)", "Preview(SendMessage *)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   if ( n < 1 || n > 2 || !IsMsg(o[0]) ||
        (n == 2 && !zpy::IsStringArg(o[1]) && !zpy::OutArg<wxString>::Is(o[1], "String *")) )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   SendMessage *sm;
   if ( !zpy::ArgSelf(o[0], f, MSG, &sm) )
      return nullptr;
   if ( n == 1 )
   {
      sm->Preview();
      return ZPy_NewNone();
   }
   // a str stands for a temporary, whose text is dropped; a list gets it
   wxString temporary;
   zpy::OutArg<wxString> text;
   if ( zpy::IsStringArg(o[1]) )
   {
      sm->Preview(&temporary);
      return ZPy_NewNone();
   }
   if ( !text.Take(o[1], f, 2, "String *") )
      return nullptr;
   sm->Preview(text.Get());
   if ( !text.Fill(true) )
      return nullptr;
   return ZPy_NewNone();
}

PyObject *SM_Delete(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_SendMessage", MSG);
}

PyObject *SM_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, MSG);
}

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------

#define ROW(name) { "SendMessage_" #name, SM_##name, ZPY_METH_VARARGS, nullptr }

PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   ROW(Create), ROW(CreateResent), ROW(CreateFromMsg), ROW(Bounce), ROW(SetSubject),
   ROW(SetAddresses), ROW(SetFrom), ROW(SetNewsgroups), ROW(SetFcc), ROW(SetHeaderEncoding),
   ROW(AddHeaderEntry), ROW(RemoveHeaderEntry), ROW(HasHeaderEntry), ROW(GetHeaderEntry),
   ROW(AddPart), ROW(EnableSigning), ROW(WriteToString), ROW(WriteToFile), ROW(WriteToFolder),
   ROW(SendOrQueue), ROW(Preview),
   { "delete_SendMessage", SM_Delete, ZPY_METH_VARARGS, nullptr },
   { "SendMessage_swigregister", SM_Register, ZPY_METH_VARARGS, nullptr },
   { nullptr, nullptr, 0, nullptr }
};

PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_SendMessage", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

zpy::TypeDecl Plain(const char *type, zpy::DestroyFunc destroy = nullptr)
{
   zpy::TypeDecl d = { type, destroy, nullptr, nullptr };
   return d;
}

} // anonymous namespace

void CreateModule_SendMessage()
{
   const zpy::TypeDecl types[] =
   {
      { "Message *", nullptr, IncSource, DecSource }, Plain("MessageParameterList *"),
      Plain("MimeType::Primary *"), { "Profile *", nullptr, IncProfile, DecProfile },
      Plain("Protocol *"), Plain(MSG, DestroyMessage), Plain("String *"), Plain("char *"),
      Plain("wxArrayInt *"), Plain("wxFontEncoding *"), Plain("wxFrame *")
   };
   PyObject *module = zpy::CreateModule(&gs_module, types, WXSIZEOF(types));
   if ( !module )
      return;
   zpy::AddIntConstant(module, "SendMessage_NeverQueue", SendMessage::NeverQueue);
   zpy::AddIntConstant(module, "SendMessage_Silent", SendMessage::Silent);
}
