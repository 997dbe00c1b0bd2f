// The heuristic header tests of the "headers" spam filter.
#include "modules/spam/HeadersFilter.h"

#include "Address.h"
#include "HeaderIterator.h"
#include "Message.h"
#include "MimeDecode.h"
#include "MimePart.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace
{

// ----------------------------------------------------------------------------
// helpers of the tests
// ----------------------------------------------------------------------------

// the subject as it stands in the header, encoded words and all
wxString RawSubject(const Message& msg)
{
   HeaderIterator it(msg.GetHeader());
   wxString name, value;
   while ( it.GetNext(&name, &value) )
   {
      if ( name.CmpNoCase("Subject") == 0 )
         return value;
   }
   return wxString();
}

// whether the test holds for some part, nested parts before their parent
bool AnyPart(const MimePart *part, const std::function<bool (const MimePart&)>& test)
{
   // Walks the siblings in a loop and their children by recursion, and stops at the first part
   // that passes. A null part gives false, so callers can hand in GetTopMimePart() unchecked.
   for ( ; part; part = part->GetNext() )
   {
      if ( AnyPart(part->GetNested(), test) || test(*part) )
         return true;
   }
   return false;
}

size_t CountNested(const MimePart& part)
{
   size_t n = 0;
   for ( const MimePart *p = part.GetNested(); p; p = p->GetNext() )
      n++;
   return n;
}

bool IsType(const MimePart *part, const char *type)
{
   // A null part matches no type, which lets SpamOptionHtml pass a child or its sibling without a
   // check of its own.
   return part && part->GetType().Matches(MimeType(type));
}

bool IsAsciiSpace(wxUniChar c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

const char *const EXECUTABLE_EXTENSIONS[] =
{
   "ade", "adp", "bas", "bat", "chm", "cmd", "com", "cpl", "crt", "eml", "exe", "hlp",
   "hta", "inf", "ins", "isp", "jse", "lnk", "mdb", "mde", "msc", "msi", "msp", "mst",
   "pcd", "pif", "reg", "scr", "sct", "shs", "url", "vbs", "vbe", "wsf", "wsh", "wsc",
};

bool IsExecutableName(const wxString& name)
{
   // What follows the last dot decides, in lower case to match the table: "invoice.pdf.EXE" is
   // executable, "setup.exe.txt" is not.
   const size_t dot = name.rfind('.');
   if ( dot == wxString::npos )
      return false;
   const wxString ext = name.substr(dot + 1).Lower();
   for ( const char *e : EXECUTABLE_EXTENSIONS )
   {
      if ( ext == e )
         return true;
   }
   return false;
}

// ----------------------------------------------------------------------------
// the tests
// ----------------------------------------------------------------------------

#define DECLARE_SPAM_OPTION(cls, token, key, label, def) \
   class cls : public SpamOption \
   { \
   public: \
      bool GetDefault() const override { return def; } \
      const char *GetToken() const override { return token; } \
      const char *GetProfileName() const override { return key; } \
      const char *GetLabel() const override { return label; } \
      wxString Check(const Message& msg) const override; \
   }

// The token is what a parameter string uses and FindOption looks up. The key is where the profile
// keeps the switch, so renaming it loses the setting saved under the old one. The last argument
// applies while the profile has no entry.
DECLARE_SPAM_OPTION(SpamOptionAssassin, "spamassassin", "SpamAssassin",
                    wxTRANSLATE("Been tagged as spam by Spam&Assassin"), true);
DECLARE_SPAM_OPTION(SpamOption8Bit, "subj8bit", "Spam8BitSubject",
                    wxTRANSLATE("Too many &8 bit characters in subject"), true);
DECLARE_SPAM_OPTION(SpamOptionCaps, "subjcaps", "SpamCapsSubject",
                    wxTRANSLATE("Only &capitals in subject"), true);
DECLARE_SPAM_OPTION(SpamOptionJunkSubject, "subjendjunk", "SpamJunkEndSubject",
                    wxTRANSLATE("&Junk at end of subject"), true);
DECLARE_SPAM_OPTION(SpamOptionKorean, "korean", "SpamKoreanCharset",
                    wxTRANSLATE("&Korean charset"), false);
DECLARE_SPAM_OPTION(SpamOptionXAuth, "xauthwarn", "SpamXAuthWarning",
                    wxTRANSLATE("X-Authentication-&Warning header"), false);
DECLARE_SPAM_OPTION(SpamOptionReceived, "received", "SpamReceived",
                    wxTRANSLATE("Suspicious \"&Received\" headers"), false);
DECLARE_SPAM_OPTION(SpamOptionHtml, "html", "SpamHtml",
                    wxTRANSLATE("Only &HTML content"), false);
DECLARE_SPAM_OPTION(SpamOptionMime, "badmime", "SpamMime",
                    wxTRANSLATE("Unusual &MIME structure"), false);
DECLARE_SPAM_OPTION(SpamOptionWhiteList, "whitelist", "SpamWhiteList",
                    wxTRANSLATE("... and not &whitelisted"), true);

// Written out because the macro has no place for the second row: GetEntriesCount and GetNote have
// to be overridden together.
class SpamOptionExeAttach : public SpamOption
{
public:
   bool GetDefault() const override { return false; }
   const char *GetToken() const override { return "exeattach"; }
   const char *GetProfileName() const override { return "SpamExeAttachment"; }
   const char *GetLabel() const override { return wxTRANSLATE("E&xecutable attachment"); }
   size_t GetEntriesCount() const override { return 2; }
   const char *GetNote() const override
      { return wxTRANSLATE("(beware: this will not catch all dangerous attachments!)"); }
   wxString Check(const Message& msg) const override;
};

wxString SpamOptionAssassin::Check(const Message& msg) const
{
   wxString value;
   if ( msg.GetHeaderLine("X-Spam-Status", value) && value.Lower().StartsWith("yes") )
      return _("tagged by SpamAssassin");
   return wxString();
}

wxString SpamOption8Bit::Check(const Message& msg) const
{
   // the characters of an encoded subject are its encoding's business
   const wxString subject = RawSubject(msg);
   if ( DecodeHeader(subject) != subject )
      return wxString();

   size_t high = 0;
   for ( wxUniChar c : subject )
   {
      if ( c.GetValue() > 127 )
         high++;
   }
   // Strictly more than half, with integer division: 3 of 5 characters give a reason, 2 of 4 do
   // not. An empty subject compares 0 with 0 and passes.
   return high > subject.length() / 2 ? _("8 bit subject") : wxString();
}

wxString SpamOptionCaps::Check(const Message& msg) const
{
   const wxString subject = msg.Subject();
   // One lower case letter or non-ASCII character clears the subject at once. Otherwise something
   // must follow a blank, so "HELLO" passes while "BUY NOW" gives a reason.
   bool afterSpace = false, wordAfterSpace = false;
   for ( wxUniChar c : subject )
   {
      const wxUint32 v = c.GetValue();
      if ( v > 127 || (v >= 'a' && v <= 'z') )
         return wxString();
      if ( IsAsciiSpace(c) )
         afterSpace = true;
      else if ( afterSpace )
         wordAfterSpace = true;
   }
   return wordAfterSpace ? _("only caps in subject") : wxString();
}

wxString SpamOptionJunkSubject::Check(const Message& msg) const
{
   const wxString subject = msg.Subject();
   const size_t blanks = subject.find("      ");
   // The 15 covers the blanks and the tail together. "Cheap pills", 11 blanks and "xk7q2" make 27
   // characters with the blanks at 11, so 16 remain and the test goes on; with 8 blanks 13 remain
   // and it ends here.
   if ( blanks == wxString::npos || subject.length() - blanks < 15 )
      return wxString();

   size_t i = blanks;
   while ( i < subject.length() && IsAsciiSpace(subject[i]) )
      i++;
   const size_t junk = subject.length() - i;
   if ( junk < 4 )
      return wxString();
   for ( ; i < subject.length(); i++ )
   {
      const wxUint32 v = subject[i].GetValue();
      // isalnum is defined just for small values, hence the guard before it. strchr also finds the
      // closing null of its string, so testing v keeps a zero character out. It narrows its
      // argument to char too, so U+012D could pass for '-' without the test for values over 127
      // below.
      const bool ok = (v < 128 && isalnum(int(v))) || (v && strchr("-_{}+", int(v)));
      if ( !ok || v > 127 )
         return wxString();
   }
   return _("junk at end of subject");
}

wxString SpamOptionKorean::Check(const Message& msg) const
{
   // The declared charset decides, not the text itself. It is compared in lower case because its
   // spelling varies, and one matching part at any depth is enough.
   const bool korean = AnyPart(msg.GetTopMimePart(), [](const MimePart& part) {
      const wxString cs = part.GetParam("charset").Lower();
      return cs == "ks_c_5601-1987" || cs == "euc-kr";
   });
   return korean ? _("message in Korean") : wxString();
}

wxString SpamOptionXAuth::Check(const Message& msg) const
{
   wxString value;
   if ( msg.GetHeaderLine("X-Authentication-Warning", value) &&
        HeadersFilter::IsSuspiciousXAuth(value) )
      return _("contains X-Authentication-Warning");
   return wxString();
}

wxString SpamOptionReceived::Check(const Message& msg) const
{
   // each occurrence with its folded lines kept apart
   HeaderIterator it(msg.GetHeader());
   wxString name, value;
   // DuplicatesOk is needed because a message usually has several Received headers, and
   // MultiLineOk because the test below looks for the line breaks inside a value.
   while ( it.GetNext(&name, &value,
                      HeaderIterator::MultiLineOk | HeaderIterator::DuplicatesOk) )
   {
      if ( name.CmpNoCase("Received") != 0 )
         continue;
      // "from unknown by mx" on a single line gives a reason; with a further line after it the
      // same text does not. The search resumes one character on, so a later line still gets its
      // turn.
      for ( size_t at = value.find("from unknown"); at != wxString::npos;
            at = value.find("from unknown", at + 1) )
      {
         // at the start of a line and on the value's last line
         if ( (at == 0 || value[at - 1] == '\n') &&
              value.find('\n', at) == wxString::npos )
            return _("suspicious \"Received:\"");
      }
   }
   return wxString();
}

wxString SpamOptionHtml::Check(const Message& msg) const
{
   const MimePart *top = msg.GetTopMimePart();
   if ( !top )
      return wxString();

   bool html = false;
   const MimeType type = top->GetType();
   if ( type.GetPrimary() == MimeType::TEXT )
   {
      if ( type.GetSubType() == "HTML" )
      {
         html = true;
      }
      else if ( type.GetSubType() == "PLAIN" )
      {
         wxString version, contentType;
         // Covers a top part typed as plain text although the Content-Type header says text/html;
         // that counts as HTML when there is no MIME-Version header.
         html = !msg.GetHeaderLine("MIME-Version", version) &&
                msg.GetHeaderLine("Content-Type", contentType) &&
                contentType.Lower().Contains("text/html");
      }
   }
   else if ( type.GetPrimary() == MimeType::MULTIPART )
   {
      const MimePart *first = top->GetNested();
      const size_t count = CountNested(*top);
      // Two shapes count: a multipart of any kind with a single HTML child, and an alternative
      // with a nearly empty plain part followed by HTML. A plain part of size 4 fits, one of 5
      // does not. IsType comes before GetSize and rules out a null child.
      if ( count == 1 && IsType(first, "TEXT/HTML") )
         html = true;
      else if ( type.GetSubType() == "ALTERNATIVE" && count == 2 &&
                IsType(first, "TEXT/PLAIN") && first->GetSize() < 5 &&
                IsType(first->GetNext(), "TEXT/HTML") )
         html = true;
   }
   return html ? _("pure HTML content") : wxString();
}

wxString SpamOptionMime::Check(const Message& msg) const
{
   const MimePart *top = msg.GetTopMimePart();
   // An alternative or related multipart is meant to hold several parts, so a single child is odd
   // there. A mixed one with a single child is let through.
   if ( top && top->GetType().GetPrimary() == MimeType::MULTIPART &&
        top->GetType().GetSubType() != "MIXED" && CountNested(*top) == 1 )
      return _("suspicious MIME structure");
   return wxString();
}

wxString SpamOptionExeAttach::Check(const Message& msg) const
{
   const bool exe = AnyPart(msg.GetTopMimePart(), [](const MimePart& part) {
      // the name is most often given with the disposition
      wxString name = part.GetParam("filename");
      // The first of the three places that gives a name decides; the others are then not read.
      if ( name.empty() )
         name = part.GetDispositionParam("filename");
      if ( name.empty() )
         name = part.GetParam("name");
      return IsExecutableName(name);
   });
   return exe ? _("contains Windows executable attachment") : wxString();
}

// the white list gives no reason: it is asked before the others
wxString SpamOptionWhiteList::Check(const Message&) const
{
   return wxString();
}

// the tests in the order of the table
const SpamOptionAssassin gs_optAssassin;
const SpamOption8Bit gs_opt8Bit;
const SpamOptionCaps gs_optCaps;
const SpamOptionJunkSubject gs_optJunk;
const SpamOptionKorean gs_optKorean;
const SpamOptionXAuth gs_optXAuth;
const SpamOptionReceived gs_optReceived;
const SpamOptionHtml gs_optHtml;
const SpamOptionMime gs_optMime;
const SpamOptionExeAttach gs_optExe;
const SpamOptionWhiteList gs_optWhiteList;

// Without a parameter string the tests run in this order, and the first to fail supplies the
// reason. gs_pageOrder holds indexes into this table, so moving an entry means renumbering there,
// and a new test needs its index added to show on the options page.
const SpamOption *const gs_options[] =
{
   &gs_optAssassin, &gs_opt8Bit, &gs_optCaps, &gs_optJunk, &gs_optKorean, &gs_optXAuth,
   &gs_optReceived, &gs_optHtml, &gs_optMime, &gs_optExe, &gs_optWhiteList,
};

// the options page shows the attachment test after the Korean one
const size_t gs_pageOrder[] = { 0, 1, 2, 3, 4, 9, 5, 6, 7, 8, 10 };

const SpamOption *FindOption(const wxString& token)
{
   for ( const SpamOption *opt : gs_options )
   {
      if ( token == opt->GetToken() )
         return opt;
   }
   return nullptr;
}

// the sender fields: an address a spammer merely copies the user on does not
// vouch for the message
const MessageAddressType WHITELIST_FIELDS[] = { MAT_FROM, MAT_SENDER, MAT_RETURNPATH };

bool IsWhiteListed(const Message& msg, wxString *matched)
{
   // The list comes from the application's own profile, not from the one handed to DoCheckIfSpam.
   // Without an application, a profile or any patterns, nobody is listed.
   Profile *root = zApp ? zApp->GetProfile() : nullptr;
   if ( !root )
      return false;
   const wxArrayString patterns =
      strutil_splitArray(GetOptionValue(root, ZOPT_WhiteList).GetText(), ':');
   if ( patterns.empty() )
      return false;

   for ( MessageAddressType type : WHITELIST_FIELDS )
   {
      wxString addresses = msg.GetAddressesString(type);
      // parsers and servers leave the return path out of the envelope
      if ( addresses.empty() && type == MAT_RETURNPATH )
         msg.GetHeaderLine("Return-Path", addresses);
      if ( !addresses.empty() && Address::IsInList(patterns, addresses, matched) )
         return true;
   }
   return false;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// HeadersFilter
// ----------------------------------------------------------------------------

size_t HeadersFilter::GetOptionCount()
{
   return WXSIZEOF(gs_pageOrder);
}

const SpamOption& HeadersFilter::GetPageOption(size_t n)
{
   // Goes through two tables: row 5 of the page is index 9 of gs_options, the attachment test. A
   // row out of range gives the first test, so the reference is always valid.
   return *gs_options[gs_pageOrder[n < WXSIZEOF(gs_pageOrder) ? n : 0]];
}

wxString HeadersFilter::GetLongName() const
{
   return _("Heuristic headers test");
}

SpamOptionsPage *HeadersFilter::CreateOptionPage(wxBookCtrlBase *book, Profile *profile) const
{
   return SpamFilter_MakePage(this, book, profile);
}

bool HeadersFilter::IsSuspiciousXAuth(const wxString& value)
{
   // Expects the form "Host mail.example.com claimed to be mail"; a value without both phrases, in
   // that order, is not suspicious.
   const size_t host = value.find("Host ");
   if ( host == wxString::npos )
      return false;
   const size_t claimed = value.find("claimed to be ", host + 1);
   if ( claimed == wxString::npos )
      return false;

   // the end of the value stands for the line end after it
   const size_t len = value.length();
   // Reading past the end yields a carriage return, which the loops take as the end of the claimed
   // name, so they need no length check.
   const auto at = [&](size_t i) -> wxUniChar { return i < len ? value[i] : wxUniChar('\r'); };

   // 5 and 14 are the lengths of "Host " and "claimed to be ", so h and c start on the two names.
   // For mail.example.com and mail, h stops on the dot and c at the end with no difference, and
   // the value is cleared.
   size_t h = host + 5, c = claimed + 14;
   bool differ = false;
   while ( at(h) != '.' && at(c) != '\r' )
   {
      if ( at(h) != at(c) )
      {
         differ = true;
         break;
      }
      h++;
      c++;
   }
   // the claimed name is the first label of the host's
   if ( !differ && at(h) == '.' && at(c) == '\r' )
      return false;

   size_t dh = value.find('.', h), dc = value.find('.', c);
   if ( dh == wxString::npos || dc == wxString::npos )
      return true;
   while ( at(dh) != ' ' && at(dc) != '\r' )
   {
      if ( at(dh) != at(dc) )
         return true;
      dh++;
      dc++;
   }
   return at(dh) == ' ' && at(dc) == '\r';
}

int HeadersFilter::DoCheckIfSpam(Profile *profile, const Message& msg,
                                 const wxString& param, wxString *result)
{
   wxArrayString tokens = strutil_splitArray(param, ':');
   // Splitting a parameter like "html::korean" can leave empty tokens. They go before the next
   // test, because an empty list is what selects the profile's settings.
   tokens.erase(std::remove(tokens.begin(), tokens.end(), wxString()), tokens.end());
   if ( tokens.empty() )
   {
      for ( const SpamOption *opt : gs_options )
      {
         // Without a profile every test is taken, those off by default included.
         if ( !profile ||
              profile->readEntry(opt->GetProfileName(), long(opt->GetDefault())) != 0 )
            tokens.Add(opt->GetToken());
      }
   }

   // Asked before the loop so that a listed sender wins over the tests, whatever the token's place
   // in the list. If the token is absent, the white list is not read.
   if ( tokens.Index(gs_optWhiteList.GetToken()) != wxNOT_FOUND )
   {
      wxString matched;
      if ( IsWhiteListed(msg, &matched) )
      {
         if ( result )
            *result = wxString::Format(_("\"%s\" is in the white list"), matched);
         return -1;
      }
   }

   // Tokens from a parameter string run in the order given there, whatever the profile's switches
   // say. Unknown ones are skipped, so a string of nothing else gives 0. The first failing test
   // ends the loop and the later ones are not run.
   for ( const wxString& token : tokens )
   {
      const SpamOption *opt = FindOption(token);
      if ( !opt )
         continue;
      const wxString reason = opt->Check(msg);
      if ( reason.empty() )
         continue;
      if ( result )
         *result = reason;
      return 1;
   }
   return 0;
}

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------


class HeadersFilterModule : public SpamFilterFactory
{
public:
   explicit HeadersFilterModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   SpamFilter *Create() const override { return new HeadersFilter; }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(HeadersFilterModule, "HeadersFilter", "SpamFilter",
               "Simple Heuristic Headers Analyzer",
               "Judges messages by cheap tests of their headers and structure.");

// HeadersFilterModule is declared in this source file and not in the header, so other code creates
// the module through this function.
ZModule *HeadersFilter_Create(int major, int minor, int release, ZInterface *zif,
                              int *errorCode)
{
   return HeadersFilterModule::Create(major, minor, release, zif, errorCode);
}
