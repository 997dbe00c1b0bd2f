// The "PGP" view filter: a clear-signed or encrypted block near the start of a
// text is checked or decrypted by the crypto engine, and its text is shown
// between a line naming the result and the result's item, so that nothing
// around the block passes for what was signed.
#include "gui/msgview/ClickInfo.h"

#include "MessageEditor.h"
#include "ZModuleListing.h"
#include "gui/msgview/MessageView.h"
#include "gui/msgview/MessageViewer.h"
#include "gui/msgview/ViewFilter.h"
#include "gui/dialogs/ZDialogs.h"
#include "modules/crypt/PGPEngine.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <memory>

namespace
{

// the text as the bytes it came as, one character per byte
wxString ToBytes(const wxString& text, wxFontEncoding enc)
{
   // A failed conversion gives an empty buffer, which counts as a result just for an empty text;
   // otherwise the fallback below takes over.
   if ( enc != wxFONTENCODING_SYSTEM && enc != wxFONTENCODING_DEFAULT )
   {
      wxCSConv conv(enc);
      const wxCharBuffer bytes = conv.IsOk() ? text.mb_str(conv) : wxCharBuffer();
      if ( bytes.data() && (bytes.length() || text.empty()) )
         return wxString(bytes.data(), wxConvISO8859_1, bytes.length());
   }
   // without a charset: what fits one byte a character is taken so, else UTF-8
   for ( wxUniChar c : text )
      if ( c.GetValue() > 255 )
      {
         // One character above 255 turns the whole text into UTF-8, so characters from 128 to 255
         // grow too: "é€" becomes 2 + 3 = 5 characters.
         const wxScopedCharBuffer utf8 = text.utf8_str();
         return wxString(utf8.data(), wxConvISO8859_1, utf8.length());
      }
   return text;
}

// The way back from ToBytes: the characters are packed into real bytes and decoded with the
// charset, or as UTF-8 without one. The input comes back unchanged if it holds a character above
// 255 or if decoding yields nothing from a non-empty input, so a wrong charset doesn't make the
// text vanish.
wxString FromBytes(const wxString& bytes, wxFontEncoding enc)
{
   const wxCharBuffer raw = bytes.mb_str(wxConvISO8859_1);
   if ( !raw.data() )
      return bytes;
   if ( enc == wxFONTENCODING_SYSTEM || enc == wxFONTENCODING_DEFAULT )
   {
      const wxString utf8 = wxString::FromUTF8(raw.data(), raw.length());
      return utf8.empty() && raw.length() ? bytes : utf8;
   }
   wxCSConv conv(enc);
   const wxString text = conv.IsOk() ? wxString(raw.data(), conv, raw.length()) : wxString();
   return text.empty() && raw.length() ? bytes : text;
}

// pos may be at most the length of the text. A rest shorter than the prefix compares as different,
// so callers needn't check how much is left.
bool StartsAt(const wxString& text, size_t pos, const char *prefix)
{
   return text.compare(pos, strlen(prefix), prefix) == 0;
}

// the start of the line after the one at pos, npos at the last one
size_t NextLine(const wxString& text, size_t pos)
{
   const size_t nl = text.find('\n', pos);
   // After a final line feed this is text.length() rather than npos, which is why the loops over
   // lines test for both.
   return nl == wxString::npos ? wxString::npos : nl + 1;
}

} // anonymous namespace

class PGPFilter : public ViewFilter
{
public:
   PGPFilter(MessageView *msgView, ViewFilter *next);
   ~PGPFilter() override;

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override;

private:
   // Process takes its text by non-const reference, so the next filter gets a copy and the offsets
   // DoProcess keeps into its own text stay valid. Empty pieces are dropped here, so callers may
   // pass a substr that turns out empty.
   void PassOn(const wxString& text, MessageViewer *viewer, wxTextAttr& style)
   {
      if ( m_next && !text.empty() )
      {
         wxString copy = text;
         m_next->Process(copy, viewer, style);
      }
   }

   // Belongs to the loaded module and is not deleted here. It is null exactly when m_module is
   // null.
   ZCryptoEngine *m_engine;
   ZModule *m_module;
};

PGPFilter::PGPFilter(MessageView *msgView, ViewFilter *next)
   : ViewFilter(msgView, next, false), m_engine(nullptr), m_module(nullptr)
{
   // The listing and the module are both reference counted: the listing is released after the
   // search, the module at once if it yields no engine, else in the destructor.
   if ( ZModuleListing *listing = ZModule::ListAvailableModules("CryptoEngine") )
   {
      for ( size_t n = 0; n < listing->Count() && !m_engine; n++ )
      {
         if ( listing->GetEntry(n)->GetName() != "PGPEngine" )
            continue;
         ZModule *module = ZModule::LoadModule("PGPEngine");
         ZCryptoEngineFactory *factory = dynamic_cast<ZCryptoEngineFactory *>(module);
         m_engine = factory ? factory->Get() : nullptr;
         // the engine lives with its module: the reference is kept with it
         if ( m_engine )
            m_module = module;
         else if ( module )
            module->DecRef();
      }
      listing->DecRef();
   }

   if ( !m_engine )
      wxLogError(_("Failed to load PGP engine module.\n\nSupport for PGP in message "
                   "viewer will be unavailable"));
}

PGPFilter::~PGPFilter()
{
   if ( m_module )
      m_module->DecRef();
}

void PGPFilter::DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style)
{
   // the BEGIN line among the first ten
   size_t begin = wxString::npos;
   size_t pos = 0;
   // The second and third conditions end the search early in a text of fewer than ten lines.
   for ( int line = 0; line < 10 && pos != wxString::npos && pos < text.length(); line++ )
   {
      if ( StartsAt(text, pos, "-----BEGIN PGP ") )
      {
         begin = pos;
         break;
      }
      pos = NextLine(text, pos);
   }
   if ( begin == wxString::npos )
   {
      PassOn(text, viewer, style);
      return;
   }

   // 15 is the length of "-----BEGIN PGP ". For "-----BEGIN PGP SIGNED MESSAGE-----" at 0, kind is
   // 15 and "MESSAGE-----" is expected at 15 + 7 = 22; for an encrypted block it is expected at 15
   // itself.
   const size_t kind = begin + 15;
   const bool isSigned = StartsAt(text, kind, "SIGNED ");
   const bool isKey = !isSigned && StartsAt(text, kind, "PUBLIC KEY ");
   // A public key block is left to the next filters as plain text, without the warnings given for
   // malformed blocks.
   bool handled = !isKey;
   if ( handled && !StartsAt(text, isSigned ? kind + 7 : kind, "MESSAGE-----") )
   {
      wxLogWarning(_("The BEGIN line doesn't end with expected suffix."));
      handled = false;
   }

   // the last END line after it
   size_t endLine = wxString::npos, blockEnd = wxString::npos;
   if ( handled )
   {
      // The loop doesn't stop at a match: a later END line replaces an earlier one, so the block
      // reaches to the last one in the text.
      for ( size_t p = NextLine(text, begin); p != wxString::npos && p < text.length();
            p = NextLine(text, p) )
         if ( StartsAt(text, p, "-----END PGP ") )
            endLine = p;
      if ( endLine == wxString::npos )
      {
         wxLogWarning(_("END line not found."));
         handled = false;
      }
      else if ( !StartsAt(text, endLine + 13, isSigned ? "SIGNATURE-----" : "MESSAGE-----") )
      {
         wxLogWarning(_("Mismatch between BEGIN and END lines."));
         handled = false;
      }
      else
      {
         // The block takes in the line break of its END line. If there is none it runs to the end
         // of the text, and the last PassOn has nothing to show.
         blockEnd = NextLine(text, endLine);
         if ( blockEnd == wxString::npos )
            blockEnd = text.length();
      }
   }

   if ( !handled )
   {
      if ( !isKey )
         wxLogWarning(_("This message seems to be PGP signed or encrypted but in fact "
                        "is not."));
      PassOn(text, viewer, style);
      return;
   }

   PassOn(text.substr(0, begin), viewer, style);
   wxCHECK_RET( m_engine, "PGP filter can't work without PGP engine" );

   const wxFontEncoding enc = m_msgView->GetTextEncoding();
   const wxString input = text.substr(begin, blockEnd - begin);
   std::unique_ptr<CryptoEngineOutputLog> log(
      new CryptoEngineOutputLog(m_msgView->GetWindow()));
   // The engine can let window events run while it works, and one of them may destroy the view and
   // this filter with it. The flag is shared, so this copy outlives the view; it must be taken
   // before the call and tested after it, before any member is used.
   const std::shared_ptr<bool> alive = m_msgView->GetAliveFlag();
   wxString output;
   std::unique_ptr<ClickablePGPInfo> item, sigItem;

   if ( isSigned )
   {
      const int status = m_engine->VerifySignature(ToBytes(input, enc), output, log.get());
      if ( !*alive )
         return;
      output = FromBytes(output, enc);
      item.reset(ClickablePGPInfo::CreateFromSigStatusCode(m_engine, status, m_msgView,
                                                           log.get()));
      if ( status != ZCryptoEngine::STATUS_OK )
      {
         // the signed text as the block has it
         size_t blank = text.find("\n\r\n", kind);
         size_t blankLen = 3;
         const size_t lf = text.find("\n\n", kind);
         if ( lf < blank )
         {
            blank = lf;
            blankLen = 2;
         }
         if ( blank == wxString::npos || blank >= endLine )
         {
            wxLogWarning(_("Blank line separating header from body in PGP message not "
                           "found."));
         }
         else
         {
            size_t sig = wxString::npos;
            // The last signature line before the END line bounds the text, so a similar line
            // further up stays part of what is shown.
            for ( size_t p = blank + blankLen; p != wxString::npos && p < endLine;
                  p = NextLine(text, p) )
               if ( StartsAt(text, p, "-----BEGIN PGP SIGNATURE-----") )
                  sig = p;
            if ( sig != wxString::npos )
            {
               // The line break before the signature line is not part of the text. With an empty
               // body sig equals from, stop falls below it, and the output is empty.
               size_t stop = sig - 1;             // the line feed before it
               if ( stop > 0 && text[stop - 1] == '\r' )
                  stop--;
               const size_t from = blank + blankLen;
               output = stop > from ? text.substr(from, stop - from) : wxString();
            }
         }
      }
   }
   else
   {
      const int status = m_engine->Decrypt(ToBytes(input, enc), output, log.get());
      if ( !*alive )
         return;
      output = FromBytes(output, enc);
      // The codes from NO_PUBLIC_KEY to SIGNATURE_CHECK_ERROR concern the signature inside, so the
      // text was still decrypted. The range test relies on the order of these constants in
      // ZCryptoEngine.
      const bool decrypted = status == ZCryptoEngine::STATUS_OK ||
                             (status >= ZCryptoEngine::NO_PUBLIC_KEY &&
                              status <= ZCryptoEngine::SIGNATURE_CHECK_ERROR);
      if ( decrypted )
      {
         item.reset(new PGPInfoGoodMsg(m_msgView));
         // signed inside too: that verdict has its own item
         if ( status != ZCryptoEngine::STATUS_OK || !log->GetUserID().empty() )
            sigItem.reset(ClickablePGPInfo::CreateFromSigStatusCode(m_engine, status,
                                                                    m_msgView, log.get()));
      }
      else
      {
         // A missing passphrase raises no error message, but it still gets the bad message item
         // and an empty output.
         if ( status != ZCryptoEngine::NO_PASSPHRASE )
            wxLogError(_("Decrypting the PGP message failed."));
         item.reset(new PGPInfoBadMsg(m_msgView));
         output.clear();
      }
   }

   // the line before the text
   wxTextAttr lineStyle = style;
   lineStyle.SetTextColour(item->GetColour());
   viewer->InsertText("[" + (sigItem ? sigItem : item)->GetLabel() + "]\r\n", lineStyle);
   PassOn(output, viewer, style);

   // and the items after it
   if ( sigItem )
   {
      // The second item needs a log of its own, copied before log.release() below gives the
      // original to the first item and leaves the pointer null.
      sigItem->SetLog(new CryptoEngineOutputLog(*log));
      sigItem->SetRaw(input);
   }
   item->SetLog(log.release());
   item->SetRaw(input);
   // The message item goes before the signature item, which is null unless a decrypted text had a
   // signature verdict. Ownership leaves the unique_ptrs here.
   for ( ClickablePGPInfo *shown : { item.release(), sigItem.release() } )
   {
      if ( !shown )
         continue;
      viewer->InsertText("\r\n", style);
      viewer->InsertClickable(shown->GetBitmap(), shown, shown->GetColour());
   }
   viewer->InsertText("\r\n", style);

   PassOn(text.substr(blockEnd), viewer, style);
}

class PGPFilterFactory : public ViewFilterFactory
{
public:
   explicit PGPFilterFactory(ZInterface *zif) : ViewFilterFactory(zif) { }

   int GetPriority() const override { return 60; }
   bool IsEnabledByDefault() const override { return false; }
   ViewFilter *Create(MessageView *msgView, ViewFilter *next) const override
      { return new PGPFilter(msgView, next); }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(PGPFilterFactory, "PGPFilter", VIEWFILTER_INTERFACE, "PGP",
               "Checks and decrypts PGP blocks in the text of messages.");

namespace
{

// while gpg runs, the windows go on
void ServePGPEvents()
{
   // The argument makes a nested call return quietly when a yield is already in progress. Events
   // handled here are the reason DoProcess tests the alive flag after its engine calls.
   if ( wxTheApp )
      wxTheApp->Yield(true);
}

wxString ChoosePGPProgram(wxWindow *parent, const wxString& message)
{
   return ZDialog_FileRequester(message, parent);
}

} // anonymous namespace

void ZM_RegisterPGP()
{
   // The name has to match the one given to ZMODULE_DEFINE above.
   ZModule_SetBuiltinCreateFunc("PGPFilter", &PGPFilterFactory::Create);
   PGPEngine_SetEventHook(&ServePGPEvents);
   PGPEngine_SetProgramChooser(&ChoosePGPProgram);
}
