// The main of the test programs: the tests' locale, no session bus but the ones a test starts,
// GoogleTest's flags, then what the kind of program needs around its tests (TestProgram.h).

#include <gtest/gtest.h>

#include "TestBus.h"
#include "TestLocale.h"
#include "TestProgram.h"

int main(int argc, char** argv) {
    PinTestLocale();
    PinNoSessionBus();
    ::testing::InitGoogleTest(&argc, argv);
    const auto program = testsupport::StartTestProgram();
    return RUN_ALL_TESTS();
}
