// Modules of the test program, registered at static initialisation like the
// built-in ones: two for "TestCalc", one for "TestPrinter".
#ifndef ZMTEST_TESTMODULES_H
#define ZMTEST_TESTMODULES_H

#include "ZModule.h"

#include <vector>

namespace zmtest
{

/// Counts the test modules alive.
class CountedModule : public ZModule
{
public:
   explicit CountedModule(ZInterface *zif) : ZModule(zif) { ms_alive++; }

   static int ms_alive;

protected:
   ~CountedModule() override { ms_alive--; }
};

class TestAlpha : public CountedModule
{
public:
   explicit TestAlpha(ZInterface *zif) : CountedModule(zif) { }
   ZMODULE_DECLARE();
};

class TestBeta : public CountedModule
{
public:
   explicit TestBeta(ZInterface *zif) : CountedModule(zif) { }
   ZMODULE_DECLARE();
};

class TestGamma : public CountedModule
{
public:
   explicit TestGamma(ZInterface *zif) : CountedModule(zif) { }
   ZMODULE_DECLARE();
};

/// The names of the listing's entries in order; releases the listing.
std::vector<wxString> ModuleNames(ZModuleListing *listing);

/// Releases everything and registers the built-in and the test modules again as
/// at start-up.
void ResetModuleRegistry();

} // namespace zmtest

#endif // ZMTEST_TESTMODULES_H
