// The composer as the core sees it: composer windows live in the window library,
// which installs the factory that makes them; the core only talks to this interface.
#ifndef COMPOSER_H
#define COMPOSER_H

#include "MailFolder.h"

#include <wx/string.h>

class wxFrame;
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

   /// A new mail or news composer window, or null.
   static Composer *CreateNewMessage(const MailFolder::Params& params,
                                     Profile *profile = nullptr);
   static Composer *CreateNewArticle(const MailFolder::Params& params,
                                     Profile *profile = nullptr);
   /// Reopens the composers autosaved by a run that did not end normally.
   static void RestoreAll();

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
   virtual ~ComposerFactory() { }
};

/// Installs the factory (not owned), returning the previous one.
ComposerFactory *Composer_SetFactory(ComposerFactory *factory);

#endif // COMPOSER_H
