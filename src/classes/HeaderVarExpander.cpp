#include "HeaderVarExpander.h"

#include "HeaderInfo.h"
#include "mail/FolderStatusFormat.h"
#include "strutil.h"

bool HeaderVarExpander::Expand(const wxString& category, const wxString& name,
                               const wxArrayString& /* args */, wxString *value) const
{
   if ( !m_hi || !category.empty() )
      return false;

   const wxString lower = name.Lower();
   if ( lower == "from" )
      *value = m_hi->GetFrom();
   else if ( lower == "subject" )
      *value = m_hi->GetSubject();
   else if ( lower == "date" )
      *value = strutil_ftime(time_t(m_hi->GetDate()), m_dateFormat, m_dateGMT);
   else if ( lower == "size" )
      *value = SizeToString(m_hi->GetSize(), 0, 0, 0);
   else
      return false;
   return true;
}
