// Parsing a whole message held in memory with c-client, and freeing what it
// parsed.
//
// c-client's RFC 822 parser recurses once per level of nested comments (with a
// frame of about a kilobyte) and once per word of a phrase, and its functions
// that free lists recurse once per element. A hostile message of a few hundred
// kilobytes would overflow the stack. So the parser sees a copy of the text, of
// the same length (every offset it records holds for the original), in which
// comments deeper than a few levels are blanked and address lines are cut at a
// sane length; and the lists are freed element by element here.
#include "AddressCC.h"
#include "mail/cclient/MessageCC.h"

#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <c-client/c-client.h>

namespace
{

// more than any real comment nests
const int MAX_COMMENT_DEPTH = 50;

// a longer address line is cut at its last comma before this many bytes
const size_t MAX_ADDRESS_LINE = 128 * 1024;

bool IsWhite(char c)
{
   return c == ' ' || c == '\t';
}

// the headers that c-client parses as addresses
bool IsAddressHeader(const char *name, size_t len)
{
   static const char *const names[] =
   {
      "from", "sender", "reply-to", "to", "cc", "bcc", "return-path",
      "resent-from", "resent-sender", "resent-to", "resent-cc", "resent-bcc",
      "resent-reply-to"
   };

   for ( const char *n : names )
   {
      if ( strlen(n) == len && strncasecmp(n, name, len) == 0 )
         return true;
   }

   return false;
}

// the end of the logical line that starts at i: the LF that ends its last
// physical line (or the end of the text)
size_t LogicalLineEnd(const std::string& s, size_t i)
{
   for ( ;; )
   {
      const size_t lf = s.find('\n', i);
      if ( lf == std::string::npos )
         return s.size();
      if ( lf + 1 < s.size() && IsWhite(s[lf + 1]) )
      {
         i = lf + 1;
         continue;
      }
      return lf;
   }
}

// blanks the comment openings (and their closings) beyond the depth limit
void LimitComments(std::string& s, size_t from, size_t to)
{
   int depth = 0;
   int blanked = 0;
   bool quoted = false;
   for ( size_t i = from; i < to; i++ )
   {
      const char c = s[i];
      if ( c == '\\' )
      {
         i++;
         continue;
      }

      if ( quoted )
      {
         if ( c == '"' )
            quoted = false;
         continue;
      }

      if ( c == '"' && depth == 0 )
         quoted = true;
      else if ( c == '(' )
      {
         if ( depth < MAX_COMMENT_DEPTH )
            depth++;
         else
         {
            s[i] = ' ';
            blanked++;
         }
      }
      else if ( c == ')' )
      {
         if ( blanked )
         {
            s[i] = ' ';
            blanked--;
         }
         else if ( depth )
            depth--;
      }
   }
}

// an address line longer than the limit loses everything after its last comma
// before the limit (all of it without such a comma); the line end stays
void LimitAddressLine(std::string& s, size_t start, size_t end)
{
   if ( end - start <= MAX_ADDRESS_LINE )
      return;

   size_t cut = s.rfind(',', start + MAX_ADDRESS_LINE);
   if ( cut == std::string::npos || cut < start )
      cut = s.find(':', start) + 1;

   size_t stop = end;
   if ( stop > cut && s[stop - 1] == '\r' )
      stop--;
   for ( size_t i = cut; i < stop; i++ )
      s[i] = ' ';

   wxLogDebug("Address line of %lu bytes cut for parsing.", (unsigned long)(end - start));
}

// Whether the parser may read header lines in the body of a message whose
// header is the first lenHeader bytes: when a Content-Type line of the header
// says multipart or message, or says something else than a plain type (a
// comment, a quote). Without such a line the body is text, whose lines the
// parser never reads as headers.
bool BodyMayHoldHeaders(const std::string& s, size_t lenHeader)
{
   static const char field[] = "content-type";
   const size_t fieldLen = sizeof(field) - 1;

   for ( size_t start = 0; start < lenHeader; )
   {
      const size_t end = LogicalLineEnd(s, start);

      size_t colon = start;
      while ( colon < end && s[colon] != ':' && s[colon] != '\r' && s[colon] != '\n' )
         colon++;
      size_t nameEnd = colon;
      while ( nameEnd > start && IsWhite(s[nameEnd - 1]) )
         nameEnd--;
      if ( colon < end && s[colon] == ':' && nameEnd - start == fieldLen &&
           strncasecmp(&s[start], field, fieldLen) == 0 )
      {
         size_t type = colon + 1;
         while ( type < end && (IsWhite(s[type]) || s[type] == '\r' || s[type] == '\n') )
            type++;
         size_t typeEnd = type;
         while ( typeEnd < end && (isalnum(static_cast<unsigned char>(s[typeEnd])) ||
                                   (s[typeEnd] && strchr("!#$%&'*+-.^_`{|}~", s[typeEnd]))) )
            typeEnd++;
         const char stop = typeEnd < end ? s[typeEnd] : '\n';
         if ( typeEnd == type || !(stop == '/' || stop == ';' || IsWhite(stop) ||
                                   stop == '\r' || stop == '\n') )
            return true;
         const size_t typeLen = typeEnd - type;
         if ( (typeLen == 9 && strncasecmp(&s[type], "multipart", 9) == 0) ||
              (typeLen == 7 && strncasecmp(&s[type], "message", 7) == 0) )
            return true;
      }

      start = end + 1;
   }

   return false;
}

// the parser's copy of the text, of which the first lenHeader bytes are the
// header
std::string MakeParseCopy(const char *text, size_t len, size_t lenHeader)
{
   std::string s(text, len);

   // a single part's body (an attachment of megabytes) holds no header lines
   // for the parser
   const size_t limit = BodyMayHoldHeaders(s, lenHeader) ? s.size() : lenHeader;
   for ( size_t start = 0; start < limit; )
   {
      const size_t end = LogicalLineEnd(s, start);

      // a header line anywhere (nested messages and parts have them too)
      size_t colon = start;
      while ( colon < end && s[colon] != ':' && !IsWhite(s[colon]) &&
              s[colon] != '\r' && s[colon] != '\n' )
         colon++;
      if ( colon < end && s[colon] == ':' && IsAddressHeader(&s[start], colon - start) )
         LimitAddressLine(s, start, end);

      LimitComments(s, start, end);

      start = end + 1;
   }

   return s;
}

void FreeParameters(PARAMETER **list)
{
   PARAMETER *par = *list;
   *list = NIL;
   while ( par )
   {
      PARAMETER *next = par->next;
      par->next = NIL;
      mail_free_body_parameter(&par);
      par = next;
   }
}

void ReleaseEnvelopeLists(ENVELOPE *env)
{
   FreeAddressChain(&env->return_path);
   FreeAddressChain(&env->from);
   FreeAddressChain(&env->sender);
   FreeAddressChain(&env->reply_to);
   FreeAddressChain(&env->to);
   FreeAddressChain(&env->cc);
   FreeAddressChain(&env->bcc);
}

// frees the long lists below the body, leaving c-client little to do; the
// recursion follows the nesting, which the parser bounds
void ReleaseBodyLists(BODY *body)
{
   FreeParameters(&body->parameter);
   FreeParameters(&body->disposition.parameter);

   if ( body->type == TYPEMULTIPART )
   {
      PART *part = body->nested.part;
      body->nested.part = NIL;
      while ( part )
      {
         PART *next = part->next;
         part->next = NIL;
         ReleaseBodyLists(&part->body);
         mail_free_body_part(&part);
         part = next;
      }
   }
   else if ( body->type == TYPEMESSAGE && body->nested.msg )
   {
      MESSAGE *msg = body->nested.msg;
      if ( msg->env )
         ReleaseEnvelopeLists(msg->env);
      if ( msg->body )
         ReleaseBodyLists(msg->body);
   }
}

} // anonymous namespace

bool ParseRawMessage(const char *text, size_t len, ENVELOPE **env, BODY **body,
                     size_t *headerLen)
{
   *env = NIL;
   *body = NIL;

   static const char blank[] = "\r\n\r\n";
   const char *end = text + len;
   const char *sep = std::search(text, end, blank, blank + 4);
   if ( sep == end )
      return false;

   const size_t lenHeader = sep - text + 2;
   std::string copy = MakeParseCopy(text, len, lenHeader);

   char *header = &copy[0];
   char *bodyText = header + lenHeader + 2;
   STRING bs;
   INIT(&bs, mail_string, bodyText, copy.size() - lenHeader - 2);

   char host[] = "";
   rfc822_parse_msg(env, body, header, lenHeader, &bs, host, 0);

   if ( headerLen )
      *headerLen = lenHeader;

   return true;
}

void FreeEnvelopeCC(ENVELOPE **env)
{
   if ( !*env )
      return;

   ReleaseEnvelopeLists(*env);
   mail_free_envelope(env);
}

void FreeBodyCC(BODY **body)
{
   if ( !*body )
      return;

   ReleaseBodyLists(*body);
   mail_free_body(body);
}
