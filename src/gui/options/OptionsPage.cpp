// The generic options page: controls made from the rows of its range on first
// showing, values shown with their origin, the enabling rule, change tracking
// and the list boxes' Add, Modify and Delete.
#include "gui/options/OptionsPage.h"

#include "Options.h"
#include "Password.h"
#include "PasswordBinding.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"
#include "strutil.h"

#include "gui/dialogs/BrowseButtons.h"
#include "gui/dialogs/Colour.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/options/OptionsDialogs.h"
#include "gui/dialogs/XFaceDialog.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <cstdlib>

// how long making the dialog and its pages took
#define TRACE_OPTIONS "options"

// Command events climb from a child control to its parents, so one wxID_ANY entry per kind covers
// the controls made in CreateControls without ids of their own. The handlers find the field from
// the event's object instead. Add has no update entry, only Modify and Delete depend on a
// selection.
wxBEGIN_EVENT_TABLE(wxOptionsPage, ZBookCtrlPageBase)
   EVT_CHECKBOX(wxID_ANY, wxOptionsPage::OnControlChange)
   EVT_RADIOBOX(wxID_ANY, wxOptionsPage::OnControlChange)
   EVT_CHOICE(wxID_ANY, wxOptionsPage::OnControlChange)
   EVT_TEXT(wxID_ANY, wxOptionsPage::OnTextChange)
   EVT_BUTTON(wxID_ANY, wxOptionsPage::OnButton)
   EVT_UPDATE_UI(wxEnhancedPanel_BtnModify, wxOptionsPage::OnUpdateUIListboxBtns)
   EVT_UPDATE_UI(wxEnhancedPanel_BtnDelete, wxOptionsPage::OnUpdateUIListboxBtns)
wxEND_EVENT_TABLE()

namespace
{

// The types listed are the ones GetOptionEnableAnswer judges by hasText, so the two lists have to
// change together. Colour is in neither and cannot control other fields.
bool HasTextEntry(int type)
{
   switch ( type )
   {
      case Field_Text: case Field_Number: case Field_Password: case Field_File:
      case Field_Folder: case Field_Dir: case Field_Font:
         return true;
   }
   return false;
}

// Null as long as there is no application object, so callers must test the result before reading
// from it.
Profile *GlobalProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

// the label of a field's control, which shows where its value comes from
wxWindow *OriginLabelOf(wxWindow *control, int type)
{
   // A checkbox carries its own label, so it is coloured itself.
   if ( type == Field_Bool )
      return control;
   if ( type == Field_Colour )
   {
      // The control kept for a colour field is its button. The label stands before the text entry
      // that belongs to the button, so the search has to start from that entry.
      auto *btn = dynamic_cast<wxColorBrowseButton *>(control);
      control = btn ? btn->GetText() : nullptr;
   }
   // Siblings are in order of creation, so this works only if the label is created directly before
   // its control. If something else is found there, the cast gives null and nothing is coloured.
   wxWindow *label = control ? control->GetPrevSibling() : nullptr;
   return dynamic_cast<wxStaticText *>(label) ? label : nullptr;
}

// Exact comparison: only a profile rooted at "/Ids" gets the fallback to the global values in
// DoTransferOptionsToWindow.
bool IsIdentityProfile(const Profile *profile)
{
   return profile->GetRootPath() == "/Ids";
}

wxWindow *ParentDialogOf(wxWindow *win)
{
   return wxGetTopLevelParent(win);
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// construction
// ----------------------------------------------------------------------------

wxOptionsPage::wxOptionsPage(wxBookCtrlBase *notebook, const wxString& title,
                             Profile *profile, int first, int end,
                             const OptionField *fields, const ConfigValueDefault *defaults,
                             int offset, int helpId, int image)
   : ZBookCtrlPageBase(notebook),
     m_nFirst(first), m_nLast(end), m_aFields(fields), m_aDefaults(defaults),
     m_offset(offset), m_Profile(profile), m_helpId(helpId)
{
   // The page holds its own reference until the destructor gives it back. A null profile is
   // accepted: the page can then still be built, but both transfers return false.
   if ( m_Profile )
      m_Profile->IncRef();
   // From here on OnZEvent can be called. The handle is kept because the destructor needs it to
   // end the registration.
   m_regOptionsChange = ZEventManager::Register(*this, ZEventId_OptionsChange);

   // Added without being selected. An image index of -1 stands for no image, used when the
   // notebook shows no icons.
   notebook->AddPage(this, title, false,
                     wxNotebookWithImages::UseIconsInNotebook() ? image : -1);
}

wxOptionsPage::~wxOptionsPage()
{
   // Done before anything is freed, so that no event reaches a page that is partly gone.
   if ( m_regOptionsChange )
      ZEventManager::Deregister(m_regOptionsChange);
   while ( m_lboxData )
   {
      // The link has to be read before its node is deleted.
      LboxData *next = m_lboxData->m_next;
      delete m_lboxData;
      m_lboxData = next;
   }
   if ( m_Profile )
      m_Profile->DecRef();
}

// Takes ownership: the destructor deletes each node, so data must come from new and belong to one
// page only. Walking a pointer to the link rather than to the node makes the empty list no special
// case.
void wxOptionsPage::AddListBoxData(LboxData *data)
{
   LboxData **end = &m_lboxData;
   while ( *end )
      end = &(*end)->m_next;
   *end = data;
}

// The range given here excludes first and includes last, while the base class wants a half-open
// one, hence the two +1. For example first 10 and last 14 become 11 and 15, which covers fields 11
// to 14. The page count is taken before the base constructor adds the page, so it equals the new
// page's own index, and the notebook's images must be in page order.
wxOptionsPageStandard::wxOptionsPageStandard(wxBookCtrlBase *notebook, const wxString& title,
                                             Profile *profile, int first, int last,
                                             int helpId)
   : wxOptionsPage(notebook, title, profile, first + 1, last + 1, gs_aOptionFields,
                   gs_aConfigDefaults, 0, helpId, (int)notebook->GetPageCount())
{
}

// For a page with its own tables: its field numbers start at offset instead of 0. With offset 200
// and count 5 the fields are 200 to 204 and the end is 205. The enable values in such a table are
// compared with this same range in UpdateUI, so they must use the shifted numbers too.
wxOptionsPageStandard::wxOptionsPageStandard(wxBookCtrlBase *notebook, const wxString& title,
                                             Profile *profile, const OptionField *fields,
                                             const ConfigValueDefault *defaults,
                                             size_t count, int offset, int helpId,
                                             int image)
   : wxOptionsPage(notebook, title, profile, offset, offset + (int)count, fields, defaults,
                   offset, helpId, image)
{
}

// Same numbering as the constructor above: count rows from offset on, with the end not included.
wxOptionsPageDynamic::wxOptionsPageDynamic(wxBookCtrlBase *notebook, const wxString& title,
                                           Profile *profile, const OptionField *fields,
                                           const ConfigValueDefault *defaults,
                                           size_t count, int offset, int helpId, int image)
   : wxOptionsPage(notebook, title, profile, offset, offset + (int)count, fields, defaults,
                   offset, helpId, image)
{
}

// ----------------------------------------------------------------------------
// showing and building
// ----------------------------------------------------------------------------

bool wxOptionsPage::Show(bool show)
{
   const bool result = ZBookCtrlPageBase::Show(show);
   // Controls are made only once, on the first showing, so pages that are never opened cost
   // nothing. Code that may run earlier has to cope with a page without controls.
   if ( show && !HasControls() )
   {
      wxStopWatch timer;
      CreateControls();
      Layout();
      wxOptionsEditDialog *dlg = GetOptionsDialog();
      // If the dialog has already transferred its data, this page answered true without doing
      // anything, as it had no controls then, and must now fill itself. If the dialog has not got
      // that far, its own transfer will reach the new controls.
      if ( dlg && dlg->IsDataTransferred() )
      {
         TransferDataToWindow();
         UpdateUI();
      }
      wxLogTrace(TRACE_OPTIONS, "Options page created in %ldms", timer.Time());
   }
   return result;
}

// Decides by the kind of dialog whether a row gets a control. An identity dialog counts as part of
// the global family as well, so both NotForIdentity and FolderDialogOnly rows are left out there,
// while NotInFolderDialogs rows stay.
bool wxOptionsPage::IsLeftOut(int n, bool inGlobalFamily, bool inIdentity) const
{
   const std::uint32_t flags = GetFieldFlags(n);
   if ( (flags & NotForIdentity) && inIdentity )
      return true;
   if ( (flags & NotInFolderDialogs) && !inGlobalFamily )
      return true;
   if ( (flags & FolderDialogOnly) && inGlobalFamily )
      return true;
   return false;
}

void wxOptionsPage::CreateControls()
{
   wxGlobalOptionsDialog *global = nullptr;
   // The page may be nested several windows deep, so the whole parent chain is searched and not
   // just the direct parent.
   for ( wxWindow *win = GetParent(); win && !global; win = win->GetParent() )
      global = dynamic_cast<wxGlobalOptionsDialog *>(win);
   const bool inFamily = global != nullptr;
   // Identities are edited in the same dialog class, which tells the two uses apart itself.
   // Outside that family this is false.
   const bool inIdentity = global && !global->IsGlobalOptionsDialog();

   // A first pass only collects labels, because the common column width has to be known before the
   // first control is placed. It must skip the same rows as the second pass, or a label that is
   // never shown could widen the column.
   wxArrayString labels;
   for ( int n = m_nFirst; n < m_nLast; n++ )
   {
      if ( IsLeftOut(n, inFamily, inIdentity) )
         continue;
      const wxString label = wxGetTranslation(Field(n).label);
      switch ( GetFieldType(n) )
      {
         case Field_Text: case Field_Number: case Field_Bool: case Field_File:
         case Field_Colour: case Field_Folder: case Field_Password: case Field_Dir:
            labels.Add(label);
            break;
         case Field_Radio:
            // A radio label holds its title and its choices separated by colons, and only the
            // title stands in the label column: "Order:Up:Down" is measured as "Order".
            labels.Add(label.BeforeFirst(':'));
            break;
      }
   }
   const long widthMax = GetMaxLabelWidth(labels, GetCanvas());

   // One slot per row of the range, left-out rows included, so that n - m_nFirst is valid for each
   // field: in the range 11 to 15, field 13 is slot 2. Rows without a control keep null.
   m_aControls.assign(m_nLast - m_nFirst, nullptr);
   m_aDirtyFlags.assign(m_nLast - m_nFirst, false);
   m_aRestartControls.clear();
   m_aTestControls.clear();

   // Each new control is placed relative to this one. A left-out row does not change it and so
   // leaves no gap.
   wxControl *last = nullptr;
   for ( int n = m_nFirst; n < m_nLast; n++ )
   {
      if ( IsLeftOut(n, inFamily, inIdentity) )
         continue;

      const wxString label = wxGetTranslation(Field(n).label);
      const int type = GetFieldType(n);
      wxControl *control = nullptr;
      switch ( type )
      {
         case Field_Text:
         case Field_Number:
            control = CreateTextWithLabel(label, widthMax, last);
            break;
         case Field_Password:
            control = CreateTextWithLabel(label, widthMax, last, 0, wxTE_PASSWORD);
            break;
         case Field_List:
            control = CreateListbox(label, last);
            break;
         case Field_Bool:
            control = CreateCheckBox(label, widthMax, last);
            break;
         case Field_File:
            // For a file row the Inverse flag only sets this last argument. It negates a value
            // only for checkboxes.
            control = CreateFileEntry(label, widthMax, last, nullptr,
                                      !(GetFieldFlags(n) & Inverse));
            break;
         case Field_Message:
         {
            // as the texts broken by hand: no last word beyond the page
            wxStaticText *msg = CreateMessage(label, last);
            msg->Wrap(msg->GetCharWidth() * 62);
            control = msg;
            break;
         }
         case Field_Radio:
            // With a colon the label brings its own choices, without one the box gets the fixed
            // set of CreateNoAskYesRadioBox.
            if ( label.Find(':') != wxNOT_FOUND )
               control = CreateRadioBox(label, widthMax, last);
            else
               control = CreateNoAskYesRadioBox(label, widthMax, last);
            break;
         case Field_Combo:
            control = CreateChoice(label, widthMax, last);
            break;
         case Field_Colour:
            control = CreateColorEntry(label, widthMax, last);
            break;
         case Field_SubDlg:
            control = CreateButton(label, last);
            break;
         case Field_XFace:
            control = CreateXFaceButton(label, widthMax, last);
            break;
         case Field_Folder:
            control = CreateFolderEntry(label, widthMax, last);
            break;
         case Field_Dir:
            control = CreateDirEntry(label, widthMax, last);
            break;
         case Field_Font:
            control = CreateFontEntry(label, widthMax, last);
            break;
         default:
            wxFAIL_MSG("unknown field type in CreateControls");
            // The slot stays null and the remaining rows are still built.
            continue;
      }

      if ( !control )
      {
         wxFAIL_MSG("control creation failed");
         // Unlike an unknown type, this ends the building: this row and those after it keep null
         // slots, which GetControl reports like left-out rows.
         break;
      }

      // Outside the global family both lists stay empty, so a change there asks for neither a test
      // nor a restart, whatever the row's flags say.
      if ( inFamily )
      {
         if ( GetFieldFlags(n) & NeedsTest )
            m_aTestControls.push_back(control);
         if ( GetFieldFlags(n) & NeedsRestart )
            m_aRestartControls.push_back(control);
      }
      m_aControls[n - m_nFirst] = control;
      last = control;
   }
}

// ----------------------------------------------------------------------------
// accessors
// ----------------------------------------------------------------------------

wxWindow *wxOptionsPage::GetControl(int n) const
{
   // Null has three causes: a field of another page, a page not built yet, or a row without a
   // control. Callers need not tell them apart but must test for it.
   if ( n < m_nFirst || n >= m_nLast || !HasControls() )
      return nullptr;
   return m_aControls[n - m_nFirst];
}

wxString wxOptionsPage::GetControlText(int n) const
{
   wxWindow *win = GetControl(n);
   if ( auto *text = dynamic_cast<wxTextCtrl *>(win) )
      return text->GetValue();
   if ( auto *btn = dynamic_cast<wxColorBrowseButton *>(win) )
      return btn->GetText()->GetValue();
   wxFAIL_MSG("GetControlText: field has no text entry");
   return wxString();
}

// Fields outside the range and pages not built yet are simply not dirty, so callers can ask about
// any number.
bool wxOptionsPage::IsDirty(int n) const
{
   return HasControls() && n >= m_nFirst && n < m_nLast && m_aDirtyFlags[n - m_nFirst];
}

void wxOptionsPage::ClearDirty(int n)
{
   if ( HasControls() && n >= m_nFirst && n < m_nLast )
      m_aDirtyFlags[n - m_nFirst] = false;
}

// Returns the field number, not the slot. The test of win matters: without it a null window would
// match the first row that has no control.
int wxOptionsPage::FindControl(wxWindow *win) const
{
   for ( size_t i = 0; win && i < m_aControls.size(); i++ )
   {
      if ( m_aControls[i] == win )
         return m_nFirst + (int)i;
   }
   return -1;
}

// Null if the page is not inside an options dialog, so callers have to check.
wxOptionsEditDialog *wxOptionsPage::GetOptionsDialog() const
{
   for ( wxWindow *win = GetParent(); win; win = win->GetParent() )
   {
      if ( auto *dlg = dynamic_cast<wxOptionsEditDialog *>(win) )
         return dlg;
   }
   return nullptr;
}

wxString wxOptionsPage::GetFolderName() const
{
   return m_Profile ? m_Profile->GetRelativeName() : wxString();
}

// ----------------------------------------------------------------------------
// transfers
// ----------------------------------------------------------------------------

bool wxOptionsPage::TransferDataToWindow()
{
   // A page never shown counts as a success. Show fills it later if it is opened after the
   // dialog's transfer.
   return !HasControls() || DoTransferOptionsToWindow();
}

bool wxOptionsPage::TransferDataFromWindow()
{
   // Without controls the user cannot have changed anything, so there is nothing to write and no
   // reason to fail.
   return !HasControls() || DoTransferOptionsFromWindow();
}

bool wxOptionsPage::DoTransferOptionsToWindow()
{
   if ( !m_Profile )
      return false;

   // values are shown as stored, "$HOME" and all
   ExpandEnvVarsGuard noExpand(m_Profile, false);

   Profile *global = GlobalProfile();
   // The two colours are read only if origins are to be shown, and they are used only under the
   // same flag below.
   const bool showOrigin = global && GetNumericOptionValue(global, ZOPT_ShowOptionOrigin);
   wxColour colSetHere, colInherited;
   if ( showOrigin )
   {
      ReadColour(&colSetHere, global, ZOPT_OptionSetHereCol);
      ReadColour(&colInherited, global, ZOPT_OptionInheritedCol);
   }

   for ( int n = m_nFirst; n < m_nLast; n++ )
   {
      const ConfigValueDefault& row = Default(n);
      const wxString key = row.GetName();
      // A row without a key stores nothing, so there is no value to show.
      if ( key.empty() )
         continue;

      ReadResult found = Profile_NotFound;
      long number = 0;
      wxString text;
      // an identity's own group holds only what differs: the rest is what the
      // global options say, and it is shown as inherited from them
      Profile *inherited = IsIdentityProfile(m_Profile) ? global : nullptr;
      if ( row.IsNumeric() )
      {
         number = m_Profile->readEntry(key, row.GetLong(), &found);
         // Only a value missing from the identity itself goes on to the global profile. Without
         // this the page would show the built-in default although the global options say something
         // else.
         if ( found == Profile_NotFound && inherited )
         {
            number = inherited->readEntry(key, row.GetLong(), &found);
            // Wherever the global profile found it, seen from the identity the value is inherited.
            // If the identity has no entry and the global one is 5, the page shows 5 in the
            // inherited colour.
            if ( found != Profile_NotFound )
               found = Profile_FoundAbove;
         }
         // A number field is shown in a text entry too, so it can share the text branch below.
         text.Printf("%ld", number);
      }
      else
      {
         text = m_Profile->readEntry(key, wxString(row.GetString()), &found);
         if ( found == Profile_NotFound && inherited )
         {
            // The guard at the top covers only m_Profile. The global profile needs its own for
            // this read, or its variables could be shown expanded.
            ExpandEnvVarsGuard noExpandGlobal(inherited, false);
            text = inherited->readEntry(key, wxString(row.GetString()), &found);
            if ( found != Profile_NotFound )
               found = Profile_FoundAbove;
         }
      }

      wxWindow *control = GetControl(n);
      if ( !control )
         continue;

      const int type = GetFieldType(n);
      switch ( type )
      {
         case Field_Number:
         case Field_Text:
         case Field_File:
         case Field_Folder:
         case Field_Dir:
         case Field_Font:
            // The row's default must match the field type: numeric for a number, text for the
            // others. Otherwise the value would be read, and later written, as the wrong kind.
            wxASSERT_MSG( row.IsNumeric() == (type == Field_Number),
                          type == Field_Number ? "m_aDefaults[n].IsNumeric()"
                                               : "!m_aDefaults[n].IsNumeric()" );
            // ChangeValue sends no text event, unlike SetValue, so filling the page does not run
            // OnTextChange and mark the dialog as changed.
            static_cast<wxTextCtrl *>(control)->ChangeValue(text);
            break;

         case Field_Password:
            // The stored form is encrypted and the entry holds the plain text. Saving encrypts it
            // again.
            static_cast<wxTextCtrl *>(control)->ChangeValue(strutil_decrypt(text));
            break;

         case Field_List:
         {
            auto *lbox = static_cast<wxListBox *>(control);
            // Emptied first, since the transfer can run more than once and would otherwise add the
            // entries again.
            lbox->Clear();
            const wxArrayString entries = strutil_splitArray(text, GetOptionListSeparator(n));
            for ( const wxString& entry : entries )
               lbox->Append(entry);
            break;
         }

         case Field_Bool:
         {
            // Any number but 0 means checked. With Inverse a stored 0 shows as checked, and saving
            // turns it round again, so both places must test the same flag.
            bool checked = number != 0;
            if ( GetFieldFlags(n) & Inverse )
               checked = !checked;
            static_cast<wxCheckBox *>(control)->SetValue(checked);
            break;
         }

         case Field_Radio:
         {
            auto *radio = static_cast<wxRadioBox *>(control);
            // An index that the box does not have is not passed on, and the selection stays as it
            // was.
            if ( number >= 0 && (unsigned)number < radio->GetCount() )
               radio->SetSelection((int)number);
            break;
         }

         case Field_Combo:
         {
            auto *choice = static_cast<wxChoice *>(control);
            if ( !row.IsNumeric() )
            {
               // a connection stored by its name (the only text row of a choice)
               choice->SetStringSelection(text);
            }
            else if ( number >= 0 && (unsigned)number < choice->GetCount() )
            {
               choice->SetSelection((int)number);
            }
            break;
         }

         case Field_Colour:
            static_cast<wxColorBrowseButton *>(control)->SetValue(text);
            break;

         case Field_SubDlg:
            break;

         case Field_XFace:
         {
            // The row's own value is not used here. The button gets the file from ZOPT_XFace if
            // faces are in use, and otherwise an empty name.
            wxString file;
            if ( GetNumericOptionValue(m_Profile, ZOPT_UseXFaces) )
               file = m_Profile->readEntry(GetOptionName(ZOPT_XFace),
                                           wxString(GetOptionDefault(ZOPT_XFace)));
            static_cast<wxXFaceButton *>(control)->SetFile(file);
            break;
         }

         default:
            wxFAIL_MSG("unexpected field type");
      }

      if ( showOrigin )
      {
         // A value found nowhere is the default, and its label keeps the normal colour.
         if ( found != Profile_NotFound )
         {
            if ( wxWindow *label = OriginLabelOf(control, type) )
               label->SetForegroundColour(found == Profile_FoundHere ? colSetHere
                                                                     : colInherited);
         }
         if ( !control->GetToolTip() )
         {
            control->SetToolTip(found == Profile_FoundHere ? _("Set at this level")
                                : found == Profile_FoundAbove ? _("Inherited from parent")
                                : _("Default value"));
         }
      }

      // Cleared only after the control is filled, so that what is shown now counts as unchanged
      // and saving writes just the user's later edits.
      m_aDirtyFlags[n - m_nFirst] = false;
   }
   return true;
}

// Writes the changed fields to the profile and returns false if there is no profile or a password
// could not be encrypted. The dirty flags are left as they are. Clearing them is a separate step,
// done with ClearDirty.
bool wxOptionsPage::DoTransferOptionsFromWindow()
{
   if ( !m_Profile )
      return false;

   // One failing password makes the result false but does not stop the loop, so the other changed
   // fields are still written.
   bool ok = true;
   // Remembers that a changed key ends in Host, Login or Pw. The rebinding waits until after the
   // loop, when all new values are in the profile, because a server and its password may both have
   // changed.
   bool access = false;
   for ( int n = m_nFirst; n < m_nLast; n++ )
   {
      wxWindow *control = GetControl(n);
      const ConfigValueDefault& row = Default(n);
      const wxString key = row.GetName();
      // Untouched fields are not written. Otherwise inherited and default values would be copied
      // to this level and would no longer follow their parent.
      if ( !IsDirty(n) || !control || key.empty() )
         continue;
      access = access || key.EndsWith("Host") || key.EndsWith("Login") ||
               key.EndsWith("Pw");

      wxString text;
      long number = 0;
      switch ( GetFieldType(n) )
      {
         case Field_Text:
         case Field_File:
         case Field_Folder:
         case Field_Dir:
         case Field_Font:
            text = static_cast<wxTextCtrl *>(control)->GetValue();
            break;

         case Field_Colour:
            text = static_cast<wxColorBrowseButton *>(control)->GetText()->GetValue();
            break;

         case Field_Password:
            // a value that cannot be protected is not written at all: the stored
            // one stays, and the page does not pretend it was saved
            if ( !strutil_encrypt(static_cast<wxTextCtrl *>(control)->GetValue(), &text) )
            {
               wxLogError(_("The password for '%s' could not be encrypted and was "
                            "not changed."), key);
               ok = false;
               // Goes on with the next field and so passes over the write at the end of the loop.
               continue;
            }
            break;

         case Field_Number:
            // Reads the leading number and ignores the rest: "12 kB" gives 12, while an empty
            // entry or plain words give 0.
            number = std::strtol(static_cast<wxTextCtrl *>(control)->GetValue().utf8_str(),
                                 nullptr, 10);
            break;

         case Field_List:
         {
            // empty entries before the first real one are not kept; the
            // separator and backslash inside an entry are escaped, as reading
            // expects, so that such an entry comes back whole
            const wxArrayString all = static_cast<wxListBox *>(control)->GetStrings();
            wxArrayString entries;
            for ( const wxString& entry : all )
            {
               // For example "", "a", "", "b" is kept as "a", "", "b": only the leading empty
               // entry goes. A list of nothing but empty entries becomes empty.
               if ( !entries.empty() || !entry.empty() )
                  entries.Add(entry);
            }
            text = strutil_joinArray(entries, GetOptionListSeparator(n));
            break;
         }

         case Field_Bool:
            number = static_cast<wxCheckBox *>(control)->GetValue();
            // The counterpart of the reading side: a checked box of an Inverse row is stored as 0.
            if ( GetFieldFlags(n) & Inverse )
               number = !number;
            break;

         case Field_Radio:
            number = static_cast<wxRadioBox *>(control)->GetSelection();
            break;

         case Field_Combo:
         {
            auto *choice = static_cast<wxChoice *>(control);
            // As in reading, a numeric row stores the index of the choice and a text row its name.
            // An index depends on the order of the choices, so reordering them changes what stored
            // values mean.
            if ( row.IsNumeric() )
               number = choice->GetSelection();
            else
               text = choice->GetStringSelection();
            break;
         }

         // These have no value on the page to write, so they pass over the write below even when
         // marked as changed.
         case Field_Message:
         case Field_SubDlg:
         case Field_XFace:
            continue;

         default:
            wxFAIL_MSG("unexpected field type");
            continue;
      }

      // The row's default decides which kind is written, so the switch must have filled the
      // matching variable.
      if ( row.IsNumeric() )
         m_Profile->writeEntry(key, number);
      else
         m_Profile->writeEntry(key, text);
   }
   // the servers and logins set here are the ones their passwords are for
   if ( access )
      RebindOwnPasswords(m_Profile, nullptr);
   return ok;
}

// ----------------------------------------------------------------------------
// enabling
// ----------------------------------------------------------------------------

void wxOptionsPage::EnableField(int n, bool enable)
{
   // The control must exist, as there is no test here. UpdateUI skips fields without one before
   // calling.
   wxWindow *control = GetControl(n);
   control->Enable(enable);
   // Some fields are made of several windows, and the label or button beside the control has to
   // follow it. Types not listed, such as checkboxes and radio boxes, are complete with the call
   // above.
   switch ( GetFieldType(n) )
   {
      case Field_Text: case Field_Number: case Field_Password:
         EnableTextWithLabel(static_cast<wxTextCtrl *>(control), enable);
         break;
      case Field_List:
         EnableListBox(static_cast<wxListBox *>(control), enable);
         break;
      case Field_File: case Field_Folder: case Field_Dir: case Field_Font:
         EnableTextWithButton(static_cast<wxTextCtrl *>(control), enable);
         break;
      case Field_Combo:
         EnableControlWithLabel(static_cast<wxControl *>(control), enable);
         break;
      case Field_Colour:
         EnableColorEntry(static_cast<wxColorBrowseButton *>(control), enable);
         break;
   }
}

// A null book is accepted, pages of other classes are skipped, and pages without controls return
// at once from UpdateUI.
void UpdateOptionPagesUI(wxBookCtrlBase *book)
{
   for ( size_t n = 0; book && n < book->GetPageCount(); n++ )
   {
      if ( auto *page = dynamic_cast<wxOptionsPage *>(book->GetPage(n)) )
         page->UpdateUI();
   }
}

void wxOptionsPage::UpdateUI()
{
   if ( !HasControls() )
      return;

   // The order matters: EnableField changes the state that later rows read from their controller.
   // A controller with a lower number is therefore settled before its dependants are looked at.
   for ( int n = m_nFirst; n < m_nLast; n++ )
   {
      const int enable = Field(n).enable;
      if ( !GetControl(n) || enable == -1 )
         continue;

      // For example an enable value of 12 gives controller 12 in the direct sense, and -12 the
      // same controller inversely, so that checking box 12 disables the field.
      int controller;
      bool inverse;
      if ( !GetOptionControllingField(enable, &controller, &inverse) )
         continue;

      OptionControlState state;
      // Stays 0 only for a controller outside this page, and GetOptionEnableAnswer reports that
      // before it looks at the type.
      int controllerType = 0;
      if ( controller >= m_nFirst && controller < m_nLast )
      {
         controllerType = GetFieldType(controller);
         wxWindow *win = GetControl(controller);
         // If the controlling row was left out of this dialog, its dependants are not touched and
         // keep the state they have.
         state.exists = win != nullptr;
         if ( win )
         {
            // a read-only entry counts as disabled: that is how entries are greyed
            auto *text = dynamic_cast<wxTextCtrl *>(win);
            state.enabled = win->IsEnabled() && (!text || text->IsEditable());
            if ( auto *check = dynamic_cast<wxCheckBox *>(win) )
               state.checked = check->GetValue();
            else if ( auto *radio = dynamic_cast<wxRadioBox *>(win) )
               state.selection = radio->GetSelection();
            else if ( auto *choice = dynamic_cast<wxChoice *>(win) )
               state.selection = choice->GetSelection();
            else if ( text )
               state.hasText = !text->GetValue().empty();
            else if ( HasTextEntry(controllerType) )
            {
               // Reached when a field of a text type has a control that is not a text entry, so
               // its text cannot be read.
               wxFAIL_MSG("can't depend on this control type");
               return;
            }
         }
      }

      // The last two answers mean an error in the table. They end the pass, and the rows after the
      // faulty one keep their present state.
      switch ( GetOptionEnableAnswer(enable, m_nFirst, m_nLast, controllerType, state) )
      {
         case OptionEnable_Enable:
            EnableField(n, true);
            break;
         case OptionEnable_Disable:
            EnableField(n, false);
            break;
         case OptionEnable_Untouched:
            break;
         case OptionEnable_OutOfRange:
            wxFAIL_MSG("control index out of range");
            return;
         case OptionEnable_BadType:
            wxFAIL_MSG("can't depend on this control type");
            return;
      }
   }
}

// ----------------------------------------------------------------------------
// changes and buttons
// ----------------------------------------------------------------------------

bool wxOptionsPage::OnChange(wxWindow *control)
{
   // True means that the field was found and the dialog told about it. On false the event handlers
   // call Skip, so that the event can go on to others. Without a dialog the field is still marked
   // and the page updated, although the result is false.
   const int n = FindControl(control);
   if ( n == -1 )
      return false;

   m_aDirtyFlags[n - m_nFirst] = true;
   // The changed control may control others, so their state is worked out again at once.
   UpdateUI();

   wxOptionsEditDialog *dlg = GetOptionsDialog();
   if ( !dlg )
      return false;

   auto has = [control](const std::vector<wxWindow *>& v) {
      return std::find(v.begin(), v.end(), control) != v.end();
   };
   // A field in the test list calls SetDoTest in place of SetDirty. The restart warning is
   // independent of this, so one field can cause both.
   if ( has(m_aTestControls) )
      dlg->SetDoTest();
   else
      dlg->SetDirty();
   if ( has(m_aRestartControls) )
      dlg->SetGiveRestartWarning();
   return true;
}

// Marks the dialog but no field, so this alone makes DoTransferOptionsFromWindow write nothing.
void wxOptionsPage::MarkDialogChanged()
{
   if ( wxOptionsEditDialog *dlg = GetOptionsDialog() )
      dlg->SetDirty();
}

bool wxOptionsPage::OnZEvent(ZEventData& event)
{
   // Only a cancelled change of this page's profile matters. Profiles are compared by name as well
   // as by address, because two objects can stand for the same one.
   auto *change = dynamic_cast<ZEventOptionsChangeData *>(&event);
   if ( !change || change->GetChangeKind() != ZEventOptionsChangeData::Cancel ||
        !m_Profile || !change->GetProfile() )
      return true;

   // another dialog's profile is none of this page's business
   if ( change->GetProfile() != m_Profile &&
        change->GetProfile()->GetName() != m_Profile->GetName() )
      return true;

   // A page whose controls were never made cannot have applied anything that needs undoing.
   if ( HasControls() )
      UndoAppliedEffects();
   return true;
}

void wxOptionsPage::OnControlChange(wxCommandEvent& event)
{
   if ( !OnChange(dynamic_cast<wxWindow *>(event.GetEventObject())) )
      event.Skip();
}

void wxOptionsPage::OnTextChange(wxCommandEvent& event)
{
   auto *win = dynamic_cast<wxWindow *>(event.GetEventObject());
   if ( !win )
   {
      wxFAIL_MSG("text event from nowhere?");
      return;
   }

   // a colour entry is recorded by its button, which follows it
   if ( auto *btn = dynamic_cast<wxColorBrowseButton *>(win->GetNextSibling()) )
   {
      // The neighbour may be the button of another entry, so it must confirm that this text is its
      // own.
      if ( btn->GetText() == win )
      {
         // The slot of a colour field holds the button, so looking up the text entry would find
         // nothing.
         if ( !OnChange(btn) )
            event.Skip();
         return;
      }
   }
   if ( !OnChange(win) )
      event.Skip();
}

// Each list button carries its list box as client data, which the cast takes on trust, so nothing
// else may be stored there. The list box then leads to its LboxData through the field number. Both
// results are set only when true is returned.
bool wxOptionsPage::GetListboxFromButtonEvent(const wxEvent& event, wxListBox **lbox,
                                              LboxData **data)
{
   auto *btn = dynamic_cast<wxButton *>(event.GetEventObject());
   wxCHECK_MSG( btn, false, "button event from non-button?" );

   auto *list = static_cast<wxListBox *>(btn->GetClientData());
   wxCHECK_MSG( list, false, "lbox button event without lbox?" );

   for ( LboxData *d = m_lboxData; d; d = d->m_next )
   {
      if ( GetControl(d->m_idField) == list )
      {
         *lbox = list;
         *data = d;
         return true;
      }
   }
   wxFAIL_MSG("button even from foreign lbox?");
   return false;
}

void wxOptionsPage::OnButton(wxCommandEvent& event)
{
   const int id = event.GetId();
   // The three ids are taken only on pages with list box data. Elsewhere, and for other buttons,
   // the event is skipped so that another handler can have it.
   if ( m_lboxData && (id == wxEnhancedPanel_BtnAdd || id == wxEnhancedPanel_BtnModify ||
                       id == wxEnhancedPanel_BtnDelete) )
   {
      wxListBox *lbox = nullptr;
      LboxData *data = nullptr;
      if ( GetListboxFromButtonEvent(event, &lbox, &data) )
      {
         if ( id == wxEnhancedPanel_BtnAdd )
            OnListBoxAdd(lbox, data);
         else if ( id == wxEnhancedPanel_BtnModify )
            OnListBoxModify(lbox, data);
         else
            OnListBoxDelete(lbox, data);
      }
      // The event ends here even if no list was found for the button.
      return;
   }
   event.Skip();
}

void wxOptionsPage::OnUpdateUIListboxBtns(wxUpdateUIEvent& event)
{
   if ( !m_lboxData )
   {
      event.Skip();
      return;
   }
   auto *btn = dynamic_cast<wxWindow *>(event.GetEventObject());
   auto *lbox = btn ? static_cast<wxListBox *>(btn->GetClientData()) : nullptr;
   // Modify and Delete need an enabled list with a selected entry. Their handlers count on this
   // and only assert that there is a selection.
   event.Enable(lbox && lbox->IsEnabled() && lbox->GetSelection() != wxNOT_FOUND);
}

bool wxOptionsPage::OnListBoxAdd(wxListBox *lbox, LboxData *data)
{
   wxString text;
   if ( !ZInputBox(&text, data->m_caption, data->m_prompt, ParentDialogOf(this),
                   data->m_remember) || text.empty() )
      return false;

   for ( const wxString& entry : lbox->GetStrings() )
   {
      // Case is ignored: with "News" in the list, "news" is refused.
      if ( entry.IsSameAs(text, false) )
      {
         wxLogError(_("String '%s' is already present in the list, not added."), text);
         return false;
      }
   }

   lbox->Append(text);
   // Appending from code sends no event, so the change has to be recorded by hand. The same holds
   // for modifying and deleting.
   OnChange(lbox);
   return true;
}

bool wxOptionsPage::OnListBoxModify(wxListBox *lbox, LboxData *data)
{
   const int sel = lbox->GetSelection();
   wxCHECK_MSG( sel != wxNOT_FOUND, false, "should be disabled" );

   const wxString old = lbox->GetString(sel);
   const wxString text = wxGetTextFromUser(data->m_prompt, data->m_caption, old,
                                           ParentDialogOf(this));
   // Cancelling returns an empty string, so an entry cannot be made empty this way. An unchanged
   // text does not mark the field.
   if ( text.empty() || text == old )
      return false;

   lbox->SetString(sel, text);
   OnChange(lbox);
   return true;
}

bool wxOptionsPage::OnListBoxDelete(wxListBox *lbox, LboxData *)
{
   const int sel = lbox->GetSelection();
   wxCHECK_MSG( sel != wxNOT_FOUND, false, "should be disabled" );

   lbox->Delete(sel);
   // The list is stored as one value, so marking its field is enough for the whole list to be
   // written without this entry.
   OnChange(lbox);
   return true;
}
