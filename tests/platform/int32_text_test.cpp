/*
 * Runs a table of texts through parseInt32 and compares each answer with the expected int or
 * nullopt, including both ends of the int range and the first value beyond each.
 */
#include "platform/int32_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Int32Text, AcceptsSignedDecimalWithBlanksOnly)
{
    // The last row's literal is split because \047 would be read as one octal escape.
    const struct {
        QString text;
        std::optional<int> value;
    } cases[] = {
        {"160", 160},
        {" -12\t", -12},
        {"+7", 7},
        {"0007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"１２", std::nullopt},  // full-width digits
        {QString::fromUtf8("21\0" "47", 5), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnock::platform::parseInt32(c.text), c.value) << c.text.toStdString();
}

}  // namespace
