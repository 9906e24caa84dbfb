// agent_window.cpp - the agent's minimised window and its timer.
#include "programs/RouteDaemon/agent_window.h"
#include "core/result.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

// Runs a callback on a repeating timer inside a window that owns its event loop. agent_window_run
// builds the window on its stack and blocks in that loop until closeEvent quits it.
class AgentWindow : public QWidget {
public:
    AgentWindow(const std::string &title, int seconds, std::function<void()> tick) : tick_(std::move(tick))
    {
        setObjectName("WorkflowAgent");
        setWindowTitle(QString::fromStdString(title));
        setEnabled(false);
        timer_.setObjectName("AgentTimer");
        timer_.setInterval(seconds * 1000);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // The callback may process events itself, which lets the timer fire again before it
            // has returned; such a tick is dropped, not queued.
            if (!ticking_) { // a tick that comes while a cycle runs does nothing
                ticking_ = true;
                tick_();
                ticking_ = false;
            }
        });
        timer_.start();
    }
    QEventLoop loop;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Stopped first, so no further tick starts if the close arrives while a callback is still
        // running.
        timer_.stop();
        event->accept();
        loop.quit();
    }

private:
    std::function<void()> tick_;
    QTimer timer_;
    bool ticking_ = false;
};

} // namespace

std::string agent_window_title(const std::string &label, const std::string &database, bool ltb)
{
    // The 69-character limit cuts the label alone; the database and the suffix are appended whole.
    std::string title = label.empty() ? "Workflow Agent" : label.substr(0, 69);
    title += " - " + database;
    if (ltb)
        title += "(LTB)";
    return title;
}

Rc agent_window_run(const std::string &title, int seconds, const std::function<void()> &tick)
{
    // Zero or a negative period becomes 10 seconds, since a QTimer with interval 0 would fire
    // continuously.
    AgentWindow window(title, seconds > 0 ? seconds : 10, tick);
    window.showMinimized();
    window.loop.exec();
    return RC_OK;
}
