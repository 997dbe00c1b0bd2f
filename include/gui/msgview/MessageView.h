// Showing one message of one folder: fetched through the ticketed folder,
// marked seen, its headers and text laid out through the current viewer, the
// body text passed through the view filter chain and kept for replies. The
// window side (wxMessageView) supplies the menus and the default viewer.
#ifndef GUI_MESSAGEVIEW_H
#define GUI_MESSAGEVIEW_H

#include "MimeWalk.h"
#include "ZEvent.h"
#include "mail/MailTypes.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/fontenc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <vector>

class wxFrame;
class wxMenuBar;
class wxWindow;

class ASMailFolder;
class ClickablePGPInfo;
class CryptoEngineOutputLog;
class ClickableInfo;
class FolderView;
class Message;
class MessageViewer;
class MimePart;
class MimePartVirtual;
class Profile;
class ViewFilterNode;
class ProcessEvtHandler;
class ProcessInfo;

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

class MessageView : public ZEventReceiver, protected MimePartHandler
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
   /// The charset of the text going down the filter chain now.
   wxFontEncoding GetTextEncoding() const { return m_textEncoding; }
   /// Cleared when the view goes away while something it started waits.
   using MimePartHandler::GetAliveFlag;

   /// A new reference for the caller: the folder's profile, else the
   /// application's.
   Profile *GetProfile() const;
   /// The same without a reference.
   Profile *GetProfileNoRef() const;

   wxWindow *GetWindow() const;
   wxFrame *GetParentFrame() const;
   wxString GetFolderName() const;
   /// A message in the status bar of the view's frame.
   void ShowStatus(const wxString& text) const;
   /// A warning about the message shown (a signature's verdict): logged, and
   /// in a box that goes when the view shows another message or none.
   void ShowMessageWarning(const wxString& text);
   /// The boxes of those warnings still open.
   size_t GetWarningBoxCount() const;

   bool LineDown();
   bool LineUp();
   bool PageDown();
   bool PageUp();
   bool Print();
   void PrintPreview();

   /// Handles the view's own menu commands; false for any other id.
   bool DoMenuCommand(int id);
   /// A viewer's report of a mouse command on an item; nothing while the
   /// application does not allow background processing.
   void DoMouseCommand(int id, const ClickableInfo *ci, const wxPoint& pt);
   /// Tests: every mouse command goes to the recorder instead (none: the item).
   typedef std::function<void(int id, const ClickableInfo *ci, const wxPoint& pt)>
      MouseCommandRecorder;
   static void SetMouseCommandRecorder(const MouseCommandRecorder& recorder);

   // attachments
   /// Opens the part with the program for its type, else asks for one.
   void MimeHandle(const MimePart *part);
   /// Asks for the command (or to open the part as a message) and runs it.
   void MimeOpenWith(const MimePart *part);
   /// Runs the arguments on the temporary file, which goes when it ends.
   bool MimeDoOpen(const wxArrayString& command, const wxString& filename);
   /// Starts the program without a shell; with a temporary file its end is
   /// reported (non-zero codes in the status bar) and the file removed.
   bool LaunchProcess(const wxArrayString& command, const wxString& errormsg,
                      const wxString& tempfile = wxString());
   /// The decoded content into the file; an empty name asks for one.
   bool MimeSave(const MimePart *part, const wxString& filename = wxString());
   /// An embedded message appended to a mailbox file.
   bool MimeSaveAsMessage(const MimePart *part, const wxString& filename);
   void MimeOpenAsMessage(const MimePart *part);
   void MimeViewText(const MimePart *part);
   void MimeInfo(const MimePart *part);
   /// The text MimeInfo shows; with fetch the size is counted also where the
   /// part's data must come from a server.
   static wxString GetMimeInfoText(const MimePart *part, bool fetch = false);
   void HandleProcessTermination(int pid, int exitcode);
   /// Forgets the programs still running and removes their files.
   void DetachAllProcesses();
   size_t GetProcessCount() const { return m_processes.size(); }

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

   // the parts of the message
   enum { Process_Show = MimePartHandler::Show, Process_Test = MimePartHandler::Test };
   /// Shows the part (or, with Process_Test, tells whether the viewer could).
   bool ProcessPart(const MimePart *part, int action = Process_Show);
   bool CanProcess(const MimePart *part) { return ProcessPart(part, Process_Test); }
   /// Shows one leaf part: text, raw content, image or attachment item.
   void ShowPart(const MimePart *part);
   /// The view owns the part until the next display.
   void AddVirtualMimePart(MimePartVirtual *part);
   /// A new attachment item for the part, for the viewer to own.
   ClickableInfo *GetClickableInfo(const MimePart *part);

   /// Stores a related part's content where "cid" locations find it; the
   /// name is this view's own, so that another view of the same message
   /// neither collides with it nor removes it.
   bool StoreMIMEPartData(const MimePart *part, const wxString& cid);
   void ClearMIMEPartData();
   /// The location under which the part of that Content-ID is stored.
   wxString GetMIMEPartLocation(const wxString& cid) const;
   /// The names this view holds in the memory file system.
   const wxArrayString& GetMIMEPartNames() const { return m_cidsInMemory; }

   /// Whether a viewer may load images from outside the message: never for a
   /// message with signed or decrypted content, whose page could leak it.
   bool MayLoadExternalImages() const
      { return m_ProfileValues.showExtImages && !m_hasCryptoContent; }
   /// True while a message is being drawn (questions may be open).
   bool IsDisplaying() const { return m_displayDepth > 0; }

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
   void SetEncoding(wxFontEncoding encoding);
   void SetEncodingFromMenu(int id);

   // the MIME walk's questions
   bool InlineRFC822() const override { return m_ProfileValues.inlineRFC822; }
   bool CanShowLeaf(const MimePart *part) const override;
   void ShowLeaf(const MimePart *part) override { ShowPart(part); }
   void StartEmbedded(const MimePart *part) override;
   void EndEmbedded(const MimePart *part) override;
   void StoreRelated(const MimePart *part, const wxString& cid) override
      { StoreMIMEPartData(part, cid); }
   bool ShowSigned(const MimePart *part) override { return ProcessSignedMultiPart(part); }
   bool ShowEncrypted(const MimePart *part) override
      { return ProcessEncryptedMultiPart(part); }

   bool ProcessSignedMultiPart(const MimePart *part);
   bool ProcessEncryptedMultiPart(const MimePart *part);
   /// The item of a PGP result between blank lines; the item takes the log.
   void InsertPGPItem(ClickablePGPInfo *item, CryptoEngineOutputLog *log);
   void ShowImage(const MimePart *part);
   void ShowAttachment(const MimePart *part);
   void ShowTextPart(const MimePart *part);
   bool CheckPartSize(const MimePart *part);
   bool CheckMessageOrPartSize(unsigned long size, bool part);
   bool CheckMessageSize(const Message *msg);
   void ClearVirtualMimeParts();
   /// After a display: what arrived while it ran.
   void RunDeferred();
   void DeleteProcessHandler();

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
   wxFontEncoding m_textEncoding = wxFONTENCODING_SYSTEM;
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

   std::vector<MimePartVirtual *> m_virtualMimeParts;
   wxArrayString m_cidsInMemory;
   // the view's prefix of its names in the memory file system
   unsigned long m_viewId;
   bool m_hasCryptoContent;
   // while a display runs, what would redraw under it waits
   int m_displayDepth;
   Message *m_pendingMessage;
   bool m_pendingUpdate;
   bool m_pendingOptions;
   // texts and items given to the viewer in this display
   unsigned long m_piecesShown;
   // the external programs with a temporary file
   std::vector<ProcessInfo *> m_processes;
   ProcessEvtHandler *m_evtHandlerProc;

private:
   void CloseWarningBoxes();

   // the boxes of the message shown (null once closed) and their texts
   struct WarningBox
   {
      wxWeakRef<wxWindow> box;
      wxString text;
   };
   std::vector<WarningBox> m_warningBoxes;

   MessageView(const MessageView&) = delete;
   MessageView& operator=(const MessageView&) = delete;
};

/// Each address collection call, noted for the tests before the address books collect.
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
