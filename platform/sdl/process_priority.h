#pragma once
// The show runs at a raised scheduling priority so that other programs take less of the frame time.

// Asks for it in the ways an ordinary user may: a lower nice value where the limits allow one, else
// SDL's thread priority, which goes through the desktop's realtime kit (RealtimeKit over D-Bus) where
// one runs. Applies to the calling thread and the threads it starts afterwards. False when nothing
// could be raised; the caller tells the user.
bool RaiseProcessPriority();
