// One message in unix mailbox form: the separator's sender, quoting of lines
// that read as separators, line ends and the end of the message.
#include "mail/MboxFormat.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/file.h>

#include <string>

namespace
{

// Thu Jan  1 10:00:00 2004 in the tests' time zone (CET)
const time_t WHEN = 1072947600;
// The leading blank and the final newline let a test build a whole separator as "From " + sender +
// DATE. The text spells WHEN in local time, so it matches only while the process runs in CET:
// 1072947600 is 09:00 UTC. A one-digit day is padded to two columns.
const char *DATE = " Thu Jan  1 10:00:00 2004\n";

// Hands over pointer and length, so a NUL byte in the data does not end the message early;
// NulBytesAreKept depends on that.
std::string Format(const std::string& data)
{
   return FormatMboxMessage(data.data(), data.size(), WHEN);
}

} // anonymous namespace

TEST(MboxFormat, WholeMessage)
{
   // Of the two newlines at the end, the first closes "body" and the second is the empty line that
   // ends every message, so that a following separator stands after a blank line.
   EXPECT_EQ(Format("From: Ann <ann@example.org>\nSubject: hi\n\nbody\n"),
             std::string("From ann@example.org") + DATE +
             "From: Ann <ann@example.org>\nSubject: hi\n\nbody\n\n");
}

TEST(MboxFormat, SenderOfTheSeparator)
{
   // A Return-Path with an address wins over From even when it comes later, and an empty one falls
   // through to From. One bare word such as "root" is accepted as a sender, while two words
   // without an address, as in "Some Name", give the fixed fallback name.
   struct { const char *name, *data, *sender; } cases[] =
   {
      { "angle brackets", "From: Ann Other <ann@example.org>\n\nx\n", "ann@example.org" },
      { "comment", "From: ann@example.org (Ann Other)\n\nx\n", "ann@example.org" },
      { "name without brackets", "From: Ann Other ann@example.org\n\nx\n", "ann@example.org" },
      { "return path first", "From: a@example.org\nReturn-Path: <bounce@example.org>\n\nx\n",
        "bounce@example.org" },
      { "empty return path", "Return-Path: <>\nFrom: a@example.org\n\nx\n", "a@example.org" },
      { "any case", "FROM: up@example.org\n\nx\n", "up@example.org" },
      { "local address", "From: root\n\nx\n", "root" },
      { "crlf", "From: crlf@example.org\r\nSubject: s\r\n\r\nx\r\n", "crlf@example.org" },
      // the header's line ends the value; later text never becomes the sender
      { "lf only, later bracket", "From: plain@example.org\nSubject: s\n\nsee <evil@example.org>\n",
        "plain@example.org" },
      { "carriage return inside", "From: a@example.org\rX-Forged: <b@example.org>\n\nx\n",
        "a@example.org" },
      { "from only in the body", "Subject: s\n\nFrom: body@example.org\n", "ZELMARIN-DUMMY-SENDER" },
      { "no header at all", "", "ZELMARIN-DUMMY-SENDER" },
      { "name only", "From: Some Name\n\nx\n", "ZELMARIN-DUMMY-SENDER" },
      { "control character", "From: <a\x01" "b@example.org>\n\nx\n", "ZELMARIN-DUMMY-SENDER" },
      { "blank inside brackets", "From: <a b@example.org>\n\nx\n", "b@example.org" },
      { "header name prefix only", "From-Ish: x@example.org\nFrom: y@example.org\n\nx\n",
        "y@example.org" },
   };
   for ( const auto& c : cases )
   {
      const std::string data = c.data;
      EXPECT_EQ(MboxSenderOf(data.data(), data.size()), c.sender) << c.name;
      // Only the separator is compared, cut just behind the first newline. Without a newline, npos
      // + 1 wraps to 0 and the cut is empty, so the check fails instead of throwing.
      EXPECT_EQ(Format(data).substr(0, Format(data).find('\n') + 1),
                std::string("From ") + c.sender + DATE) << c.name;
   }
}

TEST(MboxFormat, TextOfTheMessage)
{
   // Quoting puts one '>' before any line made of zero or more '>' and then "From " with its
   // blank: ">>From x" becomes ">>>From x", while ">From" alone stays. CR goes only where LF
   // follows. An unfinished last line gets its newline before the closing empty line, and an empty
   // message is just that empty line.
   struct { const char *name, *data, *text; } cases[] =
   {
      { "separator line in the body", "A: b\n\nFrom x@y Thu Jan  1 10:00:00 2004\n",
        "A: b\n\n>From x@y Thu Jan  1 10:00:00 2004\n\n" },
      { "quoted once", "A: b\n\n>From x\n", "A: b\n\n>>From x\n\n" },
      { "quoted twice", "A: b\n\n>>From x\n", "A: b\n\n>>>From x\n\n" },
      { "not a separator", "A: b\n\nFromage\n From x\n>From\n", "A: b\n\nFromage\n From x\n>From\n\n" },
      { "first line", "From x\nA: b\n\n", ">From x\nA: b\n\n\n" },
      { "crlf", "A: b\r\n\r\nline\r\n", "A: b\n\nline\n\n" },
      { "lone carriage return", "A: b\n\nx\ry\n", "A: b\n\nx\ry\n\n" },
      { "no final line end", "A: b\n\nlast", "A: b\n\nlast\n\n" },
      { "final crlf", "A: b\r\n\r\nFrom x\r\n", "A: b\n\n>From x\n\n" },
      { "8-bit bytes", "A: b\n\n\xc3\xa9t\xe9\n", "A: b\n\n\xc3\xa9t\xe9\n\n" },
      { "empty", "", "\n" },
   };
   for ( const auto& c : cases )
   {
      const std::string out = Format(c.data);
      const size_t eol = out.find('\n');
      // Must stop the test here: with npos, eol + 1 would wrap to 0 and the separator would be
      // compared as message text.
      ASSERT_NE(eol, std::string::npos) << c.name;
      EXPECT_EQ(out.substr(eol + 1), c.text) << c.name;
   }
}

TEST(MboxFormat, NulBytesAreKept)
{
   // The length is spelled out because a plain literal would end at the NUL: six bytes of header
   // and blank line, then x, NUL, y and newline make 10. The expected text has 11, one more for
   // the closing empty line.
   const std::string data("A: b\n\nx\0y\n", 10);
   const std::string out = Format(data);
   EXPECT_EQ(out.substr(out.find('\n') + 1), std::string("A: b\n\nx\0y\n\n", 11));
}

TEST(MboxFormat, WritesToTheFile)
{
   zmtest::ScratchDir dir("mbox");
   const std::string path = dir.File("out");
   {
      // Destroying the wxFile at the end of this block closes it before the file is read back.
      wxFile file;
      ASSERT_TRUE(file.Create(path));
      const std::string one = "From: a@example.org\n\none\n";
      // Has no final newline, yet must end in the file like the first one, with a line end and an
      // empty line.
      const std::string two = "From: b@example.org\n\ntwo";
      EXPECT_TRUE(WriteMboxMessage(file, one.data(), one.size(), WHEN));
      EXPECT_TRUE(WriteMboxMessage(file, two.data(), two.size(), WHEN));
   }
   EXPECT_EQ(zmtest::ReadFile(path),
             std::string("From a@example.org") + DATE + "From: a@example.org\n\none\n\n" +
             "From b@example.org" + DATE + "From: b@example.org\n\ntwo\n\n");
}

TEST(MboxFormat, WriteFailureIsReported)
{
   zmtest::ScratchDir dir("mboxfull");
   wxFile file;
   ASSERT_TRUE(file.Create(dir.File("out")));
   // Far larger than the 100 bytes allowed below, so the message cannot be written in full.
   const std::string big(4096, 'x');
   zmtest::LogCapture log;
   zmtest::FileSizeLimit limit(100);
   EXPECT_FALSE(WriteMboxMessage(file, big.data(), big.size(), WHEN));
}

TEST(MboxFormat, MailTextBytes)
{
   // Holds the 255 byte values from 1 to 255. Read as Latin-1, each becomes the character of the
   // same code, so the way back must return exactly these bytes and not their UTF-8 form.
   std::string all;
   for ( int c = 1; c < 256; c++ )
      all += char(c);
   const wxString view(all.data(), wxConvISO8859_1, all.size());
   EXPECT_EQ(MailTextBytes(view), all);

   // typed text beyond Latin-1 goes in as UTF-8
   EXPECT_EQ(MailTextBytes(wxString::FromUTF8("a\xe2\x82\xac")), "a\xe2\x82\xac");
}
