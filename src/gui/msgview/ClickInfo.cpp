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

#define TRACE_MSGVIEW "msgview"

// ============================================================================
// ClickableAttachment
// ============================================================================

wxString ClickableAttachment::GetLabelFor(const MimePart *part)
{
   wxCHECK_MSG( part, wxString(), "no part for the attachment label" );

   wxString label = part->GetFilename();
   if ( !label.empty() )
      label += " : ";

   const MimeType type = part->GetType();
   label += type.GetFull();

   if ( type.GetPrimary() != MimeType::MULTIPART )
   {
      label += ", ";
      const unsigned long lines = part->GetNumberOfLines();
      if ( type.IsText() && lines != 0 )
         label << lines << _(" lines");
      else
         label << part->GetSize() << _(" bytes");
   }
   return label;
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
         default: event.Skip();
      }
   }

   MessageView *m_view;
   const MimePart *m_part;
};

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
         ok = ZOpenUrlWithSystem(url, newWindow);
      }
      else if ( view )
      {
         wxString command = browser;
         if ( !command.Contains("%s") )
            command += " %s";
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
   if ( !subject.empty() )
      composer->SetSubject(subject);
   composer->InitText();
}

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
         if ( !msg )
            break;
         MailFolder::Params params(MailFolder::REPLY);
         params.messageView = view;
         Composer *composer = id == WXMENU_URL_REPLYTO
            ? MailFolder::ReplyMessage(msg, params, GetProfile(), view->GetWindow())
            : MailFolder::ForwardMessage(msg, params, GetProfile(), view->GetWindow());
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
   const wxString entry = domain ? addr->GetDomain() : addr->GetEMail();
   list->DecRef();

   Profile *app = zApp ? zApp->GetProfile() : nullptr;
   wxCHECK_RET( app, "no application profile for the white list" );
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
   return icons ? icons->GetBitmap(m_iconName) : wxBitmap();
}

ClickablePGPInfo *ClickablePGPInfo::CreateFromSigStatusCode(ZCryptoEngine *, int status,
                                                            MessageView *msgView,
                                                            CryptoEngineOutputLog *)
{
   switch ( status )
   {
      case ZCryptoEngine::STATUS_OK:
         return new PGPSignatureInfo(msgView, _("Good PGP signature"), "pgpsig_good",
                                     *wxGREEN);
      case ZCryptoEngine::OPERATION_FAILED:
      case ZCryptoEngine::NO_PASSPHRASE:
         return new PGPSignatureInfo(msgView, _("Unverified PGP signature"), "pgpsig_bad",
                                     *wxLIGHT_GREY);
      case ZCryptoEngine::NO_PUBLIC_KEY:
         return new PGPSignatureInfo(msgView, _("PGP public key not found"), "pgpsig_bad",
                                     wxColour(145, 145, 145));
      case ZCryptoEngine::SIGNATURE_EXPIRED:
         return new PGPSignatureInfo(msgView, _("Expired PGP signature"), "pgpsig_exp",
                                     wxColour(0, 255, 255));
      case ZCryptoEngine::SIGNATURE_UNTRUSTED:
         return new PGPSignatureInfo(msgView, _("PGP Signature from untrusted key"),
                                     "pgpsig_untrust", wxColour(255, 128, 0));
      default:
         wxLogWarning(_("This message is cryptographically signed but its signature "
                        "is invalid!"));
         return new PGPSignatureInfo(msgView, _("Bad PGP signature"), "pgpsig_bad",
                                     *wxRED);
   }
}

void ClickablePGPInfo::OnLeftClick(const wxPoint& pt) const
{
   OnDoubleClick(pt);
}

// the menu with the raw text comes with the PGP result items
void ClickablePGPInfo::OnRightClick(const wxPoint&) const
{
   wxLogTrace(TRACE_MSGVIEW, "right click on the PGP item '%s'", m_label);
}

void ClickablePGPInfo::OnDoubleClick(const wxPoint&) const
{
   if ( !m_log )
   {
      wxLogMessage(_("Sorry, no PGP details available."));
      return;
   }

   wxString text;
   text.reserve(4096);
   for ( size_t n = 0; n < m_log->GetMessageCount(); n++ )
      text << m_log->GetMessage(n) << '\n';
   MessageView *view = GetMessageView();
   ZDialog_ShowText(view ? view->GetWindow() : nullptr, _("PGP Information"), text,
                    "PGPDetails");
}

PGPInfoGoodMsg::PGPInfoGoodMsg(MessageView *msgView)
   : PGPSignatureInfo(msgView, _("Decrypted PGP message"), "pgpmsg_ok", *wxGREEN)
{
}

PGPInfoBadMsg::PGPInfoBadMsg(MessageView *msgView)
   : PGPSignatureInfo(msgView, _("Encrypted PGP message"), "pgpmsg_bad", *wxRED)
{
}
