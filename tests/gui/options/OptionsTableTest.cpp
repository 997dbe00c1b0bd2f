// The options field and key tables as data: their counts, page ranges, keys and
// defaults against the option table, a spread of exact rows, and the enabling rule
// over the real rows. Needs no display.
#include "gui/options/OptionsFields.h"
#include "Options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Type and flags are packed into one word of the field table; these two helpers split it by row
// number, so the tests need not know the layout.
int TypeOf(int n) { return GetOptionFieldType(gs_aOptionFields[n].flags); }
std::uint32_t FlagsOf(int n) { return GetOptionFieldFlags(gs_aOptionFields[n].flags); }
// A keyless row has an empty name, not a null one, which is why the first character can be read
// without a null check.
bool HasKey(int n) { return *gs_aConfigDefaults[n].GetName() != '\0'; }

// Rows come back in ascending order, so the tests can compare the result with a literal list. A
// mask of several flags would gather the rows having at least one of them.
std::vector<int> RowsWith(std::uint32_t flag)
{
   std::vector<int> rows;
   for ( int n = 0; n < ConfigField_Max; n++ )
      if ( FlagsOf(n) & flag )
         rows.push_back(n);
   return rows;
}

// the option table's row of a key, or null
const ConfigValueDefault *OptionRowOf(const char *key)
{
   // The match is exact and case sensitive, and the first row with the key wins. The pointer
   // refers to the table's own row, not to a copy.
   for ( size_t n = 0; n < GetOptionCount(); n++ )
      if ( std::strcmp(GetOptionRow(n).GetName(), key) == 0 )
         return &GetOptionRow(n);
   return nullptr;
}

// These are the keys of rows 151 to 155. DefaultsEqualOptionTable treats them apart, because the
// option table must have no row for them.
bool IsHookKey(const std::string& key)
{
   return key == "FolderOpenHook" || key == "FolderUpdateHook" ||
          key == "FolderExpungeHook" || key == "FolderSetMessageFlagHook" ||
          key == "FolderClearMessageFlagHook";
}

} // anonymous namespace

TEST(OptionsTable, RowsPerType)
{
   // The counts add up to 311, the number of rows, so adding, removing or retyping a row means
   // changing this map as well.
   const std::map<int, int> expected =
   {
      { Field_Bool, 92 }, { Field_Message, 87 }, { Field_Text, 32 },
      { Field_Number, 22 }, { Field_Colour, 22 }, { Field_SubDlg, 12 },
      { Field_File, 11 }, { Field_Folder, 9 }, { Field_Combo, 8 },
      { Field_List, 5 }, { Field_Radio, 4 }, { Field_Font, 3 },
      { Field_Password, 2 }, { Field_XFace, 1 }, { Field_Dir, 1 },
   };

   std::map<int, int> seen;
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      // exactly one known type, nothing in bits 16 to 23
      EXPECT_EQ(gs_aOptionFields[n].flags & 0x00ff0000u, 0u) << "row " << n;
      // Names the offending row when a type is not in the map; the comparison at the end would
      // only show that the totals differ.
      EXPECT_EQ(expected.count(TypeOf(n)), 1u) << "row " << n << " type " << TypeOf(n);
      EXPECT_NE(gs_aOptionFields[n].label, nullptr) << "row " << n;
      seen[TypeOf(n)]++;
   }
   // Map equality compares the types as well as the counts, so a type that no row uses any more
   // fails too, being absent from the map of those seen.
   EXPECT_EQ(seen, expected);
}

TEST(OptionsTable, FlagCounts)
{
   EXPECT_EQ(RowsWith(NotInFolderDialogs).size(), 38u);
   EXPECT_EQ(RowsWith(NotForIdentity).size(), 38u);
   EXPECT_EQ(RowsWith(Advanced).size(), 33u);
   EXPECT_EQ(RowsWith(FolderDialogOnly).size(), 16u);
   // For these rarer flags the rows themselves are pinned, so moving a flag from one row to
   // another fails even though the count stays the same.
   EXPECT_EQ(RowsWith(NeedsRestart),
             (std::vector<int>{ 116, 117, 126, 127, 209, 238, 280, 284, 287, 288, 310 }));
   EXPECT_EQ(RowsWith(NeedsTest), (std::vector<int>{ 5, 9, 20 }));
   EXPECT_EQ(RowsWith(Inverse), (std::vector<int>{ 55, 277, 310 }));

   // no bit outside the seven flags, and never both dialog-kind restrictions
   const std::uint32_t known = NotInFolderDialogs | Inverse | FolderDialogOnly |
                               NeedsTest | NeedsRestart | Advanced | NotForIdentity;
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      EXPECT_EQ(FlagsOf(n) & ~known, 0u) << "row " << n;
      // A row with both flags would appear nowhere: one takes it out of the folder dialogs, the
      // other out of the program and identity dialogs.
      EXPECT_FALSE((FlagsOf(n) & NotInFolderDialogs) && (FlagsOf(n) & FolderDialogOnly))
         << "row " << n;
   }
}

TEST(OptionsTable, KeysAndKinds)
{
   int keyed = 0, numeric = 0;
   // Collects the keyless rows that are real controls rather than text, so that a control losing
   // its key by accident shows up in the list below.
   std::vector<int> keylessNotMessage;
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      const ConfigValueDefault& row = gs_aConfigDefaults[n];
      // Keyless rows leave the loop before the counters. They read as numeric 0 and would
      // otherwise be counted among the numeric rows.
      if ( !HasKey(n) )
      {
         // the empty row: numeric 0
         EXPECT_TRUE(row.IsNumeric()) << "row " << n;
         EXPECT_EQ(row.GetLong(), 0) << "row " << n;
         if ( TypeOf(n) != Field_Message )
            keylessNotMessage.push_back(n);
         continue;
      }

      keyed++;
      if ( row.IsNumeric() )
         numeric++;

      SCOPED_TRACE(testing::Message() << "row " << n << " " << row.GetName());
      switch ( TypeOf(n) )
      {
         case Field_Number:
         case Field_Bool:
         case Field_Radio:
            EXPECT_TRUE(row.IsNumeric());
            break;

         case Field_Combo:
            // the dial-up connection is stored by name
            EXPECT_EQ(row.IsNumeric(), n != ConfigField_RasConnection);
            break;

         case Field_XFace:
         case Field_SubDlg:
            // Other rows of these types, such as 16 and 52, have no key and never get here. Row 83
            // is the XFace row; 194 and 195 open a dialog but still have a string stored under
            // their key.
            EXPECT_TRUE(n == 83 || n == 194 || n == 195);
            EXPECT_FALSE(row.IsNumeric());
            break;

         case Field_Message:
            ADD_FAILURE() << "a message row has a key";
            break;

         default:
            // The remaining types all keep a string: texts, passwords, files, folders,
            // directories, lists, fonts and colours. A colour is stored by name or as RGB text,
            // such as "white" in row 89.
            EXPECT_FALSE(row.IsNumeric());
      }
   }

   // The totals fit together: 311 rows less 208 keyed leaves 103, which is the 87 message rows
   // plus the 16 controls listed below.
   EXPECT_EQ(keyed, 208);
   EXPECT_EQ(numeric, 120);
   EXPECT_EQ(keyed - numeric, 88);
   EXPECT_EQ(keylessNotMessage, (std::vector<int>{ 16, 52, 53, 70, 100, 101, 157, 199,
                                                   223, 224, 225, 247, 294, 306, 307, 310 }));

   EXPECT_FALSE(gs_aConfigDefaults[ConfigField_RasConnection].IsNumeric());
   EXPECT_STREQ(gs_aConfigDefaults[ConfigField_RasConnection].GetString(), "");

   // the two polling rows edit one key, the global and the folder's
   EXPECT_STREQ(gs_aConfigDefaults[68].GetName(), "PollIncomingDelay");
   EXPECT_STREQ(gs_aConfigDefaults[71].GetName(), "PollIncomingDelay");
}

// one default per key: what the pages show is what the rest of the program reads
TEST(OptionsTable, DefaultsEqualOptionTable)
{
   // Counts the rows that take the exception below. The final check for 5 makes sure that no hook
   // row has dropped out of the table or been renamed past it.
   int hooks = 0;
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      if ( !HasKey(n) )
         continue;

      const ConfigValueDefault& mine = gs_aConfigDefaults[n];
      SCOPED_TRACE(testing::Message() << "row " << n << " " << mine.GetName());
      const ConfigValueDefault *opt = OptionRowOf(mine.GetName());
      // Hook rows are checked the other way round: the option table must not know the key, and the
      // default must be an empty string. Giving a hook a row in the option table fails here until
      // the exception is removed.
      if ( IsHookKey(mine.GetName()) )
      {
         hooks++;
         EXPECT_EQ(opt, nullptr);
         EXPECT_STREQ(mine.GetString(), "");
         continue;
      }

      // Has to be an ASSERT, since the pointer is used right after it. A key missing from the
      // option table therefore ends the test at that row.
      ASSERT_NE(opt, nullptr);
      EXPECT_EQ(mine.IsNumeric(), opt->IsNumeric());
      // The kind of the value decides which getter may be compared; the line before has checked
      // that both tables agree on the kind.
      if ( mine.IsNumeric() )
         EXPECT_EQ(mine.GetLong(), opt->GetLong());
      else
         EXPECT_STREQ(mine.GetString(), opt->GetString());
   }
   EXPECT_EQ(hooks, 5);
}

TEST(OptionsTable, PageRanges)
{
   // first and last row of each page, in row order
   static const struct { int first, last, firstRow, lastRow; } pages[] =
   {
      { ConfigField_IdentFirst, ConfigField_IdentLast, 0, 16 },
      { ConfigField_NetworkFirst, ConfigField_NetworkLast, 17, 49 },
      { ConfigField_NewMailFirst, ConfigField_NewMailLast, 50, 74 },
      { ConfigField_ComposeFirst, ConfigField_ComposeLast, 75, 101 },
      { ConfigField_ReplyFirst, ConfigField_ReplyLast, 102, 112 },
      { ConfigField_FoldersFirst, ConfigField_FoldersLast, 113, 141 },
      { ConfigField_PythonFirst, ConfigField_PythonLast, 142, 155 },
      { ConfigField_MessageViewFirst, ConfigField_MessageViewLast, 156, 196 },
      { ConfigField_FolderViewFirst, ConfigField_FolderViewLast, 197, 231 },
      { ConfigField_FolderTreeFirst, ConfigField_FolderTreeLast, 232, 247 },
      { ConfigField_AdbFirst, ConfigField_AdbLast, 248, 261 },
      { ConfigField_HelpersFirst, ConfigField_HelpersLast, 262, 274 },
      { ConfigField_OthersFirst, ConfigField_OthersLast, 275, 298 },
      { ConfigField_SyncFirst, ConfigField_SyncLast, 299, 310 },
   };

   // Holds the row at which the next page must start. The first page ends at 16, so the second has
   // to start at 17; a larger start would be a gap and a smaller one an overlap.
   int next = 0;
   for ( const auto& p : pages )
   {
      // a page is given the row before its first one
      EXPECT_EQ(p.first + 1, p.firstRow);
      EXPECT_EQ(p.last, p.lastRow);
      EXPECT_EQ(p.firstRow, next) << "gap or overlap before row " << p.firstRow;
      next = p.last + 1;
   }
   // After the last page the expected start is 310 + 1, which must be the total, so no row is left
   // without a page at the end.
   EXPECT_EQ(next, ConfigField_Max);
   EXPECT_EQ(ConfigField_Max, 311);
}

TEST(OptionsTable, EnablingFields)
{
   // Here the ranges are half open: end is the first row of the next page in row order, as
   // GetOptionEnableAnswer expects it.
   static const struct { int first, end; } pages[] =
   {
      { 0, 17 }, { 17, 50 }, { 50, 75 }, { 75, 102 }, { 102, 113 }, { 113, 142 },
      { 142, 156 }, { 156, 197 }, { 197, 232 }, { 232, 248 }, { 248, 262 },
      { 262, 275 }, { 275, 299 }, { 299, 311 },
   };

   int enabled = 0;
   std::map<int, int> byControllerType;
   std::set<int> controllers;
   std::map<int, int> inverse;
   for ( const auto& p : pages )
   {
      for ( int n = p.first; n < p.end; n++ )
      {
         // A positive value names the controlling row and a negative one the same with the sense
         // turned round: row 31 has -30 and is enabled while row 30 is off. Since -1 means no
         // controller, an inverse link to row 1 cannot be written.
         const int e = gs_aOptionFields[n].enable;
         // Both are left unset here and read only after GetOptionControllingField has returned
         // true.
         int c;
         bool inv;
         if ( !GetOptionControllingField(e, &c, &inv) )
         {
            EXPECT_EQ(e, -1) << "row " << n;
            continue;
         }

         enabled++;
         // The rule works within the range of one page and answers OutOfRange for a controller
         // elsewhere, so a link across pages could never take effect.
         EXPECT_GE(c, p.first) << "row " << n << " is controlled from another page";
         EXPECT_LT(c, p.end) << "row " << n << " is controlled from another page";
         // controllers come first, so one pass settles a chain; 289 is text only
         if ( n != 289 )
         {
            EXPECT_LT(c, n) << "row " << n;
         }
         controllers.insert(c);
         // Counts links, not distinct controllers: row 143 alone adds five for the hooks. The
         // counts therefore add up to the 81 controlled rows, while the set holds 42 controllers.
         byControllerType[TypeOf(c)]++;
         if ( inv )
            inverse[n] = c;
      }
   }

   EXPECT_EQ(enabled, 81);
   EXPECT_EQ(controllers.size(), 42u);
   EXPECT_EQ(byControllerType, (std::map<int, int>{ { Field_Bool, 67 }, { Field_Text, 7 },
                                                    { Field_Radio, 4 }, { Field_Combo, 2 },
                                                    { Field_File, 1 } }));
   // Maps each row to the controller it follows in reverse. This is separate from the Inverse
   // flag: row 55 has the flag but a positive link to 53, and row 31 has a negative link but no
   // flag.
   EXPECT_EQ(inverse, (std::map<int, int>{ { 31, 30 }, { 98, 97 }, { 115, 114 },
                                           { 116, 115 }, { 117, 115 } }));
   EXPECT_EQ(gs_aOptionFields[289].enable, 290);
}

// a spread of rows exactly as they stand
TEST(OptionsTable, ExactRows)
{
   // Two kinds of null matter in these rows. A null key marks a keyless row, whose number and text
   // are then ignored; a null text on a keyed row says the default is numeric. An empty text is a
   // real string default, as in row 5.
   static const struct
   {
      int row;
      const char *label;
      int type;
      std::uint32_t flags;
      int enable;
      const char *key;    // null: keyless
      long number;        // numeric rows
      const char *text;   // text rows (null: numeric)
   } rows[] =
   {
      { 5, "&E-mail address", Field_Text, NeedsTest, -1, "ReturnAddress", 0, "" },
      { 9, "&Domain", Field_Text, NeedsTest, 8, "HostName", 0, "" },
      { 15, "&vCard file", Field_File, 0, 14, "VCard", 0, "vcard.vcf" },
      { 16, "Set &global password", Field_SubDlg, NotForIdentity, -1, nullptr, 0, nullptr },
      { 18, "&POP server", Field_Text, NotInFolderDialogs, -1, "Pop3Host", 0, "pop" },
      { 19, "&IMAP server", Field_Text, NotInFolderDialogs, -1, "Imap4Host", 0, "imap" },
      { 20, "SMTP (&mail) server", Field_Text, NeedsTest, -1, "MailHost", 0, "mail" },
      { 23, "Send &8 bit data", Field_Bool, Advanced, -1, "Mail8Bit", 1, nullptr },
      { 25, "SMTP server &user ID", Field_Text, 0, -1, "MailHostLogin", 0, "" },
      { 26, "SMTP server pa&ssword", Field_Password, 0, 25, "MailHostPw", 0, "" },
      { 30, "Try to guess SMTP sender header", Field_Bool, Advanced, 25, "GuessSender", 1, nullptr },
      { 31, "SMTP sender header", Field_Text, Advanced, -30, "Sender", 0, "" },
      { 33, "SS&L/TLS for SMTP server:Don't use SSL at all:Use TLS if available:"
            "Use TLS only:Use SSL only", Field_Combo, 0, -1, "MailHostSSL", 1, nullptr },
      { 34, "&Accept unsigned certificates for SMTP", Field_Bool, 0, 33,
            "MailHostSSLUnsigned", 0, nullptr },
      { 35, "SSL/TLS for NNTP s&erver:Don't use SSL at all:Use TLS if available:"
            "Use TLS only:Use SSL only", Field_Combo, 0, -1, "NewsHostSSL", 1, nullptr },
      { 36, "A&ccept unsigned certificates for NNTP", Field_Bool, 0, 35,
            "NewsHostSSLUnsigned", 0, nullptr },
      { 38, "&Dial-up network support", Field_Bool, NotInFolderDialogs | NotForIdentity, -1,
            "DialUpNetSupport", 0, nullptr },
      { 40, "&RAS connection to use", Field_Combo, NotInFolderDialogs | NotForIdentity, 38,
            "RasConnection", 0, "" },
      { 42, "&Keep alive interval in seconds", Field_Number, 0, -1, "UpdateInterval", 1500, nullptr },
      { 49, "&Rsh timeout", Field_Number, Advanced | NotForIdentity, -1, "TCPRshTimeout", 0, nullptr },
      { 52, "Configure &filters...", Field_SubDlg, FolderDialogOnly, -1, nullptr, 0, nullptr },
      { 53, "&Collect new mail from this folder", Field_Bool, FolderDialogOnly, -1,
            nullptr, 0, nullptr },
      { 54, "&To this folder", Field_Folder, Advanced | FolderDialogOnly, 53,
            "NewMailFolder", 0, "" },
      { 55, "&Leave mail in this folder", Field_Bool, FolderDialogOnly | Inverse, 53,
            "MoveNewMail", 1, nullptr },
      { 71, "Polling &interval in seconds", Field_Number, FolderDialogOnly, 70,
            "PollIncomingDelay", 300, nullptr },
      { 83, "Configure &XFace...", Field_XFace, 0, -1, "XFace", 0, "$HOME/.xface" },
      { 84, "&Wrap margin", Field_Number, NotForIdentity, -1, "WrapMargin", 75, nullptr },
      { 89, "Back&ground colour", Field_Colour, NotForIdentity, -1, "CViewBGColout", 0, "white" },
      { 94, "Attachments check rege&x", Field_Text, NotForIdentity, 93,
            "AttachmentsCheckRegex", 0, "\\<(attach|enclose)" },
      { 98, "&Confirm sending mail", Field_Bool, Advanced | NotForIdentity, -97,
            "ConfirmSend", 0, nullptr },
      { 105, "&Forward string in subject", Field_Text, 0, -1, "ForwardPrefix", 0,
            "Forwarded message: " },
      { 107, "Quote &original message in reply", Field_Radio, 0, -1, "ReplyQuoteInsert", 2, nullptr },
      { 109, "Reply prefi&x", Field_Text, 0, 107, "ReplyQuote", 0, "> " },
      { 112, "&Quote empty lines too", Field_Bool, Advanced, 109, "ReplyQuoteEmpty", 1, nullptr },
      { 114, "Don't open any folders at startup", Field_Bool, NotInFolderDialogs, -1,
            "DontOpenAtStartup", 0, nullptr },
      { 115, "Reopen last open folders", Field_Bool, NotInFolderDialogs, -114,
            "ReopenLastFolder", 1, nullptr },
      { 116, "Folders to open on &startup", Field_List, NotInFolderDialogs | NeedsRestart, -115,
            "OpenFolders", 0, "" },
      { 117, "Folder opened in &main frame", Field_Folder, NotInFolderDialogs | NeedsRestart,
            -115, "MainFolder", 0, "" },
      { 140, "Status &bar format", Field_Text, Advanced, -1, "StatusBarFmt", 0,
            "%f (%t messages, %u unread, %n new)" },
      { 143, "&Enable Python", Field_Bool, NotInFolderDialogs, -1, "UsePython", 0, nullptr },
      { 151, "Folder &open callback", Field_Text, 0, 143, "FolderOpenHook", 0, "" },
      { 155, "Flag &clear callback", Field_Text, 0, 143, "FolderClearMessageFlagHook", 0, "" },
      { 166, "Colour for header &names", Field_Colour, 0, -1, "MViewHeaderNamesColour", 0,
            "RGB(128,64,64)" },
      { 194, "Configure &headers to show...", Field_SubDlg, 0, -1, "MsgViewHeaders", 0,
            "Date:From:Subject:Newsgroups:To:Cc:Bcc:Reply-To:" },
      { 196, "&Title of message view frame", Field_Text, 0, -1, "MViewTitleFmt", 0,
            "from $from about \"$subject\"" },
      { 199, "&Go to this message:First unread:First:Last", Field_Radio, 0, -1,
            nullptr, 0, nullptr },
      { 226, "Show size in &units of:automatic:autobytes:bytes:kbytes:mbytes", Field_Combo,
            0, -1, "SizeFormat", 0, nullptr },
      { 238, "Folder tree &format", Field_Text, NeedsRestart, -1, "FTreeFormat", 0, " (%t, %u)" },
      { 251, "&Mailing list addresses", Field_List, 0, -1, "MLAddresses", 0, "" },
      { 254, "Collect addresses in &incoming mail", Field_Radio, 0, -1, "AutoCollect", 2, nullptr },
      { 269, "&External editor", Field_File, 0, -1, "ExternalEditor", 0,
            "x-terminal-emulator -e sensible-editor %s" },
      { 270, "Always &use it", Field_Bool, 0, 269, "AlwaysUseExtEditor", 0, nullptr },
      { 273, "&GPG command", Field_File, 0, -1, "PGPCommand", 0, "gpg" },
      { 277, "Log to &file", Field_File, Inverse, -1, "LogFile", 0, "" },
      { 278, "Debug server and mailbox access", Field_Bool, 0, -1, "MailDebug", 0, nullptr },
      { 284, "Show toolbar buttons and notebook tabs &as:Images:Text:Both", Field_Radio,
            NeedsRestart, -1, "ShowTbarImages", 0, nullptr },
      { 289, "\nZelmarin may highlight the options having non default\nvalues, whether they "
             "are set specifically at this folder\nlevel or inherited from parent.",
            Field_Message, 0, 290, nullptr, 0, nullptr },
      { 290, "Show option values &origin", Field_Bool, 0, -1, "ShowOptionOrigin", 1, nullptr },
      { 291, "Colour for options set here", Field_Colour, 0, 290, "OptionSetHereCol", 0, "blue" },
      { 292, "Colour for inherited options", Field_Colour, 0, 290, "OptionInheritedCol", 0,
            "RGB(0, 0, 127)" },
      { 298, "Rememeber a&way status", Field_Bool, 0, -1, "RememberAway", 0, nullptr },
      { 301, "Remote (IMAP) folder for synchronisation", Field_Folder, NotForIdentity, 300,
            "SyncFolder", 0, "ZelmarinSharedConfig" },
      { 309, "If a non empty filename is specified here, Zelmarin uses\nthis file instead "
             "of the registry for storing all of its\noptions. This may be useful if you "
             "want to share the same\nfile among several machines.",
            Field_Message, 0, -1, nullptr, 0, nullptr },
      { 310, "&Config file", Field_File,
            NotInFolderDialogs | Inverse | NotForIdentity | NeedsRestart, -1, nullptr, 0, nullptr },
   };

   for ( const auto& r : rows )
   {
      SCOPED_TRACE(testing::Message() << "row " << r.row);
      const OptionField& f = gs_aOptionFields[r.row];
      const ConfigValueDefault& d = gs_aConfigDefaults[r.row];
      EXPECT_STREQ(f.label, r.label);
      EXPECT_EQ(TypeOf(r.row), r.type);
      EXPECT_EQ(FlagsOf(r.row), r.flags);
      EXPECT_EQ(f.enable, r.enable);
      // The table stores a missing key as an empty name, so null is turned into that before
      // comparing.
      EXPECT_STREQ(d.GetName(), r.key ? r.key : "");
      // The value of a keyless row is not compared here, since KeysAndKinds already requires it to
      // be numeric 0.
      if ( !r.key )
         continue;
      // The kind is checked first, so that a numeric 0 and an empty string are not taken for each
      // other.
      EXPECT_EQ(d.IsNumeric(), r.text == nullptr);
      if ( r.text )
         EXPECT_STREQ(d.GetString(), r.text);
      else
         EXPECT_EQ(d.GetLong(), r.number);
   }

   // the spacer rows are empty or line breaks only
   EXPECT_STREQ(gs_aOptionFields[79].label, "");
   EXPECT_STREQ(gs_aOptionFields[263].label, "\n");
   EXPECT_STREQ(gs_aOptionFields[308].label, "\n\n");
}

TEST(OptionsTable, ChoicesInLabels)
{
   // the number of choices after the label; 0: a radio box gets No, Ask, Yes
   static const struct { int row; size_t choices; } rows[] =
   {
      { 33, 4 }, { 35, 4 }, { 103, 4 }, { 106, 3 }, { 107, 0 }, { 137, 4 },
      { 199, 3 }, { 226, 5 }, { 254, 0 }, { 284, 3 },
   };
   for ( const auto& r : rows )
   {
      const std::string label = gs_aOptionFields[r.row].label;
      size_t colons = 0;
      for ( char ch : label )
         colons += ch == ':';
      EXPECT_EQ(colons, r.choices) << "row " << r.row << ": " << label;
   }
}

TEST(OptionsTable, ListSeparators)
{
   for ( int n = 0; n < ConfigField_Max; n++ )
   {
      if ( TypeOf(n) == Field_List )
      {
         // Only list rows are asked. The startup folders are separated by semicolons and the other
         // lists by colons; changing a separator would split lists that are already stored in a
         // different way.
         EXPECT_EQ(GetOptionListSeparator(n), n == 116 ? ';' : ':') << "row " << n;
      }
   }
   // Ties the literal 116 used in the loop to the constant, so the exception cannot drift to
   // another row unnoticed.
   EXPECT_EQ(ConfigField_OpenFolders, 116);
}

TEST(OptionsEnabling, Rule)
{
   // Fills the state from positional arguments, in the order exists, enabled, checked, selection,
   // hasText. Four of the five are bool, so swapping two of them still compiles.
   auto state = [](bool exists, bool enabled, bool checked, int selection, bool hasText)
   {
      OptionControlState s;
      s.exists = exists;
      s.enabled = enabled;
      s.checked = checked;
      s.selection = selection;
      s.hasText = hasText;
      return s;
   };

   // A small page of rows 10 to 19 for trying the limits: 10 and 19 are accepted as controllers, 9
   // and 20 are not, and -25 is judged by the row it names, 25.
   static const int first = 10, end = 20;
   const struct
   {
      int enable;
      // This is the type of the controller, not of the field being enabled. It decides which part
      // of the state counts: checked for a check box, a selection other than 0 for a radio box or
      // combo, hasText for the text kinds. A text controller that is ticked with selection 1 but
      // has no text still disables.
      int type;
      OptionControlState state;
      OptionEnableAnswer answer;
   } cases[] =
   {
      { -1, Field_Bool, state(true, true, false, 0, false), OptionEnable_Untouched },
      { 12, Field_Bool, state(true, true, true, 0, false), OptionEnable_Enable },
      { 12, Field_Bool, state(true, true, false, 0, false), OptionEnable_Disable },
      { -12, Field_Bool, state(true, true, true, 0, false), OptionEnable_Disable },
      { -12, Field_Bool, state(true, true, false, 0, false), OptionEnable_Enable },
      // a disabled controller disables in either sense
      { 12, Field_Bool, state(true, false, true, 0, false), OptionEnable_Disable },
      { -12, Field_Bool, state(true, false, false, 0, false), OptionEnable_Disable },
      { 12, Field_Radio, state(true, true, false, 0, false), OptionEnable_Disable },
      { 12, Field_Radio, state(true, true, false, 1, false), OptionEnable_Enable },
      { 12, Field_Combo, state(true, true, false, 3, false), OptionEnable_Enable },
      { -12, Field_Combo, state(true, true, false, 0, false), OptionEnable_Enable },
      { 12, Field_Text, state(true, true, true, 1, false), OptionEnable_Disable },
      { 12, Field_Text, state(true, true, false, 0, true), OptionEnable_Enable },
      { 12, Field_Number, state(true, true, false, 0, true), OptionEnable_Enable },
      { 12, Field_Password, state(true, true, false, 0, false), OptionEnable_Disable },
      { 12, Field_File, state(true, true, false, 0, true), OptionEnable_Enable },
      { 12, Field_Folder, state(true, true, false, 0, true), OptionEnable_Enable },
      { 12, Field_Dir, state(true, true, false, 0, true), OptionEnable_Enable },
      { 12, Field_Font, state(true, true, false, 0, true), OptionEnable_Enable },
      // a controller left out of the dialog leaves the field alone
      { 12, Field_Bool, state(false, true, false, 0, false), OptionEnable_Untouched },
      { 9, Field_Bool, state(true, true, true, 0, false), OptionEnable_OutOfRange },
      { 20, Field_Bool, state(true, true, true, 0, false), OptionEnable_OutOfRange },
      { -25, Field_Bool, state(true, true, true, 0, false), OptionEnable_OutOfRange },
      { 10, Field_Bool, state(true, true, true, 0, false), OptionEnable_Enable },
      { 19, Field_Bool, state(true, true, true, 0, false), OptionEnable_Enable },
      { 12, Field_Message, state(true, true, true, 1, true), OptionEnable_BadType },
      { 12, Field_List, state(true, true, true, 1, true), OptionEnable_BadType },
      { 12, Field_Colour, state(true, true, true, 1, true), OptionEnable_BadType },
      { 12, Field_SubDlg, state(true, true, true, 1, true), OptionEnable_BadType },
   };

   for ( const auto& c : cases )
   {
      // The bad type cases set every part of the state to an "on" value, so the answer there can
      // come only from the type.
      EXPECT_EQ(GetOptionEnableAnswer(c.enable, first, end, c.type, c.state), c.answer)
         << "enable " << c.enable << " type " << c.type;
   }
}

namespace
{

// The enabled state of every field of one page, by the rule applied in field order
// over the real rows, from what the user set: check boxes ticked, texts typed,
// choices made. Fields not named are unticked, empty or at the first choice.
class PageModel
{
public:
   // Takes the page as a half open range, the form the rule itself uses.
   PageModel(int first, int end) : m_first(first), m_end(end) { }

   // The setters only record what the user did and return the model so that calls can be chained.
   // Nothing is worked out before Settle, so their order does not matter, except that a later
   // Choose for the same row replaces the earlier one.
   PageModel& Tick(int n) { m_checked.insert(n); return *this; }
   PageModel& Type(int n) { m_text.insert(n); return *this; }
   PageModel& Choose(int n, int sel) { m_sel[n] = sel; return *this; }
   // Marks a row as having no control in this dialog. Settle still lists it as enabled, so
   // Disabled never reports it.
   PageModel& LeaveOut(int n) { m_absent.insert(n); return *this; }

   // Starts with every row enabled and goes through the page once, upwards. As controllers come
   // before the rows they control, a disabled row passes its state down the chain: with 114 and
   // 115 ticked, 115 is disabled by 114, and 116 then by the disabled 115.
   std::map<int, bool> Settle() const
   {
      std::map<int, bool> enabled;
      for ( int n = m_first; n < m_end; n++ )
         enabled[n] = true;

      for ( int n = m_first; n < m_end; n++ )
      {
         if ( m_absent.count(n) )
            continue;
         int c;
         bool inv;
         if ( !GetOptionControllingField(gs_aOptionFields[n].enable, &c, &inv) )
            continue;

         OptionControlState s;
         s.exists = !m_absent.count(c);
         // A controller outside the page has no entry in the map. Looking it up with count first
         // avoids adding one, and the rule then answers OutOfRange, which is reported below.
         s.enabled = enabled.count(c) ? enabled[c] : true;
         // an inverted check box shows the negation of what the user ticks here
         s.checked = m_checked.count(c) != 0;
         s.hasText = m_text.count(c) != 0;
         const auto sel = m_sel.find(c);
         // With no choice recorded the first one counts as selected, and for the rule selection 0
         // means off.
         s.selection = sel == m_sel.end() ? 0 : sel->second;

         switch ( GetOptionEnableAnswer(gs_aOptionFields[n].enable, m_first, m_end,
                                        TypeOf(c), s) )
         {
            case OptionEnable_Enable: enabled[n] = true; break;
            case OptionEnable_Disable: enabled[n] = false; break;
            case OptionEnable_Untouched: break;
            default:
               // OutOfRange and BadType mean a wrong table entry, so the pass stops there. The map
               // already has an entry for every row of the page, so callers can still look rows up
               // in it.
               ADD_FAILURE() << "row " << n << " stops the update";
               return enabled;
         }
      }
      return enabled;
   }

private:
   int m_first, m_end;
   std::set<int> m_checked, m_text, m_absent;
   std::map<int, int> m_sel;
};

// the fields among \a rows that are disabled
std::vector<int> Disabled(const std::map<int, bool>& enabled, std::vector<int> rows)
{
   std::vector<int> off;
   for ( int n : rows )
      if ( !enabled.at(n) )
         off.push_back(n);
   return off;
}

} // anonymous namespace

TEST(OptionsEnabling, ChainsOverTheRows)
{
   const std::vector<int> folders{ 115, 116, 117 };
   // Ticking 114 disables 115, and that alone disables 116 and 117, whatever the tick in 115 says.
   // In the next case 115 is enabled and ticked, and its inverse links turn the two rows off. With
   // nothing ticked all three are enabled.
   EXPECT_EQ(Disabled(PageModel(113, 142).Tick(114).Tick(115).Settle(), folders),
             (std::vector<int>{ 115, 116, 117 }));
   EXPECT_EQ(Disabled(PageModel(113, 142).Tick(115).Settle(), folders),
             (std::vector<int>{ 116, 117 }));
   EXPECT_EQ(Disabled(PageModel(113, 142).Settle(), folders), std::vector<int>{});

   const std::vector<int> reply{ 108, 109, 110, 111, 112 };
   // The text typed in 109 does not help here: choice 0 in row 107 disables 109, and a disabled
   // controller disables row 112 after it.
   EXPECT_EQ(Disabled(PageModel(102, 113).Choose(107, 0).Type(109).Settle(), reply), reply);
   // With choice 1 the prefix in row 109 can be edited but is empty, so the rows that depend on
   // its text stay off.
   EXPECT_EQ(Disabled(PageModel(102, 113).Choose(107, 1).Settle(), reply),
             (std::vector<int>{ 110, 111, 112 }));
   EXPECT_EQ(Disabled(PageModel(102, 113).Choose(107, 2).Type(109).Settle(), reply),
             std::vector<int>{});

   const std::vector<int> sender{ 29, 30, 31 };
   // Text in 25 enables 30, and the tick there turns 31 off through its inverse link. Without the
   // tick 31 is enabled. Without the text 30 is itself disabled, which disables 31 as well,
   // although an unticked 30 would otherwise enable it.
   EXPECT_EQ(Disabled(PageModel(17, 50).Type(25).Tick(30).Settle(), sender),
             (std::vector<int>{ 31 }));
   EXPECT_EQ(Disabled(PageModel(17, 50).Type(25).Settle(), sender), std::vector<int>{});
   EXPECT_EQ(Disabled(PageModel(17, 50).Settle(), sender), sender);

   EXPECT_EQ(Disabled(PageModel(75, 102).Tick(97).Settle(), { 98 }), (std::vector<int>{ 98 }));
   // Row 289 comes before its controller 290, yet one pass is enough: 290 has no controller of its
   // own, so its enabled state is final from the start.
   EXPECT_EQ(Disabled(PageModel(275, 299).Settle(), { 289, 291, 292 }),
             (std::vector<int>{ 289, 291, 292 }));
   EXPECT_EQ(Disabled(PageModel(275, 299).Tick(290).Settle(), { 289, 291, 292 }),
             std::vector<int>{});

   // the hooks follow "UsePython" in the program options; in a folder's pages row
   // 143 has no control and they stay enabled
   const std::vector<int> hooks{ 151, 152, 153, 154, 155 };
   EXPECT_EQ(Disabled(PageModel(142, 156).Settle(), hooks), hooks);
   EXPECT_EQ(Disabled(PageModel(142, 156).Tick(143).Settle(), hooks), std::vector<int>{});
   // Leaves out the rows by their flag, as the folder dialog does, and ticks nothing. The program
   // page in the same state has all five hooks disabled, so the difference comes only from row 143
   // being absent: the rule then answers Untouched and the hooks keep their initial enabled state.
   PageModel folderPage(142, 156);
   for ( int n = 142; n < 156; n++ )
      if ( FlagsOf(n) & NotInFolderDialogs )
         folderPage.LeaveOut(n);
   EXPECT_EQ(Disabled(folderPage.Settle(), hooks), std::vector<int>{});
}
