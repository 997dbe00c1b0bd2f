// Small text helpers used all over the program: string lists stored in one
// configuration entry, line ends, cutting and trimming, file names, numbers and
// times as text, regular expressions.
//
// Strings are the toolkit's wide strings unless a function says it works on
// narrow (8-bit) C strings. Mail data held in a wxString is a 1:1 Latin-1 view of
// its bytes; none of these functions re-encode it.
#ifndef STRUTIL_H
#define STRUTIL_H

#include <wx/string.h>
#include <wx/arrstr.h>

#include <ctime>
#include <istream>

class wxRegEx;

// ----------------------------------------------------------------------------
// lists in one string
// ----------------------------------------------------------------------------

/// The elements joined by chSep; a chSep or backslash inside an element is
/// preceded by a backslash.
wxString strutil_joinArray(const wxArrayString& array, wxChar chSep);

/// The inverse of strutil_joinArray(). An empty string gives no element; a
/// final separator gives a final empty element; a lone backslash at the very
/// end drops the element being built.
wxArrayString strutil_splitArray(const wxString& str, wxChar chSep);

/// A name from outside (an attachment's) made fit to be one file name in a
/// directory chosen by the user: its last "/" component without control
/// characters and leading dots; empty when nothing is left.
wxString strutil_safeBaseName(const wxString& name);

/// The conversions of a printf format, one letter each: 'c', 'f' (e E f g
/// G), 's', 'd' (d i o u x X; 'h' or 'l' after those modifiers), 'p' (n p).
/// From each '%' the scan goes to the next letter, whatever lies between.
wxString strutil_formatLetters(const wxString& format);

/// A copy with runs of equal neighbours (case-sensitive) kept once and empty
/// elements left out; pass a sorted array to get unique values.
wxArrayString strutil_removeAdjacentDuplicates(const wxArrayString& array);

// ----------------------------------------------------------------------------
// line ends
// ----------------------------------------------------------------------------

/// Every LF not already preceded by CR becomes CR LF; bare CRs stay.
wxString strutil_toCRLF(const wxString& text);

/// CR LF and bare CR both become LF.
wxString strutil_toLF(const wxString& text);

/// 1 when text[pos] is LF, 2 when it is CR followed by LF, 0 otherwise
/// (also when pos is at or past the end).
int strutil_lineEndLength(const wxString& text, size_t pos);

/// Copies the narrow C text into out (size bytes) writing every LF, CR LF and
/// bare CR as CR LF. True when the text and its terminating NUL fit; false when
/// the buffer filled first, and then the buffer holds no terminator.
bool strutil_copyToCRLF(char *out, size_t size, const char *in);

// ----------------------------------------------------------------------------
// cutting and trimming
// ----------------------------------------------------------------------------

/// Removes leading white space in place.
void strutil_trimLeft(wxString& text);

/// Lower-cases the text in place (wide characters, as the C locale says).
void strutil_toLower(wxString& text);

/// The part after the first ch, empty when there is none.
wxString strutil_after(const wxString& text, wxChar ch);

/// The part before the first ch, the whole text when there is none.
wxString strutil_before(const wxString& text, wxChar ch);

/// The text with a backslash before every double quote.
wxString strutil_escapeQuotes(const wxString& text);

/// The text in double quotes, with a backslash before every double quote and
/// backslash inside: a string as the filter and template languages read one.
wxString strutil_quoteBackslashed(const wxString& text);

/// Trims the text; when it starts with a double quote, returns the word up to
/// the closing quote (\" inside is a plain quote) and removes it and both quotes
/// from the text, setting *ok. Without a closing quote the trimmed text stays and
/// *ok is cleared; a text not starting with a quote gives an empty word.
wxString strutil_extractQuoted(wxString& text, bool *ok = nullptr);

/// The value strutil_readNumber() returns for a malformed number.
constexpr long STRUTIL_BAD_NUMBER = -123456;

/// Trims the text, removes the longest prefix of digits, "+" and "-" and returns
/// it as a decimal long (setting *ok); a prefix that is no number, or one that
/// does not fit in a long, gives STRUTIL_BAD_NUMBER with *ok cleared.
long strutil_readNumber(wxString& text, bool *ok = nullptr);

/// A copy in a new array, released with delete []; null gives null.
char *strutil_strdup(const char *text);

/// The next token of *cursor up to one of the delimiters, which is overwritten
/// with NUL; *cursor moves past it (or to the end). Null at the end of the text.
char *strutil_strsep(char **cursor, const char *delims);

/// Reads one line (up to LF, not included) of bytes into text; a CR before the
/// LF stays. Each byte becomes one character.
void strutil_readLine(std::istream& in, wxString& text);

// ----------------------------------------------------------------------------
// file names ("/" is the only separator and names compare case-sensitively)
// ----------------------------------------------------------------------------

bool strutil_isAbsolutePath(const wxString& path);

/// Every configured path passes through here on its way to a file name.
wxString strutil_expandpath(const wxString& path);

/// Replaces every run of "/" by one "/", in place.
void strutil_collapseSlashes(wxString& path);

/// The part after the last "/", the whole path when there is none.
wxString strutil_getFileName(const wxString& path);
inline wxString strutil_getfilename(const wxString& path)
   { return strutil_getFileName(path); }

/// Whether both names are the same once expanded and with runs of "/" collapsed.
bool strutil_compareFilenames(const wxString& first, const wxString& second);
inline bool strutil_compare_filenames(const wxString& first, const wxString& second)
   { return strutil_compareFilenames(first, second); }

// ----------------------------------------------------------------------------
// numbers, times and formats
// ----------------------------------------------------------------------------

wxString strutil_ultoa(unsigned long n);
wxString strutil_ltoa(long n);

/// The time formatted by the C library's wide strftime as UTC (gmt) or local
/// time: "invalid" (translated) when the time can't be broken down, empty when
/// the result is longer than 255 characters.
wxString strutil_ftime(time_t when, const wxString& format, bool gmt = false);

/// One letter per conversion of a printf format telling the argument it wants:
/// "c" char, "f" floating, "s" string, "d" int, "h" short, "l" long, "p" pointer.
wxString strutil_formatSignature(const wxString& format);

// ----------------------------------------------------------------------------
// regular expressions
// ----------------------------------------------------------------------------

/// A new compiled expression (wxRE_XXX flags), null when it doesn't compile.
wxRegEx *strutil_compileRegEx(const wxString& pattern, int flags);
/// Whether the expression matches the text (wxRE_NOTBOL/NOTEOL flags).
bool strutil_matchRegEx(const wxRegEx *regex, const wxString& text, int flags);
/// Deletes the expression; null is fine.
void strutil_freeRegEx(wxRegEx *regex);

#endif // STRUTIL_H
