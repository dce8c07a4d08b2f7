#include "support/AppFolder.h"

#include <gtest/gtest.h>

TEST(AppFolder, IsFreshAndRemovedAfterUse) {
    std::string dir;
    {
        kstest::AppFolder app;
        dir = app.Path();
        ASSERT_EQ(dir.back(), '/');
        app.WriteFile("Configs/a.ini", "x");
        EXPECT_TRUE(app.Exists("Configs/a.ini"));
        EXPECT_EQ(app.ReadFile("Configs/a.ini"), "x");
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}
