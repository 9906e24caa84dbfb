// javabridge/tests/gateway_dbtest.cpp - the JUnit tests of the gateway
// classes and their natives (javabridge/tests/java), each class in a JVM
// of its own against a world of the test's engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "javabridge/tests/gateway_world.h"

namespace {

class Gateway : public ::testing::TestWithParam<const char *> {};

TEST_P(Gateway, JUnitClassPasses)
{
    gwtest::GatewayWorld world;
    ASSERT_TRUE(world.failure().empty()) << "the world could not be built: " << world.failure();
    std::string output;
    // The low-memory class runs in a small heap that it fills.
    std::vector<std::string> arguments{"org.junit.runner.JUnitCore", std::string("ZUV_Gateway.tests.") + GetParam()};
    if (std::string(GetParam()) == "LowMemoryTest")
        arguments.insert(arguments.begin(), "-Xmx32m");
    const int status = world.run_java(arguments, output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("OK ("), std::string::npos) << output;
    // -Xcheck:jni reports misuse as warnings without failing the run.
    EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Classes, Gateway,
                         ::testing::Values("SessionTest", "DescrTest", "QueryTest", "BadInputTest", "HandleTest",
                                           "OleTest", "LowMemoryTest"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
