/*
 * Keeps the most recent log lines in a fixed ring and searches them for the reason of a failed
 * operation. Add overwrites the oldest slot, while the searches first take a newest-first copy
 * through Snapshot and then work on that copy without the lock. One mutex guards the slots, the
 * write position and the running count of added lines. To tie a login refusal to one attempt, a
 * caller takes Mark before it and passes the value to LoginRefusalSince afterwards.
 */
#include "mail/LogCircle.h"

#include "MailFolder.h"

#include <wx/intl.h>
#include <wx/log.h>

#define TRACE_LOGCIRCLE "logcircle"

// A size of zero or less becomes 1, so that m_next is a valid slot from the start and the wrap in
// Add works.
ZLogCircle::ZLogCircle(int size)
          : m_size(size > 0 ? size : 1),
            m_next(0),
            m_lines(m_size)
{
   wxASSERT_MSG( size > 0, "ZLogCircle needs room for at least one line" );
}

void ZLogCircle::Add(const wxString& text)
{
   std::lock_guard<std::mutex> lock(m_lock);

   // m_next is the slot to write next, which in a full ring is also the oldest line. m_added keeps
   // counting past the ring's size, and Mark and LoginRefusalSince depend on that.
   m_lines[m_next] = text;
   m_added++;
   if ( ++m_next == m_size )
      m_next = 0;
}

// Copies the slots newest first and puts each one's index into positions, which must not be null.
// Slots not yet written come along as empty strings, so the result has m_size entries even in a
// fresh ring.
std::vector<wxString> ZLogCircle::Snapshot(std::vector<int> *positions) const
{
   std::vector<wxString> lines;
   lines.reserve(m_size);
   positions->clear();
   positions->reserve(m_size);

   std::lock_guard<std::mutex> lock(m_lock);

   // The newest line sits just before m_next, so the walk goes down to slot 0 and then from the
   // top down to m_next. With 10 slots and 12 lines added, m_next is 2: slots 1 and 0 come first,
   // then 9 down to 2.
   for ( int n = m_next - 1; n >= 0; n-- )
   {
      lines.push_back(m_lines[n]);
      positions->push_back(n);
   }
   for ( int n = m_size - 1; n >= m_next; n-- )
   {
      lines.push_back(m_lines[n]);
      positions->push_back(n);
   }

   return lines;
}

// Works on a snapshot and takes no lock, so the trace call inside the loop cannot deadlock with an
// Add on the non-recursive mutex. The first hit is the newest matching line; text is left alone
// when nothing matches.
bool ZLogCircle::FindIn(const std::vector<wxString>& lines,
                        const std::vector<int>& positions,
                        const wxString& needle,
                        wxString *text)
{
   for ( size_t i = 0; i < lines.size(); i++ )
   {
      wxLogTrace(TRACE_LOGCIRCLE, "checking msg %d, %s", positions[i], lines[i]);

      if ( lines[i].find(needle) != wxString::npos )
      {
         if ( text )
            *text = lines[i];
         return true;
      }
   }

   return false;
}

bool ZLogCircle::Find(const wxString& needle, wxString *text) const
{
   std::vector<int> positions;
   const std::vector<wxString> lines = Snapshot(&positions);

   return FindIn(lines, positions, needle, text);
}

namespace
{

// what servers and c-client say when they refuse the login or password
const char * const gs_loginRefusals[] =
{
   "[AUTHENTICATIONFAILED]", "[AUTH]", "authentication failed", "authentication rejected",
   "login failed", "login failures", "authorization failed", "password wrong",
   "bad password", "unknown user name", "bad authentication", "password supplied for",
   "invalid password", "invalid login",
};

} // anonymous namespace

// Both sides are lowercased, so the case of the server's wording does not matter here, whereas
// GuessReason compares its phrases exactly as written.
bool ZLogCircle::IsLoginRefusal(const wxString& text)
{
   const wxString lower = text.Lower();
   for ( const char *phrase : gs_loginRefusals )
   {
      if ( lower.find(wxString(phrase).Lower()) != wxString::npos )
         return true;
   }
   return false;
}

// The value is a count of lines added so far, not a slot index, so it still makes sense after the
// ring has wrapped.
unsigned long ZLogCircle::Mark() const
{
   std::lock_guard<std::mutex> lock(m_lock);
   return m_added;
}

wxString ZLogCircle::LoginRefusalSince(unsigned long mark) const
{
   std::vector<int> positions;
   std::vector<wxString> lines;
   unsigned long added;
   {
      std::lock_guard<std::mutex> lock(m_lock);
      added = m_added;
   }
   lines = Snapshot(&positions);
   // newest first: only as many as were added after the mark
   const unsigned long fresh = added > mark ? added - mark : 0;
   // With a mark of 5 and 8 lines added, only the 3 newest entries are checked, so a refusal left
   // from an earlier attempt is not reported again. When more lines were added than the ring
   // holds, its size is the limit.
   for ( size_t i = 0; i < lines.size() && i < fresh; i++ )
   {
      if ( IsLoginRefusal(lines[i]) )
         return lines[i];
   }
   return wxString();
}

wxString ZLogCircle::GuessReason() const
{
   // rows are tried in order, each against the whole ring: an earlier row wins
   // over a newer line matching a later one
   static const struct
   {
      // The loop below stops at the null pointer, so a row holds at most eight phrases; the login
      // row already uses them all.
      const char *phrases[9];       // null-terminated
      const char *explanation;
   } reasons[] =
   {
      {
         { "No such host", nullptr },
         wxTRANSLATE("The server name could not be resolved (maybe the network "
                     "connection is down?)")
      },
      {
         { "User unknown", nullptr },
         wxTRANSLATE("One or more email addresses were not recognised.")
      },
      {
         {
            "authorization failed", "password wrong", "bad password",
            "unknown user name", "Bad authentication", "Password supplied for",
            "Invalid password", "Invalid login", nullptr
         },
         wxTRANSLATE("Incorrect username or password: please verify if they are correct.")
      },
      {
         { "recipients failed", nullptr },
         wxTRANSLATE("Mail server didn't accept one or more of the message recipients")
      },
      {
         { "INVALID_ADDRESS", ".SYNTAX-ERROR.", nullptr },
         wxTRANSLATE("The message contained an invalid address specification.")
      },
      {
         { "mailbox locked", "lock busy", "[IN-USE]", nullptr },
         wxTRANSLATE("The mailbox is already opened from another session, please "
                     "close it first and retry.")
      },
      {
         { "Self-signed certificate or untrusted authority", nullptr },
         wxTRANSLATE("You chose not to trust the SSL certificate of this server.\n"
                     "\n"
                     "You may want to check the \"Accept unsigned certificates\" option\n"
                     "in the \"Access\" page of the folder properties dialog if you\n"
                     "want to accept self-signed certificates.")
      },
      {
         { "SMTP SERVER BUG (invalid challenge)", nullptr },
         wxTRANSLATE("SMTP server advertises support for PLAIN authorization mechanism, "
                     "but doesn't really support it.\n"
                     "\n"
                     "Please enter \"PLAIN\" in the \"Methods NOT to use\" field of the "
                     "\"Network\" page of the program options dialog and retry")
      },
   };

   // one consistent view of the ring for the whole table
   std::vector<int> positions;
   const std::vector<wxString> lines = Snapshot(&positions);

   for ( const auto& reason : reasons )
   {
      for ( const char * const *phrase = reason.phrases; *phrase; phrase++ )
      {
         if ( FindIn(lines, positions, *phrase, nullptr) )
            return wxGetTranslation(reason.explanation);
      }
   }

   return wxString();
}

// All callers share this one ring of ten lines: the eleventh Add drops the first line, so a reason
// has to be looked up soon after the failure.
ZLogCircle& MailFolder::GetLogCircle()
{
   // function-local: created on first use from either thread, destroyed at exit
   static ZLogCircle s_logCircle(10);

   return s_logCircle;
}
