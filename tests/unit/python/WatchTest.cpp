// Whether a directory watch has news, told from memory the kernel marks.
#include "PythonWatch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zmtest;

namespace
{

// Puts an inotify watch on a fresh scratch directory for each test and asks PythonWatchNews
// whether it has unread events. An edit turns MayHaveNews() to yes, ReadEvents() empties the
// descriptor, and Rearm() prepares the next answer. SetUp() needs the descriptor before m_news can
// open on it, and TearDown() closes the two in reverse order. m_ring keeps whether Open() worked;
// tests that rely on a "no" skip themselves without it.
class Watch : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Without IN_NONBLOCK the loop in ReadEvents() would hang on its last read, when the queue
      // is empty, instead of getting an error.
      m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      ASSERT_GE(m_fd, 0);
      ASSERT_GE(inotify_add_watch(m_fd, m_dir.Path().c_str(),
                                  IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE), 0);
      // a kernel without the ring, or a sandbox refusing it, leaves every
      // answer yes: only the last test below has something to show then
      m_ring = m_news.Open(m_fd);
      if ( m_ring )
      {
         EXPECT_FALSE(m_news.MayHaveNews());
      }
   }

   void TearDown() override
   {
      m_news.Close();
      close(m_fd);
   }

   // reads what the watch has, as the caller does before rearming
   int ReadEvents()
   {
      // The kernel fills this with inotify_event records, hence the alignment. A buffer too small
      // for the next record would make read() fail.
      alignas(struct inotify_event) char buf[4096];
      int total = 0;
      ssize_t n;
      while ( (n = read(m_fd, buf, sizeof(buf))) > 0 )
         total += int(n);
      return total;
   }

   ScratchDir m_dir{"watch"};
   int m_fd = -1;
   bool m_ring = false;
   PythonWatchNews m_news;
};

} // anonymous namespace

TEST_F(Watch, AnEditByThisThreadIsToldOnceItsCallReturned)
{
   if ( !m_ring )
      GTEST_SKIP() << "no io_uring ring here";
   // elsewhere: nothing
   ScratchDir other("watch-other");
   ASSERT_TRUE(WriteFile(other.File("a.py"), "x = 1\n"));
   EXPECT_FALSE(m_news.MayHaveNews());

   ASSERT_TRUE(WriteFile(m_dir.File("a.py"), "x = 1\n"));
   EXPECT_TRUE(m_news.MayHaveNews());
   EXPECT_GT(ReadEvents(), 0);
   m_news.Rearm();
   EXPECT_FALSE(m_news.MayHaveNews());

   // and again, after rearming
   ASSERT_TRUE(WriteFile(m_dir.File("a.py"), "x = 2\n"));
   EXPECT_TRUE(m_news.MayHaveNews());
}

TEST_F(Watch, AnEditByAnotherProcessIsTold)
{
   if ( !m_ring )
      GTEST_SKIP() << "no io_uring ring here";
   const std::string from = m_dir.File("new.tmp"), to = m_dir.File("a.py");
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   if ( child == 0 )
   {
      FILE *f = fopen(from.c_str(), "w");
      const bool ok = f && fputs("x = 3\n", f) >= 0 && fclose(f) == 0 &&
                      rename(from.c_str(), to.c_str()) == 0;
      // _exit() keeps the child from running the parent's exit handlers and flushing its copied
      // output a second time.
      _exit(ok ? 0 : 1);
   }
   int status = 0;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
   EXPECT_TRUE(m_news.MayHaveNews());
}

TEST_F(Watch, EventsLeftUnreadAreStillToldAfterRearming)
{
   if ( !m_ring )
      GTEST_SKIP() << "no io_uring ring here";
   ASSERT_TRUE(WriteFile(m_dir.File("a.py"), "x = 1\n"));
   // Rearmed on purpose before reading: the event is still queued, so the answer must stay yes.
   m_news.Rearm();
   EXPECT_TRUE(m_news.MayHaveNews());
   EXPECT_GT(ReadEvents(), 0);
   m_news.Rearm();
   EXPECT_FALSE(m_news.MayHaveNews());
}

TEST_F(Watch, WithoutARingTheAnswerIsAlwaysYes)
{
   // TearDown() closes again, so Close() has to bear a second call.
   m_news.Close();
   EXPECT_FALSE(m_news.IsOpen());
   EXPECT_TRUE(m_news.MayHaveNews());
   m_news.Rearm();
   EXPECT_TRUE(m_news.MayHaveNews());
}
