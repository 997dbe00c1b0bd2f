// The options pages of the program's own spam filters and the training of the
// statistical filter from a folder the user picks.
#include "modules/spam/DspamFilter.h"
#include "modules/spam/HeadersFilter.h"
#include "modules/spam/ServerSideFilter.h"

#include "Profile.h"
#include "ZFolder.h"
#include "ZUI.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/options/SpamOptionsDialog.h"

#include <wx/button.h>
#include <wx/intl.h>

#include <vector>

namespace
{

// ----------------------------------------------------------------------------
// the headers filter
// ----------------------------------------------------------------------------

struct FieldTable
{
   // Row n of a page is fields[n] with its default in defaults[n]. The page is given a single
   // count for both, so they must stay equally long; adding rows through Add() ensures that.
   std::vector<OptionField> fields;
   std::vector<ConfigValueDefault> defaults;

   // Rows that store no setting, such as plain text, leave def out and get an empty
   // ConfigValueDefault, which keeps the later rows aligned.
   void Add(const char *label, std::uint32_t flags, int enable,
            const ConfigValueDefault& def = ConfigValueDefault())
   {
      fields.push_back({ label, flags, enable });
      defaults.push_back(def);
   }
};

// the introduction, then each test's rows in the order of the page
const FieldTable& HeadersFields()
{
   // Built on the first call and constant afterwards, so the data() pointers that
   // HeadersOptionsPage hands to its base stay valid and repeated calls see the same table.
   // wxTRANSLATE() only marks the introduction for translation, so the stored text does not depend
   // on the language in use when the table is built.
   static const FieldTable table = []
   {
      FieldTable t;
      t.Add(wxTRANSLATE("Zelmarin may use several heuristic tests to detect spam.\n"
                        "Please choose the ones you'd like to be used by checking\n"
                        "the corresponding entries.\n"
                        "\n"
                        "So the message is considered to be spam if it has..."),
            Field_Message, -1);
      // Row numbers differ from option numbers, since row 0 is the introduction and notes take up
      // rows as well. If option 0 has a note, its check box is row 1, the note row 2 and the check
      // box of option 1 row 3.
      for ( size_t n = 0; n < HeadersFilter::GetOptionCount(); n++ )
      {
         const SpamOption& opt = HeadersFilter::GetPageOption(n);
         t.Add(opt.GetLabel(), Field_Bool, -1,
               ConfigValueDefault(opt.GetProfileName(), long(opt.GetDefault())));
         if ( opt.GetEntriesCount() > 1 && opt.GetNote() )
            t.Add(opt.GetNote(), Field_Message, -1);
      }
      return t;
   }();
   return table;
}

class HeadersOptionsPage : public SpamOptionsPage
{
public:
   HeadersOptionsPage(wxBookCtrlBase *book, Profile *profile)
      : SpamOptionsPage(book, _("Headers filter"), profile, HeadersFields().fields.data(),
                        HeadersFields().defaults.data(), HeadersFields().fields.size())
   {
   }
};

// ----------------------------------------------------------------------------
// the statistical filter
// ----------------------------------------------------------------------------

enum
{
   // These values are the row numbers in gs_dspamFields and gs_dspamDefaults, and OnButton() uses
   // them to tell the buttons apart. A new row has to go into the same place in the enum and in
   // both arrays, with DspamField_Max kept last because it is the count.
   DspamField_Help,
   DspamField_Train,
   DspamField_Stats,
   DspamField_Max
};

const OptionField gs_dspamFields[DspamField_Max] =
{
   { wxTRANSLATE("This page allows you to configure the statistical filter,\n"
                 "which judges a whole message by the words in it.\n"
                 "\n"
                 "Before it can be used with maximal efficiency, the filter\n"
                 "has to be trained, that is fed some known spam and\n"
                 "non-spam (ham) messages. The simplest way to do this\n"
                 "is to use the buttons below to train using all messages\n"
                 "from an existing folder. You can also check the statistics\n"
                 "to see how much training is still required.\n"
                 "\n"
                 "Alternatively, you can start using the filter immediately, but\n"
                 "then it would probably misclassify some of the messages and\n"
                 "you would need to correct it using the \"Message|Spam\" menu\n"
                 "entries."), Field_Message, -1 },
   { wxTRANSLATE("&Train..."), Field_SubDlg, -1 },
   { wxTRANSLATE("Show &statistics"), Field_SubDlg, -1 },
};

// No row of this page stores a setting, as one is text and two are buttons. The entries are still
// needed, because the page takes one count for both arrays.
const ConfigValueDefault gs_dspamDefaults[DspamField_Max] =
{
   ConfigValueDefault(), ConfigValueDefault(), ConfigValueDefault(),
};

// Holds its own reference to the filter from construction to destruction, because the buttons call
// into it. The filter therefore outlives the page even if SpamFilter::UnloadAll() drops the list's
// reference first.
class DspamOptionsPage : public SpamOptionsPage
{
public:
   DspamOptionsPage(wxBookCtrlBase *book, Profile *profile, DspamFilter *filter)
      : SpamOptionsPage(book, _("Statistical filter"), profile, gs_dspamFields,
                        gs_dspamDefaults, DspamField_Max),
        m_filter(filter)
   {
      m_filter->IncRef();
      // Button events are command events and travel up from the control to its parent windows, so
      // this one handler on the page receives the clicks of both buttons.
      Bind(wxEVT_BUTTON, &DspamOptionsPage::OnButton, this);
   }

   ~DspamOptionsPage() override { m_filter->DecRef(); }

private:
   // Finds out which row's control sent the event. Clicks from other controls are passed on with
   // Skip(), otherwise handlers further up would not see them.
   void OnButton(wxCommandEvent& event)
   {
      wxWindow *win = dynamic_cast<wxWindow *>(event.GetEventObject());
      if ( IsFieldControl(win, DspamField_Train) )
         m_filter->Train(this);
      else if ( IsFieldControl(win, DspamField_Stats) )
         m_filter->ShowStats(this);
      else
         event.Skip();
   }

   DspamFilter *m_filter;
};

// ----------------------------------------------------------------------------
// the server-side filter
// ----------------------------------------------------------------------------

enum
{
   // Row numbers for the two tables below. They also serve as links between rows inside
   // gs_serverFields, where ServerField_Header stands for 2 and ServerField_Folder for 6, so use
   // the names there and not the numbers when rows are added or moved.
   ServerField_Help,
   ServerField_HeaderHelp,
   ServerField_Header,
   ServerField_ValueHelp,
   ServerField_Value,
   ServerField_FolderHelp,
   ServerField_Folder,
   ServerField_BounceHelp,
   ServerField_BounceHam,
   ServerField_BounceSpam,
   ServerField_Max
};

// The last member of a row ties it to another one. The two value rows hold 2, the row of the
// header name, and the three bounce rows hold -6, the negated row of the folder. The minus sign
// agrees with ServerSideFilter::DoReclassify(), which looks at the addresses only when no folder
// is set. Rows without such a tie hold -1.
const OptionField gs_serverFields[ServerField_Max] =
{
   { wxTRANSLATE("This page is used for configuring Zelmarin integration\n"
                 "with a server-side spam filter. Such filters are operated\n"
                 "by some ISPs and typically insert special headers in the\n"
                 "incoming messages indicating whether an email was recognized\n"
                 "as spam.\n"
                 "\n"
                 "If the filter is of probabilistic nature, there should also\n"
                 "be a way to train it, i.e. correct its mistakes when it wrongly\n"
                 "classifies a non-spam message as ham or, on the contrary, doesn't\n"
                 "recognize a spam. This is usually done either by resending the\n"
                 "message which was incorrectly classified to some special address\n"
                 "or moving it to a special \"Spam\" folder and you should choose\n"
                 "the appropriate option below.\n"
                 "\n"
                 "Notice that operation of server-side filter is not under Zelmarin\n"
                 "control. If you prefer to do spam checks locally, please use\n"
                 "the integrated statistical filter instead of this one.\n"),
     Field_Message, -1 },
   { wxTRANSLATE("\nEnter the name of the header added by the server-side filter.\n"
                 "For example, use \"X-Spam-Flag\" for SpamAssassin or\n"
                 "\"X-DSPAM-Result\" for DSPAM."), Field_Message, -1 },
   { wxTRANSLATE("&Header to check"), Field_Text, -1 },
   { wxTRANSLATE("\nEnter the value of the header selected above indicating that\n"
                 "the message is spam. E.g. use \"YES\" with \"X-Spam-Flag\" or\n"
                 "\"Spam\" with \"X-DSPAM-Result\". This value must match (case-sensitively)\n"
                 "in the beginning of the string for the message to be recognized as spam."),
     Field_Message, ServerField_Header },
   { wxTRANSLATE("&Value indicating spam"), Field_Text, ServerField_Header },
   { wxTRANSLATE("\n\nIf the message reclassification is done by moving it in a special\n"
                 "folder, select it here. Otherwise leave it empty and, if the\n"
                 "filter supports reclassification at all, fill in the addresses below."),
     Field_Message, -1 },
   { wxTRANSLATE("Server &folder for spam"), Field_Folder, -1 },
   { wxTRANSLATE("\nThe \"Mark as ham\" command resends a message wrongly recognized as\n"
                 "spam to the first address below, and the \"Dispose as spam\" command\n"
                 "resends spam that was not recognized to the second one."),
     Field_Message, -ServerField_Folder },
   { wxTRANSLATE("Resend &non-spam to"), Field_Text, -ServerField_Folder },
   { wxTRANSLATE("Resend &spam to"), Field_Text, -ServerField_Folder },
};

// The keys must be spelled as ServerSideFilter reads them in DoCheckIfSpam() and DoReclassify(),
// or the page would edit entries that the filter does not use. The order follows the enum above.
// Leaving an entry out would still compile, since the array size is fixed, but would shift the
// later keys to the wrong rows.
const ConfigValueDefault gs_serverDefaults[ServerField_Max] =
{
   ConfigValueDefault(),
   ConfigValueDefault(),
   ConfigValueDefault("ServerSpamHeaderName", ""),
   ConfigValueDefault(),
   ConfigValueDefault("ServerSpamHeaderValue", ""),
   ConfigValueDefault(),
   ConfigValueDefault("ServerSpamFolder", ""),
   ConfigValueDefault(),
   ConfigValueDefault("ServerSpamBounceHam", ""),
   ConfigValueDefault("ServerSpamBounceSpam", ""),
};

class ServerSideOptionsPage : public SpamOptionsPage
{
public:
   ServerSideOptionsPage(wxBookCtrlBase *book, Profile *profile)
      : SpamOptionsPage(book, _("Server Side"), profile, gs_serverFields,
                        gs_serverDefaults, ServerField_Max)
   {
   }
};

// Picks the page by the filter's class and not by its name, so renaming a filter does not affect
// it. For a filter of another class the answer is null, which SpamFilter_MakePage() hands on to
// its caller. The cast that removes const is needed because the hook passes a const filter while
// training and reference counting need a mutable one.
SpamOptionsPage *MakePage(const SpamFilter *filter, wxBookCtrlBase *book, Profile *profile)
{
   if ( dynamic_cast<const HeadersFilter *>(filter) )
      return new HeadersOptionsPage(book, profile);
   if ( dynamic_cast<const ServerSideFilter *>(filter) )
      return new ServerSideOptionsPage(book, profile);
   // the page trains the filter: it is the filter's own object
   if ( const DspamFilter *dspam = dynamic_cast<const DspamFilter *>(filter) )
      return new DspamOptionsPage(book, profile, const_cast<DspamFilter *>(dspam));
   return nullptr;
}

// The maker that was set before this one, kept to be put back and not consulted by MakePage(). It
// may well be null, so the separate flag below records whether the pages are installed.
SpamOptionPageMaker gs_previousMaker = nullptr;
bool gs_pagesInstalled = false;

} // anonymous namespace

// Asks for a folder and then for its kind, and leaves the work to TrainOnFolder(). The answer 1
// means spam, -1 means cancelled, and what remains is taken as non-spam.
void DspamFilter::Train(wxWindow *parent)
{
   ZFolder *folder = ZDialog_ChooseFolder(parent, nullptr, 0);
   if ( !folder )
      return;

   const int answer = ZDialog_YesNoCancel(
      wxString::Format(_("Does the folder \"%s\" contain spam?"), folder->GetFullName()),
      parent, _("Choose statistical filter training mode"));
   if ( answer != -1 )
      TrainOnFolder(folder, answer == 1, parent);
   // Reached after a cancelled question too, so the reference from the folder chooser is released
   // on both paths.
   folder->DecRef();
}

void SpamFilterPages_Install()
{
   // A second call must stop here: SpamFilter_SetPageMaker() would return MakePage itself, and
   // saving that would lose the maker that SpamFilterPages_Remove() has to restore.
   if ( gs_pagesInstalled )
      return;
   gs_previousMaker = SpamFilter_SetPageMaker(&MakePage);
   gs_pagesInstalled = true;
}

void SpamFilterPages_Remove()
{
   if ( !gs_pagesInstalled )
      return;
   // Puts back what SpamFilterPages_Install() found, null included. A maker set by other code in
   // the meantime is replaced as well, so nested makers have to be removed in reverse order. With
   // the flag cleared afterwards, the pages can be installed again.
   SpamFilter_SetPageMaker(gs_previousMaker);
   gs_previousMaker = nullptr;
   gs_pagesInstalled = false;
}
