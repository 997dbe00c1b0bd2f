// A long text shown read-only in a window of its own, searched with a regular
// expression and saved to a file.
#ifndef GUI_TEXTDIALOG_H
#define GUI_TEXTDIALOG_H

#include <wx/dialog.h>
#include <wx/fdrepdlg.h>
#include <wx/regex.h>

class wxTextCtrl;

/// Modeless; any number may be open; destroys itself when closed. With a
/// configuration name it keeps its position and size.
class ZTextDialog : public wxDialog
{
public:
   ZTextDialog(wxWindow *parent, const wxString& title, const wxString& text,
               const wxString& configName = wxString());
   ~ZTextDialog() override;

   wxFindReplaceDialog *GetFindDialog() const { return m_dlgFind; }

private:
   void OnSave(wxCommandEvent& event);
   void OnFind(wxCommandEvent& event);
   void OnClose(wxCommandEvent& event);
   void OnCloseWindow(wxCloseEvent& event);
   void OnFindDialogNext(wxFindDialogEvent& event);
   void OnFindDialogClose(wxFindDialogEvent& event);

   wxTextCtrl *m_text;
   wxFindReplaceDialog *m_dlgFind = nullptr;
   wxFindReplaceData m_findData;
   wxString m_textLastCompiled;
   wxRegEx m_regex;
   size_t m_posSearch = 0;
   int m_flagsLastCompiled = 0;
   wxString m_configName;
};

#endif // GUI_TEXTDIALOG_H
