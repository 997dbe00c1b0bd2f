// Finding web, file and mail addresses in plain message text, so that the
// viewers can make them clickable.
//
// Detection only finds what looks like an address; it does not decide what may
// be opened. Whoever opens a URL found here (the message viewer's link handler)
// checks its scheme there and opens only http, https, ftp, mailto and news.
#ifndef FINDURL_H
#define FINDURL_H

#include <wx/string.h>

#include <string>

/// One node of the keyword trie: first-child and next-sibling lists. A cell
/// with _char 0 is a back link: the last cell of its list, whose _son points
/// into another part of the trie (not owned) and whose _mark is the number of
/// characters already matched that the link stands for.
class KeywordDetectorCell
{
public:
   explicit KeywordDetectorCell(wxChar c) : _char(c) { }

   /// Appends a back link to this cell's _son list when a candidate of the
   /// list given (the top-level list when parent is null) has this cell's
   /// character; returns the new link or null.
   KeywordDetectorCell *computeBackArc(const KeywordDetectorCell *parent,
                                       KeywordDetectorCell *topLevel);

   wxChar _char;
   KeywordDetectorCell *_son = nullptr;
   KeywordDetectorCell *_brother = nullptr;
   int _mark = 0;
};

/// Finds the first of a fixed set of keywords in a text in one pass, and grows
/// a keyword occurrence into a whole URL or mail address.
class KeywordDetector
{
public:
   KeywordDetector();
   ~KeywordDetector();

   /// The position of the first keyword occurrence, with its length in len;
   /// 0 with len 0 when there is none; -1 after a broken trie was reported.
   int scan(const wxChar *text, int& len) const;

   /// The position of the first URL or mail address with its length in len,
   /// or -1 when there is none.
   int findURL(const wxChar *text, int& len) const;

private:
   void insert(const char *keyword);
   void computeBackArcs(KeywordDetectorCell *list, const KeywordDetectorCell *parent);

   /// The length of the longest keyword the text spells from its start when
   /// depth characters of it were already matched down to list (best so far
   /// given); -1 after a broken trie was reported.
   static int scanAtStart(const wxChar *text, const KeywordDetectorCell *list,
                          int depth, int best);

   /// Whether the URL of the window running from start to end (where a CR LF
   /// is), with count URL characters just moved over, goes on past the line end.
   bool joinsNextLine(const wxChar *window, size_t start, size_t end,
                      size_t count) const;

   static void release(KeywordDetectorCell *cell);

   KeywordDetectorCell *m_root = nullptr;
   /// The ASCII characters a keyword starts with, so that a scan passes over
   /// the others without walking the top-level list for each; m_startsKnown is
   /// false when that list holds anything else.
   bool m_starts[128] = {};
   bool m_startsKnown = false;
   /// For each of those, the ASCII characters a keyword goes on with after it
   /// (all of them after a keyword of that one character), as bits: a start
   /// character not followed by one of them starts no keyword.
   wxUint64 m_follows[128][2] = {};
   /// The last characters of the keywords, and how far before one of them a
   /// keyword may start: a scan goes on only where such a character is near.
   std::string m_lasts;
   size_t m_lookback = 0;

   /// The first place at or after text where a keyword may start, with in
   /// *last the first of the keywords' last characters there or after; null
   /// when the text holds none of these.
   const wxChar *firstPossibleStart(const wxChar *text, const wxChar **last) const;

   KeywordDetector(const KeywordDetector&) = delete;
   KeywordDetector& operator=(const KeywordDetector&) = delete;
};

/// The position (in characters) of the first URL or mail address in the text,
/// with its length in len; -1 when there is none.
int FindURL(const wxChar *text, int& len);

/// Returns the part of text before its first URL or address, puts the URL in
/// url and leaves in text only what follows it. Without one, returns the whole
/// text and empties both text and url. Callers loop until text is empty.
wxString strutil_findurl(wxString& text, wxString& url);

#endif // FINDURL_H
