// The configured folder tree over a real configuration file: creation, the
// stored settings, flags, lookup, traversal and names from outside.
#include "FolderTestUtil.h"

#include "Password.h"

#include <wx/filefn.h>

#include <algorithm>

using namespace zmtest;

namespace
{

// Checks ZFolder objects against the text that reaches a real configuration file, so that the
// getters and the stored form are tested together. The fixture's helpers read the flushed file and
// cut single groups out of it, while Recorder collects the names a traversal visits and can end
// the walk at a chosen one. A typical test creates folders by path, changes them through setters
// or directly through their profile, and compares both sides. Folders with no place in the tree
// and the plain predicates on type and flags come last.
class FolderTreeTest : public FolderConfigTest
{
protected:
   // the lines of one group of the file, in order
   std::vector<std::string> GroupLines(const std::string& group)
   {
      const std::string text = FlushedFile();
      std::vector<std::string> lines;
      bool in = false;
      size_t pos = 0;
      while ( pos < text.size() )
      {
         size_t end = text.find('\n', pos);
         if ( end == std::string::npos )
            end = text.size();
         const std::string line = text.substr(pos, end - pos);
         // If the last line has no newline, end is text.size() and pos goes one past it, which
         // still ends the loop.
         pos = end + 1;
         // The header is compared whole, brackets included, so "Profiles/A" does not match
         // "[Profiles/A/B]". Any other header switches collecting off again.
         if ( !line.empty() && line[0] == '[' )
            in = line == "[" + group + "]";
         else if ( in && !line.empty() )
            lines.push_back(line);
      }
      // A missing group and an empty one both give an empty vector; a test that must tell them
      // apart asks HasGroup() as well.
      return lines;
   }

   bool HasGroup(const std::string& group)
   {
      // The closing bracket matters: without it "Profiles/A" would also be found in
      // "[Profiles/A/B]".
      return FlushedFile().find("[" + group + "]") != std::string::npos;
   }
};

// the names a traversal visits, in order
class Recorder : public ZFolderTraversal
{
public:
   // With the default empty stopAt no real folder name matches, so the walk runs to its end.
   explicit Recorder(const ZFolder& start, const wxString& stopAt = wxString())
      : ZFolderTraversal(start), m_stopAt(stopAt) { }
   bool OnVisitFolder(const wxString& name) override
   {
      // Recorded before the comparison, so the name that stops the walk is still in the list.
      m_names.push_back(name);
      return name != m_stopAt;
   }
   std::vector<wxString> m_names;
   wxString m_stopAt;
};

} // anonymous namespace

TEST_F(FolderTreeTest, CreatePathWritesGroupsAndEntries)
{
   ZFolder_obj root(ZFolder::Get(""));
   ASSERT_TRUE(root);
   // Counting before anything exists gives root a chance to remember 0; the same object must
   // report 1 after the creation below.
   EXPECT_EQ(root->GetSubfolderCount(), 0u);

   ZFolder_obj c(ZFolder::Create("A/B/C", ZF_FILE));
   ASSERT_TRUE(c);
   EXPECT_EQ(c->GetFullName(), "A/B/C");
   EXPECT_EQ(c->GetName(), "C");
   EXPECT_EQ(c->GetType(), ZF_FILE);
   EXPECT_TRUE(c->ShouldTryToCreate());

   EXPECT_TRUE(HasGroup("Profiles/A"));
   EXPECT_TRUE(HasGroup("Profiles/A/B"));
   // The groups on the way are made but stay empty: Type is written for the last component of the
   // path alone.
   EXPECT_EQ(GroupLines("Profiles/A"), std::vector<std::string>());
   EXPECT_EQ(GroupLines("Profiles/A/B"), std::vector<std::string>());
   EXPECT_EQ(GroupLines("Profiles/A/B/C"),
             (std::vector<std::string>{ "Type=1", "TryCreate=1" }));

   // the root counts its children again
   EXPECT_EQ(root->GetSubfolderCount(), 1u);

   // a type whose mailbox we can't create, or a group, gets no "TryCreate"
   ZFolder_obj pop(ZFolder::Create("A/Pop", ZF_POP));
   ZFolder_obj grp(ZFolder::Create("A/G", ZF_GROUP));
   EXPECT_EQ(GroupLines("Profiles/A/Pop"), std::vector<std::string>{ "Type=2" });
   EXPECT_EQ(GroupLines("Profiles/A/G"), std::vector<std::string>{ "Type=32" });

   // creating it again is refused and leaves it alone
   LogCapture log;
   // The type differs from the stored one, so an overwrite by the refused call would show in the
   // GetType() check below.
   EXPECT_FALSE(ZFolder::Create("A/B/C", ZF_IMAP));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error,
                              "Cannot create a folder 'A/B/C' which already exists."));
   EXPECT_EQ(c->GetType(), ZF_FILE);
}

TEST_F(FolderTreeTest, CreateSubfolderKeepsTheCount)
{
   ZFolder_obj a(ZFolder::Create("A", ZF_GROUP));
   ASSERT_TRUE(a);
   EXPECT_EQ(a->GetSubfolderCount(), 0u);

   ZFolder_obj x(a->CreateSubfolder("X", ZF_FILE));
   ASSERT_TRUE(x);
   EXPECT_EQ(x->GetFullName(), "A/X");
   EXPECT_EQ(a->GetSubfolderCount(), 1u);

   LogCapture log;
   EXPECT_FALSE(a->CreateSubfolder("X", ZF_FILE));
   EXPECT_TRUE(log.Contains("Cannot create subfolder 'X': folder with this name already exists."));

   // The cast makes the argument exactly a size_t index. A literal 0 is also a null pointer
   // constant and could match a string parameter.
   ZFolder_obj byIndex(a->GetSubfolder(size_t(0)));
   // The pointers are compared, not the names: a lookup by index must return the living object,
   // not a second one for the same group.
   EXPECT_EQ(byIndex.Get(), x.Get());
   EXPECT_FALSE(a->GetSubfolder(size_t(1)));
   ZFolder_obj parent(x->GetParent());
   EXPECT_EQ(parent.Get(), a.Get());
}

TEST_F(FolderTreeTest, LookupSharesObjects)
{
   ZFolder_obj ab(ZFolder::Create("A/B", ZF_FILE));
   // Get() accepts the trailing slash, although IsValidFullName() rejects "A/" in
   // NamesFromOutsideAreChecked.
   ZFolder_obj again(ZFolder::Get("A/B/"));
   ASSERT_TRUE(again);
   EXPECT_EQ(again.Get(), ab.Get());
   // Two holders, count two: whatever lets Get() find the existing object keeps no reference of
   // its own.
   EXPECT_EQ(ab->GetRefCount(), 2u);

   EXPECT_FALSE(ZFolder::Get("A/None"));

   ZFolder_obj root(ZFolder::Get(""));
   EXPECT_EQ(root->GetType(), ZF_ROOT);
   EXPECT_EQ(root->GetFlags(), 0);
   EXPECT_FALSE(root->GetParent());
   EXPECT_FALSE(root->NeedsNetwork());

   ZFolder_obj top(ZFolder::Get("A"));
   ZFolder_obj topParent(top->GetParent());
   // The parent of a top-level folder is the shared root object; a null parent is what the root
   // itself returns.
   EXPECT_EQ(topParent.Get(), root.Get());
}

TEST_F(FolderTreeTest, FlagsPackAboveTheTypeByte)
{
   ZFolder_obj f(ZFolder::Create("F", ZF_IMAP));
   ASSERT_TRUE(f);

   f->SetFlags(ZF_FLAG_ANONYMOUS | ZF_FLAG_LOCAL | ZF_FLAG_MONITOR);
   // Type and flags share one number: 3 + 256 + 65536 + 4194304, so the line reads "Type=4260099".
   // Index 0 also relies on Type being the first entry of the group.
   EXPECT_EQ(GroupLines("Profiles/F")[0],
             "Type=" + std::to_string(3 | 0x100 | 0x10000 | 0x400000));
   EXPECT_EQ(f->GetType(), ZF_IMAP);
   EXPECT_EQ(f->GetFlags(), 0x100 | 0x10000 | 0x400000);

   f->AddFlags(ZF_FLAG_HIDDEN);
   f->ResetFlags(ZF_FLAG_ANONYMOUS | ZF_FLAG_LOCAL);
   // AddFlags() and ResetFlags() touch just the bits they are given: 0x400000 survives both calls,
   // 0x20000 is new, 0x100 and 0x10000 are gone.
   EXPECT_EQ(f->GetFlags(), 0x20000 | 0x400000);
   EXPECT_EQ(f->GetType(), ZF_IMAP);

   // the type byte of the argument never leaks into the type
   f->SetFlags(0x7f | ZF_FLAG_COLLECT);
   EXPECT_EQ(f->GetType(), ZF_IMAP);
   // SetFlags() replaces the flags instead of adding to them, so 0x20000 and 0x400000 from before
   // are gone too.
   EXPECT_EQ(f->GetFlags(), ZF_FLAG_COLLECT);

   // The low byte of 0x40003 is the type, 3, and the rest, 0x40000, are the flags.
   EXPECT_EQ(GetFolderType(0x40003), ZF_IMAP);
   EXPECT_EQ(GetFolderFlags(0x40003), 0x40000);
   EXPECT_EQ(CombineFolderTypeAndFlags(ZF_POP, 0x10000), 0x10002);
}

TEST_F(FolderTreeTest, SettingsAndInheritance)
{
   ZFolder_obj g(ZFolder::Create("G", ZF_GROUP));
   ZFolder_obj f(ZFolder::Create("G/F", ZF_IMAP));
   Profile *gp = g->GetProfile();
   gp->writeEntry("Icon", 5L);
   gp->writeEntry("Comment", wxString("from above"));
   gp->writeEntry("Imap4Host", wxString("imap.example.org"));
   gp->writeEntry("UserName", wxString("joe"));
   // GetProfile() hands over a reference that the caller has to release.
   gp->DecRef();

   // The icon is not inherited: the group holds 5, yet the folder reports -1 for unset. The
   // comment, server and user name below do come from the group.
   EXPECT_EQ(f->GetIcon(), -1);
   EXPECT_EQ(g->GetIcon(), 5);
   EXPECT_EQ(f->GetComment(), "from above");
   EXPECT_EQ(f->GetServer(), "imap.example.org");
   EXPECT_EQ(f->GetLogin(), "joe");
   EXPECT_EQ(f->GetTreeIndex(), -1);
   EXPECT_EQ(f->GetClass(), "cclient");

   // a file folder has neither server nor user-name fallback
   ZFolder_obj file(ZFolder::Create("G/File", ZF_FILE));
   EXPECT_EQ(file->GetServer(), "");
   EXPECT_EQ(file->GetLogin(), "");

   // SSL: no accept-unsigned without SSL
   f->SetSSL(0, 1);
   // Starts at -1 so that the 0 expected below proves GetSSL() has written it.
   int accept = -1;
   EXPECT_EQ(f->GetSSL(&accept), 0);
   EXPECT_EQ(accept, 0);
   f->SetSSL(2, 1);
   EXPECT_EQ(f->GetSSL(&accept), 2);
   EXPECT_EQ(accept, 1);

   // the password is stored protected and reads back as typed
   f->SetAuthInfo("jo", "s3cret pw");
   EXPECT_EQ(f->GetLogin(), "jo");
   EXPECT_EQ(f->GetPassword(), "s3cret pw");
   // Just the part before the space is searched for, so the check does not depend on how the file
   // format writes a space.
   EXPECT_EQ(FlushedFile().find("s3cret"), std::string::npos);

   f->DontTryToCreate();
   EXPECT_FALSE(f->ShouldTryToCreate());
   // rfind() with position 0 is a prefix test. The entry has to be gone altogether; "TryCreate=0"
   // would fail here as well.
   for ( const std::string& line : GroupLines("Profiles/G/F") )
      EXPECT_NE(line.rfind("TryCreate", 0), 0u) << line;
}

TEST_F(FolderTreeTest, Filters)
{
   ZFolder_obj f(ZFolder::Create("F", ZF_FILE));
   f->AddFilter("b");
   f->PrependFilter("a:1");
   f->AddFilter("c");
   // Joined with '|' because "a:1" itself contains the colon that separates the stored list.
   EXPECT_EQ(wxJoin(f->GetFilters(), '|'), "a:1|b|c");

   const std::string before = FlushedFile();
   f->RemoveFilter("none");
   // Removing a filter that is not in the list must leave the file the same byte for byte.
   EXPECT_EQ(FlushedFile(), before);

   f->RemoveFilter("b");
   EXPECT_EQ(wxJoin(f->GetFilters(), '|'), "a:1|c");
   // the list separator escaped, and the backslash again by the file format
   EXPECT_EQ(GroupLines("Profiles/F").back(), "Filters=a\\\\:1:c");
}

TEST_F(FolderTreeTest, TraversalOrders)
{
   // Each temporary gives up its reference at the end of the statement, so the walks below start
   // from the stored groups, not from objects kept alive here.
   for ( const char *name : { "A", "A/B", "A/B/C", "D" } )
      ZFolder_obj(ZFolder::Create(name, ZF_GROUP));

   ZFolder_obj root(ZFolder::Get(""));

   Recorder direct(*root.Get());
   // The number chooses the walk: 0 visits the direct children, 1 goes down with children before
   // their parent, 2 with the parent first.
   EXPECT_TRUE(direct.DoTraverse("", 0));
   EXPECT_EQ(direct.m_names, (std::vector<wxString>{ "A", "D" }));

   Recorder post(*root.Get());
   EXPECT_TRUE(post.DoTraverse("", 1));
   EXPECT_EQ(post.m_names, (std::vector<wxString>{ "A/B/C", "A/B", "A", "D" }));

   Recorder pre(*root.Get());
   EXPECT_TRUE(pre.DoTraverse("", 2));
   EXPECT_EQ(pre.m_names, (std::vector<wxString>{ "A", "A/B", "A/B/C", "D" }));

   // false stops the walk and is the result
   Recorder stop(*root.Get(), "A/B");
   EXPECT_FALSE(stop.DoTraverse("", 2));
   EXPECT_EQ(stop.m_names, (std::vector<wxString>{ "A", "A/B" }));

   ZFolder_obj a(ZFolder::Get("A"));
   Recorder below(*a.Get());
   // The starting folder is not visited itself, and the names stay full paths from the root
   // instead of becoming relative to "A".
   EXPECT_TRUE(below.Traverse(true));
   EXPECT_EQ(below.m_names, (std::vector<wxString>{ "A/B/C", "A/B" }));
}

TEST_F(FolderTreeTest, NamesFromOutsideAreChecked)
{
   ZFolder_obj(ZFolder::Create("A", ZF_GROUP));
   // Gives "../Settings" a real target: seen from the Profiles group it would name this one, so
   // Get() cannot fail merely because nothing is there.
   m_root->writeEntry("/Settings/Secret", wxString("x"));

   // The explicit length 3 keeps the NUL inside the string; without it the name would end there
   // and become the valid "A".
   const wxString bad[] = { "..", "../Settings", "A/../../Settings", "A//B", "/A",
                            "A/./B", wxString("A\0B", 3), "./A" };
   for ( const wxString& name : bad )
   {
      // A new capture for each name, so a message about an earlier one cannot satisfy the check.
      LogCapture log;
      EXPECT_FALSE(ZFolder::Get(name)) << name;
      EXPECT_FALSE(ZFolder::Create(name, ZF_FILE)) << name;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "not a valid folder name")) << name;
      EXPECT_FALSE(ZFolder::IsValidFullName(name)) << name;
   }
   EXPECT_FALSE(HasGroup("Settings/B"));
   // Dots are refused when they make up a whole component as "." or ".."; "...", ".a" and "..d"
   // are ordinary names.
   for ( const char *good : { "A/B.c/..d", "...", ".a", "a..", "A/.../B", "A/B" } )
      EXPECT_TRUE(ZFolder::IsValidFullName(good)) << good;
   for ( const char *name : { "A/", "A/.", "A/..", "./", "/" } )
      EXPECT_FALSE(ZFolder::IsValidFullName(name)) << name;

   ZFolder_obj a(ZFolder::Get("A"));
   LogCapture log;
   EXPECT_FALSE(a->Rename("../X"));
   EXPECT_FALSE(a->Rename(""));
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "not a valid folder name"));
   EXPECT_EQ(a->GetFullName(), "A");
}

TEST_F(FolderTreeTest, StoredTypesOutOfRangeFallToIllegal)
{
   struct Case { long stored; ZFolderType type; int flags; };
   // -253 is the telling row: its low byte is 3, so masking alone would give ZF_IMAP, but a
   // negative number is illegal as a whole and has no flags. 0x100 | 77 in contrast loses its type
   // and keeps its flag.
   const Case cases[] =
   {
      { 3 | 0x40000, ZF_IMAP,    0x40000 },
      { 9,           ZF_ILLEGAL, 0 },
      { 0x100 | 77,  ZF_ILLEGAL, 0x100 },
      { 7,           ZFolderType(7), 0 },
      { -1,          ZF_ILLEGAL, 0 },
      { -253,        ZF_ILLEGAL, 0 },
   };

   ZFolder_obj f(ZFolder::Create("F", ZF_FILE));
   Profile *p = f->GetProfile();
   for ( const Case& c : cases )
   {
      // Written through the profile, past the folder's setters, so the getters have to read the
      // entry anew on each pass.
      p->writeEntry("Type", c.stored);
      EXPECT_EQ(f->GetType(), c.type) << c.stored;
      EXPECT_EQ(f->GetFlags(), c.flags) << c.stored;
      // Type 7 gets through GetType() as a number but yields no specification, just like
      // ZF_ILLEGAL.
      EXPECT_EQ(MailFolder::GetImapSpec(f.Get()).empty(),
                c.type == ZF_ILLEGAL || c.type == 7) << c.stored;
   }
   p->DecRef();
}

TEST_F(FolderTreeTest, TemporaryFolders)
{
   const std::string file = m_dir.File("tmp.mbox");
   ASSERT_TRUE(WriteFile(file, "x"));

   {
      // The inner scope matters: ZF_FLAG_REMOVE_FILE deletes the file when the last reference
      // goes, so it must exist up to the closing brace and be gone after it.
      ZFolder_obj t(ZFolder::CreateTempFile("Tmp/Box", file, ZF_FLAG_REMOVE_FILE));
      EXPECT_EQ(t->GetName(), "Box");
      EXPECT_EQ(t->GetFullName(), "Tmp/Box");
      EXPECT_EQ(t->GetType(), ZF_FILE);
      EXPECT_EQ(t->GetPath(), wxString(file));
      EXPECT_TRUE(t->ShouldTryToCreate());
      EXPECT_EQ(t->GetSSL(), 0);
      // The slash in "Tmp/Box" shapes the name but links to nothing: a temporary folder has no
      // parent in the tree.
      EXPECT_FALSE(t->GetParent());
      EXPECT_EQ(t->GetSubfolderCount(), 0u);
      EXPECT_TRUE(wxFileExists(file));
   }
   EXPECT_FALSE(wxFileExists(file));

   ZFolder_obj v(ZFolder::CreateTemp("V", ZF_VIRTUAL));
   EXPECT_EQ(v->GetClass(), "virtual");
}

TEST(FolderPredicates, Table)
{
   struct Case { ZFolderType type; int flags; bool open, save, del, sub; ZFolderType subtype; };
   // Flags count per type: 0x100000 stops ZF_IMAP from being opened but not ZF_FILE, and 0x40000
   // is what gives ZF_IMAP and ZF_NNTP subfolders here. ZF_GROUP and ZF_ROOT can have subfolders
   // without prescribing a type for them, hence ZF_ILLEGAL.
   const Case cases[] =
   {
      { ZF_ILLEGAL, 0,        true,  true,  true,  false, ZF_INBOX },
      { ZF_IMAP,    0x100000, false, true,  true,  false, ZF_INBOX },
      { ZF_IMAP,    0x40000,  true,  true,  true,  true,  ZF_IMAP },
      { ZF_FILE,    0x100000, true,  true,  true,  true,  ZF_FILE },
      { ZF_POP,     0,        true,  false, true,  false, ZF_INBOX },
      { ZF_NEWS,    0,        true,  false, false, false, ZF_INBOX },
      { ZF_NNTP,    0x40000,  true,  false, false, true,  ZF_NNTP },
      { ZF_GROUP,   0,        false, false, true,  true,  ZF_ILLEGAL },
      { ZF_ROOT,    0,        false, false, true,  true,  ZF_ILLEGAL },
      { ZF_VIRTUAL, 0,        true,  false, true,  false, ZF_INBOX },
      { ZF_MH,      0,        true,  true,  true,  true,  ZF_MH },
   };

   for ( const Case& c : cases )
   {
      EXPECT_EQ(CanOpenFolder(c.type, c.flags), c.open) << c.type;
      EXPECT_EQ(CanSaveToFolderType(c.type), c.save) << c.type;
      EXPECT_EQ(CanDeleteMessagesInFolder(c.type), c.del) << c.type;
      ZFolderType sub = ZF_INBOX;   // untouched unless true
      EXPECT_EQ(CanHaveSubfolders(c.type, c.flags, &sub), c.sub) << c.type;
      EXPECT_EQ(sub, c.subtype) << c.type;
   }

   EXPECT_TRUE(FolderNeedsNetwork(ZF_POP, 0));
   EXPECT_FALSE(FolderNeedsNetwork(ZF_POP, ZF_FLAG_LOCAL));
   EXPECT_FALSE(FolderNeedsNetwork(ZF_GROUP, 0));
   EXPECT_TRUE(FolderTypeHasUserName(ZF_GROUP));
   EXPECT_FALSE(FolderTypeHasServer(ZF_GROUP));
   EXPECT_EQ(GetFolderTreeRootPath(), "/Profiles");
}
