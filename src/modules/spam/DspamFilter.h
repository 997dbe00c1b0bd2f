// The statistical spam filter "dspam": checks a whole message against what it
// learned from training folders and from the user's corrections.
#ifndef MODULES_SPAM_DSPAMFILTER_H
#define MODULES_SPAM_DSPAMFILTER_H

#include "SpamFilter.h"

struct _ds_spam_totals;
struct DSPAM_CTX;
class ZFolder;

class DspamFilter : public SpamFilter
{
public:
   DspamFilter() { }

   void DoReclassify(Profile *profile, const Message& msg, bool isSpam) override;
   void DoTrain(Profile *profile, const Message& msg, bool isSpam) override;
   int DoCheckIfSpam(Profile *profile, const Message& msg, const wxString& param,
                     wxString *result) override;
   const char *GetOptionPageIconName() const override { return "dspam"; }
   SpamOptionsPage *CreateOptionPage(wxBookCtrlBase *book, Profile *profile) const override;
   wxString GetLongName() const override;
   const char *GetName() const override { return "dspam"; }
   int GetPriority() const override { return 100; }

   /// The statistics in a message box.
   void ShowStats(wxWindow *parent) const;
   /// Lets the user choose a folder and whether it holds spam, then trains on
   /// it (the window library provides it).
   void Train(wxWindow *parent);
   /// Trains on every message of the folder, with a progress window that can
   /// stop it; false when the folder or its listing could not be had.
   bool TrainOnFolder(const ZFolder *folder, bool isSpam, wxWindow *parent);

   /// The text of the statistics box.
   static wxString FormatStats(const _ds_spam_totals& totals);

   /// Writes the store now (as at exit): after a training or for a test.
   static void FlushStore();
   /// Closes the store; the next operation opens it again.
   static void CloseStore();
   /// The store's file.
   static wxString GetStorePath();

   /// What a processing step does before and after the classifier runs.
   class Preparation;

private:
   /// A context in that mode, attached to the store; null when that fails.
   static DSPAM_CTX *GetCtx(int mode, unsigned flags);
   bool DoProcess(const Message& msg, Preparation& prep);
   void Learn(const Message& msg, bool isSpam, int source);
};

/// The module "DspamFilter".
ZModule *DspamFilter_Create(int major, int minor, int release, ZInterface *zif,
                            int *errorCode);

#endif // MODULES_SPAM_DSPAMFILTER_H
