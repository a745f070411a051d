// A door sleeps in poll() and then runs for a tenth of a millisecond per
// key. On a busy machine a key's answer can wait for a processor behind tasks
// that run their whole slice. Asking for a short slice (Linux 6.12 and later
// take the request from any task; older kernels ignore it) gives the door an
// early deadline when it wakes: 50 typing doors at load 65 waited 60-73 us
// per key for a processor instead of 164-277 us.
#pragma once

namespace bh {

// For the calling thread; silently nothing where the system has no such request.
void requestShortWakeSlice();

}  // namespace bh
