// "_MimeType": scripts make, parse, compare and read MIME types.
//
// A type made here is the script's and goes with its object. Comparing with
// something that is neither a type nor a text answers NotImplemented, so that
// `mt == 5` is simply False.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "MimeType.h"

namespace
{

const char *const TYPE = "MimeType *";
const char *const CONST_TYPE = "MimeType const *";
const char *const OTHER = "MimeType const &";

void DestroyMimeType(void *p) { delete static_cast<MimeType *>(p); }

// a primary type number as the enumeration holds it; a number it has no value
// for is the invalid type, as an unknown name is
MimeType::Primary PrimaryOf(long n)
{
   return n >= MimeType::TEXT && n <= MimeType::INVALID ? MimeType::Primary(n)
                                                         : MimeType::INVALID;
}

bool IsType(PyObject *obj)
{
   return zpy::IsPointerArg(obj, TYPE);
}

PyObject *Text(const wxString& s)
{
   return zpy::FromString(s);
}

PyObject *New(MimeType *mt)
{
   return zpy::NewPointer(mt, TYPE, zpy::New);
}

PyObject *MT_New(PyObject *, PyObject *args)
{
   const char *f = "new_MimeType";
   static const char *const protos[] =
   {
      "MimeType()", "MimeType(String const &)", "MimeType(MimeType::Primary,String const &)",
      "MimeType(MimeType const &)"
   };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   if ( n == 0 )
      return New(new MimeType);
   if ( n == 1 && zpy::IsStringArg(o[0]) )
   {
      wxString text;
      if ( !zpy::ArgString(o[0], &text) )
         return nullptr;
      return New(new MimeType(text));
   }
   if ( n == 1 && IsType(o[0]) )
   {
      const MimeType *other;
      if ( !zpy::ArgTyped(o[0], f, 1, OTHER, &other, zpy::Ptr_Reference) )
         return nullptr;
      return New(new MimeType(*other));
   }
   if ( n == 2 && zpy::IsIntArg(o[0]) && zpy::IsStringArg(o[1]) )
   {
      long primary;
      wxString subtype;
      if ( !zpy::ArgInt(o[0], f, 1, "MimeType::Primary", &primary) ||
           !zpy::ArgString(o[1], &subtype) )
         return nullptr;
      return New(new MimeType(PrimaryOf(primary), subtype));
   }
   return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
}

PyObject *MT_Assign(PyObject *, PyObject *args)
{
   const char *f = "MimeType_Assign";
   static const char *const protos[] =
      { "Assign(MimeType *,String const &)", "Assign(MimeType *,MimeType const &)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   MimeType *mt;
   if ( n == 2 && IsType(o[0]) && zpy::IsStringArg(o[1]) )
   {
      wxString text;
      if ( !zpy::ArgSelf(o[0], f, TYPE, &mt) || !zpy::ArgString(o[1], &text) )
         return nullptr;
      mt->Assign(text);
   }
   else if ( n == 2 && IsType(o[0]) && IsType(o[1]) )
   {
      const MimeType *other;
      if ( !zpy::ArgSelf(o[0], f, TYPE, &mt) ||
           !zpy::ArgTyped(o[1], f, 2, OTHER, &other, zpy::Ptr_Reference) )
         return nullptr;
      mt->Assign(*other);
   }
   else
   {
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));
   }
   // the very object changed, which the script keeps owning
   zpyApi.Py_IncRef(o[0]);
   return o[0];
}

#define ZPY_MT_FUNC(name, expr) \
   ZPY_OBJECT_FUNC(MT_##name, "MimeType_" #name, const MimeType, CONST_TYPE, mt, expr)

ZPY_MT_FUNC(IsOk, zpy::FromBool(mt->IsOk()))
ZPY_MT_FUNC(IsWildcard, zpy::FromBool(mt->IsWildcard()))
ZPY_MT_FUNC(IsText, zpy::FromBool(mt->IsText()))
ZPY_MT_FUNC(GetPrimary, zpy::FromLong(mt->GetPrimary()))
ZPY_MT_FUNC(GetType, Text(mt->GetType()))
ZPY_MT_FUNC(GetSubType, Text(mt->GetSubType()))
ZPY_MT_FUNC(GetFull, Text(mt->GetFull()))
ZPY_MT_FUNC(ShouldShowInline, zpy::FromBool(mt->ShouldShowInline()))

// the type and the other type of a comparison
bool TwoTypes(PyObject *args, const char *f, const MimeType **mt, const MimeType **other)
{
   PyObject *o[2];
   return zpy::ParseArgs(args, f, 2, o) && zpy::ArgSelf(o[0], f, CONST_TYPE, mt) &&
          zpy::ArgTyped(o[1], f, 2, OTHER, other, zpy::Ptr_Reference);
}

PyObject *MT_Ne(PyObject *, PyObject *args)
{
   const MimeType *mt, *other;
   if ( !TwoTypes(args, "MimeType___ne__", &mt, &other) )
      return nullptr;
   return zpy::FromBool(*mt != *other);
}

PyObject *MT_Matches(PyObject *, PyObject *args)
{
   const MimeType *mt, *other;
   if ( !TwoTypes(args, "MimeType_Matches", &mt, &other) )
      return nullptr;
   return zpy::FromBool(mt->Matches(*other));
}

PyObject *MT_Eq(PyObject *, PyObject *args)
{
   const char *f = "MimeType___eq__";
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   const MimeType *mt;
   if ( n == 2 && IsType(o[0]) && IsType(o[1]) )
   {
      const MimeType *other;
      if ( !zpy::ArgSelf(o[0], f, CONST_TYPE, &mt) ||
           !zpy::ArgTyped(o[1], f, 2, OTHER, &other, zpy::Ptr_Reference) )
         return nullptr;
      return zpy::FromBool(*mt == *other);
   }
   if ( n == 2 && IsType(o[0]) && zpy::IsStringArg(o[1]) )
   {
      wxString text;
      if ( !zpy::ArgSelf(o[0], f, CONST_TYPE, &mt) || !zpy::ArgString(o[1], &text) )
         return nullptr;
      // equal, not matching: "text/*" is not text/plain
      return zpy::FromBool(*mt == MimeType(text));
   }
   return zpy::NewNotImplemented();
}

PyObject *MT_Delete(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_MimeType", TYPE);
}

PyObject *MT_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, TYPE);
}

#define ROW(name, func) { name, func, ZPY_METH_VARARGS, nullptr }
#define MROW(name) ROW("MimeType_" #name, MT_##name)

PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   ROW("new_MimeType", MT_New),
   MROW(Assign), MROW(IsOk), MROW(IsWildcard), MROW(IsText), MROW(GetPrimary), MROW(GetType),
   MROW(GetSubType), MROW(GetFull), MROW(ShouldShowInline),
   ROW("MimeType___ne__", MT_Ne),
   MROW(Matches),
   ROW("MimeType___eq__", MT_Eq),
   ROW("delete_MimeType", MT_Delete),
   ROW("MimeType_swigregister", MT_Register),
   { nullptr, nullptr, 0, nullptr }
};

PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_MimeType", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

const char *const gs_primaryNames[] =
{
   "TEXT", "MULTIPART", "MESSAGE", "APPLICATION", "AUDIO", "IMAGE", "VIDEO", "MODEL",
   "OTHER", "CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "CUSTOM5", "CUSTOM6", "INVALID"
};

} // anonymous namespace

void CreateModule_MimeType()
{
   const zpy::TypeDecl types[] =
   {
      { TYPE, DestroyMimeType, nullptr, nullptr }, { "String *", nullptr, nullptr, nullptr },
      { "char *", nullptr, nullptr, nullptr }
   };
   PyObject *module = zpy::CreateModule(&gs_module, types, WXSIZEOF(types));
   if ( !module )
      return;
   static_assert(WXSIZEOF(gs_primaryNames) == MimeType::INVALID + 1, "a name per primary type");
   for ( size_t n = 0; n < WXSIZEOF(gs_primaryNames); n++ )
      zpy::AddIntConstant(module, (std::string("MimeType_") + gs_primaryNames[n]).c_str(), long(n));
}
