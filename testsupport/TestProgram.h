#pragma once
// What a test program keeps alive around its tests besides what every one pins (the locale, no
// session bus): made by the one main after GoogleTest has taken its flags, ended after the last
// test. The plain programs keep nothing; the Qt programs keep their QApplication.

#include <memory>

namespace testsupport {

class TestProgram {
public:
    TestProgram() = default;
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;
    virtual ~TestProgram() = default;
};

// Defined once for each kind of test program, by the library it links.
std::unique_ptr<TestProgram> StartTestProgram();

} // namespace testsupport
