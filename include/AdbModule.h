// The common base of the address book import and export modules, and the
// lookup of those modules by interface and name.
#ifndef ADBMODULE_H
#define ADBMODULE_H

#include "ZModule.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

class AdbModule : public ZModule
{
public:
   explicit AdbModule(ZInterface *zif = nullptr) : ZModule(zif) { }

   /// The human-readable name of the format (the "adbformat" property).
   virtual wxString GetFormatDesc() const = 0;

   /// The module of the interface with exactly that name, with a new reference,
   /// or none; a registered module that is not an address book module (or not
   /// of the interface's class) is never returned.
   static AdbModule *GetModuleByName(const wxString& interfaceName,
                                     const wxString& name);
   /// Fills the names and format descriptions (parallel) of the interface's
   /// modules, the last registered first; the count.
   static size_t EnumModules(const wxString& interfaceName, wxArrayString& names,
                             wxArrayString& formats);

protected:
   ~AdbModule() override { }
};

/// In the class body of an import or export module.
#define ADB_MODULE_DECLARE() \
   ZMODULE_DECLARE(); \
   wxString GetFormatDesc() const override

/// The property table (with "adbformat"), the common operations and the
/// creation function of an import or export module.
#define ADB_MODULE_DEFINE(cname, name, interfaceName, format) \
   const ZModuleProperty cname::ms_properties[] = \
   { \
      { "name", name }, \
      { "desc", wxString() }, \
      { "version", "1.00" }, \
      { "interface", interfaceName }, \
      { "author", ZMODULE_AUTHOR }, \
      { "adbformat", format }, \
      { nullptr, wxString() } \
   }; \
   wxString cname::GetFormatDesc() const \
      { return wxGetTranslation(GetZModuleProperty(ms_properties, "adbformat")); } \
   ZMODULE_DEFINE_OPERATIONS(cname)

#endif // ADBMODULE_H
