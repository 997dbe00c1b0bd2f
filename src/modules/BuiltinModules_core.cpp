// The list of built-in modules, registered in the order users see them in the
// modules dialog. A module whose interface is not part of this program yet is
// registered all the same, as a module that answers the common operations and
// handles no request, so that listings, "ModulesIgnore" and the several-providers
// warning see the whole set.
#include "MessageEditor.h"
#include "ZModule.h"

#include "modules/Filters/FiltersModule.h"
#include "modules/adb/AdbEudora.h"
#include "modules/adb/AdbPalm.h"
#include "modules/adb/AdbPine.h"
#include "modules/adb/AdbText.h"
#include "modules/adb/AdbVCard.h"
#include "modules/crypt/PGPEngine.h"
#include "modules/import/NetscapeImporter.h"
#include "modules/import/PineImporter.h"
#include "modules/import/XFMailImporter.h"
#include "modules/spam/DspamFilter.h"
#include "modules/spam/HeadersFilter.h"
#include "modules/spam/ServerSideFilter.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <array>
#include <cstdarg>
#include <utility>

namespace
{

struct BuiltinModule
{
   const char *name;
   const char *interfaceName;
   const char *description;
   bool translated;              // the description is shown in the user's language
   ZModuleCreateFunc create;     // null: not built into this program yet
};

const BuiltinModule gs_builtins[] =
{
   { "AdbPalmExporter",   "AdbExporter",    "", false, &AdbPalmExporter::Create },
   { "AdbTextExporter",   "AdbExporter",    "", false, &AdbTextExporter::Create },
   { "AdbVCardExporter",  "AdbExporter",    "", false, &AdbVCardExporter::Create },
   { "AdbEudoraImporter", "AdbImporter",    "", false, &AdbEudoraImporter::Create },
   { "AdbPineImporter",   "AdbImporter",    "", false, &AdbPineImporter::Create },
   { "AdbTextImporter",   "AdbImporter",    "", false, &AdbTextImporter::Create },
   { "AdbVCardImporter",  "AdbImporter",    "", false, &AdbVCardImporter::Create },
   { "Filters",           "Filters",
     wxTRANSLATE("Filtering capabilities plugin"), true, &Filters_Create },
   { "Migrate",           "Startup",        "Migration tool", false, nullptr },
   { "PGPFilter",         "ViewFilter",     "PGP", false, nullptr },
   { "QuoteURLFilter",    "ViewFilter",     "Quotes and URLs", false, nullptr },
   { "Rot13Filter",       "ViewFilter",     "ROT13", false, nullptr },
   { "SignatureFilter",   "ViewFilter",     "Signature", false, nullptr },
   { "TextMarkupFilter",  "ViewFilter",     "Trivial Markup", false, nullptr },
   { "TrailerFilter",     "ViewFilter",     "Trailer", false, nullptr },
   { "UUDecodeFilter",    "ViewFilter",     "UUdecode", false, nullptr },
   { "HtmlViewer",        "MessageViewer",
     wxTRANSLATE("HTML message viewer"), true, nullptr },
   { "LayoutViewer",      "MessageViewer",
     wxTRANSLATE("Rich text message viewer"), true, nullptr },
   { "TextViewer",        "MessageViewer",
     wxTRANSLATE("Text only message viewer"), true, nullptr },
   { "BareBonesEditor",   "MessageEditor",
     wxTRANSLATE("Minimal message editor"), true, nullptr },
   { "LayoutEditor",      "MessageEditor",
     wxTRANSLATE("Default message editor"), true, nullptr },
   { "ZNetscapeImporter", "Importer",       "", false, &NetscapeImporter_Create },
   { "ZPineImporter",     "Importer",       "", false, &PineImporter_Create },
   { "ZXFMailImporter",   "Importer",       "", false, &XFMailImporter_Create },
   { "PGPEngine",         "CryptoEngine",
     wxTRANSLATE("PGP/GPG crypto engine"), true, &PGPEngine_Create },
   { "DspamFilter",       "SpamFilter",     "Statistical Spam Filter",
     false, &DspamFilter_Create },
   { "HeadersFilter",     "SpamFilter",     "Simple Heuristic Headers Analyzer",
     false, &HeadersFilter_Create },
   { "ServerSideFilter",  "SpamFilter",     "Server-Side Spam Filter",
     false, &ServerSideFilter_Create },
};

constexpr size_t BUILTIN_COUNT = sizeof(gs_builtins) / sizeof(gs_builtins[0]);

wxString DescriptionOf(const BuiltinModule& m)
{
   return m.translated ? wxString(wxGetTranslation(m.description))
                       : wxString(m.description);
}

// A built-in module whose own operations come with its interface.
class PendingModule : public ZModule
{
public:
   PendingModule(ZInterface *zif, const BuiltinModule& info)
      : ZModule(zif), m_info(info) { }

   wxString GetName() const override { return m_info.name; }
   wxString GetInterface() const override { return m_info.interfaceName; }
   wxString GetDescription() const override { return DescriptionOf(m_info); }
   wxString GetVersion() const override { return "1.00"; }
   void GetZVersion(int *major, int *minor, int *release) const override
      { ZModule_GetZVersion(major, minor, release); }

   int Entry(int request, ...) override
   {
      wxLogTrace("zmodule", "Module '%s' does not handle request %d yet.",
                 m_info.name, request);
      return 0;
   }

private:
   const BuiltinModule& m_info;
};

// the creation functions of modules whose code lives in the window library,
// given at its start-up
ZModuleCreateFunc gs_lateCreators[BUILTIN_COUNT];

template <size_t N>
ZModule *CreatePending(int major, int minor, int release, ZInterface *zif,
                       int *errorCode)
{
   if ( gs_lateCreators[N] )
      return gs_lateCreators[N](major, minor, release, zif, errorCode);
   if ( gs_builtins[N].create )
      return gs_builtins[N].create(major, minor, release, zif, errorCode);
   if ( !ZModule_CheckZVersion(major, minor, errorCode) )
      return nullptr;
   return new PendingModule(zif, gs_builtins[N]);
}

template <size_t... N>
constexpr std::array<ZModuleCreateFunc, sizeof...(N)>
MakePendingCreators(std::index_sequence<N...>)
{
   return {{ &CreatePending<N>... }};
}

const std::array<ZModuleCreateFunc, BUILTIN_COUNT> gs_pendingCreators =
   MakePendingCreators(std::make_index_sequence<BUILTIN_COUNT>());

} // anonymous namespace

void ZModule_RegisterBuiltins()
{
   for ( size_t n = 0; n < BUILTIN_COUNT; n++ )
   {
      const BuiltinModule& m = gs_builtins[n];
      if ( ZModule_IsRegistered(m.name) )
         continue;

      // the window library may give a module that asks the user in its place
      ZModule_Register(m.name, m.interfaceName, DescriptionOf(m), "1.00",
                       gs_pendingCreators[n]);
   }
}

void ZModule_SetBuiltinCreateFunc(const wxString& name, ZModuleCreateFunc create)
{
   for ( size_t n = 0; n < BUILTIN_COUNT; n++ )
   {
      if ( name == gs_builtins[n].name )
      {
         gs_lateCreators[n] = create;
         return;
      }
   }

   wxFAIL_MSG( "no built-in module of that name" );
}

static ZModuleRegistrar gs_builtinModulesRegistrar(&ZModule_RegisterBuiltins);

// Nothing else in the program refers to this file; the link keeps it for this.
extern "C" void ZM_LinkBuiltinModules() { }
