// The recipient rows of the composer.
#include "gui/compose/ComposeRcpt.h"

#include "AdbExpand.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZFolder.h"
#include "gui/compose/ComposeView.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/frame/wxIconManager.h"

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

// ----------------------------------------------------------------------------
// small controls
// ----------------------------------------------------------------------------

wxTextCtrlProcessingEnter::wxTextCtrlProcessingEnter(wxWindow *parent, long style)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                style | wxTE_PROCESS_ENTER, wxDefaultValidator, "text")
{
   // The event is only generated because the constructor adds wxTE_PROCESS_ENTER to the caller's
   // style.
   Bind(wxEVT_TEXT_ENTER, &wxTextCtrlProcessingEnter::OnEnter, this);
}

void wxTextCtrlProcessingEnter::OnEnter(wxCommandEvent&)
{
   // Enter moves the focus to the next control, as Tab would.
   Navigate();
}

IconButton::IconButton(wxWindow *parent, const wxString& iconName)
   : wxBitmapButton(parent, wxID_ANY, GetIconBitmap(iconName), wxDefaultPosition,
                    wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "button")
{
   // an image-only button is known by its name to the accessibility layer
   SetLabel(iconName);
}

wxBitmap IconButton::GetIconBitmap(const wxString& iconName)
{
   // Without an application object, an icon manager or a usable icon, the button gets a blank
   // 16x16 bitmap, so it still has a valid image and a size.
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   wxBitmap bmp = icons ? icons->GetBitmap(iconName) : wxBitmap();
   return bmp.IsOk() ? bmp : wxBitmap(16, 16);
}

wxRcptTypeChoice::wxRcptTypeChoice(wxRcptControl *row, wxWindow *parent)
   : wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
              wxDefaultValidator, "choice"),
     m_row(row)
{
   // The order has to match the values of RecipientType: OnChoice() and GetType() cast the
   // selected index straight to the enum, and SetSelection() is given enum values.
   static const char *const labels[] =
   {
      gettext_noop("To"), gettext_noop("Cc"), gettext_noop("Bcc"),
      gettext_noop("Newsgroup"), gettext_noop("Fcc"), gettext_noop("None"),
   };
   for ( const char *label : labels )
      Append(wxGetTranslation(label));

   Bind(wxEVT_CHOICE, &wxRcptTypeChoice::OnChoice, this);
}

void wxRcptTypeChoice::OnChoice(wxCommandEvent& event)
{
   m_row->OnTypeChange(static_cast<RecipientType>(event.GetSelection()));
   event.Skip();
}

// ----------------------------------------------------------------------------
// completion
// ----------------------------------------------------------------------------

size_t FindLastAddressStart(const wxString& text)
{
   // For "a@x, b" the comma at index 3 moves start to 4, the blank there moves it on to 5, and "b"
   // is the last address. Separators inside quotes don't count, so "Doe, J" in quotes stays one
   // address.
   size_t start = 0;
   bool quoted = false;
   const size_t len = text.length();
   for ( size_t n = 0; n < len; n++ )
   {
      // A backslash skips the character after it, so an escaped quote doesn't toggle the quoted
      // state.
      const wxUniChar c = text[n];
      if ( c == '"' )
         quoted = !quoted;
      else if ( c == '\\' )
         n++;
      else if ( !quoted && (c == ',' || c == ';') )
      {
         // A single blank is skipped here; ExpandLast() trims any further ones. After a trailing
         // separator start equals the length, which means that there is no last address.
         start = n + 1;
         if ( start < len && text[start] == ' ' )
            start++;
      }
   }

   // an open quote: the address begins after it
   if ( quoted && start < len )
      start++;
   return std::min(start, len);
}

AddressExpander::AddressExpander(wxTextCtrl *text, Profile *profile)
   : m_textExp(text), m_profile(profile)
{
   // The expander holds its own reference for as long as it lives; the destructor gives it back.
   SafeIncRef(m_profile);
}

AddressExpander::~AddressExpander()
{
   SafeDecRef(m_profile);
}

wxFrame *AddressExpander::GetParentFrame() const
{
   // Null if the top level window is not a frame, for example a dialog.
   return dynamic_cast<wxFrame *>(wxGetTopLevelParent(m_textExp));
}

RecipientType AddressExpander::ExpandLast(wxString *subject)
{
   const wxString text = m_textExp->GetValue();
   const size_t start = FindLastAddressStart(text);
   // Text such as "a@x, " has nothing behind its last separator. Recipient_Max tells the caller
   // that nothing was expanded, and the control is left alone.
   if ( start >= text.length() )
      return Recipient_Max;

   // Everything before the last address, separators included, is put back unchanged; only the tail
   // is replaced by its expansion.
   const wxString kept = text.substr(0, start);
   wxString last = text.substr(start);
   last.Trim(false);

   const RecipientType type = AdbExpandSingleRecipient(&last, subject, m_profile,
                                                       GetParentFrame());
   if ( type != Recipient_Max )
   {
      // SetValue() leaves the insertion point at the beginning, so it has to be moved for the user
      // to go on typing after the expanded address.
      m_textExp->SetValue(kept + last);
      m_textExp->SetInsertionPointEnd();
   }
   return type;
}

int AddressExpander::ExpandAll(wxArrayString& addresses, wxArrayInt& types,
                               wxString *subject)
{
   return AdbExpandAllRecipients(m_textExp->GetValue(), addresses, types, subject,
                                 m_profile, GetParentFrame());
}

// wxTE_PROCESS_TAB makes Tab arrive in OnKeyDown() instead of being used up by the dialog
// navigation. The expander base gets this same control, so it reads and rewrites the text typed
// here.
wxAddressTextCtrl::wxAddressTextCtrl(wxRcptControl *row, wxWindow *parent)
   : wxTextCtrlProcessingEnter(parent, wxTE_PROCESS_TAB),
     AddressExpander(this, row->GetComposer()->GetProfile()),
     m_row(row)
{
   Bind(wxEVT_KEY_DOWN, &wxAddressTextCtrl::OnKeyDown, this);
}

void wxAddressTextCtrl::OnKeyDown(wxKeyEvent& event)
{
   // Other keys must be skipped, or the control would never turn them into characters.
   if ( event.GetKeyCode() != WXK_TAB )
   {
      event.Skip();
      return;
   }

   if ( event.ControlDown() || event.AltDown() )
      return;

   // With the Tab key kept by the control, moving the focus has to be done by hand. Shift+Tab goes
   // back even if there is text still to be expanded.
   if ( event.ShiftDown() || !IsModified() )
   {
      Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                 : wxNavigationKeyEvent::IsForward);
      return;
   }

   // the first Tab after typing completes, the next one moves on
   DiscardEdits();
   // The modified flag is already cleared at this point, so a second Tab without further typing
   // takes the navigation branch above.
   if ( !GetValue().empty() )
      m_row->OnExpand();
}

void wxMainAddressTextCtrl::OnEnter(wxCommandEvent& event)
{
   // Enter in an empty field just moves on; otherwise it does the same as the add button. The cast
   // holds because this control is created by wxRcptMainControl::CreateText(), which passes itself
   // as the row.
   if ( GetValue().empty() )
      wxTextCtrlProcessingEnter::OnEnter(event);
   else
      static_cast<wxRcptMainControl *>(m_row)->AddNewRecipients();
}

// ----------------------------------------------------------------------------
// wxRcptControl
// ----------------------------------------------------------------------------

namespace
{

class wxRcptExpandButton : public IconButton
{
public:
   wxRcptExpandButton(wxRcptControl *row, wxWindow *parent)
      : IconButton(parent, "tb_lookup")
   {
      // The row pointer stays valid for the handler because the row's destructor destroys this
      // button.
      Bind(wxEVT_BUTTON, [row](wxCommandEvent&) { row->OnExpand(); });
   }
};

} // anonymous namespace

wxRcptControl::~wxRcptControl()
{
   // Destroying the panel destroys its children too, so going on to the single controls would
   // delete them twice. Rows without a panel destroy each control themselves, and the null checks
   // cover a row whose controls were never created.
   if ( m_rowPanel )
   {
      // the row's controls go with it
      m_rowPanel->Destroy();
      return;
   }
   if ( m_choice )
      m_choice->Destroy();
   if ( m_text )
      m_text->Destroy();
   if ( m_btnExpand )
      m_btnExpand->Destroy();
}

wxSizer *wxRcptControl::CreateControls(wxWindow *parent)
{
   // The creation order is also the Tab order: type, text, expand button.
   m_choice = new wxRcptTypeChoice(this, parent);
   // Each kind of row supplies its own text control through CreateText().
   m_text = CreateText(parent);
   m_btnExpand = new wxRcptExpandButton(this, parent);

   m_sizer = new wxBoxSizer(wxHORIZONTAL);
   m_sizer->Add(m_choice, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 5);
   m_sizer->Add(m_text, 1, wxALIGN_CENTRE_VERTICAL);
   m_sizer->Add(m_btnExpand, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);

   m_composer->SetTextAppearance(m_text);
   return m_sizer;
}

void wxRcptControl::OnTypeChange(RecipientType type)
{
   // The button is enabled for just those types that OnExpand() handles. It must exist already, so
   // this can't be called before CreateControls().
   switch ( type )
   {
      case Recipient_Newsgroup:
      case Recipient_None:
         m_btnExpand->Disable();
         break;

      case Recipient_Fcc:
         m_btnExpand->Enable();
         m_btnExpand->SetToolTip(_("Browse for folder"));
         break;

      default:
         m_btnExpand->Enable();
         m_btnExpand->SetToolTip(_("Expand the address using address books"));
   }
}

void wxRcptControl::OnExpand()
{
   switch ( GetType() )
   {
      case Recipient_To:
      case Recipient_Cc:
      case Recipient_Bcc:
      {
         wxString subject;
         const RecipientType type = m_text->ExpandLast(&subject);
         if ( !subject.empty() )
            m_composer->SetSubject(subject);
         // Recipient_Max means that nothing was expanded, Recipient_None that the address brought
         // no type of its own; in both cases the row keeps the type it has.
         if ( type != Recipient_None && type != Recipient_Max )
            SetType(type);
         break;
      }

      case Recipient_Fcc:
      {
         ZFolder *folder = ZDialog_ChooseFolder(m_composer, nullptr, 2);
         if ( !folder )
            break;
         // The folder is added to those already listed: "Sent" becomes "Sent, Drafts". Trailing
         // blanks go first so that "Sent, " is seen to end in a comma and doesn't get a second
         // one.
         wxString value = m_text->GetValue();
         value.Trim(true);
         if ( !value.empty() && !value.EndsWith(",") )
            value += ", ";
         value += folder->GetFullName();
         // The chooser's reference is released once the name has been taken.
         folder->DecRef();
         m_text->SetValue(value);
         break;
      }

      default:
         break;
   }
}

void wxRcptControl::InitControls(const wxString& value, RecipientType type)
{
   wxCHECK_RET( m_text, "must call CreateControls first" );

   m_choice->SetSelection(type);
   m_text->SetValue(value);
   // SetSelection() sends no event, so the button state has to be updated explicitly.
   OnTypeChange(type);
}

RecipientType wxRcptControl::GetType() const
{
   // No selection, or no control yet, counts as Recipient_None.
   const int sel = m_choice ? m_choice->GetSelection() : wxNOT_FOUND;
   return sel == wxNOT_FOUND ? Recipient_None : static_cast<RecipientType>(sel);
}

void wxRcptControl::SetType(RecipientType type)
{
   m_choice->SetSelection(type);
   OnTypeChange(type);
}

wxString wxRcptControl::GetValue() const
{
   return m_text ? m_text->GetValue() : wxString();
}

// ----------------------------------------------------------------------------
// the main row
// ----------------------------------------------------------------------------

wxSizer *wxRcptMainControl::CreateControls(wxWindow *parent)
{
   wxSizer *sizer = wxRcptControl::CreateControls(parent);

   m_btnAdd = new IconButton(parent, "tb_new");
   m_btnAdd->SetToolTip(_("Create a new recipient entry"));
   m_btnAdd->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddNewRecipients(); });
   sizer->Add(m_btnAdd, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);

   // This row has to have a real type. Recipient_None is the last entry, so deleting it doesn't
   // shift the others and their indices still equal their RecipientType values.
   m_choice->Delete(Recipient_None);
   m_choice->SetSelection(Recipient_To);
   // The qualified call updates the button only; the override in this class would also change the
   // composer's default type while the row is still being built.
   wxRcptControl::OnTypeChange(Recipient_To);

   return sizer;
}

void wxRcptMainControl::OnTypeChange(RecipientType type)
{
   wxRcptControl::OnTypeChange(type);
   // The type picked in this row becomes the composer's default for recipients.
   m_composer->SetDefaultRecipientType(type);
}

wxRcptMainControl::~wxRcptMainControl()
{
   // Only the extra button is handled here, the base destructor sees to the rest.
   if ( m_btnAdd )
      m_btnAdd->Destroy();
}

wxAddressTextCtrl *wxRcptMainControl::CreateText(wxWindow *parent)
{
   return new wxMainAddressTextCtrl(this, parent);
}

void wxRcptMainControl::AddNewRecipients()
{
   AddressExpander *expander = dynamic_cast<AddressExpander *>(m_text);
   if ( !expander || m_text->GetValue().empty() )
      return;

   // each address with the type its prefix gives, else the row's
   wxArrayString addresses;
   wxArrayInt types;
   wxString subject;
   // On -1 the text stays in the field, so nothing typed is lost.
   if ( expander->ExpandAll(addresses, types, &subject) == -1 )
      return;

   if ( !subject.empty() )
      m_composer->SetSubject(subject);

   for ( size_t n = 0; n < addresses.size(); n++ )
   {
      // With the row set to Cc, an address that came back as Recipient_None is added as Cc, while
      // one that came back as Recipient_Bcc stays Bcc.
      const RecipientType type = types[n] == Recipient_None ? GetType()
                                                            : RecipientType(types[n]);
      m_composer->AddRecipients(addresses[n], type, false);
   }
   // The field is emptied only after every address has been passed on to the composer.
   m_text->Clear();
}

// ----------------------------------------------------------------------------
// extra rows
// ----------------------------------------------------------------------------

wxSizer *wxRcptExtraControl::CreateControls(wxWindow *header)
{
   // a panel of its own for each row: a thousand rows are a thousand windows
   // in the header, not five thousand, which the toolkit restyles on every
   // insertion
   m_rowPanel = new wxPanel(header, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxBORDER_NONE, "rcptRow");
   wxWindow *parent = m_rowPanel;
   wxSizer *sizer = wxRcptControl::CreateControls(parent);

   m_btnRemove = new IconButton(parent, "tb_trash");
   m_btnRemove->SetToolTip(_("Delete this address from the message recipients list"));
   m_btnRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&)
   {
      // the button goes with its row: removed once its click is handled, by
      // the place the row then has
      wxComposeView *composer = m_composer;
      wxRcptExtraControl *row = this;
      // The row pointer is only compared, not dereferenced, in the delayed call. If a second click
      // was queued and the row is already gone, find() returns end() and nothing happens. The
      // index is looked up late because it may have changed: row 2 is at 1 after row 0 was
      // removed.
      composer->CallAfter([composer, row]
      {
         const auto& rows = composer->GetExtraRows();
         const auto it = std::find(rows.begin(), rows.end(), row);
         if ( it != rows.end() )
            composer->RemoveRecipientControl(it - rows.begin());
      });
   });
   sizer->Add(m_btnRemove, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);

   m_text->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event)
   {
      // The text is greyed out while the row's type is None, and comes back as soon as another
      // type is chosen.
      event.Enable(GetType() != Recipient_None);
   });

   m_rowPanel->SetSizer(sizer);
   m_rowSizer = new wxBoxSizer(wxHORIZONTAL);
   // The controls are laid out by the panel's own sizer; the caller gets this outer one, which
   // holds just the panel.
   m_rowSizer->Add(m_rowPanel, 1, wxEXPAND);
   return m_rowSizer;
}

wxRcptExtraControl::~wxRcptExtraControl()
{
   // the remove button goes with the row's panel
}

wxAddressTextCtrl *wxRcptExtraControl::CreateText(wxWindow *parent)
{
   return new wxExtraAddressTextCtrl(this, parent);
}
