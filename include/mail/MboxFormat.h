// One message in the form of a unix mailbox file ("mboxrd"): what saving
// messages to a file writes, so that any mbox reader, c-client included, finds
// the same messages in it again.
#ifndef MAIL_MBOXFORMAT_H
#define MAIL_MBOXFORMAT_H

#include <wx/string.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

class wxFile;

/// The separator's address when the message names no sender.
extern const char *const MBOX_DUMMY_SENDER;

/// The address of the separator line: the bare address (no blanks, no
/// controls) of the Return-Path or else the From header of the header
/// section, or MBOX_DUMMY_SENDER ("ZELMARIN-DUMMY-SENDER") when neither gives one.
std::string MboxSenderOf(const char *data, size_t len);

/// The message as it stands in the file: the line "From <sender> <date>" with
/// the local time in ctime's form, then the text with CR LF turned into LF and
/// every line matching ^>*From quoted with one more ">", ended by a line feed
/// and followed by a blank line.
std::string FormatMboxMessage(const char *data, size_t len, time_t when);

/// The same form made piece by piece as the text comes, for a message too
/// large to hold twice: the separator goes out once the header is whole, a
/// line once its line end has come. The output gets the bytes in large
/// pieces; a false from it ends the writing, and every later call is false.
class MboxMessageWriter
{
public:
   typedef std::function<bool (const char *data, size_t len)> Output;

   MboxMessageWriter(const Output& out, time_t when);

   bool Add(const char *data, size_t len);
   /// The last line, ended, and the blank line after the message.
   bool Finish();

private:
   friend std::string FormatMboxMessage(const char *data, size_t len, time_t when);

   void PutSeparator(const std::string& sender);
   void PutHeld();
   // where the header's blank line ends in the piece, npos if not in it
   size_t HeaderEnd(const char *data, size_t len);
   void PutText(const char *data, size_t len);
   bool Flush();

   Output m_out;
   time_t m_when;
   bool m_ok = true;
   bool m_started = false;
   // the header until it is whole, then the start of a line still open
   std::string m_held;
   // the header's open line: how long, and whether it is a carriage return
   size_t m_lineLen = 0;
   bool m_lineIsCR = false;
   std::string m_buf;
};

/// Appends the message in that form to the open file; false unless every byte
/// was written.
bool WriteMboxMessage(wxFile& file, const char *data, size_t len, time_t when);

/// The bytes of a mail text held as a 1:1 Latin-1 view; a character above 255
/// (text that never was mail data) goes in as UTF-8.
std::string MailTextBytes(const wxString& text);

#endif // MAIL_MBOXFORMAT_H
