/*
 * Makes scratch folders for tests under FARMAVIGIL_TEST_ROOT, or the build tree's test-work folder
 * when that variable is unset or empty. Each TestDir is named after the running suite and test,
 * plus a random suffix, and is deleted at destruction unless KEEP_TEST_DIRS is non-empty.
 */
#include "support/TestDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace testsupport {

QString testRoot() {
    QString root = qEnvironmentVariable("FARMAVIGIL_TEST_ROOT");
    if (root.isEmpty()) root = QStringLiteral(FV_BINARY_DIR "/test-work");
    QDir().mkpath(root);
    return root;
}

TestDir::TestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QStringLiteral("%1.%2").arg(info->test_suite_name(), info->name()) : QStringLiteral("test");
    // Parameterised test names contain '/', which would otherwise create nested folders.
    name.replace('/', '_');
    // The eight hex digits of a fresh UUID keep folders apart across runs and between several
    // TestDirs in one test.
    path_ = QDir(testRoot()).filePath(name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8));
    QDir().mkpath(path_);
}

TestDir::~TestDir() {
    if (qEnvironmentVariableIsEmpty("KEEP_TEST_DIRS")) QDir(path_).removeRecursively();
}

QString TestDir::file(const QString& name) const {
    return QDir(path_).filePath(name);
}

}  // namespace testsupport
