// Filter programs as the user or another program may write them: whatever the
// text, compiling either gives a rule or shows parse error boxes, and a rule
// runs on a message without crashing, however deep or long the program.
#include "../../src/modules/Filters/FilterRuleImpl.h"
#include "../unit/filters/FakeMessage.h"

#include "Message.h"
#include "ZUI.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

// records the boxes instead of showing them; every question is answered No
class BoxRecorder : public ZUIServices
{
public:
   bool Message(const wxString& message, wxWindow *, const wxString& title,
                const ZMsgBoxName&, int) override
   {
      boxes++;
      if ( title == "Parse error!" )
      {
         parseErrors++;
         if ( !message.StartsWith("Parse error at input position ") )
            abort();
      }
      else if ( title != "Filters output" )
         abort();
      return true;
   }
   bool YesNo(const wxString&, wxWindow *, const wxString&, int, const ZMsgBoxName&,
              const wxString&) override { return false; }
   int YesNoCancel(const wxString&, wxWindow *, const wxString&, int,
                   const ZMsgBoxName&) override { return -1; }
   bool InputBox(wxString *, const wxString&, const wxString&, wxWindow *,
                 const wxString&, const wxString&, bool) override { return false; }
   bool GetFolderPassword(const wxString&, wxString *, wxString *, wxWindow *) override
      { return false; }
   wxString SaveFileRequester(const wxString&, wxWindow *, const wxString&,
                              const wxString&) override { return wxString(); }
   void BeginBusyCursor() override { }
   void EndBusyCursor() override { }
   void CloseSplash() override { }

   int boxes = 0;
   int parseErrors = 0;
};

const char *const MESSAGE_TEXT =
   "From: Anna <anna@example.org>\n"
   "To: =?ISO-8859-1?Q?J=FCrgen?= <j@x.org>\n"
   "Cc: b@y.org\n"
   "Subject: fuzzing the filters\n"
   "List-Post: <mailto:l@example.org>\n"
   "\n"
   "body text\n";

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   static Message *msg = zmtest::MakeMessage(MESSAGE_TEXT, 0);
   wxLogNull quiet;

   const char *bytes = reinterpret_cast<const char *>(data);
   wxString program = wxString::FromUTF8(bytes, size);
   if ( program.empty() && size )
      program = wxString(bytes, wxConvISO8859_1, size);

   BoxRecorder ui;
   ZUIServices *old = ZUI_SetServices(&ui);

   FilterRuleImpl *rule = new FilterRuleImpl(program, nullptr, nullptr);
   // a program that does not compile says why; one that does says nothing
   if ( rule->IsOk() != (ui.parseErrors == 0) || ui.boxes != ui.parseErrors )
      abort();

   if ( rule->IsOk() )
   {
      rule->Evaluate(msg, nullptr, 1);
      const int actions = rule->GetActionFlags();
      if ( actions & ~(FilterRuleImpl::Action_Copy | FilterRuleImpl::Action_Delete |
                       FilterRuleImpl::Action_Expunge) )
         abort();
      if ( (actions & FilterRuleImpl::Action_Copy) == 0 && !rule->GetDestination().empty() )
         abort();
   }

   rule->DecRef();
   ZUI_SetServices(old);
   return 0;
}
