// The wrapper modules in the order the interpreter start creates them; each
// module adds its row when it exists.
#include "PythonModules.h"

#include <vector>

namespace
{

const PythonModuleCreator gs_modules[] =
{
   CreateModule_HeaderInfo,
   CreateModule_ZDialogs,
   CreateModule_MailFolder,
   CreateModule_MimePart,
   CreateModule_MimeType,
   CreateModule_Message,
   CreateModule_SendMessage,
};

std::vector<PythonModuleCreator>& TestModules()
{
   static std::vector<PythonModuleCreator> s_modules;
   return s_modules;
}

} // anonymous namespace

void CreatePythonModules()
{
   for ( PythonModuleCreator create : gs_modules )
      create();
   for ( PythonModuleCreator create : TestModules() )
      create();
}

void PythonModules_AddForTesting(PythonModuleCreator creator)
{
   TestModules().push_back(creator);
}
