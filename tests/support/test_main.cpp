// main() for the Qt suites: every test process gets a fresh HOME and XDG
// folders (so the ports folder and the pictures folder are its own) and a
// QApplication on the offscreen platform unless another one was asked for.
#include "tests/driver/scratch_home.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace varnock::driver;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const ScratchHome home;
    if (!home.isValid())
        return 2;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
