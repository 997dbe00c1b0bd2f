// The part of the Python 3 embedding interface the program uses, declared here
// by hand: the program is never linked against the interpreter library, every
// entry point is resolved from it at run time into the slots of `zpyApi`.
#ifndef PYTHONAPI_H
#define PYTHONAPI_H

#include <cstddef>
#include <sys/types.h>

extern "C"
{

typedef ssize_t Py_ssize_t;

// the head every object starts with, the same in every release build 3.8-3.13
typedef struct _object
{
   Py_ssize_t ob_refcnt;
   struct _typeobject *ob_type;
} PyObject;

typedef struct _typeobject PyTypeObject;

typedef PyObject *(*PyCFunction)(PyObject *, PyObject *);

struct PyMethodDef
{
   const char *ml_name;
   PyCFunction ml_meth;
   int ml_flags;
   const char *ml_doc;
};

struct PyModuleDef_Base
{
   PyObject ob_base;
   PyObject *(*m_init)(void);
   Py_ssize_t m_index;
   PyObject *m_copy;
};

struct PyModuleDef
{
   PyModuleDef_Base m_base;
   const char *m_name;
   const char *m_doc;
   Py_ssize_t m_size;
   PyMethodDef *m_methods;
   void *m_slots;
   void *m_traverse;
   void *m_clear;
   void *m_free;
};

struct PyType_Slot
{
   int slot;
   void *pfunc;
};

struct PyType_Spec
{
   const char *name;
   int basicsize;
   int itemsize;
   unsigned int flags;
   PyType_Slot *slots;
};

typedef void (*PyCapsule_Destructor)(PyObject *);

} // extern "C"

// constants of the interface
enum
{
   ZPY_METH_VARARGS = 0x0001,
   ZPY_METH_NOARGS = 0x0004,
   ZPY_METH_O = 0x0008,
   ZPY_FILE_INPUT = 257,
   ZPY_API_VERSION = 1013,
   ZPY_TP_DEALLOC = 52,
   ZPY_TP_REPR = 66,
   ZPY_NB_INDEX = 13,
   ZPY_NB_INT = 26,
   ZPY_SQ_ITEM = 44,
   ZPY_SQ_LENGTH = 45,
   ZPY_TPFLAGS_DEFAULT = 0
};

// the slot table, in resolution order: function (result, name, parameters),
// exported object (name: the slot holds its address) and exported object
// pointer (name: the slot holds the address of the variable)
#define ZPY_ENTRY_POINTS(FN, OBJ, VAR) \
   FN(void, Py_Initialize, (void)) \
   FN(void, Py_Finalize, (void)) \
   FN(PyObject *, PyErr_Occurred, (void)) \
   FN(void, PyErr_Fetch, (PyObject **, PyObject **, PyObject **)) \
   FN(void, PyErr_NormalizeException, (PyObject **, PyObject **, PyObject **)) \
   FN(void, PyErr_Clear, (void)) \
   FN(void, PyErr_SetString, (PyObject *, const char *)) \
   FN(void, Py_IncRef, (PyObject *)) \
   FN(void, Py_DecRef, (PyObject *)) \
   FN(PyObject *, PyImport_ImportModule, (const char *)) \
   FN(PyObject *, PyImport_ReloadModule, (PyObject *)) \
   FN(PyObject *, PyImport_AddModule, (const char *)) \
   FN(PyObject *, PyImport_GetModuleDict, (void)) \
   FN(PyObject *, PyModule_Create2, (PyModuleDef *, int)) \
   FN(PyObject *, PyModule_GetDict, (PyObject *)) \
   FN(PyObject *, PyObject_GetAttrString, (PyObject *, const char *)) \
   FN(int, PyObject_SetAttrString, (PyObject *, const char *, PyObject *)) \
   FN(PyObject *, PyObject_CallObject, (PyObject *, PyObject *)) \
   FN(int, PyObject_IsTrue, (PyObject *)) \
   FN(int, PyObject_IsInstance, (PyObject *, PyObject *)) \
   FN(void, PyObject_Free, (void *)) \
   FN(PyObject *, PyTuple_New, (Py_ssize_t)) \
   FN(int, PyTuple_SetItem, (PyObject *, Py_ssize_t, PyObject *)) \
   FN(PyObject *, PyTuple_GetItem, (PyObject *, Py_ssize_t)) \
   FN(Py_ssize_t, PyTuple_Size, (PyObject *)) \
   FN(int, PyList_Insert, (PyObject *, Py_ssize_t, PyObject *)) \
   FN(int, PyDict_SetItemString, (PyObject *, const char *, PyObject *)) \
   FN(PyObject *, PyDict_GetItemString, (PyObject *, const char *)) \
   FN(PyObject *, PySys_GetObject, (const char *)) \
   FN(int, PySys_SetObject, (const char *, PyObject *)) \
   FN(PyObject *, PyUnicode_FromStringAndSize, (const char *, Py_ssize_t)) \
   FN(const char *, PyUnicode_AsUTF8AndSize, (PyObject *, Py_ssize_t *)) \
   FN(PyObject *, PyBytes_FromStringAndSize, (const char *, Py_ssize_t)) \
   FN(int, PyBytes_AsStringAndSize, (PyObject *, char **, Py_ssize_t *)) \
   FN(PyObject *, PyLong_FromLong, (long)) \
   FN(PyObject *, PyLong_FromUnsignedLong, (unsigned long)) \
   FN(long, PyLong_AsLong, (PyObject *)) \
   FN(unsigned long, PyLong_AsUnsignedLong, (PyObject *)) \
   FN(PyObject *, PyBool_FromLong, (long)) \
   FN(int, PyArg_ParseTuple, (PyObject *, const char *, ...)) \
   FN(int, PyArg_Parse, (PyObject *, const char *, ...)) \
   FN(PyObject *, Py_CompileStringExFlags, (const char *, const char *, int, void *, int)) \
   FN(PyObject *, PyEval_EvalCode, (PyObject *, PyObject *, PyObject *)) \
   FN(PyObject *, PyType_FromSpec, (PyType_Spec *)) \
   FN(PyObject *, PyType_GenericAlloc, (PyTypeObject *, Py_ssize_t)) \
   FN(PyObject *, PyCapsule_New, (void *, const char *, PyCapsule_Destructor)) \
   FN(void *, PyCapsule_GetPointer, (PyObject *, const char *)) \
   FN(PyObject *, PyDict_GetItem, (PyObject *, PyObject *)) \
   FN(PyObject *, PyObject_GetAttr, (PyObject *, PyObject *)) \
   FN(PyObject *, PyObject_CallFunctionObjArgs, (PyObject *, ...)) \
   FN(PyObject *, PyList_New, (Py_ssize_t)) \
   FN(int, PyList_Append, (PyObject *, PyObject *)) \
   FN(Py_ssize_t, PyList_Size, (PyObject *)) \
   FN(PyObject *, PyList_GetItem, (PyObject *, Py_ssize_t)) \
   FN(int, PyList_SetSlice, (PyObject *, Py_ssize_t, Py_ssize_t, PyObject *)) \
   OBJ(_Py_NoneStruct) \
   OBJ(_Py_TrueStruct) \
   OBJ(_Py_FalseStruct) \
   OBJ(PyUnicode_Type) \
   OBJ(PyBytes_Type) \
   OBJ(PyLong_Type) \
   OBJ(PyList_Type) \
   OBJ(_Py_NotImplementedStruct) \
   VAR(PyExc_AttributeError) \
   VAR(PyExc_IOError) \
   VAR(PyExc_IndexError) \
   VAR(PyExc_MemoryError) \
   VAR(PyExc_NotImplementedError) \
   VAR(PyExc_OverflowError) \
   VAR(PyExc_RuntimeError) \
   VAR(PyExc_SyntaxError) \
   VAR(PyExc_SystemError) \
   VAR(PyExc_TypeError) \
   VAR(PyExc_ValueError) \
   VAR(PyExc_ZeroDivisionError)

/// One slot per entry point; valid only while the library is loaded.
struct PyApiSlots
{
#define ZPY_DECLARE_FN(ret, name, params) ret (*name) params;
#define ZPY_DECLARE_OBJ(name) PyObject *name;
#define ZPY_DECLARE_VAR(name) PyObject **name;
   ZPY_ENTRY_POINTS(ZPY_DECLARE_FN, ZPY_DECLARE_OBJ, ZPY_DECLARE_VAR)
#undef ZPY_DECLARE_FN
#undef ZPY_DECLARE_OBJ
#undef ZPY_DECLARE_VAR
};

extern PyApiSlots zpyApi;

// shorthands for the objects read through the slots
inline PyObject *ZPy_None() { return zpyApi._Py_NoneStruct; }
inline PyObject *ZPy_NewNone()
{
   zpyApi.Py_IncRef(zpyApi._Py_NoneStruct);
   return zpyApi._Py_NoneStruct;
}
inline PyTypeObject *ZPy_Type(PyObject *o) { return o->ob_type; }
inline void ZPy_XDecRef(PyObject *o)
{
   if ( o )
      zpyApi.Py_DecRef(o);
}

#endif // PYTHONAPI_H
