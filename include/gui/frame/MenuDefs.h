// The one table of every menu entry of the program and the one table of tool bar
// buttons; frames build their menus and tool bars from them and never spell a
// label themselves. A menu entry's command id is its row number, except for the
// two pairs of rows that hold each other's entries (143/144 and 243/244).
#ifndef GUI_MENUDEFS_H
#define GUI_MENUDEFS_H

#include <wx/defs.h>
#include <wx/fontenc.h>

class wxFrame;
class wxMenu;
class wxMenuBar;
class wxToolBar;
class wxWindow;

/// One row of the menu table.
struct MenuItemDef
{
   int id;              // command id; MenuSeparator or MenuBracket
   const char *label;   // with "&" and, after a tab, the accelerator
   const char *help;
   wxItemKind kind;
};

enum
{
   MenuSeparator = -1,
   MenuBracket = -2,

   MenuFirst = 100,
   MenuLast = 325,
   MenuRows = MenuLast - MenuFirst + 1,   // 226

   /// The id of the item carrying a submenu is its closing bracket's row plus this.
   MenuSubmenuOffset = MenuRows
};

// the command ids the frame base itself needs
enum
{
   WXMENU_FILE_PRINT_SETUP = 105,
   WXMENU_FILE_PAGE_SETUP = 106,
   WXMENU_FILE_RUN_PYSCRIPT = 108,
   WXMENU_FILE_CLOSE = 124,
   WXMENU_FILE_AWAY_SEPARATOR = 125,
   WXMENU_FILE_AWAY_MODE = 126,
   WXMENU_FILE_EXIT = 127,
   WXMENU_FOLDER_IMPORTTREE = 143,   // row 143 holds id 144
   WXMENU_FOLDER_BROWSESUB = 144,    // row 144 holds id 143
   WXMENU_VIEW_SHOWTOOLBAR = 236,
   WXMENU_VIEW_SHOWSTATUSBAR = 237,
   WXMENU_VIEW_FULLSCREEN = 238,
   WXMENU_LANG_DEFAULT = 259,
   WXMENU_LANG_ISO8859_1 = 260,
   WXMENU_LANG_UTF8 = 290,
   WXMENU_LANG_SET_DEFAULT = 292,

   // module menu commands
   WXMENU_MODULES_FIRST = 10000,
   WXMENU_MODULES_LAST = 10103
};

/// The menu row at that position (100 to 325).
const MenuItemDef& LookupMenuItem(int position);

/// Appends the entry at the position (a whole submenu for an opening bracket,
/// after which position stands at its closing bracket).
void AppendToMenu(wxMenu *menu, int& position);
/// Appends the positions first to last, both included.
void AppendMenuRange(wxMenu *menu, int first, int last);
/// A new top-level menu of the positions before + 1 to last under the title.
void AppendMenuFromTable(wxMenuBar *menubar, int before, int last, const wxString& title);

/// Enables a top-level menu, numbered as in the main frame's menu bar.
void EnableZMenu(int position, wxWindow *win, bool enable);
/// The submenu whose closing bracket is at that position; null when absent.
wxMenu *FindSubmenu(wxWindow *win, int closingPosition);

/// Checks the Language entry of the encoding ("De&fault" for one not listed).
void CheckLanguageInMenu(wxWindow *win, wxFontEncoding encoding);
/// The encoding of a Language entry; wxFONTENCODING_DEFAULT for any other id.
wxFontEncoding GetEncodingFromMenuCommand(int id);
/// The Language entry of the encoding; -1 when the menu lists none.
int GetMenuCommandFromEncoding(wxFontEncoding encoding);

/// An encoding as older configurations stored it ("DefEncoding"), in the
/// numbering of the toolkit they were written with; wxFONTENCODING_DEFAULT for
/// a number outside the Language menu.
wxFontEncoding GetEncodingFromStoredNumber(long number);
/// The number older configurations read for the encoding; 0 when not listed.
long GetStoredNumberFromEncoding(wxFontEncoding encoding);

// ----------------------------------------------------------------------------
// tool bars
// ----------------------------------------------------------------------------

/// One row of the tool bar button table.
struct ToolbarButtonDef
{
   const char *bitmap;   // icon manager name
   int id;
   const char *label;
   const char *tooltip;
};

enum
{
   WXTBAR_SEP,
   WXTBAR_CLOSE,
   WXTBAR_ADB,
   WXTBAR_PREFERENCES,
   WXTBAR_MAIN_CHECKMAIL,
   WXTBAR_MAIN_OPEN,
   WXTBAR_MAIN_COMPOSE,
   WXTBAR_MAIN_HELP,
   WXTBAR_MAIN_EXIT,
   WXTBAR_COMPOSE_PRINT,
   WXTBAR_COMPOSE_CLEAR,
   WXTBAR_COMPOSE_INSERT,
   WXTBAR_COMPOSE_EXTEDIT,
   WXTBAR_COMPOSE_SEND,
   WXTBAR_MSG_NEXT_UNREAD,
   WXTBAR_MSG_OPEN,
   WXTBAR_MSG_REPLY,
   WXTBAR_MSG_REPLYALL,
   WXTBAR_MSG_FORWARD,
   WXTBAR_MSG_PRINT,
   WXTBAR_MSG_DELETE,
   WXTBAR_ADB_NEW,
   WXTBAR_ADB_DELETE,
   WXTBAR_ADB_UNDO,
   WXTBAR_ADB_FINDNEXT,
   WXTBAR_MAX   // 25
};

/// The frame kinds, each with its own tool bar.
enum ZFrameKind
{
   WXFRAME_MAIN,
   WXFRAME_COMPOSE,
   WXFRAME_FOLDER,
   WXFRAME_MESSAGE,
   WXFRAME_ADB,
   WXFRAME_MAX
};

/// The id of the identity choice on the main frame's tool bar.
enum { IDC_IDENT_COMBO = 4998 };

/// The button table row (0 to WXTBAR_MAX - 1).
const ToolbarButtonDef& LookupToolbarButton(int row);
/// The rows of the kind's tool bar before the common tail, ended by -1.
const int *GetToolbarButtons(int frameKind);

/// Enables the tool of one button table row.
void EnableToolbarButton(wxToolBar *toolbar, int row, bool enable);
/// Creates, fills and realises the frame's tool bar; what realising returned.
bool CreateZToolbar(wxFrame *frame, int frameKind);

#endif // GUI_MENUDEFS_H
