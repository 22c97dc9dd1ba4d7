// The test programs without Qt keep nothing around their tests.

#include "TestProgram.h"

namespace testsupport {

std::unique_ptr<TestProgram> StartTestProgram() {
    return nullptr;
}

} // namespace testsupport
