// A door sleeps in one poll() for up to a second and then runs for a tenth
// of a millisecond per key. On a busy machine the scheduler places such a
// long sleeper behind tasks that run their whole slice, so a key's answer can
// wait several milliseconds for a processor (the 99th percentile of 50
// typing doors at load 65 went from about 4.5 to about 10 ms when the waits
// grew from 40 ms to a second). Asking for a short slice (Linux 6.12 and
// later take the request from any task; older kernels ignore it) gives the
// door an early deadline when it wakes, so it runs soon and briefly.
#pragma once

namespace bh {

// For the calling thread; silently nothing where the system has no such request.
void requestShortWakeSlice();

}  // namespace bh
