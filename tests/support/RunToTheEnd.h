#pragma once

// Runs the application's event loop as the program's main() does, until the run ends, and
// gives its exit code; a run that has not ended after `watchdogMs` is ended with 1, so a test
// fails instead of hanging.
int runToTheEnd(int watchdogMs);
