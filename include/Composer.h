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

class ComposerOptions;
class MimePart;

/// One composer window; its window owns it. The operations come in the order
/// the window implements them.
class Composer
{
public:
   /// The texts of the rows of that kind, joined with ", ".
   virtual wxString GetRecipients(RecipientType type) const;
   virtual wxString GetSubject() const;
   virtual void SetFrom(const wxString& from);
   /// The user's own address as From, when the window shows a From field.
   virtual void SetDefaultFrom();
   virtual void SetSubject(const wxString& subject) = 0;
   /// Does nothing for an empty text; expand looks the text up in the address books.
   virtual void AddRecipients(const wxString& addresses,
                              RecipientType type = Recipient_Max,
                              bool expand = true) = 0;
   /// Adds or replaces an extra header; an empty value removes it.
   virtual void AddHeaderEntry(const wxString& name, const wxString& value);
   /// Fills the editor from the template, expanded against the message.
   virtual void InitText(Message *original = nullptr, MessageView *view = nullptr);
   /// Puts the focus where a reply or forward is typed on.
   virtual void SetInitialFocus();
   virtual void InsertFile(const wxString& filename, const wxString& mimetype = wxString());
   /// Takes over the buffer, which must come from malloc().
   virtual void InsertData(void *data, size_t length,
                           const wxString& mimetype = wxString(),
                           const wxString& name = wxString(),
                           const wxString& filename = wxString());
   virtual void InsertText(const wxString& text) = 0;
   virtual void InsertMimePart(const MimePart *part);
   virtual void MoveCursorTo(int x, int y);
   virtual void MoveCursorBy(int dx, int dy);
   /// Marks the message as not modified.
   virtual void ResetDirty() = 0;
   virtual void SetDirty();
   virtual wxFrame *GetFrame() const { return GetTopLevelFrame(); }
   virtual wxFrame *GetTopLevelFrame() const = 0;
   /// True when the first focus of the editor was handled here.
   virtual bool OnFirstTimeFocus();
   virtual void OnFirstTimeModify();
   /// Not counted for the caller.
   virtual Profile *GetProfile() const;
   /// The display options; null without a window.
   virtual const ComposerOptions *GetOptions() const;

   void AddTo(const wxString& to) { AddRecipients(to, Recipient_To, true); }
   void AddCc(const wxString& cc) { AddRecipients(cc, Recipient_Cc, true); }
   void AddBcc(const wxString& bcc) { AddRecipients(bcc, Recipient_Bcc, true); }
   void AddFcc(const wxString& fcc) { AddRecipients(fcc, Recipient_Fcc, true); }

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
   /// A new composer filled from a stored message; takes over the caller's
   /// reference to the message. Null when none could be made.
   static Composer *EditMessage(Profile *profile, Message *message);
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
   /// Releases the message and makes none by default.
   virtual Composer *EditMessage(Profile *profile, Message *message);
   virtual ~ComposerFactory() { }
};

/// Installs the factory (not owned), returning the previous one.
ComposerFactory *Composer_SetFactory(ComposerFactory *factory);
/// The installed factory, null when none.
ComposerFactory *Composer_GetFactory();

#endif // COMPOSER_H
