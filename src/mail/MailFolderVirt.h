// The virtual folder: a folder without a mailbox of its own whose messages are
// references to messages of other opened folders. It lives only while it is
// open and starts empty each time; messages enter it only as Message objects
// appended to it, and it keeps its own copy of their flags, so that nothing done
// here changes the folders the messages come from.
//
// Private to the mail layer: only src/mail and the tests include it.
#ifndef MAIL_MAILFOLDERVIRT_H
#define MAIL_MAILFOLDERVIRT_H

#include "mail/MailFolderCmn.h"
#include "mail/ServerInfo.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

/// The server entry of a virtual folder: it adds nothing.
class VirtualServerInfo : public ServerInfoEntry
{
public:
   explicit VirtualServerInfo(const ZFolder *folder) : ServerInfoEntry(folder) { }
};

class MailFolderVirt : public MailFolderCmn
{
public:
   /// The "virtual" driver's open entry: a new, empty folder with one reference
   /// for the caller (login, password and frame are not used).
   static MailFolder *OpenFolder(const ZFolder *folder, const wxString& login,
                                 const wxString& password, OpenMode mode, wxFrame *frame);
   /// The key of the pool: the full name, ";" and the folder's path.
   static wxString GetFullImapSpec(const ZFolder *folder, const wxString& login);

   // MailFolder
   bool Suspend() override;
   bool Resume() override;
   void ListFolders(ASMailFolder *asmf, const wxString& pattern, bool subscribedOnly,
                    const wxString& reference, UserData ud, Ticket ticket) override;
   bool IsOpened() const override { return true; }
   bool IsReadOnly() const override { return m_openMode == ReadOnly; }
   bool CanSetFlag(int /* flag */) const override { return true; }
   wxString GetName() const override;
   ZFolderType GetType() const override;
   int GetFlags() const override;
   Profile *GetProfile() const override { return m_profile; }
   bool IsInCriticalSection() const override { return false; }
   ServerInfoEntry *CreateServerInfo(const ZFolder *folder) const override;
   char GetFolderDelimiter() const override { return '\0'; }
   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override;
   MsgnoType GetMessageCount() const override { return m_messages.size(); }
   unsigned long CountNewMessages() const override;
   unsigned long CountRecentMessages() const override;
   unsigned long CountUnseenMessages() const override;
   unsigned long CountDeletedMessages() const override;
   MsgnoType GetMsgnoFromUID(UIdType uid) const override;
   bool Ping() override { return true; }
   void Checkpoint() override { }
   Message *GetMessage(UIdType uid) const override;
   bool SetMessageFlag(UIdType uid, int flag, bool set) override;
   bool SetSequenceFlag(SequenceKind kind, const Sequence& seq, int flag,
                        bool set) override;
   using MailFolder::SetSequenceFlag;
   bool AppendMessage(const wxString& text) override;
   bool AppendMessage(const Message& msg) override;
   void ExpungeMessages() override;
   bool ExpungeSelected(const UIdArray& uids) override;
   UIdArray *SearchByFlag(MessageStatus flag, int flags = SEARCH_SET | SEARCH_UNDELETED,
                          MsgnoType last = 0) const override;
   bool Lock() const override { return true; }
   void UnLock() const override { }
   bool IsLocked() const override { return false; }

   // MailFolderCmn
   bool DoCountMessages(MailFolderStatus *status) const override;

   /// Sets or clears a flag of one message (by msgno for SEQ_MSGNO, else by
   /// its UID here), recording the change for the next status event.
   virtual bool DoSetMessageFlag(SequenceKind kind, UIdType uid, int flag, bool set);

   /// The folder and UID a message of this folder comes from (tests and the
   /// appending of our own messages elsewhere); false for an unknown UID.
   bool GetSource(UIdType uid, MailFolder **folder, UIdType *uidSource) const;
   /// How many distinct folders the messages come from (tests).
   size_t GetSourceFolderCount() const { return m_folders.size(); }

protected:
   MailFolderVirt(const ZFolder *folder, OpenMode mode);
   ~MailFolderVirt() override;

private:
   /// One message: where it lives and the flags it has here.
   struct Msg
   {
      Msg(MailFolder *mf_, UIdType uidPhys_, UIdType uidVirt_, int flags);
      ~Msg();

      MailFolder *mf;          // one reference held
      UIdType uidPhys;         // the UID in mf
      UIdType uidVirt;         // the UID here
      // shared with the messages handed out, which may outlive the entry
      std::shared_ptr<int> status;

      Msg(const Msg&) = delete;
      Msg& operator=(const Msg&) = delete;
   };

   /// How many entries have all the set bits and none of the unset ones.
   unsigned long CountWith(int set, int unset) const;

   /// The entry of a msgno (1 to the count) or of a UID here; null for none.
   Msg *GetMsgFromMsgno(MsgnoType msgno) const;
   Msg *GetMsgFromUID(UIdType uid) const;

   /// Removes the entry of msgno, recording it for the expunge event; false
   /// (nothing removed) after an assertion.
   bool DeleteMsg(MsgnoType msgno);

   std::vector<std::unique_ptr<Msg>> m_messages;
   // the distinct source folders of the entries, each with its number of
   // entries (no reference: the entries hold them)
   std::map<MailFolder *, size_t> m_folders;
   // the source folders Suspend() suspended (one reference each until Resume())
   std::set<MailFolder *> m_foldersSuspended;

   ZFolder *m_folder;     // one reference
   Profile *m_profile;    // one reference
   OpenMode m_openMode;
   UIdType m_uidLast = 0;
};

#endif // MAIL_MAILFOLDERVIRT_H
