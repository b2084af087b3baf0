// A fresh folder for one test's files, removed with everything in it at the end.
#pragma once

#include <string>

#include "tests/temporary_folder.h"

namespace host_test {

class TempFolder : public TemporaryFolder {
 public:
  std::string file(const std::string& name) const { return (path() / name).string(); }
};

}  // namespace host_test
