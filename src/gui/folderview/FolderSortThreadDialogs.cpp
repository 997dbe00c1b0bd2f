// The message sorting and threading dialogs.
#include "gui/folderview/FolderSortThreadDialogs.h"

#include "Options.h"
#include "Profile.h"
#include "gui/dialogs/EnhancedPanel.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/layout.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{

// in the order of their packed values: position n is stored as 2n
const char *const SortCriteria[] =
{
   wxTRANSLATE("Natural order"),
   wxTRANSLATE("Date"),
   wxTRANSLATE("Subject"),
   wxTRANSLATE("Author"),
   wxTRANSLATE("Status"),
   wxTRANSLATE("Score"),
   wxTRANSLATE("Size"),
};

// The width comes from the font the given window uses, so pass the window that will show the text,
// or one with the same font. The height is asked for only because the call fills in both.
int TextWidth(wxWindow *win, const wxString& text)
{
   int w = 0, h = 0;
   win->GetTextExtent(text, &w, &h);
   return w;
}

// the widest line of a text of several lines
int BlockWidth(wxWindow *win, const wxString& text)
{
   int widest = 0;
   // The '\0' turns off wxSplit's escape character, which is otherwise the backslash, so a
   // backslash in a translated text stays an ordinary character. An empty text gives a width of 0.
   for ( const wxString& line : wxSplit(text, '\n', '\0') )
      widest = wxMax(widest, TextWidth(win, line));
   return widest;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// wxMessageSortingDialog
// ----------------------------------------------------------------------------

wxMessageSortingDialog::wxMessageSortingDialog(Profile *profile, wxWindow *parent)
   : wxOptionsPageSubdialog(profile, parent, _("Message sorting"), "MessageSortingDialog")
{
   // The static box is the frame the constraints below refer to. The controls themselves are
   // children of the dialog, placed over the box by offsets from its edges.
   wxStaticBox *box = CreateStdButtonsAndBox(_("&Sort criteria"), 0, 4210);

   const wxString textTop =
      _("\"Natural order\" sorting order means that the messages are not sorted at all.\n"
        "Please note that using any other sorting method may be significantly slower,\n"
        "especially for remote folders without server-side sorting support.");
   auto *msgTop = new wxStaticText(this, wxID_ANY, textTop);
   // The window takes ownership of its constraints in SetConstraints(), so each control needs a
   // new object, and the variable is merely reused.
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 25);
   c->width.AsIs();
   c->height.AsIs();
   msgTop->SetConstraints(c);

   const wxString labelFirst = _("First, sort by"), labelThen = _("then, sort by");
   // Both label texts share the wider of the two widths, so that the choices to their right start
   // in one column whatever the translation.
   const int widthLabel = wxMax(TextWidth(this, labelFirst), TextWidth(this, labelThen));

   wxArrayString criteria;
   // wxTRANSLATE only marks the names for extraction; the lookup in the message catalogue happens
   // here. The order must stay that of SortCriteria, because the selected position is what gets
   // packed into the option.
   for ( const char *name : SortCriteria )
      criteria.push_back(wxGetTranslation(name));

   wxWindow *last = msgTop;
   for ( int n = 0; n < SortDialog_Criteria; n++ )
   {
      auto *label = new wxStaticText(this, wxID_ANY, n == 0 ? labelFirst : labelThen);
      // The choice has to exist before the label's constraints are set up, as the label is centred
      // vertically on it.
      m_choices[n] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  criteria, 0, wxDefaultValidator, "choice");
      m_reverse[n] = new wxCheckBox(this, wxID_ANY, _("in &reverse order"),
                                    wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "check");

      c = new wxLayoutConstraints;
      c->left.SameAs(box, wxLeft, 10);
      c->centreY.SameAs(m_choices[n], wxCentreY);
      c->width.Absolute(widthLabel);
      c->height.AsIs();
      label->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->left.RightOf(label, 10);
      // The first row stands 25 below the explanation, the later ones 10 below the row before,
      // which is why "last" moves on with each pass.
      c->top.Below(last, n == 0 ? 25 : 10);
      c->width.AsIs();
      c->height.AsIs();
      m_choices[n]->SetConstraints(c);

      c = new wxLayoutConstraints;
      c->right.SameAs(box, wxRight, 10);
      c->centreY.SameAs(m_choices[n], wxCentreY);
      c->width.AsIs();
      c->height.AsIs();
      m_reverse[n]->SetConstraints(c);

      last = m_choices[n];
   }

   const wxString textServer =
      _("If IMAP server supports server side sorting, it is usually much faster to use it.\n"
        "Only uncheck the checkbox below if server sorting is buggy or unusually slow.");
   auto *msgServer = new wxStaticText(this, wxID_ANY, textServer);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(last, 25);
   c->width.AsIs();
   c->height.AsIs();
   msgServer->SetConstraints(c);

   m_server = new wxCheckBox(this, wxID_ANY, _("Use &server-side sorting if available"));
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.Below(msgServer, 10);
   c->width.AsIs();
   c->height.AsIs();
   m_server->SetConstraints(c);

   const int width = wxMax(BlockWidth(this, textTop), BlockWidth(this, textServer)) + 20;
   // the box's own margins come on top of the texts; themes with tall
   // controls need more than the usual height
   const int heightRows = 5 * m_choices[0]->GetBestSize().y + 4 * 10;
   // This sum follows the vertical constraints from top to bottom and must be kept in step with
   // them. The rows enter it as five choices with four gaps of 10: with choices 30 high that makes
   // 5 * 30 + 40 = 190.
   const int heightAll = 5 + 25 + msgTop->GetBestSize().y + 25 + heightRows + 25 +
                         msgServer->GetBestSize().y + 10 + m_server->GetBestSize().y +
                         15 + 20 + hBtn + 5;
   // The measured height only takes over when it exceeds 15 button heights.
   SetDefaultSize(width + 40, wxMax(15 * hBtn, heightAll));
}

bool wxMessageSortingDialog::TransferDataToWindow()
{
   Profile *profile = GetProfile();
   // The loaded values are kept as the baseline against which TransferDataFromWindow() decides
   // whether anything has to be written.
   m_sortOrder = GetNumericOptionValue(profile, ZOPT_SortMessagesBy);
   m_sortOnServer = GetNumericOptionValue(profile, ZOPT_SortOnServer) != 0;

   // The shifting is done on a copy, since m_sortOrder must keep the full value for the later
   // comparison. Each criterion takes four bits, the first one the lowest. For example 0x43 is 3,
   // then 4: Date (position 1) reversed, then Subject (position 2) in normal order.
   long order = m_sortOrder;
   for ( int n = 0; n < SortDialog_Criteria; n++ )
   {
      // a hand-edited 14 or 15 names no criterion: show it as the natural order
      int pos = int((order & 0xf) / 2);
      if ( pos >= (int)WXSIZEOF(SortCriteria) )
         pos = 0;
      m_choices[n]->SetSelection(pos);
      // The low bit of the four is the direction. It is read separately from the position, so it
      // also applies when the position fell back to 0.
      m_reverse[n]->SetValue((order & 1) != 0);
      order >>= 4;
   }
   m_server->SetValue(m_sortOnServer);
   return true;
}

bool wxMessageSortingDialog::TransferDataFromWindow()
{
   long order = 0;
   // Packing runs from the last criterion to the first, so that the first ends up in the lowest
   // four bits, as the loading loop expects. Subject followed by Date reversed, in this backward
   // order, gives 4, then 4 * 16 + 3 = 67, that is 0x43.
   for ( int n = SortDialog_Criteria - 1; n >= 0; n-- )
   {
      order <<= 4;
      // A choice without a selection returns -1, which would spoil the neighbouring bits; it
      // counts as position 0 instead.
      order += 2 * wxMax(m_choices[n]->GetSelection(), 0) + (m_reverse[n]->GetValue() ? 1 : 0);
   }

   Profile *profile = GetProfile();
   if ( order != m_sortOrder )
   {
      // Moving the baseline along keeps a second call with the same settings from writing again,
      // while m_wasChanged stays set for the caller.
      m_sortOrder = order;
      m_wasChanged = true;
      profile->writeEntry(GetOptionName(ZOPT_SortMessagesBy), order);
   }

   const bool onServer = m_server->GetValue();
   if ( onServer != m_sortOnServer )
   {
      m_sortOnServer = onServer;
      m_wasChanged = true;
      profile->writeEntry(GetOptionName(ZOPT_SortOnServer), long(onServer ? 1 : 0));
   }
   return true;
}

// True means that the dialog was closed with OK and that a stored option changed, so the caller
// can leave the messages alone otherwise.
bool ConfigureSortOrder(Profile *profile, wxWindow *parent)
{
   wxMessageSortingDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.WasChanged();
}

// ----------------------------------------------------------------------------
// wxMessageThreadingDialog
// ----------------------------------------------------------------------------

namespace
{

// Entry n belongs to the checkbox m_boxes[n]: loading and saving walk both arrays with one index,
// so the order here must match the Box_ constants.
const ZOption *const ThreadOptions[] =
{
   &ZOPT_ThreadOnServer,
   &ZOPT_ThreadByRefOnly,
   &ZOPT_GatherSubjectsWhenThreading,
   &ZOPT_BreakThreadIfSubjectChanges,
};

} // anonymous namespace

wxMessageThreadingDialog::wxMessageThreadingDialog(Profile *profile, wxWindow *parent)
   : wxOptionsPageSubdialog(profile, parent, _("Message threading"), "MsgThrDlg")
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("Threading options"), 0, -1);

   m_panel = new wxEnhancedPanel(this, true);
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.SameAs(box, wxTop, 20);
   c->bottom.SameAs(box, wxBottom, 10);
   m_panel->SetConstraints(c);

   // The first four labels are used by position for the checkboxes below; the others count only
   // for the common width.
   const wxString labels[] =
   {
      _("Thread messages on &server"),
      _("Thread messages by &references only"),
      _("&Gather messages with same subject"),
      _("&Break thread when subject changes"),
      // not shown here, but the column is as wide as in the options notebook
      _("Apply this RE to simplif&y subjects"),
      _("And &replace the matched part with"),
      _("&Indent messages with missing ancestor"),
   };
   const long widthMax = GetMaxLabelWidth(wxArrayString(WXSIZEOF(labels), labels),
                                          m_panel->GetCanvas());

   wxStaticText *msgServer = m_panel->CreateMessage(
      _("The options below allow to configure server side threading available with some IMAP servers. It is\n"
        "recommended that you enable the first option as server side threading is, generally, much faster\n"
        "(especially for the large folders).\n"
        "\n"
        "IMAP servers support two threading algorithms: a correct one (threading by reference) and a simple\n"
        "emulation of it (threading by subject). Some servers only provide the simple version and the second\n"
        "option allows you to disable it if you prefer to always thread messages correctly, even if it is slower."),
      nullptr);
   // Each control is handed to the next creation call as its predecessor, so the order of these
   // calls is the order on the panel.
   wxControl *last = msgServer;
   last = m_boxes[Box_Server] = m_panel->CreateCheckBox(labels[0], widthMax, last);
   last = m_boxes[Box_RefOnly] = m_panel->CreateCheckBox(labels[1], widthMax, last);
   last = m_panel->CreateMessage(
      _("\n"
        "\n"
        "The remaining options allow to configure the details of the threading algorithm used when threading\n"
        "the messages locally only (we don't have such fine control over server side threading).\n"
        "\n"
        "Disable them if you don't want to consider the subject field at all while threading."),
      last);
   last = m_boxes[Box_Gather] = m_panel->CreateCheckBox(labels[2], widthMax, last);
   m_boxes[Box_Break] = m_panel->CreateCheckBox(labels[3], widthMax, last);

   // as wide as the longest line of the texts, which must not wrap
   const int widthText = BlockWidth(m_panel, msgServer->GetLabel()) + 60;
   SetDefaultSize(wxMax(8 * wBtn, widthText), 20 * hBtn);
   // This must come last, as it uses all the checkboxes. In a constructor the call reaches this
   // class's own version, even if a derived class overrides it.
   TransferDataToWindow();
}

bool wxMessageThreadingDialog::TransferDataToWindow()
{
   Profile *profile = GetProfile();
   for ( int n = 0; n < Box_Count; n++ )
   {
      m_values[n] = GetNumericOptionValue(profile, *ThreadOptions[n]) != 0;
      m_boxes[n]->SetValue(m_values[n]);
   }
   // SetValue() sends no checkbox event, so the enabled states have to be brought in line by hand.
   UpdateUI();
   return true;
}

// The server checkbox decides which options apply: checked, it enables the references option;
// unchecked, the two for local threading. Disabled boxes keep their values.
void wxMessageThreadingDialog::UpdateUI()
{
   const bool onServer = m_boxes[Box_Server]->GetValue();
   m_boxes[Box_RefOnly]->Enable(onServer);
   m_boxes[Box_Gather]->Enable(!onServer);
   m_boxes[Box_Break]->Enable(!onServer);
}

void wxMessageThreadingDialog::OnChange(wxCommandEvent& event)
{
   if ( event.GetEventType() == wxEVT_CHECKBOX )
      OnCheckBox(event);
}

void wxMessageThreadingDialog::OnCheckBox(wxCommandEvent& event)
{
   // Only the server checkbox affects the state of the others. The event is skipped in either case
   // so that further handlers still get it.
   if ( event.GetEventObject() == m_boxes[Box_Server] )
      UpdateUI();
   event.Skip();
}

// Disabled checkboxes are compared and saved like the others, so the settings for the mode not in
// use are kept. If one box out of four differs from its loaded value, one entry is written.
bool wxMessageThreadingDialog::TransferDataFromWindow()
{
   Profile *profile = GetProfile();
   for ( int n = 0; n < Box_Count; n++ )
   {
      const bool value = m_boxes[n]->GetValue();
      if ( value != m_values[n] )
      {
         m_wasChanged = true;
         profile->writeEntry(GetOptionName(*ThreadOptions[n]), long(value ? 1 : 0));
      }
   }
   return true;
}

bool ConfigureThreading(Profile *profile, wxWindow *parent)
{
   wxMessageThreadingDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.WasChanged();
}
