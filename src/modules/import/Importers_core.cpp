// The search for the importers of other mail programs that apply here.
#include "ZImporter.h"

#include "ZModuleListing.h"

#include <wx/intl.h>
#include <wx/log.h>

bool FindAllImporters(std::vector<ZImporter *> *importers, wxArrayString *names)
{
   wxCHECK_MSG( importers && names, false, "no lists for the importers" );

   importers->clear();
   names->clear();

   // the modules the user switched off are not listed
   ZModuleListing *listing = ZModule::ListAvailableModules("Importer");
   if ( !listing )
      return false;

   for ( size_t n = 0; n < listing->Count(); n++ )
   {
      const wxString name = listing->GetEntry(n)->GetName();
      ZModule *module = ZModule::LoadModule(name);
      if ( !module )
      {
         wxLogDebug(_("Couldn't load importer module '%s'."), name);
         continue;
      }

      // the interface name alone proves nothing: a module not built yet
      // claims it too
      ZImporter *importer = dynamic_cast<ZImporter *>(module);
      if ( importer && importer->Applies() )
      {
         importers->push_back(importer);
         names->push_back(importer->GetProgName());
      }
      else
      {
         module->DecRef();
      }
   }

   listing->DecRef();

   return !importers->empty();
}

void ReleaseImporters(std::vector<ZImporter *> *importers)
{
   for ( ZImporter *importer : *importers )
      importer->DecRef();
   importers->clear();
}

bool AnyImporterApplies()
{
   std::vector<ZImporter *> importers;
   wxArrayString names;
   const bool any = FindAllImporters(&importers, &names);
   ReleaseImporters(&importers);
   return any;
}
