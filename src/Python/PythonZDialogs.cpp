// "_ZDialogs": a script tells the user something, in a box or on the status bar.
#include "PythonModules.h"
#include "PythonRuntime.h"

#include "ZUI.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{

// the text argument of both functions; None is the empty text
bool TextArg(PyObject *args, const char *format, const char *func, wxString *text)
{
   PyObject *obj = nullptr;
   // The name after the colon is the one Python puts in its message when the argument count is
   // wrong. On either failure below, the callers return null at once, which hands the pending
   // Python error to the script.
   if ( !zpyApi.PyArg_ParseTuple(args, format, &obj) )
      return false;
   zpy::CharArg arg;
   if ( !zpy::ArgCharPtr(obj, func, 1, "char const *", &arg) )
      return false;
   *text = wxString::FromUTF8(arg.Bytes().data(), arg.Bytes().size());
   // FromUTF8() gives an empty string for bytes that aren't valid UTF-8, so empty text from
   // non-empty bytes means another encoding. Reading them one byte per character still shows
   // something: a lone byte 0xE9 becomes U+00E9.
   if ( text->empty() && !arg.Bytes().empty() )
      *text = wxString::From8BitData(arg.Bytes().data(), arg.Bytes().size());
   return true;
}

PyObject *ZDialogs_Message(PyObject *, PyObject *args)
{
   wxString text;
   if ( !TextArg(args, "O:Message", "Message", &text) )
      return nullptr;
   return zpy::FromBool(ZDialog_Message(text, nullptr, _("Information")));
}

PyObject *ZDialogs_Status(PyObject *, PyObject *args)
{
   wxString text;
   if ( !TextArg(args, "O:Status", "Status", &text) )
      return nullptr;
   // The text goes in as an argument, not as the format, so a "%d" in a script's text is shown as
   // it is.
   wxLogGeneric(wxLOG_Status, "%s", text);
   return ZPy_NewNone();
}

PyMethodDef gs_methods[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   { "Message", ZDialogs_Message, ZPY_METH_VARARGS, nullptr },
   { "Status", ZDialogs_Status, ZPY_METH_VARARGS, nullptr },
   { nullptr, nullptr, 0, nullptr }
};

// The -1 tells Python that the module keeps its state in globals, so it can't be set up separately
// for sub-interpreters.
PyModuleDef gs_module =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_ZDialogs", nullptr, -1, gs_methods, nullptr, nullptr, nullptr, nullptr
};

const zpy::TypeDecl gs_types[] =
{
   { "char *", nullptr, nullptr, nullptr }
};

} // anonymous namespace

void CreateModule_ZDialogs()
{
   zpy::CreateModule(&gs_module, gs_types, WXSIZEOF(gs_types));
}
