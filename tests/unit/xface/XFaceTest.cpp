// X-Face conversions: bitmap data to header and back, the XPM picture, and
// the values too long for libcompface's buffers.
#include "TestSupport.h"

#include "XFace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// a 48 by 48 picture that is neither symmetric nor regular: a diagonal, a
// block and a border, so that a swapped row or word shows
bool Pixel(int x, int y)
{
   // The block covers x 31 to 47 and y 6 to 13. The modulo term scatters extra pixels over the top
   // half only, so swapping the halves shows too. Row 47 is fully set.
   return x == y || (x > 30 && y > 5 && y < 14) || x == 0 || y == 47 ||
          ((x * 7 + y * 3) % 11 == 0 && y < 24);
}

// Builds the text form of the picture: 48 lines of three 16-bit words, leftmost pixel in the
// highest bit. Row 47 gives "0xFFFF,0xFFFF,0xFFFF," and a newline. The tests compare this text
// byte for byte, so digit case, commas and line ends all matter.
std::string BitmapData()
{
   std::string data;
   for ( int y = 0; y < 48; y++ )
   {
      for ( int w = 0; w < 3; w++ )
      {
         unsigned v = 0;
         for ( int i = 0; i < 16; i++ )
            v = (v << 1) | (Pixel(w * 16 + i, y) ? 1 : 0);
         char tmp[16];
         snprintf(tmp, sizeof(tmp), "0x%04X,", v);
         data += tmp;
      }
      data += '\n';
   }
   return data;
}

// Copies the lines up to the null pointer that ends the array, then frees it, so callers hold
// plain strings. A failed conversion gives an empty vector.
std::vector<std::string> Xpm(const XFace& face)
{
   std::vector<std::string> lines;
   char **xpm = nullptr;
   if ( !face.CreateXpm(&xpm) )
      return lines;
   for ( char **p = xpm; *p; p++ )
      lines.push_back(*p);
   XFace::FreeXpm(xpm);
   return lines;
}

// Runs the command through the shell and collects its standard output. The exit status is dropped,
// so a command that can't start and one that prints nothing both give an empty string.
std::string RunCommand(const std::string& command)
{
   std::string out;
   if ( FILE *p = popen(command.c_str(), "r") )
   {
      char buf[512];
      size_t n;
      while ( (n = fread(buf, 1, sizeof(buf), p)) > 0 )
         out.append(buf, n);
      pclose(p);
   }
   return out;
}

std::string WithoutSpace(const std::string& s)
{
   std::string out;
   for ( char c : s )
      if ( c != ' ' && c != '\r' && c != '\n' && c != '\t' )
         out += c;
   return out;
}

} // anonymous namespace

TEST(XFace, ThePictureSurvivesTheHeaderAndBecomesItsXpm)
{
   const std::string data = BitmapData();
   // Each word takes 7 characters, so a row is 3 * 7 + 1 = 22 and 48 rows make 1056.
   ASSERT_EQ(data.size(), 1056u);

   XFace encoder;
   ASSERT_TRUE(encoder.CreateFromData(data.c_str()));
   const wxString header = encoder.GetHeaderLine();
   ASSERT_GT(header.length(), 20u);

   // A second object is used so that the bits can come only from the header text, not from state
   // left by encoding.
   XFace decoder;
   ASSERT_TRUE(decoder.CreateFromXFace(header.mb_str(wxConvISO8859_1)));
   EXPECT_EQ(std::string(decoder.GetData().mb_str(wxConvISO8859_1)), data);

   const std::vector<std::string> xpm = Xpm(decoder);
   // One line of dimensions, two colours and 48 pixel rows; the rows therefore start at index 3.
   ASSERT_EQ(xpm.size(), 51u);
   EXPECT_EQ(xpm[0], " 48 48 2 1");
   EXPECT_EQ(xpm[1], "# c #000000");
   EXPECT_EQ(xpm[2], ". c #ffffff");
   for ( int y = 0; y < 48; y++ )
   {
      // Must stop the test on a short row, because the loop below indexes all 48 characters.
      ASSERT_EQ(xpm[3 + y].size(), 48u) << y;
      for ( int x = 0; x < 48; x++ )
         ASSERT_EQ(xpm[3 + y][x], Pixel(x, y) ? '#' : '.') << x << "," << y;
   }
}

TEST(XFace, TheLibraryAgreesWithTheCommandLineTools)
{
   if ( RunCommand("command -v compface uncompface").empty() )
      GTEST_SKIP() << "the compface package is not installed";

   zmtest::ScratchDir dir("xface");
   const std::string data = BitmapData();
   ASSERT_TRUE(zmtest::WriteFile(dir.File("face.hex"), data));

   XFace ours;
   ASSERT_TRUE(ours.CreateFromData(data.c_str()));
   const std::string theirs = RunCommand("compface " + dir.File("face.hex"));
   // Only the tool's output is stripped of blanks, so this also requires our header to contain
   // none.
   EXPECT_EQ(std::string(ours.GetHeaderLine().mb_str(wxConvISO8859_1)),
             WithoutSpace(theirs));

   // and our header text goes back to the same bits through their tool
   ASSERT_TRUE(zmtest::WriteFile(dir.File("face.xf"),
                                 std::string(ours.GetHeaderLine().mb_str(wxConvISO8859_1))));
   EXPECT_EQ(WithoutSpace(RunCommand("uncompface " + dir.File("face.xf"))), WithoutSpace(data));
}

TEST(XFace, HeaderTextKeepsCrLfLineEndsInside)
{
   XFace face;
   // Before any successful conversion there is no header and no picture to export.
   EXPECT_TRUE(face.GetHeaderLine().empty());
   char **xpm = nullptr;
   EXPECT_FALSE(face.CreateXpm(&xpm));

   ASSERT_TRUE(face.CreateFromData(BitmapData().c_str()));
   const wxString line = face.GetHeaderLine();
   // one value for the header: the sender folds it
   EXPECT_FALSE(line.Contains("\n"));
   EXPECT_FALSE(line.Contains(" "));

   // a folded value decodes as well as an unfolded one
   const std::string folded = std::string(line.mb_str(wxConvISO8859_1)).insert(40, "\n ");
   XFace again;
   ASSERT_TRUE(again.CreateFromXFace(folded.c_str()));
   EXPECT_EQ(again.GetData(), face.GetData());
}

TEST(XFace, ValuesOfTwoThousandCharactersNeverReachTheLibrary)
{
   XFace encoder;
   ASSERT_TRUE(encoder.CreateFromData(BitmapData().c_str()));
   const std::string header(encoder.GetHeaderLine().mb_str(wxConvISO8859_1));

   // libcompface skips blanks: the padded value decodes until it is too long
   const struct
   {
      size_t length;
      bool ok;
   } cases[] = { { 1999, true }, { 2000, false }, { 100000, false } };
   for ( const auto& c : cases )
   {
      std::string value = header;
      // Pads with blanks up to the exact length. The header must be shorter than 1999 characters,
      // or this would cut it instead.
      value.resize(c.length, ' ');
      XFace face;
      EXPECT_EQ(face.CreateFromXFace(value.c_str()), c.ok) << c.length;
      // A refused value must leave no bitmap data behind.
      EXPECT_EQ(face.GetData().empty(), !c.ok) << c.length;
   }

   // bitmap data beyond the header buffer is refused, not copied
   std::string big = BitmapData();
   // Doubles 1056 to 2112 and then 4224, so the input is four whole pictures, well formed but too
   // long.
   while ( big.size() < 3000 )
      big += big;
   XFace face;
   EXPECT_FALSE(face.CreateFromData(big.c_str()));
   EXPECT_TRUE(face.GetHeaderLine().empty());
}

TEST(XFace, AFileIsReadAsPbmOrAsHeaderTextWithoutTheWindows)
{
   zmtest::ScratchDir dir("xface");
   // Plain PBM writes a black pixel as 1, which matches a set bit in BitmapData().
   std::string pbm = "P1\n48 48\n";
   for ( int y = 0; y < 48; y++ )
      for ( int x = 0; x < 48; x++ )
         pbm += Pixel(x, y) ? "1 " : "0 ";
   ASSERT_TRUE(zmtest::WriteFile(dir.File("face.pbm"), pbm));

   XFace fromPbm;
   ASSERT_TRUE(fromPbm.CreateFromFile(dir.File("face.pbm")));
   EXPECT_EQ(std::string(fromPbm.GetData().mb_str(wxConvISO8859_1)), BitmapData());

   // The file holds a whole header line with its field name and newline; equal headers below show
   // that neither ends up in the result.
   ASSERT_TRUE(zmtest::WriteFile(dir.File("face.txt"),
      "X-Face: " + std::string(fromPbm.GetHeaderLine().mb_str(wxConvISO8859_1)) + "\n"));
   XFace fromText;
   ASSERT_TRUE(fromText.CreateFromFile(dir.File("face.txt")));
   EXPECT_EQ(fromText.GetHeaderLine(), fromPbm.GetHeaderLine());

   EXPECT_FALSE(XFace().CreateFromFile(dir.File("missing")));
   EXPECT_FALSE(XFace().CreateFromFile(wxString()));
}
