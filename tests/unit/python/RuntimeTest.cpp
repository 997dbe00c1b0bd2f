// The wrapper runtime seen from scripts: "_ZDialogs", and two test-only
// modules that share the registry of pointer types.
#include "PythonTestUtil.h"

#include "PythonModules.h"
#include "PythonRuntime.h"
#include "PythonScript.h"

using namespace zmtest;
using namespace pytest;

namespace
{

// a plain class the test modules hand out
struct Thing
{
   explicit Thing(int v) : value(v) { }
   int value;
   // Counts calls of DestroyThing, not runs of a destructor. It is static and so outlives a test;
   // Runtime::SetUp sets it back to zero.
   static int destroyed;
};
int Thing::destroyed = 0;

// The destroy function CreateTestModuleA declares for "Thing *". It uses delete, so it may only be
// given objects that NewThing allocated, never the static gs_shared.
void DestroyThing(void *p)
{
   Thing::destroyed++;
   delete static_cast<Thing *>(p);
}

// one kept by the "program", lent to scripts
Thing gs_shared(42);

// a counted one
struct Counted
{
   // The one reference stands for the program's own. Lending the object to a script raises the
   // count to 2, and dropping it brings it back to 1. Nothing is freed at zero, as the object is
   // static.
   int refs = 1;
};
Counted gs_counted;
void IncCounted(void *p) { static_cast<Counted *>(p)->refs++; }
void DecCounted(void *p) { static_cast<Counted *>(p)->refs--; }

PyObject *A_NewThing(PyObject *, PyObject *args)
{
   PyObject *o;
   long v;
   // The argument is taken as a plain object first, so that ArgInt decides what counts as an int
   // and words the error. NumbersAreChecked expects 2**31 to be refused here, which keeps the cast
   // below from losing bits.
   if ( !zpyApi.PyArg_ParseTuple(args, "O:NewThing", &o) ||
        !zpy::ArgInt(o, "NewThing", 1, "int", &v) )
      return nullptr;
   // zpy::New hands the allocation to the script object: it is destroyed by delete_Thing or when
   // the script lets go of it.
   return zpy::NewPointer(new Thing(int(v)), "Thing *", zpy::New);
}

PyObject *A_SharedThing(PyObject *, PyObject *args)
{
   if ( !zpyApi.PyArg_ParseTuple(args, ":SharedThing") )
      return nullptr;
   // Borrowed leaves ownership with the program, so neither dropping the result nor delete_Thing
   // may destroy gs_shared.
   return zpy::NewPointer(&gs_shared, "Thing *", zpy::Borrowed);
}

PyObject *A_LendCounted(PyObject *, PyObject *args)
{
   if ( !zpyApi.PyArg_ParseTuple(args, ":LendCounted") )
      return nullptr;
   // The type is declared with counting functions, so even a borrowed wrapper takes a reference of
   // its own and gives it back when it goes.
   return zpy::NewPointer(&gs_counted, "Counted *", zpy::Borrowed);
}

PyObject *A_CountedRefs(PyObject *, PyObject *)
{
   return zpy::FromLong(gs_counted.refs);
}

PyObject *A_DeleteThing(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_Thing", "Thing *");
}

PyObject *A_DeleteCounted(PyObject *, PyObject *args)
{
   return zpy::DestroyArg(args, "delete_Counted", "Counted *");
}

PyObject *A_RegisterThing(PyObject *, PyObject *args)
{
   return zpy::RegisterProxy(args, "Thing *");
}

// forms: Pick(int), Pick(char const *,int), Pick(Thing *,bool)
PyObject *A_Pick(PyObject *, PyObject *args)
{
   static const char *const prototypes[] =
      { "Pick(int)", "Pick(char const *,int)", "Pick(Thing *,bool)" };
   // The count guards both reads, because PyTuple_GetItem sets an IndexError for a missing item.
   // The items it returns are borrowed references and must not be released here.
   const Py_ssize_t n = zpyApi.PyTuple_Size(args);
   PyObject *a0 = n > 0 ? zpyApi.PyTuple_GetItem(args, 0) : nullptr;
   PyObject *a1 = n > 1 ? zpyApi.PyTuple_GetItem(args, 1) : nullptr;
   if ( n == 1 && zpy::IsIntArg(a0) )
      return zpy::FromString("int");
   if ( n == 2 && zpy::IsCharPtrArg(a0) && zpy::IsIntArg(a1) )
      return zpy::FromString("text, int");
   // The bool test is a loose one: OverloadFailureListsThePrototypes passes an empty list as the
   // second argument and expects this form to be chosen.
   if ( n == 2 && zpy::IsPointerArg(a0, "Thing *") && zpy::IsBoolArg(a1) )
      return zpy::FromString("thing, bool");
   return zpy::OverloadFailure("Pick", prototypes, 3);
}

PyObject *B_ThingValue(PyObject *, PyObject *args)
{
   PyObject *o;
   void *p;
   // Ptr_Reference makes a null pointer an error of its own: None gives a ValueError about a null
   // reference, while 7 gives a TypeError. The dereference below relies on that.
   if ( !zpyApi.PyArg_ParseTuple(args, "O:ThingValue", &o) ||
        !zpy::ArgPointer(o, "ThingValue", 1, "Thing const &", &p, zpy::Ptr_Reference) )
      return nullptr;
   return zpy::FromLong(static_cast<Thing *>(p)->value);
}

PyObject *B_Width(PyObject *, PyObject *args)
{
   PyObject *o;
   unsigned long v;
   if ( !zpyApi.PyArg_ParseTuple(args, "O:Width", &o) ||
        !zpy::ArgUnsigned(o, "Width", 1, "size_t", &v) )
      return nullptr;
   // Hands the converted number straight back, so a script can see whether it survived the trip in
   // both directions.
   return zpy::FromUnsigned(v);
}

// Python reads the table up to the entry with a null name, so new functions go before that last
// line.
PyMethodDef gs_methodsA[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   { "NewThing", A_NewThing, ZPY_METH_VARARGS, nullptr },
   { "SharedThing", A_SharedThing, ZPY_METH_VARARGS, nullptr },
   { "LendCounted", A_LendCounted, ZPY_METH_VARARGS, nullptr },
   { "CountedRefs", A_CountedRefs, ZPY_METH_NOARGS, nullptr },
   { "delete_Thing", A_DeleteThing, ZPY_METH_VARARGS, nullptr },
   { "delete_Counted", A_DeleteCounted, ZPY_METH_VARARGS, nullptr },
   { "Thing_swigregister", A_RegisterThing, ZPY_METH_VARARGS, nullptr },
   { "Pick", A_Pick, ZPY_METH_VARARGS, nullptr },
   { nullptr, nullptr, 0, nullptr }
};

PyMethodDef gs_methodsB[] =
{
   { "SWIG_PyInstanceMethod_New", zpy::InstanceMethodNew, ZPY_METH_O, nullptr },
   { "ThingValue", B_ThingValue, ZPY_METH_VARARGS, nullptr },
   { "Width", B_Width, ZPY_METH_VARARGS, nullptr },
   { nullptr, nullptr, 0, nullptr }
};

// The -1 tells Python that the module keeps its state in globals and has no per-module memory.
PyModuleDef gs_moduleA =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_ZTestA", nullptr, -1, gs_methodsA, nullptr, nullptr, nullptr, nullptr
};

PyModuleDef gs_moduleB =
{
   { { 1, nullptr }, nullptr, 0, nullptr },
   "_ZTestB", nullptr, -1, gs_methodsB, nullptr, nullptr, nullptr, nullptr
};

void CreateTestModuleA()
{
   // Thing has a destroy function and no counting; Counted has the counting pair and nothing to
   // destroy it. The two rows thus cover both kinds of ownership, and the 2 below must match their
   // number.
   static const zpy::TypeDecl types[] =
   {
      { "Thing *", DestroyThing, nullptr, nullptr },
      { "Counted *", nullptr, IncCounted, DecCounted },
   };
   PyObject *m = zpy::CreateModule(&gs_moduleA, types, 2);
   zpy::AddIntConstant(m, "Thing_Answer", 42);
}

void CreateTestModuleB()
{
   // knows the type only by name: the registry holds what A declared
   zpy::CreateModule(&gs_moduleB);
}

class Runtime : public PythonTest
{
protected:
   // Runs once, ahead of the first SetUp, so both modules are known before any test starts the
   // interpreter.
   static void SetUpTestSuite()
   {
      PythonModules_AddForTesting(CreateTestModuleA);
      PythonModules_AddForTesting(CreateTestModuleB);
   }

   void SetUp() override
   {
      PythonTest::SetUp();
      ASSERT_TRUE(Start());
      Thing::destroyed = 0;
   }

   /// Runs the statements with "put(x)" appending str(x) and a line break to
   /// the output.
   std::string Script(const std::string& body)
   {
      // The helper error() turns an exception into one line of output, type name first, and writes
      // "no error" if the call succeeds. The body follows at top level, so it must be unindented
      // and end with a line break. The close() added after it flushes the file before Out() reads
      // it; an uncaught exception skips that close and fails the check on Run.
      const std::string prelude =
         "import _ZDialogs, _ZTestA, _ZTestB\n"
         "_out = open(" + PyLiteral(OutPath()) + ", 'w')\n"
         "def put(x):\n    _out.write(str(x) + '\\n')\n"
         "def error(f, *a):\n"
         "    try:\n        f(*a)\n        put('no error')\n"
         "    except Exception as e:\n        put(type(e).__name__ + ': ' + str(e))\n";
      EXPECT_TRUE(Run(prelude + body + "_out.close()\n"));
      return Out();
   }
};

} // anonymous namespace

TEST_F(Runtime, DialogsMessageShowsABoxAndTakesText)
{
   // One answer for each of the three boxes expected; the refused calls must not open any.
   m_ui.AnswerYes();
   m_ui.AnswerYes();
   m_ui.AnswerYes();
   const std::string out = Script(
      "put(_ZDialogs.Message(b'plain'))\n"
      "put(_ZDialogs.Message('Gr\\u00fc\\u00dfe'))\n"
      "put(_ZDialogs.Message(None))\n"
      "error(_ZDialogs.Message, 5)\n"
      "error(_ZDialogs.Message)\n"
      "error(_ZDialogs.Status, 5.0)\n");
   EXPECT_EQ(out, "True\nTrue\nTrue\n"
                  "TypeError: in method 'Message', argument 1 of type 'char const *'\n"
                  "TypeError: Message() takes exactly 1 argument (0 given)\n"
                  "TypeError: in method 'Status', argument 1 of type 'char const *'\n");

   // the number and the missing argument showed nothing
   ASSERT_EQ(m_ui.Calls().size(), 3u);
   EXPECT_EQ(m_ui.Calls()[0].text, "plain");
   // The literal is split before the "e" because it is a hex digit and would otherwise be read as
   // part of \x9f.
   EXPECT_EQ(m_ui.Calls()[1].text, wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e"));
   EXPECT_EQ(m_ui.Calls()[2].text, "");
   for ( const UICall& c : m_ui.Calls() )
   {
      EXPECT_EQ(c.title, "Information");
      EXPECT_EQ(c.box, "");   // the user cannot switch it off
   }
}

TEST_F(Runtime, DialogsStatusIsAStatusMessage)
{
   LogCapture log;
   // The "%s" checks that the text is not used as a format string: it has to reach the log
   // unchanged.
   EXPECT_EQ(Script("put(_ZDialogs.Status('Folder ready 100%s'))\n"), "None\n");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "Folder ready 100%s")) << log.All();
}

TEST_F(Runtime, OverloadFailureListsThePrototypes)
{
   // The last call has two arguments, as two of the forms do, but 'y' is neither an int nor a
   // bool, so no form fits. The expected text ends in two line breaks, one from the message and
   // one from put().
   const std::string out = Script(
      "put(_ZTestA.Pick(3))\n"
      "put(_ZTestA.Pick(b'x', 3))\n"
      "put(_ZTestA.Pick(_ZTestA.SharedThing(), []))\n"
      "try:\n    _ZTestA.Pick('x', 'y')\n"
      "except NotImplementedError as e:\n    put(str(e))\n");
   EXPECT_EQ(out, "int\ntext, int\nthing, bool\n"
                  "Wrong number of arguments for overloaded function 'Pick'.\n"
                  "  Possible C/C++ prototypes are:\n"
                  "    Pick(int)\n"
                  "    Pick(char const *,int)\n"
                  "    Pick(Thing *,bool)\n\n");
}

TEST_F(Runtime, ModulesShareOneRegistry)
{
   // The Thing is made by one module and read by the other, which declared no types itself. A lent
   // Counted is a wrapped pointer too, yet it must be refused because its type differs.
   const std::string out = Script(
      "t = _ZTestA.NewThing(7)\n"
      "put(_ZTestB.ThingValue(t))\n"
      "put(_ZTestA.Thing_Answer)\n"
      "error(_ZTestB.ThingValue, None)\n"
      "error(_ZTestB.ThingValue, 7)\n"
      "error(_ZTestB.ThingValue, _ZTestA.LendCounted())\n");
   EXPECT_EQ(out, "7\n42\n"
                  "ValueError: invalid null reference in method 'ThingValue', argument 1 of type 'Thing const &'\n"
                  "TypeError: in method 'ThingValue', argument 1 of type 'Thing const &'\n"
                  "TypeError: in method 'ThingValue', argument 1 of type 'Thing const &'\n");
}

TEST_F(Runtime, NumbersAreChecked)
{
   // 2**40 does not fit in 32 bits, so it shows that the full width is kept. The negative number
   // is an OverflowError but the string a TypeError. 2**31 is one above the largest int, and True
   // passes as 1.
   const std::string out = Script(
      "put(_ZTestB.Width(2**40))\n"
      "error(_ZTestB.Width, -1)\n"
      "error(_ZTestB.Width, '3')\n"
      "error(_ZTestA.NewThing, 2**31)\n"
      "put(_ZTestB.ThingValue(_ZTestA.NewThing(True)))\n");
   EXPECT_EQ(out, "1099511627776\n"
                  "OverflowError: in method 'Width', argument 1 of type 'size_t'\n"
                  "TypeError: in method 'Width', argument 1 of type 'size_t'\n"
                  "TypeError: in method 'NewThing', argument 1 of type 'int'\n"
                  "1\n");
}

TEST_F(Runtime, OnlyWhatTheScriptOwnsIsDestroyed)
{
   // Deleting t destroys its Thing and leaves the wrapper empty: reading it then reports a null
   // reference, and a second delete is refused without another count. Dropping u gives the second
   // destruction, while s adds none, which makes 2.
   const std::string out = Script(
      "s = _ZTestA.SharedThing()\n"
      "error(_ZTestA.delete_Thing, s)\n"
      "put(_ZTestB.ThingValue(s))\n"
      "t = _ZTestA.NewThing(1)\n"
      "_ZTestA.delete_Thing(t)\n"
      "error(_ZTestB.ThingValue, t)\n"
      "error(_ZTestA.delete_Thing, t)\n"
      "u = _ZTestA.NewThing(2)\n"
      "del u\n");
   EXPECT_EQ(out, "ValueError: in method 'delete_Thing', argument 1 of type 'Thing *': "
                  "the object is not the script's to destroy\n"
                  "42\n"
                  "ValueError: invalid null reference in method 'ThingValue', argument 1 of type 'Thing const &'\n"
                  "TypeError: in method 'delete_Thing', argument 1 of type 'Thing *'\n");
   EXPECT_EQ(gs_shared.value, 42);
   EXPECT_EQ(Thing::destroyed, 2);   // the deleted one and the dropped one
}

TEST_F(Runtime, ABorrowedCountedObjectHoldsItsOwnReference)
{
   // The object is shared by all tests in the program, so the count is set to a known start. It
   // then goes 2 when lent, 1 after del, 2 when lent again, still 2 after the refused delete, and
   // 1 at the end.
   gs_counted.refs = 1;
   const std::string out = Script(
      "c = _ZTestA.LendCounted()\n"
      "put(_ZTestA.CountedRefs())\n"
      "del c\n"
      "put(_ZTestA.CountedRefs())\n"
      "c = _ZTestA.LendCounted()\n"
      "try:\n    _ZTestA.delete_Counted(c)\nexcept ValueError:\n    put('refused')\n"
      "put(_ZTestA.CountedRefs())\n"
      "del c\n"
      "put(_ZTestA.CountedRefs())\n");
   // the lent reference is the script's to drop only by letting go
   EXPECT_EQ(out, "2\n1\nrefused\n2\n1\n");
   EXPECT_EQ(gs_counted.refs, 1);
}

TEST_F(Runtime, RegisteredProxiesWrapResults)
{
   // value() passes the proxy itself, not its "this", so the argument check has to find the
   // pointer inside it. After the class is registered, SharedThing returns a Thing proxy and
   // s.value() reads 42 from gs_shared.
   const std::string out = Script(
      "class Thing(object):\n"
      "    def __init__(self, v):\n        self.this = _ZTestA.NewThing(v)\n"
      "    def value(self):\n        return _ZTestB.ThingValue(self)\n"
      "_ZTestA.Thing_swigregister(Thing)\n"
      "s = _ZTestA.SharedThing()\n"
      "put(type(s).__name__)\n"
      "put(s.value())\n"
      "put(Thing(5).value())\n"
      "put(repr(s.this).startswith(\"<wrapped object of type 'Thing *' at 0x\"))\n");
   EXPECT_EQ(out, "Thing\n42\n5\nTrue\n");
}

TEST_F(Runtime, AnArgumentIsWrappedAsTheRunningInterpreterKnowsItsType)
{
   WriteScript("probe", "def kind(o):\n    return 1 if type(o).__name__ == 'Thing' else 0\n");
   // Gives -1 when the call fails, so that a failure cannot pass for the 0 that means "not wrapped
   // as Thing".
   auto kind = [](const char *cls) {
      int r = -1;
      return PythonCallFunction("probe.kind", &gs_shared, cls, "i", &r) ? r : -1;
   };
   EXPECT_EQ(kind("Thing"), 0);
   Script("class Thing(object):\n    pass\n_ZTestA.Thing_swigregister(Thing)\n");
   // The same type was already asked for before the class was registered, so this fails if the
   // earlier answer is kept.
   EXPECT_EQ(kind("Thing"), 1);
   // Asking for another type between two calls for Thing shows that one type's answer is not
   // reused for the other.
   EXPECT_EQ(kind("Counted"), 0);
   EXPECT_EQ(kind("Thing"), 1);

   // a new interpreter has its own types, without the proxy
   ASSERT_TRUE(Start());
   // Start stops the old interpreter first, and the registered class goes with it; the answer must
   // be 0 again, not a proxy left from before.
   EXPECT_EQ(kind("Thing"), 0);
}
