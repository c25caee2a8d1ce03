#include "QoGenelU.h"

#include <gtest/gtest.h>

TEST(QoGenelCmp, TheFirstInstanceStaysTheDefault)
{
    TQoGenelCmp first;
    TQoGenelCmp second;
    EXPECT_EQ(QoGenelVarsayilan, &first);
}
