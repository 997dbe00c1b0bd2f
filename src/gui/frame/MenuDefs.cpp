// The menu and tool bar tables and the functions that turn them into the
// toolkit's menus and tool bars.
#include "gui/frame/MenuDefs.h"

#include "gui/dialogs/IdentCombo.h"
#include "gui/frame/wxIconManager.h"

#include "Options.h"
#include "ZAppBase.h"

#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace
{

// A separator takes up a row, and so a position, just as a command does. Adding or removing one
// moves all the rows behind it.
#define SEP          { MenuSeparator, "", "", wxITEM_NORMAL }
// Opening and closing brackets have the same id, so a row alone does not tell which of the two it
// is. AppendToMenu takes the bracket it starts on as the opening one and the next it meets as the
// closing one.
#define OPEN(l)      { MenuBracket, l, "", wxITEM_NORMAL }
#define CLOSE        { MenuBracket, "", "", wxITEM_NORMAL }
// The part of a label after the tab is the shortcut, which the toolkit splits off. Labels are
// stored untranslated, because the table is filled in before a language can be chosen, and
// AppendToMenu looks up the translation.
#define ITEM(n, l, h) { n, l, h, wxITEM_NORMAL }
#define CHECK(n, l, h) { n, l, h, wxITEM_CHECK }
// Neighbouring radio rows form one group in the toolkit. The entries 259 to 290 must therefore
// stay together: a separator among them would split the group and let two languages be checked at
// once.
#define RADIO(n, l)  { n, l, "", wxITEM_RADIO }

// indexed by position - MenuFirst
const MenuItemDef gs_menuItems[] =
{
   // "&Mail", 100-127
   ITEM(100, "Compose &new message\tCtrl-N", "Start a new message"),
   ITEM(101, "Compose with &template...\tShift-Ctrl-N", "Start a new message from a template"),
   ITEM(102, "Post news &article", "Write an article for a newsgroup"),
   ITEM(103, "&Check mail\tShift-Ctrl-C", "Check for new mail"),
   SEP,
   ITEM(105, "P&rint setup", "Choose the printer and its settings"),
   ITEM(106, "Pa&ge setup", "Choose the paper and the margins"),
   SEP,
   ITEM(108, "R&un Python script...", "Run a Python script"),
   SEP,
   ITEM(110, "&Send messages...\tShift-Ctrl-S", "Sends messages still in outgoing mailbox"),
   SEP,
   ITEM(112, "Conn&ect to network", "Activate dial-up networking"),
   ITEM(113, "Shut&down network", "Shutdown dial-up networking"),
   SEP,
   OPEN("&Identity"),
   ITEM(116, "&Add...", "Create a new identity"),
   ITEM(117, "&Change...", "Choose the identity to use"),
   ITEM(118, "&Edit...", "Edit the settings of the current identity"),
   ITEM(119, "&Delete...", "Delete an identity"),
   CLOSE,
   SEP,
   ITEM(122, "I&mport...", "Import settings, folders or address books from another program"),
   SEP,
   ITEM(124, "&Close window\tCtrl-W", "Close this window"),
   SEP,
   CHECK(126, "Awa&y mode\tCtrl-Y", "Toggle unattended mode on/off"),
   ITEM(127, "E&xit\tCtrl-Q", "Quit the program"),

   // "&Folder", 128-158
   ITEM(128, "&Open...\tCtrl-O", "Open a folder"),
   ITEM(129, "Open read-onl&y...", "Open a folder without changing it"),
   ITEM(130, "&Create...", "Create a new folder"),
   ITEM(131, "Re&name...", "Rename the folder"),
   ITEM(132, "&Move...", "Move the folder to another place in the tree"),
   ITEM(133, "&Hide", "Hide the folder in the tree"),
   ITEM(134, "Remo&ve from tree", "Remove the folder from the tree but keep its messages"),
   ITEM(135, "&Delete", "Delete the folder and its messages"),
   ITEM(136, "&Zap...", "Permanently delete all messages of the folder"),
   ITEM(137, "Clos&e", "Close the folder"),
   ITEM(138, "Close &all", "Close all open folders"),
   SEP,
   ITEM(140, "&Update", "Update the status of the folder"),
   ITEM(141, "Update sub&tree",
        "Update the status of all folders under the currently selected one in the folder tree"),
   SEP,
   ITEM(144, "&Import file folders...", "Create folders for all files in a directory"),
   ITEM(143, "&Browse...", "Show subfolders of the current folder"),
   SEP,
   OPEN("&Select"),
   ITEM(147, "Select &all\tCtrl-A", "Select all messages"),
   ITEM(148, "Select all &unread\tShift-Ctrl-A", "Select all unread messages"),
   ITEM(149, "Select all &flagged", "Select all flagged messages"),
   ITEM(150, "&Deselect all\tCtrl-B", "Deselect all messages"),
   CLOSE,
   ITEM(152, "Sea&rch...", "Search for messages in folders"),
   SEP,
   ITEM(154, "&Filters...", "Edit the filters of the folder"),
   ITEM(155, "&Where is filter...", "Find the filters which move messages to this folder"),
   ITEM(156, "Spam fi&lters...", "Set up the spam filters"),
   SEP,
   ITEM(158, "&Properties...", "Show the properties of the folder"),

   // "&Edit", 159-178
   ITEM(159, "Cu&t\tCtrl-X", "Cut the selection to the clipboard"),
   ITEM(160, "&Copy\tCtrl-C", "Copy the selection to the clipboard"),
   ITEM(161, "&Paste\tCtrl-V", "Paste from the clipboard"),
   ITEM(162, "Paste &quoted\tShift-Ctrl-V", "Paste the clipboard as a quotation"),
   ITEM(163, "Select a&ll", "Select all the text"),
   SEP,
   ITEM(165, "&Find...\tF3", "Find a text"),
   ITEM(166, "Find a&gain\tCtrl-F3", "Find the text again"),
   SEP,
   ITEM(168, "Address boo&ks...\tCtrl-D", "Edit the address books"),
   ITEM(169, "M&odules...", "Choose the modules to load"),
   ITEM(170, "Filter &rules...", "Edit the filter rules"),
   ITEM(171, "Te&mplates...", "Edit the templates"),
   SEP,
   ITEM(173, "Pr&eferences...\tShift-Ctrl-E", "Edit the preferences"),
   ITEM(174, "Configuration so&urces...", "Edit the sources of the configuration"),
   ITEM(175, "&Save preferences", "Save the preferences now"),
   ITEM(176, "E&xport preferences...", "Save the preferences to a file or a folder"),
   ITEM(177, "&Import preferences...", "Read the preferences from a file or a folder"),
   ITEM(178, "Restore &defaults...", "Restore the default preferences"),

   // "Me&ssage", 179-226
   ITEM(179, "&Open", "Open the message"),
   ITEM(180, "&Edit in composer\tCtrl-E", "Edit the message in a composer"),
   ITEM(181, "&Print\tCtrl-P", "Print the message"),
   ITEM(182, "Print Prev&iew", "Show the message as it will be printed"),
   SEP,
   OPEN("Rep&ly"),
   ITEM(185, "&Reply\tCtrl-R", "Reply to the message"),
   ITEM(186, "Reply with &template...\tShift-Ctrl-R", "Reply to the message with a template"),
   ITEM(187, "Reply to &sender", "Reply to the sender only"),
   ITEM(188, "Reply to sender with t&emplate...", "Reply to the sender with a template"),
   ITEM(189, "Reply to &all\tCtrl-G", "Reply to all recipients"),
   ITEM(190, "Reply to all with te&mplate...\tShift-Ctrl-G",
        "Reply to all recipients with a template"),
   ITEM(191, "Reply to &list\tCtrl-L", "Reply to the mailing list"),
   ITEM(192, "Reply to list with tem&plate...\tShift-Ctrl-L",
        "Reply to the mailing list with a template"),
   ITEM(193, "&Forward\tCtrl-F", "Forward the message"),
   ITEM(194, "Forward wit&h template...\tShift-Ctrl-F", "Forward the message with a template"),
   ITEM(195, "Follow-up to &newsgroup", "Post a follow-up to the newsgroup"),
   CLOSE,
   ITEM(197, "&Bounce...", "Send the message on unchanged to another address"),
   ITEM(198, "Rese&nd", "Send the message again"),
   SEP,
   ITEM(200, "Appl&y filter rules...", "Apply the filter rules to the message"),
   ITEM(201, "&Quick filter...", "Create a filter from the message"),
   ITEM(202, "Sa&ve as file...", "Save the message to a file"),
   ITEM(203, "&Copy to folder...", "Copy the message to a folder"),
   ITEM(204, "&Move to folder...", "Move the message to a folder"),
   ITEM(205, "&Delete", "Delete messages(s) (mark it as deleted or move to trash)"),
   ITEM(206, "&Zap", "Permanently and unrecoverably delete message(s)"),
   ITEM(207, "&Undelete", "Undelete the message"),
   ITEM(208, "Expun&ge", "Remove the deleted messages from the folder"),
   SEP,
   ITEM(210, "&Jump to message...\tCtrl-J", "Go to the message of a number"),
   ITEM(211, "Ne&xt unread\tCtrl-U", "Select the next unread message"),
   ITEM(212, "Nex&t flagged", "Select the next flagged message"),
   SEP,
   ITEM(214, "&Flag as important\tCtrl-I", "Flag or unflag the message"),
   ITEM(215, "Mark ans&wered", "Mark the message as answered"),
   ITEM(216, "Mark &read", "Mark the message as read"),
   ITEM(217, "Mar&k unread\tShift-Ctrl-U", "Mark the message as unread"),
   SEP,
   OPEN("&Spam"),
   ITEM(220, "Dispose as &spam\tShift-Ctrl-Del", "Mark the message as spam and dispose of it"),
   ITEM(221, "Mark as &ham", "Mark the message as not spam"),
   ITEM(222, "Chec&k message...\tShift-Ctrl-K", "Check whether the message is spam"),
   CLOSE,
   ITEM(224, "Remove attac&hments...", "Remove attachments from the message"),
   SEP,
   ITEM(226, "Extract &addresses...", "Save the addresses of the message in an address book"),

   // view, 227-238; the message view fills both submenus
   OPEN("&Viewer to use"),
   CLOSE,
   OPEN("&Filters"),
   CLOSE,
   SEP,
   CHECK(232, "Show &headers", "Show all headers of the message"),
   ITEM(233, "Show ra&w message\tCtrl-Z", "Show the message as it was received"),
   ITEM(234, "Show &MIME structure...\tShift-Ctrl-Z", "Show the parts of the message"),
   SEP,
   CHECK(236, "Show &tool bar", ""),
   CHECK(237, "Show &status bar", ""),
   CHECK(238, "F&ull screen\tF11", ""),

   // composer, 239-258
   ITEM(239, "&Insert file...\tCtrl-I", "Attach a file to the message"),
   ITEM(240, "I&nsert text...\tCtrl-T", "Insert text file"),
   SEP,
   ITEM(242, "&Send\tShift-Ctrl-X",
        "Send the message (either now or later depending on the options)"),
   ITEM(244, "Send right n&ow", "Send the message immediately"),
   ITEM(243, "Close and save as &draft",
        "Close the window and save the message in the drafts folder"),
   ITEM(245, "Send &Later\tShift-Ctrl-L", "Schedule the message to be send at a later time."),
   ITEM(246, "Send and &keep\tShift-Ctrl-K", "Send the message now and keep the editor open"),
   SEP,
   ITEM(248, "&Print\tCtrl-P", "Print the message"),
   ITEM(249, "Previe&w...", "View the message as it would be sent"),
   ITEM(250, "Save &text...", "Save (append) message text to file"),
   ITEM(251, "&Clear", "Delete message contents"),
   ITEM(252, "E&valuate template", "Use the template to create skeleton of a message"),
   SEP,
   ITEM(254, "&External editor\tCtrl-E", "Invoke alternative editor"),
   SEP,
   ITEM(256, "Set if this is a &reply...",
        "Set whether this message is a start of new thread or a reply to another message"),
   CHECK(257, "Sign message with P&GP\tCtrl-G",
         "Cryptographically sign the message using OpenPGP format"),
   ITEM(258, "Custom &header...\tCtrl-H", "Add/edit header fields not shown on the screen"),

   // "&Language", 259-292
   { 259, "De&fault", "Use the default encoding", wxITEM_RADIO },
   RADIO(260, "&Western European (ISO-8859-1)"),
   RADIO(261, "Central European (ISO-8859-&2)"),
   RADIO(262, "Esperanto (ISO-8859-&3)"),
   RADIO(263, "Baltic (old) (ISO-8859-&4)"),
   RADIO(264, "Cyrillic (ISO-8859-&5)"),
   RADIO(265, "Arabic (ISO-8859-&6)"),
   RADIO(266, "Greek (ISO-8859-&7)"),
   RADIO(267, "Hebrew (ISO-8859-&8)"),
   RADIO(268, "Turkish (ISO-8859-&9)"),
   RADIO(269, "Nordic (ISO-8859-1&0)"),
   RADIO(270, "Thai (ISO-8859-11)"),
   RADIO(271, "Indian (ISO-8859-12)"),
   RADIO(272, "Baltic (ISO-8859-13)"),
   RADIO(273, "Celtic (ISO-8859-14)"),
   RADIO(274, "Western European with &Euro (ISO-8859-15)"),
   RADIO(275, "Windows Central European (CP 125&0)"),
   RADIO(276, "Windows Cyrillic (CP 125&1)"),
   RADIO(277, "Windows Western European (CP 125&2)"),
   RADIO(278, "Windows Greek (CP 125&3)"),
   RADIO(279, "Windows Turkish (CP 125&4)"),
   RADIO(280, "Windows Hebrew (CP 125&5)"),
   RADIO(281, "Windows Arabic (CP 125&6)"),
   RADIO(282, "Windows Baltic (CP 125&7)"),
   RADIO(283, "Russian (KOI&8-R)"),
   RADIO(284, "&Japanese (ISO-2022-JP)"),
   RADIO(285, "Japanese (Shift&-JIS)"),
   RADIO(286, "Chinese Si&mplified (GB2312)"),
   RADIO(287, "Chinese &Traditional (Big5)"),
   RADIO(288, "Korean (CP &949/EUC-KR)"),
   RADIO(289, "Uni&code (UTF-7)"),
   RADIO(290, "&Unicode (UTF-8)"),
   SEP,
   ITEM(292, "&Set default encoding...", "Choose the encoding of new messages"),

   // address book editor, 293-316
   ITEM(293, "&New...", "Create a new address book"),
   ITEM(294, "&Open...", "Open an address book file"),
   SEP,
   ITEM(296, "&Export...", "Export address book data to another programs format"),
   ITEM(297, "&Import...", "Import data from an address book in another programs format"),
   OPEN("&vCard"),
   ITEM(299, "I&mport vCard file...", "Create an entry from vCard file"),
   ITEM(300, "E&xport vCard file...", "Export entry to a vCard file"),
   CLOSE,
   SEP,
   ITEM(303, "&Properties...", "View properties of the current address book"),
   ITEM(304, "&New entry...", "Create new entry/group"),
   ITEM(305, "&Delete", "Delete the selected items"),
   ITEM(306, "&Rename...", "Rename the selected items"),
   SEP,
   ITEM(308, "Cu&t", "Copy and delete selected items"),
   ITEM(309, "&Copy", "Copy selected items"),
   ITEM(310, "&Paste", "Paste here"),
   SEP,
   ITEM(312, "&Undo changes", "Undo all changes to the entry being edited"),
   ITEM(313, "&Find...", "Find entry by name or contents"),
   ITEM(314, "Find &next\tCtrl-G", "Go to the next match"),
   SEP,
   ITEM(316, "&Go To...", "Go to specified entry"),

   // "&Help", 317-325
   ITEM(317, "&About...", "Show the version and the authors of the program"),
   ITEM(318, "Show a &tip...", "Show a tip about using Zelmarin"),
   ITEM(319, "&Release Notes...", "Show what changed in this release"),
   ITEM(320, "&FAQ...", "Show the frequently asked questions"),
   SEP,
   ITEM(322, "&Help\tCtrl-F1", "Help on the current window"),
   ITEM(323, "Help &Contents\tF1", "Show the contents of the help"),
   ITEM(324, "&Search Help...", "Search the help"),
   ITEM(325, "C&opyright", "Show the copyright"),
};

#undef SEP
#undef OPEN
#undef CLOSE
#undef ITEM
#undef CHECK
#undef RADIO

// A forgotten or doubled row would shift all rows behind it, and the menus would be cut from the
// wrong places. The check sees only the number of rows, not their order.
static_assert(WXSIZEOF(gs_menuItems) == MenuRows, "one menu row per position");

// The Language entries: the toolkit's encoding and the number that the
// toolkit of older configurations gave it, which "DefEncoding" may still hold.
struct LanguageEntry
{
   // The command id, which for these entries is also the position in gs_menuItems.
   int id;
   wxFontEncoding encoding;
   // Differs in each row, which lets a number be turned into an encoding and back without loss.
   long stored;
};

// The rows follow the menu, not the stored numbers: these jump from 38 to 17 and 87 and have 30
// before 29. The number therefore can't be computed from the id and has to be looked up.
const LanguageEntry gs_languages[] =
{
   { 259, wxFONTENCODING_DEFAULT, 0 },
   { 260, wxFONTENCODING_ISO8859_1, 1 },
   { 261, wxFONTENCODING_ISO8859_2, 2 },
   { 262, wxFONTENCODING_ISO8859_3, 3 },
   { 263, wxFONTENCODING_ISO8859_4, 4 },
   { 264, wxFONTENCODING_ISO8859_5, 5 },
   { 265, wxFONTENCODING_ISO8859_6, 6 },
   { 266, wxFONTENCODING_ISO8859_7, 7 },
   { 267, wxFONTENCODING_ISO8859_8, 8 },
   { 268, wxFONTENCODING_ISO8859_9, 9 },
   { 269, wxFONTENCODING_ISO8859_10, 10 },
   { 270, wxFONTENCODING_ISO8859_11, 11 },
   { 271, wxFONTENCODING_ISO8859_12, 12 },
   { 272, wxFONTENCODING_ISO8859_13, 13 },
   { 273, wxFONTENCODING_ISO8859_14, 14 },
   { 274, wxFONTENCODING_ISO8859_15, 15 },
   { 275, wxFONTENCODING_CP1250, 31 },
   { 276, wxFONTENCODING_CP1251, 32 },
   { 277, wxFONTENCODING_CP1252, 33 },
   { 278, wxFONTENCODING_CP1253, 34 },
   { 279, wxFONTENCODING_CP1254, 35 },
   { 280, wxFONTENCODING_CP1255, 36 },
   { 281, wxFONTENCODING_CP1256, 37 },
   { 282, wxFONTENCODING_CP1257, 38 },
   { 283, wxFONTENCODING_KOI8, 17 },
   { 284, wxFONTENCODING_ISO2022_JP, 87 },
   { 285, wxFONTENCODING_CP932, 27 },
   { 286, wxFONTENCODING_CP936, 28 },
   { 287, wxFONTENCODING_CP950, 30 },
   { 288, wxFONTENCODING_CP949, 29 },
   { 289, wxFONTENCODING_UTF7, 40 },
   { 290, wxFONTENCODING_UTF8, 41 },
};

// The position in this table is the row number that the lists below use. The ids are those of menu
// commands, so a click sends the same command event as the menu entry. An icon may serve two rows:
// "tb_print" is 248 for the composer and 181 for a received message.
const ToolbarButtonDef gs_toolbarButtons[] =
{
   { "", -1, "", "" },
   { "tb_close", 124, gettext_noop("Close"), gettext_noop("Close this window") },
   { "tb_adrbook", 168, gettext_noop("Addresses"), gettext_noop("Edit address book") },
   { "tb_preferences", 173, gettext_noop("Options"), gettext_noop("Edit preferences") },
   { "tb_check_mail", 103, gettext_noop("Check mail"), gettext_noop("Check for new mail") },
   { "tb_open", 128, gettext_noop("Open"), gettext_noop("Open folder") },
   { "tb_mail_compose", 100, gettext_noop("Compose"), gettext_noop("Compose a new message") },
   { "tb_help", 322, gettext_noop("Help"), gettext_noop("Help") },
   { "tb_exit", 127, gettext_noop("Exit"), gettext_noop("Exit the program") },
   { "tb_print", 248, gettext_noop("Print"), gettext_noop("Print") },
   { "tb_new", 251, gettext_noop("Clear"), gettext_noop("Clear Window") },
   { "tb_attach", 239, gettext_noop("Attach"), gettext_noop("Insert File") },
   { "tb_editor", 254, gettext_noop("Editor"), gettext_noop("Call external editor") },
   { "tb_mail_send", 242, gettext_noop("Send"), gettext_noop("Send Message") },
   { "tb_next_unread", 211, gettext_noop("Next unread"), gettext_noop("Select next unread message") },
   { "tb_mail", 179, gettext_noop("Open"), gettext_noop("Open message") },
   { "tb_mail_reply", 185, gettext_noop("Reply"), gettext_noop("Reply to message") },
   { "tb_mail_replyall", 189, gettext_noop("Reply to all"), gettext_noop("Reply to all recipients") },
   { "tb_mail_forward", 193, gettext_noop("Forward"), gettext_noop("Forward message") },
   { "tb_print", 181, gettext_noop("Print"), gettext_noop("Print message") },
   { "tb_trash", 205, gettext_noop("Delete"), gettext_noop("Delete message") },
   { "tb_new", 304, gettext_noop("New"), gettext_noop("Create new entry") },
   { "tb_delete", 305, gettext_noop("Delete"), gettext_noop("Delete") },
   { "tb_undo", 312, gettext_noop("Undo"), gettext_noop("Undo") },
   { "tb_lookup", 314, gettext_noop("Find"), gettext_noop("Find next") },
};

// Keeps the range test in LookupToolbarButton true to the table. A button put in the middle
// together with a raised WXTBAR_MAX passes this check but shifts the plain numbers in the lists
// below, which must then change too.
static_assert(WXSIZEOF(gs_toolbarButtons) == WXTBAR_MAX, "one row per button");

// Rows of gs_toolbarButtons, where 0 is a separator and -1 ends the list. This one reads: check
// mail, compose, the message buttons 14 to 20, then the address books, with separators between the
// groups. Help, close and exit are not listed, as CreateZToolbar adds them to the bars itself.
const int gs_buttonsMain[] =
   { 4, 0, 6, 0, 14, 15, 16, 17, 18, 19, 20, 0, 2, -1 };
const int gs_buttonsCompose[] = { 13, 0, 9, 10, 11, 12, 0, 2, -1 };
// Leaves out row 17, "Reply to all", which the main frame's list has.
const int gs_buttonsFolder[] = { 15, 0, 6, 0, 14, 16, 18, 19, 20, 0, 2, -1 };
const int gs_buttonsMessage[] = { 6, 16, 18, 19, 20, 0, 2, -1 };
const int gs_buttonsAdb[] = { 0, 21, 22, 23, 0, 24, -1 };

// Indexed by frame kind, so the order must be that of the WXFRAME_ constants: kind 2, the folder
// view, gets gs_buttonsFolder. Each kind below WXFRAME_MAX needs a list here, since CreateZToolbar
// walks it without asking whether there is one.
const int *const gs_frameButtons[WXFRAME_MAX] =
{
   gs_buttonsMain, gs_buttonsCompose, gs_buttonsFolder, gs_buttonsMessage, gs_buttonsAdb
};

// The walk starts with win itself, so a frame gives itself back, and a control in a dialog gives
// the frame above that dialog. The result is null if win is null or has no frame above it; the
// callers test for that.
wxFrame *GetFrameOf(wxWindow *win)
{
   while ( win && !dynamic_cast<wxFrame *>(win) )
      win = win->GetParent();
   return dynamic_cast<wxFrame *>(win);
}

} // anonymous namespace

// Gives a reference into the constant table, which stays valid for as long as the program runs.
const MenuItemDef& LookupMenuItem(int position)
{
   wxASSERT_MSG( position >= MenuFirst && position <= MenuLast, "menu position out of range" );
   // Reached with a wrong position where assertions are off or were passed over. The caller then
   // gets a harmless row and nothing outside the table is read.
   if ( position < MenuFirst || position > MenuLast )
      position = MenuFirst + (WXMENU_FILE_AWAY_SEPARATOR - MenuFirst);   // a separator
   // Position 128, the first row of "&Folder", is index 28.
   return gs_menuItems[position - MenuFirst];
}

// Adds what stands at position and leaves position on the last row used: unchanged for a command
// or a separator, on the closing bracket for a submenu. Starting at 115, "&Identity", it puts the
// rows 116 to 119 into the submenu and stops at 120, and the caller goes on with 121.
void AppendToMenu(wxMenu *menu, int& position)
{
   const MenuItemDef& def = LookupMenuItem(position);
   if ( def.id == MenuSeparator )
   {
      menu->AppendSeparator();
      return;
   }

   if ( def.id == MenuBracket )
   {
      // Refers to the table and not to position, so it is still the opening row, with the label
      // and the help, after the loop has moved position on.
      const MenuItemDef& opening = def;
      wxMenu *submenu = new wxMenu;
      // a bracket always closes: submenus never nest
      while ( position < MenuLast && LookupMenuItem(++position).id != MenuBracket )
      {
         // The call takes its position by reference; with a copy, only the condition of the loop
         // moves the walk on.
         int p = position;
         AppendToMenu(submenu, p);
      }
      // position is on the closing bracket by now, and the id of the submenu is made from that,
      // which FindSubmenu relies on. menu takes over the submenu and deletes it. An empty pair
      // such as 227 and 228 gives a submenu without entries.
      menu->Append(position + MenuSubmenuOffset, wxGetTranslation(opening.label),
                   submenu, wxGetTranslation(opening.help));
      return;
   }

   // The id comes from the row because it is not always the position: 143 holds command 144 and
   // 144 holds command 143, and 243 and 244 are crossed in the same way.
   menu->Append(def.id, wxGetTranslation(def.label),
                *def.help ? wxGetTranslation(def.help) : wxString(), def.kind);
}

// Both ends belong to the range, and nothing is added if last is below first. A range must hold
// both brackets of a submenu. One that began at 120 would take this closing bracket for an opening
// one and put the rows 121 to 145 into a submenu.
void AppendMenuRange(wxMenu *menu, int first, int last)
{
   // AppendToMenu moves n to the closing bracket of a submenu, so the rows inside are not added a
   // second time to the outer menu.
   for ( int n = first; n <= last; n++ )
      AppendToMenu(menu, n);
}

// before is the position ahead of the first row, not the first row itself: the folder menu, 128 to
// 158, is asked for with 127 and 158. The menu bar takes over the new menu. The title is used as
// given and is not translated here.
void AppendMenuFromTable(wxMenuBar *menubar, int before, int last, const wxString& title)
{
   wxMenu *menu = new wxMenu(wxMENU_TEAROFF);
   AppendMenuRange(menu, before + 1, last);
   menubar->Append(menu, title);
}

// position counts the menus of the bar from 0, as they stand in the main frame. A frame that has a
// parent is taken to be another kind of frame, so there 3 becomes 2 before the bar is asked.
void EnableZMenu(int position, wxWindow *win, bool enable)
{
   wxFrame *frame = GetFrameOf(win);
   wxCHECK_RET( frame, "no parent frame in EnableZMenu" );
   wxMenuBar *menubar = frame->GetMenuBar();
   wxCHECK_RET( menubar, "no menu bar in EnableZMenu" );

   // only the main frame has the "Folder" menu
   if ( frame->GetParent() && position > 1 )
      position--;

   if ( position == 7 )
   {
      if ( menubar->GetMenuCount() > 6 )
         menubar->EnableTop(position, enable);
      return;
   }

   // A menu that this bar does not have is passed over quietly, where EnableTop() would assert.
   if ( position < 0 || size_t(position) >= menubar->GetMenuCount() )
      return;

   menubar->EnableTop(position, enable);
}

// Takes the position of the closing bracket, for instance 228 for "&Viewer to use", because
// AppendToMenu made the id from it. The submenu still belongs to the menu bar, so a caller may
// fill it but must not delete it.
wxMenu *FindSubmenu(wxWindow *win, int closingPosition)
{
   wxFrame *frame = GetFrameOf(win);
   wxCHECK_MSG( frame, nullptr, "no parent frame in FindSubmenu" );
   wxMenuBar *menubar = frame->GetMenuBar();
   wxCHECK_MSG( menubar, nullptr, "no menu bar in FindSubmenu" );
   // FindItem() looks through all the menus of the bar and their submenus, so the caller need not
   // know which menu holds the submenu.
   wxMenuItem *item = menubar->FindItem(closingPosition + MenuSubmenuOffset);
   wxCHECK_MSG( item, nullptr, "no such menuitem in FindSubmenu" );
   return item->GetSubMenu();
}

// Command 275 gives wxFONTENCODING_CP1250. An id that is not in the table is a mistake of the
// caller, and this includes 292, which lies in the same menu but stands for no encoding.
wxFontEncoding GetEncodingFromMenuCommand(int id)
{
   for ( const LanguageEntry& e : gs_languages )
   {
      if ( e.id == id )
         return e.encoding;
   }
   wxFAIL_MSG( "unexpected menu event id in GetEncodingFromMenuEvent" );
   return wxFONTENCODING_DEFAULT;
}

// The way back from GetEncodingFromMenuCommand. An encoding without an entry, such as
// wxFONTENCODING_SYSTEM, gives -1 without an assertion, so the caller decides what that means. The
// toolkit's other names for the same values, such as wxFONTENCODING_BIG5 for CP950, are found too.
int GetMenuCommandFromEncoding(wxFontEncoding encoding)
{
   for ( const LanguageEntry& e : gs_languages )
   {
      if ( e.encoding == encoding )
         return e.id;
   }
   return -1;
}

void CheckLanguageInMenu(wxWindow *win, wxFontEncoding encoding)
{
   wxFrame *frame = GetFrameOf(win);
   wxCHECK_RET( frame, "no parent frame in CheckLanguageInMenu" );
   wxMenuBar *menubar = frame->GetMenuBar();
   wxCHECK_RET( menubar, "no menu bar in CheckLanguageInMenu" );

   int id = GetMenuCommandFromEncoding(encoding);
   // An encoding that the menu lacks checks the default entry, so the mark doesn't stay on the
   // language chosen before.
   if ( id == -1 )
   {
      wxFAIL_MSG( "Unexpected encoding in CheckLanguageInMenu" );
      id = WXMENU_LANG_DEFAULT;
   }
   // Checking a radio entry clears the others in its group, so the old one needs no step of its
   // own. A bar without the language menu has no such item and is left alone.
   if ( wxMenuItem *item = menubar->FindItem(id) )
      item->Check();
}

// The number comes from a configuration and may be anything, so an unknown one gives the default
// without an assertion. Going through the table instead of casting keeps the result right where
// the toolkit's own numbers have changed: 87 is ISO-2022-JP here whatever the enum says now.
wxFontEncoding GetEncodingFromStoredNumber(long number)
{
   for ( const LanguageEntry& e : gs_languages )
   {
      if ( e.stored == number )
         return e.encoding;
   }
   return wxFONTENCODING_DEFAULT;
}

// Undoes GetEncodingFromStoredNumber for the encodings in the table: wxFONTENCODING_KOI8 is
// written as 17 and 17 is read as KOI8. An encoding that is not in the table is written as 0 and
// so comes back as the default.
long GetStoredNumberFromEncoding(wxFontEncoding encoding)
{
   for ( const LanguageEntry& e : gs_languages )
   {
      if ( e.encoding == encoding )
         return e.stored;
   }
   return 0;
}

// ----------------------------------------------------------------------------
// tool bars
// ----------------------------------------------------------------------------

const ToolbarButtonDef& LookupToolbarButton(int row)
{
   wxASSERT_MSG( row >= 0 && row < WXTBAR_MAX, "tool bar row out of range" );
   // A wrong row that gets past the assertion counts as a separator, as in LookupMenuItem.
   if ( row < 0 || row >= WXTBAR_MAX )
      row = WXTBAR_SEP;
   return gs_toolbarButtons[row];
}

// The list belongs to the constant tables, ends with -1 and must not be freed. An unknown kind
// gives null. The buttons that CreateZToolbar adds at the end of the bar are not in the list.
const int *GetToolbarButtons(int frameKind)
{
   if ( frameKind < 0 || frameKind >= WXFRAME_MAX )
      return nullptr;
   return gs_frameButtons[frameKind];
}

// row is a row of gs_toolbarButtons and not a command id: row 20 stands for the tool with the id
// 205. A bar that lacks this tool is not changed.
void EnableToolbarButton(wxToolBar *toolbar, int row, bool enable)
{
   wxCHECK_RET( toolbar, "no toolbar in EnableToolbarButton" );
   toolbar->EnableTool(LookupToolbarButton(row).id, enable);
}

namespace
{

// Works without the application object or its icon manager too. If no usable icon comes back, the
// toolkit's picture for a missing image takes its place, in the size that CreateZToolbar sets for
// the bar, so an unknown name still gives a visible button.
wxBitmap GetToolbarBitmap(const char *name)
{
   wxIconManager *icons = zApp ? zApp->GetIconManager() : nullptr;
   wxBitmap bmp = icons ? icons->GetBitmap(name) : wxBitmap();
   if ( !bmp.IsOk() )
      bmp = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(24, 24));
   return bmp;
}

// show holds the bits worked out in CreateZToolbar; only the icon bit matters here. The separator
// has to be sorted out first, since its row has no command that could be added as a tool.
void AddToolbarButton(wxToolBar *toolbar, int row, int show)
{
   if ( row == WXTBAR_SEP )
   {
      toolbar->AddSeparator();
      return;
   }

   const ToolbarButtonDef& def = LookupToolbarButton(row);
   // Stays empty without the icon bit, and then no icon is looked up.
   wxBitmap bmp;
   if ( show & 1 )
   {
      bmp = GetToolbarBitmap(def.bitmap);
   }
   // the label as stored; the bar's style decides whether it is shown, and an
   // image-only button keeps it as its accessible name
   toolbar->AddTool(def.id, def.label, bmp, wxNullBitmap, wxITEM_NORMAL,
                    wxGetTranslation(def.tooltip));
}

} // anonymous namespace

// Builds the whole bar in one go: the buttons of the frame kind, the identity choice for the main
// frame, then the closing group of help, close and exit. False means that the arguments were
// wrong, or that the toolkit could not create or lay out the bar.
bool CreateZToolbar(wxFrame *frame, int frameKind)
{
   wxCHECK_MSG( frame, false, "no frame in CreateZToolbar" );
   wxCHECK_MSG( frameKind >= 0 && frameKind < WXFRAME_MAX, false,
                "unknown frame id in CreateZToolbar" );

   // The option counts from 0 and show from 1, so that bit 0 means icons: 0 gives 1 and 2 gives 3,
   // both with the bit set, while 1 gives 2 without it. With no application or profile yet, the
   // option's default value decides.
   const long images = zApp && zApp->GetProfile()
                          ? GetNumericOptionValue(zApp->GetProfile(), ZOPT_ShowTbarImages)
                          : GetNumericOptionDefault(ZOPT_ShowTbarImages);
   // 1 icons, 2 text, 3 both
   const int show = int(images) + 1;

   long style = wxTB_HORIZONTAL | wxTB_FLAT | wxTB_DOCKABLE;
   if ( !(show & 1) )
      style |= wxTB_NOICONS;
   if ( show == 3 )
      style |= wxTB_TEXT;

   wxToolBar *toolbar = frame->CreateToolBar(style, wxID_ANY, "toolbar");
   if ( !toolbar )
      return false;
   // Must come before the first tool is added, because the toolkit lays the tools out for the size
   // it knows by then.
   if ( show & 1 )
      toolbar->SetToolBitmapSize(wxSize(24, 24));

   // Zeros in the list become separators on the way; -1 is the end mark and is never passed on as
   // a row.
   for ( const int *row = gs_frameButtons[frameKind]; *row != -1; row++ )
      AddToolbarButton(toolbar, *row, show);

   if ( frameKind == WXFRAME_MAIN )
   {
      // There may be no identity choice to show; a null result leaves the bar without one.
      if ( wxChoice *ident = CreateIdentCombo(toolbar) )
         toolbar->AddControl(ident, wxString());
   }

   toolbar->AddSeparator();
   AddToolbarButton(toolbar, WXTBAR_MAIN_HELP, show);
   toolbar->AddSeparator();
   // The main frame gets no close button; its bar ends with help and exit.
   if ( frameKind != WXFRAME_MAIN )
   {
      AddToolbarButton(toolbar, WXTBAR_CLOSE, show);
      toolbar->AddSeparator();
   }
   AddToolbarButton(toolbar, WXTBAR_MAIN_EXIT, show);

   // The toolkit arranges the tools only now, so a tool added after this call would need another
   // Realize() to appear.
   return toolbar->Realize();
}
