/*
 * Defines the three test modules and the helpers that read a listing's names and put the registry
 * back to its start state.
 */
#include "TestModules.h"

#include "ZModuleListing.h"

namespace zmtest
{

int CountedModule::ms_alive = 0;

ZMODULE_IMPLEMENT(TestAlpha, "TestAlpha", "TestCalc", "  First calculator",
                  "The long story");
ZMODULE_IMPLEMENT(TestBeta, "TestBeta", "TestCalc", "Second calculator", "");
ZMODULE_IMPLEMENT(TestGamma, "TestGamma", "TestPrinter", "Printer", "");

std::vector<wxString> ModuleNames(ZModuleListing *listing)
{
   std::vector<wxString> names;
   for ( size_t n = 0; n < listing->Count(); n++ )
      names.push_back(listing->GetEntry(n)->GetName());
   listing->DecRef();
   return names;
}

void ResetModuleRegistry()
{
   // Unloading comes first so that nothing is registered twice; the calls below set the order
   // listings show.
   ZModule::UnloadAll();
   ZModule_RegisterBuiltins();
   TestAlpha::Register();
   TestBeta::Register();
   TestGamma::Register();
}

} // namespace zmtest
