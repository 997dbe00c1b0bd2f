// What every wrapper module shares: creating a module, the registry of pointer
// types (one per interpreter, found by every module), wrapped pointers and who
// owns them, argument and result conversions, overload failures and errors.
//
// One rule serves every module: text is a UTF-8 `str`, mail data `bytes`; a
// `char const *` takes either. An opaque value (UIdType, MsgnoType, ...) comes
// back as an owned object that int() reads and is taken as such an object or a
// Python int in range; an array result has len() and indexing.
#ifndef PYTHONRUNTIME_H
#define PYTHONRUNTIME_H

#include "PythonApi.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <string>
#include <vector>

namespace zpy
{

/// Destroys an owned object (delete for plain classes).
typedef void (*DestroyFunc)(void *object);
/// Adds or drops a reference of a reference-counted object.
typedef void (*RefFunc)(void *object);
/// Turns a pointer of the derived type into one of its base.
typedef void *(*CastFunc)(void *object);
/// The number an opaque value holds (what int() gives).
typedef long (*ValueFunc)(void *object);
/// The length of an array and one of its items, by index.
typedef size_t (*CountFunc)(void *object);
typedef long (*ItemFunc)(void *object, size_t index);

/// A pointer type a module declares, by its type text ("Message *").
struct TypeDecl
{
   const char *type;
   DestroyFunc destroy;      // null: the wrappers never destroy it
   RefFunc incRef, decRef;   // both set for a reference-counted class
   ValueFunc value = nullptr;   // set for an opaque number
   CountFunc count = nullptr;   // both set for an array of numbers
   ItemFunc item = nullptr;
};

/// A derived type accepted where its base is expected.
struct ConversionDecl
{
   const char *from, *to;
   CastFunc cast;            // null: the pointer value is kept
};

/// Creates the module (name and method table in def, which must live as long
/// as the process), enters its types and conversions into the shared registry
/// and makes it importable; a borrowed reference to it, null on failure.
PyObject *CreateModule(PyModuleDef *def,
                       const TypeDecl *types = nullptr, size_t typeCount = 0,
                       const ConversionDecl *convs = nullptr, size_t convCount = 0);

/// Sets an integer constant of a module.
void AddIntConstant(PyObject *module, const char *name, long value);

/// The first row of every method table, which fails when called.
PyObject *InstanceMethodNew(PyObject *self, PyObject *arg);

/// Forgets the registry found in the interpreter (it was finalised).
void ForgetRegistry();

/// Whether the registry of the running interpreter knows the type text.
bool IsTypeKnown(const char *type);

/// How a pointer handed to a script is held.
enum Ownership
{
   /// the system keeps it; the script must not destroy it. A reference-counted
   /// object gets a reference of its own, released when the script lets go
   /// (its destroy function refuses it all the same).
   Borrowed,
   /// the script owns it: destroyed (or its reference dropped) when the
   /// script's last reference goes or by the destroy function
   Owned,
   /// made by a constructor function: owned, and never put into a proxy
   /// instance, as the proxy class's initialiser wraps it itself
   New,
   /// a copy made for the script that stands for an object the system keeps
   /// (a listing's line): destroyed when the script's last reference goes,
   /// but its destroy function refuses it as it would the original
   Copy
};

/// A new reference to the script's value for the pointer: None for null; a
/// type text no module declares gives an untyped pointer object. A type with
/// a registered proxy class comes back as an instance of that class.
PyObject *NewPointer(void *ptr, const char *type, Ownership own);

/// A pointer that belongs to a reference-counted container (a listing's line,
/// a message's part): not the script's to destroy, but the script object holds
/// a reference of the container (of the counted type containerType) as long as
/// it lives, so the container cannot go first.
PyObject *NewContained(void *ptr, const char *type, void *container,
                       const char *containerType);
/// NewContained() in the same container as the script object like (a part
/// reached from a part); a plain borrowed pointer when like has none.
PyObject *NewContainedLike(void *ptr, const char *type, PyObject *like);
/// Makes the script object (a new reference from NewPointer, given back)
/// hold a reference of the counted object it relies on (a listing's folder)
/// as long as it lives; on failure it is dropped and null returned.
PyObject *KeepAlive(PyObject *obj, void *container, const char *containerType);

// ----------------------------------------------------------------------------
// arguments: each sets the exception and answers false on failure; func is
// the script name, argno counts from 1, type is the type text of the error
// ----------------------------------------------------------------------------

enum PointerFlags
{
   Ptr_Self = 1,        // the object of a method: None refused
   Ptr_Reference = 2,   // a reference or opaque value: None, null refused
   Ptr_AnyType = 4      // `void const *`: any wrapped object
};

/// type is the type text as the message writes it ("Message const *"); the
/// registry type is that without "const" and with a trailing "*".
bool ArgPointer(PyObject *obj, const char *func, int argno, const char *type,
                void **out, int flags = 0);
/// ArgPointer() into a typed pointer.
template <typename T>
bool ArgTyped(PyObject *obj, const char *func, int argno, const char *type, T **out,
              int flags = 0)
{
   void *p = nullptr;
   if ( !ArgPointer(obj, func, argno, type, &p, flags) )
      return false;
   *out = static_cast<T *>(p);
   return true;
}
/// The object of a method (argument 1, None refused).
template <typename T>
bool ArgSelf(PyObject *obj, const char *func, const char *type, T **out)
{
   return ArgTyped(obj, func, 1, type, out, Ptr_Self);
}

/// Defines the script function `PyObject *func(PyObject *, PyObject *args)` of
/// a method taking only its object: the one argument o[0] becomes obj (a T *,
/// type the type text of its error, name the function's script name) and expr
/// is the result.
#define ZPY_OBJECT_FUNC(func, name, T, type, obj, expr)                          \
   PyObject *func(PyObject *, PyObject *args)                                    \
   {                                                                            \
      PyObject *o[1];                                                            \
      T *obj;                                                                    \
      if ( !zpy::ParseArgs(args, name, 1, o) || !zpy::ArgSelf(o[0], name, type, &obj) ) \
         return nullptr;                                                         \
      return expr;                                                               \
   }

/// Exactly n (at most 5) arguments into items, with the interpreter's own
/// error naming the function otherwise.
bool ParseArgs(PyObject *args, const char *func, int n, PyObject **items);
/// The items of the argument tuple (the first max of them) and its size, for
/// choosing an overloaded form; false (TypeError) when it is not a tuple.
bool ArgItems(PyObject *args, PyObject **items, Py_ssize_t max, Py_ssize_t *count);

bool ArgInt(PyObject *obj, const char *func, int argno, const char *type, long *out);
bool ArgUnsigned(PyObject *obj, const char *func, int argno, const char *type,
                 unsigned long *out);
bool ArgBool(PyObject *obj, const char *func, int argno, const char *type, bool *out);
/// An opaque number (type text "UIdType"): a wrapped value of the type or a
/// Python int in the range of long; None is refused as a null reference.
bool ArgOpaque(PyObject *obj, const char *func, int argno, const char *type, long *out);
/// A new owned heap copy of an opaque value of the type text ("MsgnoType").
PyObject *NewOpaque(long value, const char *type);

/// A `char const *` argument: bytes as they are, str as UTF-8, a wrapped
/// `char *`, or None (null); the text lives as long as this object.
class CharArg
{
public:
   const char *Get() const { return m_null ? nullptr : m_data.c_str(); }
   const std::string& Bytes() const { return m_data; }
   bool IsNull() const { return m_null; }

private:
   friend bool ArgCharPtr(PyObject *, const char *, int, const char *, CharArg *);
   std::string m_data;
   bool m_null = true;
};
bool ArgCharPtr(PyObject *obj, const char *func, int argno, const char *type, CharArg *out);

/// A `String` argument: a str, converted from UTF-8; anything else fails with
/// the interpreter's own error.
bool ArgString(PyObject *obj, wxString *out);

/// Mail data: bytes (or str, taken as UTF-8) kept byte for byte.
bool ArgBytes(PyObject *obj, const char *func, int argno, const char *type,
              std::string *out);

// tests of overload dispatch, made without converting
bool IsPointerArg(PyObject *obj, const char *type);
bool IsIntArg(PyObject *obj);
bool IsBoolArg(PyObject *obj);
bool IsCharPtrArg(PyObject *obj);
bool IsStringArg(PyObject *obj);
bool IsOpaqueArg(PyObject *obj, const char *type);
/// A Python list or tuple of ints (not converted).
bool IsIntListArg(PyObject *obj);
/// Reads such a list; false (TypeError with the text) for any other value.
bool ArgIntList(PyObject *obj, const char *func, int argno, const char *type,
                std::vector<unsigned long> *out);

/// Raises NotImplementedError listing the prototypes; returns null.
PyObject *OverloadFailure(const char *func, const char *const *prototypes, size_t count);

// ----------------------------------------------------------------------------
// results (new references)
// ----------------------------------------------------------------------------
PyObject *FromBool(bool value);
PyObject *FromLong(long value);
PyObject *FromUnsigned(unsigned long value);
PyObject *FromChar(char c);
/// None for null; UTF-8 text as str, anything else as its Latin-1 reading.
PyObject *FromCharPtr(const char *text);
/// A str from the text, whatever the locale.
PyObject *FromString(const wxString& text);
/// Mail data as bytes.
PyObject *FromBytes(const std::string& data);

/// A str's text; the empty text (and no exception) for anything else.
wxString ToString(PyObject *obj);

// ----------------------------------------------------------------------------
// outputs: what an operation writes through a `String &`, `wxArrayString *`,
// `wxArrayInt *`, length or encoding pointer reaches the script in a Python
// list it passes, whose items the call replaces with what was written
// ----------------------------------------------------------------------------

/// Whether the object is a Python list.
bool IsListArg(PyObject *obj);

/// Replaces the list's items with the new references given (always taken).
bool FillList(PyObject *list, PyObject **items, size_t count);

/// An output argument: a Python list that Fill() fills after the operation,
/// a wrapped object of the type (written in place), or None (a null pointer;
/// with Ptr_Reference refused with the invalid-null-reference text). A list
/// given for an array starts the array with its items (str for texts, ints
/// for numbers), as the operations append to what is there; T is wxString,
/// wxArrayString, wxArrayInt, long or unsigned long.
template <typename T>
class OutArg
{
public:
   OutArg() = default;
   OutArg(const OutArg&) = delete;
   OutArg& operator=(const OutArg&) = delete;

   bool Take(PyObject *obj, const char *func, int argno, const char *type, int flags = 0);
   /// Where the operation writes; null for None.
   T *Get() const { return m_target; }
   /// Puts what was written into the list: texts as str, or with asBytes a
   /// wxString holding mail data as its bytes; false with an exception set.
   bool Fill(bool asBytes = false);

   /// The overload test: a list, None or a wrapped object of the type.
   static bool Is(PyObject *obj, const char *type);

private:
   PyObject *m_list = nullptr;
   T m_value = T();
   T *m_target = nullptr;
};

/// Mail data kept in a wxString as a 1:1 Latin-1 view of its bytes, as bytes.
PyObject *FromMailData(const wxString& data);
/// Bytes as such a view.
wxString MailDataText(const std::string& bytes);

/// A new reference to NotImplemented (a comparison that does not apply).
PyObject *NewNotImplemented();

// ----------------------------------------------------------------------------
// errors
// ----------------------------------------------------------------------------
enum ErrorCode
{
   Error_Memory, Error_IO, Error_Index, Error_DivisionByZero, Error_Syntax,
   Error_System, Error_Attribute, Error_Type, Error_Value, Error_Overflow,
   Error_NotImplemented, Error_Runtime
};
/// Raises the exception of the code with the text; returns null.
PyObject *SetError(ErrorCode code, const std::string& text);

/// "in method 'func', argument n of type 'type'"
std::string ConversionFailureText(const char *func, int argno, const char *type);

// ----------------------------------------------------------------------------
// proxy classes and destruction
// ----------------------------------------------------------------------------

/// The body of a "<Class>_swigregister" function: registers the one class
/// argument as the proxy of the pointer type.
PyObject *RegisterProxy(PyObject *args, const char *type);

/// The body of a "delete_<Class>" function: the argument must be owned by the
/// script (else ValueError, and the object lives on); it stops owning it, and
/// the object is destroyed (or its reference dropped). Returns None.
PyObject *DestroyArg(PyObject *args, const char *func, const char *type);

} // namespace zpy

#endif // PYTHONRUNTIME_H
