// The stored templates: one group of named texts per kind under "/Templates",
// and the per-folder choice of one of them.
#include "MessageTemplate.h"

#include "Profile.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace
{

// Indexed by the template kind, so the order must follow the enumeration. The strings are parts of
// configuration group and key names: changing one would hide the templates stored under it.
const char *const gs_kindNames[TemplateKind_Max] =
{
   "NewMessage", "NewArticle", "Reply", "Followup", "Forward"
};

// The name used when a folder has no choice of its own; it is offered even when nothing is stored
// under it.
const char *const STANDARD = "Standard";

// The text for a template that isn't stored. Kinds without a case of their own start with the
// cursor alone, and the signature ends the text for each kind.
wxString GetBuiltinTemplate(int kind)
{
   wxString text;
   switch ( kind )
   {
      case TemplateKind_Reply:
         text = _("On $(ORIGINAL:DATE) $SENDER wrote:\n\n$QUOTE\n$CURSOR");
         break;

      case TemplateKind_Followup:
         text = _("On $(ORIGINAL:DATE) $SENDER wrote in $(ORIGINAL:NEWSGROUPS)\n\n"
                  "$QUOTE\n$CURSOR");
         break;

      case TemplateKind_Forward:
         text = _("$CURSOR\n\n------ Forwarded message ------\n"
                  "From: ${ORIGINAL:FROM}\nDate: ${ORIGINAL:DATE}\n"
                  "Subject: ${ORIGINAL:SUBJECT}\nTo: ${ORIGINAL:TO}\n\n"
                  "${ORIGINAL:TEXT}\n-------- End of message -------");
         break;

      default:
         text = "$CURSOR";
   }
   return text + "\n$SIGNATURE";
}

} // anonymous namespace

// A kind outside the table gives an empty string instead of reading past its end.
wxString GetTemplateKindName(int kind)
{
   return kind >= 0 && kind < TemplateKind_Max ? wxString(gs_kindNames[kind]) : wxString();
}

// The key in a folder's profile that holds the name of the chosen template, such as
// "Template_Reply".
wxString GetTemplateOptionKey(int kind)
{
   return "Template_" + GetTemplateKindName(kind);
}

// The caller must release the profile and be ready for null.
Profile *GetTemplateProfile(int kind)
{
   return Profile::CreateTemplateProfile(GetTemplateKindName(kind));
}

wxArrayString GetTemplateNames(int kind)
{
   wxArrayString names;
   // The standard name is put first, and the loop below skips a stored entry of that name so that
   // it isn't listed twice.
   names.push_back(STANDARD);

   Profile *profile = GetTemplateProfile(kind);
   if ( !profile )
      return names;

   Profile::EnumData *cookie = Profile::CreateEnumData();
   wxString name;
   for ( bool ok = profile->GetFirstEntry(name, *cookie); ok;
         ok = profile->GetNextEntry(name, *cookie) )
   {
      if ( name != STANDARD )
         names.push_back(name);
   }
   Profile::DeleteEnumData(cookie);
   profile->DecRef();
   return names;
}

// An empty stored text counts as none: an unknown name, a deleted template and one saved empty all
// give the built-in text.
wxString GetTemplateValue(int kind, const wxString& name)
{
   wxString text;
   if ( Profile *profile = GetTemplateProfile(kind) )
   {
      {
         // template texts are full of "$": they must come back as stored
         ExpandEnvVarsGuard noExpand(profile, false);
         text = profile->readEntry(name, wxString());
      }
      // The guard's block has ended by now; it refers to the profile and must be gone before the
      // reference is released.
      profile->DecRef();
   }

   if ( text.empty() )
      text = GetBuiltinTemplate(kind);
   return text;
}

// The folder's profile holds just the name of a template; its text comes from the group of the
// kind. Without a profile the standard one is used.
wxString GetMessageTemplate(int kind, const Profile *profile)
{
   wxString name = STANDARD;
   if ( profile )
      name = profile->readEntry(GetTemplateOptionKey(kind), wxString(STANDARD));
   return GetTemplateValue(kind, name);
}

bool CheckTemplateName(const wxString& name)
{
   // a "/" makes groups of its own, "." and ".." climb out of the kind's group
   if ( IsSingleConfigName(name) )
      return true;
   wxLogError(_("'%s' cannot be the name of a template: it must not be empty, "
                "\".\" or \"..\" and must not contain \"/\"."), name);
   return false;
}

bool SetTemplateValue(const wxString& name, const wxString& text, int kind, Profile *profile)
{
   if ( !CheckTemplateName(name) )
      return false;

   // With a null profile the text is stored without being chosen for any folder.
   if ( profile )
      profile->writeEntry(GetTemplateOptionKey(kind), name);

   if ( Profile *templates = GetTemplateProfile(kind) )
   {
      const bool ok = templates->writeEntry(name, text);
      templates->DecRef();
      return ok;
   }
   return false;
}

// Folders that chose this template keep its name in their profile, and GetTemplateValue() then
// gives them the built-in text.
bool DeleteTemplate(int kind, const wxString& name)
{
   if ( Profile *templates = GetTemplateProfile(kind) )
   {
      templates->DeleteEntry(name);
      templates->DecRef();
   }
   return true;
}
