// The composer as the core sees it: composer windows live in the window library,
// which installs the factory that makes them; the core only talks to this interface.
#ifndef COMPOSER_H
#define COMPOSER_H

#include "MailFolder.h"

#include <wx/string.h>

class wxFrame;
class Message;
class MessageView;
class Profile;

/// The recipient kinds of a composer.
enum RecipientType
{
   Recipient_To,
   Recipient_Cc,
   Recipient_Bcc,
   Recipient_Newsgroup,
   Recipient_Fcc,
   Recipient_None,    // shown but not used for sending
   Recipient_Max      // the composer's default kind
};

/// One composer window; its window owns it.
class Composer
{
public:
   /// Does nothing for an empty text; expand looks the text up in the address books.
   virtual void AddRecipients(const wxString& addresses,
                              RecipientType type = Recipient_Max,
                              bool expand = true) = 0;
   virtual void SetSubject(const wxString& subject) = 0;
   virtual void InsertText(const wxString& text) = 0;
   /// Marks the message as not modified.
   virtual void ResetDirty() = 0;
   virtual wxFrame *GetTopLevelFrame() const = 0;

   // what replies and forwards set up; the window library's composer
   // overrides them
   /// Adds or replaces an extra header; an empty value removes it.
   virtual void AddHeaderEntry(const wxString& name, const wxString& value);
   virtual void SetFrom(const wxString& from);
   /// Fills the editor from the template, expanded against the message.
   virtual void InitText(Message *original = nullptr, MessageView *view = nullptr);
   /// Puts the focus where a reply or forward is typed on.
   virtual void SetInitialFocus();

   /// A new mail or news composer window, or null.
   static Composer *CreateNewMessage(const MailFolder::Params& params,
                                     Profile *profile = nullptr);
   static Composer *CreateNewArticle(const MailFolder::Params& params,
                                     Profile *profile = nullptr);
   /// A composer answering or forwarding the message, or null.
   static Composer *CreateReplyMessage(const MailFolder::Params& params,
                                       Profile *profile, Message *original);
   static Composer *CreateFollowUpArticle(const MailFolder::Params& params,
                                          Profile *profile, Message *original);
   static Composer *CreateFwdMessage(const MailFolder::Params& params,
                                     Profile *profile, Message *original);
   /// An open composer already replying to the message that the user chose
   /// to reuse, or null.
   static Composer *CheckForExistingReply(Message *original);
   /// Reopens the composers autosaved by a run that did not end normally.
   static void RestoreAll();
   /// Autosaves every open composer: how many were saved, -1 when not all could be.
   static int SaveAll();

protected:
   virtual ~Composer() { }
};

/// What makes composer windows; installed by the window library.
class ComposerFactory
{
public:
   virtual Composer *CreateNewMessage(const MailFolder::Params& params,
                                      Profile *profile) = 0;
   virtual Composer *CreateNewArticle(const MailFolder::Params& params,
                                      Profile *profile) = 0;
   virtual void RestoreAll() = 0;
   /// Nothing to save by default.
   virtual int SaveAll();
   // none of these by default
   virtual Composer *CreateReplyMessage(const MailFolder::Params& params,
                                        Profile *profile, Message *original);
   virtual Composer *CreateFollowUpArticle(const MailFolder::Params& params,
                                           Profile *profile, Message *original);
   virtual Composer *CreateFwdMessage(const MailFolder::Params& params,
                                      Profile *profile, Message *original);
   virtual Composer *CheckForExistingReply(Message *original);
   virtual ~ComposerFactory() { }
};

/// Installs the factory (not owned), returning the previous one.
ComposerFactory *Composer_SetFactory(ComposerFactory *factory);

#endif // COMPOSER_H
