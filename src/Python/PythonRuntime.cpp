// The run-time support of the wrapper modules, written on the slots.
#include "PythonRuntime.h"

#include <wx/log.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace zpy
{

namespace
{

// the small module holding the registry of the running interpreter
const char *const RUNTIME_MODULE = "_zruntime";
// The same text must be given when the capsule is made and when its pointer is read, since
// PyCapsule_GetPointer fails on another name. The capsule keeps only the address of the name, so
// it has to be a string that outlives it.
const char *const REGISTRY_CAPSULE = "_zruntime.registry";

struct Registry;

// What is known of one C++ type, gathered from the modules that declare it. Any of the functions
// may be null, and the code asks for each before using it: a type with both incRef and decRef is
// treated as counted, and one with value can be read as a number.
struct TypeEntry
{
   // The text as RegistryName writes it, equal to the key in Registry::types.
   std::string name;
   DestroyFunc destroy = nullptr;
   RefFunc incRef = nullptr, decRef = nullptr;
   ValueFunc value = nullptr;
   CountFunc count = nullptr;
   ItemFunc item = nullptr;
   // The script class registered for the type, a reference of it held until DropRegistry or until
   // RegisterProxy puts another in its place.
   PyObject *proxy = nullptr;
   // the types accepted where this one is expected
   std::vector<std::pair<TypeEntry *, CastFunc>> from;
};

// The types known to one interpreter. It is handed to a capsule in the runtime module, but wrapped
// objects may outlive that module, so it is deleted by whichever comes last: the capsule's
// destructor or the last WrappedDealloc.
struct Registry
{
   // Entries are held by pointer so that their addresses stay the same as the map grows. Wrapped
   // objects, the conversion lists and the remembered slots of EntryOfText all keep plain pointers
   // to them.
   std::map<std::string, std::unique_ptr<TypeEntry>> types;
   PyObject *wrappedType = nullptr;
   // wrapped objects still alive; the registry goes when it is dropped and
   // the last of them went
   size_t live = 0;
   bool dropped = false;
};

// what the script holds for a pointer
enum Holding
{
   Hold_None,      // not the script's
   Hold_Destroy,   // destroyed when released
   Hold_Reference, // one reference dropped when released
   Hold_Lent,      // the same, but lent: its destroy function refuses it
   Hold_Copy       // destroyed when released, but its destroy function refuses it
};

// The Python object around a C++ pointer. NewPointer fills it, Release lets go of what it holds,
// and WrappedDealloc frees it.
struct Wrapped
{
   // Must stay the first member, because the code casts between PyObject * and Wrapped *.
   PyObject head;
   // Null once the object was released; the script can still hold the wrapper then, so users of
   // the pointer have to test it.
   void *ptr;
   TypeEntry *type;   // null: untyped
   Registry *reg;
   int hold;
   // the counted object this one lives in, a reference of it held
   void *keeper;
   // Gives the decRef that matches the reference taken on the keeper; set and cleared together
   // with it.
   TypeEntry *keeperType;
};

// the registry of the running interpreter, found once
Registry *gs_registry = nullptr;

// changes whenever a registry comes or goes or gains a type, so that an entry
// remembered for a type text is known to be still the one
unsigned long gs_typesGeneration = 0;

// Called after each change to either condition. With two wrapped objects alive when the registry
// is dropped, it stays through the first deallocation and is deleted at the second, when live
// reaches 0. The caller must not touch reg afterwards.
void DeleteIfUnused(Registry *reg)
{
   if ( reg->dropped && reg->live == 0 )
      delete reg;
}

// The capsule's destructor, run when the last reference to the capsule goes. It ends the use of
// the registry for new lookups but leaves the type entries in place, as live wrapped objects still
// need their destroy and decRef functions.
void DropRegistry(PyObject *capsule)
{
   Registry *reg = static_cast<Registry *>(zpyApi.PyCapsule_GetPointer(capsule, REGISTRY_CAPSULE));
   if ( !reg )
   {
      // A failed lookup leaves a Python error set, and a destructor has no caller to report it to.
      zpyApi.PyErr_Clear();
      return;
   }
   // The remembered registry may by now be another one or already forgotten, so it is reset only
   // when it is this one.
   if ( gs_registry == reg )
      gs_registry = nullptr;
   gs_typesGeneration++;
   for ( auto& t : reg->types )
      ZPy_XDecRef(t.second->proxy), t.second->proxy = nullptr;
   // Set only after the proxies are let go. Freeing a proxy class can deallocate wrapped objects,
   // and with the flag already set the last of them would delete the registry in the middle of the
   // loop.
   reg->dropped = true;
   DeleteIfUnused(reg);
}

// Ends the script's hold on the object, in the way NewPointer chose, and then on its keeper. It
// may run twice, from DestroyArg and later from WrappedDealloc: the first run clears the pointer,
// the hold and the keeper, so the second finds nothing to do.
void Release(Wrapped *w)
{
   if ( w->ptr && w->type )
   {
      if ( (w->hold == Hold_Destroy || w->hold == Hold_Copy) && w->type->destroy )
         w->type->destroy(w->ptr);
      else if ( (w->hold == Hold_Reference || w->hold == Hold_Lent) && w->type->decRef )
         w->type->decRef(w->ptr);
   }
   w->ptr = nullptr;
   w->hold = Hold_None;
   // The keeper goes after the object itself, because the object lives inside it and dropping the
   // last reference could free both.
   if ( w->keeper && w->keeperType && w->keeperType->decRef )
      w->keeperType->decRef(w->keeper);
   w->keeper = nullptr;
   w->keeperType = nullptr;
}

// Everything needed later is read before the memory is freed: the registry and the type cannot be
// taken from self afterwards. Release comes first, as it uses the type entry, which the registry
// owns.
void WrappedDealloc(PyObject *self)
{
   Wrapped *w = reinterpret_cast<Wrapped *>(self);
   Registry *reg = w->reg;
   Release(w);
   PyObject *type = reinterpret_cast<PyObject *>(ZPy_Type(self));
   zpyApi.PyObject_Free(self);
   // An instance of a type made from a spec holds a reference to that type, which its deallocator
   // has to drop once the instance is gone.
   zpyApi.Py_DecRef(type);
   reg->live--;
   // Last, since this may delete the registry.
   DeleteIfUnused(reg);
}

PyObject *WrappedRepr(PyObject *self)
{
   Wrapped *w = reinterpret_cast<Wrapped *>(self);
   char buf[256];
   int n = snprintf(buf, sizeof(buf), "<wrapped object of type '%s' at %p>",
                    w->type ? w->type->name.c_str() : "void *", w->ptr);
   if ( n < 0 )
      n = 0;
   // snprintf returns the length the whole text would need, not what it wrote. For a text of 300
   // characters n is 300, but the buffer holds 255 and the final zero, so n is cut to 255.
   if ( n >= int(sizeof(buf)) )
      n = sizeof(buf) - 1;
   return zpyApi.PyUnicode_FromStringAndSize(buf, n);
}

Wrapped *AsWrapped(Registry *reg, PyObject *obj);

// int() of an opaque value
PyObject *WrappedInt(PyObject *self)
{
   Wrapped *w = reinterpret_cast<Wrapped *>(self);
   // Only types with a value function are numbers, such as the opaque ones set up by OpaqueEntry.
   // A released object has a null pointer and is refused as well.
   if ( !w->ptr || !w->type || !w->type->value )
      return SetError(Error_Type, "the wrapped object is not a number");
   return zpyApi.PyLong_FromLong(w->type->value(w->ptr));
}

// len() of a wrapped object. By the rules of the length slot, -1 together with a set error means
// failure.
Py_ssize_t WrappedLength(PyObject *self)
{
   Wrapped *w = reinterpret_cast<Wrapped *>(self);
   if ( !w->ptr || !w->type || !w->type->count )
   {
      SetError(Error_Type, "the wrapped object has no length");
      return -1;
   }
   return Py_ssize_t(w->type->count(w->ptr));
}

// Indexing by the sequence slot. Python adds the length to a negative index before it calls this:
// with 3 items, -1 arrives as 2, while -4 arrives as -1 and is refused.
PyObject *WrappedItem(PyObject *self, Py_ssize_t i)
{
   Wrapped *w = reinterpret_cast<Wrapped *>(self);
   if ( !w->ptr || !w->type || !w->type->count || !w->type->item )
      return SetError(Error_Type, "the wrapped object cannot be indexed");
   // The IndexError also matters for loops: iterating by the sequence protocol goes from 0 upwards
   // until this error ends it.
   if ( i < 0 || size_t(i) >= w->type->count(w->ptr) )
      return SetError(Error_Index, "index out of range");
   return zpyApi.PyLong_FromLong(w->type->item(w->ptr, size_t(i)));
}

// Finds the registry in three steps: the remembered pointer, then the capsule in the runtime
// module of the running interpreter, and last a new registry. It returns null on failure and
// clears the Python error, so callers report the missing registry in their own way.
Registry *GetRegistry()
{
   if ( gs_registry )
      return gs_registry;

   PyObject *modules = zpyApi.PyImport_GetModuleDict();
   // A borrowed reference, as is the one from PyImport_AddModule below, so neither is dropped
   // here.
   PyObject *module = zpyApi.PyDict_GetItemString(modules, RUNTIME_MODULE);
   if ( module )
   {
      PyObject *capsule = zpyApi.PyObject_GetAttrString(module, "registry");
      if ( capsule )
      {
         gs_registry = static_cast<Registry *>(
               zpyApi.PyCapsule_GetPointer(capsule, REGISTRY_CAPSULE));
         // The module still holds the capsule, and with it the registry, after this reference is
         // gone.
         zpyApi.Py_DecRef(capsule);
      }
      // The runtime module is there but gave no registry: the lookup is not followed by making a
      // second one, and the caller gets null.
      if ( !gs_registry )
         zpyApi.PyErr_Clear();
      return gs_registry;
   }

   // the first module creates it
   module = zpyApi.PyImport_AddModule(RUNTIME_MODULE);
   if ( !module )
   {
      zpyApi.PyErr_Clear();
      return nullptr;
   }

   // Static, because the type made from the spec may go on using what the spec points to, such as
   // the type's name.
   static PyType_Slot slots[] =
   {
      { ZPY_TP_DEALLOC, reinterpret_cast<void *>(&WrappedDealloc) },
      { ZPY_TP_REPR, reinterpret_cast<void *>(&WrappedRepr) },
      { ZPY_NB_INT, reinterpret_cast<void *>(&WrappedInt) },
      { ZPY_NB_INDEX, reinterpret_cast<void *>(&WrappedInt) },
      { ZPY_SQ_LENGTH, reinterpret_cast<void *>(&WrappedLength) },
      { ZPY_SQ_ITEM, reinterpret_cast<void *>(&WrappedItem) },
      { 0, nullptr }
   };
   static PyType_Spec spec =
      { "_zruntime.WrappedPointer", int(sizeof(Wrapped)), 0, ZPY_TPFLAGS_DEFAULT, slots };

   std::unique_ptr<Registry> reg(new Registry);
   reg->wrappedType = zpyApi.PyType_FromSpec(&spec);
   if ( !reg->wrappedType )
   {
      zpyApi.PyErr_Clear();
      return nullptr;
   }
   // the module keeps the type alive as long as the registry
   zpyApi.Py_IncRef(reg->wrappedType);
   if ( zpyApi.PyObject_SetAttrString(module, "WrappedPointer", reg->wrappedType) < 0 )
      zpyApi.PyErr_Clear();

   // DropRegistry becomes the destructor here, so the fate of the registry is tied to the life of
   // the capsule.
   PyObject *capsule = zpyApi.PyCapsule_New(reg.get(), REGISTRY_CAPSULE, &DropRegistry);
   if ( !capsule )
   {
      zpyApi.PyErr_Clear();
      zpyApi.Py_DecRef(reg->wrappedType);
      return nullptr;
   }
   // From here the capsule answers for the registry; the smart pointer would otherwise delete it
   // at the end of this function.
   Registry *r = reg.release();
   if ( zpyApi.PyObject_SetAttrString(module, "registry", capsule) < 0 )
      zpyApi.PyErr_Clear();
   zpyApi.Py_DecRef(capsule);
   gs_registry = r;
   gs_typesGeneration++;
   return r;
}

// the registry's name of a type text: no "const", a reference read as a
// pointer, an opaque value as a pointer to it
std::string RegistryName(const char *typeText)
{
   // The general way rebuilds the text word by word. "const wxString &" loses its "const" and the
   // '&' becomes '*', giving "wxString *"; "long" has no star and gets one, "long *"; "char * *"
   // becomes "char **". All spellings of a type thus meet at one entry.
   std::string words;
   std::string t = typeText ? typeText : "";
   // the common case, a plain pointer type, as it stands
   if ( t.size() > 2 && t.compare(t.size() - 2, 2, " *") == 0 &&
        t.find("const") == std::string::npos && t.find('&') == std::string::npos &&
        t.find("  ") == std::string::npos && t[0] != ' ' && t[t.size() - 3] != '*' )
      return t;
   size_t i = 0;
   while ( i < t.size() )
   {
      while ( i < t.size() && t[i] == ' ' )
         i++;
      size_t j = i;
      while ( j < t.size() && t[j] != ' ' && t[j] != '*' && t[j] != '&' )
         j++;
      if ( j == i )
      {
         // a '*' or '&' on its own
         if ( i < t.size() )
         {
            if ( !words.empty() && words.back() != '*' )
               words += ' ';
            words += '*';
            i++;
         }
         continue;
      }
      const std::string word = t.substr(i, j - i);
      // Only the whole word is dropped, so a type name that merely contains "const" is kept.
      if ( word != "const" )
      {
         if ( !words.empty() )
            words += ' ';
         words += word;
      }
      i = j;
   }
   // An opaque value is held by pointer, so a text that does not end in a star is given one.
   if ( words.empty() || words.back() != '*' )
      words += " *";
   return words;
}

// Looks up a name already in the form of RegistryName; another spelling would miss the entry or
// make a second one. The registry keeps ownership of what is returned, and null is returned only
// when create is false and the name is new.
TypeEntry *FindEntry(Registry *reg, const std::string& name, bool create)
{
   auto it = reg->types.find(name);
   if ( it != reg->types.end() )
      return it->second.get();
   if ( !create )
      return nullptr;
   TypeEntry *e = new TypeEntry;
   e->name = name;
   reg->types[name].reset(e);
   // Makes the slots of EntryOfText look their texts up again.
   gs_typesGeneration++;
   return e;
}

// the entry of a type text (made when create is set), null for one no module
// declares; the texts that calls ask for again and again are remembered in a
// few slots, found by their address and checked by their text
TypeEntry *EntryOfText(Registry *reg, const char *typeText, bool create = false)
{
   struct Slot
   {
      const char *ptr = nullptr;
      std::string text;
      TypeEntry *entry = nullptr;
      Registry *reg = nullptr;
      unsigned long generation = 0;
   };
   static Slot s_slots[64];

   if ( !typeText )
      typeText = "";
   // The address is divided by 8 and taken modulo 64, so two texts whose addresses differ by
   // exactly 512 bytes share a slot. The later one then replaces the earlier, which costs a new
   // lookup but gives no wrong answer.
   Slot& s = s_slots[(reinterpret_cast<uintptr_t>(typeText) >> 3) % WXSIZEOF(s_slots)];
   // The text is compared because an address can come to hold other characters, and the generation
   // because a new registry could get the address of a deleted one. A null entry does not count as
   // remembered, so a type declared later is found.
   if ( s.entry && s.ptr == typeText && s.reg == reg && s.generation == gs_typesGeneration &&
        s.text == typeText )
      return s.entry;
   TypeEntry *entry = FindEntry(reg, RegistryName(typeText), create);
   // (after a creation, which changes the generation)
   s.ptr = typeText;
   s.text = typeText;
   s.entry = entry;
   s.reg = reg;
   s.generation = gs_typesGeneration;
   return entry;
}

// Compares the exact type instead of asking for an instance, which makes the cast to Wrapped
// valid. The result is borrowed from obj; null means some other object.
Wrapped *AsWrapped(Registry *reg, PyObject *obj)
{
   if ( !reg || !obj )
      return nullptr;
   if ( reinterpret_cast<PyObject *>(ZPy_Type(obj)) == reg->wrappedType )
      return reinterpret_cast<Wrapped *>(obj);
   return nullptr;
}

// the wrapped object itself or the one in a proxy instance's "this"; the
// reference stays with obj (a proxy keeps its "this")
Wrapped *Unwrap(Registry *reg, PyObject *obj)
{
   if ( Wrapped *w = AsWrapped(reg, obj) )
      return w;
   if ( !reg || !obj || obj == ZPy_None() )
      return nullptr;
   // A proxy is recognised only by this attribute, so any object may be asked. One without it,
   // such as an int, raises an error that is cleared here, as not being wrapped is an ordinary
   // answer.
   PyObject *self = zpyApi.PyObject_GetAttrString(obj, "this");
   if ( !self )
   {
      zpyApi.PyErr_Clear();
      return nullptr;
   }
   // Only one level is followed: "this" has to be a wrapped object itself, not another proxy.
   Wrapped *w = AsWrapped(reg, self);
   zpyApi.Py_DecRef(self);
   return w;
}

// True for subclasses of int too, so the script's True and False pass as 1 and 0. An error in the
// test itself counts as no.
bool IsInt(PyObject *obj)
{
   int r = zpyApi.PyObject_IsInstance(obj, zpyApi.PyLong_Type);
   if ( r < 0 )
      zpyApi.PyErr_Clear();
   return r > 0;
}

// The same test as IsInt for a type given by the caller, subclasses included.
bool IsOf(PyObject *obj, PyObject *type)
{
   int r = zpyApi.PyObject_IsInstance(obj, type);
   if ( r < 0 )
      zpyApi.PyErr_Clear();
   return r > 0;
}

// how a wrapped pointer of the entry is taken as the target: found and cast
bool Accepts(TypeEntry *target, Wrapped *w, void **out)
{
   // An untyped pointer matches no target, and neither does a type text without an entry.
   if ( !target || !w->type )
      return false;
   if ( w->type == target )
   {
      *out = w->ptr;
      return true;
   }
   // Only the conversions declared for this very target are tried, with no chaining: if A accepts
   // B and B accepts C, a C is taken as an A only when that pair was declared too. A conversion
   // without a cast function leaves the pointer as it is.
   for ( auto& f : target->from )
   {
      if ( f.first == w->type )
      {
         *out = f.second && w->ptr ? f.second(w->ptr) : w->ptr;
         return true;
      }
   }
   return false;
}

// Sets the TypeError for an argument and returns false, so that a converter can end with it in one
// statement.
bool TypeFailure(const char *func, int argno, const char *type)
{
   SetError(Error_Type, ConversionFailureText(func, argno, type));
   return false;
}

// The same for a null where a C++ reference is needed, but as a ValueError, which lets the script
// tell it from a wrong type.
bool NullFailure(const char *func, int argno, const char *type)
{
   SetError(Error_Value, "invalid null reference " + ConversionFailureText(func, argno, type));
   return false;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// modules
// ----------------------------------------------------------------------------

PyObject *CreateModule(PyModuleDef *def, const TypeDecl *types, size_t typeCount,
                       const ConversionDecl *convs, size_t convCount)
{
   // A failure here is returned as null with the Python error cleared.
   PyObject *module = zpyApi.PyModule_Create2(def, ZPY_API_VERSION);
   if ( !module )
   {
      zpyApi.PyErr_Clear();
      return nullptr;
   }

   // Several modules may declare the same type. The first declaration that brings a function wins,
   // and later ones only fill what is still empty, so the order in which the modules are created
   // matters. Without a registry the module is still made, but its types stay unknown.
   if ( Registry *reg = GetRegistry() )
   {
      for ( size_t n = 0; n < typeCount; n++ )
      {
         TypeEntry *e = FindEntry(reg, RegistryName(types[n].type), true);
         if ( !e->destroy )
            e->destroy = types[n].destroy;
         // The two are replaced as a pair, so that a reference is taken and dropped by functions
         // of the same declaration. The count and item pair below follows the same rule.
         if ( !e->incRef || !e->decRef )
         {
            e->incRef = types[n].incRef;
            e->decRef = types[n].decRef;
         }
         if ( !e->value )
            e->value = types[n].value;
         if ( !e->count || !e->item )
         {
            e->count = types[n].count;
            e->item = types[n].item;
         }
      }
      // Conversions come after the types, though either side may be one this module did not
      // declare; its entry is then made here and filled when its own module arrives.
      for ( size_t n = 0; n < convCount; n++ )
      {
         TypeEntry *from = FindEntry(reg, RegistryName(convs[n].from), true);
         TypeEntry *to = FindEntry(reg, RegistryName(convs[n].to), true);
         bool known = false;
         for ( auto& f : to->from )
            known = known || f.first == from;
         // The pair may have been declared by an earlier module; its cast is kept and no second
         // one is added.
         if ( !known )
            to->from.push_back({ from, convs[n].cast });
      }
   }

   // importable by its name
   if ( zpyApi.PyDict_SetItemString(zpyApi.PyImport_GetModuleDict(), def->m_name, module) < 0 )
      zpyApi.PyErr_Clear();
   // The module dictionary holds its own reference, so this one is dropped and the caller gets a
   // borrowed pointer. If the module could not be stored, it is freed here and the lookup below
   // gives null.
   zpyApi.Py_DecRef(module);
   return zpyApi.PyDict_GetItemString(zpyApi.PyImport_GetModuleDict(), def->m_name);
}

// The dictionary takes a reference of its own, so the number made here is dropped in either case.
// A failure is cleared, and the module then lacks the constant.
void AddIntConstant(PyObject *module, const char *name, long value)
{
   PyObject *v = zpyApi.PyLong_FromLong(value);
   if ( !v || zpyApi.PyDict_SetItemString(zpyApi.PyModule_GetDict(module), name, v) < 0 )
      zpyApi.PyErr_Clear();
   ZPy_XDecRef(v);
}

// Only reports a TypeError when called; both arguments are ignored.
PyObject *InstanceMethodNew(PyObject *, PyObject *)
{
   return SetError(Error_Type, "SWIG_PyInstanceMethod_New cannot be called");
}

// Forgets the pointer without touching the registry itself. The next GetRegistry then looks in the
// modules of whichever interpreter is running.
void ForgetRegistry()
{
   gs_registry = nullptr;
   gs_typesGeneration++;
}

// Asks without making an entry, so a question about an unknown type does not make it known.
bool IsTypeKnown(const char *type)
{
   Registry *reg = GetRegistry();
   return reg && FindEntry(reg, RegistryName(type), false);
}

// Wraps a C++ pointer for the script. The ownership given and what the registry knows of the type
// decide what Release will do later; a null pointer becomes None. The result is a proxy instance
// when a proxy class is registered, else the bare wrapped object.
PyObject *NewPointer(void *ptr, const char *type, Ownership own)
{
   if ( !ptr )
      return ZPy_NewNone();
   Registry *reg = GetRegistry();
   if ( !reg )
      return SetError(Error_System, "no registry of wrapped types");

   TypeEntry *entry = EntryOfText(reg, type);
   PyObject *obj = zpyApi.PyType_GenericAlloc(
         reinterpret_cast<PyTypeObject *>(reg->wrappedType), 0);
   if ( !obj )
      return nullptr;
   Wrapped *w = reinterpret_cast<Wrapped *>(obj);
   w->ptr = ptr;
   w->type = entry;
   w->reg = reg;
   w->hold = Hold_None;
   w->keeper = nullptr;
   w->keeperType = nullptr;
   // Matches the decrement in WrappedDealloc, so it has to come before any path that can drop obj.
   reg->live++;

   const bool counted = entry && entry->incRef && entry->decRef;
   if ( counted )
   {
      // a borrowed counted object gets a reference of its own
      if ( own == Borrowed )
         entry->incRef(ptr);
      // With an ownership other than Borrowed no reference is added: the wrapper takes over the
      // one the caller had. Either way exactly one is dropped at release, and the two states
      // differ only in whether DestroyArg allows it earlier.
      w->hold = own == Borrowed ? Hold_Lent : Hold_Reference;
   }
   else if ( own != Borrowed && entry && entry->destroy )
   {
      // Reached for types that are not counted. A borrowed pointer stays at Hold_None, and Release
      // then leaves the C++ object alone.
      w->hold = own == Copy ? Hold_Copy : Hold_Destroy;
   }

   // New gives the bare wrapped object even when a proxy class is registered.
   if ( !entry || !entry->proxy || own == New )
      return obj;

   // an instance of the proxy class made without its initialiser
   PyObject *result = nullptr;
   PyObject *newFunc = zpyApi.PyObject_GetAttrString(entry->proxy, "__new__");
   PyObject *args = newFunc ? zpyApi.PyTuple_New(1) : nullptr;
   if ( args )
   {
      // PyTuple_SetItem takes over a reference, and the entry has to keep its own.
      zpyApi.Py_IncRef(entry->proxy);
      zpyApi.PyTuple_SetItem(args, 0, entry->proxy);
      result = zpyApi.PyObject_CallObject(newFunc, args);
      if ( result && zpyApi.PyObject_SetAttrString(result, "this", obj) < 0 )
      {
         // A proxy without its "this" would be of no use, so it is dropped and the error is passed
         // on.
         zpyApi.Py_DecRef(result);
         result = nullptr;
      }
   }
   ZPy_XDecRef(args);
   ZPy_XDecRef(newFunc);
   // On success the proxy's "this" keeps the wrapped object. On failure this was the last
   // reference, and the deallocation releases the C++ object as its hold says.
   zpyApi.Py_DecRef(obj);
   return result;
}

// Ties obj to the counted container its C++ object lives in, so that the container stays while the
// script has obj. It takes over the caller's reference to obj and returns it, or drops it and
// returns null with an error. None, null and a null container pass through unchanged.
PyObject *KeepAlive(PyObject *obj, void *container, const char *containerType)
{
   if ( !obj || !container || obj == ZPy_None() )
      return obj;
   Registry *reg = GetRegistry();
   TypeEntry *keeperType = reg ? EntryOfText(reg, containerType) : nullptr;
   Wrapped *w = Unwrap(reg, obj);
   // An object can have one keeper only, as there is one place to note the reference, and a
   // container that is not counted cannot be held at all.
   if ( !keeperType || !keeperType->incRef || !keeperType->decRef || !w || w->keeper )
   {
      zpyApi.Py_DecRef(obj);
      return SetError(Error_System, std::string("cannot keep an object of type ") +
                                    containerType + " alive");
   }
   // Dropped again in Release, through the same type entry.
   keeperType->incRef(container);
   w->keeper = container;
   w->keeperType = keeperType;
   return obj;
}

// For a part of a larger object: the part is only borrowed, and the reference that protects it is
// taken on the container.
PyObject *NewContained(void *ptr, const char *type, void *container,
                       const char *containerType)
{
   return KeepAlive(NewPointer(ptr, type, Borrowed), container, containerType);
}

// For an object reached through another contained one: it gets the same keeper as like, which
// itself may go earlier. When like has no keeper, the new object is a plain borrowed one.
PyObject *NewContainedLike(void *ptr, const char *type, PyObject *like)
{
   PyObject *obj = NewPointer(ptr, type, Borrowed);
   const Wrapped *w = Unwrap(GetRegistry(), like);
   if ( !obj || obj == ZPy_None() || !w || !w->keeper )
      return obj;
   // The entry's name is already in the registry's form, so looking it up again leads to the same
   // entry.
   return KeepAlive(obj, w->keeper, w->keeperType->name.c_str());
}

// ----------------------------------------------------------------------------
// arguments
// ----------------------------------------------------------------------------

std::string ConversionFailureText(const char *func, int argno, const char *type)
{
   return std::string("in method '") + func + "', argument " + std::to_string(argno) +
          " of type '" + type + "'";
}

bool ArgPointer(PyObject *obj, const char *func, int argno, const char *type,
                void **out, int flags)
{
   *out = nullptr;
   // What None means depends on the flags: a ValueError for a reference, a TypeError for the
   // object a method is called on, and otherwise a null pointer that is accepted. When both flags
   // are set, the reference rule comes first.
   if ( obj == ZPy_None() )
   {
      if ( flags & Ptr_Reference )
         return NullFailure(func, argno, type);
      if ( flags & Ptr_Self )
         return TypeFailure(func, argno, type);
      return true;
   }

   Registry *reg = GetRegistry();
   Wrapped *w = Unwrap(reg, obj);
   if ( !w )
      return TypeFailure(func, argno, type);

   // Without a type to compare, the pointer is taken as it is, with no cast.
   if ( flags & Ptr_AnyType )
      *out = w->ptr;
   else if ( !Accepts(EntryOfText(reg, type), w, out) )
      return TypeFailure(func, argno, type);

   // a destroyed object: its pointer is gone
   if ( !*out )
   {
      // The rules are those for None, so a released object given for a plain pointer argument
      // succeeds with a null in out.
      if ( flags & Ptr_Reference )
         return NullFailure(func, argno, type);
      if ( flags & Ptr_Self )
         return TypeFailure(func, argno, type);
   }
   return true;
}

// Fills items with borrowed references, valid as long as args is. At most 5 arguments can be
// parsed here; a larger n ends in a SystemError even if the tuple has the right size.
bool ParseArgs(PyObject *args, const char *func, int n, PyObject **items)
{
   // the common case, a tuple of that size: its items as they are
   const Py_ssize_t size = zpyApi.PyTuple_Size(args);
   if ( size < 0 )
      zpyApi.PyErr_Clear();
   else if ( size == n && n <= 5 )
   {
      for ( int i = 0; i < n; i++ )
         items[i] = zpyApi.PyTuple_GetItem(args, i);
      return true;
   }

   // A wrong count goes to Python's own parser for its usual message. For n = 2 and a function f
   // the format is "OO:f", the part after the colon being the name used in the error.
   const std::string format = std::string(size_t(n), 'O') + ":" + func;
   PyObject **o = items;
   switch ( n )
   {
      case 0: return zpyApi.PyArg_ParseTuple(args, format.c_str()) != 0;
      case 1: return zpyApi.PyArg_ParseTuple(args, format.c_str(), &o[0]) != 0;
      case 2: return zpyApi.PyArg_ParseTuple(args, format.c_str(), &o[0], &o[1]) != 0;
      case 3: return zpyApi.PyArg_ParseTuple(args, format.c_str(), &o[0], &o[1], &o[2]) != 0;
      case 4: return zpyApi.PyArg_ParseTuple(args, format.c_str(), &o[0], &o[1], &o[2],
                                             &o[3]) != 0;
      case 5: return zpyApi.PyArg_ParseTuple(args, format.c_str(), &o[0], &o[1], &o[2],
                                             &o[3], &o[4]) != 0;
   }
   SetError(Error_System, std::string("too many arguments to parse for ") + func);
   return false;
}

// Used where the number of arguments varies: count gets the true size of the tuple, which can be
// above max, but no more than max items are stored. With max 3 and 5 arguments, items has 3
// entries and count is 5. The references are borrowed.
bool ArgItems(PyObject *args, PyObject **items, Py_ssize_t max, Py_ssize_t *count)
{
   const Py_ssize_t n = zpyApi.PyTuple_Size(args);
   if ( n < 0 )
   {
      zpyApi.PyErr_Clear();
      SetError(Error_Type, "the arguments must be a tuple");
      return false;
   }
   for ( Py_ssize_t i = 0; i < n && i < max; i++ )
      items[i] = zpyApi.PyTuple_GetItem(args, i);
   *count = n;
   return true;
}

bool ArgInt(PyObject *obj, const char *func, int argno, const char *type, long *out)
{
   if ( !IsInt(obj) )
      return TypeFailure(func, argno, type);
   long v = zpyApi.PyLong_AsLong(obj);
   // A long can be wider than an int, so the range is tested as well: where long has 64 bits,
   // 2147483648 converts but is refused here. A number too large for a long sets an error and ends
   // in the same TypeError.
   if ( zpyApi.PyErr_Occurred() || v < INT_MIN || v > INT_MAX )
   {
      zpyApi.PyErr_Clear();
      return TypeFailure(func, argno, type);
   }
   *out = v;
   return true;
}

bool ArgUnsigned(PyObject *obj, const char *func, int argno, const char *type,
                 unsigned long *out)
{
   if ( !IsInt(obj) )
      return TypeFailure(func, argno, type);
   long v = zpyApi.PyLong_AsLong(obj);
   // Negative numbers are sorted out first, so that -1 becomes an OverflowError of this function's
   // wording.
   if ( !zpyApi.PyErr_Occurred() && v < 0 )
   {
      SetError(Error_Overflow, ConversionFailureText(func, argno, type));
      return false;
   }
   // The number may have been too large for a long and still fit an unsigned long: with 32 bits,
   // 3000000000 fails the first conversion and passes the second. The first error has to go before
   // the next test.
   zpyApi.PyErr_Clear();
   unsigned long u = zpyApi.PyLong_AsUnsignedLong(obj);
   if ( zpyApi.PyErr_Occurred() )
   {
      zpyApi.PyErr_Clear();
      SetError(Error_Overflow, ConversionFailureText(func, argno, type));
      return false;
   }
   *out = u;
   return true;
}

// Takes any object that has a truth value, by Python's rules: an empty list is false, 2 is true.
// Only an object whose truth test raises is refused.
bool ArgBool(PyObject *obj, const char *func, int argno, const char *type, bool *out)
{
   int r = zpyApi.PyObject_IsTrue(obj);
   if ( r < 0 )
   {
      zpyApi.PyErr_Clear();
      return TypeFailure(func, argno, type);
   }
   *out = r != 0;
   return true;
}

// Copies the text, so the result does not depend on obj staying alive. It takes bytes, a string as
// UTF-8, or a wrapped "char *".
bool ArgCharPtr(PyObject *obj, const char *func, int argno, const char *type, CharArg *out)
{
   out->m_data.clear();
   // Tells None, which is accepted as a null pointer, from an empty text; cleared once there is
   // data.
   out->m_null = true;
   if ( obj == ZPy_None() )
      return true;

   if ( IsOf(obj, zpyApi.PyBytes_Type) )
   {
      char *data = nullptr;
      Py_ssize_t len = 0;
      if ( zpyApi.PyBytes_AsStringAndSize(obj, &data, &len) < 0 )
      {
         zpyApi.PyErr_Clear();
         return TypeFailure(func, argno, type);
      }
      // Copied by length, so zero bytes inside the data are kept. The wrapped pointer further down
      // has no length and is read to its first zero.
      out->m_data.assign(data, len);
      out->m_null = false;
      return true;
   }
   if ( IsOf(obj, zpyApi.PyUnicode_Type) )
   {
      Py_ssize_t len = 0;
      const char *data = zpyApi.PyUnicode_AsUTF8AndSize(obj, &len);
      if ( !data )
      {
         zpyApi.PyErr_Clear();
         return TypeFailure(func, argno, type);
      }
      out->m_data.assign(data, len);
      out->m_null = false;
      return true;
   }

   void *ptr = nullptr;
   Registry *reg = GetRegistry();
   Wrapped *w = Unwrap(reg, obj);
   // The test of w comes first for a reason: without a registry w is null, and FindEntry is not
   // reached with a null one.
   if ( !w || !Accepts(FindEntry(reg, "char *", false), w, &ptr) )
      return TypeFailure(func, argno, type);
   if ( ptr )
   {
      out->m_data = static_cast<const char *>(ptr);
      out->m_null = false;
   }
   return true;
}

// Unlike the converters around it, this one leaves Python's own error set on failure, and the
// caller decides whether to keep or replace it.
bool ArgString(PyObject *obj, wxString *out)
{
   Py_ssize_t len = 0;
   const char *data = zpyApi.PyUnicode_AsUTF8AndSize(obj, &len);
   if ( !data )
      return false;
   *out = wxString::FromUTF8(data, len);
   return true;
}

bool ArgBytes(PyObject *obj, const char *func, int argno, const char *type,
              std::string *out)
{
   CharArg arg;
   // None is refused here, before ArgCharPtr would take it as a null text.
   if ( obj == ZPy_None() || !ArgCharPtr(obj, func, argno, type, &arg) )
      return TypeFailure(func, argno, type);
   *out = arg.Bytes();
   return true;
}

namespace
{

// Opaque values are kept as a long on the heap, made by NewOpaque; this and OpaqueValue both rely
// on that.
void DestroyOpaque(void *p)
{
   delete static_cast<long *>(p);
}

long OpaqueValue(void *p)
{
   return *static_cast<long *>(p);
}

// the entry of an opaque type text, made the first time it is used
TypeEntry *OpaqueEntry(Registry *reg, const char *type)
{
   TypeEntry *e = EntryOfText(reg, type, true);
   // A new entry has no value function yet. Setting both functions makes int() work on such
   // objects and lets Release delete the long.
   if ( !e->value )
   {
      e->value = &OpaqueValue;
      e->destroy = &DestroyOpaque;
   }
   return e;
}

// the builtin list or tuple type; a new reference
PyObject *Builtin(const char *name)
{
   PyObject *builtins = zpyApi.PyImport_ImportModule("builtins");
   PyObject *type = builtins ? zpyApi.PyObject_GetAttrString(builtins, name) : nullptr;
   ZPy_XDecRef(builtins);
   if ( !type )
      zpyApi.PyErr_Clear();
   return type;
}

// Subclasses of list and tuple count too. Both types are looked up by name, and a failed lookup
// counts as no match.
bool IsListOrTuple(PyObject *obj)
{
   bool is = false;
   for ( const char *name : { "list", "tuple" } )
   {
      PyObject *type = Builtin(name);
      is = is || (type && IsOf(obj, type));
      ZPy_XDecRef(type);
   }
   return is;
}

} // anonymous namespace

// Takes a plain int or a wrapped opaque value of an accepted type, and hands out the number
// itself, so the wrapper is not needed after the call. None and an already released object are
// null references.
bool ArgOpaque(PyObject *obj, const char *func, int argno, const char *type, long *out)
{
   if ( obj == ZPy_None() )
      return NullFailure(func, argno, type);
   if ( IsInt(obj) )
   {
      long v = zpyApi.PyLong_AsLong(obj);
      if ( zpyApi.PyErr_Occurred() )
      {
         zpyApi.PyErr_Clear();
         return TypeFailure(func, argno, type);
      }
      *out = v;
      return true;
   }
   Registry *reg = GetRegistry();
   Wrapped *w = Unwrap(reg, obj);
   void *ptr = nullptr;
   if ( !reg || !w || !Accepts(OpaqueEntry(reg, type), w, &ptr) )
      return TypeFailure(func, argno, type);
   if ( !ptr )
      return NullFailure(func, argno, type);
   *out = *static_cast<long *>(ptr);
   return true;
}

PyObject *NewOpaque(long value, const char *type)
{
   Registry *reg = GetRegistry();
   if ( !reg )
      return SetError(Error_System, "no registry of wrapped types");
   // Has to come before NewPointer, which looks at the entry's destroy function to choose the
   // hold. Without it the first value of a type would get Hold_None and its long would not be
   // deleted.
   OpaqueEntry(reg, type);
   return NewPointer(new long(value), type, Owned);
}

// Only answers whether the argument would suit and leaves no error set. None is let through here,
// while ArgOpaque refuses it with its null reference error.
bool IsOpaqueArg(PyObject *obj, const char *type)
{
   if ( obj == ZPy_None() || IsIntArg(obj) )
      return true;
   Registry *reg = GetRegistry();
   Wrapped *w = Unwrap(reg, obj);
   void *ptr;
   return reg && w && Accepts(OpaqueEntry(reg, type), w, &ptr);
}

bool IsIntListArg(PyObject *obj)
{
   return obj != ZPy_None() && IsListOrTuple(obj);
}

// All or nothing: if one item is not an int, is negative or does not fit, out is emptied and a
// TypeError is set. For [1, 2, -3] the first two are read and then removed again.
bool ArgIntList(PyObject *obj, const char *func, int argno, const char *type,
                std::vector<unsigned long> *out)
{
   out->clear();
   if ( !IsIntListArg(obj) )
      return TypeFailure(func, argno, type);
   PyObject *tupleType = Builtin("tuple");
   PyObject *args = tupleType ? zpyApi.PyTuple_New(1) : nullptr;
   PyObject *tuple = nullptr;
   if ( args )
   {
      zpyApi.Py_IncRef(obj);
      zpyApi.PyTuple_SetItem(args, 0, obj);
      // Calling tuple() on the argument gives one form for lists and tuples alike, and the items
      // can then be read as borrowed references that the tuple keeps alive.
      tuple = zpyApi.PyObject_CallObject(tupleType, args);
   }
   ZPy_XDecRef(args);
   ZPy_XDecRef(tupleType);
   if ( !tuple )
   {
      zpyApi.PyErr_Clear();
      return TypeFailure(func, argno, type);
   }
   bool ok = true;
   const Py_ssize_t n = zpyApi.PyTuple_Size(tuple);
   // PyTuple_Size gives -1 on failure, which must not become a huge size_t.
   out->reserve(n > 0 ? size_t(n) : 0);
   for ( Py_ssize_t i = 0; ok && i < n; i++ )
   {
      PyObject *item = zpyApi.PyTuple_GetItem(tuple, i);
      unsigned long v = 0;
      ok = item && IsInt(item);
      if ( ok )
      {
         v = zpyApi.PyLong_AsUnsignedLong(item);
         ok = !zpyApi.PyErr_Occurred();
      }
      if ( ok )
         out->push_back(v);
   }
   zpyApi.Py_DecRef(tuple);
   if ( !ok )
   {
      zpyApi.PyErr_Clear();
      out->clear();
      return TypeFailure(func, argno, type);
   }
   return true;
}

// The quiet counterpart of ArgPointer: it says whether the object would convert, without setting
// an error. None is accepted, as for a plain pointer argument.
bool IsPointerArg(PyObject *obj, const char *type)
{
   if ( obj == ZPy_None() )
      return true;
   Registry *reg = GetRegistry();
   Wrapped *w = Unwrap(reg, obj);
   void *ptr;
   return w && Accepts(EntryOfText(reg, type), w, &ptr);
}

// Applies the limits of ArgInt, so a number beyond the int range is answered with false instead of
// an error.
bool IsIntArg(PyObject *obj)
{
   if ( !IsInt(obj) )
      return false;
   long v = zpyApi.PyLong_AsLong(obj);
   if ( zpyApi.PyErr_Occurred() )
   {
      zpyApi.PyErr_Clear();
      return false;
   }
   return v >= INT_MIN && v <= INT_MAX;
}

bool IsBoolArg(PyObject *obj)
{
   int r = zpyApi.PyObject_IsTrue(obj);
   if ( r < 0 )
      zpyApi.PyErr_Clear();
   return r >= 0;
}

bool IsCharPtrArg(PyObject *obj)
{
   if ( IsOf(obj, zpyApi.PyBytes_Type) || IsOf(obj, zpyApi.PyUnicode_Type) )
      return true;
   // IsPointerArg accepts None, hence the extra test that refuses it.
   return IsPointerArg(obj, "char *") && obj != ZPy_None();
}

bool IsStringArg(PyObject *obj)
{
   return IsOf(obj, zpyApi.PyUnicode_Type);
}

// Raised when no overload took the arguments; the text lists each prototype on a line of its own.
PyObject *OverloadFailure(const char *func, const char *const *prototypes, size_t count)
{
   std::string text = std::string("Wrong number of arguments for overloaded function '") +
                      func + "'.\n  Possible C/C++ prototypes are:\n";
   for ( size_t n = 0; n < count; n++ )
      text += std::string("    ") + prototypes[n] + "\n";
   return SetError(Error_NotImplemented, text);
}

// ----------------------------------------------------------------------------
// results
// ----------------------------------------------------------------------------

PyObject *FromBool(bool value)
{
   return zpyApi.PyBool_FromLong(value ? 1 : 0);
}

PyObject *FromLong(long value)
{
   return zpyApi.PyLong_FromLong(value);
}

PyObject *FromUnsigned(unsigned long value)
{
   return zpyApi.PyLong_FromUnsignedLong(value);
}

PyObject *FromChar(char c)
{
   return FromCharPtr(std::string(1, c).c_str());
}

PyObject *FromCharPtr(const char *text)
{
   if ( !text )
      return ZPy_NewNone();
   const size_t len = strlen(text);
   PyObject *s = zpyApi.PyUnicode_FromStringAndSize(text, len);
   if ( s )
      return s;
   // not UTF-8: each byte is one character
   zpyApi.PyErr_Clear();
   // The bytes are turned into characters of the same code and written as UTF-8, so the second
   // attempt gets valid input: the single byte E9 becomes the character U+00E9, which is C3 A9 in
   // UTF-8.
   const wxScopedCharBuffer utf8 = wxString::From8BitData(text, len).utf8_str();
   return zpyApi.PyUnicode_FromStringAndSize(utf8.data(), utf8.length());
}

PyObject *FromString(const wxString& text)
{
   const wxScopedCharBuffer utf8 = text.utf8_str();
   return zpyApi.PyUnicode_FromStringAndSize(utf8.data(), utf8.length());
}

PyObject *FromBytes(const std::string& data)
{
   return zpyApi.PyBytes_FromStringAndSize(data.data(), data.size());
}

// Gives an empty string for null, for an object that is not a string and for one that cannot be
// written as UTF-8, with no error left set. A caller that must tell these from an empty text has
// to test the object first.
wxString ToString(PyObject *obj)
{
   if ( !obj || !IsOf(obj, zpyApi.PyUnicode_Type) )
      return wxString();
   Py_ssize_t len = 0;
   const char *data = zpyApi.PyUnicode_AsUTF8AndSize(obj, &len);
   if ( !data )
   {
      zpyApi.PyErr_Clear();
      return wxString();
   }
   return wxString::FromUTF8(data, len);
}

// ----------------------------------------------------------------------------
// outputs
// ----------------------------------------------------------------------------

bool IsListArg(PyObject *obj)
{
   return obj && obj != ZPy_None() && IsOf(obj, zpyApi.PyList_Type);
}

// Replaces the whole content of the script's list. It takes over the references in items and drops
// them whether it succeeds or not, so callers must not use them afterwards. An item may be null
// when making it failed.
bool FillList(PyObject *list, PyObject **items, size_t count)
{
   PyObject *fresh = zpyApi.PyList_New(0);
   bool ok = fresh != nullptr;
   for ( size_t n = 0; n < count; n++ )
   {
      // After the first failure nothing more is appended, but the loop goes on so that every
      // remaining reference is dropped.
      ok = ok && items[n] && zpyApi.PyList_Append(fresh, items[n]) == 0;
      ZPy_XDecRef(items[n]);
   }
   // The list changes in this one step, so a failure before it leaves the old content. A list of 3
   // filled with 2 items ends with a length of 2.
   ok = ok && zpyApi.PyList_SetSlice(list, 0, zpyApi.PyList_Size(list), fresh) == 0;
   ZPy_XDecRef(fresh);
   // An error set while an item was made says more, so it is kept.
   if ( !ok && !zpyApi.PyErr_Occurred() )
      SetError(Error_Memory, "the output list could not be filled");
   return ok;
}

namespace
{

// what a list given for an output starts the value with
bool LoadList(PyObject *, wxString *) { return true; }
// Single values are outputs only: whatever the list holds is ignored, and the value starts at its
// default.
bool LoadList(PyObject *, long *) { return true; }
bool LoadList(PyObject *, unsigned long *) { return true; }

// Arrays start with the content of the list, so the C++ side can read them as well as change them.
// One item that is not a string fails the whole load.
bool LoadList(PyObject *list, wxArrayString *out)
{
   const Py_ssize_t n = zpyApi.PyList_Size(list);
   for ( Py_ssize_t i = 0; i < n; i++ )
   {
      PyObject *item = zpyApi.PyList_GetItem(list, i);
      wxString text;
      if ( !item || !ArgString(item, &text) )
         return false;
      out->push_back(text);
   }
   return true;
}

bool LoadList(PyObject *list, wxArrayInt *out)
{
   const Py_ssize_t n = zpyApi.PyList_Size(list);
   for ( Py_ssize_t i = 0; i < n; i++ )
   {
      PyObject *item = zpyApi.PyList_GetItem(list, i);
      // The range test makes the conversion to int below free of loss.
      if ( !item || !IsIntArg(item) )
         return false;
      out->push_back(int(zpyApi.PyLong_AsLong(item)));
   }
   return true;
}

// A single value comes back as a list with that one item. One such function is needed for each
// type of OutArg; asBytes matters only for the texts.
bool StoreList(PyObject *list, const wxString& text, bool asBytes)
{
   PyObject *item = asBytes ? FromMailData(text) : FromString(text);
   return FillList(list, &item, 1);
}

bool StoreList(PyObject *list, long value, bool)
{
   PyObject *item = FromLong(value);
   return FillList(list, &item, 1);
}

bool StoreList(PyObject *list, unsigned long value, bool)
{
   PyObject *item = FromUnsigned(value);
   return FillList(list, &item, 1);
}

bool StoreList(PyObject *list, const wxArrayString& texts, bool asBytes)
{
   std::vector<PyObject *> items;
   items.reserve(texts.size());
   for ( const wxString& t : texts )
      items.push_back(asBytes ? FromMailData(t) : FromString(t));
   return FillList(list, items.data(), items.size());
}

bool StoreList(PyObject *list, const wxArrayInt& numbers, bool)
{
   std::vector<PyObject *> items;
   items.reserve(numbers.size());
   for ( int v : numbers )
      items.push_back(FromLong(v));
   return FillList(list, items.data(), items.size());
}

} // anonymous namespace

template <typename T>
bool OutArg<T>::Take(PyObject *obj, const char *func, int argno, const char *type, int flags)
{
   // Start from nothing, so that an earlier use leaves no list or value behind.
   m_list = nullptr;
   m_target = nullptr;
   m_value = T();
   if ( IsListArg(obj) )
   {
      if ( !LoadList(obj, &m_value) )
      {
         zpyApi.PyErr_Clear();
         return TypeFailure(func, argno, type);
      }
      // For a list, the C++ side works on the value inside this object, and Fill copies it back
      // after the call. The list is borrowed and must stay alive until then.
      m_list = obj;
      m_target = &m_value;
      return true;
   }
   void *p = nullptr;
   // Otherwise the argument is a wrapped object and is written to directly, leaving Fill nothing
   // to do. Ptr_Self is taken out of the flags so that None gives a null target, unless
   // Ptr_Reference forbids it.
   if ( !ArgPointer(obj, func, argno, type, &p, flags & ~Ptr_Self) )
      return false;
   m_target = static_cast<T *>(p);
   return true;
}

template <typename T>
bool OutArg<T>::Fill(bool asBytes)
{
   // To be called after the C++ function, when the value is final; false means a Python error is
   // set.
   return !m_list || StoreList(m_list, m_value, asBytes);
}

template <typename T>
bool OutArg<T>::Is(PyObject *obj, const char *type)
{
   return IsListArg(obj) || IsPointerArg(obj, type);
}

// The members are defined in this source file, so the types used elsewhere must be listed here. A
// new type also needs its LoadList and StoreList.
template class OutArg<wxString>;
template class OutArg<wxArrayString>;
template class OutArg<wxArrayInt>;
template class OutArg<long>;
template class OutArg<unsigned long>;

// Writes one byte for each character: U+00E9 becomes the byte E9, while U+20AC is beyond a byte
// and becomes '?'. Text made by MailDataText comes back unchanged.
PyObject *FromMailData(const wxString& data)
{
   std::string bytes;
   bytes.reserve(data.length());
   for ( wxString::const_iterator i = data.begin(); i != data.end(); ++i )
   {
      const wxUint32 c = (*i).GetValue();
      bytes += char(c < 0x100 ? c : '?');
   }
   return FromBytes(bytes);
}

// Each byte becomes the character of the same code, so no byte is refused or lost, whatever
// charset the mail is in.
wxString MailDataText(const std::string& bytes)
{
   return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// A new reference to Python's NotImplemented object, which tells the interpreter to try the other
// operand. It is a value to return, not an error.
PyObject *NewNotImplemented()
{
   zpyApi.Py_IncRef(zpyApi._Py_NotImplementedStruct);
   return zpyApi._Py_NotImplementedStruct;
}

// ----------------------------------------------------------------------------
// errors
// ----------------------------------------------------------------------------

PyObject *SetError(ErrorCode code, const std::string& text)
{
   // The table holds the addresses of the interpreter's exception variables, so the exception
   // object is read only when it is raised. RuntimeError stays for Error_Runtime and for a code
   // not listed.
   PyObject **type = zpyApi.PyExc_RuntimeError;
   switch ( code )
   {
      case Error_Memory: type = zpyApi.PyExc_MemoryError; break;
      case Error_IO: type = zpyApi.PyExc_IOError; break;
      case Error_Index: type = zpyApi.PyExc_IndexError; break;
      case Error_DivisionByZero: type = zpyApi.PyExc_ZeroDivisionError; break;
      case Error_Syntax: type = zpyApi.PyExc_SyntaxError; break;
      case Error_System: type = zpyApi.PyExc_SystemError; break;
      case Error_Attribute: type = zpyApi.PyExc_AttributeError; break;
      case Error_Type: type = zpyApi.PyExc_TypeError; break;
      case Error_Value: type = zpyApi.PyExc_ValueError; break;
      case Error_Overflow: type = zpyApi.PyExc_OverflowError; break;
      case Error_NotImplemented: type = zpyApi.PyExc_NotImplementedError; break;
      case Error_Runtime: break;
   }
   zpyApi.PyErr_SetString(*type, text.c_str());
   // Null is what a wrapper returns on an error, so callers can return the result of this call
   // directly.
   return nullptr;
}

// ----------------------------------------------------------------------------
// proxies and destruction
// ----------------------------------------------------------------------------

PyObject *RegisterProxy(PyObject *args, const char *type)
{
   PyObject *cls = nullptr;
   if ( !zpyApi.PyArg_ParseTuple(args, "O:swigregister", &cls) )
      return nullptr;
   Registry *reg = GetRegistry();
   if ( !reg )
      return SetError(Error_System, "no registry of wrapped types");
   TypeEntry *e = FindEntry(reg, RegistryName(type), true);
   // The new reference is taken before the old one is dropped, as registering the same class again
   // could otherwise free it in between.
   zpyApi.Py_IncRef(cls);
   ZPy_XDecRef(e->proxy);
   e->proxy = cls;
   return ZPy_NewNone();
}

PyObject *DestroyArg(PyObject *args, const char *func, const char *type)
{
   PyObject *obj = nullptr;
   const std::string format = std::string("O:") + func;
   if ( !zpyApi.PyArg_ParseTuple(args, format.c_str(), &obj) )
      return nullptr;
   void *ptr = nullptr;
   // Ptr_Self refuses None and an object already released, so destroying twice gives a TypeError
   // and does not reach Release.
   if ( !ArgPointer(obj, func, 1, type, &ptr, Ptr_Self) )
      return nullptr;

   Wrapped *w = Unwrap(GetRegistry(), obj);
   // What is left is Hold_Destroy and Hold_Reference, the objects given over to the script. The
   // others are still used or owned elsewhere, and the refusal leaves them as they were.
   if ( !w || w->hold == Hold_None || w->hold == Hold_Lent || w->hold == Hold_Copy )
      return SetError(Error_Value, ConversionFailureText(func, 1, type) +
                                   ": the object is not the script's to destroy");
   // Uses the object's own type entry and not the type named in the call, so an object accepted
   // through a conversion is destroyed as what it was wrapped as. The wrapper stays, with a null
   // pointer.
   Release(w);
   return ZPy_NewNone();
}

} // namespace zpy
