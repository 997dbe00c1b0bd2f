// The date format dialog.
#include "gui/dialogs/DateFormatDialog.h"

#include "Options.h"
#include "Profile.h"
#include "ZFolder.h"
#include "strutil.h"

#include <wx/checkbox.h>
#include <wx/layout.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <ctime>

// Lets the user edit the date format and the GMT setting of a profile, with an example of the
// result. The specifier and label tables run in parallel, and their common index is also the id of
// the menu item that inserts the specifier. The dialog loads the stored values into its controls,
// builds the example from what the controls hold at that moment, and writes to the profile in
// TransferDataFromWindow. A timer owned by the dialog runs for as long as the dialog exists.
const char *const DateFormatSpecifiers[] =
{
   "%d", "%a", "%A", "%m", "%b", "%B", "%y", "%Y",
   "%H", "%I", "%p", "%M", "%S", "%Z", "%c", "%x",
};

// These are only marked for translation here; the text is looked up when the menu is built. The
// order must be that of DateFormatSpecifiers: entry 7, "1999 (year)", inserts "%Y".
const char *const DateFormatLabels[] =
{
   wxTRANSLATE("31 (Day)"),
   wxTRANSLATE("Mon"),
   wxTRANSLATE("Monday"),
   wxTRANSLATE("12 (Month)"),
   wxTRANSLATE("Nov"),
   wxTRANSLATE("November"),
   wxTRANSLATE("99 (year)"),
   wxTRANSLATE("1999 (year)"),
   wxTRANSLATE("24 (hour)"),
   wxTRANSLATE("12 (hour)"),
   wxTRANSLATE("am/pm"),
   wxTRANSLATE("59 (minutes)"),
   wxTRANSLATE("29 (seconds)"),
   wxTRANSLATE("EST (timezone)"),
   wxTRANSLATE("Default format including time"),
   wxTRANSLATE("Default format without time"),
};

const size_t DateFormatCount = WXSIZEOF(DateFormatSpecifiers);

// This catches a missing entry but not a swapped one, so add new entries at the same position in
// both tables.
static_assert(WXSIZEOF(DateFormatSpecifiers) == WXSIZEOF(DateFormatLabels),
              "a label for every specifier");

// ----------------------------------------------------------------------------
// wxDateTextCtrl
// ----------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxDateTextCtrl, wxTextCtrl)
   EVT_RIGHT_DOWN(wxDateTextCtrl::OnRClick)
   EVT_MENU(wxID_ANY, wxDateTextCtrl::OnMenu)
wxEND_EVENT_TABLE()

wxDateTextCtrl::wxDateTextCtrl(wxWindow *parent)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                wxDefaultValidator, "text")
{
   m_menu = new wxMenu(_("Format Specifiers:"));
   // The ids run from 0 to DateFormatCount - 1, which is what OnMenu relies on to find the
   // specifier.
   for ( size_t n = 0; n < DateFormatCount; n++ )
      m_menu->Append((int)n, wxGetTranslation(DateFormatLabels[n]));
}

wxDateTextCtrl::~wxDateTextCtrl()
{
   // The menu is only ever shown as a popup and never attached to a menu bar, so nothing else
   // deletes it.
   delete m_menu;
}

void wxDateTextCtrl::OnRClick(wxMouseEvent& event)
{
   PopupMenu(m_menu, event.GetPosition());
}

void wxDateTextCtrl::OnMenu(wxCommandEvent& event)
{
   const int id = event.GetId();
   // The event table sends every menu id here, so ids outside the table are passed on to other
   // handlers. The sign is tested first because a negative id would become a huge size_t.
   if ( id < 0 || (size_t)id >= DateFormatCount )
   {
      event.Skip();
      return;
   }
   // Inserts at the cursor and leaves the rest of the format in place.
   WriteText(DateFormatSpecifiers[id]);
}

// ----------------------------------------------------------------------------
// wxDateFmtDialog
// ----------------------------------------------------------------------------

wxDateFmtDialog::wxDateFmtDialog(Profile *profile, wxWindow *parent)
   : wxOptionsPageSubdialog(profile, parent, _("Date Format"), "DateFormatDialog")
{
   // a folder's profile lives below the folder tree's group
   const wxString root = GetFolderTreeRootPath();
   wxString folder;
   // StartsWith stores what follows the prefix in folder, so a profile named root + "/Inbox/Work"
   // gives "Inbox/Work" for the title. Any other profile, or an empty remainder, gets the title
   // for the default format.
   if ( profile->GetName().StartsWith(root + "/", &folder) && !folder.empty() )
      folder = wxString::Format(_("&Date format for folder '%s'"), folder);
   else
      folder = _("&Default date format");
   wxStaticBox *box = CreateStdButtonsAndBox(folder, 0, 4220);

   auto *hint = new wxStaticText(this, wxID_ANY,
                                 _("Press the right mouse button over the\n"
                                   "input field to insert format specifiers."));
   // Each control gets a constraints object of its own, because the window takes ownership of it
   // in SetConstraints. The controls are made from top to bottom, since each one is placed
   // relative to an earlier one.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 20);
   c->width.AsIs();
   c->height.AsIs();
   hint->SetConstraints(c);

   m_textctrl = new wxDateTextCtrl(this);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(hint, 10);
   c->height.AsIs();
   m_textctrl->SetConstraints(c);

   auto *label = new wxStaticText(this, wxID_ANY, _("Here is how it will look like: "));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(m_textctrl, 10);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);

   // The width comes from the constraints, from the label to the edge of the box. Without
   // wxST_NO_AUTORESIZE the control would resize itself with every new example text.
   m_Example = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                wxDefaultSize, wxST_NO_AUTORESIZE, "example");
   c = new wxLayoutConstraints;
   c->left.RightOf(label);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(label, wxTop);
   c->height.AsIs();
   m_Example->SetConstraints(c);

   m_UseGMT = new wxCheckBox(this, wxID_ANY, _("Display time in GMT/UST."));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(m_Example, 20);
   c->width.AsIs();
   c->height.AsIs();
   m_UseGMT->SetConstraints(c);

   SetDefaultSize(5 * wBtn, 8 * hBtn, true);

   // The controls must all exist by now, as this call fills them. It also sets m_DateFmt, which
   // has to happen before the copy that keeps the format as it was on opening.
   TransferDataToWindow();
   m_DateFmtOrig = m_DateFmt;

   // Started last, when everything the example needs is in place; it fires once a second.
   m_timer = new ExampleUpdateTimer(this);
   m_timer->Start(1000);
}

wxDateFmtDialog::~wxDateFmtDialog()
{
   // The timer was given a pointer to this dialog, so it must not outlive it.
   m_timer->Stop();
   delete m_timer;
}

bool wxDateFmtDialog::TransferDataToWindow()
{
   Profile *profile = GetProfile();
   {
      // shown as stored: a "%...%" in the format is not a variable to expand
      ExpandEnvVarsGuard noExpand(profile, false);
      m_DateFmt = GetOptionValue(profile, ZOPT_DateFormat).GetText();
      m_UseGMT->SetValue(GetNumericOptionValue(profile, ZOPT_GMTDate) != 0);
   }
   // The text goes into the control first, because UpdateExample reads the control and not
   // m_DateFmt.
   m_textctrl->SetValue(m_DateFmt);
   UpdateExample();
   return true;
}

bool wxDateFmtDialog::TransferDataFromWindow()
{
   m_DateFmt = m_textctrl->GetValue();
   Profile *profile = GetProfile();
   // Both entries are written even if nothing has changed, and the format is stored as typed, with
   // no check. The GMT flag is stored as 1 or 0, and loading treats any non-zero number as set.
   profile->writeEntry(GetOptionName(ZOPT_DateFormat), m_DateFmt);
   profile->writeEntry(GetOptionName(ZOPT_GMTDate), m_UseGMT->GetValue() ? 1L : 0L);
   return true;
}

// Formats the current time with the unsaved contents of the controls, so the user sees the effect
// of an edit before accepting it. It uses all three controls without checking them, so they must
// exist.
void wxDateFmtDialog::UpdateExample()
{
   m_Example->SetLabel(strutil_ftime(time(nullptr), m_textctrl->GetValue(),
                                     m_UseGMT->GetValue()));
}

void wxDateFmtDialog::OnChange(wxCommandEvent& event)
{
   // the controls send their first events while they are made
   if ( m_UseGMT && m_Example && m_textctrl )
      UpdateExample();
   event.Skip();
}

// Returns true only if the user accepted the dialog and it reports a change, so false covers both
// cancelling and accepting without a change.
bool ShowDateFormatDialog(Profile *profile, wxWindow *parent)
{
   wxDateFmtDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.WasChanged();
}
