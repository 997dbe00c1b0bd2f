// What the address book editor tests share: the program started with book
// files in its user directory, the editor opened with Ctrl-D, tree items found
// by path and clicked, dialogs answered by real input.
#ifndef ZMTEST_ADBEDITTESTUTIL_H
#define ZMTEST_ADBEDITTESTUTIL_H

#include "../dialogs/DialogDriver.h"

#include "AdbManager.h"
#include "adb/AdbModel.h"
#include "gui/adb/AdbFrame.h"
#include "gui/adb/AdbNotebook.h"
#include "gui/adb/AdbTree.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/config.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

inline wxArrayString Arr(std::initializer_list<wxString> items)
{
   wxArrayString a;
   for ( const wxString& s : items )
      a.push_back(s);
   return a;
}

const char ADB_EDITOR_TITLE[] = "Zelmarin : Address Book Editor";

/// A book of two entries and three groups: Friends (with Close below it),
/// Work and the empty Empty.
const char PrivateBook[] =
   "[ADB_Header]\n"
   "Name=Private\n"
   "[ADB_Entries]\n"
   "bob=Bob Smith::::::::bob@example.test::::bob2@example.test,bob3@example.test\n"
   "alice=Alice Jones:::::ACME:::alice@example.test\n"
   "[ADB_Entries/Friends]\n"
   "carol=Carol White::::::::carol@example.test\n"
   "[ADB_Entries/Friends/Close]\n"
   "dave=Dave Brown::::::::dave@example.test:dave.example.test\n"
   "[ADB_Entries/Friends/Nobody]\n"
   "[ADB_Entries/Work]\n"
   "erin=Erin Green:::::ACME:::erin@acme.test\n"
   "[ADB_Entries/Empty]\n";

/// Runs one script per showing of the dialog of that title, in order (the
/// same dialog shown again after the previous one ended gets the next).
class DialogSeries : public wxTimer
{
public:
   DialogSeries(AppSession& session, const wxString& title,
                std::vector<DialogScript::Script> scripts)
      : m_session(session), m_title(title), m_scripts(std::move(scripts))
   {
      Start(50);
   }
   ~DialogSeries() override { Stop(); }

   size_t Ran() const { return m_next; }

   void Notify() override
   {
      if ( m_busy )
         return;
      auto *dlg = dynamic_cast<wxDialog *>(FindTopLevelByTitle(m_title));
      if ( !dlg || !dlg->IsModal() || !dlg->IsShownOnScreen() )
      {
         m_waitGone = false;
         return;
      }
      if ( m_waitGone || m_next >= m_scripts.size() )
         return;
      m_waitGone = true;
      m_busy = true;
      m_scripts[m_next++](m_session, dlg);
      m_busy = false;
      // ended: the next showing may come before this timer runs again
      if ( !dlg->IsModal() )
         m_waitGone = false;
   }

private:
   AppSession& m_session;
   wxString m_title;
   std::vector<DialogScript::Script> m_scripts;
   size_t m_next = 0;
   bool m_waitGone = false, m_busy = false;
};

class AdbEditTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(session.Start()) << session.AllLogged();
      AdbManager::ReleaseAll();
      userDir = std::string(AdbGetUserDirectory().fn_str());
   }
   void TearDown() override
   {
      for ( wxWindow *win : wxTopLevelWindows )
         if ( dynamic_cast<wxAdbEditFrame *>(win) )
            win->Destroy();
      session.Settle();
      AdbManager::ReleaseAll();
   }

   std::string Book(const std::string& name) const { return userDir + "/" + name; }

   /// Writes the book and lists it (with the native provider) for the editor.
   void AddBook(const std::string& name, const std::string& text)
   {
      ASSERT_TRUE(WriteFile(Book(name), text));
      wxConfigBase *conf = wxConfigBase::Get();
      const wxString n = wxString::Format("%d", m_books++);
      conf->Write("/Settings/AdbEditor/AddressBooks/" + n, wxString(name));
      conf->Write("/Settings/AdbEditor/Providers/" + n, "FCDataProvider");
   }

   /// Ctrl-D in the main frame, as the user opens the editor; later the
   /// main frame's command itself (the focus is then on a window of the frame
   /// that a test cannot reach).
   wxAdbEditFrame *Open()
   {
      wxFrame *main = session.MainFrame();
      bool pressed;
      if ( m_opened++ == 0 )
         pressed = PressKey(session, main, 'D', wxMOD_CONTROL);
      else
         pressed = static_cast<wxZFrame *>(main)->OnMenuCommand(168);
      if ( !pressed )
      {
         ADD_FAILURE() << "no key for the main frame";
         return nullptr;
      }
      if ( !session.WaitUntil([] { return FindTopLevelByTitle(ADB_EDITOR_TITLE) != nullptr; }) )
         ADD_FAILURE() << "no editor; " << wxAdbEditFrame::GetCount() << " open";
      frame = dynamic_cast<wxAdbEditFrame *>(FindTopLevelByTitle(ADB_EDITOR_TITLE));
      if ( frame )
      {
         tree = frame->GetTree();
         session.WaitUntil([this] { return frame->IsShownOnScreen(); });
         session.Settle();
      }
      return frame;
   }

   /// Closes the editor as the user does and waits until it is gone.
   bool CloseEditor()
   {
      if ( !frame )
         return false;
      frame->Close();
      const bool gone = session.WaitUntil([] { return wxAdbEditFrame::GetCount() == 0; });
      frame = nullptr;
      tree = nullptr;
      return gone;
   }

   AdbTreeElement *Element(const wxString& path)
   {
      wxLogNull quiet;
      return frame->ExpandBranch(path);
   }
   wxTreeItemId Item(const wxString& path)
   {
      AdbTreeElement *e = Element(path);
      return e ? e->GetId() : wxTreeItemId();
   }

   /// Clicks the label of the tree item.
   bool ClickItem(const wxTreeItemId& item)
   {
      if ( !item.IsOk() || !GiveFocus(session, tree) )
         return false;
      tree->EnsureVisible(item);
      session.Settle();
      wxRect r;
      if ( !tree->GetBoundingRect(item, r, true) )
         return false;
      wxUIActionSimulator sim;
      sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
      session.Settle();
      sim.MouseClick();
      session.Settle();
      return session.WaitUntil([this, item] { return tree->GetSelection() == item; });
   }
   bool Select(const wxString& path) { return ClickItem(Item(path)); }

   /// The labels of the item's children as shown.
   std::vector<wxString> Labels(const wxTreeItemId& parent)
   {
      std::vector<wxString> labels;
      wxTreeItemIdValue cookie;
      for ( wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
            c = tree->GetNextChild(parent, cookie) )
         labels.push_back(tree->GetItemText(c));
      return labels;
   }

   wxString SelectedPath()
   {
      AdbTreeElement *e = tree->GetElement(tree->GetSelection());
      return e ? e->GetFullName() : wxString();
   }

   /// The text control of the field on its page.
   wxTextCtrl *Field(int field)
   {
      wxAdbNotebook *nb = frame->GetNotebook();
      for ( size_t n = 0; n < nb->GetPageCount(); n++ )
         if ( wxWindow *w = nb->GetAdbPage(n)->GetControl(field) )
         {
            nb->SetSelection(n);
            session.Settle();
            return dynamic_cast<wxTextCtrl *>(w);
         }
      return nullptr;
   }

   /// The create dialog answered with the name and kind, typed and clicked;
   /// a name it refuses leaves it open, and it is cancelled then.
   DialogScript::Script CreateAnswer(const wxString& name, bool group,
                                     wxString *proposed = nullptr,
                                     bool *proposedGroup = nullptr)
   {
      return [=](AppSession& s, wxDialog *dlg)
      {
         auto *text = FindByName<wxTextCtrl>("text", dlg);
         auto *check = FindByName<wxCheckBox>("check", dlg);
         if ( !text || !check )
            return;
         if ( proposed )
            *proposed = text->GetValue();
         if ( proposedGroup )
            *proposedGroup = check->GetValue();
         text->SelectAll();
         if ( name.empty() )
            KeyIn(s, text, WXK_DELETE);
         else
            TypeText(s, text, name, true);
         if ( check->GetValue() != group )
            ClickIn(s, check);
         Shot(s, "adbedit-create-dialog", dlg);
         ClickButton(s, dlg, wxID_OK);
         s.RunFor(200, true);
         if ( dlg->IsModal() )
            ClickButton(s, dlg, wxID_CANCEL);
      };
   }
   static DialogScript::Script CancelAnswer()
   {
      return [](AppSession& s, wxDialog *dlg) { ClickButton(s, dlg, wxID_CANCEL); };
   }

   AppSession session;
   Watchdog guard{40000};
   std::string userDir;
   wxAdbEditFrame *frame = nullptr;
   wxAdbTree *tree = nullptr;

private:
   int m_books = 0;
   int m_opened = 0;
};

} // namespace zmtest

#endif // ZMTEST_ADBEDITTESTUTIL_H
