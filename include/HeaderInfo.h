// One line of a folder's header listing: the header fields the message list
// shows, filled by the folder and read through getters.
#ifndef HEADERINFO_H
#define HEADERINFO_H

#include "mail/MailTypes.h"

#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/fontenc.h>

#include <cstdint>
#include <vector>

class HeaderInfo
{
public:
   /// Which address the From column shows (GetFromOrTo()).
   enum GetFromOrToResult
   {
      Invalid = 0,
      From = 1,
      To = 2,
      Newsgroup = 3
   };

   HeaderInfo() { }

   const wxString& GetSubject() const { return m_subject; }
   const wxString& GetFrom() const { return m_from; }
   const wxString& GetTo() const { return m_to; }
   const wxString& GetNewsgroups() const { return m_newsgroups; }
   const wxString& GetReferences() const { return m_references; }
   const wxString& GetInReplyTo() const { return m_inReplyTo; }
   const wxString& GetId() const { return m_id; }
   /// MailFolder::MessageStatus bits.
   int GetStatus() const { return m_status; }
   unsigned long GetSize() const { return m_size; }
   unsigned long GetLines() const { return m_lines; }
   UIdType GetUId() const { return m_uid; }
   /// Seconds since 1 January 1970; -1 when unknown.
   int64_t GetDate() const { return m_date; }

   wxFontEncoding GetEncoding() const { return m_encoding; }
   void SetEncoding(wxFontEncoding enc) { m_encoding = enc; }
   bool HasEncoding() const { return m_encoding != (wxFontEncoding)-1; }

   /// True once the folder has filled the entry.
   bool IsValid() const { return m_uid != UID_ILLEGAL; }

   // what the folder fills in
   void SetSubject(const wxString& s) { m_subject = s; }
   void SetFrom(const wxString& s) { m_from = s; }
   void SetTo(const wxString& s) { m_to = s; }
   void SetNewsgroups(const wxString& s) { m_newsgroups = s; }
   void SetReferences(const wxString& s) { m_references = s; }
   void SetInReplyTo(const wxString& s) { m_inReplyTo = s; }
   void SetId(const wxString& s) { m_id = s; }
   void SetStatus(int status) { m_status = status; }
   void SetSize(unsigned long size) { m_size = size; }
   void SetLines(unsigned long lines) { m_lines = lines; }
   void SetUId(UIdType uid) { m_uid = uid; }
   void SetDate(int64_t date) { m_date = date; }

   /// The text of the From column: the sender, or, with replace set and a sender
   /// that is one of the own addresses, the recipients (or newsgroups).
   static GetFromOrToResult GetFromOrTo(const HeaderInfo *hi, bool replace,
                                        const wxArrayString& ownAddresses,
                                        wxString *out);

private:
   wxString m_subject, m_from, m_to, m_newsgroups, m_references, m_inReplyTo, m_id;
   int m_status = 0;
   unsigned long m_size = 0;
   unsigned long m_lines = 0;
   UIdType m_uid = UID_ILLEGAL;
   int64_t m_date = -1;
   wxFontEncoding m_encoding = (wxFontEncoding)-1;
};

/// The entry of each index of a listing; null for indices never requested.
class ArrayHeaderInfo : public std::vector<HeaderInfo *>
{
};

#endif // HEADERINFO_H
