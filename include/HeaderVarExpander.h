// The variables of a message list's header for the template language: what
// the folder view's status line on focus shows.
#ifndef HEADERVAREXPANDER_H
#define HEADERVAREXPANDER_H

#include "MessageTemplate.h"

class HeaderInfo;

class HeaderVarExpander : public MessageTemplateVarExpander
{
public:
   /// The header is not owned and may be nullptr (nothing expands then).
   HeaderVarExpander(const HeaderInfo *hi, const wxString& dateFormat, bool dateGMT)
      : m_hi(hi), m_dateFormat(dateFormat), m_dateGMT(dateGMT) { }

   /// "from", "subject", "date" and "size", without a category.
   bool Expand(const wxString& category, const wxString& name, const wxArrayString& args,
               wxString *value) const override;

private:
   const HeaderInfo *m_hi;
   wxString m_dateFormat;
   bool m_dateGMT;
};

#endif // HEADERVAREXPANDER_H
