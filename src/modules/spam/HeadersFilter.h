// The spam filter "headers": cheap tests of a message's headers, subject and
// MIME structure, and a white list of senders that overrides them.
#ifndef MODULES_SPAM_HEADERSFILTER_H
#define MODULES_SPAM_HEADERSFILTER_H

#include "SpamFilter.h"

/// One test: its switch in the profile and on the options page.
class SpamOption
{
public:
   virtual ~SpamOption() { }

   virtual bool GetDefault() const = 0;
   /// The name in a parameter string.
   virtual const char *GetToken() const = 0;
   virtual const char *GetProfileName() const = 0;
   /// The label of its check box, untranslated.
   virtual const char *GetLabel() const = 0;
   /// The rows it has on the options page: its check box and any note.
   virtual size_t GetEntriesCount() const { return 1; }
   /// The note below the check box when it has two rows, untranslated.
   virtual const char *GetNote() const { return nullptr; }

   /// The reason (translated) when the message fails the test, else empty.
   virtual wxString Check(const Message& msg) const = 0;
};

class HeadersFilter : public SpamFilter
{
public:
   HeadersFilter() { }

   // it can't learn
   void DoReclassify(Profile *, const Message&, bool) override { }
   void DoTrain(Profile *, const Message&, bool) override { }
   int DoCheckIfSpam(Profile *profile, const Message& msg, const wxString& param,
                     wxString *result) override;
   const char *GetOptionPageIconName() const override { return "spam"; }
   SpamOptionsPage *CreateOptionPage(wxBookCtrlBase *book, Profile *profile) const override;
   wxString GetLongName() const override;
   const char *GetName() const override { return "headers"; }
   int GetPriority() const override { return 30; }

   /// The tests in the order of the options page.
   static size_t GetOptionCount();
   static const SpamOption& GetPageOption(size_t n);

   /// The host test of an X-Authentication-Warning value: true for spam.
   static bool IsSuspiciousXAuth(const wxString& value);
};

/// The module "HeadersFilter".
ZModule *HeadersFilter_Create(int major, int minor, int release, ZInterface *zif,
                              int *errorCode);

#endif // MODULES_SPAM_HEADERSFILTER_H
