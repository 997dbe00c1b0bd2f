// "_MimePart": scripts walk a message's MIME tree and read its parts.
//
// A part belongs to its message: the script object of a part holds a
// reference of the message, so the message outlives it, and the part is never
// the script's to destroy. Content comes back as bytes of its own length, a
// length asked for in a list the call fills.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "MimePart.h"

namespace
{

const char *const PART = "MimePart *";
const char *const CONST_PART = "MimePart const *";
const char *const PARAM = "MimeParameter *";
const char *const LIST = "MimeParameterList *";
const char *const LENGTH = "unsigned long *";

void DestroyParameter(void *p) { delete static_cast<MimeParameter *>(p); }
void DestroyMimeType(void *p) { delete static_cast<MimeType *>(p); }

PyObject *Text(const wxString& s)
{
   return zpy::FromString(s);
}

// content bytes; None when there are none to give
PyObject *Content(const void *data, unsigned long len)
{
   if ( !data )
      return ZPy_NewNone();
   return zpy::FromBytes(std::string(static_cast<const char *>(data), len));
}

// ----------------------------------------------------------------------------
// MimeParameter
// ----------------------------------------------------------------------------

PyObject *MP_New(PyObject *, PyObject *args)
{
   PyObject *o[2];
   wxString name, value;
   if ( !zpy::ParseArgs(args, "new_MimeParameter", 2, o) || !zpy::ArgString(o[0], &name) ||
        !zpy::ArgString(o[1], &value) )
      return nullptr;
   return zpy::NewPointer(new MimeParameter{ name, value }, PARAM, zpy::New);
}

// a field's set function: a null record stores nothing
PyObject *SetField(PyObject *args, const char *f, wxString MimeParameter::*field)
{
   PyObject *o[2];
   MimeParameter *p;
   wxString text;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgTyped(o[0], f, 1, PARAM, &p) ||
        !zpy::ArgString(o[1], &text) )
      return nullptr;
   if ( p )
      p->*field = text;
   return ZPy_NewNone();
}

PyObject *GetField(PyObject *args, const char *f, wxString MimeParameter::*field)
{
   PyObject *o[1];
   MimeParameter *p;
   if ( !zpy::ParseArgs(args, f, 1, o) || !zpy::ArgSelf(o[0], f, PARAM, &p) )
      return nullptr;
   return Text(p->*field);
}

PyObject *MP_NameSet(PyObject *, PyObject *args)
{
   return SetField(args, "MimeParameter_name_set", &MimeParameter::name);
}

PyObject *MP_NameGet(PyObject *, PyObject *args)
{
   return GetField(args, "MimeParameter_name_get", &MimeParameter::name);
}

PyObject *MP_ValueSet(PyObject *, PyObject *args)
{
   return SetField(args, "MimeParameter_value_set", &MimeParameter::value);
}

PyObject *MP_ValueGet(PyObject *, PyObject *args)
{
   return GetField(args, "MimeParameter_value_get", &MimeParameter::value);
}

PyObject *MP_Delete(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_MimeParameter", PARAM);
}

PyObject *MP_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, PARAM);
}

// ----------------------------------------------------------------------------
// MimePart
// ----------------------------------------------------------------------------

PyObject *PT_Delete(PyObject *, PyObject *args)
{
   // every part a script can reach is its message's: this always refuses
   return zpy::DestroyArg(args, "delete_MimePart", PART);
}

// a function of the part alone; o[0] is the part's script object
#define ZPY_PART_FUNC(name, expr) \
   ZPY_OBJECT_FUNC(PT_##name, "MimePart_" #name, const MimePart, CONST_PART, part, expr)

// a part or parameter list of the same message as the part
#define SAME_MESSAGE(ptr, type) \
   zpy::NewContainedLike(const_cast<void *>(static_cast<const void *>(ptr)), type, o[0])

ZPY_PART_FUNC(GetParent, SAME_MESSAGE(part->GetParent(), PART))
ZPY_PART_FUNC(GetNext, SAME_MESSAGE(part->GetNext(), PART))
ZPY_PART_FUNC(GetNested, SAME_MESSAGE(part->GetNested(), PART))
ZPY_PART_FUNC(GetType, zpy::NewPointer(new MimeType(part->GetType()), "MimeType *", zpy::Owned))
ZPY_PART_FUNC(GetDescription, Text(part->GetDescription()))
ZPY_PART_FUNC(GetFilename, Text(part->GetFilename()))
ZPY_PART_FUNC(GetDisposition, Text(part->GetDisposition()))
ZPY_PART_FUNC(GetPartSpec, Text(part->GetPartSpec()))
ZPY_PART_FUNC(GetParameters, SAME_MESSAGE(&part->GetParameters(), LIST))
ZPY_PART_FUNC(GetDispositionParameters, SAME_MESSAGE(&part->GetDispositionParameters(), LIST))
ZPY_PART_FUNC(IsAttachment, zpy::FromBool(part->IsAttachment()))
ZPY_PART_FUNC(GetRawContentAsString, zpy::FromMailData(part->GetRawContentAsString()))
ZPY_PART_FUNC(GetTextContent, Text(part->GetTextContent()))
ZPY_PART_FUNC(GetHeaders, zpy::FromMailData(part->GetHeaders()))
ZPY_PART_FUNC(GetTransferEncoding, zpy::FromLong(part->GetTransferEncoding()))
ZPY_PART_FUNC(GetSize, zpy::FromUnsigned(part->GetSize()))
ZPY_PART_FUNC(GetTextEncoding, zpy::NewOpaque(long(part->GetTextEncoding()), "wxFontEncoding"))
ZPY_PART_FUNC(GetNumberOfLines, zpy::FromUnsigned(part->GetNumberOfLines()))

// a parameter's value by name
PyObject *ParamFunc(PyObject *args, const char *f, wxString (MimePart::*get)(const wxString&) const)
{
   PyObject *o[2];
   const MimePart *part;
   wxString name;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, CONST_PART, &part) ||
        !zpy::ArgString(o[1], &name) )
      return nullptr;
   return Text((part->*get)(name));
}

PyObject *PT_GetParam(PyObject *, PyObject *args)
{
   return ParamFunc(args, "MimePart_GetParam", &MimePart::GetParam);
}

PyObject *PT_GetDispositionParam(PyObject *, PyObject *args)
{
   return ParamFunc(args, "MimePart_GetDispositionParam", &MimePart::GetDispositionParam);
}

// content, its length also in the length argument when one was given
PyObject *ContentWithLength(const void *data, unsigned long len,
                            zpy::OutArg<unsigned long>& length)
{
   if ( length.Get() )
      *length.Get() = data ? len : 0;
   if ( !length.Fill() )
      return nullptr;
   return Content(data, len);
}

PyObject *PT_GetRawContent(PyObject *, PyObject *args)
{
   const char *f = "MimePart_GetRawContent";
   static const char *const protos[] =
      { "GetRawContent(MimePart const *,unsigned long *)", "GetRawContent(MimePart const *)" };
   PyObject *o[2];
   Py_ssize_t n;
   if ( !zpy::ArgItems(args, o, 2, &n) )
      return nullptr;
   const bool partOk = n >= 1 && zpy::IsPointerArg(o[0], PART);
   if ( !partOk || (n == 2 && !zpy::OutArg<unsigned long>::Is(o[1], LENGTH)) || n > 2 )
      return zpy::OverloadFailure(f, protos, WXSIZEOF(protos));

   const MimePart *part;
   zpy::OutArg<unsigned long> length;
   if ( !zpy::ArgSelf(o[0], f, CONST_PART, &part) ||
        (n == 2 && !length.Take(o[1], f, 2, LENGTH)) )
      return nullptr;
   unsigned long len = 0;
   const void *data = part->GetRawContent(&len);
   return ContentWithLength(data, len, length);
}

PyObject *PT_GetContent(PyObject *, PyObject *args)
{
   const char *f = "MimePart_GetContent";
   PyObject *o[2];
   const MimePart *part;
   zpy::OutArg<unsigned long> length;
   if ( !zpy::ParseArgs(args, f, 2, o) || !zpy::ArgSelf(o[0], f, CONST_PART, &part) ||
        !length.Take(o[1], f, 2, LENGTH) )
      return nullptr;
   // the part needs a place for the length, also when the script gives None
   unsigned long len = 0;
   const void *data = part->GetContent(&len);
   return ContentWithLength(data, len, length);
}

PyObject *PT_Register(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, PART);
}

#define ROW(name, func) { name, func, ZPY_METH_VARARGS, nullptr }
#define PROW(name) ROW("MimePart_" #name, PT_##name)

PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   ROW("new_MimeParameter", MP_New),
   ROW("MimeParameter_name_set", MP_NameSet),
   ROW("MimeParameter_name_get", MP_NameGet),
   ROW("MimeParameter_value_set", MP_ValueSet),
   ROW("MimeParameter_value_get", MP_ValueGet),
   ROW("delete_MimeParameter", MP_Delete),
   ROW("MimeParameter_swigregister", MP_Register),
   ROW("delete_MimePart", PT_Delete),
   PROW(GetParent), PROW(GetNext), PROW(GetNested), PROW(GetType), PROW(GetDescription),
   PROW(GetFilename), PROW(GetDisposition), PROW(GetPartSpec), PROW(GetParam),
   PROW(GetDispositionParam), PROW(GetParameters), PROW(GetDispositionParameters),
   PROW(IsAttachment), PROW(GetRawContent), PROW(GetRawContentAsString), PROW(GetContent),
   PROW(GetTextContent), PROW(GetHeaders), PROW(GetTransferEncoding), PROW(GetSize),
   PROW(GetTextEncoding), PROW(GetNumberOfLines),
   ROW("MimePart_swigregister", PT_Register),
   { nullptr, nullptr, 0, nullptr }
};

PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_MimePart", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

const struct { const char *name; long value; } gs_constants[] =
{
   { "MIME_ENC_7BIT", MIME_ENC_7BIT },
   { "MIME_ENC_8BIT", MIME_ENC_8BIT },
   { "MIME_ENC_BINARY", MIME_ENC_BINARY },
   { "MIME_ENC_BASE64", MIME_ENC_BASE64 },
   { "MIME_ENC_QUOTEDPRINTABLE", MIME_ENC_QUOTEDPRINTABLE },
   { "MIME_ENC_OTHER", MIME_ENC_OTHER },
   { "MIME_ENC_INVALID", MIME_ENC_INVALID },
};

} // anonymous namespace

void CreateModule_MimePart()
{
   const zpy::TypeDecl types[] =
   {
      { PARAM, DestroyParameter, nullptr, nullptr }, { LIST, nullptr, nullptr, nullptr },
      { PART, nullptr, nullptr, nullptr }, { "MimeType *", DestroyMimeType, nullptr, nullptr },
      { "MimeType::Primary *", nullptr, nullptr, nullptr }, { "String *", nullptr, nullptr, nullptr },
      { "char *", nullptr, nullptr, nullptr }, { LENGTH, nullptr, nullptr, nullptr },
      { "void *", nullptr, nullptr, nullptr }, { "wxFontEncoding *", nullptr, nullptr, nullptr }
   };
   PyObject *module = zpy::CreateModule(&gs_module, types, WXSIZEOF(types));
   if ( !module )
      return;
   for ( const auto& c : gs_constants )
      zpy::AddIntConstant(module, c.name, c.value);
}
