// MimeType: parsing and the names of the primary types.
#include "MimeType.h"

#include "mail/cclient/MimeTypeCC.h"

MimeType& MimeType::Assign(const wxString& text)
{
   const int slash = text.Find('/');
   wxString type = slash == wxNOT_FOUND ? text : text.Left(slash);
   const wxString subtype = slash == wxNOT_FOUND ? wxString() : text.Mid(slash + 1);

   // c-client's names are upper-case ASCII: compare bytes against bytes
   std::string typeName;
   typeName.reserve(type.length());
   for ( wxString::const_iterator i = type.begin(); i != type.end(); ++i )
   {
      const wxUniChar::value_type c = (*i).GetValue();
      if ( c > 127 )
         typeName += '_';
      else if ( c >= 'a' && c <= 'z' )
         typeName += char(c - 'a' + 'A');
      else
         typeName += char(c);
   }

   m_primary = INVALID;
   for ( int n = 0; n < INVALID; n++ )
   {
      const char *name = CClientBodyTypeName(n);
      if ( !name || !*name )
         break;

      if ( typeName == name )
      {
         m_primary = static_cast<Primary>(n);
         break;
      }
   }

   m_subtype = subtype.Upper();

   return *this;
}

wxString MimeType::GetType() const
{
   // INVALID has no name even if c-client has filled its last slot
   if ( m_primary < TEXT || m_primary >= INVALID )
      return wxString();

   const char *name = CClientBodyTypeName(m_primary);

   return name ? wxString(name, wxConvISO8859_1) : wxString();
}
