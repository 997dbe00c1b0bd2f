// The composer frame: the From, recipient and Subject rows above the editor a
// "MessageEditor" module makes, with menus, tool bar and status bar.
#ifndef GUI_COMPOSEVIEW_H
#define GUI_COMPOSEVIEW_H

#include "Composer.h"
#include "gui/frame/wxZFrame.h"

#include <wx/bmpbuttn.h>
#include <wx/buffer.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/fontenc.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

class Message;
class MessageEditor;
class EditorContentPart;
class SendMessage;
class wxProcess;
class wxProcessEvent;
class wxThreadEvent;
class Profile;
class wxRcptExtraControl;
class wxRcptMainControl;
class wxSizer;
class wxSplitterWindow;
class wxPSplitterWindow;
class ZLogBoxesHold;
class wxStaticText;
class wxComposeView;

/// The display options of a composer.
class ComposerOptions
{
public:
   void Read(Profile *profile);
   /// From the description, else from family and size.
   wxFont GetFont() const;

   wxString m_fontDesc;
   int m_fontFamily = -1;
   int m_fontSize = -1;
   wxColour m_fg, m_bg;
   bool m_signWithPGP = false;
   wxString m_signWithPGPAs;
};

/// The Subject field; every change updates the title.
class wxSubjectTextCtrl : public wxTextCtrl
{
public:
   explicit wxSubjectTextCtrl(wxComposeView *composer, wxWindow *parent);

private:
   wxComposeView *m_composer;
};

/// An icon button showing one of two states.
class ToggleIconButton : public wxBitmapButton
{
public:
   ToggleIconButton(wxComposeView *composer, wxWindow *parent,
                    const wxString& iconOn, const wxString& iconOff,
                    const wxString& tipOn, const wxString& tipOff);

   virtual void DoToggle() = 0;
   virtual bool IsOn() const = 0;
   void Update() override;
   void UpdateState();
   bool ShownOn() const { return m_shownOn; }

protected:
   wxComposeView *m_composer;

private:
   void OnClick(wxCommandEvent& event);

   wxString m_iconOn, m_iconOff, m_tipOn, m_tipOff;
   bool m_shownOn = false;
};

/// The outcome of one send, carried from the sending thread to the window.
struct SendThreadResult
{
   SendThreadResult() { }
   /// Successful exactly when the error is empty.
   explicit SendThreadResult(const wxString& err) : success(err.empty()), error(err) { }

   bool success = true;
   wxString outbox;        // the outbox folder when queued there
   wxString error;
   wxString errorDetails;  // the server's answer, say
};

class wxComposeView : public wxZFrame, public Composer
{
public:
   enum Mode { Mode_Mail, Mode_News };
   enum MessageKind { Message_New, Message_Reply, Message_Forward };
   enum SendMode { SendMode_Default, SendMode_Now, SendMode_Later };
   /// Flags of BuildMessage().
   enum { Build_Interactive = 1, Build_Sign = 2 };

   wxComposeView(const wxString& name, Mode mode, MessageKind kind, wxWindow *parent);
   ~wxComposeView() override;

   /// Builds the window; called once by the factory.
   void Create(wxWindow *parent, Profile *profile, bool fromClipboard);

   // Composer
   wxString GetRecipients(RecipientType type) const override;
   wxString GetSubject() const override;
   void SetFrom(const wxString& from) override;
   void SetDefaultFrom() override;
   void SetSubject(const wxString& subject) override;
   void AddRecipients(const wxString& addresses, RecipientType type = Recipient_Max,
                      bool expand = true) override;
   void AddHeaderEntry(const wxString& name, const wxString& value) override;
   void InitText(Message *original = nullptr, MessageView *view = nullptr) override;
   void SetInitialFocus() override;
   void InsertText(const wxString& text) override;
   void MoveCursorTo(int x, int y) override;
   void MoveCursorBy(int dx, int dy) override;
   void ResetDirty() override;
   void SetDirty() override { m_isModified = true; }
   wxFrame *GetFrame() const override { return const_cast<wxComposeView *>(this); }
   wxFrame *GetTopLevelFrame() const override { return GetFrame(); }
   bool OnFirstTimeFocus() override;
   void OnFirstTimeModify() override;
   Profile *GetProfile() const override { return m_profile; }
   const ComposerOptions *GetOptions() const override { return &m_options; }

   // the window's parts
   void CreateEditor();
   void CreateMenu();
   wxSizer *CreateHeaderFields();
   void MakeToolBar() override { DoCreateToolBar(); }
   void MakeStatusBar() override { DoCreateStatusBar(); }
   void DoCreateToolBar();
   void DoCreateStatusBar();

   void UpdateTitle();
   void SetTextAppearance(wxTextCtrl *text);
   void EnableEditing(bool enable);
   /// A message in the first field of the status bar.
   void ShowStatus(const wxString& text);
   /// The template text the caller gives (empty: the configured one).
   void SetTemplate(const wxString& templ) { m_template = templ; m_templateGiven = true; }
   bool IsTemplateGiven() const { return m_templateGiven; }
   /// Expands the template into the editor, asking to fix it after an error,
   /// and attaches the vCard when configured.
   void DoInitText(Message *original = nullptr);
   void SetOriginal(Message *original);
   bool IsReplyTo(const Message *message) const;
   bool IsReply() const;
   void TogglePGPSigning() { m_options.m_signWithPGP = !m_options.m_signWithPGP; }
   bool IsPGPSigningOn() const { return m_options.m_signWithPGP; }
   wxString GetFrom() const;
   /// The own flag or the editor's.
   bool IsModified() const;

   // building and sending
   /// The outgoing message, owned by the caller, or null.
   SendMessage *BuildMessage(int flags);
   /// The text in *encoding (-1: the system's), or in the encoding put there
   /// instead; a null buffer when the user cancelled.
   wxCharBuffer EncodeText(const wxString& text, wxFontEncoding *encoding, int flags);
   bool IsReadyToSend();
   void Send(SendMode mode = SendMode_Default);
   void OnSendResult(const SendThreadResult& result);
   bool IsSending() const { return m_sending; }
   void SetCloseAfterSending(bool close) { m_closeAfterSending = close; }
   void CollectRecipientAddresses(int mode, const wxString& book, const wxString& group);
   bool OnMenuCommand(int id) override;

   // extra headers
   bool ConfigureReplyHeaders();
   const std::vector<wxString>& GetExtraHeaderNames() const { return m_extraHeadersNames; }
   const std::vector<wxString>& GetExtraHeaderValues() const { return m_extraHeadersValues; }
   void SetEncoding(int encoding, int encodingEditor = -1);
   void SetEncodingToSameAs(const Message *message);
   int GetEncoding() const { return m_encoding; }

   // recipient rows
   void AddRecipient(const wxString& address, RecipientType type);
   void GetRecipientsArray(RecipientType type, wxArrayString& list) const;
   void AddRecipientControl(const wxString& address, RecipientType type);
   void RemoveRecipientControl(size_t index);
   /// Grows the header area with the recipient rows, up to a limit.
   void FitRecipientRows();
   void CreatePlaceHolder();
   void DeletePlaceHolder();
   void SetDefaultRecipientType(RecipientType type) { m_rcptTypeDefault = type; }
   RecipientType GetDefaultRecipientType() const { return m_rcptTypeDefault; }
   const std::vector<wxRcptExtraControl *>& GetExtraRows() const { return m_rcptExtra; }
   wxRcptMainControl *GetMainRow() const { return m_rcptMain; }

   Mode GetMode() const { return m_mode; }
   MessageKind GetKind() const { return m_kind; }
   MessageEditor *GetEditor() const { return m_editor; }
   wxTextCtrl *GetSubjectField() const { return m_txtSubject; }
   wxTextCtrl *GetFromField() const { return m_txtFrom; }
   wxStaticText *GetPlaceHolder() const { return m_placeHolder; }

   // commands, attachments, the external editor and text files
   void InsertFile(const wxString& filename, const wxString& mimetype = wxString()) override;
   void InsertData(void *data, size_t length, const wxString& mimetype = wxString(),
                   const wxString& name = wxString(),
                   const wxString& filename = wxString()) override;
   void InsertMimePart(const MimePart *part) override;
   /// Asks for files and attaches them.
   void InsertFiles();
   /// False when the user chose to attach something before sending.
   bool CheckForgottenAttachments();
   /// Empties the editor; the encoding goes back to the default.
   void DoClear();
   void OnIdentChange(wxCommandEvent& event);
   /// True when an editor was started or one runs already.
   bool StartExternalEditor();
   void OnExtEditorTerm(wxProcessEvent& event);
   bool IsExtEditorRunning() const { return m_extEditorRunning; }
   long GetExtEditorPid() const { return m_pidEditor; }
   /// Whether the external editor was ever started (or tried) here.
   bool WasExtEditorStarted() const { return m_extEditorStartedOnce; }
   /// Appends the text parts, UTF-8 with LF line ends.
   bool SaveMsgTextToFile(const wxString& filename);
   /// mode: a MessageEditor::InsertMode.
   bool InsertFileAsText(const wxString& filename, int mode);
   /// The text parts of the editor's content joined, LF line ends.
   wxString GetEditorText() const;

   // drafts, closing and autosave
   /// The outgoing message with the draft headers, owned by the caller, or null.
   SendMessage *BuildDraftMessage(int flags);
   bool SaveAsDraft();
   /// Marks the draft being edited deleted in its folder; true when it was.
   bool DeleteDraft();
   /// Takes a reference to the draft being edited (null: none).
   void SetDraft(Message *draft);
   Message *GetDraft() const { return m_draft; }
   bool CanClose() const override;
   bool IsClosing() const { return m_closing; }
   /// Writes the autosave file when the text changed since the last one.
   bool AutoSave();
   const wxString& GetAutoSaveFileName() const { return m_autoSaveFileName; }
   /// Fills the composer from a stored message; a trusted one (from the drafts
   /// folder or an autosave file) may make it a draft, with its geometry and Fcc.
   void FillFromMessage(Message *message, bool trusted, bool fromAutoSave);
   /// While one lives, a message of this composer is being built: an autosave
   /// coming in between (from a modal question's loop) leaves it alone.
   class BuildScope
   {
   public:
      explicit BuildScope(wxComposeView *cv) : m_cv(cv) { m_cv->m_building++; }
      ~BuildScope() { m_cv->m_building--; }
   private:
      wxComposeView *m_cv;
   };
   bool IsBuilding() const { return m_building > 0; }

   /// Every open composer, in order of creation.
   static const std::vector<wxComposeView *>& GetAll();

   /// Waits up to the time given for the messages still being sent; true
   /// when none is left.
   static bool WaitForSendThreads(int milliseconds);

private:
   void OnIdle(wxIdleEvent& event);
   friend class SendResultDispatcher;
   /// The handlers of the commands, the identity choice, the editor process
   /// and drops; called once by Create().
   void InstallCommandHandlers();
   /// Lets an external editor still running go without us.
   void ReleaseExtEditor();
   void DoInsertAttachment(EditorContentPart *part, const wxString& mimetype);

   Mode m_mode;
   MessageKind m_kind;
   Profile *m_profile = nullptr;
   ComposerOptions m_options;

   wxTextCtrl *m_txtFrom = nullptr;
   wxString m_from;
   wxRcptMainControl *m_rcptMain = nullptr;
   wxScrolledWindow *m_panelRecipients = nullptr;
   wxSizer *m_sizerRcpts = nullptr;
   std::vector<wxRcptExtraControl *> m_rcptExtra;
   wxStaticText *m_placeHolder = nullptr;
   wxSubjectTextCtrl *m_txtSubject = nullptr;
   ToggleIconButton *m_btnIsReply = nullptr;
   ToggleIconButton *m_btnPGPSign = nullptr;
   wxPSplitterWindow *m_splitter = nullptr;
   wxWindow *m_panel = nullptr;
   MessageEditor *m_editor = nullptr;

   std::vector<wxString> m_extraHeadersNames, m_extraHeadersValues;
   wxString m_template;
   bool m_templateGiven = false;
   wxString m_textForReply;
   // the template's text is shown and nobody has added to it since
   bool m_templateUntouched = false;
   // while a template goes in: the cursor moves relative to where it started
   bool m_expandingTemplate = false;
   int m_templateX = 0, m_templateY = 0;
   Message *m_original = nullptr;
   int m_encoding = -1;
   bool m_isModified = false;
   bool m_extEditorRunning = false;
   bool m_extEditorStartedOnce = false;
   wxProcess *m_procExtEdit = nullptr;
   long m_pidEditor = 0;
   wxString m_tmpFileName;     // the file the external editor has
   wxString m_textExtEdit;     // the text it was given
   wxString m_autoSaveFileName;
   Message *m_draft = nullptr;
   bool m_closing = false;
   int m_building = 0;
   RecipientType m_rcptTypeDefault = Recipient_To;
   size_t m_numNewRcpts = 0;
   bool m_frozen = false;

   // sending: the thread owns the message while it runs
   SendMessage *m_msgBeingSent = nullptr;
   bool m_sending = false;
   // what goes wrong while sending, on the thread and after it, is told in
   // one box when the result is in
   std::unique_ptr<ZLogBoxesHold> m_sendLogHold;
   bool m_closeAfterSending = false;
   bool m_askedEncoding = false;
   unsigned long m_serial = 0;
};

/// The MIME type of a file to attach: by its extension, else by its first bytes.
wxString GuessMimeTypeFromFile(const wxString& filename);
/// The MIME type by the name's extension alone, "APPLICATION/OCTET-STREAM" when
/// it has none the MIME database knows (no file is read).
wxString GuessMimeTypeFromExtension(const wxString& filename);
/// Whether a text is one address as a new message takes it from the clipboard.
bool IsClipboardAddress(const wxString& text);
/// The clipboard's text when it is one address, else empty.
wxString GetAddressFromClipboard();

/// A composer filled from a stored message, which it takes the caller's
/// reference to; null when none could be made.
Composer *ComposeView_EditMessage(Profile *profile, Message *message, bool fromAutoSave);
/// An empty mail or news composer for a stored message (no clipboard address).
wxComposeView *ComposeView_CreateForEdit(Profile *profile, bool news);
/// The value of the draft geometry header for a frame in that state.
wxString FormatDraftGeometry(bool iconized, bool maximized, const wxRect& rect);

/// The directory of the composers' autosave files, ending with "/".
wxString GetComposerAutoSaveDir();
/// Autosaves every open composer: how many were saved, -1 when any failed.
int ComposeView_SaveAll();
/// Reopens a composer for each autosave file that no running program holds;
/// false when the directory exists and cannot be listed.
bool ComposeView_RestoreAll();

/// Installs the composer windows and the plain text editor module, unless
/// somebody (a test) installed a composer factory first.
void ComposeView_InstallServices();
/// Undoes what the call above installed.
void ComposeView_RemoveServices();

#endif // GUI_COMPOSEVIEW_H
