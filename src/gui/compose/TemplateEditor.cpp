// The template editor and the static tree of its insert-variable menu.
#include "gui/compose/TemplateEditor.h"

#include "strutil.h"

#include "ZUI.h"
#include "gui/dialogs/ZDialogs.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

namespace
{

// the command ids of the menu's entries, in the order they were recorded
constexpr int ID_FIRST_ITEM = wxID_HIGHEST + 3000;
constexpr int ID_COUNT = 200;

using Item = TemplateMenuItem;

Item Sep() { return { Item::Separator, "", "", {} }; }
Item Txt(const char *label, const char *text) { return { Item::Text, label, text, {} }; }

const TemplateMenuItem gs_root =
{
   Item::Submenu, "", "",
   {
      { Item::Submenu, gettext_noop("&Miscellaneous"), "",
        {
           Txt(gettext_noop("Put &cursor here"), "$cursor"),
           Txt(gettext_noop("Insert &signature"), "$signature"),
           Sep(),
           Txt(gettext_noop("Insert current &date"), "$date"),
           Sep(),
           Txt(gettext_noop("Insert &quoted text"), "$quote"),
           Txt(gettext_noop("&Attach original text"), "$quote822"),
        } },
      { Item::Submenu, gettext_noop("Message &headers"), "",
        {
           Txt(gettext_noop("&To"), "${message:to}"),
           Txt(gettext_noop("&First name"), "${message:firstname}"),
           Txt(gettext_noop("&Last name"), "${message:lastname}"),
           Txt(gettext_noop("&Subject"), "${message:subject}"),
           Txt(gettext_noop("&CC"), "${message:cc}"),
           Txt(gettext_noop("&BCC"), "${message:bcc}"),
        } },
      { Item::Submenu, gettext_noop("&Original message"), "",
        {
           Txt(gettext_noop("&Date"), "${original:date}"),
           Txt(gettext_noop("&From"), "${original:from}"),
           Txt(gettext_noop("&Subject"), "${original:subject}"),
           Txt(gettext_noop("Full &name"), "${original:fullname}"),
           Txt(gettext_noop("F&irst name"), "${original:firstname}"),
           Txt(gettext_noop("&Last name"), "${original:lastname}"),
           Txt(gettext_noop("&To"), "${original:to}"),
           Txt(gettext_noop("&Reply to"), "${original:replyto}"),
           Txt(gettext_noop("News&groups"), "${original:newsgroups}"),
           Txt(gettext_noop("Entire &header"), "${original:header}"),
           Sep(),
           Txt(gettext_noop("Insert &quoted text"), "$quote"),
           Txt(gettext_noop("&Attach original text"), "$quote822"),
           Txt(gettext_noop("Insert &unquoted Text"), "$text"),
        } },
      { Item::Submenu, gettext_noop("Insert or attach a &file"), "",
        {
           { Item::File, gettext_noop("&Insert file..."), "${file:%s}", {} },
           { Item::File, gettext_noop("Insert &any file..."), "${file:%s?ask}", {} },
           { Item::File, gettext_noop("Insert &quoted file..."), "${file:%s?quote}", {} },
           { Item::File, gettext_noop("A&ttach file..."), "${attach:%s}", {} },
        } },
      Sep(),
      { Item::Value, gettext_noop("Run &Python function..."), "${python:%s}", {} },
      { Item::Value, gettext_noop("E&xecute command..."), "${cmd:%s}", {} },
   }
};

} // anonymous namespace

const TemplateMenuItem& TemplateMenuRoot()
{
   return gs_root;
}

wxString QuoteTemplateArgument(const wxString& value)
{
   bool plain = true;
   for ( wxUniChar c : value )
   {
      if ( !wxIsalnum(c) )
      {
         plain = false;
         break;
      }
   }
   if ( plain )
      return value;

   return strutil_quoteBackslashed(value);
}

TemplateEditor::TemplateEditor(const TemplateMenuItem& root, wxWindow *parent)
   : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                wxTE_MULTILINE, wxDefaultValidator, "text"),
     m_root(root)
{
   // our menu in place of the toolkit's own
   Bind(wxEVT_RIGHT_DOWN, &TemplateEditor::OnRightClick, this);
   Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) { });
   Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnMenu(e.GetId()); },
        ID_FIRST_ITEM, ID_FIRST_ITEM + ID_COUNT - 1);
}

TemplateEditor::~TemplateEditor()
{
   delete m_menu;
}

void TemplateEditor::AppendMenuItems(wxMenu *menu, const TemplateMenuItem& item)
{
   for ( const TemplateMenuItem& child : item.children )
   {
      switch ( child.kind )
      {
         case TemplateMenuItem::Separator:
            menu->AppendSeparator();
            break;

         case TemplateMenuItem::Submenu:
         {
            wxMenu *sub = new wxMenu;
            AppendMenuItems(sub, child);
            menu->AppendSubMenu(sub, wxGetTranslation(child.label));
            break;
         }

         default:
         {
            wxCHECK_RET( m_items.size() < size_t(ID_COUNT), "too many template menu entries" );
            const int id = ID_FIRST_ITEM + int(m_items.size());
            m_items.push_back(&child);
            menu->Append(id, wxGetTranslation(child.label));
         }
      }
   }
}

void TemplateEditor::OnRightClick(wxMouseEvent& event)
{
   if ( !IsEnabled() )
      return;

   if ( !m_menu )
   {
      wxCHECK_RET( m_root.kind == TemplateMenuItem::Submenu,
                   "the root of the template menu must be a submenu" );
      m_menu = new wxMenu(_("Please choose"));
      AppendMenuItems(m_menu, m_root);
   }

   PopupMenu(m_menu, event.GetPosition());
}

void TemplateEditor::OnMenu(int id)
{
   const int n = id - ID_FIRST_ITEM;
   wxCHECK_RET( n >= 0 && size_t(n) < m_items.size(), "unknown template menu entry" );
   const TemplateMenuItem& item = *m_items[n];

   wxString value;
   switch ( item.kind )
   {
      case TemplateMenuItem::Text:
         WriteText(item.format);
         return;

      case TemplateMenuItem::File:
         value = wxPLoadExistingFileSelector(this, "TemplateFile", _("Please choose a file"));
         break;

      case TemplateMenuItem::Value:
         if ( !ZInputBox(&value, _("Value for template variable"), _("Value"), this,
                         "TemplateText") )
            value.clear();
         break;

      default:
         wxFAIL_MSG("a template menu entry that inserts nothing");
         return;
   }

   if ( value.empty() )
      return;

   wxString text = item.format;
   text.Replace("%s", QuoteTemplateArgument(value));
   WriteText(text);
}
