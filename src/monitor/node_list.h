// `brambleholt --monitor` alone: the running nodes of the current folder,
// from what each door answers. Every node is asked at once and waited for in
// one poll with one deadline, so silent or stuck doors cost that deadline
// once, whatever their number.
#pragma once

namespace bh {

// Prints the table on standard output; the result is the exit code.
int listNodes();

}  // namespace bh
