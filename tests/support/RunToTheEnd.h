#pragma once

// Runs the application's event loop as the program's main() does, until the run ends, and
// gives its exit code; a run that has not ended after `watchdogMs` is ended with 1, so a test
// fails instead of hanging.
int runToTheEnd(int watchdogMs);

// Lives around a test whose run ends: no request is held back by an earlier test's end, nobody
// is logged in, and the window's own close handling ends the run, not Qt's rule that the last
// window closed quits.
class EndingRun {
public:
    EndingRun();
    ~EndingRun();
    EndingRun(const EndingRun &) = delete;
    EndingRun &operator=(const EndingRun &) = delete;
};
