// The variables of composer templates and the sink that puts the expanded text,
// its attachments and the cursor into the composer.
#include "gui/compose/ComposeTemplate.h"

#include "Address.h"
#include "Composer.h"
#include "Message.h"
#include "MimeDecode.h"
#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "PythonFunction.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "strutil.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/file.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

/// The string as bytes in a buffer from malloc(), each character one byte
/// (mail text is a Latin-1 view of its bytes).
void *CopyLatin1(const wxString& text, size_t *length)
{
   const wxCharBuffer bytes = text.mb_str(wxConvISO8859_1);
   *length = bytes.length();
   void *data = malloc(*length ? *length : 1);
   if ( data && *length )
      memcpy(data, bytes.data(), *length);
   return data;
}

bool HasArgument(const wxArrayString& args, const char *word)
{
   for ( const wxString& arg : args )
   {
      if ( arg.IsSameAs(word, false) )
         return true;
   }
   return false;
}

// the tables of names, looked up in lower case
const char *const gs_categories[] =
{
   "", "file", "attach", "cmd", "python", "message", "original", "header"
};

enum Category
{
   Category_Misc, Category_File, Category_Attach, Category_Cmd, Category_Python,
   Category_Message, Category_Original, Category_Header, Category_Max
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// ExpansionSink
// ----------------------------------------------------------------------------

ExpansionSink::~ExpansionSink()
{
   for ( AttachmentInfo& info : m_attachments )
      free(info.data);
}

bool ExpansionSink::Output(const wxString& text)
{
   if ( !m_cursorSet )
   {
      for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
      {
         if ( *i == '\n' )
         {
            m_y++;
            m_x = 0;
         }
         else
         {
            m_x++;
         }
      }
   }
   m_text += text;
   return true;
}

void ExpansionSink::InsertAttachment(void *data, size_t length, const wxString& mimetype,
                                     const wxString& filename)
{
   // an attachment takes one place in the editor's text
   if ( !m_cursorSet )
      m_x++;
   m_attachments.push_back({ data, length, mimetype, filename });
   m_texts.push_back(m_text);
   m_text.clear();
}

void ExpansionSink::InsertTextInto(Composer& composer)
{
   for ( size_t n = 0; n < m_attachments.size(); n++ )
   {
      composer.InsertText(m_texts[n]);
      AttachmentInfo& info = m_attachments[n];
      // the attachment is named by its base name: the local path stays here
      const wxString name = info.filename.empty()
                               ? wxString() : wxFileName(info.filename).GetFullName();
      void *data = info.data;
      info.data = nullptr;
      composer.InsertData(data, info.length, info.mimetype, name, wxString());
   }
   composer.InsertText(m_text);
   composer.MoveCursorBy(m_x, m_y);
   composer.ResetDirty();
}

// ----------------------------------------------------------------------------
// VarExpander
// ----------------------------------------------------------------------------

VarExpander::VarExpander(ExpansionSink& sink, Composer& composer, Profile *profile,
                         Message *original, const wxString& originalText)
   : m_sink(sink), m_composer(composer),
     m_profile(profile ? profile : (zApp ? zApp->GetProfile() : nullptr)),
     m_original(original), m_originalText(originalText)
{
   SafeIncRef(m_profile);
   SafeIncRef(m_original);
}

VarExpander::~VarExpander()
{
   SafeDecRef(m_original);
   SafeDecRef(m_profile);
}

bool VarExpander::Expand(const wxString& categoryOrig, const wxString& nameOrig,
                         const wxArrayString& arguments, wxString *value) const
{
   value->clear();
   const wxString category = categoryOrig.Lower();
   int which = 0;
   while ( which < Category_Max && category != gs_categories[which] )
      which++;

   const wxString name = nameOrig.Lower();
   switch ( which )
   {
      case Category_Misc:
         return ExpandMisc(name, value);
      case Category_File:
         return ExpandFile(nameOrig, arguments, value);
      case Category_Attach:
         return ExpandAttach(nameOrig, arguments, value);
      case Category_Cmd:
         return ExpandCommand(nameOrig, arguments, value);
      case Category_Python:
         // the call reports its own failure
         if ( !PythonStringFunction(nameOrig, arguments, value) )
         {
            *value = "?";
            return false;
         }
         return true;
      case Category_Message:
         return ExpandMessage(name, value);
      case Category_Original:
         return ExpandOriginal(name, value);
      case Category_Header:
         return SetHeaderValue(nameOrig, arguments, value);
   }

   // the parser reports the unknown variable
   return false;
}

bool VarExpander::ExpandMisc(const wxString& name, wxString *value) const
{
   if ( name == "date" )
   {
      wxString format;
      if ( m_profile )
      {
         ExpandEnvVarsGuard noExpand(m_profile, false);
         format = GetOptionValue(m_profile, ZOPT_DateFormat).GetText();
      }
      else
      {
         format = GetOptionDefault(ZOPT_DateFormat);
      }
      *value = strutil_ftime(time(nullptr), format);
      return true;
   }
   if ( name == "cursor" )
   {
      m_sink.RememberCursorPosition();
      return true;
   }
   if ( name == "to" || name == "cc" || name == "subject" || name == "quote" ||
        name == "quote822" || name == "text" )
      return ExpandOriginal(name, value);
   if ( name == "sender" )
      return ExpandOriginal("from", value);
   if ( name == "signature" )
   {
      *value = GetSignature();
      return true;
   }
   return false;
}

bool VarExpander::ExpandMessage(const wxString& name, wxString *value) const
{
   if ( name == "to" )
      *value = m_composer.GetRecipients(Recipient_To);
   else if ( name == "cc" )
      *value = m_composer.GetRecipients(Recipient_Cc);
   else if ( name == "bcc" )
      *value = m_composer.GetRecipients(Recipient_Bcc);
   else if ( name == "subject" )
      *value = m_composer.GetSubject();
   else if ( name == "firstname" || name == "lastname" )
      *value = GetNamePart(m_composer.GetRecipients(Recipient_To), name == "firstname");
   else
      return false;
   return true;
}

bool VarExpander::ExpandOriginal(const wxString& name, wxString *value) const
{
   if ( !m_original )
   {
      wxLogWarning(_("The variables using the original message cannot be used in this "
                     "template; variable ignored."));
      return true;
   }

   wxString raw;
   if ( name == "date" )
      raw = m_original->Date();
   else if ( name == "from" )
      raw = m_original->From();
   else if ( name == "subject" )
      raw = m_original->Subject();
   else if ( name == "fullname" )
      raw = GetFirstAddressName(m_original, MAT_FROM);
   else if ( name == "firstname" || name == "lastname" )
      raw = SplitNamePart(GetFirstAddressName(m_original, MAT_FROM), name == "firstname");
   else if ( name == "to" )
      raw = m_original->GetAddressesString(MAT_TO);
   else if ( name == "cc" )
      raw = m_original->GetAddressesString(MAT_CC);
   else if ( name == "replyto" )
      raw = GetFirstAddressName(m_original, MAT_REPLYTO);
   else if ( name == "newsgroups" )
      m_original->GetHeaderLine("Newsgroups", raw);
   else if ( name == "domain" )
   {
      if ( AddressList *list = AddressList::Create(m_original->From()) )
      {
         if ( const Address *addr = list->GetFirst() )
            raw = addr->GetDomain();
         list->DecRef();
      }
   }
   else if ( name == "header" )
      raw = m_original->GetHeader();
   else if ( name == "quote" || name == "text" )
   {
      GetOriginalText(name == "quote", value);
      return true;
   }
   else if ( name == "quote822" )
   {
      wxString whole;
      m_original->WriteToString(whole, true);
      size_t length = 0;
      void *data = CopyLatin1(whole, &length);
      if ( data )
         m_sink.InsertAttachment(data, length, "message/rfc822", wxString());
      return true;
   }
   else
   {
      return false;
   }

   *value = DecodeHeader(raw);
   return true;
}

void VarExpander::GetOriginalText(bool quote, wxString *value) const
{
   if ( m_originalText.empty() )
      return;
   const wxString prefix = quote ? GetReplyPrefix(m_original, m_profile) : wxString();
   *value = ExpandOriginalText(m_originalText, prefix, m_profile);
}

wxString VarExpander::ResolveFile(const wxString& name, const wxArrayString& args,
                                  const wxString& question) const
{
   wxString filename = GetTemplateFileName(name);
   if ( HasArgument(args, "ask") )
   {
      const wxFileName fn(filename);
      filename = ZDialog_FileRequester(question, m_composer.GetFrame(), fn.GetPath(),
                                       fn.GetFullName());
   }
   return filename;
}

bool VarExpander::ExpandFile(const wxString& name, const wxArrayString& args,
                             wxString *value) const
{
   const wxString filename = ResolveFile(name, args, _("Select the file to insert"));
   if ( filename.empty() )
      return true;

   wxString text;
   if ( !ReadTextFile(filename, &text) )
   {
      wxLogError(_("Failed to insert file '%s' into the message."), name);
      *value = "?";
      return false;
   }

   if ( HasArgument(args, "quote") )
   {
      const wxString prefix = GetOptionValue(m_profile, ZOPT_ReplyQuote).GetText();
      wxString quoted = prefix;
      const size_t len = text.length();
      for ( size_t n = 0; n < len; n++ )
      {
         const wxUniChar c = text[n];
         if ( c == '\r' )
            continue;
         quoted += c;
         if ( c == '\n' && n + 1 < len )
            quoted += prefix;
      }
      text = quoted;
   }

   *value = text;
   return true;
}

bool VarExpander::ExpandAttach(const wxString& name, const wxArrayString& args,
                               wxString *value) const
{
   const wxString filename = ResolveFile(name, args, _("Select the file to attach"));
   if ( filename.empty() )
      return true;

   // the bytes go as they are: an attachment is not text to decode
   wxFile file;
   bool ok;
   {
      wxLogNull noLog;
      ok = file.Open(filename);
   }
   const wxFileOffset size = ok ? file.Length() : -1;
   void *data = size >= 0 ? malloc(size ? static_cast<size_t>(size) : 1) : nullptr;
   if ( !data || (size > 0 && file.Read(data, static_cast<size_t>(size)) != size) )
   {
      free(data);
      wxLogError(_("Failed to attach file '%s' to the message."), name);
      *value = "?";
      return false;
   }

   m_sink.InsertAttachment(data, static_cast<size_t>(size), wxString(), filename);
   return true;
}

bool VarExpander::ExpandCommand(const wxString& name, const wxArrayString& args,
                                wxString *value) const
{
   // RunTemplateCommand reports why it failed
   if ( !RunTemplateCommand(name, args, value) )
   {
      *value = "?";
      return false;
   }
   return true;
}

bool VarExpander::SetHeaderValue(const wxString& name, const wxArrayString& args,
                                 wxString *value) const
{
   if ( args.size() != 1 )
   {
      wxLogError(_("${header:%s} requires exactly one argument."), name);
      *value = "?";
      return false;
   }

   const wxString header = name.Lower();
   const wxString& arg = args[0];
   if ( header == "subject" )
      m_composer.SetSubject(arg);
   else if ( header == "from" )
      m_composer.SetFrom(arg);
   else if ( header == "to" )
      m_composer.AddRecipients(arg, Recipient_To);
   else if ( header == "cc" )
      m_composer.AddRecipients(arg, Recipient_Cc);
   else if ( header == "bcc" )
      m_composer.AddRecipients(arg, Recipient_Bcc);
   else if ( header == "fcc" )
      m_composer.AddRecipients(arg, Recipient_Fcc);
   else
      m_composer.AddHeaderEntry(header, arg);
   return true;
}

wxString VarExpander::GetSignature() const
{
   if ( !GetNumericOptionValue(m_profile, ZOPT_ComposeInsertSignature) )
      return wxString();

   wxString text;
   bool loaded = false;
   for ( ;; )
   {
      const wxString configured = GetOptionValue(m_profile, ZOPT_SignatureFile).GetText();
      if ( !configured.empty() )
      {
         wxString path = configured;
         if ( path == "~" || path.StartsWith("~/") )
            path = wxGetHomeDir() + path.substr(1);
         wxFileName fn(path);
         fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE,
                      zApp ? zApp->GetLocalDir() : wxString());
         path = fn.GetFullPath();
         loaded = ReadTextFile(path, &text);
         if ( !loaded )
            wxLogError(_("Failed to read signature file \"%s\""), path);
      }
      if ( loaded )
         break;

      wxString question;
      if ( configured.empty() )
      {
         question = _("You haven't configured your signature file.");
      }
      else
      {
         // the error goes first, then the question
         wxLog::FlushActive();
         question.Printf(_("Signature file '%s' couldn't be opened."), configured);
      }
      question += _("\n\nWould you like to choose your signature right now (otherwise no "
                    "signature will be used)?");
      if ( !ZDialog_YesNoDialog(question, m_composer.GetFrame(), _("Please choose"), 0,
                                ZMsgBoxName(M_MSGBOX_ASK_FOR_SIG)) )
         break;

      const wxString chosen = wxPLoadExistingFileSelector(m_composer.GetFrame(), "sig",
                                                          _("Choose signature file"),
                                                          wxString(), ".signature");
      if ( chosen.empty() )
         break;
      WriteLastingEntry(m_profile, GetOptionName(ZOPT_SignatureFile), chosen);
   }

   if ( !loaded )
   {
      // later messages go without a signature instead of asking again
      WriteLastingEntry(m_profile, GetOptionName(ZOPT_ComposeInsertSignature), 0L);
      return wxString();
   }

   wxArrayString lines = wxSplit(strutil_toLF(text), '\n', '\0');
   if ( !lines.empty() && lines.Last().empty() )
      lines.pop_back();

   // a file that starts with its own separator keeps it as the only one
   const bool separated = !lines.empty() && wxString(lines[0]).Trim() == "--";
   wxString signature;
   if ( GetNumericOptionValue(m_profile, ZOPT_ComposeSeparateSignature) && !separated )
      signature = "-- \n";
   signature += wxJoin(lines, '\n', '\0');

   const int maxLines = 4;
   const size_t bodyLines = lines.size() - (separated ? 1 : 0);
   if ( bodyLines > static_cast<size_t>(maxLines) )
   {
      wxString warning;
      if ( bodyLines <= 10 )
         warning.Printf(_("Your signature is too long: it should not be more than %d "
                          "lines."), maxLines);
      else
         warning.Printf(_("Your signature is waaaaay too long: it should be no more than "
                          "%d lines, please trim it as it it risks to be unreadable for "
                          "the others."), maxLines);
      ZDialog_Message(warning, m_composer.GetFrame(), _("Signature is too long"),
                      ZMsgBoxName(M_MSGBOX_SIGNATURE_TOO_LONG));
   }

   return signature;
}

// ----------------------------------------------------------------------------
// entry points
// ----------------------------------------------------------------------------

bool ExpandComposerTemplate(Composer& composer, Profile *profile, const wxString& text,
                            Message *original, const wxString& originalText)
{
   ExpansionSink sink;
   VarExpander expander(sink, composer, profile, original, originalText);
   MessageTemplateParser parser(text, _("template"), &expander);
   if ( !parser.Parse(sink) )
      return false;

   sink.InsertTextInto(composer);
   return true;
}

wxString CutOffQuotedPart(const wxString& text)
{
   size_t cut = 0;
   const size_t len = text.length();
   for ( size_t n = text.find('$'); n != wxString::npos; n = text.find('$', n + 1) )
   {
      const wxString rest = text.substr(n + 1, 8).Lower();
      if ( rest.StartsWith("quote") && !rest.StartsWith("quote822") )
         cut = n + 6;
      else if ( rest.StartsWith("text") )
         cut = n + 5;
   }
   return cut && cut <= len ? text.substr(cut) : text;
}
