// Fuzzes the template language: any text either expands or fails with a
// warning, and a text that expands also passes the syntax check alone.
#include "MessageTemplate.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>

namespace
{

// every variable has a value, except those named "unknown"
class EchoExpander : public MessageTemplateVarExpander
{
public:
   bool Expand(const wxString& category, const wxString& name,
               const wxArrayString& arguments, wxString *value) const override
   {
      if ( name == "unknown" )
         return false;
      *value = category + "/" + name;
      for ( const wxString& arg : arguments )
         *value += "," + arg;
      return true;
   }
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   static wxLogNull noLog;

   const wxString text(reinterpret_cast<const char *>(data), wxConvISO8859_1, size);
   EchoExpander expander;
   MessageTemplateParser parser(text, "fuzz", &expander);
   StringTemplateSink sink;
   const bool ok = parser.Parse(sink);

   MessageTemplateParser check(text, "fuzz", nullptr);
   StringTemplateSink none;
   const bool syntax = check.Parse(none);
   if ( !none.GetText().empty() || (ok && !syntax) )
      abort();

   // literal text without any "$" comes through unchanged, line ends aside
   if ( text.find('$') == wxString::npos && text.find('\r') == wxString::npos &&
        (!ok || sink.GetText() != text) )
      abort();

   return 0;
}
