// The dialogs editing how a folder's message list is sorted and threaded;
// both write straight into the profile they are given.
#ifndef GUI_FOLDERSORTTHREADDIALOGS_H
#define GUI_FOLDERSORTTHREADDIALOGS_H

#include "gui/dialogs/DialogBase.h"
#include "gui/folderview/FolderViewDialogs.h"

class wxCheckBox;
class wxChoice;
class wxEnhancedPanel;

/// The number of criteria the sort order packs, four bits each.
enum { SortDialog_Criteria = 5 };

class wxMessageSortingDialog : public wxOptionsPageSubdialog
{
public:
   wxMessageSortingDialog(Profile *profile, wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// A setting was written by the last OK.
   bool WasChanged() const { return m_wasChanged; }

private:
   wxChoice *m_choices[SortDialog_Criteria];
   wxCheckBox *m_reverse[SortDialog_Criteria];
   wxCheckBox *m_server;
   long m_sortOrder = 0;
   bool m_sortOnServer = true;
   bool m_wasChanged = false;
};

class wxMessageThreadingDialog : public wxOptionsPageSubdialog
{
public:
   wxMessageThreadingDialog(Profile *profile, wxWindow *parent);

   bool TransferDataToWindow() override;
   bool TransferDataFromWindow() override;

   /// Enables the boxes that matter for server or for local threading.
   void UpdateUI();
   void OnCheckBox(wxCommandEvent& event);
   /// The base's handler of every check box, text and radio box.
   void OnChange(wxCommandEvent& event) override;

   bool WasChanged() const { return m_wasChanged; }

   enum { Box_Server, Box_RefOnly, Box_Gather, Box_Break, Box_Count };

private:
   wxEnhancedPanel *m_panel;
   wxCheckBox *m_boxes[Box_Count];
   bool m_values[Box_Count] = { };
   bool m_wasChanged = false;
};

#endif // GUI_FOLDERSORTTHREADDIALOGS_H
