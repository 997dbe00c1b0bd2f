// Attachment and PGP result items.
#include "gui/msgview/ClickInfo.h"

#include "MimePart.h"
#include "MimeType.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "gui/frame/wxIconManager.h"
#include "modules/crypt/PGPEngine.h"

#include <wx/intl.h>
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

// opening and saving attachments come with the attachment handling
void ClickableAttachment::OnLeftClick(const wxPoint& pt) const
{
   OnDoubleClick(pt);
}

void ClickableAttachment::OnRightClick(const wxPoint&) const
{
   wxLogTrace(TRACE_MSGVIEW, "right click on the attachment '%s'", GetLabel());
}

void ClickableAttachment::OnDoubleClick(const wxPoint&) const
{
   wxLogTrace(TRACE_MSGVIEW, "double click on the attachment '%s'", GetLabel());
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
