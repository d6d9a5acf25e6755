/*
 * Asks the system spooler about jobs on the printer currently selected in Printer: guessing the
 * newest active job's id, polling whether a given job is done, and turning a wait result into a
 * reply byte. Spooler exceptions are swallowed, so a failed query reads as no job or as done.
 */
#include "printing/JobMonitor.h"

#include "platform/Exception.h"
#include "platform/spooler/Spooler.h"
#include "printing/JobStates.h"
#include "printing/Printer.h"

namespace {
QString currentPrinter() {
    QString device;
    Printer().GetPrinter(&device, nullptr, nullptr, nullptr);
    return device;
}
}  // namespace

int TPrintJobIDPeeker::GetJobID() {
    // A found id is cached; 0 means none yet, so the next call queries again.
    if (jobId_ != 0) return jobId_;
    try {
        for (const auto& j : platform::systemSpooler().jobs(currentPrinter(), true))
            jobId_ = std::max(jobId_, j.id);
    } catch (const Exception&) {
        jobId_ = 0;
    }
    return jobId_;
}

TPrintJobWait::TPrintJobWait(int jobId) : printer_(currentPrinter()), jobId_(jobId) {}

bool TPrintJobWait::Poll() {
    try {
        for (const auto& j : platform::systemSpooler().jobs(printer_, false))
            if (j.id == jobId_) return IsJobDone(j.state);
    } catch (const Exception&) {
    }
    // A job that is absent from the list counts as done.
    return true;
}

uint8_t SheetDoneReply(TWaitResult result) {
    switch (result) {
        case TWaitResult::Abort:
            return 1;
        case TWaitResult::SpoolAll:
            return 2;
        default:
            return 0;
    }
}
