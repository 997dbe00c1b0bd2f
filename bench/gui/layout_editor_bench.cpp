// The rich text editor on a long message: whether it is empty, against a
// document of one line, and replacing its whole text while three attachments
// keep their places, against importing the same text into an empty document
// (the yardstick). Prints the figures and their ratios; asserts nothing.
//
//    layout_editor_bench [--mb N]   a 1 MB text
//    layout_editor_bench --ctest    a small run for ctest
#include "AppSession.h"
#include "BenchFigures.h"

#include "MessageEditor.h"
#include "gui/layout/wxlparser.h"

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using bench::Ms;

namespace
{

wxString MakeText(size_t bytes)
{
   std::string body;
   body.reserve(bytes + 100);
   for ( int n = 0; body.size() < bytes; n++ )
      body += "Line " + std::to_string(n) + " of a long message being written.\n";
   return wxString::FromUTF8(body);
}

EditorContentPart *Attachment(int n)
{
   auto *part = new EditorContentPart;
   const wxString name = wxString::Format("part%d.pdf", n);
   part->SetData(strdup("%PDF-1.4\n"), 9, name, name);
   part->SetMimeType("APPLICATION/PDF");
   return part;
}

// the mean of the call over the repetitions, in milliseconds
template <class F>
double Mean(int repeat, F f)
{
   const double t = Ms();
   for ( int n = 0; n < repeat; n++ )
      f();
   return (Ms() - t) / repeat;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   double mb = 1;
   for ( int i = 1; i < argc; i++ )
   {
      const std::string a = argv[i];
      if ( a == "--ctest" )
         mb = 0.1;
      else if ( a == "--mb" && i + 1 < argc )
         mb = atof(argv[++i]);
   }

   zmtest::AppSession session;
   if ( !session.Start() )
   {
      fprintf(stderr, "the program did not start\n%s\n",
              (const char *)session.AllLogged().utf8_str());
      return 1;
   }

   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "layout editor bench");
   frame->CreateStatusBar(2);
   frame->SetSize(800, 600);
   frame->Show();
   session.Settle();

   ZModule *module = ZModule::LoadModule("LayoutEditor");
   MessageEditorFactory *factory = dynamic_cast<MessageEditorFactory *>(module);
   if ( !factory )
   {
      fprintf(stderr, "no rich text editor\n");
      return 1;
   }
   MessageEditor *editor = factory->CreateEditor();
   module->DecRef();
   editor->Create(nullptr, frame);
   editor->GetWindow()->SetSize(frame->GetClientSize());
   session.Settle();

   const wxString text = MakeText(size_t(mb * 1024 * 1024));
   printf("text_chars %zu\n", text.length());

   // empty or not, on one line and on the whole text
   editor->InsertText("one line", MessageEditor::Insert_Replace);
   const double emptyShort = Mean(200, [&] { (void)editor->IsEmpty(); });
   editor->InsertText(text, MessageEditor::Insert_Replace);
   const double emptyLong = Mean(200, [&] { (void)editor->IsEmpty(); });

   // three attachments among the text, then the whole text replaced
   editor->MoveCursorTo(0, 0);
   for ( int n = 0; n < 3; n++ )
   {
      editor->InsertAttachment(wxBitmap(32, 32), Attachment(n));
      editor->MoveCursorBy(0, 1000);
   }
   double t = Ms();
   editor->InsertText(text, MessageEditor::Insert_Replace);
   const double replace = Ms() - t;

   // the yardstick: the same text into an empty document
   wxLayoutList *llist = new wxLayoutList;
   t = Ms();
   wxLayoutImportText(llist, text);
   const double import = Ms() - t;
   delete llist;

   printf("isempty_one_line_ms %.4f\n", emptyShort);
   printf("isempty_long_ms %.4f\n", emptyLong);
   printf("isempty_ratio %.2f (target 2 or less)\n", emptyLong / std::max(emptyShort, 1e-6));
   printf("replace_with_icons_ms %.2f\n", replace);
   printf("import_ms %.2f\n", import);
   printf("replace_ratio %.2f (target 2 or less)\n", replace / std::max(import, 1e-6));

   delete editor;
   frame->Destroy();
   session.Settle();
   return 0;
}
