// Reading gpg's status lines and the X-Face header made from a picture.
#include "../../../src/mail/XFace.h"
#include "../../../src/modules/crypt/PGPEngine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(GpgStatus, Lines)
{
   struct Case
   {
      std::string line;
      bool status;
      const char *keyword;
      const char *hash;       // of SIG_CREATED, "" when none
   };
   const Case cases[] = {
      { "[GNUPG:] SIG_CREATED D 22 8 00 1700000000 ABCDEF", true, "SIG_CREATED", "sha256" },
      { "[GNUPG:] SIG_CREATED D 1 10 00 1700000000 ABCDEF", true, "SIG_CREATED", "sha512" },
      { "[GNUPG:] SIG_CREATED D 1 2 00", true, "SIG_CREATED", "sha1" },
      { "[GNUPG:] SIG_CREATED D 1 99 00", true, "SIG_CREATED", "" },
      { "[GNUPG:] SIG_CREATED D 1 8x 00", true, "SIG_CREATED", "" },
      { "[GNUPG:] SIG_CREATED D 1", true, "SIG_CREATED", "" },
      { "[GNUPG:] BEGIN_SIGNING H10", true, "BEGIN_SIGNING", "" },
      { "[GNUPG:]    ", false, "", "" },
      { "gpg: signing failed", false, "", "" },
      { "[GNUPG:]", false, "", "" },
   };
   for ( const Case& c : cases )
   {
      GpgStatusLine line;
      ASSERT_EQ(GpgParseStatusLine(c.line.data(), c.line.size(), &line), c.status) << c.line;
      if ( !c.status )
         continue;
      EXPECT_EQ(line.keyword, c.keyword) << c.line;
      wxString hash;
      EXPECT_EQ(GpgSigCreatedHash(line, &hash), *c.hash != '\0') << c.line;
      if ( *c.hash )
      {
         EXPECT_EQ(hash, c.hash) << c.line;
      }
   }
}

TEST(XFaceHeader, FromPbmAndText)
{
   zmtest::ScratchDir dir("xface");
   std::string pbm = "P1\n# a face\n48 48\n";
   for ( int y = 0; y < 48; y++ )
   {
      for ( int x = 0; x < 48; x++ )
         pbm += ((x / 6 + y / 6) % 2) ? "1 " : "0 ";
      pbm += "\n";
   }
   ASSERT_TRUE(zmtest::WriteFile(dir.File("face.pbm"), pbm));

   XFace face;
   ASSERT_TRUE(face.CreateFromFile(dir.File("face.pbm")));
   const wxString header = face.GetHeaderLine();
   EXPECT_FALSE(header.empty());
   EXPECT_FALSE(header.Contains("\n"));

   // the text form is taken as it is, once libcompface can read it
   ASSERT_TRUE(zmtest::WriteFile(dir.File("face.txt"),
                                 "X-Face: " + std::string(header.utf8_str()) + "\n"));
   XFace again;
   ASSERT_TRUE(again.CreateFromFile(dir.File("face.txt")));
   EXPECT_EQ(std::string(again.GetHeaderLine().utf8_str()),
             std::string(header.utf8_str()));

   for ( const char *bad : { "P1\n47 48\n", "not a face\x01", "" } )
   {
      ASSERT_TRUE(zmtest::WriteFile(dir.File("bad"), bad));
      EXPECT_FALSE(XFace().CreateFromFile(dir.File("bad"))) << bad;
   }
   EXPECT_FALSE(XFace().CreateFromFile(dir.File("missing")));
}
