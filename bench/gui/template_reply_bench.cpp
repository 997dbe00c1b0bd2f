// The reply template expanded over a large original with "WrapQuoted" on, into
// a composer that only keeps what it gets, as a ratio to putting the prefix in
// front of every line of the same text in one pass (the yardstick, measured in
// the same run). Prints the figures; asserts nothing.
//
//    template_reply_bench [--mb N]    a 5 MB original
//    template_reply_bench --ctest     a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "Composer.h"
#include "Message.h"
#include "MessageTemplate.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "gui/compose/ComposeTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zmtest;

using bench::Ms;

namespace
{

class KeepingComposer : public Composer
{
public:
   size_t length = 0;
   void SetSubject(const wxString&) override { }
   void AddRecipients(const wxString&, RecipientType, bool) override { }
   void InsertText(const wxString& text) override { length += text.length(); }
   void ResetDirty() override { }
   wxFrame *GetTopLevelFrame() const override { return nullptr; }
};

// lines of mail text: mostly prose of 60 to 100 characters, some short ones,
// some empty, so that re-wrapping at 75 has work to do
wxString MakeOriginal(size_t bytes)
{
   static const char *const words[] =
      { "the", "message", "was", "quoted", "again", "and", "wrapped", "at",
        "seventy-five", "columns", "which", "costs", "a", "little" };
   wxString text;
   text.reserve(bytes + 200);
   size_t line = 0;
   unsigned seed = 1;
   while ( text.length() < bytes )
   {
      const size_t want = line % 7 == 6 ? 0 : 20 + (line * 37) % 80;
      size_t len = 0;
      while ( len < want )
      {
         seed = seed * 1103515245 + 12345;
         const char *w = words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
         text += w;
         text += ' ';
         len += strlen(w) + 1;
      }
      text += '\n';
      line++;
   }
   return text;
}

// the yardstick: the prefix in front of every line, one pass
size_t PrefixLines(const wxString& text, const wxString& prefix)
{
   wxString out;
   out.reserve(text.length() + text.length() / 16);
   out += prefix;
   for ( wxString::const_iterator i = text.begin(); i != text.end(); ++i )
   {
      out += *i;
      if ( *i == '\n' )
         out += prefix;
   }
   return out.length();
}

} // anonymous namespace

int main(int argc, char **argv)
{
   double mb = 5;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
         mb = 0.2;
      else if ( a == "--mb" && i + 1 < argc )
         mb = atof(argv[++i]);
   }

   AppSession session;
   session.Config().SetGlobal("WrapQuoted", 1L);
   session.Config().SetGlobal("WrapMargin", 75L);
   session.Config().SetGlobal("ComposeInsertSignature", 0L);
   // a message made of text has no folder to fetch single headers from
   session.Config().SetGlobal("ReplyQuoteXAttr", 0L);
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   const wxString original = MakeOriginal(static_cast<size_t>(mb * 1024 * 1024));
   Profile *profile = zApp->GetProfile();
   const wxString templ = GetMessageTemplate(TemplateKind_Reply, profile);
   Message *msg = Message::Create("From: Ann Lee <ann@example.com>\r\n"
                                  "Date: Mon, 7 Dec 2026 10:00:00 +0100\r\n"
                                  "Subject: long\r\n\r\nbody\r\n");
   if ( !msg )
      return 1;

   double best = 0, bestYard = 0;
   size_t length = 0, yardLength = 0;
   for ( int run = 0; run < 3; run++ )
   {
      double t = Ms();
      yardLength = PrefixLines(original, "> ");
      const double yard = Ms() - t;

      KeepingComposer composer;
      t = Ms();
      if ( !ExpandComposerTemplate(composer, profile, templ, msg, original) )
      {
         fprintf(stderr, "the template did not expand\n");
         return 1;
      }
      const double expand = Ms() - t;
      length = composer.length;
      if ( run == 0 || expand < best )
         best = expand;
      if ( run == 0 || yard < bestYard )
         bestYard = yard;
   }

   msg->DecRef();
   printf("original_bytes %zu\n", original.length());
   printf("reply_chars %zu\n", length);
   printf("prefix_chars %zu\n", yardLength);
   printf("reply_expand_ms %.2f\n", best);
   printf("prefix_lines_ms %.2f\n", bestYard);
   printf("reply_ratio %.2f\n", bestYard > 0 ? best / bestYard : 0.0);
   return 0;
}
