#include "ZInterface.h"

#include "ASMailFolder.h"

#include "MailFolder.h"
#include "Message.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "ZUI.h"
#include "Profile.h"
#include "strutil.h"

#include <wx/log.h>

namespace
{

ZPListCtrlCreator gs_createPListCtrl = nullptr;

class ZInterfaceImpl : public ZInterface
{
public:
   // constant-initialised: ready even for callers in other static initialisers
   constexpr ZInterfaceImpl() { }

   ZAppBase *GetApplication() const override { return zApp; }

   Profile *CreateProfile(const wxString& name, Profile *parent) override
   {
      return Profile::CreateProfile(name, parent);
   }

   Profile *GetGlobalProfile() const override
   {
      return zApp ? zApp->GetProfile() : nullptr;
   }

   Profile *CreateModuleProfile(const wxString& name, Profile * /* unused */) override
   {
      return Profile::CreateModuleProfile(name);
   }

   wxPListCtrl *CreatePListCtrl(const wxString& configName, wxWindow *parent,
                                int id, long style) override
   {
      // the control lives in the window library, which installs its maker
      return gs_createPListCtrl ? gs_createPListCtrl(configName, parent, id, style)
                                : nullptr;
   }

   ::Message *CreateMessage(const char *text, UIdType uid, MailFolder *folder) override
   {
      if ( !text )
         return nullptr;
      // the text is mail bytes: one character each
      return ::Message::Create(wxString(text, wxConvISO8859_1), uid,
                               folder ? folder->GetProfile() : nullptr);
   }

   bool Message(const wxString& message, wxWindow *parent, const wxString& title,
                const char *configPath) override
   {
      return ZDialog_Message(message, parent, title, ZMsgBoxName(configPath));
   }

   // module texts often carry message data: never use them as the format
   void Log(wxLogLevel level, const wxString& message) override
   {
      wxLogGeneric(level, "%s", message);
   }

   bool YesNoDialog(const wxString& message, wxWindow *parent,
                    const wxString& title) override
   {
      return ZDialog_YesNoDialog(message, parent, title, 0, ZMsgBoxName());
   }

   void StatusMessage(const wxString& message) override
   {
      // the window library's log target puts status records in the main frame
      wxLogGeneric(wxLOG_Status, "%s", message);
   }

   // wired to SendMessage::Create when the sending layer lands
   SendMessage *CreateSendMessage(Profile * /* profile */, int /* protocol */) override
   {
      return nullptr;
   }

   ZFolder *GetFolder(const wxString& fullName) override
   {
      return ZFolder::Get(fullName);
   }

   MailFolder *OpenMailFolder(const wxString& fullName) override
   {
      ZFolder *folder = ZFolder::Get(fullName);
      if ( !folder )
         return nullptr;
      MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::Normal, nullptr);
      folder->DecRef();
      return mf;
   }

   ASMailFolder *OpenASMailFolder(const wxString& fullName) override
   {
      MailFolder *mf = OpenMailFolder(fullName);
      if ( !mf )
         return nullptr;
      ASMailFolder *asmf = ASMailFolder::Create(mf);
      mf->DecRef();
      return asmf;
   }

   void StringToLower(wxString& text) override
   {
      strutil_toLower(text);
   }

   wxRegEx *CompileRegEx(const wxString& pattern, int flags) override
   {
      return strutil_compileRegEx(pattern, flags);
   }

   bool MatchRegEx(const wxRegEx *regex, const wxString& text, int flags) override
   {
      return strutil_matchRegEx(regex, text, flags);
   }

   void FreeRegEx(wxRegEx *regex) override
   {
      strutil_freeRegEx(regex);
   }

   // wired to the message layer's ContainsOwnAddress when it lands
   bool ContainsOwnAddress(const wxString& /* address */, Profile * /* profile */) override
   {
      return false;
   }

   void RemoveModule(ZModuleCommon *module) override
   {
      if ( zApp )
         zApp->RemoveModule(module);
      else // a module outliving the application must still leave the registry
         ZModule::RemoveFromRegistry(module);
   }
};

ZInterfaceImpl gs_zInterface;

} // anonymous namespace

ZInterface *ZInterface_Get()
{
   return &gs_zInterface;
}

ZPListCtrlCreator ZInterface_SetPListCtrlCreator(ZPListCtrlCreator creator)
{
   ZPListCtrlCreator old = gs_createPListCtrl;
   gs_createPListCtrl = creator;
   return old;
}
