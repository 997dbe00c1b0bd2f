// Built-in plug-ins: the module base classes and the registry that creates a
// module the first time somebody asks for it and keeps it until shut-down.
#ifndef ZMODULE_H
#define ZMODULE_H

#include <wx/string.h>

#include <cstdint>

class ZInterface;
class ZModuleListing;

/// The program version every built-in module is built for and asks for.
enum
{
   ZMODULE_ZVERSION_MAJOR = 0,
   ZMODULE_ZVERSION_MINOR = 68,
   ZMODULE_ZVERSION_RELEASE = 0
};

/// Error codes of a creation function.
enum
{
   ZMODULE_ERR_NONE = 0,
   ZMODULE_ERR_INCOMPATIBLE_VERSIONS = 1
};

/// Shown as the author of every built-in module.
#define ZMODULE_AUTHOR "Zelmarin developers"

/// Modules count their references here rather than through ZObjectRC: the count
/// starts at 1 and the last DecRef() deletes the module, which then leaves the
/// registry.
class ZModuleCommon
{
public:
   explicit ZModuleCommon(ZInterface *zif = nullptr) : m_zInterface(zif), m_nRef(1) { }

   /// The services the module was created with (not owned).
   virtual ZInterface *GetZInterface() const { return m_zInterface; }
   virtual void IncRef();
   /// Drops a reference; false when this call deleted the module.
   virtual bool DecRef();

   /// The current count (tests and traces only).
   uint32_t GetRefCount() const { return m_nRef; }

protected:
   virtual ~ZModuleCommon();

   void SetZInterface(ZInterface *zif) { m_zInterface = zif; }

private:
   ZInterface *m_zInterface;
   uint32_t m_nRef;

   ZModuleCommon(const ZModuleCommon&) = delete;
   ZModuleCommon& operator=(const ZModuleCommon&) = delete;
};

/// A loaded module. Interface-specific bases add their own operations after these.
class ZModule : public ZModuleCommon
{
public:
   /// Request codes of Entry().
   enum
   {
      Entry_MenuCommand = 3,  // followed by the command id (int)
      Entry_Init = 4          // initialisation of a "Startup" module
   };

   /// The first and last menu command ids the main frame offers to modules.
   enum
   {
      MenuId_First = 10000,
      MenuId_Last = 10103
   };

   explicit ZModule(ZInterface *zif = nullptr) : ZModuleCommon(zif) { }

   virtual wxString GetName() const = 0;
   virtual wxString GetInterface() const = 0;
   virtual wxString GetDescription() const = 0;
   virtual wxString GetVersion() const = 0;
   /// The program version the module was built for.
   virtual void GetZVersion(int *major, int *minor, int *release) const = 0;
   /// 0 when the request succeeded or is none of the module's business, -1 when it
   /// failed.
   virtual int Entry(int request, ...);

   /// The module of that name (case-sensitive) with a new reference, or null.
   static ZModule *LoadModule(const wxString& name);
   /// The first module implementing the interface that the user did not disable,
   /// with a new reference, or null (silently) when there is none.
   static ZModule *GetProvider(const wxString& interfaceName);
   /// Every registered module of the interface (empty: of all interfaces) that the
   /// user did not disable; the caller owns the listing.
   static ZModuleListing *ListAvailableModules(const wxString& interfaceName = wxString());
   /// The modules created so far; the caller owns the listing.
   static ZModuleListing *ListLoadedModules();
   /// Releases every module the registry holds and destroys the registry; the
   /// modules queued for unloading go first.
   static void UnloadAll();

   /// Takes over one reference of the caller, to be released at the next idle
   /// time rather than now: a module may ask for its own unloading while its
   /// code still runs.
   static void QueueUnload(ZModule *module);
   /// Releases the references queued by QueueUnload(), also those queued while
   /// doing so; true when there were any.
   static bool ProcessUnloadQueue();

   /// Forgets a module being destroyed: drops every record that holds it.
   static void RemoveFromRegistry(const ZModuleCommon *module);

protected:
   ~ZModule() override { }
};

/// One (key, value) pair of a module's property table; a null key ends the table.
/// Keys: "name", "desc", "version", "interface", "description", "author".
struct ZModuleProperty
{
   const char *key;
   wxString value;
};

/// The value of the first pair with exactly this key, "" when none has it.
wxString GetZModuleProperty(const ZModuleProperty *table, const char *key);

/// Makes a module; the result has one reference (the registry's) or is null with
/// *errorCode set.
typedef ZModule *(*ZModuleCreateFunc)(int major, int minor, int release,
                                      ZInterface *zif, int *errorCode);

/// Adds a registration record; safe from a static initialiser of any file.
void ZModule_Register(const wxString& name, const wxString& interfaceName,
                      const wxString& description, const wxString& version,
                      ZModuleCreateFunc create);

/// Whether a module of that name (case-sensitive) is registered.
bool ZModule_IsRegistered(const wxString& name);

/// Whether a module built for this program may run in a program of that version
/// (0.68 or later; the release is not looked at). Sets *errorCode when not.
bool ZModule_CheckZVersion(int major, int minor, int *errorCode);

/// The creation function of a module class constructed from its interface.
template <class T>
ZModule *ZModule_CreateAs(int major, int minor, int /* release */, ZInterface *zif,
                          int *errorCode)
{
   if ( !ZModule_CheckZVersion(major, minor, errorCode) )
      return nullptr;
   return new T(zif);
}

/// The program version built-in modules are built for, an absent output skipped.
void ZModule_GetZVersion(int *major, int *minor, int *release);

/// Calls a registration function from a static initialiser.
struct ZModuleRegistrar
{
   explicit ZModuleRegistrar(void (*registerFunc)()) { registerFunc(); }
};

/// In the class body of a built-in module. The class needs a constructor taking
/// the ZInterface pointer.
#define ZMODULE_DECLARE() \
public: \
   wxString GetName() const override; \
   wxString GetInterface() const override; \
   wxString GetDescription() const override; \
   wxString GetVersion() const override; \
   void GetZVersion(int *major, int *minor, int *release) const override; \
   static const ZModuleProperty ms_properties[]; \
   static ZModule *Create(int major, int minor, int release, \
                          ZInterface *zif, int *errorCode); \
   /* the built-in list registers most modules through Create() */ \
   [[maybe_unused]] static void Register()

/// The common operations and the creation function of a module class whose
/// property table is defined beside them; the creation refuses a program older
/// than this one.
#define ZMODULE_DEFINE_OPERATIONS(cname) \
   wxString cname::GetName() const \
      { return GetZModuleProperty(ms_properties, "name"); } \
   wxString cname::GetInterface() const \
      { return GetZModuleProperty(ms_properties, "interface"); } \
   wxString cname::GetDescription() const \
      { return GetZModuleProperty(ms_properties, "desc"); } \
   wxString cname::GetVersion() const \
      { return GetZModuleProperty(ms_properties, "version"); } \
   void cname::GetZVersion(int *major, int *minor, int *release) const \
      { ZModule_GetZVersion(major, minor, release); } \
   ZModule *cname::Create(int major, int minor, int /* release */, \
                          ZInterface *zif, int *errorCode) \
   { \
      if ( !ZModule_CheckZVersion(major, minor, errorCode) ) \
         return nullptr; \
      return new cname(zif); \
   } \
   void cname::Register() \
   { \
      ZModule_Register(GetZModuleProperty(ms_properties, "name"), \
                       GetZModuleProperty(ms_properties, "interface"), \
                       GetZModuleProperty(ms_properties, "desc"), \
                       GetZModuleProperty(ms_properties, "version"), \
                       &cname::Create); \
   } \
   static_assert(true, "")

/// In one source file of a module: its property table, text operations and
/// creation function. The built-in modules are registered from one list, in the
/// order users see them (ZModule_RegisterBuiltins()).
#define ZMODULE_DEFINE(cname, name, interfaceName, desc, longDesc) \
   const ZModuleProperty cname::ms_properties[] = \
   { \
      { "name", name }, \
      { "interface", interfaceName }, \
      { "desc", desc }, \
      { "description", longDesc }, \
      { "version", "1.00" }, \
      { "author", ZMODULE_AUTHOR }, \
      { nullptr, wxString() } \
   }; \
   ZMODULE_DEFINE_OPERATIONS(cname)

/// ZMODULE_DEFINE() and the module's registration at static initialisation.
#define ZMODULE_IMPLEMENT(cname, name, interfaceName, desc, longDesc) \
   ZMODULE_DEFINE(cname, name, interfaceName, desc, longDesc); \
   static ZModuleRegistrar gs_zmoduleRegistrar_##cname(&cname::Register)

/// Registers every built-in module that is not registered, in the order of the
/// built-in list; done at static initialisation and again at start-up, so that a
/// program started anew after ZModule::UnloadAll() finds them too.
void ZModule_RegisterBuiltins();

#endif // ZMODULE_H
