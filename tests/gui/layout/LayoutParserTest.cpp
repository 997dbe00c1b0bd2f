// Text import, text/HTML/object export and the clipboard records.
#include "LayoutTestUtil.h"

#include "gui/layout/LayoutRecord.h"
#include "gui/layout/wxlparser.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>

#include <fstream>
#include <sys/stat.h>

using layouttest::Dump;
using layouttest::NewList;

namespace
{

// Every export item of a list, as kind and content.
std::vector<std::pair<int, wxString>> ExportAll(wxLayoutList& list, int mode, int flags = 0)
{
   // Works through the list by calling wxLayoutExport until it returns null. The status object
   // carries the position from one call to the next, so one must serve the whole loop. Each
   // returned item belongs to the caller and is deleted here once its content is copied out.
   std::vector<std::pair<int, wxString>> items;
   wxLayoutExportStatus status(&list);
   while ( wxLayoutExportObject *exp = wxLayoutExport(&status, mode, flags) )
   {
      wxString what;
      if ( exp->type == WXLO_EXPORTED_TEXT || exp->type == WXLO_EXPORTED_HTML )
         what = *exp->content.text;
      else if ( exp->type == WXLO_EXPORTED_OBJECT )
         what = wxString::Format("obj%d", exp->content.object->GetType());
      items.emplace_back(exp->type, what);
      delete exp;
      // A stop for an export that never returns null: the test then fails on the comparison
      // instead of hanging.
      if ( items.size() > 1000 )
         break;
   }
   return items;
}

wxString Records(wxLayoutObject& obj)
{
   wxString s;
   obj.Write(s);
   return s;
}

} // anonymous namespace

TEST(LayoutParser, Import)
{
   // A carriage return with its newline is one break, and so is a run of carriage returns, with or
   // without a newline behind it. In "a\n\rb" the newline comes first, so the return after it
   // counts as a second break and leaves an empty line. A tab becomes eight blanks wherever it
   // stands, not a jump to the next tab stop: "x\ty" puts the cursor at 1 + 8 + 1 = 10.
   const struct { const char *text; const char *lines; wxPoint cursor; } cases[] =
   {
      { "a\r\nb", "\"a\" | \"b\"", { 1, 1 } },
      { "a\n\rb", "\"a\" |  | \"b\"", { 1, 2 } },
      { "a\r\r\nb", "\"a\" | \"b\"", { 1, 1 } },
      { "a\r\rb", "\"a\" | \"b\"", { 1, 1 } },
      { "a\rb\n", "\"a\" | \"b\" | ", { 0, 2 } },
      { "x\ty", "\"x        y\"", { 10, 0 } },
      { "\t", "\"        \"", { 8, 0 } },
      { "", "", { 0, 0 } },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(testing::Message() << '"' << wxString(c.text).utf8_string() << '"');
      auto list = NewList();
      wxLayoutImportText(list.get(), c.text);
      EXPECT_EQ(Dump(*list), c.lines);
      EXPECT_EQ(list->GetCursorPos(), c.cursor);
      // The list gives its cursor both as a position and as a line pointer; the two have to agree
      // after every import.
      EXPECT_EQ(list->GetCursorLine(), list->GetLine(list->GetCursorPos().y));
   }

   // at the cursor, into what is there
   auto list = NewList();
   list->Insert(wxString("<>"));
   list->MoveCursorTo(wxPoint(1, 0));
   // The import splits the text at the cursor: "1" joins the "<" before it, the break carries ">"
   // to the new line, and the cursor stops between "2" and ">".
   wxLayoutImportText(list.get(), "1\n2");
   EXPECT_EQ(Dump(*list), "\"<1\" | \"2>\"");
   EXPECT_EQ(list->GetCursorPos(), wxPoint(1, 1));

   // an encoding comes first, as a command
   auto enc = NewList();
   wxLayoutImportText(enc.get(), "x", wxFONTENCODING_UTF8);
   EXPECT_EQ(Dump(*enc), "[cmd]\"x\"");
}

TEST(LayoutParser, ExportText)
{
   auto list = NewList();
   wxLayoutImportText(list.get(), "l1\nl2");
   const auto items = ExportAll(*list, WXLO_EXPORT_MODE_TEXT, WXLO_EXPORT_CRLF);
   // In text mode line breaks are part of the text, so two lines still make one item. The last
   // line gets a break as well, although nothing follows it.
   ASSERT_EQ(items.size(), 1u);
   EXPECT_EQ(items[0].first, WXLO_EXPORTED_TEXT);
   EXPECT_EQ(items[0].second, "l1\r\nl2\r\n");

   EXPECT_EQ(ExportAll(*list, WXLO_EXPORT_MODE_TEXT)[0].second, "l1\nl2\n");

   // a command starting a run is an item, inside one it is passed over; an
   // icon ends a run
   auto mixed = NewList();
   mixed->Insert(new wxLayoutObjectCmd(-1, 14));
   mixed->Insert(wxString("a"));
   mixed->Insert(new wxLayoutObjectCmd(-1, 10));
   mixed->Insert(wxString("b"));
   mixed->Insert(new wxLayoutObjectIcon(layouttest::TestBitmap()));
   mixed->Insert(wxString("c"));
   const auto m = ExportAll(*mixed, WXLO_EXPORT_MODE_TEXT);
   ASSERT_EQ(m.size(), 4u);
   // The number after "obj" is the object's type value, here the command's and below the icon's.
   // The size 10 command between "a" and "b" leaves no trace, which is why they come out joined as
   // "ab".
   EXPECT_EQ(m[0], std::make_pair(int(WXLO_EXPORTED_OBJECT), wxString("obj2")));
   EXPECT_EQ(m[1], std::make_pair(int(WXLO_EXPORTED_TEXT), wxString("ab")));
   EXPECT_EQ(m[2], std::make_pair(int(WXLO_EXPORTED_OBJECT), wxString("obj3")));
   EXPECT_EQ(m[3], std::make_pair(int(WXLO_EXPORTED_TEXT), wxString("c\n")));
}

TEST(LayoutParser, ExportObjects)
{
   auto list = NewList();
   wxLayoutImportText(list.get(), "ab\ncd\n");
   const auto items = ExportAll(*list, WXLO_EXPORT_MODE_OBJECTS);
   const std::vector<std::pair<int, wxString>> expected =
   {
      { WXLO_EXPORTED_OBJECT, "obj1" },
      { WXLO_EXPORTED_LINEBREAK, "" },
      { WXLO_EXPORTED_OBJECT, "obj1" },
      { WXLO_EXPORTED_LINEBREAK, "" },
   };
   // three lines, the last empty: breaks between them only
   EXPECT_EQ(items, expected);

   auto empty = NewList();
   // With no object and no second line there is nothing to report, so the first call already
   // returns null.
   EXPECT_TRUE(ExportAll(*empty, WXLO_EXPORT_MODE_OBJECTS).empty());
}

TEST(LayoutParser, ExportHtml)
{
   auto list = NewList();
   list->Insert(new wxLayoutObjectCmd(wxFONTFAMILY_ROMAN, 24, -1, wxFONTWEIGHT_BOLD, -1,
                                      wxRED));
   list->Insert(wxString("a<b&c"));
   list->Insert(new wxLayoutObjectCmd(wxFONTFAMILY_TELETYPE, 10, wxFONTSTYLE_SLANT,
                                      wxFONTWEIGHT_NORMAL, 1, nullptr, wxBLUE));
   list->Insert(wxString("x>"));
   list->LineBreak();
   list->Insert(new wxLayoutObjectCmd(-1, 12, wxFONTSTYLE_NORMAL, -1, 0));
   list->Insert(wxString("y"));

   const auto items = ExportAll(*list, WXLO_EXPORT_MODE_HTML);
   ASSERT_EQ(items.size(), 1u);
   EXPECT_EQ(items[0].first, WXLO_EXPORTED_HTML);
   // Each command closes the open font tag, opens a new one and only then writes the bold, italic
   // and underline tags that changed, so "</b>" stands inside the second font tag. The state
   // carries over the line break: the second line begins by closing the font of the first. Slant
   // is written as italic, sizes are relative with 12 as +0, and a double blank appears where no
   // text colour is set.
   EXPECT_EQ(items[0].second,
             "<font color=\"#FF0000\" face=\"Times New Roman, Times\" size=+4><b>"
             "a&lt;b&amp;c"
             "</font><font  bgcolor=\"#0000FF\" face=\"Courier New, Courier\" size=-1>"
             "</b><i><u>x&gt;<br>\n"
             "</font><font  size=+0></i></u>y<br>\n");

   // a colour alone keeps bold on
   auto colour = NewList();
   colour->Insert(new wxLayoutObjectCmd(-1, -1, -1, wxFONTWEIGHT_BOLD));
   colour->Insert(wxString("b"));
   colour->Insert(new wxLayoutObjectCmd(-1, -1, -1, -1, -1, wxGREEN));
   colour->Insert(wxString("g"));
   const wxString html = ExportAll(*colour, WXLO_EXPORT_MODE_HTML)[0].second;
   EXPECT_EQ(html, "<font  size=+0><b>b</font><font color=\"#00FF00\" size=+0>g<br>\n");
}

TEST(LayoutParser, NumberTable)
{
   // The last column is needed because reading and writing are not exact opposites: 81 and 76 both
   // read as teletype, which is written as 76, and 80 reads as the default family, which is
   // written as 70. Numbers outside the table read as -1, meaning unchanged.
   const struct { int record; int toolkit; int written; } families[] =
   {
      { 70, wxFONTFAMILY_DEFAULT, 70 }, { 71, wxFONTFAMILY_DECORATIVE, 71 },
      { 72, wxFONTFAMILY_ROMAN, 72 }, { 73, wxFONTFAMILY_SCRIPT, 73 },
      { 74, wxFONTFAMILY_SWISS, 74 }, { 75, wxFONTFAMILY_MODERN, 75 },
      { 76, wxFONTFAMILY_TELETYPE, 76 }, { 81, wxFONTFAMILY_TELETYPE, 76 },
      { 80, wxFONTFAMILY_DEFAULT, 70 }, { 77, -1, -1 }, { 0, -1, -1 }, { -1, -1, -1 },
   };
   for ( const auto& f : families )
   {
      EXPECT_EQ(wxLayoutFamilyFromRecord(f.record), f.toolkit) << f.record;
      if ( f.toolkit != -1 )
      {
         EXPECT_EQ(wxLayoutFamilyToRecord(f.toolkit), f.written) << f.record;
      }
   }

   // Styles and weights use overlapping record numbers: 90 is normal in both, but 93 is a style
   // only and 91 and 92 are weights only. A number can therefore be converted only by the function
   // for its own field.
   const struct { int record; int toolkit; } styles[] =
   {
      { 90, wxFONTSTYLE_NORMAL }, { 93, wxFONTSTYLE_ITALIC }, { 94, wxFONTSTYLE_SLANT },
      { 91, -1 }, { 92, -1 }, { -1, -1 },
   };
   for ( const auto& s : styles )
   {
      EXPECT_EQ(wxLayoutStyleFromRecord(s.record), s.toolkit) << s.record;
      if ( s.toolkit != -1 )
      {
         EXPECT_EQ(wxLayoutStyleToRecord(s.toolkit), s.record);
      }
   }

   // 400 is the toolkit's own value for normal weight; in a record it is unknown, so toolkit
   // values must be converted before they are written.
   const struct { int record; int toolkit; } weights[] =
   {
      { 90, wxFONTWEIGHT_NORMAL }, { 91, wxFONTWEIGHT_LIGHT }, { 92, wxFONTWEIGHT_BOLD },
      { 93, -1 }, { 400, -1 }, { -1, -1 },
   };
   for ( const auto& w : weights )
   {
      EXPECT_EQ(wxLayoutWeightFromRecord(w.record), w.toolkit) << w.record;
      if ( w.toolkit != -1 )
      {
         EXPECT_EQ(wxLayoutWeightToRecord(w.toolkit), w.record);
      }
   }
   // what real fonts report
   EXPECT_EQ(wxLayoutWeightToRecord(wxFONTWEIGHT_SEMIBOLD), 92);
   // Only three weights can be recorded, so the finer ones go to a neighbour and do not survive a
   // round trip: heavy is written as 92 and reads back as plain bold.
   EXPECT_EQ(wxLayoutWeightToRecord(wxFONTWEIGHT_HEAVY), 92);
   EXPECT_EQ(wxLayoutWeightToRecord(wxFONTWEIGHT_MEDIUM), 90);
   EXPECT_EQ(wxLayoutWeightToRecord(wxFONTWEIGHT_THIN), 91);
   EXPECT_EQ(wxLayoutWeightToRecord(-1), -1);
}

TEST(LayoutParser, CommandRecord)
{
   const wxColour fg(1, 2, 3), bg(250, 128, 0);
   wxLayoutObjectCmd cmd(wxFONTFAMILY_SWISS, 13, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, -1,
                         &fg, &bg, wxFONTENCODING_ISO8859_1);
   wxString text = Records(cmd);
   // One value a line: type, family, size, style, weight, underline, then both colour flags, the
   // three parts of each colour and the encoding. That is 1 + 5 + 2 + 6 + 1 = 15 lines.
   EXPECT_EQ(text, "2\n74\n13\n93\n92\n-1\n1\n1\n1\n2\n3\n250\n128\n0\n1\n");
   EXPECT_EQ(text.Freq('\n'), 15);

   text << "1\nnext\n";
   std::unique_ptr<wxLayoutObject> back(wxLayoutObject::Read(text));
   ASSERT_TRUE(back);
   ASSERT_EQ(back->GetType(), WXLO_TYPE_CMD);
   const wxLayoutStyleInfo *si = static_cast<wxLayoutObjectCmd *>(back.get())->GetStyle();
   EXPECT_TRUE(si->IsSameAs(*cmd.GetStyle()));
   EXPECT_EQ(si->m_Underline, -1);
   EXPECT_EQ(si->m_Weight, wxFONTWEIGHT_BOLD);
   // the record was removed, the next one stays
   EXPECT_EQ(text, "1\nnext\n");

   // unchanged values and no colours
   wxLayoutObjectCmd bare;
   // A colour that is not set writes its flag 0 and no parts, so this record has 9 lines instead
   // of 15. A reader must know both flags before it can tell where the encoding stands.
   EXPECT_EQ(Records(bare), "2\n-1\n-1\n-1\n-1\n-1\n0\n0\n-1\n");
}

TEST(LayoutParser, RecordsFromOutside)
{
   struct Case { const char *text; int type; const char *detail; };
   const Case cases[] =
   {
      { "1\nhello", WXLO_RECORD_TEXT, "hello" },
      { "1\r\nhi\n", WXLO_RECORD_TEXT, "hi" },
      { "x\n", WXLO_RECORD_INVALID, "" },
      { "7\n", WXLO_RECORD_INVALID, "" },
      { "4", WXLO_RECORD_LINEBREAK, "" },
      { "2\n74\n99999999\n90\n90\n7\n1\n0\n300\n-4\n12\n123456\n", WXLO_RECORD_CMD, "" },
      { "2\n", WXLO_RECORD_CMD, "" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.text);
      const wxString text(c.text);
      size_t pos = 0;
      wxLayoutRecord rec;
      // Even an unknown or cut off record returns true and reports its kind in rec.type, so that a
      // caller can skip it and go on. The position must never pass the end of the text, including
      // where the final newline is missing.
      ASSERT_TRUE(wxLayoutParseRecord(text, pos, rec));
      EXPECT_EQ(rec.type, c.type);
      EXPECT_LE(pos, text.length());
      if ( c.type == WXLO_RECORD_TEXT )
      {
         EXPECT_EQ(rec.text, c.detail);
      }
   }

   // out of range values are not taken
   const wxString bad("2\n74\n99999999\n90\n90\n7\n1\n0\n300\n-4\n12\n123456\n");
   size_t pos = 0;
   wxLayoutRecord rec;
   ASSERT_TRUE(wxLayoutParseRecord(bad, pos, rec));
   // Numbers are treated by field. The size 99999999 and the encoding 123456 fall back to -1,
   // underline 7 becomes 1, and colour parts are clamped to 0..255, so 300, -4, 12 give 255, 0,
   // 12. The background flag is 0, so the line after the three parts is already the encoding.
   EXPECT_EQ(rec.size, -1);
   EXPECT_EQ(rec.underline, 1);
   EXPECT_TRUE(rec.hasFg);
   EXPECT_EQ(rec.fg[0], 255);
   EXPECT_EQ(rec.fg[1], 0);
   EXPECT_EQ(rec.fg[2], 12);
   EXPECT_EQ(rec.encoding, -1);
   EXPECT_EQ(pos, bad.length());

   size_t end = 0;
   // False means that no text is left, which is what ends a loop over records.
   EXPECT_FALSE(wxLayoutParseRecord(wxString(), end, rec));
}

TEST(LayoutParser, PasteKeepsGoingPastUnknownRecords)
{
   auto list = NewList();
   wxString text = "1\nab\n9\n4\n1\ncd\n3\n/etc/passwd\n2\n-1\n-1\n-1\n92\n-1\n0\n0\n-1\n1\nef\n";
   list->Read(text);
   EXPECT_TRUE(text.empty());
   // "9" is no record, the icon is not ours: neither gives an object; the
   // saved style closes the paste
   EXPECT_EQ(Dump(*list), "\"ab\" | \"cd\"[cmd]\"ef\"[cmd]");
   // Commands take one cursor position each, like a character: "cd" 2, the bold command 1, "ef" 2
   // and the closing command 1 make 6.
   EXPECT_EQ(list->GetCursorPos(), wxPoint(6, 1));
   const wxLayoutObject *pasted = *std::next(list->GetLine(1)->begin());
   EXPECT_EQ(static_cast<const wxLayoutObjectCmd *>(pasted)->GetStyle()->m_Weight,
             wxFONTWEIGHT_BOLD);
   // The closing command brings back the weight in force before the paste, so text typed after it
   // does not turn bold.
   const wxLayoutObject *closing = *std::prev(list->GetLine(1)->end());
   EXPECT_EQ(static_cast<const wxLayoutObjectCmd *>(closing)->GetStyle()->m_Weight,
             wxFONTWEIGHT_NORMAL);
}

TEST(LayoutParser, IconRecords)
{
   const wxBitmap bmp = layouttest::TestBitmap(7, 5);
   wxLayoutObjectIcon icon(bmp);
   wxString text = Records(icon);
   ASSERT_TRUE(text.StartsWith("3\n"));
   // An icon's record holds the path of a bitmap file written by Write, not the pixels; Mid(2)
   // skips the "3" and its newline.
   const wxString file = text.Mid(2).BeforeFirst('\n');
   EXPECT_TRUE(wxFileName(file).GetFullName().StartsWith("wxloexport"));

   // in a directory of our own that nobody else may enter
   struct stat st;
   ASSERT_EQ(stat(wxFileName(file).GetPath().utf8_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0700u);

   std::unique_ptr<wxLayoutObject> back(wxLayoutObject::Read(text));
   ASSERT_TRUE(back);
   ASSERT_EQ(back->GetType(), WXLO_TYPE_ICON);
   const wxImage a = bmp.ConvertToImage();
   const wxImage b = static_cast<wxLayoutObjectIcon *>(back.get())->GetBitmap()->ConvertToImage();
   // This has to stop the test on a mismatch, because memcmp below reads 7 * 5 * 3 = 105 bytes
   // from both images.
   ASSERT_EQ(b.GetSize(), a.GetSize());
   EXPECT_EQ(memcmp(a.GetData(), b.GetData(), 7 * 5 * 3), 0);

   // a copy of our file elsewhere, or a name we did not write, is not read
   const zmtest::ScratchDir dir("icons");
   const std::string other = dir.File("wxloexport1234");
   // A valid bitmap whose name has the expected beginning, so only the directory can be the reason
   // for refusing it.
   ASSERT_TRUE(bmp.SaveFile(other, wxBITMAP_TYPE_BMP));
   wxString foreign = "3\n" + wxString::FromUTF8(other.c_str()) + "\n";
   EXPECT_EQ(wxLayoutObject::Read(foreign), nullptr);
   // A refused record is still taken out of the text; otherwise a paste would meet the same record
   // again.
   EXPECT_TRUE(foreign.empty());
   wxString missing = "3\n" + file + "x\n";
   EXPECT_EQ(wxLayoutObject::Read(missing), nullptr);

   // ours but replaced by something that is no bitmap
   {
      // The inner block closes the stream, so the new content is in the file before Read opens it.
      std::ofstream out(file.utf8_string(), std::ios::trunc);
      out << "not a bitmap";
   }
   wxString broken = "3\n" + file + "\n";
   EXPECT_EQ(wxLayoutObject::Read(broken), nullptr);

   // the files and their directory go at exit
   wxLayoutIconFiles::RemoveAll();
   EXPECT_NE(stat(file.utf8_str(), &st), 0);
   EXPECT_NE(stat(wxFileName(file).GetPath().utf8_str(), &st), 0);
}

TEST(LayoutParser, SelectionThroughTheDataObject)
{
   auto list = NewList();
   list->Insert(new wxLayoutObjectCmd(-1, -1, -1, -1, -1, wxRED, wxWHITE));
   list->Insert(wxString::FromUTF8("Größe €"));
   list->LineBreak();
   list->Insert(new wxLayoutObjectIcon(layouttest::TestBitmap()));
   list->Insert(wxString("x"));

   // nothing selected: nothing copied
   wxLayoutDataObject none;
   EXPECT_EQ(list->GetSelectionAsDataObject(&none), nullptr);
   EXPECT_EQ(none.GetSize(), 0u);

   // a selection still being made is ended at the cursor first
   list->MoveCursorTo(wxPoint(2, 1));
   list->StartSelection(wxPoint(0, 0));
   wxLayoutDataObject data;
   // The call returns a copy of the selected part, which the caller owns, fills the data object
   // with its records and clears the selection. From (0, 0) to the cursor behind "x" is the whole
   // document.
   std::unique_ptr<wxLayoutList> copy(list->GetSelectionAsDataObject(&data));
   ASSERT_TRUE(copy);
   EXPECT_FALSE(list->HasSelection());
   EXPECT_EQ(data.GetFormat().GetId(), "application/wxlayoutlist");

   // UTF-8 with a terminating zero byte
   const std::string utf8 = wxString::FromUTF8("Größe €").utf8_string();
   const char *raw = static_cast<const char *>(data.GetData());
   // Built with an explicit length because the size counts the terminating zero, which a plain C
   // string would drop. Sizes are in bytes, not characters: the seven characters of the sample
   // text take 11.
   const std::string stored(raw, data.GetSize());
   EXPECT_NE(stored.find("1\n" + utf8 + "\n"), std::string::npos);
   EXPECT_EQ(stored.back(), '\0');

   // pasted into another list: the same objects, the text unchanged
   wxLayoutDataObject pasted;
   ASSERT_TRUE(pasted.SetData(data.GetSize(), data.GetData()));
   wxString text = pasted.GetLayoutData();
   auto target = NewList();
   target->Read(text);
   // The last command is the one Read adds to close a paste; it was not part of the selection.
   EXPECT_EQ(Dump(*target), "[cmd]\"" + utf8 + "\" | [icon]\"x\"[cmd]");
}
