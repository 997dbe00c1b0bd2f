// Scripts reading messages of a dovecot folder through "_Message" and
// "_MimePart", the messages handed out by "_MailFolder": an 8-bit Latin-1
// text message (UID 1) and a multipart with a PNG (UID 2).
#include "../folders/FolderServerTest.cpp"

#include "../pylisting/PyScriptTest.h"

#include <clocale>
#include <cstdlib>

namespace
{

using fstest::ZFolder_obj;

// The SetUp of the fixture creates the folder under this name, and the scripts open it by the same
// name. It is pasted between single quotes into Python source, so it must hold no quote or
// backslash.
const char FOLDER[] = "Messages";

// Ends with the blank line, so header plus body is the whole message. The scripts rely on that
// when they cut the file at its first empty line.
const std::string LATIN_HEADER =
   "From: Ann <ann@example.org>\r\n"
   "To: Bob <bob@example.org>\r\n"
   "Subject: =?UTF-8?B?R3LDvMOfZSDml6XmnKw=?=\r\n"
   "Message-ID: <latin@example.org>\r\n"
   "MIME-Version: 1.0\r\n"
   "Content-Type: text/plain; charset=iso-8859-1\r\n"
   "Content-Transfer-Encoding: 8bit\r\n"
   "\r\n";
const std::string LATIN_BODY = "caf\xe9 cr\xe8me \xff\x80\r\nsecond line\r\n";

// The length is given because the data holds NUL bytes. Built from the pointer alone, the string
// would end at the first of them, after 8 bytes instead of 67.
const std::string PNG("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01"
                      "\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0aIDATx\x9c\x63\x60"
                      "\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                      67);

// Part 0 is the text and part 1 the image, as the scripts count them. The line break before a
// boundary belongs to the boundary, so the text part is "see the picture" with no CRLF after it.
const std::string MULTIPART =
   "From: Carol <carol@example.org>\r\n"
   "To: Bob <bob@example.org>\r\n"
   "Subject: picture\r\n"
   "Message-ID: <multi@example.org>\r\n"
   "MIME-Version: 1.0\r\n"
   "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n"
   "\r\n"
   "--XYZ\r\n"
   "Content-Type: text/plain; charset=us-ascii\r\n"
   "\r\n"
   "see the picture\r\n"
   "--XYZ\r\n"
   "Content-Type: image/png; name=\"dot.png\"\r\n"
   "Content-Transfer-Encoding: base64\r\n"
   "Content-Disposition: attachment\r\n"
   "\r\n"
   "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==\r\n"
   "--XYZ--\r\n";

// Each test gets a new user whose INBOX holds both messages, and an interpreter started under the
// C locale. The two expected contents also lie as files in the scratch directory, so that a script
// compares bytes with bytes and needs no escaped copy of them.
class PyMessageServer : public PyScriptTest
{
protected:
   void SetUp() override
   {
      PyScriptTest::SetUp();
      ASSERT_TRUE(zmtest::WriteFile(m_dir.File("latin.eml"), LATIN_HEADER + LATIN_BODY));
      ASSERT_TRUE(zmtest::WriteFile(m_dir.File("dot.png"), PNG));
      m_user = NewUser("pymsg", 0);
      // The order of the list gives the UIDs: the Latin-1 message becomes 1 and the multipart 2.
      ASSERT_TRUE(Dovecot().SeedMbox(m_user, "INBOX", { LATIN_HEADER + LATIN_BODY, MULTIPART }));
      m_folder.Attach(ImapFolder(FOLDER, m_user, "INBOX"));
      ASSERT_TRUE(m_folder.Get());
      // bytes and texts must not depend on the locale: run in the plain one
      m_locale = setlocale(LC_ALL, nullptr);
      // Both steps must come before InitPython, since Python takes its locale from the environment
      // when it starts. LC_ALL outranks LANG and the other LC_ variables, so whatever the caller
      // has set there does not matter.
      setenv("LC_ALL", "C", 1);
      setlocale(LC_ALL, "C");
      ASSERT_TRUE(InitPython());
   }

   void TearDown() override
   {
      // The interpreter ends while the locale it was started under is still in force.
      FreePython();
      unsetenv("LC_ALL");
      // Empty when SetUp stopped at a failed assertion before it reached the locale; TearDown runs
      // even then, and there is nothing to put back.
      if ( !m_locale.empty() )
         setlocale(LC_ALL, m_locale.c_str());
      m_folder.Attach(nullptr);
      PyScriptTest::TearDown();
   }

   // runs the script, which raises on its first wrong value (its traceback
   // is logged) and says "ok" at its end
   void Check(const std::string& body)
   {
      // eq compares types as well, because Python holds True == 1 to be true; a value that is not
      // a plain int therefore goes through int() first. An exception skips the final put, so the
      // output lacks "ok" and the comparison below fails.
      const std::string out = Script(
         "import _MailFolder as F, _Message as M, _MimePart as P\n"
         "def eq(got, want, what=''):\n"
         "    if got != want or type(got) != type(want):\n"
         "        raise AssertionError('%s: got %r, want %r' % (what, got, want))\n"
         "def data(name):\n"
         "    with open('" + m_dir.Path() + "/' + name, 'rb') as f:\n"
         "        return f.read()\n"
         "f = F.MailFolder_OpenFolder('" + std::string(FOLDER) + "')\n",
         body + "put('ok')\n");
      EXPECT_EQ(out, "ok\n");
   }

   std::string m_user;
   ZFolder_obj m_folder;
   // A copy, because a later setlocale call may overwrite the text that the earlier one returned.
   std::string m_locale;
};

// the folder's bytes, 8-bit ones included, and texts as str under the C locale
TEST_F(PyMessageServer, TextAndHeaderComeAsTheMessagesBytes)
{
   // Output lists are replaced, not appended to: the second WriteToString leaves [body] alone, and
   // a header that is not there turns ['x'] style contents into [''] with encoding -1. The four
   // addresses are Bob once and Ann three times, and the count of 3 for addrs[0] also shows that
   // Ann comes first. Iterator a has moved two headers on and b one, so equal names would mean
   // that they share a position.
   Check("m = F.MailFolder_GetMessage(f, 1)\n"
         "raw = data('latin.eml')\n"
         "body = raw[raw.index(b'\\r\\n\\r\\n') + 4:]\n"
         "eq(M.Message_FetchText(m), body, 'text')\n"
         "header = M.Message_GetHeader(m)\n"
         "eq(header.endswith(b'\\r\\n\\r\\n'), True)\n"
         "eq(b'Subject: =?UTF-8?B?R3LDvMOfZSDml6XmnKw=?=\\r\\n' in header, True)\n"
         "text = []\n"
         "eq(M.Message_WriteToString(m, text), True)\n"
         "eq(text, [header + body], 'with the header')\n"
         "eq(M.Message_WriteToString(m, text, False), True)\n"
         "eq(text, [body], 'without it')\n"
         "eq(M.Message_Subject(m), 'Gr\\u00fc\\u00dfe \\u65e5\\u672c')\n"
         "eq(P.MimePart_GetTextContent(M.Message_GetMimePart(m, 0)),\n"
         "   'caf\\u00e9 cr\\u00e8me \\u00ff\\x80\\r\\nsecond line\\r\\n')\n"
         "eq(int(M.Message_GetUId(m)), 1)\n"
         "eq(M.Message_GetSize(m), len(raw))\n"
         // header lines the folder answers, with their encodings
         "value, enc = ['x'], []\n"
         "eq(M.Message_GetHeaderLine(m, 'Message-ID', value, enc), True)\n"
         "eq(value, ['<latin@example.org>'])\n"
         "eq(M.Message_GetHeaderLine(m, 'X-Missing', value, enc), False)\n"
         "eq((value, enc), ([''], [-1]))\n"
         "v = []\n"
         "eq(M.Message_GetDecodedHeaderLine(m, 'Subject', v), True)\n"
         "eq(v, ['Gr\\u00fc\\u00dfe \\u65e5\\u672c'])\n"
         "eq('bob@example.org' in M.Message_GetAddressesString(m, M.MAT_TO), True)\n"
         "eq(M.Message_GetAddressList(m, M.MAT_TO) is None, False)\n"
         "eq(int(M.Message_GetTextPartEncoding(m, 0)), 1, 'ISO 8859-1')\n"
         "encs = []\n"
         "eq(M.Message_GetHeaderLines(m, ['To', b'X-Missing'], encs),\n"
         "   ['Bob <bob@example.org>', ''])\n"
         "eq(len(encs), 2)\n"
         "names, values = [], []\n"
         "eq(M.Message_GetAllHeaders(m, names, values), len(names))\n"
         "eq('Message-ID' in names, True, names)\n"
         // two iterators of one message are independent
         "a, b = M.Message_GetHeaderIterator(m), M.Message_GetHeaderIterator(m)\n"
         "n1, n2 = [], []\n"
         "M.HeaderIterator_GetNext(a, n1, None)\n"
         "M.HeaderIterator_GetNext(a, n1, None)\n"
         "M.HeaderIterator_GetNext(b, n2, None)\n"
         "eq(n1 != n2, True, 'second and first')\n"
         "addrs = []\n"
         // c-client gives the sender and reply-to of a From alone
         "eq(M.Message_ExtractAddressesFromHeader(m, addrs), 4)\n"
         "eq(addrs.count(addrs[0]), 3, addrs)\n"
         // the folder of the message is one the folder module takes
         "eq(F.MailFolder_GetName(M.Message_GetFolder(m)), '" + std::string(FOLDER) + "')\n");
}

// Parts are reached both through the message, by index, and through the tree, from the image up to
// its parent and down to the first nested part.
TEST_F(PyMessageServer, PartsOfAFolderMessage)
{
   // The del drops the script's only name for the message before the image is used, so the part
   // has to stay usable without it. Raw content is the base64 text, while GetContent gives the
   // decoded file. Index 99 in a message of two parts gives None and raises nothing.
   Check("m = F.MailFolder_GetMessage(f, 2)\n"
         "eq(M.Message_CountParts(m), 2)\n"
         "eq(M.Message_GetPartContent(m, 1), data('dot.png'))\n"
         "image = M.Message_GetMimePart(m, 1)\n"
         "del m\n"
         "eq(P.MimePart_GetFilename(image), 'dot.png')\n"
         "eq(P.MimePart_IsAttachment(image), True)\n"
         "eq(P.MimePart_GetContent(image, None), data('dot.png'))\n"
         "eq(P.MimePart_GetRawContentAsString(image), b'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAAC'\n"
         "   b'klEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==')\n"
         "text = P.MimePart_GetParent(image)\n"
         "eq(P.MimePart_GetTextContent(P.MimePart_GetNested(text)), 'see the picture')\n"
         "eq(M.Message_GetPartSize(F.MailFolder_GetMessage(f, 2), 99), None)\n");
}

} // anonymous namespace
