#pragma once
// The states of a spooler job (the IPP job-state values the spooler reports, 3 pending ..
// 9 completed) as the program reads them: the name the tool prints, whether the job is
// done, and the job status bits the printer utilities answer with. One table serves every
// place that looks at a job's state.

#include <QString>

constexpr int JOB_STATUS_PAUSED = 0x1;
constexpr int JOB_STATUS_ERROR = 0x2;
constexpr int JOB_STATUS_DELETING = 0x4;
constexpr int JOB_STATUS_SPOOLING = 0x8;
constexpr int JOB_STATUS_PRINTING = 0x10;
constexpr int JOB_STATUS_PRINTED = 0x80;
constexpr int JOB_STATUS_DELETED = 0x100;

struct TJobState {
    const char* Name;  // "pending" .. "completed"; "unknown" outside the known states
    bool Done;         // cancelled, aborted or completed: the job has left the queue
    int StatusBits;    // JOB_STATUS_ bits
};

// The reading of a spooler job state. States above the known ones count as done.
const TJobState& JobStateOf(int state);
QString JobStateName(int state);
bool IsJobDone(int state);

// A job's state once it is done or has left the queue (0 when it is not found), or as it
// stands after `seconds`, asking the spooler every tenth of a second.
int WaitForJobState(const QString& printer, int jobId, int seconds);
