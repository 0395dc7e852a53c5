#include "distrib.h"
#include <gtest/gtest.h>
TEST(Placeholder, Builds) { EXPECT_TRUE(distrib::Same_value(1, 1)); }
