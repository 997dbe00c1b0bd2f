// The message view headers dialog and its entry point for the option pages.
#include "gui/msgview/wxMsgViewHeadersDialog.h"

#include "Options.h"
#include "Profile.h"
#include "gui/compose/CustomHeaders.h"
#include "gui/options/OptionsSubdialogs.h"

#include <wx/checklst.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textctrl.h>

wxMsgViewHeadersDialog::wxMsgViewHeadersDialog(Profile *profile, wxWindow *parent)
   : wxSelectionsOrderDialog(parent, _("&Headers to show in message view"),
                             _("Configure message view headers"), "MsgViewHeaders",
                             wxSelectionsOrderDialog_AllowAdd),
     m_profile(profile)
{
   m_profile->IncRef();
   m_textAdd->SetToolTip(_("Type the name of the header here.\n"
                           "You may use wildcard characters '*' and '?'."));
   SetDefaultSize(6 * wBtn, 10 * hBtn);
}

wxMsgViewHeadersDialog::~wxMsgViewHeadersDialog()
{
   m_profile->DecRef();
}

bool wxMsgViewHeadersDialog::TransferDataToWindow()
{
   const wxString all = GetOptionValue(m_profile, ZOPT_MsgViewAllHeaders).GetText();
   const wxString shown = ":" + GetOptionValue(m_profile, ZOPT_MsgViewHeaders).GetText();

   // the toolkit may fill a dialog more than once as it is shown
   m_checklstBox->Clear();
   size_t start = 0;
   for ( size_t colon = all.find(':'); colon != wxString::npos;
         start = colon + 1, colon = all.find(':', start) )
   {
      // a name not ended by a colon is no item
      const wxString name = all.substr(start, colon - start);
      if ( name.empty() && !m_reportedEmpty )
      {
         wxLogWarning(_("header name shouldn't be empty"));
         m_reportedEmpty = true;
      }
      const int n = m_checklstBox->Append(name);
      if ( shown.find(":" + name + ":") != wxString::npos )
         m_checklstBox->Check(n);
   }
   UpdateButtons();
   return true;
}

bool wxMsgViewHeadersDialog::TransferDataFromWindow()
{
   wxString all, shown;
   const unsigned count = m_checklstBox->GetCount();
   for ( unsigned n = 0; n < count; n++ )
   {
      const wxString item = m_checklstBox->GetString(n) + ":";
      all += item;
      if ( m_checklstBox->IsChecked(n) )
         shown += item;
   }

   // moves and ticks that leave the same headers shown are no change
   m_hasChanges = shown != GetOptionValue(m_profile, ZOPT_MsgViewHeaders).GetText();
   if ( m_hasChanges )
      m_profile->writeEntry(GetOptionName(ZOPT_MsgViewHeaders), shown);
   if ( all != GetOptionValue(m_profile, ZOPT_MsgViewAllHeaders).GetText() )
      m_profile->writeEntry(GetOptionName(ZOPT_MsgViewAllHeaders), all);
   return true;
}

bool wxMsgViewHeadersDialog::OnItemAdd(const wxString& item)
{
   if ( !wxSelectionsOrderDialog::OnItemAdd(item) )
      return false;

   wxString error;
   if ( !ValidateHeaderName(item, &error) )
   {
      wxLogWarning(_("\"%s\" is not a valid header name: %s."), item, error);
      return false;
   }
   return true;
}

bool ConfigureMsgViewHeaders(Profile *profile, wxWindow *parent)
{
   wxCHECK_MSG( profile, false, "invalid parameter" );
   wxMsgViewHeadersDialog dlg(profile, parent);
   return dlg.ShowModal() == wxID_OK && dlg.HasChanges();
}
