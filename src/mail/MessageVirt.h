// The message a virtual folder hands out for one of its entries: the content is
// that of the real message in its own folder, while the folder, the UID and the
// flags are the virtual folder's.
//
// Private to the mail layer: only src/mail and the tests include it.
#ifndef MAIL_MESSAGEVIRT_H
#define MAIL_MESSAGEVIRT_H

#include "Message.h"

#include <memory>

class MailFolderVirt;

class MessageVirt : public Message
{
public:
   /// A message with one reference. The folder gets a reference of its own, the
   /// reference on the real message passes to the new object; flags is the
   /// entry's flags word, read on every call. Null (after an assertion) when
   /// any of them is missing.
   static MessageVirt *Create(MailFolderVirt *mf, UIdType uid,
                              const std::shared_ptr<const int>& flags, Message *message);

   wxArrayString GetHeaderLines(const char **headers,
                                wxArrayInt *encodings = nullptr) const override;
   wxString GetHeader() const override;
   size_t GetAddresses(MessageAddressType type, wxArrayString& addresses) const override;
   AddressList *GetAddressList(MessageAddressType type) const override;

   wxString Subject() const override;
   wxString From() const override;
   wxString Date() const override;
   wxString GetId() const override;
   wxString GetReferences() const override;
   wxString GetInReplyTo() const override;
   wxString GetNewsgroups() const override;

   int GetStatus() const override { return *m_flags; }
   unsigned long GetSize() const override;
   time_t GetDate() const override;
   MailFolder *GetFolder() const override;
   UIdType GetUId() const override { return m_uid; }
   Profile *GetProfile() const override;

   const MimePart *GetTopMimePart() const override;
   int CountParts() const override;
   const MimePart *GetMimePart(int n) const override;

   wxString FetchText() const override;
   bool WriteToString(wxString& str, bool headerToo = true) const override;

   /// The message of the source folder (no reference added).
   Message *GetRealMessage() const { return m_message; }

protected:
   ~MessageVirt() override;

private:
   MessageVirt(MailFolderVirt *mf, UIdType uid, const std::shared_ptr<const int>& flags,
               Message *message);

   MailFolderVirt *m_mf;                  // one reference
   UIdType m_uid;
   std::shared_ptr<const int> m_flags;    // the entry's word, alive as long as we are
   Message *m_message;                    // one reference
};

#endif // MAIL_MESSAGEVIRT_H
