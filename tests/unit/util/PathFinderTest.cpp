// Finding files along directory lists in a scratch tree.
#include "PathFinder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{

// a/f  b/f  c/f/ (a directory)  d/f  d/s1/deep/only  d/s2/f  d/loop -> d
// e/x;y/g
class PathFinderTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Parents come before their children because mkdir() makes just the last part of a path.
      for ( const char *dir : { "a", "b", "c", "c/f", "d", "d/s1", "d/s1/deep", "d/s2",
                                "e", "e/x;y" } )
         ASSERT_EQ(::mkdir(Path(dir).c_str(), 0700), 0) << dir;
      for ( const char *file : { "a/f", "b/f", "d/f", "d/s1/deep/only", "d/s2/f",
                                 "e/x;y/g" } )
         ASSERT_TRUE(zmtest::WriteFile(Path(file), "x")) << file;
      // Made last, pointing back to the directory that contains it. A recursive search that
      // followed it without limit would not end.
      ASSERT_EQ(::symlink(Path("d").c_str(), Path("d/loop").c_str()), 0);
   }

   // Turns a name relative to the scratch tree into the full path that PathFinder is given and
   // returns.
   std::string Path(const std::string& rel) const { return m_dir.File(rel); }

   // the paths joined by ";"
   wxString List(std::initializer_list<const char *> rels, const char *sep = ";") const
   {
      wxString list;
      for ( const char *rel : rels )
      {
         // Puts the separator between paths only, so a test that wants one at either end has to
         // add it, as the third row of the constructor test does.
         if ( !list.empty() )
            list += sep;
         list += Path(rel);
      }
      return list;
   }

   zmtest::ScratchDir m_dir{"pathfinder"};
};

} // anonymous namespace

TEST_F(PathFinderTest, LaterPieceOfTheConstructorComesFirst)
{
   // Both "a" and "b" hold a file "f", so the result shows which directory was searched first. The
   // empty pieces made by doubled or outer separators must not change it.
   struct { const char *what; wxString list; } cases[] =
   {
      { "a;b", List({ "a", "b" }) },
      { "a;;b", List({ "a", "b" }, ";;") },
      { ";a;b;", ";" + List({ "a", "b" }) + ";" },
   };
   for ( const auto& c : cases )
   {
      const PathFinder finder(c.list);
      // Starts as the opposite of what is expected, so the check fails if Find() leaves it alone.
      bool found = false;
      EXPECT_EQ(finder.Find("f", &found), Path("b/f")) << c.what;
      EXPECT_TRUE(found) << c.what;
   }
}

TEST_F(PathFinderTest, AddPathsAppendsOrPrepends)
{
   PathFinder finder;
   // AddPaths() appends by default and keeps the order of its list, so "a" comes first here, while
   // the constructor given the same list finds "b/f".
   finder.AddPaths(List({ "a", "b" }));
   EXPECT_EQ(finder.Find("f"), Path("a/f"));

   // With true as the last argument the new path goes in front of those already there.
   finder.AddPaths(List({ "d" }), false, true);
   EXPECT_EQ(finder.Find("f"), Path("d/f"));

   // "b" is already in the list behind "a". Added again in front, it is now searched first.
   finder.AddPaths(List({ "b" }), false, true);
   EXPECT_EQ(finder.Find("f"), Path("b/f"));
}

TEST_F(PathFinderTest, RecursiveSearchesSubdirectoriesFirst)
{
   // "d/f" exists too but comes after the subdirectories, so "d/s2/f" is found. The search also
   // has to end in spite of the link "d/loop".
   const PathFinder finder(Path("d"), true);
   EXPECT_EQ(finder.Find("f"), Path("d/s2/f"));
   EXPECT_EQ(finder.Find("only"), Path("d/s1/deep/only"));

   // Without recursion the same directory gives its own "f", and the deeper file is not found.
   const PathFinder flat(Path("d"), false);
   EXPECT_EQ(flat.Find("f"), Path("d/f"));
   EXPECT_EQ(flat.Find("only"), "");
}

TEST_F(PathFinderTest, SubdirectoryWithSeparatorInItsName)
{
   // a listed name is never split at ";"
   const PathFinder finder(Path("e"), true);
   EXPECT_EQ(finder.Find("g"), Path("e/x;y/g"));
}

TEST_F(PathFinderTest, DirectoryOfThatNameIsNoMatch)
{
   // "c" is the later piece and so is searched first. Its "f" is a directory and must be passed
   // over, which leaves "a/f".
   const PathFinder finder(List({ "a", "c" }));
   EXPECT_EQ(finder.Find("f"), Path("a/f"));

   const PathFinder only(Path("c"));
   // Starts as true, so a failed search has to write false itself.
   bool found = true;
   EXPECT_EQ(only.Find("f", &found), "");
   EXPECT_FALSE(found);
}

TEST_F(PathFinderTest, AbsentNameAndEmptyList)
{
   bool found = true;
   EXPECT_EQ(PathFinder(List({ "a", "b" }), true).Find("nothing", &found), "");
   EXPECT_FALSE(found);

   found = true;
   EXPECT_EQ(PathFinder().Find("f", &found), "");
   EXPECT_FALSE(found);

   // a missing directory is kept but finds nothing
   EXPECT_EQ(PathFinder(List({ "a", "missing" }), true).Find("f"), Path("a/f"));
}

TEST_F(PathFinderTest, AccessMode)
{
   // Leaves the owner write permission only, so "b/f" exists and can be written but not read.
   ASSERT_EQ(::chmod(Path("b/f").c_str(), 0200), 0);
   // "b" is searched before "a", so "a/f" comes out only when "b/f" fails the access check.
   const PathFinder finder(List({ "a", "b" }));
   EXPECT_EQ(finder.Find("f", nullptr, 0), Path("b/f"));   // exists is enough
   // Root passes the read check whatever the file's mode is, so the rest would prove nothing. The
   // existence check above holds for any user.
   if ( ::geteuid() == 0 )
      GTEST_SKIP() << "root reads every file";
   // The modes are those of access(): 4 asks for reading, which "b/f" refuses, and 2 for writing,
   // which it allows.
   EXPECT_EQ(finder.Find("f", nullptr, 4), Path("a/f"));
   EXPECT_EQ(finder.Find("f", nullptr, 2), Path("b/f"));
}
