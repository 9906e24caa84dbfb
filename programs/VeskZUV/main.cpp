// programs/VeskZUV/main.cpp - entry of the desktop client.
//
// VeskZUV [connection] [-u user] [-p password] [-P project|NOPROJECT]
//
// The password is better given in VPDM_PASSWORD (or typed in the log-in
// frame): "-p" shows in the process list until the client has read it.
#include <QApplication>

#include <clocale>

#include "programs/VeskZUV/client.h"

int main(int argc, char **argv)
{
    // Qt sees the program name only, so no switch of ours is taken for its own.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    // The toolkit took the C library's locale from the environment; numbers
    // keep the C form the program started with (what it writes and reads
    // through the C library), the toolkit shows the user's own.
    std::setlocale(LC_NUMERIC, "C");
    return ClientMain(argc, argv);
}
