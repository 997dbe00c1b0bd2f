// c-client's own address writer and body type table as references for ours.
#include "Address.h"
#include "MimeType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// last: c-client's macros (T, NIL, ERROR, MESSAGE...) clash with other headers
#include <c-client/c-client.h>

namespace
{

// what c-client writes for the text parsed with no default host
wxString CClientWritten(const char *text)
{
   std::vector<char> buf(text, text + strlen(text) + 1);
   ADDRESS *adr = NIL;
   rfc822_parse_adrlist(&adr, buf.data(), const_cast<char *>("@"));

   std::vector<char> out(65536, '\0');
   rfc822_write_address(out.data(), adr);
   mail_free_address(&adr);

   return wxString::FromUTF8(out.data());
}

} // anonymous namespace

TEST(AddressOracle, PlainCasesWriteAsCClientDoes)
{
   const char *cases[] =
   {
      "a@b",
      "a@b, c@d",
      "user",
      "John Doe <j@x.org>",
      "\"Doe, John\" <j@x.org>",
      "j@x.org (John Doe)",
      "\"a\\\"b\" <x@y>",
      "Jo.hn <u@h>",
      "\"sp ace\"@h",
      "g: a@b, c@d;",
      "g: ;",
      "a@b, g: c@d;, e@f",
      "Undisclosed recipients:;",
      "\"\" <u@h>",
      // the examples of RFC 5322, appendix A.1
      "Mary Smith <mary@x.test>, jdoe@example.org, Who? <one@y.test>",
      "<boss@nil.test>, \"Giant; \\\"Big\\\" Box\" <sysservices@example.net>",
      "A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;",
      "Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>",
   };

   for ( const char *text : cases )
   {
      SCOPED_TRACE(text);
      AddressList *list = AddressList::Create(text);
      EXPECT_EQ(CClientWritten(text), list->GetAddresses());
      list->DecRef();
   }
}

TEST(AddressOracle, CreateFromAdrCopiesTheChain)
{
   char text[] = "Jane <jane@x.org>, g: a@b;, user";
   ADDRESS *adr = NIL;
   rfc822_parse_adrlist(&adr, text, const_cast<char *>("@"));

   AddressList *list = AddressList::CreateFromAdr(adr);
   mail_free_address(&adr);

   EXPECT_EQ("Jane <jane@x.org>, g: a@b;, user", list->GetAddresses());
   EXPECT_EQ("jane@x.org", list->GetFirst()->GetEMail());
   list->DecRef();
}

TEST(AddressOracle, MimeTypeFollowsCClientRegistrations)
{
   EXPECT_EQ(MimeType::INVALID, MimeType("x-registered/bar").GetPrimary());

   // c-client registers an unknown primary type when it parses a body of it
   BODY *body = mail_newbody();
   char value[] = "x-registered/bar";
   rfc822_parse_content_header(body, const_cast<char *>("TYPE"), value);
   const int registered = body->type;
   mail_free_body(&body);

   ASSERT_GT(registered, TYPEOTHER);
   const MimeType mt("X-Registered/bar");
   EXPECT_EQ(registered, mt.GetPrimary());
   EXPECT_EQ("X-REGISTERED/BAR", mt.GetFull());
   EXPECT_TRUE(mt.IsOk());
}
