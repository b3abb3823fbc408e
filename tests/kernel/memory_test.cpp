/*
 * Checks the Win16 global heap calls and the switches in win16::faults that make a chosen call
 * fail. The heap tests share a fixture that heals the faults after each test, while the last test
 * arms and heals them itself. A fault is armed first and then used up by the call it names.
 */
#include <windows.h>
#include <win16/faults.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The armed faults outlive a single call, so TearDown clears them even when a test stops early at
// a failed ASSERT.
class GlobalMemory : public ::testing::Test {
protected:
    void TearDown() override { win16::faults::heal(); }
};

TEST_F(GlobalMemory, BlockIsZeroFilledEvenAfterReuse)
{
    // A freed block's bytes must not show up in the next block.
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 256);
    ASSERT_NE(first, 0);
    std::memset(GlobalLock(first), 0xAB, 256);
    GlobalUnlock(first);
    ASSERT_EQ(GlobalFree(first), 0);

    // The second pass leaves out GMEM_ZEROINIT and still expects zeros. Each pass frees its block,
    // so the next allocation may get the same memory.
    for (UINT flags : {UINT(GMEM_MOVEABLE | GMEM_ZEROINIT), UINT(GMEM_MOVEABLE)}) {
        HGLOBAL h = GlobalAlloc(flags, 256);
        ASSERT_NE(h, 0);
        EXPECT_EQ(GlobalSize(h), 256u);
        auto *p = static_cast<unsigned char *>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(p[i], 0) << "byte " << i << " flags " << flags;
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), 0);
    }
}

TEST_F(GlobalMemory, LockCountsAndStablePointer)
{
    // Two locks are taken, so the first unlock leaves a count of 1 and returns true; the second
    // reaches 0 and returns false.
    HGLOBAL h = GlobalAlloc(GHND, 16);
    void *p1 = GlobalLock(h);
    void *p2 = GlobalLock(h);
    EXPECT_EQ(p1, p2);
    EXPECT_TRUE(GlobalUnlock(h));   // one lock left
    EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
    EXPECT_FALSE(GlobalUnlock(h));  // unlocking an unlocked block changes nothing
    EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(GlobalMemory, FreeReportsFailureWithTheHandle)
{
    HGLOBAL h = GlobalAlloc(GHND, 8);
    win16::faults::fail_next_free();
    // GlobalFree returns 0 on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalSize(h), 8u) << "a failed free keeps the block";
    EXPECT_EQ(GlobalFree(h), 0) << "the fault is one-shot";
    EXPECT_EQ(GlobalFree(h), h) << "a handle freed twice is no block";
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST_F(GlobalMemory, AllocationFaultAndLimits)
{
    win16::faults::fail_next_alloc();
    EXPECT_EQ(GlobalAlloc(GHND, 8), 0);
    HGLOBAL h = GlobalAlloc(GHND, 8);
    EXPECT_NE(h, 0) << "the fault is one-shot";
    GlobalFree(h);

    EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), 0) << "more than Windows hands out";
    // A request for zero bytes still yields a handle that must be freed, but there is no memory to
    // lock.
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), 0);
}

TEST(Faults, PathsCompareWithoutCaseAndHealClearsAll)
{
    using namespace win16::faults;
    fail_open("E:\\INDEX\\NTXT.LNK");
    fail_read("e:\\index\\mapfile", 3);
    fail_next_window("GlossWndClass");
    set_edit_limit(100);
    EXPECT_TRUE(open_fails("e:\\index\\ntxt.lnk"));
    EXPECT_FALSE(open_fails("e:\\index\\nimg.lnk"));
    EXPECT_EQ(read_limit("E:\\INDEX\\MAPFILE"), 3);
    EXPECT_EQ(read_limit("E:\\INDEX\\IMGTIT.MAP"), -1);
    // Asking for another class must not use up the fault armed for GlossWndClass, which the next
    // line still finds.
    EXPECT_FALSE(take_window("Edit"));
    EXPECT_TRUE(take_window("GLOSSWNDCLASS"));
    EXPECT_FALSE(take_window("GlossWndClass")) << "one-shot";
    EXPECT_EQ(edit_limit(), 100);
    // These two are armed and not taken, so the false results after heal() show that it cleared
    // them.
    fail_next_rewind();
    fail_next_register();
    heal();
    EXPECT_FALSE(open_fails("e:\\index\\ntxt.lnk"));
    EXPECT_EQ(read_limit("e:\\index\\mapfile"), -1);
    EXPECT_FALSE(take_rewind());
    EXPECT_FALSE(take_register());
    EXPECT_EQ(edit_limit(), -1);
}

}  // namespace
