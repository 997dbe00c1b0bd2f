// Attachment and PGP result items.
#include "gui/msgview/ClickInfo.h"

#include "AdbExpand.h"
#include "Address.h"
#include "Composer.h"
#include "ExternalCommand.h"
#include "MailFolder.h"
#include "Message.h"
#include "MimePart.h"
#include "MimeType.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "strutil.h"
#include "ZUI.h"
#include "gui/frame/wxIconManager.h"
#include "modules/crypt/PGPEngine.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/window.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/timer.h>

#include <memory>

// Turns a click on an item of a message view into an action: opening or saving a MIME part,
// following a link, writing to an address, or showing what a PGP run reported. Click handlers act
// at once or pop up a menu, whose command handler calls back into the item or the view. An item's
// view may be null, so it is tested before use. PGP signature items come from
// CreateFromSigStatusCode, which maps an engine status to a class with its own label, icon and
// colour. The menus hold bare pointers and live only for the duration of the click.
#define TRACE_MSGVIEW "msgview"

// ============================================================================
// ClickableAttachment
// ============================================================================

wxString ClickableAttachment::GetLabelFor(const MimePart *part)
{
   wxCHECK_MSG( part, wxString(), "no part for the attachment label" );

   // The label is the file name, the type and the size. A text part of 12 lines named "a.txt"
   // gives "a.txt : ", its full type and ", 12 lines"; a part without a file name starts directly
   // with the type.
   wxString label = part->GetFilename();
   if ( !label.empty() )
      label += " : ";

   const MimeType type = part->GetType();
   label += type.GetFull();

   // A multipart is only a container for its nested parts, so no size is shown for it.
   if ( type.GetPrimary() != MimeType::MULTIPART )
      label << ", " << GetSizeText(part);
   return label;
}

// Text is measured in lines, everything else in bytes. The fetch flag is handed on to
// GetDecodedSize() and has no effect on a text part with a known line count, which returns
// earlier.
wxString ClickableAttachment::GetSizeText(const MimePart *part, bool fetch)
{
   wxCHECK_MSG( part, wxString(), "no part to size" );

   const unsigned long lines = part->GetNumberOfLines();
   // A line count of 0 is taken as unknown: such a text part falls through to the size in bytes
   // instead of showing "0 lines".
   if ( part->GetType().IsText() && lines != 0 )
      return wxString::Format(wxPLURAL("%lu line", "%lu lines", lines), lines);

   MimeSizeAccuracy accuracy = MIME_SIZE_EXACT;
   const unsigned long size = part->GetDecodedSize(&accuracy, fetch);
   // The wording follows the accuracy reported with the size: 1500 becomes "about 1500 bytes", "at
   // most 1500 bytes" or plain "1500 bytes". The exact case leaves the switch and shares the last
   // return.
   switch ( accuracy )
   {
      case MIME_SIZE_ABOUT:
         return wxString::Format(wxPLURAL("about %lu byte", "about %lu bytes", size), size);
      case MIME_SIZE_AT_MOST:
         return wxString::Format(wxPLURAL("at most %lu byte", "at most %lu bytes", size), size);
      case MIME_SIZE_EXACT:
         break;
   }
   return wxString::Format(wxPLURAL("%lu byte", "%lu bytes", size), size);
}

namespace
{

enum
{
   WXMENU_MIME_INFO = 327,
   WXMENU_MIME_OPEN,
   WXMENU_MIME_OPEN_WITH,
   WXMENU_MIME_SAVE,
   WXMENU_MIME_VIEW_AS_TEXT
};

/// The attachment menu: its commands go to the view with the part.
class MimePopup : public wxMenu
{
public:
   MimePopup(MessageView *view, const MimePart *part) : m_view(view), m_part(part)
   {
      Append(WXMENU_MIME_INFO, _("&Info"));
      AppendSeparator();
      Append(WXMENU_MIME_OPEN, _("&Open"));
      Append(WXMENU_MIME_OPEN_WITH, _("Open &with..."));
      Append(WXMENU_MIME_SAVE, _("&Save..."));
      Append(WXMENU_MIME_VIEW_AS_TEXT, _("&View as text"));
      // The menu handles its own commands, so the window it pops up over needs no entries for
      // these ids.
      Bind(wxEVT_MENU, &MimePopup::OnCommandEvent, this);
   }

private:
   void OnCommandEvent(wxCommandEvent& event)
   {
      switch ( event.GetId() )
      {
         case WXMENU_MIME_INFO: m_view->MimeInfo(m_part); break;
         case WXMENU_MIME_OPEN: m_view->MimeHandle(m_part); break;
         case WXMENU_MIME_OPEN_WITH: m_view->MimeOpenWith(m_part); break;
         case WXMENU_MIME_SAVE: m_view->MimeSave(m_part); break;
         case WXMENU_MIME_VIEW_AS_TEXT: m_view->MimeViewText(m_part); break;
         // An id that isn't ours is passed on to the next handler instead of being swallowed.
         default: event.Skip();
      }
   }

   // Neither pointer is owned. ShowPopupMenu() keeps the menu on the stack, so both have to stay
   // valid only until PopupMenu() returns.
   MessageView *m_view;
   const MimePart *m_part;
};

// Picks the window a menu is popped up over: the viewer's own window when there is one, otherwise
// the window of the view. The result is null for a null view, and callers must check it.
wxWindow *ViewerWindow(MessageView *view)
{
   if ( !view )
      return nullptr;
   MessageViewer *viewer = view->GetViewer();
   return viewer && viewer->GetWindow() ? viewer->GetWindow() : view->GetWindow();
}

} // anonymous namespace

void ClickableAttachment::OnLeftClick(const wxPoint& pt) const
{
   // A single click already opens the part, so both kinds of click end in MimeHandle().
   OnDoubleClick(pt);
}

void ClickableAttachment::OnRightClick(const wxPoint& pt) const
{
   ShowPopupMenu(ViewerWindow(GetMessageView()), pt);
}

void ClickableAttachment::OnDoubleClick(const wxPoint&) const
{
   if ( MessageView *view = GetMessageView() )
      view->MimeHandle(m_part);
}

// Takes the window as a parameter because the point is relative to it: OnRightClick() passes the
// viewer's window, while the MIME structure dialog passes its tree.
void ClickableAttachment::ShowPopupMenu(wxWindow *window, const wxPoint& pt) const
{
   MessageView *view = GetMessageView();
   wxCHECK_RET( view && window, "no view for the attachment menu" );

   MimePopup menu(view, m_part);
   window->PopupMenu(&menu, pt);
}

// ============================================================================
// ClickableURL
// ============================================================================

namespace
{

// These ids travel from the menu through UrlPopup::OnCommandEvent() to
// ClickableURL::DoPopupCommand(), so a new entry needs both an Append() and a case there. They run
// from 1 (open) to 9 (copy).
enum
{
   WXMENU_URL_OPEN = 1,
   WXMENU_URL_OPEN_NEW,
   WXMENU_URL_COMPOSE,
   WXMENU_URL_REPLYTO,
   WXMENU_URL_FORWARDTO,
   WXMENU_URL_ADD_TO_ADB,
   WXMENU_URL_ADD_TO_WHITELIST,
   WXMENU_URL_ADD_DOMAIN_TO_WHITELIST,
   WXMENU_URL_COPY
};

/// The menu of a link or an address.
class UrlPopup : public wxMenu
{
public:
   explicit UrlPopup(const ClickableURL *url) : m_url(url)
   {
      SetTitle(url->GetMenuTitle());
      // The address commands and the browser commands exclude each other; only the copy command is
      // common to both menus.
      if ( url->IsMail() )
      {
         Append(WXMENU_URL_COMPOSE, _("&Write to"));
         Append(WXMENU_URL_REPLYTO, _("&Reply to"));
         Append(WXMENU_URL_FORWARDTO, _("&Forward to"));
         AppendSeparator();
         Append(WXMENU_URL_ADD_TO_ADB, _("&Add to address book..."));
         Append(WXMENU_URL_ADD_TO_WHITELIST, _("Add to &whitelist"));
         Append(WXMENU_URL_ADD_DOMAIN_TO_WHITELIST, _("Add &domain to whitelist"));
      }
      else
      {
         Append(WXMENU_URL_OPEN, _("&Open"));
         Append(WXMENU_URL_OPEN_NEW, _("Open in &new window"));
      }
      AppendSeparator();
      Append(WXMENU_URL_COPY, _("&Copy to clipboard"));
      Bind(wxEVT_MENU, &UrlPopup::OnCommandEvent, this);
   }

   // The item does the work, so a command can also be run through DoPopupCommand() without showing
   // a menu.
   void OnCommandEvent(wxCommandEvent& event) { m_url->DoPopupCommand(event.GetId()); }

private:
   const ClickableURL *m_url;
};

} // anonymous namespace

wxString ClickableURL::GetMenuTitle() const
{
   if ( IsMail() )
      return _("EMail address");
   const int colon = m_url.Find(':');
   return (colon == wxNOT_FOUND ? wxString("HTTP") : m_url.Left(colon).Upper()) + _(" url");
}

void ClickableURL::OnLeftClick(const wxPoint&) const
{
   if ( IsMail() )
      OpenAddress();
   else
      OpenInBrowser(GetNumericOptionValue(GetProfile(), ZOPT_BrowserInNewWindow) != 0);
}

void ClickableURL::OnDoubleClick(const wxPoint& pt) const
{
   OnLeftClick(pt);
}

void ClickableURL::OnRightClick(const wxPoint& pt) const
{
   wxWindow *window = ViewerWindow(GetMessageView());
   wxCHECK_RET( window, "no window for the link menu" );
   UrlPopup menu(this);
   window->PopupMenu(&menu, pt);
}

namespace
{

// The desktop's opener ends with an error when no program takes the URL: the
// outcome is told when it ends, or, while it waits for the browser it
// started, after a moment.
class UrlOpenWatch : public wxProcess
{
public:
   // The alive flag is shared with the view, because the view may be closed while the opener still
   // runs. Without a view the flag is null too, and Tell() then shows nothing.
   UrlOpenWatch(MessageView *view, const wxString& url)
      : m_view(view), m_alive(view ? view->GetAliveFlag() : nullptr), m_url(url),
        m_timer(this)
   {
      Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tell(true); });
   }

   // If the opener is still running after 3000 ms, the opening is reported as done.
   void Start() { m_timer.StartOnce(3000); }

   // Called by wxWidgets when the opener ends. The timer is stopped first so that it can't fire
   // for a dying object, and the object deletes itself last, so no member may be used after that.
   void OnTerminate(int, int status) override
   {
      m_timer.Stop();
      Tell(status == 0);
      if ( status != 0 )
         wxLogTrace("msgview", "the desktop's opener failed with %d for '%s'", status, m_url);
      delete this;
   }

private:
   // Reports only once, whichever of the timer and the process end comes first. If the timer has
   // already said "done", a later error status leaves the status line alone and goes only to the
   // trace log.
   void Tell(bool ok)
   {
      if ( m_told )
         return;
      m_told = true;
      // The flag has to be tested before m_view is used: the pointer itself doesn't change when
      // the view goes away.
      if ( m_view && m_alive && *m_alive )
         m_view->ShowStatus(wxString::Format(ok ? _("Opening URL '%s'... done.")
                                                : _("Opening URL '%s' failed."), m_url));
   }

   MessageView *m_view;
   std::shared_ptr<bool> m_alive;
   wxString m_url;
   wxTimer m_timer;
   bool m_told = false;
};

} // anonymous namespace

// Opens the link with the configured browser, or with the desktop's opener when none is set. The
// status line first shows "Opening..." and then the outcome, which is given at the end here or,
// for the desktop's opener, later by the watch. The newWindow flag matters only to the desktop's
// opener.
void ClickableURL::OpenInBrowser(bool newWindow) const
{
   MessageView *view = GetMessageView();
   const wxString& text = GetUrl();
   if ( view )
      view->ShowStatus(wxString::Format(_("Opening URL '%s'..."), text));
   ZBusyCursor busy;

   // a link without a scheme is a web address ("HTTP url" in its menu)
   const wxString url = text.Find(':') == wxNOT_FOUND ? "http://" + text : text;

   bool ok = false;
   // The check is made on the completed URL, so a link without a scheme is judged as "http". It
   // comes before the choice of browser and so covers both ways of opening.
   if ( !IsUrlSchemeAllowed(url) )
   {
      // file:, smb:, javascript: and handlers of local programs start nothing
      wxLogMessage(_("Not opening the URL '%s': links of the scheme \"%s\" are not opened."),
                   text, UrlScheme(url));
   }
   else
   {
      const wxString browser = GetOptionValue(GetProfile(), ZOPT_Browser).GetText();
      if ( browser.empty() )
      {
         UrlOpenWatch *watch = new UrlOpenWatch(view, text);
         if ( !ZOpenUrlWithSystem(url, newWindow, watch) )
         {
            // When the opener didn't start, OnTerminate() won't come to delete the watch, so it is
            // deleted here and the failure is told below.
            delete watch;
         }
         else
         {
            // the watch tells the outcome
            watch->Start();
            // From here on the watch owns itself. Going on would report a failure, as ok is still
            // false.
            return;
         }
      }
      else if ( view )
      {
         wxString command = browser;
         // The URL goes where the command has "%s", or to the end if it has none: "mybrowser"
         // becomes "mybrowser %s".
         if ( !command.Contains("%s") )
            command += " %s";
         // The command is split into an argument list and the URL is percent-encoded. The joined
         // string serves only the error message; what gets launched is argv.
         const wxArrayString argv = ExpandExternalCommand(command, PercentEncodeUrl(url));
         wxString joined;
         for ( const wxString& w : argv )
            joined << (joined.empty() ? "" : " ") << w;
         ok = !argv.empty() &&
              view->LaunchProcess(argv, wxString::Format(
                                     _("Couldn't launch browser: '%s' failed"), joined));
      }
   }

   if ( view )
      view->ShowStatus(wxString::Format(ok ? _("Opening URL '%s'... done.")
                                           : _("Opening URL '%s' failed."), text));
}

// Starts a new message to the address. AdbExpandSingleAddress() works on both strings in place, so
// the recipient and the subject are read only after it.
void ClickableURL::OpenAddress() const
{
   MessageView *view = GetMessageView();
   Profile *profile = GetProfile();
   // the "mailto:" query (subject, cc, body) is read by the address expansion
   wxString address = "mailto:" + GetUrl();
   wxString subject;
   AdbExpandSingleAddress(&address, &subject, profile, view ? view->GetParentFrame() : nullptr);

   Composer *composer = Composer::CreateNewMessage(MailFolder::Params(MailFolder::REPLY),
                                                   profile);
   if ( !composer )
      return;
   composer->AddRecipients(address, Recipient_To, false);
   // An empty subject is not set, so whatever the composer has by itself is kept.
   if ( !subject.empty() )
      composer->SetSubject(subject);
   // The text is initialized last, when the recipient and any subject are in place.
   composer->InitText();
}

// The collecting function takes a list, so the single address is wrapped in one. The address book
// to use comes from the application's profile, not from the one of the view.
void ClickableURL::AddToAddressBook() const
{
   MessageView *view = GetMessageView();
   Profile *app = zApp ? zApp->GetProfile() : nullptr;
   wxArrayString addresses;
   addresses.push_back(GetUrl());
   InteractivelyCollectAddresses(addresses,
                                 GetOptionValue(app, ZOPT_AutoCollectAdb).GetText(),
                                 view ? view->GetFolderName() : wxString(),
                                 view ? view->GetParentFrame() : nullptr);
}

void ClickableURL::DoPopupCommand(int id) const
{
   MessageView *view = GetMessageView();
   switch ( id )
   {
      case WXMENU_URL_OPEN:
      case WXMENU_URL_OPEN_NEW:
         OpenInBrowser(id == WXMENU_URL_OPEN_NEW);
         break;

      case WXMENU_URL_COMPOSE:
         OpenAddress();
         break;

      case WXMENU_URL_REPLYTO:
      case WXMENU_URL_FORWARDTO:
      {
         Message *msg = view ? view->GetMessage() : nullptr;
         // Replying and forwarding need the message shown. As it comes from the view, a non-null
         // message also means that the view used below is not null.
         if ( !msg )
            break;
         MailFolder::Params params(MailFolder::REPLY);
         params.messageView = view;
         Composer *composer = id == WXMENU_URL_REPLYTO
            ? MailFolder::ReplyMessage(msg, params, GetProfile(), view->GetWindow())
            : MailFolder::ForwardMessage(msg, params, GetProfile(), view->GetWindow());
         // The clicked address is added as a "To" recipient to the composer made from the message.
         if ( composer )
            composer->AddRecipients(GetUrl(), Recipient_To, false);
         break;
      }

      case WXMENU_URL_ADD_TO_ADB:
         AddToAddressBook();
         break;

      case WXMENU_URL_ADD_TO_WHITELIST:
      case WXMENU_URL_ADD_DOMAIN_TO_WHITELIST:
         AddToWhiteList(id == WXMENU_URL_ADD_DOMAIN_TO_WHITELIST);
         break;

      case WXMENU_URL_COPY:
      {
         wxClipboardLocker lock;
         if ( !lock )
         {
            wxLogError(_("Failed to lock clipboard, URL not copied."));
            break;
         }
         // The clipboard takes ownership of the data object, so it must not be deleted here.
         wxTheClipboard->SetData(new wxURLDataObject(GetUrl()));
         break;
      }

      default:
         break;
   }
}

void ClickableURL::AddToWhiteList(bool domain) const
{
   MessageView *view = GetMessageView();
   AddressList *list = AddressList::Create(GetUrl(), wxString());
   const Address *addr = list ? list->GetFirst() : nullptr;
   if ( !addr || !addr->IsValid() )
   {
      if ( list )
         list->DecRef();
      wxLogError(_("Failed to parse address \"%s\""), GetUrl());
      return;
   }
   // The entry is copied before the list is released, because the address belongs to the list and
   // may not be used after DecRef().
   const wxString entry = domain ? addr->GetDomain() : addr->GetEMail();
   list->DecRef();

   Profile *app = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_RET( app, "no application profile for the white list" );
   // The option is one string with its entries separated by colons. It is split, extended and
   // joined again, and written only if the entry is new; the comparison is case-sensitive.
   wxArrayString white = strutil_splitArray(GetOptionValue(app, ZOPT_WhiteList).GetText(),
                                            ':');
   wxString status;
   if ( white.Index(entry, true) == wxNOT_FOUND )
   {
      white.push_back(entry);
      app->writeEntry(GetOptionName(ZOPT_WhiteList), strutil_joinArray(white, ':'));
      status = wxString::Format(_("Added \"%s\" to the white list"), entry);
   }
   else
   {
      status = wxString::Format(_("\"%s\" is already in the white list"), entry);
   }
   if ( view )
      view->ShowStatus(status);
}

// ============================================================================
// ClickablePGPInfo
// ============================================================================

ClickablePGPInfo::~ClickablePGPInfo()
{
   delete m_log;
}

// Takes ownership of the log and deletes the previous one. Setting the same log again does
// nothing; without that test it would be deleted and then kept as a dangling pointer.
void ClickablePGPInfo::SetLog(CryptoEngineOutputLog *log)
{
   if ( log != m_log )
   {
      delete m_log;
      m_log = log;
   }
}

wxBitmap ClickablePGPInfo::GetBitmap() const
{
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   // Without an icon manager the result is an invalid bitmap, so callers should be ready for one
   // that isn't IsOk().
   return icons ? icons->GetBitmap(m_iconName) : wxBitmap();
}

namespace
{

// " from "uid"", or nothing without a user id
wxString UserIdSuffix(const wxString& userId)
{
   return userId.empty() ? wxString() : wxString::Format(" from \"%s\"", userId);
}

// the e-mail address of a user id ("Name <address>")
wxString EMailOf(const wxString& text)
{
   wxString email;
   if ( AddressList *list = AddressList::Create(text) )
   {
      const Address *first = list->GetFirst();
      if ( first && first->IsValid() )
         email = first->GetEMail();
      list->DecRef();
   }
   return email.Lower();
}

// whether the signer's address sends the message shown (From or Sender);
// true when there is no message to compare with
bool SignerSends(MessageView *view, const wxString& userId)
{
   const Message *msg = view ? view->GetMessage() : nullptr;
   if ( !msg )
      return true;

   const wxString signer = EMailOf(userId);
   // A user id without a valid address can't be matched to a sender, so it counts as somebody
   // else's.
   if ( signer.empty() )
      return false;
   for ( MessageAddressType type : { MAT_FROM, MAT_SENDER } )
   {
      AddressList *list = msg->GetAddressList(type);
      if ( !list )
         continue;
      bool same = false;
      // One matching address in either header is enough, so the search stops at the first match.
      // The list is released before returning in both cases.
      for ( const Address *a = list->GetFirst(); a && !same; a = list->GetNext(a) )
         same = a->IsValid() && a->GetEMail().Lower() == signer;
      list->DecRef();
      if ( same )
         return true;
   }
   return false;
}

} // anonymous namespace

// Chooses the item for the result of a signature check; the caller gets a new object. The log is
// read for the user id and may be null. It isn't attached to the item here: that takes a call of
// SetLog().
ClickablePGPInfo *ClickablePGPInfo::CreateFromSigStatusCode(ZCryptoEngine *engine, int status,
                                                            MessageView *msgView,
                                                            CryptoEngineOutputLog *log)
{
   const wxString userId = log ? log->GetUserID() : wxString();
   switch ( status )
   {
      case ZCryptoEngine::STATUS_OK:
         // A valid signature says only who signed. When that address is in neither From nor
         // Sender, the item says so instead of showing a plain green "good".
         if ( !SignerSends(msgView, userId) )
            return new PGPInfoGoodSigOtherSigner(msgView, userId);
         return new PGPInfoGoodSig(msgView, userId);
      // The check itself didn't complete, so the signature is called unverified rather than bad.
      case ZCryptoEngine::OPERATION_FAILED:
      case ZCryptoEngine::NO_PASSPHRASE:
         return new PGPSignatureInfo(msgView);
      case ZCryptoEngine::NO_PUBLIC_KEY:
         return new PGPInfoKeyNotFoundSig(msgView, userId, engine, log);
      case ZCryptoEngine::SIGNATURE_EXPIRED:
         return new PGPInfoExpiredSig(msgView, userId);
      case ZCryptoEngine::SIGNATURE_UNTRUSTED:
         return new PGPInfoUntrustedSig(msgView, userId);
      // Any status not listed above counts as a bad signature, so a new engine code shows a
      // warning until it gets its own case.
      default:
      {
         const wxString warning = _("This message is cryptographically signed but its "
                                    "signature is invalid!");
         if ( msgView )
            msgView->ShowMessageWarning(warning);
         else
            wxLogWarning("%s", warning);
         return new PGPInfoBadSig(msgView, userId);
      }
   }
}

void ClickablePGPInfo::OnLeftClick(const wxPoint&) const
{
   ShowDetails();
}

void ClickablePGPInfo::OnRightClick(const wxPoint& pt) const
{
   wxWindow *window = ViewerWindow(GetMessageView());
   wxCHECK_RET( window, "no window for the PGP menu" );
   PGPMenu menu(this);
   window->PopupMenu(&menu, pt);
}

void ClickablePGPInfo::OnDoubleClick(const wxPoint&) const
{
   ShowDetails();
}

void ClickablePGPInfo::ShowDetails() const
{
   // The log is there only if SetLog() was called with one, so its absence is an ordinary case and
   // gets a message.
   if ( !m_log )
   {
      wxLogMessage(_("Sorry, no PGP details available."));
      return;
   }

   wxString text;
   text.reserve(4096);
   for ( size_t n = 0; n < m_log->GetCount(); n++ )
      text << m_log->GetLine(n) << '\n';
   MessageView *view = GetMessageView();
   ZDialog_ShowText(view ? view->GetWindow() : nullptr, _("PGP Information"), text,
                    "PGPDetails");
}

void ClickablePGPInfo::ShowRawText() const
{
   MessageView *view = GetMessageView();
   ZDialog_ShowText(view ? view->GetWindow() : nullptr, _("PGP Message Raw Text"), m_raw,
                    "PGPRawText");
}

// ----------------------------------------------------------------------------
// the kinds
// ----------------------------------------------------------------------------

PGPSignatureInfo::PGPSignatureInfo(MessageView *msgView)
   : ClickablePGPInfo(msgView, _("Unverified PGP signature"), "pgpsig_bad", *wxLIGHT_GREY)
{
}

PGPInfoGoodSig::PGPInfoGoodSig(MessageView *msgView, const wxString& userId)
   : PGPSignatureInfo(msgView, wxString::Format(_("Good PGP signature%s"),
                                                UserIdSuffix(userId)),
                      "pgpsig_good", *wxGREEN)
{
}

// Shares its icon with the untrusted key kind; the text and the lighter orange (green 200 instead
// of 128) tell them apart.
PGPInfoGoodSigOtherSigner::PGPInfoGoodSigOtherSigner(MessageView *msgView,
                                                     const wxString& userId)
   : PGPSignatureInfo(msgView,
                      wxString::Format(_("Good PGP signature by \"%s\", who did not send "
                                         "this message"), userId),
                      "pgpsig_untrust", wxColour(255, 200, 0))
{
}

PGPInfoExpiredSig::PGPInfoExpiredSig(MessageView *msgView, const wxString& userId)
   : PGPSignatureInfo(msgView, wxString::Format(_("Expired PGP signature%s"),
                                                UserIdSuffix(userId)),
                      "pgpsig_exp", wxColour(0, 255, 255))
{
}

PGPInfoUntrustedSig::PGPInfoUntrustedSig(MessageView *msgView, const wxString& userId)
   : PGPSignatureInfo(msgView, wxString::Format(_("PGP Signature from untrusted key \"%s\""),
                                                userId),
                      "pgpsig_untrust", wxColour(255, 128, 0))
{
}

PGPInfoBadSig::PGPInfoBadSig(MessageView *msgView, const wxString& userId)
   : PGPSignatureInfo(msgView, wxString::Format(_("Bad PGP signature%s"),
                                                UserIdSuffix(userId)),
                      "pgpsig_bad", *wxRED)
{
}

// Engine and log are kept for the click, which happens long after the check, so both must live as
// long as this item. The log goes to m_runLog and not to m_log, which the base class deletes.
PGPInfoKeyNotFoundSig::PGPInfoKeyNotFoundSig(MessageView *msgView, const wxString& userId,
                                             ZCryptoEngine *engine,
                                             CryptoEngineOutputLog *log)
   : PGPSignatureInfo(msgView,
                      wxString::Format(_("PGP public key not found%s, click here to try to "
                                         "retrieve it."), UserIdSuffix(userId)),
                      "pgpsig_bad", wxColour(145, 145, 145)),
     m_engine(engine), m_runLog(log)
{
}

void PGPInfoKeyNotFoundSig::OnLeftClick(const wxPoint&) const
{
   // the redisplay deletes this item: everything it needs is taken first
   MessageView *view = GetMessageView();
   ZCryptoEngine *engine = m_engine;
   const wxString keyId = m_runLog ? m_runLog->GetPublicKey() : wxString();
   CryptoEngineOutputLog *log = m_runLog;
   if ( !view || !engine )
      return;

   wxString server = GetOptionValue(zApp ? zApp->GetProfile() : nullptr,
                                    ZOPT_PGPKeyServer).GetText();
   // The user is asked only when no key server is configured. The answer serves this one request
   // and isn't written to the profile; cancelling leaves the message as it is.
   if ( server.empty() &&
        !ZInputBox(&server, _("Public key server"), _("Please enter GPG public ket server:"),
                   view->GetWindow(), "PGPKeyServer") )
      return;

   if ( engine->GetPublicKey(keyId, server, log) != ZCryptoEngine::STATUS_OK )
      return;

   // The UId is read first, because showing UID_ILLEGAL changes the current message. Going away
   // and back makes the view show the message anew, now with the key at hand. No member may be
   // used after the first ShowMessage().
   const UIdType uid = view->GetUId();
   view->ShowMessage(UID_ILLEGAL);
   view->ShowMessage(uid);
}

PGPInfoGoodMsg::PGPInfoGoodMsg(MessageView *msgView)
   : PGPSignatureInfo(msgView, _("Decrypted PGP message"), "pgpmsg_ok", *wxGREEN)
{
}

PGPInfoBadMsg::PGPInfoBadMsg(MessageView *msgView)
   : PGPSignatureInfo(msgView, _("Encrypted PGP message"), "pgpmsg_bad", *wxRED)
{
}

// ----------------------------------------------------------------------------
// PGPMenu
// ----------------------------------------------------------------------------

namespace
{

enum { PGPMenu_RawText, PGPMenu_Details };

} // anonymous namespace

// The menu title repeats the item's label. The item isn't owned and must outlive the menu.
PGPMenu::PGPMenu(const ClickablePGPInfo *item)
   : wxMenu(wxString::Format(_("PGP: %s"), item->GetLabel())), m_item(item)
{
   Append(PGPMenu_RawText, _("Show ra&w text..."));
   AppendSeparator();
   Append(PGPMenu_Details, _("&Details..."));
   Bind(wxEVT_MENU, &PGPMenu::OnCommandEvent, this);
}

void PGPMenu::OnCommandEvent(wxCommandEvent& event)
{
   switch ( event.GetId() )
   {
      case PGPMenu_RawText: m_item->ShowRawText(); break;
      case PGPMenu_Details: m_item->ShowDetails(); break;
      default: event.Skip();
   }
}
