/*
 * Tests reference counting with objects that count their own destruction. A new object already has
 * one reference, which its creator must drop with DecRef() or hand to a ZObjectRC_obj holder,
 * which drops it at the end of its scope.
 */
#include "ZObject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

int gs_destroyed = 0;

// The protected destructor keeps tests from deleting it directly or putting it on the stack, so it
// dies through DecRef().
class Counted : public ZObjectRC
{
protected:
   ~Counted() override { gs_destroyed++; }
};

} // anonymous namespace

TEST(ObjectTest, CountStartsAtOneAndLastDecRefDestroys)
{
   gs_destroyed = 0;
   Counted *obj = new Counted;
   EXPECT_EQ(obj->GetRefCount(), 1u);

   obj->IncRef();
   // True means references remain; false means this call destroyed the object.
   EXPECT_TRUE(obj->DecRef());
   EXPECT_EQ(gs_destroyed, 0);

   EXPECT_FALSE(obj->DecRef());
   EXPECT_EQ(gs_destroyed, 1);
}

TEST(ObjectTest, SafeFunctionsAcceptNone)
{
   SafeIncRef(nullptr);
   EXPECT_FALSE(SafeDecRef(nullptr));
}

TEST(ObjectTest, HolderReleasesUnlessReleased)
{
   gs_destroyed = 0;
   {
      ZObjectRC_obj<Counted> holder(new Counted);
      EXPECT_TRUE(bool(holder));
   }
   EXPECT_EQ(gs_destroyed, 1);

   Counted *kept;
   {
      ZObjectRC_obj<Counted> holder(new Counted);
      // Release() empties the holder without touching the count, so the test now owes the
      // DecRef().
      kept = holder.Release();
      EXPECT_FALSE(bool(holder));
      EXPECT_EQ(holder.Get(), nullptr);
   }
   EXPECT_EQ(gs_destroyed, 1);
   EXPECT_FALSE(kept->DecRef());
   EXPECT_EQ(gs_destroyed, 2);
}

TEST(ObjectTest, AttachDropsTheOldReference)
{
   gs_destroyed = 0;
   ZObjectRC_obj<Counted> holder(new Counted);
   holder.Attach(new Counted);
   EXPECT_EQ(gs_destroyed, 1);
   holder.Attach(nullptr);
   EXPECT_EQ(gs_destroyed, 2);
}

TEST(ObjectTest, IncRefOnDyingObjectIsReported)
{
   zmtest::ClearAsserts();

   // a count of 0 only exists while the object is being destroyed
   class Resurrecting : public ZObjectRC
   {
   protected:
      // Runs once the count has reached 0, so IncRef() breaks its m_nRef > 0 check.
      ~Resurrecting() override { IncRef(); DecRefNoDelete(); }
      void DecRefNoDelete() { }
   };

   (new Resurrecting)->DecRef();
   auto reports = zmtest::TakeAsserts();
   ASSERT_FALSE(reports.empty());
   EXPECT_NE(reports[0].msg.find("m_nRef > 0"), std::string::npos);
}
