// The table of core services a module is handed when it is created, so that module
// code needs nothing of the application's classes beyond it.
#ifndef ZINTERFACE_H
#define ZINTERFACE_H

#include "mail/MailTypes.h"

#include <wx/log.h>
#include <wx/string.h>

class ZAppBase;
class ZModuleCommon;
class Profile;
class Message;
class SendMessage;
class MailFolder;
class ASMailFolder;
class ZFolder;
class wxWindow;
class wxPListCtrl;
class wxRegEx;

class ZInterface
{
public:
   virtual ZAppBase *GetApplication() const = 0;
   /// A new profile; the caller owns the reference.
   virtual Profile *CreateProfile(const wxString& name, Profile *parent = nullptr) = 0;
   /// The global profile, without a new reference.
   virtual Profile *GetGlobalProfile() const = 0;
   /// A profile under "/Modules"; the second argument is not used.
   virtual Profile *CreateModuleProfile(const wxString& name, Profile *unused = nullptr) = 0;
   /// A persistent list control; null when no window library is present.
   virtual wxPListCtrl *CreatePListCtrl(const wxString& configName, wxWindow *parent,
                                        int id, long style) = 0;
   /// A message made of raw RFC 822 text (bytes).
   virtual ::Message *CreateMessage(const char *text, UIdType uid,
                                  MailFolder *folder = nullptr) = 0;
   /// An information box; true unless it was cancelled.
   virtual bool Message(const wxString& message, wxWindow *parent,
                        const wxString& title, const char *configPath = nullptr) = 0;
   /// Logs the text literally at that level.
   virtual void Log(wxLogLevel level, const wxString& message) = 0;
   /// Yes or no, Yes being the default.
   virtual bool YesNoDialog(const wxString& message, wxWindow *parent,
                            const wxString& title) = 0;
   /// The text in the main frame's status bar.
   virtual void StatusMessage(const wxString& message) = 0;
   virtual SendMessage *CreateSendMessage(Profile *profile, int protocol) = 0;
   /// The configured folder with a new reference, null when there is none.
   virtual ZFolder *GetFolder(const wxString& fullName) = 0;
   /// The configured folder opened normally and without a frame, null on failure.
   virtual MailFolder *OpenMailFolder(const wxString& fullName) = 0;
   /// The same wrapped for ticketed operations.
   virtual ASMailFolder *OpenASMailFolder(const wxString& fullName) = 0;
   virtual void StringToLower(wxString& text) = 0;
   /// A compiled expression, null when the pattern is invalid.
   virtual wxRegEx *CompileRegEx(const wxString& pattern, int flags) = 0;
   virtual bool MatchRegEx(const wxRegEx *regex, const wxString& text, int flags) = 0;
   virtual void FreeRegEx(wxRegEx *regex) = 0;
   /// Whether the address text holds one of the user's own addresses.
   virtual bool ContainsOwnAddress(const wxString& address, Profile *profile) = 0;
   /// Forgets a module being destroyed.
   virtual void RemoveModule(ZModuleCommon *module) = 0;
   virtual ~ZInterface() { }
};

/// The one process-wide implementation.
ZInterface *ZInterface_Get();

/// Makes the persistent list controls; installed by the window library.
typedef wxPListCtrl *(*ZPListCtrlCreator)(const wxString& configName, wxWindow *parent,
                                          int id, long style);
/// Installs the maker, returning the previous one.
ZPListCtrlCreator ZInterface_SetPListCtrlCreator(ZPListCtrlCreator creator);

#endif // ZINTERFACE_H
