#include "CrashPoint.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// The point and the passage count of the test hook.
struct CrashPlan
{
   std::string point;
   unsigned long nth = 1;
   unsigned long seen = 0;
   // "stop:name" stops the process there once instead
   bool stop = false;
};

// The points of the test hook: "a,stop:b@2" names several.
std::vector<CrashPlan>& GetCrashPlans()
{
   // read again in a child process: the tests set the point after the fork
   static std::vector<CrashPlan> s_plans;
   static pid_t s_pid = 0;
   if ( s_pid != getpid() )
   {
      s_pid = getpid();
      s_plans.clear();
      const char *env = getenv("ZM_CRASH_POINT");
      std::string all = env ? env : "";
      for ( size_t pos = 0; pos < all.size(); )
      {
         size_t comma = all.find(',', pos);
         if ( comma == std::string::npos )
            comma = all.size();
         CrashPlan plan;
         plan.point = all.substr(pos, comma - pos);
         pos = comma + 1;
         if ( plan.point.compare(0, 5, "stop:") == 0 )
         {
            plan.stop = true;
            plan.point.erase(0, 5);
         }
         const size_t at = plan.point.find('@');
         if ( at != std::string::npos )
         {
            plan.nth = strtoul(plan.point.c_str() + at + 1, nullptr, 10);
            plan.point.erase(at);
         }
         if ( !plan.point.empty() )
            s_plans.push_back(plan);
      }
   }
   return s_plans;
}

} // anonymous namespace

void ZCrashPoint(const char *name)
{
   for ( CrashPlan& plan : GetCrashPlans() )
   {
      if ( plan.point != name )
         continue;
      if ( plan.stop ? ++plan.seen == plan.nth : ++plan.seen >= plan.nth )
         raise(plan.stop ? SIGSTOP : SIGKILL);
   }
}
