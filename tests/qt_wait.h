// Waits in the event loop for a condition, for GoogleTest tests over Qt: a condition that does
// not come true in time fails the test and leaves it (as ASSERT_ does). Qt Test's QTRY_ macros
// report to Qt Test's own log, which a GoogleTest run never reads, so their failures would pass
// unseen; these are used instead.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

// Until `condition` holds, at most `ms` milliseconds.
#define WAIT_TRUE(condition, ms)                                                   \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, ms)) \
        << "not within " << (ms) << " ms: " #condition

// Until `actual` equals `expected`, at most `ms` milliseconds.
#define WAIT_EQ(actual, expected, ms)                                      \
    do {                                                                   \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, ms); \
        ASSERT_EQ(actual, expected) << "not within " << (ms) << " ms";     \
    } while (false)
