// The last few lines the mail library logged, kept to explain a failure afterwards.
#ifndef MAIL_LOGCIRCLE_H
#define MAIL_LOGCIRCLE_H

#include <wx/string.h>

#include <mutex>
#include <vector>

/// A ring of the most recent lines. The GUI thread and the sending thread both add
/// and search, so every operation takes the ring's lock.
class ZLogCircle
{
public:
   explicit ZLogCircle(int size);

   /// Stores a line, overwriting the oldest one once the ring is full.
   void Add(const wxString& text);

   /// True when a stored line contains needle (letter case counts); the newest
   /// such line goes to text when given.
   bool Find(const wxString& needle, wxString *text = nullptr) const;

   /// A translated explanation for a well-known phrase among the stored lines,
   /// or the empty text.
   wxString GuessReason() const;

   /// Whether a server's answer says the login or password was refused.
   static bool IsLoginRefusal(const wxString& text);

   /// How many lines were added so far: a mark for LoginRefusalSince().
   unsigned long Mark() const;
   /// The newest line added after the mark (and still kept) that says the
   /// login was refused, or the empty text.
   wxString LoginRefusalSince(unsigned long mark) const;

private:
   // the lines newest first, copied under the lock so that searching and tracing
   // run without it
   std::vector<wxString> Snapshot(std::vector<int> *positions) const;
   static bool FindIn(const std::vector<wxString>& lines, const std::vector<int>& positions,
                      const wxString& needle, wxString *text);

   const int m_size;
   int m_next;
   unsigned long m_added = 0;
   std::vector<wxString> m_lines;
   mutable std::mutex m_lock;

   ZLogCircle(const ZLogCircle&) = delete;
   ZLogCircle& operator=(const ZLogCircle&) = delete;
};

#endif // MAIL_LOGCIRCLE_H
