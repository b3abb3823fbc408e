// A module's window classes leave memory with the module.
#include <windows.h>
#include <win16/loader.h>

#include <gtest/gtest.h>

namespace {

TEST(Unload, AFreedModuleTakesItsClassesAndTheirWindows)
{
    win16::set_module_path({WINDOW_MODS});
    HINSTANCE inst = LoadLibrary("KCLASS");
    ASSERT_GE(inst, HINSTANCE_ERROR) << win16::last_load_error();
    HWND hwnd = CreateWindow("KClassWnd", "k", WS_POPUP, 0, 0, 50, 50, 0, 0, inst, nullptr);
    ASSERT_NE(hwnd, 0);
    // A global class serves any instance; it still goes with its module.
    HWND global = CreateWindow("KGlobalWnd", "g", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
    ASSERT_NE(global, 0);

    FreeLibrary(inst);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(global));
    EXPECT_EQ(CreateWindow("KGlobalWnd", "g", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindow("KClassWnd", "k", WS_POPUP, 0, 0, 50, 50, 0, 0, inst, nullptr), 0);

    // Loaded again, the module registers its class afresh.
    inst = LoadLibrary("KCLASS");
    ASSERT_GE(inst, HINSTANCE_ERROR) << win16::last_load_error();
    hwnd = CreateWindow("KClassWnd", "k", WS_POPUP, 0, 0, 50, 50, 0, 0, inst, nullptr);
    EXPECT_NE(hwnd, 0);
    DestroyWindow(hwnd);
    FreeLibrary(inst);
}

}  // namespace
