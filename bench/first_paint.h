#pragma once

// What the start-up benchmark's child programs share: each shows its main
// window and ends once it has been painted.

namespace tavlo::bench {

// Ends the program with code 3 when it has not been shown within ten seconds
// (a message box waiting for an answer, say), so a benchmark never hangs.
// Call it right after the QApplication is made.
void StartWatchdog();

// Runs the event loop until a top-level window other than a dialog (a
// message box, say) has been painted for the first time, and returns the
// loop's exit code.
int ExecUntilFirstPaint();

}  // namespace tavlo::bench
