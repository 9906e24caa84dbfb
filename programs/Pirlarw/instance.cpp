// programs/Pirlarw/instance.cpp - the running copy and the hand-over.
#include "programs/Pirlarw/instance.h"

#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// The lock, the listener and the caller must all build the same name. The user id keeps users
// apart where the temporary folder is shared: user 1000 gets "Pirlarw-1000" for the socket and
// "Pirlarw-1000.lock" for the lock.
QString base_name()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + "/Pirlarw-" + QString::number(::getuid());
}

} // namespace

RunningCopy::RunningCopy() : lock_(std::make_unique<QLockFile>(base_name() + ".lock"))
{
    // Zero turns off expiry by age, so a copy that has been running for days still holds its lock.
    lock_->setStaleLockTime(0);
    // Waits up to 100 ms. Any failure to get the lock, not just another copy holding it, leaves
    // first_ false.
    first_ = lock_->tryLock(100);
    if (!first_)
        return;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A copy that crashed can leave its socket file behind, and listen() would then fail. Removing
    // it is right only while the lock is held, because no other copy can then be listening on it.
    QLocalServer::removeServer(base_name());
    server_->listen(base_name());
}

RunningCopy::~RunningCopy() = default;

void RunningCopy::on_hand_over(std::function<void()> raise)
{
    // A later copy has no server, so the callback is dropped.
    if (!server_)
        return;
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this, raise] {
        // Several callers may be waiting behind one signal, so the queue is emptied. The
        // connection itself is the request; the text sent is not read.
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            // Connected before the disconnect below, so that the signal is not missed and the
            // socket deletes itself.
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            raise();
            s->disconnectFromServer();
        }
    });
}

bool RunningCopy::hand_over()
{
    QLocalSocket socket;
    socket.connectToServer(base_name());
    // Gives up after two seconds, for instance when the lock is held but nobody listens.
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

namespace mdlAPI {

void ActivatePrevInstance()
{
    RwState &s = rw();
    if (s.CurrentTitle != s.AppTitle) {
        if (s.CurrentTitle == s.TitleDelta)
            mdlSysUtil::ShowMsg("To Run this tool You have exit from Report Generator or click refresh Delta button.");
        else if (s.CurrentTitle == s.TitleLogistic)
            mdlSysUtil::ShowMsg("To Run this tool You have exit from Report Generator or click refresh Logistic button.");
    }
    // Overwritten after the comparisons above, which need the title taken from the command line.
    s.CurrentTitle = "... duplicate instance.";
    (void)RunningCopy::hand_over();
}

} // namespace mdlAPI
