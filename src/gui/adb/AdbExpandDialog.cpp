// The expansion choice dialog and the window services of address books.
#include "gui/adb/AdbDialogs.h"
#include "adb/AdbModel.h"
#include "adb/AdbUI.h"

#include "ZUI.h"
#include "gui/dialogs/SelectionDialogs.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
// Puts the choice between several matching address book elements to the user, and offers status,
// question and input windows behind the AdbUI interface. ChooseExpansion runs a modal dialog over
// two vectors of the caller: the dialog lists the candidates, appends the less precise matches on
// request and takes deleted entries out of the vectors themselves. The row chosen is therefore an
// index into the vectors as they stand after the dialog, candidates first. The remaining services
// pass their arguments on to the ZDialog functions or to wxLogStatus.
enum { Button_More = 100, Button_Delete = 101 };

// Rows and vectors run in step: row r is m_candidates[r] while r is below its size, and m_more[r -
// size] beyond it. Changing one without the other would make the returned index name a different
// element.
class wxAdbExpandDialog : public wxDialog
{
public:
   wxAdbExpandDialog(std::vector<AdbElement *>& candidates, std::vector<AdbEntry *>& more,
                     size_t groups, wxWindow *parent)
      : wxDialog(parent, wxID_ANY, _("Expansion options"), wxDefaultPosition,
                 wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        m_candidates(candidates), m_more(more), m_groups(groups)
   {
      auto *box = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Please choose an entry:"));
      m_list = new wxListBox(box->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                             wxDefaultSize, 0, nullptr, wxLB_SINGLE, wxDefaultValidator,
                             "listBox");
      for ( AdbElement *e : m_candidates )
         m_list->Append(e->GetDescription());
      box->Add(m_list, 1, wxEXPAND | wxALL, 5);

      auto *buttons = new wxBoxSizer(wxVERTICAL);
      buttons->AddStretchSpacer();
      // Without further matches the button is not created and m_btnMore stays null; OnMore is
      // reached only through this button, so it need not test the pointer.
      if ( !m_more.empty() )
      {
         m_btnMore = new wxButton(box->GetStaticBox(), Button_More, _("&More matches"),
                                  wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                  "button");
         m_btnMore->SetToolTip(_("Show all entries, include those matching less precisely"));
         buttons->Add(m_btnMore, 0, wxEXPAND | wxBOTTOM, 10);
      }
      m_btnDelete = new wxButton(box->GetStaticBox(), Button_Delete, _("&Delete"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 "button");
      m_btnDelete->SetToolTip(_("Don't propose the selected address in this dialog any more "
                                "and remove it from the list now"));
      buttons->Add(m_btnDelete, 0, wxEXPAND);
      buttons->AddStretchSpacer();
      box->Add(buttons, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 10);

      auto *top = new wxBoxSizer(wxVERTICAL);
      top->Add(box, 1, wxEXPAND | wxALL, 10);
      top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
      SetSizer(top);

      top->SetSizeHints(this);
      // five buttons wide and ten high unless the contents need more
      const wxSize button = m_btnDelete->GetBestSize();
      // A best button size of 80 by 25 asks for 400 by 250; IncTo then raises either side to what
      // the sizer has already given the window.
      wxSize size(5 * button.x, 10 * button.y);
      size.IncTo(GetClientSize());
      SetClientSize(size);

      if ( !m_candidates.empty() )
         m_list->SetSelection(0);
      m_list->SetFocus();

      m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
      Bind(wxEVT_BUTTON, &wxAdbExpandDialog::OnMore, this, Button_More);
      Bind(wxEVT_BUTTON, &wxAdbExpandDialog::OnDelete, this, Button_Delete);
      // Asked again at idle time, so the button follows the selection. With 2 groups, rows 0 and 1
      // leave it disabled and row 2 enables it.
      Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event)
           {
              const int sel = m_list->GetSelection();
              event.Enable(sel != wxNOT_FOUND && size_t(sel) >= m_groups);
           }, Button_Delete);
   }

   int GetChoice() const { return m_list->GetSelection(); }

private:
   void OnMore(wxCommandEvent&)
   {
      // Appending leaves the candidates' rows where they are, and hiding the button afterwards
      // keeps the matches from being added twice.
      for ( AdbEntry *e : m_more )
         m_list->Append(e->GetDescription());
      m_shownMore = true;
      m_btnMore->Hide();
      Layout();
   }

   void OnDelete(wxCommandEvent&)
   {
      const int sel = m_list->GetSelection();
      // The first m_groups rows cannot be deleted; the same limit disables the button.
      if ( sel == wxNOT_FOUND || size_t(sel) < m_groups )
         return;

      AdbEntry *entry;
      if ( size_t(sel) < m_candidates.size() )
      {
         entry = dynamic_cast<AdbEntry *>(m_candidates[sel]);
         if ( !entry )
            return;
         m_candidates.erase(m_candidates.begin() + sel);
      }
      else
      {
         const size_t n = sel - m_candidates.size();
         if ( n >= m_more.size() )
            return;
         entry = m_more[n];
         m_more.erase(m_more.begin() + n);
      }
      m_list->Delete(sel);
      // The row that moved up is selected next; if row 3, the last of 4, was deleted, min(3, 2)
      // picks the new last one.
      if ( m_list->GetCount() )
         m_list->SetSelection(std::min<int>(sel, m_list->GetCount() - 1));

      // no longer proposed by any later expansion
      entry->SetField(AdbField_ExpandHidden, "-1");
      // Erasing the pointer took the entry from the caller's vector, so its reference is released
      // here, after the last use of the entry.
      entry->DecRef();
   }

   std::vector<AdbElement *>& m_candidates;
   std::vector<AdbEntry *>& m_more;
   size_t m_groups;
   wxListBox *m_list;
   wxButton *m_btnMore = nullptr, *m_btnDelete;
   bool m_shownMore = false;
};

class AdbDialogsUI : public AdbUI
{
public:
   int ChooseExpansion(std::vector<AdbElement *>& candidates, std::vector<AdbEntry *>& more,
                       size_t groups, wxFrame *frame) override
   {
      // the busy cursor of the look-up is no use while the user chooses
      const bool busy = wxIsBusy();
      if ( busy )
         wxEndBusyCursor();
      wxAdbExpandDialog dlg(candidates, more, groups, frame);
      // Cancel gives -1, and so does OK with an emptied list, where GetSelection returns
      // wxNOT_FOUND. Entries deleted before a Cancel stay deleted.
      const int choice = dlg.ShowModal() == wxID_OK ? dlg.GetChoice() : -1;
      // Begun again so that the cursor count is as the caller left it, ready for its own
      // wxEndBusyCursor.
      if ( busy )
         wxBeginBusyCursor();
      return choice;
   }

   void Status(wxFrame *frame, const wxString& text) override
   {
      if ( frame )
         wxLogStatus(frame, "%s", text);
   }

   bool YesNo(const wxString& question, const wxString& caption, wxFrame *frame) override
   {
      return ZDialog_YesNoDialog(question, frame, caption);
   }

   size_t GetSelections(const wxString& message, const wxString& caption,
                        const wxArrayString& choices, wxArrayInt *selections,
                        wxFrame *frame, const wxString& configKey) override
   {
      wxSize size = wxDefaultSize;
      return ZDialog_GetSelections(message, caption, choices, selections, frame, configKey,
                                   size);
   }

   bool GetText2(const wxString& message, const wxString& caption, const wxString& label1,
                 wxString *value1, const wxString& label2, wxString *value2,
                 wxFrame *frame) override
   {
      return ZDialog_GetText2FromUser(message, caption, label1, value1, label2, value2,
                                      frame);
   }
};
} // namespace

AdbUI *AdbGetDialogsUI()
{
   // Made on the first call and shared by later ones; it belongs to this function, so callers must
   // not delete it.
   static AdbDialogsUI ui;
   return &ui;
}
