#include "ZAppBase.h"

#include <wx/arrstr.h>

#include <iomanip>
#include <locale>
#include <sstream>

namespace
{

const wxChar FIELD_SEP = wxChar(0x0001);

// the version of the request text; older or newer senders are not understood
const double REQUEST_VERSION = 1.2;

} // anonymous namespace

wxString CmdLineOptions::ToString() const
{
   // the same text whatever the locale's decimal mark (the toolkit's own
   // conversion follows the locale once a precision is given)
   std::ostringstream version;
   version.imbue(std::locale::classic());
   version << std::fixed << std::setprecision(6) << REQUEST_VERSION;
   wxString text = version.str();
   for ( const wxString *field : { &userDir, &configFile, &bcc, &body, &cc,
                                   &newsgroup, &subject, &to } )
   {
      text += FIELD_SEP;
      text += *field;
   }
   text += FIELD_SEP;
   text += debug ? "1" : "0";
   return text;
}

bool CmdLineOptions::FromString(const wxString& text)
{
   // empty fields count, a trailing one too
   wxArrayString fields;
   size_t start = 0;
   for ( ;; )
   {
      const size_t pos = text.find(FIELD_SEP, start);
      if ( pos == wxString::npos )
      {
         fields.push_back(text.substr(start));
         break;
      }
      fields.push_back(text.substr(start, pos - start));
      start = pos + 1;
   }

   double version;
   if ( fields.size() != 10 || !fields[0].ToCDouble(&version) || version != REQUEST_VERSION )
      return false;

   userDir = fields[1];
   configFile = fields[2];
   bcc = fields[3];
   body = fields[4];
   cc = fields[5];
   newsgroup = fields[6];
   subject = fields[7];
   to = fields[8];
   debug = fields[9] == "1";
   return true;
}
