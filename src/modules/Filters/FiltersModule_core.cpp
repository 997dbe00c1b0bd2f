// The module that offers the filter language to the rest of the program.
#include "FiltersModule.h"

#include "FilterRuleImpl.h"

#include "FilterRule.h"

#include <wx/intl.h>

namespace
{

// wxTRANSLATE() merely marks the texts for the message catalogue; the translation happens when
// they are fetched. The row with the null name ends the table.
const ZModuleProperty gs_properties[] =
{
   { "name", "Filters" },
   { "interface", "Filters" },
   { "desc", wxTRANSLATE("Filtering capabilities plugin") },
   { "description",
     wxTRANSLATE("This plug-in provides a filtering language for Zelmarin.\n\n"
                 "It is an interpreter for a simplified algebraic language which "
                 "allows one to apply different tests and operations to messages, "
                 "like sorting, replying or moving them automatically.") },
   { "version", "1.00" },
   { "author", ZMODULE_AUTHOR },
   { nullptr, wxString() }
};

// Gives out compiled rules through GetFilter() and answers questions about itself from
// gs_properties, so a change to the table changes what the getters return.
class ZModule_FiltersImpl : public ZModule_Filters
{
public:
   explicit ZModule_FiltersImpl(ZInterface *zif) : ZModule_Filters(zif) { }

   wxString GetName() const override
      { return GetZModuleProperty(gs_properties, "name"); }
   wxString GetInterface() const override
      { return GetZModuleProperty(gs_properties, "interface"); }
   // Translated at the time of the call, so the result follows the language in use then.
   wxString GetDescription() const override
      { return wxGetTranslation(GetZModuleProperty(gs_properties, "desc")); }
   wxString GetVersion() const override
      { return GetZModuleProperty(gs_properties, "version"); }

   void GetZVersion(int *major, int *minor, int *release) const override
   {
      if ( major )
         *major = ZMODULE_ZVERSION_MAJOR;
      if ( minor )
         *minor = ZMODULE_ZVERSION_MINOR;
      if ( release )
         *release = ZMODULE_ZVERSION_RELEASE;
   }

   int Entry(int /* request */, ...) override { return 0; }

   FilterRule *GetFilter(const wxString& program) override
   {
      // The rule takes a reference to this module and gives it back in its destructor, which keeps
      // the module alive as long as its rules.
      FilterRuleImpl *rule = new FilterRuleImpl(program, GetZInterface(), this);
      if ( !rule->IsOk() )
      {
         // A program that did not compile yields null; the rule is reference-counted and so is
         // released by DecRef(), not by delete.
         rule->DecRef();
         return nullptr;
      }
      return rule;
   }
};

} // anonymous namespace

// A difference in any of the three numbers refuses the module. The error code may be null, and it
// is not written on success, so the caller has to initialise it.
ZModule *Filters_Create(int major, int minor, int release, ZInterface *zif,
                        int *errorCode)
{
   // the language's module is built for exactly this program
   if ( major != ZMODULE_ZVERSION_MAJOR || minor != ZMODULE_ZVERSION_MINOR ||
        release != ZMODULE_ZVERSION_RELEASE )
   {
      if ( errorCode )
         *errorCode = ZMODULE_ERR_INCOMPATIBLE_VERSIONS;
      return nullptr;
   }
   return new ZModule_FiltersImpl(zif);
}
