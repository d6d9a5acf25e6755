/*
 * Backs all three lookups with one seven-entry table indexed by state minus 3. States outside the
 * table fall back to one of two "unknown" entries: those below read as not done and those above as
 * done, both carrying the printed bit.
 */
#include "printing/JobStates.h"

#include "platform/spooler/Spooler.h"

#include <QThread>
#include <array>

namespace {

constexpr int kFirstState = 3;  // pending
constexpr std::array<TJobState, 7> kStates{{
    {"pending", false, 0},
    {"held", false, JOB_STATUS_PAUSED},
    {"processing", false, JOB_STATUS_PRINTING},
    {"stopped", false, JOB_STATUS_PAUSED | JOB_STATUS_ERROR},
    {"canceled", true, JOB_STATUS_DELETED},
    {"aborted", true, JOB_STATUS_ERROR},
    {"completed", true, JOB_STATUS_PRINTED},
}};
constexpr TJobState kBelow{"unknown", false, JOB_STATUS_PRINTED};
constexpr TJobState kAbove{"unknown", true, JOB_STATUS_PRINTED};

}  // namespace

const TJobState& JobStateOf(int state) {
    if (state < kFirstState) return kBelow;
    if (state >= kFirstState + int(kStates.size())) return kAbove;
    return kStates[size_t(state - kFirstState)];
}

QString JobStateName(int state) {
    return QString::fromLatin1(JobStateOf(state).Name);
}

bool IsJobDone(int state) {
    return JobStateOf(state).Done;
}

int WaitForJobState(const QString& printer, int jobId, int seconds) {
    int state = 0;
    // Three seconds gives at most 30 queries. Spooler exceptions reach the caller, and a seconds
    // value of 0 or less returns 0 without asking.
    for (int i = 0; i < seconds * 10; ++i) {
        state = 0;
        for (const auto& j : platform::systemSpooler().jobs(printer, false))
            if (j.id == jobId) state = j.state;
        // A job missing from the list leaves state 0 and ends the wait at once.
        if (state == 0 || IsJobDone(state)) break;
        QThread::msleep(100);
    }
    return state;
}
