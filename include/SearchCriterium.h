// What the search dialog asks for: where to look, the text, whether to invert.
#ifndef SEARCHCRITERIUM_H
#define SEARCHCRITERIUM_H

#include <wx/arrstr.h>
#include <wx/string.h>

class SearchCriterium
{
public:
   /// Where to look; the numbers are the search dialog's choices.
   enum What
   {
      SC_NONE = -1,
      SC_FULL = 0,      // "Full Message"
      SC_BODY = 1,      // "Message Content"
      SC_HEADER = 2,    // "Message Header"
      SC_SUBJECT = 3,   // "Subject Field"
      SC_TO = 4,        // "To Field"
      SC_FROM = 5,      // "From Field"
      SC_CC = 6         // "CC Field"
   };

   SearchCriterium() : m_What(SC_NONE), m_Invert(false) { }
   SearchCriterium(int what, const wxString& key, bool invert = false)
      : m_What(what), m_Key(key), m_Invert(invert) { }

   int m_What;
   wxString m_Key;
   bool m_Invert;
   /// The folders a ticketed search runs in; the folder's own search ignores it.
   wxArrayString m_Folders;
};

#endif // SEARCHCRITERIUM_H
