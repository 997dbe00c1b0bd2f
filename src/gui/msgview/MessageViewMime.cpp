// The parts of a message in the view: leaves shown as text, raw content for
// the viewer, inline images or attachment items; embedded messages; related
// parts kept for "cid" locations; signed and encrypted parts through the
// crypto engine; and the size questions before big downloads.
#include "gui/msgview/MessageView.h"

#include "ASMailFolder.h"
#include "HeaderIterator.h"
#include "Message.h"
#include "MimePart.h"
#include "MimePartCC.h"
#include "MimeType.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZModule.h"
#include "ZUI.h"
#include "gui/msgview/ClickInfo.h"
#include "gui/msgview/MessageViewer.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxIconManager.h"
#include "modules/crypt/PGPEngine.h"
#include "strutil.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <memory>
#include <vector>

#define TRACE_MSGVIEW "msgview"

// the PGP view filter's creator and the engine's window services
void ZM_RegisterPGP();
// The registrar is built during static initialisation, so the function is handed over before
// main() runs. Naming the function here also makes this file depend on the object that defines it.
static ZModuleRegistrar gs_pgpRegistrar(&ZM_RegisterPGP);

namespace
{

// "cid" locations served from the memory file system
class MIMEFSHandler : public wxMemoryFSHandler
{
public:
   // The base class answers for "memory" locations. This override changes just the protocol, so
   // lookups still go to the static file table that wxMemoryFSHandler::AddFile() fills.
   bool CanOpen(const wxString& location) override
      { return GetProtocol(location) == "cid"; }
};

bool gs_mimeFSHandlerRegistered = false;

void RegisterMIMEFSHandler()
{
   // wxFileSystem takes ownership of the handler and keeps it in a global list. Without the flag,
   // each stored part would add another one.
   if ( !gs_mimeFSHandlerRegistered )
   {
      wxFileSystem::AddHandler(new MIMEFSHandler);
      gs_mimeFSHandlerRegistered = true;
   }
}

// the embedded message's header block: its raw content up to the first line
// end of its first blank line
wxString EmbeddedHeaderBlock(const MimePart *part)
{
   const wxString raw = part->GetRawContentAsString();
   // For "A: b\r\n\r\nbody" the match is at 4 and six characters are kept, "A: b\r\n", so the last
   // header keeps its line end. Content without a blank line is taken whole as headers.
   const size_t end = raw.find("\r\n\r\n");
   return end == wxString::npos ? raw : raw.substr(0, end + 2);
}

// releases the engine's module when the signed or encrypted part is done
struct ModuleRef
{
   ZModule *module = nullptr;
   // Locals are destroyed in reverse order, so a ModuleRef declared before the log and the
   // clickable items outlives them on each return path.
   ~ModuleRef() { if ( module ) module->DecRef(); }
};

ZCryptoEngine *GetCryptoEngine(ZModule **module)
{
   *module = ZModule::LoadModule("PGPEngine");
   // A failed load gives null here too, since dynamic_cast of a null pointer is null. On success
   // the caller owns the module reference and must keep it while it uses the engine; on failure
   // the reference is already dropped and *module is null.
   ZCryptoEngineFactory *factory = dynamic_cast<ZCryptoEngineFactory *>(*module);
   ZCryptoEngine *engine = factory ? factory->Get() : nullptr;
   if ( !engine )
   {
      if ( *module )
         (*module)->DecRef();
      *module = nullptr;
      wxLogDebug("failed to create PGPEngineFactory");
   }
   return engine;
}

// the text of the bytes as the viewer gets raw content: in its charset when
// it is text, else one character per byte
wxString BytesAsText(const char *data, size_t len, wxFontEncoding enc)
{
   // Three decoders are tried in turn: the given charset, UTF-8, then Latin-1. wxString reports a
   // failed conversion as an empty string, so an empty result counts as success only if there were
   // no bytes to begin with. Latin-1 comes last because it maps each byte to a character and
   // cannot fail.
   if ( enc != wxFONTENCODING_SYSTEM && enc != wxFONTENCODING_DEFAULT )
   {
      wxCSConv conv(enc);
      if ( conv.IsOk() )
      {
         const wxString text(data, conv, len);
         if ( !text.empty() || !len )
            return text;
      }
   }
   // not text of that charset: every byte stays readable
   const wxString utf8 = wxString::FromUTF8(data, len);
   if ( !utf8.empty() || !len )
      return utf8;
   return wxString(data, wxConvISO8859_1, len);
}

// UTF-8 with every invalid byte as U+FFFD: the rest of the text stays
wxString LossyUTF8(const char *data, size_t len)
{
   wxString out;
   out.reserve(len);
   size_t i = 0;
   while ( i < len )
   {
      const unsigned char c = data[i];
      // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
      // 11110xxx is 4. Anything else, such as a stray continuation byte, gives 0 and is invalid.
      size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
      // The length test must come before the loop reads ahead. With the two bytes E2 82 left, n is
      // 3 and passes the end, so E2 is replaced; 82 then gives n = 0 and is replaced as well.
      bool ok = n != 0 && i + n <= len;
      for ( size_t k = 1; ok && k < n; k++ )
         ok = (static_cast<unsigned char>(data[i + k]) & 0xC0) == 0x80;
      if ( ok )
      {
         // The bit patterns alone let overlong forms and surrogates through. FromUTF8() rejects
         // those with an empty string, and they fall to the replacement below.
         const wxString piece = wxString::FromUTF8(data + i, n);
         if ( !piece.empty() )
         {
            out += piece;
            i += n;
            continue;
         }
      }
      out += wxUniChar(0xFFFD);
      // Moving on by one byte, not by n, lets decoding pick up again at the next good character:
      // 61 FF 62 becomes "a", U+FFFD, "b".
      i++;
   }
   return out;
}

} // anonymous namespace

// ============================================================================
// the walk
// ============================================================================

bool MessageView::ProcessPart(const MimePart *part, int action)
{
   // The walk gets this view as its first argument. The signed and encrypted handlers below come
   // back through here with their inner part, so calls can nest.
   return MimeProcessPart(*this, part, action);
}

// Decides from the type alone and fetches no content. Images have a second chance: a viewer that
// cannot inline them may still accept the full type.
bool MessageView::CanShowLeaf(const MimePart *part) const
{
   if ( !m_viewer )
      return false;
   const MimeType type = part->GetType();
   if ( type.GetPrimary() == MimeType::IMAGE && m_viewer->CanInlineImages() )
      return true;
   return m_viewer->CanProcess(type.GetFull());
}

void MessageView::StartEmbedded(const MimePart *part)
{
   // The rule of 80 underscores has its counterpart in EndEmbedded(), under the same profile
   // setting, so the two stay paired.
   if ( m_ProfileValues.decorateRFC822 )
      ShowTextLine("\r\n" + wxString(80, '_'));

   if ( !m_ProfileValues.showHeadersRFC822 )
      return;

   // The option holds header name patterns separated by colons. A final colon is dropped first, so
   // a value of just ":" counts as empty and no header block is started.
   wxString list = GetOptionValue(GetProfileNoRef(), ZOPT_MsgViewHeaders).GetText();
   if ( list.EndsWith(":") )
      list.RemoveLast();
   if ( list.empty() )
      return;

   m_viewer->StartHeaders();
   HeaderIterator hdrIter(EmbeddedHeaderBlock(part));
   wxArrayString hdrNames, hdrValues;
   wxArrayInt encodings;
   hdrIter.GetAllDecoded(&hdrNames, &hdrValues, &encodings,
                         HeaderIterator::MultiLineOk | HeaderIterator::DuplicatesOk);
   // Headers come out in the order of the patterns, not of the message, and the flags stop a
   // second showing. With "Subject:*", Subject comes first and the star then adds the others.
   // Duplicate headers have an entry each, so they are shown separately.
   std::vector<bool> shown(hdrNames.size(), false);
   for ( const wxString& pattern : wxSplit(list, ':', '\0') )
   {
      if ( pattern.empty() )
         continue;
      for ( size_t n = 0; n < hdrNames.size(); n++ )
      {
         if ( shown[n] || !wxMatchWild(pattern.Upper(), hdrNames[n].Upper(), false) )
            continue;
         shown[n] = true;
         // The encodings are a parallel array; the bounds test covers one that is shorter than the
         // list of names.
         const wxFontEncoding enc = n < encodings.size() ? wxFontEncoding(encodings[n])
                                                         : wxFONTENCODING_SYSTEM;
         ShowHeader(hdrNames[n], hdrValues[n], enc);
      }
   }
   m_viewer->EndHeaders();
}

void MessageView::EndEmbedded(const MimePart *)
{
   if ( m_ProfileValues.decorateRFC822 )
      ShowTextLine("\r\n" + wxString(80, '_'));
}

// ============================================================================
// leaves
// ============================================================================

void MessageView::ShowPart(const MimePart *part)
{
   // Picks the display for one leaf. The order of the branches matters: unparsed structures come
   // first, then images, even those marked as attachments, then types the viewer handles itself,
   // then plain text, and what is left becomes an attachment item.
   wxCHECK_RET( part && m_viewer, "nothing to show the part with" );

   if ( part->GetSize() == 0 )
   {
      ShowStatus(wxString::Format(_("Skipping the empty MIME part #%s."), part->GetPartSpec()));
      return;
   }

   const MimeType type = part->GetType();
   MimeType::Primary primary = type.GetPrimary();
   if ( primary > MimeType::OTHER && primary < MimeType::INVALID )
   {
      if ( type.GetType().Upper() == "OCTET" )
         primary = MimeType::APPLICATION;
      else
         wxLogDebug("Invalid MIME type '%s'!", type.GetFull());
   }

   // A generic application type says little, so the file extension may refine it: "photo.jpg" sent
   // as application/octet-stream is treated as an image if the system maps jpg to image/jpeg. A
   // name ending in a dot has no extension to look up. Only the local primary changes; the part
   // keeps its declared type.
   if ( primary == MimeType::APPLICATION )
   {
      const wxString filename = part->GetFilename();
      const int dot = filename.Find('.', true);
      if ( dot != wxNOT_FOUND && size_t(dot) + 1 < filename.length() && zApp )
      {
         // Keeps messages about unknown extensions from reaching the user while the lookup runs.
         wxLogNull quiet;
         std::unique_ptr<wxFileType> ft(
            zApp->GetMimeManager().GetFileTypeFromExtension(filename.Mid(dot + 1)));
         wxString mimetype;
         if ( ft && ft->GetMimeType(&mimetype) )
         {
            mimetype.MakeLower();
            if ( mimetype.StartsWith("image/") )
               primary = MimeType::IMAGE;
            else if ( mimetype.StartsWith("audio/") )
               primary = MimeType::AUDIO;
            else if ( mimetype.StartsWith("video/") )
               primary = MimeType::VIDEO;
         }
      }
   }

   // The copy of the shared pointer keeps the flag readable even when the view is gone. A size
   // question can outlast the view, so the flag must be tested before any member is touched again.
   const std::shared_ptr<bool> alive = GetAliveFlag();
   m_viewer->StartPart();

   // a multipart without parts (no boundary, say) and what the mail library
   // makes of structures nested too deep ("TEXT/MIXED") are text to read
   const bool unparsed = primary == MimeType::MULTIPART ||
                         (primary == MimeType::TEXT && type.GetSubType() == "MIXED");

   if ( unparsed && !part->IsAttachment() )
   {
      ShowText(part->GetRawContentAsString(), wxFONTENCODING_ISO8859_1);
   }
   else if ( primary == MimeType::IMAGE )
   {
      ShowImage(part);
   }
   else if ( !part->IsAttachment() && CanProcess(part) )
   {
      if ( CheckPartSize(part) )
      {
         if ( !*alive )
            return;
         unsigned long len = 0;
         const char *data = static_cast<const char *>(part->GetContent(&len));
         if ( !data )
         {
            wxLogError(_("Cannot get attachment content."));
         }
         else
         {
            // The user's chosen encoding overrides the part's own, for text only. Other types keep
            // SYSTEM, which makes BytesAsText() skip the charset step and start with UTF-8.
            wxFontEncoding enc = wxFONTENCODING_SYSTEM;
            if ( type.IsText() )
               enc = m_encodingUser != wxFONTENCODING_DEFAULT ? m_encodingUser
                                                              : part->GetTextEncoding();
            m_piecesShown++;
            m_viewer->InsertRawContents(BytesAsText(data, len, enc));
         }
      }
   }
   else if ( !part->IsAttachment() && type.GetFull() == "TEXT/PLAIN" &&
             (part->GetFilename().empty() || m_ProfileValues.inlinePlainText) )
   {
      ShowTextPart(part);
   }
   else
   {
      ShowAttachment(part);
   }

   if ( *alive )
      m_viewer->EndPart();
}

void MessageView::ShowTextPart(const MimePart *part)
{
   const std::shared_ptr<bool> alive = GetAliveFlag();
   // A declined download still leaves an attachment item, so the part stays reachable. The flag is
   // tested on both outcomes because the view may have gone during the question.
   if ( !CheckPartSize(part) )
   {
      if ( *alive )
         ShowAttachment(part);
      return;
   }
   if ( !*alive )
      return;

   wxString text = part->GetTextContent();
   wxFontEncoding encoding = part->GetTextEncoding();
   unsigned long len = 0;
   const char *data = static_cast<const char *>(part->GetContent(&len));
   // A part that declares utf-8 but is reported with another encoding did not decode as UTF-8.
   // This test precedes the one for empty text so that it also replaces text which was decoded
   // some other way.
   if ( data && len && part->GetParam("charset").IsSameAs("utf-8", false) &&
        encoding != wxFONTENCODING_UTF8 )
   {
      // UTF-8 with a few bad bytes: the good characters as they are meant
      text = LossyUTF8(data, len);
      encoding = wxFONTENCODING_UTF8;
   }
   else if ( text.empty() )
   {
      if ( data && len )
         // a charset the library does not know: the bytes as they are
         text = BytesAsText(data, len, wxFONTENCODING_SYSTEM);
      else
         // content that does not decode: as it came rather than nothing
         text = part->GetRawContentAsString();
   }
   ShowText(text, encoding);
}

void MessageView::ShowImage(const MimePart *part)
{
   const std::shared_ptr<bool> alive = GetAliveFlag();

   bool inlined = false;
   if ( m_viewer->CanInlineImages() )
   {
      // The limit is in KB: -1 means no limit, a positive value is compared in bytes, and 0 leaves
      // the image as an attachment without asking. With 50, an image of 51200 bytes is inlined and
      // one of 51201 brings up the question.
      const long limit = m_ProfileValues.inlineGFX;
      if ( limit == -1 )
         inlined = true;
      else if ( limit > 0 )
      {
         if ( part->GetSize() <= (unsigned long)limit << 10 )
            inlined = true;
         else
         {
            inlined = ZDialog_YesNoDialog(
               wxString::Format(_("The image is bigger than the limit of %ld KB for "
                                  "inline images.\n\nShow it inline all the same?"), limit),
               GetParentFrame(), _("Please choose"), ZDlg_NoDefault,
               ZMsgBoxName("GfxNotInlined"));
            if ( !*alive )
               return;
         }
      }
   }

   if ( !inlined )
   {
      ShowAttachment(part);
      return;
   }

   unsigned long len = 0;
   const void *data = part->GetContent(&len);
   if ( !data )
   {
      wxLogError(_("Cannot get attachment content."));
      return;
   }

   wxImage image;
   {
      // The inner block ends the silence right after decoding, so later errors are logged again. A
      // failed load resets the image, and the IsOk() test below then turns the part into an
      // attachment item.
      wxLogNull quiet;
      wxInitAllImageHandlers();
      wxMemoryInputStream stream(data, len);
      if ( !image.LoadFile(stream, wxBITMAP_TYPE_ANY) )
         image = wxImage();
   }
   if ( !image.IsOk() )
   {
      ShowAttachment(part);
      return;
   }
   m_piecesShown++;
   m_viewer->InsertImage(image, GetClickableInfo(part));
}

void MessageView::ShowAttachment(const MimePart *part)
{
   // The icon is looked up by type and by the text after the last dot, "gz" for "a.tar.gz"; a name
   // without a dot is passed whole. If no icon is found, the item is inserted with an empty
   // bitmap.
   const wxString filename = part->GetFilename();
   const int dot = filename.Find('.', true);
   const wxString ext = dot == wxNOT_FOUND ? filename : filename.Mid(dot + 1);

   wxBitmap bitmap;
   if ( wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr )
   {
      const wxIcon icon = icons->GetIconFromMimeType(part->GetType().GetFull(), ext);
      if ( icon.IsOk() )
         bitmap.CopyFromIcon(icon);
   }
   m_piecesShown++;
   m_viewer->InsertAttachment(bitmap, GetClickableInfo(part));
}

ClickableInfo *MessageView::GetClickableInfo(const MimePart *part)
{
   // The item holds the bare part pointer, so the part must live as long as the item can be used.
   // For decrypted content, the list of virtual parts sees to that.
   return new ClickableAttachment(this, part);
}

// ============================================================================
// size questions
// ============================================================================

bool MessageView::CheckMessageOrPartSize(unsigned long size, bool part)
{
   const unsigned long limit =
      (unsigned long)GetNumericOptionValue(GetProfileNoRef(), ZOPT_MaxMsgSize);
   // The division rounds down, so the threshold is generous by up to 1023 bytes: with a limit of
   // 100, a size of 103423 gives 100 and passes, while 103424 gives 101 and asks.
   const unsigned long kib = size / 1024;
   if ( kib <= limit )
      return true;

   const wxString what = part ? _("message part") : _("message");
   const wxString question = wxString::Format(
      _("The selected %s is %lu KiB long which is more than the current threshold of "
        "%lu KiB for inline display.\n\nDo you still want to download it and show it "
        "inline?"), what, kib, limit);
   return ZDialog_YesNoDialog(question, GetParentFrame(), _("Please choose"));
}

bool MessageView::CheckPartSize(const MimePart *part)
{
   // only IMAP fetches the parts one by one
   if ( !m_asyncFolder || m_asyncFolder->GetType() != ZF_IMAP )
      return true;
   return CheckMessageOrPartSize(part->GetSize(), true);
}

bool MessageView::CheckMessageSize(const Message *msg)
{
   if ( !m_asyncFolder )
      return true;
   const ZFolderType type = m_asyncFolder->GetType();
   // These two types are asked about as whole messages, and IMAP is asked about per part in
   // CheckPartSize(), so no folder type gets both questions.
   if ( type != ZF_POP && type != ZF_NNTP )
      return true;
   return CheckMessageOrPartSize(msg->GetSize(), false);
}

// ============================================================================
// parts kept for the display
// ============================================================================

void MessageView::AddVirtualMimePart(MimePartVirtual *part)
{
   // The view takes ownership; the part is deleted in ClearVirtualMimeParts().
   m_virtualMimeParts.push_back(part);
}

void MessageView::ClearVirtualMimeParts()
{
   // Clickable items made for these parts or their children hold plain pointers to them, so such
   // items must not be used after this.
   for ( MimePartVirtual *p : m_virtualMimeParts )
      delete p;
   m_virtualMimeParts.clear();
}

wxString MessageView::GetMIMEPartLocation(const wxString& cid) const
{
   // Content-ID headers carry angle brackets while cid links do not, so both forms must give one
   // name. In view 3, "<a@b>" and "a@b" both become "cid:zmv3/a@b". The view number keeps equal
   // ids in different views apart, as the memory file table is shared by the whole process.
   wxString name = cid;
   if ( name.StartsWith("<") && name.EndsWith(">") )
      name = name.Mid(1, name.length() - 2);
   return wxString::Format("cid:zmv%lu/", m_viewId) + name;
}

bool MessageView::StoreMIMEPartData(const MimePart *part, const wxString& cid)
{
   unsigned long len = 0;
   const void *data = part ? part->GetContent(&len) : nullptr;
   if ( !data )
      return false;

   RegisterMIMEFSHandler();

   if ( cid.empty() )
   {
      wxLogDebug("empty CID not allowed");
      return false;
   }

   // Drops the leading "cid:", because the memory handler looks files up by what follows the
   // protocol.
   const wxString name = GetMIMEPartLocation(cid).Mid(4);
   // a Content-ID given twice: the later part's content wins
   if ( m_cidsInMemory.Index(name) != wxNOT_FOUND )
      wxMemoryFSHandler::RemoveFile(name);
   else
      m_cidsInMemory.push_back(name);
   // AddFile() refuses a name that already exists, hence the removal above. It copies the bytes,
   // so the part's buffer need not outlive this call.
   wxMemoryFSHandler::AddFile(name, data, len);
   return true;
}

void MessageView::ClearMIMEPartData()
{
   // The table is static and does not end with the view, so content left there would stay in
   // memory until the program exits.
   for ( const wxString& name : m_cidsInMemory )
      wxMemoryFSHandler::RemoveFile(name);
   m_cidsInMemory.clear();
}

// ============================================================================
// signed and encrypted parts
// ============================================================================

bool MessageView::ProcessSignedMultiPart(const MimePart *part)
{
   // A false result means the part was not handled here and nothing was shown for it; true means
   // it was dealt with, or that the view has gone and must not be used.
   if ( part->GetParam("protocol") != "application/pgp-signature" )
      return false;

   const MimePart *signedPart = part->GetNested();
   const MimePart *signature = signedPart ? signedPart->GetNext() : nullptr;
   if ( !signature )
   {
      wxLogWarning("%s", _("This message pretends to be signed but doesn't have the "
                           "correct MIME structure.") + _("\n\nSignature will be ignored"));
      return false;
   }
   if ( signature->GetType().GetFull() != "APPLICATION/PGP-SIGNATURE" )
   {
      wxLogWarning("%s", _("Signed message signature does not have a "
                           "\"application/pgp-signature\" type.") +
                         _("\n\nSignature will be ignored"));
      return false;
   }

   ModuleRef module;
   ZCryptoEngine *engine = GetCryptoEngine(&module.module);
   if ( !engine )
      return false;

   const std::shared_ptr<bool> alive = GetAliveFlag();
   std::unique_ptr<CryptoEngineOutputLog> log(new CryptoEngineOutputLog(GetWindow()));
   // A PGP/MIME signature covers the signed part's own headers as well as its body, so both are
   // joined in their raw form. Decoded or reformatted text would not match the signature.
   const wxString data = signedPart->GetHeaders() + signedPart->GetRawContentAsString();
   const int status = engine->VerifyDetachedSignature(data, signature->GetTextContent(),
                                                      log.get());
   if ( !*alive )
      return true;
   if ( status == ZCryptoEngine::NOT_IMPLEMENTED )
   {
      // an engine that cannot check is no engine: the parts as they are
      wxLogTrace(TRACE_MSGVIEW, "the crypto engine cannot verify signatures");
      return false;
   }

   m_hasCryptoContent = true;
   // The verdict is made first but inserted after the signed content. Until then the unique
   // pointers own the item and log, and free them if the view goes away during ProcessPart().
   std::unique_ptr<ClickablePGPInfo> item(
      ClickablePGPInfo::CreateFromSigStatusCode(engine, status, this, log.get()));
   ProcessPart(signedPart, Process_Show);
   if ( *alive )
      InsertPGPItem(item.release(), log.release());
   return true;
}

void MessageView::InsertPGPItem(ClickablePGPInfo *item, CryptoEngineOutputLog *log)
{
   // Takes ownership of both arguments: the item gets the log, and the viewer gets the item. The
   // empty lines on either side set it apart from the text around it.
   item->SetLog(log);
   ShowTextLine(wxString());
   m_piecesShown++;
   m_viewer->InsertClickable(item->GetBitmap(), item, item->GetColour());
   ShowTextLine(wxString());
}

bool MessageView::ProcessEncryptedMultiPart(const MimePart *part)
{
   if ( part->GetParam("protocol") != "application/pgp-encrypted" )
      return false;

   // The first child is the control part and the second holds the encrypted data, which is what
   // goes to the engine.
   const MimePart *control = part->GetNested();
   const MimePart *encrypted = control ? control->GetNext() : nullptr;
   if ( !encrypted )
   {
      wxLogError(_("This message pretends to be encrypted but doesn't have the "
                   "correct MIME structure."));
      return false;
   }
   if ( encrypted->GetType().GetFull() != "APPLICATION/OCTET-STREAM" )
   {
      wxLogError(_("The actual encrypted data part does not have a "
                   "\"application/octet-stream\" type, ignoring it."));
      return false;
   }

   ModuleRef module;
   ZCryptoEngine *engine = GetCryptoEngine(&module.module);
   if ( !engine )
      return false;

   const std::shared_ptr<bool> alive = GetAliveFlag();
   std::unique_ptr<CryptoEngineOutputLog> log(new CryptoEngineOutputLog(GetWindow()));
   wxString decrypted;
   const int status = engine->Decrypt(encrypted->GetRawContentAsString(), decrypted,
                                      log.get());
   if ( !*alive )
      return true;
   if ( status == ZCryptoEngine::NOT_IMPLEMENTED )
   {
      wxLogTrace(TRACE_MSGVIEW, "the crypto engine cannot decrypt");
      return false;
   }

   // whatever the outcome, this message shows content that must not leak
   m_hasCryptoContent = true;

   // a signature inside gives its own verdict; the text was decrypted all the same
   const bool opened = status == ZCryptoEngine::STATUS_OK ||
                          (status >= ZCryptoEngine::NO_PUBLIC_KEY &&
                           status <= ZCryptoEngine::SIGNATURE_CHECK_ERROR);
   std::unique_ptr<ClickablePGPInfo> item, sigItem;
   if ( opened )
   {
      // the decrypted text is mail: one byte per character
      const wxString crlf = strutil_toCRLF(decrypted);
      // Latin-1 turns characters 0 to 255 back into the same byte values. A UTF-8 "é" held as the
      // two characters C3 and A9 leaves as those two bytes, and the inner part's own charset can
      // then decode it.
      const wxCharBuffer bytes = crlf.mb_str(wxConvISO8859_1);
      wxMemoryBuffer buf;
      if ( bytes.data() )
         buf.AppendData(bytes.data(), bytes.length());
      MimePartVirtual *mpv = new MimePartVirtual(buf);
      if ( mpv->IsOk() )
      {
         item.reset(new PGPInfoGoodMsg(this));
         // A signature is taken to be present if the status is a signature result, or if the
         // status is OK and the log names a user. Plain decryption without a signer gets no second
         // item.
         if ( status != ZCryptoEngine::STATUS_OK || !log->GetUserID().empty() )
            sigItem.reset(ClickablePGPInfo::CreateFromSigStatusCode(engine, status, this,
                                                                    log.get()));
         // Ownership moves to the view before the part is shown, because the items made while
         // showing it keep pointers into it after this function returns.
         AddVirtualMimePart(mpv);
         ProcessPart(mpv, Process_Show);
         if ( !*alive )
            return true;
      }
      else
      {
         delete mpv;
      }
   }

   // No item means that decryption failed or that its result could not be parsed as a MIME part. A
   // missing passphrase logs no error, but still leaves the item for an unreadable message.
   if ( !item )
   {
      if ( status != ZCryptoEngine::NO_PASSPHRASE )
         wxLogError(_("Decrypting the PGP message failed."));
      item.reset(new PGPInfoBadMsg(this));
   }

   // The signature verdict comes before the decryption item. Each item takes over a log of its
   // own, so the first gets a copy, which must be made before release() gives the original away.
   if ( sigItem )
      InsertPGPItem(sigItem.release(), new CryptoEngineOutputLog(*log));
   InsertPGPItem(item.release(), log.release());
   return true;
}
