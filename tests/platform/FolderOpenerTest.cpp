// Opening a folder where there is no session bus at all (a bare X session,
// a remote shell): the folder opens with xdg-open, and nothing is logged.
// The case with a bus, with and without a file manager, runs against the
// private buses of DesktopSessionBusTest.

#include "platform/FolderOpener.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

QString readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(FolderOpener, WithoutASessionBusXdgOpenOpensTheFolder)
{
    testsupport::TempDir dir;
    const std::string opened = dir.file("opened");
    const std::string xdgOpen = dir.file("xdg-open");
    {
        QFile script(QString::fromStdString(xdgOpen));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            ("#!/bin/sh\necho \"$@\" > '" + opened + ".part' && mv '" + opened + ".part' '" + opened + "'\n").c_str());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.file("no-bus")).c_str(), 1);
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QStringList logged;
    platform::openFolderOnDesktop(QStringLiteral("/tmp/输出 folder"), [&](const QString& line) { logged << line; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readAll(opened).isEmpty() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(readAll(opened).toStdString(), "/tmp/输出 folder\n") << "xdg-open was not run within 30 s";
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}
