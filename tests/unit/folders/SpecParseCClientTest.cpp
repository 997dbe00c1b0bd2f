// What c-client itself reads back from the specifications we build: the login
// arrives whole and no flag slips in with it.
#include "FolderTestUtil.h"

#include "mail/cclient/CClientInit.h"

#include <c-client/c-client.h>

using namespace zmtest;

// Builds a spec for each login with GetImapSpec() and hands it to c-client's own parser, so
// quoting is judged by what that library reads back. A login containing a closing brace must give
// an empty spec instead.
TEST(SpecParseCClient, LoginsArriveWholeAndAddNoFlags)
{
   CClientInit();

   const wxString logins[] = { "u1", "d/u1", "a:b", "a\"b", "a\\b", "a b",
                               "x/novalidate-cert", "x/tls}y" /* refused */,
                               "u@example.org" };
   for ( const wxString& login : logins )
   {
      ZFolder_obj f(ZFolder::CreateTemp("T", ZF_IMAP));
      f->SetServer("S:993");
      f->SetSSL(3, 0);
      f->SetPath("INBOX");

      wxLogNull noLog;
      const wxString spec = MailFolder::GetImapSpec(f.Get(), login);
      if ( login.Contains("}") )
      {
         EXPECT_EQ(spec, "");
         continue;
      }

      NETMBX mb;
      memset(&mb, 0, sizeof(mb));
      // The parser takes a non-const char pointer, so the text goes into a buffer of its own.
      std::string text(spec.utf8_str());
      ASSERT_TRUE(mail_valid_net_parse(&text[0], &mb)) << text;
      EXPECT_EQ(wxString::FromUTF8(mb.user), login) << text;
      EXPECT_STREQ(mb.host, "S");
      EXPECT_EQ(mb.port, 993u);
      EXPECT_STREQ(mb.mailbox, "INBOX");
      EXPECT_TRUE(mb.sslflag) << text;
      // Unquoted, the login "x/novalidate-cert" would end at the slash and set this flag.
      EXPECT_FALSE(mb.novalidate) << text;
      EXPECT_FALSE(mb.tlsflag) << text;
   }
}
