// programs/Pirlarw/instance.h - one running copy per user: a QLockFile in
// the user's runtime folder and a QLocalServer of the same name. A second
// copy hands over to the first (which raises its window) and ends.
#pragma once

#include <QLockFile>
#include <QObject>

#include <functional>
#include <memory>

class QLocalServer;

class RunningCopy {
public:
    RunningCopy();
    ~RunningCopy();
    // True when this copy is the only one (it then listens for hand-overs).
    bool first() const { return first_; }
    // Runs when a later copy hands over.
    void on_hand_over(std::function<void()> raise);
    // Asks the running copy to come to the front; false when none answers.
    static bool hand_over();

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    bool first_ = false;
};

namespace mdlAPI {
// The second copy's side: the customer-refresh warning, then the hand-over.
void ActivatePrevInstance();
} // namespace mdlAPI
