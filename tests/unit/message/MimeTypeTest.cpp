// MimeType: parsing, names, matching and comparison.
#include "MimeType.h"

#include <gtest/gtest.h>

namespace
{

// One input with all the answers expected for it. The names are in capitals because parsing
// converts both halves to upper case, whatever the input used.
struct ParseCase
{
   const char *text;
   MimeType::Primary primary;
   const char *subtype;
   const char *full;
   bool isText, showInline, wildcard;
};

// The two flags are independent of each other: message/rfc822 counts as text but is not shown
// inline, while an image is shown inline without being text. A wildcard subtype changes neither of
// them.
const ParseCase parseCases[] =
{
   { "text/plain",        MimeType::TEXT,        "PLAIN",        "TEXT/PLAIN",        true,  true,  false },
   { "Message/RFC822",    MimeType::MESSAGE,     "RFC822",       "MESSAGE/RFC822",    true,  false, false },
   { "multipart/mixed",   MimeType::MULTIPART,   "MIXED",        "MULTIPART/MIXED",   false, false, false },
   { "IMAGE/png",         MimeType::IMAGE,       "PNG",          "IMAGE/PNG",         false, true,  false },
   { "video/mp4",         MimeType::VIDEO,       "MP4",          "VIDEO/MP4",         false, true,  false },
   { "audio/ogg",         MimeType::AUDIO,       "OGG",          "AUDIO/OGG",         false, false, false },
   { "model/vrml",        MimeType::MODEL,       "VRML",         "MODEL/VRML",        false, false, false },
   { "x-unknown/thing",   MimeType::OTHER,       "THING",        "X-UNKNOWN/THING",   false, false, false },
   { "application/pdf",   MimeType::APPLICATION, "PDF",          "APPLICATION/PDF",   false, false, false },
   { "image/*",           MimeType::IMAGE,       "*",            "IMAGE/*",           false, true,  true  },
   // no slash: the whole text is the type
   { "text",              MimeType::TEXT,        "",             "TEXT/",             true,  true,  false },
   // only the first slash separates
   { "text/x/y",          MimeType::TEXT,        "X/Y",          "TEXT/X/Y",          true,  true,  false },
   // not registered: INVALID keeps its subtype and has no name
   { "x-foo/bar",         MimeType::INVALID,     "BAR",          "/BAR",              false, false, false },
   { "/plain",            MimeType::INVALID,     "PLAIN",        "/PLAIN",            false, false, false },
   { "",                  MimeType::INVALID,     "",             "/",                 false, false, false },
   // a non-ASCII letter never matches a type name
   { "t\xc3\xa9xt/plain", MimeType::INVALID,     "PLAIN",        "/PLAIN",            false, false, false },
   // the blank is part of the type name
   { "text /plain",       MimeType::INVALID,     "PLAIN",        "/PLAIN",            false, false, false },
};

} // anonymous namespace

TEST(MimeType, ParsesTable)
{
   for ( const auto& c : parseCases )
   {
      SCOPED_TRACE(c.text);
      // The text is decoded as UTF-8 explicitly because one row contains a non-ASCII letter as two
      // bytes.
      const MimeType mt(wxString::FromUTF8(c.text));
      EXPECT_EQ(c.primary, mt.GetPrimary());
      // Validity has no column of its own: a type is expected to be valid exactly when its primary
      // type is not INVALID.
      EXPECT_EQ(c.primary != MimeType::INVALID, mt.IsOk());
      EXPECT_EQ(wxString(c.subtype), mt.GetSubType());
      EXPECT_EQ(wxString(c.full), mt.GetFull());
      EXPECT_EQ(c.isText, mt.IsText());
      EXPECT_EQ(c.showInline, mt.ShouldShowInline());
      EXPECT_EQ(c.wildcard, mt.IsWildcard());
   }
}

TEST(MimeType, DefaultAndPrimaryConstructors)
{
   // A default object has an empty subtype and no type name, like the result of parsing an empty
   // string.
   const MimeType none;
   EXPECT_FALSE(none.IsOk());
   EXPECT_EQ(MimeType::INVALID, none.GetPrimary());
   EXPECT_EQ("", none.GetSubType());
   EXPECT_EQ("", none.GetType());

   // A subtype given separately is converted to capitals as well, so the result equals one parsed
   // from text.
   const MimeType app(MimeType::APPLICATION, "octet-stream");
   EXPECT_EQ("OCTET-STREAM", app.GetSubType());
   EXPECT_EQ("APPLICATION/OCTET-STREAM", app.GetFull());

   // a custom slot c-client has not filled has no name
   EXPECT_EQ("", MimeType(MimeType::CUSTOM6, "x").GetType());

   // Assign is tried with another type and with text. Comparing the addresses shows that it
   // returns the object itself and not a copy.
   MimeType copy;
   EXPECT_EQ(&copy, &copy.Assign(app));
   EXPECT_EQ(app, copy);
   EXPECT_EQ(&copy, &copy.Assign(wxString("text/html")));
   EXPECT_EQ("TEXT/HTML", copy.GetFull());
}

TEST(MimeType, MatchesAndCompares)
{
   const MimeType png("image/png");
   const MimeType anyImage("image/*");

   EXPECT_TRUE(png.Matches(anyImage));
   EXPECT_TRUE(png.Matches(png));
   EXPECT_FALSE(anyImage.Matches(png));
   EXPECT_FALSE(png.Matches(MimeType("text/*")));
   EXPECT_FALSE(png.Matches(MimeType("image/gif")));

   // objects compare exactly, strings are patterns
   EXPECT_FALSE(png == anyImage);
   EXPECT_TRUE(png != anyImage);
   EXPECT_TRUE(png == wxString("image/*"));
   EXPECT_TRUE(png == wxString("IMAGE/PNG"));
   EXPECT_FALSE(png == wxString("image/gif"));
   EXPECT_FALSE(png == wxString("text/*"));
   // Case plays no part even in the exact comparison, since both sides hold the names in capitals.
   EXPECT_TRUE(MimeType("Text/Plain") == MimeType(MimeType::TEXT, "plain"));
}
