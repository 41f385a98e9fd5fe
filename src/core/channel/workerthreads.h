#ifndef WORKERTHREADS_H
#define WORKERTHREADS_H

#include <chrono>

class QThread;

// The decoding workers' threads while they run. An exit of the C library that does not go
// through the data channel's close (Qt's exit(1) on the GUI thread when its display goes) stops
// them first, within a bound, before it destroys what they use: Qt's own statics, such as the
// text codecs every logged line asks for, among them. A worker that does not stop within the
// bound is left running; what the core's own statics hold is kept for it.
// Thread-safe.
namespace WorkerThreads {

// How long the exit waits for the workers together.
constexpr std::chrono::milliseconds kExitWait{2000};

// Adds a started thread; the first one registers the exit's stop.
void add(QThread* thread);
// Removes a thread the data channel stops itself.
void remove(QThread* thread);
// Asks every thread added to end its event loop after its current event and waits for them,
// at most `bound` together; a thread stopping itself is not waited for. Returns true iff all
// have ended.
bool stopAll(std::chrono::milliseconds bound);

}  // namespace WorkerThreads

#endif  // WORKERTHREADS_H
