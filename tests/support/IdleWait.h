#pragma once
// Waiting for the program's idle passes: the event loop runs (and so waits and idles, which
// QTest::qWaitFor's polling does not) in short turns until the condition holds.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

template <typename Condition>
bool idleUntil(Condition condition, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QEventLoop loop;
        QTimer::singleShot(15, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
