// A message made of text that also answers what a folder's message does:
// its headers, status, size and date. Links with the core alone, so that the
// fuzz target of the filter language uses it too.
#include "FakeMessage.h"

#include "HeaderIterator.h"

namespace zmtest
{

namespace
{

// A message of text whose status, size and date the test sets: a message
// made of text alone has none of them.
class FakeMessage : public Message
{
public:
   FakeMessage(Message *inner, int status, unsigned long size, time_t date)
      : m_inner(inner), m_status(status), m_size(size), m_date(date) { }

   // a message made of text alone has no folder to fetch its headers from
   wxArrayString GetHeaderLines(const char **headers,
                                wxArrayInt *encodings) const override
   {
      wxArrayString names, values;
      HeaderIterator(GetHeader()).GetAll(&names, &values);
      wxArrayString result;
      for ( const char **h = headers; h && *h; h++ )
      {
         wxString value;
         for ( size_t n = 0; n < names.size(); n++ )
         {
            if ( names[n].IsSameAs(*h, false) )
               value += (value.empty() ? "" : "\n") + values[n];
         }
         result.Add(value);
         if ( encodings )
            encodings->Add(wxFONTENCODING_SYSTEM);
      }
      return result;
   }
   wxString GetHeader() const override
   {
      wxString text;
      m_inner->WriteToString(text, true);
      // the block with the line end of its last line
      const size_t end = text.find("\r\n\r\n");
      return end == wxString::npos ? text : text.substr(0, end + 2);
   }
   size_t GetAddresses(MessageAddressType type, wxArrayString& addresses) const override
      { return m_inner->GetAddresses(type, addresses); }
   AddressList *GetAddressList(MessageAddressType type) const override
      { return m_inner->GetAddressList(type); }
   wxString Subject() const override { return m_inner->Subject(); }
   wxString From() const override { return m_inner->From(); }
   wxString Date() const override { return m_inner->Date(); }
   wxString GetId() const override { return m_inner->GetId(); }
   wxString GetReferences() const override { return m_inner->GetReferences(); }
   wxString GetInReplyTo() const override { return m_inner->GetInReplyTo(); }
   wxString GetNewsgroups() const override { return m_inner->GetNewsgroups(); }
   int GetStatus() const override { return m_status; }
   unsigned long GetSize() const override { return m_size; }
   time_t GetDate() const override { return m_date; }
   MailFolder *GetFolder() const override { return nullptr; }
   UIdType GetUId() const override { return m_inner->GetUId(); }
   Profile *GetProfile() const override { return m_inner->GetProfile(); }
   const MimePart *GetTopMimePart() const override { return m_inner->GetTopMimePart(); }
   int CountParts() const override { return m_inner->CountParts(); }
   const MimePart *GetMimePart(int n) const override { return m_inner->GetMimePart(n); }
   wxString FetchText() const override { return m_inner->FetchText(); }
   bool WriteToString(wxString& str, bool headerToo) const override
   {
      if ( !m_inner->WriteToString(str, true) )
         return false;
      if ( !headerToo )
         str = str.substr(GetHeader().length() + 2);
      return true;
   }

protected:
   ~FakeMessage() override { m_inner->DecRef(); }

private:
   Message *m_inner;
   int m_status;
   unsigned long m_size;
   time_t m_date;
};

} // anonymous namespace

Message *MakeMessage(const std::string& text, int status)
{
   std::string crlf;
   for ( char c : text )
   {
      if ( c == '\n' )
         crlf += '\r';
      crlf += c;
   }
   Message *inner = Message::Create(wxString(crlf.data(), wxConvISO8859_1, crlf.size()),
                                    7);
   return new FakeMessage(inner, status, crlf.size(), 86400 * 20000 + 3600);
}

} // namespace zmtest
