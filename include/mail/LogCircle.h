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

private:
   // the lines newest first, copied under the lock so that searching and tracing
   // run without it
   std::vector<wxString> Snapshot(std::vector<int> *positions) const;
   static bool FindIn(const std::vector<wxString>& lines, const std::vector<int>& positions,
                      const wxString& needle, wxString *text);

   const int m_size;
   int m_next;
   std::vector<wxString> m_lines;
   mutable std::mutex m_lock;

   ZLogCircle(const ZLogCircle&) = delete;
   ZLogCircle& operator=(const ZLogCircle&) = delete;
};

#endif // MAIL_LOGCIRCLE_H
