/*
 * Checks that a handle stops resolving once its target is destroyed or marked so, that a copied
 * object gets its own id, and that casts between handles respect the type.
 */
#include "eng/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Thing : eng::Object {};
struct Other : eng::Object {};
}  // namespace

TEST(HandleTest, ReadsNullOnceTargetIsDestroyedEvenWhenSlotIsReused)
{
    auto a = std::make_unique<Thing>();
    eng::Handle<Thing> h(a.get());
    EXPECT_EQ(h.Get(), a.get());
    a.reset();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_FALSE(h);
    auto b = std::make_unique<Thing>();  // takes the freed slot with a new generation
    // The same index proves the slot really was reused; h still reads null because its older
    // generation no longer matches.
    EXPECT_EQ(b->Id().index, h.Id().index);
    EXPECT_EQ(h.Get(), nullptr);
}

TEST(HandleTest, MarkDestroyedNullsHandlesBeforeMemoryIsFreed)
{
    Thing t;
    eng::Handle<Thing> h(&t);
    t.MarkDestroyed();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_TRUE(h == nullptr);
}

TEST(HandleTest, CopiedObjectHasItsOwnIdentityAndCastChecksType)
{
    Thing t;
    Thing copy = t;
    EXPECT_NE(t.Id(), copy.Id());
    eng::Handle<eng::Object> base(&t);
    EXPECT_EQ(eng::HandleCast<Thing>(base).Get(), &t);
    EXPECT_EQ(eng::HandleCast<Other>(base).Get(), nullptr);
}
