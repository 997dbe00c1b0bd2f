// One line of a folder's header listing: the header fields the message list
// shows, filled by the folder and read through getters.
#ifndef HEADERINFO_H
#define HEADERINFO_H

#include "mail/MailTypes.h"

#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/fontenc.h>

#include <cstdint>
#include <string>
#include <string_view>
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

   /// The texts of a line.
   enum TextField
   {
      Text_Subject,
      Text_From,
      Text_To,
      Text_Newsgroups,
      Text_References,
      Text_InReplyTo,
      Text_Id,
      Text_Max
   };

   HeaderInfo() { }
   HeaderInfo(const HeaderInfo& other) { *this = other; }
   HeaderInfo& operator=(const HeaderInfo& other);
   ~HeaderInfo() { delete [] m_texts; }

   wxString GetSubject() const { return GetText(Text_Subject); }
   wxString GetFrom() const { return GetText(Text_From); }
   wxString GetTo() const { return GetText(Text_To); }
   wxString GetNewsgroups() const { return GetText(Text_Newsgroups); }
   wxString GetReferences() const { return GetText(Text_References); }
   wxString GetInReplyTo() const { return GetText(Text_InReplyTo); }
   wxString GetId() const { return GetText(Text_Id); }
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

   /// One text; the lines of a folder keep them in UTF-8, one block per line.
   wxString GetText(TextField which) const;
   /// The same as the UTF-8 kept, valid until the entry changes next.
   std::string_view GetTextUTF8(TextField which) const
   {
      if ( !m_texts )
         return std::string_view();
      const uint32_t begin = which ? m_ends[which - 1] : 0;
      return std::string_view(m_texts + begin, m_ends[which] - begin);
   }
   void SetText(TextField which, const wxString& s);
   /// All the texts at once, each in UTF-8 (see AppendUTF8()).
   void SetTextsUTF8(const std::string (&texts)[Text_Max]);

   /// Appends the characters in UTF-8, every one of them (a lone surrogate
   /// too) so that GetText() gives them back as they were.
   static void AppendUTF8(std::string& out, const wxString& s);
   /// Appends bytes taken each as one character (ISO-8859-1) in UTF-8.
   static void AppendLatin1(std::string& out, const char *bytes, size_t len);

   // what the folder fills in
   void SetSubject(const wxString& s) { SetText(Text_Subject, s); }
   void SetFrom(const wxString& s) { SetText(Text_From, s); }
   void SetTo(const wxString& s) { SetText(Text_To, s); }
   void SetNewsgroups(const wxString& s) { SetText(Text_Newsgroups, s); }
   void SetReferences(const wxString& s) { SetText(Text_References, s); }
   void SetInReplyTo(const wxString& s) { SetText(Text_InReplyTo, s); }
   void SetId(const wxString& s) { SetText(Text_Id, s); }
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
   // A folder of 100 000 messages has as many lines: the texts of one are
   // kept in one block, one after the other, where text i ends at m_ends[i]
   // (null while all are empty).
   char *m_texts = nullptr;
   uint32_t m_ends[Text_Max] = { };
   int m_status = 0;
   wxFontEncoding m_encoding = (wxFontEncoding)-1;
   unsigned long m_size = 0;
   unsigned long m_lines = 0;
   UIdType m_uid = UID_ILLEGAL;
   int64_t m_date = -1;
};

/// The entry of each index of a listing; null for indices never requested.
class ArrayHeaderInfo : public std::vector<HeaderInfo *>
{
};

#endif // HEADERINFO_H
