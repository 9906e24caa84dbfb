// platform/kit/kit_application.cpp - the toolkit's application object.
#include "platform/kit/kit_application.h"

#include <QApplication>

#include <clocale>
#include <string>

// Saves LC_NUMERIC around the creation of the QApplication, as a copy, since a later setlocale
// call may overwrite the returned string.
QApplication *kit_new_application(int &argc, char **argv)
{
    const std::string numbers = std::setlocale(LC_NUMERIC, nullptr);
    auto *app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, numbers.c_str());
    return app;
}
