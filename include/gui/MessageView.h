// Showing one message of one folder: fetched through the ticketed folder,
// marked seen, its headers and text laid out through the current viewer, the
// body text passed through the view filter chain and kept for replies. The
// window side (wxMessageView) supplies the menus and the default viewer.
#ifndef GUI_MESSAGEVIEW_H
#define GUI_MESSAGEVIEW_H

#include "ZEvent.h"
#include "mail/MailTypes.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/fontenc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxFrame;
class wxMenuBar;
class wxWindow;

class ASMailFolder;
class ClickableInfo;
class FolderView;
class Message;
class MessageViewer;
class MimePart;
class Profile;
class ViewFilterNode;

/// The display settings of a view, read from its profile.
struct AllProfileValues
{
   AllProfileValues();

   /// Equal when everything that changes the display agrees.
   bool operator==(const AllProfileValues& other) const;
   bool operator!=(const AllProfileValues& other) const { return !(*this == other); }

   /// The message font, for the encoding when it is not 0.
   wxFont GetFont(wxFontEncoding encoding = wxFONTENCODING_SYSTEM) const;

   wxString msgViewer;
   wxColour BgCol, FgCol, AttCol, UrlCol, HeaderNameCol, HeaderValueCol;
   wxString fontDesc;
   int fontFamily;
   long fontSize;
   bool showHeaders;
   bool inlinePlainText;
   bool inlineRFC822;
   bool decorateRFC822;
   bool showHeadersRFC822;
   long inlineGFX;
   bool showExtImages;
   long autocollect;
   bool autocollectSenderOnly;
   bool autocollectNamed;
   wxString autocollectBookName;
   bool showFaces;
   bool autoViewer;
   bool preferHTML;
   bool allowHTML;
   bool allowImages;
   bool highlightURLs;
};

class MessageView : public ZEventReceiver
{
public:
   /// The preview for the folder view's panel; the caller deletes it.
   static MessageView *Create(wxWindow *parent, FolderView *folderView = nullptr);

   bool OnZEvent(ZEventData& event) override;
   ~MessageView() override;

   /// Builds the filter chain when there is none; the window side adds the
   /// View menu to the bar given, or to its frame's.
   virtual void CreateViewMenu(wxMenuBar *bar = nullptr);
   virtual void OnToggleViewFilter(int id) = 0;
   virtual void OnSelectViewer(int id) = 0;
   virtual void DoShowMessage(Message *msg);
   virtual void OnViewerChange(MessageViewer *viewerOld, MessageViewer *viewerNew,
                               const wxString& nameNew) = 0;
   virtual void OnShowHeadersChange() = 0;
   virtual MessageViewer *CreateDefaultViewer() const = 0;

   // the folder and the message
   void SetFolder(ASMailFolder *asmf);
   ASMailFolder *GetFolder() const { return m_asyncFolder; }
   /// Asks the folder for that message, shown when it arrives; nothing when it
   /// is the one shown; UID_ILLEGAL clears.
   void ShowMessage(UIdType uid);
   void Clear();
   void Update();
   UIdType GetUId() const { return m_uid; }
   /// The message shown, no reference added.
   Message *GetMessage() const { return m_mailMessage; }

   /// A new reference for the caller: the folder's profile, else the
   /// application's.
   Profile *GetProfile() const;
   /// The same without a reference.
   Profile *GetProfileNoRef() const;

   wxWindow *GetWindow() const;
   wxFrame *GetParentFrame() const;
   wxString GetFolderName() const;

   bool LineDown();
   bool LineUp();
   bool PageDown();
   bool PageUp();
   bool Print();
   void PrintPreview();

   /// Handles the view's own menu commands; false for any other id.
   bool DoMenuCommand(int id);
   /// A viewer's report of a mouse command on an item.
   void DoMouseCommand(int id, const ClickableInfo *ci, const wxPoint& pt);

   // body text
   void ShowText(wxString text, wxFontEncoding encoding = wxFONTENCODING_SYSTEM);
   void ShowTextLine(const wxString& text, wxFontEncoding encoding = wxFONTENCODING_SYSTEM)
      { ShowText(text + "\r\n", encoding); }
   void AppendToTextBody(const wxString& text) { m_textBody += text; }
   /// The selection when replies quote it, else the shown text.
   wxString GetTextForReply() const;

   // the filter chain
   bool GetFirstViewFilter(wxString *name, wxString *desc, bool *enabled, void **cookie);
   bool GetNextViewFilter(wxString *name, wxString *desc, bool *enabled, void **cookie);
   /// True when a filter changed its state.
   bool UpdateViewFiltersState();

   // settings and viewers
   const AllProfileValues& GetProfileValues() const { return m_ProfileValues; }
   bool UpdateProfileValues();
   bool ChangeViewer(const wxString& name);
   bool HasRealViewer() const { return m_viewer && !m_viewerIsDummy; }
   MessageViewer *GetViewer() const { return m_viewer; }
   const wxString& GetViewerName() const { return m_viewerName; }
   static size_t GetAllAvailableViewers(wxArrayString *names, wxArrayString *descs);

   /// How many messages this view has drawn (tests look at it).
   unsigned long GetShowCount() const { return m_showCount; }

protected:
   MessageView();
   void Init(wxWindow *parent, Profile *profile = nullptr);

   void ResetViewer(wxWindow *parent = nullptr);
   void SetViewer(MessageViewer *viewer, const wxString& name, wxWindow *parent);
   void DoSetViewer(MessageViewer *viewer, const wxString& name, wxWindow *parent);
   MessageViewer *LoadViewer(const wxString& name, wxString *alternative);
   void CreateViewer();
   bool ChangeViewerWithoutUpdate(const wxString& name);
   void RestoreOldViewer();
   void ReadAllSettings(AllProfileValues *settings);
   void OnOptionsChange(ZEventOptionsChangeData& event);
   void OnASFolderResultEvent(ZEventASFolderResultData& event);
   void InitializeViewFilters();
   void DoUpdate();
   void ShowHeaders();
   void ShowSelectedHeaders(const wxArrayString& names, wxString *faces);
   void ShowHeader(const wxString& name, wxString value, wxFontEncoding encoding);
   void ShowFace(const wxString& value);
   void ShowXFace(const wxString& value);
   void ProcessPart(const MimePart *part);
   void SetEncoding(wxFontEncoding encoding);

   AllProfileValues m_ProfileValues;
   UIdType m_uid;
   Message *m_mailMessage;
   ASMailFolder *m_asyncFolder;
   Profile *m_profile;
   wxString m_textBody;
   ZEventManager::Handle m_regCookieOptionsChange;
   ZEventManager::Handle m_regCookieASFolderResult;
   wxFontEncoding m_encodingUser;
   int m_encodingAuto;
   MessageViewer *m_viewer;
   MessageViewer *m_viewerOld;
   wxString m_viewerName, m_viewerNameOld;
   bool m_viewerIsDummy;
   ViewFilterNode *m_filters;
   unsigned long m_showCount;
   // a profile of the view's own (a frame's), kept when a folder comes
   bool m_profileGiven;
   bool m_filtersToggled;
   // the configured viewer already reported as replaced: every folder switch
   // loads the viewer again and must not repeat the warning
   wxString m_viewerFallbackReported;

private:
   MessageView(const MessageView&) = delete;
   MessageView& operator=(const MessageView&) = delete;
};

/// Until the address book's collector: records each call (tests read it).
struct AutoCollectCall
{
   UIdType uid;
   long mode;
   bool senderOnly;
   bool namedOnly;
   wxString book;
   wxString folderName;
};
std::vector<AutoCollectCall>& AutoCollectCalls();
void AutoCollectAddresses(const Message *msg, long mode, bool senderOnly, bool namedOnly,
                          const wxString& book, const wxString& folderName, wxFrame *frame);

#endif // GUI_MESSAGEVIEW_H
