#pragma once

class QWidget;

namespace tavlo::bench {

// Ends the program with code 3 when it has not been shown within ten seconds
// (a message box waiting for an answer, say), so a benchmark never hangs.
// Call it right after the QApplication is made.
void StartWatchdog();

// Runs the event loop until widget has been painted for the first time and
// returns the loop's exit code.
int ExecUntilFirstPaint(QWidget& widget);

}  // namespace tavlo::bench
