// Round trip from a key the caller sends to the first byte of the door's
// answer, on loopback: the cursor bar moving on the first board. Goal: p99
// below 5 ms.
#include "bench/round_trip.h"

int main() { return bh::bench::callerKeyRoundTrips("6", "4", 5.0); }
