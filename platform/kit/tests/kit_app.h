// kit_app.h - the Qt application the GUI tests of the kit run in (offscreen
// unless QT_QPA_PLATFORM says otherwise), made once per test program as the
// programs make theirs.
#pragma once

#include "platform/kit/kit_application.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

class KitAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QApplication::instance() == nullptr) {
            if (std::getenv("QT_QPA_PLATFORM") == nullptr)
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int argc = 1;
            static char name[] = "vpdm-gui-test";
            static char *argv[] = {name, nullptr};
            kit_new_application(argc, argv);
        }
    }
};

inline ::testing::Environment *const kit_app_environment = ::testing::AddGlobalTestEnvironment(new KitAppEnvironment);

// Saves a picture of a widget into the build folder ("screenshots").
inline void kit_test_screenshot(QWidget *widget, const char *name)
{
    const char *build = std::getenv("VPDM_BINARY_DIR");
    const QString folder = QString::fromUtf8(build != nullptr ? build : ".") + "/screenshots";
    QDir().mkpath(folder);
    widget->grab().save(folder + "/" + name + ".png");
}
