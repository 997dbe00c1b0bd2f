// The list of spam filters and the operations that ask them in turn.
#include "SpamFilter.h"

#include "Message.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZModuleListing.h"
#include "ZRunAtExit.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

// Keeps the spam filters in one linked list sorted by priority and passes each request along it.
// The list is built from the available modules when an operation first needs it, and is emptied at
// exit. Checking stops at the first filter that gives a verdict, while reclassifying goes to each
// enabled filter. Dialogs and option pages are reached through two hooks set from outside, and
// without them the operations that need them return false or no page.
SpamFilter *SpamFilter::ms_first = nullptr;
bool SpamFilter::ms_loaded = false;

namespace
{

SpamFilterUI *gs_spamUI = nullptr;
SpamOptionPageMaker gs_pageMaker = nullptr;

// the filters go when the application object does
ZRunFunctionAtExit gs_unloadSpamFilters(&SpamFilter::UnloadAll);

Profile *ProfileOf(const Message& msg)
{
   // The message's own profile wins and the application's is the fallback. Both can be missing, so
   // callers have to test for null.
   Profile *profile = msg.GetProfile();
   if ( !profile && zApp )
      profile = zApp->GetProfile();
   return profile;
}

// the filter of that short name, or of that long name
SpamFilter *FindFilter(const wxString& name, bool longName)
{
   for ( SpamFilter *sf = SpamFilter::GetFirst(); sf; sf = sf->GetNext() )
   {
      // Long names can be translated text, as the server-side filter's is, so they suit a lookup
      // within one dialog. Rules store the short names.
      if ( longName ? name == sf->GetLongName() : name == sf->GetName() )
         return sf;
   }
   return nullptr;
}

} // anonymous namespace

// Hands back the former hook so that the caller can restore it later. Passing null switches the
// dialogs off.
SpamFilterUI *SpamFilterUI_Set(SpamFilterUI *ui)
{
   SpamFilterUI *old = gs_spamUI;
   gs_spamUI = ui;
   return old;
}

SpamOptionPageMaker SpamFilter_SetPageMaker(SpamOptionPageMaker maker)
{
   SpamOptionPageMaker old = gs_pageMaker;
   gs_pageMaker = maker;
   return old;
}

SpamOptionsPage *SpamFilter_MakePage(const SpamFilter *filter, wxBookCtrlBase *book,
                                     Profile *profile)
{
   return gs_pageMaker ? gs_pageMaker(filter, book, profile) : nullptr;
}

bool IsSpamFilterEnabled(Profile *profile, const wxString& name)
{
   // A filter without an entry counts as enabled, because the default is 1, and so does each
   // filter when there is no profile. For "serverside" the key is "UseSpamFilter_serverside".
   return !profile || profile->readEntry("UseSpamFilter_" + name, 1L) != 0;
}

void SetSpamFilterEnabled(Profile *profile, const wxString& name, bool enable)
{
   if ( profile )
      profile->writeEntry("UseSpamFilter_" + name, long(enable));
}

// Splits a rule into two arrays of equal length, where values[n] belongs to names[n] and is empty
// for a bare name. "headers=a:b;dspam" gives the names "headers" and "dspam", the first with the
// value "a:b". Names are not checked against the loaded filters; that is left to the callers.
void SpamFilter_ParseParams(const wxString& params, wxArrayString *names,
                            wxArrayString *values, bool emptyMeansDefault,
                            bool *anyWithValue)
{
   names->clear();
   values->clear();
   if ( anyWithValue )
      *anyWithValue = false;

   // A copy is needed because the older form, with a colon but no semicolon, is rewritten before
   // splitting: "a:b" becomes "headers=a:b;dspam".
   wxString text = params;
   if ( text.empty() )
   {
      // CheckIfSpam() takes this way out and then goes by the enabled filters, while
      // EditParameters() asks for the default list to have something to preselect.
      if ( !emptyMeansDefault )
         return;
      text = "headers;dspam";
   }
   else if ( text.find(';') == wxString::npos && text.find(':') != wxString::npos )
   {
      // the older form: a list of header tests alone
      text = "headers=" + text + ";dspam";
   }

   const wxArrayString items = strutil_splitArray(text, ';');
   for ( const wxString& item : items )
   {
      // The first equals sign separates name and value, so a value may contain more of them:
      // "x=a=b" gives "x" and "a=b".
      const size_t eq = item.find('=');
      if ( eq == wxString::npos )
      {
         names->Add(item);
         values->Add(wxString());
      }
      else
      {
         names->Add(item.substr(0, eq));
         values->Add(item.substr(eq + 1));
         if ( anyWithValue )
            *anyWithValue = true;
      }
   }
}

void SpamFilter::LoadIfNeeded()
{
   if ( !ms_loaded )
      DoLoadAll();
}

void SpamFilter::DoLoadAll()
{
   // Set before the work and not on success, so a missing listing or a failed module is not tried
   // again on each request, only after UnloadAll() has cleared the flag.
   ms_loaded = true;

   ZModuleListing *listing = ZModule::ListAvailableModules("SpamFilter");
   if ( !listing )
      return;

   for ( size_t n = 0; n < listing->Count(); n++ )
   {
      const wxString name = listing->GetEntry(n)->GetName();
      ZModule *module = ZModule::LoadModule(name);
      if ( !module )
      {
         wxLogError(_("Failed to load spam filter \"%s\"."), name);
         continue;
      }

      // a module whose filter is not part of this program yet makes none
      const SpamFilterFactory *factory = dynamic_cast<SpamFilterFactory *>(module);
      SpamFilter *filter = factory ? factory->Create() : nullptr;
      module->DecRef();
      if ( !filter )
      {
         wxLogTrace("spam", "Module '%s' makes no spam filter.", name);
         continue;
      }

      // after every filter of the same or a lower priority
      SpamFilter **where = &ms_first;
      // Walking a pointer to the link makes insertion at the head no special case. Priorities
      // loaded as 10, 5, 10 end up as 5, 10, 10, with the two tens in load order.
      while ( *where && (*where)->GetPriority() <= filter->GetPriority() )
         where = &(*where)->m_next;
      filter->m_next = *where;
      *where = filter;
   }

   listing->DecRef();
}

void SpamFilter::UnloadAll()
{
   if ( !ms_loaded )
      return;

   while ( ms_first )
   {
      SpamFilter *filter = ms_first;
      // The filter is unlinked before its reference is dropped, since DecRef() may destroy it and
      // m_next could not be read afterwards.
      ms_first = filter->m_next;
      filter->m_next = nullptr;
      filter->DecRef();
   }
   ms_loaded = false;
}

// Filters are asked in list order, whatever order the rule names them in. The first non-zero
// verdict is final: after a -1, a later filter that would answer 1 is not asked. *result is
// written only when some filter decides.
bool SpamFilter::CheckIfSpam(const Message& msg, const wxString& params,
                             wxString *result)
{
   LoadIfNeeded();

   Profile *profile = ProfileOf(msg);
   if ( !profile )
      return false;

   wxArrayString names, values;
   SpamFilter_ParseParams(params, &names, &values, false);

   for ( SpamFilter *sf = ms_first; sf; sf = sf->m_next )
   {
      wxString param;
      if ( params.empty() )
      {
         // The user's switches count only when there is no rule. A rule that names a disabled
         // filter still runs it.
         if ( !IsSpamFilterEnabled(profile, sf->GetName()) )
            continue;
      }
      else
      {
         const int n = names.Index(sf->GetName(), true /* case-sensitive */);
         if ( n == wxNOT_FOUND )
            continue;
         param = values[n];
      }

      wxString reason;
      const int verdict = sf->DoCheckIfSpam(profile, msg, param,
                                            result ? &reason : nullptr);
      if ( verdict == 0 )
         continue;

      if ( result )
      {
         *result = wxString::Format(verdict > 0 ? _("recognized as spam by %s filter: %s")
                                    : _("recognized as non-spam by %s filter: %s"),
                                    sf->GetName(), reason);
      }
      return verdict > 0;
   }

   return false;
}

void SpamFilter::Reclassify(const Message& msg, bool isSpam)
{
   LoadIfNeeded();

   Profile *profile = ProfileOf(msg);
   if ( !profile )
      return;

   for ( SpamFilter *sf = ms_first; sf; sf = sf->m_next )
   {
      if ( IsSpamFilterEnabled(profile, sf->GetName()) )
         sf->DoReclassify(profile, msg, isSpam);
   }
}

bool SpamFilter::Configure(Profile *profile, wxWindow *parent)
{
   LoadIfNeeded();

   size_t configurable = 0;
   for ( SpamFilter *sf = ms_first; sf; sf = sf->m_next )
   {
      // Having an icon name is what marks a filter as configurable; no page is created to find
      // out.
      if ( sf->GetOptionPageIconName() )
         configurable++;
   }

   if ( !configurable )
   {
      ZDialog_Message(_("There are no configurable spam filters."), parent);
      return false;
   }

   return gs_spamUI && gs_spamUI->ShowOptions(profile, parent);
}

// On success *params becomes the chosen short names joined by semicolons. Each path that returns
// false leaves it untouched.
bool SpamFilter::EditParameters(wxWindow *parent, wxString *params)
{
   wxCHECK_MSG( params, false, "NULL params parameter" );

   LoadIfNeeded();

   wxArrayString names, values;
   bool anyWithValue;
   SpamFilter_ParseParams(*params, &names, &values, true, &anyWithValue);
   // The dialog handles names and check marks only, so a value as in "headers=a:b" would be lost
   // on saving. Rules in the older form are refused too, because parsing turns them into one with
   // a value.
   if ( anyWithValue )
   {
      wxLogWarning(_("This filter rule should be edited directly as it contains "
                     "filter parameters not currently supported by the GUI, sorry."));
      return false;
   }

   wxArrayString choices;
   wxArrayInt marks;
   std::vector<const SpamFilter *> offered;
   for ( const wxString& name : names )
   {
      const SpamFilter *sf = FindFilter(name, false);
      if ( !sf )
      {
         wxLogDebug("invalid filter name \"%s\" in isspam()", name);
         continue;
      }
      if ( std::find(offered.begin(), offered.end(), sf) != offered.end() )
      {
         wxLogDebug("duplicate filter name \"%s\" in isspam()", name);
         continue;
      }
      offered.push_back(sf);
      choices.Add(sf->GetLongName());
      marks.Add(1);
   }

   // Filters the rule does not name follow unticked, so that they can be added. Both arrays must
   // grow together, as marks[n] belongs to choices[n].
   for ( const SpamFilter *sf = ms_first; sf; sf = sf->m_next )
   {
      if ( std::find(offered.begin(), offered.end(), sf) != offered.end() )
         continue;
      choices.Add(sf->GetLongName());
      marks.Add(0);
   }

   if ( choices.empty() )
   {
      wxLogWarning(_("No spam filters available, nothing to configure."));
      return false;
   }

   if ( !gs_spamUI ||
        !gs_spamUI->GetSelectionsInOrder(
            _("Please select the spam filters to use for this rule:"),
            _("Spam Filters Selection"), &choices, &marks, "SpamRuleParams", parent) )
      return false;

   wxString chosen;
   for ( size_t n = 0; n < choices.size() && n < marks.size(); n++ )
   {
      if ( !marks[n] )
         continue;
      // The dialog gets both arrays by pointer and may reorder them, so the position no longer
      // identifies a filter and its long name is looked up instead.
      const SpamFilter *sf = FindFilter(choices[n], true);
      wxCHECK_MSG( sf, false, "bogus filter long name" );
      if ( !chosen.empty() )
         chosen += ';';
      chosen += sf->GetName();
   }

   // An empty rule must not be stored: CheckIfSpam() would take it as "use the enabled filters",
   // not as "use none".
   if ( chosen.empty() )
   {
      wxLogWarning(_("At least one spam filter should be used for this rule."));
      return false;
   }

   *params = chosen;
   return true;
}
