#pragma once
// The show runs at a raised scheduling priority so that other programs take less of the frame time.

// Best effort: where the system refuses (an unprivileged user may not raise it), nothing changes and
// nothing is reported.
void RaiseProcessPriority();
