// The statistical spam filter over the classifier of zdspam.h.
#include "modules/spam/DspamFilter.h"
#include "modules/spam/zdspam.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "MailFolder.h"
#include "Message.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "ZProgress.h"
#include "ZRunAtExit.h"
#include "ZUI.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

namespace
{

// the one store of the process, open from the first context until exit
ZDspamStore *gs_store = nullptr;

// Registers CloseStore for the end of the process, since no operation below closes the store
// itself; DoProcess and ShowStats destroy just their context.
ZRunFunctionAtExit gs_closeStore(&DspamFilter::CloseStore);

const char DSPAM_USER[] = "zelmarin";

// the user directory; before the start-up has made it, the one configured
wxString UserDir()
{
   // Empty without an application or a profile. GetCtx and GetStorePath both ask here, so they
   // name the same directory as long as it does not change between the calls.
   if ( !zApp )
      return wxString();
   if ( !zApp->GetLocalDir().empty() )
      return zApp->GetLocalDir();
   return zApp->GetProfile()
             ? GetOptionValue(zApp->GetProfile(), ZOPT_UserDirectory).GetText()
             : wxString();
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// what is done around the classifier
// ----------------------------------------------------------------------------

class DspamFilter::Preparation
{
public:
   // Both hooks are empty so that a subclass overrides just the side it needs: a check reads the
   // context afterwards, a learning step fills it in beforehand.
   virtual ~Preparation() { }
   virtual void Before(DSPAM_CTX *) { }
   virtual void After(DSPAM_CTX *) { }
};

namespace
{

class CheckPreparation : public DspamFilter::Preparation
{
public:
   void After(DSPAM_CTX *ctx) override
   {
      // Copies the verdict out of the context, because DoProcess destroys that before
      // DoCheckIfSpam looks at the result. When processing fails this does not run and the fields
      // keep their defaults.
      spam = ctx->result == DSR_ISSPAM;
      probability = ctx->probability;
   }

   bool spam = false;
   double probability = 0;
};

class LearnPreparation : public DspamFilter::Preparation
{
public:
   LearnPreparation(bool isSpam, int source) : m_isSpam(isSpam), m_source(source) { }

   void Before(DSPAM_CTX *ctx) override
   {
      // The known answer must be in the context before dspam_process runs, as that call works from
      // it. The source tells a correction (DSS_ERROR) from training on a collection (DSS_CORPUS).
      ctx->classification = m_isSpam ? DSR_ISSPAM : DSR_ISINNOCENT;
      ctx->source = m_source;
   }

private:
   bool m_isSpam;
   int m_source;
};

} // anonymous namespace

// ----------------------------------------------------------------------------
// DspamFilter
// ----------------------------------------------------------------------------

wxString DspamFilter::GetLongName() const
{
   return _("Statistical filter");
}

SpamOptionsPage *DspamFilter::CreateOptionPage(wxBookCtrlBase *book, Profile *profile) const
{
   return SpamFilter_MakePage(this, book, profile);
}

wxString DspamFilter::GetStorePath()
{
   return wxString(dspam_store_path(std::string(UserDir().mb_str(wxConvFile)), DSPAM_USER));
}

DSPAM_CTX *DspamFilter::GetCtx(int mode, unsigned flags)
{
   const wxString home = UserDir();
   DSPAM_CTX *ctx = dspam_create(DSPAM_USER, nullptr, home.mb_str(wxConvFile), mode, flags);
   if ( !ctx )
      return nullptr;

   ctx->algorithms = DSA_GRAHAM | DSA_BURTON | DSP_GRAHAM;
   ctx->tokenizer = DSZ_CHAIN;
   dspam_addattribute(ctx, "HashAutoExtend", "on");
   // The store is shared: gs_store is null for the first context and the already open store
   // afterwards. If attaching fails, the context is destroyed here, so a caller that gets null has
   // nothing to release.
   if ( dspam_attach(ctx, gs_store) != 0 )
   {
      dspam_destroy(ctx);
      return nullptr;
   }

   gs_store = ctx->storage;
   return ctx;
}

void DspamFilter::FlushStore()
{
   if ( gs_store )
      dspam_flush_storage(gs_store);
}

void DspamFilter::CloseStore()
{
   dspam_shutdown_storage(gs_store);
   // Without this reset the next GetCtx would attach to a store that has been shut down, and
   // FlushStore would write to it.
   gs_store = nullptr;
}

bool DspamFilter::DoProcess(const Message& msg, Preparation& prep)
{
   DSPAM_CTX *ctx = GetCtx(DSM_PROCESS, DSF_NOISE | DSF_WHITELIST);
   if ( !ctx )
      return false;

   wxString text;
   if ( !msg.WriteToString(text, true) )
   {
      wxLogError(_("Failed to get the message text."));
      dspam_destroy(ctx);
      return false;
   }

   prep.Before(ctx);
   // one character per byte of the message
   const bool ok = dspam_process(ctx, text.mb_str(wxConvISO8859_1)) == 0;
   // After reads from the context, so it has to run before dspam_destroy, and only when processing
   // has left a result there.
   if ( ok )
      prep.After(ctx);
   else
      wxLogError(_("Statistical filter: processing message failed."));
   dspam_destroy(ctx);
   return ok;
}

int DspamFilter::DoCheckIfSpam(Profile *, const Message& msg, const wxString&,
                               wxString *result)
{
   CheckPreparation check;
   // A message that could not be processed counts as not spam, and result is left untouched unless
   // the answer is 1. A probability of 0.98765 is reported as "probability = 0.988".
   if ( !DoProcess(msg, check) || !check.spam )
      return 0;

   if ( result )
      *result = wxString::Format("probability = %0.3f", check.probability);
   return 1;
}

void DspamFilter::Learn(const Message& msg, bool isSpam, int source)
{
   LearnPreparation learn(isSpam, source);
   DoProcess(msg, learn);
}

void DspamFilter::DoTrain(Profile *, const Message& msg, bool isSpam)
{
   // Does not write the store, unlike DoReclassify: TrainOnFolder calls this for a whole folder
   // and flushes once after its loop.
   Learn(msg, isSpam, DSS_CORPUS);
}

void DspamFilter::DoReclassify(Profile *, const Message& msg, bool isSpam)
{
   Learn(msg, isSpam, DSS_ERROR);
   // a correction is rare and the user expects it to stay
   FlushStore();
}

wxString DspamFilter::FormatStats(const _ds_spam_totals& t)
{
   // Learned and classified messages are added, then the misclassified and corpus-fed ones taken
   // off: 10 learned, 5 classified, 2 misclassified and 4 corpus-fed give 9. A negative difference
   // is shown as 0.
   const long totalSpam = std::max(0L, t.spam_learned + t.spam_classified -
                                       t.spam_misclassified - t.spam_corpusfed);
   const long totalInnocent = std::max(0L, t.innocent_learned + t.innocent_classified -
                                           t.innocent_misclassified -
                                           t.innocent_corpusfed);
   // With 1000 innocent messages learned and 600 classified, 900 are left; from 2500 on the figure
   // stays at 0. Spam does not count towards it.
   const long left = std::max(0L, 2500 - t.innocent_learned - t.innocent_classified);
   return wxString::Format(_("Total Spam:\t%6ld\n"
                             "Total Innocent:\t%6ld\n"
                             "Spam Misclassified:\t%6ld\n"
                             "Innocent Misclassified:\t%6ld\n"
                             "Spam Corpusfed:\t%6ld\n"
                             "Innocent Corpusfed:\t%6ld\n"
                             "Training Left:\t%6ld\n"),
                           totalSpam, totalInnocent,
                           std::max(0L, t.spam_misclassified),
                           std::max(0L, t.innocent_misclassified),
                           std::max(0L, t.spam_corpusfed),
                           std::max(0L, t.innocent_corpusfed), left);
}

void DspamFilter::ShowStats(wxWindow *parent) const
{
   DSPAM_CTX *ctx = GetCtx(DSM_CLASSIFY, 0);
   if ( !ctx )
   {
      wxLogError(_("Statistical filter: library initialization failed."));
      return;
   }

   const wxString text = FormatStats(ctx->totals);
   dspam_destroy(ctx);
   ZDialog_Message(text, parent, _("Statistical Filter Statistics"));
}

bool DspamFilter::TrainOnFolder(const ZFolder *folder, bool isSpam, wxWindow *parent)
{
   MailFolder *mf = MailFolder::OpenFolder(folder, MailFolder::ReadOnly);
   if ( !mf )
   {
      wxLogError(_("Failed to open folder \"%s\" with training messages."),
                 folder->GetFullName());
      return false;
   }

   HeaderInfoList *headers = mf->GetHeaders();
   if ( !headers )
   {
      wxLogError(_("Failed to get headers of the training messages."));
      mf->DecRef();
      return false;
   }

   const unsigned long count = headers->Count();
   {
      ZProgressDialog progress(_("Training the statistical filter, please wait..."),
                               wxString(), int(count), parent, ZProgress_CanAbort);
      for ( unsigned long i = 1; i <= count; i++ )
      {
         // Stopping leaves the loop but not the method: what was trained so far is kept and
         // flushed below, and the return value is still true.
         if ( !progress.Update(int(i), wxString::Format(_("Message %lu of %lu"), i, count)) )
            break;

         // Positions shown to the user start at 1, those of the listing at 0. A missing entry or
         // message is warned about and skipped, so it does not end the training.
         const HeaderInfo *hi = headers->GetItem(i - 1);
         Message *msg = hi ? mf->GetMessage(hi->GetUId()) : nullptr;
         if ( !msg )
         {
            wxLogWarning(_("Failed to retrieve message #%lu."), i);
            continue;
         }
         DoTrain(nullptr, *msg, isSpam);
         msg->DecRef();
      }
   }

   // Gives back the references taken above, the listing before its folder. The early return after
   // a failed GetHeaders has just the folder to release.
   headers->DecRef();
   mf->DecRef();
   FlushStore();
   return true;
}

// ----------------------------------------------------------------------------
// the module
// ----------------------------------------------------------------------------


class DspamFilterModule : public SpamFilterFactory
{
public:
   explicit DspamFilterModule(ZInterface *zif) : SpamFilterFactory(zif) { }

   SpamFilter *Create() const override { return new DspamFilter; }

   ZMODULE_DECLARE();
};

ZMODULE_DEFINE(DspamFilterModule, "DspamFilter", "SpamFilter",
               "Statistical Spam Filter",
               "Classifies whole messages by what it learned from known spam and ham.");

ZModule *DspamFilter_Create(int major, int minor, int release, ZInterface *zif,
                            int *errorCode)
{
   return DspamFilterModule::Create(major, minor, release, zif, errorCode);
}
