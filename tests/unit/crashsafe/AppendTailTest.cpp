// The message a killed append left at a mailbox's end told from mail that
// another program added after it, on the shapes c-client writes.
#include "mail/cclient/AppendTail.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// the message as it was handed to c-client, and as c-client writes it to mbox
const std::string GIVEN = "From: a@example.org\r\nSubject: x\r\nMessage-ID: <1@x>\r\n\r\n"
                          "body\r\nFrom here on\r\nend\r\n";
// Differs from GIVEN in ways the comparison must allow for: an envelope line and status headers
// come first, lines end in LF, a body line starting with "From " gets a ">", and a blank line
// closes the message.
const std::string WRITTEN = "From root@vm Thu Jan  1 10:00:00 2004 +0100\nStatus: \n"
                            "X-Status: \nX-Keywords:          \nFrom: a@example.org\n"
                            "Subject: x\nMessage-ID: <1@x>\n\nbody\n>From here on\nend\n\n";
const std::string DELIVERED = "From MAILER-DAEMON Tue Dec 29 08:00:00 2026\n"
                              "From: b@example.org\n\nhello\n\n";

// The text before the first occurrence of the mark, or all of it if the mark is missing.
std::string Upto(const std::string& text, const std::string& mark)
{
   return text.substr(0, text.find(mark));
}

TEST(AppendTailTest, TellsTheCopysPartFromWhatFollows)
{
   // Ends inside the quoted body line, at ">From he".
   const std::string cut = Upto(WRITTEN, "re on");
   const std::string header = Upto(WRITTEN, "X-Keyw");
   struct Case
   {
      const char *what;
      std::string tail;
      // How many bytes at the start of the tail belong to the killed append: 0 if it wrote none,
      // -1 if the tail can't be told apart. In "From root@vFrom MAILER x" the answer is 11, the
      // length of "From root@v". Zero bytes from room made in advance count too.
      long long torn;
   } cases[] = {
      { "the whole message", WRITTEN, (long long)WRITTEN.size() },
      { "the whole message, then another", WRITTEN + DELIVERED, (long long)WRITTEN.size() },
      { "cut in a line, another right after", cut + DELIVERED, (long long)cut.size() },
      { "cut in a line", cut, (long long)cut.size() },
      { "cut in its status headers, another after", header + DELIVERED,
        (long long)header.size() },
      { "cut in its first line", "From roo", 8 },
      { "its first line, another merged into it", "From root@vFrom MAILER x\n", 11 },
      { "room made, nothing written yet", std::string(40, '\0'), 40 },
      { "cut where room was made, another after", cut + std::string(9, '\0') + DELIVERED,
        (long long)cut.size() + 9 },
      { "not begun: another program's message", DELIVERED, 0 },
      { "nothing after the messages before", "", 0 },
      { "bytes that start no message", "garbage\n", -1 },
      { "the message differs inside", Upto(WRITTEN, "body") + "bodies differ\n" + DELIVERED,
        -1 },
   };
   for ( const Case& c : cases )
      EXPECT_EQ(AppendTail::TornLength(c.tail, GIVEN), c.torn) << c.what;
}

TEST(AppendTailTest, SizedFormatsAreToldByTheirFirstLine)
{
   // MBX stores the message with CRLF after a line naming its size
   const std::string head = " 1-Jan-2004 10:00:00 +0000," + std::to_string(GIVEN.size()) +
                            ";000000000000-00000000\r\n";
   const std::string other = " 2-Jan-2004 10:00:00 +0000,5;000000000000-00000000\r\nhi\r\n\r\n";
   EXPECT_EQ(AppendTail::TornLength(head + GIVEN, GIVEN), (long long)(head + GIVEN).size());
   EXPECT_EQ(AppendTail::TornLength(head + GIVEN + other, GIVEN),
             (long long)(head + GIVEN).size());
   // The 20 bytes end between the CR and the LF of the first header line, so a cut inside a line
   // end is covered as well.
   EXPECT_EQ(AppendTail::TornLength(head + GIVEN.substr(0, 20), GIVEN),
             (long long)head.size() + 20);
   // The size line promises all of GIVEN, but the next message's own size line shows that this one
   // stopped after 20 bytes.
   EXPECT_EQ(AppendTail::TornLength(head + GIVEN.substr(0, 20) + other, GIVEN),
             (long long)head.size() + 20);
   // The first line names another size, so the message is not the appended one.
   EXPECT_EQ(AppendTail::TornLength(other, GIVEN), 0);
   EXPECT_TRUE(AppendTail::StartsMessage(other, 0));
   // A comma and a semicolon alone do not make a size line.
   EXPECT_FALSE(AppendTail::StartsMessage("hello, world;\n", 0));
}

} // anonymous namespace
