// A composer factory for the reply tests: every composer it makes records the
// calls made on it as text, and the factory records what it was asked for.
#ifndef ZMTEST_REPLY_RECORDINGCOMPOSER_H
#define ZMTEST_REPLY_RECORDINGCOMPOSER_H

#include "Composer.h"
#include "Message.h"

#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

inline std::string Text(const wxString& s)
{
   return s.ToStdString(wxConvUTF8);
}

class ReplyComposer : public Composer
{
public:
   std::vector<std::string> calls;
   // the message is not kept: only compare the pointer while it lives
   Message *original = nullptr;
   UIdType originalUid = UID_ILLEGAL;
   MessageView *view = nullptr;

   void AddRecipients(const wxString& addresses, RecipientType type, bool expand) override
   {
      static const char *names[] = { "To", "Cc", "Bcc", "Newsgroup", "Fcc", "None", "Default" };
      calls.push_back(std::string(names[type]) + " " + Text(addresses) +
                      (expand ? "" : " (not expanded)"));
   }
   void SetSubject(const wxString& subject) override
      { calls.push_back("Subject " + Text(subject)); }
   void InsertText(const wxString& text) override { calls.push_back("Insert " + Text(text)); }
   void ResetDirty() override { calls.push_back("ResetDirty"); }
   wxFrame *GetTopLevelFrame() const override { return nullptr; }
   void AddHeaderEntry(const wxString& name, const wxString& value) override
      { calls.push_back("Header " + Text(name) + ": " + Text(value)); }
   void SetFrom(const wxString& from) override { calls.push_back("From " + Text(from)); }
   void InitText(Message *msg, MessageView *mv) override
   {
      calls.push_back("InitText");
      original = msg;
      originalUid = msg ? msg->GetUId() : UID_ILLEGAL;
      view = mv;
   }
   void SetInitialFocus() override { calls.push_back("Focus"); }

   ~ReplyComposer() override { }

   /// The calls that set recipients, in order.
   std::vector<std::string> Recipients() const
   {
      std::vector<std::string> r;
      for ( const std::string& c : calls )
      {
         for ( const char *type : { "To ", "Cc ", "None ", "Newsgroup " } )
         {
            if ( c.compare(0, strlen(type), type) == 0 )
               r.push_back(c);
         }
      }
      return r;
   }

   /// The calls that start with the text.
   std::vector<std::string> Calls(const std::string& start) const
   {
      std::vector<std::string> r;
      for ( const std::string& c : calls )
      {
         if ( c.compare(0, start.size(), start) == 0 )
            r.push_back(c);
      }
      return r;
   }
};

/// Installed for its lifetime. Makes ReplyComposers unless told to fail, and
/// offers the composer given as the existing reply.
class ReplyComposerFactory : public ComposerFactory
{
public:
   std::vector<std::string> calls;
   std::vector<std::unique_ptr<ReplyComposer>> composers;
   bool fail = false;
   Composer *existing = nullptr;

   ReplyComposerFactory() : m_old(Composer_SetFactory(this)) { }
   ~ReplyComposerFactory() override { Composer_SetFactory(m_old); }

   Composer *CreateNewMessage(const MailFolder::Params&, Profile *) override
      { return Make("new message"); }
   Composer *CreateNewArticle(const MailFolder::Params&, Profile *) override
      { return Make("new article"); }
   void RestoreAll() override { }
   Composer *CreateReplyMessage(const MailFolder::Params&, Profile *profile,
                                Message *original) override
      { return Make("reply", profile, original); }
   Composer *CreateFollowUpArticle(const MailFolder::Params&, Profile *profile,
                                   Message *original) override
      { return Make("follow-up", profile, original); }
   Composer *CreateFwdMessage(const MailFolder::Params&, Profile *profile,
                              Message *original) override
      { return Make("forward", profile, original); }
   Composer *CheckForExistingReply(Message *) override
   {
      calls.push_back("existing?");
      return existing;
   }

   /// The only composer made; null (and a failure) unless exactly one was.
   ReplyComposer *Only() const
   {
      EXPECT_EQ(composers.size(), 1u);
      return composers.size() == 1 ? composers[0].get() : nullptr;
   }

private:
   Composer *Make(const std::string& what, Profile *profile = nullptr,
                  Message *original = nullptr)
   {
      calls.push_back(what + (profile ? "" : " without profile") +
                      (original ? "" : " without message"));
      if ( fail )
         return nullptr;
      composers.emplace_back(new ReplyComposer);
      return composers.back().get();
   }

   ComposerFactory *m_old;
};

} // namespace zmtest

#endif // ZMTEST_REPLY_RECORDINGCOMPOSER_H
