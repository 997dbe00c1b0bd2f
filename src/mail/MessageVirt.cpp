// Messages of virtual folders (see MessageVirt.h).
#include "MessageVirt.h"

#include "MailFolderVirt.h"

#include <wx/debug.h>

MessageVirt *MessageVirt::Create(MailFolderVirt *mf, UIdType uid,
                                 const std::shared_ptr<const int>& flags, Message *message)
{
   wxCHECK_MSG( mf && flags && message, nullptr, "NULL pointer in MessageVirt::Create" );

   return new MessageVirt(mf, uid, flags, message);
}

MessageVirt::MessageVirt(MailFolderVirt *mf, UIdType uid,
                         const std::shared_ptr<const int>& flags, Message *message)
   : m_mf(mf), m_uid(uid), m_flags(flags), m_message(message)
{
   m_mf->IncRef();
}

MessageVirt::~MessageVirt()
{
   m_message->DecRef();
   m_mf->DecRef();
}

MailFolder *MessageVirt::GetFolder() const
{
   return m_mf;
}

// everything about the content comes from the real message

wxArrayString MessageVirt::GetHeaderLines(const char **headers, wxArrayInt *encodings) const
{
   return m_message->GetHeaderLines(headers, encodings);
}

wxString MessageVirt::GetHeader() const
{
   return m_message->GetHeader();
}

size_t MessageVirt::GetAddresses(MessageAddressType type, wxArrayString& addresses) const
{
   return m_message->GetAddresses(type, addresses);
}

AddressList *MessageVirt::GetAddressList(MessageAddressType type) const
{
   return m_message->GetAddressList(type);
}

wxString MessageVirt::Subject() const
{
   return m_message->Subject();
}

wxString MessageVirt::From() const
{
   return m_message->From();
}

wxString MessageVirt::Date() const
{
   return m_message->Date();
}

wxString MessageVirt::GetId() const
{
   return m_message->GetId();
}

wxString MessageVirt::GetReferences() const
{
   return m_message->GetReferences();
}

wxString MessageVirt::GetInReplyTo() const
{
   return m_message->GetInReplyTo();
}

wxString MessageVirt::GetNewsgroups() const
{
   return m_message->GetNewsgroups();
}

unsigned long MessageVirt::GetSize() const
{
   return m_message->GetSize();
}

time_t MessageVirt::GetDate() const
{
   return m_message->GetDate();
}

Profile *MessageVirt::GetProfile() const
{
   return m_message->GetProfile();
}

const MimePart *MessageVirt::GetTopMimePart() const
{
   return m_message->GetTopMimePart();
}

int MessageVirt::CountParts() const
{
   return m_message->CountParts();
}

const MimePart *MessageVirt::GetMimePart(int n) const
{
   return m_message->GetMimePart(n);
}

wxString MessageVirt::FetchText() const
{
   return m_message->FetchText();
}

bool MessageVirt::WriteToString(wxString& str, bool headerToo) const
{
   return m_message->WriteToString(str, headerToo);
}
