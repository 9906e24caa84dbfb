// programs/VeskZUV/main.cpp - entry of the desktop client.
//
// VeskZUV [connection] [-u user] [-p password] [-P project|NOPROJECT]
//
// The password is better given in VPDM_PASSWORD (or typed in the log-in
// frame): "-p" shows in the process list until the client has read it.
#include <QApplication>

#include "programs/VeskZUV/client.h"

int main(int argc, char **argv)
{
    // Qt sees the program name only, so no switch of ours is taken for its own.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    return ClientMain(argc, argv);
}
