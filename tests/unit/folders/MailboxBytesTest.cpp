// Mailbox names on their way to c-client and back: modified UTF-7 for IMAP
// servers, file names for local mailboxes, and the same bytes both ways.
#include "mail/cclient/CClientCallbacks.h"

#include <gtest/gtest.h>

#include <wx/string.h>

namespace
{

wxString U(const char *utf8) { return wxString::FromUTF8(utf8); }

} // anonymous namespace

TEST(MailboxBytes, ToCClient)
{
   struct Case { const char *spec; const char *bytes; } cases[] =
   {
      { "{h/user=ann}Gr\xc3\xbc\xc3\x9f" "e",         "{h/user=ann}Gr&APwA3w-e" },
      { "{h:143/imap/notls}Ä/Ö",                     "{h:143/imap/notls}&AMQ-/&ANY-" },
      { "{h}Q&A",                                     "{h}Q&A" },        // ASCII as it is
      { "{h}Fête & Co",                               "{h}F&AOo-te &- Co" },
      { "{h}*",                                       "{h}*" },
      { "{h/pop3/notls}INBOX",                        "{h/pop3/notls}INBOX" },
      { "{h/service=nntp}de.talk.b\xc3\xa4r",         "{h/service=nntp}de.talk.b\xc3\xa4r" },
      { "Gr\xc3\xbc\xc3\x9f" "e",                     "Gr\xc3\xbc\xc3\x9f" "e" },   // a file
      { "#mh/Entw\xc3\xbc" "rfe",                     "#mh/Entw\xc3\xbc" "rfe" },
      { "INBOX",                                      "INBOX" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.spec);
      EXPECT_EQ(CClient_MailboxBytes(U(c.spec)), c.bytes);
   }

   EXPECT_TRUE(CClient_IsImapSpec("{h}x"));
   EXPECT_TRUE(CClient_IsImapSpec("{h/ssl/user=pop3}x"));
   EXPECT_FALSE(CClient_IsImapSpec("{h/POP3}INBOX"));
   EXPECT_FALSE(CClient_IsImapSpec("{h/nntp}x"));
   EXPECT_FALSE(CClient_IsImapSpec("x"));
   EXPECT_FALSE(CClient_IsImapSpec("{h"));
}

TEST(MailboxBytes, FromCClient)
{
   struct Case { const char *bytes; bool imap; const char *name; } cases[] =
   {
      { "Gr&APwA3w-e",          true,  "Gr\xc3\xbc\xc3\x9f" "e" },
      { "&AMQ-/&ANY-",          true,  "Ä/Ö" },
      { "Q&-A",                 true,  "Q&-A" },   // decodes to ASCII: kept as it came
      { "Q&A",                  true,  "Q&A" },    // not modified UTF-7 at all
      { "plain",                true,  "plain" },
      { "Gr\xc3\xbc\xc3\x9f" "e", false, "Gr\xc3\xbc\xc3\x9f" "e" },
      { "caf\xe9",              false, "caf\xc3\xa9" },   // neither: one character a byte
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.bytes);
      const wxString name = CClient_MailboxFromBytes(c.bytes, c.imap);
      EXPECT_EQ(name, U(c.name));
      // and back to the very bytes, as a listed name must open its mailbox (a
      // file name the conversion cannot read is the exception)
      if ( c.imap || name.IsAscii() || c.bytes == name.utf8_string() )
      {
         EXPECT_EQ(CClient_MailboxNameBytes(name, c.imap), c.bytes);
      }
   }

   EXPECT_EQ(CClient_SpecFromBytes("{h:143/imap/user=ann}Gr&APwA3w-e"),
             U("{h:143/imap/user=ann}Gr\xc3\xbc\xc3\x9f" "e"));
   for ( const char *bytes : { "{h}Gr&APwA3w-e", "{h/user=j\xc3\xb6rg}Gr&APwA3w-e",
                               "{h/pop3}INBOX", "Gr\xc3\xbc\xc3\x9f" "e" } )
      EXPECT_EQ(CClient_MailboxBytes(CClient_SpecFromBytes(bytes)), bytes);
   EXPECT_EQ(CClient_SpecFromBytes(nullptr), "");
}
