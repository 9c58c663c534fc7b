#pragma once

#include <QTest>

// Checks that a Result<T> of the store or a command succeeded; on failure
// the test reports the failure's words.
#define QVERIFY_OK(expression)                                               \
    do {                                                                     \
        const auto result_checked_ = (expression);                           \
        QVERIFY2(result_checked_.ok(), qPrintable(result_checked_.error())); \
    } while (false)
