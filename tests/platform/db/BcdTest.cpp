#include "Bcd.h"

#include <gtest/gtest.h>

TEST(Bcd, ParsesAndPrintsExactly)
{
    auto v = TBcd::FromString("1234.56", 2);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Unscaled, 123456);
    EXPECT_EQ(v->ToString(u','), QString("1234,56"));
    EXPECT_EQ(TBcd::FromString("-0,5", 2)->ToString(u'.'), QString("-0.50"));
    EXPECT_EQ(TBcd::FromString("1.005", 2)->Unscaled, 101); // exact decimal text: half up
    EXPECT_EQ(TBcd::FromString("92233720368547758.07", 2)->Unscaled, 9223372036854775807LL);
    EXPECT_FALSE(TBcd::FromString("92233720368547758.08", 2));
    EXPECT_FALSE(TBcd::FromString("1.2.3", 2));
    EXPECT_FALSE(TBcd::FromString("", 2));
    EXPECT_EQ((TBcd{-5, 0}.ToString()), QString("-5"));
}

TEST(Bcd, RescalesAndCompares)
{
    EXPECT_EQ((TBcd{12345, 3}.Rescaled(1)), (TBcd{123, 1}));
    EXPECT_EQ((TBcd{12355, 3}.Rescaled(2)).Unscaled, 1236);
    EXPECT_EQ((TBcd{-12355, 3}.Rescaled(2)).Unscaled, -1236);
    EXPECT_TRUE((TBcd{150, 2}) == (TBcd{15, 1}));
    EXPECT_TRUE((TBcd{149, 2}) < (TBcd{15, 1}));
    EXPECT_DOUBLE_EQ((TBcd{123456, 2}.ToDouble()), 1234.56);
    EXPECT_EQ(TBcd::FromDouble(1234.56, 2).Unscaled, 123456);
}
