// The text dialog: a long text, its search and its saving.
#include "gui/dialogs/TextDialog.h"

#include "gui/dialogs/ZDialogs.h"
#include "gui/frame/wxZFrame.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Shows a read-only text in a modeless window, where it can be searched by regular expression and
// saved to a file. ShowText() creates the dialog and keeps no pointer to it: the constructor shows
// it, and both ways of closing it end in Destroy(). The find dialog is a child that works on
// m_findData and sends its events here, where the search goes on from m_posSearch. With a
// non-empty m_configName the constructor restores the geometry that the destructor saved.
ZTextDialog::ZTextDialog(wxWindow *parent, const wxString& title, const wxString& text,
                         const wxString& configName)
   : wxDialog(parent, wxID_ANY, ZDialogTitle(title), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
     m_findData(wxFR_DOWN),
     m_configName(configName)
{
   // wxTE_NOHIDESEL is there to keep a match highlighted while the find dialog has the focus.
   m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_NOHIDESEL);
   m_text->SetFont(wxFont(wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT).GetPointSize(),
                          wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                          false, wxString(), wxFONTENCODING_ISO8859_1));
   m_text->SetValue(text);
   m_text->SetInsertionPoint(0);
   m_text->SetFocus();

   auto *buttons = new wxBoxSizer(wxHORIZONTAL);
   buttons->Add(new wxButton(this, wxID_SAVE, _("&Save...")), 0, wxRIGHT, 5);
   buttons->Add(new wxButton(this, wxID_FIND, _("&Find...")), 0, wxLEFT | wxRIGHT, 5);
   buttons->Add(new wxButton(this, wxID_CANCEL, _("Close")), 0, wxLEFT, 5);

   auto *sizer = new wxBoxSizer(wxVERTICAL);
   sizer->Add(m_text, 1, wxEXPAND);
   sizer->Add(buttons, 0, wxALIGN_CENTRE | wxTOP | wxBOTTOM, 5);
   SetSizer(sizer);

   if ( !m_configName.empty() )
   {
      int x, y, w, h;
      wxZFrame::RestorePosition(m_configName, &x, &y, &w, &h);
      SetSize(x, y, w, h);
   }
   else
   {
      SetSize(500, 300);
   }

   Bind(wxEVT_BUTTON, &ZTextDialog::OnSave, this, wxID_SAVE);
   Bind(wxEVT_BUTTON, &ZTextDialog::OnFind, this, wxID_FIND);
   // The default handling of wxID_CANCEL would only hide a modeless dialog, so the button gets a
   // handler that destroys it.
   Bind(wxEVT_BUTTON, &ZTextDialog::OnClose, this, wxID_CANCEL);
   Bind(wxEVT_CLOSE_WINDOW, &ZTextDialog::OnCloseWindow, this);
   Bind(wxEVT_FIND, &ZTextDialog::OnFindDialogNext, this);
   Bind(wxEVT_FIND_NEXT, &ZTextDialog::OnFindDialogNext, this);
   Bind(wxEVT_FIND_CLOSE, &ZTextDialog::OnFindDialogClose, this);

   Show();
}

ZTextDialog::~ZTextDialog()
{
   if ( m_dlgFind )
   {
      // before the find data it uses goes
      delete m_dlgFind;
      m_dlgFind = nullptr;
   }

   // The window still exists while this destructor body runs, so its geometry can be read.
   if ( !m_configName.empty() )
      wxZFrame::SaveState(m_configName, this, 0);
}

void ZTextDialog::OnClose(wxCommandEvent&)
{
   // Destroy() puts the deletion off until pending events are handled, whereas a plain delete
   // would pull the object from under its own handler.
   Destroy();
}

void ZTextDialog::OnCloseWindow(wxCloseEvent&)
{
   Destroy();
}

void ZTextDialog::OnFind(wxCommandEvent&)
{
   if ( m_dlgFind )
   {
      m_dlgFind->Raise();
      m_dlgFind->SetFocus();
      return;
   }

   // the search always runs forward
   m_dlgFind = new wxFindReplaceDialog(this, &m_findData,
                                       _("Zelmarin: Find regular expression"),
                                       wxFR_NOUPDOWN);
   m_dlgFind->Show();
}

void ZTextDialog::OnFindDialogClose(wxFindDialogEvent&)
{
   if ( m_dlgFind )
   {
      m_dlgFind->Destroy();
      // Cleared at once, although the deletion comes later, so that OnFind() opens a new dialog
      // and the destructor does not delete this one again.
      m_dlgFind = nullptr;
   }
}

void ZTextDialog::OnFindDialogNext(wxFindDialogEvent& event)
{
   const wxString search = event.GetFindString();
   const int flags = event.GetFlags();

   // Compiles only when the text or the flags differ from the last time. A new pattern does not
   // reset m_posSearch, so it is searched for from the current place.
   if ( m_textLastCompiled.empty() || search != m_textLastCompiled ||
        flags != m_flagsLastCompiled )
   {
      int reFlags = wxRE_EXTENDED | wxRE_NEWLINE;
      if ( !(flags & wxFR_MATCHCASE) )
         reFlags |= wxRE_ICASE;
      // The brackets match the start and end of a word: "cat" as a whole word finds "cat" but not
      // "category".
      const wxString expr = flags & wxFR_WHOLEWORD ? "[[:<:]]" + search + "[[:>:]]"
                                                   : search;
      bool ok;
      {
         // our own message says which text it was
         wxLogNull noToolkitMessage;
         ok = m_regex.Compile(expr, reFlags);
      }
      if ( !ok )
      {
         wxLogError(_("Invalid regular expression \"%s\"."), search);
         return;
      }
      m_textLastCompiled = search;
      m_flagsLastCompiled = flags;
   }

   const wxString text = m_text->GetValue();
   size_t start = 0, len = 0;
   if ( m_posSearch <= text.length() && m_regex.Matches(text.Mid(m_posSearch)) &&
        m_regex.GetMatch(&start, &len) )
   {
      // The match offset counts from m_posSearch, not from the start of the text: at 10, a match
      // at 4 of length 3 selects 14 to 17, and the next search starts at 17.
      m_posSearch += start;
      m_text->SetSelection(long(m_posSearch), long(m_posSearch + len));
      m_text->ShowPosition(long(m_posSearch));
      // an empty match must not stick at the same place
      m_posSearch += len ? len : 1;
      return;
   }

   m_text->SetSelection(long(m_posSearch), long(m_posSearch));
   m_textLastCompiled.clear();
   if ( m_posSearch > 0 )
      wxLogError(_("No more matches"));
   else
      wxLogError(_("No match"));
   // The next search starts again from the top.
   m_posSearch = 0;
}

void ZTextDialog::OnSave(wxCommandEvent&)
{
   const wxString path = ZDialog_SaveFileRequester(this, "RawText",
                              _("Zelmarin: Please choose where to save the text"));
   if ( path.empty() )
      return;

   // the buffer may point into the string, which must outlive it
   const wxString text = m_text->GetValue();
   // Written as UTF-8 whatever the locale, so the length below counts bytes, not characters.
   const wxScopedCharBuffer data = text.utf8_str();
   // the text may be a whole message: for the owner only
   const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
   bool ok = fd != -1;
   // write() may take only part of the data: if it takes 4096 of 10000 bytes, the next round goes
   // on at 4096. An empty text skips the loop and leaves an empty file.
   for ( size_t done = 0; ok && done < data.length(); )
   {
      const ssize_t n = write(fd, data.data() + done, data.length() - done);
      if ( n < 0 && errno == EINTR )
         continue;
      // A result of 0 counts as failure too, or the loop might never end.
      ok = n > 0;
      if ( ok )
         done += size_t(n);
   }
   // Some file systems report a failed write only on close, so its result counts as well.
   if ( fd != -1 && close(fd) != 0 )
      ok = false;

   if ( !ok )
      wxLogError(_("Failed to save the dialog contents."));
}

void wxZUIServices::ShowText(wxWindow *parent, const wxString& title, const wxString& text,
                             const wxString& configName)
{
   new ZTextDialog(GetFrame(parent), title, text, configName);
}
