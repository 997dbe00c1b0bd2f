#include "TestModules.h"

namespace zmtest
{

int CountedModule::ms_alive = 0;

ZMODULE_IMPLEMENT(TestAlpha, "TestAlpha", "TestCalc", "  First calculator",
                  "The long story");
ZMODULE_IMPLEMENT(TestBeta, "TestBeta", "TestCalc", "Second calculator", "");
ZMODULE_IMPLEMENT(TestGamma, "TestGamma", "TestPrinter", "Printer", "");

void ResetModuleRegistry()
{
   ZModule::UnloadAll();
   ZModule_RegisterBuiltins();
   TestAlpha::Register();
   TestBeta::Register();
   TestGamma::Register();
}

} // namespace zmtest
