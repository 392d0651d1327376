#include "base/JsonRead.h"
#include "base/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

// One value of a document, read by every checked accessor. jsoncpp's own as*() throw on most
// of these; the accessors only say whether the value is of the kind and range asked for.
struct ValueCase {
    const char* json;
    bool isInt;    // readInt with the full int range
    bool isInt64;  // readInt64 with the full range
    bool isFloat;  // readFloat: finite and within float range
    bool isString; // readString
    bool isBool;   // readBool
};

const ValueCase kValues[] = {
    {"7", true, true, true, false, false},
    {"2.0", true, true, true, false, false},
    {"1.5", false, false, true, false, false},
    {"-2147483648", true, true, true, false, false},
    {"4294967297", false, true, true, false, false},
    {"-2147483649", false, true, true, false, false},
    {"9223372036854775807", false, true, true, false, false},
    {"9223372036854775808", false, false, true, false, false},
    {"18446744073709551615", false, false, true, false, false},
    {"1e20", false, false, true, false, false},
    {"3.4e38", false, false, true, false, false},
    {"1e39", false, false, false, false, false},
    {"1e300", false, false, false, false, false},
    {"\"1\"", false, false, false, true, false},
    {"true", false, false, false, false, true},
    {"null", false, false, false, false, false},
    {"[1]", false, false, false, false, false},
    {"{\"a\":1}", false, false, false, false, false},
};

TEST(JsonRead, EachAccessorTakesOnlyItsKindAndRangeAndNeverThrows) {
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(c.json);
        Json::Value root;
        std::string error;
        ASSERT_TRUE(parseJson(std::string("[") + c.json + "]", root, error)) << error;
        const Json::Value& value = root[0];
        int i = -99;
        int64_t i64 = -99;
        float f = -99;
        std::string text = "unchanged";
        bool flag = false;
        EXPECT_EQ(json::readInt(value, i), c.isInt);
        EXPECT_EQ(json::readInt64(value, i64), c.isInt64);
        EXPECT_EQ(json::readFloat(value, f), c.isFloat);
        EXPECT_EQ(json::readString(value, text), c.isString);
        EXPECT_EQ(json::readBool(value, flag), c.isBool);
        // A value that does not read leaves the output alone.
        if (!c.isInt) {
            EXPECT_EQ(i, -99);
        }
        if (!c.isFloat) {
            EXPECT_EQ(f, -99);
        }
        if (!c.isString) {
            EXPECT_EQ(text, "unchanged");
        }
        EXPECT_EQ(json::intOr(value, 5), c.isInt ? i : 5);
        EXPECT_EQ(json::stringOr(value, "d"), c.isString ? text : "d");
    }
}

TEST(JsonRead, RangesAreInclusiveAndMembersOfNonObjectsAreNull) {
    Json::Value root;
    std::string error;
    ASSERT_TRUE(parseJson(R"({"n": 10, "list": [1, 2]})", root, error)) << error;
    int n = 0;
    EXPECT_TRUE(json::readInt(json::member(root, "n"), n, 0, 10));
    EXPECT_EQ(n, 10);
    EXPECT_FALSE(json::readInt(json::member(root, "n"), n, 0, 9));
    unsigned u = 0;
    EXPECT_TRUE(json::readUInt(json::member(root, "n"), u, 10));
    EXPECT_FALSE(json::readUInt(json::member(root, "n"), u, 9));
    float f = 0;
    EXPECT_FALSE(json::readFloat(json::member(root, "n"), f, 0, 9.5f));
    EXPECT_TRUE(json::member(root, "missing").isNull());
    EXPECT_TRUE(json::member(json::member(root, "list"), "n").isNull()) << "an array";
    EXPECT_TRUE(json::member(json::member(root, "n"), "n").isNull()) << "a number";
}

} // namespace
