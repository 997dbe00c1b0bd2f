// What the filter dialog tests share: one program session, the one-rule dialog
// run with a script inside, real input on its choices and lists, stored rules
// and folder lists set up and read back.
#ifndef ZMTEST_FILTERDLGTESTUTIL_H
#define ZMTEST_FILTERDLGTESTUTIL_H

#include "../frames/FrameTestUtil.h"

// before Xlib, whose macros would break them
#include "Profile.h"
#include "ZFilter.h"
#include "ZFolder.h"
#include "strutil.h"
#include "gui/filters/FilterDialogs.h"
#include "gui/filters/OneFilterDialog.h"

#include <wx/checklst.h>

#include "../options/OptionsTestUtil.h"

#include <fstream>
#include <sstream>

namespace zmtest
{

const char *const ONE_FILTER = "Zelmarin: Filter Rule";

inline wxOneFilterDialog *OneFilterOf(wxDialog *dlg)
{
   return dynamic_cast<wxOneFilterDialog *>(dlg);
}

/// Steps the choice by arrow keys until its selection is the target.
inline bool Choose(AppSession& s, wxChoice *choice, int target)
{
   if ( !choice || target < 0 || !GiveFocus(s, choice) )
      return false;
   for ( int i = 0; i < 20 && choice->GetSelection() != target; i++ )
   {
      wxUIActionSimulator sim;
      sim.Char(choice->GetSelection() < target ? WXK_DOWN : WXK_UP);
      s.RunFor(120, true);
   }
   return choice->GetSelection() == target;
}

inline bool Choose(AppSession& s, wxChoice *choice, const wxString& label)
{
   return Choose(s, choice, choice ? choice->FindString(label) : -1);
}

/// Clicks the entry of the list at x (the check box of a check list is at
/// its left), once the list shows it.
inline bool ClickListItem(AppSession& s, wxListBox *list, int n, int x = 40)
{
   int y = 0;
   const auto findRow = [&] {
      for ( y = 0; y < list->GetClientSize().y; y++ )
         if ( list->HitTest(wxPoint(x, y)) == n )
            return list->HitTest(wxPoint(x, y + 4)) == n;
      return false;
   };
   if ( !s.WaitUntil(findRow, 5000, true) )
      return false;
   wxUIActionSimulator sim;
   sim.MouseMove(list->ClientToScreen(wxPoint(x, y + 4)));
   s.RunFor(50, true);
   sim.MouseClick();
   s.RunFor(150, true);
   return true;
}

/// Selects the entry of the list by a click.
inline bool SelectListItem(AppSession& s, wxListBox *list, int n)
{
   return ClickListItem(s, list, n) &&
          s.WaitUntil([&] { return list->GetSelection() == n; }, 2000, true);
}

/// Shows the one-rule dialog on the desc with the script inside.
inline bool RunOneFilter(AppSession& s, ZFilterDesc *desc, const DialogScript::Script& script,
                         bool *ran = nullptr)
{
   DialogScript run(s, ONE_FILTER, Ending([script](AppSession& s2, wxDialog *dlg) {
      // a new rule's name takes the focus once the dialog is shown
      wxOneFilterDialog *one = OneFilterOf(dlg);
      if ( one && one->GetNameField()->IsEnabled() )
         s2.WaitUntil([&] { return wxWindow::FindFocus() == one->GetNameField(); }, 3000,
                      true);
      script(s2, dlg);
   }));
   const bool ok = ShowOneFilterDialog(desc, s.MainFrame());
   EXPECT_TRUE(run.Ran());
   if ( ran )
      *ran = run.Ran();
   return ok;
}

/// A script that makes a new rule in the one-rule dialog: its name and the
/// first row's argument typed, then OK.
inline DialogScript::Script NewRule(const wxString& name, const wxString& arg)
{
   return Ending([name, arg](AppSession& s, wxDialog *dlg) {
      wxOneFilterDialog *one = OneFilterOf(dlg);
      ASSERT_TRUE(one);
      s.WaitUntil([&] { return wxWindow::FindFocus() == one->GetNameField(); }, 3000, true);
      ASSERT_TRUE(TypeInto(s, one->GetNameField(), name));
      if ( !arg.empty() )
      {
         ASSERT_TRUE(TypeInto(s, one->GetRow(0)->GetArgumentField(), arg));
      }
      ClickButton(s, dlg, wxID_OK);
   });
}

/// Settings of tests on the subject containing the words and one action.
inline ZFDialogSettings *SubjectSettings(const std::vector<wxString>& words, int action,
                                         const wxString& arg)
{
   ZFDialogSettings *settings = ZFDialogSettings::Create();
   for ( const wxString& w : words )
      settings->AddTest(0, false, ORC_T_ContainsI, ORC_W_Subject, w);
   settings->SetAction(action, arg);
   return settings;
}

inline bool StoreRule(const wxString& name, ZFDialogSettings *settings)
{
   ZFilter_obj filter(name);
   if ( !filter )
   {
      settings->DecRef();
      return false;
   }
   ZFilterDesc desc;
   desc.SetName(name);
   desc.SetSettings(settings);
   return filter->Set(desc);
}

inline bool StoreRule(const wxString& name, const wxString& word = "w",
                      int action = OAC_T_MoveTo, const wxString& arg = "Junk")
{
   return StoreRule(name, SubjectSettings({ word }, action, arg));
}

inline wxString FolderFilters(const wxString& folder)
{
   ZFolder *f = ZFolder::Get(folder);
   if ( !f )
      return "<no folder>";
   const wxString list = strutil_joinArray(f->GetFilters(), ':');
   f->DecRef();
   return list;
}

inline void SetFolderFilters(const wxString& folder, const wxString& list)
{
   ZFolder *f = ZFolder::Get(folder);
   ASSERT_TRUE(f) << folder;
   f->SetFilters(strutil_splitArray(list, ':'));
   f->DecRef();
}

/// The text of the group in the configuration file as written, its header
/// line included; empty when it isn't there.
inline std::string GroupText(const std::string& path, const std::string& group)
{
   Profile::FlushAll();
   std::ifstream in(path);
   std::string line, text;
   bool inside = false;
   while ( std::getline(in, line) )
   {
      if ( !line.empty() && line[0] == '[' )
      {
         // the file escapes blanks and other characters of group names
         std::string plain;
         for ( char c : line )
            if ( c != '\\' )
               plain += c;
         inside = plain == "[" + group + "]";
      }
      if ( inside )
         text += line + "\n";
   }
   return text;
}

} // namespace zmtest

#endif // ZMTEST_FILTERDLGTESTUTIL_H
