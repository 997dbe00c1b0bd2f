// Editing lines and lists: every line's objects and the cursor after each edit,
// wrapping, cursor and word moves, selections and copies.
#include "LayoutTestUtil.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using layouttest::Dump;
using layouttest::NewList;

namespace
{

// Builds small documents from a compact spec string, runs one edit or query on each, and compares
// a textual dump and the cursor position with what is expected. Build fills a list through its own
// Insert and LineBreak calls, so those two must work before the other tests mean anything.
// Positions are (column, line), and a command or an icon takes one column just like a character.
// Asserts raised by the code under test are collected by zmtest, so a test clears them before the
// part it wants to check and takes them afterwards.
wxLayoutObject *Cmd()
{
   return new wxLayoutObjectCmd(-1, -1, -1, wxFONTWEIGHT_BOLD);
}

wxLayoutObject *Icon()
{
   return new wxLayoutObjectIcon(layouttest::TestBitmap());
}

// Writes a document: "\n" breaks lines, '#' is a style command, '@' an icon.
void Build(wxLayoutList& list, const char *spec)
{
   wxString run;
   // Hands over the pending text as one object. The run may be empty, as before a leading '#' or
   // between two line breaks, and the expected dumps rely on an empty insert adding no object.
   auto flush = [&]() { list.Insert(run); run.clear(); };
   for ( const char *p = spec; *p; p++ )
   {
      switch ( *p )
      {
         case '\n': flush(); list.LineBreak(); break;
         case '#': flush(); list.Insert(Cmd()); break;
         case '@': flush(); list.Insert(Icon()); break;
         default: run += *p;
      }
   }
   // The text after the last special character is still pending here and would be lost without
   // this call.
   flush();
}

// One row of the table: the document, the cursor before the edit, the edit itself, and the state
// expected after it.
struct EditCase
{
   const char *name;
   const char *doc;
   // Must be a position the cursor can really reach, because the loop asserts that the move to it
   // succeeds.
   wxPoint start;
   // Returns bool for every row. DeleteLines returns the number of lines it could not delete, so
   // its rows compare that count inside the lambda.
   std::function<bool(wxLayoutList&)> edit;
   bool result;
   // The expected dump: text in quotes, [cmd] and [icon], with " | " between lines. An empty last
   // line shows as nothing after the separator, and two quoted texts side by side are two separate
   // objects.
   const char *lines;
   wxPoint cursor;
};

} // anonymous namespace

TEST(LayoutEdit, Table)
{
   // A false result does not mean that nothing happened: MoveCursorVertically(-1) on the first
   // line fails but still goes to column 0, and MoveCursorHorizontally(5) from column 1 of "abc"
   // fails at column 3. Deleting can leave neighbouring texts unjoined: "a#bc" minus two positions
   // from column 1 loses the command and 'b' and stays as "a" and "c".
   const EditCase cases[] =
   {
      { "icon into the middle of a text", "abcd", { 2, 0 },
        [](wxLayoutList& l) { return l.Insert(Icon()); },
        true, "\"ab\"[icon]\"cd\"", { 3, 0 } },
      { "text between a command and a text joins the text", "#xyz", { 1, 0 },
        [](wxLayoutList& l) { return l.Insert(wxString("ab")); },
        true, "[cmd]\"abxyz\"", { 3, 0 } },
      { "text after a trailing command is a new object", "xy#", { 3, 0 },
        [](wxLayoutList& l) { return l.Insert(wxString("z")); },
        true, "\"xy\"[cmd]\"z\"", { 4, 0 } },
      { "text at an icon's right", "@", { 1, 0 },
        [](wxLayoutList& l) { return l.Insert(wxString("q")); },
        true, "[icon]\"q\"", { 2, 0 } },
      { "Delete(3) two before the end takes the line end as the third", "12345\nabc", { 3, 0 },
        [](wxLayoutList& l) { return l.Delete(3); },
        true, "\"123\"\"abc\"", { 3, 0 } },
      { "Delete at the end of the last line", "ab", { 2, 0 },
        [](wxLayoutList& l) { return l.Delete(1); },
        false, "\"ab\"", { 2, 0 } },
      { "Delete of a command and a character", "a#bc", { 1, 0 },
        [](wxLayoutList& l) { return l.Delete(2); },
        true, "\"a\"\"c\"", { 1, 0 } },
      { "Delete(0)", "ab", { 1, 0 },
        [](wxLayoutList& l) { return l.Delete(0); },
        true, "\"ab\"", { 1, 0 } },
      { "DeleteLines(1) on the last line empties it", "ab\ncd", { 1, 1 },
        [](wxLayoutList& l) { return l.DeleteLines(1) == 0; },
        true, "\"ab\" | ", { 0, 1 } },
      { "DeleteLines(1) on the first line", "abc\nd", { 3, 0 },
        [](wxLayoutList& l) { return l.DeleteLines(1) == 0; },
        true, "\"d\"", { 1, 0 } },
      { "DeleteLines(3) of two lines leaves one undone", "ab\ncd", { 0, 0 },
        [](wxLayoutList& l) { return l.DeleteLines(3) == 1; },
        true, "", { 0, 0 } },
      { "DeleteWord takes blanks and a word", "ab  cd ef", { 2, 0 },
        [](wxLayoutList& l) { return l.DeleteWord(); },
        true, "\"ab ef\"", { 2, 0 } },
      { "DeleteToEndOfLine", "abcd\nef", { 1, 0 },
        [](wxLayoutList& l) { return l.DeleteToEndOfLine(); },
        true, "\"a\" | \"ef\"", { 1, 0 } },
      { "DeleteToBeginOfLine", "abcd", { 3, 0 },
        [](wxLayoutList& l) { return l.DeleteToBeginOfLine(); },
        true, "\"d\"", { 0, 0 } },
      { "LineBreak inside a text", "ab#cd", { 1, 0 },
        [](wxLayoutList& l) { return l.LineBreak(); },
        true, "\"a\" | \"b\"[cmd]\"cd\"", { 0, 1 } },
      { "LineBreak at a line end", "ab", { 2, 0 },
        [](wxLayoutList& l) { return l.LineBreak(); },
        true, "\"ab\" | ", { 0, 1 } },
      { "MoveCursorVertically(-1) on the first line", "abc\nde", { 2, 0 },
        [](wxLayoutList& l) { return l.MoveCursorVertically(-1); },
        false, "\"abc\" | \"de\"", { 0, 0 } },
      { "MoveCursorVertically(+1) on the last line", "abc\nde", { 0, 1 },
        [](wxLayoutList& l) { return l.MoveCursorVertically(1); },
        false, "\"abc\" | \"de\"", { 2, 1 } },
      { "MoveCursorVertically(+1) to a shorter line", "abc\nd", { 3, 0 },
        [](wxLayoutList& l) { return l.MoveCursorVertically(1); },
        true, "\"abc\" | \"d\"", { 1, 1 } },
      { "MoveCursorHorizontally(1) at a line end", "abc\nde", { 3, 0 },
        [](wxLayoutList& l) { return l.MoveCursorHorizontally(1); },
        true, "\"abc\" | \"de\"", { 0, 1 } },
      { "MoveCursorHorizontally(-1) at a line start", "abc\nde", { 0, 1 },
        [](wxLayoutList& l) { return l.MoveCursorHorizontally(-1); },
        true, "\"abc\" | \"de\"", { 3, 0 } },
      { "MoveCursorHorizontally(-1) at the start", "abc", { 0, 0 },
        [](wxLayoutList& l) { return l.MoveCursorHorizontally(-1); },
        false, "\"abc\"", { 0, 0 } },
      { "MoveCursorHorizontally(5) to the end of the last line", "abc", { 1, 0 },
        [](wxLayoutList& l) { return l.MoveCursorHorizontally(5); },
        false, "\"abc\"", { 3, 0 } },
      { "MoveCursorTo beyond a line end stops at it", "abc\nde", { 0, 0 },
        [](wxLayoutList& l) { return l.MoveCursorTo(wxPoint(9, 1)); },
        false, "\"abc\" | \"de\"", { 2, 1 } },
      { "MoveCursorTo a line that is not there", "abc", { 1, 0 },
        [](wxLayoutList& l) { return l.MoveCursorTo(wxPoint(0, 4)); },
        false, "\"abc\"", { 1, 0 } },
      { "MoveCursorToEnd", "abc\nde", { 0, 0 },
        [](wxLayoutList& l) { l.MoveCursorToEnd(); return true; },
        true, "\"abc\" | \"de\"", { 2, 1 } },
   };

   for ( const EditCase& c : cases )
   {
      SCOPED_TRACE(c.name);
      // Drops asserts left from earlier work, so the check at the end of the loop sees only those
      // of this case.
      zmtest::ClearAsserts();
      auto list = NewList();
      Build(*list, c.doc);
      // A failure here ends the whole test, so the later rows do not run.
      ASSERT_TRUE(list->MoveCursorTo(c.start));
      EXPECT_EQ(c.edit(*list), c.result);
      EXPECT_EQ(Dump(*list), c.lines);
      EXPECT_EQ(list->GetCursorPos(), c.cursor);

      // the line chain holds together: numbers, lengths and the cursor line
      CoordType n = 0;
      // Follows the next pointers and counts lines in n, which is first the expected number of
      // each line and after the loop the expected total.
      for ( wxLayoutLine *line = list->GetFirstLine(); line; line = line->GetNextLine(), n++ )
      {
         EXPECT_EQ(line->GetLineNumber(), n);
         CoordType len = 0;
         for ( const wxLayoutObject *obj : line->GetObjects() )
            len += obj->GetLength();
         EXPECT_EQ(line->GetLength(), len);
         if ( line->GetNextLine() )
         {
            EXPECT_EQ(line->GetNextLine()->GetPreviousLine(), line);
         }
      }
      EXPECT_EQ(list->GetNumberOfLines(), n);
      // The list holds the cursor both as a position and as a line pointer. An edit that splits,
      // joins or removes lines has to update both, or the pointer ends up on the wrong line.
      EXPECT_EQ(list->GetCursorLine(), list->GetLine(list->GetCursorPos().y));
      EXPECT_TRUE(zmtest::TakeAsserts().empty());
   }
}

// The line end is one position of the count: Delete at a line end only joins.
TEST(LayoutEdit, DeleteCountsTheLineEndAsOnePosition)
{
   // From column 3 of "12345", a count of 3 takes '4', '5' and the line end, and a count of 4 also
   // takes the 'a'. Only six positions follow the cursor there, so 9 returns false after deleting
   // all six. The row with the empty line joins it to "abc" and leaves two lines.
   struct { const char *text; wxPoint at; CoordType n; bool all; const char *after; int lines; } cases[] = {
      { "12345\nabc", { 3, 0 }, 3, true, "abc", 1 },
      { "12345\nabc", { 3, 0 }, 4, true, "bc", 1 },
      { "12345\nabc", { 5, 0 }, 1, true, "abc", 1 },
      { "12\n\nabc", { 0, 1 }, 1, true, "abc", 2 },
      { "12345\nabc", { 3, 0 }, 9, false, "", 1 },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.text + std::string(" n=") + std::to_string(c.n));
      auto list = NewList();
      Build(*list, c.text);
      list->MoveCursorTo(c.at);
      EXPECT_EQ(list->Delete(c.n), c.all);
      const wxLayoutLine *line = list->GetCursorLine();
      // Deleting forward never moves the cursor.
      EXPECT_EQ(list->GetCursorPos(), c.at);
      // Compares only how much is left to the right of the cursor, by length and not by content.
      EXPECT_EQ(line->GetLength() - list->GetCursorPos().x, CoordType(strlen(c.after)));
      EXPECT_EQ(list->GetNumberOfLines(), c.lines);
   }
}

TEST(LayoutEdit, LineOperations)
{
   auto list = NewList();
   Build(*list, "#ab");
   wxLayoutLine *line = list->GetFirstLine();

   // a position no object covers
   wxLayoutObject *icon = Icon();
   // From here to TakeAsserts below, just the refused merge may raise an assert; the refused
   // Insert and the oversized Delete must stay silent.
   zmtest::ClearAsserts();
   EXPECT_FALSE(line->Insert(9, icon));
   // A refused Insert does not take ownership, so the icon still belongs to the test.
   delete icon;
   // The return value is the count left undone: columns 1 and 2 hold "ab", so 2 of the 5 are
   // deleted and 3 remain. A line's Delete stops at its own end and does not join the next line.
   EXPECT_EQ(line->Delete(1, 5), 3);
   EXPECT_EQ(Dump(line), "[cmd]");
   EXPECT_EQ(line->GetLength(), 1);

   // the end of a line designates its last object at its length
   CoordType offset = -1;
   // The line is now a single command of length 1, so column 1 is its end. The result is the
   // command with offset 1, not end().
   auto i = line->FindObject(1, &offset);
   ASSERT_NE(i, line->end());
   EXPECT_EQ((*i)->GetType(), WXLO_TYPE_CMD);
   EXPECT_EQ(offset, 1);

   // merging the last line is refused
   line->MergeNextLine(list.get());
   const auto asserts = zmtest::TakeAsserts();
   // Has to be fatal, since the next line reads the first element.
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "wxLayout internal error: no next line to merge");
}

TEST(LayoutEdit, FindText)
{
   auto list = NewList();
   Build(*list, "abc#def\nxx cd cd");
   // The first line has 'c' at column 2 and 'd' at column 4 with the command between them, so the
   // first match is on the second line.
   EXPECT_EQ(list->FindText("cd"), wxPoint(3, 1));
   // Column 4, because the command occupies column 3.
   EXPECT_EQ(list->FindText("de"), wxPoint(4, 0));
   // never across two objects
   EXPECT_EQ(list->FindText("cde"), wxPoint(-1, -1));
   // The search starts at the given position: the "cd" at column 3 is already behind it, and the
   // next one is at column 6.
   EXPECT_EQ(list->FindText("cd", wxPoint(4, 1)), wxPoint(6, 1));
   // The search does not wrap round to the start of the document.
   EXPECT_EQ(list->FindText("ab", wxPoint(1, 0)), wxPoint(-1, -1));
   EXPECT_EQ(list->FindText("zz"), wxPoint(-1, -1));
}

TEST(LayoutEdit, WordMoves)
{
   // "foo bar" 0..6, command 7, "baz" 8..10, icon 11, "qux" 12..14
   auto list = NewList();
   Build(*list, "foo bar#baz@qux\nnext");

   // Each step sets its own starting position, so the steps do not depend on each other's outcome.
   struct Step { wxPoint from; int dir; bool result; wxPoint to; };
   const Step steps[] =
   {
      { { 0, 0 }, +1, true, { 4, 0 } },     // word and the blank after it
      { { 4, 0 }, +1, true, { 7, 0 } },     // the word ends with its text
      { { 7, 0 }, +1, true, { 11, 0 } },    // over the command, to the icon
      { { 11, 0 }, +1, true, { 12, 0 } },   // the icon is a word
      { { 12, 0 }, +1, true, { 15, 0 } },
      { { 15, 0 }, +1, true, { 0, 1 } },    // a line end is one position
      { { 4, 1 }, +1, false, { 4, 1 } },    // end of the last line
      { { 15, 0 }, -1, true, { 12, 0 } },   // stops after the icon
      { { 12, 0 }, -1, true, { 11, 0 } },   // before the icon
      { { 11, 0 }, -1, true, { 8, 0 } },
      { { 8, 0 }, -1, true, { 4, 0 } },     // over the command into "bar"
      { { 4, 0 }, -1, true, { 0, 0 } },
      { { 0, 0 }, -1, false, { 0, 0 } },
      { { 0, 1 }, -1, true, { 12, 0 } },    // on from the previous line's end
   };
   for ( const Step& s : steps )
   {
      SCOPED_TRACE(testing::Message() << "from " << s.from.x << "," << s.from.y
                                      << " dir " << s.dir);
      ASSERT_TRUE(list->MoveCursorTo(s.from));
      EXPECT_EQ(list->MoveCursorWord(s.dir), s.result);
      EXPECT_EQ(list->GetCursorPos(), s.to);
   }

   // without untilNext the blank after the word stays
   list->MoveCursorTo(wxPoint(0, 0));
   EXPECT_TRUE(list->MoveCursorWord(1, false));
   EXPECT_EQ(list->GetCursorPos(), wxPoint(3, 0));

   // empty lines are passed over
   auto blank = NewList();
   // From the empty second line the move crosses two line ends, then takes "bc" and the blank
   // after it, ending on the 'd' at column 3.
   Build(*blank, "a\n\n\nbc d");
   blank->MoveCursorTo(wxPoint(0, 1));
   EXPECT_TRUE(blank->MoveCursorWord(1));
   EXPECT_EQ(blank->GetCursorPos(), wxPoint(3, 3));
}

TEST(LayoutEdit, Wrap)
{
   // [cmd]["hello world"], cursor at the end
   auto list = NewList();
   // Sets several attributes, including a foreground but no background, so that the copy made by
   // the wrap can be compared field by field.
   list->Insert(new wxLayoutObjectCmd(wxFONTFAMILY_ROMAN, 14, -1, wxFONTWEIGHT_BOLD, 0,
                                      wxRED, nullptr, 0));
   list->Insert(wxString("hello world"));
   // One column for the command and eleven for the text.
   ASSERT_EQ(list->GetCursorPos(), wxPoint(12, 0));

   // The blank at column 6 is the last one before the margin and disappears in the break. "world"
   // began at column 7, so the cursor was 5 characters into the new line; the copied command in
   // front adds one, which gives column 6.
   ASSERT_TRUE(list->WrapLine(8));
   EXPECT_EQ(Dump(*list), "[cmd]\"hello\" | [cmd]\"world\"");
   EXPECT_EQ(list->GetCursorPos(), wxPoint(6, 1));
   EXPECT_EQ(list->GetCursorLine(), list->GetLine(1));
   EXPECT_EQ(list->GetLine(0)->GetLength(), 6);
   EXPECT_EQ(list->GetLine(1)->GetLength(), 6);

   // the second line starts with a copy of the command, not the command itself
   wxLayoutObject *orig = *list->GetLine(0)->begin();
   wxLayoutObject *copy = *list->GetLine(1)->begin();
   // Two lines sharing one command object would both claim to own it, so the pointers must differ.
   ASSERT_NE(orig, copy);
   const wxLayoutStyleInfo *a = static_cast<wxLayoutObjectCmd *>(orig)->GetStyle();
   const wxLayoutStyleInfo *b = static_cast<wxLayoutObjectCmd *>(copy)->GetStyle();
   EXPECT_EQ(b->m_Family, a->m_Family);
   EXPECT_EQ(b->m_Size, 14);
   EXPECT_EQ(b->m_Weight, wxFONTWEIGHT_BOLD);
   EXPECT_TRUE(b->m_HasForeground);
   EXPECT_EQ(b->m_Foreground, *wxRED);
   EXPECT_FALSE(b->m_HasBackground);

   // no blank before the margin, or shorter than the margin: unchanged
   auto solid = NewList();
   Build(*solid, "helloworld!");
   EXPECT_FALSE(solid->WrapLine(8));
   EXPECT_EQ(Dump(*solid), "\"helloworld!\"");
   auto shortLine = NewList();
   Build(*shortLine, "ab cd");
   EXPECT_FALSE(shortLine->WrapLine(8));
   EXPECT_EQ(Dump(*shortLine), "\"ab cd\"");

   // WrapAll wraps what a wrap made, and the cursor keeps its character
   auto all = NewList();
   Build(*all, "aaa bbb ccc ddd eee fff\nx");
   // The first wrap drops the blank at column 7 and the rest starts at 8, so 17 becomes 9 on the
   // second line. The same wrap again turns 9 into 1 on the third.
   all->MoveCursorTo(wxPoint(17, 0));    // on the second 'e'
   EXPECT_TRUE(all->WrapAll(8));
   EXPECT_EQ(Dump(*all), "\"aaa bbb\" | \"ccc ddd\" | \"eee fff\" | \"x\"");
   EXPECT_EQ(all->GetCursorPos(), wxPoint(1, 2));
   EXPECT_EQ(all->GetCursorLine(), all->GetLine(2));
}

TEST(LayoutEdit, SelectionAndDeleteSelection)
{
   auto list = NewList();
   Build(*list, "abcd\nefgh\nijkl");

   // made backwards, stored start-first
   list->StartSelection(wxPoint(1, 2));
   list->ContinueSelection(wxPoint(3, 1));
   list->EndSelection(wxPoint(2, 0));
   EXPECT_EQ(list->GetSelectionStart(), wxPoint(2, 0));
   EXPECT_EQ(list->GetSelectionEnd(), wxPoint(1, 2));

   CoordType from = -1, to = -1;
   // -1 means partly selected, with the columns in from and to; 1 means the whole line is
   // selected.
   EXPECT_EQ(list->IsSelected(list->GetLine(0), &from, &to), -1);
   EXPECT_EQ(from, 2);
   EXPECT_EQ(to, 4);
   EXPECT_EQ(list->IsSelected(list->GetLine(1), &from, &to), 1);
   EXPECT_EQ(list->IsSelected(list->GetLine(2), &from, &to), -1);
   EXPECT_EQ(from, 0);
   EXPECT_EQ(to, 1);

   // Removes "cd", the whole middle line, the 'i' and both line ends, so what is left of the first
   // and third lines ends up on one line as two text objects.
   list->DeleteSelection();
   EXPECT_EQ(Dump(*list), "\"ab\"\"jkl\"");
   EXPECT_EQ(list->GetCursorPos(), wxPoint(2, 0));
   EXPECT_FALSE(list->HasSelection());

   // ending where it started discards the selection
   list->StartSelection(wxPoint(1, 0));
   list->EndSelection(wxPoint(1, 0));
   EXPECT_FALSE(list->HasSelection());
   // Returns false because there is no selection left to discard.
   EXPECT_FALSE(list->DiscardSelection());

   // within one line
   list->StartSelection(wxPoint(1, 0));
   list->EndSelection(wxPoint(3, 0));
   list->DeleteSelection();
   EXPECT_EQ(Dump(*list), "\"a\"\"kl\"");
}

TEST(LayoutEdit, CopyOfTwoLines)
{
   auto list = NewList();
   Build(*list, "abcd\n#efgh\nzz");

   // The later position is given first, and Copy puts the two in order. The end is exclusive:
   // column 2 of the second line takes the command and the 'e'. The caller owns the returned list.
   std::unique_ptr<wxLayoutList> copy(list->Copy(wxPoint(2, 1), wxPoint(1, 0)));
   ASSERT_TRUE(copy);
   EXPECT_EQ(Dump(*copy), "\"bcd\" | [cmd]\"e\"");
   // the original is untouched
   EXPECT_EQ(Dump(*list), "\"abcd\" | [cmd]\"efgh\" | \"zz\"");

   // The line between the two ends is copied whole.
   std::unique_ptr<wxLayoutList> middle(list->Copy(wxPoint(1, 0), wxPoint(1, 2)));
   ASSERT_TRUE(middle);
   EXPECT_EQ(Dump(*middle), "\"bcd\" | [cmd]\"efgh\" | \"z\"");

   std::unique_ptr<wxLayoutList> part(list->Copy(wxPoint(1, 0), wxPoint(3, 0)));
   EXPECT_EQ(Dump(*part), "\"bc\"");

   // A position on a line that does not exist gives no list at all, so there is nothing to free.
   EXPECT_EQ(list->Copy(wxPoint(0, 0), wxPoint(0, 7)), nullptr);
}

TEST(LayoutEdit, UserDataIsCounted)
{
   // Reports its own destruction through a flag, which makes the moment the last reference goes
   // visible to the test.
   struct Data : wxLayoutObject::UserData
   {
      explicit Data(bool *gone) : m_gone(gone) { }
      ~Data() override { *m_gone = true; }
      bool *m_gone;
   };

   // Declared outside the inner block because the destructor writes to it when the objects in that
   // block are destroyed.
   bool gone = false;
   Data *data = new Data(&gone);
   data->SetLabel("link");
   {
      wxLayoutObjectText text("x");
      text.SetUserData(data);
      data->DecRef();                       // the creator's reference
      // The copy shares the same user data object and holds a reference of its own.
      std::unique_ptr<wxLayoutObject> copy(text.Copy());
      wxLayoutObject::UserData *got = copy->GetUserData();
      ASSERT_EQ(got, data);
      EXPECT_EQ(got->GetLabel(), "link");
      // GetUserData hands out a counted reference, which the caller must give back. The text and
      // its copy still hold one each, so the data stays alive.
      got->DecRef();
      EXPECT_FALSE(gone);
   }
   // Leaving the block destroyed the copy and then the text, and with them the last two
   // references.
   EXPECT_TRUE(gone);
}
