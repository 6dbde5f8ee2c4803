#pragma once
// The rights lines of the footer, fixed when the shell starts up.

#include <string>

namespace common {

/// Computes the lines from the built-in settings; the shell's start-up calls it.
void compute_rights();

const std::string& COPYRIGHT_OWNER();
const std::string& RIGHTS_AR();
const std::string& RIGHTS_EN();

}  // namespace common
