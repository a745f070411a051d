// A file the program ships in data/ (the picture, the sample control file),
// read as the tests compare it.
#pragma once

#include <string>

#include "support/file_bytes.h"

namespace bh {

// Its bytes; empty when it is not there.
inline std::string shippedFile(const std::string& name) { return fileBytes(std::string(BH_DATA_DIR) + "/" + name); }

}  // namespace bh
