/*
 * Checks that GUID text is parsed with or without braces and in either letter case, is written
 * back in upper case, and is refused when malformed.
 */
#include "rtl/Interface.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Guid, TextWithAndWithoutBraces) {
    TGUID g;
    ASSERT_TRUE(StringToGUID("{31acc698-F3CB-48B9-8622-B92BE66523DE}", g));
    EXPECT_EQ(g.D1, 0x31ACC698u);
    EXPECT_EQ(g.D4[7], 0xDE);
    EXPECT_EQ(GUIDToString(g), "{31ACC698-F3CB-48B9-8622-B92BE66523DE}");
    EXPECT_EQ(GUIDToString(g, false), "31ACC698-F3CB-48B9-8622-B92BE66523DE");
    EXPECT_EQ(GUIDOf("31ACC698-F3CB-48B9-8622-B92BE66523DE"), g);
}

TEST(Guid, InvalidTextLeavesTheTargetAlone) {
    TGUID g = GUIDOf("{58222845-FB1D-422F-997E-1F03A5B8A89B}");
    const TGUID before = g;
    // In order: empty, closing brace missing, hyphens missing, G as a hex digit, and round
    // brackets. Comparing g after each one shows that a failed parse writes no partial result.
    for (const char* bad : {"", "{58222845-FB1D-422F-997E-1F03A5B8A89B", "58222845FB1D422F997E1F03A5B8A89B",
                            "{5822284G-FB1D-422F-997E-1F03A5B8A89B}", "(58222845-FB1D-422F-997E-1F03A5B8A89B)"}) {
        EXPECT_FALSE(StringToGUID(bad, g)) << bad;
        EXPECT_EQ(g, before);
    }
    EXPECT_TRUE(GUIDOf("junk").IsEmpty());
}
