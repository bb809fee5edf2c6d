#pragma once
// Scratch folders for tests, under the build tree (FARMAVIGIL_TEST_ROOT) so they are easy to inspect.
#include <QString>

#include "support/Printers.h"

namespace testsupport {

// A fresh, empty folder for the running test, removed at destruction unless KEEP_TEST_DIRS is set.
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    const QString& path() const { return path_; }
    QString file(const QString& name) const;

private:
    QString path_;
};

// Root for scratch files of this process.
QString testRoot();

}  // namespace testsupport
