// A small record of work under way (mail being collected, messages being sent),
// kept in the program's own directory so that a run killed half-way tells the
// next one how far it came.
#ifndef PROGRESSRECORD_H
#define PROGRESSRECORD_H

#include <wx/string.h>

#include <string>
#include <vector>

class ProgressRecord
{
public:
   typedef std::vector<std::string> Line;

   /// The record of this name in the "progress" directory of the program's
   /// own directory; a '/' in the name becomes '_'.
   explicit ProgressRecord(const wxString& name);

   const wxString& GetPath() const { return m_path; }
   bool Exists() const;

   /// Adds the lines, each made of words without blanks, in one synced write
   /// (the file is 0600). False after reporting the failure.
   bool Add(const std::vector<Line>& lines);

   /// The whole lines of the record in their order. A line torn by a kill or
   /// otherwise bad counts as nothing, with a log line naming it.
   std::vector<Line> Read() const;

   /// Replaces the record by these lines at once; none remove it. False after
   /// reporting the failure.
   bool Replace(const std::vector<Line>& lines);

   /// Any text as a word of a line: '%', blanks and bytes beyond ASCII as
   /// %XX, "-" for none; and back.
   static std::string ToWord(const std::string& text);
   static std::string FromWord(const std::string& word);

   /// A word no other run of the program makes: the process and a counter.
   static std::string UniqueToken();

private:
   wxString m_path;
};

#endif // PROGRESSRECORD_H
