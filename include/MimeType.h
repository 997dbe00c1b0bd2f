// A MIME content type: a primary type number and an upper-case subtype.
#ifndef MIMETYPE_H
#define MIMETYPE_H

#include <wx/string.h>

/// A plain value: copy it freely. The primary numbers are c-client's body type
/// numbers, so a number from a parsed body can be used as it is.
class MimeType
{
public:
   enum Primary
   {
      TEXT,
      MULTIPART,
      MESSAGE,
      APPLICATION,
      AUDIO,
      IMAGE,
      VIDEO,
      MODEL,
      OTHER,         // "X-UNKNOWN"
      CUSTOM1,       // 9 to 14: types c-client registered while parsing
      CUSTOM2,
      CUSTOM3,
      CUSTOM4,
      CUSTOM5,
      CUSTOM6,
      INVALID
   };

   MimeType() : m_primary(INVALID) { }
   explicit MimeType(const wxString& text) : m_primary(INVALID) { Assign(text); }
   MimeType(Primary primary, const wxString& subtype)
      : m_primary(primary), m_subtype(subtype.Upper()) { }

   MimeType& Assign(const MimeType& other) { *this = other; return *this; }
   /// Parses "type/subtype"; an unknown type gives INVALID.
   MimeType& Assign(const wxString& text);

   bool IsOk() const { return m_primary != INVALID; }
   bool IsWildcard() const { return m_subtype == "*"; }
   bool IsText() const { return m_primary == TEXT || m_primary == MESSAGE; }
   bool ShouldShowInline() const
      { return m_primary == TEXT || m_primary == IMAGE || m_primary == VIDEO; }

   Primary GetPrimary() const { return m_primary; }
   /// The upper-case name of the primary type, empty when it has none.
   wxString GetType() const;
   wxString GetSubType() const { return m_subtype; }
   /// "TYPE/SUBTYPE"
   wxString GetFull() const { return GetType() + "/" + m_subtype; }

   /// Same primary type and the pattern's subtype is "*" or ours.
   bool Matches(const MimeType& pattern) const
   {
      return m_primary == pattern.m_primary &&
             (pattern.IsWildcard() || pattern.m_subtype == m_subtype);
   }

   bool operator==(const MimeType& other) const
      { return m_primary == other.m_primary && m_subtype == other.m_subtype; }
   bool operator!=(const MimeType& other) const { return !(*this == other); }
   /// The text may use "*" as subtype: this is a match, not an exact comparison.
   bool operator==(const wxString& text) const { return Matches(MimeType(text)); }

private:
   Primary m_primary;
   wxString m_subtype;
};

typedef MimeType::Primary MessageContentType;

#endif // MIMETYPE_H
