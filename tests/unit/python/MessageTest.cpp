// Scripts reading messages made from text through "_Message", their parts
// through "_MimePart" and types through "_MimeType". Each script checks its
// own results and raises on the first difference; its traceback is the
// failure shown.
#include "PythonTestUtil.h"

#include "Profile.h"
#include "ZAppBase.h"
#include "PythonScript.h"

#include <clocale>
#include <fstream>
#include <unistd.h>

using namespace zmtest;
using namespace pytest;

namespace
{

// a 1x1 grey PNG
const std::string PNG("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01"
                      "\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0aIDATx\x9c\x63\x60"
                      "\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                      67);

// text/plain with 8-bit UTF-8 bytes, image/png with a name, message/rfc822
const char MULTIPART[] =
   "From: Alice <alice@example.org>\r\n"
   "To: Bob <bob@example.org>\r\n"
   "Subject: =?UTF-8?B?R3LDvMOfZSDml6XmnKw=?=\r\n"
   "MIME-Version: 1.0\r\n"
   "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n"
   "\r\n"
   "--XYZ\r\n"
   "Content-Type: text/plain; charset=utf-8\r\n"
   "Content-Transfer-Encoding: 8bit\r\n"
   "\r\n"
   "line one\r\n"
   "Gr\xc3\xbc\xc3\x9f" "e\r\n"
   "line three\r\n"
   "\r\n"
   "--XYZ\r\n"
   "Content-Type: image/png; name=\"dot.png\"\r\n"
   "Content-Transfer-Encoding: base64\r\n"
   "Content-Disposition: Attachment\r\n"
   "\r\n"
   "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==\r\n"
   "\r\n"
   "--XYZ\r\n"
   "Content-Type: message/rfc822\r\n"
   "Content-Disposition: inline\r\n"
   "\r\n"
   "From: Carol <carol@example.org>\r\n"
   "Subject: inner\r\n"
   "\r\n"
   "inner one\r\n"
   "inner two\r\n"
   "\r\n"
   "--XYZ--\r\n";

// the precedence of GetFilename: disposition "filename", type "filename",
// type "name", nothing
const char FILENAMES[] =
   "From: a@example.org\r\n"
   "Subject: names\r\n"
   "MIME-Version: 1.0\r\n"
   "Content-Type: multipart/mixed; boundary=\"B\"\r\n"
   "\r\n"
   "--B\r\n"
   "Content-Type: application/octet-stream; name=\"n1\"; filename=\"t1\"\r\n"
   "Content-Disposition: attachment; filename=\"d1\"\r\n"
   "\r\n"
   "one\r\n"
   "--B\r\n"
   "Content-Type: application/octet-stream; name=\"n2\"; filename=\"t2\"\r\n"
   "Content-Disposition: attachment\r\n"
   "\r\n"
   "two\r\n"
   "--B\r\n"
   "Content-Type: application/octet-stream; name=\"n3\"\r\n"
   "\r\n"
   "three\r\n"
   "--B\r\n"
   "Content-Type: application/octet-stream\r\n"
   "\r\n"
   "four\r\n"
   "--B--\r\n";

// what every script starts with: the modules and two checks
const char PRELUDE[] =
   "import _Message as M, _MimePart as P, _MimeType as T\n"
   "def eq(got, want, what=''):\n"
   "    if got != want or type(got) != type(want):\n"
   "        raise AssertionError('%s: got %r, want %r' % (what, got, want))\n"
   "def raises(exc, text, f, *args):\n"
   "    try:\n"
   "        f(*args)\n"
   "    except exc as e:\n"
   "        eq(str(e), text, f.__name__)\n"
   "        return\n"
   "    raise AssertionError('%s did not raise' % f.__name__)\n"
   "def data(name):\n"
   "    with open(DIR + '/' + name, 'rb') as f:\n"
   "        return f.read()\n";

// Reads the second number of /proc/self/statm, the resident pages, and turns it into KiB. With
// pages of 4096 bytes each counts as 4 KiB, so 500 pages give 2000. This works on Linux only.
long ResidentKiB()
{
   std::ifstream in("/proc/self/statm");
   long size = 0, resident = 0;
   in >> size >> resident;
   return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Fixture for the message modules. It writes the message texts and the image as files and starts
// the interpreter; a test then hands a script body to Check, and the script reads those files
// through data(). Most of the checking is done in Python, the C++ side adding what a script cannot
// see, such as assertions and reference counts.
class PyMessage : public PythonTest
{
protected:
   void SetUp() override
   {
      PythonTest::SetUp();
      ASSERT_TRUE(WriteFile(m_dir.File("multi.eml"), MULTIPART));
      ASSERT_TRUE(WriteFile(m_dir.File("names.eml"), FILENAMES));
      // PNG is built with its length of 67 given, as it contains zero bytes at which a plain
      // character pointer would end.
      ASSERT_TRUE(WriteFile(m_dir.File("dot.png"), PNG));
      ASSERT_TRUE(Start());
   }

   // runs the checks; the script's traceback when one failed
   void Check(const std::string& body)
   {
      LogCapture log;
      // Starts the assertion record afresh, so a TakeAsserts() after Check returns just what this
      // script caused.
      ClearAsserts();
      // DIR must be set before the body calls data(). The eq of the prelude compares types as well
      // as values: True is not 1 and b'x' is not 'x'. Where a test wraps a result in int(), it
      // checks the number only.
      const std::string script = std::string(PRELUDE) + "DIR = " + PyLiteral(m_dir.Path()) +
                                 "\n" + body;
      EXPECT_TRUE(Run(script)) << log.All();
      // A script can finish without an exception while the C++ code below it has logged an error,
      // so the log is checked separately.
      EXPECT_TRUE(Errors(log).empty()) << log.All();
   }
};

// Scripts work with these constants as plain integers, so their numbers are part of the interface
// and are written out here. The address kinds run from 0 to 6 in the order listed, which makes 7
// the first wrong kind in WrongArgumentsRaiseTheirTexts.
TEST_F(PyMessage, ConstantsHaveTheirValues)
{
   Check("eq([M.MAT_FROM, M.MAT_SENDER, M.MAT_RETURNPATH, M.MAT_REPLYTO, M.MAT_TO, M.MAT_CC,\n"
         "    M.MAT_BCC], list(range(7)))\n"
         "eq((M.HeaderIterator_Collapse, M.HeaderIterator_MultiLineOk,\n"
         "    M.HeaderIterator_DuplicatesOk), (0, 1, 2))\n"
         "eq((M.Message_MSG_TYPETEXT, M.Message_MSG_TYPEIMAGE, M.Message_MSG_TYPEOTHER,\n"
         "    M.Message_MSG_TYPEINVALID), (0, 5, 8, 15))\n"
         "eq(hasattr(M, 'Message_MSG_TYPECUSTOM1'), False)\n"
         "eq((P.MIME_ENC_7BIT, P.MIME_ENC_BASE64, P.MIME_ENC_OTHER, P.MIME_ENC_INVALID),\n"
         "   (0, 3, 5, 10))\n"
         "eq((T.MimeType_TEXT, T.MimeType_IMAGE, T.MimeType_CUSTOM6, T.MimeType_INVALID),\n"
         "   (0, 5, 14, 15))\n");
}

// The flat numbering counts four parts: the text, the image, the embedded message and the text
// inside it. The multipart container gets no number. Indices start at 0 but part specifications at
// 1, so part 1 is "2".
TEST_F(PyMessage, AMultipartMessageShowsItsParts)
{
   // Sizes asked for in lines are real lines for text and message parts: the embedded message has
   // two header lines, a blank one and two of body, which makes 5. The image stays in bytes: its
   // 67 bytes take 23 groups of 4 base64 characters, hence at least 92. A list passed as the
   // length receives the decoded size, 67. The last UID check passes the object returned by
   // Message_GetUId back in, so that must be accepted as well as a number.
   Check("m = M.Message_Create(data('multi.eml'))\n"
         "eq(M.Message_CountParts(m), 4, 'count')\n"
         "eq([M.Message_GetPartMimeType(m, n) for n in range(4)],\n"
         "   ['TEXT/PLAIN', 'IMAGE/PNG', 'MESSAGE/RFC822', 'TEXT/PLAIN'])\n"
         "eq(int(M.Message_GetPartType(m, 1)), M.Message_MSG_TYPEIMAGE)\n"
         "eq(int(M.Message_GetPartTransferEncoding(m, 1)), P.MIME_ENC_BASE64)\n"
         "eq(M.Message_GetPartSpec(m, 1), '2')\n"
         // lines for text and message parts, bytes for the image
         "eq(M.Message_GetPartSize(m, 0, True), 3, 'text lines')\n"
         "eq(M.Message_GetPartSize(m, 2, True), 5, 'message lines')\n"
         "image = M.Message_GetPartSize(m, 1)\n"
         "eq(M.Message_GetPartSize(m, 1, True), image, 'image in bytes')\n"
         "eq(image >= 92, True, 'image size %d' % image)\n"
         // the PNG decoded, its length also in the list given
         "length = []\n"
         "eq(M.Message_GetPartContent(m, 1, length), data('dot.png'))\n"
         "eq(length, [67])\n"
         "eq(M.Message_GetPartContent(m, 1), data('dot.png'))\n"
         "disp = []\n"
         "M.Message_GetDisposition(m, 1, disp)\n"
         "eq(disp, ['ATTACHMENT'])\n"
         "eq(M.Message_Subject(m), b'Gr\\xc3\\xbc\\xc3\\x9fe \\xe6\\x97\\xa5\\xe6\\x9c\\xac'"
         ".decode('utf-8'))\n"
         "to = []\n"
         "eq(M.Message_GetAddresses(m, M.MAT_TO, to), 1)\n"
         "eq(len(to), 1)\n"
         "eq('bob@example.org' in to[0], True, to[0])\n"
         "eq(int(M.Message_GetUId(m)), -1, 'no UID, all bits set')\n"
         "eq(int(M.Message_GetUId(M.Message_Create(data('multi.eml'), 17))), 17)\n"
         "eq(int(M.Message_GetUId(M.Message_Create(data('multi.eml'), M.Message_GetUId(\n"
         "    M.Message_Create(data('multi.eml'), 23))))), 23)\n"
         "eq(M.Message_GetFolder(m), None)\n");
}

// Walks the parts by their links: down with GetNested, sideways with GetNext and up with
// GetParent. Each direction ends in None, which scripts use to stop. The embedded message is part
// "3" and its text "3.1", the same part that number 3 of the flat numbering reaches.
TEST_F(PyMessage, PartsWalkTheTree)
{
   // Raw content is compared as bytes, while the text content is a str decoded by the part's
   // charset. A list given for the length has its old content replaced: [5] becomes the size
   // alone. Parameter names and the word "Attachment" match in any case, and a missing parameter
   // is an empty string. The image has no "filename", so its name comes from the "name" parameter.
   // The two type objects at the end must be separate copies: assigning to one leaves the other at
   // TEXT/PLAIN.
   Check("m = M.Message_Create(data('multi.eml'))\n"
         "top = M.Message_GetTopMimePart(m)\n"
         "eq(T.MimeType_GetFull(P.MimePart_GetType(top)), 'MULTIPART/MIXED')\n"
         "eq(P.MimePart_GetParent(top), None, 'parent of the top')\n"
         "text = P.MimePart_GetNested(top)\n"
         "image = P.MimePart_GetNext(text)\n"
         "inner = P.MimePart_GetNext(image)\n"
         "eq([P.MimePart_GetPartSpec(p) for p in (text, image, inner)], ['1', '2', '3'])\n"
         "eq(P.MimePart_GetNext(inner), None, 'after the last')\n"
         "eq(P.MimePart_GetPartSpec(P.MimePart_GetNested(inner)), '3.1')\n"
         "eq(P.MimePart_GetNested(text), None)\n"
         "eq(T.MimeType_GetFull(P.MimePart_GetType(P.MimePart_GetParent(image))),\n"
         "   'MULTIPART/MIXED')\n"
         "eq(P.MimePart_GetParent(P.MimePart_GetParent(image)), None)\n"
         // the message's own numbering reaches the same parts
         "eq(P.MimePart_GetPartSpec(M.Message_GetMimePart(m, 3)), '3.1')\n"
         "eq(P.MimePart_IsAttachment(image), True, 'Attachment')\n"
         "eq(P.MimePart_IsAttachment(inner), False, 'inline')\n"
         "eq(P.MimePart_IsAttachment(text), False, 'none')\n"
         "eq(P.MimePart_GetFilename(image), 'dot.png')\n"
         "eq(P.MimePart_GetParam(image, 'NAME'), 'dot.png')\n"
         "eq(P.MimePart_GetParam(text, 'charset').lower(), 'utf-8')\n"
         "eq(P.MimePart_GetParam(text, 'missing'), '')\n"
         // raw bytes as they stand in the fixture
         "raw = data('multi.eml')\n"
         "body = b'line one\\r\\nGr\\xc3\\xbc\\xc3\\x9fe\\r\\nline three\\r\\n'\n"
         "eq(P.MimePart_GetRawContentAsString(text)[:len(body)], body)\n"
         "eq(P.MimePart_GetRawContentAsString(text) in raw, True)\n"
         "eq(P.MimePart_GetRawContent(text), P.MimePart_GetRawContentAsString(text))\n"
         "length = [5]\n"
         "eq(P.MimePart_GetRawContent(image, length)[:8], b'iVBORw0K')\n"
         "eq(length, [P.MimePart_GetSize(image)])\n"
         "eq(P.MimePart_GetContent(image, None), data('dot.png'))\n"
         "eq(P.MimePart_GetTextContent(text), 'line one\\r\\nGr\\u00fc\\u00dfe\\r\\nline three\\r\\n')\n"
         "eq(P.MimePart_GetTransferEncoding(image), P.MIME_ENC_BASE64)\n"
         "eq(P.MimePart_GetNumberOfLines(text), 3)\n"
         "eq(P.MimePart_GetHeaders(image), b'Content-Type: image/png; name=\"dot.png\"\\r\\n'\n"
         "   b'Content-Transfer-Encoding: base64\\r\\nContent-Disposition: Attachment\\r\\n')\n"
         "eq(P.MimePart_GetHeaders(P.MimePart_GetNested(inner)),\n"
         "   b'From: Carol <carol@example.org>\\r\\nSubject: inner\\r\\n', 'embedded header')\n"
         "eq(P.MimePart_GetRawContent(P.MimePart_GetNested(inner)), b'inner one\\r\\ninner two\\r\\n')\n"
         "eq(P.MimePart_GetHeaders(top).endswith(b'boundary=\"XYZ\"\\r\\n'), True)\n"
         // two types of one part are two objects
         "a, b = P.MimePart_GetType(text), P.MimePart_GetType(text)\n"
         "T.MimeType_Assign(a, 'image/gif')\n"
         "eq((T.MimeType_GetFull(a), T.MimeType_GetFull(b)), ('IMAGE/GIF', 'TEXT/PLAIN'))\n");
}

// Each part of the fixture drops one more source of the name. The first has all three and gives
// "d1", the second lacks the disposition's and gives "t2", the third has only "name" and gives
// "n3", and the last has nothing and gives an empty string, not None.
TEST_F(PyMessage, FileNamesFollowTheirPrecedence)
{
   // The parameter is asked for as "FileName" though the header has "filename", so its name is
   // matched without regard to case.
   Check("m = M.Message_Create(data('names.eml'))\n"
         "eq([P.MimePart_GetFilename(M.Message_GetMimePart(m, n)) for n in range(4)],\n"
         "   ['d1', 't2', 'n3', ''])\n"
         "eq(P.MimePart_GetDispositionParam(M.Message_GetMimePart(m, 0), 'FileName'), 'd1')\n");
}

// -1, the count and far beyond in every part function: None, and the message
// is never asked for the part, so nothing asserts
TEST_F(PyMessage, PartNumbersOutOfRangeGiveNone)
{
   // Valid numbers are 0 to 3 here, so the count, 4, is the first one too high. -2**31 still fits
   // a 32-bit int: it is refused by the range check and not by the conversion of the argument.
   // Lists passed for the length or the disposition must stay empty, so a script cannot mistake a
   // leftover value for a result.
   Check("m = M.Message_Create(data('multi.eml'))\n"
         "funcs = [M.Message_GetMimePart, M.Message_GetPartContent, M.Message_GetPartType,\n"
         "         M.Message_GetTextPartEncoding, M.Message_GetPartTransferEncoding,\n"
         "         M.Message_GetPartSize, M.Message_GetPartMimeType, M.Message_GetPartDesc,\n"
         "         M.Message_GetPartSpec, M.Message_GetParameters, M.Message_GetDisposition]\n"
         "for n in (-1, M.Message_CountParts(m), 99, -2**31):\n"
         "    for f in funcs:\n"
         "        eq(f(m, n), None, '%s(%d)' % (f.__name__, n))\n"
         "    length, disp = [], []\n"
         "    eq(M.Message_GetPartContent(m, n, length), None)\n"
         "    eq(M.Message_GetPartSize(m, n, True), None)\n"
         "    eq(M.Message_GetDisposition(m, n, disp), None)\n"
         "    eq((length, disp), ([], []))\n");
   // None alone would not show that the message was left alone; a part number passed on to it
   // would leave an assertion here.
   EXPECT_TRUE(TakeAsserts().empty());
}

// Pins the kind of exception and its full text. An argument of the wrong type, and None for the
// object itself, raise TypeError. None where a reference is needed, or a number outside the
// address kinds, raises ValueError. When no overload accepts the arguments, NotImplementedError
// lists the possible prototypes.
TEST_F(PyMessage, WrongArgumentsRaiseTheirTexts)
{
   // The helper raises() catches only the exception type it was given; another type passes through
   // and appears in the traceback. It compares the whole text, so the line breaks and indents of
   // the prototype lists count too.
   Check("m = M.Message_Create(data('multi.eml'))\n"
         "raises(TypeError, \"in method 'Message_CountParts', argument 1 of type 'Message const *'\",\n"
         "       M.Message_CountParts, None)\n"
         "raises(TypeError, \"in method 'Message_GetMimePart', argument 2 of type 'int'\",\n"
         "       M.Message_GetMimePart, m, 'x')\n"
         "raises(ValueError, \"invalid null reference in method 'Message_WriteToString', argument 2 \"\n"
         "       \"of type 'String &'\", M.Message_WriteToString, m, None)\n"
         "raises(ValueError, \"invalid null reference in method 'Message_GetHeaderLine', argument 3 \"\n"
         "       \"of type 'String &'\", M.Message_GetHeaderLine, m, 'Subject', None)\n"
         "raises(ValueError, \"invalid null reference in method 'Message_Create', argument 2 of type \"\n"
         "       \"'UIdType'\", M.Message_Create, b'x', None)\n"
         "raises(ValueError, \"in method 'Message_GetAddresses', argument 2 of type \"\n"
         "       \"'MessageAddressType': not an address kind\", M.Message_GetAddresses, m, 7, [])\n"
         "raises(NotImplementedError, \"Wrong number of arguments for overloaded function \"\n"
         "       \"'Message_Create'.\\n  Possible C/C++ prototypes are:\\n\"\n"
         "       \"    Create(char const *,UIdType,Profile *)\\n    Create(char const *,UIdType)\\n\"\n"
         "       \"    Message::Create(char const *)\\n\", M.Message_Create, None)\n"
         "raises(NotImplementedError, \"Wrong number of arguments for overloaded function \"\n"
         "       \"'Message_GetPartSize'.\\n  Possible C/C++ prototypes are:\\n\"\n"
         "       \"    GetPartSize(Message const *,int,bool)\\n    GetPartSize(Message const *,int)\\n\",\n"
         "       M.Message_GetPartSize, m)\n"
         "raises(TypeError, \"in method 'MimePart_GetContent', argument 2 of type 'unsigned long *'\",\n"
         "       P.MimePart_GetContent, M.Message_GetMimePart(m, 0), 5)\n"
         "raises(TypeError, \"in method 'MimePart_GetNumberOfLines', argument 1 of type \"\n"
         "       \"'MimePart const *'\", P.MimePart_GetNumberOfLines, m)\n"
         "raises(TypeError, \"in method 'MimeParameter_value_set', argument 1 of type \"\n"
         "       \"'MimeParameter *'\", P.MimeParameter_value_set, m, 'v')\n"
         "raises(NotImplementedError, \"Wrong number of arguments for overloaded function \"\n"
         "       \"'MimePart_GetRawContent'.\\n  Possible C/C++ prototypes are:\\n\"\n"
         "       \"    GetRawContent(MimePart const *,unsigned long *)\\n\"\n"
         "       \"    GetRawContent(MimePart const *)\\n\", P.MimePart_GetRawContent)\n");
}

// A parameter made by the script belongs to it, so it can be changed and destroyed. After
// delete_MimeParameter the Python variable still exists but no longer stands for an object, and
// using it must raise TypeError instead of reaching freed memory.
TEST_F(PyMessage, MimeParametersKeepWhatIsSet)
{
   // The non-ASCII value has to come back as the same str. Setting the value of None does nothing
   // and returns None, unlike reading through a deleted parameter, which raises.
   Check("p = P.new_MimeParameter('charset', 'utf-8')\n"
         "eq((P.MimeParameter_name_get(p), P.MimeParameter_value_get(p)), ('charset', 'utf-8'))\n"
         "P.MimeParameter_name_set(p, 'name')\n"
         "P.MimeParameter_value_set(p, 'Gr\\u00fc\\u00dfe')\n"
         "eq((P.MimeParameter_name_get(p), P.MimeParameter_value_get(p)), ('name', 'Gr\\u00fc\\u00dfe'))\n"
         "eq(P.MimeParameter_value_set(None, 'x'), None)\n"
         "raises(TypeError, 'new_MimeParameter() takes exactly 2 arguments (1 given)',\n"
         "       P.new_MimeParameter, 'a')\n"
         "P.delete_MimeParameter(p)\n"
         "raises(TypeError, \"in method 'MimeParameter_name_get', argument 1 of type \"\n"
         "       \"'MimeParameter *'\", P.MimeParameter_name_get, p)\n");
}

// The small Python class plays the part of a proxy: its "this" holds the wrapped object, and
// registering it links the class with the C++ type. The module's functions then accept its
// instances wherever they expect a MimeType.
TEST_F(PyMessage, MimeTypesParseCompareAndMatch)
{
   Check("class MimeType(object):\n"
         "    def __init__(self, *args):\n"
         "        self.this = T.new_MimeType(*args)\n"
         "    def __eq__(self, other):\n"
         "        return T.MimeType___eq__(self, other)\n"
         "    def __ne__(self, other):\n"
         "        return T.MimeType___ne__(self, other)\n"
         "    __swig_destroy__ = T.delete_MimeType\n"
         "T.MimeType_swigregister(MimeType)\n"
         "mt = MimeType('text/plain')\n"
         "eq((T.MimeType_GetPrimary(mt), T.MimeType_GetType(mt), T.MimeType_GetSubType(mt),\n"
         "    T.MimeType_GetFull(mt)), (0, 'TEXT', 'PLAIN', 'TEXT/PLAIN'))\n"
         "eq((T.MimeType_IsOk(mt), T.MimeType_IsText(mt), T.MimeType_IsWildcard(mt)),\n"
         "   (True, True, False))\n"
         "wild = MimeType(T.MimeType_TEXT, '*')\n"
         "eq(T.MimeType_Matches(mt, wild), True, 'plain against *')\n"
         "eq(T.MimeType_Matches(wild, mt), False, '* against plain')\n"
         "eq(T.MimeType_Matches(mt, MimeType('text/html')), False)\n"
         "eq(mt == 'Text/Plain', True)\n"
         "eq(mt == 'text/*', False, 'equal is not a match')\n"
         "eq(mt == MimeType('text/PLAIN'), True)\n"
         "eq(T.MimeType___eq__(mt, 5) is NotImplemented, True)\n"
         "eq(mt == 5, False)\n"
         "eq(T.MimeType___eq__(mt) is NotImplemented, True)\n"
         "eq(mt != MimeType('text/html'), True)\n"
         "png = MimeType(T.MimeType_IMAGE, 'png')\n"
         "eq((T.MimeType_GetFull(png), T.MimeType_ShouldShowInline(png), T.MimeType_IsText(png)),\n"
         "   ('IMAGE/PNG', True, False))\n"
         "bad = MimeType('nonsense/thing')\n"
         "eq((T.MimeType_IsOk(bad), T.MimeType_GetPrimary(bad)), (False, 15))\n"
         "eq(T.MimeType_IsOk(MimeType()), False)\n"
         "eq(T.MimeType_GetFull(MimeType(mt)), 'TEXT/PLAIN')\n"
         "eq(T.MimeType_Assign(png, 'audio/basic') is png, True)\n"
         "eq(T.MimeType_GetFull(png), 'AUDIO/BASIC')\n"
         "raises(NotImplementedError, \"Wrong number of arguments for overloaded function \"\n"
         "       \"'new_MimeType'.\\n  Possible C/C++ prototypes are:\\n    MimeType()\\n\"\n"
         "       \"    MimeType(String const &)\\n    MimeType(MimeType::Primary,String const &)\\n\"\n"
         "       \"    MimeType(MimeType const &)\\n\", T.new_MimeType, 1, 'a', 3)\n"
         "raises(ValueError, \"invalid null reference in method 'MimeType_Matches', argument 2 \"\n"
         "       \"of type 'MimeType const &'\", T.MimeType_Matches, mt, None)\n"
         "raises(TypeError, \"in method 'MimeType_GetFull', argument 1 of type 'MimeType const *'\",\n"
         "       T.MimeType_GetFull, 'text/plain')\n");
}

// Five headers in six lines, as X-Folded continues on a second line after a tab. "Received" comes
// twice with the same spelling and once in lower case, which tells merging by exact name from
// merging without regard to case.
const char HEADERS[] =
   "Received: from a by b; =?UTF-8?Q?x=C3=BC?=\r\n"
   "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n"
   "X-Folded: first\r\n"
   "\tsecond\r\n"
   "Received: from c by d\r\n"
   "received: lower case\r\n";

// By default, values of headers with exactly the same name are joined with LF at the place of the
// first, so five headers give four entries, "received" staying apart. DuplicatesOk keeps all five,
// and MultiLineOk keeps the line break inside a folded value, which is otherwise dropped while the
// tab stays.
TEST_F(PyMessage, HeaderIteratorsSplitABlock)
{
   ASSERT_TRUE(WriteFile(m_dir.File("headers"), HEADERS));
   // The iterator moves forward only, so each new pass needs a Reset; after five headers GetNext
   // returns False. Decoding changes the subject but leaves the encoded word in "Received" as it
   // is. A str given in place of the list for the name is accepted and the name is not handed
   // back, while a number fits no overload. With None for the names, GetAll returns 0 and leaves
   // the single assertion expected after the script.
   Check("it = M.new_HeaderIterator(data('headers'))\n"
         "names, values = [], []\n"
         "eq(M.HeaderIterator_GetAll(it, names, values), 4)\n"
         "eq(names, ['Received', 'Subject', 'X-Folded', 'received'])\n"
         "eq(values[0], 'from a by b; =?UTF-8?Q?x=C3=BC?=\\nfrom c by d', 'joined with LF')\n"
         "eq(values[2], 'first\\tsecond', 'folded, without its break')\n"
         "M.HeaderIterator_Reset(it)\n"
         "names, values = [], []\n"
         "eq(M.HeaderIterator_GetAll(it, names, values, M.HeaderIterator_MultiLineOk), 4)\n"
         "eq(values[2], 'first\\n\\tsecond', 'folded, with its break and blank')\n"
         "M.HeaderIterator_Reset(it)\n"
         "names, values = [], []\n"
         "eq(M.HeaderIterator_GetAll(it, names, values, M.HeaderIterator_DuplicatesOk), 5)\n"
         "eq(names, ['Received', 'Subject', 'X-Folded', 'Received', 'received'])\n"
         "eq(values[3], 'from c by d')\n"
         "M.HeaderIterator_Reset(it)\n"
         "name, value = [], []\n"
         "eq(M.HeaderIterator_GetNext(it, name, value), True)\n"
         "eq((name, value), (['Received'], ['from a by b; =?UTF-8?Q?x=C3=BC?=']))\n"
         "eq(M.HeaderIterator_GetNext(it, 'ignored', value), True)\n"
         "eq(value, ['=?UTF-8?Q?Gr=C3=BC=C3=9Fe?='])\n"
         "eq(M.HeaderIterator_GetNext(it, name, value, M.HeaderIterator_MultiLineOk), True)\n"
         "eq((name, value), (['X-Folded'], ['first\\n\\tsecond']), 'folded with MultiLineOk')\n"
         "M.HeaderIterator_Reset(it)\n"
         "names, values, encodings = [], [], []\n"
         "eq(M.HeaderIterator_GetAllDecoded(it, names, values, encodings), 4)\n"
         "eq(values[1], 'Gr\\u00fc\\u00dfe', 'subject decoded')\n"
         "eq(values[0].startswith('from a by b; =?UTF-8?Q?x=C3=BC?='), True, 'Received kept')\n"
         "eq(values[3], 'lower case')\n"
         "eq(len(encodings), 4)\n"
         "M.HeaderIterator_Reset(it)\n"
         "M.HeaderIterator_GetNext(it, name, None)\n"
         "enc = []\n"
         "eq(M.HeaderIterator_GetNextDecoded(it, name, value, enc), True)\n"
         "eq((name, value), (['Subject'], ['Gr\\u00fc\\u00dfe']))\n"
         "eq(len(enc), 1)\n"
         // None for the arrays: nothing collected
         "M.HeaderIterator_Reset(it)\n"
         "eq(M.HeaderIterator_GetAll(it, None, []), 0)\n"
         // at the end
         "M.HeaderIterator_Reset(it)\n"
         "for n in range(5):\n"
         "    eq(M.HeaderIterator_GetNext(it, name, None), True)\n"
         "eq(M.HeaderIterator_GetNext(it, name, value), False)\n"
         "raises(NotImplementedError, \"Wrong number of arguments for overloaded function \"\n"
         "       \"'HeaderIterator_GetNext'.\\n  Possible C/C++ prototypes are:\\n\"\n"
         "       \"    GetNext(HeaderIterator *,String *,String *,int)\\n\"\n"
         "       \"    GetNext(HeaderIterator *,String *,String *)\\n\",\n"
         "       M.HeaderIterator_GetNext, it, 5, value)\n"
         "M.delete_HeaderIterator(it)\n"
         "raises(TypeError, \"in method 'HeaderIterator_Reset', argument 1 of type \"\n"
         "       \"'HeaderIterator *'\", M.HeaderIterator_Reset, it)\n");
   // the one assertion: the null names array given to GetAll
   EXPECT_EQ(TakeAsserts().size(), 1u);
}

// a message made from text reads its header lines from that text
TEST_F(PyMessage, AMessageFromTextAnswersItsHeaderLines)
{
   // Copies the shared test message into the test's own directory, where data() can find it.
   ASSERT_TRUE(WriteFile(m_dir.File("headers.eml"),
                         ReadFile(std::string(ZM_TEST_DATA_DIR) + "/messages/headers.eml")));
   // GetHeader returns the text up to and including the line end of the last header, without the
   // blank line: hence the + 2 after finding the double break. Output lists are overwritten, so
   // ['x'] becomes the value, and a header not found leaves ['']. A line of the body that looks
   // like a header must not be found. GetHeaderLines takes names as str or bytes in any case,
   // answers in the order asked, and joins repeated headers with LF. The iterator must list the
   // same twelve headers as GetAllHeaders.
   Check("text = data('headers.eml')\n"
         "m = M.Message_Create(text)\n"
         "eq(M.Message_GetHeader(m), text[:text.index(b'\\r\\n\\r\\n') + 2])\n"
         "value, enc = ['x'], []\n"
         "eq(M.Message_GetHeaderLine(m, 'X-Attribution', value, enc), True)\n"
         "eq((value, enc), (['Ann'], [-1]))\n"
         "eq(M.Message_GetHeaderLine(m, 'from', value), True)\n"
         "eq(value, ['J\\u00fcrgen <j@example.org>'])\n"
         "eq(M.Message_GetHeaderLine(m, 'Body', value), False, 'a line of the body')\n"
         "eq(value, [''])\n"
         "eq(M.Message_GetDecodedHeaderLine(m, 'X-Latin', value), True)\n"
         "eq(value, ['caf\\u00e9'])\n"
         "eq(M.Message_GetHeaderLines(m, ['To', b'RECEIVED']),\n"
         "   ['ann@example.org,  bob@example.org',\n"
         "    'from a.example by b.example; Mon, 1 Jan 2024 10:00:02 +0000\\n'\n"
         "    'from c.example\\tby d.example; Mon, 1 Jan 2024 10:00:01 +0000'])\n"
         "names, values = [], []\n"
         "eq(M.Message_GetAllHeaders(m, names, values), 12)\n"
         "eq(names, ['Received', 'From', 'To', 'received', 'Subject', 'Date', 'Message-ID',\n"
         "           'X-Attribution', 'X-Empty', 'X-Latin', 'X-Two-Spaces', 'X-Late'])\n"
         "eq(values[7:], ['Ann', '', 'caf\\u00e9', ' two', 'starts below'])\n"
         "it = M.Message_GetHeaderIterator(m)\n"
         "n2, v2 = [], []\n"
         "eq(M.HeaderIterator_GetAll(it, n2, v2), 12)\n"
         "eq((n2, v2), (names, values))\n");
   // Check cleared the record at its start, so this covers the whole script.
   EXPECT_TRUE(TakeAsserts().empty());
}

// mail data as the message's bytes and texts as str, also when the locale is
// plain ASCII
TEST_F(PyMessage, TextsAndBytesSurviveTheCLocale)
{
   const char *oldLang = getenv("LANG");
   // A copy, as the pointer returned by getenv may not survive the setenv calls below.
   const std::string saved = oldLang ? oldLang : "";
   // Called with a null pointer, setlocale only tells the current locale. Its string may be
   // overwritten by the next call, so it is copied before the locale changes.
   const std::string oldLocale = setlocale(LC_ALL, nullptr);
   setenv("LANG", "C", 1);
   setenv("LC_ALL", "C", 1);
   // The variables act on what reads the environment later, while this call changes the locale of
   // the running process. Both are done before Start(), so that the new interpreter comes up under
   // the C locale.
   setlocale(LC_ALL, "C");
   const bool started = Start();

   // an 8-bit body that is not UTF-8 either
   const std::string latin = "From: a@example.org\r\nSubject: =?UTF-8?B?R3LDvMOfZSDml6XmnKw=?=\r\n"
                             "Content-Type: text/plain; charset=iso-8859-1\r\n"
                             "Content-Transfer-Encoding: 8bit\r\n\r\n"
                             "caf\xe9 \xff\x80\r\n";
   // Not a fatal check: returning here would skip the restoring code and leave the C locale to the
   // tests that follow.
   EXPECT_TRUE(WriteFile(m_dir.File("latin.eml"), latin));
   // The body holds the bytes e9, ff and 80, which are not valid UTF-8, so passing it through text
   // anywhere would fail or change it. FetchText, WriteToString and the raw content must return
   // exactly these bytes. Only the text content is decoded: by ISO-8859-1 each byte becomes the
   // character with the same number, so 80 gives U+0080. The old entry of the list is replaced,
   // not added to.
   Check("m = M.Message_Create(data('latin.eml'))\n"
         "eq(M.Message_Subject(m), 'Gr\\u00fc\\u00dfe \\u65e5\\u672c')\n"
         "eq(M.Message_FetchText(m), data('latin.eml'))\n"
         "text = [b'old']\n"
         "eq(M.Message_WriteToString(m, text), True)\n"
         "eq(text, [data('latin.eml')])\n"
         "eq(M.Message_WriteToString(m, text, False), True)\n"
         "eq(text, [data('latin.eml')])\n"
         "eq(P.MimePart_GetRawContentAsString(M.Message_GetMimePart(m, 0)),\n"
         "   b'caf\\xe9 \\xff\\x80\\r\\n')\n"
         "eq(P.MimePart_GetTextContent(M.Message_GetMimePart(m, 0)), 'caf\\u00e9 \\u00ff\\x80\\r\\n')\n"
         "eq(M.Message_GetPartMimeType(m, 0), 'TEXT/PLAIN')\n");

   // Puts the environment and the locale back before the start result is checked. A variable that
   // was not set before is removed, since setting it to an empty string would not be the same.
   unsetenv("LC_ALL");
   if ( oldLang )
      setenv("LANG", saved.c_str(), 1);
   else
      unsetenv("LANG");
   setlocale(LC_ALL, oldLocale.c_str());
   EXPECT_TRUE(started);
}

// a part keeps its message; dropping every object gives every reference back
TEST_F(PyMessage, PartsKeepTheirMessageAndGiveItBack)
{
   Profile *profile = zApp->GetProfile();
   // The count of references to the application's profile serves as a leak check: a message that
   // outlived the script while still holding the profile would leave it higher than before.
   const uint32_t refs = profile->GetRefCount();
   // The script deletes m while it still holds parts of it, then reads their content and moves on
   // to their neighbours; this works only if a part keeps its message alive. A part belongs to its
   // message, so delete_MimePart must refuse it, and the part must stay usable after the refusal.
   // The parameters come from a message that has no name of its own in the script. The last del
   // drops the remaining objects, so that the reference count is compared with none of them held.
   Check("m = M.Message_Create(data('multi.eml'))\n"
         "image = M.Message_GetMimePart(m, 1)\n"
         "top = M.Message_GetTopMimePart(m)\n"
         "del m\n"
         "eq(P.MimePart_GetContent(image, []), data('dot.png'))\n"
         "text = P.MimePart_GetNested(top)\n"
         "del top\n"
         "eq(P.MimePart_GetFilename(P.MimePart_GetNext(text)), 'dot.png')\n"
         "raises(ValueError, \"in method 'delete_MimePart', argument 1 of type 'MimePart *': \"\n"
         "       \"the object is not the script's to destroy\", P.delete_MimePart, image)\n"
         "eq(P.MimePart_GetContent(image, None), data('dot.png'))\n"
         "params = M.Message_GetParameters(M.Message_Create(data('multi.eml')), 1)\n"
         "eq(P.MimePart_GetSize(image) > 0, True)\n"
         "del image, text, params\n");
   // everything the script held is gone with it
   EXPECT_EQ(profile->GetRefCount(), refs);
}

TEST_F(PyMessage, WalkingManyMessagesLeavesMemoryFlat)
{
   Profile *profile = zApp->GetProfile();
   const uint32_t refs = profile->GetRefCount();
   // Visits each part of the tree with a stack: the top, its three parts and the text inside the
   // embedded message, five for each message. On the way it creates and drops the objects that
   // could leak: types, decoded content, the links between parts, and the parts fetched again by
   // number. As these are locals of walk(), nothing should be left once it returns.
   const char walk[] =
      "text = data('multi.eml')\n"
      "def walk(rounds):\n"
      "    for i in range(rounds):\n"
      "        m = M.Message_Create(text)\n"
      "        p = M.Message_GetTopMimePart(m)\n"
      "        stack = [p]\n"
      "        while stack:\n"
      "            p = stack.pop()\n"
      "            P.MimePart_GetType(p)\n"
      "            P.MimePart_GetContent(p, None)\n"
      "            for q in (P.MimePart_GetNested(p), P.MimePart_GetNext(p)):\n"
      "                if q is not None:\n"
      "                    stack.append(q)\n"
      "        for n in range(M.Message_CountParts(m)):\n"
      "            M.Message_GetMimePart(m, n)\n"
      "            M.Message_GetPartType(m, n)\n";
   // A first run fills caches and lets the allocator take the memory it will reuse. Measured
   // without it, this one-time growth would look like a leak.
   Check(std::string(walk) + "walk(1000)\n");
   const long before = ResidentKiB();
   Check(std::string(walk) + "walk(10000)\n");
   // Only the growth over the 10000 further messages counts. The limit of 4096 KiB comes to about
   // 419 bytes per message, so even a small object lost in each round would exceed it.
   const long growth = ResidentKiB() - before;
   EXPECT_EQ(profile->GetRefCount(), refs);
#if !defined(__SANITIZE_ADDRESS__)
   // Left out under the address sanitizer, which holds back freed memory for a while and so makes
   // the process grow without a leak. The reference count above is checked in both builds.
   EXPECT_LT(growth, 4096) << "KiB";
#else
   (void)growth;
#endif
}

} // anonymous namespace
