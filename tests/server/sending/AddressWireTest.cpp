// Display names on the wire: one that needs encoding goes out as encoded words
// without quotes, its special characters inside the words; one that does not
// is quoted where RFC 5322 asks. Each name read back from the bytes the SMTP
// server kept, by c-client's parser and by Python's strict parser, is the name
// written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Address.h"

#include "../../unit/sending/SendTestUtil.h"

namespace
{

// the value of the header, its folds undone
std::string Unfolded(const std::string& raw, const std::string& name)
{
   const size_t at = raw.find("\r\n" + name + ": ");
   if ( at == std::string::npos )
      return std::string();
   std::string value;
   for ( size_t pos = at + name.size() + 4; pos < raw.size(); )
   {
      const size_t end = raw.find("\r\n", pos);
      value += raw.substr(pos, end - pos);
      if ( end == std::string::npos || end + 2 >= raw.size() ||
           (raw[end + 2] != ' ' && raw[end + 2] != '\t') )
         break;
      pos = end + 2;
   }
   return value;
}

} // anonymous namespace

TEST(AddressWire, DisplayNamesRoundTripThroughStrictParsers)
{
   zmtest::SmtpServer smtp;
   ASSERT_TRUE(smtp.Ok()) << smtp.Error();
   sendtest::Settings s;
   s.profile->writeEntry("MailHost", wxString::Format("localhost:%d", smtp.Port()));
   s.profile->writeEntry("MailHostSSL", 0L);

   struct Case
   {
      const char *what, *name;
      bool encoded;
   };
   const Case cases[] =
   {
      { "plain", "Ann Lee", false },
      { "with comma", "Lee, Ann", false },
      { "with quote", "Ann \"the Boss\" Lee", false },
      { "non-ASCII", "J\xc3\xb6rg \xc3\x84. \xc3\x96ster", true },
      { "non-ASCII with comma", "\xc3\x96ster, J\xc3\xb6rg (Work)", true },
   };
   zmtest::ScratchDir dir("addrwire");
   std::vector<std::string> files;
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      const wxString name = wxString::FromUTF8(c.name);
      smtp.Clear();
      auto msg = s.New();
      msg->SetSubject("names");
      msg->SetAddresses(Address::BuildFullForm(name, "x@example.test"));
      msg->AddPart(MimeType::TEXT, "hello\n", 6);
      zmtest::LogCapture log;
      ASSERT_TRUE(msg->SendOrQueue()) << log.All();
      const auto got = smtp.Received();
      ASSERT_EQ(got.size(), 1u);
      const std::string to = Unfolded(got[0].raw, "To");
      ASSERT_FALSE(to.empty()) << got[0].raw;
      EXPECT_EQ(got[0].rcpts, std::vector<std::string>{ "x@example.test" });

      if ( c.encoded )
      {
         // no quoted string at all, so no encoded word inside one
         EXPECT_EQ(to.find('"'), std::string::npos) << to;
         EXPECT_EQ(to.find("=?"), 0u) << to;
      }
      else if ( std::string(c.name).find_first_of(",\"") != std::string::npos )
      {
         EXPECT_EQ(to.front(), '"') << to;
      }
      else
      {
         EXPECT_EQ(to, std::string(c.name) + " <x@example.test>");
      }

      // c-client's parser
      std::unique_ptr<AddressList> list(AddressList::Create(wxString::FromAscii(to.c_str())));
      ASSERT_TRUE(list);
      const Address *first = list->GetFirst();
      ASSERT_TRUE(first);
      EXPECT_EQ(first->GetName(), name) << to;
      EXPECT_EQ(first->GetEMail(), "x@example.test");
      EXPECT_FALSE(list->GetNext(first));

      files.push_back(dir.File(std::to_string(files.size()) + ".eml"));
      ASSERT_TRUE(zmtest::WriteFile(files.back(), got[0].raw));
   }

   // Python's strict reading: one address each, no defects, the name as written
   const char *script = R"(
import sys, email, email.policy
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        m = email.message_from_binary_file(f, policy=email.policy.default)
    to = m['To']
    addrs = to.addresses
    ok = len(addrs) == 1 and not to.defects and addrs[0].addr_spec == 'x@example.test'
    sys.stdout.buffer.write(((addrs[0].display_name if addrs else '') + '|' +
                             str(ok) + '\n').encode('utf-8'))
)";
   std::string out;
   ASSERT_EQ(zmtest::RunPython(script, files, &out), 0) << out;
   std::vector<std::string> lines;
   for ( size_t pos = 0; pos < out.size(); )
   {
      const size_t end = out.find('\n', pos);
      lines.push_back(out.substr(pos, end - pos));
      pos = end == std::string::npos ? out.size() : end + 1;
   }
   ASSERT_EQ(lines.size(), std::size(cases)) << out;
   for ( size_t n = 0; n < lines.size(); n++ )
      EXPECT_EQ(lines[n], std::string(cases[n].name) + "|True") << cases[n].what;
}
