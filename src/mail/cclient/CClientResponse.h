// Bounds on what a server may send before c-client parses it: the length of one
// line, and how deep the parentheses of one IMAP response nest. c-client's parsers
// of body structures, extension data and threads recurse once per parenthesis and
// have no limit of their own, so a hostile server could exhaust the stack with one
// response of a few hundred kilobytes.
#ifndef MAIL_CCLIENTRESPONSE_H
#define MAIL_CCLIENTRESPONSE_H

#include <stddef.h>

/// The longest line taken from a server, without its CR LF; a longer one fails the
/// connection. Message texts come as counted literals, not as lines.
constexpr size_t CClient_MaxLine = size_t(64) << 20;

/// The deepest nesting of parentheses accepted in one IMAP response: far above any
/// real message (c-client itself parses no MIME structure deeper than 50) or
/// server thread, far below what c-client's recursive parsers survive.
constexpr unsigned CClient_MaxNesting = 1000;

/// Follows the parentheses of an IMAP server's responses, line by line as c-client
/// reads them. A response goes on over the next line when a line ends with a
/// literal's announcement ("{n}"); the n bytes of the literal itself are read
/// apart and never seen here. Parentheses in quoted strings do not nest, but the
/// opening ones are added up over the response and count towards the bound too.
class CClientResponseNesting
{
public:
   explicit CClientResponseNesting(unsigned max = CClient_MaxNesting) : m_max(max) { }

   /// The next line (NUL-terminated, without CR LF); false when the response it
   /// belongs to nests deeper than the bound. A line that ends a response makes
   /// the next one start afresh.
   bool Line(const char *line);

   /// The nesting where the last line left off.
   unsigned Depth() const { return m_depth; }

   /// Whether the next line goes on with a response (the last one announced a
   /// literal).
   bool GoesOn() const { return m_goesOn; }

private:
   unsigned m_max;
   unsigned m_depth = 0;
   unsigned m_quotedOpen = 0;   // "(" inside quoted strings so far
   bool m_goesOn = false;   // the last line announced a literal
};

/// Refills a connection's input buffer; false when the connection is gone.
typedef bool (*CClient_FillFn)(void *conn);

/// One line ending in CR LF from a connection's input buffer (iptr, ictr), which
/// fill() refills when it is empty; the line without its CR LF in c-client's free
/// storage (a bare LF stays in the line). Null when the connection ends first, or
/// when the line passes CClient_MaxLine: that is reported as an error naming the
/// host, *tooLong becomes true, and the caller must fail the connection.
char *CClient_ReadLine(char *&iptr, int &ictr, CClient_FillFn fill, void *conn,
                       const char *host, bool *tooLong);

#endif // MAIL_CCLIENTRESPONSE_H
