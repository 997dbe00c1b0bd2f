// Exit actions run when the application object goes, newest first, and an
// action that is gone no longer runs.
#include "TestSupport.h"

#include "ZRunAtExit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

std::string gs_ran;

void RunA() { gs_ran += "A"; }
void RunB() { gs_ran += "B"; }

} // anonymous namespace

TEST(RunAtExit, TheApplicationObjectRunsTheListFromItsHead)
{
   gs_ran.clear();
   ZRunFunctionAtExit a(&RunA);
   std::unique_ptr<ZRunFunctionAtExit> b(new ZRunFunctionAtExit(&RunB));
   {
      zmtest::TestApp app;
   }
   EXPECT_EQ(gs_ran, "BA");

   gs_ran.clear();
   b.reset();
   {
      zmtest::TestApp app;
   }
   EXPECT_EQ(gs_ran, "A");
}
