// Round trip from an arrow key the caller sends (ESC [ C, ESC [ D) to the
// first byte of the door's answer, on loopback: the cursor bar moving on the
// first board. The key decoder takes the whole sequence from one read, so an
// arrow is as quick as a digit. Goal: p99 below 1 ms.
#include "bench/round_trip.h"

int main() { return bh::bench::callerKeyRoundTrips("\x1b[C", "\x1b[D", 1.0); }
