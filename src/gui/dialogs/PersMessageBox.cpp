/*
 * Asks questions in modal boxes whose answer can be remembered, so that the same question is later
 * answered from the configuration without showing a box. wxPMessageBox looks up the stored value
 * through wxPHelper, returns it at once if it is an answer, and otherwise runs wxPMessageDialog
 * and stores what its check box asks for. One number per box carries the state: no entry, 0 or -1
 * mean that the box is shown, other values are the answer to give. ReenablePersistentMessageBoxes
 * lists the stored answers of the config sources and deletes the entries the user selects.
 */
#include "gui/dialogs/PersMessageBox.h"

#include "AllConfigSources.h"
#include "ConfigSource.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZUI.h"
#include "gui/dialogs/DialogBase.h"
#include "gui/dialogs/PersistentControls.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/frame.h>
#include <wx/layout.h>
#include <wx/statbox.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{

// With a wxPHelper root path of "/Settings" the entries land in "/Settings/MessageBox", which
// MSGBOX_GROUP below spells out in full. The two have to stay in step, or the re-enabling dialog
// would look in the wrong group.
const char *const MSGBOX_PREFIX = "MessageBox";
const size_t MAX_DISABLE_OPTIONS = 6;

// the same box without the check box, for a box that cannot be persistent
int PlainBox(const wxString& message, const wxString& caption, long style,
             wxWindow *parent)
{
   wxPMessageBoxParams params;
   // An empty label makes the dialog constructor leave out the separator, the check box and the
   // radio buttons.
   params.label.clear();
   wxPMessageDialog dlg(parent, message, caption, style, params);
   return TranslateBtnIdToMsgBox(dlg.ShowModal());
}

// whether the group holds nothing (the current group is put back at once)
bool GroupIsEmpty(wxConfigBase *config, const wxString& group)
{
   // The config counts entries and groups in its current path only, hence the switch. SetPath may
   // create a group that does not exist, so wxPMessageBoxDisable checks HasGroup before it calls
   // this.
   const wxString old = config->GetPath();
   config->SetPath(group);
   const bool empty = config->GetNumberOfEntries() == 0 &&
                      config->GetNumberOfGroups() == 0;
   config->SetPath(old);
   return empty;
}

} // anonymous namespace

wxPMessageBoxParams::wxPMessageBoxParams()
   : label(_("Don't show this message again "))
{
}

// An unknown id counts as wxCANCEL, the one answer that wxPMessageBox does not store.
int TranslateBtnIdToMsgBox(int id)
{
   switch ( id )
   {
      case wxID_OK:     return wxOK;
      case wxID_CANCEL: return wxCANCEL;
      case wxID_YES:    return wxYES;
      case wxID_NO:     return wxNO;
   }
   wxFAIL_MSG("unexpected button id in TranslateBtnIdToMsgBox.");
   return wxCANCEL;
}

// Turns a stored number into the answer to give, where 0 means that the box has to be shown. Both
// 0 and -1 come out as 0, while 32 reads as wxYES and 64 as wxNO, as they do in AddAllEntries.
int ConvertId(long stored)
{
   switch ( stored )
   {
      case 0:
      case wxOK:
         return (int)stored;
      case wxYES:
      case 32:
         return wxYES;
      case wxNO:
      case 64:
         return wxNO;
      case -1:
         return 0;
   }
   wxFAIL_MSG("unexpected persistent message box value");
   return (int)stored;
}

// The caller gets the same kind of answer flag whether the box was shown or not. A cancelled box
// stores nothing, so the question comes up again next time.
int wxPMessageBox(const wxString& configPath, const wxString& message,
                  const wxString& caption, long style, wxWindow *parent,
                  wxConfigBase *config, wxPMessageBoxParams *params)
{
   if ( configPath.empty() )
      return PlainBox(message, caption, style, parent);

   wxPHelper persist(configPath, MSGBOX_PREFIX, config);
   if ( !persist.GetConfig() )
      return PlainBox(message, caption, style, parent);

   // From here on params is never null. A caller that passes its own object finds the chosen
   // option in indexDisable after an answer other than Cancel.
   wxPMessageBoxParams defaults;
   if ( !params )
      params = &defaults;

   const long stored = persist.ReadLong(0);
   if ( stored == -1 )
   {
      // A stored -1 says that the box was last answered with the check box clear, so it starts
      // clear again. With no entry the value read is 0, and the caller's indexDisable decides how
      // the check box starts.
      params->indexDisable = -1;
   }
   else
   {
      const int answer = ConvertId(stored);
      if ( answer )
         return answer;
   }

   // A window that still holds the mouse capture would keep mouse events away from the modal
   // dialog.
   if ( wxWindow *capture = wxWindow::GetCapture() )
      capture->ReleaseMouse();
   // Messages logged so far appear before the question and not after it.
   wxLog::FlushActive();

   wxPMessageDialog dlg(parent, message, caption, style, *params);
   const int answer = TranslateBtnIdToMsgBox(dlg.ShowModal());
   if ( answer != wxCANCEL )
   {
      params->indexDisable = dlg.GetDisableIndex();
      // An unticked box stores -1, a ticked one stores the answer, and a ticked No under
      // dontDisableOnNo stores nothing. For example, Yes with the tick writes wxYES, and the next
      // call returns that from ConvertId without creating a dialog.
      if ( params->indexDisable == -1 )
         persist.Write(-1L);
      else if ( answer != wxNO || !params->dontDisableOnNo )
         persist.Write((long)answer);
   }

   return answer;
}

// Gives the remembered answer, or 0 if the box would be shown, which includes an empty path and a
// missing config.
int wxPMessageBoxIsDisabled(const wxString& configPath, wxConfigBase *config)
{
   if ( configPath.empty() )
      return 0;

   wxPHelper persist(configPath, MSGBOX_PREFIX, config);
   wxCHECK_MSG( persist.GetConfig(), 0, "no config in wxPMessageBoxEnabled" );
   return ConvertId(persist.ReadLong(0));
}

// A value other than 0 becomes the answer to give from now on, so it has to be one that ConvertId
// knows, such as wxYES. Zero switches the box on again by removing its entry. The path must not be
// empty.
void wxPMessageBoxDisable(const wxString& configPath, int value, wxConfigBase *config)
{
   wxPHelper persist(configPath, MSGBOX_PREFIX, config);
   wxConfigBase *conf = persist.GetConfig();
   if ( !conf )
      return;

   if ( value )
   {
      persist.Write((long)value);
      return;
   }

   const wxString path = persist.GetEntryPath();
   if ( !conf->HasEntry(path) )
      return;
   // With false the config does not drop an emptied group by itself. That is done below, once the
   // group is known to hold no other entries and no subgroups, which may carry answers of their
   // own.
   conf->DeleteEntry(path, false);
   const wxString& group = persist.GetGroup();
   if ( conf->HasGroup(group) && GroupIsEmpty(conf, group) )
      conf->DeleteGroup(group);
}

// ----------------------------------------------------------------------------
// wxPMessageDialog
// ----------------------------------------------------------------------------

wxPMessageDialog::wxPMessageDialog(wxWindow *parent, const wxString& message,
                                   const wxString& caption, long style,
                                   const wxPMessageBoxParams& params)
   : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_DIALOG_STYLE),
     m_dontDisableOnNo(params.dontDisableOnNo),
     m_style(style)
{
   // The style has to carry one of these four icon flags, otherwise the assertion fires and the
   // information icon is used.
   wxArtID art;
   switch ( style & wxICON_MASK )
   {
      case wxICON_EXCLAMATION: art = wxART_WARNING; break;
      case wxICON_ERROR:       art = wxART_ERROR; break;
      case wxICON_QUESTION:    art = wxART_QUESTION; break;
      case wxICON_INFORMATION: art = wxART_INFORMATION; break;
      default:
         wxFAIL_MSG("unknown icon flag");
         art = wxART_INFORMATION;
   }

   auto *top = new wxBoxSizer(wxVERTICAL);

   auto *upper = new wxBoxSizer(wxVERTICAL);
   auto *iconRow = new wxBoxSizer(wxHORIZONTAL);
   iconRow->Add(new wxStaticBitmap(this, wxID_ANY,
                                   wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)),
                0, wxRIGHT, 5);
   iconRow->Add(new wxStaticText(this, wxID_ANY, message), 1, wxALL, 5);
   upper->Add(iconRow, 0, wxEXPAND);
   upper->AddSpacer(5);
   upper->Add(CreateStdDialogButtonSizer(style & (wxOK | wxCANCEL | wxYES_NO |
                                                  wxNO_DEFAULT)),
              0, wxALIGN_CENTRE | wxLEFT | wxRIGHT | wxTOP, 5);
   top->Add(upper, 1, wxEXPAND | wxALL, 5);

   if ( !params.label.empty() )
   {
      top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);

      auto *row = new wxBoxSizer(wxHORIZONTAL);
      m_chkDisable = new wxCheckBox(this, wxID_ANY, params.label);
      row->Add(m_chkDisable, 0, wxALIGN_CENTRE_VERTICAL);

      size_t count = params.disableOptions.size();
      // Two to six options give radio buttons. Eight would be cut to the first six, and a single
      // one counts as none, which leaves just the check box.
      if ( count > MAX_DISABLE_OPTIONS )
      {
         wxFAIL_MSG("too many ways to disable");
         count = MAX_DISABLE_OPTIONS;
      }
      else if ( count == 1 )
      {
         wxFAIL_MSG("one string in disableOptions doesn't make sense");
         count = 0;
      }

      if ( count )
      {
         auto *column = new wxBoxSizer(wxVERTICAL);
         for ( size_t n = 0; n < count; n++ )
         {
            // wxRB_GROUP on the first button alone puts all of them into one group, where choosing
            // one clears the others.
            auto *radio = new wxRadioButton(this, wxID_ANY, params.disableOptions[n],
                                            wxDefaultPosition, wxDefaultSize,
                                            n == 0 ? wxRB_GROUP : 0);
            column->Add(radio, 0, wxBOTTOM, 5);
            m_radios.push_back(radio);
         }
         // An index outside the count, which may have been reduced above, selects no button here,
         // but any value other than -1 still ticks the check box below.
         if ( params.indexDisable >= 0 && (size_t)params.indexDisable < count )
            m_radios[params.indexDisable]->SetValue(true);
         row->Add(column, 0, wxLEFT, 5);
      }

      top->Add(row, 0, wxALIGN_CENTRE | wxALL, 5);

      m_chkDisable->SetValue(params.indexDisable != -1);
      m_chkDisable->Bind(wxEVT_CHECKBOX, &wxPMessageDialog::OnCheckBox, this);
   }

   // the toolkit's own button handling would end the dialog on its own terms
   Bind(wxEVT_BUTTON, &wxPMessageDialog::OnButton, this);
   Bind(wxEVT_CHAR_HOOK, &wxPMessageDialog::OnCharHook, this);
   // Closing the window takes the same way as the Cancel button, so that OnButton can refuse it
   // when the question must be answered.
   Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
      wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
      cancel.SetEventObject(this);
      OnButton(cancel);
   });

   // wxNO_DEFAULT wins over Yes, and OK is tried when the style has no Yes. If the dialog has no
   // such button, no default is set.
   const int defId = style & wxNO_DEFAULT ? wxID_NO : (style & wxYES ? wxID_YES : wxID_OK);
   if ( auto *def = dynamic_cast<wxButton *>(FindWindow(defId)) )
   {
      def->SetDefault();
      def->SetFocus();
   }

   // Has to follow the creation of the buttons and the first value of the check box, since it
   // brings the radio buttons and No in line with the tick.
   UpdateEnabled();

   SetSizerAndFit(top);
   Centre();
}

// A result of -1 means that the answer is not to be remembered. A ticked box without radio buttons
// gives 0, and with them the position of the chosen one counts, so the second option gives 1.
int wxPMessageDialog::GetDisableIndex() const
{
   if ( !m_chkDisable || !m_chkDisable->GetValue() )
      return -1;
   if ( m_radios.empty() )
      return 0;
   for ( size_t n = 0; n < m_radios.size(); n++ )
   {
      if ( m_radios[n]->GetValue() )
         return (int)n;
   }
   return -1;
}

// Under m_dontDisableOnNo the tick and the answer No exclude each other, so No is disabled for as
// long as the box is ticked.
void wxPMessageDialog::UpdateEnabled()
{
   const bool ticked = m_chkDisable && m_chkDisable->GetValue();
   for ( wxRadioButton *radio : m_radios )
      radio->Enable(ticked);
   if ( m_dontDisableOnNo )
   {
      if ( wxWindow *no = FindWindow(wxID_NO) )
         no->Enable(!ticked);
   }
}

void wxPMessageDialog::OnCheckBox(wxCommandEvent&)
{
   UpdateEnabled();
}

// Buttons, Escape and closing the window all end up here, which keeps the rule on what may end the
// dialog in one place.
void wxPMessageDialog::OnButton(wxCommandEvent& event)
{
   const int id = event.GetId();
   switch ( id )
   {
      case wxID_OK:
      case wxID_YES:
      case wxID_NO:
         EndModal(id);
         return;

      case wxID_CANCEL:
         break;

      default:
         wxFAIL_MSG("unexpected button id in wxPMessageDialog.");
   }

   // a question with Yes and No only must be answered
   if ( (m_style & wxYES_NO) == wxYES_NO && !(m_style & wxCANCEL) )
      return;
   // A box with only an OK button gets here on Escape too, and its caller then sees wxCANCEL.
   EndModal(wxID_CANCEL);
}

void wxPMessageDialog::OnCharHook(wxKeyEvent& event)
{
   if ( event.GetKeyCode() != WXK_ESCAPE )
   {
      // Without Skip, keys such as Tab and Enter would not reach the controls.
      event.Skip();
      return;
   }

   wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
   cancel.SetEventObject(this);
   OnButton(cancel);
}

// ----------------------------------------------------------------------------
// re-enabling the boxes that were switched off
// ----------------------------------------------------------------------------

namespace
{

const char *const MSGBOX_GROUP = "/Settings/MessageBox";

// the configured folder whose key is this one; the key itself, read as a
// path, for a folder that is no longer configured
wxString FolderOfKey(const wxString& key)
{
   // A depth-first search with a stack in place of recursion. The empty name stands for
   // "/Profiles" itself, and the names pushed are relative to it, first "Work" and later
   // "Work/Lists".
   std::vector<wxString> pending(1, wxString());
   while ( !pending.empty() )
   {
      const wxString name = pending.back();
      pending.pop_back();
      if ( !name.empty() && MakeValidConfigKey(name) == key )
         return name;
      for ( const wxString& sub : Profile::GetAllGroupsUnder(
               name.empty() ? wxString("/Profiles") : "/Profiles/" + name) )
         pending.push_back(name.empty() ? sub : name + "/" + sub);
   }

   // "Z_Profiles_Work_Lists" becomes "Work/Lists". StartsWith changes the string only if the
   // prefix matches. The result is just for display, as deleting works with the key.
   wxString shown = key;
   shown.StartsWith("Z_Profiles_", &shown);
   shown.Replace("_", "/");
   return shown;
}

// The rows run parallel to the entries array filled by AddAllEntries, and the selections are row
// numbers used as indices into it. The list must therefore not be sorted or lose rows. The order
// of use is AddAllEntries, ShowModal, GetSelections.
class ReenableDialog : public wxManuallyLaidOutDialog
{
public:
   explicit ReenableDialog(wxWindow *parent);

   bool TransferDataFromWindow() override;

   void AddAllEntries(ConfigSource *source, const wxString& subgroup,
                      wxArrayString& entries);

   const std::vector<long>& GetSelections() const { return m_selections; }

private:
   std::vector<long> m_selections;
   wxPListCtrl *m_listctrl;
};

ReenableDialog::ReenableDialog(wxWindow *parent)
   : wxManuallyLaidOutDialog(parent, _("Zelmarin"), "ReenableDialog")
{
   wxStaticBox *box = CreateStdButtonsAndBox(_("&Settings"));

   auto *label = new wxStaticText(this, wxID_ANY, _("Select the settings to reset"));
   auto *c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->top.SameAs(box, wxTop, 20);
   c->width.AsIs();
   c->height.AsIs();
   label->SetConstraints(c);

   m_listctrl = new wxPListCtrl("PMsgBoxList", this, wxID_ANY, wxDefaultPosition,
                                wxDefaultSize, wxLC_REPORT);
   // the descriptions are long, the values short
   m_listctrl->AppendColumn(_("Setting"), wxLIST_FORMAT_LEFT, 3 * wBtn);
   m_listctrl->AppendColumn(_("Value"), wxLIST_FORMAT_LEFT, wBtn * 2 / 3);
   m_listctrl->AppendColumn(_("Folder"), wxLIST_FORMAT_LEFT, 3 * wBtn / 2);
   c = new wxLayoutConstraints;
   c->left.SameAs(box, wxLeft, 10);
   c->right.SameAs(box, wxRight, 10);
   c->top.Below(label, 10);
   c->bottom.SameAs(box, wxBottom, 10);
   m_listctrl->SetConstraints(c);
   m_listctrl->SetFocus();

   SetDefaultSize(6 * wBtn, 8 * hBtn);
}

// Adds one row and one element of entries for each remembered answer. An empty subgroup stands for
// the message box group itself, whose answers are shown as valid for all folders.
void ReenableDialog::AddAllEntries(ConfigSource *source, const wxString& subgroup,
                                   wxArrayString& entries)
{
   const wxString group = subgroup.empty() ? wxString(MSGBOX_GROUP)
                                           : wxString(MSGBOX_GROUP) + "/" + subgroup;
   ConfigSource::EnumState state;
   wxString name;
   for ( bool more = source->GetFirstEntry(group, name, state); more;
         more = source->GetNextEntry(name, state) )
   {
      long value;
      // A box stored as -1 is still being shown, so there is nothing to reset.
      if ( !source->Read(group + "/" + name, &value) || value == -1 )
         continue;

      wxString shown;
      switch ( value )
      {
         case wxYES: case 32: shown = _("yes"); break;
         case wxNO: case 64:  shown = _("no"); break;
         // A box with only an OK button stores wxOK, which is neither yes nor no.
         default:             shown = _("off");
      }

      const long row = m_listctrl->InsertItem(m_listctrl->GetItemCount(),
                                              GetPersMsgBoxDescription(name));
      m_listctrl->SetItem(row, 1, shown);
      m_listctrl->SetItem(row, 2, subgroup.empty() ? _("all folders")
                                                   : FolderOfKey(subgroup));
      entries.Add(subgroup.empty() ? name : subgroup + "/" + name);
   }
}

// The dialog calls this when OK is pressed, so the selections are copied while the list still
// exists.
bool ReenableDialog::TransferDataFromWindow()
{
   m_selections.clear();
   for ( long item = m_listctrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
         item != -1;
         item = m_listctrl->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) )
      m_selections.push_back(item);
   return true;
}

} // anonymous namespace

// Returns true only if the dialog was confirmed with at least one row selected.
bool ReenablePersistentMessageBoxes(wxWindow *parent)
{
   AllConfigSources *sources = AllConfigSources::Get();
   if ( !sources )
      return false;

   // Created before it is known whether there is anything to show, because AddAllEntries puts the
   // rows straight into its list.
   ReenableDialog dlg(parent);
   wxArrayString entries;
   for ( size_t n = 0; n < sources->GetSourceCount(); n++ )
   {
      ConfigSource *source = sources->GetSource(n);
      dlg.AddAllEntries(source, wxString(), entries);

      ConfigSource::EnumState state;
      wxString sub;
      // The names are collected first, so that this enumeration is finished before AddAllEntries
      // starts another on the same source.
      std::vector<wxString> subgroups;
      for ( bool more = source->GetFirstGroup(MSGBOX_GROUP, sub, state); more;
            more = source->GetNextGroup(sub, state) )
         subgroups.push_back(sub);
      for ( const wxString& group : subgroups )
         dlg.AddAllEntries(source, group, entries);
   }

   if ( entries.empty() )
   {
      ZDialog_Message(_("No message boxes have been disabled yet."), parent,
                      _("Information"));
      return false;
   }

   if ( dlg.ShowModal() != wxID_OK )
      return false;

   wxFrame *frame = GetFrame(parent);
   const std::vector<long>& selected = dlg.GetSelections();
   for ( long row : selected )
   {
      const wxString path = wxString(MSGBOX_GROUP) + "/" + entries[row];
      // The entry goes from each source that has it, as a copy left behind would be listed again.
      // If two sources gave two rows for one path, the second row finds nothing more to delete.
      for ( size_t n = 0; n < sources->GetSourceCount(); n++ )
      {
         ConfigSource *source = sources->GetSource(n);
         if ( source->HasEntry(path) )
            source->DeleteEntry(path);
      }
   }

   if ( selected.empty() )
   {
      if ( frame )
         frame->SetStatusText(_("No message boxes were reenabled."));
      return false;
   }

   if ( frame )
      frame->SetStatusText(wxString::Format(_("Reenabled %d previously disabled "
                                              "message boxes."), (int)selected.size()));
   return true;
}
